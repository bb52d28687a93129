// The raw copy of a GRIB grid: the bytes of its product from the start of its
// own feed header to the end of its trailer, handed out unchanged so that
// they can be written to another file.  The fields of an edition 2 message
// share one product.  Only a whole GRIB product is copied: the BUFR messages
// and bulletins of a feed that come before it, and a product cut short, never.
#include <sys/types.h>

#include <cstring>

#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"

namespace {

// What a product search changes in the decoder and in the file entry, and the
// stream position, put back when the copy is done: the reader goes on with
// the product it was reading (the later fields of an edition 2 message need
// its framing and heading) from where it stood.
class ReaderKeeper {
 public:
  ReaderKeeper(FILE *fp, GridFile *f) : fp_(fp), f_(f), at_(ftello(fp)), d_(grib_decoder()) {
    memcpy(data_, d_.data, sizeof data_);
    memcpy(heading_, d_.wmo_header, sizeof heading_);
    data_at_ = d_.data_ptr - d_.data;
    version_ = d_.version;
    discipline_ = d_.discipline;
    prev_ = d_.prev;
    sect_ = d_.sect;
    subtype_ = f->subtype;
    damaged_ = d_.damaged;
    end_pending_ = d_.end_pending;
    marker_at_ = d_.marker_at;
    grid_size_ = d_.grid_size;
    slen_ = d_.slen;
    tag_pos_ = d_.tag_pos;
    head_pos_ = d_.head_pos;
    prod_len_ = d_.prod_len;
    prod_end_ = d_.prod_end;
    large_bds_ = d_.large_bds;
  }
  ~ReaderKeeper() {
    memcpy(d_.data, data_, sizeof data_);
    memcpy(d_.wmo_header, heading_, sizeof heading_);
    d_.data_ptr = d_.data + data_at_;
    d_.version = version_;
    d_.discipline = discipline_;
    d_.prev = prev_;
    d_.sect = sect_;
    f_->subtype = subtype_;
    d_.damaged = damaged_;
    d_.end_pending = end_pending_;
    d_.marker_at = marker_at_;
    d_.grid_size = grid_size_;
    d_.slen = slen_;
    d_.tag_pos = tag_pos_;
    d_.head_pos = head_pos_;
    d_.prod_len = prod_len_;
    d_.prod_end = prod_end_;
    d_.large_bds = large_bds_;
    if (at_ >= 0) fseeko(fp_, at_, SEEK_SET);
  }
  ReaderKeeper(const ReaderKeeper &) = delete;
  ReaderKeeper &operator=(const ReaderKeeper &) = delete;

 private:
  FILE *fp_;
  GridFile *f_;
  int64_t at_;
  GribDecoder &d_;
  unsigned char data_[sizeof GribDecoder::data];
  char heading_[sizeof GribDecoder::wmo_header];
  ptrdiff_t data_at_;
  int32_t version_, discipline_, prev_, sect_, subtype_;
  bool damaged_, end_pending_;
  int64_t grid_size_, slen_, tag_pos_, head_pos_, prod_len_, prod_end_, large_bds_, marker_at_;
};

}  // namespace

int64_t GRIB_get_raw(int handle, std::vector<unsigned char> *buf, int64_t *len) {
  FILE *fp = grib_stream(handle);
  GridFile *f = GRD_get_gfile(handle);
  if (!fp || !f || !buf || !len) return -1;
  const ReaderKeeper keep(fp, f);
  GribDecoder &d = grib_decoder();
  // The whole product: for a later field of an edition 2 message, the message.
  const int64_t position = GRD_get_msg_pos(handle);
  d.cur_pos = position;
  if (position < 0 || fseeko(fp, position, SEEK_SET) != 0) return -1;
  if (GRIB_header_grib(handle) <= 0 || !GRIB_product_complete(handle)) return -1;
  const int64_t start = d.head_pos;
  const int64_t end = GRIB_next(handle, 0);
  if (d.damaged || start < 0 || end <= start || fseeko(fp, start, SEEK_SET) != 0) return -1;
  buf->resize(static_cast<size_t>(end - start));
  const size_t got = fread(buf->data(), 1, buf->size(), fp);
  // A product is copied whole; only the trailer after it may be missing at
  // the end of a file that a feed is still writing.
  if (d.prod_end >= 0 ? start + static_cast<int64_t>(got) < d.prod_end : got < buf->size()) return -1;
  buf->resize(got);
  *len = static_cast<int64_t>(got);
  return *len;
}

// Product headers in front of GRIB products: the package's own one-line
// header, the LDM feed header, the old package header that states the
// product length, or none.  The header kind is a property of the file: found
// by the first detector that works, kept while it keeps working, and after a
// failure tried first again at the next product.
#include <sys/types.h>

#include <algorithm>
#include <cstring>

#include "config/config.h"
#include "files/files.h"
#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"

namespace {

constexpr char kBareHeading[] = "GRIB01 KXXX 010000";

// An LDM frame header after its start-of-heading byte: line ends, the
// sequence number, line ends, the heading and line ends.
#define KVZ_LDM_REST "\r\r\n%*d\r\r\n%30[^\r\n]\r\r\n"

void set_heading(const char *text) {
  GribDecoder &d = grib_decoder();
  memset(d.wmo_header, 0, sizeof d.wmo_header);
  copy_text(d.wmo_header, text);
}

// Runs the product search after a header that began at `head`: 1 when a
// product follows, -1 at the end of the data.
int search_after_header(int handle, int64_t head) {
  const int r = GRIB_search(handle);
  grib_decoder().head_pos = head;
  return r > 0 ? 1 : -1;
}

// Reads the feed header of the given kind (1 package, 2 LDM) that starts at
// the stream position; true with its heading in text.  Reads at least one byte.
bool read_feed_header(FILE *fp, int kind, char (&text)[31]) {
  if (kind == 2) {
    getc(fp);  // the start-of-heading byte
    return fscanf(fp, KVZ_LDM_REST, text) == 1;
  }
  // A package header line: "** heading **".  Bytes that only look like its
  // start are given back but for the first.
  const int64_t at = ftello(fp);
  const int n = fscanf(fp, "** %30[^\n]\n", text);
  const size_t len = n == 1 ? strlen(text) : 0;
  if (len > 3 && strcmp(text + len - 3, " **") == 0) {
    text[len - 3] = '\0';
    return true;
  }
  if (at >= 0) fseeko(fp, at + 1, SEEK_SET);
  return false;
}

// The product of a feed after the header of the given kind (1 package, 2
// LDM) that began at `head` (-1: none read yet).  A frame that holds no
// product (a text bulletin) is passed over: the search stops at the next feed
// header of that kind and takes its heading instead.  True when a product follows.
bool search_frames(int handle, GridFile *f, int kind, int64_t head) {
  GribDecoder &d = grib_decoder();
  for (;;) {
    const int r = grib_search_frames(handle, kind == 2 ? '\001' : '*');
    if (r != kGribAtFrame) {
      if (r > 0 && head >= 0) d.head_pos = head;
      return r > 0;
    }
    const int64_t frame = ftello(f->fp);
    char text[31] = "";
    if (read_feed_header(f->fp, kind, text)) {
      set_heading(text);
      f->subtype = kind;
      head = frame;
    }
  }
}

bool seekable(FILE *fp) { return ftello(fp) >= 0; }  // pipes have no position

int run_detector(int kind, int handle, int64_t start) {
  switch (kind) {
    case 1: return GRIB_header_kvz(handle);
    case 2: return GRIB_header_ldm(handle, start);
    case 3: return GRIB_header_old_kvz(handle);
    case 4: return GRIB_header_raw(handle, start);
    default: return 0;
  }
}

// The detection chain for a file whose header kind is not (or no longer)
// known.  The old package header is tried before the bare product on
// seekable streams: its detector puts back what it read when it fails, while
// the bare-product search would take its "GRIB: " line for a product tag.
int detect(int handle, int64_t start, FILE *fp) {
  const bool can_seek = seekable(fp);
  const int order_seek[] = {1, 2, 3, 4};
  const int order_pipe[] = {1, 2, 4, 3};
  for (const int kind : can_seek ? order_seek : order_pipe) {
    const int r = run_detector(kind, handle, start);
    if (r != 0) return r;
  }
  return -1;  // nothing recognised before the end of the data
}

}  // namespace

int GRIB_header(int handle) {
  GridFile *f = GRD_get_gfile(handle);
  if (!f || !f->fp) return -1;
  GribDecoder &d = grib_decoder();
  const int64_t start = ftello(f->fp);
  if (d.prev != 0) {
    f->subtype = d.prev;
    d.prev = 0;
  }
  if (f->subtype != 0) {
    const int kind = f->subtype;
    const int r = run_detector(kind, handle, start);
    if (kind == 3) MESS_print(kMessPrint, "old KVZ: %d\n", r);
    if (r != 0) return r;
    f->subtype = 0;
    if (kind <= 3) d.prev = kind;
  }
  return detect(handle, start, f->fp);
}

int GRIB_header_kvz(int handle) {
  GridFile *f = GRD_get_gfile(handle);
  if (!f || !f->fp) return -1;
  const int64_t head = ftello(f->fp);
  char text[31] = "";
  int n = fscanf(f->fp, "%*[\r\n\003]** %30[^\n]\n", text);
  if (n == 0) n = fscanf(f->fp, "** %30[^\n]\n", text);
  if (n == EOF) return -1;
  if (n != 1) return 0;
  // The line ends with a blank and the closing marker "**".
  const size_t len = strlen(text);
  text[len >= 3 ? len - 3 : 0] = '\0';
  set_heading(text);
  f->subtype = 1;
  return search_frames(handle, f, 1, head) ? 1 : -1;
}

int GRIB_header_ldm(int handle, int64_t start) {
  GridFile *f = GRD_get_gfile(handle);
  if (!f || !f->fp) return -1;
  if (ftello(f->fp) != start) return 0;
  char text[31] = "";
  int n = fscanf(f->fp, "\001" KVZ_LDM_REST, text);
  if (n != 1 && ftello(f->fp) == start) n = fscanf(f->fp, " \003\001" KVZ_LDM_REST, text);
  if (n != 1) return 0;
  set_heading(text);
  f->subtype = 2;
  return search_frames(handle, f, 2, start) ? 1 : -1;
}

int GRIB_header_raw(int handle, int64_t /*start*/) {
  GridFile *f = GRD_get_gfile(handle);
  if (!f || !f->fp) return -1;
  set_heading(kBareHeading);
  f->subtype = 4;
  // The search always runs: no caller reads the tag before the detectors do.
  // In a feed whose framing was lost (the search resumed inside a damaged
  // product) the next product's own LDM or package header is looked for as well.
  const int kind = grib_decoder().prev;
  if (kind == 1 || kind == 2) return search_frames(handle, f, kind, -1) ? 1 : 0;
  return GRIB_search(handle) > 0 ? 1 : 0;
}

int GRIB_header_old_kvz(int handle) {
  GridFile *f = GRD_get_gfile(handle);
  if (!f || !f->fp) return -1;
  const int64_t at = ftello(f->fp);
  long size = 0;
  const int n = fscanf(f->fp, "GRIB: %ld\n", &size);
  if (n == EOF) return -1;
  if (n != 1) {
    if (at >= 0) fseeko(f->fp, at, SEEK_SET);  // give back what the pattern read
    return 0;
  }
  GribDecoder &d = grib_decoder();
  // The stated count runs from the end of this line: the absolute end of the product.
  // A count beyond any product is kept beyond any product, without overflow.
  const int64_t count = size < 0 ? 0 : std::min<int64_t>(size, int64_t{1} << 40);
  const int64_t end = count + ftello(f->fp);
  char text[31] = "";
  if (fscanf(f->fp, "\001\r\r\n%*[^\n]\n%30[^\r\n]\r\r\n", text) != 1) text[0] = '\0';
  set_heading(text);
  f->subtype = 3;
  const int r = search_after_header(handle, at);
  d.grid_size = end;  // the search measured the product itself; the header's end counts here
  return r;
}

int GRIB_get_WMO_header(int /*handle*/, char *out) {
  if (out) memcpy(out, grib_decoder().wmo_header, 18);
  return 0;
}

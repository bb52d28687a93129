// GRIB product framing: finding the next product tag in a byte stream,
// reading its indicator section, telling its edition and measuring where the
// product (with its trailer) ends so that the reader can step over it, and
// checking that a product ends where its length says.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "config/config.h"
#include "files/files.h"
#include "grib/decoder_state.h"
#include "grib/grib.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"

namespace {

bool tag_is(const GribDecoder &d, const char *tag) { return memcmp(d.data, tag, 4) == 0; }

bool is_product_tag(const GribDecoder &d) {
  return tag_is(d, "GRIB") || tag_is(d, "GRID") || tag_is(d, "BUFR");
}

// A byte at which a search may find what it looks for: the first byte of a
// tag, or `frame`, the first byte of a feed header (0: none looked for).
bool search_start(char c, char frame) { return c == 'G' || c == 'B' || (frame != 0 && c == frame); }

// Four bytes that are not a tag may hold the start of one ("xxGR" before
// "IB..."): the scan resumes at the first 'G' or 'B' among their last three.
// A pipe can take back one byte only; there a tag starting earlier is missed.
void resume_inside(FILE *fp, const char *four, char frame) {
  int j = 1;
  while (j < 4 && !search_start(four[j], frame)) ++j;
  if (j == 4) return;
  if (j == 3) {
    ungetc(four[3], fp);
    return;
  }
  const int64_t here = ftello(fp);
  if (here >= 4) fseeko(fp, here - (4 - j), SEEK_SET);
}

enum class Found { kTag, kFrame, kEnd };

// Scans to the next "GRIB", "GRID" or "BUFR" four bytes, or to the first
// byte of a feed header (`frame`: the start-of-heading byte of an LDM frame,
// or the '*' of a package header; 0 for none) if one comes first, left unread.
int skip_to_start(FILE *fp, char frame) {
  switch (frame) {
    case '\001': return fscanf(fp, "%*[^GB\001]");
    case '*': return fscanf(fp, "%*[^GB*]");
    default: return fscanf(fp, "%*[^GB]");
  }
}

Found find_tag(FILE *fp, GribDecoder &d, char frame) {
  char tag[4];
  for (;;) {
    // Fewer than four bytes left cannot hold a tag; reading them with "%4c"
    // would leave the rest of the tag undefined.
    if (skip_to_start(fp, frame) == EOF) return Found::kEnd;
    if (frame != 0) {
      const int c = getc(fp);
      if (c == EOF) return Found::kEnd;
      ungetc(c, fp);
      if (c == frame) return Found::kFrame;
    }
    if (fread(tag, 1, 4, fp) != 4) return Found::kEnd;
    memcpy(d.data, tag, 4);
    if (is_product_tag(d)) return Found::kTag;
    resume_inside(fp, tag, frame);
  }
}

// Length of a section whose three length octets stand `at` bytes after the
// product's tag; 0 when they cannot be read.
int64_t section_length(FILE *fp, int64_t tag, int64_t at, int octets) {
  unsigned char head[3] = {};
  if (fseeko(fp, tag + at, SEEK_SET) != 0 || fread(head, 1, 3, fp) != 3) return 0;
  return static_cast<int64_t>(octets == 2 ? grib_uint(head + 1, 2) : grib_uint(head, 3));
}

// Edition 1 products too long for the three length octets of the indicator
// (ECMWF writes those of 16 MiB and more so): the top bit of the length is
// set and the other 23 bits count units of 120 bytes, and the binary data
// section states, in place of its own length, the bytes (fewer than 120) by
// which those units overshoot.  The product is units * 120 - overshoot + 4
// bytes long and its data section runs to the end marker.  The same top bit
// in a plain length (products of 8 to 16 MiB) comes with a data section that
// states its real length, 120 or more.  The section lengths are read ahead
// and the stream put back after the indicator; false when they cannot be read.
bool measure_large(FILE *fp, GribDecoder &d) {
  const int64_t at = ftello(fp);
  const int64_t tag = d.tag_pos;
  if (at < 0 || tag < 0) return false;  // a pipe cannot be read ahead
  unsigned char flags = 0;
  const bool flags_read = fseeko(fp, tag + 15, SEEK_SET) == 0 && fread(&flags, 1, 1, fp) == 1;
  int64_t off = 8;
  const int64_t pds = section_length(fp, tag, off, 2);  // the PDS decoder reads octets 2-3 only
  off += pds;
  const int64_t gds = (flags & 0x80) ? section_length(fp, tag, off, 3) : 0;
  off += gds;
  const int64_t bms = (flags & 0x40) ? section_length(fp, tag, off, 3) : 0;
  off += bms;
  const int64_t stated = section_length(fp, tag, off, 3);
  fseeko(fp, at, SEEK_SET);
  if (!flags_read || pds < 28 || ((flags & 0x80) && gds < 3) || ((flags & 0x40) && bms < 6)) return false;
  if (stated >= 120) return true;  // a plain length
  const int64_t total = (d.prod_len & 0x7FFFFF) * 120 - stated + 4;
  if (total < off + 11 + 4) return false;
  d.prod_len = total;
  d.large_bds = total - off - 4;
  return true;
}

// Edition 1 and edition 2 products state their length in the indicator.
void measure(FILE *fp, GribDecoder &d) {
  d.prod_len = -1;
  d.prod_end = -1;
  d.large_bds = -1;
  if (tag_is(d, "GRIB") && d.data[7] == 2) {
    const uint64_t len = grib_uint(d.data + 8, 8);
    d.prod_len = len > static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 4)
                     ? std::numeric_limits<int64_t>::max() / 4
                     : static_cast<int64_t>(len);
  } else if ((tag_is(d, "GRIB") || tag_is(d, "BUFR")) && d.data[7] == 1) {
    d.prod_len = static_cast<int64_t>(grib_uint(d.data + 4, 3));
    if (tag_is(d, "GRIB") && (d.data[4] & 0x80) && !measure_large(fp, d))
      grib_damaged("the length of a product over 8 MiB cannot be worked out from its sections");
  }
  if (d.prod_len >= 0 && d.tag_pos >= 0) d.prod_end = d.tag_pos + d.prod_len;
  d.grid_size = d.prod_len;
}

// The end of a product without a stated length: the first run of at least
// three '7' and then the first '*', ETX, 'G' or 'B'.  -1 at the end of the data.
int64_t end_marker_scan(FILE *fp) {
  char sevens[8];
  for (;;) {
    int n = fscanf(fp, "%*[^7]%7[7]", sevens);
    if (n == 0) n = fscanf(fp, "%7[7]", sevens);
    if (n != 1) return -1;
    if (strlen(sevens) >= 3) break;
  }
  for (;;) {
    const int c = getc(fp);
    if (c == EOF) return -1;
    if (c == 'G' || c == 'B') return ftello(fp) - 1;
    if (c == '*' || c == 3) return ftello(fp);
  }
}

// Where a product that states its length ends, by header kind.
int64_t stated_end(const GribDecoder &d, int kind) {
  if (d.data[7] == 2) return d.tag_pos + d.prod_len + ((kind == 1 || kind == 2) ? 4 : 0);
  return d.tag_pos + d.prod_len + (kind == 1 ? 1 : kind == 2 ? 4 : 0);
}

// A product that would send the reader back to where it stood, or further
// back, is damaged: the search goes on right after its indicator.
int64_t past_damaged(int64_t pos, const char *reason) {
  grib_damaged(reason);
  return pos;
}

int64_t measured_end(const GribDecoder &d, int kind, int64_t pos) {
  const int64_t end = stated_end(d, kind);
  return end > pos ? end : past_damaged(pos, "the product states a length shorter than its indicator");
}

// Size of the file behind the stream; -1 when it is not a regular file.
int64_t regular_file_size(FILE *fp) {
  struct stat st {};
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

// The end of a product behind an old package header: the header's count,
// unless that runs past the end of the file, where the product's own length
// bounds it.
int64_t old_header_end(FILE *fp, const GribDecoder &d, int64_t pos) {
  if (d.grid_size < 0) return -1;
  const int64_t end = d.grid_size + 1;
  if (end <= pos) return past_damaged(pos, "the product header states a count that ends inside the product");
  const int64_t size = regular_file_size(fp);
  if (size < 0 || end <= size) return end;
  return d.prod_len >= 0 ? measured_end(d, 3, pos) : pos;
}

// "GRIB" or "BUFR" followed by no edition of its kind is text that names the
// format (a bulletin, a file's preamble), not a product.
bool names_no_product(const GribDecoder &d) {
  return (tag_is(d, "GRIB") && d.data[7] > 2) || (tag_is(d, "BUFR") && d.data[7] > 4);
}

// Where the search goes on after such a tag: at the first byte after it that
// may start another, or after the four bytes read behind it.
int64_t after_tag(const GribDecoder &d, int64_t pos) {
  if (d.tag_pos < 0) return pos;
  for (int k = 4; k < 8; ++k)
    if (d.data[k] == 'G' || d.data[k] == 'B') return d.tag_pos + k;
  return pos;
}

enum class EndMarker { kFound, kMissing, kBeyondFile, kUnknown };

// Whether the four bytes before `end` are the end section "7777": one small
// read at that offset, leaving the stream and its buffer as they are.  A
// stream that cannot be read at an offset (a pipe) cannot tell.
EndMarker end_marker(FILE *fp, int64_t end) {
  if (end < 4) return EndMarker::kMissing;
  char four[4];
  const ssize_t got = pread(fileno(fp), four, 4, static_cast<off_t>(end - 4));
  if (got == 4) return memcmp(four, "7777", 4) == 0 ? EndMarker::kFound : EndMarker::kMissing;
  return got >= 0 ? EndMarker::kBeyondFile : EndMarker::kUnknown;
}

// Farthest end marker, past the stream position, left to be checked after
// decoding: the decoding reads up to it, or nearly, through the stream's buffer.
constexpr int64_t kNearEnd = 4096;

// The file size, asked for again only when a product ends beyond the size
// seen last: a file being written by a feed grows while it is read.
int64_t known_file_size(FILE *fp, GribDecoder &d) {
  if (d.size_fp != fp || d.prod_end > d.file_size) {
    const int64_t size = regular_file_size(fp);
    if (size < 0) return -1;
    d.size_fp = fp;
    d.file_size = size;
  }
  return d.file_size;
}

// Ends the check of a product by its end marker: true when it was found (or
// cannot be looked for); else reports the product damaged and leaves the
// stream after its indicator, where the search goes on: a wrong length may be
// all that is damaged, and the product after a cut one starts inside it.
bool settle(FILE *fp, GribDecoder &d, EndMarker marker) {
  if (marker == EndMarker::kFound || marker == EndMarker::kUnknown) return true;
  char reason[160];
  if (marker == EndMarker::kBeyondFile) {
    snprintf(reason, sizeof reason, "the file ends after %lld of its %lld bytes",
             static_cast<long long>(known_file_size(fp, d) - d.tag_pos), static_cast<long long>(d.prod_len));
  } else {
    snprintf(reason, sizeof reason,
             "no end section \"7777\" where its length of %lld bytes ends; the product is cut short",
             static_cast<long long>(d.prod_len));
  }
  grib_damaged(reason);
  fseeko(fp, d.tag_pos + (d.version == 2 ? 16 : 8), SEEK_SET);
  return false;
}

// The check of the product just found, before it is decoded.  With `later`,
// an end marker close ahead is left to GRIB_product_confirm.
bool check_product(int handle, bool later) {
  FILE *fp = grib_stream(handle);
  GribDecoder &d = grib_decoder();
  if (!fp) return true;
  d.end_pending = false;
  if (d.damaged) {  // found damaged by the search
    fseeko(fp, d.tag_pos + (d.version == 2 ? 16 : 8), SEEK_SET);
    return false;
  }
  if (d.prod_end < 0) return true;
  const int64_t size = known_file_size(fp, d);
  if (size >= 0 && d.prod_end > size) return settle(fp, d, EndMarker::kBeyondFile);
  const int64_t here = ftello(fp);
  if (later && here >= 0 && d.prod_end - 4 >= here && d.prod_end - 4 - here <= kNearEnd) {
    d.end_pending = true;
    return true;
  }
  return settle(fp, d, end_marker(fp, d.prod_end));
}

int grib_search(int handle, char frame) {
  FILE *fp = grib_stream(handle);
  GribDecoder &d = grib_decoder();
  d.data_ptr = d.data;
  if (!fp) return 0;
  const Found found = find_tag(fp, d, frame);
  if (found == Found::kFrame) return kGribAtFrame;
  if (found == Found::kEnd) return 0;
  d.tag_pos = ftello(fp) - 4;
  d.head_pos = d.tag_pos;
  d.damaged = false;
  d.end_pending = false;
  d.version = 0;  // a tag followed by no edition 1 or 2 indicator: an edition 0 product
  memset(d.data + 4, 0, 12);
  int got = static_cast<int>(fread(d.data + 4, 1, 4, fp));
  if (got == 4 && tag_is(d, "GRIB") && d.data[7] == 2) {
    got = static_cast<int>(fread(d.data + 8, 1, 8, fp));
    d.discipline = d.data[6];
    d.version = 2;
    if (got < 8) grib_damaged("the file ends inside the indicator section");
  } else if (got == 4 && (tag_is(d, "GRIB") || tag_is(d, "BUFR")) && d.data[7] == 1) {
    d.version = 1;
  } else if (got < 4 && tag_is(d, "GRIB")) {
    grib_damaged("the file ends inside the indicator section");
  }
  measure(fp, d);
  return got;
}

}  // namespace

int GRIB_search(int handle) { return grib_search(handle, 0); }

int grib_search_frames(int handle, char frame) { return grib_search(handle, frame); }

int64_t grib_bds1_length(const unsigned char *head) {
  const GribDecoder &d = grib_decoder();
  return d.large_bds >= 0 ? d.large_bds : static_cast<int64_t>(grib_uint(head, 3));
}

int64_t GRIB_next(int handle, int seek) {
  FILE *fp = grib_stream(handle);
  const GridFile *f = GRD_get_gfile(handle);
  if (!fp || !f) return -1;
  GribDecoder &d = grib_decoder();
  const int64_t pos = ftello(fp);
  const int kind = f->subtype;
  int64_t end = -1;
  if (names_no_product(d)) {
    end = after_tag(d, pos);
  } else if (kind == 3) {
    end = old_header_end(fp, d, pos);
  } else if (d.prod_len >= 0) {
    end = measured_end(d, kind, pos);
  } else {
    end = end_marker_scan(fp);
    d.version = 0;
    if (!seek || end < 0) fseeko(fp, pos, SEEK_SET);
  }
  if (seek && end >= 0) FILE_seek(fp, end);
  return end;
}

int GRIB_header_grib(int handle) {
  FILE *fp = grib_stream(handle);
  if (!fp) return -1;
  for (;;) {
    const int rc = GRIB_header(handle);
    if (rc < 0 || GRIB_is_grib()) return rc;
    // A BUFR message, a GRID block or text naming GRIB is passed over; one
    // whose stated length does not end at its end marker only as far as its
    // indicator, so that a product starting inside it is still found.
    const GribDecoder &d = grib_decoder();
    const int64_t tag = d.tag_pos;
    int64_t next = GRIB_next(handle, 0);
    if (d.prod_end >= 0 && next > tag && end_marker(fp, d.prod_end) == EndMarker::kMissing) next = tag + 8;
    if (next <= tag || FILE_seek(fp, next) != 0) return -1;  // the stream must move on
  }
}

int GRIB_get_version() { return grib_decoder().version; }

void GRIB_set_context(const char *file, int grid) {
  GribDecoder &d = grib_decoder();
  d.where_file = file;
  d.where_grid = grid;
  if (file == nullptr) d.size_fp = nullptr;  // the file is closed: its size is no longer known
}

bool GRIB_damaged() { return grib_decoder().damaged; }

int64_t GRIB_product_start() { return grib_decoder().tag_pos; }

int64_t GRIB_product_head() { return grib_decoder().head_pos; }

int64_t GRIB_product_end() { return grib_decoder().prod_end; }

bool GRIB_product_complete(int handle) { return check_product(handle, false); }

bool GRIB_product_complete_later(int handle) { return check_product(handle, true); }

bool GRIB_product_confirm(int handle) {
  FILE *fp = grib_stream(handle);
  GribDecoder &d = grib_decoder();
  if (!fp || !d.end_pending) return true;
  d.end_pending = false;
  if (d.marker_at == d.prod_end - 4) return true;  // the section walker has met it there
  const int64_t at = d.prod_end - 4;
  const int64_t here = ftello(fp);
  EndMarker marker = EndMarker::kUnknown;
  if (here >= 0 && at >= here && at - here <= kNearEnd) {
    // Within reach of the stream's buffer: read there rather than ask the system.
    char four[4];
    marker = FILE_seek(fp, at) == 0 && fread(four, 1, 4, fp) == 4
                 ? (memcmp(four, "7777", 4) == 0 ? EndMarker::kFound : EndMarker::kMissing)
                 : EndMarker::kBeyondFile;
    clearerr(fp);
  } else {
    marker = end_marker(fp, d.prod_end);
  }
  return settle(fp, d, marker);
}

bool GRIB_indicator_plausible(const unsigned char *p, size_t n) {
  if (n < 21 || memcmp(p, "GRIB", 4) != 0) return false;
  if (p[7] == 1) {
    // The product's length (unknown here in the large form), then the PDS's.
    const uint64_t len = grib_uint(p + 4, 3);
    const uint64_t pds = grib_uint(p + 9, 2);
    return pds >= 28 && ((len & 0x800000) || len >= 8 + pds + 11 + 4);
  }
  if (p[7] != 2) return false;
  // The message's length, then the identification section's header.
  const uint64_t len = grib_uint(p + 8, 8);
  const uint64_t ids = grib_uint(p + 16, 4);
  return p[20] == 1 && ids >= 21 && len >= 16 + ids + 4;
}

bool GRIB_is_grib() {
  const GribDecoder &d = grib_decoder();
  return tag_is(d, "GRIB") && d.data[7] <= 2;
}

// Helpers shared by the GRIB decoder files: stream lookup, the
// room left in the current product, damage reports and once-per-file notes.
#include <sys/types.h>

#include <limits>
#include <string>

#include "config/config.h"
#include "grib/decoder_state.h"
#include "grib/grib_internal.h"
#include "grid/grid.h"

// Looks up the stream behind a handle and reports on the current product through the one
// process-wide decoder state, which holds the product's end, the damage mark and the notes already
// given. grib_note_once keeps a bit mask of notes for one stream at a time, so grib_refuse_once
// says each reason at most once per file; grib_damaged prints once per product, keyed by the
// product's tag offset.
FILE *grib_stream(int handle) {
  const GridFile *f = GRD_get_gfile(handle);
  return f ? f->fp : nullptr;
}

int64_t grib_room(FILE *fp) {
  const GribDecoder &d = grib_decoder();
  // Without a stated end or a known stream position, the room is a quarter of the largest int64:
  // larger than any product, yet far from overflowing when added to.
  if (d.prod_end < 0) return std::numeric_limits<int64_t>::max() / 4;
  const int64_t here = ftello(fp);
  if (here < 0) return std::numeric_limits<int64_t>::max() / 4;
  return d.prod_end > here ? d.prod_end - here : 0;
}

void grib_damaged(const char *reason) {
  GribDecoder &d = grib_decoder();
  d.damaged = true;
  // A repeat on the same product still marks it damaged but prints nothing.
  if (d.damaged_at == d.tag_pos) return;
  d.damaged_at = d.tag_pos;
  if (d.where_file != nullptr)
    MESS_print(kMessWarn, "%s: grid %d: ", d.where_file, static_cast<int>(d.where_grid));
  MESS_print(kMessWarn, "Damaged GRIB product at offset %lld: %s\n", static_cast<long long>(d.tag_pos), reason);
}

void grib_field_warning(const char *reason) {
  const GribDecoder &d = grib_decoder();
  if (d.where_file != nullptr)
    MESS_print(kMessWarn, "%s: grid %d: ", d.where_file, static_cast<int>(d.where_grid));
  MESS_print(kMessWarn, "%s\n", reason);
}

bool grib_too_many_points(int64_t nx, int64_t ny) {
  if (nx < 1 || ny < 1 || nx * ny <= kGribMaxPoints) return false;
  char reason[120];
  snprintf(reason, sizeof reason, "GRIB grid of %lld x %lld points is larger than %lld points; no values",
           static_cast<long long>(nx), static_cast<long long>(ny), static_cast<long long>(kGribMaxPoints));
  grib_field_warning(reason);
  return true;
}

bool grib_note_once(FILE *fp, unsigned note) {
  GribDecoder &d = grib_decoder();
  // Another stream starts an empty mask, so notes given on one file never silence another.
  if (d.noted_fp != fp) {
    d.noted_fp = fp;
    d.noted = 0;
  }
  if (d.noted & note) return false;
  d.noted |= note;
  return true;
}

const char kColumnsOfShortRows[] =
    "grid whose rows have lengths of their own has its points along the columns (scanning mode 0x20)";

void grib_refuse_once(FILE *fp, unsigned note, const char *reason) {
  if (!grib_note_once(fp, note)) return;
  const std::string text = std::string("GRIB ") + reason + "; no values";
  grib_field_warning(text.c_str());
}

void grib_notes_reset(FILE *fp) {
  GribDecoder &d = grib_decoder();
  d.noted_fp = fp;
  d.noted = 0;
}

void grib_dump_octets(const unsigned char *octets, int count) {
  for (int i = 0; i < count; ++i) {
    MESS_print(kMessDebugD, "[%2.2X]", octets[i]);
    if (i % 8 == 7) MESS_print(kMessDebugD, "\n");
  }
}

int grib_full_year(int y, int century) {
  // Century 20 with year 5 gives 1905. Without a century, 30 gives 2030 and 75 gives 1975.
  if (century >= 1 && century <= 99 && y >= 1 && y <= 100) return (century - 1) * 100 + y;
  if (y <= 49) y += 2000;
  if (y <= 199) y += 1900;
  return y;
}

// Helpers shared by the files of the GRIB decoder: the stream behind a handle,
// the octet readers (grib/octets.h), the room left in the current
// product, the damaged-product report and the notes given once per file.
// Only files of the grib subsystem include it.
#ifndef KVZ_GRIB_GRIB_INTERNAL_H
#define KVZ_GRIB_GRIB_INTERNAL_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "config/levels.h"
#include "grib/octets.h"
#include "naming/naming.h"

struct Domain;

// Largest grid given values, in points, in both editions: it bounds the
// memory a product may ask for (a float per point, and as much again while
// an edition 2 field is unpacked).  A fuzzing build keeps it within the
// fuzzer's allocation limit.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t kGribMaxPoints = int64_t{1} << 26;
#else
constexpr int64_t kGribMaxPoints = int64_t{1} << 28;
#endif

// The stream of an open GRIB file, or nullptr.
FILE *grib_stream(int handle);

// The full year of an edition 0 or 1 reference date: with a century octet
// (1 to 99) the year is exact; without one, years of century 0 to 49 are
// 2000 to 2049 and 50 to 99 are 1950 to 1999.
int grib_full_year(int year_of_century, int century);

// The product definition section of the current edition 1 product, as far
// as it has been read.
GribOctets grib_ed1_pds();

// Bytes of the current product left after the stream position; a large
// number when the product does not state its length.
int64_t grib_room(FILE *fp);

// Reports the current product as damaged, once per product, and marks it so.
void grib_damaged(const char *reason);

// The true length of an edition 1 binary data section whose header is `head`:
// the stated one, except in a product of the large form, whose data section
// states only its padding.
int64_t grib_bds1_length(const unsigned char *head);

// The product search of a feed: as GRIB_search, but it stops on the first
// byte of a feed header (`frame`: '\001' for an LDM frame, '*' for a package
// header) met before any tag and returns kGribAtFrame there, the stream left
// on that byte.
constexpr int kGribAtFrame = -2;
int grib_search_frames(int handle, char frame);

// Whether ECMWF's main parameter table (version 128) entry `param` is one the
// package maps onto its own variables (GRIB_units).
bool grib_ecmwf_param_known(int param);

// Whether a grid of nx by ny points is larger than any grid given values
// (kGribMaxPoints); if so, says so, naming the file and the grid.  A size
// below 1 is left to the callers' own checks.
bool grib_too_many_points(int64_t nx, int64_t ny);

// Reports something about the field being read that leaves part of its
// description missing ("FILE: grid N: reason").
void grib_field_warning(const char *reason);

// ---- forecast times (time_units.cpp) ----
// The offset of `value` GRIB time units (edition 1 code table 4, edition 2
// code table 4.4); false, after a warning, for a unit GRIB does not define.
bool grib_time_offset(int edition, int unit, int64_t value, TimeOffset *out);
// The form a time code prefers for a unit: days for days, months for months and longer.
TimeForm grib_time_form(int edition, int unit);
TimeOffset grib_time_sum(const TimeOffset &a, const TimeOffset &b);
// An offset for messages: "90 min", "1104 h", "3 months".
std::string grib_offset_text(const TimeOffset &t);
// The time code of a period; -9999, after a warning, when no code holds it.
int32_t grib_time_code(int range, const TimeOffset &start, const TimeOffset &end, TimeForm prefer);

// Notes given at most once per file.
enum GribNote : unsigned {
  kNotePredefinedBitmap = 1u,
  kNoteSpectral = 2u,
  kNoteSecondOrder = 4u,
  kNoteIntervalEnd = 8u,
  kNoteDataFlags = 16u,
  kNoteIeeePrecision = 32u,
  kNoteOffsetRows = 1u << 10,     // edition 2 rows offset from one another
  kNoteColumnsOfRows = 1u << 11,  // points along columns on a grid of rows of their own length
  kNoteGaussianRows = 1u << 20,   // Gaussian rows that are not on Gaussian latitudes
  kNoteRotation = 1u << 21,       // a rotated grid whose rotation is unusable
  kNoteSpaceView = 1u << 22,      // a space view the satellite projection cannot describe
};
// True the first time the note is asked for on this file.
bool grib_note_once(FILE *fp, unsigned note);
// The first time the note is asked for on this file, says why the current
// field gets no values: "FILE: grid N: GRIB <reason>; no values".
void grib_refuse_once(FILE *fp, unsigned note, const char *reason);
// The reason given for a grid whose rows have lengths of their own (quasi-
// regular rows) when its data run along the columns.
extern const char kColumnsOfShortRows[];
// Forgets the notes given (a file is being opened afresh).
void grib_notes_reset(FILE *fp);

// ---- Gaussian and rotated grids (gaussian_rotated_grids.cpp) ----
// Places the dom.ny rows of a Gaussian grid of N = n, whose first and last
// latitudes as the file gives them (rounded) are la1 and la2, on its exact
// Gaussian latitudes: the domain becomes Gaussian (N, first row, centre
// latitude, mean spacing).  False, after saying once per file why the field
// gets no values, when they are not Gaussian latitudes of n.
bool grib_gaussian_rows(FILE *fp, int64_t n, double la1, double la2, Domain &dom);
// A latitude-longitude or Gaussian domain laid out in a rotated frame (its
// clat and clon the frame's coordinates of the centre) becomes the rotated
// domain of the frame whose southern pole is at (pole_lat, pole_lon), turned
// by angle degrees.  False, after saying once per file why, when unusable.
bool grib_rotate_domain(FILE *fp, double pole_lat, double pole_lon, double angle, Domain &dom);

// ---- space view grids (space_view_grid.cpp) ----
struct SpaceView {
  double lap = 0, lop = 0;    // sub-satellite point, degrees
  double dx = 0, dy = 0;      // apparent diameter of the earth in grid lengths
  double xp = 0, yp = 0;      // sub-satellite point in grid lengths
  double xo = 0, yo = 0;      // the image's first point in grid lengths
  double orientation = 0;     // degrees
  double nr = 0;              // camera altitude from the earth's centre, in equatorial radii
  bool oblate = false;        // the file's earth is an ellipsoid
};
// Places a space view grid of dom.nx by dom.ny points on the satellite
// projection (scan angles).  False, after saying once per file why the
// field gets no values, when the projection cannot describe it.
bool grib_space_view(FILE *fp, const SpaceView &v, Domain &dom);

// Traces octets as "[%2.2X]" items, a new line after every eighth.
void grib_dump_octets(const unsigned char *octets, int count);

// ---- bad-value check (bad_values.cpp) ----
// Checks one packed value against the one before; sets `bad` when too many
// of the last 20 steps were jumps.  Runs only when max_bad is set.
void grib_bad_check(int64_t value);
// Clears the window of the last 20 steps (start of a product or row).
void grib_bad_window_clear();

#endif

// The product templates of GRIB edition 2 that the decoder reads, and where
// each keeps its parts: the constituent and aerosol templates put their extra
// octets before the generating process, the satellite templates put spectral
// bands where the others have fixed surfaces, and the tails (ensemble member,
// probability, percentile, ...) and statistical time ranges follow.  Also the
// templates not read that share the first octets of template 4.0.
#include "grib/edition2_products.h"

namespace {

constexpr ProductTemplate kTemplates[] = {
    {0, Head::plain, Tail::none, false, "4.0: Analysis or forecast on horizontal level at a fixed time\n"},
    {1, Head::plain, Tail::member, false, "4.1: Individual ensemble member, horizontal level, fixed time\n"},
    {2, Head::plain, Tail::derived, false,
     "4.2: Derived forecast based on all ensemble members, horizontal level, fixed time\n"},
    {5, Head::plain, Tail::probability, false, "4.5: Probability forecast, horizontal level, fixed time\n"},
    {6, Head::plain, Tail::percentile, false, "4.6: Percentile forecast, horizontal level, fixed time\n"},
    {8, Head::plain, Tail::none, true,
     "4.8: Average, accumulation or extreme value on horizontal level at a fixed time\n"},
    {9, Head::plain, Tail::probability, true, "4.9: Probability forecast, horizontal level/layer, time range\n"},
    {10, Head::plain, Tail::percentile, true, "4.10: Percentile forecast, horizontal level, time range\n"},
    {11, Head::plain, Tail::member, true, "4.11: Individual ensemble member, horizontal level, time range\n"},
    {12, Head::plain, Tail::derived, true,
     "4.12: Derived forecast based on all ensemble members, horizontal level, time range\n"},
    {15, Head::plain, Tail::spatial, false, "4.15: Spatially processed value, horizontal level, fixed time\n"},
    {32, Head::satellite, Tail::none, false, "4.32: Simulated satellite data, fixed time\n"},
    {33, Head::satellite, Tail::member, false, "4.33: Individual ensemble member, simulated satellite data, fixed time\n"},
    {34, Head::satellite, Tail::member, true, "4.34: Individual ensemble member, simulated satellite data, time range\n"},
    {40, Head::chemical, Tail::none, false, "4.40: Atmospheric chemical constituent, horizontal level, fixed time\n"},
    {41, Head::chemical, Tail::member, false,
     "4.41: Individual ensemble member, atmospheric chemical constituent, fixed time\n"},
    {42, Head::chemical, Tail::none, true, "4.42: Atmospheric chemical constituent, horizontal level, time range\n"},
    {43, Head::chemical, Tail::member, true,
     "4.43: Individual ensemble member, atmospheric chemical constituent, time range\n"},
    {44, Head::aerosol, Tail::none, false, "4.44: Aerosol, horizontal level, fixed time\n"},
    {45, Head::aerosol, Tail::member, false, "4.45: Individual ensemble member, aerosol, fixed time\n"},
    {46, Head::aerosol, Tail::none, true, "4.46: Aerosol, horizontal level, time range\n"},
    {47, Head::aerosol, Tail::member, true, "4.47: Individual ensemble member, aerosol, time range\n"},
    {48, Head::optical, Tail::none, false, "4.48: Optical properties of aerosol, horizontal level, fixed time\n"},
    {49, Head::optical, Tail::member, false,
     "4.49: Individual ensemble member, optical properties of aerosol, fixed time\n"},
    {60, Head::plain, Tail::reforecast, false, "4.60: Individual ensemble reforecast, horizontal level, fixed time\n"},
    {61, Head::plain, Tail::reforecast, true, "4.61: Individual ensemble reforecast, horizontal level, time range\n"},
};

// Octets each head puts before the generating process.
int head_octets(Head h) {
  switch (h) {
    case Head::chemical: return 2;
    case Head::aerosol: return 13;
    case Head::optical: return 24;
    default: return 0;
  }
}

// Octets of each tail: those the decoder reads, and those the template holds
// (a statistical time range starts after the latter).
int tail_read(Tail t) {
  switch (t) {
    case Tail::member: return 2;
    case Tail::derived: return 1;
    case Tail::probability: return 13;
    case Tail::percentile: return 1;
    case Tail::spatial: return 3;
    case Tail::reforecast: return 10;
    default: return 0;
  }
}

int tail_octets(Tail t) {
  switch (t) {
    case Tail::member: return 3;
    case Tail::derived: return 2;
    default: return tail_read(t);
  }
}

// Template 4.44 has a two-octet forecast time, but many files hold four
// octets there (as template 4.0 and the other aerosol templates have it): a
// template of 45 octets before its coordinate values has the short form, any
// other length the long one (ecCodes tells them apart so too).
bool short_forecast_time(const GribSection &s, int number) {
  if (number != 44) return false;
  return s.len() - 4 * static_cast<int64_t>(s.u(6, 2)) == 45;
}

// Templates not read that share octets 10 to 34 with template 4.0.
constexpr SharedPrefix kSharedPrefix[] = {
    {3, true},    // derived forecast of a cluster (rectangular area)
    {4, true},    // derived forecast of a cluster (circular area)
    {7, true},    // analysis or forecast error
    {13, false},  // derived forecast of a cluster (rectangular area), time range
    {14, false},  // derived forecast of a cluster (circular area), time range
    {51, true},   // categorical forecast
    {86, true},   // quantiles
    {87, false},  // quantiles, time range
    {91, false},  // categorical forecast, time range
};

}  // namespace

const ProductTemplate *ed2_product_template(int number) {
  for (const ProductTemplate &t : kTemplates)
    if (t.number == number) return &t;
  return nullptr;
}

ProductLayout ed2_product_layout(const ProductTemplate &t, const GribSection &s) {
  ProductLayout l;
  const int shift = head_octets(t.head);
  l.process_at += shift;
  l.model_at += shift;
  l.unit_at += shift;
  l.ftime_at += shift;
  if (short_forecast_time(s, t.number)) l.ftime_octets = 2;
  if (t.head == Head::satellite) {
    // Octet 23 counts the bands, eleven octets each.
    l.surface_at = 0;
    l.tail_at = 24 + 11 * s.u8(23);
  } else {
    l.surface_at = l.ftime_at + l.ftime_octets;
    l.tail_at = l.surface_at + 12;
  }
  if (t.statistical) {
    l.stat_at = l.tail_at + tail_octets(t.tail);
    l.last_octet = l.stat_at + 18;
  } else {
    l.last_octet = l.tail_at + tail_read(t.tail) - 1;
  }
  return l;
}

const SharedPrefix *ed2_shared_prefix(int number) {
  for (const SharedPrefix &p : kSharedPrefix)
    if (p.number == number) return &p;
  return nullptr;
}

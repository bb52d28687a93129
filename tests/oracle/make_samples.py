#!/usr/bin/python3
"""Writes the generated GRIB test files and what ecCodes reads from them.

For every GRIB file given (real samples, and edition 1 files converted from the
real edition 2 samples or encoded here with each projection, scanning direction,
bit map and packing) it writes, next to the file in the output directory:
  NAME.ref        one line per message: index edition centre process grid_type
                  nx ny missing_count quasi_regular, then for edition 1 the
                  parameter, level type, level, reference date (YYYYMMDDHH)
                  and forecast hour (-1 where not a plain forecast)
  NAME.N.f32      the values of field N as little-endian float32, rows north
                  first, -9999.0 for missing points (quasi-regular grids: the
                  row end points only, two per row)
  NAME.corners    one line per field placed on a map: index, then latitude and
                  longitude of the north-western and of the south-eastern
                  point of the grid laid out rows north first, each west to
                  east (ecCodes' latitudes and longitudes; pygrib's where
                  ecCodes 2.28 lays a projected grid out from its first point
                  eastwards and northwards whatever the scanning mode says,
                  and for Mercator grids, which ecCodes lays out from the
                  first point by the increments where pygrib and the program
                  take the last point the grid states)
The probability products also get
  NAME.prob       one line per field: index, the threshold clause word (below,
                  above, in) and the limits it names, as ecCodes reads them
and are listed in probability.txt (the NCEP edition 1 ones only there, since
their variable becomes a probability code).
The C++ conformance tests compare the program's listing, values and domain with these.
"""
import os
import struct
import sys

import eccodes as ec
import numpy as np

import samples_products
from samples_second_order import second_order_samples
from samples_grids import grid_samples
import samples_packings2

MISSING = -9999.0


def section3_scan(gid):
    """The scanning mode octet (72) of an edition 2 grid definition that
    ecCodes does not decode (NCEP's template 3.32769)."""
    message = ec.codes_get_message(gid)
    at = 16
    while at + 5 <= len(message) - 4:
        length = struct.unpack(">I", message[at:at + 4])[0]
        if message[at + 4] == 3:
            return message[at + 71]
        at += length
    return 0


def unrotate(gid, lat, lon):
    """The earth's positions of points of a rotated frame, as ecCodes places
    rotated_ll points: ecCodes 2.28 gives the positions of rotated Gaussian
    points in the frame, unrotated."""
    d = np.pi / 180.0
    t = -(90.0 + ec.codes_get(gid, "latitudeOfSouthernPoleInDegrees")) * d
    o = -ec.codes_get(gid, "longitudeOfSouthernPoleInDegrees") * d
    xd, yd, zd = np.cos(lon * d) * np.cos(lat * d), np.sin(lon * d) * np.cos(lat * d), np.sin(lat * d)
    x = np.cos(t) * np.cos(o) * xd + np.sin(o) * yd + np.sin(t) * np.cos(o) * zd
    y = -np.cos(t) * np.sin(o) * xd + np.cos(o) * yd - np.sin(t) * np.sin(o) * zd
    z = -np.sin(t) * xd + np.cos(t) * zd
    return np.degrees(np.arcsin(np.clip(z, -1, 1))), np.degrees(np.arctan2(y, x))


def north_first(gid, values, stored=True):
    """Values as rows, north first, whatever the scanning mode.  Values not
    stored (ecCodes' latitudes and longitudes of a lat/lon grid) run the
    same way along every line."""
    ni = ec.codes_get(gid, "Ni")
    nj = ec.codes_get(gid, "Nj")
    if ec.codes_is_defined(gid, "jPointsAreConsecutive"):
        alternate = stored and ec.codes_is_defined(gid, "alternativeRowScanning") and \
            ec.codes_get(gid, "alternativeRowScanning") == 1
        j_consecutive = ec.codes_get(gid, "jPointsAreConsecutive") == 1
        j_positive = ec.codes_get(gid, "jScansPositively") == 1
        i_negative = ec.codes_get(gid, "iScansNegatively") == 1
    else:
        scan = section3_scan(gid)
        alternate, j_consecutive = stored and bool(scan & 0x10), bool(scan & 0x20)
        j_positive, i_negative = bool(scan & 0x40), bool(scan & 0x80)
    if j_consecutive:
        # Columns one after the other: the data hold the grid transposed.
        grid = values.reshape(ni, nj).copy()
        if alternate:
            grid[1::2] = grid[1::2, ::-1].copy()
        grid = grid.T.copy()
    else:
        grid = values.reshape(nj, ni).copy()
        # ecCodes hands out alternate-row (boustrophedon) data as if every row ran
        # the same way: turn the odd rows round.
        if alternate:
            grid[1::2] = grid[1::2, ::-1].copy()
    if j_positive:
        grid = grid[::-1]
    if i_negative:
        grid = grid[:, ::-1]
    return grid


def reduced_row_ends(gid, values):
    pl = ec.codes_get_array(gid, "pl")
    rows, start = [], 0
    for n in pl:
        rows.append((values[start], values[start + n - 1]) if n > 0 else (MISSING, MISSING))
        start += n
    out = np.array(rows, dtype=np.float32)
    if ec.codes_get(gid, "jScansPositively") == 1:
        out = out[::-1]
    return out


def edition1_keys(gid):
    def get(key):
        return ec.codes_get(gid, key, ktype=int)
    if get("edition") != 1:
        plain = get("productDefinitionTemplateNumber") in (0, 1) and get("indicatorOfUnitOfTimeRange") == 1
        return "-1 -1 -1 %d%02d %d" % (get("dataDate"), get("dataTime") // 100,
                                       get("forecastTime") if plain else -1)
    plain = get("timeRangeIndicator") == 0 and get("indicatorOfUnitOfTimeRange") == 1
    return "%d %d %d %d%02d %d" % (
        get("indicatorOfParameter"), get("indicatorOfTypeOfLevel"), get("level"), get("dataDate"),
        get("dataTime") // 100, get("P1") if plain else -1)


def nw_and_se(grid):
    """The north-western and south-eastern points of a grid laid out north first."""
    return grid[0][0], grid[-1][-1]


def pygrib_latlons(path, index, gid):
    """pygrib's latitudes and longitudes of field `index`, rows and columns in
    scanning order from the first point; None without pygrib."""
    try:
        import pygrib
    except ImportError:
        return None
    with pygrib.open(path) as grbs:
        msg = grbs.message(index + 1)
        if msg["Ni"] != ec.codes_get(gid, "Ni") or msg["Nj"] != ec.codes_get(gid, "Nj"):
            return None
        return msg.latlons()


def corners(path, index, gid, grid_type, quasi):
    """(lat, lon) of the north-western and south-eastern points, or None."""
    if grid_type in ("ncep_32769", "reduced_rotated_gg"):
        return None  # no earth positions in ecCodes, or corners given in the rotated frame
    scan = ec.codes_get(gid, "scanningMode")
    if quasi:
        # A row may have no points: the corners are those the grid states.
        def get(key):
            return ec.codes_get(gid, key + "GridPointInDegrees")
        lats = sorted((get("latitudeOfFirst"), get("latitudeOfLast")))
        lons = (get("longitudeOfFirst"), get("longitudeOfLast"))[::-1 if scan & 0x80 else 1]
        return (lats[1], lons[0]), (lats[0], lons[1])
    if grid_type in POINTWISE_GRIDS or (grid_type != "mercator" and scan & 0xC0 == 0x40):
        lat = ec.codes_get_array(gid, "latitudes")
        lon = ec.codes_get_array(gid, "longitudes")
        if grid_type == "rotated_gg":
            lat, lon = unrotate(gid, lat, lon)
        if grid_type in POINTWISE_GRIDS:
            lat, lon = north_first(gid, lat, False), north_first(gid, lon, False)
        else:
            # Projected grids come out west to east and south to north from the first point.
            nx, ny = ec.codes_get(gid, "Ni"), ec.codes_get(gid, "Nj")
            lat, lon = lat.reshape(ny, nx)[::-1], lon.reshape(ny, nx)[::-1]
        (lat_nw, lat_se), (lon_nw, lon_se) = nw_and_se(lat), nw_and_se(lon)
        return (lat_nw, lon_nw), (lat_se, lon_se)
    latlons = pygrib_latlons(path, index, gid)
    if latlons is None:
        return None
    # pygrib's rows run from the first point along j, its columns along i.
    lat, lon = latlons
    if scan & 0x40:
        lat, lon = lat[::-1], lon[::-1]
    if scan & 0x80:
        lat, lon = lat[:, ::-1], lon[:, ::-1]
    (lat_nw, lat_se), (lon_nw, lon_se) = nw_and_se(lat), nw_and_se(lon)
    return (lat_nw, lon_nw), (lat_se, lon_se)


# ecCodes' grid types whose values (and, where ecCodes places them, corners)
# are compared.  NCEP's rotated grid (template 3.32769) has values but no
# latitudes or longitudes in ecCodes.
SUPPORTED_GRIDS = ("regular_ll", "polar_stereographic", "lambert", "mercator", "reduced_ll", "regular_gg", "reduced_gg",
                   "rotated_ll", "rotated_gg", "reduced_rotated_gg", "space_view", "ncep_32769")
# Grid types whose latitudes and longitudes ecCodes gives in the order of the values.
POINTWISE_GRIDS = ("regular_ll", "regular_gg", "rotated_ll", "rotated_gg", "space_view")


def write_reference(path, outdir):
    base = os.path.join(outdir, os.path.basename(path))
    lines = []
    corner_lines = []
    with open(path, "rb") as f:
        index = 0
        while True:
            gid = ec.codes_grib_new_from_file(f)
            if gid is None:
                break
            try:
                ec.codes_set(gid, "missingValue", MISSING)
                grid_type = ec.codes_get(gid, "gridType")
                quasi = 1 if ec.codes_is_defined(gid, "pl") and ec.codes_get_size(gid, "pl") > 0 else 0
                values = ec.codes_get_values(gid).astype(np.float32)
                missing = int(np.sum(values == MISSING))
                # A rotated frame turned about its axis is not placed (see unrotate).
                turned = ec.codes_is_defined(gid, "angleOfRotationInDegrees") and \
                    ec.codes_get(gid, "angleOfRotationInDegrees") != 0
                supported = grid_type in SUPPORTED_GRIDS and not turned
                # Of very large grids only the first two fields are kept, to bound the data.
                # A complex-packed field without groups is a constant field, which this
                # ecCodes version misreads from the bytes after the data: no values kept.
                groupless = (ec.codes_get(gid, "packingType").startswith("grid_complex") and
                             ec.codes_get(gid, "numberOfGroupsOfDataValues") == 0)
                if supported and not groupless and (values.size <= 1000000 or index < 2):
                    out = reduced_row_ends(gid, values) if quasi else north_first(gid, values)
                    out.astype("<f4").tofile("%s.%d.f32" % (base, index))
                at = corners(path, index, gid, grid_type, quasi) if supported else None
                if at is not None:
                    corner_lines.append("%d %.6f %.6f %.6f %.6f" % (index, at[0][0], at[0][1], at[1][0], at[1][1]))
                # Spherical harmonics have no points along i or j.
                size = [ec.codes_get(gid, key) if ec.codes_is_defined(gid, key) else 0 for key in ("Ni", "Nj")]
                nx = size[0] if not quasi else max(ec.codes_get_array(gid, "pl"))
                lines.append("%d %d %d %d %s %d %d %d %d %s" % (
                    index, ec.codes_get(gid, "edition"), ec.codes_get(gid, "centre", ktype=int),
                    ec.codes_get(gid, "generatingProcessIdentifier"), grid_type if supported else "-",
                    nx, size[1], missing, quasi, edition1_keys(gid)))
            finally:
                ec.codes_release(gid)
            index += 1
    with open(base + ".ref", "w") as out:
        out.write("\n".join(lines) + "\n")
    with open(base + ".corners", "w") as out:
        out.write("".join(line + "\n" for line in corner_lines))


def to_edition1(src, dst):
    """Re-encodes every message of an edition 2 file as edition 1 where ecCodes can."""
    count = 0
    with open(src, "rb") as f, open(dst, "wb") as out:
        while True:
            gid = ec.codes_grib_new_from_file(f)
            if gid is None:
                break
            try:
                if ec.codes_get(gid, "packingType") != "grid_simple":
                    ec.codes_set(gid, "packingType", "grid_simple")
                ec.codes_set(gid, "edition", 1)
                ec.codes_write(gid, out)
                count += 1
            except ec.GribInternalError:
                pass
            finally:
                ec.codes_release(gid)
    return count


def encode(sample, dst, settings, values, bitmap=False):
    with open("/usr/share/eccodes/samples/%s.tmpl" % sample, "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    for key, value in settings:
        ec.codes_set(gid, key, value)
    if bitmap:
        ec.codes_set(gid, "bitmapPresent", 1)
        ec.codes_set(gid, "missingValue", MISSING)
    ec.codes_set_values(gid, values)
    with open(dst, "ab") as out:
        ec.codes_write(gid, out)
    ec.codes_release(gid)


def field(nx, ny, phase=0.0):
    y, x = np.mgrid[0:ny, 0:nx]
    return (250.0 + 30.0 * np.sin(x / 7.0 + phase) * np.cos(y / 5.0) + y * 0.37).astype(np.float64).ravel()


# Edition 1 parameter numbers of the common upper-air fields.
ED1_PARAMS = {"gh": 7, "t": 11, "u": 33, "v": 34, "r": 52, "w": 39}


def from_edition2_latlon(src, dst):
    """Re-encodes the common isobaric fields of an edition 2 lat/lon file as NCEP
    edition 1 products, the way a feed would deliver them."""
    count = 0
    with open(src, "rb") as f:
        while True:
            gid = ec.codes_grib_new_from_file(f)
            if gid is None:
                break
            try:
                name = ec.codes_get(gid, "shortName")
                if name not in ED1_PARAMS or ec.codes_get(gid, "typeOfLevel") != "isobaricInhPa":
                    continue
                settings = [("centre", 7), ("generatingProcessIdentifier", 96), ("table2Version", 2),
                            ("indicatorOfParameter", ED1_PARAMS[name]), ("indicatorOfTypeOfLevel", 100),
                            ("level", ec.codes_get(gid, "level")), ("bitsPerValue", 16)]
                for key in ("Ni", "Nj", "latitudeOfFirstGridPointInDegrees", "longitudeOfFirstGridPointInDegrees",
                            "latitudeOfLastGridPointInDegrees", "longitudeOfLastGridPointInDegrees",
                            "iDirectionIncrementInDegrees", "jDirectionIncrementInDegrees", "jScansPositively"):
                    settings.append((key, ec.codes_get(gid, key)))
                encode("GRIB1", dst, settings, ec.codes_get_values(gid))
                count += 1
            finally:
                ec.codes_release(gid)
    return count


def synthetic(outdir):
    made = []
    ll = os.path.abspath(os.path.join(outdir, "latlon_scans.grib1"))
    for j_pos in (0, 1):
        for bits in (8, 12, 16, 24):
            encode("GRIB1", ll, [
                ("Ni", 36), ("Nj", 19), ("iDirectionIncrementInDegrees", 10.0),
                ("jDirectionIncrementInDegrees", 10.0), ("jScansPositively", j_pos),
                ("latitudeOfFirstGridPointInDegrees", -90.0 if j_pos else 90.0),
                ("latitudeOfLastGridPointInDegrees", 90.0 if j_pos else -90.0),
                ("longitudeOfFirstGridPointInDegrees", 0.0), ("longitudeOfLastGridPointInDegrees", 350.0),
                ("bitsPerValue", bits), ("indicatorOfParameter", 11), ("indicatorOfTypeOfLevel", 100),
                ("level", 500), ("centre", 7), ("generatingProcessIdentifier", 96)], field(36, 19, bits))
    made.append(ll)
    bm = os.path.abspath(os.path.join(outdir, "latlon_bitmap.grib1"))
    values = field(20, 10)
    values[::7] = MISSING
    encode("GRIB1", bm, [("Ni", 20), ("Nj", 10), ("iDirectionIncrementInDegrees", 1.0),
                         ("jDirectionIncrementInDegrees", 1.0), ("latitudeOfFirstGridPointInDegrees", 50.0),
                         ("latitudeOfLastGridPointInDegrees", 41.0), ("longitudeOfFirstGridPointInDegrees", -110.0),
                         ("longitudeOfLastGridPointInDegrees", -91.0), ("bitsPerValue", 12)], values, bitmap=True)
    made.append(bm)
    ps = os.path.abspath(os.path.join(outdir, "polar.grib1"))
    encode("polar_stereographic_sfc_grib1", ps, [("bitsPerValue", 16)], field(*ps_size("polar_stereographic_sfc_grib1")))
    made.append(ps)
    return made


def ps_size(sample):
    with open("/usr/share/eccodes/samples/%s.tmpl" % sample, "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    size = (ec.codes_get(gid, "Nx"), ec.codes_get(gid, "Ny"))
    ec.codes_release(gid)
    return size


def large_form(product):
    """An edition 1 product rewritten in the large form that ECMWF uses for
    products of 16 MiB and more: the length's top bit set and the rest in
    120-byte units, the data section stating in place of its own length the
    bytes by which the units overshoot.  ecCodes reads it as the same product."""
    b = bytearray(product)
    flags = b[15]
    at = 8 + int.from_bytes(b[8:11], "big")
    for present in (flags & 0x80, flags & 0x40):
        if present:
            at += int.from_bytes(b[at:at + 3], "big")
    units = (len(b) - 4 + 119) // 120
    b[4:7] = (0x800000 | units).to_bytes(3, "big")
    b[at:at + 3] = (units * 120 - (len(b) - 4)).to_bytes(3, "big")
    return bytes(b)


def write_offsets(path):
    """NAME.offsets: the offset and length of each message as ecCodes reads them."""
    with open(path, "rb") as f, open(path + ".offsets", "w") as out:
        while True:
            gid = ec.codes_grib_new_from_file(f)
            if gid is None:
                break
            out.write("%d %d\n" % (ec.codes_get(gid, "offset"), ec.codes_get(gid, "totalLength")))
            ec.codes_release(gid)


def large_edition1(outdir):
    """Edition 1 products past 2,000,000 bytes, each followed by a small one:
    a global 0.25-degree field at 16 bits (2.08 MB) and a 2000 x 2000 field at
    24 bits (12 MB, its length's top bit set), that field rewritten in the
    large form, and a 0.1-degree field that ecCodes writes in the large form."""
    def global_field(ni, nj, step, bits):
        return [("Ni", ni), ("Nj", nj), ("iDirectionIncrementInDegrees", step), ("jDirectionIncrementInDegrees", step),
                ("latitudeOfFirstGridPointInDegrees", 90.0), ("latitudeOfLastGridPointInDegrees", 90.0 - (nj - 1) * step),
                ("longitudeOfFirstGridPointInDegrees", 0.0), ("longitudeOfLastGridPointInDegrees", (ni - 1) * step),
                ("bitsPerValue", bits), ("indicatorOfParameter", 11), ("centre", 7),
                ("generatingProcessIdentifier", 96)]
    big = os.path.abspath(os.path.join(outdir, "large_ed1.grib1"))
    encode("GRIB1", big, global_field(1440, 721, 0.25, 16), field(1440, 721))
    encode("GRIB1", big, global_field(2000, 2000, 0.05, 24), field(2000, 2000, 1.0))
    encode("GRIB1", big, global_field(36, 19, 10.0, 12), field(36, 19))
    with open(big, "rb") as f:
        data = f.read()
    first = int.from_bytes(data[4:7], "big")
    second = int.from_bytes(data[first + 4:first + 7], "big")
    form = os.path.abspath(os.path.join(outdir, "large_form_ed1.grib1"))
    with open(form, "wb") as out:
        out.write(large_form(data[first:first + second]) + data[first + second:])
    # A global 0.1-degree field at 24 bits (19.5 MB), which ecCodes itself writes in the large form.
    huge = os.path.abspath(os.path.join(outdir, "large_eccodes_ed1.grib1"))
    encode("GRIB1", huge, global_field(3600, 1801, 0.1, 24), field(3600, 1801, 2.0))
    encode("GRIB1", huge, global_field(36, 19, 10.0, 12), field(36, 19))
    for path in (big, form, huge):
        write_offsets(path)
    return [big, form, huge]


def ieee_edition1(outdir):
    """Edition 1 fields of IEEE floats (ECMWF's convention), 32 and 64 bits,
    with and without a bit map."""
    dst = os.path.abspath(os.path.join(outdir, "ieee.grib1"))
    for precision in (1, 2):
        for bitmap in (False, True):
            values = field(20, 10, precision) * 1.0001 - 273.15
            if bitmap:
                values[2::7] = MISSING
            encode("GRIB1", dst, [
                ("Ni", 20), ("Nj", 10), ("iDirectionIncrementInDegrees", 1.0), ("jDirectionIncrementInDegrees", 1.0),
                ("latitudeOfFirstGridPointInDegrees", 50.0), ("latitudeOfLastGridPointInDegrees", 41.0),
                ("longitudeOfFirstGridPointInDegrees", -10.0), ("longitudeOfLastGridPointInDegrees", 9.0),
                ("centre", 98), ("indicatorOfParameter", 130), ("indicatorOfTypeOfLevel", 100), ("level", 850),
                ("packingType", "grid_ieee"), ("precision", precision)], values, bitmap=bitmap)
    return [dst]


def ibm_bits(x):
    """The IBM single-precision bits of x (the NCEP ensemble extension holds its limits so)."""
    if x == 0:
        return 0
    sign, x, exponent = (0x80000000 if x < 0 else 0), abs(x), 64
    while x >= 1:
        x, exponent = x / 16, exponent + 1
    while x < 1 / 16:
        x, exponent = x * 16, exponent - 1
    mantissa = int(round(x * (1 << 24)))
    if mantissa == 1 << 24:
        mantissa, exponent = mantissa >> 4, exponent + 1
    return sign | (exponent << 24) | mantissa


def from_ibm_bits(bits):
    value = (bits & 0xFFFFFF) / float(1 << 24) * 16.0 ** (((bits >> 24) & 0x7F) - 64)
    return -value if bits & 0x80000000 else value


def limit_of(gid, which):
    if ec.codes_is_missing(gid, "scaleFactorOf%sLimit" % which) or \
            ec.codes_is_missing(gid, "scaledValueOf%sLimit" % which):
        return float("nan")
    return ec.codes_get(gid, "scaledValueOf%sLimit" % which) / 10.0 ** ec.codes_get(gid, "scaleFactorOf%sLimit" % which)


# Probability types: the clause word and the limits it names, lower first.
ED2_CLAUSES = {0: ("below", "L"), 1: ("above", "U"), 2: ("in", "LU"), 3: ("above", "L"), 4: ("below", "U")}
NCEP_CLAUSES = {1: ("below", "L"), 2: ("above", "U"), 3: ("in", "LU")}


def write_probability_reference(path, outdir):
    """NAME.prob: one line per field, its index, the clause word and the limits
    it names, as ecCodes reads them (the NCEP extension's IBM limits decoded here)."""
    lines = []
    with open(path, "rb") as f:
        gids = iter(lambda: ec.codes_grib_new_from_file(f), None)
        for index, gid in enumerate(gids):
            if ec.codes_get(gid, "edition") == 1:
                word, names = NCEP_CLAUSES[ec.codes_get(gid, "probabilityType")]
                limits = {"L": from_ibm_bits(ec.codes_get(gid, "lowerLimit")),
                          "U": from_ibm_bits(ec.codes_get(gid, "upperLimit"))}
            else:
                word, names = ED2_CLAUSES[ec.codes_get(gid, "probabilityType")]
                limits = {"L": limit_of(gid, "Lower"), "U": limit_of(gid, "Upper")}
            lines.append("%d %s %s" % (index, word, " ".join(repr(limits[n]) for n in names)))
            ec.codes_release(gid)
    with open(os.path.join(outdir, os.path.basename(path) + ".prob"), "w") as out:
        out.write("\n".join(lines) + "\n")


def ncep_probability(param, prob_type, low, up):
    """An NCEP edition 1 ensemble probability product.  ecCodes writes the
    extension only into a longer product definition section than its sample
    has, so the section is lengthened here: octets 46-60 hold the variable,
    the probability type and the IBM limits."""
    with open("/usr/share/eccodes/samples/GRIB1.tmpl", "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    for key, value in (("centre", 7), ("subCentre", 2), ("generatingProcessIdentifier", 96), ("table2Version", 2),
                       ("setLocalDefinition", 1), ("localDefinitionNumber", 1), ("indicatorOfParameter", param),
                       ("type", 5), ("identificationNumber", 0), ("indicatorOfTypeOfLevel", 1), ("level", 0),
                       ("Ni", 20), ("Nj", 10), ("iDirectionIncrementInDegrees", 1.0),
                       ("jDirectionIncrementInDegrees", 1.0), ("latitudeOfFirstGridPointInDegrees", 50.0),
                       ("latitudeOfLastGridPointInDegrees", 41.0), ("longitudeOfFirstGridPointInDegrees", 250.0),
                       ("longitudeOfLastGridPointInDegrees", 269.0), ("bitsPerValue", 8)):
        ec.codes_set(gid, key, value)
    ec.codes_set_values(gid, np.linspace(0.0, 100.0, 200))
    message = bytearray(ec.codes_get_message(gid))
    ec.codes_release(gid)
    pds_len = int.from_bytes(message[8:11], "big")
    pds = message[8:8 + pds_len] + bytes([61, prob_type]) + struct.pack(">II", ibm_bits(low), ibm_bits(up)) + bytes(5)
    pds[0:3] = len(pds).to_bytes(3, "big")
    message = message[:8] + pds + message[8 + pds_len:]
    message[4:7] = len(message).to_bytes(3, "big")
    return bytes(message)


def probability_products(outdir):
    """Probability templates 4.5 and 4.9 with every probability type and many
    thresholds, and NCEP edition 1 ensemble probabilities; returns the files."""
    ed2 = os.path.abspath(os.path.join(outdir, "probability.grib2"))
    # Precipitation above 1, 5 and 10 mm from an ensemble, above 20 and 0.5 mm from one forecast.
    cases = [(9, 4, 3, (0, value), None) for value in (1, 5, 10)]
    cases += [(9, 2, 3, (0, 20), None), (9, 2, 3, (1, 5), None)]
    cases += [(5, 4, 0, (2, 27315), None), (5, 4, 1, None, (2, 27315)), (5, 4, 2, (2, 27315), (2, 28315)),
              (5, 4, 3, (2, 27315), None), (5, 4, 4, None, (2, 27315)), (5, 4, 3, (1, 1), None),
              (5, 4, 3, (2, 27415), None), (9, 2, 0, (0, -5), None), (9, 2, 2, (1, -25), (0, 5)),
              (9, 2, 4, None, (-2, 3)), (9, 2, 3, (7, 12345), None), (9, 2, 1, None, (0, 0))]
    for template, process, prob_type, low, up in cases:
        settings = [("productDefinitionTemplateNumber", template), ("typeOfGeneratingProcess", process),
                    ("discipline", 0), ("parameterCategory", 1 if template == 9 else 0),
                    ("parameterNumber", 8 if template == 9 else 0), ("probabilityType", prob_type)]
        for which, limit in (("Lower", low), ("Upper", up)):
            if limit is not None:
                settings += [("scaleFactorOf%sLimit" % which, limit[0]), ("scaledValueOf%sLimit" % which, limit[1])]
        if template == 9:  # 24 hours from the sample's reference time, 2007-03-23 12 UTC
            settings += [("lengthOfTimeRange", 24), ("yearOfEndOfOverallTimeInterval", 2007),
                         ("monthOfEndOfOverallTimeInterval", 3), ("dayOfEndOfOverallTimeInterval", 24),
                         ("hourOfEndOfOverallTimeInterval", 12), ("minuteOfEndOfOverallTimeInterval", 0),
                         ("secondOfEndOfOverallTimeInterval", 0)]
        encode("regular_ll_sfc_grib2", ed2, settings, field(16, 31))
    ed1 = os.path.abspath(os.path.join(outdir, "ncep_probability.grib1"))
    for param, prob_type, low, up in ((191, 2, 0.0, 0.254), (191, 2, 0.0, 2.54), (191, 2, 0.0, 6.35),
                                      (191, 2, 0.0, 12.7), (191, 2, 0.0, 25.4), (191, 1, 273.15, 0.0),
                                      (191, 1, -5.0, 0.0), (191, 3, 1.0, 5.0), (191, 3, 1.0, 10.0),
                                      (192, 2, 0.0, 0.254)):
        with open(ed1, "ab") as out:
            out.write(ncep_probability(param, prob_type, low, up))
    for path in (ed2, ed1):
        write_probability_reference(path, outdir)
    with open(os.path.join(outdir, "probability.txt"), "w") as out:
        out.write("\n".join((ed2, ed1)) + "\n")
    return [ed2]


EDITION2_SAMPLES = ("gfs.grb", "eta.grb", "ngm.grb", "flux.grb", "ecmwf_tigge.grb", "gfs.t12z.pgrbf120.2p5deg.grib2",
                     "rap.wrfnat.grib2", "regular_latlon_surface.grib2", "reduced_latlon_surface.grib2",
                     "safrica.grib2", "no-radius-shapeOfEarth-7.grb2", "ds.maxt.bin", "ds.waveh.bin", "dspr.temp.bin")

PACKINGS = ("grid_simple", "grid_complex", "grid_complex_spatial_differencing", "grid_jpeg", "grid_ccsds")


def synthetic_edition2(outdir):
    """Each packing on a lat/lon grid scanned both ways, with and without a bit
    map, and on the polar stereographic sample."""
    made = []
    for packing in PACKINGS:
        dst = os.path.abspath(os.path.join(outdir, "packing_%s.grib2" % packing))
        for j_pos in (0, 1):
            for bitmap in (False, True):
                values = field(40, 21, j_pos + 2 * bitmap)
                if bitmap:
                    values[3::11] = MISSING
                encode("regular_ll_sfc_grib2", dst, [
                    ("Ni", 40), ("Nj", 21), ("iDirectionIncrementInDegrees", 2.0),
                    ("jDirectionIncrementInDegrees", 2.0), ("jScansPositively", j_pos),
                    ("latitudeOfFirstGridPointInDegrees", 10.0 if j_pos else 50.0),
                    ("latitudeOfLastGridPointInDegrees", 50.0 if j_pos else 10.0),
                    ("longitudeOfFirstGridPointInDegrees", 250.0), ("longitudeOfLastGridPointInDegrees", 328.0),
                    ("bitsPerValue", 16), ("packingType", packing)], values, bitmap=bitmap)
        for sample in ("polar_stereographic_sfc_grib2",):
            nx, ny = ps_size(sample)
            encode(sample, dst, [("bitsPerValue", 12), ("packingType", packing)], field(nx, ny))
        made.append(dst)
    return made


SCANS = (0x00, 0x40, 0x80, 0xC0, 0x20, 0x60, 0xA0, 0xE0)  # every combination of bits 0x80, 0x40 and 0x20


def to_scan_order(grid, scan):
    """A grid laid out rows north first, each west to east, in the order the
    scanning mode sends its points."""
    if scan & 0x40:
        grid = grid[::-1]
    if scan & 0x80:
        grid = grid[:, ::-1]
    return (grid.T if scan & 0x20 else grid).ravel()


def scan_keys(scan):
    return [("iScansNegatively", (scan >> 7) & 1), ("jScansPositively", (scan >> 6) & 1),
            ("jPointsAreConsecutive", (scan >> 5) & 1)]


def scanning_modes(outdir, examples):
    """Every scanning combination of bits 0x80, 0x40 and 0x20 on a lat/lon grid
    from 20W to 30E and 30N to 60N at 0.5 degrees, with and without a bit map,
    in edition 1 (simple packing) and edition 2 (simple, complex, complex with
    spatial differencing and JPEG 2000); and the same scannings of one
    projected grid per edition, its first point moved to the corner the data
    start from so that each describes the same grid."""
    nx, ny = 101, 61
    ed1 = os.path.abspath(os.path.join(outdir, "scan_latlon.grib1"))
    ed2 = os.path.abspath(os.path.join(outdir, "scan_latlon.grib2"))
    for scan in SCANS:
        for bitmap in (False, True):
            grid = field(nx, ny, scan / 32.0 + bitmap).reshape(ny, nx)
            if bitmap:
                grid[5:9, 60:70] = MISSING  # a block off the diagonal shows a transposed or mirrored map
                grid[::13, ::7] = MISSING
            settings = [("Ni", nx), ("Nj", ny), ("iDirectionIncrementInDegrees", 0.5),
                        ("jDirectionIncrementInDegrees", 0.5),
                        ("latitudeOfFirstGridPointInDegrees", 30.0 if scan & 0x40 else 60.0),
                        ("latitudeOfLastGridPointInDegrees", 60.0 if scan & 0x40 else 30.0),
                        ("longitudeOfFirstGridPointInDegrees", 30.0 if scan & 0x80 else 340.0),
                        ("longitudeOfLastGridPointInDegrees", 340.0 if scan & 0x80 else 30.0)] + scan_keys(scan)
            values = to_scan_order(grid, scan)
            encode("GRIB1", ed1, settings + [("bitsPerValue", 16), ("indicatorOfParameter", 11),
                                             ("indicatorOfTypeOfLevel", 100), ("level", 500), ("centre", 7),
                                             ("generatingProcessIdentifier", 96)], values, bitmap=bitmap)
            for packing in PACKINGS[:4]:
                encode("regular_ll_sfc_grib2", ed2, settings + [("bitsPerValue", 16), ("packingType", packing)],
                       values, bitmap=bitmap)
    made = [ed1, ed2]
    projected = [(os.path.join(examples, "CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib"), "scan_polar.grib1",
                  ("grid_simple",)),
                 (os.path.join(examples, "eta.grb"), "scan_lambert.grib2", ("grid_simple", "grid_jpeg")),
                 (os.path.join(examples, "dspr.temp.bin"), "scan_mercator.grib2", ("grid_simple",))]
    for src, name, packings in projected:
        dst = os.path.abspath(os.path.join(outdir, name))
        if scanned_copies(src, dst, packings):
            made.append(dst)
    return made


def scanned_copies(src, dst, packings):
    """The first field of src (a projected grid scanned west to east and south
    to north) written in every scanning combination; False when src is absent.
    A Mercator grid states its last point too: the corner opposite the first."""
    if not os.path.exists(src):
        return False
    with open(src, "rb") as f:
        base = ec.codes_grib_new_from_file(f)
    nx, ny = ec.codes_get(base, "Ni"), ec.codes_get(base, "Nj")
    # Points laid out west to east from the south-western corner, as ecCodes
    # gives them for this scanning.
    lat = ec.codes_get_array(base, "latitudes").reshape(ny, nx)
    lon = ec.codes_get_array(base, "longitudes").reshape(ny, nx)
    grid = field(nx, ny, 0.5).reshape(ny, nx)
    mercator = ec.codes_get(base, "gridType") == "mercator"
    if mercator:
        def get(key):
            return ec.codes_get(base, key + "GridPointInDegrees")
        south, west = get("latitudeOfFirst"), get("longitudeOfFirst")
        north, east = get("latitudeOfLast"), get("longitudeOfLast")
    with open(dst, "wb") as out:
        for scan in SCANS:
            for packing in packings:
                gid = ec.codes_clone(base)
                i0 = nx - 1 if scan & 0x80 else 0
                j0 = 0 if scan & 0x40 else ny - 1
                ec.codes_set(gid, "scanningMode", scan)
                ec.codes_set(gid, "latitudeOfFirstGridPointInDegrees", float(lat[j0, i0]))
                ec.codes_set(gid, "longitudeOfFirstGridPointInDegrees", float(lon[j0, i0]) % 360.0)
                if mercator:
                    for which, (lat_at, lon_at) in (("First", (j0, i0)), ("Last", (ny - 1 - j0, nx - 1 - i0))):
                        ec.codes_set(gid, "latitudeOf%sGridPointInDegrees" % which, north if lat_at else south)
                        ec.codes_set(gid, "longitudeOf%sGridPointInDegrees" % which, east if lon_at else west)
                if ec.codes_get(gid, "edition") == 2:
                    ec.codes_set(gid, "packingType", packing)
                ec.codes_set(gid, "bitsPerValue", 16)
                ec.codes_set_values(gid, to_scan_order(grid, scan))
                ec.codes_write(gid, out)
                ec.codes_release(gid)
    ec.codes_release(base)
    return True


def large_grids(outdir):
    """A global grid at 0.1 degree (3600 x 1801 points) in each edition; the
    edition 1 field holds few levels so that its product stays small."""
    nx, ny = 3600, 1801
    y, x = np.mgrid[0:ny, 0:nx]
    made = []
    for edition, sample, extra, values in (
            (1, "GRIB1", [("bitsPerValue", 2)], ((x // 600 + y // 300) % 4).astype(np.float64).ravel()),
            (2, "regular_ll_sfc_grib2", [("bitsPerValue", 16), ("packingType", "grid_complex_spatial_differencing")],
             field(nx, ny))):
        dst = os.path.abspath(os.path.join(outdir, "global_tenth.grib%d" % edition))
        encode(sample, dst, [("Ni", nx), ("Nj", ny), ("iDirectionIncrementInDegrees", 0.1),
                             ("jDirectionIncrementInDegrees", 0.1), ("latitudeOfFirstGridPointInDegrees", 90.0),
                             ("latitudeOfLastGridPointInDegrees", -90.0), ("longitudeOfFirstGridPointInDegrees", 0.0),
                             ("longitudeOfLastGridPointInDegrees", 359.9)] + extra, values)
        made.append(dst)
    return made


def main():
    ec.codes_grib_multi_support_on()  # every field of a message with several
    examples, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    for old in os.listdir(outdir):  # products are appended to their files: start afresh
        os.remove(os.path.join(outdir, old))
    files = []
    for name in ("regular_latlon_surface.grib1", "CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib",
                 "rotated_ll.grib1", "cl00010000_ecoclimap_rot.grib1"):
        files.append(os.path.abspath(os.path.join(examples, name)))
    for name in ("eta.grb", "ngm.grb", "flux.grb"):
        dst = os.path.abspath(os.path.join(outdir, name.replace(".grb", "_ed1.grib1")))
        if to_edition1(os.path.join(examples, name), dst) > 0:
            files.append(dst)
    gfs = os.path.abspath(os.path.join(outdir, "gfs_ed1.grib1"))
    if from_edition2_latlon(os.path.join(examples, "gfs.grb"), gfs) > 0:
        files.append(gfs)
    files += synthetic(outdir)
    files += large_edition1(outdir)
    files += ieee_edition1(outdir)
    files += [os.path.abspath(os.path.join(examples, name)) for name in EDITION2_SAMPLES]
    files += synthetic_edition2(outdir)
    files += probability_products(outdir)
    files += samples_products.product_templates(outdir)
    files += scanning_modes(outdir, examples)
    files += large_grids(outdir)
    files += second_order_samples(outdir)
    files += grid_samples(outdir)
    files += samples_packings2.packings2(outdir)
    for path in files:
        write_reference(path, outdir)
    with open(os.path.join(outdir, "files.txt"), "w") as out:
        out.write("\n".join(files) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets: small GRIB products encoded
with ecCodes in each packing, projection and scanning direction, with and
without bit maps, behind each kind of feed header, with IEEE data, probability
templates and unknown parameters, and small files of the other kinds.  Run with Debian's python3 (it has the eccodes module):

    /usr/bin/python3 fuzz/make_seeds.py fuzz/corpus

The seeds are committed; run this again only to change them."""
import io
import os
import struct
import sys

import eccodes as ec
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "oracle"))
import make_samples  # noqa: E402  (the NCEP edition 1 probability product, the large edition 1 form)
import samples_products  # noqa: E402  (the newer product templates)
import samples_packings2  # noqa: E402  (IEEE, PNG and log-preprocessed fields as the test data write them)

MISSING = 9999.0


def product(sample, settings, values, bitmap=False):
    with open("/usr/share/eccodes/samples/%s.tmpl" % sample, "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    for key, value in settings:
        if isinstance(value, list):
            ec.codes_set_array(gid, key, value)
        else:
            ec.codes_set(gid, key, value)
    if bitmap:
        ec.codes_set(gid, "bitmapPresent", 1)
        ec.codes_set(gid, "missingValue", MISSING)
    ec.codes_set_values(gid, values)
    out = io.BytesIO()
    ec.codes_write(gid, out)
    ec.codes_release(gid)
    return out.getvalue()


def field(nx, ny, phase=0.0, missing_every=0):
    y, x = np.mgrid[0:ny, 0:nx]
    v = (250.0 + 30.0 * np.sin(x / 3.0 + phase) * np.cos(y / 2.0) + y * 0.37).ravel()
    if missing_every:
        v[::missing_every] = MISSING
    return v


def latlon(nx, ny, j_pos, extra):
    return [("Ni", nx), ("Nj", ny), ("iDirectionIncrementInDegrees", 2.0), ("jDirectionIncrementInDegrees", 2.0),
            ("jScansPositively", j_pos), ("latitudeOfFirstGridPointInDegrees", 10.0 if j_pos else 20.0),
            ("latitudeOfLastGridPointInDegrees", 20.0 if j_pos else 10.0),
            ("longitudeOfFirstGridPointInDegrees", 250.0), ("longitudeOfLastGridPointInDegrees", 250.0 + 2 * (nx - 1))
            ] + extra


def ldm(p, seq, heading):
    return b"\x01\r\r\n%03d \r\r\n%s\r\r\n" % (seq, heading.encode()) + p + b"\r\r\n\x03"


def kvz(p, heading):
    return b"** %s **\n" % heading.encode() + p


def old_kvz(p, heading):
    return b"GRIB: %d %s\n" % (len(p), heading.encode()) + p


def grib_seeds():
    seeds = {}
    for packing in ("grid_simple", "grid_complex", "grid_complex_spatial_differencing", "grid_jpeg", "grid_ccsds"):
        for j_pos in (0, 1):
            for bitmap in (False, True):
                name = "ed2_%s_j%d%s" % (packing[5:], j_pos, "_bitmap" if bitmap else "")
                seeds[name] = product("regular_ll_sfc_grib2", latlon(9, 5, j_pos, [("bitsPerValue", 12),
                                      ("packingType", packing)]), field(9, 5, j_pos, 4 if bitmap else 0), bitmap)
    seeds["ed2_polar"] = product("polar_stereographic_sfc_grib2", [("Nx", 7), ("Ny", 5), ("bitsPerValue", 8)],
                                 field(7, 5))
    for j_pos in (0, 1):
        seeds["ed1_latlon_j%d" % j_pos] = product("GRIB1", latlon(9, 5, j_pos, [("bitsPerValue", 11),
                                                  ("indicatorOfParameter", 11), ("centre", 7)]), field(9, 5))
    seeds["ed1_bitmap"] = product("GRIB1", latlon(8, 6, 0, [("bitsPerValue", 9)]), field(8, 6, 1, 5), True)
    seeds["ed1_polar"] = product("polar_stereographic_sfc_grib1", [("Nx", 7), ("Ny", 5), ("bitsPerValue", 16)],
                                 field(7, 5))
    p1, p2 = seeds["ed1_latlon_j0"], seeds["ed2_simple_j0"]
    seeds["feed_ldm"] = ldm(p1, 1, "HTQA50 KWBC 241200") + ldm(p2, 2, "HTQB50 KWBC 241200")
    seeds["feed_kvz"] = kvz(p1, "HTQA50 KWBC 241200") + b"noise BUFR\x00\x00\x20\x01" + kvz(p2, "YHQB50 KWBC")
    seeds["feed_old_kvz"] = old_kvz(p1, "HTQA50 KWBC") + old_kvz(p2, "HTQB50 KWBC")
    seeds["two_fields_one_message"] = two_fields(p2)
    seeds.update(framing_seeds(p1, p2, seeds["two_fields_one_message"]))
    seeds.update(data_and_parameter_seeds())
    return seeds


def data_and_parameter_seeds():
    """Edition 1 IEEE data and refused data flags, probability templates,
    NCEP edition 1 ensemble probabilities and unknown edition 2 parameters."""
    seeds = {}
    for precision, bitmap in ((1, False), (2, True)):
        seeds["ed1_ieee%d%s" % (32 * precision, "_bitmap" if bitmap else "")] = product(
            "GRIB1", latlon(8, 6, 0, [("centre", 98), ("packingType", "grid_ieee"), ("precision", precision)]),
            field(8, 6, precision, 5 if bitmap else 0), bitmap)
    matrix = bytearray(product("GRIB1", latlon(8, 6, 0, [("bitsPerValue", 9)]), field(8, 6)))
    bds = 8 + int.from_bytes(matrix[8:11], "big")
    bds += int.from_bytes(matrix[bds:bds + 3], "big")  # past the grid section
    matrix[bds + 3] |= 0x10  # additional flags: a matrix of values
    seeds["ed1_matrix_flag"] = bytes(matrix)
    seeds["ed1_ncep_probability"] = make_samples.ncep_probability(191, 2, 0.0, 0.254) + \
        make_samples.ncep_probability(191, 3, 1.0, 10.0)
    ens = [("typeOfGeneratingProcess", 4), ("discipline", 0), ("parameterCategory", 1), ("parameterNumber", 8)]
    for template, extra in ((5, [("probabilityType", 1), ("scaleFactorOfUpperLimit", 1),
                                 ("scaledValueOfUpperLimit", 254)]),
                            (9, [("probabilityType", 3), ("scaleFactorOfLowerLimit", -1),
                                 ("scaledValueOfLowerLimit", 5), ("lengthOfTimeRange", 24)]),
                            (9, [("probabilityType", 2), ("scaleFactorOfLowerLimit", 2),
                                 ("scaledValueOfLowerLimit", -27315), ("scaleFactorOfUpperLimit", 0),
                                 ("scaledValueOfUpperLimit", 3), ("lengthOfTimeRange", 24)])):
            name = "ed2_probability_4_%d_type%d" % (template, extra[0][1])
            seeds[name] = product("regular_ll_sfc_grib2", latlon(9, 5, 0, [
                ("productDefinitionTemplateNumber", template)] + ens + extra + [("bitsPerValue", 12)]), field(9, 5))
    seeds["ed2_unknown_parameter"] = product("regular_ll_sfc_grib2", latlon(9, 5, 0, [
        ("centre", 98), ("discipline", 0), ("parameterCategory", 1), ("parameterNumber", 250),
        ("bitsPerValue", 12)]), field(9, 5))
    return seeds


def framing_seeds(p1, p2, multi):
    """Products cut short inside a stream (bare and in LDM frames), a product
    in the large form, and an LDM feed mixing GRIB 1, a GRIB 2 message of two
    fields, BUFR and text bulletins (one naming GRIB)."""
    bufr = b"BUFR\x00\x00\x2c\x04" + b"\x11" * 32 + b"7777"
    text = b"ZONE FORECAST FOR TODAY\r\r\nGRIB DATA DELAYED\r\r\n"
    return {
        "cut_inside_stream": p1[:len(p1) // 2] + p2 + p1,
        "cut_inside_ldm": ldm(p1, 1, "HTQA50 KWBC 241200")[:60] + ldm(p2, 2, "HTQB50 KWBC 241200"),
        "large_form": make_samples.large_form(p1) + p2,
        "mixed_ldm_feed": (ldm(p1, 1, "HTQA50 KWBC 241200") + ldm(text, 2, "FPUS51 KBOX 241200") +
                           ldm(multi, 3, "YHQA98 KWBC 241200") + ldm(bufr, 4, "IUSA01 KWBC 241200") +
                           ldm(p1, 5, "HTQB50 KWBC 241200")),
    }


def scanning_seeds():
    """Products of each scanning path: rows east to west, columns (bit 0x20)
    each way, alternate lines with them, JPEG 2000 images of columns, rows
    offset from one another, and quasi-regular rows along the columns."""
    seeds = {}
    for scan, packing, bitmap in ((0x80, "grid_simple", True), (0xC0, "grid_complex", False),
                                  (0x20, "grid_jpeg", False), (0x60, "grid_simple", True),
                                  (0xE0, "grid_complex_spatial_differencing", True), (0xA0, "grid_jpeg", True),
                                  (0x90, "grid_simple", False), (0x30, "grid_simple", True),
                                  (0x08, "grid_simple", False)):
        name = "ed2_scan%02x_%s%s" % (scan, packing[5:], "_bitmap" if bitmap else "")
        seeds[name] = product("regular_ll_sfc_grib2", latlon(9, 5, 0, [("bitsPerValue", 12), ("packingType", packing),
                              ("scanningMode", scan)]), field(9, 5, scan, 4 if bitmap else 0), bitmap)
    for scan in (0x80, 0x20, 0xE0):
        seeds["ed1_scan%02x_bitmap" % scan] = product("GRIB1", latlon(8, 6, 0, [("bitsPerValue", 9),
                                                      ("scanningMode", scan)]), field(8, 6, 2, 5), True)
    seeds["ed2_polar_scan60"] = product("polar_stereographic_sfc_grib2", [("Nx", 7), ("Ny", 5), ("bitsPerValue", 8),
                                        ("scanningMode", 0x60), ("packingType", "grid_jpeg")], field(7, 5))
    for edition in (1, 2):
        seeds["ed%d_quasi_regular_scan20" % edition] = product(
            "reduced_ll_sfc_grib%d" % edition, [("Nj", 4), ("pl", [3, 5, 5, 3]), ("scanningMode", 0x20),
                                               ("bitsPerValue", 8)], field(16, 1))
    return seeds


def gaussian_latitudes(n):
    x, _ = np.polynomial.legendre.leggauss(2 * n)
    return np.degrees(np.arcsin(x))[::-1]


def ncep_rotated(p):
    """An edition 2 product whose latitude/longitude grid definition is
    rewritten as NCEP's template 3.32769 (centre of rotation at 54 N 106 W)."""
    at, out = 16, bytearray(p[:16])
    while at < len(p) - 4:
        length = struct.unpack(">I", p[at:at + 4])[0]
        section = bytearray(p[at:at + length])
        if section[4] == 3:
            body = section[:72]
            body[12:14] = struct.pack(">H", 32769)
            la2, lo2 = body[55:59], body[59:63]
            body[55:59] = struct.pack(">i", 54000000)
            body[59:63] = struct.pack(">I", 254000000)
            section = body + la2 + lo2
            section[0:4] = struct.pack(">I", len(section))
        out += section
        at += length
    out += p[at:]
    out[8:16] = struct.pack(">Q", len(out))
    return bytes(out)


def grid_seeds():
    """Gaussian (regular, reduced, a sub-area), rotated latitude/longitude,
    rotated Gaussian, space view, NCEP's rotated grid and spherical harmonic
    products of both editions."""
    seeds = {}
    lats = gaussian_latitudes(4)
    for edition in (1, 2):
        gg = [("N", 4), ("Ni", 16), ("Nj", 8), ("iDirectionIncrementInDegrees", 22.5),
              ("latitudeOfFirstGridPointInDegrees", round(lats[0], 3)),
              ("latitudeOfLastGridPointInDegrees", round(lats[-1], 3)),
              ("longitudeOfFirstGridPointInDegrees", 0.0), ("longitudeOfLastGridPointInDegrees", 337.5),
              ("bitsPerValue", 8)]
        seeds["ed%d_gaussian" % edition] = product("regular_gg_sfc_grib%d" % edition, gg, field(16, 8))
        seeds["ed%d_gaussian_scan40_bitmap" % edition] = product(
            "regular_gg_sfc_grib%d" % edition, gg + [("jScansPositively", 1),
                                                      ("latitudeOfFirstGridPointInDegrees", round(lats[-1], 3)),
                                                      ("latitudeOfLastGridPointInDegrees", round(lats[0], 3))],
            field(16, 8, 1.0, 5), True)
        seeds["ed%d_gaussian_subarea" % edition] = product(
            "regular_gg_sfc_grib%d" % edition, [("N", 4), ("Ni", 5), ("Nj", 3), ("iDirectionIncrementInDegrees", 22.5),
                                                ("latitudeOfFirstGridPointInDegrees", round(lats[2], 3)),
                                                ("latitudeOfLastGridPointInDegrees", round(lats[4], 3)),
                                                ("longitudeOfFirstGridPointInDegrees", 45.0),
                                                ("longitudeOfLastGridPointInDegrees", 135.0), ("bitsPerValue", 8)],
            field(5, 3))
        pl = [4, 8, 12, 16, 16, 12, 8, 4]
        seeds["ed%d_reduced_gaussian_bitmap" % edition] = product(
            "reduced_gg_pl_32_grib%d" % edition, [("N", 4), ("Nj", 8), ("pl", pl),
                                                  ("latitudeOfFirstGridPointInDegrees", round(lats[0], 3)),
                                                  ("latitudeOfLastGridPointInDegrees", round(lats[-1], 3)),
                                                  ("longitudeOfLastGridPointInDegrees", 337.5), ("bitsPerValue", 8)],
            field(sum(pl), 1, 0.5, 7), True)
        rot = [("Ni", 6), ("Nj", 4), ("iDirectionIncrementInDegrees", 1.0), ("jDirectionIncrementInDegrees", 1.0),
               ("latitudeOfFirstGridPointInDegrees", 2.0), ("latitudeOfLastGridPointInDegrees", -1.0),
               ("longitudeOfFirstGridPointInDegrees", 357.0), ("longitudeOfLastGridPointInDegrees", 2.0),
               ("latitudeOfSouthernPoleInDegrees", -40.0), ("longitudeOfSouthernPoleInDegrees", 10.0),
               ("bitsPerValue", 8)]
        seeds["ed%d_rotated" % edition] = product("rotated_ll_sfc_grib%d" % edition, rot, field(6, 4))
        seeds["ed%d_rotated_scan80_bitmap" % edition] = product(
            "rotated_ll_sfc_grib%d" % edition, rot + [("iScansNegatively", 1),
                                                      ("longitudeOfFirstGridPointInDegrees", 2.0),
                                                      ("longitudeOfLastGridPointInDegrees", 357.0)],
            field(6, 4, 2.0, 5), True)
        seeds["ed%d_rotated_turned" % edition] = product("rotated_ll_sfc_grib%d" % edition,
                                                         rot + [("angleOfRotationInDegrees", 15.0)], field(6, 4))
        seeds["ed%d_rotated_gaussian" % edition] = product(
            "rotated_gg_sfc_grib%d" % edition, gg + [("latitudeOfSouthernPoleInDegrees", -35.0),
                                                     ("longitudeOfSouthernPoleInDegrees", -20.0)], field(16, 8))
        seeds["ed%d_spherical_harmonics" % edition] = product(
            "sh_sfc_grib%d" % edition, [("packingType", "spectral_simple"), ("PVPresent", 0), ("J", 3), ("K", 3),
                                        ("M", 3)], field(20, 1))
    seeds["ed2_space_view"] = product("GRIB2", [
        ("gridType", "space_view"), ("shapeOfTheEarth", 6), ("Nx", 8), ("Ny", 6),
        ("latitudeOfSubSatellitePoint", 0), ("longitudeOfSubSatellitePoint", 0), ("dx", 3622), ("dy", 3622),
        ("Xp", 1856000), ("Yp", 1856000), ("Nr", 6610700), ("Xo", 1850), ("Yo", 1850), ("orientationOfTheGrid", 0),
        ("bitsPerValue", 8)], field(8, 6))
    seeds["ed2_ncep_rotated"] = ncep_rotated(product("regular_ll_sfc_grib2", latlon(9, 5, 1, [("bitsPerValue", 8)]),
                                                     field(9, 5)))
def packing2_seeds():
    """IEEE (32 and 64 bits) and log-preprocessed simple packing on a 9 x 5
    grid, PNG (8, 24 and 32 bits) on the 40 x 21 grid of the test data (ecCodes
    2.28 stops when the image comes out larger than the raw values, as it does
    for very small grids), with and without a bit map, and a constant PNG field."""
    sp = samples_packings2
    seeds = {}
    for name, settings in sp.CASES:
        if name in ("png12", "png16"):
            continue
        if name.startswith("png"):
            grid, plain, masked = sp.grid_settings(0), sp.values_for(name, 0, False), sp.values_for(name, 0, True)
            seeds["ed2_%s_bitmap" % name] = sp.png_with_bitmap(os.devnull, grid + settings, masked)
        else:
            grid, plain, masked = latlon(9, 5, 0, []), field(9, 5), field(9, 5, 1.0)
            masked[::4] = make_samples.MISSING  # the missing value those writers use
            seeds["ed2_%s_bitmap" % name] = sp.encode(os.devnull, grid + settings, masked, True)
        seeds["ed2_%s" % name] = sp.encode(os.devnull, grid + settings, plain)
    seeds["ed2_png8_constant"] = sp.encode(os.devnull, latlon(9, 5, 0, []) + dict(sp.CASES)["png8"], np.full(45, 3.5))
    return seeds


def two_fields(p):
    """An edition 2 message whose sections 4 to 7 repeat, as multi-field
    products have them."""
    pos, sections = 16, []
    while p[pos:pos + 4] != b"7777":
        length = int.from_bytes(p[pos:pos + 4], "big")
        sections.append(p[pos:pos + length])
        pos += length
    repeat = [s for s in sections if s[4] in (4, 5, 6, 7)]
    body = b"".join(sections) + b"".join(repeat)
    total = 16 + len(body) + 4
    return p[:8] + total.to_bytes(8, "big") + body + b"7777"


TEXT_GRID = b"""KVZGRID
 2004120812
2-Temperature 500 mb
7 1 96 3 10 500 24 4:K
LL 45.000000 -100.000000 2.000000 2.000000 3 2
 2.50000000e+02
 2.51000000e+02
 2.52000000e+02
-9.99900000e+03
 2.54000000e+02
 2.55000000e+02
"""

DEFINITIONS = [
    b"""# resources
*file_path /usr/local/kvz/etc/
rudevodu.message out3
*grid_path: "/tmp/a b"
DEF ncep
IF ncep
  rudevodu*grid_type 3
ELIF other
  *units degC
ELSE
  *units K
END
UNDEF ncep
""",
    b"""IF rudevodu
IF nested
*a 1
END
*b "two words"
END
*c
""",
]


def second_order_seeds():
    """Edition 1 second-order packing: each general extended variant ecCodes
    writes (with a bit map for the boustrophedonic one), quasi-regular rows,
    row by row and groups marked by a secondary bit map (built from ecCodes'
    simple packing)."""
    import samples_second_order as so  # noqa: E402  (beside make_samples)
    seeds = {}
    nx, ny = 12, 8
    for packing, bitmap in (("grid_second_order_no_SPD", False), ("grid_second_order_SPD1", False),
                            ("grid_second_order_SPD2", False), ("grid_second_order_SPD3", True),
                            ("grid_second_order_boustrophedonic", True)):
        with open("/usr/share/eccodes/samples/GRIB1.tmpl", "rb") as f:
            gid = ec.codes_grib_new_from_file(f)
        for key, value in latlon(nx, ny, 0, [("bitsPerValue", 12), ("centre", 98)]):
            ec.codes_set(gid, key, value)
        values = field(nx, ny, 0.5, 7 if bitmap else 0)
        if bitmap:
            ec.codes_set(gid, "bitmapPresent", 1)
            ec.codes_set(gid, "missingValue", MISSING)
        ec.codes_set_values(gid, values)
        if packing == "grid_second_order_no_SPD":
            for kind in ("rows", "constant_width", "general"):
                seeds["ed1_second_order_%s" % kind.replace("rows", "row_by_row")] = \
                    so.row_by_row_message(gid, values, kind)
        ec.codes_set(gid, "packingType", packing)
        ec.codes_set_values(gid, values)
        seeds["ed1_%s%s" % (packing, "_bitmap" if bitmap else "")] = ec.codes_get_message(gid)
        ec.codes_release(gid)
    with open("/usr/share/eccodes/samples/reduced_ll_sfc_grib1.tmpl", "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    rows = [6, 8, 10, 8, 6]
    ec.codes_set(gid, "Nj", len(rows))
    ec.codes_set_array(gid, "pl", rows)
    for key, value in (("latitudeOfFirstGridPointInDegrees", 50.0), ("latitudeOfLastGridPointInDegrees", 46.0),
                       ("jDirectionIncrementInDegrees", 1.0), ("longitudeOfFirstGridPointInDegrees", 0.0),
                       ("longitudeOfLastGridPointInDegrees", 9.0), ("bitsPerValue", 12)):
        ec.codes_set(gid, key, value)
    values = 250.0 + 20.0 * np.sin(np.arange(sum(rows)) / 5.0)
    ec.codes_set_values(gid, values)
    ec.codes_set(gid, "packingType", "grid_second_order_boustrophedonic")
    ec.codes_set_values(gid, values)
    seeds["ed1_second_order_quasi_regular"] = ec.codes_get_message(gid)
    ec.codes_release(gid)
    return seeds


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus"
    seeds = grib_seeds()
    seeds.update(scanning_seeds())
    seeds.update(samples_products.seeds())
    seeds.update(second_order_seeds())
    seeds.update(grid_seeds())
    seeds.update(packing2_seeds())
    for name, data in seeds.items():
        with open(os.path.join(out, "grib", name + ".grb"), "wb") as f:
            f.write(data)
    preamble = b"Archive header of a retrieval.\n" * 12 + b"Fields in GRIB edition 1 follow.\n"
    grid_file = {"grib_feed": seeds["feed_ldm"], "grib_after_preamble": preamble + seeds["ed1_latlon_j0"],
                 "text_grid": TEXT_GRID,
                 "text_grid_binary": binary_text_grid(), "two_grids": TEXT_GRID + TEXT_GRID[8:]}
    for name, data in grid_file.items():
        with open(os.path.join(out, "grid_file", name), "wb") as f:
            f.write(data)
    grib = seeds["ed1_latlon_j0"] + seeds["ed2_simple_j1"] + seeds["two_fields_one_message"]
    a, b = len(seeds["ed1_latlon_j0"]), len(seeds["ed1_latlon_j0"]) + len(seeds["ed2_simple_j1"])
    index = ("      0 HTQA50 KWBC 241200 / 7:96 3 24 100 500 11\n"
             "%7d / 7:96 3 24 100 500 11\n%7d / 7:96 3 24 100 500 11\n%7d / 7:96 3 24 100 500 11\n" % (a, b, b))
    with open(os.path.join(out, "header_file", "three_products"), "wb") as f:
        f.write(index.encode() + b"\x00" + grib)
    with open(os.path.join(out, "header_file", "tagged"), "wb") as f:
        f.write(b"%7d HTQA50 KWBC 241200 / 7:96 3 24 100 500 11\n%7d / 7:96 3 24 100 500 11\n" % (0, a) + b"\x00"
                + seeds["ed1_latlon_j0"] + seeds["ed2_simple_j1"])
    # The index of a message holding two fields: the second line holds the
    # offset of the second field's repeated sections.
    two = seeds["two_fields_one_message"]
    with open(os.path.join(out, "header_file", "later_field"), "wb") as f:
        f.write(b"      0 / 7:96 3 24 100 500 11\n%7d / 7:96 3 24 100 500 11\n" % second_field(two) + b"\x00" + two)
    for i, data in enumerate(DEFINITIONS):
        with open(os.path.join(out, "definition_file", "def%d.cfg" % i), "wb") as f:
            f.write(data)


def second_field(msg):
    """Offset of the section that starts the second field of an edition 2 message."""
    at, seen_data = 16, False
    while at + 5 <= len(msg):
        length, number = int.from_bytes(msg[at:at + 4], "big"), msg[at + 4]
        if seen_data:
            return at
        seen_data = number == 7
        at += length
    raise ValueError("the message holds one field")


def binary_text_grid():
    head = TEXT_GRID[:TEXT_GRID.index(b"\n2-")] + b"\n3-Temperature 500 mb\n7 1 96 3 10 500 24 4:K\n"
    head += b"LL 45.000000 -100.000000 2.000000 2.000000 3 2\n"
    return head + np.array([250, 251, 252, -9999, 254, 255], dtype=">f4").tobytes() + b"\n"


if __name__ == "__main__":
    main()

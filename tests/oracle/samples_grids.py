"""Gaussian, rotated, space view and spherical harmonic test files written with
ecCodes, for make_samples.py: regular and reduced Gaussian grids of both
editions (global, a sub-area, with a bit map, scanned from the south),
rotated latitude/longitude grids of both editions in several scanning modes,
rotated Gaussian grids, a space view sector (edition 2) and the spherical
harmonic samples."""
import os

import eccodes as ec
import numpy as np

MISSING = -9999.0
SAMPLES = "/usr/share/eccodes/samples"


def _write(sample, dst, settings, values=None, bitmap=False):
    with open(os.path.join(SAMPLES, sample + ".tmpl"), "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    try:
        if values is None:
            values = _field(ec.codes_get(gid, "numberOfDataPoints"))
        if bitmap:
            ec.codes_set(gid, "bitmapPresent", 1)
            ec.codes_set(gid, "missingValue", MISSING)
            values = values.copy()
            values[5::13] = MISSING
        for key, value in settings:
            ec.codes_set(gid, key, value)
        ec.codes_set_values(gid, values)
        with open(dst, "ab") as out:
            ec.codes_write(gid, out)
    finally:
        ec.codes_release(gid)


def _field(n, phase=0.0):
    k = np.arange(n, dtype=np.float64)
    return 270.0 + 25.0 * np.sin(k / 17.0 + phase) + 0.001 * k


def _gaussian(outdir, edition):
    """Regular and reduced Gaussian grids: global, a sub-area, a bit map and
    rows from the south."""
    dst = os.path.join(outdir, "gaussian_ed%d.grib%d" % (edition, edition))
    regular = "regular_gg_sfc_grib%d" % edition
    reduced = "reduced_gg_pl_32_grib%d" % edition
    _write(regular, dst, [("bitsPerValue", 16)])
    _write(regular, dst, [("bitsPerValue", 16)], bitmap=True)
    # Rows south first (ecCodes reorders its own latitudes to match).
    _write(regular, dst, [("bitsPerValue", 16), ("jScansPositively", 1),
                          ("latitudeOfFirstGridPointInDegrees", -87.864),
                          ("latitudeOfLastGridPointInDegrees", 87.864)])
    _write(reduced, dst, [("bitsPerValue", 16)])
    _write(reduced, dst, [("bitsPerValue", 16)], bitmap=True)
    # A sub-area of the N32 regular grid: rows 6 to 20, longitudes 10 to 100.
    lats = _gaussian_latitudes(32)
    _write(regular, dst, [("bitsPerValue", 16), ("N", 32), ("Ni", 33), ("Nj", 15),
                          ("iDirectionIncrementInDegrees", 2.8125),
                          ("latitudeOfFirstGridPointInDegrees", round(lats[5], 3 if edition == 1 else 6)),
                          ("latitudeOfLastGridPointInDegrees", round(lats[19], 3 if edition == 1 else 6)),
                          ("longitudeOfFirstGridPointInDegrees", 10.0),
                          ("longitudeOfLastGridPointInDegrees", 100.0)], values=_field(33 * 15, 1.0))
    return dst


def _gaussian_latitudes(n):
    x, _ = np.polynomial.legendre.leggauss(2 * n)
    return np.degrees(np.arcsin(x))[::-1]


def _rotated(outdir, edition):
    """Rotated latitude/longitude grids in several scanning modes, and rotated
    Gaussian grids (regular and reduced)."""
    dst = os.path.join(outdir, "rotated_ed%d.grib%d" % (edition, edition))
    sample = "rotated_ll_sfc_grib%d" % edition
    for scan in (0x00, 0x40, 0x80, 0x20):
        west_first, north_first = not scan & 0x80, not scan & 0x40
        settings = [("bitsPerValue", 16), ("iScansNegatively", 1 if scan & 0x80 else 0),
                    ("jScansPositively", 1 if scan & 0x40 else 0),
                    ("jPointsAreConsecutive", 1 if scan & 0x20 else 0),
                    ("latitudeOfSouthernPoleInDegrees", -30.0), ("longitudeOfSouthernPoleInDegrees", 15.0),
                    ("latitudeOfFirstGridPointInDegrees", 10.0 if north_first else -20.0),
                    ("latitudeOfLastGridPointInDegrees", -20.0 if north_first else 10.0),
                    ("longitudeOfFirstGridPointInDegrees", 350.0 if west_first else 20.0),
                    ("longitudeOfLastGridPointInDegrees", 20.0 if west_first else 350.0),
                    ("iDirectionIncrementInDegrees", 2.0), ("jDirectionIncrementInDegrees", 1.0)]
        _write(sample, dst, settings, bitmap=scan == 0x40)
    pole = [("latitudeOfSouthernPoleInDegrees", -35.0), ("longitudeOfSouthernPoleInDegrees", -20.0)]
    _write("rotated_gg_sfc_grib%d" % edition, dst, [("bitsPerValue", 16)] + pole)
    _write("reduced_rotated_gg_sfc_grib%d" % edition, dst, [("bitsPerValue", 16)] + pole)
    # A rotated grid turned about its axis: not placed (decoders disagree).
    _write(sample, dst, [("bitsPerValue", 16), ("angleOfRotationInDegrees", 10.0)])
    return dst


def _space_view(outdir):
    """A sector of a geostationary image around the sub-satellite point, on a
    sphere (ecCodes 2.28 places no space view on an ellipsoid), in both
    editions: edition 1 counts the point in grid lengths and millidegrees,
    edition 2 in thousandths of a grid length and millionths of a degree."""
    nx, ny = 40, 30
    made = []
    for edition, unit, grid_unit, shape in ((1, 1000, 1, []), (2, 1000000, 1000, [("shapeOfTheEarth", 6)])):
        dst = os.path.join(outdir, "space_view.grib%d" % edition)
        xp = "XpInGridLengths" if edition == 1 else "Xp"
        yp = "YpInGridLengths" if edition == 1 else "Yp"
        _write("GRIB%d" % edition, dst, [("gridType", "space_view")] + shape + [
            ("Nx", nx), ("Ny", ny), ("latitudeOfSubSatellitePoint", 0),
            ("longitudeOfSubSatellitePoint", int(9.5 * unit)), ("dx", 3622), ("dy", 3622),
            (xp, 1856 * grid_unit), (yp, 1856 * grid_unit), ("Nr", 6610700), ("Xo", 1700), ("Yo", 1500),
            ("orientationOfTheGrid", 0), ("bitsPerValue", 16)], values=_field(nx * ny))
        made.append(dst)
    return made


def _spherical_harmonics(outdir):
    """Both editions' spherical harmonic samples: listed, never given values."""
    dst = os.path.join(outdir, "spherical_harmonics.grib%s")
    made = []
    for edition in (1, 2):
        path = dst % edition
        for level in ("sfc", "pl"):
            with open(os.path.join(SAMPLES, "sh_%s_grib%d.tmpl" % (level, edition)), "rb") as f, \
                    open(path, "ab") as out:
                out.write(f.read())
        made.append(path)
    return made


def _installed_samples():
    """ecCodes' own Gaussian, rotated and spherical harmonic samples, up to
    N = 640 (the finer ones only make the reference data large)."""
    names = []
    for name in sorted(os.listdir(SAMPLES)):
        if not (("gg" in name or name.startswith("rotated") or name.startswith("sh_")) and name.endswith(".tmpl")):
            continue
        digits = [int(part) for part in name.split("_") if part.isdigit()]
        if digits and digits[0] > 640:
            continue
        names.append(os.path.join(SAMPLES, name))
    return names


def grid_samples(outdir):
    """Writes the files; returns their absolute paths, and those of the
    installed samples to compare."""
    outdir = os.path.abspath(outdir)
    made = _installed_samples()
    for edition in (1, 2):
        made.append(_gaussian(outdir, edition))
        made.append(_rotated(outdir, edition))
    made += _space_view(outdir)
    made += _spherical_harmonics(outdir)
    return made

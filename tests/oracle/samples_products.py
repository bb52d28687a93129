"""Edition 2 product templates beyond 4.0 to 4.12, written with ecCodes:
percentiles (4.6, 4.10), spatial processing (4.15), simulated satellite data
(4.32 to 4.34), atmospheric constituents and aerosols (4.40 to 4.49, 4.44 in
both its forecast-time forms, and CAMS fields as ecCodes encodes them from
their short names), reforecasts (4.60, 4.61) and two templates the
program does not read (4.7, which shares the layout of 4.0, and 4.20, which
does not).  Fields that differ only by what the template adds (two
percentiles, ozone and nitrogen dioxide, two satellite bands, two model
versions) sit side by side at the same time and level.

Next to products.grib2 it writes products.grib2.products, one line per field,
tab-separated, as ecCodes reads the field:
  index  template  validityDate  validityTime  startStep  endStep  instant
  ltype  level  tag
with steps in minutes ("-" where ecCodes has none), instant 1 for a field at a
point in time, the level as the program's level type and value (-9999 for
none), and the tag the label must show before the parameter's name: the
member ("Ens[+3]", "Rfc[1]") and each added part ("P90", "O3", "d<=2.5um",
"550nm", "Sat 333/72 i207 925.9,1612.9cm-1", "v20230627", "Area max 9pt", "Tmpl 4.7"),
made from ecCodes' values of the template's keys.
"""
import datetime
import decimal
import os
import struct

import eccodes as ec
import numpy as np

SAMPLE = "/usr/share/eccodes/samples/regular_ll_sfc_grib2.tmpl"
REFERENCE = datetime.datetime(2024, 1, 17, 11, 0)
UNIT_MINUTES = {0: 1, 1: 60, 2: 1440, 10: 180, 11: 360, 12: 720, 13: 1 / 60.0}
MEMBER_TEMPLATES = (1, 11, 33, 34, 41, 43, 45, 47, 49, 60, 61)
STATISTICAL = (8, 10, 34, 42, 43, 46, 47, 61)

# The short names the labels give the constituents of these cases.
NAMES = {0: "O3", 4: "CO", 5: "NO2", 62001: "Dust", 62008: "Sea salt", 62026: "PM"}
PROCESS_WORDS = {0: "avg", 1: "acc", 2: "max", 3: "min", 5: "rms", 6: "sd"}
SPATIAL_WORDS = {1: "bilinear", 2: "bicubic", 3: "nearest", 4: "budget", 5: "spectral", 6: "nb-budget"}
INTERVALS = {0: "<{a}", 1: ">{b}", 2: "[{a},{b})", 3: ">{a}", 4: "<{b}", 5: "<={a}", 6: ">={b}",
             7: "[{a},{b}]", 8: ">={a}", 9: "<={b}", 10: "({a},{b}]", 11: "={a}"}


def surface(kind, value=0, scale=0):
    """Settings of the first fixed surface: 1 ground, 100 isobaric (Pa), 103 height, 105 hybrid."""
    return [("typeOfFirstFixedSurface", kind), ("scaleFactorOfFirstFixedSurface", scale),
            ("scaledValueOfFirstFixedSurface", value), ("typeOfSecondFixedSurface", 255)]


def param(discipline, category, number):
    return [("discipline", discipline), ("parameterCategory", category), ("parameterNumber", number)]


def forecast(unit, value):
    return [("indicatorOfUnitOfTimeRange", unit), ("forecastTime", value)]


def statistical(process, unit, length, start_minutes):
    """A time range of `length` units from the forecast time, with the end of
    the overall interval it reaches."""
    end = REFERENCE + datetime.timedelta(minutes=start_minutes + length * UNIT_MINUTES[unit])
    return [("typeOfStatisticalProcessing", process), ("indicatorOfUnitForTimeRange", unit),
            ("lengthOfTimeRange", length), ("yearOfEndOfOverallTimeInterval", end.year),
            ("monthOfEndOfOverallTimeInterval", end.month), ("dayOfEndOfOverallTimeInterval", end.day),
            ("hourOfEndOfOverallTimeInterval", end.hour), ("minuteOfEndOfOverallTimeInterval", end.minute),
            ("secondOfEndOfOverallTimeInterval", end.second)]


def member(kind, number):
    return [("typeOfEnsembleForecast", kind), ("perturbationNumber", number), ("numberOfForecastsInEnsemble", 10)]


def size(kind, first=None, second=None):
    out = [("typeOfSizeInterval", kind)]
    for which, limit in (("First", first), ("Second", second)):
        if limit is not None:
            out += [("scaleFactorOf%sSize" % which, limit[0]), ("scaledValueOf%sSize" % which, limit[1])]
    return out


def wavelength(kind, first, second=None):
    out = [("typeOfWavelengthInterval", kind), ("scaleFactorOfFirstWavelength", first[0]),
           ("scaledValueOfFirstWavelength", first[1])]
    if second is not None:
        out += [("scaleFactorOfSecondWavelength", second[0]), ("scaledValueOfSecondWavelength", second[1])]
    return out


def version(year, month, day, hour=0):
    return [("YearOfModelVersion", year), ("MonthOfModelVersion", month), ("DayOfModelVersion", day),
            ("HourOfModelVersion", hour), ("MinuteOfModelVersion", 0), ("SecondOfModelVersion", 0)]


T2M = param(0, 0, 0) + surface(103, 2)
OZONE_MMR = param(0, 20, 2) + surface(105, 10)
PM = param(0, 20, 0) + surface(1)
AOD = param(0, 20, 102) + surface(1)
BT = param(3, 1, 14)

# (template, settings, satellite bands as (series, number, instrument, scale, wave number in m-1)).
CASES = [
    (6, T2M + forecast(1, 12) + [("percentileValue", 10)], None),
    (6, T2M + forecast(1, 12) + [("percentileValue", 50)], None),
    (6, T2M + forecast(1, 12) + [("percentileValue", 90)], None),
    # 90 minutes of precipitation from minute 30; three days' maximum from day 1.
    (10, param(0, 1, 8) + surface(1) + forecast(0, 30) + [("percentileValue", 90)] + statistical(1, 0, 90, 30),
     None),
    (10, T2M + forecast(2, 1) + [("percentileValue", 75)] + statistical(2, 2, 3, 1440), None),
    (15, param(0, 0, 0) + surface(100, 85000) + forecast(1, 6) +
     [("statisticalProcess", 2), ("spatialProcessing", 0), ("numberOfPointsUsed", 9)], None),
    (15, param(0, 0, 0) + surface(100, 85000) + forecast(1, 6) +
     [("statisticalProcess", 0), ("spatialProcessing", 1), ("numberOfPointsUsed", 4)], None),
    (32, BT + forecast(1, 3), [(333, 72, 207, 0, 92590)]),
    (32, BT + forecast(1, 3), [(333, 72, 207, 0, 161290)]),
    (32, BT + forecast(1, 3), [(333, 72, 207, 1, 925900), (333, 72, 207, 0, 161290)]),
    (32, BT + forecast(1, 3), [(333, 72, 207, 0, 92590), (333, 71, 207, 0, 161290)]),
    (33, BT + forecast(0, 45) + member(3, 2), [(333, 72, 207, 0, 92590)]),
    (34, BT + forecast(0, 45) + member(3, 2) + statistical(0, 0, 15, 45), [(333, 72, 207, 0, 92590)]),
    (40, OZONE_MMR + forecast(1, 6) + [("constituentType", 0)], None),
    (40, OZONE_MMR + forecast(1, 6) + [("constituentType", 5)], None),
    (40, OZONE_MMR + forecast(1, 6) + [("constituentType", 30010)], None),
    (41, OZONE_MMR + forecast(1, 6) + [("constituentType", 0)] + member(3, 3), None),
    (42, OZONE_MMR + forecast(1, 0) + [("constituentType", 0)] + statistical(0, 1, 24, 0), None),
    # Carbon monoxide's maximum over two 6-hour units.
    (43, OZONE_MMR + forecast(1, 0) + [("constituentType", 4)] + member(2, 1) + statistical(2, 11, 2, 0), None),
    (44, PM + forecast(1, 3) + [("aerosolType", 62026)] + size(5, (7, 25)), None),
    (44, PM + forecast(1, 3) + [("aerosolType", 62026)] + size(5, (6, 10)), None),
    (45, PM + forecast(1, 3) + [("aerosolType", 62001)] + size(2, (8, 3), (8, 55)) + member(3, 4), None),
    (46, param(0, 20, 7) + surface(1) + forecast(1, 0) + [("aerosolType", 62001)] + size(7, (8, 55), (7, 9)) +
     statistical(1, 1, 12, 0), None),
    # Sea salt's minimum over 30 minutes, from minute 90.
    (47, PM + forecast(0, 90) + [("aerosolType", 62008)] + size(255) + member(2, 5) + statistical(3, 0, 30, 90),
     None),
    (48, AOD + forecast(1, 24) + [("aerosolType", 62001)] + size(255) + wavelength(11, (8, 55)), None),
    (48, AOD + forecast(1, 24) + [("aerosolType", 62001)] + size(255) + wavelength(11, (9, 865)), None),
    (49, AOD + forecast(1, 24) + [("aerosolType", 62001)] + size(255) + wavelength(7, (9, 440), (9, 870)) +
     member(3, 1), None),
    (60, T2M + forecast(1, 24) + member(3, 1) + version(2023, 6, 27), None),
    (60, T2M + forecast(1, 24) + member(3, 1) + version(2024, 1, 10, 12), None),
    (60, T2M + forecast(1, 24) + member(0, 0) + version(2023, 6, 27), None),
    (61, param(0, 1, 8) + surface(1) + forecast(2, 1) + member(3, 1) + version(2023, 6, 27) +
     statistical(1, 2, 1, 1440), None),
    (7, T2M + forecast(1, 12), None),
    # CAMS fields as ecCodes encodes them from ECMWF's short names (ozone,
    # nitrogen dioxide, carbon monoxide, particulate matter up to 2.5 and 10 um).
    (None, [("centre", 98), ("shortName", "go3")] + surface(105, 60) + forecast(1, 9), None),
    (None, [("centre", 98), ("shortName", "no2")] + surface(105, 60) + forecast(1, 9), None),
    (None, [("centre", 98), ("shortName", "co")] + surface(105, 60) + forecast(1, 9), None),
    (None, [("centre", 98), ("shortName", "pm2p5")] + surface(1) + forecast(1, 9), None),
    (None, [("centre", 98), ("shortName", "pm10")] + surface(1) + forecast(1, 9), None),
]

# A template whose layout the program does not know (radar data): kept apart,
# since it has no generating process for the common reference files.
UNREAD = [(20, param(0, 15, 1) + [("indicatorOfUnitOfTimeRange", 1)], None)]


def section4(message):
    """Offset of section 4 in an edition 2 message."""
    at = 16
    while message[at + 4] != 4:
        at += int.from_bytes(message[at:at + 4], "big")
    return at


def put_bands(message, bands):
    """Writes the spectral bands (octets 24 on of template 4.32) into the message:
    ecCodes sets only the last entry of each list key."""
    b = bytearray(message)
    at = section4(b) + 23
    for series, number, instrument, scale, value in bands:
        b[at:at + 11] = struct.pack(">HHHBI", series, number, instrument, scale, value)
        at += 11
    return bytes(b)


def long_forecast_time(message):
    """Template 4.44 in the form with a four-octet forecast time (octets 32-35)
    that producers wrote before the template was mended: ecCodes reads it so
    when the template is not 45 octets long."""
    b = bytearray(message)
    at = section4(b)
    length = int.from_bytes(b[at:at + 4], "big")
    ftime = b[at + 31:at + 33]
    b[at + 31:at + 33] = bytes(2) + ftime
    b[at:at + 4] = (length + 2).to_bytes(4, "big")
    b[8:16] = (len(b)).to_bytes(8, "big")
    return bytes(b)


def encode(template, settings, bands, values):
    with open(SAMPLE, "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    if template is not None:  # else the short name chooses it
        ec.codes_set(gid, "productDefinitionTemplateNumber", template)
    if bands is not None:
        ec.codes_set(gid, "numberOfContributingSpectralBands", len(bands))
    for key, value in [("dataDate", 20240117), ("dataTime", 1100), ("bitsPerValue", 12)] + settings:
        ec.codes_set(gid, key, value)
    ec.codes_set_values(gid, values)
    message = ec.codes_get_message(gid)
    ec.codes_release(gid)
    return put_bands(message, bands) if bands is not None else message


def field(nx, ny, phase):
    y, x = np.mgrid[0:ny, 0:nx]
    return (250.0 + 30.0 * np.sin(x / 7.0 + phase) * np.cos(y / 5.0) + y * 0.37).ravel()


def messages(cases):
    """Every case as an edition 2 message, and the first of template 4.44 once
    more with the long forecast time."""
    out = []
    for i, (template, settings, bands) in enumerate(cases):
        # A generating process of its own for each field shows where the template keeps it.
        process = [("generatingProcessIdentifier", 140 + i)] if template != 20 else []
        out.append(encode(template, settings + process, bands, field(16, 31, i / 3.0)))
        if template == 44 and [c[0] for c in cases].index(44) == i:
            out.append(long_forecast_time(out[-1]))
    return out


def decimal_text(scaled_value, exponent):
    """scaled_value x 10^exponent as the shortest decimal text."""
    d = decimal.Decimal(int(scaled_value)).scaleb(int(exponent)).normalize()
    return format(d, "f")


def limit(gid, key, exponent):
    """A scaled limit (scaleFactorOf.../scaledValueOf...) in a unit 10^-exponent of metres."""
    if ec.codes_is_missing(gid, "scaleFactorOf" + key) or ec.codes_is_missing(gid, "scaledValueOf" + key):
        return "missing"
    return decimal_text(ec.codes_get(gid, "scaledValueOf" + key), exponent - ec.codes_get(gid, "scaleFactorOf" + key))


def interval(gid, kind_key, key, exponent):
    kind = ec.codes_get(gid, kind_key)
    if kind == 255:
        return None
    return INTERVALS[kind].format(a=limit(gid, "First" + key, exponent), b=limit(gid, "Second" + key, exponent)), kind


def bands_tag(gid):
    count = ec.codes_get(gid, "NB")
    series = ec.codes_get_array(gid, "satelliteSeries")
    number = ec.codes_get_array(gid, "satelliteNumber")
    instrument = ec.codes_get_array(gid, "instrumentType")
    scale = ec.codes_get_array(gid, "scaleFactorOfCentralWaveNumber")
    value = ec.codes_get_array(gid, "scaledValueOfCentralWaveNumber")
    tag, first = "Sat", None
    for b in range(count):
        source = "%d/%d i%d" % (series[b], number[b], instrument[b])
        wave = decimal_text(int(value[b]), -2 - int(scale[b]))
        if b == 0:
            tag, first = "Sat %s %s" % (source, wave), source
        elif source == first:
            tag += "," + wave
        else:
            tag += "cm-1 +%s %s" % (source, wave)
    return tag + ("cm-1" if count else "")


def tag(gid, template):
    get = lambda key: ec.codes_get(gid, key)  # noqa: E731
    parts = []
    if template in MEMBER_TEMPLATES:
        kind, n = get("typeOfEnsembleForecast"), get("perturbationNumber")
        sign = {2: "-", 3: "+"}.get(kind, "")
        parts.append("%s[%s%d]" % ("Rfc" if template in (60, 61) else "Ens", sign, n))
    if 40 <= template <= 49:
        code = get("constituentType")
        parts.append(NAMES.get(code, ("Chem %d" if template < 44 else "Aerosol %d") % code))
    if 44 <= template <= 49:
        shown = interval(gid, "typeOfSizeInterval", "Size", 6)
        if shown:
            parts.append("d%sum" % shown[0])
    if template in (48, 49):
        shown = interval(gid, "typeOfWavelengthInterval", "Wavelength", 9)
        if shown:
            parts.append("%snm" % (shown[0][1:] if shown[1] == 11 else "wl" + shown[0]))
    if 32 <= template <= 34:
        parts.append(bands_tag(gid))
    if template in (6, 10):
        parts.append("P%d" % get("percentileValue"))
    if template == 15:
        words = [PROCESS_WORDS.get(get("statisticalProcess")), SPATIAL_WORDS.get(get("spatialProcessing"))]
        parts.append(" ".join(["Area"] + [w for w in words if w] + ["%dpt" % get("numberOfPointsUsed")]))
    if template in (60, 61):
        hour = get("HourOfModelVersion")
        parts.append("v%s" % get("modelVersionDate") + ("%02d00" % hour if hour else ""))
    if template in (7, 20):
        parts.append("Tmpl 4.%d" % template)
    return " ".join(parts)


def package_level(gid):
    """The program's level type and value for the levels of these cases."""
    if not ec.codes_is_defined(gid, "typeOfFirstFixedSurface"):
        return -9999, -9999
    kind = ec.codes_get(gid, "typeOfFirstFixedSurface", ktype=int)
    ltype = {1: 1, 100: 100, 103: 105, 105: 109}[kind]
    return ltype, 0 if kind == 1 else ec.codes_get(gid, "level")


def steps(gid, template):
    if template == 20:
        return "-", "-", 1
    ec.codes_set(gid, "stepUnits", "m")
    return ec.codes_get(gid, "startStep"), ec.codes_get(gid, "endStep"), 0 if template in STATISTICAL else 1


def write_reference(path):
    lines = []
    with open(path, "rb") as f:
        for index, gid in enumerate(iter(lambda: ec.codes_grib_new_from_file(f), None)):
            template = ec.codes_get(gid, "productDefinitionTemplateNumber")
            ltype, level = package_level(gid) if template not in (20, 32, 33, 34) else (-9999, -9999)
            if template == 20:
                date, time = "-", "-"
            else:
                date, time = ec.codes_get(gid, "validityDate"), ec.codes_get(gid, "validityTime")
            start, end, instant = steps(gid, template)
            lines.append("\t".join(str(v) for v in (index, template, date, time, start, end, instant, ltype, level,
                                                    tag(gid, template))))
            ec.codes_release(gid)
    with open(path + ".products", "w") as out:
        out.write("\n".join(lines) + "\n")


def product_templates(outdir):
    """Writes products.grib2 and products_unread.grib2 with their references,
    and products.txt naming both; returns products.grib2 for the common
    reference files."""
    paths = []
    for name, cases in (("products.grib2", CASES), ("products_unread.grib2", UNREAD)):
        path = os.path.abspath(os.path.join(outdir, name))
        with open(path, "wb") as out:
            for message in messages(cases):
                out.write(message)
        write_reference(path)
        paths.append(path)
    with open(os.path.join(outdir, "products.txt"), "w") as out:
        out.write("\n".join(paths) + "\n")
    return paths[:1]


def seeds():
    """Small fuzz seeds: one product of each template family on a 9 x 5 grid."""
    out = {}
    for template, settings, bands in CASES + UNREAD:
        name = "ed2_product_4_%d" % template
        if template is None or name in out:
            continue
        with open(SAMPLE, "rb") as f:
            gid = ec.codes_grib_new_from_file(f)
        for key, value in (("Ni", 9), ("Nj", 5), ("iDirectionIncrementInDegrees", 2.0),
                           ("jDirectionIncrementInDegrees", 2.0), ("latitudeOfFirstGridPointInDegrees", 20.0),
                           ("latitudeOfLastGridPointInDegrees", 12.0), ("longitudeOfFirstGridPointInDegrees", 250.0),
                           ("longitudeOfLastGridPointInDegrees", 266.0)):
            ec.codes_set(gid, key, value)
        if template is not None:
            ec.codes_set(gid, "productDefinitionTemplateNumber", template)
        if bands is not None:
            ec.codes_set(gid, "numberOfContributingSpectralBands", len(bands))
        for key, value in [("bitsPerValue", 8)] + settings:
            ec.codes_set(gid, key, value)
        ec.codes_set_values(gid, field(9, 5, 0.5))
        message = ec.codes_get_message(gid)
        ec.codes_release(gid)
        out[name] = put_bands(message, bands) if bands is not None else message
    out["ed2_product_4_44_long"] = long_forecast_time(out["ed2_product_4_44"])
    return out

"""Edition 2 files written with ecCodes in the packings added after the first
ones: IEEE floating point (template 5.4, 32 and 64 bits), PNG (5.41, at
several bits per value) and simple packing with logarithmic pre-processing
(5.61), each on a latitude/longitude grid in three scanning modes, with and
without a bit map, and as a constant field.  Called from make_samples.py."""
import os

import eccodes as ec
import numpy as np

import make_samples as ms

NX, NY = 40, 21

# (file name, ecCodes settings) of each packing case.
CASES = [
    ("ieee32", [("packingType", "grid_ieee"), ("precision", 1)]),
    ("ieee64", [("packingType", "grid_ieee"), ("precision", 2)]),
    ("png8", [("bitsPerValue", 8), ("packingType", "grid_png")]),
    ("png12", [("bitsPerValue", 12), ("packingType", "grid_png")]),
    ("png16", [("bitsPerValue", 16), ("packingType", "grid_png")]),
    ("png24", [("bitsPerValue", 24), ("packingType", "grid_png")]),
    ("png32", [("bitsPerValue", 32), ("packingType", "grid_png")]),
    ("log", [("bitsPerValue", 16), ("packingType", "grid_simple_log_preprocessing")]),
]

SCANS = (0x00, 0x40, 0xA0)  # the default, rows south to north, east to west along the columns


def grid_settings(scan):
    return [("Ni", NX), ("Nj", NY), ("iDirectionIncrementInDegrees", 2.0), ("jDirectionIncrementInDegrees", 2.0),
            ("latitudeOfFirstGridPointInDegrees", 10.0 if scan & 0x40 else 50.0),
            ("latitudeOfLastGridPointInDegrees", 50.0 if scan & 0x40 else 10.0),
            ("longitudeOfFirstGridPointInDegrees", 328.0 if scan & 0x80 else 250.0),
            ("longitudeOfLastGridPointInDegrees", 250.0 if scan & 0x80 else 328.0)] + ms.scan_keys(scan)


def values_for(name, scan, bitmap):
    """A field laid out rows north first, in the order the scanning sends it;
    the log case spans zero, so that ecCodes needs a pre-processing parameter."""
    grid = ms.field(NX, NY, scan / 32.0 + bitmap).reshape(NY, NX)
    if name == "log":
        grid = grid - 260.0
    elif name.startswith("ieee"):
        grid = grid * 1.0001 - 273.15
    elif name in ("png24", "png32"):
        # ecCodes 2.28 gives up when the image comes out larger than the raw
        # values, as noise in the low octets makes it: values in steps of 1/8.
        grid = np.round(grid * 8.0) / 8.0
    if bitmap:
        grid[5:9, 25:32] = ms.MISSING
        grid[::5, ::6] = ms.MISSING
    return ms.to_scan_order(grid, scan).copy()


def encode(dst, settings, values, bitmap=False):
    """One field appended to dst (and returned).  The packing is chosen before
    the grid, so that ecCodes does not repack the sample's values on the new
    grid; a constant field is first packed simply, since ecCodes 2.28 stops on
    a constant PNG field unless the reference value is already the constant."""
    gid = ec.codes_grib_new_from_samples("regular_ll_sfc_grib2")
    packing = [kv for kv in settings if kv[0] in PACKING_KEYS]
    grid = [kv for kv in settings if kv[0] not in PACKING_KEYS]
    constant = values.size > 0 and np.all(values == values[0])
    for key, value in (grid if constant else packing + grid):
        ec.codes_set(gid, key, value)
    if bitmap:
        ec.codes_set(gid, "bitmapPresent", 1)
        ec.codes_set(gid, "missingValue", ms.MISSING)
    if constant:  # packed in 0 bits per value, which must stay so
        ec.codes_set_values(gid, values.copy())  # ecCodes rewrites the array it is given
        for key, value in packing:
            if key != "bitsPerValue":
                ec.codes_set(gid, key, value)
    ec.codes_set_values(gid, values.copy())
    message = ec.codes_get_message(gid)
    ec.codes_release(gid)
    with open(dst, "ab") as out:
        out.write(message)
    return message


PACKING_KEYS = ("packingType", "bitsPerValue", "precision")


def sections(message):
    """The sections of an edition 2 message by number (0 and the end marker apart)."""
    out, at = {}, 16
    while message[at:at + 4] != b"7777":
        length = int.from_bytes(message[at:at + 4], "big")
        out[message[at + 4]] = message[at:at + length]
        at += length
    return out


def png_with_bitmap(dst, settings, values):
    """A PNG field with a bit map, as ecCodes reads it: the image one row of
    the values the bit map keeps.  ecCodes 2.28 does not write that form (it
    wants an image of the whole grid and leaves the data section as it was),
    so the field is written with its bit map in simple packing and gets the
    data representation and data sections of the kept values packed as PNG
    on a grid of one row.  Returns the message appended to dst."""
    grid_msg = sections(encode(os.devnull, [kv for kv in settings if kv[0] not in PACKING_KEYS], values, True))
    kept = values[values != ms.MISSING]
    row = encode(os.devnull, [("Ni", kept.size), ("Nj", 1)] + [kv for kv in settings if kv[0] in PACKING_KEYS], kept)
    row_msg = sections(row)
    body = b"".join([grid_msg[1], grid_msg[3], grid_msg[4], row_msg[5], grid_msg[6], row_msg[7]])
    if 2 in grid_msg:
        body = grid_msg[1] + grid_msg[2] + body[len(grid_msg[1]):]
    head = bytearray(row[:16])
    head[8:16] = (16 + len(body) + 4).to_bytes(8, "big")
    message = bytes(head) + body + b"7777"
    with open(dst, "ab") as out:
        out.write(message)
    return message


def packings2(outdir):
    made = []
    for name, settings in CASES:
        dst = os.path.abspath(os.path.join(outdir, "packing2_%s.grib2" % name))
        for scan in SCANS:
            for bitmap in (False, True):
                values = values_for(name, scan, bitmap)
                if bitmap and name.startswith("png"):
                    png_with_bitmap(dst, grid_settings(scan) + settings, values)
                else:
                    encode(dst, grid_settings(scan) + settings, values, bitmap)
        encode(dst, grid_settings(0) + settings, np.full(NX * NY, 3.5))
        made.append(dst)
    return made

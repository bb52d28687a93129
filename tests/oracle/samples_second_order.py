"""Edition 1 fields in ECMWF's second-order packing, written with ecCodes.

second_order.grib1 holds, on a 0.5-degree lat/lon grid, each general extended
variant ecCodes writes (spatial differencing of order 0 to 3, boustrophedonic
ordering on and off), with and without a bit map; a constant field (which ecCodes writes in simple
packing), a field of a few distinct values, non-default scanning modes and a
quasi-regular lat/lon grid.  second_order_rows.grib1 holds the packings that ecCodes reads
but does not write: row by row (with and without a bit map, and a constant
field of zero-width rows) and groups marked by a secondary bit map, of one
width or each of its own (with and without a bit map).  Their data sections
are built here from the simple packed integers ecCodes computes, and ecCodes'
reading of them is the reference.
"""
import os
import struct

import eccodes as ec
import numpy as np

MISSING = -9999.0
NX, NY = 61, 41

# packingType, and whether boustrophedonic ordering is asked for.
VARIANTS = [("grid_second_order_no_SPD", False), ("grid_second_order_SPD1", False),
            ("grid_second_order_SPD2", False), ("grid_second_order_SPD3", False),
            ("grid_second_order_boustrophedonic", True)]


def wavy(nx, ny, phase=0.0):
    y, x = np.mgrid[0:ny, 0:nx]
    return (250.0 + 30.0 * np.sin(x / 7.0 + phase) * np.cos(y / 5.0) + y * 0.37 + 3.0 * np.sin(x * y / 11.0)).ravel()


def latlon(gid, nx, ny, scan=0):
    south_first = bool(scan & 0x40)
    east_first = bool(scan & 0x80)
    for key, value in [("Ni", nx), ("Nj", ny), ("iDirectionIncrementInDegrees", 0.5),
                       ("jDirectionIncrementInDegrees", 0.5),
                       ("latitudeOfFirstGridPointInDegrees", 40.0 if south_first else 60.0),
                       ("latitudeOfLastGridPointInDegrees", 60.0 if south_first else 40.0),
                       ("longitudeOfFirstGridPointInDegrees", 20.0 if east_first else -10.0),
                       ("longitudeOfLastGridPointInDegrees", -10.0 if east_first else 20.0),
                       ("iScansNegatively", int(east_first)), ("jScansPositively", int(south_first)),
                       ("jPointsAreConsecutive", int(bool(scan & 0x20)))]:
        ec.codes_set(gid, key, value)


def write(dst, packing, values, bitmap=False, scan=0, bits=16, sample="GRIB1", grid=True):
    with open("/usr/share/eccodes/samples/%s.tmpl" % sample, "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    if grid:
        latlon(gid, NX, NY, scan)
    for key, value in [("centre", 98), ("indicatorOfParameter", 130), ("indicatorOfTypeOfLevel", 100),
                       ("level", 850), ("bitsPerValue", bits)]:
        ec.codes_set(gid, key, value)
    if bitmap:
        ec.codes_set(gid, "bitmapPresent", 1)
        ec.codes_set(gid, "missingValue", MISSING)
    ec.codes_set_values(gid, values)
    ec.codes_set(gid, "packingType", packing)
    ec.codes_set_values(gid, values)
    with open(dst, "ab") as out:
        ec.codes_write(gid, out)
    ec.codes_release(gid)


def with_gaps(values):
    v = values.copy()
    v[3::11] = MISSING
    v[100:160] = MISSING
    return v


def general_extended(outdir):
    dst = os.path.abspath(os.path.join(outdir, "second_order.grib1"))
    for packing, _ in VARIANTS:
        for bitmap in (False, True):
            values = wavy(NX, NY, 0.3 * bitmap)
            write(dst, packing, with_gaps(values) if bitmap else values, bitmap)
    write(dst, "grid_second_order", np.full(NX * NY, 283.25))                       # constant
    steps = np.floor(wavy(NX, NY) / 10.0) * 10.0                                     # a few distinct values
    write(dst, "grid_second_order", steps, bits=12)
    write(dst, "grid_second_order", with_gaps(steps), bitmap=True, bits=12)
    for scan in (0x40, 0x80, 0xC0, 0x20):                                            # other scanning modes
        write(dst, "grid_second_order", wavy(NX, NY, scan / 64.0), scan=scan)
    write(dst, "grid_second_order_boustrophedonic", with_gaps(wavy(NX, NY, 1.0)), bitmap=True, scan=0x40)
    # Quasi-regular latitude/longitude rows, spread over the widest row.  (ecCodes 2.28
    # misreads boustrophedonic quasi-regular fields, its own included: the unit tests
    # cover those.)
    with open("/usr/share/eccodes/samples/reduced_ll_sfc_grib1.tmpl", "rb") as f:
        gid = ec.codes_grib_new_from_file(f)
    points = ec.codes_get(gid, "numberOfPoints")
    ec.codes_release(gid)
    quasi = 250.0 + 20.0 * np.sin(np.arange(points) / 37.0)
    for packing, bitmap in (("grid_second_order_no_boustrophedonic", False), ("grid_second_order_SPD3", True)):
        write(dst, packing, with_gaps(quasi) if bitmap else quasi, bitmap, sample="reduced_ll_sfc_grib1",
              grid=False)
    return [dst]


def bits_for(n):
    return int(n).bit_length()


def pack_bits(numbers, width):
    out, acc, have = bytearray(), 0, 0
    for n in numbers:
        if width == 0:
            continue
        acc = (acc << width) | int(n)
        have += width
        while have >= 8:
            have -= 8
            out.append((acc >> have) & 0xFF)
        acc &= (1 << have) - 1
    if have:
        out.append((acc << (8 - have)) & 0xFF)
    return bytes(out)


def simple_packed(gid):
    """The data section of a simple packed message and its packed integers."""
    msg = ec.codes_get_message(gid)
    offset = ec.codes_get(gid, "offsetSection4")
    length = ec.codes_get(gid, "section4Length")
    bds = msg[offset:offset + length]
    bpv = bds[10]
    count = ec.codes_get(gid, "numberOfCodedValues")
    packed = []
    data = int.from_bytes(bds[11:], "big")
    total_bits = 8 * (len(bds) - 11)
    for i in range(count):
        packed.append((data >> (total_bits - (i + 1) * bpv)) & ((1 << bpv) - 1))
    return bds, packed


def finish_bds(bds, body, unused):
    """Octets 1-4 before the body (octets 5 onwards) of a second-order section."""
    if (len(body) + 4) % 2:
        body += b"\0"
        unused += 8
    flag = 0x40 | (bds[3] & 0x20)
    return struct.pack(">I", len(body) + 4)[1:] + bytes([flag | (unused if unused < 16 else 0)]) + body


def secondary_bitmap_bds(gid, each_width):
    """The data section of a simple packed message rewritten in groups of
    varying length marked by a secondary bit map, with one width for all
    groups or each its own."""
    bds, packed = simple_packed(gid)
    groups, at, k = [], 0, 0
    while at < len(packed):
        n = (5, 9, 1, 14, 3)[k % 5]
        groups.append(packed[at:at + n])
        at, k = at + n, k + 1
    firsts = [min(g) for g in groups]
    widths = [bits_for(max(g) - min(g)) for g in groups]
    if not each_width:
        widths = [max(widths)] * len(groups)
    starts = []
    for g in groups:
        starts += [1] + [0] * (len(g) - 1)
    width_first = max(1, bits_for(max(firsts)))
    head = bytes(widths) if each_width else bytes(widths[:1])
    lists = head + pack_bits(starts, 1) + pack_bits(firsts, width_first)
    acc = []
    for g, f, w in zip(groups, firsts, widths):
        acc += [(x - f, w) for x in g]
    out, buf, have = bytearray(), 0, 0
    for x, w in acc:
        if w == 0:
            continue
        buf = (buf << w) | x
        have += w
        while have >= 8:
            have -= 8
            out.append((buf >> have) & 0xFF)
        buf &= (1 << have) - 1
    unused = 0
    if have:
        out.append((buf << (8 - have)) & 0xFF)
        unused = 8 - have
    n1 = 22 + len(head) + (len(starts) + 7) // 8
    n2 = n1 + (len(firsts) * width_first + 7) // 8
    flags = 0x30 if each_width else 0x20
    body = bytes(bds[4:10]) + bytes([width_first]) + struct.pack(">H", n1) + bytes([flags]) + \
        struct.pack(">H", n2) + struct.pack(">H", len(groups)) + struct.pack(">H", len(packed)) + bytes([0]) + \
        lists + bytes(out)
    return finish_bds(bds, body, unused)


def row_by_row_bds(gid, values):
    """The data section of a simple packed message rewritten row by row."""
    bds, packed = simple_packed(gid)
    # Values per row: the row's points that the bit map keeps.
    nx, ny = ec.codes_get(gid, "Ni"), ec.codes_get(gid, "Nj")
    keep = (values != MISSING).astype(int)
    rows, at = [], 0
    for r in range(ny):
        n = int(np.sum(keep[r * nx:(r + 1) * nx]))
        rows.append(packed[at:at + n])
        at += n
    firsts = [min(r) if r else 0 for r in rows]
    widths = [bits_for(max(r) - min(r)) if r else 0 for r in rows]
    width_first = max(1, bits_for(max(firsts)))
    n1 = 22 + ny
    first_bytes = pack_bits(firsts, width_first)
    n2 = n1 + len(first_bytes)
    second = bytearray()
    acc = []
    for r, w in zip(rows, widths):
        acc += [(x - min(r), w) for x in r]
    out, buf, have = bytearray(), 0, 0
    for x, w in acc:
        if w == 0:
            continue
        buf = (buf << w) | x
        have += w
        while have >= 8:
            have -= 8
            out.append((buf >> have) & 0xFF)
        buf &= (1 << have) - 1
    unused = 0
    if have:
        out.append((buf << (8 - have)) & 0xFF)
        unused = 8 - have
    body = bytes(bds[4:10]) + bytes([width_first]) + struct.pack(">H", n1) + bytes([0x10]) + struct.pack(">H", n2) + \
        struct.pack(">H", ny) + struct.pack(">H", len(acc)) + bytes([0]) + bytes(widths) + first_bytes + bytes(out)
    return finish_bds(bds, body, unused)


def row_by_row(outdir):
    dst = os.path.abspath(os.path.join(outdir, "second_order_rows.grib1"))
    with open(dst, "wb") as out:
        for bitmap, constant, kind in ((False, False, "rows"), (True, False, "rows"), (False, True, "rows"),
                                       (False, False, "constant_width"), (True, False, "constant_width"),
                                       (False, False, "general"), (True, False, "general")):
            with open("/usr/share/eccodes/samples/GRIB1.tmpl", "rb") as f:
                gid = ec.codes_grib_new_from_file(f)
            latlon(gid, NX, NY)
            ec.codes_set(gid, "centre", 98)
            ec.codes_set(gid, "bitsPerValue", 16)
            if bitmap:
                ec.codes_set(gid, "bitmapPresent", 1)
                ec.codes_set(gid, "missingValue", MISSING)
            values = np.full(NX * NY, 281.5) if constant else wavy(NX, NY, 0.7)
            if bitmap:
                values = with_gaps(values)
                values[NX * 5:NX * 6] = MISSING  # a row without values
            ec.codes_set_values(gid, values)
            out.write(row_by_row_message(gid, values, kind))
            ec.codes_release(gid)
    return [dst]


def row_by_row_message(gid, values, kind="rows"):
    """The message of a simple packed field of a lat/lon grid with its data
    section rewritten from the packed integers: row by row, or in groups
    marked by a secondary bit map (kind "constant_width" or "general")."""
    msg = ec.codes_get_message(gid)
    offset = ec.codes_get(gid, "offsetSection4")
    length = ec.codes_get(gid, "section4Length")
    if kind == "rows":
        bds = row_by_row_bds(gid, values)
    else:
        bds = secondary_bitmap_bds(gid, kind == "general")
    new = bytearray(msg[:offset] + bds + msg[offset + length:])
    new[4:7] = struct.pack(">I", len(new))[1:]
    return bytes(new)


def second_order_samples(outdir):
    return general_extended(outdir) + row_by_row(outdir)

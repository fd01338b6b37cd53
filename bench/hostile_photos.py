#!/usr/bin/env python3
"""Writes crafted photos that cost a careless reader minutes and gigabytes, for
bench/hostile_run.sh (and the fuzz seeds): each must end quickly, as a picture or a refusal.

    bench/hostile_photos.py DIR [BASE.heic [BIG.heic]]

BASE.heic is a HEIC photo with a thumbnail image (heif-enc -t 160); without it the HEIC files
are left out. BIG.heic is a large photo (8192 x 8192) whose stream is put in BASE's thumbnail
item. Made:
  png_claim.png          about 1 MB whose header claims 16384 x 16384 RGB (past a photo's size)
  png_cap.png            10000 x 10000 RGB of zeros: the most pixels a photo may have
  png_cap_interlaced.png the same as 16-bit RGBA, interlaced
  iloc_zero.heic         BASE plus a second 'iloc' of 2,000 items of 65,535 extents of no bytes
  iloc_zero_65535.heic   the same with 65,535 such items
  thumb_larger.heic      BASE whose thumbnail item keeps its size but carries the photo's stream
  thumb_turns.heic       thumb_larger.heic with the thumbnail turned 252 times (an even count: the shape stays the photo's)
  thumb_big.heic         BASE whose thumbnail item keeps its size but carries BIG's stream
  thumb_big_turns.heic   thumb_big.heic with the thumbnail turned 252 times (an even count: the shape stays the photo's)
"""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(path, w, h, colour_type=2, depth=8, interlaced=False):
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    bpp = channels * depth // 8
    z = zlib.compressobj(9)
    out = []
    # Adam7 passes: (first column, first row, column step, row step)
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
              (0, 1, 1, 2)] if interlaced else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        cols = (w - x0 + dx - 1) // dx if w > x0 else 0
        rows = (h - y0 + dy - 1) // dy if h > y0 else 0
        if cols == 0:
            continue
        row = bytes(1 + cols * bpp)
        for _ in range(rows):
            out.append(z.compress(row))
    out.append(z.flush())
    header = struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 1 if interlaced else 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", b"".join(out)) +
                chunk(b"IEND", b""))


def boxes(data, start=0, end=None):
    end = len(data) if end is None else end
    at = start
    while at < end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at:at + size]
        at += size


def box(kind, body):
    return struct.pack(">I", 8 + len(body)) + kind + body


class Iloc:
    def __init__(self, body):
        self.version = body[0]
        sizes = struct.unpack(">H", body[4:6])[0]
        self.off, self.len, self.base = sizes >> 12, (sizes >> 8) & 15, (sizes >> 4) & 15
        self.idx = sizes & 15 if self.version else 0
        at = 6
        count_bytes = 4 if self.version == 2 else 2
        count = int.from_bytes(body[at:at + count_bytes], "big")
        at += count_bytes
        self.items = []
        for _ in range(count):
            item = {}
            item["id"] = int.from_bytes(body[at:at + count_bytes], "big")
            at += count_bytes
            item["method"] = 0
            if self.version:
                item["method"] = struct.unpack(">H", body[at:at + 2])[0]
                at += 2
            item["ref"] = struct.unpack(">H", body[at:at + 2])[0]
            at += 2
            item["base"] = int.from_bytes(body[at:at + self.base], "big")
            at += self.base
            n = struct.unpack(">H", body[at:at + 2])[0]
            at += 2
            item["extents"] = []
            for _ in range(n):
                i = int.from_bytes(body[at:at + self.idx], "big")
                at += self.idx
                o = int.from_bytes(body[at:at + self.off], "big")
                at += self.off
                ln = int.from_bytes(body[at:at + self.len], "big")
                at += self.len
                item["extents"].append([i, o, ln])
            self.items.append(item)
        self.head = body[:4]

    def bytes(self):
        count_bytes = 4 if self.version == 2 else 2
        b = bytearray(self.head)
        b += struct.pack(">H", self.off << 12 | self.len << 8 | self.base << 4 | self.idx)
        b += len(self.items).to_bytes(count_bytes, "big")
        for item in self.items:
            b += item["id"].to_bytes(count_bytes, "big")
            if self.version:
                b += struct.pack(">H", item["method"])
            b += struct.pack(">H", item["ref"]) + item["base"].to_bytes(self.base, "big")
            b += struct.pack(">H", len(item["extents"]))
            for i, o, ln in item["extents"]:
                b += i.to_bytes(self.idx, "big") + o.to_bytes(self.off, "big")
                b += ln.to_bytes(self.len, "big")
        return box(b"iloc", bytes(b))


def rewrite(base, edit):
    """BASE with its meta's children (kind, whole box) replaced by edit(children); the photo's
    extents moved by as much as meta grew, since the pictures lie after it."""
    top = list(boxes(base))
    meta = next(d for k, d in top if k == b"meta")
    children = edit(list(boxes(meta, 12)))

    def build():
        return box(b"meta", meta[8:12] + b"".join(d for _, d in children))
    shift = len(build()) - len(meta)
    for n, (k, d) in enumerate(children):
        if k == b"iloc":  # the first holds the photo's items
            iloc = Iloc(d[8:])
            for item in iloc.items:
                if item["method"] == 0 and item["ref"] == 0:
                    if item["base"]:
                        item["base"] += shift
                    else:
                        for e in item["extents"]:
                            e[1] += shift
            children[n] = (k, iloc.bytes())
            break
    new = build()
    return b"".join(new if k == b"meta" else d for k, d in top)


def thumbnail_and_primary(children):
    primary = next(struct.unpack(">H", d[12:14])[0] for k, d in children if k == b"pitm")
    iref = next(d for k, d in children if k == b"iref")
    thumb = next(struct.unpack(">H", r[8:10])[0] for k, r in boxes(iref, 12) if k == b"thmb")
    return thumb, primary


def ipma_lists(ipma):
    flags = int.from_bytes(ipma[9:12], "big")
    at, lists = 16, {}
    for _ in range(struct.unpack(">I", ipma[12:16])[0]):
        item = struct.unpack(">H", ipma[at:at + 2])[0]
        n = ipma[at + 2]
        at += 3
        wide = flags & 1
        lists[item] = [int.from_bytes(ipma[at + k * (1 + wide):at + (k + 1) * (1 + wide)], "big")
                       for k in range(n)]
        at += n * (1 + wide)
    return lists, flags & 1


def ipma_bytes(lists, wide):
    b = bytearray(b"\x00\x00\x00" + bytes([wide]))
    b += struct.pack(">I", len(lists))
    for item, props in lists.items():
        b += struct.pack(">HB", item, len(props))
        for p in props:
            b += p.to_bytes(1 + wide, "big")
    return box(b"ipma", bytes(b))


def retarget(iprp, thumb, pick, turns):
    """The 'iprp' box with the thumbnail's 'hvcC' association moved to the property that
    pick(props, lists, mask) names (it may add one), and `turns` quarter turns added."""
    parts = list(boxes(iprp, 8))
    props = list(boxes(next(p for k, p in parts if k == b"ipco"), 8))
    lists, wide = ipma_lists(next(p for k, p in parts if k == b"ipma"))
    mask = 0x7FFF if wide else 0x7F
    hvcc = pick(props, lists, mask)
    lists[thumb] = [hvcc if props[(i & mask) - 1][0] == b"hvcC" else i for i in lists[thumb]]
    if turns:
        props.append((b"irot", box(b"irot", b"\x01")))
        lists[thumb] = (lists[thumb] + [len(props)] * turns)[:255]
    ipco = box(b"ipco", b"".join(pd for _, pd in props))
    return box(b"iprp", ipco + ipma_bytes(lists, wide))


def hvcc_of(item, props, lists, mask):
    return next(i & mask for i in lists[item] if props[(i & mask) - 1][0] == b"hvcC")


def each_box(children, edits):
    """The children with those of a kind in `edits` replaced by what its function makes."""
    return [(k, edits[k](d) if k in edits else d) for k, d in children]


def thumb_larger(base, turns=0):
    """The thumbnail item keeps its size but carries the primary's stream."""
    def edit(children):
        thumb, primary = thumbnail_and_primary(children)

        def locate(d):
            iloc = Iloc(d[8:])
            items = {i["id"]: i for i in iloc.items}
            items[thumb]["extents"] = [list(e) for e in items[primary]["extents"]]
            items[thumb]["base"] = items[primary]["base"]
            return iloc.bytes()

        def pick(props, lists, mask):
            return hvcc_of(primary, props, lists, mask)
        return each_box(children, {b"iloc": locate, b"iprp": lambda d: retarget(d, thumb, pick,
                                                                                turns)})
    return rewrite(base, edit)


def primary_stream(big):
    """The 'hvcC' box and the coded bytes of BIG's primary item."""
    meta = next(d for k, d in boxes(big) if k == b"meta")
    children = list(boxes(meta, 12))
    primary = next(struct.unpack(">H", d[12:14])[0] for k, d in children if k == b"pitm")
    iloc = Iloc(next(d for k, d in children if k == b"iloc")[8:])
    item = next(i for i in iloc.items if i["id"] == primary)
    data = b"".join(big[item["base"] + o:item["base"] + o + ln] for _, o, ln in item["extents"])
    iprp = next(d for k, d in children if k == b"iprp")
    parts = list(boxes(iprp, 8))
    props = list(boxes(next(p for k, p in parts if k == b"ipco"), 8))
    lists, wide = ipma_lists(next(p for k, p in parts if k == b"ipma"))
    return props[hvcc_of(primary, props, lists, 0x7FFF if wide else 0x7F) - 1][1], data


def thumb_big(base, big, turns=0):
    """The thumbnail item keeps its size but carries BIG's primary stream."""
    hvcc, data = primary_stream(big)

    def add(props, lists, mask):
        props.append((b"hvcC", hvcc))
        return len(props)

    def edit(children):
        thumb, _ = thumbnail_and_primary(children)

        def locate(d):
            iloc = Iloc(d[8:])
            item = next(i for i in iloc.items if i["id"] == thumb)
            item["base"] = 0
            # After the file's end, in an 'mdat' of its own; moved with the rest by rewrite
            item["extents"] = [[0, len(base) + 8, len(data)]]
            iloc.off, iloc.len = max(iloc.off, 4), max(iloc.len, 4)
            return iloc.bytes()
        return each_box(children, {b"iloc": locate, b"iprp": lambda d: retarget(d, thumb, add,
                                                                                turns)})
    return rewrite(base, edit) + box(b"mdat", data)


def iloc_zero(base, items=2000):
    def edit(children):
        body = bytearray(b"\x01\x00\x00\x00" + struct.pack(">HH", 0, items))
        for i in range(items):
            body += struct.pack(">HHHH", (1000 + i) & 0xFFFF, 0, 0, 65535)
        return children + [(b"iloc", box(b"iloc", bytes(body)))]
    return rewrite(base, edit)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "png_claim.png"), 16384, 16384)
    png(os.path.join(out, "png_cap.png"), 10000, 10000)
    png(os.path.join(out, "png_cap_interlaced.png"), 10000, 10000, 6, 16, True)
    if len(sys.argv) > 2:
        base = open(sys.argv[2], "rb").read()
        for name, data in (("iloc_zero.heic", iloc_zero(base)),
                           ("iloc_zero_65535.heic", iloc_zero(base, 65535)),
                           ("thumb_larger.heic", thumb_larger(base)),
                           ("thumb_turns.heic", thumb_larger(base, turns=252))):
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
    if len(sys.argv) > 3:
        big = open(sys.argv[3], "rb").read()
        for name, turns in (("thumb_big.heic", 0), ("thumb_big_turns.heic", 252)):
            with open(os.path.join(out, name), "wb") as f:
                f.write(thumb_big(base, big, turns))


if __name__ == "__main__":
    main()

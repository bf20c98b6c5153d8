#!/usr/bin/python3
"""PNG files for the picture tests, made with pypng and a byte-level chunk builder.

  png_cases.py make OUTDIR     writes the files and OUTDIR/manifest.json
  png_cases.py read FILE...    pypng's reading of each FILE: [{"width", "height", "rgba": hex of RGBA8 rows}]
                               (16-bit samples give their high byte)
  png_cases.py filters FILE... the filter byte of every row of each FILE's image data, pass by pass
  png_cases.py seeds OUTDIR    the small files among them, as the fuzz target's seeds
"""
import json
import os
import random
import shutil
import struct
import sys
import tempfile
import zlib

import png

SIGNATURE = b"\x89PNG\r\n\x1a\n"
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(name, data):
    name = name.encode() if isinstance(name, str) else name
    return struct.pack(">I", len(data)) + name + data + struct.pack(">I", zlib.crc32(name + data) & 0xFFFFFFFF)


def split_chunks(blob):
    """[(name, data)] of a PNG file."""
    assert blob[:8] == SIGNATURE
    out, pos = [], 8
    while pos + 8 <= len(blob):
        length, = struct.unpack(">I", blob[pos:pos + 4])
        name = blob[pos + 4:pos + 8]
        out.append((name, blob[pos + 8:pos + 8 + length]))
        pos += 12 + length
    return out


def join_chunks(chunks):
    return SIGNATURE + b"".join(chunk(n, d) for n, d in chunks)


def insert_before(blob, name, extra):
    """Adds chunks (name, data) before the first chunk called name."""
    chunks = split_chunks(blob)
    i = next(k for k, (n, _) in enumerate(chunks) if n == name)
    return join_chunks(chunks[:i] + extra + chunks[i:])


def ihdr(w, h, depth, ctype, comp=0, filt=0, inter=0):
    return chunk("IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, comp, filt, inter))


def channels(ctype):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]


def sample_rows(ctype, depth, w, h, seed):
    """Rows of samples (flat per row) with edges, ramps and noise."""
    rnd = random.Random(seed)
    top = (1 << depth) - 1
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            for c in range(channels(ctype)):
                if (x + y) % 5 == 0:
                    v = top if (x + c) % 2 else 0
                elif (x * 7 + y * 3 + c) % 3 == 0:
                    v = (x * top // max(1, w - 1) + c * top // 3) % (top + 1)
                else:
                    v = rnd.randint(0, top)
                if ctype in (4, 6) and c == channels(ctype) - 1:
                    v = [0, top, rnd.randint(0, top), top // 2][(x + 2 * y) % 4]
                row.append(v)
        rows.append(row)
    return rows


def palette_for(depth, seed, alphas=None):
    rnd = random.Random(seed)
    n = 1 << depth
    pal = [(rnd.randint(0, 255), rnd.randint(0, 255), rnd.randint(0, 255)) for _ in range(n)]
    if alphas:
        pal = [p + (alphas[i] if i < len(alphas) else 255,) for i, p in enumerate(pal)]
    return pal


def write_png(path, rows, w, h, ctype, depth, interlace=False, palette=None, transparent=None, chunk_limit=None,
              compression=6):
    kw = dict(width=w, height=h, bitdepth=depth, interlace=interlace, compression=compression)
    if ctype == 3:
        kw["palette"] = palette
    else:
        kw["greyscale"] = ctype in (0, 4)
        kw["alpha"] = ctype in (4, 6)
    if transparent is not None:
        kw["transparent"] = transparent
    if chunk_limit:
        kw["chunk_limit"] = chunk_limit
    writer = png.Writer(**kw)
    with open(path, "wb") as f:
        writer.write(f, rows)


def make(outdir):
    os.makedirs(outdir, exist_ok=True)
    cases = []

    def add(name, blob=None, **facts):
        path = os.path.join(outdir, name + ".png")
        if blob is not None:
            with open(path, "wb") as f:
                f.write(blob)
        facts.update(name=name, path=path)
        cases.append(facts)

    # The conformance matrix: every legal colour type and depth, plain and Adam7, three sizes.
    combos = [(0, 1), (0, 2), (0, 4), (0, 8), (0, 16), (2, 8), (2, 16), (3, 1), (3, 2), (3, 4), (3, 8),
              (4, 8), (4, 16), (6, 8), (6, 16)]
    seed = 1
    for ctype, depth in combos:
        for (w, h) in [(1, 1), (7, 5), (33, 17)]:
            for interlace in (False, True):
                seed += 1
                name = "m_c%d_d%d_%dx%d%s" % (ctype, depth, w, h, "_i" if interlace else "")
                path = os.path.join(outdir, name + ".png")
                if ctype == 3:
                    rows = [[v % (1 << depth) for v in r] for r in sample_rows(0, depth, w, h, seed)]
                    write_png(path, rows, w, h, ctype, depth, interlace, palette=palette_for(depth, seed))
                else:
                    write_png(path, sample_rows(ctype, depth, w, h, seed), w, h, ctype, depth, interlace)
                add(name, kind="matrix", ctype=ctype, depth=depth, interlace=interlace)

    # tRNS in each form: grey at every depth, RGB, palette with one 0, with 0 and 128, with 128 only.
    for depth in (1, 2, 4, 8, 16):
        for interlace in (False, True):
            seed += 1
            rows = sample_rows(0, depth, 9, 6, seed)
            if depth == 16:
                rows[2][4] = 0x40C3  # high and low bytes differ
            key = rows[2][4]
            if depth == 16:
                # Only the transparent pixel's high byte matches the key's.
                rows = [[v if v == key or (v >> 8) != (key >> 8) else v ^ 0x100 for v in r] for r in rows]
            name = "t_c0_d%d%s" % (depth, "_i" if interlace else "")
            write_png(os.path.join(outdir, name + ".png"), rows, 9, 6, 0, depth, interlace, transparent=key)
            add(name, kind="matrix", ctype=0, depth=depth, interlace=interlace, trns=True)
    for depth in (8, 16):
        seed += 1
        rows = sample_rows(2, depth, 9, 6, seed)
        if depth == 16:
            rows[1][6:9] = [0x40C3, 0x1280, 0xA055]  # high and low bytes differ
        key = tuple(rows[1][6:9])
        if depth == 16:
            # Only the transparent pixel's high bytes match the key's.
            for r in rows:
                for i in range(0, len(r), 3):
                    if tuple(r[i:i + 3]) != key and all((r[i + c] >> 8) == (key[c] >> 8) for c in range(3)):
                        r[i] ^= 0x100
        name = "t_c2_d%d" % depth
        write_png(os.path.join(outdir, name + ".png"), rows, 9, 6, 2, depth, transparent=key)
        # Qt 6.4 reads 16-bit RGB with a tRNS key as if it had four channels: pypng is the oracle there.
        add(name, kind="matrix", ctype=2, depth=depth, interlace=False, trns=True, qt_misreads=depth == 16)
    for label, alphas in (("one0", [255, 0]), ("zero_half", [0, 128, 255]), ("half", [255, 255, 128]),
                          ("ramp", [0, 64, 128, 192])):
        for depth in (1, 2, 4, 8):
            if len(alphas) > (1 << depth):
                continue
            seed += 1
            rows = [[v % (1 << depth) for v in r] for r in sample_rows(0, depth, 8, 6, seed)]
            name = "t_c3_%s_d%d" % (label, depth)
            write_png(os.path.join(outdir, name + ".png"), rows, 8, 6, 3, depth,
                      palette=palette_for(depth, seed, alphas))
            add(name, kind="matrix", ctype=3, depth=depth, interlace=False, trns=True, alphas=alphas)

    # Split image data, ancillary chunks of every kind we keep or drop, an unknown one.
    rows = sample_rows(6, 8, 33, 17, 99)
    base = os.path.join(outdir, "base.png")
    write_png(base, rows, 33, 17, 6, 8)
    with open(base, "rb") as f:
        base_blob = f.read()
    split = os.path.join(outdir, "x_split.png")
    write_png(split, rows, 33, 17, 6, 8, chunk_limit=40)
    add("x_split", kind="matrix", ctype=6, depth=8, interlace=False, same_as="base")
    cases.append(dict(name="base", path=base, kind="matrix", ctype=6, depth=8, interlace=False))
    ztxt = b"Comment\0\0" + zlib.compress(b"made for the tests")
    extras = [(b"tEXt", b"Title\0Pictures"), (b"zTXt", ztxt), (b"tIME", struct.pack(">HBBBBB", 2024, 2, 29, 23, 59, 58)),
              (b"pHYs", struct.pack(">IIB", 3780, 3780, 1)),
              (b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
              (b"prVt", b"\x00\x01private bytes\xff")]
    add("x_chunks", insert_before(base_blob, b"IDAT", extras), kind="matrix", ctype=6, depth=8, interlace=False,
        same_as="base")

    # Gamma: a grey ramp under two gAMA values.
    ramp = [[x for x in range(256)]]
    for g in (45455, 100000):
        p = os.path.join(outdir, "g_%d.png" % g)
        write_png(p, ramp, 256, 1, 0, 8)
        with open(p, "rb") as f:
            blob = f.read()
        add("g_%d" % g, insert_before(blob, b"IDAT", [(b"gAMA", struct.pack(">I", g))]), kind="gamma", gamma=g)

    # Broken files, built byte by byte from a small palette image.
    def raw_rows(w, h, depth, ctype, rows, filter_type=0):
        return b"".join(bytes([filter_type]) + bytes(r) for r in rows)

    w, h = 4, 3
    pixels = [[(x + y * w) % 4 for x in range(w)] for y in range(h)]
    plte = chunk("PLTE", bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]))
    good_idat_data = zlib.compress(raw_rows(w, h, 8, 3, pixels))
    head = SIGNATURE + ihdr(w, h, 8, 3)
    iend = chunk("IEND", b"")

    def broken(name, blob, error=None, **facts):
        add(name, blob, kind="broken", error=error, **facts)

    good = head + plte + chunk("IDAT", good_idat_data) + iend
    broken("b_good", good)
    bad = bytearray(good)
    bad[8 + 8 + 13] ^= 0xFF  # the IHDR CRC
    broken("b_crc_ihdr", bytes(bad), "EPngInvalidCRC")
    idat = chunk("IDAT", good_idat_data)
    bad_idat = idat[:-1] + bytes([idat[-1] ^ 1])
    broken("b_crc_idat", head + plte + bad_idat + iend, "EPngInvalidCRC")
    broken("b_critical", head + plte + chunk("ABCD", b"xyz") + chunk("IDAT", good_idat_data) + iend,
           "EPNGUnknownCriticalChunk")
    broken("b_ihdr_not_first", SIGNATURE + chunk("tEXt", b"a\0b") + ihdr(w, h, 8, 3) + plte +
           chunk("IDAT", good_idat_data) + iend, "EPNGIHDRNotFirst")
    half = len(good_idat_data) // 2
    broken("b_idat_text_idat", head + plte + chunk("IDAT", good_idat_data[:half]) + chunk("tEXt", b"a\0b") +
           chunk("IDAT", good_idat_data[half:]) + iend, "EPNGMissingMultipleIDAT")
    broken("b_split_ok", head + plte + chunk("IDAT", good_idat_data[:half]) + chunk("IDAT", good_idat_data[half:]) +
           iend, same_as="b_good")
    broken("b_signature", good[:5], "EPNGInvalidFileHeader")
    broken("b_not_png", b"GIF89a" + good[6:], "EPNGInvalidFileHeader")
    broken("b_cut_header", good[:8 + 6], "EPngUnexpectedEnd")
    broken("b_cut_ihdr", good[:8 + 8 + 7], "EPngUnexpectedEnd")
    broken("b_no_iend", head + plte + chunk("IDAT", good_idat_data), "EPngUnexpectedEnd")
    broken("b_no_idat", head + plte + iend, "EPNGNoImageData")
    broken("b_plte_771", head + chunk("PLTE", bytes(771)) + chunk("IDAT", good_idat_data) + iend,
           "EPNGInvalidPalette")
    broken("b_plte_len", head + chunk("PLTE", bytes(10)) + chunk("IDAT", good_idat_data) + iend,
           "EPNGInvalidPalette")
    broken("b_trns_257", head + plte + chunk("tRNS", bytes(257)) + chunk("IDAT", good_idat_data) + iend,
           "EPNGInvalidPalette")
    broken("b_width0", SIGNATURE + ihdr(0, h, 8, 3) + plte + chunk("IDAT", good_idat_data) + iend, "EPngInvalidIHDR")
    broken("b_height0", SIGNATURE + ihdr(w, 0, 8, 3) + plte + chunk("IDAT", good_idat_data) + iend, "EPngInvalidIHDR")
    broken("b_width65536", SIGNATURE + ihdr(65536, h, 8, 3) + plte + chunk("IDAT", good_idat_data) + iend,
           "EPNGSizeExceeds")
    broken("b_huge", SIGNATURE + ihdr(65535, 65535, 8, 2) + chunk("IDAT", good_idat_data) + iend, "EPNGOutMemory")
    broken("b_short_ihdr", SIGNATURE + chunk("IHDR", struct.pack(">IIBB", w, h, 8, 3)) + plte +
           chunk("IDAT", good_idat_data) + iend, "EPngInvalidIHDR")
    broken("b_second_ihdr", head + ihdr(w, h, 8, 3) + plte + chunk("IDAT", good_idat_data) + iend, "EPngInvalidIHDR")
    broken("b_compression", SIGNATURE + ihdr(w, h, 8, 3, comp=1) + plte + chunk("IDAT", good_idat_data) + iend,
           "EPNGUnknownCompression")
    broken("b_interlace", SIGNATURE + ihdr(w, h, 8, 3, inter=2) + plte + chunk("IDAT", good_idat_data) + iend,
           "EPNGUnknownInterlace")
    broken("b_rgb_depth4", SIGNATURE + ihdr(w, h, 4, 2) + chunk("IDAT", good_idat_data) + iend, "EPngInvalidIHDR")
    broken("b_palette16", SIGNATURE + ihdr(w, h, 16, 3) + chunk("IDAT", good_idat_data) + iend, "EPngInvalidIHDR")
    broken("b_colortype5", SIGNATURE + ihdr(w, h, 8, 5) + chunk("IDAT", good_idat_data) + iend, "EPngInvalidIHDR")
    huge_len = struct.pack(">I", 1 << 31) + b"tEXt" + b"abc"
    broken("b_length_2g", head + plte + huge_len, "EPngUnexpectedEnd")
    broken("b_length_past_end", head + plte + struct.pack(">I", 5000) + b"tEXt" + b"abcdef", "EPngUnexpectedEnd")
    # A zlib stream that asks for a preset dictionary.
    comp = zlib.compressobj(zdict=b"dictionary bytes")
    dict_data = comp.compress(raw_rows(w, h, 8, 3, pixels)) + comp.flush()
    broken("b_dictionary", head + plte + chunk("IDAT", dict_data) + iend, "EPNGZLIBError",
           text_tail="need dictionary (2)")
    broken("b_deflate_garbage", head + plte + chunk("IDAT", b"\x78\x9c\xff\xff\xff\xff\xff\xff") + iend,
           "EPNGZLIBError", text_tail="data error (-3)")
    # Filter type 5 is taken as None.
    broken("b_filter5", head + plte + chunk("IDAT", zlib.compress(raw_rows(w, h, 8, 3, pixels, 5))) + iend,
           same_as="b_good")
    # Image data cut in its second row: the first row stays, the others are black.
    tall = [[(x + y) % 4 for x in range(w)] for y in range(6)]
    tall_data = zlib.compress(raw_rows(w, 6, 8, 3, tall), 0)  # stored: bytes map to rows
    cut_at = 2 + 5 + (w + 1) + 3  # zlib header, stored-block header, row 0, part of row 1
    broken("b_cut_idat", SIGNATURE + ihdr(w, 6, 8, 3) + plte + struct.pack(">I", len(tall_data)) + b"IDAT" +
           tall_data[:cut_at], "EPngUnexpectedEnd", rows_kept=1)
    # The image data ends (zlib stream end) before the last row: the rest stays black.
    broken("b_short_data", SIGNATURE + ihdr(w, 6, 8, 3) + plte + chunk("IDAT", zlib.compress(raw_rows(w, 2, 8, 3, tall[:2]))) +
           iend, rows_kept=2)
    # Lenient readings: short PLTE, odd gAMA / pHYs / tIME lengths, texts without a terminator, a zTXt bomb.
    short_plte = chunk("PLTE", bytes([10, 20, 30, 40, 50, 60]))
    broken("b_short_plte", head + short_plte + chunk("IDAT", good_idat_data) + iend,
           palette=["0a141e", "28323c", "000000", "000000"])
    broken("b_gama_3", head + chunk("gAMA", b"\x00\x01\x86") + plte + chunk("IDAT", good_idat_data) + iend,
           identity_gamma=True)
    broken("b_gama_5", head + chunk("gAMA", b"\x00\x01\x86\xa0\x00") + plte + chunk("IDAT", good_idat_data) + iend,
           identity_gamma=True)
    broken("b_text_no_zero", head + plte + chunk("tEXt", b"KeywordOnly") + chunk("IDAT", good_idat_data) + iend,
           keyword="KeywordOnly", text="")
    bomb = zlib.compress(bytes(2 << 20), 9)
    broken("b_ztxt_bomb", head + plte + chunk("zTXt", b"Big\0\0" + bomb) + chunk("IDAT", good_idat_data) + iend,
           keyword="Big", text="")
    broken("b_ztxt_ok", head + plte + chunk("zTXt", b"Small\0\0" + zlib.compress(b"hello")) +
           chunk("IDAT", good_idat_data) + iend, keyword="Small", text="hello")
    broken("b_ztxt_broken", head + plte + chunk("zTXt", b"Bad\0\0\x78\x9c\x01\x02") + chunk("IDAT", good_idat_data) +
           iend, keyword="Bad", text="")

    with open(os.path.join(outdir, "manifest.json"), "w") as f:
        json.dump(cases, f, indent=1)


def read_one(path):
    deep = png.Reader(filename=path).read()[3]["bitdepth"] == 16
    r = png.Reader(filename=path)
    w, h, rows, info = r.asRGBA() if deep else r.asRGBA8()
    out = bytearray()
    for row in rows:
        out.extend(v >> 8 for v in row) if deep else out.extend(row)
    return {"width": w, "height": h, "rgba": out.hex()}


def read(paths):
    json.dump([read_one(p) for p in paths], sys.stdout)


def filters(paths):
    json.dump([filters_one(p) for p in paths], sys.stdout)


def filters_one(path):
    with open(path, "rb") as f:
        chunks = split_chunks(f.read())
    w, h, depth, ctype, _, _, inter = struct.unpack(">IIBBBBB", chunks[0][1])
    data = zlib.decompress(b"".join(d for n, d in chunks if n == b"IDAT"))
    passes = ADAM7 if inter else [(0, 0, 1, 1)]
    out, pos = [], 0
    for (x0, y0, dx, dy) in passes:
        pw = (w + dx - x0 - 1) // dx
        ph = (h + dy - y0 - 1) // dy
        n = (pw * channels(ctype) * depth + 7) // 8
        if n == 0 or ph <= 0:
            continue
        for _ in range(ph):
            out.append(data[pos])
            pos += 1 + n
    return out


def seeds(outdir):
    with tempfile.TemporaryDirectory() as tmp:
        make(tmp)
        os.makedirs(outdir, exist_ok=True)
        for name in sorted(os.listdir(tmp)):
            path = os.path.join(tmp, name)
            small = "_7x5" in name or name.startswith(("t_", "b_", "x_chunks", "g_1"))
            if name.endswith(".png") and small and os.path.getsize(path) < 4096:
                shutil.copy(path, os.path.join(outdir, name))


if __name__ == "__main__":
    if sys.argv[1] in ("read", "filters"):
        {"read": read, "filters": filters}[sys.argv[1]](sys.argv[2:])
    else:
        {"make": make, "seeds": seeds}[sys.argv[1]](sys.argv[2])

#!/usr/bin/env python3
"""Writes metafile_frames.dxf: two OLE frames whose cached presentations are metafiles.

The left frame holds a small worksheet as a Windows metafile (grid, shaded header, text, a pie);
the right one a chart as an enhanced metafile (bars, an ellipse, text). Run it from this folder.
"""
import struct

# ---- Windows metafile -------------------------------------------------------------------------


def wmf_record(function, words=(), tail=b""):
    body = b"".join(struct.pack("<h", w) if w < 0x8000 else struct.pack("<H", w) for w in words) + tail
    if len(body) & 1:
        body += b"\0"
    return struct.pack("<IH", (6 + len(body)) // 2, function) + body


def wmf_colour(rgb):
    r, g, b = (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255
    return [r | (g << 8), b]


def wmf_text(x, y, text):
    data = text.encode("latin-1")
    padded = data + (b"\0" if len(data) & 1 else b"")
    return wmf_record(0x0521, [len(data)], padded + struct.pack("<hh", y, x))


def worksheet_wmf():
    r = []
    r.append(wmf_record(0x0103, [8]))              # anisotropic
    r.append(wmf_record(0x020B, [0, 0]))           # window origin
    r.append(wmf_record(0x020C, [200, 400]))       # window extent 400 x 200
    r.append(wmf_record(0x0102, [1]))              # transparent text
    # objects: 0 header brush, 1 black pen, 2 null pen, 3 font, 4-6 pie brushes
    r.append(wmf_record(0x02FC, [0] + wmf_colour(0xCCE0FF) + [0]))
    r.append(wmf_record(0x02FA, [0, 2, 0, 0, 0]))
    r.append(wmf_record(0x02FA, [5, 0, 0, 0, 0]))
    font = struct.pack("<hhhhh", -22, 0, 0, 0, 700) + bytes(8) + b"Arial\0"
    r.append(wmf_record(0x02FB, [], font))
    for rgb in (0xE04040, 0x40A040, 0x4060E0):
        r.append(wmf_record(0x02FC, [0] + wmf_colour(rgb) + [0]))
    r.append(wmf_record(0x012D, [0]))
    r.append(wmf_record(0x012D, [2]))
    r.append(wmf_record(0x041B, [40, 400, 0, 0]))   # header band
    r.append(wmf_record(0x012D, [1]))
    for y in range(0, 201, 40):
        r.append(wmf_record(0x0325, [2, 0, y, 399, y]))
    for x in (0, 100, 200, 399):
        r.append(wmf_record(0x0325, [2, x, 0, x, 200]))
    r.append(wmf_record(0x012D, [3]))
    r.append(wmf_record(0x0209, wmf_colour(0x000000)))
    r.append(wmf_record(0x012E, [0]))
    rows = [("Part", "Qty"), ("Bolt", "120"), ("Nut", "240"), ("Washer", "60"), ("Total", "420")]
    for i, (a, b) in enumerate(rows):
        r.append(wmf_text(8, 40 * i + 8, a))
        r.append(wmf_text(108, 40 * i + 8, b))
    # A pie of the three parts in the right half.
    r.append(wmf_record(0x012D, [2]))
    box = [180, 380, 20, 220]  # bottom, right, top, left
    slices = [((380, 100), (300, 20)), ((300, 20), (220, 140)), ((220, 140), (380, 100))]
    for brush, (start, end) in zip((4, 5, 6), slices):
        r.append(wmf_record(0x012D, [brush]))
        r.append(wmf_record(0x081A, [end[1], end[0], start[1], start[0]] + box))
    r.append(wmf_record(0x0000))
    body = b"".join(r)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 7, 64, 0)
    return header + body


# ---- Enhanced metafile ------------------------------------------------------------------------


def emf_record(kind, words=(), tail=b""):
    body = b"".join(struct.pack("<i", w) if w < 0x80000000 else struct.pack("<I", w) for w in words) + tail
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body


def colorref(rgb):
    return ((rgb >> 16) & 255) | (rgb & 0xFF00) | ((rgb & 255) << 16)


def emf_text(x, y, text):
    chars = text.encode("utf-16-le")
    emrtext = struct.pack("<iiIIIiiiiI", x, y, len(text), 8 + 28 + 40, 0, 0, 0, 0, 0, 0)
    return emf_record(84, [0, 0, 0, 0, 1, 0, 0], emrtext + chars)


def chart_emf():
    r = []
    r.append(emf_record(17, [8]))             # anisotropic
    r.append(emf_record(9, [300, 200]))       # window extent
    r.append(emf_record(11, [300, 200]))      # viewport extent in reference pixels
    r.append(emf_record(18, [1]))
    r.append(emf_record(37, [0x80000008]))    # null pen
    for index, rgb in ((1, 0xFFF2CC), (2, 0xE08020), (3, 0x2080E0), (4, 0x20A060)):
        r.append(emf_record(39, [index, 0, colorref(rgb), 0]))
    r.append(emf_record(37, [1]))
    r.append(emf_record(43, [0, 0, 300, 200]))
    for brush, (left, top) in zip((2, 3, 4), ((30, 120), (90, 60), (150, 90))):
        r.append(emf_record(37, [brush]))
        r.append(emf_record(43, [left, top, left + 40, 180]))
    r.append(emf_record(37, [3]))
    r.append(emf_record(42, [215, 40, 285, 110]))
    r.append(emf_record(38, [5, 0, 3, 0, colorref(0x000000)]))    # black pen 3 wide
    r.append(emf_record(37, [5]))
    r.append(emf_record(27, [20, 180]))
    r.append(emf_record(54, [280, 180]))
    r.append(emf_record(27, [20, 20]))
    r.append(emf_record(54, [20, 180]))
    font = struct.pack("<iiiiiBBBBBBBB", -14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0)
    font += "Arial".encode("utf-16-le").ljust(64, b"\0")
    r.append(emf_record(82, [6], font))
    r.append(emf_record(37, [6]))
    r.append(emf_record(24, [colorref(0x000000)]))
    r.append(emf_text(34, 183, "Q1        Q2        Q3"))
    r.append(emf_text(200, 120, "Share"))
    r.append(emf_record(14, [0, 16, 20]))
    body = b"".join(r)
    frame = 300 * 2540 // 96, 200 * 2540 // 96
    header = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 299, 199, 0, 0, frame[0], frame[1],
                         0x464D4520, 0x10000, 88 + len(body), len(r) + 1, 8, 0, 0, 0, 0,
                         1000, 1000, 264, 264)
    return header + body


# ---- The compound document --------------------------------------------------------------------


def compound_document(root_class, streams):
    END, FREE, NONE = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF
    mini = b""
    mini_fat = []
    starts = []
    for _, data in streams:
        starts.append(len(mini) // 64)
        sectors = (len(data) + 63) // 64
        first = len(mini) // 64
        mini_fat += [first + i + 1 if i + 1 < sectors else END for i in range(sectors)]
        mini += data.ljust(sectors * 64, b"\0")
    mini_sectors = (len(mini) + 511) // 512
    fat_entries = 3 + mini_sectors
    assert fat_entries <= 128 and len(mini_fat) <= 128
    doc = bytearray(512 * (4 + mini_sectors))
    doc[0:8] = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])
    struct.pack_into("<HHHHH", doc, 24, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<I", doc, 44, 1)
    struct.pack_into("<I", doc, 48, 1)
    struct.pack_into("<I", doc, 56, 4096)
    struct.pack_into("<III", doc, 60, 2, 1, END)
    for i in range(109):
        struct.pack_into("<I", doc, 76 + 4 * i, FREE)
    struct.pack_into("<I", doc, 76, 0)
    for i in range(128):
        struct.pack_into("<I", doc, 512 + 4 * i, FREE)
    struct.pack_into("<III", doc, 512, 0xFFFFFFFD, END, END)
    for i in range(mini_sectors):
        struct.pack_into("<I", doc, 512 + 4 * (3 + i), 4 + i if i + 1 < mini_sectors else END)

    def entry(index, name, kind, right, child, start, size):
        at = 1024 + 128 * index
        encoded = name.encode("utf-16-le")
        doc[at:at + len(encoded)] = encoded
        struct.pack_into("<HBB", doc, at + 64, len(encoded) + 2, kind, 1)
        struct.pack_into("<III", doc, at + 68, NONE, right, child)
        struct.pack_into("<II", doc, at + 116, start, size)

    entry(0, "Root Entry", 5, NONE, 1 if streams else NONE, 3 if mini_sectors else END, len(mini))
    struct.pack_into("<I", doc, 1024 + 80, root_class)
    doc[1024 + 84:1024 + 96] = bytes([0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46])
    for i, (name, data) in enumerate(streams):
        entry(i + 1, name, 2, i + 2 if i + 1 < len(streams) else NONE, NONE, starts[i], len(data))
    for i in range(128):
        struct.pack_into("<I", doc, 1536 + 4 * i, mini_fat[i] if i < len(mini_fat) else FREE)
    doc[2048:2048 + len(mini)] = mini
    return bytes(doc)


def presentation(clipboard_format, data, width_himetric, height_himetric):
    return struct.pack("<IIIIIIIIII", 0xFFFFFFFF, clipboard_format, 4, 1, 0xFFFFFFFF, 2, 0,
                       width_himetric, height_himetric, len(data)) + data


def comp_obj(user_type):
    text = user_type.encode("latin-1") + b"\0"
    return bytes(28) + struct.pack("<I", len(text)) + text


def item_record(corners, document):
    record = bytes([0x80, 0x55])
    for x, y in corners:  # upper left, upper right, lower right, lower left
        record += struct.pack("<ddd", x, y, 0.0)
    record += struct.pack("<HHI", 0, 0, 1)
    record += struct.pack("<IIIHII", 256, 1, 1, 0, 1, len(document)) + document
    return record


def frame_entity(handle, user_type, left, bottom, right, top, document):
    corners = [(left, top), (right, top), (right, bottom), (left, bottom)]
    record = item_record(corners, document)
    lines = ["0", "OLE2FRAME", "5", handle, "100", "AcDbEntity", "8", "0", "100", "AcDbOle2Frame",
             "70", "2", "3", user_type, "10", str(left), "20", str(top), "30", "0.0",
             "11", str(right), "21", str(bottom), "31", "0.0", "71", "2", "72", "0", "73", "2",
             "90", str(len(record))]
    for at in range(0, len(record), 32):
        lines += ["310", record[at:at + 32].hex().upper()]
    lines += ["1", "OLE"]
    return lines


def line(handle, x1, y1, x2, y2):
    return ["0", "LINE", "5", handle, "100", "AcDbEntity", "8", "0", "62", "1", "100", "AcDbLine",
            "10", str(x1), "20", str(y1), "30", "0.0", "11", str(x2), "21", str(y2), "31", "0.0"]


def main():
    wmf = worksheet_wmf()
    emf = chart_emf()
    sheet = compound_document(0x1234, [
        ("\x01CompObj", comp_obj("Worksheet")),
        ("\x01Ole", struct.pack("<IIIII", 0x02000001, 0, 0, 0, 0)),
        ("\x02OlePres000", presentation(3, wmf, 10584, 5292)),
    ])
    chart = compound_document(0x1234, [
        ("\x01CompObj", comp_obj("Chart")),
        ("\x01Ole", struct.pack("<IIIII", 0x02000001, 0, 0, 0, 0)),
        ("\x02OlePres000", presentation(14, emf, 7938, 5292)),
    ])
    entities = []
    entities += line("20", 0, 0, 100, 0) + line("21", 100, 0, 100, 30) + line("22", 100, 30, 0, 30)
    entities += line("23", 0, 30, 0, 0)
    entities += frame_entity("30", "Worksheet", 5, 5, 45, 25, sheet)
    entities += frame_entity("31", "Chart", 55, 5, 85, 25, chart)
    dxf = ["0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$HANDSEED", "5", "100",
           "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"] + entities + ["0", "ENDSEC", "0", "EOF"]
    with open("metafile_frames.dxf", "w", newline="\r\n") as out:
        out.write("\n".join(dxf) + "\n")


main()

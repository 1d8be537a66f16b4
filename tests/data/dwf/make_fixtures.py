#!/usr/bin/env python3
"""Writes the DWF fixtures of this folder: pages.dwfx (two fixed pages: outlines, filled
polygons, a polygon with a hole, text in two fonts, an image), clips.dwfx (one page: geometry
and an image under a triangular and an L-shaped clip, a translucent fill over lines), image_clips.dwfx
(one page: an image under each of four clips of several figures, the clips outlined in red) and model.dwf (an eModel section
whose W3D stream holds nested segments, quantized shells in face lists and strips, a mesh, a polygon, circles,
text and the camera the model is seen from) and gouraud_beside_plain.w2d (a plain blue fill beside a square of
blue Gouraud triangles) and dwf_70_pages_without_graphics.dwf (a page of a line and seventy pages whose graphics
the package lacks)."""
import struct, zipfile, zlib, os

HERE = os.path.dirname(os.path.abspath(__file__))

def png(w, h, pixel):
    raw = b''.join(b'\x00' + b''.join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))

def fixed_page(body, w=1056, h=816):
    return ('<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="%d" Height="%d" '
            'xml:lang="en-US">%s</FixedPage>' % (w, h, body))

page1 = fixed_page(
    '<Path Data="M 48,48 L 1008,48 1008,768 48,768 Z" Stroke="#FF000000" StrokeThickness="3"/>'
    '<Canvas RenderTransform="1,0,0,1,96,96">'
    '<Path Data="M 0,0 L 320,0 320,240 0,240 Z M 40,40 L 280,40 280,200 40,200 Z" Fill="#FF6090C0"/>'
    '<Path Data="M 0,0 L 320,0 320,240 0,240 Z" Stroke="#FF000000" StrokeThickness="2"/>'
    '<Path Data="M 400,0 L 560,0 480,160 Z" Fill="#FFE04020" Stroke="#FF802010"/>'
    '<Path Data="M 400,240 C 440,180 520,300 560,240" Stroke="#FF008000" StrokeThickness="2"/>'
    '<Path Data="M 620,120 A 60,60 0 1 1 740,120 A 60,60 0 1 1 620,120 Z" Fill="#FFF0C000"/>'
    '</Canvas>'
    '<Glyphs OriginX="96" OriginY="440" FontRenderingEmSize="36" FontUri="/Resources/Arial.ttf" '
    'UnicodeString="Ground floor" Fill="#FF000000"/>'
    '<Glyphs OriginX="96" OriginY="500" FontRenderingEmSize="24" FontUri="/Resources/Courier.ttf" '
    'UnicodeString="Scale 1:100" Fill="#FFC00000"/>'
    '<Path Data="M 640,400 L 960,400 960,720 640,720 Z"><Path.Fill><ImageBrush ImageSource="../Resources/checks.png" '
    'Viewbox="0,0,16,16" ViewboxUnits="Absolute" Viewport="640,400,320,320" ViewportUnits="Absolute"/></Path.Fill></Path>')
page2 = fixed_page(
    '<Path Data="M 96,96 L 960,720 M 96,720 L 960,96" Stroke="#FF0000FF" StrokeThickness="4"/>'
    '<Glyphs OriginX="400" OriginY="420" FontRenderingEmSize="48" FontUri="/Resources/Arial.ttf" '
    'UnicodeString="Page two" Fill="#FF000000"/>')

checks = png(16, 16, lambda x, y: (40, 40, 40) if (x // 4 + y // 4) % 2 else (230, 230, 230))

clips_page = fixed_page(
    '<Path Data="M 48,48 L 1008,48 1008,768 48,768 Z" Stroke="#FF000000" StrokeThickness="3"/>'
    # A triangle clips a blue square, a grid of lines and the image.
    '<Canvas Clip="M 96,96 L 480,96 96,480 Z">'
    '<Path Data="M 96,96 L 400,96 400,400 96,400 Z" Fill="#FF3060C0"/>'
    '<Path Data="M 96,300 L 480,300 M 300,96 L 300,480" Stroke="#FF000000" StrokeThickness="4"/>'
    '</Canvas>'
    '<Canvas Clip="M 96,500 L 400,500 96,760 Z"><Path Data="M 96,500 L 400,500 400,760 96,760 Z">'
    '<Path.Fill><ImageBrush ImageSource="../Resources/checks.png" Viewbox="0,0,16,16" ViewboxUnits="Absolute" '
    'Viewport="96,500,304,260" ViewportUnits="Absolute"/></Path.Fill></Path></Canvas>'
    # An L-shaped clip keeps two arms of an orange square and of a diagonal.
    '<Canvas Clip="M 560,96 L 640,96 640,400 960,400 960,480 560,480 Z">'
    '<Path Data="M 560,96 L 960,96 960,480 560,480 Z" Fill="#FFF08000"/>'
    '<Path Data="M 560,96 L 960,480" Stroke="#FF008000" StrokeThickness="6"/>'
    '</Canvas>'
    # A half-transparent red band over three black lines.
    '<Path Data="M 560,560 L 960,560 M 560,620 L 960,620 M 560,680 L 960,680" Stroke="#FF000000" StrokeThickness="6"/>'
    '<Path Data="M 600,540 L 920,540 920,700 600,700 Z" Fill="#FFFF0000" Opacity="0.5"/>')

def image_under(clip, x, y, w, h, outer=None):
    image = ('<Path Data="M %d,%d L %d,%d %d,%d %d,%d Z"><Path.Fill><ImageBrush ImageSource="../Resources/checks.png" '
             'Viewbox="0,0,16,16" ViewboxUnits="Absolute" Viewport="%d,%d,%d,%d" ViewportUnits="Absolute"/>'
             '</Path.Fill></Path>' % (x, y, x + w, y, x + w, y + h, x, y + h, x, y, w, h))
    body = '<Canvas Clip="%s">%s</Canvas>' % (clip, image)
    if outer:
        body = '<Canvas Clip="%s">%s</Canvas>' % (outer, body)
    return body + '<Path Data="%s" Stroke="#FFFF0000" StrokeThickness="1"/>' % clip

image_clips_page = fixed_page(
    # Two squares apart, a square ring, two triangles inside a rectangle, two squares that overlap.
    image_under('M 96,96 L 224,96 224,224 96,224 Z M 288,288 L 416,288 416,416 288,416 Z', 96, 96, 320, 320) +
    image_under('M 560,96 L 880,96 880,416 560,416 Z M 640,176 L 800,176 800,336 640,336 Z', 600, 136, 320, 320) +
    image_under('M 96,480 L 256,480 96,760 Z M 416,480 L 416,760 256,760 Z', 96, 480, 320, 280,
                outer='M 96,520 L 416,520 416,720 96,720 Z') +
    image_under('M 560,480 L 760,480 760,680 560,680 Z M 680,560 L 880,560 880,760 680,760 Z', 560, 480, 320, 280))

def xps_package(name, page):
    with zipfile.ZipFile(os.path.join(HERE, name), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="fpage" ContentType="application/vnd.ms-package.xps-fixedpage+xml"/>'
                   '<Default Extension="png" ContentType="image/png"/></Types>')
        z.writestr('_rels/.rels',
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Type="http://schemas.microsoft.com/xps/2005/06/fixedrepresentation" '
                   'Target="/FixedDocumentSequence.fdseq" Id="R0"/></Relationships>')
        z.writestr('FixedDocumentSequence.fdseq',
                   '<FixedDocumentSequence xmlns="http://schemas.microsoft.com/xps/2005/06">'
                   '<DocumentReference Source="/Documents/1/FixedDocument.fdoc"/></FixedDocumentSequence>')
        z.writestr('Documents/1/FixedDocument.fdoc',
                   '<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">'
                   '<PageContent Source="Pages/1.fpage"/></FixedDocument>')
        z.writestr('Documents/1/Pages/1.fpage', page)
        z.writestr('Documents/1/Resources/checks.png', checks)

xps_package('image_clips.dwfx', image_clips_page)

with zipfile.ZipFile(os.path.join(HERE, 'clips.dwfx'), 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml',
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="fpage" ContentType="application/vnd.ms-package.xps-fixedpage+xml"/>'
               '<Default Extension="png" ContentType="image/png"/></Types>')
    z.writestr('_rels/.rels',
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Type="http://schemas.microsoft.com/xps/2005/06/fixedrepresentation" '
               'Target="/FixedDocumentSequence.fdseq" Id="R0"/></Relationships>')
    z.writestr('FixedDocumentSequence.fdseq',
               '<FixedDocumentSequence xmlns="http://schemas.microsoft.com/xps/2005/06">'
               '<DocumentReference Source="/Documents/1/FixedDocument.fdoc"/></FixedDocumentSequence>')
    z.writestr('Documents/1/FixedDocument.fdoc',
               '<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">'
               '<PageContent Source="Pages/1.fpage"/></FixedDocument>')
    z.writestr('Documents/1/Pages/1.fpage', clips_page)
    z.writestr('Documents/1/Resources/checks.png', checks)

with zipfile.ZipFile(os.path.join(HERE, 'pages.dwfx'), 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml',
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="fpage" ContentType="application/vnd.ms-package.xps-fixedpage+xml"/>'
               '<Default Extension="png" ContentType="image/png"/></Types>')
    z.writestr('_rels/.rels',
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Type="http://schemas.microsoft.com/xps/2005/06/fixedrepresentation" '
               'Target="/FixedDocumentSequence.fdseq" Id="R0"/></Relationships>')
    z.writestr('FixedDocumentSequence.fdseq',
               '<FixedDocumentSequence xmlns="http://schemas.microsoft.com/xps/2005/06">'
               '<DocumentReference Source="/Documents/1/FixedDocument.fdoc"/></FixedDocumentSequence>')
    z.writestr('Documents/1/FixedDocument.fdoc',
               '<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">'
               '<PageContent Source="Pages/1.fpage"/><PageContent Source="Pages/2.fpage"/></FixedDocument>')
    z.writestr('Documents/1/Pages/1.fpage', page1)
    z.writestr('Documents/1/Pages/2.fpage', page2)
    z.writestr('Documents/1/Resources/checks.png', checks)

# The W3D stream as a publisher writes it (the forms compat/dwf/W3dStream.h lists): a header
# comment with the version, the file information, then the body deflated up to the end of
# compression, then the end mark. Every segment is tagged and boxed.
class W3d:
    def __init__(self):
        self.b = bytearray()
    def op(self, c):
        self.b += c.encode('latin-1'); return self
    def u8(self, v):
        self.b += bytes([v]); return self
    def u16(self, v):
        self.b += struct.pack('<H', v); return self
    def i32(self, v):
        self.b += struct.pack('<i', v); return self
    def f(self, *vs):
        self.b += struct.pack('<%df' % len(vs), *vs); return self
    def name(self, s):
        s = s.encode('latin-1'); self.b += bytes([len(s)]) + s; return self
    def open(self, s, box):
        return self.op('(').name(s).op('q').op('B').u8(0).f(*box)
    def colour(self, mask, r, g, b):
        return self.op('~').u8(mask).u8(r).u8(g).u8(b)
    # A shell of points as samples of `bits` bits over their box, faces as a face list or strips.
    def shell(self, pts, flist, bits, strips=False, normals=False):
        box = [min(p[i] for p in pts) for i in range(3)] + [max(p[i] for p in pts) for i in range(3)]
        top = (1 << bits) - 1
        held, held_bits, packed = 0, 0, bytearray()
        for p in pts:
            for i in range(3):
                span = box[3 + i] - box[i]
                held = (held << bits) | (round((p[i] - box[i]) / span * top) if span else 0)
                held_bits += bits
                while held_bits >= 8:
                    packed += bytes([(held >> (held_bits - 8)) & 0xFF]); held_bits -= 8
                held &= (1 << held_bits) - 1
        if held_bits:
            packed += bytes([(held << (8 - held_bits)) & 0xFF])
        self.op('S').u8(0x10 | 0x01 | (0x04 if strips else 0) | (0x08 if normals else 0)).u8(0).i32(len(pts))
        self.u8(1).f(*box).u8(bits).i32(len(packed)).b += packed
        self.i32(len(flist))
        for v in flist:
            self.i32(v)
        if normals:
            self.u8(17)
            for p in pts:
                self.f(0, 0, 1)
            self.u8(0)
        return self.op('q')

w = W3d()
w.open('house', (0, 0, 0, 40, 30, 32))
# Seen from the south-west, above the garden.
w.op('>').u8(0).f(-60, -90, 80, 45, 15, 5, 0, 0, 1, 120, 90)
w.colour(1, 200, 180, 140)
# A box as a shell of six quadrilaterals, its corners as 8-bit samples.
pts = [(0, 0, 0), (40, 0, 0), (40, 30, 0), (0, 30, 0), (0, 0, 20), (40, 0, 20), (40, 30, 20), (0, 30, 20)]
faces = [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]
w.shell(pts, [v for face in faces for v in [4] + face], 8, normals=True)
w.open('roof', (0, 0, 20, 40, 30, 32))
# The matrix by rows, without its last column.
w.op('%').f(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 20)
w.colour(1 | 4, 180, 40, 30)
w.op('G').i32(4).f(0, 0, 0, 40, 0, 0, 40, 15, 12, 0, 15, 12)
w.op('G').i32(4).f(0, 30, 0, 40, 30, 0, 40, 15, 12, 0, 15, 12)
w.op(')')
w.open('garden', (-10, -20, 0, 90, 40, 0))
w.colour(4 | 16, 0, 140, 0)
w.op('C').f(60, 15, 0, 70, 25, 0, 80, 15, 0)
w.op('c').f(50, -10, 0, 60, -20, 0, 70, -10, 0)
w.op('L').i32(4).f(-10, -10, 0, 90, -10, 0, 90, 40, 0, -10, 40, 0)
# A font of a size: the mask and the value, then the size and its units.
w.op('F').u8(2).u8(0).f(4.0).u8(0)
w.op('T').f(0, -8, 0).i32(5).b += b'House'
w.op(')')
w.op(')')
# A blue shell of 4-bit points and one triangle strip.
w.open('pond', (45, 28, 0, 57, 38, 0))
w.colour(1, 0, 0, 255)
w.shell([(45, 28, 0), (57, 28, 0), (45, 38, 0), (57, 38, 0)], [4, 0, 1, 2, 3], 4, strips=True)
w.op(')')
# A mesh of 3 by 3 points, purple.
w.open('terrain', (82, 0, 0, 88, 6, 1))
w.colour(1, 150, 0, 150)
w.op('M').i32(3).i32(3)
for y in range(3):
    for x in range(3):
        w.f(82 + 3 * x, 3 * y, (x + y) % 2)
w.op(')')
stream = b';; W3D V11.55 \n' + b'I' + struct.pack('<i', 0) + b'Z' + zlib.compress(w.b + b'z') + b'\x00'

manifest = ('<?xml version="1.0" encoding="UTF-8"?>\n<dwf:Manifest xmlns:dwf="DWF-Manifest:6.0" version="6.0">'
            '<dwf:Sections><dwf:Section type="com.autodesk.dwf.eModel" name="model" title="Model" version="1.0">'
            '<dwf:Toc><dwf:GraphicResource role="3d streaming graphics" mime="application/x-w3d" '
            'href="model/model.w3d"/></dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>')
path = os.path.join(HERE, 'model.dwf')
with open(path, 'wb') as out:
    out.write(b'(DWF V06.00)')
with zipfile.ZipFile(path, 'a', zipfile.ZIP_DEFLATED) as z:
    z.writestr('manifest.xml', manifest)
    z.writestr('model/model.w3d', stream)

# gouraud_beside_plain.w2d: a plain blue square filled, and beside it a square of two Gouraud
# triangles whose corners are blue (one a darker blue): the Gouraud opcode stores a corner's colour
# red first, as the colour opcode stores its value. Points are 32-bit steps from the one before.
def step(x, y):
    return struct.pack('<ii', x, y)
w2d = b'(W2D V06.00)'
w2d += b'\x03' + bytes([0, 0, 255, 255])  # red, green, blue, alpha
w2d += b'F' + b'y' + bytes([4]) + step(0, 0) + step(1000, 0) + step(0, 1000) + step(-1000, 0)
blue, darker = bytes([0, 0, 255, 255]), bytes([0, 0, 160, 255])  # red, green, blue, alpha
w2d += b'g' + bytes([3]) + step(2000, -1000) + blue + step(1000, 0) + blue + step(-1000, 1000) + blue
w2d += b'g' + bytes([3]) + step(1000, -1000) + blue + step(0, 1000) + darker + step(-1000, 0) + blue
w2d += b'(EndOfDWF)'
with open(os.path.join(HERE, 'gouraud_beside_plain.w2d'), 'wb') as out:
    out.write(w2d)

# dwf_70_pages_without_graphics.dwf: one page of a line, then seventy pages whose manifest names a
# W2D stream the package does not hold; each of these is warned of apart.
def pages_without_graphics():
    line = b'(W2D V06.00)L 0,0 1000,500(EndOfDWF)'
    sections = []
    for n in range(71):
        name = 'com.autodesk.dwf.ePlot_page%05d' % n
        sections.append('<dwf:Section type="com.autodesk.dwf.ePlot" name="%s" title="Page %d"><dwf:Toc>'
                        '<dwf:Resource role="2d streaming graphics" mime="application/x-w2d" href="%s\\graphics.w2d"/>'
                        '</dwf:Toc></dwf:Section>' % (name, n + 1, name))
    manifest = ('<dwf:Manifest xmlns:dwf="DWF-Manifest:6.0" version="6.0" objectId="m"><dwf:Sections>%s'
                '</dwf:Sections></dwf:Manifest>' % ''.join(sections))
    path = os.path.join(HERE, 'dwf_70_pages_without_graphics.dwf')
    with open(path, 'wb') as out:
        out.write(b'(DWF V06.00)')
    with zipfile.ZipFile(path, 'a', zipfile.ZIP_DEFLATED) as z:
        for entry, data in (('manifest.xml', manifest), ('com.autodesk.dwf.ePlot_page00000\\graphics.w2d', line)):
            z.writestr(zipfile.ZipInfo(entry, (2020, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)

pages_without_graphics()

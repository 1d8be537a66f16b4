// The metafile player: Windows and enhanced metafiles drawn as pixels into a rectangle, their
// mapping, shapes, text, bitmaps, clipping and saved states as the records say, and damaged
// records read within their bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiMetafilePlayer.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/fonts/FontFace.h"

namespace platform_gdi_metafile_player_test {

using namespace gdi;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Colours as a device context takes and returns them: red in the low byte, then green, then blue.
// EMF+ records order the bytes the other way round, so kArgbRed further down is 0xFFFF0000 and is
// expected to read back as kRed.
constexpr GdiColorRef kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Appends the low 16 bits with the low byte first and drops the rest. The signed 32-bit parameter
// lets one helper take negative fields and unsigned words alike: -40 becomes D8 FF, and 0xFFFF
// becomes FF FF.
void put16(Bytes& b, std::int32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Appends four bytes, lowest first, whatever the byte order of the machine: 0x10000 becomes 00 00
// 01 00.
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes in place, for sizes known late and for fields damaged on purpose. The
// buffer must already hold at + 4 bytes, since the indexing neither grows nor checks it.
void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 2 x 2 DIB of 24 bits a pixel: red, green on top; blue, white below.
Bytes quadrantDib() {
  // The result is 56 bytes: a 40-byte header and two rows of 8. Records that carry this bitmap use
  // the split, giving 40 as the header's size and size() - 40 as that of the pixels.
  Bytes b;
  put32(b, 40);
  put32(b, 2);
  put32(b, 2);
  put16(b, 1);
  put16(b, 24);
  // The fields before this take 16 bytes, so six zero words bring the header to the 40 bytes it
  // states in its first field.
  for (int i = 0; i < 6; ++i) put32(b, 0);
  // The height is positive, so the bottom row is stored first. A pixel is blue, green, red; two
  // pixels take 6 bytes and the last two bytes of each row pad it to a multiple of four.
  const std::uint8_t rows[2][8] = {{0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0},  // bottom: blue, white
                                   {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}};  // top: red, green
  for (const auto& row : rows) b.insert(b.end(), row, row + 8);
  return b;
}

// An 8 x 8 DIB of 24 bits a pixel: its left half red, its right half blue.
Bytes halvesPatternDib() {
  // A row is 8 x 3 = 24 bytes, already a multiple of four, so no padding is written. The whole is
  // 40 + 192 = 232 bytes.
  Bytes b;
  put32(b, 40);
  put32(b, 8);
  put32(b, 8);
  put16(b, 1);
  put16(b, 24);
  for (int i = 0; i < 6; ++i) put32(b, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The bytes are blue, green, red: x 0 to 3 gives 0, 0, FF (red) and x 4 to 7 gives FF, 0, 0
      // (blue). Every row is the same, so storing them bottom up makes no difference to the
      // picture.
      const std::uint8_t bgr[3] = {std::uint8_t(x < 4 ? 0 : 0xFF), 0, std::uint8_t(x < 4 ? 0xFF : 0)};
      b.insert(b.end(), bgr, bgr + 3);
    }
  return b;
}

// A Windows metafile made record by record; the parameters are 16-bit words as stored.
struct Wmf {
  // The records alone; bytes() puts the header in front, because the header holds the total size.
  Bytes body;
  // Appends one record: a 32-bit size, the function number, the words, then raw bytes. The words
  // go out in the order given, and these records store a call's arguments last first, so a
  // rectangle is written bottom, right, top, left. It returns the object so that records can be
  // chained.
  Wmf& rec(std::uint16_t function, std::initializer_list<std::int32_t> words, const Bytes& tail = {}) {
    // Counted in bytes here and stored halved, because Windows metafile sizes are in 16-bit words.
    // An odd tail gets one byte more to end on a word: two words and no tail make 6 + 4 = 10
    // bytes, stored as 5.
    const std::size_t size = 6 + 2 * words.size() + tail.size() + (tail.size() & 1);
    put32(body, static_cast<std::uint32_t>(size / 2));
    put16(body, function);
    for (std::int32_t w : words) put16(body, w);
    body.insert(body.end(), tail.begin(), tail.end());
    if (tail.size() & 1) body.push_back(0);
    return *this;
  }
  // Anisotropic with a window of w x h from the origin.
  Wmf& window(std::int32_t w, std::int32_t h) {
    // The extents go in height first, unlike the parameters of this helper. Both origin and
    // extents are needed for a probe at (x, y) to mean the same place in every picture that uses
    // this window.
    return rec(0x0103, {MM_ANISOTROPIC}).rec(0x020B, {0, 0}).rec(0x020C, {h, w});
  }
  // Creates a solid brush without selecting it. The colour is split into low and high words:
  // kBlue, 0xFF0000, becomes 0 and 0xFF, while kGreen, 0x00FF00, becomes 0xFF00 and 0. The brush
  // takes the lowest free object number, which select() then needs.
  Wmf& brush(GdiColorRef c) { return rec(0x02FC, {0, std::int32_t(c & 0xFFFF), std::int32_t(c >> 16), 0}); }
  // Creates a pen that draws no outline, so that a shape's edge pixels come from its fill alone.
  // Like brush() it takes an object number and still has to be selected.
  Wmf& nullPen() { return rec(0x02FA, {PS_NULL, 0, 0, 0, 0}); }
  // The index is the place of the object in the order of creation. After brush() and nullPen() the
  // brush is 0 and the pen is 1, which is why the chains below read select(0) and select(1).
  Wmf& select(std::int32_t index) { return rec(0x012D, {index}); }
  // Puts an 18-byte header before the records. Passing false leaves out the closing record, for
  // the test of a metafile that stops without one. The body is copied, so the builder can be used
  // again afterwards.
  Bytes bytes(bool end = true) const {
    Bytes b;
    put16(b, 1);
    put16(b, 9);
    put16(b, 0x300);
    Bytes all = body;
    // The comma keeps both calls under the one condition: a closing record is 3 words long, a
    // 32-bit size and a function number of 0, with nothing after it.
    if (end) put32(all, 3), put16(all, 0);
    // The total in words, header and closing record included. With no other records it is (18 + 6)
    // / 2 = 12.
    put32(b, static_cast<std::uint32_t>((18 + all.size()) / 2));
    put16(b, 4);
    put32(b, 64);
    put16(b, 0);
    b.insert(b.end(), all.begin(), all.end());
    return b;
  }
};

// An enhanced metafile whose frame is `frame` pixels square on a device of 1000 x 1000 pixels
// and 254 x 254 mm (so 100 pixels make 2540 units of 0.01 mm).
struct Emf {
  Bytes body;
  // Starts at 1 because the header counts as a record. rec() adds one for each record appended and
  // bytes() one more for the closing record, so an empty picture states 2.
  std::uint32_t records = 1;
  // The side of the picture in device pixels. Both the bounds and the frame in the header are
  // worked out from it, and probes of 0 to 100 rely on it being 100.
  std::int32_t frame = 100;
  // Appends a record of its type, its size in bytes, 32-bit words and a raw tail. The size is 8 +
  // 4 per word + the tail, so a rectangle of four words is 24 bytes. The tail is not padded here:
  // callers hand over whole 32-bit words to keep the next record aligned.
  Emf& rec(std::uint32_t type, std::initializer_list<std::uint32_t> words, const Bytes& tail = {}) {
    put32(body, type);
    put32(body, static_cast<std::uint32_t>(8 + 4 * words.size() + tail.size()));
    for (std::uint32_t w : words) put32(body, w);
    body.insert(body.end(), tail.begin(), tail.end());
    ++records;
    return *this;
  }
  // Creates the brush under handle 1 and selects it at once, unlike the Windows metafile helper.
  // Handles are chosen by the writer here, so a picture that needs a second brush creates it under
  // handle 2 with records of its own.
  Emf& brush(GdiColorRef c) { return rec(39, {1, BS_SOLID, c, 0}).rec(37, {1}); }
  // The high bit marks a stock object, so nothing is created and no handle is used up; the pen is
  // simply selected.
  Emf& nullPen() { return rec(37, {0x80000008u}); }
  // Builds an 88-byte header, the records and a closing record of 20 bytes. The total size sits
  // inside the header but is known last, so a zero is written first and replaced at the end.
  Bytes bytes() const {
    Bytes b;
    put32(b, 1);
    put32(b, 88);
    // The bounds include their last pixel, so 100 pixels run from 0 to 99.
    for (std::int32_t v : {0, 0, frame - 1, frame - 1}) put32(b, static_cast<std::uint32_t>(v));
    // The frame is in units of 0.01 mm. The device has 1000 pixels over 254 mm, or 25.4 units a
    // pixel, so 100 pixels give 100 * 254 / 10 = 2540. The multiplication comes first to keep the
    // integer division exact.
    for (std::int32_t v : {0, 0, frame * 254 / 10, frame * 254 / 10}) put32(b, static_cast<std::uint32_t>(v));
    put32(b, 0x464D4520);
    put32(b, 0x10000);
    put32(b, 0);  // bytes, set below
    // The closing record does not go through rec(), so it is added to the count here.
    put32(b, records + 1);
    put16(b, 4);
    put16(b, 0);
    for (int i = 0; i < 3; ++i) put32(b, 0);
    // The device's size in pixels and then in millimetres. The player needs the ratio to turn the
    // frame's 0.01 mm units into the pixels that the records' coordinates are given in.
    for (std::uint32_t v : {1000u, 1000u, 254u, 254u}) put32(b, v);
    b.insert(b.end(), body.begin(), body.end());
    // The closing record: type 14, 20 bytes, no palette entries, the offset where they would
    // begin, and the size once more as its last word.
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) put32(b, v);
    // Offset 48 is the word reserved above: type and size take 8 bytes, bounds and frame 32, and
    // the two words after them 8. This must come after the last append or the stated size falls
    // short.
    set32(b, 48, static_cast<std::uint32_t>(b.size()));
    return b;
  }
};

// A white 24-bit picture of w x h with the metafile played over all of it.
struct Canvas {
  GdiMemoryDC dc;
  std::shared_ptr<GdiBitmap> bitmap;
  // A constructor cannot return the player's result, so it is kept here. Tests check it before the
  // pixels, because a picture that was refused would still pass every probe that expects white.
  bool played = false;
  // Everything happens in the constructor: bitmap, white ground, then playback into the rectangle
  // that covers the whole bitmap. The ground must be painted before playing, since white stands
  // for "nothing drawn here" in the probes and in inked().
  Canvas(const Bytes& metafile, int w, int h) {
    GdiBitmapInfo32 info;
    info.header.width = w;
    info.header.height = h;
    info.header.bitCount = 24;
    bitmap = GdiBitmap::createDIBSection(nullptr, info, DIB_RGB_COLORS);
    dc.selectObject(bitmap);
    dc.fillRect(GdiRect{0, 0, w, h}, GdiBrush::createSolid(kWhite));
    played = playMetafile(dc, metafile.data(), metafile.size(), GdiRect{0, 0, w, h});
  }
  GdiColorRef at(int x, int y) const { return dc.getPixel(x, y); }
  // Counts the pixels that differ from white. Anything drawn in white is therefore not counted,
  // and antialiased or coloured pixels count as much as full ones.
  int inked() const {
    int count = 0;
    for (int y = 0; y < bitmap->height(); ++y)
      for (int x = 0; x < bitmap->width(); ++x) count += at(x, y) != kWhite;
    return count;
  }
};

// A point and the colour expected there, in the units of the picture and not of the canvas. Each
// loop over the cases multiplies by its own scale, 2 or 3 canvas pixels to a unit.
struct Probe {
  int x, y;
  GdiColorRef color;
};

}  // namespace

// A round trip: drawing calls are recorded, the recording is closed to bytes, and those bytes are
// played at three sizes. The probes are given once in window units and scaled, so what is checked
// is that the picture follows its rectangle.
TEST(GdiMetafilePlayer, RecordedWindowsMetafileFillsTheRectangle) {
  // A window of 200 x 100: a red line 2 wide at y 20, a blue triangle, a red square by region.
  GdiMetafileDC recorder(GdiMetafileDC::Format::kWmf);
  // The anisotropic mode lets the extents of the window be stretched to any rectangle. It is set
  // before the extents and before anything is drawn, so that all the coordinates recorded after it
  // are in units of the 200 x 100 window.
  recorder.setMapMode(MM_ANISOTROPIC);
  recorder.setWindowExtEx(200, 100, nullptr);
  recorder.selectObject(GdiPen::create(PS_SOLID, 2, kRed));
  recorder.moveToEx(10, 20, nullptr);
  recorder.lineTo(90, 20);
  recorder.selectObject(GdiBrush::createSolid(kBlue));
  // The slanted side joins (60, 30) and (10, 80), where x + y is 90. The probe (20, 40) adds up to
  // 60 and is inside; (50, 70) adds up to 120 and has to stay white though it lies within the
  // bounding box.
  const GdiPoint triangle[] = {{10, 30}, {60, 30}, {10, 80}};
  recorder.polygon(triangle, 3);
  // The region brings its own red brush while blue is still selected, so red at (140, 50) shows
  // that the brush of the call was recorded and not the selected one.
  const GdiPoint square[] = {{120, 30}, {160, 30}, {160, 70}, {120, 70}};
  recorder.fillRgn(GdiRegion::createPolygon(square, 4, ALTERNATE), GdiBrush::createSolid(kRed));
  // The bytes are held in a value of their own, so they stay usable for all three sizes after the
  // closed metafile is released.
  const Bytes wmf = recorder.close()->bits();
  // The canvases are 100 x 50, 200 x 100 and 400 x 200 pixels: reduced, one to one, and enlarged.
  for (const double scale : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(scale);
    const int w = int(200 * scale), h = int(100 * scale);
    Canvas canvas(wmf, w, h);
    ASSERT_TRUE(canvas.played);
    // Maps window units to canvas pixels, rounding down. At scale 0.5 the probe (50, 20) reads
    // pixel (25, 10), which lies on the line even though its width of 2 has shrunk to about one
    // pixel.
    auto at = [&](int x, int y) { return canvas.at(int(x * scale), int(y * scale)); };
    EXPECT_EQ(at(50, 20), kRed);
    EXPECT_EQ(at(20, 40), kBlue);
    EXPECT_EQ(at(140, 50), kRed);
    EXPECT_EQ(at(100, 90), kWhite);
    EXPECT_EQ(at(50, 70), kWhite);
  }
}

// Table-driven: each case is a whole metafile made with the Wmf helper and a few points that tell
// a right picture from a likely wrong one, such as one inside a shape, one in the corner of its
// box and one outside.
TEST(GdiMetafilePlayer, WindowsRecordsDrawWhatTheySay) {
  // A raster operation is 32 bits but the parameters are 16-bit words, so it is split and the low
  // word goes first. PATCOPY, 0x00F00021, becomes 0x0021 and 0x00F0.
  constexpr std::int32_t kPatCopyLow = PATCOPY & 0xFFFF, kPatCopyHigh = PATCOPY >> 16;
  // Each case: a 100 x 100 window played into 200 x 200 pixels, probed in window units.
  struct Case {
    const char* label;
    Bytes metafile;
    std::vector<Probe> probes;
  };
  const Bytes dib = quadrantDib();
  Bytes stretchTail = dib;
  Bytes placeable;
  {
    // A placeable header whose box (0, 0)-(50, 50) is the window; no window record follows.
    put32(placeable, 0x9AC6CDD7u);
    // This header is 22 bytes and stands before the ordinary one. Its last word, the checksum, is
    // written as 0 below, so the case also expects that a checksum which does not match is no
    // reason to refuse the picture.
    put16(placeable, 0);
    // The box as left, top, right, bottom, then the units to an inch.
    for (std::int32_t v : {0, 0, 50, 50, 1440}) put16(placeable, v);
    put32(placeable, 0);
    put16(placeable, 0);
    // With a box 50 units wide on 200 pixels a unit is 4 pixels, so the square of 25 units covers
    // 100 pixels. The probe (20, 20) reads pixel 40, inside; (60, 60) reads pixel 120, outside.
    // Without the box the square could not be this size.
    const Bytes records = Wmf().brush(kGreen).select(0).nullPen().select(1).rec(0x041B, {25, 25, 0, 0}).bytes();
    placeable.insert(placeable.end(), records.begin(), records.end());
  }
  // An old monochrome device bitmap of 8 x 8: each row's left half 0 bits, its right half 1 bits.
  const Bytes monoRows(16, 0);
  // The high bit is the leftmost pixel, so 0x0F has its 0 bits in columns 0 to 3 and its 1 bits in
  // 4 to 7. The second byte of each row is padding, as rows of these old bitmaps end on a 16-bit
  // word.
  Bytes mono;
  for (int y = 0; y < 8; ++y) mono.insert(mono.end(), {0x0F, 0x00});
  // A palette of green and blue (entries stored red, green, blue, flags).
  const Bytes greenBlue{0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
  // Parameters stand in stored order. The ellipse {90, 90, 10, 10} is bottom, right, top, left,
  // and the block {40, 50, 10, 20} is height 40, width 50, y 10, x 20. Numbers given to select()
  // count every object created before, whatever its kind: in the clip region case the region is 0,
  // so the brush is 1 and the pen is 2.
  const Case cases[] = {
      {"ellipse",
       Wmf().window(100, 100).brush(kGreen).select(0).nullPen().select(1).rec(0x0418, {90, 90, 10, 10}).bytes(),
       {{50, 50, kGreen}, {80, 50, kGreen}, {15, 15, kWhite}, {95, 50, kWhite}}},
      // Counterclockwise from the ray to (90, 50) to the ray to (50, 10): the upper right quarter.
      {"pie",
       Wmf()
           .window(100, 100)
           .brush(kBlue)
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x081A, {10, 50, 50, 90, 90, 90, 10, 10})
           .bytes(),
       {{70, 30, kBlue}, {30, 30, kWhite}, {30, 70, kWhite}, {70, 70, kWhite}}},
      // The chord of the same ends leaves out the triangle at the centre.
      {"chord",
       Wmf()
           .window(100, 100)
           .brush(kBlue)
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x0830, {10, 50, 50, 90, 90, 90, 10, 10})
           .bytes(),
       {{75, 25, kBlue}, {55, 45, kWhite}, {30, 70, kWhite}}},
      {"round rectangle",
       Wmf().window(100, 100).brush(kRed).select(0).nullPen().select(1).rec(0x061C, {40, 40, 90, 90, 10, 10}).bytes(),
       {{50, 50, kRed}, {12, 12, kWhite}, {12, 50, kRed}}},
      {"arc outline",
       Wmf()
           .window(100, 100)
           .rec(0x02FA, {PS_SOLID, 4, 0, 0xFF, 0})
           .select(0)
           .rec(0x0817, {10, 50, 50, 90, 90, 90, 10, 10})
           .bytes(),
       {{78, 22, kRed}, {50, 10, kRed}, {10, 50, kWhite}, {50, 50, kWhite}, {50, 90, kWhite}}},
      {"stretched bitmap",
       Wmf()
           .window(100, 100)
           .rec(0x0F43,
                {std::int32_t(SRCCOPY & 0xFFFF), std::int32_t(SRCCOPY >> 16), DIB_RGB_COLORS, 2, 2, 0, 0, 100, 100, 0,
                 0},
                stretchTail)
           .bytes(),
       {{25, 25, kRed}, {75, 25, kGreen}, {25, 75, kBlue}, {75, 75, kWhite}}},
      // Restoring the state brings back the window the save kept.
      {"saved window",
       Wmf()
           .window(100, 100)
           .rec(0x001E, {})
           .rec(0x020C, {50, 50})
           .rec(0x0127, {-1})
           .brush(kRed)
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x041B, {50, 50, 0, 0})
           .bytes(),
       {{25, 25, kRed}, {75, 75, kWhite}, {75, 25, kWhite}}},
      {"clip rectangle",
       Wmf()
           .window(100, 100)
           .rec(0x0416, {50, 50, 0, 0})
           .brush(kRed)
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{25, 25, kRed}, {75, 75, kWhite}, {25, 75, kWhite}}},
      // A pattern brush takes its object slot, so the solid brush after it is number 1.
      {"object slots",
       Wmf()
           .window(100, 100)
           .rec(0x0142, {0, 0}, dib)
           .brush(kGreen)
           .select(1)
           .nullPen()
           .select(2)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{50, 50, kGreen}}},
      // The pattern tiles the device from its origin: columns 0-3 of each 8 red, 4-7 blue.
      {"pattern brush",
       Wmf()
           .window(100, 100)
           .rec(0x0142, {5, DIB_RGB_COLORS}, halvesPatternDib())
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{1, 1, kRed}, {3, 1, kBlue}, {5, 1, kRed}}},
      {"placeable box", placeable, {{20, 20, kGreen}, {60, 60, kWhite}}},
      {"excluded clip rectangle",
       Wmf()
           .window(100, 100)
           .rec(0x0415, {75, 75, 25, 25})
           .brush(kRed)
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{50, 50, kWhite}, {10, 10, kRed}, {90, 90, kRed}, {50, 10, kRed}}},
      // A region object of one scan (0, 0)-(50, 50) selected as the clip.
      {"clip region object",
       Wmf()
           .window(100, 100)
           .rec(0x06FF, {0, 6, 0, 0, 34, 1, 8, 0, 0, 50, 50, 2, 0, 50, 0, 50, 2})
           .rec(0x012C, {0})
           .brush(kRed)
           .select(1)
           .nullPen()
           .select(2)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{25, 25, kRed}, {75, 25, kWhite}, {25, 75, kWhite}}},
      // A border 10 units wide inside the region (10, 10)-(90, 90).
      {"framed region",
       Wmf()
           .window(100, 100)
           .rec(0x06FF, {0, 6, 0, 0, 34, 1, 8, 10, 10, 90, 90, 2, 10, 90, 10, 90, 2})
           .brush(kRed)
           .rec(0x0429, {0, 1, 10, 10})
           .bytes(),
       {{12, 50, kRed}, {50, 12, kRed}, {88, 50, kRed}, {50, 50, kWhite}, {5, 50, kWhite}}},
      // The brush's colour is entry 1 of the palette selected.
      {"palette index colour",
       Wmf()
           .window(100, 100)
           .rec(0x00F7, {0x300, 2}, greenBlue)
           .rec(0x0234, {0})
           .rec(0x02FC, {0, 1, 0x0100, 0})
           .select(1)
           .nullPen()
           .select(2)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{50, 50, kBlue}}},
      // 0 bits take the text colour, 1 bits the background colour.
      {"device bitmap pattern",
       Wmf()
           .window(100, 100)
           .rec(0x0209, {std::int32_t(kRed & 0xFFFF), 0})
           .rec(0x0201, {0, 0xFF})
           .rec(0x01F9, {0, 8, 8, 2, 0x0101, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, mono)
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{1, 1, kRed}, {3, 1, kBlue}, {5, 1, kRed}}},
      // Viewport records would move the picture out of its rectangle: they are left out.
      {"viewport records",
       Wmf()
           .window(100, 100)
           .rec(0x020E, {1, 1})
           .rec(0x020D, {500, 500})
           .brush(kRed)
           .select(0)
           .nullPen()
           .select(1)
           .rec(0x041B, {100, 100, 0, 0})
           .bytes(),
       {{50, 50, kRed}}},
      // Bit-block records without a bitmap (as spreadsheet cells are painted) fill the destination
      // box x 20..70, y 10..50 with the brush; an operation on the destination alone draws nothing.
      {"bit-block without a source",
       Wmf()
           .window(100, 100)
           .brush(kRed)
           .select(0)
           .rec(0x0940, {kPatCopyLow, kPatCopyHigh, 0, 0, 0, 40, 50, 10, 20})
           .bytes(),
       {{40, 30, kRed}, {80, 30, kWhite}, {40, 60, kWhite}}},
      {"stretching bit-block without a source",
       Wmf()
           .window(100, 100)
           .brush(kRed)
           .select(0)
           .rec(0x0B41, {kPatCopyLow, kPatCopyHigh, 8, 8, 0, 0, 0, 40, 50, 10, 20})
           .bytes(),
       {{40, 30, kRed}, {80, 30, kWhite}, {40, 60, kWhite}}},
      {"device bit-block without a source",
       Wmf()
           .window(100, 100)
           .brush(kRed)
           .select(0)
           .rec(0x0922, {kPatCopyLow, kPatCopyHigh, 0, 0, 0, 40, 50, 10, 20})
           .bytes(),
       {{40, 30, kRed}, {80, 30, kWhite}}},
      {"pattern block",
       Wmf().window(100, 100).brush(kRed).select(0).rec(0x061D, {kPatCopyLow, kPatCopyHigh, 40, 50, 10, 20}).bytes(),
       {{40, 30, kRed}, {80, 30, kWhite}, {40, 60, kWhite}}},
      {"destination inverted",
       Wmf().window(100, 100).brush(kRed).select(0).rec(0x0940, {0x0009, 0x0055, 0, 0, 0, 40, 50, 10, 20}).bytes(),
       {{40, 30, kWhite}}},
  };
  // A failed ASSERT leaves the whole test, so the cases after it do not run, while a failed EXPECT
  // lets the other probes and cases go on. The trace adds the label of the case to either message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(c.metafile, 200, 200);
    ASSERT_TRUE(canvas.played);
    // A window unit is 2 pixels here. That matters for patterns, which tile in device pixels: the
    // probe (3, 1) reads pixel 6, in the blue columns 4 to 7, and (5, 1) reads pixel 10, column 2
    // of the next tile and so red again.
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.at(2 * p.x, 2 * p.y), p.color)
          << "at " << p.x << ", " << p.y << ": " << std::hex << canvas.at(2 * p.x, 2 * p.y);
  }
}

// The same kind of table for enhanced metafiles. Their coordinates are pixels of the reference
// device, and the frame of 100 pixels is fitted to a canvas of 300, so one frame pixel becomes 3
// canvas pixels in each direction.
TEST(GdiMetafilePlayer, EnhancedRecordsFitTheFrameToTheRectangle) {
  struct Case {
    const char* label;
    Bytes metafile;
    std::vector<Probe> probes;  // in frame pixels (0..100)
  };
  // Built apart from the table because the record contains offsets into itself, which are easier
  // to keep right as named values.
  Bytes stretch;
  {
    // EMR_STRETCHDIBITS: the quadrants over the whole frame.
    const Bytes dib = quadrantDib();
    Emf e;
    Bytes tail = dib;
    // Offsets count from the start of the record: 8 bytes of type and size and 18 words of 4 make
    // 80. The bitmap header is therefore at 80 with 40 bytes, and its pixels follow at 120 with
    // the remaining 16.
    const std::uint32_t header = 8 + 72;
    e.rec(81,
          {0, 0, 99, 99, 0, 0, 0, 0, 2, 2, header, 40, header + 40, std::uint32_t(dib.size() - 40), DIB_RGB_COLORS,
           SRCCOPY, 100, 100},
          tail);
    stretch = e.bytes();
  }
  Bytes pattern;
  {
    // The same scheme with fewer fields: 8 bytes and 6 words put the bitmap header at 32 and the
    // pixels at 72. The brush gets handle 1, which the next record selects.
    const Bytes dib = halvesPatternDib();
    Emf e;
    e.rec(94, {1, DIB_RGB_COLORS, 8 + 24, 40, 8 + 24 + 40, std::uint32_t(dib.size() - 40)}, dib)
        .rec(37, {1})
        .nullPen()
        .rec(43, {0, 0, 100, 100});
    pattern = e.bytes();
  }
  Bytes paletteDib;
  {
    // Entries 1 and 0 of a palette of red and green as a 2 x 1 bitmap's colour table, drawn
    // over the lower half, above a rectangle whose brush names entry 1.
    Bytes dib;
    // Laid out as a 40-byte header, a colour table of two 16-bit entries and one row of pixels, 48
    // bytes in all. With palette colours the table holds numbers into the selected palette, not
    // colours, which is what makes its entries two bytes each.
    put32(dib, 40);
    put32(dib, 2);
    put32(dib, 1);
    put16(dib, 1);
    put16(dib, 8);
    // The 2 is the number of colours used. Without it a bitmap of 8 bits a pixel counts as having
    // 256 table entries, and the pixels would be looked for far beyond the end of the record.
    for (std::uint32_t v : {0u, 0u, 0u, 0u, 2u, 0u}) put32(dib, v);
    // The entries are swapped on purpose. Pixel 0 goes through table entry 0 to palette entry 1,
    // green, and pixel 1 through table entry 1 to palette entry 0, red. A player that took the
    // pixels as palette numbers directly would draw the halves the other way round.
    put16(dib, 1);
    put16(dib, 0);
    // One row of two index bytes, 0 and 1, and two bytes of padding.
    for (std::uint8_t v : {0, 1, 0, 0}) dib.push_back(v);
    const std::uint32_t header = 8 + 72;
    // The palette has to be created and selected before the brush and the bitmap, as both are
    // resolved through it. The word 0x00020300 holds the entry count, 2, in its upper half. The
    // high byte 1 in the brush colour 0x01000001 marks a palette index, here entry 1. The bitmap
    // header is counted with its table, 40 + 4 = 44 bytes, and 4 bytes of pixels follow.
    paletteDib =
        Emf()
            .rec(49, {1, 0x00020300, 0x000000FF, 0x0000FF00})
            .rec(48, {1})
            .rec(39, {2, BS_SOLID, 0x01000001, 0})
            .rec(37, {2})
            .nullPen()
            .rec(43, {0, 0, 100, 50})
            .rec(81, {0, 0, 99, 99, 0, 50, 0, 0, 2, 1, header, 44, header + 44, 4, DIB_PAL_COLORS, SRCCOPY, 100, 50},
                 dib)
            .bytes();
  }
  // The transform record holds floats, but rec() takes integer words, so the bit pattern is
  // copied. A conversion to an integer would store 0 instead. Scaling by one half makes the 100 x
  // 100 rectangle end at 50, between the two probes of its case.
  const float half = 0.5f;
  std::uint32_t halfBits;
  std::memcpy(&halfBits, &half, 4);
  // Region data is a 32-byte header (its size, a kind, the number of rectangles, their bytes, the
  // bounds) followed by 16 bytes a rectangle. Two rectangles therefore make the 64 seen in these
  // records and one makes 48. In the records that paint a region, bounds and this byte count come
  // first, and a brush handle, where there is one, stands between the count and the data.
  const Case cases[] = {
      {"ellipse",
       Emf().brush(kGreen).nullPen().rec(42, {10, 10, 90, 90}).bytes(),
       {{50, 50, kGreen}, {14, 14, kWhite}}},
      {"rectangle in a mapped window",
       Emf()
           .rec(17, {MM_ANISOTROPIC})
           .rec(9, {10, 10})
           .rec(11, {100, 100})
           .brush(kBlue)
           .nullPen()
           .rec(43, {0, 0, 5, 5})
           .bytes(),
       {{25, 25, kBlue}, {75, 75, kWhite}}},
      {"world transform",
       Emf().rec(35, {halfBits, 0, 0, halfBits, 0, 0}).brush(kRed).nullPen().rec(43, {0, 0, 100, 100}).bytes(),
       {{25, 25, kRed}, {75, 75, kWhite}}},
      {"stretched bitmap", stretch, {{25, 25, kRed}, {75, 25, kGreen}, {25, 75, kBlue}, {75, 75, kWhite}}},
      {"clip and its reset",
       Emf()
           .rec(30, {0, 0, 50, 50})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .rec(75, {0, RGN_COPY})
           .rec(39, {2, BS_SOLID, kBlue, 0})
           .rec(37, {2})
           .rec(43, {60, 60, 100, 100})
           .bytes(),
       {{25, 25, kRed}, {75, 25, kWhite}, {80, 80, kBlue}}},
      // A clip region of two rectangles in reference pixels replaces the clip; then one more
      // rectangle narrows it.
      {"clip region",
       Emf()
           .rec(75, {64, RGN_COPY, 32, 1, 2, 32, 0, 0, 100, 100, 0, 0, 50, 50, 50, 50, 100, 100})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .rec(75, {48, RGN_AND, 32, 1, 1, 16, 0, 0, 25, 100, 0, 0, 25, 100})
           .rec(39, {2, BS_SOLID, kBlue, 0})
           .rec(37, {2})
           .rec(43, {0, 0, 100, 100})
           .bytes(),
       {{10, 10, kBlue}, {40, 40, kRed}, {75, 75, kRed}, {75, 25, kWhite}, {25, 75, kWhite}, {10, 60, kWhite}}},
      // An intersection with two rectangles keeps each, not their bounds.
      {"clip of two rectangles intersected",
       Emf()
           .rec(75, {64, RGN_AND, 32, 1, 2, 32, 0, 0, 100, 100, 0, 0, 30, 30, 70, 70, 100, 100})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .bytes(),
       {{10, 10, kRed}, {80, 80, kRed}, {50, 50, kWhite}, {80, 10, kWhite}}},
      {"excluded clip rectangle",
       Emf().rec(29, {25, 25, 75, 75}).brush(kRed).nullPen().rec(43, {0, 0, 100, 100}).bytes(),
       {{50, 50, kWhite}, {10, 10, kRed}, {90, 50, kRed}}},
      {"clip difference",
       Emf()
           .rec(75, {48, RGN_DIFF, 32, 1, 1, 16, 0, 0, 50, 100, 0, 0, 50, 100})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .bytes(),
       {{25, 50, kWhite}, {75, 50, kRed}}},
      // A union or exclusive-or with the clip keeps the pixels of each, inside the picture only.
      {"clip union",
       Emf()
           .rec(30, {0, 0, 50, 100})
           .rec(75, {48, RGN_OR, 32, 1, 1, 16, 50, 0, 200, 50, 50, 0, 200, 50})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .bytes(),
       {{25, 75, kRed}, {75, 25, kRed}, {75, 75, kWhite}}},
      {"clip exclusive-or",
       Emf()
           .rec(30, {0, 0, 50, 100})
           .rec(75, {48, RGN_XOR, 32, 1, 1, 16, 25, 0, 75, 50, 25, 0, 75, 50})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .bytes(),
       {{10, 25, kRed}, {40, 25, kWhite}, {60, 25, kRed}, {40, 75, kRed}, {60, 75, kWhite}}},
      // A closed path (a triangle) joined to a clip of the left half, and taken out of the clip.
      {"clip path union",
       Emf()
           .rec(30, {0, 0, 50, 100})
           .rec(59, {})
           .rec(3, {0, 0, 0, 0, 3, 100, 0, 100, 100, 50, 0})
           .rec(60, {})
           .rec(67, {RGN_OR})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .bytes(),
       {{25, 75, kRed}, {90, 50, kRed}, {60, 90, kWhite}}},
      {"clip path difference",
       Emf()
           .rec(59, {})
           .rec(3, {0, 0, 0, 0, 3, 100, 0, 100, 100, 50, 0})
           .rec(60, {})
           .rec(67, {RGN_DIFF})
           .brush(kRed)
           .nullPen()
           .rec(43, {0, 0, 100, 100})
           .bytes(),
       {{25, 75, kRed}, {90, 50, kWhite}}},
      {"region fill with a brush object",
       Emf()
           .rec(39, {1, BS_SOLID, kGreen, 0})
           .rec(71, {0, 0, 100, 100, 64, 1, 32, 1, 2, 32, 0, 0, 100, 100, 0, 0, 30, 30, 70, 70, 100, 100})
           .bytes(),
       {{10, 10, kGreen}, {80, 80, kGreen}, {50, 50, kWhite}}},
      {"region painted with the selected brush",
       Emf().brush(kBlue).rec(74, {0, 0, 100, 100, 48, 32, 1, 1, 16, 0, 0, 50, 50, 0, 0, 50, 50}).bytes(),
       {{25, 25, kBlue}, {75, 75, kWhite}}},
      {"framed region",
       Emf()
           .rec(39, {1, BS_SOLID, kRed, 0})
           .rec(72, {0, 0, 100, 100, 48, 1, 10, 10, 32, 1, 1, 16, 10, 10, 90, 90, 10, 10, 90, 90})
           .bytes(),
       {{12, 50, kRed}, {50, 88, kRed}, {50, 50, kWhite}, {5, 50, kWhite}}},
      {"inverted region",
       Emf().rec(73, {0, 0, 100, 100, 48, 32, 1, 1, 16, 0, 0, 50, 50, 0, 0, 50, 50}).bytes(),
       {{25, 25, 0x000000}, {75, 75, kWhite}}},
      // A cosmetic pen of the user style 10 pixels on, 10 off, along y 50 from the left edge.
      {"user-styled pen",
       Emf()
           .rec(95, {1, 0, 0, 0, 0, PS_COSMETIC | PS_USERSTYLE, 1, BS_SOLID, kRed, 0, 2, 10, 10})
           .rec(37, {1})
           .rec(27, {0, 50})
           .rec(54, {100, 50})
           .bytes(),
       {{1, 50, kRed}, {5, 50, kWhite}, {8, 50, kRed}}},
      {"palette colours", paletteDib, {{50, 25, kGreen}, {25, 75, kGreen}, {75, 75, kRed}}},
      {"opaque box of an empty text",
       Emf().rec(25, {kGreen}).rec(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, ETO_OPAQUE, 10, 10, 50, 50, 0}).bytes(),
       {{30, 30, kGreen}, {60, 60, kWhite}}},
      {"pattern brush", pattern, {{1, 1, kRed}, {2, 1, kBlue}, {3, 1, kRed}}},
      {"polygon16",
       Emf()
           .brush(kBlue)
           .nullPen()
           .rec(86, {0, 0, 0, 0, 3},
                [] {
                  // The 16-bit form of a polygon packs x and y into one word, so three points take
                  // 12 bytes. The count in the record is 3, so the four zero bytes added after
                  // them are not a corner of the triangle.
                  Bytes b;
                  for (std::int32_t v : {0, 0, 100, 0, 0, 100}) put16(b, v);
                  put16(b, 0);
                  put16(b, 0);
                  return b;
                }())
           .bytes(),
       {{20, 20, kBlue}, {80, 80, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(c.metafile, 300, 300);
    ASSERT_TRUE(canvas.played);
    // Device-based features are checked at this scale too. The pen with 10 pixels on and 10 off is
    // probed at x 1, 5 and 8, which are pixels 3 (on), 15 (off) and 24 (on again), so the dashes
    // are expected in canvas pixels and not enlarged with the picture.
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.at(3 * p.x, 3 * p.y), p.color)
          << "at " << p.x << ", " << p.y << ": " << std::hex << canvas.at(3 * p.x, 3 * p.y);
  }
  std::int32_t w = 0, h = 0;
  const Bytes frame = Emf().bytes();
  // Asks for the size without playing. The results come back in the frame's units of 0.01 mm, so
  // 100 reference pixels are reported as 2540 and not as 100.
  ASSERT_TRUE(metafileFrameSize(frame.data(), frame.size(), w, h));
  EXPECT_EQ(w, 2540);
  EXPECT_EQ(h, 2540);
}

namespace {

// Stores each float as its bit pattern, low byte first, as EMF+ records hold them: 1.0f becomes 00
// 00 80 3F. Copying the bytes into an integer avoids reading a float through a pointer of another
// type.
Bytes floats(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put32(b, bits);
  }
  return b;
}
// The integer counterpart of floats(). The two are joined with + so that the data of a record
// reads in the order it is stored.
Bytes words(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) put32(b, v);
  return b;
}
// The left side is taken by value, extended and returned, so named pieces such as the whole frame
// can be reused in many records unchanged. Bytes is an alias of a standard vector, so this
// operator is found only through the enclosing namespace and has to be declared before the code
// that uses it.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// EMF+ records, carried by one comment record of an enhanced metafile.
struct Plus {
  // The EMF+ records alone. The constructor puts the header record in first, so a picture begun
  // with Plus() already has one in front of whatever is chained on.
  Bytes body;
  // The header: EMF+ only, or dual (the plain records draw the same), at 100 dpi.
  explicit Plus(bool dual = false) { rec(0x4001, dual ? 1 : 0, words({0xDBC01002u, 0, 100, 100})); }
  // The data is padded to whole words, as records are.
  Plus& rec(std::uint16_t type, std::uint16_t flags, Bytes data) {
    // Rounds up to a multiple of four and fills with zeros: 17 bytes become 20. The sizes written
    // below include the padding, so a reader that trusts them sees those zeros as data.
    data.resize((data.size() + 3) / 4 * 4, 0);
    put16(body, type);
    put16(body, flags);
    // Two sizes are stored: the whole record, with its 12 bytes of type, flags and sizes, and then
    // the data by itself. For 24 bytes of data they are 36 and 24.
    put32(body, static_cast<std::uint32_t>(12 + data.size()));
    put32(body, static_cast<std::uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    return *this;
  }
  // Wraps everything in one comment record. Its byte count covers the identifier word, hence the
  // 4, as well as the EMF+ records. An Emf comes back and not finished bytes, so plain records can
  // still be added after the comment, as the dual picture does.
  Emf emf() const {
    Emf e;
    e.rec(70, {static_cast<std::uint32_t>(4 + body.size()), 0x2B464D45u}, body);
    return e;
  }
};

// EMF+ colours carry alpha in the top byte, then red, green and blue, with FF meaning opaque.
// Compared with kRed and kBlue above, red and blue change places.
constexpr std::uint32_t kArgbRed = 0xFFFF0000u, kArgbGreen = 0xFF00FF00u, kArgbBlue = 0xFF0000FFu;
// EMF+ rectangles are x, y, width and height, not two corners. Starting at 0 the two forms look
// the same, but {25, 0, 50, 50} reaches to x 75.
const Bytes kWholeFrame = floats({0, 0, 100, 100});

}  // namespace

// Pictures drawn by EMF+ records inside the comment. The flags of an object record hold the kind
// of object in the high byte and its slot in the low byte, so 0x0101 is a brush in slot 1 and
// 0x0202 a pen in slot 2. In the fill records here, 0x8000 says that the first word is a colour;
// without it the word is the slot of a brush.
TEST(GdiMetafilePlayer, PlusRecordsDrawPicturesThatHaveNoOthers) {
  struct Case {
    const char* label;
    Bytes metafile;
    std::vector<Probe> probes;  // in frame pixels (0..100)
  };
  // A version word, the kind of brush (0, a solid one) and its colour. Slots are filled by object
  // records before the drawing record that names them.
  const Bytes solidGreen = words({0xDBC01002u, 0, kArgbGreen});
  // A pen 4 units wide with a complete brush object after it, version word included. On the line
  // at y 50 it covers about y 48 to 52, so the probe at y 40 has to be white.
  const Bytes redPen = words({0xDBC01002u, 0, 0, 2}) + floats({4}) + words({0xDBC01002u, 0, kArgbRed});
  // Four points as pairs of floats, then a type byte for each: 0 starts the figure, 1 draws a
  // line, and 0x81 draws a line and closes it. The points outline the upper half of the frame.
  const Bytes halfPath = words({0xDBC01002u, 4, 0}) + floats({0, 0, 100, 0, 100, 50, 0, 50}) + Bytes{0, 1, 1, 0x81};
  Bytes runsPast = Plus().body;
  {
    // A fill whose size runs past its comment: nothing of it is read.
    Plus bad;
    // Damaged after it is built, because rec() would write a size that fits. The fill would paint
    // the frame red if it were read, so white at the centre shows that it was left out.
    bad.rec(0x400A, 0x8000, words({kArgbRed, 1}) + kWholeFrame);
    runsPast = bad.body;
    // The header record takes 12 + 16 = 28 bytes, and the count of data bytes is 8 bytes into the
    // record after it, which gives 36. The count was 24 and becomes 255, more than the comment
    // holds.
    runsPast[16 + 16 + 4] = 0xFF;  // the fill's size
  }
  Emf pastEnd;
  // Wrapped by hand from the altered bytes. The comment's own count is correct, so the damage lies
  // in the inner record alone and the enhanced metafile around it still plays to its end.
  pastEnd.rec(70, {static_cast<std::uint32_t>(4 + runsPast.size()), 0x2B464D45u}, runsPast);
  // World transforms and clips act on the records after them, so order is part of each case. The
  // saved world is scaled by 4 between saving and restoring; if the restore were ignored, the
  // square of 25 would reach x 100 and paint the probe at 40. In the dual picture the EMF+ fill
  // would turn everything red, so white at (75, 75) shows that the plain records were used
  // instead.
  const Case cases[] = {
      {"rectangles in an inline colour",
       Plus().rec(0x400A, 0x8000, words({kArgbBlue, 1}) + floats({0, 0, 50, 50})).emf().bytes(),
       {{25, 25, kBlue}, {75, 75, kWhite}}},
      {"brush object under a scaled world",
       Plus()
           .rec(0x4008, 0x0101, solidGreen)
           .rec(0x402E, 0, floats({2, 2}))
           .rec(0x400A, 0, words({1, 1}) + floats({0, 0, 25, 25}))
           .emf()
           .bytes(),
       {{40, 40, kGreen}, {60, 60, kWhite}}},
      {"lines with a pen object",
       Plus().rec(0x4008, 0x0202, redPen).rec(0x400D, 0x0002, words({2}) + floats({10, 50, 90, 50})).emf().bytes(),
       {{50, 50, kRed}, {50, 40, kWhite}}},
      {"path filled",
       Plus().rec(0x4008, 0x0303, halfPath).rec(0x4014, 0x8003, words({kArgbRed})).emf().bytes(),
       {{50, 25, kRed}, {50, 75, kWhite}}},
      {"clip rectangle intersected",
       Plus()
           .rec(0x4032, 0x0100, floats({0, 0, 50, 100}))
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + kWholeFrame)
           .emf()
           .bytes(),
       {{25, 50, kRed}, {75, 50, kWhite}}},
      // Clip rectangles combined by the mode in the flags: union, exclusive-or, complement.
      {"clip union",
       Plus()
           .rec(0x4032, 0x0000, floats({0, 0, 50, 100}))
           .rec(0x4032, 0x0200, floats({50, 0, 50, 50}))
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + kWholeFrame)
           .emf()
           .bytes(),
       {{25, 75, kRed}, {75, 25, kRed}, {75, 75, kWhite}}},
      {"clip exclusive-or",
       Plus()
           .rec(0x4032, 0x0000, floats({0, 0, 50, 100}))
           .rec(0x4032, 0x0300, floats({25, 0, 50, 50}))
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + kWholeFrame)
           .emf()
           .bytes(),
       {{10, 25, kRed}, {40, 25, kWhite}, {60, 25, kRed}, {60, 75, kWhite}}},
      {"clip complement",
       Plus()
           .rec(0x4032, 0x0000, floats({0, 0, 50, 100}))
           .rec(0x4032, 0x0500, floats({25, 0, 50, 100}))
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + kWholeFrame)
           .emf()
           .bytes(),
       {{60, 50, kRed}, {40, 50, kWhite}, {80, 50, kWhite}}},
      {"ellipse",
       Plus().rec(0x400E, 0x8000, words({kArgbGreen}) + floats({10, 10, 80, 80})).emf().bytes(),
       {{50, 50, kGreen}, {12, 12, kWhite}}},
      // 12.7 mm at 100 dpi are 50 reference pixels.
      {"page in millimetres",
       Plus()
           .rec(0x4030, 6, floats({1}))
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + floats({0, 0, 12.7f, 12.7f}))
           .emf()
           .bytes(),
       {{40, 40, kRed}, {60, 60, kWhite}}},
      {"saved world restored",
       Plus()
           .rec(0x4025, 0, words({7}))
           .rec(0x402E, 0, floats({4, 4}))
           .rec(0x4026, 0, words({7}))
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + floats({0, 0, 25, 25}))
           .emf()
           .bytes(),
       {{10, 10, kRed}, {40, 40, kWhite}}},
      {"dual picture drawn by its plain records",
       Plus(true)
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + kWholeFrame)
           .emf()
           .brush(kBlue)
           .nullPen()
           .rec(43, {0, 0, 50, 50})
           .bytes(),
       {{25, 25, kBlue}, {75, 75, kWhite}}},
      {"record running past its comment", pastEnd.bytes(), {{50, 50, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(c.metafile, 300, 300);
    ASSERT_TRUE(canvas.played);
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.at(3 * p.x, 3 * p.y), p.color)
          << "at " << p.x << ", " << p.y << ": " << std::hex << canvas.at(3 * p.x, 3 * p.y);
  }
  // Text of a font object, placed at its layout box.
  const Bytes font =
      words({0xDBC01002u}) + floats({20}) + words({2, 0, 0, 5}) + Bytes{'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0, 0, 0};
  // The colour, the slot of a string format, the number of characters, the layout box as x, y,
  // width and height, and the characters as 16-bit units. The record's flags, 0x8004, say that the
  // colour is inline and the font is in slot 4.
  const Bytes text = words({kArgbBlue, 0, 2}) + floats({10, 10, 80, 30}) + Bytes{'H', 0, 'I', 0};
  Canvas written(Plus().rec(0x4008, 0x0604, font).rec(0x401C, 0x8004, text).emf().bytes(), 300, 300);
  ASSERT_TRUE(written.played);
  // Which pixels a glyph covers depends on the font installed, so the check asks for a fair amount
  // of ink and names no position.
  EXPECT_GT(written.inked(), 100);
}

namespace {

// An EMF+ bitmap image object of pixels: width, height, stride, pixel format, then the rows.
Bytes plusBitmap(std::uint32_t width, std::uint32_t height, std::uint32_t stride, std::uint32_t format,
                 const Bytes& rows) {
  // The word after the version tells a bitmap (1) from a metafile (2), and the last one tells raw
  // rows (0) from an encoded picture file (1). The stride is the number of bytes from one row to
  // the next, and the rows run from the top down, unlike those of the DIBs above.
  return words({0xDBC01002u, 1, width, height, stride, format, 0}) + rows;
}
// A region object of its nodes, root first.
Bytes plusRegion(const Bytes& nodes) { return words({0xDBC01002u, 2}) + nodes; }
// A node of a region tree: a word for its kind and then, for a rectangle, x, y, width and height.
// A combining node has no rectangle but is followed directly by its two operands, so trees are
// built by joining these with +.
Bytes rectNode(float x, float y, float w, float h) { return words({0x10000000u}) + floats({x, y, w, h}); }

}  // namespace

// Images, regions and points packed as relative or 16-bit values, in pictures of EMF+ records.
TEST(GdiMetafilePlayer, PlusImagesRegionsAndPackedPointsDraw) {
  struct Case {
    const char* label;
    Bytes metafile;
    std::vector<Probe> probes;  // in frame pixels (0..100)
  };
  // Relative points (0, 0), (+100, 0), (-100, +100): 7-bit steps are one byte, 15-bit two.
  const Bytes relativeTriangle = Bytes{0, 0, 0x80, 100, 0, 0xFF, 0x9C, 0x80, 100};
  // The top half as a path of relative points with its types in runs: start, two lines, a closing line.
  const Bytes runPath = words({0xDBC01002u, 4, 0x1800}) + Bytes{0, 0, 0x80, 100, 0, 0, 50, 0xFF, 0x9C, 0} +
                        Bytes{1, 0, 2, 1, 1, 0x81, 0, 0};
  // A 2 x 2 image: red, green on top; blue and a transparent pixel below.
  const Bytes argbQuads = plusBitmap(2, 2, 8, 0x0026200Au, words({kArgbRed, kArgbGreen, kArgbBlue, 0x00FFFFFFu}));
  // The slot of the image attributes, the unit of the source rectangle, the source in image pixels
  // and the destination in the frame. Slot 0 has no attributes in it in these pictures.
  const Bytes drawWhole = words({0, 2}) + floats({0, 0, 2, 2}) + kWholeFrame;
  // Turned a quarter: the image's top edge runs down the frame's right edge.
  const Bytes drawTurned = words({0, 2}) + floats({0, 0, 2, 2}) + words({3}) + floats({100, 0, 100, 100, 0, 0});
  // A 2 x 1 image of 8-bit indices into a palette of red and blue, in two pieces.
  const Bytes indexed = words({0xDBC01002u, 1, 2, 1, 4, 0x00030803u, 0, 0, 2, kArgbRed, kArgbBlue}) + Bytes{0, 1, 0, 0};
  // The object is 48 bytes, cut after 20. A piece that has more to follow carries the flag 0x8000
  // (0x8501 against 0x0501) and begins with the size of the whole object, so this record holds 4 +
  // 20 bytes. The cut falls inside the image's header, so neither piece can be read without the
  // other.
  const Bytes firstPiece =
      words({static_cast<std::uint32_t>(indexed.size())}) + Bytes(indexed.begin(), indexed.begin() + 20);
  // The remaining 28 bytes, with no size in front, as its record does not carry the flag.
  const Bytes lastPiece(indexed.begin() + 20, indexed.end());
  // A picture file of the quadrant DIB.
  Bytes bmpFile{'B', 'M'};
  {
    // A file header of 14 bytes goes before the DIB: the two letters, the file size of 14 + 56 =
    // 70, a zero word, and 54, the offset of the pixels after both headers (14 + 40).
    const Bytes dib = quadrantDib();
    put32(bmpFile, static_cast<std::uint32_t>(14 + dib.size()));
    put32(bmpFile, 0);
    put32(bmpFile, 54);
    bmpFile = bmpFile + dib;
  }
  // Stride and pixel format are 0 because the file describes its own pixels. Cutting the file to
  // 30 of its 70 bytes, as a later case does, ends it inside the bitmap header.
  const Bytes picture = words({0xDBC01002u, 1, 2, 2, 0, 0, 1}) + bmpFile;
  // A metafile image: an enhanced metafile whose upper-left quarter is blue.
  const Bytes inner = Emf().brush(kBlue).nullPen().rec(43, {0, 0, 50, 50}).bytes();
  // The byte count is followed by a complete enhanced metafile with its own header and closing
  // record, so drawing this image means playing one metafile inside another.
  const Bytes metafileImage = words({0xDBC01002u, 2, 3, static_cast<std::uint32_t>(inner.size())}) + inner;
  // In a two-byte step the top bit marks the length and the other 15 bits are a signed number: 80
  // 64 is +100 and FF 9C is -100. The relative triangle takes 9 bytes, and with 8 before it the 17
  // are padded to 20. The three zero bytes could pass for one more point, so the case that claims
  // too many asks for five and not four.
  const Case cases[] = {
      {"relative points",
       Plus().rec(0x400C, 0x8800, words({kArgbRed, 3}) + relativeTriangle).emf().bytes(),
       {{20, 20, kRed}, {80, 80, kWhite}}},
      {"16-bit points",
       Plus().rec(0x400C, 0xC000, words({kArgbRed, 3}) + Bytes{0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 100, 0}).emf().bytes(),
       {{20, 20, kRed}, {80, 80, kWhite}}},
      // The padding holds a fourth point, not a fifth.
      {"relative points beyond their record",
       Plus().rec(0x400C, 0x8800, words({kArgbRed, 5}) + relativeTriangle).emf().bytes(),
       {{20, 20, kWhite}}},
      {"path of relative points and type runs",
       Plus().rec(0x4008, 0x0303, runPath).rec(0x4014, 0x8003, words({kArgbRed})).emf().bytes(),
       {{50, 25, kRed}, {50, 75, kWhite}}},
      {"region of an exclusive-or",
       Plus()
           .rec(0x4008, 0x0402, plusRegion(words({3}) + rectNode(0, 0, 50, 100) + rectNode(25, 0, 50, 50)))
           .rec(0x4013, 0x8002, words({kArgbRed}))
           .emf()
           .bytes(),
       {{10, 25, kRed}, {40, 25, kWhite}, {60, 25, kRed}, {40, 75, kRed}, {60, 75, kWhite}}},
      {"region of everything less a path",
       Plus()
           .rec(0x4008, 0x0402,
                plusRegion(words({4, 0x10000003u, 0x10000001u, static_cast<std::uint32_t>(runPath.size())}) + runPath))
           .rec(0x4013, 0x8002, words({kArgbRed}))
           .emf()
           .bytes(),
       {{50, 25, kWhite}, {50, 75, kRed}}},
      {"region as the clip",
       Plus()
           .rec(0x4008, 0x0401, plusRegion(rectNode(0, 0, 50, 100)))
           .rec(0x4034, 0x0001, {})
           .rec(0x400A, 0x8000, words({kArgbRed, 1}) + kWholeFrame)
           .emf()
           .bytes(),
       {{25, 50, kRed}, {75, 50, kWhite}}},
      {"region of an unknown node",
       Plus().rec(0x4008, 0x0402, plusRegion(words({7}))).rec(0x4013, 0x8002, words({kArgbRed})).emf().bytes(),
       {{50, 50, kWhite}}},
      {"bitmap over a rectangle",
       Plus().rec(0x4008, 0x0501, argbQuads).rec(0x401A, 0x0001, drawWhole).emf().bytes(),
       {{25, 25, kRed}, {75, 25, kGreen}, {25, 75, kBlue}, {75, 75, kWhite}}},
      {"bitmap over turned points",
       Plus().rec(0x4008, 0x0501, argbQuads).rec(0x401B, 0x0001, drawTurned).emf().bytes(),
       {{75, 25, kRed}, {75, 75, kGreen}, {25, 25, kBlue}, {25, 75, kWhite}}},
      {"indexed bitmap in two pieces",
       Plus()
           .rec(0x4008, 0x8501, firstPiece)
           .rec(0x4008, 0x0501, lastPiece)
           .rec(0x401A, 0x0001, words({0, 2}) + floats({0, 0, 2, 1}) + kWholeFrame)
           .emf()
           .bytes(),
       {{25, 50, kRed}, {75, 50, kBlue}}},
      {"pieces beyond their whole size",
       Plus()
           .rec(0x4008, 0x8501, words({8}) + Bytes(indexed.begin(), indexed.begin() + 20))
           .rec(0x4008, 0x0501, lastPiece)
           .rec(0x401A, 0x0001, words({0, 2}) + floats({0, 0, 2, 1}) + kWholeFrame)
           .emf()
           .bytes(),
       {{25, 50, kWhite}, {75, 50, kWhite}}},
      {"rows beyond the bitmap's bytes",
       Plus()
           .rec(0x4008, 0x0501, plusBitmap(2, 200, 8, 0x0026200Au, words({kArgbRed, kArgbRed})))
           .rec(0x401A, 0x0001, drawWhole)
           .emf()
           .bytes(),
       {{25, 25, kWhite}}},
      {"picture file",
       Plus().rec(0x4008, 0x0501, picture).rec(0x401A, 0x0001, drawWhole).emf().bytes(),
       {{25, 25, kRed}, {75, 25, kGreen}, {25, 75, kBlue}, {75, 75, kWhite}}},
      {"damaged picture file",
       Plus()
           .rec(0x4008, 0x0501, words({0xDBC01002u, 1, 2, 2, 0, 0, 1}) + Bytes(bmpFile.begin(), bmpFile.begin() + 30))
           .rec(0x401A, 0x0001, drawWhole)
           .emf()
           .bytes(),
       {{25, 25, kWhite}}},
      {"metafile image",
       Plus()
           .rec(0x4008, 0x0501, metafileImage)
           .rec(0x401A, 0x0001, words({0, 2}) + floats({0, 0, 100, 100}) + kWholeFrame)
           .emf()
           .bytes(),
       {{25, 25, kBlue}, {75, 75, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(c.metafile, 300, 300);
    ASSERT_TRUE(canvas.played);
    // Images are probed at the middle of each quarter, well away from the edges between image
    // pixels, so the result does not hang on how the scaling rounds there.
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.at(3 * p.x, 3 * p.y), p.color)
          << "at " << p.x << ", " << p.y << ": " << std::hex << canvas.at(3 * p.x, 3 * p.y);
  }
}

namespace {

// The 2 x 2 image of red, green on top, blue and a transparent pixel below, as a texture brush
// object: its wrap mode and a transform from image pixels to world units.
Bytes textureBrush(std::uint32_t wrap, std::initializer_list<float> transform) {
  // The words are the version, the kind of brush, a flag saying that a transform is present, and
  // the wrap mode. The six floats of the transform must follow, and then a whole image object with
  // its own version word. Giving fewer than six floats would shift the image that comes after
  // them.
  return words({0xDBC01002u, 2, 0x02, wrap}) + floats(transform) +
         plusBitmap(2, 2, 8, 0x0026200Au, words({kArgbRed, kArgbGreen, kArgbBlue, 0x00FFFFFFu}));
}
// Image attributes: wrap mode and clamp colour.
Bytes imageAttributes(std::uint32_t wrap, std::uint32_t clamp) { return words({0xDBC01002u, 0, wrap, clamp, 0, 0}); }
// The image's transparent pixel leaves the canvas as it was, which is white. The name makes the
// expectation readable, but a probe cannot tell it from a pixel that was never filled.
constexpr GdiColorRef kTransparent = kWhite;

}  // namespace

// Fills of texture brushes: the image tiled (mirrored by its wrap mode) or once, under its own
// transform and the world's.
TEST(GdiMetafilePlayer, TextureBrushesTileTheirImage) {
  struct Case {
    const char* label;
    Bytes metafile;
    std::vector<Probe> probes;  // in frame pixels (0..100); a texel is 25 of them
  };
  // One rectangle filled with the brush in slot 1; the first word is a slot because the record's
  // flags are 0 here.
  const Bytes fillAll = words({1, 1}) + kWholeFrame;
  // A scale of 25 turns each image pixel into a square of 25 frame pixels, so the 2 x 2 image
  // makes a tile of 50 and the frame shows two tiles each way. The differences between wrap modes
  // are then seen in the probes beyond 50.
  auto filled = [&](std::uint32_t wrap) {
    return Plus().rec(0x4008, 0x0101, textureBrush(wrap, {25, 0, 0, 25, 0, 0})).rec(0x400A, 0, fillAll).emf().bytes();
  };
  // Tiled, x 60 is 10 into the second tile and red again; mirrored in x that tile is read right to
  // left, so x 60 is green and x 85 red. In the turned case a point of the image (u, v) lands at x
  // = 50 - 25v, y = 25u: the probe (65, 10) gives v = -0.6, which wraps to the lower row and is
  // blue. The singular transform has 25 * 25 - 25 * 25 = 0 as its determinant, so no point can be
  // mapped back to the image.
  const Case cases[] = {
      {"tiled", filled(0),
       {{10, 10, kRed}, {35, 10, kGreen}, {10, 35, kBlue}, {35, 35, kTransparent}, {60, 10, kRed}, {85, 60, kGreen}, {60, 85, kBlue}}},
      {"mirrored in x", filled(1), {{10, 10, kRed}, {60, 10, kGreen}, {85, 10, kRed}, {60, 60, kGreen}}},
      {"mirrored in y", filled(2), {{10, 60, kBlue}, {10, 85, kRed}, {60, 10, kRed}}},
      {"mirrored in both", filled(3), {{60, 60, kTransparent}, {85, 85, kRed}, {60, 85, kGreen}}},
      {"clamped", filled(4), {{10, 10, kRed}, {35, 10, kGreen}, {60, 10, kWhite}, {10, 60, kWhite}}},
      {"clamped and moved",
       Plus().rec(0x4008, 0x0101, textureBrush(4, {25, 0, 0, 25, 50, 50})).rec(0x400A, 0, fillAll).emf().bytes(),
       {{10, 10, kWhite}, {60, 60, kRed}, {85, 60, kGreen}}},
      {"under a scaled world",
       Plus().rec(0x4008, 0x0101, textureBrush(0, {25, 0, 0, 25, 0, 0})).rec(0x402E, 0, floats({2, 2}))
           .rec(0x400A, 0, words({1, 1}) + floats({0, 0, 50, 50})).emf().bytes(),
       {{40, 40, kRed}, {60, 10, kGreen}, {10, 60, kBlue}}},
      {"only inside the shape",
       Plus().rec(0x4008, 0x0101, textureBrush(0, {25, 0, 0, 25, 0, 0})).rec(0x400A, 0, words({1, 1}) + floats({0, 0, 50, 100}))
           .emf().bytes(),
       {{10, 60, kRed}, {60, 10, kWhite}}},
      {"filling a region",
       Plus().rec(0x4008, 0x0101, textureBrush(0, {25, 0, 0, 25, 0, 0})).rec(0x4008, 0x0402, plusRegion(rectNode(50, 0, 50, 100)))
           .rec(0x4013, 0x0002, words({1})).emf().bytes(),
       {{10, 10, kWhite}, {60, 10, kRed}, {85, 35, kTransparent}}},
      {"turned a quarter",
       Plus().rec(0x4008, 0x0101, textureBrush(0, {0, 25, -25, 0, 50, 0})).rec(0x400A, 0, fillAll).emf().bytes(),
       // Image x runs down, image y to the left from x = 50.
       {{40, 10, kRed}, {40, 35, kGreen}, {10, 10, kBlue}, {65, 10, kBlue}, {90, 10, kRed}}},
      {"cut image", [] {
         // Starts from a valid brush so that the cut is the single difference from the "tiled"
         // case.
         Bytes brush = textureBrush(0, {25, 0, 0, 25, 0, 0});
         // A row is two pixels of 4 bytes, so this removes exactly the second row while the header
         // still states a height of 2. Even the first row, whose bytes are there, must not be
         // painted.
         brush.resize(brush.size() - 8);  // its last row
         return Plus().rec(0x4008, 0x0101, brush).rec(0x400A, 0, words({1, 1}) + kWholeFrame).emf().bytes();
       }(),
       {{10, 10, kWhite}}},
      {"wrap mode out of range", Plus().rec(0x4008, 0x0101, textureBrush(9, {25, 0, 0, 25, 0, 0})).rec(0x400A, 0, fillAll).emf().bytes(),
       {{10, 10, kWhite}}},
      {"singular transform", Plus().rec(0x4008, 0x0101, textureBrush(0, {25, 25, 25, 25, 0, 0})).rec(0x400A, 0, fillAll).emf().bytes(),
       {{10, 10, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(c.metafile, 300, 300);
    ASSERT_TRUE(canvas.played);
    // A frame pixel is a block of 3 x 3 canvas pixels; the added 1 reads its middle one, which
    // keeps the probe off the border between two blocks.
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.at(3 * p.x + 1, 3 * p.y + 1), p.color)
          << "at " << p.x << ", " << p.y << ": " << std::hex << canvas.at(3 * p.x + 1, 3 * p.y + 1);
  }
  // A pen of a texture brush draws in the texture's mean colour.
  const Bytes texturePen = words({0xDBC01002u, 0, 0, 2}) + floats({4}) + textureBrush(0, {1, 0, 0, 1, 0, 0});
  // The pen embeds the texture brush where the red pen above has a solid one. The line runs along
  // y 50, so canvas pixel (150, 150) is in the middle of it.
  Canvas lined(
      Plus().rec(0x4008, 0x0202, texturePen).rec(0x400D, 0x0002, words({2}) + floats({10, 50, 90, 50})).emf().bytes(),
      300, 300);
  // Asks just for a colour other than white: the test fixes that the line is drawn, not the exact
  // mean of the texture.
  EXPECT_NE(lined.at(150, 150), kWhite);
}

// Bitmaps of 16 bits a channel, and image attributes that say how an image is read beyond its
// pixels.
TEST(GdiMetafilePlayer, PlusImagesOfWidePixelsAndAttributesDraw) {
  struct Case {
    const char* label;
    Bytes metafile;
    std::vector<Probe> probes;  // in frame pixels (0..100)
  };
  // Packs channels of 16 bits, low byte first, in the stored order of blue, green, red and, where
  // the format has it, alpha.
  auto wide = [](std::initializer_list<std::uint16_t> channels) {
    Bytes b;
    for (std::uint16_t c : channels) put16(b, c);
    return b;
  };
  const Bytes drawTwoByOne = words({0, 2}) + floats({0, 0, 2, 1}) + kWholeFrame;
  // Puts the image in slot 1 and stretches its two pixels over the whole frame, so the left pixel
  // is probed at x 25 and the right one at x 75.
  auto image = [&](const Bytes& object) {
    return Plus().rec(0x4008, 0x0501, object).rec(0x401A, 0x0001, drawTwoByOne).emf().bytes();
  };
  const Bytes quads = plusBitmap(2, 2, 8, 0x0026200Au, words({kArgbRed, kArgbGreen, kArgbBlue, 0x00FFFFFFu}));
  // The source is twice the image each way: its pixels fill the upper-left quarter.
  auto beyond = [&](const Bytes& attributes) {
    // The source rectangle is 4 x 4 for an image of 2 x 2, so a source pixel is 25 frame pixels
    // and every probe at 50 or beyond asks for something outside the image. Image attributes
    // decide what is found there.
    Plus plus;
    plus.rec(0x4008, 0x0501, quads);
    // With empty attributes no object is sent, yet the drawing record still names slot 2. The case
    // without attributes therefore also covers a reference to an empty slot.
    if (!attributes.empty()) plus.rec(0x4008, 0x0802, attributes);
    return plus.rec(0x401A, 0x0001, words({2, 2}) + floats({0, 0, 4, 4}) + kWholeFrame).emf().bytes();
  };
  // Channels are reduced to 8 bits: 0x8000 becomes 128. In the premultiplied case red is already
  // scaled by an alpha of one half, so white adds the other 127 to each channel and gives (255,
  // 127, 127); multiplying by alpha again would make the red too dark. The attributes cut short
  // have 4 words where whole ones have 6, and are treated as if there were none.
  const Case cases[] = {
      {"48-bit colours",
       image(plusBitmap(2, 1, 12, 0x0010300Cu, wide({0, 0, 0xFFFF, 0xFFFF, 0x8000, 0}))),
       {{25, 50, kRed}, {75, 50, gdiRgb(0, 128, 255)}}},
      {"64-bit colours and alpha",
       image(plusBitmap(2, 1, 16, 0x0034400Du, wide({0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0}))),
       {{25, 50, kRed}, {75, 50, kWhite}}},
      {"64-bit premultiplied",
       image(plusBitmap(2, 1, 16, 0x001A400Eu, wide({0, 0, 0x8000, 0x8000, 0, 0xFFFF, 0, 0xFFFF}))),
       {{25, 50, gdiRgb(255, 127, 127)}, {75, 50, kGreen}}},
      {"64-bit rows beyond their bytes",
       image(plusBitmap(2, 1, 8, 0x0034400Du, wide({0, 0, 0xFFFF, 0xFFFF}))),
       {{25, 50, kWhite}}},
      {"no attributes: nothing beyond the image",
       beyond({}),
       {{10, 10, kRed}, {35, 10, kGreen}, {60, 10, kWhite}, {10, 60, kWhite}}},
      {"tiled",
       beyond(imageAttributes(0, 0)),
       {{60, 10, kRed}, {85, 10, kGreen}, {60, 60, kRed}, {85, 85, kTransparent}}},
      {"mirrored in both", beyond(imageAttributes(3, 0)), {{60, 10, kGreen}, {60, 60, kTransparent}, {85, 85, kRed}}},
      {"clamped to a colour",
       beyond(imageAttributes(4, kArgbBlue)),
       {{10, 10, kRed}, {60, 10, kBlue}, {60, 60, kBlue}}},
      {"attributes of an unknown wrap mode", beyond(imageAttributes(8, kArgbBlue)), {{60, 10, kWhite}}},
      {"attributes cut short", beyond(words({0xDBC01002u, 0, 0, 0})), {{60, 10, kWhite}}},
      {"image under a clip",
       Plus()
           .rec(0x4032, 0x0100, floats({0, 0, 50, 100}))
           .rec(0x4008, 0x0501, quads)
           .rec(0x401A, 0x0001, words({0, 2}) + floats({0, 0, 2, 2}) + kWholeFrame)
           .emf()
           .bytes(),
       {{25, 25, kRed}, {75, 25, kWhite}, {25, 75, kBlue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(c.metafile, 300, 300);
    ASSERT_TRUE(canvas.played);
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.at(3 * p.x + 1, 3 * p.y + 1), p.color)
          << "at " << p.x << ", " << p.y << ": " << std::hex << canvas.at(3 * p.x + 1, 3 * p.y + 1);
  }
}

// The same two letters are written in a Windows and in an enhanced metafile and played at two
// sizes. Amounts of ink are compared and not shapes, so the test does not depend on the details of
// the font.
TEST(GdiMetafilePlayer, TextIsDrawnInTheFontScaledToThePicture) {
  GdiLogFont probe;
  probe.height = -20;
  std::copy_n(u"Arial", 5, probe.faceName);
  // Without the font the amounts of ink would say nothing about the player, so the test is skipped
  // rather than failed.
  if (!GdiFont::createIndirect(probe)) GTEST_SKIP() << "no Arial or alias of it installed for text";
  Bytes font;
  // Five words: height, width, two angles and weight. A negative height asks for the size of the
  // characters without the extra space of the line. The 8 zero bytes after them complete the
  // 18-byte font without a face name.
  for (std::int32_t v : {-40, 0, 0, 0, 400}) put16(font, v);
  font.resize(font.size() + 8, 0);
  // META_TEXTOUT: the length, the string, then y and x.
  Bytes text;
  // The string has an even length, so the coordinates follow it directly. An odd one would need a
  // byte of padding to keep them on a word.
  put16(text, 2);
  text.push_back('H');
  text.push_back('H');
  put16(text, 10);
  put16(text, 10);
  const Bytes plain = Wmf().window(100, 100).rec(0x02FB, {}, font).select(0).rec(0x0521, {}, text).bytes();
  // A handle of 4 bytes and a font description of 92. Inside the description the height is at 0
  // and the weight at 16, which is why the writes below go to 4 and 20.
  Bytes emfFont(4 + 92, 0);
  set32(emfFont, 0, 1);
  set32(emfFont, 4, static_cast<std::uint32_t>(-40));
  set32(emfFont, 20, 400);
  Bytes emfText(8 + 40 + 4, 0);
  // EMRTEXT at the record's offset 36: reference (10, 10), two characters at offset 76.
  set32(emfText, 0, 10);
  set32(emfText, 4, 10);
  set32(emfText, 8, 2);
  // String offsets count from the start of the record and not from this buffer: 8 bytes of type
  // and size, 28 of bounds, mode and scales, and 40 of the text description make 76. In this
  // buffer the same place is index 40.
  set32(emfText, 12, 8 + 28 + 40);
  // Characters are 16-bit units, so the second is two bytes on and the zero high bytes are already
  // there.
  emfText[40] = 'H';
  emfText[42] = 'H';
  // The 28 bytes of bounds, graphics mode and scales that come before the text description, all
  // left at zero.
  Bytes emfRecord(28, 0);
  emfRecord.insert(emfRecord.end(), emfText.begin(), emfText.end());
  Emf emf;
  emf.rec(82, {}, emfFont).rec(37, {1}).rec(84, {}, emfRecord);
  const struct {
    const char* label;
    Bytes metafile;
  } cases[] = {{"windows", plain}, {"enhanced", emf.bytes()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // One metafile is played at 100 and at 200 pixels. If the font kept its recorded size instead
    // of growing with the picture, both would hold about the same ink and the ratio below would be
    // near 1.
    Canvas small(c.metafile, 100, 100), large(c.metafile, 200, 200);
    ASSERT_TRUE(small.played);
    ASSERT_TRUE(large.played);
    EXPECT_GT(small.inked(), 20);
    // Twice the size, about four times the ink.
    EXPECT_GT(large.inked(), 3 * small.inked());
    // The exact ratio depends on rounding and hinting of the stems, so anything between 3 and 5
    // passes for the expected 4.
    EXPECT_LT(large.inked(), 5 * small.inked());
  }
}

namespace {

// The pixels of a canvas, to compare pictures.
std::vector<GdiColorRef> pixelsOf(const Canvas& canvas) {
  // Rows from the top, each from left to right. Two canvases of the same size compare equal
  // exactly when every pixel does.
  std::vector<GdiColorRef> out;
  for (int y = 0; y < canvas.bitmap->height(); ++y)
    for (int x = 0; x < canvas.bitmap->width(); ++x) out.push_back(canvas.at(x, y));
  return out;
}
Bytes utf16(const std::u16string& text) {
  // Writes the units without a terminator, because the records that use it give the length
  // separately.
  Bytes b;
  for (char16_t c : text) put16(b, c);
  return b;
}

}  // namespace

// Glyph numbers (an enhanced text record's glyph-index option, a driver string without its
// character map option) draw the glyphs of the named font as its characters would; in a font
// that is not installed they draw nothing, where characters take a stand-in face.
TEST(GdiMetafilePlayer, GlyphNumbersDrawInTheNamedFontOnly) {
  GdiLogFont probe;
  probe.height = -20;
  std::copy_n(u"DejaVu Sans", 11, probe.faceName);
  // Kept as a named pointer because the face is asked for glyph numbers below. The skip comes
  // before that, so face() is never called through a null font.
  const std::shared_ptr<GdiFont> installed = GdiFont::createIndirect(probe);
  if (!installed) GTEST_SKIP() << "DejaVu Sans is not installed";
  // Glyph numbers belong to one font file and cannot be written as constants; they are looked up
  // in the installed face each time.
  const char16_t h = static_cast<char16_t>(installed->face()->glyphIndex(U'H'));
  const char16_t k = static_cast<char16_t>(installed->face()->glyphIndex(U'k'));
  // If the number of the glyph were the code of the letter, a player that took glyph numbers for
  // characters would still draw the right picture and the test would prove nothing.
  ASSERT_NE(h, u'H');
  const std::u16string glyphs{h, k}, chars = u"Hk";

  // EMR_EXTTEXTOUTW of two units at (10, 60) in a font of the face, with or without the option.
  auto enhanced = [](const std::u16string& face, const std::u16string& text, bool glyphIndex) {
    // The font and text records are filled by offset. The face name starts at 32, after the 4-byte
    // handle and 28 bytes of the description. Only the low byte of each unit is written, so this
    // suits plain Latin names of fewer than 32 characters.
    Bytes font(4 + 92, 0);
    set32(font, 0, 1);
    set32(font, 4, static_cast<std::uint32_t>(-40));
    set32(font, 20, 400);
    for (std::size_t i = 0; i < face.size(); ++i) font[32 + 2 * i] = static_cast<std::uint8_t>(face[i]);
    Bytes record(28 + 40, 0);
    set32(record, 28, 10);
    set32(record, 32, 60);
    set32(record, 36, static_cast<std::uint32_t>(text.size()));
    // The text is appended at index 68 of this buffer, which is 76 from the start of the record
    // once its 8 bytes of type and size stand in front.
    set32(record, 40, 8 + 28 + 40);
    set32(record, 44, glyphIndex ? ETO_GLYPH_INDEX : 0);
    record = record + utf16(text);
    Emf emf;
    // The baseline alignment is set first so that y 60 is the line the letters stand on; otherwise
    // it would be the top of the text, and the letters would run out of the 100-pixel picture.
    emf.rec(22, {TA_BASELINE}).rec(82, {}, font).rec(37, {1}).rec(84, {}, record);
    return emf.bytes();
  };
  // A driver string of two units at (10, 60) and (40, 60), in a font object of the face.
  auto driver = [](const std::u16string& face, const std::u16string& text, std::uint32_t options) {
    // A font object of size 40 whose name is stored with its length, so no terminator is needed.
    const Bytes font =
        words({0xDBC01002u}) + floats({40}) + words({2, 0, 0, static_cast<std::uint32_t>(face.size())}) + utf16(face);
    // The colour, the options, a flag for a matrix that is not sent, the number of units, the
    // units, and then one position for each of them.
    const Bytes record = words({kArgbBlue, options, 0, static_cast<std::uint32_t>(text.size())}) + utf16(text) +
                         floats({10, 60, 40, 60});
    return Plus().rec(0x4008, 0x0604, font).rec(0x4036, 0x8004, record).emf().bytes();
  };
  struct Case {
    const char* label;
    Bytes glyphPicture, charPicture;
  };
  const Case cases[] = {
      {"enhanced", enhanced(u"DejaVu Sans", glyphs, true), enhanced(u"DejaVu Sans", chars, false)},
      {"driver string", driver(u"DejaVu Sans", glyphs, 0), driver(u"DejaVu Sans", chars, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas byGlyph(c.glyphPicture, 100, 100), byChar(c.charPicture, 100, 100);
    ASSERT_TRUE(byGlyph.played);
    // Checked before the comparison, since two empty canvases would also be equal.
    EXPECT_GT(byChar.inked(), 50);
    EXPECT_EQ(pixelsOf(byGlyph), pixelsOf(byChar));
  }
  // The same glyph numbers under a name that no font has. They mean nothing in another font, so
  // drawing them in a substitute would show wrong letters; the characters of the same case still
  // have a meaning there and are drawn.
  const Case missing[] = {
      {"enhanced", enhanced(u"No Such Face Here", glyphs, true), enhanced(u"No Such Face Here", chars, false)},
      {"driver string", driver(u"No Such Face Here", glyphs, 0), driver(u"No Such Face Here", chars, 1)},
  };
  for (const Case& c : missing) {
    SCOPED_TRACE(c.label);
    Canvas byGlyph(c.glyphPicture, 100, 100), byChar(c.charPicture, 100, 100);
    ASSERT_TRUE(byGlyph.played);
    EXPECT_EQ(byGlyph.inked(), 0);
    EXPECT_GT(byChar.inked(), 50) << "characters take a stand-in face";
  }
  // Under the realized-advance option the font places every glyph after the first: the second
  // position, in the corner, is not used.
  const Bytes realized =
      Plus()
          .rec(0x4008, 0x0604, words({0xDBC01002u}) + floats({40}) + words({2, 0, 0, 11}) + utf16(u"DejaVu Sans"))
          .rec(0x4036, 0x8004, words({kArgbBlue, 5, 0, 2}) + utf16(chars) + floats({10, 60, 0, 0}))
          .emf()
          .bytes();
  // The option value 5 joins 1, the character map used in the cases above, with 4, the realized
  // advance. A single letter drawn at the same place serves as the measure for the picture of two.
  Canvas advanced(realized, 100, 100), first(driver(u"DejaVu Sans", u"H", 1), 100, 100);
  // More ink than the first letter has by itself shows that the second was drawn as well; the
  // margin of 20 is there so that a few stray pixels do not pass for a letter.
  EXPECT_GT(advanced.inked(), first.inked() + 20);
  // The second position in the record is (0, 0). Had it been used, what is visible of that letter
  // would lie in this corner.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(advanced.at(x, y), kWhite);
}

// The text records of Windows metafiles hold bytes, whose meaning depends on the character set
// named in the font. The test draws one byte under different sets and compares whole pictures.
TEST(GdiMetafilePlayer, BytesOfTextAreReadInTheFontsCharacterSet) {
  GdiLogFont probe;
  probe.height = -20;
  std::copy_n(u"Arial", 5, probe.faceName);
  if (!GdiFont::createIndirect(probe)) GTEST_SKIP() << "no Arial or alias of it installed for text";
  // One character in a font of a character set: 0xC0 is a Cyrillic A in 1251, an A grave in 1252.
  auto picture = [](std::uint8_t charSet, std::uint8_t byte) {
    // The same 18-byte font as in the scaling test, but with a character set and a face name. Five
    // words take bytes 0 to 9 and three style bytes follow at 10 to 12, so the character set is
    // byte 13.
    Bytes font;
    for (std::int32_t v : {-60, 0, 0, 0, 400}) put16(font, v);
    font.resize(font.size() + 8, 0);
    font[13] = charSet;
    // The name goes after the fixed 18 bytes and ends with a zero; six bytes keep the record on a
    // whole word.
    font.insert(font.end(), {'A', 'r', 'i', 'a', 'l', 0});
    Bytes text;
    put16(text, 1);
    text.push_back(byte);
    // One character is an odd length, so a byte of padding puts the coordinates after it back on a
    // word.
    text.push_back(0);
    put16(text, 20);
    put16(text, 20);
    // The canvas lives inside the lambda, so its pixels are copied out before it is destroyed.
    Canvas canvas(Wmf().window(100, 100).rec(0x02FB, {}, font).select(0).rec(0x0521, {}, text).bytes(), 100, 100);
    std::vector<GdiColorRef> pixels;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) pixels.push_back(canvas.at(x, y));
    return pixels;
  };
  const auto latinA = picture(0, 'A');
  // Relies on the font drawing the Cyrillic and the Latin letter with the same outline. The byte
  // 0xC0 can match the picture of 'A' only if it was converted through the Cyrillic set.
  EXPECT_EQ(picture(204, 0xC0), latinA) << "the Cyrillic A looks like the Latin one";
  // The same byte in set 0 must give another picture, which rules out a player that ignores the
  // character set or draws one fixed glyph.
  EXPECT_NE(picture(0, 0xC0), latinA) << "the A grave has its accent";
}

// The expected results follow one rule. Where the chain of records cannot be followed (a bad
// header, a size of zero or beyond the end, no closing record) playing reports false. Where a
// record has a sound size but impossible contents, that record is limited or left out and playing
// still reports true.
TEST(GdiMetafilePlayer, DamagedRecordsAreReadWithinTheirBytes) {
  struct Case {
    const char* label;
    Bytes metafile;
    bool played;
  };
  // The header is 18 bytes, so offset 18 is the size of the first record. It is counted in words,
  // so doubling 0x7FFFFFFF to get bytes would also overflow a signed 32-bit number.
  Bytes beyond = Wmf().window(100, 100).bytes();
  set32(beyond, 18, 0x7FFFFFFF);  // the first record's size
  Bytes zero = Wmf().window(100, 100).bytes();
  // A record of no size would leave the reader at the same place for ever, so it must end the
  // playback.
  set32(zero, 18, 0);
  Bytes emfBeyond = Emf().brush(kRed).bytes();
  // The header of an enhanced metafile takes 88 bytes and the size of a record follows its 4-byte
  // type, hence 92.
  set32(emfBeyond, 92, 0x10000);
  Bytes deepSaves;
  {
    Wmf w;
    w.window(100, 100);
    // Thousands of saves with no restore between them, to reach whatever bound the player sets on
    // its stack of states.
    for (int i = 0; i < 3000; ++i) w.rec(0x001E, {});
    // A negative number counts back from the latest state and a positive one names a state from
    // the bottom. The three restores ask for more states than were saved, for one far up the
    // stack, and for the first; after each, the next has to cope with the stack as it was left.
    w.rec(0x0127, {-5000}).rec(0x0127, {2000}).rec(0x0127, {1});
    deepSaves = w.bytes();
  }
  const Bytes dib = quadrantDib();
  Bytes hugePattern = dib;
  // Width and height are at offsets 4 and 8 of the bitmap header. At 24 bits a pixel, 1000 x 1000
  // would need 3,000,000 bytes where 16 are present.
  set32(hugePattern, 4, 1000);  // a width whose rows the bits do not hold
  set32(hugePattern, 8, 1000);
  // A font of a weight far beyond 1000, then text in it.
  Bytes heavyFont(4 + 92, 0);
  set32(heavyFont, 0, 1);
  set32(heavyFont, 4, static_cast<std::uint32_t>(-20));
  // This is the largest signed 32-bit number less 400, so arithmetic that adds more than a normal
  // weight of 400 to it overflows.
  set32(heavyFont, 20, 0x7FFFFE6Fu);
  heavyFont[32] = 'A';
  Bytes heavyText(28 + 40, 0);
  // One character at offset 76, which is index 68 of this buffer, just where the next statement
  // appends it. The text is valid, so the weight of the font is the only strange value in the
  // picture.
  set32(heavyText, 36, 1);
  set32(heavyText, 40, 8 + 28 + 40);
  heavyText = heavyText + Bytes{'H', 0, 0, 0};
  // Counts are far above what the record holds: the polygon claims 30000 points and brings two.
  // Offsets such as 0xFFFFFFF0 are chosen so that adding a length to them wraps round in 32 bits,
  // which a plain test of "offset + size <= end" would let through.
  const Case cases[] = {
      {"record beyond the end", beyond, false},
      {"font of a weight beyond any", Emf().rec(82, {}, heavyFont).rec(37, {1}).rec(84, {}, heavyText).bytes(), true},
      {"pattern beyond its bits",
       Wmf().window(100, 100).rec(0x0142, {5, 0}, hugePattern).select(0).rec(0x041B, {100, 100, 0, 0}).bytes(), true},
      {"record of no size", zero, false},
      {"no end record", Wmf().window(100, 100).bytes(false), false},
      {"not a metafile", Bytes(200, 0x41), false},
      {"cut header", Bytes{1, 0, 9, 0}, false},
      {"enhanced record beyond the end", emfBeyond, false},
      {"polygon count beyond its record",
       Wmf().window(100, 100).brush(kRed).select(0).rec(0x0324, {30000, 0, 0, 100, 0}).bytes(), true},
      {"polypolygon counts beyond their record",
       Wmf().window(100, 100).brush(kRed).select(0).rec(0x0538, {2, 30000, 30000, 0, 0}).bytes(), true},
      {"text longer than its record",
       Wmf().window(100, 100).rec(0x0521, {30000, 0}).rec(0x0A32, {0, 0, 30000, 6, 0, 0, 1, 1}).bytes(), true},
      {"bitmap header beyond its record",
       Wmf().window(100, 100).rec(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 100, 100, 0, 0}, Bytes(20, 0)).bytes(), true},
      {"objects that are not there",
       Wmf().window(100, 100).select(40000).rec(0x01F0, {65535}).rec(0x041B, {100, 100, 0, 0}).bytes(), true},
      {"saved states beyond the bound", deepSaves, true},
      {"enhanced counts beyond their record",
       Emf()
           .brush(kRed)
           .rec(3, {0, 0, 0, 0, 0x40000000})
           .rec(8, {0, 0, 0, 0, 0xFFFFFFFF, 3, 1})
           .rec(91, {0, 0, 0, 0, 1, 0x7FFFFFFF, 0x7FFFFFFF})
           .bytes(),
       true},
      {"enhanced bitmap offsets beyond their record",
       Emf().rec(81, {0, 0, 9, 9, 0, 0, 0, 0, 2, 2, 0xFFFFFFF0u, 40, 8, 0x7FFFFFFF, 0, SRCCOPY, 100, 100}, dib).bytes(),
       true},
      {"enhanced text beyond its record",
       Emf().rec(84, {0, 0, 0, 0, 1, 0, 0, 10, 10, 0x7FFFFFFF, 8, 0, 0, 0, 0, 0, 0xFFFFFF00u}).bytes(), true},
      {"clip region counts beyond their record",
       Emf()
           .rec(75, {0x7FFFFFF0, RGN_COPY, 32, 1, 1, 16, 0, 0, 9, 9})
           .rec(75, {48, RGN_AND, 32, 1, 0x7FFFFFFF, 16, 0, 0, 9, 9, 0, 0, 9, 9})
           .bytes(),
       true},
      {"enhanced objects that are not there",
       Emf().rec(37, {0x7FFFFFFF}).rec(37, {0x8000FFFFu}).rec(40, {0xFFFFFFFF}).rec(43, {0, 0, 100, 100}).bytes(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Canvas canvas(c.metafile, 50, 50);
    // Compares the result alone and leaves the pixels open, since how much of a damaged record is
    // still drawn is not laid down here.
    EXPECT_EQ(canvas.played, c.played);
  }
}

}  // namespace platform_gdi_metafile_player_test

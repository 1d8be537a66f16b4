/*
 * Records one small drawing through GdiMetafileDC in both metafile formats, then judges the result
 * two ways: libUEMF reads back the bytes and files, and playback into a 24-bit memory bitmap is
 * probed pixel by pixel. The shared helpers make the drawing and check its EMF records, so an EMF
 * recorded directly and one converted from a WMF face the same expectations. Further tests
 * hand-walk a large region record, record masked pictures, and feed damaged bytes to the loaders.
 * Windows metafiles go through toEnhanced before their playback is checked.
 */
#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"

namespace platform_gdi_metafile_test {

using namespace gdi;

namespace {

// Red sits in the low byte and blue in the high one, so 0x0000FF must come back from a pen record
// as Red 255, Blue 0.
constexpr GdiColorRef kRed = 0x0000FF;
constexpr GdiColorRef kBlue = 0xFF0000;

// The drawing both recorders get: a red pen 2 wide, a line, a polygon, a region fill.
std::shared_ptr<GdiMetafile> record(GdiMetafileDC::Format format) {
  GdiMetafileDC dc(format);
  dc.setMapMode(MM_ANISOTROPIC);
  // Window and viewport extents are equal, so one logical unit maps to one device unit. The checks
  // below rely on this to compare records and pixels with the coordinates drawn here, unscaled.
  dc.setWindowExtEx(200, 100, nullptr);
  dc.setViewportExtEx(200, 100, nullptr);
  dc.selectObject(GdiPen::create(PS_SOLID, 2, kRed));
  dc.moveToEx(10, 20, nullptr);
  dc.lineTo(90, 20);
  dc.selectObject(GdiBrush::createSolid(kBlue));
  const GdiPoint triangle[] = {{10, 30}, {60, 30}, {10, 80}};
  dc.polygon(triangle, 3);
  const GdiPoint square[] = {{120, 30}, {160, 30}, {160, 70}, {120, 70}};
  dc.fillRgn(GdiRegion::createPolygon(square, 4, ALTERNATE), GdiBrush::createSolid(kRed));
  return dc.close();
}

// mkdtemp fills in the X's in place, so the pattern must be a writable array. The path it returns
// points into that local array and is copied into the string before the function returns. A fresh
// directory per call keeps equal file names apart; if none can be made, /tmp itself is used.
std::string tempFile(const char* name) {
  char pattern[] = "/tmp/rastova-mf-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

// The EMF records as libUEMF reads them.
std::vector<const U_EMR*> emfRecords(const std::vector<std::uint8_t>& bytes) {
  // The pointers look into `bytes` and own nothing, so the byte vector must outlive the list and
  // stay unchanged while it is used.
  std::vector<const U_EMR*> out;
  std::size_t at = 0;
  // Eight bytes are the type and size fields that begin an EMF record; with fewer left, neither
  // could be read.
  while (at + 8 <= bytes.size()) {
    const auto* r = reinterpret_cast<const U_EMR*>(bytes.data() + at);
    EXPECT_TRUE(U_emf_record_safe(reinterpret_cast<const char*>(r)));
    out.push_back(r);
    // A size of zero would leave `at` where it is and loop for ever, so the walk ends there as it
    // does at the end record.
    if (r->iType == U_EMR_EOF || r->nSize == 0) break;
    at += r->nSize;
  }
  return out;
}

// The ASSERT macros return from this helper alone; a test that calls it carries on afterwards,
// though it is marked as failed.
void checkEmfDrawing(const std::vector<std::uint8_t>& bytes) {
  const auto records = emfRecords(bytes);
  ASSERT_GE(records.size(), 3u);
  ASSERT_EQ(records.front()->iType, static_cast<std::uint32_t>(U_EMR_HEADER));
  const auto* header = reinterpret_cast<const U_EMRHEADER*>(records.front());
  EXPECT_EQ(header->nBytes, bytes.size());
  EXPECT_EQ(header->nRecords, records.size());
  EXPECT_EQ(records.back()->iType, static_cast<std::uint32_t>(U_EMR_EOF));
  // Each flag is assigned, not accumulated, so the last record of a kind decides it. A line record
  // stores just its end point; `moved` supplies the start, which is why the move to (10, 20) has
  // to come before the line to (90, 20).
  bool pen = false, line = false, polygon = false, fill = false, moved = false;
  for (const U_EMR* r : records) {
    switch (r->iType) {
      case U_EMR_CREATEPEN: {
        const auto* p = reinterpret_cast<const U_EMRCREATEPEN*>(r);
        pen = p->lopn.lopnWidth.x == 2 && p->lopn.lopnColor.Red == 255 && p->lopn.lopnColor.Blue == 0;
        break;
      }
      case U_EMR_MOVETOEX: {
        const auto* m = reinterpret_cast<const U_EMRMOVETOEX*>(r);
        moved = m->ptl.x == 10 && m->ptl.y == 20;
        break;
      }
      case U_EMR_LINETO: {
        const auto* l = reinterpret_cast<const U_EMRLINETO*>(r);
        line = moved && l->ptl.x == 90 && l->ptl.y == 20;
        break;
      }
      case U_EMR_POLYGON:
      case U_EMR_POLYGON16: {
        // The 16-bit and 32-bit polygon records share their layout up to and including the point
        // count, so one cast serves both. The points after it differ in width and are not read
        // here.
        const auto* p = reinterpret_cast<const U_EMRPOLYGON16*>(r);
        polygon = p->cpts == 3;
        break;
      }
      case U_EMR_FILLRGN: {
        const auto* f = reinterpret_cast<const U_EMRFILLRGN*>(r);
        // An upright square needs a single rectangle: x from 120 to 160 and y from 30 to 70, hence
        // left 120 and bottom 70.
        fill = f->RgnData[0].rdh.nCount == 1 && f->rclBounds.left == 120 && f->rclBounds.bottom == 70;
        break;
      }
      default: break;
    }
  }
  EXPECT_TRUE(pen);
  EXPECT_TRUE(line);
  EXPECT_TRUE(polygon);
  EXPECT_TRUE(fill);
}

}  // namespace

TEST(GdiMetafileDC, WindowsMetafileHoldsTheRecordsDrawn) {
  auto wmf = record(GdiMetafileDC::Format::kWmf);
  ASSERT_NE(wmf, nullptr);
  const std::string path = tempFile("drawing.wmf");
  ASSERT_TRUE(wmf->copyToFile(path));
  char* contents = nullptr;
  size_t length = 0;
  ASSERT_EQ(wmf_readdata(path.c_str(), &contents, &length), 0);
  ASSERT_EQ(length, wmf->bits().size());
  const char* limit = contents + length;
  U_WMRPLACEABLE placeable;
  U_WMRHEADER header;
  const int headerSize = wmfheader_get(contents, limit, &placeable, &header);
  ASSERT_GT(headerSize, 0);
  // The header gives the file size in 16-bit words, split into a low and a high word. Joined and
  // doubled, it has to equal the byte length read from disk.
  EXPECT_EQ(std::size_t(header.Sizew[0] | (header.Sizew[1] << 16)) * 2, length);

  std::vector<int> types;
  bool pen = false, line = false, polygon = false, fill = false, extent = false, viewport = false, region = false;
  const char* r = contents + headerSize;
  while (r < limit) {
    // A size of zero means the record does not fit before `limit`. Stopping on it keeps the
    // getters below inside the buffer and the loop moving.
    const size_t size = U_WMRRECSAFE_get(r, limit);
    ASSERT_GT(size, 0u);
    // The function number follows the four-byte size, and its low byte tells the kinds apart.
    // Without the unsigned cast, the 0xFF of the region record 0x06FF could turn into -1 and match
    // nothing.
    const int type = static_cast<unsigned char>(r[4]);
    types.push_back(type);
    if (type == U_WMR_CREATEPENINDIRECT) {
      U_PEN p;
      U_WMRCREATEPENINDIRECT_get(r, &p);
      pen = p.Widthw[0] == 2 && p.Color.Red == 255 && p.Color.Blue == 0;
    } else if (type == U_WMR_LINETO) {
      U_POINT16 to;
      U_WMRLINETO_get(r, &to);
      line = to.x == 90 && to.y == 20;
    } else if (type == U_WMR_POLYGON) {
      uint16_t count = 0;
      const char* data = nullptr;
      U_WMRPOLYGON_get(r, &count, &data);
      polygon = count == 3;
    } else if (type == U_WMR_FILLREGION) {
      fill = true;
    } else if (type == U_WMR_CREATEREGION) {
      const char* data = nullptr;
      ASSERT_GT(U_WMRCREATEREGION_get(r, &data), 0);
      // The region object's head: next in chain, type, a 32-bit object count, size, scan count,
      // largest scan, bounds; then one scan of one span.
      std::int16_t head[11 + 6];
      std::memcpy(head, data, sizeof head);
      // Seventeen words make 34 bytes: 22 of head and 12 for the scan. The scan reads count 2, top
      // 30, bottom 70, left 120, right 160, then the count again.
      region = head[1] == 6 && head[4] == 22 + 12 && head[5] == 1 && head[7] == 120 && head[8] == 30 &&
               head[9] == 160 && head[10] == 70 && head[11] == 2 && head[12] == 30 && head[13] == 70 &&
               head[14] == 120 && head[15] == 160 && head[16] == 2;
    } else if (type == U_WMR_SETVIEWPORTEXT) {
      viewport = true;
    } else if (type == U_WMR_SETWINDOWEXT) {
      U_POINT16 ext;
      U_WMRSETWINDOWEXT_get(r, &ext);
      extent = ext.x == 200 && ext.y == 100;
    }
    if (type == U_WMR_EOF) break;
    r += size;
  }
  // `r` and the data pointers look into this buffer, so it is released after the walk; `types`
  // holds plain numbers and stays usable.
  free(contents);
  EXPECT_TRUE(pen);
  EXPECT_TRUE(line);
  EXPECT_TRUE(polygon);
  EXPECT_TRUE(fill);
  EXPECT_TRUE(extent);
  EXPECT_TRUE(viewport);
  EXPECT_TRUE(region);
  EXPECT_EQ(types.back(), U_WMR_EOF);
}

TEST(GdiMetafileDC, EnhancedMetafileHoldsTheRecordsDrawn) {
  auto emf = record(GdiMetafileDC::Format::kEmf);
  ASSERT_NE(emf, nullptr);
  checkEmfDrawing(emf->bits());
  const std::string path = tempFile("drawing.emf");
  ASSERT_TRUE(emf->copyToFile(path));
  char* contents = nullptr;
  size_t length = 0;
  ASSERT_EQ(emf_readdata(path.c_str(), &contents, &length), 0);
  EXPECT_EQ(length, emf->bits().size());
  free(contents);
}

TEST(GdiMetafile, WindowsMetafileConvertsToEnhancedRecords) {
  auto wmf = record(GdiMetafileDC::Format::kWmf);
  ASSERT_NE(wmf, nullptr);
  auto emf = wmf->toEnhanced(nullptr);
  ASSERT_NE(emf, nullptr);
  checkEmfDrawing(emf->bits());
  int viewportExtents = 0;
  // The recorded WMF has a viewport extent record of its own, so the count shows that the
  // conversion ends up with exactly one.
  for (const U_EMR* r : emfRecords(emf->bits())) viewportExtents += r->iType == U_EMR_SETVIEWPORTEXTEX;
  EXPECT_EQ(viewportExtents, 1);
  EXPECT_EQ(emf->enhancedBounds().left, 10);  // the drawing, in reference pixels
  // With a picture record the frame is its extents.
  GdiMetafile::Picture picture{MM_ANISOTROPIC, 20000, 10000};
  auto framed = wmf->toEnhanced(&picture);
  ASSERT_NE(framed, nullptr);
  // The header is the first EMF record, so the bytes can be viewed as one directly. Its frame is
  // in hundredths of a millimetre, the unit of anisotropic picture extents too, so 20000 by 10000
  // arrives unscaled.
  const auto* header = reinterpret_cast<const U_EMRHEADER*>(framed->bits().data());
  EXPECT_EQ(header->rclFrame.right, 20000);
  EXPECT_EQ(header->rclFrame.bottom, 10000);
  EXPECT_EQ(emf->toEnhanced(nullptr), nullptr);  // already enhanced
}

TEST(GdiMetafile, PlayingDrawsIntoTheRectangle) {
  auto emf = record(GdiMetafileDC::Format::kEmf);
  ASSERT_NE(emf, nullptr);
  const GdiRect bounds = emf->enhancedBounds();
  GdiMemoryDC dc;
  GdiBitmapInfo32 info;
  info.header.width = 200;
  info.header.height = 100;
  info.header.bitCount = 24;
  dc.selectObject(GdiBitmap::createDIBSection(&dc, info, DIB_RGB_COLORS));
  dc.fillRect(GdiRect{0, 0, 200, 100}, GdiBrush::createSolid(0xFFFFFF));
  // The bounds include their last pixel, so one is added on the right and bottom. The picture then
  // lands at its recorded place and size, and the recorded coordinates can be probed directly.
  ASSERT_TRUE(emf->play(dc, GdiRect{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1}));
  EXPECT_EQ(dc.getPixel(50, 20), kRed);  // the line
  // The slanted edge runs where x + y = 90; this point sums to 60 and lies inside.
  EXPECT_EQ(dc.getPixel(20, 40), kBlue);  // inside the triangle
  EXPECT_EQ(dc.getPixel(140, 50), kRed);  // the region fill
  EXPECT_EQ(dc.getPixel(100, 90), 0xFFFFFFu);
}

// A picture goes into both recorders as a DIB under its raster operation: a one-bit mask ANDed
// (black where the picture is) and the picture ORed over it leave what was drawn beside it. A WMF
// keeps it through the translation to EMF. Pictures whose pixels do not fit their bytes, or that
// are of a kind the recorders do not write, record nothing.
TEST(GdiMetafileDC, PicturesAreRecordedUnderTheirRasterOperation) {
  // Two pixels across: the left one is the picture's (green), the right one is not.
  GdiBitmapInfo32 maskInfo;
  maskInfo.header.width = 2;
  maskInfo.header.height = 1;
  maskInfo.header.bitCount = 1;
  maskInfo.colors = {GdiRgbQuad{0, 0, 0, 0}, GdiRgbQuad{255, 255, 255, 0}};
  // The leftmost pixel is the highest bit: 0x40 is 01 in its top two bits, so black, then white.
  // Rows are padded to four bytes.
  const std::uint8_t mask[4] = {0x40, 0, 0, 0};
  GdiBitmapInfo32 colourInfo = maskInfo;
  colourInfo.header.bitCount = 24;
  colourInfo.colors.clear();
  // Bytes run blue, green, red: a green pixel, a black one, and two bytes of padding to bring the
  // six up to eight.
  const std::uint8_t colours[8] = {0, 255, 0, 0, 0, 0, 0, 0};
  for (const auto format : {GdiMetafileDC::Format::kWmf, GdiMetafileDC::Format::kEmf}) {
    SCOPED_TRACE(format == GdiMetafileDC::Format::kWmf ? "wmf" : "emf");
    GdiMetafileDC dc(format);
    dc.fillRgn(GdiRegion::createRect(0, 0, 40, 20), GdiBrush::createSolid(kBlue));
    // Each source pixel covers 20 columns. On the left, blue AND black gives 0, and OR green gives
    // 0x00FF00; on the right, blue AND white stays blue, and OR black leaves it so. The result 1
    // is the one source row.
    EXPECT_EQ(dc.stretchDIBits(0, 0, 40, 20, 0, 0, 2, 1, mask, sizeof mask, maskInfo, DIB_RGB_COLORS, SRCAND), 1);
    EXPECT_EQ(dc.stretchDIBits(0, 0, 40, 20, 0, 0, 2, 1, colours, sizeof colours, colourInfo, DIB_RGB_COLORS, SRCPAINT),
              1);
    std::shared_ptr<GdiMetafile> picture = dc.close();
    ASSERT_NE(picture, nullptr);
    // toEnhanced returns null for a picture that is already enhanced, so it is called for the WMF
    // alone.
    if (format == GdiMetafileDC::Format::kWmf) picture = picture->toEnhanced(nullptr);
    ASSERT_NE(picture, nullptr);
    GdiMemoryDC canvas;
    GdiBitmapInfo32 info;
    info.header.width = 40;
    info.header.height = 20;
    info.header.bitCount = 24;
    canvas.selectObject(GdiBitmap::createDIBSection(&canvas, info, DIB_RGB_COLORS));
    canvas.fillRect(GdiRect{0, 0, 40, 20}, GdiBrush::createSolid(0xFFFFFF));
    ASSERT_TRUE(picture->play(canvas, GdiRect{0, 0, 40, 20}));
    EXPECT_EQ(canvas.getPixel(10, 10), 0x00FF00u);  // the picture
    EXPECT_EQ(canvas.getPixel(30, 10), kBlue);  // what lay beside it
  }

  // Each case spoils one thing in a description that was accepted above, while the buffer stays at
  // 8 bytes. Three rows of 8 bytes would need 24, for instance, and the endless case has a row
  // length that no longer fits in 32 bits.
  const struct {
    const char* name;
    std::function<void(GdiBitmapInfo32&)> change;
    std::size_t bytes;
    std::uint32_t usage;
  } refused[] = {
      {"rows beyond the bytes", [](GdiBitmapInfo32& i) { i.header.height = 3; }, 8, DIB_RGB_COLORS},
      {"compressed", [](GdiBitmapInfo32& i) { i.header.compression = 1; }, 8, DIB_RGB_COLORS},
      {"palette indices", [](GdiBitmapInfo32&) {}, 8, DIB_PAL_COLORS},
      {"no width", [](GdiBitmapInfo32& i) { i.header.width = 0; }, 8, DIB_RGB_COLORS},
      {"rows without end", [](GdiBitmapInfo32& i) { i.header.width = 0x7FFFFFFF, i.header.height = 0x7FFFFFFF; }, 8,
       DIB_RGB_COLORS},
      {"a depth of 2", [](GdiBitmapInfo32& i) { i.header.bitCount = 2; }, 8, DIB_RGB_COLORS},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    GdiBitmapInfo32 info = colourInfo;
    c.change(info);
    // An untouched recorder gives the baseline size; equal sizes show that the refused picture
    // left no record behind.
    GdiMetafileDC plain(GdiMetafileDC::Format::kEmf), drawn(GdiMetafileDC::Format::kEmf);
    EXPECT_EQ(drawn.stretchDIBits(0, 0, 4, 4, 0, 0, 2, 1, colours, c.bytes, info, c.usage, SRCCOPY), 0);
    EXPECT_EQ(drawn.close()->bits().size(), plain.close()->bits().size());
  }
}

// A triangle fill makes a region of one band per row: each scan of the WMF's region record is
// walked as the format lays it out, and both recorders' pictures play back the same fill.
TEST(GdiMetafileDC, RegionOfManyBandsIsRecordedWhole) {
  const GdiPoint triangle[] = {{10, 10}, {190, 10}, {10, 90}};
  std::shared_ptr<GdiMetafile> pictures[2];
  for (const auto format : {GdiMetafileDC::Format::kWmf, GdiMetafileDC::Format::kEmf}) {
    GdiMetafileDC dc(format);
    dc.fillRgn(GdiRegion::createPolygon(triangle, 3, ALTERNATE), GdiBrush::createSolid(kRed));
    pictures[format == GdiMetafileDC::Format::kWmf ? 0 : 1] = dc.close();
  }
  ASSERT_TRUE(pictures[0] && pictures[1]);

  const std::vector<std::uint8_t>& w = pictures[0]->bits();
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(w[at] | (w[at + 1] << 8)); };
  // The header's second word is its own length in words: 9 words put the first record at byte 18.
  std::size_t at = 2 * u16(2);  // past the header
  bool found = false;
  while (at + 6 <= w.size() && !found) {
    // The high word is widened before the shift, so a large value cannot run into the sign bit of
    // an int.
    const std::size_t size = 2 * (u16(at) | (std::size_t(u16(at + 2)) << 16));
    ASSERT_GE(size, 6u);
    ASSERT_LE(at + size, w.size());
    if (u16(at + 4) == 0x06FF) {
      found = true;
      const std::size_t region = at + 6;
      EXPECT_EQ(u16(region + 2), 6);
      EXPECT_EQ(std::size_t(u16(region + 8)), size - 6);  // the region's size
      const std::size_t scans = u16(region + 10);
      // The triangle is 80 rows tall, so about 80 scans are expected; the looser limit leaves room
      // for how edge rows are rounded.
      EXPECT_GT(scans, 40u);
      std::size_t scan = region + 22;
      // A scan takes 8 + 2 * count bytes: count, top, bottom, the coordinates, and the count
      // again. Coordinates come in left and right pairs, so the count is even; one span has count
      // 2 and takes 12 bytes. Room is checked before each read, and the last scan must end exactly
      // where the record does.
      for (std::size_t k = 0; k < scans; ++k) {
        ASSERT_LE(scan + 8, at + size);
        const std::uint16_t count = u16(scan);
        EXPECT_EQ(count % 2, 0);
        ASSERT_LE(scan + 8 + 2 * std::size_t(count), at + size);
        EXPECT_EQ(u16(scan + 6 + 2 * count), count);  // the count again after the coordinates
        scan += 8 + 2 * std::size_t(count);
      }
      EXPECT_EQ(scan, at + size);
    }
    at += size;
  }
  EXPECT_TRUE(found);

  auto played = [](const GdiMetafile& picture) {
    const std::shared_ptr<GdiMetafile> emf = picture.toEnhanced(nullptr);
    // An EMF yields null from toEnhanced and is played as it is. `emf` keeps a converted picture
    // alive while the reference is in use.
    const GdiMetafile& enhanced = emf ? *emf : picture;
    GdiMemoryDC dc;
    GdiBitmapInfo32 info;
    info.header.width = 200;
    info.header.height = 100;
    info.header.bitCount = 24;
    dc.selectObject(GdiBitmap::createDIBSection(&dc, info, DIB_RGB_COLORS));
    dc.fillRect(GdiRect{0, 0, 200, 100}, GdiBrush::createSolid(0xFFFFFF));
    const GdiRect bounds = enhanced.enhancedBounds();
    EXPECT_TRUE(enhanced.play(dc, GdiRect{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1}));
    // The slanted edge is at y = 50 for x = 100, so (100, 30) is filled; at x = 150 it is near y =
    // 28, so (150, 80) stays white.
    return std::vector<GdiColorRef>{dc.getPixel(20, 20), dc.getPixel(100, 30), dc.getPixel(20, 80),
                                    dc.getPixel(150, 80)};
  };
  const std::vector<GdiColorRef> expected{kRed, kRed, kRed, 0xFFFFFFu};
  EXPECT_EQ(played(*pictures[0]), expected);
  EXPECT_EQ(played(*pictures[1]), expected);
}

TEST(GdiMetafile, DamagedBytesAreRefused) {
  auto emf = record(GdiMetafileDC::Format::kEmf);
  auto wmf = record(GdiMetafileDC::Format::kWmf);
  ASSERT_TRUE(emf && wmf);
  std::vector<std::uint8_t> bytes = emf->bits();
  EXPECT_NE(GdiMetafile::fromEnhancedBits(bytes.data(), bytes.size()), nullptr);
  EXPECT_EQ(GdiMetafile::fromEnhancedBits(bytes.data(), bytes.size() - 4), nullptr);  // no end record
  std::vector<std::uint8_t> huge = bytes;
  const std::uint32_t size = 0x7FFFFFF0;
  // Skipping the first record and the second's type field lands on the second record's size. The
  // new value is a multiple of four, so it is wrong by its length, not its alignment.
  std::memcpy(huge.data() + 4 + reinterpret_cast<const U_EMR*>(bytes.data())->nSize, &size, 4);
  EXPECT_EQ(GdiMetafile::fromEnhancedBits(huge.data(), huge.size()), nullptr);
  std::vector<std::uint8_t> w = wmf->bits();
  EXPECT_NE(GdiMetafile::fromWindowsBits(w.data(), w.size()), nullptr);
  std::vector<std::uint8_t> badWmf = w;
  // Bytes 18 and 19 are the low word of that size; 0xFFFF words come to 131070 bytes, far more
  // than the drawing holds.
  badWmf[18] = 0xFF;  // the first record's size runs past the end
  badWmf[19] = 0xFF;
  EXPECT_EQ(GdiMetafile::fromWindowsBits(badWmf.data(), badWmf.size()), nullptr);
  // Ten bytes are fewer than the 18 of the header, so the refusal comes before any record could be
  // reached.
  EXPECT_EQ(GdiMetafile::fromWindowsBits(w.data(), 10), nullptr);
}

}  // namespace platform_gdi_metafile_test

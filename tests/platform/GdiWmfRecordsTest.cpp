// The one reader of Windows metafile records under both players: the chain of records up to the
// end record, refused where a record does not fit, the end is missing or the bound is reached, and
// the point lists, polygon counts and region scans read within their record.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gdi/GdiWmfRecords.h"

namespace platform_gdi_wmf_records_test {

using namespace gdi;

namespace {

void putWord(std::vector<std::uint8_t>& b, int v) {
  b.push_back(std::uint8_t(v & 0xFF));
  b.push_back(std::uint8_t((v >> 8) & 0xFF));
}

// A header, then records of (function, parameter words); `sizeWords` overrides a record's size.
struct Rec {
  int function;
  std::vector<int> words;
  long sizeWords = -1;
};
std::vector<std::uint8_t> metafile(std::initializer_list<Rec> records, int type = 1) {
  std::vector<std::uint8_t> b;
  for (int w : {type, 9, 0x300, 0, 0, 0, 0, 0, 0}) putWord(b, w);
  for (const Rec& r : records) {
    const long size = r.sizeWords >= 0 ? r.sizeWords : long(3 + r.words.size());
    putWord(b, int(size & 0xFFFF));
    putWord(b, int(size >> 16));
    putWord(b, r.function);
    for (int w : r.words) putWord(b, w);
  }
  return b;
}

// The functions read, and how the reading ended.
struct Read {
  std::vector<int> functions;
  WmfRecordReader::Step last = WmfRecordReader::Step::kRecord;
};
Read readAll(const std::vector<std::uint8_t>& b, std::size_t bound = 100) {
  Read out;
  WmfRecordReader reader(b.data(), b.size(), bound);
  WmfRecord record;
  while ((out.last = reader.next(record)) == WmfRecordReader::Step::kRecord) out.functions.push_back(record.function);
  if (out.last == WmfRecordReader::Step::kEnd) out.functions.push_back(record.function);
  return out;
}

WmfRecord recordOf(const std::vector<std::uint8_t>& b) {
  WmfRecordReader reader(b.data(), b.size(), 10);
  WmfRecord record;
  EXPECT_EQ(reader.next(record), WmfRecordReader::Step::kRecord);
  return record;
}

}  // namespace

TEST(WmfRecordReader, ReadsTheChainUpToItsEndAndNoFurther) {
  using Step = WmfRecordReader::Step;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t bound;
    std::vector<int> functions;
    Step last;
  } cases[] = {
      {"whole", metafile({{0x0201, {1, 2}}, {0x001E, {}}, {0, {}}}), 100, {0x0201, 0x001E, 0}, Step::kEnd},
      {"a disk metafile", metafile({{0x001E, {}}, {0, {}}}, 2), 100, {0x001E, 0}, Step::kEnd},
      {"nothing after the end is read", metafile({{0, {}}, {0x001E, {}}}), 100, {0}, Step::kEnd},
      {"no end record", metafile({{0x0201, {1, 2}}}), 100, {0x0201}, Step::kDamaged},
      {"a record past the bytes",
       metafile({{0x001E, {}}, {0x0201, {1, 2}, 40}, {0, {}}}),
       100,
       {0x001E},
       Step::kDamaged},
      {"a record shorter than its own words", metafile({{0x001E, {}, 2}, {0, {}}}), 100, {}, Step::kDamaged},
      {"a size beyond 32 bits of bytes", metafile({{0x001E, {}, 0x7FFFFFFF}, {0, {}}}), 100, {}, Step::kDamaged},
      {"the bound reached before the end",
       metafile({{0x001E, {}}, {0x001E, {}}, {0, {}}}),
       2,
       {0x001E, 0x001E},
       Step::kDamaged},
      {"the end within the bound", metafile({{0x001E, {}}, {0, {}}}), 2, {0x001E, 0}, Step::kEnd},
      {"not a metafile header", metafile({{0, {}}}, 3), 100, {}, Step::kDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = readAll(c.bytes, c.bound);
    EXPECT_EQ(read.functions, c.functions);
    EXPECT_EQ(read.last, c.last);
  }
  const std::vector<std::uint8_t> shortHeader(10, 0);
  EXPECT_FALSE(WmfRecordReader(shortHeader.data(), shortHeader.size(), 10).headerOk());
  EXPECT_FALSE(WmfRecordReader(nullptr, 100, 10).headerOk());
}

TEST(WmfRecordReader, ParametersAreReadWithinTheirRecord) {
  // A polygon of two points, and one whose count runs past its record.
  std::size_t count = 0;
  const std::uint8_t* points = nullptr;
  const std::vector<std::uint8_t> polygon = metafile({{0x0324, {2, 5, -7, 300, 4}}});
  ASSERT_TRUE(wmfPointList(recordOf(polygon), count, points));
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(wmfPoint(points).x, 5);
  EXPECT_EQ(wmfPoint(points).y, -7);
  EXPECT_EQ(wmfPoint(points + 4).x, 300);
  EXPECT_FALSE(wmfPointList(recordOf(metafile({{0x0324, {3, 5, 7, 1, 1}}})), count, points));
  EXPECT_FALSE(wmfPointList(recordOf(metafile({{0x0324, {}}})), count, points));

  // Two polygons of 1 and 2 points; counts whose points do not fit.
  std::vector<int> counts;
  std::size_t total = 0;
  const std::vector<std::uint8_t> polygons = metafile({{0x0538, {2, 1, 2, 1, 1, 2, 2, 3, 3}}});
  ASSERT_TRUE(wmfPolyPolygon(recordOf(polygons), counts, total, points));
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(wmfPoint(points + 8).x, 3);
  EXPECT_FALSE(wmfPolyPolygon(recordOf(metafile({{0x0538, {2, 1, 0xFFFF, 1, 1}}})), counts, total, points));
  EXPECT_FALSE(wmfPolyPolygon(recordOf(metafile({{0x0538, {5, 1}}})), counts, total, points));

  // A region of two scans, the first of two rectangles; the same with its second scan cut short.
  const std::vector<int> head = {0, 6, 0, 0, 0, 2, 0, 0, 0, 0, 0};
  std::vector<int> whole = head;
  for (int w : {4, 0, 10, 1, 3, 5, 8, 4, 2, 10, 20, 0, 9, 2}) whole.push_back(w);
  std::vector<GdiRect> rects;
  ASSERT_TRUE(wmfRegionRects(recordOf(metafile({{0x06FF, whole}})), rects));
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[1].left, 5);
  EXPECT_EQ(rects[1].right, 8);
  EXPECT_EQ(rects[2].top, 10);
  EXPECT_EQ(rects[2].bottom, 20);
  std::vector<int> cut(whole.begin(), whole.end() - 2);
  EXPECT_FALSE(wmfRegionRects(recordOf(metafile({{0x06FF, cut}})), rects));
  EXPECT_EQ(rects.size(), 2u);
  EXPECT_FALSE(wmfRegionRects(recordOf(metafile({{0x06FF, {0, 6, 0}}})), rects));
  EXPECT_TRUE(rects.empty());
}

}  // namespace platform_gdi_wmf_records_test

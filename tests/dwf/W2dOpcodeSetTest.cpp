// The W2D opcodes in each of their forms, read by the stream reader on its own, and what the import
// makes of the forms that used to end a page: ASCII shapes, skipped opcodes, compressed parts and
// opcodes whose size is unknown.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "compat/dwf/WT_File.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "entities/curves/OdDbEllipse.h"
#include "platform/gdiplus/GpImage.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/FixtureFile.h"

namespace w2d_opcode_set_test {

using dwftest::i16;
using dwftest::i32;
using dwftest::u16;
using dwftest::zlibbedWithDictionary;

// ---------------------------------------------------------------------------------------------
// The reader on its own: each object it reports, in words.

struct Memory {
  std::string bytes;
  size_t at = 0;
  // The most one read hands over, as a stream that delivers in pieces does.
  size_t piece = SIZE_MAX;
};

WT_Result readMemory(WT_File& file, int desired, int& bytesRead, void* buffer) {
  auto* memory = static_cast<Memory*>(file.stream_user_data());
  const size_t n = std::min({size_t(desired), memory->bytes.size() - memory->at, memory->piece});
  std::memcpy(buffer, memory->bytes.data() + memory->at, n);
  memory->at += n;
  bytesRead = int(n);
  return WT_Result::Success;
}

std::string point(const WT_Logical_Point& p) { return std::to_string(p.m_x) + "," + std::to_string(p.m_y); }

std::string hex(uint32_t v) {
  char text[12];
  std::snprintf(text, sizeof text, "#%06x", unsigned(v & 0xFFFFFF));
  return text;
}

std::string describe(WT_Object& object) {
  std::string out;
  auto points = [&out](const std::vector<WT_Logical_Point>& list) {
    for (const auto& p : list) out.append(1, ' ').append(point(p));
  };
  switch (object.object_type()) {
    case WT_Type::Polyline: out = "polyline"; break;
    case WT_Type::Polygon: out = "polygon"; break;
    case WT_Type::Polytriangle: out = "polytriangle"; break;
    case WT_Type::Polymarker: out = "polymarker"; break;
    case WT_Type::Gouraud_Polytriangle: out = "gouraud triangles"; break;
    case WT_Type::Gouraud_Polyline: out = "gouraud polyline"; break;
    case WT_Type::Contour_Set: out = "contours"; break;
    case WT_Type::Outline_Ellipse: out = "ellipse"; break;
    case WT_Type::Filled_Ellipse: out = "filled ellipse"; break;
    case WT_Type::Color: out = "colour"; break;
    case WT_Type::Object_Node: out = "node"; break;
    case WT_Type::Text: out = "text"; break;
    default: return std::string();
  }
  if (auto* g = dynamic_cast<WT_Gouraud_Point_Set*>(&object)) {
    for (size_t i = 0; i < g->m_points.size(); ++i)
      out.append(1, ' ').append(point(g->m_points[i])).append(hex(g->m_colors[i]));
  } else if (auto* set = dynamic_cast<WT_Point_Set*>(&object)) {
    points(set->m_points);
  } else if (auto* contours = dynamic_cast<WT_Contour_Set*>(&object)) {
    out += " of";
    for (int32_t n : contours->m_counts) out += " " + std::to_string(n);
    out += ":";
    points(contours->m_points);
  } else if (auto* e = dynamic_cast<WT_Ellipse*>(&object)) {
    out += " " + point(e->m_position) + " radii " + std::to_string(e->m_major) + "," + std::to_string(e->m_minor) +
           " from " + std::to_string(e->m_start) + " to " + std::to_string(e->m_end) + " tilt " +
           std::to_string(e->m_rotation);
  } else if (auto* c = dynamic_cast<WT_Color*>(&object)) {
    out += " " + hex(c->m_rgba) + (c->m_index >= 0 ? " index " + std::to_string(c->m_index) : "");
  } else if (auto* node = dynamic_cast<WT_Object_Node*>(&object)) {
    out += " " + std::to_string(node->m_number);
  } else if (auto* text = dynamic_cast<WT_Text*>(&object)) {
    out += " " + point(text->m_position) + " '" + dwftest::narrow(OdString(text->m_string.c_str())) + "'";
  }
  return out;
}

WT_Result record(WT_Object& object, WT_File& file) {
  object.process(file);
  const std::string words = describe(object);
  if (!words.empty()) static_cast<std::vector<std::string>*>(file.user_data())->push_back(words);
  return WT_Result::Success;
}

struct Reading {
  std::vector<std::string> objects;
  bool stopped = false;
  WT_Stop stop;
};

Reading readW2d(const std::string& opcodes, bool withEnd = true, size_t piece = SIZE_MAX) {
  Memory memory{"(W2D V06.00)" + opcodes + (withEnd ? "(EndOfDWF)" : ""), 0, piece};
  Reading reading;
  WT_File file;
  file.set_file_mode(WT_File::File_Read);
  file.set_stream_user_data(&memory);
  file.set_stream_read_action(readMemory);
  if (file.open() != WT_Result::Success) {
    ADD_FAILURE() << "the stream does not open";
    return reading;
  }
  file.set_user_data(&reading.objects);
  for (int type = 0; type < int(WT_Type::Count); ++type) file.set_action(WT_Type(type), record);
  while (file.get_next_object() == WT_Result::Success) {
  }
  if (file.stop()) reading.stopped = true, reading.stop = *file.stop();
  file.close();
  return reading;
}

// Binary point lists: a count, then each point as a step from the one before.
std::string steps16(const std::vector<std::pair<int, int>>& points, WT_Logical_Point from) {
  std::string out;
  for (const auto& [x, y] : points) out += i16(x - from.m_x) + i16(y - from.m_y), from = {x, y};
  return out;
}
std::string steps32(const std::vector<std::pair<int, int>>& points, WT_Logical_Point from) {
  std::string out;
  for (const auto& [x, y] : points) out += i32(x - from.m_x) + i32(y - from.m_y), from = {x, y};
  return out;
}

// The binary forms start from an origin, so that a wrong step shows in every point.
const std::string kOrigin = "O" + i32(100) + i32(100);
const WT_Logical_Point kFrom{100, 100};

const std::vector<std::pair<int, int>> kThree = {{10, 20}, {300, 40}, {50, 600}};
const std::string kThreeAscii = "3 10,20 300,40 50,600 ";
const char* const kThreeWords = " 10,20 300,40 50,600";

std::string zlibbed(const std::string& text) {
  uLongf size = compressBound(uLong(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()),
            9);
  out.resize(size);
  return out;
}

TEST(W2dOpcodeFormsTest, EveryFormOfAnOpcodeGivesTheSameObject) {
  struct Case {
    const char* what;
    std::string opcodes;
    std::vector<std::string> objects;
  };
  const std::string line = std::string("polyline 10,20 300,40");
  const std::string three = std::string(kThreeWords);
  const std::vector<std::pair<int, int>> two = {{10, 20}, {300, 40}};
  const std::string gouraud3 = " 10,20#ff0000 300,40#00ff00 50,600#0000ff";
  // A Gouraud point's colour has red first, alpha last, as a colour opcode's value has.
  const std::string colours =
      std::string("\xFF\0\0\xFF", 4) + std::string("\0\xFF\0\xFF", 4) + std::string("\0\0\xFF\xFF", 4);
  auto withColours = [&](const std::string& pointBytes, size_t each) {
    std::string out;
    for (size_t i = 0; i < 3; ++i) out += pointBytes.substr(i * each, each) + colours.substr(i * 4, 4);
    return out;
  };
  const std::vector<Case> cases = {
      {"line, ASCII", "L 10,20 300,40 ", {line}},
      {"line, 16-bit steps", kOrigin + "\x0C" + steps16(two, kFrom), {line}},
      {"line, 32-bit steps", kOrigin + "l" + steps32(two, kFrom), {line}},
      {"polyline, ASCII", "P " + kThreeAscii, {"polyline" + three}},
      {"polyline, 16-bit steps", kOrigin + "\x10\x03" + steps16(kThree, kFrom), {"polyline" + three}},
      {"polyline, 32-bit steps", kOrigin + "p\x03" + steps32(kThree, kFrom), {"polyline" + three}},
      {"polygon, ASCII", "Y " + kThreeAscii, {"polygon" + three}},
      {"polygon, 16-bit steps", kOrigin + "\x19\x03" + steps16(kThree, kFrom), {"polygon" + three}},
      {"polygon, 32-bit steps", kOrigin + "y\x03" + steps32(kThree, kFrom), {"polygon" + three}},
      {"polytriangle, ASCII", "T " + kThreeAscii, {"polytriangle" + three}},
      {"polytriangle, 16-bit steps", kOrigin + "\x14\x03" + steps16(kThree, kFrom), {"polytriangle" + three}},
      {"polytriangle, 32-bit steps", kOrigin + "t\x03" + steps32(kThree, kFrom), {"polytriangle" + three}},
      {"polymarker, ASCII", "M " + kThreeAscii, {"polymarker" + three}},
      {"polymarker, 16-bit steps", kOrigin + "\x8D\x03" + steps16(kThree, kFrom), {"polymarker" + three}},
      {"polymarker, 32-bit steps", kOrigin + "m\x03" + steps32(kThree, kFrom), {"polymarker" + three}},
      {"contour set, ASCII", "K 2 1 2 " + kThreeAscii.substr(2), {"contours of 1 2:" + three}},
      {"contour set, extended ASCII", "(Contour 2 1 2 10,20 300,40 50,600)", {"contours of 1 2:" + three}},
      {"contour set, 16-bit steps",
       kOrigin + "\x0B\x02\x01\x02" + steps16(kThree, kFrom),
       {"contours of 1 2:" + three}},
      {"contour set, 32-bit steps", kOrigin + "k\x02\x01\x02" + steps32(kThree, kFrom), {"contours of 1 2:" + three}},
      {"gouraud triangles, ASCII",
       "G 3 10,20 255,0,0,255 300,40 0,255,0,255 50,600 0,0,255,255 ",
       {"gouraud triangles" + gouraud3}},
      {"gouraud triangles, 16-bit steps",
       kOrigin + "\x07\x03" + withColours(steps16(kThree, kFrom), 4),
       {"gouraud triangles" + gouraud3}},
      {"gouraud triangles, 32-bit steps",
       kOrigin + "g\x03" + withColours(steps32(kThree, kFrom), 8),
       {"gouraud triangles" + gouraud3}},
      {"gouraud polyline, ASCII",
       "Q 3 10,20 255,0,0,255 300,40 0,255,0,255 50,600 0,0,255,255 ",
       {"gouraud polyline" + gouraud3}},
      {"gouraud polyline, 16-bit steps",
       kOrigin + "\x11\x03" + withColours(steps16(kThree, kFrom), 4),
       {"gouraud polyline" + gouraud3}},
      {"gouraud polyline, 32-bit steps",
       kOrigin + "q\x03" + withColours(steps32(kThree, kFrom), 8),
       {"gouraud polyline" + gouraud3}},
      {"circle, ASCII", "R 500,600 70 ", {"ellipse 500,600 radii 70,70 from 0 to 0 tilt 0"}},
      {"circle, 16-bit steps",
       kOrigin + "\x12" + i16(400) + i16(500) + u16(70),
       {"ellipse 500,600 radii 70,70 from 0 to 0 tilt 0"}},
      {"circle, 32-bit steps",
       kOrigin + "r" + i32(400) + i32(500) + i32(70),
       {"ellipse 500,600 radii 70,70 from 0 to 0 tilt 0"}},
      {"arc, 32-bit steps",
       kOrigin + "\x92" + i32(400) + i32(500) + i32(70) + u16(16384) + u16(32768),
       {"ellipse 500,600 radii 70,70 from 16384 to 32768 tilt 0"}},
      {"ellipse, ASCII",
       "E 500,600 200,100 16384,32768 8192 ",
       {"ellipse 500,600 radii 200,100 from 16384 to 32768 tilt 8192"}},
      {"whole ellipse, ASCII without its angles",
       "E 500,600 200,100 L 0,0 1,1 ",
       {"ellipse 500,600 radii 200,100 from 0 to 0 tilt 0", "polyline 0,0 1,1"}},
      {"ellipse, 32-bit steps",
       kOrigin + "e" + i32(400) + i32(500) + i32(200) + i32(100) + u16(16384) + u16(32768) + u16(8192),
       {"ellipse 500,600 radii 200,100 from 16384 to 32768 tilt 8192"}},
      {"filled ellipse, ASCII", "F E 500,600 200,100 ", {"filled ellipse 500,600 radii 200,100 from 0 to 0 tilt 0"}},
      {"colour, ASCII index", "C 3 ", {"colour #808000 index 3"}},
      {"colour, binary index", "c\x03", {"colour #808000 index 3"}},
      // Red, green, blue, alpha.
      {"colour, binary value", "\x03\x11\x22\x33\xFF", {"colour #112233"}},
      {"colour, extended ASCII", "(Color 17,34,51,255)", {"colour #112233"}},
      // A node number in full, as a step from the last, and as the next one.
      {"object nodes",
       "N" + i32(7) + "n" + i16(3) + "\x0E\x0E" + "(Node 40 'door')",
       {"node 7", "node 10", "node 11", "node 12", "node 40"}},
      {"text, extended ASCII", "(Text 500,600 'Hall')", {"text 500,600 'Hall'"}},
      {"text, 32-bit step", kOrigin + "x" + i32(400) + i32(500) + "'Hall'", {"text 500,600 'Hall'"}},
      // The deflated part holds opcodes; the stream goes on after it.
      {"a compressed part",
       "{" + i32(2) + u16(0x0011) + zlibbed("L 10,20 300,40 C 3 (Text 500,600 'Hall')") + "}" + "L 1,2 3,4 ",
       {line, "colour #808000 index 3", "text 500,600 'Hall'", "polyline 1,2 3,4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reading reading = readW2d(c.opcodes);
    EXPECT_FALSE(reading.stopped) << reading.stop.m_what;
    EXPECT_EQ(reading.objects, c.objects);
  }
}

// Every opcode that the reader passes over, among lines: each line is still read.
std::string skippedOpcodes() {
  // Extended ASCII opcodes, with lists, quoted parentheses, and counted data holding parentheses.
  std::string out =
      "(LineStyle (LineJoin round) (LineStartCap round) (LineEndCap diamond) (MiterAngle 10))"
      "(TextHAlign Center)(TextVAlign Baseline)(TextBackground Ghosted 5)(Overpost All true true)"
      "(ContrastColor 255,255,255,255)(MarkerSize 100)(MarkerSymbol 3)(CodePage 1252)(InkedArea 0,0 1,1 2,2 3,3)"
      "(PlotOptimized 1)(Comment 'a ) in words')(Embed 'image/vnd.dwg;' 'x' 'y' 'z')"
      "(FontExtension 'Arial' 'arial.ttf')(UserFillPattern 3 (Size 8,8) (Scale 1))(Merge Transparent)"
      "(PenPattern 4 (ScreeningPercentage 50))(Macro 2 100 (L 0,0 1,1))"
      "(Guid 'x' {" +
      i32(4) + "a)b}" + ")" + "(Title {" + i32(2) + u16(')') + u16('(') + "})";
  // Extended binary opcodes with parentheses and opcodes in their data.
  out += "{" + i32(8) + u16(0x0014) + std::string("(L)\x10\0", 5) + "}";
  out += "{" + i32(3) + u16(0x0152) + "}";
  return out;
}

TEST(W2dOpcodeFormsTest, OpcodesThatArePassedOverLeaveTheLinesAroundThem) {
  const Reading reading = readW2d("L 1,1 2,2 " + skippedOpcodes() + "L 3,3 4,4 ");
  EXPECT_FALSE(reading.stopped) << reading.stop.m_what;
  EXPECT_EQ(reading.objects, (std::vector<std::string>{"polyline 1,1 2,2", "polyline 3,3 4,4"}));
}

TEST(W2dOpcodeFormsTest, StreamsThatCannotBeReadOnStopWhereAndSayWhy) {
  struct Case {
    const char* what;
    std::string opcodes;
    bool withEnd;
    std::vector<std::string> objects;
    bool stopped;
    bool unknown;
    int opcode;
    size_t offset;  // of the opcode, from the start of the stream
    const char* words;
  };
  const std::string before = "L 1,1 2,2 ";
  const size_t after = 12 + before.size();
  const std::string damaged = zlibbed("L 5,5 6,6 ").substr(0, 2) + "\xFF\xFF\xFF\xFF\xFF\xFF";
  const std::vector<Case> cases = {
      {"an opcode whose size is not known",
       before + "\xF7" + "L 3,3 4,4 ",
       true,
       {"polyline 1,1 2,2"},
       true,
       true,
       0xF7,
       after,
       "unknown W2D opcode"},
      {"LZ compression",
       before + "{" + i32(2) + u16(0x0010) + "\x01\x02\x03",
       true,
       {"polyline 1,1 2,2"},
       true,
       false,
       '{',
       after,
       "LZ"},
      {"damaged deflated data",
       before + "{" + i32(2) + u16(0x0011) + damaged,
       true,
       {"polyline 1,1 2,2"},
       true,
       false,
       '{',
       after,
       "damaged"},
      {"an opcode cut short",
       before + "l" + i32(5),
       false,
       {"polyline 1,1 2,2"},
       true,
       false,
       'l',
       after,
       "past the end"},
      {"a polyline counting more points than the stream holds",
       before + "p" + std::string(1, '\0') + u16(60000) + i32(1),
       false,
       {"polyline 1,1 2,2"},
       true,
       false,
       'p',
       after,
       "past the end"},
      {"a stream that ends without its end marker is whole",
       before,
       false,
       {"polyline 1,1 2,2"},
       false,
       false,
       -1,
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reading reading = readW2d(c.opcodes, c.withEnd);
    EXPECT_EQ(reading.objects, c.objects);
    ASSERT_EQ(reading.stopped, c.stopped);
    if (!c.stopped) continue;
    EXPECT_EQ(reading.stop.m_unknown, c.unknown);
    EXPECT_EQ(reading.stop.m_opcode, c.opcode);
    EXPECT_EQ(reading.stop.m_offset, c.offset);
    EXPECT_NE(reading.stop.m_what.find(c.words), std::string::npos) << reading.stop.m_what;
  }
}

// A zlib stream of stored blocks, whose size is known to the byte: a two-byte header, five bytes
// for each block of at most 65535, the data and a four-byte check.
std::string storedZlib(const std::string& data) {
  std::string out = "\x78\x01";
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(65535, data.size() - at);
    out += char(at + n == data.size() ? 1 : 0);
    out += u16(unsigned(n)) + u16(~unsigned(n) & 0xFFFF);
    out.append(data, at, n);
    at += n;
  } while (at < data.size());
  const uLong check = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  for (int shift = 24; shift >= 0; shift -= 8) out += char((check >> shift) & 0xFF);
  return out;
}

// A compressed part of exactly `size` bytes of compressed data holding lines of 32-bit steps
// (blanks after them make up the size), then a line after it; the objects the reader must give.
std::pair<std::string, std::vector<std::string>> compressedLines(size_t size) {
  const std::string line = std::string(1, 'l') + i32(1) + i32(1) + i32(1) + i32(1);
  for (size_t blocks = 1; 6 + 5 * blocks < size; ++blocks) {
    const size_t data = size - 6 - 5 * blocks;
    if ((data + 65534) / 65535 != blocks) continue;
    std::string text;
    std::vector<std::string> objects;
    for (size_t i = 0; i < data / line.size(); ++i) {
      text += line;
      const std::string a = std::to_string(2 * i + 1), b = std::to_string(2 * i + 2);
      objects.push_back("polyline " + a + "," + a + " " + b + "," + b);
    }
    text.append(data - text.size(), ' ');
    objects.push_back("polyline 1,2 3,4");
    return {"{" + i32(0) + u16(0x0011) + storedZlib(text) + "}L 1,2 3,4 ", objects};
  }
  return {};
}

// A compressed part is read whole whatever its size: ending just before, at and just after the
// end of the first 64 KiB the reader takes of the stream, of 64 KiB and one byte more, and over
// many chunks, the stream handed over whole or in pieces of any size.
TEST(W2dOpcodeFormsTest, CompressedPartsAreReadWholeWhateverTheirSize) {
  // The compressed data start after the header (12 bytes) and the opcode's brace, size and id (7).
  const size_t toFirstEnd = 65536 - 19;
  struct Case {
    size_t size;
    size_t piece;
  };
  const std::vector<Case> cases = {{toFirstEnd - 1, SIZE_MAX}, {toFirstEnd, SIZE_MAX}, {toFirstEnd + 1, SIZE_MAX},
                                   {65536, SIZE_MAX},          {65537, SIZE_MAX},      {65537, 1},
                                   {5 * 65536 + 7, SIZE_MAX},  {5 * 65536 + 7, 4093}};
  for (const Case& c : cases) {
    SCOPED_TRACE("compressed data of " + std::to_string(c.size) + " bytes, read " +
                 (c.piece == SIZE_MAX ? std::string("whole") : "in pieces of " + std::to_string(c.piece)));
    const auto [opcodes, objects] = compressedLines(c.size);
    // The brace, size and id before the data; the closing brace and the line after them.
    ASSERT_EQ(opcodes.size() - 7 - std::string("}L 1,2 3,4 ").size(), c.size);
    const Reading reading = readW2d(opcodes, true, c.piece);
    EXPECT_FALSE(reading.stopped) << reading.stop.m_what << " at byte " << reading.stop.m_offset;
    EXPECT_EQ(reading.objects.size(), objects.size());
    EXPECT_TRUE(reading.objects == objects);
  }
  // The publisher's page of 5,317 lines in one compressed part of 65,756 bytes.
  const std::string shared = std::string(RASTOVA_TESTDATA_DIR) + "/../repro/w2d_zlib_part_over64k.w2d";
  std::ifstream file(shared, std::ios::binary);
  if (!file) GTEST_SKIP() << "the shared reproducers are absent";
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.compare(0, 12, "(W2D V06.00)"), 0);
  const Reading reading = readW2d(bytes.substr(12), false);
  EXPECT_FALSE(reading.stopped) << reading.stop.m_what << " at byte " << reading.stop.m_offset;
  EXPECT_EQ(reading.objects.size(), 5317u);
}

// Why a stream stops says what happened: a count past the limit of one object names that limit,
// all its points present or not; compressed data that need a preset dictionary say so.
TEST(W2dOpcodeFormsTest, AStreamPastALimitOrInAFormNotReadSaysSo) {
  std::string points;
  for (int i = 0; i < 4194305; ++i) points += "0,0 ";
  const std::string overLimit =
      "W2D object of 4194305 points, more than the 4194304 points this reader takes for one object";
  const std::string withDictionary = zlibbedWithDictionary("L 0,0 1,1 L 0,0 1,1 ", "L 0,0 1,1 ");
  struct Case {
    const char* what;
    std::string opcodes;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"a polyline of 4,194,305 points, all there", "P 4194305 " + points, overLimit},
      {"Gouraud triangles of as many", "G 4194305 0,0 0,0,0,255 ", overLimit},
      {"contours of as many points together", "K 2 4194304 1 ", overLimit},
      {"contours of a count past any", "K 2 4194304 9223372036854775807 ",
       "W2D object of 9223372036854775807 points, more than the 4194304 points this reader takes for one object"},
      {"a text of 2^30 characters", "x" + i32(0) + i32(0) + "{" + i32(1 << 30),
       "W2D object of 1073741824 characters, more than the 4194304 characters this reader takes for one object"},
      {"a compressed part that needs a preset dictionary", "{" + i32(0) + u16(0x0011) + withDictionary + "}",
       "W2D compressed part needs a preset dictionary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reading reading = readW2d("L 1,1 2,2 " + c.opcodes);
    EXPECT_EQ(reading.objects, std::vector<std::string>{"polyline 1,1 2,2"});
    ASSERT_TRUE(reading.stopped);
    EXPECT_NE(reading.stop.m_what.find(c.words), std::string::npos) << reading.stop.m_what;
  }
}

// ---------------------------------------------------------------------------------------------
// The import: what it draws of such streams, and what it says it left out.

class W2dOpcodeSetImportTest : public dwftest::WarnedDwfImportFixture {
 protected:
  std::vector<std::string> model() { return entitiesByBlock()["*MODEL_SPACE"]; }
};

TEST_F(W2dOpcodeSetImportTest, ShapesOfTheAsciiFormsAndOfCompressedPartsAreDrawn) {
  struct Case {
    const char* what;
    std::string opcodes;
    std::vector<std::string> added;  // after the frame's polyline
    std::vector<std::string> warnings = {};
  };
  const std::string frame = "L 0,0 10000,10000 ";
  // Passed over, but what they set changes how the page looks: the log says so.
  const std::string passedOver =
      "The page \"Model\" of the DWF file is drawn without its W2D stream's fill patterns of its own (1), "
      "macros (1), merge control (1), pen patterns (1) and text backgrounds (1), which are not read " +
      std::to_string(int(eOk));
  const std::vector<Case> cases = {
      {"an ellipse", "E 5000,5000 2000,1000 ", {"AcDbEllipse"}},
      {"an arc of an ellipse", "E 5000,5000 2000,1000 0,16384 0 ", {"AcDbEllipse"}},
      {"a circle's arc", "E 5000,5000 1000,1000 0,16384 0 ", {"AcDbArc"}},
      {"a contour set", "K 1 4 1000,1000 9000,1000 9000,9000 1000,9000 ", {"AcDbHatch"}},
      {"gouraud triangles", "G 3 1000,1000 255,0,0,255 9000,1000 0,255,0,255 5000,9000 0,0,255,255 ", {"AcDbHatch"}},
      {"every opcode passed over, then a line",
       skippedOpcodes() + "L 100,100 200,200 ",
       {"AcDbPolyline"},
       {passedOver}},
      {"a compressed part",
       "{" + i32(2) + u16(0x0011) + zlibbed("L 1,1 2,2 R 5000,5000 100 ") + "}L 3,3 4,4 ",
       {"AcDbPolyline", "AcDbCircle", "AcDbPolyline"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(frame + c.opcodes)), 0u);
    const std::vector<std::string> entities = model();
    ASSERT_FALSE(entities.empty());
    EXPECT_EQ(entities.front(), "AcDbPolyline");
    EXPECT_EQ(std::vector<std::string>(entities.begin() + 1, entities.end()), c.added);
    EXPECT_EQ(m_host.warnings, c.warnings);
  }
  // The ASCII ellipse keeps its radii and angles.
  TearDown();
  SetUp();
  ASSERT_EQ(importBytes(dwftest::w2dStream(frame + "E 5000,5000 2000,1000 0,16384 0 ")), 0u);
  int ellipses = 0;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(object.get());
    if (ellipse.isNull()) return;
    ++ellipses;
    OdGePoint3d centre;
    OdGeVector3d normal, major;
    double ratio = 0, start = 0, end = 0;
    ellipse->fetchDefinition(centre, normal, major, ratio, start, end);
    EXPECT_NEAR(ratio, 0.5, 1e-9);
    EXPECT_NEAR(end - start, 3.14159265358979 / 2, 1e-6);
  });
  EXPECT_EQ(ellipses, 1);
}

TEST_F(W2dOpcodeSetImportTest, APageEndedByAnUnknownOpcodeKeepsWhatCameBeforeAndSaysSo) {
  const std::string stream = dwftest::w2dStream("L 0,0 10000,10000 L 0,10000 10000,0 \xF7 L 5,5 6,6 L 7,7 8,8 ");
  ASSERT_EQ(importBytes(stream), 0u);
  EXPECT_EQ(model(), (std::vector<std::string>{"AcDbPolyline", "AcDbPolyline"}));
  // Said once, for the drawing pass, with the byte where the rest began.
  const size_t at = stream.find('\xF7');
  EXPECT_EQ(m_host.warnings,
            std::vector<std::string>{
                "The page \"Model\" of the DWF file is drawn without the rest of its W2D stream from byte " +
                std::to_string(at) + " on, as it uses a W2D opcode this reader does not know (0xF7) " +
                std::to_string(int(eOk))});
}

// A page's resource read in part is named in the warning with its role and why it stopped: the
// markup whose compressed data need a preset dictionary (as the shared sheet's markup does).
TEST_F(W2dOpcodeSetImportTest, AResourceReadInPartIsNamedWithWhyItStopped) {
  std::vector<std::string> markups = {dwftest::w2dStream(
      "{" + i32(0) + u16(0x0011) + zlibbedWithDictionary("L 0,0 1,1 L 0,0 1,1 ", "L 0,0 1,1 ") + "}")};
  markups.push_back(dbtest::fixtureBytes("dwf/markup_preset_dictionary.w2d"));
  for (const std::string& markup : markups) {
    SCOPED_TRACE(markups.front() == markup ? "a markup of our own" : "the shared sheet's markup");
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::dwfPageOfResources(
                  {{"2d streaming graphics", dwftest::w2dStream("L 0,0 9,9 ")}, {"2d vector markup", markup}})),
              0u);
    ASSERT_EQ(m_host.warnings.size(), 1u);
    const std::string& warning = m_host.warnings.front();
    EXPECT_EQ(warning.rfind("The page \"Sheet 1\" of the DWF file is drawn without the rest of its 2d vector markup "
                            "resource \"page1/resource1.w2d\" from byte 12 on, which cannot be read: W2D compressed "
                            "part needs a preset dictionary (Adler-32 0x",
                            0),
              0u)
        << warning;
    EXPECT_NE(warning.find("), which the stream does not hold (W2D opcode 0x7B)"), std::string::npos) << warning;
  }
}

// A package is read as what its manifest makes it, whatever its first bytes; one whose pages
// cannot be read at all fails with the reason instead of giving a picture of bare paper.
TEST_F(W2dOpcodeSetImportTest, APackageIsReadAsItsManifestSaysOrFailsSayingWhy) {
  const std::string line = dwftest::w2dStream("L 0,0 10000,10000 ");
  const std::string notW2d = "this is no W2D stream";
  const std::string fixedPage =
      "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"960\" Height=\"720\" "
      "xml:lang=\"en-US\"><Path Data=\"M 96,96 L 480,384\" Stroke=\"#FF000000\"/></FixedPage>";
  const std::string unread =
      "The DWF package draws nothing: its 2d streaming graphics resource \"page1/graphics.w2d\" cannot be read: it "
      "is not a W2D stream: it does not begin with a W2D header";
  struct Case {
    const char* what;
    std::string bytes;
    size_t polylines;
    size_t warnings;
    std::string fails;  // empty: the import succeeds
  };
  std::vector<Case> cases = {
      {"a DWF package without its header", dwftest::dwfPackage({line}).substr(12), 1, 0, ""},
      {"a DWFx package behind a DWF package's header", "(DWF V06.00)" + dwftest::xpsPackage(fixedPage), 1, 0, ""},
      {"a page of a stream that is no W2D", dwftest::dwfPackage({notW2d}), 0, 1, unread},
      {"the same without the header", dwftest::dwfPackage({notW2d}).substr(12), 0, 1, unread},
      {"one page of two that cannot be read", dwftest::dwfPackage({notW2d, line}), 1, 1, ""},
  };
  std::ifstream file(std::string(RASTOVA_TESTDATA_DIR) + "/../repro/dwf_tiny_without_header.dwf", std::ios::binary);
  if (file)
    cases.push_back({"the shared package of one line without its header",
                     std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), 1, 0, ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::string failure;
    try {
      EXPECT_EQ(importBytes(c.bytes), 0u);
    } catch (const OdError& e) {
      failure = dwftest::narrow(e.fullDescription());
    }
    if (c.fails.empty())
      EXPECT_EQ(failure, "");
    else
      EXPECT_EQ(failure.rfind(c.fails, 0), 0u) << failure;
    size_t polylines = 0;
    for (const auto& [name, entities] : entitiesByBlock())
      polylines += size_t(std::count(entities.begin(), entities.end(), "AcDbPolyline"));
    EXPECT_EQ(polylines, c.polylines);
    EXPECT_EQ(m_host.warnings.size(), c.warnings) << (m_host.warnings.empty() ? "" : m_host.warnings.front());
  }
}

// A PNG picture of one red pixel.
std::string onePixelPng() {
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += char((data.size() >> shift) & 0xFF);
    out += type + data;
    const std::string both = type + data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(both.data()), uInt(both.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xFF);
    return out;
  };
  const std::string header = std::string("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13);
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", zlibbed(std::string("\0\xFF\0\0", 4))) +
         chunk("IEND", "");
}

// A raster overlay's place is stored numbers: one whose numbers are not finite is left out with a
// warning naming it, and a size past 32 bits is taken within them; the page's lines are drawn.
TEST_F(W2dOpcodeSetImportTest, ARasterOverlayPlacedByNumbersThatAreNotFiniteIsLeftOutAndNamed) {
  struct Case {
    const char* what;
    std::string attributes;
    size_t images;
  };
  const std::vector<Case> cases = {
      {"extents of 1e300", " extents=\"0 0 1e300 1e300\"", 1},
      {"extents that are no number", " extents=\"0 0 nan 1\"", 0},
      {"a transform of an infinite scale", " transform=\"inf 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::dwfPageOfResources({{"2d streaming graphics", dwftest::w2dStream("L 0,0 9,9 ")},
                                                       {"raster overlay", onePixelPng(), c.attributes}})),
              0u);
    size_t images = 0, polylines = 0;
    for (const auto& [name, entities] : entitiesByBlock()) {
      images += size_t(std::count(entities.begin(), entities.end(), "AcDbRasterImage"));
      polylines += size_t(std::count(entities.begin(), entities.end(), "AcDbPolyline"));
    }
    EXPECT_EQ(images, c.images);
    EXPECT_EQ(polylines, 1u);
    const std::vector<std::string> warned =
        c.images ? std::vector<std::string>{}
                 : std::vector<std::string>{
                       "The page \"Sheet 1\" of the DWF file is drawn without its raster "
                       "overlay \"page1/resource1.png\", which cannot be read: its place on "
                       "the page is not given by finite numbers " +
                       std::to_string(int(eOk))};
    EXPECT_EQ(m_host.warnings, warned);
  }
}

// A line pattern's length is its stored scale: one that is no finite length draws continuous
// rather than making a linetype of dashes that are not finite.
TEST_F(W2dOpcodeSetImportTest, ALinePatternOfAScaleThatGivesNoFiniteLengthDrawsContinuous) {
  for (const char* scale : {"1", "1e400", "-1e400", "nan"}) {
    SCOPED_TRACE(scale);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(std::string("(LineStyle (LinePatternScale ") + scale +
                                             "))(LinePattern Dashed)L 0,0 10000,10000 ")),
              0u);
    std::vector<std::pair<int, double>> dashes;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
      if (entity.isNull()) return;
      OdSmartPtr<OdDbLinetypeTableRecord> linetype =
          OdSmartPtr<OdDbLinetypeTableRecord>::cast(entity->fetchLinetypeId().fetchObject().get());
      ASSERT_FALSE(linetype.isNull());
      dashes.emplace_back(linetype->numDashes(), linetype->patternLength());
    });
    ASSERT_EQ(dashes.size(), 1u);
    if (std::string(scale) == "1") {
      EXPECT_GT(dashes[0].first, 0);
      EXPECT_TRUE(std::isfinite(dashes[0].second) && dashes[0].second > 0) << dashes[0].second;
    } else {
      EXPECT_EQ(dashes[0].first, 0) << dashes[0].second;
    }
  }
}

// Through the converter: the picture shows what came before the opcode, and the log line says
// the rest of the page was not read.
TEST(W2dOpcodeSetConversionTest, TheLogLineSaysTheRestOfThePageWasNotRead) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "page.qcf";
  apptest::writeFile(settings,
                     "Begin InPutPage\nDWF :1\nEnd InPutPage\n"
                     "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                     "BackMode :0\nOutPutPx :1\nOutPixWidth :400\nOutPixHeight :300\n"
                     "End OutputFormatSetPage\n");
  // Red lines, then an opcode of unknown size, then blue ones.
  const std::string red = std::string("\x03\xFF\x00\x00\xFF", 5), blue = std::string("\x03\x00\x00\xFF\xFF", 5);
  const std::string body =
      "(LineWeight 60)" + red + "L 0,0 10000,10000 L 0,10000 10000,0 " + "\xF7" + blue + "L 0,5000 10000,5000 ";
  apptest::writeFile(folder / "page.w2d", dwftest::w2dStream(body));
  const apptest::JobResult job = apptest::convertFile(folder / "page.w2d", folder.path(), settings);
  ASSERT_EQ(job.status, 0) << job.out << job.err;
  EXPECT_NE(job.out.find("is drawn without the rest of its W2D stream from byte"), std::string::npos) << job.out;
  EXPECT_NE(job.out.find("as it uses a W2D opcode this reader does not know (0xF7)\n"), std::string::npos) << job.out;
  std::unique_ptr<GpImage> image = GpImage::load(folder / "page.png");
  ASSERT_TRUE(image);
  size_t reddish = 0, bluish = 0;
  for (int i = 0; i < image->width() * image->height(); ++i) {
    const uint32_t rgb = image->premultipliedData()[size_t(i)] & 0xFFFFFF;
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    if (r > 150 && g < 100 && b < 100) ++reddish;
    if (b > 150 && r < 100 && g < 100) ++bluish;
  }
  EXPECT_GT(reddish, 100u);
  EXPECT_EQ(bluish, 0u);
}

// A damaged stream (found by fuzzing) whose fills have edges that the sweep must put back in order
// at a crossing: the fill is followed from the edges as they then stand, never from ones let go.
TEST(W2dOpcodeSetConversionTest, FillsWhoseEdgesAreReorderedAtACrossingDraw) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "page.qcf";
  apptest::writeFile(settings,
                     "Begin InPutPage\nDWF :1\nEnd InPutPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nOutPutPx :1\nOutPixWidth :400\n"
                     "OutPixHeight :300\nEnd OutputFormatSetPage\n");
  const std::string page = folder / "page.w2d";
  apptest::writeFile(page,
                     apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/dwf/fills_reordered_by_a_crossing.w2d"));
  const apptest::JobResult job = apptest::convertFile(page, folder.path(), settings);
  EXPECT_EQ(job.status, 0) << job.out << job.err;
  EXPECT_TRUE(GpImage::load(folder / "page.png")) << job.out;
}

// A damaged stream (found by fuzzing) whose polygon of some 8000 edges crosses itself millions of
// times: its fill is given up within the sweep's bound, the hatch left out and named, and the page
// drawn (it ran out of memory after 50 s).
TEST(W2dOpcodeSetConversionTest, AFillCrossingItselfBeyondReasonIsLeftOutAndNamed) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "page.qcf";
  apptest::writeFile(settings,
                     "Begin InPutPage\nDWF :1\nEnd InPutPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nOutPutPx :1\nOutPixWidth :400\n"
                     "OutPixHeight :300\nEnd OutputFormatSetPage\n");
  const std::string page = folder / "page.w2d";
  apptest::writeFile(page,
                     apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/dwf/slow/fill_crossing_beyond_reason.w2d"));
  const apptest::JobResult job = apptest::convertFile(page, folder.path(), settings);
  EXPECT_EQ(job.status, 0) << job.out << job.err;
  EXPECT_TRUE(GpImage::load(folder / "page.png")) << job.out;
  EXPECT_NE(
      (job.out + job.err)
          .find("1 hatch whose fill passes this program's bound on the work of one fill is left out: HATCH (handle "),
      std::string::npos)
      << job.out << job.err;
}

// A Gouraud corner stores its colour red first, as a colour opcode does: the square of blue
// Gouraud triangles is as blue as the plain fill beside it (it was red).
TEST(W2dOpcodeSetConversionTest, GouraudCornersAreTheColourOfAPlainFillOfTheirColour) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "page.qcf";
  apptest::writeFile(settings,
                     "Begin InPutPage\nDWF :1\nEnd InPutPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nBackColor :7\nOutPutPx :1\nOutPixWidth :400\n"
                     "OutPixHeight :300\nEnd OutputFormatSetPage\n");
  const std::string page = folder / "page.w2d";
  apptest::writeFile(page, apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/dwf/gouraud_beside_plain.w2d"));
  const apptest::JobResult job = apptest::convertFile(page, folder.path(), settings);
  ASSERT_EQ(job.status, 0) << job.out << job.err;
  std::unique_ptr<GpImage> image = GpImage::load(folder / "page.png");
  ASSERT_TRUE(image) << job.out;
  // The plain square is the left third of the ink, the Gouraud square the right third.
  size_t blue[2] = {0, 0}, other[2] = {0, 0};
  for (int y = 0; y < image->height(); ++y)
    for (int x = 0; x < image->width(); ++x) {
      const uint32_t rgb = image->premultipliedData()[size_t(y) * size_t(image->width()) + size_t(x)] & 0xFFFFFF;
      if (rgb == 0xFFFFFF) continue;
      const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
      const size_t side = x < image->width() / 2 ? 0 : 1;
      ++(b > 120 && r < 40 && g < 40 ? blue[side] : other[side]);
    }
  for (size_t side : {0, 1}) {
    SCOPED_TRACE(side ? "the Gouraud square" : "the plain square");
    EXPECT_GT(blue[side], 1000u);
    EXPECT_LT(other[side] * 20, blue[side]);
  }
}

// The colour opcode's value is read red first: the bytes FF 7F 00 FF draw orange (255, 127, 0),
// as a real sheet's preview shows them and as "(Color 255,127,0,255)" does, not azure.
TEST(W2dOpcodeSetConversionTest, AColourValueIsReadRedFirst) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "page.qcf";
  apptest::writeFile(settings,
                     "Begin InPutPage\nDWF :1\nEnd InPutPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nBackColor :7\nOutPutPx :1\nOutPixWidth :400\n"
                     "OutPixHeight :300\nEnd OutputFormatSetPage\n");
  std::vector<std::pair<std::string, std::string>> pages = {
      {"binary.w2d",
       dwftest::w2dStream("(LineWeight 60)" + std::string("\x03\xFF\x7F\x00\xFF", 5) + "L 0,0 10000,10000 ")},
      {"ascii.w2d", dwftest::w2dStream("(LineWeight 60)(Color 255,127,0,255)L 0,0 10000,10000 ")}};
  std::ifstream file(std::string(RASTOVA_TESTDATA_DIR) + "/../repro/w2d_color_value_FF7F00FF.w2d", std::ios::binary);
  if (file)
    pages.emplace_back("shared.w2d",
                       std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  for (const auto& [name, bytes] : pages) {
    SCOPED_TRACE(name);
    apptest::writeFile(folder / name, bytes);
    const apptest::JobResult job = apptest::convertFile(folder / name, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    std::unique_ptr<GpImage> image = GpImage::load(folder / (name.substr(0, name.size() - 4) + ".png"));
    ASSERT_TRUE(image) << job.out;
    size_t orange = 0, azure = 0;
    for (int i = 0; i < image->width() * image->height(); ++i) {
      const uint32_t rgb = image->premultipliedData()[size_t(i)] & 0xFFFFFF;
      const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
      if (r > 200 && g > 90 && g < 160 && b < 60) ++orange;
      if (b > 200 && g > 90 && g < 160 && r < 60) ++azure;
    }
    EXPECT_GT(orange, 20u);
    EXPECT_EQ(azure, 0u);
  }
}

}  // namespace w2d_opcode_set_test

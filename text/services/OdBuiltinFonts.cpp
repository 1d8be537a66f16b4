#include "text/services/OdBuiltinFonts.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/streams/OdFlatMemStream.h"

namespace {

// One character: its advance and its strokes in shape units (capitals 21 high), as polylines
// "x,y x,y ..." separated by "|".
struct StrokeGlyph {
  OdUInt16 code;
  int advance;
  const char* strokes;
};

constexpr const char* kDegree = "4,21 6,20 6,18 4,17 2,18 2,20 4,21";
constexpr const char* kPlusMinus = "7,18 7,6|2,12 12,12|2,2 12,2";
constexpr const char* kDiameter = "8,18 5,17 3,14 3,8 5,5 8,4 11,5 13,8 13,14 11,17 8,18|2,3 14,19";
constexpr const char* kBowl = "10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3";

const StrokeGlyph kAscii[] = {
    {32, 10, ""},
    {33, 5, "2,21 2,7|2,1 2,0"},
    {34, 8, "2,21 2,15|6,21 6,15"},
    {35, 14, "5,21 3,0|10,21 8,0|2,14 13,14|1,7 12,7"},
    {36, 14, "12,18 10,20 7,21 5,20 2,18 2,15 4,12 10,9 12,6 12,3 10,1 7,0 4,1 2,3|7,24 7,-3"},
    {37, 16, "14,21 2,0|4,21 2,19 4,17 6,19 4,21|12,4 10,2 12,0 14,2 12,4"},
    {38, 16, "14,0 4,13 4,17 6,20 8,21 10,19 10,16 2,7 2,3 4,1 7,0 10,1 14,6"},
    {39, 4, "2,21 2,15"},
    {40, 8, "6,25 3,20 2,12 3,4 6,-2"},
    {41, 8, "2,25 5,20 6,12 5,4 2,-2"},
    {42, 12, "6,18 6,8|2,16 10,10|10,16 2,10"},
    {43, 16, "8,18 8,2|2,10 14,10"},
    {44, 5, "2,1 2,-3"},
    {45, 14, "2,9 12,9"},
    {46, 5, "2,1 2,0"},
    {47, 12, "10,21 2,0"},
    {48, 14, "6,21 3,20 2,17 2,4 3,1 6,0 8,0 11,1 12,4 12,17 11,20 8,21 6,21"},
    {49, 14, "4,17 7,21 7,0"},
    {50, 14, "2,16 3,19 5,21 9,21 11,19 12,16 11,13 2,0 12,0"},
    {51, 14, "2,19 4,21 9,21 11,19 12,16 10,12 6,11|10,12 12,8 12,3 10,1 7,0 4,0 2,2"},
    {52, 14, "10,0 10,21 2,6 13,6"},
    {53, 14, "11,21 3,21 2,12 5,13 9,13 12,10 12,3 9,0 5,0 2,2"},
    {54, 14, "11,19 9,21 5,21 3,19 2,15 2,4 4,1 7,0 10,1 12,4 12,8 10,11 7,12 4,11 2,8"},
    {55, 14, "2,21 12,21 5,0"},
    {56, 14, "7,11 4,12 3,15 3,18 5,21 9,21 11,18 11,15 10,12 7,11 3,9 2,6 2,3 4,1 7,0 10,1 12,3 12,6 11,9 7,11"},
    {57, 14, "12,13 10,10 7,9 4,10 2,13 2,17 4,20 7,21 10,20 12,17 12,6 11,2 9,0 5,0 3,2"},
    {58, 5, "2,14 2,13|2,1 2,0"},
    {59, 5, "2,14 2,13|2,1 2,-3"},
    {60, 14, "12,18 2,10 12,2"},
    {61, 14, "2,12 12,12|2,6 12,6"},
    {62, 14, "2,18 12,10 2,2"},
    {63, 12, "2,16 2,18 4,21 8,21 10,18 10,15 6,11 6,7|6,1 6,0"},
    {64, 18, "13,13 11,15 8,15 6,13 6,9 8,7 11,7 13,9 13,15|13,9 15,7 16,9 16,14 14,18 10,20 6,19 3,16 2,12 3,6 6,2 "
             "10,1 14,3"},
    {65, 16, "1,0 8,21 15,0|4,7 12,7"},
    {66, 15, "2,0 2,21 10,21 12,20 13,18 13,15 12,12 10,11 2,11|10,11 12,10 13,8 13,3 12,1 10,0 2,0"},
    {67, 16, "14,17 13,19 11,21 6,21 4,20 2,17 2,4 4,1 6,0 11,0 13,2 14,4"},
    {68, 16, "2,0 2,21 9,21 12,20 14,17 14,4 12,1 9,0 2,0"},
    {69, 14, "12,21 2,21 2,0 12,0|2,11 9,11"},
    {70, 13, "12,21 2,21 2,0|2,11 9,11"},
    {71, 16, "14,17 13,19 11,21 6,21 4,20 2,17 2,4 4,1 6,0 11,0 13,2 14,4 14,9 9,9"},
    {72, 16, "2,0 2,21|14,0 14,21|2,11 14,11"},
    {73, 6, "3,0 3,21"},
    {74, 12, "10,21 10,4 9,1 7,0 4,0 2,1 1,4 1,6"},
    {75, 15, "2,0 2,21|13,21 2,8|6,12 13,0"},
    {76, 12, "2,21 2,0 11,0"},
    {77, 18, "2,0 2,21 9,0 16,21 16,0"},
    {78, 16, "2,0 2,21 14,0 14,21"},
    {79, 16, "6,21 4,20 2,17 2,4 4,1 6,0 10,0 12,1 14,4 14,17 12,20 10,21 6,21"},
    {80, 15, "2,0 2,21 10,21 12,20 13,18 13,14 12,12 10,11 2,11"},
    {81, 16, "6,21 4,20 2,17 2,4 4,1 6,0 10,0 12,1 14,4 14,17 12,20 10,21 6,21|9,5 14,-1"},
    {82, 15, "2,0 2,21 10,21 12,20 13,18 13,14 12,12 10,11 2,11|8,11 13,0"},
    {83, 14, "12,18 10,20 7,21 5,21 3,20 2,18 2,15 4,12 10,9 12,6 12,3 10,1 7,0 5,0 3,1 2,3"},
    {84, 14, "7,0 7,21|1,21 13,21"},
    {85, 16, "2,21 2,4 4,1 6,0 10,0 12,1 14,4 14,21"},
    {86, 16, "1,21 8,0 15,21"},
    {87, 20, "1,21 5,0 10,17 15,0 19,21"},
    {88, 16, "2,21 14,0|14,21 2,0"},
    {89, 16, "1,21 8,11 8,0|15,21 8,11"},
    {90, 14, "2,21 12,21 2,0 12,0"},
    {91, 8, "6,25 3,25 3,-3 6,-3"},
    {92, 12, "2,21 10,0"},
    {93, 8, "2,25 5,25 5,-3 2,-3"},
    {94, 12, "2,14 6,21 10,14"},
    {95, 14, "0,-3 14,-3"},
    {96, 6, "2,21 4,17"},
    {97, 12, "10,14 10,0|10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3"},
    {98, 12, "2,21 2,0|2,11 4,13 6,14 8,13 10,11 10,3 8,1 6,0 4,1 2,3"},
    {99, 12, kBowl},
    {100, 12, "10,21 10,0|10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3"},
    {101, 12, "2,8 10,8 10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3"},
    {102, 8, "7,21 5,21 3,19 3,0|1,14 7,14"},
    {103, 12, "10,14 10,-3 8,-6 4,-6 2,-4|10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3"},
    {104, 12, "2,21 2,0|2,10 5,13 7,14 9,13 10,10 10,0"},
    {105, 4, "2,21 2,20|2,14 2,0"},
    {106, 6, "3,21 3,20|3,14 3,-3 1,-6"},
    {107, 11, "2,21 2,0|10,14 2,5|5,8 10,0"},
    {108, 4, "2,21 2,0"},
    {109, 18, "2,14 2,0|2,10 5,13 7,14 9,13 9,0|9,10 12,13 14,14 16,13 16,0"},
    {110, 12, "2,14 2,0|2,10 5,13 7,14 9,13 10,10 10,0"},
    {111, 12, "6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3 10,11 8,13 6,14"},
    {112, 12, "2,14 2,-6|2,11 4,13 6,14 8,13 10,11 10,3 8,1 6,0 4,1 2,3"},
    {113, 12, "10,14 10,-6|10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3"},
    {114, 8, "2,14 2,0|2,8 4,12 6,14 8,14"},
    {115, 11, "9,11 7,13 5,14 3,13 2,11 3,9 8,6 9,4 9,2 7,0 4,0 2,2"},
    {116, 8, "4,21 4,3 5,1 7,0|1,14 7,14"},
    {117, 12, "2,14 2,3 4,1 6,0 8,1 10,4|10,14 10,0"},
    {118, 12, "1,14 6,0 11,14"},
    {119, 16, "1,14 4,0 8,12 12,0 15,14"},
    {120, 11, "2,14 9,0|9,14 2,0"},
    {121, 12, "1,14 6,0|11,14 6,0 4,-4 2,-6 1,-6"},
    {122, 11, "2,14 9,14 2,0 9,0"},
    {123, 8, "6,25 4,24 4,13 2,11 4,9 4,-2 6,-3"},
    {124, 4, "2,25 2,-3"},
    {125, 8, "2,25 4,24 4,13 6,11 4,9 4,-2 2,-3"},
    {126, 14, "2,10 4,12 6,12 8,10 10,9 12,11"},
};

const StrokeGlyph kSigns[] = {{256, 8, kDegree}, {257, 14, kPlusMinus}, {258, 16, kDiameter}};

// The GD&T font keeps its three signs where its kind flag looks for them, and three symbols more.
const StrokeGlyph kGdtSymbols[] = {{96, 14, kPlusMinus},
                                   {110, 16, kDiameter},
                                   {126, 8, kDegree},
                                   {130, 16, "8,18 8,2|2,2 14,2"},
                                   {131, 14, "3,2 9,18|7,2 13,18"},
                                   {132, 16, "4,14 15,14 12,6 1,6 4,14"}};

constexpr int kAbove = 21;
constexpr int kBelow = 6;
constexpr int kModes = 2;

void putWord(std::vector<OdUInt8>& out, unsigned value) {
  out.push_back(static_cast<OdUInt8>(value & 0xFF));
  out.push_back(static_cast<OdUInt8>((value >> 8) & 0xFF));
}

void putMove(std::vector<OdUInt8>& out, int dx, int dy) {
  out.push_back(8);
  out.push_back(static_cast<OdUInt8>(static_cast<OdInt8>(dx)));
  out.push_back(static_cast<OdUInt8>(static_cast<OdInt8>(dy)));
}

// A shape record: its empty name, then pen moves along the strokes and to the advance point.
// A decimal with an optional minus sign, from the glyph texts above.
int takeNumber(const char*& p) {
  const bool negative = *p == '-';
  if (negative) ++p;
  int value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
  return negative ? -value : value;
}

std::vector<OdUInt8> compileGlyph(const StrokeGlyph& glyph) {
  std::vector<OdUInt8> out{0};
  int x = 0, y = 0;
  // Read in place: every program start compiles the two hundred glyphs.
  const char* p = glyph.strokes;
  while (*p) {
    bool first = true;
    while (*p && *p != '|') {
      const int px = takeNumber(p);
      if (*p == ',') ++p;
      const int py = takeNumber(p);
      while (*p == ' ') ++p;
      if (first) {
        out.push_back(2);
        putMove(out, px - x, py - y);
        out.push_back(1);
        first = false;
      } else {
        putMove(out, px - x, py - y);
      }
      x = px;
      y = py;
    }
    if (*p == '|') ++p;
  }
  out.push_back(2);
  putMove(out, glyph.advance - x, -y);
  out.push_back(0);
  return out;
}

struct Record {
  OdUInt16 code;
  std::vector<OdUInt8> bytes;
};

std::vector<Record> recordsOf(OdBuiltinFont which) {
  std::vector<Record> records;
  if (which == OdBuiltinFont::kShape) {
    records.push_back({32, compileGlyph(StrokeGlyph{32, 10, ""})});
    return records;
  }
  const char* name = which == OdBuiltinFont::kGdt ? "tolerance font" : "romansmr font";
  Record info{0, std::vector<OdUInt8>(name, name + std::char_traits<char>::length(name) + 1)};
  info.bytes.insert(info.bytes.end(), {OdUInt8(kAbove), OdUInt8(kBelow), OdUInt8(kModes), 0});
  records.push_back(info);
  // The line feed moves down a line.
  records.push_back({10, {0, 2, 8, 0, static_cast<OdUInt8>(static_cast<OdInt8>(-(kAbove + kBelow + 7))), 0}});
  for (const StrokeGlyph& glyph : kAscii) {
    const StrokeGlyph* use = &glyph;
    if (which == OdBuiltinFont::kGdt)
      for (const StrokeGlyph& symbol : kGdtSymbols)
        if (symbol.code == glyph.code) use = &symbol;
    records.push_back({glyph.code, compileGlyph(*use)});
  }
  if (which == OdBuiltinFont::kGdt)
    for (const StrokeGlyph& symbol : kGdtSymbols)
      if (symbol.code >= 130) records.push_back({symbol.code, compileGlyph(symbol)});
  for (const StrokeGlyph& sign : kSigns) records.push_back({sign.code, compileGlyph(sign)});
  return records;
}

}  // namespace

OdShxFontPtr makeBuiltinFont(OdBuiltinFont which) {
  const std::vector<Record> records = recordsOf(which);
  // The data is a complete compiled shape file; the table in front of it gives each shape's offset.
  static constexpr char kHeader[] = "AutoCAD-86 shapes 1.1\r\n\x1a";
  std::vector<OdUInt8> image(kHeader, kHeader + sizeof(kHeader) - 1);
  putWord(image, records.front().code);
  putWord(image, records.back().code);
  putWord(image, static_cast<unsigned>(records.size()));
  for (const Record& r : records) {
    putWord(image, r.code);
    putWord(image, static_cast<unsigned>(r.bytes.size()));
  }
  std::vector<OdUInt8> table;
  for (const Record& r : records) {
    putWord(table, r.code);
    const std::size_t offset = image.size();
    putWord(table, static_cast<unsigned>(offset & 0xFFFF));
    putWord(table, static_cast<unsigned>(offset >> 16));
    image.insert(image.end(), r.bytes.begin(), r.bytes.end());
  }
  table.insert(table.end(), image.begin(), image.end());
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(table.data(), table.size());
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  const OdInt32 kinds[] = {0x08, 0x48, 0x100};
  OdShxFontPtr font = newOdShxFont();
  font->loadFromTable(stream.get(), static_cast<int>(records.size()), static_cast<int>(image.size()), kAbove, kBelow,
                      kModes, kinds[static_cast<int>(which)]);
  return font;
}

/*
 * Builds stroke fonts in memory as compiled shape files and hands them to the SHX loader, so no
 * font file is needed. The tables hold glyphs as short coordinate texts; textGlyphs parses them,
 * refits them to the standard text font's grid when asked, and composes accented letters from a
 * base and an accent. recordsOf turns the glyphs into pen codes through compileGlyph and adds the
 * font's own records. makeBuiltinFont then lays the sorted records out as a file image with an
 * offset table in front. Coordinates are whole units with y 0 on the base line, and the Metrics
 * chosen at the start must be used all the way through.
 */
#include "text/services/OdBuiltinFonts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/streams/OdFlatMemStream.h"

namespace {

// One character: its advance and its strokes in shape units (capitals 21 high), as polylines
// "x,y x,y ..." separated by "|".
struct StrokeGlyph {
  OdUInt16 code;
  // Distance from this character's origin to the next one's, in the same units as the strokes.
  int advance;
  // An empty text is a blank that still advances, such as the space. Negative y values reach below
  // the base line, as in the tail of the comma, "2,1 2,-3".
  const char* strokes;
};

// The three sign shapes are shared by the sign, GD&T and extra tables, so a change here shows in
// all of them.
constexpr const char* kDegreeStrokes = "4,21 6,20 6,18 4,17 2,18 2,20 4,21";
constexpr const char* kPlusMinusStrokes = "7,18 7,6|2,12 12,12|2,2 12,2";
constexpr const char* kDiameterStrokes = "8,18 5,17 3,14 3,8 5,5 8,4 11,5 13,8 13,14 11,17 8,18|2,3 14,19";
// Used for "c" alone. The letters "a", "d", "g" and "q" have the same points written out after
// their stems, so they do not follow a change made here.
constexpr const char* kBowl = "10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3";

// Also the source of the accented letters and of the Greek capitals that look Latin: a change to
// "A" changes its accented forms and the capital alpha as well.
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
    {64, 18,
     "13,13 11,15 8,15 6,13 6,9 8,7 11,7 13,9 13,15|13,9 15,7 16,9 16,14 14,18 10,20 6,19 3,16 2,12 3,6 6,2 "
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

// Standard fonts keep their three signs at 127, 128 and 129 as well ("90%%127"), and where the kind
// flag of this font looks for them.
const StrokeGlyph kSigns[] = {{127, 8, kDegreeStrokes}, {128, 14, kPlusMinusStrokes}, {129, 16, kDiameterStrokes},
                              {256, 8, kDegreeStrokes}, {257, 14, kPlusMinusStrokes}, {258, 16, kDiameterStrokes}};

// The GD&T font keeps its three signs where its kind flag looks for them, three symbols more, and
// the geometric-tolerance symbols on the lower-case letters, as tolerance frames name them.
const StrokeGlyph kGdtSymbols[] = {{96, 14, kPlusMinusStrokes},
                                   {110, 16, kDiameterStrokes},
                                   {126, 8, kDegreeStrokes},
                                   {130, 16, "8,18 8,2|2,2 14,2"},
                                   {131, 14, "3,2 9,18|7,2 13,18"},
                                   {132, 16, "4,14 15,14 12,6 1,6 4,14"},
                                   {u'a', 16, "14,14 2,2 14,2"},
                                   {u'b', 16, "8,16 8,2|2,2 14,2"},
                                   {u'c', 17, "5,12 15,12 12,4 2,4 5,12"},
                                   {u'd', 16, "2,4 14,4 14,6 13,9 11,11 8,12 5,11 3,9 2,6 2,4"},
                                   {u'f', 16, "3,2 9,16|7,2 13,16"},
                                   {u'h', 14, "2,2 12,12|7,11 12,12 11,7"},
                                   {u'i', 16, "2,8 14,8|4,12 12,12|4,4 12,4"},
                                   {u'k', 16, "2,4 2,6 3,9 5,11 8,12 11,11 13,9 14,6 14,4"},
                                   {u'o', 16, "2,2 14,2 14,14 2,14 2,2"},
                                   {u't', 18, "2,2 10,10|5,9 10,10 9,5|8,2 16,10|11,9 16,10 15,5|2,2 8,2"},
                                   {u'u', 16, "2,8 14,8"},
                                   {u'v', 16, "2,12 2,4 14,4 14,12"},
                                   {u'w', 16, "2,12 8,4 14,12"},
                                   {u'x', 16, "8,14 8,2|4,6 8,2 12,6|3,14 13,14"},
                                   {u'y', 16, "2,10 14,13 14,3 2,6 2,10"},
                                   {u'z', 16, "2,3 14,3 2,12 2,3"}};

// The GD&T symbols drawn around circles: the circle's centre and radius, and strokes inside it.
struct CircledSymbol {
  OdUInt16 code;
  int advance;
  // The circle becomes an arc command in compileGlyph, where the radius has to fit one byte.
  int cx, cy, r;
  const char* strokes;
};

// The entries for "e" and "r" hold the same data; circledGlyph adds a second circle to "r".
const CircledSymbol kGdtCircled[] = {{u'e', 16, 8, 8, 6, ""},
                                     {u'g', 16, 8, 8, 5, "1,2 6,14|10,2 15,14"},
                                     {u'j', 17, 8, 8, 6, "8,16 8,0|0,8 16,8"},
                                     {u'l', 19, 9, 8, 8, "7,12 7,4 12,4"},
                                     {u'm', 19, 9, 8, 8, "5,4 5,12 9,6 13,12 13,4"},
                                     {u'p', 19, 9, 8, 8, "7,4 7,12 11,12 12,11 12,9 11,8 7,8"},
                                     {u'r', 16, 8, 8, 6, ""},
                                     {u's', 19, 9, 8, 8, "12,11 10,12 8,12 6,11 6,9 12,7 12,5 10,4 8,4 6,5"}};

// Characters beyond ASCII with strokes of their own: signs, Greek, a few letters.
const StrokeGlyph kExtraGlyphs[] = {
    {0x00A0, 10, ""},
    {0x00A1, 5, "2,14 2,13|2,7 2,-7"},
    {0x00AB, 12, "6,12 2,8 6,4|10,12 6,8 10,4"},
    {0x00B0, 8, kDegreeStrokes},
    {0x00B1, 14, kPlusMinusStrokes},
    {0x00B2, 9, "2,17 3,19 5,20 7,19 7,17 2,12 7,12"},
    {0x00B3, 9, "2,20 7,20 4,17 6,16 7,14 6,12 4,12 2,13"},
    {0x00B5, 13, "2,14 2,-7|2,3 4,1 6,0 8,1 10,4|10,14 10,3 11,1 12,0"},
    {0x00B7, 6, "3,10 3,9"},
    {0x00BB, 12, "2,12 6,8 2,4|6,12 10,8 6,4"},
    {0x00BF, 12, "6,14 6,13|6,7 6,3 2,-1 2,-4 4,-7 8,-7 10,-4 10,-2"},
    {0x00C6, 19, "1,0 8,21 18,21|4,7 10,7|10,21 10,0 18,0|10,11 16,11"},
    {0x00D7, 14, "3,14 11,6|11,14 3,6"},
    {0x00DF, 13, "2,0 2,17 3,20 5,21 7,21 9,20 10,18 10,16 7,13 10,11 11,8 11,4 9,1 7,0 5,0"},
    {0x00E6, 19,
     "10,11 8,13 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3|10,14 10,0|10,8 18,8 18,11 16,13 14,14 12,13 10,11|"
     "10,3 12,1 14,0 16,1 18,3"},
    {0x00F7, 14, "2,10 12,10|7,15 7,14|7,6 7,5"},
    {0x0131, 4, "2,14 2,0"},
    {0x0393, 13, "2,0 2,21 13,21"},
    {0x0394, 16, "8,21 1,0 15,0 8,21"},
    {0x0398, 16, "6,21 4,20 2,17 2,4 4,1 6,0 10,0 12,1 14,4 14,17 12,20 10,21 6,21|6,11 10,11"},
    {0x039B, 16, "1,0 8,21 15,0"},
    {0x039E, 14, "2,21 12,21|4,11 10,11|2,0 12,0"},
    {0x03A0, 16, "2,0 2,21 14,21 14,0"},
    {0x03A3, 14, "12,21 2,21 8,11 2,0 12,0"},
    {0x03A6, 16, "8,21 8,0|6,17 3,16 2,14 2,8 3,6 6,5 10,5 13,6 14,8 14,14 13,16 10,17 6,17"},
    {0x03A8, 16, "8,21 8,0|1,15 2,13 3,9 5,7 8,6 11,7 13,9 14,13 15,15"},
    {0x03A9, 16, "2,0 6,0 3,4 2,8 2,14 4,19 8,21 12,19 14,14 14,8 13,4 10,0 14,0"},
    {0x03B1, 13, "11,14 9,6 8,3 6,1 4,0 2,1 1,3 1,8 2,11 4,13 6,14 8,13 9,11 10,5 11,1 12,0"},
    {0x03B2, 13, "2,-7 2,17 3,20 5,21 7,21 9,20 10,18 10,15 8,12 5,11|8,12 10,10 11,8 11,4 10,2 8,0 5,0 3,1 2,3"},
    {0x03B3, 12, "1,14 6,0|11,14 6,0 5,-4 5,-7"},
    {0x03B4, 13, "9,20 7,21 5,21 3,20 3,18 5,16 9,13 11,10 11,4 9,1 6,0 4,1 2,4 2,8 4,11 8,14"},
    {0x03B5, 12, "10,13 8,14 5,14 3,13 3,10 5,8 8,8|5,8 2,6 2,2 4,0 7,0 10,1"},
    {0x03B6, 12, "4,21 10,21 4,14 2,10 2,5 4,2 7,1 9,0 9,-3 7,-5"},
    {0x03B7, 12, "2,14 2,0|2,10 5,13 7,14 9,13 10,10 10,-7"},
    {0x03B8, 12, "6,21 4,20 2,16 2,5 4,1 6,0 8,1 10,5 10,16 8,20 6,21|2,11 10,11"},
    {0x03B9, 7, "3,14 3,3 4,1 6,0"},
    {0x03BA, 11, "2,14 2,0|10,14 2,6|5,8 10,0"},
    {0x03BB, 12, "1,21 3,21 5,19 11,0|6,14 1,0"},
    {0x03BC, 13, "2,14 2,-7|2,3 4,1 6,0 8,1 10,4|10,14 10,3 11,1 12,0"},
    {0x03BD, 12, "1,14 6,0 11,14"},
    {0x03BE, 12, "9,21 5,21 3,19 3,17 6,15 9,15|6,15 3,14 2,12 2,9 4,7 8,6 10,4 10,1 8,-2 6,-5"},
    {0x03BF, 12, "6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3 10,11 8,13 6,14"},
    {0x03C0, 13, "1,14 12,14|4,14 4,0|9,14 9,3 10,1 11,0"},
    {0x03C1, 13, "2,-7 2,8 3,11 5,13 7,14 9,13 11,11 11,3 9,1 7,0 5,0 3,1 2,3"},
    {0x03C2, 12, "10,13 8,14 5,14 3,13 2,11 2,6 3,3 6,1 8,0 8,-3 6,-5"},
    {0x03C3, 13, "12,14 6,14 4,13 2,11 2,3 4,1 6,0 8,1 10,3 10,11 8,13 6,14"},
    {0x03C4, 12, "1,14 11,14|6,14 6,3 7,1 9,0"},
    {0x03C5, 12, "2,14 2,4 3,1 6,0 9,1 10,4 10,14"},
    {0x03C6, 14, "6,14 4,13 2,11 2,3 4,1 6,0 8,0 10,1 12,3 12,11 10,13 8,14 6,14|7,21 7,-7"},
    {0x03C7, 12, "1,14 11,-7|11,14 1,-7"},
    {0x03C8, 14, "7,21 7,-7|1,14 1,5 3,1 7,0 11,1 13,5 13,14"},
    {0x03C9, 14, "4,14 2,11 2,4 4,0 6,1 7,4 7,8|7,4 8,1 10,0 12,4 12,11 10,14"},
    {0x2205, 16, kDiameterStrokes},
    {0x2300, 16, kDiameterStrokes},
    {0x20AC, 15, "13,18 11,20 8,21 6,20 4,18 3,15 3,6 4,3 6,1 8,0 11,1 13,3|1,13 10,13|1,9 10,9"},
};

// Greek capitals that are Latin letters.
const OdUInt16 kGreekAsLatin[][2] = {{0x0391, u'A'}, {0x0392, u'B'}, {0x0395, u'E'}, {0x0396, u'Z'}, {0x0397, u'H'},
                                     {0x0399, u'I'}, {0x039A, u'K'}, {0x039C, u'M'}, {0x039D, u'N'}, {0x039F, u'O'},
                                     {0x03A1, u'P'}, {0x03A4, u'T'}, {0x03A5, u'Y'}, {0x03A7, u'X'}};

// Accents, in units around the base letter's middle: above it from y 0 up (below the base line
// for the cedilla and the ogonek, over the letter for the strokes).
enum Accent {
  kGrave,
  kAcute,
  kCircumflex,
  kTilde,
  kDiaeresis,
  kRing,
  kCaron,
  kBreve,
  kDotAbove,
  kMacron,
  kDoubleAcute,
  kCedilla,
  kOgonek,
  kSlash,
  kBar
};

// Indexed by the Accent value, so both lists must keep the same order. The last two texts are
// never parsed, because composedGlyph returns before it gets to this table for them.
const char* const kAccentStrokes[] = {
    "-2,4 1,0",  // grave
    "-1,0 2,4",  // acute
    "-3,0 0,3 3,0",  // circumflex
    "-4,1 -3,2 -1,2 1,0 3,0 4,1",  // tilde
    "-3,1 -3,0|3,1 3,0",  // diaeresis
    "-1,4 1,4 2,3 2,1 1,0 -1,0 -2,1 -2,3 -1,4",  // ring
    "-3,3 0,0 3,3",  // caron
    "-3,3 -2,1 0,0 2,1 3,3",  // breve
    "0,1 0,0",  // dot above
    "-4,1 4,1",  // macron
    "-3,0 -1,4|1,0 3,4",  // double acute
    "0,0 0,-2 2,-3 0,-5",  // cedilla
    "0,0 -2,-2 -1,-4 1,-4",  // ogonek
    "",  // slash (made from the letter's box)
    "",  // bar (made from the letter's box)
};

struct Composed {
  OdUInt16 code;
  // A code found in kAscii, or 0x0131 for the dotless i, which keeps the dot from running into an
  // accent above. Entries with another base are skipped.
  OdUInt16 base;
  Accent accent;
};

// The order is free, since textGlyphs sorts the result. Accented forms of the small i take the
// dotless base, but 0x12F keeps the dotted one because its ogonek hangs below the letter.
const Composed kComposed[] = {
    {0xC0, u'A', kGrave},       {0xC1, u'A', kAcute},        {0xC2, u'A', kCircumflex},   {0xC3, u'A', kTilde},
    {0xC4, u'A', kDiaeresis},   {0xC5, u'A', kRing},         {0xC7, u'C', kCedilla},      {0xC8, u'E', kGrave},
    {0xC9, u'E', kAcute},       {0xCA, u'E', kCircumflex},   {0xCB, u'E', kDiaeresis},    {0xCC, u'I', kGrave},
    {0xCD, u'I', kAcute},       {0xCE, u'I', kCircumflex},   {0xCF, u'I', kDiaeresis},    {0xD0, u'D', kBar},
    {0xD1, u'N', kTilde},       {0xD2, u'O', kGrave},        {0xD3, u'O', kAcute},        {0xD4, u'O', kCircumflex},
    {0xD5, u'O', kTilde},       {0xD6, u'O', kDiaeresis},    {0xD8, u'O', kSlash},        {0xD9, u'U', kGrave},
    {0xDA, u'U', kAcute},       {0xDB, u'U', kCircumflex},   {0xDC, u'U', kDiaeresis},    {0xDD, u'Y', kAcute},
    {0xE0, u'a', kGrave},       {0xE1, u'a', kAcute},        {0xE2, u'a', kCircumflex},   {0xE3, u'a', kTilde},
    {0xE4, u'a', kDiaeresis},   {0xE5, u'a', kRing},         {0xE7, u'c', kCedilla},      {0xE8, u'e', kGrave},
    {0xE9, u'e', kAcute},       {0xEA, u'e', kCircumflex},   {0xEB, u'e', kDiaeresis},    {0xEC, 0x0131, kGrave},
    {0xED, 0x0131, kAcute},     {0xEE, 0x0131, kCircumflex}, {0xEF, 0x0131, kDiaeresis},  {0xF1, u'n', kTilde},
    {0xF2, u'o', kGrave},       {0xF3, u'o', kAcute},        {0xF4, u'o', kCircumflex},   {0xF5, u'o', kTilde},
    {0xF6, u'o', kDiaeresis},   {0xF8, u'o', kSlash},        {0xF9, u'u', kGrave},        {0xFA, u'u', kAcute},
    {0xFB, u'u', kCircumflex},  {0xFC, u'u', kDiaeresis},    {0xFD, u'y', kAcute},        {0xFF, u'y', kDiaeresis},
    {0x100, u'A', kMacron},     {0x101, u'a', kMacron},      {0x102, u'A', kBreve},       {0x103, u'a', kBreve},
    {0x104, u'A', kOgonek},     {0x105, u'a', kOgonek},      {0x106, u'C', kAcute},       {0x107, u'c', kAcute},
    {0x108, u'C', kCircumflex}, {0x109, u'c', kCircumflex},  {0x10A, u'C', kDotAbove},    {0x10B, u'c', kDotAbove},
    {0x10C, u'C', kCaron},      {0x10D, u'c', kCaron},       {0x10E, u'D', kCaron},       {0x10F, u'd', kCaron},
    {0x110, u'D', kBar},        {0x111, u'd', kBar},         {0x112, u'E', kMacron},      {0x113, u'e', kMacron},
    {0x114, u'E', kBreve},      {0x115, u'e', kBreve},       {0x116, u'E', kDotAbove},    {0x117, u'e', kDotAbove},
    {0x118, u'E', kOgonek},     {0x119, u'e', kOgonek},      {0x11A, u'E', kCaron},       {0x11B, u'e', kCaron},
    {0x11C, u'G', kCircumflex}, {0x11D, u'g', kCircumflex},  {0x11E, u'G', kBreve},       {0x11F, u'g', kBreve},
    {0x120, u'G', kDotAbove},   {0x121, u'g', kDotAbove},    {0x122, u'G', kCedilla},     {0x123, u'g', kAcute},
    {0x124, u'H', kCircumflex}, {0x125, u'h', kCircumflex},  {0x128, u'I', kTilde},       {0x129, 0x0131, kTilde},
    {0x12A, u'I', kMacron},     {0x12B, 0x0131, kMacron},    {0x12C, u'I', kBreve},       {0x12D, 0x0131, kBreve},
    {0x12E, u'I', kOgonek},     {0x12F, u'i', kOgonek},      {0x130, u'I', kDotAbove},    {0x134, u'J', kCircumflex},
    {0x135, u'j', kCircumflex}, {0x136, u'K', kCedilla},     {0x137, u'k', kCedilla},     {0x139, u'L', kAcute},
    {0x13A, u'l', kAcute},      {0x13B, u'L', kCedilla},     {0x13C, u'l', kCedilla},     {0x13D, u'L', kCaron},
    {0x13E, u'l', kCaron},      {0x141, u'L', kSlash},       {0x142, u'l', kSlash},       {0x143, u'N', kAcute},
    {0x144, u'n', kAcute},      {0x145, u'N', kCedilla},     {0x146, u'n', kCedilla},     {0x147, u'N', kCaron},
    {0x148, u'n', kCaron},      {0x14C, u'O', kMacron},      {0x14D, u'o', kMacron},      {0x14E, u'O', kBreve},
    {0x14F, u'o', kBreve},      {0x150, u'O', kDoubleAcute}, {0x151, u'o', kDoubleAcute}, {0x154, u'R', kAcute},
    {0x155, u'r', kAcute},      {0x156, u'R', kCedilla},     {0x157, u'r', kCedilla},     {0x158, u'R', kCaron},
    {0x159, u'r', kCaron},      {0x15A, u'S', kAcute},       {0x15B, u's', kAcute},       {0x15C, u'S', kCircumflex},
    {0x15D, u's', kCircumflex}, {0x15E, u'S', kCedilla},     {0x15F, u's', kCedilla},     {0x160, u'S', kCaron},
    {0x161, u's', kCaron},      {0x162, u'T', kCedilla},     {0x163, u't', kCedilla},     {0x164, u'T', kCaron},
    {0x165, u't', kCaron},      {0x168, u'U', kTilde},       {0x169, u'u', kTilde},       {0x16A, u'U', kMacron},
    {0x16B, u'u', kMacron},     {0x16C, u'U', kBreve},       {0x16D, u'u', kBreve},       {0x16E, u'U', kRing},
    {0x16F, u'u', kRing},       {0x170, u'U', kDoubleAcute}, {0x171, u'u', kDoubleAcute}, {0x172, u'U', kOgonek},
    {0x173, u'u', kOgonek},     {0x174, u'W', kCircumflex},  {0x175, u'w', kCircumflex},  {0x176, u'Y', kCircumflex},
    {0x177, u'y', kCircumflex}, {0x178, u'Y', kDiaeresis},   {0x179, u'Z', kAcute},       {0x17A, u'z', kAcute},
    {0x17B, u'Z', kDotAbove},   {0x17C, u'z', kDotAbove},    {0x17D, u'Z', kCaron},       {0x17E, u'z', kCaron},
};

struct Point {
  int x, y;
};
using Stroke = std::vector<Point>;

struct Circle {
  int cx, cy, r;
};

// A glyph in shape units: its advance, polylines and circles.
struct Glyph {
  int advance = 0;
  std::vector<Stroke> strokes;
  std::vector<Circle> circles;
};

// A decimal with an optional minus sign, from the glyph texts above.
int takeNumber(const char*& p) {
  // The pointer is passed by reference and ends up on the first character after the digits. Where
  // there are no digits the value is 0 and nothing but a minus sign is consumed.
  const bool negative = *p == '-';
  if (negative) ++p;
  int value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + (*p++ - '0');
  return negative ? -value : value;
}

// "2,21 2,7|2,1 2,0" gives two strokes of two points each, and an empty text gives none. The texts
// may hold only digits, minus signs, commas, spaces and bars, since the inner loop steps over
// nothing else and would not end.
std::vector<Stroke> parseStrokes(const char* p) {
  std::vector<Stroke> strokes;
  while (*p) {
    Stroke stroke;
    while (*p && *p != '|') {
      Point point;
      point.x = takeNumber(p);
      if (*p == ',') ++p;
      point.y = takeNumber(p);
      while (*p == ' ') ++p;
      stroke.push_back(point);
    }
    if (*p == '|') ++p;
    // An empty piece is left out, because compileGlyph takes the first point of a stroke without
    // checking that there is one.
    if (!stroke.empty()) strokes.push_back(std::move(stroke));
  }
  return strokes;
}

Glyph glyphOf(const StrokeGlyph& source) { return Glyph{source.advance, parseStrokes(source.strokes), {}}; }

Glyph circledGlyph(const CircledSymbol& source) {
  Glyph glyph{source.advance, parseStrokes(source.strokes), {{source.cx, source.cy, source.r}}};
  // The second circle has half the radius: 3 inside 6 for the entry in the table.
  if (source.code == u'r') glyph.circles.push_back(Circle{source.cx, source.cy, source.r / 2});
  return glyph;
}

struct Box {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // False when the glyph has no stroke points; the four coordinates are then zero and mean
  // nothing.
  bool any = false;
};

// Bounds the stroke points alone and leaves circles out. That is enough for its callers, which
// handle text glyphs before any circled symbol is put in.
Box inkOf(const Glyph& glyph) {
  Box box;
  for (const Stroke& stroke : glyph.strokes)
    for (const Point& p : stroke) {
      if (!box.any) {
        // The first point starts the box. Growing it from the zero defaults would pull the origin
        // in: the "I" at x 3 would come out 3 wide instead of 0.
        box = Box{p.x, p.x, p.y, p.y, true};
        continue;
      }
      box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
      box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
    }
  return box;
}

// The metrics of one built-in text font: its capital height, descent and the cell of its
// vertical text, in its own units; unit is the size of one unit of the glyph texts above.
struct Metrics {
  int above;
  int below;
  // 1 for the font that uses the tables as they are, 2 for the one that doubles them.
  // composedGlyph multiplies its fixed distances by it.
  int unit;
};

constexpr Metrics kTextMetrics{21, 6, 1};
// Twice 21 is 42, which divides by six, so one step of this font's grid is 7 whole units.
constexpr Metrics kTxtMetrics{42, 14, 2};

// The standard text font draws its characters on a grid of six to the capital height: most are
// four wide and advance six, the narrow ones less (measured from the widths that drawings store
// for their texts: an "I" advances four, "i" and "l" two, "j" five, "," three).
int txtInkWidth(OdUInt16 code) {
  // The result is in sixths of the capital height. txtGlyph adds two more for spacing, so "I"
  // advances 2 + 2 = 4, "j" 3 + 2 = 5 and most characters 4 + 2 = 6.
  switch (code) {
    case u'I':
    case u'"':
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'{':
    case u'}': return 2;
    case u'i':
    case u'l':
    case u'.':
    case u':':
    case u'!':
    case u'\'':
    case u'|':
    case 0x0131: return 0;
    case u'j': return 3;
    case u',':
    case u';':
    case u'`': return 1;
    default: return 4;
  }
}

// The glyph in the standard text font's widths: its ink stretched across the ink width of the
// character, twice the resolution of the glyph texts.
Glyph txtGlyph(const Glyph& glyph, OdUInt16 code) {
  constexpr int kGrid = 7;  // units of one sixth of the capital height
  Glyph out;
  // A "1" is a stem with its flag and foot in the middle of a digit's cell.
  if (code == u'1')
    return Glyph{
        // The advance is 42. The flag runs from (7,35) up to (14,42), the stem goes down at x 14,
        // and the foot spans 7 to 21 on the base line.
        6 * kGrid, {{{kGrid, 5 * kGrid}, {2 * kGrid, 6 * kGrid}, {2 * kGrid, 0}}, {{kGrid, 0}, {3 * kGrid, 0}}}, {}};
  // Mapping starts from the leftmost ink, so the side spacing of the source table is dropped and
  // the new glyph begins at x 0.
  const Box ink = inkOf(glyph);
  const int width = txtInkWidth(code) * kGrid;
  // A character without ink, such as the space, gets a full cell of 42 units; the others get their
  // ink width plus 14.
  out.advance = ink.any ? width + 2 * kGrid : 6 * kGrid;
  for (const Stroke& stroke : glyph.strokes) {
    Stroke mapped;
    for (const Point& p : stroke) {
      // For "A" the ink runs from 1 to 15 and the target width is 28, so its top at x 8 lands on 7
      // * 28 / 14 = 14. An upright stroke such as "I" has no width to divide by and goes to the
      // middle of its ink width, here 7.
      const int x =
          ink.x1 > ink.x0 ? static_cast<int>(std::lround(double(p.x - ink.x0) * width / (ink.x1 - ink.x0))) : width / 2;
      mapped.push_back(Point{x, p.y * 2});
    }
    out.strokes.push_back(std::move(mapped));
  }
  return out;
}

// A sign in the standard text font: its own proportions at twice the resolution, with the font's
// spacing of one third of the capital height.
Glyph txtSign(const Glyph& glyph) {
  Glyph out;
  const Box ink = inkOf(glyph);
  // The degree sign spans x 2 to 6, so it advances 2 * 4 + 14 = 22 units. Unlike in txtGlyph, the
  // shape itself is not stretched.
  out.advance = ink.any ? 2 * (ink.x1 - ink.x0) + 14 : 42;
  for (const Stroke& stroke : glyph.strokes) {
    Stroke mapped;
    for (const Point& p : stroke) mapped.push_back(Point{2 * (p.x - ink.x0), 2 * p.y});
    out.strokes.push_back(std::move(mapped));
  }
  return out;
}

// The base letter with the accent, in the font's units.
Glyph composedGlyph(const Glyph& base, OdUInt16 baseCode, Accent accent, const Metrics& m) {
  // Starting from a copy keeps the base letter's advance, so an accented letter spaces like the
  // plain one.
  Glyph out = base;
  // The base must already be in the units of m; otherwise its box and the distances scaled by u
  // would not agree.
  const Box ink = inkOf(base);
  const int middle = (ink.x0 + ink.x1) / 2;
  const int u = m.unit;
  if (accent == kSlash) {
    // Across the letter: a capital's bowl corner to corner, a stem by a short stroke.
    const bool stem = ink.x1 - ink.x0 < 4 * u || baseCode == u'L' || baseCode == u'l';
    if (stem) {
      // The stem of "L" is at its left edge, and the middle of its box would fall on empty space
      // to the right of it.
      const int x = baseCode == u'L' ? ink.x0 : middle;
      out.strokes.push_back(Stroke{{x - 2 * u, 6 * u}, {x + 3 * u, 11 * u}});
    } else {
      // The line passes the box by one unit at both ends: for "O" in the plain font it runs from
      // (1,-1) to (15,22).
      out.strokes.push_back(Stroke{{ink.x0 - u, ink.y0 - u}, {ink.x1 + u, ink.y1 + u}});
    }
    return out;
  }
  if (accent == kBar) {
    // The bar of "d" crosses the upper part of its stem, at the right edge of the ink. The other
    // letters are crossed at the left edge, halfway up: "D" gets a bar from x 0 to 7 at height 11.
    if (baseCode == u'd')
      out.strokes.push_back(Stroke{{ink.x1 - 4 * u, 18 * u}, {ink.x1 + 2 * u, 18 * u}});
    else
      out.strokes.push_back(Stroke{{ink.x0 - 2 * u, 11 * u}, {ink.x0 + 5 * u, 11 * u}});
    return out;
  }
  const bool below = accent == kCedilla || accent == kOgonek;
  // Tests the base letter, not the composed code, so the dotless i counts as a small letter.
  const bool capital = (baseCode >= u'A' && baseCode <= u'Z');
  int x = middle, y = 0;
  if (below) {
    // The ogonek hangs one unit inside the right edge, the cedilla below the middle. For both, y
    // stays on the base line.
    x = accent == kOgonek ? ink.x1 - u : middle;
  } else {
    // Capitals take the accent at 23, two units above their height of 21. Small letters take it at
    // 16 or two units above their ink, whichever is higher: "a" reaches 14 and gives 16, "d"
    // reaches 21 and gives 23.
    y = capital ? 23 * u : std::max(16 * u, ink.y1 + 2 * u);
  }
  for (const Stroke& stroke : parseStrokes(kAccentStrokes[accent])) {
    Stroke placed;
    for (const Point& p : stroke) placed.push_back(Point{x + p.x * u, y + p.y * u});
    out.strokes.push_back(std::move(placed));
  }
  return out;
}

// Low byte first, and bits above the sixteenth are dropped: 0x0131 is stored as 0x31, 0x01. A
// larger number has to be split by the caller.
void putWord(std::vector<OdUInt8>& out, unsigned value) {
  out.push_back(static_cast<OdUInt8>(value & 0xFF));
  out.push_back(static_cast<OdUInt8>((value >> 8) & 0xFF));
}

// A pen move of any length, in steps that fit the signed bytes of code 8.
void putMove(std::vector<OdUInt8>& out, int dx, int dy, bool verticalOnly = false) {
  // A move of (0,0) writes nothing, so callers need not test for it.
  while (dx != 0 || dy != 0) {
    // A move of (200,50) goes out as (127,50) and then (73,0). The two parts do not follow the
    // straight line between the ends, which matters only with the pen down; the strokes of these
    // tables stay well under 127 a step.
    const int sx = std::clamp(dx, -127, 127), sy = std::clamp(dy, -127, 127);
    // Code 14 makes the one command after it apply to vertical text only, so each partial move
    // needs its own.
    if (verticalOnly) out.push_back(14);
    out.push_back(8);
    out.push_back(static_cast<OdUInt8>(static_cast<OdInt8>(sx)));
    out.push_back(static_cast<OdUInt8>(static_cast<OdInt8>(sy)));
    dx -= sx;
    dy -= sy;
  }
}

// A shape record: its empty name, then pen moves along the strokes and to the advance point. In
// vertical text the pen starts at the top middle of the character's cell and ends at the next one's.
std::vector<OdUInt8> compileGlyph(const Glyph& glyph, const Metrics& m) {
  // The braces list two bytes, not a size and a value: 0 ends the empty name and 2 lifts the pen.
  std::vector<OdUInt8> out{0, 2};
  // For an odd advance the halves differ: 5 splits into 2 before the glyph and 3 after it. The
  // last move subtracts this half from the advance so that the sum is exact.
  const int half = glyph.advance / 2;
  putMove(out, -half, -m.above, true);
  // The pen position relative to the glyph's origin on the base line. The codes are relative
  // moves, so it has to follow each move written below.
  int x = 0, y = 0;
  for (const Stroke& stroke : glyph.strokes) {
    // The pen goes up before the move to the stroke's start and down after it; without that the
    // strokes would be joined by a line.
    out.push_back(2);
    putMove(out, stroke.front().x - x, stroke.front().y - y);
    out.push_back(1);
    x = stroke.front().x, y = stroke.front().y;
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      putMove(out, stroke[i].x - x, stroke[i].y - y);
      x = stroke[i].x, y = stroke[i].y;
    }
    // A single point is a dot: a stroke of no length would draw nothing.
    if (stroke.size() == 1) out.insert(out.end(), {8, 0, 1, 8, 0, static_cast<OdUInt8>(static_cast<OdInt8>(-1))});
  }
  for (const Circle& circle : glyph.circles) {
    // A whole turn from its rightmost point: an octant arc of eight octants.
    out.push_back(2);
    putMove(out, circle.cx + circle.r - x, circle.cy - y);
    out.push_back(1);
    out.insert(out.end(), {10, static_cast<OdUInt8>(circle.r), 0});
    // A whole turn ends where it began, so the pen is still at the circle's rightmost point.
    x = circle.cx + circle.r, y = circle.cy;
  }
  out.push_back(2);
  // Pen up, then from wherever the last stroke ended to (advance, 0). For a blank glyph this is
  // the whole horizontal movement.
  putMove(out, glyph.advance - x, -y);
  // Brings vertical text back under its starting middle and a third of the capital height below
  // the base line. With a height of 21 the next character starts 21 + 7 = 28 units lower.
  putMove(out, -(glyph.advance - half), -(m.above / 3), true);
  out.push_back(0);
  return out;
}

struct Record {
  OdUInt16 code;
  // The whole record as filed, from the zero that ends the name to the closing zero; its size is
  // written into the shape list.
  std::vector<OdUInt8> bytes;
};

// Null for a code outside the table, which callers take as a reason to skip the entry.
const StrokeGlyph* asciiGlyph(OdUInt16 code) {
  for (const StrokeGlyph& glyph : kAscii)
    if (glyph.code == code) return &glyph;
  return nullptr;
}

// The glyphs of a text font, keyed by code, in the font's metrics.
std::vector<std::pair<OdUInt16, Glyph>> textGlyphs(bool txt, bool extra) {
  // The code decides the target width and can differ from the one the glyph is filed under: a
  // Greek iota is fitted as the Latin "I".
  const auto fit = [txt](const Glyph& g, OdUInt16 code) { return txt ? txtGlyph(g, code) : g; };
  const auto sign = [txt](const Glyph& g) { return txt ? txtSign(g) : g; };
  std::vector<std::pair<OdUInt16, Glyph>> glyphs;
  // The basic set is returned unsorted, with the signs after the characters; recordsOf sorts it.
  // The extra set holds none of these codes.
  if (!extra) {
    for (const StrokeGlyph& glyph : kAscii) glyphs.emplace_back(glyph.code, fit(glyphOf(glyph), glyph.code));
    for (const StrokeGlyph& s : kSigns) glyphs.emplace_back(s.code, sign(glyphOf(s)));
    return glyphs;
  }
  const Metrics& m = txt ? kTxtMetrics : kTextMetrics;
  for (const StrokeGlyph& glyph : kExtraGlyphs) {
    // These codes, the no-break space among them, are stretched to the character grid like
    // ordinary letters. The rest of the table keeps its own proportions as signs. The plain font
    // takes both kinds unchanged.
    const bool letter = glyph.code == 0x00A0 || glyph.code == 0x0131 || glyph.code == 0x00C6 || glyph.code == 0x00E6 ||
                        glyph.code == 0x00DF;
    glyphs.emplace_back(glyph.code, letter ? fit(glyphOf(glyph), glyph.code) : sign(glyphOf(glyph)));
  }
  for (const auto& pair : kGreekAsLatin)
    if (const StrokeGlyph* latin = asciiGlyph(pair[1])) glyphs.emplace_back(pair[0], fit(glyphOf(*latin), pair[1]));
  // kAscii has no dotless i, so the base for the accented forms is made here. It repeats the entry
  // in kExtraGlyphs, and the two should stay alike.
  const StrokeGlyph dotless{0x0131, 4, "2,14 2,0"};
  for (const Composed& c : kComposed) {
    const StrokeGlyph* source = c.base == 0x0131 ? &dotless : asciiGlyph(c.base);
    if (!source) continue;
    // The base is fitted first and the accent added after. The other way round, the accent would
    // be stretched with the letter and would widen its ink box.
    glyphs.emplace_back(c.code, composedGlyph(fit(glyphOf(*source), c.base), c.base, c.accent, m));
  }
  std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return glyphs;
}

std::vector<Record> recordsOf(OdBuiltinFont which, const Metrics& m) {
  std::vector<Record> records;
  if (which == OdBuiltinFont::kShape) {
    // This kind holds a single blank glyph of advance 10 under code 32, and no font description
    // record.
    records.push_back({32, compileGlyph(Glyph{10, {}, {}}, m)});
    return records;
  }
  const bool gdt = which == OdBuiltinFont::kGdt;
  const char* name = gdt ? "tolerance font" : "romansmr font";
  // Record 0 describes the font and is not drawn. The extra 1 takes in the name's terminating
  // zero, which has to stand before the numbers that follow.
  Record info{0, std::vector<OdUInt8>(name, name + std::char_traits<char>::length(name) + 1)};
  // Height above and below the base line, then 2 for a font that can be written in both
  // directions, then the closing zero. The 2 goes with the vertical moves that compileGlyph
  // writes.
  for (const OdUInt8 byte : {OdUInt8(m.above), OdUInt8(m.below), OdUInt8(2), OdUInt8(0)}) info.bytes.push_back(byte);
  records.push_back(info);
  const bool extra = which == OdBuiltinFont::kTextExtra || which == OdBuiltinFont::kTxtExtra;
  // The step is height, depth and a third of the height: 21 + 6 + 7 = 34 units down, or 42 + 14 +
  // 14 = 70 in the doubled font. Both fit the signed byte of code 8. The extra fonts get no line
  // feed.
  if (!extra) {
    // The line feed moves down a line.
    records.push_back(
        {10, {0, 2, 8, 0, static_cast<OdUInt8>(static_cast<OdInt8>(-(m.above + m.below + m.above / 3))), 0}});
  }
  const bool txt = which == OdBuiltinFont::kTxt || which == OdBuiltinFont::kTxtExtra;
  // Bound by reference so that the GD&T font can replace a glyph in place before it is compiled.
  for (auto& [code, glyph] : textGlyphs(txt, extra)) {
    if (gdt) {
      // A symbol takes over the code of an existing character, such as 96 or a small letter. Codes
      // without an entry in either table, the capitals and digits among them, keep their text
      // glyph.
      for (const StrokeGlyph& symbol : kGdtSymbols)
        if (symbol.code == code) glyph = glyphOf(symbol);
      for (const CircledSymbol& symbol : kGdtCircled)
        if (symbol.code == code) glyph = circledGlyph(symbol);
    }
    records.push_back({code, compileGlyph(glyph, m)});
  }
  // The replacement above reaches only codes that the text font already has. It has none at 130 to
  // 132, so these three are added here.
  if (gdt)
    for (const StrokeGlyph& symbol : kGdtSymbols)
      if (symbol.code >= 130 && symbol.code <= 132) records.push_back({symbol.code, compileGlyph(glyphOf(symbol), m)});
  // Record 0 stays in front and the rest go into code order. The GD&T font needs this because 130
  // to 132 were appended after 256 to 258.
  std::stable_sort(records.begin() + 1, records.end(),
                   [](const Record& a, const Record& b) { return a.code < b.code; });
  return records;
}

}  // namespace

OdShxFontPtr makeBuiltinFont(OdBuiltinFont which) {
  const bool txt = which == OdBuiltinFont::kTxt || which == OdBuiltinFont::kTxtExtra;
  const Metrics& m = txt ? kTxtMetrics : kTextMetrics;
  // The records must come sorted and not empty, because the first and last of them supply the code
  // range written into the header.
  const std::vector<Record> records = recordsOf(which, m);
  // The data is a complete compiled shape file; the table in front of it gives each shape's offset.
  static constexpr char kHeader[] = "AutoCAD-86 shapes 1.1\r\n\x1a";
  // One less than the array's size leaves out the literal's own terminating zero, so 24 bytes are
  // copied.
  std::vector<OdUInt8> image(kHeader, kHeader + sizeof(kHeader) - 1);
  putWord(image, records.front().code);
  putWord(image, records.back().code);
  putWord(image, static_cast<unsigned>(records.size()));
  // The full list of codes and lengths comes before any shape data, which is why the records are
  // walked twice.
  for (const Record& r : records) {
    putWord(image, r.code);
    putWord(image, static_cast<unsigned>(r.bytes.size()));
  }
  // Takes six bytes for each record: the code and a 32-bit offset in two words, low word first.
  std::vector<OdUInt8> table;
  for (const Record& r : records) {
    putWord(table, r.code);
    // Taken before the record's bytes are appended, and counted from the start of the image, not
    // of the stream, where the table comes first. With a single record it is 24 + 6 + 4 = 34.
    const std::size_t offset = image.size();
    putWord(table, static_cast<unsigned>(offset & 0xFFFF));
    putWord(table, static_cast<unsigned>(offset >> 16));
    image.insert(image.end(), r.bytes.begin(), r.bytes.end());
  }
  table.insert(table.end(), image.begin(), image.end());
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(table.data(), table.size());
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  // The kind must agree with the codes under which the tables file the three signs: 256 to 258 in
  // the text fonts, but 96, 110 and 126 in the GD&T font.
  OdInt32 kinds = 0x08;
  switch (which) {
    case OdBuiltinFont::kGdt: kinds = 0x48; break;
    case OdBuiltinFont::kShape: kinds = 0x100; break;
    case OdBuiltinFont::kTextExtra:
    case OdBuiltinFont::kTxtExtra: kinds = 0x02; break;
    default: break;
  }
  OdShxFontPtr font = newOdShxFont();
  // The size passed is that of the image without the table in front of it. The heights repeat
  // those in record 0 and must come from the same Metrics.
  font->loadFromTable(stream.get(), static_cast<int>(records.size()), static_cast<int>(image.size()), m.above, m.below,
                      2, kinds);
  return font;
}

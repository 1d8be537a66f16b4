/*
 * Finds the code under which a font stores the degree, plus/minus and diameter signs. Each sign
 * has its own table pairing flag bits with codes, scanned from the top, so row order settles fonts
 * whose flags match several rows. mapSpecialSymbol picks the table from a Unicode value.
 */
#include "text/fonts/OdSpecialSymbols.h"

#include <cstddef>

#include "runtime/services/OdFont.h"

namespace {

// The first row whose bits the font's flags hold gives the code; the last row has no bits.
struct SymbolRow {
  OdInt32 bits;
  OdUInt16 code;
};

constexpr SymbolRow kDegree[] = {{0x40, 126}, {0x10, 248}, {0x04, 127}, {0x22, 176}, {0x200, 94}, {0, 256}};
constexpr SymbolRow kPlusMinus[] = {{0x80, 177}, {0x40, 96},   {0x10, 241}, {0x04, 128},
                                    {0x22, 177}, {0x200, 200}, {0, 257}};
constexpr SymbolRow kDiameter[] = {{0x40, 110},    {0x10, 237},  {0x04, 129}, {0x20, 216},
                                   {0x02, 0x2205}, {0x200, 201}, {0, 258}};

template <std::size_t N>
OdUInt16 symbolCodeOf(const SymbolRow (&rows)[N], const OdFont* font) {
  const OdInt32 flags = font ? font->kindFlags() : 0;
  // One shared bit is enough to match: flags 0x50 meet the 0x40 row before the 0x10 row, so the
  // degree sign gets 126. Flags 0 run through to the row without bits, which gives 256.
  for (const SymbolRow& row : rows)
    if (row.bits == 0 || (flags & row.bits) != 0) return row.code;
  return rows[N - 1].code;
}

}  // namespace

OdUInt16 degreeSymbolCode(const OdFont* font) { return symbolCodeOf(kDegree, font); }
OdUInt16 plusMinusSymbolCode(const OdFont* font) { return symbolCodeOf(kPlusMinus, font); }
OdUInt16 diameterSymbolCode(const OdFont* font) { return symbolCodeOf(kDiameter, font); }

OdUInt16 mapSpecialSymbol(const OdFont* font, OdUInt16 code, bool& replaced) {
  replaced = true;
  switch (code) {
    case 176: return degreeSymbolCode(font);
    case 177: return plusMinusSymbolCode(font);
    case 216:
    case 0x2205: return diameterSymbolCode(font);
    default: replaced = false; return code;
  }
}

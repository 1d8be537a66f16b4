#include "text/fonts/OdSpecialSymbols.h"

#include "runtime/OdFont.h"

namespace {

OdInt32 flagsOf(const OdFont* font) { return font ? font->kindFlags() : 0; }

}  // namespace

OdUInt16 degreeSymbolCode(const OdFont* font) {
  const OdInt32 f = flagsOf(font);
  if (f & 0x40) return 126;
  if (f & 0x10) return 248;
  if (f & 0x04) return 127;
  if (f & 0x22) return 176;
  if (f & 0x200) return 94;
  return 256;
}

OdUInt16 plusMinusSymbolCode(const OdFont* font) {
  const OdInt32 f = flagsOf(font);
  if (f & 0x80) return 177;
  if (f & 0x40) return 96;
  if (f & 0x10) return 241;
  if (f & 0x04) return 128;
  if (f & 0x22) return 177;
  if (f & 0x200) return 200;
  return 257;
}

OdUInt16 diameterSymbolCode(const OdFont* font) {
  const OdInt32 f = flagsOf(font);
  if (f & 0x40) return 110;
  if (f & 0x10) return 237;
  if (f & 0x04) return 129;
  if (f & 0x20) return 216;
  if (f & 0x02) return 0x2205;
  if (f & 0x200) return 201;
  return 258;
}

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

#pragma once
// Big fonts: East-Asian characters keyed by double-byte codes whose lead byte lies in one of the
// font's escape ranges. Subshapes the font lacks come from its companion, the style's main font.

#include "text/fonts/OdShxFont.h"

class OdShxBigFont : public OdShxFont {
 public:
  ODRX_DECLARE_MEMBERS(OdShxBigFont);

  struct EscapeRange {
    OdUInt16 first;
    OdUInt16 last;
  };

  // A stream shorter than its index raises OdError_InvalidIndex; entries outside the data are
  // dropped.
  OdResult readFontStream(OdStreamBuf* stream) override;
  virtual int fixedKindValue() const { return 3; }

  bool isInEscapeRange(OdUInt16 code) const;
  const OdArray<EscapeRange>& escapeRanges() const { return m_ranges; }

 protected:
  OdShxBigFont() = default;
  ~OdShxBigFont() override = default;

  OdUInt16 m_firstWord = 0;
  OdUInt32 m_entryCount = 0;
  OdInt64 m_indexStart = 0;
  OdInt64 m_dataStart = 0;
  OdArray<EscapeRange> m_ranges;
};

using OdShxBigFontPtr = OdSmartPtr<OdShxBigFont>;

OdShxBigFontPtr newOdShxBigFont();
// The font as an SHX big font with a reference held, or null.
OdShxBigFontPtr queryShxBigFont(const OdFont* font);

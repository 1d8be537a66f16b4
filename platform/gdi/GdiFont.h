#pragma once
// Fonts as GDI objects (stands in for CreateFontIndirectW and GetObject on a font).
//
// The LOGFONT is matched through FontMatcher: face name, character set, weight and italic. A face
// name that is neither installed nor a configured alias gives no font, so the caller takes its
// own fall-back instead of drawing with an unrelated font.

#include <cstdint>
#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

class FontFace;

class GdiFont : public GdiObject {
 public:
  static std::shared_ptr<GdiFont> createIndirect(const GdiLogFont& logFont);

  Kind kind() const override { return Kind::kFont; }
  int objectType() const override { return gdi::OBJ_FONT; }
  const GdiLogFont& logFont() const { return m_logFont; }
  const std::shared_ptr<FontFace>& face() const { return m_face; }
  // Device pixels per font unit, vertically and horizontally (lfWidth narrows or widens).
  double scaleY() const { return m_scaleY; }
  double scaleX() const { return m_scaleX; }

 private:
  GdiLogFont m_logFont;
  std::shared_ptr<FontFace> m_face;
  double m_scaleY = 1.0;
  double m_scaleX = 1.0;
};

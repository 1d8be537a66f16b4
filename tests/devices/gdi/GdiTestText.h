#pragma once
// Texts of the GDI device tests. A font of the drawing's text services with fixed metrics only
// (ascent 0.8, descent 0.2, cell 1.0): what the GDI text output reads of a text style's font; its
// glyphs come from the platform. A context that measures texts, and a red TrueType label.

#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/services/OdFont.h"
#include "tests/support/StubFont.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/devices/gdi/GdiTestDrawables.h"
#include "tests/gs/GsTestSupport.h"

namespace gditest {

class MetricFont : public testsupport::StubFont {
 public:
  double fullHeight() const override { return 1.0; }
  double meanCharacterWidth() const override { return meanWidth; }

  double meanWidth = 0.5;
};

inline OdFontPtr metricFont(double meanWidth) {
  OdSmartPtr<MetricFont> font = OdRxObjectImpl<MetricFont>::createObject();
  font->meanWidth = meanWidth;
  return OdFontPtr(font.get());
}

// Texts measure 0.6 a character and from 0 to 0.8 up, in text units.
class MeasuringContext : public gstest::TestContext {
 public:
  void measureText(const OdGiTextStyle&, const OdChar* text, OdInt32 length, OdUInt32, OdGePoint3d& minPoint,
                   OdGePoint3d& maxPoint, OdGePoint3d* end) const override {
    OdInt32 n = length;
    if (n < 0)
      for (n = 0; text[n] && n < 1000; ++n) {
      }
    minPoint.set(0, 0, 0);
    maxPoint.set(0.6 * n, 0.8, 0);
    if (end) end->set(0.6 * n, 0, 0);
  }
};

// "HHHHHH" from (-3.5, -0.4) in a TrueType style of the given height, or in a shape font.
class TrueTypeLabel : public RedDrawable {
 public:
  double height = 1.0;
  bool shapeFont = false;
  // A clip rectangle (two corners) around the text, none when empty.
  OdGeFlatPointArray clip;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (!clip.empty()) {
      OdGiClipBoundary b;
      b.normal = OdGeVector3d(0, 0, 1);
      b.points = clip;
      draw->worldGeometry()->stackClipOutline(b);
    }
    OdGiTextStyle style;
    if (shapeFont) {
      style.assignFontName(OD_T("simplex.shx"));
    } else {
      style.assignTrueTypeDescriptor(OD_T("Liberation Sans"), false, false, 0, 34);
      style.assignFonts(metricFont(0.6), OdFontPtr());
    }
    style.markFontsLoaded(true);
    style.assignTextHeight(height);
    draw->worldGeometry()->drawTextStyled(OdGePoint3d(-3.5, -0.4, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                          OD_T("HHHHHH"), -1, false, &style);
    if (!clip.empty()) draw->worldGeometry()->unstackClipOutline();
    return true;
  }
};

}  // namespace gditest

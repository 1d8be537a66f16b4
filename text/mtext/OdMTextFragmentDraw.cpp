// Drawing laid-out MText fragments: their text, and the decoration lines that the horizontal
// layout measured for them.

#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "text/mtext/OdMTextLayout.h"

void drawMTextFragments(OdGiGeometry* geometry, const OdGiCommonDraw* draw, const OdArray<MTextFragment>& fragments,
                        const OdGeVector3d& normal, const OdGeVector3d& xDirection, bool verticalText) {
  if (!geometry) return;
  const bool explode = draw && draw->regenerationKind() == kGiRegenForExplode;
  for (unsigned i = 0; i < fragments.size(); ++i) {
    const MTextFragment& f = fragments[i];
    if (!f.tab && !f.text.isEmpty()) {
      if (verticalText) {
        // Vertical text has no lines of its own: the font draws them.
        geometry->drawTextStyled(f.location, normal, xDirection, f.text.c_str(), f.text.getLength(), false, &f.style);
        continue;
      }
      OdGiTextStyle style = f.style;
      style.switchUnderline(explode && f.hasUnderline);
      style.switchOverline(explode && f.hasOverline);
      style.switchStrikeThrough(false);
      geometry->drawTextStyled(f.location, normal, xDirection, f.text.c_str(), f.text.getLength(), false, &style);
    }
    if (explode || verticalText) continue;
    const auto line = [&](bool present, const OdGePoint3d& a, const OdGePoint3d& b) {
      if (!present) return;
      const OdGePoint3d points[2] = {a, b};
      geometry->drawPolylinePoints(2, points, &normal, -1);
    };
    line(f.hasUnderline, f.underlineStart, f.underlineEnd);
    line(f.hasOverline, f.overlineStart, f.overlineEnd);
    line(f.hasStrikeThrough, f.strikeStart, f.strikeEnd);
  }
}

// Drawing laid-out MText fragments: their text, and the decoration lines that the horizontal
// layout measured for them.

#include "database/core/OdDbDatabaseImpl.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "text/mtext/OdMTextLayout.h"

void drawMTextFragments(OdGiGeometry* geometry, const OdGiCommonDraw* draw, OdDbDatabase* database,
                        const OdArray<MTextFragment>& fragments, const OdGeVector3d& normal,
                        const OdGeVector3d& xDirection, bool verticalText) {
  if (!geometry || fragments.isEmpty()) return;
  const bool explode = draw && draw->regenerationKind() == kGiRegenForExplode;
  // Text and its lines are drawn solid whatever the entity's linetype; the pieces of an explode
  // keep the entity's own.
  OdDbIdStub* continuous = database ? OdDbDatabaseImpl::getImpl(database)->m_continuousLinetypeId.stub() : nullptr;
  OdGiSubEntityTraits* traits = (draw && continuous && !explode) ? draw->entityTraits() : nullptr;
  OdDbIdStub* linetype = traits ? traits->currentLinetype() : nullptr;
  if (traits) traits->assignLinetype(continuous);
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
  if (traits) traits->assignLinetype(linetype);
}

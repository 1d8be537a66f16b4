// Drawing laid-out MText fragments: their field boxes, their text in their own colours, and the
// decoration lines that the horizontal layout measured for them.

#include <cmath>
#include <optional>

#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "platform/Turn.h"
#include "text/entities/OdTextExtents.h"
#include "text/mtext/OdMTextLayout.h"
#include "text/mtext/TextProps.h"

namespace {

constexpr OdUInt32 kFieldGrey = (0xC2u << 24) | (192u << 16) | (192u << 8) | 192u;

OdString withoutTrailingBlanks(const OdString& s) {
  int n = s.getLength();
  while (n > 0 && s.codeUnitAt(n - 1) == u' ') --n;
  return s.substring(0, n);
}

// Field boxes are drawn for the picture only: not when measuring extents or plotting, and only
// while the host shows fields.
bool drawsFieldBoxes(const OdGiCommonDraw* draw, OdDbDatabase* database) {
  if (!draw || draw->regenerationKind() == kGiRegenForExtents) return false;
  const OdGiContext* context = draw->drawContext();
  if (context && context->plotGenerationFlag()) return false;
  const OdDbHostAppServices* services = database ? database->appServices() : nullptr;
  return services && services->getFIELDDISPLAY() != 0;
}

}  // namespace

void computeFieldBackgroundBoxes(OdDbDatabase* database, OdArray<MTextFragment>& fragments, const OdGeVector3d& normal,
                                 const OdGeVector3d& xDirection) {
  if (!database) return;
  OdGeVector3d X = xDirection, Y = normal.crossProduct(xDirection);
  if (X.length() <= 1e-10 || Y.length() <= 1e-10) return;
  X = X / X.length();
  Y = Y / Y.length();
  for (unsigned i = 0; i < fragments.size(); ++i) {
    MTextFragment& f = fragments[i];
    if (!f.inField || f.tab || f.text.isEmpty()) continue;
    const OdTextExtents e = measureTextExtents(f.style, withoutTrailingBlanks(f.text));
    double left = std::min(e.minPoint.x, 0.0), right = e.endPosition.x;
    double bottom = 0.0, top = 0.0;
    if (f.style.isVertical() && e.endPosition.x == 0.0) {
      // Text down a column: the box spans its ink across the column and its length down it.
      left = e.minPoint.x;
      right = e.maxPoint.x;
      bottom = std::min(e.minPoint.y, e.endPosition.y);
      top = std::max(e.maxPoint.y, 0.0);
    } else {
      fieldBoxBand(f.style, bottom, top);
    }
    const double a = f.style.slantAngle();
    constexpr double kSteepest = 1.4835298641951802;  // 85 degrees
    const bool shear = std::fabs(a) > 1e-10 && (kTurn - a < kSteepest || a < kSteepest);
    const double t = shear ? std::tan(a) : 0.0;
    const auto corner = [&](double x, double y) { return f.location + X * (x + t * y) + Y * y; };
    f.fieldBox.clear();
    f.fieldBox.append(corner(left, bottom));
    f.fieldBox.append(corner(left, top));
    f.fieldBox.append(corner(right, top));
    f.fieldBox.append(corner(right, bottom));
  }
}

void drawMTextFragments(OdGiGeometry* geometry, const OdGiCommonDraw* draw, OdDbDatabase* database,
                        const OdArray<MTextFragment>& fragments, const OdGeVector3d& normal,
                        const OdGeVector3d& xDirection) {
  if (!geometry || fragments.isEmpty()) return;
  const bool explode = draw && draw->regenerationKind() == kGiRegenForExplode;
  const bool fieldBoxes = drawsFieldBoxes(draw, database);
  OdGiSubEntityTraits* traits = draw ? draw->entityTraits() : nullptr;
  const OdCmRawColor color = traits ? traits->currentTrueColor() : OdCmRawColor();
  // Text and its lines are drawn solid whatever the entity's linetype; the pieces of an explode
  // keep the entity's own.
  OdDbIdStub* continuous = database ? OdDbDatabaseCachedIds::of(database)->continuousLinetypeId().stub() : nullptr;
  const bool switchLinetype = traits && continuous && !explode;
  OdDbIdStub* linetype = switchLinetype ? traits->currentLinetype() : nullptr;
  if (switchLinetype) traits->assignLinetype(continuous);
  for (unsigned i = 0; i < fragments.size(); ++i) {
    if (draw && draw->isAbortRequested()) break;
    const MTextFragment& f = fragments[i];
    const bool hasText = !f.tab && !f.text.isEmpty();
    if (hasText && traits && fieldBoxes && f.inField && f.fieldBox.size() == 4) {
      const OdInt32 fill = traits->currentFillMode();
      traits->assignTrueColor(OdCmRawColor(kFieldGrey));
      traits->assignFillMode(kGiFillAlways);
      geometry->drawPolygonPoints(4, f.fieldBox.asArrayPtr());
      traits->assignFillMode(fill);
    }
    if (traits) traits->assignTrueColor(OdCmRawColor(f.color));
    if (hasText) {
      // The font draws the lines only of an explode's pieces; a style that already says so is
      // drawn as it is (most are, and a copy a fragment costs a long text dearly).
      const bool underline = explode && f.hasUnderline, overline = explode && f.hasOverline;
      const OdGiTextStyle* used = &f.style;
      std::optional<OdGiTextStyle> switched;
      if (f.style.isUnderlined() != underline || f.style.isOverlined() != overline || f.style.isStrikeThrough()) {
        switched.emplace(f.style);
        switched->switchUnderline(underline);
        switched->switchOverline(overline);
        switched->switchStrikeThrough(false);
        used = &*switched;
      }
      geometry->drawTextStyled(f.location, normal, xDirection, f.text.c_str(), f.text.getLength(), false, used);
    }
    if (explode) continue;
    const auto line = [&](bool present, const OdGePoint3d& a, const OdGePoint3d& b) {
      if (!present) return;
      const OdGePoint3d points[2] = {a, b};
      geometry->drawPolylinePoints(2, points, &normal, -1);
    };
    const MTextDecorationLines& lines = f.lines();
    line(f.hasUnderline, lines.underlineStart, lines.underlineEnd);
    line(f.hasOverline, lines.overlineStart, lines.overlineEnd);
    line(f.hasStrikeThrough, lines.strikeStart, lines.strikeEnd);
  }
  if (switchLinetype) traits->assignLinetype(linetype);
  if (traits) traits->assignTrueColor(color);
}

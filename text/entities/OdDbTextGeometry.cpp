// Alignment, text box, transformation and drawing of the single-line text.

#include <cmath>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbField.h"
#include "gi/interfaces/OdGiContext.h"
#include "platform/Turn.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "text/mtext/OdMTextIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "database/object/OdDbObjectXData.h"
#include "runtime/errors/OdError.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/entities/OdDbTextContextData.h"
#include "database/entity/OdDbContextDataStore.h"
#include "text/entities/OdTextExtents.h"
#include "geometry/math/OdGeBoundedSteps.h"

namespace {

// Absolute tolerance, applied alike to lengths, width factors and angles in radians, so it does
// not grow or shrink with the size of the text.
constexpr double kTextGeometryTol = 1e-10;

OdDbTextImpl* textGeometryImpl(const OdDbText* text) { return OdDbTextImpl::getImpl(text); }

bool nearZero(double v) { return std::fabs(v) <= kTextGeometryTol; }

// Turns a plane offset counterclockwise, so (1, 0) turned by a quarter turn gives (0, 1). The
// result has no z; callers add it to a point in the text's own plane or carry it to world
// afterwards.
OdGeVector3d turnedInPlane(double x, double y, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return OdGeVector3d(x * c - y * s, x * s + y * c, 0.0);
}

// Tells which width of a shape font line counts: a trailing space is part of the end position but
// leaves nothing for the maximum point to reach.
bool endsWithSpace(const OdString& s) { return s.getLength() > 0 && s.c_str()[s.getLength() - 1] == u' '; }

// The angle of v about Z from the X axis, in [0, 2pi).
double angleFromX(const OdGeVector3d& v) {
  double a = std::atan2(v.y, v.x);
  if (a < 0.0) a += kTurn;
  return a;
}

// Backward text runs against its baseline direction, so its rotation is half a turn from the line
// it follows. With an input in [0, 2pi) one subtraction is enough: 3pi/2 becomes 5pi/2 and then
// pi/2. Exactly one full turn is returned unreduced.
double plusPiWhenBackward(double angle, bool backward) {
  if (!backward) return angle;
  angle += std::numbers::pi;
  return angle > kTurn ? angle - kTurn : angle;
}

}  // namespace

// Lays the text's own height, width factor and slant over its style record. The two mirror flags
// are combined with those of the style, so callers must read isUpsideDown and isBackwards from the
// result and not from m_generationFlags alone. With a null style id the caller's style serves as
// the base.
void OdDbTextImpl::workingStyle(OdGiTextStyle& style, OdDbDatabase* database) const {
  const OdDbObjectId styleId = effectiveStyleId();
  if (!styleId.isNull()) loadTextStyleById(styleId, style);
  style.assignTextHeight(m_height);
  style.assignWidthFactor(m_widthFactor);
  style.assignSlantAngle(m_oblique);
  style.switchFlag02((m_generationFlags & kMirroredY) != 0 || style.isUpsideDown());
  style.switchFlag80((m_generationFlags & kMirroredX) != 0 || style.isBackwards());
  if (!style.fontsLoaded()) {
    try {
      // The caller's database takes precedence, which lets a text that has no database of its own
      // still find its fonts.
      style.loadFonts(database ? database : m_pDatabase);
    } catch (const OdError&) {
      // A style whose fonts cannot be had measures as nothing; the text keeps its stored values.
    }
  }
}

// Works out the rotation, height and width factor that make the text span its two points, and
// stores nothing in the text. A is the alignment point. The passed style is overwritten with
// measuring values, so a caller that still needs it must hand in a copy.
OdDbTextImpl::Fit OdDbTextImpl::fitBetweenPoints(OdGiTextStyle& style, const OdGePoint3d& A,
                                                 const OdGePoint3d& position) const {
  // Starting from the present values means that a text measuring as nothing keeps its height
  // instead of causing a division by zero.
  Fit fit{m_rotation, style.textHeight(), m_widthFactor};
  const OdString text = displayString();
  const bool backward = style.isBackwards();
  style.assignWidthFactor(1.0);
  if (style.isVertical()) {
    // Only an aligned vertical text stretches: its height spans the points along the column.
    style.assignTextHeight(1.0);
    // The column is taken from the alignment point up to the first point, so a first point
    // straight above A gives rotation 0. With the points 10 apart and an extent of 4 at height 1,
    // the new height is 2.5.
    const OdGeVector3d B = position - A;
    const OdTextExtents e = measureTextExtents(style, text);
    double angle = std::atan2(-B.x, B.y);
    if (angle < 0.0) angle += kTurn;
    fit.rotation = plusPiWhenBackward(angle, backward);
    fit.widthFactor = 1.0;
    const double extent = e.maxPoint.y - e.minPoint.y;
    if (!nearZero(extent)) fit.height = B.length() / extent;
    return fit;
  }
  const bool aligned = m_horizontalMode == 3;
  // Aligned text is measured at height 1, so distance over width is directly the height: points 10
  // apart and a width of 5 give height 2. Fit text is measured at its own height, so the same
  // division gives a width factor instead: a width of 8 gives 1.25.
  if (aligned) style.assignTextHeight(1.0);
  // This runs from the first point to the alignment point, the reverse of the vertical case,
  // because here it is the direction of the baseline.
  const OdGeVector3d B = A - position;
  const OdTextExtents e = measureTextExtents(style, text);
  const bool shape = style.font() && style.font()->isShapeFont();
  // A shape font line without a trailing space ends at its last stroke; otherwise the end position
  // counts, which keeps the trailing space inside the span.
  const double w = (shape && !endsWithSpace(text)) ? e.maxPoint.x : e.endPosition.x;
  fit.rotation = plusPiWhenBackward(angleFromX(B), backward);
  if (aligned) {
    fit.widthFactor = 1.0;
    if (std::fabs(w) > kTextGeometryTol) fit.height = B.length() / w;
  } else {
    fit.widthFactor = std::fabs(w) > kTextGeometryTol ? B.length() / w : 1.0;
  }
  return fit;
}

// Derives whatever the justification makes dependent. Aligned and fit texts with distinct points
// keep both and get a new rotation and size; most other modes compute the base point from the
// alignment point; left baseline text keeps its base point and has the alignment point reset.
// Unknown modes return before the database and write checks, so nothing is touched or thrown for
// them.
void OdDbText::recomputeAlignment(OdDbDatabase* database) {
  OdDbTextImpl* p = textGeometryImpl(this);
  const int H = p->m_horizontalMode, V0 = p->m_verticalMode;
  if (V0 > 3 || H > 5) return;
  OdDbDatabase* db = database ? database : p->m_pDatabase;
  if (!db) throw OdError(eNoDatabase);
  requireWritable();
  const OdGeVector3d normal = p->m_normal;
  // Both points are brought into the plane of the text, where x and y can be compared and offset
  // directly; the setters receive world points again.
  const OdGePoint3d A = entfile::worldToOcs(justifyPoint(), normal);
  const double h = charHeight();
  OdGiTextStyle style;
  p->workingStyle(style, db);
  // Alignment is measured on upright letters, so the slant does not shift the text.
  style.assignSlantAngle(0.0);
  style.assignTextHeight(h);
  const bool backward = style.isBackwards(), upsideDown = style.isUpsideDown();
  const OdString text = p->displayString();
  const bool shape = style.font() && style.font()->isShapeFont();
  const OdGePoint3d position = entfile::worldToOcs(basePoint(), normal);
  // Only x and y are compared. Equal points give neither a direction nor a length, so the
  // stretched modes must test this before calling fitBetweenPoints.
  const auto coincide = [&]() {
    return std::fabs(A.x - position.x) <= kTextGeometryTol && std::fabs(A.y - position.y) <= kTextGeometryTol;
  };
  OdGeVector3d D;
  // The offset is given for unmirrored, unrotated text. The mirror signs must come before the
  // turn: a centred width of 10 gives x = -5, backward text makes it 5, and a quarter turn moves
  // the base point by (0, 5) from the alignment point.
  const auto place = [&](OdGeVector3d offset) {
    if (backward) offset.x = -offset.x;
    if (upsideDown) offset.y = -offset.y;
    const OdGeVector3d t = turnedInPlane(offset.x, offset.y, baselineAngle());
    setBasePoint(entfile::ocsToWorld(OdGePoint3d(A.x + t.x, A.y + t.y, A.z), normal));
  };

  // In fit mode the height comes back exactly as h, so the plain comparison leaves the height
  // setter uncalled; aligned text normally brings a new one.
  const auto storeFit = [&](const OdDbTextImpl::Fit& fit) {
    setBaselineAngle(fit.rotation);
    p->m_widthFactor = fit.widthFactor;
    if (fit.height != h) setCharHeight(fit.height);
  };

  if (style.isVertical()) {
    if (H == 0) {
      if (V0 == 0)
        setJustifyPoint(entfile::ocsToWorld(OdGePoint3d(0.0, 0.0, A.z), normal));
      else
        setBasePoint(justifyPoint());
      return;
    }
    // Here the justification shifts the text along the column, and the vertical mode plays no
    // part. For a column from y = 0 down to -8, mode 2 puts the start 8 above the alignment point
    // so that the column ends there; modes 1 and 4 put it 4 above.
    if (H == 1 || H == 2 || H == 4) {
      const OdTextExtents e = measureTextExtents(style, text);
      D.y = H == 2 ? -(e.minPoint.y + e.maxPoint.y) : -(e.minPoint.y + e.maxPoint.y) / 2.0;
      place(D);
      return;
    }
    if (H == 3) {
      // With no direction to follow, the column is stood upright on A and the alignment point is
      // moved to its far end. A is a local copy, so overwriting the alignment point first loses
      // nothing.
      if (coincide()) {
        setBaselineAngle(0.0);
        const OdTextExtents e = measureTextExtents(style, text);
        setJustifyPoint(entfile::ocsToWorld(OdGePoint3d(A.x, A.y + e.minPoint.y + e.maxPoint.y, A.z), normal));
        setBasePoint(entfile::ocsToWorld(A, normal));
        return;
      }
      storeFit(p->fitBetweenPoints(style, A, position));
      return;
    }
    setBasePoint(justifyPoint());  // H = 5
    return;
  }

  int V = V0;
  // Left baseline text is placed by its base point alone. The alignment point goes to the plane's
  // origin, keeping only its elevation.
  if (H == 0 && V == 0) {
    setJustifyPoint(entfile::ocsToWorld(OdGePoint3d(0.0, 0.0, A.z), normal));
    return;
  }
  OdTextExtents e;
  if (H == 1 || H == 4) {
    e = measureTextExtents(style, text);
    double c;
    // c is the width to be halved. A shape font repeats its left margin on the right, so strokes
    // from 1 to 9 give c = 10 and end up from -4 to 4 around the point. Other fonts, and empty
    // text, use the end position less any overhang to the left: an end of 10 with a minimum of -1
    // gives 9.
    if (shape && !text.isEmpty()) {
      c = endsWithSpace(text) ? e.endPosition.x : e.maxPoint.x + (e.minPoint.x > 0.0 ? e.minPoint.x : 0.0);
    } else {
      c = e.endPosition.x + (e.minPoint.x < 0.0 ? e.minPoint.x : 0.0);
    }
    D.x = -c / 2.0;
    // Mode 4 centres in both directions, so the stored vertical mode is overridden.
    if (H == 4) V = 2;
  } else if (H == 2) {
    e = measureTextExtents(style, text);
    D.x = (shape && (text.isEmpty() || !endsWithSpace(text))) ? -e.maxPoint.x : -e.endPosition.x;
  } else if (H == 3 || H == 5) {
    // Coincident points give nothing to stretch between, so rotation and width factor go to
    // neutral values while both points and the height stay.
    if (coincide()) {
      setBaselineAngle(0.0);
      p->m_widthFactor = 1.0;
      return;
    }
    storeFit(p->fitBetweenPoints(style, A, position));
    return;
  }
  const OdFont* font = style.font();
  // Bottom raises the baseline by the descent, scaled from font units: ascent 9, descent -3 and
  // height 6 give 2. Middle uses the measured box only for H = 4, where e has been filled above;
  // the other modes take half the nominal height, so their baseline does not depend on the
  // letters.
  switch (V) {
    case 1:
      D.y = (font && font->ascentHeight() > kTextGeometryTol)
                ? std::fabs(font->descentDepth()) / font->ascentHeight() * h
                : 0.0;
      break;
    case 2: D.y = H == 4 ? -(e.minPoint.y + e.maxPoint.y) / 2.0 : -h / 2.0; break;
    case 3: D.y = -h; break;
    default: D.y = 0.0; break;
  }
  place(D);
}

// Compares a first point read from elsewhere with m_position, allowing more slack along the
// directions where the placement rests on measured fonts. Aligned and horizontal fit texts answer
// false at once, since their first point is a defining point and not a derived one.
bool OdDbTextImpl::storedFirstPointAgrees(const OdGeFlatPoint& stored) const {
  const int H = m_horizontalMode, V = m_verticalMode;
  OdGiTextStyle style;
  workingStyle(style, m_pDatabase);
  const bool vertical = style.isVertical();
  if (H == 3 || (H == 5 && !vertical)) return false;
  // A zero height would make the tolerance zero, so 1 stands in for it. A height of 2.5 gives an
  // exact tolerance of 0.0025.
  const double h = std::fabs(m_height) > kTextGeometryTol ? std::fabs(m_height) : 1.0;
  const double exact = 1e-3 * h;
  // Writers that do not place their texts leave the first point on the alignment point.
  if (std::fabs(stored.x - m_alignment.x) <= exact && std::fabs(stored.y - m_alignment.y) <= exact) return false;
  style.assignSlantAngle(0.0);
  style.assignTextHeight(h);
  const OdTextExtents e = measureTextExtents(style, displayString());
  const bool measuredAlong = H == 1 || H == 2 || H == 4;
  // Where the offset came from a measured length, half that length is accepted: centred text with
  // an end position of 10 may differ by 5 along its baseline. Bottom and mode 4 texts may also
  // differ by half a height across it.
  double allowedX = exact, allowedY = exact;
  if (vertical) {
    if (measuredAlong) allowedY = std::max(exact, (e.maxPoint.y - e.minPoint.y) / 2.0);
  } else {
    if (measuredAlong)
      allowedX = std::max(exact, std::max(std::fabs(e.endPosition.x), e.maxPoint.x - e.minPoint.x) / 2.0);
    if (V == 1 || H == 4) allowedY = h / 2.0;
  }
  // At this magnitude neighbouring doubles are about 2 radians apart, so the angle carries no
  // direction. A NaN fails the comparison too and becomes 0.
  const double angle = std::fabs(m_rotation) < 1e16 ? m_rotation : 0.0;
  // Turning the difference back by the rotation puts x along the baseline, which is what the two
  // separate tolerances assume.
  const OdGeVector3d d = turnedInPlane(stored.x - m_position.x, stored.y - m_position.y, -angle);
  return std::fabs(d.x) <= allowedX && std::fabs(d.y) <= allowedY;
}

// Measures the text box relative to the insertion point, before rotation, with the slant left in.
// For mirrored text the size goes negative and minPoint changes sign, so minPoint plus size still
// reaches the opposite corner: backward text from 1 to 9 gives minPoint.x = -1 and width -8, hence
// -1 to -9. maxPoint stays as measured.
void OdDbTextImpl::measureTextBox(double factor, OdGePoint3d& minPoint, OdGePoint3d& maxPoint, double& boxHeight,
                                  double& boxWidth, double& bottomOffset) const {
  OdGiTextStyle style;
  workingStyle(style, m_pDatabase);
  style.assignTextHeight(m_height * factor);
  const OdTextExtents e = measureTextExtents(style, displayString());
  minPoint = e.minPoint;
  maxPoint = e.maxPoint;
  boxHeight = maxPoint.y - minPoint.y;
  boxWidth = maxPoint.x - minPoint.x;
  if (style.isUpsideDown()) boxHeight = -boxHeight, minPoint.y = -minPoint.y;
  if (style.isBackwards()) boxWidth = -boxWidth, minPoint.x = -minPoint.x;
  const OdFont* font = style.font();
  // The descent is returned as a positive distance at the measured height, or 0 when the font
  // gives no usable ascent to scale by.
  bottomOffset = (font && font->ascentHeight() > kTextGeometryTol)
                     ? std::fabs(font->descentDepth()) / font->ascentHeight() * style.textHeight()
                     : 0.0;
}

void OdDbText::boundingPoints(OdArray<OdGePoint3d>& points) const {
  requireReadable();
  const OdDbTextImpl* p = textGeometryImpl(this);
  // At an annotation scale the scaled copy has its own position and size, so the box must come
  // from it entirely.
  if (const OdDbTextPtr scaled = p->atCurrentScale(this); !scaled.isNull()) return scaled->boundingPoints(points);
  OdGePoint3d m, M;
  double boxHeight = 0.0, boxWidth = 0.0, bottom = 0.0;
  p->measureTextBox(1.0, m, M, boxHeight, boxWidth, bottom);
  const OdGePoint3d P(p->m_position.x, p->m_position.y, p->m_elevation);
  // The corners go row by row, the far side in y first and then the near one, not around the
  // outline; joining them in sequence would cross the box.
  OdGePoint3d corners[4] = {OdGePoint3d(m.x + P.x, m.y + P.y + boxHeight, P.z),
                            OdGePoint3d(m.x + P.x + boxWidth, m.y + P.y + boxHeight, P.z),
                            OdGePoint3d(m.x + P.x, m.y + P.y, P.z), OdGePoint3d(m.x + P.x + boxWidth, m.y + P.y, P.z)};
  const double rotation = std::fabs(p->m_rotation) > 1e10 ? 0.0 : p->m_rotation;
  points.clear();
  for (OdGePoint3d& c : corners) {
    // The turn is about the insertion point, so the corners must already include P, which is
    // subtracted again here. The change to world comes last because the rotation is measured in
    // the text's plane.
    if (std::fabs(p->m_rotation) > kTextGeometryTol) {
      const OdGeVector3d t = turnedInPlane(c.x - P.x, c.y - P.y, rotation);
      c.set(P.x + t.x, P.y + t.y, P.z);
    }
    points.append(entfile::ocsToWorld(c, p->m_normal));
  }
}

// Draws one representation with the string chosen by the caller. Stretched texts are sized afresh
// from their points at each drawing, without changing the stored values. A non-null layInView lays
// the text parallel to that view.
void OdDbTextImpl::drawText(OdGiGeometry* geometry, OdGiCommonDraw* draw, const OdString& text,
                            const OdString& fieldString, const OdGiViewport* layInView) const {
  if (!geometry) return;
  OdGiTextStyle style;
  workingStyle(style, m_pDatabase);
  double height = std::fabs(m_height), widthFactor = std::fabs(m_widthFactor), rotation = m_rotation;
  // Writers other than ours often leave an aligned or fit text at its typed height and width: the
  // two points, not the stored sizes, say how far the text runs.
  const OdGePoint3d start(m_position.x, m_position.y, m_elevation), end(m_alignment.x, m_alignment.y, m_elevation);
  const bool stretched = (m_horizontalMode == 5 && !style.isVertical()) || m_horizontalMode == 3;
  if (stretched && m_verticalMode <= 3 && start.distanceTo(end) > kTextGeometryTol) {
    // fitBetweenPoints overwrites the style it measures with, so it gets a copy, and the real
    // style keeps its slant for drawing.
    OdGiTextStyle measuring = style;
    measuring.assignSlantAngle(0.0);
    measuring.assignTextHeight(height);
    const Fit fit = fitBetweenPoints(measuring, end, start);
    height = std::fabs(fit.height);
    widthFactor = fit.widthFactor;
    rotation = fit.rotation;
  }
  style.assignTextHeight(height);
  style.assignWidthFactor(widthFactor);
  // The width factor is passed on as a magnitude, so its sign has to survive as a toggle of the
  // backward flag. Stretched text is left out because its factor was just computed from the
  // points.
  if (m_widthFactor < -kTextGeometryTol && !stretched) style.switchFlag80(!style.isBackwards());
  OdGeVector3d direction(1.0, 0.0, 0.0);
  if (std::fabs(rotation) < 1e16) direction = turnedInPlane(1.0, 0.0, rotation);
  // m_normal is already a world vector, but the direction was built in the text's plane and must
  // be carried over.
  direction.transformBy(OdGeMatrix3d::normalFrameToWorld(m_normal));
  const OdGePoint3d position = entfile::ocsToWorld(OdGePoint3d(m_position.x, m_position.y, m_elevation), m_normal);
  OdGeVector3d normal = m_normal;
  if (layInView) {
    const OdGeMatrix3d eyeToModel = layInView->eyeToModelMatrix();
    // The eye's z axis becomes the normal and its x axis the direction, so the text's own rotation
    // is dropped while its position stays. If either axis has no length, the text remains in its
    // own plane.
    OdGeVector3d z = OdGeMatrix3d::transformVector(eyeToModel, OdGeVector3d(0.0, 0.0, 1.0));
    OdGeVector3d x = OdGeMatrix3d::transformVector(eyeToModel, OdGeVector3d(1.0, 0.0, 0.0));
    if (!z.isNegligible() && !x.isNegligible()) {
      normal = z.normal();
      direction = x.normal();
    }
  }
  // Backgrounds are filled areas, so they must be drawn before the letters that stand on them.
  if (!fieldString.isEmpty()) drawFieldBackgrounds(geometry, draw, style, position, direction, fieldString);
  geometry->drawTextStyled(position, normal, direction, text.c_str(), text.getLength(), false, &style);
}

// Chooses the string to draw. The field is opened only for on-screen drawing with FIELDDISPLAY on;
// for extents and plotting fieldString stays empty, which is what keeps the backgrounds from being
// drawn.
void OdDbTextImpl::drawTextEntity(const OdDbText* text, OdGiGeometry* geometry, OdGiCommonDraw* draw) const {
  if (!shownAtScaleInForce(this, text, draw)) return;
  OdString drawn = displayString();
  OdString fieldString;
  const OdGiContext* context = draw ? draw->drawContext() : nullptr;
  OdDbHostAppServices* services = m_pDatabase ? m_pDatabase->appServices() : nullptr;
  if (text->hasFields() && draw && draw->regenerationKind() != kGiRegenForExtents &&
      !(context && context->plotGenerationFlag()) && services && services->getFIELDDISPLAY() != 0) {
    OdDbObjectPtr object = text->openFieldByName(OdString(u"TEXT"));
    if (OdDbField* field = dynamic_cast<OdDbField*>(object.get())) {
      fieldString = field->getFieldCode(OdDbField::kEvaluatedText | OdDbField::kAddMarkers);
      // The marked string is kept for finding the field runs, while the drawn one loses its
      // markers: "%<Sheet 3>%" is drawn as "Sheet 3".
      std::u16string plain(fieldString.c_str(), static_cast<std::size_t>(fieldString.getLength()));
      for (const std::u16string marker : {u"%<", u">%"})
        for (std::size_t at = plain.find(marker); at != std::u16string::npos; at = plain.find(marker, at))
          plain.erase(at, 2);
      // A field that evaluates to nothing is shown as four dashes, so it remains visible.
      drawn = plain.empty() ? OdString(u"----") : OdString(plain.c_str(), static_cast<int>(plain.size()));
    }
  }
  drawAtCurrentScale(text, geometry, draw, drawn, fieldString);
}

void OdDbTextImpl::drawAtCurrentScale(const OdDbText* self, OdGiGeometry* geometry, OdGiCommonDraw* draw,
                                      const OdString& text, const OdString& fieldString) const {
  // The copy is held in this local until drawText returns, because the implementation pointer used
  // in the last statement belongs to it.
  const OdDbTextPtr scaled = atCurrentScale(self, draw);
  // An annotative text with the paper-orientation mark lies in the view of the viewport it is drawn in.
  const OdGiViewport* inView = nullptr;
  if (draw && draw->regenerationKind() < kGiRegenForExplode && isAnnotativeImpl() &&
      hasAnnotationPaperOrientation(self)) {
    // The cast yields null for a draw object that is not a viewport draw; the text then lies in
    // its own plane.
    OdSmartPtr<OdGiViewportDraw> viewportDraw = OdSmartPtr<OdGiViewportDraw>::cast(draw);
    if (!viewportDraw.isNull()) inView = viewportDraw->currentViewport();
  }
  (scaled.isNull() ? this : getImpl(scaled.get()))->drawText(geometry, draw, text, fieldString, inView);
}

// Parses the marked field string into runs and moves a pen along the baseline, filling a box
// behind each run that lies in a field. Position and direction are those the text itself is drawn
// with, so boxes and letters line up.
void OdDbTextImpl::drawFieldBackgrounds(OdGiGeometry* geometry, OdGiCommonDraw* draw, const OdGiTextStyle& style,
                                        const OdGePoint3d& position, const OdGeVector3d& direction,
                                        const OdString& fieldString) const {
  OdMTextIterator it(m_pDatabase, fieldString, style.codePage(), style.font(), style.bigFont());
  // Must be set before parsing, since the runs' inField marks are read below.
  it.m_fieldMarkers = true;
  OdList<TextProps> runs;
  TextPropsStack stack;
  OdArray<MTextParagraphProps> paragraphs;
  TextProps first;
  first.style = style;
  // The stack starts with the text's own style, which the parsed runs take over.
  stack.push_back(first);
  it.parseMTextRuns(runs, stack, paragraphs, false);

  const double oblique = style.slantAngle();
  // Near a right angle the tangent grows without bound, so between 85 and 275 degrees the boxes
  // are left unsheared.
  const bool shear = std::fabs(oblique) > kTextGeometryTol &&
                     (oblique < 85.0 * std::numbers::pi / 180.0 || oblique > 275.0 * std::numbers::pi / 180.0);
  const double t = shear ? std::tan(oblique) : 0.0;
  OdGeVector3d x = direction;
  const OdGeVector3d z = m_normal;
  const OdGeVector3d y = z.crossProduct(x);
  // Shear comes before the mirroring, so the lean is mirrored along with the text: at 45 degrees
  // the point (2, 1) goes to x = 3, and to -3 when backward.
  const auto toWorld = [&](double px, double py) {
    double fx = px + t * py, fy = py;
    if (style.isBackwards()) fx = -fx;
    if (style.isUpsideDown()) fy = -fy;
    return position + x * fx + y * fy;
  };
  OdGiSubEntityTraits* traits = draw ? draw->entityTraits() : nullptr;
  // The letters are drawn afterwards through the same traits, so colour and fill mode are saved
  // here and put back at the end.
  const OdCmRawColor savedColor = traits ? traits->currentTrueColor() : OdCmRawColor();
  const OdInt32 savedFill = traits ? traits->currentFillMode() : kGiFillNever;
  if (traits) {
    traits->assignTrueColor(OdCmRawColor((0xC2u << 24) | (192u << 16) | (192u << 8) | 192u));
    traits->assignFillMode(kGiFillAlways);
  }
  double pen = 0.0;
  for (TextProps& run : runs) {
    // Runs outside fields are measured as well, because their advance moves the pen to where the
    // next box begins.
    run.measure(fieldString, m_pDatabase);
    if (run.inField) {
      OdString core = run.runText(fieldString);
      int n = core.getLength();
      while (n > 0 && core.c_str()[n - 1] == u' ') --n;
      const OdTextExtents e = measureTextExtents(run.style, TextProps::slice(core, 0, n));
      // The left edge takes in a first letter that overhangs the pen but never starts to its
      // right, and the right edge uses the full advance, trailing spaces included. With the pen at
      // 12, a minimum of -0.5 and an advance of 8, the box runs from 11.5 to 20.
      const double x0 = pen + std::min(e.minPoint.x, 0.0), x1 = pen + run.advance;
      double y0 = 0.0, y1 = 0.0;
      fieldBoxBand(run.style, y0, y1);
      const OdGePoint3d box[4] = {toWorld(x0, y0), toWorld(x0, y1), toWorld(x1, y1), toWorld(x1, y0)};
      geometry->drawPolygonPoints(4, box);
    }
    pen += run.advance;
  }
  if (traits) {
    traits->assignTrueColor(savedColor);
    traits->assignFillMode(savedFill);
  }
}

// Realigns the text when the change counter of its style differs from the one last seen. Left
// baseline text is skipped, as its base point does not depend on font measurements.
void OdDbTextImpl::checkStyleChange(const OdDbText* text) const {
  const int H = m_horizontalMode, V = m_verticalMode;
  const bool leftBaseline = V == 0 && H == 0;
  // Only a text of a drawing is opened to be realigned.
  if (leftBaseline || V > 3 || H > 5 || !m_pDatabase || !text->isDatabaseResident()) return;
  const OdDbObjectId styleId = effectiveStyleId();
  if (styleId.isNull()) return;
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(styleId.fetchObject(OdDb::kForRead).get());
  if (style.isNull()) return;
  const OdInt32 stamp = OdDbTextStyleTableRecordImpl::getImpl(style.get())->m_changeCounter;
  if (stamp == m_styleStamp) return;
  // Open for write only while realigning; the open mode, the modified flag and undo are as before.
  struct Realigning {
    OdDbText* text;
    OdDbTextImpl* impl;
    bool writable, modified;
    // The initializers read both flags before the body sets the write flag; the destructor relies
    // on these saved values.
    Realigning(OdDbText* t, OdDbTextImpl* i)
        : text(t), impl(i), writable(i->flagSet(kOpenForWrite)), modified(i->flagSet(kModified)) {
      impl->setFlags(kOpenForWrite);
      text->suppressUndo(true);
    }
    // Runs on an exception too, so a realignment that throws does not leave the text open for
    // write or its undo suppressed.
    ~Realigning() {
      text->suppressUndo(false);
      impl->setFlags(kOpenForWrite, writable);
      impl->setFlags(kModified, modified);
    }
  };
  OdDbTextImpl* own = const_cast<OdDbTextImpl*>(this);
  {
    Realigning guard(const_cast<OdDbText*>(text), own);
    // Passing null makes the text use its own database, which was checked above.
    guard.text->recomputeAlignment(nullptr);
  }
  // Stored only after success: if the realignment throws, the old stamp remains and the next check
  // tries again.
  own->m_styleStamp = stamp;
}

bool OdDbText::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  // Must come before drawing, so that the new base point is used in this same pass.
  textGeometryImpl(this)->checkStyleChange(this);
  textGeometryImpl(this)->drawTextEntity(this, worldDraw->worldGeometry(), worldDraw);
  return true;
}

void OdDbText::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (!viewportDraw) return;
  textGeometryImpl(this)->drawTextEntity(this, viewportDraw->viewportGeometry(), viewportDraw);
}

// ---------------------------------------------------------------------------------------------
// Transformation.

void OdDbTextImpl::transformWithMirror(const OdGeMatrix3d& xform, bool mirrorText, bool flipY) {
  // transformPlane replaces m_normal, so the old one is kept to build T, which leads from the old
  // text plane to the new one. All following work is done in plane coordinates.
  const OdGeVector3d oldNormal = m_normal;
  transformPlane(xform);
  const OdGeMatrix3d T =
      OdGeMatrix3d::worldToNormalFrame(m_normal) * xform * OdGeMatrix3d::normalFrameToWorld(oldNormal);
  // A negative determinant means that the transformation mirrors the text.
  const double d = T.determinantOf3x3();
  OdGePoint3d position(m_position.x, m_position.y, m_elevation), alignment(m_alignment.x, m_alignment.y, m_elevation);
  position.transformBy(T);
  alignment.transformBy(T);
  m_position.set(position.x, position.y);
  m_alignment.set(alignment.x, alignment.y);
  m_elevation = alignment.z;
  if (std::fabs(m_rotation) > 1e16) m_rotation = 0.0;
  // u runs along the baseline with length height times width factor, and v along the letters'
  // upright. After both go through T, rotation, height, width and slant are read back from them. A
  // width factor near zero counts as 1, so that u keeps a direction.
  OdGeVector3d u = turnedInPlane(1.0, 0.0, m_rotation);
  if (m_height > 0.0) u *= nearZero(m_widthFactor) ? m_height : m_height * m_widthFactor;
  OdGeVector3d v = turnedInPlane(0.0, m_height, m_rotation);
  if (std::fabs(m_oblique) > kTextGeometryTol) {
    const double c = std::cos(m_oblique);
    // The upright leans by the slant and is lengthened so that its height across the baseline
    // stays m_height: height 2 at 60 degrees gives a length of 4.
    v = turnedInPlane(v.x, v.y, -m_oblique);
    if (!nearZero(c)) v = v * (1.0 / c);
  }
  const OdGeVector3d u0 = u;
  OdGeVector3d tu = u, tv = v;
  tu.transformBy(T);
  tv.transformBy(T);
  m_rotation = angleFromX(tu);
  // Coincident points define no direction, so the rotation is 0, the same value recomputeAlignment
  // gives.
  if ((m_horizontalMode == 3 || m_horizontalMode == 5) && std::fabs(m_position.x - m_alignment.x) <= kTextGeometryTol &&
      std::fabs(m_position.y - m_alignment.y) <= kTextGeometryTol)
    m_rotation = 0.0;
  if (d < 0.0) {
    if (mirrorText) {
      // Both forms show the same mirrored image. If (1, 0) maps to (-1, 0), the first keeps
      // rotation pi and turns the letters upside down; the second reverses the direction to 0 and
      // marks the text backward.
      if (flipY) {
        m_generationFlags ^= kMirroredY;
      } else {
        m_generationFlags ^= kMirroredX;
        m_rotation = angleFromX(-tu);
      }
    } else {
      OdGePoint3d m, M;
      double boxHeight = 0.0, W = 0.0, b = 0.0;
      measureTextBox(1.0, m, M, boxHeight, W, b);
      const OdGeVector3d& u1 = tu;
      // True when the baseline would otherwise end up running the wrong way for reading, mainly
      // when it pointed right and now points left, with the upright baselines settled by the sign
      // of y.
      const bool turn =
          (u0.x > kTextGeometryTol && u1.x < -kTextGeometryTol) ||
          (u0.x < -kTextGeometryTol && (u1.x > kTextGeometryTol || (nearZero(u1.x) && u1.y > kTextGeometryTol))) ||
          (nearZero(u0.x) && u0.y > kTextGeometryTol && u1.x < -kTextGeometryTol) ||
          (nearZero(u1.x) && nearZero(u0.x) && nearZero(u0.y + u1.y));
      if (turn) {
        m_rotation = odgeAngleInTurn(m_rotation + std::numbers::pi, OdGeTurnEdge::kBelowTurn);
        // The text starts at its other end once turned. Text from 2 to 12 mirrored about x = 0 has
        // its position at -2; with W = 10 it moves to -12 and the text covers -12 to -2. The
        // alignment point of left text moves along, that of right, aligned and fit text goes the
        // opposite way so that the two points change ends, and a centre stays.
        const OdGeVector3d S = turnedInPlane(W, 0.0, m_rotation);
        m_position.set(m_position.x - S.x, m_position.y - S.y);
        if (m_horizontalMode == 0)
          m_alignment.set(m_alignment.x - S.x, m_alignment.y - S.y);
        else if (m_horizontalMode == 2 || m_horizontalMode == 3 || m_horizontalMode == 5)
          m_alignment.set(m_alignment.x + S.x, m_alignment.y + S.y);
      } else {
        const OdGeVector3d U = turnedInPlane(0.0, 1.0, m_rotation);
        const int Vm = m_horizontalMode == 4 ? 2 : m_verticalMode;
        OdGeVector3d O;
        if (Vm == 0) {
          // Baseline text has to be moved to the other side of its mirrored baseline. Text from 5
          // to 8 mirrored about y = 0 has its position at -5; with a box from 0 to 3 it moves by 3
          // to -8 and covers -8 to -5.
          O = U * (m.y + M.y);
        } else if (Vm == 1) {
          O = U * -(M.y - m.y);
          if (!nearZero(std::fabs(m.y) - b)) O -= U * (2.0 * b);
        } else if (Vm == 2) {
          if (m_horizontalMode != 4 && nearZero(std::fabs(m.y) - b)) O = U * b;
        } else if (Vm == 3) {
          O = U * (M.y - m.y);
        }
        if (m_generationFlags & kMirroredY) O = -O;
        m_position.set(m_position.x - O.x, m_position.y - O.y);
        if (Vm != 0 || (m_horizontalMode == 2 && nearZero(O.y)))
          m_alignment.set(m_alignment.x + O.x, m_alignment.y + O.y);
        else
          m_alignment.set(m_alignment.x - O.x, m_alignment.y - O.y);
      }
    }
  }
  if (m_height > 0.0) {
    // The part of the upright perpendicular to the baseline is the new height, and the width
    // factor is what remains of the baseline length. Height 2 with factor 0.5, enlarged 3 times,
    // gives lengths 6 and 3, so height 6 and factor 0.5 again.
    OdGeVector3d n = tv;
    const double ul = tu.length();
    if (ul > kTextGeometryTol) {
      const OdGeVector3d ud = tu / ul;
      n = tv - ud * (tv.x * ud.x + tv.y * ud.y + tv.z * ud.z);
    }
    const double newHeight = n.length();
    if (std::fabs(v.x * u.x + v.y * u.y) <= kTextGeometryTol * (v.length() * u.length() + kTextGeometryTol)) {
      m_oblique = 0.0;
    } else {
      // The signed angle from the leaning upright to the perpendicular: an upright at 75 degrees
      // against 90 gives a slant of 15. A mirror reverses the sign, which is why the magnitude is
      // taken then.
      double a = std::atan2(tv.x * n.y - tv.y * n.x, tv.x * n.x + tv.y * n.y);
      m_oblique = d >= 0.0 ? a : std::fabs(a);
    }
    // A collapsed height keeps the old height and width factor, avoiding a division by zero.
    if (newHeight > kTextGeometryTol) {
      m_height = newHeight;
      m_widthFactor = ul / newHeight;
    }
  }
}

// Moves each annotation scale's stored placement by using this object as scratch space: load the
// scale's values, transform, write back, and finally restore. It therefore has to run while the
// text itself is still untransformed.
void OdDbTextImpl::transformScaleRepresentations(const OdGeMatrix3d& xform, bool mirrorText, bool flipY) {
  const OdDbContextDataStore* store = contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  if (!store || store->dataCount(scales) == 0) return;
  const OdDbObjectContextDataPtr defaultData = odDbContextDataOf(store->defaultData(scales));
  // Everything the transformation touches, to be put back.
  const OdGeVector3d normal = m_normal;
  const double thickness = m_thickness, elevation = m_elevation, height = m_height, rotation = m_rotation;
  const double widthFactor = m_widthFactor, oblique = m_oblique;
  const OdGeFlatPoint position = m_position, alignment = m_alignment;
  const OdUInt8 horizontal = m_horizontalMode, vertical = m_verticalMode, flags = m_generationFlags;
  for (const OdRxObjectPtr& item : store->dataList(scales)) {
    OdDbTextObjectContextData* data = dynamic_cast<OdDbTextObjectContextData*>(item.get());
    if (!data) continue;
    // Reset for every scale, because the previous pass left transformed values behind; without
    // this the second scale would be transformed twice.
    m_normal = normal;
    m_thickness = thickness;
    m_elevation = elevation;
    m_widthFactor = widthFactor;
    m_oblique = oblique;
    m_verticalMode = vertical;
    m_generationFlags = flags;
    // The height for this scale is derived from the untransformed text height each time. It is not
    // written back; only the points, the rotation and the horizontal mode are.
    m_height = heightAtScale(height, *data, defaultData.get());
    m_position = data->positionOf();
    m_alignment = data->alignmentPointOf();
    m_rotation = data->rotationOf();
    m_horizontalMode = static_cast<OdUInt8>(data->horizontalModeOf());
    // The text part only: an attribute moves its MText and that MText's scale data once, itself.
    OdDbTextImpl::transformWithMirror(xform, mirrorText, flipY);
    data->assignPosition(m_position);
    data->assignAlignmentPoint(m_alignment);
    data->assignRotation(m_rotation);
    data->assignHorizontalMode(m_horizontalMode);
  }
  m_normal = normal;
  m_thickness = thickness;
  m_elevation = elevation;
  m_height = height;
  m_rotation = rotation;
  m_widthFactor = widthFactor;
  m_oblique = oblique;
  m_position = position;
  m_alignment = alignment;
  m_horizontalMode = horizontal;
  m_verticalMode = vertical;
  m_generationFlags = flags;
}

OdResult OdDbText::applyTransformDefault(const OdGeMatrix3d& xform) {
  // Checked before anything is opened for write, so a refused matrix leaves the text unchanged.
  // Unequal scaling could not be expressed by one height, width factor and slant in general.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  OdDbDatabase* db = textGeometryImpl(this)->m_pDatabase;
  // A text without a database is treated as MIRRTEXT off, so a mirror leaves it readable.
  const bool mirrorText = db ? db->getMIRRTEXT() != 0 : false;
  // The scale representations start from the text's present values, so they must go before the
  // text itself.
  textGeometryImpl(this)->transformScaleRepresentations(xform, mirrorText, false);
  textGeometryImpl(this)->transformWithMirror(xform, mirrorText, false);
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbText::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  requireReadable();
  OdDbTextPtr clone = createObject();
  clone->copyContentsFrom(this);
  // The copy takes the full mirror image through the upside-down flag whatever MIRRTEXT says,
  // which also spares it from measuring its box. The original is only read.
  textGeometryImpl(clone.get())->transformWithMirror(xform, true, true);
  transformXDataPoints(clone.get(), xform);
  copy = OdDbEntityPtr(clone.get());
  return eOk;
}

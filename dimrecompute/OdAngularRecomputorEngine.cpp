/*
 * Works out the drawn geometry of angular and arc-length dimensions: the arc, arrowheads, text,
 * leader or landing, and the outside arc pieces. The arc is first oriented so that it runs
 * counter-clockwise from direction1 to direction2 through the arc point, and from that come
 * centre, radius, sweep, ends and middle. The fit test then decides whether text and arrows go
 * inside, text placement moves the text centre and direction, and the arc is cut or extended to
 * meet the text. Results pass between steps through shared member fields, so a step reads what
 * earlier ones left there. Derived engines replace directions, arc geometry and text placement.
 */
#include "dimrecompute/OdAngularRecomputorEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

namespace {

// Guards the calls to normalOf: whatever this accepts as missing would make normalOf throw, so
// callers with a fallback test here first.
bool missing(const OdGeVector3d& v) { return v.length() <= 1e-10; }

// The arc point lies outside the counter-clockwise sweep from d1 to d2.
bool outsideSweep(const OdGeVector3d& d1, const OdGeVector3d& d2, const OdGeVector3d& a, double tol) {
  // Going from d1 to d2 by way of a adds up to the plain sweep when a lies between them, and to a
  // full turn more when it does not. With d1 at 0, d2 at 90 and a at 45 degrees, 45 + 45 - 90 = 0;
  // with a at 180 it is 180 + 270 - 90 = 360.
  return std::fabs(dimgeom::ccwAngle(d1, a) + dimgeom::ccwAngle(a, d2) - dimgeom::ccwAngle(d1, d2)) > tol;
}

// v made unit. A vector of no length has no direction to give: the error ends the block's
// rebuild, and the dimension keeps the block it had.
OdGeVector3d normalOf(const OdGeVector3d& v) {
  if (missing(v)) throw OdError(eInvalidInput);
  return dimgeom::unit(v);
}

// (v x Z) made unit: v turned by -90 degrees.
OdGeVector3d tangentOf(const OdGeVector3d& v) { return normalOf(OdGeVector3d(v.y, -v.x, 0.0)); }

// Text centred on the arc or beside an extension line; other codes than 0 to 4 place nothing.
bool alongArc(int just) { return just >= kDimJustCentered && just <= kDimJustBesideSecond; }

void ascending(double& a, double& b) {
  if (b < a) std::swap(a, b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Inputs.

void OdAngularRecomputorEngine::transformPoints(const OdGeMatrix3d& toPlane) {
  OdRecomputorEngine::transformPoints(toPlane);
  // The centre and the arc point must land in the same flat plane as the base class's points,
  // because radii and angles are later taken between them.
  givenCenter = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, givenCenter));
  dimensionArcPoint = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, dimensionArcPoint));
}

void OdAngularRecomputorEngine::setInputs(double arrow1, double arrow2, double space, bool flip1, bool flip2) {
  OdRecomputorEngine::setInputs(arrow1, arrow2, space, flip1, flip2);
  // The arrow sizes become angles at the current arcRadius, so the radius has to be known before
  // this runs. A later change of radius does not refresh these angles.
  arrowAngle1 = chordAngle(arrow1, arcRadius);
  arrowAngle2 = chordAngle(arrow2, arcRadius);
}

// ---------------------------------------------------------------------------------------------
// The arc.

void OdAngularRecomputorEngine::orientArc() {
  // The directions come from the derived engine, which may already exchange the two sides itself.
  // This must run first, since everything below reads direction1 and direction2.
  computeDirections();
  const OdGeVector3d a = dimensionArcPoint - givenCenter;
  // After this exchange the counter-clockwise way from direction1 to direction2 passes the arc
  // point. With directions at 0 and 90 degrees and the arc point at 180, the sides change places
  // and the sweep becomes 270 degrees.
  if (outsideSweep(direction1, direction2, a, 1e-10)) {
    std::swap(dimLinePoint1, dimLinePoint2);
    std::swap(direction1, direction2);
  }
  direction1 = normalOf(direction1);
  direction2 = normalOf(direction2);
  // Taken after the exchange, so it is the distance of whichever point is now first. arcRadius
  // follows the arc point instead, and the two are compared later to tell on which side of the
  // points the arc lies.
  measuredRadius = givenCenter.distanceTo(dimLinePoint1);
  arcRadius = givenCenter.distanceTo(dimensionArcPoint);
}

void OdAngularRecomputorEngine::computeEndAngles() {
  // Despite its name dimLineDirEnd is the arc end on direction1, so it gives the start angle;
  // dimLineDirStart on direction2 gives the end angle.
  startAngle = dimgeom::angleOf(dimLineDirEnd - arcCenter);
  endAngle = dimgeom::angleOf(dimLineDirStart - arcCenter);
  const OdGeVector3d m = arcMiddle - arcCenter;
  // With a radius of zero the arc middle falls on the centre and gives no direction, so the
  // reversed sum of the two sides stands in. If that sum cancels as well, normalOf throws.
  midDirection = missing(m) ? normalOf(-(direction1 + direction2)) : normalOf(m);
}

// The value is the sweep in radians. Calling it also reorients the arc and may exchange the two
// points, so it is not a plain query.
double Od3PointAngularRecomputorEngine::measuredValue() {
  orientArc();
  sweepAngle = dimgeom::ccwAngle(direction1, direction2);
  return sweepAngle;
}

// Rebuilds a side whose point coincides with the centre. With the kept side at 0 and the arc point
// at 30 degrees, a factor of 3 puts the lost side at 90 and a factor of 1.5 at 45, so the arc
// point falls between them. The shorter way round to the arc point decides the turning sense: an
// arc point at 330 degrees gives -90 for a factor of 3.
void OdAngularRecomputorEngine::directionsFromPoints(double firstFactor, double secondFactor) {
  direction1 = dimLinePoint1 - givenCenter;
  direction2 = dimLinePoint2 - givenCenter;
  const OdGeVector3d a = dimensionArcPoint - givenCenter;
  // A direction of no length is made from the other by turning it past the arc point.
  auto rebuild = [&](OdGeVector3d& lost, const OdGeVector3d& kept, double factor) {
    const double t1 = dimgeom::ccwAngle(kept, a);
    const double t2 = dimgeom::ccwAngle(a, kept);
    lost = t1 <= t2 ? dimgeom::rotated(kept, factor * t1) : dimgeom::rotated(kept, -factor * t2);
  };
  const bool lost1 = missing(direction1), lost2 = missing(direction2);
  // One lost side can be rebuilt only while the arc point itself has a direction from the centre.
  if (lost1 != lost2 && !missing(a)) {
    if (lost1)
      rebuild(direction1, direction2, firstFactor);
    else
      rebuild(direction2, direction1, secondFactor);
  } else if (lost1 || lost2) {
    // Either both sides are lost or the arc point also lies on the centre. Both sides then take
    // the Y axis, a remaining good one included, so the normalising below does not throw.
    direction1 = direction2 = dimgeom::kYAxis;
  }
  direction1 = normalOf(direction1);
  direction2 = normalOf(direction2);
}

// A lost first side lands at three times the arc point's angle from the second, a lost second side
// at one and a half times its angle from the first.
void Od3PointAngularRecomputorEngine::computeDirections() { directionsFromPoints(3.0, 1.5); }

void Od3PointAngularRecomputorEngine::computeArcGeometry() {
  // Has to come first: it settles which side is direction1 and sets arcRadius, from which the ends
  // and the middle below are built.
  orientArc();
  sweepAngle = dimgeom::ccwAngle(direction1, direction2);
  arcCenter = givenCenter;
  OdGeVector3d bisector = direction1 + direction2;
  // Opposite sides cancel out in the sum, so at a sweep of 180 degrees the middle is taken square
  // to the line through both points.
  if (missing(bisector)) bisector = dimgeom::perp(dimLinePoint1 - dimLinePoint2);
  dimLineDirEnd = arcCenter + direction1 * arcRadius;
  dimLineDirStart = arcCenter + direction2 * arcRadius;
  bisector = normalOf(bisector);
  // The sum of two unit directions halves the smaller angle between them. With sides at 0 and 270
  // degrees it points to 315, and reversed to 135, which is the middle of the 270 degree arc.
  if (sweepAngle > std::numbers::pi) bisector = -bisector;
  arcMiddle = arcCenter + bisector * arcRadius;
  dimLineStart = dimLineDirEnd;
  dimLineEnd = dimLineDirStart;
}

void Od2LineAngularRecomputorEngine::computeDirections() {
  arcCenter = givenCenter;
  direction1 = dimLinePoint1 - arcCenter;
  // A point on the centre gives no direction, so the existing arc end on that side is used;
  // dimLineDirEnd and dimLineDirStart must therefore be set before this call.
  if (direction1.length() <= 1e-6) direction1 = dimLineDirEnd - arcCenter;
  direction2 = dimLinePoint2 - arcCenter;
  if (direction2.length() <= 1e-6) direction2 = dimLineDirStart - arcCenter;
  const OdGeVector3d a = dimensionArcPoint - givenCenter;
  // Everything kept per side changes places together, or angles and extension flags would belong
  // to the wrong line. sidesSwapped records it for later and is not cleared here.
  if (outsideSweep(direction1, direction2, a, 1e-6)) {
    std::swap(dimLinePoint1, dimLinePoint2);
    std::swap(dimLineDirEnd, dimLineDirStart);
    std::swap(direction1, direction2);
    std::swap(startAngle, endAngle);
    std::swap(lineExtension1, lineExtension2);
    sidesSwapped = true;
  }
  sweepAngle = dimgeom::ccwAngle(direction1, direction2);
  OdGeVector3d bisector = normalOf(direction1) + normalOf(direction2);
  // Two fallbacks for opposite sides: square to the line through the points, and if those
  // coincide, square to the line through the arc ends.
  if (missing(bisector)) bisector = dimgeom::perp(dimLinePoint1 - dimLinePoint2);
  if (missing(bisector)) bisector = dimgeom::perp(dimLineDirEnd - dimLineDirStart);
  // Uses arcRadius as it stood on entry; when orientArc is the caller, it assigns the radius only
  // after this method returns.
  arcMiddle = arcCenter + normalOf(bisector) * arcRadius;
  dimLineStart = dimLineDirEnd;
  dimLineEnd = dimLineDirStart;
  // Half of a positive radius stays below arcRadius, so the tests of measuredRadius >= arcRadius
  // in the text placement fail. orientArc overwrites this value when it is the caller.
  measuredRadius = arcRadius / 2.0;
  direction1 = normalOf(direction1);
  direction2 = normalOf(direction2);
  const OdGeVector3d m = arcMiddle - arcCenter;
  midDirection = missing(m) ? normalOf(-(direction1 + direction2)) : normalOf(m);
}

// ---------------------------------------------------------------------------------------------
// Arrowheads and the arc pieces.

void OdAngularRecomputorEngine::updateArrowSides() {
  // A flip reverses whatever the fit decided: arrows inside with a flip point outward, arrows
  // outside with a flip point inward. It must run again whenever arrowsInside changes.
  arrowInward1 = arrowsInside != flipArrow1;
  arrowInward2 = arrowsInside != flipArrow2;
}

// The direction follows the chord under the arrowhead rather than the tangent, hence the turn by
// half the arrow angle. With direction1 at 0 and an arrow angle of 10 degrees, an inward arrow
// points to 95 degrees and an outward one to -95. The second side uses opposite signs because the
// arc runs into it.
void OdAngularRecomputorEngine::computeArrowDirections() {
  const double s1 = arrowInward1 ? 1.0 : -1.0;
  const double s2 = arrowInward2 ? -1.0 : 1.0;
  arrowDirection1 = dimgeom::rotated(dimgeom::perp(direction1) * s1, s1 * arrowAngle1 / 2.0);
  arrowDirection2 = dimgeom::rotated(dimgeom::perp(direction2) * s2, s2 * arrowAngle2 / 2.0);
  // A flipped arrowhead of no size has no chord to follow and is given a quarter turn more.
  if (flipArrow1 && dimgeom::isZero(arrowSize1))
    arrowDirection1 = dimgeom::rotated(arrowDirection1, std::numbers::pi / 2.0);
  if (flipArrow2 && dimgeom::isZero(arrowSize2))
    arrowDirection2 = dimgeom::rotated(arrowDirection2, std::numbers::pi / 2.0);
}

void OdAngularRecomputorEngine::trimArcForArrows() {
  // An inward arrowhead covers the first part of the arc, so the drawn line begins at its tail; an
  // outward one leaves the arc at full length.
  drawStartAngle = startAngle + (arrowInward1 ? arrowAngle1 : 0.0);
  drawEndAngle = endAngle - (arrowInward2 ? arrowAngle2 : 0.0);
}

// Sets the arc pieces beyond the ends, each stored from the lower to the higher angle. The flags
// are only ever raised here, so the caller must have cleared them, and a later piece replaces an
// earlier one on the same side.
void OdAngularRecomputorEngine::computeOutsideArcs(double arrowSize, bool suppressOutside) {
  const double c = chordAngle(arrowSize, arcRadius);
  auto piece1 = [&](double from, double to) {
    outsideArc1 = {from, to};
    hasOutsideArc1 = true;
  };
  auto piece2 = [&](double from, double to) {
    outsideArc2 = {from, to};
    hasOutsideArc2 = true;
  };
  const int just = textJustification;
  const bool placedByDefaultOutside = !textInside && !textPositionGiven;
  if (arrowsInside) {
    // With arrows inside, a piece is needed just where default text stands outside. Centred text
    // goes out past the start of the arc, the same as text beside the second side.
    if (placedByDefaultOutside) {
      if (just == kDimJustCentered || just == kDimJustBesideSecond) piece1(startAngle - c, startAngle);
      if (just == kDimJustBesideFirst) piece2(endAngle, endAngle + c);
    }
  } else if (!suppressOutside) {
    // Arrowheads outside get a tail behind them, unless both have no size. With a start angle of
    // 1.0, an arrow angle of 0.1 and c of 0.1, the tail runs from 0.8 to 0.9.
    if (!(dimgeom::isZero(arrowSize1) && dimgeom::isZero(arrowSize2))) {
      if (!arrowInward1) piece1(startAngle - arrowAngle1 - c, startAngle - arrowAngle1);
      if (!arrowInward2) piece2(endAngle + arrowAngle2, endAngle + arrowAngle2 + c);
    }
  } else if (placedByDefaultOutside) {
    // Tails are suppressed, so a piece appears only on the side that carries the text. It starts
    // at the arc itself and is twice as long, covering the arrowhead as well as its tail.
    if ((just == kDimJustCentered || just == kDimJustBesideSecond) && !arrowInward1)
      piece1(startAngle - 2.0 * c, startAngle);
    if (just == kDimJustBesideFirst && !arrowInward2) piece2(endAngle, endAngle + 2.0 * c);
  }
  // A flipped arrow that points outward gets its tail in spite of suppression, and this replaces a
  // piece set above.
  if (flipArrow1 && !arrowInward1 && !dimgeom::isZero(arrowAngle1))
    piece1(startAngle - arrowAngle1 - c, startAngle - arrowAngle1);
  if (flipArrow2 && !arrowInward2 && !dimgeom::isZero(arrowAngle2))
    piece2(endAngle + arrowAngle2, endAngle + arrowAngle2 + c);
}

void OdAngularRecomputorEngine::computeTextSpan() {
  // The arc has been cut at the frame, so the cuts are the span. They are exchanged to put the
  // counter-clockwise side first, as the computed span below does.
  if (segmentCount == 2) {
    textSpanStart = textCutAngle2;
    textSpanEnd = textCutAngle1;
    return;
  }
  const double phi = dimgeom::angleOf(textCenter - arcCenter);
  const double a = chordAngle(textWidth(false) / 2.0, arcRadius);
  gapAngle = chordAngle(textGap, arcRadius);
  // The span covers half the text width plus a gap on both sides of the text's angle. The angles
  // are not brought back into one turn: phi 0.1, gap 0.05 and a 0.1 give an end of -0.05.
  textSpanStart = phi + gapAngle + a;
  textSpanEnd = phi - gapAngle - a;
}

// ---------------------------------------------------------------------------------------------
// The text frame against the arc.

void OdAngularRecomputorEngine::frameCorners(OdGePoint3d corners[4]) {
  // Without a measured frame the rectangle is built from the text's size instead. Callers join
  // neighbouring corners as edges and 0-2 and 1-3 as diagonals, so the corners must keep going
  // round the rectangle.
  if (!isValidBox(textFrame)) {
    dimgeom::boxCorners(corners, textCenter, textWidth(true), textHeight(true), textAngleOffset);
    return;
  }
  const OdGePoint3d mn = textFrame.minPoint(), mx = textFrame.maxPoint(), c = dimgeom::flat(textCenter);
  const OdGePoint3d box[4] = {OdGePoint3d(mn.x, mn.y, 0), OdGePoint3d(mn.x, mx.y, 0), OdGePoint3d(mx.x, mx.y, 0),
                              OdGePoint3d(mx.x, mn.y, 0)};
  // The measured box is unrotated; its corners are turned about the text centre rather than about
  // the middle of the box, which can differ.
  for (int i = 0; i < 4; ++i) corners[i] = dimgeom::rotatedAbout(box[i], c, textAngleOffset);
}

void OdAngularRecomputorEngine::frameCrossings(std::vector<OdGePoint3d>& out, double from, double to) {
  // With no text box at all nothing is added, and callers see too few crossings to cut or extend
  // the arc.
  if (!isValidBox(primaryTextBox) && !hasSecondTextBox && !hasThirdTextBox) return;
  OdGePoint3d c[4];
  frameCorners(c);
  std::vector<OdGePoint3d> found;
  for (int i = 0; i < 4; ++i) dimgeom::intersectSegmentArc(found, c[i], c[(i + 1) % 4], arcCenter, arcRadius, from, to);
  // A crossing on a corner is found by both edges.
  for (const OdGePoint3d& p : found) {
    bool seen = false;
    // The comparison is against out, which may hold points from before the call; those are kept
    // and not added twice.
    for (const OdGePoint3d& q : out) seen = seen || dimgeom::dist2d(p, q) <= 1e-10;
    if (!seen) out.push_back(p);
  }
}

// Finds where the text interrupts the arc. Cut 1 is the crossing met first going counter-clockwise
// and cut 2 the one met second. On success segmentCount stays as it was, and in every other case
// it becomes 1.
void OdAngularRecomputorEngine::splitArcAtText(bool withFrame) {
  if (splitLineAtText) {
    computeTextFrame(withFrame);
    std::vector<OdGePoint3d> x;
    frameCrossings(x, startAngle, endAngle);
    // Two crossings mean the arc goes in and out of the frame. With none, one or more than two
    // there is no single gap to leave, and the arc stays whole.
    if (x.size() == 2) {
      OdGePoint3d first = x[0], second = x[1];
      // A negative cross product means the second point comes before the first counter-clockwise,
      // as long as the two are less than half a turn apart.
      if (dimgeom::cross2d(first - arcCenter, second - arcCenter) < 0.0) std::swap(first, second);
      textCutAngle1 = dimgeom::angleOf(first - arcCenter);
      textCutAngle2 = dimgeom::angleOf(second - arcCenter);
      // The remaining stretch between an arc end and the text is shorter than its arrowhead, so
      // both arrows go outside. Code that depends on arrowsInside has to run after this.
      if (arrowSize1 > dimgeom::dist2d(dimLineDirEnd, first) || dimgeom::dist2d(dimLineDirStart, second) < arrowSize2)
        arrowsInside = false;
      return;
    }
  }
  // With no cut, the first cut sits at the far end and the second at the near end.
  textCutAngle1 = endAngle;
  textCutAngle2 = startAngle;
  segmentCount = 1;
}

void OdAngularRecomputorEngine::collectComplementCrossings(std::vector<OdGePoint3d>& points) {
  // Exchanging the two angles selects the rest of the circle, the part the dimension arc does not
  // cover.
  frameCrossings(points, endAngle, startAngle);
}

// Tests the two diagonals of the text rectangle against long lines through p1 and p2, square to
// the chord of the arc. Any crossing means the text does not fit between the limits.
bool OdAngularRecomputorEngine::textClearsExtensionLines(const OdGePoint3d& p1, const OdGePoint3d& p2) {
  const OdGeVector3d chord = dimLineDirEnd - dimLineDirStart;
  // Coinciding arc ends give no direction for the limit lines, so the text counts as not fitting.
  if (chord.length() <= 1e-10) return false;
  const double w = textWidth(true) / 2.0, h = textHeight(true) / 2.0;
  const OdGePoint3d c = dimgeom::flat(textCenter);
  const double turn = textInsideHorizontal ? 0.0 : textAngleOffset;
  // The order pairs opposite corners: 0 with 1 and 2 with 3 are the diagonals that the loop takes
  // two at a time.
  const OdGePoint3d d[4] = {dimgeom::rotatedAbout(OdGePoint3d(c.x - w, c.y - h, 0), c, turn),
                            dimgeom::rotatedAbout(OdGePoint3d(c.x + w, c.y + h, 0), c, turn),
                            dimgeom::rotatedAbout(OdGePoint3d(c.x - w, c.y + h, 0), c, turn),
                            dimgeom::rotatedAbout(OdGePoint3d(c.x + w, c.y - h, 0), c, turn)};
  const OdGeVector3d v = dimgeom::perp(chord) * (2.0 * arcRadius);
  OdGePoint3d x;
  for (const OdGePoint3d& p : {p1, p2})
    for (int i = 0; i < 4; i += 2)
      if (dimgeom::intersectSegments(x, p - v, p + v, d[i], d[i + 1])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Fit.

void OdAngularRecomputorEngine::measureAngularFit(bool testText, bool testArrows, bool withGap) {
  // Cleared first, because the tests below only raise the flags that pass.
  arrowsFit = allFitInside = textFits = false;
  gapAngle = chordAngle(textGap, arcRadius);
  const double g = withGap ? gapAngle : 0.0;
  computeTextFrame(true);
  if (testArrows) {
    // Both fit if the text still clears limits moved inward by arrow and gap. With arrow angles of
    // 0.2, a gap of 0.05 and a sweep of 1.0, 0.5 is less than 1.0, and the limits move in by 0.25
    // at each end.
    if (testText && arrowAngle1 + arrowAngle2 + 2.0 * g < sweepAngle) {
      const OdGePoint3d p1 = dimgeom::rotatedAbout(dimLineDirEnd, arcCenter, g + arrowAngle1);
      const OdGePoint3d p2 = dimgeom::rotatedAbout(dimLineDirStart, arcCenter, -(g + arrowAngle2));
      if (textClearsExtensionLines(p1, p2)) {
        arrowsFit = allFitInside = textFits = true;
        return;
      }
    }
    // The arrows alone are compared without the gap, so they may fit even when arrows and text
    // together did not.
    arrowsFit = arrowAngle1 + arrowAngle2 < sweepAngle;
  }
  if (testText) {
    const OdGePoint3d p1 = dimgeom::rotatedAbout(dimLineDirEnd, arcCenter, g);
    const OdGePoint3d p2 = dimgeom::rotatedAbout(dimLineDirStart, arcCenter, -g);
    textFits = textClearsExtensionLines(p1, p2);
    // Raised whenever the text is tested alone, whatever the result; the early return above leaves
    // it untouched.
    textWiderThanArrows = true;
  }
}

void OdAngularRecomputorEngine::resolveAngularFit(int fitMode, bool forceInside) {
  // The fit is measured with the text at the middle of the arc, so the centre must be set before
  // any frame is computed.
  textCenter = arcMiddle;
  // Text over an extension line takes no room on the arc, so only the arrows are tested. This path
  // returns before the horizontal settings are applied.
  if (textJustification >= kDimJustOverFirst) {
    arrowsFit = allFitInside = textFits = false;
    gapAngle = chordAngle(textGap, arcRadius);
    computeTextFrame(true);
    arrowsFit = arrowAngle2 + arrowAngle1 < sweepAngle;
    if (!arrowsFit) arrowsInside = false;
    return;
  }
  measureAngularFit(true, true, verticalTextPosition == kDimTadCentered);
  // Text is kept inside whether it fits or not, and the arrows go outside if they have no room.
  if (forceInside) {
    textInside = true;
    arrowsInside = arrowsFit;
  } else {
    resolveTextPlacement(fitMode);
  }
  // A rotation given by the user takes precedence over the horizontal settings.
  if (hasTextRotation) return;
  // Which setting counts depends on where the text ended up, so this has to follow the placement
  // decision.
  if (textInside ? textInsideHorizontal : textOutsideHorizontal) textHorizontal = true;
  if (textHorizontal) {
    textAngleOffset = 0.0;
    textDirection = horizontalAxis;
  }
}

// ---------------------------------------------------------------------------------------------
// Text at its default place.

void OdAngularRecomputorEngine::placeTextDefault(int textMovement, double extensionOvershoot) {
  const int just = textJustification;
  if (textInside) {
    placeText(extensionOvershoot);
    if (!hasTextRotation && !textHorizontal) {
      applyVerticalPlacement();
    } else {
      const OdGeVector3d span = dimLinePoint1 - dimLinePoint2;
      const bool alongHorizontal = !missing(span) && dimgeom::parallel(span, horizontalAxis);
      // Horizontal text at the centre of the arc is moved off it for the outside code and those
      // above it, or for the above code when the two points lie on a horizontal line. Otherwise it
      // stays on the arc.
      if (isOverExtensionLine(just) || (textHorizontal && (verticalTextPosition >= kDimTadOutside ||
                                                           (verticalTextPosition == kDimTadAbove && alongHorizontal))))
        applyVerticalPlacement();
    }
    // Changed only after the vertical placement: text over an extension line does not count as
    // inside for the steps that follow.
    if (isOverExtensionLine(just)) textInside = false;
  } else {
    splitLineAtText = false;
    if (alongArc(just) && (textMovement == kDimTmoveWithLeader || textMovement == kDimTmoveFree)) {
      placeTextOnBisector(textMovement);
      // The text stands off the arc on its bisector, but marking it inside keeps
      // computeOutsideArcs from adding a piece for text beyond an arc end.
      textInside = true;
    } else if (arrowsInside) {
      placeTextOutsideEnd();
    } else {
      placeTextOutsideArrow();
    }
  }
  if (textHorizontal) textDirection = horizontalAxis;
}

void OdAngularRecomputorEngine::placeTextAlongArc() {
  // Up points away from the centre and the reading direction is a quarter turn clockwise from it.
  // makeTextReadable relies on this relation.
  textUpDirection = normalOf(textCenter - arcCenter);
  textDirection = tangentOf(textUpDirection);
}

void OdAngularRecomputorEngine::placeTextOver(double extensionOvershoot, bool reverse1, bool reverse2) {
  const bool first = textJustification == kDimJustOverFirst;
  const OdGePoint3d end = first ? dimLineDirEnd : dimLineDirStart;
  textCenter = end;
  // The offset along the extension line is half the text width plus the overshoot: a width of 4
  // and an overshoot of 1 put the centre 3 from the arc end.
  OdGeVector3d d = normalOf(end - arcCenter) * (textWidth(true) / 2.0 + extensionOvershoot);
  // Taken before the reversal, so turning the text toward the centre does not turn its up
  // direction.
  textUpDirection = tangentOf(d);
  if (first ? reverse1 : reverse2) d = -d;
  textCenter += d;
  // This is the offset vector and not a unit direction; the callers normalise it.
  textDirection = d;
  segmentCount = 1;
}

void OdAngularRecomputorEngine::placeText(double extensionOvershoot) {
  const int just = textJustification;
  const double w = textWidth(true) / 2.0;
  if (just == kDimJustCentered) {
    textCenter = arcMiddle;
    placeTextAlongArc();
  } else if (just == kDimJustBesideFirst || just == kDimJustBesideSecond) {
    placeTextBeside(w);
    return;
  } else if (isOverExtensionLine(just)) {
    // When the measured point lies farther from the centre than the arc, its extension line runs
    // inward, so the text goes toward the centre as well.
    placeTextOver(extensionOvershoot, dimLinePoint1.distanceTo(arcCenter) > arcRadius,
                  dimLinePoint2.distanceTo(arcCenter) > arcRadius);
  }
  textDirection = normalOf(textDirection);
  makeTextReadable();
}

void OdAngularRecomputorEngine::placeTextBeside(double w) {
  if (hasTextRotation || textHorizontal) w = textFrameSpan() / 2.0;
  // The angle from the arc end to the text centre is made of half the text, two gaps and an arrow.
  // With a radius of 10 and a gap of 0.5 the gaps add 1.0 / 10 = 0.1. A radius of almost zero
  // leaves the gaps out to avoid the division.
  double h = chordAngle(w, arcRadius) + (arcRadius > 1e-10 ? 2.0 * textGap / arcRadius : 0.0) + arrowAngle2;
  // Text that will be lifted off the arc leaves no break in it, so the room for the gaps is taken
  // back.
  if (verticalTextPosition != kDimTadCentered && !hasTextRotation && !textHorizontal)
    h -= chordAngle(2.0 * textGap, arcRadius);
  // Beside the second side is measured counter-clockwise from the end at the start angle,
  // otherwise clockwise from the other end, so the text lands within the sweep.
  textCenter = textJustification == kDimJustBesideSecond ? dimgeom::rotatedAbout(dimLineDirEnd, arcCenter, h)
                                                         : dimgeom::rotatedAbout(dimLineDirStart, arcCenter, -h);
  placeTextAlongArc();
  textDirection = normalOf(textDirection);
  makeTextReadable();
}

void Od3PointAngularRecomputorEngine::placeText(double extensionOvershoot) {
  computeTextFrame(true);
  OdAngularRecomputorEngine::placeText(extensionOvershoot);
}

void Od2LineAngularRecomputorEngine::placeText(double extensionOvershoot) {
  computeTextFrame(true);
  // Text over an extension line skips the base version, which would test each side against its own
  // point.
  if (!isOverExtensionLine(textJustification)) {
    computeTextFrame(true);
    OdAngularRecomputorEngine::placeText(extensionOvershoot);
    return;
  }
  // Over the first side the text goes inward when the second line reaches beyond the arc.
  placeTextOver(extensionOvershoot, dimLinePoint2.distanceTo(arcCenter) > arcRadius, false);
  textDirection = normalOf(textDirection);
  makeTextReadable();
}

void OdAngularRecomputorEngine::makeTextReadable() {
  const int just = textJustification;
  const bool turned = hasTextRotation || textHorizontal;
  if (!turned && alongArc(just)) {
    // Assumes textDirection was set by tangentOf. With the arc middle at 90 degrees the tangent
    // already runs to the right and the angle to the axis is 270, so it stays. With the middle at
    // 270 degrees the tangent runs left, the angle is 90, and it is reversed.
    if (dimgeom::ccwAngle(arcMiddle - arcCenter, horizontalAxis) < std::numbers::pi) textDirection = -textDirection;
  } else if (isOverExtensionLine(just)) {
    const double a = dimgeom::ccwAngle(textDirection, horizontalAxis);
    // Reverses text whose direction points into the half plane away from the horizontal axis;
    // exactly vertical text is left alone.
    if (a > std::numbers::pi / 2.0 && a < 1.5 * std::numbers::pi) textDirection = -textDirection;
  }
}

void OdAngularRecomputorEngine::applyVerticalPlacement() {
  const int tad = verticalTextPosition, just = textJustification;
  const double extra = textFramed ? textGap : 0.0;
  const double h = textHeight(true), w = textWidth(true);
  // Centred text stays on the arc, and the flag asks splitArcAtText to open a gap for it.
  if (tad == kDimTadCentered) {
    splitLineAtText = true;
    return;
  }
  if (hasTextRotation && !textHorizontal && (isOverExtensionLine(just))) return;
  const bool sideJust = alongArc(just);
  // Half the text height plus a gap, and one more gap when framed: height 2 and gap 0.5 give 1.5,
  // or 2.0 with a frame.
  double offset = textHeight(false) / 2.0 + textGap + extra;
  auto slantedOffset = [&](const OdGeVector3d& up) {
    const double theta = dimgeom::angleBetween(up, dimgeom::kYAxis);
    // Half the reach of an upright rectangle along a slanted up direction. With w = 4 and h = 2,
    // straight up gives 1, sideways gives 2, and 30 degrees gives 1 + 0.866 = 1.866.
    return std::sin(theta) * w / 2.0 + std::cos(theta) * h / 2.0 + extra;
  };
  if (tad == kDimTadAbove || tad == kDimTadJis || tad == kDimTadBelow) {
    if (sideJust) textUpDirection = dimgeom::perp(textDirection);
    textUpDirection = normalOf(textUpDirection);
    if (isOverExtensionLine(just) && arcMiddle.y - arcCenter.y > 0.0) textUpDirection = -textUpDirection;
    if (textHorizontal && sideJust) {
      if (tad == kDimTadJis) {
        const double dy = arcMiddle.y - arcCenter.y;
        // Horizontal text moves away from the centre also for an arc that opens downward; an arc
        // pointing straight sideways is decided by x.
        if (dy < -1e-10 || (std::fabs(dy) <= 1e-10 && arcMiddle.x > arcCenter.x)) textUpDirection = -textUpDirection;
        offset = slantedOffset(textUpDirection);
      } else if (tad == kDimTadAbove) {
        textUpDirection = verticalAxis;
      }
    }
    // Reversed last, so that below is the mirror of whatever the steps above chose for up.
    if (tad == kDimTadBelow) textUpDirection = -textUpDirection;
  } else if (tad == kDimTadOutside) {
    // The arc lies between the centre and the measured points. For text on the arc, outside then
    // means toward the centre, away from those points.
    const bool beyond = measuredRadius >= arcRadius;
    if (sideJust ? beyond : isOverExtensionLine(just) && !beyond) textUpDirection = -textUpDirection;
    textUpDirection = normalOf(textUpDirection);
    if (textHorizontal && sideJust) {
      if (dimgeom::sameDirection(textUpDirection, dimgeom::kXAxis)) textUpDirection = -textUpDirection;
      OdGeVector3d copy = textUpDirection;
      // Only the size of the offset is wanted. With an up direction pointing downward the cosine
      // would be negative and shrink it, so the copy is turned into the upper half.
      if (!(copy.y > 1e-10)) copy = -copy;
      offset = slantedOffset(copy);
    }
  } else {
    return;
  }
  textCenter += textUpDirection * offset;
  splitLineAtText = false;
  // Text with its own rotation does not follow the extension line, so the line is not lengthened
  // under it.
  if (!(hasTextRotation && !textHorizontal)) extendExtensionLineUnderText();
}

void OdAngularRecomputorEngine::extendExtensionLineUnderText() {
  const int just = textJustification;
  if (!isOverExtensionLine(just)) return;
  // A reference, so the arc end itself is moved below. dimLineStart and dimLineEnd hold their own
  // copies and stay on the arc.
  OdGePoint3d& end = just == kDimJustOverFirst ? dimLineDirEnd : dimLineDirStart;
  const OdGePoint3d& origin = just == kDimJustOverFirst ? dimLinePoint1 : dimLinePoint2;
  OdGeVector3d d = normalOf(end - arcCenter);
  // The extension may run away from the centre or toward it. If neither agrees with the way from
  // the point to the arc end, for instance because the two coincide, the line stays as it is.
  if (!dimgeom::sameDirection(d, end - origin)) {
    d = -d;
    if (!dimgeom::sameDirection(d, end - origin)) return;
  }
  end += d * (textWidth(false) + textGap);
}

void OdAngularRecomputorEngine::placeTextOutsideEnd() {
  if (!alongArc(textJustification)) return;
  placeTextBeyondArcEnd(std::max(arrowSize1, arrowSize2), chordAngle(arrowSpace, arcRadius));
}

void OdAngularRecomputorEngine::placeTextOutsideArrow() {
  if (!alongArc(textJustification)) return;
  // The arrowheads stand outside too, so the text is kept twice the arrow space away, compared
  // with once when they are inside.
  placeTextBeyondArcEnd(std::max(arrowSize1, arrowSize2), 2.0 * chordAngle(arrowSpace, arcRadius));
}

void OdAngularRecomputorEngine::placeTextBeyondArcEnd(double offset, double angle) {
  const int just = textJustification;
  const bool towardEnd = just == kDimJustBesideFirst || isOverExtensionLine(just);
  // Turns from the middle of the arc to a spot past one end. With the middle at 90, a sweep of 60
  // and an angle of 10 degrees, this gives 130 or 50, each 10 degrees beyond an arc end.
  const OdGeVector3d m = towardEnd ? dimgeom::rotated(midDirection, sweepAngle / 2.0 + angle)
                                   : dimgeom::rotated(midDirection, -(angle + sweepAngle / 2.0));
  // The tangent that leads away from the arc, so the text extends outward from p and not back over
  // the dimension.
  const OdGeVector3d t = towardEnd ? -tangentOf(m) : tangentOf(m);
  const OdGePoint3d p = arcCenter + m * arcRadius;
  const double width = textWidth(false);
  textCenter = p + t * (width / 2.0 + textGap);
  textDirection = tangentOf(m);
  textUpDirection = m;
  makeTextReadable();
  if (!hasTextRotation && !textHorizontal) {
    // Text lifted off the line gets a landing beneath it, as long as the text and a gap at either
    // end. Centred text gets none.
    if (verticalTextPosition > kDimTadCentered) {
      applyVerticalPlacement();
      landingStart = p;
      landingEnd = p + t * (width + 2.0 * textGap);
      hasLanding = true;
    }
    return;
  }
  landingStart = p;
  OdGeVector3d h = horizontalAxis;
  const double y = arcMidDirection().y;
  // Picks the horizontal way that leads off the arc. Past the counter-clockwise end of an arc
  // pointing up, the arc leaves to the left, so the axis is reversed.
  if (just == kDimJustBesideFirst ? y > 0.0 : y < 0.0) h = -h;
  textCenter = p + h * (offset + width / 2.0 + textGap);
  landingEnd = p + h * offset;
  hasLanding = true;
  if (textHorizontal && verticalTextPosition > kDimTadCentered) {
    const double extra = textFramed ? textGap : 0.0;
    textCenter += verticalAxis * (textHeight(false) / 2.0 + textGap + extra);
    // The landing continues beneath the whole text, since the text has just been raised above it.
    landingEnd += h * (width + 2.0 * textGap);
  }
}

void OdAngularRecomputorEngine::placeTextOnBisector(int textMovement) {
  if (textMovement == kDimTmoveFree) {
    // Free text gets no leader and stands two arrow spaces beyond the arc.
    textCenter = arcMiddle + midDirection * (2.0 * arrowSpace);
    if (!hasTextRotation && !textHorizontal) {
      textDirection = tangentOf(midDirection);
      makeTextReadable();
    }
    return;
  }
  if (textMovement != kDimTmoveWithLeader) return;
  textCenter = givenCenter + midDirection * (2.0 * arrowSpace + arcRadius);
  const double width = textWidth(false), height = textHeight(false);
  if (textHorizontal) {
    leaderBend = textCenter;
    hasLeader = true;
    OdGeVector3d d = horizontalAxis;
    if (midDirection.x < 0.0) d = -d;
    if (verticalTextPosition != kDimTadCentered) {
      textCenter += d * (width / 2.0 + textGap);
      // The leader runs on from the bend along the full width, so that it underlines the text.
      leaderStart = leaderBend + d * (width + textGap);
      const double oldGap = textGap;
      // textGap stays doubled after this method, and later steps work with the larger value. The
      // rise below uses the old one: height 2 and gap 0.5 give 1.5.
      if (textFramed) textGap *= 2.0;
      const double rise = oldGap + height / 2.0;
      if (verticalTextPosition == kDimTadOutside && measuredRadius >= arcRadius)
        textCenter -= verticalAxis * rise;
      else
        textCenter += verticalAxis * rise;
    } else {
      textCenter += d * arrowSpace;
      leaderStart = textCenter;
      textCenter += d * (width / 2.0 + textGap);
    }
    leaderEnd = arcMiddle;
    return;
  }
  landingEnd = arcMiddle;
  landingStart = textCenter;
  hasLanding = true;
  if (!hasTextRotation) {
    textDirection = tangentOf(midDirection);
    makeTextReadable();
  }
  // Lifts the text clear of the landing, which ends at the point the text occupied until now.
  textCenter += midDirection * (height / 2.0 + textGap);
}

// ---------------------------------------------------------------------------------------------
// Text the user placed.

void OdAngularRecomputorEngine::fitArcToText() {
  // Needed first for the order of the sides. It also sets arcRadius from the old arc point, which
  // the next line replaces with the distance to the text.
  orientArc();
  arcRadius = dimgeom::dist2d(textCenter, givenCenter);
  const double sweep = dimgeom::ccwAngle(direction1, direction2);
  const OdGeVector3d t1 = dimgeom::rotated(direction1, sweep / 3.0), t2 = dimgeom::rotated(direction2, -sweep / 3.0);
  const OdGeVector3d v = textCenter - givenCenter;
  // The candidates lie at one and two thirds of the sweep, so the arc point stays inside it, and
  // the one farther from the text wins. With a sweep from 0 to 90 degrees and text at 40, the
  // candidates are 30 and 60, and 60 is taken.
  const OdGeVector3d& chosen = dimgeom::angleBetween(t1, v) >= dimgeom::angleBetween(t2, v) ? t1 : t2;
  dimensionArcPoint = givenCenter + chosen * arcRadius;
}

void OdAngularRecomputorEngine::repositionArcPoint() {
  const OdGePoint3d s1 = dimgeom::rotatedAbout(dimLineStart, arcCenter, sweepAngle / 3.0);
  const OdGePoint3d s2 = dimgeom::rotatedAbout(dimLineEnd, arcCenter, -sweepAngle / 3.0);
  // The same choice by distance along the finished arc; the tolerance makes a near tie settle on
  // the first candidate.
  dimensionArcPoint = dimgeom::dist2d(s2, textCenter) > dimgeom::dist2d(s1, textCenter) + 1e-10 ? s2 : s1;
}

bool OdAngularRecomputorEngine::chordCrossesText() {
  OdGePoint3d c[4];
  frameCorners(c);
  OdGePoint3d x;
  for (int i = 0; i < 4; ++i)
    if (dimgeom::intersectSegments(x, dimLineStart, dimLineEnd, c[i], c[(i + 1) % 4])) return true;
  // The edges alone already find a chord passing through the frame; the diagonals also catch a
  // chord that ends inside it and crosses a diagonal there.
  return dimgeom::intersectSegments(x, dimLineStart, dimLineEnd, c[0], c[2]) ||
         dimgeom::intersectSegments(x, dimLineStart, dimLineEnd, c[1], c[3]);
}

void OdAngularRecomputorEngine::checkArrowsAgainstText() {
  const double arrows = arrowAngle1 + arrowAngle2;
  // For a sweep below a quarter turn the room is derived from the straight distance between the
  // arc ends, otherwise from the sweep itself.
  const bool crowded = sweepAngle >= std::numbers::pi / 2.0
                           ? arrows >= sweepAngle
                           : arrows >= chordAngle(dimgeom::dist2d(dimLineStart, dimLineEnd), arcRadius);
  // This toggles the side instead of setting it, so a second call under the same conditions would
  // undo the first.
  if (crowded && chordCrossesText()) arrowsInside = !arrowsInside;
}

void OdAngularRecomputorEngine::moveWithDimensionLine(double) {
  computeTextFrame(true);
  OdGeVector3d dir = textInsideHorizontal ? horizontalAxis : tangentOf(textCenter - arcCenter);
  dir = normalOf(dir);
  // For the outside code, up is taken before the direction is made to read left to right, so it
  // keeps its relation to the centre. For the other codes it is taken afterwards, so it belongs to
  // the readable direction.
  if (verticalTextPosition == kDimTadOutside) {
    textUpDirection = dimgeom::perp(dir);
    if (dir.x < 0.0) dir = -dir;
  } else {
    if (dir.x < 0.0) dir = -dir;
    textUpDirection = dimgeom::perp(dir);
  }
  textDirection = dir;
  if (verticalTextPosition > kDimTadCentered && !hasTextRotation && !textHorizontal) {
    textCenter += textUpDirection * (textHeight(true) / 2.0 + (textFramed ? textGap : 0.0));
    splitLineAtText = false;
  }
  const double phi = dimgeom::angleOf(textCenter - arcCenter);
  if (phi > startAngle && phi < endAngle) textInside = true;
}

void OdAngularRecomputorEngine::moveWithLeader(double landing, double) {
  if (isValidBox(primaryTextBox)) computeTextFrame(true);
  splitLineAtText = false;
  textDirection = dimgeom::kXAxis;
  hasLeader = true;
  // Text closer to the arc than its own height needs no leader. With an arc radius of 10, text at
  // 11 and a height of 2, the distance of 1 is too small.
  if (textHeight(true) > std::fabs(arcRadius - dimgeom::dist2d(textCenter, arcCenter))) {
    hasLeader = false;
    return;
  }
  const bool boxed = isValidBox(primaryTextBox);
  // Without a measured box the text counts as a point, and the leader starts at the text centre.
  const double w = boxed ? textWidth(true) / 2.0 : 0.0, h = boxed ? textHeight(true) / 2.0 : 0.0;
  const double left = textCenter.x - w, right = textCenter.x + w, bottom = textCenter.y - h, y = textCenter.y;
  // The leader underlines the text from its right end to its left, then goes on to the arc.
  if (verticalTextPosition >= kDimTadOutside && !hasTextRotation && !textHorizontal) {
    leaderStart = OdGePoint3d(right - textGap, bottom, 0.0);
    leaderBend = OdGePoint3d(left, bottom, 0.0);
  } else if (arcMiddle.x <= textCenter.x) {
    leaderStart = OdGePoint3d(left, y, 0.0);
    leaderBend = OdGePoint3d(left - landing, y, 0.0);
  } else {
    leaderStart = OdGePoint3d(right, y, 0.0);
    leaderBend = OdGePoint3d(right + landing, y, 0.0);
  }
  leaderEnd = arcMiddle;
}

void OdAngularRecomputorEngine::moveFreely(double) {
  computeTextFrame(true);
  // Text on the centre has no tangent, and tangentOf would throw, so it is made horizontal.
  if (textInsideHorizontal || dimgeom::dist2d(textCenter, arcCenter) <= 1e-10) {
    textDirection = horizontalAxis;
    textHorizontal = true;
    return;
  }
  textDirection = tangentOf(textCenter - arcCenter);
  if (textDirection.x < 0.0 && !hasTextRotation && !textHorizontal) textDirection = -textDirection;
}

// Finds the piece that continues the arc to text placed past one of its ends. True means
// textArcStart and textArcEnd hold it in ascending order; on false they may hold partial values
// and must not be used.
bool OdAngularRecomputorEngine::extendArcToText(int textMovement) {
  if (!textPositionGiven || hasLeader) return false;
  // The text is judged by its projection onto the arc's circle. If that falls on the arc itself,
  // no extension is needed.
  const OdGePoint3d p = arcCenter + normalOf(textCenter - arcCenter) * arcRadius;
  const double off = std::fabs(arcRadius - dimgeom::dist2d(textCenter, arcCenter));
  if ((textMovement == kDimTmoveWithLeader || textMovement == kDimTmoveFree) && off > textHeight(true) / 2.0)
    return false;
  if (dimgeom::angleOnArc(dimgeom::angleOf(p - arcCenter), startAngle, endAngle)) return false;
  const bool atStart = dimgeom::dist2d(p, dimLineStart) < dimgeom::dist2d(p, dimLineEnd);
  const OdGePoint3d& end = atStart ? dimLineStart : dimLineEnd;
  textArcStart = atStart ? startAngle : endAngle;
  // The piece grows clockwise from the start of the arc and counter-clockwise from its end.
  const double side = atStart ? -1.0 : 1.0;
  const double b = dimgeom::dist2d(p, end);
  if (textMovement == kDimTmoveWithLine) {
    const double w = textWidth(true) / 2.0;
    // Goes as far as the text centre and comes back by half the text width. With a start angle of
    // 1.0, 0.5 to the text and 0.2 for its half width, it ends at 0.7, stored as 0.7 to 1.0.
    textArcEnd = textArcStart + side * chordAngle(b, arcRadius) - side * chordAngle(w, arcRadius);
    if (verticalTextPosition != kDimTadCentered && !hasTextRotation && w < b) {
      ascending(textArcStart, textArcEnd);
      return true;
    }
  } else {
    const double h = textHeight(true) / 2.0;
    textArcEnd = textArcStart + side * chordAngle(b, arcRadius) - side * chordAngle(h, arcRadius);
  }
  std::vector<OdGePoint3d> x;
  collectComplementCrossings(x);
  if (x.size() < 2) return false;
  // The crossing nearest to the arc end is where the extension first meets the text frame, so the
  // line stops there.
  double m = std::min(dimgeom::dist2d(end, x[0]), dimgeom::dist2d(end, x[1]));
  if (x.size() > 2) m = std::min(m, dimgeom::dist2d(end, x[2]));
  textArcEnd = textArcStart + side * chordAngle(m, arcRadius);
  ascending(textArcStart, textArcEnd);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Arc length.

void OdArcLenRecomputorEngine::measurePrimaryText(OdDbMText* text, bool force) {
  OdAngularRecomputorEngine::measurePrimaryText(text, force);
  // The symbol is sized and placed from the measured text, so it has to be rebuilt after every
  // measurement.
  buildArcSymbol();
}

void OdArcLenRecomputorEngine::measureSecondaryText(OdDbMText* label, OdDbMText* rate, bool force) {
  OdAngularRecomputorEngine::measureSecondaryText(label, rate, force);
  buildArcSymbol();
}

void OdArcLenRecomputorEngine::buildArcSymbol() {
  if (arcSymbolPlacement == kDimArcSymNone) return;
  const double h = textHeight(false), w = textWidth(false);
  const double tx = textCenter.x, ty = textCenter.y;
  arcSymbol = OdDimSymbolArc();
  if (arcSymbolPlacement == kDimArcSymBefore) {
    const double r = 0.8 * h;
    // With height 1, width 4 and the centre at 0, r is 0.8 and x is -2 - 0.2 - 0.8 = -3. The half
    // circle reaches from -3.8 to -2.2, leaving 0.2 before the text.
    const double x =
        (hasSecondTextBox || hasThirdTextBox) ? tx - (w - h) / 2.0 - 0.7 * h - r : tx - w / 2.0 - 0.2 * h - r;
    arcSymbol = {OdGePoint3d(x, ty - h / 2.0 + (h - r) / 2.0, 0.0), r, 0.0, std::numbers::pi};
  } else if (arcSymbolPlacement == kDimArcSymAbove) {
    // The two angles add up to half a turn, so the arc is level and centred over the text. Its
    // ends lie about 0.8 and its top 1.1 text heights above the text centre.
    arcSymbol = {OdGePoint3d(tx, ty + h / 80.0, 0.0), 1.0875 * h, 0.809784, 2.33181};
  }
}

void OdArcLenRecomputorEngine::alignArcSymbolToText(OdDbMText* text) {
  // With a symbol placement set, the symbol is built level again first, so repeated calls do not
  // add up their turns. A null text leaves it level.
  buildArcSymbol();
  if (!text) return;
  const double turn = text->angleInPlane();
  arcSymbol.centre = dimgeom::rotatedAbout(arcSymbol.centre, dimgeom::flat(textCenter), turn);
  arcSymbol.start += turn;
  arcSymbol.end += turn;
}

void OdArcLenRecomputorEngine::computeTextFrame(bool withSymbol) {
  if (hasSecondTextBox || hasThirdTextBox) {
    OdAngularRecomputorEngine::computeTextFrame(true);
    return;
  }
  if (!isValidBox(primaryTextBox)) {
    textFrame = emptyBox();
    return;
  }
  OdGePoint3d mn = primaryTextBox.minPoint(), mx = primaryTextBox.maxPoint();
  // Widens the frame to the left edge of the symbol. This reads the end angle as half a turn,
  // which holds for a level symbol, so the frame belongs before alignArcSymbolToText turns it.
  if (withSymbol && arcSymbolPlacement == kDimArcSymBefore)
    mn.x = arcSymbol.centre.x + arcSymbol.radius * std::cos(arcSymbol.end);
  if (withSymbol && arcSymbolPlacement == kDimArcSymAbove)
    mx.y = arcSymbol.centre.y + arcSymbol.radius * std::sin(arcSymbol.start);
  textFrame = OdGeExtents3d(OdGePoint3d(mn.x - textGap, mn.y - textGap, mn.z),
                            OdGePoint3d(mx.x + textGap, mx.y + textGap, mx.z));
}

OdGeVector3d OdArcLenRecomputorEngine::arcMidDirection() const {
  // Below a quarter turn the extension lines are parallel, so their direction is used, signed to
  // agree with the arc's middle direction. That result is not of unit length.
  if (sweepAngle >= std::numbers::pi / 2.0) return midDirection;
  OdGeVector3d v = dimLineDirEnd - dimLinePoint1;
  double a = dimgeom::ccwAngle(v, midDirection);
  if (a > std::numbers::pi) a = kTurn - a;
  return a > std::numbers::pi / 2.0 ? -v : v;
}

double OdArcLenRecomputorEngine::measuredValue() {
  orientArc();
  sweepAngle = dimgeom::ccwAngle(direction1, direction2);
  // The length is measured on the arc through the points, not on the drawn dimension arc. A
  // quarter turn at radius 10 gives 15.708 wherever the dimension is placed.
  return sweepAngle * measuredRadius;
}

void OdArcLenRecomputorEngine::computeDirections() { directionsFromPoints(3.0, 3.0); }

void OdArcLenRecomputorEngine::computeArcGeometry() {
  orientArc();
  sweepAngle = dimgeom::ccwAngle(direction1, direction2);
  // How far the dimension arc stands outside the measured one; negative when it lies nearer to the
  // centre.
  double g = arcRadius - measuredRadius;
  arcCenter = givenCenter;
  OdGeVector3d b = direction1 + direction2;
  if (missing(b)) b = dimgeom::perp(dimLinePoint1 - dimLinePoint2);
  b = normalOf(b);
  // The crossing of the line through p along d with the circle nearer to q; false when none.
  auto nearerCrossing = [](OdGePoint3d& out, const OdGePoint3d& p, const OdGeVector3d& d, const OdGePoint3d& c,
                           double r, const OdGePoint3d& q) {
    OdGePoint3d x[2];
    const int n = dimgeom::intersectLineCircle(x, p, d, c, r);
    if (n == 0) return false;
    out = (n == 1 || dimgeom::dist2d(x[0], q) < dimgeom::dist2d(x[1], q)) ? x[0] : x[1];
    return true;
  };
  if (sweepAngle < std::numbers::pi / 2.0) {
    // An arc inside the measured one keeps the measured radius, and its centre moves back along
    // the bisector instead. With radius 10 and the arc point 7 out on the bisector, the centre
    // moves back by 3. If no such centre is found, the given one stays.
    if (g < 0.0) {
      OdGePoint3d moved;
      if (nearerCrossing(moved, givenCenter, -b, dimensionArcPoint, measuredRadius, givenCenter)) arcCenter = moved;
      arcRadius = measuredRadius;
      g = dimgeom::dist2d(arcCenter, givenCenter);
    }
    // Both points move by the same vector, which makes the extension lines parallel instead of
    // radial.
    dimLineDirEnd = dimLinePoint1 + b * g;
    dimLineDirStart = dimLinePoint2 + b * g;
    for (auto [origin, end] : {std::pair{dimLinePoint1, &dimLineDirEnd}, std::pair{dimLinePoint2, &dimLineDirStart}}) {
      OdGePoint3d x;
      // Shifted ends need not lie exactly on the arc, so each is moved along its extension line to
      // the nearer crossing. A shift of no length has no line to follow and is left.
      if (!missing(*end - origin) && nearerCrossing(x, origin, *end - origin, arcCenter, arcRadius, *end)) *end = x;
    }
    // The ends are no longer radial from the given centre, so directions and sweep are taken
    // again. From here sweepAngle describes the drawn arc and not the measured one; measuredValue
    // works it out afresh.
    direction1 = dimLineDirEnd - arcCenter;
    direction2 = dimLineDirStart - arcCenter;
    sweepAngle = dimgeom::ccwAngle(direction1, direction2);
    arcMiddle = dimgeom::rotatedAbout(dimLineDirEnd, arcCenter, sweepAngle / 2.0);
  } else {
    // From a quarter turn on, the extension lines are radial and the arc keeps the given centre.
    dimLineDirEnd = arcCenter + direction1 * arcRadius;
    dimLineDirStart = arcCenter + direction2 * arcRadius;
    if (sweepAngle > std::numbers::pi) b = -b;
    arcMiddle = arcCenter + b * arcRadius;
  }
  dimLineStart = dimLineDirEnd;
  dimLineEnd = dimLineDirStart;
  direction1 = normalOf(direction1);
  direction2 = normalOf(direction2);
}

void OdArcLenRecomputorEngine::placeText(double extensionOvershoot) {
  const int just = textJustification;
  // The symbol is left out of the frame when the text goes over an extension line.
  computeTextFrame(!isOverExtensionLine(just));
  double w = textWidth(true) / 2.0;
  // The symbol before stacked text takes room the text width does not cover, so the text moves
  // farther from the arc end.
  if (arcSymbolPlacement == kDimArcSymBefore && (hasSecondTextBox || hasThirdTextBox)) w += 0.9 * textHeight(false);
  if (just == kDimJustBesideFirst || just == kDimJustBesideSecond)
    placeTextBeside(w);
  else
    OdAngularRecomputorEngine::placeText(extensionOvershoot);
}

/*
 * Works out the plane geometry of radial, diametric and jogged radial dimensions from points,
 * style values and text sizes that the caller has set beforehand. The methods pass results to each
 * other through shared state: flags for text and arrows inside, the text centre, and flagged pairs
 * of line ends. Text that was not moved goes through fit, placing and line building in that order;
 * text with a given position is classified, placed and then joined to the circle. Cutting the line
 * moves the two dimension points, so their first values are saved as line start and end. The
 * jogged kind has its own steps, where the jog comes before the text and the split after it.
 */
#include "dimrecompute/OdRadialRecomputorEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "platform/Turn.h"

namespace {

// An absolute tolerance, not one scaled to the drawing size.
bool aboutZero(double v) { return std::fabs(v) <= 1e-10; }

// The vector turned by +90 degrees in the plane, made unit.
OdGeVector3d turnedLeft(const OdGeVector3d& v) { return dimgeom::perp(v); }

}  // namespace

OdRadialRecomputorEngine::OdRadialRecomputorEngine() = default;

// ---------------------------------------------------------------------------------------------
// Shared operations.

void OdRadialRecomputorEngine::computeCircleCenter() {
  // For a radius the first point is the centre itself; for a diameter the centre is halfway
  // between the two points.
  circleCenter = isRadial ? dimLinePoint1 : dimLinePoint1 + (dimLinePoint2 - dimLinePoint1) / 2.0;
}

// Horizontal wins over a given rotation, and without either the text follows the radius. A radius
// pointing left is reversed so the text does not run backwards: (-0.6, 0.8) becomes (0.6, -0.8).
void OdRadialRecomputorEngine::computeTextDirection() {
  if (textHorizontal) {
    textDirection = horizontalAxis;
  } else if (hasTextRotation) {
    textDirection = dimgeom::rotated(horizontalAxis, textAngleOffset);
  } else {
    textDirection = radialDirection;
    if (textDirection.x < 0.0) textDirection = -textDirection;
  }
  textDirection = dimgeom::unit(textDirection);
  // The offset is overwritten with the angle really used, since the text box corners are turned by
  // it later.
  textAngleOffset = dimgeom::ccwAngle(horizontalAxis, textDirection);
}

// Folds the angle so that left and right count alike, then tests it against 15 degrees. A
// direction at 170 degrees folds to 10 and passes; one at 160 folds to 20 and fails.
bool OdRadialRecomputorEngine::isRadialNearHorizontal() const {
  double a = dimgeom::angleBetween(radialDirection, dimgeom::kXAxis);
  if (a > std::numbers::pi / 2.0) a = std::numbers::pi - a;
  return a < 0.2617993877991494;
}

// The directions point from the tip towards the arrow's body, so at the chord point an inside
// arrow points back along the radius. Both are worked out afresh from the flags, so a repeated
// call does not flip them twice.
void OdRadialRecomputorEngine::computeArrowDirections() {
  arrowDirection1 = arrowsInside ? -radialDirection : radialDirection;
  arrowDirection2 = -arrowDirection1;
  if (flipArrow1) {
    arrowDirection1 = -arrowDirection1;
    // A flipped arrow without length is also given a quarter turn. At the chord point that length
    // is arrowSize2, at the far end arrowSize1.
    if (aboutZero(arrowSize2)) arrowDirection1 = dimgeom::rotated(arrowDirection1, std::numbers::pi / 2.0);
  }
  if (flipArrow2) {
    arrowDirection2 = -arrowDirection2;
    if (aboutZero(arrowSize1)) arrowDirection2 = dimgeom::rotated(arrowDirection2, std::numbers::pi / 2.0);
  }
}

// Must run after the inside flags are final. A radius has no far arrow. With arrows outside, tofl
// alone decides, and refusing the arrow drops its tail as well; with arrows inside, the flag can
// only be cleared here, not set.
void OdRadialRecomputorEngine::decideFarArrow(bool tofl) {
  if (isRadial) {
    drawFarArrow = false;
    return;
  }
  if (!arrowsInside) {
    if (tofl) {
      drawFarArrow = true;
    } else {
      hasFarTail = false;
      drawFarArrow = false;
    }
  } else if ((textInside && fitMode == kDimAtfitBestFit) || textNearFarPoint) {
    drawFarArrow = false;
  }
}

// Tells whether the text has to move off its line. The first matching test wins, so the order of
// the tests is part of the rule.
bool OdRadialRecomputorEngine::needsTextOffset() const {
  const int tad = verticalTextPosition;
  const bool tvp = std::fabs(textVerticalFactor) > 0.00001;
  if (forceTextInside && !textInside && textHorizontal && tad == kDimTadAbove && textInsideHorizontal &&
      !textPositionGiven)
    return false;
  // Centred text without a vertical factor sits in the line, and text that is rotated or freely
  // placed stays where it was put.
  if ((tad == kDimTadCentered && !tvp) || hasTextRotation || (textPositionGiven && textMovement == kDimTmoveFree))
    return false;
  if (!textInside && textHorizontal && tad != kDimTadCentered) return true;
  if (!textHorizontal) return tad != kDimTadCentered;
  if (textMovement != kDimTmoveFree && tad < kDimTadOutside && fitMode == kDimAtfitBestFit) return false;
  if (tad >= kDimTadOutside) return true;
  if (tad == kDimTadAbove) return false;
  // Only centred text gets this far, and line-centred text without a factor was refused above, so
  // the factor decides.
  return tvp;
}

// Gives the distance from the radial line at which a horizontal box just touches it. With half
// sizes 4 and 3 and a line at 45 degrees that is 5 * cos(45 - 36.87), about 4.95; over a
// horizontal line it shrinks to the half height of 3. The upward normal is also left in
// textUpDirection.
double OdRadialRecomputorEngine::horizontalTextOffset() {
  OdGeVector3d up = turnedLeft(dimLinePoint2 - dimLinePoint1);
  if (up.y < 0.0 || aboutZero(up.y)) up = -up;
  textUpDirection = up;
  double a = dimgeom::angleBetween(up, horizontalAxis);
  if (a > std::numbers::pi / 2.0) a = std::numbers::pi - a;
  const double h = textHeight(true) / 2.0, w = textWidth(true) / 2.0;
  // A box with no width would divide by zero, so its diagonal is taken as upright.
  const double phi = w > 0.0 ? std::atan(h / w) : std::numbers::pi / 2.0;
  const double r = std::hypot(w, h);
  return r * std::cos(a - phi) + (textFramed ? textGap : 0.0);
}

void OdRadialRecomputorEngine::applyTextOffset() {
  if (!needsTextOffset()) return;
  const int tad = verticalTextPosition;
  OdGeVector3d up;
  double c;
  // Horizontal text inside the circle moves at right angles to the radius, by the distance that
  // clears a slanting line. Other text moves at right angles to its own direction.
  if (textHorizontal && textInside && fitMode != kDimAtfitBestFit) {
    up = turnedLeft(radialDirection);
    if (up.y < 0.0) up = -up;
    if (tad == kDimTadBelow) up = -up;
    c = horizontalTextOffset();
  } else {
    up = turnedLeft(textDirection);
    if (tad == kDimTadBelow) up = -up;
    // A vertical factor shifts by that share of the height: height 2 and factor 0.5 give 1.
    // Without one the shift is half the height plus the gap, and a framed text takes the gap
    // twice: height 2 and gap 0.5 give 1.5, or 2 with a frame.
    if (tad == kDimTadCentered && std::fabs(textVerticalFactor) > 1e-10)
      c = textHeight(false) * textVerticalFactor;
    else
      c = textHeight(false) / 2.0 + textGap + (textFramed ? textGap : 0.0);
  }
  textCenter += up * c;
  // Later steps read this to know that the text no longer interrupts its line, so the line runs on
  // whole beneath it.
  textOffsetApplied = true;
}

// Returns how many crossing points were written: 0, 1 or 2. The tested line is either the
// dimension line or a parallel to the radius through the text centre; the first form needs
// dimLineStart and dimLineEnd to be set.
int OdRadialRecomputorEngine::intersectTextBox(OdGePoint3d& first, OdGePoint3d& second, bool useDimLine) {
  if (textBoxEmpty()) return 0;
  OdGePoint3d c[4];
  dimgeom::boxCorners(c, textCenter, textWidth(true), textHeight(true), textAngleOffset);
  const OdGePoint3d p = useDimLine ? dimLineStart : dimgeom::flat(textCenter);
  const OdGeVector3d d = useDimLine ? dimLineEnd - dimLineStart : dimLinePoint1 - dimLinePoint2;
  std::vector<OdGePoint3d> x;
  for (int i = 0; i < 4; ++i) {
    OdGePoint3d q;
    if (dimgeom::intersectLineSegment(q, p, d, c[i], c[(i + 1) % 4])) x.push_back(q);
  }
  switch (x.size()) {
    case 1: first = x[0]; return 1;
    case 2:
      first = x[0];
      second = x[1];
      return 2;
    // A line through two opposite corners hits all four sides, and each corner is found twice. If
    // the first two hits are the same corner, the third is the other one.
    case 4:
      first = x[0];
      second = x[0].isEqualTo(x[1]) ? x[2] : x[1];
      return 2;
    default: return 0;
  }
}

// Text lying along the radius takes up its own width. Turned text takes up only the stretch of the
// radius that its box covers, or 0 when no two crossings are found.
double OdRadialRecomputorEngine::textSpanAlongRadius() {
  computeTextFrame(true);
  if (!textHorizontal && !hasTextRotation) return textWidth(true);
  OdGePoint3d a, b;
  return intersectTextBox(a, b, false) == 2 ? a.distanceTo(b) : 0.0;
}

// Starts by setting arrowsInside to true and then corrects it. True comes back when the box does
// not cut the line twice or covers both ends, and the caller may then restore its own arrow
// choice.
bool OdRadialRecomputorEngine::checkTextClearsArrows() {
  arrowsInside = true;
  OdGePoint3d x1, x2;
  if (intersectTextBox(x1, x2, true) != 2) return true;
  const double d1 = x1.distanceTo(dimLinePoint1), d2 = x2.distanceTo(dimLinePoint1);
  const double d3 = x1.distanceTo(dimLinePoint2), d4 = x2.distanceTo(dimLinePoint2);
  const double c = x1.distanceTo(x2);
  // If the distances from a dimension point to both crossings add up to the crossing gap, the
  // point lies between them, under the text. Crossings at -1 and 3 with the point at 0 give 4 = 1
  // + 3, so the arrows go outside.
  if (aboutZero(c - d1 - d2)) {
    if (aboutZero(c - d3 - d4)) return true;
    arrowsInside = false;
    return false;
  }
  if (aboutZero(c - d3 - d4)) {
    arrowsInside = false;
    return false;
  }
  if (textInside) {
    if (std::min(d1, d2) < arrowSpace)
      arrowsInside = false;
    else if (!isRadial && std::min(d3, d4) < arrowSpace)
      arrowsInside = false;
    else if (isRadial && dimgeom::sameDirection(x1 - dimLinePoint1, x1 - dimLinePoint2))
      textInside = false;
  }
  return false;
}

// Fills the first or both segment slots and adds to segmentCount, which the caller must have set
// to 0. It moves the dimension points, so it must not run twice on the same state.
void OdRadialRecomputorEngine::computeRadialSegments() {
  auto whole = [&]() {
    // The whole line stops behind the arrowheads. From 0 to 10 with arrows of length 1 inside at
    // both ends, it runs from 9 to 1.
    dimLineDirEnd = dimLinePoint2 + arrowDirection1 * arrowSize2;
    if (drawFarArrow) dimLinePoint1 -= arrowDirection1 * arrowSize1;
    ++segmentCount;
  };
  if (!splitLineAtText) {
    if (drawRadialLine) whole();
    return;
  }
  OdGePoint3d x1, x2;
  if (intersectTextBox(x1, x2, true) != 2) {
    whole();
    return;
  }
  const bool firstNear = x1.distanceTo(dimLinePoint1) <= x2.distanceTo(dimLinePoint1);
  const OdGePoint3d nearPoint = firstNear ? x1 : x2, farPoint = firstNear ? x2 : x1;
  // With text cutting the line at 3 and 7, one piece ends at 3 and the other starts at 7. A piece
  // that would leave no more than the arrow room is dropped, but a radius keeps its piece on the
  // centre side.
  if (isRadial || nearPoint.distanceTo(dimLinePoint1) > arrowSpace) {
    dimLineDirEnd = nearPoint;
    if (drawFarArrow) dimLinePoint1 += radialDirection * arrowSize1;
    ++segmentCount;
  }
  if (!arrowsInside || farPoint.distanceTo(dimLinePoint2) > arrowSpace) {
    dimLineDirStart = farPoint;
    if (arrowsInside) dimLinePoint2 -= radialDirection * arrowSize2;
    ++segmentCount;
    // When only the chord side is left, it is copied into the first slot, because a count of 1
    // makes the caller draw that slot alone.
    if (segmentCount == 1) {
      dimLineDirEnd = dimLineDirStart;
      dimLinePoint1 = dimLinePoint2;
    }
  }
}

// A tail begins where the arrowhead ends and is as long as the arrowhead: with the chord point at
// 10, an outside arrow of length 1 gives a tail from 11 to 12. An arrow without length cancels its
// tail.
void OdRadialRecomputorEngine::computeTails() {
  if (hasChordTail) {
    if (std::fabs(arrowSize2) > 1e-10) {
      chordTailStart = dimLinePoint2 + arrowDirection1 * arrowSize2;
      chordTailEnd = chordTailStart + arrowDirection1 * arrowSize2;
    } else {
      hasChordTail = false;
    }
  }
  if (hasFarTail) {
    if (std::fabs(arrowSize1) > 1e-10) {
      farTailStart = dimLineEnd - radialDirection * arrowSize1;
      farTailEnd = farTailStart - radialDirection * arrowSize1;
    } else {
      hasFarTail = false;
    }
  }
}

// Needs the final arrow directions. The extra tail is added only if text and arrows are on the
// same side and the arrow has a length.
void OdRadialRecomputorEngine::computeFlipTail() {
  if (!flipArrow1 && !(flipArrow2 && drawFarArrow)) return;
  const bool matched = arrowsInside == textInside && std::fabs(arrowSize1) > 1e-10;
  if (flipArrow1 && matched) {
    flipTailStart = dimLineStart + arrowDirection1 * arrowSize1;
    flipTailEnd = flipTailStart + arrowDirection1 * arrowSpace;
    hasFlipTail = true;
  }
  if (drawFarArrow && flipArrow2 && matched) {
    flipTailStart = dimLineEnd;
    flipTailEnd = dimLineEnd - arrowDirection2 * (2.0 * arrowSpace);
    hasFlipTail = true;
  }
}

// Extends the measured arc from its nearer end to the chord point. No arc results from angles that
// are not finite, from an arc of no extent, or when the chord point already lies on the arc; the
// outputs are then left untouched.
bool extensionArcToChord(const OdGePoint3d& centre, double r, const OdGePoint3d& chord, double start, double end,
                         double extension, double offset, double& arcStart, double& arcEnd) {
  if (!std::isfinite(start) || !std::isfinite(end) || std::fabs(end - start) <= 1e-10) return false;
  if (dimgeom::pointOnArc(chord, centre, r, dimgeom::normAngle(start), dimgeom::normAngle(end))) return false;
  const double e = chordAngle(extension, r), o = chordAngle(offset, r);
  auto onCircle = [&](double a) { return OdGePoint3d(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0); };
  const double dS = dimgeom::dist2d(chord, onCircle(start)), dE = dimgeom::dist2d(chord, onCircle(end));
  // The nearer end decides the direction of growth. For an arc from 0 to 90 degrees and a chord
  // point at 120, growth is from 90 upwards past 120 by the extension; for a chord point at -30 it
  // is from 0 downwards.
  const bool fromStart = dE > dS;
  const double n = fromStart ? dS : dE, k = fromStart ? -1.0 : 1.0;
  arcStart = fromStart ? start : end;
  arcEnd = k * chordAngle(n, r) + arcStart + k * e;
  // The gap is left only if it is shorter than the stretch to be covered; otherwise the start
  // would pass the chord point. An arc that grew downwards is then swapped so that start is below
  // end.
  if (offset < n) arcStart += k * o;
  if (arcEnd < arcStart) std::swap(arcStart, arcEnd);
  return true;
}

bool OdRadialRecomputorEngine::computeExtensionArc(double startAngle, double endAngle, double extension,
                                                   double offset) {
  // Uses dimLineStart for the chord point because dimLinePoint2 may have been pulled back behind
  // the arrowhead.
  return extensionArcToChord(circleCenter, circleRadius, dimLineStart, startAngle, endAngle, extension, offset,
                             extensionArcStartAngle, extensionArcEndAngle);
}

// ---------------------------------------------------------------------------------------------
// Text at its default place.

void OdRadialRecomputorEngine::decideFit(int textMovementValue, int fitModeValue, bool forceInside, bool tofl) {
  fitMode = static_cast<OdInt16>(fitModeValue);
  // In this mode text and arrows both go outside, whatever the sizes are.
  if (fitMode == kDimAtfitBestFit) {
    textInside = false;
    if (textOutsideHorizontal) textHorizontal = true;
    arrowsInside = false;
  } else if (textMovementValue == kDimTmoveWithLeader) {
    textInside = arrowsInside = leaderLength < 0.0;
    if (!hasTextRotation && ((forceInside && textInsideHorizontal) || (!forceInside && textOutsideHorizontal)))
      textHorizontal = true;
  } else {
    // Forced text stays inside even if it is wider than the radius; only the arrows give way.
    if (forceInside) {
      textInside = true;
      if (textWidth(false) > circleRadius || circleRadius < arrowSpace) arrowsInside = false;
    } else if (!isRadial) {
      textInside = arrowsInside = true;
      // Radius 5, arrow room 1 and gap 0.5 leave space for a text of width 6, as 10 is not less
      // than 2 + 6 + 1. A width of 8 needs 11 and sends text and arrows outside.
      if (2.0 * circleRadius < 2.0 * arrowSpace + textWidth(true) + 2.0 * textGap) textInside = arrowsInside = false;
    }
    if (aboutZero(textAngleOffset) && (textInside ? textInsideHorizontal : textOutsideHorizontal))
      textHorizontal = true;
    // Horizontal text set above the line is treated as centred from here on, which changes the
    // later answers of needsTextOffset.
    if (textHorizontal && verticalTextPosition == kDimTadAbove) verticalTextPosition = 0;
  }
  if (!isRadial && ((textInside && arrowsInside) || tofl)) drawFarArrow = true;
}

void OdRadialRecomputorEngine::placeTextDefault() {
  computeTextDirection();
  // The ends are saved before any step moves the dimension points; arrows, tails and definition
  // points rely on these copies.
  dimLineStart = dimLinePoint2;
  dimLineEnd = dimLinePoint1;
  segmentCount = 0;
  const OdGeVector3d& u = radialDirection;
  if (textInside) {
    const double e = arrowsInside ? arrowSize1 : 0.0;
    // Centres the text in the room left by the arrows. For a length of 10, one inside arrow of
    // length 1 and no far arrow, the free part is 9 and the centre lies 5.5 from the chord point.
    const double f = dimLinePoint1.distanceTo(dimLinePoint2) - e - (drawFarArrow ? arrowSize2 : 0.0);
    textCenter = dimLinePoint2 - u * (e + f / 2.0);
  } else {
    // Keeps the text at least two arrow rooms away from the chord point. With an arrow room of 1,
    // a leader of 0 becomes 2 and one of 5 stays 5, while a negative one becomes -2 and points
    // inwards.
    double length = leaderLength;
    if (2.0 * arrowSpace > leaderLength)
      length = leaderLength < 0.0 && !aboutZero(leaderLength) ? -2.0 * arrowSpace : 2.0 * arrowSpace;
    if (textHorizontal || hasTextRotation) {
      // Below the circle the text needs its own height in addition, or a lifted text would come
      // too close to the arrow.
      if (verticalTextPosition != kDimTadCentered && u.y < 0.0) length += textHeight(false);
      // placedTextPosition stays on the radial line, while the text centre moves sideways from it
      // by half the width, the gap and, for text in line with the landing, the arrow room.
      placedTextPosition = textCenter = dimLinePoint2 + u * length;
      const double c = textWidth(false) / 2.0 + textGap;
      const double v = needsTextOffset() ? c : c + arrowSpace;
      const double side = (circleCenter.x < placedTextPosition.x ? 1.0 : -1.0) * (leaderLength < 0.0 ? -1.0 : 1.0);
      textCenter += horizontalAxis * (side * v);
    } else {
      const double g =
          length > 0.0 ? textWidth(false) / 2.0 + length + textGap : length - (2.0 * arrowSpace + 4.0 * textGap);
      placedTextPosition = textCenter = dimLinePoint2 + u * g;
    }
  }
  // Has to come before the clearance test, which works with the box at its final centre.
  applyTextOffset();
  if (textInside) {
    // The test sets arrowsInside to true on its way, so the decision from the fit is put back when
    // the test finds nothing to change.
    const bool kept = arrowsInside;
    if (checkTextClearsArrows()) arrowsInside = kept;
  }
  computeArrowDirections();
  storedTextPosition = textCenter;
}

void OdRadialRecomputorEngine::setChordTail(double length) {
  chordTailStart = dimLineStart + radialDirection * arrowSize1;
  chordTailEnd = chordTailStart + radialDirection * length;
  hasChordTail = true;
}

// Relies on the saved ends, the arrow directions and textOffsetApplied from placeTextDefault. It
// picks one combination of split line, tail and landing for the text's position.
void OdRadialRecomputorEngine::buildDefaultLines() {
  computeTextFrame(true);
  const OdGeVector3d& u = radialDirection;
  if (textInside) {
    if (!textOffsetApplied && !aboutZero(textWidth(true))) {
      splitLineAtText = true;
      computeRadialSegments();
    } else {
      ++segmentCount;
      // The far end is copied first, because the next statement overwrites dimLinePoint1 with the
      // end behind the arrowhead.
      dimLineDirEnd = dimLinePoint1;
      dimLinePoint1 = arrowsInside ? dimLinePoint2 - u * arrowSize2 : dimLineStart;
    }
    if (!arrowsInside) setChordTail(arrowSpace);
  } else {
    // Repeats the extra height that placeTextDefault allows when the radius points down, so that
    // the tail still reaches the text.
    const double b =
        (verticalTextPosition != kDimTadCentered && u.y < 0.0) ? textHeight(false) + arrowSpace : arrowSpace;
    if (hasTextRotation || !textOffsetApplied) {
      setChordTail(b);
      if (textHorizontal || hasTextRotation) {
        landingEnd = chordTailEnd;
        landingStart =
            u.x > 1e-10 ? landingEnd + horizontalAxis * arrowSpace : landingEnd - horizontalAxis * arrowSpace;
        hasLanding = true;
      }
    } else if (!textHorizontal) {
      double h;
      // Text lifted off a slanted line gets a landing that runs on along the radius beneath it.
      // Without an arrow in the way it starts at the chord point, otherwise one arrow room further
      // out, and it is shorter by that amount.
      if (aboutZero(arrowSize2) || flipArrow1) {
        landingEnd = dimLineStart;
        h = textWidth(true) + 2.0 * arrowSpace;
      } else {
        landingEnd = dimLineStart + u * arrowSpace;
        h = textWidth(true) + arrowSpace;
      }
      landingStart = landingEnd + u * h;
      hasLanding = true;
      if (verticalTextPosition == kDimTadCentered && std::fabs(textVerticalFactor) > 1e-10 &&
          0.7 - textVerticalFactor > 1e-10) {
        setChordTail(b);
        hasLanding = false;
      }
    } else {
      double m;
      // On a level radius the landing would only continue the tail, so it begins right behind the
      // arrowhead and no separate tail is made.
      if (aboutZero(u.y)) {
        landingEnd = dimLineStart + u * arrowSize1;
        m = textWidth(false) + 2.0 * textGap + arrowSpace;
      } else {
        setChordTail(b);
        landingEnd = chordTailEnd;
        m = textWidth(false) + textGap + (textFramed ? textGap : 0.0);
      }
      landingStart = u.x < 0.0 ? landingEnd - horizontalAxis * m : landingEnd + horizontalAxis * m;
      hasLanding = true;
    }
  }
  // Without text there is nothing to underline. A tail takes the place of the landing, so an
  // outside arrow still has a line behind it.
  if (aboutZero(textWidth(false))) {
    if (hasLanding && !hasChordTail) setChordTail(arrowSpace);
    hasLanding = false;
  }
  if (drawFarArrow && !arrowsInside && std::fabs(arrowSize1) > 1e-10) {
    farTailStart = dimLineEnd - u * arrowSize2;
    farTailEnd = farTailStart - u * arrowSpace;
    hasFarTail = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Text the user placed.

double OdRadialRecomputorEngine::sideOf(const OdGeVector3d& v) const {
  // Gives 1 for directions to the right and -1 for those to the left; exactly upright counts as
  // right.
  return dimgeom::angleBetween(v, horizontalAxis) <= std::numbers::pi / 2.0 ? 1.0 : -1.0;
}

// Finds the point of the radial line nearest to p. Fails when the two dimension points coincide,
// as there is then no line.
bool OdRadialRecomputorEngine::footOnRadialLine(const OdGePoint3d& p, OdGePoint3d& foot) const {
  const OdGeVector3d d = dimLinePoint2 - dimLinePoint1;
  if (d.length() <= 1e-10) return false;
  return dimgeom::intersectLines(foot, dimgeom::flat(p), turnedLeft(d), dimLinePoint1, d);
}

// Only the size of the leader length counts here, not its sign. From (6,8) in direction (0.6,0.8)
// a length of 5 gives (9,12), and since the line is steep a text of width 4 moves on by 2 to
// (11,12). Clearing the length keeps it from being applied again.
void OdRadialRecomputorEngine::textPositionFromLeader() {
  if (std::fabs(leaderLength) <= 1e-10 || textBoxEmpty()) return;
  const OdGePoint3d p = dimLinePoint2 + radialDirection * std::fabs(leaderLength);
  storedTextPosition = placedTextPosition = p;
  if (!isRadialNearHorizontal())
    storedTextPosition += horizontalAxis * (sideOf(radialDirection) * textWidth(true) / 2.0);
  leaderLength = 0.0;
  textCenter = placedTextPosition = storedTextPosition;
}

void OdRadialRecomputorEngine::classifyTextPosition(int m) {
  textHorizontal = false;
  OdGePoint3d x;
  // The text is inside if a perpendicular dropped from it meets the stretch between the two
  // points, however far off it lies. Between 0 and 10 on the x axis, (4,7) is inside and (12,1) is
  // outside.
  textInside = dimgeom::intersectLineSegment(x, dimgeom::flat(storedTextPosition),
                                             turnedLeft(dimLinePoint2 - dimLinePoint1), dimLinePoint1, dimLinePoint2);
  if (!hasTextRotation)
    textHorizontal = (m != kDimTmoveFree && !textInside) ? textOutsideHorizontal : textInsideHorizontal;
}

void OdRadialRecomputorEngine::placeUserText(int m) {
  // Must run first, since the branches below depend on the inside and horizontal flags it sets.
  classifyTextPosition(m);
  // applyTextMovement returns early on the same test for inside text, because placeFreeText has
  // then finished the lines. The two conditions have to be kept alike.
  if (m == kDimTmoveFree || (fitMode < kDimAtfitBestFit && textInside && m != kDimTmoveWithLeader)) {
    placeFreeText();
    return;
  }
  if (textBoxEmpty()) return;
  const OdGeVector3d& u = radialDirection;
  const double d = (textMovement == kDimTmoveWithLine && fitMode == kDimAtfitTextFirst && !textInside)
                       ? arrowSpace
                       : 2.0 * arrowSpace;
  const OdGePoint3d& p1 = dimLinePoint1;
  const OdGePoint3d& p2 = dimLinePoint2;
  if (textHorizontal || hasTextRotation) {
    const int mode = (m == kDimTmoveWithLine && isRadialNearHorizontal()) ? kDimTmoveWithLeader : m;
    OdGePoint3d x;
    // x is where a level line through the text meets the radius, and so where the landing will
    // join it.
    if (dimgeom::intersectLines(x, p1, p2 - p1, dimgeom::flat(storedTextPosition), horizontalAxis)) {
      x.z = 0.0;
      placedTextPosition = OdGePoint3d(x.x, x.y, placedTextPosition.z);
      // The point lies between the two ends exactly when its distances to them add up to the full
      // length.
      textOnRadialLine = aboutZero(p1.distanceTo(p2) - dimgeom::dist2d(x, p1) - dimgeom::dist2d(x, p2));
      const double v = dimgeom::dist2d(x, p2);
      const int tad = verticalTextPosition;
      const double l = textWidth(false) / 2.0 + textGap +
                       ((tad == kDimTadCentered || (tad == kDimTadAbove && textOnRadialLine)) ? arrowSpace : 0.0);
      const OdGeVector3d w = textInside ? -u : u;
      double s = sideOf(w);
      if (!textInside && storedTextPosition.distanceTo(p2) > storedTextPosition.distanceTo(p1)) s = -s;
      // Text too close to the radius is pushed sideways until half its width, the gap and any
      // arrow room fit between them.
      if (mode == kDimTmoveWithLine && dimgeom::dist2d(x, storedTextPosition) < l)
        storedTextPosition = x + horizontalAxis * (s * l);
      // Text and joining point move out together by what is missing: with 2 required and 0.5
      // present, both move 1.5.
      if (v < d) {
        storedTextPosition += w * (d - v);
        placedTextPosition += w * (d - v);
      }
    } else {
      // A level line that runs parallel to the radius has no crossing, so the nearest point on the
      // radius is used.
      OdGePoint3d foot;
      if (footOnRadialLine(storedTextPosition, foot)) {
        placedTextPosition = OdGePoint3d(foot.x, foot.y, placedTextPosition.z);
        storedTextPosition = placedTextPosition;
        placedTextPosition += (textInside ? u : -u) * (textWidth(false) / 2.0 + textGap);
      }
    }
    return;
  }
  OdGePoint3d foot;
  if (!footOnRadialLine(storedTextPosition, foot)) return;
  // Text along the radius is drawn onto the line. With width 4, gap 0.5 and d = 2 its centre stays
  // at least 4.5 from the chord point on that side.
  const double reach = textWidth(false) / 2.0 + textGap + d;
  if (dimgeom::dist2d(foot, p2) < reach && dimgeom::dist2d(foot, p1) > dimgeom::dist2d(foot, p2))
    storedTextPosition = p2 + (textInside ? -u : u) * reach;
  else
    storedTextPosition = OdGePoint3d(foot.x, foot.y, storedTextPosition.z);
  placedTextPosition = storedTextPosition;
}

void OdRadialRecomputorEngine::placeFreeText() {
  dimLineStart = dimLinePoint2;
  dimLineEnd = dimLinePoint1;
  computeTextDirection();
  if (textBoxEmpty()) {
    // Without a text box, the side of the text position alone chooses the side of the arrows,
    // unless the circle is too small to hold them.
    arrowsInside = textInside;
    if (textInside && circleRadius < arrowSpace) {
      arrowsInside = false;
      if (!isRadial) drawFarArrow = true;
    } else if (!isRadial) {
      drawFarArrow = true;
      if (2.0 * circleRadius < 2.0 * arrowSpace) arrowsInside = false;
    }
    if (!arrowsInside) {
      hasChordTail = true;
      if (drawFarArrow) hasFarTail = true;
      drawRadialLine = false;
    } else {
      drawRadialLine = true;
    }
    splitLineAtText = false;
  } else {
    computeTextFrame(true);
    textCenter = storedTextPosition;
    applyTextOffset();
    // If the text has been lifted off the line, the line need not be cut and the clearance test,
    // which would reset arrowsInside, is not run.
    const bool g = needsTextOffset() ? true : checkTextClearsArrows();
    splitLineAtText = true;
    if ((arrowsInside && circleRadius < arrowSpace) || (!isRadial && 2.0 * circleRadius < 2.0 * arrowSpace))
      arrowsInside = false;
    if (!arrowsInside) {
      hasChordTail = true;
      splitLineAtText = false;
    } else if (!textInside || g) {
      drawRadialLine = g || !textInside;
      splitLineAtText = false;
    }
    if (!isRadial) {
      hasFarTail = hasChordTail;
      drawFarArrow = true;
    }
  }
  // The directions depend on the final arrowsInside, and the segments and tails below are measured
  // along them.
  computeArrowDirections();
  segmentCount = 0;
  computeRadialSegments();
  computeTails();
}

void OdRadialRecomputorEngine::applyTextMovement(int m, double arrowRoom, double) {
  if (fitMode < kDimAtfitBestFit && textInside && m != kDimTmoveWithLeader) return;
  computeTextDirection();
  textCenter = storedTextPosition;
  dimLineStart = dimLinePoint2;
  dimLineEnd = dimLinePoint1;
  // Without a text box the landing made by the called method is the whole connection, so none of
  // the size rules below apply.
  if (textBoxEmpty()) {
    placedTextPosition = storedTextPosition;
    arrowsInside = textInside;
    computeArrowDirections();
    moveWithDimensionLine(0.0);
    storedTextPosition = textCenter;
    return;
  }
  if (!isRadial && !textInside) drawFarArrow = true;
  const bool turned = textHorizontal || hasTextRotation;
  int mode = m;
  bool steep = false;
  if (turned) {
    // With a leader the text hangs from the joining point, so its stored position goes back to
    // that point before sides and distances are taken.
    if (m == kDimTmoveWithLeader) storedTextPosition = placedTextPosition;
    if (isRadialNearHorizontal())
      mode = kDimTmoveWithLeader;
    else
      steep = true;
  }
  const OdGeVector3d& u = radialDirection;
  // Chooses the side on which the text continues away from the circle; text nearer the far point
  // uses the opposite one.
  double s = sideOf(textInside ? -u : u);
  textNearFarPoint = false;
  if (!textInside && storedTextPosition.distanceTo(dimLinePoint1) < storedTextPosition.distanceTo(dimLinePoint2)) {
    textNearFarPoint = true;
    s = -s;
  }
  const int tad = verticalTextPosition;
  if (mode == kDimTmoveWithLeader && turned) {
    double l = textWidth(false) / 2.0 + textGap;
    if (steep &&
        (tad == kDimTadCentered || hasTextRotation || (m == kDimTmoveWithLeader && tad == kDimTadAbove && textInside)))
      l += arrowSpace;
    // The joining point is the inner edge of the text, so the centre lies half a width and the gap
    // further on, plus an arrow room where a steep line needs a visible landing.
    textCenter = placedTextPosition + horizontalAxis * (s * l);
  }
  bool lifted = false;
  if (needsTextOffset()) {
    applyTextOffset();
    lifted = textHorizontal;
    textOffsetApplied = true;
  }
  double f = textWidth(false);
  // From a stored centre, half the width reaches the outer edge of the text. From a joining point
  // the full width and the gap are needed.
  if (mode == kDimTmoveWithLine)
    f /= 2.0;
  else
    f += textGap;
  if (textFramed) f += textGap;
  // Under lifted text the landing runs along its whole width; beside text that is not lifted it
  // stops at the near edge.
  if (lifted || steep) {
    landingEnd = placedTextPosition;
    hasLanding = true;
    if (lifted) {
      landingStart = storedTextPosition + horizontalAxis * (s * f);
    } else if (mode == kDimTmoveWithLeader) {
      landingStart = storedTextPosition + horizontalAxis * (s * arrowSpace);
    } else {
      const double t = textWidth(false) / 2.0 + textGap;
      landingStart = dimgeom::sameDirection(horizontalAxis, storedTextPosition - landingEnd)
                         ? storedTextPosition - horizontalAxis * t
                         : storedTextPosition + horizontalAxis * t;
    }
  }
  // Directions come next because they follow from this flag, and the lines of the last call follow
  // from the directions.
  arrowsInside = (fitMode == kDimAtfitTextFirst && m == kDimTmoveWithLine)
                     ? arrowRoom < circleRadius
                     : (textInside || textNearFarPoint || textOnRadialLine);
  computeArrowDirections();
  moveWithDimensionLine(0.0);
}

void OdRadialRecomputorEngine::moveWithDimensionLine(double) {
  // These are references, so the assignment to p1 at the end changes dimLinePoint1 itself; the
  // true ends are saved just below.
  OdGePoint3d& p1 = dimLinePoint1;
  OdGePoint3d& p2 = dimLinePoint2;
  dimLineStart = p2;
  dimLineEnd = p1;
  segmentCount = 0;
  const OdGeVector3d& u = radialDirection;
  if (textBoxEmpty()) {
    hasLanding = true;
    landingStart = storedTextPosition;
    landingEnd = p2 + u * arrowSize2;
    return;
  }
  if (drawFarArrow && !arrowsInside) {
    farTailStart = dimLineEnd + arrowDirection2 * arrowSize1;
    farTailEnd = farTailStart + arrowDirection2 * arrowSize1;
    hasFarTail = true;
  }
  bool toFar = false;
  if (hasLanding) {
    hasChordTail = true;
    chordTailStart = landingEnd;
    // If the arrow lies on the landing's side, the tail stops behind the arrowhead. Otherwise it
    // runs to the chord point and the line goes on inside the circle.
    if (arrowsInside == textInside || textNearFarPoint || textOnRadialLine) {
      chordTailEnd = p2 + arrowDirection1 * arrowSize2;
      return;
    }
    chordTailEnd = p2;
    segmentCount = 1;
    toFar = true;
  } else {
    const OdGeVector3d v = (textInside || textNearFarPoint) ? -u : u;
    bool k = false;
    if (arrowsInside == textInside) {
      chordTailStart = flipArrow1 ? p2 : p2 + v * arrowSize2;
    } else {
      chordTailStart = p2;
      k = storedTextPosition.distanceTo(p2) < storedTextPosition.distanceTo(p1);
    }
    hasChordTail = true;
    const double h = textSpanAlongRadius() / 2.0;
    if (!textOffsetApplied) {
      // The tail stops at the near edge of text that sits in the line, half its span before the
      // centre. Beneath lifted text it carries on to the far edge.
      chordTailEnd = textHorizontal ? placedTextPosition : placedTextPosition - v * h;
    } else {
      const bool below = verticalTextPosition == kDimTadCentered && std::fabs(textVerticalFactor) > 1e-10 &&
                         0.7 - textVerticalFactor > 1e-10;
      chordTailEnd = below ? storedTextPosition - v * h : storedTextPosition + v * h;
    }
    if (!k) return;
    ++segmentCount;
    toFar = true;
  }
  if (toFar) {
    // The old far end is copied before p1 is replaced by the end behind the arrowhead; the other
    // order would leave a segment of no length.
    dimLineDirEnd = p1;
    p1 = p2 + arrowDirection1 * arrowSize2;
  }
}

void OdRadialRecomputorEngine::moveFreely(double) {
  // The half span is compared with the distances to both dimension points to see which of them the
  // text covers.
  const double h = textSpanAlongRadius() / 2.0;
  const double d2 = textCenter.distanceTo(dimLinePoint2), d1 = textCenter.distanceTo(dimLinePoint1);
  dimLineStart = dimLinePoint2;
  dimLineEnd = dimLinePoint1;
  segmentCount = 0;
  const OdGeVector3d& u = radialDirection;
  if (textBoxEmpty()) {
    if (arrowsInside) {
      dimLineDirEnd = dimLinePoint2 - u * arrowSize2;
      if (drawFarArrow) dimLinePoint1 += u * arrowSize1;
      segmentCount = 1;
    } else {
      chordTailStart = dimLineStart + u * arrowSize2;
      chordTailEnd = chordTailStart + u * arrowSize2;
      hasChordTail = true;
      if (drawFarArrow) {
        farTailStart = dimLineEnd - u * arrowSize1;
        farTailEnd = farTailStart - u * arrowSize1;
        hasFarTail = true;
      }
    }
    return;
  }
  arrowsInside = true;
  if (!textInside) {
    // Outside text that reaches over the far point but not the chord point sends the arrows out.
    // If it covers the chord point, they stay inside only when it covers the far point too.
    if (h <= d2 && h > d1) arrowsInside = false;
    if (h > d2) arrowsInside = h > d1;
    splitLineAtText = false;
  } else {
    OdGePoint3d x1, x2;
    if (intersectTextBox(x1, x2, true) != 0 && (d2 < h || d1 < arrowSpace + h)) arrowsInside = d2 < h ? h > d1 : false;
    splitLineAtText = arrowsInside;
  }
  computeArrowDirections();
  if (!arrowsInside) {
    chordTailStart = dimLinePoint2 + arrowDirection1 * arrowSize2;
    chordTailEnd = chordTailStart + arrowDirection1 * arrowSize2;
    hasChordTail = true;
  } else {
    computeRadialSegments();
  }
}

// ---------------------------------------------------------------------------------------------
// Large radial.

void OdRadialLargeRecomputorEngine::transformPoints(const OdGeMatrix3d& toPlane) {
  // The points are flattened after the transform, so the distances and crossings that follow are
  // purely in the plane.
  for (OdGePoint3d* p : {&centerPoint, &chordPoint, &overrideCenter, &jogPoint})
    *p = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, *p));
}

void OdRadialLargeRecomputorEngine::computeJogGeometry() {
  OdGeVector3d v = centerPoint - chordPoint;
  const double radius = dimgeom::dist2d(centerPoint, chordPoint);
  // Handles an override centre more than a radius beyond the centre on the chord's side. With
  // centre (0,0), chord point (10,0) and override centre (25,0), the leader must run outwards, so
  // its direction changes from (-1,0) to (1,0).
  if (radius < dimgeom::dist2d(centerPoint, overrideCenter)) {
    OdGePoint3d p;
    if (dimgeom::intersectLines(p, centerPoint, turnedLeft(v), overrideCenter, v) &&
        dimgeom::dist2d(p, overrideCenter) > radius) {
      const OdGeVector3d w = p - overrideCenter;
      if (w.length() > 1e-10 && dimgeom::sameDirection(w, v)) v = -v;
    }
  }
  leaderDirection = dimgeom::unit(v);
  // The side on which the override centre lies sets the sign of the jog angle.
  const double turn = dimgeom::ccwAngle(v, centerPoint - overrideCenter) > std::numbers::pi ? -jogAngle : jogAngle;
  const OdGeVector3d j = dimgeom::rotated(v, turn);
  OdGePoint3d x;
  // The jog crosses two parallels, one through the chord point and one through the override
  // centre. With centre (0,0), chord point (10,0), override centre (2,3), jog point (5,1.5) and 45
  // degrees, it runs from (6.5,3) to (3.5,0). Where a crossing fails, that end keeps its earlier
  // value.
  if (dimgeom::intersectLines(x, chordPoint, v, jogPoint, j)) jogEnd = dimgeom::flat(x);
  if (dimgeom::intersectLines(x, overrideCenter, v, jogPoint, j)) jogStart = dimgeom::flat(x);
  arrowTailPoint = chordPoint + leaderDirection * arrowSize1;
}

void OdRadialLargeRecomputorEngine::computeLargeTextDirection() {
  if (hasTextRotation || textHorizontal) return;
  OdGeVector3d w = centerPoint - chordPoint;
  const double a = dimgeom::ccwAngle(w, horizontalAxis);
  // Reverses a direction between 90 and 270 degrees, so that text along the leader does not run
  // backwards.
  if (a > std::numbers::pi / 2.0 && a < 4.71238898038469) w = -w;
  textDirection = dimgeom::unit(w);
}

void OdRadialLargeRecomputorEngine::applyLargeTextOffset(int m) {
  OdGeVector3d n;
  double d;
  if (!hasTextRotation && !textHorizontal) {
    if (verticalTextPosition == kDimTadCentered) return;
    // The cross product with the z axis turns the direction 90 degrees to the left, which is the
    // side above the text.
    n = dimgeom::unit(dimgeom::kZAxis.crossProduct(textDirection));
    d = textHeight(false) / 2.0 + textGap + (textFramed ? textGap : 0.0);
  } else {
    if (!(m < kDimTmoveFree && verticalTextPosition != kDimTadCentered && textHorizontal)) return;
    const OdGeVector3d w = centerPoint - chordPoint;
    n = dimgeom::unit(dimgeom::kZAxis.crossProduct(w));
    const double a = dimgeom::angleBetween(w, dimgeom::kXAxis);
    // Half the extent of a level box across the slanted leader; for a leader along the x axis that
    // is simply half the height.
    d = std::cos(a) * textHeight(true) / 2.0 + std::sin(a) * textWidth(true) / 2.0;
  }
  if (verticalTextPosition == kDimTadBelow) n = -n;
  textCenter += n * d;
  splitLineAtText = false;
}

void OdRadialLargeRecomputorEngine::placeLargeTextDefault(int m) {
  const double l = dimgeom::dist2d(jogEnd, chordPoint);
  // Puts the centre midway between the arrow's tail and the jog: with 10 from chord point to jog
  // and an arrow of 2, the centre is 6 from the chord point.
  textCenter = chordPoint + leaderDirection * (arrowSize1 + (l - arrowSize1) / 2.0);
  applyLargeTextOffset(m);
  // Set after the offset call, which may have cleared the flag, so this value is the one
  // splitLeaderAtText sees for unmoved text.
  splitLineAtText = verticalTextPosition == kDimTadCentered || hasTextRotation || textHorizontal;
}

// Needs the jog end, the final text centre and the text angle. Only crossings within the stretch
// from jog to chord point count; with none the leader stays whole.
void OdRadialLargeRecomputorEngine::splitLeaderAtText() {
  leaderSplit = false;
  if (!splitLineAtText || !isValidBox(primaryTextBox)) return;
  OdGePoint3d c[4];
  dimgeom::boxCorners(c, textCenter, textWidth(true), textHeight(true), textAngleOffset);
  std::vector<OdGePoint3d> x;
  for (int i = 0; i < 4; ++i) {
    OdGePoint3d q;
    if (dimgeom::intersectSegments(q, jogEnd, chordPoint, c[i], c[(i + 1) % 4])) x.push_back(q);
  }
  if (x.size() == 2) {
    const bool firstNear = dimgeom::dist2d(x[0], chordPoint) <= dimgeom::dist2d(x[1], chordPoint);
    splitNearPoint = firstNear ? x[0] : x[1];
    splitFarPoint = firstNear ? x[1] : x[0];
    leaderSplit = true;
    splitKind = 2;
  } else if (x.size() == 1) {
    leaderSplit = true;
    splitKind = 1;
    splitNearPoint = x[0];
    // One crossing means the box covers one end of the stretch. A crossing nearer the chord point
    // leaves the piece towards the jog; otherwise the piece towards the arrow remains.
    splitFarPoint = dimgeom::dist2d(x[0], chordPoint) < dimgeom::dist2d(x[0], jogEnd) ? jogEnd : arrowTailPoint;
  }
}

bool OdRadialLargeRecomputorEngine::computeLargeExtensionArc(double startAngle, double endAngle, double extension,
                                                             double offset) {
  // The radius comes straight from the points, since these are not moved when the leader is split.
  return extensionArcToChord(centerPoint, dimgeom::dist2d(chordPoint, centerPoint), chordPoint, startAngle, endAngle,
                             extension, offset, extensionArcStartAngle, extensionArcEndAngle);
}

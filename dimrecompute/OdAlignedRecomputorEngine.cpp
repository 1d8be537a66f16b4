/*
 * Lays out a linear dimension in a flat plane: line ends, text place, the split around the text,
 * arrow directions, outer stubs, landings, leaders and the jog. The methods work on shared member
 * fields, so order matters. setupLinearGeometry fixes axes and ends; then fitTextAndArrows with
 * placeTextAutomatically, or moveWithDimensionLine, moveWithLeader or moveFreely for user-placed
 * text, settles the text and the split flags. After that breakDimLineAtText settles segmentCount
 * and computeArrowDirections the inward flags, which computeDimLinePieces and buildJog read.
 * Positions along the line are measured from its midpoint.
 */
#include "dimrecompute/OdAlignedRecomputorEngine.h"

#include <algorithm>
#include <cmath>

#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "platform/Turn.h"
#include "text/mtext/OdDbMText.h"

namespace {
constexpr double kSteep = 0.2617993877991494;  // 15 degrees
}

OdAlignedRecomputorEngine::OdAlignedRecomputorEngine() = default;

double OdAlignedRecomputorEngine::lineLength() const { return dimLineDirEnd.distanceTo(dimLineDirStart); }
bool OdAlignedRecomputorEngine::isTextRotated() const { return std::fabs(textAngleOffset) > 1e-10; }
double OdAlignedRecomputorEngine::frameX(const OdGePoint3d& p) const {
  return (dimgeom::flat(p) - dimgeom::flat(dimLineMidpoint)).dot(dimLineDirection);
}
double OdAlignedRecomputorEngine::frameY(const OdGePoint3d& p) const {
  return (dimgeom::flat(p) - dimgeom::flat(dimLineMidpoint)).dot(dimgeom::kZAxis.crossProduct(dimLineDirection));
}

const OdGePoint3d& OdAlignedRecomputorEngine::nearerEnd(const OdGePoint3d& p, bool& isEnd) const {
  isEnd = p.distanceTo(dimLineEnd) <= p.distanceTo(dimLineStart);
  return isEnd ? dimLineEnd : dimLineStart;
}

void OdAlignedRecomputorEngine::transformPoints(const OdGeMatrix3d& toPlane) {
  OdRecomputorEngine::transformPoints(toPlane);
  definitionPoint = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, definitionPoint));
}

// Finds the ends of the dimension line and its unit axes: d from first to second end, e along the
// extension lines. With hasRotation the line lies at angle r, otherwise it runs parallel to the
// two measured points. b is the angle between line and extension lines, with 0 standing for
// square. Returns whether the line is parallel to the horizontal axis.
bool OdAlignedRecomputorEngine::setupLinearGeometry(double b, bool hasRotation, double r) {
  OdGeVector3d& d = dimLineDirection;
  OdGeVector3d& e = extLineDirection;
  if (!hasRotation) {
    if (dimLinePoint1.isEqualTo(dimLinePoint2)) {
      d = dimgeom::kXAxis;
      e = dimgeom::kYAxis;
      if (b != 0.0) e = dimgeom::rotated(e, -(std::numbers::pi / 2.0 - b));
      dimLineDirStart = definitionPoint;
    } else {
      d = dimLinePoint2 - dimLinePoint1;
      e = dimgeom::kZAxis.crossProduct(d);
      // Turns the square direction so that e stands at b from d: with d at 0 degrees and b at 60,
      // e starts at 90 and turns by -30 to 60.
      if (b != 0.0) e = dimgeom::rotated(e, b - std::numbers::pi / 2.0);
      OdGePoint3d x;
      // Slides the definition point along the line onto the second extension line, where it
      // becomes the second end. If the two do not meet, it stays.
      if (dimgeom::intersectLines(x, dimLinePoint2, e, definitionPoint, d)) definitionPoint = x;
      dimLineDirStart = definitionPoint;
    }
    dimLineDirEnd = dimLineDirStart - (dimLinePoint2 - dimLinePoint1);
    // Taken from the measured point to the line, so e also tells on which side the line lies. With
    // the point on the line that vector is zero and the earlier e is kept.
    if (!dimLineDirEnd.isEqualTo(dimLinePoint1)) e = dimLineDirEnd - dimLinePoint1;
  } else {
    e = b != 0.0 ? dimgeom::rotated(dimgeom::kYAxis, r - (std::numbers::pi / 2.0 - b))
                 : dimgeom::rotated(dimgeom::kYAxis, r);
    d = dimgeom::rotated(dimgeom::kXAxis, r);
    OdGePoint3d x;
    if (dimgeom::intersectLines(x, definitionPoint, d, dimLinePoint2, e)) definitionPoint = x;
    dimLineDirStart = definitionPoint;
    dimLineDirEnd = definitionPoint;
    if (dimgeom::intersectLines(x, definitionPoint, d, dimLinePoint1, e)) dimLineDirEnd = x;
    // Replaces the direction from r by the one from first to second end, which may be opposite. At
    // r = 0 with measured points at x = 10 and x = 2, d becomes -X.
    if (!dimLineDirEnd.isEqualTo(dimLineDirStart)) d = dimLineDirStart - dimLineDirEnd;
    if (!dimLineDirEnd.isEqualTo(dimLinePoint1)) e = dimLineDirEnd - dimLinePoint1;
  }
  // The names cross here: dimLineDirEnd is the end at dimLinePoint1 and becomes dimLineStart. The
  // two pairs can part later, when extendExtLineUnderText lengthens an extension line.
  dimLineStart = dimLineDirEnd;
  dimLineEnd = dimLineDirStart;
  dimLineMidpoint =
      OdGePoint3d((dimLineDirEnd.x + dimLineDirStart.x) / 2.0, (dimLineDirEnd.y + dimLineDirStart.y) / 2.0, 0.0);
  d = dimgeom::unit(d);
  e = dimgeom::unit(e);
  dimLineAlongHorizontal = dimgeom::parallel(d, horizontalAxis);
  return dimLineAlongHorizontal;
}

// Turns text that would read backwards or, when square to the horizontal axis, downwards. The 1e-5
// band keeps a nearly vertical direction from flipping on rounding noise.
void OdAlignedRecomputorEngine::keepTextReadable() {
  const double x = textDirection.dot(horizontalAxis);
  const double y = textDirection.dot(verticalAxis);
  if (x < -1e-5 || (std::fabs(x) <= 1e-5 && y < 0.0)) textDirection = -textDirection;
}

// Cuts the outline of the text box with the dimension line, or with a line through the text centre
// along d, and returns how many of first and second were set. The callers here use the points only
// when it returns 2.
int OdAlignedRecomputorEngine::intersectTextFrame(OdGePoint3d& first, OdGePoint3d& second, bool alongDimLine) {
  const double W = textWidth(true), H = textHeight(true);
  OdGePoint3d c[4];
  dimgeom::boxCorners(c, textCenter, W, H, textAngleOffset);
  OdGePoint3d a, b;
  if (alongDimLine) {
    a = dimgeom::flat(dimLineStart);
    b = dimgeom::flat(dimLineEnd);
  } else {
    a = dimgeom::flat(textCenter) - dimLineDirection * W;
    b = dimgeom::flat(textCenter) + dimLineDirection * W;
  }
  // Sides left, top, right, bottom.
  const OdGePoint3d sides[4][2] = {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
  std::vector<OdGePoint3d> hits;
  for (const auto& side : sides) {
    OdGePoint3d p;
    if (dimgeom::intersectSegments(p, a, b, side[0], side[1])) hits.push_back(p);
  }
  if (hits.size() == 2) {
    first = hits[0];
    second = hits[1];
    return 2;
  }
  if (hits.size() == 1) {
    first = hits[0];
    return 1;
  }
  // A diagonal hits each of two corners on both adjoining sides. Hits come in side order, so the
  // second may repeat the first, as at the top left corner; then the third is the other corner.
  if (hits.size() == 4) {
    first = hits[0];
    second = hits[1].isEqualTo(hits[0]) ? hits[2] : hits[1];
    return 2;
  }
  if (hits.size() == 3) {
    // A line through one corner and across the opposite side.
    first = hits[0];
    second = hits[1].isEqualTo(hits[0]) ? hits[2] : hits[1];
    return 2;
  }
  return 0;
}

// Length of the cut through the text box along the line's direction. An unrotated box 4 by 1 gives
// 4 for a horizontal line and 1 for a vertical one; without two crossings the result is 0. It is
// cached until cachedTextRunValid is cleared.
double OdAlignedRecomputorEngine::textRunAlongDimLine() {
  if (cachedTextRunValid) return cachedTextRun;
  computeTextFrame(true);
  OdGePoint3d p, q;
  cachedTextRun = intersectTextFrame(p, q, false) == 2 ? p.distanceTo(q) : 0.0;
  cachedTextRunValid = true;
  return cachedTextRun;
}

double OdAlignedRecomputorEngine::textRunAlongXAxis() {
  const OdGeVector3d saved = dimLineDirection;
  dimLineDirection = dimgeom::kXAxis;
  const double run = textRunAlongDimLine();
  dimLineDirection = saved;
  return run;
}

// Compares lengths with the line and records the outcome in flags. It can set allFitInside,
// arrowsFit and textFits to true and fitsWithText to false but does not reset them, so they must
// hold their defaults on entry.
void OdAlignedRecomputorEngine::measureFit(bool testText, bool testArrows, bool textInLine) {
  computeTextFrame(true);
  const double W = textWidth(true);
  const double L = lineLength();
  const double run = hasTextRotation ? textRunAlongDimLine() : W;
  const double a1 = arrowSize1, a2 = arrowSize2, g = textGap, s = arrowSpace;
  if (testArrows) {
    if (testText) {
      const double gg = textInLine ? g : 0.0;
      // Gaps count when the text cuts the line. With two arrows of 2.5, a run of 10 and a gap of
      // 0.6, in-line text needs more than 16.2, other text more than 15.
      if (a1 + a2 + run + 2.0 * gg < L)
        allFitInside = true;
      else
        fitsWithText = false;
    }
    if (a1 + a2 + 2.0 * g <= L) arrowsFit = true;
  }
  if (testText) {
    const double span = hasTextRotation ? textFrameSpan() : W;
    if (span < L) {
      textFits = true;
      textWiderThanArrows = 2.0 * s + 2.0 * g <= span;
    }
  }
}

// Decides whether text and arrows go inside, then whether the text is horizontal. hasTextRotation
// is set early, for horizontal text on a slanted line, because the lengths in measureFit depend on
// it; it is cleared at the end if the text follows the line after all.
void OdAlignedRecomputorEngine::fitTextAndArrows(int fitModeValue, bool forceInside) {
  const int just = textJustification, tad = verticalTextPosition;
  const double tvp = textVerticalFactor;
  if (textInsideHorizontal && !dimLineAlongHorizontal && just < kDimJustOverFirst) hasTextRotation = true;
  // Text over an extension line takes no room on the dimension line, so just the arrows are
  // tested.
  if (isOverExtensionLine(just)) {
    computeTextFrame(true);
    arrowsFit = arrowSize1 + arrowSize2 + 2.0 * textGap <= lineLength();
    if (!arrowsFit) arrowsInside = false;
    return;
  }
  // t tells whether the text sits in the line and so needs gaps. Centred text with a factor over
  // 0.7 counts as lifted off: at height 2.5, a factor of 0.8 moves its centre by 2.0.
  bool t = true;
  if (tad == kDimTadCentered && tvp > 0.7) t = false;
  if (tad == kDimTadOutside || tad == kDimTadJis) t = false;
  if ((tad == kDimTadAbove || tad == kDimTadBelow) && !hasTextRotation) t = false;
  const bool R = isTextRotated() || (tad < kDimTadOutside && textInsideHorizontal && !dimLineAlongHorizontal);
  const bool inLine = (R && tvp <= 0.7) || t;
  measureFit(true, true, inLine);
  // For text off the line it is enough that arrows and text each fit by themselves, so the summed
  // result of measureFit is replaced.
  if (!inLine) allFitInside = arrowsFit && textFits;
  if (forceInside) {
    textInside = true;
    arrowsInside = allFitInside;
  } else {
    resolveTextPlacement(fitModeValue);
  }
  if (!isTextRotated()) {
    if ((textInside && textInsideHorizontal) || (!textInside && textOutsideHorizontal))
      textHorizontal = true;
    else
      hasTextRotation = false;
  }
}

void OdAlignedRecomputorEngine::placeTextAutomatically(int m, double x) {
  // The result is not used; the call measures the text frame and fills the cache for the line's
  // own direction.
  textRunAlongDimLine();
  const int just = textJustification, tad = verticalTextPosition;
  if (textInside) {
    placeTextInside(x);
    bool call;
    // call tells whether the text is then shifted off the line. Horizontal text on a slanted line
    // with Above or Below stays put, and splitLineAtText below makes it cut the line instead.
    if (tad == kDimTadCentered)
      call = std::fabs(textVerticalFactor) > 1e-5 && (dimLineAlongHorizontal || !hasTextRotation);
    else
      call = !(hasTextRotation && !textHorizontal) &&
             !((tad == kDimTadAbove || tad == kDimTadBelow) && textHorizontal && hasTextRotation);
    if (call) applyVerticalTextPosition();
    if (just > kDimJustBesideSecond)
      textInside = false;
    else if (tad == kDimTadCentered)
      splitLineAtText = textVerticalFactor <= 0.7;
    else
      splitLineAtText = hasTextRotation && !call;
  } else {
    splitLineAtText = false;
    if (just < kDimJustOverFirst && (m == kDimTmoveWithLeader || m == kDimTmoveFree)) {
      placeTextAboveDimLine(m, x);
      if (textHorizontal) textDirection = horizontalAxis;
      // Leaves before the last assignment, because placeTextAboveDimLine has stored a position
      // that can differ from textCenter by half a text width.
      return;
    }
    placeTextOutside();
  }
  storedTextPosition = textCenter;
}

void OdAlignedRecomputorEngine::placeTextInside(double x) {
  const double W = textWidth(true);
  double h = W / 2.0;
  int just = textJustification;
  const OdGeVector3d& d = dimLineDirection;
  const double s = arrowSpace, g = textGap;
  if (!fitsWithText && (just == kDimJustBesideFirst || just == kDimJustBesideSecond)) just = kDimJustCentered;
  if (just == kDimJustCentered) {
    textCenter = dimLineMidpoint;
    // Centres on the free part of the line when the arrows differ. On a line of 20 with s = 2.5
    // and an arrow at the first end alone, the centre moves from 10 to 11.25, the middle of 2.5 to
    // 20.
    if (arrowSize1 != arrowSize2) textCenter += (arrowSize1 == 0.0 ? -d : d) * (s / 2.0);
    textDirection = d;
  } else if (just == kDimJustBesideFirst || just == kDimJustBesideSecond) {
    if (hasTextRotation) h = textRunAlongDimLine() / 2.0;
    const double gap = (oneSideSuppressed && verticalTextPosition != kDimTadCentered) ? 0.0 : g;
    textCenter = just == kDimJustBesideFirst ? dimLineDirEnd + d * (s + gap + h) : dimLineDirStart - d * (s + gap + h);
    textDirection = d;
  } else if (isOverExtensionLine(just)) {
    // Text over an extension line reads along it, from the measured point outwards, and starts x
    // beyond the line end. If the measured point lies on the line there is no such direction, so
    // the perpendicular serves.
    OdGeVector3d v = just == kDimJustOverFirst ? dimLineDirEnd - dimLinePoint1 : dimLineDirStart - dimLinePoint2;
    if (v.length() <= 1e-10) v = dimgeom::perp(d);
    v = dimgeom::unit(v);
    textCenter = (just == kDimJustOverFirst ? dimLineDirEnd : dimLineDirStart) + v * (h + x);
    textDirection = v;
    segmentCount = 1;
  }
  if (textHorizontal)
    textDirection = horizontalAxis;
  else
    keepTextReadable();
  textDirection = dimgeom::unit(textDirection);
}

// Finds the direction in which textOffsetDistance is applied. It reads textDirection,
// textHorizontal and textInside, so those must be settled first. Below gets the same direction as
// Above; applyVerticalTextPosition negates the distance for it.
void OdAlignedRecomputorEngine::computeTextUpDirection() {
  const OdGeVector3d& d = dimLineDirection;
  const int just = textJustification, tad = verticalTextPosition;
  OdGeVector3d up = d.isEqualTo(dimgeom::kYAxis) ? -d : d;
  auto n = [](const OdGeVector3d& v) { return dimgeom::perp(v); };
  if (tad == kDimTadCentered && std::fabs(textVerticalFactor) > 1e-5) {
    if (just < kDimJustOverFirst) {
      up = n(d);
      if (up.y < 0.0 || std::fabs(up.y) <= 1e-10) up = -up;
    } else {
      up = n(textDirection);
      if (!(textDirection.y > 0.0)) up = -up;
    }
    textUpDirection = up;
    return;
  }
  if (tad == kDimTadAbove || tad == kDimTadJis || tad == kDimTadBelow) {
    if (just < kDimJustOverFirst || textPositionGiven) {
      if (!textHorizontal) {
        up = n(textDirection);
      } else if (textInside) {
        up = n(d);
        if (std::fabs(up.y) <= 1e-10)
          up = -horizontalAxis;
        else if (up.y < 0.0)
          up = -up;
      } else {
        up = verticalAxis;
      }
    } else {
      up = n(textDirection);
      if (!(textDirection.y > 0.0)) up = -up;
    }
  } else if (tad == kDimTadOutside) {
    up = n(d);
    // e normally points from the measured points to the line, so this picks the side away from the
    // measured object.
    if (up.dot(extLineDirection) < 0.0) up = -up;
    if (!textInside && textHorizontal) up = verticalAxis.dot(up) > 0.0 ? verticalAxis : -verticalAxis;
    if (just >= kDimJustOverFirst && !textPositionGiven) up = n(up);
  }
  textUpDirection = up;
}

// Half the extent of the text box along the up direction, so that horizontal text just clears a
// slanted line. For half sizes 4 and 3 the radius is 5; straight up gives 3, sideways 4, and other
// angles follow the cosine.
double OdAlignedRecomputorEngine::horizontalTextClearance() {
  double a = dimgeom::angleBetween(textUpDirection, horizontalAxis);
  if (a > std::numbers::pi / 2.0) a = std::numbers::pi - a;
  const double w = textWidth(true) / 2.0, k = textHeight(true) / 2.0;
  double r = 0.0;
  if (w > 0.0 || k > 0.0) r = std::sqrt(w * w + k * k) * std::cos(a - std::atan2(k, w));
  return r + (textFramed ? textGap : 0.0);
}

// Distance from the line to the text centre along the up direction. For centred text it is height
// times factor, so a negative factor moves the text to the other side. Other text with its own
// angle gets 0.
double OdAlignedRecomputorEngine::textOffsetDistance() {
  const int tad = verticalTextPosition;
  if (tad == kDimTadCentered)
    return std::fabs(textVerticalFactor) > 1e-5 ? textHeight(false) * textVerticalFactor : 0.0;
  if (isTextRotated()) return 0.0;
  if (textPositionGiven) {
    if (textHorizontal && textInside) {
      if (tad > kDimTadAbove || ((tad == kDimTadAbove || tad == kDimTadBelow) && dimLineAlongHorizontal))
        return horizontalTextClearance();
      return 0.0;
    }
  } else if (textHorizontal && textJustification < kDimJustOverFirst) {
    return horizontalTextClearance();
  }
  return textHeight(true) / 2.0 + (textFramed ? textGap : 0.0);
}

void OdAlignedRecomputorEngine::applyVerticalTextPosition() {
  const int tad = verticalTextPosition, just = textJustification;
  const OdGeVector3d& d = dimLineDirection;
  // Horizontal text that does not follow the line is not lifted for Above; it stays on the line
  // and cuts it.
  if (hasTextRotation && !isTextRotated() && tad == kDimTadAbove && !textDirection.isEqualTo(d) &&
      !textDirection.isEqualTo(-d)) {
    splitLineAtText = true;
    return;
  }
  if (tad == kDimTadCentered) {
    splitLineAtText = true;
    if (std::fabs(textVerticalFactor) > 1e-5) {
      computeTextUpDirection();
      textCenter += textUpDirection * textOffsetDistance();
      extendExtLineUnderText();
      if (textVerticalFactor > 0.7 || just > kDimJustBesideSecond) splitLineAtText = false;
    }
    return;
  }
  if (tad > kDimTadBelow) return;
  if (hasTextRotation && isTextRotated() && just > kDimJustBesideSecond) return;
  computeTextUpDirection();
  const double off = textOffsetDistance();
  textCenter += textUpDirection * (tad == kDimTadBelow ? -off : off);
  splitLineAtText = false;
  if (!(isTextRotated() && hasTextRotation)) extendExtLineUnderText();
}

// Lengthens the extension line by the text width so that it runs along text placed over it. It
// moves dimLineDirEnd or dimLineDirStart and leaves dimLineStart and dimLineEnd, the ends of the
// dimension line itself.
void OdAlignedRecomputorEngine::extendExtLineUnderText() {
  const int just = textJustification;
  if (hasTextRotation || just < kDimJustOverFirst || just > kDimJustOverSecond) return;
  OdGeVector3d v = just == kDimJustOverFirst ? dimLineDirEnd - dimLinePoint1 : dimLineDirStart - dimLinePoint2;
  if (v.length() <= 1e-10) v = dimgeom::perp(dimLineDirection);
  v = dimgeom::unit(v);
  const double w = textWidth(true);
  if (just == kDimJustOverFirst)
    dimLineDirEnd += v * w;
  else
    dimLineDirStart += v * w;
}

void OdAlignedRecomputorEngine::placeTextOutside() {
  if (textJustification > kDimJustBesideSecond) return;
  if (textOutsideHorizontal && !dimLineAlongHorizontal)
    placeTextOutsideHorizontal();
  else
    placeTextOutsideAligned(std::max(arrowSize1, arrowSize2));
}

// Places text past one end, in the line's direction. With s = 2.5, W = 10 and arrows outside, the
// centre lies 5 + 2.5 + 2.5 = 10 from the end, which leaves 5 for arrow and stub.
void OdAlignedRecomputorEngine::placeTextOutsideAligned(double u) {
  const double s = arrowSpace, W = textWidth(true);
  const double e2 = arrowsInside ? 0.0 : s;
  const double h = (hasTextRotation ? textRunAlongDimLine() : W) / 2.0;
  const OdGeVector3d& d = dimLineDirection;
  OdGePoint3d base;
  OdGeVector3d v;
  bool firstSide;
  if (textJustification == kDimJustBesideFirst || textToFirstSide) {
    base = dimLineStart;
    v = -d;
    firstSide = true;
  } else {
    base = dimLineEnd;
    v = d;
    firstSide = false;
  }
  const double size = firstSide ? arrowSize1 : arrowSize2;
  const bool flipped = firstSide ? flipArrow1 : flipArrow2;
  const double p = (size > 0.0 && !flipped) ? e2 : 0.0;
  const double q = flipped ? e2 : 0.0;
  textCenter = base + v * (h + s + e2);
  textDirection = v;
  keepTextReadable();
  // Lifted text gets a landing that runs on beneath its whole width. Text in the line gets the
  // stub of length s further down.
  if (!hasTextRotation && verticalTextPosition != kDimTadCentered) {
    computeTextUpDirection();
    applyVerticalTextPosition();
    landingEnd = base + v * p;
    landingStart = landingEnd + v * (W + s + q);
    hasLanding = true;
    return;
  }
  landingEnd = arrowsInside ? base : base + v * u;
  landingStart = landingEnd + v * s;
  hasLanding = true;
}

void OdAlignedRecomputorEngine::placeTextOutsideHorizontal() {
  const OdGeVector3d& d = dimLineDirection;
  double a = dimgeom::angleBetween(d, horizontalAxis);
  OdGeVector3d hx = horizontalAxis;
  // Folds the angle into 0 to 90 degrees and keeps in hx the horizontal direction that goes along
  // with d. For d at 150 degrees, a becomes 30 and hx points left.
  if (std::numbers::pi / 2.0 - a < -1e-10 || (std::fabs(std::numbers::pi / 2.0 - a) <= 1e-10 && d.y < 0.0)) {
    a = std::numbers::pi - a;
    hx = -hx;
  }
  const bool steep = a > kSteep && !textToFirstSide;
  const double s = arrowSpace;
  double m = (steep && verticalTextPosition == kDimTadCentered) ? s : 0.0;
  double h;
  if (!isTextRotated()) {
    h = textWidth(true) / 2.0;
  } else if (steep) {
    // The cache holds the run along the dimension line from placeTextAutomatically; without
    // clearing it the call for the X axis would return that length.
    cachedTextRunValid = false;
    h = textRunAlongXAxis() / 2.0;
    m = s;
  } else {
    h = textRunAlongDimLine() / 2.0;
  }
  const double c = m + h;
  const double u = arrowsInside ? 0.0 : s;
  OdGeVector3d landingDir;
  OdGePoint3d outerEnd;
  if (textJustification == kDimJustBesideFirst || textToFirstSide) {
    textCenter = dimLineStart - d * (s + u) - hx * c;
    outerLine1Start = arrowsInside ? dimLineStart : dimLineStart - d * arrowSize1;
    outerLine1End = outerLine1Start - d * s;
    hasOuterLine1 = true;
    landingDir = -hx;
    outerEnd = outerLine1End;
  } else {
    // Goes out along the slanted line and then sideways. With s = 2.5, arrows of 2.5 outside and
    // centred text 10 wide on a steep line, the centre is 5 out and 7.5 across; the outer line
    // ends 5 out and the landing covers the first 2.5 across.
    textCenter = dimLineEnd + d * (s + u) + hx * c;
    outerLine2Start = arrowsInside ? dimLineEnd : dimLineEnd + d * arrowSize2;
    outerLine2End = outerLine2Start + d * s;
    hasOuterLine2 = true;
    landingDir = hx;
    outerEnd = outerLine2End;
  }
  if (steep) {
    landingEnd = outerEnd;
    const double run = (verticalTextPosition == kDimTadCentered || isTextRotated()) ? s : textWidth(false) + textGap;
    landingStart = landingEnd + landingDir * run;
    hasLanding = true;
  }
  if (verticalTextPosition != kDimTadCentered && !isTextRotated()) {
    const double off = textOffsetDistance();
    textCenter += verticalAxis * (verticalTextPosition == kDimTadBelow ? -off : off);
  }
}

// P is the near end of the text and v leads along the text. In-line text gets a short piece that
// stops a gap before P. Lifted text is underlined from a gap before P to a gap past its end: width
// 10 and gap 0.6 give 11.2.
void OdAlignedRecomputorEngine::setLeaderToText(const OdGePoint3d& P, const OdGeVector3d& v) {
  const double g = textGap;
  leaderEnd = dimLineMidpoint;
  if (verticalTextPosition == kDimTadCentered || hasTextRotation) {
    leaderStart = P - v * g;
    leaderBend = leaderStart - v * (2.0 * g);
  } else {
    leaderStart = P + v * (textWidth(false) + g);
    leaderBend = P - v * g;
  }
}

void OdAlignedRecomputorEngine::placeTextAboveDimLine(int m, double x) {
  const OdGeVector3d& d = dimLineDirection;
  const OdGeVector3d& e = extLineDirection;
  const double g = textGap;
  if (m == kDimTmoveFree) {
    const double h = textHeight(false) / 2.0;
    textCenter = dimLineMidpoint + e * (h + x + 1.5 * g);
    if (e.y < 0.0) textCenter += e * (2.0 * h);
    textDirection = d;
    keepTextReadable();
    storedTextPosition = textCenter;
  } else {
    // Both fields are changed for the steps below, setLeaderToText among them, and restored before
    // the end, since later steps need the real settings.
    const OdInt16 savedTad = verticalTextPosition;
    const bool savedRotation = hasTextRotation;
    if (isTextRotated()) verticalTextPosition = 0;
    const bool flagged = hasTextRotation || textHorizontal;
    OdGeVector3d u, w;
    if (flagged) {
      textDirection = horizontalAxis;
      u = dimLineDirStart - dimLinePoint2;
      if (u.length() > 1e-10) u = dimgeom::unit(u);
      w = u.x < -1e-10 ? horizontalAxis : -horizontalAxis;
    } else {
      u = e;
      textDirection = d;
      keepTextReadable();
      w = d.x > 0.0 ? -d : d;
    }
    const double k = textHeight(false) / 2.0;
    double offset;
    const bool twoLine = fixedTextSize && secondTextHeight > 0.0;
    if (twoLine) {
      offset = k + x + 2.5 * g + secondTextHeight / 2.0;
    } else if (flagged) {
      const bool against = w.isSameDirectionAs(-u);
      if (against) textClearOfDimLine = true;
      offset = textHeight(false) * (against ? 2.0 : 1.0) + x + 0.5 * g;
    } else {
      offset = k + x + 1.5 * g;
    }
    const bool down = flagged ? e.y < 0.0 : e.y <= 0.0;
    if (down) offset += twoLine ? 2.0 * k + 2.0 * g + secondTextHeight : 2.0 * k;
    // Moves the text sideways as it gets further away. The tangent is about 0.3, so an offset of
    // 10 gives 3.
    const double slant = flagged ? 0.0 : std::tan(0.291457) * offset;
    const double gg = verticalTextPosition == kDimTadCentered ? 3.0 * g : g;
    const OdGePoint3d P = dimLineMidpoint + u * offset - w * (gg + slant);
    double half = 0.0;
    bool leader = false;
    if (!textInside && offset - g >= arrowSpace) {
      if (!isTextRotated()) hasTextRotation = false;
      setLeaderToText(P, -w);
      half = textWidth(false) / 2.0;
      hasLeader = true;
      leader = true;
    }
    const double t = verticalTextPosition != kDimTadCentered ? g + k + (textFramed ? g : 0.0) : 0.0;
    textCenter = P - w * half + dimgeom::perp(textDirection) * t;
    // With a leader the stored position is the near end of the text; without one half is 0 and it
    // equals the centre.
    storedTextPosition = leader ? textCenter + w * half : textCenter;
    hasTextRotation = savedRotation;
    verticalTextPosition = savedTad;
  }
  // Marked as inside although it stands off the line, so that computeOuterLines does not treat it
  // as text past an end.
  textInside = true;
  splitLineAtText = false;
  segmentCount = 1;
}

// Orders the two crossings so that textGapStart is the one nearer to dimLineStart. A line that the
// text does not cross twice falls back to one piece, whatever splitLineAtText says.
void OdAlignedRecomputorEngine::breakDimLineAtText() {
  if (splitLineAtText) {
    computeTextFrame(true);
    OdGePoint3d p, q;
    if (intersectTextFrame(p, q, true) == 2) {
      if (p.distanceTo(dimLineStart) < q.distanceTo(dimLineStart)) {
        textGapStart = p;
        textGapEnd = q;
      } else {
        textGapStart = q;
        textGapEnd = p;
      }
      return;
    }
  }
  segmentCount = 1;
}

void OdAlignedRecomputorEngine::computeArrowDirections() {
  // An arrow takes the inner side of its end when it is inside and not flipped, or outside and
  // flipped.
  arrowInward1 = arrowsInside != flipArrow1;
  arrowInward2 = arrowsInside != flipArrow2;
  const OdGeVector3d& d = dimLineDirection;
  arrowDirection1 = arrowInward1 ? d : -d;
  arrowDirection2 = arrowInward2 ? -d : d;
  if (flipArrow1 && std::fabs(arrowSize1) <= 1e-10)
    arrowDirection1 = dimgeom::rotated(arrowDirection1, std::numbers::pi / 2.0);
  if (flipArrow2 && std::fabs(arrowSize2) <= 1e-10)
    arrowDirection2 = dimgeom::rotated(arrowDirection2, std::numbers::pi / 2.0);
}

void OdAlignedRecomputorEngine::computeDimLinePieces() {
  const OdGeVector3d& d = dimLineDirection;
  const double s = arrowSpace;
  const OdGePoint3d a = (arrowInward1 && arrowSize1 > 0.0) ? dimLineStart + d * s : dimLineStart;
  const OdGePoint3d b = (arrowInward2 && arrowSize2 > 0.0) ? dimLineEnd - d * s : dimLineEnd;
  if (segmentCount == 2) {
    innerLineStart = a;
    innerLineEnd = b;
  } else if (segmentCount == 1) {
    innerLineStart = a;
    innerLineEnd = b;
    // The pieces run from innerLineStart to textGapStart and from textGapEnd to innerLineEnd. For
    // a whole line the gap points are set crosswise, so that either piece covers it from a to b:
    // ends 0 and 20 with s = 2.5 and both arrows inside give 2.5 to 17.5.
    textGapEnd = a;
    textGapStart = b;
  }
}

// Adds the stubs behind arrows that lie outside and lengthens the inner line by x. p and q mark
// ends whose arrow is flipped or has no size; those are the ends that x may extend.
void OdAlignedRecomputorEngine::computeOuterLines(bool f, double x) {
  const OdGeVector3d& d = dimLineDirection;
  const double s = arrowSpace;
  bool p = flipArrow1 || std::fabs(arrowSize1) <= 1e-10;
  bool q = flipArrow2 || std::fabs(arrowSize2) <= 1e-10;
  auto outer1 = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    outerLine1Start = a;
    outerLine1End = b;
    hasOuterLine1 = true;
  };
  auto outer2 = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    outerLine2Start = a;
    outerLine2End = b;
    hasOuterLine2 = true;
  };
  if (!arrowsInside) {
    const int just = textJustification;
    if (!textInside && !textPositionGiven) {
      if (just == kDimJustCentered || just == kDimJustBesideSecond) {
        const OdGePoint3d a = p ? dimLineStart : dimLineStart - d * s;
        outer1(a, a - d * (flipArrow1 ? 2.0 * s : s));
        // Cleared because this stub already carries the line past its first end, so x must not
        // extend it there again.
        p = false;
      } else if (just == kDimJustBesideFirst) {
        const OdGePoint3d a = q ? dimLineEnd : dimLineEnd + d * s;
        outer2(a, a + d * s);
      } else {
        if (arrowSize1 != 0.0) outer1(dimLineStart - d * s, dimLineStart - d * (2.0 * s));
        if (arrowSize2 != 0.0) outer2(dimLineEnd + d * s, dimLineEnd + d * (2.0 * s));
      }
    } else if (textInside && f && !textPositionGiven) {
      // The arrowheads outside are suppressed with their lines.
    } else {
      bool b = p, c = q;
      if (textPositionGiven && hasLeader) {
        if (textCenter.distanceTo(dimLineEnd) < textCenter.distanceTo(dimLineStart))
          c = true;
        else
          b = true;
      }
      if (!b) outer1(dimLineStart - d * s, dimLineStart - d * (2.0 * s));
      if (!c) outer2(dimLineEnd + d * s, dimLineEnd + d * (2.0 * s));
    }
  }
  if (std::fabs(x) > 1e-10) {
    if (textInside || textJustification > kDimJustBesideSecond || textPositionGiven) {
      if (p) innerLineStart -= d * x;
      if (q) innerLineEnd += d * x;
    } else if (textJustification == kDimJustCentered || textJustification == kDimJustBesideSecond) {
      if (p) innerLineStart -= d * x;
    }
  }
  // Covers a case the first block skips: with arrows inside, a flipped arrow turns to the outer
  // side and needs its stub there.
  if (flipArrow1 && !arrowInward1 && arrowSize1 > 0.0) outer1(dimLineStart - d * s, dimLineStart - d * (2.0 * s));
  if (flipArrow2 && !arrowInward2 && arrowSize2 > 0.0) outer2(dimLineEnd + d * s, dimLineEnd + d * (2.0 * s));
}

// For an unsplit line, marks the stretch beside the text as if the text had cut it: a centre at 3
// with width 4 gives 1 to 5 from the midpoint.
void OdAlignedRecomputorEngine::projectTextOntoDimLine() {
  if (segmentCount != 1) return;
  const double t = frameX(textCenter);
  const double W = textWidth(true);
  const OdGeVector3d& d = dimLineDirection;
  textGapStart = dimgeom::flat(dimLineMidpoint) + d * (t - W / 2.0);
  textGapEnd = dimgeom::flat(dimLineMidpoint) + d * (t + W / 2.0);
}

// Puts a zigzag into the dimension line near J. On success J holds its actual centre, points its
// four corners, and the gap and remainder points are moved round it. On false J and the line are
// unchanged, but points may already be filled, so the caller must go by the result.
bool OdAlignedRecomputorEngine::buildJog(OdGePoint3d& J, double f, std::vector<OdGePoint3d>& points, OdDbMText* second,
                                         bool sd1, bool sd2) {
  if (!textInside || !(arrowInward1 || arrowInward2)) return false;
  const OdGeVector3d& d = dimLineDirection;
  const OdGeVector3d n = dimgeom::perp(d);
  const double g = textGap, s = arrowSpace;
  double c = textHeight(false) * f;
  OdGePoint3d T = textCenter;
  if (fixedTextSize && second) {
    OdGeExtents3d box;
    double h2 = 0.0;
    if (unrotatedExtents(second, box)) h2 = box.maxPoint().y - box.minPoint().y;
    c = (h2 + textHeight(false) + 2.0 * g) * f;
    T = textCenter - dimgeom::perp(textDirection) * (textHeight(false) / 2.0 + g);
  }
  OdGePoint3d P;
  if (!dimgeom::intersectLines(P, dimgeom::flat(J), n, dimgeom::flat(definitionPoint), d)) return false;
  const double L = lineLength();
  const double dA = P.distanceTo(dimLineDirEnd), dB = P.distanceTo(dimLineDirStart);
  // Rejects a centre off the line or too near an end. Text height 2.5 and f = 1.5 give c = 3.75;
  // with s = 2.5 the line must be at least 8.75 long and P at least 4.375 from either end.
  if (std::fabs(L - dA - dB) > 1e-10 || L - 2.0 * s < c || std::min(dA, dB) < c / 2.0 + s) return false;
  if (!(sd1 && sd2)) {
    const bool nearEnd = P.distanceTo(textGapEnd) < P.distanceTo(textGapStart);
    if (nearEnd ? sd2 : sd1) return false;
  }
  auto jogPoints = [&](const OdGePoint3d& at) {
    points.clear();
    // Runs from the second-end side back to the first: c = 6 gives (3, 0), (1, -3), (-1, 3), (-3,
    // 0) along d and n.
    points.push_back(at + d * (c / 2.0));
    points.push_back(at + d * (c / 6.0) - n * (c / 2.0));
    points.push_back(at - d * (c / 6.0) + n * (c / 2.0));
    points.push_back(at - d * (c / 2.0));
  };
  jogPoints(P);
  if (segmentCount == 1) {
    const OdGePoint3d J1 = P + d * (c / 2.0), J4 = P - d * (c / 2.0);
    if (!sd1) {
      jogRemainderStart = J1;
      jogRemainderEnd = textGapEnd;
      textGapEnd = J4;
      hasJogRemainder = true;
    } else if (!sd2) {
      jogRemainderStart = J4;
      jogRemainderEnd = textGapStart;
      textGapStart = J1;
      hasJogRemainder = true;
    } else {
      textGapStart = J4;
      textGapEnd = J1;
    }
  } else if (segmentCount == 2) {
    const double halfGap = textGapStart.distanceTo(textGapEnd) / 2.0;
    bool moved = false;
    // A jog that would touch the text gap is pushed against its edge. With a gap from 8 to 12,
    // text centre 10, c = 3 and P at 12.5 on a line of 20, P moves to 13.5.
    if (P.distanceTo(T) < halfGap + c / 2.0) {
      if (P.distanceTo(T) > halfGap && P.distanceTo(dimLineDirEnd) > P.distanceTo(dimLineDirStart))
        P = textGapEnd + d * (c / 2.0);
      else
        P = textGapStart - d * (c / 2.0);
      if (P.distanceTo(dimLineStart) < s + c / 2.0 || P.distanceTo(dimLineEnd) < s + c / 2.0) return false;
      jogPoints(P);
      moved = true;
    }
    const OdGePoint3d J1 = P + d * (c / 2.0), J4 = P - d * (c / 2.0);
    if (P.distanceTo(textGapStart) < P.distanceTo(textGapEnd)) {
      jogRemainderStart = J1;
      jogRemainderEnd = textGapStart;
      textGapStart = J4;
    } else {
      jogRemainderStart = J4;
      jogRemainderEnd = textGapEnd;
      textGapEnd = J1;
    }
    // A shifted jog starts right at the text gap, so the piece between them has no length and is
    // dropped.
    hasJogRemainder = !moved;
  }
  J = P;
  return true;
}

void OdAlignedRecomputorEngine::placeSecondTextLine(OdDbMText* R, std::vector<OdGePoint3d>& K) {
  if (!R) return;
  const OdGeVector3d down = -dimgeom::perp(textDirection);
  const double h1 = textHeight(false) / 2.0, g = textGap;
  OdGeExtents3d box;
  double h2 = 0.0, w2 = 0.0;
  if (unrotatedExtents(R, box)) {
    h2 = (box.maxPoint().y - box.minPoint().y) / 2.0;
    w2 = box.maxPoint().x - box.minPoint().x;
  }
  OdGePoint3d at = dimgeom::flat(textCenter) + down * (h1 + h2 + 2.0 * g);
  if (hasLeader && w2 < fixedTextWidth) at += textDirection * ((w2 - fixedTextWidth) / 2.0);
  R->setInsertionPoint(at);
  R->setXAxisDirection(textDirection);
  if (textFramed) {
    const double W = textWidth(true);
    K.clear();
    // The frame encloses both lines with a gap outside each: half heights of 1.25 and a gap of 0.6
    // give a height of 7.4.
    const OdGePoint3d k0 = at + down * (g + h2) - textDirection * (W / 2.0);
    const OdGePoint3d k1 = k0 - down * (2.0 * (2.0 * g + h1 + h2));
    K.push_back(k0);
    K.push_back(k1);
    K.push_back(k1 + textDirection * W);
    K.push_back(k0 + textDirection * W);
  }
}

// ---------------------------------------------------------------------------------------------
// User-placed text.

void OdAlignedRecomputorEngine::arrowFitTest() {
  computeTextFrame(true);
  if (arrowSize1 + arrowSize2 + 2.0 * textGap <= lineLength()) arrowsFit = true;
  arrowsInside = arrowsFit;
}

void OdAlignedRecomputorEngine::classifyForDimLine() {
  const OdGePoint3d T = textCenter;
  const double tx = frameX(T), p1 = frameX(dimLineStart), p2 = frameX(dimLineEnd);
  textInside = p1 < tx && tx < p2;
  if (!hasTextRotation && ((textInsideHorizontal && textInside) || (textOutsideHorizontal && !textInside)))
    textHorizontal = true;
  dimLineAlongHorizontal = dimgeom::parallel(dimLineDirection, horizontalAxis);
  const int tad = verticalTextPosition;
  if (textInside && (hasTextRotation || tad == kDimTadCentered ||
                     (textHorizontal && tad == kDimTadAbove && !dimLineAlongHorizontal))) {
    const double W = textWidth(true);
    const double h = ((textHorizontal || hasTextRotation) ? textRunAlongDimLine() : W) / 2.0;
    // Text in the line must leave both arrows room. On a line from -10 to 10 with arrows of 2.5
    // and h = 4, a centre outside -3.5 to 3.5 sends the arrows out.
    if (tx < p1 + arrowSize1 + h || tx > p2 - arrowSize2 - h) {
      arrowsInside = false;
    } else {
      splitLineAtText = true;
      segmentCount = 2;
    }
  } else {
    if (fitMode <= kDimAtfitArrowsFirst)
      arrowsInside = textInside;
    else
      arrowFitTest();
    splitLineAtText = false;
    segmentCount = 1;
  }
}

// Shifts the line parallel to itself through the point and refits its ends on both extension
// lines. Each end is set under both of its names, which must agree; an end without an intersection
// stays.
void OdAlignedRecomputorEngine::moveLineThrough(const OdGePoint3d& through) {
  OdGePoint3d a, b;
  const OdGeVector3d& d = dimLineDirection;
  const OdGeVector3d& e = extLineDirection;
  if (dimgeom::intersectLines(a, dimgeom::flat(through), d, dimLinePoint1, e)) {
    dimLineDirEnd = a;
    dimLineStart = a;
  }
  if (dimgeom::intersectLines(b, dimgeom::flat(through), d, dimLinePoint2, e)) {
    dimLineDirStart = b;
    dimLineEnd = b;
  }
}

// Takes the dimension line to the user's text. Inside or aligned text has the line through T.
// Horizontal or turned text outside has it through a point beside the text, so that the line comes
// in from the side.
void OdAlignedRecomputorEngine::moveDimLineToText(const OdGePoint3d& T) {
  const bool flagged = textHorizontal || hasTextRotation;
  if (textInside || !flagged) {
    moveLineThrough(T);
    storedTextPosition = T;
    if (textInside) return;
  }
  const double W = textWidth(true);
  const double half = (hasTextRotation ? textRunAlongXAxis() : W) / 2.0;
  const double s = arrowSpace;
  const double off = verticalTextPosition == kDimTadCentered ? s : 0.0;
  const double r = arrowsInside ? s : 2.0 * s;
  const OdGeVector3d& d = dimLineDirection;
  if (!flagged) {
    bool isEnd;
    const OdGePoint3d E = nearerEnd(T, isEnd);
    // Keeps aligned text clear of arrow and stub: with s = 2.5, arrows outside and a half width of
    // 5, the centre lies at least 10 from the end.
    if (E.distanceTo(T) < r + half) {
      const OdGeVector3d u = dimgeom::unit(T - E);
      textCenter = storedTextPosition = E + u * (r + half);
    }
    return;
  }
  OdGePoint3d X = T;
  dimgeom::intersectLines(X, dimgeom::flat(T), d, dimLinePoint1, extLineDirection);
  const OdGeVector3d v = dimgeom::flat(T) - X;
  // hv points from the text back towards the first extension line, along the horizontal axis. Q is
  // therefore the text edge on that side, or s beyond it for centred text.
  const OdGeVector3d hv = (v.x > 1e-10 || (std::fabs(v.x) <= 1e-10 && v.y >= 0.0)) ? -horizontalAxis : horizontalAxis;
  const OdGePoint3d Q = dimgeom::flat(T) + hv * (off + half);
  moveLineThrough(Q);
  bool isEnd;
  const OdGePoint3d F = nearerEnd(T, isEnd);
  const OdGeVector3d u = isEnd ? d : -d;
  if (Q.distanceTo(F) < r && !Q.isEqualTo(F)) {
    const double k = dimLineAlongHorizontal ? half : half + off;
    const OdGeVector3d w = T.x <= F.x ? -horizontalAxis : horizontalAxis;
    storedTextPosition = F + u * r + w * k;
    textCenter = storedTextPosition;
  }
}

void OdAlignedRecomputorEngine::moveWithDimensionLine(double x) {
  computeTextFrame(true);
  storedTextPosition = textCenter;
  textDirection = dimLineDirection;
  // Classification settles textHorizontal, the text direction follows from it, and the line is
  // moved after that, because the move depends on both textInside and textHorizontal.
  classifyForDimLine();
  if (textHorizontal)
    textDirection = horizontalAxis;
  else
    keepTextReadable();
  textDirection = dimgeom::unit(textDirection);
  moveDimLineToText(textCenter);
  // Taken before the vertical shift, so that landing and leader are laid out from the point on the
  // line and not from the lifted text centre.
  const OdGePoint3d T = storedTextPosition;
  const int tad = verticalTextPosition;
  if (tad != kDimTadCentered && !hasTextRotation && !fixedTextSize) {
    computeTextUpDirection();
    const double off = textOffsetDistance();
    textCenter += textUpDirection * (tad == kDimTadBelow ? -off : off);
    splitLineAtText = false;
    segmentCount = 1;
  }
  if (textInside) return;
  const double W = textWidth(true);
  const double h = (hasTextRotation ? textRunAlongXAxis() : W) / 2.0;
  bool isEnd;
  const OdGePoint3d N = nearerEnd(T, isEnd);
  const OdGeVector3d& d = dimLineDirection;
  if ((dimgeom::parallel(textDirection, d) || !textHorizontal) && (dimLineAlongHorizontal || !hasTextRotation)) {
    hasLanding = true;
    landingEnd = N;
    const OdGeVector3d u = isEnd ? d : -d;
    landingStart = (tad == kDimTadCentered || hasTextRotation) ? dimgeom::flat(T) - u * h : dimgeom::flat(T) + u * h;
  } else {
    hasLeader = true;
    leaderEnd = N;
    if (tad == kDimTadCentered || hasTextRotation) {
      const OdGeVector3d w = N.x > T.x ? horizontalAxis : -horizontalAxis;
      // w points from the text to the line end, so the leader starts at the near text edge and
      // bends x further on.
      leaderStart = dimgeom::flat(T) + w * h;
      leaderBend = leaderStart + w * x;
    } else {
      const OdGeVector3d w = T.x > N.x ? horizontalAxis : -horizontalAxis;
      leaderStart = dimgeom::flat(T) + w * (h - textGap);
      leaderBend = dimgeom::flat(T) - w * h;
    }
  }
}

// r is signed along d, so it is negative past the first end. With p1 = -10, text centre at -20 and
// half width 4, r is -6 and the landing stops at -16, the near text edge; lifted text 8 wide takes
// it on to -24.
void OdAlignedRecomputorEngine::setLandingFromDimLine(const OdGePoint3d& E, double r) {
  hasLanding = true;
  landingEnd = E;
  landingStart = E + dimLineDirection * r;
  keepTextReadable();
  if (verticalTextPosition != kDimTadCentered) {
    OdGeVector3d u = dimgeom::perp(textDirection);
    if (verticalTextPosition == kDimTadAbove && dimgeom::angleBetween(u, dimgeom::kYAxis) > std::numbers::pi / 2.0)
      u = -u;
    const double H = textHeight(true);
    textCenter += u * (H / 2.0 + (textFramed ? textGap : 0.0));
    landingStart += (r < 0.0 ? -dimLineDirection : dimLineDirection) * textWidth(true);
  }
}

// Leads from the line end E to the bend B and on along v. Text too near the bend is pushed out
// first: with s = 2.5 and h = 4, a centre 5 from B moves to 6.5, which leaves 2.5 before the near
// edge.
void OdAlignedRecomputorEngine::setLeaderWithLanding(const OdGePoint3d& E, const OdGePoint3d& B) {
  leaderEnd = E;
  leaderBend = B;
  hasLeader = true;
  const double h = textWidth(true) / 2.0, s = arrowSpace;
  const double f = B.distanceTo(textCenter);
  const OdGeVector3d& v = leaderLandingDirection;
  const bool above = verticalTextPosition != kDimTadCentered && !hasTextRotation;
  if (f < s + h) {
    textCenter = B + v * (s + h);
    leaderStart = above ? B + v * (s + 2.0 * h) : B + v * s;
  } else {
    leaderStart = above ? B + v * (f + h) : B + v * (f - h);
  }
  if (above) textCenter += verticalAxis * (textHeight(true) / 2.0 + (textFramed ? textGap : 0.0));
}

// Decides how text moved away from the line is joined to it: not at all, by a landing or by a
// leader. Returns true when setLeaderWithLanding has already placed everything, so that
// moveWithLeader shifts nothing more.
bool OdAlignedRecomputorEngine::classifyForLeader(double x) {
  const OdGePoint3d T = textCenter;
  const double W = textWidth(true), H = textHeight(true);
  const double k = H / 2.0, h = W / 2.0, s = arrowSpace;
  const double tx = frameX(T), ty = frameY(T), p1 = frameX(dimLineStart), p2 = frameX(dimLineEnd);
  leaderLandingDirection = textDirection;
  textClearOfDimLine = false;
  // far means that the text box is clear of the line by more than x. Such text counts as outside
  // even between the two ends.
  const bool far = std::fabs(ty) - x - k > 0.0;
  const bool within = p1 < tx && tx < p2;
  if (!within) {
    if ((tx > 0) == (p1 > 0) && (tx < 0) == (p1 < 0))
      textClearOfDimLine = std::fabs(tx - p1) > h + 2.0 * s;
    else
      textClearOfDimLine = std::fabs(tx - p2) > h + 2.0 * s;
  }
  textInside = within && !far;
  if (!hasTextRotation && ((textInsideHorizontal && textInside) || (textOutsideHorizontal && !textInside)))
    textHorizontal = true;
  if (textHorizontal) {
    textDirection = horizontalAxis;
    leaderLandingDirection = dimLineMidpoint.x > T.x ? -horizontalAxis : horizontalAxis;
  }
  const bool flagged = textHorizontal || hasTextRotation;
  auto overlapsArrows = [&]() { return tx < p1 + arrowSize1 + h || tx > p2 - arrowSize2 - h; };
  const OdGeVector3d yAxis = dimgeom::kZAxis.crossProduct(dimLineDirection);
  if (textInside) {
    hasLeader = false;
    if (std::fabs(ty) - k < -1e-10) {
      if (overlapsArrows()) arrowsInside = false;
    } else if (flagged) {
      arrowsInside = !overlapsArrows();
    }
    return false;
  }
  auto landingRules = [&](bool moveOntoLine) {
    hasLeader = false;
    // A landing needs more than s between text edge and line end; closer text gets neither landing
    // nor leader here.
    if (tx + h + s < p1) {
      if (moveOntoLine) textCenter -= yAxis * ty;
      setLandingFromDimLine(dimLineStart, tx + h - p1);
    } else if (tx - h - s > p2) {
      if (moveOntoLine) textCenter -= yAxis * ty;
      setLandingFromDimLine(dimLineEnd, tx - h - p2);
    }
  };
  if (!flagged && !far) {
    landingRules(true);
    arrowFitTest();
    return false;
  }
  if (!flagged) {
    hasLeader = true;
    leaderLandingDirection = tx < 0.0 ? -dimLineDirection : dimLineDirection;
    arrowFitTest();
    return false;
  }
  if (within) {
    hasLeader = true;
    arrowFitTest();
    return false;
  }
  bool result = false;
  if (dimgeom::parallel(dimLineDirection, horizontalAxis) && dimLineDirection.dot(horizontalAxis) > 0.0) {
    if (far)
      hasLeader = true;
    else
      landingRules(false);
  } else {
    OdGePoint3d C;
    // C is where a horizontal line through the text meets the dimension line or its extension.
    // Between the ends it calls for a plain leader; past an end it can serve as the bend.
    if (!dimgeom::intersectLines(C, dimgeom::flat(dimLineMidpoint), dimLineDirection, dimgeom::flat(T),
                                 horizontalAxis)) {
      if (far)
        hasLeader = true;
      else
        landingRules(false);
    } else {
      const double cx = frameX(C);
      if (p1 < cx && cx < p2) {
        hasLeader = true;
        leaderLandingDirection = dimLineMidpoint.x > T.x ? -horizontalAxis : horizontalAxis;
      } else if ((tx > 0 && 0 > cx) || (tx < 0 && 0 < cx)) {
        hasLeader = true;
      } else {
        const double lineX = (cx <= p1 ? p2 : p1) * 2.0 / 3.0;
        bool leader = false;
        if (std::fabs(tx) > 1e-12) {
          // Compares the text's height with that of the ray from midpoint to text at lineX. For a
          // half length of 10 and C past the first end, text at (-20, 18) gives iy = -6 and 18 >
          // 16, so a plain leader; at (-20, 12) iy is -4, 12 < 14, and C becomes the bend.
          const double iy = ty * lineX / tx;
          if (std::fabs(ty) > std::fabs(iy) + std::fabs(p1)) leader = true;
        }
        if (leader) {
          hasLeader = true;
        } else {
          leaderLandingDirection = dimgeom::unit(dimgeom::flat(textCenter) - C);
          setLeaderWithLanding(cx <= p1 ? dimLineStart : dimLineEnd, C);
          result = true;
        }
      }
    }
  }
  arrowFitTest();
  return result;
}

void OdAlignedRecomputorEngine::moveWithLeader(double, double x) {
  // Keeps the user's point, because moveText shifts textCenter while the leader must still lead to
  // the point that was given.
  const OdGePoint3d T0 = textCenter;
  textDirection = dimgeom::unit(dimLineDirection);
  const bool landed = classifyForLeader(x);
  splitLineAtText = false;
  segmentCount = 1;
  if (landed || hasLanding) {
    keepTextReadable();
    return;
  }
  auto moveText = [&]() {
    computeTextUpDirection();
    // With a leader the given point is the near end of the text, so the centre moves on by half a
    // width.
    if (hasLeader) textCenter += leaderLandingDirection * (textWidth(false) / 2.0);
    const double off = textOffsetDistance();
    textCenter += textUpDirection * off;
    return off;
  };
  if (textHorizontal) {
    textDirection = horizontalAxis;
    const double off = moveText();
    // A zero offset means that the text still sits on the line, so it has to cut it.
    if (textInside && verticalTextPosition < kDimTadOutside && std::fabs(off) <= 1e-10) {
      splitLineAtText = true;
      segmentCount = 2;
    }
  } else if (!hasTextRotation) {
    keepTextReadable();
    const double off = moveText();
    if (textInside && verticalTextPosition == kDimTadCentered && std::fabs(off) <= 1e-10) {
      splitLineAtText = true;
      segmentCount = 2;
    }
  }
  if (hasLeader) setLeaderToText(T0, leaderLandingDirection);
}

// Like classifyForDimLine, but the line does not move to the text, so the distance between them
// counts too: more than x between box and line makes the text outside.
void OdAlignedRecomputorEngine::classifyFreeText(double x) {
  const OdGePoint3d T = textCenter;
  const double k = textHeight(true) / 2.0;
  const double tx = frameX(T), ty = frameY(T), p1 = frameX(dimLineStart), p2 = frameX(dimLineEnd);
  if (std::fabs(ty) - x - k > 0.0) {
    textInside = false;
    if (textOutsideHorizontal) textHorizontal = true;
    segmentCount = 1;
    splitLineAtText = false;
  } else {
    textInside = p1 < tx && tx < p2;
    if ((textInsideHorizontal && textInside) || (textOutsideHorizontal && !textInside)) textHorizontal = true;
    if (!textInside) {
      splitLineAtText = false;
      segmentCount = 1;
    } else {
      const double h = ((textHorizontal || hasTextRotation) ? textRunAlongDimLine() : textWidth(true)) / 2.0;
      const bool overlap = tx < p1 + arrowSize1 + h || tx > p2 - arrowSize2 - h;
      const bool crossing = std::fabs(ty) - k < -1e-10;
      // Horizontal or rotated text clear of the line by half its height may still cross it, so it cuts
      // the line as crossing text does.
      if ((crossing || textHorizontal || hasTextRotation) && !overlap) {
        splitLineAtText = true;
        segmentCount = 2;
      } else {
        splitLineAtText = false;
        segmentCount = 1;
      }
    }
  }
  arrowFitTest();
}

// Leaves the text where the user put it and sets up neither landing nor leader; direction, split
// and arrows are all that is settled.
void OdAlignedRecomputorEngine::moveFreely(double x) {
  computeTextFrame(true);
  classifyFreeText(x);
  textDirection = textHorizontal ? horizontalAxis : dimLineDirection;
  if (!hasTextRotation) keepTextReadable();
}

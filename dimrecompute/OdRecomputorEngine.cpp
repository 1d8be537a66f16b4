/*
 * Measures the texts of a dimension, builds the frame around them and decides whether text and
 * arrowheads stay inside or move out. Inputs are set first, then the texts are measured into
 * boxes, then the frame is built from the boxes and the gap; the width, height and span queries
 * read those stored results. Nothing is refreshed by itself, so a changed text or gap needs the
 * measuring and frame steps again. A box with its corners swapped stands for text that has not
 * been measured.
 */
#include "dimrecompute/OdRecomputorEngine.h"

#include <algorithm>
#include <cmath>

#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

OdRecomputorEngine::OdRecomputorEngine()
    : primaryTextBox(emptyBox()), textFrame(emptyBox()), secondTextBox(emptyBox()), thirdTextBox(emptyBox()) {}

// The minimum lies above the maximum on each axis, so the box fails isValidBox until a measurement
// replaces it.
OdGeExtents3d OdRecomputorEngine::emptyBox() {
  return OdGeExtents3d(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
}

bool OdRecomputorEngine::isValidBox(const OdGeExtents3d& box) { return box.isNonEmpty(); }

// The text's direction is changed for the measurement only and put back before the result is
// judged, also after an OdError. On failure the caller's box keeps its old value.
bool OdRecomputorEngine::unrotatedExtents(OdDbMText* text, OdGeExtents3d& box) {
  if (!text) return false;
  const OdGeVector3d saved = text->xAxisDirection();
  text->setXAxisDirection(dimgeom::kXAxis);
  OdGeExtents3d ext;
  OdResult res = eInvalidInput;
  try {
    res = text->geometricExtents(ext);
  } catch (const OdError&) {
    res = eInvalidInput;
  }
  text->setXAxisDirection(saved);
  if (res != eOk || !ext.isNonEmpty() || !std::isfinite(ext.minPoint().x) || !std::isfinite(ext.maxPoint().x))
    return false;
  box = ext;
  return true;
}

void OdRecomputorEngine::transformPoints(const OdGeMatrix3d& toPlane) {
  dimLinePoint1 = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, dimLinePoint1));
  dimLinePoint2 = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, dimLinePoint2));
}

void OdRecomputorEngine::setInputs(double arrow1, double arrow2, double space, bool flip1, bool flip2) {
  arrowSize1 = arrow1;
  arrowSize2 = arrow2;
  arrowSpace = space;
  flipArrow1 = flip1;
  flipArrow2 = flip2;
}

void OdRecomputorEngine::setTextInputs(OdInt16 justification, OdInt16 verticalPosition, double gap) {
  textJustification = justification;
  verticalTextPosition = verticalPosition;
  // The sign of the gap only carries the frame switch: -0.09 gives a gap of 0.09 and a framed
  // text.
  textGap = std::fabs(gap);
  textFramed = gap < 0.0;
}

void OdRecomputorEngine::setInspectionInputs(bool label, bool rate, bool frameEnds) {
  hasSecondTextBox = label;
  hasThirdTextBox = rate;
  frameHasEnds = frameEnds;
  // This only ever switches the frame on. setTextInputs overwrites textFramed, so it has to run
  // before this call.
  if (frameEnds) textFramed = true;
}

namespace {

// A box of the text, or the single point of the text centre when there is no text.
void measureInto(OdGeExtents3d& box, OdDbMText* text, const OdGePoint3d& centre) {
  OdGeExtents3d ext;
  if (text && OdRecomputorEngine::unrotatedExtents(text, ext))
    box = ext;
  else
    box = OdGeExtents3d(centre, centre);
}

double widthOf(const OdGeExtents3d& box) { return box.maxPoint().x - box.minPoint().x; }
double heightOf(const OdGeExtents3d& box) { return box.maxPoint().y - box.minPoint().y; }

}  // namespace

void OdRecomputorEngine::measurePrimaryText(OdDbMText* text, bool force) {
  if (!force && isValidBox(primaryTextBox)) return;
  measureInto(primaryTextBox, text, textCenter);
}

void OdRecomputorEngine::measureSecondaryText(OdDbMText* label, OdDbMText* rate, bool force) {
  if (!force && isValidBox(secondTextBox)) return;
  measureInto(secondTextBox, label, textCenter);
  if (!force && isValidBox(thirdTextBox)) return;
  measureInto(thirdTextBox, rate, textCenter);
}

double OdRecomputorEngine::totalTextWidth() const {
  double w = 0.0;
  for (const OdGeExtents3d* box : {&primaryTextBox, &secondTextBox, &thirdTextBox})
    if (isValidBox(*box)) w += widthOf(*box);
  // Widths count when their box is valid, gaps when their flag is set. A text of 10 and a label of
  // 4 with a gap of 1 and no rate give 10 + 4 + 2 = 16.
  if (hasSecondTextBox) w += 2.0 * textGap;
  if (hasThirdTextBox) w += 2.0 * textGap;
  return w;
}

double OdRecomputorEngine::maxTextHeight() const {
  double h = 0.0;
  for (const OdGeExtents3d* box : {&primaryTextBox, &secondTextBox, &thirdTextBox})
    if (isValidBox(*box)) h = std::max(h, heightOf(*box));
  return h;
}

void OdRecomputorEngine::computeTextFrame(bool) {
  if (hasSecondTextBox || hasThirdTextBox) {
    // With a label or rate the frame is centred on textCenter, not on the primary box. A total
    // width of 16, a height of 2 and a gap of 1 reach 9 to each side and 2 up and down; ends add
    // half the height, making 10 to each side.
    const OdGePoint3d& c = textCenter;
    double g = textGap + totalTextWidth() / 2.0;
    const double h = maxTextHeight() / 2.0;
    const double widen = frameHasEnds ? h : 0.0;
    textFrame = OdGeExtents3d(OdGePoint3d(c.x - g - widen, c.y - (h + textGap), c.z),
                              OdGePoint3d(c.x + g + widen, c.y + h + textGap, c.z));
    return;
  }
  if (!isValidBox(primaryTextBox)) {
    textFrame = emptyBox();
    return;
  }
  const OdGePoint3d& mn = primaryTextBox.minPoint();
  const OdGePoint3d& mx = primaryTextBox.maxPoint();
  textFrame = OdGeExtents3d(OdGePoint3d(mn.x - textGap, mn.y - textGap, mn.z),
                            OdGePoint3d(mx.x + textGap, mx.y + textGap, mx.z));
}

// The frame is stored unrotated, so its corners are turned about the text centre by the line's
// angle plus the text's own offset, and their range in x is the span. A frame of 10 by 2 turned a
// quarter covers 2, not 10.
double OdRecomputorEngine::textFrameSpan() {
  if (!isValidBox(textFrame)) return 0.0;
  const double turn = dimgeom::ccwAngle(dimLineDirEnd - dimLineDirStart, dimgeom::kXAxis) + textAngleOffset;
  const OdGePoint3d c = dimgeom::flat(textCenter);
  const OdGePoint3d mn = textFrame.minPoint(), mx = textFrame.maxPoint();
  const OdGePoint3d corners[4] = {OdGePoint3d(mn.x, mn.y, 0), OdGePoint3d(mx.x, mn.y, 0), OdGePoint3d(mx.x, mx.y, 0),
                                  OdGePoint3d(mn.x, mx.y, 0)};
  double lo = 1e300, hi = -1e300;
  for (const OdGePoint3d& p : corners) {
    const OdGePoint3d q = dimgeom::rotatedAbout(p, c, turn);
    lo = std::min(lo, q.x);
    hi = std::max(hi, q.x);
  }
  return hi - lo;
}

double OdRecomputorEngine::textHeight(bool withGaps) {
  double h;
  // A fixed size wins over the measured boxes. With neither a fixed size, a second or third text,
  // frame ends nor a valid primary box the result is 0, even when gaps are asked for.
  if (fixedTextSize) {
    h = fixedTextHeight;
  } else if (hasSecondTextBox || hasThirdTextBox || frameHasEnds) {
    h = maxTextHeight();
  } else if (isValidBox(primaryTextBox)) {
    h = heightOf(primaryTextBox);
  } else {
    return 0.0;
  }
  return withGaps ? h + 2.0 * textGap : h;
}

double OdRecomputorEngine::textWidth(bool withGaps) {
  const double gaps = withGaps ? 2.0 * textGap : 0.0;
  if (fixedTextSize) return fixedTextWidth + gaps;
  if ((hasSecondTextBox || hasThirdTextBox) && !frameHasEnds) return totalTextWidth() + gaps;
  if (!hasSecondTextBox && !hasThirdTextBox && !frameHasEnds) {
    if (!isValidBox(primaryTextBox)) return 0.0;
    if (!withGaps) return widthOf(primaryTextBox);
    // The frame already holds the gap on both sides, so none is added; it must have been rebuilt
    // since the last measurement.
    if (isValidBox(textFrame)) return widthOf(textFrame);
    return widthOf(primaryTextBox) + 2.0 * textGap;
  }
  // The ends take half the text height on each side, one full height together: 16 + 2 + 2 for the
  // gaps is 20, the width of the frame with ends around the same label.
  return totalTextWidth() + maxTextHeight() + gaps;
}

void OdRecomputorEngine::applyTextMovement(int rule, double a, double b) {
  switch (rule) {
    case kDimTmoveWithLine: moveWithDimensionLine(a); break;
    case kDimTmoveWithLeader: moveWithLeader(a, b); break;
    case kDimTmoveFree: moveFreely(b); break;
    default: break;
  }
}

void OdRecomputorEngine::moveWithDimensionLine(double) {}
void OdRecomputorEngine::moveWithLeader(double, double) {}
void OdRecomputorEngine::moveFreely(double) {}

void OdRecomputorEngine::resolveTextPlacement(int mode) {
  arrowsInside = true;
  textInside = true;
  // Leaves before segmentCount is touched, so it keeps the value it had.
  if (allFitInside) return;
  switch (mode) {
    case kDimAtfitBoth:
      arrowsInside = false;
      textInside = false;
      break;
    case kDimAtfitArrowsFirst:
      // The arrowheads leave first; the text follows only when it does not fit alone. The
      // text-first case mirrors this.
      arrowsInside = false;
      textInside = textFits;
      break;
    case kDimAtfitTextFirst:
      arrowsInside = arrowsFit;
      textInside = false;
      break;
    case kDimAtfitBestFit:
      // Each fits alone but not both together, so the wider of the two stays inside and the other
      // goes out.
      if (textFits && arrowsFit) {
        arrowsInside = !textWiderThanArrows;
        textInside = textWiderThanArrows;
      } else if (textFits) {
        arrowsInside = false;
        textInside = true;
      } else if (arrowsFit) {
        arrowsInside = true;
        textInside = false;
      } else {
        arrowsInside = false;
        textInside = false;
      }
      break;
    default: break;
  }
  if (!textInside) segmentCount = 1;
}

double chordAngle(double c, double r) {
  // A radius near zero or a value that is not finite would spoil the division or the cosine, so it
  // yields pi at once.
  if (!(std::fabs(r) > 1e-10) || !std::isfinite(r) || !std::isfinite(c)) return std::numbers::pi;
  // Held just inside the cosine's range: no chord subtends a whole half turn, nor none at all.
  const double arg = std::clamp(1.0 - c * c / (2.0 * r * r), -0.9999999999, 0.9999999999);
  // The law of cosines for two sides of length r: a chord as long as the radius gives acos(0.5),
  // which is 60 degrees.
  return std::acos(arg);
}

// The 3-point and 2-line angular recomputors: the angle text, and the block of arc, arrowheads,
// extension lines and text the angular layout gives.

#include <cmath>
#include <string>
#include <utility>

#include "database/core/OdDbDatabase.h"
#include "dimrecompute/OdAngularRecomputorEngine.h"
#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimRecomputors.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "entities/curves/OdDbArc.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdUnitsFormatterText.h"
#include "text/mtext/OdDbMText.h"

namespace {

// The vertex, the arc point and the two extension points into the engine and the plane.
void setUpEngine(OdAngularRecomputorEngine& engine, const OdDimRecomputor& r, const OdGePoint3d& centre,
                 const OdGePoint3d& arcPoint, const OdGePoint3d& first, const OdGePoint3d& second) {
  // All four points must be stored before the last call: transformPoints receives only the matrix
  // and works on what the engine already holds.
  engine.givenCenter = centre;
  engine.dimensionArcPoint = arcPoint;
  engine.dimLinePoint1 = first;
  engine.dimLinePoint2 = second;
  engine.transformPoints(r.worldToPlane());
}

// Without context data the point goes to the dimension. With it, the data takes the point, and the
// dimension gets a copy only when that data is the default one, so a change in another context
// leaves the dimension's own point alone.
template <class T>
void storeArcPoint(T* dim, OdDbDimensionObjectContextData* data, const OdGePoint3d& point) {
  if (data) data->assignFirstKindPoint(point);
  if (!data || data->fetchDefaultFlag()) dim->assignDimensionArcPoint(point);
}

// The point of the three nearest to p; on equal distances the later one.
OdGePoint3d nearestOfThree(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  OdGePoint3d best = a;
  double d = dimgeom::dist2d(p, a);
  for (const OdGePoint3d* q : {&b, &c}) {
    const double e = dimgeom::dist2d(p, *q);
    // With distances 5, 5 and 7 the second point replaces the first here and the third is refused.
    if (e <= d) {
      d = e;
      best = *q;
    }
  }
  return best;
}

// Compares the way through p with the direct way. For a segment from 0 to 10 and p at 12, 12 + 2 -
// 10 = 4, so p is off it. The tolerance is an absolute length in drawing units, and the ends count
// as on the segment.
bool onSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  return std::fabs(dimgeom::dist2d(p, a) + dimgeom::dist2d(p, b) - dimgeom::dist2d(a, b)) <= 1e-6;
}

// An arc angle brought to the range an arc stores.
double arcAngle(double a) {
  // A value that is not finite becomes 0, so it never reaches the arc. Only one turn is added to a
  // negative angle: -90 degrees becomes 270 before storedArcAngle sees it.
  if (!std::isfinite(a)) return 0.0;
  if (a < 0.0) a += kTurn;
  return dimgeom::storedArcAngle(a);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading and writing back.

void Od3PointAngularDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDb3PointAngularDimension* dim = dimensionKindOf<OdDb3PointAngularDimension>(dimension);
  firstExtensionPoint = dim->fetchFirstExtensionPoint();
  secondExtensionPoint = dim->fetchSecondExtensionPoint();
  centerPoint = dim->fetchCenterPoint();
  // Only the arc point can differ per context; the extension points and the centre come from the
  // dimension in either case.
  dimensionLinePoint = data ? data->firstKindPointOf() : dim->fetchDimensionArcPoint();
  extensionArcOn = dim->showsExtensionArc();
}

// The arc point is written back along with the text because buildBlock may have moved it, either
// to follow the text or at the end of the layout.
void Od3PointAngularDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  storeArcPoint(dimensionKindOf<OdDb3PointAngularDimension>(dimension), data, dimensionLinePoint);
}

// The shared point fields carry other meanings here: the two extension points are the ends of the
// first line, centerPoint is the start of the second line and dimensionLinePoint its end. The arc
// point has its own field, dimensionArcPoint.
void Od2LineAngularDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDb2LineAngularDimension* dim = dimensionKindOf<OdDb2LineAngularDimension>(dimension);
  dimensionArcPoint = data ? data->firstKindPointOf() : dim->fetchDimensionArcPoint();
  firstExtensionPoint = dim->fetchFirstLineStart();
  secondExtensionPoint = dim->fetchFirstLineEnd();
  centerPoint = dim->fetchSecondLineStart();
  dimensionLinePoint = dimension->fetchDefinitionPointPlain();
  extensionArcOn = dim->showsExtensionArc();
}

// The arc point saved is dimensionArcPoint, not dimensionLinePoint as in the 3-point kind, since
// the latter holds an end of the second line here.
void Od2LineAngularDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  storeArcPoint(dimensionKindOf<OdDb2LineAngularDimension>(dimension), data, dimensionArcPoint);
}

// ---------------------------------------------------------------------------------------------
// The measurement and its text.

void Od3PointAngularDimRecomputor::computeMeasurement(OdDimStyle*) {
  // The engine is a temporary one; buildBlock sets up its own, so only the measurement outlives
  // this call.
  Od3PointAngularRecomputorEngine engine;
  setUpEngine(engine, *this, centerPoint, dimensionLinePoint, firstExtensionPoint, secondExtensionPoint);
  measurement = engine.measuredValue();
}

// Finds where the two lines meet and which of the four sectors round that vertex holds the arc
// point. On return a and b bound that sector with b counterclockwise from a, and radius is the
// distance from the vertex to the arc point. The parity of count tells whether a and b have traded
// lines. False means that a direction has no length; the outputs are filled in all the same.
bool Od2LineAngularDimRecomputor::findAngleVertex(OdGePoint3d& vertex, OdGeVector3d& a, OdGeVector3d& b, double& radius,
                                                  int& count) const {
  const OdGeMatrix3d toPlane = worldToPlane();
  auto plane = [&](const OdGePoint3d& p) { return dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, p)); };
  const OdGePoint3d fs = plane(firstExtensionPoint), fe = plane(secondExtensionPoint);
  const OdGePoint3d ss = plane(centerPoint), se = plane(dimensionLinePoint), arc = plane(dimensionArcPoint);
  a = ss - se;
  b = fe - fs;
  // Lines without an intersection still need a vertex: the first line's end if it coincides with
  // an end of the second line, otherwise the first line's start.
  if (!dimgeom::intersectLines(vertex, se, a, fs, b)) vertex = (fe.isEqualTo(se) || fe.isEqualTo(ss)) ? fe : fs;
  vertex.z = 0.0;
  radius = dimgeom::dist2d(vertex, arc);
  count = 0;
  // The swap and the quarter-turn step below bring the pair to at most 90 degrees. For example,
  // 240 degrees becomes 120 by the swap; then b and the reversed a are taken, which leaves 60.
  // Both steps exchange the lines that a and b belong to, so both count.
  if (dimgeom::ccwAngle(a, b) > std::numbers::pi) {
    std::swap(a, b);
    ++count;
  }
  if (dimgeom::ccwAngle(a, b) > std::numbers::pi / 2.0) {
    const OdGeVector3d t = a;
    a = b;
    b = -t;
    ++count;
  }
  const OdGeVector3d g = arc - vertex;
  // Two cross products suffice because no sector tested spans more than 180 degrees. A point on a
  // boundary, or on the vertex itself, counts as inside.
  auto inSector = [&]() { return dimgeom::cross2d(a, g) >= 0.0 && dimgeom::cross2d(g, b) >= 0.0; };
  if (!inSector()) {
    // Reversing both directions gives the opposite sector, with the same angle and the same line
    // for each direction, so count stays. If that fails too, the step to the neighbouring sector
    // turns 60 degrees into 120 and exchanges the lines, so it counts.
    a = -a;
    b = -b;
    if (!inSector()) {
      const OdGeVector3d t = a;
      a = b;
      b = -t;
      ++count;
      if (!inSector()) {
        a = -a;
        b = -b;
      }
    }
  }
  return a.length() > 1e-10 && b.length() > 1e-10;
}

void Od2LineAngularDimRecomputor::computeMeasurement(OdDimStyle*) {
  OdGePoint3d vertex;
  OdGeVector3d a, b;
  double radius = 0.0;
  int count = 0;
  findAngleVertex(vertex, a, b, radius, count);
  // The test repeats the one behind the returned flag, so a line of zero length measures 0 and no
  // angle is taken from it.
  measurement = (a.length() > 1e-10 && b.length() > 1e-10) ? dimgeom::angleBetween(a, b) : 0.0;
}

void Od3PointAngularDimRecomputor::prepareText(OdString& text, OdDimStyle* style) {
  const int azin = styleDimazin(style);
  int precision = styleDimadec(style);
  // A DIMADEC of -1 means that the angle takes the precision of the linear text, DIMDEC.
  if (precision == -1) precision = styleDimdec(style);
  const OdChar dsep = styleDimdsep(style);
  const int units = styleDimaunit(style);
  double tm = styleDimtm(style), tp = styleDimtp(style);
  // The measurement is in radians while the tolerances are in the display unit, so they are
  // converted before being formatted together. A tolerance of 0.5 degrees becomes about 0.00873,
  // one of 0.5 gradians about 0.00785; radians need no change.
  if (units == kDimAunitDegrees || units == kDimAunitDegreesMinutesSeconds || units == kDimAunitSurveyor) {
    tm *= std::numbers::pi / 180.0;
    tp *= std::numbers::pi / 180.0;
  } else if (units == kDimAunitGradians) {
    tm *= std::numbers::pi / 200.0;
    tp *= std::numbers::pi / 200.0;
  }
  const OdString marker(OD_T("<>")), breakCode(OD_T("\\X")), paragraph(OD_T("\\P"));
  const bool hasMarker = dimensionText.indexOfText(marker.c_str()) >= 0;
  // User text without the marker replaces the measurement entirely, so no tolerance, alignment
  // code or DIMPOST is applied. Empty user text goes on to the measured value.
  if (!dimensionText.isEmpty() && !hasMarker) {
    text = dimtext::replaceAll(dimensionText, breakCode, paragraph);
    return;
  }
  OdString measured;
  formatToleranceText(measured, styleDimlim(style), styleDimtol(style), measurement, units, tm, tp, azin,
                      styleDimtfac(style), precision, 0.0, dsep, 0, scaledDimtxt(style), azin, precision,
                      styleDimpost(style));
  const int tolj = styleDimtolj(style);
  // A DIMTOLJ of 1 puts \A1; in front of the measured part. It is added before the marker is
  // replaced, so in user text it stands where the marker was and not at the start.
  if (tolj != 0) measured = OdString((std::string("\\A") + std::to_string(tolj) + ";").c_str()) + measured;
  text = hasMarker ? dimtext::replaceAll(dimensionText, marker, measured) : measured;
  // Done last so that a break code in the measured part is turned into a paragraph as well as one
  // typed by the user.
  text = dimtext::replaceAll(text, breakCode, paragraph);
}

void Od3PointAngularDimRecomputor::formatMeasurementText(OdString& out, double value, int units, int precision, double,
                                                         int zeroSuppression, OdChar decimalSeparator, int, bool, bool,
                                                         double) {
  // Bit 1 drops leading zeros and bit 2 trailing ones, so 3 drops both. This meaning is used for
  // the decimal units; the degrees-minutes-seconds branch does not look at it.
  const bool leading = (zeroSuppression & 1) != 0, trailing = (zeroSuppression & 2) != 0;
  auto decimal = [&](double v, const OdChar* suffix) {
    dimtext::formatDecimalNumber(out, leading, trailing, precision, v, 0.0, decimalSeparator);
    out += suffix;
  };
  // The value arrives in radians: a right angle, 1.5708, is shown as 90 degrees, 100g or 1.5708r.
  // Surveyor units are written as decimal degrees here. An unknown unit leaves out as it was.
  switch (units) {
    case kDimAunitDegrees:
    case kDimAunitSurveyor: decimal(value * 180.0 / std::numbers::pi, OD_T("%%d")); break;
    case kDimAunitDegreesMinutesSeconds: {
      OdString dms;
      formatAngleText(dms, value, 1, precision, 0, 0, 0);
      // The formatter marks degrees with a plain d, which the drawing text would show as a letter;
      // %%d is the code for the degree sign.
      out = dimtext::replaceAll(dms, OdString(OD_T("d")), OdString(OD_T("%%d")));
      break;
    }
    case kDimAunitGradians: decimal(value * 200.0 / std::numbers::pi, OD_T("g")); break;
    case kDimAunitRadians: decimal(value, OD_T("r")); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The block.

namespace {

// What the two angular builders share once the arc is known: text placement, the arc pieces,
// arrowheads, texts and the extension arc. The 2-line builder passes its engine as twoLine.
struct AngularBlock {
  // The builders fill this struct by position in a brace list, so the order of the members must
  // match those lists. The references and plain pointers belong to the caller, which must outlive
  // the block.
  OdDimRecomputor& r;
  OdAngularRecomputorEngine& engine;
  Od2LineAngularRecomputorEngine* twoLine;
  OdDimEntityArray& entities;
  OdDimStyle* style;
  OdDbMTextPtr text, label, rate;
  // The arc length builder's engine, and whether its dimension asks for a leader.
  OdArcLenRecomputorEngine* arcLength = nullptr;
  bool arcLeader = false;

  void arc(double from, double to) {
    r.addDimArc(engine.arcCenter, engine.arcRadius, arcAngle(from), arcAngle(to), entities, style);
  }
  // A piece of the dimension arc itself; one that would run the long way round is left out.
  void arcWithin(double from, double to) {
    // With a sweep of 60 degrees, a piece from 50 to 40 degrees would run 350 degrees
    // counterclockwise and is skipped. This happens when the text gap reaches past an end of the
    // arc. The small margin lets the full arc through despite rounding.
    if (dimgeom::normAngle(to - from) > engine.sweepAngle + 1e-9) return;
    arc(from, to);
  }

  // Expects the arc centre, radius, end points and angles to be in the engine already. It places
  // the text first, because the gap in the arc, the side of the arrowheads and the leader depend
  // on it, then adds the entities, and finally hands the settled arc point back in world
  // coordinates.
  void build(bool extensionArcOn, OdGePoint3d& arcPointOut) {
    const int tmove = r.styleDimtmove(style);
    const double a = r.scaledDimasz(style), exe = r.scaledDimexe(style);
    const OdDbObjectId block1 = OdDimRecomputor::arrowBlockOf(style, 0),
                       block2 = OdDimRecomputor::arrowBlockOf(style, 1);
    // An arrow block without length takes no room in the fit, so it is passed as 0, while the
    // nominal size still goes along as the third value.
    engine.setInputs(OdDimRecomputor::isZeroLengthArrow(block1) ? 0.0 : a,
                     OdDimRecomputor::isZeroLengthArrow(block2) ? 0.0 : a, a, r.flipArrow1, r.flipArrow2);
    engine.textInsideHorizontal = r.styleDimtih(style);
    engine.textOutsideHorizontal = r.styleDimtoh(style);
    engine.textVerticalFactor = r.styleDimtvp(style);
    const bool rotatedText = std::fabs(r.textRotation) > 1e-10;
    const OdGeVector3d turned = dimgeom::rotated(engine.horizontalAxis, r.textRotation);

    if (!r.textMovedByUser && !text.isNull()) {
      engine.textCenter = engine.arcMiddle;
      // Text at its default place starts along the tangent in the middle of the arc and is
      // measured that way; a user rotation is applied only after measuring.
      text->setXAxisDirection(dimgeom::perp(engine.midDirection));
      engine.textAngleOffset = text->angleInPlane();
      text->setInsertionPoint(engine.arcMiddle);
      engine.measurePrimaryText(text.get(), false);
      if (r.inspectionOn) engine.measureSecondaryText(label.get(), rate.get(), true);
      if (rotatedText) {
        text->setXAxisDirection(turned);
        engine.textAngleOffset = text->angleInPlane();
        engine.hasTextRotation = true;
      }
      engine.resolveAngularFit(r.styleDimatfit(style), r.styleDimtix(style));
      engine.placeTextDefault(tmove, exe);
      if (rotatedText) engine.textDirection = turned;
      text->setXAxisDirection(engine.textDirection);
      text->setInsertionPoint(dimgeom::flat(engine.textCenter));
      // The chosen centre becomes the recorded text position. Only x and y are taken, so z keeps
      // the elevation that the arc point gets at the end.
      r.textPosition.x = engine.textCenter.x;
      r.textPosition.y = engine.textCenter.y;
    } else if (!r.textMovedByUser) {
      // Without text only the arrowheads are tested. Counting the absent text as inside keeps the
      // later steps from acting as if it had been moved out, such as clearing the style's
      // suppression flags.
      engine.measureAngularFit(false, true, false);
      engine.textInside = true;
      engine.arrowsInside = engine.arrowsFit;
      engine.splitLineAtText = false;
    } else {
      engine.textCenter = dimgeom::flat(r.textPosition);
      engine.textPositionGiven = true;
      // Arc length text the user placed always counts as inside.
      if (!arcLength) engine.textInside = false;
      if (!text.isNull()) {
        engine.hasTextRotation = rotatedText;
        if (rotatedText) {
          text->setXAxisDirection(turned);
          engine.textAngleOffset = text->angleInPlane();
        }
        engine.measurePrimaryText(text.get(), false);
        if (r.inspectionOn) engine.measureSecondaryText(label.get(), rate.get(), true);
      }
      engine.applyTextMovement(tmove, a, exe);
      if (twoLine && tmove == kDimTmoveWithLine) {
        // The fit is still needed for the arrowheads, but the user's position must stand, so the
        // centre is saved and put back whatever resolveAngularFit does to it.
        const OdGePoint3d kept = engine.textCenter;
        engine.resolveAngularFit(r.styleDimatfit(style), r.styleDimtix(style));
        engine.textCenter = kept;
      } else if (!arcLength) {
        engine.measureAngularFit(false, true, false);
        engine.arrowsInside = engine.arrowsFit;
        if (!engine.arrowsFit) engine.splitLineAtText = false;
      }
      if (!text.isNull()) {
        if (rotatedText) engine.textDirection = turned;
        text->setXAxisDirection(engine.textDirection);
        text->setInsertionPoint(dimgeom::flat(engine.textCenter));
      }
      if (arcLength) engine.checkArrowsAgainstText();
    }

    if (engine.hasLeader) {
      r.addDimLine(engine.leaderStart, engine.leaderBend, entities, style);
      r.addDimLine(engine.leaderBend, engine.arcMiddle, entities, style);
    }
    if (engine.hasLanding) {
      if (arcLength)
        r.addDimLine(engine.landingStart, engine.landingEnd, entities, style);
      else
        r.addDimLine(engine.landingEnd, engine.landingStart, entities, style);
    }
    if (!text.isNull()) {
      // The text now has its final direction and position, so its size and angle are taken again
      // before the gap is cut; the earlier values may belong to another orientation.
      engine.measurePrimaryText(text.get(), true);
      engine.textAngleOffset = text->angleInPlane();
    } else {
      engine.splitLineAtText = false;
    }
    engine.splitArcAtText(true);

    addExtensionLines();

    const bool sd1 = r.styleDimsd1(style), sd2 = r.styleDimsd2(style), soxd = r.styleDimsoxd(style);
    // With both halves suppressed and the text outside, nothing of the arc between the extension
    // lines remains to be drawn.
    bool noArc = sd1 && sd2 && !engine.textInside;
    engine.updateArrowSides();
    engine.computeArrowDirections();
    engine.computeOutsideArcs(a, soxd);
    // Arrowheads outside leave that arc to DIMTOFL: on, it is drawn in one piece; off, it is
    // dropped. Angular text moved freely by the user is exempt, and its arc stays as decided
    // above.
    if (!engine.arrowsInside && (arcLength || !(r.textMovedByUser && tmove == kDimTmoveFree))) {
      if (r.styleDimtofl(style))
        engine.segmentCount = 1;
      else
        noArc = true;
    }
    // A leader or landing needs an arc to lead to, so this overrides both decisions above and must
    // come after them.
    if (tmove == kDimTmoveWithLeader && (engine.hasLanding || engine.hasLeader)) {
      noArc = false;
      engine.segmentCount = 1;
    }
    engine.trimArcForArrows();
    // Suppressing a side also removes its outside arc, except for arc length dimensions, which
    // keep theirs.
    if (engine.hasOutsideArc1 && (arcLength || !sd1)) arc(engine.outsideArc1.start, engine.outsideArc1.end);
    if (engine.hasOutsideArc2 && (arcLength || !sd2)) arc(engine.outsideArc2.start, engine.outsideArc2.end);
    if (!noArc) {
      if ((sd1 || sd2) && engine.textInside) {
        // Only the half that is not suppressed is drawn, from its own end of the arc to an edge of
        // the text span; which edge depends on whether the text splits the arc. With both halves
        // suppressed neither branch runs.
        engine.computeTextSpan();
        const bool two = engine.segmentCount == 2;
        if (!sd1)
          arcWithin(engine.drawStartAngle, two ? engine.textSpanEnd : engine.textSpanStart);
        else if (!sd2)
          arcWithin(two ? engine.textSpanStart : engine.textSpanEnd, engine.drawEndAngle);
      } else if (engine.segmentCount == 1) {
        // Arrowheads inside take up part of the arc, so it uses the drawing angles; with
        // arrowheads outside it spans the full start and end angles.
        if (engine.arrowsInside)
          arcWithin(engine.drawStartAngle, engine.drawEndAngle);
        else
          arcWithin(engine.startAngle, engine.endAngle);
      } else {
        arcWithin(engine.drawStartAngle, engine.textCutAngle1);
        arcWithin(engine.textCutAngle2, engine.drawEndAngle);
      }
    }
    // This changes the caller's style. It comes after the arc pieces, which used the values read
    // earlier, and before the arrowheads, which are handed the style with the flags cleared.
    if (!engine.textInside && engine.segmentCount == 1 && (arcLength || !r.textMovedByUser)) {
      style->assignDimsd1(false);
      style->assignDimsd2(false);
    }
    // DIMSOXD drops arrowheads only when they fall outside the extension lines.
    if (engine.arrowsInside || !soxd) {
      r.addArrowhead1(engine.dimLineStart, engine.arrowDirection1, entities, style);
      r.addArrowhead2(engine.dimLineEnd, engine.arrowDirection2, entities, style);
    }
    addTexts();
    if (arcLength) {
      addArcSymbol();
      addArcLeader();
    } else if (r.textMovedByUser && extensionArcOn) {
      // The user's text may lie beyond the ends of the arc; the extra piece bridges that gap if
      // the dimension asks for it and the engine finds one.
      engine.storedTextPosition = r.textPosition;
      if (engine.extendArcToText(tmove)) arc(engine.textArcStart, engine.textArcEnd);
    }
    // Must follow all drawing, as it may move the arc point that is then returned. The point gets
    // the text's elevation before going back to world coordinates.
    engine.repositionArcPoint();
    arcPointOut = OdGeMatrix3d::transformPoint(
        r.planeToWorld(), OdGePoint3d(engine.dimensionArcPoint.x, engine.dimensionArcPoint.y, r.textPosition.z));
    // Left until last so that measuring and placing above work with the attachment the text was
    // created with. The block holds the same text object, so the change reaches it.
    if (!text.isNull()) text->setAttachmentKeepingPosition(r.attachmentPoint);
  }

  // Side 1 is dimLinePoint1 with dimLineDirEnd and side 2 is dimLinePoint2 with dimLineDirStart;
  // the Start and End in those names do not follow the side numbers.
  void addExtensionLines() {
    if (arcLength) {
      // Parallel extension lines below a quarter circle.
      const bool parallelLines = engine.sweepAngle < std::numbers::pi / 2.0;
      const OdGeVector3d mid = dimgeom::unit(engine.arcMiddle - engine.arcCenter);
      r.addExtensionLine1(engine.dimLinePoint1, engine.dimLineDirEnd, entities, style, 0.0,
                          parallelLines ? mid : engine.direction1);
      r.addExtensionLine2(engine.dimLinePoint2, engine.dimLineDirStart, entities, style, 0.0,
                          parallelLines ? mid : engine.direction2);
      return;
    }
    const OdGeVector3d up = dimgeom::kYAxis;
    auto first = [&]() { r.addExtensionLine1(engine.dimLinePoint1, engine.dimLineDirEnd, entities, style, 0.0, up); };
    auto second = [&]() {
      r.addExtensionLine2(engine.dimLinePoint2, engine.dimLineDirStart, entities, style, 0.0, up);
    };
    // A 3-point angle gets both lines; a 2-line angle gets one only where the arc ends off the
    // measured line, as its builder has worked out.
    if (!twoLine) {
      first();
      second();
      return;
    }
    // The first side starts at the second line, so DIMSE1 stays with that line whichever way the
    // arc was turned.
    if (!twoLine->sidesSwapped) {
      if (twoLine->lineExtension1) first();
      if (twoLine->lineExtension2) second();
    } else {
      if (twoLine->lineExtension1)
        r.addExtensionLine2(engine.dimLinePoint1, engine.dimLineDirEnd, entities, style, 0.0, up);
      if (twoLine->lineExtension2)
        r.addExtensionLine1(engine.dimLinePoint2, engine.dimLineDirStart, entities, style, 0.0, up);
    }
  }

  void addTexts() {
    if (r.inspectionOn) {
      // The frame is added ahead of the texts, and label or rate may be absent, which the loop
      // skips.
      r.addInspectionFrame(style, engine, entities);
      if (!text.isNull()) {
        text->setInsertionPoint(dimgeom::flat(engine.textCenter));
        entities.append(OdDbEntityPtr(text.get()));
      }
      for (auto [t, at] : {std::pair{label.get(), engine.labelPosition}, std::pair{rate.get(), engine.ratePosition}}) {
        if (!t) continue;
        t->setInsertionPoint(at);
        t->setXAxisDirection(engine.textDirection);
        entities.append(OdDbEntityPtr(t));
      }
    } else if (!text.isNull()) {
      if (arcLength && r.textFillMode != 0 &&
          (arcLength->arcSymbolPlacement == kDimArcSymBefore || arcLength->arcSymbolPlacement == kDimArcSymAbove)) {
        // Without a database the non-metric values apply. For a symbol above the text the scale is
        // twice that for one before it: -2.2 against -1.1 in metric drawings.
        const bool metric = r.database && r.database->getMEASUREMENT() == 1;
        const bool before = arcLength->arcSymbolPlacement == kDimArcSymBefore;
        text->setMaskBorderScale(metric ? (before ? -1.1 : -2.2) : (before ? -1.25 : -2.5));
      }
      entities.append(OdDbEntityPtr(text.get()));
      r.addTextFrame(style, text.get(), entities);
    }
  }

  void addArcSymbol() {
    const OdInt16 placement = arcLength->arcSymbolPlacement;
    if ((placement != 0 && placement != 1) || text.isNull()) return;
    // Aligning must come first, since it works from the text's final state and the symbol is read
    // from the engine right after.
    arcLength->alignArcSymbolToText(text.get());
    const OdDimSymbolArc& symbol = arcLength->arcSymbol;
    OdDbArcPtr mark = OdDbArc::createObject();
    mark->assignCenter(OdGePoint3d(symbol.centre.x, symbol.centre.y, engine.arcCenter.z));
    // The symbol's radius may carry a sign, but an arc entity needs a positive one.
    mark->assignRadius(std::fabs(symbol.radius));
    mark->assignStartAngle(arcAngle(symbol.start));
    mark->assignEndAngle(arcAngle(symbol.end));
    mark->setLineweightValue(r.styleDimlwd(style), true);
    // The symbol takes its colour from the text it belongs to, but its line weight from the
    // dimension line.
    mark->setColorFrom(text->fetchColor(), true);
    mark->setTransparencyValue(r.entityTransparency, true);
    entities.append(OdDbEntityPtr(mark.get()));
  }

  // From the text frame's edge nearest the centre toward the measured arc, ending in an arrowhead.
  void addArcLeader() {
    // A leader needs a sweep above 90 degrees and a measured arc inside the dimension arc. With
    // radii 10 and 15 and a sweep of 120 degrees it is drawn; at 80 degrees it is not.
    if (!arcLeader || !(engine.sweepAngle > std::numbers::pi / 2.0) || !(engine.measuredRadius < engine.arcRadius))
      return;
    engine.computeTextFrame(false);
    OdGePoint3d c[4];
    engine.frameCorners(c);
    const OdGePoint3d mids[4] = {c[0] + (c[1] - c[0]) / 2.0, c[1] + (c[2] - c[1]) / 2.0, c[3] + (c[0] - c[3]) / 2.0,
                                 c[2] + (c[3] - c[2]) / 2.0};
    // Of the four edge midpoints the one closest to the arc centre wins, so the leader leaves the
    // text on the side facing the measured arc.
    OdGePoint3d s = mids[0];
    for (const OdGePoint3d& m : mids)
      if (dimgeom::dist2d(m, engine.arcCenter) < dimgeom::dist2d(s, engine.arcCenter)) s = m;
    s.z = 0.0;
    const OdGeVector3d u = dimgeom::unit(engine.arcCenter - engine.textCenter);
    // The reach is the gap between the two arcs, 5 for radii 15 and 10. From a text centre 15 away
    // from the arc centre, the leader ends 10 away, on the measured arc.
    const double d = r.scaledDimgap(style), reach = engine.arcRadius - engine.measuredRadius;
    OdGePoint3d e;
    if (engine.segmentCount == 1 && engine.textInside) {
      // A negative DIMGAP asks for a frame round the text. As u points to the centre, a gap of
      // -0.2 moves the start 0.2 inwards, out to that frame.
      if (d < -1e-10) s -= u * d;
      e = s + u * reach;
    } else {
      e = dimgeom::flat(engine.textCenter) + u * reach;
    }
    r.addDimLine(s, e, entities, style);
    r.addArrowhead1(e, dimgeom::unit(s - e), entities, style);
  }
};

// Text inputs, the primary text and the inspection texts (steps every angular kind takes first).
void startTexts(OdDimRecomputor& r, OdAngularRecomputorEngine& engine, AngularBlock& block, OdDimStyle* style) {
  // Justification, vertical placement and gap have to be in the engine before any measuring. Label
  // and rate stay null unless the inspection is on.
  engine.setTextInputs(static_cast<OdInt16>(r.styleDimjust(style)), static_cast<OdInt16>(r.styleDimtad(style)),
                       r.scaledDimgap(style));
  r.createDimensionText(block.text, style);
  if (r.inspectionOn) {
    engine.setInspectionInputs((r.inspectionFlags & 0x10) != 0, (r.inspectionFlags & 0x20) != 0,
                               (r.inspectionFlags & 3) != 0);
    r.createInspectionTexts(block.label, block.rate, style);
  }
}

}  // namespace

void Od3PointAngularDimRecomputor::buildBlock(OdDimEntityArray& entities, OdDimStyle* style) {
  Od3PointAngularRecomputorEngine engine;
  setUpEngine(engine, *this, centerPoint, dimensionLinePoint, firstExtensionPoint, secondExtensionPoint);
  const OdGeMatrix3d toWorld = planeToWorld();
  horizontalAxes(engine.horizontalAxis, engine.verticalAxis);
  AngularBlock block{*this, engine, nullptr, entities, style, {}, {}, {}};
  startTexts(*this, engine, block, style);
  // With a DIMTMOVE of 0 the arc follows the user's text. This has to precede computeArcGeometry,
  // which would otherwise work from the old arc point.
  if (textMovedByUser && styleDimtmove(style) == 0) {
    engine.textCenter = dimgeom::flat(textPosition);
    engine.fitArcToText();
    dimensionLinePoint = OdGeMatrix3d::transformPoint(
        toWorld, OdGePoint3d(engine.dimensionArcPoint.x, engine.dimensionArcPoint.y, textPosition.z));
  }
  engine.computeArcGeometry();
  engine.computeEndAngles();
  block.build(extensionArcOn, dimensionLinePoint);
  // Added after build so that the arc point among them is the settled one, not the one loaded.
  for (const OdGePoint3d& p :
       {engine.givenCenter, engine.dimLinePoint1, engine.dimLinePoint2, engine.dimensionArcPoint})
    addDefinitionPoint(p, entities);
}

void Od2LineAngularDimRecomputor::buildBlock(OdDimEntityArray& entities, OdDimStyle* style) {
  const OdGeMatrix3d toPlane = worldToPlane(), toWorld = planeToWorld();
  auto plane = [&](const OdGePoint3d& p) { return dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, p)); };
  const OdGePoint3d se = plane(dimensionLinePoint), ss = plane(centerPoint);
  const OdGePoint3d fs = plane(firstExtensionPoint), fe = plane(secondExtensionPoint),
                    arcPoint = plane(dimensionArcPoint);
  auto definitionPoints = [&](const OdGePoint3d& onArc) {
    for (const OdGePoint3d& p : {onArc, ss, fs, fe, se}) addDefinitionPoint(p, entities);
  };

  Od2LineAngularRecomputorEngine engine;
  OdGePoint3d vertex;
  OdGeVector3d a, b;
  double radius = 0.0;
  int count = 0;
  // Without two usable directions there is no angle to lay out; just the five definition points
  // are drawn, with the arc point as loaded.
  if (!findAngleVertex(vertex, a, b, radius, count)) {
    definitionPoints(arcPoint);
    return;
  }
  const int tmove = styleDimtmove(style);
  // The arc has to pass through the moved text, so text 25 away from the vertex gives a radius of
  // 25 in place of the arc point's distance.
  if (textMovedByUser && tmove == kDimTmoveWithLine) radius = dimgeom::dist2d(vertex, dimgeom::flat(textPosition));
  // An odd count means that a lies on the first line. Swapping back puts a on the second line and
  // b on the first, which the two calls of side below rely on.
  if (count % 2 == 1) std::swap(a, b);
  engine.startAngle = dimgeom::angleOf(a);
  engine.endAngle = dimgeom::angleOf(b);
  // Dividing by the length is possible here because findAngleVertex has refused directions without
  // length. The unit vectors then reach the arc when multiplied by the radius.
  a = dimgeom::unit(a);
  b = dimgeom::unit(b);
  const OdGePoint3d p1 = vertex + a * radius, p2 = vertex + b * radius;
  engine.dimLineDirEnd = p1;
  engine.dimLineDirStart = p2;
  // This builder sets centre, radius, angles and arc ends itself, in place of the
  // computeArcGeometry and computeEndAngles calls of the other two.
  engine.arcRadius = engine.measuredRadius = radius;
  engine.givenCenter = engine.arcCenter = vertex;
  engine.dimensionArcPoint = arcPoint;
  horizontalAxes(engine.horizontalAxis, engine.verticalAxis);

  // Extension lines are needed only where the arc ends off its line.
  // origin becomes the end of the line toward which the arc end lies, or the nearest point.
  auto side = [&](const OdGePoint3d& end, const OdGePoint3d& from, const OdGePoint3d& to, bool& needed,
                  OdGePoint3d& origin) {
    // Take a line running from 5 to 10 away from the vertex. An arc end at 7 lies on it and needs
    // no extension line; one at 3 does, starting at 5, the nearest point; one at 1 starts at the
    // vertex.
    needed = !onSegment(end, from, to);
    if (!needed)
      origin = dimgeom::sameDirection(end - vertex, to - vertex) ? to : from;
    else
      origin = nearestOfThree(end, to, from, vertex);
  };
  side(p1, ss, se, engine.lineExtension1, engine.dimLinePoint1);
  side(p2, fe, fs, engine.lineExtension2, engine.dimLinePoint2);

  // The same engine is passed twice: as the general one and as the 2-line one, which switches on
  // the swapped-side and optional extension line handling.
  AngularBlock block{*this, engine, &engine, entities, style, {}, {}, {}};
  startTexts(*this, engine, block, style);
  if (textMovedByUser && tmove == kDimTmoveWithLine) {
    engine.textCenter = dimgeom::flat(textPosition);
    engine.fitArcToText();
    dimensionArcPoint = OdGeMatrix3d::transformPoint(
        toWorld, OdGePoint3d(engine.dimensionArcPoint.x, engine.dimensionArcPoint.y, textPosition.z));
  } else {
    engine.computeDirections();
  }
  block.build(extensionArcOn, dimensionArcPoint);
  // The engine's arc point is used, as build may have moved it; the line ends are still those
  // computed at the top.
  definitionPoints(engine.dimensionArcPoint);
}

// ---------------------------------------------------------------------------------------------
// Arc length.

void OdArcDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDbArcDimension* dim = dimensionKindOf<OdDbArcDimension>(dimension);
  // As with the angular kinds, only the arc point depends on the context; the arc's own data comes
  // from the dimension.
  dimensionArcPoint = data ? data->firstKindPointOf() : dim->fetchDimensionArcPoint();
  firstExtensionPoint = dim->fetchFirstExtensionPoint();
  secondExtensionPoint = dim->fetchSecondExtensionPoint();
  arcCenterPoint = dim->fetchArcCenter();
  partialArcFlag = dim->isPartialArc();
  arcStartParameter = dim->fetchArcStartParameter();
  arcEndParameter = dim->fetchArcEndParameter();
  leaderFlag = dim->hasLeaderFlag();
  arcSymbolPlacement = dim->fetchArcSymbolType();
}

void OdArcDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  storeArcPoint(dimensionKindOf<OdDbArcDimension>(dimension), data, dimensionArcPoint);
}

void OdArcDimRecomputor::computeMeasurement(OdDimStyle*) {
  OdArcLenRecomputorEngine engine;
  setUpEngine(engine, *this, arcCenterPoint, dimensionArcPoint, firstExtensionPoint, secondExtensionPoint);
  // This is a length and not an angle, so the linear scale applies: 10 at a scale of 2 is shown as
  // 20.
  measurement = engine.measuredValue() * linearScale;
}

void OdArcDimRecomputor::buildBlock(OdDimEntityArray& entities, OdDimStyle* style) {
  OdArcLenRecomputorEngine engine;
  setUpEngine(engine, *this, arcCenterPoint, dimensionArcPoint, firstExtensionPoint, secondExtensionPoint);
  const OdGeMatrix3d toWorld = planeToWorld();
  horizontalAxes(engine.horizontalAxis, engine.verticalAxis);
  // Filling the last two members is what turns on the arc length behaviour in the shared builder:
  // its own extension lines, the symbol and the optional leader.
  AngularBlock block{*this, engine, nullptr, entities, style, {}, {}, {}, &engine, leaderFlag};
  startTexts(*this, engine, block, style);
  if (textMovedByUser && styleDimtmove(style) == 0) {
    engine.textCenter = dimgeom::flat(textPosition);
    // Set ahead of fitArcToText, so the engine already knows that the centre is the user's when it
    // fits the arc.
    engine.textPositionGiven = true;
    engine.fitArcToText();
    dimensionArcPoint = OdGeMatrix3d::transformPoint(
        toWorld, OdGePoint3d(engine.dimensionArcPoint.x, engine.dimensionArcPoint.y, textPosition.z));
  }
  // Must be set before build, which reads it for the text mask and for drawing the symbol.
  engine.arcSymbolPlacement = arcSymbolPlacement;
  engine.computeArcGeometry();
  engine.computeEndAngles();
  // No extension arc is requested: in build the arc length branch draws the symbol and leader in
  // its place.
  block.build(false, dimensionArcPoint);
  for (const OdGePoint3d& p :
       {engine.givenCenter, engine.dimLinePoint1, engine.dimLinePoint2, engine.dimensionArcPoint})
    addDefinitionPoint(p, entities);
}

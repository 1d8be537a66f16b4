// The aligned and rotated recomputors and the block builder both use.

#include <cmath>
#include <vector>

#include "dimrecompute/OdAlignedRecomputorEngine.h"
#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimRecomputors.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "entities/curves/OdDbLine.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbRotatedDimension.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

namespace {

// The linear accessors shared by the two classes.
template <class T>
void loadLinear(OdAlignedDimRecomputor& r, T* dim, OdDbDimensionObjectContextData* data, double obliqueLimit) {
  r.firstExtensionPoint = dim->fetchFirstExtensionPoint();
  r.secondExtensionPoint = dim->fetchSecondExtensionPoint();
  // When context data is given, its point replaces the dimension's own, because each context can
  // hold a different line position. The two extension points come from the dimension in both
  // cases.
  r.dimensionLinePoint = data ? data->firstKindPointOf() : dim->fetchDimensionLinePoint();
  r.obliqueAngle = dim->fetchObliqueAngle();
  // The limit depends on the caller, 1e17 for aligned and 1e10 for rotated dimensions. A NaN
  // compares false with the limit, so the isfinite test is what catches it. Zero then means "no
  // oblique angle" to the geometry code.
  if (std::fabs(r.obliqueAngle) > obliqueLimit || !std::isfinite(r.obliqueAngle)) r.obliqueAngle = 0.0;
  r.jogSymbolShown = dim->hasJogSymbol();
  r.jogPosition = dim->fetchJogPosition();
  r.jogHeightFactor = dim->fetchJogHeightFactor();
}

// Counterpart of loadLinear for the values that the computation may move.
template <class T>
void storeLinear(OdAlignedDimRecomputor& r, T* dim, OdDbDimensionObjectContextData* data) {
  // The dimension's own point changes when there is no context data or the data is the default
  // one. For a non-default context the new point goes to the data alone, so the dimension keeps
  // the line position of its default context.
  if (!data || data->fetchDefaultFlag()) dim->assignDimensionLinePoint(r.dimensionLinePoint);
  if (data) data->assignFirstKindPoint(r.dimensionLinePoint);
  // buildBlock changes jogPosition just when a jog was really built, so without the symbol there
  // is nothing to write back.
  if (r.jogSymbolShown) dim->assignJogPosition(r.jogPosition);
}

}  // namespace

// The base class loads first, then the linear values are added on top. The cast picks the accessor
// class that the template works on.
void OdAlignedDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  loadLinear(*this, dimensionKindOf<OdDbAlignedDimension>(dimension), data, 1e17);
}

void OdRotatedDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDbRotatedDimension* dim = dimensionKindOf<OdDbRotatedDimension>(dimension);
  rotationAngle = dim->fetchRotationAngle();
  // The angle feeds sin and cos in computeMeasurement, where an infinite or NaN value would turn
  // the measurement into NaN.
  if (!std::isfinite(rotationAngle)) rotationAngle = 0.0;
  loadLinear(*this, dim, data, 1e10);
}

void OdAlignedDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  storeLinear(*this, dimensionKindOf<OdDbAlignedDimension>(dimension), data);
}

void OdRotatedDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  storeLinear(*this, dimensionKindOf<OdDbRotatedDimension>(dimension), data);
}

// Slides the dimension line point along the dimension line until it lies opposite the second
// extension point. The new point is where the line through p2 along v meets the line through q
// parallel to p1 - p2. With p1 = (0,0), p2 = (10,0) and q = (4,3), v is (0,-10) and the point
// becomes (10,3). The extension points themselves stay as they are.
void OdAlignedDimRecomputor::computeGeometry(OdDimStyle* style) {
  const OdGeMatrix3d toPlane = worldToPlane();
  const OdGePoint3d p1 = OdGeMatrix3d::transformPoint(toPlane, firstExtensionPoint);
  const OdGePoint3d p2 = OdGeMatrix3d::transformPoint(toPlane, secondExtensionPoint);
  const OdGePoint3d q = OdGeMatrix3d::transformPoint(toPlane, dimensionLinePoint);
  // Equal points give no direction for the dimension line. In this case, and for text moved by the
  // user under text movement 0, the point stays as loaded.
  if ((textMovedByUser && styleDimtmove(style) == 0) || p1.isEqualTo(p2)) return;
  OdGeVector3d v = dimgeom::kZAxis.crossProduct(p1 - p2);
  // Points that differ in z alone pass the equality test above, but their difference is parallel
  // to the plane normal and the cross product vanishes.
  if (v.isNegligible()) return;
  // The oblique angle is counted from the dimension line, so 90 degrees leaves v perpendicular and
  // 60 degrees turns it by -30. Values near zero mean that no oblique angle is set, and v stays
  // perpendicular.
  if (std::fabs(obliqueAngle) > 1e-10) v = dimgeom::rotated(v, obliqueAngle - std::numbers::pi / 2.0);
  OdGePoint3d x;
  if (dimgeom::intersectLines(x, p2, v, q, p1 - p2))
    dimensionLinePoint = OdGeMatrix3d::transformPoint(planeToWorld(), x);
}

// Does the same sliding for a line of fixed direction: d follows the rotation angle instead of the
// two extension points, so coinciding extension points need no special case. With rotation 0, p2 =
// (10,5) and q = (3,8), the point becomes (10,8).
void OdRotatedDimRecomputor::computeGeometry(OdDimStyle*) {
  const OdGeMatrix3d toPlane = worldToPlane();
  const OdGePoint3d p2 = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, secondExtensionPoint));
  OdGePoint3d q = OdGeMatrix3d::transformPoint(toPlane, dimensionLinePoint);
  // The intersection is worked out at z = 0. The elevation of the dimension line is kept aside and
  // put back before the return to world coordinates.
  const double z = q.z;
  q.z = 0.0;
  const OdGeVector3d e =
      std::fabs(obliqueAngle) > 1e-10
          ? dimgeom::rotated(dimgeom::kYAxis, rotationAngle - (std::numbers::pi / 2.0 - obliqueAngle))
          : dimgeom::rotated(dimgeom::kYAxis, rotationAngle);
  const OdGeVector3d d = dimgeom::rotated(dimgeom::kXAxis, rotationAngle);
  OdGePoint3d x;
  if (dimgeom::intersectLines(x, p2, e, q, d)) {
    x.z = z;
    dimensionLinePoint = OdGeMatrix3d::transformPoint(planeToWorld(), x);
  }
}

// Both points are flattened into the dimension plane first, so a difference in elevation does not
// lengthen the result. Points 3 and 4 apart in x and y with a linear scale of 2 give 5 * 2 = 10.
void OdAlignedDimRecomputor::computeMeasurement(OdDimStyle*) {
  const OdGeMatrix3d toPlane = worldToPlane();
  const OdGePoint3d p1 = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, firstExtensionPoint));
  const OdGePoint3d p2 = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, secondExtensionPoint));
  measurement = p1.distanceTo(p2) * linearScale;
}

void OdRotatedDimRecomputor::computeMeasurement(OdDimStyle*) {
  const OdGeMatrix3d toPlane = worldToPlane();
  const OdGePoint3d p1 = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, firstExtensionPoint));
  const OdGePoint3d p2 = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, secondExtensionPoint));
  // n is the unit normal of the dimension line within the plane, so the length of its cross
  // product with p1 - p2 is the extent along the line. With rotation 0 and p1 - p2 = (-3,-4) the
  // length is 3, the distance in x. The oblique angle plays no part in the measurement.
  const OdGeVector3d n(-std::sin(rotationAngle), std::cos(rotationAngle), 0.0);
  measurement = n.crossProduct(p1 - p2).length() * linearScale;
}

void OdAlignedDimRecomputor::prepareText(OdString& text, OdDimStyle* style) { buildDimensionText(text, style); }

// Returns the two extension lines as point pairs: a to b from the first point, c to d from the
// second. Since the dimension line is parallel to p1 - p2, the offset q - p2 can simply be
// repeated at p1. With p1 = (0,0), p2 = (10,0) and q = (10,3), b is (0,3).
void OdAlignedDimRecomputor::dimLineEndOnFirstExtLine(OdGePoint3d& a, OdGePoint3d& b, OdGePoint3d& c, OdGePoint3d& d,
                                                      const OdGePoint3d& q, const OdGePoint3d& p1,
                                                      const OdGePoint3d& p2) {
  a = p1;
  c = p2;
  d = q;
  b = p1 + (q - p2);
}

// Here the dimension line need not be parallel to p1 - p2, so b has to be found by intersection.
// The line through q along the dimension line is met with the line through p1 parallel to the
// second extension line.
void OdRotatedDimRecomputor::dimLineEndOnFirstExtLine(OdGePoint3d& a, OdGePoint3d& b, OdGePoint3d& c, OdGePoint3d& d,
                                                      const OdGePoint3d& q, const OdGePoint3d& p1,
                                                      const OdGePoint3d& p2) {
  a = p1;
  c = p2;
  d = q;
  // While q and p2 are apart, the second extension line itself supplies both directions. With p1 =
  // (0,2), p2 = (10,5) and q = (10,8), h is (0,-3), its quarter turn is (3,0), and b becomes
  // (0,8).
  OdGeVector3d h = p2 - q;
  if (h.length() > 1e-10) {
    h = std::fabs(obliqueAngle) > 1e-10 ? dimgeom::rotated(h, -obliqueAngle)
                                        : dimgeom::rotated(h, std::numbers::pi / 2.0);
    // The result of the intersection is not tested, so b gets a defined value beforehand.
    b = q;
    dimgeom::intersectLines(b, q, h, p1, p2 - q);
  } else {
    // With q on p2 the second extension line has no length and gives no direction, so both
    // directions are rebuilt from the rotation and oblique angles, as in computeGeometry. With
    // rotation 0, p1 = (0,2) and p2 = q = (10,5), b is (0,5).
    const OdGeVector3d dd = dimgeom::rotated(dimgeom::kXAxis, rotationAngle);
    const OdGeVector3d e = dimgeom::rotated(
        dimgeom::kYAxis,
        rotationAngle + (std::fabs(obliqueAngle) > 1e-10 ? obliqueAngle - std::numbers::pi / 2.0 : 0.0));
    OdGePoint3d x = q;
    dimgeom::intersectLines(x, dimgeom::flat(q), dd, dimgeom::flat(p1), e);
    // The lines were met in the flat plane, so the elevation is taken from q.
    b = OdGePoint3d(x.x, x.y, q.z);
  }
}

// ---------------------------------------------------------------------------------------------
// The block.

void OdAlignedDimRecomputor::buildBlock(OdDimEntityArray& entities, OdDimStyle* style) {
  // Turns the loaded points into drawing entities. The engine works in the dimension plane: its
  // points are transformed once here, the entities are built from plane coordinates, and
  // dimensionLinePoint and jogPosition are transformed back to world when they are updated. The
  // order below matters, because later steps read flags and points that earlier engine calls have
  // set.
  OdAlignedRecomputorEngine engine;
  engine.dimLinePoint1 = firstExtensionPoint;
  engine.dimLinePoint2 = secondExtensionPoint;
  engine.definitionPoint = dimensionLinePoint;
  const OdGeMatrix3d toPlane = worldToPlane(), toWorld = planeToWorld();
  engine.transformPoints(toPlane);
  horizontalAxes(engine.horizontalAxis, engine.verticalAxis);

  const int just = styleDimjust(style);
  int tad = styleDimtad(style);
  const int tmove = styleDimtmove(style);
  OdDbMTextPtr S, R;
  createDimensionText(S, style);
  bool twoLine = false;
  if (!S.isNull()) {
    OdString contents = S->rawContents();
    // In dimension text "\X" separates what stands above the dimension line from what stands below
    // it. In "12\Xmm" the mark is found at i = 2.
    const int i = contents.indexOfText(OD_T("\\X"));
    if (i >= 0) {
      // Moved or rotated text is not spread around the line. Changing the X at i + 1 to P makes
      // the mark an ordinary paragraph break, and the text remains one entity.
      if (textMovedByUser || textRotation != 0.0) {
        contents.setCharAt(i + 1, u'P');
        S->setRawContents(contents);
        if (textMovedByUser && tmove == kDimTmoveWithLine) engine.fixedTextSize = true;
      } else {
        // The two characters of the mark are skipped, so "12\Xmm" leaves "12" in S and "mm" in R.
        // If nothing but spaces follows the mark, R stays null while twoLine is still true, so
        // later code has to test both.
        OdString rest = contents.substringFrom(i + 2);
        rest.stripLeadingSpaces();
        S->setRawContents(contents.leading(i));
        if (!rest.isEmpty()) {
          R = OdDbMText::createObject();
          setupTextEntity(R.get(), style);
          R->setRawContents(rest);
        }
        engine.fixedTextSize = true;
        twoLine = true;
      }
    }
  }
  double gap = scaledDimgap(style);
  // A negative gap asks for a frame around the text. For split text the sign is dropped here and
  // read again from the style when the second line has been placed, where one frame is drawn from
  // the corners that step returns.
  if (twoLine) gap = std::fabs(gap);
  engine.setTextInputs(static_cast<OdInt16>(just), static_cast<OdInt16>(tad), gap);
  if (inspectionOn)
    engine.setInspectionInputs((inspectionFlags & 0x10) != 0, (inspectionFlags & 0x20) != 0,
                               (inspectionFlags & 3) != 0);

  const OdDbObjectId block1 = arrowBlockOf(style, 0), block2 = arrowBlockOf(style, 1);
  const double a = scaledDimasz(style), t = scaledDimtsz(style);
  // A tick size other than zero replaces the arrowheads with oblique strokes. The arrow sizes then
  // drop to 0 and the reserved space is twice the tick size, so a tick size of 0.5 reserves 1.0.
  const bool ticks = std::fabs(t) > 1e-10;
  double size1 = a, size2 = a, space = a;
  if (ticks) {
    size1 = size2 = 0.0;
    space = 2.0 * t;
  } else {
    // An arrow block without length takes nothing from its own end of the line, but space keeps
    // the full arrow size for the other lengths derived from it.
    if (isZeroLengthArrow(block1)) size1 = 0.0;
    if (isZeroLengthArrow(block2)) size2 = 0.0;
  }
  // Dividing by the cosine of 45 degrees makes the stroke reach one tick size along the line and
  // one across it on both sides of its centre. For a size of 1 the half length is 1.414, and the
  // ends lie at (1,1) and (-1,-1).
  const double tickHalf = t / std::cos(std::numbers::pi / 4.0);
  engine.setInputs(size1, size2, space, flipArrow1, flipArrow2);
  const bool sd1 = styleDimsd1(style), sd2 = styleDimsd2(style);
  // True when exactly one half of the dimension line is suppressed. Both or neither gives false.
  engine.oneSideSuppressed = sd1 != sd2;
  engine.setupLinearGeometry(obliqueAngle, hasRotation(), dimLineRotation());
  engine.textInsideHorizontal = styleDimtih(style);
  engine.textOutsideHorizontal = styleDimtoh(style);
  engine.textVerticalFactor = styleDimtvp(style);
  OdDbMTextPtr label, rate;
  if (inspectionOn) createInspectionTexts(label, rate, style);
  const double exe = scaledDimexe(style);
  const OdGeVector3d rotatedText = dimgeom::rotated(engine.horizontalAxis, textRotation);

  // Set in all three branches below, with x and y from the engine and z from textPosition. The z
  // is used again for the dimension line point.
  OdGePoint3d stored;
  // First of three cases: the text was placed by the user, it is placed automatically, or there is
  // no text. In the first case the given position is the input and the engine fits the lines to
  // it.
  if (textMovedByUser) {
    engine.textCenter = dimgeom::flat(textPosition);
    engine.textPositionGiven = true;
    if (textRotation != 0.0) {
      if (!S.isNull()) S->setXAxisDirection(rotatedText);
      engine.textAngleOffset = textRotation;
      engine.hasTextRotation = true;
    } else {
      engine.hasTextRotation = false;
    }
    if (!S.isNull()) S->setInsertionPoint(engine.textCenter);
    engine.measurePrimaryText(S.get(), false);
    if (inspectionOn) engine.measureSecondaryText(label.get(), rate.get(), true);
    // For text whose "\X" became a paragraph break, the size is taken from the measured box. An
    // invalid box leaves the engine's values untouched.
    if (engine.fixedTextSize && OdRecomputorEngine::isValidBox(engine.primaryTextBox)) {
      engine.fixedTextHeight = engine.primaryTextBox.maxPoint().y - engine.primaryTextBox.minPoint().y;
      engine.fixedTextWidth = engine.primaryTextBox.maxPoint().x - engine.primaryTextBox.minPoint().x;
    }
    engine.fitMode = styleDimatfit(style);
    engine.applyTextMovement(tmove, space, exe);
    stored = OdGePoint3d(engine.storedTextPosition.x, engine.storedTextPosition.y, textPosition.z);
    // When the text moves together with the dimension line, the engine may correct its position
    // and the result is kept. In the other modes the user's position stays unchanged.
    if (tmove == kDimTmoveWithLine) textPosition = stored;
    if (!S.isNull()) {
      S->setXAxisDirection(textRotation != 0.0 ? rotatedText : engine.textDirection);
      S->setXAxisDirection(engine.textDirection);
      S->setInsertionPoint(dimgeom::flat(engine.textCenter));
    }
  } else if (!S.isNull()) {
    // Automatic placement starts from the middle of the dimension line. The text is measured
    // there, the fit decides what goes inside, and placement follows from that decision.
    engine.textCenter = engine.dimLineMidpoint;
    S->setInsertionPoint(engine.dimLineMidpoint);
    engine.textAngleOffset = S->angleInPlane();
    engine.measurePrimaryText(S.get(), false);
    if (twoLine) {
      OdGeExtents3d rb;
      double rw = 0.0;
      if (!R.isNull() && OdRecomputorEngine::unrotatedExtents(R.get(), rb)) {
        engine.secondTextHeight = rb.maxPoint().y - rb.minPoint().y;
        rw = rb.maxPoint().x - rb.minPoint().x;
      }
      if (OdRecomputorEngine::isValidBox(engine.primaryTextBox)) {
        engine.fixedTextHeight = engine.primaryTextBox.maxPoint().y - engine.primaryTextBox.minPoint().y;
        // Both lines must fit between the extension lines, so the wider one counts: widths of 10
        // and 14 give 14. The heights are kept apart, as the lines stand on different sides of the
        // dimension line.
        engine.fixedTextWidth = std::max(engine.primaryTextBox.maxPoint().x - engine.primaryTextBox.minPoint().x, rw);
      }
    }
    if (inspectionOn) engine.measureSecondaryText(label.get(), rate.get(), true);
    // The user's rotation is set after the measuring, and the angle offset is read again so that
    // the engine sees the turned text.
    if (textRotation != 0.0) {
      S->setXAxisDirection(rotatedText);
      engine.textAngleOffset = S->angleInPlane();
      engine.hasTextRotation = true;
    }
    engine.fitTextAndArrows(styleDimatfit(style), styleDimtix(style));
    // The fit was computed with the style's own setting. For placement, the first half of a split
    // text that would be centred has to stand above the line instead, leaving the other side to
    // the second half. The changed tad is used once more when that half is placed.
    if (twoLine && tad == kDimTadCentered) {
      tad = kDimTadAbove;
      engine.setTextInputs(static_cast<OdInt16>(just), kDimTadAbove, gap);
    }
    // Centred text that does not fit is sent to the first side when the second half of the line is
    // suppressed. This has to be decided after the fit, which settles textInside, and before the
    // placement, which follows the flag.
    if (sd2 && just == kDimJustCentered && !engine.textInside) engine.textToFirstSide = true;
    engine.placeTextAutomatically(tmove, exe);
    if (engine.textToFirstSide) engine.hasLanding = false;
    S->setXAxisDirection(engine.textDirection);
    S->setInsertionPoint(dimgeom::flat(engine.textCenter));
    stored = OdGePoint3d(engine.storedTextPosition.x, engine.storedTextPosition.y, textPosition.z);
    // The automatic position becomes the stored text position, which storeTextPosition can then
    // write back.
    textPosition = stored;
  } else {
    // Without text just the arrows have to fit. textInside is set to true so that the branches for
    // text outside the extension lines are not taken, and the line has nothing to be split for.
    engine.measureFit(false, true, false);
    stored = OdGePoint3d(engine.storedTextPosition.x, engine.storedTextPosition.y, textPosition.z);
    engine.textInside = true;
    engine.arrowsInside = engine.arrowsFit;
    engine.splitLineAtText = false;
  }

  // The dimension line point is moved onto the end of the line the engine worked out, so the saved
  // point agrees with the drawing.
  dimensionLinePoint =
      OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(engine.dimLineEnd.x, engine.dimLineEnd.y, stored.z));

  if (engine.hasLeader) {
    addDimLine(engine.leaderStart, engine.leaderBend, entities, style);
    addDimLine(engine.leaderBend, engine.leaderEnd, entities, style);
  }
  if (!styleDimse1(style)) {
    // The pairing is crossed with respect to the names: the first point goes with dimLineDirEnd
    // and the second with dimLineDirStart.
    addExtensionLine(engine.dimLinePoint1, engine.dimLineDirEnd, entities, style, 0.0, engine.extLineDirection,
                     obliqueAngle);
    // The linetype goes to the last entity in the array, so nothing may be appended between the
    // extension line and this call. A null id keeps the linetype the line was created with.
    if (!extLine1LinetypeId.isNull()) entities.last()->setLinetypeById(extLine1LinetypeId, true);
  }
  if (!styleDimse2(style)) {
    addExtensionLine(engine.dimLinePoint2, engine.dimLineDirStart, entities, style, 0.0, engine.extLineDirection,
                     obliqueAngle);
    if (!extLine2LinetypeId.isNull()) entities.last()->setLinetypeById(extLine2LinetypeId, true);
  }

  if (!S.isNull()) {
    // The style is asked again because the local tad may have been changed to "above". Split text
    // that the style centres breaks the line whenever it stands inside.
    if (twoLine && styleDimtad(style) == kDimTadCentered) engine.splitLineAtText = engine.textInside;
    // The text now has its final place and direction, so its box is measured anew before the line
    // is broken around it.
    engine.measurePrimaryText(S.get(), true);
    engine.textAngleOffset = S->angleInPlane();
  } else {
    engine.splitLineAtText = false;
  }
  engine.breakDimLineAtText();

  const bool tofl = styleDimtofl(style);
  bool noInner = false;
  // The line between the extension lines is dropped in two cases: both halves are suppressed with
  // the text outside and a justification below kDimJustOverFirst, or the arrows are outside and
  // the style either does not force an inner line or suppresses the first half.
  if ((sd1 && sd2 && !engine.textInside && just < kDimJustOverFirst) || (!engine.arrowsInside && (!tofl || sd1))) {
    noInner = true;
    engine.segmentCount = 0;
  }
  // Text moved away with a leader no longer interrupts the dimension line, so this overrides the
  // decision above and asks for one unbroken piece.
  if (tmove == kDimTmoveWithLeader && (engine.hasLeader || engine.textClearOfDimLine)) {
    noInner = false;
    engine.segmentCount = 1;
  }
  if (engine.hasLanding && !sd1 && !engine.textToFirstSide)
    addDimLine(engine.landingEnd, engine.landingStart, entities, style);

  // segmentCount tells the drawing code below how many inner pieces there are: 0 for none, 1 for a
  // single line and 2 for a line broken at the text.
  engine.computeArrowDirections();
  engine.computeDimLinePieces();
  engine.computeOuterLines(styleDimsoxd(style), scaledDimdle(style));

  const OdGeVector3d& d = engine.dimLineDirection;
  const double s = engine.arrowSpace;
  if (!noInner) {
    std::vector<OdGePoint3d> jog;
    auto jogLines = [&]() {
      for (std::size_t i = 0; i + 1 < jog.size(); ++i) addDimLine(jog[i], jog[i + 1], entities, style);
    };
    // One half is suppressed and the text is inside, so just the other half is drawn, from its end
    // to the text. For a broken line it stops at the near edge of the text gap, otherwise it runs
    // on to the far edge. With both halves suppressed neither piece is drawn.
    if ((sd1 || sd2) && engine.textInside) {
      engine.projectTextOntoDimLine();
      OdGePoint3d jp = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, jogPosition));
      const bool jogged = jogSymbolShown && engine.buildJog(jp, jogHeightFactor, jog, R.get(), sd1, sd2);
      // The jog point was flattened into the plane and is written back to world coordinates just
      // when a jog was built; otherwise the loaded position survives.
      if (jogged) jogPosition = OdGeMatrix3d::transformPoint(toWorld, jp);
      if (sd1 && !sd2)
        addDimLine(engine.innerLineEnd, engine.segmentCount == 2 ? engine.textGapEnd : engine.textGapStart, entities,
                   style);
      else if (sd2 && !sd1)
        addDimLine(engine.innerLineStart, engine.segmentCount == 2 ? engine.textGapStart : engine.textGapEnd, entities,
                   style);
      if (jogged) {
        if (engine.hasJogRemainder) addDimLine(engine.jogRemainderStart, engine.jogRemainderEnd, entities, style);
        jogLines();
      }
    } else if (textMovedByUser && !engine.textInside && (sd1 || sd2)) {
      if (tmove == kDimTmoveWithLeader) {
        addDimLine(engine.dimLineStart, engine.dimLineEnd, entities, style);
      } else if (tmove == kDimTmoveFree) {
        // A stub of two arrow spaces is left at the end that is not suppressed, so an arrow space
        // of 2.5 gives a stub of 5. If both halves are suppressed, the first test wins and the
        // stub stands at the end point.
        if (sd1)
          addDimLine(engine.dimLineEnd, engine.dimLineEnd - d * (2.0 * s), entities, style);
        else
          addDimLine(engine.dimLineStart, engine.dimLineStart + d * (2.0 * s), entities, style);
      } else {
        // For text that moves with the line, a stub is enough when the text is beyond one end and
        // the half at the opposite end is suppressed. In the other combinations the full line is
        // drawn.
        const bool nearStart =
            engine.textCenter.distanceTo(engine.dimLineStart) < engine.textCenter.distanceTo(engine.dimLineEnd);
        if (nearStart && sd2)
          addDimLine(engine.dimLineStart, engine.dimLineStart + d * (2.0 * s), entities, style);
        else if (!nearStart && sd1)
          addDimLine(engine.dimLineEnd, engine.dimLineEnd - d * (2.0 * s), entities, style);
        else
          addDimLine(engine.dimLineStart, engine.dimLineEnd, entities, style);
      }
      // With a count of 0, the arrow code below leaves out the arrowhead of a suppressed half.
      engine.segmentCount = 0;
    } else {
      // The pieces before the jog is built, to cut a single line at the jog.
      const OdGePoint3d innerStart = engine.innerLineStart, innerEnd = engine.innerLineEnd;
      OdGePoint3d jp = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, jogPosition));
      const bool jogged = jogSymbolShown && engine.buildJog(jp, jogHeightFactor, jog, R.get(), sd1, sd2);
      if (jogged) {
        jogPosition = OdGeMatrix3d::transformPoint(toWorld, jp);
        // A line broken at the text keeps its two pieces, and the jog can leave a further short
        // piece to draw. The engine's current points are used here, not the copies taken before
        // the jog.
        if (engine.segmentCount == 2) {
          addDimLine(engine.innerLineStart, engine.textGapStart, entities, style);
          addDimLine(engine.innerLineEnd, engine.textGapEnd, entities, style);
          if (engine.hasJogRemainder) addDimLine(engine.jogRemainderStart, engine.jogRemainderEnd, entities, style);
        } else {
          // One line cut at the jog: from each end to the jog end on its side.
          const OdGePoint3d& nearStartEnd = jog.back();
          const OdGePoint3d& nearEndEnd = jog.front();
          addDimLine(innerStart, nearStartEnd, entities, style);
          addDimLine(nearEndEnd, innerEnd, entities, style);
        }
        jogLines();
      } else if (engine.segmentCount == 1) {
        addDimLine(engine.innerLineStart, engine.innerLineEnd, entities, style);
      } else if (engine.segmentCount == 2) {
        addDimLine(engine.innerLineStart, engine.textGapStart, entities, style);
        addDimLine(engine.innerLineEnd, engine.textGapEnd, entities, style);
      }
    }
  }
  if (engine.hasOuterLine1 && !sd1) addDimLine(engine.outerLine1Start, engine.outerLine1End, entities, style);
  if (engine.hasOuterLine2 && !sd2) addDimLine(engine.outerLine2Start, engine.outerLine2End, entities, style);

  // Arrows outside with a forced inner line count as one piece, so both arrowheads are drawn even
  // on suppressed sides. The suppression flags are cleared in the style object that was passed in,
  // while sd1 and sd2 keep the values read earlier.
  if (!engine.arrowsInside && tofl) {
    engine.segmentCount = 1;
    if (!noInner && !engine.textInside) {
      style->assignDimsd1(false);
      style->assignDimsd2(false);
    }
  }

  // With outer lines suppressed, arrows that do not fit beside automatically placed inside text
  // have no line to sit on, so neither arrowheads nor ticks are drawn.
  const bool skipArrows = !textMovedByUser && engine.textInside && !engine.arrowsInside && styleDimsoxd(style);
  if (!skipArrows) {
    auto tick = [&](const OdGePoint3d& at, const OdGeVector3d& dir) {
      const OdGeVector3d u = dimgeom::rotated(dir, std::numbers::pi / 4.0);
      addDimLine(at + u * tickHalf, at - u * tickHalf, entities, style);
    };
    // Ticks ignore the suppression of the halves. An arrowhead is left out when its half is
    // suppressed and no inner piece remains.
    if (ticks)
      tick(engine.dimLineStart, engine.arrowDirection1);
    else if (!sd1 || engine.segmentCount != 0)
      addArrowhead1(engine.dimLineStart, engine.arrowDirection1, entities, style);
    if (ticks)
      tick(engine.dimLineEnd, engine.arrowDirection2);
    else if (!sd2 || engine.segmentCount != 0)
      addArrowhead2(engine.dimLineEnd, engine.arrowDirection2, entities, style);
  }

  if (inspectionOn) {
    // The frame call gets the engine first, and the positions of the three texts are read from it
    // afterwards. Keep this order.
    addInspectionFrame(style, engine, entities);
    if (!S.isNull()) {
      S->setInsertionPoint(dimgeom::flat(engine.textCenter));
      entities.append(OdDbEntityPtr(S.get()));
    }
    if (!label.isNull()) {
      label->setInsertionPoint(engine.labelPosition);
      label->setXAxisDirection(engine.textDirection);
      entities.append(OdDbEntityPtr(label.get()));
    }
    if (!rate.isNull()) {
      rate->setInsertionPoint(engine.ratePosition);
      rate->setXAxisDirection(engine.textDirection);
      entities.append(OdDbEntityPtr(rate.get()));
    }
  } else if (!S.isNull()) {
    entities.append(OdDbEntityPtr(S.get()));
    if (twoLine && !R.isNull()) {
      // The second line is placed with the signed gap and the possibly changed vertical setting,
      // unlike the first, which was given the absolute gap.
      engine.setTextInputs(static_cast<OdInt16>(just), static_cast<OdInt16>(tad), scaledDimgap(style));
      std::vector<OdGePoint3d> K;
      engine.placeSecondTextLine(R.get(), K);
      const int tolj = styleDimtolj(style);
      // Puts the MText code for vertical alignment in front of the second line, so a value of 1
      // gives "\A1;". For 0 no code is added.
      if (tolj != 0)
        R->setRawContents(OdString((std::string("\\A") + std::to_string(tolj) + ";").c_str()) + R->rawContents());
      entities.append(OdDbEntityPtr(R.get()));
      // The frame needs four corners, and the remainder by 4 joins the last corner to the first.
      if (scaledDimgap(style) < 0.0 && K.size() == 4)
        for (int i = 0; i < 4; ++i) addDimLine(K[i], K[(i + 1) % 4], entities, style);
    } else {
      // A text split at "\\X" with nothing after it is one line, framed as such.
      addTextFrame(style, S.get(), entities);
    }
  }
  // Up to here the insertion point served as the text centre. The real attachment point is set
  // last, without moving the text, and reaches the entity already in the array because both
  // pointers refer to the same object.
  if (!S.isNull()) S->setAttachmentKeepingPosition(attachmentPoint);

  addDefinitionPoint(engine.dimLinePoint1, entities);
  addDefinitionPoint(engine.dimLinePoint2, entities);
  addDefinitionPoint(engine.definitionPoint, entities);
}

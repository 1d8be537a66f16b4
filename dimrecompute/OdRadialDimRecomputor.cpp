// The radial and diametric recomputors: the radius or diameter with its prefix, and the block of
// radial lines, tails, arrowheads or ticks, centre mark, extension arc and text that the radial
// layout gives.

#include <cmath>

#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimRecomputors.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "dimrecompute/OdRadialRecomputorEngine.h"
#include "entities/curves/OdDbLine.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

namespace {

// The inspection frame, then each text at its place along the text direction.
void appendInspectionTexts(OdDimRecomputor& r, OdRecomputorEngine& engine, OdDimStyle* style,
                           OdDimEntityArray& entities, OdDbMText* text, OdDbMText* label, OdDbMText* rate) {
  // The frame goes in first, so in the entity list it comes before the texts it surrounds.
  r.addInspectionFrame(style, engine, entities);
  for (auto [entity, at] : {std::pair{text, engine.textCenter}, std::pair{label, engine.labelPosition},
                            std::pair{rate, engine.ratePosition}}) {
    // Text, label and rate are each optional, and a null one is skipped without moving the others,
    // since every piece has its own position in the engine.
    if (!entity) continue;
    entity->setInsertionPoint(dimgeom::flat(at));
    entity->setXAxisDirection(engine.textDirection);
    entities.append(OdDbEntityPtr(entity));
  }
}

// A template because the two dimension classes share these fetchers by name only. A leader length
// that is not finite becomes 0, which buildBlock reads as no stored leader. The arc angles are
// copied unchecked here; extensionArcToChord turns away those that are not finite.
template <class T>
void loadExtensionArc(OdRadialDimRecomputor& r, T* dim) {
  r.leaderLength = dim->fetchLeaderLength();
  if (!std::isfinite(r.leaderLength)) r.leaderLength = 0.0;
  r.showsExtensionArc = dim->showsExtensionArc();
  r.extensionArcStartAngle = dim->fetchExtensionArcStartAngle();
  r.extensionArcEndAngle = dim->fetchExtensionArcEndAngle();
}

// Writes back only when buildBlock has set leaderLengthDirty. If buildBlock has turned a stored
// leader into a text position, the length is 0 by then, so the next load finds no leader to
// convert again.
template <class T>
void storeLeader(OdRadialDimRecomputor& r, T* dim) {
  if (!r.leaderLengthDirty) return;
  dim->useSetTextPosition();
  dim->assignLeaderLength(r.leaderLength);
}

}  // namespace

void OdRadialDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDbRadialDimension* dim = dimensionKindOf<OdDbRadialDimension>(dimension);
  // With context data the chord point comes from that data, while the definition point on the next
  // line is read from the dimension itself in both cases.
  chordPoint = data ? data->firstKindPointOf() : dim->fetchChordPoint();
  dimensionLinePoint = dimension->fetchDefinitionPointPlain();
  loadExtensionArc(*this, dim);
}

void OdDiametricDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDbDiametricDimension* dim = dimensionKindOf<OdDbDiametricDimension>(dimension);
  // Here both ends come from the same source, the context data when there is some and otherwise
  // the dimension, so the two points belong to one state of the diameter.
  chordPoint = data ? data->firstKindPointOf() : dim->fetchChordPoint();
  dimensionLinePoint = data ? data->secondKindPointOf() : dim->fetchFarChordPoint();
  loadExtensionArc(*this, dim);
}

void OdRadialDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  storeLeader(*this, dimensionKindOf<OdDbRadialDimension>(dimension));
}

void OdDiametricDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  storeLeader(*this, dimensionKindOf<OdDbDiametricDimension>(dimension));
}

// One formula serves both kinds, because the diametric class loads the far chord point where the
// radial one loads the centre. Centre (0,0) and chord point (3,4) give 5, and a linear scale of 2
// makes that 10.
void OdRadialDimRecomputor::computeMeasurement(OdDimStyle*) {
  measurement = dimgeom::distance(dimensionLinePoint, chordPoint) * linearScale;
}

void OdRadialDimRecomputor::formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units,
                                                double tm, double tp, int tzin, double tfac, int tdec, double roundoff,
                                                OdChar dsep, int frac, double h, int zin, int dec,
                                                const OdString& suffix) {
  OdDimRecomputor::formatToleranceText(out, limits, tolerance, value, units, tm, tp, tzin, tfac, tdec, roundoff, dsep,
                                       frac, h, zin, dec, suffix);
  // The prefix is added only if suffix holds neither "<>" nor "[]". A plain 5.00 becomes R5.00, or
  // %%c5.00 for a diameter, where %%c is the control code for the diameter sign. A suffix such as
  // "<> mm" leaves out as the base class made it.
  if (suffix.indexOfText(OD_T("<>")) < 0 && suffix.indexOfText(OD_T("[]")) < 0)
    out = OdString(dimTypeCode() == kDimTypeDiameter ? OD_T("%%c") : OD_T("R")) + out;
}

// Feeds a fresh engine with points, style values and text sizes, lets it decide the layout, then
// turns its results into entities. It also changes the recomputor: textPosition, leaderLength,
// textMovedByUser and leaderLengthDirty may be different afterwards, and storeTextPosition depends
// on that.
void OdRadialDimRecomputor::buildBlock(OdDimEntityArray& entities, OdDimStyle* style) {
  OdRadialRecomputorEngine engine;
  // Point 1 is the centre or the far chord point and point 2 the chord point. The engine counts
  // its radial direction from 1 to 2, so exchanging them would turn the whole layout round.
  engine.dimLinePoint1 = dimensionLinePoint;
  engine.dimLinePoint2 = chordPoint;
  engine.storedTextPosition = engine.textCenter = dimgeom::flat(textPosition);
  engine.leaderLength = leaderLength;
  // Has to follow the point assignments and come before any direction or distance is taken, since
  // the rest of the method works in plane coordinates.
  engine.transformPoints(worldToPlane());
  horizontalAxes(engine.horizontalAxis, engine.verticalAxis);

  OdDbMTextPtr text, label, rate;
  createDimensionText(text, style);
  engine.setTextInputs(static_cast<OdInt16>(styleDimjust(style)), static_cast<OdInt16>(styleDimtad(style)),
                       scaledDimgap(style));
  if (inspectionOn) {
    // The third input is on if either of the two low bits is set: flags of 0x12 give true, false,
    // true.
    engine.setInspectionInputs((inspectionFlags & 0x10) != 0, (inspectionFlags & 0x20) != 0,
                               (inspectionFlags & 3) != 0);
    createInspectionTexts(label, rate, style);
  }
  engine.isRadial = dimTypeCode() == kDimTypeRadius;
  const bool radial = engine.isRadial;

  const OdDbObjectId block1 = arrowBlockOf(style, 0), block2 = arrowBlockOf(style, 1);
  const double a = scaledDimasz(style), t = scaledDimtsz(style);
  const bool ticks = std::fabs(t) > 1e-10;
  double size1 = a, size2 = a, space = a;
  // An arrow takes no length along the line when a tick replaces it or its block has none. With a
  // tick size of 0.5 and no blocks both sizes are 0, but the room kept for an arrow becomes 1.0.
  if ((block1.isNull() && ticks) || isZeroLengthArrow(block1)) size1 = 0.0;
  if ((block2.isNull() && ticks) || isZeroLengthArrow(block2)) size2 = 0.0;
  if (ticks && (block1.isNull() || block2.isNull())) space = 2.0 * t;
  // Half the tick stroke, measured along the 45 degree slant. A tick size of 1 gives 1.414, so
  // each end lies 1 along the line and 1 across it.
  const double tickHalf = t / std::cos(std::numbers::pi / 4.0);
  engine.setInputs(size1, size2, space, flipArrow2, flipArrow1);
  engine.textInsideHorizontal = styleDimtih(style);
  engine.textOutsideHorizontal = styleDimtoh(style);
  engine.textVerticalFactor = styleDimtvp(style);
  const OdGeVector3d chord = engine.dimLinePoint2 - engine.dimLinePoint1;
  // When the two points coincide there is no direction to normalise, so the horizontal axis stands
  // in and the later steps still get a unit vector.
  engine.radialDirection = chord.length() > 1e-10 ? dimgeom::unit(chord) : engine.horizontalAxis;
  engine.fitMode = static_cast<OdInt16>(styleDimatfit(style));
  const bool rotatedText = std::fabs(textRotation) > 1e-10;
  // The direction is put on the text before it is measured. The engine gets the same angle as an
  // offset from the horizontal axis.
  if (rotatedText) {
    engine.textDirection = dimgeom::rotated(engine.horizontalAxis, textRotation);
    if (!text.isNull()) text->setXAxisDirection(engine.textDirection);
    engine.hasTextRotation = true;
    engine.textAngleOffset = textRotation;
  } else {
    engine.hasTextRotation = false;
  }
  if (!text.isNull()) {
    // The fit and placing steps below compare text widths with the radius and the arrow room, so
    // the measuring has to be finished before them.
    engine.measurePrimaryText(text.get(), false);
    if (inspectionOn) engine.measureSecondaryText(label.get(), rate.get(), true);
  }
  // Needs isRadial and the transformed points. The radius is taken from the centre to point 2, so
  // a diameter from (-5,0) to (5,0) and a radius from (0,0) to (5,0) both give centre (0,0) and
  // radius 5.
  engine.computeCircleCenter();
  engine.circleRadius = engine.circleCenter.distanceTo(engine.dimLinePoint2);
  const int tmove = styleDimtmove(style);
  engine.textMovement = static_cast<OdInt16>(tmove);
  engine.forceTextInside = styleDimtix(style);
  const bool tofl = styleDimtofl(style);
  // Copies x and y only; the z of textPosition stays as it was loaded.
  auto keepStoredPosition = [&]() {
    textPosition.x = engine.storedTextPosition.x;
    textPosition.y = engine.storedTextPosition.y;
  };

  // A stored leader length becomes a text position the user placed, once.
  if (std::fabs(leaderLength) > 1e-10 && !textMovedByUser) {
    // Comes before the branch below, because setting textMovedByUser sends the layout down the
    // path for placed text. The length is cleared and marked dirty so that storeTextPosition saves
    // the zero.
    engine.textPositionFromLeader();
    keepStoredPosition();
    leaderLength = 0.0;
    leaderLengthDirty = true;
    textMovedByUser = true;
  }
  if (!textMovedByUser) {
    // These three calls build on each other: the fit sets the inside flags, placing uses them and
    // records whether the text was lifted off the line, and the line builder reads both.
    engine.decideFit(tmove, styleDimatfit(style), styleDimtix(style), tofl);
    engine.placeTextDefault();
    engine.buildDefaultLines();
    keepStoredPosition();
  } else {
    // Set before placing, because needsTextOffset gives different answers for a given position.
    engine.textPositionGiven = true;
    engine.placeUserText(tmove);
    // In the free mode placeUserText has already produced the lines and tails. The other modes
    // still need their landing and tails from applyTextMovement, and the far arrow is settled
    // after that, as it depends on the final inside flags.
    if (tmove != kDimTmoveFree) {
      engine.applyTextMovement(tmove, engine.arrowSpace, scaledDimexe(style));
      engine.decideFarArrow(tofl);
      keepStoredPosition();
      leaderLengthDirty = true;
    }
  }
  // Reads the final arrow directions and inside flags, so it has to follow both branches.
  engine.computeFlipTail();

  const bool sd1 = styleDimsd1(style), sd2 = styleDimsd2(style);
  // A radius loses its lines to the second suppression flag alone; a diameter loses them only when
  // both flags are set.
  const bool groupOn = !(sd2 && (radial || sd1));
  if (groupOn) {
    if (engine.hasLanding) addDimLine(engine.landingStart, engine.landingEnd, entities, style);
    if (engine.hasChordTail) addDimLine(engine.chordTailStart, engine.chordTailEnd, entities, style);
    if (engine.hasFarTail) addDimLine(engine.farTailStart, engine.farTailEnd, entities, style);
    if (engine.hasFlipTail) addDimLine(engine.flipTailStart, engine.flipTailEnd, entities, style);
    // The engine reuses dimLinePoint1 and dimLinePoint2 as segment ends, so by now they may have
    // moved off the measured points. One segment uses the first pair only; two segments use both,
    // with the text between them.
    if (engine.segmentCount != 0) addDimLine(engine.dimLineDirEnd, engine.dimLinePoint1, entities, style);
    if (engine.segmentCount == 2) addDimLine(engine.dimLineDirStart, engine.dimLinePoint2, entities, style);
  }

  if (inspectionOn) {
    appendInspectionTexts(*this, engine, style, entities, text.get(), label.get(), rate.get());
  } else if (!text.isNull()) {
    // The engine may have turned the text horizontal in the meantime; an explicit rotation wins
    // over that.
    if (rotatedText) engine.textDirection = dimgeom::rotated(engine.horizontalAxis, textRotation);
    text->setXAxisDirection(engine.textDirection);
    text->setInsertionPoint(dimgeom::flat(engine.textCenter));
    entities.append(OdDbEntityPtr(text.get()));
    addTextFrame(style, text.get(), entities);
  }

  // The full line between the measured points is drawn in two cases: text outside that is neither
  // near the far point nor on the line, or a diameter with outside text for which the engine made
  // no segment. Both need the flag from styleDimtofl.
  const bool wholeLine = (!engine.textInside && !engine.textNearFarPoint && !engine.textOnRadialLine && !sd1 && tofl) ||
                         (!radial && groupOn && engine.segmentCount == 0 && tofl && !engine.textInside);
  if (wholeLine) addDimLine(engine.dimLineEnd, engine.dimLineStart, entities, style);

  // A tick is drawn only where no arrow block is set; a named block wins even if a tick size is
  // given. The stroke is centred on the tip.
  auto arrow = [&](const OdGePoint3d& at, const OdGeVector3d& direction, const OdDbObjectId& block) {
    if (block.isNull() && ticks) {
      const OdGeVector3d r = dimgeom::rotated(direction, std::numbers::pi / 4.0);
      addDimLine(at + r * tickHalf, at - r * tickHalf, entities, style);
    } else {
      addArrowhead(at, direction, entities, style, block);
    }
  };
  if (engine.drawFarArrow && !(sd1 && sd2)) arrow(engine.dimLineEnd, engine.arrowDirection2, block1);
  // Mirrors the line rule above: for a radius the second flag hides this arrow, for a diameter
  // both flags are needed.
  if (!(radial ? sd2 : (sd1 && sd2))) arrow(engine.dimLineStart, engine.arrowDirection1, block2);

  // The centre mark, only with the arrowheads outside.
  const double cen = scaledDimcen(style);
  if (engine.arrowsOutside() && !tofl && std::fabs(cen) > 0.0 && std::isfinite(cen)) {
    // addDimLine gives an ordinary dimension line, so colour and lineweight are overridden
    // afterwards. The colour is that of the extension lines, the lineweight the entity's own.
    auto markLine = [&](const OdGePoint3d& from, const OdGePoint3d& to) {
      OdDbEntityPtr line = addDimLine(from, to, entities, style);
      line->setColorFrom(styleDimclre(style), true);
      line->setLineweightValue(entityLineweight, true);
    };
    const OdGeVector3d& x = engine.horizontalAxis;
    const OdGeVector3d& y = engine.verticalAxis;
    const OdGePoint3d& c = engine.circleCenter;
    const double m = std::fabs(cen);
    markLine(c - x * m, c + x * m);
    markLine(c - y * m, c + y * m);
    // A positive value gives just the small cross. A negative one adds four centre lines: with
    // -0.1 and a radius of 5 the cross reaches 0.1 each way, and each line runs from 0.2 to 5.1.
    if (cen < 0.0) {
      const double reach = c.distanceTo(engine.dimLinePoint2) + m;
      markLine(c - x * (2.0 * m), c - x * reach);
      markLine(c + x * (2.0 * m), c + x * reach);
      markLine(c - y * (2.0 * m), c - y * reach);
      markLine(c + y * (2.0 * m), c + y * reach);
    }
  }

  // The call fills the engine's two arc angles only when it returns true, so they are read only
  // inside this branch.
  if (showsExtensionArc && engine.computeExtensionArc(extensionArcStartAngle, extensionArcEndAngle, scaledDimexe(style),
                                                      scaledDimexo(style))) {
    OdDbEntityPtr arc =
        addDimArc(engine.circleCenter, engine.circleRadius, dimgeom::storedArcAngle(engine.extensionArcStartAngle),
                  dimgeom::storedArcAngle(engine.extensionArcEndAngle), entities, style);
    arc->setColorFrom(styleDimclre(style), true);
    arc->setLineweightValue(styleDimlwe(style), true);
  }
  if (!text.isNull()) text->setAttachmentKeepingPosition(attachmentPoint);
  // The saved ends are used here, not dimLinePoint1 and dimLinePoint2, because cutting the line
  // for text or arrows may have moved those.
  addDefinitionPoint(engine.dimLineStart, entities);
  addDefinitionPoint(engine.dimLineEnd, entities);
}

// ---------------------------------------------------------------------------------------------
// Large radial (jogged).

void OdRadialDimLargeRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDbRadialDimensionLarge* dim = dimensionKindOf<OdDbRadialDimensionLarge>(dimension);
  // Centre, jog angle and arc settings come from the dimension even with context data; the chord
  // point, override centre and jog point follow the context.
  centerPoint = dim->fetchCenterPoint();
  chordPoint = data ? data->firstKindPointOf() : dim->fetchChordPoint();
  overrideCenter = data ? data->secondKindPointOf() : dim->fetchOverrideCenter();
  jogPoint = data ? data->thirdKindPointOf() : dim->fetchJogPoint();
  jogAngle = dim->fetchJogAngle();
  // An angle that is not finite would spoil both jog ends, so 45 degrees replaces it.
  if (!std::isfinite(jogAngle)) jogAngle = std::numbers::pi / 4.0;
  showsExtensionArc = dim->showsExtensionArc();
  extensionArcStartAngle = dim->fetchExtensionArcStartAngle();
  extensionArcEndAngle = dim->fetchExtensionArcEndAngle();
}

void OdRadialDimLargeRecomputor::computeMeasurement(OdDimStyle*) {
  // Measures to the real centre, not to the override centre where the drawn line begins. Moving
  // the override centre therefore leaves the value alone.
  measurement = dimgeom::distance(chordPoint, centerPoint) * linearScale;
}

void OdRadialDimLargeRecomputor::formatToleranceText(OdString& out, bool limits, bool tolerance, double value,
                                                     int units, double tm, double tp, int tzin, double tfac, int tdec,
                                                     double roundoff, OdChar dsep, int frac, double h, int zin, int dec,
                                                     const OdString& suffix) {
  OdDimRecomputor::formatToleranceText(out, limits, tolerance, value, units, tm, tp, tzin, tfac, tdec, roundoff, dsep,
                                       frac, h, zin, dec, suffix);
  if (suffix.indexOfText(OD_T("<>")) < 0) out = OdString(OD_T("R")) + out;
}

void OdRadialDimLargeRecomputor::buildBlock(OdDimEntityArray& entities, OdDimStyle* style) {
  OdRadialLargeRecomputorEngine engine;
  engine.centerPoint = centerPoint;
  engine.chordPoint = chordPoint;
  engine.overrideCenter = overrideCenter;
  engine.jogPoint = jogPoint;
  // All four points must be set before this call, as it converts them together and the geometry
  // below mixes them freely.
  engine.transformPoints(worldToPlane());
  horizontalAxes(engine.horizontalAxis, engine.verticalAxis);
  engine.jogAngle = jogAngle;
  engine.setTextInputs(static_cast<OdInt16>(styleDimjust(style)), static_cast<OdInt16>(styleDimtad(style)),
                       scaledDimgap(style));

  OdDbMTextPtr text, label, rate;
  createDimensionText(text, style);
  // Kept only if the user moved the text; otherwise placeLargeTextDefault works out a new centre.
  engine.textCenter = dimgeom::flat(textPosition);
  if (!text.isNull()) engine.measurePrimaryText(text.get(), true);
  if (inspectionOn) {
    engine.setInspectionInputs((inspectionFlags & 0x10) != 0, (inspectionFlags & 0x20) != 0,
                               (inspectionFlags & 3) != 0);
    if (!text.isNull()) {
      createInspectionTexts(label, rate, style);
      engine.measureSecondaryText(label.get(), rate.get(), true);
    }
  }
  const OdDbObjectId block = arrowBlockOf(style, 0);
  const double a = scaledDimasz(style);
  // Must be set before computeJogGeometry, which places the arrow tail one arrow length from the
  // chord point.
  engine.arrowSize1 = isZeroLengthArrow(block) ? 0.0 : a;
  engine.computeJogGeometry();

  const bool tih = styleDimtih(style);
  if (!text.isNull()) {
    const bool rotatedText = std::fabs(textRotation) > 1e-10;
    // The engine gets one of two flags, and horizontal wins over rotated. The entity itself is
    // treated the other way round below: a given rotation decides its direction even when the
    // style asks for horizontal text.
    if (rotatedText || tih) {
      engine.textAngleOffset = textRotation;
      (tih ? engine.textHorizontal : engine.hasTextRotation) = true;
    }
    engine.computeLargeTextDirection();
    const int tmove = styleDimtmove(style);
    // Placed text is only lifted off the line from its stored position; text that was not moved is
    // first centred between arrow and jog.
    if (textMovedByUser)
      engine.applyLargeTextOffset(tmove);
    else
      engine.placeLargeTextDefault(tmove);
    text->setInsertionPoint(dimgeom::flat(engine.textCenter));
    if (rotatedText)
      text->setXAxisDirection(dimgeom::rotated(dimgeom::kXAxis, textRotation));
    else if (tih)
      text->setXAxisDirection(dimgeom::kXAxis);
    else
      text->setXAxisDirection(engine.textDirection);
    // Read back from the entity after its direction is final, because splitLeaderAtText turns the
    // text box by this angle to find where it cuts the leader.
    engine.textAngleOffset = text->angleInPlane();
  }
  engine.splitLeaderAtText();

  // The jogged lines take no linetype scale.
  auto line = [&](const OdGePoint3d& from, const OdGePoint3d& to) {
    OdDbEntityPtr entity = addDimLine(from, to, entities, style);
    entity->setLinetypeScaleValue(1.0, true);
  };
  // A flipped arrowhead lies beyond the chord point and gets a short tail. With chord point
  // (10,0), centre (0,0) and a = 2 the direction turns to (1,0), the tail runs from 12 to 14, and
  // the leader now reaches the chord point itself.
  if (flipArrow1 && a > 0.0) {
    engine.leaderDirection = -engine.leaderDirection;
    line(engine.chordPoint + engine.leaderDirection * a, engine.chordPoint + engine.leaderDirection * (2.0 * a));
    engine.arrowTailPoint = engine.chordPoint;
  }
  line(engine.overrideCenter, engine.jogStart);
  line(engine.jogEnd, engine.jogStart);
  // Three outcomes for the last stretch: unbroken, cut in two around the text, or one remaining
  // piece where the text box covers an end.
  if (!engine.leaderSplit) {
    line(engine.jogEnd, engine.arrowTailPoint);
  } else if (engine.splitKind == 2) {
    line(engine.jogEnd, engine.splitFarPoint);
    line(engine.splitNearPoint, engine.arrowTailPoint);
  } else {
    line(engine.splitFarPoint, engine.splitNearPoint);
  }
  addArrowhead1(engine.chordPoint, engine.leaderDirection, entities, style);

  if (inspectionOn) {
    appendInspectionTexts(*this, engine, style, entities, text.get(), label.get(), rate.get());
  } else if (!text.isNull()) {
    entities.append(OdDbEntityPtr(text.get()));
    addTextFrame(style, text.get(), entities);
  }
  // The engine's centre and chord point are used for the radius, not the jogged path, so the arc
  // continues the measured one.
  if (showsExtensionArc && engine.computeLargeExtensionArc(extensionArcStartAngle, extensionArcEndAngle,
                                                           scaledDimexe(style), scaledDimexo(style))) {
    OdDbEntityPtr arc = addDimArc(engine.centerPoint, dimgeom::dist2d(engine.chordPoint, engine.centerPoint),
                                  dimgeom::storedArcAngle(engine.extensionArcStartAngle),
                                  dimgeom::storedArcAngle(engine.extensionArcEndAngle), entities, style);
    arc->setColorFrom(styleDimclre(style), true);
    arc->setLineweightValue(styleDimlwe(style), true);
  }
  // The attachment is changed last, once the position is final.
  if (!text.isNull()) text->setAttachmentKeepingPosition(attachmentPoint);
  for (const OdGePoint3d& p : {engine.chordPoint, engine.overrideCenter, engine.jogPoint})
    addDefinitionPoint(p, entities);
}

// The ordinate dimension: the X or Y distance of a feature from the origin, shown at the end of a
// leader from the feature, with a jog when the text is offset sideways.

#include <cmath>
#include <vector>

#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimRecomputors.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "dimrecompute/OdRecomputorEngine.h"
#include "entities/curves/OdDbLine.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

namespace {

// Casts to the ordinate class or throws, so callers can use the result without a test. The
// condition inside the throw avoids asking a null dimension for its class.
OdDbOrdinateDimension* ordinateOf(OdDbDimension* dimension) {
  OdDbOrdinateDimension* kind = odDbKindCast<OdDbOrdinateDimension>(dimension);
  if (!kind)
    throw OdError_NotThatKindOfClass(dimension ? dimension->classDescriptor() : nullptr, OdDbOrdinateDimension::desc());
  return kind;
}

// The segment's crossings with the sides of the box (x and y only).
void intersectSegmentWithBox(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& mn, const OdGePoint3d& mx,
                             std::vector<OdGePoint3d>& out) {
  auto add = [&](const OdGePoint3d& p, bool checkDuplicate) {
    // A segment through a corner meets a vertical and a horizontal side at the same point. The
    // vertical sides are added first without a test and the horizontal ones are compared with
    // them, so a corner counts once. The caller that expects exactly one crossing relies on this.
    if (checkDuplicate)
      for (const OdGePoint3d& q : out)
        if (q.isEqualTo(p)) return;
    out.push_back(p);
  };
  OdGePoint3d p;
  // The range helper is given the end with the smaller x first.
  const OdGePoint3d lo = a.x <= b.x ? a : b, hi = a.x <= b.x ? b : a;
  if (OdDimRecomputor::pointAtXInRange(lo.x, lo.y, hi.x, hi.y, mn.x, mn.y, mx.y, p)) add(p, false);
  if (OdDimRecomputor::pointAtXInRange(lo.x, lo.y, hi.x, hi.y, mx.x, mn.y, mx.y, p)) add(p, false);
  // For the horizontal sides x and y change places, so the same helper can be used. Its result
  // comes back swapped too, which is why the point is rebuilt from p.y and p.x.
  const OdGePoint3d lo2 = a.y <= b.y ? a : b, hi2 = a.y <= b.y ? b : a;
  if (OdDimRecomputor::pointAtXInRange(lo2.y, lo2.x, hi2.y, hi2.x, mn.y, mn.x, mx.x, p))
    add(OdGePoint3d(p.y, p.x, 0), true);
  if (OdDimRecomputor::pointAtXInRange(lo2.y, lo2.x, hi2.y, hi2.x, mx.y, mn.x, mx.x, p))
    add(OdGePoint3d(p.y, p.x, 0), true);
}

}  // namespace

void OdOrdinateDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::loadFromDimension(dimension, data);
  OdDbOrdinateDimension* dim = ordinateOf(dimension);
  featurePoint = dim->fetchFeaturePoint();
  // Context data holds the leader end as its second point and the origin as its first. In this
  // class dimensionLinePoint stands for the origin that distances are measured from, not for a
  // point on a dimension line.
  leaderEndPoint = data ? data->secondKindPointOf() : dim->fetchLeaderEndPoint();
  usesXAxis = dim->measuresAlongXAxis();
  dimensionLinePoint = data ? data->firstKindPointOf() : dim->fetchOriginPoint();
}

void OdOrdinateDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  OdDimRecomputor::storeTextPosition(dimension, data);
  OdDbOrdinateDimension* dim = ordinateOf(dimension);
  // The feature point does not depend on the context and is written in every case. The leader end
  // and the origin reach the dimension itself just without context data or with the default one,
  // so another context cannot overwrite them.
  dim->assignFeaturePoint(featurePoint);
  if (!data || data->fetchDefaultFlag()) {
    dim->assignLeaderEndPoint(leaderEndPoint);
    dim->assignOriginPoint(dimensionLinePoint);
  }
  if (data) {
    data->assignSecondKindPoint(leaderEndPoint);
    data->assignFirstKindPoint(dimensionLinePoint);
  }
  if (usesXAxis)
    dim->switchToXAxis();
  else
    dim->switchToYAxis();
}

// Both points are turned about the plane's origin by the horizontal rotation, so that x and y
// follow the dimension's own axes. Feature (7,3) and origin (2,1) without rotation and with scale
// 1 measure 5 along x and 2 along y. The absolute value drops the side on which the feature lies.
void OdOrdinateDimRecomputor::computeMeasurement(OdDimStyle*) {
  const OdGeMatrix3d toPlane = worldToPlane();
  const OdGePoint3d f = dimgeom::rotatedAbout(dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, featurePoint)),
                                              OdGePoint3d(), horizontalRotation);
  const OdGePoint3d o = dimgeom::rotatedAbout(dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, dimensionLinePoint)),
                                              OdGePoint3d(), horizontalRotation);
  measurement = (usesXAxis ? std::fabs(f.x - o.x) : std::fabs(f.y - o.y)) * linearScale;
}

void OdOrdinateDimRecomputor::buildBlock(OdDimEntityArray& entities, OdDimStyle* style) {
  const OdGeMatrix3d toPlane = worldToPlane(), toWorld = planeToWorld();
  OdGePoint3d E = OdGeMatrix3d::transformPoint(toPlane, leaderEndPoint);
  // The drawing is flat, so the elevation of the leader end is kept for the moment when a new end
  // is converted back to world coordinates.
  const double elevation = E.z;
  E = dimgeom::flat(E);
  const OdGePoint3d F = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, featurePoint));
  const OdGePoint3d O = dimgeom::flat(OdGeMatrix3d::transformPoint(toPlane, dimensionLinePoint));
  double g = scaledDimgap(style);
  const double s = scaledDimasz(style), x = scaledDimexo(style);
  OdGeVector3d X, Y;
  horizontalAxes(X, Y);
  // An x distance is shown on a leader that runs along y, and the other way round.
  OdGeVector3d a = usesXAxis ? Y : X;
  const int tmove = styleDimtmove(style);
  const OdGePoint3d T = textMovedByUser ? (tmove == kDimTmoveFree ? E : dimgeom::flat(textPosition)) : E;
  const double along = (T - F).dot(a);
  // Makes a point from the text towards the feature. With the feature at (0,0), the text at (1,5)
  // and a = (0,1), along is 5 and a becomes (0,-1). Moved text level with the feature has no clear
  // side and takes the reversed axis too.
  if (along > 0.0 || (textMovedByUser && std::fabs(along) <= 1e-10)) a = -a;
  // Turning by this angle maps a onto the positive x axis, so one piece of code can lay out
  // leaders of all four directions. Rinv undoes the turn before a line is stored.
  const double turn = -dimgeom::ccwAngle(dimgeom::kXAxis, a);
  auto R = [&](const OdGePoint3d& p) { return dimgeom::rotatedAbout(p, E, turn); };
  auto Rinv = [&](const OdGePoint3d& p) { return dimgeom::rotatedAbout(p, E, -turn); };
  const OdGePoint3d F1 = R(F);
  // Text set below the line also passes this test and is told apart later. Rotated text is not put
  // beside the leader but at its end.
  const bool textAbove = styleDimtad(style) >= kDimTadAbove && std::fabs(textRotation) <= 1e-10;

  OdRecomputorEngine engine;
  // The engine receives the signed gap, while the box arithmetic below needs the size alone, so
  // the absolute value must be taken after this call.
  engine.setTextInputs(styleDimjust(style), styleDimtad(style), g);
  g = std::fabs(g);
  OdDbMTextPtr S, label, rate;
  createDimensionText(S, style);
  engine.textCenter = dimgeom::flat(textPosition);
  engine.measurePrimaryText(S.get(), false);
  if (inspectionOn) {
    engine.setInspectionInputs((inspectionFlags & 0x10) != 0, (inspectionFlags & 0x20) != 0,
                               (inspectionFlags & 3) != 0);
    if (!S.isNull()) {
      createInspectionTexts(label, rate, style);
      engine.measureSecondaryText(label.get(), rate.get(), true);
    }
  }
  // Unrotated text of an x distance runs along the leader, that is, along y. With a rotation the
  // angle is counted from the x axis instead.
  OdGeVector3d D = (!usesXAxis || std::fabs(textRotation) > 1e-10) ? X : Y;
  D = dimgeom::rotated(D, textRotation);
  const OdGeVector3d p = dimgeom::perp(D);
  double W = 0.0;
  // Automatic placement: the leader end stays fixed and the text is fitted to it.
  if (!S.isNull() && !textMovedByUser) {
    const double H = engine.textHeight(true);
    W = engine.textWidth(false);
    // Everything is turned so that the text lies level and its box has sides parallel to the axes,
    // as the crossing test requires.
    const double frameTurn = -dimgeom::ccwAngle(dimgeom::kXAxis, D);
    const OdGeVector3d a2 = dimgeom::rotated(a, frameTurn);
    const OdGePoint3d mn(E.x - (W / 2.0 + g), E.y - H / 2.0, 0.0), mx(E.x + (W / 2.0 + g), E.y + H / 2.0, 0.0);
    const double diag = mn.distanceTo(mx);
    std::vector<OdGePoint3d> hits;
    // The segment starts at the centre of the box and is longer than its diagonal, so it leaves a
    // box of real size once.
    intersectSegmentWithBox(E, E + a2 * (1.1 * diag), mn, mx, hits);
    if (hits.size() == 1) {
      const OdGePoint3d P = dimgeom::rotatedAbout(hits[0], E, -frameTurn);
      // Mirrors the exit point at the leader end, which puts the centre of the text on the far
      // side with the box edge touching the end. With E = (0,0), width 10, gap 1 and a leader
      // leaving towards -x, the exit is (-6,0) and the centre becomes (6,0).
      textPosition = OdGePoint3d(E.x + (E.x - P.x), E.y + (E.y - P.y), textPosition.z);
    }
    if (textAbove) {
      const OdGeVector3d n = styleDimtad(style) == kDimTadBelow ? -p : p;
      textPosition += n * (H / 2.0);
      if (engine.textFramed) textPosition += n * g;
    }
    S->setInsertionPoint(dimgeom::flat(textPosition));
    S->setXAxisDirection(D);
    engine.textCenter = dimgeom::flat(textPosition);
    engine.textDirection = D;
  } else if (textMovedByUser && tmove != kDimTmoveFree) {
    if (!S.isNull()) {
      W = engine.textWidth(false);
      const double H = engine.textHeight(true);
      const OdGePoint3d C = dimgeom::flat(S->insertionPoint());
      const OdGeVector3d D0 = S->xAxisDirection();
      const double frameTurn = -dimgeom::ccwAngle(dimgeom::kXAxis, D0);
      const OdGeVector3d a2 = dimgeom::rotated(a, frameTurn);
      const OdGePoint3d mn(C.x - (W / 2.0 + g), C.y - H / 2.0, 0.0), mx(C.x + (W / 2.0 + g), C.y + H / 2.0, 0.0);
      const double diag = mn.distanceTo(mx);
      std::vector<OdGePoint3d> hits;
      // The segment runs through the whole box, so there can be a crossing on both sides. The one
      // nearer to the feature is chosen, with the feature turned into the same level frame for the
      // comparison.
      intersectSegmentWithBox(C - a2 * (1.1 * diag), C + a2 * (1.1 * diag), mn, mx, hits);
      // A box of no size gives no crossing: the leader then ends at the text position.
      if (!hits.empty()) {
        const OdGePoint3d F2 = dimgeom::rotatedAbout(F, C, frameTurn);
        std::size_t best = 0;
        for (std::size_t i = 1; i < hits.size(); ++i)
          if (hits[i].distanceTo(F2) <= hits[best].distanceTo(F2)) best = i;
        E = dimgeom::rotatedAbout(hits[best], C, -frameTurn);
      } else {
        E = C;
      }
      if (textAbove) {
        // The leader runs beside the text here, so its end moves from the middle of the box to the
        // edge, and past the gap as well when the text is framed.
        E -= p * (H / 2.0);
        if (engine.textFramed) E -= p * g;
      }
      engine.textDirection = D0;
    } else {
      E = dimgeom::flat(textPosition);
    }
    // The fitted end is kept in world coordinates with its old elevation, ready for
    // storeTextPosition.
    leaderEndPoint = OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(E.x, E.y, elevation));
  }

  // The leader in the turned frame.
  OdGePoint3d E1 = R(E);
  // The leader has a straight piece of two arrow sizes at the text, a slanted piece, and a
  // straight piece at the feature's height. With s = 1 and the end at x = 0, the bends lie at x =
  // 2 and x = 4.
  const OdGePoint3d A1 = E1 + OdGeVector3d(2.0 * s, 0.0, 0.0);
  OdGePoint3d A2(E1.x + 4.0 * s, F1.y, 0.0);
  // Keeps at least two arrow sizes between the second bend and the feature. With s = 1 and the
  // feature at x = 5, the bend moves from 4 to 3; for a close feature the slanted piece may run
  // backwards.
  if (F1.x - A2.x < 2.0 * s) A2.x = F1.x - 2.0 * s;
  // Extends the leader along the text it carries, 11 for a width of 10 and a gap of 1. The bends
  // were computed before this, so they stay in place.
  if (textAbove) E1.x -= W + g;
  // Takes points in the turned frame and turns them back. The leader uses the colour and
  // lineweight of dimension lines, but the linetype of the second extension line if one is set.
  auto leaderLine = [&](const OdGePoint3d& from, const OdGePoint3d& to) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(Rinv(from));
    line->assignEndPoint(Rinv(to));
    line->setColorFrom(styleDimclre(style), true);
    line->setLineweightValue(styleDimlwe(style), true);
    if (!extLine2LinetypeId.isNull()) line->setLinetypeById(extLine2LinetypeId, true);
    line->setLinetypeScaleValue(entityLinetypeScale, true);
    line->setTransparencyValue(entityTransparency, true);
    entities.append(OdDbEntityPtr(line.get()));
  };
  // Without a sideways offset the three pieces would fall on one line, so a single one is drawn,
  // starting at the extension line offset from the feature.
  if (std::fabs(E1.y - F1.y) > 1e-10) {
    // A fixed extension line length shortens the piece on the feature side if there is room. With
    // offset 1, length 3 and a distance of 10, the piece covers just the 3 units next to the bend;
    // from a distance of 4 downwards the full piece is drawn.
    if (fixedExtLineOn && x + fixedExtLineLength < std::fabs(A2.x - F1.x))
      leaderLine(OdGePoint3d(A2.x + fixedExtLineLength, A2.y, 0.0), A2);
    else
      leaderLine(OdGePoint3d(F1.x - x, F1.y, 0.0), A2);
    leaderLine(A2, A1);
    leaderLine(A1, E1);
  } else {
    leaderLine(OdGePoint3d(F1.x - x, F1.y, 0.0), E1);
  }

  if (inspectionOn) {
    // The angle is refreshed from the text before the frame is drawn, since its direction may have
    // been set after the measuring.
    if (!S.isNull()) engine.textAngleOffset = S->angleInPlane();
    const OdGePoint3d saved = engine.textCenter;
    addInspectionFrame(style, engine, entities);
    if (!S.isNull()) {
      S->setInsertionPoint(engine.textCenter);
      S->setXAxisDirection(engine.textDirection);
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
    engine.textCenter = saved;
  } else if (!S.isNull()) {
    entities.append(OdDbEntityPtr(S.get()));
    addTextFrame(style, S.get(), entities);
  }
  // The definition points are given in plane coordinates like the other entities. E is the leader
  // end after any fitting to moved text.
  addDefinitionPoint(F, entities);
  addDefinitionPoint(E, entities);
  addDefinitionPoint(O, entities);
}

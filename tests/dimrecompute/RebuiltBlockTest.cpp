// Blocks rebuilt from definition points: what the angular kinds measure and draw for the angle that
// holds the arc point, and that bad input gives a block or a clear error, never NaN or a hang.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/header/OdDimOverrides.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/planar/OdDbTrace.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "tests/dimrecompute/RecomputeFixture.h"
#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "hatch/OdDbHatch.h"
#include "text/mtext/OdDbMText.h"

namespace rebuilt_block_test {

using recompute_test::RecomputeFixture;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

OdGePoint3d at(double x, double y) { return OdGePoint3d(x, y, 0.0); }
OdGePoint3d polar(double degrees, double r) {
  return at(r * std::cos(degrees * kDegree), r * std::sin(degrees * kDegree));
}

// What the dimension's block holds.
struct Block {
  int lines = 0, arcs = 0, arrows = 0, texts = 0, points = 0;
  std::vector<OdDbLinePtr> lineEntities;
  bool finite = true;
};

Block blockOf(OdDbDimension* dimension) {
  Block out;
  OdDbBlockTableRecordPtr block =
      OdDbBlockTableRecord::tryCast(dimension->fetchDimBlockId().fetchObject(OdDb::kForRead).get());
  if (block.isNull()) return out;
  auto check = [&](const OdGePoint3d& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) out.finite = false;
  };
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    if (OdDbLine* line = odDbKindCast<OdDbLine>(object.get())) {
      ++out.lines;
      out.lineEntities.push_back(OdDbLinePtr(line));
      check(line->fetchStartPoint());
      check(line->fetchEndPoint());
    } else if (OdDbArc* arc = odDbKindCast<OdDbArc>(object.get())) {
      ++out.arcs;
      check(arc->fetchCenter());
      if (!std::isfinite(arc->fetchRadius() + arc->fetchStartAngle() + arc->fetchEndAngle())) out.finite = false;
    } else if (odDbKindCast<OdDbBlockReference>(object.get()) || odDbKindCast<OdDbSolid>(object.get())) {
      ++out.arrows;
    } else if (OdDbMText* text = odDbKindCast<OdDbMText>(object.get())) {
      ++out.texts;
      check(text->insertionPoint());
    } else if (OdDbPoint* point = odDbKindCast<OdDbPoint>(object.get())) {
      ++out.points;
      check(point->fetchPosition());
    }
  }
  return out;
}

class RebuiltBlock : public RecomputeFixture {
 protected:
  // Two lines at 60 degrees through the origin: the first along X, the second at 60 degrees.
  OdSmartPtr<OdDb2LineAngularDimension> crossingLines(const OdGePoint3d& arcPoint) {
    OdSmartPtr<OdDb2LineAngularDimension> dim = add<OdDb2LineAngularDimension>();
    dim->assignFirstLineStart(at(-10, 0));
    dim->assignFirstLineEnd(at(10, 0));
    dim->assignSecondLineStart(polar(240, 10));
    dim->assignSecondLineEnd(polar(60, 10));
    dim->assignDimensionArcPoint(arcPoint);
    return dim;
  }
  OdSmartPtr<OdDb3PointAngularDimension> threePoint(const OdGePoint3d& first, const OdGePoint3d& second,
                                                    const OdGePoint3d& arcPoint) {
    OdSmartPtr<OdDb3PointAngularDimension> dim = add<OdDb3PointAngularDimension>();
    dim->assignCenterPoint(at(0, 0));
    dim->assignFirstExtensionPoint(first);
    dim->assignSecondExtensionPoint(second);
    dim->assignDimensionArcPoint(arcPoint);
    return dim;
  }
};

TEST_F(RebuiltBlock, TwoLinesMeasureTheAngleHoldingTheArcPoint) {
  const struct {
    double arcPointAngle;
    double expected;
  } cases[] = {{30, 60}, {120, 120}, {210, 60}, {300, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arcPointAngle);
    OdSmartPtr<OdDb2LineAngularDimension> dim = crossingLines(polar(c.arcPointAngle, 5));
    dim->recomputeDimBlock(true);
    EXPECT_NEAR(dim->fetchMeasurement(), c.expected * kDegree, 1e-9);
    const Block block = blockOf(dim.get());
    EXPECT_TRUE(block.finite);
    EXPECT_GE(block.arcs, 1);
    EXPECT_EQ(block.arrows, 2);
    EXPECT_EQ(block.texts, 1);
    EXPECT_EQ(block.points, 5);
    // The arc ends on the lines themselves, inside their segments: no extension lines.
    EXPECT_EQ(block.lines, 0);
  }
}

// The request of grip editing rebuilds an ordinary dimension but leaves a constraint dimension,
// which lives on the constraints layer, as it is.
TEST_F(RebuiltBlock, ConstraintDimensionsAreLeftAlone) {
  OdSmartPtr<OdDb2LineAngularDimension> dim = crossingLines(polar(30, 5));
  dim->recomputeUnlessConstraint(true);
  EXPECT_NEAR(dim->fetchMeasurement(), 60 * kDegree, 1e-9);
  EXPECT_EQ(blockOf(dim.get()).texts, 1);

  OdDbSymbolTablePtr layers =
      OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbLayerTableRecordPtr constraints = OdDbLayerTableRecord::newInstance();
  constraints->setRecordName(OdString("*ADSK_CONSTRAINTS"));
  const OdDbObjectId constraintsId = layers->addRecord(constraints.get());
  layers = nullptr;
  constraints = nullptr;
  OdSmartPtr<OdDb2LineAngularDimension> constraint = crossingLines(polar(30, 5));
  ASSERT_EQ(constraint->setLayerById(constraintsId, true, true), eOk);
  ASSERT_TRUE(constraint->isConstraintDimension());
  const double before = constraint->fetchMeasurement();
  constraint->recomputeUnlessConstraint(true);
  EXPECT_EQ(constraint->fetchMeasurement(), before);
  EXPECT_EQ(blockOf(constraint.get()).texts, 0);
}

// A rotated dimension's text framed (DIMGAP negative): one line, one line split at "\\X" with
// nothing after it, and two lines. The empty second line leaves one framed line, as the plain text;
// two lines get a second text inside the one frame.
TEST_F(RebuiltBlock, ASplitWithNothingAfterItKeepsTheFrame) {
  struct Case {
    const char* text;
    int texts;
  };
  int plainLines = -1;
  for (const Case& c : {Case{"A", 1}, Case{"A\\X", 1}, Case{"A\\X   ", 1}, Case{"A\\XB", 2}}) {
    SCOPED_TRACE(c.text);
    OdSmartPtr<OdDbRotatedDimension> dim = add<OdDbRotatedDimension>();
    dim->assignFirstExtensionPoint(at(0, 0));
    dim->assignSecondExtensionPoint(at(100, 0));
    dim->assignDimensionLinePoint(at(50, 20));
    dim->assignDimensionText(OdString(c.text));
    dim->assignDimgap(-1.0);
    dim->recomputeDimBlock(true);
    const Block block = blockOf(dim.get());
    EXPECT_EQ(block.texts, c.texts);
    if (plainLines < 0) plainLines = block.lines;
    EXPECT_EQ(block.lines, plainLines);
  }
  EXPECT_GT(plainLines, 4);
}

// Free text (DIMTMOVE 2) cuts the dimension line where it crosses it. Horizontal text over a slanted
// line crosses it also when its centre is clear of the line by half its height (but within DIMEXE);
// text over an arrowhead's space or beyond DIMEXE leaves one line.
TEST_F(RebuiltBlock, FreeTextCutsTheLineItCrosses) {
  struct Case {
    bool horizontal;
    double along, off;  // from the first extension line along the dimension line, and off it
    int segments;
  };
  const OdGeVector3d d(std::cos(30 * kDegree), std::sin(30 * kDegree), 0.0);
  const OdGeVector3d n(-d.y, d.x, 0.0);
  const OdGePoint3d lineOrigin = at(0, 0) + n * 20.0;
  for (const Case& c : {Case{true, 50, 0.25, 2}, Case{false, 50, 0.25, 1}, Case{false, 50, 0.0, 2},
                        Case{true, 50, 0.0, 2}, Case{true, 0.3, 0.25, 1}, Case{true, 50, 1.0, 1}}) {
    SCOPED_TRACE(std::to_string(c.horizontal) + " " + std::to_string(c.along) + " " + std::to_string(c.off));
    OdSmartPtr<OdDbRotatedDimension> dim = add<OdDbRotatedDimension>();
    dim->assignRotationAngle(30 * kDegree);
    dim->assignFirstExtensionPoint(at(0, 0));
    dim->assignSecondExtensionPoint(at(0, 0) + d * 100.0);
    dim->assignDimensionLinePoint(lineOrigin + d * 50.0);
    dim->assignDimtmove(2);
    dim->assignDimtad(0);
    dim->assignDimexe(0.18);
    dim->assignDimtih(c.horizontal);
    dim->assignDimtoh(c.horizontal);
    dim->assignTextPosition(lineOrigin + d * c.along + n * c.off);
    dim->useSetTextPosition();
    dim->recomputeDimBlock(true);
    const Block block = blockOf(dim.get());
    auto onLine = [&](const OdGePoint3d& p) { return std::fabs((p - lineOrigin).dot(n)) < 1e-6; };
    int segments = 0;
    for (const OdDbLinePtr& line : block.lineEntities)
      if (onLine(line->fetchStartPoint()) && onLine(line->fetchEndPoint())) ++segments;
    EXPECT_EQ(segments, c.segments);
  }
}

TEST_F(RebuiltBlock, TwoLineEdgeCases) {
  // A first line of no length: the block holds the five definition points only.
  OdSmartPtr<OdDb2LineAngularDimension> dim = crossingLines(polar(30, 5));
  dim->assignFirstLineEnd(at(-10, 0));
  dim->recomputeDimBlock(true);
  Block block = blockOf(dim.get());
  EXPECT_EQ(block.points, 5);
  EXPECT_EQ(block.lines + block.arcs + block.arrows + block.texts, 0);

  // The arc beyond the segments' ends: extension lines from the nearest line ends.
  dim = crossingLines(polar(30, 20));
  dim->recomputeDimBlock(true);
  block = blockOf(dim.get());
  EXPECT_EQ(block.lines, 2);
  EXPECT_NEAR(dim->fetchMeasurement(), 60 * kDegree, 1e-9);

  // Parallel lines meet nowhere: a finite block all the same.
  dim = add<OdDb2LineAngularDimension>();
  dim->assignFirstLineStart(at(0, 0));
  dim->assignFirstLineEnd(at(10, 0));
  dim->assignSecondLineStart(at(0, 5));
  dim->assignSecondLineEnd(at(10, 5));
  dim->assignDimensionArcPoint(at(5, 3));
  dim->recomputeDimBlock(true);
  EXPECT_TRUE(blockOf(dim.get()).finite);
  EXPECT_TRUE(std::isfinite(dim->fetchMeasurement()));
}

TEST_F(RebuiltBlock, ThreePointSidesFollowTheArcPoint) {
  // The arc point on the reflex side measures the long way round.
  OdSmartPtr<OdDb3PointAngularDimension> dim = threePoint(at(10, 0), at(0, 10), polar(225, 5));
  dim->recomputeDimBlock(true);
  EXPECT_NEAR(dim->fetchMeasurement(), 270 * kDegree, 1e-9);
  EXPECT_TRUE(blockOf(dim.get()).finite);

  // Outside the counter-clockwise sweep from the first to the second point the sides are
  // exchanged; DIMSE1 then leaves out the extension line at the second point.
  dim = threePoint(at(0, 10), at(10, 0), polar(45, 5));
  dim->assignDimse1(true);
  dim->recomputeDimBlock(true);
  EXPECT_NEAR(dim->fetchMeasurement(), 90 * kDegree, 1e-9);
  const Block block = blockOf(dim.get());
  ASSERT_EQ(block.lines, 1);
  const OdGePoint3d s = block.lineEntities[0]->fetchStartPoint(), e = block.lineEntities[0]->fetchEndPoint();
  EXPECT_NEAR(s.x, 0.0, 1e-9);
  EXPECT_NEAR(e.x, 0.0, 1e-9);

  // A single space hides the text.
  dim = threePoint(at(10, 0), at(0, 10), polar(45, 5));
  dim->assignDimensionText(OdString(" "));
  dim->recomputeDimBlock(true);
  EXPECT_EQ(blockOf(dim.get()).texts, 0);
}

// Where the text of an angular dimension is in the block, with the block's pieces.
struct TextPlace {
  OdGePoint3d at;
  int pieces = 0;
};
TextPlace textPlaceOf(OdDbDimension* dimension) {
  TextPlace out;
  OdDbBlockTableRecordPtr block =
      OdDbBlockTableRecord::tryCast(dimension->fetchDimBlockId().fetchObject(OdDb::kForRead).get());
  if (block.isNull()) return out;
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    ++out.pieces;
    if (OdDbMText* text = odDbKindCast<OdDbMText>(object.get())) out.at = text->insertionPoint();
  }
  return out;
}

// An angular dimension whose arc point lies on its centre gives the text no direction: the rebuild
// ends and the dimension keeps the block and the measurement it had.
TEST_F(RebuiltBlock, AngularWithoutADirectionKeepsItsBlock) {
  const std::pair<const char*, std::function<OdDbDimensionPtr()>> kinds[] = {
      {"3-point", [&]() { return OdDbDimensionPtr(threePoint(at(10, 0), at(0, 10), polar(45, 5)).get()); }},
      {"2-line", [&]() { return OdDbDimensionPtr(crossingLines(polar(30, 5)).get()); }},
  };
  for (const auto& [kind, make] : kinds)
    for (int just : {0, 3}) {
      SCOPED_TRACE(std::string(kind) + ", DIMJUST " + std::to_string(just));
      OdDbDimensionPtr dim = make();
      dim->assignDimtix(true);
      dim->assignDimjust(static_cast<OdInt16>(just));
      dim->recomputeDimBlock(true);
      const TextPlace before = textPlaceOf(dim.get());
      const double measured = dim->fetchMeasurement();
      ASSERT_GT(before.pieces, 1);
      if (auto* three = odDbKindCast<OdDb3PointAngularDimension>(dim.get()))
        three->assignDimensionArcPoint(at(0, 0));
      else if (auto* two = odDbKindCast<OdDb2LineAngularDimension>(dim.get()))
        two->assignDimensionArcPoint(at(0, 0));
      EXPECT_NO_THROW(dim->recomputeDimBlock(true));
      const TextPlace after = textPlaceOf(dim.get());
      EXPECT_EQ(after.pieces, before.pieces);
      EXPECT_TRUE(after.at.isEqualTo(before.at));
      EXPECT_EQ(dim->fetchMeasurement(), measured);
    }
}

// A text placement code beyond 4 places the text nowhere of its own: it stays where the fit put it,
// on the middle of the arc, for both angular kinds alike.
TEST_F(RebuiltBlock, AngularPlacementBeyondTheCodesLeavesTheTextOnTheArc) {
  OdSmartPtr<OdDb3PointAngularDimension> three = threePoint(at(10, 0), polar(60, 10), polar(30, 5));
  OdSmartPtr<OdDb2LineAngularDimension> two = crossingLines(polar(30, 5));
  // As a file gives it: the setter refuses the code.
  for (OdDbDimension* dim : {static_cast<OdDbDimension*>(three.get()), static_cast<OdDbDimension*>(two.get())}) {
    storeDimOverride(dim, 280, OdResBuf::newWithInt16(1070, 5).get());
    dim->recomputeDimBlock(true);
  }
  const TextPlace a = textPlaceOf(three.get()), b = textPlaceOf(two.get());
  EXPECT_NEAR(a.at.distanceTo(polar(30, 5)), 0.0, 1e-9);
  EXPECT_NEAR(b.at.distanceTo(polar(30, 5)), 0.0, 1e-9);
  // Over the second line, as DIMJUST 4, it would lie on the 60 degree line.
  two->assignDimjust(4);
  two->recomputeDimBlock(true);
  const OdGePoint3d over = textPlaceOf(two.get()).at;
  EXPECT_NEAR(std::atan2(over.y, over.x), 60 * kDegree, 0.2);
}

// A hatch loop made from a dimension is the box of its text: the hatch round it leaves the text clear
// and runs through its lines and arrowheads.
TEST_F(RebuiltBlock, HatchLoopFromADimensionIsTheBoxOfItsText) {
  OdSmartPtr<OdDbRotatedDimension> dim = add<OdDbRotatedDimension>();
  dim->assignFirstExtensionPoint(at(0, 0));
  dim->assignSecondExtensionPoint(at(100, 0));
  dim->assignDimensionLinePoint(at(50, 20));
  dim->recomputeDimBlock(true);
  const TextPlace text = textPlaceOf(dim.get());
  const OdDbObjectId dimId = dim->ownId();
  dim = nullptr;
  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  hatch->applyDatabaseDefaults(m_db.get());
  m_db->addObjectToDatabase(hatch.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  hatch->assignPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
  OdGeFlatPointArray outer;
  for (const OdGeFlatPoint& p :
       {OdGeFlatPoint(-50, -50), OdGeFlatPoint(150, -50), OdGeFlatPoint(150, 80), OdGeFlatPoint(-50, 80)})
    outer.append(p);
  hatch->addPolylineLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, outer, OdGeDoubleArray());
  OdArray<OdDbObjectId> ids;
  ids.append(dimId);
  hatch->addLoopFromObjects(OdDbHatch::kOutermost, ids);
  ASSERT_EQ(hatch->loopCount(), 2);
  OdDbHatchEdgeArray edges;
  hatch->fetchLoopEdges(1, edges);
  ASSERT_EQ(edges.length(), 4u);
  OdGeFlatExtents box;
  for (const OdGeCurve2d* edge : edges) {
    OdGeParamInterval interval;
    edge->getInterval(interval);
    box.includePoint(edge->evalPoint(interval.lowerLimit()));
    box.includePoint(edge->evalPoint(interval.upperLimit()));
  }
  EXPECT_TRUE(text.at.x > box.minPoint().x && text.at.x < box.maxPoint().x);
  EXPECT_TRUE(text.at.y > box.minPoint().y && text.at.y < box.maxPoint().y);
  EXPECT_LT(box.maxPoint().x - box.minPoint().x, 50.0);
  EXPECT_GT(box.minPoint().y, 10.0);
}

// An arc of the circle of radius 10 about the origin from 0 degrees to the given angle.
TEST_F(RebuiltBlock, ArcLengthLinesFollowTheSweep) {
  auto make = [&](double sweep, double arcPointRadius, OdInt16 symbol, bool leader) {
    OdSmartPtr<OdDbArcDimension> dim = add<OdDbArcDimension>();
    dim->assignArcCenter(at(0, 0));
    dim->assignFirstExtensionPoint(polar(0, 10));
    dim->assignSecondExtensionPoint(polar(sweep, 10));
    dim->assignDimensionArcPoint(polar(sweep / 2, arcPointRadius));
    dim->assignDimarcsym(symbol);
    dim->assignLeaderFlag(leader);
    dim->recomputeDimBlock(true);
    return dim;
  };
  // The length is the sweep times the radius of the measured arc, wherever the arc point is.
  for (double r : {14.0, 8.0}) {
    OdSmartPtr<OdDbArcDimension> dim = make(60, r, 2, false);
    EXPECT_NEAR(dim->fetchMeasurement(), 10.0 * 60 * kDegree, 1e-9);
    const Block block = blockOf(dim.get());
    EXPECT_TRUE(block.finite);
    // Below a quarter circle the extension lines are parallel to the bisector.
    ASSERT_EQ(block.lines, 2);
    for (const OdDbLinePtr& line : block.lineEntities) {
      const OdGeVector3d v = line->fetchEndPoint() - line->fetchStartPoint();
      EXPECT_NEAR(std::fabs(v.normal().dot(OdGeVector3d(polar(30, 1).x, polar(30, 1).y, 0))), 1.0, 1e-9);
    }
  }
  // From a quarter circle on they run radially: the one at 90 degrees along Y.
  Block block = blockOf(make(90, 14, 2, false).get());
  ASSERT_EQ(block.lines, 2);
  EXPECT_NEAR(block.lineEntities[1]->fetchStartPoint().x, 0.0, 1e-9);
  EXPECT_NEAR(block.lineEntities[1]->fetchEndPoint().x, 0.0, 1e-9);

  // The symbol is one more arc, before or above the text; 2 draws none.
  const int plain = blockOf(make(120, 14, 2, false).get()).arcs;
  EXPECT_EQ(blockOf(make(120, 14, 0, false).get()).arcs, plain + 1);
  EXPECT_EQ(blockOf(make(120, 14, 1, false).get()).arcs, plain + 1);

  // A leader from the text toward the measured arc, only beyond a quarter circle.
  const Block withoutLeader = blockOf(make(120, 14, 2, false).get());
  const Block withLeader = blockOf(make(120, 14, 2, true).get());
  EXPECT_EQ(withLeader.lines, withoutLeader.lines + 1);
  EXPECT_EQ(withLeader.arrows, withoutLeader.arrows + 1);
  EXPECT_EQ(blockOf(make(80, 14, 2, true).get()).lines, 2);
}

TEST_F(RebuiltBlock, RadialPiecesFollowTheirVariables) {
  auto radial = [&](std::function<void(OdDbRadialDimension*)> setup) {
    OdSmartPtr<OdDbRadialDimension> dim = add<OdDbRadialDimension>();
    dim->assignCenterPoint(at(0, 0));
    dim->assignChordPoint(polar(30, 10));
    setup(dim.get());
    dim->recomputeDimBlock(true);
    return dim;
  };
  const Block plain = blockOf(radial([](OdDbRadialDimension*) {}).get());
  EXPECT_TRUE(plain.finite);
  EXPECT_EQ(plain.texts, 1);
  EXPECT_EQ(plain.points, 2);
  EXPECT_EQ(plain.arrows, 1);
  EXPECT_NEAR(radial([](OdDbRadialDimension*) {})->fetchMeasurement(), 10.0, 1e-9);

  // DIMCEN draws a cross with the arrowheads outside; a negative one adds four centre lines.
  auto outside = [](double cen) {
    return [cen](OdDbRadialDimension* d) {
      d->assignDimatfit(3);
      d->assignDimtofl(false);
      d->assignDimcen(cen);
    };
  };
  const int noMark = blockOf(radial(outside(0.0)).get()).lines;
  EXPECT_EQ(blockOf(radial(outside(0.09)).get()).lines, noMark + 2);
  EXPECT_EQ(blockOf(radial(outside(-0.09)).get()).lines, noMark + 6);

  // A tick size with no arrow block draws ticks, lines in place of arrowheads.
  const Block ticks = blockOf(radial([](OdDbRadialDimension* d) { d->assignDimtsz(0.2); }).get());
  EXPECT_EQ(ticks.arrows, 0);
  EXPECT_GE(ticks.lines, 1);

  // DIMSD2 leaves out the dimension line and the chord arrowhead of a radial dimension.
  const Block suppressed = blockOf(radial([](OdDbRadialDimension* d) {
                                     d->assignDimsd2(true);
                                     d->assignDimcen(0.0);
                                   }).get());
  EXPECT_EQ(suppressed.arrows, 0);
  EXPECT_EQ(suppressed.lines, 0);

  // A stored leader length puts the text beyond the chord point, once: then it is a user position.
  OdSmartPtr<OdDbRadialDimension> led = radial([](OdDbRadialDimension* d) { d->assignLeaderLength(5.0); });
  EXPECT_NEAR(led->fetchLeaderLength(), 0.0, 1e-12);
  EXPECT_FALSE(led->isUsingDefaultTextPosition());
  EXPECT_GT(led->fetchTextPosition().distanceTo(at(0, 0)), 10.0);
}

TEST_F(RebuiltBlock, DiametricFarArrowFollowsTheFit) {
  auto diametric = [&](bool tofl, int fit) {
    OdSmartPtr<OdDbDiametricDimension> dim = add<OdDbDiametricDimension>();
    dim->assignChordPoint(polar(30, 10));
    dim->assignFarChordPoint(polar(210, 10));
    dim->assignDimtofl(tofl);
    dim->assignDimatfit(fit);
    dim->recomputeDimBlock(true);
    return dim;
  };
  OdSmartPtr<OdDbDiametricDimension> dim = diametric(false, 0);
  EXPECT_NEAR(dim->fetchMeasurement(), 20.0, 1e-9);
  // Text and arrowheads fit inside: both arrowheads.
  EXPECT_EQ(blockOf(dim.get()).arrows, 2);
  // Outside without DIMTOFL: the chord arrowhead only; DIMTOFL brings back the far one.
  EXPECT_EQ(blockOf(diametric(false, 3).get()).arrows, 1);
  EXPECT_EQ(blockOf(diametric(true, 3).get()).arrows, 2);
}

TEST_F(RebuiltBlock, LargeRadialJogs) {
  auto jogged = [&](bool flip) {
    OdSmartPtr<OdDbRadialDimensionLarge> dim = add<OdDbRadialDimensionLarge>();
    dim->assignCenterPoint(at(0, 0));
    dim->assignChordPoint(at(100, 0));
    dim->assignOverrideCenter(at(60, -10));
    dim->assignJogPoint(at(80, -5));
    dim->assignArrowFlip1(flip);
    dim->recomputeDimBlock(true);
    return dim;
  };
  OdSmartPtr<OdDbRadialDimensionLarge> dim = jogged(false);
  EXPECT_NEAR(dim->fetchMeasurement(), 100.0, 1e-9);
  const Block block = blockOf(dim.get());
  EXPECT_TRUE(block.finite);
  // From the override centre to the jog, across it, and on to the arrowhead's tail.
  EXPECT_GE(block.lines, 3);
  EXPECT_EQ(block.arrows, 1);
  EXPECT_EQ(block.texts, 1);
  EXPECT_EQ(block.points, 3);
  // The piece across the jog ends on the radial line through the chord point.
  bool onRadialLine = false;
  for (const OdDbLinePtr& line : block.lineEntities)
    onRadialLine =
        onRadialLine || (std::fabs(line->fetchStartPoint().y) < 1e-9 && std::fabs(line->fetchEndPoint().y) > 1.0);
  EXPECT_TRUE(onRadialLine);
  // A flipped arrowhead adds a tail beyond the chord point.
  EXPECT_EQ(blockOf(jogged(true).get()).lines, block.lines + 1);
}

// Every kind built here, with bad points or bad style values: a finite block or a clear error.
TEST_F(RebuiltBlock, BadInputGivesABlockOrAnError) {
  using Make = std::function<OdDbDimensionPtr(double)>;
  // Each kind's definition points, all scaled by s (0 makes them coincide).
  const std::pair<const char*, Make> kinds[] = {
      {"aligned",
       [&](double s) {
         OdSmartPtr<OdDbAlignedDimension> d = add<OdDbAlignedDimension>();
         d->assignFirstExtensionPoint(at(0, 0));
         d->assignSecondExtensionPoint(at(10 * s, 0));
         d->assignDimensionLinePoint(at(5 * s, 5 * s));
         return OdDbDimensionPtr(d.get());
       }},
      {"rotated",
       [&](double s) {
         OdSmartPtr<OdDbRotatedDimension> d = add<OdDbRotatedDimension>();
         d->assignFirstExtensionPoint(at(0, 0));
         d->assignSecondExtensionPoint(at(10 * s, 3 * s));
         d->assignDimensionLinePoint(at(5 * s, 8 * s));
         return OdDbDimensionPtr(d.get());
       }},
      {"ordinate",
       [&](double s) {
         OdSmartPtr<OdDbOrdinateDimension> d = add<OdDbOrdinateDimension>();
         d->assignOriginPoint(at(0, 0));
         d->assignFeaturePoint(at(10 * s, 3 * s));
         d->assignLeaderEndPoint(at(14 * s, 9 * s));
         return OdDbDimensionPtr(d.get());
       }},
      {"3-point angular",
       [&](double s) { return OdDbDimensionPtr(threePoint(at(10 * s, 0), at(0, 10 * s), polar(45, 5 * s)).get()); }},
      {"arc length",
       [&](double s) {
         OdSmartPtr<OdDbArcDimension> d = add<OdDbArcDimension>();
         d->assignArcCenter(at(0, 0));
         d->assignFirstExtensionPoint(polar(0, 10 * s));
         d->assignSecondExtensionPoint(polar(100, 10 * s));
         d->assignDimensionArcPoint(polar(50, 12 * s));
         d->assignLeaderFlag(true);
         return OdDbDimensionPtr(d.get());
       }},
      {"radial",
       [&](double s) {
         OdSmartPtr<OdDbRadialDimension> d = add<OdDbRadialDimension>();
         d->assignCenterPoint(at(0, 0));
         d->assignChordPoint(polar(30, 10 * s));
         d->assignLeaderLength(2.0 * s);
         return OdDbDimensionPtr(d.get());
       }},
      {"diametric",
       [&](double s) {
         OdSmartPtr<OdDbDiametricDimension> d = add<OdDbDiametricDimension>();
         d->assignChordPoint(polar(30, 10 * s));
         d->assignFarChordPoint(polar(210, 10 * s));
         return OdDbDimensionPtr(d.get());
       }},
      {"large radial",
       [&](double s) {
         OdSmartPtr<OdDbRadialDimensionLarge> d = add<OdDbRadialDimensionLarge>();
         d->assignCenterPoint(at(0, 0));
         d->assignChordPoint(at(100 * s, 0));
         d->assignOverrideCenter(at(60 * s, -10 * s));
         d->assignJogPoint(at(80 * s, -5 * s));
         return OdDbDimensionPtr(d.get());
       }},
      {"2-line angular",
       [&](double s) {
         OdSmartPtr<OdDb2LineAngularDimension> d = crossingLines(polar(30, 5 * s));
         d->assignFirstLineEnd(at(10 * s, 0));
         d->assignSecondLineEnd(polar(60, 10 * s));
         return OdDbDimensionPtr(d.get());
       }},
  };
  const std::pair<const char*, std::function<void(OdDbDimension*)>> styles[] = {
      {"plain", [](OdDbDimension*) {}},
      {"DIMSCALE 0", [](OdDbDimension* d) { d->assignDimscale(0.0); }},
      {"DIMSCALE negative", [](OdDbDimension* d) { d->assignDimscale(-2.0); }},
      {"text height 0", [](OdDbDimension* d) { d->assignDimtxt(0.0); }},
      {"text outside, arrows forced",
       [](OdDbDimension* d) {
         d->assignDimtix(false);
         d->assignDimsoxd(true);
         d->assignDimtofl(true);
       }},
  };
  for (const auto& [kind, make] : kinds)
    for (double s : {1.0, 0.0, 1e300, 1e-300})
      for (const auto& [styleName, style] : styles) {
        SCOPED_TRACE(std::string(kind) + ", scale " + std::to_string(s) + ", " + styleName);
        OdDbDimensionPtr dim = make(s);
        try {
          style(dim.get());
          dim->recomputeDimBlock(true);
        } catch (const OdError&) {
          continue;  // a clear report for this dimension
        }
        EXPECT_TRUE(blockOf(dim.get()).finite);
        EXPECT_FALSE(std::isnan(dim->fetchMeasurement()));
      }
}

}  // namespace rebuilt_block_test

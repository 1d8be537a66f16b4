// MPolygons: their loop operations and crossing test, loops from other entities, explode, their
// records through DWG and DXF (whole drawings too), and their fill and outline on pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdDbMPolygon.h"
#include "hatch/OdDbMPolygonImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/hatch/HatchTestSupport.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DxfTestSupport.h"

namespace entities_hatch_mpolygon_test {

namespace {

// Copies a braced list into the array type the loop calls take, so a row of a case table can spell
// out its vertices in place. An empty list gives an empty array.
OdGeFlatPointArray points(std::initializer_list<OdGeFlatPoint> list) {
  OdGeFlatPointArray a;
  for (const OdGeFlatPoint& p : list) a.append(p);
  return a;
}

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("ent/" + name); }

// Opens the entities of model space one by one for writing and keeps those that cast to a polygon,
// in iterator order. The tests index the result by position, so that order has to be the same
// after a save and a reload. A model space that cannot be opened gives an empty vector, which the
// callers' size checks then report.
std::vector<OdDbMPolygonPtr> modelPolygons(OdDbDatabase* db) {
  std::vector<OdDbMPolygonPtr> found;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  if (space.isNull()) return found;
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite);
    OdDbMPolygonPtr polygon = OdDbMPolygonPtr::cast(object);
    if (!polygon.isNull()) found.push_back(polygon);
  }
  return found;
}

class MPolygonTest : public HatchFixture {
 protected:
  // Makes a polygon with the drawing's defaults and adds it to the model space of the fixture's
  // drawing. The caller gets it still open, so it can be edited and read without fetching it
  // again.
  OdDbMPolygonPtr newPolygon() {
    OdDbMPolygonPtr polygon = OdDbMPolygon::createObject();
    polygon->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(polygon.get());
    return polygon;
  }
};

TEST_F(MPolygonTest, NewPolygonForwardsToItsHatch) {
  OdDbMPolygonPtr polygon = newPolygon();
  EXPECT_EQ(polygon->versionValue(), 1);
  EXPECT_EQ(polygon->loopCount(), 0);
  EXPECT_EQ(polygon->degenerateLoopCount(), 0);
  EXPECT_EQ(polygon->internalHatch()->hatchStyleValue(), OdDbHatch::kNormal);
  polygon->assignPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
  // Spacing and scale read back as one value here: 3.0 set as spacing comes back as the scale, and
  // 2.0 set as scale comes back as the spacing.
  polygon->assignPatternSpacing(3.0);
  EXPECT_DOUBLE_EQ(polygon->patternScaleValue(), 3.0);
  polygon->assignPatternScale(2.0);
  EXPECT_DOUBLE_EQ(polygon->patternSpacingValue(), 2.0);
  EXPECT_EQ(polygon->patternLineCount(), 1);
  // The new pattern replaces the lines of the old one: a solid fill has no line families, so the
  // count falls from 1 to 0.
  polygon->assignPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
  EXPECT_EQ(polygon->patternLineCount(), 0);
}

// The plane, pattern and colour of a polygon are those of its internal hatch.
TEST_F(MPolygonTest, PlaneAndPatternArePassedToTheHatch) {
  OdDbMPolygonPtr polygon = newPolygon();
  polygon->assignElevation(2.5);
  polygon->assignNormal(OdGeVector3d(0, 0, -1));
  EXPECT_DOUBLE_EQ(polygon->elevationValue(), 2.5);
  EXPECT_EQ(polygon->normalVector(), OdGeVector3d(0, 0, -1));
  EXPECT_DOUBLE_EQ(polygon->internalHatch()->elevationValue(), 2.5);
  polygon->assignNormal(OdGeVector3d(0, 0, 1));
  polygon->assignPattern(OdDbHatch::kUserDefined, OD_T("_USER"));
  polygon->assignPatternAngle(0.5);
  // Doubling a user-defined pattern adds a second family of lines at right angles to the first,
  // which is why two lines are expected below.
  polygon->assignPatternDouble(true);
  EXPECT_EQ(polygon->patternTypeValue(), OdDbHatch::kUserDefined);
  EXPECT_EQ(polygon->patternNameText(), OdString(OD_T("_USER")));
  EXPECT_DOUBLE_EQ(polygon->patternAngleValue(), 0.5);
  EXPECT_TRUE(polygon->patternDoubleFlag());
  ASSERT_EQ(polygon->patternLineCount(), 2);
  double angle = 0, baseX, baseY, offsetX, offsetY;
  OdGeDoubleArray dashes;
  // Index 1 is the family that doubling added. Its angle is the pattern angle plus a quarter turn,
  // 0.5 + pi/2, about 2.0708.
  polygon->fetchPatternLine(1, angle, baseX, baseY, offsetX, offsetY, dashes);
  EXPECT_NEAR(angle, 0.5 + std::acos(-1.0) / 2, 1e-12);
  OdCmColor red;
  red.setColorIndexValue(1);
  // The pattern colour is stored as the entity colour of the internal hatch, which is why it is
  // read back there as index 1. The polygon's own colour, used by its outline, is a separate
  // value.
  polygon->assignPatternColor(red);
  EXPECT_EQ(polygon->patternColor(), red);
  EXPECT_EQ(polygon->internalHatch()->fetchColorIndex(), 1);

  // A 2D polyline's vertices and bulges become a loop that the fill evaluates.
  OdDb2dPolylinePtr outline = OdDb2dPolyline::createObject();
  for (const OdGeFlatPoint& p : square(0, 0, 10)) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->assignPosition(OdGePoint3d(p.x, p.y, 0));
    outline->appendVertexEntity(vertex.get());
  }
  // Closing the polyline supplies the fourth edge without repeating the first vertex, so the loop
  // has four vertices and not five.
  outline->setPolylineClosed();
  ASSERT_EQ(polygon->addLoopFromPolyline2d(outline.get(), false, 1e-10), eOk);
  EXPECT_EQ(polygon->loopCount(), 1);
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  ASSERT_EQ(polygon->fetchMPolygonLoop(0, vertices, bulges), eOk);
  EXPECT_EQ(vertices.length(), 4u);
  EXPECT_EQ(polygon->evaluateMPolygon(false), eOk);
  double area = 0;
  ASSERT_EQ(polygon->computeArea(area), eOk);
  EXPECT_NEAR(area, 100.0, 1e-9);
}

// A 2D polyline of the plane seen from below (normal -Z, at elevation 5) gives the loop it shows
// from above: its x mirrored, its arc still bulging out of the square, so the fill is the square and
// the half circle, where the vertices taken as they are would cut the half circle out.
TEST_F(MPolygonTest, PolylineOfAnotherPlaneIsCarriedIntoThePolygons) {
  OdDbMPolygonPtr polygon = newPolygon();
  OdDb2dPolylinePtr outline = OdDb2dPolyline::createObject();
  outline->assignNormal(OdGeVector3d(0, 0, -1));
  outline->assignElevation(5.0);
  // A bulge is the tangent of a quarter of the arc's angle, so 1.0 is a half circle. The first
  // vertex alone gets it; the variable is set to 0 after that, which leaves the other three edges
  // straight.
  double bulge = 1.0;
  for (const OdGeFlatPoint& p : square(0, 0, 10)) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->assignPosition(OdGePoint3d(p.x, p.y, 5.0));
    vertex->assignBulge(bulge);
    bulge = 0.0;
    outline->appendVertexEntity(vertex.get());
  }
  outline->setPolylineClosed();
  ASSERT_EQ(polygon->addLoopFromPolyline2d(outline.get(), false, 1e-10), eOk);
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  ASSERT_EQ(polygon->fetchMPolygonLoop(0, vertices, bulges), eOk);
  ASSERT_EQ(vertices.length(), 4u);
  const OdGeFlatPointArray given = square(0, 0, 10);
  for (OdUInt32 i = 0; i < 4; ++i) {
    // The x axis of a plane with normal -Z points along the world's -X while its y axis stays +Y,
    // so (10, 0) of the polyline is (-10, 0) in the polygon.
    EXPECT_NEAR(vertices[i].x, -given[i].x, 1e-9);
    EXPECT_NEAR(vertices[i].y, given[i].y, 1e-9);
  }
  ASSERT_EQ(bulges.length(), 4u);
  // Mirroring reverses the direction in which an arc turns, so the bulge has to change sign
  // together with x. Without that the half circle would lie on the inner side of its edge.
  EXPECT_DOUBLE_EQ(bulges[0], -1.0);
  EXPECT_EQ(polygon->evaluateMPolygon(false), eOk);
  double area = 0;
  ASSERT_EQ(polygon->computeArea(area), eOk);
  // The half circle stands on an edge of length 10, so its radius is 5 and its area 25 * pi / 2 =
  // 12.5 * pi. The sum is about 139.27; cut out of the square instead, it would leave about 60.73.
  EXPECT_NEAR(area, 100.0 + 12.5 * std::acos(-1.0), 1e-6);
}

// The rows share one polygon that starts with one loop. Each row inserts at an index and then
// drops at the same index, so the polygon is back to one loop for the next row and the indexes in
// the table keep their meaning.
TEST_F(MPolygonTest, LoopIndexesAreChecked) {
  OdDbMPolygonPtr polygon = newPolygon();
  ASSERT_EQ(polygon->addPolylineLoop(square(0, 0, 10), OdGeDoubleArray(), false, 1e-10), eOk);
  struct Case {
    const char* name;
    int index;
    OdResult insert;
    OdResult drop;
  };
  // With one loop present, index 1 is a valid place to insert, since it appends, and the drop then
  // finds the new loop there. Index 3 lies past the end for both calls, and a refused call must
  // leave the count alone.
  const Case cases[] = {
      {"negative", -1, eInvalidIndex, eInvalidIndex},
      {"at the count", 1, eOk, eOk},
      {"past the count", 3, eInvalidIndex, eInvalidIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = polygon->loopCount();
    const OdResult inserted =
        polygon->insertPolylineLoop(c.index, square(100, 100, 1), OdGeDoubleArray(), false, 1e-10);
    EXPECT_EQ(inserted, c.insert);
    EXPECT_EQ(polygon->loopCount(), before + (inserted == eOk ? 1 : 0));
    // The count is taken again after the insertion, so the drop is measured on its own and not
    // mixed with the loop just added.
    const int count = polygon->loopCount();
    EXPECT_EQ(polygon->dropLoopAt(c.index), c.drop);
    EXPECT_EQ(polygon->loopCount(), count - (c.drop == eOk ? 1 : 0));
  }
  // Dropping has a tighter limit than inserting: an index equal to the count names a free place
  // for a new loop but no existing one.
  EXPECT_EQ(polygon->dropLoopAt(polygon->loopCount()), eInvalidIndex);
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  // Reading a loop reports bad indexes in its own way: an index at the count returns
  // eInvalidInput, not eInvalidIndex, and a negative one throws.
  EXPECT_EQ(polygon->fetchMPolygonLoop(polygon->loopCount(), vertices, bulges), eInvalidInput);
  EXPECT_THROW(polygon->fetchMPolygonLoop(-1, vertices, bulges), OdError);
}

// Each row starts from a square of side 10 and adds a second loop twice: first with the crossing
// test asked for, then without it. A crossing loop is refused the first time and taken the second,
// so the count goes 1, 1, 2; a loop that stays clear is taken both times and the count goes 1, 2,
// 3.
TEST_F(MPolygonTest, CrossingLoopsAreRefusedOnlyWhenAsked) {
  struct Case {
    const char* name;
    OdGeFlatPointArray vertices;
    OdGeDoubleArray bulges;
    bool crosses;
  };
  // Two vertices with a bulge of 1.0 each are two half circles, which together close into a full
  // circle on the segment between them.
  OdGeDoubleArray halfCircles;
  halfCircles.append(1.0);
  halfCircles.append(1.0);
  // Contact counts as crossing, even at the single point (10, 10) or along a shared edge at x =
  // 10. An empty bulge array stands for straight edges. The last circle has radius 1 about (5, 5),
  // so it reaches x from 4 to 6 and stays well inside the square.
  const Case cases[] = {
      {"inside", square(3, 3, 4), {}, false},
      {"outside", square(20, 0, 5), {}, false},
      {"crossing an edge", square(8, 3, 4), {}, true},
      {"touching at a corner", square(10, 10, 3), {}, true},
      {"touching along an edge", square(10, 2, 3), {}, true},
      // A circle of radius 2 about (10, 5) as two half arcs: it crosses the right edge.
      {"arcs across an edge", points({{12, 5}, {8, 5}}), halfCircles, true},
      {"arcs inside", points({{6, 5}, {4, 5}}), halfCircles, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMPolygonPtr polygon = newPolygon();
    ASSERT_EQ(polygon->addPolylineLoop(square(0, 0, 10), OdGeDoubleArray(), false, 1e-10), eOk);
    EXPECT_EQ(polygon->addPolylineLoop(c.vertices, c.bulges, true, 1e-6), c.crosses ? eAmbiguousInput : eOk);
    EXPECT_EQ(polygon->loopCount(), c.crosses ? 1 : 2);
    // This second copy goes in at the front with the test turned off, so it is accepted even where
    // it crosses the square or repeats a loop that is already there.
    EXPECT_EQ(polygon->insertPolylineLoop(0, c.vertices, c.bulges, false, 1e-6), eOk);
    EXPECT_EQ(polygon->loopCount(), c.crosses ? 2 : 3);
  }
}

TEST_F(MPolygonTest, LoopsFromCirclesAndPolylines) {
  OdDbMPolygonPtr polygon = newPolygon();
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(5, 6, 0));
  circle->assignRadius(2);
  // A circle becomes two half arcs: the first vertex is the centre plus the radius along x, (5 +
  // 2, 6), and the second lies opposite at (3, 6). Both bulges are 1.0 because both arcs turn the
  // same way.
  ASSERT_EQ(polygon->addLoopFromCircle(circle.get(), false, 1e-10), eOk);
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  ASSERT_EQ(polygon->fetchMPolygonLoop(0, vertices, bulges), eOk);
  ASSERT_EQ(vertices.length(), 2u);
  EXPECT_TRUE(vertices[0].isEqualTo(OdGeFlatPoint(7, 6)));
  EXPECT_TRUE(vertices[1].isEqualTo(OdGeFlatPoint(3, 6)));
  ASSERT_EQ(bulges.length(), 2u);
  EXPECT_DOUBLE_EQ(bulges[0], 1.0);
  EXPECT_DOUBLE_EQ(bulges[1], 1.0);
  double area = 0;
  ASSERT_EQ(polygon->computeArea(area), eOk);
  EXPECT_NEAR(area, 3.14159265358979 * 4, 1e-6);

  // A polyline of another plane gives its x and y unchanged.
  OdDbPolylinePtr tilted = OdDbPolyline::createObject();
  tilted->assignNormal(OdGeVector3d(1, 0, 0));
  tilted->assignElevation(7);
  for (const OdGeFlatPoint& p : square(20, 20, 4)) tilted->insertVertexAt(tilted->fetchVertexCount(), p);
  tilted->assignClosed(true);
  // Unlike addLoopFromPolyline2d, this call does not carry the vertices from one plane to the
  // other. The normal along X and the elevation of 7 leave no trace, and the third vertex is still
  // (24, 24).
  ASSERT_EQ(polygon->addLoopFromPolyline(tilted.get(), false, 1e-10), eOk);
  // The arrays still hold the two entries of the circle. The fetch replaces them, as the length of
  // 4 and not 6 shows.
  ASSERT_EQ(polygon->fetchMPolygonLoop(1, vertices, bulges), eOk);
  ASSERT_EQ(vertices.length(), 4u);
  EXPECT_TRUE(vertices[2].isEqualTo(OdGeFlatPoint(24, 24)));
}

TEST_F(MPolygonTest, ExplodeGivesOneClosedPolylinePerLoopShiftedByTheOffset) {
  OdDbMPolygonPtr polygon = newPolygon();
  // The colour is set on the polygon itself, not on its hatch, and the exploded polylines take
  // this one.
  polygon->setColorIndexValue(4);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(polygon->addPolylineLoop(square(i * 20.0, 0, 10), OdGeDoubleArray(), false, 0), eOk);
  // The offset is written straight into the hatch's implementation. The stored loops keep their
  // coordinates, and explode adds the offset when it makes the polylines, so loop 2 starts at (40
  // + 1, 0 + 2).
  OdDbHatchImpl::getImpl(polygon->internalHatch().get())->m_mpolygonOffset = OdGeFlatVector(1, 2);
  OdRxObjectPtrArray exploded;
  ASSERT_EQ(polygon->explodeToList(exploded), eOk);
  ASSERT_EQ(exploded.length(), 3u);
  for (OdUInt32 i = 0; i < exploded.length(); ++i) {
    SCOPED_TRACE(i);
    OdDbPolylinePtr line = OdDbPolylinePtr::cast(exploded[i]);
    ASSERT_FALSE(line.isNull());
    EXPECT_TRUE(line->isClosedCurve());
    EXPECT_EQ(line->fetchColorIndex(), 4);
    ASSERT_EQ(line->fetchVertexCount(), 4u);
    OdGeFlatPoint first;
    line->fetchPoint2dAt(0, first);
    EXPECT_TRUE(first.isEqualTo(OdGeFlatPoint(i * 20.0 + 1, 2)));
  }
}

TEST_F(MPolygonTest, DwgRecordsCarryGradientsFromR2004On) {
  // The versions lie below, at and above the point where gradients enter the record. The same
  // polygon is written for each of them, so a difference in what comes back is due to the version
  // alone.
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(static_cast<int>(version));
    OdDbMPolygonPtr source = newPolygon();
    OdGeDoubleArray bulges;
    // One bulge for each of the five vertices given below. The arc sits at index 1, away from the
    // closing vertex, so it must still be at index 1 once the last vertex and its bulge are
    // dropped.
    for (double b : {0.0, 0.5, 0.0, 0.0, 0.0}) bulges.append(b);
    OdGeFlatPointArray closedTwice = square(0, 0, 10);
    closedTwice.append(OdGeFlatPoint(0, 0));
    // Stored as given: the repeated closing vertex is what the readers drop.
    const OdDbHatchPtr internal = source->internalHatch();
    OdDbHatchImpl* hatch = OdDbHatchImpl::getImpl(internal.get());
    ASSERT_EQ(source->addPolylineLoop(square(2, 2, 3), OdGeDoubleArray(), false, 0), eOk);
    // This loop goes directly into the hatch's list and not through addPolylineLoop. After the
    // append, last() is the new loop, so the lines below fill it in and leave the plain square at
    // index 0 untouched.
    hatch->m_loops.append(OdDbHatchImpl::Loop());
    hatch->m_loops.last().flags = OdDbHatch::kPolyline;
    hatch->m_loops.last().polyline = new OdGeSegmentChain2d();
    hatch->m_loops.last().polyline->vertices() = closedTwice;
    hatch->m_loops.last().polyline->bulges() = bulges;
    hatch->m_loops.last().polyline->setClosed(true);
    hatch->m_gradient = true;
    hatch->m_gradientName = OD_T("LINEAR");
    OdCmColor colors[2];
    colors[0].setTrueColorRgb(255, 0, 0);
    colors[1].setTrueColorRgb(0, 0, 255);
    const double values[2] = {0.0, 1.0};
    source->internalHatch()->assignGradientColors(2, colors, values);
    hatch->m_mpolygonOffset = OdGeFlatVector(3, -4);

    // The controller tells the streams the file version and the drawing. Writer and reader share
    // it, since the layout of the record depends on the version and both sides must choose the
    // same one.
    OdStaticRxObject<dxftest::StreamController> controller;
    controller.setFileVersion(version, 0);
    controller.setDatabase(m_db.get());
    OdStaticRxObject<OdDwgFileStream> out;
    out.beginObjectWrite(&controller);
    static_cast<OdDbMPolygonImpl*>(OdDbObjectImpl::getImpl(source.get()))->writeMPolygonDwg(&out);
    // The length is taken in bits and before the buffer is detached. A DWG record need not end on
    // a byte boundary, so the size of the byte array alone would not tell the reader where the
    // data stops.
    const OdUInt64 bits = out.bitPosition();
    const OdBinaryData bytes = out.detachBuffer();
    OdDbMPolygonPtr back = newPolygon();
    OdStaticRxObject<OdDwgFileStream> in;
    in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
    ASSERT_EQ(static_cast<OdDbMPolygonImpl*>(OdDbObjectImpl::getImpl(back.get()))->readMPolygonDwg(&in), eOk);
    // The reader has to stop on the very bit where the writer stopped. A field skipped or read
    // twice shows up here even if the values checked below happen to be right.
    EXPECT_EQ(in.bitPosition(), bits);
    ASSERT_EQ(back->loopCount(), 2);
    OdGeFlatPointArray vertices;
    OdGeDoubleArray backBulges;
    ASSERT_EQ(back->fetchMPolygonLoop(1, vertices, backBulges), eOk);
    EXPECT_EQ(vertices.length(), 4u);
    ASSERT_EQ(backBulges.length(), 4u);
    EXPECT_DOUBLE_EQ(backBulges[1], 0.5);
    EXPECT_TRUE(back->offsetVector().isEqualTo(OdGeFlatVector(3, -4)));
    const bool gradients = version >= OdDb::kDwgVersionR2004;
    EXPECT_EQ(back->internalHatch()->isGradientFill(), gradients);
    if (gradients) {
      EXPECT_EQ(back->internalHatch()->gradientNameText(), OdString(OD_T("LINEAR")));
    }
  }
}

TEST_F(MPolygonTest, DxfFixtureLoadsAsMPolygonsAndSurvivesDwgAndDxfSaves) {
  std::string bytes = fixture("mpolygon.dxf");
  ASSERT_FALSE(bytes.empty()) << "fixture missing";
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  ASSERT_FALSE(db.isNull());
  std::vector<OdDbMPolygonPtr> loaded = modelPolygons(db.get());
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->loopCount(), 2);
  // The two colours of a polygon stay apart: 1 is the colour of its fill and 3 that of the entity,
  // with which the outline is drawn.
  EXPECT_EQ(loaded[0]->patternColor().colorIndexValue(), 1);
  EXPECT_EQ(loaded[0]->fetchColorIndex(), 3);
  EXPECT_TRUE(loaded[0]->internalHatch()->solidFillFlag());
  double area = 0;
  ASSERT_EQ(loaded[0]->computeArea(area), eOk);
  // The area is the hatch's: loops read from files carry no outermost mark, so each one adds.
  EXPECT_NEAR(area, 100 * 100 + 40 * 40, 1e-6);
  // The second polygon is the patterned one, with a single family of lines. Its offset of (0,
  // -150) is stored beside the loops and has to come through each save below.
  EXPECT_FALSE(loaded[1]->internalHatch()->solidFillFlag());
  EXPECT_EQ(loaded[1]->patternLineCount(), 1);
  EXPECT_TRUE(loaded[1]->offsetVector().isEqualTo(OdGeFlatVector(0, -150)));

  // Whole drawings are written as DWG; the DXF records go through a filer of their own.
  struct Save {
    const char* name;
    bool dwg;
    OdDb::DwgVersion version;
  };
  const Save saves[] = {{"DWG 2000", true, OdDb::kDwgVersionR2000},
                        {"DXF 2007", false, OdDb::kDwgVersionR2007},
                        {"DXF 2010", false, OdDb::kDwgVersionR2010}};
  for (const Save& save : saves) {
    SCOPED_TRACE(save.name);
    std::vector<OdDbMPolygonPtr> twins;
    // Declared outside the branch so that the reloaded drawing is still alive while its polygons
    // are compared.
    OdDbDatabasePtr again;
    if (save.dwg) {
      std::string written = dbtest::writeDrawingBytes(db.get(), 0, save.version);
      again = dbtest::loadDrawingBytes(written);
      ASSERT_FALSE(again.isNull());
      twins = modelPolygons(again.get());
    } else {
      for (const OdDbMPolygonPtr& polygon : loaded) {
        auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, save.version);
        filer->setDatabase(db.get());
        polygon->writeDxfFields(filer.get());
        filer->rewind();
        // The polygon that reads is a new one in the fixture's own drawing, so the loops and
        // colours it has afterwards can only have come through the filer.
        OdDbMPolygonPtr back = newPolygon();
        ASSERT_EQ(back->readDxfFields(filer.get()), eOk);
        twins.push_back(back);
      }
    }
    ASSERT_EQ(twins.size(), loaded.size());
    for (std::size_t i = 0; i < twins.size(); ++i) {
      // Equal loop counts are asserted first, because the loop below uses one index for both
      // polygons.
      ASSERT_EQ(twins[i]->loopCount(), loaded[i]->loopCount());
      for (int l = 0; l < twins[i]->loopCount(); ++l) {
        OdGeFlatPointArray a, b;
        OdGeDoubleArray ba, bb;
        ASSERT_EQ(loaded[i]->fetchMPolygonLoop(l, a, ba), eOk);
        ASSERT_EQ(twins[i]->fetchMPolygonLoop(l, b, bb), eOk);
        ASSERT_EQ(a.length(), b.length());
        for (OdUInt32 k = 0; k < a.length(); ++k) EXPECT_TRUE(a[k].isEqualTo(b[k]));
        EXPECT_EQ(ba.length(), bb.length());
      }
      EXPECT_EQ(twins[i]->patternColor().colorIndexValue(), loaded[i]->patternColor().colorIndexValue());
      EXPECT_EQ(twins[i]->fetchColorIndex(), loaded[i]->fetchColorIndex());
      EXPECT_EQ(twins[i]->patternLineCount(), loaded[i]->patternLineCount());
      EXPECT_TRUE(twins[i]->offsetVector().isEqualTo(loaded[i]->offsetVector()));
    }
  }
}

TEST_F(MPolygonTest, DxfWithoutTheSubclassKeepsDefaultsAndBadCountsStayBounded) {
  struct Case {
    const char* name;
    std::string items;
    int loops;
    OdResult result = eOk;
  };
  // The loops that result follow the 92 groups and not the count in group 91: the second row
  // claims 2147483647 loops but holds one, and the third gives no count at all and still ends with
  // one.
  const Case cases[] = {
      {"no loops", dxftest::items({{100, "AcDbMPolygon"}, {70, "1"}, {2, "SOLID"}, {71, "1"}, {91, "0"}}), 0},
      // A loop that claims two billion vertices ends with the record; a negative count is damage.
      {"huge vertex count",
       dxftest::items({{100, "AcDbMPolygon"},
                       {71, "1"},
                       {91, "2147483647"},
                       {92, "2"},
                       {73, "0"},
                       {72, "0"},
                       {93, "2147483647"},
                       {10, "0"},
                       {20, "0"},
                       {10, "1"},
                       {20, "0"},
                       {10, "1"},
                       {20, "1"}}),
       1},
      {"negative vertex count",
       dxftest::items({{100, "AcDbMPolygon"}, {92, "2"}, {73, "0"}, {72, "0"}, {93, "-5"}, {76, "0"}}), 1,
       eObjectImproperlyRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The closing group 0 is where the reader has to stop, however many vertices the loop has
    // claimed by then.
    std::string bytes = c.items + "  0\nEOF\n";
    dxftest::Ascii in(OdDb::kDwgVersionR2007, m_db.get());
    in.readFrom(bytes);
    OdDbMPolygonPtr back = newPolygon();
    // The marker has to be matched first, since the polygon's reader starts with the groups that
    // follow it.
    ASSERT_TRUE(in.filer->isAtSubclassMarker(OdString(OD_T("AcDbMPolygon"))));
    OdResult result = eOk;
    // Damage may be returned or thrown, depending on where it is noticed. Both ways end in one
    // result, so the table needs a single column for it. The loop count is checked after a failure
    // too: the loop begun before the damage stays.
    try {
      result = static_cast<OdDbMPolygonImpl*>(OdDbObjectImpl::getImpl(back.get()))->readMPolygonDxf(in.filer.get());
    } catch (const OdError& e) {
      result = e.code();
    }
    ASSERT_EQ(result, c.result);
    EXPECT_EQ(back->loopCount(), c.loops);
  }
}

// -------------------------------------------------------------------------------------------------
// Pixels

constexpr int kSize = 300;

// Adds the graphics module and a rendered picture to the drawing fixture. A test calls draw()
// first; colorAt() and colorNear() then look up pixels of that picture by world coordinates.
class MPolygonPictureTest : public HatchFixture {
 protected:
  void SetUp() override {
    HatchFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is checked here
    // before the module is loaded.
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    // Set-up is undone in reverse: the fixture lets go of its own pointer, then the module is
    // dropped, and the drawing environment goes last.
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    HatchFixture::TearDown();
  }

  void draw(OdDbDatabase* db) { m_picture = testpicture::drawActiveLayout(*db, "mpolygon", kSize, kSize); }
  OdUInt32 colorAt(double x, double y) const { return m_picture.colorAt(x, y); }
  // Whether any pixel of the colour lies within the world distance of the point.
  bool colorNear(double x, double y, OdUInt32 color, double reach = 1.0) const {
    // Samples a grid of 5 by 5 points; a reach of 1 gives the offsets -1, -0.5, 0, 0.5 and 1. A
    // thin outline can fall a pixel beside its exact place, so one probe would be too strict. The
    // reach must be above zero, or the step would be zero as well.
    for (double dx = -reach; dx <= reach; dx += reach / 2)
      for (double dy = -reach; dy <= reach; dy += reach / 2)
        if (colorAt(x + dx, y + dy) == color) return true;
    return false;
  }

  OdRxModulePtr m_gi;
  testpicture::Picture m_picture;
};

TEST_F(MPolygonPictureTest, FillHoleOutlineAndShiftedPattern) {
  std::string bytes = fixture("mpolygon.dxf");
  ASSERT_FALSE(bytes.empty()) << "fixture missing";
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  ASSERT_FALSE(db.isNull());
  draw(db.get());
  struct Probe {
    const char* name;
    double x, y;
    OdUInt32 color;
  };
  // These points lie well inside or outside the areas, so the colour must match exactly; 0 is the
  // empty background. The hole stays unfilled although computeArea adds the inner loop, because
  // filling goes by the nesting of the loops.
  const Probe probes[] = {
      {"red fill between the loops", 15, 15, 0xFF0000},
      {"red fill at the top", 50, 85, 0xFF0000},
      {"empty hole", 50, 50, 0},
      {"empty outside", 120, 50, 0},
      // The pattern polygon is drawn 150 lower than its loop: nothing where the loop itself lies.
      {"nothing at the unshifted loop", 200, 55, 0},
      {"nothing below the shifted loop", 200, -170, 0},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(colorAt(p.x, p.y), p.color);
  }
  // Green outlines over both loops of the frame, blue over the shifted pattern loop.
  EXPECT_TRUE(colorNear(0, 50, 0x00FF00));
  // The hole's left edge is at x = 30, so this is the outline of the inner loop; the probe before
  // it is on the outer one.
  EXPECT_TRUE(colorNear(30, 50, 0x00FF00));
  EXPECT_TRUE(colorNear(150, -100, 0x0000FF));
  // Pattern lines (the fill colour 2, yellow) every 10 units inside the shifted loop.
  int strokes = 0;
  // A stroke can cover several samples, so only the change from another colour to yellow is
  // counted: samples no, yes, yes, no, yes make two strokes.
  bool inStroke = false;
  // The scan covers 96 units, which at one line every 10 gives 9 or 10 strokes; the limits of 8
  // and 11 leave room for one at either end. The step of 0.25 is finer than a pixel, so no line is
  // stepped over.
  for (double y = -148; y < -52; y += 0.25) {
    const bool yellow = colorAt(200, y) == 0xFFFF00;
    strokes += yellow && !inStroke;
    inStroke = yellow;
  }
  EXPECT_GE(strokes, 8);
  EXPECT_LE(strokes, 11);
}

}  // namespace

}  // namespace entities_hatch_mpolygon_test

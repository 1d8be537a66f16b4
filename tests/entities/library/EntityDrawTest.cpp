// What the simple entities draw: lines, circles, arcs, ellipses, points and 3D faces.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/planar/OdDbFace.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "runtime/errors/OdError.h"

namespace entities_entity_draw_test {

using drawtest::Recorder;
using Calls = std::vector<std::string>;

// Holds a recorder that gives the fixture's drawing to the entities as their drawing context. An
// entity draws into the recorder's world or viewport object, and the test compares the logged
// calls as text, in their order.
class EntityDrawTest : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    // Set after the base has run its own set-up, since the drawing belongs to the base fixture.
    rec.context.database = m_db.get();
  }
  void TearDown() override {
    rec.context.database = nullptr;
    BlockFixture::TearDown();
  }

  // A point in model space, opened for read.
  OdDbPointPtr addPoint(const OdGePoint3d& position, const OdDbObjectId& layer = OdDbObjectId()) {
    OdDbPointPtr point = OdDbPoint::createObject();
    point->assignPosition(position);
    const OdDbObjectId id = append(modelSpaceId(), point.get());
    // A null layer leaves the point on the layer it has. The opening used for the change ends with
    // this statement, before the point is opened for read.
    if (!layer.isNull()) open<OdDbPoint>(id)->setLayerById(layer);
    return open<OdDbPoint>(id, OdDb::kForRead);
  }
  OdDbObjectId addLayer(const char* name) {
    OdSmartPtr<OdDbSymbolTable> table = open<OdDbSymbolTable>(m_db->idOfLayerTable());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    return table->addRecord(layer.get());
  }

  // For tests that draw once. Tests that loop over cases make a recorder for each, as the log
  // would otherwise pile up the calls of earlier cases.
  Recorder rec;
};

TEST_F(EntityDrawTest, LineDrawsOnePolylineWithItsNormal) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(1, 2, 3));
  line->assignEndPoint(OdGePoint3d(4, 5, 6));
  // Given with length 2 and expected in the call with length 1.
  line->assign2dNormal(OdGeVector3d(0, 0, -2));
  line->assignThickness(7.0);  // not drawn
  EXPECT_TRUE(line->produceWorldGeometry(&rec.world));
  EXPECT_EQ(rec.log.calls, (Calls{"polyline (1,2,3) (4,5,6) n=(0,0,-1) m=-1"}));
}

TEST_F(EntityDrawTest, CircleIsFilledOnlyForHideAndShade) {
  struct Case {
    OdInt32 kind;
    Calls calls;
  };
  const Case cases[] = {
      {kGiRegenStandardDisplay, {"circle (1,1,0) r=2 n=(0,0,1)"}},
      {kGiRegenHideOrShade, {"fill 1", "circle (1,1,0) r=2 n=(0,0,1)"}},
      {kGiRegenForExplode, {"circle (1,1,0) r=2 n=(0,0,1)"}},
  };
  for (const Case& c : cases) {
    Recorder r;
    r.regeneration = c.kind;
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(OdGePoint3d(1, 1, 0));
    circle->assignRadius(2.0);
    EXPECT_TRUE(circle->produceWorldGeometry(&r.world));
    // The whole list is compared, so for hide and shade the fill must come before the circle it
    // applies to, and for the other kinds no fill call may appear at all.
    EXPECT_EQ(r.log.calls, c.calls) << "kind " << c.kind;
  }
}

TEST_F(EntityDrawTest, ArcSweepsFromStartToEndCounterClockwise) {
  const double pi = brtest::kPi;
  struct Case {
    double start, end;
    OdGeVector3d normal;
    const char* call;
  };
  const Case cases[] = {
      {0.0, pi / 2, OdGeVector3d(0, 0, 1), "arc (0,0,0) r=3 n=(0,0,1) start=(1,0,0) sweep=1.5708 kind=0"},
      {0.0, 0.0, OdGeVector3d(0, 0, 1), "arc (0,0,0) r=3 n=(0,0,1) start=(1,0,0) sweep=0 kind=0"},
      {1.0, 0.5, OdGeVector3d(0, 0, 1), "arc (0,0,0) r=3 n=(0,0,1) start=(0.540302,0.841471,0) sweep=5.78319 kind=0"},
      // The start vector is mapped out of the normal's frame: for (0, 0, -1) its x axis is (-1, 0, 0).
      {0.0, pi, OdGeVector3d(0, 0, -1), "arc (0,0,0) r=3 n=(0,0,-1) start=(-1,0,0) sweep=3.14159 kind=0"},
  };
  for (const Case& c : cases) {
    Recorder r;
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->assignRadius(3.0);
    arc->assign2dNormal(c.normal);
    // An end angle below the start goes round through zero: from 1.0 to 0.5 the sweep is 0.5 - 1.0
    // + 2 * pi = 5.78319. Equal angles give a sweep of 0, not a full circle.
    arc->assignStartAngle(c.start);
    arc->assignEndAngle(c.end);
    EXPECT_TRUE(arc->produceWorldGeometry(&r.world));
    EXPECT_EQ(r.log.calls, Calls{c.call});
  }
}

TEST_F(EntityDrawTest, EllipseDrawsItsEllipticalArc) {
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  ellipse->setFromCenterAxesRatio(OdGePoint3d(5, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(4, 0, 0), 0.5, 0.0,
                                  brtest::kPi);
  EXPECT_TRUE(ellipse->produceWorldGeometry(&rec.world));
  // The minor radius comes from the ratio: 4 * 0.5 = 2.
  EXPECT_EQ(rec.log.calls, (Calls{"ellipse (5,0,0) major=4 minor=2 n=(0,0,1) kind=0"}));
}

TEST_F(EntityDrawTest, PointSymbolFollowsDisplayMode) {
  struct Case {
    // The low part chooses the figure (0 dot, 1 nothing, 2 plus, 3 cross, 4 tick), 32 adds a
    // circle and 64 a square. So 35 is a circle with a cross and 66 a square with a plus.
    OdInt16 mode;
    Calls calls;
  };
  // Size 4 (s): squares of side s, circles of radius s/2, plus arms of length s, cross arms s.
  const Case cases[] = {
      {0, {"polyline (0,0,0) (0,0,0) n=(0,0,1) m=-1"}},
      {1, {}},
      {2, {"polyline (-4,0,0) (4,0,0) n=(0,0,1) m=-1", "polyline (0,-4,0) (0,4,0) n=(0,0,1) m=-1"}},
      {4, {"polyline (0,0,0) (0,2,0) n=(0,0,1) m=-1"}},
      {35,
       {"circle (0,0,0) r=2 n=(0,0,1)", "polyline (-2.82843,-2.82843,0) (2.82843,2.82843,0) n=(0,0,1) m=-1",
        "polyline (-2.82843,2.82843,0) (2.82843,-2.82843,0) n=(0,0,1) m=-1"}},
      {66,
       {"polyline (-2,-2,0) (-2,2,0) (2,2,0) (2,-2,0) (-2,-2,0) n=(0,0,1) m=-1",
        "polyline (-4,0,0) (4,0,0) n=(0,0,1) m=-1", "polyline (0,-4,0) (0,4,0) n=(0,0,1) m=-1"}},
  };
  // A positive size is taken as it is. The cross has arms of length 4 along the diagonals, so its
  // ends are at 4 / sqrt(2) = 2.82843 in x and y; the tick is half as long, 2.
  m_db->setPDSIZE(4.0);
  OdDbPointPtr point = addPoint(OdGePoint3d(10, 20, 0));
  for (const Case& c : cases) {
    // The mode is changed while the point stays open, so the point has to read it at each drawing.
    m_db->setPDMODE(c.mode);
    Recorder r;
    r.context.database = m_db.get();
    point->produceViewportGeometry(&r.viewport);
    // The push moves the origin to the point, which is why the symbols are expected around (0, 0,
    // 0). Mode 1 still gives the linetype, the push and the pop, with nothing between them.
    Calls expected{"linetype null", "push (10,20,0)"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    expected.push_back("pop");
    EXPECT_EQ(r.log.calls, expected) << "PDMODE " << c.mode;
  }
}

TEST_F(EntityDrawTest, PointSizeIsRelativeToTheViewportWhenNotPositive) {
  struct Case {
    double pdsize;
    // A size of 0 gives s = 5 and -10 gives twice that, both from the view's height. The positive
    // 3 is used as it is, whatever the view, so its radius is 1.5.
    double circleRadius;  // s / 2
  };
  // Viewport 200 units high: PDSIZE 0 is 5 percent (s = 5), -10 is 10 percent (s = 10).
  const Case cases[] = {{0.0, 2.5}, {-10.0, 5.0}, {3.0, 1.5}};
  m_db->setPDMODE(32);
  OdDbPointPtr point = addPoint(OdGePoint3d());
  for (const Case& c : cases) {
    m_db->setPDSIZE(c.pdsize);
    Recorder r;
    r.context.database = m_db.get();
    r.view.high = OdGeFlatPoint(300.0, 200.0);
    point->produceViewportGeometry(&r.viewport);
    // The filter leaves out the push, the pop and whatever else is drawn, so that this compares
    // the size alone.
    EXPECT_EQ(r.log.only("circle"), Calls{"circle (0,0,0) r=" + drawtest::num(c.circleRadius) + " n=(0,0,1)"});
  }
}

TEST_F(EntityDrawTest, PointWorldDrawingByRegenerationKind) {
  struct Case {
    OdInt32 kind;
    OdInt16 mode;
    // False asks for the drawing by viewport, which a symbol needs as its size can depend on the
    // view. Mode 1 returns true without a dot: having nothing to draw also finishes the point.
    bool result;
    bool drawsDot;
  };
  const Case cases[] = {
      {kGiRegenStandardDisplay, 0, true, true},
      {kGiRegenStandardDisplay, 1, true, false},
      {kGiRegenStandardDisplay, 3, false, false},
      {kGiRegenRender, 3, false, false},
      {kGiRegenForExtents, 3, true, true},
      {kGiRegenForExplode, 0, true, false},
      // Recording with PDSIZE 0: the dot.
      {kGiRegenForRecording, 3, true, true},
  };
  OdDbPointPtr point = addPoint(OdGePoint3d(1, 2, 3));
  for (const Case& c : cases) {
    // The mode is set on the drawing that holds the point; this recorder is not handed that
    // drawing.
    m_db->setPDMODE(c.mode);
    Recorder r;
    r.regeneration = c.kind;
    EXPECT_EQ(point->produceWorldGeometry(&r.world), c.result) << c.kind << "/" << c.mode;
    // Expected in every case, also where no dot follows.
    Calls expected{"lineweight 0"};
    if (c.drawsDot) expected.push_back("polyline (1,2,3) (1,2,3) n=(0,0,1) m=-1");
    EXPECT_EQ(r.log.calls, expected) << c.kind << "/" << c.mode;
  }
}

TEST_F(EntityDrawTest, PointOnDefpointsIsADotOnLayerZero) {
  const OdDbObjectId defpoints = addLayer("Defpoints");
  // On an ordinary layer this mode returns false for the standard display and leaves the cross to
  // the viewport, so the dot below is due to the layer.
  m_db->setPDMODE(3);
  OdDbPointPtr point = addPoint(OdGePoint3d(1, 1, 0), defpoints);
  // Standard display: a dot, whatever PDMODE, and the traits' layer "0" stays.
  EXPECT_TRUE(point->produceWorldGeometry(&rec.world));
  EXPECT_EQ(rec.log.calls, (Calls{"lineweight 0", "polyline (1,1,0) (1,1,0) n=(0,0,1) m=-1"}));

  drawtest::Log traitsLog;
  // Declared after its log, so it is destroyed before it.
  OdStaticRxObject<drawtest::RecordingTraits> traits(traitsLog);
  point->setDrawTraits(&traits);
  // The entity base hands on the point's own layer; the point then moves the traits to "0".
  ASSERT_EQ(traitsLog.layers.size(), 2u);
  EXPECT_EQ(traitsLog.layers[0], defpoints.stub());
  EXPECT_EQ(traitsLog.layers[1], odDbEntityLookups::layerZero(m_db.get()).stub());

  // Other kinds give the point its own layer back.
  Recorder render;
  render.regeneration = kGiRegenRender;
  point->produceWorldGeometry(&render.world);
  // One layer call is expected, with the point's own layer, undoing the move to "0".
  ASSERT_EQ(render.log.layers.size(), 1u);
  EXPECT_EQ(render.log.layers[0], defpoints.stub());
}

TEST_F(EntityDrawTest, DrawingContextOfAnotherKindIsRefused) {
  OdStaticRxObject<OdGiWorldGeometry> notADatabase;
  // An object that is not a drawing stands in the context, so the cast of the context's database
  // has to fail.
  rec.context.database = &notADatabase;
  // Neither the point nor the face is in a drawing, so they have no drawing of their own to fall
  // back on.
  OdDbPointPtr point = OdDbPoint::createObject();
  EXPECT_THROW(point->produceWorldGeometry(&rec.world), OdError_NotThatKindOfClass);
  OdDbFacePtr face = OdDbFace::createObject();
  EXPECT_THROW(face->produceWorldGeometry(&rec.world), OdError_NotThatKindOfClass);
  // Without any database the point is a dot.
  Recorder bare;
  // A missing context is not an error, unlike one of the wrong kind: the point is drawn with no
  // settings to read.
  bare.hasContext = false;
  EXPECT_TRUE(point->produceWorldGeometry(&bare.world));
  EXPECT_EQ(bare.log.only("polyline"), Calls{"polyline (0,0,0) (0,0,0) n=(0,0,1) m=-1"});
}

TEST_F(EntityDrawTest, FaceIsAMeshWhoseEdgesFollowTheFlags) {
  OdDbFacePtr face = OdDbFace::createObject();
  face->assignVertexAt(0, OdGePoint3d(0, 0, 0));
  face->assignVertexAt(1, OdGePoint3d(1, 0, 0));
  face->assignVertexAt(2, OdGePoint3d(1, 1, 0));
  face->assignVertexAt(3, OdGePoint3d(0, 1, 2));
  // The index counts from 0 and the edges from 1; edge 1 runs from vertex 0 to vertex 1 and edge 3
  // from vertex 2 to vertex 3.
  face->makeEdgeInvisibleAt(0);  // edge 1
  face->makeEdgeInvisibleAt(2);  // edge 3
  const OdDbObjectId id = append(modelSpaceId(), face.get());
  face = nullptr;
  OdDbFacePtr drawn = open<OdDbFace>(id, OdDb::kForRead);

  struct Case {
    bool splframe;
    std::vector<OdUInt8> visibility;
  };
  // Mesh edges: row 1 (edge 1), row 2 (edge 3), column 1 (edge 4), column 2 (edge 2).
  const Case cases[] = {{false, {0, 0, 1, 1}}, {true, {}}};
  for (const Case& c : cases) {
    m_db->setSPLFRAME(c.splframe ? 1 : 0);
    Recorder r;
    r.context.database = m_db.get();
    EXPECT_TRUE(drawn->produceWorldGeometry(&r.world));
    // The face's vertices go round it, but both mesh rows run the same way, so the last two are
    // swapped: 0, 1, 3, 2. Kept in the face's order, the mesh would cross itself.
    EXPECT_EQ(r.log.calls, (Calls{"linetype", "mesh 2x2 (0,0,0) (1,0,0) (0,1,2) (1,1,0)"}));
    ASSERT_EQ(r.log.linetypes.size(), 1u);
    EXPECT_EQ(r.log.linetypes[0], odDbEntityLookups::continuousLinetype(m_db.get()).stub());
    ASSERT_EQ(r.log.edgeVisibility.size(), 1u);
    // With SPLFRAME on, no visibility list is passed, so the hidden edges are drawn too. With it
    // off, the two rows, edges 1 and 3, are hidden and the two columns stay visible.
    EXPECT_EQ(r.log.edgeVisibility[0], c.visibility) << "SPLFRAME " << c.splframe;
    // The markers count in the order of the mesh edges, not by the face's edge numbers: the second
    // is 2, though it belongs to edge 3. They are the same for both settings.
    EXPECT_EQ(r.log.edgeMarkers[0], (std::vector<OdInt32>{1, 2, 3, 4}));
  }

  Recorder extents;
  extents.regeneration = kGiRegenForExtents;
  EXPECT_TRUE(drawn->produceWorldGeometry(&extents.world));
  // For extents a box replaces the mesh, and the linetype call is gone. Its top is z = 2, from the
  // fourth vertex, and hidden edges play no part in it.
  EXPECT_EQ(extents.log.calls, (Calls{"box (0,0,0) (1,1,2)"}));
}

}  // namespace entities_entity_draw_test

// Grips of multileaders (whole and by marked part), cameras and PDF underlays while "GripPoints"
// runs.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "database/tables/OdDbViewTableRecord.h"
#include "dynblocks/grippoints/OdDbMleaderGripPoints.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "dynblocks/grippoints/OdDbCameraAndUnderlayGripPoints.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "render/OdDbCamera.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"
#include "underlays/OdDbUnderlayReference.h"

namespace dynblocks_mleader_camera_grips_test {

using Points = std::vector<OdGePoint3d>;
// Allows for rounding in computed points, such as the dogleg's middle or a moved text location.
const OdGeTolerance kTolerance(1e-9, 1e-9);

// kOdAdopt makes the smart pointer take over the reference that queryInterface returns without
// adding another, so it is released when the pointer goes. The static_cast relies on the query
// having asked for this same class.
OdSmartPtr<OdDbGripPointsPE> extensionOf(const OdDbEntity* entity) {
  return OdSmartPtr<OdDbGripPointsPE>(static_cast<OdDbGripPointsPE*>(entity->queryInterface(OdDbGripPointsPE::desc())),
                                      kOdAdopt);
}

// Checks with EXPECT because gtest's ASSERT macros need a function that returns void; after a
// failure the points gathered so far are still returned.
Points gripsOf(const OdDbEntity* entity) {
  OdGePoint3dArray points;
  EXPECT_EQ(extensionOf(entity)->collectGripPoints(entity, points), eOk);
  return Points(points.begin(), points.end());
}

OdGeIntArray indicesOf(std::initializer_list<int> values) {
  OdGeIntArray out;
  for (int v : values) out.push_back(v);
  return out;
}

class MleaderCameraGripPointsTest : public dyntest::DynamicReferenceFixture {
 public:
  // One leader whose dogleg runs from the content along +x for 10, one line through (0,-10) and
  // (2,-8), and MText content at (12, 1).
  static OdDbMLeaderPtr sample(OdInt16 lineType = 1) {
    // Filled through its implementation object and added to no database, which is enough for the
    // calls that take grip indices. The test of marked parts needs an object id and adds the
    // leader to model space itself.
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    MLeaderRoot root;
    root.connectionPointSet = root.doglegVectorSet = true;
    root.connectionPoint = OdGePoint3d(10, 0, 0);
    root.direction = OdGeVector3d(1, 0, 0);
    root.landingDistance = 10.0;
    MLeaderLine line;
    line.vertices.append(OdGePoint3d(0, -10, 0));
    line.vertices.append(OdGePoint3d(2, -8, 0));
    root.lines.append(line);
    self->m_context.m_roots.append(root);
    // setContentKind has to come first, since it supplies the content object filled here, and the
    // cast fits just the MText kind it was asked for. m_contentType is set to the same kind below.
    auto* text = static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent));
    text->m_location = OdGePoint3d(12, 1, 0);
    self->m_contentType = kMLeaderMTextContent;
    // The dogleg length stands here and in root.landingDistance with the same value; the tests
    // read the root's back through fetchRootLandingDistance(0).
    self->m_landingLength = 10.0;
    self->m_leaderLineType = lineType;
    return leader;
  }
};

TEST_F(MleaderCameraGripPointsTest, MultileadersOfferTheirDoglegsLinesAndText) {
  struct Case {
    const char* what;
    OdInt16 lineType;
    bool doglegOn;
    std::size_t count;
  };
  // The full count is 3 for the dogleg, 2 vertices, 1 line end and 1 text, so 7. A spline leader
  // (line type 2) or a dogleg switched off drops the start and middle, 7 - 2 = 5, but keeps the
  // landing. Without lines even the text grip goes.
  const Case cases[] = {{"a dogleg shown: C, M, E, two vertices, the line's end, the text", 1, true, 7},
                        {"a spline leader hides the dogleg's start and middle", 2, true, 5},
                        {"no dogleg: E, the vertices and the text", 1, false, 5},
                        {"no leader lines: no grips at all", 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbMLeaderPtr leader = sample(c.lineType);
    // Set for each case because sample() leaves the flag at its default. The later tests rely on
    // that default showing the dogleg: their index 6 is the text only when all seven grips are
    // there.
    OdDbMLeaderImpl::getImpl(leader.get())->m_enableDogleg = c.doglegOn;
    const Points grips = gripsOf(leader.get());
    // A wrong count has to end the test here, because the checks below index up to grips[6].
    ASSERT_EQ(grips.size(), c.count);
    if (c.count == 7) {
      // The dogleg grips are compared relative to its start: the landing lies the full length of
      // 10 along +x and the middle half of it. The fixed positions 3 and 6 hold only for the full
      // set of seven, so the shorter sets are checked by count alone.
      EXPECT_TRUE(grips[2].isEqualTo(grips[0] + OdGeVector3d(10, 0, 0), kTolerance));
      EXPECT_TRUE(grips[1].isEqualTo(grips[0] + OdGeVector3d(5, 0, 0), kTolerance));
      EXPECT_EQ(grips[3], OdGePoint3d(0, -10, 0));
      EXPECT_EQ(grips[6], OdGePoint3d(12, 1, 0));
    }
  }
}

TEST_F(MleaderCameraGripPointsTest, MovingAMultileaderGripChangesWhatTheGripStandsFor) {
  struct Case {
    const char* what;
    std::vector<int> indices;
    OdGeVector3d offset;
    double landing;  // the dogleg length after the move
    OdGeVector3d textMoved;  // how far the text went
    OdGePoint3d firstVertex;
  };
  // Along the dogleg only the offset's part in its direction (1,0,0) counts: dragging the start by
  // (-3,1,0) gives 10 + 3 = 13 and moves the text by (-3,0,0), losing the y. Dragging it by 15
  // would leave 10 - 15 = -5, so nothing changes. For {1, 6, 3} the middle and the text each move
  // the content by 1, 2 in total, and index 3 is then not handled, so the first vertex stays.
  const Case cases[] = {
      {"the dogleg's start towards the landing shortens it and moves the content",
       {0},
       {2, 0, 0},
       8,
       {2, 0, 0},
       {0, -10, 0}},
      {"the start dragged away from the landing lengthens it", {0}, {-3, 1, 0}, 13, {-3, 0, 0}, {0, -10, 0}},
      {"the start dragged past the landing changes nothing", {0}, {15, 0, 0}, 10, {0, 0, 0}, {0, -10, 0}},
      {"the middle moves the content", {1}, {1, 1, 0}, 10, {1, 1, 0}, {0, -10, 0}},
      {"the landing lengthens the dogleg and leaves the content", {2}, {2, 0, 0}, 12, {0, 0, 0}, {0, -10, 0}},
      {"a vertex moves alone", {3}, {1, 1, 0}, 10, {0, 0, 0}, {1, -9, 0}},
      {"the line's end at its leader is computed and stays", {5}, {1, 1, 0}, 10, {0, 0, 0}, {0, -10, 0}},
      {"the text moves the content", {6}, {0, 3, 0}, 10, {0, 3, 0}, {0, -10, 0}},
      {"handling stops at the content", {1, 6, 3}, {1, 0, 0}, 10, {2, 0, 0}, {0, -10, 0}},
      {"an index past the grips changes nothing", {99, -1}, {1, 0, 0}, 10, {0, 0, 0}, {0, -10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new leader for each case, so that the moves do not add up.
    OdDbMLeaderPtr leader = sample();
    OdGeIntArray indices;
    for (int i : c.indices) indices.push_back(i);
    // Indices that change nothing, such as 5, 99 or -1, still have to answer eOk; only the state
    // checked below shows that they were passed by.
    ASSERT_EQ(extensionOf(leader.get())->moveGripPointsByIndex(leader.get(), indices, c.offset), eOk);
    EXPECT_NEAR(leader->fetchRootLandingDistance(0), c.landing, 1e-9);
    // Expected as the sample's text location plus the case's offset, so a case states a movement
    // and not a position.
    EXPECT_TRUE(leader->fetchTextLocation().isEqualTo(OdGePoint3d(12, 1, 0) + c.textMoved, kTolerance))
        << leader->fetchTextLocation().x << "," << leader->fetchTextLocation().y;
    OdGePoint3d first;
    leader->fetchVertex(0, 0, first);
    EXPECT_TRUE(first.isEqualTo(c.firstVertex, kTolerance));
  }
  // Moves no drawing can hold are refused before anything changes.
  OdDbMLeaderPtr leader = sample();
  // The first offset is not a number and the second is finite but far too large. Both use grip 1,
  // which moves the content by the whole offset in the cases above, so an unchanged text shows
  // that nothing was applied. One leader serves both because a refused move leaves it as it was.
  for (const OdGeVector3d& bad :
       {OdGeVector3d(std::numeric_limits<double>::quiet_NaN(), 0, 0), OdGeVector3d(1e300, 0, 0)}) {
    EXPECT_EQ(extensionOf(leader.get())->moveGripPointsByIndex(leader.get(), indicesOf({1}), bad), eInvalidInput);
    EXPECT_EQ(leader->fetchTextLocation(), OdGePoint3d(12, 1, 0));
  }
}

TEST_F(MleaderCameraGripPointsTest, MarkedPartsOfAMultileaderOfferAndMoveTheirOwnGrips) {
  OdDbMLeaderPtr made = sample();
  // The leader needs an object id because a subentity path names its entity by id. The creating
  // pointer is dropped before the leader is opened again for writing through that id.
  const OdDbObjectId id =
      dyntest::open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(made.get());
  made = nullptr;
  OdDbMLeaderPtr leader = dyntest::open<OdDbMLeader>(id, OdDb::kForWrite);
  // Returns the grip kinds offered for one marker and, if asked, their points. A refusal is
  // recorded as a failure here, so an empty list further down means eOk with no grips.
  auto kindsAt = [&](OdInt64 marker, Points* where) {
    OdDbFullSubentPath path;
    path.ids.push_back(id);
    path.kind = 5;
    path.index = marker;
    OdDbGripDataPtrArray records;
    EXPECT_EQ(
        extensionOf(leader.get())->collectSubentGripData(leader.get(), path, records, 1.0, 5, OdGeVector3d(0, 0, 1), 0),
        eOk);
    std::vector<std::intptr_t> kinds;
    for (const OdDbGripDataPtr& r : records) {
      // appData carries a small integer, the grip's kind, in the pointer itself; it points at
      // nothing and must not be dereferenced.
      kinds.push_back(reinterpret_cast<std::intptr_t>(r->appData));
      if (where) where->push_back(r->gripPoint);
    }
    return kinds;
  };
  const Points grips = gripsOf(leader.get());
  Points dogleg;
  // Kinds 1, 2 and 3 are the dogleg's start, middle and landing, in the order of indices 0, 1 and
  // 2 of the whole leader. Kinds therefore count from 1 where indices count from 0.
  EXPECT_EQ(kindsAt(10001, &dogleg), (std::vector<std::intptr_t>{1, 2, 3}));
  ASSERT_EQ(dogleg.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(dogleg[i].isEqualTo(grips[i], kTolerance));
  EXPECT_EQ(kindsAt(15001, nullptr), (std::vector<std::intptr_t>{4}));
  EXPECT_EQ(kindsAt(5001, nullptr), (std::vector<std::intptr_t>{6, 7, 8, 9}));
  // Markers next to the valid ones, such as 5000 and 5002 around 5001, must yield no grips rather
  // than those of a neighbour.
  for (OdInt64 nothing : {5000, 10002, 15004, 15005, 5002}) EXPECT_TRUE(kindsAt(nothing, nullptr).empty()) << nothing;

  // Dragging the landing of the marked dogleg by 2 along it; a path of another entity is passed by.
  OdDbFullSubentPath dog;
  dog.ids.push_back(id);
  dog.kind = 5;
  dog.index = 10001;
  OdDbFullSubentPath other = dog;
  // Same kind and marker as the leader's path, so the entity id is all that tells the two apart.
  other.ids[0] = m_db->idOfModelSpace();
  OdDbFullSubentPathArray paths;
  paths.push_back(other);
  paths.push_back(dog);
  OdDbVoidPtrArray kinds;
  // Kinds run parallel to the paths: 2, the middle, goes with the other entity and 3, the landing,
  // with the leader. If the first pair were applied, the middle would carry the text along by 2,
  // so the unchanged text below shows that it was skipped; the landing alone gives 10 + 2 = 12.
  kinds.push_back(reinterpret_cast<void*>(std::intptr_t(2)));
  kinds.push_back(reinterpret_cast<void*>(std::intptr_t(3)));
  const OdGePoint3d text = leader->fetchTextLocation();
  ASSERT_EQ(extensionOf(leader.get())->moveSubentGripData(leader.get(), paths, kinds, OdGeVector3d(2, 0, 0), 0), eOk);
  EXPECT_NEAR(leader->fetchRootLandingDistance(0), 12.0, 1e-9);
  EXPECT_EQ(leader->fetchTextLocation(), text);
  // Kinds that do not match the paths are refused.
  kinds.resize(1);
  // Two paths against one kind: the call is refused as a whole and the length stays at the 12
  // reached before.
  EXPECT_EQ(extensionOf(leader.get())->moveSubentGripData(leader.get(), paths, kinds, OdGeVector3d(2, 0, 0), 0),
            eInvalidInput);
  EXPECT_NEAR(leader->fetchRootLandingDistance(0), 12.0, 1e-9);
}

TEST_F(MleaderCameraGripPointsTest, CameraGripsMoveTheCameraItsTargetOrBoth) {
  struct Case {
    const char* what;
    std::vector<int> indices;
    OdGePoint3d position, target;
  };
  // Index 0 is the camera, 1 the middle and 2 the target; each case moves by (1,0,0). Picking both
  // ends moves each of them once, with the same result as the middle.
  const Case cases[] = {
      {"the target turns the camera", {2}, {0, 0, 10}, {1, 0, 0}},
      {"the camera moves alone", {0}, {1, 0, 10}, {0, 0, 0}},
      {"the middle moves both", {1}, {1, 0, 10}, {1, 0, 0}},
      {"several grips move both", {0, 2}, {1, 0, 10}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbCameraPtr camera = OdDbCamera::newInstance();
    {
      // The inner scope releases the view record before the camera reads its values back through
      // refreshFromPrivateView.
      OdDbViewTableRecordPtr view = camera->openView(OdDb::kForWrite);
      ASSERT_FALSE(view.isNull());
      view->setTargetValue(OdGePoint3d(0, 0, 0));
      // The direction runs from the target to the camera, so the camera stands at (0,0,0) +
      // (0,0,10) and the middle grip at (0,0,5).
      view->setViewDirectionValue(OdGeVector3d(0, 0, 10));
    }
    camera->refreshFromPrivateView();
    const Points grips = gripsOf(camera.get());
    const Points wanted = {{0, 0, 10}, {0, 0, 5}, {0, 0, 0}};
    EXPECT_EQ(grips, wanted);
    OdGeIntArray indices;
    for (int i : c.indices) indices.push_back(i);
    ASSERT_EQ(extensionOf(camera.get())->moveGripPointsByIndex(camera.get(), indices, OdGeVector3d(1, 0, 0)), eOk);
    EXPECT_TRUE(camera->position().isEqualTo(c.position, kTolerance))
        << camera->position().x << "," << camera->position().y << "," << camera->position().z;
    EXPECT_TRUE(camera->target().isEqualTo(c.target, kTolerance));
    OdGePoint3dArray snaps;
    EXPECT_EQ(extensionOf(camera.get())
                  ->getOsnapPoints(camera.get(), 1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps),
              eOk);
    // A camera answers the end point mode with eOk and no points, unlike the underlay below, which
    // answers an error when it has none to give.
    EXPECT_TRUE(snaps.isEmpty());
  }
}

// A PDF underlay module that draws a polyline, an arc and a circle for every underlay.
class DrawingPdfModule : public OdDbPdfUnderlaySnapModule {
 public:
  void initializeModule() override {}
  void uninitializeModule() override {}
  OdResult drawUnderlayGeometry(const OdDbPdfReference*, OdGiGeometry* receiver) override {
    const OdGePoint3d polyline[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    receiver->drawPolylinePoints(3, polyline, nullptr, -1);
    // Just the two ends of the arc are expected as snap points; the point it passes through,
    // (11,1,0), is not.
    receiver->drawArcBy3Points(OdGePoint3d(10, 0, 0), OdGePoint3d(11, 1, 0), OdGePoint3d(12, 0, 0), 0);
    // Yields one end point, at the centre plus the radius along x: 20 + 2 = 22.
    receiver->drawCircleByCenter(OdGePoint3d(20, 0, 0), 2.0, OdGeVector3d(0, 0, 1));
    return eOk;
  }
};
// Wraps the class above as a module of the given name, so that the linker can load it through this
// function.
OdRxModule* createDrawingPdfModule(const OdString& name) { return new OdRxStaticModule<DrawingPdfModule>(name); }

TEST_F(MleaderCameraGripPointsTest, PdfUnderlaysSnapToEndPointsOnlyThroughTheirModule) {
  OdSmartPtr<OdDbPdfReference> pdf = OdDbPdfReference::createObject();
  OdGePoint3dArray points;
  // No PDF underlay module here: an application error. Other modes are not offered.
  EXPECT_EQ(
      extensionOf(pdf.get())->getOsnapPoints(pdf.get(), 1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points),
      eTxApplicationError);
  // Mode 2 is refused with a different error from the missing module's, which tells an unsupported
  // mode from a failed load.
  EXPECT_EQ(
      extensionOf(pdf.get())->getOsnapPoints(pdf.get(), 2, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points),
      eNotImplementedYet);
  EXPECT_TRUE(points.isEmpty());

  // With a module the end points are those of the geometry it draws.
  ASSERT_NE(loadModuleByName(OdString(OD_T("PdfModuleVI")), createDrawingPdfModule), nullptr);
  EXPECT_EQ(
      extensionOf(pdf.get())->getOsnapPoints(pdf.get(), 1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points),
      eOk);
  // Dropped before the size check, which may end the test, so that the module does not stay loaded
  // for later tests.
  dynamicLinker()->dropModule(OdString(OD_T("PdfModuleVI")));
  // Three vertices of the polyline, two arc ends and one circle point, in drawing order. Neither
  // failed call above added a point, so these six are all there is.
  const Points wanted = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {10, 0, 0}, {12, 0, 0}, {22, 0, 0}};
  ASSERT_EQ(points.size(), wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_TRUE(points[i].isEqualTo(wanted[i], kTolerance)) << i << ": " << points[i].x << "," << points[i].y;
}

}  // namespace dynblocks_mleader_camera_grips_test

// The explode collectors: what an entity draws becomes entities with the properties it drew with.
#include <gtest/gtest.h>

#include <functional>

#include "EntityTestSupport.h"
#include "database/proxies/OdDbProxyGraphicsSaver.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeAsR12.h"
#include "gi/interfaces/OdGiDrawObjectForExplodeGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_entity_explode_collector_test {

namespace collectortest {

// An entity whose drawing is a function of the test.
class ScriptedEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(ScriptedEntity);
  ScriptedEntity() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdSmartPtr<ScriptedEntity> create() { return OdSmartPtr<ScriptedEntity>(new ScriptedEntity(), kOdAdopt); }
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new ScriptedEntity(), kOdAdopt); }
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override {
    // A test may pass no script. Calling an empty std::function would throw
    // std::bad_function_call, so the entity then draws nothing and still answers true.
    if (draw) draw(worldDraw);
    return true;
  }
  bool drawForExplode(OdGiWorldDraw* worldDraw, OdInt32 versionCode) const override {
    ++explodeDraws;
    explodeVersion = versionCode;
    return OdDbEntity::drawForExplode(worldDraw, versionCode);
  }
  std::function<void(OdGiWorldDraw*)> draw;
  mutable int explodeDraws = 0;
  mutable OdInt32 explodeVersion = -1;
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, ScriptedEntity, OdDbEntity, OD_T("EntityTestScripted"), ScriptedEntity::construct,
                            0, 0, 0, OD_T("ENTITYTESTSCRIPTED"), OD_T(""), 0)

}  // namespace collectortest

using collectortest::ScriptedEntity;

class EntityExplodeCollectorTest : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    ScriptedEntity::rxInit();
  }
  void TearDown() override {
    ScriptedEntity::rxUninit();
    EntityFixture::TearDown();
  }
  // The script is set after the entity has joined model space and runs later, when something asks
  // for the drawing. Whatever a lambda captures by reference must therefore outlive the last draw.
  // nullptr is accepted and becomes an empty function.
  OdSmartPtr<ScriptedEntity> scripted(std::function<void(OdGiWorldDraw*)> draw) {
    OdSmartPtr<ScriptedEntity> entity = ScriptedEntity::create();
    m_db->addObjectToDatabase(entity, modelSpaceId());
    entity->draw = std::move(draw);
    return entity;
  }
  template <class T>
  static int countOf(const OdRxObjectPtrArray& pieces) {
    int n = 0;
    for (const OdRxObjectPtr& p : pieces) n += OdSmartPtr<T>::cast(p.get()).isNull() ? 0 : 1;
    return n;
  }
};

// The four draws are expected as pieces in drawing order: the polyline at 0, the circle at 1, the
// arc at 2 and the lifted line at the end. The checks by index below rely on that order.
TEST_F(EntityExplodeCollectorTest, PrimitivesBecomeEntitiesWithTheDrawingProperties) {
  OdSmartPtr<ScriptedEntity> entity = scripted([](OdGiWorldDraw* draw) {
    draw->entityTraits()->assignColorIndex(3);
    draw->entityTraits()->assignLineWeight(50);
    const OdGePoint3d run[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)};
    draw->worldGeometry()->drawPolylinePoints(3, run, nullptr, -1);
    draw->worldGeometry()->drawCircleByCenter(OdGePoint3d(5, 5, 0), 2.0, OdGeVector3d(0, 0, 1));
    // The arc starts along x and sweeps a quarter turn, pi/2, about z, which is why 0 and
    // 1.5707963267948966 are expected as its start and end angles.
    draw->worldGeometry()->drawArcByCenter(OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                           1.5707963267948966, kGiArcOpen);
    // A transform stacked for what follows, and taken off again.
    draw->worldGeometry()->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, 5)));
    // These points lie at z = 0. With the stacked shift of 5 along z the start (0, 0, 0) must come
    // out as (0, 0, 5), so the matrix has to be applied while collecting.
    const OdGePoint3d lifted[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, lifted, nullptr, -1);
    draw->worldGeometry()->unstackMatrix();
  });
  // The script sets no linetype scale, so the 4.0 has to reach the pieces by way of the entity.
  // Setting it here is in time, because the script runs later, inside gatherPieces.
  entity->entityImpl()->m_linetypeScale = 4.0;
  OdStaticRxObject<OdGiDrawObjectForExplode> collector;
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(collector.gatherPieces(entity.get(), pieces), eOk);
  // Three points in a plane make a 2D polyline, two a line.
  EXPECT_EQ(countOf<OdDb2dPolyline>(pieces), 1);
  EXPECT_EQ(countOf<OdDbLine>(pieces), 1);
  EXPECT_EQ(countOf<OdDbCircle>(pieces), 1);
  ASSERT_EQ(countOf<OdDbArc>(pieces), 1);
  for (const OdRxObjectPtr& p : pieces) {
    const OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(OdDbEntityPtr::cast(p.get()).get());
    EXPECT_EQ(impl->m_color.colorIndex(), 3);
    EXPECT_EQ(impl->m_lineweight, 50);
    EXPECT_EQ(impl->m_linetypeScale, 4.0);  // from the entity itself
  }
  OdDbLinePtr last = OdDbLinePtr::cast(pieces[pieces.length() - 1].get());
  ASSERT_FALSE(last.isNull());
  EXPECT_EQ(last->fetchStartPoint(), OdGePoint3d(0, 0, 5));
  OdDbArcPtr arc = OdDbArcPtr::cast(pieces[2].get());
  ASSERT_FALSE(arc.isNull());
  EXPECT_NEAR(arc->fetchStartAngle(), 0.0, 1e-12);
  EXPECT_NEAR(arc->fetchEndAngle(), 1.5707963267948966, 1e-12);
}

TEST_F(EntityExplodeCollectorTest, NothingDrawnOrAFailingDrawingGivesNoPieces) {
  OdRxObjectPtrArray pieces;
  OdStaticRxObject<OdGiDrawObjectForExplode> collector;
  EXPECT_EQ(collector.gatherPieces(scripted(nullptr).get(), pieces), eCanNotExplodeEntity);
  OdSmartPtr<ScriptedEntity> failing = scripted([](OdGiWorldDraw* draw) {
    // By the time of the throw one segment has been drawn, so the empty array checked below means
    // that pieces already collected are dropped.
    const OdGePoint3d run[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, run, nullptr, -1);
    throw OdError(eInvalidInput);
  });
  // The OdError thrown in the script does not leave gatherPieces. The caller sees an error code,
  // and it is eCanNotExplodeEntity, not the eInvalidInput that was thrown.
  EXPECT_EQ(collector.gatherPieces(failing.get(), pieces), eCanNotExplodeEntity);
  EXPECT_TRUE(pieces.isEmpty());
  // The geometry explode of the entity answers the same.
  EXPECT_EQ(failing->explodeGeometryToList(pieces), eCanNotExplodeEntity);
  EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(EntityExplodeCollectorTest, NestedEntitiesStayWholeAndDrawInOnlyWhenTheyGiveNoCopy) {
  OdSmartPtr<ScriptedEntity> inner = scripted([](OdGiWorldDraw* draw) {
    const OdGePoint3d square[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0),
                                   OdGePoint3d(0, 1, 0)};
    draw->worldGeometry()->drawPolygonPoints(4, square);
  });
  // inner is captured by reference, and its own script would give a polygon. One ScriptedEntity as
  // the sole piece shows that the nested entity was taken over as an entity, without its polygon
  // in the result.
  OdSmartPtr<ScriptedEntity> outer =
      scripted([&](OdGiWorldDraw* draw) { draw->worldGeometry()->drawNestedDrawable(inner.get()); });

  OdRxObjectPtrArray whole;
  OdStaticRxObject<OdGiDrawObjectForExplode> ordinary;
  ASSERT_EQ(ordinary.gatherPieces(outer.get(), whole), eOk);
  ASSERT_EQ(whole.length(), 1u);
  EXPECT_EQ(countOf<ScriptedEntity>(whole), 1);

  OdRxObjectPtrArray plain;
  ASSERT_EQ(outer->explodeGeometryToList(plain), eOk);
  EXPECT_EQ(countOf<ScriptedEntity>(plain), 1);
  EXPECT_EQ(plain.length(), 1u);
}

TEST_F(EntityExplodeCollectorTest, SelfNestingDrawableIsBounded) {
  OdSmartPtr<ScriptedEntity> entity = ScriptedEntity::create();
  m_db->addObjectToDatabase(entity, modelSpaceId());
  // A raw pointer is captured: a smart pointer to the entity inside its own function would be a
  // reference cycle that keeps the entity alive.
  ScriptedEntity* self = entity.get();
  entity->draw = [self](OdGiWorldDraw* draw) {
    const OdGePoint3d run[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, run, nullptr, -1);
    draw->worldGeometry()->drawNestedDrawable(self);
  };
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(entity->explodeGeometryToList(pieces), eOk);
  // More than one piece means that the nested draw added something to the segment; fewer than 100
  // means that the recursion was cut off. The exact depth is left open.
  EXPECT_GT(pieces.length(), 1u);
  EXPECT_LT(pieces.length(), 100u);
  // Without its script the entity draws nothing, so the self-nesting cannot start again while the
  // database is torn down.
  entity->draw = nullptr;
}

TEST_F(EntityExplodeCollectorTest, R12CollectorDrawsForExplodeAndFollowsCurvesByLines) {
  OdSmartPtr<ScriptedEntity> entity = scripted([](OdGiWorldDraw* draw) {
    // No angles are given, so this is the full ellipse with radii 4 and 1, which makes four
    // quarter turns.
    const OdGeEllipArc3d arc(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 1.0);
    draw->worldGeometry()->drawEllipticalArc(arc, nullptr, kGiArcOpen);
  });
  OdStaticRxObject<OdGiDrawObjectForExplodeAsR12> collector;
  OdArray<double> deviations;
  deviations.resize(5, 0.01);
  collector.setDeviation(deviations);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(collector.gatherPieces(entity.get(), pieces), eOk);
  EXPECT_EQ(entity->explodeDraws, 1);
  EXPECT_EQ(entity->explodeVersion, 16);  // drawn in the form of an R12 file
  // One polyline through the samples, eight or more per quarter turn.
  ASSERT_EQ(pieces.length(), 1u);
  OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(pieces[0].get());
  ASSERT_FALSE(polyline.isNull());
  double end = 0.0;
  ASSERT_EQ(polyline->fetchEndParam(end), eOk);
  // The end parameter of a polyline counts its segments: four quarter turns with at least eight
  // segments each make 4 x 8 = 32.
  EXPECT_GE(end, 32.0);
}

// The proxy graphics of an entity are its drawing in the form of the file they are written to.
TEST_F(EntityExplodeCollectorTest, ProxyGraphicsDrawTheEntityForTheTargetVersion) {
  OdSmartPtr<ScriptedEntity> entity = scripted([](OdGiWorldDraw* draw) {
    const OdGePoint3d points[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
  });
  m_db->setPROXYGRAPHICS(1);
  for (OdInt32 version : {21, 25, 27}) {
    // A fresh array in each round, so bytes left by an earlier version cannot satisfy the size
    // check.
    OdArray<OdUInt8> bytes;
    odDbBuildProxyGraphics(entity.get(), bytes, version);
    // explodeVersion is written in drawForExplode alone, so this shows that the builder draws
    // through that method and passes the target version on unchanged.
    EXPECT_EQ(entity->explodeVersion, version);
    EXPECT_GT(bytes.size(), 8u);
  }
}

TEST_F(EntityExplodeCollectorTest, DamagedShellDataRefusesTheExplode) {
  OdSmartPtr<ScriptedEntity> entity = scripted([](OdGiWorldDraw* draw) {
    const OdGePoint3d vertices[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
    // One good face, then one naming a vertex that is not there, then one running past the list.
    const OdInt32 faces[] = {3, 0, 1, 2, 3, 0, 1, 7, 9, 0};
    // The count 10 covers 4 + 4 + 2 numbers: 3,0,1,2 is a triangle, 3,0,1,7 names index 7 where 0
    // to 2 exist, and 9 announces nine indices with one number left. Taking that 9 at its word
    // would mean reading past the array.
    draw->worldGeometry()->drawShellFaces(3, vertices, 10, faces, nullptr, nullptr, nullptr);
    draw->worldGeometry()->drawMeshGrid(-1, 3, vertices, nullptr, nullptr, nullptr);
  });
  OdStaticRxObject<OdGiDrawObjectForExplode> collector;
  OdRxObjectPtrArray pieces;
  // The good first face is not kept: the explode fails as a whole and the array stays empty.
  EXPECT_EQ(collector.gatherPieces(entity.get(), pieces), eCanNotExplodeEntity);
  EXPECT_TRUE(pieces.isEmpty());
}

}  // namespace database_entity_explode_collector_test

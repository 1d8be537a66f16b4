// The multileader's sub-entities: which selection markers name something drawn, the paths for a
// marker, stand-alone entities for a path, and deleting leaders through their paths.
#include <gtest/gtest.h>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbContextDataStore.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/mleader/MLeaderTestSupport.h"
#include "text/mtext/OdDbMText.h"

namespace entities_mleader_subentity_test {

namespace {

class MLeaderSubentityTest : public NewDatabaseFixture {
 protected:
  // Root 0 at (10,0) pointing right (landing 2) with the three-vertex line 0, root 1 at (30,0)
  // pointing left (landing 2) with the one-vertex line 1; text content; in model space.
  OdDbMLeaderPtr sample() {
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    mleadertest::addRoot(self->m_context, OdGePoint3d(10, 0, 0), OdGeVector3d(1, 0, 0), 2.0,
                         {OdGePoint3d(0, -10, 0), OdGePoint3d(2, -8, 0), OdGePoint3d(4, -8, 0)});
    mleadertest::addRoot(self->m_context, OdGePoint3d(30, 0, 0), OdGeVector3d(-1, 0, 0), 2.0,
                         {OdGePoint3d(40, -10, 0)});
    auto* text = static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent));
    text->m_location = OdGePoint3d(12, 1, 0);
    text->m_contents = OD_T("Note");
    self->m_contentType = kMLeaderMTextContent;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(leader.get());
    return leader;
  }
  static OdDbFullSubentPath pathOf(const OdDbMLeader* leader, OdInt64 marker) {
    OdDbFullSubentPath path;
    path.ids.append(leader->ownId());
    path.kind = 5;
    path.index = marker;
    return path;
  }
};

TEST_F(MLeaderSubentityTest, MarkersNameOnlyWhatIsDrawn) {
  OdDbMLeaderPtr leader = sample();
  // Root 1 vertical: its landing is not drawn.
  OdDbMLeaderImpl::getImpl(leader.get())->m_context.m_roots[1].attachmentDirection = 1;
  struct Case {
    const char* what;
    OdInt32 kind;
    OdInt64 marker;
    OdResult result;
  } cases[] = {
      {"no marker", 5, 0, eOk},
      {"arrowhead of line 0", 5, 1, eOk},
      {"arrowhead of line 1", 5, 2, eOk},
      {"arrowhead of no line", 5, 3, eInvalidInput},
      {"leader line 1", 5, 5002, eOk},
      {"leader line 2 does not exist", 5, 5003, eInvalidInput},
      {"landing of root 0", 5, 10001, eOk},
      {"landing of the vertical root 1", 5, 10002, eInvalidInput},
      {"text", 5, 15001, eOk},
      {"text frame", 5, 15002, eOk},
      {"block of a text leader", 5, 15004, eInvalidInput},
      {"negative marker", 5, -4, eInvalidInput},
      {"another kind of sub-entity", 1, 5001, eWrongSubentityType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbFullSubentPathArray paths;
    paths.append(OdDbFullSubentPath());
    EXPECT_EQ(leader->subentPathsAtMarker(c.kind, c.marker, nullptr, paths), c.result);
    const bool named = c.result == eOk && c.marker != 0;
    ASSERT_EQ(paths.length(), named ? 1u : 0u);
    if (named) {
      EXPECT_EQ(paths[0].kind, 5);
      EXPECT_EQ(paths[0].index, c.marker);
      ASSERT_EQ(paths[0].ids.length(), 1u);
      EXPECT_EQ(paths[0].ids[0], leader->ownId());
    }
  }
  // Turning the dog-leg off takes root 0's landing away too.
  OdDbMLeaderImpl::getImpl(leader.get())->m_enableDogleg = false;
  OdDbFullSubentPathArray paths;
  EXPECT_EQ(leader->subentPathsAtMarker(5, 10001, nullptr, paths), eInvalidInput);
}

TEST_F(MLeaderSubentityTest, PathsEndWithTheEntityOnceAndGiveBackTheirMarker) {
  OdDbMLeaderPtr leader = sample();
  const OdDbObjectId outer = m_db->idOfModelSpace();
  OdArray<OdDbObjectId> stack;
  stack.append(outer);
  OdDbFullSubentPathArray paths;
  ASSERT_EQ(leader->subentPathsAtMarker(5, 5001, &stack, paths), eOk);
  ASSERT_EQ(paths[0].ids.length(), 2u);
  EXPECT_EQ(paths[0].ids[0], outer);
  EXPECT_EQ(paths[0].ids[1], leader->ownId());
  stack.append(leader->ownId());
  ASSERT_EQ(leader->subentPathsAtMarker(5, 5001, &stack, paths), eOk);
  EXPECT_EQ(paths[0].ids.length(), 2u);

  OdArray<OdInt64> markers;
  markers.append(99);
  ASSERT_EQ(leader->markersAtSubentPath(paths[0], markers), eOk);
  ASSERT_EQ(markers.length(), 1u);
  EXPECT_EQ(markers[0], 5001);
  EXPECT_EQ(leader->markersAtSubentPath(OdDbFullSubentPath(), markers), eNotApplicable);
  EXPECT_TRUE(markers.isEmpty());
}

TEST_F(MLeaderSubentityTest, StandAloneEntitiesForLinesLandingsAndText) {
  OdDbMLeaderPtr leader = sample();
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  self->m_overrideFlags |= kOverrideLeaderLineColor;
  self->m_leaderLineColor.setColorIndexValue(3);
  OdDbEntityPtr entity;

  // Two points (the vertex and the root): a line, in the entity's leader colour.
  ASSERT_EQ(leader->subentEntity(pathOf(leader.get(), 5002), entity), eOk);
  OdDbLinePtr line = OdDbLinePtr::cast(entity.get());
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->fetchStartPoint(), OdGePoint3d(40, -10, 0));
  EXPECT_EQ(line->fetchEndPoint(), OdGePoint3d(30, 0, 0));
  EXPECT_EQ(line->fetchColor().colorIndexValue(), 3);

  // Three vertices and the root in one plane: a 2D polyline.
  ASSERT_EQ(leader->subentEntity(pathOf(leader.get(), 5001), entity), eOk);
  EXPECT_FALSE(OdDb2dPolylinePtr::cast(entity.get()).isNull());

  // The landing runs from the connection point along the direction.
  ASSERT_EQ(leader->subentEntity(pathOf(leader.get(), 10001), entity), eOk);
  line = OdDbLinePtr::cast(entity.get());
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->fetchStartPoint(), OdGePoint3d(10, 0, 0));
  EXPECT_EQ(line->fetchEndPoint(), OdGePoint3d(12, 0, 0));

  ASSERT_EQ(leader->subentEntity(pathOf(leader.get(), 15001), entity), eOk);
  EXPECT_FALSE(OdDbMTextPtr::cast(entity.get()).isNull());

  // Arrowheads and the frame give nothing.
  for (OdInt64 marker : {OdInt64(1), OdInt64(15002)}) {
    SCOPED_TRACE(marker);
    ASSERT_EQ(leader->subentEntity(pathOf(leader.get(), marker), entity), eOk);
    EXPECT_TRUE(entity.isNull());
  }

  // Spline leaders: no landing, and the line runs on to the landing's far end.
  self->m_leaderLineType = 2;
  ASSERT_EQ(leader->subentEntity(pathOf(leader.get(), 10001), entity), eOk);
  EXPECT_TRUE(entity.isNull());
  ASSERT_EQ(leader->subentEntity(pathOf(leader.get(), 5002), entity), eOk);
  OdDbSplinePtr spline = OdDbSplinePtr::cast(entity.get());
  ASSERT_FALSE(spline.isNull());
  EXPECT_TRUE(spline->fetchControlPointAt(0).isEqualTo(OdGePoint3d(40, -10, 0)));
  EXPECT_TRUE(spline->fetchControlPointAt(spline->fetchControlPointCount() - 1).isEqualTo(OdGePoint3d(28, 0, 0)));
}

TEST_F(MLeaderSubentityTest, DeletingALeaderLineRemovesTheRootOfItsIndex) {
  OdDbMLeaderPtr leader = sample();
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  OdDbFullSubentPathArray paths;
  paths.append(pathOf(leader.get(), 5002));
  OdDbFullSubentPath foreign = pathOf(leader.get(), 5001);
  foreign.ids[0] = m_db->idOfModelSpace();
  paths.append(foreign);  // another entity's path
  paths.append(pathOf(leader.get(), 10001));  // not a leader line
  paths.append(pathOf(leader.get(), 5009));  // no such line
  ASSERT_EQ(leader->deleteSubentPaths(paths), eOk);
  ASSERT_EQ(self->m_context.m_roots.length(), 1u);
  EXPECT_EQ(self->m_context.m_roots[0].index, 0);

  // A line whose index names no root.
  self->m_context.m_roots[0].lines[0].lineIndex = 7;
  paths.clear();
  paths.append(pathOf(leader.get(), 5008));
  try {
    leader->deleteSubentPaths(paths);
    ADD_FAILURE() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
  EXPECT_EQ(self->m_context.m_roots.length(), 1u);
}

// Annotative or not: an annotative one is drawn per viewport, but explode has only the world drawing.
TEST_F(MLeaderSubentityTest, ExplodeGivesThePiecesOfItsDrawing) {
  for (const bool annotative : {false, true}) {
    SCOPED_TRACE(annotative ? "annotative" : "not annotative");
    OdDbMLeaderPtr leader = sample();
    OdDbMLeaderImpl::getImpl(leader.get())->m_enableAnnotationScale = annotative;
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(leader->explodeToList(pieces), eOk);
    int texts = 0;
    bool landing = false;
    for (const OdRxObjectPtr& piece : pieces) {
      if (!OdDbMTextPtr::cast(piece.get()).isNull()) ++texts;
      OdDbLinePtr line = OdDbLinePtr::cast(piece.get());
      if (!line.isNull() && line->fetchStartPoint().isEqualTo(OdGePoint3d(10, 0, 0)) &&
          line->fetchEndPoint().isEqualTo(OdGePoint3d(12, 0, 0)))
        landing = true;
    }
    EXPECT_EQ(texts, 1);
    EXPECT_TRUE(landing);
    EXPECT_GE(pieces.length(), 5u);  // the text, two leader lines and two landings at least
  }
}

TEST_F(MLeaderSubentityTest, NonUniformMatricesAreRefused) {
  OdDbMLeaderPtr leader = sample();
  const OdGeMatrix3d stretch = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2.0, 1.0, 1.0));
  OdDbEntityPtr copy;
  EXPECT_EQ(leader->transformedCopy(stretch, copy), eExplodeBeforeTransform);
  EXPECT_TRUE(copy.isNull());
  EXPECT_EQ(leader->applyTransform(stretch), eCannotTransformByNonUniformScalingMatrix);
  EXPECT_EQ(OdDbMLeaderImpl::getImpl(leader.get())->m_context.m_roots[0].connectionPoint, OdGePoint3d(10, 0, 0));
  EXPECT_EQ(leader->transformedCopy(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 0, 0)), copy), eOk);
  EXPECT_FALSE(OdDbMLeaderPtr::cast(copy.get()).isNull());
}

TEST_F(MLeaderSubentityTest, TransformMovesPlacesAndKeepsSizes) {
  OdDbMLeaderPtr leader = sample();
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  OdDbMLeaderAnnotContextImpl& c = self->m_context;
  c.m_planeXAxis = OdGeVector3d(1, 0, 0);
  c.m_planeYAxis = OdGeVector3d(0, 1, 0);
  c.m_textHeight = 2.5;
  c.m_arrowSize = 0.75;
  c.m_landingGap = 0.5;
  c.m_overallScale = 1.0;
  c.m_contentBasePoint = OdGePoint3d(1, 1, 0);
  c.textContent()->m_direction = OdGeVector3d(1, 0, 0);
  c.textContent()->m_width = 6.0;
  ASSERT_EQ(leader->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 2, 2))), eOk);
  EXPECT_EQ(c.m_roots[0].connectionPoint, OdGePoint3d(20, 0, 0));
  // The root's direction comes out twice as long; the landing distance stays.
  EXPECT_EQ(c.m_roots[0].direction, OdGeVector3d(2, 0, 0));
  EXPECT_DOUBLE_EQ(c.m_roots[0].landingDistance, 2.0);
  EXPECT_EQ(c.m_roots[0].lines[0].vertices[1], OdGePoint3d(4, -16, 0));
  EXPECT_EQ(c.textContent()->m_location, OdGePoint3d(24, 2, 0));
  EXPECT_EQ(c.textContent()->m_direction, OdGeVector3d(1, 0, 0));
  EXPECT_DOUBLE_EQ(c.textContent()->m_width, 6.0);
  EXPECT_DOUBLE_EQ(c.m_textHeight, 2.5);
  EXPECT_DOUBLE_EQ(c.m_arrowSize, 0.75);
  EXPECT_DOUBLE_EQ(c.m_landingGap, 0.5);
  EXPECT_DOUBLE_EQ(c.m_overallScale, 1.0);
  EXPECT_EQ(c.m_contentBasePoint, OdGePoint3d(1, 1, 0));
  EXPECT_EQ(c.m_planeXAxis, OdGeVector3d(1, 0, 0));
}

TEST_F(MLeaderSubentityTest, MirroredBlockContentFlipsThePlaneAndTheTextDirection) {
  OdDbMLeaderPtr leader = sample();
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  OdDbMLeaderAnnotContextImpl& c = self->m_context;
  c.m_planeXAxis = OdGeVector3d(1, 0, 0);
  c.m_planeYAxis = OdGeVector3d(0, 1, 0);
  auto* block = static_cast<MLContent_Block*>(c.setContentKind(kMLeaderBlockContent));
  block->m_location = OdGePoint3d(20, 0, 0);
  block->m_scale = OdGeScale3d(1, 1, 1);
  self->m_contentType = kMLeaderBlockContent;
  const OdGeMatrix3d mirror = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1));
  ASSERT_EQ(leader->applyTransform(mirror), eOk);
  EXPECT_EQ(block->m_location, OdGePoint3d(-20, 0, 0));
  EXPECT_DOUBLE_EQ(block->m_scale.sx, -1.0);
  EXPECT_DOUBLE_EQ(block->m_scale.sy, 1.0);
  // The X axis came out against the UCS while Y did not: X is turned back and the text runs backwards.
  EXPECT_EQ(c.m_planeXAxis, OdGeVector3d(1, 0, 0));
  EXPECT_EQ(c.m_planeYAxis, OdGeVector3d(0, 1, 0));
  EXPECT_TRUE(self->m_textDirectionNegative);
  EXPECT_EQ(c.m_roots[1].connectionPoint, OdGePoint3d(-30, 0, 0));

  // Annotative with a second scale record: the text direction still turns once.
  OdDbMLeaderPtr annotative = sample();
  OdDbMLeaderImpl* a = OdDbMLeaderImpl::getImpl(annotative.get());
  a->m_context.m_planeXAxis = OdGeVector3d(1, 0, 0);
  a->m_context.m_planeYAxis = OdGeVector3d(0, 1, 0);
  a->m_context.setContentKind(kMLeaderBlockContent);
  a->m_contentType = kMLeaderBlockContent;
  annotative->applyAnnotativeFlag(true);
  ASSERT_NE(a->contextDataStore(), nullptr);
  ASSERT_EQ(a->contextDataStore()->dataCount(OdString(kAnnotationScalesCollection)), 1u);
  ASSERT_EQ(annotative->applyTransform(mirror), eOk);
  EXPECT_TRUE(a->m_textDirectionNegative);

  // A content record of another kind than the context names stops the transform.
  OdDbMLeaderPtr other = sample();
  OdDbMLeaderImpl::getImpl(other.get())->m_context.m_contentKind = kMLeaderBlockContent;
  EXPECT_EQ(other->applyTransform(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 0, 0))), eNotApplicable);
  EXPECT_EQ(OdDbMLeaderImpl::getImpl(other.get())->m_context.m_roots[0].connectionPoint, OdGePoint3d(11, 0, 0));
}

}  // namespace

}  // namespace entities_mleader_subentity_test

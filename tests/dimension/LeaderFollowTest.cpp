// A leader and its annotation: the leader follows a moved text or block reference through the
// annotation's notices, is unlinked when the annotation is erased and linked again when it comes
// back; its explode keeps a spline path a spline; its sub-entity markers.
#include <gtest/gtest.h>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "dimension/OdDbLeader.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/mtext/OdDbMText.h"

namespace entities_dimension_leader_follow_test {

namespace {

OdGePoint3d P(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

class LeaderFollow : public NewDatabaseFixture {
 protected:
  template <class T>
  OdDbObjectId addToModelSpace(T* entity) {
    entity->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    return space->addEntity(entity);
  }
  OdDbObjectId leaderTo(const OdDbObjectId& annotation, std::initializer_list<OdGePoint3d> points) {
    OdDbLeaderPtr made = OdDbLeader::createObject();
    const OdDbObjectId id = addToModelSpace(made.get());
    for (const OdGePoint3d& p : points) made->addVertex(p);
    made->switchArrowheadOff();
    if (!annotation.isNull()) made->attachAnnotation(annotation);
    return id;
  }
  static OdDbLeaderPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbLeaderPtr::cast(id.fetchObject(mode));
  }
};

// The leader's own overrides win over its style's values; each setter's value comes back by its
// getter, the arrow by name as the block of that arrow.
TEST_F(LeaderFollow, OverridesComeBackThroughTheGetters) {
  OdDbLeaderPtr leader = OdDbLeader::createObject();
  addToModelSpace(leader.get());
  EXPECT_EQ(leader->fetchNormal(), OdGeVector3d(0, 0, 1));
  OdCmColor red;
  red.setColorIndexValue(1);
  leader->assignDimclrd(red);
  leader->assignDimgap(0.25);
  leader->assignDimlwd(35);
  leader->assignDimtad(1);
  leader->assignDimtxt(2.5);
  leader->assignDimtxsty(m_db->getTEXTSTYLE());
  leader->assignDimsah(true);
  EXPECT_EQ(leader->fetchDimclrd(), red);
  EXPECT_DOUBLE_EQ(leader->fetchDimgap(), 0.25);
  EXPECT_EQ(leader->fetchDimlwd(), 35);
  EXPECT_EQ(leader->fetchDimtad(), 1);
  EXPECT_DOUBLE_EQ(leader->fetchDimtxt(), 2.5);
  EXPECT_EQ(leader->fetchDimtxsty(), m_db->getTEXTSTYLE());
  EXPECT_TRUE(leader->fetchDimsah());
  leader->assignDimldrblkByName(OdString(OD_T("_Dot")));
  const OdDbObjectId dot = leader->fetchDimldrblk();
  ASSERT_FALSE(dot.isNull());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(dot.fetchObject());
  ASSERT_FALSE(block.isNull());
  EXPECT_TRUE(block->recordName() == OdString(OD_T("_Dot")));
  block = nullptr;
  // The drawing's arrow is reused, not made again.
  leader->assignDimldrblkByName(OdString(OD_T("_Dot")));
  EXPECT_EQ(leader->fetchDimldrblk(), dot);
  // Values the style refuses are refused here too.
  EXPECT_THROW(leader->assignDimlwd(-7), OdError);
  EXPECT_EQ(leader->fetchDimlwd(), 35);
}

// A sized annotation gives the leader its direction and hook side; the offset is the leader's
// own; without an annotation the leader has nothing to follow.
TEST_F(LeaderFollow, SizedAnnotationAndPathKind) {
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setInsertionPoint(P(10, 5));
  text->setRawContents(OdString(OD_T("Note")));
  const OdDbObjectId textId = addToModelSpace(text.get());
  text = nullptr;
  OdDbLeaderPtr leader = OdDbLeader::createObject();
  addToModelSpace(leader.get());
  leader->addVertex(P(0, 0));
  leader->addVertex(P(9, 5));
  EXPECT_EQ(leader->evaluateWithAnnotation(), eNotApplicable);
  leader->attachAnnotationSized(textId, OdGeVector3d(-1, 0, 0), 4.0, 1.5, true);
  EXPECT_EQ(leader->fetchAnnotationId(), textId);
  EXPECT_EQ(leader->fetchHorizontalDirection(), OdGeVector3d(-1, 0, 0));
  EXPECT_TRUE(leader->fetchHookSideFlag());
  leader->assignAnnotationOffset(OdGeVector3d(1, 2, 0));
  EXPECT_EQ(leader->fetchAnnotationOffset(), OdGeVector3d(1, 2, 0));
  leader->switchToSplinePath();
  EXPECT_TRUE(leader->isSplinePath());
  leader->switchToStraightPath();
  EXPECT_FALSE(leader->isSplinePath());
  EXPECT_THROW(leader->attachAnnotationSized(m_db->idOfLayerTable(), OdGeVector3d(1, 0, 0), 1, 1, false), OdError);
}

// A moved text pulls the leader's last vertex along, a gap before the text; a moved block
// reference keeps the offset the leader had from it.
TEST_F(LeaderFollow, TheLastVertexFollowsTheAnnotation) {
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setRawContents(OdString("NOTE"));
  text->setInsertionPoint(P(30, 10));
  text->setAnchorPoint(1);
  const OdDbObjectId textId = addToModelSpace(text.get());
  ASSERT_GT(text->measuredWidth(), 0.0);
  text = nullptr;
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignPosition(P(25, 40));
  const OdDbObjectId referenceId = addToModelSpace(reference.get());
  reference = nullptr;

  const OdDbObjectId toText = leaderTo(textId, {P(0, 0), P(10, 10), P(20, 10)});
  const OdDbObjectId toReference = leaderTo(referenceId, {P(0, 30), P(10, 40), P(20, 40)});
  const double gap = open(toText)->fetchDimgap() * open(toText)->fetchDimscale();

  {
    OdDbMTextPtr moved = OdDbMTextPtr::cast(textId.fetchObject(OdDb::kForWrite));
    moved->setInsertionPoint(P(40, 20));
  }
  {
    OdDbBlockReferencePtr moved = OdDbBlockReferencePtr::cast(referenceId.fetchObject(OdDb::kForWrite));
    moved->assignPosition(P(35, 50));
  }
  OdDbLeaderPtr l = open(toText);
  EXPECT_TRUE(l->fetchLastVertex().isEqualTo(P(40 - gap, 20)))
      << l->fetchLastVertex().x << " " << l->fetchLastVertex().y;
  EXPECT_FALSE(l->fetchHookSideFlag());
  // The segment from (10, 10) rises more than 15 degrees off the text's direction.
  EXPECT_TRUE(l->fetchHooklineFlag());
  l = open(toReference);
  EXPECT_TRUE(l->fetchLastVertex().isEqualTo(P(30, 50)));

  // A text moved to the left of the leader's bend flips the hook side and its attachment.
  {
    OdDbMTextPtr moved = OdDbMTextPtr::cast(textId.fetchObject(OdDb::kForWrite));
    moved->setInsertionPoint(P(-20, 10));
  }
  l = open(toText);
  EXPECT_TRUE(l->fetchHookSideFlag());
  EXPECT_EQ(OdDbMTextPtr::cast(textId.fetchObject(OdDb::kForRead))->anchorPoint(), 6);
  EXPECT_TRUE(l->fetchLastVertex().isEqualTo(P(-20 + gap, 10)));

  // A leader that names another object does not follow this one.
  const OdDbObjectId unlinked = leaderTo(OdDbObjectId(), {P(0, 0), P(5, 5)});
  {
    OdDbMTextPtr moved = OdDbMTextPtr::cast(textId.fetchObject(OdDb::kForWrite));
    moved->attachPersistentReactor(unlinked);
    moved->setInsertionPoint(P(50, 50));
  }
  EXPECT_TRUE(open(unlinked)->fetchLastVertex().isEqualTo(P(5, 5)));
}

// Erasing the annotation unlinks it; erasing it back links it again, a block reference with the
// offset of the last vertex at that time.
TEST_F(LeaderFollow, EraseUnlinksAndUneraseLinksAgain) {
  m_db->finishUndoStep();  // with a recorder an erased object stays resident
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setRawContents(OdString("NOTE"));
  const OdDbObjectId textId = addToModelSpace(text.get());
  text = nullptr;
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->assignPosition(P(25, 40));
  const OdDbObjectId referenceId = addToModelSpace(reference.get());
  reference = nullptr;
  struct Case {
    const char* name;
    OdDbObjectId annotation;
    OdDbLeader::AnnotationType type;
  } cases[] = {{"text", textId, OdDbLeader::kMText}, {"block reference", referenceId, OdDbLeader::kBlockRef}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId leaderId = leaderTo(c.annotation, {P(0, 0), P(10, 10), P(20, 10)});
    ASSERT_EQ(open(leaderId)->fetchAnnotationType(), c.type);
    c.annotation.fetchObject(OdDb::kForWrite)->setErasedState(true);
    EXPECT_EQ(open(leaderId)->fetchAnnotationType(), OdDbLeader::kNoAnnotation);
    EXPECT_TRUE(open(leaderId)->fetchAnnotationId().isNull());
    c.annotation.fetchObject(OdDb::kForWrite, true)->setErasedState(false);
    OdDbLeaderPtr l = open(leaderId);
    EXPECT_EQ(l->fetchAnnotationType(), c.type);
    EXPECT_EQ(l->fetchAnnotationId(), c.annotation);
    if (c.type == OdDbLeader::kBlockRef) {
      EXPECT_TRUE(l->fetchBlockOffset().isEqualTo(OdGeVector3d(-5, -30, 0)));
    }
    l = nullptr;
    // Detached, the leader no longer comes back with the annotation.
    open(leaderId, OdDb::kForWrite)->detachAnnotation();
    c.annotation.fetchObject(OdDb::kForWrite)->setErasedState(true);
    c.annotation.fetchObject(OdDb::kForWrite, true)->setErasedState(false);
    EXPECT_TRUE(open(leaderId)->fetchAnnotationId().isNull());
  }
}

// Exploded, a straight leader gives lines and its arrowhead; a spline leader one spline from its
// first to its last vertex.
TEST_F(LeaderFollow, ExplodeKeepsTheSplinePath) {
  struct Case {
    const char* name;
    bool spline;
    bool arrow;
    int lines;
    int splines;
  } cases[] = {
      {"straight", false, false, 2, 0}, {"straight with arrow", false, true, 2, 0}, {"spline", true, false, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = leaderTo(OdDbObjectId(), {P(0, 0), P(10, 10), P(20, 10)});
    OdDbLeaderPtr l = open(id, OdDb::kForWrite);
    if (c.spline) l->switchToSplinePath();
    if (c.arrow) {
      l->switchArrowheadOn();
      l->assignDimasz(1.0);
    }
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(l->explodeDefault(pieces), eOk);
    int lines = 0, splines = 0, others = 0;
    for (const OdRxObjectPtr& piece : pieces) {
      if (odDbKindCast<OdDbLine>(piece.get())) {
        ++lines;
      } else if (OdDbSpline* s = odDbKindCast<OdDbSpline>(piece.get())) {
        ++splines;
        OdGePoint3d start, end;
        ASSERT_EQ(s->fetchStartPoint(start), eOk);
        ASSERT_EQ(s->fetchEndPoint(end), eOk);
        EXPECT_TRUE(start.isEqualTo(P(0, 0)));
        EXPECT_TRUE(end.isEqualTo(P(20, 10)));
      } else {
        ++others;
      }
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(splines, c.splines);
    EXPECT_EQ(others, c.arrow ? 1 : 0);
  }
  // An annotative leader, drawn per viewport, still explodes into its pieces.
  const OdDbObjectId id = leaderTo(OdDbObjectId(), {P(0, 0), P(10, 10), P(20, 10)});
  OdDbLeaderPtr l = open(id, OdDb::kForWrite);
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(l.get(), true), eOk);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(l->explodeDefault(pieces), eOk);
  EXPECT_EQ(pieces.size(), 2u);
}

// The markers name the arrowhead, the segments of a straight path (with the hook line after them)
// or the curve and hook line of a spline path.
TEST_F(LeaderFollow, SubentityMarkers) {
  struct Case {
    const char* name;
    bool spline;
    bool arrow;
    OdInt32 kind;
    OdInt64 marker;
    OdResult result;
    bool named;
  } cases[] = {
      {"arrowhead", false, true, 5, 3, eOk, true},
      {"arrowhead off", false, false, 5, 3, eInvalidInput, false},
      {"first segment", false, true, 5, 4, eOk, true},
      {"hook after the last segment", false, true, 5, 6, eOk, true},
      {"past the segments", false, true, 5, 7, eOk, false},
      {"marker 0", false, true, 5, 0, eInvalidInput, false},
      {"another kind", false, true, 1, 4, eWrongSubentityType, false},
      {"spline curve", true, true, 5, 4, eOk, true},
      {"spline hook", true, true, 5, 5, eOk, true},
      {"spline segment", true, true, 5, 6, eInvalidInput, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = leaderTo(OdDbObjectId(), {P(0, 0), P(10, 10), P(20, 10)});
    OdDbLeaderPtr l = open(id, OdDb::kForWrite);
    if (c.spline) l->switchToSplinePath();
    if (c.arrow) l->switchArrowheadOn();
    OdDbFullSubentPathArray paths;
    EXPECT_EQ(l->subentPathsAtMarker(c.kind, c.marker, paths), c.result);
    ASSERT_EQ(paths.size(), c.named ? 1u : 0u);
    OdDbFullSubentPath path;
    path.ids.append(id);
    path.kind = c.kind;
    path.index = c.marker;
    if (c.named) {
      EXPECT_EQ(paths[0].ids.size(), 1u);
      EXPECT_EQ(paths[0].ids[0], id);
      EXPECT_EQ(paths[0].index, c.marker);
      path = paths[0];
    }
    OdArray<OdInt64> markers;
    const OdResult back = l->markersAtSubentPath(path, markers);
    EXPECT_EQ(back, c.result == eWrongSubentityType ? eInvalidInput : c.result);
    EXPECT_EQ(markers.size(), c.named ? 1u : 0u);
  }
}

}  // namespace

}  // namespace entities_dimension_leader_follow_test

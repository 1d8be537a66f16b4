// Overrule dispatch of the entity's geometric entry points, and the defaults behind them: transform,
// grip moves with and without a grip points extension, registration of the overrule classes.

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "database/entity/OdDbEntityOverrule.h"
#include "database/object/OdDbObjectOverrule.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsHighlightBranch.h"

#include <memory>

namespace database_entity_overrule_test {

using entitytest::PlainEntity;

namespace {

// Remembers the last transform it saw and answers eOk without passing it on, unless told to forward.
class RecordingTransformOverrule : public OdDbTransformOverrule {
 public:
  OdResult applyTransform(OdDbEntity* entity, const OdGeMatrix3d& xform) override {
    ++calls;
    last = xform;
    // Going through the base class passes the call on to the next overrule of the list, or to the
    // entity's default at its end; without it the call ends here.
    if (forward) return OdDbTransformOverrule::applyTransform(entity, xform);
    return eOk;
  }
  bool hideForDragging(const OdDbEntity*) override { return true; }
  int calls = 0;
  bool forward = false;
  OdGeMatrix3d last;
};

// Counts the no-argument operations it sees and passes them on.
class CountingPropertiesOverrule : public OdDbPropertiesOverrule {
 public:
  void noArgOp(OdDbEntity* entity) override {
    ++calls;
    OdDbPropertiesOverrule::noArgOp(entity);
  }
  int calls = 0;
};

// Answers every path query itself with 0 and counts the calls; forwards the others.
class PathOverrule : public OdDbSubentityOverrule {
 public:
  OdResult appendSubentPaths(OdDbEntity*, const OdDbFullSubentPathArray&) override {
    ++calls;
    return eOk;
  }
  OdResult markersAtSubentPath(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                               OdArray<OdInt64>& markers) override {
    ++calls;
    // Counted like the other query but then passed on, so the answer comes from the entity's
    // default.
    return OdDbSubentityOverrule::markersAtSubentPath(entity, path, markers);
  }
  int calls = 0;
};

class InvisibleOverrule : public OdDbVisibilityOverrule {
 public:
  // 1 differs from the default 0, which makes the overrule visible in the answer.
  OdInt32 effectiveVisibility(const OdDbEntity*) override { return 1; }
};

// Grip points of the test entity class: one fixed point; moves are counted.
class OnePointGrips : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity*, OdGePoint3dArray& points) override {
    points.append(OdGePoint3d(1, 2, 3));
    return eOk;
  }
  // The indices are not looked at, so an empty list is accepted here, while the entity's own
  // default refuses one.
  OdResult moveGripPointsByIndex(OdDbEntity*, const OdGeIntArray&, const OdGeVector3d&) override {
    ++moves;
    return eOk;
  }
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override {
    return collectGripPoints(entity, points);
  }
  OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& i, const OdGeVector3d& v) override {
    // Stretch moves run through the grip moves, so the counter takes in both kinds.
    return moveGripPointsByIndex(entity, i, v);
  }
  int moves = 0;
};

// Answers the markers 3 and 5 for every sub-entity path.
class TwoMarkerOverrule : public OdDbSubentityOverrule {
 public:
  OdResult markersAtSubentPath(const OdDbEntity*, const OdDbFullSubentPath&, OdArray<OdInt64>& markers) override {
    if (none) return eOk;
    markers.append(3);
    markers.append(5);
    return eOk;
  }
  bool none = false;  // answers no marker
};

// Counts the highlights it sees; passes them on when told to.
class CountingHighlightOverrule : public OdDbHighlightOverrule {
 public:
  void highlightThroughOverrule(const OdDbEntity* entity, const OdDbFullSubentPath& path, bool markersOnly,
                                bool highlight) override {
    ++calls;
    if (forward) OdDbHighlightOverrule::highlightThroughOverrule(entity, path, markersOnly, highlight);
  }
  int calls = 0;
  bool forward = false;
};

}  // namespace

class EntityOverruleTest : public EntityFixture {
 protected:
  // The switch is global and the lists belong to the class, so both would carry over into the next
  // test. The nodes are locals of the test body and are gone by now; heads left behind would point
  // to dead stack memory.
  void TearDown() override {
    OdRxOverrule::setOverruling(false);
    // A class without overrule lists gives null here, and then there is nothing to clear.
    if (OdRxBaseClassImpl* cls = rxClassWithOverrules(PlainEntity::desc()))
      for (int list = 0; list < kRxOverruleListCount; ++list) cls->overruleList(list) = nullptr;
    EntityFixture::TearDown();
  }
  // Answers a reference to the list head, so a test installs its node by plain assignment and no
  // registration runs. The precondition is that the class has its overrule lists.
  OdRxOverruleNode*& headOf(int list) { return rxClassWithOverrules(PlainEntity::desc())->overruleList(list); }
};

TEST_F(EntityOverruleTest, TransformDefaultsAnswerByMatrixKind) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  // OdGeMatrix3d() is the identity: it is answered with eNotApplicable, while a scaling of 2 along
  // x and 1 along y and z is turned down for the kind of matrix it is.
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d()), eNotApplicable);
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1))),
            eCannotTransformByNonUniformScalingMatrix);
  OdDbEntityPtr copy;
  EXPECT_EQ(entity->transformedCopy(OdGeMatrix3d(), copy), eNotApplicable);
  EXPECT_TRUE(copy.isNull());  // a failed transform leaves no copy
  OdGeMatrix3d compound = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 0));
  EXPECT_EQ(entity->compoundObjectTransform(compound), eNotApplicable);
  // The matrix is an output too: the shift by 5 that went in has been replaced by the identity
  // although the call answers an error.
  EXPECT_EQ(compound, OdGeMatrix3d());
}

TEST_F(EntityOverruleTest, HeadOverruleGetsTheCallOnlyWhileOverrulingIsOn) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdSmartPtr<RecordingTransformOverrule> transform = OdRxObjectImpl<RecordingTransformOverrule>::createObject();
  OdSmartPtr<InvisibleOverrule> visibility = OdRxObjectImpl<InvisibleOverrule>::createObject();
  // The node is built by hand as {overrule, next}; a null next ends the list. The list head keeps
  // the address of this local, so the node must stay in scope while overruling is used.
  OdRxOverruleNode transformNode{transform.get(), nullptr};
  OdRxOverruleNode visibilityNode{visibility.get(), nullptr};
  headOf(kOdDbTransformOverruleList) = &transformNode;
  headOf(kOdDbVisibilityOverruleList) = &visibilityNode;

  // Off: the lists are present but the defaults answer.
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d()), eNotApplicable);
  EXPECT_FALSE(entity->hideForDragging());
  EXPECT_EQ(entity->effectiveVisibility(), 0);
  EXPECT_EQ(transform->calls, 0);

  OdRxOverrule::setOverruling(true);
  // eOk comes from the overrule, which answers without forwarding; the default would have said
  // eNotApplicable.
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d()), eOk);
  EXPECT_TRUE(entity->hideForDragging());
  EXPECT_EQ(entity->effectiveVisibility(), 1);
  // One call and not two: the attempt made while overruling was off did not reach the overrule.
  EXPECT_EQ(transform->calls, 1);
  // Lists of other kinds stay empty: their defaults run.
  EXPECT_TRUE(entity->isSnappable());
  OdGeExtents3d extents;
  EXPECT_EQ(entity->drawableExtents(extents), eNullExtents);
}

TEST_F(EntityOverruleTest, HeadNodeWithoutOverruleAndForwardingReachTheDefault) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdRxOverrule::setOverruling(true);
  // A head node that holds no overrule leaves nothing to call, so the default has to answer even
  // though overruling is on.
  OdRxOverruleNode empty{nullptr, nullptr};
  headOf(kOdDbTransformOverruleList) = &empty;
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d()), eNotApplicable);

  // The head forwards through its next link to the second overrule, which forwards to the default.
  OdSmartPtr<RecordingTransformOverrule> first = OdRxObjectImpl<RecordingTransformOverrule>::createObject();
  OdSmartPtr<RecordingTransformOverrule> second = OdRxObjectImpl<RecordingTransformOverrule>::createObject();
  first->forward = second->forward = true;
  OdRxOverruleNode secondNode{second.get(), nullptr};
  OdRxOverruleNode firstNode{first.get(), &secondNode};
  headOf(kOdDbTransformOverruleList) = &firstNode;
  // An overrule that kept the call would answer eOk, so the scaling error proves that it went
  // through both of them to the default.
  EXPECT_EQ(entity->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1))),
            eCannotTransformByNonUniformScalingMatrix);
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 1);
}

TEST_F(EntityOverruleTest, GripMovesWithoutExtensionTransformTheWholeEntity) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdGePoint3dArray points;
  EXPECT_EQ(entity->gripPointList(points), eNotImplementedYet);
  EXPECT_EQ(entity->stretchPointList(points), eNotImplementedYet);
  const OdGeVector3d up(0, 0, 1);
  // No index means no grip to move, which is refused as bad input rather than answered as a
  // success.
  EXPECT_EQ(entity->moveGripPoints(OdGeIntArray(), up), eInvalidInput);
  EXPECT_EQ(entity->moveStretchPoints(OdGeIntArray(), up), eInvalidInput);

  // The move goes through the public transform, so a transform overrule sees the translation.
  OdSmartPtr<RecordingTransformOverrule> transform = OdRxObjectImpl<RecordingTransformOverrule>::createObject();
  OdRxOverruleNode node{transform.get(), nullptr};
  headOf(kOdDbTransformOverruleList) = &node;
  OdRxOverrule::setOverruling(true);
  OdGeIntArray one;
  one.append(0);
  // The index makes the list non-empty; the whole entity is then moved by (0, 0, 1). eOk is the
  // overrule's answer, as the default transform would give an error.
  EXPECT_EQ(entity->moveGripPoints(one, up), eOk);
  EXPECT_EQ(transform->calls, 1);
  EXPECT_EQ(transform->last, OdGeMatrix3d::makeTranslationMatrix(up));
}

TEST_F(EntityOverruleTest, GripDefaultsUseTheClassExtension) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdSmartPtr<OnePointGrips> grips = OdRxObjectImpl<OnePointGrips>::createObject();
  // The extension hangs on the class and not on this entity. TearDown clears the overrule lists
  // but no extensions, so the removal at the end of the test has to undo this; otherwise later
  // tests that expect eNotImplementedYet would find a grip extension.
  PlainEntity::desc()->addExtension(OdDbGripPointsPE::desc(), grips.get());
  OdGePoint3dArray points;
  EXPECT_EQ(entity->gripPointList(points), eOk);
  ASSERT_EQ(points.length(), 1u);
  EXPECT_EQ(points[0], OdGePoint3d(1, 2, 3));
  EXPECT_EQ(entity->moveGripPoints(OdGeIntArray(), OdGeVector3d(1, 0, 0)), eOk);  // the extension decides
  EXPECT_EQ(grips->moves, 1);
  PlainEntity::desc()->removeExtension(OdDbGripPointsPE::desc());
}

TEST_F(EntityOverruleTest, OverruleClassesRegisterOnce) {
  ASSERT_NE(OdDbTransformOverrule::desc(), nullptr);
  EXPECT_EQ(OdDbTransformOverrule::desc()->parentClass(), OdRxOverrule::desc());
  EXPECT_EQ(OdDbGripPointsPE::desc()->parentClass(), OdRxObject::desc());
  try {
    // The classes have been registered by the time the test runs, as the checks above show, so a
    // second registration must throw.
    odDbRegisterEntityOverruleClasses();
    FAIL() << "registered twice";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
}

TEST_F(EntityOverruleTest, NoArgumentOperationGoesThroughThePropertiesList) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdSmartPtr<CountingPropertiesOverrule> first = OdRxObjectImpl<CountingPropertiesOverrule>::createObject();
  OdSmartPtr<CountingPropertiesOverrule> second = OdRxObjectImpl<CountingPropertiesOverrule>::createObject();
  OdRxOverruleNode secondNode{second.get(), nullptr};
  OdRxOverruleNode firstNode{first.get(), &secondNode};
  headOf(kOdDbPropertiesOverruleList) = &firstNode;
  entity->noArgOverrulableOp();
  EXPECT_EQ(first->calls, 0);
  OdRxOverrule::setOverruling(true);
  entity->noArgOverrulableOp();
  EXPECT_EQ(first->calls, 1);
  // The first overrule passes the call on through its base, which is how the second gets its one
  // call.
  EXPECT_EQ(second->calls, 1);
}

TEST_F(EntityOverruleTest, SubEntityGripSnapAndIntersectionDefaults) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  const OdDbFullSubentPath path;
  const OdDbFullSubentPathArray paths;
  OdArray<OdInt64> markers;
  OdDbFullSubentPathArray found;
  EXPECT_EQ(entity->markersAtSubentPath(path, markers), eNotApplicable);
  EXPECT_EQ(entity->subentPathsAtMarker(1, 5, OdGePoint3d(), OdGeMatrix3d(), found, nullptr), eNotApplicable);
  EXPECT_EQ(entity->appendSubentPaths(paths), eNotApplicable);
  EXPECT_EQ(entity->dropSubentPaths(paths), eNotApplicable);
  EXPECT_EQ(entity->transformSubentPathList(paths, OdGeMatrix3d()), eNotApplicable);
  EXPECT_EQ(entity->subentOverruleOpA(nullptr, nullptr), eNotApplicable);
  EXPECT_EQ(entity->subentOverruleOpB(nullptr, nullptr), eNotApplicable);
  // This query returns an entity and has no error code to give; null is its way of saying that
  // there is none.
  EXPECT_TRUE(entity->subentEntity(path).isNull());
  // Without extensions of the class the grip, snap and intersection defaults are not implemented.
  OdDbGripDataPtrArray records;
  OdGePoint3dArray points;
  EXPECT_EQ(entity->gripData(records, 1.0, 3, OdGeVector3d(0, 0, 1), 0), eNotImplementedYet);
  EXPECT_EQ(entity->moveGripData(OdDbVoidPtrArray(), OdGeVector3d(1, 0, 0), 0), eNotImplementedYet);
  EXPECT_EQ(entity->snapPointList(1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points), eNotImplementedYet);
  EXPECT_EQ(entity->snapPointListWithMatrix(1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points, OdGeMatrix3d()),
            eNotImplementedYet);
  EXPECT_EQ(entity->subentGripData(path, records, 1.0, 3, OdGeVector3d(0, 0, 1), 0), eNotImplementedYet);
  EXPECT_EQ(entity->intersectEntities(entity.get(), 0, points, 0, 0), eNotImplementedYet);

  // The head overrule of the sub-entity list answers while overruling is on; its base passes on.
  OdSmartPtr<PathOverrule> overrule = OdRxObjectImpl<PathOverrule>::createObject();
  OdRxOverruleNode node{overrule.get(), nullptr};
  headOf(kOdDbSubentityOverruleList) = &node;
  OdRxOverrule::setOverruling(true);
  EXPECT_EQ(entity->appendSubentPaths(paths), eOk);
  EXPECT_EQ(entity->markersAtSubentPath(path, markers), eNotApplicable);
  EXPECT_EQ(entity->dropSubentPaths(paths), eNotApplicable);
  // appendSubentPaths and markersAtSubentPath are overridden and counted. dropSubentPaths is not,
  // so it falls through the base to the default and leaves the count at 2.
  EXPECT_EQ(overrule->calls, 2);
}

TEST_F(EntityOverruleTest, HighlightMarksTheCacheNodeWholeOrBySubEntityMarkers) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdSmartPtr<PlainEntity> nested = addEntity();
  std::unique_ptr<OdGsEntityNode> node(new OdGsEntityNode(nullptr, entity.get()));
  // Highlighting through the entity acts on the node attached to it; without this link the flags
  // read below would not change.
  node->attachToDrawable(entity.get());
  // Both lambdas read the flags anew at each call. A partial highlight sets kHighlighted alone, a
  // highlight of the whole entity sets kHighlightedWhole with it.
  auto highlighted = [&] { return (node->flags() & OdGsEntityNode::kHighlighted) != 0; };
  auto whole = [&] { return (node->flags() & OdGsEntityNode::kHighlightedWhole) != 0; };

  // The whole entity: a path without ids.
  const OdDbFullSubentPath wholePath;
  entity->highlightThroughOverrule(wholePath, false, true);
  EXPECT_TRUE(highlighted());
  EXPECT_TRUE(whole());
  entity->highlightThroughOverrule(wholePath, false, false);
  EXPECT_FALSE(highlighted());

  // Without markers for the path (no sub-entity extension) nothing is highlighted.
  OdDbFullSubentPath own;
  // A path that holds the entity's own id asks for its sub-entities, in contrast to the empty
  // path, which means the whole entity.
  own.ids.append(entity->ownId());
  entity->highlightThroughOverrule(own, true, true);
  // The default query answers eNotApplicable here. That differs from a query that succeeds without
  // markers, further down, which does highlight the path.
  EXPECT_FALSE(highlighted());

  OdSmartPtr<TwoMarkerOverrule> markers = OdRxObjectImpl<TwoMarkerOverrule>::createObject();
  OdRxOverruleNode markerNode{markers.get(), nullptr};
  headOf(kOdDbSubentityOverruleList) = &markerNode;
  OdRxOverrule::setOverruling(true);

  // The entity's own sub-entities: its branch takes the markers.
  entity->highlightThroughOverrule(own, true, true);
  EXPECT_TRUE(highlighted());
  EXPECT_FALSE(whole());
  ASSERT_NE(node->highlightBranch(), nullptr);
  EXPECT_EQ(node->highlightBranch()->objectId(), entity->ownId().stub());
  // The query gives 64-bit markers and the branch keeps them as OdInt32; 3 and 5 arrive in the
  // order they were appended.
  EXPECT_EQ(node->highlightBranch()->markers(), (std::vector<OdInt32>{3, 5}));

  // A nested one: a child branch leads to it; clearing it leaves the entity's own markers.
  OdDbFullSubentPath deeper;
  deeper.ids.append(entity->ownId());
  deeper.ids.append(nested->ownId());
  entity->highlightThroughOverrule(deeper, true, true);
  // The root branch stands for the entity, and its child, found by the nested id, for the second
  // step of the path. Clearing the path removes the child, so the later check looks it up again
  // instead of using this pointer.
  OdGsHighlightBranch* child = node->highlightBranch()->findChildById(nested->ownId().stub());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->markers(), (std::vector<OdInt32>{3, 5}));
  entity->highlightThroughOverrule(deeper, true, false);
  EXPECT_EQ(node->highlightBranch()->findChildById(nested->ownId().stub()), nullptr);
  // Clearing the deeper path takes away the child but not the root, whose own markers 3 and 5 keep
  // the entity highlighted.
  EXPECT_TRUE(highlighted());
  entity->highlightThroughOverrule(own, true, false);
  EXPECT_FALSE(highlighted());
  // With its last markers gone the root branch goes too, so no empty branch is left on the node.
  EXPECT_EQ(node->highlightBranch(), nullptr);

  // A path whose query answers no marker is highlighted as the path alone.
  markers->none = true;
  entity->highlightThroughOverrule(own, true, true);
  EXPECT_TRUE(highlighted());
  ASSERT_NE(node->highlightBranch(), nullptr);
  EXPECT_TRUE(node->highlightBranch()->markers().empty());
  // Back to two markers, so that what follows starts from a partial highlight with a marked
  // branch.
  markers->none = false;

  // Whole-entity highlighting drops the partial one.
  entity->highlightThroughOverrule(own, true, true);
  entity->highlightThroughOverrule(wholePath, false, true);
  EXPECT_TRUE(whole());
  EXPECT_EQ(node->highlightBranch(), nullptr);

  // A highlight overrule takes the call; its base passes it on to the default.
  OdSmartPtr<CountingHighlightOverrule> overrule = OdRxObjectImpl<CountingHighlightOverrule>::createObject();
  OdRxOverruleNode highlightNode{overrule.get(), nullptr};
  headOf(kOdDbHighlightOverruleList) = &highlightNode;
  entity->highlightThroughOverrule(wholePath, false, false);
  EXPECT_EQ(overrule->calls, 1);
  // The overrule counted the call and kept it, so the request to clear had no effect and the whole
  // highlight of the step before still stands.
  EXPECT_TRUE(highlighted());
  overrule->forward = true;
  entity->highlightThroughOverrule(wholePath, false, false);
  EXPECT_EQ(overrule->calls, 2);
  // Now that the overrule passes it on, the same call reaches the default and clears the
  // highlight.
  EXPECT_FALSE(highlighted());
}

}  // namespace database_entity_overrule_test

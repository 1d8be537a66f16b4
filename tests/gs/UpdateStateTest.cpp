// Update states of a regeneration walk: the transforms and clips a branch recorded and how they
// are replayed and undone elsewhere, path entries, borrowed traits, claims on shared block
// definitions, finishing a branch, and the regeneration context moving between states.

#include <string>
#include <vector>

#include "gi/interfaces/OdGiGeometry.h"
#include "gs/cache/OdGsGeometryStateStack.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/cache/OdGsUpdateState.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_update_state_test {

namespace {

// Logs the transform and clip calls it receives.
class StackLog : public OdGiGeometry {
 public:
  std::vector<std::string> calls;
  // Writes just the x translation, element (0, 3), which is enough to tell the matrices made by
  // shift() apart: shift(2) gives "push 2".
  void stackMatrix(const OdGeMatrix3d& m) override { calls.push_back("push " + gstest::PrimitiveLog::num(m(0, 3))); }
  void unstackMatrix() override { calls.push_back("pop"); }
  // The entry ends in " null" when the object pointer did not arrive, so a lost object shows up in
  // the comparison.
  void stackClipOutlineWithInverse(const OdGiClipBoundary& b, const OdGiAbstractClipBoundary* o) override {
    calls.push_back(std::string("clip+object ") + (b.drawBoundary ? "drawn" : "quiet") + (o ? "" : " null"));
  }
  void stackClipOutline(const OdGiClipBoundary& b) override {
    calls.push_back(std::string("clip ") + (b.drawBoundary ? "drawn" : "quiet"));
  }
  void unstackClipOutline() override { calls.push_back("unclip"); }
};

OdGeMatrix3d shift(double x) { return OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(x, 0, 0)); }

// Switches everything on at once, so that a copy shows which settings it kept and which it
// cleared.
OdGiClipBoundary drawnBoundary() {
  OdGiClipBoundary b;
  b.drawBoundary = true;
  b.frontClipOn = true;
  b.backClipOn = true;
  b.points.push_back(OdGeFlatPoint(1, 2));
  return b;
}

TEST(GeometryStateStack, RecordsReplaysAndUnwindsPushesAndPops) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*record)(OdGsGeometryStateStack&);
    // As the rows show, 0 is a transform push, 1 a transform pop, 2 a clip push and 3 a clip pop.
    std::vector<OdUInt32> codes;
    // Replaying repeats the recorded calls in order; unwinding issues the pops that undo the
    // pushes still open, and nothing for a pop that had no push.
    std::vector<std::string> replayed, unwound;
  };
  const Case cases[] = {
      {"a clip pushed and popped cancels",
       [](OdGsGeometryStateStack& s) { s.pushClip(drawnBoundary()), s.popClip(); },
       {},
       {},
       {}},
      {"a pop with no recorded push pops what was there before",
       [](OdGsGeometryStateStack& s) { s.popClip(); },
       {3},
       {"unclip"},
       {}},
      {"transform, clip, clip popped: one transform to undo",
       [](OdGsGeometryStateStack& s) { s.pushTransform(shift(2)), s.pushClip(drawnBoundary()), s.popClip(); },
       {0},
       {"push 2"},
       {"pop"}},
      {"each push undone last first, popped pushes left alone",
       [](OdGsGeometryStateStack& s) {
         // A popped transform stays on record as the pair 0, 1, whereas a popped clip vanishes
         // together with its push. Unwinding steps over the closed pair: it pops 4, then the clip,
         // then 1.
         s.pushTransform(shift(1)), s.pushClip(drawnBoundary()), s.pushTransform(shift(3)), s.popTransform();
         s.pushTransform(shift(4));
       },
       {0, 2, 0, 1, 0},
       {"push 1", "clip quiet", "push 3", "pop", "push 4"},
       {"pop", "unclip", "pop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGsGeometryStateStack stack;
    c.record(stack);
    EXPECT_EQ(stack.codes(), c.codes);
    OdStaticRxObject<StackLog> replayed, unwound;
    stack.replay(replayed);
    stack.unwind(unwound);
    EXPECT_EQ(replayed.calls, c.replayed);
    EXPECT_EQ(unwound.calls, c.unwound);
    // A copy replays the same.
    OdGsGeometryStateStack copy;
    copy.copyFrom(stack);
    OdStaticRxObject<StackLog> again;
    copy.replay(again);
    EXPECT_EQ(again.calls, c.replayed);
  }
}

TEST(GeometryStateStack, RecordedClipsNeverDrawTheirBoundaryAgainAndKeepTheirObject) {
  const OdGiClipBoundary source = drawnBoundary();
  const OdGiAbstractClipBoundary object;
  // Of the boundary's settings only drawBoundary is cleared in the copy. Replaying a clip must not
  // draw its outline a second time, but it must still cut at the same planes and points.
  std::unique_ptr<OdGsClipRecord> plain = copyClipRecord(source, nullptr);
  std::unique_ptr<OdGsClipRecord> withObject = copyClipRecord(source, &object);
  for (const OdGsClipRecord* r : {plain.get(), withObject.get()}) {
    EXPECT_FALSE(r->boundary.drawBoundary);
    EXPECT_TRUE(r->boundary.frontClipOn);
    EXPECT_TRUE(r->boundary.backClipOn);
    EXPECT_EQ(r->boundary.points.size(), 1u);
  }
  EXPECT_EQ(plain->object, nullptr);
  ASSERT_NE(withObject->object, nullptr);
  // The record holds an object of its own, not the caller's pointer, so it does not depend on how
  // long the caller's object lives.
  EXPECT_NE(withObject->object.get(), &object);

  OdGsGeometryStateStack stack;
  stack.pushClipWithObject(source, &object);
  stack.pushClip(source);
  OdStaticRxObject<StackLog> log;
  stack.replay(log);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"clip+object quiet", "clip quiet"}));
}

using TestDevice = gstest::VectorizeTestDevice;

// Makes a child state of the context's current state while it is being drawn.
class Branch : public gstest::TestDrawable {
 public:
  // Must be set before the drawable is drawn, since it is used without a check.
  OdGsRegenContext* context = nullptr;
  // Filled in by a const method, hence mutable. Holding the state here keeps it alive after the
  // drawing, so that the test can look at it.
  mutable OdGsUpdateStatePtr made;
  std::vector<OdSmartPtr<Branch>> nested;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    made = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(*context, nullptr));
    // The new state has to be current before the nested drawables are drawn, because their states
    // become children of whichever state is current. Nothing switches back afterwards, so the walk
    // ends in the innermost state.
    context->switchState(made.get(), false);
    for (const auto& n : nested) draw->worldGeometry()->drawNestedDrawable(n.get());
    return true;
  }
};

class UpdateStateTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<TestDevice>::createObject();
    device->setOutputRect({0, 0, 100, 100});
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdGsViewPtr v = device->makeView(nullptr, nullptr);
    device->adoptView(v.get());
    view = static_cast<OdGsBaseViewVectorizer*>(v.get());
    // The shared data of a regeneration looks at the views registered with the model; without this
    // call there would be none to find.
    model->addViewReference(view);
  }
  void TearDown() override {
    // The fixture's view pointer is a raw one and the device holds the view, so the model has to
    // let go of it before the device is released.
    model->removeViewReference(view);
    device.releaseHeld();
    model.releaseHeld();
    GsTest::TearDown();
  }
  OdSmartPtr<TestDevice> device;
  OdSmartPtr<OdGsBaseModel> model;
  OdGsBaseViewVectorizer* view = nullptr;
};

TEST_F(UpdateStateTest, PathEntriesLinkToTheNearestOtherObjectBelowTheRoot) {
  OdGsRegenSharedData shared(nullptr, *view, *model);
  // One view is registered with the model, so the highest index is 0.
  EXPECT_EQ(shared.highestViewIndex, 0);
  OdGsBaseVectorizer& v = view->vectorizer();
  v.startViewPass();
  OdGsRegenContext context(v, shared, 0, nullptr);
  ASSERT_EQ(context.currentState(), shared.rootState.get());
  // Ids may repeat: two drawables made with the same number are separate objects that name the
  // same database object.
  auto make = [&](int id) {
    OdSmartPtr<Branch> b = OdRxObjectImpl<Branch>::createObject();
    b->id = gstest::fakeId(id);
    b->context = &context;
    return b;
  };
  // outer > same object again > inner
  OdSmartPtr<Branch> outer = make(1), again = make(1), inner = make(2);
  outer->nested.push_back(again);
  again->nested.push_back(inner);
  // Drawing outer draws the others inside it and leaves a chain of states below the root: outer at
  // depth 1, again at 2 and inner at 3.
  v.drawNestedDrawable(outer.get());

  ASSERT_TRUE(outer->made && again->made && inner->made);
  EXPECT_EQ(outer->made->depth(), 1);
  EXPECT_EQ(inner->made->depth(), 3);
  EXPECT_EQ(outer->made->pathEntry().objectId, gstest::fakeId(1));
  EXPECT_EQ(outer->made->pathEntry().parent, nullptr);  // under the root
  EXPECT_EQ(again->made->pathEntry().parent, nullptr);  // the parent names the same object
  // The id 2 differs from that of the state right above, so the link goes to the nearer of the two
  // entries with id 1.
  EXPECT_EQ(inner->made->pathEntry().parent, &again->made->pathEntry());
  EXPECT_EQ(context.currentState(), inner->made.get());

  // Back to the top: the context leaves state by state.
  context.moveToState(shared.rootState.get());
  EXPECT_EQ(context.currentState(), shared.rootState.get());
}

TEST_F(UpdateStateTest, ChildrenBorrowOrCopyTheTraitsTheyAreGiven) {
  OdGsRegenSharedData shared(nullptr, *view, *model);
  OdGsRegenContext context(view->vectorizer(), shared, 0, nullptr);
  OdGiEffectiveTraitsData red, byBlock;
  // The two lineweights differ so that the traits and the by-block traits cannot be mistaken for
  // each other.
  red.lineweight = 35;
  byBlock.lineweight = 50;
  OdGsUpdateStatePtr parent = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  parent->setTraits(&red, &byBlock, false, nullptr);
  // Both bits of 0x6 are set when the state holds copies of the two sets of traits it was given.
  // The child below, given none, has them clear.
  EXPECT_EQ(parent->flags() & 0x6, 0x6u);
  EXPECT_NE(parent->traits(), &red);
  // States created from here on are children of this one, which is where they take their traits
  // from.
  context.switchState(parent.get(), false);

  OdGsUpdateStatePtr borrowing = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  const OdGePoint3d at(1, 2, 3);
  // Null traits mean sharing the parent's: the pointers are equal, so the parent has to outlive
  // this state.
  borrowing->setTraits(nullptr, nullptr, true, &at);
  EXPECT_EQ(borrowing->traits(), parent->traits());
  EXPECT_EQ(borrowing->byBlockTraits(), parent->byBlockTraits());
  EXPECT_EQ(borrowing->flags() & 0xE, 0x8u);
  ASSERT_NE(borrowing->point(), nullptr);

  OdGsUpdateStatePtr placed = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  // The transform belongs to the child itself, while its traits still come from the parent.
  placed->setTraitsAndTransform(nullptr, nullptr, OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 0)));
  EXPECT_EQ(placed->traits(), parent->traits());
  EXPECT_EQ(placed->transform()(0, 3), 5.0);
  // Releasing the borrowers first leaves the parent's copies intact (the sanitizer build checks).
  borrowing.reset();
  placed.reset();
  EXPECT_EQ(parent->traits()->lineweight, 35);
  // The parent is destroyed before the context, because locals go in reverse order, so the context
  // must not be left standing in it.
  context.switchState(shared.rootState.get(), false);
}

TEST_F(UpdateStateTest, AChainIsClaimedForOneViewOnlyAsAWhole) {
  struct Case {
    const char* name;
    // Zero means that no view has claimed the definition.
    OdUInt32 outer, inner;  // claims held before
    bool claimed;
  };
  const Case cases[] = {
      {"unclaimed", 0, 0, true},
      {"claimed by the same view", 3, 0, true},
      {"one claimed by another view", 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdStaticRxObject<OdGsSharedRefDefinition> outerDef, innerDef;
    outerDef.setClaimingView(c.outer);
    innerDef.setClaimingView(c.inner);
    OdGsSharedDefinitionLink outer(nullptr, &outerDef);
    // Links form a chain through raw pointers, so the outer link has to outlive the inner one. The
    // root of the inner link is the outermost one.
    OdGsSharedDefinitionLink inner(&outer, &innerDef);
    EXPECT_EQ(inner.root, &outer);
    // Claiming starts at the inner link and covers the chain up to the root, or nothing. In the
    // last row the inner definition belongs to view 4, so view 3 is refused and the outer one
    // stays at 0 instead of being half claimed.
    EXPECT_EQ(inner.claimForView(3), c.claimed);
    EXPECT_EQ(outerDef.claimingView(), c.claimed ? 3u : c.outer);
    EXPECT_EQ(innerDef.claimingView(), c.claimed ? 3u : c.inner);
  }
}

TEST_F(UpdateStateTest, FinishingABranchMakesItsParentCurrentAndRunsItsCallbacksLastFirst) {
  OdGsRegenSharedData shared(nullptr, *view, *model);
  OdGsRegenContext context(view->vectorizer(), shared, 0, nullptr);
  // Each state is made current before the next is created, which gives the chain a, b, c below the
  // root.
  OdGsUpdateStatePtr a = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  context.switchState(a.get(), false);
  OdGsUpdateStatePtr b = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  context.switchState(b.get(), false);
  OdGsUpdateStatePtr c = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  context.switchState(c.get(), false);

  // b's branch finishes while the walk is in c: a becomes current.
  static std::vector<int> order;
  order.clear();
  // The argument is a number dressed up as a pointer. It is never dereferenced, just turned back
  // into the number to record the order.
  b->addCallback(reinterpret_cast<void*>(1),
                 [](void* arg, OdGsUpdateState*) { order.push_back(int(reinterpret_cast<std::intptr_t>(arg))); });
  b->addCallback(reinterpret_cast<void*>(2),
                 [](void* arg, OdGsUpdateState*) { order.push_back(int(reinterpret_cast<std::intptr_t>(arg))); });
  // The current state is c, below b, so finishing b has to climb past both to reach a.
  b->finish();
  EXPECT_EQ(context.currentState(), a.get());
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  b->finish();  // the callbacks ran once
  EXPECT_EQ(order.size(), 2u);
  // The child is released before its parent, and the context then leaves a, which would otherwise
  // be destroyed while still current.
  c.reset();
  b.reset();
  context.switchState(shared.rootState.get(), false);
}

TEST_F(UpdateStateTest, TheContextMergesIntoTheStateItLeaves) {
  OdGsRegenSharedData shared(nullptr, *view, *model);
  OdGsRegenContext context(view->vectorizer(), shared, 0, nullptr);
  OdGsUpdateState* root = shared.rootState.get();
  // Set by hand, as if something had been drawn while the root was current.
  context.awareness = 0x8;
  context.lineweightIndex = 4;
  // Switching to the current state merges nothing.
  context.switchState(root, false);
  EXPECT_EQ(root->accumulator().awareness, 0u);
  EXPECT_EQ(context.awareness, 0x8u);

  OdGsUpdateStatePtr child = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  // Leaving the root hands it what the context gathered and empties the context, so that the child
  // does not count the root's bits as its own.
  context.switchState(child.get(), false);
  // Extents stayed empty: only the bits and the lineweight went up.
  EXPECT_EQ(root->accumulator().awareness, 0x8u);
  EXPECT_EQ(root->accumulator().lineweightIndex, 4u);
  EXPECT_FALSE(root->accumulator().extents.isNonEmpty());
  EXPECT_EQ(context.awareness, 0u);

  context.extents.includePoint(OdGePoint3d(1, 1, 1));
  context.lineweightIndex = 2;
  // Merges into the child first and then makes its parent current. The child ends up with
  // lineweight index 2, its own, and not the 4 gathered under the root.
  context.leaveState();
  EXPECT_EQ(context.currentState(), root);
  EXPECT_EQ(child->accumulator().lineweightIndex, 2u);
  EXPECT_TRUE(child->accumulator().extents.isNonEmpty());
}

TEST_F(UpdateStateTest, TransformsRecordedInABranchGoWithItAndAreReplayedOnLeaving) {
  OdGsRegenSharedData shared(nullptr, *view, *model);
  OdGsBaseVectorizer& v = view->vectorizer();
  v.startViewPass();
  OdGsRegenContext context(v, shared, 0, nullptr);
  EXPECT_FALSE(v.recordingMark());  // one thread: nothing recorded
  // Turned on by hand, so that the next push is recorded as it would be for a walk that hands
  // branches on.
  v.setRecordingMark(true);
  v.stackMatrix(shift(7));
  ASSERT_NE(v.savedStateRecord(), nullptr);
  OdGsUpdateStatePtr child = OdGsUpdateStatePtr::adopt(new OdGsUpdateState(context, nullptr));
  // With true the record made so far moves into the child: the vectorizer is left without one and
  // the child holds the single code 0, the push of 7.
  context.switchState(child.get(), true);
  EXPECT_EQ(v.savedStateRecord(), nullptr);
  ASSERT_NE(child->recordedStack(), nullptr);
  EXPECT_EQ(child->recordedStack()->codes(), std::vector<OdUInt32>{0});
  // Takes the transform off the vectorizer, so the 7 found after leaving can only come from
  // replaying the child's record.
  v.unstackMatrix();
  context.leaveState();
  // The branch's transform is back in force for what follows.
  EXPECT_EQ(v.stackedModelMatrix()(0, 3), 7.0);
  // Balances the push that the replay made.
  v.unstackMatrix();
  v.setRecordingMark(false);
  EXPECT_EQ(v.savedStateRecord(), nullptr);
}

TEST_F(UpdateStateTest, ARootWithoutViewsHasNoHighestViewIndex) {
  OdSmartPtr<OdGsBaseModel> alone = OdRxObjectImpl<OdGsBaseModel>::createObject();
  // The view passed in is not registered with this model, so it does not count: the index is -1
  // and there are no marks.
  OdGsRegenSharedData shared(nullptr, *view, *alone);
  EXPECT_EQ(shared.highestViewIndex, -1);
  EXPECT_TRUE(shared.viewMarks.empty());
}

}  // namespace

}  // namespace gs_update_state_test

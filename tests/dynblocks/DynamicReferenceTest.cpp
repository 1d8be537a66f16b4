// A reference to a dynamic block shows what its property values select: setting a property runs
// the graph in the reference's own copy, and the actions move, stretch, scale, rotate and hide the
// entities of its representation block; the definition stays as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "text/attributes/OdDbAttribute.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"

namespace dynblocks_reference_test {

using dyntest::idsOf;
using dyntest::indices;
using dyntest::make;
using dyntest::open;

// Tests reach this class's helpers from lambdas that take a DynamicReferenceTest&, so the helpers
// are public: the class that TEST_F generates derives from this one and could not use a protected
// member through a reference to its base. The helpers only add nodes to the fixture's graph; a
// test must still link them and insert a reference before a property can be read.
class DynamicReferenceTest : public dyntest::DynamicReferenceFixture {
 public:
  // A linear parameter named "Width" from (0, 0) to (10, 0).
  OdInt32 addWidth() {
    // The base length is 10, so the end point delta an action receives is the property value less
    // 10: a value of 14 gives (4, 0). The expected coordinates in the tests below rest on this.
    OdSmartPtr<OdDbBlockLinearParameter> width = make<OdDbBlockLinearParameter>();
    width->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    // The name goes straight into the implementation object. The static_cast holds because the
    // object was made as exactly this parameter type a few lines up. The name is what
    // property("Width") later looks for, so it must match the text used there.
    OdDbBlockLinearParameterImpl* impl =
        static_cast<OdDbBlockLinearParameterImpl*>(OdDbObjectImpl::getImpl(width.get()));
    impl->m_distanceName = OdString(OD_T("Width"));
    // The returned node id is the parameter's identity in the graph: connections, links and the
    // stored data of a reference all use it.
    return addNode(width);
  }
  // A polar parameter from (0, 0) to (10, 0): distance "Reach", angle "Turn".
  OdInt32 addReach() {
    OdSmartPtr<OdDbBlockPolarParameter> polar = make<OdDbBlockPolarParameter>();
    polar->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    auto* impl = static_cast<OdDbBlockPolarParameterImpl*>(OdDbObjectImpl::getImpl(polar.get()));
    impl->m_distanceName = OdString(OD_T("Reach"));
    impl->m_angleName = OdString(OD_T("Turn"));
    // The end point and the angle reference both lie on the X axis, so the parameter starts at
    // distance 10 and angle 0. Setting "Turn" to pi/2 is therefore a rotation by the full pi/2,
    // and setting "Reach" to 14 is a growth of 4.
    impl->m_angleReferencePoint = OdGePoint3d(10, 0, 0);
    return addNode(polar);
  }
  // Connections "DeltaX" and "DeltaY" of an action to the parameter's end point deltas.
  static void linkDeltas(OdDbBlockAction* action, OdInt32 parameter) {
    // The first name is the action's input, the last one the parameter's output that feeds it. A
    // connection only says where a value comes from; every caller also calls linkNodes from the
    // parameter to the action to put the edge into the graph. Polar stretch and array actions in
    // these tests are linked without any such connection.
    action->connectTo(OdString(OD_T("DeltaX")), parameter, OdString(OD_T("EndXDelta")));
    action->connectTo(OdString(OD_T("DeltaY")), parameter, OdString(OD_T("EndYDelta")));
  }
};

// Runs one table of cases through the same steps: build a graph over two lines, insert a
// reference, set one property, then compare the lines shown with the expected ones. The lines of
// the definition are read again at the end of each case, so an action that worked on the
// definition instead of the copy fails even when the picture is right.
TEST_F(DynamicReferenceTest, EachActionFamilyShapesTheRepresentationOnly) {
  using Lines = std::vector<std::pair<OdGePoint3d, OdGePoint3d>>;
  // Each case brings its own graph but shares the two lines, so lines that its action does not
  // select must appear in the expected list at their old coordinates. The list is compared by
  // index: a first, then b.
  struct Case {
    const char* what;
    // Builds the graph over the lines a (0,0)-(10,0) and b (10,0)-(10,5).
    std::function<void(DynamicReferenceTest&, OdDbObjectId a, OdDbObjectId b)> build;
    const char* property;
    double value;
    Lines expected;
  };
  // The angle properties are set in radians.
  const double quarter = std::numbers::pi / 2;
  const Case cases[] = {
      {"a stretch moves the chosen stretch points",
       [](DynamicReferenceTest& t, OdDbObjectId a, OdDbObjectId b) {
         const OdInt32 width = t.addWidth();
         auto stretch = make<OdDbBlockStretchAction>();
         stretch->setSelectionSet(idsOf({a, b}));
         // Index 1 is the end point of line a, index 0 its start. Only the end moves by (4, 0), so
         // a grows to (14, 0), while b has both points listed and shifts as a whole, keeping the
         // corner joined.
         stretch->addStretchEntity(a, indices({1}));
         stretch->addStretchEntity(b, indices({0, 1}));
         linkDeltas(stretch.get(), width);
         t.m_graph->linkNodes(width, t.addNode(stretch));
       },
       "Width",
       14.0,
       {{{0, 0, 0}, {14, 0, 0}}, {{14, 0, 0}, {14, 5, 0}}}},
      {"a move translates its selection",
       [](DynamicReferenceTest& t, OdDbObjectId, OdDbObjectId b) {
         const OdInt32 width = t.addWidth();
         auto move = make<OdDbBlockMoveAction>();
         // Only b is selected, so the two lines come apart: the width grows by 2, b goes from x =
         // 10 to x = 12, and a still ends at 10.
         move->setSelectionSet(idsOf({b}));
         linkDeltas(move.get(), width);
         t.m_graph->linkNodes(width, t.addNode(move));
       },
       "Width",
       12.0,
       {{{0, 0, 0}, {10, 0, 0}}, {{12, 0, 0}, {12, 5, 0}}}},
      {"a move of X only drops the Y part",
       [](DynamicReferenceTest& t, OdDbObjectId, OdDbObjectId b) {
         OdSmartPtr<OdDbBlockLinearParameter> diagonal = make<OdDbBlockLinearParameter>();
         // The base vector (3, 4) has length 5. Setting the distance to 10 doubles it to (6, 8),
         // which makes the delta (3, 4). With both parts non-zero the case can tell a filtered
         // move from a full one: b goes to x = 13 and its Y values stay 0 and 5.
         diagonal->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0));
         static_cast<OdDbBlockLinearParameterImpl*>(OdDbObjectImpl::getImpl(diagonal.get()))->m_distanceName =
             OdString(OD_T("Width"));
         const OdInt32 width = t.addNode(diagonal);
         auto move = make<OdDbBlockMoveAction>();
         move->setSelectionSet(idsOf({b}));
         // Kind 1 is the X-only move; without this call the case would use the default kind, as
         // the move case above does.
         move->setKind(1);
         linkDeltas(move.get(), width);
         t.m_graph->linkNodes(width, t.addNode(move));
       },
       "Width",
       10.0,
       {{{0, 0, 0}, {10, 0, 0}}, {{13, 0, 0}, {13, 5, 0}}}},
      {"a scale follows the parameter's ratio about its base point",
       [](DynamicReferenceTest& t, OdDbObjectId a, OdDbObjectId) {
         const OdInt32 width = t.addWidth();
         auto scale = make<OdDbBlockScaleAction>();
         scale->setSelectionSet(idsOf({a}));
         scale->setBasePoint(OdGePoint3d(0, 0, 0));
         // The action takes the parameter's ratio rather than a delta: 20 / 10 = 2. About the base
         // point (0, 0) the end of a goes from 10 to 20 and its start stays put.
         scale->connectTo(OdString(OD_T("Scale")), width, OdString(OD_T("Scale")));
         t.m_graph->linkNodes(width, t.addNode(scale));
       },
       "Width",
       20.0,
       {{{0, 0, 0}, {20, 0, 0}}, {{10, 0, 0}, {10, 5, 0}}}},
      {"a rotation turns its selection about the base point",
       [](DynamicReferenceTest& t, OdDbObjectId a, OdDbObjectId) {
         auto angle = make<OdDbBlockRotationParameter>();
         angle->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
         // The angle definition point is on the base line, so the angle starts at 0 and the delta
         // equals the value set. A quarter turn about (0, 0) takes the end of a from (10, 0) to
         // (0, 10).
         angle->setAngleDefinitionPoint(OdGePoint3d(10, 0, 0));
         static_cast<OdDbBlockRotationParameterImpl*>(OdDbObjectImpl::getImpl(angle.get()))->m_angleName =
             OdString(OD_T("Angle"));
         const OdInt32 parameter = t.addNode(angle);
         auto rotate = make<OdDbBlockRotateAction>();
         rotate->setSelectionSet(idsOf({a}));
         rotate->setBasePoint(OdGePoint3d(0, 0, 0));
         rotate->connectTo(OdString(OD_T("DeltaRotation")), parameter, OdString(OD_T("AngleDelta")));
         t.m_graph->linkNodes(parameter, t.addNode(rotate));
       },
       "Angle",
       quarter,
       {{{0, 0, 0}, {0, 10, 0}}, {{10, 0, 0}, {10, 5, 0}}}},
      {"a polar stretch stretches along the parameter when its distance grows",
       [](DynamicReferenceTest& t, OdDbObjectId a, OdDbObjectId b) {
         const OdInt32 reach = t.addReach();
         auto stretch = make<OdDbBlockPolarStretchAction>();
         // Line b is in the rotate-only set, so growth in distance must leave it alone. Only
         // vertex 1 of a moves, by 14 - 10 = 4 along the parameter's direction. The later "Turn"
         // case uses the same graph to show that an angle change does reach b.
         stretch->setRotateOnlySet(idsOf({b}));
         stretch->addStretchEntity(a, indices({1}));
         t.m_graph->linkNodes(reach, t.addNode(stretch));
       },
       "Reach",
       14.0,
       {{{0, 0, 0}, {14, 0, 0}}, {{10, 0, 0}, {10, 5, 0}}}},
      {"a polar stretch with a multiplier stretches by part of the growth",
       [](DynamicReferenceTest& t, OdDbObjectId a, OdDbObjectId) {
         const OdInt32 reach = t.addReach();
         auto stretch = make<OdDbBlockPolarStretchAction>();
         stretch->addStretchEntity(a, indices({1}));
         // The multiplier applies to the growth and not to the whole distance: (14 - 10) * 0.5 =
         // 2, so a ends at 12, not at 7.
         stretch->setDistanceMultiplier(0.5);
         t.m_graph->linkNodes(reach, t.addNode(stretch));
       },
       "Reach",
       14.0,
       {{{0, 0, 0}, {12, 0, 0}}, {{10, 0, 0}, {10, 5, 0}}}},
      {"a polar stretch turns both sets when the angle changes",
       [](DynamicReferenceTest& t, OdDbObjectId a, OdDbObjectId b) {
         const OdInt32 reach = t.addReach();
         auto stretch = make<OdDbBlockPolarStretchAction>();
         // A quarter turn about the parameter's base maps (x, y) to (-y, x). Line b goes from (10,
         // 0)-(10, 5) to (0, 10)-(-5, 10), and a ends at (0, 10), so the two lines still meet. The
         // distance stays 10, hence no stretch on top of the turn.
         stretch->setRotateOnlySet(idsOf({b}));
         stretch->addStretchEntity(a, indices({1}));
         t.m_graph->linkNodes(reach, t.addNode(stretch));
       },
       "Turn",
       quarter,
       {{{0, 0, 0}, {0, 10, 0}}, {{0, 10, 0}, {-5, 10, 0}}}},
      {"an XY parameter's horizontal distance drives a stretch",
       [](DynamicReferenceTest& t, OdDbObjectId a, OdDbObjectId b) {
         auto xy = make<OdDbBlockXYParameter>();
         xy->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 5, 0));
         // Only the horizontal distance gets a name here, and "Width" is the property the case
         // sets. Raising it from 10 to 14 gives an end delta of (4, 0): the vertical distance of 5
         // is unchanged, so the Y connection contributes nothing.
         static_cast<OdDbBlockXYParameterImpl*>(OdDbObjectImpl::getImpl(xy.get()))->m_xDistanceName =
             OdString(OD_T("Width"));
         const OdInt32 parameter = t.addNode(xy);
         auto stretch = make<OdDbBlockStretchAction>();
         stretch->setSelectionSet(idsOf({a, b}));
         stretch->addStretchEntity(a, indices({1}));
         stretch->addStretchEntity(b, indices({0, 1}));
         linkDeltas(stretch.get(), parameter);
         t.m_graph->linkNodes(parameter, t.addNode(stretch));
       },
       "Width",
       14.0,
       {{{0, 0, 0}, {14, 0, 0}}, {{14, 0, 0}, {14, 5, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once for this test, so each round first tears that
    // fixture down and then builds a new one. This keeps nodes and lines of one case out of the
    // next, and leaves the last SetUp to be matched by the framework's own TearDown. Ids and
    // pointers from an earlier round must not be used after this.
    TearDown();
    SetUp();
    const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    const OdDbObjectId b = addLine(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0));
    c.build(*this, a, b);
    // The graph has to be complete by now: the reference is inserted over the definition as the
    // case has built it.
    insert();
    OdDbDynBlockReferencePropertyPtr p = property(c.property);
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(p->setValue(OdResBuf::newWithDouble(40, c.value).get()));
    const std::vector<Shown> shown = shownLines();
    // The sizes must agree before the loop below indexes both lists, so this check ends the test
    // instead of just recording a failure.
    ASSERT_EQ(shown.size(), c.expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // A tolerance is needed because turned points are computed with sines and cosines: cos(pi/2)
      // is not exactly zero in floating point.
      EXPECT_TRUE(shown[i].start.isEqualTo(c.expected[i].first, OdGeTolerance(1e-9, 1e-9)))
          << i << ": " << shown[i].start.x << "," << shown[i].start.y;
      EXPECT_TRUE(shown[i].end.isEqualTo(c.expected[i].second, OdGeTolerance(1e-9, 1e-9)))
          << i << ": " << shown[i].end.x << "," << shown[i].end.y;
    }
    // Reading the property back shows that the graph kept the value it was given, not just that
    // the lines moved.
    EXPECT_NEAR(p->value()->doubleValue(), c.value, 1e-9);
    // The definition keeps its lines.
    EXPECT_EQ(open<OdDbLine>(a)->fetchEndPoint(), OdGePoint3d(10, 0, 0));
    // These comparisons carry no tolerance argument, unlike those on the shown lines: the
    // definition's points should be the very ones it was built with.
    EXPECT_EQ(open<OdDbLine>(b)->fetchStartPoint(), OdGePoint3d(10, 0, 0));
  }
}

TEST_F(DynamicReferenceTest, FlipsMirrorAboutTheFlipLineAndBack) {
  const OdDbObjectId a = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(10, 2, 0));
  auto flip = make<OdDbBlockFlipParameter>();
  // The flip line is the Y axis, so mirroring changes the sign of X and keeps Y: (10, 2) becomes
  // (-10, 2). The line has no symmetry about that axis, so a missing or doubled mirror shows up in
  // both end points.
  flip->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  flip->setFlipName(OdString(OD_T("Flip")));
  const OdInt32 parameter = addNode(flip);
  const OdInt32 grip = addNode(make<OdDbBlockFlipGrip>());
  // The parameter and its grip refer to each other, so both nodes are added first to get their
  // ids. The links then run from grip to parameter to action.
  flip->setGripNodeId(0, grip);
  m_graph->linkNodes(grip, parameter);
  auto action = make<OdDbBlockFlipAction>();
  action->setSelectionSet(idsOf({a}));
  action->connectTo(OdString(OD_T("Flip")), parameter, OdString(OD_T("Flip")));
  m_graph->linkNodes(parameter, addNode(action));
  insert();
  OdDbDynBlockReferencePropertyPtr state = property("Flip");
  ASSERT_FALSE(state.isNull());
  struct Step {
    OdInt16 value;
    OdGePoint3d start, end;
  };
  // State 1 is set twice in a row on purpose. The action has to go by the state and not by the
  // call: mirroring again on the second step would put the line back at (1, 0)-(10, 2). The last
  // step returns to state 0 and must restore the original points.
  const Step steps[] = {{1, {-1, 0, 0}, {-10, 2, 0}}, {1, {-1, 0, 0}, {-10, 2, 0}}, {0, {1, 0, 0}, {10, 2, 0}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    EXPECT_TRUE(state->setValue(OdResBuf::newWithInt16(70, s.value).get()));
    const std::vector<Shown> shown = shownLines();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].start.isEqualTo(s.start, OdGeTolerance(1e-9, 1e-9)));
    EXPECT_TRUE(shown[0].end.isEqualTo(s.end, OdGeTolerance(1e-9, 1e-9)));
    EXPECT_EQ(state->value()->int16Value(), s.value);
  }
}

TEST_F(DynamicReferenceTest, ArraysCopyAlongTheParameterAndStayBounded) {
  const OdDbObjectId post = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 2, 0));
  const OdInt32 width = addWidth();
  auto array = make<OdDbBlockArrayAction>();
  array->setSelectionSet(idsOf({post}));
  // The second spacing, 4, runs along X here, as the expected positions show: the post is repeated
  // at x = 0, 4, 8 and so on, with the parameter's distance deciding how many times.
  array->setSpacings(0, 4);
  m_graph->linkNodes(width, addNode(array));
  insert();
  OdDbDynBlockReferencePropertyPtr p = property("Width");
  ASSERT_FALSE(p.isNull());
  struct Step {
    double value;
    bool accepted;
    std::vector<double> xs;
  };
  // The number of items is the distance over the spacing, cut to a whole number: 12 / 4 gives 3
  // and 11.9 / 4 = 2.975 gives 2. 11.99999999999 / 4 falls short of 3 by only 2.5e-12 and still
  // counts as 3. The order matters too: going from three items to two, to one and then to four
  // shows that copies of the previous value are not left over.
  const Step steps[] = {
      {12.0, true, {0, 4, 8}},     {11.99999999999, true, {0, 4, 8}},  // a whole number of spacings up to 1e-10
      {11.9, true, {0, 4}},        {5.0, true, {0}},  // earlier copies go before new ones are made
      {16.0, true, {0, 4, 8, 12}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(p->setValue(OdResBuf::newWithDouble(40, s.value).get()), s.accepted);
    const std::vector<Shown> shown = shownLines();
    ASSERT_EQ(shown.size(), s.xs.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i].start.x, s.xs[i], 1e-9);
  }
  EXPECT_EQ(odDbArrayCount(2.9), 2);
  // 2.99999999999 is 1e-11 below 3, inside the 1e-10 allowance; 2.9 in the line above is far
  // outside it and is cut to 2.
  EXPECT_EQ(odDbArrayCount(2.99999999999), 3);
  // A spacing that would make millions of items is refused whole.
  array = open<OdDbBlockArrayAction>(array->ownId(), OdDb::kForWrite);
  // The new spacing goes into the definition's action. With a width of 20 it asks for 20 / 1e-5 =
  // 2,000,000 items.
  array->setSpacings(0, 1e-5);
  array = nullptr;
  OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId);
  // The reference works on its own copy of the graph, which still has the spacing of 4. Dropping
  // that copy makes the next setValue start from the definition as it is now; otherwise 20 / 4 = 5
  // items would be made.
  OdDbBlockRepresentationContext::contextOfReference(reference.get())->dropGraph();
  EXPECT_FALSE(p->setValue(OdResBuf::newWithDouble(40, 20.0).get()));
  // Only the post itself is left: the three copies from the width of 16 are gone and no new ones
  // were made.
  EXPECT_EQ(shownLines().size(), 1u);
}

// The copies of an array are whole copies: each takes its own copy of what the entity owns, here
// an extension dictionary holding an xrecord.
TEST_F(DynamicReferenceTest, ArrayCopiesTakeCopiesOfWhatTheirEntitiesOwn) {
  const OdDbObjectId post = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 2, 0));
  const OdInt32 width = addWidth();
  auto array = make<OdDbBlockArrayAction>();
  array->setSelectionSet(idsOf({post}));
  array->setSpacings(0, 4);
  m_graph->linkNodes(width, addNode(array));
  insert();
  {
    // The representation's own copy of the post carries the data.
    OdSmartPtr<OdDbBlockTableRecord> block = open<OdDbBlockTableRecord>(m_representationId);
    // The first entity of the representation is its copy of the post. The extension dictionary is
    // added to this copy and not to the definition's post, so the array can only pass the data on
    // if it copies from the representation.
    OdDbObjectPtr first = block->makeEntityIterator()->openCurrent(OdDb::kForWrite);
    first->ensureExtensionDictionary();
    OdDbXrecordPtr note = OdDbXrecord::createObject();
    note->replaceItems(OdResBuf::newWithInt16(70, 7).get());
    open<OdDbDictionary>(first->extensionDictionaryId(), OdDb::kForWrite)->putEntry(OdString(OD_T("NOTE")), note.get());
  }
  // 8 / 4 gives two items, the post and one copy. The scope above has ended by now, so the objects
  // it opened for write have been released before the property is set.
  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 8.0).get()));
  std::vector<OdDbObjectId> dictionaries;
  OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId);
  for (OdSmartPtr<OdDbObjectIterator> it =
           open<OdDbBlockTableRecord>(reference->fetchBlockRecordId())->makeEntityIterator();
       !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    const OdDbObjectId dictionaryId = entity->extensionDictionaryId();
    ASSERT_FALSE(dictionaryId.isNull());
    OdSmartPtr<OdDbDictionary> dictionary = open<OdDbDictionary>(dictionaryId);
    // Finding a dictionary is not enough: it must name this very entity as its owner. A copy that
    // merely pointed at the post's dictionary would fail here, and also in the comparison of the
    // two ids at the end.
    EXPECT_EQ(dictionary->recordedOwnerId(), entity->ownId());
    OdDbXrecordPtr note = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("NOTE"))).get());
    ASSERT_FALSE(note.isNull());
    dictionaries.push_back(dictionaryId);
  }
  ASSERT_EQ(dictionaries.size(), 2u);
  EXPECT_NE(dictionaries[0], dictionaries[1]);
}

TEST_F(DynamicReferenceTest, LookupsWriteTheMatchingRowIntoTheOtherParameters) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  auto size = make<OdDbBlockLookUpParameter>();
  // The parameter has to know the lookup action's node id, and the action's table has to know the
  // parameter's. So the parameter is added first, and setLookup is called once the action has its
  // id as well.
  const OdInt32 sizeNode = addNode(size);
  const OdInt32 width = addWidth();
  auto lookup = make<OdDbBlockLookupAction>();
  const OdInt32 lookupNode = addNode(lookup);
  size->setLookup(OdString(OD_T("Size")), lookupNode);
  OdDbBlockLookupColumn sizeColumn;
  sizeColumn.parameterNodeId = sizeNode;
  // The column is matched as text, while the width column below has value type 40, the code these
  // tests use for doubles. Table cells are text in both cases, so "20" must be converted before it
  // can become a distance.
  sizeColumn.valueType = 1;
  sizeColumn.connectionName = OdString(OD_T("lookupString"));
  OdDbBlockLookupColumn widthColumn;
  widthColumn.parameterNodeId = width;
  widthColumn.valueType = 40;
  widthColumn.connectionName = OdString(OD_T("UpdatedDistance"));
  // Two rows share the text "Large" with different widths. The allowed values still count three,
  // one for each row, and choosing "Large" must take the earlier row, giving 20 and never 30.
  lookup->setTable({sizeColumn, widthColumn}, {{OdString(OD_T("Small")), OdString(OD_T("10"))},
                                               {OdString(OD_T("Large")), OdString(OD_T("20"))},
                                               {OdString(OD_T("Large")), OdString(OD_T("30"))}});
  auto stretch = make<OdDbBlockStretchAction>();
  stretch->setSelectionSet(idsOf({a}));
  stretch->addStretchEntity(a, indices({1}));
  linkDeltas(stretch.get(), width);
  const OdInt32 stretchNode = addNode(stretch);
  // The links form one chain: size, lookup, width, stretch. The lookup has to write the width
  // before the stretch reads its deltas, so a missing link in the middle would leave the line at
  // its old length.
  m_graph->linkNodes(sizeNode, lookupNode);
  m_graph->linkNodes(lookupNode, width);
  m_graph->linkNodes(width, stretchNode);
  insert();
  OdDbDynBlockReferencePropertyPtr p = property("Size");
  ASSERT_FALSE(p.isNull());
  ASSERT_EQ(p->allowedValues().size(), 3u);
  struct Step {
    const char* value;
    double end;
  };
  // The first matching row wins; a text no row holds leaves the width alone (its unmatched text
  // is no distance).
  const Step steps[] = {{"Large", 20}, {"Small", 10}, {"large", 10}, {"Large", 20}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    EXPECT_TRUE(p->setValue(OdResBuf::newWithString(1, OdString(s.value)).get()));
    EXPECT_EQ(p->value()->stringValue(), OdString(s.value));
    EXPECT_NEAR(shownLines().front().end.x, s.end, 1e-9);
  }
  // The action answers each column under its property name and node.
  OdString name;
  // The name is built from the connection name and the node id, since several columns could use
  // the same connection name for different parameters.
  name.printFormatted(OD_T("lookupString_%d"), static_cast<int>(sizeNode));
  EXPECT_EQ(lookup->connectionValue(name).isNull(), false);
  EXPECT_EQ(odDbLookupText(OdResBuf::newWithDouble(40, 2.5).get()), OdString(OD_T("2.5")));
  // Converting text to a whole number skips the leading blank and stops at the first character
  // that is no digit, so " 42mm" gives 42.
  EXPECT_EQ(odDbLookupValue(OdString(OD_T(" 42mm")), 90)->int32Value(), 42);
}

TEST_F(DynamicReferenceTest, VisibilityStatesHideAndShowTheControlledEntities) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0));
  const OdDbObjectId c = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0));
  auto visibility = make<OdDbBlockVisibilityParameter>();
  visibility->setVisibilityName(OdString(OD_T("Visibility")));
  // c is not controlled: no state hides it.
  visibility->setControlledEntities(idsOf({a, b}));
  // The state added first is the one a new reference starts in, as the check on "Open" below
  // shows. Changing the order of these calls changes that default.
  visibility->addState({OdString(OD_T("Open")), idsOf({a}), {}});
  // "Closed" does not list c, yet c stays visible in every step: a state can only hide entities
  // that are in the controlled set.
  visibility->addState({OdString(OD_T("Closed")), idsOf({b}), {}});
  visibility->addState({OdString(OD_T("Both")), idsOf({a, b, c}), {}});
  addNode(visibility);
  insert();
  OdDbDynBlockReferencePropertyPtr state = property("Visibility");
  ASSERT_FALSE(state.isNull());
  ASSERT_EQ(state->allowedValues().size(), 3u);
  EXPECT_EQ(state->value()->stringValue(), OdString(OD_T("Open")));

  struct Step {
    const char* value;
    bool accepted;
    std::vector<bool> visible;
  };
  // Each refused value must leave the visibility of the step before it: "closed" keeps the picture
  // of "Closed", and "Nowhere" keeps that of "Open". The last column, for c, is true throughout.
  const Step steps[] = {
      {"Closed", true, {false, true, true}},   {"closed", false, {false, true, true}},  // names compare exactly
      {"Both", true, {true, true, true}},      {"Open", true, {true, false, true}},
      {"Nowhere", false, {true, false, true}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(state->setValue(OdResBuf::newWithString(1, OdString(s.value)).get()), s.accepted);
    const std::vector<Shown> shown = shownLines();
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shown[i].visible, s.visible[i]) << i;
  }
  // The definition's entities never change visibility.
  EXPECT_EQ(open<OdDbLine>(a)->effectiveVisibility(), 0);
  EXPECT_EQ(open<OdDbLine>(b)->effectiveVisibility(), 0);
}

TEST_F(DynamicReferenceTest, StateIsKeptPerReferenceAndBadValuesAreRefused) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdInt32 width = addWidth();
  auto stretch = make<OdDbBlockStretchAction>();
  stretch->setSelectionSet(idsOf({a}));
  stretch->addStretchEntity(a, indices({1}));
  linkDeltas(stretch.get(), width);
  m_graph->linkNodes(width, addNode(stretch));
  insert();
  OdDbDynBlockReferencePropertyPtr p = property("Width");
  ASSERT_FALSE(p.isNull());
  // 15 differs from the default of 10, so a value read back later cannot be mistaken for the one
  // in the definition.
  ASSERT_TRUE(p->setValue(OdResBuf::newWithDouble(40, 15.0).get()));

  // The parameter's values live in the reference's extension dictionary, named by node id.
  OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId);
  // The data is reached step by step through nested dictionaries, and each level is asserted
  // before the next is opened, because the following line dereferences it.
  OdSmartPtr<OdDbDictionary> extension = open<OdDbDictionary>(reference->extensionDictionaryId());
  ASSERT_FALSE(extension.isNull());
  OdSmartPtr<OdDbDictionary> representation =
      OdSmartPtr<OdDbDictionary>::cast(extension->openEntry(OdString(OD_T("AcDbBlockRepresentation"))).get());
  ASSERT_FALSE(representation.isNull());
  OdSmartPtr<OdDbDictionary> cache =
      OdSmartPtr<OdDbDictionary>::cast(representation->openEntry(OdString(OD_T("AppDataCache"))).get());
  ASSERT_FALSE(cache.isNull());
  OdSmartPtr<OdDbDictionary> data =
      OdSmartPtr<OdDbDictionary>::cast(cache->openEntry(OdString(OD_T("ACAD_ENHANCEDBLOCKDATA"))).get());
  ASSERT_FALSE(data.isNull());
  // The key is the decimal text of the parameter's node id. Node ids must therefore stay the same
  // between the definition's graph and the reference's, or stored values would no longer find
  // their parameter.
  EXPECT_TRUE(data->hasName(OdString(std::to_string(width).c_str())));
  // Beside them, the record naming the definition the representation stands for.
  OdDbBlockRepresentationDataPtr repData =
      OdDbBlockRepresentationDataPtr::cast(representation->openEntry(OdString(OD_T("AcDbRepData"))).get());
  ASSERT_FALSE(repData.isNull());
  EXPECT_EQ(repData->blockId(), m_definitionId);

  // A new view reads the stored value back through a fresh working graph.
  OdSmartPtr<OdDbBlockRepresentationContext> context =
      OdDbBlockRepresentationContext::contextOfReference(reference.get());
  ASSERT_FALSE(context.isNull());
  // Without this the next line might only read what the live working graph remembers. With the
  // graph gone, 15 can come only from the data stored with the reference; a value of 10 would mean
  // that the parameter fell back to its definition.
  context->dropGraph();
  EXPECT_NEAR(p->value()->doubleValue(), 15.0, 1e-9);

  // Values no drawing can hold change nothing.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(p->setValue(OdResBuf::newWithDouble(40, bad).get()));
    EXPECT_EQ(shownLines().front().end, OdGePoint3d(15, 0, 0));
  }
  // A value of the wrong kind is refused.
  EXPECT_FALSE(p->setValue(OdResBuf::newWithString(1, OdString(OD_T("wide"))).get()));
}

// A reference that inserts the definition itself, as one left at its defaults does, gets an
// anonymous block of its own when a property changes; the definition keeps its entities.
TEST_F(DynamicReferenceTest, AReferenceOfTheDefinitionItselfGetsABlockOfItsOwn) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0));
  const OdInt32 width = addWidth();
  auto move = make<OdDbBlockMoveAction>();
  move->setSelectionSet(idsOf({b}));
  linkDeltas(move.get(), width);
  m_graph->linkNodes(width, addNode(move));
  OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::newInstance();
  // This test does not use insert(), because the reference must point at the definition and not at
  // a representation block. It has to set m_referenceId itself, since that is how the reference is
  // found again afterwards.
  reference->assignBlockRecord(m_definitionId);
  m_referenceId = open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get());
  // Releases the reference, which is still open from being created, before property() and the
  // checks below open it again by id.
  reference = nullptr;

  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 13.0).get()));
  const OdDbObjectId inserted = open<OdDbBlockReference>(m_referenceId)->fetchBlockRecordId();
  // The reference must have switched to another block, and that block must be anonymous, as it
  // belongs to this reference alone and has no name of its own.
  EXPECT_NE(inserted, m_definitionId);
  EXPECT_TRUE(open<OdDbBlockTableRecord>(inserted)->isAnonymous());
  const std::vector<Shown> shown = shownLines();
  ASSERT_EQ(shown.size(), 2u);
  // Line a is outside the move's selection, so its copy keeps its end at 10 while b's copy starts
  // at 10 + 3 = 13.
  EXPECT_TRUE(shown[0].end.isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_TRUE(shown[1].start.isEqualTo(OdGePoint3d(13, 0, 0), OdGeTolerance(1e-9, 1e-9))) << shown[1].start.x;
  EXPECT_EQ(open<OdDbLine>(a)->fetchEndPoint(), OdGePoint3d(10, 0, 0));
  EXPECT_EQ(open<OdDbLine>(b)->fetchStartPoint(), OdGePoint3d(10, 0, 0));
}

// The block a reference of the definition gets is a copy of the definition as a whole: its base
// point too, so that nothing moves. Attributes whose position is locked then stand where the
// definitions of their tags put them; an unlocked one stays where it was put.
TEST_F(DynamicReferenceTest, TheCopiedBlockKeepsItsBaseAndLockedAttributesFollowTheirDefinitions) {
  addLine(OdGePoint3d(5, 0, 0), OdGePoint3d(15, 0, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(15, 0, 0), OdGePoint3d(15, 5, 0));
  {
    OdSmartPtr<OdDbBlockTableRecord> definition = open<OdDbBlockTableRecord>(m_definitionId, OdDb::kForWrite);
    // A base point away from zero is what makes this test tell something: with an origin of (0, 0)
    // a copy that lost its base would look the same.
    OdDbBlockTableRecordImpl::getImpl(definition.get())->m_origin = OdGePoint3d(5, 0, 0);
    for (const char* tag : {"LOCKED", "FREE"}) {
      OdDbAttributeDefinitionPtr attdef = OdDbAttributeDefinition::createObject();
      attdef->setTag(OdString(tag));
      // Both definitions put their text at (7, 3) in the block. The attributes themselves start at
      // (0, 50), far from there, so it is plain which of them has been moved.
      attdef->setBasePoint(OdGePoint3d(7, 3, 0));
      definition->addEntity(attdef.get());
    }
  }
  const OdInt32 width = addWidth();
  auto move = make<OdDbBlockMoveAction>();
  move->setSelectionSet(idsOf({b}));
  linkDeltas(move.get(), width);
  m_graph->linkNodes(width, addNode(move));
  OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(m_definitionId);
  reference->assignPosition(OdGePoint3d(100, 0, 0));
  m_referenceId = open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get());
  for (const char* tag : {"LOCKED", "FREE"}) {
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    attribute->setTag(OdString(tag));
    attribute->setBasePoint(OdGePoint3d(0, 50, 0));
    // The tag is wrapped in std::string so that the characters are compared; == on two char
    // pointers would compare addresses.
    attribute->setLockPositionInBlock(std::string(tag) == "LOCKED");
    reference->addAttribute(attribute.get());
  }
  reference = nullptr;

  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 13.0).get()));
  reference = open<OdDbBlockReference>(m_referenceId);
  const OdDbObjectId inserted = reference->fetchBlockRecordId();
  ASSERT_NE(inserted, m_definitionId);
  EXPECT_EQ(open<OdDbBlockTableRecord>(inserted)->fetchOrigin(), OdGePoint3d(5, 0, 0));
  // The definition keeps its name, so the change neither renamed it nor took it over as the
  // reference's block.
  EXPECT_EQ(open<OdDbBlockTableRecord>(m_definitionId)->recordName(), OdString(OD_T("DOOR")));
  // The first line still starts at the reference's position.
  OdGePoint3d start = shownLines().front().start;
  // Shown lines are in block coordinates, so the point is taken through the reference's transform:
  // 5 - 5 + 100 = 100. If the copied block had its base at zero, the result would be 105.
  start.transformBy(reference->blockTransform());
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(100, 0, 0))) << start.x;
  std::vector<OdGePoint3d> positions;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce())
    positions.push_back(OdDbAttributePtr::cast(it->openCurrent().get())->basePoint());
  ASSERT_EQ(positions.size(), 2u);
  // The locked attribute ends at its definition's point seen through the reference: X is 7 - 5 +
  // 100 = 102 and Y stays 3. The unlocked one is compared exactly, since nothing should have
  // touched it.
  EXPECT_TRUE(positions[0].isEqualTo(OdGePoint3d(102, 3, 0))) << positions[0].x << " " << positions[0].y;
  EXPECT_EQ(positions[1], OdGePoint3d(0, 50, 0));
}

// A change is one undo step: undone, the reference inserts the definition again and shows its
// lines as they were; redone, it has its own block with the change.
TEST_F(DynamicReferenceTest, AChangeUndoesAndRedoesAsOneStep) {
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0));
  const OdInt32 width = addWidth();
  auto move = make<OdDbBlockMoveAction>();
  move->setSelectionSet(idsOf({b}));
  linkDeltas(move.get(), width);
  m_graph->linkNodes(width, addNode(move));
  OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(m_definitionId);
  m_referenceId = open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get());
  reference = nullptr;
  OdDbDynBlockReferencePropertyPtr p = property("Width");
  // Closes the step that holds all the building above. Without it the undo below would take back
  // the insertion of the reference together with the change.
  m_db->finishUndoStep();

  ASSERT_TRUE(p->setValue(OdResBuf::newWithDouble(40, 13.0).get()));
  const OdDbObjectId copied = open<OdDbBlockReference>(m_referenceId)->fetchBlockRecordId();
  // The width goes from 10 to 13, but the step to be undone also holds the new block and the
  // switch of the reference to it. All of that must come back with a single undo.
  ASSERT_NE(copied, m_definitionId);
  m_db->undoLastStep();
  EXPECT_EQ(open<OdDbBlockReference>(m_referenceId)->fetchBlockRecordId(), m_definitionId);
  EXPECT_EQ(shownLines()[1].start, OdGePoint3d(10, 0, 0));
  m_db->redoLastStep();
  // Redo must bring back the same block under the same id, not make another copy.
  EXPECT_EQ(open<OdDbBlockReference>(m_referenceId)->fetchBlockRecordId(), copied);
  EXPECT_TRUE(shownLines()[1].start.isEqualTo(OdGePoint3d(13, 0, 0), OdGeTolerance(1e-9, 1e-9)));
}

TEST_F(DynamicReferenceTest, OrdinaryBlocksAreNotDynamic) {
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  insert();
  // The tag of the representation block ends in something other than a handle.
  OdSmartPtr<OdDbBlockTableRecord> block = open<OdDbBlockTableRecord>(m_representationId, OdDb::kForWrite);
  OdResBufPtr tag = OdResBuf::newWithString(1001, OdString(OD_T("AcDbBlockRepBTag")));
  // The tag's application name is the usual one, but an integer follows it. No definition can be
  // found from that, so the block has to count as an ordinary one instead of causing a failure.
  tag->linkNext(OdResBuf::newWithInt16(1070, 1).get());
  block->replaceXData(tag.get());
  block = nullptr;
  OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite);
  OdDbDynBlockReference view(reference.get());
  EXPECT_FALSE(view.hasDynamicDefinition());
  OdArray<OdDbDynBlockReferencePropertyPtr> properties;
  // On such a reference the calls stay harmless: no properties are collected, and a conversion
  // reports false because there is nothing to convert.
  view.collectProperties(properties);
  EXPECT_TRUE(properties.isEmpty());
  EXPECT_FALSE(view.convertToStaticBlock(OdString(OD_T("PLAIN"))));
}

TEST_F(DynamicReferenceTest, ConvertingMakesAnOrdinaryNamedBlock) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdInt32 width = addWidth();
  auto stretch = make<OdDbBlockStretchAction>();
  stretch->setSelectionSet(idsOf({a}));
  stretch->addStretchEntity(a, indices({1}));
  linkDeltas(stretch.get(), width);
  m_graph->linkNodes(width, addNode(stretch));
  insert();
  // The width is changed first, so that the block being converted differs from the definition. The
  // end at 12, checked below, shows that converting keeps the current shape and does not go back
  // to the default of 10.
  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 12.0).get()));
  OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite);
  OdDbDynBlockReference view(reference.get());
  ASSERT_TRUE(view.hasDynamicDefinition());
  EXPECT_EQ(view.definitionBlockId(), m_definitionId);
  ASSERT_TRUE(view.convertToStaticBlock(OdString(OD_T("DOOR12"))));
  OdSmartPtr<OdDbBlockTableRecord> block = open<OdDbBlockTableRecord>(reference->fetchBlockRecordId());
  EXPECT_EQ(block->recordName(), OdString(OD_T("DOOR12")));
  // The tag in the extended data ties the representation to its definition. It has to go, or the
  // renamed block would still be taken for a dynamic one.
  EXPECT_TRUE(block->xDataFor(OdString(OD_T("AcDbBlockRepBTag"))).isNull());
  EXPECT_EQ(shownLines().front().end, OdGePoint3d(12, 0, 0));
  reference = nullptr;
  OdSmartPtr<OdDbBlockReference> again = open<OdDbBlockReference>(m_referenceId);
  // A new view over the reopened reference is used, so the answer comes from the stored objects
  // and not from anything the first view may have kept.
  EXPECT_FALSE(OdDbDynBlockReference(again.get()).hasDynamicDefinition());
}

// A reference nested in a dynamic block keeps its attributes in the representation: the copy's
// attributes are its own, in the drawing, and they follow the actions that move the reference.
TEST_F(DynamicReferenceTest, NestedReferencesKeepTheirAttributesInTheRepresentation) {
  OdSmartPtr<OdDbBlockTable> table = open<OdDbBlockTable>(m_db->idOfBlockTable(), OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTableRecord> bolt = OdDbBlockTableRecord::newInstance();
  bolt->setRecordName(OdString(OD_T("BOLT")));
  const OdDbObjectId boltId = table->addRecord(bolt.get());
  table = nullptr;
  bolt = nullptr;
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  OdSmartPtr<OdDbBlockReference> nested = OdDbBlockReference::newInstance();
  nested->assignBlockRecord(boltId);
  nested->assignPosition(OdGePoint3d(10, 0, 0));
  const OdDbObjectId nestedId = open<OdDbBlockTableRecord>(m_definitionId, OdDb::kForWrite)->addEntity(nested.get());
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTag(OdString(OD_T("SIZE")));
  attribute->setPlainString(OdString(OD_T("M8")));
  attribute->setBasePoint(OdGePoint3d(10, 1, 0));
  const OdDbObjectId attributeId = nested->addAttribute(attribute.get());
  attribute = nullptr;
  nested = nullptr;
  const OdInt32 width = addWidth();
  auto move = make<OdDbBlockMoveAction>();
  // The selection names only the nested reference. Its attribute is not listed, so it can reach
  // its new place only by following its owner.
  move->setSelectionSet(idsOf({nestedId}));
  linkDeltas(move.get(), width);
  m_graph->linkNodes(width, addNode(move));
  // The reference inserts the definition itself, so the first change copies it.
  OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::newInstance();
  reference->assignBlockRecord(m_definitionId);
  m_referenceId = open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get());
  reference = nullptr;

  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 14.0).get()));
  const OdDbObjectId inserted = open<OdDbBlockReference>(m_referenceId)->fetchBlockRecordId();
  ASSERT_NE(inserted, m_definitionId);
  OdSmartPtr<OdDbBlockReference> copy;
  for (OdSmartPtr<OdDbObjectIterator> it = open<OdDbBlockTableRecord>(inserted)->makeEntityIterator(); !it->isAtEnd();
       it->stepOnce())
    if (copy.isNull()) copy = OdSmartPtr<OdDbBlockReference>::cast(it->openCurrent().get());
  ASSERT_FALSE(copy.isNull());
  // The width grows by 4, so the reference goes from (10, 0) to (14, 0), and its attribute,
  // checked below, from (10, 1) to (14, 1).
  EXPECT_TRUE(copy->fetchPosition().isEqualTo(OdGePoint3d(14, 0, 0), OdGeTolerance(1e-9, 1e-9)));
  std::vector<OdDbObjectId> copied;
  for (OdDbObjectIteratorPtr it = copy->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce())
    copied.push_back(it->currentId());
  ASSERT_EQ(copied.size(), 1u);
  // The copied attribute must be a different object that names the copy as its owner. Sharing the
  // original would make a change in this representation show in the definition's reference too.
  EXPECT_NE(copied[0], attributeId);
  OdDbAttributePtr copiedAttribute = open<OdDbAttribute>(copied[0]);
  ASSERT_FALSE(copiedAttribute.isNull());
  EXPECT_EQ(copiedAttribute->recordedOwnerId(), copy->ownId());
  EXPECT_EQ(copiedAttribute->plainString(), OdString(OD_T("M8")));
  EXPECT_TRUE(copiedAttribute->basePoint().isEqualTo(OdGePoint3d(14, 1, 0), OdGeTolerance(1e-9, 1e-9)));
  // The definition's reference and its attribute stay where they were.
  EXPECT_EQ(open<OdDbAttribute>(attributeId)->recordedOwnerId(), nestedId);
  EXPECT_EQ(open<OdDbAttribute>(attributeId)->basePoint(), OdGePoint3d(10, 1, 0));
}

// A drawing saved with a changed dynamic reference loads as itself: the reference shows its
// representation, reads its stored value back and changes again from there.
TEST_F(DynamicReferenceTest, ChangedReferencesRoundTripThroughTheFileFormats) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdInt32 width = addWidth();
  auto stretch = make<OdDbBlockStretchAction>();
  stretch->setSelectionSet(idsOf({a}));
  stretch->addStretchEntity(a, indices({1}));
  linkDeltas(stretch.get(), width);
  m_graph->linkNodes(width, addNode(stretch));
  stretch = nullptr;
  insert();
  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 14.0).get()));
  // Object ids belong to one database, so the reference cannot be found by id in a loaded drawing.
  // Its handle is written to the file and stays the same, which makes it the key for the search.
  const OdUInt64 referenceHandle = m_referenceId.handleValue();
  // Nothing may be open for write while the drawing is saved.
  m_graph = nullptr;
  struct Case {
    const char* what;
    int kind, version;
  };
  const Case cases[] = {{"DWG 2000", 0, OdDb::kDwgVersionR2000},
                        {"DXF 2013", 1, OdDb::kDwgVersionR2013},
                        {"binary DXF 2010", 2, OdDb::kDwgVersionR2010}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The source drawing is only read here. The change to 12 further down is made in the loaded
    // drawing, so each format starts from a width of 14.
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), c.kind, c.version);
    OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes);
    ASSERT_FALSE(loaded.isNull());
    OdSmartPtr<OdDbBlockReference> reference =
        open<OdDbBlockReference>(loaded->idFromHandle(OdObjectHandle(referenceHandle)), OdDb::kForWrite);
    ASSERT_FALSE(reference.isNull());
    OdDbDynBlockReference view(reference.get());
    ASSERT_TRUE(view.hasDynamicDefinition());
    OdSmartPtr<OdDbBlockTableRecord> shown = open<OdDbBlockTableRecord>(reference->fetchBlockRecordId());
    OdDbLinePtr line = OdDbLinePtr::cast(shown->makeEntityIterator()->openCurrent().get());
    ASSERT_FALSE(line.isNull());
    EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(14, 0, 0), OdGeTolerance(1e-9, 1e-9)));
    // The entity is released before the property is set, because setting it changes the lines of
    // the block.
    line = nullptr;
    OdArray<OdDbDynBlockReferencePropertyPtr> properties;
    view.collectProperties(properties);
    OdDbDynBlockReferencePropertyPtr loadedWidth;
    for (const OdDbDynBlockReferencePropertyPtr& p : properties)
      if (p->propertyName() == OdString(OD_T("Width"))) loadedWidth = p;
    ASSERT_FALSE(loadedWidth.isNull());
    EXPECT_NEAR(loadedWidth->value()->doubleValue(), 14.0, 1e-9);
    ASSERT_TRUE(loadedWidth->setValue(OdResBuf::newWithDouble(40, 12.0).get()));
    // The block is asked for again after the change instead of reusing the earlier pointer, so the
    // line examined is the one the reference shows now. An end at 12 proves that the loaded graph,
    // selection and connections still work, not just the stored value.
    shown = open<OdDbBlockTableRecord>(reference->fetchBlockRecordId());
    line = OdDbLinePtr::cast(shown->makeEntityIterator()->openCurrent().get());
    EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(12, 0, 0), OdGeTolerance(1e-9, 1e-9)))
        << line->fetchEndPoint().x;
  }
}

}  // namespace dynblocks_reference_test

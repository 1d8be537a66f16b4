// Two-point parameters: the connections the actions read, the key-point moves, the grip ids of a
// DXF record, and the instance data with its negated normal.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "database/filers/OdDbRecordingFiler.h"
#include "dynblocks/elements/OdDbBlockLinearParameter.h"
#include "dynblocks/elements/OdDbBlockRotationParameter.h"
#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "tests/dynblocks/DynBlocksFixture.h"
#include "tests/support/TestText.h"

namespace dynblocks_two_point_test {

class TwoPointParameterTest : public dyntest::DynBlocksFixture {
 protected:
  // A linear parameter serves as the concrete class, handled through the two-point base that the
  // tests are about.
  static OdSmartPtr<OdDbBlock2PtParameter> make() {
    return OdSmartPtr<OdDbBlock2PtParameter>::cast(OdDbBlockLinearParameter::desc()->createInstance().get());
  }
  // A missing connection is recorded as a failure and read as NaN, which equals nothing, so the
  // caller's comparison fails as well and no null value is dereferenced.
  static double real(const OdDbBlock2PtParameter* p, const char* name) {
    OdResBufPtr value = p->connectionValue(OdString(name));
    EXPECT_FALSE(value.isNull()) << name;
    return value.isNull() ? std::nan("") : value->doubleValue();
  }
};

TEST_F(TwoPointParameterTest, ConnectionsTellHowThePointsMoved) {
  OdSmartPtr<OdDbBlock2PtParameter> p = make();
  p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  EXPECT_EQ(real(p, "DistanceDelta"), 0.0);
  EXPECT_EQ(real(p, "Scale"), 1.0);
  EXPECT_EQ(real(p, "AngleDelta"), 0.0);

  // The end swung up a quarter turn, then the frame was mirrored.
  OdArray<OdInt32> end;
  end.push_back(1);
  // Index 1 is the end point, which goes from (10,0) to (0,10): the length stays 10 and only the
  // angle changes.
  p->moveKeyPoints(end, OdGeVector3d(-10, 10, 0));
  struct Case {
    const char* name;
    double value;
  };
  const double quarter = std::numbers::pi / 2;
  // EndX still gives the defined 10, and EndXDelta is 0 - 10 = -10. XScale is 0 / 10 = 0; YScale
  // is 0 as well, because the defined points have no extent in y to divide by.
  const Case cases[] = {
      {"UpdatedAngle", quarter}, {"AngleDelta", quarter}, {"DistanceDelta", 0.0}, {"XScale", 0.0},
      {"YScale", 0.0},           {"UpdatedEndY", 10.0},   {"EndX", 10.0},         {"EndXDelta", -10.0},
      {"UpdatedDistanceY", 10.0}};
  for (const Case& c : cases) EXPECT_NEAR(real(p, c.name), c.value, 1e-12) << c.name;
  // Connection names are case-sensitive; an unknown one gives null.
  EXPECT_TRUE(p->connectionValue(OdString(OD_T("updatedangle"))).isNull());
  // Mirroring in z leaves the points, which have z = 0, where they are and turns the normal over.
  // Seen about the reversed normal, the quarter turn counts the other way: a full turn less a
  // quarter is three quarters.
  p->transformElementBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 1, -1)));
  EXPECT_EQ(p->normal(), OdGeVector3d(0, 0, -1));
  EXPECT_NEAR(real(p, "UpdatedAngle"), 3 * quarter, 1e-12);

  // Two indices move both points; one index other than 0 moves the end.
  OdArray<OdInt32> both;
  // The number of indices decides, not their values: 1 given twice moves the base as well, taking
  // the points to (1,0) and (1,10).
  both.push_back(1);
  both.push_back(1);
  p->moveKeyPoints(both, OdGeVector3d(1, 0, 0));
  EXPECT_EQ(p->updatedBasePoint(), OdGePoint3d(1, 0, 0));
  OdArray<OdInt32> five;
  // A single index that names no point is taken as the end: (1,10) + (0,1) = (1,11), with the base
  // left alone.
  five.push_back(5);
  p->moveKeyPoints(five, OdGeVector3d(0, 1, 0));
  EXPECT_EQ(p->updatedEndPoint(), OdGePoint3d(1, 11, 0));
  EXPECT_EQ(p->updatedBasePoint(), OdGePoint3d(1, 0, 0));

  // A zero-length parameter has scale 0 rather than a division by zero.
  OdSmartPtr<OdDbBlock2PtParameter> flat = make();
  // Both points coincide, so there is no defined length to divide by.
  flat->setDefinitionPoints(OdGePoint3d(2, 2, 0), OdGePoint3d(2, 2, 0));
  EXPECT_EQ(real(flat, "Scale"), 0.0);
}

// The definition points and angle stay those of the block definition whatever the points did since.
TEST_F(TwoPointParameterTest, DefinitionAccessorsAnswerTheDefinedPoints) {
  struct Case {
    OdGePoint3d base, end;
    double angle;
  };
  const double quarter = std::numbers::pi / 2;
  // One direction for each quarter turn. The last points down and must give three quarters, not
  // minus one, so angles run from 0 up to a full turn.
  const Case cases[] = {{OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), 0.0},
                        {OdGePoint3d(1, 1, 0), OdGePoint3d(1, 5, 0), quarter},
                        {OdGePoint3d(2, 0, 0), OdGePoint3d(-3, 0, 0), 2 * quarter},
                        {OdGePoint3d(0, 0, 0), OdGePoint3d(0, -2, 0), 3 * quarter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    OdSmartPtr<OdDbBlock2PtParameter> p = make();
    p->setDefinitionPoints(c.base, c.end);
    OdArray<OdInt32> end;
    end.push_back(1);
    // The offset changes the direction of each of these lines, so an accessor that read the moved
    // points would fail the angle check.
    p->moveKeyPoints(end, OdGeVector3d(7, 7, 0));
    EXPECT_EQ(p->basePoint(), c.base);
    EXPECT_EQ(p->endPoint(), c.end);
    EXPECT_NEAR(p->definitionAngle(), c.angle, 1e-12);
    // Shows that the move did take place, without which the checks above would prove nothing.
    EXPECT_EQ(p->updatedEndPoint(), c.end + OdGeVector3d(7, 7, 0));
  }
}

TEST_F(TwoPointParameterTest, DxfGripCountsFillTheLastSlots) {
  struct Case {
    const char* what;
    int count;
    std::vector<int> ids;
    OdResult result;
    std::vector<int> grips;
  };
  // The ids are laid against the end of the four slots, starting at slot 4 - count: two ids go to
  // slots 2 and 3, and a count of 3 starts at slot 1 even if just one id follows. A count of 6
  // fills from slot 0 and drops the ids that no longer fit. A count of 0 is refused.
  const Case cases[] = {
      {"two ids", 2, {7, 8}, eOk, {0, 0, 7, 8}},
      {"four ids", 4, {1, 2, 3, 4}, eOk, {1, 2, 3, 4}},
      {"more ids than slots", 6, {1, 2, 3, 4, 5, 6}, eOk, {1, 2, 3, 4}},
      {"fewer ids than counted", 3, {9}, eOk, {0, 9, 0, 0}},
      {"no grips", 0, {}, eBadDxfSequence, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbBlock2PtParameter> source = make();
    auto filer = OdDbRecordingDxfFiler::createObject();
    // The base class writes its own part; the two-point part is then written by hand, so that the
    // count can disagree with the ids that follow.
    source->OdDbBlockParameter::writeDxfFields(filer.get());
    filer->writeString(100, OdString(OD_T("AcDbBlock2PtParameter")));
    filer->writePoint3d(1011, OdGePoint3d(5, 0, 0));
    filer->writeInt16(170, static_cast<OdInt16>(c.count));
    for (int id : c.ids) filer->writeInt32(91, id);
    filer->writeInt16(177, 1);
    filer->rewind();
    OdSmartPtr<OdDbBlock2PtParameter> read = make();
    // The qualified call reads the two-point part alone. A virtual call would go to the linear
    // parameter's reader, and the record holds nothing for it.
    ASSERT_EQ(read->OdDbBlock2PtParameter::readDxfFields(filer.get()), c.result);
    if (c.result != eOk) continue;
    std::vector<int> grips;
    // Turns gripIndexOf round, from node to slot into slot to node. Nodes 1 to 9 cover the ids
    // used in the cases, and an index of 4 or more means that the node has no slot.
    for (OdInt32 node = 1; node <= 9; ++node)
      if (read->gripIndexOf(node) < 4) grips.resize(4), grips[static_cast<std::size_t>(read->gripIndexOf(node))] = node;
    if (grips.empty()) grips.assign(4, 0);
    for (int i = 0; i < 4; ++i)
      if (c.grips[static_cast<std::size_t>(i)] != 0) {
        EXPECT_EQ(grips[static_cast<std::size_t>(i)], c.grips[static_cast<std::size_t>(i)]);
      }
    EXPECT_EQ(read->updatedEndPoint(), OdGePoint3d(5, 0, 0));
  }
}

TEST_F(TwoPointParameterTest, InstanceDataKeepsThePointsAndTheNormal) {
  OdSmartPtr<OdDbBlock2PtParameter> p = make();
  p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  OdArray<OdInt32> end;
  end.push_back(1);
  p->moveKeyPoints(end, OdGeVector3d(2, 0, 0));
  OdResBufPtr data = p->saveInstanceData();
  OdResBufPtr last = OdResBuf::lastInChain(data.get());
  // The chain ends with the normal negated: (0,0,1) is stored as (0,0,-1), and loading turns it
  // back.
  EXPECT_EQ(last->pointValue(), OdGePoint3d(0, 0, -1));
  OdSmartPtr<OdDbBlock2PtParameter> other = make();
  ASSERT_TRUE(other->loadInstanceData(data.get()));
  EXPECT_EQ(other->normal(), OdGeVector3d(0, 0, 1));
  // Loading sets the current point as well as the updated one, here 4 + 2 = 6.
  EXPECT_EQ(other->currentEndPoint(), OdGePoint3d(6, 0, 0));
  EXPECT_EQ(other->updatedEndPoint(), OdGePoint3d(6, 0, 0));
  // A chain cut after the base point keeps what it set and answers false.
  OdArray<OdInt32> base;
  base.push_back(0);
  p->moveKeyPoints(base, OdGeVector3d(1, 0, 0));
  OdResBufPtr cut = p->saveInstanceData();
  OdResBufPtr item = cut;
  // Four steps from the head lead past the header to the base point; unlinking what follows leaves
  // a chain that ends there.
  for (int k = 0; k < 4; ++k) item = item->next();
  item->linkNext(nullptr);
  OdSmartPtr<OdDbBlock2PtParameter> partial = make();
  partial->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  EXPECT_FALSE(partial->loadInstanceData(cut.get()));
  // The base is taken from the cut chain, while the end keeps its defined place: a false answer
  // does not mean that the parameter is unchanged.
  EXPECT_EQ(partial->updatedBasePoint(), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(partial->updatedEndPoint(), OdGePoint3d(4, 0, 0));
}

// Stored chains of two forms: the updated points with the negated normal, and the two points alone
// (written by older versions), where the parameter keeps its own normal. Other shapes still fail.
TEST_F(TwoPointParameterTest, InstanceDataOfTwoOrThreePointsRestoresTheStoredState) {
  // The header of a flip parameter's chain followed by the given items.
  auto chain = [](std::initializer_list<OdResBufPtr> items) {
    // The header comes from a real flip parameter, so that the loader accepts the chain as its
    // own. Its last item is three steps from the head, and everything after that is replaced.
    OdSmartPtr<OdDbBlockFlipParameter> any =
        OdSmartPtr<OdDbBlockFlipParameter>::cast(OdDbBlockFlipParameter::desc()->createInstance().get());
    OdResBufPtr head = any->saveInstanceData();
    OdResBufPtr item = head;
    for (int k = 0; k < 3; ++k) item = item->next();
    item->linkNext(nullptr);
    // linkNext returns the item just linked, so each pass appends behind the one before.
    for (const OdResBufPtr& next : items) item = item->linkNext(next.get());
    return head;
  };
  auto point = [](double x, double y, double z) { return OdResBuf::newWithPoint3d(10, OdGePoint3d(x, y, z)); };
  auto state = [](OdInt16 value) { return OdResBuf::newWithInt16(70, value); };
  // The end, normal and flip state are those expected after the load, whether it succeeded or not.
  struct Case {
    const char* form;
    OdResBufPtr data;
    bool loads;
    OdGePoint3d end;
    OdGeVector3d normal;
    bool flipped;
  };
  // What follows the second point decides the form: another point is the negated normal, while an
  // integer is already the flip state and the normal stays as it was. A chain without the state
  // fails, yet its end point (8,0,0) has been taken by then. An integer in place of the end stops
  // the reading, so the point behind it is not picked up and the end stays at 5.
  const Case cases[] = {
      {"three points",
       chain({point(1, 0, 0), point(7, 0, 0), point(0, 0, -1), state(1)}),
       true,
       {7, 0, 0},
       {0, 0, 1},
       true},
      {"three points, normal down",
       chain({point(1, 0, 0), point(7, 0, 0), point(0, 0, 1), state(1)}),
       true,
       {7, 0, 0},
       {0, 0, -1},
       true},
      {"two points", chain({point(1, 0, 0), point(8, 0, 0), state(1)}), true, {8, 0, 0}, {0, 0, -1}, true},
      {"two points, no state", chain({point(1, 0, 0), point(8, 0, 0)}), false, {8, 0, 0}, {0, 0, -1}, false},
      {"one point", chain({point(1, 0, 0), state(1)}), false, {5, 0, 0}, {0, 0, -1}, false},
      {"end point mistyped",
       chain({point(1, 0, 0), state(0), point(8, 0, 0), state(1)}),
       false,
       {5, 0, 0},
       {0, 0, -1},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    OdSmartPtr<OdDbBlockFlipParameter> p =
        OdSmartPtr<OdDbBlockFlipParameter>::cast(OdDbBlockFlipParameter::desc()->createInstance().get());
    p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0));
    // The parameter's own normal is down, so a chain that does not store one visibly keeps it.
    ASSERT_TRUE(p->loadInstanceData(chain({point(0, 0, 0), point(5, 0, 0), point(0, 0, 1), state(0)}).get()));
    // The point (0,0,1) loaded here is the negated form of a normal pointing down. The state 0
    // loaded with it makes a flip in the cases visible.
    ASSERT_EQ(p->normal(), OdGeVector3d(0, 0, -1));
    EXPECT_EQ(p->loadInstanceData(c.data.get()), c.loads);
    EXPECT_EQ(p->updatedEndPoint(), c.end);
    EXPECT_EQ(p->currentEndPoint(), c.end);
    EXPECT_EQ(p->normal(), c.normal);
    EXPECT_EQ(p->updatedFlipState(), c.flipped);
  }
  // A linear parameter's chain of two points ends there; its distance is the stored one.
  OdSmartPtr<OdDbBlock2PtParameter> linear = make();
  linear->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0));
  OdResBufPtr data = linear->saveInstanceData();
  OdResBufPtr item = data;
  for (int k = 0; k < 3; ++k) item = item->next();
  // Linking behind the last header item replaces the saved points with (2,0) and (2,9), which are
  // 9 apart where the defined ones are 5 apart. No normal follows, so the parameter keeps +z.
  item->linkNext(point(2, 0, 0).get())->linkNext(point(2, 9, 0).get());
  ASSERT_TRUE(linear->loadInstanceData(data.get()));
  EXPECT_EQ(linear->updatedDistance(), 9.0);
  EXPECT_EQ(linear->currentDistance(), 9.0);
  EXPECT_EQ(linear->normal(), OdGeVector3d(0, 0, 1));
}

// Rotation and polar parameters store their angle reference point after the two-point items: the
// newer form after the negated normal, the older one right after the two points, where the
// parameter keeps its own normal. Fewer points still fail.
TEST_F(TwoPointParameterTest, AngleParametersReadTheirReferencePointFromEitherForm) {
  auto point = [](double x, double y, double z) { return OdResBuf::newWithPoint3d(10, OdGePoint3d(x, y, z)); };
  // The reference point is a separate member of each implementation class, so the class descriptor
  // has to choose the cast. This works for rotation and polar parameters alone, as whatever is not
  // a rotation is taken as polar.
  const auto referenceOf = [](const OdDbBlock2PtParameter* p) {
    if (OdDbBlockRotationParameter::desc() == p->classDescriptor())
      return static_cast<OdDbBlockRotationParameterImpl*>(OdDbBlock2PtParameterImpl::getImpl(p))->m_angleReferencePoint;
    return static_cast<OdDbBlockPolarParameterImpl*>(OdDbBlock2PtParameterImpl::getImpl(p))->m_angleReferencePoint;
  };
  struct Case {
    const char* form;
    std::vector<OdResBufPtr> items;
    bool loads;
    OdGeVector3d normal;
  };
  // The number of points tells the forms apart: of four, the third is the negated normal and the
  // fourth the reference; of three, the third is the reference itself. With two there is no
  // reference and the load fails.
  const Case cases[] = {
      {"newer: two points, normal, reference",
       {point(1, 0, 0), point(7, 0, 0), point(0, 0, -1), point(1, 5, 0)},
       true,
       {0, 0, 1}},
      {"older: two points, reference", {point(1, 0, 0), point(7, 0, 0), point(1, 5, 0)}, true, {0, 0, -1}},
      {"two points alone", {point(1, 0, 0), point(7, 0, 0)}, false, {0, 0, -1}},
  };
  for (OdRxClass* cls : {OdDbBlockRotationParameter::desc(), OdDbBlockPolarParameter::desc()})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dbtest::narrow(cls->className())) + ": " + c.form);
      OdSmartPtr<OdDbBlock2PtParameter> p = OdSmartPtr<OdDbBlock2PtParameter>::cast(cls->createInstance().get());
      p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0));
      // Pointing the normal down makes a kept normal differ from the +z that the newer form
      // stores.
      OdDbBlock2PtParameterImpl::getImpl(p.get())->m_normal = OdGeVector3d(0, 0, -1);
      OdResBufPtr chain = p->saveInstanceData();
      OdResBufPtr item = chain;
      // Keeps the parameter's own header, which differs by class, and cuts off the saved points.
      for (int k = 0; k < 3; ++k) item = item->next();
      item->linkNext(nullptr);
      // The same items are linked again for the second class. That works because each link is set
      // anew and the last item has none after it.
      for (const OdResBufPtr& next : c.items) item = item->linkNext(next.get());
      EXPECT_EQ(p->loadInstanceData(chain.get()), c.loads);
      // After a failed load the parameter may be partly filled, so its state is not checked.
      if (!c.loads) continue;
      EXPECT_EQ(p->updatedEndPoint(), OdGePoint3d(7, 0, 0));
      EXPECT_EQ(p->normal(), c.normal);
      EXPECT_EQ(referenceOf(p.get()), OdGePoint3d(1, 5, 0));
    }
}

}  // namespace dynblocks_two_point_test

// Value sets and the parameters that clamp through them: a table of drags and property values of
// the linear and polar parameters against the points they give.

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "database/filers/OdDbRecordingFiler.h"
#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "tests/dynblocks/DynBlocksFixture.h"

namespace dynblocks_linear_test {

// Instances come from the runtime class descriptor and are cast back to T, so one helper serves
// the grips and parameters of both namespaces below.
template <class T>
OdSmartPtr<T> make() {
  return OdSmartPtr<T>::cast(T::desc()->createInstance().get());
}

// The values keep the order given and are not sorted, which the {4, 1} case below depends on.
OdDbBlockParamValueSet listOf(std::initializer_list<double> values) {
  OdDbBlockParamValueSet set;
  set.flags = OdDbBlockParamValueSet::kList;
  for (double v : values) set.values.push_back(v);
  return set;
}

// The increment flag is set even for a step of 0, which clamps to no grid; the tests use that to
// get a set with bounds alone. The bounds count only when their flags are passed: gridOf(0.5) has
// a maximum of 0 and still lets 8.1 become 8.0.
OdDbBlockParamValueSet gridOf(double increment, OdInt32 extraFlags = 0, double minimum = 0, double maximum = 0) {
  OdDbBlockParamValueSet set;
  set.flags = OdDbBlockParamValueSet::kIncrement | extraFlags;
  set.increment = increment;
  set.minimum = minimum;
  set.maximum = maximum;
  return set;
}

TEST(ParamValueSetTest, ClampsToListsGridsAndBounds) {
  struct Case {
    const char* what;
    OdDbBlockParamValueSet set;
    double value, reference, expected;
  };
  // In a list the reference competes with the entries: for 2.9 the reference 2.5 is 0.4 away and
  // the entry 4 is 1.1 away, so 2.5 wins; an empty list leaves only the reference. On a grid the
  // offset from the reference is rounded to whole steps: 8.3 - 10 is -3.4 steps of 0.5, rounded to
  // -3, which gives 8.5. The last case has its bounds crossed: 3 is above the maximum 2 and
  // becomes 2, without then being raised to the minimum 5.
  const Case cases[] = {
      {"reference nearer than every entry", listOf({1, 4}), 2.9, 2.5, 2.5},
      {"nearest entry", listOf({1, 4}), 3.2, 1, 4},
      {"tie goes to the first entry", listOf({1, 4}), 2.5, 1, 1},
      {"empty list", listOf({}), 7, 3, 3},
      {"grid below the reference", gridOf(0.5), 8.1, 10, 8.0},
      {"grid rounding up", gridOf(0.5), 8.3, 10, 8.5},
      {"grid tie goes up", gridOf(0.5), 10.25, 10, 10.5},
      {"step zero is no grid", gridOf(0.0), 8.3, 10, 8.3},
      {"step below the threshold", gridOf(1e-11), 8.3, 10, 8.3},
      {"maximum tested first", gridOf(0, OdDbBlockParamValueSet::kMinimum | OdDbBlockParamValueSet::kMaximum, 5, 2), 3,
       0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(c.set.clampValue(c.value, c.reference), c.expected);
  }
  // A step of 0 must not be divided by or taken as a grid with no points; any value passes.
  EXPECT_TRUE(gridOf(0.0).isValueAllowed(3.3, 1e-9));
  // The extra value is merged in and the result sorted, though the list was entered as 4, 1.
  const OdArray<double> shown = listOf({4, 1}).allowedValuesIncluding(3);
  EXPECT_EQ(std::vector<double>(shown.begin(), shown.end()), (std::vector<double>{1, 3, 4}));
}

class LinearParameterTest : public dyntest::DynBlocksFixture {};

TEST_F(LinearParameterTest, ValueSetRecordsAreBoundedAndShortListsKeepTheirNextGroup) {
  // A DWG list count no block holds is refused.
  auto dwg = OdDbRecordingDwgFiler::createObject();
  dwg->writeInt32(8);
  for (int k = 0; k < 3; ++k) dwg->writeDouble(0);
  // The count is the last thing written, with no values behind it. The reader has to refuse it by
  // its size, and the set must be left with an empty list.
  dwg->writeInt32(1000000000);
  dwg->rewind();
  OdDbBlockParamValueSet set;
  EXPECT_EQ(set.readDwgRecord(dwg.get()), eObjectImproperlyRead);
  EXPECT_TRUE(set.values.isEmpty());

  // A DXF count of three with two values: the group after them is left to the parameter.
  auto dxf = OdDbRecordingDxfFiler::createObject();
  // The list values are written under 144, a code not passed to the reader; it lies three above
  // the 141 that is.
  dxf->writeString(307, OdString());
  dxf->writeInt32(96, 8);
  dxf->writeInt16(175, 3);
  dxf->writeDouble(144, 1.0);
  dxf->writeDouble(144, 2.0);
  dxf->writeString(305, OdString(OD_T("Width")));
  dxf->rewind();
  // The set was just shown to be empty, so the two values counted next come from this record
  // alone.
  set.readDxfRecord(dxf.get(), 96, 141, 175, 307);
  EXPECT_EQ(set.values.size(), 2u);
  // The reader learns that the list has ended only by meeting a group that is not 144. That group
  // must stay unread, or the parameter would lose its "Width" text.
  EXPECT_EQ(dxf->nextGroupCode(), 305);
}

// Each case starts from a line from (0, 0, 0) to (10, 0, 0). A drag goes through the grip and the
// graph; a property value is set on the parameter directly, with no evaluation. The drag field is
// read only for the first kind, distance and scale only for the second.
TEST_F(LinearParameterTest, DragsAndPropertiesGiveTheseEndPoints) {
  struct Case {
    const char* what;
    OdInt16 baseLocation;
    OdDbBlockParamValueSet set;
    bool byProperty;  // else a drag of the end grip
    OdGeVector3d drag;
    double distance;
    double scale;
    OdGePoint3d base, end;
  };
  // A drag of (3, 4, 0) adds 3 to the length, giving 13. With base location 1 that length is
  // spread about the middle at x = 5, so the ends are -1.5 and 11.5. With the list {5, 20} a
  // length of 18 goes to 20, nearer than 5 or the original 10. The grid of 4 is counted from the
  // original length: 13 becomes 10 + 4 = 14, not the multiple 12. A property of 20 under a scale
  // of 2 is 10 in the block.
  const Case cases[] = {
      {"drag keeps only the part along the line", 0, {}, false, {3, 4, 0}, 0, 1, {0, 0, 0}, {13, 0, 0}},
      {"drag about the middle", 1, {}, false, {3, 4, 0}, 0, 1, {-1.5, 0, 0}, {11.5, 0, 0}},
      {"drag snaps to the list", 0, listOf({5, 20}), false, {8, 0, 0}, 0, 1, {0, 0, 0}, {20, 0, 0}},
      {"drag snaps to the grid", 0, gridOf(4), false, {3, 0, 0}, 0, 1, {0, 0, 0}, {14, 0, 0}},
      {"property under a scale", 0, {}, true, {}, 20, 2, {0, 0, 0}, {10, 0, 0}},
      {"property clamped to the maximum",
       0,
       gridOf(0, OdDbBlockParamValueSet::kMaximum, 0, 12),
       true,
       {},
       30,
       1,
       {0, 0, 0},
       {12, 0, 0}},
      {"property about the middle", 1, {}, true, {}, 14, 1, {-2, 0, 0}, {12, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
    OdSmartPtr<OdDbBlockLinearGrip> grip = make<OdDbBlockLinearGrip>();
    OdSmartPtr<OdDbBlockLinearParameter> p = make<OdDbBlockLinearParameter>();
    grip->setLocation(OdGePoint3d(10, 0, 0));
    p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    p->setBaseLocation(c.baseLocation);
    p->distanceValueSet() = c.set;
    // A node id exists only once the object is in the graph, so both inserts come before the grip
    // is assigned and linked. The link runs from grip to parameter, which lets a run started at
    // the grip reach the parameter.
    const OdInt32 gripNode = graph->insertNode(grip.get());
    graph->insertNode(p.get());
    p->setGripNodeId(1, gripNode);
    graph->linkNodes(gripNode, p->nodeId());
    p->updateDerivedValues();
    if (c.byProperty) {
      OdResBufPtr value = OdResBuf::newWithDouble(40, c.distance);
      ASSERT_TRUE(p->setPropertyValue(OdString(OD_T("UpdatedDistance")), OdGeMatrix3d::makeUniformScaling(c.scale),
                                      value.get()));
    } else {
      grip->setUpdatedPosition(grip->updatedPosition() + c.drag);
      OdArray<OdInt32> start;
      start.push_back(gripNode);
      ASSERT_TRUE(graph->runWithContext(nullptr, &start));
      // The parameter also writes the result back to the grip. Dragged to (13, 4, 0), it is put on
      // the line at (13, 0, 0), or at 11.5 when the length is spread about the middle.
      EXPECT_EQ(grip->updatedPosition(), c.end);
      // The orientation is the whole vector from base to end, not a unit vector.
      EXPECT_EQ(grip->orientation(), c.end - c.base);
    }
    EXPECT_EQ(p->updatedBasePoint(), c.base);
    EXPECT_EQ(p->updatedEndPoint(), c.end);
  }
}

TEST_F(LinearParameterTest, DistancesTooSmallOrOfAnotherKindAreRefused) {
  OdSmartPtr<OdDbBlockLinearParameter> p = make<OdDbBlockLinearParameter>();
  p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdGeMatrix3d identity;
  // Zero, a distance under the threshold, an integer and a null pointer all give false here, not
  // an exception, and the end point must not have moved.
  for (OdResBufPtr value : {OdResBuf::newWithDouble(40, 0.0), OdResBuf::newWithDouble(40, 1e-11),
                            OdResBuf::newWithInt16(70, 5), OdResBufPtr()}) {
    EXPECT_FALSE(p->setPropertyValue(OdString(OD_T("UpdatedDistance")), identity, value.get()));
    EXPECT_EQ(p->updatedEndPoint(), OdGePoint3d(10, 0, 0));
  }
  OdResBufPtr origin = p->propertyValue(OdString(OD_T("Origin")));
  ASSERT_FALSE(origin.isNull());
  EXPECT_EQ(origin->typeCode(), 11);
}

TEST_F(LinearParameterTest, PolarEndGripMovesFreelyAndTheAngleIsAProperty) {
  OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
  OdSmartPtr<OdDbBlockXYGrip> grip = make<OdDbBlockXYGrip>();
  OdSmartPtr<OdDbBlockPolarParameter> p = make<OdDbBlockPolarParameter>();
  grip->setLocation(OdGePoint3d(4, 0, 0));
  p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  // A file read gives the angle reference along the X axis.
  auto dwg = OdDbRecordingDwgFiler::createObject();
  // The parameter is written and read back into itself merely to set that reference; the angles
  // below are measured from it.
  p->writeDwgFields(dwg.get());
  dwg->rewind();
  ASSERT_EQ(p->readDwgFields(dwg.get()), eOk);
  const OdInt32 gripNode = graph->insertNode(grip.get());
  graph->insertNode(p.get());
  p->setGripNodeId(1, gripNode);
  graph->linkNodes(gripNode, p->nodeId());
  p->updateDerivedValues();
  // This grip may leave the original line: (0, 5, 0) is kept whole, where a linear grip would keep
  // only its part along X. It changes length and angle together, from 4 to 5 and from 0 to a
  // quarter turn.
  grip->setUpdatedPosition(OdGePoint3d(0, 5, 0));
  OdArray<OdInt32> start;
  start.push_back(gripNode);
  ASSERT_TRUE(graph->runWithContext(nullptr, &start));
  EXPECT_TRUE(p->updatedEndPoint().isEqualTo(OdGePoint3d(0, 5, 0)));
  EXPECT_NEAR(p->propertyValue(OdString(OD_T("UpdatedAngle")))->doubleValue(), std::numbers::pi / 2, 1e-12);
  OdResBufPtr angle = OdResBuf::newWithDouble(40, std::numbers::pi);
  ASSERT_TRUE(p->setPropertyValue(OdString(OD_T("UpdatedAngle")), OdGeMatrix3d(), angle.get()));
  // Setting the angle keeps the current length of 5, not the 4 of the definition, so half a turn
  // puts the end at (-5, 0, 0).
  EXPECT_TRUE(p->updatedEndPoint().isEqualTo(OdGePoint3d(-5, 0, 0)));
  OdDbBlkParamPropertyDescriptorArray properties;
  p->propertyDescriptions(properties);
  ASSERT_EQ(properties.size(), 3u);
  EXPECT_EQ(properties[1].unitKind, 1);
}

// The polar parameter's distance keeps to its own value set, as the linear one's does.
TEST_F(LinearParameterTest, PolarDistanceKeepsToItsValueSet) {
  OdSmartPtr<OdDbBlockPolarParameter> p = make<OdDbBlockPolarParameter>();
  p->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  // The maximum of 3 is below the defined length of 4. Defining the points is not what clamps;
  // setting the property is: 10 comes down to 3 along the same direction.
  p->distanceValueSet() = gridOf(0, OdDbBlockParamValueSet::kMaximum, 0, 3);
  OdResBufPtr value = OdResBuf::newWithDouble(40, 10.0);
  ASSERT_TRUE(p->setPropertyValue(OdString(OD_T("UpdatedDistance")), OdGeMatrix3d(), value.get()));
  EXPECT_TRUE(p->updatedEndPoint().isEqualTo(OdGePoint3d(3, 0, 0)));
}

// The angle properties take a real of any real code, an angle's as well; a text is no value.
TEST_F(LinearParameterTest, AnglePropertiesTakeAnyRealAndRefuseOtherKinds) {
  OdSmartPtr<OdDbBlockRotationParameter> rotation = make<OdDbBlockRotationParameter>();
  rotation->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  // The reference point is 1 from the base while the end point is 4 away, so a quarter turn ending
  // at (0, 1, 0) shows which radius the rotation uses.
  rotation->setAngleDefinitionPoint(OdGePoint3d(1, 0, 0));
  OdSmartPtr<OdDbBlockPolarParameter> polar = make<OdDbBlockPolarParameter>();
  polar->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  auto dwg = OdDbRecordingDwgFiler::createObject();
  polar->writeDwgFields(dwg.get());
  dwg->rewind();
  ASSERT_EQ(polar->readDwgFields(dwg.get()), eOk);
  const OdString name(OD_T("UpdatedAngle"));
  // The rotation keeps the reference point's radius, the polar parameter its length.
  const struct {
    const char* what;
    OdDbBlock2PtParameter* p;
    double radius;
  } cases[] = {{"rotation", rotation.get(), 1.0}, {"polar", polar.get(), 4.0}};
  for (const auto& [what, p, radius] : cases) {
    SCOPED_TRACE(what);
    // Code 50 is used here where the other tests pass reals under 40; both have to be accepted.
    OdResBufPtr angle = OdResBuf::newWithDouble(50, std::numbers::pi / 2);
    ASSERT_TRUE(p->setPropertyValue(name, OdGeMatrix3d(), angle.get()));
    EXPECT_TRUE(p->updatedEndPoint().isEqualTo(OdGePoint3d(0, radius, 0)))
        << p->updatedEndPoint().x << "," << p->updatedEndPoint().y;
    EXPECT_NEAR(p->propertyValue(name)->doubleValue(), std::numbers::pi / 2, 1e-12);
    OdResBufPtr text = OdResBuf::newWithString(1, OdString(OD_T("90")));
    // A plain EXPECT_THROW would check only the exception's type. Catching it by hand lets the
    // error code be tested too, and the ADD_FAILURE covers the path where nothing is thrown.
    try {
      p->setPropertyValue(name, OdGeMatrix3d(), text.get());
      ADD_FAILURE() << "a text was taken for an angle";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eInvalidResBuf);
    }
    // The refused text must leave the quarter turn set just above, not return the end to its
    // definition.
    EXPECT_TRUE(p->updatedEndPoint().isEqualTo(OdGePoint3d(0, radius, 0)));
  }
}

}  // namespace dynblocks_linear_test

namespace dynblocks_xy_test {

using dynblocks_linear_test::listOf;
using dynblocks_linear_test::make;

class XYParameterTest : public dyntest::DynBlocksFixture {};

// Grips 0 to 3 stand at the base, the end, (base x, end y) and (end x, base y); each drag moves
// only the coordinates its corner holds.
TEST_F(XYParameterTest, CornerDragsMoveTheCoordinatesTheirCornerHolds) {
  struct Case {
    const char* what;
    OdGePoint3d base, end;
    int grip;
    OdGeVector3d drag;
    OdDbBlockParamValueSet xSet;
    OdGePoint3d newBase, newEnd;
  };
  // Corner 2 holds the base's x and the end's y: a drag of (1, 2) takes the base to (1, 0) and the
  // end to (10, 7). Corners go by role, not by place, so grip 1 is still the end when it lies left
  // of and below the base. With the list {4, 20}, a drag of 8 makes the distance 18, which goes to
  // 20; a drag of 3 makes 13, which is 3 from the original 10 and 7 from 20, so the point goes
  // back to 10.
  const Case cases[] = {
      {"end grip", {0, 0, 0}, {10, 5, 0}, 1, {2, 1, 0}, {}, {0, 0, 0}, {12, 6, 0}},
      {"base grip", {0, 0, 0}, {10, 5, 0}, 0, {1, 1, 0}, {}, {1, 1, 0}, {10, 5, 0}},
      {"corner at base x and end y", {0, 0, 0}, {10, 5, 0}, 2, {1, 2, 0}, {}, {1, 0, 0}, {10, 7, 0}},
      {"corner at end x and base y", {0, 0, 0}, {10, 5, 0}, 3, {2, 1, 0}, {}, {0, 1, 0}, {12, 5, 0}},
      {"end left of and below the base", {10, 5, 0}, {0, 0, 0}, 1, {-2, -1, 0}, {}, {10, 5, 0}, {-2, -1, 0}},
      {"horizontal distance snaps to the list",
       {0, 0, 0},
       {10, 5, 0},
       1,
       {8, 0, 0},
       listOf({4, 20}),
       {0, 0, 0},
       {20, 5, 0}},
      {"a drag nearer the definition keeps it",
       {0, 0, 0},
       {10, 5, 0},
       1,
       {3, 0, 0},
       listOf({4, 20}),
       {0, 0, 0},
       {10, 5, 0}},
      {"a negligible drag moves nothing", {0, 0, 0}, {10, 5, 0}, 1, {1e-11, 0, 0}, {}, {0, 0, 0}, {10, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
    OdSmartPtr<OdDbBlockXYParameter> p = make<OdDbBlockXYParameter>();
    p->setDefinitionPoints(c.base, c.end);
    p->xValueSet() = c.xSet;
    graph->insertNode(p.get());
    OdSmartPtr<OdDbBlockXYGrip> grips[4];
    // All four grips are numbered and linked although one is dragged; the index passed to
    // setGripNodeId is what ties a grip to its corner.
    for (int i = 0; i < 4; ++i) {
      grips[i] = make<OdDbBlockXYGrip>();
      const OdInt32 node = graph->insertNode(grips[i].get());
      p->setGripNodeId(i, node);
      graph->linkNodes(node, p->nodeId());
    }
    p->updateDerivedValues();
    grips[c.grip]->setUpdatedPosition(grips[c.grip]->updatedPosition() + c.drag);
    OdArray<OdInt32> start;
    start.push_back(grips[c.grip]->nodeId());
    ASSERT_TRUE(graph->runWithContext(nullptr, &start));
    EXPECT_TRUE(p->updatedBasePoint().isEqualTo(c.newBase))
        << p->updatedBasePoint().x << "," << p->updatedBasePoint().y;
    EXPECT_TRUE(p->updatedEndPoint().isEqualTo(c.newEnd)) << p->updatedEndPoint().x << "," << p->updatedEndPoint().y;
    // The dragged grip's position is taken, whether or not it moved the points.
    EXPECT_EQ(grips[c.grip]->takeDisplacement().length(), 0.0);
  }
}

TEST_F(XYParameterTest, DistancesAreNonNegativeScaledAndClamped) {
  OdSmartPtr<OdDbBlockXYParameter> p = make<OdDbBlockXYParameter>();
  // The end lies left of and below the base, so the coordinate differences are -10 and -5. The
  // properties report 10 and 5 as positive, and the scale of 2 makes the first 20.
  p->setDefinitionPoints(OdGePoint3d(10, 5, 0), OdGePoint3d(0, 0, 0));
  const OdGeMatrix3d twice = OdGeMatrix3d::makeUniformScaling(2);
  EXPECT_DOUBLE_EQ(p->propertyValueTransformed(OdString(OD_T("UpdatedDistanceX")), twice)->doubleValue(), 20);
  EXPECT_DOUBLE_EQ(p->propertyValue(OdString(OD_T("UpdatedDistanceY")))->doubleValue(), 5);
  // 30 under a scale of 2 is 15 in the block: the end goes further left.
  OdResBufPtr wide = OdResBuf::newWithDouble(40, 30);
  ASSERT_TRUE(p->setPropertyValue(OdString(OD_T("UpdatedDistanceX")), twice, wide.get()));
  EXPECT_TRUE(p->updatedEndPoint().isEqualTo(OdGePoint3d(-5, 0, 0)));
  // Reading multiplies by the scale that setting divided by, so the 30 comes back unchanged.
  EXPECT_DOUBLE_EQ(p->propertyValueTransformed(OdString(OD_T("UpdatedDistanceX")), twice)->doubleValue(), 30);
  // Too small, NaN, or of another name: refused; "Origin" is accepted and changes nothing.
  const OdGeMatrix3d identity;
  // NaN needs care of its own: it compares false with everything, so a simple "less than the
  // minimum" test would let it by.
  for (double bad : {0.0, 1e-11, std::numeric_limits<double>::quiet_NaN()}) {
    OdResBufPtr value = OdResBuf::newWithDouble(40, bad);
    EXPECT_FALSE(p->setPropertyValue(OdString(OD_T("UpdatedDistanceY")), identity, value.get()));
  }
  OdResBufPtr text = OdResBuf::newWithString(1, OdString(OD_T("wide")));
  // A value of the wrong type throws, unlike a number out of range, which gives false.
  EXPECT_THROW(p->setPropertyValue(OdString(OD_T("UpdatedDistanceX")), identity, text.get()), OdError);
  OdResBufPtr origin = OdResBuf::newWithPoint3d(11, OdGePoint3d(7, 7, 0));
  EXPECT_TRUE(p->setPropertyValue(OdString(OD_T("Origin")), identity, origin.get()));
  // These two checks cover the refused values as well as "Origin": base and end are still where
  // the distance of 30 left them.
  EXPECT_TRUE(p->updatedBasePoint().isEqualTo(OdGePoint3d(10, 5, 0)));
  EXPECT_TRUE(p->updatedEndPoint().isEqualTo(OdGePoint3d(-5, 0, 0)));
  // A list offers the definition distance beside its own values.
  p->yValueSet() = listOf({2, 8});
  OdDbBlkParamPropertyDescriptorArray properties;
  p->propertyDescriptions(properties);
  ASSERT_EQ(properties.size(), 3u);
  EXPECT_EQ(properties[1].connectionName, OdString(OD_T("UpdatedDistanceY")));
  // The Y distance of the definition is 5, so the list {2, 8} is offered as 2, 5, 8. The X
  // distance has no value set and offers no list.
  ASSERT_EQ(properties[1].allowedValues.size(), 3u);
  EXPECT_DOUBLE_EQ(properties[1].allowedValues[1]->doubleValue(), 5);
  EXPECT_FALSE(properties[0].hasAllowedValues);
}

}  // namespace dynblocks_xy_test

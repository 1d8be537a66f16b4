// Parameters on a graph: a point parameter follows its grip when the graph runs, its properties
// read and set under the reference's scale, its record round-trips, and its grip keeps its offset.

#include <gtest/gtest.h>

#include "database/filers/OdDbRecordingFiler.h"
#include "dynblocks/elements/OdDbBlock1PtParameter.h"
#include "tests/dynblocks/DynBlocksFixture.h"

namespace dynblocks_parameter_test {

// Creates the object through its class descriptor, then casts it to T.
template <class T>
OdSmartPtr<T> make() {
  return OdSmartPtr<T>::cast(T::desc()->createInstance().get());
}

class ParameterTest : public dyntest::DynBlocksFixture {
 protected:
  // Grip (node 1) → point parameter (node 2), the grip two right and three up of the point.
  void SetUp() override {
    // The base fixture is set up first and torn down last, with the graph and its elements
    // released in between.
    DynBlocksFixture::SetUp();
    graph = OdDbEvalGraph::newInstance();
    grip = make<OdDbBlockXYGrip>();
    point = make<OdDbBlockPointParameter>();
    grip->setLocation(OdGePoint3d(3, 4, 0));
    point->setDefinitionPoint(OdGePoint3d(1, 1, 0));
    point->setPositionName(OdString(OD_T("Position")));
    // The graph numbers its nodes from 1 in order of insertion. The tests use 1 and 2 literally,
    // so the grip has to go in first.
    ASSERT_EQ(graph->insertNode(grip.get()), 1);
    ASSERT_EQ(graph->insertNode(point.get()), 2);
    point->setGripNodeId(1);
    // The edge runs from grip to point, so a run that starts at the grip goes on to the point.
    ASSERT_TRUE(graph->linkNodes(1, 2));
    // Fixes the offset between grip and point, (3,4) - (1,1) = (2,3), so it must follow the two
    // locations and the grip id.
    point->updateDerivedValues();
  }
  void TearDown() override {
    graph = nullptr;
    grip = nullptr;
    point = nullptr;
    DynBlocksFixture::TearDown();
  }
  // Places the grip and runs the graph with node 1 as the start, as a user's drag would; the
  // answer is that of the run.
  bool drag(const OdGePoint3d& to) {
    grip->setUpdatedPosition(to);
    OdArray<OdInt32> start;
    start.push_back(1);
    return graph->runWithContext(nullptr, &start);
  }
  OdDbEvalGraphPtr graph;
  OdSmartPtr<OdDbBlockXYGrip> grip;
  OdSmartPtr<OdDbBlockPointParameter> point;
};

TEST_F(ParameterTest, PointFollowsItsGripThroughTheGraph) {
  // Before any run the grip stands at its own location and already knows its parameter.
  EXPECT_EQ(grip->updatedPosition(), OdGePoint3d(3, 4, 0));
  EXPECT_EQ(grip->gripIndex(), 0);
  EXPECT_EQ(grip->owningParameter().get(), point.get());
  struct Case {
    OdGePoint3d dragTo;
    OdGePoint3d point;
  };
  // Each expected point is the grip less (2,3), so (5,4) gives (3,1). Dragging to the same place
  // twice must give the same point: the offset is applied to the grip and does not add up over
  // runs.
  const Case cases[] = {{{5, 4, 0}, {3, 1, 0}}, {{5, 4, 0}, {3, 1, 0}}, {{0, 0, 0}, {-2, -3, 0}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(drag(c.dragTo));
    EXPECT_EQ(point->updatedPoint(), c.point);
    // Reads 0 after each run although the point has moved from x = 1 to 3 and then to -2; X gives
    // the evaluated coordinate.
    EXPECT_EQ(point->connectionValue(OdString(OD_T("XDelta")))->doubleValue(), 0.0);
    EXPECT_EQ(point->connectionValue(OdString(OD_T("X")))->doubleValue(), c.point.x);
  }
  // Moving the element moves the grip by the same offset.
  OdArray<OdInt32> none;
  // An empty index list moves the whole element: the point goes from (-2,-3) to (-1,-2) and the
  // grip from (0,0) to (1,1), still (2,3) apart.
  point->moveKeyPoints(none, OdGeVector3d(1, 1, 0));
  EXPECT_EQ(point->updatedPoint(), OdGePoint3d(-1, -2, 0));
  EXPECT_EQ(grip->updatedPosition(), OdGePoint3d(1, 1, 0));
}

TEST_F(ParameterTest, PropertiesReadAndSetUnderTheReferenceScale) {
  struct Case {
    const char* name;
    double scale;
    OdResBufPtr value;
    bool accepted;
    OdGePoint3d point;
  };
  // The cases share one point and depend on their order: 10 set under scale 2 is stored as 5, then
  // y becomes -4, and each refusal after that must leave (5,-4). Refused are a coordinate without
  // a property, a name in the wrong case, an integer value, no value, and scale 0, which cannot be
  // undone.
  const Case cases[] = {
      {"UpdatedX", 2.0, OdResBuf::newWithDouble(40, 10.0), true, {5, 1, 0}},
      {"UpdatedY", 1.0, OdResBuf::newWithDouble(40, -4.0), true, {5, -4, 0}},
      {"UpdatedZ", 1.0, OdResBuf::newWithDouble(40, 1.0), false, {5, -4, 0}},
      {"updatedx", 1.0, OdResBuf::newWithDouble(40, 1.0), false, {5, -4, 0}},
      {"UpdatedX", 1.0, OdResBuf::newWithInt16(70, 1), false, {5, -4, 0}},
      {"UpdatedX", 1.0, OdResBufPtr(), false, {5, -4, 0}},
      {"UpdatedX", 0.0, OdResBuf::newWithDouble(40, 1.0), false, {5, -4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.scale));
    const OdGeMatrix3d matrix = OdGeMatrix3d::makeUniformScaling(c.scale);
    EXPECT_EQ(point->setPropertyValue(OdString(c.name), matrix, c.value.get()), c.accepted);
    EXPECT_EQ(point->updatedPoint(), c.point);
    if (c.accepted) {
      // Reading applies the scale again, 5 * 2 = 10, so a caller gets back the value it set.
      EXPECT_EQ(point->propertyValueTransformed(OdString(c.name), matrix)->doubleValue(), c.value->doubleValue());
    }
  }
  OdDbBlkParamPropertyDescriptorArray properties;
  point->propertyDescriptions(properties);
  // X and Y are the only properties; the shown name is the position name followed by the axis.
  ASSERT_EQ(properties.size(), 2u);
  EXPECT_EQ(properties[0].displayName, OdString(OD_T("Position X")));
  EXPECT_EQ(properties[1].connectionName, OdString(OD_T("UpdatedY")));
  EXPECT_EQ(properties[1].unitKind, 2);
}

TEST_F(ParameterTest, PointRecordsAndInstanceDataRoundTrip) {
  // Moves the evaluated point to (3,1) while the definition stays at (1,1), so the checks below
  // can tell which of them was stored.
  ASSERT_TRUE(drag(OdGePoint3d(5, 4, 0)));
  // A copy filer carries the evaluated point; a file keeps only the definition.
  for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
    SCOPED_TRACE(kind);
    auto dwg = OdDbRecordingDwgFiler::createObject(kind);
    point->writeDwgFields(dwg.get());
    dwg->rewind();
    OdSmartPtr<OdDbBlockPointParameter> copy = make<OdDbBlockPointParameter>();
    ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
    // The reader must take exactly as many items as the writer wrote, or whatever follows in a
    // record would be misread.
    EXPECT_TRUE(dwg->atEnd());
    EXPECT_EQ(copy->updatedPoint(), kind == OdDbFiler::kFileFiler ? OdGePoint3d(1, 1, 0) : OdGePoint3d(3, 1, 0));
    EXPECT_EQ(copy->positionName(), OdString(OD_T("Position")));
  }
  auto dxf = OdDbRecordingDxfFiler::createObject();
  point->writeDxfFields(dxf.get());
  dxf->rewind();
  OdSmartPtr<OdDbBlockPointParameter> fromDxf = make<OdDbBlockPointParameter>();
  ASSERT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);
  // The DXF record gives back the definition's x of 1, not the evaluated 3.
  EXPECT_EQ(fromDxf->connectionValue(OdString(OD_T("UpdatedX")))->doubleValue(), 1.0);
  EXPECT_EQ(fromDxf->gripNodeId(), 1);

  // The evaluated point travels per reference in the instance data.
  OdResBufPtr data = point->saveInstanceData();
  OdSmartPtr<OdDbBlockPointParameter> other = make<OdDbBlockPointParameter>();
  ASSERT_TRUE(other->loadInstanceData(data.get()));
  EXPECT_EQ(other->updatedPoint(), OdGePoint3d(3, 1, 0));
  OdSmartPtr<OdDbBlockBasepointParameter> basepoint = make<OdDbBlockBasepointParameter>();
  // Instance data of a point parameter is not accepted by a parameter of another class.
  EXPECT_FALSE(basepoint->loadInstanceData(data.get()));
}

TEST_F(ParameterTest, GripNodeOfAnotherClassIsRefused) {
  // Node 2 is the point itself, so the id names an existing node that is not a grip.
  point->setGripNodeId(2);
  EXPECT_THROW(point->updateDerivedValues(), OdError);
  grip->setUpdatedPosition(OdGePoint3d(9, 9, 0));
  OdArray<OdInt32> start;
  // The run starts at the point, and the error has to come out of the graph instead of being
  // swallowed.
  start.push_back(2);
  EXPECT_THROW(graph->runWithContext(nullptr, &start), OdError);
  // A grip id that names no node leaves the point where it is.
  point->setGripNodeId(7);
  // A missing grip is no error: the run succeeds and the point stays at its definition.
  EXPECT_TRUE(graph->runWithContext(nullptr, &start));
  EXPECT_EQ(point->updatedPoint(), OdGePoint3d(1, 1, 0));
}

}  // namespace dynblocks_parameter_test

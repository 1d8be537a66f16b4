// What a node records is a chain of metafiles, one per run of geometry on one layer, made, begun
// and ended through hooks a device may override; the node's extents come from the graphics
// system's extents accumulator, which also notes the widest lineweight while asked.

#include <functional>

#include "gi/metafile/OdGiGeometryMetafile.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_metafile_chain_test {

namespace {

using gstest::PrimitiveLog;

// Draws one segment on each layer of its list, in order (null: no layer change, nothing drawn).
class LayerRuns : public gstest::TestDrawable {
 public:
  std::vector<OdDbIdStub*> layers;
  std::vector<bool> draws;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (std::size_t i = 0; i < layers.size(); ++i) {
      draw->entityTraits()->assignLayer(layers[i]);
      if (!draws[i]) continue;
      const OdGePoint3d points[] = {{double(i), 0, 0}, {double(i), 1, 0}};
      draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    }
    return true;
  }
};

// A metafile of a device's own kind: it counts what it was given.
class DeviceMetafile : public OdRxObject {
 public:
  int primitives = 0;
  bool begun = false, ended = false;
};

// Records into device metafiles: every polyline reaching the output while one is begun counts.
class DeviceVectorizer : public OdGsBaseVectorizer {
 public:
  class Counter : public OdGiEmptyGeometry {
   public:
    DeviceVectorizer* owner = nullptr;
    void receivePolyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*, OdInt32) override {
      if (owner->current) ++owner->current->primitives;
    }
  } counter;
  DeviceMetafile* current = nullptr;
  int made = 0, played = 0;

  OdRxObjectPtr makeMetafile() override {
    ++made;
    return OdRxObjectPtr(OdRxObjectImpl<DeviceMetafile>::createObject().get());
  }
  void beginMetafile(OdRxObject* metafile) override {
    OdGsBaseVectorizer::beginMetafile(metafile);
    current = static_cast<DeviceMetafile*>(metafile);
    current->begun = true;
  }
  void endMetafile(OdRxObject* metafile) override {
    auto* m = static_cast<DeviceMetafile*>(metafile);
    m->ended = true;
    setMetafileEmpty(m->primitives == 0);
    current = nullptr;
  }
  void playMetafile(const OdRxObject* metafile) override {
    played += static_cast<const DeviceMetafile*>(metafile)->primitives;
  }
};

class MetafileChainTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    for (int i = 1; i <= 3; ++i) {
      OdSmartPtr<gstest::TestLayer> layer = OdRxObjectImpl<gstest::TestLayer>::createObject();
      layer->id = gstest::fakeId(40 + i);
      context.objects[layer->id] = layer;
    }
  }
  // Records the runs with the vectorizer and answers the chain it made.
  std::vector<OdGsMetafileChain> record(OdGsBaseVectorizer& v, std::vector<OdDbIdStub*> layers, std::vector<bool> draws,
                                        OdGiConveyorGeometry& output) {
    v.useGiContext(&context);
    v.vectorizerOutput().routeTo(output);
    v.startViewPass();
    OdSmartPtr<LayerRuns> d = OdRxObjectImpl<LayerRuns>::createObject();
    d->layers = std::move(layers);
    d->draws = std::move(draws);
    std::vector<OdGsMetafileChain> chain;
    v.beginRecording();
    v.drawNestedDrawable(d.get());
    v.endRecording(chain);
    v.finishViewPass();
    v.vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    return chain;
  }
  OdDbIdStub* layer(int i) { return gstest::fakeId(40 + i); }
  gstest::TestContext context;
};

TEST_F(MetafileChainTest, RunsOnOneLayerShareAMetafileAndEmptyRunsLeaveNone) {
  struct Case {
    const char* name;
    std::vector<int> layers;  // 0: no layer
    std::vector<bool> draws;
    std::vector<int> runs;  // the layer of each entry of the chain
  } cases[] = {
      {"one layer", {1, 1}, {true, true}, {1}},
      {"a change", {1, 2}, {true, true}, {1, 2}},
      {"back again", {1, 2, 1}, {true, true, true}, {1, 2, 1}},
      {"a layer drawing nothing", {1, 2, 3}, {true, false, true}, {1, 3}},
      {"nothing at the end", {1, 2}, {true, false}, {1}},
      {"nothing at all", {1}, {false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OdDbIdStub*> ids;
    for (int i : c.layers) ids.push_back(i ? layer(i) : nullptr);
    OdStaticRxObject<OdGsBaseVectorizer> v;
    PrimitiveLog device;
    const std::vector<OdGsMetafileChain> chain = record(v, ids, c.draws, device);
    EXPECT_TRUE(device.lines.empty());  // recorded, not drawn
    ASSERT_EQ(chain.size(), c.runs.size());
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i].layer, layer(c.runs[i]));
      ASSERT_NE(chain[i].geometry(), nullptr);
      EXPECT_FALSE(chain[i].geometry()->isEmpty());
      EXPECT_FALSE(chain[i].isNestedMarker());
      // Each run plays its own segments.
      PrimitiveLog played;
      v.vectorizerOutput().routeTo(played);
      v.playMetafile(chain[i].metafile.get());
      v.vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
      drawn += played.lines.size();
    }
    EXPECT_EQ(drawn, std::size_t(std::count(c.draws.begin(), c.draws.end(), true)));
    EXPECT_EQ(v.currentChainEntry(), nullptr);
  }
}

TEST_F(MetafileChainTest, ADeviceRecordsThroughItsOwnHooks) {
  OdStaticRxObject<DeviceVectorizer> v;
  v.counter.owner = &v;
  const std::vector<OdGsMetafileChain> chain =
      record(v, {layer(1), layer(1), layer(2), layer(3)}, {true, true, false, true}, v.counter);
  // One metafile per layer met; the one of the layer that drew nothing was ended empty and dropped.
  EXPECT_EQ(v.made, 3);
  ASSERT_EQ(chain.size(), 2u);
  const auto* first = static_cast<const DeviceMetafile*>(chain[0].metafile.get());
  const auto* second = static_cast<const DeviceMetafile*>(chain[1].metafile.get());
  EXPECT_EQ(chain[0].layer, layer(1));
  EXPECT_EQ(chain[1].layer, layer(3));
  EXPECT_EQ(chain[0].geometry(), nullptr);
  EXPECT_TRUE(first->begun && first->ended && second->begun && second->ended);
  EXPECT_EQ(first->primitives, 2);
  EXPECT_EQ(second->primitives, 1);
  // The device plays its metafiles; the extents of another kind are not measured here.
  for (const OdGsMetafileChain& entry : chain) v.playMetafile(entry.metafile.get());
  EXPECT_EQ(v.played, 3);
  OdGeExtents3d extents;
  EXPECT_FALSE(v.recordingExtents(chain, extents));
}

TEST_F(MetafileChainTest, ANodeEntryMarksWhereNestedContentsPlay) {
  OdStaticRxObject<OdGsBaseVectorizer> v;
  // Outside a chain the layer runs do nothing.
  v.startLayerMetafile(layer(1));
  EXPECT_EQ(v.currentChainEntry(), nullptr);

  v.startNodeMetafile(layer(1));
  ASSERT_NE(v.currentChainEntry(), nullptr);
  EXPECT_TRUE(v.currentChainEntry()->isNestedMarker());
  EXPECT_EQ(v.currentChainEntry()->metafile->classDescriptor(), OdGsNestedMetafile::desc());
  // The same layer keeps the entry; another closes the marker and starts a run after it.
  v.startLayerMetafile(layer(1));
  EXPECT_TRUE(v.currentChainEntry()->isNestedMarker());
  v.startLayerMetafile(layer(2));
  ASSERT_EQ(v.closedChainEntries().size(), 1u);
  EXPECT_TRUE(v.closedChainEntries()[0].isNestedMarker());
  EXPECT_FALSE(v.currentChainEntry()->isNestedMarker());
  EXPECT_EQ(v.currentChainEntry()->layer, layer(2));
  // A second node entry closes the (empty) run, which leaves the chain.
  v.startNodeMetafile(layer(3));
  EXPECT_EQ(v.closedChainEntries().size(), 1u);
  EXPECT_TRUE(v.currentChainEntry()->isNestedMarker());
  // Ending keeps the marker.
  v.endNodeMetafile();
  EXPECT_EQ(v.currentChainEntry(), nullptr);
  ASSERT_EQ(v.closedChainEntries().size(), 2u);
  EXPECT_TRUE(v.closedChainEntries()[1].isNestedMarker());
}

TEST_F(MetafileChainTest, TheExtentsAccumulatorNotesTheWidestLineweightOnlyWhileAsked) {
  OdSmartPtr<OdGsExtAccum> accumulator = odGiCreateStage<OdGsExtAccum>();
  ASSERT_FALSE(accumulator.isNull());
  EXPECT_EQ(OdGsExtAccum::desc()->parentClass(), OdGiExtAccum::desc());
  OdStaticRxObject<OdGiBaseVectorizer> context;
  accumulator->bindConveyorContext(&context);
  const auto drawWith = [&](int lineweight, double x) {
    context.assignLineWeight(lineweight);
    const OdGePoint3d points[] = {{x, 0, 0}, {x, 2, 0}};
    accumulator->accumulatorGeometry().receivePolyline(2, points, nullptr, nullptr, -1);
  };
  drawWith(35, 1.0);
  EXPECT_EQ(accumulator->maxLineweightIndex(), 0u);  // not asked
  accumulator->trackLineweight(true);
  drawWith(35, 2.0);
  drawWith(25, 3.0);
  EXPECT_EQ(accumulator->maxLineweightIndex(), 9u);
  EXPECT_EQ(accumulator->lineweightValue(), 35);
  OdGeExtents3d extents;
  ASSERT_TRUE(accumulator->accumulatedExtents(extents));
  EXPECT_DOUBLE_EQ(extents.minPoint().x, 1.0);
  EXPECT_DOUBLE_EQ(extents.maxPoint().x, 3.0);
  EXPECT_DOUBLE_EQ(extents.maxPoint().y, 2.0);
  // A reset between two nodes drops the first one's lineweight and extents.
  accumulator->assignAccumulatedExtents(OdGeExtents3d());
  EXPECT_EQ(accumulator->maxLineweightIndex(), 0u);
  EXPECT_FALSE(accumulator->accumulatedExtents(extents));
  drawWith(18, 5.0);
  EXPECT_EQ(accumulator->maxLineweightIndex(), 5u);
  accumulator->bindConveyorContext(nullptr);
}

TEST_F(MetafileChainTest, AVectorizerNeedsTheRegisteredExtentsAccumulator) {
  OdGsExtAccum::rxUninit();
  try {
    OdStaticRxObject<OdGsBaseVectorizer> v;
    ADD_FAILURE() << "made without the accumulator class";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
  OdGsExtAccum::rxInit();
  OdStaticRxObject<OdGsBaseVectorizer> v;
  EXPECT_EQ(v.nodeExtentsAccumulator().classDescriptor(), OdGsExtAccum::desc());
}

}  // namespace

}  // namespace gs_metafile_chain_test

#pragma once
// Shared pieces of the graphics-system tests: a started run time with the graphics interfaces and
// the graphics system registered, ids that stand for drawing objects, a context that opens test
// layers by id, and drawables that log the traits they were drawn with.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiLayerTraits.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "gs/OdGsClassRegistration.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "runtime/ExSystemServices.h"
#include "runtime/OdRxObjectImpl.h"
#include "runtime/OdStaticRxObject.h"
#include "runtime/RxInit.h"

namespace gstest {

inline OdStaticRxObject<ExSystemServices>& services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

class GsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&services()));
    odGiRegisterLibrary();
    loadGiModule();
    odGsRegisterLibrary();
  }
  void TearDown() override {
    odGsUnregisterLibrary();
    releaseGiModule();
    odGiUnregisterLibrary();
    stopObjectRuntime();
  }
};

// Distinct addresses standing for object ids.
inline OdDbIdStub* fakeId(int n) {
  static char slots[64];
  return reinterpret_cast<OdDbIdStub*>(&slots[n]);
}

// A drawable with the bookkeeping every test drawable needs.
class TestDrawable : public OdGiDrawable {
public:
  OdDbIdStub* id = nullptr;
  bool isDatabaseResident() const override { return id != nullptr; }
  OdDbIdStub* objectIdentity() const override { return id; }
  void attachGsNode(OdGsCache* node) override { m_node = node; }
  OdGsCache* attachedGsNode() const override { return m_node; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }

private:
  OdGsCache* m_node = nullptr;
};

// A layer record as the layer table gives it to the graphics.
class TestLayer : public TestDrawable {
public:
  OdUInt32 flags = 0x40000;  // plottable
  OdCmRawColor color = OdCmRawColor(0xC3000001u);
  int lineweight = 25;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiLayerTraits> layerTraits = OdSmartPtr<OdGiLayerTraits>::cast(traits);
    if (layerTraits.isNull()) return 0;
    layerTraits->assignLayerColor(color);
    layerTraits->assignLayerLineweight(lineweight);
    return flags;
  }
};

// Opens the layers it holds by id.
class TestContext : public DummyContext {
public:
  std::map<OdDbIdStub*, OdSmartPtr<OdGiDrawable>> objects;
  bool plotting = false;
  OdUInt32 defaultLineweight = 0;
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const override {
    auto it = objects.find(id);
    return it == objects.end() ? OdSmartPtr<OdGiDrawable>() : it->second;
  }
  bool plotOutputFlag() const override { return plotting; }
  OdUInt32 plotStyleKind = 0;
  OdPsPlotStyleValues byColor;  // answered for every colour index
  int byColorQueries = 0;
  OdUInt32 plotStyleModeSetting() const override { return plotStyleKind; }
  void plotStyleDataByColor(int, OdPsPlotStyleValues& values) const override {
    ++const_cast<TestContext*>(this)->byColorQueries;
    values = byColor;
  }
  OdUInt32 defaultLineweightSetting() const override { return defaultLineweight; }
};

// What an entity saw when it was drawn.
struct Drawn {
  std::string name;
  OdGiEffectiveTraitsData traits;
};

// An entity (or, with children, a block reference) that logs its effective traits.
class TestEntity : public TestDrawable {
public:
  std::string name;
  OdDbIdStub* layer = nullptr;
  OdCmRawColor color = OdCmRawColor(0xC0000000u);  // ByLayer
  int lineweight = -1;
  OdUInt32 attributes = 0x1;
  std::vector<OdSmartPtr<OdGiDrawable>> children;
  OdGiBaseVectorizer* vectorizer = nullptr;
  std::vector<Drawn>* log = nullptr;

  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) {
      t->assignLayer(layer);
      t->assignTrueColor(color);
      t->assignLineWeight(lineweight);
    }
    return attributes;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (log && vectorizer) log->push_back(Drawn{name, vectorizer->effectiveTraits()});
    for (const auto& child : children) draw->worldGeometry()->drawNestedDrawable(child.get());
    return true;
  }
};

}  // namespace gstest

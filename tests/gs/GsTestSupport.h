/*
 * Brings up the run time for a test, gives it simple drawables and a context, and turns what is
 * drawn into comparable data. GsTest starts and stops the libraries around each test. A context
 * finds layers in a map by the addresses fakeId gives, drawables hand their settings to the traits
 * object they are passed, and an entity logs the vectorizer's effective traits before its children
 * draw. Geometry sent to PrimitiveLog is caught as text. The vectorizer, log and accessor pointers
 * are plain ones: the test sets them and keeps their targets alive while drawing.
 */
#pragma once
// Shared pieces of the graphics-system tests: a started run time with the graphics interfaces and
// the graphics system registered, ids that stand for drawing objects, a context that opens test
// layers by id, and drawables that log the traits they were drawn with.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiLayerTraits.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "gs/OdGsClassRegistration.h"
#include "gs/OdGsNode.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "runtime/errors/OdResult.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/gi/GiTestSupport.h"

namespace gstest {

inline OdStaticRxObject<ExSystemServices>& services() {
  // One object serves all tests: it is built on the first call and lasts until the program ends,
  // so it outlives each start and stop of the run time.
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

class GsTest : public ::testing::Test {
 protected:
  // The run time starts first, then the graphics interfaces and their module, then the graphics
  // system that uses them. If the start fails, the assertion returns before anything is
  // registered.
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&services()));
    odGiRegisterLibrary();
    loadGiModule();
    odGsRegisterLibrary();
  }
  // Undoes SetUp in reverse. A derived fixture must drop its own run-time objects first and call
  // this last, or they would outlive the run time they were made in.
  void TearDown() override {
    odGsUnregisterLibrary();
    releaseGiModule();
    odGiUnregisterLibrary();
    stopObjectRuntime();
  }
};

// A device whose views are plain vectorizing views.
class VectorizeTestDevice : public OdGsBaseVectorizeDevice {
 protected:
  OdGsViewImplPtr createView() override {
    return OdGsViewImplPtr(OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject().get());
  }
};

// Distinct addresses standing for object ids.
inline OdDbIdStub* fakeId(int n) {
  // The bytes hold nothing of use: only their addresses count. n must lie in 0 to 63. Being
  // neighbours in one array, the ids are non-null, even for 0, and sort as their numbers do:
  // fakeId(10) comes before fakeId(12).
  static char slots[64];
  return reinterpret_cast<OdDbIdStub*>(&slots[n]);
}

// A drawable with the bookkeeping every test drawable needs.
class TestDrawable : public OdGiDrawable {
 public:
  // As a database object does, the node learns that its drawable goes.
  ~TestDrawable() override {
    // Without this call a node that outlives its drawable would keep a pointer to freed memory.
    // The cast needs the attached object to be an OdGsNode.
    if (m_node) static_cast<OdGsNode*>(m_node)->drawableGone();
  }
  OdDbIdStub* id = nullptr;
  bool isDatabaseResident() const override { return id != nullptr; }
  OdDbIdStub* objectIdentity() const override { return id; }
  // Kept as a plain pointer without a reference, so the drawable does not keep its node alive;
  // passing null detaches it.
  void attachGsNode(OdGsCache* node) override { m_node = node; }
  OdGsCache* attachedGsNode() const override { return m_node; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
  // As the database's entity classes, any thread may draw it.
  OdUInt32 drawableCategoryImpl() const override { return category; }
  OdUInt32 category = 3;

 private:
  OdGsCache* m_node = nullptr;
};

// A layer record as the layer table gives it to the graphics.
class TestLayer : public TestDrawable {
 public:
  OdUInt32 flags = 0x40000;  // plottable
  OdCmRawColor color = OdCmRawColor(0xC3000001u);
  int lineweight = 25;
  // Traits of another kind get nothing assigned and yield 0. Otherwise colour and lineweight are
  // assigned, and the flags travel in the return value, not through the traits.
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
  // Each entry holds a reference, so a layer added from a local pointer lives on in the map.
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
  // The interface method is const, so the counter is raised through a const_cast; a TestContext
  // object declared const must therefore not be asked. The index is ignored: each query gets
  // byColor and adds one to the count.
  void plotStyleDataByColor(int, OdPsPlotStyleValues& values) const override {
    ++const_cast<TestContext*>(this)->byColorQueries;
    values = byColor;
  }
  OdUInt32 defaultLineweightSetting() const override { return defaultLineweight; }
  // What the passes told of the drawables they left out.
  std::vector<std::pair<OdDbIdStub*, OdResult>> leftOut;
  void drawableLeftOut(OdDbIdStub* id, OdResult code) override { leftOut.emplace_back(id, code); }
};

// A drawing context that offers an entity accessor when one is given.
class AccessorContext : public TestContext {
 public:
  OdRxObject* accessor = nullptr;
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    // Only a request for exactly this class is met, and only with an accessor set; others go to
    // the base class. The reference is added so that the receiver has one of its own to release.
    if (accessor && asked == OdGiIndirectEntityAccessor::desc()) {
      accessor->addReference();
      return accessor;
    }
    return TestContext::queryInterface(asked);
  }
};

// What an entity saw when it was drawn.
struct Drawn {
  std::string name;
  // A copy taken at drawing time, so later changes to the vectorizer's traits do not alter the
  // entry.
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
    // Logged before the children, so a block B with one entity E gives B, then E. Unless both log
    // and vectorizer are set, the entity draws its children without an entry.
    if (log && vectorizer) log->push_back(Drawn{name, vectorizer->effectiveTraits()});
    for (const auto& child : children) draw->worldGeometry()->drawNestedDrawable(child.get());
    return true;
  }
};

// Writes each primitive it receives as one line of text: kind, key points and values, so that two
// streams compare as vectors of strings.
class PrimitiveLog : public OdGiConveyorGeometry {
 public:
  std::vector<std::string> lines;

  static std::string num(double v) { return gitest::num(v); }
  static std::string pt(const OdGePoint3d& p) { return gitest::pt(p); }
  static std::string vec(const OdGeVector3d& v) { return gitest::vec(v); }
  // A missing vector adds nothing, so its line differs from that of a vector given as zero.
  static std::string ext(const OdGeVector3d* e) { return e ? " ext" + vec(*e) : ""; }
  void add(std::string line) { lines.push_back(std::move(line)); }

  void receiveLwPolyline(const OdGiPolyline&, const OdGeMatrix3d*, OdUInt32 from, OdUInt32 count) override {
    add("lwpolyline " + std::to_string(from) + " " + std::to_string(count));
  }
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d* e,
                       OdInt32 marker) override {
    std::string line = "polyline";
    for (OdInt32 i = 0; i < count; ++i) line += ' ' + pt(points[i]);
    // The marker stands after the points: two points with marker -1 and no extrusion end in "
    // m-1". The normal is left out, so streams that differ only there compare equal.
    add(line + " m" + std::to_string(marker) + ext(e));
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d* e) override {
    std::string line = "polygon";
    for (OdInt32 i = 0; i < count; ++i) line += ' ' + pt(points[i]);
    add(line + ext(e));
  }
  void receiveInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override { add("xline " + pt(a) + pt(b)); }
  void receiveRay(const OdGePoint3d& a, const OdGePoint3d& b) override { add("ray " + pt(a) + pt(b)); }
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d*, const OdGiEdgeData*, const OdGiFaceData*,
                   const OdGiVertexData*) override {
    // Sizes only: a mesh with moved vertices gives the same line.
    add("mesh " + std::to_string(rows) + "x" + std::to_string(columns));
  }
  void receiveShell(OdInt32 count, const OdGePoint3d*, OdInt32 size, const OdInt32*, const OdGiEdgeData*,
                    const OdGiFaceData*, const OdGiVertexData*) override {
    add("shell " + std::to_string(count) + " " + std::to_string(size));
  }
  void receiveCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                              const OdGeVector3d* e) override {
    add("circle3p " + pt(a) + pt(b) + pt(c) + ext(e));
  }
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* e) override {
    add("circle " + pt(center) + " r" + num(radius) + " n" + vec(normal) + ext(e));
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind,
                           const OdGeVector3d* e) override {
    add("arc3p " + pt(a) + pt(b) + pt(c) + " k" + std::to_string(kind) + ext(e));
  }
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                  double sweep, OdInt32 kind, const OdGeVector3d* e) override {
    add("arc " + pt(center) + " r" + num(radius) + " n" + vec(normal) + " s" + vec(start) + " a" + num(sweep) + " k" +
        std::to_string(kind) + ext(e));
  }
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind,
                            const OdGeVector3d* e) override {
    // Whether end points came is logged, not where they lie; the arc's radii and angles are left
    // out too.
    add("ellipse " + pt(arc.center()) + " k" + std::to_string(kind) + (ends ? " ends" : "") + ext(e));
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d&) override { add("nurbs"); }
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& u, const OdGeVector3d& v, const OdChar* text,
                   OdInt32 count, bool raw, const OdGiTextStyle*, const OdGeVector3d* e) override {
    std::string chars;
    // Reads count characters without looking for a terminator; a null text gives ''. Each is cut
    // to its low seven bits, so 0xE9 becomes 0x69 and shows as 'i': different texts beyond ASCII
    // can give the same line.
    for (OdInt32 i = 0; i < count && text; ++i) chars += char(text[i] & 0x7F);
    add("text " + pt(position) + " u" + vec(u) + " v" + vec(v) + " '" + chars + "'" + (raw ? " raw" : "") + ext(e));
  }
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, OdInt32 number,
                    const OdGiTextStyle*, const OdGeVector3d*) override {
    add("shape " + pt(position) + " " + std::to_string(number));
  }
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                          const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {
    add("image " + pt(origin));
  }
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                       bool) override {
    add("metafile " + pt(origin));
  }
};

}  // namespace gstest

// The metafile and linetype stages over real drawings: a large drawing recorded entity by entity
// and played back, and the linetypes the drawings define laid along a line, an arc and a closed
// polyline, checked against the layout the fitting rules give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/OdEngineModules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiWorldDrawImpl.h"
#include "gi/linetype/OdGiLinetyper.h"
#include "gi/metafile/OdGiMetafilerImpl.h"
#include "runtime/memory/ChunkAllocator.h"
#include "runtime/memory/MtAllocator.h"
#include "runtime/memory/MtAllocatorBank.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "tests/gi/LinetypeTestSupport.h"
#include "tests/gi/PipelineTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/SharedDrawings.h"

namespace gi_drawing_pipeline_test {
namespace {

using gitest::Primitive;
using lttest::expectPieces;
using lttest::Pieces;

std::string drawingPath(const char* name) { return corpus::drawingPath(name); }
bool exists(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

const OdRxStaticModuleEntry kModules[] = {
    {OD_T("TD_Db.dll"), createEngineModule}, {OD_T("TD_Gi.dll"), odGiCreateModule}, {nullptr, nullptr}};

// The drawing context of one database: it opens the objects of its ids.
class DatabaseContext : public DummyContext {
 public:
  explicit DatabaseContext(OdDbDatabase* db) : m_db(db) {}
  OdRxObject* drawingDatabase() const override { return m_db; }
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const override {
    OdDbObjectPtr object = OdDbObjectId(id).fetchObject(OdDb::kForRead, false);
    return object.isNull() ? OdSmartPtr<OdGiDrawable>() : OdSmartPtr<OdGiDrawable>(object.get());
  }

 private:
  OdDbDatabase* m_db;
};

// A world draw that sends what the entities draw to a conveyor geometry, their traits to a
// conveyor context (with a notice per entity, as a view does).
class ForwardingDraw : public OdStaticRxObject<OdGiTransformed<OdGiWorldDrawImpl>> {
 public:
  ForwardingDraw(OdGiConveyorGeometry& out, pipetest::TraitsContext& context, OdGiContext* drawing)
      : m_out(out), m_context(context) {
    setContext(drawing);
  }
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    if (!drawable) return;
    const OdUInt32 flags = drawable->setDrawTraits(static_cast<OdGiSubEntityTraits*>(this));
    if (flags & kGiAttrInvisible) return;
    m_context.traits.assignColorIndex(currentColorIndex());
    m_context.traits.assignLayer(currentLayer());
    m_context.traits.assignLineWeight(currentLineWeight());
    m_context.traitsChangedNotice();
    drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
  }
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
    m_out.receiveCircle(center, radius, normal, nullptr);
  }
  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override {
    m_out.receiveCircleBy3Points(a, b, c, nullptr);
  }
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                       double sweep, OdInt32 kind) override {
    m_out.receiveArc(center, radius, normal, start, sweep, kind, nullptr);
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 marker) override {
    m_out.receivePolyline(count, points, normal, nullptr, marker);
  }

 private:
  OdGiConveyorGeometry& m_out;
  pipetest::TraitsContext& m_context;
};

class DrawingPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false);
    ASSERT_FALSE(m_module.isNull());
    ASSERT_NE(currentGiModule(), nullptr);
  }
  void TearDown() override {
    m_module = nullptr;
    dynamicLinker()->dropModule(dbtest::moduleName());
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_module;
};

int recordChunks() {
  return static_cast<MtAllocator*>(metafileAllocators()->allocatorAt(0))->defaultPool()->chunkCount();
}

// The model space of the drawing of 24,127 circles and 128 lines, drawn into a metafile, plays back
// as the stream drawn directly, with its traits; playing allocates no record memory.
TEST_F(DrawingPipelineTest, ALargeDrawingRecordsAndPlaysBackWholeWithoutGrowingItsMemory) {
  const std::string path = drawingPath("libopencad_24127_circles_128_lines.dwg");
  if (!exists(path)) GTEST_SKIP() << "no test drawing at " << path;
  OdDbDatabasePtr db = dbtest::loadDrawingFile(path);
  DatabaseContext drawing(db.get());
  OdDbObjectPtr space = db->idOfModelSpace().fetchObject(OdDb::kForRead, false);
  ASSERT_FALSE(space.isNull());
  const OdGiDrawable* modelSpace = space.get();

  pipetest::TraitsContext direct;
  pipetest::StampingGeometry expected(&direct);
  ForwardingDraw(expected, direct, &drawing).drawNestedDrawable(modelSpace);
  std::size_t circles = 0, lines = 0;
  for (const Primitive& p : expected.log) (p.kind == "circle" ? circles : lines) += 1;
  EXPECT_EQ(circles, 24127u);
  EXPECT_EQ(lines, 128u);

  pipetest::TraitsContext recording;
  OdGiMetafilerPtr metafiler = odGiCreateStage<OdGiMetafiler>();
  OdGiGeometryMetafilePtr metafile = odGiCreateStage<OdGiGeometryMetafile>();
  metafiler->bindConveyorContext(&recording);
  recording.onNotice = [&] { metafiler->setPendingTraits(&recording.traits.data(), nullptr); };
  metafiler->setMetafile(metafile.get());
  const int before = recordChunks();
  ForwardingDraw(*static_cast<OdGiMetafilerImpl*>(metafiler.get()), recording, &drawing).drawNestedDrawable(modelSpace);
  metafiler->setMetafile(nullptr);
  const int recorded = recordChunks();
  std::size_t records = 0;
  for (const OdGiGeometryMetafile::Record* r = metafile->firstRecord(); r; r = r->nextRecord()) ++records;
  EXPECT_GE(records, 24127u);
  // Records share the allocator's chunks: memory grows a chunk at a time, not a block per record.
  EXPECT_LT(recorded - before, static_cast<int>(records / 100));

  pipetest::TraitsContext replay;
  pipetest::StampingGeometry actual(&replay);
  metafile->play(actual, &replay);
  EXPECT_EQ(recordChunks(), recorded);
  ASSERT_EQ(actual.log.size(), expected.log.size());
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < expected.log.size() && mismatches < 5; ++i) {
    const Primitive &a = actual.log[i], &e = expected.log[i];
    const bool same = a.kind == e.kind && a.points.size() == e.points.size() &&
                      a.points.front().isEqualTo(e.points.front(), OdGeTolerance{1e-12, 1e-12}) &&
                      a.points.back().isEqualTo(e.points.back(), OdGeTolerance{1e-12, 1e-12}) && a.radius == e.radius &&
                      actual.stamps[i] == expected.stamps[i];
    if (!same) ADD_FAILURE() << "primitive " << i << " differs", ++mismatches;
  }
  metafile = nullptr;
  metafiler = nullptr;
}

// The layout the fitting rules give a pattern (its first element a dash) along a curve of length
// L: open, the leftover is shared by a partial dash at each end; closed, the repetitions are
// stretched to fill the curve from its start.
Pieces layout(const std::vector<double>& elements, double L, bool closed) {
  double P = 0.0;
  for (double e : elements) P += std::fabs(e);
  Pieces pieces;
  double x = 0.0;
  const auto lay = [&](double e, double k) {
    if (e > 0) pieces.emplace_back(x, x + e * k);
    x += std::fabs(e) * k;
  };
  if (closed) {
    const double m = std::floor(L / P + 0.5);
    for (int r = 0; r < m; ++r)
      for (double e : elements) lay(e, L / (m * P));
    return pieces;
  }
  const double m = std::floor(L / P + 1e-10);
  const double u = (L - (m * P - elements[0])) / 2;
  pieces.emplace_back(0.0, u);
  x = u;
  for (std::size_t i = 1; i < elements.size(); ++i) lay(elements[i], 1.0);
  for (int r = 1; r < m; ++r)
    for (double e : elements) lay(e, 1.0);
  pieces.emplace_back(x, x + u);
  return pieces;
}

// The linetypes PHANTOM2 and ACAD_ISO02W100, as the drawings define them, along a line, an arc and
// a closed polyline.
TEST_F(DrawingPipelineTest, TheDrawingsLinetypesAreLaidByTheFittingRules) {
  struct Linetype {
    const char* file;
    const char* name;
    std::vector<double> dashes;  // what the drawing's record holds
    double scale;
  };
  const Linetype linetypes[] = {
      {"2007_Line.dxf", "PHANTOM2", {0.625, -0.125, 0.125, -0.125, 0.125, -0.125}, 1.0},
      {"2000_Leader.dxf", "ACAD_ISO02W100", {12.0, -3.0}, 0.25},
  };
  for (const Linetype& linetype : linetypes) {
    SCOPED_TRACE(linetype.name);
    const std::string path = drawingPath(linetype.file);
    if (!exists(path)) GTEST_SKIP() << "no test drawing at " << path;
    OdDbDatabasePtr db = dbtest::loadDrawingFile(path);
    OdDbObjectPtr tableObject = db->idOfLinetypeTable().fetchObject(OdDb::kForRead, false);
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(tableObject.get());
    const OdDbObjectId id =
        table->lookupId(OdString(std::u16string(linetype.name, linetype.name + std::strlen(linetype.name)).c_str()));
    ASSERT_FALSE(id.isNull());

    DatabaseContext drawing(db.get());
    pipetest::TraitsContext context;
    context.giContext = &drawing;
    lttest::SymbolGeometry out(&context);
    OdGiConveyorEntryPoint entry;
    OdGiLinetyperPtr stage = odGiCreateStage<OdGiLinetyper>();
    stage->outputSide().routeTo(out);
    stage->inputSide().attachSource(entry);
    stage->bindConveyorContext(&context);
    stage->setAnalyticArcs(true);
    ASSERT_EQ(stage->setLinetype(id, linetype.scale, 0.0), 0u);
    OdGiConveyorGeometry& input = entry.geometry();
    std::vector<double> scaled;
    for (double d : linetype.dashes) scaled.push_back(d * linetype.scale);

    // A line of 10.3 along x.
    {
      SCOPED_TRACE("line");
      const OdGePoint3d ends[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10.3, 0, 0)};
      input.receivePolyline(2, ends, nullptr, nullptr, -1);
      Pieces pieces;
      for (const Primitive& p : out.log) pieces.emplace_back(p.points.front().x, p.points.back().x);
      expectPieces(pieces, layout(scaled, 10.3, false));
    }
    // An arc of radius 20 over 0.6 radians: 12 long.
    {
      SCOPED_TRACE("arc");
      out.log.clear();
      const OdGeVector3d z(0, 0, 1);
      input.receiveArc(OdGePoint3d(0, 0, 0), 20.0, z, OdGeVector3d(20, 0, 0), 0.6, 0, nullptr);
      Pieces pieces;
      for (const Primitive& p : out.log) {
        ASSERT_EQ(p.kind, "arc");
        const OdGeVector3d start = p.points[1] - p.points[0];
        const double from = std::atan2(start.y, start.x) * 20.0;
        pieces.emplace_back(from, from + p.sweep * 20.0);
      }
      expectPieces(pieces, layout(scaled, 12.0, false));
    }
    // A closed rectangle of 30 by 20.3 drawn with its linetype generated over the whole outline:
    // from vertex 1 on, stretched to fill 100.6.
    {
      SCOPED_TRACE("closed polyline");
      out.log.clear();
      const lttest::RectangleWalk rectangle20{30, 20.3};
      lttest::TestPolyline rectangle;
      rectangle.vertices = {{0, 0}, {30, 0}, {30, 20.3}, {0, 20.3}};
      rectangle.closed = rectangle.continuous = true;
      input.receiveLwPolyline(rectangle, nullptr, 0, 0);
      Pieces pieces;
      for (const Primitive& p : out.log) {
        ASSERT_GE(p.points.size(), 2u);
        const double from = rectangle20.along(p.points[0], &p.points[1]);
        double length = 0.0;
        for (std::size_t i = 1; i < p.points.size(); ++i) length += p.points[i].distanceTo(p.points[i - 1]);
        pieces.emplace_back(from, from + length);
      }
      expectPieces(lttest::joined(pieces), layout(scaled, 100.6, true));
    }
    stage->inputSide().detachSource(entry);
  }
}

}  // namespace
}  // namespace gi_drawing_pipeline_test

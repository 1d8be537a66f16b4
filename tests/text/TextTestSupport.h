#pragma once
// Shared pieces of the font tests: a run time with the font root module, recording receivers of
// glyph geometry (a conveyor geometry and a drawing context), builders of small SHX files and
// access to the font files of the test data and of the system.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/object/OdDbObjectId.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "text/fonts/OdShxFont.h"

namespace texttest {

struct Polyline {
  std::vector<OdGePoint3d> points;
};

struct Shell {
  std::vector<OdGePoint3d> vertices;
  std::vector<OdInt32> faces;
  bool withPointKinds = false;
  bool withFaceData = false;
};

// What a glyph sends down: polylines, arcs (three points), circles and shells.
struct Recording {
  std::vector<Polyline> polylines;
  std::vector<std::vector<OdGePoint3d>> arcs;
  std::vector<std::pair<OdGePoint3d, double>> circles;
  std::vector<Shell> shells;
  void clear() { *this = Recording(); }
};

// Keeps what glyphs send; everything else is dropped as the empty geometry drops it.
class RecordingGeometry : public OdGiEmptyGeometry {
 public:
  Recording rec;
  OdInt32 downstreamAnswer = 0;
  bool takeWhole = false;
  int offers = 0;

  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*,
                       OdInt32) override {
    rec.polylines.push_back(Polyline{std::vector<OdGePoint3d>(points, points + count)});
  }
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData*, const OdGiFaceData* faces, const OdGiVertexData*) override {
    rec.shells.push_back(Shell{std::vector<OdGePoint3d>(vertices, vertices + vertexCount),
                               std::vector<OdInt32>(faceList, faceList + faceListSize), false, faces != nullptr});
  }
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* kinds, const OdGiFaceData* faces) override {
    rec.shells.push_back(Shell{std::vector<OdGePoint3d>(vertices, vertices + vertexCount),
                               std::vector<OdInt32>(faceList, faceList + faceListSize), kinds != nullptr,
                               faces != nullptr});
  }
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d&, const OdGeVector3d*) override {
    rec.circles.emplace_back(center, radius);
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32,
                           const OdGeVector3d*) override {
    rec.arcs.push_back({a, b, c});
  }
  OdInt32 queryDownstream() override { return downstreamAnswer; }
  bool offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d* block) override {
    ++offers;
    if (block) {
      offeredBoxes.emplace_back();
      block->getMinMaxPoints(offeredBoxes.back().first, offeredBoxes.back().second);
    }
    return takeWhole;
  }
  // The boxes offered, minimum then maximum.
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> offeredBoxes;
};

class RecordingWorldGeometry : public OdGiGeometry {
 public:
  Recording rec;
  void addReference() override {}
  void releaseReference() override {}
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    rec.polylines.push_back(Polyline{std::vector<OdGePoint3d>(points, points + count)});
  }
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32) override {
    rec.arcs.push_back({a, b, c});
  }
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d&) override {
    rec.circles.emplace_back(center, radius);
  }
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData*, const OdGiFaceData*, const OdGiVertexData*) override {
    rec.shells.push_back(Shell{std::vector<OdGePoint3d>(vertices, vertices + vertexCount),
                               std::vector<OdInt32>(faceList, faceList + faceListSize)});
  }
};

class RecordingTraits : public OdGiSubEntityTraits {
 public:
  OdInt32 fill = kGiFillNever;
  std::vector<OdInt32> fillHistory;
  void addReference() override {}
  void releaseReference() override {}
  void assignFillMode(OdInt32 mode) override {
    fill = mode;
    fillHistory.push_back(mode);
  }
  OdInt32 currentFillMode() const override { return fill; }
};

class RecordingDraw : public OdGiCommonDraw {
 public:
  mutable RecordingWorldGeometry geometry;
  mutable RecordingTraits traits;
  OdInt32 kind = kGiRegenStandardDisplay;
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 regenerationKind() const override { return kind; }
  OdGiSubEntityTraits* entityTraits() const override { return &traits; }
  OdGiGeometry* baseGeometry() const override { return &geometry; }
};

// A world draw over a recording world geometry, with recording traits and a regeneration kind.
template <class Geometry>
class WorldDrawOver : public OdGiWorldDraw {
 public:
  mutable Geometry geometry;
  mutable RecordingTraits traits;
  OdInt32 kind = kGiRegenStandardDisplay;
  void addReference() override {}
  void releaseReference() override {}
  OdGiWorldGeometry* worldGeometry() const override { return &geometry; }
  OdGiSubEntityTraits* entityTraits() const override { return &traits; }
  OdInt32 regenerationKind() const override { return kind; }
};

// The database run time held through a suite, so that the cached drawings of the corpus outlive
// single tests; the cache is released before it stops.
class CorpusSuite : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override { ASSERT_FALSE(module().isNull()); }
  static OdRxModulePtr& module();
};

// The example drawing in each version from R13 to 2013, DWG and DXF twins side by side.
const std::vector<std::string>& exampleTwins();

// A run time with the font root module acquired for each test.
class FontFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static OdStaticRxObject<ExSystemServices>& services();
};

// A stream over bytes the caller keeps.
OdStreamBufPtr streamOver(std::vector<OdUInt8>& bytes);
// The test data's font folder, or empty when the data is absent.
std::string testFontPath(const char* name);
OdString wide(const std::string& s);
// A new database with a text style record "Iso" of the test data's iso3098.shx (m_styleId); the
// test is skipped when the fonts are absent.
class IsoStyleFixture : public NewDatabaseFixture {
 protected:
  void SetUp() override;
  OdDbObjectId m_styleId;
};

// One shape of a synthetic font: its code, name and program bytes (0 appended).
struct ShapeDef {
  OdUInt16 code;
  std::string name;
  std::vector<OdUInt8> bytes;
};

// A "1.0" shape font with an information record (code 0) of the given above and below.
std::vector<OdUInt8> shapeFontFile(const std::vector<ShapeDef>& shapes, int above = 10, int below = 2,
                                   const char* header = "AutoCAD-86 shapes 1.0\r\n\x1a");
// A Unicode shape font.
std::vector<OdUInt8> unifontFile(const std::vector<ShapeDef>& shapes, int above = 10, int below = 2);
// A big font with escape ranges and an information record of five bytes.
std::vector<OdUInt8> bigFontFile(const std::vector<ShapeDef>& shapes,
                                 const std::vector<std::pair<OdUInt16, OdUInt16>>& ranges,
                                 const std::vector<OdUInt8>& info);
OdShxFontPtr loadShx(std::vector<OdUInt8>& bytes);

// The glyph of a character drawn into a fresh recording geometry.
OdResult drawInto(OdFont& font, OdUInt16 code, RecordingGeometry& geometry, OdGeFlatVector& advance,
                  const OdTextCharProperties& properties = OdTextCharProperties());

}  // namespace texttest

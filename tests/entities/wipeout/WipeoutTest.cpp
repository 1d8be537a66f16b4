// The wipeout: its fill in the background colour (one polygon, or triangles for a crossing
// outline), its frame by WIPEOUTFRAME and plotting, the outline alone for extents, the size repair
// on reading, the transformed copy and the frame object of the named-objects dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/entities/DrawRecordingFake.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/PolylineTestSupport.h"

namespace entities_wipeout_test {

namespace {

using drawtest::Recorder;
using Points = std::vector<OdGeFlatPoint>;

// A square of 10 pixels at the origin, one unit per pixel, with the clip outline given (closed).
OdDbWipeoutPtr wipeout(const Points& outline) {
  OdDbWipeoutPtr w = OdDbWipeout::createObject();
  EXPECT_TRUE(w->assignOrientation(OdGePoint3d(0, 0, 0), OdGeVector3d(10, 0, 0), OdGeVector3d(0, 10, 0)));
  OdArray<OdGeFlatPoint> clip;
  for (const OdGeFlatPoint& p : outline) clip.push_back(p);
  w->assignClipBoundary(clip);
  return w;
}

const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
// Four corners crossing in the middle: a bow tie.
const Points kBowTie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}};
const Points kPentagon = {{0, 0}, {10, 0}, {10, 5}, {5, 10}, {0, 5}, {0, 0}};

class Wipeouts : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    ASSERT_NE(OdDbWipeout::desc(), nullptr);
  }
  std::vector<std::string> drawn(const OdDbWipeout* w, OdInt32 kind = kGiRegenStandardDisplay) {
    rec.log = drawtest::Log();
    rec.regeneration = kind;
    rec.context.database = m_db.get();
    w->produceWorldGeometry(&rec.world);
    std::vector<std::string> out;
    for (const std::string& call : rec.log.calls)
      if (call.rfind("polygon", 0) == 0 || call.rfind("shell", 0) == 0 || call.rfind("polyline", 0) == 0 ||
          call.rfind("color", 0) == 0)
        out.push_back(call.substr(0, call.find(' ')));
    return out;
  }
  Recorder rec;
};

}  // namespace

TEST_F(Wipeouts, FrameFollowsWipeoutframeAndPlotting) {
  struct Case {
    OdInt16 setting;
    bool plotting;
    bool frame;
  };
  const Case cases[] = {{0, false, false}, {1, false, true}, {2, false, true},
                        {0, true, false},  {1, true, true},  {2, true, false}};
  OdDbWipeoutPtr w = wipeout(kSquare);
  m_db->addObjectToDatabase(w.get(), modelSpaceId());
  rec.context.background = 0x00332211;  // red 0x11, green 0x22, blue 0x33
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + (c.plotting ? " plotting" : ""));
    m_db->setWIPEOUTFRAME(c.setting);
    rec.context.plotGeneration = c.plotting;
    const std::vector<std::string> calls = drawn(w.get());
    // The fill in the background colour, then (with a frame) the own colour back and the frame.
    const std::vector<std::string> expected = c.frame
                                                  ? std::vector<std::string>{"color", "polygon", "color", "polyline"}
                                                  : std::vector<std::string>{"color", "polygon"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(rec.log.only("polygon")[0], "polygon (0,0,0) (10,0,0) (10,10,0) (0,10,0)");
    EXPECT_EQ(rec.log.only("color")[0], "color C2112233");
    EXPECT_EQ(rec.log.only("fill"), std::vector<std::string>{"fill 1"});
    // The draw flags are set for the fill and put back.
    EXPECT_EQ(rec.log.only("drawFlags"), (std::vector<std::string>{"drawFlags 00010080", "drawFlags 00000000"}));
  }
}

TEST_F(Wipeouts, CrossingOutlinesFillAsTrianglesOthersAsOnePolygon) {
  m_db->setWIPEOUTFRAME(0);
  struct Case {
    const char* name;
    Points outline;
    const char* fill;
  };
  const Case cases[] = {
      {"bow tie", kBowTie, "shell"},
      {"convex pentagon", kPentagon, "polygon"},
      // Four stored points are a triangle: never split, even when its corners line up.
      {"flat triangle", {{0, 0}, {5, 0}, {10, 0}, {0, 0}}, "polygon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbWipeoutPtr w = wipeout(c.outline);
    m_db->addObjectToDatabase(w.get(), modelSpaceId());
    // With the frame off and triangles made, no outline is drawn at all.
    EXPECT_EQ(drawn(w.get()), (std::vector<std::string>{"color", c.fill}));
  }
  OdDbWipeoutPtr w = wipeout(kBowTie);
  m_db->addObjectToDatabase(w.get(), modelSpaceId());
  drawn(w.get());
  // Two triangles meeting at the crossing (5, 5); each face is three corners.
  const std::string shell = rec.log.only("shell")[0];
  EXPECT_NE(shell.find("(5,5,0)"), std::string::npos) << shell;
  EXPECT_NE(shell.find("] ["), std::string::npos) << shell;
  EXPECT_EQ(shell.find("] [", shell.find("] [") + 1), std::string::npos) << shell;

  // During extents only the outline is given.
  EXPECT_EQ(drawn(w.get(), kGiRegenForExtents), std::vector<std::string>{"polyline"});
}

TEST_F(Wipeouts, SizeRepairTransformedCopyAndFrameObject) {
  // A width or height below half a pixel reads as one pixel.
  std::string file = pltest::dxf(
      {"0",  "SECTION",  "2",   "HEADER",  "9",  "$ACADVER", "1",   "AC1015",     "0",  "ENDSEC", "0",   "SECTION",
       "2",  "ENTITIES", "0",   "WIPEOUT", "5",  "40",       "100", "AcDbEntity", "8",  "0",      "100", "AcDbWipeout",
       "90", "0",        "10",  "0",       "20", "0",        "30",  "0",          "11", "1",      "21",  "0",
       "31", "0",        "12",  "0",       "22", "1",        "32",  "0",          "13", "0.25",   "23",  "7",
       "70", "7",        "280", "1",       "71", "1",        "91",  "2",          "14", "-0.5",   "24",  "-0.5",
       "14", "6.5",      "24",  "0.5",     "0",  "ENDSEC",   "0",   "EOF"});
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(file);
  ASSERT_FALSE(db.isNull());
  const std::vector<OdDbObjectPtr> entities = pltest::modelSpaceEntities(db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdDbWipeoutPtr read = OdDbWipeoutPtr::cast(entities[0].get());
  ASSERT_FALSE(read.isNull());
  double width = 0, height = 0;
  read->imageSizeInPixels(width, height, true);
  EXPECT_EQ(width, 1.0);
  EXPECT_EQ(height, 7.0);

  OdDbWipeoutPtr source = wipeout(kSquare);
  OdSmartPtr<OdDbRecordingDxfFiler> filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kBagFiler, OdDb::kDwgVersionR2000);
  source->writeDxfFields(filer.get());
  std::string dump = filer->dump();
  EXPECT_NE(dump.find("wrString 100 \"AcDbWipeout\""), std::string::npos);
  EXPECT_EQ(dump.find("AcDbRasterImage"), std::string::npos) << dump;

  // Only an orthogonal matrix of one scale makes a copy.
  OdDbEntityPtr copy;
  EXPECT_EQ(source->transformedCopy(OdGeMatrix3d::makeUniformScaling(3.0), copy), eOk);
  ASSERT_FALSE(copy.isNull());
  OdGeExtents3d extents;
  ASSERT_EQ(copy->geometricExtents(extents), eOk);
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(30, 30, 0)));
  copy = nullptr;
  EXPECT_EQ(source->transformedCopy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)), copy),
            eCannotTransformByNonUniformScalingMatrix);
  EXPECT_TRUE(copy.isNull());

  // The frame object is made on demand for writing only, and holds the setting as on or off.
  EXPECT_TRUE(wipeoutVariablesFor(m_db.get(), OdDb::kForRead).isNull());
  OdDbWipeoutVariablesPtr variables = wipeoutVariablesFor(m_db.get(), OdDb::kForWrite);
  ASSERT_FALSE(variables.isNull());
  EXPECT_TRUE(variables->showsFrame());
  variables->assignShowFrame(false);
  EXPECT_FALSE(variables->showsFrame());
  variables = nullptr;
  EXPECT_FALSE(wipeoutVariablesFor(m_db.get(), OdDb::kForRead).isNull());
  EXPECT_TRUE(wipeoutVariablesFor(nullptr, OdDb::kForWrite).isNull());
}

}  // namespace entities_wipeout_test

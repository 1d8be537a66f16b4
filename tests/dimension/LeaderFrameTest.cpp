// Leaders and feature control frames: the leader's vertex rules, hook line and arrowhead, its DWG
// and DXF records; the frame's rows and boxes and its records; both drawn into small bitmaps; and
// hostile records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/header/OdDimOverrides.h"
#include "database/header/OdDimVarAccess.h"
#include "database/tables/OdDbSymbolTable.h"
#include "dimension/OdDbLeaderImpl.h"
#include "dimension/OdDbFcf.h"
#include "text/mtext/OdDbMText.h"
#include "dimension/OdDbLeader.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_leader_frame_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSize = 300;

OdGePoint3d P(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

using Entry = OdDbFilerLog::Entry;

class LeaderFrame : public NewDatabaseFixture {
 protected:
  OdDbLeaderPtr leader(std::initializer_list<OdGePoint3d> points) {
    OdDbLeaderPtr made = OdDbLeader::createObject();
    made->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(made.get());
    for (const OdGePoint3d& p : points) made->addVertex(p);
    return made;
  }
  OdDbFcfPtr frame(const OdString& text) {
    OdDbFcfPtr made = OdDbFcf::createObject();
    made->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(made.get());
    made->assignText(text);
    return made;
  }
  template <class T>
  OdSmartPtr<OdDbRecordingDwgFiler> dwgOf(T* entity, OdDb::DwgVersion version) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    filer->setDatabase(m_db.get());
    entity->writeDwgFields(filer.get());
    filer->rewind();
    return filer;
  }
  template <class T>
  OdSmartPtr<OdDbRecordingDxfFiler> dxfOf(T* entity) {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
    filer->setDatabase(m_db.get());
    entity->writeDxfFields(filer.get());
    filer->rewind();
    return filer;
  }
  static std::vector<int> codes(OdDbRecordingDxfFiler* filer) {
    std::vector<int> out;
    for (const Entry& e : filer->log().entries()) out.push_back(e.groupCode);
    return out;
  }
};

// A leader's vertices: points off the plane are projected, repeats are refused, and index errors.
TEST_F(LeaderFrame, VerticesProjectAndRefuseRepeats) {
  OdDbLeaderPtr fresh = OdDbLeader::createObject();
  EXPECT_EQ(fresh->fetchVertexCount(), 0);
  EXPECT_TRUE(fresh->showsArrowhead() == false);
  EXPECT_FALSE(fresh->isSplinePath());
  EXPECT_EQ(fresh->fetchAnnotationType(), OdDbLeader::kNoAnnotation);
  EXPECT_TRUE(fresh->fetchHorizontalDirection().isEqualTo(OdGeVector3d(1, 0, 0)));
  EXPECT_TRUE(fresh->fetchHookSideFlag());
  EXPECT_THROW(fresh->fetchFirstVertex(), OdError);

  OdDbLeaderPtr l = leader({P(0, 0), P(10, 0, 5)});
  EXPECT_TRUE(l->fetchVertexAt(1).isEqualTo(P(10, 0)));
  EXPECT_FALSE(l->addVertex(P(10, 0, 3)));
  EXPECT_TRUE(l->addVertex(P(20, 5)));
  EXPECT_FALSE(l->assignVertexAt(1, P(0, 0)));
  EXPECT_FALSE(l->assignVertexAt(1, P(20, 5)));
  EXPECT_TRUE(l->assignVertexAt(1, P(10, 1)));
  EXPECT_THROW(l->fetchVertexAt(3), OdError);
  EXPECT_THROW(l->assignVertexAt(-1, P(1, 1)), OdError);
  l->dropLastVertex();
  EXPECT_EQ(l->fetchVertexCount(), 2);
}

// The hook line needs a last segment more than 15 degrees off the annotation direction, a straight
// path and a text or frame annotation; the arrowhead needs twice its size in the first segment.
TEST_F(LeaderFrame, HookLineAndArrowheadThresholds) {
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setRawContents(OdString("NOTE"));
  m_db->addObjectToDatabase(text.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  struct Case {
    double degrees;
    bool spline;
    bool hook;
  };
  for (const Case c : {Case{15.0, false, false}, Case{16.0, false, true}, Case{90.0, false, true},
                       Case{170.0, false, false}, Case{90.0, true, false}}) {
    SCOPED_TRACE(c.degrees);
    const double a = c.degrees * kPi / 180.0;
    OdDbLeaderPtr l = leader({P(-10 * std::cos(a), -10 * std::sin(a)), P(0, 0)});
    if (c.spline) l->switchToSplinePath();
    l->attachAnnotation(text->ownId());
    EXPECT_EQ(l->fetchAnnotationType(), OdDbLeader::kMText);
    // The flag is worked out when the record is read.
    auto filer = dwgOf(l.get(), OdDb::kDwgVersionR2000);
    OdDbLeaderPtr read = OdDbLeader::createObject();
    m_db->addObjectToDatabase(read.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    ASSERT_EQ(read->readDwgFields(filer.get()), eOk);
    EXPECT_EQ(read->fetchHooklineFlag(), c.hook);
  }
  // DIMASZ 0.18 at DIMSCALE 1: 0.36 of first segment is enough.
  for (const auto& [length, shows] : std::vector<std::pair<double, bool>>{{0.36, true}, {0.35, false}}) {
    OdDbLeaderPtr l = leader({P(0, 0), P(length, 0), P(5, 5)});
    l->assignDimasz(0.18);
    l->assignDimscale(1.0);
    EXPECT_EQ(l->showsArrowhead(), shows) << length;
  }
}

// The DXF record adds the hook line's start before the last vertex; reading drops it again.
TEST_F(LeaderFrame, DxfRecordCarriesTheHookPoint) {
  OdDbLeaderPtr l = leader({P(0, 0), P(5, 5)});
  l->assignDimasz(0.5);
  l->switchArrowheadOff();
  // A hook line from a text annotation read from a file.
  auto source = dxfOf(l.get());
  std::vector<int> plain = codes(source.get());
  EXPECT_EQ(std::count(plain.begin(), plain.end(), 10), 2);

  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  filer->setDatabase(m_db.get());
  filer->writeString(100, OdString("AcDbLeader"));
  filer->writeInt16(73, 0);
  filer->writeInt16(75, 1);
  filer->writeInt16(76, 3);
  for (const OdGePoint3d& p : {P(0, 0), P(4.5, 5, 2), P(5, 5)}) filer->writePoint3d(10, p);
  filer->rewind();
  OdDbLeaderPtr read = OdDbLeader::createObject();
  m_db->addObjectToDatabase(read.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  ASSERT_EQ(read->readDxfFields(filer.get()), eOk);
  ASSERT_EQ(read->fetchVertexCount(), 2);
  EXPECT_TRUE(read->fetchLastVertex().isEqualTo(P(5, 5)));
  EXPECT_TRUE(read->fetchHooklineFlag());
  auto written = dxfOf(read.get());
  std::vector<int> again = codes(written.get());
  EXPECT_EQ(std::count(again.begin(), again.end(), 10), 3);

  auto empty = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  empty->setDatabase(m_db.get());
  empty->writeString(100, OdString("AcDbLeader"));
  empty->rewind();
  // A record without vertices is kept, with none.
  OdDbLeaderPtr none = OdDbLeader::createObject();
  EXPECT_EQ(none->readDxfFields(empty.get()), eOk);
  EXPECT_EQ(none->fetchVertexCount(), 0);
}

// The DWG record round trips per version; the box values are missing from files of AC1024 on.
TEST_F(LeaderFrame, DwgRecordRoundTripsPerVersion) {
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2010}) {
    SCOPED_TRACE(static_cast<int>(version));
    OdDbLeaderPtr l = leader({P(0, 0), P(3, 4), P(8, 4)});
    l->switchToSplinePath();
    l->switchArrowheadOff();
    auto filer = dwgOf(l.get(), version);
    OdDbLeaderPtr read = OdDbLeader::createObject();
    m_db->addObjectToDatabase(read.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    ASSERT_EQ(read->readDwgFields(filer.get()), eOk);
    ASSERT_EQ(read->fetchVertexCount(), 3);
    EXPECT_TRUE(read->fetchVertexAt(1).isEqualTo(P(3, 4)));
    EXPECT_TRUE(read->isSplinePath());
    EXPECT_FALSE(read->showsArrowhead());
    EXPECT_EQ(read->fetchDimensionStyleId(), l->fetchDimensionStyleId());
  }
}

// Versions that know the leader's arrow only by name get it in the DIMBLK (DIMBLK1 with separate
// arrows) override text; reading such a file turns the name back into the block.
TEST_F(LeaderFrame, ArrowBlockTravelsByNameThroughOldVersions) {
  OdDbBlockTableRecordPtr arrowBlock = OdDbBlockTableRecord::newInstance();
  arrowBlock->setRecordName(OdString("MyArrow"));
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId arrowId = table->addRecord(arrowBlock.get());
  table = nullptr;
  struct Case {
    const char* name;
    OdDb::DwgVersion version;
    bool separateArrows;
    int code;  // where the name goes; 0: nowhere
  } cases[] = {
      {"R14", OdDb::kDwgVersionR14, false, 5},
      {"R14 separate arrows", OdDb::kDwgVersionR14, true, 6},
      {"R13", OdDb::kDwgVersionAC1012, false, 5},
      {"R2000 keeps the block", OdDb::kDwgVersionR2000, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbLeaderPtr l = leader({P(0, 0), P(3, 4), P(8, 4)});
    l->assignDimldrblk(arrowId);
    if (c.separateArrows) l->assignDimsah(true);
    OdDbLeaderImpl::getImpl(l.get())->downgradeForSave(l.get(), 0, c.version);
    for (int code : {5, 6}) {
      OdResBufPtr value = dimOverrideValueOf(code, l.get());
      if (code != c.code) {
        EXPECT_TRUE(value.isNull()) << code;
        continue;
      }
      ASSERT_FALSE(value.isNull()) << code;
      EXPECT_TRUE(value->stringValue() == OdString("MYARROW"));
    }
    if (!c.code) continue;
    // The old file has no block override; the name brings the block back.
    removeDimOverride(l.get(), 341);
    EXPECT_TRUE(l->fetchDimldrblk().isNull());
    OdDbLeaderImpl::getImpl(l.get())->upgradeAfterLoad(l.get(), 0, c.version);
    EXPECT_EQ(l->fetchDimldrblk(), arrowId);
  }
}

// A vertex count that no record can hold is refused before anything is reserved.
TEST_F(LeaderFrame, HostileVertexCountIsRefused) {
  OdDbLeaderPtr l = leader({P(0, 0), P(1, 1)});
  auto written = dwgOf(l.get(), OdDb::kDwgVersionR2000);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->setDatabase(m_db.get());
  bool changed = false;
  for (const Entry& e : written->log().entries()) {
    Entry& copy = filer->log().append(e.type, e.groupCode);
    copy = e;
    if (e.type == OdDbFilerLog::kInt32 && !changed) {
      copy.integer = static_cast<OdInt32>(0x80000000u);
      changed = true;
    }
  }
  ASSERT_TRUE(changed);
  filer->rewind();
  OdDbLeaderPtr read = OdDbLeader::createObject();
  m_db->addObjectToDatabase(read.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  EXPECT_THROW(read->readDwgFields(filer.get()), OdError);
}

// Rows and boxes of frame texts: the outline's corners tell the box count and the row count.
TEST_F(LeaderFrame, FrameRowsAndBoxes) {
  struct Case {
    const char* text;
    int rows;
  };
  const double t = 1.0;
  for (const Case c : {Case{"", 1}, Case{"A", 1}, Case{"A%%vB", 1}, Case{"A%%v%%vB", 1}, Case{"A\nB", 2},
                       Case{"A\n", 1}, Case{"A%%v", 1}, Case{"%%v%%v%%v", 1}}) {
    SCOPED_TRACE(c.text);
    OdDbFcfPtr f = frame(OdString(c.text));
    f->assignLocation(P(10, 20));
    DimVarOverrides::assignDimtxt(f.get(), t, false);
    OdGePoint3dArray corners;
    f->boundingPoints(corners);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[0].y - corners[3].y, 2.0 * t * c.rows, 1e-9);
    EXPECT_NEAR(corners[0].y, 20.0 + t, 1e-9);
    EXPECT_GT(corners[1].x, corners[0].x);
  }
}

// A frame read again from a record (an editor's undo or paste into a frame it already drew) is
// laid out from what it read, not from the layout of its old text: the DXF record as the DWG one.
// Its DXF record written, read back and written again is the same record.
TEST_F(LeaderFrame, FrameReadIntoADrawnFrameIsLaidOutAnew) {
  auto extent = [](OdDbFcf* f) {
    OdGePoint3dArray corners;
    f->boundingPoints(corners);
    return corners.size() == 4 ? OdGeVector3d(corners[1].distanceTo(corners[0]), corners[0].distanceTo(corners[3]), 0.0)
                               : OdGeVector3d();
  };
  OdDbFcfPtr wide = frame(OdString("AB%%vCD\\PE"));
  wide->assignLocation(P(-4, 7));
  wide->assignOrientation(OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0));
  const OdGeVector3d wanted = extent(wide.get());
  for (bool dxf : {true, false}) {
    SCOPED_TRACE(dxf ? "DXF" : "DWG");
    OdDbFcfPtr narrow = frame(OdString("A"));
    const OdGeVector3d was = extent(narrow.get());
    ASSERT_LT(was.y, wanted.y);
    if (dxf) {
      auto record = dxfOf(wide.get());
      ASSERT_EQ(narrow->readDxfFields(record.get()), eOk);
      auto again = dxfOf(narrow.get());
      EXPECT_EQ(codes(again.get()), codes(record.get()));
    } else {
      auto record = dwgOf(wide.get(), OdDb::kDwgVersionR2010);
      ASSERT_EQ(narrow->readDwgFields(record.get()), eOk);
    }
    EXPECT_EQ(narrow->fetchText(), wide->fetchText());
    EXPECT_TRUE(narrow->fetchDirection().isEqualTo(OdGeVector3d(0, 1, 0)));
    const OdGeVector3d now = extent(narrow.get());
    EXPECT_NEAR(now.x, wanted.x, 1e-9);
    EXPECT_NEAR(now.y, wanted.y, 1e-9);
  }
}

// A frame keeps its layout while its dimension style stays as it was; a change of the style's
// variables that no notice brought to the frame (the frame not yet closed, so no reactor of the
// style) is seen by the style's change count, and the frame is laid out anew at its next measure.
TEST_F(LeaderFrame, FrameFollowsItsStylesChangeCount) {
  OdDbFcfPtr f = frame(OdString("A%%vB"));
  f->assignLocation(P(10, 20));
  auto height = [&]() {
    OdGePoint3dArray corners;
    f->boundingPoints(corners);
    return corners.size() == 4 ? corners[0].y - corners[3].y : -1.0;
  };
  const double before = height();
  ASSERT_GT(before, 0.0);
  OdDbDimStyleTableRecordPtr style =
      OdDbDimStyleTableRecord::tryCast(f->fetchDimensionStyleId().fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(style.isNull());
  style->assignDimtxt(style->fetchDimtxt() * 3.0);
  style = nullptr;
  EXPECT_NEAR(height(), 3.0 * before, 1e-9);
}

// A frame whose direction has no length, or runs along its normal (as other writers give it), is
// laid out along the x axis of its plane rather than failing the drawing it is in.
TEST_F(LeaderFrame, FrameWithoutADirectionLiesAlongItsPlane) {
  for (const OdGeVector3d& direction : {OdGeVector3d(0, 0, 0), OdGeVector3d(0, 0, 1)}) {
    SCOPED_TRACE(direction.z);
    OdDbFcfPtr f = frame(OdString("A%%vB"));
    f->assignLocation(P(10, 20));
    f->assignOrientation(OdGeVector3d(0, 0, 1), direction);
    OdGePoint3dArray corners;
    ASSERT_NO_THROW(f->boundingPoints(corners));
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_GT(corners[1].x, corners[0].x);
    EXPECT_NEAR(corners[1].y, corners[0].y, 1e-9);
    OdGeExtents3d extents;
    EXPECT_EQ(f->geometricExtents(extents), eOk);
  }
}

using testpicture::Picture;

// The runs of drawn pixels met along a horizontal world line.
int crossings(const Picture& picture, double x0, double x1, double y) {
  long from = 0, to = 0, row = 0;
  picture.pixelOf(x0, y, from, row);
  picture.pixelOf(x1, y, to, row);
  int runs = 0;
  bool inside = false;
  for (long x = from; x <= to; ++x) {
    const bool drawn = picture.rgb(x, row) != 0;
    if (drawn && !inside) ++runs;
    inside = drawn;
  }
  return runs;
}

class LeaderFramePicture : public LeaderFrame {
 protected:
  void SetUp() override {
    LeaderFrame::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    LeaderFrame::TearDown();
  }
  // The drawing as the converter renders it.
  Picture draw(const std::string& name) {
    return testpicture::drawActiveLayout(*m_db, "annotation_" + name, kSize, kSize);
  }
  OdRxModulePtr m_gi;
};

// A straight leader: the filled arrowhead at the first vertex, the path, and no arrow when it is
// switched off; a spline leader passes through its middle vertex.
TEST_F(LeaderFramePicture, LeadersOnPixels) {
  struct Case {
    const char* name;
    bool arrow;
    bool spline;
  };
  for (const Case c : {Case{"arrow", true, false}, Case{"no_arrow", false, false}, Case{"spline", true, true}}) {
    SCOPED_TRACE(c.name);
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    OdDbLeaderPtr l = leader({P(0, 0), P(100, 0), P(100, 60)});
    l->assignDimasz(20.0);
    l->assignDimscale(1.0);
    if (!c.arrow) l->switchArrowheadOff();
    if (c.spline) l->switchToSplinePath();
    l = nullptr;
    Picture picture = draw(c.name);
    // Inside the arrowhead, off the line: drawn only when the arrow is filled.
    EXPECT_EQ(picture.drawnAt(12, 1.4), c.arrow);
    EXPECT_FALSE(picture.drawnAt(12, 6));
    if (c.spline) {
      EXPECT_TRUE(picture.drawnAt(100, 0) || picture.drawnAt(99, 0) || picture.drawnAt(100, 1));
    } else {
      EXPECT_TRUE(picture.drawnAt(50, 0));
      EXPECT_TRUE(picture.drawnAt(100, 30));
      EXPECT_FALSE(picture.drawnAt(50, 30));
    }
  }
}

// The extents pass of a spline leader holds its whole curve (to within the sampling of the
// pass), also where the curve leaves the box of its vertices; and the picture shows the curve.
TEST_F(LeaderFramePicture, SplineLeaderExtentsHoldItsCurve) {
  m_db = dbtest::newDatabase();
  m_db->createInitialContents(0);
  OdDbLeaderPtr l = leader({P(0, 0), P(100, 0), P(100, 60)});
  // Without an arrowhead the path starts at the first vertex, as the curve operations do.
  l->switchArrowheadOff();
  l->switchToSplinePath();
  double end = 0.0;
  ASSERT_EQ(l->fetchEndParam(end), eOk);
  std::vector<OdGePoint3d> curve;
  for (int i = 0; i <= 400; ++i) {
    OdGePoint3d p;
    ASSERT_EQ(l->pointForParam(end * i / 400.0, p), eOk);
    curve.push_back(p);
  }
  const OdDbObjectPtr held = l;
  l = nullptr;

  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(m_db.get(), true);
  OdGeExtents3d box;
  {
    OdStaticRxObject<OdGiExtCalc> calc;
    calc.useGiContext(context.get());
    calc.drawNestedDrawable(OdGiDrawablePtr::cast(held).get());
    ASSERT_TRUE(calc.accumulatedExtents(box));
  }
  context->bindDatabase(nullptr, false);
  double lowest = 0.0;
  int outside = 0;
  for (const OdGePoint3d& p : curve) {
    lowest = std::min(lowest, p.y);
    // The extents pass samples a NURBS curve: a little slack for its chords.
    outside += box.containsPoint(p, OdGeTolerance{0.5, 0.5}) ? 0 : 1;
  }
  EXPECT_LT(lowest, -1.0);  // the bend dips below the vertices
  EXPECT_EQ(outside, 0);

  Picture picture = draw("spline_bend");
  int missed = 0;
  for (const OdGePoint3d& p : curve) missed += picture.drawnNear(p.x, p.y, 1) ? 0 : 1;
  EXPECT_EQ(missed, 0);
}

// A frame of two boxes: three vertical lines cross the row below the text, and the outline's top
// and bottom run the whole width.
TEST_F(LeaderFramePicture, FrameOnPixels) {
  OdDbFcfPtr f = frame(OdString("A%%vB"));
  DimVarOverrides::assignDimtxt(f.get(), 10.0, false);
  OdGePoint3dArray corners;
  f->boundingPoints(corners);
  ASSERT_EQ(corners.size(), 4u);
  const double left = corners[0].x, right = corners[1].x;
  f = nullptr;
  Picture picture = draw("frame");
  EXPECT_EQ(crossings(picture, left - 5, right + 5, -8.5), 3);
  EXPECT_TRUE(picture.drawnAt((left + right) / 2, 10));
  EXPECT_TRUE(picture.drawnAt((left + right) / 2, -10));
  EXPECT_FALSE(picture.drawnAt((left + right) / 2, 14));
}

}  // namespace

}  // namespace entities_dimension_leader_frame_test

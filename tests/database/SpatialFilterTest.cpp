// The spatial filter: defaults and registration, DWG and DXF field order, bad counts in files, the
// clip record handed to drawing, the inverted clip's polygon and its round trip for older files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/nongraphical/OdDbSpatialFilterImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "gi/interfaces/OdGiClipBoundary.h"

namespace database_spatial_filter_test {

using symtest::codeOf;
using symtest::narrow;
using symtest::wide;

namespace {

// Lets a test write a boundary as a literal list; the points keep the order given, which matters
// because later checks look at single indexes.
OdGeFlatPointArray points(std::initializer_list<OdGeFlatPoint> list) {
  OdGeFlatPointArray out;
  for (const OdGeFlatPoint& p : list) out.append(p);
  return out;
}

// dump takes a start index and a count, so this gives the log's tail from first on. Passing the
// result of objectPart or indexOf as first leaves out what precedes the filter's own fields.
std::string lines(const OdDbFilerLog& log, std::size_t first) { return log.dump(first, log.size() - first); }

// Index of the first entry whose line equals the text.
std::size_t indexOf(const OdDbFilerLog& log, const std::string& line) {
  for (std::size_t i = 0; i < log.size(); ++i)
    if (OdDbFilerLog::describe(log.entries()[i]) == line) return i;
  // Not found is reported as the log's size, so a caller must check that the result is below
  // log.size() before using it as a start.
  return log.size();
}

}  // namespace

// Gives each test a fresh database with host services attached. Tests that need a database put the
// filter into it through residentFilter; the others work on a loose filter from newInstance.
class SpatialFilterTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbSpatialFilter::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->impl()->setHostAppServices(&m_host);  // SAVEROUNDTRIP on
  }
  void TearDown() override {
    // An ASSERT that fails in SetUp still lets TearDown run, so m_db can be null here. The pointer
    // to m_host is taken back before the database is released.
    if (m_db) m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // The filter is owned by the database itself. Tests use this when the result depends on a
  // database, such as the XCLIPFRAME setting or the round trip record.
  OdDbSpatialFilterPtr residentFilter() {
    OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
    m_db->addObjectToDatabase(filter, m_db->ownId());
    return filter;
  }

  // A square boundary 0..10 with front and back planes, translated to elevation 2.
  static void defineSquare(OdDbSpatialFilter* filter, double front = 5.0, double back = -1.0) {
    filter->setDefinitionInPlane(points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), OdGeVector3d(0, 0, 1), 2.0, front, back,
                                 true);
  }

  // Number of entries the object part writes before the filter's own fields.
  static std::size_t objectPart(OdDb::DwgVersion version, OdDbFiler::FilerKind kind, OdDbObject* object) {
    auto filer = OdDbRecordingDwgFiler::createObject(kind, version);
    object->OdDbObject::writeDwgFields(filer.get());
    return filer->log().size();
  }

  OdDbDatabasePtr m_db;
  // Declared after m_db and therefore destroyed before it, which is why TearDown has to detach it
  // from the database and not leave that to the destructors.
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

TEST_F(SpatialFilterTest, NewFilterIsEnabledUninvertedAndUnclipped) {
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  EXPECT_TRUE(filter->isFilterEnabled());
  EXPECT_FALSE(filter->isFilterInverted());
  EXPECT_TRUE(filter->transformToClipSpace() == OdGeMatrix3d());
  EXPECT_TRUE(filter->inverseBlockTransform() == OdGeMatrix3d());
  OdGeFlatPointArray pts;
  OdGeVector3d normal;
  // The outputs start with values other than the expected ones, so a getDefinition that leaves one
  // of them untouched is noticed.
  double elevation = 1, front = 0, back = 0;
  bool enabled = false;
  filter->getDefinition(pts, normal, elevation, front, back, enabled);
  EXPECT_TRUE(pts.isEmpty());
  // 1e300 stands for a clip plane that is switched off. It is a marker and not a measured
  // distance, so it is compared exactly.
  EXPECT_EQ(front, 1e300);
  EXPECT_EQ(back, 1e300);
  EXPECT_EQ(elevation, 0.0);
  EXPECT_TRUE(enabled);

  OdRxClass* cls = OdDbSpatialFilter::desc();
  EXPECT_EQ(narrow(cls->className()), "AcDbSpatialFilter");
  EXPECT_EQ(narrow(cls->dxfName()), "SPATIAL_FILTER");
  ASSERT_NE(cls->parentClass(), nullptr);
  EXPECT_EQ(narrow(cls->parentClass()->className()), "AcDbFilter");
  // The index kind is the spatial index class once a library has registered it, else none.
  if (OdRxClass* kind = filter->matchingIndexKind()) {
    EXPECT_EQ(narrow(kind->className()), "AcDbSpatialIndex");
  }
  // SetUp has already found the class registered, so this is a second registration and must throw.
  // The lambda returns nothing, so the code can come only from the thrown error.
  EXPECT_EQ(codeOf([] { OdDbSpatialFilter::rxInit(); }), static_cast<OdResult>(312));
}

TEST_F(SpatialFilterTest, DefinitionInPlaneKeepsPlaneAndDistances) {
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  defineSquare(filter);
  OdGeFlatPointArray pts;
  OdGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  bool enabled = false;
  filter->fetchBoundaryPolygon(pts, normal, elevation, front, back, enabled);
  EXPECT_EQ(pts.size(), 4u);
  EXPECT_EQ(normal.z, 1.0);
  // The elevation is compared with a tolerance, while the front and back distances must come back
  // exactly as they were given.
  EXPECT_DOUBLE_EQ(elevation, 2.0);
  EXPECT_EQ(front, 5.0);
  EXPECT_EQ(back, -1.0);
  const OdGeExtents3d box = filter->boundaryExtents();
  // The z range is the back and front distance as given, -1 to 5; the elevation of 2 is not added
  // to it.
  EXPECT_EQ(box.minPoint().z, -1.0);
  EXPECT_EQ(box.maxPoint().z, 5.0);
  EXPECT_EQ(box.maxPoint().x, 10.0);

  OdDbSpatialFilterPtr unclipped = OdDbSpatialFilter::newInstance();
  // Two points are enough for extents. With both planes off, the z range opens to the marker value
  // on both sides, -1e300 to 1e300.
  unclipped->setDefinitionInPlane(points({{0, 0}, {1, 1}}), OdGeVector3d(0, 0, 1), 0.0, 1e300, 1e300, true);
  EXPECT_EQ(unclipped->boundaryExtents().maxPoint().z, 1e300);
  EXPECT_EQ(unclipped->boundaryExtents().minPoint().z, -1e300);
  OdDbSpatialFilterPtr single = OdDbSpatialFilter::newInstance();
  // One point spans no area, so asking for the extents throws instead of returning an empty box.
  single->setDefinitionInPlane(points({{0, 0}}), OdGeVector3d(0, 0, 1), 0.0, 1e300, 1e300, true);
  EXPECT_EQ(codeOf([&] { single->boundaryExtents(); }), eNotInitializedYet);
}

TEST_F(SpatialFilterTest, DwgFieldsInOrderAndTheInvertedPartOnlyForMemoryFilers) {
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  // Front is on at 7, back is off and the filter is disabled, so the written flags differ from
  // each other and from the defaults of a new filter.
  filter->setDefinition(points({{1, 2}, {3, 4}}), OdGeMatrix3d(), 7.0, 1e300, false);
  // One identity matrix as it is written: three rows of four values, row by row. The fourth row is
  // not stored.
  const std::string rows =
      "wrDouble 1\nwrDouble 0\nwrDouble 0\nwrDouble 0\n"
      "wrDouble 0\nwrDouble 1\nwrDouble 0\nwrDouble 0\n"
      "wrDouble 0\nwrDouble 0\nwrDouble 1\nwrDouble 0\n";
  // The count comes before the points, then normal and origin. The three flags follow as enabled
  // 0, front 1 and back 0. A distance is written only behind a flag that is on, so 7 follows the
  // front flag and nothing follows the back flag before the two matrices.
  const std::string common =
      "wrInt16 2\nwrPoint2d (1, 2)\nwrPoint2d (3, 4)\nwrVector3d (0, 0, 1)\nwrPoint3d (0, 0, 0)\n"
      "wrInt16 0\nwrInt16 1\nwrDouble 7\nwrInt16 0\n" +
      rows + rows;
  struct Case {
    OdDbFiler::FilerKind kind;
    // What follows the common fields: nothing for a file filer, and for copy and undo filers one
    // bool saying that the clip is not inverted.
    std::string tail;
  } cases[] = {{OdDbFiler::kFileFiler, ""},
               {OdDbFiler::kCopyFiler, "wrBool false\n"},
               {OdDbFiler::kUndoFiler, "wrBool false\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    filter->writeDwgFields(filer.get());
    EXPECT_EQ(lines(filer->log(), objectPart(OdDb::kDwgVersionCurrent, c.kind, filter)), common + c.tail);
    // The same log is read back into a new filter. Reaching its end proves that the reader takes
    // exactly the fields the writer made for this kind of filer.
    filer->rewind();
    OdDbSpatialFilterPtr copy = OdDbSpatialFilter::newInstance();
    ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(filer->atEnd());
    OdGeFlatPointArray pts;
    OdGeVector3d normal;
    double elevation = 0, front = 0, back = 0;
    // Starts as true because the filter was written disabled; a flag that is not read back would
    // fail the check below.
    bool enabled = true;
    copy->getDefinition(pts, normal, elevation, front, back, enabled);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1].y, 4.0);
    EXPECT_EQ(front, 7.0);
    // The file holds only a zero flag for the back plane, so the reader has to put the 1e300
    // marker back itself.
    EXPECT_EQ(back, 1e300);
    EXPECT_FALSE(enabled);
  }
}

TEST_F(SpatialFilterTest, MemoryCopyCarriesTheInvertedBoundary) {
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  defineSquare(filter);
  filter->setInverted(true);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filter->writeDwgFields(filer.get());
  const OdGeFlatPointArray expected = filter->invertedBoundary();
  // Guards the size comparison below: two empty polygons would also be equal in size.
  ASSERT_GE(expected.size(), 4u);
  filer->rewind();
  OdDbSpatialFilterPtr copy = OdDbSpatialFilter::newInstance();
  ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
  EXPECT_TRUE(copy->isInverted());
  EXPECT_EQ(copy->invertedBoundary().size(), expected.size());

  // A file filer drops it: the flag comes back only through the round trip.
  auto file = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  filter->writeDwgFields(file.get());
  file->rewind();
  // The copy is still inverted from the read above, so this also shows that reading from a file
  // filer clears an earlier flag and does not merely leave it alone.
  ASSERT_EQ(copy->readDwgFields(file.get()), eOk);
  EXPECT_FALSE(copy->isInverted());
}

TEST_F(SpatialFilterTest, TruncatedDwgDataFails) {
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  defineSquare(filter);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  filter->writeDwgFields(filer.get());
  // Claim more points than the record holds: the reads run out instead of running on.
  auto bad = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  const std::size_t own = objectPart(OdDb::kDwgVersionCurrent, OdDbFiler::kFileFiler, filter);
  // The base class's entries are copied as they are, so its read succeeds and the failure comes
  // from the filter's own count. Each appended entry is overwritten whole, which makes the -1
  // passed to append irrelevant.
  for (std::size_t i = 0; i < own; ++i)
    bad->log().append(filer->log().entries()[i].type, -1) = filer->log().entries()[i];
  bad->writeInt16(-1);  // 65535 points as an unsigned count
  // The only point behind the count of 65535; the next point read finds the log at its end.
  bad->writePoint2d(OdGeFlatPoint(0, 0));
  OdDbSpatialFilterPtr copy = OdDbSpatialFilter::newInstance();
  // Which error is reported is left open. It must be thrown, though, since the lambda drops the
  // value readDwgFields returns.
  EXPECT_NE(codeOf([&] { copy->readDwgFields(bad.get()); }), eOk);
}

TEST_F(SpatialFilterTest, DxfGroupsAndFrontClipOff) {
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  filter->setDefinition(points({{1, 2}, {3, 4}}), OdGeMatrix3d(), 1e300, -3.0, true);
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  filter->writeDxfFields(filer.get());
  const OdDbFilerLog& log = filer->log();
  // The filter's part is found by its first subclass marker, so the test does not depend on how
  // many groups the object part writes before it.
  const std::size_t start = indexOf(log, "wrString 100 \"AcDbFilter\"");
  ASSERT_LT(start, log.size());
  std::string rows;
  // Both matrices are identity here and share group 40, so in the file only their position tells
  // them apart.
  for (int k = 0; k < 2; ++k)
    rows +=
        "wrDouble 40 1\nwrDouble 40 0\nwrDouble 40 0\nwrDouble 40 0\n"
        "wrDouble 40 0\nwrDouble 40 1\nwrDouble 40 0\nwrDouble 40 0\n"
        "wrDouble 40 0\nwrDouble 40 0\nwrDouble 40 1\nwrDouble 40 0\n";
  // Front is off, so 72 is 0 and 73 follows at once with no distance between them. Back is on, and
  // its distance -3 comes under group 41 after the flag and before the matrices.
  EXPECT_EQ(lines(log, start),
            "wrString 100 \"AcDbFilter\"\nwrString 100 \"AcDbSpatialFilter\"\nwrInt16 70 2\n"
            "wrPoint2d 10 (1, 2)\nwrPoint2d 10 (3, 4)\nwrVector3d 210 (0, 0, 1)\nwrPoint3d 11 (0, 0, 0)\n"
            "wrInt16 71 1\nwrInt16 72 0\nwrInt16 73 1\nwrDouble 41 -3\n" +
                rows);

  filer->rewind();
  OdDbSpatialFilterPtr copy = OdDbSpatialFilter::newInstance();
  ASSERT_EQ(copy->readDxfFields(filer.get()), eOk);
  OdGeFlatPointArray pts;
  OdGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  bool enabled = false;
  copy->getDefinition(pts, normal, elevation, front, back, enabled);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0].x, 1.0);
  // No front distance was written, so the zero in group 72 alone must bring back the 1e300 marker.
  EXPECT_EQ(front, 1e300);
  EXPECT_EQ(back, -3.0);
  EXPECT_TRUE(enabled);
}

TEST_F(SpatialFilterTest, DxfReadTakesFrontDistanceBeforeBackFlagAndMatrixAfterIt) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  filer->writeString(100, wide("AcDbFilter"));
  filer->writeString(100, wide("AcDbSpatialFilter"));
  filer->writeInt16(70, 2);
  filer->writePoint2d(10, OdGeFlatPoint(0, 0));
  filer->writePoint2d(10, OdGeFlatPoint(4, 4));
  filer->writeInt16(72, 1);
  // The front distance shares group 40 with the matrix values. It is told apart by its place,
  // after a front flag of 1 and before group 73; taken as a matrix value it would shift all 24
  // that follow by one.
  filer->writeDouble(40, 9.0);
  filer->writeInt16(73, 0);
  // Twelve values per matrix, row by row, so index r * 4 + c is row r, column c. Value 3 is row 0,
  // column 3 of the first matrix, and value 15 = 12 + 3 is the same cell of the second.
  for (int k = 0; k < 24; ++k) filer->writeDouble(40, k == 3 ? 5.0 : (k == 15 ? -2.0 : (k % 5 == 0 ? 1.0 : 0.0)));
  filer->writeInt16(71, 0);  // after the matrices: given back and read as usual
  filer->writeString(0, wide("ENDOBJ"));
  filer->rewind();
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  // The object part of a bare filer reads nothing; the markers follow.
  ASSERT_EQ(filter->OdDbSpatialFilter::readDxfFields(filer.get()), eOk);
  OdGeFlatPointArray pts;
  OdGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  bool enabled = true;
  filter->getDefinition(pts, normal, elevation, front, back, enabled);
  EXPECT_EQ(front, 9.0);
  EXPECT_EQ(back, 1e300);
  EXPECT_FALSE(enabled);
  // The first twelve values belong to the inverse block transform and the next twelve to the clip
  // space transform. The different numbers 5 and -2 reveal a swap.
  EXPECT_EQ(filter->inverseBlockTransform()(0, 3), 5.0);
  EXPECT_EQ(filter->transformToClipSpace()(0, 3), -2.0);
  EXPECT_DOUBLE_EQ(elevation, 0.0);
}

// Each row announces one point and then supplies two. The inverted boundary has its own count and
// point groups and is tried with a copy filer, the kind that carries that part.
TEST_F(SpatialFilterTest, DxfPointsBeyondTheirCountAreRefused) {
  struct Case {
    const char* name;
    int countCode;
    int pointCode;
    OdDbFiler::FilerKind kind;
  } cases[] = {{"boundary", 70, 10, OdDbFiler::kFileFiler}, {"inverted boundary", 170, 12, OdDbFiler::kCopyFiler}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto filer = OdDbRecordingDxfFiler::createObject(c.kind);
    filer->writeString(100, wide("AcDbFilter"));
    filer->writeString(100, wide("AcDbSpatialFilter"));
    filer->writeUInt8(280, 1);
    filer->writeInt16(c.countCode, 1);
    filer->writePoint2d(c.pointCode, OdGeFlatPoint(0, 0));
    // This point would get index 1, while a count of 1 allows only index 0. It must be refused
    // rather than make the array grow or be written past its end.
    filer->writePoint2d(c.pointCode, OdGeFlatPoint(1, 1));
    filer->writeString(0, wide("ENDOBJ"));
    filer->rewind();
    OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
    EXPECT_EQ(codeOf([&] { filter->readDxfFields(filer.get()); }), eInvalidIndex);
  }
}

TEST_F(SpatialFilterTest, ClipRecordFollowsXclipframeAndPlotOutput) {
  OdDbSpatialFilterPtr filter = residentFilter();
  defineSquare(filter);
  // Frame 0 is never drawn and frame 1 is drawn on screen and in plots. Frame 2 is drawn on screen
  // but left out when plotting.
  struct Case {
    OdInt16 frame;
    bool plot;
    bool draw;
  } cases[] = {{0, false, false}, {0, true, false}, {1, false, true},
               {1, true, true},   {2, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "XCLIPFRAME " << c.frame << " plot " << c.plot);
    // The variable belongs to the database, and the filter sees the new value at the next call
    // because it is resident there.
    m_db->setXCLIPFRAME(c.frame);
    OdGiClipBoundary boundary;
    bool enabled = false;
    filter->fillClipBoundary(boundary, enabled, c.plot);
    EXPECT_EQ(boundary.drawBoundary, c.draw);
    // Clipping stays enabled in each row: XCLIPFRAME decides only whether the outline is drawn,
    // not whether the contents are cut.
    EXPECT_TRUE(enabled);
    EXPECT_EQ(boundary.points.size(), 4u);
    EXPECT_TRUE(boundary.frontClipOn);
    EXPECT_TRUE(boundary.backClipOn);
    EXPECT_EQ(boundary.frontClipDistance, 5.0);
    // Row 2, column 3 is the z translation. It is minus the elevation, so a point at z = 2 lands
    // on z = 0 in clip space.
    EXPECT_DOUBLE_EQ(boundary.toClipSpace(2, 3), -2.0);
  }
  // Without a database the boundary is never drawn; a degenerate matrix is handed over as identity.
  OdDbSpatialFilterPtr loose = OdDbSpatialFilter::newInstance();
  loose->setDefinitionInPlane(points({{0, 0}, {1, 1}}), OdGeVector3d(0, 0, 1), 0.0, 1e300, 1e300, true);
  OdGeMatrix3d flat;
  // The matrix starts as identity, and clearing its z scale makes the determinant 0, so it has no
  // inverse.
  flat(2, 2) = 0.0;
  loose->setInverseBlockTransform(flat);
  OdGiClipBoundary boundary;
  bool enabled = false;
  loose->queryClipBoundary(boundary, enabled, false);
  EXPECT_FALSE(boundary.drawBoundary);
  EXPECT_TRUE(boundary.inverseBlockTransform == OdGeMatrix3d());
}

TEST_F(SpatialFilterTest, InvertedPolygonRunsAroundFrameAndThroughSlit) {
  // The frame reaches beyond each boundary in the table on all sides, even the pentagon's y = -2
  // and the triangle's x = 19. The builder needs this room to cut the boundary out.
  const OdGeExtents3d frame(OdGePoint3d(-10, -10, 0), OdGePoint3d(20, 20, 0));
  struct Case {
    const char* name;
    OdGeFlatPointArray boundary;
    // The boundary's own vertices, the 4 frame corners and 3 more for the slit: 4 + 4 + 3 = 11 for
    // the square, 12 for the pentagon and 10 for the triangle. Two points count as the 4 corners
    // of their rectangle.
    OdUInt32 vertices;
  } cases[] = {
      {"square", points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 11},
      {"two points as their rectangle", points({{0, 0}, {10, 10}}), 11},
      {"pentagon", points({{0, 0}, {5, -2}, {10, 0}, {10, 10}, {0, 10}}), 12},
      {"vertex near the right edge", points({{0, 0}, {19, 5}, {0, 10}}), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeFlatPointArray polygon;
    ASSERT_TRUE(OdDbSpatialFilter::buildInvertedPolygon(c.boundary, frame, polygon));
    EXPECT_EQ(polygon.size(), c.vertices);
    // Every frame corner is in the polygon once.
    for (const OdGeFlatPoint& corner :
         {OdGeFlatPoint(-10, -10), OdGeFlatPoint(-10, 20), OdGeFlatPoint(20, 20), OdGeFlatPoint(20, -10)}) {
      int seen = 0;
      // Exact comparison is intended: the corners must appear with the frame's own coordinates,
      // without rounding.
      for (const OdGeFlatPoint& p : polygon) seen += (p.x == corner.x && p.y == corner.y) ? 1 : 0;
      EXPECT_EQ(seen, 1);
    }
  }
  // The 2-point boundary runs through its rectangle's corners in the stated order.
  OdGeFlatPointArray polygon;
  ASSERT_TRUE(OdDbSpatialFilter::buildInvertedPolygon(points({{0, 0}, {10, 10}}), frame, polygon));
  EXPECT_EQ(polygon[0].x, 0.0);
  EXPECT_EQ(polygon[0].y, 10.0);

  OdGeFlatPointArray none;
  // An empty boundary is an error of the caller and throws, unlike a boundary that does not fit
  // the frame, for which the function returns false.
  EXPECT_EQ(codeOf([&] { OdDbSpatialFilter::buildInvertedPolygon(OdGeFlatPointArray(), frame, none); }), eInvalidIndex);
  // A boundary that leaves the frame cannot be cut out of it.
  EXPECT_FALSE(OdDbSpatialFilter::buildInvertedPolygon(points({{0, 0}, {40, 0}, {40, 10}, {0, 10}}), frame, none));
}

TEST_F(SpatialFilterTest, InvertedFilterHandsTheComputedPolygonToDrawing) {
  OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
  defineSquare(filter);
  filter->setInverted(true);
  OdGiClipBoundary boundary;
  bool enabled = false;
  filter->queryClipBoundary(boundary, enabled, false);
  // An inverted filter gives drawing the computed polygon with its slit, so the drawing side needs
  // no inverted mode of its own for the points.
  EXPECT_EQ(boundary.points.size(), filter->invertedBoundary().size());
  // The stored polygon stays the real boundary.
  OdGeFlatPointArray pts;
  OdGeVector3d normal;
  double elevation = 0, front = 0, back = 0;
  filter->fetchBoundaryPolygon(pts, normal, elevation, front, back, enabled);
  EXPECT_EQ(pts.size(), 4u);
}

TEST_F(SpatialFilterTest, InvertedClipSurvivesTheRoundTripForOlderFiles) {
  OdDbSpatialFilterPtr filter = residentFilter();
  defineSquare(filter);
  filter->setInverted(true);
  // Taken before downgradeForSave, which replaces the stored points with this polygon.
  const OdGeFlatPointArray computed = filter->invertedBoundary();
  // The save and load steps are called directly on the implementation, so the state between them
  // can be checked and changed without writing a file.
  OdDbSpatialFilterImpl* impl = OdDbSpatialFilterImpl::getImpl(filter);
  impl->downgradeForSave(filter, 0, OdDb::kDwgVersionR2000);
  // The older format has no inverted flag, so the computed polygon itself becomes the boundary,
  // and the real one is kept aside in the Xrecord checked next.
  EXPECT_EQ(impl->m_points.size(), computed.size());
  OdSmartPtr<OdDbXrecord> container = filter->openXrecordByName(OdString(kOdDbRoundTripXrecordName));
  ASSERT_FALSE(container.isNull());

  // As the file is read: the boundary is the computed polygon and the flag is unset.
  impl->m_inverted = false;
  impl->m_invertedCache.clear();
  // The stored points still match the polygon that was saved, so the real boundary and the flag
  // are taken back from the Xrecord.
  impl->upgradeAfterLoad(filter, 0, OdDb::kDwgVersionR2000);
  EXPECT_TRUE(filter->isInverted());
  // The four corners are back in place of the computed polygon, and index 2 is again (10, 10), so
  // their order has survived too.
  EXPECT_EQ(impl->m_points.size(), 4u);
  EXPECT_EQ(impl->m_points[2].x, 10.0);
  EXPECT_EQ(filter->invertedBoundary().size(), computed.size());
  // The record has been used up and must go, or it would stay in the object as stale data.
  EXPECT_TRUE(filter->openXrecordByName(OdString(kOdDbRoundTripXrecordName)).isNull());
}

TEST_F(SpatialFilterTest, RoundTripThatNoLongerMatchesTheFileIsIgnored) {
  OdDbSpatialFilterPtr filter = residentFilter();
  defineSquare(filter);
  filter->setInverted(true);
  OdDbSpatialFilterImpl* impl = OdDbSpatialFilterImpl::getImpl(filter);
  impl->downgradeForSave(filter, 0, OdDb::kDwgVersionR2004);
  // Another program edited the boundary.
  impl->m_inverted = false;
  impl->m_invertedCache.clear();
  // These three points no longer equal the polygon written by downgradeForSave. Restoring the old
  // square here would silently undo the edit, so the points in the file win.
  impl->m_points = points({{1, 1}, {2, 1}, {2, 2}});
  impl->upgradeAfterLoad(filter, 0, OdDb::kDwgVersionR2004);
  EXPECT_FALSE(filter->isInverted());
  EXPECT_EQ(impl->m_points.size(), 3u);
  // The record is removed even though it was not applied. This also makes the R12 check below
  // meaningful, since no leftover record can be there.
  EXPECT_TRUE(filter->openXrecordByName(OdString(kOdDbRoundTripXrecordName)).isNull());

  // R12 and older targets keep no round trip.
  filter->setInverted(true);
  impl->downgradeForSave(filter, 0, OdDb::kDwgVersionR12);
  EXPECT_TRUE(filter->openXrecordByName(OdString(kOdDbRoundTripXrecordName)).isNull());
}

}  // namespace database_spatial_filter_test

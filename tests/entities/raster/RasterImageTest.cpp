// Raster images and their definitions: filing with hostile counts, the frame and picture drawing,
// the picture search that never leaves the searched folder, and the images of the shared drawings
// whose picture file is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdFileDependencyManager.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/database/BlockRecordTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_raster_image_test {

namespace {

using Calls = std::vector<std::string>;
constexpr double kPi = 3.14159265358979323846;

// A picture without pixels: only its size and resolution.
class FakePicture : public OdGiRasterImage {
 public:
  // The three getters return plain members, so a test changes the picture's size, unit or
  // resolution by setting fields on the object.
  OdUInt32 widthInPixels() const override { return width; }
  OdUInt32 heightInPixels() const override { return height; }
  // Both axes get the same resolution. The return value is the unit code that the resolution is
  // counted in, not a status.
  OdUInt32 resolutionPerUnit(double& x, double& y) const override {
    x = y = resolution;
    return unit;
  }
  OdInt32 parameterA() const override { return 0; }
  // The defaults describe a 400 x 300 picture with unit 0 and resolution 0, which means no known
  // resolution. A test sets only the values it checks.
  OdUInt32 width = 400, height = 300, unit = 0;
  double resolution = 0.0;
};

// Makes a 400 x 300 picture with the given unit and resolution. The result is a second smart
// pointer to the same object, taken before p goes out of scope, so the picture outlives the
// function.
OdSmartPtr<OdGiRasterImage> picture(OdUInt32 unit, double resolution) {
  OdSmartPtr<FakePicture> p = OdRxObjectImpl<FakePicture>::createObject();
  p->unit = unit;
  p->resolution = resolution;
  return OdSmartPtr<OdGiRasterImage>(p.get());
}

class RasterImageTest : public NewDatabaseFixture {
 protected:
  // A 4 x 2 pixel image at (10, 20), one unit per pixel, with a definition in the database.
  OdDbRasterImagePtr placedImage(OdDbRasterImageDefPtr& definition) {
    definition = OdDbRasterImageDef::createObject();
    // The definition joins the database before the image refers to it, because assignDefinitionId
    // below needs the definition's own id.
    m_db->addObjectToDatabase(definition.get(), m_db->idOfNamedObjectsDictionary());
    OdSmartPtr<FakePicture> p = OdRxObjectImpl<FakePicture>::createObject();
    p->width = 4;
    p->height = 2;
    // The picture is handed over directly, so no file has to exist for the drawing tests.
    definition->assignImage(p.get(), true);
    OdDbRasterImagePtr image = OdDbRasterImage::createObject();
    m_db->addObjectToDatabase(image.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    image->assignDefinitionId(definition->ownId());
    // The two vectors span the whole picture, not one pixel: 4 units over 4 pixels and 2 units
    // over 2 pixels give steps of (1,0,0) and (0,1,0), as FrameOrderFollowsTheFrameSetting checks.
    EXPECT_TRUE(image->assignOrientation(OdGePoint3d(10, 20, 0), OdGeVector3d(4, 0, 0), OdGeVector3d(0, 2, 0)));
    image->assignDisplayOption(OdDbRasterImage::kShow, true);
    return image;
  }
  // One recorder for the life of a test, and it gathers calls across draws. Tests that draw
  // several times make a new one for each draw so that the counts stay separate.
  drawtest::Recorder rec;
};

// Writes the image's DWG fields by hand and has readDwgFields read them back. The writes must keep
// the exact order and types the reader expects, since the recording filer replays them one after
// another.
TEST_F(RasterImageTest, DwgClipBoundaryCountsAreChecked) {
  struct Case {
    const char* what;
    OdInt16 kind;
    OdInt32 count;
    // Kept apart from count so that a record can claim more points than it holds.
    int pointsWritten;
    bool throws;
    OdUInt32 expectedPoints;
  };
  const Case cases[] = {
      {"rectangle", 1, 0, 2, false, 2},
      {"polygon of four reads closed", 2, 4, 4, false, 5},
      {"zero count", 2, 0, 0, false, 0},
      {"negative count", 2, -7, 0, false, 0},
      {"count far beyond the data", 2, 0x7FFFFFFF, 3, true, 0},
      {"unknown kind", 5, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject();
    OdDbRasterImagePtr source = OdDbRasterImage::createObject();
    // The fields of the entity base come from a real write, so only the image's own fields are
    // spelled out below.
    source->OdDbEntity::writeDwgFields(filer.get());
    filer->writeInt32(0);
    filer->writePoint3d(OdGePoint3d(1, 2, 3));
    filer->writeVector3d(OdGeVector3d(1, 0, 0));
    filer->writeVector3d(OdGeVector3d(0, 1, 0));
    filer->writeVector2d(OdGeFlatVector(10, 5));
    // 0x107 is 0x100 + 4 + 2 + 1. Its bit 4 is the one hasDisplayOption(4) looks for after
    // reading.
    filer->writeInt16(0x107);
    filer->writeBool(true);
    filer->writeUInt8(60);
    filer->writeUInt8(40);
    filer->writeUInt8(10);
    filer->writeBool(false);
    filer->writeInt16(c.kind);
    // Only kind 2, the polygon, stores a point count. A rectangle is followed directly by its two
    // corners, so a count written for it would shift every later field.
    if (c.kind == 2) filer->writeInt32(c.count);
    // The points are (0,0), (1,2), (2,4) and so on, so each is distinct and a closing point can be
    // told from the others.
    for (int i = 0; i < c.pointsWritten; ++i) filer->writePoint2d(OdGeFlatPoint(i, i * 2));
    filer->writeHardPointerRef(OdDbObjectId());
    filer->writeHardOwnerRef(OdDbObjectId());
    filer->rewind();
    OdDbRasterImagePtr image = OdDbRasterImage::createObject();
    // The count 0x7FFFFFFF is followed by three points and two references, so reading must end in
    // an OdError and not in a huge allocation or an endless loop. The half-read image is not
    // looked at further.
    if (c.throws) {
      EXPECT_THROW(image->readDwgFields(filer.get()), OdError);
      continue;
    }
    // Zero, negative and unknown-kind boundaries are no error: the read succeeds with an empty
    // boundary, and the fields before it, such as the brightness 60, are kept.
    ASSERT_EQ(image->readDwgFields(filer.get()), eOk);
    const OdArray<OdGeFlatPoint> clip = image->clipBoundary();
    ASSERT_EQ(clip.length(), c.expectedPoints);
    EXPECT_TRUE(image->hasDisplayOption(4));
    EXPECT_EQ(image->brightness(), 60);
    // Four points were written, (0,0) to (3,6), and the reader adds the first one again at the
    // end, which makes five.
    if (c.expectedPoints == 5) {
      EXPECT_EQ(clip[4].x, clip[0].x);
      // Written again, the closing point is implied.
      OdSmartPtr<OdDbRecordingDwgFiler> out = OdDbRecordingDwgFiler::createObject();
      image->writeDwgFields(out.get());
      EXPECT_NE(out->dump().find("wrInt32 4\n"), std::string::npos) << out->dump();
    }
  }
}

// In DXF the number in group 91 is only a hint for reserving memory. The group 14 points that
// really follow decide the length and the kind of the boundary.
TEST_F(RasterImageTest, DxfBoundaryPointsAndCapacityHint) {
  struct Case {
    const char* what;
    OdInt32 hint;
    int points;
    int kind;
  };
  const Case cases[] = {
      {"negative hint reserves the cap, adds nothing", -1, 0, 0},
      {"one point is no boundary", 2, 1, 0},
      {"two points are a rectangle", 2, 2, 1},
      {"huge hint", 0x7FFFFFFF, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    // The subclass markers come first, in the order of the class hierarchy: entity fields, then
    // image fields.
    filer->writeString(100, OdString(OD_T("AcDbEntity")));
    filer->writeString(100, OdString(OD_T("AcDbRasterImage")));
    filer->writeInt32(91, c.hint);
    for (int i = 0; i < c.points; ++i) filer->writePoint3d(14, OdGePoint3d(i, i, 0));
    filer->rewind();
    OdDbRasterImagePtr image = OdDbRasterImage::createObject();
    ASSERT_EQ(image->readDxfFields(filer.get()), eOk);
    // The length follows the points alone: a hint of -1 with no points gives 0, and a hint of
    // 0x7FFFFFFF with three points gives 3.
    EXPECT_EQ(image->clipBoundary().length(), static_cast<OdUInt32>(c.points));
    // Whatever the hint says, no more than 32767 points are reserved, so a bad number in a file
    // can't exhaust memory.
    EXPECT_LE(image->clipBoundary().physicalLength(), 32767u);
    // The kind is derived from the number of points: none or one gives 0, two give the rectangle
    // 1, three give the polygon 2.
    EXPECT_EQ(image->clipBoundaryKind(), c.kind);
  }
}

// Reads DXF fields into a placed image to bring it into each bad state, then audits it twice and
// compares the findings word for word.
TEST_F(RasterImageTest, AuditResetsAShortBoundaryAndDropsAReactorOfAnotherKind) {
  struct Case {
    const char* name;
    int points;
    bool foreignReactor;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"sound", 2, false, {}},
      {"one boundary point", 1, false, {"Number of points in clipping boundary 1 / Not >= 2 / Set to Default"}},
      {"a definition as reactor",
       2,
       true,
       {"An image entity's reactor \"AcDbRasterImageDef%s\" / Invalid / Set to Null"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbRasterImageDefPtr definition;
    OdDbRasterImagePtr image = placedImage(definition);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->writeString(100, OdString(OD_T("AcDbEntity")));
    filer->writeString(100, OdString(OD_T("AcDbRasterImage")));
    for (int i = 0; i < c.points; ++i) filer->writePoint3d(14, OdGePoint3d(i, i, 0));
    // Group 360 holds the reactor's id. Here it gets the id of the definition, an existing object
    // of the wrong class.
    if (c.foreignReactor) filer->writeObjectId(360, definition->ownId());
    filer->rewind();
    ASSERT_EQ(image->readDxfFields(filer.get()), eOk);
    // The checking pass runs before the fixing one on the same image, and both must report the
    // same findings. If the pass without fixing changed the image, the second list would come out
    // empty.
    for (bool fix : {false, true}) {
      blocktest::KeepingAuditInfo info(fix);
      image->auditObject(&info);
      std::vector<std::string> got;
      for (const blocktest::Finding& f : info.findings)
        got.push_back(f.value + " / " + f.validation + " / " + f.repair);
      std::vector<std::string> wanted;
      for (std::string w : c.findings) {
        // The object's id is known only at run time, so the expected text holds %s and is
        // completed here with the definition's description.
        const size_t at = w.find("%s");
        if (at != std::string::npos) w.replace(at, 2, dbtest::narrow(describeObjectId(definition->ownId())));
        wanted.push_back(w);
      }
      EXPECT_EQ(got, wanted);
      // The error total must agree with the list: each finding counts as one error, and a sound
      // image counts none.
      EXPECT_EQ(info.foundErrorTotal(), static_cast<int>(c.findings.size()));
    }
    // Fixed: nothing left to find.
    blocktest::KeepingAuditInfo after(false);
    image->auditObject(&after);
    EXPECT_TRUE(after.findings.empty());
    // The default that replaces a one-point boundary has at least two points itself, otherwise the
    // next audit would report it again.
    EXPECT_GE(image->clipBoundary().length(), 2u);
    if (c.foreignReactor) {
      EXPECT_TRUE(image->reactorId().isNull());
    }
  }
}

// With a known resolution, a pixel's size is the unit's length in millimetres divided by the
// pixels per unit. Without one, it is derived from the picture's width.
TEST_F(RasterImageTest, PixelSizeFollowsThePictureResolution) {
  OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
  // 100 pixels to a unit and a pixel of 0.254 mm mean that unit code 5 converts to 25.4 mm.
  definition->assignImage(picture(5, 100.0).get(), true);
  double x = 0, y = 0;
  definition->pixelSize(x, y);
  EXPECT_NEAR(x, 0.254, 1e-12);
  EXPECT_NEAR(y, 0.254, 1e-12);
  // This call gives the picture's size in pixels, 400 x 300, and does not depend on the
  // resolution.
  definition->imagePixelSize(x, y);
  EXPECT_EQ(x, 400.0);
  EXPECT_EQ(y, 300.0);
  // With unit 0 and resolution 0 there is nothing to divide by. The pixel becomes 1 / 400, so the
  // whole picture is one unit wide.
  definition->assignImage(picture(0, 0.0).get(), true);
  definition->pixelSize(x, y);
  EXPECT_DOUBLE_EQ(x, 1.0 / 400);
  // Unit 0 can't be converted and throws, so pixelSize got 1 / 400 above without converting it. A
  // code that is not known, such as 99, counts as one millimetre.
  EXPECT_THROW(unitToMillimetres(0), OdError);
  EXPECT_EQ(unitToMillimetres(99), 1.0);
}

// The definition's file is in the drawing's file dependencies while the definition is: a
// definition closed with its file unlisted lists it, erasing releases it (its close does not list
// it again) and unerasing adds it back.
TEST_F(RasterImageTest, TheDefinitionsFileIsListedWhileTheDefinitionIsInTheDrawing) {
  OdFileDependencyManagerPtr manager = fileDependencyManagerOf(m_db);
  ASSERT_FALSE(manager.isNull());
  ASSERT_NE(OdDbDatabaseUndoState::undoRecorder(m_db, true), nullptr);  // keeps the erased object
  const OdString feature(OD_T("Acad:Image")), file(OD_T("site-plan.png"));
  // Asks the manager afresh at each call, so the same check can be repeated after every step
  // below.
  auto listed = [&] {
    OdFileDependencyInfoPtr entry;
    return manager->entryForFile(feature, file, entry, true) == eOk;
  };
  // Read outside the drawing: the name is kept but not listed until the definition closes in it.
  OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->writeString(100, OdString(OD_T("AcDbRasterImageDef")));
  filer->writeString(1, file);
  filer->rewind();
  // The definition has no database yet at this point, so there is no dependency list the name
  // could go into.
  ASSERT_EQ(definition->readDxfFields(filer.get()), eOk);
  const OdDbObjectId id = m_db->addObjectToDatabase(definition.get(), m_db->idOfNamedObjectsDictionary());
  EXPECT_FALSE(listed());
  // Dropping the last pointer closes the definition, and it is this close that lists the file.
  // Adding it to the database above was not enough.
  definition = nullptr;
  EXPECT_TRUE(listed());
  // The second argument lets an erased object be opened too. Without it, the definition could not
  // be fetched again to be unerased.
  auto open = [&] { return OdDbRasterImageDefPtr::cast(id.fetchObject(OdDb::kForWrite, true).get()); };
  definition = open();
  // Erasing takes the file off the list at once, while the definition is still open.
  ASSERT_EQ(definition->setErasedState(true), eOk);
  EXPECT_FALSE(listed());
  // This close must not do what the first one did: the definition is erased now, so its unlisted
  // file stays unlisted.
  definition = nullptr;
  EXPECT_FALSE(listed());
  definition = open();
  ASSERT_FALSE(definition.isNull());
  // Unerasing lists the file at once, without waiting for a close.
  ASSERT_EQ(definition->setErasedState(false), eOk);
  EXPECT_TRUE(listed());
}

// The highest class version the audit accepts is 127, so the cases stand on that limit and well
// above it.
TEST_F(RasterImageTest, AuditResetsAClassVersionAbove127) {
  struct Case {
    OdInt32 version;
    std::vector<std::string> findings;
  };
  for (const Case& c : {Case{127, {}}, Case{200, {"Class version 200 / Invalid / Set to 0"}}}) {
    SCOPED_TRACE(c.version);
    OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
    m_db->addObjectToDatabase(definition.get(), m_db->idOfNamedObjectsDictionary());
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->writeString(100, OdString(OD_T("AcDbRasterImageDef")));
    // Group 90 carries the class version. The reader takes 200 as it is, and only the audit
    // objects to it.
    filer->writeInt32(90, c.version);
    filer->rewind();
    ASSERT_EQ(definition->readDxfFields(filer.get()), eOk);
    for (bool fix : {false, true}) {
      blocktest::KeepingAuditInfo info(fix);
      definition->auditObject(&info);
      std::vector<std::string> got;
      for (const blocktest::Finding& f : info.findings)
        got.push_back(f.value + " / " + f.validation + " / " + f.repair);
      EXPECT_EQ(got, c.findings);
      EXPECT_EQ(info.foundErrorTotal(), static_cast<int>(c.findings.size()));
      // Errors are found in both passes but counted as fixed only when fixing is on, so version
      // 200 gives 0 and then 1.
      EXPECT_EQ(info.fixedErrorTotal(), fix ? static_cast<int>(c.findings.size()) : 0);
    }
    // The definition is written and read again before the last audit, so the version must also be
    // sound in what it writes, not only in memory.
    OdSmartPtr<OdDbRecordingDxfFiler> out = OdDbRecordingDxfFiler::createObject();
    definition->writeDxfFields(out.get());
    out->rewind();
    ASSERT_EQ(definition->readDxfFields(out.get()), eOk);
    blocktest::KeepingAuditInfo after(false);
    definition->auditObject(&after);
    EXPECT_TRUE(after.findings.empty());
  }
}

// Looking up the image dictionary never makes it; only createImageDictionary does. A second
// request returns the first id, so callers may ask without checking beforehand.
TEST_F(RasterImageTest, TheImageDictionaryIsMadeOnceWhenAsked) {
  EXPECT_TRUE(OdDbRasterImageDef::imageDictionaryId(m_db).isNull());
  const OdDbObjectId made = OdDbRasterImageDef::createImageDictionary(m_db);
  ASSERT_FALSE(made.isNull());
  EXPECT_FALSE(OdDbDictionaryPtr::cast(made.fetchObject().get()).isNull());
  EXPECT_EQ(OdDbRasterImageDef::imageDictionaryId(m_db), made);
  EXPECT_EQ(OdDbRasterImageDef::createImageDictionary(m_db), made);
  // Without a database there is nowhere to put the dictionary, and the call throws instead of
  // returning a null id.
  EXPECT_THROW(OdDbRasterImageDef::createImageDictionary(nullptr), OdError);
}

TEST_F(RasterImageTest, FrameOrderFollowsTheFrameSetting) {
  OdDbRasterImageDefPtr definition;
  OdDbRasterImagePtr image = placedImage(definition);
  // Without raster variables the frame is drawn over the picture.
  image->produceViewportGeometry(&rec.viewport);
  // A copy of the calls, so that later drawing into the same recorder can't change what is checked
  // here.
  const Calls drawn = rec.log.calls;
  ASSERT_EQ(drawn.size(), 2u);
  // rfind with position 0 tests only the start of the text, so whatever the recorder adds after
  // these values is ignored.
  EXPECT_EQ(drawn[0].rfind("raster (10,20,0) u=(1,0,0) v=(0,1,0) image clip=0 t=0 50/50/0", 0), 0u) << drawn[0];
  // The frame runs through (10,20) plus the 4 x 2 size and repeats its first corner, which gives
  // five points for a closed outline.
  EXPECT_EQ(drawn[1], "polyline (10,20,0) (14,20,0) (14,22,0) (10,22,0) (10,20,0) n=none m=-1");
  // World drawing leaves an image that shows its pixels to the viewport.
  EXPECT_FALSE(image->produceWorldGeometry(&rec.world));
  OdGeExtents3d box;
  ASSERT_EQ(image->geometricExtents(box), eOk);
  // The far corner is the origin plus both vectors: 10 + 4 and 20 + 2.
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(14, 22, 0));
}

TEST_F(RasterImageTest, PictureIsDrawnOnlyWhenAlignedWithTheView) {
  struct Case {
    double degrees;
    bool unaligned;
    bool drawn;
  };
  // A quarter turn still counts as aligned, while 30 degrees does not. At 30 degrees the picture
  // is drawn only if the option for unaligned views is on.
  const Case cases[] = {{0, false, true}, {30, false, false}, {90, false, true}, {30, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    OdDbRasterImageDefPtr definition;
    OdDbRasterImagePtr image = placedImage(definition);
    image->assignDisplayOption(OdDbRasterImage::kShowUnAligned, c.unaligned);
    drawtest::Recorder r;
    // Only the view is turned, about the z axis. The image keeps its orientation, so alignment is
    // judged between the two.
    r.view.worldToEye = OdGeMatrix3d::makeRotationMatrix(c.degrees * kPi / 180, OdGeVector3d(0, 0, 1));
    image->produceViewportGeometry(&r.viewport);
    EXPECT_EQ(r.log.only("raster").size(), c.drawn ? 1u : 0u);
    // The frame does not depend on the alignment: it is drawn once in every case, even when the
    // picture is left out.
    EXPECT_EQ(r.log.only("polyline").size(), 1u);
  }
}

// Runs the body with the current folder moved into a new folder inside a scratch folder that also
// holds "outside.png"; "inside.png" lies in the current folder.
class PictureSearchTest : public RasterImageTest {
 protected:
  // The base set-up runs first because it provides m_db, which is given the host services below.
  void SetUp() override {
    RasterImageTest::SetUp();
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    m_root = std::filesystem::temp_directory_path() / ("rastova_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_root / "work");
    // The temporary stream is destroyed at the end of the statement, which closes the file, so it
    // is complete before any search starts.
    std::ofstream(m_root / "outside.png") << "x";
    std::ofstream(m_root / "work" / "inside.png") << "x";
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
    // The current folder belongs to the whole process, so the old one is remembered before it is
    // changed and restored in TearDown.
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_root / "work");
  }
  // Steps out of the scratch folder before deleting it, since some systems refuse to remove the
  // current folder. The host services are taken from the database before the base tears down,
  // while m_db is still there.
  void TearDown() override {
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_root);
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    RasterImageTest::TearDown();
  }
  std::filesystem::path m_root, m_previous;
  // Held as a plain member, so it lives exactly as long as the fixture and the database must not
  // use it afterwards.
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

// Widens byte by byte, which is enough for ASCII names. The step through unsigned char keeps bytes
// above 127 from turning into large sign-extended values.
OdString wide(const std::string& text) {
  OdString out;
  for (char c : text) out += static_cast<OdChar>(static_cast<unsigned char>(c));
  return out;
}

// Only the last part of a stored name counts, with either slash as separator, and it is looked up
// in the current folder. An absolute path to inside.png is therefore found as "inside.png", while
// "../outside.png" finds nothing although that file exists one folder up.
TEST_F(PictureSearchTest, NamesFromTheDrawingStayInsideTheSearchedFolder) {
  struct Case {
    std::string name;
    const char* found;
  };
  // An absolute path to a file that does exist, so an empty result shows that the path was not
  // followed.
  const std::string outside = (m_root / "outside.png").string();
  const Case cases[] = {
      {"inside.png", "inside.png"},
      {"../outside.png", ""},
      {"..\\outside.png", ""},
      {"sub/../../outside.png", ""},
      {outside, ""},
      {(m_root / "work" / "inside.png").string(), "inside.png"},
      {"C:\\pictures\\inside.png", "inside.png"},
      {"..", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->writeString(100, OdString(OD_T("AcDbRasterImageDef")));
    filer->writeString(1, wide(c.name));
    filer->rewind();
    OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
    m_db->addObjectToDatabase(definition.get(), m_db->idOfNamedObjectsDictionary());
    ASSERT_EQ(definition->readDxfFields(filer.get()), eOk);
    // The name from the drawing is kept unchanged, separators included. Only the active file name
    // below holds the result of the search.
    EXPECT_EQ(definition->sourceFileName(), wide(c.name));
    // No raster services here: no picture either way, but the search result is kept.
    EXPECT_EQ(definition->loadImage(false), eInvalidInput);
    // An empty active name means that the search found nothing. A found file gives its bare name,
    // without the folder.
    EXPECT_EQ(definition->activeFileName(), wide(c.found));
    // The failure is remembered, and asking for the image afterwards gives null.
    EXPECT_TRUE(definition->loadFailed());
    EXPECT_TRUE(definition->imageFor(true).isNull());
  }
}

// The leader drawings place five images of one picture that is not on this machine: each loads with
// its definition, and draws its frame without a picture.
TEST_F(RasterImageTest, ImagesOfSharedDrawingsKeepTheirFrameWithoutTheirFile) {
  const std::vector<corpus::Drawing>& index = corpus::sharedDrawings();
  if (index.empty()) GTEST_SKIP() << "the shared test drawings are absent";
  for (const char* file : {"2000_Leader.dwg", "2000_Leader.dxf", "2004_Leader.dwg", "2004_Leader.dxf",
                           "2007_Leader.dwg", "2007_Leader.dxf"}) {
    SCOPED_TRACE(file);
    int error = 0;
    // If loading fails, db is null and error holds the code that the assertion below prints.
    OdDbDatabasePtr db = corpus::loadDrawing(file, error);
    ASSERT_FALSE(db.isNull()) << error;
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow().get());
    int images = 0;
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbRasterImagePtr image = OdDbRasterImagePtr::cast(it->openCurrent().get());
      // Model space holds other kinds of entities too. The cast gives null for them and they are
      // passed over.
      if (image.isNull()) continue;
      ++images;
      OdDbRasterImageDefPtr definition = OdDbRasterImageDefPtr::cast(image->definitionId().fetchObject().get());
      ASSERT_FALSE(definition.isNull());
      EXPECT_EQ(definition->sourceFileName(), OdString(OD_T("/Users/rurban/Pictures/your name.jpeg")));
      double width = 0, height = 0;
      // The picture can't be opened here, so 300 x 168 must come from what the drawing stores
      // about it.
      definition->imagePixelSize(width, height);
      EXPECT_EQ(width, 300.0);
      EXPECT_EQ(height, 168.0);
      drawtest::Recorder r;
      // The image belongs to the loaded drawing, so the drawing context gets that database and not
      // the fixture's.
      r.context.database = db.get();
      image->produceViewportGeometry(&r.viewport);
      EXPECT_TRUE(r.log.only("raster").empty());
      EXPECT_EQ(r.log.only("polyline").size(), 1u);
      // Checked after drawing: the definition has tried to load its picture and noted the failure,
      // and the frame was drawn all the same.
      EXPECT_TRUE(definition->loadFailed());
    }
    // The count also guards the loop: without it, a drawing that yielded no images would pass with
    // nothing checked.
    EXPECT_EQ(images, 5);
  }
}

}  // namespace

namespace {

OdArray<OdGeFlatPoint> flatPoints(std::initializer_list<OdGeFlatPoint> points) {
  OdArray<OdGeFlatPoint> out;
  for (const OdGeFlatPoint& p : points) out.push_back(p);
  return out;
}

// A 10 x 8 pixel image whose clip keeps the outside of the boundary.
OdDbRasterImagePtr invertedImage(OdDbDatabase* db, OdDbRasterImageDefPtr& definition,
                                 std::initializer_list<OdGeFlatPoint> boundary) {
  definition = OdDbRasterImageDef::createObject();
  db->addObjectToDatabase(definition.get(), db->idOfNamedObjectsDictionary());
  OdSmartPtr<FakePicture> p = OdRxObjectImpl<FakePicture>::createObject();
  p->width = 10;
  p->height = 8;
  definition->assignImage(p.get(), true);
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  db->addObjectToDatabase(image.get(), OdDbDatabaseCachedIds::of(db)->modelSpaceId());
  image->assignDefinitionId(definition->ownId());
  // 10 units over 10 pixels and 8 over 8 again give one unit per pixel, so clip points and world
  // points share a scale.
  EXPECT_TRUE(image->assignOrientation(OdGePoint3d(0, 0, 0), OdGeVector3d(10, 0, 0), OdGeVector3d(0, 8, 0)));
  image->assignDisplayOption(OdDbRasterImage::kShow, true);
  image->assignDisplayOption(OdDbRasterImage::kClip, true);
  // The boundary is in pixel coordinates. Two points are opposite corners of a rectangle, and a
  // polygon repeats its first point at the end.
  image->assignClipBoundary(flatPoints(boundary));
  // Inverting leaves the assigned boundary alone. It only changes which side of it is kept.
  image->assignClipInverted(true);
  return image;
}

// Writes points as "(1,1) (5,5)", so a whole polygon can be compared in one check and read easily
// when it fails.
std::string pointsText(const OdArray<OdGeFlatPoint>& points) {
  std::string out;
  for (const OdGeFlatPoint& p : points)
    out += (out.empty() ? "(" : " (") + drawtest::num(p.x) + "," + drawtest::num(p.y) + ")";
  return out;
}

// Starts at the corner (2,2), cuts left to the picture's edge, goes once round the picture,
// returns through the same cut and then follows the rectangle. The edge lies half a pixel outside
// the pixel centres, so 10 x 8 pixels reach from -0.5 to 9.5 and from -0.5 to 7.5.
const char* const kRectangleKeyhole =
    "(2,2) (-0.5,2) (-0.5,-0.5) (9.5,-0.5) (9.5,7.5) (-0.5,7.5) (-0.5,2) (2,2) (2,4) (6,4) (6,2) (2,2)";

}  // namespace

// A keyhole joins the picture's outline and the boundary into one closed polygon by a cut that is
// walked twice, so an ordinary clip can keep the outside. The two loops run in opposite
// directions, as both expected texts show.
TEST_F(RasterImageTest, InvertedClipBecomesAKeyholePolygon) {
  struct Case {
    const char* name;
    std::initializer_list<OdGeFlatPoint> boundary;
    const char* keyhole;
  };
  const Case cases[] = {
      // The corner (2, 2) is 2.5 from both the left and the bottom edge: the left edge wins.
      {"rectangle", {{2, 2}, {6, 4}}, kRectangleKeyhole},
      // The vertex nearest any edge is (7, 6), 1.5 below the top edge: the cut goes up from it.
      {"triangle",
       {{3, 3}, {7, 6}, {7, 3}, {3, 3}},
       "(3,3) (7,6) (7,7.5) (-0.5,7.5) (-0.5,-0.5) (9.5,-0.5) (9.5,7.5) (7,7.5) (7,6) (7,3) (3,3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbRasterImageDefPtr definition;
    OdDbRasterImagePtr image = invertedImage(m_db.get(), definition, c.boundary);
    OdArray<OdGeFlatPoint> keyhole;
    image->keyholeBoundary(keyhole);
    EXPECT_EQ(pointsText(keyhole), c.keyhole);
    // The picture is drawn clipped by the keyhole; the same image not inverted by its boundary.
    drawtest::Recorder r;
    image->produceViewportGeometry(&r.viewport);
    // Guards the index below: exactly one clipped picture must have been recorded.
    ASSERT_EQ(r.log.rasterBoundaries.size(), 1u);
    EXPECT_EQ(r.log.rasterBoundaries[0], c.keyhole);
    image->assignClipInverted(false);
    // A new recorder, because r still holds the keyhole of the first draw at index 0.
    drawtest::Recorder plain;
    image->produceViewportGeometry(&plain.viewport);
    EXPECT_EQ(plain.log.rasterBoundaries[0], pointsText(image->clipBoundary()));
  }
}

TEST_F(RasterImageTest, InvertedClipTravelsThroughOlderFilesInTheRoundTripRecord) {
  // The round-trip setting is read from the host services. This object is local, so the database
  // must let go of it before the test ends.
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  struct Case {
    const char* name;
    int version;
    bool roundTrip;
    // True when the inversion is expected to move out of the image into a record in its extension
    // dictionary.
    bool parked;
  };
  const Case cases[] = {{"R14", OdDb::kDwgVersionR14, true, true},
                        {"AC1021", OdDb::kDwgVersionR2007, true, true},
                        {"later versions hold the flag", OdDb::kDwgVersion28, true, false},
                        {"round trip off", OdDb::kDwgVersionR14, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.setSaveRoundTrip(c.roundTrip);
    OdDbRasterImageDefPtr definition;
    OdDbRasterImagePtr image = invertedImage(m_db.get(), definition, {{2, 2}, {6, 4}});
    // Saving is imitated by calling the step directly, without a file. The image itself is changed
    // by it, so each case starts with a new one.
    OdDbObjectImpl::getImpl(image.get())->downgradeForSave(image.get(), 0, c.version);
    // A parked image loses its flag and gains an extension dictionary. One that is not parked
    // keeps the flag and gets no dictionary.
    EXPECT_EQ(image->isClipInverted(), !c.parked);
    EXPECT_EQ(!image->extensionDictionaryId().isNull(), c.parked);
    if (!c.parked) continue;
    // Written as an ordinary clip of the keyhole polygon.
    EXPECT_EQ(pointsText(image->clipBoundary()), kRectangleKeyhole);
    // Read again, the true boundary comes back and the record goes.
    OdDbObjectImpl::getImpl(image.get())->upgradeAfterLoad(image.get(), 0, c.version);
    EXPECT_TRUE(image->isClipInverted());
    // The boundary was given as the two corners (2,2) and (6,4), but it comes back as the closed
    // polygon of five points that describes the same rectangle.
    EXPECT_EQ(pointsText(image->clipBoundary()), "(2,2) (2,4) (6,4) (6,2) (2,2)");
    EXPECT_TRUE(image->extensionDictionaryId().isNull());
  }
  // The last case switched round trip off. It has to be on again, or the step below would park
  // nothing.
  host.setSaveRoundTrip(true);

  // A compare list that no longer matches the boundary restores nothing; the record goes anyway.
  OdDbRasterImageDefPtr definition;
  OdDbRasterImagePtr image = invertedImage(m_db.get(), definition, {{2, 2}, {6, 4}});
  OdDbObjectImpl::getImpl(image.get())->downgradeForSave(image.get(), 0, OdDb::kDwgVersionR14);
  // Stands for a boundary edited while the drawing was in the older format. Restoring the old clip
  // would throw that edit away.
  image->assignClipBoundary(flatPoints({{1, 1}, {5, 5}}));
  OdDbObjectImpl::getImpl(image.get())->upgradeAfterLoad(image.get(), 0, OdDb::kDwgVersionR14);
  EXPECT_FALSE(image->isClipInverted());
  // The edited boundary stays and the clip stays ordinary.
  EXPECT_EQ(pointsText(image->clipBoundary()), "(1,1) (5,5)");
  EXPECT_TRUE(image->extensionDictionaryId().isNull());
  // Both objects are closed while the host services are still in place, and only then are the
  // services taken from the database.
  image = nullptr;
  definition = nullptr;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

}  // namespace entities_raster_image_test

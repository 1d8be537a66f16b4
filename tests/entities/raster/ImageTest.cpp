// The image entity root, the raster image definition reactor and the drawing's raster variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbIdStub.h"
#include "entities/raster/OdDbImage.h"
#include "entities/curves/OdDbLine.h"
#include "entities/raster/OdDbRasterImageDefReactor.h"
#include "entities/raster/OdDbRasterVariables.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_image_test {

namespace {

class ImageTest : public NewDatabaseFixture {
 protected:
  OdDbDictionaryPtr namedObjects() {
    return OdDbDictionaryPtr(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead));
  }
};

// The newline in the search ends the match at the end of a line: "wrInt32 3" is not found in
// "wrInt32 31". The start of the line is not tied down in the same way.
bool contains(const std::string& dump, const std::string& line) { return dump.find(line + "\n") != std::string::npos; }

TEST_F(ImageTest, ClassesAreRegisteredWithTheirAttributes) {
  // The last field tells whether the class has a constructor function; the image root has none, so
  // it cannot be created by class.
  struct Case {
    OdRxClass* cls;
    const OdChar* name;
    const OdChar* parent;
    const OdChar* dxfName;
    int version;
    OdUInt32 proxyFlags;
    bool creates;
  };
  const Case cases[] = {
      {OdDbImage::desc(), OD_T("AcDbImage"), OD_T("AcDbEntity"), OD_T(""), 0, 0, false},
      {OdDbRasterImageDefReactor::desc(), OD_T("AcDbRasterImageDefReactor"), OD_T("AcDbObject"),
       OD_T("IMAGEDEF_REACTOR"), 21, 0x8001, true},
      {OdDbRasterVariables::desc(), OD_T("AcDbRasterVariables"), OD_T("AcDbObject"), OD_T("RASTERVARIABLES"), 21,
       0x8000, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(c.cls->className(), OdString(c.name));
    EXPECT_EQ(c.cls->parentClass()->className(), OdString(c.parent));
    EXPECT_EQ(c.cls->dxfName(), OdString(c.dxfName));
    EXPECT_EQ(c.cls->classVersion(), c.version);
    EXPECT_EQ(c.cls->proxyFlags(), c.proxyFlags);
    EXPECT_EQ(c.cls->constructorFunction() != nullptr, c.creates);
  }
  EXPECT_EQ(OdDbRasterVariables::desc()->applicationName(), OdString(OD_T("ISM")));
  EXPECT_EQ(OdDbRasterVariables::desc()->customFlags(), 128u);
  // Registering twice is refused.
  try {
    // The classes are already registered when the test runs, so this call has to throw; reaching
    // the next line is the failure.
    OdDbRasterVariables::rxInit();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), static_cast<OdResult>(312));
  }
}

TEST_F(ImageTest, RasterVariablesDefaultsAndFiling) {
  OdDbRasterVariablesPtr vars = OdDbRasterVariables::newInstance();
  EXPECT_EQ(vars->fetchImageFrame(), 1);
  EXPECT_EQ(vars->fetchImageQuality(), 1);
  EXPECT_EQ(vars->fetchUnits(), 0);
  EXPECT_EQ(vars->fetchClassVersion(), 0);

  OdSmartPtr<OdDbRecordingDxfFiler> dxf = OdDbRecordingDxfFiler::createObject();
  vars->writeDxfFields(dxf.get());
  const std::string dump = dxf->dump();
  const std::string expected =
      "wrString 100 \"AcDbRasterVariables\"\nwrInt32 90 0\nwrInt16 70 1\nwrInt16 71 1\nwrInt16 72 0\n";
  // This check has to stop the test before the subtraction below, because the sizes are unsigned
  // and a shorter dump would wrap around. Only the tail is compared, since the fields of the
  // parent classes are written first.
  ASSERT_GE(dump.size(), expected.size());
  EXPECT_EQ(dump.substr(dump.size() - expected.size()), expected);

  // Changed values come back through both filers; unknown DXF groups are passed over.
  vars->assignImageFrame(7);
  vars->assignImageQuality(0);
  vars->assignUnits(9);
  OdSmartPtr<OdDbRecordingDwgFiler> dwg = OdDbRecordingDwgFiler::createObject();
  vars->writeDwgFields(dwg.get());
  OdDbRasterVariablesPtr back = OdDbRasterVariables::newInstance();
  dwg->rewind();
  EXPECT_EQ(back->readDwgFields(dwg.get()), eOk);
  // Being at the end proves that the reader took exactly as many items as the writer put out.
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(back->fetchImageFrame(), 7);
  EXPECT_EQ(back->fetchImageQuality(), 0);
  EXPECT_EQ(back->fetchUnits(), 9);

  OdSmartPtr<OdDbRecordingDxfFiler> in = OdDbRecordingDxfFiler::createObject();
  in->writeString(100, OdString(OD_T("AcDbRasterVariables")));
  // Group 72 comes before 70 to show that the order is free. Group 71 is absent, so the quality
  // keeps its default of 1.
  in->writeInt16(72, 3);
  in->writeInt16(99, 5);
  in->writeInt16(70, -2);
  in->rewind();
  OdDbRasterVariablesPtr fromDxf = OdDbRasterVariables::newInstance();
  EXPECT_EQ(fromDxf->readDxfFields(in.get()), eOk);
  EXPECT_EQ(fromDxf->fetchUnits(), 3);
  EXPECT_EQ(fromDxf->fetchImageFrame(), -2);
  EXPECT_EQ(fromDxf->fetchImageQuality(), 1);
}

TEST_F(ImageTest, ImageFrameRefusesOnlyMinusOne) {
  OdDbRasterVariablesPtr vars = OdDbRasterVariables::newInstance();
  // Zero comes last on purpose: it is the value that must still be there after -1 has been
  // refused.
  for (OdInt32 frame : {2, 3, 7, -2, 0}) {
    vars->assignImageFrame(frame);
    EXPECT_EQ(vars->fetchImageFrame(), frame);
  }
  try {
    vars->assignImageFrame(-1);
    ADD_FAILURE() << "-1 accepted";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eInvalidInput);
  }
  EXPECT_EQ(vars->fetchImageFrame(), 0);
}

TEST_F(ImageTest, OpenForDatabaseMakesTheEntryOnceWithUnitsFromInsertionUnits) {
  struct Case {
    OdInt32 insUnits;
    OdInt32 units;
  };
  for (const Case c : {Case{4, 1}, Case{1, 5}, Case{10, 7}, Case{0, 0}, Case{15, 15}, Case{20, 20}, Case{3, 8}}) {
    SCOPED_TRACE(c.insUnits);
    // Each case needs a fresh database, because the entry is made once and would otherwise keep
    // the units of the case before.
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    // The insertion units must be set before the first open, which is when the raster units are
    // derived: 4 gives 1, 1 gives 5, and 15 and 20 come through unchanged.
    m_db->setINSUNITS(c.insUnits);
    EXPECT_TRUE(namedObjects()->entryId(OdString(OD_T("ACAD_IMAGE_VARS"))).isNull());
    OdDbObjectId id;
    {
      // The inner scope closes the object before it is opened again below; only its id is carried
      // over.
      OdDbRasterVariablesPtr vars = OdDbRasterVariables::openForDatabase(m_db.get(), OdDb::kForWrite);
      ASSERT_FALSE(vars.isNull());
      EXPECT_EQ(vars->fetchUnits(), c.units);
      id = vars->ownId();
      EXPECT_FALSE(id.isNull());
    }
    EXPECT_EQ(namedObjects()->entryId(OdString(OD_T("ACAD_IMAGE_VARS"))), id);
    // The new setting would give other units if they were derived again: for the case {1, 5} it
    // becomes 4, which maps to 1. Reading 5 afterwards shows that the existing entry was used as
    // it stood.
    m_db->setINSUNITS(c.insUnits == 4 ? 1 : 4);
    OdDbRasterVariablesPtr again = OdDbRasterVariables::openForDatabase(m_db.get(), OdDb::kForRead);
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(again->ownId(), id);
    EXPECT_EQ(again->fetchUnits(), c.units);
  }
  // Values outside the table give 0.
  EXPECT_EQ(rasterUnitsForInsertionUnits(21), 0);
  EXPECT_EQ(rasterUnitsForInsertionUnits(-1), 0);
  // Without a database the result is a null pointer and not an exception.
  EXPECT_TRUE(OdDbRasterVariables::openForDatabase(nullptr, OdDb::kForRead).isNull());
}

TEST_F(ImageTest, OpenForReadStillMakesTheEntryAndLeavesItReadOnly) {
  OdDbRasterVariablesPtr vars = OdDbRasterVariables::openForDatabase(m_db.get(), OdDb::kForRead);
  ASSERT_FALSE(vars.isNull());
  // Making the entry needs write access to the drawing, yet the caller gets the object in the mode
  // asked for, so the assignment below throws.
  EXPECT_FALSE(vars->isOpenForWrite());
  EXPECT_EQ(vars->fetchImageFrame(), 1);
  EXPECT_THROW(vars->assignImageQuality(0), OdError);
}

TEST_F(ImageTest, EntryOfAnotherClassIsRefused) {
  OdDbDictionaryPtr named(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
  // A plain dictionary takes the key that the raster variables use.
  named->putEntry(OdString(OD_T("ACAD_IMAGE_VARS")), OdDbDictionary::createObject().get());
  // Letting go of the pointer closes the dictionary, which was open for write, before
  // openForDatabase has to open it.
  named = nullptr;
  EXPECT_THROW(OdDbRasterVariables::openForDatabase(m_db.get(), OdDb::kForRead), OdError_NotThatKindOfClass);
}

TEST_F(ImageTest, ReactorFilingAndOwner) {
  OdDbLinePtr owner = OdDbLine::createObject();
  const OdDbObjectId ownerId = m_db->addObjectToDatabase(owner.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  OdSmartPtr<OdDbRasterImageDefReactor> reactor(OdDbRasterImageDefReactor::newPairedObject());
  EXPECT_EQ(reactor->fetchClassVersion(), 2);
  // Adding the reactor under the line's id makes the line its owner, the one written as group 330
  // below.
  m_db->addObjectToDatabase(reactor.get(), ownerId);

  OdSmartPtr<OdDbRecordingDxfFiler> dxf = OdDbRecordingDxfFiler::createObject();
  reactor->writeDxfFields(dxf.get());
  const std::string dump = dxf->dump();
  char ownerLine[64];
  // The recorder prints handles in upper-case hexadecimal. A 64-bit handle has at most 16 digits,
  // so the line fits the buffer.
  std::snprintf(ownerLine, sizeof(ownerLine), "wrObjectId 330 %llX",
                static_cast<unsigned long long>(ownerId.stub()->handle()));
  const std::string tail = std::string("wrString 100 \"AcDbRasterImageDefReactor\"\nwrInt32 90 2\n") + ownerLine + "\n";
  ASSERT_GE(dump.size(), tail.size());
  EXPECT_EQ(dump.substr(dump.size() - tail.size()), tail);

  // A 330 group read while the owner is known leaves the owner.
  OdSmartPtr<OdDbRecordingDxfFiler> in = OdDbRecordingDxfFiler::createObject();
  in->writeString(100, OdString(OD_T("AcDbRasterImageDefReactor")));
  in->writeInt32(90, 3);
  // The layer table stands in for a different owner. The class version from the same input is
  // taken over, 3 in place of 2, while this id does not replace the line.
  in->writeObjectId(330, m_db->idOfLayerTable());
  in->rewind();
  EXPECT_EQ(reactor->readDxfFields(in.get()), eOk);
  EXPECT_EQ(reactor->fetchClassVersion(), 3);
  EXPECT_EQ(reactor->recordedOwnerId(), ownerId);

  // DWG: the class version after the object part.
  OdSmartPtr<OdDbRecordingDwgFiler> dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  // The version written is the 3 that was just read from DXF, not the 2 of a new reactor.
  reactor->writeDwgFields(dwg.get());
  EXPECT_TRUE(contains(dwg->dump(), "wrInt32 3"));
}

// Counts the graphics-modified notices of the object it is attached to.
class GraphicsNotices : public OdDbObjectReactor {
 public:
  // Counts calls only; the object that was changed is ignored because each use attaches this to a
  // single line.
  void graphicsModifiedNotice(const OdDbObject*) override { ++count; }
  int count = 0;
};

TEST_F(ImageTest, ReactorNoticeMarksTheOwnerChanged) {
  OdDbLinePtr owner = OdDbLine::createObject();
  const OdDbObjectId ownerId = m_db->addObjectToDatabase(owner.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  OdSmartPtr<GraphicsNotices> notices = OdRxObjectImpl<GraphicsNotices>::createObject();
  owner->addTransientReactor(notices.get());
  // The line has to be closed here so that the reactor can open it. Closing may itself send
  // notices, which is why the count is set back to zero afterwards.
  owner = nullptr;
  notices->count = 0;
  OdSmartPtr<OdDbRasterImageDefReactor> reactor(OdDbRasterImageDefReactor::newPairedObject());
  m_db->addObjectToDatabase(reactor.get(), ownerId);
  // The owner opened and closed by the notice sends its graphics-modified notice.
  reactor->notificationHookE(nullptr);
  // At least one notice is required, not an exact number, as adding the reactor to the database
  // also happens after the reset.
  EXPECT_GE(notices->count, 1);

  // An owner that does not open is left quietly.
  OdSmartPtr<OdDbRasterImageDefReactor> loose(OdDbRasterImageDefReactor::newPairedObject());
  // This reactor was never added to a database, so it has no owner to open, and the notice must
  // end without an exception.
  EXPECT_NO_THROW(loose->notificationHookE(nullptr));
  // The line outlives this test body in the fixture's database, so the counter is detached before
  // its local pointer goes away.
  OdDbObjectPtr(ownerId.fetchObjectOrThrow(OdDb::kForWrite))->removeTransientReactor(notices.get());
}

TEST_F(ImageTest, ImageLikeEntitiesAreErasedWhenSavedToR12) {
  // Versions 15 and 16 lie on the erasing side of the limit and 23 lies beyond it.
  for (int version : {16, 15, 23}) {
    SCOPED_TRACE(version);
    OdDbLinePtr entity = OdDbLine::createObject();
    const OdDbObjectId id = m_db->addObjectToDatabase(entity.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    // A plain line will do here, since the function takes any entity with its implementation
    // object. The id is kept apart because it can still be asked about the entity after the erase.
    eraseWhenSavedToR12(OdDbEntityImpl::getImpl(entity.get()), entity.get(), 0, version);
    EXPECT_EQ(id.isErasedOrMissing(), version <= 16);
  }
}

}  // namespace

}  // namespace entities_image_test

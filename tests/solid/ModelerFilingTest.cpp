// What a solid-model entity files beside its model: the change GUID through files of every form (a
// field of its own from R2013 on, the extended data "ACAD_OBJECT_CHANGE_GUID" in older files, taken
// back on loading), and the bytes its body keeps while no modeler is needed.

#include <gtest/gtest.h>

#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbSurface.h"
#include "runtime/streams/OdMemoryStream.h"
#include "solid/OdDbSolidEntitiesImpl.h"
#include "solid/OdModelerService.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_modeler_filing_test {

namespace {

const OdString kApp(OD_T("ACAD_OBJECT_CHANGE_GUID"));

OdDbSolidModelImpl* implOf(const OdDbObject* solid) {
  return static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(solid));
}

OdModelerGuid sampleGuid() {
  OdModelerGuid guid;
  guid.data1 = 0x89ABCDEFu;
  guid.data2 = 0xFEDC;
  guid.data3 = 0x0123;
  for (int i = 0; i < 8; ++i) guid.data4[i] = static_cast<OdUInt8>(0xF0 + i);
  return guid;
}

class ChangeGuidTest : public NewDatabaseFixture {
 protected:
  OdDbObjectId addSolid() {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    EXPECT_FALSE(space.isNull());
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    solid->applyDatabaseDefaults(m_db.get());
    const OdDbObjectId id = space->addEntity(solid.get());
    implOf(solid.get())->m_changeGuid = sampleGuid();
    implOf(solid.get())->m_changeGuidFlag = true;
    return id;
  }
};

}  // namespace

// The save step for R13 to R2010 appends the twelve groups after any the entity holds of the
// application; none for R2013 and R12.
TEST_F(ChangeGuidTest, SaveStepParksTwelveGroups) {
  struct Case {
    int version;
    bool existing;
    int groups;  // after the application name; -1 for no extended data
  };
  for (const Case c :
       {Case{23, false, 12}, Case{29, true, 13}, Case{19, false, 12}, Case{31, false, -1}, Case{16, false, -1}}) {
    SCOPED_TRACE(c.version);
    OdDbObjectPtr solid = addSolid().fetchObject(OdDb::kForWrite);
    if (c.existing) {
      m_db->addRegAppIfMissing(kApp);
      OdResBufPtr chain = OdResBuf::newWithString(1001, kApp);
      chain->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))).get());
      solid->replaceXData(chain.get());
    }
    implOf(solid.get())->downgradeForSave(solid.get(), 0, c.version);
    const OdResBufPtr chain = solid->xDataFor(kApp);
    if (c.groups < 0) {
      EXPECT_TRUE(chain.isNull());
      continue;
    }
    ASSERT_FALSE(chain.isNull());
    int n = 0;
    OdResBufPtr at = chain->next();
    if (c.existing) {
      EXPECT_EQ(at->stringValue(), OdString(OD_T("kept")));
      at = at->next();
      ++n;
    }
    const OdModelerGuid guid = sampleGuid();
    const int codes[12] = {1070, 1071, 1070, 1070, 1070, 1070, 1070, 1070, 1070, 1070, 1070, 1070};
    const OdInt32 values[12] = {1,
                                static_cast<OdInt32>(guid.data1),
                                static_cast<OdInt16>(guid.data2),
                                0x123,
                                0xF0,
                                0xF1,
                                0xF2,
                                0xF3,
                                0xF4,
                                0xF5,
                                0xF6,
                                0xF7};
    for (int i = 0; i < 12 && !at.isNull(); ++i, at = at->next(), ++n) {
      EXPECT_EQ(at->typeCode(), codes[i]) << i;
      EXPECT_EQ(codes[i] == 1071 ? at->int32Value() : at->int16Value(), values[i]) << i;
    }
    EXPECT_TRUE(at.isNull());
    EXPECT_EQ(n, c.groups);
  }
}

// Through a file of each form the GUID comes back and no extended data of the application stays.
TEST_F(ChangeGuidTest, SurvivesEveryFileForm) {
  addSolid();
  struct Case {
    int kind;
    OdDb::DwgVersion version;
  };
  for (const Case c :
       {Case{0, OdDb::kDwgVersionR2000}, Case{0, OdDb::kDwgVersionR2010}, Case{1, OdDb::kDwgVersionR2010},
        Case{0, OdDb::kDwgVersionR2013}, Case{1, OdDb::kDwgVersionR2013}}) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << int(c.version));
    std::string bytes;
    OdDbDatabasePtr again;
    try {
      bytes = dbtest::writeDrawingBytes(m_db.get(), c.kind, c.version);
      again = dbtest::loadDrawingBytes(bytes);
    } catch (const OdError& error) {
      FAIL() << "error " << error.code();
    }
    ASSERT_FALSE(again.isNull());
    int solids = 0;
    dbtest::forEachBlockEntity(again.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
      if (block != "*MODEL_SPACE" || OdDb3dSolidPtr::cast(entity).isNull()) return;
      ++solids;
      EXPECT_TRUE(implOf(entity.get())->m_changeGuidFlag);
      EXPECT_EQ(implOf(entity.get())->m_changeGuid, sampleGuid());
      EXPECT_TRUE(entity->xDataFor(kApp).isNull());
    });
    EXPECT_EQ(solids, 1);
  }
}

// Every save step leaves one set of parked groups on the object in memory, whatever was saved
// before: the change GUID's twelve groups and, for the extruded and swept surfaces up to R2004,
// the saved-by marker after them; nothing of either for R2013.
TEST_F(ChangeGuidTest, RepeatedSavesParkOneSet) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  OdDbExtrudedSurfacePtr surface = OdDbExtrudedSurface::createObject();
  space->addEntity(surface.get());
  OdDbSolidModelImpl* impl = implOf(surface.get());
  struct Step {
    int version;
    int groups;  // after the application name; -1 none
    int markers;
  };
  for (const Step step :
       {Step{25, 14, 1}, Step{25, 14, 1}, Step{27, 12, 0}, Step{23, 14, 1}, Step{31, -1, 0}, Step{29, 12, 0}}) {
    SCOPED_TRACE(step.version);
    impl->downgradeForSave(surface.get(), 0, step.version);
    const OdResBufPtr chain = surface->xDataFor(kApp);
    int groups = -1, markers = 0;
    for (OdResBufPtr at = chain; !at.isNull(); at = at->next()) {
      ++groups;
      markers += at->typeCode() == 1000 && at->stringValue() == OdString(OD_T("AcDbSavedByObjectVersion"));
    }
    EXPECT_EQ(groups, step.groups);
    EXPECT_EQ(markers, step.markers);
  }
}

// An older file without the extended data loads with a zero GUID; a malformed chain takes what
// it has and reads the rest as zero.
TEST_F(ChangeGuidTest, LoadStepWithoutOrWithShortData) {
  OdDbObjectPtr solid = addSolid().fetchObject(OdDb::kForWrite);
  OdDbSolidModelImpl* impl = implOf(solid.get());
  impl->upgradeAfterLoad(solid.get(), 0, 27);
  EXPECT_FALSE(impl->m_changeGuidFlag);
  EXPECT_EQ(impl->m_changeGuid, OdModelerGuid());

  m_db->addRegAppIfMissing(kApp);
  OdResBufPtr chain = OdResBuf::newWithString(1001, kApp);
  chain->linkNext(OdResBuf::newWithInt16(1070, 1).get())
      ->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("x"))).get());
  solid->replaceXData(chain.get());
  impl->upgradeAfterLoad(solid.get(), 0, 29);
  EXPECT_TRUE(impl->m_changeGuidFlag);
  EXPECT_EQ(impl->m_changeGuid, OdModelerGuid());
  EXPECT_TRUE(solid->xDataFor(kApp).isNull());
}

namespace {

OdMemoryStreamPtr streamOf(const std::string& bytes) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(256);
  if (!bytes.empty()) stream->writeBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  stream->rewind();
  return stream;
}

std::string sabOf(OdUInt32 version, const std::string& body) {
  std::string bytes = "ACIS BinaryFile";
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((version >> (8 * i)) & 0xFF));
  return bytes + body;
}

using ModelerBytesTest = DatabaseModuleFixture;

}  // namespace

// The dummy keeps SAT to the stream's end and SAB up to its end marker, and tells what it holds.
TEST_F(ModelerBytesTest, TheDummyStoresWhatItReads) {
  const std::string tail =
      "\x0e\x02"
      "of"
      "\x0e\x03"
      "ASM"
      "\x0e\x04"
      "data";
  struct Case {
    const char* what;
    std::string input;
    OdUInt32 word;
    std::size_t stored;  // bytes kept
  };
  const std::string sat = "700 0 1 0\nbody $-1 #\nEnd-of-ACIS-data\n";
  const std::string sab = sabOf(21800,
                                "\x07\x03"
                                "End" +
                                    tail);
  // A byte that breaks a token off may begin the marker itself.
  const std::string broken = sabOf(21800,
                                   "\x07\x04"
                                   "EEnd" +
                                       tail);
  const Case cases[] = {
      {"SAT", sat, 0x01000000u | 700, sat.size()},
      {"SAB", sab + "after", 0x02000000u | 21800, sab.size()},
      {"SAB after a broken token", broken, 0x02000000u | 21800, broken.size()},
      {"14 bytes", "700 0 1 0 1234", 0, 0},
      {"no number", "ACIS model text", 0x01FFFFFFu, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdModelerGeometryPtr dummy = createDummyModeler();
    OdMemoryStreamPtr in = streamOf(c.input);
    OdUInt32 word = 1;
    ASSERT_EQ(dummy->readModel(in.get(), &word, true), eOk);
    EXPECT_EQ(word, c.word);
    const auto* body = static_cast<const OdDummyModelerGeometry*>(dummy.get());
    EXPECT_EQ(body->storedLength(), c.stored);
  }
  // SAB without its marker: nothing is counted as stored and the read fails.
  OdModelerGeometryPtr dummy = createDummyModeler();
  OdMemoryStreamPtr in = streamOf(sabOf(21800,
                                        "\x07\x03"
                                        "End"
                                        "\x0e\x02"
                                        "of"));
  OdUInt32 word = 1;
  EXPECT_THROW(dummy->readModel(in.get(), &word, true), OdError);
  EXPECT_EQ(word, 0u);
}

// Written back with the option it was read with, an on-demand body hands out its bytes whenever
// the kind and version asked for are its own or left open; later reads then use option 1.
TEST_F(ModelerBytesTest, OnDemandBodiesWriteTheirOwnBytesBack) {
  const std::string sat = "700 0 1 0\nbody $-1 #\n";
  OdRxObjectPtr made = OdModelerGeometryOnDemand::desc()->createInstance();
  OdSmartPtr<OdModelerGeometryOnDemand> body = OdSmartPtr<OdModelerGeometryOnDemand>::cast(made);
  ASSERT_FALSE(body.isNull());
  EXPECT_FALSE(body->m_readOption);
  OdMemoryStreamPtr in = streamOf(sat);
  ASSERT_EQ(body->readModel(in.get(), nullptr, false), eOk);
  for (const OdUInt32 word : {0u, 0x01000000u, 0x01000000u | 700}) {
    SCOPED_TRACE(word);
    body->m_readOption = false;
    OdMemoryStreamPtr out = OdMemoryStream::createWithPageSize(256);
    ASSERT_EQ(body->writeModel(out.get(), word, false), eOk);
    EXPECT_EQ(out->streamLength(), sat.size());
    EXPECT_TRUE(body->m_readOption);
  }
}

}  // namespace entities_solid_modeler_filing_test

// The BLOCK record carries its block record's name, flags, base point, path and description: the
// groups written for each kind of record and what reading them gives the record.
#include <gtest/gtest.h>

#include <string>

#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/errors/OdError.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_block_begin_test {

namespace {

using Impl = OdDbBlockTableRecordImpl;

// The dump line of the first entry with the group code, empty when there is none.
std::string lineOf(const std::string& dump, const std::string& typeAndCode) {
  // The space added after the code keeps a short code from matching a longer one: "wrInt16 70"
  // does not stop at "wrInt16 700". On a last line without a line break the second find gives
  // npos, and the huge count that results makes substr run to the end of the dump.
  const std::size_t at = dump.find(typeAndCode + " ");
  if (at == std::string::npos) return std::string();
  return dump.substr(at, dump.find('\n', at) - at);
}

// Builds begin entities whose owner is a fresh block record, because the values under test live in
// that record and the entity reaches them through its owner id.
class BlockBeginTest : public BlockFixture {
 protected:
  // A begin entity owned by a new block record with the given flag bits.
  OdDbBlockBeginPtr beginOf(const char* name, OdUInt8 flags, const OdGePoint3d& base = OdGePoint3d()) {
    const OdDbObjectId id = makeBlock(OdString(name), base);
    OdDbBlockTableRecordPtr record = open<OdDbBlockTableRecord>(id);
    // Sets all eight bits one by one, to true or to false, so a bit that a new record might
    // already carry is cleared when flags lacks it. For 0x22 the passes for bits 1 and 5 set, the
    // other six clear.
    for (int bit = 0; bit < 8; ++bit)
      Impl::getImpl(record.get())->setFlagBit(static_cast<OdUInt8>(1 << bit), (flags & (1 << bit)) != 0);
    OdDbBlockBeginPtr begin = OdDbBlockBegin::createObject();
    // The second argument makes the block record the owner; recordedOwnerId gives it back later.
    m_db->addObjectToDatabase(begin.get(), id);
    return begin;
  }
};

// Group 70 is not a plain copy of the record's flags: the overlay bit goes out only beside the
// external reference bit and not to R12, and the externally dependent bit is left out for the
// oldest format tried here.
TEST_F(BlockBeginTest, FlagsWrittenForEachFormat) {
  struct Case {
    const char* what;
    OdUInt8 flags;
    int version;
    // Chooses the writing method separately from the version, since the old formats go through
    // writeDxfFieldsR12.
    bool r12;
    const char* expected;
  };
  // 0x4D is 64 + 8 + 4 + 1 = 77, and R12 drops the 8, which leaves 69. 0x09 is 8 + 1 without the
  // 4, so the 8 is dropped and 1 is written. 0x10 is 16 and comes through at version 14, but
  // becomes 0 at 13.
  const Case cases[] = {
      {"xref, overlay, referenced", 0x4D, OdDb::kDwgVersionR2000, false, "wrInt16 70 77"},
      {"overlay without xref", 0x09, OdDb::kDwgVersionR2000, false, "wrInt16 70 1"},
      {"externally dependent", 0x10, OdDb::kDwgVersionR2000, false, "wrInt16 70 16"},
      {"R12: no overlay bit", 0x4D, OdDb::kDwgVersionR12, true, "wrInt16 70 69"},
      {"AC1007: externally dependent", 0x10, 14, true, "wrInt16 70 16"},
      {"AC1006: no externally dependent bit", 0x10, 13, true, "wrInt16 70 0"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one database, so the blocks are named B1, B2 and so on to keep their names
    // apart. The temporary string lives to the end of this statement, long enough for the pointer
    // passed to beginOf.
    OdDbBlockBeginPtr begin = beginOf(('B' + std::to_string(++number)).c_str(), c.flags);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, static_cast<OdDb::DwgVersion>(c.version));
    filer->setDatabase(m_db.get());
    if (c.r12)
      begin->writeDxfFieldsR12(filer.get());
    else
      begin->writeDxfFields(filer.get());
    EXPECT_EQ(lineOf(filer->dump(), "wrInt16 70"), c.expected);
  }
}

// None of these blocks is given a path, so group 1 shows what is written in its place: the block's
// name for the newer version, and an empty text for model space in R14.
TEST_F(BlockBeginTest, GroupOneNamesThePathOrTheBlock) {
  struct Case {
    const char* what;
    int version;
    bool modelSpace;
    const char* expected;
  };
  const Case cases[] = {
      {"newer: the block's own name", OdDb::kDwgVersionR2000, false, "wrString 1 \"Door\""},
      {"newer: model space names itself", OdDb::kDwgVersionR2000, true, "wrString 1 \"*Model_Space\""},
      {"R14: model space writes an empty text", OdDb::kDwgVersionR14, true, "wrString 1 \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbBlockBeginPtr begin;
    // Model space already has its record, so the begin entity is put straight under it; beginOf
    // would make another block.
    if (c.modelSpace) {
      begin = OdDbBlockBegin::createObject();
      m_db->addObjectToDatabase(begin.get(), modelSpaceId());
    } else {
      // One case alone comes here, so the name "Door" is made once in this database.
      begin = beginOf("Door", 0);
    }
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, static_cast<OdDb::DwgVersion>(c.version));
    filer->setDatabase(m_db.get());
    begin->writeDxfFields(filer.get());
    EXPECT_EQ(lineOf(filer->dump(), "wrString 1"), c.expected);
  }
}

// Plays a written BLOCK record back into a begin entity and then looks at the owner record, which
// is where the values must arrive.
TEST_F(BlockBeginTest, ReadingGivesTheRecordItsFields) {
  auto filer = OdDbRecordingDxfFiler::createObject();
  filer->setDatabase(m_db.get());
  // The entity's own section, with its marker and layer, comes before the AcDbBlockBegin marker,
  // and the reader has to get past it to the block's groups.
  filer->writeString(100, OdString(OD_T("AcDbEntity")));
  filer->writeName(8, OdString(OD_T("0")));
  filer->writeString(100, OdString(OD_T("AcDbBlockBegin")));
  filer->writeName(2, OdString(OD_T("Target")));
  // 0x05 is 4 + 1: an external reference that is also anonymous.
  filer->writeInt16(70, 0x05);
  filer->writePoint3d(10, OdGePoint3d(4.0, 5.0, 6.0));
  filer->writeString(3, OdString(OD_T("Target")));
  filer->writeString(1, OdString(OD_T("target.dwg")));
  filer->writeString(4, OdString(OD_T("a door")));
  // Moves the filer back to its first entry; without it the read would start behind the last group
  // written.
  filer->rewind();

  // The record read into has bit 1 (attribute definitions) and bit 5 (resolved) set.
  OdDbBlockBeginPtr target = beginOf("Target", 0x22);
  ASSERT_EQ(target->readDxfFields(filer.get()), eOk);
  OdDbBlockTableRecordPtr record = open<OdDbBlockTableRecord>(target->recordedOwnerId(), OdDb::kForRead);
  EXPECT_EQ(record->recordName(), OdString(OD_T("Target")));
  const Impl* impl = Impl::getImpl(record.get());
  EXPECT_TRUE(record->fetchOrigin().isEqualTo(OdGePoint3d(4.0, 5.0, 6.0)));
  EXPECT_EQ(impl->m_description, OdString(OD_T("a door")));
  EXPECT_EQ(impl->m_xrefPath.fileName(), OdString(OD_T("target.dwg")));
  EXPECT_TRUE(impl->flagBit(Impl::kAnonymous));
  EXPECT_TRUE(impl->flagBit(Impl::kExternalReference));
  // Reading does not simply replace the flags. The record had 0x22 and the group gives 0x05: the
  // attribute definitions bit (2) stays although the group lacks it, while the resolved bit (32)
  // is cleared.
  EXPECT_TRUE(impl->flagBit(Impl::kHasAttributeDefinitions));
  EXPECT_FALSE(impl->flagBit(Impl::kXrefResolved));
}

// Covers a begin entity read with no owner: the read itself must make a record named by group 2,
// fill it and become owned by it.
TEST_F(BlockBeginTest, ABlockWithoutARecordGetsOne) {
  auto filer = OdDbRecordingDxfFiler::createObject();
  filer->setDatabase(m_db.get());
  filer->writeString(100, OdString(OD_T("AcDbBlockBegin")));
  filer->writeName(2, OdString(OD_T("Window")));
  filer->writeInt16(70, 0);
  filer->writePoint3d(10, OdGePoint3d(1.0, 2.0, 0.0));
  filer->rewind();
  OdDbBlockBeginPtr begin = OdDbBlockBegin::createObject();
  m_db->addObjectToDatabase(begin.get(), modelSpaceId());
  // The entity is first added under model space to belong to the database, then its owner is
  // cleared. With the owner left in place the read would find a record and have no reason to make
  // one.
  begin->assignOwnerId(OdDbObjectId());
  ASSERT_EQ(begin->readDxfFields(filer.get()), eOk);
  const OdDbObjectId id = OdDbBlockReference::findBlockRecordIdByName(OdString(OD_T("Window")), m_db.get());
  ASSERT_FALSE(id.isNull());
  // The entity must point at the very record the name now finds, not at a second one.
  EXPECT_EQ(begin->recordedOwnerId(), id);
  EXPECT_TRUE(open<OdDbBlockTableRecord>(id, OdDb::kForRead)->fetchOrigin().isEqualTo(OdGePoint3d(1.0, 2.0, 0.0)));
}

// In the old format the entity is read before its block record exists, so the values wait in the
// entity until applyKeptFieldsToOwner hands them over.
TEST_F(BlockBeginTest, OldBlockRecordsKeepTheirValuesForTheRecordMadeLater) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  filer->setDatabase(m_db.get());
  filer->writeName(2, OdString(OD_T("Old")));
  // 0x44 is 64 + 4: an external reference that is referenced. Both bits are looked for in the
  // record at the end.
  filer->writeInt16(70, 0x44);
  // The base point comes as two single numbers, x in group 10 and y in group 20. No z is written,
  // so the record is expected to get 0 for it.
  filer->writeDouble(10, 3.0);
  filer->writeDouble(20, 4.0);
  filer->writeString(1, OdString(OD_T("old.dwg")));
  filer->rewind();
  OdDbBlockBeginPtr begin = OdDbBlockBegin::createObject();
  m_db->addObjectToDatabase(begin.get(), modelSpaceId());
  begin->assignOwnerId(OdDbObjectId());
  ASSERT_EQ(begin->readDxfFieldsR12(filer.get()), eOk);

  // As the loader does: the record of the name is made, then given to the entity.
  const OdDbObjectId id = makeBlock(OdString(OD_T("Old")));
  // The owner must be set before the kept fields are applied, since they go to whatever record the
  // entity points at.
  begin->assignOwnerId(id);
  begin->applyKeptFieldsToOwner();
  OdDbBlockTableRecordPtr record = open<OdDbBlockTableRecord>(id, OdDb::kForRead);
  const Impl* impl = Impl::getImpl(record.get());
  EXPECT_TRUE(record->fetchOrigin().isEqualTo(OdGePoint3d(3.0, 4.0, 0.0)));
  EXPECT_TRUE(impl->flagBit(Impl::kExternalReference));
  EXPECT_TRUE(impl->flagBit(Impl::kXrefReferenced));
  EXPECT_EQ(impl->m_xrefPath.fileName(), OdString(OD_T("old.dwg")));
}

}  // namespace

}  // namespace entities_block_begin_test

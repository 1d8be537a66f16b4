// Block record names: the stem and full name of anonymous blocks, their numbers in the table,
// renaming rules, and the block record's own DWG fields by file version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_block_record_name_test {

using namespace symtest;

namespace {

// splitAnonymousName takes the whole name in its first argument and leaves the base name there,
// while the full name goes to the second. With version 23, "*U12" gives base "*U" and full "*U12".
// "Door7" has no leading star, so its digit stays part of the base.
TEST(BlockRecordNameSplit, NamesFromFilesSplitIntoStemAndFullName) {
  struct Case {
    const char* name;
    // Version 16 keeps starred names whole and accepts "*ABC"; version 23 splits off the number
    // and answers false for "*ABC", leaving it unchanged. A lone "*" also answers false at 23, yet
    // both names come back as "*U", so false does not mean the name was left alone.
    int version;
    const char* base;
    const char* full;
    bool result;
  };
  const Case cases[] = {
      {"*U12", 23, "*U", "*U12", true},
      {"*Paper_Space3", 23, "*Paper_Space", "*Paper_Space3", true},
      {"*PAPER_SPACE", 23, "*PAPER_SPACE", "*PAPER_SPACE", true},
      {"*Model_Space", 31, "*Model_Space", "*Model_Space", true},
      {"$PAPER_SPACE2", 16, "$PAPER_SPACE2", "$PAPER_SPACE2", true},
      {"*Paper_Space3", 16, "*Paper_Space3", "*Paper_Space3", true},
      {"*ABC", 23, "*ABC", "*ABC", false},
      {"*ABC", 16, "*ABC", "*ABC", true},
      {"*AB1", 23, "*AB1", "*AB1", false},
      {"*", 23, "*U", "*U", false},
      {"Door7", 23, "Door7", "Door7", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(c.version));
    OdString name = wide(c.name);
    OdString full;
    EXPECT_EQ(splitAnonymousName(name, full, c.version), c.result);
    EXPECT_EQ(narrow(name), c.base);
    EXPECT_EQ(narrow(full), c.full);
  }
}

// Keeps one block table open in the test database. newBlock makes a record outside the table and
// addBlock puts one in, so a test can choose whether the table's numbering and duplicate rules
// apply.
class BlockRecordNameTest : public SymbolTableFixture {
 protected:
  void SetUp() override {
    SymbolTableFixture::SetUp();
    recordUndo();
    m_table = OdDbBlockTable::newInstance();
    m_db->addObjectToDatabase(m_table);
  }
  void TearDown() override {
    // Released before the base teardown, so that no table is held open through it.
    m_table = nullptr;
    SymbolTableFixture::TearDown();
  }
  static OdDbBlockTableRecordPtr newBlock(const char* name) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(wide(name));
    return block;
  }
  OdDbObjectId addBlock(const char* name) { return m_table->addRecord(newBlock(name)); }
  using Impl = OdDbBlockTableRecordImpl;
  static Impl* implOf(OdDbBlockTableRecord* block) { return OdDbBlockTableRecordImpl::getImpl(block); }

  OdDbBlockTablePtr m_table;
};

TEST_F(BlockRecordNameTest, RenamingFollowsTheAnonymousRules) {
  // The "*U1" expected below fits a zero-based item index that leaves the two spaces out: "Door"
  // is 0 and "Window" is 1.
  addBlock("*Model_Space");
  addBlock("*Paper_Space");
  addBlock("Door");
  OdDbBlockTableRecordPtr block = newBlock("Window");
  const OdDbObjectId id = m_table->addRecord(block);
  EXPECT_FALSE(block->isAnonymous());

  // A resident record renamed to a stem takes its item index as its number.
  block->setRecordName(wide("*U"));
  EXPECT_TRUE(block->isAnonymous());
  EXPECT_EQ(narrow(block->recordName()), "*U1");
  EXPECT_EQ(narrow(implOf(block)->baseName()), "*U");
  EXPECT_EQ(m_table->lookupId(wide("*u1")), id);

  // Renaming to the current base name changes nothing, though the full name differs.
  block->setRecordName(wide("*U"));
  EXPECT_EQ(narrow(block->recordName()), "*U1");

  // Each refused rename throws and leaves the old name in place, as the last check of this group
  // proves. "door" clashes with "Door" because duplicates are compared without case.
  EXPECT_EQ(codeOf([&] { block->setRecordName(wide("*AB")); }), eInvalidBlockName);
  EXPECT_EQ(codeOf([&] { block->setRecordName(OdString()); }), eEmptyRecordName);
  EXPECT_EQ(codeOf([&] { block->setRecordName(wide("door")); }), eDuplicateRecordName);
  EXPECT_EQ(narrow(block->recordName()), "*U1");

  // Leaving the anonymous form clears the flag and moves the table's key: the id is found under
  // the new name and "*U1" finds nothing.
  block->setRecordName(wide("Frame"));
  EXPECT_FALSE(block->isAnonymous());
  EXPECT_EQ(narrow(block->recordName()), "Frame");
  EXPECT_EQ(m_table->lookupId(wide("FRAME")), id);
  EXPECT_TRUE(m_table->lookupId(wide("*U1")).isNull());
}

TEST_F(BlockRecordNameTest, StoredNamesAndRenumbering) {
  addBlock("A");
  OdDbBlockTableRecordPtr block = newBlock("Later");
  m_table->addRecord(block);
  Impl* impl = implOf(block);

  // A name from a newer file without a number keeps its form until renumbering cuts it to a stem.
  impl->adoptStoredName(wide("*DIM"), 23);
  EXPECT_TRUE(impl->stateBit(Impl::kStateNameNotStem));
  // Called without a number, it uses the item index: "*DIM" is cut to "*D", and index 1 makes
  // "*D1".
  block->renumberAnonymousName();
  EXPECT_EQ(narrow(impl->baseName()), "*D");
  EXPECT_EQ(narrow(block->recordName()), "*D1");

  // This name splits into "*T" and 40, so the bit left by "*DIM" is cleared and the stored number
  // stands until a renumbering replaces it.
  impl->adoptStoredName(wide("*T40"), 23);
  EXPECT_FALSE(impl->stateBit(Impl::kStateNameNotStem));
  EXPECT_EQ(narrow(block->recordName()), "*T40");
  block->renumberAnonymousName(5);
  EXPECT_EQ(narrow(block->recordName()), "*T5");

  EXPECT_EQ(codeOf([&] { impl->adoptStoredName(OdString(), 23); }), eEmptyRecordName);
}

// composeCloneName writes one result into both the full and the base name. For "Door", context 4
// with kind 3 gives "XREF|Door", and context 0 with kind 2 puts the number passed in between
// dollar signs, "XREF$1$Door". Anonymous names take a "|REF" suffix in the first setting and keep
// their text in the second, though the call still returns true.
TEST_F(BlockRecordNameTest, NamesBroughtInFromAReferenceAreDecoratedByKind) {
  struct Case {
    const char* name;
    OdUInt8 flags;  // anonymous 1, external reference 4, overlaid 8
    int context, kind;
    bool decorated;
    const char* result;
  };
  const Case cases[] = {
      {"Door", 0, 4, 3, true, "XREF|Door"},
      {"Door", 0, 0, 2, true, "XREF$1$Door"},
      {"*U", 1, 4, 3, true, "*U|REF"},
      {"*U", 1, 0, 2, true, "*U"},
      {"*D", 0, 4, 3, true, "*D|REF"},
      // A plain external reference keeps its name whatever the kind.
      {"Site", 4, 4, 3, false, "Site"},
      {"Site", 4 | 8, 4, 3, false, "Site"},
      // An overlay is decorated by kinds 1 and 4, always as kind 4.
      {"Site", 4 | 8, 4, 1, true, "XREF$1$Site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
    OdDbBlockTableRecordPtr block = newBlock(c.name);
    Impl* impl = implOf(block);
    // Or-ed in, so that flags already set by setRecordName survive. "*D" with no extra flags still
    // gets the anonymous form, "*D|REF".
    impl->setFlagsValue(static_cast<OdUInt8>(impl->flagsValue() | c.flags));
    EXPECT_EQ(impl->composeCloneName(c.context, c.kind, impl->baseName(), 1, wide("XREF")), c.decorated);
    EXPECT_EQ(narrow(impl->fullName()), c.result);
    EXPECT_EQ(narrow(impl->baseName()), c.result);
  }
}

TEST_F(BlockRecordNameTest, ChangedReferencesStateLastsUntilTheRecordIsClosed) {
  OdDbBlockTableRecordPtr block = newBlock("Door");
  const OdDbObjectId id = m_table->addRecord(block);
  const OdDbObjectId other = addBlock("Window");
  EXPECT_TRUE(OdDbBlockTableRecord::addBlockReferenceId(block.get(), other));
  EXPECT_TRUE(implOf(block)->stateBit(Impl::kStateReferencesChanged));
  // Dropping the pointer closes the record; the bit is then read through a fresh open.
  block = nullptr;
  block = OdDbBlockTableRecord::tryCast(id.fetchObjectOrThrow(OdDb::kForRead).get());
  EXPECT_FALSE(implOf(block)->stateBit(Impl::kStateReferencesChanged));
}

// What one record brings through a DWG file filer of each version.
TEST_F(BlockRecordNameTest, DwgFieldsDependOnTheFileVersion) {
  const OdDbObjectId reference = addBlock("Ref");
  const OdDbObjectId nested = addBlock("Nested");
  const OdDbObjectId layout = addBlock("Layout");
  OdDbBlockTableRecordPtr source = newBlock("*U");
  m_table->addRecord(source);
  Impl* src = implOf(source);
  // Each field gets a value other than its default, so a default found in the target shows that
  // the file version did not carry the field.
  src->m_origin = OdGePoint3d(1, 2, 3);
  src->m_description = wide("desc");
  src->m_preview = {1, 2, 3};
  src->m_blockReferenceIds = {reference, OdDbObjectId()};
  src->m_nestedXrefIds = {nested};
  src->m_layoutId = layout;
  src->m_insertUnits = 4;
  src->m_explodable = false;
  src->m_blockScaling = 1;
  const std::string fullName = narrow(source->recordName());

  struct Case {
    OdDb::DwgVersion version;
    // Stands for a whole group that R14 lacks: both reference lists, the layout, the description
    // and the preview. The units flag likewise covers insert units, explodability and scaling,
    // which come through together at R2007.
    bool references;
    bool units;
  };
  for (const Case& c : {Case{OdDb::kDwgVersionR14, false, false}, Case{OdDb::kDwgVersionR2000, true, false},
                        Case{OdDb::kDwgVersionR2004, true, false}, Case{OdDb::kDwgVersionR2007, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.version));
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    filer->setDatabase(m_db);
    source->writeDwgFields(filer);
    filer->rewind();
    OdDbBlockTableRecordPtr target = OdDbBlockTableRecord::newInstance();
    ASSERT_EQ(target->readDwgFields(filer), eOk);
    // Proves that reader and writer agree on the layout: a field written but not read would leave
    // data behind.
    EXPECT_TRUE(filer->atEnd());
    Impl* dst = implOf(target);
    EXPECT_TRUE(target->isAnonymous());
    EXPECT_EQ(narrow(target->recordName()), fullName);
    EXPECT_EQ(narrow(dst->baseName()), "*U");
    EXPECT_EQ(target->fetchOrigin(), OdGePoint3d(1, 2, 3));
    // The null reference is not written.
    EXPECT_EQ(target->blockReferenceIds(),
              c.references ? std::vector<OdDbObjectId>{reference} : std::vector<OdDbObjectId>{});
    EXPECT_EQ(target->nestedXrefIds(), c.references ? std::vector<OdDbObjectId>{nested} : std::vector<OdDbObjectId>{});
    EXPECT_EQ(target->layoutId(), c.references ? layout : OdDbObjectId());
    EXPECT_EQ(narrow(target->description()), c.references ? "desc" : "");
    EXPECT_EQ(target->previewBytes().size(), c.references ? 3u : 0u);
    EXPECT_EQ(target->insertUnits(), c.units ? 4 : 0);
    EXPECT_EQ(target->isExplodable(), !c.units);
    EXPECT_EQ(target->blockScaling(), c.units ? 1 : 0);
  }
}

// A preview size the record cannot hold fails the read with an error, not a crash.
TEST_F(BlockRecordNameTest, NegativePreviewSizeIsRefused) {
  OdDbBlockTableRecordPtr source = newBlock("Plain");
  // The record part as written, then the block fields by hand up to a damaged preview size.
  auto damaged = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  damaged->setDatabase(m_db);
  // The qualified call writes the base class part alone, leaving the block fields to the lines
  // below. These must follow the order in which an R2000 read takes them, or the read would go
  // wrong before reaching the preview size.
  source->OdDbSymbolTableRecord::writeDwgFields(damaged);
  for (int i = 0; i < 5; ++i) damaged->writeBool(false);
  damaged->writeHardOwnerRef(OdDbObjectId());
  damaged->writeSoftPointerRef(OdDbObjectId());
  damaged->writeSoftPointerRef(OdDbObjectId());
  damaged->writeHardOwnerRef(OdDbObjectId());
  damaged->writePoint3d(OdGePoint3d());
  damaged->writeString(OdString());
  damaged->writeUInt8(0);
  damaged->writeHardPointerRef(OdDbObjectId());
  damaged->writeString(OdString());
  damaged->writeInt32(-5);
  damaged->rewind();
  OdDbBlockTableRecordPtr target = OdDbBlockTableRecord::newInstance();
  // The lambda drops the return value, so the code can reach codeOf only as a thrown error.
  EXPECT_EQ(codeOf([&] { target->readDwgFields(damaged); }), eObjectImproperlyRead);
}

}  // namespace

}  // namespace database_block_record_name_test

// Multi-inserts: the array of copies, the audit of row and column counts, the DXF and DWG fields
// and the transformation of the spacings.
#include <gtest/gtest.h>

#include <string>

#include "database/object/OdDbAuditInfo.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_m_insert_block_test {

namespace {

using brtest::near;

// The search text starts with a line break, so a match counts only at the beginning of a line, and
// never on the very first line of the dump. The result runs to the end of the dump, so a
// comparison with it also shows that nothing was written after the expected lines. A missing start
// gives an empty string.
std::string tailFrom(const std::string& dump, const std::string& start) {
  const std::size_t at = dump.find("\n" + start);
  return at == std::string::npos ? std::string() : dump.substr(at + 1);
}

// Most tests start from array(): 2 rows 5 apart and 3 columns 10 apart, of the block CELL at scale
// (2, 2, 1). Rows and columns differ in count and in spacing, so a mix-up of the two shows in
// every comparison.
class MInsertBlockTest : public BlockFixture {
 protected:
  OdDbMInsertBlockPtr array() {
    OdDbMInsertBlockPtr m = OdDbMInsertBlock::createObject();
    m->assignBlockRecord(makeBlock(OdString(OD_T("CELL"))));
    m->setRowCount(2);
    m->setColumnCount(3);
    m->setColumnSpacing(10.0);
    m->setRowSpacing(5.0);
    m->assignScaleFactors(OdGeScale3d(2, 2, 1));
    return m;
  }
};

TEST_F(MInsertBlockTest, ArrayOffsetsDivideSpacingByScale) {
  OdDbMInsertBlockPtr m = array();
  const OdGeVector3dArray offsets = m->arrayOffsets();
  const OdGeVector3d expected[] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {0, 2.5, 0}, {5, 2.5, 0}, {10, 2.5, 0}};
  ASSERT_EQ(offsets.length(), 6u);
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_TRUE(near(offsets[i], expected[i])) << i;
  }
  // A new multi-insert has no rows or columns and places one copy.
  OdDbMInsertBlockPtr fresh = OdDbMInsertBlock::createObject();
  EXPECT_EQ(fresh->rowCount(), 0);
  EXPECT_EQ(fresh->arrayOffsets().length(), 1u);
  // The DXF name is the general INSERT, while the fields carry the subclass marker
  // AcDbMInsertBlock, as the DXF test below shows.
  EXPECT_EQ(OdString(fresh->classDescriptor()->dxfName()), OdString(OD_T("INSERT")));
  EXPECT_TRUE(fresh->classDescriptor()->isDerivedFromClass(OdDbBlockReference::desc()));
}

// A new multi-insert has 0 rows and 0 columns, which the audit counts as two separate errors. With
// fixing on, both counts become 1; with fixing off, the errors are only reported and the counts
// stay 0.
TEST_F(MInsertBlockTest, AuditReportsCountsAndFixesThem) {
  for (bool fix : {false, true}) {
    OdDbMInsertBlockPtr m = OdDbMInsertBlock::createObject();
    // Both passes work in the same fixture database, so each gets a block name of its own.
    m->assignBlockRecord(makeBlock(OdString(fix ? OD_T("FIXED") : OD_T("SEEN"))));
    m_db->addObjectToDatabase(m.get(), modelSpaceId());
    OdDbAuditInfo audit(fix);
    m->auditObject(&audit);
    EXPECT_EQ(audit.foundErrorTotal(), 2);
    EXPECT_EQ(audit.fixedErrorTotal(), fix ? 2 : 0);
    EXPECT_EQ(m->rowCount(), fix ? 1 : 0);
    EXPECT_EQ(m->columnCount(), fix ? 1 : 0);
  }
}

// Only the place of the rotation depends on the version: R12 has group 50 before the z scale in
// 43, R2000 has it after. Columns come before rows in both, 70 holding 3 and 71 holding 2, then 44
// with the column spacing 10 and 45 with the row spacing 5.
TEST_F(MInsertBlockTest, DxfOrderByVersion) {
  OdDbMInsertBlockPtr m = array();
  m->assignRotation(0.25);
  // The z scale differs from x and y, so that 43 can be told from 41 and 42 in the dump and on
  // reading back.
  m->assignScaleFactors(OdGeScale3d(2, 2, 3));
  struct Case {
    OdDb::DwgVersion version;
    const char* expected;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR12,
       "wrString 100 \"AcDbMInsertBlock\"\nwrName 2 \"CELL\"\nwrPoint3d 10 (0, 0, 0)\nwrDouble 41 2\nwrDouble 42 2\n"
       "wrAngle 50 0.25\nwrDouble 43 3\nwrInt16 70 3\nwrInt16 71 2\nwrDouble 44 10\nwrDouble 45 5\n"},
      {OdDb::kDwgVersionR2000,
       "wrString 100 \"AcDbMInsertBlock\"\nwrName 2 \"CELL\"\nwrPoint3d 10 (0, 0, 0)\nwrDouble 41 2\nwrDouble 42 2\n"
       "wrDouble 43 3\nwrAngle 50 0.25\nwrInt16 70 3\nwrInt16 71 2\nwrDouble 44 10\nwrDouble 45 5\n"},
  };
  for (const Case& c : cases) {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    m->writeDxfFields(filer.get());
    EXPECT_EQ(tailFrom(filer->dump(), "wrString 100 \"AcDbMInsertBlock\""), c.expected) << c.version;
  }
  // 70 and 71 are always written, the spacings only when not zero; the groups read back.
  OdDbMInsertBlockPtr plain = OdDbMInsertBlock::createObject();
  // With no rotation, unit scale and zero spacings, groups 41 to 45 and 50 are left out, and the
  // unset block gives an empty name.
  auto filer = OdDbRecordingDxfFiler::createObject();
  plain->writeDxfFields(filer.get());
  EXPECT_EQ(tailFrom(filer->dump(), "wrString 100 \"AcDbMInsertBlock\""),
            "wrString 100 \"AcDbMInsertBlock\"\nwrName 2 \"\"\nwrPoint3d 10 (0, 0, 0)\nwrInt16 70 0\nwrInt16 71 0\n");
  auto full = OdDbRecordingDxfFiler::createObject();
  // The record names its block by the text CELL, so reading it back to the same record id needs
  // the database that holds the block.
  full->setDatabase(m_db.get());
  m->writeDxfFields(full.get());
  full->rewind();
  OdDbMInsertBlockPtr back = OdDbMInsertBlock::createObject();
  ASSERT_EQ(back->readDxfFields(full.get()), eOk);
  EXPECT_EQ(back->rowCount(), 2);
  EXPECT_EQ(back->columnCount(), 3);
  EXPECT_EQ(back->columnSpacing(), 10.0);
  EXPECT_EQ(back->rowSpacing(), 5.0);
  EXPECT_EQ(back->fetchBlockRecordId(), m->fetchBlockRecordId());
  EXPECT_EQ(back->fetchScaleFactors(), OdGeScale3d(2, 2, 3));
}

// A record written by a plain block reference is read by a multi-insert without an error.
// Position, scale and block arrive as usual, and the array still yields one copy, as it does for a
// new object.
TEST_F(MInsertBlockTest, PlainInsertRecordReadsIntoAMultiInsert) {
  OdDbBlockReferencePtr plain = OdDbBlockReference::newInstance();
  plain->assignBlockRecord(makeBlock(OdString(OD_T("PLAIN"))));
  plain->assignPosition(OdGePoint3d(4, 5, 6));
  plain->assignScaleFactors(OdGeScale3d(2, 2, 2));
  auto filer = OdDbRecordingDxfFiler::createObject();
  filer->setDatabase(m_db.get());
  plain->writeDxfFields(filer.get());
  filer->rewind();
  OdDbMInsertBlockPtr m = OdDbMInsertBlock::createObject();
  ASSERT_EQ(m->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(near(m->fetchPosition(), OdGePoint3d(4, 5, 6)));
  EXPECT_EQ(m->fetchScaleFactors(), OdGeScale3d(2, 2, 2));
  EXPECT_EQ(m->fetchBlockRecordId(), plain->fetchBlockRecordId());
  EXPECT_EQ(m->arrayOffsets().length(), 1u);
}

TEST_F(MInsertBlockTest, DwgFieldsFollowTheReference) {
  OdDbMInsertBlockPtr m = array();
  char buffer[24];
  // The dump shows handles in upper-case hexadecimal, so the expected text is built the same way.
  // A 64-bit handle takes at most 16 digits and the terminator, which fits the 24 characters.
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(m->fetchBlockRecordId().handleValue()));
  const std::string hex = buffer;
  for (OdDb::DwgVersion v : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2010}) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, v);
    m->writeDwgFields(filer.get());
    const std::string dump = filer->dump();
    // The array fields follow the block pointer and one boolean, again columns before rows: counts
    // 3 and 2, then spacings 10 and 5. The row spacing ends the record, and both versions give the
    // same sequence.
    EXPECT_EQ(tailFrom(dump, "wrHardPointerId " + hex),
              "wrHardPointerId " + hex + "\nwrBool false\nwrInt16 3\nwrInt16 2\nwrDouble 10\nwrDouble 5\n")
        << v;
    filer->rewind();
    OdDbMInsertBlockPtr back = OdDbMInsertBlock::createObject();
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    // The reader has to take exactly what the writer put out; a field left over or skipped would
    // keep the filer from standing at its end.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(back->rowCount(), 2);
    EXPECT_EQ(back->columnSpacing(), 10.0);
  }
}

// Spacings and scale grow by the same factor, 10 to 30, 5 to 15 and 2 to 6, so the offsets in
// block units do not move: 30 / 6 is still 5.
TEST_F(MInsertBlockTest, TransformScalesSpacingsAndExplodeIntoOwnerIsRefused) {
  OdDbMInsertBlockPtr m = array();
  ASSERT_EQ(m->applyTransform(OdGeMatrix3d::makeUniformScaling(3.0)), eOk);
  EXPECT_TRUE(near(m->columnSpacing(), 30.0));
  EXPECT_TRUE(near(m->rowSpacing(), 15.0));
  EXPECT_TRUE(near(m->fetchScaleFactors().sx, 6.0));
  EXPECT_EQ(m->applyTransform(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 2, 1))),
            eCannotTransformByNonUniformScalingMatrix);
  // The refused transformation must leave the object as it was, so the spacing is still the one
  // from the uniform scaling.
  EXPECT_TRUE(near(m->columnSpacing(), 30.0));
  OdSmartPtr<OdDbBlockTableRecord> owner = open<OdDbBlockTableRecord>(modelSpaceId());
  EXPECT_EQ(m->explodeIntoOwner(owner.get()), eCanNotExplodeEntity);
}

}  // namespace

}  // namespace entities_m_insert_block_test

// Old DXF files define blocks by their BLOCK records alone: the base point comes from there, and an
// INSERT may name a block defined further on, or one the file never defines.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DxfTestSupport.h"

namespace fileio_dxf_r12_block_test {

namespace {

using dxftest::items;

// Adds nothing of its own; it gives the test the database environment under a name of its own.
class DxfR12BlockTest : public DatabaseModuleFixture {};

// The references of the block, in order.
std::vector<OdDbBlockReferencePtr> referencesIn(const OdDbObjectId& blockId) {
  // Keeps the order of the block's iterator, so that the test can pick references by index. Other
  // entities are passed over: for INNER, which holds just a line, the result would be empty.
  std::vector<OdDbBlockReferencePtr> out;
  // The id must lead to an existing block, as a failed fetch throws here.
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(it->currentId().fetchObject(OdDb::kForRead).get());
    // A null pointer means that the entity is not a block reference, and it is skipped without an
    // error.
    if (!reference.isNull()) out.push_back(reference);
  }
  return out;
}

// One file covers several cases. OUTER inserts INNER, which is defined after it, so the reference
// can get its record only once later blocks are read. Model space then inserts an anonymous block,
// OUTER and the undefined NOWHERE, and each reference is checked against the record it ended up
// with.
TEST_F(DxfR12BlockTest, BlocksNamedBeforeTheyAreDefinedAreBoundAfterTheLoad) {
  // The order of the records matters: moving INNER before OUTER would take away the forward
  // reference. The file has no TABLES section, no handles and no subclass markers, so names are
  // all that ties an INSERT to its BLOCK.
  std::string bytes = items({{0, "SECTION"},
                             {2, "HEADER"},
                             {9, "$ACADVER"},
                             {1, "AC1009"},
                             {0, "ENDSEC"},
                             {0, "SECTION"},
                             {2, "BLOCKS"},
                             {0, "BLOCK"},
                             {8, "0"},
                             {2, "OUTER"},
                             {70, "0"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {0, "INSERT"},
                             {8, "0"},
                             {2, "INNER"},
                             {10, "1"},
                             {20, "0"},
                             {30, "0"},
                             {0, "ENDBLK"},
                             {8, "0"},
                             {0, "BLOCK"},
                             {8, "0"},
                             {2, "INNER"},
                             {70, "0"},
                             {10, "5"},
                             {20, "6"},
                             {30, "0"},
                             {0, "LINE"},
                             {8, "0"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {11, "1"},
                             {21, "0"},
                             {31, "0"},
                             {0, "ENDBLK"},
                             {8, "0"},
                             // The file's number of an anonymous block is not the one the table gives.
                             {0, "BLOCK"},
                             {8, "0"},
                             {2, "*U5"},
                             {70, "1"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {0, "CIRCLE"},
                             {8, "0"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {40, "1"},
                             {0, "ENDBLK"},
                             {8, "0"},
                             {0, "BLOCK"},
                             {8, "0"},
                             {2, "*U4"},
                             {70, "1"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {0, "ENDBLK"},
                             {8, "0"},
                             {0, "ENDSEC"},
                             {0, "SECTION"},
                             {2, "ENTITIES"},
                             {0, "INSERT"},
                             {8, "0"},
                             {2, "*U5"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {0, "INSERT"},
                             {8, "0"},
                             {2, "OUTER"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {0, "INSERT"},
                             {8, "0"},
                             {2, "NOWHERE"},
                             {10, "0"},
                             {20, "0"},
                             {30, "0"},
                             {0, "ENDSEC"},
                             {0, "EOF"}});
  // Declared outside the try block because the checks below use it.
  OdDbDatabasePtr db;
  try {
    db = dbtest::loadDrawingBytes(bytes);
  } catch (const OdError& error) {
    // FAIL returns from the test, so nothing below runs with a null database.
    FAIL() << "load failed with " << error.code();
  }
  // The records are looked up by name since the file gives them no handles to go by. The anonymous
  // block is not looked up this way, as its name may have changed in the load.
  const OdDbObjectId outer = OdDbBlockReference::findBlockRecordIdByName(OdString(OD_T("OUTER")), db.get());
  const OdDbObjectId inner = OdDbBlockReference::findBlockRecordIdByName(OdString(OD_T("INNER")), db.get());
  const OdDbObjectId nowhere = OdDbBlockReference::findBlockRecordIdByName(OdString(OD_T("NOWHERE")), db.get());
  ASSERT_FALSE(outer.isNull());
  // These ids must be real before they serve as expected values: two null ids would compare equal
  // and hide a reference that was never bound.
  ASSERT_FALSE(inner.isNull());
  // The block the file never defines is made, empty, so that its reference names a record.
  ASSERT_FALSE(nowhere.isNull());

  const std::vector<OdDbBlockReferencePtr> nested = referencesIn(outer);
  // Guards the index below and shows that OUTER kept its single INSERT.
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0]->fetchBlockRecordId(), inner);
  const std::vector<OdDbBlockReferencePtr> top = referencesIn(db->idOfModelSpace());
  // The references stand in file order: index 0 is *U5, 1 is OUTER and 2 is NOWHERE.
  ASSERT_EQ(top.size(), 3u);
  // The anonymous block the file calls *U5 is the one with the circle.
  OdDbBlockTableRecordPtr anonymous =
      OdDbBlockTableRecord::tryCast(top[0]->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(anonymous.isNull());
  EXPECT_TRUE(anonymous->isAnonymous());
  OdDbObjectIteratorPtr inside = anonymous->makeEntityIterator();
  // The other anonymous block, *U4, is empty. A reference bound to it by mistake would therefore
  // stop here, with the iterator at its end at once.
  ASSERT_FALSE(inside->isAtEnd());
  // The class is compared too, so that a block with some other content, such as INNER with its
  // line, does not pass for the anonymous one.
  EXPECT_EQ(inside->currentId().fetchObjectOrThrow(OdDb::kForRead)->classDescriptor()->className(),
            OdString(OD_T("AcDbCircle")));
  EXPECT_EQ(top[1]->fetchBlockRecordId(), outer);
  // The reference to the undefined block is kept in the drawing and points to the record made for
  // it, not to a null id.
  EXPECT_EQ(top[2]->fetchBlockRecordId(), nowhere);

  // The base point of the BLOCK record reaches its block record.
  OdDbBlockTableRecordPtr innerBlock = OdDbBlockTableRecord::tryCast(inner.fetchObjectOrThrow(OdDb::kForRead).get());
  // INNER is the block to check because its base point (5, 6, 0) is not zero; the other blocks
  // have theirs at the origin, where a lost value would go unnoticed. It also differs from (1, 0,
  // 0), where OUTER inserts it.
  EXPECT_TRUE(innerBlock->fetchOrigin().isEqualTo(OdGePoint3d(5.0, 6.0, 0.0)));
}

}  // namespace

}  // namespace fileio_dxf_r12_block_test

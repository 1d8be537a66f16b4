// Arrowhead blocks: built-in arrows made on demand with their unit geometry, names in both
// directions, the arrows that do not trim their line, and the legacy DIMFIT/DIMUNIT tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/header/OdDimLegacyUnits.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/planar/OdDbTrace.h"
#include "dimension/OdDbArrowBlockBuilder.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace entities_dimension_arrow_blocks_test {

namespace {

// Tests check the arrow functions against the blocks actually stored in m_db: a function hands
// back an id, and the two helpers open that id again to read the block's entities and record name.
class ArrowBlocks : public NewDatabaseFixture {
 protected:
  // Entities come back in the block's own order, so entities[0] or entities[3] in a test means a
  // fixed place in the arrow's geometry. An id that opens to no block gives an empty vector, just
  // as a block without entities does; callers that care check the id first.
  std::vector<OdDbEntityPtr> entitiesOf(const OdDbObjectId& blockId) {
    std::vector<OdDbEntityPtr> out;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(blockId.fetchObject(OdDb::kForRead).get());
    if (block.isNull()) return out;
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      out.push_back(OdDbEntityPtr::cast(it->currentId().fetchObject(OdDb::kForRead)));
    return out;
  }
  std::string recordNameOf(const OdDbObjectId& id) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
    return block.isNull() ? std::string() : dbtest::narrow(block->recordName());
  }
};

TEST_F(ArrowBlocks, BuiltInArrowIsMadeOnceUnderItsUnderscoreName) {
  // The request is in lower case and without underscore, yet the stored name must be "_Closed":
  // the spelling comes from the built-in table, not from the caller.
  const OdDbObjectId made = findOrCreateArrowBlock(m_db.get(), OdString("closed"));
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(recordNameOf(made), "_Closed");
  std::vector<OdDbEntityPtr> entities = entitiesOf(made);
  // Stops the test on a wrong count, because entities[3] and entities[0] are indexed below.
  ASSERT_EQ(entities.size(), 4u);
  // Colour index 0, this linetype and lineweight -2 are the three ByBlock settings, through which
  // an arrowhead takes its looks from the reference that inserts it.
  const OdDbObjectId byBlock = odDbEntityLookups::byBlockLinetype(m_db.get());
  for (const OdDbEntityPtr& entity : entities) {
    ASSERT_FALSE(OdDbLinePtr::cast(entity).isNull());
    EXPECT_EQ(entity->fetchColorIndex(), 0);
    EXPECT_EQ(entity->fetchLinetypeId(), byBlock);
    EXPECT_EQ(entity->fetchLineweight(), -2);
  }
  // The tail runs from the origin back to x = -1, so the arrow is one unit long and a scale factor
  // on the reference gives its drawn size directly.
  OdDbLinePtr tail = OdDbLinePtr::cast(entities[3]);
  EXPECT_EQ(tail->fetchStartPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(tail->fetchEndPoint(), OdGePoint3d(-1, 0, 0));
  OdDbLinePtr first = OdDbLinePtr::cast(entities[0]);
  // The y value is the six-decimal figure; 1.0 / 6 differs from it by about 3.3e-7.
  EXPECT_EQ(first->fetchStartPoint(), OdGePoint3d(-1, 0.166667, 0));

  // Found again, with or without the underscore; nothing more is made.
  EXPECT_EQ(findOrCreateArrowBlock(m_db.get(), OdString("Closed")), made);
  EXPECT_EQ(findOrCreateArrowBlock(m_db.get(), OdString("_CLOSED")), made);
  EXPECT_EQ(lookupArrowBlock(m_db.get(), OdString("closed")), made);
  // The way back drops the underscore but keeps the table's capitals: "_Closed" gives "Closed",
  // not the "closed" asked for at first.
  EXPECT_EQ(arrowNameOfBlock(made), OdString("Closed"));
}

TEST_F(ArrowBlocks, ShapesKeepTheirKindsAndLineweights) {
  struct Case {
    const char* name;
    std::size_t count;
    // Null for "None", whose row leaves the loop before the pointer would be called.
    OdRxClass* (*firstClass)();
    OdInt32 firstLineweight;
  };
  for (const Case c : {Case{"Dot", 2, &OdDbPolyline::desc, -1}, Case{"BoxFilled", 2, &OdDbSolid::desc, -1},
                       Case{"Integral", 2, &OdDbArc::desc, -2}, Case{"None", 0, nullptr, 0},
                       Case{"Origin2", 3, &OdDbCircle::desc, -2}}) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = findOrCreateArrowBlock(m_db.get(), OdString(c.name));
    // "None" has to pass this too: it is a real block that merely holds no entities, unlike an
    // unknown name, which gives a null id.
    ASSERT_FALSE(id.isNull());
    std::vector<OdDbEntityPtr> entities = entitiesOf(id);
    ASSERT_EQ(entities.size(), c.count);
    if (c.count == 0) continue;
    EXPECT_TRUE(entities[0]->classDescriptor()->isDerivedFromClass(c.firstClass()));
    // The filled shapes, Dot and BoxFilled, start with an entity of lineweight -1 (ByLayer), the
    // stroked ones with -2 (ByBlock).
    EXPECT_EQ(entities[0]->fetchLineweight(), c.firstLineweight);
    EXPECT_EQ(entities[0]->fetchColorIndex(), 0);
  }
  // Only looks the block up, so it depends on the loop above having made "Dot", as the lookup
  // further down does for "Integral". Without those rows the vector would be empty and the index
  // out of bounds.
  OdDbPolylinePtr dot = OdDbPolylinePtr::cast(entitiesOf(lookupArrowBlock(m_db.get(), OdString("Dot")))[0]);
  EXPECT_TRUE(dot->isClosedCurve());
  EXPECT_DOUBLE_EQ(dot->fetchConstantWidth(), 0.5);
  // A bulge is the tangent of a quarter of the arc's angle, so 1.0 means a half circle, and two
  // such segments close into a full one.
  EXPECT_DOUBLE_EQ(dot->fetchBulgeAt(1), 1.0);
  OdDbArcPtr integral = OdDbArcPtr::cast(entitiesOf(lookupArrowBlock(m_db.get(), OdString("Integral")))[1]);
  // This is 282 degrees in radians. The comparison allows only a few units in the last place, so
  // the digits cannot be shortened.
  EXPECT_DOUBLE_EQ(integral->fetchStartAngle(), 4.921828490624009);
}

TEST_F(ArrowBlocks, DefaultAndUnknownNamesMakeNothing) {
  for (const char* name : {"", ".", "NoSuchArrow"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(findOrCreateArrowBlock(m_db.get(), OdString(name)).isNull());
  }
  EXPECT_TRUE(lookupArrowBlock(m_db.get(), OdString("_NoSuchArrow")).isNull());
  // A missing database is an error and throws, while a name without an arrow is an ordinary
  // answer, the null id.
  EXPECT_THROW(findOrCreateArrowBlock(nullptr, OdString("Closed")), OdError);

  // A user block of the plain name is the arrow; its name comes back unchanged.
  OdDbBlockTableRecordPtr user = OdDbBlockTableRecord::newInstance();
  user->setRecordName(OdString("MyArrow"));
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId userId = table->addRecord(user.get());
  // Gives up the table opened for write before the arrow functions go to the block table
  // themselves.
  table = nullptr;
  EXPECT_EQ(findOrCreateArrowBlock(m_db.get(), OdString("MyArrow")), userId);
  EXPECT_EQ(arrowNameOfBlock(userId), OdString("MyArrow"));
  // A null id gives an empty name and does not throw.
  EXPECT_TRUE(arrowNameOfBlock(OdDbObjectId()).isEmpty());
}

TEST(ArrowNames, NonTrimmingArrowsInAnyCase) {
  // Case does not matter and one leading underscore is optional.
  for (const char* name : {"Small", "_ArchTick", "_archtick", "NONE", "oblique", "_DotSmall", "Integral"})
    EXPECT_TRUE(isNonTrimmingArrowName(OdString(name))) << name;
  // The whole name must match: "Smal" is no match for "Small", nor "Dot" for "_DotSmall". Only one
  // underscore is dropped, so "__Small" still has one too many.
  for (const char* name : {"_Closed", "Dot", "", "Smal", "__Small"})
    EXPECT_FALSE(isNonTrimmingArrowName(OdString(name))) << name;
}

TEST(LegacyDimensionTables, ValuesAndOutOfRangeAnswers) {
  struct One {
    OdInt32 (*table)(OdInt32);
    OdInt32 index;
    OdInt32 value;
  };
  // One old value splits into two new ones: DIMFIT 4 gives DIMATFIT 3 with DIMTMOVE 1, and DIMUNIT
  // 7 gives DIMLUNIT 5 with DIMFRAC 2. Indexes outside the table get a fixed answer instead of a
  // read past its end, such as 3 for DIMFIT 6 and 2 for DIMUNIT 9.
  for (const One c : {One{dimatfitFromDimfit, 4, 3}, One{dimtmoveFromDimfit, 4, 1}, One{dimtmoveFromDimfit, 5, 2},
                      One{dimatfitFromDimfit, 6, 3}, One{dimtmoveFromDimfit, -1, 0}, One{dimlunitFromDimunit, 7, 5},
                      One{dimfracFromDimunit, 7, 2}, One{dimlunitFromDimunit, 0, 2}, One{dimlunitFromDimunit, 9, 2},
                      One{dimfracFromDimunit, 6, 2}, One{dimfracFromDimunit, 8, 0}, One{dimfracFromDimunit, 0, 2}})
    EXPECT_EQ(c.table(c.index), c.value) << c.index;
  struct Two {
    OdInt32 (*table)(OdInt32, OdInt32);
    OdInt32 first, second;
    OdInt32 value;
  };
  // The way back, where DIMTMOVE outweighs DIMATFIT: (0, 2) gives 5 and (2, 1) gives 4. The pair
  // (5, 2) returns to DIMUNIT 7, the value split above. Arguments out of range fall back to 3 for
  // DIMFIT and 2 for DIMUNIT.
  for (const Two c : {Two{dimfitFromAtfitAndTmove, 3, 0, 3}, Two{dimfitFromAtfitAndTmove, 0, 2, 5},
                      Two{dimfitFromAtfitAndTmove, 2, 1, 4}, Two{dimfitFromAtfitAndTmove, 4, 0, 3},
                      Two{dimfitFromAtfitAndTmove, 0, -1, 3}, Two{dimunitFromLunitAndFrac, 4, 2, 6},
                      Two{dimunitFromLunitAndFrac, 6, 0, 8}, Two{dimunitFromLunitAndFrac, 5, 2, 7},
                      Two{dimunitFromLunitAndFrac, 0, 0, 2}, Two{dimunitFromLunitAndFrac, 1, 3, 2}})
    EXPECT_EQ(c.table(c.first, c.second), c.value) << c.first << "," << c.second;
}

}  // namespace

}  // namespace entities_dimension_arrow_blocks_test

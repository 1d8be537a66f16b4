// Lineweight indexes, symbol-table positions, plot style names by position, the "ACAD" chain and
// polyline segment parameters.
#include <gtest/gtest.h>

#include "database/annotation/OdDbTableIndexes.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_table_indexes_test {

namespace {

using namespace OdDbTableIndexes;

// Adds nothing to the base fixture; it gives the tests their group name and a new database with
// its tables.
class TableIndexes : public NewDatabaseFixture {};

TEST_F(TableIndexes, LineweightsAndTheirIndexes) {
  struct Case {
    OdInt32 index;
    OdInt32 lineweight;
  } both[] = {{0, 0}, {1, 5}, {7, 25}, {23, 211}, {29, -1}, {30, -2}, {31, -3}};
  // Checks the pairs in both directions: index 7 must give 25, and 25 must lead back to 7.
  for (const Case& c : both) {
    EXPECT_EQ(lineweightFromIndex(c.index), c.lineweight) << c.index;
    EXPECT_EQ(lineweightToIndex(c.lineweight), c.index) << c.lineweight;
  }
  // Only the low byte of an index counts; indexes without a lineweight are by layer.
  EXPECT_EQ(lineweightFromIndex(0x101), 5);
  // 0x105 has the low byte 5, so it gives the same weight as index 5, which is 18.
  EXPECT_EQ(lineweightFromIndex(0x105), 18);
  // 24 and 28 lie in the gap between 23 and 29, and 200 is past the end. They share the result -1
  // with index 29, so going back from -1 gives 29 and not the index started from.
  for (OdInt32 index : {24, 28, 200}) EXPECT_EQ(lineweightFromIndex(index), -1) << index;
  // Values that are no lineweight have index 0.
  for (OdInt32 lineweight : {17, -4, 1000}) EXPECT_EQ(lineweightToIndex(lineweight), 0) << lineweight;
}

TEST_F(TableIndexes, RecordsAndTheirPositions) {
  OdDbObjectId added;
  {
    // The inner block releases the table and the new layer at its end, so the write access is over
    // before the position lookups read the table.
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObject(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(OD_T("WALLS")));
    added = table->addRecord(layer.get());
  }
  const OdUInt16 position = layerIndexOf(added, m_db.get());
  // 0xFFFF stands for "not found" and must be ruled out before the position is used in the
  // arithmetic below.
  ASSERT_NE(position, 0xFFFF);
  // The default passed here is a null id, so a failed lookup could not be mistaken for the added
  // layer.
  EXPECT_EQ(layerIdAtIndex(position, m_db.get(), OdDbObjectId()), added);
  // Past the last record, or before the first, the default answers.
  const OdDbObjectId fallback = m_db->idOfLayerTable();
  // The new layer stands last in the table, so one position further is already outside. The
  // fallback is the id of the table itself, which no record can have.
  EXPECT_EQ(layerIdAtIndex(position + 1, m_db.get(), fallback), fallback);
  EXPECT_EQ(layerIdAtIndex(-1, m_db.get(), fallback), fallback);
  // A record of another table is no position of this one.
  EXPECT_EQ(linetypeIndexOf(added, m_db.get()), 0xFFFF);
  OdSmartPtr<OdDbSymbolTable> linetypes =
      OdDbSymbolTable::castOrThrow(m_db->idOfLinetypeTable().fetchObject(OdDb::kForRead).get());
  // The general lookup throws for a foreign record, where linetypeIndexOf() answers 0xFFFF for the
  // same id.
  EXPECT_THROW(symbolTableIndexOf(linetypes.get(), added), OdError);
  const OdDbObjectId first = linetypeIdAtIndex(0, m_db.get(), OdDbObjectId());
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(symbolTableIndexOf(linetypes.get(), first), 0);
}

TEST_F(TableIndexes, PlotStyleNamesByPosition) {
  const OdDbObjectId id = m_db->idOfPlotStyleNameDictionary(true);
  ASSERT_FALSE(id.isNull());
  OdSmartPtr<OdDbDictionaryWithDefault> names =
      OdSmartPtr<OdDbDictionaryWithDefault>::cast(id.fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(names.isNull());
  // Counted before the entry is added: with n entries at positions 0 to n - 1, the new one is
  // expected at position n.
  const OdUInt32 count = names->entryCount();
  OdDbXrecordPtr extra = OdDbXrecord::createObject();
  names->putEntry(OdString(OD_T("Thin")), extra.get());
  const OdDbObjectId defaultId = names->defaultId();
  // Releases the dictionary, which was open for write, before the lookups by position need it. The
  // default id was copied out beforehand.
  names = nullptr;
  EXPECT_EQ(plotStyleNameIdAtIndex(static_cast<OdInt32>(count), m_db.get()), extra->ownId());
  // A position past the end gives the dictionary's default entry, while a null database gives a
  // null id.
  EXPECT_EQ(plotStyleNameIdAtIndex(static_cast<OdInt32>(count) + 5, m_db.get()), defaultId);
  EXPECT_TRUE(plotStyleNameIdAtIndex(0, nullptr).isNull());
}

TEST_F(TableIndexes, TheAcadChainGrowsAtItsEnd) {
  OdDbXrecordPtr object = OdDbXrecord::createObject();
  // The object joins the database before extended data is attached to it.
  m_db->addObjectToDatabase(object.get());
  appendResBufStringChain(object.get(), OdResBuf::newWithString(1000, OdString(OD_T("first"))).get());
  appendResBufStringChain(object.get(), OdResBuf::newWithString(1000, OdString(OD_T("second"))).get());
  OdResBufPtr item = object->xDataFor(OdString(OD_T("ACAD")));
  std::vector<OdString> texts;
  // The limit of ten keeps the test from running forever if the chain were ever linked into a
  // loop.
  for (int n = 0; !item.isNull() && n < 10; ++n, item = item->next()) texts.push_back(item->stringValue());
  // The chain starts with the application name, which appears once: the second call adds to the
  // existing chain instead of starting another.
  EXPECT_EQ(texts, (std::vector<OdString>{OdString(OD_T("ACAD")), OdString(OD_T("first")), OdString(OD_T("second"))}));
}

TEST_F(TableIndexes, SegmentParameters) {
  const OdGeLineSeg3d segment(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  // A value that no successful call here produces, so an untouched parameter can be recognised.
  double parameter = -7.0;
  // The result is the segment's index plus the fraction along it: the point is halfway on segment
  // 2, so 2 + 0.5 gives 2.5.
  EXPECT_TRUE(segmentParameterOf(segment, OdGePoint3d(5, 0, 0), 2, parameter));
  EXPECT_DOUBLE_EQ(parameter, 2.5);
  // The end point still belongs to the segment: index 0 plus the full length gives 1.0.
  EXPECT_TRUE(segmentParameterOf(segment, OdGePoint3d(10, 0, 0), 0, parameter));
  EXPECT_DOUBLE_EQ(parameter, 1.0);
  parameter = -7.0;
  // The point is one unit off the line. The call must report false and leave the caller's
  // parameter as it was.
  EXPECT_FALSE(segmentParameterOf(segment, OdGePoint3d(5, 1, 0), 2, parameter));
  EXPECT_EQ(parameter, -7.0);
}

}  // namespace

}  // namespace database_table_indexes_test

// The round-trip record that a table saved to an older file carries: its pre-2007 section gives back
// the value formats of the row kinds and, cell by cell, the typed values, extended flags and full
// override words that the older form cannot hold (the load then brings the words back in step with
// the cells' items); a section that does not fit the table changes no cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "table/OdDbDataTable.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdTableData.h"
#include "table/OdTableLegacy.h"
#include "tests/table/TableTestSupport.h"

namespace entities_table_round_trip_test {

namespace {

using entities_table_test::narrow;

const OdChar* const kRecordName = OD_T("ACAD_XREC_ROUNDTRIP");
constexpr OdUInt32 kRows = 2, kColumns = 2;
constexpr OdUInt32 kSavedFlags = 0x40000;  // a bit above the 18 the older form keeps
constexpr OdInt32 kExtendedFlags = 5;

// How the fixture spoils the section it writes.
struct Spoil {
  OdInt32 rows = OdInt32(kRows);
  bool markerWithoutId = false;
  bool nullId = false;
  OdUInt32 dataColumns = 4;
  OdUInt32 dataRows = kRows * kColumns;
  bool shortLastColumn = false;
  int wrongKindCell = -1;  // this cell's checksum is an integer
  int editedCell = -1;  // this cell's stored checksum no longer matches its text
  int unopenedValueCell = -1;  // this cell's value record id names nothing
  int otherLowBitsCell = -1;  // this cell's saved override word has other low bits than the cell
};

class TableRoundTripTest : public entities_table_test::TableFixture {
 protected:
  OdDbTablePtr m_table;
  OdDbTableImpl* m_impl = nullptr;

  // A 2 x 2 table whose legacy cells hold the texts of its content, as a load from an older file
  // finds them; their override bits are kept to compare with.
  void makeTable() {
    m_table = newTable(kRows, kColumns);
    m_table->unmergeCellRange(0, 0, 0, int(kColumns) - 1);
    const char16_t* texts[] = {u"t", u"h", u"12", u"AB"};
    for (OdUInt32 k = 0; k < kRows * kColumns; ++k)
      m_table->assignCellText(int(k / kColumns), int(k % kColumns), OdString(texts[k]));
    m_impl = OdDbTableImpl::getImpl(m_table.get());
    m_impl->convertContentToLegacy(m_impl->tableContent().get(), false);
    ASSERT_EQ(m_impl->m_numRows, kRows);
    ASSERT_EQ(m_impl->m_numColumns, kColumns);
    // The bits the load gives the cells before it reads the record.
    m_impl->recomputeOverrideFlags();
    for (OdUInt32 k = 0; k < kRows * kColumns; ++k)
      m_ownFlags[k] = m_impl->cellAt(k / kColumns, k % kColumns)->cellOverrideFlags;
  }
  OdUInt32 m_ownFlags[kRows * kColumns] = {};

  OdDbObjectId valueRecord(const OdValue& value, const OdDbObjectId& owner) {
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    const OdDbObjectId id = m_db->addObjectToDatabase(record.get(), owner);
    OdResBufPtr chain;
    value.toResBuf(chain);
    record->replaceItems(chain.get(), m_db.get());
    return id;
  }

  // The section as the older save writes it: counts, the title row's value format, the cell marker
  // and the data table of one row per legacy cell (checksum, override word, extended flags, value).
  void writeSection(const Spoil& spoil) {
    OdDbXrecordPtr xrecord = m_table->namedXrecordInExtensionDictionary(OdString(kRecordName));
    OdDbDataTablePtr data = OdDbDataTable::createObject();
    const OdDbObjectId dataId = m_db->addObjectToDatabase(data.get(), xrecord->ownId());
    const OdInt32 types[] = {kDataCellDouble, kDataCellInt32, kDataCellInt32, kDataCellHardOwnerId};
    for (OdUInt32 c = 0; c < spoil.dataColumns; ++c) data->appendColumn(types[c % 4], OdString());
    for (OdUInt32 k = 0; k < spoil.dataRows; ++k) {
      const OdTableCellRecord* cell = m_impl->cellAt(k / kColumns % kRows, k % kColumns);
      OdDbDataCellArray row;
      for (OdUInt32 c = 0; c < spoil.dataColumns; ++c) row.append(OdDbDataCell::createObject());
      const double checksum = cellTextChecksum(cell->formattedValueText()) + (int(k) == spoil.editedCell ? 1.0 : 0.0);
      if (int(k) == spoil.wrongKindCell)
        row[0]->setInt32(OdInt32(checksum));
      else
        row[0]->setDouble(checksum);
      if (spoil.dataColumns > 3) {
        const OdUInt32 own = m_ownFlags[k % (kRows * kColumns)] ^ (int(k) == spoil.otherLowBitsCell ? 0x1 : 0x0);
        row[1]->setInt32(OdInt32(own | kSavedFlags));
        row[2]->setInt32(kExtendedFlags);
        row[3]->setHardOwnerId(int(k) == spoil.unopenedValueCell ? OdDbObjectId()
                                                                 : valueRecord(OdValue(100.0 + k), dataId));
      }
      data->appendRow(row);
    }
    if (spoil.shortLastColumn) data->columnAt(3)->removeCellAt(0);

    OdResBufPtr head = OdResBuf::newWithChars(102, OD_T("ACAD_ROUNDTRIP_PRE2007_TABLE"));
    OdResBufPtr tail = head;
    const auto add = [&](OdResBuf* item) { tail = tail->linkNext(item); };
    add(OdResBuf::newWithInt32(90, spoil.rows).get());
    add(OdResBuf::newWithInt32(91, OdInt32(kColumns)).get());
    add(OdResBuf::newWithInt32(92, 2).get());
    add(OdResBuf::newWithInt32(93, 1).get());
    add(OdResBuf::newWithChars(1, OD_T("%lu2%pr3")).get());
    add(OdResBuf::newWithChars(2, OD_T("ACAD_ROUNDTRIP_PRE2007_TABLECELL")).get());
    if (spoil.markerWithoutId)
      add(OdResBuf::newWithInt32(90, 0).get());
    else
      add(OdResBuf::newWithObjectId(360, spoil.nullId ? OdDbObjectId() : dataId).get());
    xrecord->replaceItems(head.get(), m_db.get());
  }

  void load() { m_impl->upgradeAfterLoad(m_table.get(), 0, OdDb::kDwgVersionR2004); }

  bool recordKept() {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(m_table->extensionDictionaryId().fetchObject());
    return !dictionary.isNull() && dictionary->hasName(OdString(kRecordName));
  }
};

}  // namespace

TEST_F(TableRoundTripTest, Pre2007CellDataComesBackOnlyWhenItFitsTheTable) {
  struct Case {
    const char* name;
    Spoil spoil;
    // Cells (row-major) that take the saved value and extended flags.
    std::string typed;
    // Cells that take the saved override word in full.
    std::string words;
    bool applied;
  };
  const auto with = [](std::function<void(Spoil&)> edit) {
    Spoil s;
    edit(s);
    return s;
  };
  const Case cases[] = {
      {"a section that fits", {}, "1111", "1111", true},
      {"another row count", with([](Spoil& s) { s.rows = 3; }), "0000", "0000", false},
      {"the cell marker not followed by an id", with([](Spoil& s) { s.markerWithoutId = true; }), "0000", "0000",
       false},
      {"a null data table id", with([](Spoil& s) { s.nullId = true; }), "0000", "0000", false},
      {"three data columns", with([](Spoil& s) { s.dataColumns = 3; }), "0000", "0000", false},
      {"a data row short", with([](Spoil& s) { s.dataRows = kRows * kColumns - 1; }), "0000", "0000", false},
      {"a column with a cell less than the first", with([](Spoil& s) { s.shortLastColumn = true; }), "0000", "0000",
       false},
      {"a checksum of the wrong kind", with([](Spoil& s) { s.wrongKindCell = 2; }), "1101", "1101", true},
      // The word still comes back for a cell whose text was edited elsewhere.
      {"a text edited since the save", with([](Spoil& s) { s.editedCell = 3; }), "1110", "1111", true},
      {"a value record that does not open", with([](Spoil& s) { s.unopenedValueCell = 0; }), "0111", "0111", true},
      {"a word whose low bits differ", with([](Spoil& s) { s.otherLowBitsCell = 1; }), "1111", "1011", true},
  };
  const auto typedCells = [&] {
    std::string typed;
    for (OdUInt32 k = 0; k < kRows * kColumns; ++k) {
      const OdTableCellRecord* cell = m_impl->cellAt(k / kColumns, k % kColumns);
      const bool took = cell->extendedCellFlags == kExtendedFlags;
      typed += took ? '1' : '0';
      EXPECT_EQ(cell->value.dataType() == OdValue::kDouble, took) << k;
      if (took) {
        EXPECT_DOUBLE_EQ(cell->value.realValue(), 100.0 + k);
      }
    }
    return typed;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The section read on its own, from the item after its marker.
    makeTable();
    writeSection(c.spoil);
    OdResBufPtr chain;
    m_table->namedXrecordInExtensionDictionary(OdString(kRecordName))->itemChain(chain, m_db.get());
    ASSERT_FALSE(chain.isNull());
    bool applied = !c.applied;
    // It reads to the end of the chain, or hands back the item that stood where the data table's id
    // belongs.
    const OdResBufPtr stop = m_impl->readPre2007RoundTrip(chain->next(), applied);
    EXPECT_EQ(stop.isNull(), !c.spoil.markerWithoutId);
    if (!stop.isNull()) {
      EXPECT_EQ(stop->typeCode(), 90);
    }
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(typedCells(), c.typed);
    std::string words;
    for (OdUInt32 k = 0; k < kRows * kColumns; ++k) {
      const OdUInt32 flags = m_impl->cellAt(k / kColumns, k % kColumns)->cellOverrideFlags;
      const bool full = flags == (m_ownFlags[k] | kSavedFlags);
      words += full ? '1' : '0';
      if (!full) {
        EXPECT_EQ(flags, m_ownFlags[k]) << k;
      }
    }
    EXPECT_EQ(words, c.words);
    // The value format of the title row is taken whether or not the cells fit.
    OdTableVariant format;
    ASSERT_TRUE(m_impl->findLegacyOverride(24, &format));
    EXPECT_EQ(format.formatDataType(), 2);
    EXPECT_EQ(format.formatUnitType(), 1);
    EXPECT_EQ(narrow(format.formatString()), "%lu2%pr3");

    // The load takes the same cells, brings the override words back to the cells' own items, and
    // without a 2008 section drops the record once cell data was taken.
    makeTable();
    writeSection(c.spoil);
    load();
    EXPECT_EQ(typedCells(), c.typed);
    for (OdUInt32 k = 0; k < kRows * kColumns; ++k)
      EXPECT_EQ(m_impl->cellAt(k / kColumns, k % kColumns)->cellOverrideFlags, m_ownFlags[k]) << k;
    EXPECT_EQ(recordKept(), !c.applied);
  }
}

// A section read from a chain stops at the next section's marker and hands it back.
TEST_F(TableRoundTripTest, Pre2007SectionStopsAtTheNextMarker) {
  makeTable();
  OdResBufPtr head = OdResBuf::newWithInt32(90, 7);
  OdResBufPtr tail = head;
  tail = tail->linkNext(OdResBuf::newWithInt32(94, 4).get());
  tail = tail->linkNext(OdResBuf::newWithChars(2, OD_T("%pr1")).get());
  tail = tail->linkNext(OdResBuf::newWithChars(102, OD_T("NEXT")).get());
  tail->linkNext(OdResBuf::newWithChars(3, OD_T("after")).get());
  bool applied = true;
  OdResBufPtr stop = m_impl->readPre2007RoundTrip(head, applied);
  EXPECT_FALSE(applied);
  ASSERT_FALSE(stop.isNull());
  EXPECT_EQ(stop->typeCode(), 102);
  OdTableVariant header;
  ASSERT_TRUE(m_impl->findLegacyOverride(25, &header));
  EXPECT_EQ(header.formatDataType(), 4);
  EXPECT_EQ(narrow(header.formatString()), "%pr1");
  EXPECT_FALSE(m_impl->findLegacyOverride(26, nullptr));
  EXPECT_TRUE(m_impl->readPre2007RoundTrip(OdResBufPtr(), applied).isNull());
}

}  // namespace entities_table_round_trip_test

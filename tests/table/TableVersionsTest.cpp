// The table in files of every version that holds tables: formats by row type, cell formats, merges
// and texts come back from DWG and DXF alike; older files keep a cell's text in the code page of
// its font and cut long texts by bytes; the legacy override sections keep what their version can
// hold; and the class glue a viewer or editor calls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDwgStream.h"
#include "database/object/OdDbObjectIterator.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbDataTable.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdDbTableStyle.h"
#include "table/OdTableLegacy.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/table/TableTestSupport.h"

namespace entities_table_versions_test {

namespace {

using entities_table_test::narrow;
using TableVersionsTest = entities_table_test::TableFixture;
using namespace odtable;

constexpr int kVersions[] = {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010,
                             OdDb::kDwgVersionR2013};

// A DWG bit stream of a file of the given version.
class VersionedDwgStream : public OdDwgStream {
 public:
  OdDb::DwgVersion version = OdDb::kDwgVersionR2007;
  FilerKind kindOfFiler() const override { return kFileFiler; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenance = nullptr) const override {
    if (maintenance) *maintenance = 0;
    return version;
  }
};

OdDbTablePtr firstTable(OdDbDatabase* db) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForRead));
  if (space.isNull()) return OdDbTablePtr();
  for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
    if (OdDbTablePtr table = OdDbTable::tryCast(it->openCurrent().get()); !table.isNull()) return table;
  return OdDbTablePtr();
}

std::string colorText(const OdCmColor& color) {
  return std::to_string(int(color.methodCode())) + ":" + std::to_string(color.colorIndexValue());
}

// What a viewer shows of each cell that is not covered by a merge: text, span, and its formats as
// they come out of its own, its row's and the table's.
std::string describeCells(const OdDbTable* t) {
  std::string out = std::to_string(t->fetchRowCount()) + "x" + std::to_string(t->fetchColumnCount());
  for (OdUInt32 r = 0; r < t->fetchRowCount(); ++r) {
    out += "\n row " + std::to_string(t->fetchRowType(int(r)));
    for (OdUInt32 c = 0; c < t->fetchColumnCount(); ++c) {
      const int row = int(r), column = int(c);
      if (t->isCoveredCell(row, column)) {
        out += " [covered]";
        continue;
      }
      out += " [" + narrow(t->fetchCellText(row, column)) + "] " + std::to_string(t->mergedRowSpan(row, column)) + "/" +
             std::to_string(t->mergedColumnSpan(row, column)) + " " + colorText(t->fetchCellContentColor(row, column)) +
             " a" + std::to_string(t->fetchCellAlignment(row, column)) + " h" +
             std::to_string(t->fetchCellTextHeight(row, column)) + " fill " +
             std::to_string(t->fetchCellBackgroundNone(row, column)) + "/" +
             colorText(t->fetchCellBackgroundColor(row, column));
      for (int edge : {1, 2, 4, 8})
        out += " e" + std::to_string(t->fetchCellGridVisibility(row, column, edge)) + "/" +
               std::to_string(t->fetchCellGridLineweight(row, column, edge)) + "/" +
               colorText(t->fetchCellGridColor(row, column, edge));
    }
  }
  return out;
}

// The formats of each row type, which only the content forms keep as such: the older forms hold
// them in the cells.
std::string describeRowTypes(const OdDbTable* t) {
  std::string out;
  for (int type : {OdDbTable::kTitleRow, OdDbTable::kHeaderRow, OdDbTable::kDataRow}) {
    out += "\n type " + std::to_string(type) + " align " + std::to_string(t->fetchRowTypeAlignment(type));
    out += " fill " + std::to_string(t->fetchRowTypeBackgroundNone(type)) + "/" +
           colorText(t->fetchRowTypeBackgroundColor(type));
    out += " content " + colorText(t->fetchRowTypeContentColor(type));
    out += " height " + std::to_string(t->fetchRowTypeTextHeight(type));
    for (int grid : {1, 2, 4, 8, 16, 32})
      out += " g" + std::to_string(grid) + "=" + colorText(t->fetchRowTypeGridColor(grid, type)) + "/" +
             std::to_string(t->fetchRowTypeGridLineweight(grid, type)) + "/" +
             std::to_string(t->fetchRowTypeGridVisibility(grid, type));
  }
  return out;
}

// The (group code, value) pairs of an ASCII DXF file.
std::vector<std::pair<int, std::string>> dxfGroups(const std::string& bytes) {
  std::vector<std::pair<int, std::string>> groups;
  std::size_t at = 0;
  auto line = [&]() {
    const std::size_t end = bytes.find('\n', at);
    std::string text = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? bytes.size() : end + 1;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  };
  while (at < bytes.size()) {
    const std::string code = line();
    const std::string value = line();
    try {
      groups.emplace_back(std::stoi(code), value);
    } catch (const std::exception&) {
      break;
    }
  }
  return groups;
}

}  // namespace

TEST_F(TableVersionsTest, FormatsMergesAndTextsSurviveEveryVersionInDwgAndDxf) {
  OdDbTablePtr table = newTable(4, 3);
  const char16_t* texts[] = {u"Parts", u"", u"", u"No", u"Name", u"Qty", u"1", u"Bolt", u"12", u"", u"Nut", u"30"};
  for (int k = 0; k < 12; ++k)
    if (*texts[k]) table->assignCellText(k / 3, k % 3, OdString(texts[k]));
  OdCmColor red, blue, green;
  red.setColorIndexValue(1);
  blue.setColorIndexValue(5);
  green.setColorIndexValue(3);
  // Formats of each row type, and of single cells: their edges on the table's outline, where no
  // neighbour shares them.
  table->assignRowTypeContentColor(red, OdDbTable::kTitleRow);
  table->assignRowTypeTextHeight(0.4, OdDbTable::kHeaderRow);
  table->assignRowTypeBackgroundNone(false, OdDbTable::kHeaderRow);
  table->assignRowTypeBackgroundColor(blue, OdDbTable::kHeaderRow);
  table->assignRowTypeAlignment(5, OdDbTable::kDataRow);
  table->assignCellContentColor(2, 1, green);
  table->assignCellGridVisibility(3, 2, 2, 1);
  table->assignCellGridLineweight(3, 1, 4, 35);
  table->assignCellGridColor(0, 0, 1, blue);
  table->mergeCellRange(2, 3, 0, 0);
  table = reopen(table);
  const std::string cells = describeCells(table.get());
  const std::string rowTypes = describeRowTypes(table.get());
  table = nullptr;

  // The host's round-trip setting decides whether older forms also carry a copy of the content.
  OdStaticRxObject<OdDbHostAppServices> host;
  struct Rehost {
    OdDbDatabase* database;
    OdDbHostAppServices* previous;
    ~Rehost() { OdDbDatabaseHostedState::of(database)->setHostAppServices(previous); }
  } rehost{m_db.get(), m_db->appServices()};
  OdDbDatabaseHostedState::of(m_db.get())->setHostAppServices(&host);
  for (bool roundTrip : {true, false}) {
    host.setSaveRoundTrip(roundTrip);
    for (int version : kVersions) {
      for (int kind : {0, 1}) {
        SCOPED_TRACE(std::to_string(version) + (kind ? " DXF" : " DWG") + (roundTrip ? " round trip" : ""));
        std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, version);
        OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes);
        OdDbTablePtr back = firstTable(read.get());
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(describeCells(back.get()), cells);
        // Row formats come back from DWG of R2010 on, which carries the content itself, and from
        // the copy of the content the older forms carry with round-trip data.
        if (roundTrip || (kind == 0 && version >= OdDb::kDwgVersionR2010)) {
          EXPECT_EQ(describeRowTypes(back.get()), rowTypes);
        }
      }
    }
  }
}

TEST_F(TableVersionsTest, OlderFilesHoldCellTextInTheCodePageOfItsFont) {
  OdDbTablePtr table = newTable(3, 2);
  // A run in a GB 2312 font (character set 134), outside the drawing's code page.
  const OdString text(u"{\\fSimSun|b0|i0|c134|p2;\u4E2D\u6587}");
  table->assignCellText(1, 1, text);
  table = reopen(table);
  table = nullptr;

  std::string dxf = dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2004);
  // The characters in the font's code page (936), not escaped in the drawing's.
  EXPECT_NE(dxf.find("\xD6\xD0\xCE\xC4"), std::string::npos);
  EXPECT_EQ(dxf.find("\\U+4E2D"), std::string::npos);
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind ? "DXF" : "DWG");
    std::string bytes = kind ? dxf : dbtest::writeDrawingBytes(m_db.get(), kind, OdDb::kDwgVersionR2004);
    OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes);
    OdDbTablePtr back = firstTable(read.get());
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(narrow(back->fetchCellText(1, 1)), narrow(text));
  }
}

TEST_F(TableVersionsTest, LongCellTextGoesToOlderDxfInPiecesOf250Bytes) {
  OdDbTablePtr table = newTable(3, 2);
  OdString text;
  for (int n = 0; n < 60; ++n) text += OdString(u"0123456789");
  table->assignCellText(2, 0, text);
  table = reopen(table);
  table = nullptr;

  const std::string dxf = dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2004);
  std::vector<std::pair<int, std::size_t>> pieces;
  bool inTable = false;
  for (const auto& [code, value] : dxfGroups(dxf)) {
    if (code == 0) inTable = value == "ACAD_TABLE";
    if (inTable && (code == 3 || code == 1) && value.rfind("0123456789", 0) == 0)
      pieces.emplace_back(code, value.size());
  }
  const std::vector<std::pair<int, std::size_t>> expected = {{3, 250}, {3, 250}, {1, 100}};
  EXPECT_EQ(pieces, expected);

  std::string bytes = dxf;
  OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes);
  OdDbTablePtr back = firstTable(read.get());
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->fetchCellText(2, 0), text);
}

TEST_F(TableVersionsTest, OverrideSectionsKeepWhatTheirVersionHolds) {
  OdDbTablePtr table = newTable(4, 2);
  OdDbTableImpl* source = OdDbTableImpl::getImpl(table.get());
  OdCmColor magenta;
  magenta.setColorIndexValue(6);
  source->m_tableOverrides.clear();
  source->setLegacyOverride(kHeaderSuppressed, OdTableVariant::ofBool(false));
  source->setLegacyOverride(4, OdTableVariant::ofDouble(0.25));
  source->setLegacyOverride(kValueFormat, OdTableVariant::ofFormat(2, 1, OdString(u"%lu2")));
  source->setLegacyOverride(kGridColor + 7, OdTableVariant::ofColor(magenta));
  source->setLegacyOverride(kGridLineweight + 12, OdTableVariant::ofInt16(70));
  source->setLegacyOverride(kGridVisibility + 9, OdTableVariant::ofBool(false));
  source->m_overrideFlags = (1u << 1) | (1u << 3) | (1u << 23);
  source->m_borderColorOverrideFlags = 1u << 7;
  source->m_borderLineweightOverrideFlags = 1u << 12;
  source->m_borderVisibilityOverrideFlags = 1u << 9;

  struct Case {
    int version;
    std::vector<OdInt32> codes;
  };
  const Case cases[] = {
      // R2004 has no value formats; header suppression carries no value and comes back as true.
      {OdDb::kDwgVersionR2004, {2, 4, 47, 82, 109}},
      {OdDb::kDwgVersionR2007, {2, 4, 24, 47, 82, 109}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdStaticRxObject<VersionedDwgStream> out;
    out.version = OdDb::DwgVersion(c.version);
    out.openForWriting();
    source->writeLegacyOverridesDwg(&out);
    source->writeLegacyGridColorsDwg(&out);
    source->writeLegacyGridLineweightsDwg(&out);
    source->writeLegacyGridVisibilityDwg(&out);
    OdStaticRxObject<VersionedDwgStream> in;
    in.version = out.version;
    in.openForReading(out.bufferBytes(), out.bitPosition());
    OdDbTablePtr other = OdDbTable::createObject();
    OdDbTableImpl* target = OdDbTableImpl::getImpl(other.get());
    target->readLegacyOverridesDwg(&in);
    target->readLegacyGridColorsDwg(&in);
    target->readLegacyGridLineweightsDwg(&in);
    target->readLegacyGridVisibilityDwg(&in);
    OdArray<OdInt32> keys;
    ASSERT_TRUE(target->listLegacyOverrideKeys(keys));
    EXPECT_EQ(std::vector<OdInt32>(keys.begin(), keys.end()), c.codes);
    OdTableVariant value;
    ASSERT_TRUE(target->findLegacyOverride(kHeaderSuppressed, &value));
    EXPECT_TRUE(value.asBool());
    ASSERT_TRUE(target->findLegacyOverride(4, &value));
    EXPECT_EQ(value.asDouble(), 0.25);
    ASSERT_TRUE(target->findLegacyOverride(kGridColor + 7, &value));
    EXPECT_EQ(value.asColor().colorIndexValue(), 6);
    ASSERT_TRUE(target->findLegacyOverride(kGridLineweight + 12, &value));
    EXPECT_EQ(value.asInt16(), 70);
    ASSERT_TRUE(target->findLegacyOverride(kGridVisibility + 9, &value));
    EXPECT_FALSE(value.asBool());
    EXPECT_EQ(target->m_borderVisibilityOverrideFlags, 1u << 9);
  }

  // Empty sections: the general one empties the list and every mask, a grid one keeps its mask.
  OdDbTablePtr empty = OdDbTable::createObject();
  OdDbTableImpl* none = OdDbTableImpl::getImpl(empty.get());
  OdStaticRxObject<VersionedDwgStream> out;
  out.openForWriting();
  none->writeLegacyOverridesDwg(&out);
  none->writeLegacyGridColorsDwg(&out);
  none->writeLegacyOverridesDwg(&out);
  OdStaticRxObject<VersionedDwgStream> in;
  in.openForReading(out.bufferBytes(), out.bitPosition());
  source->readLegacyOverridesDwg(&in);
  EXPECT_TRUE(source->m_tableOverrides.empty());
  EXPECT_EQ(source->m_borderColorOverrideFlags, 0u);
  source->m_borderColorOverrideFlags = 1u << 7;
  source->readLegacyGridColorsDwg(&in);
  EXPECT_EQ(source->m_borderColorOverrideFlags, 1u << 7);
}

TEST_F(TableVersionsTest, ClassGlueAndReservedOperations) {
  // The class is registered once; a second registration fails and keeps the first descriptor.
  OdRxClass* registered = OdDbTable::desc();
  ASSERT_NE(registered, nullptr);
  try {
    registerTableClass();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  EXPECT_EQ(OdDbTable::desc(), registered);
  EXPECT_EQ(narrow(registered->dxfName()), "ACAD_TABLE");
  EXPECT_EQ(OdDbTable::pseudoConstructor()->classDescriptor(), registered);

  EXPECT_EQ(newOdDbTable()->classDescriptor(), registered);
  EXPECT_EQ(newOdDbTableContent()->classDescriptor(), OdDbTableContent::desc());
  EXPECT_EQ(newOdDbTableGeometry()->classDescriptor(), OdDbTableGeometry::desc());
  OdDbDataTablePtr data = newOdDbDataTable();
  EXPECT_EQ(OdDbDataTable::castOrThrow(data.get()).get(), data.get());
  EXPECT_TRUE(OdDbDataTable::castOrThrow(nullptr).isNull());
  OdDbTablePtr made = newOdDbTable();
  EXPECT_THROW(OdDbDataTable::castOrThrow(made.get()), OdError_NotThatKindOfClass);

  // The reserved operations check access and change nothing.
  OdDbTablePtr table = newTable(3, 2);
  const OdDbObjectId id = table->ownId();
  const std::string before = describeCells(table.get()) + describeRowTypes(table.get());
  table->reservedSetA(1.0, 2.0);
  table->reservedSetB(OdString(u"x"));
  table->reservedRowTypeSetA(1.0, 2.0, OdDbTable::kDataRow);
  table->reservedRowTypeSetB(OdString(u"x"), OdDbTable::kTitleRow);
  EXPECT_EQ(describeCells(table.get()) + describeRowTypes(table.get()), before);
  table = nullptr;
  OdDbTablePtr reading = OdDbTable::tryCast(id.fetchObject(OdDb::kForRead).get());
  double first = 7.0, second = 8.0;
  reading->reservedRowTypeQueryA(first, second, OdDbTable::kDataRow);
  EXPECT_EQ(first, 7.0);
  EXPECT_TRUE(reading->reservedTextQuery(OdDbTable::kHeaderRow).isEmpty());
  EXPECT_THROW(reading->reservedSetA(1.0, 2.0), OdError);
  EXPECT_THROW(reading->reservedSetB(OdString()), OdError);
}

}  // namespace entities_table_versions_test

namespace entities_table_versions_test {

namespace {

// A table whose legacy model (what older files carry) stands on its own: rows x columns default
// cells, no override, and the drawing's table style.
class TableLegacyModelTest : public entities_table_test::TableFixture {
 protected:
  OdDbTablePtr m_table;
  OdDbTableImpl* m_impl = nullptr;

  void makeLegacy(OdUInt32 rows, OdUInt32 columns) {
    m_table = newTable(rows, columns);
    m_impl = OdDbTableImpl::getImpl(m_table.get());
    m_impl->m_numRows = rows;
    m_impl->m_numColumns = columns;
    m_impl->resetCellGrid();
    m_impl->m_tableOverrides.clear();
  }
  OdDbTableStylePtr style(OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbTableStyle::tryCast(m_impl->m_tableStyleId.fetchObject(mode).get());
  }
  bool has(OdInt32 code) const { return m_impl->findLegacyOverride(code, nullptr); }
};

}  // namespace

TEST_F(TableLegacyModelTest, TableWideValuesFallBackToTheStyleAndKeepOnlyTheirDifferences) {
  makeLegacy(4, 2);
  ASSERT_FALSE(style().isNull());
  const double margin = style()->horizontalMargin();
  EXPECT_EQ(m_impl->legacyHorizontalMargin(), margin);
  EXPECT_EQ(m_impl->legacyTitleSuppressed(), style()->titleRowSuppressed());
  m_impl->setLegacyHorizontalMargin(margin + 5e-11);
  EXPECT_FALSE(has(kHorizontalMargin));
  m_impl->setLegacyHorizontalMargin(margin + 1e-9);
  EXPECT_TRUE(has(kHorizontalMargin));
  EXPECT_THROW(m_impl->setLegacyHorizontalMargin(-1.0), OdError);
  EXPECT_THROW(m_impl->setLegacyFlowDirection(2), OdError);

  // Header suppression is kept as "differs from the style": the answer follows the style inverted.
  const bool header = style()->headerRowSuppressed();
  m_impl->setLegacyHeaderSuppressed(!header);
  EXPECT_EQ(m_impl->legacyHeaderSuppressed(), !header);
  style(OdDb::kForWrite)->assignHeaderRowSuppressed(!header);
  EXPECT_EQ(m_impl->legacyHeaderSuppressed(), header);
  style(OdDb::kForWrite)->assignHeaderRowSuppressed(header);
  m_impl->removeLegacyOverride(kHeaderSuppressed);

  // A grid override is looked up by row kind and edge: header (4), left edge (8) is code 109.
  const OdInt32 titleLeft = m_impl->legacyGridVisibility(8, 2);
  m_impl->setLegacyOverride(kGridVisibility + 9, OdTableVariant::ofBool(false));
  EXPECT_EQ(m_impl->legacyGridVisibility(8, 4), 1);
  EXPECT_EQ(m_impl->legacyGridVisibility(8, 2), titleLeft);
}

TEST_F(TableLegacyModelTest, RowKindsFollowSuppressionAndPruningDropsWhatNoRowShows) {
  makeLegacy(3, 2);
  struct Case {
    bool title, header;
    OdInt32 kinds[3];
  } cases[] = {
      {false, false, {2, 4, 1}},
      {false, true, {2, 1, 1}},
      {true, false, {4, 1, 1}},
      {true, true, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.title) + std::to_string(c.header));
    m_impl->m_tableOverrides.clear();
    m_impl->setLegacyTitleSuppressed(c.title);
    m_impl->setLegacyHeaderSuppressed(c.header);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(m_impl->legacyRowKind(row), c.kinds[row]) << row;
  }

  // Title 6, header 7 and data 8 content colours, and a grid colour of each row kind.
  auto fill = [&] {
    m_impl->m_tableOverrides.clear();
    for (OdInt32 code : {6, 7, 8, kGridColor, kGridColor + 6, kGridColor + 12})
      m_impl->setLegacyOverride(code, OdTableVariant::ofColor(OdCmColor()));
  };
  auto codes = [&] {
    OdArray<OdInt32> keys;
    m_impl->listLegacyOverrideKeys(keys);
    return std::vector<OdInt32>(keys.begin(), keys.end());
  };
  // Two rows shown as title and header leave no data row: its codes go.
  m_impl->m_numRows = 2;
  fill();
  m_impl->pruneLegacyOverrides();
  EXPECT_EQ(codes(), (std::vector<OdInt32>{6, 7, kGridColor, kGridColor + 6}));
  m_impl->m_numRows = 3;
  fill();
  m_impl->pruneLegacyOverrides();
  EXPECT_EQ(codes().size(), 6u);
  // A suppressed title takes its codes with it.
  fill();
  m_impl->setLegacyTitleSuppressed(true);
  m_impl->recomputeOverrideFlags();
  EXPECT_EQ(codes(), (std::vector<OdInt32>{7, 8, kGridColor + 6, kGridColor + 12, kTitleSuppressed}));
  EXPECT_EQ(m_impl->m_overrideFlags, (1u << 0) | (1u << 6) | (1u << 7));
  EXPECT_EQ(m_impl->m_borderColorOverrideFlags, (1u << 6) | (1u << 12));
}

TEST_F(TableLegacyModelTest, MergedRangesAreFoundFromAnyCellTheyCover) {
  makeLegacy(6, 5);
  m_impl->mergeLegacyCells(1, 2, 2, 2);  // two rows high at (1, 2)
  m_impl->mergeLegacyCells(2, 2, 0, 1);  // two columns wide at (2, 0)
  m_impl->mergeLegacyCells(4, 5, 1, 3);  // three columns, two rows at (4, 1)
  struct Case {
    int row, column;
    bool found;
    OdInt32 range[4];  // first row, last row, first column, last column
  } cases[] = {
      {2, 2, true, {1, 2, 2, 2}}, {2, 1, true, {2, 2, 0, 1}}, {4, 1, true, {4, 5, 1, 3}},
      {5, 3, true, {4, 5, 1, 3}}, {3, 3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    OdInt32 r0 = -1, r1 = -1, c0 = -1, c1 = -1;
    ASSERT_EQ(m_impl->legacyMergedRange(c.row, c.column, &r0, &r1, &c0, &c1), c.found);
    if (!c.found) continue;
    EXPECT_EQ((std::vector<OdInt32>{r0, r1, c0, c1}), std::vector<OdInt32>(c.range, c.range + 4));
  }
  // A covered cell without an anchor above or to its left has no range.
  m_impl->cellAt(0, 4)->isMerged = true;
  EXPECT_FALSE(m_impl->legacyMergedRange(0, 4, nullptr, nullptr, nullptr, nullptr));
  EXPECT_THROW(m_impl->legacyMergedRange(6, 0, nullptr, nullptr, nullptr, nullptr), OdError);
}

TEST_F(TableLegacyModelTest, ASharedEdgeIsKeptOnceAndReadFromBothSides) {
  makeLegacy(4, 2);
  OdCmColor red;
  red.setColorIndexValue(1);
  OdTableCellRecord* left = m_impl->cellAt(0, 0);
  OdTableCellRecord* right = m_impl->cellAt(0, 1);
  m_impl->setLegacyCellEdgeColor(0, 0, kEdgeRight, red);
  EXPECT_TRUE(left->hasLegacyCellOverride(kCellEdgeColor + 1));
  EXPECT_TRUE(right->sharesEdge(kEdgeLeft));
  EXPECT_EQ(right->cellOverrideFlags & 0x200, 0x200u);
  EXPECT_EQ(m_impl->legacyCellEdgeColor(0, 1, kEdgeLeft), red);
  // Set from the other side, the value goes to the owner.
  OdCmColor blue;
  blue.setColorIndexValue(5);
  m_impl->setLegacyCellEdgeColor(0, 1, kEdgeLeft, blue);
  EXPECT_FALSE(right->hasLegacyCellOverride(kCellEdgeColor + 3));
  EXPECT_EQ(m_impl->legacyCellEdgeColor(0, 0, kEdgeRight), blue);
  // Back to the table-wide value: the owner's item goes, the neighbour stays marked as sharing.
  OdInt32 rowKind = 0;
  const OdInt32 type = m_impl->legacyEdgeGridType(0, 0, kEdgeRight, rowKind);
  m_impl->setLegacyCellEdgeColor(0, 0, kEdgeRight, m_impl->legacyGridColor(type, rowKind));
  EXPECT_FALSE(left->hasLegacyCellOverride(kCellEdgeColor + 1));
  EXPECT_EQ(right->cellOverrideFlags & 0x200, 0u);
  EXPECT_TRUE(right->sharesEdge(kEdgeLeft));
  EXPECT_EQ(m_impl->legacyCellEdgeColor(0, 1, kEdgeLeft), m_impl->legacyGridColor(type, rowKind));

  // Grid line types of edges: row 1 is the header (top edge 1), row 3 a later data row (2).
  EXPECT_EQ(m_impl->legacyEdgeGridType(1, 0, kEdgeTop, rowKind), 1);
  EXPECT_EQ(m_impl->legacyEdgeGridType(3, 0, kEdgeTop, rowKind), 2);
  EXPECT_EQ(m_impl->legacyEdgeGridType(3, 0, kEdgeBottom, rowKind), 4);
  EXPECT_EQ(m_impl->legacyEdgeGridType(2, 1, kEdgeRight, rowKind), 32);
  EXPECT_EQ(m_impl->legacyEdgeGridType(2, 1, kEdgeLeft, rowKind), 16);

  // A cell's text height within 1e-10 of its row kind's is no override.
  const double height = m_impl->legacyTextHeight(m_impl->legacyRowKind(2));
  m_impl->setLegacyCellTextHeight(2, 0, height + 1e-6);
  EXPECT_TRUE(m_impl->cellAt(2, 0)->hasLegacyCellOverride(kCellTextHeight));
  m_impl->setLegacyCellTextHeight(2, 0, height + 5e-11);
  EXPECT_FALSE(m_impl->cellAt(2, 0)->hasLegacyCellOverride(kCellTextHeight));
  m_impl->cellAt(2, 1)->cellType = 2;
  EXPECT_THROW(m_impl->setLegacyCellTextHeight(2, 1, 1.0), OdError);
}

// The legacy DWG record as older files carry it: a grid without columns files no cell and reads back
// as its rows of no cells; an edge held by the neighbour files none of its values, though the cell's
// flag word keeps their bits; only the low 18 bits of a flag word go to R2004.
TEST_F(TableLegacyModelTest, LegacyDwgRecordsKeepTheirShape) {
  auto roundTrip = [&](int version) {
    OdStaticRxObject<VersionedDwgStream> out;
    out.version = OdDb::DwgVersion(version);
    out.openForWriting();
    m_impl->writeLegacyDwg(&out);
    OdStaticRxObject<VersionedDwgStream> in;
    in.version = out.version;
    in.openForReading(out.bufferBytes(), out.bitPosition());
    OdDbTablePtr back = OdDbTable::createObject();
    OdDbTableImpl::getImpl(back.get())->readLegacyDwg(&in);
    return back;
  };
  makeLegacy(2, 2);
  m_impl->m_numColumns = 0;
  m_impl->m_columnWidths.clear();
  {
    OdDbTablePtr back = roundTrip(OdDb::kDwgVersionR2007);
    const OdDbTableImpl* read = OdDbTableImpl::getImpl(back.get());
    ASSERT_EQ(read->m_cells.size(), 2u);
    EXPECT_TRUE(read->m_cells[0].empty() && read->m_cells[1].empty());
  }

  makeLegacy(2, 2);
  OdTableCellRecord& cell = *m_impl->cellAt(1, 0);
  OdCmColor red;
  red.setColorIndexValue(1);
  cell.edgeFlags = kEdgeTop | kEdgeRight;
  cell.virtualEdgeFlags = kEdgeTop;
  cell.setLegacyCellOverride(kCellEdgeColor, OdTableVariant::ofColor(red));  // top, held by (0, 0)
  cell.setLegacyCellOverride(kCellEdgeColor + 1, OdTableVariant::ofColor(red));  // right, its own
  cell.cellOverrideFlags = 0x40 | 0x80 | 0x40000;
  for (int version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(version);
    OdDbTablePtr back = roundTrip(version);
    const OdTableCellRecord* read = OdDbTableImpl::getImpl(back.get())->cellAt(1, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->cellOverrideFlags, version == OdDb::kDwgVersionR2004 ? 0xC0u : 0x400C0u);
    EXPECT_FALSE(read->hasLegacyCellOverride(kCellEdgeColor));
    OdTableVariant value;
    ASSERT_TRUE(read->findLegacyCellOverride(kCellEdgeColor + 1, &value));
    EXPECT_EQ(value.asColor(), red);
    EXPECT_EQ(OdDbTableImpl::getImpl(back.get())->cellAt(0, 0)->cellOverrideFlags, 0u);
  }
}

}  // namespace entities_table_versions_test

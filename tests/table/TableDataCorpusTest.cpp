// The table styles, tables and table data objects of the shared drawings: each loads as its own class,
// with every cell's value, type, format, style and merge range; the DWG and DXF twins agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableStyle.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "table/OdTableData.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_table_data_corpus_test {

namespace {

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text[i];
    out += c < 128 ? char(c) : '?';
  }
  return out;
}

std::string describeStyle(const OdDbTableStyle* style) {
  std::ostringstream out;
  out << "flow " << style->flowUpward() << " margins " << style->horizontalMargin() << "/" << style->verticalMargin()
      << " title " << style->titleRowSuppressed() << " header " << style->headerRowSuppressed();
  for (OdUInt32 i = 0; i < style->cellStyleCount(); ++i) {
    const OdTableFormat record = style->cellStyleAt(i);
    out << " | " << narrow(record.cellStyleName) << " id " << record.cellStyleId << " h " << record.content.textHeight
        << " a " << record.content.alignment << " fill " << record.backgroundFill << " bg "
        << record.backgroundColor.rawValue() << " c " << record.content.contentColor.rawValue();
  }
  return out.str();
}

// One line per cell: value text, content type, data type, format, cell style and merge range.
std::string describeContent(const OdDbTableContent* content) {
  std::ostringstream out;
  const OdInt32 rows = content->rowCount();
  const OdInt32 columns = content->columnCount();
  out << rows << "x" << columns << "\n";
  for (OdInt32 r = 0; r < rows; ++r) {
    out << "row " << r << " h " << content->rowHeight(r) << " style " << narrow(content->cellStyleName(r, -1)) << "\n";
    for (OdInt32 c = 0; c < columns; ++c) {
      OdInt32 dataType = 0;
      OdInt32 unitType = 0;
      content->dataType(r, c, dataType, unitType);
      const OdCellRange range = content->mergeRangeOf(r, c);
      out << "  " << r << "," << c << " [" << narrow(content->text(r, c)) << "] type " << content->contentType(r, c)
          << " data " << dataType << "/" << unitType << " fmt [" << narrow(content->dataFormat(r, c)) << "] style "
          << narrow(content->cellStyleName(r, c)) << " merge " << range.topRow << "," << range.leftColumn << ","
          << range.bottomRow << "," << range.rightColumn << " th " << content->textHeight(r, c) << " al "
          << content->alignment(r, c) << "\n";
    }
  }
  return out.str();
}

struct TableObjects {
  std::map<std::string, std::string> styles;  // by name
  std::multiset<std::string> contents;  // handles differ between twins
  int dataTables = 0;
  int cellStyleMaps = 0;
};

TableObjects tableObjectsOf(OdDbDatabase* db) {
  TableObjects out;
  const OdUInt64 last = db->handseedRange();
  for (OdUInt64 h = 1; h < last; ++h) {
    OdDbObjectId id = db->idFromHandle(OdObjectHandle(h));
    if (id.isNull()) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    if (object.isNull()) continue;
    if (OdDbTableStylePtr style = OdDbTableStyle::tryCast(object.get()); !style.isNull())
      out.styles[narrow(style->entryName())] = describeStyle(style.get());
    else if (OdDbTablePtr table = OdDbTable::tryCast(object.get()); !table.isNull())
      out.contents.insert(describeContent(table->tableContent().get()));
    else if (OdDbTableContentPtr content = OdDbTableContentPtr::cast(object.get()); !content.isNull())
      out.contents.insert(describeContent(content.get()));
  }
  return out;
}

using TableDataTwins = corpus::DrawingTest;

}  // namespace

TEST_P(TableDataTwins, StylesAndContentsAgreeWithTheDxfTwin) {
  const corpus::Drawing& drawing = GetParam();
  if (drawing.twin.empty() || drawing.file.rfind(".dwg") == std::string::npos) return;
  const corpus::LoadedDrawing& dwgLoad = corpus::loaded(drawing.file);
  const corpus::LoadedDrawing& dxfLoad = corpus::loaded(drawing.twin);
  if (dwgLoad.db.isNull() || dxfLoad.db.isNull()) return;
  const TableObjects a = tableObjectsOf(const_cast<OdDbDatabase*>(dwgLoad.db.get()));
  const TableObjects b = tableObjectsOf(const_cast<OdDbDatabase*>(dxfLoad.db.get()));
  // Older DXF forms carry no table styles or table data objects, and a DXF writer may add the
  // default style a DWG lacks. A default style the load makes follows the drawing's measurement,
  // which R13 and R14 DXF files do not hold.
  const bool sameMeasurement = dwgLoad.db->getMEASUREMENT() == dxfLoad.db->getMEASUREMENT();
  if (!a.styles.empty() && !b.styles.empty() && sameMeasurement) {
    EXPECT_EQ(a.styles, b.styles);
  }
  if (!b.contents.empty()) {
    EXPECT_EQ(a.contents, b.contents);
  }
  if (drawing.file.rfind("example_20", 0) == 0) {
    EXPECT_FALSE(a.styles.empty());
    EXPECT_FALSE(a.contents.empty());
  }
}

// Every ACAD_TABLE of a drawing loads as a table (not a proxy) with its content and, where the
// file names one, the block it is drawn from; in a text DXF as many as the file holds.
TEST_P(TableDataTwins, EveryTableLoadsAsItself) {
  const corpus::Drawing& drawing = GetParam();
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  int tables = 0;
  dbtest::forEachBlockEntity(const_cast<OdDbDatabase*>(load.db.get()),
                             [&](const std::string& block, const OdDbObjectPtr& entity) {
                               if (narrow(entity->classDescriptor()->dxfName()) != "ACAD_TABLE") return;
                               ++tables;
                               OdDbTablePtr table = OdDbTable::tryCast(entity.get());
                               ASSERT_FALSE(table.isNull()) << block;
                               const OdDbTableContentPtr content = table->tableContent();
                               ASSERT_FALSE(content.isNull());
                               EXPECT_EQ(OdUInt32(content->rowCount()), table->fetchRowCount());
                               EXPECT_EQ(OdUInt32(content->columnCount()), table->fetchColumnCount());
                               EXPECT_GT(table->fetchRowCount() * table->fetchColumnCount(), 0u);
                               const OdDbObjectId blockId = table->fetchBlockRecordId();
                               if (!blockId.isNull()) {
                                 EXPECT_FALSE(blockId.fetchObject().isNull()) << block;
                               }
                             });
  const std::string& bytes = corpus::bytesOf(drawing.file);
  if (drawing.isDxf() && bytes.compare(0, 18, "AutoCAD Binary DXF") != 0) {
    int inFile = 0;
    for (std::size_t at = bytes.find("\nACAD_TABLE"); at != std::string::npos;
         at = bytes.find("\nACAD_TABLE", at + 1)) {
      const std::size_t end = at + 11;
      if (end == bytes.size() || bytes[end] == '\n' || bytes[end] == '\r') {
        // A record name follows group code 0.
        const std::size_t lineStart = bytes.rfind('\n', at - 1);
        std::string code = bytes.substr(lineStart + 1, at - lineStart - 1);
        code.erase(std::remove_if(code.begin(), code.end(), [](char c) { return c == ' ' || c == '\r'; }), code.end());
        inFile += code == "0";
      }
    }
    EXPECT_EQ(tables, inFile);
  }
  if (drawing.file.rfind("example_20", 0) == 0) {
    EXPECT_EQ(tables, 1);
  }
}

namespace {

// The contents with the cells' data types left out.
std::multiset<std::string> withoutDataTypes(const std::multiset<std::string>& contents) {
  std::multiset<std::string> out;
  for (std::string text : contents) {
    for (std::size_t at = text.find(" data "); at != std::string::npos; at = text.find(" data ", at)) {
      const std::size_t end = text.find(' ', at + 6);
      text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    out.insert(text);
  }
  return out;
}

}  // namespace

// A drawing that holds tables, saved as DWG of R2010 and of the current version and as DXF, and
// read back, keeps its table styles and every cell of its tables. Without round-trip data a DXF
// holds only the legacy cells, which have no data type of their own: those fall back to the
// default and the rest of every cell stays.
TEST_P(TableDataTwins, TablesComeBackThroughDwgAndDxf) {
  const corpus::Drawing& drawing = GetParam();
  // The drawings with a DXF twin, which the twin check loads anyway, keep this one cheap.
  if (drawing.twin.empty() || drawing.file.rfind(".dwg") == std::string::npos) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  const TableObjects before = tableObjectsOf(const_cast<OdDbDatabase*>(load.db.get()));
  if (before.contents.empty()) return;
  // A save may park round-trip data in the drawing it writes: the cached drawing stays untouched,
  // and the save without it comes first.
  OdStaticRxObject<OdDbHostAppServices> host;
  std::string bytes = load.bytes;
  OdDbDatabasePtr own = dbtest::loadDrawingBytes(bytes);
  OdDbDatabaseHostedState::of(own.get())->setHostAppServices(&host);
  const struct {
    int kind;
    int version;
    bool roundTrip;
  } saves[] = {{1, OdDb::kDwgVersionCurrent, false},
               {0, OdDb::kDwgVersionR2010, true},
               {0, OdDb::kDwgVersionCurrent, true},
               {1, OdDb::kDwgVersionCurrent, true}};
  for (const auto& save : saves) {
    SCOPED_TRACE((save.kind ? "DXF " : "DWG ") + std::to_string(save.version) +
                 (save.roundTrip ? " with round-trip data" : ""));
    host.setSaveRoundTrip(save.roundTrip);
    std::string written = dbtest::writeDrawingBytes(own.get(), save.kind, save.version);
    OdDbDatabasePtr back = dbtest::loadDrawingBytes(written);
    const TableObjects after = tableObjectsOf(back.get());
    if (save.roundTrip || save.kind == 0) {
      EXPECT_EQ(after.contents, before.contents);
    } else {
      EXPECT_EQ(withoutDataTypes(after.contents), withoutDataTypes(before.contents));
    }
    for (const auto& [name, style] : before.styles) {
      const auto found = after.styles.find(name);
      ASSERT_NE(found, after.styles.end()) << name;
      EXPECT_EQ(found->second, style) << name;
    }
  }
  OdDbDatabaseHostedState::of(own.get())->setHostAppServices(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drawings, TableDataTwins, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace entities_table_data_corpus_test

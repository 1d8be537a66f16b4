// Small crafted DXF files: the section walk, damaged, hostile and minimal input, and the class
// records that must never make the loader look for a module by a name from the file.
#include "database/core/OdRxEventReactor.h"
#include "database/core/OdRxEvent.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/TestText.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxDictionary.h"
#include "app/OdEngineModules.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyClass.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/filers/OdDbXrecordDxfFilerProxy.h"
#include "runtime/rx/OdStaticRxObject.h"
#include <filesystem>
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "fileio/dwg/OdDbLoadDispatch.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "fileio/dxf/OdDbDxfProvisional.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxModule.h"
#include "entities/curves/OdDbCircle.h"
#include "table/OdDbTable.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/curves/OdDbSpline.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"
#include "tests/support/SharedDrawings.h"
#include <functional>

namespace fileio_dxf_load_errors_test {

namespace {

using Items = std::vector<std::pair<int, std::string>>;

std::string ascii(const Items& items) {
  std::string out;
  for (const auto& [code, value] : items) {
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
  }
  return out;
}

Items section(const char* name, const Items& body) {
  Items out = {{0, "SECTION"}, {2, name}};
  out.insert(out.end(), body.begin(), body.end());
  out.push_back({0, "ENDSEC"});
  return out;
}

Items join(std::initializer_list<Items> parts) {
  Items out;
  for (const Items& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Items kEof = {{0, "EOF"}};

// The totals of the load itself, taken when the audit that follows a read with audit information
// begins.
class LoadAuditInfo : public OdDbAuditInfo {
 public:
  explicit LoadAuditInfo(bool fix) : OdDbAuditInfo(fix) {}
  void reportInfo(const OdString& text) override {
    if (m_loadFound >= 0 || text != OdString(OD_T("Audit recovered Database."))) return;
    m_loadFound = foundErrorTotal();
    m_loadFixed = fixedErrorTotal();
  }
  int loadFound() const { return m_loadFound; }
  int loadFixed() const { return m_loadFixed; }

 private:
  int m_loadFound = -1;
  int m_loadFixed = -1;
};

Items line(double x) {
  return {{0, "LINE"}, {8, "0"}, {10, std::to_string(x)}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}};
}

// Binary DXF with two-byte group codes: texts for the name codes, reals for the coordinates.
std::string binary(const Items& items) {
  std::string out("AutoCAD Binary DXF\r\n\x1a", 21);
  out += '\0';
  for (const auto& [code, value] : items) {
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>((code >> 8) & 0xFF);
    if (code >= 10 && code < 60) {
      const double v = std::stod(value);
      char bytes[8];
      std::memcpy(bytes, &v, 8);
      out.append(bytes, 8);
    } else {
      out += value;
      out += '\0';
    }
  }
  return out;
}

int entityCount(OdDbDatabase* db) {
  OdDbObjectPtr object = OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObject();
  if (object.isNull()) return -1;
  int count = 0;
  OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::castOrThrow(object.get());
  OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(model.get())->m_entities.createEntityIterator();
  for (; !it->isAtEnd(); it->stepOnce()) ++count;
  return count;
}

class DxfLoadErrorsTest : public DatabaseModuleFixture {
 protected:
  // The load's error code, 0 when it loads.
  int load(const std::string& bytes, OdDbAuditInfo* audit = nullptr) {
    m_bytes = bytes;
    m_db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    try {
      m_db->readDrawingStream(stream.get(), false, audit, OdString());
    } catch (const OdError& error) {
      return error.code();
    }
    return 0;
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  std::string m_bytes;
  OdDbDatabasePtr m_db;
};

TEST_F(DxfLoadErrorsTest, DispatchMakesTheLoaderOfEachEncoding) {
  for (const std::string& bytes : {ascii(kEof), binary(kEof)}) {
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(bytes.data()), bytes.size());
    OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
    OdSmartPtr<OdDbDxfLoader> loader = OdSmartPtr<OdDbDxfLoader>::cast(controller.get());
    ASSERT_FALSE(loader.isNull());
    EXPECT_FALSE(loader->pagesObjects());
    EXPECT_EQ(loader->stream(), stream.get());
  }
}

// A file of R13 or later whose tables section has no layer table loads, with layer "0" made as
// for every file.
TEST_F(DxfLoadErrorsTest, LaterFileWithoutLayerTableLoads) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  auto linetype = [](const char* handle, const char* name) {
    return Items{{0, "LTYPE"},
                 {5, handle},
                 {100, "AcDbSymbolTableRecord"},
                 {100, "AcDbLinetypeTableRecord"},
                 {2, name},
                 {70, "0"},
                 {3, ""},
                 {72, "65"},
                 {73, "0"},
                 {40, "0.0"}};
  };
  auto blockRecord = [](const char* handle, const char* name) {
    return Items{
        {0, "BLOCK_RECORD"}, {5, handle}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbBlockTableRecord"}, {2, name}};
  };
  const Items tables = section(
      "TABLES", join({{{0, "TABLE"}, {2, "LTYPE"}, {5, "5"}, {100, "AcDbSymbolTable"}, {70, "3"}},
                      linetype("14", "ByBlock"),
                      linetype("15", "ByLayer"),
                      linetype("16", "Continuous"),
                      {{0, "ENDTAB"}, {0, "TABLE"}, {2, "BLOCK_RECORD"}, {5, "1"}, {100, "AcDbSymbolTable"}, {70, "2"}},
                      blockRecord("1F", "*Model_Space"),
                      blockRecord("1B", "*Paper_Space"),
                      {{0, "ENDTAB"}}}));
  const Items objects = section("OBJECTS", {{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {281, "1"}});
  const struct {
    const char* what;
    Items entities;
  } cases[] = {{"an entity on layer 0", line(1)}, {"no entities", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(load(ascii(join({header, tables, section("ENTITIES", c.entities), objects, kEof}))), 0);
    EXPECT_EQ(entityCount(m_db.get()), c.entities.empty() ? 0 : 1);
    OdSmartPtr<OdDbSymbolTable> layers = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
    ASSERT_FALSE(layers.isNull());
    EXPECT_FALSE(layers->lookupId(OdString(OD_T("0"))).isNull());
    EXPECT_EQ(m_db->getCLAYER(), layers->lookupId(OdString(OD_T("0"))));
  }
}

// A layer table read before the linetype table names linetypes that are not there yet: each layer
// takes its linetype once the whole file is read; a name the file never defines reads as Continuous.
TEST_F(DxfLoadErrorsTest, LayerTableBeforeTheLinetypeTableKeepsItsLinetypes) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  auto layer = [](const char* handle, const char* name, const char* linetype) {
    return Items{
        {0, "LAYER"}, {5, handle},  {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}, {2, name}, {70, "0"},
        {62, "7"},    {6, linetype}};
  };
  auto linetype = [](const char* handle, const char* name) {
    return Items{{0, "LTYPE"},
                 {5, handle},
                 {100, "AcDbSymbolTableRecord"},
                 {100, "AcDbLinetypeTableRecord"},
                 {2, name},
                 {70, "0"},
                 {3, ""},
                 {72, "65"},
                 {73, "0"},
                 {40, "0.0"}};
  };
  const Items tables = section(
      "TABLES", join({{{0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {100, "AcDbSymbolTable"}, {70, "3"}},
                      layer("10", "0", "Continuous"),
                      layer("11", "Dashed lines", "DASHED"),
                      layer("12", "Unknown lines", "NOSUCH"),
                      {{0, "ENDTAB"}, {0, "TABLE"}, {2, "LTYPE"}, {5, "5"}, {100, "AcDbSymbolTable"}, {70, "4"}},
                      linetype("14", "ByBlock"),
                      linetype("15", "ByLayer"),
                      linetype("16", "Continuous"),
                      linetype("17", "DASHED"),
                      {{0, "ENDTAB"}}}));
  ASSERT_EQ(load(ascii(join({header, tables, kEof}))), 0);
  OdSmartPtr<OdDbSymbolTable> layers = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
  OdSmartPtr<OdDbSymbolTable> linetypes = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLinetypeTable().fetchObject());
  ASSERT_FALSE(layers.isNull());
  ASSERT_FALSE(linetypes.isNull());
  const struct {
    const OdChar* layer;
    const OdChar* linetype;
  } cases[] = {{OD_T("Dashed lines"), OD_T("DASHED")}, {OD_T("Unknown lines"), OD_T("Continuous")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(dbtest::narrow(c.layer));
    OdSmartPtr<OdDbLayerTableRecord> record =
        OdSmartPtr<OdDbLayerTableRecord>::cast(layers->lookupId(OdString(c.layer)).fetchObject());
    ASSERT_FALSE(record.isNull());
    EXPECT_EQ(record->linetypeObjectId(), linetypes->lookupId(OdString(c.linetype)));
  }
}

// A file of R13 or later without a block record table loads as well: the model and paper space
// records, and the table that holds them, are made for its entities and blocks.
TEST_F(DxfLoadErrorsTest, LaterFileWithoutBlockRecordTableLoads) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  auto linetype = [](const char* handle, const char* name) {
    return Items{{0, "LTYPE"},
                 {5, handle},
                 {100, "AcDbSymbolTableRecord"},
                 {100, "AcDbLinetypeTableRecord"},
                 {2, name},
                 {70, "0"},
                 {3, ""},
                 {72, "65"},
                 {73, "0"},
                 {40, "0.0"}};
  };
  const Items layers = {{0, "TABLE"},
                        {2, "LAYER"},
                        {5, "2"},
                        {100, "AcDbSymbolTable"},
                        {70, "1"},
                        {0, "LAYER"},
                        {5, "10"},
                        {100, "AcDbSymbolTableRecord"},
                        {100, "AcDbLayerTableRecord"},
                        {2, "0"},
                        {70, "0"},
                        {62, "7"},
                        {6, "Continuous"},
                        {0, "ENDTAB"}};
  const Items linetypes = join({{{0, "TABLE"}, {2, "LTYPE"}, {5, "5"}, {100, "AcDbSymbolTable"}, {70, "3"}},
                                linetype("14", "ByBlock"),
                                linetype("15", "ByLayer"),
                                linetype("16", "Continuous"),
                                {{0, "ENDTAB"}}});
  // A block of one line (none for the spaces), its three records numbered from the handle.
  auto blockOf = [](const char* name, int handle) {
    auto hex = [](int h) {
      char text[16];
      std::snprintf(text, sizeof text, "%X", h);
      return std::string(text);
    };
    Items out = {{0, "BLOCK"}, {5, hex(handle)}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbBlockBegin"},
                 {2, name},    {70, "0"},        {10, "0"},           {20, "0"}, {30, "0"},
                 {3, name},    {1, ""}};
    if (name[0] != '*')
      out = join({out,
                  {{0, "LINE"},
                   {5, hex(handle + 1)},
                   {100, "AcDbEntity"},
                   {8, "0"},
                   {100, "AcDbLine"},
                   {10, "0"},
                   {20, "0"},
                   {30, "0"},
                   {11, "1"},
                   {21, "1"},
                   {31, "0"}}});
    return join({out, {{0, "ENDBLK"}, {5, hex(handle + 2)}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbBlockEnd"}}});
  };
  const Items block = section("BLOCKS", blockOf("PART", 0x20));
  const Items spaces =
      section("BLOCKS", join({blockOf("*Model_Space", 0x30), blockOf("*Paper_Space", 0x40), blockOf("PART", 0x20)}));
  const Items objects = section("OBJECTS", {{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {281, "1"}});
  const struct {
    const char* what;
    Items tables;
    Items blocks;
    Items entities;
  } cases[] = {{"an entity", layers, {}, line(1)},
               {"no entities", layers, {}, {}},
               {"a block and an entity", layers, block, line(1)},
               {"linetypes and an entity", join({linetypes, layers}), {}, line(1)},
               {"linetypes, a block and an entity", join({linetypes, layers}), block, line(1)},
               {"blocks of the spaces and an entity", join({linetypes, layers}), spaces, line(1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Items file =
        join({header, section("TABLES", c.tables), c.blocks, section("ENTITIES", c.entities), objects, kEof});
    const int error = load(ascii(file));
    EXPECT_EQ(error, 0);
    if (error != 0) continue;
    EXPECT_EQ(entityCount(m_db.get()), c.entities.empty() ? 0 : 1);
    OdSmartPtr<OdDbSymbolTable> blocks = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfBlockTable().fetchObject());
    ASSERT_FALSE(blocks.isNull());
    EXPECT_EQ(blocks->lookupId(OdString(OD_T("*Model_Space"))), m_db->idOfModelSpace());
    EXPECT_EQ(blocks->lookupId(OdString(OD_T("*Paper_Space"))), m_db->idOfPaperSpace());
    EXPECT_FALSE(m_db->idOfModelSpace().isNull());
    EXPECT_FALSE(m_db->idOfPaperSpace().isNull());
    const OdDbObjectId part = blocks->lookupId(OdString(OD_T("PART")));
    EXPECT_EQ(part.isNull(), c.blocks.empty());
    if (!part.isNull()) {
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::castOrThrow(part.fetchObject().get());
      OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(record.get())->m_entities.createEntityIterator();
      EXPECT_FALSE(it->isAtEnd());
    }
  }
}

// A later file whose $HANDSEED lies below its handles, or is missing, and which leaves out tables:
// the tables and records the loader makes for it must not take handles of records still to come,
// whose objects would otherwise be read into the made ones (or the made ones taken for them).
TEST_F(DxfLoadErrorsTest, MadeObjectsKeepClearOfTheHandlesOfTheFile) {
  auto hex = [](int h) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", h);
    return std::string(text);
  };
  const Items layers = {{0, "TABLE"},
                        {2, "LAYER"},
                        {5, "2"},
                        {100, "AcDbSymbolTable"},
                        {70, "1"},
                        {0, "LAYER"},
                        {5, "10"},
                        {100, "AcDbSymbolTableRecord"},
                        {100, "AcDbLayerTableRecord"},
                        {2, "0"},
                        {70, "0"},
                        {62, "7"},
                        {6, "Continuous"},
                        {0, "ENDTAB"}};
  const struct {
    const char* what;
    const char* seed;  // null: no $HANDSEED
    const char* layer;  // of the one line
  } cases[] = {{"a seed below the handles", "1", "0"},
               {"no seed", nullptr, "0"},
               {"an entity on a layer the file does not list", "1", "WALLS"}};
  for (const auto& c : cases) {
    // The root dictionary at each handle that the made tables and records would take.
    for (int root = 0x11; root <= 0x20; ++root) {
      SCOPED_TRACE(std::string(c.what) + ", root dictionary " + hex(root));
      Items header = {{9, "$ACADVER"}, {1, "AC1015"}};
      if (c.seed) header = join({header, {{9, "$HANDSEED"}, {5, c.seed}}});
      const Items entities = {{0, "LINE"}, {5, "41"}, {100, "AcDbEntity"}, {8, c.layer}, {100, "AcDbLine"}, {10, "0"},
                              {20, "0"},   {30, "0"}, {11, "1"},           {21, "1"},    {31, "0"}};
      const Items objects = {{0, "DICTIONARY"},
                             {5, hex(root)},
                             {100, "AcDbDictionary"},
                             {281, "1"},
                             {3, "ACAD_GROUP"},
                             {350, "40"},
                             {0, "DICTIONARY"},
                             {5, "40"},
                             {330, hex(root)},
                             {100, "AcDbDictionary"},
                             {281, "1"}};
      const int error = load(ascii(join({section("HEADER", header), section("TABLES", layers),
                                         section("ENTITIES", entities), section("OBJECTS", objects), kEof})));
      ASSERT_EQ(error, 0);
      const OdDbObjectId rootId = m_db->idOfNamedObjectsDictionary();
      EXPECT_EQ(static_cast<OdUInt64>(rootId.handleValue()), static_cast<OdUInt64>(root));
      OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(rootId.fetchObject());
      ASSERT_FALSE(named.isNull());
      OdDbObjectPtr groups = named->openEntry(OdString(OD_T("ACAD_GROUP")));
      ASSERT_FALSE(OdDbDictionaryPtr::cast(groups).isNull());
      EXPECT_EQ(static_cast<OdUInt64>(groups->ownId().handleValue()), 0x40u);
      ASSERT_EQ(entityCount(m_db.get()), 1);
      OdSmartPtr<OdDbLine> line =
          OdSmartPtr<OdDbLine>::cast(m_db->idFromHandle(OdObjectHandle(OdUInt64(0x41))).fetchObject());
      ASSERT_FALSE(line.isNull());
      OdSmartPtr<OdDbSymbolTable> layerTable = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
      ASSERT_FALSE(layerTable.isNull());
      EXPECT_EQ(line->fetchLayerId(), layerTable->lookupId(OdString(c.layer)));
    }
  }
}

// A record of a class this engine lacks keeps its groups after its common part; a DXF file of the
// version it was read from gets the record back as it came, under its own name, and a file of
// another version a proxy record of it.
TEST_F(DxfLoadErrorsTest, RecordsOfMissingClassesAreWrittenBackAsTheyCame) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1018"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  const Items classes = section(
      "CLASSES",
      {{0, "CLASS"}, {1, "RTX_KEPT"}, {2, "RtxKeptObject"}, {3, "RtxApplication"}, {90, "1"}, {280, "0"}, {281, "0"}});
  const Items objects = section("OBJECTS", {{0, "DICTIONARY"},
                                            {5, "C"},
                                            {100, "AcDbDictionary"},
                                            {3, "RTX_ENTRY"},
                                            {350, "2A0"},
                                            {0, "RTX_KEPT"},
                                            {5, "2A0"},
                                            {330, "C"},
                                            {100, "RtxKeptObject"},
                                            {1, "kept text"},
                                            {40, "2.5"}});
  ASSERT_EQ(load(ascii(join({header, classes, section("ENTITIES", line(1)), objects, kEof}))), 0);
  const auto recordOf = [](std::string dxf, const std::string& name) {
    dxf.erase(std::remove(dxf.begin(), dxf.end(), '\r'), dxf.end());
    const std::size_t at = dxf.find("\n  0\n" + name + "\n");
    if (at == std::string::npos) return std::string();
    const std::size_t end = dxf.find("\n  0\n", at + 5);
    return dxf.substr(at, end == std::string::npos ? std::string::npos : end - at);
  };
  const std::string same = dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2004);
  const std::string asStored = recordOf(same, "RTX_KEPT");
  ASSERT_FALSE(asStored.empty());
  EXPECT_NE(asStored.find("RtxKeptObject"), std::string::npos);
  EXPECT_NE(asStored.find("kept text"), std::string::npos);
  EXPECT_EQ(same.find("ACAD_PROXY_OBJECT"), std::string::npos);
  const std::string other = dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2010);
  const std::string proxy = recordOf(other, "ACAD_PROXY_OBJECT");
  ASSERT_FALSE(proxy.empty());
  EXPECT_NE(proxy.find("kept text"), std::string::npos);
  // The record written back reads as it came, again and again.
  ASSERT_EQ(load(same), 0);
  EXPECT_EQ(recordOf(dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2004), "RTX_KEPT"), asStored);
}

// An R14 file holds objects of later classes as proxies that name their class: on loading, one of a
// class this engine has becomes that object. A scale whose kept data does not read is dropped, not
// kept as a proxy, and the rest of the drawing loads.
TEST_F(DxfLoadErrorsTest, ProxiesOfKnownClassesBecomeTheirObjects) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1014"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  const Items classes = section(
      "CLASSES",
      {{0, "CLASS"}, {1, "SCALE"}, {2, "AcDbScale"}, {3, "ObjectDBX Classes"}, {90, "1153"}, {280, "0"}, {281, "0"}});
  // The scale "1:1" (one paper unit to one drawing unit, a unit scale) in R14 data bits.
  auto objects = [](const char* bits, const char* data) {
    return section("OBJECTS", {{0, "DICTIONARY"},
                               {5, "C"},
                               {100, "AcDbDictionary"},
                               {3, "ACAD_SCALELIST"},
                               {350, "29C"},
                               {0, "DICTIONARY"},
                               {5, "29C"},
                               {330, "C"},
                               {100, "AcDbDictionary"},
                               {3, "A0"},
                               {350, "29D"},
                               {0, "ACAD_PROXY_OBJECT"},
                               {5, "29D"},
                               {330, "29C"},
                               {100, "AcDbProxyObject"},
                               {90, "499"},
                               {91, "500"},
                               {93, bits},
                               {310, data}});
  };
  const struct {
    const char* what;
    const char* bits;
    const char* data;
    bool restored;
  } cases[] = {{"whole data", "41", "903313A31580", true}, {"data cut short", "12", "9033", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int error = load(ascii(join({header, classes, section("ENTITIES", line(1)), objects(c.bits, c.data), kEof})));
    EXPECT_EQ(error, 0);
    if (error != 0) continue;
    EXPECT_EQ(entityCount(m_db.get()), 1);
    OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject());
    ASSERT_FALSE(named.isNull());
    OdDbDictionaryPtr scales = OdDbDictionaryPtr::cast(named->openEntry(OdString(OD_T("ACAD_SCALELIST"))));
    ASSERT_FALSE(scales.isNull());
    OdDbObjectPtr entry = scales->openEntry(OdString(OD_T("A0")));
    OdSmartPtr<OdDbScale> scale = OdSmartPtr<OdDbScale>::cast(entry);
    // A list the dropped scale leaves empty is made the default list, whose first scale is 1:1 too.
    ASSERT_FALSE(scale.isNull());
    EXPECT_EQ(scale->scaleName(), OdString(OD_T("1:1")));
    EXPECT_EQ(scale->paperUnits(), 1.0);
    EXPECT_EQ(scale->drawingUnits(), 1.0);
    EXPECT_EQ(scale->ownId() == m_db->idFromHandle(OdObjectHandle(OdUInt64(0x29D))), c.restored);
    EXPECT_TRUE(m_db->idFromHandle(OdObjectHandle(OdUInt64(0x29D))).fetchObject().isNull() != c.restored);
  }
}

// A class record of a class this engine lacks keeps its was-a-zombie bit through the drawing's class
// list, so writing the drawing back as DXF or DWG gives the same bit.
TEST_F(DxfLoadErrorsTest, ClassRecordsOfUnknownClassesKeepTheirZombieBit) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  const Items classes = section(
      "CLASSES",
      join({{{0, "CLASS"}, {1, "KEPTOBJ"}, {2, "KeptObjectClass"}, {3, "Maker"}, {90, "1"}, {280, "0"}, {281, "0"}},
            {{0, "CLASS"}, {1, "KEPTENT"}, {2, "KeptEntityClass"}, {3, "Maker"}, {90, "0"}, {280, "1"}, {281, "1"}}}));
  ASSERT_EQ(load(ascii(join({header, classes, section("ENTITIES", line(1)), kEof}))), 0);
  const auto expectBits = [](OdDbDatabase* db, const char* what) {
    SCOPED_TRACE(what);
    OdRxDictionary* list = OdDbDatabaseFiling::of(db)->classDictionary();
    ASSERT_NE(list, nullptr);
    const struct {
      const char* name;
      bool zombie;
      bool entity;
    } rows[] = {{"KeptObjectClass", false, false}, {"KeptEntityClass", true, true}};
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      OdSmartPtr<OdProxyClass> cls = OdSmartPtr<OdProxyClass>::cast(list->itemByKey(OdString(row.name)));
      ASSERT_FALSE(cls.isNull());
      EXPECT_EQ(cls->wasAZombie(), row.zombie);
      EXPECT_EQ(cls->isEntity(), row.entity);
    }
  };
  expectBits(m_db.get(), "loaded");
  const struct {
    const char* what;
    int kind;
  } saves[] = {{"DXF", 1}, {"DWG", 0}};
  for (const auto& save : saves) {
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), save.kind, OdDb::kDwgVersionR2000);
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(bytes);
    ASSERT_FALSE(again.isNull());
    expectBits(again.get(), save.what);
  }
}

// A controller that outlives the database it was attached to forgets it: releasing the database
// first must not leave the controller's end reading a freed handle tree.
TEST_F(DxfLoadErrorsTest, ControllerOutlivingItsDatabase) {
  std::string bytes = ascii(join({section("ENTITIES", line(1)), kEof}));
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
  ASSERT_FALSE(controller.isNull());
  OdDbDatabasePtr db = dbtest::newDatabase();
  controller->attachDatabase(db.get(), nullptr);
  EXPECT_EQ(controller->database(), db.get());
  db = nullptr;
  EXPECT_EQ(controller->database(), nullptr);
  controller = nullptr;
}

TEST_F(DxfLoadErrorsTest, SectionWalk) {
  struct Case {
    const char* what;
    std::string file;
    int code;  // the load's error, 0 when it loads
    int entities;  // entities of model space after a load
  } cases[] = {
      {"no sections at all", ascii(kEof), 0, 0},
      {"two lines", ascii(join({section("ENTITIES", join({line(1), line(2)})), kEof})), 0, 2},
      {"binary: two lines", binary(join({section("ENTITIES", join({line(1), line(2)})), kEof})), 0, 2},
      {"an unknown record between two lines is kept as a proxy",
       ascii(join({section("ENTITIES", join({line(1), {{0, "NOSUCHTHING"}, {8, "0"}, {1, "x"}}, line(2)})), kEof})), 0,
       3},
      {"an unlisted section is passed over with its items",
       ascii(join({section("ENTITIES", line(1)), section("UNLISTED", line(5)), kEof})), 0, 1},
      {"a lower-case section name is passed over; \"eof\" ends the file",
       ascii(join({section("entities", line(1)), {{0, "eof"}}, section("ENTITIES", line(2))})), 0, 0},
      {"a stray layer group between entities is passed over",
       ascii(join({section("ENTITIES", join({line(1), {{8, "0"}}, line(2)})), kEof})), 0, 2},
      {"a stray layer group before the first entity",
       ascii(join({section("ENTITIES", join({{{8, "0"}}, line(2)})), kEof})), 0, 1},
      {"a stray point group before the first entity",
       ascii(join({section("ENTITIES", join({{{10, "0"}}, line(2)})), kEof})), eInvalidGroupCode, 0},
      {"a group code above 32767 before the first entity",
       ascii(join({section("ENTITIES", join({{{40000, "x"}}, line(2)})), kEof})), eInvalidGroupCode, 0},
      {"a group code above 32767 after an entity is part of its record",
       ascii(join({section("ENTITIES", join({line(1), {{40000, "x"}}, line(2)})), kEof})), 0, 2},
      {"a group code above 32767 inside an entity",
       ascii(join({section("ENTITIES", join({line(1), {{40000, "x"}}})), kEof})), 0, 1},
      {"SECTION without a name", ascii(join({{{0, "SECTION"}, {8, "ENTITIES"}}, kEof})), eBadDxfSequence, 0},
      {"a file version this system lacks", ascii(join({section("HEADER", {{9, "$ACADVER"}, {1, "AC1032"}}), kEof})),
       eInvalidFileVersion, 0},
      {"no EOF after the last section", ascii(section("ENTITIES", line(1))), 0, 1},
      // The record keeps what the file holds of it (the cut group named).
      {"cut inside a record", ascii(join({section("ENTITIES", line(1))})).substr(0, 40), 0, 1},
      {"binary cut inside a record", binary(section("ENTITIES", line(1))).substr(0, 60), 0, 1},
      {"binary sentinel only", std::string("AutoCAD Binary DXF\r\n\x1a", 21), eUnexpectedEndOfFile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(c.file), c.code);
    if (c.code == 0) {
      EXPECT_EQ(entityCount(m_db.get()), c.entities);
    }
  }
}

namespace {

// Records the DXF read notices of the event broadcaster.
class DxfReadRecorder : public OdRxEventReactor {
 public:
  void dxfReadStarted(OdDbDatabase* db) override { m_log += note("started", db); }
  void dxfReadAborted(OdDbDatabase* db) override { m_log += note("aborted", db); }
  void dxfReadCompleted(OdDbDatabase* db) override { m_log += note("completed", db); }
  std::string m_log;
  OdDbDatabase* m_expected = nullptr;

 private:
  std::string note(const char* what, OdDbDatabase* db) const {
    return std::string(what) + (db == m_expected ? " " : "(other database) ");
  }
};

}  // namespace

TEST_F(DxfLoadErrorsTest, EventReactorsHearTheReadBeginAndEndOrAbort) {
  OdSmartPtr<OdRxEvent> events = findRxEventObject();
  ASSERT_FALSE(events.isNull());
  OdSmartPtr<DxfReadRecorder> recorder = OdRxObjectImpl<DxfReadRecorder>::createObject();
  events->addReactor(recorder.get());
  struct Case {
    const char* what;
    std::string file;
    const char* log;
  } cases[] = {
      {"a file that loads", ascii(join({section("ENTITIES", line(1)), kEof})), "started completed "},
      {"a file cut inside a record", ascii(section("ENTITIES", line(1))).substr(0, 40), "started completed "},
      {"a code line that is no group code", ascii(section("ENTITIES", line(1))).substr(0, 32) + "x10\n1\n",
       "started aborted "},
      {"a version this system lacks", ascii(join({section("HEADER", {{9, "$ACADVER"}, {1, "AC1032"}}), kEof})),
       "started aborted "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder->m_log.clear();
    m_bytes = c.file;
    m_db = dbtest::newDatabase();
    recorder->m_expected = m_db.get();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    try {
      m_db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError&) {
    }
    EXPECT_EQ(recorder->m_log, c.log);
  }
  events->removeReactor(recorder.get());
}

TEST_F(DxfLoadErrorsTest, ValueLinesOfMegabytesStayBoundedByTheFile) {
  const std::string huge(4 << 20, 'A');
  // In an entity of no known class the value is kept with its proxy.
  EXPECT_EQ(load(ascii(join({section("ENTITIES", join({{{0, "NOSUCHTHING"}, {1, huge}}, line(1)})), kEof}))), 0);
  EXPECT_EQ(entityCount(m_db.get()), 2);
  // As a section name, it is an unlisted section.
  EXPECT_EQ(load(ascii(join({{{0, "SECTION"}, {2, huge}, {0, "ENDSEC"}}, kEof}))), 0);
  // As a record name between entities, it names no class: its proxy keeps the name.
  EXPECT_EQ(load(ascii(join({section("ENTITIES", join({{{0, huge}}, line(1)})), kEof}))), 0);
  EXPECT_EQ(entityCount(m_db.get()), 2);
}

// A number group reads as the C library reads a number: the number its text begins with (after
// blanks and a sign), 0 when it begins with none. A value that is more than its number (a fraction,
// a sign or letters after it) or no number at all costs only itself: the file reads, with or without
// audit information, and the value is named once, with its group, its line and what it was read
// as. Blanks after the number, a fraction of zeros ("3.0") and an empty value are no more than the
// number. A "nan" is a number's text: the entity holding it is left out as one that is not finite.
TEST_F(DxfLoadErrorsTest, NumbersInOtherFormsReadAsTheyBeginAndAreNamedOnce) {
  struct Case {
    int code;
    const char* value;
    double read;  // the circle's field of the code
    const char* readAs;  // as the note names it; empty: no note
    int entities = 2;  // 0: the circle left out for a value that is not finite
  };
  const Case cases[] = {
      {10, "not-a-number", 0.0, "0.0"},
      {40, "", 0.0, ""},
      {39, "  -", 0.0, "0.0"},
      {62, "x7", 0.0, "0"},
      {10, "1.5abc", 1.5, "1.5"},
      {10, "5abc", 5.0, "5.0"},
      {10, "1.2.3", 1.2, "1.2"},
      {40, "1234567a.5", 1234567.0, "1234567.0"},
      {40, "1e5x", 1e5, "100000.0"},
      {40, "1.00000000000000000001z", 1.0, "1.0"},
      {62, "7x", 7.0, "7"},
      {62, "3.5", 3.0, "3"},
      {62, "3-", 3.0, "3"},
      {62, "3.0", 3.0, ""},
      {62, "3. ", 3.0, ""},
      {62, "3 ", 3.0, ""},
      {62, "+2", 2.0, ""},
      {10, "1.5\t ", 1.5, ""},
      {10, "nan", 0.0, "", 0},
      {10, "-inf", 0.0, "", 0},
      {10, "+-1", 0.0, "0.0"},
      {10, "1e999", 0.0, "", 0},
      {62, "99999999999999999999", 256.0, "9223372036854775807"},  // -1 as 16 bits: by layer
      {40, "12345678901234567890123", 12345678901234567890123.0, ""},
      {62, "", 0.0, ""},
      {62, "  ", 0.0, ""},
      {62, "+", 0.0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " \"" + c.value + "\"");
    Items circle = {{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}};
    if (c.code == 10)
      circle[2].second = c.value;
    else if (c.code == 40)
      circle[5].second = c.value;
    else
      circle.push_back({c.code, c.value});
    const std::string file = ascii(join({section("ENTITIES", join({line(1), circle})), kEof}));
    for (const bool recover : {false, true}) {
      OdStaticRxObject<OdDbHostAppServices> host;
      LoadAuditInfo audit(true);
      m_bytes = file;
      m_db = dbtest::newDatabase();
      OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
      OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
      ASSERT_NO_THROW(m_db->readDrawingStream(stream.get(), false, recover ? &audit : nullptr, OdString()));
      EXPECT_EQ(entityCount(m_db.get()), c.entities ? c.entities : 1);
      // LINE takes lines 5 to 20, the circle's x value is on line 26, its radius on 32.
      const int line = c.code == 10 ? 26 : c.code == 40 ? 32 : 34;
      std::vector<std::string> expected;
      if (*c.readAs)
        expected.push_back("1 value that is not a number alone is read as the number it begins with: CIRCLE (group " +
                           std::to_string(c.code) + " \"" + std::string(c.value).substr(0, 40) + "\" on line " +
                           std::to_string(line) + ", read as " + c.readAs + ")");
      if (!c.entities) expected.push_back("1 entity with a value that is not a finite number is left out: CIRCLE");
      EXPECT_EQ(host.repairReport().warnings(), expected);
      if (c.entities == 2) {
        OdDbCirclePtr drawn;
        dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
          if (drawn.isNull()) drawn = OdDbCirclePtr::cast(entity.get());
        });
        ASSERT_FALSE(drawn.isNull());
        const double field = c.code == 10   ? drawn->fetchCenter().x
                             : c.code == 40 ? drawn->fetchRadius()
                             : c.code == 39 ? drawn->fetchThickness()
                                            : double(drawn->fetchColorIndex());
        EXPECT_EQ(field, c.read);
      }
      m_db = nullptr;
    }
  }
}

// Each such value is named once however often it is read, and counted with the others of the
// file; one of the header is named by its variable, one of a record by the record and its handle.
TEST_F(DxfLoadErrorsTest, NumbersInOtherFormsAreCountedOneByOne) {
  Items circle = {{0, "CIRCLE"}, {5, "2A"}, {8, "0"}, {62, "1.5"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3x"}};
  const std::string file = ascii(
      join({section("HEADER", {{9, "$LUNITS"}, {70, "4.5"}}), section("ENTITIES", join({line(1), circle})), kEof}));
  for (const bool recover : {false, true}) {
    OdStaticRxObject<OdDbHostAppServices> host;
    LoadAuditInfo audit(true);
    m_bytes = file;
    m_db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    ASSERT_NO_THROW(m_db->readDrawingStream(stream.get(), false, recover ? &audit : nullptr, OdString()));
    EXPECT_EQ(entityCount(m_db.get()), 2);
    EXPECT_EQ(m_db->getLUNITS(), 4);
    EXPECT_EQ(host.repairReport().warnings(),
              std::vector<std::string>{"3 values that are not numbers alone are read as the numbers they begin with, "
                                       "the first header variable $LUNITS (group 70 \"4.5\" on line 8, read as 4)"});
    m_db = nullptr;
  }
}

// A reader that pushes a group back must read on: a 3 x 3 table whose row count is -1 (the
// fixture), 0 or missing, or whose column count is, reads as a table without cells, and one with
// more cells than its counts keeps those that fit. A reader that keeps pushing one group back is
// stopped with a message that names it.
TEST_F(DxfLoadErrorsTest, ReadersThatPushAGroupBackReadOn) {
  std::ifstream in(std::string(RASTOVA_FIXTURE_DIR) + "/fileio/table_rows_negative.dxf", std::ios::binary);
  const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string counts = "\n91\n-1\n92\n3\n";
  ASSERT_NE(fixture.find(counts), std::string::npos);
  struct Case {
    const char* counts;
    OdUInt32 rows, columns;
  };
  const Case cases[] = {
      {counts.c_str(), 0, 3}, {"\n91\n0\n92\n3\n", 0, 3}, {"\n92\n3\n", 0, 3},        {"\n91\n3\n92\n0\n", 3, 0},
      {"\n91\n3\n", 3, 0},    {"\n91\n2\n92\n3\n", 2, 3}, {"\n91\n3\n92\n3\n", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    std::string bytes = fixture;
    bytes.replace(bytes.find(counts), counts.size(), c.counts);
    ASSERT_EQ(load(bytes), 0);
    ASSERT_EQ(entityCount(m_db.get()), 2);
    OdDbBlockTableRecordPtr model =
        OdDbBlockTableRecord::castOrThrow(OdDbDatabaseCachedIds::of(m_db.get())->modelSpaceId().fetchObject().get());
    OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(model.get())->m_entities.createEntityIterator();
    OdDbTablePtr table = OdDbTablePtr::cast(it->openCurrent().get());
    ASSERT_FALSE(table.isNull());
    if (c.rows == 0 || c.columns == 0) {
      EXPECT_EQ(table->fetchRowCount() * table->fetchColumnCount(), 0u);
    } else {
      EXPECT_EQ(table->fetchRowCount(), c.rows);
      EXPECT_EQ(table->fetchColumnCount(), c.columns);
      EXPECT_EQ(dbtest::narrow(table->fetchCellText(int(c.rows) - 1, int(c.columns) - 1)), "x");
    }
  }
  // Pushed back for ever, in either encoding: the file is refused.
  std::string textBytes = " 40\n1.5\n  0\nEOF\n";
  dxftest::Ascii text;
  text.readFrom(textBytes);
  // Code 40, the double 1.5, code 0 and "EOF".
  std::string binaryBytes("\x28\0\0\0\0\0\0\xf8\x3f\0EOF\0", 14);
  dxftest::Binary binary;
  binary.filer->setCodeWidth(1);
  binary.readFrom(binaryBytes);
  for (OdDbDxfFiler* filer :
       {static_cast<OdDbDxfFiler*>(text.filer.get()), static_cast<OdDbDxfFiler*>(binary.filer.get())}) {
    ASSERT_EQ(filer->nextGroupCode(), 40);
    try {
      for (int n = 0; n < 100000; ++n) {
        filer->replayCurrentItem();
        filer->nextGroupCode();
      }
      ADD_FAILURE() << "read for ever";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eBadDxfFile);
      EXPECT_NE(dbtest::narrow(error.fullDescription()).find("group code 40 at "), std::string::npos)
          << dbtest::narrow(error.fullDescription());
      EXPECT_NE(dbtest::narrow(error.fullDescription()).find(" is read again and again"), std::string::npos);
    }
  }
}

// A polyline whose following record is a table record (the fixture gives the layer's handle to
// the vertex): the record is checked before it is taken for a vertex, and the file reads or
// fails alone, with or without audit information (audited, the polyline kept with its vertex is
// refused by the layer table it stands in).
TEST_F(DxfLoadErrorsTest, RecordAfterAPolylineIsCheckedBeforeItIsTakenForAVertex) {
  std::ifstream in(std::string(RASTOVA_FIXTURE_DIR) + "/fileio/dxf_vertex_after_table_record.dxf", std::ios::binary);
  const std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(fixture.empty());
  for (bool audited : {false, true}) {
    SCOPED_TRACE(audited ? "audited" : "plain");
    LoadAuditInfo audit(true);
    // Refused as a whole: its entity section breaks off inside the vertex list.
    EXPECT_EQ(load(fixture, audited ? &audit : nullptr), audited ? eNotThatKindOfClass : eInvalidGroupCode);
  }
}

// A file whose data end after a whole section keeps what was read, with audit information or
// without; the missing EOF is named in the repair report.
TEST_F(DxfLoadErrorsTest, MissingEofKeepsWhatWasRead) {
  for (bool audited : {false, true}) {
    SCOPED_TRACE(audited ? "audited" : "plain");
    OdStaticRxObject<OdDbHostAppServices> host;
    LoadAuditInfo audit(true);
    m_bytes = ascii(section("ENTITIES", join({line(1), line(2)})));
    m_db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    EXPECT_NO_THROW(m_db->readDrawingStream(stream.get(), false, audited ? &audit : nullptr, OdString()));
    EXPECT_EQ(entityCount(m_db.get()), 2);
    if (audited) {
      EXPECT_EQ(audit.loadFound(), 0);
    }
    EXPECT_EQ(
        host.repairReport().warnings(),
        std::vector<std::string>{"1 file without its EOF is read to its end: DXF file (after the section ENTITIES)"});
    m_db = nullptr;
  }
}

// A file that ends inside its last item keeps its last record, with or without audit information:
// a value the end of the stream ends instead of its line end (or, in a binary file, its zero byte)
// is read as it stands, a code the end leaves without its value is left out, and either is named
// once, in the record it belongs to (a group 0 starts none). A whole file without its final line
// end, and the control whose last line is whole, name nothing of the kind.
TEST_F(DxfLoadErrorsTest, AFileThatEndsInsideItsLastItemKeepsItsLastRecord) {
  const Items head = {{0, "SECTION"}, {2, "ENTITIES"}};
  const Items circle = {{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}};
  const std::string whole = ascii(join({head, line(1), circle}));
  const std::string binaryWhole = binary(join({head, line(1), circle}));
  const Items layerLast = {{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}, {8, "0"}};
  const std::string binaryLayerLast = binary(join({head, line(1), layerLast}));
  const std::string kCut = "1 group the end of the file cuts short is read as far as it goes: ";
  const std::string kEnds =
      "1 file without its EOF is read to its end: DXF file (after the section ENTITIES)\n"
      "1 section without its end is closed where the next record begins: section ENTITIES: no ENDSEC before the end "
      "of the file";
  // The byte at which the circle's radius group starts, and its layer group in the other order.
  const std::string radiusStart = std::to_string(binaryWhole.size() - 10);
  const std::string layerStart = std::to_string(binaryLayerLast.size() - 4);
  struct Case {
    const char* what;
    std::string file;
    double radius;
    std::string cut;  // the note of the group cut short; empty: none
    bool ends = true;  // the file lacks its ENDSEC and EOF
  };
  const Case cases[] = {
      {"control", whole, 3.0, ""},
      {"no final line end", whole.substr(0, whole.size() - 1), 3.0,
       "CIRCLE (group 40 \"3\" on line 32, without its line end)"},
      {"a code 0 without its value", whole + "0\n", 3.0, "section ENTITIES (group 0 on line 33, without its value)"},
      {"the radius without its value", whole.substr(0, whole.size() - 2), 0.0,
       "CIRCLE (group 40 on line 31, without its value)"},
      {"the radius code cut", whole.substr(0, whole.size() - 4), 0.0, "CIRCLE (group 4 on line 31, without its value)"},
      {"a whole file without its final line end",
       ascii(join({head, line(1), circle, {{0, "ENDSEC"}}, kEof})).substr(0, whole.size() + 14), 3.0, "", false},
      {"binary control", binaryWhole, 3.0, ""},
      {"binary radius cut", binaryWhole.substr(0, binaryWhole.size() - 3), 0.0,
       "CIRCLE (group 40 at byte " + radiusStart + ", without its value)"},
      {"binary radius code cut", binaryWhole.substr(0, binaryWhole.size() - 9), 0.0,
       "section ENTITIES (a group code at byte " + radiusStart + ", cut short)"},
      {"binary layer without its zero byte", binaryLayerLast.substr(0, binaryLayerLast.size() - 1), 3.0,
       "CIRCLE (group 8 \"0\" at byte " + layerStart + ", without its zero byte)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool recover : {false, true}) {
      OdStaticRxObject<OdDbHostAppServices> host;
      LoadAuditInfo audit(true);
      m_bytes = c.file;
      m_db = dbtest::newDatabase();
      OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
      OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
      ASSERT_NO_THROW(m_db->readDrawingStream(stream.get(), false, recover ? &audit : nullptr, OdString()));
      EXPECT_EQ(entityCount(m_db.get()), 2);
      OdDbCirclePtr drawn;
      dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
        if (drawn.isNull()) drawn = OdDbCirclePtr::cast(entity.get());
      });
      ASSERT_FALSE(drawn.isNull());
      EXPECT_EQ(drawn->fetchRadius(), c.radius);
      std::string warnings;
      for (const std::string& w : host.repairReport().warnings()) warnings += (warnings.empty() ? "" : "\n") + w;
      std::string expected = c.ends ? kEnds : "";
      if (!c.cut.empty())
        expected = kEnds.substr(0, kEnds.find('\n') + 1) + kCut + c.cut + kEnds.substr(kEnds.find('\n'));
      EXPECT_EQ(warnings, expected);
      m_db = nullptr;
    }
  }
}

// A header variable whose value the file leaves out, before the section's end or the file's, gives
// nothing: the file loads at the version it would without it, its line kept.
TEST_F(DxfLoadErrorsTest, AHeaderVariableWithoutItsValueGivesNothing) {
  const std::string entities = ascii(join({section("ENTITIES", line(1)), kEof}));
  const std::string cases[] = {
      ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {0, "ENDSEC"}}) + entities,
      entities.substr(0, entities.size() - 6) + ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}}) + "1\n",
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file.substr(0, 60));
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(entityCount(m_db.get()), 1);
  }
}

// A later file's record whose handle group stands after other groups of its own (its layer first)
// has that handle, in either encoding, also when the group lies beyond what the reader holds in
// its buffer: the three lines of one handle are each read, the first keeps it and the two others
// are given handles of their own and named.
TEST_F(DxfLoadErrorsTest, AHandleAfterOtherGroupsIsTheRecordsHandle) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  // A comment between the layer and the handle (none in a binary file), which may outrun the
  // reader's buffer.
  const auto lineAfterComment = [](const std::string& comment, double x) {
    Items items = {{0, "LINE"},         {8, "0"},          {5, "83"},
                   {100, "AcDbEntity"}, {100, "AcDbLine"}, {10, std::to_string(x)},
                   {20, "0"},           {30, "0"},         {11, std::to_string(x)},
                   {21, "10"},          {31, "0"}};
    if (!comment.empty()) items.insert(items.begin() + 2, {999, comment});
    return items;
  };
  const auto lines = [&](const std::string& comment) {
    return join({header,
                 section("ENTITIES", join({lineAfterComment(comment, 0), lineAfterComment(comment, 1),
                                           lineAfterComment(comment, 2)})),
                 kEof});
  };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"ASCII", ascii(lines("layer first"))},
      {"binary", binary(lines(""))},
      {"a comment longer than the buffer", ascii(lines(std::string(70000, 'c')))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdStaticRxObject<OdDbHostAppServices> host;
    m_bytes = c.file;
    m_db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    ASSERT_NO_THROW(m_db->readDrawingStream(stream.get(), false, nullptr, OdString()));
    EXPECT_EQ(entityCount(m_db.get()), 3);
    OdSmartPtr<OdDbLine> first =
        OdSmartPtr<OdDbLine>::cast(m_db->idFromHandle(OdObjectHandle(OdUInt64(0x83))).fetchObject());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->fetchStartPoint().x, 0.0);
    EXPECT_EQ(host.repairReport().count(kSharedHandle), 2u);
    first = nullptr;
    m_db = nullptr;
  }
}

TEST_F(DxfLoadErrorsTest, UnknownTableIsPassedOverUpToItsEnd) {
  const Items tables = {{0, "TABLE"}, {2, "NOSUCHTABLE"}, {70, "1"}, {0, "THING"}, {2, "X"}, {0, "ENDTAB"}};
  LoadAuditInfo audit(true);
  EXPECT_EQ(load(ascii(join({section("TABLES", tables), section("ENTITIES", line(1)), kEof})), &audit), 0);
  EXPECT_EQ(entityCount(m_db.get()), 1);
  EXPECT_EQ(audit.loadFound(), 1);
  EXPECT_EQ(load(ascii(join({section("TABLES", tables), section("ENTITIES", line(1)), kEof}))), 0);
  {
    // Left out with its records, and named.
    OdStaticRxObject<OdDbHostAppServices> host;
    m_bytes = ascii(join({section("TABLES", tables), section("ENTITIES", line(1)), kEof}));
    m_db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    EXPECT_NO_THROW(m_db->readDrawingStream(stream.get(), false, nullptr, OdString()));
    EXPECT_EQ(host.repairReport().warnings(),
              std::vector<std::string>{"1 table of a kind this engine does not know is left out with its records: "
                                       "TABLE \"NOSUCHTABLE\" (1 record, up to its ENDTAB)"});
    m_db = nullptr;
  }

  // Without its ENDTAB it ends at the next table, which is read, as its end would.
  const Items unended(tables.begin(), tables.end() - 1);
  const Items layers = {{0, "TABLE"}, {2, "LAYER"}, {70, "1"},         {0, "LAYER"}, {2, "RED"},
                        {70, "0"},    {62, "1"},    {6, "CONTINUOUS"}, {0, "ENDTAB"}};
  OdStaticRxObject<OdDbHostAppServices> host;
  m_bytes = ascii(join({section("TABLES", join({unended, layers})), section("ENTITIES", line(1)), kEof}));
  m_db = dbtest::newDatabase();
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
  EXPECT_NO_THROW(m_db->readDrawingStream(stream.get(), false, nullptr, OdString()));
  OdSmartPtr<OdDbSymbolTable> layerTable = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
  ASSERT_FALSE(layerTable.isNull());
  EXPECT_FALSE(layerTable->lookupId(OdString(OD_T("RED"))).isNull());
  EXPECT_EQ(host.repairReport().warnings(),
            std::vector<std::string>{"1 table of a kind this engine does not know is left out with its records: "
                                     "TABLE \"NOSUCHTABLE\" (1 record, up to the next TABLE)"});
  layerTable = nullptr;
  m_db = nullptr;
}

// A table without its name (no group 2 before its records or the next record that ends it) is left
// out with its records and named, each form of its end; the tables after it are read.
TEST_F(DxfLoadErrorsTest, ATableWithoutItsNameIsLeftOutAndTheTablesAfterItRead) {
  const Items layers = {{0, "TABLE"}, {2, "LAYER"}, {70, "1"},         {0, "LAYER"}, {2, "RED"},
                        {70, "0"},    {62, "1"},    {6, "CONTINUOUS"}, {0, "ENDTAB"}};
  const Items record = {{0, "LAYER"}, {2, "LOST"}, {70, "0"}, {62, "3"}, {6, "CONTINUOUS"}};
  const struct {
    const char* what;
    Items tables;
    const char* named;
  } cases[] = {
      {"nothing before the next table", join({{{0, "TABLE"}}, layers}), "TABLE (no record, up to the next TABLE)"},
      {"a handle and a count, then the next table", join({{{0, "TABLE"}, {5, "2"}, {70, "1"}}, layers}),
       "TABLE (handle 2) (no record, up to the next TABLE)"},
      {"a record and its ENDTAB", join({{{0, "TABLE"}, {70, "1"}}, record, {{0, "ENDTAB"}}, layers}),
       "TABLE (1 record, up to its ENDTAB)"},
      {"two records, then the section's end", join({layers, {{0, "TABLE"}}, record, record}),
       "TABLE (2 records, up to the next ENDSEC)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdStaticRxObject<OdDbHostAppServices> host;
    m_bytes = ascii(join({section("HEADER", {{9, "$ACADVER"}, {1, "AC1009"}}), section("TABLES", c.tables),
                          section("ENTITIES", line(1)), kEof}));
    m_db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    ASSERT_NO_THROW(m_db->readDrawingStream(stream.get(), false, nullptr, OdString()));
    EXPECT_EQ(entityCount(m_db.get()), 1);
    OdSmartPtr<OdDbSymbolTable> layerTable = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
    ASSERT_FALSE(layerTable.isNull());
    EXPECT_FALSE(layerTable->lookupId(OdString(OD_T("RED"))).isNull());
    EXPECT_TRUE(layerTable->lookupId(OdString(OD_T("LOST"))).isNull());
    EXPECT_EQ(
        host.repairReport().warnings(),
        std::vector<std::string>{std::string("1 table without its name is left out with its records: ") + c.named});
    layerTable = nullptr;
    m_db = nullptr;
  }
}

TEST_F(DxfLoadErrorsTest, ProvisionalDimensionOfAnUnknownTypeIsDropped) {
  const Items dimension = {{0, "DIMENSION"}, {8, "0"}, {70, "7"}, {10, "0"}, {20, "0"}, {30, "0"}};
  LoadAuditInfo audit(true);
  EXPECT_EQ(load(ascii(join({section("ENTITIES", join({dimension, line(1)})), kEof})), &audit), 0);
  EXPECT_EQ(entityCount(m_db.get()), 1);
  EXPECT_EQ(audit.loadFound(), 1);
}

// An entity of a kind the engine lacks is kept as a proxy under its record name; the sequence end
// after it stays with it rather than being refused by the space.
TEST_F(DxfLoadErrorsTest, EntityOfAnUnknownKindIsKeptAsAProxyWithItsGroups) {
  const Items oldGadget = {{0, "GADGET"}, {8, "0"}, {10, "1.5"}, {20, "2"}, {30, "0"}, {1, "text"}};
  const Items seqEnd = {{0, "SEQEND"}, {8, "0"}};
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"ASCII", ascii(join({section("ENTITIES", join({line(1), oldGadget, seqEnd, line(2)})), kEof}))},
      {"binary", binary(join({section("ENTITIES", join({line(1), oldGadget, seqEnd, line(2)})), kEof}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The load reports nothing; the audit after it finds what a file without tables lacks.
    LoadAuditInfo audit(true);
    ASSERT_EQ(load(c.file, &audit), 0);
    EXPECT_EQ(audit.loadFound(), 0);
    EXPECT_EQ(entityCount(m_db.get()), 3);
    OdDbObjectPtr object = OdDbDatabaseCachedIds::of(m_db.get())->modelSpaceId().fetchObject();
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::castOrThrow(object.get());
    OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(model.get())->m_entities.createEntityIterator();
    it->stepOnce();
    OdDbObjectPtr second = it->openCurrent();
    OdDbProxyEntity* proxy = dynamic_cast<OdDbProxyEntity*>(second.get());
    ASSERT_NE(proxy, nullptr);
    OdString dxfName;
    proxy->storedDxfName(dxfName);
    EXPECT_EQ(dxfName, OdString(OD_T("GADGET")));
  }
}

// An object of a kind the engine lacks is kept as a proxy object under its record name, with its
// groups (one added to the objects of a real drawing, which has the tables a load needs).
TEST_F(DxfLoadErrorsTest, ObjectOfAnUnknownKindIsKeptAsAProxyWithItsGroups) {
  const std::filesystem::path path = std::filesystem::path(corpus::drawingPath("example_2000.dxf"));
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << path;
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t objects = text.find("OBJECTS");
  ASSERT_NE(objects, std::string::npos);
  const std::size_t end = text.find("ENDSEC", objects);
  ASSERT_NE(end, std::string::npos);
  const std::size_t recordStart = text.rfind('\n', text.rfind('\n', end - 1) - 1) + 1;  // its group code line
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string gadget;
  for (const char* line : {"  0", "GADGETSTORE", "  5", "7FFFF0", "330", "C", "100", "AcDbGadgetStore", "  1", "kept"})
    gadget += std::string(line) + eol;
  text.insert(recordStart, gadget);

  ASSERT_EQ(load(text), 0);
  OdDbObjectPtr object = m_db->idFromHandle(OdObjectHandle(0x7FFFF0)).fetchObject();
  OdDbProxyObject* proxy = dynamic_cast<OdDbProxyObject*>(object.get());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->storedDxfName(), OdString(OD_T("GADGETSTORE")));
  OdProxyStuff* stuff = proxy->proxyStuff();
  ASSERT_NE(stuff, nullptr);
  EXPECT_EQ(stuff->m_dataIsDxf, 1);
  OdStaticRxObject<OdProxy2OrigDxfFiler> kept;
  kept.openForReading(m_db.get(), stuff);
  ASSERT_EQ(kept.nextGroupCode(), 100);
  EXPECT_EQ(kept.readString(), OdString(OD_T("AcDbGadgetStore")));
  ASSERT_EQ(kept.nextGroupCode(), 1);
  EXPECT_EQ(kept.readString(), OdString(OD_T("kept")));
  kept.close();
}

// In files with subclass markers a proxy keeps the groups after the entity part: they read back
// starting at the record's own subclass marker.
TEST_F(DxfLoadErrorsTest, ProxiesOfARealDrawingKeepTheirGroups) {
  // Proxies go as their classes get built: the drawings of the set together must still hold one.
  int proxies = 0;
  for (const char* name : {"example_2000.dxf", "example_2000_binary.dxf", "example_r14.dxf", "example_2004.dxf",
                           "example_2007.dxf", "example_2010.dxf", "example_2013.dxf"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = corpus::drawingPath(name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << corpus::root();
    m_db = dbtest::loadDrawingFile(path.string());
    OdDbObjectPtr object = OdDbDatabaseCachedIds::of(m_db.get())->modelSpaceId().fetchObject();
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::castOrThrow(object.get());
    OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(model.get())->m_entities.createEntityIterator();
    for (; !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent();
      OdDbProxyEntity* proxy = dynamic_cast<OdDbProxyEntity*>(entity.get());
      if (!proxy) continue;
      ++proxies;
      OdString dxfName;
      proxy->storedDxfName(dxfName);
      SCOPED_TRACE(OdAnsiString(dxfName).c_str());
      EXPECT_FALSE(dxfName.isEmpty());
      OdProxyStuff* stuff = proxy->proxyStuff();
      ASSERT_EQ(stuff->m_dataIsDxf, 1);
      OdStaticRxObject<OdProxy2OrigDxfFiler> kept;
      kept.openForReading(m_db.get(), stuff);
      ASSERT_FALSE(kept.atNextObjectStart());
      EXPECT_EQ(kept.nextGroupCode(), 100);
      EXPECT_FALSE(kept.readString().isEmpty());
      kept.close();
    }
  }
  if (proxies == 0) GTEST_SKIP() << "no drawing of the set holds a proxy entity any more";
}

// The provisional polyline maps the vertices that follow it by its flags.
TEST_F(DxfLoadErrorsTest, PolylineRemapsTheVertexName) {
  const std::string file = ascii(join({section("ENTITIES", {{0, "POLYLINE"}, {8, "0"}, {70, "65"}}), kEof}));
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(file.data()), file.size());
  OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
  OdSmartPtr<OdDbDxfLoader> loader = OdSmartPtr<OdDbDxfLoader>::cast(controller.get());
  m_db = dbtest::newDatabase();
  controller->attachDatabase(m_db.get(), nullptr);
  m_db->completeLoadFromController();
  // The load is over; the dictionary keeps what the last polyline chose.
  ASSERT_NE(OdDbDxfVertex::desc(), nullptr);
  EXPECT_EQ(loader->classForDxfName(OdString(OD_T("VERTEX"))), OdDbDxfVertex::desc());
  EXPECT_EQ(loader->classForDxfName(OdString(OD_T("vertex"))), OdDbDxfVertex::desc());
}

// The loader's class dictionary: every class of the engine's dictionary by its DXF name, ignoring
// case, a class at a later index taking a name over from an earlier one, and the names that stand
// for several classes given to the provisional entities.
TEST_F(DxfLoadErrorsTest, ClassDictionaryMapsEveryDxfName) {
  // A class registered after the engine's, under the DXF name of one of them in other letters.
  OdRxClass* late = createClassDescriptor(OD_T("RastovaTestLateLine"), OdDbEntity::desc(), nullptr, 0, 0, 0,
                                          OD_T("Line"), OD_T("RastovaTest"), 0);
  struct Retire {
    OdRxClass* descriptor;
    ~Retire() { retireClassDescriptor(descriptor); }
  } retire{late};

  const std::string file = ascii(kEof);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(file.data()), file.size());
  OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
  OdSmartPtr<OdDbDxfLoader> loader = OdSmartPtr<OdDbDxfLoader>::cast(controller.get());
  ASSERT_FALSE(loader.isNull());

  // What putting the names one by one in index order gives (entries below the entry count).
  OdRxDictionaryPtr classes = classDictionary();
  std::map<std::u16string, OdRxClass*> expected;
  const auto upper = [](const OdString& name) {
    OdString key(name);
    key.toUpperInPlace();
    return std::u16string(key.c_str(), static_cast<std::size_t>(key.getLength()));
  };
  const OdUInt32 count = classes->entryCount();
  bool lateSeen = false;
  for (OdUInt32 i = 0; i < count; ++i) {
    if (!classes->hasIndex(i)) continue;
    OdRxClass* cls = static_cast<OdRxClass*>(classes->itemAtIndex(i).heldObject());
    const OdString name = cls ? cls->dxfName() : OdString();
    if (!name.isEmpty()) expected[upper(name)] = cls;
    lateSeen = lateSeen || cls == late;
  }
  ASSERT_TRUE(lateSeen);
  expected[u"DIMENSION"] = OdDbDxfDimension::desc();
  expected[u"INSERT"] = OdDbDxfInsert::desc();
  expected[u"VERTEX"] = OdDbDxfVertex::desc();
  expected[u"POLYLINE"] = OdDbDxfPolyline::desc();
  expected[u"3DLINE"] = static_cast<OdRxClass*>(classes->itemByKey(OdString(OD_T("AcDbLine"))).heldObject());
  ASSERT_GT(expected.size(), 50u);
  for (const auto& [name, cls] : expected) {
    const OdString key(name.data(), static_cast<int>(name.size()));
    OdString lower(key);
    lower.toLowerInPlace();
    EXPECT_EQ(loader->classForDxfName(key), cls) << dbtest::narrow(key);
    EXPECT_EQ(loader->classForDxfName(lower), cls) << dbtest::narrow(key);
  }
  EXPECT_EQ(loader->classForDxfName(OdString(OD_T("LINE"))), late);
  EXPECT_EQ(loader->classForDxfName(OdString(OD_T("NOSUCHNAME"))), nullptr);
}

// Resolvers run newest first, once; pending ones are released with the loader.
class CountingResolver : public DxfLoadResolver {
 public:
  CountingResolver(std::vector<int>& order, int tag) : m_order(order), m_tag(tag) {}
  void resolve() override { m_order.push_back(m_tag); }

 private:
  std::vector<int>& m_order;
  int m_tag;
};

TEST_F(DxfLoadErrorsTest, ResolversRunNewestFirst) {
  const std::string file = ascii(kEof);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(file.data()), file.size());
  OdSmartPtr<OdDbDxfLoader> loader =
      OdSmartPtr<OdDbDxfLoader>::cast(createFilerControllerForStream(stream.get(), false).get());
  std::vector<int> order;
  OdSmartPtr<DxfLoadResolver> a = OdRxObjectImpl<CountingResolver>::createObject(order, 1);
  OdSmartPtr<DxfLoadResolver> b = OdRxObjectImpl<CountingResolver>::createObject(order, 2);
  OdSmartPtr<DxfLoadResolver> c = OdRxObjectImpl<CountingResolver>::createObject(order, 3);
  loader->queueResolver(a.get());
  loader->queueResolver(b.get());
  loader->queueResolver(c.get());
  EXPECT_EQ(c->nextResolver(), b.get());
  EXPECT_EQ(static_cast<const void*>(c->filer()), static_cast<const void*>(loader->dxfFiler()));
  loader->runResolvers();
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  loader->runResolvers();
  EXPECT_EQ(order.size(), 3u);
  // A pending resolver is released with the loader, without running.
  loader->queueResolver(a.get());
  EXPECT_EQ(a->referenceCount(), 2);
  loader = nullptr;
  EXPECT_EQ(a->referenceCount(), 1);
  EXPECT_EQ(order.size(), 3u);
}

// ---------------------------------------------------------------------------------------------------
// Class records: names from the file never choose a module to load.

class RecordingServices : public ExSystemServices {
 public:
  OdRxModule* loadModuleFile(const OdString& moduleName, bool silent) override {
    requests.push_back(moduleName);
    return ExSystemServices::loadModuleFile(moduleName, silent);
  }
  std::vector<OdString> requests;
};

class TestModule : public OdRxModule {
 public:
  void initializeModule() override { ++initialized(); }
  void uninitializeModule() override {}
  static int& initialized() {
    static int count = 0;
    return count;
  }
};

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("DxlTestModule"), OdRxStaticModule<TestModule>::createModule},
                                          {nullptr, nullptr}};

class DxfClassRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&m_services));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
    m_services.requests.clear();
  }
  void TearDown() override {
    m_db = nullptr;
    m_module = nullptr;
    dynamicLinker()->unloadUnreferenced();
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  int load(const std::string& bytes) {
    m_bytes = bytes;
    m_db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    try {
      m_db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError& error) {
      return error.code();
    }
    return 0;
  }

  OdStaticRxObject<RecordingServices> m_services;
  OdRxModulePtr m_module;
  std::string m_bytes;
  OdDbDatabasePtr m_db;
};

Items classRecord(const char* dxfName, const char* className, const char* app, bool entity) {
  return {{0, "CLASS"}, {1, dxfName}, {2, className}, {3, app}, {90, "0"}, {280, "0"}, {281, entity ? "1" : "0"}};
}

TEST_F(DxfClassRecordTest, ApplicationNamesLoadOnlyModulesOfTheStaticTable) {
  // An old file (no version): its objects section holds nothing that reads, its entities do.
  const std::string file = ascii(
      join({section("CLASSES", join({classRecord("DXLENT", "DxlEntityClass", "EvilModule", true),
                                     classRecord("DXLOBJ", "DxlObjectClass", "../../tmp/evil", false),
                                     classRecord("DXLOTHER", "DxlOtherClass", "DxlTestModule", false)})),
            section("ENTITIES", join({{{0, "DXLENT"}, {5, "1F0"}, {100, "AcDbEntity"}, {8, "0"}}, line(1)})), kEof}));
  const int before = TestModule::initialized();
  ASSERT_EQ(load(file), 0);
  // Nothing was asked of the host by a name from the file.
  for (const OdString& request : m_services.requests) {
    EXPECT_LT(request.indexOfText(OD_T("Evil")), 0) << "asked for a module named by the file";
    EXPECT_LT(request.indexOfText(OD_T("evil")), 0) << "asked for a module path named by the file";
  }
  // A module of the static table named by a class record is loaded.
  EXPECT_FALSE(dynamicLinker()->moduleByName(OdString(OD_T("DxlTestModule"))).isNull());
  EXPECT_EQ(TestModule::initialized(), before + 1);
  // An entity of a class that is not registered becomes a proxy.
  OdDbObjectId entityId = m_db->idFromHandle(OdObjectHandle(0x1F0));
  OdDbObjectPtr entity = entityId.fetchObject();
  ASSERT_FALSE(entity.isNull());
  EXPECT_FALSE(OdDbProxyEntityPtr::cast(entity.get()).isNull());
  EXPECT_EQ(entityCount(m_db.get()), 2);
}

// Files as short writers make them: entities without a HEADER section, and later files that carry
// only a few of the tables.

// The record start and the common groups of an entity in the later form.
Items entity(const char* kind, const char* handle, const char* subclass) {
  return {{0, kind}, {5, handle}, {100, "AcDbEntity"}, {8, "0"}, {100, subclass}};
}

const Items kLine =
    join({entity("LINE", "20", "AcDbLine"), {{10, "1"}, {20, "2"}, {30, "0"}, {11, "30"}, {21, "40"}, {31, "0"}}});

std::vector<OdDbEntityPtr> modelEntities(OdDbDatabase* db) {
  std::vector<OdDbEntityPtr> out;
  OdDbObjectPtr object = OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObject();
  if (object.isNull()) return out;
  OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::castOrThrow(object.get());
  OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(model.get())->m_entities.createEntityIterator();
  for (; !it->isAtEnd(); it->stepOnce()) out.push_back(OdDbEntityPtr::cast(it->openCurrent()));
  return out;
}

template <class T>
OdSmartPtr<T> as(OdDbEntity* e) {
  return OdSmartPtr<T>::cast(e);
}

TEST_F(DxfLoadErrorsTest, EntitiesOfAFileWithoutHeaderReadTheirGroups) {
  struct Row {
    const char* kind;
    Items record;
    std::function<void(OdDbEntity*)> check;
  };
  const std::vector<Row> rows = {
      {"LINE", kLine,
       [](OdDbEntity* e) {
         OdSmartPtr<OdDbLine> line = as<OdDbLine>(e);
         ASSERT_FALSE(line.isNull());
         EXPECT_TRUE(line->fetchStartPoint().isEqualTo(OdGePoint3d(1, 2, 0)));
         EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(30, 40, 0)));
       }},
      {"CIRCLE", join({entity("CIRCLE", "21", "AcDbCircle"), {{10, "50"}, {20, "25"}, {30, "0"}, {40, "20"}}}),
       [](OdDbEntity* e) {
         OdSmartPtr<OdDbCircle> circle = as<OdDbCircle>(e);
         ASSERT_FALSE(circle.isNull());
         EXPECT_TRUE(circle->fetchCenter().isEqualTo(OdGePoint3d(50, 25, 0)));
         EXPECT_DOUBLE_EQ(circle->fetchRadius(), 20.0);
       }},
      {"LWPOLYLINE",
       join({entity("LWPOLYLINE", "22", "AcDbPolyline"),
             {{90, "3"}, {70, "1"}, {10, "10"}, {20, "60"}, {10, "40"}, {20, "60"}, {10, "25"}, {20, "80"}}}),
       [](OdDbEntity* e) {
         OdDbPolylinePtr polyline = as<OdDbPolyline>(e);
         ASSERT_FALSE(polyline.isNull());
         EXPECT_EQ(polyline->fetchVertexCount(), 3u);
       }},
      {"SPLINE",
       join({entity("SPLINE", "23", "AcDbSpline"),
             {{70, "8"}, {71, "3"},  {72, "8"},  {73, "4"}, {74, "0"},   {40, "0"},  {40, "0"}, {40, "0"},  {40, "0"},
              {40, "1"}, {40, "1"},  {40, "1"},  {40, "1"}, {10, "60"},  {20, "60"}, {30, "0"}, {10, "70"}, {20, "90"},
              {30, "0"}, {10, "90"}, {20, "40"}, {30, "0"}, {10, "100"}, {20, "70"}, {30, "0"}}}),
       [](OdDbEntity* e) {
         OdDbSplinePtr spline = as<OdDbSpline>(e);
         ASSERT_FALSE(spline.isNull());
         EXPECT_EQ(spline->fetchControlPointCount(), 4);
         OdGePoint3d end;
         ASSERT_EQ(spline->fetchEndPoint(end), eOk);
         EXPECT_TRUE(end.isEqualTo(OdGePoint3d(100, 70, 0)));
       }},
      {"TEXT",
       join({entity("TEXT", "24", "AcDbText"),
             {{10, "5"}, {20, "5"}, {30, "0"}, {40, "5"}, {1, "Hello"}, {100, "AcDbText"}}}),
       [](OdDbEntity* e) {
         OdDbTextPtr text = as<OdDbText>(e);
         ASSERT_FALSE(text.isNull());
         EXPECT_EQ(text->plainString(), OdString(OD_T("Hello")));
         EXPECT_DOUBLE_EQ(text->charHeight(), 5.0);
       }},
      {"MTEXT",
       join({entity("MTEXT", "25", "AcDbMText"),
             {{10, "60"}, {20, "15"}, {30, "0"}, {40, "4"}, {41, "40"}, {1, "World"}}}),
       [](OdDbEntity* e) {
         OdDbMTextPtr text = as<OdDbMText>(e);
         ASSERT_FALSE(text.isNull());
         EXPECT_EQ(text->rawContents(), OdString(OD_T("World")));
         EXPECT_DOUBLE_EQ(text->charHeight(), 4.0);
         EXPECT_TRUE(text->insertionPoint().isEqualTo(OdGePoint3d(60, 15, 0)));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    ASSERT_EQ(load(ascii(join({section("ENTITIES", row.record), kEof}))), 0);
    const std::vector<OdDbEntityPtr> entities = modelEntities(m_db.get());
    ASSERT_EQ(entities.size(), 1u);
    row.check(entities.front().get());
  }
}

// A record whose real kind is chosen inside it (a DIMENSION by its type, a POLYLINE by its flags)
// loads as that kind, in the current and the old form, with its vertices and sequence end kept.
TEST_F(DxfLoadErrorsTest, RecordOfAKindChosenInsideLoadsAsThatKind) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}});
  const Items ordinate = {{0, "DIMENSION"},
                          {5, "50"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbDimension"},
                          {2, "*D1"},
                          {10, "0"},
                          {20, "0"},
                          {30, "0"},
                          {70, "38"},
                          {100, "AcDbOrdinateDimension"},
                          {13, "1"},
                          {23, "2"},
                          {33, "0"},
                          {14, "3"},
                          {24, "4"},
                          {34, "0"}};
  const Items rotated = {{0, "DIMENSION"}, {8, "0"}, {2, "*D2"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "32"}};
  const Items faceMesh = {{0, "POLYLINE"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbPolyFaceMesh"},
                          {66, "1"},       {10, "0"}, {20, "0"},           {30, "0"}, {70, "64"},
                          {71, "3"},       {72, "1"}};
  auto vertex = [](const char* handle, const char* subclass, const char* flags) {
    return Items{{0, "VERTEX"},   {5, handle}, {330, "40"}, {100, "AcDbEntity"}, {8, "0"},   {100, "AcDbVertex"},
                 {100, subclass}, {10, "1"},   {20, "2"},   {30, "0"},           {70, flags}};
  };
  const Items vertices = join({vertex("41", "AcDbPolyFaceMeshVertex", "192"),
                               vertex("42", "AcDbPolyFaceMeshVertex", "192"),
                               vertex("43", "AcDbPolyFaceMeshVertex", "192"),
                               vertex("44", "AcDbFaceRecord", "128"),
                               {{0, "SEQEND"}, {5, "45"}, {330, "40"}, {100, "AcDbEntity"}, {8, "0"}}});
  const Items oldFaceMesh = {{0, "POLYLINE"}, {8, "0"},      {66, "1"},     {70, "64"}, {71, "1"},
                             {72, "1"},       {0, "VERTEX"}, {8, "0"},      {10, "1"},  {20, "2"},
                             {30, "0"},       {70, "192"},   {0, "SEQEND"}, {8, "0"}};
  struct Case {
    const char* what;
    std::string file;
    const OdChar* className;
  } cases[] = {
      {"ordinate dimension", ascii(join({header, section("ENTITIES", join({ordinate, line(2)})), kEof})),
       OD_T("AcDbOrdinateDimension")},
      {"rotated dimension, old form", ascii(join({section("ENTITIES", join({rotated, line(2)})), kEof})),
       OD_T("AcDbRotatedDimension")},
      {"face mesh", ascii(join({header, section("ENTITIES", join({faceMesh, vertices, line(2)})), kEof})),
       OD_T("AcDbPolyFaceMesh")},
      {"face mesh, old form", ascii(join({section("ENTITIES", join({oldFaceMesh, line(2)})), kEof})),
       OD_T("AcDbPolyFaceMesh")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(load(c.file), 0);
    const std::vector<OdDbEntityPtr> entities = modelEntities(m_db.get());
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(dynamic_cast<OdDbProxyEntity*>(entities.front().get()), nullptr);
    EXPECT_EQ(entities.front()->classDescriptor()->className(), OdString(c.className));
    EXPECT_FALSE(as<OdDbLine>(entities.back().get()).isNull());
  }
}

TEST_F(DxfLoadErrorsTest, OldFormRecordsOfAFileWithoutHeaderStillRead) {
  // The R12 form: no subclass markers, the layer after the record start.
  const Items line = {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}};
  ASSERT_EQ(load(ascii(join({section("ENTITIES", line), kEof}))), 0);
  const std::vector<OdDbEntityPtr> entities = modelEntities(m_db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdSmartPtr<OdDbLine> read = as<OdDbLine>(entities.front().get());
  ASSERT_FALSE(read.isNull());
  EXPECT_TRUE(read->fetchEndPoint().isEqualTo(OdGePoint3d(3, 4, 0)));
}

TEST_F(DxfLoadErrorsTest, LaterFileWithOnlyLayerAndApplicationTablesLoads) {
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1021"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  const Items layers = {{0, "TABLE"},
                        {2, "LAYER"},
                        {5, "2"},
                        {100, "AcDbSymbolTable"},
                        {70, "1"},
                        {0, "LAYER"},
                        {5, "10"},
                        {100, "AcDbSymbolTableRecord"},
                        {100, "AcDbLayerTableRecord"},
                        {2, "0"},
                        {70, "0"},
                        {62, "7"},
                        {6, "CONTINUOUS"},
                        {0, "ENDTAB"}};
  const Items apps = {{0, "TABLE"},
                      {2, "APPID"},
                      {5, "9"},
                      {100, "AcDbSymbolTable"},
                      {70, "1"},
                      {0, "APPID"},
                      {5, "12"},
                      {100, "AcDbSymbolTableRecord"},
                      {100, "AcDbRegAppTableRecord"},
                      {2, "ACAD"},
                      {70, "0"},
                      {0, "ENDTAB"}};
  // No linetype, block record or viewport table and no OBJECTS section: what the loader needs of
  // them is made.
  ASSERT_EQ(load(ascii(join({header, section("TABLES", join({layers, apps})), section("ENTITIES", kLine), kEof}))), 0);
  const std::vector<OdDbEntityPtr> entities = modelEntities(m_db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdSmartPtr<OdDbLine> line = as<OdDbLine>(entities.front().get());
  ASSERT_FALSE(line.isNull());
  EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(30, 40, 0)));
  OdSmartPtr<OdDbSymbolTable> layerTable = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
  ASSERT_FALSE(layerTable.isNull());
  EXPECT_EQ(m_db->getCLAYER(), layerTable->lookupId(OdString(OD_T("0"))));
  EXPECT_FALSE(m_db->idOfViewportTable().isNull());
}

}  // namespace

}  // namespace fileio_dxf_load_errors_test

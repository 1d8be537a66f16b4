// The entity's DXF subclass "AcDbEntity": groups written per version, groups read (layer names with
// spaces, unknown layers, colour 257, plot style ids, graphics chunks), the space flag 67 of file and
// bag filers, and the R12 groups.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EntityTestSupport.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_entity_dxf_fields_test {

using entitytest::hex;
using entitytest::PlainEntity;

namespace {

using DxfFiler = OdSmartPtr<OdDbRecordingDxfFiler>;

// The dump after the object part (handle and owner).
std::string entityPart(const DxfFiler& filer) {
  const std::string dump = filer->dump();
  const std::size_t at = dump.find("wrString 100 \"AcDbEntity\"");
  return at == std::string::npos ? dump : dump.substr(at);
}

}  // namespace

class EntityDxfFieldsTest : public EntityFixture {
 protected:
  DxfFiler newFiler(OdDb::DwgVersion version, OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler) {
    DxfFiler filer = OdDbRecordingDxfFiler::createObject(kind, version);
    filer->setDatabase(m_db.get());
    return filer;
  }
  OdDbObjectId layerNamed(const OdString& name) { return odDbEntityLookups::layerByName(m_db.get(), name); }
  OdDbObjectId addLayer(const OdString& name) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    return table->addRecord(layer.get());
  }
};

TEST_F(EntityDxfFieldsTest, GroupsWrittenPerVersion) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->setLinetypeById(m_db->impl()->m_continuousLinetypeId);
  entity->setColorIndexValue(1);
  entity->setTransparencyValue(0x02000040u);
  entity->setVisibilityState(1);
  entity->setLinetypeScaleValue(3.0);
  entity->setLineweightValue(50);
  entity->impl()->setPlotStyle(2, OdDbObjectId());
  entity->impl()->m_displayFlags |= OdDbEntityImpl::kShadowFlagA;
  const OdDbObjectId material = m_db->idOfNamedObjectsDictionary();
  entity->impl()->setMaterialId(material);

  const std::string head = "wrString 100 \"AcDbEntity\"\nwrName 8 \"0\"\n";
  struct Case {
    OdDb::DwgVersion version;
    std::string expected;
  } cases[] = {
      {OdDb::kDwgVersionR14, head + "wrName 6 \"CONTINUOUS\"\nwrInt16 62 1\nwrInt16 60 1\nwrDouble 48 3\n"},
      {OdDb::kDwgVersionR2000,
       head + "wrName 6 \"Continuous\"\nwrInt16 62 1\nwrInt16 60 1\nwrDouble 48 3\nwrInt16 370 50\nwrInt16 380 2\n"},
      {OdDb::kDwgVersionR2004, head + "wrName 6 \"Continuous\"\nwrInt16 62 1\nwrInt32 440 33554496\nwrInt16 60 1\n"
                                      "wrDouble 48 3\nwrInt16 370 50\nwrInt16 380 2\n"},
      {OdDb::kDwgVersionR2007, head + "wrName 6 \"Continuous\"\nwrObjectId 347 " + hex(material) +
                                   "\nwrInt16 62 1\nwrInt32 440 33554496\nwrInt16 60 1\nwrDouble 48 3\n"
                                   "wrInt16 370 50\nwrInt16 380 2\nwrUInt8 284 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    DxfFiler filer = newFiler(c.version);
    entity->writeDxfFields(filer.get());
    EXPECT_EQ(entityPart(filer), c.expected);
  }

  // An entity at its defaults writes the marker and the layer only.
  DxfFiler plain = newFiler(OdDb::kDwgVersionR2007);
  addEntity()->writeDxfFields(plain.get());
  EXPECT_EQ(entityPart(plain), head);
}

TEST_F(EntityDxfFieldsTest, SpaceFlagOfFileAndBagFilers) {
  OdSmartPtr<PlainEntity> model = addEntity();
  const OdDbObjectId paperSpace = odDbEntityLookups::paperSpace(m_db.get());
  OdSmartPtr<PlainEntity> paper = PlainEntity::create();
  m_db->addObjectToDatabase(paper, paperSpace);
  // A block of no layout.
  OdSmartPtr<OdDbBlockTable> blocks(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite));
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("PLAIN")));
  const OdDbObjectId blockId = blocks->addRecord(block.get());
  OdSmartPtr<PlainEntity> inBlock = PlainEntity::create();
  m_db->addObjectToDatabase(inBlock, blockId);
  struct Case {
    const char* name;
    OdDbEntity* entity;
    OdDbFiler::FilerKind kind;
    const char* groups;  // 67 and 410 as written
  } cases[] = {{"model, file", model.get(), OdDbFiler::kFileFiler, ""},
               {"paper, file", paper.get(), OdDbFiler::kFileFiler, "wrInt16 67 1\n"},
               {"block, file", inBlock.get(), OdDbFiler::kFileFiler, ""},
               {"model, bag", model.get(), OdDbFiler::kBagFiler, "wrInt16 67 0\nwrString 410 \"Model\"\n"},
               {"paper, bag", paper.get(), OdDbFiler::kBagFiler, "wrInt16 67 1\nwrString 410 \"Layout1\"\n"},
               {"block, bag", inBlock.get(), OdDbFiler::kBagFiler, "wrInt16 67 0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfFiler filer = newFiler(OdDb::kDwgVersionR2007, c.kind);
    c.entity->writeDxfFields(filer.get());
    const std::string part = entityPart(filer);
    const std::string head = "wrString 100 \"AcDbEntity\"\n";
    ASSERT_EQ(part.rfind(head, 0), 0u) << part;
    EXPECT_EQ(part.substr(head.size(), part.find("wrName 8") - head.size()), c.groups) << part;
  }
}

TEST_F(EntityDxfFieldsTest, GroupsReadIntoTheProperties) {
  const OdDbObjectId walls = addLayer(OD_T("Walls"));
  const OdDbObjectId plotStyle = m_db->idOfRegAppTable();
  DxfFiler filer = newFiler(OdDb::kDwgVersionR2007);
  filer->writeString(100, OD_T("AcDbEntity"));
  filer->writeName(8, OD_T("  Walls "));
  filer->writeName(6, OD_T("Continuous"));
  filer->writeInt16(62, 257);
  filer->writeInt16(60, 1);
  filer->writeDouble(48, 0.5);
  filer->writeInt16(370, 25);
  filer->writeObjectId(390, plotStyle);
  filer->writeUInt8(284, 3);
  filer->writeInt32(440, 0x02000011);
  filer->writeString(481, OD_T("dropped"));
  filer->writeInt32(92, 4);
  const OdUInt8 first[] = {1, 2};
  const OdUInt8 second[] = {3, 4};
  filer->writeBinaryChunk(310, first, 2);
  filer->writeBinaryChunk(310, second, 2);
  filer->writeString(100, OD_T("AcDbNext"));
  filer->rewind();

  OdSmartPtr<PlainEntity> entity = addEntity();
  ASSERT_EQ(entity->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(filer->isAtSubclassMarker(OD_T("AcDbNext")));
  OdDbEntityImpl* impl = entity->impl();
  EXPECT_EQ(impl->m_layerId, walls);  // found once the spaces are stripped
  EXPECT_EQ(impl->m_linetypeId, m_db->impl()->m_continuousLinetypeId);
  EXPECT_EQ(impl->m_color.colorMethod(), OdCmRawColor::kByLayer);  // 257 reads as ByLayer
  EXPECT_TRUE(impl->isInvisible());
  EXPECT_EQ(impl->m_linetypeScale, 0.5);
  EXPECT_EQ(impl->m_lineweight, 25);
  EXPECT_EQ(impl->m_plotStyleKind, 3);
  EXPECT_EQ(impl->m_plotStyleId, plotStyle);
  EXPECT_EQ(impl->m_displayFlags & OdDbEntityImpl::kShadowMask, 3);
  EXPECT_EQ(impl->m_transparency, 0x02000011u);
  EXPECT_EQ(impl->m_graphicsSize, 4u);
  OdUInt32 size = 0;
  const OdUInt8* bytes = impl->graphicsBuffer(size);
  ASSERT_EQ(size, 4u);
  EXPECT_EQ(std::string(bytes, bytes + 4), std::string("\x01\x02\x03\x04", 4));
}

TEST_F(EntityDxfFieldsTest, UnknownLayerNameMakesTheLayer) {
  DxfFiler filer = newFiler(OdDb::kDwgVersionR2007);
  filer->writeString(100, OD_T("AcDbEntity"));
  filer->writeName(8, OD_T("Later "));
  filer->rewind();
  OdSmartPtr<PlainEntity> entity = addEntity();
  ASSERT_EQ(entity->readDxfFields(filer.get()), eOk);
  // Without a load to wait for, the layer is made at once.
  const OdDbObjectId made = layerNamed(OD_T("Later"));
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(entity->fetchLayerId(), made);
}

// A file whose entities name a layer that its table defines only further on (or nowhere) gets that
// layer, as the file describes it, once the whole file is read.
TEST(EntityDxfLayerNames, ALayerNamedBeforeItIsDefinedIsTheFilesOwn) {
  OdRxModulePtr module = dbtest::startDatabaseRuntime();
  auto lines = [](std::initializer_list<const char*> list) {
    std::string out;
    for (const char* line : list) out.append(line).append("\n");
    return out;
  };
  const std::string entities = lines({"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8",  "LATER", "10", "0",
                                      "20", "0",       "11", "1",        "21", "0",    "0",  "LINE",  "8",  "NOWHERE",
                                      "10", "0",       "20", "1",        "11", "1",    "21", "1",     "0",  "ENDSEC"});
  const std::string tables =
      lines({"0", "SECTION", "2",  "TABLES", "0",  "TABLE", "2", "LAYER",      "70", "1",      "0", "LAYER",
             "2", "LATER",   "70", "0",      "62", "3",     "6", "CONTINUOUS", "0",  "ENDTAB", "0", "ENDSEC"});
  std::string bytes = entities + tables + lines({"0", "EOF"});
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  std::string written = dbtest::writeDrawingBytes(db.get(), 1, OdDb::kDwgVersionR2000);
  OdDbDatabasePtr again = dbtest::loadDrawingBytes(written);
  for (OdDbDatabase* drawing : {db.get(), again.get()}) {
    SCOPED_TRACE(drawing == db.get() ? "read" : "read back");
    std::vector<std::pair<std::string, int>> layers;
    dbtest::forEachBlockEntity(drawing, [&](const std::string& block, const OdDbObjectPtr& object) {
      OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
      if (block != "*MODEL_SPACE" || entity.isNull()) return;
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr::cast(entity->fetchLayerId().fetchObject().get());
      layers.emplace_back(dbtest::narrow(entity->fetchLayerName()),
                          layer.isNull() ? -1 : layer->color().colorIndexValue());
    });
    const std::vector<std::pair<std::string, int>> expected = {{"LATER", 3}, {"NOWHERE", 7}};
    EXPECT_EQ(layers, expected);
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(drawing->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
    int named = 0;
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance())
      named += dbtest::narrow(OdDbSymbolTableRecordPtr::cast(it->openCurrent().get())->recordName()) == "LATER";
    EXPECT_EQ(named, 1);
  }
  db = nullptr;
  again = nullptr;
  module = nullptr;
  EXPECT_TRUE(dbtest::stopDatabaseRuntime());
}

TEST_F(EntityDxfFieldsTest, UnknownLinetypeNameFallsBackToByLayer) {
  DxfFiler filer = newFiler(OdDb::kDwgVersionR2007);
  filer->writeString(100, OD_T("AcDbEntity"));
  filer->writeName(6, OD_T("NoSuchLinetype"));
  filer->rewind();
  OdSmartPtr<PlainEntity> entity = addEntity();
  ASSERT_EQ(entity->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(entity->impl()->m_linetypeId, m_db->impl()->m_byLayerLinetypeId);
}

TEST_F(EntityDxfFieldsTest, GroupSixtySevenMovesBetweenTheSpaces) {
  const OdDbObjectId paperSpace = odDbEntityLookups::paperSpace(m_db.get());
  OdSmartPtr<PlainEntity> entity = addEntity();
  for (OdInt16 value : {1, 0}) {
    DxfFiler filer = newFiler(OdDb::kDwgVersionR2007);
    filer->writeString(100, OD_T("AcDbEntity"));
    filer->writeInt16(67, value);
    filer->rewind();
    ASSERT_EQ(entity->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(entity->recordedOwnerId(), value ? paperSpace : modelSpaceId());
  }
}

TEST_F(EntityDxfFieldsTest, R12GroupsAreTheHandleLayerLinetypeAndColour) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  entity->setLinetypeById(m_db->impl()->m_byBlockLinetypeId);
  DxfFiler filer = newFiler(OdDb::kDwgVersionR12);
  entity->writeDxfFieldsR12(filer.get());
  char handle[32];
  std::snprintf(handle, sizeof(handle), "%llX",
                static_cast<unsigned long long>(OdUInt64(entity->ownId().handleValue())));
  EXPECT_EQ(filer->dump(), std::string("wrHandle 5 ") + handle + "\nwrName 8 \"0\"\nwrName 6 \"BYBLOCK\"\n");

  entity->setColorIndexValue(0);
  DxfFiler colour = newFiler(OdDb::kDwgVersionR12);
  entity->writeDxfFieldsR12(colour.get());
  EXPECT_NE(colour->dump().find("wrInt16 62 0\n"), std::string::npos);
}

TEST_F(EntityDxfFieldsTest, R12WritesOnlyEntitiesThatR12Has) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  DxfFiler r12 = newFiler(OdDb::kDwgVersionR12);
  entity->writeDxf(r12.get());
  EXPECT_EQ(r12->log().size(), 0u);  // no fixed DWG type: nothing in R12
  DxfFiler newer = newFiler(OdDb::kDwgVersionR2000, OdDbFiler::kBagFiler);
  entity->writeDxf(newer.get());
  EXPECT_EQ(newer->log().dump(0, 1), "wrString 0 \"ENTITYTESTPLAIN\"\n");
}

TEST_F(EntityDxfFieldsTest, R12GroupsAreReadUpToTheNextObject) {
  addLayer(OD_T("Old"));
  DxfFiler filer = newFiler(OdDb::kDwgVersionR12);
  filer->writeName(8, OD_T("Old"));
  filer->writeInt16(62, 3);
  filer->writeDouble(39, 2.0);
  filer->writeString(0, OD_T("LINE"));
  filer->writeInt16(62, 4);
  filer->rewind();
  OdSmartPtr<PlainEntity> entity = addEntity();
  ASSERT_EQ(entity->readDxfFieldsR12(filer.get()), eOk);
  EXPECT_EQ(entity->fetchLayerName(), OdString(OD_T("Old")));
  EXPECT_EQ(entity->fetchColorIndex(), 3);
  EXPECT_TRUE(filer->atNextObjectStart());
}

}  // namespace database_entity_dxf_fields_test

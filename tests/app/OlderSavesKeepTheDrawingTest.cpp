// An editor saves its open drawing to older versions with round-trip data (the host's default) and
// goes on working with it: the drawing in memory answers after each save as it did before, and a
// second save writes the same file as the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "render/OdDbBackground.h"
#include "render/OdDbSun.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "tests/mleader/MLeaderTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/OlderVersionSaves.h"
#include "entities/curves/OdDbLine.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/mtext/OdDbMText.h"

namespace app_older_saves_keep_the_drawing_test {

namespace {

using mleadertest::narrow;

// What an editor reads of the objects an older save converts, and what such a save parks on them.
std::string extras(const OdDbObject* object) {
  std::ostringstream out;
  out << " xdict " << !object->extensionDictionaryId().isNull() << " acad "
      << !object->xDataFor(OdString(OD_T("ACAD"))).isNull();
  return out.str();
}

std::string describeDrawing(OdDbDatabase* db) {
  std::ostringstream out;
  OdDbBlockTableRecordPtr model = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForRead));
  for (OdDbObjectIteratorPtr it = model->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    if (it->currentId().isErasedOrMissing()) continue;
    OdDbEntityPtr entity = OdDbEntityPtr::cast(it->openCurrent().get());
    if (OdDbMLeaderPtr leader = OdDbMLeader::tryCast(entity.get()); !leader.isNull())
      out << "mleader " << mleadertest::describe(leader.get()) << extras(leader.get()) << "\n";
    else if (OdDbMTextPtr text = OdDbMTextPtr::cast(entity.get()); !text.isNull())
      out << "mtext " << narrow(text->rawContents()) << " columns " << text->columnKind() << " defined "
          << text->definedHeight() << extras(text.get()) << "\n";
    else
      out << "entity " << narrow(entity->classDescriptor()->className()) << "\n";
  }
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(db->idOfTableStyleDictionary(false).fetchObject(OdDb::kForRead));
  OdDbTableStylePtr style = OdDbTableStyle::tryCast(styles->openEntry(OdString(OD_T("Parts"))).get());
  if (!style.isNull()) {
    out << "table style " << narrow(style->descriptionText()) << " flow " << style->flowUpward() << " flags "
        << style->styleFlags() << " suppressed " << style->titleRowSuppressed() << style->headerRowSuppressed()
        << " cell styles " << style->cellStyleCount() << extras(style.get()) << "\n";
  }
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  // The variable dictionary, where every save stores header variables for the file, is made by the
  // first save and stays.
  out << "named";
  for (OdDbDictionaryIteratorPtr it = named->makeIterator(OdDbDictionary::kByName); !it->isDone(); it->advance())
    if (it->entryName() != OdString(OD_T("AcDbVariableDictionary"))) out << " " << narrow(it->entryName());
  return out.str();
}

// Every live object of the drawing by handle: its class and what it writes of itself (through a
// filer that leaves the save's bookkeeping alone), one line an item. The variable dictionary,
// where a save stores header variables for the file, stays with what the first save put there:
// its entry in the named objects dictionary is left out.
std::map<OdUInt64, std::vector<std::string>> everyObject(OdDbDatabase* db) {
  std::map<OdUInt64, std::vector<std::string>> out;
  for (OdUInt64 handle = 1; handle < db->handseedRange(); ++handle) {
    const OdDbObjectId id = db->idFromHandle(OdObjectHandle(handle));
    OdDbObjectPtr object;
    if (id.isNull() || id.isErasedOrMissing() || id.openObject(object) != eOk || object.isNull()) continue;
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kBagFiler, OdDb::kDwgVersionCurrent);
    filer->setDatabase(db);
    object->writeDxf(filer.get());
    std::vector<std::string>& lines = out[handle];
    lines.push_back(narrow(object->classDescriptor()->className()));
    std::istringstream items(filer->dump());
    for (std::string line; std::getline(items, line);) {
      if (line == "wrString 3 \"AcDbVariableDictionary\"") {
        std::getline(items, line);
        continue;
      }
      lines.push_back(line);
    }
  }
  return out;
}

// What differs between two such pictures: per object its class, handle and the lines only one
// side holds. New entries of the variable dictionary and the dictionary itself are no change, nor
// are the application names the file's extended data were registered under.
std::string changesBetween(const std::map<OdUInt64, std::vector<std::string>>& before,
                           const std::map<OdUInt64, std::vector<std::string>>& after, const OdDbObjectId& variables) {
  std::ostringstream out;
  const OdUInt64 variablesHandle = variables.handleValue();
  for (const auto& [handle, lines] : before) {
    const auto now = after.find(handle);
    if (now == after.end()) {
      out << "gone " << lines[0] << " " << std::hex << handle << std::dec << "\n";
    } else if (now->second != lines && handle != variablesHandle && lines[0] != "AcDbRegAppTable") {
      out << "changed " << lines[0] << " " << std::hex << handle << std::dec << "\n";
      for (const std::string& line : lines)
        if (std::find(now->second.begin(), now->second.end(), line) == now->second.end()) out << " - " << line << "\n";
      for (const std::string& line : now->second)
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) out << " + " << line << "\n";
    }
  }
  for (const auto& [handle, lines] : after)
    if (!before.count(handle) && lines[0] != "AcDbDictionaryVar" && lines[0] != "AcDbRegAppTableRecord" &&
        handle != variablesHandle)
      out << "new " << lines[0] << " " << std::hex << handle << std::dec << "\n";
  return out.str();
}

class OlderSavesKeepTheDrawing : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    // A multileader with its text laid out vertically, which versions before R2010 cannot show.
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    leader->applyDatabaseDefaults(m_db.get());
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    mleadertest::addRoot(self->m_context, OdGePoint3d(10, 5, 0), OdGeVector3d(0, 1, 0), 2.0, {OdGePoint3d(10, 0, 0)});
    self->m_context.m_roots[0].attachmentDirection = 1;
    auto* text = static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent));
    text->m_contents = OdString(OD_T("Part\\P42"));
    text->m_location = OdGePoint3d(10, 7, 0);
    text->m_direction = OdGeVector3d(1, 0, 0);
    self->m_context.m_textHeight = 2.5;
    self->m_textAttachmentDirection = 1;
    model->addEntity(leader.get());
    leader = nullptr;
    // An MText of two columns, which no file holds: older saves split it into one MText a column.
    OdDbMTextPtr columns = OdDbMText::createObject();
    columns->applyDatabaseDefaults(m_db.get());
    columns->setCharHeight(2.0);
    columns->setRawContents(OdString(u"a\\Pb\\Pc\\Pd"));
    columns->setBoxWidth(10.0);
    columns->setDynamicColumnLayout(10.0, 1.0, true);
    columns->setDefinedHeight(7.0);
    model->addEntity(columns.get());
    columns = nullptr;
    model = nullptr;
    // A table style with a cell style of its own, which older versions keep in round-trip records.
    OdDbTableStylePtr style = OdDbTableStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    style->assignDescriptionText(OdString(OD_T("parts list")));
    style->assignStyleFlags(3);
    style->assignFlowUpward(1);
    style->assignTitleRowSuppressed(true);
    OdTableFormat custom = style->cellStyleAt(0);
    custom.cellStyleName = OdString(OD_T("Totals"));
    custom.cellStyleId = 101;
    OdDbTableStyleImpl::getImpl(style.get())->m_cellStyles.append(custom);
    style->addToDatabase(m_db.get(), OdString(OD_T("Parts")));
  }
};

}  // namespace

TEST_F(OlderSavesKeepTheDrawing, EachSaveLeavesTheDrawingAsItWasAndASecondSaveWritesTheSameDrawing) {
  dbtest::ScopedHost hosted(m_db.get(), true);
  const std::string before = describeDrawing(m_db.get());
  ASSERT_NE(before.find("mtext a\\Pb\\Pc\\Pd columns 2"), std::string::npos) << before;
  ASSERT_NE(before.find("table style parts list flow 1 flags 3"), std::string::npos) << before;
  for (int version : {OdDb::kDwgVersionCurrent, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007,
                      OdDb::kDwgVersionR2010})
    for (int kind : {0, 1}) {
      SCOPED_TRACE(std::to_string(version) + (kind ? " DXF" : " DWG"));
      std::string first = dbtest::writeDrawingBytes(m_db.get(), kind, version);
      ASSERT_FALSE(first.empty());
      EXPECT_EQ(describeDrawing(m_db.get()), before);
      // The file carries what the version cannot hold: read back, the drawing is whole.
      OdDbDatabasePtr back = dbtest::loadDrawingBytes(first, &hosted.host);
      ASSERT_FALSE(back.isNull());
      const std::string read = describeDrawing(back.get());
      EXPECT_NE(read.find("mtext a\\Pb\\Pc\\Pd columns 2"), std::string::npos) << read;
      EXPECT_NE(read.find(" dir 1 "), std::string::npos) << read;
      // A second save writes the same drawing (the entities the columns are written as get new
      // handles each time).
      std::string second = dbtest::writeDrawingBytes(m_db.get(), kind, version);
      OdDbDatabasePtr again = dbtest::loadDrawingBytes(second, &hosted.host);
      ASSERT_FALSE(again.isNull());
      EXPECT_EQ(describeDrawing(again.get()), read);
    }
}

// Each kind of object whose save conversion parks, renames or stands a proxy in for what an older
// file cannot hold, in one drawing; after each save every object writes itself as before.
TEST_F(OlderSavesKeepTheDrawing, EveryObjectWritesItselfAfterEachSaveAsBefore) {
  dbtest::ScopedHost hosted(m_db.get(), true);
  OdDbDictionaryPtr materials = OdDbDictionaryPtr::cast(m_db->idOfMaterialDictionary().fetchObject(OdDb::kForRead));
  ASSERT_FALSE(materials.isNull());
  const OdDbObjectId global = materials->entryId(OdString(OD_T("Global")));
  ASSERT_FALSE(global.isNull());
  materials = nullptr;
  {
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    // A true colour and a material of its own: round-trip groups of the entity's extended data.
    OdDbLinePtr line = OdDbLine::createObject();
    line->applyDatabaseDefaults(m_db.get());
    line->assignStartPoint(OdGePoint3d(0, 0, 0));
    line->assignEndPoint(OdGePoint3d(5, 5, 0));
    OdCmColor color;
    color.setRawValue(0xC2102030u);
    line->setColorFrom(color);
    line->setMaterialById(global);
    model->addEntity(line.get());
    // A definition whose position is locked: extended data of versions before the lock.
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->applyDatabaseDefaults(m_db.get());
    definition->setLockPositionInBlock(true);
    model->addEntity(definition.get());
  }
  {
    // A hidden layer with a material: older versions take the star and park the material.
    OdDbSymbolTablePtr layers =
        OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr hidden = OdDbLayerTableRecord::newInstance();
    hidden->setRecordName(OdString(OD_T("*Hidden")));
    hidden->setMaterialId(global);
    layers->addRecord(hidden.get());
  }
  {
    // A block with insert units, which older versions keep in extended data beside the record.
    OdDbSymbolTablePtr blocks =
        OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr bolt = OdDbBlockTableRecord::newInstance();
    bolt->setRecordName(OdString(OD_T("Bolt")));
    static_cast<OdDbBlockTableRecordImpl*>(OdDbObjectImpl::getImpl(bolt.get()))->m_insertUnits = 4;
    blocks->addRecord(bolt.get());
  }
  {
    // A multileader style with its text laid out vertically.
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
    style->assignTextAttachmentDirection(1);
    style->addToDatabase(m_db.get(), OdString(OD_T("Upright")));
    // Items an R2000 DXF cannot hold: a proxy carries them in the file.
    OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    named->putEntry(OdString(OD_T("TRUECOLORS")), record.get());
    OdResBufPtr items = OdResBuf::newWithInt32(420, 0x102030);
    record->replaceItems(items.get(), m_db.get());
  }
  const std::map<OdUInt64, std::vector<std::string>> before = everyObject(m_db.get());
  for (int version : {OdDb::kDwgVersionCurrent, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007,
                      OdDb::kDwgVersionR2010})
    for (int kind : {0, 1}) {
      SCOPED_TRACE(std::to_string(version) + (kind ? " DXF" : " DWG"));
      ASSERT_FALSE(dbtest::writeDrawingBytes(m_db.get(), kind, version).empty());
      OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
      const OdDbObjectId variables = named->entryId(OdString(OD_T("AcDbVariableDictionary")));
      named = nullptr;
      EXPECT_EQ(changesBetween(before, everyObject(m_db.get()), variables), "");
    }
  // The same drawing read from an R2004 file and saved as R2007, which gives the viewports the
  // ambient colour of that version.
  std::string older = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2004);
  OdDbDatabasePtr read = dbtest::loadDrawingBytes(older, &hosted.host);
  ASSERT_FALSE(read.isNull());
  dbtest::ScopedHost readHosted(read.get(), true);
  const std::map<OdUInt64, std::vector<std::string>> readBefore = everyObject(read.get());
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind ? "read, R2007 DXF" : "read, R2007 DWG");
    ASSERT_FALSE(dbtest::writeDrawingBytes(read.get(), kind, OdDb::kDwgVersionR2007).empty());
    OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(read->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
    const OdDbObjectId variables = named->entryId(OdString(OD_T("AcDbVariableDictionary")));
    named = nullptr;
    EXPECT_EQ(changesBetween(readBefore, everyObject(read.get()), variables), "");
  }
}

// The sun objects a DXF file holds: a "SUN" record after group 0 (the class table names it after group 1).
int sunRecords(const std::string& file) {
  std::istringstream lines(file);
  int count = 0;
  std::string previous;
  for (std::string line; std::getline(lines, line); previous = line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "SUN" && previous.find_first_not_of(" ") != std::string::npos &&
        previous.substr(previous.find_first_not_of(" ")) == "0")
      ++count;
  }
  return count;
}

// A DXF file before R2007 has no room for the viewport's sun: the file leaves it out, while the
// drawing keeps the sun and what names it, so a later save of a newer version writes it again.
TEST_F(OlderSavesKeepTheDrawing, AnOlderDxfLeavesTheSunOutOfTheFileOnly) {
  dbtest::ScopedHost hosted(m_db.get(), true);
  OdDbSymbolTablePtr viewports = OdDbSymbolTablePtr::cast(m_db->idOfViewportTable().fetchObject(OdDb::kForRead));
  const OdDbObjectId activeId = viewports->lookupId(OdString(OD_T("*Active")));
  viewports = nullptr;
  OdDbObjectId sunId, skyId;
  {
    OdDbViewportTableRecordPtr active = OdDbViewportTableRecordPtr::cast(activeId.fetchObject(OdDb::kForWrite));
    ASSERT_FALSE(active.isNull());
    sunId = active->fetchSunId();
    if (sunId.isNull()) sunId = active->attachSun(OdDbSun::newInstance().get());
    OdDbSkyBackgroundPtr sky = OdDbSkyBackground::newInstance();
    OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite));
    named->putEntry(OdString(OD_T("SKY")), sky.get());
    OdDbSkyBackgroundRecord values = sky->record();
    values.sunId = sunId;
    sky->setRecord(values);
    skyId = sky->ownId();
    active->setBackgroundId(skyId);
  }
  ASSERT_EQ(sunRecords(dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2007)), 1);
  for (int version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(sunRecords(dbtest::writeDrawingBytes(m_db.get(), 1, version)), 0);
    EXPECT_FALSE(sunId.isErasedOrMissing());
    EXPECT_FALSE(OdDbSunPtr::cast(sunId.fetchObject(OdDb::kForRead)).isNull());
    EXPECT_EQ(OdDbViewportTableRecordPtr::cast(activeId.fetchObject(OdDb::kForRead))->fetchSunId(), sunId);
    EXPECT_EQ(OdDbSkyBackgroundPtr::cast(skyId.fetchObject(OdDb::kForRead))->record().sunId, sunId);
  }
  // The DWG of R2004 keeps suns.
  std::string dwg = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2004);
  OdDbDatabasePtr back = dbtest::loadDrawingBytes(dwg, &hosted.host);
  ASSERT_FALSE(back.isNull());
  dbtest::ScopedHost backHosted(back.get(), true);
  OdDbSymbolTablePtr backViewports = OdDbSymbolTablePtr::cast(back->idOfViewportTable().fetchObject(OdDb::kForRead));
  OdDbViewportTableRecordPtr backActive =
      OdDbViewportTableRecordPtr::cast(backViewports->lookupId(OdString(OD_T("*Active"))).fetchObject(OdDb::kForRead));
  ASSERT_FALSE(backActive.isNull());
  EXPECT_FALSE(OdDbSunPtr::cast(backActive->fetchSunId().fetchObject(OdDb::kForRead)).isNull());
  EXPECT_EQ(sunRecords(dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2007)), 1);
}

// Without round-trip data an older save erases the dictionaries its version lacks for the file; the
// drawing in memory has them all back for the saves after it.
TEST_F(OlderSavesKeepTheDrawing, OlderFilesWithoutRoundTripLeaveOutDictionariesTheDrawingKeeps) {
  dbtest::ScopedHost hosted(m_db.get(), false);
  const OdChar* keys[] = {OD_T("ACAD_VISUALSTYLE"),   OD_T("ACAD_MATERIAL"), OD_T("ACAD_TABLESTYLE"),
                          OD_T("ACAD_MLEADERSTYLE"),  OD_T("ACAD_LAYOUT"),   OD_T("ACAD_PLOTSETTINGS"),
                          OD_T("ACAD_PLOTSTYLENAME"), OD_T("ACAD_COLOR")};
  auto named = [&](OdDbDatabase* db) {
    return OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  };
  std::map<std::string, OdDbObjectId> before;
  for (const OdChar* key : keys) {
    const OdDbObjectId id = named(m_db.get())->entryId(OdString(key));
    if (!id.isNull()) before[narrow(OdString(key))] = id;
  }
  ASSERT_GE(before.size(), 5u);
  for (int format : {0, 1}) {
    for (int version : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004}) {
      SCOPED_TRACE(testing::Message() << "format " << format << " version " << version);
      const std::string file = dbtest::writeDrawingBytes(m_db.get(), format, version);
      ASSERT_FALSE(file.empty());
      if (format == 1) {
        EXPECT_EQ(file.find("ACAD_VISUALSTYLE"), std::string::npos);
      }
      for (const auto& [key, id] : before) {
        EXPECT_EQ(named(m_db.get())->entryId(OdString(key.c_str())), id) << key;
        EXPECT_FALSE(id.isErasedOrMissing()) << key;
      }
    }
  }
  // A current save after them writes every dictionary again.
  std::string current = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2013);
  OdDbDatabasePtr back = dbtest::loadDrawingBytes(current, &hosted.host);
  ASSERT_FALSE(back.isNull());
  for (const auto& entry : before)
    EXPECT_TRUE(named(back.get())->hasName(OdString(entry.first.c_str()))) << entry.first;
}

}  // namespace app_older_saves_keep_the_drawing_test

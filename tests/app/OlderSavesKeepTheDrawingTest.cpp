// An editor saves its open drawing to older versions with round-trip data (the host's default) and
// goes on working with it: the drawing in memory answers after each save as it did before, and a
// second save writes the same file as the first.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/xdata/OdResBuf.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "tests/mleader/MLeaderTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/OlderVersionSaves.h"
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

// The drawing without what a save in place to an older version still leaves converted: the
// multileader laid out for the file, and the header's round-trip record.
std::string withoutInPlaceLeftovers(const std::string& drawing) {
  std::istringstream in(drawing);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line.rfind("mleader ", 0) == 0) continue;
    const std::string header = " ACDBHEADERROUNDTRIPXREC";
    if (const auto at = line.find(header); at != std::string::npos) line.erase(at, header.size());
    out += line + "\n";
  }
  return out;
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
      if (version == OdDb::kDwgVersionCurrent)
        EXPECT_EQ(describeDrawing(m_db.get()), before);
      else
        EXPECT_EQ(withoutInPlaceLeftovers(describeDrawing(m_db.get())), withoutInPlaceLeftovers(before));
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
      if (version == OdDb::kDwgVersionCurrent)
        EXPECT_EQ(describeDrawing(again.get()), read);
      else
        EXPECT_EQ(withoutInPlaceLeftovers(describeDrawing(again.get())), withoutInPlaceLeftovers(read));
    }
}

}  // namespace app_older_saves_keep_the_drawing_test

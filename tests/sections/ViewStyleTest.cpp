// The detail and section view styles: their defaults by measurement system, naming through the
// owning dictionary, their strict DXF form, their copies, and the styles of the shared drawings.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/OlderVersionSaves.h"
#include "tests/support/TestText.h"
#include "sections/OdDbDetailViewStyle.h"
#include "sections/OdDbSectionViewStyle.h"

namespace xref_ViewStyleTest {

template <class Object>
OdResult dxfCopy(const Object* source, Object* target, OdDb::DwgVersion version) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
  source->writeDxfFields(filer.get());
  filer->rewind();
  return target->readDxfFields(filer.get());
}

template <class Object>
OdResult dwgCopy(const Object* source, Object* target, OdDbFiler::FilerKind kind) {
  auto filer = OdDbRecordingDwgFiler::createObject(kind, OdDb::kDwgVersionR2010);
  source->writeDwgFields(filer.get());
  filer->rewind();
  const OdResult result = target->readDwgFields(filer.get());
  // Every value written was read: the trailing word of memory copies included.
  EXPECT_TRUE(filer->atEnd());
  return result;
}

// The entries a recording filer holds, to damage a record written whole. The log is the filer's
// own and not const; only its accessor is.
std::vector<OdDbFilerLog::Entry>& editable(OdDbRecordingDxfFiler* filer) {
  return const_cast<std::vector<OdDbFilerLog::Entry>&>(filer->log().entries());
}

class ViewStyles : public NewDatabaseFixture {
 protected:
  template <class Style>
  OdSmartPtr<Style> posted(const char* name) {
    OdSmartPtr<Style> style = Style::newInstance();
    style->postViewStyleToDb(m_db.get(), OdString(name));
    return style;
  }
};

TEST_F(ViewStyles, DefaultsFollowTheMeasurementSystem) {
  struct Case {
    int measurement;
    const char* name;
    double detailHeight, detailLabelOffset, sectionIdentifierHeight, sectionDistanceB;
    OdInt32 sectionFlags;
  } cases[] = {{0, "Imperial24", 0.24, 0.75, 0.24, 0.0, 76}, {1, "Metric50", 5.0, 15.0, 5.0, 2.5, 102}};
  for (const Case& c : cases) {
    m_db->setMEASUREMENT(c.measurement);
    OdDbDetailViewStylePtr detail = posted<OdDbDetailViewStyle>("working");
    detail->setDatabaseDefaults(nullptr);
    EXPECT_EQ(detail->getName(), OdString(c.name));
    EXPECT_DOUBLE_EQ(detail->identifierHeight(), c.detailHeight);
    EXPECT_DOUBLE_EQ(detail->labelOffset(), c.detailLabelOffset);
    EXPECT_FALSE(detail->identifierTextStyleId().isNull());
    EXPECT_EQ(detail->lineLinetypeId(), detail->thirdLinetypeId());
    EXPECT_FALSE(detail->lineLinetypeId().isNull());
    EXPECT_EQ(detail->labelPattern().indexOfText(OD_T("ViewDetailId")) >= 0, true);

    OdDbSectionViewStylePtr section = posted<OdDbSectionViewStyle>("working");
    section->setDatabaseDefaults(m_db.get());
    EXPECT_EQ(section->getName(), OdString(c.name));
    EXPECT_EQ(section->flags(), c.sectionFlags);
    EXPECT_DOUBLE_EQ(section->identifierHeight(), c.sectionIdentifierHeight);
    EXPECT_DOUBLE_EQ(section->lineDistanceB(), c.sectionDistanceB);
    EXPECT_EQ(section->hatchAngles().size(), 6u);
    // Without a "PHANTOM2" linetype the primary line is continuous.
    EXPECT_EQ(section->primaryLinetypeId(), section->secondaryLinetypeId());
    EXPECT_TRUE(section->hatchBackgroundColor().isNoneColor());
    detail->setErasedState(true);
    section->setErasedState(true);
  }
}

TEST_F(ViewStyles, ImperialSectionLinesTakePhantomTwoWhenTheDrawingHasIt) {
  OdDbSymbolTablePtr linetypes = OdDbSymbolTablePtr::cast(m_db->idOfLinetypeTable().fetchObject(OdDb::kForWrite).get());
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  record->setRecordName(OdString("phantom2"));
  const OdDbObjectId phantomId = linetypes->addRecord(record.get());
  record = nullptr;
  linetypes = nullptr;
  // The name must match exactly: a record differing in letter case is passed over.
  OdDbSectionViewStylePtr section = posted<OdDbSectionViewStyle>("s");
  section->setDatabaseDefaults(m_db.get());
  EXPECT_EQ(section->primaryLinetypeId(), section->secondaryLinetypeId());
  OdDbLinetypeTableRecordPtr::cast(phantomId.fetchObject(OdDb::kForWrite).get())->setRecordName(OdString("PHANTOM2"));
  section->setDatabaseDefaults(m_db.get());
  EXPECT_EQ(section->primaryLinetypeId(), phantomId);
  // A metric drawing keeps the continuous line.
  m_db->setMEASUREMENT(1);
  section->setDatabaseDefaults(m_db.get());
  EXPECT_EQ(section->primaryLinetypeId(), section->secondaryLinetypeId());
}

TEST_F(ViewStyles, NamesLiveInTheOwningDictionary) {
  OdDbDetailViewStylePtr loose = OdDbDetailViewStyle::newInstance();
  EXPECT_THROW(loose->getName(), OdError);
  try {
    loose->setDatabaseDefaults(m_db.get());
    ADD_FAILURE() << "a style in no dictionary was renamed";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eOwnerNotSet);
  }
  OdDbDetailViewStylePtr a = posted<OdDbDetailViewStyle>("A");
  OdDbDetailViewStylePtr b = posted<OdDbDetailViewStyle>("B");
  EXPECT_THROW(b->setName(OdString("A")), OdError);
  EXPECT_EQ(b->getName(), OdString("B"));
  EXPECT_THROW(b->setName(OdString(std::string(255, 'x').c_str())), OdError);
  b->setName(OdString("C"));
  EXPECT_EQ(b->getName(), OdString("C"));
  EXPECT_THROW(b->setDescription(OdString(std::string(256, 'd').c_str())), OdError);
  // A style in a database posts as itself.
  EXPECT_EQ(a->postViewStyleToDb(m_db.get(), OdString("other")), a->ownId());
}

TEST_F(ViewStyles, FilesRoundTripWithColoursOnlyInNewerDxf) {
  m_db->setMEASUREMENT(1);
  OdDbSectionViewStylePtr section = posted<OdDbSectionViewStyle>("s");
  section->setDatabaseDefaults(m_db.get());
  OdDbDetailViewStylePtr detail = posted<OdDbDetailViewStyle>("d");
  detail->setDatabaseDefaults(m_db.get());
  for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
    OdDbSectionViewStylePtr s = OdDbSectionViewStyle::newInstance();
    ASSERT_EQ(dwgCopy(section.get(), s.get(), kind), eOk);
    EXPECT_EQ(s->labelPattern(), section->labelPattern());
    EXPECT_EQ(s->hatchAngles().size(), 6u);
    OdDbDetailViewStylePtr d = OdDbDetailViewStyle::newInstance();
    ASSERT_EQ(dwgCopy(detail.get(), d.get(), kind), eOk);
    EXPECT_DOUBLE_EQ(d->identifierHeight(), 5.0);
  }
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2010}) {
    OdDbSectionViewStylePtr s = OdDbSectionViewStyle::newInstance();
    ASSERT_EQ(dxfCopy(section.get(), s.get(), version), eOk) << version;
    EXPECT_EQ(s->labelPattern(), section->labelPattern());
    EXPECT_EQ(s->excludedCharacters(), OdString("I, O, Q, S, X, Z"));
    EXPECT_TRUE(s->hatchBackgroundColor().isNoneColor()) << version;
    EXPECT_TRUE(s->hatchColor().isByLayerColor()) << version;
    OdDbDetailViewStylePtr d = OdDbDetailViewStyle::newInstance();
    ASSERT_EQ(dxfCopy(detail.get(), d.get(), version), eOk) << version;
    EXPECT_TRUE(d->thirdColor().isByLayerColor());
    EXPECT_EQ(d->labelPattern(), detail->labelPattern());
  }
}

TEST_F(ViewStyles, OutOfOrderDxfMakesAProxy) {
  OdDbSectionViewStylePtr source = posted<OdDbSectionViewStyle>("s");
  source->setDatabaseDefaults(m_db.get());
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  source->writeDxfFields(filer.get());
  // The angle count promises one angle more than the groups that follow.
  auto& entries = editable(filer.get());
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->groupCode == 90) {
      it->integer = 7;
      break;
    }
  }
  filer->rewind();
  OdDbSectionViewStylePtr read = OdDbSectionViewStyle::newInstance();
  EXPECT_EQ(read->readDxfFields(filer.get()), eMakeMeProxy);
  EXPECT_EQ(read->hatchAngles().size(), 0u);  // nothing of a bad record is taken

  // A class version it does not know, in either file kind.
  OdDbDetailViewStylePtr detail = posted<OdDbDetailViewStyle>("d");
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  detail->writeDxfFields(dxf.get());
  bool changed = false;
  for (auto& entry : editable(dxf.get()))
    if (!changed && entry.groupCode == 71) entry.integer = 9, changed = true;
  dxf->rewind();
  OdDbDetailViewStylePtr other = OdDbDetailViewStyle::newInstance();
  EXPECT_EQ(other->readDxfFields(dxf.get()), eMakeMeProxy);
}

// Before a save to an older version: R14 and older know no view styles. R13 and R14 get a proxy
// holding the style when the host keeps round-trip data; otherwise, and for R12, it is erased.
// The named objects dictionary passes the step on to the styles in its style dictionaries (for
// versions that have dictionaries).
TEST_F(ViewStyles, SavesToOlderVersionsReplaceOrDropThem) {
  int made = 0;
  dbtest::forEachOlderSave(m_db.get(), [&](const dbtest::OlderSaveCase& c, int format) {
    // One style asked directly, one reached through the named objects dictionary.
    const std::string name = "style" + std::to_string(++made);
    OdDbObjectId detailId = posted<OdDbDetailViewStyle>(name.c_str())->ownId();
    OdDbObjectId sectionId = posted<OdDbSectionViewStyle>(name.c_str())->ownId();
    {
      OdDbObjectPtr detail = detailId.fetchObject(OdDb::kForRead);
      OdDbObjectImpl::getImpl(detail.get())->downgradeForSave(detail.get(), format, c.version);
    }
    {
      // An R12 file holds no dictionaries at all, so they pass nothing on for it.
      OdDbObjectPtr from = c.version > OdDb::kDwgVersionR12
                               ? m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead)
                               : sectionId.fetchObject(OdDb::kForRead);
      OdDbObjectImpl::getImpl(from.get())->downgradeForSave(from.get(), format, c.version);
    }
    EXPECT_STREQ(dbtest::whatBecameOf(detailId), c.expected);
    EXPECT_STREQ(dbtest::whatBecameOf(sectionId), c.expected);
    // Leave no style behind for the next case.
    for (const OdDbObjectId& id : {detailId, sectionId})
      if (!id.isErasedOrMissing()) id.fetchObject(OdDb::kForWrite)->setErasedState(true);
  });
}

// --- The shared drawings ------------------------------------------------------------------------

// How many records of a kind an ASCII DXF holds (group 0 then the name).
size_t recordsOf(const std::string& bytes, const std::string& name) {
  size_t count = 0;
  for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + name.size())) {
    const size_t lineStart = bytes.rfind('\n', at ? at - 1 : 0);
    if (lineStart == std::string::npos || lineStart + 1 != at || lineStart < 2) continue;
    const size_t end = at + name.size();
    if (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') continue;
    const size_t codeStart = bytes.rfind('\n', lineStart - 1);
    std::string code = bytes.substr(codeStart + 1, lineStart - codeStart - 1);
    while (!code.empty() && (code.back() == '\r' || code.back() == ' ')) code.pop_back();
    while (!code.empty() && code.front() == ' ') code.erase(0, 1);
    if (code == "0") ++count;
  }
  return count;
}

// A whole save: an R14 file carries the style as a proxy object (or not at all without round-trip
// data), R2000 as itself; DXF and DWG alike. Read again, the proxy gives the style back.
TEST_F(ViewStyles, OlderFilesCarryThemAsProxiesOrNotAtAll) {
  struct Case {
    int version;
    bool roundTrip;
    const char* inFile;  // "style", "proxy" or "none"
    const char* readAgain;
  };
  const Case cases[] = {{OdDb::kDwgVersionR14, true, "proxy", "style"},
                        {OdDb::kDwgVersionR14, false, "none", "none"},
                        {OdDb::kDwgVersionR2000, false, "style", "style"}};
  OdStaticRxObject<OdDbHostAppServices> host;
  for (const Case& c : cases) {
    for (int kind : {1, 0}) {
      SCOPED_TRACE(std::to_string(c.version) + (c.roundTrip ? " round trip" : "") + (kind ? " DXF" : " DWG"));
      // A drawing of its own each time: the save changes the drawing it writes.
      m_db = dbtest::newDatabase();
      m_db->createInitialContents(0);
      OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
      host.setSaveRoundTrip(c.roundTrip);
      posted<OdDbDetailViewStyle>("saved");
      std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, c.version);
      OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
      if (kind == 1) {
        EXPECT_EQ(recordsOf(bytes, "ACDBDETAILVIEWSTYLE") > 0, std::string(c.inFile) == "style");
        EXPECT_EQ(recordsOf(bytes, "ACAD_PROXY_OBJECT") > 0, std::string(c.inFile) == "proxy");
      }
      OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes);
      OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(read->idOfNamedObjectsDictionary().fetchObject().get());
      OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(named->openEntry(OdString("ACAD_DETAILVIEWSTYLE")).get());
      OdDbObjectPtr entry = styles.isNull() ? OdDbObjectPtr() : styles->openEntry(OdString("saved"));
      const char* got = entry.isNull()                                             ? "none"
                        : !OdSmartPtr<OdDbProxyObject>::cast(entry.get()).isNull() ? "proxy"
                        : !OdDbDetailViewStylePtr::cast(entry.get()).isNull()      ? "style"
                                                                                   : "other";
      EXPECT_STREQ(got, c.readAgain);
    }
  }
}

using ViewStylesOfSharedDrawings = corpus::DrawingTest;

corpus::Coverage coverage("drawings with view styles");

TEST_P(ViewStylesOfSharedDrawings, LoadAsTheirOwnClasses) {
  const corpus::Drawing& drawing = GetParam();
  if (const char* why = corpus::faultLeftToItsPart("ViewStylesOfSharedDrawings", drawing.file)) GTEST_SKIP() << why;
  if (!drawing.isDxf()) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull() || load.bytes.rfind("AutoCAD Binary DXF", 0) == 0) return;
  const size_t details = recordsOf(load.bytes, "ACDBDETAILVIEWSTYLE");
  const size_t sections = recordsOf(load.bytes, "ACDBSECTIONVIEWSTYLE");
  if (!details && !sections) return;
  OdDbDatabase* db = const_cast<OdDbDatabase*>(load.db.get());
  size_t loadedDetails = 0, loadedSections = 0;
  for (OdUInt64 h = 1; h < std::min<OdUInt64>(db->handseedRange(), OdUInt64(1) << 22); ++h) {
    OdDbObjectPtr object = db->idFromHandle(OdObjectHandle(h)).fetchObject();
    if (object.isNull()) continue;
    if (auto detail = OdDbDetailViewStylePtr::cast(object.get()); !detail.isNull()) {
      ++loadedDetails;
      // Each is filed under the name of its measurement system's preset or the user's own.
      EXPECT_FALSE(detail->getName().isEmpty());
      EXPECT_GT(detail->identifierHeight(), 0.0);
    } else if (auto section = OdDbSectionViewStylePtr::cast(object.get()); !section.isNull()) {
      ++loadedSections;
      EXPECT_FALSE(section->hatchPattern().isEmpty());
    }
  }
  EXPECT_EQ(loadedDetails, details);
  EXPECT_EQ(loadedSections, sections);
  coverage.note(drawing);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ViewStylesOfSharedDrawings, ::testing::ValuesIn(corpus::parameters()),
                         corpus::testName);

}  // namespace xref_ViewStyleTest

// The drawing header as an object: the references an id filer collects from it, and the
// orthographic reference UCS records kept through every file format.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "tests/xref/XrefFixtures.h"

namespace xref_HeaderReferencesTest {

using namespace xreftest;

// Notes the references written to it and counts the plain values.
class NotingFiler : public OdIdFiler {
 public:
  // The kind is chosen per filer because the header writes differently for different kinds, as the
  // first test shows with three of them.
  explicit NotingFiler(OdDbFiler::FilerKind kind) : m_kind(kind) {}
  OdDbFiler::FilerKind kindOfFiler() const override { return m_kind; }
  // All four strengths of reference end in the same list, since the test asks whether an id was
  // written and not how it is owned.
  void writeHardOwnerRef(const OdDbObjectId& id) override { note(id); }
  void writeHardPointerRef(const OdDbObjectId& id) override { note(id); }
  void writeSoftOwnerRef(const OdDbObjectId& id) override { note(id); }
  void writeSoftPointerRef(const OdDbObjectId& id) override { note(id); }
  // These announcements are kept apart from the written references, so the test can tell that an
  // id filer receives none and a write-block filer one.
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType) override { noted.push_back(id); }
  bool holds(const OdDbObjectId& id) const { return std::find(refs.begin(), refs.end(), id) != refs.end(); }
  void note(const OdDbObjectId& id) {
    // Null ids are left out, so holds gives false for a null id and a drawing that lacks one of
    // the expected records fails the check.
    if (!id.isNull()) refs.push_back(id);
  }
  std::vector<OdDbObjectId> refs;
  std::vector<OdDbObjectId> noted;

 private:
  OdDbFiler::FilerKind m_kind;
};

class HeaderReferences : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // The drawing is made by m_host, whose application settings the last test changes to see them
    // appear in the header.
    m_db = m_host.newDatabase(true, 1);
  }
  void TearDown() override {
    // The drawing is released before the base class takes down its environment.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbObjectId addUcs(const char* name) {
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfUcsTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbUCSTableRecordPtr ucs = OdDbUCSTableRecord::newInstance();
    // The record gets its name before it joins the table, which finds its records by name.
    ucs->setRecordName(OdString(name));
    return table->addRecord(ucs.get());
  }
  OdStaticRxObject<FolderHost> m_host;
  OdDbDatabasePtr m_db;
};

TEST_F(HeaderReferences, AnIdFilerCollectsTheTablesRootsAndSpaces) {
  for (OdDbFiler::FilerKind kind : {OdDbFiler::kIdFiler, OdDbFiler::kPurgeFiler}) {
    // A fresh filer for each kind keeps ids collected in the first pass from satisfying the
    // second.
    OdStaticRxObject<NotingFiler> filer(kind);
    m_db->writeDwgFields(&filer);
    OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_db);
    // The list joins ids from three places: the tables and spaces the database reports, the font
    // table of its filing object, and the current layer, text style and linetype of its header.
    for (const OdDbObjectId& id :
         {m_db->idOfBlockTable(), m_db->idOfLayerTable(), m_db->idOfTextStyleTable(), m_db->idOfLinetypeTable(),
          m_db->idOfViewTable(), m_db->idOfUcsTable(), m_db->idOfViewportTable(), m_db->idOfRegAppTable(),
          m_db->idOfDimStyleTable(), impl->fontTableId(), m_db->idOfNamedObjectsDictionary(), m_db->idOfModelSpace(),
          m_db->idOfPaperSpace(), impl->header().CLAYER, impl->header().TEXTSTYLE, impl->header().CELTYPE})
      EXPECT_TRUE(filer.holds(id)) << "kind " << kind << " lacks handle " << std::hex << OdUInt64(id.handleValue());
    EXPECT_TRUE(filer.noted.empty());
  }
  // A write-block copy filer hears that the "ACAD" application is needed.
  OdStaticRxObject<NotingFiler> wblock(OdDbFiler::kWblockCloneFiler);
  m_db->writeDwgFields(&wblock);
  // Exactly one announcement is expected, so a repeated one would fail here too.
  ASSERT_EQ(wblock.noted.size(), 1u);
  EXPECT_EQ(wblock.noted[0], OdDbDatabaseCachedIds::of(m_db)->acadRegAppId());
}

// One file format and version to send the drawing through. As the labels show, version 21 stands
// for R14, 23 for 2000 and 31 for 2013.
struct OrthoCase {
  const char* label;
  int kind;  // 0 DWG, 1 DXF
  int version;  // file version
};

class OrthoReferences : public HeaderReferences, public ::testing::WithParamInterface<OrthoCase> {};

TEST_P(OrthoReferences, AreKeptThroughTheFile) {
  const OrthoCase& c = GetParam();
  const OdDbObjectId top = addUcs("TOPREF");
  const OdDbObjectId sheet = addUcs("SHEETREF");
  // The accessors return references, so assigning to them sets the drawing's records directly.
  // Model and paper space get different records, which would show if a file format exchanged the
  // two.
  OdDbDatabaseCachedIds::of(m_db)->ucsOrthoRef() = top;
  OdDbDatabaseCachedIds::of(m_db)->pucsOrthoRef() = sheet;
  std::string bytes = dbtest::writeDrawingBytes(m_db.get(), c.kind, c.version);
  OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes);
  // Ids belong to their own drawing and cannot be compared across the save, so the records are
  // compared by name. A null id gives an empty string, which turns a lost reference into a
  // readable mismatch instead of an error from the fetch.
  auto nameOf = [](const OdDbObjectId& id) {
    if (id.isNull()) return std::string();
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get());
    return dbtest::narrow(record->recordName());
  };
  EXPECT_EQ(nameOf(OdDbDatabaseCachedIds::of(back)->ucsOrthoRef()), "TOPREF");
  EXPECT_EQ(nameOf(OdDbDatabaseCachedIds::of(back)->pucsOrthoRef()), "SHEETREF");
}

INSTANTIATE_TEST_SUITE_P(Formats, OrthoReferences,
                         ::testing::Values(OrthoCase{"dwg_2000", 0, 23}, OrthoCase{"dxf_r14", 1, 21},
                                           OrthoCase{"dwg_r14", 0, 21}, OrthoCase{"dxf_2013", 1, 31}),
                         [](const ::testing::TestParamInfo<OrthoCase>& info) { return std::string(info.param.label); });

}  // namespace xref_HeaderReferencesTest

namespace xref_HeaderReferencesTest {

// Notes the flags and 16-bit values written, in a version of choice.
class ValueFiler : public OdIdFiler {
 public:
  // The version is handed in because the header decides by it whether to write the application
  // settings.
  explicit ValueFiler(int version) : m_version(version) {}
  OdDbFiler::FilerKind kindOfFiler() const override { return kCopyFiler; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenance = nullptr) const override {
    // The maintenance pointer is optional and null by default, so it is tested before it is
    // written through.
    if (maintenance) *maintenance = 0;
    return static_cast<OdDb::DwgVersion>(m_version);
  }
  // Flags and 16-bit numbers share one list in the order written, flags as 1 or 0, so two writings
  // of the same drawing can be compared position by position.
  void writeBool(bool value) override { values.push_back(value ? 1 : 0); }
  void writeInt16(OdInt16 value) override { values.push_back(value); }
  std::vector<int> values;

 private:
  int m_version;
};

// R14 files carry the application settings in their header; later files do not.
TEST_F(HeaderReferences, OldFilesTakeTheApplicationSettingsFromTheHost) {
  for (int version : {21, 23}) {
    // Sets the host's snap mode and blip flag, writes the unchanged drawing to a new filer and
    // returns the values. Since the drawing stays the same, a difference between two calls comes
    // from the host.
    auto written = [&](OdInt16 osmode, bool blips) {
      m_host.setOSMODE(osmode);
      m_host.setBLIPMODE(blips);
      OdStaticRxObject<ValueFiler> filer(version);
      m_db->writeDwgFields(&filer);
      return filer.values;
    };
    const std::vector<int> before = written(37, false);
    const std::vector<int> after = written(7, true);
    // The lists must differ for version 21 and be equal for 23, so the one comparison covers both
    // directions.
    EXPECT_EQ(after != before, version == 21) << "version " << version;
    if (version == 21) {
      // Exactly two values changed: the flag and the snap mode.
      ASSERT_EQ(after.size(), before.size());
      // The snap mode goes from 37 to 7 and the flag from 0 to 1, one position each. The size
      // check comes first because the loop reads both lists with the same index.
      int changed = 0;
      for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
      EXPECT_EQ(changed, 2);
    }
  }
  m_host.setOSMODE(37);
  m_host.setBLIPMODE(false);
}

}  // namespace xref_HeaderReferencesTest

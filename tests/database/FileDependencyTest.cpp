// The file dependency manager of a database: entries added, counted, found, released and walked,
// and the links through which records register their files.

#include <map>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdFileDependencyManager.h"

namespace database_file_dependency_test {

namespace {

// Keeps the low byte of each code unit, so "a.shx" comes through unchanged while wider characters
// would be cut. That is enough for the plain names compared and used as map keys here.
std::string narrowText(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.codeUnitAt(i));
  return out;
}

// Finds the files it was told about, and reads drawings it was given.
class LocatingHost : public OdDbHostAppServices {
 public:
  // A name left out is answered with an empty string, which is how the tests make a file count as
  // not found.
  std::map<std::string, std::string> paths;  // name -> found path
  std::vector<int> hints;
  // Keyed by the found path, not by the name of the entry. The map holds a reference to its
  // databases, so TearDown has to empty it.
  std::map<std::string, OdRxObjectPtr> drawings;  // path -> database
  int drawingsRead = 0;

  // The hint is recorded before the lookup, so a search that finds nothing still shows in hints.
  OdString locateFile(const OdString& fileName, OdDbDatabase*, OdInt32 hint) override {
    hints.push_back(hint);
    const auto found = paths.find(narrowText(fileName));
    return found == paths.end() ? OdString() : OdString(found->second.c_str());
  }
  OdRxObjectPtr readDrawingFile(const OdString& path, bool, bool, OdInt32, const OdString&) override {
    ++drawingsRead;
    const auto found = drawings.find(narrowText(path));
    return found == drawings.end() ? OdRxObjectPtr() : found->second;
  }
};

const OdString kText(OD_T("Acad:Text"));
const OdString kXref(OD_T("Acad:XRef"));
const OdString kImage(OD_T("Acad:Image"));

}  // namespace

class FileDependencyTest : public DatabaseModuleFixture {
 protected:
  // The host is set before a test can add anything. A failed ASSERT here keeps the test body from
  // running, so the tests use both pointers unchecked.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->impl()->setHostAppServices(&m_host);
    m_manager = fileDependencyManagerOf(m_db);
    ASSERT_FALSE(m_manager.isNull());
  }
  // The fixture object outlives TearDown, so the manager, the database and the host's drawings are
  // let go by hand. Otherwise its destructor would release them after the base class has finished
  // its own TearDown.
  void TearDown() override {
    m_manager = nullptr;
    m_db = nullptr;
    m_host.drawings.clear();
    DatabaseModuleFixture::TearDown();
  }
  // True as the last argument takes the entry as it stands, without asking whether its file can be
  // found. A missing entry gives -1, which no expected count equals.
  OdInt32 referencesOf(OdUInt32 index) {
    OdFileDependencyInfoPtr entry;
    EXPECT_EQ(m_manager->entryAtIndex(index, entry, true), eOk);
    return entry.isNull() ? -1 : entry->m_referenceCount;
  }
  // The manager holds the position of the iteration, so one walk has to end before another begins.
  // Index 0 ends it, and the limit of 50 turns an endless iteration into a wrong result instead of
  // a hang.
  std::vector<OdUInt32> walk(const OdString& filter, bool modifiedOnly, bool graphicsOnly, bool xrefTree) {
    m_manager->beginIteration(filter, modifiedOnly, graphicsOnly, xrefTree);
    std::vector<OdUInt32> out;
    for (OdUInt32 index = m_manager->nextIteratedIndex(); index != 0 && out.size() < 50;
         index = m_manager->nextIteratedIndex())
      out.push_back(index);
    return out;
  }

  // Declared before m_db because the database is given its address: members are destroyed in
  // reverse order, so the host goes last.
  OdStaticRxObject<LocatingHost> m_host;
  OdDbDatabasePtr m_db;
  OdFileDependencyManagerPtr m_manager;
};

TEST_F(FileDependencyTest, EntriesAreCountedPerFileAndFeatureAndKeepTheirIndex) {
  m_host.paths = {{"a.shx", "a.shx"}, {"plan.dwg", "plan.dwg"}};
  EXPECT_EQ(m_manager->entryCount(), 0u);
  OdFileDependencyInfoPtr entry;
  EXPECT_EQ(m_manager->entryAtIndex(0, entry, true), eInvalidIndex);

  const OdUInt32 font = m_manager->addEntry(kText, OdString(OD_T("a.shx")), false, false);
  EXPECT_EQ(font, 1u);
  EXPECT_EQ(m_manager->addEntry(kText, OdString(OD_T("a.shx")), false, false), font);
  EXPECT_EQ(referencesOf(font), 2);
  // With true as the last argument an entry already there is returned but not counted again.
  EXPECT_EQ(m_manager->addEntry(kText, OdString(OD_T("a.shx")), false, true), font);
  EXPECT_EQ(referencesOf(font), 2);

  // One file under two features is two entries.
  const OdUInt32 xref = m_manager->addEntry(kXref, OdString(OD_T("plan.dwg")), true, false);
  const OdUInt32 image = m_manager->addEntry(kImage, OdString(OD_T("plan.dwg")), true, false);
  EXPECT_NE(xref, image);
  EXPECT_EQ(m_manager->entryForFile(kImage, OdString(OD_T("plan.dwg")), entry, true), eOk);
  EXPECT_EQ(entry->m_index, image);
  EXPECT_EQ(narrowText(entry->m_feature), "Acad:Image");
  EXPECT_EQ(entry->m_affectsGraphics, 1);
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("b.shx")), entry, true), eKeyNotFound);
  // Five adds made three entries: one for the three adds of a.shx, and one for plan.dwg under each
  // of its two features.
  EXPECT_EQ(m_manager->entryCount(), 3u);

  // Released below one reference, the entry loses its object; adding it again reuses the index.
  EXPECT_EQ(m_manager->releaseEntryAtIndex(font, false), eOk);
  // The two counted adds are undone one by one, from 2 to 1 by index and from 1 to 0 by name; at 0
  // the index stops answering.
  EXPECT_EQ(referencesOf(font), 1);
  EXPECT_EQ(m_manager->releaseEntryForFile(kText, OdString(OD_T("a.shx")), false), eOk);
  EXPECT_EQ(m_manager->entryAtIndex(font, entry, true), eInvalidIndex);
  EXPECT_EQ(m_manager->releaseEntryAtIndex(font, false), eInvalidIndex);
  EXPECT_EQ(m_manager->addEntry(kText, OdString(OD_T("a.shx")), false, false), font);
  EXPECT_EQ(referencesOf(font), 1);

  // Forced release ignores the count.
  m_manager->addEntry(kXref, OdString(OD_T("plan.dwg")), true, false);
  // The second add brought this entry to 2, so a plain release would have left it at 1.
  EXPECT_EQ(m_manager->releaseEntryAtIndex(xref, true), eOk);
  EXPECT_EQ(m_manager->entryAtIndex(xref, entry, true), eInvalidIndex);
}

TEST_F(FileDependencyTest, ResolutionSplitsTheFoundPathAndDropsFilesNotFound) {
  m_host.paths = {{"a.shx", "/fonts/shx/a.shx"}, {"b.shx", "b.shx"}};
  const OdUInt32 a = m_manager->addEntry(kText, OdString(OD_T("a.shx")), false, false);
  m_manager->addEntry(kText, OdString(OD_T("b.shx")), false, false);
  m_manager->addEntry(kText, OdString(OD_T("missing.shx")), false, false);

  OdFileDependencyInfoPtr entry;
  // False as the last argument resolves the file first. "/fonts/shx/a.shx" is cut after its last
  // slash, so the path keeps the slash and the name is "a.shx".
  EXPECT_EQ(m_manager->entryAtIndex(a, entry, false), eOk);
  EXPECT_EQ(narrowText(entry->m_fileName), "a.shx");
  EXPECT_EQ(narrowText(entry->m_foundPath), "/fonts/shx/");
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("b.shx")), entry, false), eOk);
  EXPECT_EQ(narrowText(entry->m_fileName), "b.shx");
  EXPECT_TRUE(entry->m_foundPath.isEmpty());  // found as given

  // The pointer still held b.shx from the lookup above. A failed lookup has to clear it, or the
  // old entry could be taken for the answer.
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("missing.shx")), entry, false), eKeyNotFound);
  EXPECT_TRUE(entry.isNull());
  // Taking entries as they stand does not bring the file back: the failed search removed its
  // entry, leaving two of three.
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("missing.shx")), entry, true), eKeyNotFound);
  EXPECT_EQ(m_manager->entryCount(), 2u);
  EXPECT_EQ(m_manager->refreshEntryForFile(kText, OdString(OD_T("missing.shx"))), eKeyNotFound);
}

TEST_F(FileDependencyTest, SearchHintsFollowTheFeature) {
  const struct {
    const OdChar* feature;
    int hint;
  } cases[] = {{OD_T("Acad:XRef"), 5}, {OD_T("Acad:Text"), 1}, {OD_T("Acad:Image"), 4}, {OD_T("Acad:PlotStyle"), 0}};
  for (const auto& c : cases) {
    m_host.hints.clear();
    OdFileDependencyInfoPtr entry;
    const OdUInt32 index = m_manager->addEntry(OdString(c.feature), OdString(OD_T("x")), false, false);
    // The status is ignored because the host knows no "x"; what matters is that the add and this
    // lookup together search once.
    m_manager->entryAtIndex(index, entry, false);
    ASSERT_EQ(m_host.hints.size(), 1u);
    EXPECT_EQ(m_host.hints[0], c.hint) << narrowText(OdString(c.feature));
  }
}

TEST_F(FileDependencyTest, IndexesAboveTheNestedOffsetNameTheirPosition) {
  m_host.paths = {{"a.shx", "a.shx"}};
  OdUInt32 last = 0;
  for (int n = 0; n < 5; ++n) {
    OdString name(OD_T("f"));
    name += static_cast<OdChar>(u'0' + n);
    last = m_manager->addEntry(kText, name, false, false);
  }
  ASSERT_EQ(last, 5u);
  OdFileDependencyInfoPtr entry;
  // 0x10005 less the offset 0x10000 is position 5, the file f4. The offset alone leaves position
  // 0, which holds no entry.
  EXPECT_EQ(m_manager->entryAtIndex(0x10005, entry, true), eOk);
  EXPECT_EQ(entry->m_index, 5u);
  EXPECT_EQ(m_manager->entryAtIndex(0x10000, entry, true), eInvalidIndex);
  EXPECT_EQ(m_manager->refreshEntryAtIndex(0x10000), eInvalidIndex);
}

TEST_F(FileDependencyTest, IterationFiltersByFeatureAndFlags) {
  m_host.paths = {{"a.shx", "a.shx"}, {"b.shx", "b.shx"}, {"pic.png", "pic.png"}};
  EXPECT_EQ(m_manager->nextIteratedIndex(), 0u);  // nothing begun
  const OdUInt32 a = m_manager->addEntry(kText, OdString(OD_T("a.shx")), false, false);
  const OdUInt32 b = m_manager->addEntry(kText, OdString(OD_T("b.shx")), false, false);
  const OdUInt32 pic = m_manager->addEntry(kImage, OdString(OD_T("pic.png")), true, false);
  // The host cannot find this file, so even the unfiltered walk below leaves it out.
  m_manager->addEntry(kText, OdString(OD_T("gone.shx")), false, false);

  EXPECT_EQ(walk(OdString(), false, false, false), (std::vector<OdUInt32>{a, b, pic}));
  EXPECT_EQ(walk(kText, false, false, false), (std::vector<OdUInt32>{a, b}));
  EXPECT_EQ(walk(OdString(), false, true, false), (std::vector<OdUInt32>{pic}));
  // An explicit refresh clears the modified mark of a new entry.
  EXPECT_EQ(m_manager->refreshEntryAtIndex(b), eOk);
  // The earlier walks left the modified mark on a and pic, so walking over an entry does not count
  // as refreshing it.
  EXPECT_EQ(walk(OdString(), true, false, false), (std::vector<OdUInt32>{a, pic}));

  OdRxDictionaryPtr features;
  m_manager->collectFeatures(features);
  ASSERT_FALSE(features.isNull());
  EXPECT_EQ(features->entryCount(), 2u);
  EXPECT_TRUE(features->hasKey(kText));
  EXPECT_TRUE(features->hasKey(kImage));
}

TEST_F(FileDependencyTest, WalkingTheXrefTreeLoadsEachDrawingOnceAndCopiesItsEntries) {
  // The attached drawing attaches itself and uses one font of its own.
  OdDbDatabasePtr attached = dbtest::newDatabase();
  attached->impl()->setHostAppServices(&m_host);
  m_host.paths = {{"plan.dwg", "/d/plan.dwg"}, {"n.shx", "n.shx"}};
  m_host.drawings["/d/plan.dwg"] = OdRxObjectPtr(attached);
  OdFileDependencyManagerPtr nested = fileDependencyManagerOf(attached);
  // The drawing names itself, so a walk that did not remember what it had loaded would read it
  // again without end.
  nested->addEntry(kXref, OdString(OD_T("plan.dwg")), true, false);
  nested->addEntry(kText, OdString(OD_T("n.shx")), false, false);
  attached = nullptr;

  const OdUInt32 xref = m_manager->addEntry(kXref, OdString(OD_T("plan.dwg")), true, false);
  const std::vector<OdUInt32> walked = walk(OdString(), false, false, true);
  EXPECT_EQ(m_host.drawingsRead, 1);
  // Two indexes, not three: the nested drawing's entry for itself is not returned beside the xref
  // that led to it.
  ASSERT_EQ(walked.size(), 2u);
  EXPECT_EQ(walked[0], xref);
  EXPECT_GT(walked[1], 0x10000u);  // the nested font, copied in
  OdFileDependencyInfoPtr entry;
  ASSERT_EQ(m_manager->entryAtIndex(walked[1], entry, true), eOk);
  EXPECT_EQ(narrowText(entry->m_fullFileName), "n.shx");

  // Without the walk the copies are not returned; dropping them removes them.
  EXPECT_EQ(walk(OdString(), false, false, false), (std::vector<OdUInt32>{xref}));
  m_manager->dropNestedCopies();
  EXPECT_EQ(m_manager->entryAtIndex(walked[1], entry, true), eInvalidIndex);
}

TEST_F(FileDependencyTest, LinksRegisterTheirFileWithTheDatabase) {
  OdDbFileDependencyLink link(kText);
  link.replaceFileName(OdString(), m_db, true);  // empty to empty: nothing
  EXPECT_FALSE(link.isRegistered());

  // Outside a file read the manager is not touched.
  link.replaceFileName(OdString(OD_T("a.shx")), m_db, false);
  // The state belongs to the link alone: it is true here although the manager has no entry for the
  // file.
  EXPECT_TRUE(link.isRegistered());
  OdFileDependencyInfoPtr entry;
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("a.shx")), entry, true), eKeyNotFound);

  // From a file without a database the registered state stays.
  OdDbFileDependencyLink loose(kText);
  loose.replaceFileName(OdString(OD_T("c.shx")), nullptr, true);
  EXPECT_FALSE(loose.isRegistered());
  // The link kept its name while it had no database, so registering it later needs nothing but the
  // database.
  loose.registerWith(m_db);
  EXPECT_TRUE(loose.isRegistered());
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("c.shx")), entry, true), eOk);

  // Renaming from a file releases the old entry and adds the new one.
  link.replaceFileName(OdString(OD_T("b.shx")), m_db, true);
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("b.shx")), entry, true), eOk);
  EXPECT_EQ(entry->m_referenceCount, 1);
  link.replaceFileName(OdString(), m_db, true);
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("b.shx")), entry, true), eKeyNotFound);
  // An empty name takes the entry away but leaves the state true, so the state does not prove that
  // an entry exists.
  EXPECT_TRUE(link.isRegistered());

  // Erase and unerase.
  loose.setRegistered(true, m_db);
  // The first argument acts as the erased state: true releases the entry and ends the
  // registration, false adds the entry again under the name the link kept.
  EXPECT_FALSE(loose.isRegistered());
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("c.shx")), entry, true), eKeyNotFound);
  loose.setRegistered(false, m_db);
  EXPECT_TRUE(loose.isRegistered());
  EXPECT_EQ(m_manager->entryForFile(kText, OdString(OD_T("c.shx")), entry, true), eOk);
}

}  // namespace database_file_dependency_test

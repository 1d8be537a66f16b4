// Loading external references: the referenced geometry, its layers in the host, nested references,
// missing files, circular references, deep chains and paths that try to leave the folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbScale.h"
#include "render/OdDbMaterial.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "tests/xref/XrefFixtures.h"
#include "xref/OdDbXrefLoader.h"

namespace xref_XrefLoadTest {

using namespace xreftest;
namespace fs = std::filesystem;
using Impl = OdDbBlockTableRecordImpl;

// Gives each test an empty folder and a host with fresh counters, since gtest builds a new fixture
// object for each test. Tests write their drawings through m_host and open them with it again, so
// its lists show what the loads asked for.
class XrefLoad : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A parameterized test's name contains a slash, as in "NeverLeaveTheSearchedFolders/beside",
    // so its folder is two levels deep.
    m_folder = std::make_unique<ScratchFolder>(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    m_folder.reset();
    DatabaseModuleFixture::TearDown();
  }
  fs::path at(const std::string& name) const { return m_folder->path() / name; }
  void write(const std::string& name, const std::vector<LineSpec>& lines, const std::vector<XrefSpec>& xrefs) {
    writeDrawing(at(name), &m_host, lines, xrefs);
  }
  OdDbDatabasePtr open(const std::string& name) { return dbtest::loadDrawingFile(at(name).string(), &m_host); }

  // Loads every reference of the host that waits for it until none is left; the number loaded.
  int loadAll(OdDbDatabase* host) {
    int loaded = 0;
    // Each round first collects ids and only then loads them, because a load adds blocks and
    // layers to the host while the iterator would still be walking the table. References nested in
    // the loaded drawings are picked up by the next round. For a chain host, B, C the rounds load
    // B, then "B|C", then nothing, which gives 2.
    for (bool more = true; more;) {
      more = false;
      std::vector<OdDbObjectId> waiting;
      OdDbSymbolTablePtr blocks =
          OdDbSymbolTable::castOrThrow(host->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead).get());
      for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
        // Status 1 marks a loaded reference. Blocks whose load failed or whose file was not found
        // are left out, so they are not tried again in each round.
        if (!block.isNull() && block->isExternalReference() && block->xrefStatus() != 1 &&
            !Impl::getImpl(block.get())->stateBit(Impl::kStateLoadFailed) &&
            !Impl::getImpl(block.get())->stateBit(Impl::kStateFileNotFound))
          waiting.push_back(it->currentId());
      }
      for (const OdDbObjectId& id : waiting) {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get());
        // eOk alone is no proof of a load, since loadXrefIfNeeded() also returns it when it leaves
        // a block as it is. Only real loads ask for another round, so the loop ends once a round
        // brings nothing new.
        if (OdDbBlockTableRecord::loadXrefIfNeeded(block.get()) == eOk && block->xrefStatus() == 1) {
          ++loaded;
          more = true;
        }
      }
    }
    return loaded;
  }

  OdStaticRxObject<FolderHost> m_host;
  std::unique_ptr<ScratchFolder> m_folder;
};

// The host attaches walls.dwg, which nests pipes.dwg, and overlays doors.dwg. Each level puts its
// block name in front, so the pipes' block becomes "WALLS|PIPES" and its layer
// "WALLS|PIPES|PIPES".
TEST_F(XrefLoad, BringsTheReferencedDrawingsTwoLevelsDeep) {
  write("pipes.dwg", {{"PIPES", 0, 0, 5, 0}}, {});
  write("walls.dwg", {{"WALLS", 0, 0, 10, 10}}, {{"PIPES", "pipes.dwg", false, 1, 1}});
  write("doors.dwg", {{"DOORS", 0, 0, 3, 3}}, {});
  write("host.dwg", {{"0", 0, 0, 1, 0}}, {{"WALLS", "walls.dwg", false, 20, 0}, {"DOORS", "doors.dwg", true, 40, 0}});
  OdDbDatabasePtr host = open("host.dwg");

  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_FALSE(walls.isNull());
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  EXPECT_EQ(walls->xrefStatus(), 1);
  ASSERT_NE(walls->fetchXrefDatabase(), nullptr);
  // The link runs both ways: the host's block leads to the referenced database, and that database
  // knows the id of the block it was loaded for.
  EXPECT_EQ(walls->fetchXrefDatabase()->hostXrefBlockId(), walls->ownId());
  EXPECT_EQ(entityCount(walls.get()), 2);  // the line and the reference to the pipes
  EXPECT_TRUE(hasLayer(host.get(), "WALLS|WALLS"));
  // Layer 0 gets no dependent copy in the host.
  EXPECT_FALSE(hasLayer(host.get(), "WALLS|0"));

  // The referenced drawing's line finds the host's dependent copy of its layer.
  OdDbObjectIteratorPtr it = walls->makeEntityIterator();
  // The line comes first because writeDrawing() adds the lines before the references; the nested
  // insert is the second entity.
  OdDbEntityPtr line = OdDbEntityPtr::cast(it->openCurrent(OdDb::kForRead));
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(dbtest::narrow(line->fetchLayerName()), "WALLS|WALLS");
  OdDbSymbolTableRecordPtr layer =
      OdDbSymbolTableRecord::castOrThrow(line->fetchLayerId().fetchObjectOrThrow(OdDb::kForRead).get());
  EXPECT_TRUE(layer->isDependent());
  // The line lives in the referenced database, yet the layer its id opens is a record of the host.
  // This is the redirection that the name check above relies on.
  EXPECT_EQ(layer->residentDatabase(), host.get());

  // The nested reference became a reference of the host, named as a dependent of the one that
  // nests it, which the nested insert reaches.
  EXPECT_TRUE(blockNamed(host.get(), "PIPES").isNull());
  OdDbBlockTableRecordPtr pipes = blockNamed(host.get(), "WALLS|PIPES");
  ASSERT_FALSE(pipes.isNull());
  EXPECT_TRUE(pipes->isExternalReference());
  it->stepOnce();
  OdDbBlockReferencePtr nestedInsert = OdDbBlockReference::tryCast(it->openCurrent(OdDb::kForRead).get());
  ASSERT_FALSE(nestedInsert.isNull());
  OdDbObjectPtr reached = nestedInsert->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForRead);
  // Compares the id of the block that was actually opened, so the test holds whichever id the
  // insert stores, as long as it leads to the host's block.
  EXPECT_EQ(reached->ownId(), pipes->ownId());
  // Loading walls only made the record for the nested reference; its contents need a load of their
  // own.
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(pipes.get()), eOk);
  EXPECT_EQ(entityCount(pipes.get()), 1);
  EXPECT_TRUE(hasLayer(host.get(), "WALLS|PIPES|PIPES"));

  OdDbBlockTableRecordPtr doors = blockNamed(host.get(), "DOORS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(doors.get()), eOk);
  EXPECT_EQ(entityCount(doors.get()), 1);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(m_host.warnings.empty()) << m_host.warnings.front();

  // A loaded reference loads nothing again; an unloaded one drops its drawing and the redirections.
  const int searches = m_host.searches;
  // A repeated load is recognised by its missing file search: the result is eOk again, but the
  // host's counter stands still.
  EXPECT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  EXPECT_EQ(m_host.searches, searches);
  // This pointer keeps the referenced database alive after the unload, so its id mapping can still
  // be asked for below.
  OdDbDatabasePtr referenced(walls->fetchXrefDatabase());
  EXPECT_EQ(unloadXrefContents(walls.get()), eOk);
  EXPECT_EQ(walls->xrefStatus(), 2);
  EXPECT_EQ(walls->fetchXrefDatabase(), nullptr);
  EXPECT_EQ(attachedXrefIdMapping(referenced.get()), nullptr);
  // A deliberate unload is respected here: the call returns eOk but attaches nothing.
  EXPECT_EQ(OdDbBlockTableRecord::loadXrefIfNeeded(walls.get()), eOk);
  EXPECT_EQ(walls->fetchXrefDatabase(), nullptr);
}

// Unloading a reference empties its block and, unless VISRETAIN keeps them, takes its dependent
// layers out of the host; a block outside any drawing has nothing to unload from.
TEST_F(XrefLoad, UnloadTakesTheDependentLayersUnlessVisretainKeepsThem) {
  write("walls.dwg", {{"WALLS", 0, 0, 10, 10}}, {});
  write("host.dwg", {}, {{"WALLS", "walls.dwg", false, 0, 0}});
  // The host is opened anew for each setting, so the second pass does not start from what the
  // first one unloaded.
  for (const bool retain : {false, true}) {
    SCOPED_TRACE(retain ? "VISRETAIN on" : "VISRETAIN off");
    OdDbDatabasePtr host = open("host.dwg");
    host->setVISRETAIN(retain);
    OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
    ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
    ASSERT_TRUE(hasLayer(host.get(), "WALLS|WALLS"));
    ASSERT_EQ(entityCount(walls.get()), 1);
    ASSERT_EQ(unloadXrefContents(walls.get()), eOk);
    EXPECT_EQ(walls->xrefStatus(), 2);
    EXPECT_EQ(walls->fetchXrefDatabase(), nullptr);
    EXPECT_EQ(entityCount(walls.get()), 0);
    // Only the dependent layer follows VISRETAIN. The geometry is gone in both passes, and the
    // host's own layer 0 stays in both.
    EXPECT_EQ(hasLayer(host.get(), "WALLS|WALLS"), retain);
    EXPECT_TRUE(hasLayer(host.get(), "0"));
  }

  OdDbBlockTableRecordPtr loose = OdDbBlockTableRecord::newInstance();
  // Flagged as a reference so that the missing database is what stops the unload, not the block's
  // kind.
  Impl::getImpl(loose.get())->setFlagBit(Impl::kExternalReference, true);
  try {
    // The error must arrive as an exception; a normal return, whatever its result, runs into
    // FAIL().
    unloadXrefContents(loose.get());
    FAIL() << "a block in no drawing";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNoDatabase);
  }
}

// The first attempt returns eFileNotFound and leaves status 4 on the block. The second returns eOk
// without asking the host again, so the single warning stays single.
TEST_F(XrefLoad, AMissingFileIsReportedOnceAndNotTriedAgain) {
  write("host.dwg", {{"0", 0, 0, 1, 0}}, {{"GONE", "gone.dwg", false, 0, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  OdDbBlockTableRecordPtr gone = blockNamed(host.get(), "GONE");
  EXPECT_EQ(OdDbBlockTableRecord::loadXrefIfNeeded(gone.get()), eFileNotFound);
  EXPECT_EQ(gone->xrefStatus(), 4);
  EXPECT_EQ(entityCount(gone.get()), 0);
  const int searches = m_host.searches;
  EXPECT_EQ(OdDbBlockTableRecord::loadXrefIfNeeded(gone.get()), eOk);
  EXPECT_EQ(m_host.searches, searches);
  EXPECT_EQ(m_host.countWarnings("not found"), 1);
}

// a.dwg references b.dwg, which references a.dwg again. Only B is loaded; the reference back to
// the open drawing is replaced by an empty block, so one load, one warning and one undrawn file
// are expected.
TEST_F(XrefLoad, AReferenceBackToTheHostIsBrokenWithOneReport) {
  write("a.dwg", {{"A", 0, 0, 1, 1}}, {{"B", "b.dwg", false, 5, 0}});
  write("b.dwg", {{"B", 0, 0, 2, 2}}, {{"A", "a.dwg", false, 5, 0}});
  OdDbDatabasePtr host = open("a.dwg");
  EXPECT_EQ(loadAll(host.get()), 1);
  EXPECT_EQ(m_host.countWarnings("circular"), 1);
  // Comparing the whole list also rules out that the file is named twice.
  EXPECT_EQ(m_host.undrawn, std::vector<std::string>{"a.dwg"});
  OdDbBlockTableRecordPtr b = blockNamed(host.get(), "B");
  // The insert that closes the cycle stays in b beside its line; only what it points to has
  // changed.
  EXPECT_EQ(entityCount(b.get()), 2);
  // The insert of the host inside b reaches the empty placeholder.
  OdDbObjectIteratorPtr it = b->makeEntityIterator();
  it->stepOnce();
  OdDbBlockReferencePtr back = OdDbBlockReference::tryCast(it->openCurrent(OdDb::kForRead).get());
  ASSERT_FALSE(back.isNull());
  OdDbBlockTableRecordPtr reached =
      OdDbBlockTableRecord::castOrThrow(back->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForRead).get());
  // The placeholder is a nameless, ordinary block. Since it is no longer an external reference,
  // loadAll() does not pick it up.
  EXPECT_TRUE(reached->isAnonymous());
  EXPECT_FALSE(reached->isExternalReference());
  EXPECT_EQ(entityCount(reached.get()), 0);
}

// Here the cycle leaves the host out: a references b, b references c, and c references b again. B
// and "B|C" load, and the second b.dwg is recognised among the drawings that contain it, although
// it is not the open drawing.
TEST_F(XrefLoad, ACycleAmongNestedReferencesIsBrokenWithOneReport) {
  write("a.dwg", {{"A", 0, 0, 1, 1}}, {{"B", "b.dwg", false, 5, 0}});
  write("b.dwg", {{"B", 0, 0, 2, 2}}, {{"C", "c.dwg", false, 5, 0}});
  write("c.dwg", {{"C", 0, 0, 3, 3}}, {{"B", "b.dwg", false, 5, 0}});
  OdDbDatabasePtr host = open("a.dwg");
  EXPECT_EQ(loadAll(host.get()), 2);
  EXPECT_EQ(m_host.countWarnings("circular"), 1);
  EXPECT_EQ(m_host.undrawn, std::vector<std::string>{"b.dwg"});
  EXPECT_FALSE(blockNamed(host.get(), "B|C").isNull());
}

// A title block referenced at two levels under one name: the nested reference is a block of its
// own, named as the host reference's dependent, and both draw; no cycle is seen where there is none.
TEST_F(XrefLoad, AReferenceNestedUnderItsHostsNameIsABlockOfItsOwn) {
  write("title.dwg", {{"TITLE", 0, 0, 3, 1}}, {});
  write("sheet.dwg", {{"SHEET", 0, 0, 10, 10}}, {{"TITLE", "title.dwg", false, 5, 0}});
  write("host.dwg", {{"0", 0, 0, 1, 0}}, {{"TITLE", "sheet.dwg", false, 20, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  // The first round loads sheet.dwg as TITLE, the second title.dwg as "TITLE|TITLE". Comparing
  // block names without their prefix would take the second for a repetition of the first.
  EXPECT_EQ(loadAll(host.get()), 2);
  EXPECT_EQ(m_host.countWarnings("circular"), 0);
  EXPECT_TRUE(m_host.undrawn.empty());
  OdDbBlockTableRecordPtr sheet = blockNamed(host.get(), "TITLE");
  OdDbBlockTableRecordPtr title = blockNamed(host.get(), "TITLE|TITLE");
  ASSERT_FALSE(sheet.isNull());
  ASSERT_FALSE(title.isNull());
  EXPECT_EQ(entityCount(sheet.get()), 2);
  EXPECT_EQ(entityCount(title.get()), 1);
  OdDbObjectIteratorPtr it = sheet->makeEntityIterator();
  it->stepOnce();
  OdDbBlockReferencePtr nested = OdDbBlockReference::tryCast(it->openCurrent(OdDb::kForRead).get());
  ASSERT_FALSE(nested.isNull());
  EXPECT_EQ(nested->fetchBlockRecordId(), title->ownId());
  // Two levels of prefix come before the layer's own name, all three spelled TITLE.
  EXPECT_TRUE(hasLayer(host.get(), "TITLE|TITLE|TITLE"));
}

// L0 is the host and each file references the next, so the chain offers kMaxXrefNesting + 7
// references, seven more than may load. The first one past the bound is refused with a warning;
// what it would nest is not discovered, so there is just one warning.
TEST_F(XrefLoad, ChainsDeeperThanTheBoundStopLoading) {
  const int chain = kMaxXrefNesting + 8;
  for (int n = 0; n < chain; ++n) {
    const std::string name = 'L' + std::to_string(n);
    const std::string next = 'L' + std::to_string(n + 1);
    // Kept in a variable because XrefSpec stores only the pointer, which must stay valid until
    // write() returns.
    const std::string file = next + ".dwg";
    if (n + 1 < chain)
      write(name + ".dwg", {{"0", 0, 0, 1.0 + n, 0}}, {{next.c_str(), file.c_str(), false, 1, 0}});
    else
      write(name + ".dwg", {{"0", 0, 0, 1.0 + n, 0}}, {});
  }
  OdDbDatabasePtr host = open("L0.dwg");
  EXPECT_EQ(loadAll(host.get()), kMaxXrefNesting);
  EXPECT_EQ(m_host.countWarnings("too deeply"), 1);
}

// One stored path and whether it should still find a drawing. A false means that the load ends
// with eFileNotFound.
struct StoredPathCase {
  const char* name;
  const char* stored;  // "{outside}" stands for the folder above the host's
  bool loads;
};

class XrefStoredPaths : public XrefLoad, public ::testing::WithParamInterface<StoredPathCase> {};

// The host and inside.dwg lie in "inner", outside.dwg one level above. "..\outside.dwg" is cut to
// "outside.dwg", which does not exist in "inner", so it fails. "..\inner\inside.dwg" is cut to
// "inside.dwg" and loads, although the path as written leaves the folder first.
TEST_P(XrefStoredPaths, NeverLeaveTheSearchedFolders) {
  const StoredPathCase& c = GetParam();
  writeDrawing(m_folder->path() / "outside.dwg", &m_host, {{"OUT", 0, 0, 1, 1}}, {});
  writeDrawing(m_folder->path() / "inner" / "inside.dwg", &m_host, {{"IN", 0, 0, 1, 1}}, {});
  std::string stored = c.stored;
  const std::string marker = "{outside}";
  // The folder is known only at run time, so the table holds a marker that is replaced here; paths
  // without it stay as they are.
  if (const std::size_t at = stored.find(marker); at != std::string::npos)
    stored.replace(at, marker.size(), m_folder->path().string());
  writeDrawing(m_folder->path() / "inner" / "host.dwg", &m_host, {}, {{"REF", stored.c_str(), false, 0, 0}});
  OdDbDatabasePtr host = dbtest::loadDrawingFile((m_folder->path() / "inner" / "host.dwg").string(), &m_host);
  OdDbBlockTableRecordPtr ref = blockNamed(host.get(), "REF");
  const OdResult result = OdDbBlockTableRecord::loadXrefContents(ref.get());
  EXPECT_EQ(result == eOk, c.loads) << stored;
  if (!c.loads) {
    EXPECT_EQ(result, eFileNotFound);
  }
  // FolderHost joins the names to the drawing's folder without checking them, so the loader has to
  // remove parent steps, leading slashes and drive letters before it asks. The loop also covers
  // the cases that load.
  for (const std::string& searched : m_host.searched) {
    EXPECT_EQ(searched.find(".."), std::string::npos) << searched;
    EXPECT_NE(searched.front(), '/') << searched;
    EXPECT_EQ(searched.find(':'), std::string::npos) << searched;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, XrefStoredPaths,
                         ::testing::Values(StoredPathCase{"beside", "inside.dwg", true},
                                           StoredPathCase{"parent", "..\\outside.dwg", false},
                                           StoredPathCase{"parent_forward", "../outside.dwg", false},
                                           StoredPathCase{"up_and_back", "..\\inner\\inside.dwg", true},
                                           StoredPathCase{"absolute_outside", "{outside}/outside.dwg", false},
                                           StoredPathCase{"drive", "C:\\drawings\\outside.dwg", false},
                                           StoredPathCase{"url", "http://example.com/inside.dwg", false},
                                           StoredPathCase{"empty", "", false}),
                         [](const ::testing::TestParamInfo<StoredPathCase>& info) {
                           return std::string(info.param.name);
                         });

// Follows one line's layer name through three states: "WALLS|WALLS" while attached, "WALLS" once
// the redirections are released, and "WALLS|WALLS" again after the undo.
TEST_F(XrefLoad, ReleasingTheRedirectionsIsUndone) {
  write("walls.dwg", {{"WALLS", 0, 0, 10, 10}}, {});
  write("host.dwg", {}, {{"WALLS", "walls.dwg", false, 0, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  OdDbDatabasePtr referenced(walls->fetchXrefDatabase());
  ASSERT_FALSE(referenced.isNull());
  // Opens the line anew on each call, so the answer reflects the redirections of that moment. An
  // empty string means that the first entity could not be opened as one.
  auto layerOfLine = [&] {
    OdDbObjectIteratorPtr it = walls->makeEntityIterator();
    OdDbEntityPtr line = OdDbEntityPtr::cast(it->openCurrent(OdDb::kForRead));
    return line.isNull() ? std::string() : dbtest::narrow(line->fetchLayerName());
  };
  ASSERT_EQ(layerOfLine(), "WALLS|WALLS");
  OdDbIdMapping* attached = attachedXrefIdMapping(referenced.get());
  ASSERT_NE(attached, nullptr);
  const OdDbObjectId block = walls->ownId();

  // Recording is switched on only now, and the step is closed before the release. The release is
  // then the newest undo record, the one replayed below.
  OdDbDatabaseUndoState::of(referenced)->suspendUndo(false);
  referenced->finishUndoStep();
  releaseXrefRedirections(referenced.get());
  EXPECT_EQ(attachedXrefIdMapping(referenced.get()), nullptr);
  EXPECT_EQ(layerOfLine(), "WALLS");

  ASSERT_TRUE(dbtest::replayNewestUndoRecord(referenced.get()));
  // Fetched again instead of reusing the earlier pointer, because the release had detached the
  // mapping.
  attached = attachedXrefIdMapping(referenced.get());
  ASSERT_NE(attached, nullptr);
  // The undo has to restore both ends of the mapping and the link to the host's block, not merely
  // the fact that a mapping exists.
  EXPECT_EQ(attached->destinationDatabase(), host.get());
  EXPECT_EQ(attached->originDatabase(), referenced.get());
  EXPECT_EQ(referenced->hostXrefBlockId(), block);
  EXPECT_EQ(layerOfLine(), "WALLS|WALLS");
  // Released again after the undo, the drawing's ids are its own once more.
  releaseXrefRedirections(referenced.get());
  EXPECT_EQ(layerOfLine(), "WALLS");
}

}  // namespace xref_XrefLoadTest

namespace xref_XrefLoadTest {

// The referenced drawing's name lookups are rebuilt after a load, when its records resolve to the
// host's, and after its redirections are released for an edit in place, when they are its own
// again; the rebind after the long transaction finds what the edit added.
TEST_F(XrefLoad, TheReferencedNameIndexesAreRebuiltAfterALoadAndARelease) {
  // Checks the same tables twice, once attached and once released, because a sorted name index
  // made in one state would give wrong answers in the other.
  write("walls.dwg", {{"WALLS", 0, 0, 10, 10}}, {});
  write("host.dwg", {}, {{"WALLS", "walls.dwg", false, 0, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  OdDbDatabasePtr referenced(walls->fetchXrefDatabase());
  ASSERT_FALSE(referenced.isNull());
  auto tables = [&] {
    return std::vector<OdDbObjectId>{referenced->idOfLayerTable(), referenced->idOfLinetypeTable(),
                                     referenced->idOfTextStyleTable()};
  };
  // True only if none of the three tables is sorted; one that still counts as sorted makes it
  // false.
  auto indexesStale = [&] {
    bool stale = true;
    for (const OdDbObjectId& id : tables())
      stale = stale && !OdDbSymbolTableImpl::getImpl(
                            OdDbSymbolTable::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get()).get())
                            ->isSorted();
    return stale;
  };
  auto found = [&](const OdDbObjectId& table, const char* name) {
    OdDbSymbolTablePtr t = OdDbSymbolTable::castOrThrow(table.fetchObjectOrThrow(OdDb::kForRead).get());
    return !t->lookupId(OdString(name)).isNull();
  };
  // While the drawing is attached its records resolve to the host's: so do its names.
  EXPECT_TRUE(indexesStale());
  // The lookup goes through the referenced drawing's own table, yet it finds the host's prefixed
  // name and not the original. The linetype CONTINUOUS keeps its plain name even while attached.
  EXPECT_TRUE(found(referenced->idOfLayerTable(), "WALLS|WALLS"));
  EXPECT_FALSE(found(referenced->idOfLayerTable(), "WALLS"));
  EXPECT_TRUE(found(referenced->idOfLinetypeTable(), "CONTINUOUS"));
  releaseXrefRedirections(referenced.get());
  // The lookups above ran in the attached state, so the release must mark the indexes stale again.
  // The check stands before the next lookup so that it sees what the release left.
  EXPECT_TRUE(indexesStale());
  // Added while the redirections are off, so the new layer belongs to the referenced drawing under
  // its plain name. The rebind later brings it to the host as "WALLS|GLASS".
  ensureLayer(referenced.get(), "GLASS");
  EXPECT_TRUE(found(referenced->idOfLayerTable(), "GLASS"));
  EXPECT_TRUE(found(referenced->idOfLayerTable(), "WALLS"));
  rebindXrefAfterLongTransaction(referenced.get());
  EXPECT_TRUE(hasLayer(host.get(), "WALLS|GLASS"));
  EXPECT_EQ(entityCount(walls.get()), 1);
}

// A record made for a nested reference counts the loads of references that contain it: one when
// made, one more each time a load finds it again.
TEST_F(XrefLoad, ANestedReferencesRecordCountsTheLoadsThatContainIt) {
  write("pipes.dwg", {{"PIPES", 0, 0, 5, 0}}, {});
  write("walls.dwg", {{"WALLS", 0, 0, 10, 10}}, {{"PIPES", "pipes.dwg", false, 1, 1}});
  write("host.dwg", {}, {{"WALLS", "walls.dwg", false, 0, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  OdDbBlockTableRecordPtr pipes = blockNamed(host.get(), "WALLS|PIPES");
  ASSERT_FALSE(pipes.isNull());
  EXPECT_EQ(Impl::getImpl(pipes.get())->m_nestingCount, 1);
  // The count is for nested references; one that the host references directly stays at 0.
  EXPECT_EQ(Impl::getImpl(walls.get())->m_nestingCount, 0);
  ASSERT_EQ(unloadXrefContents(walls.get()), eOk);
  walls = blockNamed(host.get(), "WALLS");
  // The mark is cleared by hand so that the following load starts from a block that does not count
  // as unloaded.
  Impl::getImpl(walls.get())->setStateBit(Impl::kStateUnloaded, false);
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  pipes = blockNamed(host.get(), "WALLS|PIPES");
  ASSERT_FALSE(pipes.isNull());
  // A value of 2 shows that the second load found the existing record and added one. A newly made
  // record would start at 1 again.
  EXPECT_EQ(Impl::getImpl(pipes.get())->m_nestingCount, 2);
}

TEST_F(XrefLoad, RebindingBringsLayersAddedToTheReferencedDrawing) {
  write("walls.dwg", {{"WALLS", 0, 0, 10, 10}}, {});
  write("host.dwg", {}, {{"WALLS", "walls.dwg", false, 0, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  OdDbDatabasePtr referenced(walls->fetchXrefDatabase());
  // An edit in place adds a layer to the referenced drawing; before the rebind it is not mapped.
  releaseXrefRedirections(referenced.get());
  ensureLayer(referenced.get(), "GLASS");
  // Attaches the mapping again and carries over what the edit added. The layer known from the
  // first load must still be there, and the block must still hold its one line.
  rebindXrefAfterLongTransaction(referenced.get());
  EXPECT_TRUE(hasLayer(host.get(), "WALLS|GLASS"));
  EXPECT_TRUE(hasLayer(host.get(), "WALLS|WALLS"));
  ASSERT_NE(attachedXrefIdMapping(referenced.get()), nullptr);
  // lookUpPair() fills in the value of the pair it is given. The model space passes if it has no
  // pair or one without a target, since it must not be mapped to an object of the host.
  OdDbIdMapPair space(referenced->idOfModelSpace());
  EXPECT_FALSE(attachedXrefIdMapping(referenced.get())->lookUpPair(space) && !space.value.isNull());
  EXPECT_EQ(entityCount(walls.get()), 1);
}

}  // namespace xref_XrefLoadTest

namespace xref_XrefLoadTest {

// The referenced drawing's scales join the host's list: an equal one maps onto the host's, one
// that differs arrives under a decorated name.
TEST_F(XrefLoad, ReferencedScalesMergeWithTheHostsList) {
  {
    // Built by hand because writeDrawing() has no way to change a scale.
    OdDbDatabasePtr walls = m_host.newDatabase(true, 1);
    addLine(walls.get(), {"WALLS", 0, 0, 10, 10});
    OdDbDictionaryPtr scales =
        OdDbDictionaryPtr::cast(walls->idOfScaleListDictionary(true).fetchObjectOrThrow(OdDb::kForWrite));
    for (OdDbDictionaryIteratorPtr it = scales->makeIterator(); !it->isDone(); it->advance()) {
      OdDbScalePtr scale = OdDbScalePtr::cast(it->openEntryObject(OdDb::kForWrite));
      // The scale keeps its name "1:2" but no longer equals the host's scale of that name, which
      // sets up the conflict. The other scales stay as they were created and serve as the equal
      // ones.
      if (!scale.isNull() && scale->scaleName() == OdString("1:2")) scale->setDrawingUnits(3.0);
    }
    const std::string bytes = dbtest::writeDrawingBytes(walls.get(), 0, 23);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(at("walls.dwg"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  write("host.dwg", {}, {{"WALLS", "walls.dwg", false, 0, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  // Counts by the name stored in the scale itself, not by the dictionary key, so two entries with
  // the same scale name would give 2.
  auto named = [&](const char* name) {
    int n = 0;
    OdDbDictionaryPtr scales =
        OdDbDictionaryPtr::cast(host->idOfScaleListDictionary(true).fetchObjectOrThrow(OdDb::kForRead));
    for (OdDbDictionaryIteratorPtr it = scales->makeIterator(); !it->isDone(); it->advance()) {
      OdDbScalePtr scale = OdDbScalePtr::cast(it->openEntryObject());
      if (!scale.isNull() && scale->scaleName() == OdString(name)) ++n;
    }
    return n;
  };
  const int ones = named("1:1");
  ASSERT_EQ(ones, 1);
  EXPECT_EQ(named("1:2_XREF"), 0);
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  // The equal "1:1" is merged, so its count stays 1 and no decorated copy appears. The changed
  // "1:2" leaves the host's scale in place and arrives beside it as "1:2_XREF".
  EXPECT_EQ(named("1:1"), 1);
  EXPECT_EQ(named("1:2"), 1);
  EXPECT_EQ(named("1:2_XREF"), 1);
  EXPECT_EQ(named("1:1_XREF"), 0);
}

}  // namespace xref_XrefLoadTest

namespace xref_XrefLoadTest {

// An explicit load of an attached reference marked unloaded only clears the mark, and undo brings
// the mark back.
TEST_F(XrefLoad, ClearingTheUnloadedMarkIsUndone) {
  write("walls.dwg", {{"WALLS", 0, 0, 10, 10}}, {});
  write("host.dwg", {}, {{"WALLS", "walls.dwg", false, 0, 0}});
  OdDbDatabasePtr host = open("host.dwg");
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  // Kept to compare identity: neither the load nor the undo may replace the attached database.
  OdDbDatabase* referenced = walls->fetchXrefDatabase();
  ASSERT_NE(referenced, nullptr);
  // blockNamed() opens for read, so the block needs write access before its state is changed.
  walls->upgradeToWrite();
  // Sets the mark alone, without unloading, so the block counts as unloaded while its drawing is
  // still attached.
  Impl::getImpl(walls.get())->setStateBit(Impl::kStateUnloaded, true);
  OdDbDatabaseUndoState::of(host)->suspendUndo(false);
  // Closing the step after setting the mark leaves the clearing as the only change that the replay
  // below takes back.
  host->finishUndoStep();
  const int searches = m_host.searches;
  EXPECT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  EXPECT_FALSE(walls->isUnloaded());
  EXPECT_EQ(walls->fetchXrefDatabase(), referenced);
  // No new file search: the load has to reuse the attached drawing.
  EXPECT_EQ(m_host.searches, searches);
  // The open pointer is given up before the replay, and the block is looked up again afterwards,
  // so the check reads the record as the undo left it.
  walls = nullptr;
  ASSERT_TRUE(dbtest::replayNewestUndoRecord(host.get()));
  walls = blockNamed(host.get(), "WALLS");
  EXPECT_TRUE(walls->isUnloaded());
  EXPECT_EQ(walls->fetchXrefDatabase(), referenced);
}

}  // namespace xref_XrefLoadTest

namespace xref_XrefLoadTest {

// A referenced layer's material becomes the host's material of the same name; one the host lacks
// is not carried over.
TEST_F(XrefLoad, ReferencedLayersFindTheHostsMaterialsByName) {
  // Returns the id under which the dictionary holds the material, ready to be given to a layer of
  // the same database.
  auto addMaterial = [](OdDbDatabase* db, const char* name) {
    OdDbDictionaryPtr materials =
        OdDbDictionaryPtr::cast(db->idOfMaterialDictionary(true).fetchObjectOrThrow(OdDb::kForWrite));
    OdSmartPtr<OdDbMaterial> material = OdDbMaterial::newInstance();
    material->setName(OdString(name));
    return materials->putEntry(OdString(name), material.get());
  };
  // ensureLayer() returns the layer that addLine() has already made, so the material goes to the
  // layer the line is on.
  auto setMaterial = [](OdDbDatabase* db, const char* layer, const OdDbObjectId& material) {
    OdDbLayerTableRecordPtr record =
        OdDbLayerTableRecord::tryCast(ensureLayer(db, layer).fetchObjectOrThrow(OdDb::kForWrite).get());
    record->setMaterialId(material);
  };
  {
    OdDbDatabasePtr walls = m_host.newDatabase(true, 1);
    addLine(walls.get(), {"WALLS", 0, 0, 10, 10});
    addLine(walls.get(), {"WINDOWS", 0, 0, 5, 5});
    // BRICK exists in both drawings and GLASS only in this one, which gives one layer whose
    // material can be matched and one whose material cannot.
    setMaterial(walls.get(), "WALLS", addMaterial(walls.get(), "BRICK"));
    setMaterial(walls.get(), "WINDOWS", addMaterial(walls.get(), "GLASS"));
    const std::string bytes = dbtest::writeDrawingBytes(walls.get(), 1, 31);
    std::ofstream(at("walls.dxf"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  OdDbObjectId hostBrick;
  {
    OdDbDatabasePtr host = m_host.newDatabase(true, 1);
    addXref(host.get(), {"WALLS", "walls.dxf", false, 0, 0});
    addMaterial(host.get(), "BRICK");
    const std::string bytes = dbtest::writeDrawingBytes(host.get(), 1, 31);
    std::ofstream(at("host.dxf"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  OdDbDatabasePtr host = open("host.dxf");
  // Taken from the reopened host, because ids of the database that wrote the file mean nothing in
  // the one read from it.
  hostBrick = OdDbDictionaryPtr::cast(host->idOfMaterialDictionary(false).fetchObjectOrThrow(OdDb::kForRead))
                  ->entryId(OdString("BRICK"));
  ASSERT_FALSE(hostBrick.isNull());
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  auto materialOf = [&](const char* layer) {
    OdDbSymbolTablePtr layers =
        OdDbSymbolTable::castOrThrow(host->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
    const OdDbObjectId id = layers->lookupId(OdString(layer));
    // An ASSERT cannot be used in a lambda that returns a value, so a missing layer is recorded as
    // a failure here and then answered with a null id.
    EXPECT_FALSE(id.isNull()) << layer;
    if (id.isNull()) return OdDbObjectId();
    return OdDbLayerTableRecord::tryCast(id.fetchObjectOrThrow(OdDb::kForRead).get())->materialId();
  };
  EXPECT_EQ(materialOf("WALLS|WALLS"), hostBrick);
  const OdDbObjectId glass = materialOf("WALLS|WINDOWS");
  // Without a match the layer may have no material or one that belongs to the host. An id into the
  // referenced drawing's database would be wrong, because the host's layer would then depend on
  // another drawing.
  EXPECT_TRUE(glass.isNull() || glass.databasePtr() == host.get());
}

}  // namespace xref_XrefLoadTest

// Underlay definitions and references in a drawing: the dictionaries of each kind, loading the
// document through the host's search (and never outside it), placement, layer switches, filing and
// what a reference draws.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "dwf/underlay/DwfUnderlay.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "underlays/OdDbUnderlayDefinition.h"
#include "underlays/OdDbUnderlayReference.h"

namespace underlay_reference_test {

namespace fs = std::filesystem;
using dwftest::narrow;

// Used where setClipBoundary takes an OdArray, so that the tests can write boundaries as brace
// lists; an empty list gives an empty array, which stands for no clip boundary.
OdArray<OdGeFlatPoint> flat(const std::vector<OdGeFlatPoint>& points) {
  OdArray<OdGeFlatPoint> out;
  for (const OdGeFlatPoint& p : points) out.push_back(p);
  return out;
}

// Widens char by char without decoding, so the text has to be ASCII. The zero is appended because
// OdString is built from a bare pointer and needs the terminator to find the end; an empty text
// becomes a lone zero.
OdString wide(const std::string& text) {
  std::vector<OdChar> units(text.begin(), text.end());
  units.push_back(0);
  return OdString(units.data());
}

// A host whose search looks in one folder only, and remembers every name it was asked for.
class FolderHost : public OdDbHostAppServices {
 public:
  // The name and hint are recorded before the lookup, so a search that finds nothing is counted
  // too. The name is joined to the folder as it stands, with no directories stripped, which is why
  // the path test compares the names asked for as well as the load result.
  OdString locateFile(const OdString& name, OdDbDatabase*, OdInt32 hint) override {
    asked.push_back(narrow(name));
    hints.push_back(hint);
    const fs::path path = folder / narrow(name);
    // An empty string is this host's answer for a file it does not have; the tests expect it to
    // surface as eFileNotFound.
    return fs::exists(path) ? wide(path.string()) : OdString();
  }
  void warnWithCode(const OdString& prefix, OdResult code) override {
    warnings.push_back(narrow(prefix) + " " + std::to_string(code));
  }
  // The format "name hint (reason)" is what the expected notes in DefinitionsLoadTheirItemOnce are
  // written against, as in: sheets.dwf 9 (it holds no sheet "Sheet 3").
  void noteUndrawnFile(const OdString& name, OdInt32 hint, const OdString& reason) override {
    undrawn.push_back(narrow(name) + " " + std::to_string(hint) + " (" + narrow(reason) + ")");
  }
  bool askPassword(const OdString&, bool, OdString&) override {
    ++passwordRequests;
    return false;
  }
  fs::path folder;
  std::vector<std::string> asked;
  std::vector<OdInt32> hints;
  std::vector<std::string> warnings;
  std::vector<std::string> undrawn;
  int passwordRequests = 0;
};

class UnderlayReferenceTest : public dwftest::DwfImportFixture {
 protected:
  // The base set-up runs first because m_db is used below. The module is loaded before any
  // definition is made, since without it a DWF definition answers eProtocolExtensionObjectIsBad
  // instead of opening its file.
  void SetUp() override {
    DwfImportFixture::SetUp();
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("DA_RazErezudir")), false).isNull());
    // The process id keeps test processes running side by side from sharing, and deleting, one
    // another's folder.
    m_host.folder = fs::temp_directory_path() / ("rastova-underlay-ref-" + std::to_string(getpid()));
    fs::create_directories(m_host.folder);
    // The database is given the address of a fixture member, so the host has to stay alive for as
    // long as the database may search through it.
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that is already gone cannot stop
    // the base tear-down that follows.
    fs::remove_all(m_host.folder, ignored);
    DwfImportFixture::TearDown();
  }

  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before the caller goes on. Binary mode keeps the bytes of a package unchanged.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(m_host.folder / name, std::ios::binary) << bytes;
  }
  // A DWF definition in the drawing, named after its file.
  OdSmartPtr<OdDbDwfDefinition> definition(const std::string& file, const std::string& item = "1") {
    OdSmartPtr<OdDbDwfDefinition> d = OdDbDwfDefinition::createObject();
    d->setSourceFileName(wide(file));
    d->setItemName(wide(item));
    // The counter makes the dictionary name unique, because attaching a second definition under a
    // name in use throws eDuplicateKey. Two definitions of page.w2d made in a row get page.w2d-1-1
    // and page.w2d-1-2.
    d->attachToDatabase(m_db.get(), wide(file + "-" + item + "-" + std::to_string(++m_count)));
    return d;
  }
  // A reference in model space showing the definition.
  OdSmartPtr<OdDbDwfReference> reference(const OdDbObjectId& definitionId) {
    // A null id is a valid argument here: it gives a reference without a definition, which the
    // tests use to provoke eNullObjectId. Model space is opened for write because adding an entity
    // changes the block.
    OdSmartPtr<OdDbDwfReference> r = OdDbDwfReference::createObject();
    r->setDefinitionId(definitionId);
    OdDbObjectPtr space = m_db->idOfModelSpace().fetchObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr::cast(space.get())->addEntity(r.get());
    return r;
  }

  // OdStaticRxObject lets the reference-counted host live as a plain member: smart pointers may
  // take and drop references to it without deleting it.
  OdStaticRxObject<FolderHost> m_host;
  int m_count = 0;
};

// One loop covers three kinds by working through the base class; the class descriptor of the
// object decides which dictionary it goes to.
TEST_F(UnderlayReferenceTest, DefinitionsLiveInTheDictionaryOfTheirKind) {
  struct Case {
    OdSmartPtr<OdDbUnderlayDefinition> made;
    const char* dictionary;
  };
  const std::vector<Case> cases = {{OdDbDwfDefinition::createObject(), "ACAD_DWFDEFINITIONS"},
                                   {OdDbDgnDefinition::createObject(), "ACAD_DGNDEFINITIONS"},
                                   {OdDbPdfDefinition::createObject(), "ACAD_PDFDEFINITIONS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dictionary);
    EXPECT_EQ(narrow(c.made->itemName()), "1");
    EXPECT_EQ(narrow(OdDbUnderlayDefinition::definitionDictionaryName(c.made->classDescriptor())), c.dictionary);
    // An empty name is refused by an exception, and the refusal leaves the definition unattached:
    // the next call with a proper name still succeeds on the same object.
    EXPECT_THROW(c.made->attachToDatabase(m_db.get(), OdString()), OdError);
    const OdDbObjectId id = c.made->attachToDatabase(m_db.get(), OdString(OD_T("Sheet")));
    EXPECT_FALSE(id.isNull());
    // Attaching is done once per definition. A second call with another name returns the id from
    // the first call and does not move or rename the entry, as the lookup of "Sheet" below
    // confirms.
    EXPECT_EQ(c.made->attachToDatabase(m_db.get(), OdString(OD_T("Other"))), id);
    OdDbObjectPtr named = m_db->idOfNamedObjectsDictionary().fetchObject();
    OdDbObjectPtr kind = OdDbDictionaryPtr::cast(named.get())->openEntry(wide(c.dictionary));
    ASSERT_FALSE(kind.isNull());
    EXPECT_EQ(OdDbDictionaryPtr::cast(kind.get())->entryId(OdString(OD_T("Sheet"))), id);
    // Made through the descriptor so that it has the same kind as the first. Another kind would go
    // to another dictionary, where the name "Sheet" would not clash.
    OdSmartPtr<OdDbUnderlayDefinition> second =
        OdDbUnderlayDefinitionPtr::cast(c.made->classDescriptor()->createInstance().get());
    try {
      second->attachToDatabase(m_db.get(), OdString(OD_T("Sheet")));
      ADD_FAILURE() << "a second definition took a name in use";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eDuplicateKey);
    }
  }
}

// What the first query of a definition finds, and what its load answers.
TEST_F(UnderlayReferenceTest, DefinitionsLoadTheirItemOnce) {
  write("page.w2d", dwftest::w2dStream("L 0,0 100,50"));
  write("sheets.dwf", dwftest::dwfPackage({dwftest::w2dStream("L 0,0 1,1"), dwftest::w2dStream("L 0,0 2,2")}));
  struct Case {
    // The two flags tell apart what went wrong. A missing file gives loaded false and failed true;
    // a document that opens but lacks the item gives false for both, and the reason shows in the
    // result of the explicit load and in the host's note.
    const char* what;
    std::string file, item;
    bool loaded, failed;
    OdResult again;
    std::string undrawn;  // the host's note of a document found but not drawn
  };
  const std::vector<Case> cases = {
      {"a W2D page", "page.w2d", "1", true, false, eOk, ""},
      {"a sheet of a package", "sheets.dwf", "Sheet 2", true, false, eOk, ""},
      {"no such sheet", "sheets.dwf", "Sheet 3", false, false, eKeyNotFound,
       "sheets.dwf 9 (it holds no sheet \"Sheet 3\")"},
      {"a missing file", "absent.dwf", "1", false, true, eFileNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbDwfDefinition> d = definition(c.file, c.item);
    // Cleared after the definition is made and before the first query, so that what is counted
    // below comes from the queries of this row alone.
    m_host.asked.clear();
    m_host.warnings.clear();
    m_host.undrawn.clear();
    // This first query is what triggers the load; making and attaching the definition did not need
    // the file. The later calls in this row read the state it left.
    EXPECT_EQ(d->hasLoadedItem(), c.loaded);
    EXPECT_EQ(d->loadFailed(), c.failed);
    EXPECT_EQ(d->underlayItem().isNull(), !c.loaded);
    if (c.loaded) {
      EXPECT_EQ(narrow(d->underlayItem()->itemName()), c.item);
    }
    // Searched once, with the underlay hint; the second query loads nothing.
    EXPECT_EQ(m_host.asked, std::vector<std::string>{c.file});
    // The hints are not cleared between rows. The expected list takes its length from the recorded
    // one, so this checks that the searches of earlier rows used 9 as well, whatever their number.
    EXPECT_EQ(m_host.hints, std::vector<OdInt32>(m_host.hints.size(), 9));
    EXPECT_EQ(d->hasLoadedItem(), c.loaded);
    EXPECT_EQ(m_host.asked.size(), 1u);
    // A document found but not drawn is named once, with why; one missing the search named, and
    // nothing warns of either.
    EXPECT_EQ(m_host.undrawn, c.undrawn.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.undrawn});
    EXPECT_EQ(m_host.warnings, std::vector<std::string>{});
    // The explicit load comes last so that any search it makes stays out of the counts above. Its
    // result gives the precise cause: eKeyNotFound for the absent sheet, eFileNotFound for the
    // absent file.
    EXPECT_EQ(d->loadUnderlay(OdString()), c.again);
  }
  // Kinds without a module load nothing.
  OdSmartPtr<OdDbPdfDefinition> pdf = OdDbPdfDefinition::createObject();
  pdf->attachToDatabase(m_db.get(), OdString(OD_T("P")));
  EXPECT_EQ(pdf->loadUnderlay(OdString()), eProtocolExtensionObjectIsBad);
  // Asked twice because the module search is remembered: the second call has to give the same
  // answer as the one that did the search.
  EXPECT_EQ(pdf->loadUnderlay(OdString()), eProtocolExtensionObjectIsBad);
  EXPECT_FALSE(pdf->hasLoadedItem());
  // Having no module does not count as a failed load, so this stays false even after two refused
  // calls.
  EXPECT_FALSE(pdf->loadFailed());
}

// The module of a kind is looked for once; a definition still finds the module that another
// drawing's search attached after its own search came up empty.
TEST_F(UnderlayReferenceTest, ModulesAttachedLaterAreFound) {
  write("page.w2d", dwftest::w2dStream("L 0,0 100,50"));
  OdRxClass* cls = OdDbDwfDefinition::desc();
  // The smart pointer keeps the extension alive after it is taken off the class, so that the same
  // object can be put back further down.
  OdRxObjectPtr host = cls->extensionFor(OdDbUnderlayHostPE::desc());
  ASSERT_FALSE(host.isNull());
  cls->removeExtension(OdDbUnderlayHostPE::desc());
  // Forgets the searches made by earlier tests in this process; otherwise this definition would
  // rely on a remembered result instead of searching for itself.
  odDbResetUnderlayModuleSearches();
  OdSmartPtr<OdDbDwfDefinition> d = definition("page.w2d");
  // The module is loaded already, so its search attaches nothing.
  EXPECT_EQ(d->loadUnderlay(OdString()), eProtocolExtensionObjectIsBad);
  EXPECT_EQ(d->loadUnderlay(OdString()), eProtocolExtensionObjectIsBad);
  // Stands in for another drawing's search attaching the module. It also restores the class
  // descriptor, which the whole process shares, for the tests that run after this one.
  cls->addExtension(OdDbUnderlayHostPE::desc(), host.get());
  EXPECT_EQ(d->loadUnderlay(OdString()), eOk);
  EXPECT_TRUE(d->hasLoadedItem());
}

// A stored path is the drawing's: only its file name is searched when it would lead elsewhere.
TEST_F(UnderlayReferenceTest, StoredPathsNeverLeaveTheSearchedFolders) {
  write("page.w2d", dwftest::w2dStream("L 0,0 100,50"));
  // This file really exists next to the searched folder. A row that names it and does not load
  // therefore shows that the path was cut down, not that there was nothing to find.
  const fs::path outside = m_host.folder.parent_path() / ("rastova-outside-" + std::to_string(getpid()) + ".w2d");
  std::ofstream(outside, std::ios::binary) << dwftest::w2dStream("L 0,0 1,1");
  struct Case {
    std::string stored;
    std::vector<std::string> searched;
    bool loaded;
  };
  // Both slash and backslash count as separators, so a stored Windows path such as
  // C:\drawings\page.w2d is searched as page.w2d and found. For a web address or an empty name the
  // host is not asked at all, hence the empty lists.
  const std::vector<Case> cases = {
      {"page.w2d", {"page.w2d"}, true},
      {"..\\..\\elsewhere\\page.w2d", {"page.w2d"}, true},
      {"../" + outside.filename().string(), {outside.filename().string()}, false},
      {outside.string(), {outside.filename().string()}, false},
      {"C:\\drawings\\page.w2d", {"page.w2d"}, true},
      {"http://example.invalid/page.w2d", {}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    OdSmartPtr<OdDbDwfDefinition> d = definition(c.stored);
    m_host.asked.clear();
    EXPECT_EQ(d->hasLoadedItem(), c.loaded);
    EXPECT_EQ(m_host.asked, c.searched);
  }
  // Lies outside m_host.folder, so the fixture's tear-down would leave it behind.
  fs::remove(outside);
}

TEST_F(UnderlayReferenceTest, NoLoadMarkerKeepsTheDocumentClosed) {
  write("page.w2d", dwftest::w2dStream("L 0,0 100,50"));
  // Builds a definition whose ACAD extended data holds the given strings, then saves and reloads
  // the drawing. It returns the new database with a handle, because an object id belongs to one
  // database while the handle is kept through the save. The caller holds the database pointer so
  // that the objects in it stay valid.
  const auto marked = [&](const std::vector<const char*>& texts) {
    OdSmartPtr<OdDbDwfDefinition> d = definition("page.w2d");
    OdResBufPtr chain = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    OdResBufPtr last = chain;
    // The chain variable keeps the head, which is what gets stored, while last moves along the
    // nodes so that the strings stay in the order given.
    for (const char* t : texts) last = last->linkNext(OdResBuf::newWithString(1000, wide(t)).get());
    d->replaceXData(chain.get());
    // The marker is read when the drawing has been loaded: through a save and a load.
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2000, OdString());
    OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes);
    // The reloaded drawing is a separate database and needs the host set again. It has to be in
    // place before the first query, or a load could not be seen in m_host.asked.
    OdDbDatabaseHostedState::of(loaded)->setHostAppServices(&m_host);
    return std::make_pair(loaded, d->ownId().handleValue());
  };
  {
    auto [db, handle] = marked({"NOLOAD"});
    // Opened for write because the explicit load below also removes the marker from the extended
    // data.
    OdDbObjectPtr object = db->idFromHandle(handle).fetchObject(OdDb::kForWrite);
    OdDbUnderlayDefinitionPtr d = OdDbUnderlayDefinitionPtr::cast(object.get());
    ASSERT_FALSE(d.isNull());
    m_host.asked.clear();
    EXPECT_FALSE(d->hasLoadedItem());
    // The marker stops the query before the search, so the host does not even hear the file name.
    EXPECT_TRUE(m_host.asked.empty());
    // An explicit load opens it and takes the marker away.
    EXPECT_EQ(d->loadUnderlay(OdString()), eOk);
    OdResBufPtr left = d->xDataFor(OdString(OD_T("ACAD")));
    // Either outcome is accepted: the ACAD data gone altogether, or just its leading application
    // name with no string behind it.
    EXPECT_TRUE(left.isNull() || left->next().isNull());
  }
  {
    // The marker counts when it is the first string after the application name. Here it comes
    // second, so the definition loads as usual.
    auto [db, handle] = marked({"other", "NOLOAD"});
    OdDbUnderlayDefinitionPtr d = OdDbUnderlayDefinitionPtr::cast(db->idFromHandle(handle).fetchObject().get());
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(d->hasLoadedItem());
  }
}

// One reference takes several matrices in turn, so each successful call has to replace the whole
// placement left by the one before. The new object is not added to a database; placement does not
// need that.
TEST_F(UnderlayReferenceTest, PlacementFromMatrices) {
  OdSmartPtr<OdDbDwfReference> r = OdDbDwfReference::createObject();
  // 0x0B is 0x08 + 0x02 + 0x01, so a new reference has the kUnderlayOn bit set and is drawn.
  EXPECT_EQ(r->flags(), 0x0B);
  EXPECT_EQ(r->contrast(), 75);
  EXPECT_EQ(r->fade(), 25);
  EXPECT_EQ(OdDbPdfReference::createObject()->contrast(), 100);
  EXPECT_EQ(OdDbPdfReference::createObject()->fade(), 0);

  const OdGeVector3d z(0.0, 0.0, 1.0);
  // Applied from right to left: scale by 2, turn by -30 degrees about z, then move to (5,6,0). The
  // move comes last, so position() is expected to be exactly that offset, neither scaled nor
  // turned.
  const OdGeMatrix3d rotated = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5.0, 6.0, 0.0)) *
                               OdGeMatrix3d::makeRotationMatrix(-M_PI / 6.0, z) * OdGeMatrix3d::makeUniformScaling(2.0);
  ASSERT_EQ(r->setPlacementFromMatrix(rotated), eOk);
  // Angles are brought into the range from 0 to a full turn: -pi/6 + 2 pi = 11 pi/6.
  EXPECT_NEAR(r->rotation(), 11.0 * M_PI / 6.0, 1e-12);
  EXPECT_NEAR(r->scaleFactors().sx, 2.0, 1e-12);
  EXPECT_TRUE(r->placementTransform().isEqualTo(rotated));
  EXPECT_TRUE(r->position().isEqualTo(OdGePoint3d(5.0, 6.0, 0.0)));

  // A mirror is a negative x scale; the transform comes back the same.
  const OdGeMatrix3d mirrored = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1.0, 1.0, 1.0));
  ASSERT_EQ(r->setPlacementFromMatrix(mirrored), eOk);
  EXPECT_LT(r->scaleFactors().sx, 0.0);
  EXPECT_TRUE(r->placementTransform().isEqualTo(mirrored));

  // A tilted plane keeps the insertion point in the frame of its normal.
  const OdGeMatrix3d tilted = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1.0, 2.0, 3.0)) *
                              OdGeMatrix3d::makeRotationMatrix(0.4, OdGeVector3d(1.0, 0.0, 0.0));
  ASSERT_EQ(r->setPlacementFromMatrix(tilted), eOk);
  EXPECT_TRUE(r->placementTransform().isEqualTo(tilted));

  // Two matrices that position, rotation and axis scales cannot express. In the first, the y axis
  // (1,1,0) leans 45 degrees towards x; in the second, the z axis has no length, so the matrix has
  // no inverse.
  OdGeMatrix3d sheared;
  sheared.setFromAxes(OdGePoint3d(), OdGeVector3d(1.0, 0.0, 0.0), OdGeVector3d(1.0, 1.0, 0.0), z);
  OdGeMatrix3d flat;
  flat.setFromAxes(OdGePoint3d(), OdGeVector3d(1.0, 0.0, 0.0), OdGeVector3d(0.0, 1.0, 0.0), OdGeVector3d());
  for (const OdGeMatrix3d& bad : {sheared, flat}) {
    EXPECT_EQ(r->setPlacementFromMatrix(bad), eCannotTransformByNonOrthoMatrix);
    // A refused matrix changes nothing: the tilted placement set last is still there after both
    // attempts.
    EXPECT_TRUE(r->placementTransform().isEqualTo(tilted));
  }
}

// The two layers differ in case alone, so a comparison that ignored case would switch off both and
// the page would draw nothing.
TEST_F(UnderlayReferenceTest, LayersSwitchedOffByNameExactly) {
  write("layers.w2d", dwftest::w2dStream("(Layer 1 'Walls')L 0,0 1,1(Layer 2 'walls')L 0,0 2,2"));
  OdSmartPtr<OdDbDwfDefinition> d = definition("layers.w2d");
  OdSmartPtr<OdDbDwfReference> r = reference(d->ownId());
  OdResBufPtr chain = OdResBuf::newWithString(1001, OdString(OD_T("AdeskUnderlayLayerOverrideData")));
  chain->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("Walls"))).get());
  r->replaceXData(chain.get());
  // The count comes from the document's layers, not from the one name in the extended data. Layer
  // "Walls" then reports state 0, off, and "walls" state 1, on.
  ASSERT_EQ(r->layerEntryCount(), 2);
  OdDbUnderlayLayerEntry entry;
  ASSERT_EQ(r->layerEntryAt(0, entry), eOk);
  EXPECT_EQ(narrow(entry.name()), "Walls");
  EXPECT_EQ(entry.state(), 0);
  ASSERT_EQ(r->layerEntryAt(1, entry), eOk);
  EXPECT_EQ(entry.state(), 1);
  // With two entries the valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(r->layerEntryAt(2, entry), eInvalidInput);

  // The viewport drawing hands the switched layers to the page: only the lowercase layer draws.
  drawtest::Recorder recorder;
  recorder.context.database = m_db.get();
  r->produceViewportGeometry(&recorder.viewport);
  std::vector<std::string> lines;
  for (const std::string& c : recorder.log.calls)
    if (c.rfind("polyline", 0) == 0) lines.push_back(c);
  ASSERT_EQ(lines.size(), 2u) << "the page's second line and the frame";

  // Index 0 is used with both broken references, so the codes tell the causes apart: eNullObjectId
  // when there is no definition, and the definition's own load error when its file is missing.
  OdSmartPtr<OdDbDwfReference> without = reference(OdDbObjectId());
  EXPECT_EQ(without->layerEntryCount(), 0);
  EXPECT_EQ(without->layerEntryAt(0, entry), eNullObjectId);
  OdSmartPtr<OdDbDwfReference> missing = reference(definition("absent.dwf")->ownId());
  EXPECT_EQ(missing->layerEntryAt(0, entry), eFileNotFound);
}

// What the two drawings of a reference draw, by its boundary, its switches and the frame setting.
TEST_F(UnderlayReferenceTest, FramesAndClips) {
  write("page.w2d", dwftest::w2dStream("L 0,0 100,50"));
  // The rows share one definition, so a difference between them comes from the reference's own
  // settings or from DWFFRAME, not from the page.
  const OdDbObjectId page = definition("page.w2d")->ownId();
  using Points = std::vector<OdGeFlatPoint>;
  struct Case {
    const char* what;
    Points boundary;
    OdUInt8 flags;
    int frameSetting;
    bool plot;
    std::vector<std::string> expected;  // the calls of the viewport drawing, after the world drawing's
  };
  const std::string pageLine = "polyline (0,0,0) (100,50,0) n=none m=-1";
  // A boundary of two points means opposite corners in either order: {4,3} and {1,1} are sorted to
  // (1,1) and (4,3), and the frame runs (1,1), (1,3), (4,3), (4,1) and back. With three or more
  // points the outline is closed if needed; the triangle already ends on its first point. With no
  // points, the page's box from (0,0) to (100,50) is used.
  const std::vector<Case> cases = {
      {"a rectangle given from its upper corner",
       {{4, 3}, {1, 1}},
       0x03,
       2,
       false,
       {"push (0,0,0)", "clip", pageLine, "unclip", "polyline (1,1,0) (1,3,0) (4,3,0) (4,1,0) (1,1,0) n=none m=-1",
        "pop"}},
      {"a closed triangle gets no extra point",
       {{0, 0}, {10, 0}, {0, 10}, {0, 0}},
       0x03,
       2,
       false,
       {"push (0,0,0)", "clip", pageLine, "unclip", "polyline (0,0,0) (10,0,0) (0,10,0) (0,0,0) n=none m=-1", "pop"}},
      {"no clip: the page's extents frame it",
       {},
       0x02,
       1,
       false,
       {"push (0,0,0)", "clip", pageLine, "unclip",
        "polyline (0,0,0) (0,50,0) (100,50,0) (100,0,0) (0,0,0) n=none m=-1", "pop"}},
      {"an inverted clip keeps the outside",
       {{10, 10}, {20, 20}},
       0x13,
       2,
       false,
       {"push (0,0,0)", "clip inverted", pageLine, "unclip",
        "polyline (10,10,0) (10,20,0) (20,20,0) (20,10,0) (10,10,0) n=none m=-1", "pop"}},
      {"switched off: the frame alone",
       {{0, 0}, {5, 5}},
       0x01,
       2,
       false,
       {"push (0,0,0)", "polyline (0,0,0) (0,5,0) (5,5,0) (5,0,0) (0,0,0) n=none m=-1", "pop"}},
      {"frame hidden: still drawn, to be picked",
       {{0, 0}, {5, 5}},
       0x01,
       0,
       false,
       {"push (0,0,0)", "polyline (0,0,0) (0,5,0) (5,5,0) (5,0,0) (0,0,0) n=none m=-1", "pop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbDwfReference> r = reference(page);
    r->setClipBoundary(flat(c.boundary));
    r->setFlags(c.flags);
    // The frame setting belongs to the database, not to the reference, so a row that did not set
    // it would inherit the value of the row before.
    m_db->setDWFFRAME(static_cast<OdUInt8>(c.frameSetting));
    drawtest::Recorder recorder;
    recorder.context.database = m_db.get();
    recorder.context.plotGeneration = c.plot;
    // Runs the world drawing and then the viewport drawing into one log, so the expected list has
    // to be both sequences joined in that order.
    recorder.drawNested(r.get());
    std::vector<std::string> calls;
    for (const std::string& call : recorder.log.calls)
      if (call.rfind("push", 0) == 0 || call.rfind("pop", 0) == 0 || call.rfind("clip", 0) == 0 ||
          call.rfind("unclip", 0) == 0 || call.rfind("polyline", 0) == 0)
        calls.push_back(call);
    // The world drawing places and clips the page (which draws nothing there) and hands on.
    std::vector<std::string> world;
    // A reference that is switched off adds nothing in its world drawing, and the frame from the
    // viewport drawing is what remains. When it is on, the first row expects push, clip, unclip,
    // pop here, followed by its six viewport calls.
    if (c.flags & OdDbUnderlayReference::kUnderlayOn) {
      world = {"push (0,0,0)", "pop"};
      // The clip pair goes between push and pop, and just for a reference with a boundary of its
      // own. The row without one still clips in the viewport drawing, to the page's extents.
      if (!c.boundary.empty())
        world.insert(world.begin() + 1,
                     {(c.flags & OdDbUnderlayReference::kClipInverted) ? "clip inverted" : "clip", "unclip"});
    }
    world.insert(world.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(calls, world);
    if (c.flags & OdDbUnderlayReference::kClipInverted) {
      // Two clips were recorded, one from the world drawing and one from the viewport drawing. An
      // inverted clip carries two extra polygons and a joined outline; the box and the boundary
      // have four corners apiece, so more than eight points means that both are in it.
      ASSERT_EQ(recorder.log.extraPolygons.size(), 2u);
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(recorder.log.extraPolygons[i].size(), 2u);
        // The polygon drawn runs around the page's box and the boundary.
        EXPECT_GT(recorder.log.clips[i].points.size(), 8u);
      }
    }
  }
}

// A missing document is replaced by three lines of text, and neither a frame nor a page line is
// drawn for it.
TEST_F(UnderlayReferenceTest, MissingDocumentsAndExtents) {
  write("page.w2d", dwftest::w2dStream("L 0,0 100,50"));
  OdSmartPtr<OdDbDwfReference> missing = reference(definition("absent.dwf", "Sheet 1")->ownId());
  drawtest::Recorder recorder;
  recorder.context.database = m_db.get();
  recorder.drawNested(missing.get());
  std::vector<std::string> texts;
  // Keeps the call up to its closing quote and drops what follows. The opening quote of a text
  // call is at index 5, so the search for the closing one starts at 6.
  for (const std::string& call : recorder.log.calls)
    if (call.rfind("text", 0) == 0) texts.push_back(call.substr(0, call.find('"', 6) + 1));
  EXPECT_EQ(texts, (std::vector<std::string>{"text \"File: absent.dwf\"", "text \"Sheet: Sheet 1\"",
                                             "text \"Missing or invalid reference\""}));
  EXPECT_EQ(std::count_if(recorder.log.calls.begin(), recorder.log.calls.end(),
                          [](const std::string& c) { return c.rfind("polyline", 0) == 0; }),
            0);

  // While extents are measured, only a frame that is shown counts.
  OdSmartPtr<OdDbDwfReference> r = reference(definition("page.w2d")->ownId());
  for (int setting : {2, 0}) {
    SCOPED_TRACE(setting);
    m_db->setDWFFRAME(static_cast<OdUInt8>(setting));
    drawtest::Recorder extents;
    extents.context.database = m_db.get();
    extents.regeneration = kGiRegenForExtents;
    // Returning true tells the caller that the world drawing was enough, with no viewport drawing
    // to follow, so a visible frame has to be drawn here to count.
    EXPECT_TRUE(r->produceWorldGeometry(&extents.world));
    const bool framed = std::any_of(extents.log.calls.begin(), extents.log.calls.end(),
                                    [](const std::string& c) { return c.rfind("polyline", 0) == 0; });
    // The test for polylines would also catch the page's own line, so setting 0 shows that neither
    // the page line nor the hidden frame is recorded. In normal drawing a hidden frame is still
    // output for picking; here it would enlarge the extents for something the user cannot see.
    EXPECT_EQ(framed, setting != 0);
  }
}

// Snapping asks the loaded item; without a definition or without a loaded item there is nothing
// to ask, and the answer says which.
TEST_F(UnderlayReferenceTest, SnapPointsNeedALoadedItem) {
  write("page.w2d", dwftest::w2dStream("L 0,0 100,50"));
  struct Case {
    const char* name;
    OdSmartPtr<OdDbDwfReference> reference;
    OdResult expected;
  };
  // The references are made before the loop, but their documents are not opened until the snap
  // query asks for the item.
  const Case cases[] = {
      {"no definition", reference(OdDbObjectId()), eNullObjectId},
      {"missing document", reference(definition("absent.dwf", "Sheet 1")->ownId()), eFileNotFound},
      {"loaded page", reference(definition("page.w2d")->ownId()), eOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3dArray points;
    EXPECT_EQ(
        c.reference->snapPointsWithMatrix(1, 0, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGeMatrix3d(), points),
        c.expected);
    if (c.expected != eOk) {
      // A failed query leaves the output array empty. For the loaded page the test checks just the
      // result code, not how many points came back.
      EXPECT_TRUE(points.isEmpty());
    }
  }
  // The other kinds answer alike.
  OdSmartPtr<OdDbDgnReference> dgn = OdDbDgnReference::createObject();
  OdGePoint3dArray points;
  EXPECT_EQ(dgn->snapPointsWithMatrix(1, 0, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGeMatrix3d(), points),
            eNullObjectId);
}

// A reference and its definition through a DWG save and load.
TEST_F(UnderlayReferenceTest, ReferencesSaveAndLoad) {
  // No page.w2d is written in this test: saving and loading keep the file and sheet names without
  // opening the document.
  OdSmartPtr<OdDbDwfDefinition> d = definition("page.w2d", "Sheet 4");
  OdSmartPtr<OdDbDwfReference> r = reference(d->ownId());
  r->setPlacementFromMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(3.0, 4.0, 0.0)) *
                            OdGeMatrix3d::makeRotationMatrix(0.5, OdGeVector3d(0.0, 0.0, 1.0)));
  r->setClipBoundary(flat({OdGeFlatPoint(1, 2), OdGeFlatPoint(3, 5), OdGeFlatPoint(0, 4)}));
  r->setFlags(0x07);
  r->setContrast(60);
  r->setFade(10);
  // The handle is read after the reference was added to model space, since it is assigned there;
  // it is the key for finding the same entity in the reloaded drawing.
  const OdObjectHandle handle = r->ownId().handleValue();

  std::string bytes = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2000, OdString());
  OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes);
  OdDbUnderlayReferencePtr loaded = OdDbUnderlayReferencePtr::cast(back->idFromHandle(handle).fetchObject().get());
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loaded->classDescriptor(), OdDbDwfReference::desc());
  EXPECT_TRUE(loaded->placementTransform().isEqualTo(r->placementTransform()));
  // Three points are stored as given; no closing point is added to the boundary itself, as that
  // belongs to drawing the frame.
  EXPECT_EQ(loaded->clipBoundary().size(), 3u);
  EXPECT_EQ(loaded->flags(), 0x07);
  EXPECT_EQ(loaded->contrast(), 60);
  EXPECT_EQ(loaded->fade(), 10);
  OdDbUnderlayDefinitionPtr definitionBack =
      OdDbUnderlayDefinitionPtr::cast(loaded->definitionId().fetchObject().get());
  // The definition is reached through the reloaded reference's own id, so this also checks that
  // the link between the two was carried over into the new database.
  ASSERT_FALSE(definitionBack.isNull());
  EXPECT_EQ(narrow(definitionBack->sourceFileName()), "page.w2d");
  EXPECT_EQ(narrow(definitionBack->itemName()), "Sheet 4");
}

// DXF references read the defaults of their kind for the groups a file leaves out.
TEST_F(UnderlayReferenceTest, DxfGroupsLeftOutKeepTheDefaults) {
  std::ifstream in(fs::path(RASTOVA_FIXTURE_DIR) / "dwf" / "underlay_kinds.dxf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A fixture that cannot be opened reads as empty text; stopping here names that cause instead of
  // failing later in the loader.
  ASSERT_FALSE(text.empty());
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(text);
  std::vector<std::string> seen;
  dbtest::forEachBlockEntity(db.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
    OdDbUnderlayReferencePtr r = OdDbUnderlayReferencePtr::cast(entity.get());
    // Entities of other types are passed over, so the list below depends on the order of the
    // underlay references alone.
    if (r.isNull()) return;
    seen.push_back(narrow(r->classDescriptor()->className()) + " " + std::to_string(r->flags()) + " " +
                   std::to_string(r->contrast()) + " " + std::to_string(r->fade()) + " " +
                   std::to_string(r->clipBoundary().size()));
    EXPECT_TRUE(r->scaleFactors().sx == 1.0 && r->rotation() == 0.0 && r->normal() == OdGeVector3d(0, 0, 1));
    OdDbUnderlayDefinitionPtr d = OdDbUnderlayDefinitionPtr::cast(r->definitionId().fetchObject().get());
    EXPECT_FALSE(d.isNull());
  });
  // The columns are class, flags, contrast, fade and number of boundary points. The DWF and PDF
  // lines match freshly created objects: 11 is 0x0B, with 75 and 25 for DWF and 100 and 0 for PDF,
  // as in PlacementFromMatrices. The DGN line has a boundary of two points, which is kept as two
  // corners and not expanded to four.
  EXPECT_EQ(seen, (std::vector<std::string>{"AcDbDwfReference 11 75 25 0", "AcDbPdfReference 11 100 0 0",
                                            "AcDbDgnReference 3 50 40 2"}));
}

}  // namespace underlay_reference_test

// Layer filters and groups: their fixed answers, names, expressions, and the tree kept in the
// drawing below the layer table (saved, loaded back, rewritten, and converted from older records).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbXrecordDxfFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "tests/support/TestText.h"
#include "tests/xref/XrefFixtures.h"
#include "layerfilters/OdLyLayerFilter.h"
#include "layerfilters/OdLyLayerFilterExpr.h"
#include "layouts/OdDbViewport.h"

namespace xref_LayerFilterTreeTest {

using namespace xreftest;

// Gives each test a new drawing with the layers WALLS and DOORS, and helpers to make filters,
// reach the stored dictionaries and reload the tree. m_host stands before m_db so that it outlives
// the drawing.
class LayerFilters : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = m_host.newDatabase(true, 1);
    m_walls = ensureLayer(m_db.get(), "WALLS");
    m_doors = ensureLayer(m_db.get(), "DOORS");
  }
  void TearDown() override {
    // The drawing goes before the base class takes down what its SetUp provided; left to the
    // member's destructor it would be freed after that.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbLayerTableRecordPtr layer(const OdDbObjectId& id) {
    return OdDbLayerTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get());
  }
  // The temporary from layer() lives to the end of this expression, so the record stays open
  // during the call.
  bool accepts(const OdLyLayerFilter* filter, const OdDbObjectId& id) { return filter->acceptsLayer(layer(id).get()); }
  // Checks with EXPECT because ASSERT returns without a value and does not compile in a function
  // that returns one. An empty expression is accepted and yields a filter that takes all layers.
  OdLyLayerFilterPtr property(const char* name, const char* expression) {
    OdLyLayerFilterPtr filter = odLyNewLayerFilter(OdLyLayerFilter::desc());
    EXPECT_TRUE(filter->assignName(OdString(name)));
    EXPECT_EQ(filter->assignExpression(OdString(expression)), eOk) << expression;
    return filter;
  }
  OdSmartPtr<OdLyLayerGroup> group(const char* name, const std::vector<OdDbObjectId>& ids) {
    OdSmartPtr<OdLyLayerGroup> filter = odLyNewLayerFilter(OdLyLayerGroup::desc());
    EXPECT_TRUE(filter->assignName(OdString(name)));
    for (const OdDbObjectId& id : ids) filter->addGroupLayer(id);
    return filter;
  }
  // The dictionary of stored filters below an object, null when there is none.
  OdDbDictionaryPtr storedBelow(const OdDbObject* owner, const char* entry = "ACLYDICTIONARY") {
    // The owner may be the layer table or the xrecord of a filter: nested filters are stored in
    // the extension dictionary of their parent's record.
    const OdDbObjectId extensionId = owner->extensionDictionaryId();
    if (extensionId.isNull()) return OdDbDictionaryPtr();
    OdDbDictionaryPtr extension = OdDbDictionaryPtr::cast(extensionId.fetchObjectOrThrow(OdDb::kForRead));
    return OdDbDictionaryPtr::cast(extension->openEntry(OdString(entry), OdDb::kForRead));
  }
  OdDbObjectPtr layerTable(OdDb::OpenMode mode = OdDb::kForRead) {
    return m_db->idOfLayerTable().fetchObjectOrThrow(mode);
  }
  // A dictionary under the name in the layer table's extension dictionary, made when missing.
  OdDbDictionaryPtr layerTableDictionary(const char* name) {
    // Opened for write because adding an extension dictionary changes the table.
    OdDbObjectPtr table = layerTable(OdDb::kForWrite);
    table->ensureExtensionDictionary();
    OdDbDictionaryPtr extension =
        OdDbDictionaryPtr::cast(table->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite));
    OdDbDictionaryPtr made = OdDbDictionaryPtr::cast(extension->openEntry(OdString(name), OdDb::kForWrite));
    if (made.isNull()) {
      made = OdDbDictionary::createObject();
      // Entered right away, so that it belongs to the drawing before the callers put records into
      // it.
      extension->putEntry(OdString(name), made.get());
    }
    return made;
  }
  // Both pointers are kept because a child does not keep its parent alive: with just current held,
  // the filters above it would be freed and its parent pointer would become null.
  struct Loaded {
    OdLyLayerFilterPtr root;
    OdLyLayerFilterPtr current;
  };
  Loaded loadFresh() {
    Loaded loaded;
    // A manager that has loaded or saved answers from memory. Asking for a new one here forces a
    // read of what is stored in the drawing.
    EXPECT_EQ(odLyLayerFilterManager(m_db.get())->loadFilters(loaded.root, loaded.current), eOk);
    return loaded;
  }
  static std::vector<std::string> childNames(const OdLyLayerFilter* filter) {
    std::vector<std::string> names;
    for (const OdLyLayerFilterPtr& child : filter->childFilters()) names.push_back(dbtest::narrow(child->filterName()));
    return names;
  }
  // Returns a pointer owned by the filter's child list, valid while that tree is held, or null
  // when no direct child has the name.
  static OdLyLayerFilter* childNamed(const OdLyLayerFilter* filter, const char* name) {
    for (const OdLyLayerFilterPtr& child : filter->childFilters())
      if (child->filterName() == OdString(name)) return child.get();
    return nullptr;
  }

  OdStaticRxObject<FolderHost> m_host;
  OdDbDatabasePtr m_db;
  OdDbObjectId m_walls;
  OdDbObjectId m_doors;
};

struct FixedCase {
  const char* name;
  // The parameter values are made before SetUp runs, so the table holds the functions and the test
  // calls them once the classes are registered.
  OdRxClass* (*filterClass)();
  bool canRename, isGenerated, canDelete, isLayerListFilter;
  const char* initialName;
};

// WithParamInterface adds the parameter without a second testing::Test base, which LayerFilters
// already has.
class FixedAnswers : public LayerFilters, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedAnswers, EachKindAnswersItsOwnWay) {
  const FixedCase& c = GetParam();
  OdLyLayerFilterPtr filter = odLyNewLayerFilter(c.filterClass());
  EXPECT_EQ(filter->canRename(), c.canRename);
  EXPECT_EQ(filter->isGenerated(), c.isGenerated);
  EXPECT_EQ(filter->canDelete(), c.canDelete);
  EXPECT_EQ(filter->isLayerListFilter(), c.isLayerListFilter);
  EXPECT_TRUE(filter->acceptsChildren());
  EXPECT_FALSE(filter->isProxyFilter());
  EXPECT_EQ(filter->regenerateChildren(), eOk);
  EXPECT_EQ(dbtest::narrow(filter->filterName()), c.initialName);
  // Sameness is identity: a second filter of the same class in the same initial state is a
  // different one.
  EXPECT_TRUE(filter->isSameFilter(filter.get()));
  OdLyLayerFilterPtr other = odLyNewLayerFilter(c.filterClass());
  EXPECT_FALSE(filter->isSameFilter(other.get()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FixedAnswers,
                         ::testing::Values(FixedCase{"property", &OdLyLayerFilter::desc, true, false, true, false, ""},
                                           FixedCase{"root", &OdLyRootFilter::desc, false, true, false, false, "All"},
                                           FixedCase{"inUse", &OdLyInUseFilter::desc, false, true, false, false,
                                                     "All Used Layers"},
                                           FixedCase{"group", &OdLyLayerGroup::desc, true, false, true, true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerFilters, ClassesAreRegisteredUnderTheirStoredNames) {
  struct Named {
    const char* className;
    OdRxClass* expected;
  };
  for (const Named& n :
       {Named{"AcLyLayerFilter", OdLyLayerFilter::desc()}, Named{"AcLyLayerGroup", OdLyLayerGroup::desc()},
        Named{"OdLyRootFilter", OdLyRootFilter::desc()}, Named{"OdLyInUseFilter", OdLyInUseFilter::desc()},
        Named{"OdLyLayerFilterManagerImpl", OdLyLayerFilterManagerImpl::desc()}}) {
    ASSERT_NE(n.expected, nullptr) << n.className;
    // The first two names are what group 1 of a stored record holds, so a changed name would leave
    // the filters of existing drawings unrecognised.
    EXPECT_EQ(dbtest::narrow(n.expected->className()), n.className);
  }
  EXPECT_EQ(dbtest::narrow(OdLyLayerGroup::desc()->dxfName()), "AcLyLayerGroup");
  EXPECT_TRUE(OdLyLayerGroup::desc()->isDerivedFromClass(OdLyLayerFilter::desc()));
  EXPECT_THROW(odLyNewLayerFilter(nullptr), OdError);
  // The manager's class is registered too, but it is no filter class, so making a filter from it
  // is refused like a null class.
  EXPECT_THROW(odLyNewLayerFilter(OdLyLayerFilterManagerImpl::desc()), OdError);
  // Registering a class twice is refused.
  EXPECT_THROW(odLyRegisterLayerFilterClasses(), OdError);
}

struct NameCase {
  const char* name;
  const char* assigned;
  bool taken;
};

class Naming : public LayerFilters, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Naming, ForbiddenCharactersKeepTheOldName) {
  const NameCase& c = GetParam();
  OdLyLayerFilterPtr filter = property("Old", "");
  EXPECT_EQ(filter->assignName(OdString(c.assigned)), c.taken);
  EXPECT_EQ(dbtest::narrow(filter->filterName()), c.taken ? c.assigned : "Old");
}

INSTANTIATE_TEST_SUITE_P(Names, Naming,
                         ::testing::Values(NameCase{"plain", "Walls and doors", true}, NameCase{"empty", "", true},
                                           NameCase{"asterisk", "Wall*", false}, NameCase{"dollar", "$x", false},
                                           NameCase{"hash", "no#1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerFilters, ExpressionsSelectAndBadTextKeepsThePreviousOne) {
  OdLyLayerFilterPtr filter = property("W", "");
  EXPECT_TRUE(accepts(filter.get(), m_walls));
  EXPECT_TRUE(accepts(filter.get(), m_doors));
  ASSERT_EQ(filter->assignExpression(OdString("NAME==\"W*\"")), eOk);
  EXPECT_TRUE(accepts(filter.get(), m_walls));
  EXPECT_FALSE(accepts(filter.get(), m_doors));
  // The first term is valid and would accept DOORS; the dangling AND spoils the text as a whole,
  // so neither the term nor the text replaces the old expression.
  EXPECT_EQ(filter->assignExpression(OdString("NAME==\"D*\" AND")), eInvalidInput);
  EXPECT_EQ(dbtest::narrow(filter->expressionText()), "NAME==\"W*\"");
  EXPECT_TRUE(accepts(filter.get(), m_walls));
  EXPECT_FALSE(accepts(filter.get(), m_doors));
  // Empty text clears the expression, after which the filter accepts all layers again.
  ASSERT_EQ(filter->assignExpression(OdString()), eOk);
  EXPECT_TRUE(filter->expressionText().isEmpty());
  EXPECT_TRUE(accepts(filter.get(), m_doors));
}

namespace {
// The hook receives nothing but the database, so the test passes the answer through this variable.
OdDbObjectId g_currentViewport;
OdDbObjectId currentViewport(OdDbDatabase*) { return g_currentViewport; }
}  // namespace

// The viewport terms compare with the current viewport of paper space; in model space, or without
// such a viewport, they hold for every layer.
TEST_F(LayerFilters, ViewportTermsFollowTheCurrentPaperSpaceViewport) {
  // A copy taken before the replacement, since the hooks are global and other tests need them
  // back.
  const OdDbLayoutHooks installed = odDbLayoutHooks();
  OdDbLayoutHooks hooks = installed;
  hooks.currentViewportId = currentViewport;
  odDbInstallLayoutHooks(&hooks);
  // Declared after installed, so its destructor runs while that copy still exists; it restores the
  // hooks and clears the viewport id on an early exit as well.
  struct Restore {
    const OdDbLayoutHooks& hooks;
    ~Restore() {
      odDbInstallLayoutHooks(&hooks);
      g_currentViewport = OdDbObjectId();
    }
  } restore{installed};
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  OdDbBlockTableRecordPtr paper =
      OdDbBlockTableRecordPtr::cast(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForWrite));
  // The viewport gets its id by being added to the block, and currentViewport has to return such
  // an id.
  const OdDbObjectId viewportId = paper->addEntity(viewport.get());
  OdArray<OdDbObjectId> frozen;
  frozen.append(m_walls);
  viewport->freezeLayers(frozen);
  // Both pointers are released so that the objects are no longer held open for write when the
  // filters read them.
  viewport = nullptr;
  paper = nullptr;

  struct Case {
    const char* expression;
    bool walls, doors;
  };
  // Expected answers with a viewport in which WALLS is frozen. The colour compares by name, so
  // white holds and 7 does not. The unknown VPOTHER behaves like empty text: * matches that, while
  // ?* needs at least one character.
  const Case inPaperSpace[] = {{"VPFROZEN==\"True\"", true, false},
                               {"VPFROZEN==\"False\"", false, true},
                               {"VPCOLOR==\"white\"", true, true},
                               {"VPCOLOR==\"7\"", false, false},
                               {"VPLINEWEIGHT==\"Default\"", true, true},
                               {"VPLINETYPE==\"Continuous\"", true, true},
                               {"VPOTHER==\"*\"", true, true},
                               {"VPOTHER==\"?*\"", false, false}};
  for (const bool modelSpace : {true, false}) {
    // TILEMODE 1 makes model space current, 0 paper space.
    OdDbDatabaseHeaderState::of(m_db.get())->header().TILEMODE = modelSpace ? 1 : 0;
    for (const bool withViewport : {false, true}) {
      g_currentViewport = withViewport ? viewportId : OdDbObjectId();
      for (const Case& c : inPaperSpace) {
        SCOPED_TRACE(std::string(c.expression) + (modelSpace ? " model space" : " paper space") +
                     (withViewport ? " with a viewport" : ""));
        OdLyLayerFilterPtr filter = property("VP", c.expression);
        // In three of the four combinations the terms are not compared and accept both layers.
        const bool compared = !modelSpace && withViewport;
        EXPECT_EQ(accepts(filter.get(), m_walls), compared ? c.walls : true);
        EXPECT_EQ(accepts(filter.get(), m_doors), compared ? c.doors : true);
      }
    }
  }
}

TEST_F(LayerFilters, GroupsAcceptExactlyTheirLayersAndRootAndInUseAcceptAll) {
  OdSmartPtr<OdLyLayerGroup> doors = group("Doors", {m_doors});
  EXPECT_TRUE(accepts(doors.get(), m_doors));
  EXPECT_FALSE(accepts(doors.get(), m_walls));
  // An expression on a group does not widen it.
  EXPECT_EQ(doors->assignExpression(OdString("NAME==\"*\"")), eOk);
  EXPECT_FALSE(accepts(doors.get(), m_walls));
  doors->addGroupLayer(m_walls);
  EXPECT_TRUE(accepts(doors.get(), m_walls));
  EXPECT_EQ(doors->removeGroupLayer(m_doors), eOk);
  EXPECT_FALSE(accepts(doors.get(), m_doors));
  EXPECT_EQ(doors->removeGroupLayer(m_doors), eKeyNotFound);
  // DOORS was taken out, WALLS had been added, and the failed second removal changed nothing, so
  // one layer is left.
  EXPECT_EQ(doors->groupLayers().size(), 1u);
  for (OdRxClass* (*kind)() : {&OdLyRootFilter::desc, &OdLyInUseFilter::desc}) {
    OdLyLayerFilterPtr all = odLyNewLayerFilter(kind());
    EXPECT_TRUE(accepts(all.get(), m_walls));
  }
}

TEST_F(LayerFilters, ChildrenKnowTheirParentAndTheTreeCannotCloseOnItself) {
  OdLyLayerFilterPtr top = property("Top", "");
  OdLyLayerFilterPtr middle = property("Middle", "");
  OdLyLayerFilterPtr bottom = property("Bottom", "");
  ASSERT_EQ(top->addChildFilter(middle.get()), eOk);
  ASSERT_EQ(middle->addChildFilter(bottom.get()), eOk);
  EXPECT_EQ(bottom->parentFilter(), middle.get());
  EXPECT_EQ(middle->parentFilter(), top.get());
  // top already holds middle, which holds bottom; accepting top below bottom would make a ring on
  // which a walk up or down never ends.
  EXPECT_EQ(bottom->addChildFilter(top.get()), eInvalidInput);
  EXPECT_EQ(bottom->addChildFilter(bottom.get()), eInvalidInput);
  EXPECT_EQ(top->addChildFilter(nullptr), eInvalidInput);
  EXPECT_TRUE(bottom->childFilters().isEmpty());
  EXPECT_EQ(middle->removeChildFilter(bottom.get()), eOk);
  EXPECT_EQ(bottom->parentFilter(), nullptr);
  EXPECT_EQ(middle->removeChildFilter(bottom.get()), eKeyNotFound);
  // A child that outlives its parent no longer points at it.
  middle->addChildFilter(bottom.get());
  // Frees top, since no other pointer holds it. middle survives through its own local pointer and
  // must have its parent cleared, or it would point at freed memory.
  top = nullptr;
  EXPECT_EQ(middle->parentFilter(), nullptr);
  EXPECT_EQ(bottom->parentFilter(), middle.get());
  middle = nullptr;
  EXPECT_EQ(bottom->parentFilter(), nullptr);
}

TEST_F(LayerFilters, ADrawingWithoutStorageLoadsAllWithAllUsedLayers) {
  const Loaded loaded = loadFresh();
  ASSERT_FALSE(loaded.root.isNull());
  EXPECT_EQ(dbtest::narrow(loaded.root->filterName()), "All");
  // The in-use filter is generated on load; nothing was stored for it.
  EXPECT_EQ(childNames(loaded.root.get()), std::vector<std::string>{"All Used Layers"});
  EXPECT_EQ(loaded.current.get(), loaded.root.get());
  EXPECT_EQ(dbtest::narrow(loaded.root->childFilters()[0]->expressionText()), "USED == \"TRUE\"");
}

TEST_F(LayerFilters, SavedTreesLoadBackWithNestingGroupsAndTheCurrentFilter) {
  Loaded first = loadFresh();
  OdLyLayerFilterPtr west = property("West", "NAME==\"W*\"");
  OdSmartPtr<OdLyLayerGroup> doors = group("Doors", {m_doors});
  OdLyLayerFilterPtr other = property("Other", "NAME==\"Z*\" OR NAME==\"D*\"");
  ASSERT_EQ(first.root->addChildFilter(west.get()), eOk);
  ASSERT_EQ(west->addChildFilter(doors.get()), eOk);
  ASSERT_EQ(first.root->addChildFilter(other.get()), eOk);
  // The nested group is saved as current, so loading has to find the current filter below the
  // first level.
  ASSERT_EQ(odLyLayerFilterManager(m_db.get())->saveFilters(first.root.get(), doors.get()), eOk);

  {
    // The generated filter is not stored; the nested group is stored below its parent's xrecord.
    OdDbObjectPtr table = layerTable();
    OdDbDictionaryPtr stored = storedBelow(table.get());
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored->entryCount(), 2u);
    int nestedCount = 0;
    for (OdDbDictionaryIteratorPtr it = stored->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
      OdDbObjectPtr record = it->openEntryObject(OdDb::kForRead);
      ASSERT_FALSE(OdDbXrecordPtr::cast(record).isNull());
      // Doors sits in the dictionary below West's record and Other has none, so the sum over both
      // records is 1.
      if (OdDbDictionaryPtr nested = storedBelow(record.get()); !nested.isNull()) nestedCount += nested->entryCount();
    }
    EXPECT_EQ(nestedCount, 1);
  }

  const Loaded second = loadFresh();
  // The generated filter comes first, followed by the stored ones in the order they were saved.
  EXPECT_EQ(childNames(second.root.get()), (std::vector<std::string>{"All Used Layers", "West", "Other"}));
  OdLyLayerFilter* loadedWest = childNamed(second.root.get(), "West");
  ASSERT_NE(loadedWest, nullptr);
  EXPECT_EQ(dbtest::narrow(loadedWest->expressionText()), "NAME==\"W*\"");
  EXPECT_TRUE(accepts(loadedWest, m_walls));
  EXPECT_FALSE(accepts(loadedWest, m_doors));
  EXPECT_EQ(dbtest::narrow(childNamed(second.root.get(), "Other")->expressionText()), "NAME==\"Z*\" OR NAME==\"D*\"");
  OdLyLayerFilter* loadedDoors = childNamed(loadedWest, "Doors");
  ASSERT_NE(loadedDoors, nullptr);
  EXPECT_TRUE(loadedDoors->isLayerListFilter());
  EXPECT_EQ(loadedDoors->parentFilter(), loadedWest);
  EXPECT_TRUE(accepts(loadedDoors, m_doors));
  EXPECT_FALSE(accepts(loadedDoors, m_walls));
  EXPECT_EQ(second.current.get(), loadedDoors);
  EXPECT_FALSE(second.root->isSameFilter(first.root.get()));
}

// The stored tree is part of the drawing file: written as DWG and as DXF and read back, it loads
// with its nesting, its group's layers (by their new ids), the current filter and no in-use copy.
TEST_F(LayerFilters, SavedTreesTravelInTheDrawingFile) {
  Loaded first = loadFresh();
  OdLyLayerFilterPtr west = property("West", "NAME==\"W*\"");
  OdSmartPtr<OdLyLayerGroup> doors = group("Doors", {m_doors});
  ASSERT_EQ(first.root->addChildFilter(west.get()), eOk);
  ASSERT_EQ(west->addChildFilter(doors.get()), eOk);
  ASSERT_EQ(odLyLayerFilterManager(m_db.get())->saveFilters(first.root.get(), doors.get()), eOk);
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "DWG" : "DXF");
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, OdDb::kDwgVersionR2010);
    // The read drawing has its own objects and ids, so m_doors and m_walls mean nothing in it; the
    // ids for the checks are looked up by name further down.
    OdDbDatabasePtr read = dbtest::loadDrawingBytes(bytes, &m_host);
    Loaded back;
    ASSERT_EQ(odLyLayerFilterManager(read.get())->loadFilters(back.root, back.current), eOk);
    EXPECT_EQ(childNames(back.root.get()), (std::vector<std::string>{"All Used Layers", "West"}));
    OdLyLayerFilter* loadedWest = childNamed(back.root.get(), "West");
    ASSERT_NE(loadedWest, nullptr);
    EXPECT_EQ(dbtest::narrow(loadedWest->expressionText()), "NAME==\"W*\"");
    OdLyLayerFilter* loadedDoors = childNamed(loadedWest, "Doors");
    ASSERT_NE(loadedDoors, nullptr);
    EXPECT_EQ(back.current.get(), loadedDoors);
    const OdDbObjectId readDoors = ensureLayer(read.get(), "DOORS");
    const OdDbObjectId readWalls = ensureLayer(read.get(), "WALLS");
    EXPECT_EQ(static_cast<OdLyLayerGroup*>(loadedDoors)->groupLayers().size(), 1u);
    EXPECT_TRUE(accepts(loadedDoors, readDoors));
    EXPECT_FALSE(accepts(loadedDoors, readWalls));
  }
}

TEST_F(LayerFilters, TheManagerAnswersWhatItSavedAndSavingRewritesTheStorage) {
  OdLyLayerFilterManagerPtr manager = odLyLayerFilterManager(m_db.get());
  Loaded first;
  ASSERT_EQ(manager->loadFilters(first.root, first.current), eOk);
  OdLyLayerFilterPtr keep = property("Keep", "");
  OdLyLayerFilterPtr drop = property("Drop", "");
  first.root->addChildFilter(keep.get());
  first.root->addChildFilter(drop.get());
  ASSERT_EQ(manager->saveFilters(first.root.get(), keep.get()), eOk);
  Loaded again;
  ASSERT_EQ(manager->loadFilters(again.root, again.current), eOk);
  // The same manager hands back the very objects it saved, not copies read from the drawing.
  EXPECT_EQ(again.root.get(), first.root.get());
  EXPECT_EQ(again.current.get(), keep.get());

  // Drop was stored by the first save. The second must remove its record, or the fresh load below
  // would bring it back.
  first.root->removeChildFilter(drop.get());
  ASSERT_EQ(manager->saveFilters(first.root.get(), first.root.get()), eOk);
  const Loaded fresh = loadFresh();
  EXPECT_EQ(childNames(fresh.root.get()), (std::vector<std::string>{"All Used Layers", "Keep"}));
  EXPECT_EQ(fresh.current.get(), fresh.root.get());

  // A tree without stored children leaves no storage (and no empty extension dictionary) behind.
  OdLyLayerFilterPtr bare = odLyNewLayerFilter(OdLyRootFilter::desc());
  ASSERT_EQ(manager->saveFilters(bare.get(), bare.get()), eOk);
  EXPECT_TRUE(layerTable()->extensionDictionaryId().isNull());
}

// The texts are converted by writeGroups according to their code; loads tells whether a filter
// named Made must appear.
struct RecordCase {
  const char* name;
  std::vector<std::pair<int, const char*>> groups;  // 290 as "1"; 90 as a number
  bool loads;
};

// The group code picks the value type given to the filer: 290 a bool, 90 a 32-bit and 70 a 16-bit
// integer, the rest strings. Texts under 90 and 70 have to begin with a number, as std::stoi
// throws otherwise.
void writeGroups(OdDbXrecord* record, OdDbDatabase* db, const std::vector<std::pair<int, const char*>>& groups) {
  OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(record, db);
  for (const auto& [code, text] : groups) {
    if (code == 290)
      filer->writeBool(code, std::string(text) == "1");
    else if (code == 90)
      filer->writeInt32(code, std::stoi(text));
    else if (code == 70)
      filer->writeInt16(code, static_cast<OdInt16>(std::stoi(text)));
    else
      filer->writeString(code, OdString(text));
  }
}

class StoredRecords : public LayerFilters, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(StoredRecords, RecordsWithoutAKnownClassAreSkipped) {
  const RecordCase& c = GetParam();
  {
    OdDbDictionaryPtr stored = layerTableDictionary("ACLYDICTIONARY");
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    // The key *A differs from the filter's name on purpose of the check: Made stands in group 300,
    // so a load that took the name from the key would fail here.
    stored->putEntry(OdString("*A"), record.get());
    writeGroups(record.get(), m_db.get(), c.groups);
  }
  const Loaded loaded = loadFresh();
  const OdLyLayerFilter* made = childNamed(loaded.root.get(), "Made");
  EXPECT_EQ(made != nullptr, c.loads);
  // The generated filter makes 1 and a record that loads makes 2. A skipped record does not fail
  // the load, because loadFresh expects eOk.
  EXPECT_EQ(loaded.root->childFilters().size(), c.loads ? 2u : 1u);
}

// A record loads when group 1 names a registered filter class. The current flag may stand before
// it, and unknown codes such as 302 and 303 are passed over. A record without group 1, with an
// unregistered class, with just the flag or without groups makes no filter.
INSTANTIATE_TEST_SUITE_P(
    Records, StoredRecords,
    ::testing::Values(
        RecordCase{"property", {{1, "AcLyLayerFilter"}, {90, "1"}, {300, "Made"}, {301, "NAME==\"W*\""}}, true},
        RecordCase{"currentFlagFirst", {{290, "1"}, {1, "AcLyLayerGroup"}, {90, "1"}, {300, "Made"}}, true},
        RecordCase{"unknownCodesSkipped", {{1, "AcLyLayerFilter"}, {302, "x"}, {300, "Made"}, {303, "y"}}, true},
        RecordCase{"noClassGroup", {{90, "1"}, {300, "Made"}}, false},
        RecordCase{"unregisteredClass", {{1, "AcLyNoSuchFilter"}, {300, "Made"}}, false},
        RecordCase{"onlyTheCurrentFlag", {{290, "1"}}, false}, RecordCase{"empty", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerFilters, ARecordOfAnotherClassIsRefused) {
  {
    OdDbDictionaryPtr stored = layerTableDictionary("ACLYDICTIONARY");
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    stored->putEntry(OdString("*A"), record.get());
    // AcDbXrecord is a registered class but not a filter, which ends the load with an exception,
    // whereas the unregistered name above was skipped.
    writeGroups(record.get(), m_db.get(), {{1, "AcDbXrecord"}, {300, "Made"}});
  }
  OdLyLayerFilterPtr root, current;
  EXPECT_THROW(odLyLayerFilterManager(m_db.get())->loadFilters(root, current), OdError);
}

class OlderRecords : public LayerFilters, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(OlderRecords, OlderFiltersBecomePropertyFilters) {
  const RecordCase& c = GetParam();
  {
    OdDbDictionaryPtr older = layerTableDictionary("ACAD_LAYERFILTERS");
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    older->putEntry(OdString("Made"), record.get());
    writeGroups(record.get(), m_db.get(), c.groups);
  }
  const Loaded loaded = loadFresh();
  const OdLyLayerFilter* made = childNamed(loaded.root.get(), "Made");
  ASSERT_EQ(made != nullptr, c.loads);
  // The remaining checks read the filter, so the cases that make none stop here.
  if (!made) return;
  // Builds the expected text with the conversion itself. The stars add no terms, so just the name
  // pattern W* is left, which accepts WALLS and rejects DOORS.
  OdLyOlderFilter parts;
  parts.names = OdString("W*");
  parts.colors = OdString("*");
  parts.linetypes = OdString("*");
  parts.lineweights = OdString("*");
  parts.plotStyles = OdString("*");
  EXPECT_EQ(made->expressionText(), expressionFromOlderFilter(parts));
  EXPECT_TRUE(accepts(made, m_walls));
  EXPECT_FALSE(accepts(made, m_doors));
}

// The groups are read by position: the name, three texts, the flags under 70, then two more texts.
// A record that is one short, lacks the flags or begins with another code is passed over as a
// whole.
INSTANTIATE_TEST_SUITE_P(
    Records, OlderRecords,
    ::testing::Values(
        RecordCase{"whole", {{1, "Made"}, {1, "W*"}, {1, "*"}, {1, "*"}, {70, "0"}, {1, "*"}, {1, "*"}}, true},
        RecordCase{"endsEarly", {{1, "Made"}, {1, "W*"}, {1, "*"}, {1, "*"}, {70, "0"}, {1, "*"}}, false},
        RecordCase{"flagsMissing", {{1, "Made"}, {1, "W*"}, {1, "*"}, {1, "*"}, {1, "*"}, {1, "*"}}, false},
        RecordCase{
            "wrongFirstCode", {{300, "Made"}, {1, "W*"}, {1, "*"}, {1, "*"}, {70, "0"}, {1, "*"}, {1, "*"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerFilters, NewerStorageWinsOverOlderRecordsAndSavingRemovesTheOlder) {
  {
    OdDbDictionaryPtr older = layerTableDictionary("ACAD_LAYERFILTERS");
    OdDbXrecordPtr record = OdDbXrecord::createObject();
    older->putEntry(OdString("Older"), record.get());
    writeGroups(record.get(), m_db.get(), {{1, "Older"}, {1, "*"}, {1, "*"}, {1, "*"}, {70, "0"}, {1, "*"}, {1, "*"}});
  }
  // The first load converts the older record because no newer storage exists yet.
  Loaded first = loadFresh();
  ASSERT_EQ(childNames(first.root.get()), (std::vector<std::string>{"All Used Layers", "Older"}));
  OdLyLayerFilterPtr newer = property("Newer", "");
  first.root->addChildFilter(newer.get());
  first.root->removeChildFilter(childNamed(first.root.get(), "Older"));
  ASSERT_EQ(odLyLayerFilterManager(m_db.get())->saveFilters(first.root.get(), first.root.get()), eOk);
  OdDbObjectPtr table = layerTable();
  // The dictionary itself is checked, since a load alone may not show whether the old records are
  // gone.
  EXPECT_TRUE(storedBelow(table.get(), "ACAD_LAYERFILTERS").isNull());
  // The temporary tree lives until childNames has copied the names into strings.
  EXPECT_EQ(childNames(loadFresh().root.get()), (std::vector<std::string>{"All Used Layers", "Newer"}));
}

TEST_F(LayerFilters, DeepStoredNestingIsCutOffAndSavedTreesStayFinite) {
  // A chain far deeper than any drawing needs: saving and loading both end.
  Loaded first = loadFresh();
  OdLyLayerFilterPtr parent = first.root;
  // Chains F0, F1 and so on to F199, each the only child of the one before; the parent's child
  // list keeps every new filter alive as the loop moves on.
  for (int i = 0; i < 200; ++i) {
    OdLyLayerFilterPtr child = property(('F' + std::to_string(i)).c_str(), "");
    ASSERT_EQ(parent->addChildFilter(child.get()), eOk);
    parent = child;
  }
  ASSERT_EQ(odLyLayerFilterManager(m_db.get())->saveFilters(first.root.get(), first.root.get()), eOk);
  const Loaded loaded = loadFresh();
  int depth = 0;
  // F0 is looked up by name because the root's first child is the generated filter; below it a
  // level has one child at most, so the walk takes the first. depth counts F0 as 1.
  for (const OdLyLayerFilter* at = childNamed(loaded.root.get(), "F0"); at; ++depth)
    at = at->childFilters().isEmpty() ? nullptr : at->childFilters()[0].get();
  // Pins down a range and not the exact limit: the depth must exceed 10 and stay short of the 200
  // levels built.
  EXPECT_GT(depth, 10);
  EXPECT_LT(depth, 200);
}

}  // namespace xref_LayerFilterTreeTest

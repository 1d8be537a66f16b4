// Merging an external reference into its host: the ByLayer and ByBlock name tests, the mapping of
// root objects, plot style names, dependent records, the stored path and the circular warning.

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/core/OdDbXrefMerge.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace database_xref_merge_test {

namespace {

using dbtest::narrow;

// Host services that record instead of act. Each warning text and each file lookup is appended to
// a vector, and a lookup is answered from one of two preset strings depending on which database
// was passed, so a test can check both the result and the order of the searches.
class RecordingServices : public OdDbHostAppServices {
 public:
  std::vector<std::string> warnings;
  std::vector<std::string> searches;  // path and which database: "search" or "host"
  // Not owned, and compared by address only. Any other database, whichever it is, counts as the
  // host, so this has to be set before the first lookup.
  OdDbDatabase* searchDatabase = nullptr;
  OdString answerForSearch;
  OdString answerForHost;
  void warnObject(const OdString& text) override { warnings.push_back(narrow(text)); }
  OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) override {
    // The hint is appended directly after the tag: "door.dwg" looked up with hint 5 in the search
    // database is recorded as "door.dwg@search5".
    searches.push_back(narrow(fileName) + (database == searchDatabase ? "@search" : "@host") + std::to_string(hint));
    return database == searchDatabase ? answerForSearch : answerForHost;
  }
};

// Failure to open the id or to cast the object throws, so callers use the result without a null
// check. Used as a temporary, the table is released again at the end of the statement.
OdDbSymbolTablePtr openTable(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  return OdDbSymbolTable::castOrThrow(id.fetchObjectOrThrow(mode).heldObject());
}

}  // namespace

// Holds two separately built databases: m_xref is the source of each merge and m_host its
// destination. The helpers build mappings between them, turn mapped pairs into comparable text and
// add layers with or without a reference block.
class XrefMergeTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_host = dbtest::newDatabase();
    m_xref = dbtest::newDatabase();
    // A fatal failure here makes the test framework skip the test body but still run TearDown,
    // which copes with null pointers.
    ASSERT_FALSE(m_host.isNull());
    ASSERT_FALSE(m_xref.isNull());
    // Both databases need their initial contents, because the tests rely on records they never
    // add, such as layer zero, the linetypes and the "Normal" plot style.
    m_host->createInitialContents(0);
    m_xref->createInitialContents(0);
  }
  void TearDown() override {
    // The databases are let go before the base fixture is torn down, in the reverse of the order
    // in SetUp.
    m_host = nullptr;
    m_xref = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // The order of the arguments fixes the direction of the merge, since the merge functions are
  // given nothing but the mapping. The origin may be null, which one test uses to provoke an
  // error.
  OdDbIdMappingPtr mapping(OdDbDatabase* origin, OdDbDatabase* destination) {
    return OdDbIdMappingImpl::createObject(origin, destination, 8, 1, 0);
  }
  // The destination of a mapped id with its flags ("dst/flag1/flag2"), or "none".
  static std::string pairOf(const OdDbIdMapping& map, const OdDbObjectId& key) {
    // The pair goes in with only its key, and the lookup fills in the value and both flags. The
    // text holds the handle but not the database it belongs to, so tests that expect a copy in the
    // host check databaseOf() as well.
    OdDbIdMapPair pair(key);
    if (!map.lookUpPair(pair)) return "none";
    return std::to_string(pair.value.handleValue()) + "/" + std::to_string(pair.flag1) + "/" +
           std::to_string(pair.flag2);
  }
  // The form of an ordinary mapping, with flag1 0 and flag2 1: a destination with handle 16 gives
  // "16/0/1". Merged dictionaries differ, as they are expected with "/1/1".
  static std::string expectedPair(const OdDbObjectId& value) { return std::to_string(value.handleValue()) + "/0/1"; }
  OdDbObjectId addLayer(OdDbDatabase* db, const OdChar* name, const OdDbObjectId& xrefBlock, bool resolved) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(name));
    const OdDbObjectId id = openTable(db->idOfLayerTable(), OdDb::kForWrite)->addRecord(layer);
    OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(layer);
    // The block and the flag are set after the record has joined the table, through the pointer
    // that is still held. A null block leaves the layer an ordinary one.
    if (!xrefBlock.isNull()) impl->assignXrefBlockId(xrefBlock, layer);
    // The bit is or-ed in so that the other flags survive. It is the only difference between the
    // two dependent layers in the purge test.
    if (resolved) impl->setFlagsValue(impl->flagsValue() | 0x20);
    return id;
  }

  OdDbDatabasePtr m_host;
  OdDbDatabasePtr m_xref;
};

TEST(XrefMergeNames, ByLayerAndByBlockIgnoreCaseOnly) {
  struct Case {
    const char16_t* name;
    bool byLayer;
    bool byBlock;
  };
  // Only case is folded: a trailing blank, an inner blank or an empty name matches neither test.
  const Case cases[] = {{u"BYLAYER", true, false},  {u"bylayer", true, false}, {u"ByLayer ", false, false},
                        {u"ByBlock", false, true},  {u"BYBLOCK", false, true}, {u"", false, false},
                        {u"By Layer", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(OdString(c.name)));
    EXPECT_EQ(isByLayerName(OdString(c.name)), c.byLayer);
    EXPECT_EQ(isByBlockName(OdString(c.name)), c.byBlock);
  }
}

TEST_F(XrefMergeTest, RootObjectsMapOntoTheirCounterparts) {
  OdDbIdMappingPtr map = mapping(m_xref, m_host);
  mapRootObjects(*map);
  OdDbDatabaseImpl* from = m_xref->impl();
  OdDbDatabaseImpl* to = m_host->impl();
  // Source first, destination second. The same list drives the check after mapping and the one
  // after unmapping, so a root added here is tested in both directions.
  const std::pair<OdDbObjectId, OdDbObjectId> roots[] = {
      {m_xref->idOfLayerTable(), m_host->idOfLayerTable()},
      {from->m_layerZeroId, to->m_layerZeroId},
      {m_xref->idOfLinetypeTable(), m_host->idOfLinetypeTable()},
      {from->m_continuousLinetypeId, to->m_continuousLinetypeId},
      {from->m_byBlockLinetypeId, to->m_byBlockLinetypeId},
      {from->m_byLayerLinetypeId, to->m_byLayerLinetypeId},
      {m_xref->idOfRegAppTable(), m_host->idOfRegAppTable()},
      {m_xref->idOfTextStyleTable(), m_host->idOfTextStyleTable()},
      {m_xref->idOfViewTable(), m_host->idOfViewTable()},
      {m_xref->idOfViewportTable(), m_host->idOfViewportTable()},
      {m_xref->idOfUcsTable(), m_host->idOfUcsTable()},
      {m_xref->idOfNamedObjectsDictionary(), m_host->idOfNamedObjectsDictionary()},
  };
  for (const auto& [source, destination] : roots) {
    EXPECT_EQ(pairOf(*map, source), expectedPair(destination));
  }
  // Without a "Defpoints" layer in the source, the host gains none.
  EXPECT_TRUE(openTable(m_host->idOfLayerTable())->lookupId(OdString(OD_T("Defpoints"))).isNull());

  unmapSourceRootObjects(*map);
  for (const auto& [source, destination] : roots) {
    // Layer "0" is mapped but not unmapped.
    if (source == from->m_layerZeroId) continue;
    EXPECT_EQ(pairOf(*map, source), "none");
  }
}

TEST_F(XrefMergeTest, DefpointsAndTheDegenerateMappings) {
  // The layer has to exist before mapRootObjects runs, because the host gets its own "Defpoints"
  // only when the source has one.
  const OdDbObjectId sourceDefpoints = addLayer(m_xref, OD_T("Defpoints"), OdDbObjectId(), false);
  OdDbIdMappingPtr map = mapping(m_xref, m_host);
  mapRootObjects(*map);
  const OdDbObjectId made = openTable(m_host->idOfLayerTable())->lookupId(OdString(OD_T("Defpoints")));
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(pairOf(*map, sourceDefpoints), expectedPair(made));

  // Onto itself nothing is mapped; without a source, 122.
  OdDbIdMappingPtr self = mapping(m_host, m_host);
  // With one database as both origin and destination the call returns without an error and leaves
  // the mapping empty of the layer table.
  mapRootObjects(*self);
  EXPECT_EQ(pairOf(*self, m_host->idOfLayerTable()), "none");
  OdDbIdMappingPtr orphan = mapping(nullptr, m_host);
  EXPECT_EQ(dbtest::codeOf([&] { mapRootObjects(*orphan); }), eNoDatabase);
  EXPECT_EQ(dbtest::codeOf([&] { unmapSourceRootObjects(*orphan); }), eNoDatabase);
}

TEST_F(XrefMergeTest, PlotStyleNamesFindOrMakeTheirPlaceholders) {
  OdDbDictionaryPtr styles = OdSmartPtr<OdDbDictionary>::cast(
      m_xref->idOfPlotStyleNameDictionary(false).fetchObjectOrThrow(OdDb::kForWrite).heldObject());
  // "Thick" exists only in the source and so has to be made in the host, while "Normal" is in both
  // and has to be found by name.
  const OdDbObjectId thick = styles->putEntry(OdString(OD_T("Thick")), OdDbPlaceHolder::newInstance());
  const OdDbObjectId sourceNormal = styles->entryId(OdString(OD_T("Normal")));
  // Ends the write access to the source dictionary before the merge reads it.
  styles = nullptr;

  OdDbIdMappingPtr map = mapping(m_xref, m_host);
  mergePlotStyleNames(*map);
  OdDbDictionaryPtr hostStyles = OdSmartPtr<OdDbDictionary>::cast(
      m_host->idOfPlotStyleNameDictionary(false).fetchObjectOrThrow(OdDb::kForRead).heldObject());
  EXPECT_EQ(pairOf(*map, sourceNormal), expectedPair(hostStyles->entryId(OdString(OD_T("Normal")))));
  const OdDbObjectId madeThick = hostStyles->entryId(OdString(OD_T("Thick")));
  ASSERT_FALSE(madeThick.isNull());
  EXPECT_EQ(pairOf(*map, thick), expectedPair(madeThick));
  // "Normal" plus the newly made "Thick"; a higher count would mean the merge added an entry it
  // should have matched.
  EXPECT_EQ(hostStyles->entryCount(), 2u);
}

TEST_F(XrefMergeTest, DependentRecordsOfOneBlockGo) {
  // The model space serves as the reference block; the layers are tied to it purely by its id.
  const OdDbObjectId block = m_host->impl()->m_modelSpaceId;
  const OdDbObjectId unresolved = addLayer(m_host, OD_T("REF|A"), block, false);
  const OdDbObjectId resolved = addLayer(m_host, OD_T("REF|B"), block, true);
  const OdDbObjectId plain = addLayer(m_host, OD_T("Walls"), OdDbObjectId(), false);

  // Purging takes only the block's records without the 0x20 flag, so REF|A goes and REF|B stays.
  // The erase below then takes REF|B too, and neither call touches a layer without the block.
  purgeDependentRecords(m_host->idOfLayerTable(), block);
  EXPECT_TRUE(unresolved.isErasedOrMissing());
  EXPECT_FALSE(resolved.isErasedOrMissing());
  EXPECT_FALSE(plain.isErasedOrMissing());

  eraseDependentRecords(m_host->idOfLayerTable(), block);
  EXPECT_TRUE(resolved.isErasedOrMissing());
  EXPECT_FALSE(plain.isErasedOrMissing());
  EXPECT_FALSE(m_host->getCLAYER().isErasedOrMissing());
}

TEST_F(XrefMergeTest, StoredPathBecomesRelativeToTheHostFolder) {
  OdStaticRxObject<RecordingServices> services;
  services.searchDatabase = m_xref;
  m_host->impl()->setHostAppServices(&services);
  // The folder of this name, \work\site, is the base for the relative paths. A file found at
  // \work\lib\door.dwg is one folder up and then down into lib, hence "..\lib\door.dwg".
  m_host->impl()->m_fileName = OdString(OD_T("\\work\\site\\plan.dwg"));
  struct Case {
    const char* name;
    const char16_t* stored;
    const char16_t* answerForSearch;
    const char16_t* answerForHost;
    const char* storedAfter;
    const char* found;
    size_t searches;
  };
  // A path found through the reference's database is stored relative to the host, unless it came
  // with a drive letter. When that search is empty the host is asked second, which makes two
  // searches, and the stored path stays as it was.
  const Case cases[] = {
      {"subfolder", u"parts\\door.dwg", u"\\work\\site\\parts\\door.dwg", u"", ".\\parts\\door.dwg",
       "\\work\\site\\parts\\door.dwg", 1},
      {"sibling folder", u"door.dwg", u"\\work\\lib\\door.dwg", u"", "..\\lib\\door.dwg", "\\work\\lib\\door.dwg", 1},
      {"a drive letter is kept", u"c:\\lib\\door.dwg", u"\\work\\lib\\door.dwg", u"", "c:\\lib\\door.dwg",
       "\\work\\lib\\door.dwg", 1},
      {"found only with the host", u"door.dwg", u"", u"\\work\\site\\door.dwg", "door.dwg", "\\work\\site\\door.dwg",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.searches.clear();
    services.answerForSearch = OdString(c.answerForSearch);
    services.answerForHost = OdString(c.answerForHost);
    OdString stored(c.stored);
    OdString found;
    // The stored path is both input and output, so the check of the first search below compares
    // with the path from the case and not with this variable.
    resolveXrefPath(stored, found, m_xref, m_host);
    EXPECT_EQ(narrow(stored), c.storedAfter);
    EXPECT_EQ(narrow(found), c.found);
    ASSERT_EQ(services.searches.size(), c.searches);
    EXPECT_EQ(services.searches[0], narrow(OdString(c.stored)) + "@search5");
  }
  // The services are local to this test while the host database lives until TearDown, so the
  // pointer must be taken back before they go out of scope.
  m_host->impl()->setHostAppServices(nullptr);

  reportCircularReference(&services, OdString(OD_T("plan")), OdString(OD_T("door")));
  // The warnings are not cleared between the cases, so a count of one also shows that resolving
  // the paths raised none.
  ASSERT_EQ(services.warnings.size(), 1u);
  EXPECT_EQ(services.warnings[0], "Breaking circular reference from \"plan\" to \"door\"");
}

// A placeholder put into the dictionary under the name; its id.
OdDbObjectId putPlaceholder(const OdDbObjectId& dictionaryId, const OdChar* name) {
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObjectOrThrow(OdDb::kForWrite));
  OdDbPlaceHolderPtr placeholder = OdDbPlaceHolder::newInstance();
  return dictionary->putEntry(OdString(name), placeholder);
}

// Gives a null id for an unmapped key and ignores the flags, for tests that care only where an
// object went.
OdDbObjectId valueOf(const OdDbIdMapping& map, const OdDbObjectId& key) {
  OdDbIdMapPair pair(key);
  return map.lookUpPair(pair) ? pair.value : OdDbObjectId();
}

TEST_F(XrefMergeTest, MaterialsMapOntoTheHostsOfTheirNameOrAreCopiedIntoItsDictionary) {
  const OdDbObjectId fromDictionary = m_xref->idOfMaterialDictionary(true);
  const OdDbObjectId toDictionary = m_host->idOfMaterialDictionary(true);
  const OdDbObjectId shared = putPlaceholder(fromDictionary, OD_T("Shared"));
  const OdDbObjectId hostShared = putPlaceholder(toDictionary, OD_T("Shared"));
  const OdDbObjectId own = putPlaceholder(fromDictionary, OD_T("Own"));
  OdDbIdMappingPtr map = mapping(m_xref, m_host);
  mergeMaterials(*map);
  // The dictionary itself is mapped with flag1 set, unlike its entries, which have the ordinary
  // "/0/1".
  EXPECT_EQ(pairOf(*map, fromDictionary), std::to_string(toDictionary.handleValue()) + "/1/1");
  EXPECT_EQ(pairOf(*map, shared), expectedPair(hostShared));
  OdDbDictionaryPtr merged = OdDbDictionaryPtr::cast(toDictionary.fetchObjectOrThrow(OdDb::kForRead));
  const OdDbObjectId copied = merged->entryId(OdString(OD_T("Own")));
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.databaseOf(), m_host.get());
  EXPECT_EQ(pairOf(*map, own), expectedPair(copied));
  // The host's own entry wins over a source entry of the same name and is not replaced.
  EXPECT_EQ(merged->entryId(OdString(OD_T("Shared"))), hostShared);
}

TEST_F(XrefMergeTest, AnErasedMaterialDictionaryMergesNothing) {
  const OdDbObjectId materials = m_xref->idOfMaterialDictionary(true);
  putPlaceholder(materials, OD_T("Own"));
  // The dictionary is filled first and then erased, so its id is still not null and the merge has
  // to notice the erased state. Not even the dictionary itself may be mapped.
  ASSERT_EQ(materials.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true), eOk);
  OdDbIdMappingPtr map = mapping(m_xref, m_host);
  mergeMaterials(*map);
  EXPECT_EQ(pairOf(*map, materials), "none");
}

TEST_F(XrefMergeTest, ScalesAndRegisteredApplicationsAreCopiedForTheHost) {
  const OdDbObjectId scales = m_xref->idOfScaleListDictionary(true);
  const OdDbObjectId entry = putPlaceholder(scales, OD_T("A1"));
  OdDbIdMappingPtr map = mapping(m_xref, m_host);
  mergeScaleList(*map);
  EXPECT_EQ(pairOf(*map, scales), std::to_string(m_host->idOfScaleListDictionary(false).handleValue()) + "/1/1");
  const OdDbObjectId scaleCopy = valueOf(*map, entry);
  ASSERT_FALSE(scaleCopy.isNull());
  EXPECT_EQ(scaleCopy.databaseOf(), m_host.get());

  // Continues with the mapping already used for the scales.
  copyRegisteredApplications(*map);
  // The source table is mapped onto the host's so that the copies find their owner.
  EXPECT_EQ(pairOf(*map, m_xref->idOfRegAppTable()), expectedPair(m_host->idOfRegAppTable()));
  const OdDbObjectId acad = m_xref->impl()->m_acadRegAppId;
  ASSERT_FALSE(acad.isNull());
  const OdDbObjectId appCopy = valueOf(*map, acad);
  ASSERT_FALSE(appCopy.isNull());
  EXPECT_EQ(appCopy.databaseOf(), m_host.get());
}

TEST_F(XrefMergeTest, LayersAreCopiedAsDependentOnTheReferenceBlock) {
  const OdDbObjectId plain = addLayer(m_xref, OD_T("WALLS"), OdDbObjectId(), false);
  // This layer already depends on a block inside the source, so it must not be carried over into
  // the host.
  const OdDbObjectId nested = addLayer(m_xref, OD_T("NEST|DOORS"), m_xref->idOfModelSpace(), false);
  const OdDbObjectId referenceBlock = m_host->idOfModelSpace();
  for (const OdDbObjectId& block : {referenceBlock, OdDbObjectId()}) {
    SCOPED_TRACE(block.isNull() ? "no reference block" : "reference block");
    OdDbIdMappingPtr map = mapping(m_xref, m_host);
    // The block has to be set before the copy, which ties each copied layer to it. With a null id
    // the copies are plain layers, neither dependent nor tied to a block.
    static_cast<OdDbIdMappingImpl*>(map.get())->setExtraId(block);
    copyLayersAsDependent(*map);
    EXPECT_EQ(pairOf(*map, nested), "none");
    // Layer zero is treated like any other layer here: mapRootObjects was not called, so it has no
    // mapping beforehand, and its destination must carry the block too.
    for (const OdDbObjectId& layer : {plain, m_xref->impl()->m_layerZeroId}) {
      const OdDbObjectId copied = valueOf(*map, layer);
      ASSERT_FALSE(copied.isNull());
      OdDbSymbolTableRecordPtr copy =
          OdDbSymbolTableRecord::castOrThrow(copied.fetchObjectOrThrow(OdDb::kForRead).get());
      EXPECT_EQ(copy->isDependent(), !block.isNull());
      EXPECT_EQ(OdDbSymbolTableRecordImpl::getImpl(copy.get())->xrefBlockId(), block);
    }
  }
}

}  // namespace database_xref_merge_test

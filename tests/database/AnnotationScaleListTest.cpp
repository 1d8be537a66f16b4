// The annotation scales of a drawing as an editor drives them: the default list of a new drawing,
// scales added and removed through the annotation scale collection (the scale list entries they
// make and leave, through a save and a read back), the current scale, the iterators, and what a
// context data record answers about its scale.

#include <memory>
#include <string>
#include <vector>

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_annotation_scale_list_test {

namespace {

OdString wide(const char* text) {
  return OdString(std::u16string(text, text + std::char_traits<char>::length(text)).c_str());
}

struct ListEntry {
  std::string key;
  std::string name;
  double paper;
  double drawing;
  bool unit;
};

std::vector<ListEntry> scaleList(OdDbDatabase* db) {
  std::vector<ListEntry> entries;
  OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(db->idOfScaleListDictionary(false).fetchObject(OdDb::kForRead));
  if (list.isNull()) return entries;
  for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbScalePtr scale = OdDbScalePtr::cast(it->openEntryObject(OdDb::kForRead));
    if (scale.isNull()) continue;
    entries.push_back({dbtest::narrow(it->entryName()), dbtest::narrow(scale->scaleName()), scale->paperUnits(),
                       scale->drawingUnits(), scale->isUnitScale()});
  }
  return entries;
}

const ListEntry* findNamed(const std::vector<ListEntry>& entries, const std::string& name) {
  for (const ListEntry& entry : entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

OdDbAnnotationScalePtr unlinkedScale(const char* name, double paper, double drawing) {
  OdDbAnnotationScalePtr scale = createAnnotationScale();
  scale->assignContextName(wide(name));
  scale->assignPaperUnits(paper);
  scale->assignDrawingUnits(drawing);
  return scale;
}

}  // namespace

class AnnotationScaleListTest : public NewDatabaseFixture {
 protected:
  OdDbObjectContextCollection* scales() const { return odDbAnnotationScales(m_db.get()); }
  OdDbObjectContextCollection* views() const {
    return odDbContextCollection(m_db.get(), OdString(OD_T("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION")));
  }
};

TEST_F(AnnotationScaleListTest, ANewDrawingListsTheDefaultScalesWithOneToOneCurrent) {
  const std::vector<ListEntry> entries = scaleList(m_db.get());
  ASSERT_EQ(entries.size(), 33u);
  struct Row {
    std::size_t index;
    const char* key;
    const char* name;
    double paper;
    double drawing;
  };
  const Row rows[] = {{0, "A0", "1:1", 1, 1},
                      {9, "A9", "1:40", 1, 40},
                      {12, "B2", "2:1", 2, 1},
                      {17, "B7", "1/128\" = 1'-0\"", 0.0078125, 12},
                      {29, "C9", "1-1/2\" = 1'-0\"", 1.5, 12},
                      {32, "D2", "1'-0\" = 1'-0\"", 12, 12}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(entries[row.index].key, row.key);
    EXPECT_EQ(entries[row.index].name, row.name);
    EXPECT_EQ(entries[row.index].paper, row.paper);
    EXPECT_EQ(entries[row.index].drawing, row.drawing);
  }
  // Two scales of ratio 1, only the first is the unit scale.
  for (std::size_t n = 0; n < entries.size(); ++n) EXPECT_EQ(entries[n].unit, n == 0) << entries[n].name;

  ASSERT_NE(scales(), nullptr);
  ASSERT_NE(views(), nullptr);
  OdDbObjectContextPtr current = scales()->currentContextFor(nullptr);
  ASSERT_FALSE(current.isNull());
  EXPECT_EQ(dbtest::narrow(current->contextName()), "1:1");
  // The view collection holds its own objects of the same scales.
  OdDbObjectContextPtr view = views()->contextByName(OdString(OD_T("1:50")));
  ASSERT_FALSE(view.isNull());
  EXPECT_TRUE(view->classDescriptor()->isDerivedFromClass(OdDbAnnotationScaleView::desc()));
  EXPECT_EQ(view->contextId(), scales()->contextByName(OdString(OD_T("1:50")))->contextId());

  // A list that holds entries is not filled again.
  createDefaultScaleList(m_db.get());
  EXPECT_EQ(scaleList(m_db.get()).size(), 33u);
}

TEST_F(AnnotationScaleListTest, NamesAreLookedUpExactly) {
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {{"1:50", true}, {"1:50 ", false}, {"1:5", true}, {"1:500", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!scales()->contextByName(wide(c.name)).isNull(), c.found);
    EXPECT_EQ(scales()->containsContext(wide(c.name)), c.found);
  }
}

TEST_F(AnnotationScaleListTest, AScaleAddedAndRemovedThroughTheCollection) {
  OdDbAnnotationScalePtr added = unlinkedScale("1:25", 1, 25);
  ASSERT_EQ(scales()->insertContext(added.get()), eOk);
  // The list gets an entry under the key of its entry count, and the context its scale object.
  std::vector<ListEntry> entries = scaleList(m_db.get());
  ASSERT_EQ(entries.size(), 34u);
  const ListEntry* entry = findNamed(entries, "1:25");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->key, "D3");
  EXPECT_EQ(entry->drawing, 25);
  EXPECT_FALSE(entry->unit);
  EXPECT_FALSE(added->scaleId().isNull());
  EXPECT_EQ(scales()->contextByName(OdString(OD_T("1:25"))).get(), added.get());
  // The view collection is left as it was.
  EXPECT_FALSE(views()->containsContext(OdString(OD_T("1:25"))));

  // A name the collection has already adds nothing; a context of the other kind, or without a
  // name, is refused.
  EXPECT_EQ(scales()->insertContext(unlinkedScale("1:25", 1, 99).get()), eOk);
  EXPECT_EQ(scaleList(m_db.get()).size(), 34u);
  EXPECT_EQ(scales()->insertContext(createAnnotationScaleView().get()), eInvalidInput);
  EXPECT_EQ(scales()->insertContext(createAnnotationScale().get()), eInvalidInput);
  EXPECT_EQ(scales()->insertContext(nullptr), eInvalidInput);

  // Made current by a stand-in of the same name, the stored scale is current.
  ASSERT_EQ(scales()->makeCurrent(unlinkedScale("1:25", 1, 25).get()), eOk);
  EXPECT_EQ(scales()->currentContextFor(nullptr).get(), added.get());
  EXPECT_EQ(scales()->makeCurrent(unlinkedScale("2:3", 2, 3).get()), eKeyNotFound);
  EXPECT_EQ(scales()->makeCurrent(createAnnotationScale().get()), eInvalidInput);

  // Saved and read back, the list and the collections hold the new scale.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "DWG" : "DXF");
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, OdDb::kDwgVersionCurrent);
    OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes);
    const std::vector<ListEntry> read = scaleList(back.get());
    EXPECT_EQ(read.size(), 34u);
    ASSERT_NE(findNamed(read, "1:25"), nullptr);
    EXPECT_EQ(findNamed(read, "1:25")->drawing, 25);
    OdDbObjectContextPtr context = odDbAnnotationScales(back.get())->contextByName(OdString(OD_T("1:25")));
    ASSERT_FALSE(context.isNull());
    EXPECT_EQ(OdDbAnnotationScalePtr::cast(context)->drawingUnitsValue(), 25);
  }

  // Removed, the entry leaves the list; the scale object itself is not erased, and the current
  // scale is asked for again.
  const OdDbObjectId scaleId = added->scaleId();
  ASSERT_EQ(scales()->dropContext(OdString(OD_T("1:25"))), eOk);
  EXPECT_FALSE(scales()->containsContext(OdString(OD_T("1:25"))));
  EXPECT_EQ(findNamed(scaleList(m_db.get()), "1:25"), nullptr);
  EXPECT_EQ(scaleList(m_db.get()).size(), 33u);
  EXPECT_FALSE(scaleId.isErasedOrMissing());
  EXPECT_EQ(scales()->dropContext(OdString(OD_T("1:25"))), eKeyNotFound);
  EXPECT_NE(dbtest::narrow(scales()->currentContextFor(nullptr)->contextName()), "1:25");

  // After a removal the key of the entry count is taken: the next scale takes a free one.
  ASSERT_EQ(scales()->dropContext(OdString(OD_T("1:2"))), eOk);
  ASSERT_EQ(scales()->insertContext(unlinkedScale("1:3", 1, 3).get()), eOk);
  ASSERT_EQ(scales()->insertContext(unlinkedScale("1:6", 1, 6).get()), eOk);
  entries = scaleList(m_db.get());
  EXPECT_EQ(entries.size(), 34u);
  ASSERT_NE(findNamed(entries, "1:3"), nullptr);
  ASSERT_NE(findNamed(entries, "1:6"), nullptr);
  EXPECT_EQ(findNamed(entries, "1'-0\" = 1'-0\"")->key, "D2");
  EXPECT_NE(findNamed(entries, "1:3")->key, findNamed(entries, "1:6")->key);
}

TEST_F(AnnotationScaleListTest, IteratorsWalkTheScalesInNameOrder) {
  OdDbObjectContextCollectionIteratorPtr it = scales()->makeIterator();
  ASSERT_TRUE(it->classDescriptor()->isDerivedFromClass(OdDbAnnotationScaleCollectionIterator::desc()));
  std::vector<std::string> names;
  for (; !it->atEnd(); it->advance()) names.push_back(dbtest::narrow(it->contextAtCursor()->contextName()));
  ASSERT_EQ(names.size(), 33u);
  for (std::size_t n = 1; n < names.size(); ++n) EXPECT_LT(names[n - 1], names[n]);
  EXPECT_FALSE(it->advance());
  EXPECT_TRUE(it->contextAtCursor().isNull());
  EXPECT_EQ(it->restart(), eOk);
  EXPECT_EQ(dbtest::narrow(it->contextAtCursor()->contextName()), names.front());

  // An empty collection's iterator is at its end at once.
  OdDbObjectContextCollectionPtr empty = createAnnotationScaleViewCollection(m_db.get());
  OdDbObjectContextCollectionIteratorPtr none = empty->makeIterator();
  EXPECT_TRUE(none->classDescriptor()->isDerivedFromClass(OdDbAnnotationScaleViewCollectionIterator::desc()));
  EXPECT_TRUE(none->atEnd());
  EXPECT_FALSE(none->advance());
  EXPECT_EQ(empty->lockContext(nullptr), eNotImplementedYet);
  EXPECT_EQ(empty->unlockContext(), eNotImplementedYet);
  EXPECT_TRUE(empty->lockedState());
}

TEST_F(AnnotationScaleListTest, AContextRecordAnswersForItsScale) {
  OdDbObjectContextPtr fifty = scales()->contextByName(OdString(OD_T("1:50")));
  OdDbObjectContextPtr one = scales()->contextByName(OdString(OD_T("1:1")));
  ASSERT_FALSE(fifty.isNull());

  OdSmartPtr<OdDbAnnotScaleObjectContextData> record = OdDbAnnotScaleObjectContextData::createObject();
  // Without a scale it has no context, matches none and has no factor.
  double factor = -1;
  EXPECT_EQ(record->recordContext(), nullptr);
  EXPECT_FALSE(record->matchesContext(fifty.get()));
  EXPECT_EQ(record->fetchScaleFactor(factor), eNullObjectPointer);
  EXPECT_EQ(factor, -1);

  record->assignContext(fifty.get());
  EXPECT_EQ(record->recordContext(), fifty.get());
  EXPECT_TRUE(record->matchesContext(fifty.get()));
  EXPECT_FALSE(record->matchesContext(one.get()));
  ASSERT_EQ(record->fetchScaleFactor(factor), eOk);
  EXPECT_DOUBLE_EQ(factor, 1.0 / 50);

  // With the cache dropped, the context is found again through the scale's name.
  record->dropCachedContext();
  EXPECT_EQ(record->recordContext(), fifty.get());

  // A scale id that leads to another kind of object is refused.
  OdDbObjectContextPtr stray = createAnnotationScale();
  OdDbAnnotationScalePtr::cast(stray)->setScaleId(m_db->idOfScaleListDictionary(false));
  record->assignContext(stray.get());
  record->dropCachedContext();
  EXPECT_THROW(record->recordContext(), OdError_NotThatKindOfClass);
  EXPECT_THROW(record->fetchScaleFactor(factor), OdError_NotThatKindOfClass);

  // Every record class counts as a record of an annotation scale.
  for (const char* name : {"AcDbTextObjectContextData", "AcDbHatchViewContextData", "AcDbMLeaderObjectContextData"}) {
    const OdRxObjectPtr entry = classDictionary()->itemByKey(wide(name));
    OdRxClass* kind = static_cast<OdRxClass*>(entry.get());
    if (!kind) continue;  // a library this test does not start
    EXPECT_TRUE(kind->isDerivedFromClass(OdDbAnnotScaleObjectContextData::desc())) << name;
  }
}

TEST_F(AnnotationScaleListTest, TheAnnotativeFlagIsTheFifthItemOfTheFirstChainPresent) {
  struct Case {
    const char* name;
    const char* app;  // the chain's application
    std::vector<int> shorts;  // the 16-bit items after "AnnotativeData" "{"
    bool stringFlag;  // the flag item is a string
    bool decomposition;  // a decomposition chain whose flag is 1 as well
    int expected;  // 1 annotative, 0 not, -1 error 68
  };
  const Case cases[] = {
      {"annotative", "AcadAnnotative", {1, 1}, false, false, 1},
      {"not annotative", "AcadAnnotative", {1, 0}, false, true, 0},
      {"a flag other than 1", "AcadAnnotative", {1, 2}, false, false, 0},
      {"the closing brace where the flag stands", "AcadAnnotative", {1}, false, false, -1},
      {"a chain that ends before the flag", "AcadAnnotative", {}, false, false, 0},
      {"a string where the flag stands", "AcadAnnotative", {1}, true, false, -1},
      {"only the decomposition marker", "AcadAnnotativeDecomposition", {1, 1}, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbObjectPtr record = OdDbLayerTableRecord::newInstance();
    m_db->addObjectToDatabase(record.get(), m_db->idOfLayerTable());
    auto chain = [&](const char* app, const std::vector<int>& shorts, bool stringFlag) {
      OdResBufPtr head = OdResBuf::newWithString(1001, wide(app));
      OdResBufPtr tail = head->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("AnnotativeData"))).get());
      tail = tail->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get());
      for (int value : shorts) tail = tail->linkNext(OdResBuf::newWithInt16(1070, static_cast<OdInt16>(value)).get());
      if (stringFlag) tail = tail->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("1"))).get());
      tail->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
      OdXDataLookups::registerApp(m_db.get(), wide(app));
      record->replaceXData(head.get());
    };
    chain(c.app, c.shorts, c.stringFlag);
    if (c.decomposition) chain("AcadAnnotativeDecomposition", {1, 1}, false);
    const OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(record.get());
    if (c.expected < 0) {
      EXPECT_EQ(dbtest::codeOf([&] { impl->isAnnotativeByXData(); }), eInvalidResBuf);
      EXPECT_FALSE(impl->hasAnnotativeXData());
    } else {
      EXPECT_EQ(impl->isAnnotativeByXData(), c.expected == 1);
    }
  }
}

TEST_F(AnnotationScaleListTest, AStoreKeepsOneListPerCollectionWithOneDefault) {
  OdDbContextDataStore store;
  std::unique_ptr<OdDbContextDataList> list =
      std::make_unique<OdDbContextDataList>(OdString(kAnnotationScalesCollection));
  OdDbContextDataList* scalesList = list.get();
  ASSERT_EQ(store.addList(list), eOk);
  std::unique_ptr<OdDbContextDataList> twin =
      std::make_unique<OdDbContextDataList>(OdString(kAnnotationScalesCollection));
  EXPECT_EQ(store.addList(twin), eDuplicateKey);
  EXPECT_NE(twin, nullptr);  // left to the caller
  EXPECT_EQ(store.findList(OdString(kAnnotationScalesCollection)), scalesList);
  EXPECT_EQ(store.findList(OdString(OD_T("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"))), nullptr);

  std::vector<OdDbObjectContextPtr> contexts;
  std::vector<OdDbObjectContextDataPtr> records;
  for (const char* name : {"1:1", "1:2", "1:4"}) {
    contexts.push_back(scales()->contextByName(wide(name)));
    OdDbObjectContextDataPtr record = OdDbAnnotScaleObjectContextData::createObject();
    record->assignContext(contexts.back().get());
    records.push_back(record);
    scalesList->addContextData(record.get());
  }
  EXPECT_THROW(scalesList->addContextData(createAnnotationScale().get()), OdError_NotThatKindOfClass);
  ASSERT_EQ(scalesList->entries().size(), 3u);
  // No entry is default yet: the list has none, the store's default data falls back to the first.
  EXPECT_TRUE(scalesList->defaultData().isNull());
  EXPECT_EQ(store.defaultData(OdString(kAnnotationScalesCollection)).get(), records[0].get());
  EXPECT_EQ(scalesList->indexOfContext(contexts[2].get()), 2);
  EXPECT_EQ(scalesList->indexOfContext(scales()->contextByName(OdString(OD_T("1:8"))).get()), -1);
  EXPECT_EQ(scalesList->makeDefault(scales()->contextByName(OdString(OD_T("1:8"))).get()), eKeyNotFound);

  // Removing the default makes the first remaining entry the default.
  ASSERT_EQ(scalesList->makeDefault(contexts[0].get()), eOk);
  EXPECT_EQ(scalesList->defaultData().get(), records[0].get());
  ASSERT_EQ(scalesList->removeContext(contexts[0].get()), eOk);
  EXPECT_EQ(scalesList->removeContext(contexts[0].get()), eKeyNotFound);
  EXPECT_EQ(scalesList->defaultData().get(), records[1].get());
  EXPECT_FALSE(scalesList->hasContext(contexts[0].get()));

  // The walk: next on the last entry goes past the end, and then stays there.
  OdDbContextDataStore::Iterator walk(*scalesList);
  EXPECT_EQ(walk.contextData().get(), records[1].get());
  EXPECT_TRUE(walk.next());
  EXPECT_FALSE(walk.next());
  EXPECT_TRUE(walk.done());
  EXPECT_FALSE(walk.next());

  // Without the default, every entry goes but the default, which stays at the front.
  scalesList->addContextData(records[0].get());
  ASSERT_EQ(scalesList->makeDefault(contexts[0].get()), eOk);  // the third entry now
  scalesList->removeAllData(false);
  ASSERT_EQ(scalesList->entries().size(), 1u);
  EXPECT_EQ(scalesList->entries()[0].data.get(), records[0].get());
  scalesList->removeAllData(true);
  EXPECT_TRUE(scalesList->entries().empty());
  EXPECT_EQ(store.lowerBound(OdString(OD_T("ACDB"))), store.lowerBound(OdString(kAnnotationScalesCollection)));
  store.clearLists();
  EXPECT_TRUE(store.isEmpty());
}

}  // namespace database_annotation_scale_list_test

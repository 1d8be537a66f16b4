// The annotation scale collections and their iterators, the default scale list and the filling of
// the collections from a drawing's scale list.

#include "database/annotation/OdDbAnnotationScaleCollection.h"

#include <map>
#include <type_traits>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbObjectContextManager.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// These two bases get run-time type data only; the concrete collections and iterators are defined
// further down with functions that create them.
ODRX_DEFINE_RTTI(OdDbObjectContextCollection, OdRxObject, OD_T("OdDbObjectContextCollection"))
ODRX_DEFINE_RTTI(OdDbObjectContextCollectionIterator, OdRxObject, OD_T("OdDbObjectContextCollectionIterator"))

namespace {

// Strict ordering by compareWith, as std::map requires. It also decides when two names are the
// same key, and iterators visit contexts in this name order, not in the order of the drawing's
// scale list.
struct Ordinal {
  bool operator()(const OdString& a, const OdString& b) const { return a.compareWith(b) < 0; }
};
using ContextMap = std::map<OdString, OdDbObjectContextPtr, Ordinal>;

// Walks the context map of one collection. A new instance has no map, so attach must run before
// any other method; makeIterator does this before handing the iterator out.
template <class Public>
class ScaleIterator : public Public {
 public:
  void attach(const ContextMap* contexts, OdRxObject* owner) {
    m_contexts = contexts;
    m_owner = owner;
    m_cursor = contexts->begin();
  }
  OdResult restart() override {
    m_cursor = m_contexts->begin();
    return eOk;
  }
  // True means that the cursor moved, not that a context is there. With two contexts the calls
  // give true, true, false, and after the second the cursor is already at the end, so loops have
  // to test atEnd.
  bool advance() override {
    if (m_cursor == m_contexts->end()) return false;
    ++m_cursor;
    return true;
  }
  bool atEnd() const override { return m_cursor == m_contexts->end(); }
  // At the end there is no element to read, so a null pointer is returned instead of following the
  // end cursor.
  OdDbObjectContextPtr contextAtCursor() const override { return atEnd() ? OdDbObjectContextPtr() : m_cursor->second; }

 private:
  const ContextMap* m_contexts = nullptr;
  OdRxObjectPtr m_owner;  // keeps the map alive while the iterator lives
  ContextMap::const_iterator m_cursor;
};

// Passing true asks for the list to be made when the drawing has none, so inserting a context
// works in a drawing without a scale list. Failure to open it throws.
OdDbDictionaryPtr openScaleList(OdDbDatabase* database, OdDb::OpenMode mode) {
  OdDbObjectPtr object = database->idOfScaleListDictionary(true).fetchObjectOrThrow(mode);
  return OdDbDictionaryPtr(object);  // OdError_NotThatKindOfClass for another class
}

// The key of the n-th entry: a letter from "A" on for each ten, then the last digit.
OdString scaleListKey(OdUInt32 n) {
  // Entry 0 gives "A0", 9 gives "A9", 10 gives "B0", and 32, the last default scale, gives "D2".
  const OdChar letter[2] = {static_cast<OdChar>(u'A' + n / 10), 0};
  OdString key;
  key.printFormatted(OD_T("%ls%d"), letter, static_cast<int>(n % 10));
  return key;
}

// The key from the entry count; a key in use (entries were removed) moves on to the next free one.
OdString freeScaleListKey(const OdDbDictionary* list) {
  // With A0, A1 and A2 in the list and A1 removed, the count is 2, but "A2" is taken, so the
  // search moves on to "A3". The gap at A1 is not reused.
  OdUInt32 n = list->entryCount();
  OdString key = scaleListKey(n);
  while (list->hasName(key) && n < 0xFFFFu) key = scaleListKey(++n);
  return key;
}

// Common body of the scale and the view collection, which differ only in the three template
// arguments. The map is what lookups and iterators see; insertContext and dropContext also carry
// the change into the drawing's scale list, while storeContext touches the map alone. The database
// must be assigned before insertContext can add anything.
template <class Public, class Context, class IteratorPublic>
class ScaleCollection : public Public {
 public:
  void assignDatabase(OdDbDatabase* database) { m_database = database; }

  OdString nameOfCollection() const override {
    return OdString(std::is_same_v<Context, OdDbAnnotationScaleView> ? kAnnotationScaleViewCollection
                                                                     : kAnnotationScalesCollection);
  }

  // The current context is found on demand. Once m_current is set it is returned whatever object
  // is passed; otherwise the database is asked, and its answer is kept for later calls.
  OdDbObjectContextPtr currentContextFor(const OdDbObject* object) const override {
    if (!m_current.isNull()) return m_current;
    OdDbDatabase* database = m_database;
    if (object) {
      object->requireReadable();
      // The object's own database takes precedence; the assigned one serves when no object is
      // given or the object is not in a database.
      if (object->residentDatabase()) database = object->residentDatabase();
    }
    if (!database) return OdDbObjectContextPtr();
    OdRxObjectPtr answer = database->attachAnnotationScales();
    if (answer.isNull()) return OdDbObjectContextPtr();
    OdDbObjectContextPtr context(answer);  // OdError_NotThatKindOfClass for another class
    m_current = context;
    return context;
  }

  // Selection goes by name: the stored context of that name becomes current, not the object passed
  // in. An unknown name gives eKeyNotFound and leaves the current context unchanged.
  OdResult makeCurrent(const OdDbObjectContext* context) override {
    if (!context || context->contextName().isEmpty()) return eInvalidInput;
    auto found = m_contexts.find(context->contextName());
    if (found == m_contexts.end()) return eKeyNotFound;
    m_current = found->second;
    return eOk;
  }

  // Adds the context to the drawing's scale list as well as to the map. A new scale object takes
  // over its units and name, and the id it gets in the list is written back to the context.
  OdResult insertContext(const OdDbObjectContext* context) override {
    // The class test must come before the static_cast below: a view offered to the scale
    // collection, or the reverse, is refused unless its class derives from this collection's
    // context class.
    if (!context || !context->classDescriptor()->isDerivedFromClass(Context::desc())) return eInvalidInput;
    const OdString name = context->contextName();
    if (name.isEmpty()) return eInvalidInput;
    // A name already present counts as success and changes nothing, in the map or the drawing.
    // Because this comes before the database test, it holds for a collection without a database
    // too.
    if (m_contexts.count(name)) return eOk;
    if (!m_database) return eNoDatabase;
    Context* scale = const_cast<Context*>(static_cast<const Context*>(context));
    // The list is opened before anything is changed, so if this throws, the context and the map
    // are as they were.
    OdDbDictionaryPtr list = openScaleList(m_database, OdDb::kForWrite);
    OdDbScalePtr object = createScaleObject();
    object->setDrawingUnits(scale->drawingUnitsValue());
    object->setPaperUnits(scale->paperUnitsValue());
    object->setIsUnitScale(false);
    object->setScaleName(name);
    scale->setScaleId(list->putEntry(freeScaleListKey(list.get()), object.get()));
    // The map holds the caller's own object, not a copy, so later changes to it show in the
    // collection. Renaming it would not move its key.
    m_contexts[name] = OdDbObjectContextPtr(scale);
    return eOk;
  }

  // Removes the context from the map and its scale object from the drawing's list.
  OdResult dropContext(const OdString& name) override {
    // Forgetting a current context of this name comes first, even when the map does not hold it;
    // the next currentContextFor then asks the database again.
    if (!m_current.isNull() && m_current->contextName() == name) m_current = OdDbObjectContextPtr();
    auto found = m_contexts.find(name);
    if (found == m_contexts.end()) return eKeyNotFound;
    // The list is opened as it stands: made anew, an emptied list would take the defaults back.
    if (m_database) {
      OdDbDictionaryPtr list =
          OdDbDictionaryPtr::cast(m_database->idOfScaleListDictionary(false).fetchObject(OdDb::kForWrite).get());
      // The id is read from the stored context, so this has to happen before the erase below.
      // Without a list, only the map changes.
      if (!list.isNull()) list->removeId(found->second->contextId());
    }
    m_contexts.erase(found);
    return eOk;
  }

  OdResult lockContext(const OdDbObjectContext*) override { return eNotImplementedYet; }
  OdResult unlockContext() override { return eNotImplementedYet; }
  bool lockedState() const override { return true; }

  OdDbObjectContextPtr contextByName(const OdString& name) const override {
    auto found = m_contexts.find(name);
    return found == m_contexts.end() ? OdDbObjectContextPtr() : found->second;
  }

  bool containsContext(const OdString& name) const override { return m_contexts.count(name) != 0; }

  OdDbObjectContextCollectionIteratorPtr makeIterator() const override {
    // A null class description, as before registration, leaves the instance null and ends in the
    // exception below.
    OdRxObjectPtr made = IteratorPublic::desc() ? IteratorPublic::desc()->createInstance() : OdRxObjectPtr();
    OdSmartPtr<IteratorPublic> iterator = OdSmartPtr<IteratorPublic>::cast(made.get());
    if (iterator.isNull())
      throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), IteratorPublic::desc());
    // The cast relies on the class creating a ScaleIterator, as newScaleIterator and
    // newViewIterator do. The collection is passed as owner, so the iterator can outlive the
    // caller's pointer to it; the const_cast is needed because the owning pointer is not const.
    static_cast<ScaleIterator<IteratorPublic>*>(iterator.get())
        ->attach(&m_contexts, const_cast<ScaleCollection*>(this));
    return OdDbObjectContextCollectionIteratorPtr(iterator.get());
  }

  // Stores the context under its name, replacing an earlier one of that name.
  void storeContext(const OdDbObjectContextPtr& context) { m_contexts[context->contextName()] = context; }
  bool isEmpty() const { return m_contexts.empty(); }

 private:
  OdDbDatabase* m_database = nullptr;
  // Mutable because currentContextFor, a const method, fills it on first use.
  mutable OdDbObjectContextPtr m_current;
  ContextMap m_contexts;
};

using ScaleCollectionImpl =
    ScaleCollection<OdDbAnnotationScaleCollection, OdDbAnnotationScale, OdDbAnnotationScaleCollectionIterator>;
using ViewCollectionImpl = ScaleCollection<OdDbAnnotationScaleViewCollection, OdDbAnnotationScaleView,
                                           OdDbAnnotationScaleViewCollectionIterator>;

OdRxObjectPtr newScaleCollection() { return OdRxObjectImpl<ScaleCollectionImpl>::createObject(); }
OdRxObjectPtr newViewCollection() { return OdRxObjectImpl<ViewCollectionImpl>::createObject(); }
OdRxObjectPtr newScaleIterator() {
  return OdRxObjectImpl<ScaleIterator<OdDbAnnotationScaleCollectionIterator>>::createObject();
}
OdRxObjectPtr newViewIterator() {
  return OdRxObjectImpl<ScaleIterator<OdDbAnnotationScaleViewCollectionIterator>>::createObject();
}

// Creates a collection through its registered class and assigns the database. The class is
// verified before the static_cast to Impl, which is correct only while that class creates an Impl
// object.
template <class Impl>
OdDbObjectContextCollectionPtr createCollection(OdRxClass* desc, OdDbDatabase* database) {
  if (!desc) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc->createInstance();
  if (made.isNull() || !made->classDescriptor()->isDerivedFromClass(desc))
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc);
  static_cast<Impl*>(made.get())->assignDatabase(database);
  return OdDbObjectContextCollectionPtr(made);
}

// The annotation scale collection of the database as its implementation type, or null when there
// is none or it is of another class. Callers need that type for storeContext and isEmpty, which
// the public class does not offer.
ScaleCollectionImpl* scaleCollectionOf(const OdDbDatabase* database) {
  OdDbObjectContextCollection* found = odDbAnnotationScales(database);
  if (!found || !found->classDescriptor()->isDerivedFromClass(OdDbAnnotationScaleCollection::desc())) return nullptr;
  return static_cast<ScaleCollectionImpl*>(found);
}

ViewCollectionImpl* viewCollectionOf(const OdDbDatabase* database) {
  OdDbObjectContextCollection* found = odDbContextCollection(database, OdString(kAnnotationScaleViewCollection));
  if (!found || !found->classDescriptor()->isDerivedFromClass(OdDbAnnotationScaleViewCollection::desc()))
    return nullptr;
  return static_cast<ViewCollectionImpl*>(found);
}

// An annotation scale (or view) with the scale object's values.
template <class Context>
OdSmartPtr<Context> contextOf(const OdDbScale* scale, OdSmartPtr<Context> (*make)()) {
  // The scale's values are copied, so the context does not follow later edits of the scale object;
  // the scale id is the link back to it.
  OdSmartPtr<Context> context = make();
  context->copyContentsFrom(scale);
  context->setScaleId(scale->ownId());
  return context;
}

// Gives each collection a context object of its own, built from the same scale. A collection that
// is missing is skipped. Nothing is written to the scale list, so the scale must already be in it
// for the copied id to lead there.
void storeInBoth(OdDbDatabase* database, const OdDbScale* scale) {
  if (ScaleCollectionImpl* scales = scaleCollectionOf(database))
    scales->storeContext(OdDbObjectContextPtr(contextOf<OdDbAnnotationScale>(scale, createAnnotationScale).get()));
  if (ViewCollectionImpl* views = viewCollectionOf(database))
    views->storeContext(
        OdDbObjectContextPtr(contextOf<OdDbAnnotationScaleView>(scale, createAnnotationScaleView).get()));
}

// One row of the default list. The name is only a label; the ratio comes from the two units, so
// 1/8" = 1'-0" is 0.125 paper units to 12 drawing units, or 1 to 96.
struct DefaultScale {
  const OdChar* name;
  double paperUnits;
  double drawingUnits;
};

// The order matters: the position of a row determines its key in the scale list, and the first row
// becomes both the unit scale and the current scale.
constexpr DefaultScale kDefaultScales[] = {
    {OD_T("1:1"), 1, 1},
    {OD_T("1:2"), 1, 2},
    {OD_T("1:4"), 1, 4},
    {OD_T("1:5"), 1, 5},
    {OD_T("1:8"), 1, 8},
    {OD_T("1:10"), 1, 10},
    {OD_T("1:16"), 1, 16},
    {OD_T("1:20"), 1, 20},
    {OD_T("1:30"), 1, 30},
    {OD_T("1:40"), 1, 40},
    {OD_T("1:50"), 1, 50},
    {OD_T("1:100"), 1, 100},
    {OD_T("2:1"), 2, 1},
    {OD_T("4:1"), 4, 1},
    {OD_T("8:1"), 8, 1},
    {OD_T("10:1"), 10, 1},
    {OD_T("100:1"), 100, 1},
    {OD_T("1/128\" = 1'-0\""), 0.0078125, 12},
    {OD_T("1/64\" = 1'-0\""), 0.015625, 12},
    {OD_T("1/32\" = 1'-0\""), 0.03125, 12},
    {OD_T("1/16\" = 1'-0\""), 0.0625, 12},
    {OD_T("3/32\" = 1'-0\""), 0.09375, 12},
    {OD_T("1/8\" = 1'-0\""), 0.125, 12},
    {OD_T("3/16\" = 1'-0\""), 0.1875, 12},
    {OD_T("1/4\" = 1'-0\""), 0.25, 12},
    {OD_T("3/8\" = 1'-0\""), 0.375, 12},
    {OD_T("1/2\" = 1'-0\""), 0.5, 12},
    {OD_T("3/4\" = 1'-0\""), 0.75, 12},
    {OD_T("1\" = 1'-0\""), 1, 12},
    {OD_T("1-1/2\" = 1'-0\""), 1.5, 12},
    {OD_T("3\" = 1'-0\""), 3, 12},
    {OD_T("6\" = 1'-0\""), 6, 12},
    {OD_T("1'-0\" = 1'-0\""), 12, 12},
};

}  // namespace

// The creating functions named here produce the template classes above. The casts in makeIterator
// and createCollection depend on these pairings.
ODRX_DEFINE_MEMBERS(OdDbAnnotationScaleCollection, OdDbObjectContextCollection, OD_T("OdDbAnnotationScaleCollection"),
                    newScaleCollection, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbAnnotationScaleViewCollection, OdDbObjectContextCollection,
                    OD_T("OdDbAnnotationScaleViewCollection"), newViewCollection, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbAnnotationScaleCollectionIterator, OdDbObjectContextCollectionIterator,
                    OD_T("OdDbAnnotationScaleCollectionIterator"), newScaleIterator, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbAnnotationScaleViewCollectionIterator, OdDbObjectContextCollectionIterator,
                    OD_T("OdDbAnnotationScaleViewCollectionIterator"), newViewIterator, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbObjectContextCollectionPtr createAnnotationScaleCollection(OdDbDatabase* database) {
  return createCollection<ScaleCollectionImpl>(OdDbAnnotationScaleCollection::desc(), database);
}

OdDbObjectContextCollectionPtr createAnnotationScaleViewCollection(OdDbDatabase* database) {
  return createCollection<ViewCollectionImpl>(OdDbAnnotationScaleViewCollection::desc(), database);
}

// Does nothing without a context manager. The names used here are the ones that
// odDbContextCollection is later asked for, so both sides must use the same constants.
void odDbRegisterAnnotationScaleCollections(OdDbDatabase* database) {
  OdDbObjectContextManager* manager = static_cast<OdDbObjectContextManager*>(database->impl()->contextManager());
  if (!manager) return;
  manager->registerContextCollection(OdString(kAnnotationScalesCollection),
                                     createAnnotationScaleCollection(database).get());
  manager->registerContextCollection(OdString(kAnnotationScaleViewCollection),
                                     createAnnotationScaleViewCollection(database).get());
}

OdDbObjectContextCollection* odDbContextCollection(const OdDbDatabase* database, const OdString& name) {
  if (!database) return nullptr;
  OdRxObject* held = database->impl()->contextManager();
  if (!held) return nullptr;
  return static_cast<OdDbObjectContextManager*>(held)->findCollection(name);
}

// Writes the scale to the header first, then makes the context of the same name current in the
// collection. The result of makeCurrent is ignored, so a scale that the collection does not hold
// is still kept in the header.
void odDbSetCurrentAnnotationScale(OdDbDatabase* database, const OdRxObjectPtr& scale) {
  database->impl()->header().CANNOSCALE = scale;
  OdDbObjectContextCollection* scales = odDbAnnotationScales(database);
  if (!scales || scale.isNull()) return;
  OdDbObjectContextPtr context = OdDbObjectContextPtr::cast(scale.get());
  if (!context.isNull()) (void)scales->makeCurrent(context.get());
}

// Fills an empty or absent scale list with the default scales and stores a context for each in
// both collections. A list with entries is never added to.
void createDefaultScaleList(OdDbDatabase* database) {
  // A list that holds entries already is left alone without being opened for write.
  {
    // The inner block releases this read pointer before the same dictionary is opened for write
    // below.
    OdDbDictionaryPtr existing =
        OdDbDictionaryPtr::cast(database->idOfScaleListDictionary(false).fetchObject(OdDb::kForRead).get());
    if (!existing.isNull() && existing->entryCount() != 0) return;
  }
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
  const OdString key(OD_T("ACAD_SCALELIST"));
  OdDbDictionaryPtr list;
  if (named->hasName(key)) {
    list = OdDbDictionaryPtr(named->openEntry(key, OdDb::kForWrite));  // OdError_NotThatKindOfClass
    if (list.isNull()) return;
  } else {
    list = OdDbDictionary::createObject();
    // A new list is entered in the named objects dictionary before it is filled, so the scales go
    // into a dictionary that already belongs to the drawing.
    named->putEntry(key, list.get());
  }
  // The named objects dictionary is let go here, so it is not held open for write during the
  // filling.
  named = OdDbDictionaryPtr();
  if (list->entryCount() != 0) return;
  for (OdUInt32 n = 0; n < sizeof(kDefaultScales) / sizeof(kDefaultScales[0]); ++n) {
    const DefaultScale& row = kDefaultScales[n];
    OdDbScalePtr scale = createScaleObject();
    scale->setScaleName(OdString(row.name));
    scale->setPaperUnits(row.paperUnits);
    scale->setDrawingUnits(row.drawingUnits);
    // Only the 1:1 row is marked as the unit scale; insertContext marks none.
    scale->setIsUnitScale(n == 0);
    // The scale joins the list before storeInBoth, which copies the scale's own id into both
    // contexts.
    list->putEntry(scaleListKey(n), scale.get());
    storeInBoth(database, scale.get());
    // Done after storeInBoth, because the lookup by name finds "1:1" only once its context is
    // stored.
    if (n == 0) {
      OdDbObjectContextCollection* scales = odDbAnnotationScales(database);
      if (scales)
        odDbSetCurrentAnnotationScale(database, OdRxObjectPtr(scales->contextByName(OdString(row.name)).get()));
    }
  }
}

// Loads the contexts for an existing scale list, once: when the scale collection already holds
// something the call returns, so it can be repeated at little cost. The view collection is not
// tested separately, since storeInBoth serves the two together.
void fillCollectionsFromScaleList(const OdDbObjectId& scaleListId) {
  if (!scaleListId.objectAvailable()) return;
  OdDbDatabase* database = scaleListId.databasePtr();
  // While a drawing is read its list may still be incomplete; the load fills the collections at its end.
  if (!database || database->impl()->isBeingLoaded()) return;
  ScaleCollectionImpl* scales = scaleCollectionOf(database);
  if (!scales || !scales->isEmpty()) return;
  OdDbDictionaryPtr list = OdDbDictionaryPtr(scaleListId.fetchObjectOrThrow(OdDb::kForRead));
  const OdInt32 version = database->currentFileVersion();
  for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbObjectPtr entry = it->openEntryObject(OdDb::kForRead);
    if (entry.isNull()) continue;
    // A proxy stands in for an object whose class was not available. After the notice the entry is
    // opened again, so the cast below works on what the list then yields; an entry that is still
    // no scale is passed over.
    if (!OdSmartPtr<OdDbProxyObject>::cast(entry.get()).isNull()) {
      entry->notifyStubOnce(0, version, nullptr);
      entry = it->openEntryObject(OdDb::kForRead);
    }
    OdDbScalePtr scale = OdDbScalePtr::cast(entry.get());
    if (!scale.isNull()) storeInBoth(database, scale.get());
  }
}

// Fills the collections first, so a scale of the drawing is found even when nothing has used them
// yet. The list is requested with false, so a mere lookup does not make one.
OdRxObjectPtr odDbAnnotationScaleNamed(OdDbDatabase* database, const OdString& name) {
  if (!database || name.isEmpty()) return OdRxObjectPtr();
  fillCollectionsFromScaleList(database->idOfScaleListDictionary(false));
  OdDbObjectContextCollection* scales = odDbAnnotationScales(database);
  return scales ? OdRxObjectPtr(scales->contextByName(name).get()) : OdRxObjectPtr();
}

// Stores a context for one scale in the given collection, replacing one of the same name. Unlike
// insertContext it leaves the drawing's list alone, as the scale object exists already.
void addScaleToCollection(OdDbObjectContextCollection* collection, const OdDbObjectId& scaleId) {
  if (!collection) return;
  OdDbScalePtr scale = OdDbScalePtr(scaleId.fetchObjectOrThrow(OdDb::kForRead));
  // The collection's class decides which kind of context is built, since each map holds its own
  // kind; a collection of neither class is left unchanged.
  const OdRxClass* kind = collection->classDescriptor();
  if (kind->isDerivedFromClass(OdDbAnnotationScaleViewCollection::desc()))
    static_cast<ViewCollectionImpl*>(collection)
        ->storeContext(
            OdDbObjectContextPtr(contextOf<OdDbAnnotationScaleView>(scale.get(), createAnnotationScaleView).get()));
  else if (kind->isDerivedFromClass(OdDbAnnotationScaleCollection::desc()))
    static_cast<ScaleCollectionImpl*>(collection)
        ->storeContext(OdDbObjectContextPtr(contextOf<OdDbAnnotationScale>(scale.get(), createAnnotationScale).get()));
}

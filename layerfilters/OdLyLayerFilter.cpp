// Layer filters, layer groups and their storage in the drawing.

#include "layerfilters/OdLyLayerFilter.h"

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbXrecordDxfFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "layerfilters/OdLyLayerFilterExpr.h"

namespace {

const OdChar kFilterDictionary[] = u"ACLYDICTIONARY";
const OdChar kOlderFilterDictionary[] = u"ACAD_LAYERFILTERS";
// Filters nested deeper than this in a drawing are not read (a damaged drawing could nest
// without end).
constexpr int kMaxFilterNesting = 64;

OdRxObjectPtr newPropertyFilterObject() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdRxObjectImpl<OdLyLayerFilter>()), kOdAdopt);
}
OdRxObjectPtr newRootFilterObject() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdRxObjectImpl<OdLyRootFilter>()), kOdAdopt);
}
OdRxObjectPtr newInUseFilterObject() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdRxObjectImpl<OdLyInUseFilter>()), kOdAdopt);
}
OdRxObjectPtr newLayerGroupObject() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdRxObjectImpl<OdLyLayerGroup>()), kOdAdopt);
}
OdRxObjectPtr newManagerObject() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdRxObjectImpl<OdLyLayerFilterManagerImpl>()), kOdAdopt);
}

OdDbDictionaryPtr asDictionary(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

OdDbDictionaryPtr openExtensionDictionary(const OdDbObject* owner, OdDb::OpenMode mode) {
  const OdDbObjectId id = owner->extensionDictionaryId();
  if (id.isNull()) return OdDbDictionaryPtr();
  return asDictionary(id.fetchObjectOrThrow(mode));
}

// Removes the entry and erases what it held.
void dropEntry(OdDbDictionary* dictionary, const OdString& name) {
  const OdDbObjectId removed = dictionary->removeName(name);
  if (removed.isNull()) return;
  OdDbObjectPtr object = removed.fetchObject(OdDb::kForWrite);
  if (!object.isNull()) object->setErasedState(true);
}

void saveChildren(OdDbDatabase* database, OdDbObject* owner, OdLyLayerFilter* parent, OdLyLayerFilter* current,
                  int depth) {
  if (OdDbDictionaryPtr extension = openExtensionDictionary(owner, OdDb::kForWrite); !extension.isNull()) {
    dropEntry(extension.get(), OdString(kFilterDictionary));
    dropEntry(extension.get(), OdString(kOlderFilterDictionary));
  }
  if (depth < kMaxFilterNesting) {
    OdDbDictionaryPtr filters;
    for (const OdLyLayerFilterPtr& child : parent->childFilters()) {
      if (child.isNull() || child->isGenerated()) continue;
      if (filters.isNull()) {
        filters = OdDbDictionary::createObject();
        owner->ensureExtensionDictionary();
        openExtensionDictionary(owner, OdDb::kForWrite)->putEntry(OdString(kFilterDictionary), filters.get());
      }
      OdDbXrecordPtr record = OdDbXrecord::createObject();
      filters->putEntry(OdString(u"*A"), record.get());
      {
        OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(record.get(), database);
        if (child.get() == current) filer->writeBool(290, true);
        filer->writeString(1, child->classDescriptor()->className());
        child->writeToFiler(filer.get());
      }
      saveChildren(database, record.get(), child.get(), current, depth + 1);
    }
  }
  owner->dropEmptyExtensionDictionary();
}

OdRxClass* registeredClass(const OdString& name) {
  OdRxDictionary* classes = rxClassDictionaryPointer();
  if (!classes) return nullptr;
  return OdSmartPtr<OdRxClass>::cast(classes->itemByKey(name)).heldObject();
}

OdResult loadChildren(const OdDbObject* owner, OdLyLayerFilter* parent, OdLyLayerFilterPtr& current, int depth) {
  if (depth >= kMaxFilterNesting) return eOk;
  OdDbDictionaryPtr extension = openExtensionDictionary(owner, OdDb::kForRead);
  if (extension.isNull()) return eOk;
  OdDbDictionaryPtr filters = asDictionary(extension->openEntry(OdString(kFilterDictionary), OdDb::kForRead));
  if (filters.isNull()) return eOk;
  for (OdDbDictionaryIteratorPtr it = filters->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbXrecordPtr record = OdDbXrecordPtr::cast(it->openEntryObject(OdDb::kForRead));
    if (record.isNull()) continue;
    OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(record.get(), record->residentDatabase());
    if (filer->atDataSectionEnd()) continue;
    int code = filer->nextGroupCode();
    bool isCurrent = false;
    if (code == 290) {
      isCurrent = filer->readBool();
      if (filer->atDataSectionEnd()) continue;
      code = filer->nextGroupCode();
    }
    if (code != 1) continue;
    OdRxClass* filterClass = registeredClass(filer->readString());
    if (!filterClass) continue;
    OdLyLayerFilterPtr filter = odLyNewLayerFilter(filterClass);
    if (filter->readFromFiler(filer.get()) != eOk) continue;
    if (parent->addChildFilter(filter.get()) != eOk) continue;
    if (isCurrent) current = filter;
    const OdResult nested = loadChildren(record.get(), filter.get(), current, depth + 1);
    if (nested != eOk) return nested;
  }
  return eOk;
}

// One older filter record: name, then the parts in their fixed order; false when it ends early or
// a group code is not the one expected.
bool readOlderFilter(OdDbXrecDxfFiler* filer, OdString& name, OdLyOlderFilter& filter) {
  OdString* texts[] = {&name, &filter.names, &filter.colors, &filter.linetypes};
  for (OdString* text : texts) {
    if (filer->atDataSectionEnd() || filer->nextGroupCode() != 1) return false;
    *text = filer->readString();
  }
  if (filer->atDataSectionEnd() || filer->nextGroupCode() != 70) return false;
  filter.stateFlags = static_cast<OdUInt16>(filer->readInt16());
  for (OdString* text : {&filter.lineweights, &filter.plotStyles}) {
    if (filer->atDataSectionEnd() || filer->nextGroupCode() != 1) return false;
    *text = filer->readString();
  }
  return true;
}

void convertOlderFilters(const OdDbDictionary* older, OdLyLayerFilter* root) {
  for (OdDbDictionaryIteratorPtr it = older->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbXrecordPtr record = OdDbXrecordPtr::cast(it->openEntryObject(OdDb::kForRead));
    if (record.isNull()) continue;
    OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(record.get(), record->residentDatabase());
    OdString name;
    OdLyOlderFilter parts;
    if (!readOlderFilter(filer.get(), name, parts)) continue;
    OdLyLayerFilterPtr filter = odLyNewLayerFilter(OdLyLayerFilter::desc());
    filter->assignName(name);
    if (filter->assignExpression(expressionFromOlderFilter(parts)) != eOk) continue;
    filter->implementation()->filterDatabase = record->residentDatabase();
    root->addChildFilter(filter.get());
  }
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdLyLayerFilter, OdRxObject, OD_T("AcLyLayerFilter"), newPropertyFilterObject, 0, 0, 0,
                    OD_T("AcLyLayerFilter"), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdLyRootFilter, OdLyLayerFilter, OD_T("OdLyRootFilter"), newRootFilterObject, 0, 0, 0, nullptr,
                    nullptr, 0)
ODRX_DEFINE_MEMBERS(OdLyInUseFilter, OdLyLayerFilter, OD_T("OdLyInUseFilter"), newInUseFilterObject, 0, 0, 0, nullptr,
                    nullptr, 0)
ODRX_DEFINE_MEMBERS(OdLyLayerGroup, OdLyLayerFilter, OD_T("AcLyLayerGroup"), newLayerGroupObject, 0, 0, 0,
                    OD_T("AcLyLayerGroup"), OD_T(""), 0)
ODRX_DEFINE_RTTI(OdLyLayerFilterManager, OdRxObject, OD_T("OdLyLayerFilterManager"))
ODRX_DEFINE_MEMBERS(OdLyLayerFilterManagerImpl, OdLyLayerFilterManager, OD_T("OdLyLayerFilterManagerImpl"),
                    newManagerObject, 0, 0, 0, nullptr, nullptr, 0)

OdLyLayerFilterImpl::~OdLyLayerFilterImpl() = default;

OdLyLayerFilter::OdLyLayerFilter() : m_impl(std::make_unique<OdLyLayerFilterImpl>()) {}
OdLyLayerFilter::OdLyLayerFilter(std::unique_ptr<OdLyLayerFilterImpl> impl) : m_impl(std::move(impl)) {}
OdLyLayerFilter::~OdLyLayerFilter() {
  // Children outliving this filter must not point back at it.
  for (OdLyLayerFilterPtr& child : m_impl->childFilters)
    if (!child.isNull() && child->m_impl->parentFilter == this) child->m_impl->parentFilter = nullptr;
}

OdString OdLyLayerFilter::filterName() const { return m_impl->filterName; }

bool OdLyLayerFilter::assignName(const OdString& name) {
  if (name.indexOfAnyChar(u"$#*") >= 0) return false;
  m_impl->filterName = name;
  return true;
}

OdLyLayerFilter* OdLyLayerFilter::parentFilter() const { return m_impl->parentFilter; }

const OdArray<OdLyLayerFilterPtr>& OdLyLayerFilter::childFilters() const { return m_impl->childFilters; }

OdResult OdLyLayerFilter::addChildFilter(OdLyLayerFilter* filter) {
  if (!filter) return eInvalidInput;
  for (const OdLyLayerFilter* up = this; up; up = up->parentFilter())
    if (up == filter) return eInvalidInput;
  m_impl->childFilters.push_back(OdLyLayerFilterPtr(filter));
  filter->m_impl->parentFilter = this;
  return eOk;
}

OdResult OdLyLayerFilter::removeChildFilter(OdLyLayerFilter* filter) {
  OdArray<OdLyLayerFilterPtr>& children = m_impl->childFilters;
  for (unsigned i = 0; i < children.size(); ++i) {
    if (children[i].get() != filter) continue;
    OdLyLayerFilterPtr held = children[i];
    children.removeAt(i);
    bool stillChild = false;
    for (const OdLyLayerFilterPtr& other : children) stillChild = stillChild || other.get() == filter;
    if (!stillChild && filter->m_impl->parentFilter == this) filter->m_impl->parentFilter = nullptr;
    return eOk;
  }
  return eKeyNotFound;
}

bool OdLyLayerFilter::acceptsLayer(const OdDbLayerTableRecord* layer) const {
  if (!m_impl->expressionTree) return true;
  if (!layer) return false;
  OdDbDatabase* database = m_impl->filterDatabase ? m_impl->filterDatabase : layer->residentDatabase();
  return m_impl->expressionTree->evaluateFor(layer, database);
}

OdString OdLyLayerFilter::expressionText() const { return m_impl->expressionText; }

OdResult OdLyLayerFilter::assignExpression(const OdString& text) {
  if (text.isEmpty()) {
    m_impl->expressionTree.reset();
    m_impl->expressionText = text;
    return eOk;
  }
  std::vector<OdLyAndExprImpl> parsed;
  if (parseFilterExpression(text, parsed) != eOk) return eInvalidInput;
  auto tree = std::make_unique<OdLyBoolExprImpl>();
  tree->conjunctions().swap(parsed);
  m_impl->expressionTree = std::move(tree);
  m_impl->expressionText = text;
  return eOk;
}

bool OdLyLayerFilter::isSameFilter(const OdLyLayerFilter* other) const {
  return other && other->m_impl.get() == m_impl.get();
}

bool OdLyLayerFilter::readGroup(OdDbDxfFiler* filer, int groupCode) {
  if (groupCode != 301) return false;
  assignExpression(filer->readString());
  return true;
}

OdResult OdLyLayerFilter::readFromFiler(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 90) {
      filer->readInt32();
    } else if (code == 300) {
      assignName(filer->readString());
    } else {
      readGroup(filer, code);
    }
  }
  m_impl->filterDatabase = filer->targetDatabase();
  return eOk;
}

void OdLyLayerFilter::writeToFiler(OdDbDxfFiler* filer) const {
  filer->writeInt32(90, 1);
  filer->writeString(300, m_impl->filterName);
  filer->writeString(301, m_impl->expressionText);
}

OdLyRootFilter::OdLyRootFilter() { implementation()->filterName = OdString(u"All"); }

OdLyInUseFilter::OdLyInUseFilter() {
  implementation()->filterName = OdString(u"All Used Layers");
  implementation()->expressionText = OdString(u"USED == \"TRUE\"");
}

bool OdLyInUseFilter::acceptsLayer(const OdDbLayerTableRecord* layer) const { return layer && layer->isInUse(); }

OdLyLayerGroup::OdLyLayerGroup() : OdLyLayerFilter(std::make_unique<OdLyGroupFilterImpl>()) {}

OdLyGroupFilterImpl* OdLyLayerGroup::group() const { return static_cast<OdLyGroupFilterImpl*>(implementation()); }

bool OdLyLayerGroup::acceptsLayer(const OdDbLayerTableRecord* layer) const {
  if (!layer) return false;
  const OdDbObjectId id = layer->ownId();
  for (const OdDbObjectId& listed : group()->groupLayerIds)
    if (listed == id) return true;
  return false;
}

void OdLyLayerGroup::writeToFiler(OdDbDxfFiler* filer) const {
  filer->writeInt32(90, 1);
  filer->writeString(300, implementation()->filterName);
  for (const OdDbObjectId& id : group()->groupLayerIds) filer->writeObjectId(330, id);
}

void OdLyLayerGroup::addGroupLayer(const OdDbObjectId& id) { group()->groupLayerIds.push_back(id); }

OdResult OdLyLayerGroup::removeGroupLayer(const OdDbObjectId& id) {
  OdArray<OdDbObjectId>& ids = group()->groupLayerIds;
  for (unsigned i = 0; i < ids.size(); ++i) {
    if (ids[i] != id) continue;
    ids.removeAt(i);
    return eOk;
  }
  return eKeyNotFound;
}

const OdArray<OdDbObjectId>& OdLyLayerGroup::groupLayers() const { return group()->groupLayerIds; }

bool OdLyLayerGroup::readGroup(OdDbDxfFiler* filer, int groupCode) {
  if (groupCode != 330) return false;
  addGroupLayer(filer->readObjectId());
  return true;
}

OdResult OdLyLayerFilterManagerImpl::loadFilters(OdLyLayerFilterPtr& root, OdLyLayerFilterPtr& current) {
  if (!m_root.isNull()) {
    root = m_root;
    current = m_current;
    return eOk;
  }
  if (!m_database) return eNoDatabase;
  root = odLyNewLayerFilter(OdLyRootFilter::desc());
  OdLyLayerFilterPtr inUse = odLyNewLayerFilter(OdLyInUseFilter::desc());
  root->addChildFilter(inUse.get());
  current = root;
  OdDbObjectPtr layers = m_database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead);
  OdDbDictionaryPtr extension = openExtensionDictionary(layers.get(), OdDb::kForRead);
  if (extension.isNull()) return eOk;
  if (extension->hasName(OdString(kFilterDictionary))) return loadChildren(layers.get(), root.get(), current, 0);
  OdDbDictionaryPtr older = asDictionary(extension->openEntry(OdString(kOlderFilterDictionary), OdDb::kForRead));
  if (!older.isNull()) convertOlderFilters(older.get(), root.get());
  return eOk;
}

OdResult OdLyLayerFilterManagerImpl::saveFilters(OdLyLayerFilter* root, OdLyLayerFilter* current) {
  m_root = root;
  m_current = current;
  if (!m_database) return eNoDatabase;
  OdDbObjectPtr layers = m_database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite);
  if (root) {
    saveChildren(m_database, layers.get(), root, current, 0);
  } else if (OdDbDictionaryPtr extension = openExtensionDictionary(layers.get(), OdDb::kForWrite);
             !extension.isNull()) {
    dropEntry(extension.get(), OdString(kFilterDictionary));
    dropEntry(extension.get(), OdString(kOlderFilterDictionary));
    layers->dropEmptyExtensionDictionary();
  }
  return eOk;
}

OdLyLayerFilterPtr odLyNewLayerFilter(OdRxClass* filterClass) {
  if (!filterClass) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = filterClass->createInstance();
  OdLyLayerFilterPtr filter = OdLyLayerFilterPtr::cast(made);
  if (filter.isNull())
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), OdLyLayerFilter::desc());
  return filter;
}

OdLyLayerFilterManagerPtr odLyLayerFilterManager(OdDbDatabase* database) {
  OdRxClass* managerClass = OdLyLayerFilterManagerImpl::desc();
  if (!managerClass) throw OdError(eNotInitializedYet);
  OdSmartPtr<OdLyLayerFilterManagerImpl> manager =
      OdSmartPtr<OdLyLayerFilterManagerImpl>::cast(managerClass->createInstance());
  if (manager.isNull()) throw OdError(eNotInitializedYet);
  manager->setDatabase(database);
  return OdLyLayerFilterManagerPtr(manager.get());
}

void odLyRegisterLayerFilterClasses() {
  OdLyLayerFilterManager::rxInit();
  OdLyLayerFilterManagerImpl::rxInit();
  OdLyLayerFilter::rxInit();
  OdLyRootFilter::rxInit();
  OdLyInUseFilter::rxInit();
  OdLyLayerGroup::rxInit();
}

void odLyUnregisterLayerFilterClasses() {
  OdLyLayerGroup::rxUninit();
  OdLyInUseFilter::rxUninit();
  OdLyRootFilter::rxUninit();
  OdLyLayerFilter::rxUninit();
  OdLyLayerFilterManagerImpl::rxUninit();
  OdLyLayerFilterManager::rxUninit();
}

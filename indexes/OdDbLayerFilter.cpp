/*
 * Holds the layer names by which a block's entities are to be selected, files them in DWG and DXF,
 * and puts filters into a block reference's dictionaries. Names are taken as given, and isValid()
 * later compares them with the layer table. OdDbLayerIndex::iteratorForFilter() makes that check
 * before it walks the names through layerCount() and layerNameAt(). The class must be registered
 * before newInstance() can make a filter.
 */
#include "indexes/OdDbLayerFilter.h"

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"
#include "indexes/OdDbLayerIndex.h"

namespace {

const OdChar* const kFilterMarker = OD_T("AcDbLayerFilter");

class OdDbLayerFilterImpl : public OdDbFilterImpl {
 public:
  // Names stay in the order they were added, and duplicates are kept.
  OdArray<OdString> m_layerNames;
};

// The static cast holds because ODDB_DEFINE_MEMBERS below pairs the class with this implementation
// type.
OdDbLayerFilterImpl* filterImplOf(const OdDbLayerFilter* filter) {
  return static_cast<OdDbLayerFilterImpl*>(OdDbObjectImpl::getImpl(filter));
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbLayerFilter, OdDbLayerFilterImpl, OdDbFilter, OdDbFilter)

void OdDbLayerFilter::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kFilterMarker, OdDbFilter::desc(), newPairedObject, 20, 0, 0x8000,
                                      OD_T("LAYER_FILTER"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbLayerFilter::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbLayerFilterPtr OdDbLayerFilter::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  // The object is made through the registered class, so its type is checked by the cast before it
  // is handed out. The made pointer keeps it alive until the filter pointer has its own reference.
  OdRxObjectPtr made = desc()->createInstance();
  OdDbLayerFilterPtr filter = OdDbLayerFilterPtr::cast(made.get());
  if (filter.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return filter;
}

// Ties this filter to the index class whose iteratorForFilter() accepts it. The two have to change
// together.
OdRxClass* OdDbLayerFilter::matchingIndexKind() const { return OdDbLayerIndex::desc(); }

// A filter without names is valid in a drawing, since the loop finds nothing to refuse. One
// unknown name makes the whole filter invalid.
bool OdDbLayerFilter::isValid(OdDbDatabase* database) const {
  requireReadable();
  if (!database) database = residentDatabase();
  if (!database) return false;
  OdDbObjectPtr table = database->idOfLayerTable().fetchObject();
  OdDbLayerTablePtr layers = OdDbLayerTablePtr::cast(table.get());
  if (layers.isNull())
    throw OdError_NotThatKindOfClass(table.isNull() ? nullptr : table->classDescriptor(), OdDbLayerTable::desc());
  for (const OdString& name : filterImplOf(this)->m_layerNames)
    if (!layers->containsName(name)) return false;
  return true;
}

int OdDbLayerFilter::layerCount() const {
  requireReadable();
  return static_cast<int>(filterImplOf(this)->m_layerNames.size());
}

OdString OdDbLayerFilter::layerNameAt(int index) const {
  requireReadable();
  const OdArray<OdString>& names = filterImplOf(this)->m_layerNames;
  if (index < 0 || static_cast<OdUInt32>(index) >= names.size()) throw OdError_InvalidIndex();
  return names[static_cast<OdUInt32>(index)];
}

void OdDbLayerFilter::addLayerName(const OdString& name) {
  requireWritable();
  filterImplOf(this)->m_layerNames.append(name);
}

// Replaces the names held before. The reserve only saves reallocations: append() grows the list,
// so a smaller reserve than the count does no harm.
OdResult OdDbLayerFilter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbFilter::readDwgFields(filer);
  if (status != eOk) return status;
  // A bit-coded string takes at least two bits.
  const OdUInt32 count = filed::readDwgItemCount(filer, 2);
  OdArray<OdString>& names = filterImplOf(this)->m_layerNames;
  names.clear();
  names.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) names.append(filer->readString());
  return eOk;
}

void OdDbLayerFilter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbFilter::writeDwgFields(filer);
  const OdArray<OdString>& names = filterImplOf(this)->m_layerNames;
  // The count goes before the names because readDwgFields() needs it to know where the list ends.
  // DXF needs no count, as there each name has its own group 8.
  filer->writeInt32(static_cast<OdInt32>(names.size()));
  for (const OdString& name : names) filer->writeString(name);
}

OdResult OdDbLayerFilter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbFilter::readDxfFields(filer);
  if (status != eOk) return status;
  // A missing marker means that no names are read, and it is not an error.
  if (!filer->isAtSubclassMarker(OdString(kFilterMarker))) return eOk;
  while (!filer->atDataSectionEnd())
    if (filer->nextGroupCode() == 8) filterImplOf(this)->m_layerNames.append(filer->readString());
  return eOk;
}

void OdDbLayerFilter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbFilter::writeDxfFields(filer);
  filer->writeString(100, OdString(kFilterMarker));
  for (const OdString& name : filterImplOf(this)->m_layerNames) filer->writeString(8, name);
}

void addFilterToBlockReference(OdDbBlockReference* reference, OdDbFilter* filter) {
  if (!reference || !filter) throw OdError(eInvalidInput);
  // The class is compared exactly, so a filter derived from the spatial one is filed under the
  // anonymous key. The first test keeps an unregistered spatial class, whose descriptor is null,
  // out of the comparison.
  const bool spatial = OdDbSpatialFilter::desc() && filter->classDescriptor() == OdDbSpatialFilter::desc();
  const OdString key(spatial ? OD_T("SPATIAL") : OD_T("*A"));
  // The id is read again on the next line because it was null until the extension dictionary had
  // been made.
  if (reference->extensionDictionaryId().isNull()) reference->ensureExtensionDictionary();
  OdDbObjectPtr extension = reference->extensionDictionaryId().fetchObject(OdDb::kForWrite);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(extension.get());
  if (dictionary.isNull())
    throw OdError_NotThatKindOfClass(extension.isNull() ? nullptr : extension->classDescriptor(),
                                     OdDbDictionary::desc());
  const OdString filterName(OD_T("ACAD_FILTER"));
  OdDbObjectPtr existing = dictionary->openEntry(filterName, OdDb::kForWrite);
  OdDbDictionaryPtr filters = OdDbDictionaryPtr::cast(existing.get());
  // An object of another class under this name raises an error and is not overwritten.
  if (!existing.isNull() && filters.isNull())
    throw OdError_NotThatKindOfClass(existing->classDescriptor(), OdDbDictionary::desc());
  // Reached with null only when the entry is absent, so filters filed earlier stay in the existing
  // dictionary.
  if (filters.isNull()) {
    filters = OdDbDictionary::createObject();
    filters->setEntriesHardOwned(true);
    dictionary->putEntry(filterName, filters.get());
  }
  filters->putEntry(key, filter);
}

// The store's lookups by context: the data of one annotation scale and the default flag.

#include "database/entity/OdDbContextDataStore.h"

#include "database/entity/OdDbContextDataObject.h"

std::vector<OdRxObjectPtr> OdDbContextDataStore::dataList(const OdString& collection) const {
  const Collection* found = find(collection);
  return found ? found->data : std::vector<OdRxObjectPtr>();
}

void OdDbContextDataStore::clearData(const OdString& collection) {
  for (std::size_t n = 0; n < m_collections.size(); ++n)
    if (m_collections[n].name == collection) {
      m_collections.erase(m_collections.begin() + static_cast<std::ptrdiff_t>(n));
      return;
    }
}

OdRxObjectPtr OdDbContextDataStore::dataForContext(const OdString& collection,
                                                   const OdDbAnnotationScale* context) const {
  const Collection* found = find(collection);
  if (!found || !context) return OdRxObjectPtr();
  for (const OdRxObjectPtr& entry : found->data) {
    OdDbObjectContextDataPtr data = odDbContextDataOf(entry);
    if (data->isForContext(context)) return entry;
  }
  return OdRxObjectPtr();
}

OdResult OdDbContextDataStore::markDefaultContext(const OdString& collection, const OdDbAnnotationScale* context) {
  Collection* found = const_cast<Collection*>(find(collection));
  const OdRxObjectPtr chosen = dataForContext(collection, context);
  if (!found || chosen.isNull()) return eKeyNotFound;
  for (const OdRxObjectPtr& entry : found->data) odDbContextDataOf(entry)->setDefaultFlag(entry.get() == chosen.get());
  found->defaultData = chosen;
  return eOk;
}

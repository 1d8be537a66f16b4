#pragma once
// The annotation context data an entity keeps, per context collection: the data objects of its
// contexts and the collection's default data. The object contexts that fill it come with annotation
// scaling; until then the store is only held, queried and emptied.

#include <utility>
#include <vector>

#include "database/entity/OdDbContextDataHolder.h"
#include "runtime/OdResult.h"
#include "runtime/OdRxObject.h"
#include "runtime/OdSmartPtr.h"
#include "runtime/OdString.h"

class OdDbAnnotationScale;
class OdDbEntity;
class OdDbEntityImpl;

class OdDbContextDataStore final : public OdDbContextDataHolder {
 public:
  OdDbContextDataStore() = default;
  ~OdDbContextDataStore() = default;
  OdDbContextDataStore(const OdDbContextDataStore&) = delete;
  OdDbContextDataStore& operator=(const OdDbContextDataStore&) = delete;

  // Bringing the data up to date with the object belongs to the object contexts.
  void updateFromObject(OdDbObject* object) override;

  bool isEmpty() const { return m_collections.empty(); }
  // Adds context data to the collection; the first data added, or one added as default, is the
  // collection's default.
  void addContextData(const OdString& collection, OdRxObject* data, bool isDefault = false);
  std::size_t dataCount(const OdString& collection) const;
  OdRxObjectPtr defaultData(const OdString& collection) const;
  // The collection's data in the order added; empty when the collection is not held.
  std::vector<OdRxObjectPtr> dataList(const OdString& collection) const;
  // Empties the collection.
  void clearData(const OdString& collection);
  // Flags as default the context data whose context is the scale and unflags the others;
  // eKeyNotFound (26) when that context is not in the collection.
  OdResult markDefaultContext(const OdString& collection, const OdDbAnnotationScale* context);
  // The data of the context, or null when the context is not in the collection.
  OdRxObjectPtr dataForContext(const OdString& collection, const OdDbAnnotationScale* context) const;

  // The entity's data for the drawing's current annotation scale, or null. Without the database's
  // context collections the current context is not known: the default data answer.
  static OdRxObjectPtr currentScaleData(const OdDbEntityImpl* impl, const OdDbEntity* entity);

 private:
  struct Collection {
    OdString name;
    std::vector<OdRxObjectPtr> data;
    OdRxObjectPtr defaultData;
  };
  const Collection* find(const OdString& name) const;
  std::vector<Collection> m_collections;
};

// The name of the annotation scale collection.
extern const OdChar* const kAnnotationScalesCollection;

#pragma once
// The annotation context data an entity keeps, per context collection: for every context a working
// copy of its data and the id of the record that holds it in the drawing. In the drawing the records
// live below "AcDbContextDataManager" in the entity's extension dictionary, one dictionary per
// collection.

#include <utility>
#include <vector>

#include "database/entity/OdDbContextDataHolder.h"
#include "database/object/OdDbObjectId.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbAnnotationScale;
class OdDbDatabase;
class OdDbDwgFiler;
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
  // writeToDatabase for a resident entity that holds data.
  void storeWithObject(OdDbObject* object) override;

  bool isEmpty() const { return m_collections.empty(); }
  // Adds context data to the collection; the first data added, or one added as default, is the
  // collection's default. A database-resident record is not taken itself: a copy of it becomes the
  // working data and the record's id is kept; a resident record without a context adds nothing.
  void addContextData(const OdString& collection, OdRxObject* data, bool isDefault = false);
  std::size_t dataCount(const OdString& collection) const;
  OdRxObjectPtr defaultData(const OdString& collection) const;
  // The collection's data in the order added; empty when the collection is not held.
  std::vector<OdRxObjectPtr> dataList(const OdString& collection) const;
  // The id of the drawing's record of the collection's entry at the index; null when the entry has
  // none yet or there is no such entry.
  OdDbObjectId recordIdAt(const OdString& collection, std::size_t index) const;
  // Empties the collection.
  void clearData(const OdString& collection);
  // Removes the context's data and erases its record in the drawing; when it was the default, the
  // first remaining data become the default. eKeyNotFound (26) when the context has none.
  OdResult removeContext(const OdString& collection, const OdDbAnnotationScale* context);
  // Removes every data of the collection and erases their records; without includeDefault the
  // default data stay, alone at the front.
  void removeAllData(const OdString& collection, bool includeDefault);
  // Flags as default the context data whose context is the scale and unflags the others;
  // eKeyNotFound (26) when that context is not in the collection.
  OdResult markDefaultContext(const OdString& collection, const OdDbAnnotationScale* context);
  // The data of the context, or null when the context is not in the collection.
  OdRxObjectPtr dataForContext(const OdString& collection, const OdDbAnnotationScale* context) const;

  // The "AcDbContextDataManager" dictionary; null until loaded or written.
  OdDbObjectId managerDictionaryId() const { return m_managerId; }
  // Rebuilds the collections from the records below "AcDbContextDataManager" in the entity's
  // extension dictionary; entries of another kind, and records without a scale, are removed from
  // their dictionary (records of kinds not built, kept as proxies, stay). Nothing happens without that dictionary. A
  // level-1 or level-2 entry that is no dictionary raises OdError_NotThatKindOfClass.
  void loadFromDatabase(OdDbEntity* entity);
  // Stores the working copies in the entity's extension dictionary: records that are missing are
  // made, the others take the working values. 0, or eObjectNotInDatabase (138) for an entity
  // outside a database.
  OdResult writeToDatabase(OdDbEntity* entity);

  // The store in the entity's DWG fields for memory filers (copies, undo): after a flag, the
  // dictionary ids, the collections and each entry's context name, record id and data fields. A
  // copy filer carries no ids: the copy gets records of its own on its first write.
  static void writeStoreFields(const OdDbEntityImpl* impl, OdDbDwgFiler* filer);
  static void readStoreFields(OdDbEntityImpl* impl, OdDbEntity* entity, OdDbDwgFiler* filer);

  // The entity's data for the drawing's current annotation scale ("CANNOSCALE"); the default data
  // when it has none for that scale; null when the entity holds no annotation scale data or is not
  // in a database.
  static OdRxObjectPtr currentScaleData(const OdDbEntityImpl* impl, const OdDbEntity* entity);
  // The annotation scale in force where the entity is drawn: in a paper-space viewport (TILEMODE
  // 0, a pass whose regeneration kind lies below the given one, by default every pass but the
  // extents one) the scale of the viewport being drawn when it names one; the drawing's own
  // current scale otherwise (also without a draw context).
  static OdSmartPtr<OdDbAnnotationScale> scaleInForce(const OdDbEntity* entity, const OdGiCommonDraw* draw,
                                                      OdInt32 firstKindOfDrawingScale = kGiRegenForExtents);
  // The same, with the scales and the viewports of the given drawing.
  static OdSmartPtr<OdDbAnnotationScale> scaleInForceIn(OdDbDatabase* database, const OdGiCommonDraw* draw,
                                                        OdInt32 firstKindOfDrawingScale = kGiRegenForExtents);
  // currentScaleData for that scale.
  static OdRxObjectPtr scaleDataInForce(const OdDbEntityImpl* impl, const OdDbEntity* entity,
                                        const OdGiCommonDraw* draw,
                                        OdInt32 firstKindOfDrawingScale = kGiRegenForExtents);

 private:
  struct Entry {
    OdDbObjectId recordId;
    OdRxObjectPtr data;
  };
  struct Collection {
    OdString name;
    std::vector<Entry> entries;
    OdRxObjectPtr defaultData;
    OdDbObjectId dictionaryId;
  };
  const Collection* find(const OdString& name) const;
  Collection& findOrAdd(const OdString& name);
  std::vector<Collection> m_collections;
  OdDbObjectId m_managerId;
};

// The name of the annotation scale collection.
extern const OdChar* const kAnnotationScalesCollection;
// The entry of an entity's extension dictionary that holds its context data records.
extern const OdChar* const kContextDataManagerEntry;

#pragma once
// The annotation context data an entity keeps, per context collection: for every context a working
// copy of its data and the id of the record that holds it in the drawing. In the drawing the records
// live below "AcDbContextDataManager" in the entity's extension dictionary, one dictionary per
// collection.

#include <map>
#include <memory>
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
class OdDbObjectContext;

// One context data of a list: the working copy the entity reads and changes (not in the drawing),
// and the id of its record in the drawing, null while none has been stored.
struct OdDbContextDataEntry {
  OdDbObjectId objectId;
  OdRxObjectPtr data;
};

// The context data of one context collection, in the order added, and the dictionary of that
// collection below "AcDbContextDataManager". An entry belongs to the context its data reports;
// the default flag of the data marks the entry that answers when none matches.
class OdDbContextDataList {
 public:
  explicit OdDbContextDataList(const OdString& collectionName) : m_collectionName(collectionName) {}

  const OdString& collectionName() const { return m_collectionName; }
  OdDbObjectId dictionaryId() const { return m_dictionaryId; }
  void setDictionaryId(const OdDbObjectId& id) { m_dictionaryId = id; }
  std::vector<OdDbContextDataEntry>& entries() { return m_entries; }
  const std::vector<OdDbContextDataEntry>& entries() const { return m_entries; }

  // The index of the first entry whose data reports that context; -1 when none does.
  int indexOfContext(const OdDbObjectContext* context) const;
  bool hasContext(const OdDbObjectContext* context) const { return indexOfContext(context) != -1; }
  // The data of the context's entry, or null.
  OdRxObjectPtr dataForContext(const OdDbObjectContext* context) const;
  // The data of the first entry flagged default, or null.
  OdRxObjectPtr defaultData() const;
  // Appends the data. A record of the drawing is not taken itself: a copy of it becomes the working
  // data and the record's id is kept, and a record without a context adds nothing. A null object
  // adds nothing; any other object must be context data (OdError_NotThatKindOfClass).
  void addContextData(OdRxObject* object);
  // Flags the context's entry default and every other one not; eKeyNotFound (26) when no entry
  // belongs to the context.
  OdResult makeDefault(const OdDbObjectContext* context);
  // Removes the context's entry and erases its record in the drawing; when it was the default, the
  // first remaining entry becomes the default. eKeyNotFound (26) when no entry belongs to it.
  OdResult removeContext(const OdDbObjectContext* context);
  // Removes every entry and erases their records; without includeDefault the (last) default
  // entry stays, alone at the front.
  void removeAllData(bool includeDefault);

 private:
  std::vector<OdDbContextDataEntry> m_entries;
  OdString m_collectionName;
  OdDbObjectId m_dictionaryId;
};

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

  bool isEmpty() const { return m_lists.empty(); }
  // Adds context data to the collection's list (made when missing), flagged default when isDefault
  // is set; see OdDbContextDataList::addContextData.
  void addContextData(const OdString& collection, OdRxObject* data, bool isDefault = false);
  std::size_t dataCount(const OdString& collection) const;
  // The collection's default data: the entry flagged default, else its first entry; null without
  // entries.
  OdRxObjectPtr defaultData(const OdString& collection) const;
  // The collection's data in the order added; empty when the collection is not held.
  std::vector<OdRxObjectPtr> dataList(const OdString& collection) const;
  // The id of the drawing's record of the collection's entry at the index; null when the entry has
  // none yet or there is no such entry.
  OdDbObjectId recordIdAt(const OdString& collection, std::size_t index) const;
  // Drops the collection's list.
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

  // The entity's data for the drawing's current annotation scale ("CANNOSCALE"); the entry flagged
  // default when it has none for that scale (null when none is flagged); null when the entity holds
  // no annotation scale data or is not in a database.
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
  struct Ordinal {
    bool operator()(const OdString& a, const OdString& b) const { return a.compareWith(b) < 0; }
  };
  using Lists = std::map<OdString, std::unique_ptr<OdDbContextDataList>, Ordinal>;

 public:
  // The list of that collection, or null.
  OdDbContextDataList* findList(const OdString& collectionName) const;
  // Takes the list; eDuplicateKey (27), the list left to the caller, when one of its name is held.
  OdResult addList(std::unique_ptr<OdDbContextDataList>& list);
  // Deletes every list, releasing every working copy.
  void clearLists() { m_lists.clear(); }
  // The first list whose name is not less than the given one (ordinal order).
  Lists::const_iterator lowerBound(const OdString& name) const { return m_lists.lower_bound(name); }
  Lists::const_iterator listsEnd() const { return m_lists.end(); }

  // A walk over one list's entries.
  class Iterator {
   public:
    explicit Iterator(OdDbContextDataList& list) : m_entries(&list.entries()) {}
    bool done() const { return m_index >= m_entries->size(); }
    // Moves one entry on: true while the new place is an entry; false, without moving, past the end.
    bool next() {
      if (done()) return false;
      ++m_index;
      return !done();
    }
    OdRxObjectPtr contextData() const { return done() ? OdRxObjectPtr() : (*m_entries)[m_index].data; }

   private:
    std::vector<OdDbContextDataEntry>* m_entries;
    std::size_t m_index = 0;
  };

 private:
  OdDbContextDataList& findOrAdd(const OdString& name);
  Lists m_lists;
  OdDbObjectId m_managerId;
};

// The name of the annotation scale collection.
extern const OdChar* const kAnnotationScalesCollection;
// The entry of an entity's extension dictionary that holds its context data records.
extern const OdChar* const kContextDataManagerEntry;

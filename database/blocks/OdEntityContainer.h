#pragma once
// The entity list of an owner of entities (block table records; block references and polylines
// through OdEntitySeqEndContainer). The ids of the sub-entities sit in a paged list; while the owner
// is not in a database the list holds the sub-entity objects themselves (each with a reference).
// While a chain read from an old file waits to be turned into the list, the container keeps the
// chain's first and last entity instead.

#include <functional>
#include <vector>

#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdDbObjectIteratorImpl.h"

class OdCmColor;
class OdDbAuditInfo;
class OdDbDatabase;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbEntity;
class OdDbMaterialMapping;
class OdDbObject;
class OdDbObjectImpl;
class OdRxClass;

class OdEntityContainer {
 public:
  // Page capacities of the owners: 16 ids for block table records, 8 for block references and
  // polylines.
  explicit OdEntityContainer(OdUInt32 pageCapacity = 16);
  virtual ~OdEntityContainer();
  OdEntityContainer(const OdEntityContainer&) = delete;
  OdEntityContainer& operator=(const OdEntityContainer&) = delete;

  // Virtual operations in their fixed order.
  // The owner's implementation, from which the owner's id and database come; null while the
  // container has no owner (it then counts as not in a database).
  virtual OdDbObjectImpl* ownerImplementation() const;
  // Turns the held objects into ids once the owner has been added to a database (OdError 44 when
  // the ids already held belong to another database).
  virtual void makeSubEntitiesResident();
  // File filers only: every sub-entity that is not erased, in order, through its own DXF writer.
  virtual void writeSubEntitiesDxf(OdDbDxfFiler* filer) const;
  // Whether entities of the class may be held; any entity class unless the owner says otherwise.
  virtual bool acceptsSubEntityClass(const OdRxClass* cls) const;
  // Property hand-down: every sub-entity, erased ones too, opened for write, gets the value
  // through its own setter with its hand-down off.
  virtual void propagateColorIndex(OdUInt16 colorIndex);
  virtual void propagateColor(const OdCmColor& color);
  virtual void propagateTransparency(OdUInt32 transparency);
  virtual void propagateDatabaseDefaults(OdDbDatabase* database);
  virtual void propagateColorEntry(const OdDbObjectId& entryId);
  virtual void propagateLayer(const OdDbObjectId& layerId);
  virtual void propagateLinetype(const OdDbObjectId& linetypeId);
  virtual void propagateMaterial(const OdDbObjectId& materialId);
  virtual void propagateVisualStyle(const OdDbObjectId& visualStyleId, int index);
  virtual void propagatePlotStyle(OdUInt8 kind, const OdDbObjectId& plotStyleId);
  virtual void propagateMaterialMapping(const OdDbMaterialMapping* mapper);
  virtual void propagateLinetypeScale(double scale);
  virtual void propagateVisibility(OdInt32 visibility);
  virtual void propagateLineweight(OdInt32 lineweight);
  virtual void propagatePropertiesFrom(const OdDbEntity* source);
  // The load and save passes over the sub-entities that are not erased.
  virtual void propagateLoadUpgrade(int format, int version);
  virtual void propagateSaveDowngrade(int format, int version);
  // The next sub-entity after the id (the first for the null id) that is not erased; the null id
  // after the last. Keeps an iterator between calls so that a walk id by id does not restart.
  virtual OdDbObjectId nextSubEntityId(const OdDbObjectId& id);
  // Turns a pending chain into the list after the DWG reading of an old file; with the audit
  // information of a file read in recovery the chain is repaired where it is broken.
  virtual void resolvePendingChain(OdDbDwgFiler* filer);
  // Takes an entity in: makes it resident and owned, or (owner not in a database) holds it. The
  // result is what the list stores: the entity's id, or the object itself.
  virtual OdDbObjectId adoptSubEntity(OdDbEntity* entity);

  // The step after the chain ids are read from an old file; runs resolvePendingChain.
  virtual void completeEntityChain(OdDbDwgFiler* filer);
  // The links of the old chain: the entity opened for read (erased ones too) must be an entity
  // (OdError_NotThatKindOfClass otherwise); the null id when it does not open or keeps no link.
  virtual OdDbObjectId nextInChain(const OdDbObjectId& entityId) const;
  virtual OdDbObjectId previousInChain(const OdDbObjectId& entityId) const;

  // Appends; returns the entity's id (the null id while the owner is not in a database).
  OdDbObjectId addEntity(OdDbEntity* entity);
  // Inserts behind the neighbour (null: at the front); a neighbour not in the list appends.
  OdDbObjectId insertEntityAfter(const OdDbEntity* after, OdDbEntity* entity);
  // A new iterator, started with the two flags: over the pending chain, the ids or the objects.
  OdDbObjectIteratorPtr createEntityIterator(bool atBeginning = true, bool skipErased = true) const;
  // The pending chain's first entity; the null id when the owner is not in a database; else the
  // first sub-entity that is not erased (null when there is none).
  OdDbObjectId firstEntityId() const;
  // Removes the first occurrence; OdError 28 when the id is not in the list (which stays as it is).
  void removeSubEntityId(const OdDbObjectId& id);
  // Replaces the list by copies of the other container's sub-entities that are not erased.
  void copySubEntitiesFrom(OdEntityContainer& other);

  // DWG filing of the list, after the owner's own fields.
  void readDwgIds(OdDbDwgFiler* filer);
  void writeDwgIds(OdDbDwgFiler* filer);
  // A count and that many hard-owner references, whatever the filer; erased entities included.
  void readDwgIdsPlain(OdDbDwgFiler* filer);
  void writeDwgIdsPlain(OdDbDwgFiler* filer) const;
  // The old format: first and last entity, and the links between the entities.
  void writeDwgChain(OdDbDwgFiler* filer);
  // The first two steps of the old format's reading: the chain ids, then completeEntityChain.
  void readFirstLastEntityIds(OdDbDwgFiler* filer);

  // Reports and (when fixing) empties slots that repeat an id or hold an entity of a refused class.
  void auditSubEntityList(OdDbAuditInfo* auditInfo);
  // A sub-entity has changed: the owner is marked changed and its reactors hear of it.
  void subObjectModifiedNotice(OdDbObject* owner, const OdDbObject* subEntity);

  // Releases the held objects of an owner not in a database and empties the list.
  void releaseObjectPointers();
  // Empties the list; the pending chain ids and a sequence end stay.
  void clearSubEntities();
  // The object's write check, then empties its entity list when it has one.
  static void clearSubEntitiesOf(OdDbObject* object);

  // Turns the pending chain into the list; a chain that does not end at its recorded last entity
  // is completed backward from it and noted. True when it did end there.
  bool resolveChain();
  // The same with audit information: a chain broken before its last entity is completed backward
  // from that entity and reported.
  void resolveChainWithAudit(OdDbAuditInfo* auditInfo);

  // The pending chain's recorded last entity; null when no chain is pending.
  OdDbObjectId lastEntityId() const noexcept { return m_lastEntityId; }
  bool holdsIds() const noexcept { return m_resolved; }
  // True while the old format's chain is not yet the list: an iterator then walks the chain.
  bool chainPending() const noexcept { return !m_firstEntityId.isNull(); }
  const OdDbEntityIdList& idList() const noexcept { return m_ids; }
  // The ids in order, erased ones included (empty while objects are held).
  std::vector<OdDbObjectId> entityIds() const;

 protected:
  // Kept for owners that turn their chain into the list later.
  bool turnChainIntoList() { return resolveChain(); }
  // A pending chain without its first entity takes the earliest one the links lead back to from its
  // last, noted.
  void findFirstFromLast();
  void noteChainCompleted(const OdChar* how) const;

  OdDbObjectId ownerId() const;
  OdDbDatabase* ownerDatabase() const;
  bool ownerResident() const;
  // The slot of the list that holds the id (or, while objects are held, the object pointer).
  OdDbEntityIdList::Position findSlot(const OdDbObjectId& slot) const;
  void dropCachedIterator() noexcept;
  // Runs the step on every sub-entity, erased ones included, opened for write.
  void forEachSubEntityForWrite(const std::function<void(OdDbEntity*)>& step);

  OdDbEntityIdList m_ids;
  OdDbObjectId m_firstEntityId;
  OdDbObjectId m_lastEntityId;
  OdDbObjectIteratorPtr m_cachedIterator;
  bool m_resolved = true;
};

#pragma once
// The implementation of a draw order table: the sort handles of the moved entities, indexed both
// ways, and the draw list built from them and the block's entities.

#include <list>
#include <map>
#include <vector>

#include "database/object/OdDbObjectImpl.h"

class OdDbSortentsTable;

// One drawn entity: where it is drawn and which it is.
struct OdDbSortentsDrawEntry {
  OdUInt64 sortHandle = 0;
  OdDbObjectId id;
};

// The entity's own handle; 0 for the null id and for stubs without a handle.
OdUInt64 sortentsOwnHandle(const OdDbObjectId& id);
// True when a is drawn before b.
bool drawEntryLess(const OdDbSortentsDrawEntry& a, const OdDbSortentsDrawEntry& b);

class OdDbSortentsTableImpl : public OdDbObjectImpl {
 public:
  struct OwnHandleLess {
    bool operator()(const OdDbObjectId& a, const OdDbObjectId& b) const {
      return sortentsOwnHandle(a) < sortentsOwnHandle(b);
    }
  };

  OdDbSortentsTableImpl();

  static OdDbSortentsTableImpl* getImpl(const OdDbSortentsTable* table);

  // The stored block id when its object is available, else the owner of the owning dictionary
  // when that is a block record (stored then).
  OdDbObjectId resolveBlockId(const OdDbSortentsTable* table);
  // Builds the draw list when it is empty.
  void buildDrawList(const OdDbSortentsTable* table);
  // Derives the maps from the draw list when they are not valid.
  void ensureHandleIndex(const OdDbSortentsTable* table);
  void assignSortHandle(OdUInt64 sortHandle, const OdDbObjectId& id);
  // The id's sort handle, or its own handle when it was not moved.
  OdUInt64 sortKeyOf(const OdDbObjectId& id) const;
  // The first draw list entry not drawn before {key, id}.
  std::size_t lowerBound(OdUInt64 key, const OdDbObjectId& id) const;
  // The block record drops the list after a change; the maps take over its order first.
  void dropDrawList(const OdDbSortentsTable* table);
  void clearIndex();

  std::map<OdDbObjectId, OdUInt64, OwnHandleLess> movedEntries;
  std::map<OdUInt64, std::list<OdDbObjectId>> idsBySortHandle;
  bool indexValid = false;
  std::vector<OdDbSortentsDrawEntry> drawList;
  OdDbObjectId blockId;

  void auditImpl(OdDbAuditInfo* auditInfo) override;

 protected:
  ~OdDbSortentsTableImpl() override;
};

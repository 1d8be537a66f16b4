#pragma once
// The handle tree through which a database finds the stub of a handle: wide nodes of 22 keys.
// Each node keeps its keys' handle values beside the stubs; beside the tree, lookups are answered
// without walking it (a loaded drawing asks several times per object): by a direct index for the
// low handles while they are about as many as the stubs (a file's handles mostly run from 1 without
// many gaps, and neighbours are asked for together), else by an open-addressed table.

#include "database/object/OdObjectHandle.h"
#include "runtime/containers/OdArray.h"

class OdDbIdStub;
class OdDbDatabase;

class OdDbStubFactory {
 public:
  virtual ~OdDbStubFactory() = default;
  virtual OdDbIdStub* createStub(OdDbDatabase* database, OdObjectHandle handle) = 0;
  virtual void freeStub(OdDbIdStub* stub) = 0;
};

// The factory of single stubs: each made and freed on its own.
class OdDbStubExtFactory : public OdDbStubFactory {
 public:
  OdDbIdStub* createStub(OdDbDatabase* database, OdObjectHandle handle) override;
  void freeStub(OdDbIdStub* stub) override;

 protected:
  // For factories that place stubs in memory of their own.
  static OdDbIdStub* constructStubAt(void* place, OdDbDatabase* database, OdObjectHandle handle);
  // Releases what the stub holds (its object, its extension entries) and ends it; its memory stays.
  static void destroyStubInPlace(OdDbIdStub* stub);
};

// Where a handle's probe starts in the tree's table: every bit of the handle counts, and a
// per-process key keeps a hostile file from choosing handles that all meet in one slot.
OdUInt64 stubSlotHash(OdUInt64 handle) noexcept;

class OdStubBTree {
 public:
  enum { kMaxKeys = 22 };
  struct Node {
    OdInt32 count = 0;
    OdUInt64 handles[kMaxKeys] = {};  // handles[i] is keys[i]->handle()
    OdDbIdStub* keys[kMaxKeys] = {};
    Node* children[kMaxKeys + 1] = {};
  };

  OdStubBTree();
  explicit OdStubBTree(OdDbStubFactory* factory);  // takes ownership; null gives the default factory
  ~OdStubBTree();
  OdStubBTree(const OdStubBTree&) = delete;
  OdStubBTree& operator=(const OdStubBTree&) = delete;

  // Inline for the direct index, where a loaded drawing's handles mostly lie: a load asks several
  // times per object.
  OdDbIdStub* find(OdObjectHandle handle) const {
    const OdUInt64 value = handle;
    return value < m_directSize ? m_direct[value] : findInTable(value);
  }
  // Throws OdError 15 when the handle is present.
  OdDbIdStub* addStub(OdDbDatabase* database, OdObjectHandle handle);
  // The handle's stub, made when the tree lacks it; one walk down the tree either way.
  OdDbIdStub* findOrAddStub(OdDbDatabase* database, OdObjectHandle handle);
  OdObjectHandle nextHandle() const noexcept { return m_nextHandle; }
  // Calls visit for every stub, in no particular order: a walk over the lookup tables beside the
  // tree, which is cheaper than the tree's handle order.
  void forEachStub(void (*visit)(OdDbIdStub* stub, void* context), void* context) const;
  // The same with the visit inline, for walks that look at every object of a drawing.
  template <typename Visit>
  void forEachStubInline(Visit&& visit) const {
    // Every stub lies in one of the two: below the direct index's size in it, else in the table. No
    // stub lies above the largest handle.
    const OdUInt64 direct = m_count > 0 && m_largest < m_directSize ? m_largest + 1 : m_directSize;
    for (OdUInt64 i = 0; i < direct; ++i)
      if (OdDbIdStub* stub = m_direct[i]) visit(stub);
    if (!m_slots) return;
    for (OdUInt64 i = 0; i <= m_slotMask; ++i)
      if (OdDbIdStub* stub = m_slots[i].stub) visit(stub);
  }
  // The same, passing by each handle below the direct index's size whose bit is set in skip (bit h
  // % 64 of skip[h / 64]) without looking at its stub: a walk that knows most stubs need no look.
  template <typename Visit>
  void forEachStubInlineExcept(const OdUInt64* skip, OdUInt64 skipWords, Visit&& visit) const {
    const OdUInt64 direct = m_count > 0 && m_largest < m_directSize ? m_largest + 1 : m_directSize;
    for (OdUInt64 word = 0; word * 64 < direct; ++word) {
      const OdUInt64 passed = word < skipWords ? skip[word] : 0;
      if (passed == ~OdUInt64(0)) continue;
      const OdUInt64 end = word * 64 + 64 < direct ? word * 64 + 64 : direct;
      for (OdUInt64 i = word * 64; i < end; ++i)
        if (!(passed >> (i % 64) & 1))
          if (OdDbIdStub* stub = m_direct[i]) visit(stub);
    }
    if (!m_slots) return;
    for (OdUInt64 i = 0; i <= m_slotMask; ++i)
      if (OdDbIdStub* stub = m_slots[i].stub) visit(stub);
  }
  OdInt32 stubCount() const noexcept { return m_count; }
  const Node* root() const noexcept { return m_root; }

  class Iterator {
   public:
    void start(const OdStubBTree& tree);
    bool done() const;
    OdDbIdStub* current() const;
    void next();

   private:
    struct Step {
      const Node* node;
      OdInt32 position;
    };
    OdArray<Step> m_stack;
    const Node* m_node = nullptr;
    OdInt32 m_position = 0;
  };

 private:
  struct FactoryHolder;
  struct Slot {
    OdUInt64 handle;
    OdDbIdStub* stub;  // null: an empty slot
  };
  Slot* slotOf(OdUInt64 handle) const noexcept;
  // A handle at or above the direct index's size: its stub in the table, or null.
  OdDbIdStub* findInTable(OdUInt64 handle) const;
  // Where the handle's stub is kept, made room for: null there when the tree lacks the handle.
  OdDbIdStub** placeOf(OdUInt64 handle);
  // The direct index widened to take the handle; the table's entries it then covers move to it.
  void widenDirectIndex(OdUInt64 handle);
  // The last leaf, where a handle above every other goes; null when unknown (after a split).
  Node* rightmostLeaf() noexcept;
  // Room for one more stub in the table, made before the tree changes.
  void reserveSlot();
  // The handle's stub when present (made is then left alone), else `made` (or a new stub of the
  // database when made is null) placed in the tree.
  OdDbIdStub* insertStub(OdObjectHandle handle, OdDbIdStub* made, OdDbDatabase* database = nullptr);
  // insertStub for a handle above every other whose last leaf is full; place is where it is kept.
  OdDbIdStub* appendPastFullLeaf(OdObjectHandle handle, OdDbIdStub** place, OdDbIdStub* made, OdDbDatabase* database);
  Node* m_root = nullptr;
  OdObjectHandle m_nextHandle{1};
  OdInt32 m_count = 0;
  FactoryHolder* m_factory = nullptr;
  Slot* m_slots = nullptr;
  OdUInt64 m_slotMask = 0;  // slot count - 1 (a power of two), 0 before the first stub
  OdUInt64 m_hashKey = 0;  // the process's key of stubSlotHash
  OdDbIdStub** m_direct = nullptr;  // m_direct[h] for h below m_directSize: those handles are not in the table
  OdUInt64 m_directSize = 0;
  OdUInt64 m_tableCount = 0;  // stubs in the table
  OdUInt64 m_largest = 0;  // the largest handle in the tree
  Node* m_lastLeaf = nullptr;
  // The leaf of the last insert below the largest handle, and the keys around it above: a handle
  // between those goes to that leaf without a walk down (a file lists its handles in runs). Null
  // after a split, which moves keys between nodes.
  Node* m_hintLeaf = nullptr;
  OdUInt64 m_hintLow = 0;  // handles above this go there (0 with m_hintLowOpen: no lower key)
  OdUInt64 m_hintHigh = 0;  // handles below this go there, unless m_hintHighOpen
  bool m_hintLowOpen = false;
  bool m_hintHighOpen = false;
  OdArray<void*> m_array;
};

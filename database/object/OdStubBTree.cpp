// Stub factories and the handle tree.

#include "database/object/OdStubBTree.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "database/object/OdDbIdStub.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObject.h"

OdDbIdStub* OdDbStubExtFactory::createStub(OdDbDatabase* database, OdObjectHandle handle) {
  return constructStubAt(::operator new(sizeof(OdDbIdStub)), database, handle);
}

void OdDbStubExtFactory::freeStub(OdDbIdStub* stub) {
  if (!stub) return;
  destroyStubInPlace(stub);
  ::operator delete(stub);
}

OdDbIdStub* OdDbStubExtFactory::constructStubAt(void* place, OdDbDatabase* database, OdObjectHandle handle) {
  return new (place) OdDbIdStub(database, handle);
}

void OdDbStubExtFactory::destroyStubInPlace(OdDbIdStub* stub) {
  stub->detachObject();
  if (OdRxObject* object = stub->m_object) {
    stub->m_object = nullptr;
    object->releaseReference();
  }
  stub->freeExtensionList();
  stub->~OdDbIdStub();
}

namespace {

// The factory of a tree made without one: stubs are carved from blocks it owns, and a stub's
// memory lives until the factory goes (a tree frees its stubs before its factory). A loaded drawing
// makes one stub per object: one allocation per block instead of one per stub.
class OdDbBlockStubFactory : public OdDbStubExtFactory {
 public:
  OdDbBlockStubFactory() = default;
  ~OdDbBlockStubFactory() override {
    for (void* block : m_blocks) ::operator delete(block);
  }
  OdDbBlockStubFactory(const OdDbBlockStubFactory&) = delete;
  OdDbBlockStubFactory& operator=(const OdDbBlockStubFactory&) = delete;

  OdDbIdStub* createStub(OdDbDatabase* database, OdObjectHandle handle) override {
    if (m_blockUsed == m_blockStubs) {
      // Blocks double up to a bound: a small database stays small, a large one makes few blocks.
      const OdUInt32 stubs = m_blockStubs ? std::min(m_blockStubs * 2, kLargestBlockStubs) : kFirstBlockStubs;
      m_blocks.reserve(m_blocks.size() + 1);
      m_block = static_cast<unsigned char*>(::operator new(std::size_t(stubs) * sizeof(OdDbIdStub)));
      m_blocks.push_back(m_block);
      m_blockStubs = stubs;
      m_blockUsed = 0;
    }
    void* place = m_block + std::size_t(m_blockUsed) * sizeof(OdDbIdStub);
    ++m_blockUsed;
    return constructStubAt(place, database, handle);
  }

  void freeStub(OdDbIdStub* stub) override {
    if (stub) destroyStubInPlace(stub);
  }

 private:
  static constexpr OdUInt32 kFirstBlockStubs = 64;
  static constexpr OdUInt32 kLargestBlockStubs = 4096;
  std::vector<void*> m_blocks;
  unsigned char* m_block = nullptr;
  OdUInt32 m_blockStubs = 0;  // stubs the current block holds
  OdUInt32 m_blockUsed = 0;
};

}  // namespace

// Shares one factory between trees; the count lives in its own block.
struct OdStubBTree::FactoryHolder {
  OdDbStubFactory* factory;
  long* count;
};

namespace {

// Number of keys below `handle`, by halving over the node's own handle values.
OdInt32 positionIn(const OdStubBTree::Node* node, OdUInt64 handle) {
  OdInt32 low = 0;
  OdInt32 span = node->count;
  // Loading adds handles mostly in ascending order: past the last key first.
  if (span > 0 && node->handles[span - 1] < handle) return span;
  while (span > 0) {
    const OdInt32 half = span / 2;
    if (node->handles[low + half] < handle) {
      low += half + 1;
      span -= half + 1;
    } else {
      span = half;
    }
  }
  return low;
}

void insertAt(OdStubBTree::Node* node, OdInt32 position, OdDbIdStub* key, OdStubBTree::Node* right) {
  for (OdInt32 i = node->count; i > position; --i) {
    node->handles[i] = node->handles[i - 1];
    node->keys[i] = node->keys[i - 1];
    node->children[i + 1] = node->children[i];
  }
  node->handles[position] = key->handle();
  node->keys[position] = key;
  node->children[position + 1] = right;
  ++node->count;
}

void setKey(OdStubBTree::Node* node, OdInt32 index, OdDbIdStub* key) {
  node->keys[index] = key;
  node->handles[index] = key->handle();
}

// Splits a full node taking one more key: the left half stays, the middle key and the new right
// node go up. The sibling is a new node, all zero. Every stub of a loaded drawing passes through a
// split about once in eleven: the entries move as ranges with their handles, and only the left
// node's vacated tail is cleared.
void splitInsert(OdStubBTree::Node* node, OdInt32 position, OdDbIdStub*& key, OdStubBTree::Node*& right,
                 OdStubBTree::Node* sibling) {
  constexpr int kMax = OdStubBTree::kMaxKeys;
  constexpr int kAll = kMax + 1;  // 23 keys, 24 children
  constexpr int kLeft = kAll / 2;  // 11 keys stay, the 12th goes up, 11 go right
  OdUInt64 handles[kAll];
  OdDbIdStub* keys[kAll];
  OdStubBTree::Node* children[kAll + 1];
  std::copy(node->handles, node->handles + position, handles);
  std::copy(node->handles + position, node->handles + kMax, handles + position + 1);
  handles[position] = key->handle();
  std::copy(node->keys, node->keys + position, keys);
  std::copy(node->keys + position, node->keys + kMax, keys + position + 1);
  keys[position] = key;
  std::copy(node->children, node->children + position + 1, children);
  std::copy(node->children + position + 1, node->children + kMax + 1, children + position + 2);
  children[position + 1] = right;

  std::copy(handles, handles + kLeft, node->handles);
  std::copy(keys, keys + kLeft, node->keys);
  std::copy(children, children + kLeft + 1, node->children);
  std::fill(node->handles + kLeft, node->handles + kMax, OdUInt64(0));
  std::fill(node->keys + kLeft, node->keys + kMax, nullptr);
  std::fill(node->children + kLeft + 1, node->children + kMax + 1, nullptr);
  node->count = kLeft;
  sibling->count = kAll - kLeft - 1;
  std::copy(handles + kLeft + 1, handles + kAll, sibling->handles);
  std::copy(keys + kLeft + 1, keys + kAll, sibling->keys);
  std::copy(children + kLeft + 1, children + kAll + 1, sibling->children);
  key = keys[kLeft];
  right = sibling;
}

}  // namespace

namespace {
OdUInt64 processHashKey() noexcept;
}  // namespace

OdStubBTree::OdStubBTree() : OdStubBTree(new OdDbBlockStubFactory()) {}

OdStubBTree::OdStubBTree(OdDbStubFactory* factory) {
  // A tree cannot work without a factory: no factory means the one databases use.
  std::unique_ptr<OdDbStubFactory> owned(factory ? factory : new OdDbBlockStubFactory());
  std::unique_ptr<long> count(new long(1));
  m_factory = new FactoryHolder{owned.get(), count.get()};
  (void)owned.release();
  (void)count.release();
  m_hashKey = processHashKey();
}

namespace {

// Frees the node's stubs and nodes below it. No memory is taken: a drawing that ran out of memory
// while it loaded is taken apart too. The recursion is as deep as the tree, a few levels.
void freeNodes(OdStubBTree::Node* node, OdDbStubFactory* factory) noexcept {
  for (OdInt32 i = 0; i < node->count; ++i)
    if (factory) factory->freeStub(node->keys[i]);
  for (OdInt32 i = 0; i <= node->count; ++i)
    if (node->children[i]) freeNodes(node->children[i], factory);
  delete node;
}

}  // namespace

OdStubBTree::~OdStubBTree() {
  if (m_root) {
    freeNodes(m_root, m_factory ? m_factory->factory : nullptr);
    m_root = nullptr;
  }
  delete[] m_slots;
  m_slots = nullptr;
  std::free(m_direct);
  m_direct = nullptr;
  m_directSize = 0;
  if (m_factory && --*m_factory->count == 0) {
    delete m_factory->factory;
    delete m_factory->count;
    delete m_factory;
  }
  m_factory = nullptr;
}

namespace {
const char kFallbackAnchor = 0;

OdUInt64 processHashKey() noexcept {
  static const OdUInt64 key = [] {
    try {
      std::random_device source;
      return (OdUInt64(source()) << 32) ^ OdUInt64(source());
    } catch (...) {
      // No entropy source: the address of this key still moves with every start.
      return OdUInt64(reinterpret_cast<std::uintptr_t>(&kFallbackAnchor));
    }
  }();
  return key;
}

// A full 64-bit mix: a plain multiply would let handles that differ only in high bits share a slot.
inline OdUInt64 mixedHandle(OdUInt64 handle, OdUInt64 key) noexcept {
  OdUInt64 x = handle ^ key;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

OdUInt64 stubSlotHash(OdUInt64 handle) noexcept { return mixedHandle(handle, processHashKey()); }

OdStubBTree::Slot* OdStubBTree::slotOf(OdUInt64 handle) const noexcept {
  OdUInt64 index = mixedHandle(handle, m_hashKey);
  for (;; ++index) {
    Slot* slot = &m_slots[index & m_slotMask];
    if (!slot->stub || slot->handle == handle) return slot;
  }
}

void OdStubBTree::reserveSlot() {
  const OdUInt64 slots = m_slots ? m_slotMask + 1 : 0;
  // At most half full: a new handle's probe (every map entry of a load) then meets an empty slot
  // after two or three steps, where three quarters takes eight or more.
  if ((m_tableCount + 1) * 2 <= slots) return;
  const OdUInt64 grown = slots ? slots * 2 : 64;
  Slot* fresh = new Slot[grown]();
  Slot* old = m_slots;
  m_slots = fresh;
  m_slotMask = grown - 1;
  for (OdUInt64 i = 0; i < slots; ++i) {
    if (old[i].stub) *slotOf(old[i].handle) = old[i];
  }
  delete[] old;
}

void OdStubBTree::forEachStub(void (*visit)(OdDbIdStub* stub, void* context), void* context) const {
  forEachStubInline([&](OdDbIdStub* stub) { visit(stub, context); });
}

OdDbIdStub* OdStubBTree::findInTable(OdUInt64 handle) const {
  if (!m_slots) return nullptr;
  return slotOf(handle)->stub;
}

namespace {

// The direct index is widened for handles below this for a tree of `count` stubs. It then at least
// doubles, so it is widened seldom, and stays under twice this, so that a file of scattered handles
// costs no more than a few words per stub.
inline OdUInt64 directIndexLimit(OdInt32 count) noexcept { return 4 * (OdUInt64(count) + 1) + 4096; }

struct DirectIndexFree {
  void operator()(OdDbIdStub** index) const noexcept { std::free(index); }
};

}  // namespace

namespace {

// The deepest tree an insert walks; a deeper one refuses the insert.
constexpr std::size_t kMaxDepth = 32;

// The new nodes one insert's splits take, made before the tree changes; those not used (after a
// failure) go with the guard.
struct SpareNodes {
  SpareNodes() = default;
  // Made after the guard exists, so that a failed allocation frees those made before it.
  void make(std::size_t needed) {
    while (count < needed) {
      nodes[count] = new OdStubBTree::Node();
      ++count;
    }
  }
  ~SpareNodes() {
    while (count) delete nodes[--count];
  }
  SpareNodes(const SpareNodes&) = delete;
  SpareNodes& operator=(const SpareNodes&) = delete;
  OdStubBTree::Node* nodes[kMaxDepth + 1];
  std::size_t count = 0;
};

}  // namespace

void OdStubBTree::widenDirectIndex(OdUInt64 handle) {
  const OdUInt64 size = std::max({handle + 1, 2 * m_directSize, OdUInt64(1024)});
  // Both made before anything changes, so that a failed allocation leaves the tree as it was. Only
  // the part of the index that the old one does not fill is cleared.
  // NOLINTBEGIN(bugprone-sizeof-expression): the index holds pointers.
  if (size > SIZE_MAX / sizeof(OdDbIdStub*)) throw std::bad_alloc();
  std::unique_ptr<OdDbIdStub*, DirectIndexFree> direct(
      static_cast<OdDbIdStub**>(std::malloc(size * sizeof(OdDbIdStub*))));
  // NOLINTEND(bugprone-sizeof-expression)
  if (!direct) throw std::bad_alloc();
  std::fill(direct.get() + m_directSize, direct.get() + size, nullptr);
  const OdUInt64 slots = m_slots ? m_slotMask + 1 : 0;
  std::unique_ptr<Slot[]> table(slots ? new Slot[slots]() : nullptr);
  if (m_directSize) std::copy(m_direct, m_direct + m_directSize, direct.get());
  Slot* old = m_slots;
  m_slots = table.release();
  m_tableCount = 0;
  for (OdUInt64 i = 0; i < slots; ++i) {
    if (!old[i].stub) continue;
    if (old[i].handle < size) {
      direct.get()[old[i].handle] = old[i].stub;
    } else {
      *slotOf(old[i].handle) = old[i];
      ++m_tableCount;
    }
  }
  delete[] old;
  std::free(m_direct);
  m_direct = direct.release();
  m_directSize = size;
}

OdDbIdStub** OdStubBTree::placeOf(OdUInt64 handle) {
  if (handle >= m_directSize && handle < directIndexLimit(m_count)) widenDirectIndex(handle);
  if (handle < m_directSize) return &m_direct[handle];
  // The table is made room in first, so that the probe for the handle also finds its free slot.
  reserveSlot();
  Slot* slot = slotOf(handle);
  // A slot without a stub is free whatever handle it names.
  if (!slot->stub) slot->handle = handle;
  return &slot->stub;
}

OdDbIdStub* OdStubBTree::addStub(OdDbDatabase* database, OdObjectHandle handle) {
  // The factory is asked first; a stub for a taken handle goes straight back to it.
  OdDbStubFactory* factory = m_factory->factory;
  OdDbIdStub* made = factory->createStub(database, handle);
  OdDbIdStub* stub = nullptr;
  try {
    stub = insertStub(handle, made);
  } catch (...) {
    factory->freeStub(made);
    throw;
  }
  if (stub != made) {
    factory->freeStub(made);
    throw OdError(eHandleAlreadyExists);
  }
  return stub;
}

OdDbIdStub* OdStubBTree::findOrAddStub(OdDbDatabase* database, OdObjectHandle handle) {
  return insertStub(handle, nullptr, database);
}

OdStubBTree::Node* OdStubBTree::rightmostLeaf() noexcept {
  if (!m_lastLeaf && m_root) {
    Node* node = m_root;
    while (node->children[node->count]) node = node->children[node->count];
    m_lastLeaf = node;
  }
  return m_lastLeaf;
}

OdDbIdStub* OdStubBTree::insertStub(OdObjectHandle handle, OdDbIdStub* made, OdDbDatabase* database) {
  const OdUInt64 value = handle;
  OdDbIdStub** place = placeOf(value);
  if (*place) return *place;

  // A file's map lists handles in ascending order: a new largest handle goes to the end of the
  // last leaf while it has room, without a walk down the tree.
  if (m_count > 0 && value > m_largest) {
    Node* leaf = rightmostLeaf();
    if (leaf && leaf->count < kMaxKeys) {
      OdDbIdStub* stub = made ? made : m_factory->factory->createStub(database, handle);
      *place = stub;
      if (value >= m_directSize) ++m_tableCount;
      leaf->handles[leaf->count] = value;
      leaf->keys[leaf->count] = stub;
      ++leaf->count;
      ++m_count;
      m_largest = value;
      if (value >= OdUInt64(m_nextHandle) && value < kOdHandleGrowthLimit) m_nextHandle = OdObjectHandle(value + 1);
      return stub;
    }
    if (leaf) return appendPastFullLeaf(handle, place, made, database);
  }

  // A handle within the bounds of the last insert's leaf goes there while it has room.
  if (Node* leaf = m_hintLeaf; leaf && leaf->count < kMaxKeys && (m_hintLowOpen || value > m_hintLow) &&
                               (m_hintHighOpen || value < m_hintHigh)) {
    OdDbIdStub* stub = made ? made : m_factory->factory->createStub(database, handle);
    *place = stub;
    if (value >= m_directSize) ++m_tableCount;
    insertAt(leaf, positionIn(leaf, value), stub, nullptr);
    ++m_count;
    if (value > m_largest) m_largest = value;
    if (value >= OdUInt64(m_nextHandle) && value < kOdHandleGrowthLimit) m_nextHandle = OdObjectHandle(value + 1);
    return stub;
  }

  // The path down to the leaf where the key goes, and the new nodes its splits need, made
  // before the tree changes so that a failed allocation leaves it whole.
  // Both live on the stack: every stub of a loaded drawing comes through here. A node off the
  // tree's right edge holds at least 11 keys, so 2^31 stubs need fewer than 11 levels.
  struct Level {
    Node* node;
    OdInt32 position;
  };
  Level path[kMaxDepth];
  std::size_t depth = 0;
  // The keys around the leaf: the nearest ones above it on each side.
  OdUInt64 low = 0, high = 0;
  bool lowOpen = true, highOpen = true;
  for (Node* node = m_root; node; node = node->children[path[depth - 1].position]) {
    if (depth == kMaxDepth) throw OdError(eOutOfMemory);
    const OdInt32 position = positionIn(node, value);
    path[depth++] = {node, position};
    if (!node->children[0]) break;  // the leaf: its own keys bound nothing
    if (position > 0) {
      low = node->handles[position - 1];
      lowOpen = false;
    }
    if (position < node->count) {
      high = node->handles[position];
      highOpen = false;
    }
  }

  std::size_t splits = 0;
  while (splits < depth && path[depth - 1 - splits].node->count >= kMaxKeys) ++splits;
  const std::size_t needed = (splits == depth) ? splits + 1 : splits;  // a new root too
  SpareNodes spare;
  spare.make(needed);
  OdDbIdStub* stub = made ? made : m_factory->factory->createStub(database, handle);
  *place = stub;
  if (value >= m_directSize) ++m_tableCount;
  // Splits move keys between leaves: the last leaf is looked up again when next needed.
  if (splits) {
    m_lastLeaf = nullptr;
    m_hintLeaf = nullptr;
  } else if (depth) {
    m_hintLeaf = path[depth - 1].node;
    m_hintLow = low;
    m_hintHigh = high;
    m_hintLowOpen = lowOpen;
    m_hintHighOpen = highOpen;
  }

  OdDbIdStub* key = stub;
  Node* right = nullptr;
  bool placed = false;
  for (std::size_t level = depth; level-- > 0;) {
    Level& at = path[level];
    if (at.node->count < kMaxKeys) {
      insertAt(at.node, at.position, key, right);
      placed = true;
      break;
    }
    Node* sibling = spare.nodes[--spare.count];
    splitInsert(at.node, at.position, key, right, sibling);
  }
  if (!placed) {
    Node* root = spare.nodes[--spare.count];
    root->count = 1;
    setKey(root, 0, key);
    root->children[0] = m_root;  // null for the first key
    root->children[1] = right;
    m_root = root;
  }

  ++m_count;
  if (m_count == 1 || value > m_largest) m_largest = value;
  // The next handle only grows; after the largest handle it stays there rather than wrapping to 0.
  if (value >= OdUInt64(m_nextHandle) && value < kOdHandleGrowthLimit) m_nextHandle = OdObjectHandle(value + 1);
  return stub;
}

OdDbIdStub* OdStubBTree::appendPastFullLeaf(OdObjectHandle handle, OdDbIdStub** place, OdDbIdStub* made,
                                            OdDbDatabase* database) {
  const OdUInt64 value = handle;
  // The right edge of the tree, down to the full last leaf.
  Node* path[kMaxDepth];
  std::size_t depth = 0;
  for (Node* node = m_root; node; node = node->children[node->count]) {
    if (depth == kMaxDepth) throw OdError(eOutOfMemory);
    path[depth++] = node;
  }
  std::size_t splits = 0;
  while (splits < depth && path[depth - 1 - splits]->count >= kMaxKeys) ++splits;
  const std::size_t needed = (splits == depth) ? splits + 1 : splits;  // a new root too
  SpareNodes spare;
  spare.make(needed);
  OdDbIdStub* stub = made ? made : m_factory->factory->createStub(database, handle);
  *place = stub;
  if (value >= m_directSize) ++m_tableCount;
  m_lastLeaf = nullptr;
  m_hintLeaf = nullptr;

  // Handles come in ascending order: a full node on the edge keeps all its keys but the last, which
  // goes up, and a new node on its right starts with the incoming key. Nodes off the edge stay
  // nearly full and a load splits half as often, moving no keys.
  OdDbIdStub* key = stub;
  Node* right = nullptr;
  bool placed = false;
  for (std::size_t level = depth; level-- > 0;) {
    Node* node = path[level];
    if (node->count < kMaxKeys) {
      node->handles[node->count] = key->handle();
      node->keys[node->count] = key;
      node->children[node->count + 1] = right;
      ++node->count;
      placed = true;
      break;
    }
    Node* sibling = spare.nodes[--spare.count];
    const OdInt32 last = node->count - 1;
    sibling->count = 1;
    setKey(sibling, 0, key);
    sibling->children[0] = node->children[last + 1];
    sibling->children[1] = right;
    key = node->keys[last];
    node->keys[last] = nullptr;
    node->handles[last] = 0;
    node->children[last + 1] = nullptr;
    node->count = last;
    right = sibling;
  }
  if (!placed) {
    Node* root = spare.nodes[--spare.count];
    root->count = 1;
    setKey(root, 0, key);
    root->children[0] = m_root;
    root->children[1] = right;
    m_root = root;
  }
  ++m_count;
  m_largest = value;
  if (value >= OdUInt64(m_nextHandle) && value < kOdHandleGrowthLimit) m_nextHandle = OdObjectHandle(value + 1);
  return stub;
}

void OdStubBTree::Iterator::start(const OdStubBTree& tree) {
  m_stack.clear();
  m_position = 0;
  m_node = tree.m_root;
  if (!m_node) return;
  while (m_node->children[0]) {
    m_stack.push_back(Step{m_node, 0});
    m_node = m_node->children[0];
  }
}

bool OdStubBTree::Iterator::done() const { return !m_node || m_position >= m_node->count; }

OdDbIdStub* OdStubBTree::Iterator::current() const { return done() ? nullptr : m_node->keys[m_position]; }

void OdStubBTree::Iterator::next() {
  if (done()) return;
  ++m_position;
  if (const Node* child = m_node->children[m_position]) {
    m_stack.push_back(Step{m_node, m_position});
    m_node = child;
    m_position = 0;
    while (m_node->children[0]) {
      m_stack.push_back(Step{m_node, 0});
      m_node = m_node->children[0];
    }
    return;
  }
  while (m_position >= m_node->count && !m_stack.isEmpty()) {
    const Step step = m_stack.last();
    m_stack.removeAt(m_stack.length() - 1);
    m_node = step.node;
    m_position = step.position;
  }
}

#pragma once
// The paired object of a database class: the public object and its implementation object in one
// block of memory, and the run-time members every database class carries.
//
// In the class body of a built-in database class (OdDbClassGlue.h):
//   ODDB_DECLARE_MEMBERS(OdDbLine);
// In its source file:
//   ODDB_DEFINE_MEMBERS(OdDbLine, OdDbLineImpl, OdDbCurve, OdDbCurve)
// The two class arguments after the implementation are the class whose interface query is asked
// next (the registered parent) and the class whose constructor the public constructor calls; they
// differ only where a class is built on a base that its descriptor does not name.

#include <cstddef>
#include <new>

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/rx/OdRxClass.h"

// The out-of-memory exception of object creation.
class OdBadAllocation : public std::bad_alloc {
 public:
  const char* what() const noexcept override;
};

[[noreturn]] void odThrowBadAllocation();

// Blocks of separate implementation objects come from the allocation hooks, as do those of paired
// objects below.
struct OdDbHookMemory {
  // Null when the hook gives nothing.
  static void* allocate(std::size_t bytes) noexcept { return allocateMemory(bytes); }
  static void release(void* block) noexcept { freeMemory(block); }
};

// Blocks of paired objects. While a load runs on a thread (OdDbPairedMemoryScope), the objects it
// makes are carved from shared blocks, one block per size, so that a drawing of many objects takes
// one heap request per block rather than one per object; elsewhere each object is its own block.
// Every object is still freed on its own, from any thread: a shared block goes back to the hooks
// when its last object has gone and the load has moved past it.
struct OdDbPairedMemory {
  static void* allocate(std::size_t bytes) noexcept;
  static void release(void* object) noexcept;
};

// Paired objects made on this thread while one lives share blocks. Scopes nest; the outermost lets
// go of the thread's partly used blocks, which then live only as long as their objects.
class OdDbPairedMemoryScope {
 public:
  OdDbPairedMemoryScope() noexcept;
  ~OdDbPairedMemoryScope();
  OdDbPairedMemoryScope(const OdDbPairedMemoryScope&) = delete;
  OdDbPairedMemoryScope& operator=(const OdDbPairedMemoryScope&) = delete;
};

template <class TPublic, class TImpl, class TMemory = OdDbPairedMemory>
class OdObjectWithImpl : public TPublic {
 public:
  // The new object holds one reference (kept in the implementation) that no pointer holds yet.
  // Nothing stays allocated when a step throws.
  static TPublic* allocatePairedObject() {
    static_assert(alignof(OdObjectWithImpl) <= alignof(std::max_align_t),
                  "the hooks align blocks for fundamental types only");
    void* block = TMemory::allocate(sizeof(OdObjectWithImpl));
    if (!block) odThrowBadAllocation();
    try {
      return ::new (block) OdObjectWithImpl();
    } catch (...) {
      TMemory::release(block);
      throw;
    }
  }

  void destroyAndFree(bool freeBlock) override {
    this->m_pImpl = nullptr;
    try {
      embeddedImpl()->destroyAndFree(false);
    } catch (...) {
      finishDestruction(freeBlock);
      throw;
    }
    finishDestruction(freeBlock);
  }

  TImpl* embeddedImpl() noexcept { return std::launder(reinterpret_cast<TImpl*>(m_implStorage)); }

 private:
  // The public part is built on the address of the implementation, which is built after it; so
  // the paired object's own operations are in place while the implementation's constructor runs.
  // Public constructors only pass the pointer on (ODDB_DEFINE_MEMBERS makes them): one that threw
  // would leave the object's destructor with an implementation that never lived.
  OdObjectWithImpl() : TPublic(reinterpret_cast<TImpl*>(m_implStorage)) {
    try {
      ::new (static_cast<void*>(m_implStorage)) TImpl();
    } catch (...) {
      // The public part's destructor must not delete an implementation that never lived.
      this->m_pImpl = nullptr;
      throw;
    }
  }
  ~OdObjectWithImpl() override = default;

  void finishDestruction(bool freeBlock) {
    this->~OdObjectWithImpl();
    if (freeBlock) TMemory::release(this);
  }

  alignas(TImpl) unsigned char m_implStorage[sizeof(TImpl)];
};

// A separate implementation object for the public classes that are also built without the
// wrapper. The object deletes it through OdDbObjectImpl::destroyAndFree.
template <class TImpl, class TMemory = OdDbHookMemory>
TImpl* newSeparateImpl() {
  void* block = TMemory::allocate(sizeof(TImpl));
  if (!block) odThrowBadAllocation();
  try {
    return ::new (block) TImpl();
  } catch (...) {
    TMemory::release(block);
    throw;
  }
}

// clang-format off
#define ODDB_DEFINE_MEMBERS(ClassName, ImplClass, QueryBase, ConstructionBase)                    \
  OdRxClass* ClassName::g_classDesc = nullptr;                                                    \
  OdRxClass* ClassName::desc() { return g_classDesc; }                                            \
  OdRxClass* ClassName::classDescriptor() const { return g_classDesc; }                           \
  OdRxObject* ClassName::queryInterface(const OdRxClass* asked) const {                           \
    if (OdRxObject* found = rxQueryOwnOrExtension(this, g_classDesc, asked)) return found;       \
    return QueryBase::queryInterface(asked);                                                     \
  }                                                                                               \
  ClassName::ClassName(OdDbObjectImpl* impl) : ConstructionBase(impl) {}                          \
  ClassName* ClassName::allocatePairedObject() {                                                  \
    return OdObjectWithImpl<ClassName, ImplClass>::allocatePairedObject();                        \
  }                                                                                               \
  OdRxObjectPtr ClassName::newPairedObject() {                                                    \
    return OdRxObjectPtr(allocatePairedObject(), kOdAdopt);                                       \
  }
// clang-format on

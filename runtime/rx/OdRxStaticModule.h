#pragma once
// The object that a static module table's entry function creates, and the table itself.

#include <atomic>
#include <utility>

#include "runtime/memory/OdAlloc.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/strings/OdString.h"

// Makes a new module object for the requested name, or null.
using OdRxModuleEntryFunction = OdRxModule* (*)(const OdString& requestedName);

// One entry of the host's static module table; a null name ends the table.
struct OdRxStaticModuleEntry {
  const OdChar* moduleName;
  OdRxModuleEntryFunction entryFunction;
};

// Stores the table process-wide; the host calls it before startObjectRuntime. The table
// must outlive the run time.
void registerStaticModuleTable(const OdRxStaticModuleEntry* table);
const OdRxStaticModuleEntry* staticModuleTable();

// Closes a module class: the count says how many holders use the module; it starts at 0, a
// release to 0 keeps the object, and deleteModule destroys it.
template <class TModule>
class OdRxStaticModule : public TModule {
 public:
  explicit OdRxStaticModule(const OdString& name) : m_name(name), m_refCount(0) {}

  // The entry function of a static module table.
  static OdRxModule* createModule(const OdString& requestedName) { return new OdRxStaticModule(requestedName); }

  void addReference() override { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override { m_refCount.fetch_add(-1, std::memory_order_acq_rel); }
  OdInt32 referenceCount() const override { return m_refCount.load(std::memory_order_acquire); }

  void* moduleHandle() const override { return nullptr; }
  void deleteModule() override { this->destroyAndFree(true); }
  OdString moduleName() const override { return m_name; }

  void destroyAndFree(bool freeBlock) override {
    this->~OdRxStaticModule();
    if (freeBlock) kitOperatorDelete(this);
  }
  static void* operator new(std::size_t bytes) { return kitAllocOrThrow(bytes); }
  static void operator delete(void* block) { kitOperatorDelete(block); }

 protected:
  ~OdRxStaticModule() override = default;

 private:
  OdString m_name;
  std::atomic<OdInt32> m_refCount;
};

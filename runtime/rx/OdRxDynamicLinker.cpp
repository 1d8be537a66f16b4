// The dynamic linker: the module table, loading, initialisation and unloading of modules.

#include "runtime/rx/OdRxDynamicLinker.h"

#include <map>
#include <vector>

#include "platform/CaseMap.h"
#include "platform/ProgramMemory.h"
#include "platform/RecursiveLock.h"
#include "runtime/threads/OdCriticalSectionGuard.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDLinkerReactor.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_RTTI(OdRxModule, OdRxObject, OD_T("OdRxModule"))
ODRX_DEFINE_RTTI(OdRxDLinkerReactor, OdRxObject, OD_T("OdRxDLinkerReactor"))
ODRX_DEFINE_RTTI(OdRxDynamicLinker, OdRxObject, OD_T("OdRxDynamicLinker"))

void OdRxDLinkerReactor::moduleWillLoad(const OdString&) {}
void OdRxDLinkerReactor::moduleLoaded(OdRxModule*) {}
void OdRxDLinkerReactor::moduleLoadAborted(const OdString&) {}
void OdRxDLinkerReactor::moduleWillUnload(OdRxModule*) {}
void OdRxDLinkerReactor::moduleUnloaded(const OdString&) {}
void OdRxDLinkerReactor::moduleUnloadAborted(OdRxModule*) {}

namespace {

// Kept as a plain pointer, so the table must outlive its use here. An entry with a null moduleName
// ends it.
const OdRxStaticModuleEntry* g_staticModuleTable = nullptr;
OdRxModule* g_currentInitializingModule = nullptr;

// Makes "Geom.tx" and "GEOM.TX" one key of the module table, so spelling a name differently does
// not load the module twice.
struct LessNoCase {
  bool operator()(const OdString& a, const OdString& b) const {
    return compareIgnoringCaseUnits(a.wideChars(), static_cast<std::size_t>(a.characterCount()), b.wideChars(),
                                    static_cast<std::size_t>(b.characterCount())) < 0;
  }
};

// The module table maps normalised names to plain pointers that hold no reference, which lets
// dropModule read a count of 0 as unused. Methods that use the table or change the reactor list
// hold m_lock throughout, including while modules and reactors run their own code.
class OdRxDynamicLinkerImpl : public OdRxDynamicLinker {
 public:
  explicit OdRxDynamicLinkerImpl(OdRxSystemServices* services)
      : m_root(newRegistryDictionary()), m_services(services) {}

  void addReactor(OdRxDLinkerReactor* reactor) override {
    OdCriticalSectionGuard lock(&m_lock);
    // The list holds a reference to each reactor. Null and a reactor already present are ignored,
    // so one removeReactor call undoes any number of additions.
    if (!reactor || indexOfReactor(reactor) >= 0) return;
    m_reactors.push_back(OdRxDLinkerReactorPtr(reactor));
  }

  void removeReactor(OdRxDLinkerReactor* reactor) override {
    OdCriticalSectionGuard lock(&m_lock);
    const int i = indexOfReactor(reactor);
    if (i >= 0) m_reactors.erase(m_reactors.begin() + i);
  }

  OdRxModulePtr findOrLoadModule(const OdString& name, bool silent) override {
    OdCriticalSectionGuard lock(&m_lock);
    OdString fullPath;
    bool hadDirectory = false;
    const OdString key = normaliseModuleName(name, &fullPath, &hadDirectory);
    auto found = m_table.find(key);
    if (found != m_table.end()) return OdRxModulePtr(found->second);

    // A module serves every drawing after the one that first needed it.
    const ProgramMemory program;
    OdRxModule* module = nullptr;
    // A name with a directory is first tried exactly as given, and quietly, because a second
    // attempt follows. That one uses the completed path and the caller's own choice of silence.
    if (hadDirectory) module = m_services->loadModuleFile(name, true);
    if (!module) module = m_services->loadModuleFile(fullPath, silent);
    if (module) {
      // The result can differ from what was loaded: the module already registered under that name,
      // or null when initialisation failed silently.
      module = registerModule(module, silent);
      auto entry = m_table.find(key);
      if (entry == m_table.end()) m_table.emplace(key, nullptr);
    } else if (!silent) {
      throw OdError_FileNotFound(name);
    }
    return OdRxModulePtr(module);
  }

  bool dropModule(const OdString& name) override {
    const ProgramMemory program;
    OdCriticalSectionGuard lock(&m_lock);
    auto found = m_table.find(normaliseModuleName(name));
    if (found == m_table.end()) return false;
    OdRxModule* module = found->second;
    // A name can stand in the table without a module; there is nothing to unload then, and
    // removing the name is the whole job.
    if (!module) {
      m_table.erase(found);
      return true;
    }
    if (module->referenceCount() != 0) return false;
    // The entry goes before the module is unloaded, so reactors and the module's own shutdown
    // code, which may call back into the linker, no longer find it by name.
    m_table.erase(found);
    unload(module);
    // A module with a handle is given to the services that deal with module files; one without,
    // such as a module built into the program, deletes itself.
    if (module->moduleHandle())
      m_services->disposeModule(module);
    else
      module->deleteModule();
    return true;
  }

  bool unloadUnreferenced() override {
    OdCriticalSectionGuard lock(&m_lock);
    bool dropped = true;
    while (dropped) {
      dropped = false;
      // Works from a copy of the names because dropModule erases from the table being walked. The
      // outer loop ends after a pass that drops nothing, and the result is true only if no name is
      // left.
      std::vector<OdString> keys;
      keys.reserve(m_table.size());
      for (const auto& entry : m_table) keys.push_back(entry.first);
      for (const OdString& key : keys) {
        if (dropModule(key)) {
          // Unloading one module can release the modules it held: start again.
          dropped = true;
          break;
        }
      }
    }
    return m_table.empty();
  }

  OdRxModulePtr loadApplication(const OdString& applicationName, bool silent) override {
    return findOrLoadModule(m_services->moduleFileNameFor(applicationName), silent);
  }

  OdRxSystemServices* services() override { return m_services.heldObject(); }
  OdRxDictionary* rootDictionary() override { return m_root.heldObject(); }

  OdRxModule* registerModule(OdRxModule* module, bool silent) override {
    if (!module) return nullptr;
    const ProgramMemory program;
    OdCriticalSectionGuard lock(&m_lock);
    const OdString name = normaliseModuleName(module->moduleName());
    auto found = m_table.find(name);
    if (found != m_table.end()) {
      if (found->second == module) return module;
      // A second object for a name already known would never be initialised nor freed.
      m_services->disposeModule(module);
      return found->second;
    }
    // Initialising a module can load another, which comes back through here. If A's initialisation
    // loads B, the current module goes from A to B and back to A, so what A does afterwards still
    // counts as A's.
    OdRxModule* saved = g_currentInitializingModule;
    g_currentInitializingModule = module;
    try {
      notify([&](OdRxDLinkerReactor* r) { r->moduleWillLoad(name); });
      module->initializeModule();
      // Entered after initialisation succeeds but before moduleLoaded, so reactors can already
      // find the module by name.
      m_table.emplace(name, module);
      notify([&](OdRxDLinkerReactor* r) { r->moduleLoaded(module); });
      g_currentInitializingModule = saved;
    } catch (const OdError& error) {
      g_currentInitializingModule = saved;
      // Needed when a reactor throws from moduleLoaded, after the entry was made; if the failure
      // came earlier, there is no such name and nothing is erased. The name must go before the
      // module is disposed of, or the table would point to a dead object.
      m_table.erase(name);
      notify([&](OdRxDLinkerReactor* r) { r->moduleLoadAborted(name); });
      m_services->disposeModule(module);
      if (silent) return nullptr;
      throw OdError(error);
    }
    return module;
  }

  OdUInt32 moduleCount() const override {
    OdCriticalSectionGuard lock(&m_lock);
    return static_cast<OdUInt32>(m_table.size());
  }

  OdRxModulePtr moduleByName(const OdString& name) const override {
    OdCriticalSectionGuard lock(&m_lock);
    auto found = m_table.find(normaliseModuleName(name));
    if (found == m_table.end()) return OdRxModulePtr();
    return OdRxModulePtr(found->second);
  }

  // The index is a place in the table's name order, so loading or dropping a module can shift it.
  // Past the end, the name is cleared and null returned; a null with a name is an entry without a
  // module.
  OdRxModulePtr moduleAt(OdUInt32 index, OdString& name) const override {
    OdCriticalSectionGuard lock(&m_lock);
    OdUInt32 i = 0;
    for (const auto& entry : m_table) {
      if (i++ == index) {
        name = entry.first;
        return OdRxModulePtr(entry.second);
      }
    }
    name.clearText();
    return OdRxModulePtr();
  }

 protected:
  ~OdRxDynamicLinkerImpl() override = default;

 private:
  int indexOfReactor(const OdRxDLinkerReactor* reactor) const {
    for (std::size_t i = 0; i < m_reactors.size(); ++i)
      if (m_reactors[i].heldObject() == reactor) return static_cast<int>(i);
    return -1;
  }

  // Calls every reactor of a snapshot that is still attached when its turn comes.
  template <class F>
  void notify(F call) {
    // The copy lets a reactor add or remove reactors during its call without upsetting the walk,
    // and its references keep a removed one alive until the walk ends. A reactor added meanwhile
    // is not called this time.
    const std::vector<OdRxDLinkerReactorPtr> snapshot = m_reactors;
    for (const OdRxDLinkerReactorPtr& reactor : snapshot)
      if (indexOfReactor(reactor.heldObject()) >= 0) call(reactor.heldObject());
  }

  void unload(OdRxModule* module) {
    try {
      notify([&](OdRxDLinkerReactor* r) { r->moduleWillUnload(module); });
      const OdString name = module->moduleName();
      module->uninitializeModule();
      notify([&](OdRxDLinkerReactor* r) { r->moduleUnloaded(name); });
    } catch (const OdError& error) {
      notify([&](OdRxDLinkerReactor* r) { r->moduleUnloadAborted(module); });
      const OdString name = module->moduleName();
      const OdString description = error.fullDescription();
      m_services->showTextPlain(
          m_services->formatErrorMessageVarargs(static_cast<OdResult>(799), name.c_str(), description.c_str()));
    } catch (...) {
      notify([&](OdRxDLinkerReactor* r) { r->moduleUnloadAborted(module); });
      throw;
    }
  }

  std::vector<OdRxDLinkerReactorPtr> m_reactors;
  OdRxDictionaryPtr m_root;
  OdRxSystemServicesPtr m_services;
  std::map<OdString, OdRxModule*, LessNoCase> m_table;
  // Recursive because locked methods call one another, as unloadUnreferenced calls dropModule, and
  // because module and reactor code run under it can call the linker again.
  mutable RecursiveLock m_lock;
};

}  // namespace

void registerStaticModuleTable(const OdRxStaticModuleEntry* table) { g_staticModuleTable = table; }
const OdRxStaticModuleEntry* staticModuleTable() { return g_staticModuleTable; }

OdRxModule* currentInitializingModule() { return g_currentInitializingModule; }
void setCurrentInitializingModule(OdRxModule* module) { g_currentInitializingModule = module; }

OdRxDynamicLinkerPtr createDynamicLinker(OdRxSystemServices* services) {
  if (!services) throw OdError(eInvalidInput);
  return OdRxObjectImpl<OdRxDynamicLinkerImpl, OdRxDynamicLinker>::createObject(services);
}

// Cuts at the last separator of either kind and adds ".tx" if the file name has no dot:
// "v1.2/geom" gives the key "geom.tx" and the full path "v1.2/geom.tx". The dot in the directory
// does not count, and "geom.dll" stays as it is.
OdString normaliseModuleName(const OdString& name, OdString* fullPath, bool* hadDirectory) {
  const int slash = name.lastIndexOfChar(OD_T('/'));
  const int backslash = name.lastIndexOfChar(OD_T('\\'));
  const int cut = slash > backslash ? slash : backslash;
  OdString key = cut >= 0 ? name.substringFrom(cut + 1) : name;
  if (key.indexOfChar(OD_T('.')) < 0) key += OD_T(".tx");
  if (fullPath) *fullPath = cut >= 0 ? name.leading(cut + 1) + key : key;
  if (hadDirectory) *hadDirectory = cut >= 0;
  return key;
}

// Tries the linker quietly, then the static table, then the entry function itself. The plain
// pointer returned holds no reference, so a caller that keeps the module must take one before
// unloadUnreferenced next runs.
OdRxModule* loadModuleByName(const OdString& name, OdRxModuleEntryFunction entryFunction) {
  OdRxDynamicLinker* linker = dynamicLinker();
  if (OdRxModulePtr module = linker->findOrLoadModule(name, true)) return module.heldObject();
  if (!entryFunction) return nullptr;
  const ProgramMemory program;
  // Matches on the function, not the requested name, so a built-in module is loaded under the name
  // its table gives it.
  for (const OdRxStaticModuleEntry* e = g_staticModuleTable; e && e->moduleName; ++e) {
    // NOLINTNEXTLINE(rastova-dangling-temporary): the linker holds every module it loaded.
    if (e->entryFunction == entryFunction) return linker->findOrLoadModule(OdString(e->moduleName), false).heldObject();
  }
  return linker->registerModule(entryFunction(name), false);
}

OdString lockedModulesText() {
  OdRxDynamicLinker* linker = dynamicLinker();
  const OdUInt32 count = linker->moduleCount();
  if (count == 0) return OdString();
  OdString text(OD_T("Locked modules:\n"));
  // Each line is a name and its holders, such as "geom.tx:2"; an entry without a module shows its
  // name alone.
  for (OdUInt32 i = 0; i < count; ++i) {
    OdString name;
    OdRxModulePtr module = linker->moduleAt(i, name);
    text += name;
    if (module) {
      OdString number;
      // moduleAt's own reference is not one of the holders.
      number.printFormatted(OD_T(":%d"), static_cast<int>(module->referenceCount() - 1));
      text += number;
    }
    text += OD_T('\n');
  }
  return text;
}

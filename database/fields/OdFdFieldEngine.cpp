/*
 * Holds the registered evaluator loaders and field reactors, and finds an evaluator by asking the
 * loaders in turn. The engine is created through its class descriptor and stored in the system
 * registry, where getFieldEngine() looks it up. Class registration therefore has to come before
 * publication, and retirement undoes the steps in reverse. The base evaluator's methods supply
 * fallback results for evaluators that override only some of them.
 */
#include "database/fields/OdFdFieldEngine.h"

#include "database/fields/OdDbDatabaseCollection.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

namespace {

const OdChar* const kEngineKey = OD_T("FieldEngine");

// Plain pointers: a loader or reactor is unregistered before it goes.
class OdFdFieldEngineImpl : public OdFdFieldEngine {
 public:
  void registerEvaluatorLoader(OdFdFieldEvaluatorLoader* loader) override { addOnce(m_loaders, loader); }
  void unregisterEvaluatorLoader(OdFdFieldEvaluatorLoader* loader) override { removeOnce(m_loaders, loader); }
  int evaluatorLoaderCount() const override { return static_cast<int>(m_loaders.length()); }
  // An index outside the list gives null: with two loaders, 0 and 1 are valid, while 2 and -1 are
  // not.
  OdFdFieldEvaluatorLoader* evaluatorLoaderAt(int index) const override {
    if (index < 0 || static_cast<unsigned>(index) >= m_loaders.length()) return nullptr;
    return m_loaders[static_cast<unsigned>(index)];
  }
  OdFdFieldEvaluator* findEvaluatorById(const OdString& id) const override {
    // The first loader with an answer wins, so a loader registered earlier takes precedence for an
    // id that two of them know.
    for (unsigned i = 0; i < m_loaders.length(); ++i)
      if (OdFdFieldEvaluator* found = m_loaders[i]->evaluatorById(id)) return found;
    return nullptr;
  }
  // The engine does not write id itself; it passes the caller's string to one loader after
  // another.
  OdFdFieldEvaluator* findEvaluatorForField(OdDbField* field, OdString& id) const override {
    for (unsigned i = 0; i < m_loaders.length(); ++i)
      if (OdFdFieldEvaluator* found = m_loaders[i]->evaluatorForField(field, id)) return found;
    return nullptr;
  }
  void registerFieldReactor(OdFdFieldReactor* reactor) override { addOnce(m_reactors, reactor); }
  void unregisterFieldReactor(OdFdFieldReactor* reactor) override { removeOnce(m_reactors, reactor); }

 private:
  template <class T>
  static int indexOf(const OdArray<T*>& list, T* item) {
    for (unsigned i = 0; i < list.length(); ++i)
      if (list[i] == item) return static_cast<int>(i);
    return -1;
  }
  template <class T>
  static void addOnce(OdArray<T*>& list, T* item) {
    // Null and duplicates are ignored. Registrations are not counted: after registering a loader
    // twice, a single unregister call removes it.
    if (item && indexOf(list, item) < 0) list.append(item);
  }
  template <class T>
  static void removeOnce(OdArray<T*>& list, T* item) {
    // An item that was not registered gives -1 and leaves the list as it is.
    const int at = indexOf(list, item);
    if (at >= 0) list.removeAt(static_cast<unsigned>(at));
  }
  OdArray<OdFdFieldEvaluatorLoader*> m_loaders;
  OdArray<OdFdFieldReactor*> m_reactors;
};

OdRxObjectPtr newEngine() {
  return OdRxObjectPtr(OdRxObjectImpl<OdFdFieldEngineImpl, OdFdFieldEngine>::createObject());
}

}  // namespace

ODRX_DEFINE_RTTI(OdFdFieldResult, OdRxObject, OD_T("OdFdFieldResult"))
ODRX_DEFINE_RTTI(OdFdFieldEvaluator, OdRxObject, OD_T("OdFdFieldEvaluator"))
ODRX_DEFINE_RTTI(OdFdFieldEvaluatorLoader, OdRxObject, OD_T("OdFdFieldEvaluatorLoader"))
ODRX_DEFINE_RTTI(OdFdFieldReactor, OdRxObject, OD_T("OdFdFieldReactor"))
ODRX_DEFINE_MEMBERS(OdFdFieldEngine, OdRxObject, OD_T("OdFdFieldEngine"), newEngine, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdInt32 OdFdFieldEvaluator::prepareField(OdDbField*) { return 0; }

// The result may be null, in which case nothing is reported. The return value is 0 even though
// status 2 is stored, so a caller has to look at the status as well.
OdInt32 OdFdFieldEvaluator::compileField(OdDbField*, OdDbDatabase*, OdFdFieldResult* result) {
  if (result) result->setEvaluationStatus(2, 0, OdString());
  return 0;
}

OdInt32 OdFdFieldEvaluator::evaluateField(OdDbField*, OdInt32, OdDbDatabase*, OdFdFieldResult* result) {
  if (result) result->setEvaluationStatus(2, 0, OdString());
  return 0;
}

// Clears the caller's text, so old contents cannot pass for the field's display text.
OdInt32 OdFdFieldEvaluator::formatField(OdDbField*, OdString& text) {
  text.clearText();
  return 0;
}

OdFdFieldEnginePtr getFieldEngine() {
  OdRxObjectPtr entry = systemRegistry()->itemByKey(OdString(kEngineKey));
  // A missing entry is an ordinary outcome and is kept apart from an entry of the wrong class,
  // which raises below.
  if (entry.isNull()) return OdFdFieldEnginePtr();
  OdFdFieldEnginePtr engine = OdFdFieldEnginePtr::cast(entry.get());
  if (engine.isNull()) throw OdError_NotThatKindOfClass(entry->classDescriptor(), OdFdFieldEngine::desc());
  return engine;
}

// OdValue comes before OdFieldValue, which derives from it, and the engine class before the
// createInstance() call that needs its descriptor.
void odDbRegisterFieldClasses() {
  OdValue::rxInit();
  OdFieldValue::rxInit();
  OdFdFieldEvaluator::rxInit();
  OdFdFieldEvaluatorLoader::rxInit();
  OdFdFieldReactor::rxInit();
  OdFdFieldEngine::rxInit();
  OdFdFieldResult::rxInit();
  systemRegistry()->storeByKey(OdString(kEngineKey), OdFdFieldEngine::desc()->createInstance().get());
  odDbRegisterDatabaseCollection();
}

void odDbUnregisterFieldClasses() {
  // The published objects leave the registry before their classes are unregistered.
  odDbUnregisterDatabaseCollection();
  systemRegistry()->removeByKey(OdString(kEngineKey));
  OdFdFieldResult::rxUninit();
  OdFdFieldEngine::rxUninit();
  OdFdFieldReactor::rxUninit();
  OdFdFieldEvaluatorLoader::rxUninit();
  OdFdFieldEvaluator::rxUninit();
  OdFieldValue::rxUninit();
  OdValue::rxUninit();
}

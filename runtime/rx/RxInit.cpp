// Start-up and shutdown of the object run time; the registry accessors.

#include "runtime/rx/RxInit.h"

#include "runtime/editor/GroupHolder.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/editor/OdEdLispEngine.h"
#include "runtime/editor/OdEdLispEngineReactor.h"
#include "runtime/editor/OdEdLispModule.h"
#include "runtime/editor/OdEdUserIO.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/services/OdFont.h"
#include "runtime/services/OdFontServices.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/services/OdPsPlotStyle.h"
#include "runtime/services/OdPsPlotStyleServices.h"
#include "runtime/services/OdPsPlotStyleTable.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "runtime/rx/OdRxDLinkerReactor.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxOverrule.h"
#include "runtime/rx/OdRxProtocolReactorManagerFactory.h"
#include "runtime/services/OdRxRasterServices.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/threads/OdRxThreadPoolService.h"
#include "runtime/containers/OdSelectionSet.h"
#include "runtime/containers/OdSelectionSetIterator.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/strings/OdString.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

// One reference; also the started marker and the nesting count.
OdRxDynamicLinker* g_linker = nullptr;

const OdChar* const kClassDictionaryKey = OD_T("ClassDictionary");
const OdChar* const kServiceDictionaryKey = OD_T("ServiceDictionary");
const OdChar* const kCommandsKey = OD_T("ODRX_REGISTERED_COMMANDS");
const OdChar* const kProtocolReactorManagerKey = OD_T("ProtocolReactorManager");

OdRxDynamicLinker* requireLinker() {
  if (!g_linker) throw OdError(eNotInitializedYet);
  return g_linker;
}

OdRxDictionaryPtr registryEntryAsDictionary(const OdChar* key) {
  OdRxObjectPtr entry = requireLinker()->rootDictionary()->itemByKey(OdString(key));
  return OdRxDictionaryPtr::cast(entry);
}

using ClassRoutine = void (*)();

void runAll(const ClassRoutine* routines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) routines[i]();
}

// Walks the class dictionary in index order and frees every overrule node.
void clearAllOverrules() {
  OdRxDictionaryPtr classes = classDictionary();
  if (!classes) return;
  for (OdRxDictionaryIteratorPtr it = classes->createIterator(kRxIterByIndex); !it->isDone(); it->advance()) {
    OdRxClassPtr c = OdRxClassPtr::cast(it->currentObject());
    if (OdRxBaseClassImpl* withLists = rxClassWithOverrules(c.heldObject())) withLists->clearOverrules();
  }
}

const ClassRoutine kEditorInit[] = {OdEdCommandContext::rxInit,      OdEdCommand::rxInit,
                                    OdEdCommandStackReactor::rxInit, GroupHolder::rxInit,
                                    OdEdCommandStack::rxInit,        OdEdUserIO::rxInit};
const ClassRoutine kEditorUninit[] = {OdEdCommandContext::rxUninit,      OdEdCommand::rxUninit,
                                      OdEdCommandStackReactor::rxUninit, GroupHolder::rxUninit,
                                      OdEdCommandStack::rxUninit,        OdEdUserIO::rxUninit};

const ClassRoutine kStreamsInit[] = {OdStreamBuf::rxInit, OdMemoryStream::rxInit, OdFlatMemStream::rxInit};
const ClassRoutine kStreamsUninit[] = {OdStreamBuf::rxUninit, OdMemoryStream::rxUninit, OdFlatMemStream::rxUninit};

const ClassRoutine kPlotAndLispInit[] = {OdPsPlotStyleServices::rxInit, OdPsPlotStyleTable::rxInit,
                                         OdPsPlotStyle::rxInit,         OdEdLispEngineReactor::rxInit,
                                         OdEdLispEngine::rxInit,        OdEdLispModule::rxInit};
const ClassRoutine kPlotAndLispUninit[] = {OdPsPlotStyleServices::rxUninit, OdPsPlotStyleTable::rxUninit,
                                           OdPsPlotStyle::rxUninit,         OdEdLispEngineReactor::rxUninit,
                                           OdEdLispEngine::rxUninit,        OdEdLispModule::rxUninit};

const ClassRoutine kProtocolReactorInit[] = {
    OdRxProtocolReactor::rxInit,        OdRxProtocolReactorIterator::rxInit,
    OdRxProtocolReactorList::rxInit,    OdRxProtocolReactorListIterator::rxInit,
    OdRxProtocolReactorManager::rxInit, OdRxProtocolReactorManagerFactory::rxInit};
const ClassRoutine kProtocolReactorUninit[] = {
    OdRxProtocolReactor::rxUninit,        OdRxProtocolReactorIterator::rxUninit,
    OdRxProtocolReactorList::rxUninit,    OdRxProtocolReactorListIterator::rxUninit,
    OdRxProtocolReactorManager::rxUninit, OdRxProtocolReactorManagerFactory::rxUninit};

const ClassRoutine kServicesInit[] = {OdRxRasterServices::rxInit,    OdRxOverrule::rxInit,
                                      OdRxThreadPoolService::rxInit, OdSelectionSetIterator::rxInit,
                                      OdSelectionSet::rxInit,        OdFontServices::rxInit};
const ClassRoutine kServicesUninit[] = {OdFontServices::rxUninit,         OdSelectionSet::rxUninit,
                                        OdSelectionSetIterator::rxUninit, OdRxOverrule::rxUninit,
                                        OdRxThreadPoolService::rxUninit,  OdRxRasterServices::rxUninit};

template <std::size_t N>
void runAll(const ClassRoutine (&routines)[N]) {
  runAll(routines, N);
}

}  // namespace

OdString fontServicesServiceName;

bool startObjectRuntime(OdRxSystemServices* services) {
  if (g_linker) {
    g_linker->addReference();
    return false;
  }
  if (!services) throw OdError(eInvalidInput);
  buildCodePageTable();
  if (!checkPowersOfFiveTable()) throw OdError(eNotInitializedYet);
  rxSetClassDictionaryPointer(nullptr);
  fontServicesServiceName = OD_T("OdDbFontServices");

  OdRxClass::rxInit();
  OdRxIterator::rxInit();
  OdRxDictionaryIterator::rxInit();
  OdRxDictionary::rxInit();
  OdRxModule::rxInit();
  OdRxDLinkerReactor::rxInit();
  OdRxDynamicLinker::rxInit();

  g_linker = createDynamicLinker(services).surrender();
  OdRxDictionary* root = g_linker->rootDictionary();
  root->storeByKey(OdString(kClassDictionaryKey), newRegistryDictionary());
  root->storeByKey(OdString(kServiceDictionaryKey), newRegistryDictionary());
  rxSetClassDictionaryPointer(classDictionary().heldObject());

  runAll(kEditorInit);
  OdRxClass* stackClass = OdEdCommandStack::desc();
  if (!stackClass) throw OdError(eNotInitializedYet);
  // OdError_NotThatKindOfClass when the class makes something else.
  OdEdCommandStackPtr stack(stackClass->createInstance());
  root->storeByKey(OdString(kCommandsKey), stack);

  runAll(kStreamsInit);
  OdFont::rxInit();
  runAll(kPlotAndLispInit);
  runAll(kProtocolReactorInit);
  serviceDictionary()->storeByKey(OdString(kProtocolReactorManagerKey), newProtocolReactorManagerFactory());
  runAll(kServicesInit);
  return true;
}

void stopObjectRuntime() {
  OdRxDynamicLinker* linker = requireLinker();
  if (linker->referenceCount() != 1) {
    linker->releaseReference();
    return;
  }
  clearAllOverrules();
  if (!linker->unloadUnreferenced()) {
    OdString message(OD_T("Can't unload locked modules\n"));
    message += lockedModulesText();
    throw OdError::fromMessage(message);
  }
  runAll(kServicesUninit);
  serviceDictionary()->removeByKey(OdString(kProtocolReactorManagerKey));
  runAll(kProtocolReactorUninit);
  linker->rootDictionary()->removeByKey(OdString(kCommandsKey));
  runAll(kEditorUninit);
  runAll(kStreamsUninit);
  OdFont::rxUninit();
  runAll(kPlotAndLispUninit);

  rxSetClassDictionaryPointer(nullptr);
  linker->rootDictionary()->removeByKey(OdString(kServiceDictionaryKey));
  linker->rootDictionary()->removeByKey(OdString(kClassDictionaryKey));
  g_linker = nullptr;
  linker->releaseReference();

  OdRxModule::rxUninit();
  OdRxDLinkerReactor::rxUninit();
  OdRxDynamicLinker::rxUninit();
  OdRxDictionary::rxUninit();
  OdRxDictionaryIterator::rxUninit();
  OdRxIterator::rxUninit();
  OdRxClass::rxUninit();

  fontServicesServiceName.clearText();
  freeCodePageTable();
  freeThreadAttributeMap();
}

OdRxDynamicLinker* dynamicLinker() { return requireLinker(); }
OdRxDictionary* systemRegistry() { return requireLinker()->rootDictionary(); }
OdRxSystemServices* systemServices() { return requireLinker()->services(); }

bool isFileReadable(const OdString& path) {
  if (path.isEmpty()) return false;
  OdRxSystemServices* services = nullptr;
  try {
    services = systemServices();
  } catch (const OdError&) {
    return false;
  }
  return services && services->isFileAccessible(path, kOdGenericRead);
}

OdRxDictionaryPtr classDictionary() { return registryEntryAsDictionary(kClassDictionaryKey); }
OdRxDictionaryPtr serviceDictionary() { return registryEntryAsDictionary(kServiceDictionaryKey); }

OdRxDictionaryPtr makeDictionaryObject() {
  OdRxClass* c = OdRxDictionary::desc();
  if (!c) throw OdError(eNotInitializedYet);
  return OdRxDictionaryPtr(c->createInstance());
}

OdRxObjectPtr createObjectByClassName(const OdString& className) {
  OdRxDictionaryPtr classes = classDictionary();
  if (!classes) return OdRxObjectPtr();
  OdRxClassPtr c = OdRxClassPtr::cast(classes->itemByKey(className));
  if (!c) return OdRxObjectPtr();
  return c->createInstance();
}

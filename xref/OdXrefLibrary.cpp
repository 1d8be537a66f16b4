#include "xref/OdXrefLibrary.h"

#include "database/filers/OdDbDeepCloneFiler.h"
#include "database/filers/OdDbWblockCloneFiler.h"
#include "xref/OdApLongTransactionManager.h"
#include "xref/OdDbCompoundObjectId.h"
#include "xref/OdDbGraph.h"
#include "xref/OdDbXrefLoader.h"
#include "xref/OdLyLayerFilter.h"
#include "xref/index/OdIndexClasses.h"
#include "xref/index/OdSiSpatialIndex.h"
#include "xref/underlay/OdDbUnderlayReference.h"
#include "xref/section/OdSectionClasses.h"

namespace {
// Copying between drawings asks its filers for their clone interfaces; when nothing below has
// registered those classes, this library does, and removes only what it registered.
bool g_registeredDeepCloneFiler = false;
bool g_registeredWblockCloneFiler = false;
}  // namespace

void odDbRegisterXrefLibrary() {
  if (!OdDbDeepCloneFiler::desc()) {
    registerDeepCloneFilerClass();
    g_registeredDeepCloneFiler = true;
  }
  if (!OdDbWblockCloneFiler::desc()) {
    registerWblockCloneFilerClass();
    g_registeredWblockCloneFiler = true;
  }
  odDbRegisterGraphClasses();
  odDbRegisterCompoundIdClasses();
  odSiRegisterSpatialIndexClass();
  odDbRegisterIndexClasses();
  odLyRegisterLayerFilterClasses();
  odDbRegisterSectionClasses();
  odapRegisterLongTransactionManager();
  odDbInstallXrefLoader();
  odDbRegisterUnderlayClasses();
}

void odDbUnregisterXrefLibrary() {
  odDbUnregisterUnderlayClasses();
  odDbRemoveXrefLoader();
  odapUnregisterLongTransactionManager();
  odDbUnregisterSectionClasses();
  odLyUnregisterLayerFilterClasses();
  odDbUnregisterIndexClasses();
  odSiUnregisterSpatialIndexClass();
  odDbUnregisterCompoundIdClasses();
  odDbUnregisterGraphClasses();
  if (g_registeredWblockCloneFiler) unregisterWblockCloneFilerClass();
  if (g_registeredDeepCloneFiler) unregisterDeepCloneFilerClass();
  g_registeredWblockCloneFiler = g_registeredDeepCloneFiler = false;
}

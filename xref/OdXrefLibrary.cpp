#include "xref/OdXrefLibrary.h"

#include "database/filers/OdDbDeepCloneFiler.h"
#include "database/filers/OdDbWblockCloneFiler.h"
#include "xref/OdDbCompoundObjectId.h"
#include "xref/OdDbGraph.h"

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
}

void odDbUnregisterXrefLibrary() {
  odDbUnregisterCompoundIdClasses();
  odDbUnregisterGraphClasses();
  if (g_registeredWblockCloneFiler) unregisterWblockCloneFilerClass();
  if (g_registeredDeepCloneFiler) unregisterDeepCloneFilerClass();
  g_registeredWblockCloneFiler = g_registeredDeepCloneFiler = false;
}

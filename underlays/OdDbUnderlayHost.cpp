/*
 * Registers the interface classes with the runtime and remembers doing so, because only a
 * successful registration here may be undone here.
 */
#include "underlays/OdDbUnderlayHost.h"

ODRX_DEFINE_RTTI(OdDbUnderlayItem, OdRxObject, OD_T("OdDbUnderlayItem"))
ODRX_DEFINE_RTTI(OdDbDgnUnderlayItem, OdDbUnderlayItem, OD_T("OdDbDgnUnderlayItem"))
ODRX_DEFINE_RTTI(OdDbUnderlayFile, OdRxObject, OD_T("OdDbUnderlayFile"))
ODRX_DEFINE_RTTI(OdDbUnderlayHostPE, OdRxObject, OD_T("OdDbUnderlayHostPE"))

namespace {
bool g_registered = false;
}

bool registerUnderlayInterfaceClasses() {
  // One class already described means another starter registered them, so nothing is touched.
  if (OdDbUnderlayItem::desc() || OdDbUnderlayFile::desc() || OdDbUnderlayHostPE::desc()) return false;
  OdDbUnderlayItem::rxInit();
  OdDbDgnUnderlayItem::rxInit();
  OdDbUnderlayFile::rxInit();
  OdDbUnderlayHostPE::rxInit();
  g_registered = true;
  return true;
}

void unregisterUnderlayInterfaceClasses() {
  if (!g_registered) return;
  // Reverse order of registration: the DGN item class must go before its base.
  OdDbUnderlayHostPE::rxUninit();
  OdDbUnderlayFile::rxUninit();
  OdDbDgnUnderlayItem::rxUninit();
  OdDbUnderlayItem::rxUninit();
  g_registered = false;
}

/*
 * Registers and unregisters two groups of database classes with the run-time class system. Each
 * unregister function runs its group in the exact reverse of the registration order, so a class
 * leaves before those registered ahead of it.
 */
#include "database/OdDbOtherClassesRegistration.h"

#include "database/CAseDLPNTableRecord.h"
#include "database/OdDbAbstractViewTable.h"
#include "database/OdDbAbstractViewTableRecord.h"
#include "database/OdDbColor.h"
#include "database/OdDbDictionaryVar.h"
#include "database/OdDbDictionaryWithDefault.h"
#include "database/OdDbFilter.h"
#include "database/OdDbLayerStateManager.h"
#include "database/OdDbLayerStateManagerReactor.h"
#include "database/OdDbScale.h"
#include "database/OdDbSpatialFilter.h"
#include "database/OdVLObject.h"

// Kept apart from the larger group, so the caller decides when the two view bases are registered
// relative to the other classes.
void odDbRegisterViewBaseClasses() {
  OdDbAbstractViewTable::rxInit();
  OdDbAbstractViewTableRecord::rxInit();
}

void odDbUnregisterViewBaseClasses() {
  OdDbAbstractViewTableRecord::rxUninit();
  OdDbAbstractViewTable::rxUninit();
}

// A class added here needs its rxUninit at the mirrored place in odDbUnregisterOtherObjectClasses.
void odDbRegisterOtherObjectClasses() {
  OdDbDictionaryWithDefault::rxInit();
  OdDbDictionaryVar::rxInit();
  OdDbLayerStateManager::rxInit();
  OdDbLayerStateManagerReactor::rxInit();
  CAseDLPNTableRecord::rxInit();
  OdDbColor::rxInit();
  OdVLObject::rxInit();
  OdDbFilter::rxInit();
  OdDbSpatialFilter::rxInit();
  OdDbScale::rxInit();
}

void odDbUnregisterOtherObjectClasses() {
  OdDbScale::rxUninit();
  OdDbSpatialFilter::rxUninit();
  OdDbFilter::rxUninit();
  OdVLObject::rxUninit();
  OdDbColor::rxUninit();
  CAseDLPNTableRecord::rxUninit();
  OdDbLayerStateManagerReactor::rxUninit();
  OdDbLayerStateManager::rxUninit();
  OdDbDictionaryVar::rxUninit();
  OdDbDictionaryWithDefault::rxUninit();
}

#include "database/OdDbOtherClassesRegistration.h"

#include "database/CAseDLPNTableRecord.h"
#include "database/OdDbAbstractViewTable.h"
#include "database/OdDbAbstractViewTableRecord.h"
#include "database/OdDbDictionaryVar.h"
#include "database/OdDbDictionaryWithDefault.h"
#include "database/OdDbLayerStateManager.h"
#include "database/OdDbLayerStateManagerReactor.h"

void odDbRegisterViewBaseClasses() {
  OdDbAbstractViewTable::rxInit();
  OdDbAbstractViewTableRecord::rxInit();
}

void odDbUnregisterViewBaseClasses() {
  OdDbAbstractViewTableRecord::rxUninit();
  OdDbAbstractViewTable::rxUninit();
}

void odDbRegisterOtherObjectClasses() {
  OdDbDictionaryWithDefault::rxInit();
  OdDbDictionaryVar::rxInit();
  OdDbLayerStateManager::rxInit();
  OdDbLayerStateManagerReactor::rxInit();
  CAseDLPNTableRecord::rxInit();
}

void odDbUnregisterOtherObjectClasses() {
  CAseDLPNTableRecord::rxUninit();
  OdDbLayerStateManagerReactor::rxUninit();
  OdDbLayerStateManager::rxUninit();
  OdDbDictionaryVar::rxUninit();
  OdDbDictionaryWithDefault::rxUninit();
}

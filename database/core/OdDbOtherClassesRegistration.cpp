#include "database/core/OdDbOtherClassesRegistration.h"

#include "database/tables/CAseDLPNTableRecord.h"
#include "database/tables/OdDbAbstractViewTable.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/color/OdDbColor.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/objects/OdDbDictionaryWithDefault.h"
#include "database/objects/OdDbFilter.h"
#include "database/objects/OdDbLayerStateManager.h"
#include "database/objects/OdDbLayerStateManagerReactor.h"
#include "database/objects/OdDbScale.h"
#include "database/objects/OdDbSpatialFilter.h"
#include "database/objects/OdVLObject.h"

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

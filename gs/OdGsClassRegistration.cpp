#include "gs/OdGsClassRegistration.h"

#include "gs/OdGsCache.h"
#include "gs/OdGsDevice.h"
#include "gs/OdGsLight.h"
#include "gs/OdGsModel.h"
#include "gs/OdGsModule.h"
#include "gs/OdGsView.h"

void odGsRegisterLibrary() {
  OdGsDevice::rxInit();
  OdGsView::rxInit();
  OdGsModel::rxInit();
  OdGsCache::rxInit();
  OdGsLight::rxInit();
  OdGsModule::rxInit();
}

void odGsUnregisterLibrary() {
  OdGsDevice::rxUninit();
  OdGsView::rxUninit();
  OdGsCache::rxUninit();
  OdGsModel::rxUninit();
  OdGsLight::rxUninit();
  OdGsModule::rxUninit();
}

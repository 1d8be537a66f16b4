/*
 * Answers the base module's requests for devices and views by creating a new object on each call,
 * with separate device classes for window and bitmap output.
 */
#include "devices/gdi/WinGDIModule.h"

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIBitmapVectorizeDevice.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "gs/device/OdGsBaseModule.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"

namespace {

class WinGDIModule : public OdGsBaseModule {
 protected:
  OdRxObjectPtr createDeviceObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject().get());
  }
  OdRxObjectPtr createViewObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGDIVectorizeView>::createObject().get());
  }
  OdRxObjectPtr createBitmapDeviceObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGsGDIBitmapVectorizeDevice>::createObject().get());
  }
  // Both devices are drawn through the same view class, so a change to createViewObject reaches
  // both.
  OdRxObjectPtr createBitmapViewObject() override { return createViewObject(); }
};

}  // namespace

OdRxModule* createWinGdiModule(const OdString& moduleName) { return new OdRxStaticModule<WinGDIModule>(moduleName); }

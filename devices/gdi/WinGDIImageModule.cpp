#include "devices/gdi/WinGDIImageModule.h"

#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "gs/device/OdGsBaseModule.h"
#include "runtime/OdRxObjectImpl.h"
#include "runtime/OdRxStaticModule.h"

namespace {

class WinGDIModuleImage : public OdGsBaseModule {
protected:
  OdRxObjectPtr createDeviceObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGsGDIVectorizeDevicePDF>::createObject().get());
  }
  OdRxObjectPtr createViewObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGDIVectorizeViewPDF>::createObject().get());
  }
  // The converter draws through the window device only.
  OdRxObjectPtr createBitmapDeviceObject() override { return OdRxObjectPtr(); }
  OdRxObjectPtr createBitmapViewObject() override { return createViewObject(); }
};

}  // namespace

OdRxModule* createWinGdiImageModule(const OdString& moduleName) {
  return new OdRxStaticModule<WinGDIModuleImage>(moduleName);
}

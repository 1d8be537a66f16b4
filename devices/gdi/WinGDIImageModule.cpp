#include "devices/gdi/WinGDIImageModule.h"

#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "gs/device/OdGsBaseModule.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"

namespace {

class WinGDIModuleImage : public OdGsBaseModule {
public:
  // The class of the object the device's output goes to lives with the module.
  void initializeModule() override {
    OdGsBaseModule::initializeModule();
    if (!ExGdiOutputBackEnd::desc()) {
      ExGdiOutputBackEnd::rxInit();
      m_registeredBackEnd = true;
    }
  }
  void uninitializeModule() override {
    if (m_registeredBackEnd) ExGdiOutputBackEnd::rxUninit();
    m_registeredBackEnd = false;
    OdGsBaseModule::uninitializeModule();
  }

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

private:
  bool m_registeredBackEnd = false;
};

}  // namespace

OdRxModule* createWinGdiImageModule(const OdString& moduleName) {
  return new OdRxStaticModule<WinGDIModuleImage>(moduleName);
}

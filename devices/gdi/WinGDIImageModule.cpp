/*
 * Supplies the device and view objects that the base module asks for, and ties the registration of
 * the output target's class to the module's life.
 */
#include "devices/gdi/WinGDIImageModule.h"

#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsGDIBitmapVectorizeDeviceImage.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "gs/device/OdGsBaseModule.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"

namespace {

class WinGDIModuleImage : public OdGsBaseModule {
 public:
  // The class of the target the device draws into lives with the module.
  void initializeModule() override {
    OdGsBaseModule::initializeModule();
    // Registers the class only when it has no descriptor yet, and remembers having done so.
    if (!ExGdiOutputTarget::desc()) {
      ExGdiOutputTarget::rxInit();
      m_registeredTarget = true;
    }
  }
  void uninitializeModule() override {
    // A class that was registered before this module started is left in place. Clearing the flag
    // stops a second call from unregistering again.
    if (m_registeredTarget) ExGdiOutputTarget::rxUninit();
    m_registeredTarget = false;
    OdGsBaseModule::uninitializeModule();
  }

 protected:
  OdRxObjectPtr createDeviceObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGsGDIVectorizeDevicePDF>::createObject().get());
  }
  OdRxObjectPtr createViewObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGDIVectorizeViewPDF>::createObject().get());
  }
  // The converter draws through the window device; the bitmap device serves other callers.
  OdRxObjectPtr createBitmapDeviceObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExGsGDIBitmapVectorizeDeviceImage>::createObject().get());
  }
  // Window and bitmap devices share one view class, so a change to createViewObject affects both.
  OdRxObjectPtr createBitmapViewObject() override { return createViewObject(); }

 private:
  bool m_registeredTarget = false;
};

}  // namespace

OdRxModule* createWinGdiImageModule(const OdString& moduleName) {
  return new OdRxStaticModule<WinGDIModuleImage>(moduleName);
}

/*
 * Lets code that knows a device only as a plain object reach its transient manager, through one
 * shared extension hung on the device class. Both accessors first narrow the object to a vectorize
 * device and do nothing, or answer null, when that fails. The extension works between attaching
 * and detaching, each of which needs the run-time classes to be registered at that moment.
 */
#include "gs/device/OdGiTransientManagerPE.h"

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_RTTI(OdGiTransientManagerPE, OdRxObject, OD_T("OdGiTransientManagerPE"))

namespace {

OdSmartPtr<OdGsBaseVectorizeDevice> deviceOf(OdRxObject* object) {
  // The class descriptor is null while the class is not registered, so the cast is tried only when
  // there is one.
  return OdGsBaseVectorizeDevice::desc() ? OdSmartPtr<OdGsBaseVectorizeDevice>::cast(object)
                                         : OdSmartPtr<OdGsBaseVectorizeDevice>();
}

}  // namespace

OdGiTransientManager* OdGsTransientManagerPEImpl::transientManagerOf(OdRxObject* object) const {
  OdSmartPtr<OdGsBaseVectorizeDevice> device = deviceOf(object);
  return device.isNull() ? nullptr : device->transientManager();
}

void OdGsTransientManagerPEImpl::assignTransientManager(OdRxObject* object, OdGiTransientManager* manager) const {
  OdSmartPtr<OdGsBaseVectorizeDevice> device = deviceOf(object);
  if (!device.isNull()) device->assignTransientManager(manager);
}

OdGsTransientManagerPEImpl& OdGsTransientManagerPEImpl::instance() {
  static OdStaticRxObject<OdGsTransientManagerPEImpl>* extension = new OdStaticRxObject<OdGsTransientManagerPEImpl>();
  return *extension;
}

void OdGsTransientManagerPEImpl::attachToDeviceClass() {
  // Without both descriptors the call silently does nothing, so attach after the classes are
  // registered and detach before they go.
  if (OdGsBaseVectorizeDevice::desc() && OdGiTransientManagerPE::desc())
    OdGsBaseVectorizeDevice::desc()->addExtension(OdGiTransientManagerPE::desc(), &instance());
}

void OdGsTransientManagerPEImpl::detachFromDeviceClass() {
  if (OdGsBaseVectorizeDevice::desc() && OdGiTransientManagerPE::desc())
    OdGsBaseVectorizeDevice::desc()->removeExtension(OdGiTransientManagerPE::desc());
}

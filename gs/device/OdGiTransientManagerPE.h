#pragma once
// How a host finds the transient manager of a device: a protocol extension of the vectorize
// device class.

#include "gi/interfaces/OdGiTransientManager.h"
#include "runtime/rx/OdRxClass.h"

class OdGiTransientManagerPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiTransientManagerPE);

  // The manager the object holds (no reference added); null for an object that is no device.
  virtual OdGiTransientManager* transientManagerOf(OdRxObject* object) const = 0;
  // Replaces the device's manager; nothing for an object that is no device.
  virtual void assignTransientManager(OdRxObject* object, OdGiTransientManager* manager) const = 0;
};

class OdGsTransientManagerPEImpl : public OdGiTransientManagerPE {
 public:
  OdGiTransientManager* transientManagerOf(OdRxObject* object) const override;
  void assignTransientManager(OdRxObject* object, OdGiTransientManager* manager) const override;

  // The one extension object, never freed.
  static OdGsTransientManagerPEImpl& instance();
  // Put on and taken off the device class with the graphics classes.
  static void attachToDeviceClass();
  static void detachFromDeviceClass();
};

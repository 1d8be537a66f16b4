#pragma once
// A variant that is also a reference-counted run-time object, to pass a value wherever an OdRxObject
// is expected (import options, raster service parameters).

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/containers/OdVariant.h"

class OdRxVariant : public OdRxObject, public OdVariant {
 public:
  // A new variant of code 0 on the heap, holding its first reference.
  static OdSmartPtr<OdRxVariant> createObject();

 protected:
  OdRxVariant() = default;
  ~OdRxVariant() override = default;
};

// The smart pointer to a run-time variant, with the creation functions: each makes a new variant,
// holds it (releasing what was held before) and sets its value.
class OdRxVariantPtr : public OdSmartPtr<OdRxVariant> {
 public:
  OdRxVariantPtr() = default;
  OdRxVariantPtr(const OdSmartPtr<OdRxVariant>& other) : OdSmartPtr<OdRxVariant>(other) {}

  OdRxVariantPtr& initInt32(OdInt32 value);
  OdRxVariantPtr& initBool(bool value);
  OdRxVariantPtr& initDouble(double value);
  OdRxVariantPtr& initString(const OdString& value);
};

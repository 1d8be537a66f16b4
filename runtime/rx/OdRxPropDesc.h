#pragma once
// The descriptor of one property of a dispatch object: its name and how its value is read and
// written on the object it is given. Descriptors keep no state of their own.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdRxPropDesc : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxPropDesc);

  // Virtual operations in their fixed order.
  virtual OdString propertyName() const = 0;
  virtual OdRxObjectPtr readValue(const OdRxObject* owner) const = 0;
  virtual void writeValue(OdRxObject* owner, OdRxObject* value) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdRxPropDesc, OdRxObject, OD_T("OdRxPropDesc"))

using OdRxPropDescPtr = OdSmartPtr<OdRxPropDesc>;

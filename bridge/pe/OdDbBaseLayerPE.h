#pragma once
// What graphics code reads and switches of a layer without the layer class. The layer record class
// carries an implementation as its protocol extension for this interface; a null layer answers
// the empty or false values, another class raises OdError_NotThatKindOfClass.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

struct OdGiLinetypeDashes;

class OdDbBaseLayerPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBaseLayerPE);

  // Virtual operations in their fixed order.
  virtual OdString layerName(const OdRxObject* layer) const = 0;
  virtual bool isLayerOff(const OdRxObject* layer) const = 0;
  virtual bool isLayerFrozen(const OdRxObject* layer) const = 0;
  // The caller's open mode is kept: a record open for reading is written and read again.
  virtual void setLayerOff(OdRxObject* layer, bool off) const = 0;
  virtual void setLayerFrozen(OdRxObject* layer, bool frozen) const = 0;
  // The layer's linetype pattern as stored; false when it has none that opens.
  virtual bool layerLinetypeData(const OdRxObject* layer, OdGiLinetypeDashes& linetype) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbBaseLayerPE, OdRxObject, OD_T("OdDbBaseLayerPE"))

using OdDbBaseLayerPEPtr = OdSmartPtr<OdDbBaseLayerPE>;

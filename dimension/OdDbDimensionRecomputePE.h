#pragma once
// The protocol through which a dimension asks for its block to be rebuilt. The recompute module
// attaches one implementation to each dimension kind's class; without the module a dimension keeps
// the block its drawing holds.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbDimension;
class OdDbDimensionObjectContextData;

class OdDbDimensionRecomputePE : public OdRxObject {
 public:
  // Registered as "OdDbDimensionRecomputePE" (parent OdRxObject) by the dimension library.
  ODRX_DECLARE_MEMBERS(OdDbDimensionRecomputePE);

  // Own operations, in their fixed order.
  // Measures the dimension and stores the measurement and the text position.
  virtual void updateMeasurement(OdDbDimension* dimension) = 0;
  // Rebuilds the block of the dimension, or of the annotation scale the context data is for (null
  // for a dimension that is not annotative), and stores the measurement.
  virtual void recomputeDimBlock(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) = 0;
  // The text the dimension would show for the value with the given user text.
  virtual void formatMeasurement(OdDbDimension* dimension, OdString& text, double measurement,
                                 const OdString& userText) = 0;
  // A new recomputor of the kind.
  virtual OdRxObjectPtr createRecomputor() = 0;

  // The extension attached to the object's class; null when there is none (the module is not
  // loaded). Another kind of object attached under this class is OdError_NotThatKindOfClass.
  static OdSmartPtr<OdDbDimensionRecomputePE> forObject(const OdRxObject* object);
};

using OdDbDimensionRecomputePEPtr = OdSmartPtr<OdDbDimensionRecomputePE>;

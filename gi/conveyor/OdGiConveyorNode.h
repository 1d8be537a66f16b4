#pragma once
// The input and output sides that link conveyor stages, and the base of every stage.

#include "runtime/rx/OdRxClass.h"

class OdGiConveyorGeometry;
class OdGiConveyorOutput;

class OdGiConveyorInput {
 public:
  // Virtual operations in their fixed order.
  // Appends the source and points it at this input's current feed target.
  virtual void attachSource(OdGiConveyorOutput& source) = 0;
  // Removes the first entry equal to the source; nothing when it is not attached.
  virtual void detachSource(OdGiConveyorOutput& source) = 0;

 protected:
  virtual ~OdGiConveyorInput() = default;
};

class OdGiConveyorOutput {
 public:
  // Virtual operations in their fixed order. An output always points at a valid receiver: the
  // empty geometry when it is routed nowhere.
  virtual void routeTo(OdGiConveyorGeometry& destination) = 0;
  virtual OdGiConveyorGeometry& routedTo() = 0;

 protected:
  virtual ~OdGiConveyorOutput() = default;
};

class OdGiConveyorNode : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiConveyorNode);

  virtual OdGiConveyorInput& inputSide() = 0;
  virtual OdGiConveyorOutput& outputSide() = 0;
};

using OdGiConveyorNodePtr = OdSmartPtr<OdGiConveyorNode>;

// A new object of a registered stage class: OdError 254 when the class is not registered,
// OdError_NotThatKindOfClass when it makes an object of another kind.
OdRxObjectPtr odGiCreateThroughClass(const OdRxClass* stageClass);

template <class TStage>
OdSmartPtr<TStage> odGiCreateStage() {
  return OdSmartPtr<TStage>(odGiCreateThroughClass(TStage::desc()));
}

#pragma once
// What the entity queries need of the solid modeler: the modeler geometry object and the B-rep
// access object it fills. The modeler itself is not built; these are its least interfaces.

#include "runtime/OdResult.h"
#include "runtime/OdRxObject.h"
#include "runtime/OdSmartPtr.h"

class OdModelerGeometry;
class OdStreamBuf;

// A B-rep access object: what a fill points it at.
class OdBrBrep {
 public:
  OdBrBrep() = default;
  virtual ~OdBrBrep() = default;
  // The model pointed at; null while the object is empty.
  const OdModelerGeometry* model() const { return m_model; }
  void setModel(const OdModelerGeometry* model) { m_model = model; }

 private:
  const OdModelerGeometry* m_model = nullptr;
};

class OdModelerGeometry : public OdRxObject {
 public:
  // Points the B-rep access object at the model (empty without one); false on error.
  virtual bool fillBrep(OdBrBrep& brep) const = 0;
  // Replaces the model by one read from a SAT or SAB stream; the type-and-version word goes to
  // the out parameter when one is given. 3 "Not implemented yet" here, for a modeler that reads none.
  virtual OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) {
    (void)stream;
    (void)typeAndVersion;
    (void)modelStreamFlag;
    return eNotImplementedYet;
  }
};

using OdModelerGeometryPtr = OdSmartPtr<OdModelerGeometry>;

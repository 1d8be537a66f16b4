#pragma once
// The module "RecomputeDimBlock": one recompute extension per dimension kind, attached to the nine
// dimension classes while the module is loaded. An extension builds the effective style of a
// dimension, runs the kind's recomputor and writes the block, the measurement and the text
// position back.

#include "dimension/OdDbDimensionRecomputePE.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDimRecomputor;
class OdDbDimStyleTableRecord;

class OdDbDimRecomputePEImpl : public OdDbDimensionRecomputePE {
 public:
  void updateMeasurement(OdDbDimension* dimension) override;
  void recomputeDimBlock(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void formatMeasurement(OdDbDimension* dimension, OdString& text, double measurement,
                         const OdString& userText) override;

 protected:
  OdSmartPtr<OdDimRecomputor> newRecomputor();
};

// The nine kinds: each creates the recomputor of its kind.
// clang-format off
#define ODDIM_RECOMPUTE_PE_KINDS(X)              \
  X(OdDbAlignedDimRecomputePEImpl, aligned)        \
  X(OdDbRotatedDimRecomputePEImpl, rotated)        \
  X(OdDb2LineAngularDimRecomputePEImpl, angular2)  \
  X(OdDb3PointAngularDimRecomputePEImpl, angular3) \
  X(OdDbRadialDimRecomputePEImpl, radial)          \
  X(OdDbDiametricDimRecomputePEImpl, diametric)    \
  X(OdDbOrdinateDimRecomputePEImpl, ordinate)      \
  X(OdDbArcDimRecomputePEImpl, arc)                \
  X(OdDbRadialDimLargeRecomputePEImpl, radialLarge)
// clang-format on

// clang-format off
#define ODDIM_DECLARE_PE_KIND(Name, field)   \
  class Name : public OdDbDimRecomputePEImpl { \
   public:                                      \
    OdRxObjectPtr createRecomputor() override;  \
  };
// clang-format on
ODDIM_RECOMPUTE_PE_KINDS(ODDIM_DECLARE_PE_KIND)
#undef ODDIM_DECLARE_PE_KIND

class OdRecomputeDimBlockModule : public OdRxModule {
 public:
  // OdError 254 when the dimension classes are not registered yet.
  void initializeModule() override;
  void uninitializeModule() override;

 private:
#define ODDIM_PE_FIELD(Name, field) OdStaticRxObject<Name> m_##field;
  ODDIM_RECOMPUTE_PE_KINDS(ODDIM_PE_FIELD)
#undef ODDIM_PE_FIELD
  OdRxModule* m_databaseModule = nullptr;
};

// The static module table's entry for "RecomputeDimBlock".
OdRxModule* createRecomputeDimBlockModule(const OdString& moduleName);

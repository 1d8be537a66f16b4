#pragma once
// The object context extensions of dimensions, leaders and tolerance frames: the record each kind
// makes for a new annotation scale.

#include "database/entity/OdDbObjectContextInterface.h"

class OdDbObjectContextLeaderPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextLeaderPE);
  OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const override;
};

class OdDbObjectContextFcfPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextFcfPE);
  OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const override;
};

// Dimensions: only the first record keeps the dimension's block; a scale added later gets its
// block when the dimension is recomputed for it.
class OdDbObjectContextDimPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextDimPE);
  OdResult addContext(OdDbObject* object, const OdDbObjectContext* context) const override;
};

#define ODDB_DIMENSION_CONTEXT_PE(Name, Base)                                                    \
  class Name : public Base {                                                                     \
   public:                                                                                       \
    ODRX_DECLARE_MEMBERS(Name);                                                                  \
    OdDbObjectContextDataPtr createContextData(const OdDbObject* object,                         \
                                               const OdDbObjectContext* context) const override; \
  }

ODDB_DIMENSION_CONTEXT_PE(OdDbObjectContextAlDimPE, OdDbObjectContextDimPE);
ODDB_DIMENSION_CONTEXT_PE(OdDbObjectContextAngDimPE, OdDbObjectContextDimPE);
ODDB_DIMENSION_CONTEXT_PE(OdDbObjectContextDmDimPE, OdDbObjectContextDimPE);
ODDB_DIMENSION_CONTEXT_PE(OdDbObjectContextOrdDimPE, OdDbObjectContextDimPE);
ODDB_DIMENSION_CONTEXT_PE(OdDbObjectContextRaDimPE, OdDbObjectContextDimPE);
ODDB_DIMENSION_CONTEXT_PE(OdDbObjectContextRaDimLrgPE, OdDbObjectContextRaDimPE);

#undef ODDB_DIMENSION_CONTEXT_PE

void odDbRegisterDimensionObjectContextPEs();
void odDbUnregisterDimensionObjectContextPEs();

#pragma once
// How a material's texture is projected onto an entity. Entities keep it in their extended data under
// "ACAD_MATERIAL_MAPPER" (and "ACAD_MATERIAL_MAPPER_2" for unequal tilings) and hold a parsed copy.

#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdDbMaterialMapping : public OdRxObject {
 public:
  // A fresh record: projection, tilings and auto-transform 1, identity transform.
  static OdSmartPtr<OdDbMaterialMapping> createObject();

  OdDbMaterialMapping& operator=(const OdDbMaterialMapping& other);

  OdInt32 projection = 1;
  OdInt32 uTiling = 1;
  OdInt32 vTiling = 1;
  OdInt32 autoTransform = 1;
  OdGeMatrix3d transform;

 protected:
  OdDbMaterialMapping() = default;
  OdDbMaterialMapping(const OdDbMaterialMapping&) = default;
  ~OdDbMaterialMapping() override = default;
};

using OdDbMaterialMappingPtr = OdSmartPtr<OdDbMaterialMapping>;

// The "ACAD_MATERIAL_MAPPER" chain (1001 item first); null when it does not hold a whole record.
OdDbMaterialMappingPtr parseMaterialMapperXData(const OdResBuf* chain);
// Overwrites the tilings from an "ACAD_MATERIAL_MAPPER_2" chain; a malformed chain changes nothing.
void applyMaterialMapperTiling(OdDbMaterialMapping& mapper, const OdResBuf* chain);
// The two chains, each starting with its 1001 item; the second is null when the tilings are equal.
OdResBufPtr buildMaterialMapperXData(const OdDbMaterialMapping& mapper);
OdResBufPtr buildMaterialMapperTilingXData(const OdDbMaterialMapping& mapper);

#pragma once
// What the entity's filing shares with the loaders and with the other entity sources: the lineweight
// codes of the DWG entity record, the compact record of the memory filers and the DXF layer fix-up.

#include "database/filers/OdDbDxfLoadController.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbEntity;
class OdDbEntityImpl;
class OdDbDwgFiler;
class OdDbAuditInfo;

// The DWG code of a lineweight (index of the first equal entry of the table), -1 when it has none.
OdInt32 lineweightToDwgCode(OdInt32 lineweight);
// The lineweight of a DWG code; 0 for a code above 31.
OdInt32 dwgCodeToLineweight(OdInt32 code);

void writeEntityCompactRecord(const OdDbEntity* entity, OdDbEntityImpl* impl, OdDbDwgFiler* filer);
void readEntityCompactRecord(OdDbEntity* entity, OdDbEntityImpl* impl, OdDbDwgFiler* filer);

// A DXF entity naming a layer that does not exist: once the file is read the layer is found (the
// file may define it further on) or made, and set.
class MissingLayerReferenceResolver : public DxfLoadResolver {
 public:
  MissingLayerReferenceResolver(const OdDbObjectId& entityId, const OdString& layerName);
  // Nothing for an erased or missing entity.
  void resolve() override;

  const OdDbObjectId& entityId() const { return m_entityId; }
  const OdString& layerName() const { return m_layerName; }

 private:
  OdDbObjectId m_entityId;
  OdString m_layerName;
};

// A normal or direction read from a file, made a unit vector. A zero-length one becomes (0, 0, 1).
// Either change is reported for the object: to the audit information when given, else to the host.
void normalizeLoadedVector(OdGeVector3d& result, const OdGeVector3d& read, OdDbAuditInfo* auditInfo,
                           const OdDbObjectId& objectId);
// Nearly every entity lies in the world plane: the unit Z axis is its own normal, answered inline.
inline bool isLoadedUnitZ(const OdGeVector3d& read) { return read.x == 0.0 && read.y == 0.0 && read.z == 1.0; }

#pragma once
// A block reference's data for one annotation scale: its position in the object coordinate
// system, its rotation and its scale factors at that scale.

#include "database/entity/OdDbObjectContextInterface.h"
#include "database/entity/OdDbContextDataObject.h"
#include "geometry/math/OdGeScale3d.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbBlkRefObjectContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBlkRefObjectContextData);

  static OdSmartPtr<OdDbBlkRefObjectContextData> createObject();

  // Own operations, in their fixed order.
  virtual OdGePoint3d positionOf() const { return m_position; }
  virtual double rotationOf() const { return m_rotation; }
  virtual OdGeScale3d scaleFactorsOf() const { return m_scale; }
  virtual void assignPosition(const OdGePoint3d& position) { m_position = position; }
  virtual void assignRotation(double rotation) { m_rotation = rotation; }
  virtual void assignScaleFactors(const OdGeScale3d& scale) { m_scale = scale; }

  // The same values under the names the block reference uses.
  OdGePoint3d fetchContextPosition() const { return m_position; }
  void assignContextPosition(const OdGePoint3d& position) { m_position = position; }
  double fetchContextRotation() const { return m_rotation; }
  void assignContextRotation(double rotation) { m_rotation = rotation; }
  OdGeScale3d fetchContextScaleFactors() const { return m_scale; }
  void assignContextScaleFactors(const OdGeScale3d& scale) { m_scale = scale; }

  // A record of the same class is copied whole; a block reference (of any kind) gives its position
  // (in its own coordinates), rotation and scale factors; anything else is passed over.
  void copyContentsFrom(const OdRxObject* source) override;
  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;
  // A block reference takes the position (back in world coordinates), rotation and scale factors.
  void applyToEntity(OdDbEntity* entity) const override;

  // Rotation, position and the three scale factors (DXF 50, 10, 41 to 43).
  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

 private:
  OdGePoint3d m_position;
  double m_rotation = 0.0;
  OdGeScale3d m_scale;
};

using OdDbBlkRefObjectContextDataPtr = OdSmartPtr<OdDbBlkRefObjectContextData>;

// The object context extension of block references: a scale added, removed or made the default on
// the reference is on its attributes too.
class OdDbObjectContextBlkRefPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextBlkRefPE);
  OdResult addContext(OdDbObject* object, const OdDbObjectContext* context) const override;
  OdResult removeContext(OdDbObject* object, const OdDbObjectContext* context) const override;
  OdResult setDefaultContext(OdDbObject* object, const OdDbObjectContext* context) const override;
  OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const override;
};

void odDbRegisterBlkRefObjectContextPE();
void odDbUnregisterBlkRefObjectContextPE();

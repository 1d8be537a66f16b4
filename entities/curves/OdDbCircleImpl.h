#pragma once
// Circle and arc data; the arc adds its start and end angle (radians about the normal, in the
// normal's arbitrary-axis frame). The centre is kept in world coordinates.

#include "entities/polylines/OdDb2dEntityImpl.h"

class OdDbObject;
class OdDbArcImpl;

class OdDbCircleImpl : public OdDb2dEntityImpl {
 public:
  static OdDbCircleImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbCircleImpl*>(OdDbObjectImpl::getImpl(object));
  }
  // The subclass groups of the newer DXF format.
  virtual OdResult readDxfData(OdDbDxfFiler* filer);
  virtual void writeDxfData(OdDbDxfFiler* filer) const;
  virtual OdResult readDwgData(OdDbDwgFiler* filer);
  virtual void writeDwgData(OdDbDwgFiler* filer) const;
  // The groups of the old (R12) DXF format; arc is this object's arc part, or null for a circle.
  OdResult readDxfDataR12(OdDbDxfFiler* filer, OdDbArcImpl* arc);
  void writeDxfDataR12(OdDbDxfFiler* filer, const OdDbArcImpl* arc) const;
  // 137 for a matrix that does not keep the circle round.
  OdResult transformPlane(const OdGeMatrix3d& xform) override;

  OdGePoint3d pointAtAngle(double angle) const;

  double m_radius = 0.0;
  OdGePoint3d m_center;
};

class OdDbArcImpl : public OdDbCircleImpl {
 public:
  static OdDbArcImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbArcImpl*>(OdDbObjectImpl::getImpl(object));
  }
  OdResult readDxfData(OdDbDxfFiler* filer) override;
  void writeDxfData(OdDbDxfFiler* filer) const override;
  OdResult readDwgData(OdDbDwgFiler* filer) override;
  void writeDwgData(OdDbDwgFiler* filer) const override;
  OdResult transformPlane(const OdGeMatrix3d& xform) override;

  // In [start, start + 2pi).
  double endParam() const;
  // What the arc draws from its start angle: in [0, 2pi], a whole turn stored any way a circle.
  double sweep() const;
  // The angle groups 50 and 51 of both DXF formats, stored as the file holds them until
  // setFileAngles takes the pair; false for another group.
  bool readAngleGroup(OdDbDxfFiler* filer, int code);
  // Stores a start and end angle read from a file (DWG, DXF, a stream of its own).
  void setFileAngles(double start, double end);
  // The same of an R12 file (DXF or DWG), whose angles each lie within one turn: one beyond it is
  // brought into it, unless the pair lies whole turns apart, which is a whole circle.
  void setR12FileAngles(double start, double end);
  void writeAngleGroups(OdDbDxfFiler* filer) const;

  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
};

class OdDbEllipse;

namespace entfile {

// The ellipse a circle or arc of the given geometry becomes under the matrix: the source's extended
// and common data, the curve, then the transform. OdError when any step fails.
void fillTransformedEllipse(OdDbEllipse* ellipse, const OdDbEntity* source, const OdGePoint3d& center,
                            const OdGeVector3d& normal, double radius, double start, double end,
                            const OdGeMatrix3d& xform);

}  // namespace entfile

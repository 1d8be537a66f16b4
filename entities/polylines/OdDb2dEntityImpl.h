#pragma once
// Planar entity data shared by lines, points, circles and arcs: the extrusion normal and the
// thickness along it. Also small filing helpers the simple entities share.

#include "database/entity/OdDbEntityImpl.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbFiler;
class OdDbAuditInfo;

class OdDb2dEntityImpl : public OdDbEntityImpl {
 public:
  double thickness() const override { return m_thickness; }
  void setThickness(double thickness) override { m_thickness = thickness; }

  // Transforms the normal, scales the thickness by the change of its length and makes it unit
  // again. Classes with further geometry transform it first and then call this.
  virtual OdResult transformPlane(const OdGeMatrix3d& xform);
  // A vector read from a file, made unit length ((0, 0, 1) for one too short), becomes the normal;
  // repairs are reported to the audit info when given, else to the host. Nothing else changes.
  void setNormalFromLoadedVector(const OdGeVector3d& read, OdDbAuditInfo* auditInfo, const OdDbObjectId& object);

  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  double m_thickness = 0.0;
};

// The same 2D point within 1e-10 per coordinate, both bounds included; a NaN difference does not
// make the points differ.
bool pointsEqual2d(const OdGeFlatPoint& first, const OdGeFlatPoint& second);

namespace entfile {

// The normal equals (0, 0, 1) within 1e-10 per component.
bool isDefaultNormal(const OdGeVector3d& normal);
// The file kind, version and compact DWG stream tests of the readers and writers.
bool isFileFiler(const OdDbFiler* filer);
bool isBagFiler(const OdDbFiler* filer);
int versionOf(const OdDbFiler* filer);
// R2000 and later file streams use the compact point forms.
bool usesCompactForm(OdDbDwgFiler* filer);
// A vector read from a file made unit length (zero becomes (0, 0, 1)), changes reported.
OdGeVector3d normalized(const OdGeVector3d& read, const OdDbFiler* filer, const OdDbEntityImpl* impl);
// Writes a vector unless it is (0, 0, 1), or always for a bag filer; precision 16.
void writeNormalUnlessDefault(OdDbDxfFiler* filer, int groupCode, const OdGeVector3d& normal, bool alwaysForBag);
// Points between world and the arbitrary-axis frame of a normal (unchanged for the default normal).
OdGePoint3d ocsToWorld(const OdGePoint3d& p, const OdGeVector3d& normal);
OdGePoint3d worldToOcs(const OdGePoint3d& p, const OdGeVector3d& normal);

}  // namespace entfile

#include "entities/polylines/OdDb2dEntityImpl.h"

#include <cmath>

#include "database/object/OdAuditInfo.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStream.h"

OdResult OdDb2dEntityImpl::transformPlane(const OdGeMatrix3d& xform) {
  OdGeVector3d normal = m_normal;
  normal.transformBy(xform);
  const double length = normal.length();
  // A matrix of non-finite entries would leave nothing usable: the plane stays as it was.
  if (!std::isfinite(length)) return eOk;
  // The thickness follows the normal's scale even when the matrix flattens it; a collapsed normal
  // keeps its old direction, as a zero one would poison every later use.
  m_thickness *= length;
  if (length > 1e-10) m_normal = normal / length;
  return eOk;
}

void OdDb2dEntityImpl::setNormalFromLoadedVector(const OdGeVector3d& read, OdDbAuditInfo* auditInfo,
                                                 const OdDbObjectId& object) {
  OdGeVector3d normal;
  normalizeLoadedVector(normal, read, auditInfo, object);
  m_normal = normal;
}

bool pointsEqual2d(const OdGeFlatPoint& first, const OdGeFlatPoint& second) {
  const double dx = first.x - second.x;
  if (dx > 1e-10 || dx < -1e-10) return false;
  const double dy = first.y - second.y;
  return !(dy > 1e-10 || dy < -1e-10);
}

namespace entfile {

bool isDefaultNormal(const OdGeVector3d& n) {
  return std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10;
}

bool isFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

bool isBagFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kBagFiler; }

int versionOf(const OdDbFiler* filer) { return static_cast<int>(filer->fileVersion()); }

bool usesCompactForm(OdDbDwgFiler* filer) {
  return versionOf(filer) >= OdDb::kDwgVersionAC1500 && isFileFiler(filer) &&
         dynamic_cast<OdDwgStream*>(filer) != nullptr;
}

OdGeVector3d normalized(const OdGeVector3d& read, const OdDbFiler* filer, const OdDbEntityImpl* impl) {
  // Every loaded entity of this kind comes here: the common normal needs no audit information.
  if (isLoadedUnitZ(read)) return read;
  OdGeVector3d result;
  normalizeLoadedVector(result, read, filerAuditInfo(filer), impl->m_id);
  return result;
}

void writeNormalUnlessDefault(OdDbDxfFiler* filer, int groupCode, const OdGeVector3d& normal, bool alwaysForBag) {
  if ((alwaysForBag && isBagFiler(filer)) || filer->writesDefaultValues() || !isDefaultNormal(normal))
    filer->writeVector3d(groupCode, normal, 16);
}

OdGePoint3d ocsToWorld(const OdGePoint3d& p, const OdGeVector3d& normal) {
  if (isDefaultNormal(normal)) return p;
  OdGePoint3d q = p;
  return q.transformBy(OdGeMatrix3d::normalFrameToWorld(normal));
}

OdGePoint3d worldToOcs(const OdGePoint3d& p, const OdGeVector3d& normal) {
  if (isDefaultNormal(normal)) return p;
  OdGePoint3d q = p;
  return q.transformBy(OdGeMatrix3d::worldToNormalFrame(normal));
}

}  // namespace entfile

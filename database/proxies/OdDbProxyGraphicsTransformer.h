#pragma once
// A proxy graphics recorder that transforms what it records by a matrix: points by the matrix,
// normals and directions as vectors, radii and text sizes by the largest axis scale; a lightweight
// polyline entity takes the matrix before its record is written. Clip records are written
// untransformed.

#include "database/proxies/OdDbProxyGraphicsSaver.h"
#include "geometry/math/OdGeMatrix3d.h"

class OdGrDataTransformer : public OdStaticRxObject<OdGrDataSaver> {
 public:
  OdGrDataTransformer() = default;
  explicit OdGrDataTransformer(const OdGeMatrix3d& xform) : m_xform(xform) {}

  const OdGeMatrix3d& currentTransform() const { return m_xform; }

  // The geometry after a pushed transform is recorded transformed already, so the pushed matrix is
  // recorded as seen through the matrix (M T M^-1); a normal's frame is pushed as its matrix.
  void stackMatrix(const OdGeMatrix3d& xform) override;
  void stackMatrixFromNormal(const OdGeVector3d& normal) override;

 protected:
  OdGePoint3d mapPoint(const OdGePoint3d& p) const override;
  OdGeVector3d mapVector(const OdGeVector3d& v) const override;
  double mapLength(double length) const override;
  void mapBox(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const override;
  const OdGeMatrix3d* recordedTransform() const override { return &m_xform; }

  OdGeMatrix3d m_xform;
};

#pragma once
// The recorder of the R14 and older form: no transform records; pushed transforms are applied to
// the geometry instead, and popping restores the transform saved at the push.

#include <forward_list>

#include "database/proxies/OdDbProxyGraphicsTransformer.h"

class OdGrDataSaverR14 : public OdGrDataTransformer {
 public:
  OdGrDataSaverR14() = default;
  explicit OdGrDataSaverR14(const OdGeMatrix3d& xform) : OdGrDataTransformer(xform) {}

  void stackMatrix(const OdGeMatrix3d& xform) override;
  void stackMatrixFromNormal(const OdGeVector3d& normal) override;
  void unstackMatrix() override;

 private:
  std::forward_list<OdGeMatrix3d> m_saved;
};

#pragma once
// The analytic surface an older surface body stands for: plain records that file themselves in
// DWG and DXF and are handed back unchanged; nothing computes with them.

#include <memory>

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdTypes.h"
#include "runtime/errors/OdResult.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

class OdAsSurface {
 public:
  virtual ~OdAsSurface() = default;
  virtual int kindCode() const = 0;
  virtual OdResult readDwg(OdDbDwgFiler* filer) = 0;
  virtual void writeDwg(OdDbDwgFiler* filer) const = 0;
  // Groups in any order up to the end of the object's data; unknown groups are passed over.
  virtual OdResult readDxf(OdDbDxfFiler* filer) = 0;
  // The kind group first (73 for the undefined kind, 72 for the others), then the fields.
  virtual OdResult writeDxf(OdDbDxfFiler* filer) const = 0;
};

class OdAsUndefined : public OdAsSurface {
 public:
  int kindCode() const override { return 0; }
  OdResult readDwg(OdDbDwgFiler* filer) override;
  void writeDwg(OdDbDwgFiler* filer) const override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  OdResult writeDxf(OdDbDxfFiler* filer) const override;

  OdInt16 word1 = 0;
  OdInt16 word2 = 0;
  double value = 0.0;
};

// Cylinder (1), cone (2), sphere (3) and torus (4) share one layout; the reals a kind files are
// those its DXF group codes name.
class OdAsPlacedSurface : public OdAsSurface {
 public:
  OdResult readDwg(OdDbDwgFiler* filer) override;
  void writeDwg(OdDbDwgFiler* filer) const override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  OdResult writeDxf(OdDbDxfFiler* filer) const override;

  OdGePoint3d origin;
  OdGeVector3d axis;
  OdGeVector3d reference;
  double startAngle = 0.0;
  double endAngle = 0.0;
  double real42 = 0.0;
  double real43 = 0.0;
  double real44 = 0.0;

 protected:
  virtual bool filesReal43() const = 0;
  virtual bool filesReal44() const = 0;
};

class OdAsCylinder : public OdAsPlacedSurface {
 public:
  int kindCode() const override { return 1; }

 protected:
  bool filesReal43() const override { return false; }
  bool filesReal44() const override { return true; }
};

class OdAsCone : public OdAsPlacedSurface {
 public:
  int kindCode() const override { return 2; }

 protected:
  bool filesReal43() const override { return true; }
  bool filesReal44() const override { return true; }
};

class OdAsSphere : public OdAsPlacedSurface {
 public:
  int kindCode() const override { return 3; }

 protected:
  bool filesReal43() const override { return false; }
  bool filesReal44() const override { return false; }
};

class OdAsTorus : public OdAsPlacedSurface {
 public:
  int kindCode() const override { return 4; }

 protected:
  bool filesReal43() const override { return true; }
  bool filesReal44() const override { return false; }
};

class OdAsRevolve : public OdAsSurface {
 public:
  int kindCode() const override { return 5; }
  OdResult readDwg(OdDbDwgFiler* filer) override;
  void writeDwg(OdDbDwgFiler* filer) const override;
  // OdError_InvalidIndex for a weight beyond the control points.
  OdResult readDxf(OdDbDxfFiler* filer) override;
  OdResult writeDxf(OdDbDxfFiler* filer) const override;

  OdGePoint3d origin;
  OdGeVector3d axis;
  double startAngle = 0.0;
  double endAngle = 0.0;
  OdInt16 order = 0;
  OdGeDoubleArray knots;
  OdGePoint3dArray controlPoints;
  OdGeDoubleArray weights;  // empty when not rational
};

// The description of a kind 0 to 5; null for any other kind.
std::unique_ptr<OdAsSurface> makeAsSurface(int kind);

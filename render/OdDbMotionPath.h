#pragma once
// Camera animation data a drawing stores: a motion path tying three objects and three settings
// together, and the named paths along a curve entity or at one point. They are kept and written back;
// nothing here animates them.

#include <memory>

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"

class OdGeCurve3d;

class OdDbMotionPath : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbMotionPath);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbMotionPath> newInstance();

  OdInt32 frameCount() const;
  OdInt32 frameRate() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbMotionPath() override = default;
};
using OdDbMotionPathPtr = OdSmartPtr<OdDbMotionPath>;

// A path a camera or its target follows; made only as one of its two kinds.
class OdDbNamedPath : public OdDbObject {
 public:
  static OdRxClass* g_classDesc;
  // Null while the class is not registered; it has no constructor function.
  static OdRxClass* desc();
  OdRxClass* classDescriptor() const override;
  OdRxObject* queryInterface(const OdRxClass* asked) const override;
  static void rxInit();
  static void rxUninit();
  // A new curve the caller owns; eNotApplicable (curve untouched) when the path has no geometry.
  virtual OdResult pathGeometry(std::unique_ptr<OdGeCurve3d>& curve) const = 0;

 protected:
  explicit OdDbNamedPath(OdDbObjectImpl* impl);
  ~OdDbNamedPath() override = default;
};
using OdDbNamedPathPtr = OdSmartPtr<OdDbNamedPath>;

class OdDbCurvePath : public OdDbNamedPath {
  ODDB_DECLARE_MEMBERS(OdDbCurvePath);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbCurvePath> newInstance();

  void setCurveEntityId(const OdDbObjectId& id);
  // The curve of a line, arc, circle, ellipse, lightweight polyline or spline.
  OdResult pathGeometry(std::unique_ptr<OdGeCurve3d>& curve) const override;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbCurvePath() override = default;
};
using OdDbCurvePathPtr = OdSmartPtr<OdDbCurvePath>;

class OdDbPointPath : public OdDbNamedPath {
  ODDB_DECLARE_MEMBERS(OdDbPointPath);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbPointPath> newInstance();

  void setPathPoint(const OdGePoint3d& point);
  // A zero-length segment at the point.
  OdResult pathGeometry(std::unique_ptr<OdGeCurve3d>& curve) const override;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbPointPath() override = default;
};
using OdDbPointPathPtr = OdSmartPtr<OdDbPointPath>;

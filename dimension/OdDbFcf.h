#pragma once
// The feature control frame ("AcDbFcf", DXF "TOLERANCE"): rows of boxes holding geometric
// tolerance texts. The text is MText contents; a line feed or "\P" ends a row, "%%v" ends a box.
// Text height, colours and the frame's scale come from a dimension style with per-frame overrides.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdDbFcf;
using OdDbFcfPtr = OdSmartPtr<OdDbFcf>;

class OdDbFcf : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbFcf);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbFcfPtr createObject();

  virtual void assignText(const OdString& text);
  virtual OdString fetchText() const;
  virtual void assignLocation(const OdGePoint3d& point);
  virtual OdGePoint3d fetchLocation() const;
  // Neither vector is normalised.
  virtual void assignOrientation(const OdGeVector3d& normal, const OdGeVector3d& direction);
  virtual OdGeVector3d fetchNormal() const;
  virtual OdGeVector3d fetchDirection() const;
  // Moves the frame's reactor link from the old style to the new one.
  virtual void assignDimensionStyleId(const OdDbObjectId& styleId);
  virtual OdDbObjectId fetchDimensionStyleId() const;
  // Top-left, top-right, bottom-right and bottom-left of the laid-out frame.
  virtual void boundingPoints(OdGePoint3dArray& points) const;
  // The right-hand outline of the rows, from the top-left corner round to the bottom-left one.
  virtual void boundingOutline(OdGePoint3dArray& points) const;

  // The text height and gap in force (override, else style).
  double fetchDimtxt() const;
  double fetchDimgap() const;

  // A change of the frame's dimension style reaches its watcher, which marks it changed.
  void notificationHookE(const OdDbObject* object) override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  // 137 unless the matrix is orthogonal with one uniform scale; scales DIMTXT and DIMGAP.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbFcf() override = default;
};

// The frame's own location and direction (not those of an annotation scale), as the context data
// of its scales copy them, and their replacement.
void odDbFcfOwnPlacement(const OdDbFcf* frame, OdGePoint3d& location, OdGeVector3d& direction);
void odDbFcfAssignOwnPlacement(OdDbFcf* frame, const OdGePoint3d& location, const OdGeVector3d& direction);

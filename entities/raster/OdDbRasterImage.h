#pragma once
// A picture placed in the drawing: a parallelogram from an insertion point and two pixel vectors,
// showing the pixels its image definition loads, optionally clipped, with or without a frame.

#include "entities/raster/OdDbImage.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"

class OdDbRasterImage;
using OdDbRasterImagePtr = OdSmartPtr<OdDbRasterImage>;
class OdGiCommonDraw;

class OdDbRasterImage : public OdDbImage {
 public:
  // Registered as "AcDbRasterImage" ("IMAGE", application "ISM").
  ODRX_DECLARE_MEMBERS(OdDbRasterImage);

  enum DisplayOption : OdUInt8 { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };

  explicit OdDbRasterImage(OdDbEntityImpl* impl);
  static OdRxObjectPtr newPairedObject();
  static OdDbRasterImagePtr createObject();

  void fetchOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const;
  // False (nothing stored) for a picture smaller than one pixel either way.
  bool assignOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  OdDbObjectId definitionId() const;
  void assignDefinitionId(const OdDbObjectId& id);
  OdDbObjectId reactorId() const;
  void imageSizeInPixels(double& width, double& height, bool cachedOnly) const;
  bool hasDisplayOption(OdUInt8 bit) const;
  void assignDisplayOption(OdUInt8 bit, bool on);
  OdUInt8 brightness() const;
  void assignBrightness(OdUInt8 value);
  void assignContrast(OdUInt8 value);
  bool clipEnabled() const;
  bool isClipInverted() const;
  void assignClipInverted(bool inverted);
  // The inverted clip as one ordinary polygon (the keyhole), in pixel coordinates.
  void keyholeBoundary(OdArray<OdGeFlatPoint>& result) const;
  // OdError 5 for fewer than two points.
  void assignClipBoundary(const OdArray<OdGeFlatPoint>& points);
  OdArray<OdGeFlatPoint> clipBoundary() const;
  // 0 none, 1 rectangle, 2 polygon, from the point count.
  int clipBoundaryKind() const;

  // Own virtual operations, in their fixed order.
  virtual void resetClipBoundary();
  virtual OdGeMatrix3d pixelToModelMatrix() const;

  // Appends the closed outline of the shown part, in world coordinates.
  void frameVertices(OdArray<OdGePoint3d>& points) const;
  // Whether a frame is drawn; the drawing's frame setting (1 without one) goes to settingOut.
  static bool imageFrameSetting(OdDbDatabase* database, const OdGiCommonDraw* draw, OdInt32& settingOut);

  // The image's DXF groups that follow its subclass marker (the wipeout has a marker of its own).
  void readImageDxfGroups(OdDbDxfFiler* filer);
  void writeImageDxfGroups(OdDbDxfFiler* filer) const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // A clip boundary of fewer than two points (reset to the whole picture) and a reactor id that
  // leads to no image definition reactor (set to null).
  void auditObject(OdDbAuditInfo* auditInfo) override;
  // A copy's reactor copy joins the persistent reactors of the copy's definition.
  OdDbObjectPtr makeDeepCopyDefault(OdDbIdMapping& idMap) const override;
  // A newly added image (outside loading) gets its definition reactor, attached to the definition,
  // and a boundary of the whole picture when it has none.
  void beforeCloseHook() override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;

 protected:
  ~OdDbRasterImage() override = default;
};

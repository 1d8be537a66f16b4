/*
 * Adds drawing calls in eye and device coordinates to the world geometry, each with an empty body,
 * so a derived context overrides just the ones it can draw. Calls return nothing, so a caller
 * cannot tell from them whether anything was drawn.
 */
#pragma once
// Geometry of a viewport drawing context: world geometry plus eye and device coordinates.

#include "gi/interfaces/OdGiGeometry.h"

// Names are enough here because the calls take these types by pointer and never look inside; an
// override that reads them has to include their definitions.
class OdGiRasterImage;
class OdGiMetafile;
class OdGiSelfGdiDrawable;
struct OdGeFlatPoint;

class OdGiViewportGeometry : public OdGiGeometry {
 public:
  ODRX_DECLARE_MEMBERS(OdGiViewportGeometry);

  // Virtual operations in their fixed order; nothing here.
  virtual void drawPolylineInEyeCoords(OdInt32 count, const OdGePoint3d* points) { (void)count, (void)points; }
  // Neither argument is read, so a null array or a count of zero is harmless in this body; an
  // override has to deal with both itself.
  virtual void drawPolygonInEyeCoords(OdInt32 count, const OdGePoint3d* points) { (void)count, (void)points; }
  // Device points still carry three coordinates, unlike the raster boundary below, which is made
  // of flat points.
  virtual void drawPolylineInDeviceCoords(OdInt32 count, const OdGePoint3d* points) { (void)count, (void)points; }
  virtual void drawPolygonInDeviceCoords(OdInt32 count, const OdGePoint3d* points) { (void)count, (void)points; }
  // Neutral adjustments are brightness 50, contrast 50, fade 0.
  virtual void drawRasterInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                        const OdGiRasterImage* image, OdUInt32 boundaryCount,
                                        const OdGeFlatPoint* boundary, bool transparency, double brightness,
                                        double contrast, double fade) {
    (void)origin, (void)u, (void)v, (void)image, (void)boundaryCount, (void)boundary, (void)transparency,
        (void)brightness, (void)contrast, (void)fade;
  }
  // The const qualifiers and parameter types are part of the signature: an override that differs
  // in one of them hides this call, and the empty body runs instead.
  virtual void drawMetafileInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                          const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) {
    (void)origin, (void)u, (void)v, (void)metafile, (void)dcAligned, (void)allowClipping;
  }
  virtual void drawOwnerDrawnInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                            const OdGiSelfGdiDrawable* drawable, bool dcAligned, bool allowClipping) {
    (void)origin, (void)u, (void)v, (void)drawable, (void)dcAligned, (void)allowClipping;
  }
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportGeometry, OdGiGeometry, OD_T("OdGiViewportGeometry"))

using OdGiViewportGeometryPtr = OdSmartPtr<OdGiViewportGeometry>;

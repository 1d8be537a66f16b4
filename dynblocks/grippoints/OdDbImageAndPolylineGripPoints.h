#pragma once
// Grip extensions of raster images (and wipeouts), heavy 2D and 3D polylines and paper-space
// viewports.

#include "database/entity/OdDbEntityOverrule.h"
#include "dynblocks/grippoints/OdGripPointsModule.h"

// The centre and either the four frame corners or the clip points; a corner drag scales about the
// opposite corner with the aspect kept, a clip point drag reshapes the clip.
class OdDbRasterImageGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// No grips; its ordinary vertices (not those fitting made) are its stretch points.
class OdDb2dPolylineGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                    const OdGeVector3d& offset) override;
};

// Ordinary vertices and control points; a spline-fit polyline is fitted again after a move. Its
// end snaps are the points the curve passes through.
class OdDb3dPolylineGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// The four corners of a rectangular viewport; dragging them resizes it and pans its view so that
// the model keeps its place on the sheet.
class OdDbViewportGripPointsPE : public OdDbEntityGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
};

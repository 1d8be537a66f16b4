#pragma once
// Grips of cameras (the camera, the middle of its line of sight and the target; moving them
// changes the camera's view) and the end-point snap of PDF underlays, which the PDF underlay
// module answers when a host supplies one.

#include "database/entity/OdDbEntityOverrule.h"
#include "dynblocks/grippoints/OdGripPointsModule.h"
#include "runtime/rx/OdRxModule.h"

class OdDbPdfReference;
class OdGiGeometry;

class OdDbCameraGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  // Grip 0 moves the camera, 2 the target; grip 1, or several at once, move both.
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

// What the module "PdfModuleVI" offers: it draws the underlay's geometry into the receiver.
class OdDbPdfUnderlaySnapModule : public OdRxModule {
 public:
  virtual OdResult drawUnderlayGeometry(const OdDbPdfReference* reference, OdGiGeometry* receiver) = 0;
};

// End points (mode 1) only: 3 for other modes, 446 while no PDF underlay module can be found.
class OdDbPdfUnderlayGripPointsPE : public OdDbEntityGripPointsPE {
 public:
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
};

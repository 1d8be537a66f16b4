#pragma once
// The view kept by view and viewport records and viewport entities: camera, size, clipping and
// shading, after the UCS fields.

#include "database/color/OdCmColor.h"
#include "database/tables/OdUCSInfo.h"
#include "geometry/flat/OdGeFlatPoint.h"

class OdDbObject;
class OdDbAuditInfo;

struct OdViInfo : OdUCSInfo {
  // View mode bits.
  enum : OdUInt8 {
    kPerspective = 0x01,
    kFrontClip = 0x02,
    kBackClip = 0x04,
    kUcsFollow = 0x08,
    kFrontClipAtEye = 0x10,
  };

  OdGeFlatPoint m_viewCenter;
  OdGeVector3d m_viewDirection{0.0, 0.0, 1.0};
  OdGePoint3d m_target;
  double m_height = 1.0;
  double m_lensLength = 50.0;
  double m_frontClip = 0.0;
  double m_backClip = 0.0;
  double m_twist = 0.0;
  OdUInt8 m_renderMode = 0;
  OdDbObjectId m_backgroundId;
  OdDbObjectId m_visualStyleId;
  OdUInt32 m_reserved = 0;
  bool m_defaultLightingOn = true;
  OdUInt8 m_defaultLightingType = 1;
  double m_brightness = 0.0;
  double m_contrast = 0.0;
  OdCmColor m_ambientColor;
  OdDbObjectId m_sunId;
  OdInt16 m_gridMajor = 5;
  OdUInt8 m_viewMode = kFrontClipAtEye;

  // The visual-style name of a render mode 0 to 6 ("2dWireframe" for any other value).
  static const OdChar* renderModeStyleName(int renderMode);

  // The view-parameter audit; the number of findings (fixed in fix mode).
  int audit(const OdDbObject* object, OdDbAuditInfo* auditInfo);

  // After reading a file: a record without visual style takes the one of its render mode (later
  // versions: "2dWireframe"). Takes write access on the object.
  void applyRenderModeVisualStyle(OdDbObject* object, int format, int version);
};

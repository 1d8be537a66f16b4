#pragma once
// The arc-aligned text's data and the layout that sets its characters along the arc.

#include "database/entity/OdDbEntityImpl.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbArc;
class OdDbDatabase;
class OdGiWorldDraw;

// One placed character (or escape unit) of the last layout, in the frame of the arc.
struct ArcTextCharRecord {
  OdString text;
  double width = 0.0;
  double advance = 0.0;
  double leftBearing = 0.0;
  double angle = 0.0;
  double cornerRadius = 0.0;
  OdGePoint3d position;
  OdGeVector3d direction;
  bool underlined = false;
  OdGePoint3d underlineStart;
  OdGePoint3d underlineEnd;
};

class OdArcAlignedTextImpl : public OdDbEntityImpl {
 public:
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  // A null style stands for the drawing's first text style, stored once looked up.
  OdDbObjectId resolvedStyleId();
  void copyArc(const OdDbArc* arc);

  OdDbObjectId m_styleId;
  OdString m_fontName;
  OdString m_bigFontName;
  double m_height = 0.0;
  double m_widthFactor = 1.0;
  bool m_underlined = false;
  bool m_shx = false;
  OdUInt8 m_pitchAndFamily = 0;
  OdUInt8 m_charset = 0;
  bool m_italic = false;
  bool m_bold = false;
  OdUInt16 m_textColorIndex = 256;
  bool m_reversed = false;
  OdInt16 m_alignment = 1;
  OdInt16 m_side = 1;
  OdInt16 m_auxiliary = 0;
  OdInt16 m_direction = 1;
  OdString m_text;
  double m_offset = 0.0;
  double m_rightOffset = 0.0;
  double m_leftOffset = 0.0;
  OdGePoint3d m_center;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  double m_radius = 0.0;
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  double m_spacing = 0.0;
  OdArray<ArcTextCharRecord> m_cache;
  OdDbObjectId m_arcId;
};

// The text split into units: one character, or a whole \U+XXXX or \M+NXXXX escape.
OdArray<OdString> arcTextUnits(const OdString& text);
// Lays the characters out when the cache is empty, then draws them from the cache.
void layOutArcText(OdArcAlignedTextImpl& text, OdGiWorldDraw* worldDraw, OdDbDatabase* database);

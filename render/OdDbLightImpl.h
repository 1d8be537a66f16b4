#pragma once
// The fields of a light, shared by its record code and its drawing code.

#include <cmath>

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntityImpl.h"
#include "solid/OdPhotometricWeb.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiLightTraitsData.h"
#include "render/OdDbLight.h"

class OdDbLightImpl : public OdDbEntityImpl {
 public:
  OdDbLightImpl() {
    m_color.setTrueColorRgb(255, 255, 255);
    m_shadows.mode = 0;
  }
  OdInt32 m_classVersion = 1;
  OdString m_name;
  OdInt32 m_type = OdDbLight::kSpot;
  bool m_on = true;
  bool m_plotGlyph = false;
  OdCmColor m_color;
  double m_intensity = 1.0;
  OdGePoint3d m_position;
  OdGePoint3d m_target{1.0, 1.0, 1.0};
  OdGiLightAttenuation m_attenuation;
  double m_hotspot = 0.7853981633974483;
  double m_falloff = 0.8726646259971648;
  OdGiShadowParameters m_shadows;
  bool m_photometric = false;
  OdInt32 m_intensityMethod = 0;
  double m_physicalIntensity = 1500.0;
  double m_illuminanceDistance = 1.0;
  OdInt32 m_lampColorType = 1;
  double m_lampTemperature = 3600.0;
  OdInt32 m_lampPreset = 0;
  OdString m_webFile;
  double m_webRotation[3] = {0.0, 0.0, 0.0};
  bool m_hasTarget = false;
  OdInt32 m_glyphDisplay = 0;
  double m_extra49 = 0.0, m_extra50 = 0.0, m_extra51 = 0.0;
  double m_directionY = 1.0, m_directionNegX = 0.0;
  double m_extra55 = 0.0;
  double m_lampRgb[3] = {1.0, 1.0, 1.0};
  OdInt32 m_webDataState = -1;  // -1 not asked yet, 0 failed, 1 loaded
  // Highlighted with its cones, limits and target line drawn.
  bool m_highlighted = false;
  PhotometricWeb m_webData;

  // Peak intensity in candela from the physical intensity by its method.
  double candelaIntensity(const OdDbLight* light);
  void lampColorRgbValue(double rgb[3]) const;
  // Loads the web file once; a failure is remembered.
  bool ensureWebData(const OdDbLight* light);
  // The angle of the cone the loaded web lights, radians.
  double webConeAngle() const;
  // Whether a highlighted light has cones, limits or a target line to show under these lighting units.
  bool canShowExtras(int lightingUnits) const;

  // Takes back what a file kept apart: the photometric xrecord and the saved-by marker.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void readPhotometricXrecord(OdDbObject* object);
  // Puts the photometric values into their xrecord, then erases the light for files that cannot
  // hold lights or marks it for versions up to 25.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void writePhotometricXrecord(OdDbObject* object);

  void updateDirectionTerms() {
    const OdGeVector3d d = m_target - m_position;
    const double length = std::sqrt(d.x * d.x + d.y * d.y);
    m_directionY = 1.0;
    m_directionNegX = 0.0;
    if (length > 1e-10) {
      m_directionY = d.y / length;
      m_directionNegX = -d.x / length;
    }
  }
};

// Factors of the uniform cubic B-spline basis, row-major, before their 1/6.
void bsplineBasisMatrix(OdGeMatrix3d& matrix);
// RGB factors of a colour temperature in kelvin, held to 1000..20000.
void kelvinToRgb(double kelvin, double rgb[3]);
// RGB factors of a lamp preset 0..13; false for any other preset (black then).
bool lampColorFromPreset(OdInt32 preset, double rgb[3]);

inline OdDbLightImpl* implOf(const OdDbLight* light) {
  return static_cast<OdDbLightImpl*>(OdDbObjectImpl::getImpl(light));
}

#pragma once
// The sun of a drawing: whether it shines, its intensity, colour and shadows, and the local date
// and time its position is worked out for. The position is not filed: it comes from the date and
// time with the drawing's LATITUDE, LONGITUDE, TIMEZONE and NORTHDIRECTION, and is kept until one
// of them changes. To the graphics system the sun is a distant light marked as sunlight.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiLightTraitsData.h"
#include "runtime/base/OdJulianDateTime.h"
#include "gi/interfaces/OdGiSkyBackgroundTraits.h"

class OdDbSun : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbSun);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbSun> newInstance();

  bool isOn() const;
  void setOn(bool on);
  double intensity() const;
  void setIntensity(double intensity);
  OdCmColor sunColor() const;
  void setSunColor(const OdCmColor& color);
  OdGiShadowParameters shadowParameters() const;
  void setShadowParameters(const OdGiShadowParameters& parameters);
  OdJulianDateTime dateTime() const;
  void setDateTime(const OdJulianDateTime& localTime);
  bool isDaylightSaving() const;

  // Degrees; worked out again only when an input changed. They throw eNoDatabase for a sun that
  // is not in a drawing.
  double azimuth() const;
  double altitude() const;
  OdGeVector3d sunDirection() const;
  // Degrees, from -180 to 180 and from -90 to 90; eInvalidInput outside, nothing changed. The
  // value holds until an input of the position changes.
  OdResult setAzimuth(double degrees);
  OdResult setAltitude(double degrees);
  // Stored as given, with the angles derived from it.
  void setSunDirection(const OdGeVector3d& direction);

  // The sky values live in an xrecord of the sun's extension dictionary, not in its record. The
  // setter makes the values' sun direction the sun's and writes a new xrecord. The getter fills
  // the values: the defaults with the sun's direction when there is no xrecord, those of the
  // xrecord when it is whole, and nothing changed when it is damaged or cut short.
  void setSkyParameters(const OdGiSkyParameters& values);
  void skyParameters(OdGiSkyParameters& values) const;

  // The operations by their record names, as above; the daylight-saving flag is one of the
  // position's inputs.
  bool fetchOnState() const;
  void assignOnState(bool on);
  double fetchIntensity() const;
  void assignIntensity(double intensity);
  OdCmColor fetchColour() const;
  void assignColour(const OdCmColor& color);
  OdGiShadowParameters fetchShadowSettings() const;
  void assignShadowSettings(const OdGiShadowParameters& parameters);
  void assignDateTime(const OdJulianDateTime& localTime);
  OdJulianDateTime fetchDateTime() const;
  void assignDaylightSaving(bool on);
  bool fetchDaylightSaving() const;
  OdResult assignAzimuth(double degrees);
  double fetchAzimuth() const;
  OdResult assignAltitude(double degrees);
  double fetchAltitude() const;
  OdGeVector3d fetchDirection() const;
  void assignDirection(const OdGeVector3d& direction);
  void storeSkyValues(const OdGiSkyParameters& values);
  void loadSkyValues(OdGiSkyParameters& values) const;
  // The light values into standard (and distant) light traits; 0.
  OdUInt32 applyLightTraits(OdGiDrawableTraits* traits) const;

  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbSun() override = default;
};
using OdDbSunPtr = OdSmartPtr<OdDbSun>;

// A shadow map size a file may give: a power of two from 64 to 4096.
bool isValidShadowMapSize(OdUInt32 size);

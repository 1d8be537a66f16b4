#pragma once
// A user light of a drawing: distant, point, spot or web, with its colour, intensity, attenuation,
// cone angles and shadows, and an optional photometric part (physical intensity, lamp colour, web
// file) that only memory records carry. To the graphics system it hands its light traits.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiLightTraitsData.h"

class OdDbLight : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbLight);

 public:
  enum LightType : OdInt32 { kDistant = 1, kPoint = 2, kSpot = 3, kWeb = 10 };

  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbLight> newInstance();

  OdString name() const;
  void setName(const OdString& name);
  OdInt32 lightType() const;
  void setLightType(OdInt32 type);
  void setOn(bool on);
  void setPlotGlyph(bool plot);
  OdCmColor lightColor() const;
  void setLightColor(const OdCmColor& color);
  double intensity() const;
  void setIntensity(double intensity);
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  OdGePoint3d targetLocation() const;
  void setTargetLocation(const OdGePoint3d& target);
  // The target becomes the position plus the vector.
  void setLightDirection(const OdGeVector3d& direction);
  OdGiLightAttenuation lightAttenuation() const;
  void setLightAttenuation(const OdGiLightAttenuation& attenuation);
  double hotspotAngle() const;
  double falloffAngle() const;
  // Radians. A falloff not above the hotspot becomes hotspot + 1 degree; then the hotspot is held
  // to 0..159 degrees and the falloff to 1..160 degrees.
  void setHotspotAndFalloff(double hotspot, double falloff);
  OdGiShadowParameters shadowParameters() const;
  // Takes the first four values only.
  void setShadowParameters(const OdGiShadowParameters& parameters);
  bool hasPhotometricData() const;
  OdInt32 glyphDisplay() const;
  // The horizontal direction terms of the aim: (y, -x) of the unit projection of target - position.
  double directionY() const;
  double directionNegX() const;

  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult eraseRequestHook(bool erasing) override;
  // Keeps the highlighted state when the light has extras to show, then highlights.
  void highlightDefault(const OdDbFullSubentPath& path, bool markersOnly, bool highlight) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbLight() override = default;
};
using OdDbLightPtr = OdSmartPtr<OdDbLight>;

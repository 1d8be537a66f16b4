/*
 * Each class below answers one traits interface by keeping what its setters receive and handing it
 * back through its getters. Control runs one way: an object is given the traits and calls the
 * setters, and afterwards the caller reads the getters. A getter read before its setter gives the
 * initial state of the field. Ids are held as plain pointers, while colours, names and whole
 * parameter records are held by value. The classes must be registered before an instance can be
 * made through its class.
 */
#pragma once
// The traits objects the view properties hand to database objects to learn their values. Each is
// made through its registered class.

#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiGradientBackgroundTraits.h"
#include "gi/interfaces/OdGiGroundPlaneBackgroundTraits.h"
#include "gi/interfaces/OdGiImageBackgroundTraits.h"
#include "gi/interfaces/OdGiMaterialTexture.h"
#include "gi/interfaces/OdGiMentalRayRenderSettingsTraits.h"
#include "gi/interfaces/OdGiRenderEnvironmentTraits.h"
#include "gi/interfaces/OdGiSkyBackgroundTraits.h"
#include "gi/interfaces/OdGiSolidBackgroundTraits.h"
#include "gi/interfaces/OdGiToneOperatorParameters.h"
#include "gi/interfaces/OdGiViewportTraits.h"
#include "gi/render/OdGiDummySubEntityTraits.h"
#include "gi/render/OdGiVisualStyleDataContainer.h"
#include "gi/interfaces/OdGiVisualStyleTraits.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDbIdStub;

// A true colour word.
inline OdCmRawColor odGsTrueColor(OdUInt32 red, OdUInt32 green, OdUInt32 blue) {
  // The method goes in the top byte, then red, green and blue. The mask keeps a channel over 255
  // from spilling into its neighbour: 300 is stored as 44.
  return OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) |
                      (blue & 0xFF));
}

// Of the sub-entity traits it keeps the visual style only.
class OdGiViewportTraitsImpl : public OdGiDummySubEntityTraits<OdGiViewportTraits> {
 public:
  ODRX_DECLARE_MEMBERS(OdGiViewportTraitsImpl);

  // Setter and getter share the field that visualStyle() reads, so the style is the same whichever
  // of the two getters a caller uses.
  void assignVisualStyle(OdDbIdStub* id) override { m_visualStyle = id; }
  OdDbIdStub* currentVisualStyle() const override { return m_visualStyle; }
  void assignBackground(OdDbIdStub* id) override { m_background = id; }
  void assignDefaultLightingOn(bool on) override { m_defaultLightingOn = on; }
  void assignDefaultLightingType(OdInt32 type) override { m_defaultLightingType = type; }
  void assignAmbientLightColor(const OdCmRawColor& color) override { m_ambient = color; }
  void assignBrightness(double value) override { m_brightness = value; }
  void assignContrast(double value) override { m_contrast = value; }
  void assignRenderEnvironment(OdDbIdStub* id) override { m_renderEnvironment = id; }
  void assignRenderSettings(OdDbIdStub* id) override { m_renderSettings = id; }
  void assignToneOperatorParameters(const OdGiToneOperatorParameters& p) override { m_tone.copyFrom(p); }

  OdDbIdStub* background() const { return m_background; }
  bool defaultLightingOn() const { return m_defaultLightingOn; }
  OdInt32 defaultLightingType() const { return m_defaultLightingType; }
  OdCmRawColor ambientLightColor() const { return m_ambient; }
  double brightness() const { return m_brightness; }
  double contrast() const { return m_contrast; }
  OdDbIdStub* renderEnvironment() const { return m_renderEnvironment; }
  OdDbIdStub* renderSettings() const { return m_renderSettings; }
  OdDbIdStub* visualStyle() const { return m_visualStyle; }
  // The reference leads to the member, so it lasts as long as these traits and shows later
  // assignments too.
  const OdGiToneOperatorParameters& toneOperatorParameters() const { return m_tone; }

 private:
  // The ids here are plain pointers that this class neither counts nor frees. Null means that no
  // object has assigned one.
  OdDbIdStub* m_background = nullptr;
  bool m_defaultLightingOn = false;
  OdInt32 m_defaultLightingType = 0;
  OdCmRawColor m_ambient = odGsTrueColor(0, 0, 0);
  // Brightness and contrast start at 50, so an object that leaves them alone reads as 50 and not
  // as 0. The setters store a value as it comes.
  double m_brightness = 50.0;
  double m_contrast = 50.0;
  OdDbIdStub* m_renderEnvironment = nullptr;
  OdDbIdStub* m_renderSettings = nullptr;
  OdDbIdStub* m_visualStyle = nullptr;
  OdGiToneOperatorParametersStatic m_tone;
};

// Keeps a style by value with a flag beside it, so that "no style given" can be told from a style
// that happens to hold default values.
class OdGiVisualStyleTraitsImpl : public OdGiVisualStyleTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiVisualStyleTraitsImpl);
  // The traits keep a copy: the object's own style may go with the object.
  void setOdGiVisualStyle(const OdGiVisualStyle* style) override;
  // Null until a style has been taken, so the caller must test it. The pointer leads into this
  // object and must not be kept longer than the traits themselves.
  const OdGiVisualStyle* odgiVisualStyle() const override { return m_has ? &m_style : nullptr; }

 private:
  bool m_has = false;
  // A member object: it ends with the traits, whatever references were taken to it in the
  // meantime.
  OdStaticRxObject<OdGiVisualStyleDataContainer> m_style;
};

// A single colour, black until the object sets another.
class OdGiSolidBackgroundTraitsImpl : public OdGiSolidBackgroundTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSolidBackgroundTraitsImpl);
  void setColorSolid(const OdCmRawColor& color) override { m_color = color; }
  OdCmRawColor colorSolid() const override { return m_color; }

 private:
  OdCmRawColor m_color = odGsTrueColor(0, 0, 0);
};

// Three colours and three numbers, kept exactly as passed. Setting one does not touch the others,
// so the setters can be called in any order.
class OdGiGradientBackgroundTraitsImpl : public OdGiGradientBackgroundTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGradientBackgroundTraitsImpl);
  void setColorTop(const OdCmRawColor& c) override { m_top = c; }
  OdCmRawColor colorTop() const override { return m_top; }
  void setColorMiddle(const OdCmRawColor& c) override { m_middle = c; }
  OdCmRawColor colorMiddle() const override { return m_middle; }
  void setColorBottom(const OdCmRawColor& c) override { m_bottom = c; }
  OdCmRawColor colorBottom() const override { return m_bottom; }
  void setHorizon(double v) override { m_horizon = v; }
  double horizon() const override { return m_horizon; }
  void setHeight(double v) override { m_height = v; }
  double height() const override { return m_height; }
  void setRotation(double v) override { m_rotation = v; }
  double rotation() const override { return m_rotation; }

 private:
  OdCmRawColor m_top = odGsTrueColor(0, 0, 0), m_middle = odGsTrueColor(0, 0, 0), m_bottom = odGsTrueColor(0, 0, 0);
  // No unit or range is imposed here: the reader must take these numbers in the sense in which the
  // object wrote them.
  double m_horizon = 0.0, m_height = 0.0, m_rotation = 0.0;
};

class OdGiImageBackgroundTraitsImpl : public OdGiImageBackgroundTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiImageBackgroundTraitsImpl);
  void setImageFilename(const OdString& name) override { m_name = name; }
  OdString imageFilename() const override { return m_name; }
  void setFitToScreen(bool on) override { m_fit = on; }
  bool fitToScreen() const override { return m_fit; }
  void setMaintainAspectRatio(bool on) override { m_aspect = on; }
  bool maintainAspectRatio() const override { return m_aspect; }
  void setUseTiling(bool on) override { m_tile = on; }
  bool useTiling() const override { return m_tile; }
  void setXOffset(double v) override { m_xOffset = v; }
  double xOffset() const override { return m_xOffset; }
  void setYOffset(double v) override { m_yOffset = v; }
  double yOffset() const override { return m_yOffset; }
  void setXScale(double v) override { m_xScale = v; }
  double xScale() const override { return m_xScale; }
  void setYScale(double v) override { m_yScale = v; }
  double yScale() const override { return m_yScale; }

 private:
  OdString m_name;
  bool m_fit = false, m_aspect = false, m_tile = false;
  // The scales start at 0.0 like the offsets, so a unit scale is there only if the object sets it.
  double m_xOffset = 0.0, m_yOffset = 0.0, m_xScale = 0.0, m_yScale = 0.0;
};

// A set of kColorCount colours reached by index, so the valid indices run from 0 to kColorCount -
// 1.
class OdGiGroundPlaneBackgroundTraitsImpl : public OdGiGroundPlaneBackgroundTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiGroundPlaneBackgroundTraitsImpl);
  OdGiGroundPlaneBackgroundTraitsImpl();
  void setColor(int index, const OdCmRawColor& color) override;
  OdCmRawColor color(int index) const override;

 private:
  // There is no initialiser here, unlike the colour fields of the other classes, so the starting
  // colours are up to the constructor.
  OdCmRawColor m_colors[kColorCount];
};

// The sky parameters travel as one record. To change a single value, read the record, edit the
// copy and set the whole of it again.
class OdGiSkyBackgroundTraitsImpl : public OdGiSkyBackgroundTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSkyBackgroundTraitsImpl);
  void setSkyParameters(const OdGiSkyParameters& p) override { m_sky = p; }
  OdGiSkyParameters skyParameters() const override { return m_sky; }

 private:
  OdGiSkyParameters m_sky;
};

class OdGiRenderEnvironmentTraitsImpl : public OdGiRenderEnvironmentTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRenderEnvironmentTraitsImpl);
  void setEnable(bool on) override { m_enable = on; }
  bool enable() const override { return m_enable; }
  void setIsBackground(bool on) override { m_background = on; }
  bool isBackground() const override { return m_background; }
  void setFogColor(const OdCmRawColor& c) override { m_color = c; }
  OdCmRawColor fogColor() const override { return m_color; }
  void setNearDistance(double v) override { m_near = v; }
  double nearDistance() const override { return m_near; }
  void setFarDistance(double v) override { m_far = v; }
  double farDistance() const override { return m_far; }
  void setNearPercentage(double v) override { m_nearPct = v; }
  double nearPercentage() const override { return m_nearPct; }
  void setFarPercentage(double v) override { m_farPct = v; }
  double farPercentage() const override { return m_farPct; }
  // Keeps a copy of a material texture; anything else leaves no map.
  void setEnvironmentMap(OdRxObject* map) override;
  // m_map holds the reference and the caller gets a bare pointer, so whoever keeps the map longer
  // than these traits must add a reference of its own.
  OdRxObject* environmentMap() const override { return m_map.get(); }

 private:
  bool m_enable = false, m_background = false;
  OdCmRawColor m_color = odGsTrueColor(128, 128, 128);
  // With nothing set, the distances run from 0 to 100 and the percentages from 0 to 100, with a
  // mid-grey colour and the enable flag off.
  double m_near = 0.0, m_far = 100.0, m_nearPct = 0.0, m_farPct = 100.0;
  OdGiMaterialTexturePtr m_map;
};

class OdGiRenderSettingsTraitsImpl : public OdGiRenderSettingsTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRenderSettingsTraitsImpl);
  void setRenderSettingsData(const OdGiRenderSettingsTraitsData& data) override { m_data = data; }
  // Returns the member itself, so a later setRenderSettingsData() changes what an earlier caller
  // sees through this reference.
  const OdGiRenderSettingsTraitsData& renderSettingsData() const override { return m_data; }

 private:
  OdGiRenderSettingsTraitsData m_data;
};

// Plain and ray-traced render settings objects alike fill this one: the plain ones its first part.
class OdGiMentalRayRenderSettingsTraitsImpl : public OdGiMentalRayRenderSettingsTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMentalRayRenderSettingsTraitsImpl);
  void setRenderSettingsData(const OdGiRenderSettingsTraitsData& data) override {
    // The cast selects the base part of the record, so only that part is assigned and the
    // ray-tracing fields keep their earlier values.
    static_cast<OdGiRenderSettingsTraitsData&>(m_data) = data;
  }
  const OdGiRenderSettingsTraitsData& renderSettingsData() const override { return m_data; }
  // Replaces the whole record, including the base part. A call to setRenderSettingsData() made
  // before this one is therefore overwritten, while one made after it stays.
  void setMentalRayRenderSettingsData(const OdGiMentalRayRenderSettingsTraitsData& data) override { m_data = data; }
  const OdGiMentalRayRenderSettingsTraitsData& mentalRayRenderSettingsData() const override { return m_data; }

 private:
  OdGiMentalRayRenderSettingsTraitsData m_data;
};

// Registration, in the graphics system's class table.
void odGsRegisterTraitsImplClasses();
// The counterpart of the registration, for when no more traits objects will be made through their
// classes.
void odGsUnregisterTraitsImplClasses();

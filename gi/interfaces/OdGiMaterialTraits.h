/*
 * Carries a material's channel values between the material and the code that draws with it. A map
 * record joins the image source and mapper with a texture object; the data record gathers one map
 * per channel with its colours and factors, and mapOf picks a map by channel bit. The abstract
 * traits class moves the same kind of values in grouped calls, so that a channel's colour or
 * factor travels together with its map.
 */
#pragma once
// Traits of a material, and the records a material hands to the graphics pipeline: one map per
// textured channel, with the mapper that lays it onto an entity.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiMaterialColor.h"
#include "gi/interfaces/OdGiMaterialTexture.h"
#include "runtime/strings/OdString.h"

// The mapper part of a material map.
using OdGiMapperSettings = OdGiMapper;

// The source code, file name and texture are independent fields. Nothing here keeps them in step,
// so code that changes one must update the others itself.
struct OdGiMaterialMapData {
  enum Source : OdInt32 { kScene = 0, kFile = 1, kProcedural = 2 };
  OdInt32 source = kFile;
  OdString fileName;
  double blendFactor = 1.0;
  OdGiMapperSettings mapper;
  // Shared by copies.
  OdGiMaterialTexturePtr texture;

  // Every field; the texture is shared, not copied.
  void assignFrom(const OdGiMaterialMapData& other) { *this = other; }
  // Returns a counted pointer, so the caller's texture stays alive even if assignTexture replaces
  // it here afterwards.
  OdGiMaterialTexturePtr textureObject() const { return texture; }
  // Null clears it.
  void assignTexture(OdGiMaterialTexture* value) { texture = value; }
};

// The flags and the maps are stored separately: filling a map does not set its channel bit, and
// clearing a bit leaves the map as it was.
struct OdGiMaterialTraitsData {
  // Channel bits of the channels in use.
  enum Channel : OdUInt32 {
    // Each value is a single bit, so channels combine by OR: diffuse with bump is 0x01 | 0x10 =
    // 0x11.
    kDiffuse = 0x01,
    kSpecular = 0x02,
    kReflection = 0x04,
    kOpacity = 0x08,
    kBump = 0x10,
    kRefraction = 0x20,
    kNormalMap = 0x40
  };
  // No channel counts as in use until its bit is set.
  OdUInt32 channelFlags = 0;
  OdGiMaterialColor ambient, diffuse;
  OdGiMaterialMapData diffuseMap;
  OdGiMaterialColor specular;
  OdGiMaterialMapData specularMap;
  double specularGloss = 0.0;
  OdGiMaterialMapData reflectionMap;
  double opacity = 0.0;
  OdGiMaterialMapData opacityMap;
  OdGiMaterialMapData bumpMap;
  double refractionIndex = 0.0;
  OdGiMaterialMapData refractionMap;
  double factors[3] = {0.0, 0.0, 0.0};
  OdInt32 modes[3] = {0, 1, 0};
  double scales[4] = {100.0, 100.0, 100.0, 100.0};
  bool switchA = true;
  OdInt32 modeD = 0;
  double factorD = 0.0;
  OdGiMaterialMapData normalMap;
  OdInt32 normalMapMethod = 0;
  double normalMapStrength = 1.0;
  OdInt32 modeE = 3, modeF = 3;

  // The map of a channel bit, null for another value.
  const OdGiMaterialMapData* mapOf(OdUInt32 channel) const {
    // Matches one exact bit, so a combined mask such as 0x11 falls to the default and gives null;
    // a caller with a mask has to ask bit by bit. The flags are not consulted, so a map is
    // returned even when its channel is off. The pointer leads into this record and is good only
    // as long as the record lives.
    switch (channel) {
      case kDiffuse: return &diffuseMap;
      case kSpecular: return &specularMap;
      case kReflection: return &reflectionMap;
      case kOpacity: return &opacityMap;
      case kBump: return &bumpMap;
      case kRefraction: return &refractionMap;
      case kNormalMap: return &normalMap;
      default: return nullptr;
    }
  }
};

// A material sets its values through these pairs; maps are copied with their texture shared.
class OdGiMaterialTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTraits);

  // Readers fill variables the caller supplies, which lets one call return a colour, a map and a
  // number together. As these are virtual operations, moving or inserting one changes the table
  // layout, and code built against the old order must be rebuilt.
  virtual void ambientColor(OdGiMaterialColor& color) const = 0;
  virtual void diffuse(OdGiMaterialColor& color, OdGiMaterialMapData& map) const = 0;
  virtual void specular(OdGiMaterialColor& color, OdGiMaterialMapData& map, double& gloss) const = 0;
  virtual void reflectionMap(OdGiMaterialMapData& map) const = 0;
  virtual void opacity(double& value, OdGiMaterialMapData& map) const = 0;
  virtual void bumpMap(OdGiMaterialMapData& map) const = 0;
  virtual void refraction(double& index, OdGiMaterialMapData& map) const = 0;
  virtual double factorA() const = 0;
  virtual double factorB() const = 0;
  virtual double factorC() const = 0;
  virtual OdInt32 modeA() const = 0;
  virtual OdInt32 modeB() const = 0;
  virtual OdInt32 modeC() const = 0;

  // The assign operations follow the same order as the readers above and take the same groups of
  // values. A channel's map therefore cannot be assigned without also giving its colour or factor
  // where it has one.
  virtual void assignAmbientColor(const OdGiMaterialColor& color) = 0;
  virtual void assignDiffuse(const OdGiMaterialColor& color, const OdGiMaterialMapData& map) = 0;
  virtual void assignSpecular(const OdGiMaterialColor& color, const OdGiMaterialMapData& map, double gloss) = 0;
  virtual void assignReflectionMap(const OdGiMaterialMapData& map) = 0;
  virtual void assignOpacity(double value, const OdGiMaterialMapData& map) = 0;
  virtual void assignBumpMap(const OdGiMaterialMapData& map) = 0;
  virtual void assignRefraction(double index, const OdGiMaterialMapData& map) = 0;
  virtual void assignFactorA(double value) = 0;
  virtual void assignFactorB(double value) = 0;
  virtual void assignFactorC(double value) = 0;
  virtual void assignModeA(OdInt32 value) = 0;
  virtual void assignModeB(OdInt32 value) = 0;
  virtual void assignModeC(OdInt32 value) = 0;

  // From here on each assign operation stands directly before its reader, unlike the two separate
  // blocks above.
  virtual void assignScaleA(double value) = 0;
  virtual double scaleA() const = 0;
  virtual void assignScaleB(double value) = 0;
  virtual double scaleB() const = 0;
  virtual void assignScaleC(double value) = 0;
  virtual double scaleC() const = 0;
  virtual void assignScaleD(double value) = 0;
  virtual double scaleD() const = 0;
  virtual void assignSwitchA(bool value) = 0;
  virtual bool switchA() const = 0;
  virtual void assignModeD(OdInt32 value) = 0;
  virtual OdInt32 modeD() const = 0;
  virtual void assignFactorD(double value) = 0;
  virtual double factorD() const = 0;
  // Map, method and strength are set in one call, so an implementation receives a matching set.
  virtual void assignNormalMap(const OdGiMaterialMapData& map, OdInt32 method, double strength) = 0;
  virtual void normalMap(OdGiMaterialMapData& map, OdInt32& method, double& strength) const = 0;
  virtual void assignModeE(OdInt32 value) = 0;
  virtual OdInt32 modeE() const = 0;
  virtual void assignModeF(OdInt32 value) = 0;
  virtual OdInt32 modeF() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiMaterialTraits, OdGiDrawableTraits, OD_T("OdGiMaterialTraits"))

using OdGiMaterialTraitsPtr = OdSmartPtr<OdGiMaterialTraits>;

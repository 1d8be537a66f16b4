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

struct OdGiMaterialMapData {
  enum Source : OdInt32 { kScene = 0, kFile = 1, kProcedural = 2 };
  OdInt32 source = kFile;
  OdString fileName;
  double blendFactor = 1.0;
  OdGiMapperSettings mapper;
  // Shared by copies.
  OdGiMaterialTexturePtr texture;
};

struct OdGiMaterialTraitsData {
  // Channel bits of the channels in use.
  enum Channel : OdUInt32 {
    kDiffuse = 0x01,
    kSpecular = 0x02,
    kReflection = 0x04,
    kOpacity = 0x08,
    kBump = 0x10,
    kRefraction = 0x20,
    kNormalMap = 0x40
  };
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

class OdGiMaterialTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTraits);
};

ODRX_DEFINE_RTTI_INLINE(OdGiMaterialTraits, OdGiDrawableTraits, OD_T("OdGiMaterialTraits"))

using OdGiMaterialTraitsPtr = OdSmartPtr<OdGiMaterialTraits>;

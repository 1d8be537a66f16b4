#pragma once
// A material kept in a drawing ("ACAD_MATERIAL"): three colours, six map channels (diffuse,
// specular, reflection, opacity, bump, refraction) that each carry a map, the optical values and
// the newer global-illumination settings. Every drawing holds "ByLayer", "ByBlock" and "Global".
// A map names its image file only; the material never opens it.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "gi/interfaces/OdGiMaterialTraits.h"

class OdDbDatabase;

class OdDbMaterial : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbMaterial);

 public:
  enum Channel { kDiffuse = 0, kSpecular, kReflection, kOpacity, kBump, kRefraction, kChannelCount };

  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbMaterial> newInstance();

  // Renames the owning dictionary's entry too; eInvalidKey when it refuses (the name is kept).
  OdResult setName(const OdString& name);
  // The key under which the owning dictionary holds the material, else the stored name.
  OdString name() const;
  OdString description() const;
  void setDescription(const OdString& description);

  OdGiMaterialColor ambient() const;
  void setAmbient(const OdGiMaterialColor& color);
  OdGiMaterialColor diffuse() const;
  void setDiffuse(const OdGiMaterialColor& color);
  OdGiMaterialColor specular() const;
  void setSpecular(const OdGiMaterialColor& color);
  // The map of a channel (OdError_InvalidIndex outside 0..5).
  OdGiMaterialMapData map(int channel) const;
  void setMap(int channel, const OdGiMaterialMapData& map);

  double glossFactor() const;
  void setGlossFactor(double value);
  double opacityPercentage() const;
  void setOpacityPercentage(double value);
  double refractionIndex() const;
  void setRefractionIndex(double value);
  double translucence() const;
  void setTranslucence(double value);
  double selfIllumination() const;
  double reflectivity() const;
  void setReflectivity(double value);
  OdInt32 mode() const;
  // The value filed as DXF group 93.
  void setModeValue(OdInt32 value);
  OdInt32 channelFlags() const;
  void setChannelFlags(OdInt32 value);
  OdInt32 illuminationModel() const;
  void setIlluminationModel(OdInt32 value);
  // The advanced values; each setter also marks the material as carrying them.
  double colorBleedScale() const;
  void setColorBleedScale(double value);
  double indirectBumpScale() const;
  double reflectanceScale() const;
  double transmittanceScale() const;
  bool isTwoSided() const;
  void setTwoSided(bool value);
  OdInt32 luminanceMode() const;
  double luminance() const;
  void setLuminance(double value);
  bool isAnonymous() const;
  void setAnonymous(bool value);
  OdInt32 globalIllumination() const;
  OdInt32 finalGather() const;
  void setFinalGather(OdInt32 value);
  bool hasAdvancedData() const;

  // Erasing the drawing's current material (CMATERIAL) is refused with eObjectCanTBeErased.
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbMaterial() override = default;
};
using OdDbMaterialPtr = OdSmartPtr<OdDbMaterial>;

// The name of a channel ("DIFFUSE" ... "REFRACTION"), null outside 0..5.
const OdChar* materialChannelName(int channel);
// Makes "ACAD_MATERIAL" when missing and adds the default materials it lacks, with the plain
// defaults of a new material; CMATERIAL is left alone.
void ensureDefaultMaterials(OdDbDatabase* database);
// A new drawing's "ACAD_MATERIAL" with "ByLayer", "ByBlock" and "Global" in grey; "ByLayer"
// becomes the current material.
void addDefaultMaterialsToNewDrawing(OdDbDatabase* database);

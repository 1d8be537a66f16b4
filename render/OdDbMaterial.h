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

  // The operations by their record names: colours and maps pass through the caller's records (the
  // getters give the live maps; the map setters set the live and the filed map); the setters of
  // the advanced values set the advanced-data flag.
  OdResult assignName(const OdString& name);
  OdString entryName() const;
  void assignDescription(const OdString& description);
  OdString descriptionText() const;
  void assignAmbient(const OdGiMaterialColor& color);
  void fetchAmbient(OdGiMaterialColor& color) const;
  void assignDiffuse(const OdGiMaterialColor& color, const OdGiMaterialMapData& map);
  void fetchDiffuse(OdGiMaterialColor& color, OdGiMaterialMapData& map) const;
  void assignSpecular(const OdGiMaterialColor& color, const OdGiMaterialMapData& map, double gloss);
  void fetchSpecular(OdGiMaterialColor& color, OdGiMaterialMapData& map, double& gloss) const;
  void assignReflection(const OdGiMaterialMapData& map);
  void fetchReflection(OdGiMaterialMapData& map) const;
  void assignOpacity(double percentage, const OdGiMaterialMapData& map);
  void fetchOpacity(double& percentage, OdGiMaterialMapData& map) const;
  void assignBump(const OdGiMaterialMapData& map);
  void fetchBump(OdGiMaterialMapData& map) const;
  void assignRefraction(double index, const OdGiMaterialMapData& map);
  void fetchRefraction(double& index, OdGiMaterialMapData& map) const;
  double fetchTranslucence() const;
  void assignTranslucence(double value);
  double fetchSelfIllumination() const;
  void assignSelfIllumination(double value);
  double fetchReflectivity() const;
  void assignReflectivity(double value);
  OdInt32 fetchMode() const;
  void assignMode(OdInt32 value);
  OdInt32 fetchChannelFlags() const;
  void assignChannelFlags(OdInt32 value);
  OdInt32 fetchIlluminationModel() const;
  void assignIlluminationModel(OdInt32 value);
  double fetchColorBleedScale() const;
  void assignColorBleedScale(double value);
  double fetchIndirectBumpScale() const;
  void assignIndirectBumpScale(double value);
  double fetchReflectanceScale() const;
  void assignReflectanceScale(double value);
  double fetchTransmittanceScale() const;
  void assignTransmittanceScale(double value);
  bool fetchTwoSided() const;
  void assignTwoSided(bool value);
  OdInt32 fetchLuminanceMode() const;
  void assignLuminanceMode(OdInt32 value);
  double fetchLuminance() const;
  void assignLuminance(double value);
  double fetchGlossFactor() const;
  void assignGlossFactor(double value);
  // The normal map with its method and strength; the setter checks write access and keeps the
  // defaults (no record carries them).
  void fetchNormalMap(OdGiMaterialMapData& map, OdInt32& method, double& strength) const;
  void assignNormalMap(const OdGiMaterialMapData& map, OdInt32 method, double strength);
  bool fetchAnonymous() const;
  void assignAnonymous(bool value);
  OdInt32 fetchGlobalIllumination() const;
  void assignGlobalIllumination(OdInt32 value);
  OdInt32 fetchFinalGather() const;
  void assignFinalGather(OdInt32 value);

  // Hands the material to material traits; 0x8000 for the drawing's "ByBlock" material, 0x10000
  // for its "ByLayer" one.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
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
// The DXF group code of a channel's map source (72 ... 273), 0 outside 0..5.
int materialChannelSourceCode(int channel);
// Makes "ACAD_MATERIAL" when missing and adds the default materials it lacks, with the plain
// defaults of a new material; CMATERIAL is left alone.
void ensureDefaultMaterials(OdDbDatabase* database);
// Ambient, diffuse and specular grey (true colour 128, 128, 128), maps and gloss kept.
void resetDefaultMaterialColors(OdDbMaterial* material);
// A new drawing's "ACAD_MATERIAL" with "ByLayer", "ByBlock" and "Global" in grey; "ByLayer"
// becomes the current material.
void addDefaultMaterialsToNewDrawing(OdDbDatabase* database);

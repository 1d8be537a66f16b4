#pragma once
// The materials of the older render add-on: each a block reference of the block "RM_SDB" whose
// attributes hold a short readable form and whose "AVE_MATERIAL" extended data hold the whole
// material; entities name their material through "AVE_FINISH" data. Granite, marble and wood
// materials keep a block of parameters where a plain one keeps its diffuse map.

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbDwgFiler;

// A texture map of a legacy material.
class OdAveBitmap {
 public:
  virtual ~OdAveBitmap() = default;
  virtual double blendFactor() const = 0;
  virtual void fileName(OdString& name) const = 0;
  virtual double uScale() const = 0;
  virtual double vScale() const = 0;
  virtual double uOffset() const = 0;
  virtual double vOffset() const = 0;
  // 1 tiled, 2 not.
  virtual int tileMode() const = 0;
  virtual OdUInt8 projectionFlag() const = 0;
  virtual OdUInt8 sizeScaleFlag() const = 0;
  virtual void setBlendFactor(double value) = 0;
  virtual void setFileName(const OdString& name) = 0;
  virtual void setUScale(double value) = 0;
  virtual void setVScale(double value) = 0;
  virtual void setUOffset(double value) = 0;
  virtual void setVOffset(double value) = 0;
  // 1 tiles; any other value does not.
  virtual void setTileMode(int mode) = 0;
  virtual void setProjectionFlag(OdUInt8 value) = 0;
  virtual void setSizeScaleFlag(OdUInt8 value) = 0;
};

class OdAveBitmapImpl : public OdAveBitmap {
 public:
  double blendFactor() const override { return m_blendFactor; }
  void fileName(OdString& name) const override { name = m_fileName; }
  double uScale() const override { return m_uScale; }
  double vScale() const override { return m_vScale; }
  double uOffset() const override { return m_uOffset; }
  double vOffset() const override { return m_vOffset; }
  int tileMode() const override { return m_tile ? 1 : 2; }
  OdUInt8 projectionFlag() const override { return m_projectionFlag; }
  OdUInt8 sizeScaleFlag() const override { return m_sizeScaleFlag; }
  void setBlendFactor(double value) override { m_blendFactor = value; }
  void setFileName(const OdString& name) override { m_fileName = name; }
  void setUScale(double value) override { m_uScale = value; }
  void setVScale(double value) override { m_vScale = value; }
  void setUOffset(double value) override { m_uOffset = value; }
  void setVOffset(double value) override { m_vOffset = value; }
  void setTileMode(int mode) override { m_tile = mode == 1; }
  void setProjectionFlag(OdUInt8 value) override { m_projectionFlag = value; }
  void setSizeScaleFlag(OdUInt8 value) override { m_sizeScaleFlag = value; }
  const OdString& name() const { return m_fileName; }

 private:
  double m_blendFactor = 0.0;
  OdString m_fileName;
  double m_uScale = 0.0;
  double m_uOffset = 0.0;
  double m_vScale = 0.0;
  double m_vOffset = 0.0;
  bool m_tile = true;
  OdUInt8 m_projectionFlag = 1;
  OdUInt8 m_sizeScaleFlag = 0;
};

// The parameters of a procedural material as the map slot carries them.
struct OdAveParameterBlock {
  OdString name;
  OdBinaryData bytes;
};

struct OdAveColor {
  double rgb[3] = {-1.0, -1.0, -1.0};
  // Any negative component: no colour of its own.
  bool isUnset() const { return rgb[0] < 0.0 || rgb[1] < 0.0 || rgb[2] < 0.0; }
  // red + green * 256 + blue * 65536.
  OdUInt32 packed() const;
};

class OdAveMaterialImpl {
 public:
  virtual ~OdAveMaterialImpl() = default;
  // The procedural parameters; nothing for a plain material.
  virtual void readProceduralBlock(const OdAveParameterBlock& block);
  virtual void readProceduralFields(OdDbDwgFiler* filer);
  virtual void writeProceduralBlock(OdAveParameterBlock& block) const;
  // Every field of a plain material.
  void copyFrom(const OdAveMaterialImpl& other) { *this = other; }
  // The two parts of the "AVE_MATERIAL" chain after its head, appended after the cursor (the
  // chain's last item, which moves along): the surface channels, whose first diffuse map slot holds
  // the parameters when the type is not 0, and the map channels.
  void appendSurfaceChannels(OdResBufPtr& cursor, int materialType) const;
  void appendMapChannels(OdResBufPtr& cursor) const;

  OdString materialName;
  OdString auxiliaryText = OdString(OD_T("1"));
  OdString description;
  OdUInt16 channelFlags = 63;
  OdInt32 optionsLong = 3;
  double ambientFactor = 0.7;
  OdAveColor ambientColor;
  double diffuseFactor = 1.0;
  OdAveColor diffuseColor;
  OdAveBitmapImpl diffuseMap;
  OdAveBitmapImpl secondDiffuseMap;
  double specularFactor = 0.2;
  OdAveColor specularColor;
  OdAveBitmapImpl specularMap;
  OdInt16 specularMapOption = 0;
  double transparency = 0.0;
  OdAveBitmapImpl transparencyMap;
  double roughness = 0.5;
  double refraction = 1.0;
  OdAveBitmapImpl bumpMap;
  OdInt32 optionsShort = 2;
  OdInt16 transparencyOption = 0;
  double transparencyExtras[3] = {0.0, 0.0, 0.0};
  double extraValues[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  OdString convertedMaterialHandle;
  OdDbObjectId blockReferenceId;

 protected:
  OdAveMaterialImpl& operator=(const OdAveMaterialImpl&) = default;
};

class OdAveMaterial : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdAveMaterial);
  // A new object of the registered class: OdError 254 when it is not registered.
  static OdSmartPtr<OdAveMaterial> createObject();

  // 0 plain, 1 granite, 2 marble, 3 wood.
  virtual int materialType() const { return 0; }

  OdString name() const { return m_pImpl->materialName; }
  OdString description() const { return m_pImpl->description; }
  double ambientFactor() const { return m_pImpl->ambientFactor; }
  double diffuseFactor() const { return m_pImpl->diffuseFactor; }
  double specularFactor() const { return m_pImpl->specularFactor; }
  OdUInt32 ambientColorRgb() const { return m_pImpl->ambientColor.packed(); }
  OdUInt32 diffuseColorRgb() const { return m_pImpl->diffuseColor.packed(); }
  OdUInt32 specularColorRgb() const { return m_pImpl->specularColor.packed(); }
  bool isAmbientColorUnset() const { return m_pImpl->ambientColor.isUnset(); }
  bool isDiffuseColorUnset() const { return m_pImpl->diffuseColor.isUnset(); }
  bool isSpecularColorUnset() const { return m_pImpl->specularColor.isUnset(); }
  const OdAveBitmap* diffuseMap() const { return &m_pImpl->diffuseMap; }
  // Asking for these two marks their channels (0x100, 0x40).
  OdAveBitmap* specularMap();
  OdAveBitmap* bumpMap();
  double roughness() const { return m_pImpl->roughness; }
  double transparency() const { return m_pImpl->transparency; }
  const OdAveBitmap* transparencyMap() const { return &m_pImpl->transparencyMap; }
  double refraction() const { return m_pImpl->refraction; }
  void setConvertedMaterialHandle(const OdString& handle) { m_pImpl->convertedMaterialHandle = handle; }
  OdDbObjectId blockReferenceId() const { return m_pImpl->blockReferenceId; }

  // Writes the material into its reference (made, with the block, when there is none): eNoDatabase
  // without a database, eInvalidKey for an empty name or one another reference holds, eInvalidInput
  // when the reference does not open for write.
  OdResult saveToReference(OdDbDatabase* database = nullptr, OdUInt64 handle = 0);

  OdAveMaterialImpl* impl() const { return m_pImpl; }

 protected:
  OdAveMaterial() = default;
  OdAveMaterialImpl* m_pImpl = nullptr;
};
using OdAveMaterialPtr = OdSmartPtr<OdAveMaterial>;

class OdAveGraniteMaterial : public OdAveMaterial {
 public:
  ODRX_DECLARE_MEMBERS(OdAveGraniteMaterial);
  int materialType() const override { return 1; }
};
class OdAveMarbleMaterial : public OdAveMaterial {
 public:
  ODRX_DECLARE_MEMBERS(OdAveMarbleMaterial);
  int materialType() const override { return 2; }
};
class OdAveWoodMaterial : public OdAveMaterial {
 public:
  ODRX_DECLARE_MEMBERS(OdAveWoodMaterial);
  int materialType() const override { return 3; }
};
// A plain material under a class of its own; only made through the class dictionary.
class OdAveGlobalMaterial : public OdAveMaterial {
 public:
  ODRX_DECLARE_MEMBERS(OdAveGlobalMaterial);
};

struct OdAveGraniteMaterialImpl : OdAveMaterialImpl {
  OdAveGraniteMaterialImpl();
  void readProceduralBlock(const OdAveParameterBlock& block) override;
  void readProceduralFields(OdDbDwgFiler* filer) override;
  void writeProceduralBlock(OdAveParameterBlock& block) const override;
  OdAveColor colors[4];
  double valuesA[4] = {1.0, 1.0, 1.0, 1.0};
  double valuesB[4] = {1.0, 1.0, 1.0, 1.0};
  double valueC = 1.0;
  double trailingTriple[3] = {0.16, 0.16, 0.16};
};

struct OdAveMarbleMaterialImpl : OdAveMaterialImpl {
  OdAveMarbleMaterialImpl();
  void readProceduralBlock(const OdAveParameterBlock& block) override;
  void readProceduralFields(OdDbDwgFiler* filer) override;
  void writeProceduralBlock(OdAveParameterBlock& block) const override;
  OdAveColor firstPatternColor;
  double firstPatternValue = 1.0;
  OdAveColor secondPatternColor;
  double secondPatternValue = 1.0;
  OdInt32 countValue = 3;
  double valueC = 1.0;
  double trailingTriple[3] = {0.16, 0.16, 0.16};
};

struct OdAveWoodMaterialImpl : OdAveMaterialImpl {
  OdAveWoodMaterialImpl();
  void readProceduralBlock(const OdAveParameterBlock& block) override;
  void readProceduralFields(OdDbDwgFiler* filer) override;
  void writeProceduralBlock(OdAveParameterBlock& block) const override;
  OdAveColor firstPatternColor;
  double firstPatternValue = 1.0;
  OdAveColor secondPatternColor;
  double secondPatternValue = 1.0;
  double woodValues[4] = {0.5, 6.0, 0.4, 0.2};
  double trailingTriple[3] = {0.16, 0.16, 0.16};
};

// The material name in a reference's "AVE_MATERIAL" data; empty when there is none.
OdString legacyMaterialNameOfReference(const OdDbObjectId& referenceId);

// Map slots inside the material data; the cursor is the chain's last item (writing) or the item
// before the slot (reading), and moves along. The readers throw OdError_InvalidResBuf.
void writeBitmapMapSlot(OdResBufPtr& cursor, const OdAveBitmapImpl& map);
void writeBitmapBody(OdResBufPtr& cursor, const OdAveBitmapImpl& map);
void writeProceduralMapSlot(OdResBufPtr& cursor, const OdAveMaterialImpl& material);
void readMapSlot(OdResBufPtr& cursor, OdAveBitmapImpl& map, OdAveParameterBlock* block);
void readBitmapBody(OdResBufPtr& cursor, OdAveBitmapImpl& map);
void readProceduralRecord(OdResBufPtr& cursor, OdAveParameterBlock& block);

// The whole "AVE_MATERIAL" chain of a material, from its 1001 head.
OdResBufPtr buildLegacyMaterialData(const OdAveMaterialImpl& material, int materialType);
// Fills the record from the chain (its head is the 1001 item); throws OdError_InvalidResBuf where
// the chain ends or differs, leaving what was read.
void readLegacyMaterialData(const OdResBufPtr& head, OdAveMaterialImpl& material, OdAveParameterBlock& block);

// The material of a reference, plain or procedural; null when the id carries none.
OdAveMaterialPtr readLegacyMaterial(const OdDbObjectId& referenceId);
void collectLegacyMaterials(OdDbDatabase* database, OdArray<OdRxObjectPtr>& materials);
// A new "RM_SDB" reference in model space, with the block made when missing.
OdDbObjectId createLegacyMaterialReference(OdDbDatabase* database, OdUInt64 handle);

// Entity links to legacy materials ("AVE_FINISH").
OdDbObjectId parseFinishLink(OdResBufPtr cursor, OdDbDatabase* database);
bool entityFinishMaterialId(const OdDbObjectId& entityId, OdDbObjectId& materialId);
void clearEntityFinish(const OdDbObjectId& entityId);

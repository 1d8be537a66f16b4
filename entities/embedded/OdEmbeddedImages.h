#pragma once
// Bitonal raster images carried inside the drawing: the data object holds one CCITT Group 4
// picture with its description, the definition finds its data object by name in
// "AECI_EMBED_IMAGE_DATA_DICT" and loads its picture from it, and the image entity uses such a
// definition.

#include "database/object/OdDbObject.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "runtime/streams/OdStreamBuf.h"

class AECIDbEmbeddedImageData : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(AECIDbEmbeddedImageData);
  explicit AECIDbEmbeddedImageData(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  // The picture as a one-tile TIFF file in memory, positioned at its start; null without pixels.
  OdSmartPtr<OdStreamBuf> makeEmbeddedTiffStream() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // In a drawing the record is written as the proxy of itself.
  void writeDxf(OdDbDxfFiler* filer) const override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdRxClass* forwardToImplPassThrough(OdRxClass* cls) const override;

  OdInt64 m_stamps[2] = {0, 0};
  OdString m_textA, m_textB;
  OdUInt8 m_identifier[16] = {};
  OdInt32 m_valueE = 0, m_valueF = 2, m_valueG = -1, m_valueH = 0, m_valueI = 1;
  double m_placement[6] = {1.0, 0.0, 1.0 / 300.0, 0.0, 0.0, 0.0};
  OdInt32 m_width = 3000, m_height = 3000;
  OdInt32 m_valueJ = 0, m_valueK = 270, m_valueL = 300;
  OdArray<OdUInt8> m_pixels;
  // Kept while the object lives; no file holds it.
  OdInt32 m_valueM = 0;

 protected:
  ~AECIDbEmbeddedImageData() override = default;

 private:
  friend class OdEmbeddedProxyWriting;
  mutable OdRxObjectPtr m_writingProxy;
};

class AECIDbEmbeddedRasterImageDef : public OdDbRasterImageDef {
 public:
  ODRX_DECLARE_MEMBERS(AECIDbEmbeddedRasterImageDef);
  explicit AECIDbEmbeddedRasterImageDef(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  OdString dataName() const;
  void assignDataName(const OdString& name);
  // The data object of the name in the drawing's dictionary; null when there is none.
  OdSmartPtr<AECIDbEmbeddedImageData> embeddedDataObject() const;
  OdSmartPtr<OdStreamBuf> embeddedImageStream() const;

  OdResult loadImage(bool modify) override;
  bool isImageLoaded() const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdRxClass* forwardToImplPassThrough(OdRxClass* cls) const override;

 protected:
  ~AECIDbEmbeddedRasterImageDef() override = default;

 private:
  friend class OdEmbeddedProxyWriting;
  mutable OdRxObjectPtr m_writingProxy;
  OdString m_dataName;
  bool m_embeddedLoaded = true;
};

class AECIDbEmbeddedRasterImage : public OdDbRasterImage {
 public:
  ODRX_DECLARE_MEMBERS(AECIDbEmbeddedRasterImage);
  explicit AECIDbEmbeddedRasterImage(OdDbEntityImpl* impl);
  static OdRxObjectPtr newPairedObject();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdRxClass* forwardToImplPassThrough(OdRxClass* cls) const override;

 protected:
  ~AECIDbEmbeddedRasterImage() override = default;

 private:
  friend class OdEmbeddedProxyWriting;
  mutable OdRxObjectPtr m_writingProxy;
};

// A double as the unsigned rational of the TIFF wrapper.
void embeddedTiffRational(double value, OdUInt32& numerator, OdUInt32& denominator);

void odDbRegisterEmbeddedImageClasses();
void odDbUnregisterEmbeddedImageClasses();

#pragma once
// The drawing object that stands for one picture file: the name as the drawing gives it, the path
// where it was found, the picture's size and pixel size, and the picture itself once loaded.

#include "database/object/OdDbObject.h"
#include "gi/raster/OdGiRasterImage.h"

class OdDbRasterImageDef;
using OdDbRasterImageDefPtr = OdSmartPtr<OdDbRasterImageDef>;

class OdDbRasterImageDef : public OdDbObject {
 public:
  // Registered as "AcDbRasterImageDef" ("IMAGEDEF", application "ISM").
  ODRX_DECLARE_MEMBERS(OdDbRasterImageDef);

  explicit OdDbRasterImageDef(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new definition: OdError 254 when the class is not registered.
  static OdDbRasterImageDefPtr createObject();

  // Own virtual operations, in their fixed order.
  // 0 with a picture held; 5 when none could be loaded, or the code of the error met while loading.
  virtual OdResult loadImage(bool modify);
  virtual void unloadImage(bool modify);
  virtual bool isImageLoaded() const;
  virtual void imagePixelSize(double& width, double& height) const;
  virtual void pixelSize(double& x, double& y) const;
  virtual void assignPixelSize(double x, double y);
  virtual OdUInt8 resolutionUnits() const;
  virtual void assignResolutionUnits(OdUInt8 code);
  // The held picture; with load true a picture meant to be loaded and not failed before is loaded.
  virtual OdGiRasterImagePtr imageFor(bool load) const;
  virtual void assignImage(OdGiRasterImage* image, bool modify);

  OdString sourceFileName() const;
  OdString activeFileName() const;
  bool loadFailed() const;
  OdResult assignActiveFileName(const OdString& path);
  // 53 when the file is not found; the name is kept either way.
  OdResult assignSourceFileName(const OdString& name);

  static OdDbObjectId imageDictionaryId(OdDbDatabase* database);
  // The same, made (an empty dictionary under its name) when the drawing has none.
  static OdDbObjectId createImageDictionary(OdDbDatabase* database);

  // The source file stays in the drawing's file dependencies while the definition is in it.
  OdResult eraseRequestHook(bool erasing) override;
  void beforeCloseHook() override;
  void identityHandOverHook(OdDbObject* newObject) override;
  void auditObject(OdDbAuditInfo* auditInfo) override;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbRasterImageDef() override = default;
};

// Millimetres per unit of a picture's resolution unit code; OdError 5 for code 0.
double unitToMillimetres(OdUInt32 code);

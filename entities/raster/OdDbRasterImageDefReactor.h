#pragma once
// The small object a raster image owns and attaches to its image definition as a persistent
// reactor: a change of the definition marks the image changed, so its graphics are made again.

#include "database/object/OdDbObject.h"

class OdDbRasterImageDefReactor : public OdDbObject {
 public:
  // Registered as "AcDbRasterImageDefReactor" ("IMAGEDEF_REACTOR", application "ISM").
  ODRX_DECLARE_MEMBERS(OdDbRasterImageDefReactor);

  explicit OdDbRasterImageDefReactor(OdDbObjectImpl* impl);
  // A new reactor with class version 2.
  static OdRxObjectPtr newPairedObject();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The definition changed: the owning image is marked changed; an owner that does not open is left.
  void notificationHookE(const OdDbObject* object) override;

  // Read check; the class version filed with the reactor.
  OdInt32 fetchClassVersion() const;

 protected:
  ~OdDbRasterImageDefReactor() override = default;
};

using OdDbRasterImageDefReactorPtr = OdSmartPtr<OdDbRasterImageDefReactor>;

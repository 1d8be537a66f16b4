#pragma once
// The wipeout: a raster image without a picture whose clip outline is filled with the drawing's
// background colour, so that it hides what was drawn before it, with a frame that the drawing's
// WIPEOUTFRAME switches. The switch is kept also in the object under "ACAD_WIPEOUT_VARS".

#include "database/object/OdDbObject.h"
#include "entities/raster/OdDbRasterImage.h"

class OdDbWipeout;
class OdDbWipeoutVariables;
using OdDbWipeoutPtr = OdSmartPtr<OdDbWipeout>;
using OdDbWipeoutVariablesPtr = OdSmartPtr<OdDbWipeoutVariables>;

class OdDbWipeout : public OdDbRasterImage {
 public:
  // Registered as "AcDbWipeout" ("WIPEOUT"); rxInit 312 when registered, rxUninit 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbWipeout);

  explicit OdDbWipeout(OdDbEntityImpl* impl);
  static OdRxObjectPtr newPairedObject();
  static OdDbWipeoutPtr createObject();

  // A size below half a pixel either way becomes one pixel.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  // 137 unless the matrix is orthogonal with one scale.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;

 protected:
  ~OdDbWipeout() override = default;
};

class OdDbWipeoutVariables : public OdDbObject {
 public:
  // Registered as "AcDbWipeoutVariables" ("WIPEOUTVARIABLES").
  ODRX_DECLARE_MEMBERS(OdDbWipeoutVariables);

  explicit OdDbWipeoutVariables(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  bool showsFrame() const;
  void assignShowFrame(bool on);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbWipeoutVariables() override = default;
};

// The drawing's object under "ACAD_WIPEOUT_VARS" opened in the mode; made when missing and the mode
// is write. Null without a database, or when it is missing in read mode.
OdDbWipeoutVariablesPtr wipeoutVariablesFor(OdDbDatabase* database, OdDb::OpenMode mode);

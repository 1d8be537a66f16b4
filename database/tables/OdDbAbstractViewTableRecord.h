#pragma once
// The common base of view and viewport records: where the camera looks, how big the view is, how
// it is shaded and which UCS belongs to it.

#include "database/color/OdCmColor.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbAbstractViewTableRecord;
using OdDbAbstractViewTableRecordPtr = OdSmartPtr<OdDbAbstractViewTableRecord>;

class OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord {
 public:
  // Registered at module start as "AcDbAbstractViewTableRecord", before the built-in classes
  // that name it as their parent.
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewTableRecord);

  explicit OdDbAbstractViewTableRecord(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  // Overrides of OdDbObject.
  void copyContentsFrom(const OdRxObject* source) override;
  // A view's shading handed to the view that shows it: its background, visual style, lighting and
  // the drawing's render objects.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;

  OdGeFlatPoint fetchCenterPoint() const;
  void setCenterPointValue(const OdGeFlatPoint& centre);
  double fetchHeight() const;
  // OdError 5 unless above 1e-10.
  void setHeightValue(double height);
  double fetchWidth() const;
  // OdError 5 unless above 1e-10.
  void setWidthValue(double width);
  OdGePoint3d fetchTarget() const;
  void setTargetValue(const OdGePoint3d& target);
  OdGeVector3d fetchViewDirection() const;
  void setViewDirectionValue(const OdGeVector3d& direction);
  double fetchViewTwist() const;
  void setViewTwistValue(double twist);
  double fetchLensLength() const;
  void setLensLengthValue(double lensLength);
  double fetchFrontClipDistance() const;
  void setFrontClipDistanceValue(double distance);
  double fetchBackClipDistance() const;
  void setBackClipDistanceValue(double distance);
  bool isPerspectiveOn() const;
  void setPerspectiveOn(bool on);
  bool isFrontClipOn() const;
  void setFrontClipOn(bool on);
  bool isBackClipOn() const;
  void setBackClipOn(bool on);
  bool isFrontClipAtEye() const;
  void setFrontClipAtEye(bool on);
  OdUInt8 fetchRenderMode() const;
  // A value above 6 is stored as 0.
  void setRenderModeValue(OdUInt8 mode);
  double fetchElevation() const;
  void setElevationValue(double elevation);
  OdDbObjectId fetchVisualStyleId() const;
  void setVisualStyleId(const OdDbObjectId& id);
  OdDbObjectId fetchBackgroundId() const;
  void setBackgroundId(const OdDbObjectId& id);
  OdCmColor fetchAmbientLightColor() const;
  void setAmbientLightColor(const OdCmColor& color);
  OdDbObjectId fetchSunId() const;
  // Adds the sun to the record's database with the record as owner (OdError 122 without one).
  OdDbObjectId attachSun(OdDbObject* sun);

  // OdError 162 when the record needs an associated UCS and has none.
  void fetchUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  // OdError 5 for a zero axis, 148 for axes that are not perpendicular.
  void setUcsAxes(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis);
  // The orthographic UCS of the type (1 to 6, else OdError 5) relative to the base UCS.
  void setUcsOrthographic(int type, OdDbDatabase* database = nullptr);
  void setUcsByRecord(const OdDbObjectId& ucsRecordId);
  bool isUcsOrthographic(int& type, OdDbDatabase* database = nullptr) const;
  OdDbObjectId fetchNamedUcsId() const;

  static OdDbAbstractViewTableRecordPtr tryCast(const OdRxObject* object);

 protected:
  ~OdDbAbstractViewTableRecord() override = default;
};

// The origin and axes of an orthographic type relative to the base UCS that fits the record
// (OdError 122 without database, 5 for a type outside 1 to 6).
void odDbOrthographicFrame(const OdDbAbstractViewTableRecord* record, int type, OdDbDatabase* database,
                           OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis);
// The same for a paper-space (paper true) or model-space UCS base of the database; viewports share it.
void odDbOrthographicUcsFrame(OdDbDatabase* database, bool paper, int type, OdGePoint3d& origin, OdGeVector3d& xAxis,
                              OdGeVector3d& yAxis);

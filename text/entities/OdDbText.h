#pragma once
// The single-line text entity: one string along a baseline in the plane of its normal, with
// height, rotation, width factor, oblique angle, mirror flags, alignment modes and a text style.
// Positions are kept in the entity's own coordinate system; the point accessors speak world.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdDbText;
using OdDbTextPtr = OdSmartPtr<OdDbText>;

// The oblique angle the slant setter takes nearest to one it refuses, for the texts built from
// other entities' stored texts: reduced into [-pi, pi) and within 85 degrees either way. An angle
// that is no number stays as it is.
namespace textvalue {
double nearestSlantAngle(double angle);
}  // namespace textvalue

class OdDbText : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbText);

  static OdDbTextPtr createObject();

  OdGeVector3d planeNormal() const;
  // OdError 5 for a vector not longer than 1e-10; stored at unit length.
  void setPlaneNormal(const OdGeVector3d& normal);
  double extrusionThickness() const;
  void setExtrusionThickness(double thickness);
  double slantAngle() const;
  // Reduced into [-pi, pi); OdError 5 beyond 85 degrees either way, nothing changed.
  void setSlantAngle(double angle);
  double charWidthScale() const;
  bool isFlippedX() const;
  void setFlippedX(bool on);
  bool isFlippedY() const;
  void setFlippedY(bool on);
  OdString plainString() const;
  // Also removes a "TEXT" field, so that the typed string is no longer replaced by its value.
  void setPlainString(const OdString& text);
  // The style id; a null id answers the first record of the text style table.
  OdDbObjectId textEntityStyle() const;
  void setStyleId(const OdDbObjectId& styleId);
  OdUInt8 verticalJustify() const;
  void setVerticalJustify(OdUInt8 mode);
  OdUInt8 horizontalJustify() const;
  void setHorizontalJustify(OdUInt8 mode);
  OdGePoint3d basePoint() const;
  void setBasePoint(const OdGePoint3d& point);
  OdGePoint3d justifyPoint() const;
  void setJustifyPoint(const OdGePoint3d& point);
  double baselineAngle() const;
  // Values above 1e16 are stored as 0.
  void setBaselineAngle(double angle);
  double charHeight() const;
  void setCharHeight(double height);
  // The four corners of the text box in world coordinates: top left, top right, bottom left,
  // bottom right.
  void boundingPoints(OdArray<OdGePoint3d>& points) const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  // After the alignment, a text with a "TEXT" field takes the field's evaluated text.
  void beforeCloseHook() override;
  // A text field with children gives the string its evaluated code when attached and once more
  // when removed, so that the last value stays as plain text.
  OdDbObjectId attachField(const OdString& name, OdDbObject* field) override;
  OdResult removeFieldById(const OdDbObjectId& fieldId) override;
  // Reports and, when fixing, repairs the height, width factor, oblique angle and style.
  void auditObject(OdDbAuditInfo* auditInfo) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  bool liesInPlane() const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  // 137 for a matrix that is not orthogonal with uniform scale.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;

  // Recomputes the position (or, for aligned and fit texts, rotation, height and width factor)
  // from the alignment modes. OdError 122 when neither the argument nor the text has a database.
  virtual void recomputeAlignment(OdDbDatabase* database = nullptr);

 protected:
  ~OdDbText() override = default;
};

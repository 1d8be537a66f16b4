#pragma once
// Text whose characters are computed ("RTEXT"): a DIESEL expression evaluated at each layout, or
// the name of a text file whose contents are shown. Drawn as MText hanging right and down from
// its position, in its plane, at its rotation, height and text style.

#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class RText;
using RTextPtr = OdSmartPtr<RText>;

class RText : public OdDbEntity {
 public:
  // Registered as "RText" ("RTEXT"); rxInit 312 when registered, rxUninit 254 when not.
  ODRX_DECLARE_MEMBERS(RText);
  explicit RText(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // OdError 254 while the class is not registered.
  static RTextPtr createObject();

  enum Flags : OdInt16 { kDiesel = 0x01, kLiteralText = 0x02 };

  OdGePoint3d position() const;
  void assignPosition(const OdGePoint3d& position);
  double rotation() const;
  void assignRotation(double rotation);
  double height() const;
  void assignHeight(double height);
  OdInt16 flags() const;
  void assignFlags(OdInt16 flags);
  OdString stringValue() const;
  void assignStringValue(const OdString& value);
  // What is shown: the expression's value, or the file's text ("RTEXT: file open error" when it
  // cannot be found, opened or is larger than the shown text may be).
  OdString contentText() const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // As it draws: it keeps no recorded graphics for its class's graphics extension to measure.
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The height scales, the rotation stays.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 137 unless orthogonal with one scale.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;

 protected:
  ~RText() override = default;
};

// Files shown by RText larger than this many bytes show the open error instead.
constexpr OdUInt64 kRTextFileLimit = 1u << 20;

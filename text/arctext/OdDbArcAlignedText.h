#pragma once
// One line of text whose characters are set one by one along a circular arc ("ARCALIGNEDTEXT"),
// usually tied to an arc of the drawing that it follows when the arc changes. The placed characters
// of the last layout are cached until the text or the arc changes.

#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbArcAlignedText;
using OdDbArcAlignedTextPtr = OdSmartPtr<OdDbArcAlignedText>;

class OdDbArcAlignedText : public OdDbEntity {
 public:
  // Registered as "AcDbArcAlignedText" ("ARCALIGNEDTEXT"); rxInit 312 when registered, rxUninit 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbArcAlignedText);
  explicit OdDbArcAlignedText(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // OdError 254 while the class is not registered.
  static OdDbArcAlignedTextPtr createObject();

  enum Alignment : OdInt16 { kFit = 1, kLeft = 2, kRight = 3, kCenter = 4 };

  OdString textString() const;
  void assignTextString(const OdString& text);
  void assignTextStyleId(const OdDbObjectId& id);
  void assignFontName(const OdString& name);
  void assignBigFontName(const OdString& name);
  bool isShxFont() const;
  double textHeight() const;
  void assignTextHeight(double height);
  double characterSpacing() const;
  void assignCharacterSpacing(double spacing);
  void assignOffsetFromArc(double offset);
  double rightOffset() const;
  void assignRightOffset(double offset);
  double leftOffset() const;
  void assignLeftOffset(double offset);
  OdGePoint3d center() const;
  void assignCenter(const OdGePoint3d& center);
  double radius() const;
  void assignRadius(double radius);
  double startAngle() const;
  void assignStartAngle(double angle);
  double endAngle() const;
  void assignEndAngle(double angle);
  OdInt16 alignment() const;
  void assignAlignment(OdInt16 alignment);
  void assignTextSide(OdInt16 side);
  void assignTextDirection(OdInt16 direction);
  void assignReversed(bool reversed);
  bool isUnderlined() const;
  void assignUnderlined(bool underlined);
  OdUInt16 textColorIndex() const;
  OdDbObjectId arcId() const;
  // Follows the arc (OdError_NotThatKindOfClass for another object), taking its geometry; null detaches.
  void assignArc(const OdDbObjectId& arcId);
  // Placed characters of the last layout; 0 until drawn after a change.
  int cachedCharacterCount() const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void beforeCloseHook() override;
  // 137 unless orthogonal with one scale: the radius scales, the text height does not.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  void notificationHookB(const OdDbObject* object, bool erased) override;
  void notificationHookE(const OdDbObject* object) override;

 protected:
  ~OdDbArcAlignedText() override = default;
};

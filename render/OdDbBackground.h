#pragma once
// The backgrounds a view or viewport names ("ACAD_BACKGROUND"): a solid colour, a three-colour
// gradient, an image, a ground plane with sky, and a sky lit by a sun. Each hands its values to
// the background traits of its drawable kind.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "render/OdDbRenderFieldKinds.h"

// B(kind, DXF group, member, new value) in file order.
// clang-format off
#define OD_SOLID_BACKGROUND_FIELDS(F) \
  F(RawColor, 90, solidColor, OdCmRawColor(0xC2000000u))
// clang-format off
#define OD_GRADIENT_BACKGROUND_FIELDS(F) \
  F(RawColor, 90, gradientColor1, OdCmRawColor(0xC2000000u)) \
  F(RawColor, 91, gradientColor2, OdCmRawColor(0xC2000000u)) \
  F(RawColor, 92, gradientColor3, OdCmRawColor(0xC2000000u)) \
  F(Double, 140, horizon, 0.0) \
  F(Double, 141, height, 0.0) \
  F(Double, 142, rotation, 0.0)
// clang-format on
// clang-format off
#define OD_IMAGE_BACKGROUND_FIELDS(F) \
  F(String, 300, imageFileName, OdString()) \
  F(Bool, 290, fitToScreen, false) \
  F(Bool, 291, maintainAspectRatio, false) \
  F(Bool, 292, useTiling, false) \
  F(Double, 140, xOffset, 0.0) \
  F(Double, 141, yOffset, 0.0) \
  F(Double, 142, xScale, 1.0) \
  F(Double, 143, yScale, 1.0)
// clang-format on
// clang-format off
#define OD_GROUND_PLANE_BACKGROUND_FIELDS(F) \
  F(RawColor, 90, groundPlaneColor1, OdCmRawColor(0xC2000000u)) \
  F(RawColor, 91, groundPlaneColor2, OdCmRawColor(0xC2000000u)) \
  F(RawColor, 92, groundPlaneColor3, OdCmRawColor(0xC2000000u)) \
  F(RawColor, 93, groundPlaneColor4, OdCmRawColor(0xC2000000u)) \
  F(RawColor, 94, groundPlaneColor5, OdCmRawColor(0xC2000000u)) \
  F(RawColor, 95, groundPlaneColor6, OdCmRawColor(0xC2000000u))
// clang-format on
#define OD_SKY_BACKGROUND_FIELDS(F) F(HardId, 340, sunId, OdDbObjectId())

// X(class, record, field list, drawable kind, registered name, DXF name, drawing version, maintenance).
// The ground plane shares its record name with the gradient and registers first, so that the name
// reads as the gradient, whose records files hold.
// clang-format off
#define OD_BACKGROUND_CLASSES(X) \
  X(OdDbSolidBackground, OdDbSolidBackgroundRecord, OD_SOLID_BACKGROUND_FIELDS, 5, "AcDbSolidBackground", "SOLID_BACKGROUND", 25, 0) \
  X(OdDbGroundPlaneBackground, OdDbGroundPlaneBackgroundRecord, OD_GROUND_PLANE_BACKGROUND_FIELDS, 8, "AcDbGroundPlaneBackground", "GRADIENT_BACKGROUND", 25, 0) \
  X(OdDbGradientBackground, OdDbGradientBackgroundRecord, OD_GRADIENT_BACKGROUND_FIELDS, 6, "AcDbGradientBackground", "GRADIENT_BACKGROUND", 25, 0) \
  X(OdDbImageBackground, OdDbImageBackgroundRecord, OD_IMAGE_BACKGROUND_FIELDS, 7, "AcDbImageBackground", "IMAGE_BACKGROUND", 25, 0) \
  X(OdDbSkyBackground, OdDbSkyBackgroundRecord, OD_SKY_BACKGROUND_FIELDS, 11, "AcDbSkyBackground", "SKYLIGHT_BACKGROUND", 27, 25)
// clang-format on
// clang-format on

// The common base; it cannot be made on its own.
class OdDbBackground : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbBackground);

 public:
  static void rxInit();
  static void rxUninit();

 protected:
  ~OdDbBackground() override = default;
};

#define OD_BACKGROUND_MEMBER(KIND, CODE, NAME, VALUE) odRenderFields::KIND::Value NAME = VALUE;
// clang-format off
#define OD_BACKGROUND_DECLARATION(CLASS, RECORD, FIELDS, KIND, NAME, DXF, VERSION, MAINTENANCE) \
  struct RECORD {                                                                                \
    FIELDS(OD_BACKGROUND_MEMBER)                                                                 \
  };                                                                                             \
  class CLASS : public OdDbBackground {                                                          \
    ODDB_DECLARE_MEMBERS(CLASS);                                                                 \
                                                                                                 \
   public:                                                                                       \
    static void rxInit();                                                                        \
    static void rxUninit();                                                                      \
    static OdSmartPtr<CLASS> newInstance();                                                      \
    const RECORD& record() const;                                                                \
    void setRecord(const RECORD& record);                                                        \
    OdUInt32 drawableKind() const override;                                                      \
    OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;                       \
    OdResult readDwgFields(OdDbDwgFiler* filer) override;                                        \
    void writeDwgFields(OdDbDwgFiler* filer) const override;                                     \
    OdResult readDxfFields(OdDbDxfFiler* filer) override;                                        \
    void writeDxfFields(OdDbDxfFiler* filer) const override;                                     \
                                                                                                 \
   protected:                                                                                    \
    ~CLASS() override = default;                                                                 \
  };                                                                                             \
  using CLASS##Ptr = OdSmartPtr<CLASS>;
// clang-format on

OD_BACKGROUND_CLASSES(OD_BACKGROUND_DECLARATION)
#undef OD_BACKGROUND_DECLARATION

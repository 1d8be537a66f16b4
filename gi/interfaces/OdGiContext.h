#pragma once
// The context in which drawables are drawn: the drawing, settings and text services.
// Only forward declarations here: the run time implements the fallback context without the
// geometry or text libraries.

#include <cstdint>

#include "runtime/rx/OdRxClass.h"

class OdGiDrawable;
class OdGiCommonDraw;
class OdGiConveyorGeometry;
class OdGiTextStyle;
struct OdGePoint3d;
struct OdGeVector3d;
class OdDbIdStub;
struct OdPsPlotStyleValues;
enum OdResult : std::int32_t;

class OdGiContext : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiContext);

  // Virtual operations in their fixed order; callers rely on the slots.
  // The database being drawn (null when none).
  virtual OdRxObject* drawingDatabase() const = 0;
  // The drawable of an object id opened for drawing, or null.
  virtual OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const = 0;
  virtual OdUInt32 defaultLineweightSetting() const = 0;
  virtual double drawingLinetypeScale() const = 0;
  virtual void fillDefaultTextStyle(OdGiTextStyle& style) const = 0;
  virtual void drawCharacter(OdGiConveyorGeometry* geometry, const OdGePoint3d& position, const OdGeVector3d& direction,
                             const OdGeVector3d& upVector, OdChar code, const OdGiTextStyle* style,
                             const OdGeVector3d* extrusion) const = 0;
  virtual void drawShapeCode(OdGiCommonDraw* draw, OdGePoint3d& endPosition, int shapeCode,
                             const OdGiTextStyle* style) const = 0;
  // length -1 means up to the end of the text.
  virtual void drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position,
                           const OdGeVector3d& direction, const OdGeVector3d& upVector, const OdChar* text,
                           OdInt32 length, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion) const = 0;
  virtual void drawTextWithStyleValues(OdGiCommonDraw* draw, const OdGePoint3d& position, double height, double unused1,
                                       double unused2, double unused3, double unused4, const OdChar* text) const = 0;
  // flags: 0x4 raw, 0x8 adds character flag 0x40, 0x10 the text is one shape code.
  virtual void drawTextRunInDraw(OdGiCommonDraw* draw, OdGePoint3d& endPosition, const OdChar* text, OdInt32 length,
                                 const OdGiTextStyle* style, OdUInt32 flags) const = 0;
  virtual void measureText(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, OdUInt32 flags,
                           OdGePoint3d& minPoint, OdGePoint3d& maxPoint, OdGePoint3d* endPosition) const = 0;
  virtual void measureTextFast(const OdGiTextStyle& style, int code, OdGePoint3d& minPoint,
                               OdGePoint3d& maxPoint) const = 0;
  virtual OdUInt32 circleSidesSetting(OdDbIdStub* viewportId) const = 0;
  virtual bool plotGenerationFlag() const = 0;
  virtual OdUInt32 paletteBackgroundColor() const = 0;
  virtual bool trueTypeFillSetting() const = 0;
  virtual OdUInt32 isolineSetting() const = 0;
  virtual bool quickTextSetting() const = 0;
  virtual OdUInt32 textQualitySetting() const = 0;
  virtual OdUInt32 rasterImageQualitySetting() const = 0;
  virtual OdInt32 imageFadeSetting() const = 0;
  virtual OdUInt32 kindSettingA(OdUInt32 kind) const = 0;
  virtual OdUInt32 kindSettingB(OdUInt32 flag) const = 0;
  virtual bool textFlagQueryA() const = 0;
  virtual bool optionFlagC() const = 0;
  virtual OdUInt32 plotStyleModeSetting() const = 0;
  virtual void plotStyleDataByName(OdDbIdStub* plotStyleNameId, OdPsPlotStyleValues& values) const = 0;
  virtual void plotStyleDataByColor(int colorIndex, OdPsPlotStyleValues& values) const = 0;
  virtual OdDbIdStub* objectIdForHandle(OdUInt64 handle) const = 0;
  virtual bool kindFlagD(OdUInt32 kind) const = 0;
  virtual bool optionFlagE() const = 0;
  virtual void setPlotGenerationFlag(bool on) = 0;
  virtual void setPaletteBackgroundColor(OdUInt32 color) = 0;
  virtual bool textFlagQueryB() const = 0;
  virtual bool verticalGlyphQuery() const = 0;
  // True while drawing for plot output (bit 0 of the flags the context's owner sets); false here.
  virtual bool plotOutputFlag() const { return false; }
  // Whether shell edges marked as silhouettes are decided against the view direction; without it
  // they are drawn like visible edges.
  virtual bool silhouetteEdgesSetting() const { return false; }
  // Asked with null at the start of each view pass: whether this context filters drawables; then,
  // while it does, whether it lets each drawable be drawn. No filter here.
  virtual bool acceptsDrawable(const OdGiDrawable* drawable) const {
    (void)drawable;
    return false;
  }

  // What a device needs of a drawable that only the drawing knows: the kind of its filled
  // polygons. A device includes nothing of the database; the drawing's context answers for it.
  enum DrawableFillKind : OdUInt32 {
    kFillOrdinary = 0,
    kFillMText = 1,  // a multiline text, whose polygons are its own
    kFillSheet = 2,  // a layout's paper or a viewport, filled as the background
    kFillProxy = 3,  // a proxy entity
    kFillModelHatch = 4,  // a hatch of a block that is no paper layout
    kFillPaperHatch = 5,  // a hatch of a paper layout's block
    kFillAttribute = 6,  // an attribute
    kFillWipeout = 7  // a wipeout
  };
  virtual OdUInt32 drawableFillKind(const OdGiDrawable* drawable) const {
    (void)drawable;
    return kFillOrdinary;
  }
  // How a solid-fill hatch sends its loops: 0 only its fill shell, 1 polygons or a shell of the
  // loops instead, 2 both. Only the drawing's context answers other than 0.
  virtual OdUInt32 solidFillPolygonMode() const { return 0; }
  // Resolves the fonts of a text style for this context's drawing.
  virtual void loadStyleFonts(OdGiTextStyle& style) const { (void)style; }
  // The object of the id threw while it was drawn or measured and is left out of that pass, the
  // passes going on without it; the drawing's context names it. Nothing here.
  virtual void drawableLeftOut(OdDbIdStub* id, OdResult code) { (void)id, (void)code; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiContext, OdRxObject, OD_T("OdGiContext"))

using OdGiContextPtr = OdSmartPtr<OdGiContext>;

#pragma once
// What conveyor stages ask of the vectorizer that drives them.

#include "runtime/base/OdTypes.h"

class OdGiContext;
class OdGiSubEntityTraits;
class OdGiDrawable;
class OdGiViewport;
class OdGiPathNode;
class OdGiDeviation;
class OdGsView;
struct OdGePoint3d;
struct OdGeVector3d;
struct OdGiEffectiveTraitsData;
struct OdGiDrawableDesc;

// Bits of OdGiConveyorContext::drawOptionBits that ask stages for simpler geometry.
enum OdGiDrawOptionBits : OdUInt32 {
  kGiDecomposeLwPolylines = 0x1,  // spatial filter: lightweight polylines piece by piece
  kGiDecomposeNurbsInFilter = 0x2,  // clipper and spatial filter: NURBS curves
  kGiDecomposeTextInFilter = 0x4,  // spatial filter: text
  kGiDecomposeShapes = 0x8,  // spatial filter: shapes
  kGiConvertText = 0x10,  // embranchment: text
  kGiConvertNurbs = 0x20,  // embranchment: NURBS curves
  kGiPerSegmentMarkers = 0x40,  // lightweight polylines: one selection marker per segment
  kGiNotifyMarkerChanges = 0x80,  // a changed selection marker is followed by a traits notice
  kGiArcsPassThrough = 0x200  // lightweight polyline arcs are handed on as arcs
};

class OdGiConveyorContext {
 public:
  // Virtual operations in their fixed order.
  virtual ~OdGiConveyorContext() = default;
  virtual OdGiContext* contextOfDrawing() = 0;
  // The traits object that drawables write to.
  virtual OdGiSubEntityTraits& drawableTraits() = 0;
  // The effective traits of the geometry now flowing.
  virtual const OdGiEffectiveTraitsData& resolvedTraitsRecord() const = 0;
  virtual void applyTraitsData(const OdGiEffectiveTraitsData& traits) = 0;
  // Here: true unless the traits say the layer is off (0x1) or frozen (0x2).
  virtual bool drawsUnderCurrentTraits() const;
  virtual const OdGiDrawableDesc* activeDrawableDescriptor() const = 0;
  virtual const OdGiDrawable* activeDrawable() const = 0;
  virtual const OdGiViewport* activeViewportInterface() const = 0;
  // Null when no graphics-system view is drawn.
  virtual OdGsView* activeGsView() const = 0;
  // The effective traits changed; the output side takes them up.
  virtual void traitsChangedNotice() = 0;
  // Sent with the position, direction and up vector of every text before the text; nothing here.
  virtual void threeArgumentNotification(const OdGePoint3d& position, const OdGeVector3d& direction,
                                         const OdGeVector3d& upVector) {
    (void)position, (void)direction, (void)upVector;
  }
  virtual bool isAbortRequested() = 0;
  virtual const OdGiPathNode* activeDrawPath() const = 0;
  virtual const OdGiDeviation& deviationSource() const = 0;
  virtual const OdGiDeviation& deviationInModelUnits() const = 0;
  virtual const OdGiDeviation& deviationInEyeUnits() const = 0;
  // An OdGiDrawOptionBits word; 0 here.
  virtual OdUInt32 drawOptionBits() const { return 0; }
  // The vectorizer's by-block traits reference: the traits that by-block values resolve against
  // (null outside a block). Replayed metafiles read and set it. Null here: no such reference.
  virtual OdGiEffectiveTraitsData** byBlockTraitsSlot() { return nullptr; }
  // The rendering style of the graphics-system view being drawn (activeGsView): 0 and 1 the
  // wireframe styles, 2 hidden lines, above shaded. 0 here, and without a view.
  virtual OdInt32 activeViewRenderingStyle() const { return 0; }
};

// Forwards every operation to the context it holds.
class OdGiConveyorContextWrapper : public OdGiConveyorContext {
 public:
  explicit OdGiConveyorContextWrapper(OdGiConveyorContext* original = nullptr) : m_original(original) {}
  void setOriginalContext(OdGiConveyorContext* original) { m_original = original; }
  OdGiConveyorContext* originalContext() const { return m_original; }

  OdGiContext* contextOfDrawing() override;
  OdGiSubEntityTraits& drawableTraits() override;
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override;
  void applyTraitsData(const OdGiEffectiveTraitsData& traits) override;
  bool drawsUnderCurrentTraits() const override;
  const OdGiDrawableDesc* activeDrawableDescriptor() const override;
  const OdGiDrawable* activeDrawable() const override;
  const OdGiViewport* activeViewportInterface() const override;
  OdGsView* activeGsView() const override;
  void traitsChangedNotice() override;
  void threeArgumentNotification(const OdGePoint3d& position, const OdGeVector3d& direction,
                                 const OdGeVector3d& upVector) override;
  bool isAbortRequested() override;
  const OdGiPathNode* activeDrawPath() const override;
  const OdGiDeviation& deviationSource() const override;
  const OdGiDeviation& deviationInModelUnits() const override;
  const OdGiDeviation& deviationInEyeUnits() const override;
  OdUInt32 drawOptionBits() const override;
  OdGiEffectiveTraitsData** byBlockTraitsSlot() override;
  OdInt32 activeViewRenderingStyle() const override;

 private:
  OdGiConveyorContext* m_original;
};

#pragma once
// One complete set of traits, the traits of a layer, the change bits of the traits setters, the
// attribute flags a drawable answers, and the chain of drawables being drawn.

#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "runtime/base/OdCmRawColor.h"

class OdDbIdStub;
class OdGiDrawable;

// Bits of OdGiEffectiveTraitsData::flags (set by traits resolution).
enum OdGiEffectiveTraitsFlags : OdUInt32 {
  kGiTraitsLayerOff = 0x1,
  kGiTraitsLayerFrozen = 0x2  // frozen, frozen in the view, or not plottable while plotting
};

// The pending-change bits of the traits setters.
enum OdGiTraitsChangeBits : OdUInt32 {
  kGiChangedColor = 0x1,
  kGiChangedLayer = 0x2,
  kGiChangedLinetype = 0x4,
  kGiChangedFillType = 0x8,
  kGiChangedLineweight = 0x10,
  kGiChangedLinetypeScale = 0x20,
  kGiChangedThickness = 0x40,
  kGiChangedPlotStyle = 0x80,
  kGiChangedMaterial = 0x100,
  kGiChangedMapper = 0x200,
  kGiChangedVisualStyle = 0x400,
  kGiChangedTransparency = 0x800,
  kGiChangedDrawFlags = 0x1000,
  kGiChangedSelectionOnly = 0x2000,
  kGiChangedShadowFlags = 0x4000,
  kGiChangedSectionable = 0x8000,
  kGiChangedSelectionFlags = 0x10000,
  kGiChangedSecondaryColor = 0x20000,
  kGiChangedReserved = 0x40000,
  kGiChangedAll = 0x7FFFF
};

// The attribute flags answered by OdGiDrawable::setDrawTraits.
enum OdGiAttributeFlags : OdUInt32 {
  kGiAttrEntity = 0x1,
  kGiAttrContainer = 0x2,  // block table records
  kGiAttrCompound = 0x4,  // block references and dimensions: nested contents
  kGiAttrInvisible = 0x10,
  kGiAttrDimension = 0x80,
  kGiAttrPropagate = 0x100,  // copied to the enclosing drawable's descriptor
  // Answers of layers.
  kGiLayerZero = 0x8000,
  kGiLayerFrozen = 0x10000,
  kGiLayerOff = 0x20000,
  kGiLayerPlottable = 0x40000,
  // Answers of materials.
  kGiMaterialByBlock = 0x8000,
  kGiMaterialByLayer = 0x10000
};

struct OdGiEffectiveTraitsData {
  OdUInt32 flags = 0;  // OdGiEffectiveTraitsFlags; only the low 16 bits are written
  OdCmRawColor color = OdCmRawColor(0xC3000007u);
  OdDbIdStub* layer = nullptr;
  OdDbIdStub* linetype = nullptr;
  OdInt32 fillType = 2;  // 1 filled, 2 not filled
  OdInt32 lineweight = 0;  // or -1 ByLayer, -2 ByBlock, -3 Default
  double linetypeScale = 1.0;
  double thickness = 0.0;
  OdUInt32 plotStyleKind = 2;  // 0 ByLayer, 1 ByBlock, 2 a drawable's default, 3 a layer's
  OdDbIdStub* plotStyleId = nullptr;
  OdDbIdStub* material = nullptr;
  OdUInt32 mapperPresent = 0;  // read as a byte
  OdGiMapper mapper;
  OdDbIdStub* visualStyle = nullptr;
  OdUInt32 transparency = 0x020000FFu;  // top byte 0 ByLayer, 1 ByBlock, 2 by alpha; low byte alpha
  OdUInt32 drawFlags = 0;
  OdUInt32 shadowFlags = 0;
  OdUInt32 selectionWord = 0;  // bits 0-7 selection flags, bit 8 selection only, bit 9 sectionable
};

struct OdGiLayerTraitsData {
  OdUInt32 layerFlags = kGiLayerPlottable;
  OdInt32 lineweight = -3;
  OdUInt32 plotStyleKind = 3;
  OdCmRawColor color = OdCmRawColor(0xC3000007u);
  OdDbIdStub* linetype = nullptr;
  OdDbIdStub* plotStyleId = nullptr;
  OdDbIdStub* material = nullptr;
  OdUInt32 transparency = 0x020000FFu;
};

// One level of the chain of drawables being drawn; lives on the stack of the drawing call.
struct OdGiDrawableDesc {
  OdGiDrawableDesc* parent = nullptr;
  OdDbIdStub* objectId = nullptr;
  const OdGiDrawable* drawable = nullptr;
  OdUInt32 attributeFlags = 0;
  OdUInt32 reserved = 0;
};

// A descriptor that pushes itself onto the vectorizer's current-descriptor slot while it lives.
class OdGiLocalDrawableDesc : public OdGiDrawableDesc, public OdGiPathNode {
 public:
  explicit OdGiLocalDrawableDesc(OdGiDrawableDesc*& currentSlot) : m_slot(currentSlot) {
    parent = currentSlot;
    currentSlot = this;
  }
  ~OdGiLocalDrawableDesc() override { m_slot = parent; }
  OdGiLocalDrawableDesc(const OdGiLocalDrawableDesc&) = delete;
  OdGiLocalDrawableDesc& operator=(const OdGiLocalDrawableDesc&) = delete;

  const OdGiPathNode* parentNode() const override { return parent ? pathNodeOf(parent) : nullptr; }
  OdDbIdStub* drawableObjectId() const override { return objectId; }
  const OdGiDrawable* drawableObject() const override { return drawable; }
  OdInt32 nodeSelectionMarker() const override { return m_marker; }

  OdGiDrawableDesc*& m_slot;
  OdInt32 m_marker = 0;

 private:
  // Every descriptor pushed into the slot is a local descriptor.
  static const OdGiPathNode* pathNodeOf(OdGiDrawableDesc* desc) {
    return static_cast<const OdGiLocalDrawableDesc*>(desc);
  }
};

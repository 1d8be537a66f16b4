#pragma once
// The traits recorders of the metafiler. A recorder keeps a copy of the traits it last recorded,
// compares each new traits record with it and appends either one small record per changed trait
// or, when eight or more changed, one record of all traits. The sub-entity recorder's records set
// the replaying context's traits; the by-block recorder's set the traits that by-block values of
// nested geometry resolve against.

#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/metafile/OdGiMetafileRecords.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGiMetafiler;

// One change bit per recorded trait.
enum OdGiRecordedTraitBits : OdUInt32 {
  kGiRecColor = 0x1,
  kGiRecFillType = 0x2,
  kGiRecLayer = 0x4,  // recorded together with the colour
  kGiRecLinetype = 0x8,  // with the linetype scale
  kGiRecLineweight = 0x10,
  kGiRecPlotStyle = 0x20,
  kGiRecMaterial = 0x40,
  kGiRecMapper = 0x80,
  kGiRecVisualStyle = 0x100,
  kGiRecTransparency = 0x200,
  kGiRecDrawFlags = 0x400,
  kGiRecSelectionGeometry = 0x800,
  kGiRecShadowFlags = 0x1000,
  kGiRecSectionable = 0x2000,
  kGiRecSelectionFlags = 0x4000,
  kGiRecFillPlane = 0x8000,
  kGiRecSecondaryColor = 0x10000
};

// A traits object over one traits record: its own, or one it is given.
class OdGiSubEntityTraitsForData : public OdGiSubEntityTraits {
 public:
  explicit OdGiSubEntityTraitsForData(OdGiEffectiveTraitsData* target = nullptr)
      : m_target(target ? target : &m_data) {}
  OdGiSubEntityTraitsForData(const OdGiSubEntityTraitsForData&) = delete;
  OdGiSubEntityTraitsForData& operator=(const OdGiSubEntityTraitsForData&) = delete;

  OdGiEffectiveTraitsData& data() { return *m_target; }
  const OdGiEffectiveTraitsData& data() const { return *m_target; }

  void assignColorIndex(OdUInt16 colorIndex) override;
  void assignTrueColor(const OdCmRawColor& color) override { m_target->color = color; }
  void assignLayer(OdDbIdStub* layerId) override { m_target->layer = layerId; }
  void assignLinetype(OdDbIdStub* linetypeId) override { m_target->linetype = linetypeId; }
  void assignFillMode(OdInt32 fillMode) override { m_target->fillType = fillMode; }
  void assignLineWeight(int lineweight) override { m_target->lineweight = lineweight; }
  void assignLinetypeScale(double scale) override { m_target->linetypeScale = scale; }
  void assignThickness(double thickness) override { m_target->thickness = thickness; }
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* plotStyleId) override {
    m_target->plotStyleKind = kind;
    m_target->plotStyleId = plotStyleId;
  }
  void assignMaterial(OdDbIdStub* materialId) override { m_target->material = materialId; }
  void assignMapper(const OdGiMapper* mapper) override;
  void assignVisualStyle(OdDbIdStub* visualStyleId) override { m_target->visualStyle = visualStyleId; }
  void assignTransparency(OdUInt32 transparency) override { m_target->transparency = transparency; }
  void assignDrawFlags(OdUInt32 drawFlags) override { m_target->drawFlags = drawFlags; }
  void assignSelectionOnly(bool selectionOnly) override { setWordBit(0x100, selectionOnly); }
  void assignShadowMode(OdUInt32 shadowFlags) override { m_target->shadowFlags = shadowFlags; }
  void assignSectionable(bool sectionable) override { setWordBit(0x200, sectionable); }
  void assignSelectionFlags(OdUInt8 selectionFlags) override {
    m_target->selectionWord = (m_target->selectionWord & ~0xFFu) | selectionFlags;
  }

  OdUInt16 currentColorIndex() const override;
  OdCmRawColor currentTrueColor() const override { return m_target->color; }
  OdDbIdStub* currentLayer() const override { return m_target->layer; }
  OdDbIdStub* currentLinetype() const override { return m_target->linetype; }
  OdInt32 currentFillMode() const override { return m_target->fillType; }
  int currentLineWeight() const override { return m_target->lineweight; }
  double currentLinetypeScale() const override { return m_target->linetypeScale; }
  double currentThickness() const override { return m_target->thickness; }
  OdUInt32 currentPlotStyleKind() const override { return m_target->plotStyleKind; }
  OdDbIdStub* currentPlotStyleId() const override { return m_target->plotStyleId; }
  OdDbIdStub* currentMaterial() const override { return m_target->material; }
  const OdGiMapper* currentMapper() const override { return m_target->mapperPresent ? &m_target->mapper : nullptr; }
  OdDbIdStub* currentVisualStyle() const override { return m_target->visualStyle; }
  OdUInt32 currentTransparency() const override { return m_target->transparency; }
  OdUInt32 currentDrawFlags() const override { return m_target->drawFlags; }
  bool currentSelectionOnly() const override { return (m_target->selectionWord & 0x100) != 0; }
  OdUInt32 currentShadowMode() const override { return m_target->shadowFlags; }
  bool currentSectionable() const override { return (m_target->selectionWord & 0x200) != 0; }
  OdUInt8 currentSelectionFlags() const override { return OdUInt8(m_target->selectionWord & 0xFF); }

 private:
  void setWordBit(OdUInt32 bit, bool on) {
    m_target->selectionWord = on ? (m_target->selectionWord | bit) : (m_target->selectionWord & ~bit);
  }

  OdGiEffectiveTraitsData m_data;
  OdGiEffectiveTraitsData* m_target;
};

// One changed trait. A TM record is the last of its group: it sends the traits notice after its
// trait (the by-block instantiation never notifies).
class RecTraitsSub : public CBaseRecord {
 public:
  OdUInt32 traitBit = 0;
  bool notifies = false;
  bool byBlock = false;
  OdCmRawColor color;  // colour, layer colour, secondary colour
  OdUInt32 word = 0;  // fill type, lineweight, plot style kind, transparency, draw/shadow/selection flags
  OdDbIdStub* id = nullptr;  // layer, linetype, plot style, material or visual style
  double scale = 1.0;  // linetype scale
  bool flag = false;  // selection geometry, sectionable, fill plane present, mapper present
  OdGeVector3d vector;  // fill-plane normal
  MetafileArray<OdGiMapper> mapper;

  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
  void applyTo(OdGiSubEntityTraits& traits) const;
};

// Every trait, set in order on the replaying traits; then one notice.
class RecTraits : public CBaseRecord {
 public:
  OdGiEffectiveTraitsData traits;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

// The by-block traits: copied into the recorder's stored traits, which the replaying vectorizer's
// by-block reference then names. The recorder must outlive every replay of the record.
class RecByLayerTraits : public CBaseRecord {
 public:
  OdGiEffectiveTraitsData* target = nullptr;
  OdGiEffectiveTraitsData traits;
  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override;
};

class OdGiTraitsRecorder : public OdRxObject {
 public:
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool on) { m_enabled = on; }
  bool hasRecorded() const { return m_recorded; }
  // Nothing recorded yet; no secondary colour or fill plane stored.
  void reset();
  OdUInt32 forcedMask() const { return m_forcedMask; }
  void setForcedMask(OdUInt32 mask) { m_forcedMask = mask; }
  const OdGiEffectiveTraitsData& storedTraits() const { return m_stored.data(); }

  // The change mask of traits against what was recorded (with the traits object, the secondary
  // colour and fill plane too); the compared colour and plane are stored.
  OdUInt32 compareTraits(const OdGiEffectiveTraitsData& traits, const OdGiSubEntityTraits* object);
  bool secondaryColorChanged(const OdGiEffectiveTraitsData& traits, const OdGiSubEntityTraits& object);
  bool fillPlaneChanged(const OdGiEffectiveTraitsData& traits, const OdGiSubEntityTraits& object);
  // Appends the records of what changed through the metafiler; answers whether anything was
  // recorded.
  bool record(OdGiMetafiler& metafiler, const OdGiEffectiveTraitsData& traits, const OdGiSubEntityTraits* object);

 protected:
  explicit OdGiTraitsRecorder(bool byBlock) : m_byBlock(byBlock) {}

 private:
  RecTraitsSub* appendTrait(OdGiMetafiler& metafiler, OdUInt32 bit, bool notifies,
                            const OdGiEffectiveTraitsData& traits);
  void appendSecondaryColor(OdGiMetafiler& metafiler);
  void appendFillPlane(OdGiMetafiler& metafiler);
  void appendFull(OdGiMetafiler& metafiler, const OdGiEffectiveTraitsData& traits);

  bool m_byBlock;
  bool m_enabled = true;
  bool m_recorded = false;
  OdStaticRxObject<OdGiSubEntityTraitsForData> m_stored;
  OdUInt32 m_forcedMask = 0;
  OdCmRawColor m_secondaryColor{OdUInt32(0xC2) << 24};
  bool m_secondaryStored = false;
  OdGeVector3d m_fillPlane;
  bool m_fillPlaneStored = false;
};

class OdGiTraitsRecorderForSubEntityTraits : public OdGiTraitsRecorder {
 public:
  OdGiTraitsRecorderForSubEntityTraits() : OdGiTraitsRecorder(false) {}
};

class OdGiTraitsRecorderForByBlockTraits : public OdGiTraitsRecorder {
 public:
  OdGiTraitsRecorderForByBlockTraits() : OdGiTraitsRecorder(true) {}
};

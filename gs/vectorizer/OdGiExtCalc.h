#pragma once
// Measures drawables: a vectorizer whose model-to-view stage feeds an extents accumulator, so what a
// drawable draws grows one world box. No layer or other trait hides anything; a drawable that
// declares its box is told to stop (the abort queries answer true) until its nested drawing ends.
// Construct one per measurement, give it the context, draw, read the box.

#include "geometry/bounds/OdGeExtents3d.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"

class OdGiExtAccum;

class OdGiExtCalc : public OdGiBaseVectorizer {
 public:
  OdGiExtCalc();
  ~OdGiExtCalc() override;

  void useGiContext(OdGiContext* context) override;
  // Drawables on frozen layers (an entity on layer "0" takes the layer of the block reference
  // that draws it) add nothing.
  void setSkipFrozenLayers(bool on) { m_skipFrozen = on; }
  // False while nothing was accumulated; callers preset the box to the empty box.
  bool accumulatedExtents(OdGeExtents3d& box) const;

  OdInt32 regenerationKind() const override { return kGiRegenForExtents; }
  // Also once the drawing's expansion budget is spent: the rest is not measured.
  bool isAbortRequested() const override { return m_boxDeclared || m_budgetSpent; }
  bool isAbortRequested() override { return m_boxDeclared || m_budgetSpent; }
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override { return m_set; }
  void resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent, OdGiEffectiveTraitsData& record) override {
    (void)parent, (void)record;
  }
  // A drawable that throws while it is measured adds nothing, and the context is told of it (the
  // nearest drawable being measured that has an id); memory that runs out ends the measurement.
  void drawNestedDrawable(const OdGiDrawable* drawable) override;
  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override;

 private:
  bool layerFrozen(OdDbIdStub* layer);
  OdUInt32 layerFlagsOf(OdDbIdStub* layer);

  bool m_skipFrozen = false;
  OdDbIdStub* m_parentLayer = nullptr;
  bool m_boxDeclared = false;
  bool m_budgetSpent = false;
  OdDbIdStub* m_flagsLayer = nullptr;
  OdUInt32 m_layerFlags = 0;
  OdDbIdStub* m_namedId = nullptr;  // the nearest drawable being measured that has an id
  OdSmartPtr<OdGiExtAccum> m_accum;
};

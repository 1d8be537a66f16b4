/*
 * Measures drawables instead of displaying them: geometry passes through the model-to-view stage
 * into an extents accumulator, whose box the caller reads afterwards. Drawables nest by
 * re-entering the same draw call, so the parent layer and the current id act as a stack kept in
 * members and put back on exit. An expansion budget bounds the nesting.
 */
#include "gs/vectorizer/OdGiExtCalc.h"

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/stages/OdGiExtAccum.h"
#include "runtime/errors/OdError.h"

OdGiExtCalc::OdGiExtCalc() : m_accum(odGiCreateStage<OdGiExtAccum>()) {
  m_accum->inputSide().attachSource(modelToView().outputSide());
  modelToView().bindConveyorContext(this);
  m_accum->bindConveyorContext(this);
}

OdGiExtCalc::~OdGiExtCalc() {
  // The base, destroyed after this part, must not keep a route into the accumulator or a pointer
  // to this object.
  m_accum->inputSide().detachSource(modelToView().outputSide());
  modelToView().bindConveyorContext(nullptr);
  m_accum->bindConveyorContext(nullptr);
}

void OdGiExtCalc::useGiContext(OdGiContext* context) {
  OdGiBaseVectorizer::useGiContext(context);
  modelToView().bindConveyorContext(this);
  m_accum->bindConveyorContext(this);
}

bool OdGiExtCalc::accumulatedExtents(OdGeExtents3d& box) const { return m_accum->accumulatedExtents(box); }

void OdGiExtCalc::drawNestedDrawable(const OdGiDrawable* drawable) {
  if (!drawable || m_budgetSpent) return;
  const OdGiExpansionBudget::Item item;
  if (!OdGiExpansionBudget::spendCurrent()) {
    // From here on every further drawable is skipped at once; what was measured so far stays in
    // the box.
    m_budgetSpent = true;
    return;
  }
  m_boxDeclared = false;
  OdDbIdStub* const savedParent = m_parentLayer;
  // Cleared so that a drawable naming no layer isn't judged by its predecessor's; with none, the
  // frozen test is passed over.
  if (m_skipFrozen) assignLayer(nullptr);
  drawable->setDrawTraits(static_cast<OdGiSubEntityTraits*>(this));
  if (m_skipFrozen) {
    OdDbIdStub* layer = setTraits().layer;
    if (layer) {
      const OdUInt32 flags = layerFlagsOf(layer);
      // Content on such a layer inside a parent on layer A is tested, and its own children
      // resolved, as if on A.
      if ((flags & kGiLayerZero) && m_parentLayer) layer = m_parentLayer;
      if (layerFrozen(layer)) return;
      m_parentLayer = layer;
    }
  }
  // Taken before drawing, since the accumulator can't subtract one drawable's share later.
  OdGeExtents3d before;
  m_accum->accumulatedExtents(before);
  OdDbIdStub* const named = m_namedId;
  // A drawable without an identity is reported under the nearest enclosing one that has it.
  if (OdDbIdStub* own = drawable->objectIdentity()) m_namedId = own;
  OdDbIdStub* const measured = m_namedId;
  // Put back also when memory ran out and the measurement ends.
  struct Restore {
    OdGiExtCalc& calc;
    OdDbIdStub* parentLayer;
    OdDbIdStub* namedId;
    ~Restore() {
      calc.m_parentLayer = parentLayer;
      calc.m_boxDeclared = false;
      calc.m_namedId = namedId;
    }
  } restore{*this, savedParent, named};
  // What a failed drawable measured before it threw is taken back.
  guardDrawable([&] { drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this)); },
                [&] { m_accum->assignAccumulatedExtents(before); },
                [&](const OdError& error) { tellDrawableLeftOut(measured, error.code()); });
}

bool OdGiExtCalc::layerFrozen(OdDbIdStub* layer) { return layer && (layerFlagsOf(layer) & kGiLayerFrozen) != 0; }

// Nothing changes while a drawable is measured: the layer of the entity before (most often the
// same) keeps its flags.
OdUInt32 OdGiExtCalc::layerFlagsOf(OdDbIdStub* layer) {
  // Only the last layer is remembered: A, A, B, A fetches three times.
  if (layer != m_flagsLayer) {
    fetchLayerTraits(layer);
    m_flagsLayer = layer;
    m_layerFlags = currentLayerTraits().layerFlags;
  }
  return m_layerFlags;
}

void OdGiExtCalc::declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) {
  const OdGePoint3d corners[2] = {minPoint, maxPoint};
  drawPolylinePoints(2, corners, nullptr, -1);
  m_boxDeclared = true;
}

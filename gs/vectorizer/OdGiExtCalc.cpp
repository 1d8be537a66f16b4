#include "gs/vectorizer/OdGiExtCalc.h"

#include <new>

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
    m_budgetSpent = true;
    return;
  }
  m_boxDeclared = false;
  OdDbIdStub* const savedParent = m_parentLayer;
  if (m_skipFrozen) assignLayer(nullptr);
  drawable->setDrawTraits(static_cast<OdGiSubEntityTraits*>(this));
  if (m_skipFrozen) {
    OdDbIdStub* layer = setTraits().layer;
    if (layer) {
      const OdUInt32 flags = layerFlagsOf(layer);
      if ((flags & kGiLayerZero) && m_parentLayer) layer = m_parentLayer;
      if (layerFrozen(layer)) return;
      m_parentLayer = layer;
    }
  }
  OdGeExtents3d before;
  m_accum->accumulatedExtents(before);
  const OdUInt32 matrices = stackedMatrixCount(), clips = stackedClipCount();
  OdDbIdStub* const named = m_namedId;
  if (OdDbIdStub* own = drawable->objectIdentity()) m_namedId = own;
  OdDbIdStub* const measured = m_namedId;
  const auto restore = [&] {
    m_parentLayer = savedParent;
    m_boxDeclared = false;
    m_namedId = named;
  };
  // What a failed drawable pushed, and what it measured before it threw, is taken back.
  bool failed = false;
  OdResult failure = eOk;
  try {
    drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
  } catch (const std::bad_alloc&) {
    unstackDownTo(matrices, clips);
    restore();
    throw;
  } catch (const OdError& error) {
    if (error.code() == eOutOfMemory) {
      unstackDownTo(matrices, clips);
      restore();
      throw;
    }
    failed = true;
    failure = error.code();
  } catch (...) {
    failed = true;
    failure = OdError::fromMessage(OD_T("Unknown error")).code();
  }
  if (failed) {
    unstackDownTo(matrices, clips);
    leftOut(before, measured, failure);
  }
  restore();
}

void OdGiExtCalc::leftOut(const OdGeExtents3d& before, OdDbIdStub* named, OdResult code) {
  m_accum->assignAccumulatedExtents(before);
  if (named && drawContext()) drawContext()->drawableLeftOut(named, code);
}

bool OdGiExtCalc::layerFrozen(OdDbIdStub* layer) { return layer && (layerFlagsOf(layer) & kGiLayerFrozen) != 0; }

// Nothing changes while a drawable is measured: the layer of the entity before (most often the
// same) keeps its flags.
OdUInt32 OdGiExtCalc::layerFlagsOf(OdDbIdStub* layer) {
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

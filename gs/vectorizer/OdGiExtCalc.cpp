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
  const OdUInt32 matrices = m_matrixDepth, clips = m_clipDepth;
  OdDbIdStub* const named = m_namedId;
  if (OdDbIdStub* own = drawable->objectIdentity()) m_namedId = own;
  // What the failed drawable pushed, and what it measured before it threw, is taken back.
  const auto unwind = [&] {
    while (m_clipDepth > clips) unstackClipOutline();
    while (m_matrixDepth > matrices) unstackMatrix();
    m_parentLayer = savedParent;
    m_boxDeclared = false;
    m_namedId = named;
  };
  try {
    drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
  } catch (const std::bad_alloc&) {
    unwind();
    throw;
  } catch (const OdError& error) {
    OdDbIdStub* const failed = m_namedId;
    unwind();
    if (error.code() == eOutOfMemory) throw;
    leftOut(before, failed, error.code());
    return;
  } catch (...) {
    OdDbIdStub* const failed = m_namedId;
    unwind();
    leftOut(before, failed, OdError::fromMessage(OD_T("Unknown error")).code());
    return;
  }
  unwind();
}

void OdGiExtCalc::leftOut(const OdGeExtents3d& before, OdDbIdStub* named, OdResult code) {
  m_accum->assignAccumulatedExtents(before);
  if (named && drawContext()) drawContext()->drawableLeftOut(named, code);
}

void OdGiExtCalc::stackMatrix(const OdGeMatrix3d& xform) {
  OdGiBaseVectorizer::stackMatrix(xform);
  ++m_matrixDepth;
}

void OdGiExtCalc::stackMatrixFromNormal(const OdGeVector3d& normal) {
  OdGiBaseVectorizer::stackMatrixFromNormal(normal);
  ++m_matrixDepth;
}

void OdGiExtCalc::unstackMatrix() {
  OdGiBaseVectorizer::unstackMatrix();
  if (m_matrixDepth > 0) --m_matrixDepth;
}

void OdGiExtCalc::stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                              const OdGiAbstractClipBoundary* extraBoundary) {
  OdGiBaseVectorizer::stackClipOutlineWithInverse(boundary, extraBoundary);
  ++m_clipDepth;
}

void OdGiExtCalc::stackClipOutline(const OdGiClipBoundary& boundary) {
  OdGiBaseVectorizer::stackClipOutline(boundary);
  ++m_clipDepth;
}

void OdGiExtCalc::unstackClipOutline() {
  OdGiBaseVectorizer::unstackClipOutline();
  if (m_clipDepth > 0) --m_clipDepth;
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

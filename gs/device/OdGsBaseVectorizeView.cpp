#include "gs/device/OdGsBaseVectorizeView.h"

#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsCacheSelection.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/properties/OdGsProperties.h"

#include "gi/interfaces/OdGiContext.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

OdGsBaseVectorizeView::~OdGsBaseVectorizeView() {
  try {
    detachAllDrawables();
  } catch (...) {
    // A destructor must not throw.
  }
}

OdGiContext* OdGsBaseVectorizeView::drawingContext() const {
  if (!m_context.isNull()) return m_context.get();
  auto* self = const_cast<OdGsBaseVectorizeView*>(this);
  OdGsBaseVectorizer* v = self->obtainVectorizer(false);
  OdGiContext* context = v ? v->drawContext() : nullptr;
  if (v) self->releaseVectorizer(v);
  return context;
}

void OdGsBaseVectorizeView::assignDrawingContext(OdGiContext* context) {
  m_context = context;
  m_entityAccessor = nullptr;
  if (context && OdGiIndirectEntityAccessor::desc()) {
    if (OdRxObject* found = context->queryInterface(OdGiIndirectEntityAccessor::desc())) {
      m_entityAccessor = static_cast<OdGiIndirectEntityAccessor*>(found);
      found->releaseReference();
    }
  }
  invalidateWholeView();
}

OdGsBaseVectorizer* OdGsBaseVectorizeView::leaseVectorizer(bool forUpdate) {
  OdGsBaseVectorizer* v = obtainVectorizer(forUpdate);
  if (v && forUpdate) assignWorkerIndex(v, true, -1);
  return v;
}

void OdGsBaseVectorizeView::releaseLease(OdGsBaseVectorizer* vectorizer) {
  assignWorkerIndex(vectorizer, false, 0);
  releaseVectorizer(vectorizer);
}

void OdGsBaseVectorizeView::updateViewImpl() {
  const OdGsViewModelsHeld models(*this);
  syncFrozenLayers();
  if (!(m_flags & kInvalid)) {
    m_flags &= ~kRegenPending;
    return;
  }
  clearInvalidMarks();
  OdGsBaseVectorizer* v = leaseVectorizer(true);
  if (!v) return;
  // The lease ends and the pass is finished also when a drawable's error leaves the pass.
  struct Lease {
    OdGsBaseVectorizeView& view;
    OdGsBaseVectorizer* vectorizer;
    ~Lease() {
      vectorizer->finishViewPass();
      view.releaseLease(vectorizer);
    }
  } lease{*this, v};
  v->useGiContext(m_context.get());
  v->startViewPass();
  refreshModelViewRecords();
  // The viewport's background goes behind the geometry.
  if (updateViewportProperties(kGsViewportProperties | kGsBackgroundProperties))
    v->applyViewProperties(nullptr, kGsViewportProperties | kGsBackgroundProperties);
  v->viewPass();
  setFlag(kInvalid | kRegenPending, v->isAbortRequested());
  // The request stopped this pass; the view stays out of date and the next update goes on.
  v->setAbortRequest(false);
}

namespace {

// A vectorizer lent for one pass, the pass finished and the vectorizer given back also when an
// error leaves the pass.
struct PassLease {
  OdGsBaseVectorizeView& view;
  OdGsBaseVectorizer* vectorizer;
  ~PassLease() {
    vectorizer->finishViewPass();
    view.releaseLease(vectorizer);
  }
};

}  // namespace

bool OdGsBaseVectorizeView::regenerationPass() {
  const OdGsViewModelsHeld models(*this);
  OdGsBaseVectorizer* v = obtainVectorizer(false);
  if (!v) return false;
  PassLease lease{*this, v};
  v->useGiContext(m_context.get());
  v->startViewPass();
  refreshModelViewRecords();
  v->regenerateRootNodes(true);
  const bool aborted = v->isAbortRequested();
  v->setAbortRequest(false);
  return aborted;
}

bool OdGsBaseVectorizeView::displayPass() {
  const OdGsViewModelsHeld models(*this);
  OdGsBaseVectorizer* v = leaseVectorizer(true);
  if (!v) return false;
  PassLease lease{*this, v};
  v->useGiContext(m_context.get());
  v->startViewPass();
  if (updateViewportProperties(kGsViewportProperties | kGsBackgroundProperties))
    v->applyViewProperties(nullptr, kGsViewportProperties | kGsBackgroundProperties);
  v->displayModels(false);
  v->drawViewportFrame();
  const bool aborted = v->isAbortRequested();
  v->setAbortRequest(false);
  return aborted;
}

namespace {

// Zero, or along one of the axes (either way).
bool isAxisAligned(const OdGeVector3d& v) {
  const double length = v.length();
  if (length <= 1e-10) return true;
  const double tolerance = 1e-10 * length;
  const int nonZero = (std::fabs(v.x) > tolerance) + (std::fabs(v.y) > tolerance) + (std::fabs(v.z) > tolerance);
  return nonZero <= 1;
}

}  // namespace

bool OdGsBaseVectorizeView::eyeBoundingBlock(const OdGeExtents3d& extents, const OdGsViewImpl& view,
                                             OdGeBoundBlock3d& block) {
  if (!extents.isNonEmpty()) return false;
  block.set(extents.minPoint(), extents.maxPoint());
  block.setToBox(false);
  block.transformBy(view.worldToEyeMatrix());
  OdGePoint3d base;
  OdGeVector3d sides[3];
  block.getBaseAndSides(base, sides[0], sides[1], sides[2]);
  if (isAxisAligned(sides[0]) && isAxisAligned(sides[1]) && isAxisAligned(sides[2])) block.setToBox(true);
  const OdGeVector3d size = block.highCorner() - block.lowCorner();
  return size.x + size.y + size.z > geDefaultTolerance.equalPoint();
}

bool OdGsBaseVectorizeView::runBoundsPass(OdGsBaseVectorizer* v, OdGeBoundBlock3d& block) {
  // The extents the pass stores are read before another view's pass of the models comes.
  const OdGsViewModelsHeld models(*this);
  {
    PassLease lease{*this, v};
    v->useGiContext(m_context.get());
    v->startViewPass();
    refreshModelViewRecords();
    v->regenerateRootNodes(false);
    v->setAbortRequest(false);
  }
  return eyeBoundingBlock(drawablesExtentsCopy(), *this, block);
}

bool OdGsBaseVectorizeView::collideInView(OdGeBoundBlock3d& block) {
  OdGsBaseVectorizeDevice* device = owningDevice();
  if (device && !device->isEverythingValid() && device->usesOwnUpdateLoop()) updateAllDeviceViews();
  // The layouts' sheets are no drawables of the view's contents: they leave it for the pass.
  OdGsViewLayoutExclusion layouts(*this);
  // Whatever the pass marks invalid is dropped again on a device that was valid.
  const bool deviceWasValid = device && !(device->stateFlags() & OdGsBaseVectorizeDevice::kWhollyInvalid);
  struct ValidityGuard {
    OdGsBaseVectorizeDevice* device;
    bool restore;
    ~ValidityGuard() {
      if (restore) device->setValid(true);
    }
  } guard{device, deviceWasValid};
  OdGsBaseVectorizer* v = obtainVectorizer(false);
  if (!v) return false;
  return runBoundsPass(v, block);
}

void OdGsBaseVectorizeView::updateAllDeviceViews() {
  if (OdGsBaseVectorizeDevice* device = owningDevice()) device->updateDevice(nullptr);
}

void OdGsBaseVectorizeView::selectInView(const OdGeFlatPoint* points, int count, OdInt32 mode,
                                         SelectionReactor* reactor) {
  if (!isUpToDate() && owningDevice() && owningDevice()->usesOwnUpdateLoop()) updateAllDeviceViews();
  // The pick reads (and marks) the models' nodes: it takes its turn with the passes of the views
  // of those models, after the update above, which may wait for the views' threads.
  const OdGsViewModelsHeld models(*this);
  OdGsBaseVectorizer* v = obtainVectorizer(false);
  if (!v) return;
  struct Lease {
    OdGsBaseVectorizeView& view;
    OdGsBaseVectorizer* vectorizer;
    ~Lease() { view.releaseLease(vectorizer); }
  } lease{*this, v};
  OdGsCacheSelection::selectNodes(*v, points, count, mode, reactor);
}

OdGsBaseViewVectorizer::OdGsBaseViewVectorizer() { m_vectorizer.attachView(this); }

OdGsBaseVectorizer* OdGsBaseViewVectorizer::obtainVectorizer(bool forUpdate) {
  (void)forUpdate;
  return &m_vectorizer;
}

void OdGsBaseVectorizeView::clearLinetypeCache() {
  OdGsBaseVectorizer* vectorizer = obtainVectorizer(false);
  if (!vectorizer) return;
  vectorizer->clearLinetypeCache();
  releaseVectorizer(vectorizer);
}

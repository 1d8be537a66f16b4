#include "gs/device/OdGsBaseVectorizeView.h"

#include "gs/cache/OdGsCacheSelection.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/properties/OdGsProperties.h"

#include "gi/interfaces/OdGiContext.h"

OdGsBaseVectorizeView::~OdGsBaseVectorizeView() {
  try {
    detachAllDrawables();
  } catch (...) {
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
  invalidateWholeView();
}

void OdGsBaseVectorizeView::updateViewImpl() {
  syncFrozenLayers();
  if (!(m_flags & kInvalid)) {
    m_flags &= ~kRegenPending;
    return;
  }
  clearInvalidMarks();
  OdGsBaseVectorizer* v = obtainVectorizer(true);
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
  OdGsBaseVectorizer* v = obtainVectorizer(true);
  if (!v) return false;
  PassLease lease{*this, v};
  v->useGiContext(m_context.get());
  v->startViewPass();
  if (updateViewportProperties(kGsViewportProperties | kGsBackgroundProperties))
    v->applyViewProperties(nullptr, kGsViewportProperties | kGsBackgroundProperties);
  v->displayModels(false);
  const bool aborted = v->isAbortRequested();
  v->setAbortRequest(false);
  return aborted;
}

void OdGsBaseVectorizeView::updateAllDeviceViews() {
  if (OdGsBaseVectorizeDevice* device = owningDevice()) device->updateDevice(nullptr);
}

void OdGsBaseVectorizeView::selectInView(const OdGeFlatPoint* points, int count, OdInt32 mode,
                                         SelectionReactor* reactor) {
  if (!isUpToDate() && owningDevice() && owningDevice()->usesOwnUpdateLoop()) updateAllDeviceViews();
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

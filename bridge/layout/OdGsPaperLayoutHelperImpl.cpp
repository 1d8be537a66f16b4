// The paper layout helper: the overall view shows the sheet, each further view a viewport placed
// on it and clipped to its clip entity, with the lineweight and linetype scales of the sheet and
// MAXACTVP honoured.

#include <algorithm>
#include <cmath>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/ClippingBoundaryBuilder.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/view/OdAbstractViewPE.h"
#include "bridge/view/OdDbAbstractViewportData.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "gs/OdGsClientViewInfo.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"

namespace {

// Runs the views of a paper layout: the overall view of the sheet, the viewport views, and at
// times an overlay view for the paper-space block. m_records runs parallel to the view list and
// holds rectangles and clip loops in sheet coordinates. syncViewAt fills a record from its
// viewport, and updateDevice maps it through the overall view's transform to place and clip the
// view. initPaperViewportLinks starts the following of edits, which arrive through
// OdDbGsLinkReactor and objectModified and lead to synchronizeWithLayout and
// applyActiveViewportLimit.
bool beyondTolerance(double value) { return value < -1e-10 || value > 1e-10; }

// Null stands for an object that does not open as well as for one that is no viewport, so callers
// test the result instead of catching an error.
OdDbViewportPtr openViewport(const OdDbObjectId& id, bool openErased = false) {
  OdDbObjectPtr object;
  id.openObject(object, OdDb::kForRead, openErased);
  return OdDbViewportPtr::cast(object);
}

// Anything that does not open, the entity or its layer, counts as not frozen, so a clip is given
// up only for a layer known to be frozen.
bool layerFrozen(const OdDbObjectId& entityId) {
  OdDbObjectPtr object;
  entityId.openObject(object, OdDb::kForRead);
  OdDbEntityPtr entity = OdDbEntityPtr::cast(object);
  if (entity.isNull()) return false;
  OdDbObjectPtr layerObject;
  entity->fetchLayerId().openObject(layerObject, OdDb::kForRead);
  OdSmartPtr<OdDbLayerTableRecord> layer = OdSmartPtr<OdDbLayerTableRecord>::cast(layerObject);
  return !layer.isNull() && layer->isFrozen();
}

// Takes a point of the sheet plane, z = 0, to device coordinates and drops the resulting z.
OdGeFlatPoint mapped(const OdGeMatrix3d& m, double x, double y) {
  const OdGePoint3d p = OdGeMatrix3d::transformPoint(m, OdGePoint3d(x, y, 0.0));
  return OdGeFlatPoint(p.x, p.y);
}

}  // namespace

// ---- Views and records ----------------------------------------------------------------------------

void OdGsPaperLayoutHelperImpl::adoptView(OdGsView* view) {
  m_core.forwardAdopt(view);
  // The new view is the last one, so growing the list gives it an empty record at the same index.
  m_records.resize(std::size_t(std::max(m_core.viewCount(), 0)));
  if (m_core.m_int.linkingEnabled()) m_core.linkView(view, this);
}

// A record is inserted only if the number of views grew. With three views, placing one at index 1
// makes four, and the records from 1 on move up by one along with their views. The index is
// bounded by the size of m_records, so that a large one appends.
void OdGsPaperLayoutHelperImpl::placeViewAt(int index, OdGsView* view) {
  const int before = m_core.viewCount();
  m_core.forwardPlace(index, view);
  if (m_core.viewCount() > before) {
    const std::size_t at = std::min(std::size_t(std::max(index, 0)), m_records.size());
    m_records.insert(m_records.begin() + std::ptrdiff_t(at), PaperViewRecord());
  }
  if (m_core.m_int.linkingEnabled()) m_core.linkView(view, this);
}

// The view is unlinked while its index still leads to it. The record goes only if the view really
// went; otherwise the two lists would no longer match.
bool OdGsPaperLayoutHelperImpl::dropViewAt(int index) {
  if (m_core.m_int.linkingEnabled())
    if (OdGsViewImpl* view = m_core.viewAt(index)) m_core.unlinkView(view);
  const bool dropped = m_core.forwardDropAt(index);
  if (dropped && index >= 0 && std::size_t(index) < m_records.size()) m_records.erase(m_records.begin() + index);
  return dropped;
}

// The callback is cleared with the links, so that no further notice reaches a helper without
// views.
void OdGsPaperLayoutHelperImpl::dropAllViews() {
  if (m_core.m_int.linkingEnabled()) {
    m_core.unlinkAllViews();
    m_core.m_int.m_callback = nullptr;
  }
  m_core.forwardDropAll();
  m_records.clear();
}

OdGsViewPtr OdGsPaperLayoutHelperImpl::overallPaperView() const { return OdGsViewPtr(m_core.viewAt(m_overallIndex)); }

// The view must have been adopted already, as it is stored by its index; one that the device does
// not hold throws.
void OdGsPaperLayoutHelperImpl::assignOverallPaperView(OdGsView* view) {
  const int index = m_core.indexOfView(view);
  if (index < 0) throw OdError(eInvalidInput);
  m_overallIndex = index;
}

// Failure is reported by the throw in assignOverallPaperView, so the result is true whenever there
// is one.
bool OdGsPaperLayoutHelperImpl::assignOverallView(OdGsView* view) {
  assignOverallPaperView(view);
  return true;
}

// Used by the link reactor, which knows its view but not the index. A view that has left the
// device throws.
void OdGsPaperLayoutHelperImpl::syncViewWithViewport(OdGsView* view, OdRxObject* viewport) {
  const int index = m_core.indexOfView(view);
  if (index < 0) throw OdError(eInvalidInput);
  syncViewAt(index, OdDbObjectPtr::cast(viewport).get());
}

void OdGsPaperLayoutHelperImpl::setupViewFromViewport(int viewIndex, OdRxObject* viewport) {
  if (!m_core.viewAt(viewIndex)) throw OdError(eInvalidInput);
  syncViewAt(viewIndex, OdDbObjectPtr::cast(viewport).get());
}

// The old loops are cleared before the input is examined, so that rejected input, like a count of
// 0, leaves the view without a stored clip.
void OdGsPaperLayoutHelperImpl::storeLoops(int index, OdInt32 count, const OdInt32* counts, const OdGePoint3d* points,
                                           std::size_t pointCount) {
  if (!m_core.viewAt(index) || std::size_t(index) >= m_records.size()) return;
  PaperViewRecord& record = m_records[std::size_t(index)];
  record.loopVertexCounts.clear();
  record.loopPoints.clear();
  record.loopCount = 0;
  if (count <= 0 || !counts || !points) return;
  // The counts must add up to the points there are.
  OdInt64 total = 0;
  for (OdInt32 i = 0; i < count; ++i) {
    if (counts[i] < 0) return;
    total += counts[i];
  }
  // Counts of 4 and 3 need seven points. With six the clip is refused, while of eight the first
  // seven are copied.
  if (total > OdInt64(pointCount)) return;
  record.loopCount = count;
  record.loopVertexCounts.assign(counts, counts + count);
  record.loopPoints.assign(points, points + total);
}

// Copies view, frozen layers and rectangle from the viewport, then settles its clip. An object
// that is no viewport is ignored. The rectangle is recorded before the overall view is looked up,
// so it is there even when the clip part returns early.
void OdGsPaperLayoutHelperImpl::syncViewAt(int index, const OdDbObject* object) {
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(object);
  if (viewport.isNull()) return;
  OdGsViewImpl* view = m_core.viewAt(index);
  if (!view) throw OdError(eInvalidInput);
  OdAbstractViewPEPtr pe = viewExtensionOf(view);
  pe->applyViewFrom(view, viewport.get());
  OdArray<OdDbObjectId> frozen;
  viewport->fetchFrozenLayers(frozen);
  pe->assignFrozenLayers(view, frozen);

  if (index < 0 || std::size_t(index) >= m_records.size()) throw OdError_InvalidIndex();
  PaperViewRecord& record = m_records[std::size_t(index)];
  const OdGePoint3d c = viewport->fetchCenterPoint();
  const double w = viewport->fetchWidth(), h = viewport->fetchHeight();
  // Centre and size become two corners in sheet units: centre (5, 4) with width 6 and height 2
  // gives (2, 3) and (8, 5).
  record.lowerLeft = OdGeFlatPoint(c.x - w / 2.0, c.y - h / 2.0);
  record.upperRight = OdGeFlatPoint(c.x + w / 2.0, c.y + h / 2.0);

  OdGsViewImpl* overallView = m_core.viewAt(m_overallIndex);
  if (!overallView) return;
  OdDbObjectPtr overallObject;
  OdDbObjectId(overallView->viewInformation().viewportId).openObject(overallObject, OdDb::kForRead);
  // The overall viewport is the sheet itself and is not clipped. It also leaves here when its
  // viewport cannot be opened.
  if (overallObject.isNull() || overallObject.get() == viewport.get()) return;
  OdDbViewportPtr overall = OdDbViewportPtr::cast(overallObject);
  if (overall.isNull()) throw OdError_NotThatKindOfClass(overallObject->classDescriptor(), OdDbViewport::desc());
  const OdDbObjectId clipId = viewport->fetchNonRectClipEntityId();
  if (viewport->nonRectClipFlag() && !clipId.isNull()) {
    // The clip is dropped if the viewport's layer is frozen in the overall viewport or the clip
    // entity's own layer is frozen. The view then keeps only its rectangle.
    if (overall->isLayerFrozenHere(viewport->fetchLayerId()) || layerFrozen(clipId)) {
      storeLoops(index, 0, nullptr, nullptr, 0);
    } else {
      // Only the request is noted. The loops are built in updateDevice, where the drawing context
      // and the overall view, which sets the deviation for curves, are at hand.
      record.clipPending = true;
      record.clipEntityId = clipId;
    }
  } else {
    storeLoops(index, 0, nullptr, nullptr, 0);
  }
}

// Makes, places and fills a view for one viewport; a negative index appends it. The new view also
// becomes the current one, so a caller that wants the selection kept has to restore it, as
// synchronizeWithLayout does.
OdGsViewPtr OdGsPaperLayoutHelperImpl::insertViewForViewport(int index, OdRxObject* object) {
  OdGiContextForDbDatabase* context = m_core.m_int.context();
  if (!context) throw OdError_NotThatKindOfClass(nullptr, OdGiContextForDbDatabase::desc());
  OdDbViewportPtr viewport(object);
  OdGsClientViewInfo info;
  context->fillRecordFromDatabase(viewport->ownId().stub(), info);
  // OdDbGsLinkReactor::modifiedNotice tests this same bit before it applies the limit again.
  info.flags |= 0x1;
  OdGsViewPtr view = makeView(&info, nullptr);
  if (view.isNull()) throw OdError(eNotImplementedYet);
  view->assignClearMode(0);
  if (index < 0)
    adoptView(view.get());
  else
    placeViewAt(index, view.get());
  // The index is looked up again, because with a negative argument the final place is known only
  // after adoption.
  syncViewAt(m_core.indexOfView(view.get()), viewport.get());
  if (OdDbDatabase* db = viewport->residentDatabase()) {
    OdDbObjectPtr model = db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead);
    view->attachDrawable(model.get(), gsModel());
  }
  m_core.selectCurrentView(view.get());
  return view;
}

// ---- Placement and update -------------------------------------------------------------------------

bool OdGsPaperLayoutHelperImpl::isOverlayIndex(int index) const {
  // The null test is needed: without it an index that has no view would compare equal to an
  // overlay not made yet.
  return !m_overlay.isNull() && static_cast<OdGsView*>(m_core.viewAt(index)) == m_overlay.get();
}

// Decides which view holds the paper-space block during this update. V comes from the layout and P
// from the context; m_overlayState remembers the V of the last completed change, so that views are
// adopted or dropped when the state changes and not on each update.
void OdGsPaperLayoutHelperImpl::updateOverlay(OdDbLayout* layout, OdGsViewImpl* overall,
                                              OdGiContextForDbDatabase* context, OdGiDrawable* block) {
  const bool V = layout->layoutFlag200();
  const bool P = context->paperSpaceOverlayFlag();
  OdDbViewportPtr overallViewport = openViewport(layout->fetchOverallViewportId());
  // Does nothing if the overall viewport could not be opened.
  auto linkOverallTo = [&](OdGsView* view) {
    if (!overallViewport.isNull()) viewportDataOf(overallViewport.get())->linkGsView(overallViewport.get(), view);
  };
  // Nothing has changed since the last update, and no overlay has to be made for P. What remains
  // is to take off the block that updateDevice attached after its previous update, from the same
  // view it was attached to.
  if (V == m_overlayState && !(P && !V && m_overlay.isNull())) {
    if (V)
      overall->detachDrawable(block);
    else if (P && !m_overlay.isNull())
      OdGsViewImplPtr::cast(m_overlay.get())->detachDrawable(block);
  } else {
    bool made = false;
    if (m_overlay.isNull() && (V || P)) {
      OdGsClientViewInfo info;
      context->fillRecordFromDatabase(layout->fetchOverallViewportId().stub(), info);
      info.flags |= 0xe;
      // The overlay carries the viewport number of the overall view, as both stand for the same
      // viewport.
      info.viewportNumber = overall->viewInformation().viewportNumber;
      m_overlay = makeView(&info, nullptr);
      // Leaves m_overlayState as it was, so the next update tries again.
      if (m_overlay.isNull()) return;
      m_overlay->assignClearMode(0);
      if (V) m_overlay->attachDrawable(block, gsModel());
      made = true;
    }
    if (!P) {
      if (V) {
        // Without P the block changes sides: off the overall view and shown by the overlay, which
        // joins the device and takes over the link of the overall viewport. The branch below
        // reverses this, attaching the block to the overall view before the overlay is dropped.
        overall->detachDrawable(block);
        adoptView(m_overlay.get());
        linkOverallTo(m_overlay.get());
      } else {
        overall->attachDrawable(block, gsModel());
        if (!m_overlay.isNull()) dropView(m_overlay.get());
        linkOverallTo(overall);
      }
    } else if (V) {
      overall->detachDrawable(block);
    } else if (!made) {
      OdGsViewImplPtr::cast(m_overlay.get())->detachDrawable(block);
    } else {
      adoptView(m_overlay.get());
      linkOverallTo(m_overlay.get());
    }
    m_overlayState = V;
  }
  // Covers the case where the viewport has lost its link though no state changed: the overall view
  // gets it if neither flag is set, the overlay otherwise.
  if (!overallViewport.isNull() && !viewportDataOf(overallViewport.get())->linkedGsView(overallViewport.get()))
    linkOverallTo(!V && !P ? static_cast<OdGsView*>(overall) : m_overlay.get());
  // The overlay view covers the sheet as the overall view does: its camera and its place on the
  // device (a view made dependent is not given the device's rectangle when it is added).
  if ((m_overlayState || P) && !m_overlay.isNull() && m_core.indexOfView(m_overlay.get()) >= 0)
    if (const OdGsViewImplPtr overlay = OdGsViewImplPtr::cast(m_overlay.get())) overall->copyViewSettingsTo(*overlay);
}

// Maps the recorded corners of each viewport to the device. If the sheet is scaled by 10 and moved
// by (50, 20), the record (2, 3) to (8, 5) is placed at (70, 50) to (130, 70). The overall view
// and the overlay cover the sheet and are passed over.
void OdGsPaperLayoutHelperImpl::placeViewportViews(const OdGeMatrix3d& sheet) {
  for (int i = 0, n = m_core.viewCount(); i < n; ++i) {
    if (i == m_overallIndex || isOverlayIndex(i) || std::size_t(i) >= m_records.size()) continue;
    const PaperViewRecord& r = m_records[std::size_t(i)];
    const OdGeFlatPoint a = mapped(sheet, r.lowerLeft.x, r.lowerLeft.y);
    const OdGeFlatPoint b = mapped(sheet, r.upperRight.x, r.upperRight.y);
    m_core.viewAt(i)->placeOutputRect(a.x, a.y, b.x, b.y);
  }
}

// The rectangle is forwarded first, since the transform of the overall view depends on it and the
// viewports are placed with that transform.
void OdGsPaperLayoutHelperImpl::setOutputRect(const OdGsDCRect& rect) {
  m_core.forwardOutputRect(rect);
  if (m_core.viewCount() > 1)
    if (OdGsViewImpl* overall = m_core.viewAt(m_overallIndex)) placeViewportViews(overall->combinedTransform());
}

// Brings the views up to date before the update is forwarded: lineweight scale, overlay, then
// place, linetype scale and clip of each viewport. All of it rests on the transform of the overall
// view, so without that view the update is just forwarded.
void OdGsPaperLayoutHelperImpl::updateDevice(OdGsDCRect* changed) {
  if (m_core.m_int.m_device.isNull()) return;
  OdDbObjectPtr layoutObject;
  m_core.m_int.m_layoutId.openObject(layoutObject, OdDb::kForRead);
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutObject);
  if (!layoutObject.isNull() && layout.isNull())
    throw OdError_NotThatKindOfClass(layoutObject->classDescriptor(), OdDbLayout::desc());
  // Without a layout paper linetype scaling is taken to be on.
  const bool paperLinetypes = layout.isNull() || layout->fetchPsltscale();
  const int n = m_core.viewCount();
  OdGsViewImpl* overall = m_core.viewAt(m_overallIndex);
  OdDbObjectPtr paperBlock;
  if (n > 0 && overall) {
    const OdGeMatrix3d sheet = overall->combinedTransform();
    OdGiContextForDbDatabase* context = m_core.m_int.context();
    if (!context) throw OdError_NotThatKindOfClass(nullptr, OdGiContextForDbDatabase::desc());
    const bool plotting = context->plotGenerationFlag();
    OdDbDatabase* db = context->database();

    // Lineweight pixel scale of the sheet.
    double s = 0.0;
    if (db && (db->getLWDISPLAY() || plotting)) {
      // An off-diagonal term means that the sheet lies turned on the device, so a step along its y
      // axis shows up in x. The same test picks the coordinate for d below.
      const bool turned = std::fabs(sheet(0, 1)) > 1e-10;
      const double k = turned ? std::max(sheet(0, 1), sheet(1, 0)) : std::max(sheet(0, 0), sheet(1, 1));
      // This first value lasts only when there is no layout; with one, each branch below replaces
      // it.
      s = k * 0.01;
      if (db->getMEASUREMENT() == 0) s /= 25.4;
      if (!layout.isNull()) {
        const bool printWeights = layout->layoutFlag80() || layout->layoutFlag02();
        // A plot whose layout has neither flag set draws without lineweights.
        if (plotting && !printWeights) {
          s = 0.0;
        } else {
          double f = 1.0;
          if (layout->usesStandardScale()) {
            f = layout->fetchScaleFactor();
          } else {
            double numerator = 0.0, denominator = 0.0;
            layout->fetchCustomScale(numerator, denominator);
            // A zero denominator gives 0, which the next step turns into 1, so an unusable custom
            // scale counts as one to one.
            f = std::fabs(denominator) > 1e-10 ? numerator / denominator : 0.0;
          }
          if (std::fabs(f) <= 1e-10) f = 1.0;
          // f times the absolute value of 1/f is 1 for a positive scale, and 25.4 when the paper
          // units are 0. With f = 1, paper units of 0 and 96 pixels to the unit, d is 96 and s
          // becomes 96 / 25.4 * 0.01, about 0.038.
          double r = f * std::fabs(1.0 / f);
          if (layout->fetchPaperUnits() == 0) r *= 25.4;
          const OdGeFlatPoint o = mapped(sheet, 0.0, 0.0), q = mapped(sheet, 0.0, 1.0 / f);
          const double d = turned ? q.x - o.x : q.y - o.y;
          if (std::fabs(r) > 1e-10) {
            s = std::fabs(d) / r * 0.01;
            // Only a plot with scaled lineweights brings the plot scale in.
            if (std::fabs(s) > 1e-10 && plotting && layout->scalesLineweights()) s *= f;
          } else {
            s = 0.0;
          }
        }
      }
    }
    overall->setLineweightPixelScale(s);
    overall->assignLinetypeScaleFactor(1.0);
    overall->assignClearMode(1);

    // An overlay matters only if there are viewports beside the sheet. With a single view
    // paperBlock stays null, and the attachment after the update is skipped too.
    if (n > 1 && !layout.isNull()) {
      paperBlock = layout->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForRead);
      updateOverlay(layout.get(), overall, context, paperBlock.get());
    }
    if (n > 1) {
      // The count is read again, because updateOverlay may have adopted or dropped a view.
      for (int i = 0, views = m_core.viewCount(); i < views; ++i) {
        OdGsViewImpl* view = m_core.viewAt(i);
        if (context->usesContextualColors()) context->takeObjectIntoState(view);
        if (i == m_overallIndex || isOverlayIndex(i) || std::size_t(i) >= m_records.size()) continue;
        PaperViewRecord& record = m_records[std::size_t(i)];
        const OdGeFlatPoint a = mapped(sheet, record.lowerLeft.x, record.lowerLeft.y);
        const OdGeFlatPoint b = mapped(sheet, record.upperRight.x, record.upperRight.y);
        view->placeOutputRect(a.x, a.y, b.x, b.y);
        const double w = record.upperRight.x - record.lowerLeft.x;
        // A view showing 200 model units across a viewport 10 wide gets the factor 20, which makes
        // its dashes as long as those on the sheet. A zero width or PSLTSCALE off leaves 1.0.
        view->assignLinetypeScaleFactor(std::fabs(w) <= 1e-10 || !paperLinetypes ? 1.0 : view->visibleWidth() / w);
        if (record.clipPending) {
          ClippingBoundaryBuilder builder;
          builder.useGiContext(context);
          // Curved clip entities are divided finely enough for the sheet as the overall view shows
          // it.
          builder.bindDeviationView(overall);
          if (builder.buildLoops(record.clipEntityId)) {
            const ClippingBoundaryBuilder::Loops& loops = builder.loops();
            storeLoops(i, loops.loopCount, loops.loopVertexCounts.data(), loops.loopPoints.data(),
                       loops.loopPoints.size());
          } else {
            storeLoops(i, 0, nullptr, nullptr, 0);
          }
          // Cleared after a failure as well, so a clip that cannot be built is not tried again
          // until the viewport is synchronized.
          record.clipPending = false;
        }
        if (record.loopCount != 0) {
          // The loops are kept in sheet coordinates and mapped on each update, so moving or
          // zooming the sheet needs no new loops.
          std::vector<OdGeFlatPoint> points;
          points.reserve(record.loopPoints.size());
          for (const OdGePoint3d& p : record.loopPoints) points.push_back(mapped(sheet, p.x, p.y));
          view->assignClipContours(record.loopCount, record.loopVertexCounts.data(),
                                   static_cast<OdInt32>(points.size()), points.data());
        }
        view->setLineweightPixelScale(s);
      }
    }
  }
  m_core.forwardUpdate(changed);
  // Between updates the paper-space block belongs to the overall view; during them the overlay
  // view, the last one, draws it above the viewports.
  if (!paperBlock.isNull() && overall) {
    // The next call of updateOverlay detaches the block from the view chosen here, so the two
    // choices have to stay matched.
    if (m_overlayState)
      overall->attachDrawable(paperBlock.get(), gsModel());
    else if (OdGiContextForDbDatabase* context = m_core.m_int.context();
             context && context->paperSpaceOverlayFlag() && !m_overlay.isNull())
      m_overlay->attachDrawable(paperBlock.get(), gsModel());
  }
}

// ---- Links, limit and edits -----------------------------------------------------------------------

void OdGsPaperLayoutHelperImpl::initPaperViewportLinks() {
  // Records the state that later notices are compared with. Without linking there are no notices,
  // and nothing is recorded.
  if (!m_core.m_int.linkingEnabled()) return;
  m_core.linkAllViews(this);
  m_core.m_int.m_callback = this;
  OdDbObjectPtr object = m_core.m_int.m_layoutId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(object);
  if (layout.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLayout::desc());
  // Viewports that already have a view, the overall one included, are listed so that
  // synchronizeWithLayout does not make a second view for them.
  m_knownViewports.clear();
  for (int i = 0, n = m_core.viewCount(); i < n; ++i)
    m_knownViewports.push_back(OdDbObjectId(m_core.viewAt(i)->viewInformation().viewportId));
  m_followedCurrent = layout->currentViewportId();
  if (OdDbDatabase* db = layout->residentDatabase()) m_activeLimit = db->getMAXACTVP();
}

// Walks the views in order and lets the first ones display until the limit is used up. An
// unchanged limit is skipped unless force is set, which callers use after views or viewports have
// changed. The result tells whether the walk took place.
bool OdGsPaperLayoutHelperImpl::applyActiveViewportLimit(bool force) {
  if (!m_core.m_int.linkingEnabled()) return false;
  OdDbObjectPtr object = m_core.m_int.m_layoutId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(object);
  if (layout.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLayout::desc());
  OdDbDatabase* db = layout->residentDatabase();
  const OdInt16 limit = db ? db->getMAXACTVP() : m_activeLimit;
  if (limit == m_activeLimit && !force) return false;
  m_activeLimit = limit;
  int active = 0;
  // The overlay takes no part in the limit. It is left out by shortening the range by one, which
  // relies on it being the last view.
  const int e = !m_overlay.isNull() && m_core.indexOfView(m_overlay.get()) >= 0 ? 1 : 0;
  for (int i = 0, n = m_core.viewCount() - e; i < n; ++i) {
    OdGsViewImpl* view = m_core.viewAt(i);
    OdDbViewportPtr viewport = openViewport(OdDbObjectId(view->viewInformation().viewportId));
    if (!viewport.isNull()) {
      // A viewport that is off gives its count back, so it costs nothing. With a limit of 3 and
      // the views sheet on, A on, B off, C on, D on, the count reaches 3 after C and D is
      // suppressed.
      if (active < limit) {
        const bool on = viewport->isOnAndVisible();
        if (on && !view->isDisplayAllowed()) view->allowDisplay();
        if (!on && view->isDisplayAllowed()) view->suppressDisplay();
        if (!on) --active;
      } else if (view->isDisplayAllowed()) {
        view->suppressDisplay();
      }
    }
    ++active;
  }
  return true;
}

// Notices for other objects are ignored; a layout edit matters only if it is the layout shown
// here.
void OdGsPaperLayoutHelperImpl::objectModified(const OdDbObject* object) {
  if (object && object->ownId() == m_core.m_int.m_layoutId) synchronizeWithLayout(object);
}

void OdGsPaperLayoutHelperImpl::maxActiveViewportsChanged() {
  // Goes first, because synchronizeWithLayout stops at the m_activeLimit that this call renews.
  applyActiveViewportLimit(false);
  OdDbObjectPtr layout;
  m_core.m_int.m_layoutId.openObject(layout, OdDb::kForRead);
  synchronizeWithLayout(layout.get());
}

// Adds views for viewports that have come into the layout, and follows its current viewport. It
// drops no views; an erased viewport is handled by the link reactor.
void OdGsPaperLayoutHelperImpl::synchronizeWithLayout(const OdDbObject* object) {
  if (!m_core.m_int.linkingEnabled()) return;
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(object);
  if (layout.isNull()) return;
  OdGsViewImpl* overallView = m_core.viewAt(m_overallIndex);
  const OdDbObjectId overallId = overallView ? OdDbObjectId(overallView->viewInformation().viewportId) : OdDbObjectId();
  auto hasView = [&](const OdDbObjectId& id) {
    for (int i = 0, n = m_core.viewCount(); i < n; ++i)
      if (OdDbObjectId(m_core.viewAt(i)->viewInformation().viewportId) == id) return true;
    return false;
  };
  bool added = false;
  int active = 0;
  for (OdDbObjectIteratorPtr it = layout->newViewportIterator(); !it->isAtEnd() && active < m_activeLimit;
       it->stepOnce(true, true)) {
    const OdDbObjectId id = it->currentId();
    // A known viewport gets no new view, but counts towards the limit if it is on. One that no
    // longer opens is passed over.
    if (std::find(m_knownViewports.begin(), m_knownViewports.end(), id) != m_knownViewports.end()) {
      OdDbObjectPtr known;
      id.openObject(known, OdDb::kForRead);
      if (known.isNull()) continue;
      OdDbViewportPtr viewport = OdDbViewportPtr::cast(known);
      if (viewport.isNull()) throw OdError_NotThatKindOfClass(known->classDescriptor(), OdDbViewport::desc());
      if (viewport->isOnAndVisible()) ++active;
      continue;
    }
    if (id == overallId) {
      ++active;
      continue;
    }
    // A viewport without size is not entered as known, so it is looked at again, and gets its
    // view, once it has a size.
    OdDbViewportPtr viewport = openViewport(id);
    if (viewport.isNull() || !beyondTolerance(viewport->fetchViewHeight()) ||
        !beyondTolerance(viewport->fetchWidth()) || !beyondTolerance(viewport->fetchHeight()))
      continue;
    if (hasView(id)) continue;
    OdGsViewPtr current = m_core.currentView();
    // The view goes in place of the last shown one at the limit, else before the overlay view.
    int shown = 0, lastShown = -1;
    for (int i = 0, n = m_core.viewCount(); i < n; ++i) {
      if (isOverlayIndex(i) || !m_core.viewAt(i)->isDisplayAllowed()) continue;
      ++shown;
      lastShown = i;
    }
    const int last = m_core.viewCount() - 1;
    // With a limit of 4 and four views shown at 0 to 3 the new view goes to index 3. Below the
    // limit it takes the index of a trailing overlay, which keeps the overlay last, or -1 to
    // append.
    const int index = shown == m_activeLimit ? lastShown : (last >= 0 && isOverlayIndex(last) ? last : -1);
    OdGsViewPtr view = insertViewForViewport(index, viewport.get());
    if (!viewport->isOnAndVisible()) {
      view->suppressDisplay();
      // Balances the increment below, so a viewport that is off does not count.
      --active;
    }
    m_knownViewports.push_back(id);
    // insertViewForViewport made the new view current; the earlier choice is restored if its view
    // is still on the device.
    if (!current.isNull() && m_core.indexOfView(current.get()) >= 0) m_core.selectCurrentView(current.get());
    ++active;
    added = true;
  }
  // Forced, since the limit is unchanged but the views it applies to are not.
  if (added) applyActiveViewportLimit(true);
  const OdDbObjectId current = layout->currentViewportId();
  // Compared with the viewport followed last and not with the current view, so a layout edit that
  // leaves the current viewport alone does not undo a selection made on the device.
  if (current != m_followedCurrent) {
    m_core.selectViewOfViewport(current);
    m_followedCurrent = current;
  }
}

bool OdGsPaperLayoutHelperImpl::selectViewAtPoint(const OdGeFlatPoint& point) {
  const int last = m_core.viewCount() - 1;
  // The overall view and a trailing overlay are passed by index to set them apart from the
  // viewport views; -1 means that there is no overlay.
  return m_core.pickViewAtPoint(point, m_overallIndex, last >= 0 && isOverlayIndex(last) ? last : -1);
}

// Serves two kinds of objects: the viewport itself, and otherwise the entity that clips it. Erased
// objects are left to erasedNotice.
void OdDbGsLinkReactor::modifiedNotice(const OdDbObject* object) {
  if (!object || object->isErasedChecked() || !m_helper) return;
  if (OdDbViewportPtr viewport = OdDbViewportPtr::cast(object)) {
    if (!m_view) return;
    m_helper->syncViewWithViewport(m_view, const_cast<OdDbViewport*>(viewport.get()));
    OdGsViewImplPtr view = OdGsViewImplPtr::cast(m_view);
    if (!view.isNull() && (view->viewInformation().flags & 0x1)) {
      // Switching a viewport on or off changes how the limit is shared out, so it is applied anew
      // even though its value is the same.
      m_helper->applyActiveViewportLimit(true);
      OdDbObjectPtr layout;
      m_helper->m_core.m_int.m_layoutId.openObject(layout, OdDb::kForRead);
      m_helper->synchronizeWithLayout(layout.get());
    }
    return;
  }
  // The clip entity of the viewport changed.
  OdDbObjectPtr own;
  m_viewportId.openObject(own, OdDb::kForRead);
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(own);
  if (own.isNull()) return;
  if (viewport.isNull()) throw OdError_NotThatKindOfClass(own->classDescriptor(), OdDbViewport::desc());
  // Synchronizing marks the clip as pending again, and the next updateDevice builds its loops from
  // the changed entity.
  if (viewport->nonRectClipFlag() && m_view) m_helper->syncViewWithViewport(m_view, viewport.get());
}

// Takes the view off the device when its viewport is erased and puts the same view back when the
// erasure is undone. A second erase notice finds m_view null and ends at once.
void OdDbGsLinkReactor::erasedNotice(const OdDbObject*, bool erased) {
  if (!m_helper) return;
  if (erased) {
    if (!m_view) return;
    // The index must be read before the drop, and m_keptView holds a reference that keeps the view
    // alive while it is off the device.
    m_keptIndex = m_helper->m_core.indexOfView(m_view);
    m_keptView = m_view;
    // Cleared before the drop, so that a viewport notice arriving from here on finds no view to
    // synchronize.
    m_view = nullptr;
    m_helper->dropView(m_keptView.get());
  } else if (!m_keptView.isNull()) {
    m_view = m_keptView.get();
    // A view that was not on the device when it was taken off has no place to return to and is
    // appended.
    if (m_keptIndex < 0)
      m_helper->adoptView(m_view);
    else
      m_helper->placeViewAt(m_keptIndex, m_view);
    m_keptView = nullptr;
  }
  // Erasing frees a place under the limit and restoring takes one, so the views are counted again
  // and the layout is then searched for viewports still without a view.
  m_helper->applyActiveViewportLimit(true);
  OdDbObjectPtr layout;
  m_helper->m_core.m_int.m_layoutId.openObject(layout, OdDb::kForRead);
  m_helper->synchronizeWithLayout(layout.get());
}

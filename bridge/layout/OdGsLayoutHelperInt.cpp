// What both layout helpers share: binding to device, layout and database, the shared model, the
// database notices, the current view and the links between views and viewports.

#include <algorithm>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/view/OdAbstractViewPE.h"
#include "bridge/view/OdDbAbstractViewportData.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObject.h"
#include "bridge/layout/OdGsLayoutViews.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Ties a layout helper to its device, layout and database, and keeps the views in step with the
// drawing. bindDeviceAndLayout finds or makes the graphics model shared through the database's
// cache node and then registers for database notices, which go to the model or, without one,
// invalidate the device. Link reactors carry edits of a viewport object to the view that shows it.
// goodbye drops device, model and database together, after which the forwarders answer as for no
// device. The classes must be registered before a helper is made, as the cache node is recognised
// by its class.
ODRX_DEFINE_RTTI(OdDbGsLinkReactorMS, OdDbObjectReactor, OD_T("OdDbGsLinkReactorMS"))
ODRX_DEFINE_RTTI(OdDbGsLinkReactor, OdDbGsLinkReactorMS, OD_T("OdDbGsLinkReactor"))
ODRX_DEFINE_RTTI(OdGsLayoutHelperIntCache, OdGsCache, OD_T("OdGsLayoutHelperIntCache"))

namespace {

// Null when there is no database, no node, a node of another class, or when the cache class is not
// registered. The pointer is good only while the node stays attached.
OdGsLayoutHelperIntCache* cacheOf(OdDbDatabase* database) {
  OdGsCache* node = database ? database->attachedGsNode() : nullptr;
  if (!node || !OdGsLayoutHelperIntCache::desc()) return nullptr;
  OdSmartPtr<OdGsLayoutHelperIntCache> cache = OdSmartPtr<OdGsLayoutHelperIntCache>::cast(node);
  // The database keeps the node attached to it.
  return cache.heldObject();
}

// The shared model opens the drawables it names by id for reading.
OdSmartPtr<OdGiDrawable> openForModel(OdDbIdStub* id) {
  if (!id) return OdSmartPtr<OdGiDrawable>();
  OdDbObjectPtr object = OdDbObjectId(id).fetchObject(OdDb::kForRead, false);
  return OdSmartPtr<OdGiDrawable>(object.get());
}

// Also null for a model that is not an OdGsBaseModel; noteChanged then falls back to invalidating
// the device.
OdGsBaseModel* baseModelOf(const OdGsModelPtr& model) {
  // The helper holds the model.
  return model.isNull() ? nullptr : OdSmartPtr<OdGsBaseModel>::cast(model.get()).heldObject();
}

}  // namespace

// ---- Internal part --------------------------------------------------------------------------------

OdGsLayoutHelperInt::~OdGsLayoutHelperInt() {
  // Null once goodbye has run, so a helper that outlives its database does not touch it here. The
  // reactor is removed first because goodbye clears m_database.
  if (m_database) {
    m_database->removeDatabaseReactor(this);
    goodbye();
  }
  m_model = nullptr;
  m_device = nullptr;
}

void OdGsLayoutHelperInt::bindDeviceAndLayout(OdGsDevice* device, const OdDbObjectId& layoutId) {
  m_device.replaceWith(device);
  m_layoutId = layoutId;
  OdGsBaseVectorizeDevice* views = viewDevice();
  OdGiContext* giContext = views ? views->drawingContext() : nullptr;
  OdSmartPtr<OdGiContextForDbDatabase> context = OdSmartPtr<OdGiContextForDbDatabase>::cast(giContext);
  // A throw here leaves m_database null and no reactor registered, so the destructor has nothing
  // to undo.
  if (context.isNull())
    throw OdError_NotThatKindOfClass(giContext ? giContext->classDescriptor() : nullptr,
                                     OdGiContextForDbDatabase::desc());
  m_database = context->database();
  if (context->sharesGsModel() && m_database) {
    const bool plotting = context->plotGenerationFlag();
    if (OdGsLayoutHelperIntCache* cache = cacheOf(m_database)) {
      // Plot and screen geometry differ: only contexts that answer plot generation alike share,
      // and only with a device that accepts the model.
      const bool accepted = views && views->acceptsModel(cache->model.get());
      // If either test fails the helper goes on with no model: the existing node is left alone,
      // and each object change invalidates the whole device.
      if (accepted && cache->plotGeneration == plotting) {
        ++cache->users;
        m_model = cache->model;
      }
    } else if (views) {
      OdGsModelPtr model(views->makeModel().get());
      if (!model.isNull()) {
        // The cache's reference counting does nothing, so no smart pointer frees it; it lives
        // until releaseCache deletes it.
        auto* fresh = new OdGsLayoutHelperIntCache();
        fresh->model = model;
        fresh->plotGeneration = plotting;
        fresh->context = context.get();
        // Counts the helpers that share the model. The field starts at -1, so it has to be set:
        // the first helper makes it 1, a second 2, and the node goes when it is back to 0.
        fresh->users = 1;
        // Changes are reported to the model with the owner's id, and this gives it the means to
        // open a drawable from an id.
        if (OdGsBaseModel* base = baseModelOf(model)) base->setDrawableOpener(&openForModel);
        m_database->attachGsNode(fresh);
        m_model = model;
      }
    }
  }
  // Done last, so nothing above can fail with the reactor already registered. It is also done
  // without a shared model, since the notices still have to reach the callback and the device.
  if (m_database) m_database->appendDatabaseReactor(this);
}

OdGsBaseVectorizeDevice* OdGsLayoutHelperInt::viewDevice() const {
  // The helper keeps its device.
  return m_device.isNull() ? nullptr : OdSmartPtr<OdGsBaseVectorizeDevice>::cast(m_device.get()).heldObject();
}

OdGiContextForDbDatabase* OdGsLayoutHelperInt::context() const {
  OdGsBaseVectorizeDevice* views = viewDevice();
  OdGiContext* giContext = views ? views->drawingContext() : nullptr;
  // The device keeps its context.
  return OdSmartPtr<OdGiContextForDbDatabase>::cast(giContext).heldObject();
}

bool OdGsLayoutHelperInt::linkingEnabled() const {
  // True without a device, because the device may be gone before the helper and its links must
  // still be removed on destruction.
  if (m_device.isNull()) return true;
  OdGiContextForDbDatabase* c = context();
  return !c || !c->viewportLinkingOff();
}

void OdGsLayoutHelperInt::noteChanged(const OdDbObject* object, int change) {
  OdGsBaseModel* model = baseModelOf(m_model);
  // Without a model there is no record of single objects, so the whole device is redrawn, even for
  // a null object.
  if (!model) {
    if (OdGsBaseVectorizeDevice* views = viewDevice()) views->invalidateEverything();
    return;
  }
  if (!object) return;
  auto* drawable = const_cast<OdDbObject*>(object);
  // The model opens the owner by its id.
  OdDbIdStub* owner = object->recordedOwnerId();
  switch (change) {
    case 0: model->noteModifiedById(drawable, owner); break;
    case 1:
    case 3:
      // An appended object joins its owner's drawing order; an un-erased one comes first.
      model->assignSettingB(change == 3 ? 1 : 0);
      model->noteAddedById(drawable, owner);
      break;
    default: model->noteErasedById(drawable, owner); break;
  }
}

void OdGsLayoutHelperInt::onObjectAdded(const OdDbDatabase*, const OdDbObject* object) { noteChanged(object, 1); }

void OdGsLayoutHelperInt::onObjectModified(const OdDbDatabase*, const OdDbObject* object) {
  // The helper hears of the change before the model does; the callback is null after goodbye.
  if (m_callback) m_callback->objectModified(object);
  noteChanged(object);
}

void OdGsLayoutHelperInt::onObjectEraseChanged(const OdDbDatabase*, const OdDbObject* object, bool erased) {
  // An un-erase (3) reaches the model as an addition, an erase (2) as a removal.
  noteChanged(object, erased ? 2 : 3);
}

void OdGsLayoutHelperInt::onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) {
  if (name != OdString(OD_T("MAXACTVP"))) return;
  // The callback runs first, so the views follow the new limit before the device is marked for a
  // full redraw.
  if (m_callback) m_callback->maxActiveViewportsChanged();
  if (OdGsBaseVectorizeDevice* views = viewDevice()) views->invalidateEverything();
}

// The reactor is not removed here; goodbye nulls m_database, which keeps the destructor from
// calling the database later.
void OdGsLayoutHelperInt::onDatabaseGoingAway(const OdDbDatabase*) { goodbye(); }

// Needs both m_model and m_database, so goodbye has to call it before clearing them.
void OdGsLayoutHelperInt::releaseCache() {
  if (m_model.isNull() || !m_database) return;
  if (OdGsLayoutHelperIntCache* cache = cacheOf(m_database)) {
    // The count drops only for a helper that holds this very model. With two users the first
    // release leaves 1 and keeps the node; the second reaches 0 and frees it.
    if (cache->model.get() == m_model.get() && --cache->users <= 0) {
      // Detached before the delete, so the database is never left pointing at a freed node.
      m_database->attachGsNode(nullptr);
      delete cache;
    }
  }
}

// Run when the database goes away or the helper is destroyed, whichever comes first. It leaves the
// links alone; those are removed by unlinkAllViews.
void OdGsLayoutHelperInt::goodbye() {
  m_device = nullptr;
  m_layoutId = OdDbObjectId();
  m_currentView = 0;
  releaseCache();
  m_database = nullptr;
  m_callback = nullptr;
  m_model = nullptr;
}

// ---- Link reactors --------------------------------------------------------------------------------

void OdDbGsLinkReactorMS::deletedNotice(const OdDbObject*) { m_viewportId = OdDbObjectId(); }

void OdDbGsLinkReactorMS::modifiedNotice(const OdDbObject* object) {
  // An erased viewport is skipped so that the view keeps its last settings.
  if (!object || object->isErasedChecked() || !m_view) return;
  viewExtensionOf(m_view)->applyViewFrom(m_view, object);
}

namespace {

// Builds the link in both directions: the reactor on the viewport knows the view, and the
// viewport's data records the view. A paper helper gets the reactor kind that points back to it.
// Null input throws eInvalidInput.
OdDbGsLinkReactorMSPtr createLinkReactor(OdGsView* view, OdDbObject* viewport, OdGsPaperLayoutHelperImpl* paper) {
  if (!view || !viewport) throw OdError(eInvalidInput);
  OdDbGsLinkReactorMSPtr reactor =
      paper ? OdDbGsLinkReactorMSPtr(
                  OdRxObjectImpl<OdDbGsLinkReactor>::createObject(view, viewport->ownId(), paper).get())
            : OdRxObjectImpl<OdDbGsLinkReactorMS>::createObject(view, viewport->ownId());
  viewport->addTransientReactor(reactor.get());
  viewportDataOf(viewport)->linkGsView(viewport, view);
  return reactor;
}

// Detaches the reactor from its viewport; the viewport's link moves to the first remaining link.
void detachLinkReactor(OdDbGsLinkReactorMS* reactor) {
  OdDbObjectId id;
  reactor->linkedViewportId(id);
  // deletedNotice clears the id, so a null one means the viewport is gone and there is nothing to
  // detach from.
  if (id.isNull()) return;
  OdDbObjectPtr viewport;
  // Erased viewports are opened too, since they still carry the reactor.
  id.openObject(viewport, OdDb::kForRead, true);
  if (viewport.isNull()) return;
  viewport->removeTransientReactor(reactor);
  OdDbAbstractViewportDataPtr data = viewportDataOf(viewport.get());
  // The viewport already records another view, so its link must not be disturbed.
  if (data->linkedGsView(viewport.get()) != reactor->linkedView()) return;
  data->linkGsView(viewport.get(), nullptr);
  const OdArray<OdDbObjectReactor*> remaining = viewport->transientReactors();
  // Walks backwards without stopping, so the lowest index writes last and wins: with links A and B
  // left, B is recorded first and then replaced by A.
  for (std::size_t i = remaining.size(); i-- > 0;) {
    OdDbObjectReactor* other = remaining[i];
    if (!other || !other->queryInterface(OdDbGsLinkReactorMS::desc())) continue;
    // queryInterface hands back an added reference; it served just as a type test, so it is given
    // back at once.
    other->releaseReference();
    data->linkGsView(viewport.get(), static_cast<OdDbGsLinkReactorMS*>(other)->linkedView());
  }
}

}  // namespace

// ---- Core -----------------------------------------------------------------------------------------

int OdGsLayoutHelperCore::viewCount() const {
  OdGsBaseVectorizeDevice* views = m_int.viewDevice();
  return views ? views->viewCount() : 0;
}

OdGsViewImpl* OdGsLayoutHelperCore::viewAt(int index) const {
  OdGsBaseVectorizeDevice* views = m_int.viewDevice();
  // An index out of range gives null, which also covers a current view index that is past the end
  // after views were dropped.
  return views && index >= 0 && index < views->viewCount() ? views->viewByIndex(index) : nullptr;
}

int OdGsLayoutHelperCore::indexOfView(const OdGsView* view) const {
  for (int i = 0, n = viewCount(); i < n; ++i)
    if (static_cast<const OdGsView*>(viewAt(i)) == view) return i;
  return -1;
}

OdGsViewPtr OdGsLayoutHelperCore::currentView() const { return OdGsViewPtr(viewAt(m_int.m_currentView)); }

void OdGsLayoutHelperCore::selectCurrentView(OdGsView* view) {
  const int index = indexOfView(view);
  // The current view stays as it was when the given one is not among the device's views.
  if (index < 0) throw OdError(eInvalidInput);
  m_int.m_currentView = index;
}

// The lowest index wins when several views show the same viewport; without a match the current
// view is unchanged.
bool OdGsLayoutHelperCore::selectViewOfViewport(const OdDbObjectId& viewportId) {
  for (int i = 0, n = viewCount(); i < n; ++i) {
    if (OdDbObjectId(viewAt(i)->viewInformation().viewportId) == viewportId) {
      m_int.m_currentView = i;
      return true;
    }
  }
  return false;
}

// Tests views from the highest index down, so the later one wins where they overlap. skipA is not
// tested but serves as the fallback, while skipB is left out altogether. With 4 views, skipA 0 and
// skipB -1, the order is 3, 2, 1 and then 0 without a hit test; with -1 for both, a miss returns
// false.
bool OdGsLayoutHelperCore::pickViewAtPoint(const OdGeFlatPoint& point, int skipA, int skipB) {
  for (int i = viewCount() - 1; i >= 0; --i) {
    if (i == skipA || i == skipB) continue;
    OdGsViewImpl* view = viewAt(i);
    if (view->isDisplayAllowed() && view->containsDevicePoint(point)) {
      selectCurrentView(view);
      return true;
    }
  }
  if (skipA >= 0 && viewAt(skipA)) {
    m_int.m_currentView = skipA;
    return true;
  }
  return false;
}

// Renews just the view recorded in each viewport; no reactors are made and m_links is untouched.
void OdGsLayoutHelperCore::relinkViewsToViewports() {
  if (m_int.m_device.isNull() || !m_int.m_database) return;
  for (int i = 0, n = viewCount(); i < n; ++i) {
    OdGsViewImpl* view = viewAt(i);
    OdDbObjectPtr viewport;
    OdDbObjectId(view->viewInformation().viewportId).openObject(viewport, OdDb::kForRead);
    if (viewport.isNull()) continue;
    viewportDataOf(viewport.get())->linkGsView(viewport.get(), view);
  }
}

void OdGsLayoutHelperCore::linkView(OdGsView* view, OdGsPaperLayoutHelperImpl* paper) {
  if (!view) return;
  for (const OdDbGsLinkReactorMSPtr& link : m_links)
    if (link->heldView() == view) return;
  OdGsViewImplPtr impl = OdGsViewImplPtr::cast(view);
  if (impl.isNull()) return;
  OdDbObjectPtr viewport;
  // A view whose viewport does not open stays unlinked, as in the relinking, rather than failing
  // the whole layout.
  OdDbObjectId(impl->viewInformation().viewportId).openObject(viewport, OdDb::kForRead);
  if (viewport.isNull()) return;
  m_links.push_back(createLinkReactor(view, viewport.get(), paper));
}

void OdGsLayoutHelperCore::linkAllViews(OdGsPaperLayoutHelperImpl* paper) {
  for (int i = 0, n = viewCount(); i < n; ++i) linkView(viewAt(i), paper);
}

void OdGsLayoutHelperCore::unlinkView(OdGsView* view) {
  for (auto it = m_links.begin(); it != m_links.end(); ++it) {
    if ((*it)->heldView() != view) continue;
    // Holds the reactor through the detach, since erasing the entry drops the list's own
    // reference.
    OdDbGsLinkReactorMSPtr link = *it;
    m_links.erase(it);
    detachLinkReactor(link.get());
    return;
  }
}

void OdGsLayoutHelperCore::unlinkAllViews() {
  while (!m_links.empty()) {
    OdDbGsLinkReactorMSPtr link = m_links.back();
    // Taken off the list before the detach, so the loop moves on to the next link whatever state
    // the viewport is in.
    m_links.pop_back();
    detachLinkReactor(link.get());
  }
}

void OdGsLayoutHelperCore::forwardOutputRect(const OdGsDCRect& rect) {
  if (!m_int.m_device.isNull()) m_int.m_device->setOutputRect(rect);
}
void OdGsLayoutHelperCore::forwardContext(OdGiContext* context) {
  if (!m_int.m_device.isNull()) m_int.m_device->assignDrawingContext(context);
}
OdGsViewPtr OdGsLayoutHelperCore::forwardMakeView(const OdGsClientViewInfo* info, OdGsModel* model) {
  return m_int.m_device.isNull() ? OdGsViewPtr() : m_int.m_device->makeView(info, model);
}
void OdGsLayoutHelperCore::forwardAdopt(OdGsView* view) {
  if (!m_int.m_device.isNull()) m_int.m_device->adoptView(view);
}
void OdGsLayoutHelperCore::forwardPlace(int index, OdGsView* view) {
  // Placing by index belongs to the vectorizing device, so a device of another kind is treated
  // like none; the same holds for the two drop calls below.
  if (OdGsBaseVectorizeDevice* views = m_int.viewDevice()) views->placeViewAt(index, view);
}
bool OdGsLayoutHelperCore::forwardDropAt(int index) {
  OdGsBaseVectorizeDevice* views = m_int.viewDevice();
  return views ? views->dropViewAt(index) : false;
}
void OdGsLayoutHelperCore::forwardDropAll() {
  if (OdGsBaseVectorizeDevice* views = m_int.viewDevice()) views->dropAllViews();
}
void OdGsLayoutHelperCore::forwardUpdate(OdGsDCRect* changed) {
  // The wrapped device's own update: a device that draws into a context attaches it around the
  // views' drawing there.
  if (!m_int.m_device.isNull()) m_int.m_device->updateDevice(changed);
}
bool OdGsLayoutHelperCore::forwardBackdropColor(OdUInt32 color) {
  return !m_int.m_device.isNull() && m_int.m_device->assignBackdropColor(color);
}
void OdGsLayoutHelperCore::forwardPalette(const OdUInt32* colors, int count) {
  if (!m_int.m_device.isNull()) m_int.m_device->assignPalette(colors, count);
}
OdRxDictionary* OdGsLayoutHelperCore::forwardProperties() {
  return m_int.m_device.isNull() ? nullptr : m_int.m_device->deviceProperties();
}

// ---- Creation and registration --------------------------------------------------------------------

OdGsModelLayoutHelperPtr makeModelLayoutHelper(OdGsDevice* device, const OdDbObjectId& layoutId) {
  OdSmartPtr<OdGsModelLayoutHelperImpl> helper = OdRxObjectImpl<OdGsModelLayoutHelperImpl>::createObject();
  // If binding throws, the local smart pointer releases the half-made helper. The paper maker
  // works the same way.
  helper->m_core.m_int.bindDeviceAndLayout(device, layoutId);
  return OdGsModelLayoutHelperPtr(helper.get());
}

OdGsPaperLayoutHelperPtr makePaperLayoutHelper(OdGsDevice* device, const OdDbObjectId& layoutId) {
  OdSmartPtr<OdGsPaperLayoutHelperImpl> helper = OdRxObjectImpl<OdGsPaperLayoutHelperImpl>::createObject();
  helper->m_core.m_int.bindDeviceAndLayout(device, layoutId);
  return OdGsPaperLayoutHelperPtr(helper.get());
}

void odBridgeRegisterLayoutHelpers() {
  // Base classes are registered before those derived from them, such as OdDbGsLinkReactorMS before
  // OdDbGsLinkReactor.
  OdGsLayoutHelper::rxInit();
  OdGsPaperLayoutHelper::rxInit();
  OdGsModelLayoutHelper::rxInit();
  OdDbGsLinkReactorMS::rxInit();
  OdDbGsLinkReactor::rxInit();
  OdGsLayoutHelperIntCache::rxInit();
}

void odBridgeUnregisterLayoutHelpers() {
  // The exact reverse of registration. Helpers should be gone by now: once the cache class is
  // unregistered, cacheOf finds no node and releaseCache can no longer count down or free it.
  OdGsLayoutHelperIntCache::rxUninit();
  OdDbGsLinkReactor::rxUninit();
  OdDbGsLinkReactorMS::rxUninit();
  OdGsModelLayoutHelper::rxUninit();
  OdGsPaperLayoutHelper::rxUninit();
  OdGsLayoutHelper::rxUninit();
}

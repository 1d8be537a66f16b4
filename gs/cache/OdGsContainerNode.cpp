#include "gs/cache/OdGsContainerNode.h"

#include <algorithm>
#include <chrono>

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsLightNode.h"
#include "gs/cache/OdGsMtContext.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "gs/cache/OdGsViewQueryShapes.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_RTTI(OdGsContainerNode, OdGsNode, OD_T("OdGsContainerNode"))

namespace {

// Learns a container's children: the container draws itself and every drawable it nests is
// taken as a child instead of being drawn.
class ChildCollector : public OdGiBaseVectorizer {
 public:
  std::vector<OdSmartPtr<OdGiDrawable>> found;
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    if (!drawable) return;
    if (m_inside) {
      found.push_back(const_cast<OdGiDrawable*>(drawable));
      return;
    }
    m_inside = true;
    try {
      drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
    } catch (...) {
      m_inside = false;
      throw;
    }
    m_inside = false;
  }

 private:
  bool m_inside = false;
};

}  // namespace

OdGsContainerNode::OdGsContainerNode(OdGsBaseModel* model, const OdGiDrawable* drawable) : OdGsNode(model) {
  linkToModel();
  m_flags |= 0x2;
  if (!drawable) return;
  if (drawable->isDatabaseResident()) {
    m_id = drawable->objectIdentity();
    m_flags |= 0x1;
  } else
    m_drawable = const_cast<OdGiDrawable*>(drawable);
}

OdGsContainerNode::~OdGsContainerNode() {
  releaseSubnodes();
  for (OdGsLightNode* light : m_ownedLights) delete light;
}

void OdGsContainerNode::drawableGone() {
  m_drawable = nullptr;
  m_id = nullptr;
}

bool OdGsContainerNode::cachedExtents(OdGeExtents3d& extents) const {
  extents = m_extents;
  return m_extents.isNonEmpty();
}

void OdGsContainerNode::forgetChild(const OdGsEntityNode* child) {
  // An interrupted display must not resume at a node that is gone.
  if (m_resume == child) m_resume = nullptr;
  if (m_index && (child->nodeFlags() & OdGsEntityNode::kInSpatialIndex)) {
    m_index->removeEntry(child);
    const_cast<OdGsEntityNode*>(child)->setNodeFlags(OdGsEntityNode::kInSpatialIndex, false);
  }
  m_lights.erase(std::remove(m_lights.begin(), m_lights.end(), child), m_lights.end());
}

void OdGsContainerNode::noteIfLight(OdGsEntityNode* child) {
  if (auto* light = dynamic_cast<OdGsLightNode*>(child)) m_lights.push_back(light);
}

bool OdGsContainerNode::adoptLight(OdGiDrawable* drawable, const OdGeMatrix3d& blockTransform) {
  if (!drawable || dynamic_cast<OdGsLightNode*>(drawable->attachedGsNode())) return false;
  auto* light = static_cast<OdGsLightNode*>(OdGsLightNode::createLightNode(m_model, drawable));
  if (!light) return false;
  light->setBlockTransform(blockTransform);
  // Not a child: the model keeps it, or this container when there is no model.
  if (!m_model) m_ownedLights.push_back(light);
  m_lights.push_back(light);
  return true;
}

void OdGsContainerNode::markWorkSetNodes(OdGsBaseModel* model, OdRxObject* database) const {
  if (!model || !database) return;
  OdGiIndirectEntityAccessor& accessor = model->entityAccessor();
  auto* data = dynamic_cast<OdGiIndirectEntityDataForLongTransaction*>(
      accessor.dataForKind(nullptr, OdGiIndirectEntityAccessor::kLongTransaction));
  if (!data) return;
  OdSmartPtr<OdGiDrawable> transaction = model->openDrawable(data->activeTransactionId(database));
  if (transaction.isNull() || !accessor.isOfKind(transaction.get(), OdGiIndirectEntityAccessor::kLongTransaction))
    return;
  OdGiIndirectEntityDataForLongTransaction::WorkSetIteratorPtr it =
      data->newWorkSetIterator(transaction.get(), false, true);
  if (it.isNull()) return;
  for (; !it->done(); it->step()) {
    OdSmartPtr<OdGiDrawable> entry = model->openDrawable(it->objectId());
    if (entry.isNull()) continue;
    if (auto* node = dynamic_cast<OdGsEntityNode*>(entry->attachedGsNode())) node->markInWorkSet();
  }
}

void OdGsContainerNode::passLightsToVectorizer(OdGsBaseVectorizer& vectorizer) const {
  const OdGsViewImpl* view = vectorizer.view();
  if (!view || view->renderingStyle() < 3) return;
  for (const OdGsLightNode* light : m_lights) {
    const OdGsLightNode::TraitsRecord* traits = light->lightTraits();
    if (!traits || !traits->isOn()) continue;
    const OdGeMatrix3d& placed = light->blockTransform();
    switch (traits->kind) {
      case OdGsLightNode::kDistant: {
        OdGiDistantLightTraitsData data = traits->distant;
        data.direction.transformBy(placed);
        vectorizer.addDistantLight(data);
        break;
      }
      case OdGsLightNode::kPoint: {
        OdGiPointLightTraitsData data = traits->point;
        data.position.transformBy(placed);
        vectorizer.addPointLight(data);
        break;
      }
      case OdGsLightNode::kWeb: {
        OdGiWebLightTraitsData data = traits->web;
        data.position.transformBy(placed);
        vectorizer.addWebLight(data);
        break;
      }
      case OdGsLightNode::kSpot: {
        OdGiSpotLightTraitsData data = traits->spot;
        data.position.transformBy(placed);
        data.target.transformBy(placed);
        vectorizer.addSpotLight(data);
        break;
      }
      default: break;
    }
  }
}

void OdGsContainerNode::refreshSpatialIndex() {
  if (!m_index) {
    const OdGsSpatialIndexFactory factory = odGsSpatialIndexFactory();
    if (!factory) return;
    m_index = factory();
    if (!m_index) return;
  }
  for (OdGsEntityNode* child : m_children) {
    OdGeExtents3d box;
    const bool filed = !child->isEmptyNode() && child->cachedExtents(box) && m_index->fileEntry(child, box);
    if (!filed && (child->nodeFlags() & OdGsEntityNode::kInSpatialIndex)) m_index->removeEntry(child);
    child->setNodeFlags(OdGsEntityNode::kInSpatialIndex, filed);
  }
}

void OdGsContainerNode::releaseSubnodes() {
  m_resume = nullptr;
  m_index.reset();
  std::vector<OdGsEntityNode*> children;
  children.swap(m_children);
  m_lights.clear();
  for (OdGsEntityNode* child : children) delete child;
  m_spare = SpareCopy();
  m_spareHeld = false;
  m_collected = false;
  m_flags &= ~OdUInt32(0x80);
  m_entries.clear();
}

void OdGsContainerNode::addChild(OdGsEntityNode* child) {
  if (!child) return;
  child->markHeldByOwner();
  if (const OdGiDrawable* drawable = child->drawable()) child->setFirstThreadOnlyUnless(drawable, kCategoryAnyThread);
  m_children.push_back(child);
  noteIfLight(child);
  invalidateViewEntries();
}

void OdGsContainerNode::adoptSingleEntity(OdGsEntityNode* child) {
  addChild(child);
  m_collected = true;
  m_flags |= 0x80;
}

OdRxObject* OdGsContainerNode::drawingDatabaseOf(const OdGsRegenContext& context) {
  OdGiContext* giContext = context.vectorizer.drawContext();
  return giContext ? giContext->drawingDatabase() : nullptr;
}

bool OdGsContainerNode::adoptChild(OdGiDrawable* drawable, bool toFront) {
  if (!drawable) return false;
  for (const OdGsEntityNode* child : m_children)
    if (child->holdsDrawable(drawable)) return false;
  OdGsEntityNode* node = OdGsEntityNode::makeEntityNodeFor(m_model, drawable);
  if (!node) return false;
  node->markHeldByOwner();
  node->setFirstThreadOnlyUnless(drawable, kCategoryAnyThread);
  if (toFront) {
    // The next update puts the list back into the drawable's own order.
    node->setNodeFlags(OdGsEntityNode::kFrontInsertion, true);
    m_children.insert(m_children.begin(), node);
  } else {
    m_children.push_back(node);
  }
  noteIfLight(node);
  invalidateViewEntries();
  return true;
}

bool OdGsContainerNode::dropChild(OdGsEntityNode* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  forgetChild(child);
  delete child;
  invalidateViewEntries();
  return true;
}

bool OdGsContainerNode::unlinkChild(OdGsEntityNode* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  forgetChild(child);
  invalidateViewEntries();
  return true;
}

void OdGsContainerNode::resetLayoutState(bool clear) {
  if (clear)
    m_entries.clear();
  else
    invalidateViewEntries();
}

bool OdGsContainerNode::holdsDrawable(const OdGiDrawable* drawable) const {
  if (!drawable) return false;
  if (m_drawable.get() == drawable) return true;
  return drawable->isDatabaseResident() && m_id && m_id == drawable->objectIdentity();
}

void OdGsContainerNode::purgeChildren() {
  std::vector<OdGsEntityNode*> kept;
  kept.reserve(m_children.size());
  for (OdGsEntityNode* child : m_children) {
    if (child->flags() & OdGsEntityNode::kAttached) {
      kept.push_back(child);
      continue;
    }
    forgetChild(child);
    delete child;
  }
  if (kept.size() != m_children.size()) invalidateViewEntries();
  m_children.swap(kept);
}

void OdGsContainerNode::moveCacheToSpare() {
  if (m_spareHeld) dropSpareCache();
  if (!m_model || m_model->viewRecords().empty()) return;
  // The class of the first device among the model's views: metafiles serve its kind of device.
  for (int i = 0; i < m_model->viewCount() && !m_spare.key; ++i)
    if (const OdGsViewImpl* view = m_model->viewAt(i))
      if (const OdGsBaseVectorizeDevice* device = view->owningDevice()) m_spare.key = device->classDescriptor();
  const auto& records = m_model->viewRecords();
  const bool anyValid = std::any_of(records.begin(), records.end(), [](const OdGsModelViewRecord& r) {
    return r.regenKind != 0 && !(r.validity & OdGsBaseModel::kRecordInvalid);
  });
  if (m_spare.key && anyValid)
    m_spare.records = records;
  else
    m_spare.key = nullptr;
  invalidateViewEntries();
  std::size_t kept = 0;
  for (OdGsEntityNode* child : m_children) kept += child->moveMetafilesToSpare();
  for (std::size_t k = 0; k < kept; ++k) ++m_model->counters().spared;
  m_spareHeld = true;
}

void OdGsContainerNode::dropSpareCache() {
  if (!m_spareHeld) return;
  m_spare = SpareCopy();
  for (OdGsEntityNode* child : m_children) child->dropSpareMetafiles();
  m_spareHeld = false;
}

void OdGsContainerNode::invalidateViewEntries() {
  for (OdUInt32& entry : m_entries) entry |= kEntryInvalid;
}

OdUInt32 OdGsContainerNode::viewEntry(OdInt32 viewIndex) const {
  if (viewIndex < 0 || std::size_t(viewIndex) >= m_entries.size()) return kEntryUnset;
  return m_entries[std::size_t(viewIndex)];
}

bool OdGsContainerNode::collectChildren(OdGsRegenContext& context) {
  m_collected = true;
  m_flags |= 0x80;
  OdSmartPtr<OdGiDrawable> self = openOwnDrawable(context);
  if (self.isNull()) return true;
  OdStaticRxObject<ChildCollector> collector;
  collector.useGiContext(context.vectorizer.drawContext());
  collector.drawNestedDrawable(self.get());
  m_children.reserve(collector.found.size());
  for (const OdSmartPtr<OdGiDrawable>& child : collector.found)
    if (OdGsEntityNode* node = OdGsEntityNode::makeEntityNodeFor(m_model, child.get())) {
      node->markHeldByOwner();
      node->setFirstThreadOnlyUnless(child.get(), kCategoryAnyThread);
      m_children.push_back(node);
      noteIfLight(node);
    }
  if (!static_cast<const OdGiCommonDraw&>(context.vectorizer).isAbortRequested()) return true;
  // Stopped while collecting: nothing is kept, the next pass collects again.
  dropCachedData(nullptr, nullptr, 0);
  releaseSubnodes();
  return false;
}

OdSmartPtr<OdGiDrawable> OdGsContainerNode::openOwnDrawable(const OdGsRegenContext& context) const {
  OdSmartPtr<OdGiDrawable> self = m_drawable;
  if (self.isNull() && m_id && context.vectorizer.drawContext())
    self = context.vectorizer.drawContext()->fetchDrawableForId(m_id);
  return self;
}

void OdGsContainerNode::restoreDrawOrder(OdGsRegenContext& context) {
  OdSmartPtr<OdGiDrawable> self = openOwnDrawable(context);
  if (self.isNull()) return;
  OdStaticRxObject<ChildCollector> collector;
  collector.useGiContext(context.vectorizer.drawContext());
  collector.drawNestedDrawable(self.get());
  // The drawable's own order; children it no longer draws fall out.
  std::vector<OdGsEntityNode*> ordered;
  ordered.reserve(m_children.size());
  for (const OdSmartPtr<OdGiDrawable>& drawable : collector.found) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const OdGsEntityNode* c) { return c && c->holdsDrawable(drawable.get()); });
    if (it == m_children.end()) continue;
    (*it)->setNodeFlags(OdGsEntityNode::kFrontInsertion, false);
    ordered.push_back(*it);
    *it = nullptr;
  }
  for (OdGsEntityNode* gone : m_children)
    if (gone) {
      forgetChild(gone);
      delete gone;
    }
  m_children.swap(ordered);
  invalidateViewEntries();
}

void OdGsContainerNode::regenerate(OdGsRegenContext& context) {
  // Decided before anything is collected: the block edited by a long transaction marks its work set.
  const bool workSetCheck = (m_flags & kWorkSetOwner) && !(m_flags & 0x80);
  if (!m_children.empty() && (m_children.front()->nodeFlags() & OdGsEntityNode::kFrontInsertion))
    restoreDrawOrder(context);
  if (!m_collected && !collectChildren(context)) return;
  const OdInt32 i = context.viewIndex;
  if (i < 0) return;
  if (m_entries.size() <= std::size_t(i)) m_entries.resize(std::size_t(i) + 1, kEntryUnset);
  const OdUInt32 entry = m_entries[std::size_t(i)];
  // Up to date for the view: no child's drawing depends on what changed. Children drawn every
  // time are drawn again unless the view is selecting.
  if (!(entry & kEntryInvalid) && (entry & context.changedMask) == 0) {
    context.passFlags |= OdGsRegenContext::kContainerUpToDate;
    if ((entry & OdGsEntityNode::kRegenEveryUpdate) && !(context.view.stateFlags() & OdGsViewImpl::kSelecting))
      for (OdGsEntityNode* child : m_children)
        if ((child->nodeFlags() & OdGsEntityNode::kVolatile) && !regenerateChild(child, context, this)) break;
    refreshSpatialIndex();
    if (workSetCheck) markWorkSetNodes(m_model, drawingDatabaseOf(context));
    return;
  }
  const bool timed =
      context.view.owningDevice() && (context.view.owningDevice()->modeFlags() & OdGsBaseVectorizeDevice::kModeTimed);
  const auto started = std::chrono::steady_clock::now();
  const OdGiCommonDraw& draw = context.vectorizer;
  // The children's results are gathered apart from what the context holds already.
  const OdUInt32 heldAwareness = context.awareness, heldLineweight = context.lineweightIndex;
  const OdGeExtents3d heldExtents = context.extents;
  context.awareness = 0;
  context.lineweightIndex = 0;
  context.extents = OdGeExtents3d();
  auto restore = [&] {
    context.awareness |= heldAwareness;
    if (heldLineweight > context.lineweightIndex) context.lineweightIndex = heldLineweight;
    if (heldExtents.isNonEmpty()) context.extents.includeExtents(heldExtents);
  };
  bool complete = true;
  if (!regenerateChildrenInParallel(context, complete)) {
    for (std::size_t at = 0; at < m_children.size(); ++at) {
      // Abort requests are honoured between children: the child stopped at and the ones after it
      // are out of date for the view, and the entry stays stale, aware of everything.
      if (draw.isAbortRequested() || !regenerateChild(m_children[at], context, this)) {
        complete = false;
        for (std::size_t rest = at; rest < m_children.size(); ++rest)
          m_children[rest]->dropCachedData(nullptr, &context.view, context.changedMask);
        m_entries[std::size_t(i)] = kEntryInvalid | 0x1ffffffu;
        break;
      }
    }
  }
  if (timed)
    context.view.owningDevice()->addRegenerationTime(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  if (workSetCheck) markWorkSetNodes(m_model, drawingDatabaseOf(context));
  refreshSpatialIndex();
  if (!complete || draw.isAbortRequested()) {
    restore();
    return;
  }
  m_entries[std::size_t(i)] = context.awareness & ~kEntryInvalid;
  m_extents = context.extents;
  m_lineweightIndex = context.lineweightIndex;
  restore();
}

bool OdGsContainerNode::regenerateChildrenInParallel(OdGsRegenContext& context, bool& complete) {
  OdGsMtContextPtr parallel = OdGsMtContext::makeMtContext(context, *this);
  if (!parallel) return false;
  // Children that no worker regenerated leave the entry invalid, as an abort does.
  complete = parallel->run();
  return true;
}

void OdGsContainerNode::markHighlighted(bool on, bool whole) {
  m_flags = on ? (m_flags | kHighlighted) : (m_flags & ~OdUInt32(kHighlighted));
  m_flags = (on && whole) ? (m_flags | kHighlightedWhole) : (m_flags & ~OdUInt32(kHighlightedWhole));
}

void OdGsContainerNode::playCached(OdGsDisplayContext& context) {
  passLightsToVectorizer(context.vectorizer);
  const OdGiCommonDraw& draw = context.vectorizer;
  // The container's highlighting is in force while its children are shown: at the top level, or
  // inside a drawing that is highlighted already.
  OdGsBaseVectorizer& v = context.vectorizer;
  OdGsHighlightingFlagScope highlight(v, (m_flags & kHighlighted) && (!v.currentDescriptor() || v.isHighlighting()));
  m_shown = 0;
  m_resume = nullptr;
  ViewQueryShapes own;
  const OdSiShape& shape =
      context.queryShape ? *context.queryShape : *own.buildForDeviceRect(context.view, m_extents, 0, nullptr);
  const bool all = shape.testBoxFirst(m_extents, false, geDefaultTolerance);
  // The index names the filed children that may meet the shape; the others are tested in turn.
  std::vector<const void*> near;
  const bool indexed = !all && m_index && m_index->entryCount() > 0;
  if (indexed) {
    m_index->queryShape(shape, near);
    std::sort(near.begin(), near.end());
  }
  // Highlighted children are shown after the others, so that nothing covers them.
  std::size_t highlighted = 0;
  for (int walk = 0; walk < 2; ++walk) {
    if (walk == 1 && highlighted == 0) break;
    for (OdGsEntityNode* child : m_children) {
      const bool lit = (child->flags() & OdGsEntityNode::kHighlighted) != 0;
      if (lit != (walk == 1)) {
        if (lit) ++highlighted;
        continue;
      }
      if (draw.isAbortRequested()) {
        m_resume = child;
        return;
      }
      if (!all) {
        if (indexed && (child->nodeFlags() & OdGsEntityNode::kInSpatialIndex) &&
            !std::binary_search(near.begin(), near.end(), static_cast<const void*>(child)))
          continue;
        OdGeExtents3d box;
        if (!child->cachedExtents(box) || !shape.testBoxSecond(box, false, geDefaultTolerance)) continue;
      }
      context.displayChild(this, child);
      ++m_shown;
    }
  }
}

void OdGsContainerNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  for (OdGsEntityNode* child : m_children) child->dropCachedData(nullptr, view, mask);
  invalidateViewEntries();
  if (parent) parent->invalidateViewEntries();
}

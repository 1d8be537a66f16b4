#include "gs/model/OdGsBaseModel.h"

#include <algorithm>

#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsLayerTraitsReader.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/properties/OdGsProperties.h"
#include "gs/properties/OdGsPropertiesSupport.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gi/interfaces/OdGiContext.h"
#include "gs/cache/OdGsMaterialNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdGsBaseModel, OdGsModel, OD_T("OdGsBaseModel"))

OdGsBaseModel::OdGsBaseModel() : m_localIds(OdGsBaseModelLocalIdsImpl::createObject()) {}

OdGsBaseModel::~OdGsBaseModel() {
  for (const Root& root : m_roots) delete root.node;
  m_roots.clear();
  for (OdGsNode* node : m_nodes) delete node;
  for (OdGsLayerNode* node : m_layerNodes) delete node;
  delete m_materials;
}

OdGiIndirectEntityAccessorStub& OdGiIndirectEntityAccessorStub::instance() {
  static OdStaticRxObject<OdGiIndirectEntityAccessorStub> stub;
  return stub;
}

OdGiIndirectEntityAccessor& OdGsBaseModel::entityAccessor() const {
  return m_accessor ? *m_accessor : OdGiIndirectEntityAccessorStub::instance();
}

void OdGsBaseModel::noteLayerModified(OdDbIdStub* layerId) {
  bool touched = false;
  for (const Root& root : m_roots)
    for (OdGsEntityNode* child : root.node->children())
      if (child->dependsOnLayer(layerId)) {
        child->dropCachedData(root.node, nullptr, kEverything);
        touched = true;
      }
  if (touched)
    for (const Counted& c : m_views) c.view->invalidateWholeView();
}

OdGsContainerNode* OdGsBaseModel::rootContainerFor(const OdGiDrawable* drawable) {
  if (!drawable) return nullptr;
  for (const Root& root : m_roots)
    if (root.drawable == drawable) return root.node;
  auto* node = new OdGsContainerNode(this, drawable);
  m_roots.push_back(Root{drawable, node});
  // A root drawable that is itself an entity is the one child of its container.
  if (OdGsEntityNode* entity = OdGsEntityNode::makeEntityNodeFor(this, drawable)) node->adoptSingleEntity(entity);
  return node;
}

OdGsContainerNode* OdGsBaseModel::existingRootContainer(const OdGiDrawable* drawable) const {
  if (!drawable) return nullptr;
  for (const Root& root : m_roots)
    if (root.drawable == drawable) return root.node;
  // A database-resident drawable may be opened again as another object.
  if (!drawable->isDatabaseResident() || !drawable->objectIdentity()) return nullptr;
  for (const Root& root : m_roots)
    if (root.node->drawableId() == drawable->objectIdentity()) return root.node;
  return nullptr;
}

std::vector<OdGsContainerNode*> OdGsBaseModel::rootContainers() const {
  std::vector<OdGsContainerNode*> nodes;
  nodes.reserve(m_roots.size());
  for (const Root& root : m_roots) nodes.push_back(root.node);
  return nodes;
}

OdGsMaterialCache& OdGsBaseModel::materialCache() {
  if (!m_materials) m_materials = new OdGsMaterialCache(this);
  return *m_materials;
}

void OdGsBaseModel::adoptNode(OdGsNode* node) {
  if (node && std::find(m_nodes.begin(), m_nodes.end(), node) == m_nodes.end()) m_nodes.push_back(node);
}

bool OdGsBaseModel::disposeNode(OdGsNode* node) {
  auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
  if (it == m_nodes.end()) return false;
  m_nodes.erase(it);
  if (m_materials && node->nodeKind() == OdGsNode::kMaterialNode)
    m_materials->unlinkNode(static_cast<OdGsMaterialNode*>(node));
  delete node;
  return true;
}

const OdGsModelViewRecord* OdGsBaseModel::viewRecord(OdInt32 localId) const {
  return hasViewRecord(localId) ? &m_records[std::size_t(localId)] : nullptr;
}

OdUInt32 OdGsBaseModel::viewChangedMask(OdInt32 localId) const {
  const OdGsModelViewRecord* record = viewRecord(localId);
  return record ? record->changedMask : kEverything;
}

void OdGsBaseModel::addViewReference(OdGsViewImpl* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(), [view](const Counted& c) { return c.view == view; });
  if (it != m_views.end())
    ++it->uses;
  else
    m_views.push_back(Counted{view, 1});
  viewportIdFor(view, nullptr);
}

void OdGsBaseModel::removeViewReference(OdGsViewImpl* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(), [view](const Counted& c) { return c.view == view; });
  if (it == m_views.end()) return;
  if (--it->uses == 0) {
    m_views.erase(it);
    dropViewRecordOf(view);
  }
}

OdGsViewImpl* OdGsBaseModel::viewAt(int index) const {
  if (index < 0 || std::size_t(index) >= m_views.size()) throw OdError_InvalidIndex();
  return m_views[std::size_t(index)].view;
}

OdGsBaseVectorizeDevice* OdGsBaseModel::firstViewDevice() const {
  return m_views.empty() ? nullptr : m_views.front().view->owningDevice();
}

OdInt32 OdGsBaseModel::viewportIdFor(const OdGsViewImpl* view, const OdGsViewImpl* reference) {
  if (reference) {
    const OdInt32 shared = m_localIds->viewIdOf(reference);
    if (shared != -1) {
      const OdInt32 own = m_localIds->viewIdOf(view);
      if (own != -1) return own;
      m_localIds->setViewId(view, shared);
      return shared;
    }
  }
  return localViewportId(view);
}

OdInt32 OdGsBaseModel::localViewportId(const OdGsViewImpl* view) {
  const OdInt32 id = m_localIds->viewIdOf(view);
  return id != -1 ? id : m_localIds->acquireViewId(view);
}

void OdGsBaseModel::dropViewRecordOf(const OdGsViewImpl* view) {
  const OdInt32 id = m_localIds->viewIdOf(view);
  if (id < 0 || std::size_t(id) >= m_records.size()) return;
  for (const Counted& c : m_views)
    if (m_localIds->viewIdOf(c.view) == id) return;
  m_records[std::size_t(id)] = OdGsModelViewRecord();
}

OdSmartPtr<OdGiDrawable> OdGsBaseModel::openDrawable(OdDbIdStub* id) const {
  return m_opener && id ? m_opener(id) : OdSmartPtr<OdGiDrawable>();
}

void OdGsBaseModel::markUnloadedBlockNodes(OdRxObject* database) { record().databaseUnloading(database); }

void OdGsBaseModel::refreshViewRecord(const OdGsViewImpl* view) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (m_records.size() <= id) m_records.resize(id + 1);
  this->record().notePass(OdInt32(id));
  OdGsModelViewRecord& record = m_records[id];
  OdGsModelViewRecord fresh;
  fresh.takeFromView(*view);
  fresh.view = view;
  // A view seen for the first time has everything changed; otherwise what differs from its last
  // update and what was invalidated since.
  fresh.changedMask = record.view ? (record.differenceMask(fresh) | (record.validity & kEverything)) : kEverything;
  fresh.validity = 0;
  record = std::move(fresh);
}

bool OdGsBaseModel::hasViewRecord(OdInt32 localId) const {
  return localId >= 0 && std::size_t(localId) < m_records.size() && m_records[std::size_t(localId)].view;
}

bool OdGsBaseModel::isViewRecordInvalid(const OdGsViewImpl* view) {
  const OdInt32 id = localViewportId(view);
  if (!hasViewRecord(id)) return true;
  return (m_records[std::size_t(id)].validity & kRecordInvalid) != 0;
}

void OdGsBaseModel::clearViewRecordMark(const OdGsViewImpl* view) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (id < m_records.size()) m_records[id].validity &= ~kRecordInvalid;
}

void OdGsBaseModel::invalidateViewCaches(const OdGsViewImpl* view, OdUInt32 mask) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (id >= m_records.size()) return;
  if (mask == kEverything) {
    if (id + 1 == m_records.size())
      m_records.pop_back();
    else
      m_records[id].view = nullptr;
  } else {
    m_records[id].validity |= mask;
  }
}

void OdGsBaseModel::invalidateForView(OdGsView* view) {
  if (view) {
    const OdGsViewImplPtr impl = OdGsViewImplPtr::cast(view);
    if (!impl) throw OdError_NotThatKindOfClass(view->classDescriptor(), OdGsViewImpl::desc());
    invalidateViewCaches(impl, kEverything);
    return;
  }
  // Invalidating everything may drop a view's record: walk a copy of the list.
  const std::vector<Counted> views = m_views;
  for (const Counted& c : views) invalidateViewCaches(c.view, kEverything);
}

void OdGsBaseModel::invalidateByScope(int scope) {
  switch (scope) {
    case 0:
    case 3: return;
    case 4: {
      // Linetypes changed: every view of the model drops the patterns it cached.
      const std::vector<Counted> views = m_views;
      for (const Counted& c : views)
        if (c.view) c.view->clearLinetypeCache();
      return;
    }
    case 1: m_records.clear(); return;
    case 2:
      dropSpareCaches();
      m_records.clear();
      return;
    default: throw OdError(eInvalidInput);
  }
}

void OdGsBaseModel::noteModified(OdGiDrawable* drawable, OdGiDrawable* parent) {
  if (!drawable) return;
  // A block's live section, or its settings, changing: what the section cut is drawn again.
  record().noteSectionChange(true, drawable, parent);
  OdGsCache* cache = drawable->attachedGsNode();
  OdRxObject* asked = cache && OdGsEntityNode::desc() ? cache->queryInterface(OdGsEntityNode::desc()) : nullptr;
  if (!asked && noteModifiedBlock(cache)) return;
  if (!asked) {
    OdGsLayerNode* layerNode = ownLayerNode(drawable);
    if (layerNode) {
      // Compared with what was read before at the next update.
      if (!(layerNode->flags() & OdGsLayerNode::kPending)) {
        layerNode->setFlags(OdGsLayerNode::kPending, true);
        m_pendingLayers.push_back(layerNode);
      }
      for (const Counted& c : m_views) c.view->invalidateWholeView();
    }
    return;
  }
  auto* node = static_cast<OdGsEntityNode*>(asked);
  if (node->model() != this) return;
  if (noteModifiedInBlock(node, parent)) return;
  for (const Root& root : m_roots) {
    const auto& children = root.node->children();
    if (std::find(children.begin(), children.end(), node) == children.end()) continue;
    // The old drawing's device area is repainted when the views regenerate the node.
    node->dropCachedData(root.node, nullptr, kEverything);
    for (const Counted& c : m_views) c.view->invalidateWholeView();
    return;
  }
}

void OdGsBaseModel::moveCachesToSpare() {
  for (const Root& root : m_roots) root.node->moveCacheToSpare();
}

void OdGsBaseModel::dropSpareCaches() {
  for (const Root& root : m_roots) root.node->dropSpareCache();
}

void OdGsBaseModel::noteAdded(OdGiDrawable* added, OdGiDrawable* parent) {
  if (!added || !parent) return;
  OdGsContainerNode* container = existingRootContainer(parent);
  // A container that has not collected its children yet meets the drawable when it does.
  if (!container || !container->childrenCollected()) return;
  if (!container->adoptChild(added, m_settingB == 1)) return;
  for (const Counted& c : m_views) c.view->invalidateWholeView();
}

void OdGsBaseModel::noteErased(OdGiDrawable* erased, OdGiDrawable* parent) {
  if (!erased) return;
  OdGsCache* cache = erased->attachedGsNode();
  if (!cache) return;
  if (OdGsLayerNode* layerNode = ownLayerNode(erased)) {
    // Its entities draw again when they change; the node itself stays for the layer's id.
    auto it = std::find(m_pendingLayers.begin(), m_pendingLayers.end(), layerNode);
    if (it != m_pendingLayers.end()) {
      m_pendingLayers.erase(it);
      layerNode->setFlags(OdGsLayerNode::kPending, false);
    }
    return;
  }
  OdRxObject* asked = OdGsEntityNode::desc() ? cache->queryInterface(OdGsEntityNode::desc()) : nullptr;
  if (!asked) {
    noteModifiedBlock(cache);
    return;
  }
  auto* node = static_cast<OdGsEntityNode*>(asked);
  if (node->model() != this) return;
  OdGsContainerNode* container = parent ? existingRootContainer(parent) : nullptr;
  if (!container ||
      std::find(container->children().begin(), container->children().end(), node) == container->children().end())
    container = rootContainerHolding(node);
  if (!container) {
    // Erased from a block: the block and its references draw again without it.
    noteModifiedInBlock(node, parent);
    return;
  }
  // The node goes with its recordings; the views repaint the area it covered.
  container->dropChild(node);
  for (const Counted& c : m_views) c.view->invalidateWholeView();
}

void OdGsBaseModel::noteAddedById(OdGiDrawable* added, OdDbIdStub* parentId) {
  OdSmartPtr<OdGiDrawable> parent = openDrawable(parentId);
  noteAdded(added, parent.get());
}

void OdGsBaseModel::noteModifiedById(OdGiDrawable* drawable, OdDbIdStub* parentId) {
  OdSmartPtr<OdGiDrawable> parent = openDrawable(parentId);
  noteModified(drawable, parent.get());
}

void OdGsBaseModel::noteErasedById(OdGiDrawable* erased, OdDbIdStub* parentId) {
  OdSmartPtr<OdGiDrawable> parent = openDrawable(parentId);
  noteErased(erased, parent.get());
}

OdGsLayerNode* OdGsBaseModel::ownLayerNode(OdGiDrawable* layer) const {
  OdGsCache* attached = layer->attachedGsNode();
  OdRxObject* asked = attached && OdGsLayerNode::desc() ? attached->queryInterface(OdGsLayerNode::desc()) : nullptr;
  auto* node = static_cast<OdGsLayerNode*>(asked);
  if (node && node->model() == this) return node;
  // Attached to another model's node: this model's own, found by id.
  if (!layer->isDatabaseResident()) return nullptr;
  auto it = m_layerNodeById.find(layer->objectIdentity());
  return it == m_layerNodeById.end() ? nullptr : it->second;
}

OdGsLayerNode* OdGsBaseModel::layerNodeFor(OdDbIdStub* layerId, OdGsBaseVectorizer& vectorizer) {
  OdGiContext* opener = vectorizer.drawContext();
  OdSmartPtr<OdGiDrawable> layer =
      (layerId && opener) ? opener->fetchDrawableForId(layerId) : OdSmartPtr<OdGiDrawable>();
  if (layer.isNull()) return nullptr;
  OdGsLayerNode* node = nullptr;
  {
    // Regenerating workers meet the same layers.
    OdGsLazyLockScope scope(record().lock(OdGsModelRecord::kModelLists));
    node = ownLayerNode(layer.get());
    if (!node) {
      node = new OdGsLayerNode(this, layer.get());
      m_layerNodes.push_back(node);
      if (node->layerId()) m_layerNodeById[node->layerId()] = node;
    }
  }
  node->refreshForVectorizer(vectorizer);
  return node;
}

void OdGsBaseModel::refreshLayerNode(OdGsBaseVectorizeDevice* device, OdGiContext* opener) {
  if (m_pendingLayers.empty()) return;
  // Views by local viewport id (the view with local index i has id i + 1).
  std::vector<OdGsViewImpl*> byId;
  for (const Counted& c : m_views) {
    const std::size_t id = std::size_t(localViewportId(c.view)) + 1;
    if (byId.size() <= id) byId.resize(id + 1, nullptr);
    byId[id] = c.view;
  }
  std::vector<OdDbIdStub*> stale;
  bool flagsChanged = false;
  std::vector<OdGsLayerNode*> pending;
  pending.swap(m_pendingLayers);
  for (OdGsLayerNode* node : pending) {
    OdSmartPtr<OdGiDrawable> layer;
    if (node->flags() & OdGsLayerNode::kPersistentId) {
      if (node->layerId() && opener) layer = opener->fetchDrawableForId(node->layerId());
    } else {
      layer = node->attachedDrawable();
    }
    bool regenerate = false;
    if (layer.isNull()) {
      // Gone or not opened: nothing read before can be trusted.
      regenerate = true;
    } else {
      const OdGsLayerTraitsReader now(layer.get());
      const std::size_t records = (node->flags() & OdGsLayerNode::kViewportDependent) ? node->viewportRecordCount() : 0;
      for (std::size_t i = 0; i <= records && !regenerate; ++i) {
        if (i > 0 && !(node->flags() & OdGsLayerNode::kViewportDependent)) break;
        OdGiLayerTraitsData& record = node->traitsForViewport(OdInt32(i));
        if (record.layerFlags == OdGsLayerNode::kUnread) continue;
        bool matches;
        OdUInt32 changed;
        if (now.viewportDependent) {
          if (i >= byId.size() || !byId[i]) {
            matches = false;
          } else {
            OdGsLayerTraitsReader inView(layer.get());
            inView.readForView(*byId[i]);
            matches = sameLayerTraits(record, inView.traits);
          }
          changed = record.layerFlags ^ now.traits.layerFlags;
        } else {
          matches = sameLayerTraits(record, now.traits);
          changed = record.layerFlags ^ now.traits.layerFlags;
        }
        if (!matches || (changed & ~OdUInt32(kGiLayerOff | kGiLayerPlottable))) {
          regenerate = true;
        } else {
          record.layerFlags = now.traits.layerFlags;
          flagsChanged = true;
        }
      }
    }
    if (regenerate) {
      node->dropCachedData(nullptr, nullptr, 0);
      if (node->layerId()) stale.push_back(node->layerId());
    }
    node->setFlags(OdGsLayerNode::kPending, false);
  }
  if (!stale.empty()) {
    // What was drawn consulting a changed layer is drawn again in every view.
    for (OdDbIdStub* id : stale) noteLayerModified(id);
    return;
  }
  if (!flagsChanged) return;
  if (device) device->invalidateEverything();
  OdGsBaseVectorizeDevice* previous = device;
  for (const Counted& c : m_views) {
    OdGsBaseVectorizeDevice* other = c.view->owningDevice();
    if (other && other != previous) other->invalidateEverything();
    previous = other;
  }
}

// ---- the model's visual style

void OdGsBaseModel::assignVisualStyleById(OdDbIdStub* visualStyleId) {
  if (!visualStyleId) {
    m_visualStyle.releaseHeld();
    return;
  }
  OdSmartPtr<OdGsProperties> made = gsprops::createThrough<OdGsProperties>(OdGsVisualStyleProperties::desc());
  OdSmartPtr<OdGsVisualStyleProperties> properties(made);  // OdError_NotThatKindOfClass for another kind
  properties->setOpener(m_opener);
  OdSmartPtr<OdGiDrawable> style = openDrawable(visualStyleId);
  properties->updateFromDrawable(style.get(), nullptr, kGsVisualStyleProperties);
  m_visualStyle = properties;
}

OdDbIdStub* OdGsBaseModel::visualStyleId() const {
  return m_visualStyle.isNull() ? nullptr : m_visualStyle->sourceObjectId();
}

void OdGsBaseModel::storeVisualStyle(const OdGiVisualStyle* style) {
  if (!m_visualStyle.isNull()) m_visualStyle->storeVisualStyle(style);
}

bool OdGsBaseModel::copyVisualStyleInto(OdGiVisualStyle& container) const {
  if (m_visualStyle.isNull() || !m_visualStyle->visualStyle()) return false;
  container.assignFrom(*m_visualStyle->visualStyle());
  return true;
}

/*
 * Holds the cached nodes of a model, one intrusive list per node kind, together with the views
 * that use the model and one record per local viewport id. Change notes look up the drawable's
 * node, then drop its cached data and invalidate either the region it covers or whole views; where
 * no region can be found, the container gets a change mark. Layer changes are only queued by the
 * notes and compared later in refreshLayerNode. refreshViewRecord turns the marks gathered in a
 * view's record into the changed mask for the next update. Highlighting and layout switches use
 * the same nodes and fall back to these notes or to a full invalidation.
 */
#include "gs/model/OdGsBaseModel.h"

#include <algorithm>
#include <optional>

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiLayerTraits.h"
#include "gi/interfaces/OdGiMaterialTraits.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsLayerTraitsReader.h"
#include "gs/cache/OdGsLightNode.h"
#include "gs/cache/OdGsMaterialNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/model/OdGsModelPaths.h"
#include "gs/properties/OdGsProperties.h"
#include "gs/properties/OdGsPropertiesSupport.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_RTTI(OdGsBaseModel, OdGsModel, OD_T("OdGsBaseModel"))

namespace {

// Set on a container, or on a block whose sort order changed, to ask for drawing it again where no
// region could be named.
constexpr OdUInt32 kChangeMark = 0x80000000u;
constexpr OdUInt32 kNodeIsContainer = 0x2;
constexpr OdUInt32 kNodeHighlighted = 0x4;
constexpr OdUInt32 kNodeHighlightedWhole = 0x8;
constexpr OdUInt32 kNodeExtentsValid = 0x80;
constexpr OdUInt32 kLongTransactionMark = 0x200;
// Device capabilities: redraws a highlight whose structure, or whose markers, changed; caches blocks.
constexpr OdUInt32 kDeviceRedrawsStructure = 0x8;
constexpr OdUInt32 kDeviceRedrawsMarkers = 0x10;
constexpr OdUInt32 kDeviceCachesBlocks = 0x40;

bool isLightKind(OdUInt32 kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 10; }

// A drawable has one attached node, and it may belong to another model. Callers have to compare
// the node's model before using it as their own.
OdGsNode* nodeOf(const OdGiDrawable* drawable) {
  return drawable ? dynamic_cast<OdGsNode*>(drawable->attachedGsNode()) : nullptr;
}

OdGsEntityNode* asEntity(OdGsNode* node) {
  return node && node->nodeKind() == OdGsNode::kEntityNode ? static_cast<OdGsEntityNode*>(node) : nullptr;
}

// The asked-for trait classes of a drawable: bit 0 layer traits, bit 1 material traits.
OdInt32 askedTraits(const OdGiDrawable* drawable, OdUInt32* flags = nullptr) {
  // The position in this array gives the bit in the result: layer traits are 0x1 and material
  // traits 0x2, which makeNodeFor and nodeKindMismatch test.
  const OdRxClass* classes[2] = {OdGiLayerTraits::desc(), OdGiMaterialTraits::desc()};
  OdGsCheckTraits check(classes, 2);
  const OdUInt32 answered = drawable->setDrawTraits(&check);
  if (flags) *flags = answered;
  return check.hitBits();
}

template <class Data>
Data* dataOf(OdGiIndirectEntityAccessor& accessor, const OdRxObject* object, OdInt32 kind) {
  return dynamic_cast<Data*>(accessor.dataForKind(object, kind));
}

}  // namespace

// A database-resident drawable is kept by id alone, others by pointer alone. Code that must still
// reach the drawable after an erase uses the constructor taking both.
PathNodeFromCache::PathNodeFromCache(const OdGiPathNode* parent, const OdGiDrawable* drawable)
    : m_parent(parent), m_id(drawable && drawable->isDatabaseResident() ? drawable->objectIdentity() : nullptr),
      m_drawable(m_id ? nullptr : drawable) {}

// ---- nodes and their lists

OdGsNode::~OdGsNode() {
  // A list index of -1 means the node is in no list, either because it was never linked or because
  // destroyAllNodes let it go. Such a node must not touch the model.
  if (m_model && m_list >= 0) m_model->unlinkNode(this);
}

void OdGsNode::linkToModel() {
  if (m_model) m_model->linkNode(this);
}

// Here cached extents are given only when no view is named. For a given view the answer is false
// and the extents stay untouched.
bool OdGsNode::extentsForView(const OdGsViewImpl* view, OdGeExtents3d& extents) const {
  return view ? false : cachedExtents(extents);
}

OdGsBaseModel::OdGsBaseModel() : m_localIds(OdGsBaseModelLocalIdsImpl::createObject()) {}

OdGsBaseModel::~OdGsBaseModel() {
  // The nodes go with the model: the cache only forgets them.
  if (m_materials) m_materials->reset();
  destroyAllNodes();
  // Null when materialCache was never called, which delete accepts.
  delete m_materials;
}

// Safe to repeat: a node already in a list is left where it is, and a kind without a list is
// ignored.
void OdGsBaseModel::linkNode(OdGsNode* node) {
  if (!node || node->m_list >= 0) return;
  const int kind = node->nodeKind();
  if (kind < 0 || kind >= kListCount) return;
  std::optional<OdGsLazyLockScope> scope;
  // The lock is taken only while worker threads run. The optional keeps the scope alive until the
  // method returns, so the whole relinking is covered.
  if (OdGsLazyLock::threadsRun()) scope.emplace(record().lock(OdGsModelRecord::kNodeLists));
  node->m_list = kind;
  if (kind == OdGsNode::kLayerNode) ++m_layerNodeCount;
  // New nodes go to the head, so each list runs from newest to oldest. rootContainers reverses its
  // copy for that reason.
  node->m_previous = nullptr;
  node->m_next = m_lists[kind];
  if (m_lists[kind]) m_lists[kind]->m_previous = node;
  m_lists[kind] = node;
}

// The node must be in a list of this model, because its list index is used to reach the head. The
// index is read before it is reset to -1, as the clean-up below depends on the kind.
void OdGsBaseModel::unlinkNode(OdGsNode* node) {
  std::optional<OdGsLazyLockScope> scope;
  if (OdGsLazyLock::threadsRun()) scope.emplace(record().lock(OdGsModelRecord::kNodeLists));
  const int kind = node->m_list;
  if (node->m_previous)
    node->m_previous->m_next = node->m_next;
  else if (m_lists[kind] == node)
    m_lists[kind] = node->m_next;
  if (node->m_next) node->m_next->m_previous = node->m_previous;
  node->m_previous = node->m_next = nullptr;
  node->m_list = -1;
  // The node is being destroyed: it is compared as a node, never cast to its kind.
  if (kind == OdGsNode::kLayerNode) {
    --m_layerNodeCount;
    auto pending = std::find_if(m_pendingLayers.begin(), m_pendingLayers.end(),
                                [node](const OdGsLayerNode* p) { return static_cast<const OdGsNode*>(p) == node; });
    if (pending != m_pendingLayers.end()) m_pendingLayers.erase(pending);
    // Searched by value: the key would be the layer's id, and the node being destroyed is no
    // longer asked for it.
    for (auto it = m_layerNodeById.begin(); it != m_layerNodeById.end(); ++it)
      if (static_cast<const OdGsNode*>(it->second) == node) {
        m_layerNodeById.erase(it);
        break;
      }
  } else if (kind == OdGsNode::kBlockNode && m_record) {
    m_record->forgetBlockNode(node);
  }
}

void OdGsBaseModel::detachNode(OdGsNode* node) {
  if (!node || node->m_model != this) return;
  // The destructor unlinks it.
  delete node;
}

void OdGsBaseModel::destroyAllNodes() {
  // Containers first (their children go with them), then the blocks (their definitions hold
  // nodes of their own), then whatever is left; a node another node owns goes with its owner.
  if (m_record) m_record->releaseBlockNodes();
  for (int kind : {int(OdGsNode::kContainerNode), int(OdGsNode::kBlockNode), int(OdGsNode::kEntityNode),
                   int(OdGsNode::kLayerNode), int(OdGsNode::kMaterialNode)}) {
    // The search restarts at the head after each delete, since deleting a container can also
    // delete nodes it owns and unlink them from these lists.
    for (;;) {
      OdGsNode* victim = m_lists[kind];
      while (victim && victim->heldByOwner()) victim = victim->m_next;
      if (!victim) break;
      delete victim;
    }
  }
  // Nodes whose owner is no node of this model stay with their owner, out of the lists.
  for (OdGsNode*& head : m_lists) {
    // Clearing the links and the list index keeps the later destructor of such a node from
    // reaching back into this model.
    while (head) {
      OdGsNode* node = head;
      head = node->m_next;
      node->m_previous = node->m_next = nullptr;
      node->m_list = -1;
    }
  }
  m_layerNodeCount = 0;
  m_pendingLayers.clear();
  m_layerNodeById.clear();
}

// Finds the drawable's node in this model: first the attached one, then a container matched by id
// or pointer. The second step matters when another model's node occupies the attachment.
OdGsNode* OdGsBaseModel::ownNodeOf(const OdGiDrawable* drawable) const {
  if (!drawable) return nullptr;
  OdGsNode* node = nodeOf(drawable);
  if (node && node->model() == this) return node;
  return containerNodeOf(drawable);
}

OdGsContainerNode* OdGsBaseModel::containerNodeOf(const OdGiDrawable* drawable) const {
  if (!drawable) return nullptr;
  auto* attached = dynamic_cast<OdGsContainerNode*>(drawable->attachedGsNode());
  if (attached && attached->model() == this) return attached;
  return existingRootContainer(drawable);
}

// Returns the existing node or makes one, testing in a fixed order: container, light, material,
// special entity, plain entity. The first match wins, so a light that asks for material traits
// becomes a light node.
OdGsNode* OdGsBaseModel::makeNodeFor(OdGiDrawable* drawable) {
  if (!drawable) return nullptr;
  if (OdGsNode* node = ownNodeOf(drawable)) return node;
  OdUInt32 flags = 0;
  const OdInt32 asked = askedTraits(drawable, &flags);
  // A drawable that draws others is a container even when it asks for material traits.
  if (flags & kNodeIsContainer) return rootContainerFor(drawable);
  if (isLightKind(drawable->drawableKind())) return OdGsLightNode::createLightNode(this, drawable);
  if (asked & 0x2) {
    auto* material = new OdGsMaterialNode(this, drawable->isDatabaseResident() ? drawable->objectIdentity() : nullptr);
    material->attachToDrawable(drawable);
    return material;
  }
  if (OdGsEntityNode* special = makeSpecialEntityNode(drawable)) return special;
  auto* node = new OdGsEntityNode(this, drawable);
  node->attachToDrawable(drawable);
  return node;
}

// Tells whether the drawable now needs another kind of node than the one it has. noteNodeModified
// then erases and adds it again. Container and block nodes never count as mismatched here.
bool OdGsBaseModel::nodeKindMismatch(const OdGiDrawable* drawable, const OdGsNode* node,
                                     OdGiIndirectEntityAccessor& accessor,
                                     const OdGsBaseVectorizeDevice* device) const {
  if (!drawable || !node) return false;
  switch (node->nodeKind()) {
    case OdGsNode::kLayerNode: return (askedTraits(drawable) & 0x1) == 0;
    case OdGsNode::kEntityNode: {
      // An entity node does not fit a drawable that now asks for layer or material traits.
      if (askedTraits(drawable) & 0x3) return true;
      const auto* entity = static_cast<const OdGsEntityNode*>(node);
      if (isLightKind(drawable->drawableKind()) != entity->isLightNode()) return true;
      // Whether the drawable is a block reference is compared only on a device that caches blocks.
      // Without a device, or without that capability, the difference is accepted.
      if (device && (device->stateFlags() & kDeviceCachesBlocks) &&
          accessor.isBlockReference(drawable, nullptr) != entity->isBlockReferenceNode())
        return true;
      return false;
    }
    case OdGsNode::kMaterialNode: return (askedTraits(drawable) & 0x2) == 0;
    default: return false;
  }
}

void OdGsBaseModel::forEachBlockNodeForView(const OdGsViewImpl* view, OdUInt32 mask) {
  const OdInt32 id = view ? localViewportId(view) : -1;
  for (OdGsNode* n = m_lists[OdGsNode::kBlockNode]; n; n = n->m_next)
    static_cast<OdGsBlockNode*>(n)->dropDefinitionsForView(id, mask);
}

void OdGsBaseModel::forEachBlockNode() {
  for (OdGsNode* n = m_lists[OdGsNode::kBlockNode]; n; n = n->m_next)
    static_cast<OdGsBlockNode*>(n)->invalidateDefinitionViews();
}

// Compares the container with the root drawables that the model's views attached with this very
// model. An entry with an id is matched by id, since the object may have been reopened; otherwise
// the pointers must be equal and not null.
bool OdGsBaseModel::isRootOfSomeView(const OdGsContainerNode* container) const {
  if (!container) return false;
  for (const Counted& c : m_views)
    for (const OdGsViewDrawableEntry& entry : c.view->rootDrawables()) {
      if (entry.model.get() != this) continue;
      if (entry.drawableId ? entry.drawableId == container->drawableId()
                           : (entry.drawable.get() && entry.drawable.get() == container->drawable()))
        return true;
    }
  return false;
}

OdGiIndirectEntityAccessorStub& OdGiIndirectEntityAccessorStub::instance() {
  static OdStaticRxObject<OdGiIndirectEntityAccessorStub> stub;
  return stub;
}

OdGiIndirectEntityAccessor& OdGsBaseModel::entityAccessor() const {
  // With no accessor from a view, the shared stub stands in, so callers can use the result without
  // a null test.
  return m_accessor ? *m_accessor : OdGiIndirectEntityAccessorStub::instance();
}

// Drops the cached data of container children that depend on the layer. The views are invalidated
// once at the end, and only if some child was affected.
void OdGsBaseModel::noteLayerModified(OdDbIdStub* layerId) {
  bool touched = false;
  for (OdGsNode* n = m_lists[OdGsNode::kContainerNode]; n; n = n->m_next) {
    auto* container = static_cast<OdGsContainerNode*>(n);
    for (OdGsEntityNode* child : container->children())
      if (child->dependsOnLayer(layerId)) {
        child->dropCachedData(container, nullptr, kEverything);
        touched = true;
      }
  }
  if (touched)
    for (const Counted& c : m_views) c.view->invalidateWholeView();
}

// Reuses a container that matches the drawable by id or pointer, so repeated calls for one root
// give one container.
OdGsContainerNode* OdGsBaseModel::rootContainerFor(const OdGiDrawable* drawable) {
  if (!drawable) return nullptr;
  if (OdGsContainerNode* found = existingRootContainer(drawable)) return found;
  auto* node = new OdGsContainerNode(this, drawable);
  // A root drawable that is itself an entity is the one child of its container.
  if (OdGsEntityNode* entity = OdGsEntityNode::makeEntityNodeFor(this, drawable)) {
    // Ownership goes to the container: destroyAllNodes skips nodes held by an owner and lets the
    // container take them along.
    entity->markHeldByOwner();
    node->adoptSingleEntity(entity);
  }
  return node;
}

// Either match is enough, by pointer or by id. A null argument never matches, so two nulls give
// null even if some container has no id.
OdGsContainerNode* OdGsBaseModel::containerFor(OdDbIdStub* id, const OdGiDrawable* drawable) const {
  for (OdGsNode* n = m_lists[OdGsNode::kContainerNode]; n; n = n->m_next) {
    auto* container = static_cast<OdGsContainerNode*>(n);
    if (drawable && container->drawable() == drawable) return container;
    if (id && container->drawableId() == id) return container;
  }
  return nullptr;
}

OdGsContainerNode* OdGsBaseModel::existingRootContainer(const OdGiDrawable* drawable) const {
  if (!drawable) return nullptr;
  // A database-resident drawable may be opened again as another object.
  return containerFor(drawable->isDatabaseResident() ? drawable->objectIdentity() : nullptr, drawable);
}

// Returns a copy of all container nodes, oldest first. Callers can go on working with it while the
// list itself changes, as long as the nodes live.
std::vector<OdGsContainerNode*> OdGsBaseModel::rootContainers() const {
  std::vector<OdGsContainerNode*> nodes;
  for (OdGsNode* n = m_lists[OdGsNode::kContainerNode]; n; n = n->m_next)
    nodes.push_back(static_cast<OdGsContainerNode*>(n));
  std::reverse(nodes.begin(), nodes.end());
  return nodes;
}

// Made on first use and owned by the model until its destructor.
OdGsMaterialCache& OdGsBaseModel::materialCache() {
  if (!m_materials) m_materials = new OdGsMaterialCache(this);
  return *m_materials;
}

const OdGsModelViewRecord* OdGsBaseModel::viewRecord(OdInt32 localId) const {
  return hasViewRecord(localId) ? &m_records[std::size_t(localId)] : nullptr;
}

// A viewport without a valid record reports everything as changed, so nothing cached for it is
// taken as current.
OdUInt32 OdGsBaseModel::viewChangedMask(OdInt32 localId) const {
  const OdGsModelViewRecord* record = viewRecord(localId);
  return record ? record->changedMask : kEverything;
}

// ---- views

void OdGsBaseModel::addViewReference(OdGsViewImpl* view) {
  // Uses are counted, for the view and separately for its module. A view added twice has two uses
  // and leaves the list only after two removals.
  if (!view) return;
  auto it = std::find_if(m_views.begin(), m_views.end(), [view](const Counted& c) { return c.view == view; });
  if (it != m_views.end())
    ++it->uses;
  else
    m_views.push_back(Counted{view, 1});
  OdGsModule* module = view->module();
  auto m =
      std::find_if(m_modules.begin(), m_modules.end(), [module](const CountedModule& c) { return c.module == module; });
  if (m != m_modules.end())
    ++m->uses;
  else
    m_modules.push_back(CountedModule{module, 1});
  // Called for its effect: the view gets its local viewport id now if it has none.
  viewportIdFor(view, nullptr);
  // The first view that has an accessor supplies it for the model. Later views do not replace it.
  if (!m_accessor && view->indirectEntityAccessor()) m_accessor = view->indirectEntityAccessor();
}

// An unknown view is ignored, so an extra call does not disturb the counts.
void OdGsBaseModel::removeViewReference(OdGsViewImpl* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(), [view](const Counted& c) { return c.view == view; });
  if (it == m_views.end()) return;
  OdGsModule* module = view->module();
  auto m =
      std::find_if(m_modules.begin(), m_modules.end(), [module](const CountedModule& c) { return c.module == module; });
  if (m != m_modules.end() && --m->uses == 0) m_modules.erase(m);
  if (--it->uses == 0) {
    // The view must leave the list before its record is dropped. dropViewRecordOf keeps a record
    // while a listed view uses its id, and would otherwise find this same view.
    m_views.erase(it);
    dropViewRecordOf(view);
  }
}

int OdGsBaseModel::viewUses(const OdGsViewImpl* view) const {
  for (const Counted& c : m_views)
    if (c.view == view) return c.uses;
  return 0;
}

int OdGsBaseModel::moduleUses(const OdGsModule* module) const {
  for (const CountedModule& c : m_modules)
    if (c.module == module) return c.uses;
  return 0;
}

OdGsViewImpl* OdGsBaseModel::viewAt(int index) const {
  // Both a negative index and one past the end throw OdError_InvalidIndex; null is not used to
  // report a bad index.
  if (index < 0 || std::size_t(index) >= m_views.size()) throw OdError_InvalidIndex();
  return m_views[std::size_t(index)].view;
}

// The first view's device stands for the model where one device is needed, such as for
// capabilities or the database. Null when no view uses the model.
OdGsBaseVectorizeDevice* OdGsBaseModel::firstViewDevice() const {
  return m_views.empty() ? nullptr : m_views.front().view->owningDevice();
}

// Lets a view share the local id, and with it the record, of a reference view. If the reference
// has id 3 and the view has none, the view gets 3. An id the view already has is kept, and a
// reference without an id is ignored.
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

// Not a plain query: a view without an id is given one, so the callers can use the result as an
// index.
OdInt32 OdGsBaseModel::localViewportId(const OdGsViewImpl* view) {
  const OdInt32 id = m_localIds->viewIdOf(view);
  return id != -1 ? id : m_localIds->acquireViewId(view);
}

// Clears the record of a view that left, unless a listed view shares the id. The slot is emptied,
// not erased, because the local ids of other views index the same vector.
void OdGsBaseModel::dropViewRecordOf(const OdGsViewImpl* view) {
  const OdInt32 id = m_localIds->viewIdOf(view);
  if (id < 0 || std::size_t(id) >= m_records.size()) return;
  for (const Counted& c : m_views)
    if (m_localIds->viewIdOf(c.view) == id) return;
  m_records[std::size_t(id)] = OdGsModelViewRecord();
}

// A null id or a missing opener gives a null pointer, as callers pass on ids that may be null and
// test the result.
OdSmartPtr<OdGiDrawable> OdGsBaseModel::openDrawable(OdDbIdStub* id) const {
  return m_opener && id ? m_opener(id) : OdSmartPtr<OdGiDrawable>();
}

OdSmartPtr<OdGiDrawable> OdGsBaseModel::openById(OdDbIdStub* id) const { return openDrawable(id); }

void OdGsBaseModel::markUnloadedBlockNodes(OdRxObject* database) { record().databaseUnloading(database); }

// Run at a view's update. The old record yields the changed mask and is then replaced: a
// difference of 0x1 and a stored mark of 0x4, both within kEverything, give 0x5.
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
  // The marks now live in the changed mask. Leaving them here would report the same invalidation
  // again at the next update.
  fresh.validity = 0;
  record = std::move(fresh);
}

// A slot with a null view counts as no record. Dropping a view and invalidating everything for it
// rely on this.
bool OdGsBaseModel::hasViewRecord(OdInt32 localId) const {
  return localId >= 0 && std::size_t(localId) < m_records.size() && m_records[std::size_t(localId)].view;
}

// A missing record counts as invalid too. This answers for the kRecordInvalid mark alone; other
// marks in the record do not matter here.
bool OdGsBaseModel::isViewRecordInvalid(const OdGsViewImpl* view) {
  const OdInt32 id = localViewportId(view);
  if (!hasViewRecord(id)) return true;
  return (m_records[std::size_t(id)].validity & kRecordInvalid) != 0;
}

void OdGsBaseModel::clearViewRecordMark(const OdGsViewImpl* view) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (id < m_records.size()) m_records[id].validity &= ~kRecordInvalid;
}

// A partial mask is added to the record's marks, while kEverything discards the record. A viewport
// that has no record needs no mark, because its first record reports everything as changed anyway.
void OdGsBaseModel::invalidateViewCaches(const OdGsViewImpl* view, OdUInt32 mask) {
  const std::size_t id = std::size_t(localViewportId(view));
  if (id >= m_records.size()) return;
  if (mask == kEverything) {
    // The last record can be removed outright. One in the middle only loses its view, so that the
    // records after it keep their index.
    if (id + 1 == m_records.size())
      m_records.pop_back();
    else
      m_records[id].view = nullptr;
  } else {
    // The nodes compare what they recorded with the record's changed mask at the next update.
    m_records[id].validity |= mask;
  }
}

void OdGsBaseModel::invalidateForView(OdGsView* view) {
  // A given view is handled alone and null means all views. A view of another class raises
  // OdError_NotThatKindOfClass before anything is invalidated.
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

void OdGsBaseModel::invalidateListedNodes() {
  std::vector<OdGsLayerNode*> pending;
  // Swapped out first, so the model's list is already empty while the nodes drop their data.
  pending.swap(m_pendingLayers);
  for (OdGsLayerNode* node : pending) {
    node->dropCachedData(nullptr, nullptr, 0);
    node->setFlags(OdGsLayerNode::kPending, false);
  }
}

// Scope 0 does nothing, 1 forgets the view records, 2 drops all cached data, 3 only that of
// materials and 4 only the views' linetype patterns. Other values throw eInvalidInput.
void OdGsBaseModel::invalidateByScope(int scope) {
  switch (scope) {
    case 0: return;
    case 1: m_records.clear(); return;
    case 2:
      for (int kind : {int(OdGsNode::kContainerNode), int(OdGsNode::kLayerNode), int(OdGsNode::kEntityNode),
                       int(OdGsNode::kMaterialNode)})
        for (OdGsNode* n = m_lists[kind]; n; n = n->m_next) n->dropCachedData(nullptr, nullptr, 0);
      for (OdGsNode* n = m_lists[OdGsNode::kBlockNode]; n; n = n->m_next) n->dropCachedData(nullptr, nullptr, 0);
      invalidateListedNodes();
      // The full invalidation includes the linetype patterns, done by the same code as scope 4.
      invalidateByScope(4);
      dropSpareCaches();
      m_records.clear();
      return;
    case 3:
      // Materials are read again when next made current.
      for (OdGsNode* n = m_lists[OdGsNode::kMaterialNode]; n; n = n->m_next) n->dropCachedData(nullptr, nullptr, 0);
      return;
    case 4: {
      // Linetypes changed: every view of the model drops the patterns it cached.
      const std::vector<Counted> views = m_views;
      for (const Counted& c : views)
        if (c.view) c.view->clearLinetypeCache();
      return;
    }
    default: throw OdError(eInvalidInput);
  }
}

void OdGsBaseModel::moveCachesToSpare() {
  for (OdGsContainerNode* root : rootContainers()) root->moveCacheToSpare();
}

void OdGsBaseModel::dropSpareCaches() {
  for (OdGsNode* n = m_lists[OdGsNode::kContainerNode]; n; n = n->m_next)
    static_cast<OdGsContainerNode*>(n)->dropSpareCache();
}

// ---- device regions of a change

bool OdGsBaseModel::invalidatePathInViews(OdGsNode* node, const OdGiPathNode& path) {
  // Becomes true once a view has taken a region. Callers use a false result to put the change mark
  // on the container instead.
  bool any = false;
  OdGsEntityNode* entity = asEntity(node);
  const std::vector<Counted> views = m_views;
  for (const Counted& c : views) {
    OdGeExtents3d extents;
    // A block reference is invalidated by its path even when it has no extents for the view. Other
    // nodes need extents there.
    if ((entity && entity->isBlockReferenceNode()) || node->extentsForView(c.view, extents)) {
      c.view->invalidatePathRegion(path);
      any = true;
    }
  }
  return any;
}

// Invalidates what the drawable covers in each view. With flag set, a change that yields no region
// puts the change mark on the parent's container; with it clear, such a change leaves no trace
// here.
void OdGsBaseModel::invalidateDrawableRegion(OdGiDrawable* drawable, OdGiDrawable* parent, bool flag) {
  if (!drawable) return;
  OdGsNode* node = ownNodeOf(drawable);
  OdGsContainerNode* container = parent ? containerNodeOf(parent) : nullptr;
  if (flag && parent) {
    OdGsEntityNode* entity = asEntity(node);
    if (entity && !(entity->nodeFlags() & kNodeExtentsValid)) {
      // No extents to repaint yet: the views showing the container draw it again.
      if (container && isRootOfSomeView(container)) container->setNodeFlags(kChangeMark, true);
      return;
    }
  }
  // Without a node there is nothing to measure, so the container's mark is the only way to show
  // the change.
  if (!node) {
    if (flag && container) container->setNodeFlags(kChangeMark, true);
    return;
  }
  // Declared before the leaf, which keeps a pointer to it: the parent element has to outlive the
  // leaf.
  std::optional<PathNodeFromCache> up;
  if (parent) up.emplace(nullptr, parent);
  // The leaf keeps the drawable beside its id: an erased drawable no longer opens by id.
  const PathNodeFromCache leaf(up ? &*up : nullptr,
                               drawable->isDatabaseResident() ? drawable->objectIdentity() : nullptr, drawable);
  const bool any = invalidatePathInViews(node, leaf);
  if (!any && flag && container) container->setNodeFlags(kChangeMark, true);
}

// The counterpart of invalidateDrawableRegion for callers that already have the nodes. No drawable
// is opened, and the path is built from the ids and pointers the nodes keep. The test for valid
// extents covers all node kinds here, not only entities.
void OdGsBaseModel::invalidateNodeRegion(OdGsNode* node, OdGsContainerNode* parent, bool flag) {
  if (!node) return;
  if (flag && parent && !(node->nodeFlags() & kNodeExtentsValid)) {
    if (isRootOfSomeView(parent)) parent->setNodeFlags(kChangeMark, true);
    return;
  }
  auto* entity = asEntity(node);
  const OdGiDrawable* drawable = entity ? entity->drawable() : nullptr;
  OdDbIdStub* id = entity ? entity->objectId() : nullptr;
  std::optional<PathNodeFromCache> up;
  if (parent) up.emplace(nullptr, parent->drawableId(), parent->drawable());
  const PathNodeFromCache leaf(up ? &*up : nullptr, id, drawable);
  const bool any = invalidatePathInViews(node, leaf);
  if (!any && flag && parent) parent->setNodeFlags(kChangeMark, true);
}

// ---- change notifications

void OdGsBaseModel::noteAdded(OdGiDrawable* added, OdGiDrawable* parent) {
  // With a parent, the drawable is offered to the parent's container. Without one, only a long
  // transaction has an effect: the container of its destination block and the model are marked.
  if (!added) return;
  if (parent) {
    OdGsContainerNode* container = containerNodeOf(parent);
    // A container that has not collected its children yet meets the drawable when it does.
    if (!container || !container->childrenCollected()) return;
    if (!container->adoptChild(added, m_settingB == 1)) return;
    // The container owns the node from here on, so destroyAllNodes must not delete it separately.
    if (OdGsNode* node = ownNodeOf(added)) node->markHeldByOwner();
    // The new child has no extents yet: the views showing the container draw it.
    container->setNodeFlags(kChangeMark, true);
    // When no view has the container as a root, the change cannot be tied to one root, and all
    // views of the model are invalidated whole.
    if (!isRootOfSomeView(container))
      for (const Counted& c : m_views) c.view->invalidateWholeView();
    return;
  }
  OdGiIndirectEntityAccessor& accessor = entityAccessor();
  if (!accessor.isOfKind(added, OdGiIndirectEntityAccessor::kLongTransaction)) return;
  auto* data =
      dataOf<OdGiIndirectEntityDataForLongTransaction>(accessor, added, OdGiIndirectEntityAccessor::kLongTransaction);
  if (!data) return;
  OdSmartPtr<OdGiDrawable> edited = openDrawable(data->destinationBlockId(added));
  if (OdGsContainerNode* container = containerNodeOf(edited.get())) container->setNodeFlags(kLongTransactionMark, true);
  // Set even if the destination block has no container yet. noteErased resets it when the long
  // transaction is erased.
  m_longTransaction = 1;
}

void OdGsBaseModel::noteModified(OdGiDrawable* drawable, OdGiDrawable* parent) {
  if (!drawable) return;
  // A block's live section, or its settings, changing: what the section cut is drawn again.
  record().noteSectionChange(true, drawable, parent);
  // Layers get a second lookup: when the drawable is attached to another model's node, this
  // model's layer node is still found by the layer's id.
  OdGsNode* node = ownNodeOf(drawable);
  if (!node)
    if (OdGsLayerNode* layer = ownLayerNode(drawable)) node = layer;
  if (node)
    noteNodeModified(node, drawable, parent);
  else
    noteModifiedWithoutNode(drawable, parent);
}

// Handles a change of a drawable that has a node here. Layers are queued, containers only have
// their region invalidated, a changed kind leads to a new node, and the rest drop their cached
// data.
void OdGsBaseModel::noteNodeModified(OdGsNode* node, OdGiDrawable* drawable, OdGiDrawable* parent) {
  if (node->nodeKind() == OdGsNode::kLayerNode) {
    auto* layer = static_cast<OdGsLayerNode*>(node);
    // Compared with what was read before at the next update.
    if (!(layer->flags() & OdGsLayerNode::kPending)) {
      layer->setFlags(OdGsLayerNode::kPending, true);
      // The kPending flag keeps a layer from being queued twice. The newest change goes to the
      // front.
      m_pendingLayers.insert(m_pendingLayers.begin(), layer);
    }
    // Marks all view records, so isViewRecordInvalid answers true for each view until its mark is
    // cleared or its record refreshed.
    for (OdGsModelViewRecord& record : m_records) record.validity |= kRecordInvalid;
    return;
  }
  OdGsContainerNode* container = parent ? containerNodeOf(parent) : nullptr;
  // Done before the cached data is dropped further down, while the node still has the extents of
  // what is on screen.
  invalidateDrawableRegion(drawable, parent, container != nullptr);
  OdGsEntityNode* entity = asEntity(node);
  if (container && !(container->nodeFlags() & kChangeMark) && entity &&
      (entity->nodeFlags() & OdGsEntityNode::kChangeChecksEntity) && !(drawable->setDrawTraits(nullptr) & 0x10))
    container->setNodeFlags(kChangeMark, true);
  // A container stops here. Its children have their own nodes and are noted on their own.
  if (node->nodeFlags() & kNodeIsContainer) return;
  if (node->nodeKind() != OdGsNode::kBlockNode &&
      nodeKindMismatch(drawable, node, entityAccessor(), firstViewDevice())) {
    // The drawable became something else: its node is made again.
    noteErased(drawable, parent);
    noteAdded(drawable, parent);
    return;
  }
  OdUInt32 mask = 0;
  if (node->nodeKind() == OdGsNode::kBlockNode &&
      entityAccessor().isOfKind(drawable, OdGiIndirectEntityAccessor::kBlockTableRecord)) {
    auto* data = dataOf<OdGiIndirectEntityDataForBlock>(entityAccessor(), drawable,
                                                        OdGiIndirectEntityAccessor::kBlockTableRecord);
    // For a block with a reference list nothing more is done: its cached data stays and the views
    // are not invalidated.
    if (data && data->hasReferenceList(drawable)) return;
    mask = 0x2000000;
  }
  node->dropCachedData(container, nullptr, mask);
  if (node->nodeKind() == OdGsNode::kBlockNode) {
    // The references drawing the block draw it again.
    for (const Counted& c : m_views) c.view->invalidateWholeView();
    return;
  }
  // An entity without a container here may be drawn as part of a block, so the change is passed on
  // to that side.
  if (entity && !container) noteModifiedInBlock(entity, parent);
}

// Covers objects that are not drawn themselves but affect what is. A sort table makes its block
// draw again, a long transaction updates the marks of the entities in its work set, and what is no
// long transaction is also offered to the section handling.
void OdGsBaseModel::noteModifiedWithoutNode(OdGiDrawable* drawable, OdGiDrawable* parent) {
  OdGiIndirectEntityAccessor& accessor = entityAccessor();
  if (accessor.isOfKind(drawable, OdGiIndirectEntityAccessor::kSortTable)) {
    auto* data = dataOf<OdGiIndirectEntityDataForSortents>(accessor, drawable, OdGiIndirectEntityAccessor::kSortTable);
    OdSmartPtr<OdGiDrawable> block = data ? openDrawable(data->blockId(drawable)) : OdSmartPtr<OdGiDrawable>();
    if (OdGsNode* node = ownNodeOf(block.get())) {
      // The order changed: the block draws all again.
      node->setNodeFlags(kChangeMark, true);
      node->dropCachedData(nullptr, nullptr, 0);
    }
  }
  if (!accessor.isOfKind(drawable, OdGiIndirectEntityAccessor::kLongTransaction)) {
    record().noteSectionChange(false, drawable, parent);
    return;
  }
  auto* data = dataOf<OdGiIndirectEntityDataForLongTransaction>(accessor, drawable,
                                                                OdGiIndirectEntityAccessor::kLongTransaction);
  if (!data) return;
  OdSmartPtr<OdGiDrawable> edited = openDrawable(data->destinationBlockId(drawable));
  if (OdGsContainerNode* container = containerNodeOf(edited.get())) {
    // Entities that left the work set are no longer shown as taking part.
    const std::vector<OdGsEntityNode*> children = container->children();
    for (OdGsEntityNode* child : children) {
      if (!(child->nodeFlags() & kLongTransactionMark)) continue;
      if (data->isInWorkSet(drawable, child->objectId())) continue;
      child->setNodeFlags(kLongTransactionMark, false);
      // The drawable the node keeps is preferred; opening by id is needed only when the node has
      // none.
      OdSmartPtr<OdGiDrawable> d = child->drawable()
                                       ? OdSmartPtr<OdGiDrawable>(const_cast<OdGiDrawable*>(child->drawable()))
                                       : openDrawable(child->objectId());
      invalidateDrawableRegion(d.get(), edited.get(), false);
    }
  }
  OdGiIndirectEntityDataForLongTransaction::WorkSetIteratorPtr it = data->newWorkSetIterator(drawable, false, true);
  if (it.isNull()) return;
  for (; !it->done(); it->step()) {
    OdSmartPtr<OdGiDrawable> entry = openDrawable(it->objectId());
    OdGsNode* node = ownNodeOf(entry.get());
    // An entity already marked was shown as taking part before, so only newcomers are marked and
    // repainted.
    if (!node || (node->nodeFlags() & kLongTransactionMark)) continue;
    node->setNodeFlags(kLongTransactionMark, true);
    invalidateDrawableRegion(entry.get(), edited.get(), false);
  }
}

// Cuts an erased drawable from its node. Layer and block nodes stay for their ids, entities leave
// their container or block first, and the node is deleted unless someone still holds it.
void OdGsBaseModel::noteErased(OdGiDrawable* erased, OdGiDrawable* parent) {
  if (!erased) return;
  OdGsNode* node = ownNodeOf(erased);
  if (!node)
    if (OdGsLayerNode* layer = ownLayerNode(erased)) node = layer;
  // Without a node the only erase that matters is that of a long transaction: the marks on the
  // edited block's container and its children are cleared, and the model's state goes back to 0.
  if (!node) {
    OdGiIndirectEntityAccessor& accessor = entityAccessor();
    if (!accessor.isOfKind(erased, OdGiIndirectEntityAccessor::kLongTransaction)) return;
    auto* data = dataOf<OdGiIndirectEntityDataForLongTransaction>(accessor, erased,
                                                                  OdGiIndirectEntityAccessor::kLongTransaction);
    OdSmartPtr<OdGiDrawable> edited =
        data ? openDrawable(data->destinationBlockId(erased)) : OdSmartPtr<OdGiDrawable>();
    OdGsContainerNode* container = containerNodeOf(edited.get());
    if (container && (container->nodeFlags() & kLongTransactionMark)) {
      for (OdGsEntityNode* child : container->children()) child->setNodeFlags(kLongTransactionMark, false);
      container->setNodeFlags(kLongTransactionMark, false);
    }
    m_longTransaction = 0;
    return;
  }
  if (node->nodeKind() == OdGsNode::kMaterialNode) {
    auto* material = static_cast<OdGsMaterialNode*>(node);
    if (m_materials && !m_materials->findNode(material->materialId())) m_materials->unlinkNode(material);
  } else if (node->nodeKind() == OdGsNode::kLayerNode) {
    auto* layer = static_cast<OdGsLayerNode*>(node);
    // Taken out of the queue so that refreshLayerNode does not compare an erased layer. The flag
    // has to be cleared with it, or a later change would not be queued again.
    auto it = std::find(m_pendingLayers.begin(), m_pendingLayers.end(), layer);
    if (it != m_pendingLayers.end()) {
      m_pendingLayers.erase(it);
      layer->setFlags(OdGsLayerNode::kPending, false);
    }
    // Its entities draw again when they change; the node itself stays for the layer's id.
    return;
  } else if (node->nodeKind() == OdGsNode::kBlockNode) {
    // The references drawing the block draw it again; the node stays for the block's id.
    node->dropCachedData(nullptr, nullptr, kEverything);
    for (const Counted& c : m_views) c.view->invalidateWholeView();
    return;
  }
  OdGsEntityNode* entity = asEntity(node);
  OdGsContainerNode* container = parent ? containerNodeOf(parent) : nullptr;
  // A node still linked in a container must leave it before it goes, named parent or not.
  if (entity && (!container || !container->childrenCollected()) && entity->heldByOwner())
    if (OdGsContainerNode* holding = rootContainerHolding(entity)) container = holding;
  // Set when the node carries kDroppedPending after leaving its container. Such a node is cut from
  // the drawable but not deleted here.
  bool keep = false;
  bool inContainer = false;
  if (container && container->childrenCollected() && !container->children().empty() && entity) {
    inContainer = container->unlinkChild(entity);
    keep = (entity->nodeFlags() & OdGsEntityNode::kDroppedPending) != 0;
  }
  // An entity that was in no container is tried as part of a block. If it was, or if an owner
  // still holds the node, the node must survive and the method ends.
  if (entity && !inContainer) {
    // Erased from a block: the block and its references draw again without it.
    if (noteModifiedInBlock(entity, parent)) return;
    // A node some container holds stays with it.
    if (entity->heldByOwner()) return;
  }
  if (!parent && container) {
    // Found without being named: the region is found below the container that held it.
    const PathNodeFromCache up(nullptr, container->drawableId(), container->drawable());
    const PathNodeFromCache leaf(&up, erased->isDatabaseResident() ? erased->objectIdentity() : nullptr, erased);
    invalidatePathInViews(node, leaf);
  } else {
    invalidateDrawableRegion(erased, parent, false);
  }
  // Only now, because the regions above were found from the node as it was while the drawable
  // existed.
  node->drawableGone();
  // The attachment is cleared only if it is this node, as the drawable may be attached to another
  // model's node.
  if (erased->attachedGsNode() == node) erased->attachGsNode(nullptr);
  if (!keep) detachNode(node);
}

// The smart pointer holds the parent open during the call. An id that is null or does not open
// acts like no parent.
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

// The layer must not be null. The attached node is used if it is a layer node of this model;
// otherwise a database-resident layer is looked up by its id.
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

// Null when the id is null, the vectorizer has no context, or the layer does not open. Otherwise
// the node is found or made and brought up to date for the vectorizer.
OdGsLayerNode* OdGsBaseModel::layerNodeFor(OdDbIdStub* layerId, OdGsBaseVectorizer& vectorizer) {
  OdGiContext* opener = vectorizer.drawContext();
  OdSmartPtr<OdGiDrawable> layer =
      (layerId && opener) ? opener->fetchDrawableForId(layerId) : OdSmartPtr<OdGiDrawable>();
  if (layer.isNull()) return nullptr;
  OdGsLayerNode* node = nullptr;
  {
    // Regenerating workers meet the same layers.
    OdGsLazyLockScope scope(record().lock(OdGsModelRecord::kModelLists));
    // Looking up and making the node happen under one lock; otherwise two workers meeting a new
    // layer could each make a node for it.
    node = ownLayerNode(layer.get());
    if (!node) {
      node = new OdGsLayerNode(this, layer.get());
      if (node->layerId()) m_layerNodeById[node->layerId()] = node;
    }
  }
  // Outside the lock, so other workers can look up layers while this one reads its traits.
  node->refreshForVectorizer(vectorizer);
  return node;
}

// Settles the layer changes queued by noteNodeModified. Each record read before is compared with
// the layer as it is now: a real difference redraws what depends on the layer, while a mere change
// of the off or plottable flag only repaints the devices.
void OdGsBaseModel::refreshLayerNode(OdGsBaseVectorizeDevice* device, OdGiContext* opener) {
  if (m_pendingLayers.empty()) return;
  // Views by local viewport id (the view with local index i has id i + 1).
  std::vector<OdGsViewImpl*> byId;
  for (const Counted& c : m_views) {
    const std::size_t id = std::size_t(localViewportId(c.view)) + 1;
    // Shifted by one because index 0 is the layer's general record: local viewport ids 0 and 2
    // fill places 1 and 3 and leave 0 and 2 null.
    if (byId.size() <= id) byId.resize(id + 1, nullptr);
    byId[id] = c.view;
  }
  std::vector<OdDbIdStub*> stale;
  bool flagsChanged = false;
  std::vector<OdGsLayerNode*> pending;
  // Emptied before the loop, so the queue can be filled again by changes noted from here on.
  pending.swap(m_pendingLayers);
  for (OdGsLayerNode* node : pending) {
    OdSmartPtr<OdGiDrawable> layer;
    // A node with a persistent id opens its layer afresh, and others use the attached drawable.
    // Either can come back null, which the next test treats as a change.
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
      // A layer that does not depend on the viewport has only record 0 to compare. Otherwise
      // records 1 to the count follow.
      const std::size_t records = (node->flags() & OdGsLayerNode::kViewportDependent) ? node->viewportRecordCount() : 0;
      for (std::size_t i = 0; i <= records && !regenerate; ++i) {
        if (i > 0 && !(node->flags() & OdGsLayerNode::kViewportDependent)) break;
        OdGiLayerTraitsData& record = node->traitsForViewport(OdInt32(i));
        // A record that was never read had no part in anything drawn, so it cannot be out of date.
        if (record.layerFlags == OdGsLayerNode::kUnread) continue;
        bool matches;
        OdUInt32 changed;
        // A layer that depends on the viewport is read again for the view of each record. Place 0
        // has no view, so a general record that was read before counts as changed.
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
        // The exclusive or leaves the flags that differ. If the traits match and only the off flag
        // flipped, the masked value is 0 and the new flags are simply stored; a difference in
        // another flag forces regeneration.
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
    // noteLayerModified has already invalidated the views where needed, so the devices are not
    // invalidated as well.
    return;
  }
  if (!flagsChanged) return;
  if (device) device->invalidateEverything();
  OdGsBaseVectorizeDevice* previous = device;
  // Devices of consecutive views are invalidated once. With device A passed in and views on A, A
  // and B, this loop invalidates only B.
  for (const Counted& c : m_views) {
    OdGsBaseVectorizeDevice* other = c.view->owningDevice();
    if (other && other != previous) other->invalidateEverything();
    previous = other;
  }
}

// ---- the model's visual style

void OdGsBaseModel::assignVisualStyleById(OdDbIdStub* visualStyleId) {
  // A null id removes the model's visual style, after which visualStyleId gives null.
  if (!visualStyleId) {
    m_visualStyle.releaseHeld();
    return;
  }
  OdSmartPtr<OdGsProperties> made = gsprops::createThrough<OdGsProperties>(OdGsVisualStyleProperties::desc());
  OdSmartPtr<OdGsVisualStyleProperties> properties(made);  // OdError_NotThatKindOfClass for another kind
  properties->setOpener(m_opener);
  OdSmartPtr<OdGiDrawable> style = openDrawable(visualStyleId);
  properties->updateFromDrawable(style.get(), nullptr, kGsVisualStyleProperties);
  // Assigned last, so an exception while making or reading the new properties leaves the previous
  // style in place.
  m_visualStyle = properties;
}

OdDbIdStub* OdGsBaseModel::visualStyleId() const {
  return m_visualStyle.isNull() ? nullptr : m_visualStyle->sourceObjectId();
}

void OdGsBaseModel::storeVisualStyle(const OdGiVisualStyle* style) {
  // Without style properties from assignVisualStyleById there is nowhere to store the style, and
  // the call has no effect.
  if (!m_visualStyle.isNull()) m_visualStyle->storeVisualStyle(style);
}

bool OdGsBaseModel::copyVisualStyleInto(OdGiVisualStyle& container) const {
  // On false the container is left as it was.
  if (m_visualStyle.isNull() || !m_visualStyle->visualStyle()) return false;
  container.assignFrom(*m_visualStyle->visualStyle());
  return true;
}

// ---- highlighting

namespace {

// What a highlight call really altered. Markers and structure are kept apart because a device may
// be able to redraw one but not the other.
struct HighlightChanges {
  bool marker = false;
  bool structure = false;
};

OdGsHighlightBranchPtr branchFor(const OdGiPathNode& element, OdInt32 marker) {
  return element.drawableObjectId() ? makeHighlightBranch(element.drawableObjectId(), marker)
                                    : makeHighlightBranchForDrawable(element.drawableObject(), marker);
}

// Children are found by object id when the element has one, by drawable pointer otherwise. With
// make false a missing child gives null; with make true it is created.
OdGsHighlightBranch* childBranch(OdGsHighlightBranch& branch, const OdGiPathNode& element, bool make) {
  if (element.drawableObjectId())
    return make ? branch.childForId(element.drawableObjectId()) : branch.findChildById(element.drawableObjectId());
  return make ? branch.childForDrawable(element.drawableObject())
              : branch.findChildByDrawable(element.drawableObject());
}

// Down the elements below a branch, making the branches that are missing.
void highlightDown(OdGsHighlightBranch* branch, const std::vector<const OdGiPathNode*>& path, std::size_t from,
                   HighlightChanges& changes) {
  // Each level is looked up without making it first, because only that shows whether the structure
  // is about to grow. Marker 0 means the element has no marker.
  for (std::size_t i = from; i < path.size(); ++i) {
    if (!childBranch(*branch, *path[i], false)) changes.structure = true;
    branch = childBranch(*branch, *path[i], true);
    const OdInt32 marker = path[i]->nodeSelectionMarker();
    if (marker && branch->addMarker(marker)) changes.marker = true;
  }
}

// Removes the markers of the elements from the branch down; drops child branches left empty.
void unhighlightDown(OdGsHighlightBranch* branch, const std::vector<const OdGiPathNode*>& path, std::size_t at,
                     HighlightChanges& changes) {
  // Starts at the branch's own element and recurses to the end of the path, then removes empty
  // children on the way back. For A/B/C where only C has marker 5, C is emptied and removed from
  // B, then B from A. The top branch is left to the caller.
  const OdInt32 marker = path[at]->nodeSelectionMarker();
  if (marker && branch->removeMarker(marker)) changes.marker = true;
  if (at + 1 >= path.size()) return;
  OdGsHighlightBranch* child = childBranch(*branch, *path[at + 1], false);
  if (!child) return;
  unhighlightDown(child, path, at + 1, changes);
  if (child->markers().empty() && child->children().empty()) {
    branch->removeChild(child);
    changes.structure = true;
  }
}

}  // namespace

// Switches highlighting on or off for one path. The walk goes from the root down past the
// containers to the first entity, which gets either its own highlighting or a branch for the rest
// of the path. What changed is then redrawn in place if the device can, or noted as a
// modification.
void OdGsBaseModel::highlightPath(const OdGiPathNode& path, bool on, bool /*unused*/) {
  std::vector<const OdGiPathNode*> elements;
  // Collected from the leaf up through the parents, then reversed, so that element 0 is the root.
  for (const OdGiPathNode* p = &path; p; p = p->parentNode()) elements.push_back(p);
  std::reverse(elements.begin(), elements.end());
  HighlightChanges changes;
  // The node of an element: its drawable, or the object of its id.
  auto nodeForPathElement = [this](const OdGiPathNode& element, OdSmartPtr<OdGiDrawable>& drawable) -> OdGsNode* {
    // The caller's smart pointer receives the drawable and keeps it open for as long as the node
    // is used.
    drawable = const_cast<OdGiDrawable*>(element.drawableObject());
    if (drawable.isNull()) drawable = openDrawable(element.drawableObjectId());
    return drawable.isNull() ? nullptr : makeNodeFor(drawable.get());
  };
  // Hands the path from the element on to the node's highlight branch.
  auto branchStep = [&](OdGsEntityNode* entity, const std::vector<const OdGiPathNode*>& rest) {
    // The first element of rest stands for the entity itself, so its marker belongs to the top of
    // the branch and the walk below starts at index 1.
    const OdInt32 marker = rest[0]->nodeSelectionMarker();
    OdGsHighlightBranch* branch = entity->highlightBranch();
    if (on) {
      if (branch) {
        highlightDown(branch, rest, 1, changes);
        return;
      }
      OdGsHighlightBranchPtr made = branchFor(*rest[0], marker);
      if (marker) changes.marker = true;
      highlightDown(made.get(), rest, 1, changes);
      const OdUInt32 before = entity->nodeFlags() & kNodeHighlighted;
      entity->markHighlighted(true, false);
      entity->assignHighlightBranch(made);
      if ((entity->nodeFlags() & kNodeHighlighted) != before) changes.structure = true;
      return;
    }
    if (!branch) return;
    // Starts at index 0, unlike the walk for switching on, because the entity's own marker must be
    // removed as well.
    unhighlightDown(branch, rest, 0, changes);
    // Nothing is left to highlight in the entity, so the node's own highlight state is cleared
    // too.
    if (branch->markers().empty() && branch->children().empty()) {
      const OdUInt32 before = entity->nodeFlags() & kNodeHighlighted;
      entity->markHighlighted(false, true);
      if ((entity->nodeFlags() & kNodeHighlighted) != before) changes.structure = true;
    }
  };
  // At the last element: the node's own highlighting for the element's marker.
  auto lastStep = [&](OdGsNode* node, const OdGiPathNode& element) {
    // Marker 0, or a node that is no entity, switches the whole node. Another marker changes only
    // that marker in the node's branch.
    const OdInt32 marker = element.nodeSelectionMarker();
    const OdUInt32 before = node->nodeFlags() & (kNodeHighlighted | kNodeHighlightedWhole);
    OdGsEntityNode* entity = asEntity(node);
    if (marker == 0 || !entity) {
      node->markHighlighted(on, true);
      // Whole highlighting of a partly highlighted node changes what is shown too.
      if ((node->nodeFlags() & (kNodeHighlighted | kNodeHighlightedWhole)) != before) changes.structure = true;
      return;
    }
    // A node highlighted as a whole already shows its markers, so a single marker changes nothing,
    // whether switched on or off.
    if (entity->nodeFlags() & kNodeHighlightedWhole) return;
    OdGsHighlightBranch* branch = entity->highlightBranch();
    // Comparing the number of markers before and after shows whether the call had an effect.
    // Adding a marker that is already there leaves the count equal and causes no redraw.
    const std::size_t count = branch ? branch->markers().size() : 0;
    if (on) {
      if (branch)
        branch->addMarker(marker);
      else
        entity->assignHighlightBranch(branchFor(element, marker));
    } else if (branch) {
      branch->removeMarker(marker);
      if (branch->markers().empty() && branch->children().empty()) entity->assignHighlightBranch(nullptr);
    }
    branch = entity->highlightBranch();
    // Holds the branch across markHighlighted, so that it can be assigned again whatever that call
    // does with the node's reference.
    OdGsHighlightBranchPtr keep(branch);
    entity->markHighlighted(branch != nullptr, false);
    entity->assignHighlightBranch(keep);
    if ((branch ? branch->markers().size() : 0) != count) changes.marker = true;
    if ((entity->nodeFlags() & kNodeHighlighted) != (before & kNodeHighlighted)) changes.structure = true;
  };
  // Walks down from the element at.
  OdGsContainerNode* parentContainer = nullptr;
  for (std::size_t at = 0; at < elements.size(); ++at) {
    OdSmartPtr<OdGiDrawable> drawable;
    OdGsNode* node = nodeForPathElement(*elements[at], drawable);
    if (!node) break;
    // A container leaves the rest of the path to the nodes below it; it counts its highlighted
    // children.
    if (node->nodeFlags() & kNodeIsContainer) {
      if (node->nodeKind() == OdGsNode::kContainerNode) parentContainer = static_cast<OdGsContainerNode*>(node);
      continue;
    }
    if (node->nodeKind() == OdGsNode::kBlockNode) break;
    // The whole entity is lit already, so highlighting something below it adds nothing.
    if (on && (node->nodeFlags() & kNodeHighlightedWhole)) break;
    const bool litBefore = (node->nodeFlags() & kNodeHighlighted) != 0;
    // Its destructor runs on each way out of the iteration and adjusts the container's count only
    // if the child's highlight state flipped. It is declared after drawable and so runs while the
    // drawable is still held.
    struct Count {
      OdGsContainerNode* container;
      OdGsNode* child;
      bool before;
      ~Count() {
        const bool lit = (child->nodeFlags() & kNodeHighlighted) != 0;
        if (container && lit != before) container->adjustHighlightedChildren(1, lit, false);
      }
    } count{parentContainer, node, litBefore};
    if (at + 1 == elements.size()) {
      lastStep(node, *elements[at]);
      break;
    }
    OdGsEntityNode* entity = asEntity(node);
    // Only entities keep a highlight branch. The walk ends at another kind of node that is not the
    // last element.
    if (!entity) break;
    std::vector<const OdGiPathNode*> rest(elements.begin() + std::ptrdiff_t(at), elements.end());
    if (entity->isBlockReferenceNode()) {
      // The reference's own block is no level of the branch: the path goes on from its contents.
      auto* data = dataOf<OdGiIndirectEntityDataForBlockRef>(entityAccessor(), drawable.get(),
                                                             OdGiIndirectEntityAccessor::kBlockReference);
      OdDbIdStub* block = data ? data->blockId(drawable.get()) : nullptr;
      // The path names the referenced block right after the reference. For space, reference,
      // block, line, with the walk at the reference, rest becomes reference, line.
      if (block && elements[at + 1]->drawableObjectId() == block) {
        std::vector<const OdGiPathNode*> reformed{elements[at]};
        // Blocks of nested references are left out in the same way when they have a block node.
        // The last element is kept without that test, as it is what was asked for.
        for (std::size_t i = at + 2; i < elements.size(); ++i) {
          OdSmartPtr<OdGiDrawable> d;
          OdGsNode* n = i + 1 < elements.size() ? nodeForPathElement(*elements[i], d) : nullptr;
          if (n && n->nodeKind() == OdGsNode::kBlockNode) continue;
          reformed.push_back(elements[i]);
        }
        rest = reformed;
      }
    }
    branchStep(entity, rest);
    break;
  }
  // What changed is redrawn.
  const OdGiPathNode* below = elements.size() > 1 ? elements[1] : elements[0];
  // The redraw works on the element directly below the root, or on the root itself if the path has
  // one element.
  OdSmartPtr<OdGiDrawable> belowDrawable;
  OdGsNode* node = nullptr;
  {
    belowDrawable = const_cast<OdGiDrawable*>(below->drawableObject());
    if (belowDrawable.isNull()) belowDrawable = openDrawable(below->drawableObjectId());
    node = ownNodeOf(belowDrawable.get());
  }
  // Nothing to redraw when the element has no node here or when the call left markers and
  // structure as they were.
  if (!node || (!changes.marker && !changes.structure)) return;
  const OdGsBaseVectorizeDevice* device = firstViewDevice();
  // Each kind of change that occurred needs its own capability of the device. If one is missing,
  // the element is noted as modified below, which drops its cached data.
  const bool redraws = device && (!changes.structure || (device->stateFlags() & kDeviceRedrawsStructure)) &&
                       (!changes.marker || (device->stateFlags() & kDeviceRedrawsMarkers));
  if (!m_views.empty() && redraws) {
    OdGsEntityNode* entity = asEntity(node);
    const std::vector<Counted> views = m_views;
    for (const Counted& c : views) {
      OdGeExtents3d extents;
      if (node->extentsForView(c.view, extents))
        c.view->invalidateExtentsRegion(extents, int(node->packedStateValue()));
      else if (entity && entity->isBlockReferenceNode())
        c.view->invalidatePathRegion(elements.size() <= 2 ? path : *below);
    }
    return;
  }
  // Stays null for a path of one element, so that noteModified is told of no parent.
  OdSmartPtr<OdGiDrawable> root;
  if (below != elements[0]) {
    root = const_cast<OdGiDrawable*>(elements[0]->drawableObject());
    if (root.isNull()) root = openDrawable(elements[0]->drawableObjectId());
  }
  noteModified(belowDrawable.get(), root.get());
}

// ---- layouts

OdRxObject* OdGsBaseModel::drawingDatabase() const {
  // Reached through the first view's device and its context. Null if one of them is missing, so
  // callers test it before asking for ids.
  const OdGsBaseVectorizeDevice* device = firstViewDevice();
  OdGiContext* context = device ? device->drawingContext() : nullptr;
  return context ? context->drawingDatabase() : nullptr;
}

// Returns true when the cached data could mostly be kept across the switch. In the other cases
// everything is invalidated and the result is false.
bool OdGsBaseModel::handleLayoutSwitch(OdDbIdStub* layoutId, OdGiIndirectEntityAccessor* accessor) {
  m_layoutWords[0] = m_layoutWords[1] = 0;
  OdSmartPtr<OdGiDrawable> layout = openDrawable(layoutId);
  if (layout.isNull() || !accessor || !accessor->isOfKind(layout.get(), OdGiIndirectEntityAccessor::kLayout)) {
    invalidateByScope(2);
    return false;
  }
  auto* data = dataOf<OdGiIndirectEntityDataForLayout>(*accessor, layout.get(), OdGiIndirectEntityAccessor::kLayout);
  // Stays true if the accessor has no layout data, so a layout that cannot be asked is treated as
  // the model layout.
  bool modelLayout = true;
  OdDbIdStub* blockId = nullptr;
  if (data) {
    modelLayout = data->isModelLayout(layout.get());
    if (!modelLayout) blockId = data->blockId(layout.get());
  }
  OdRxObject* database = drawingDatabase();
  OdDbIdStub* modelSpace = database ? accessor->modelSpaceId(database) : nullptr;
  OdSmartPtr<OdGiDrawable> space = openDrawable(modelSpace);
  OdGsContainerNode* c1 = containerNodeOf(space.get());
  OdSmartPtr<OdGiDrawable> block = openDrawable(blockId);
  OdGsContainerNode* c2 = containerNodeOf(block.get());
  // Keeping the caches needs both sides to agree: the new layout must be the model layout or not
  // scale linetypes in paper, and the current layout must meet the same condition below.
  if ((data && !data->scalesLinetypesInPaper(layout.get())) || modelLayout) {
    OdSmartPtr<OdGiDrawable> current = openDrawable(database ? accessor->currentLayoutId(database) : nullptr);
    auto* currentData = current.isNull() ? nullptr
                                         : dataOf<OdGiIndirectEntityDataForLayout>(*accessor, current.get(),
                                                                                   OdGiIndirectEntityAccessor::kLayout);
    if (currentData &&
        (currentData->blockId(current.get()) == modelSpace || !currentData->scalesLinetypesInPaper(current.get()))) {
      // Layers that depend on the viewport are read again even in the cheap case; the other layers
      // keep what was read.
      for (OdGsNode* n = m_lists[OdGsNode::kLayerNode]; n; n = n->m_next)
        if (n->nodeFlags() & OdGsLayerNode::kViewportDependent) n->dropCachedData(nullptr, nullptr, 0);
      if (c1) c1->resetLayoutState(false);
      if (c2) c2->resetLayoutState(false);
      // Without records, each view reports everything as changed at its next update.
      m_records.clear();
      return true;
    }
  }
  invalidateByScope(2);
  return false;
}

// Resets the layout state of the model space container and of the layout's own block. Nothing is
// invalidated by scope here, unlike in handleLayoutSwitch.
void OdGsBaseModel::handleLayoutBlockChange(OdDbIdStub* layoutId, OdGiIndirectEntityAccessor* accessor) {
  OdSmartPtr<OdGiDrawable> layout = openDrawable(layoutId);
  if (accessor && !layout.isNull()) {
    OdRxObject* database = drawingDatabase();
    OdDbIdStub* modelSpace = database ? accessor->modelSpaceId(database) : nullptr;
    OdSmartPtr<OdGiDrawable> space = openDrawable(modelSpace);
    if (OdGsContainerNode* c = containerNodeOf(space.get())) c->resetLayoutState(true);
    auto* data = dataOf<OdGiIndirectEntityDataForLayout>(*accessor, layout.get(), OdGiIndirectEntityAccessor::kLayout);
    OdDbIdStub* blockId = data ? data->blockId(layout.get()) : nullptr;
    // For the model layout both ids are equal, and the container was already reset above.
    if (blockId && !space.isNull() && blockId != modelSpace) {
      OdSmartPtr<OdGiDrawable> block = openDrawable(blockId);
      if (OdGsContainerNode* c = containerNodeOf(block.get())) c->resetLayoutState(true);
    }
  }
  // Cleared in each case, even when the layout did not open or no accessor was given.
  m_layoutWords[0] = m_layoutWords[1] = 0;
}

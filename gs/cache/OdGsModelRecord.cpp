/*
 * Keeps a model's block nodes, its watch on external-reference databases, its live-section entry
 * and its view pass counts, and adds the model methods that use them. Block nodes are found or
 * made on demand and owned by the record until it releases them. A database passed to
 * watchXrefDatabase is listed in the reactor, whose unload notice comes back through the model to
 * the record, which empties the blocks shown from that database. A section change goes the other
 * way, from a drawable to the container whose section-aware children must be drawn anew. The
 * reactor must go before the block nodes do.
 */
#include "gs/cache/OdGsModelRecord.h"

#include <algorithm>

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsLightNode.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/view/OdGsViewImpl.h"

OdGsXrefUnloadReactorImpl::OdGsXrefUnloadReactorImpl(OdGsBaseModel* model, OdGiIndirectEntityAccessor* accessor)
    : m_model(model), m_accessor(accessor) {}

// The registration last returned by an attach serves for the detach of each database still listed;
// those that unloaded earlier have already left the list.
OdGsXrefUnloadReactorImpl::~OdGsXrefUnloadReactorImpl() {
  if (m_accessor)
    for (OdRxObject* database : m_databases) m_accessor->detachUnloadReactor(database, m_registration.get());
  m_databases.clear();
}

void OdGsXrefUnloadReactorImpl::addDatabase(OdRxObject* database) {
  OdGsLazyLockScope scope(m_lock);
  if (!database || !m_accessor) return;
  // A database that several blocks show is attached once, so it also needs just one detach.
  if (std::find(m_databases.begin(), m_databases.end(), database) != m_databases.end()) return;
  m_databases.push_back(database);
  // The registration held so far is passed in and replaced by the one returned, so the first
  // attach passes null and later ones pass the earlier result.
  m_registration = m_accessor->attachUnloadReactor(database, m_registration.get(), this);
}

void OdGsXrefUnloadReactorImpl::databaseUnloading(OdRxObject* database) {
  if (!database) return;
  // The record empties its blocks before m_lock is taken, so the reactor's lock is not held while
  // nodes drop their content.
  if (m_model) m_model->record().databaseUnloading(database);
  OdGsLazyLockScope scope(m_lock);
  auto it = std::find(m_databases.begin(), m_databases.end(), database);
  // The database leaves the list without a detach, and the destructor will then not name a
  // database that has unloaded.
  if (it != m_databases.end()) m_databases.erase(it);
}

OdGsModelRecord::OdGsModelRecord(OdGsBaseModel* model) : m_model(model) {}

OdGsModelRecord::~OdGsModelRecord() {
  // The reactor goes first: it detaches from the databases, so that no unload notice reaches the
  // record while its block nodes are being deleted.
  m_reactor.reset();
  releaseBlockNodes();
}

void OdGsModelRecord::releaseBlockNodes() {
  // Definitions hold references of other blocks: drop them all while every block node lives.
  for (OdGsBlockNode* node : m_blockNodes) node->releaseSubnodes();
  // The list is emptied into a local one before the deletes, because forgetBlockNode erases from
  // m_blockNodes and would otherwise invalidate the loop's iterators.
  std::vector<OdGsBlockNode*> nodes;
  nodes.swap(m_blockNodes);
  for (OdGsBlockNode* node : nodes) delete node;
}

void OdGsModelRecord::forgetBlockNode(const OdGsNode* node) {
  // Called while the node is destroyed: compared as a node.
  auto it = std::find_if(m_blockNodes.begin(), m_blockNodes.end(),
                         [node](const OdGsBlockNode* b) { return static_cast<const OdGsNode*>(b) == node; });
  if (it != m_blockNodes.end()) m_blockNodes.erase(it);
  // A block may be paired with several databases, so every pair goes; one left behind would make
  // databaseUnloading read a deleted node.
  m_xrefBlocks.erase(
      std::remove_if(m_xrefBlocks.begin(), m_xrefBlocks.end(),
                     [node](const XrefBlock& x) { return static_cast<const OdGsNode*>(x.block) == node; }),
      m_xrefBlocks.end());
}

// Looks first at the node attached to the block, then through the record's own list, and makes a
// node last. Suppose model A attached its node first: model B sees a node of another model, finds
// nothing in its own list and makes an unattached node, which its next call finds in the list.
OdGsBlockNode* OdGsModelRecord::blockNodeFor(const OdGiDrawable* block) {
  if (!block) return nullptr;
  OdGsLazyLockScope scope(m_locks[kBlockNodes]);
  if (OdGsCache* cache = block->attachedGsNode()) {
    OdRxObject* asked = OdGsBlockNode::desc() ? cache->queryInterface(OdGsBlockNode::desc()) : nullptr;
    if (asked) {
      auto* node = static_cast<OdGsBlockNode*>(asked);
      // The attached node counts only if this model made it; another model's node must not be
      // handed out here.
      if (node->model() == m_model) return node;
    }
  }
  // A block drawn by several models keeps the node of the model that attached first; the others
  // find theirs in their own list.
  for (OdGsBlockNode* node : m_blockNodes)
    if (node->drawable() == block || (block->isDatabaseResident() && node->drawableId() == block->objectIdentity()))
      return node;
  // Only a block with no node at all gets the new one attached, so an attachment made by another
  // model is not replaced.
  const bool attach = block->attachedGsNode() == nullptr;
  auto* node = new OdGsBlockNode(m_model, block, attach);
  m_blockNodes.push_back(node);
  return node;
}

// A null block watches the database without tying content to it, and a pair already known is not
// added twice.
void OdGsModelRecord::watchXrefDatabase(OdRxObject* database, OdGsBlockNode* block) {
  if (!database) return;
  if (block) {
    auto it = std::find_if(m_xrefBlocks.begin(), m_xrefBlocks.end(),
                           [&](const XrefBlock& x) { return x.database == database && x.block == block; });
    if (it == m_xrefBlocks.end()) m_xrefBlocks.push_back(XrefBlock{database, block});
  }
  {
    // This lock covers only the making of the reactor; addDatabase below takes the reactor's own
    // lock.
    OdGsLazyLockScope scope(m_locks[kUnloadReactor]);
    if (!m_reactor)
      m_reactor.reset(new OdGsXrefUnloadReactorImpl(m_model, m_model ? &m_model->entityAccessor() : nullptr));
  }
  m_reactor->addDatabase(database);
}

void OdGsModelRecord::databaseUnloading(OdRxObject* database) {
  if (!database || !m_model) return;
  for (const XrefBlock& x : m_xrefBlocks) {
    OdGsBlockNode* node = x.block;
    // A block already marked is passed over, so a second pair or a repeated notice does not
    // release its subnodes again.
    if (x.database != database || (node->flags() & OdGsBlockNode::kUnloading)) continue;
    node->setFlags(node->flags() | OdGsBlockNode::kUnloading);
    node->releaseSubnodes();
  }
}

void OdGsModelRecord::setAccessorThreading(bool on, OdRxObject* database, OdUInt32 threadCount) {
  // Requests are not counted: a second "on" changes nothing, and the first "off" ends the mode. An
  // "off" after a refused "on" also stops here, since the flag was never set.
  if (((m_flags & kAccessorThreading) != 0) == on) return;
  if (on) {
    // A database the application keeps in that mode itself is not switched back afterwards.
    if (!m_model || threadCount == 0 || !m_model->entityAccessor().setDatabaseThreading(database, true)) return;
    m_threadCount = threadCount;
    m_threadingDatabase = database;
    m_flags |= kAccessorThreading;
    return;
  }
  // Back the database that was switched on, whatever the caller names.
  OdRxObject* switched = m_threadingDatabase;
  // The record's state is cleared before the accessor is called, so if that call throws, the
  // record already counts as off.
  m_threadCount = 0;
  m_threadingDatabase = nullptr;
  m_flags &= ~OdUInt32(kAccessorThreading);
  if (m_model) m_model->entityAccessor().setDatabaseThreading(switched, false);
}

// With a live section held, only a change of that section or of its settings matters, and the held
// entry is emptied afterwards. With none held, the accessor decides whether the drawable is a live
// section, and the root block owning it is refreshed. A drawable outside a database has no id and
// is ignored in both cases.
void OdGsModelRecord::noteSectionChange(bool flag, const OdGiDrawable* drawable, const OdGiDrawable* opened) {
  if (!m_model || !drawable) return;
  OdDbIdStub* id = drawable->isDatabaseResident() ? drawable->objectIdentity() : nullptr;
  if (m_liveSection) {
    if (!id || (id != m_liveSection && id != m_sectionSettings)) return;
    OdSmartPtr<OdGiDrawable> block;
    if (id == m_liveSection && opened)
      block = const_cast<OdGiDrawable*>(opened);
    else
      block = m_model->openDrawable(m_sectionBlock);
    refreshSectionDependents(sectionBlockContainer(block.get(), m_sectionBlock));
    // Emptying all three together makes the next liveSectionOfRoot ask the accessor again.
    m_liveSection = m_sectionSettings = m_sectionBlock = nullptr;
    return;
  }
  if (!flag || !id || !m_model->entityAccessor().isLiveSection(drawable)) return;
  // The section's owner: the root block whose live section it is.
  for (OdGsContainerNode* root : m_model->rootContainers()) {
    OdDbIdStub* settings = nullptr;
    if (root->drawableId() && m_model->entityAccessor().liveSectionOfBlock(root->drawableId(), &settings) == id) {
      refreshSectionDependents(root);
      return;
    }
  }
}

// A root container of this model is preferred; otherwise the node attached to the block is taken
// if it is a container, and null results if it is not.
OdGsContainerNode* OdGsModelRecord::sectionBlockContainer(const OdGiDrawable* block, OdDbIdStub* blockId) const {
  if (block) {
    if (OdGsContainerNode* root = m_model->existingRootContainer(block)) return root;
    return dynamic_cast<OdGsContainerNode*>(block->attachedGsNode());
  }
  // Without an opener the block is found among the roots by its id.
  for (OdGsContainerNode* root : m_model->rootContainers())
    if (blockId && root->drawableId() == blockId) return root;
  return nullptr;
}

void OdGsModelRecord::refreshSectionDependents(OdGsContainerNode* container) {
  if (!container) return;
  const int views = m_model->viewRecordCount();
  // Finds the first view for which the container is marked section-aware. The children are tested
  // from that view on, and with no such view there is nothing to refresh.
  int first = 0;
  while (first < views && !(m_model->hasViewRecord(first) && (container->viewEntry(first) & kSectionAware))) ++first;
  if (first == views) return;
  bool changed = false;
  for (OdGsEntityNode* child : container->children()) {
    bool aware = false;
    for (int i = first; i < views && !aware; ++i)
      aware = m_model->hasViewRecord(i) && (child->awarenessForView(i) & kSectionAware);
    if (!aware) continue;
    child->dropCachedData(container, nullptr, 0);
    changed = true;
  }
  // The views show the block again with its entities drawn anew.
  if (changed)
    for (int i = 0; i < m_model->viewCount(); ++i)
      if (OdGsViewImpl* view = m_model->viewAt(i)) view->invalidateWholeView();
  // This stands outside the test of changed, so the conditional definitions go even when no direct
  // child depended on the section.
  for (OdGsBlockNode* block : m_blockNodes) block->dropConditionalDefinitions();
}

// The first block found to have a live section fills the entry. While it is held, other blocks get
// null without the accessor being asked; a block without a section is not remembered and is asked
// about each time.
OdDbIdStub* OdGsModelRecord::liveSectionOfRoot(OdDbIdStub* blockId) {
  if (!m_liveSection && m_model) {
    OdDbIdStub* settings = nullptr;
    OdDbIdStub* section = m_model->entityAccessor().liveSectionOfBlock(blockId, &settings);
    if (section) {
      m_liveSection = section;
      m_sectionSettings = settings;
      m_sectionBlock = blockId;
    }
  }
  return (m_liveSection && m_sectionBlock == blockId) ? m_liveSection : nullptr;
}

void OdGsModelRecord::notePass(OdInt32 viewIndex) {
  if (viewIndex < 0) return;
  // The list grows to reach the index, with zeros between: a first pass of view 3 on an empty list
  // gives 0, 0, 0, 1.
  if (m_passes.size() <= std::size_t(viewIndex)) m_passes.resize(std::size_t(viewIndex) + 1, 0);
  ++m_passes[std::size_t(viewIndex)];
}

// Zero means that no pass was noted, which also covers a negative index and one beyond the list.
OdUInt64 OdGsModelRecord::passSerial(OdInt32 viewIndex) const {
  return (viewIndex >= 0 && std::size_t(viewIndex) < m_passes.size()) ? m_passes[std::size_t(viewIndex)] : 0;
}

// ---- the model's side of the node cache

OdGsModelRecord& OdGsBaseModel::record() {
  if (!m_record) m_record.reset(new OdGsModelRecord(this));
  return *m_record;
}

void OdGsBaseModel::takeEntityAccessorFrom(OdGiContext* context) {
  if (m_accessor || !context || !OdGiIndirectEntityAccessor::desc()) return;
  OdRxObject* found = context->queryInterface(OdGiIndirectEntityAccessor::desc());
  if (!found) return;
  // Accessors are process-wide static objects: the model keeps a plain pointer.
  m_accessor = static_cast<OdGiIndirectEntityAccessor*>(found);
  found->releaseReference();
}

// The block reference is tried first and the light only when that gives null.
OdGsEntityNode* OdGsBaseModel::makeSpecialEntityNode(const OdGiDrawable* drawable) {
  if (!drawable) return nullptr;
  if (OdGsEntityNode* node = OdGsBlockReferenceNode::createBlockReferenceNode(this, drawable)) return node;
  return OdGsLightNode::createLightNode(this, drawable);
}

OdGsContainerNode* OdGsBaseModel::rootContainerHolding(const OdGsEntityNode* node) const {
  for (OdGsContainerNode* root : rootContainers()) {
    const auto& children = root->children();
    if (std::find(children.begin(), children.end(), node) != children.end()) return root;
  }
  return nullptr;
}

// Returns true only when a block's cached content was dropped here. A direct child of a root
// container gives false, as does a node for which no block of this model can be found.
bool OdGsBaseModel::noteModifiedInBlock(OdGsEntityNode* node, OdGiDrawable* parent) {
  if (rootContainerHolding(node)) return false;
  OdGsBlockNode* block = nullptr;
  if (parent && parent->attachedGsNode() && OdGsBlockNode::desc()) {
    OdRxObject* asked = parent->attachedGsNode()->queryInterface(OdGsBlockNode::desc());
    if (asked && static_cast<OdGsBlockNode*>(asked)->model() == this) block = static_cast<OdGsBlockNode*>(asked);
  }
  // Without a usable parent, a block reference still names the block that hosts it.
  if (!block)
    if (auto* reference = dynamic_cast<OdGsBlockReferenceNode*>(node)) block = reference->hostBlock();
  if (!block) return false;
  block->dropCachedData(nullptr, nullptr, kEverything);
  // Every view is invalidated as a whole, since the block may be shown by references anywhere in
  // them.
  for (const Counted& c : m_views) c.view->invalidateWholeView();
  return true;
}

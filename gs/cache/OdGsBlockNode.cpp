/*
 * Keeps a map from instance key to shared drawing and a set of the reference nodes that insert the
 * block, with one lock for each, since worker threads can look up, create and drop entries at the
 * same time. Some methods retire definitions and take them out of the map, others only mark them
 * out of date for a view. A stale layer found by resetViewData leads to dropCachedData, which
 * empties the map first and then has the references drop what they drew. Calls to the reference
 * nodes work on a copy of the set, after its lock is released.
 */
#include "gs/cache/OdGsBlockNode.h"

#include <cmath>
#include <vector>

#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsReferenceImpl.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdGsBlockNode, OdGsNode, OD_T("OdGsBlockNode"))

namespace {

// -1, 0 or 1; doubles within 1e-10 of each other are equal.
int compareWithin(double a, double b) {
  // With a = 1.0, a b of 1.00000000005 gives d of about -5e-11 and counts as equal, while a b of
  // 1.0000000002 gives about -2e-10 and answers -1.
  const double d = a - b;
  if (d < -1e-10) return -1;
  if (d > 1e-10) return 1;
  return 0;
}

// Needs only operator< of T, so the same code orders ids, colors and lineweights.
template <class T>
int compareExact(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Orders keys field by field: the first field that differs decides, and the rest are not looked
// at. Two keys share a map entry when neither is less than the other, so a new field of the key
// must be compared here too, or references that differ only in it would get the same drawing.
bool OdGsSharedRefKey::operator<(const OdGsSharedRefKey& o) const {
  int c = 0;
  // Ids are compared as integers because the language leaves < between pointers to unrelated
  // objects unspecified. The order follows addresses, so it holds within one run only.
  auto ids = [](OdDbIdStub* id) { return reinterpret_cast<std::uintptr_t>(id); };
  if ((c = compareExact(ids(root), ids(o.root))) != 0) return c < 0;
  if ((c = compareExact(ids(layer), ids(o.layer))) != 0) return c < 0;
  if ((c = compareExact(ids(linetype), ids(o.linetype))) != 0) return c < 0;
  if ((c = compareExact(color, o.color)) != 0) return c < 0;
  if ((c = compareExact(lineweight, o.lineweight)) != 0) return c < 0;
  if ((c = compareExact(ids(material), ids(o.material))) != 0) return c < 0;
  if ((c = compareExact(transparency, o.transparency)) != 0) return c < 0;
  if ((c = compareWithin(linetypeScale, o.linetypeScale)) != 0) return c < 0;
  for (int i = 0; i < 3; ++i)
    if ((c = compareWithin(scale[i], o.scale[i])) != 0) return c < 0;
  if ((c = compareExact(plotStyleKind, o.plotStyleKind)) != 0) return c < 0;
  return ids(plotStyle) < ids(o.plotStyle);
}

// A database-resident drawable is remembered by id alone; any other is held through the smart
// pointer. The node links itself to the model before the null test, so a node without a drawable
// is linked as well.
OdGsBlockNode::OdGsBlockNode(OdGsBaseModel* model, const OdGiDrawable* drawable, bool attach) : OdGsNode(model) {
  linkToModel();
  if (!drawable) return;
  if (drawable->isDatabaseResident())
    m_id = drawable->objectIdentity();
  else
    m_drawable = const_cast<OdGiDrawable*>(drawable);
  // m_attachedTo stays null unless attaching was asked for, and the destructor touches the
  // drawable only when it is set.
  if (attach) {
    m_attachedTo = const_cast<OdGiDrawable*>(drawable);
    m_attachedTo->attachGsNode(this);
  }
}

OdGsBlockNode::~OdGsBlockNode() {
  // References go first, so that none of them keeps a pointer to this node once it is destroyed.
  // The drawable's pointer is cleared below only if it still names this node; by then it may carry
  // another.
  forgetReferencingNodes();
  releaseAllDefinitions();
  // While the block's database unloads the drawable keeps its pointer: it is going away itself.
  if (m_attachedTo && !(m_flags & kUnloading) && m_attachedTo->attachedGsNode() == this)
    m_attachedTo->attachGsNode(nullptr);
}

void OdGsBlockNode::drawableReplaced(OdGiDrawable* replacement) {
  // Only the attachment moves; a node that was never attached stays so.
  if (m_attachedTo && replacement) m_attachedTo = replacement;
}

void OdGsBlockNode::drawableGone() {
  // With m_attachedTo cleared, the destructor no longer reaches for a drawable that has gone.
  m_attachedTo = nullptr;
  m_drawable = nullptr;
  m_id = nullptr;
}

void OdGsBlockNode::addReferencingNode(OdGsBlockReferenceNode* node) {
  OdGsLazyLockScope scope(m_refsLock);
  m_refs.insert(node);
}

void OdGsBlockNode::removeReferencingNode(OdGsBlockReferenceNode* node) {
  OdGsLazyLockScope scope(m_refsLock);
  m_refs.erase(node);
}

void OdGsBlockNode::forgetReferencingNodes() {
  std::set<OdGsBlockReferenceNode*> refs;
  {
    // The set is emptied under the lock and the nodes are visited after it. A node that already
    // points to another block node is left as it is.
    OdGsLazyLockScope scope(m_refsLock);
    refs.swap(m_refs);
  }
  for (OdGsBlockReferenceNode* node : refs)
    if (node->m_blockNode == this) node->m_blockNode = nullptr;
}

OdGsSharedRefDefinitionPtr OdGsBlockNode::definitionForKey(const OdGsSharedRefKey& key) const {
  OdGsLazyLockScope scope(m_defsLock);
  auto it = m_defs.find(key);
  return it == m_defs.end() ? OdGsSharedRefDefinitionPtr() : it->second;
}

OdGsSharedRefDefinitionPtr OdGsBlockNode::makeDefinition(const OdGsSharedRefKey& key) {
  OdGsLazyLockScope scope(m_defsLock);
  // The lookup and the creation share one lock scope, so two threads asking for the same key get
  // the same definition. The result is copied before the lock is released.
  OdGsSharedRefDefinitionPtr& slot = m_defs[key];
  if (slot.isNull()) slot = OdRxObjectImpl<OdGsSharedRefDefinition>::createObject();
  return slot;
}

bool OdGsBlockNode::switchSharing(bool off) {
  // Workers may switch at the same time: one of them switches, the others find it done.
  OdUInt32 count = m_sharingOff.load();
  do {
    // The count moves between 0 and 1 here: off raises it from 0, on lowers it from 1. A failed
    // exchange reloads count, and the test at the top then sees whether another thread already
    // made the switch.
    if ((count != 0) == off) return true;
  } while (!m_sharingOff.compare_exchange_weak(count, off ? count + 1 : count - 1));
  if (off) releaseAllDefinitions();
  return false;
}

void OdGsBlockNode::releaseAllDefinitions() {
  std::map<OdGsSharedRefKey, OdGsSharedRefDefinitionPtr> defs;
  {
    // Once swapped out, the definitions can't be found by key any more, so a thread that asks
    // while they are being retired gets a fresh one.
    OdGsLazyLockScope scope(m_defsLock);
    defs.swap(m_defs);
  }
  for (auto& entry : defs) entry.second->retire();
}

void OdGsBlockNode::dropAllDefinitions() {
  {
    // Unlike releaseAllDefinitions alone, this also reaches into the definitions that references
    // still hold and drops their content.
    OdGsLazyLockScope scope(m_defsLock);
    for (auto& entry : m_defs) entry.second->dropContent();
  }
  releaseAllDefinitions();
}

std::size_t OdGsBlockNode::waitingCount() const {
  OdGsLazyLockScope scope(m_defsLock);
  std::size_t waiting = 0;
  for (const auto& entry : m_defs) waiting += entry.second->waitingCount();
  return waiting;
}

void OdGsBlockNode::forgetDefinition(OdGsSharedRefDefinition* definition) {
  OdGsLazyLockScope scope(m_defsLock);
  // Searches by address, since the caller has no key; a definition that is no longer in the map is
  // ignored.
  for (auto it = m_defs.begin(); it != m_defs.end(); ++it) {
    if (it->second.get() != definition) continue;
    definition->retire();
    m_defs.erase(it);
    return;
  }
}

void OdGsBlockNode::dropConditionalDefinitions() {
  OdGsLazyLockScope scope(m_defsLock);
  for (auto it = m_defs.begin(); it != m_defs.end();) {
    if (it->second->conditionWord() != 0) {
      it->second->retire();
      // erase hands back the next entry, so the iterator moves on only in the other branch.
      it = m_defs.erase(it);
    } else {
      ++it;
    }
  }
}

void OdGsBlockNode::dropDefinitionsForView(OdInt32 viewIndex, OdUInt32 mask) {
  OdGsLazyLockScope scope(m_defsLock);
  for (auto& entry : m_defs) {
    // An unset word is no set of awareness bits, so it must be ruled out before the mask is
    // applied. Matching definitions stay in the map and are only marked.
    const OdUInt32 aware = entry.second->awarenessForView(viewIndex);
    if (aware != OdGsSharedRefDefinition::kWordUnset && (aware & mask)) entry.second->markInvalid(viewIndex);
  }
}

void OdGsBlockNode::dropDefinitionsForRoot(OdInt32 viewIndex, OdDbIdStub* rootId) {
  OdGsLazyLockScope scope(m_defsLock);
  for (auto& entry : m_defs) {
    const OdUInt32 aware = entry.second->awarenessForView(viewIndex);
    // Limited to definitions recorded under this root whose drawing for the view carries the
    // kRegenAlways bit.
    if (entry.first.root == rootId && aware != OdGsSharedRefDefinition::kWordUnset &&
        (aware & OdGsBlockReferenceNode::kRegenAlways))
      entry.second->markInvalid(viewIndex);
  }
}

void OdGsBlockNode::invalidateDefinitionViews() {
  OdGsLazyLockScope scope(m_defsLock);
  for (auto& entry : m_defs) entry.second->markAllInvalid();
}

void OdGsBlockNode::invalidateDefinitionsForView(const OdGsViewImpl* view, OdUInt32 mask, OdDbIdStub* rootId) {
  // Definitions whose key has a null root can't be reached through this method, as a null rootId
  // ends it here.
  if (!view || !rootId || !m_model) return;
  const OdInt32 viewIndex = view->localViewportIdIn(m_model);
  OdGsLazyLockScope scope(m_defsLock);
  for (auto& entry : m_defs) {
    if (entry.first.root != rootId) continue;
    const OdUInt32 aware = entry.second->awarenessForView(viewIndex);
    if (aware != OdGsSharedRefDefinition::kWordUnset && (aware & mask)) entry.second->markInvalid(viewIndex);
  }
}

bool OdGsBlockNode::blockLayerTest(const OdGsViewImpl* view) {
  if (!view || !m_model) return false;
  const OdInt32 viewIndex = view->localViewportIdIn(m_model);
  OdGsLazyLockScope scope(m_defsLock);
  // An early true leaves the remaining definitions unvisited, which is enough because
  // resetViewData then drops them all.
  for (auto it = m_defs.begin(); it != m_defs.end();) {
    // The layer the references of this key sit on.
    if (it->first.layer) {
      OdSmartPtr<OdGiDrawable> layer = m_model->openDrawable(it->first.layer);
      auto* node = layer.isNull() ? nullptr : static_cast<OdGsNode*>(layer->attachedGsNode());
      if (node && node->model() == m_model && node->nodeKind() == kLayerNode &&
          OdGsEntityNode::layerIsStaleForView(static_cast<const OdGsLayerNode*>(node), viewIndex))
        return true;
    }
    OdGsReferenceImpl* contents = it->second->contents();
    if (contents && contents->hasStaleLayersInView(view)) {
      // Held by a reference too: the block's drawings go as a whole.
      if (it->second->referenceCount() > 1) return true;
      // A count of 1 is the map's own reference, so no one else loses a drawing when the entry
      // goes.
      it->second->dropContent();
      it->second->retire();
      it = m_defs.erase(it);
      continue;
    }
    ++it;
  }
  return false;
}

void OdGsBlockNode::resetViewData(const OdGsViewImpl* view) {
  // blockLayerTest has released m_defsLock by the time it returns, and dropCachedData takes it
  // again itself.
  if (blockLayerTest(view)) {
    dropCachedData(nullptr, view, kLayersChanged);
    return;
  }
  OdGsLazyLockScope scope(m_defsLock);
  for (auto& entry : m_defs)
    if (OdGsReferenceImpl* contents = entry.second->contents()) contents->purgeSpareMetafiles();
}

void OdGsBlockNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  (void)mask;
  dropAllDefinitions();
  // Sharing that was switched off comes back on: the count goes from 1 to 0, and later references
  // may share drawings again.
  if (m_sharingOff.load() != 0) m_sharingOff.fetch_sub(1);
  std::vector<OdGsBlockReferenceNode*> refs;
  {
    OdGsLazyLockScope scope(m_refsLock);
    // Copied because the calls below run outside the lock and may change the set. The definitions
    // are dropped for all views, whichever view was passed.
    refs.assign(m_refs.begin(), m_refs.end());
  }
  // Every reference drops what it drew of the block, and the drawing of every reference whose
  // block holds it (up to the spaces) is out of date.
  for (OdGsBlockReferenceNode* node : refs) {
    node->releaseBlockContents();
    node->dropCachedData(nullptr, view, OdGsBaseModel::kEverything);
    node->invalidateUpwards();
  }
  if (parent) parent->invalidateViewEntries();
}

void OdGsBlockNode::releaseSubnodes() {
  // The references are cut off first, so this path, unlike dropCachedData, does not ask them to
  // drop what they drew.
  forgetReferencingNodes();
  dropAllDefinitions();
}

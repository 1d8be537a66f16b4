/*
 * Keeps the children of one drawable and carries them through the update and display passes of the
 * views. The drawable is drawn once into a collector that records what it nests, and each recorded
 * drawable gets or reuses a node in the child list. Per view, one word holds what the drawing
 * depends on plus a stale bit; regenerate compares it with what changed in the view and redraws
 * children when needed, then merges their extents, lineweight and dependencies here. The display
 * pass builds query shapes from the view or its dirty rectangles, clears a bit in the pass mask of
 * the children that meet them, and shows those. Changes to the child list mark the words of the
 * views stale, so the next update sees them.
 */
#include "gs/cache/OdGsContainerNode.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <optional>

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
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_RTTI(OdGsContainerNode, OdGsNode, OD_T("OdGsContainerNode"))

namespace {

// Learns a container's children: the container draws itself and every drawable it nests is
// taken as a child instead of being drawn.
class ChildCollector : public OdGiBaseVectorizer {
 public:
  // Held by smart pointer, so the drawables stay referenced after the container has finished
  // drawing and until they are adopted. The order is the one they were drawn in, and it becomes
  // the child order.
  std::vector<OdSmartPtr<OdGiDrawable>> found;
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    if (!drawable) return;
    // The first call comes for the container itself and starts its drawing; calls made from within
    // that drawing come for nested drawables. Nothing below the first level is entered, so a block
    // reference counts as one child.
    if (m_inside) {
      found.push_back(const_cast<OdGiDrawable*>(drawable));
      return;
    }
    m_inside = true;
    try {
      drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
    } catch (...) {
      // The flag must not outlive a failed drawing, or the next container handed to this collector
      // would be recorded as a child instead of being drawn.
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
  // A database resident drawable is remembered by its identity and fetched again when a pass needs
  // it; any other has no identity to reopen it by, so the node holds the object itself.
  if (drawable->isDatabaseResident()) {
    m_id = drawable->objectIdentity();
    m_flags |= 0x1;
  } else {
    m_drawable = const_cast<OdGiDrawable*>(drawable);
  }
  // The block a long transaction edits shows its work set apart.
  if (model && model->longTransactionMarker() && isWorkSetOwner(model, m_id)) m_flags |= kWorkSetOwner;
}

OdGsContainerNode::~OdGsContainerNode() {
  // Children and dropped children are deleted here first. The lights in m_ownedLights are not in
  // either list; they exist just for a container without a model, so their deletion is left to
  // this destructor.
  releaseSubnodes();
  for (OdGsLightNode* light : m_ownedLights) delete light;
}

void OdGsContainerNode::detachDrawable() {
  m_id = nullptr;
  m_drawable = nullptr;
  m_flags &= ~OdUInt32(0x1);
}

void OdGsContainerNode::drawableGone() {
  m_drawable = nullptr;
  m_id = nullptr;
}

bool OdGsContainerNode::cachedExtents(OdGeExtents3d& extents) const {
  // On false the caller's extents are left as they were, so they must not be read.
  if (!m_extents.isNonEmpty()) return false;
  extents = m_extents;
  return true;
}

// ---- view entries and marks

OdUInt32 OdGsContainerNode::viewEntry(OdInt32 viewIndex) const {
  // An index outside the list reads as an unset word, the same value that pads the list when it
  // grows, so callers need no separate test for a view not yet seen.
  if (viewIndex < 0 || std::size_t(viewIndex) >= m_entries.size()) return kEntryUnset;
  return m_entries[std::size_t(viewIndex)];
}

void OdGsContainerNode::storeViewDependencies(OdInt32 viewIndex, OdUInt32 bits) {
  if (viewIndex < 0) return;
  const std::size_t i = std::size_t(viewIndex);
  if (i < m_entries.size()) {
    // The stale bit of an existing word survives: storing new dependencies does not make the view
    // up to date. Whoever finishes or breaks off a pass must still call markViewEntry.
    m_entries[i] = (m_entries[i] & kEntryInvalid) | (bits & ~kEntryInvalid);
    return;
  }
  // Growing for view 3 from a list of one word pads views 1 and 2 with the unset value, while the
  // word of view 3 itself starts without the stale bit.
  m_entries.resize(i + 1, kEntryUnset);
  m_entries[i] = bits & ~kEntryInvalid;
}

void OdGsContainerNode::markViewEntry(bool valid, OdInt32 viewIndex) {
  // A negative index means all views and always marks them stale; the valid argument is not looked
  // at in that case.
  if (viewIndex < 0) {
    for (OdUInt32& entry : m_entries) entry |= kEntryInvalid;
    return;
  }
  const std::size_t i = std::size_t(viewIndex);
  if (i >= m_entries.size()) m_entries.resize(i + 1, kEntryUnset);
  m_entries[i] = valid ? (m_entries[i] & ~kEntryInvalid) : (m_entries[i] | kEntryInvalid);
}

bool OdGsContainerNode::viewEntryIsStale(OdInt32 viewIndex) const {
  const OdUInt32 entry = viewEntry(viewIndex);
  if (entry & kEntryInvalid) return true;
  // The word is stale when what the view depends on overlaps what changed. A word of 0x6 with a
  // changed mask of 0x4 gives 0x4 and is stale; with a mask of 0x1 it gives 0 and stays valid.
  // Without a model everything counts as changed.
  const OdUInt32 changed = m_model ? m_model->viewChangedMask(viewIndex) : OdUInt32(kVpEverything);
  return (entry & changed) != 0;
}

void OdGsContainerNode::resetViewData(const OdGsViewImpl*) { markViewEntry(false, -1); }

void OdGsContainerNode::resetLayoutState(bool clear) {
  if (clear)
    m_entries.clear();
  else
    invalidateViewEntries();
}

// m_marks counts the uses per view and m_markCount the views that have at least one. Adding views
// 0, 0 and 2 gives marks of 2, 0, 1 and a count of 2.
void OdGsContainerNode::addViewUse(OdInt32 viewIndex) {
  if (viewIndex < 0) return;
  const std::size_t i = std::size_t(viewIndex);
  if (m_marks.size() <= i) m_marks.resize(i + 1, 0);
  if (m_marks[i]++ == 0) ++m_markCount;
}

void OdGsContainerNode::removeViewUse(OdInt32 viewIndex) {
  if (viewIndex < 0 || std::size_t(viewIndex) >= m_marks.size()) throw OdError_InvalidIndex();
  // A view that holds no use has none to give back.
  if (m_marks[std::size_t(viewIndex)] == 0) return;
  // The second decrement runs just when this view's own count reaches zero, so m_markCount keeps
  // counting views and not uses. When the last view goes, the list is emptied.
  if (--m_marks[std::size_t(viewIndex)] == 0 && --m_markCount == 0) m_marks.clear();
}

void OdGsContainerNode::applyViewMarks() {
  for (std::size_t i = 0; i < m_marks.size(); ++i) {
    // Words that exist are left alone, stale or not; this only makes room for views that are in
    // use and have no word yet.
    if (!m_marks[i] || i < m_entries.size()) continue;
    // The words made between are stale too: a view that comes later must not find one valid.
    m_entries.resize(i + 1, kEntryUnset);
  }
}

// ---- children

OdGsSpatialIndex* OdGsContainerNode::ownSpatialIndex() {
  // Made on first need by the installed factory. Without a factory the result is null, and the
  // display pass then tests the children one by one.
  if (!m_index)
    if (const OdGsSpatialIndexFactory factory = odGsSpatialIndexFactory()) m_index = factory();
  return m_index.get();
}

// Removes what points at the child outside the child list: the resume point, the spatial index and
// the lights. It neither deletes the child nor corrects the category and highlight counts; callers
// do that, and must call this before the node goes.
void OdGsContainerNode::forgetChild(const OdGsEntityNode* child) {
  // An interrupted display must not resume at a node that is gone.
  if (m_resume == child) m_resume = nullptr;
  auto* node = const_cast<OdGsEntityNode*>(child);
  // The flag says whether the index holds the child, so it has to be read here before the next
  // line clears it.
  if (m_index && (child->nodeFlags() & OdGsEntityNode::kInSpatialIndex)) m_index->removeEntry(child);
  node->setNodeFlags(OdGsEntityNode::kInSpatialIndex | OdGsEntityNode::kLinked, false);
  m_lights.erase(std::remove(m_lights.begin(), m_lights.end(), child), m_lights.end());
}

void OdGsContainerNode::letGo(OdGsEntityNode* child) {
  if (!child) return;
  // Without a model this container is the sole owner and the node is deleted, so callers must not
  // touch the child afterwards.
  if (!m_model) {
    child->releaseSubnodes();
    delete child;
    return;
  }
  // The model keeps it: collecting again finds it attached to its drawable.
  child->markHeldByOwner(false);
}

void OdGsContainerNode::noteIfLight(OdGsEntityNode* child) {
  if (child->isLightNode()) m_lights.push_back(static_cast<OdGsLightNode*>(child));
}

// Common last step of taking a child. The category and highlight counts raised here have to be
// lowered again wherever a child leaves the list.
void OdGsContainerNode::linkChild(OdGsEntityNode* child, bool toFront) {
  child->markHeldByOwner();
  child->setNodeFlags(OdGsEntityNode::kLinked, true);
  if (child->firstThreadOnly()) ++m_categoryCount;
  // A child that arrives highlighted makes the container partly highlighted, which is what lets
  // the display pass walk the highlighted children separately.
  if (child->flags() & OdGsEntityNode::kHighlighted) {
    ++m_highlightedCount;
    if (!(m_flags & kHighlighted)) markHighlighted(true, false);
  }
  if (toFront)
    m_children.insert(m_children.begin(), child);
  else
    m_children.push_back(child);
  noteIfLight(child);
  markViewEntry(false, -1);
}

bool OdGsContainerNode::adoptLight(OdGiDrawable* drawable, const OdGeMatrix3d& blockTransform) {
  if (!drawable) return false;
  // A drawable that already has a light node is refused, so the same light is not passed to the
  // vectorizer twice.
  if (OdGsNode* existing = static_cast<OdGsNode*>(drawable->attachedGsNode()))
    if (existing->nodeKind() == kEntityNode && static_cast<OdGsEntityNode*>(existing)->isLightNode()) return false;
  auto* light = static_cast<OdGsLightNode*>(OdGsLightNode::createLightNode(m_model, drawable));
  if (!light) return false;
  light->setBlockTransform(blockTransform);
  // Not a child: the model keeps it, or this container when there is no model.
  if (!m_model) m_ownedLights.push_back(light);
  m_lights.push_back(light);
  return true;
}

void OdGsContainerNode::addChild(OdGsEntityNode* child) {
  // A linked node already sits in a container's list; taking it again would show it twice and
  // count it twice.
  if (!child || (child->nodeFlags() & OdGsEntityNode::kLinked)) return;
  if (const OdGiDrawable* drawable = child->drawable()) child->setFirstThreadOnlyUnless(drawable, kCategoryAnyThread);
  linkChild(child, false);
}

// Setting kCollected keeps the next update from running the collector, so the child given here is
// not joined by whatever the drawable itself nests.
void OdGsContainerNode::adoptSingleEntity(OdGsEntityNode* child) {
  addChild(child);
  m_flags |= kCollected;
}

OdRxObject* OdGsContainerNode::drawingDatabaseOf(const OdGsRegenContext& context) {
  OdGiContext* giContext = context.vectorizer.drawContext();
  return giContext ? giContext->drawingDatabase() : nullptr;
}

// Returns false when no node is taken, either because none could be made or because the drawable's
// node is linked elsewhere. Nodes of this model are reused with their cache, which is how children
// survive a collecting pass that starts from an emptied list.
bool OdGsContainerNode::adoptChild(OdGiDrawable* drawable, bool toFront) {
  if (!drawable) return false;
  m_flags |= kChangeMark;
  OdGsEntityNode* node = nullptr;
  // The drawable's node, when it is one of this model's.
  if (auto* attached = static_cast<OdGsNode*>(drawable->attachedGsNode());
      attached && attached->nodeKind() == kEntityNode && attached->model() == m_model) {
    node = static_cast<OdGsEntityNode*>(attached);
    // Linked here or in another container already.
    if (node->nodeFlags() & OdGsEntityNode::kLinked) return false;
    node->setNodeFlags(OdGsEntityNode::kFrontInsertion | OdGsEntityNode::kDroppedPending, false);
    // Pass bits left from an earlier place in a list mean nothing here and would disturb the
    // display pass.
    node->resetPassMask();
  } else if (OdGsLightNode::isLightKind(drawable->drawableKind())) {
    node = OdGsLightNode::createLightNode(m_model, drawable);
  } else {
    node = OdGsEntityNode::makeEntityNodeFor(m_model, drawable);
  }
  if (!node) return false;
  if (toFront) {
    // The next update puts the list back into the drawable's own order.
    node->setNodeFlags(OdGsEntityNode::kFrontInsertion, true);
    // Children found by the first collecting pass are marked together by markWorkSetNodes. One
    // inserted later misses that walk, so it is asked about on its own.
    if ((m_flags & kWorkSetOwner) && isInWorkSet(m_model, m_id, node->objectId())) node->markInWorkSet();
  }
  node->setFirstThreadOnlyUnless(drawable, kCategoryAnyThread);
  linkChild(node, toFront);
  m_flags |= kChangeMark;
  return true;
}

bool OdGsContainerNode::dropChild(OdGsEntityNode* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return false;
  m_flags |= kChangeMark;
  const bool first = it == m_children.begin();
  m_children.erase(it);
  if (child->firstThreadOnly() && m_categoryCount) --m_categoryCount;
  // This clears the kLinked flag too, so the drawable can be adopted again even before the next
  // update disposes of the node.
  forgetChild(child);
  // With three highlighted children, dropping one leaves a count of 2 and the container stays
  // highlighted; the highlight goes when the count reaches 0.
  if (child->flags() & OdGsEntityNode::kHighlighted) {
    if (m_highlightedCount) --m_highlightedCount;
    if ((m_flags & kHighlighted) && m_highlightedCount == 0) markHighlighted(false, false);
  }
  // Without a model letGo deletes the child, so the counts that read its flags have to be settled
  // above this point.
  if (first) {
    // Unlinked at once: whoever dropped it disposes of it.
    letGo(child);
  } else {
    // Unlinked at the next update pass, which disposes of it.
    child->setNodeFlags(OdGsEntityNode::kDroppedPending, true);
    m_dropped.push_back(child);
  }
  markViewEntry(false, -1);
  return true;
}

void OdGsContainerNode::purgeDroppedChildren() {
  if (m_dropped.empty()) return;
  std::vector<OdGsEntityNode*> dropped;
  // The list is swapped out first, so it is already empty while nodes are being detached, and no
  // node can be disposed of twice.
  dropped.swap(m_dropped);
  for (OdGsEntityNode* child : dropped) {
    if (m_resume == child) m_resume = nullptr;
    if (m_model) {
      m_model->detachNode(child);
    } else {
      child->releaseSubnodes();
      delete child;
    }
  }
}

bool OdGsContainerNode::holdsDrawable(const OdGiDrawable* drawable) const {
  if (!drawable) return false;
  if (m_drawable.get() == drawable) return true;
  // A database resident drawable may be open as a different object than before, so its identity is
  // compared when the pointers differ.
  return drawable->isDatabaseResident() && m_id && m_id == drawable->objectIdentity();
}

void OdGsContainerNode::purgeChildren() {
  std::vector<OdGsEntityNode*> kept;
  kept.reserve(m_children.size());
  for (OdGsEntityNode* child : m_children) {
    // Children still attached to a drawable keep their place and order; the others are deleted.
    if (child->flags() & OdGsEntityNode::kAttached) {
      kept.push_back(child);
      continue;
    }
    if (child->firstThreadOnly() && m_categoryCount) --m_categoryCount;
    forgetChild(child);
    delete child;
  }
  // Views are marked stale just when something was removed, so a purge that finds nothing costs no
  // redraw.
  if (kept.size() != m_children.size()) {
    m_flags |= kChangeMark;
    invalidateViewEntries();
  }
  m_children.swap(kept);
}

// Deletes the children whether or not there is a model, unlike dropCachedData, which leaves them
// with the model for reuse.
void OdGsContainerNode::releaseSubnodes() {
  m_entries.clear();
  m_flags &= ~OdUInt32(kCollected);
  m_resume = nullptr;
  std::vector<OdGsEntityNode*> children;
  children.swap(m_children);
  std::vector<OdGsEntityNode*> dropped;
  dropped.swap(m_dropped);
  // Dropped children waiting for the next update have left the child list, so they are added here
  // or they would be lost.
  children.insert(children.end(), dropped.begin(), dropped.end());
  m_lights.clear();
  m_index.reset();
  m_categoryCount = 0;
  for (OdGsEntityNode* child : children) {
    child->releaseSubnodes();
    delete child;
  }
  // A highlight that came from children ends with them. One set on the container while no child
  // was highlighted has a count of 0 and stays.
  if ((m_flags & kHighlighted) && m_highlightedCount) {
    m_highlightedCount = 0;
    markHighlighted(false, false);
  }
  m_highlightedCount = 0;
  m_spare = SpareCopy();
  m_flags &= ~OdUInt32(kSpareHeld);
}

// With a view, its dependencies are widened and the children stay; without one, the container is
// emptied and has to collect again. In both cases the parent, if given, goes stale as well,
// because its own extents and dependencies were gathered from this node.
void OdGsContainerNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  if (view) {
    const OdInt32 i = m_model ? m_model->localViewportId(view) : -1;
    // A view without a word is taken to depend on everything, so any nonzero mask of dependency
    // bits reaches it. A known word that does not overlap the mask ends the call before the parent
    // is told.
    const OdUInt32 stored =
        i >= 0 && std::size_t(i) < m_entries.size() ? (m_entries[std::size_t(i)] & ~kEntryInvalid) : ~kEntryInvalid;
    if ((stored & mask) == 0) return;
    storeViewDependencies(i, OdGsBaseModel::kEverything);
    // Not just the given view but the words of all views are marked stale.
    markViewEntry(false, -1);
  } else {
    m_entries.clear();
    dropSpareCache();
    m_flags &= ~OdUInt32(kCollected);
    // The children leave the list and stay with the model; collecting takes them again.
    std::vector<OdGsEntityNode*> children;
    children.swap(m_children);
    for (OdGsEntityNode* child : children) {
      // Clearing kLinked here matters for later: adoptChild refuses a node that is still linked,
      // and the next collecting pass would come out empty.
      forgetChild(child);
      child->setNodeFlags(OdGsEntityNode::kDroppedPending, false);
      letGo(child);
    }
    purgeDroppedChildren();
    m_resume = nullptr;
    m_categoryCount = 0;
    if ((m_flags & kHighlighted) && m_highlightedCount) {
      m_highlightedCount = 0;
      markHighlighted(false, false);
    }
    m_highlightedCount = 0;
    m_index.reset();
    m_lineweightIndex = 0;
    m_extents = OdGeExtents3d();
  }
  if (parent) parent->invalidateViewEntries();
}

void OdGsContainerNode::markHighlighted(bool on, bool whole) {
  m_flags = on ? (m_flags | kHighlighted) : (m_flags & ~OdUInt32(kHighlighted));
  // The whole flag can stand only together with the highlighted flag; turning the highlight off
  // removes both.
  m_flags = (on && whole) ? (m_flags | kHighlightedWhole) : (m_flags & ~OdUInt32(kHighlightedWhole));
}

// Returns true when the container itself changed between highlighted and not, false when only the
// count or the whole flag changed.
bool OdGsContainerNode::adjustHighlightedChildren(OdUInt32 count, bool on, bool whole) {
  if (on)
    m_highlightedCount += count;
  else
    m_highlightedCount = m_highlightedCount > count ? m_highlightedCount - count : 0;
  const bool lit = (m_flags & kHighlighted) != 0;
  if (lit != on) {
    // Turning on takes effect at once, turning off waits for the last highlighted child. With a
    // count of 3 and one turned off, 2 remain, the container stays highlighted and false is
    // returned.
    if (on || m_highlightedCount == 0) {
      markHighlighted(on, whole);
      return true;
    }
    // Turned off while children stay highlighted: a whole highlight becomes a partial one.
    if (whole && (m_flags & kHighlightedWhole)) markHighlighted(true, false);
    return false;
  }
  // A further request may raise a partial highlight to a whole one, but a partial request does not
  // lower a whole one.
  if (on && whole && !(m_flags & kHighlightedWhole)) markHighlighted(on, whole);
  return false;
}

void OdGsContainerNode::clearChildChangeMarks() {
  for (OdGsEntityNode* child : m_children) child->setNodeFlags(OdGsEntityNode::kInvalidEverywhere, false);
}

// ---- the long transaction

bool OdGsContainerNode::isWorkSetOwner(OdGsBaseModel* model, OdDbIdStub* id) {
  if (!model || !id) return false;
  OdGiIndirectEntityAccessor& accessor = model->entityAccessor();
  auto* data = dynamic_cast<OdGiIndirectEntityDataForLongTransaction*>(
      accessor.dataForKind(nullptr, OdGiIndirectEntityAccessor::kLongTransaction));
  if (!data) return false;
  OdSmartPtr<OdGiDrawable> transaction = model->openDrawable(data->activeTransactionId(model->drawingDatabase()));
  // Without an open long transaction the block owns no work set; with one, it must be the block
  // the edited entities go back to.
  return !transaction.isNull() && accessor.isOfKind(transaction.get(), OdGiIndirectEntityAccessor::kLongTransaction) &&
         data->destinationBlockId(transaction.get()) == id;
}

bool OdGsContainerNode::isInWorkSet(OdGsBaseModel* model, OdDbIdStub* containerId, OdDbIdStub* childId) {
  if (!model) return true;
  OdGiIndirectEntityAccessor& accessor = model->entityAccessor();
  auto* data = dynamic_cast<OdGiIndirectEntityDataForLongTransaction*>(
      accessor.dataForKind(nullptr, OdGiIndirectEntityAccessor::kLongTransaction));
  // Where the host offers no long transaction data, every entity counts as in the work set. With
  // the data but no open transaction, none does.
  if (!data) return true;
  (void)containerId;
  OdSmartPtr<OdGiDrawable> transaction = model->openDrawable(data->activeTransactionId(model->drawingDatabase()));
  return !transaction.isNull() && data->isInWorkSet(transaction.get(), childId);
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
    // Entries are matched by their attached node, so those without one, or whose node belongs to
    // another model, are passed over. The nodes must therefore exist already, which is why
    // regenerate calls this after collecting.
    if (auto* node = static_cast<OdGsNode*>(entry->attachedGsNode());
        node && node->model() == model && node->nodeKind() == kEntityNode)
      static_cast<OdGsEntityNode*>(node)->markInWorkSet();
  }
}

// ---- lights

void OdGsContainerNode::passLightsToVectorizer(OdGsBaseVectorizer& vectorizer) const {
  const OdGsViewImpl* view = vectorizer.view();
  // Rendering styles below 3 get no lights from the container.
  if (!view || view->renderingStyle() < 3) return;
  for (const OdGsLightNode* light : m_lights) {
    const OdGsLightNode::TraitsRecord* traits = light->lightTraits();
    if (!traits || !traits->isOn()) continue;
    const OdGeMatrix3d& placed = light->blockTransform();
    switch (traits->kind) {
      case OdGsLightNode::kDistant: {
        // A copy is transformed and the cached traits stay as recorded. Transforming them in place
        // would add the block transform again in every display pass.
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
        // A spot light aims from its position at its target, so both points have to move; a
        // distant light above has just a direction.
        data.target.transformBy(placed);
        vectorizer.addSpotLight(data);
        break;
      }
      default: break;
    }
  }
}

// ---- the spare cache

void OdGsContainerNode::moveCacheToSpare() {
  // An earlier spare copy is let go first, so a container holds one at most.
  if (holdsSpareCache()) dropSpareCache();
  if (!m_model || m_model->viewRecords().empty()) return;
  // The class of the first device among the model's views: metafiles serve its kind of device.
  const OdRxClass* key = nullptr;
  for (int i = 0; i < m_model->viewCount() && !key; ++i)
    if (const OdGsViewImpl* view = m_model->viewAt(i))
      if (const OdGsBaseVectorizeDevice* device = view->owningDevice()) key = device->classDescriptor();
  const auto& records = m_model->viewRecords();
  // Records are worth keeping only if at least one view has been regenerated and its record is not
  // invalid; otherwise the spare copy stays empty.
  const bool anyInUse = std::any_of(records.begin(), records.end(), [](const OdGsModelViewRecord& r) {
    return r.regenKind != 0 && !(r.validity & OdGsBaseModel::kRecordInvalid);
  });
  m_spare = SpareCopy();
  if (key && anyInUse) {
    m_spare.records = records;
    m_spare.marks = m_marks;
    m_spare.key = key;
  }
  // A collected container keeps its children, since their metafiles are about to be moved, and
  // clears the view words so that each view draws again. One not yet collected has nothing to keep
  // and is emptied.
  if (m_flags & kCollected)
    m_entries.clear();
  else
    dropCachedData(nullptr, nullptr, 0);
  std::size_t kept = 0;
  for (OdGsEntityNode* child : m_children) kept += child->moveMetafilesToSpare();
  for (std::size_t k = 0; k < kept; ++k) ++m_model->counters().spared;
  // Set even when no records were copied, so that dropSpareCache still reaches the children.
  m_flags |= kSpareHeld;
}

void OdGsContainerNode::dropSpareCache() {
  if (!holdsSpareCache()) return;
  m_spare = SpareCopy();
  for (OdGsEntityNode* child : m_children) child->dropSpareMetafiles();
  m_flags &= ~OdUInt32(kSpareHeld);
}

// ---- the update pass

bool OdGsContainerNode::collectChildren(OdGsRegenContext& context) {
  OdSmartPtr<OdGiDrawable> self = openOwnDrawable(context);
  // A drawable that cannot be opened leaves the container without new children but still marked as
  // collected, so it is not tried again in every pass.
  if (!self.isNull()) {
    OdStaticRxObject<ChildCollector> collector;
    collector.useGiContext(context.vectorizer.drawContext());
    collector.drawNestedDrawable(self.get());
    // Collected children are added behind those already in the list.
    m_children.reserve(m_children.size() + collector.found.size());
    // The children the view collects for itself are no change it has still to see.
    const OdUInt32 mark = m_flags & kChangeMark;
    for (const OdSmartPtr<OdGiDrawable>& child : collector.found) adoptChild(child.get(), false);
    m_flags = (m_flags & ~kChangeMark) | mark;
  }
  m_flags |= kCollected;
  if (!static_cast<const OdGiCommonDraw&>(context.vectorizer).isAbortRequested()) return true;
  // Stopped while collecting: nothing is kept, the next pass collects again.
  dropCachedData(nullptr, nullptr, 0);
  return false;
}

OdSmartPtr<OdGiDrawable> OdGsContainerNode::openOwnDrawable(const OdGsRegenContext& context) const {
  // The held object comes first; the identity is used when there is none, and needs a draw context
  // to fetch with. The result may be null.
  OdSmartPtr<OdGiDrawable> self = m_drawable;
  if (self.isNull() && m_id && context.vectorizer.drawContext())
    self = context.vectorizer.drawContext()->fetchDrawableForId(m_id);
  return self;
}

void OdGsContainerNode::restoreDrawOrder(OdGsRegenContext& context) {
  OdSmartPtr<OdGiDrawable> self = openOwnDrawable(context);
  // The list then stays as it is, front insertions included, and the next update tries again.
  if (self.isNull()) return;
  OdStaticRxObject<ChildCollector> collector;
  collector.useGiContext(context.vectorizer.drawContext());
  collector.drawNestedDrawable(self.get());
  // The drawable's own order; children it no longer draws fall out.
  std::vector<OdGsEntityNode*> ordered;
  ordered.reserve(m_children.size());
  for (const OdSmartPtr<OdGiDrawable>& drawable : collector.found) {
    auto* node = static_cast<OdGsNode*>(drawable->attachedGsNode());
    // The place found in the old list is emptied once its child is taken. Old children D, A, B
    // with a drawable that now draws A, D give A, D, and B is let go.
    auto it = m_children.end();
    if (node && node->model() == m_model && node->nodeKind() == kEntityNode)
      it = std::find(m_children.begin(), m_children.end(), static_cast<OdGsEntityNode*>(node));
    else
      it = std::find_if(m_children.begin(), m_children.end(),
                        [&](const OdGsEntityNode* c) { return c && c->holdsDrawable(drawable.get()); });
    // A drawable drawn twice finds its place already emptied and is listed once. Drawables that
    // have no child here are skipped, not adopted.
    if (it == m_children.end()) continue;
    (*it)->setNodeFlags(OdGsEntityNode::kFrontInsertion, false);
    ordered.push_back(*it);
    *it = nullptr;
  }
  for (OdGsEntityNode* gone : m_children)
    if (gone) {
      if (gone->firstThreadOnly() && m_categoryCount) --m_categoryCount;
      // The node's links are cleared first, because without a model letGo deletes it.
      forgetChild(gone);
      letGo(gone);
    }
  m_children.swap(ordered);
  invalidateViewEntries();
}

// The order at the start matters: dropped children are disposed of and the draw order restored
// before the view's word is judged, because restoring the order marks the words stale.
void OdGsContainerNode::regenerate(OdGsRegenContext& context) {
  applyViewMarks();
  OdGsBaseVectorizer& v = context.vectorizer;
  context.model.refreshLayerNode(context.view.owningDevice(), v.drawContext());
  purgeDroppedChildren();
  // Looking at the front child is enough, since insertions go to the front and carry the flag
  // until the order is restored.
  if (!m_children.empty() && (m_children.front()->nodeFlags() & OdGsEntityNode::kFrontInsertion))
    restoreDrawOrder(context);
  if (context.sharedData) context.sharedData->refreshLastViewFlag();
  const OdInt32 i = context.viewIndex;
  if (i < 0) return;
  const bool stale = viewEntryIsStale(i);
  // Decided before anything is collected: the block edited by a long transaction marks its work set.
  const bool workSetCheck = (m_flags & kWorkSetOwner) && !(m_flags & kCollected);
  const bool entryExists = std::size_t(i) < m_entries.size();
  // Some child asks to be redrawn in every update. That alone starts a pass for an up-to-date
  // view, except while the view is selecting.
  const bool volatileChildren = entryExists && (m_entries[std::size_t(i)] & OdGsEntityNode::kRegenEveryUpdate);
  if (!(m_flags & kCollected) || stale ||
      (!(context.view.stateFlags() & OdGsViewImpl::kSelecting) && volatileChildren)) {
    // Up to date for the view: only the children drawn in every update are drawn.
    context.passFlags = stale ? (context.passFlags & ~OdUInt32(OdGsRegenContext::kContainerUpToDate))
                              : (context.passFlags | OdGsRegenContext::kContainerUpToDate);
    OdGsBaseVectorizeDevice* device = context.view.owningDevice();
    const bool timed = device && (device->modeFlags() & OdGsBaseVectorizeDevice::kModeTimed);
    const auto started = std::chrono::steady_clock::now();
    // The workers of a parallel run share out the children collected here.
    if (((m_flags & kCollected) || collectChildren(context)) && !regenerateChildrenInParallel(context))
      regenerateChildren(context);
    if (timed)
      device->addRegenerationTime(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    context.passFlags &= ~OdUInt32(OdGsRegenContext::kContainerUpToDate);
  }
  // Runs after the first collecting pass only; before it, the children had no nodes to mark.
  if (workSetCheck && m_id) markWorkSetNodes(m_model, drawingDatabaseOf(context));
}

bool OdGsContainerNode::regenerateChildren(OdGsRegenContext& context) {
  const OdInt32 i = context.viewIndex;
  const OdGiCommonDraw& draw = context.vectorizer;
  // The list size stands for a pass that reached the end; any smaller value is the index of the
  // child it stopped at.
  std::size_t stopped = m_children.size();
  for (std::size_t at = 0; at < m_children.size(); ++at) {
    // Abort requests are honoured between children.
    if (draw.isAbortRequested() || !regenerateChild(m_children[at], context, this)) {
      stopped = at;
      break;
    }
  }
  // Done for an interrupted pass too, so the results gathered so far leave the shared state and
  // are not counted for another container.
  absorbChildResults(context);
  if (stopped == m_children.size()) {
    // Must follow absorbChildResults, which stores the dependencies but keeps an old stale bit.
    markViewEntry(true, i);
    return true;
  }
  // The child stopped at and the ones after it are out of date for the view; the entry stays
  // stale, aware of everything.
  const OdUInt32 changed = m_model ? m_model->viewChangedMask(i) : OdUInt32(kVpEverything);
  for (std::size_t rest = stopped; rest < m_children.size(); ++rest)
    m_children[rest]->dropCachedData(nullptr, &context.view, changed);
  storeViewDependencies(i, OdGsBaseModel::kEverything);
  // Stated outright, because storing into a word that did not exist yet would leave it looking
  // valid.
  markViewEntry(false, i);
  return false;
}

void OdGsContainerNode::absorbChildResults(OdGsRegenContext& context) {
  OdGsStateAccumulator gathered;
  if (OdGsUpdateState* state = context.currentState()) {
    context.mergeIntoState();
    gathered = state->accumulator();
    // The state's accumulator is emptied once it is copied; what stayed in it would be added to
    // the next container that merges into the same state.
    state->accumulator() = OdGsStateAccumulator();
  } else {
    context.mergeInto(gathered);
  }
  // Every child reported: the extents are what they cover now (an erased child's area goes).
  m_extents = gathered.extents;
  // Unlike the extents this only grows during updates, and returns to 0 when the whole cache is
  // dropped. The display pass widens dirty rectangles by it.
  if (gathered.lineweightIndex > m_lineweightIndex) m_lineweightIndex = gathered.lineweightIndex;
  storeViewDependencies(context.viewIndex, gathered.awareness);
}

bool OdGsContainerNode::regenerateChildrenInParallel(OdGsRegenContext& context) {
  OdGsMtContextPtr parallel = OdGsMtContext::makeMtContext(context, *this);
  // No parallel context means the run is not divided, and the caller regenerates the children one
  // after another.
  if (!parallel) return false;
  // Results are not absorbed on this path: the caller goes on to regenerateChildren, which absorbs
  // them once at its end.
  if (!parallel->run()) {
    // What the workers did stays; the children they left are regenerated in turn.
    refreshSpatialIndex();
    return false;
  }
  absorbChildResults(context);
  markViewEntry(true, context.viewIndex);
  refreshSpatialIndex();
  return true;
}

// Brings index and flags in line with the children. The flag has to be exact, because
// markVisibleChildren tests singly just those children that do not carry it.
void OdGsContainerNode::refreshSpatialIndex() {
  if (!ownSpatialIndex()) return;
  for (OdGsEntityNode* child : m_children) {
    OdGeExtents3d box;
    // A child stays out of the index when it is empty, has no cached extents or is refused by the
    // index. If it was filed before, the old entry is removed.
    const bool filed = !child->isEmptyNode() && child->cachedExtents(box) && m_index->fileEntry(child, box);
    if (!filed && (child->nodeFlags() & OdGsEntityNode::kInSpatialIndex)) m_index->removeEntry(child);
    child->setNodeFlags(OdGsEntityNode::kInSpatialIndex, filed);
  }
}

// ---- the display pass

OdGsDCRect OdGsContainerNode::widenRectByLineweight(const OdGsDCRect& rect, const OdGsViewImpl& view,
                                                    OdUInt32 lineweightIndex) {
  if (lineweightIndex == 0) return rect;
  const int w = view.lineweightToPixels(lineweightFromIndex(lineweightIndex));
  if (w <= 1) return rect;
  // Half the width, rounded up, since a line reaches to both sides of its geometry. A width of 5
  // pixels gives 3, so a rectangle from 10 to 20 becomes 7 to 23.
  const int by = w / 2 + w % 2;
  return OdGsDCRect{rect.minX - by, rect.minY - by, rect.maxX + by, rect.maxY + by};
}

bool OdGsContainerNode::showsChild(const OdGsEntityNode* child, const OdSiShape& shape) const {
  // Unbounded extents may meet anything.
  if (child->nodeFlags() & OdGsEntityNode::kExtentsUnbounded) return true;
  OdGeExtents3d box;
  // A child with bounded extents but none cached yet is not shown.
  return child->cachedExtents(box) && shape.testBoxSecond(box, false, geDefaultTolerance);
}

// A set bit means not wanted so far and a cleared one means show. Calls for several shapes
// therefore add up, and a child already found is not tested again.
void OdGsContainerNode::markVisibleChildren(const OdSiShape& shape, OdInt32 bit) {
  // Counts the zeros below the bit, so 8 gives slot 3. The unsigned cast keeps this right for slot
  // 31, whose bit makes the signed value negative.
  const int slot = std::countr_zero(OdUInt32(bit));
  // The index names the filed children that may meet the shape; those it does not hold (beyond
  // its range) are tested in turn.
  std::vector<const void*> near;
  if (m_index) m_index->queryShape(shape, near);
  for (const void* entry : near) {
    auto* child = static_cast<OdGsEntityNode*>(const_cast<void*>(entry));
    // The index answers roughly, so its candidates are still tested against their own extents.
    if ((child->passMask() & bit) && showsChild(child, shape)) child->clearPassBit(slot);
  }
  for (OdGsEntityNode* child : m_children)
    if ((!m_index || !(child->nodeFlags() & OdGsEntityNode::kInSpatialIndex)) && (child->passMask() & bit) &&
        showsChild(child, shape))
      child->clearPassBit(slot);
}

void OdGsContainerNode::displayChildren(OdGsDisplayContext& context, const std::vector<OdGsEntityNode*>& shown,
                                        std::size_t from) {
  const OdGiCommonDraw& draw = context.vectorizer;
  m_resume = nullptr;
  // Highlighted children are shown after the others, so that nothing covers them.
  const bool twoWalks = (m_flags & kHighlighted) != 0;
  // For A, b, C, d with b and d highlighted, the first walk shows A and C and notes index 1 with a
  // count of 2; the second starts at b, shows b and d, and ends when the count reaches 0.
  std::size_t firstLit = shown.size();
  std::size_t lit = 0;
  for (std::size_t at = from; at < shown.size(); ++at) {
    OdGsEntityNode* child = shown[at];
    if (twoWalks && (child->flags() & OdGsEntityNode::kHighlighted)) {
      if (lit++ == 0) firstLit = at;
      continue;
    }
    if (draw.isAbortRequested()) {
      // The child not yet shown is remembered, and playCached takes the next pass up from it.
      m_resume = child;
      return;
    }
    context.displayChild(this, child);
    ++m_shown;
  }
  for (std::size_t at = firstLit; lit > 0 && at < shown.size(); ++at) {
    OdGsEntityNode* child = shown[at];
    if (!(child->flags() & OdGsEntityNode::kHighlighted)) continue;
    if (draw.isAbortRequested()) {
      m_resume = child;
      return;
    }
    context.displayChild(this, child);
    ++m_shown;
    --lit;
  }
}

void OdGsContainerNode::displayAllChildren(OdGsDisplayContext& context) { displayChildren(context, m_children, 0); }

void OdGsContainerNode::displayMarkedChildren(OdGsDisplayContext& context, OdInt32 bit, std::size_t from) {
  // The marked children are listed before any is shown, so the order of the child list is kept and
  // the bits can be set again for exactly these.
  std::vector<OdGsEntityNode*> marked;
  marked.reserve(m_children.size());
  for (std::size_t at = from; at < m_children.size(); ++at)
    if (!(m_children[at]->passMask() & bit)) marked.push_back(m_children[at]);
  displayChildren(context, marked, 0);
  // Shown, or left for the next pass: the bit is set again.
  const int slot = std::countr_zero(OdUInt32(bit));
  for (OdGsEntityNode* child : marked) child->setPassBit(slot);
}

void OdGsContainerNode::playCached(OdGsDisplayContext& context) {
  passLightsToVectorizer(context.vectorizer);
  OdGsBaseVectorizer& v = context.vectorizer;
  // The container's highlighting is in force while its children are shown: at the top level, or
  // inside a drawing that is highlighted already.
  OdGsHighlightingFlagScope highlight(v, (m_flags & kHighlighted) && (!v.currentDescriptor() || v.isHighlighting()));
  m_shown = 0;
  OdGeExtents3d extents;
  // Without an index (none installed) each child is tested as the index would answer.
  if (m_index ? !m_index->indexExtents(extents) : !m_extents.isNonEmpty()) {
    displayAllChildren(context);
    return;
  }
  if (m_extents.isNonEmpty()) extents.includeExtents(m_extents);
  // There are 32 pass bits for the workers, so the index wraps: worker 33 uses slot 1.
  const int slot = v.workerIndex() & 31;
  const OdInt32 bit = OdInt32(OdUInt32(1) << slot);
  const OdSiShape* const heldShape = context.queryShape;
  // Nested containers read the query shape from the context, so the outer one is put back on every
  // way out of this method, early returns included.
  struct RestoreShape {
    OdGsDisplayContext& c;
    const OdSiShape* shape;
    ~RestoreShape() { c.queryShape = shape; }
  } restoreShape{context, heldShape};
  ViewQueryShapes shapes;
  // The device's dirty rectangles the view meets, unless an outer container chose the shape.
  std::vector<OdGsDCRect> rects;
  if (!heldShape)
    if (const OdGsBaseVectorizeDevice* device = context.view.owningDevice()) {
      const OdGsDCRect view = context.view.deviceBoundingRect();
      // Edges count as meeting: for a view from 0 to 99, a rectangle starting at 99 is kept and
      // one starting at 100 is not.
      for (const OdGsDCRect& r : device->invalidRects())
        if (r.minX <= view.maxX && view.minX <= r.maxX && r.minY <= view.maxY && view.minY <= r.maxY)
          rects.push_back(r);
    }
  if (context.view.renderingStyle() != 0 && rects.empty()) {
    // One shape: the children the index finds in it are shown.
    const OdSiShape* shape = shapes.buildForDeviceRect(context.view, extents, 0, nullptr);
    context.queryShape = shape;
    // No bits are prepared on this path. It relies on their being set between passes, which is how
    // displayMarkedChildren leaves them.
    markVisibleChildren(*shape, bit);
    m_resume = m_children.empty() ? nullptr : m_children.front();
    displayMarkedChildren(context, bit, 0);
    return;
  }
  // Children from where an interrupted pass stopped are not shown until a query finds them.
  std::size_t resumeAt = m_children.size();
  // A remembered child that is no longer in the list gives the list size, the same as having none
  // to resume from.
  if (m_resume) resumeAt = std::size_t(std::find(m_children.begin(), m_children.end(), m_resume) - m_children.begin());
  markPassVisits(m_children, resumeAt, slot);
  m_resume = nullptr;
  if (!static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) {
    // The context's shape stays null with several rectangles, since rectangles are gathered only
    // when no shape was held. Containers nested below then gather them for themselves.
    if (rects.size() >= 2) {
      for (const OdGsDCRect& r : rects) {
        // Widened first, because a thick line can reach into the rectangle while its extents lie
        // outside.
        const OdGsDCRect w = widenRectByLineweight(r, context.view, m_lineweightIndex);
        const OdGsDCPoint corners[2] = {{w.minX, w.minY}, {w.maxX, w.maxY}};
        markVisibleChildren(*shapes.buildForDeviceRect(context.view, extents, 2, corners), bit);
      }
    } else {
      const OdSiShape* shape = nullptr;
      if (rects.size() == 1) {
        const OdGsDCRect w = widenRectByLineweight(rects.front(), context.view, m_lineweightIndex);
        const OdGsDCPoint corners[2] = {{w.minX, w.minY}, {w.maxX, w.maxY}};
        shape = shapes.buildForDeviceRect(context.view, extents, 2, corners);
      } else {
        shape = shapes.buildForDeviceRect(context.view, extents, 0, nullptr);
      }
      // From here nested containers find a shape already chosen and do not look at the device's
      // rectangles.
      context.queryShape = shape;
      if (shape->testBoxFirst(extents, false, geDefaultTolerance)) {
        // Wholly inside: nested containers test nothing either.
        context.queryShape = &OdSi::overallSpace();
        displayAllChildren(context);
        return;
      }
      markVisibleChildren(*shape, bit);
    }
  }
  // Shows what the queries marked, in child order, and sets those bits again for the next pass.
  displayMarkedChildren(context, bit, 0);
}

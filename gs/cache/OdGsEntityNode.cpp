/*
 * Keeps the recordings made when a drawable is drawn and decides for a view whether one of them
 * can be replayed or the drawable must be drawn again. regenerate() tries the view's own
 * recording, then that recording without newly frozen layers, then another view's, then the spare
 * slot, and draws when none of them serves. storeMetafile() files the result by its awareness
 * mask: one recording for all views, one per regeneration kind, or one per view. Playing and
 * selection look recordings up in the same slot through metafileForView() and store nothing there.
 * The node's merged extents, lineweight index and spatial index entry are brought up to date when
 * a new recording is kept.
 */
#include "gs/cache/OdGsEntityNode.h"

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "gi/stages/OdGiSelectProc.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <iterator>
#include <optional>
#include <functional>

ODRX_DEFINE_RTTI(OdGsEntityNode, OdGsNode, OD_T("OdGsEntityNode"))

OdGsEntityNode* OdGsEntityNode::makeEntityNodeFor(OdGsBaseModel* model, const OdGiDrawable* drawable) {
  // The drawable is asked without a traits object, so just its returned flags count. Without bit 0
  // no node is made and the caller gets null.
  if (!drawable || !(drawable->setDrawTraits(nullptr) & 0x1)) return nullptr;
  // A node the model supplies is returned as it is; the attachment below applies to the plain node
  // alone.
  if (model)
    if (OdGsEntityNode* special = model->makeSpecialEntityNode(drawable)) return special;
  auto* node = new OdGsEntityNode(model, drawable);
  node->attachToDrawable(const_cast<OdGiDrawable*>(drawable));
  return node;
}

// A database-resident drawable is remembered by its id and fetched again when it is needed; any
// other is held directly. openDrawable() relies on this split, and kPersistentId records which
// side applies.
OdGsEntityNode::OdGsEntityNode(OdGsBaseModel* model, const OdGiDrawable* drawable) : OdGsNode(model) {
  linkToModel();
  if (!drawable) return;
  if (drawable->isDatabaseResident()) {
    m_id = drawable->objectIdentity();
    m_flags |= kPersistentId;
  } else {
    m_drawable = const_cast<OdGiDrawable*>(drawable);
  }
}

OdGsEntityNode::~OdGsEntityNode() {
  // The drawable must not keep a pointer to a node that is gone.
  if (!(m_flags & kAttached) || !m_attachedTo) return;
  // Takes the same lock as attachToDrawable(), so that the test and the reset below cannot
  // interleave with another node attaching itself to the drawable.
  std::optional<OdGsLazyLockScope> scope;
  if (m_model && OdGsLazyLock::threadsRun()) scope.emplace(m_model->record().lock(OdGsModelRecord::kNodeLists));
  // A node made later for the same drawable may have taken the attachment over. Its pointer must
  // survive this node's end.
  if (m_attachedTo->attachedGsNode() == this) m_attachedTo->attachGsNode(nullptr);
}

// The last node to attach wins on the drawable's side, while every attached node remembers the
// drawable in m_attachedTo for its destructor.
void OdGsEntityNode::attachToDrawable(OdGiDrawable* drawable) {
  if (!drawable) return;
  m_flags |= kAttached;
  m_attachedTo = drawable;
  {
    // Nodes of one drawable in the blocks of several references are made on several threads.
    std::optional<OdGsLazyLockScope> scope;
    if (m_model && OdGsLazyLock::threadsRun()) scope.emplace(m_model->record().lock(OdGsModelRecord::kNodeLists));
    drawable->attachGsNode(this);
  }
  // The node of a non-resident drawable starts as invalid in all views. regenerate() clears the
  // flag once a recording serves the view or a new one is kept.
  if (!drawable->isDatabaseResident()) m_flags |= kInvalidEverywhere;
}

// Moves the back pointer alone, so that the destructor looks at the replacement and not at the old
// object. The id or drawable held for drawing stays, and a node that is not attached ignores the
// call.
void OdGsEntityNode::drawableReplaced(OdGiDrawable* replacement) {
  if (!(m_flags & kAttached) || !replacement) return;
  m_attachedTo = replacement;
}

// Forgets the drawable completely. With kAttached cleared the destructor does not touch the dead
// object, and openDrawable() returns null, so regenerate() can still serve old recordings but
// draws nothing new.
void OdGsEntityNode::drawableGone() {
  m_flags &= ~kAttached;
  m_attachedTo = nullptr;
  m_drawable = nullptr;
  m_id = nullptr;
  m_flags &= ~kPersistentId;
}

// kHighlightedWhole is set only together with kHighlighted. The branch goes when highlighting ends
// or covers the whole node; markHighlighted(true, false) keeps it, because it tells which parts
// are lit.
void OdGsEntityNode::markHighlighted(bool on, bool whole) {
  m_flags = on ? (m_flags | kHighlighted) : (m_flags & ~OdUInt32(kHighlighted));
  m_flags = (on && whole) ? (m_flags | kHighlightedWhole) : (m_flags & ~OdUInt32(kHighlightedWhole));
  if (!on || whole) m_highlight = nullptr;
}

// The output is written in either case; the result says whether it may be used. Extents that are
// valid but flagged unbounded answer false.
bool OdGsEntityNode::cachedExtents(OdGeExtents3d& extents) const {
  extents = m_extents;
  return (m_flags & (kExtentsValid | kExtentsUnbounded)) == kExtentsValid;
}

// Unlike drawableGone(), this leaves kAttached and m_attachedTo alone: the drawable still exists,
// and the destructor must still clear its pointer to this node.
void OdGsEntityNode::detachDrawable() {
  m_id = nullptr;
  m_drawable = nullptr;
  m_flags &= ~OdUInt32(kPersistentId);
}

bool OdGsEntityNode::hasStaleLayersInView(const OdGsViewImpl* view) const {
  if (!view || !m_model) return false;
  const OdInt32 i = view->localViewportIdIn(m_model);
  const MetafilePtr m = metafileForView(i);
  return m && m->hasStaleLayer(i);
}

// Without a view the merged extents of the node are given, otherwise those of the one recording
// the view uses. When a view has no recording or an empty one, the output is left untouched.
bool OdGsEntityNode::extentsForView(const OdGsViewImpl* view, OdGeExtents3d& extents) const {
  if (!view) return cachedExtents(extents);
  const MetafilePtr m = metafileForView(m_model ? view->localViewportIdIn(m_model) : -1);
  if (!m || !m->extents.isNonEmpty()) return false;
  extents = m->extents;
  return true;
}

// Reads the layer state of viewport 0, not that of a particular view. A chunk without a layer node
// counts as visible. Kind 3 accepts layers that are off, the other kinds do not. A layer that is
// on but not plottable is hidden with plotGeneration true and visible with it false.
bool OdGsEntityNode::Metafile::hasVisibleChunk(bool plotGeneration, int kind) const {
  for (const OdGsMetafileChain& chunk : chunks) {
    if (!chunk.geometry()) continue;
    if (!chunk.layerNode) return true;
    const OdUInt32 state = chunk.layerNode->stateForViewport(0).layerFlags;
    const bool off = (state & kGiLayerOff) != 0;
    if ((off && kind == 3) || (!off && ((state & kGiLayerPlottable) || !plotGeneration))) return true;
  }
  return false;
}

bool OdGsEntityNode::layerIsStaleForView(const OdGsLayerNode* layer, OdInt32 viewIndex) {
  if (!layer) return false;
  const std::size_t records = layer->viewportRecordCount();
  // Neither the common traits nor a viewport record has been read yet, so the layer counts as
  // stale for any index.
  if (layer->traitsForViewport(0).layerFlags == OdGsLayerNode::kUnread && records == 0) return true;
  // Some records exist but too few to reach this index: 2 records with viewIndex 3 is stale, while
  // 3 records go on to the state test below. With no records at all this test does not apply.
  if (viewIndex != 0 && records > 0 && records < std::size_t(viewIndex)) return true;
  return (layer->stateForViewport(viewIndex).layerFlags & 0x80000000u) != 0;
}

bool OdGsEntityNode::Metafile::hasStaleLayer(OdInt32 viewIndex) const {
  for (const OdGsMetafileChain& chunk : chunks)
    if (layerIsStaleForView(chunk.layerNode, viewIndex)) return true;
  return false;
}

bool OdGsEntityNode::Metafile::hasFlaggedLayer() const {
  for (const OdGsMetafileChain& chunk : chunks)
    if (chunk.layerNode && (chunk.layerNode->flags() & OdGsLayerNode::kFrozenInSomeView)) return true;
  return false;
}

// Drops the view's recording when one of its layers is stale. The old area is invalidated first,
// because its extents are read from the recording that is about to go. The spare recordings are
// purged even when nothing was dropped.
void OdGsEntityNode::resetViewData(const OdGsViewImpl* view) {
  if (!view || !m_model) return;
  const OdInt32 i = view->localViewportIdIn(m_model);
  const MetafilePtr m = metafileForView(i);
  if (m && m->hasStaleLayer(i)) {
    if (m->extents.isNonEmpty())
      const_cast<OdGsViewImpl*>(view)->invalidateExtentsRegion(m->extents, int(packedStateValue()));
    if (m_slot.isArray()) {
      // One recording can stand in several entries under the same pointer, for instance after
      // borrowing, so all entries that hold it are reset and not just the view's own.
      for (std::size_t at = 0; at < m_slot.entries().size(); ++at)
        if (m_slot.entries()[at] == m) m_slot.resetEntry(at);
    } else {
      m_slot.clear();
    }
  }
  purgeSpareMetafiles();
}

// Valid extents alone make the node count as drawn. Otherwise a single chunk with geometry in any
// recording is enough.
bool OdGsEntityNode::isEmptyNode() const {
  if (m_flags & kExtentsValid) return false;
  bool drawn = false;
  m_slot.forEach([&](const MetafilePtr& m) {
    for (const OdGsMetafileChain& chunk : m->chunks)
      if (chunk.geometry()) drawn = true;
  });
  return !drawn;
}

// The lineweight is unsigned only on the way: callers cast it back to int for
// invalidateExtentsRegion(), so a negative value would come through unchanged.
OdUInt32 OdGsEntityNode::packedStateValue() const { return OdUInt32(lineweightFromIndex(m_lineweightIndex)); }

// Answers null when the node holds neither a drawable nor an id, or when the vectorizer has no
// context to fetch the id with. The caller must test for it.
OdSmartPtr<OdGiDrawable> OdGsEntityNode::openDrawable(const OdGsRegenContext& context) const {
  if (!m_drawable.isNull()) return m_drawable;
  if (!m_id) return OdSmartPtr<OdGiDrawable>();
  OdGiContext* gi = context.vectorizer.drawContext();
  return gi ? gi->fetchDrawableForId(m_id) : OdSmartPtr<OdGiDrawable>();
}

// ---- the slot

void OdGsEntityNode::MetafileSlot::clear() {
  m_single.reset();
  m_entries.clear();
  // Mode 0 stands for one untagged recording that serves all views; holdPlainSingle() clears the
  // slot first to get exactly this mode.
  m_mode = 0;
}

// Returns how many recordings remain. Stale array entries become null in place and are not erased,
// because the position is the view index or the kind: a stale first and a reusable second entry
// leave a null and the second, and the result is 1. When nothing remains, the mode is reset too.
std::size_t OdGsEntityNode::MetafileSlot::purgeStale() {
  std::size_t kept = 0;
  if (isArray()) {
    for (MetafilePtr& m : m_entries) {
      if (m && !isReusableMetafile(m)) m.reset();
      if (m) ++kept;
    }
  } else if (m_single) {
    if (!isReusableMetafile(m_single)) m_single.reset();
    kept = m_single ? 1 : 0;
  }
  if (kept == 0) clear();
  return kept;
}

void OdGsEntityNode::MetafileSlot::makeArray() {
  if (isArray()) return;
  if (isKindTaggedSingle()) {
    int kind = 2;
    MetafilePtr kept = singleWithKind(kind);
    m_single.reset();
    // The position is the kind minus 2: a single recording of kind 3 becomes entry 1 of an array
    // of two, with entry 0 null.
    m_entries.assign(std::size_t(kind - 2) + 1, MetafilePtr());
    m_entries[std::size_t(kind - 2)] = kept;
  } else {
    // An untagged single is discarded, since nothing tells which array position it would belong
    // to.
    m_single.reset();
    m_entries.clear();
  }
  m_mode = kArray | (m_mode & (kKindAware | kKindBits | 0xC0));
}

// Grows the array with null entries up to the index and never shrinks it.
void OdGsEntityNode::MetafileSlot::setAt(std::size_t index, const MetafilePtr& metafile) {
  if (m_entries.size() <= index) m_entries.resize(index + 1);
  m_entries[index] = metafile;
}

// Accepts kinds 2 to 4 and refuses a slot that is already per view; on false the slot is unchanged
// and storeMetafile() goes on to the per-view form. For example, a slot holding a single of kind 2
// that receives kind 3 becomes an array with the old recording at 0 and the new one at 1, and both
// kind bits are set.
bool OdGsEntityNode::MetafileSlot::setForKind(const MetafilePtr& metafile, int kind) {
  if (kind < 2 || kind > 4 || isPerView()) return false;
  const OdUInt8 bit = OdUInt8(kKind2 << (kind - 2));
  if (isArray()) {
    setAt(std::size_t(kind - 2), metafile);
  } else if (isKindTaggedSingle() && (m_mode & kKindBits) != bit) {
    makeArray();
    setAt(std::size_t(kind - 2), metafile);
  } else {
    // An empty slot, an untagged single and a single of the same kind all end here: the new
    // recording takes the place and the kind bit set below tags it.
    m_single = metafile;
  }
  m_mode |= bit;
  // The flag is only ever added here, so it describes the slot as a whole; awarenessAt() reads it
  // instead of asking an entry.
  if (metafile && (metafile->awareness & kVpRegenKind)) m_mode |= kKindAware;
  return true;
}

void OdGsEntityNode::MetafileSlot::holdPlainSingle(const MetafilePtr& metafile) {
  clear();
  m_single = metafile;
}

// Kind 4 is also the answer when no kind bit is set, so callers make sure first that the slot
// holds a tagged single.
OdGsEntityNode::MetafilePtr OdGsEntityNode::MetafileSlot::singleWithKind(int& kind) const {
  kind = (m_mode & kKind2) ? 2 : (m_mode & kKind3) ? 3 : 4;
  return m_single;
}

OdUInt32 OdGsEntityNode::MetafileSlot::awarenessAt(std::size_t index) const {
  if (!isArray()) return m_single ? m_single->awareness : 0;
  // By-kind arrays give one answer for the whole slot, whatever the index and even for a null
  // entry. dropCachedData() therefore asks this method about per-view slots only and looks at the
  // entry itself for the others.
  if (isPerKind()) return (m_mode & kKindAware) ? 6 : 4;
  return index < m_entries.size() && m_entries[index] ? m_entries[index]->awareness : 0;
}

// The order of the tests matters. A per-view slot is an array as well, so it must be recognised
// before the by-kind branch: there the index selects the entry, while in a by-kind array kind 3
// selects entry 1 and the index is ignored. An untagged single ignores both arguments.
OdGsEntityNode::MetafilePtr OdGsEntityNode::MetafileSlot::lookup(std::size_t index, int kind) const {
  if (isPerView()) return index < m_entries.size() ? m_entries[index] : MetafilePtr();
  if (isPlainSingle()) return m_single;
  if (kind < 2) return MetafilePtr();
  if (isArray()) return std::size_t(kind - 2) < m_entries.size() ? m_entries[std::size_t(kind - 2)] : MetafilePtr();
  int held = 0;
  MetafilePtr m = singleWithKind(held);
  return held == kind ? m : MetafilePtr();
}

// Takes the entries over as they are and drops what the slot held, so the caller must already have
// copied across whatever is to survive.
void OdGsEntityNode::MetafileSlot::becomePerView(std::vector<MetafilePtr> entries) {
  m_single.reset();
  m_entries = std::move(entries);
  m_mode = OdUInt8((m_mode & kKeptBits) | kArray | kPerView);
}

// The entry is nulled rather than erased, which keeps the positions of the others; an index beyond
// the array is ignored.
void OdGsEntityNode::MetafileSlot::resetEntry(std::size_t index) {
  if (index < m_entries.size()) m_entries[index].reset();
}

// Gives null when the mask holds any dependency besides these three; regenerate() then keeps the
// empty recording it has just made.
OdGsEntityNode::MetafilePtr OdGsEntityNode::sharedEmptyMetafile(OdUInt32 awareness) {
  if (awareness & ~OdUInt32(kVpRegenKind | kVpRenderStyle | kVpFrozenLayers)) return MetafilePtr();
  // Eight masks at most; made on first use and shared by every model of the process.
  static std::mutex lock;
  static std::map<OdUInt32, MetafilePtr> empties;
  std::lock_guard<std::mutex> guard(lock);
  // The first request for a mask inserts a null pointer. It is filled under the same lock, so no
  // other thread can pick up the null.
  MetafilePtr& m = empties[awareness];
  if (!m) {
    auto made = std::make_shared<Metafile>();
    made->awareness = awareness;
    m = made;
  }
  return m;
}

// ---- the node's metafiles

int OdGsEntityNode::kindOfView(OdInt32 viewIndex, const OdGsViewImpl* view) const {
  // The model's record for the index decides before the view does. A view that reports 0 counts as
  // kind 2. With neither a record nor a view the answer is 0, for which a by-kind slot has no
  // recording.
  if (m_model)
    if (const OdGsModelViewRecord* record = m_model->viewRecord(viewIndex)) return record->regenKind;
  if (view) return view->regenerationKind() != 0 ? view->regenerationKind() : 2;
  return 0;
}

// A negative index means the view has no place in the model, and then only an untagged single can
// serve it. The kind is worked out just for by-kind slots, as the other forms ignore it.
OdGsEntityNode::MetafilePtr OdGsEntityNode::metafileForView(OdInt32 viewIndex) const {
  if (viewIndex < 0) return m_slot.isPlainSingle() ? m_slot.single() : MetafilePtr();
  return m_slot.lookup(std::size_t(viewIndex),
                       m_slot.isPerView() || m_slot.isPlainSingle() ? 0 : kindOfView(viewIndex, nullptr));
}

// A recording stays valid while none of the properties it depends on has changed. One aware of
// kVpRegenKind and kVpWorldToEye survives a changed mask of kVpFrozenLayers but not one that
// contains kVpWorldToEye.
OdGsEntityNode::MetafilePtr OdGsEntityNode::validMetafileForView(OdInt32 viewIndex, OdUInt32 changedMask) const {
  MetafilePtr m = metafileForView(viewIndex);
  if (m && (m->awareness & changedMask) == 0) return m;
  return MetafilePtr();
}

OdUInt32 OdGsEntityNode::awarenessForView(OdInt32 viewIndex) const {
  MetafilePtr m = metafileForView(viewIndex);
  return m ? m->awareness : 0;
}

bool OdGsEntityNode::dependsOnLayer(OdDbIdStub* layerId) const {
  auto uses = [layerId](const MetafilePtr& m) {
    // The search needs the layer list sorted in std::less order. recordedMetafile() takes the list
    // from endRecording() unchanged, so the order has to be right when it arrives.
    return m && std::binary_search(m->layers.begin(), m->layers.end(), layerId, std::less<OdDbIdStub*>());
  };
  bool found = false;
  m_slot.forEach([&](const MetafilePtr& m) { found = found || uses(m); });
  return found;
}

// Looks in per-view slots only, as the other forms already share their recordings between views.
// The result is the other view's own pointer and not a copy, so both entries refer to one
// recording afterwards.
OdGsEntityNode::MetafilePtr OdGsEntityNode::borrowFromOtherView(const OdGsRegenContext& context) const {
  const OdGsModelViewRecord* here = context.model.viewRecord(context.viewIndex);
  if (!here) return MetafilePtr();
  if (!m_slot.isPerView()) return MetafilePtr();
  const std::vector<MetafilePtr>& entries = m_slot.entries();
  // The decrement sits in the condition because j is unsigned: three entries are visited as 2, 1,
  // 0 and the loop ends without wrapping.
  for (std::size_t j = entries.size(); j-- > 0;) {
    if (OdInt32(j) == context.viewIndex || !entries[j]) continue;
    const OdGsModelViewRecord* there = context.model.viewRecord(OdInt32(j));
    if (!there) continue;
    const OdUInt32 aware = entries[j]->awareness;
    // A view's recordings match its record once its update pass has visited them: equal in
    // every property the recording depends on means valid here.
    if ((here->differenceMask(*there) & aware) == 0) return entries[j];
  }
  return MetafilePtr();
}

// Adapts the view's recording when layers have been frozen since and nothing else it depends on
// has changed. Recorded with A frozen and now A and B, the chunks on B are left out. Recorded with
// A and B and now only A, null is returned and the layer B must be drawn.
OdGsEntityNode::MetafilePtr OdGsEntityNode::dropFrozenLayerChunks(const OdGsRegenContext& context) const {
  MetafilePtr m = metafileForView(context.viewIndex);
  if (!m || (m->awareness & context.changedMask) != kVpFrozenLayers) return MetafilePtr();
  // Both std::includes() and the binary search below need this list sorted, and the list stored in
  // the recording as well.
  const std::vector<OdDbIdStub*>& frozen = context.view.frozenLayersInView();
  // Layers thawed since: what they hold was never recorded.
  if (!std::includes(frozen.begin(), frozen.end(), m->frozenLayers.begin(), m->frozenLayers.end()))
    return MetafilePtr();
  // A new recording is built because the old one may be shared with other views in which these
  // layers are still visible.
  auto adapted = std::make_shared<Metafile>();
  adapted->awareness = m->awareness;
  adapted->frozenLayers = frozen;
  adapted->layers = m->layers;
  for (const OdGsMetafileChain& chunk : m->chunks)
    if (!chunk.layer || !std::binary_search(frozen.begin(), frozen.end(), chunk.layer))
      adapted->chunks.push_back(chunk);
  // Extents stay those of the whole drawing when chunks were dropped: they only ever widen.
  adapted->extents = adapted->chunks.empty() ? OdGeExtents3d() : m->extents;
  return adapted;
}

// A view without an index stores nothing. The slot must be an array before setAt() is used, since
// setAt() does not change the mode.
void OdGsEntityNode::storeMetafileAt(OdInt32 viewIndex, const MetafilePtr& metafile) {
  if (viewIndex < 0) return;
  m_slot.makeArray();
  m_slot.setAt(std::size_t(viewIndex), metafile);
}

void OdGsEntityNode::convertToPerViewSlot(const OdGsRegenContext& context) {
  if (m_slot.isPerView()) return;
  const OdInt32 highest = context.sharedData ? context.sharedData->highestViewIndex : context.viewIndex;
  // Sized for the highest view index in use, so that recordings kept by kind can be handed to all
  // those views at once: highest 2 with current view 3 gives 4 entries.
  const std::size_t n = std::size_t(std::max(highest, context.viewIndex) + 1);
  std::vector<MetafilePtr> entries(n);
  // Metafiles kept by kind go to the views of that kind; a plain single is not carried over.
  if (!m_slot.isPlainSingle())
    for (std::size_t j = 0; j < n; ++j) {
      const OdGsModelViewRecord* record = context.model.viewRecord(OdInt32(j));
      if (record) entries[j] = m_slot.lookup(j, record->regenKind);
    }
  // The switch comes last because the lookups above still read the slot in its by-kind form.
  m_slot.becomePerView(std::move(entries));
}

void OdGsEntityNode::storeMetafile(const OdGsRegenContext& context, const MetafilePtr& metafile) {
  const OdInt32 i = context.viewIndex;
  // Once per view, the slot stays per view here, even for a recording that depends on nothing.
  if (m_slot.isPerView()) {
    storeMetafileAt(i, metafile);
    return;
  }
  const OdUInt32 aware = metafile->awareness;
  // Depends on nothing: serves every view.
  if (aware == 0) {
    m_slot.holdPlainSingle(metafile);
    return;
  }
  // Depends on the kind of regeneration (and rendering style) only: serves the views of its kind.
  if ((aware & ~OdUInt32(kVpRegenKind | kVpRenderStyle)) == 0 &&
      m_slot.setForKind(metafile, kindOfView(i, &context.view)))
    return;
  // Anything else was drawn for this view's camera and serves another view only when borrowed.
  convertToPerViewSlot(context);
  storeMetafileAt(i, metafile);
}

// Sets the current recordings aside for reuseSpareMetafile() and returns how many of them are
// still reusable. clear() then gives the slot a known empty state with mode 0, whatever the move
// left behind.
std::size_t OdGsEntityNode::moveMetafilesToSpare() {
  m_spare = std::move(m_slot);
  m_slot.clear();
  return m_spare.purgeStale();
}

// Adopts a recording set aside earlier if it was made under a saved view record that matches the
// current one. The spare slot is not emptied, so later views can adopt from it too.
bool OdGsEntityNode::reuseSpareMetafile(const OdGsRegenContext& context) {
  if (!m_spare.single() && m_spare.entries().empty()) return false;
  const OdGsContainerNode* root = nullptr;
  if (context.sharedData && context.sharedData->rootNode && context.sharedData->rootNode->nodeKind() == kContainerNode)
    root = static_cast<const OdGsContainerNode*>(context.sharedData->rootNode);
  const OdGsContainerNode::SpareCopy* copy = root ? root->spareCopy() : nullptr;
  const OdGsBaseVectorizeDevice* device = context.view.owningDevice();
  // The saved records count only for a device whose class descriptor equals the key they were
  // saved with.
  if (!copy || !device || copy->key != device->classDescriptor()) return false;
  const OdGsModelViewRecord* current = context.model.viewRecord(context.viewIndex);
  if (!current) return false;
  const auto inUse = [](const OdGsModelViewRecord& r) {
    return r.regenKind != 0 && !(r.validity & OdGsBaseModel::kRecordInvalid);
  };
  // Drawn for the saved record: it serves the view when every property it depends on is equal.
  const auto serves = [&](const MetafilePtr& m, const OdGsModelViewRecord& saved) {
    // A recording bound to one viewport is never adopted. A saved record that has no kind or is
    // marked invalid proves nothing about the recording, so it is refused even when the awareness
    // is 0.
    return m && !(m->awareness & kVpViewportId) && inUse(saved) &&
           (m->awareness == 0 || (current->differenceMask(saved) & m->awareness) == 0);
  };
  MetafilePtr adopted;
  const auto& saved = copy->records;
  if (m_spare.isPerView()) {
    const auto& entries = m_spare.entries();
    // Entry f is judged by saved record f, which makes sense only when both lists have the same
    // length.
    if (entries.size() == saved.size())
      for (std::size_t f = 0; f < entries.size() && !adopted; ++f)
        if (serves(entries[f], saved[f])) adopted = entries[f];
  } else if (m_spare.isArray()) {
    const int kind = kindOfView(context.viewIndex, &context.view);
    const auto& entries = m_spare.entries();
    if (kind >= 2 && std::size_t(kind - 2) < entries.size() && entries[std::size_t(kind - 2)])
      for (const OdGsModelViewRecord& record : saved)
        if (serves(entries[std::size_t(kind - 2)], record)) {
          adopted = entries[std::size_t(kind - 2)];
          break;
        }
  } else if (m_spare.isKindTaggedSingle()) {
    int kind = 0;
    MetafilePtr single = m_spare.singleWithKind(kind);
    // The kind must match first; after that any saved record with equal properties will do,
    // because a recording kept by kind is not tied to one view.
    if (kind == kindOfView(context.viewIndex, &context.view))
      for (const OdGsModelViewRecord& record : saved)
        if (serves(single, record)) {
          adopted = single;
          break;
        }
  } else if (!saved.empty() && serves(m_spare.single(), saved[0])) {
    adopted = m_spare.single();
  }
  if (!adopted) return false;
  // Filed by its awareness like a fresh recording, so it may end up in another form of slot than
  // the spare one it came from.
  storeMetafile(context, adopted);
  refreshExtents();
  ++context.model.counters().reused;
  return true;
}

// Rebuilds the union from nothing, so it can shrink as well. If all recordings are empty, the
// extents become empty and kExtentsValid is cleared.
void OdGsEntityNode::refreshExtents() {
  OdGeExtents3d all;
  m_slot.forEach([&all](const MetafilePtr& m) {
    if (m->extents.isNonEmpty()) all.includeExtents(m->extents);
  });
  m_extents = all;
  refreshExtentsFlags();
}

void OdGsEntityNode::refreshExtentsFlags() {
  setNodeFlags(kExtentsValid, m_extents.isNonEmpty());
  // Reads the kExtentsValid flag set on the line above, so the order of the two calls matters.
  setNodeFlags(kExtentsUnbounded, (m_flags & kExtentsValid) && !odGsExtentsWithinIndexRange(m_extents));
}

// Does nothing for fewer than two entries. The first recording found replaces the old extents even
// if its own are empty, so nothing of the previous union remains; the later ones widen it. If all
// entries are null, the old extents stay.
void OdGsEntityNode::mergePerViewExtents() {
  if (!m_slot.isArray() || m_slot.entries().size() < 2) return;
  bool first = true;
  for (const MetafilePtr& m : m_slot.entries()) {
    if (!m) continue;
    if (first) {
      m_extents = m->extents;
      first = false;
    } else if (m->extents.isNonEmpty()) {
      m_extents.includeExtents(m->extents);
    }
  }
}

// oldExtents are the node's extents before the change, and an equal box leaves the entry alone.
// Two empty boxes count as equal, an empty and a filled one do not. Afterwards kInSpatialIndex is
// set only if the index accepted the node, which must have been drawn and have bounded extents.
void OdGsEntityNode::updateSpatialIndexEntry(OdGsSpatialIndex* index, const OdGeExtents3d& oldExtents) {
  if (!index) return;
  const auto same = [](const OdGeExtents3d& a, const OdGeExtents3d& b) {
    if (!a.isNonEmpty() || !b.isNonEmpty()) return a.isNonEmpty() == b.isNonEmpty();
    return a.minPoint().isEqualTo(b.minPoint(), geDefaultTolerance) &&
           a.maxPoint().isEqualTo(b.maxPoint(), geDefaultTolerance);
  };
  OdGeExtents3d box;
  if (m_flags & kInSpatialIndex) {
    if (same(oldExtents, m_extents)) return;
    // The index finds the entry where it was filed, under the extents it had then.
    index->removeEntry(this);
    m_flags &= ~kInSpatialIndex;
  }
  if (!isEmptyNode() && cachedExtents(box) && index->fileEntry(this, box)) m_flags |= kInSpatialIndex;
}

// Returns true to the one caller that actually cleared the bit, even when several threads try at
// once. A failed exchange reloads seen, and the loop ends when another thread was first. Slots
// wrap at 32: slot 33 uses bit 1.
bool OdGsEntityNode::clearPassBit(int slot) {
  const OdInt32 bit = OdInt32(OdUInt32(1) << (slot & 31));
  OdInt32 seen = m_passMask.load();
  while (seen & bit)
    if (m_passMask.compare_exchange_weak(seen, seen & ~bit)) return true;
  return false;
}

// A failed exchange reloads seen, so changes to other bits by other threads are kept, and the loop
// also ends when somebody else has set this bit.
void OdGsEntityNode::setPassBit(int slot) {
  const OdInt32 bit = OdInt32(OdUInt32(1) << (slot & 31));
  OdInt32 seen = m_passMask.load();
  while (!(seen & bit))
    if (m_passMask.compare_exchange_weak(seen, seen | bit)) return;
}

// Without a drawable the flag is false; with one it is true unless its category contains the bit.
void OdGsEntityNode::setFirstThreadOnlyUnless(const OdGiDrawable* drawable, OdUInt32 categoryBit) {
  m_firstThreadOnly = drawable && !(drawable->drawableCategory() & categoryBit);
}

namespace {

// A new recording's region is repainted here when the node is a container's child or is drawn at
// the top of the vectorizer's path; nested in another drawable, the outer node repaints it.
bool repaintsAtThisLevel(const OdGsRegenContext& context, const OdGsContainerNode* parent) {
  if (parent) return true;
  const OdGiDrawableDesc* desc = context.vectorizer.currentDescriptor();
  return !desc || !desc->parent;
}

}  // namespace

void OdGsEntityNode::regenerate(OdGsRegenContext& context) {
  // Inside a container that is up to date for the view only what is drawn every time is drawn.
  if ((context.passFlags & OdGsRegenContext::kContainerUpToDate) && !(m_flags & kVolatile)) return;
  const OdGsChildArguments args(context);
  OdGsBaseVectorizer& v = context.vectorizer;
  context.model.refreshLayerNode(context.view.owningDevice(), v.drawContext());
  const OdInt32 i = context.viewIndex;
  // Taken before the slot may be rearranged below. It tells later whether the view had something
  // to show before this update.
  const MetafilePtr old = metafileForView(i);
  const bool perViewport = v.regeneratesPerViewport();
  if (perViewport && (m_slot.single() || !m_slot.entries().empty())) {
    // Drawn for each viewport: the slot keeps one recording per view, and one that was not drawn
    // for this viewport does not serve it.
    if (!m_slot.isArray() && !m_slot.isKindTaggedSingle()) m_slot.makeArray();
    convertToPerViewSlot(context);
    if (i >= 0 && std::size_t(i) < m_slot.entries().size()) {
      const MetafilePtr& entry = m_slot.entries()[std::size_t(i)];
      if (entry && !(entry->awareness & kVpViewportId)) m_slot.resetEntry(std::size_t(i));
    }
  }
  // A volatile node's recording serves only a selection; any other update draws it again.
  const bool useCache = !(m_flags & kVolatile) || (context.view.stateFlags() & OdGsViewImpl::kSelecting);
  MetafilePtr served;
  if (useCache) served = perViewport ? metafileForView(i) : validMetafileForView(i, context.changedMask);
  if (!served && useCache && !perViewport) {
    served = dropFrozenLayerChunks(context);
    if (served) {
      storeMetafile(context, served);
      ++context.model.counters().adapted;
    }
  }
  if (!served && useCache && !perViewport) {
    served = borrowFromOtherView(context);
    if (served) {
      storeMetafile(context, served);
      ++context.model.counters().borrowed;
    }
  }
  // The adopted recording has already been filed by the call, so it is read back from the slot and
  // not stored again.
  if (!served && useCache && reuseSpareMetafile(context)) served = metafileForView(i);
  if (served) {
    m_flags &= ~kInvalidEverywhere;
    // The view shows a recording it did not show before.
    OdGeExtents3d box;
    if (!old && (m_flags & kExtentsValid) && repaintsAtThisLevel(context, args.parent) &&
        extentsForView(&context.view, box))
      context.view.invalidateExtentsRegion(box, int(packedStateValue()));
    // The recording may have been served without passing through keepRegenerated(), which is where
    // a new drawing is filed, so a node that is not in the index yet is entered here.
    if (!(m_flags & kInSpatialIndex) && args.index && !isEmptyNode()) {
      OdGeExtents3d filed;
      if (cachedExtents(filed) && args.index->fileEntry(this, filed)) m_flags |= kInSpatialIndex;
    }
    return;
  }
  OdSmartPtr<OdGiDrawable> drawable = openDrawable(context);
  if (drawable.isNull()) return;

  // Traits resolved while the last drawing read the view's frozen layers are read again.
  if (v.awareness() & kVpFrozenLayers) v.markAllTraitsChanged();
  std::vector<OdGsMetafileChain> chunks;
  v.resetAwareness();
  v.beginRecording();
  // Recording has to be ended on failure too, or the vectorizer would go on recording into the
  // next drawable. The partial chunks are discarded with the local vector and the exception goes
  // on.
  try {
    v.drawNestedDrawable(drawable.get());
  } catch (...) {
    v.endRecording(chunks);
    throw;
  }
  std::vector<OdDbIdStub*> layers;
  v.endRecording(chunks, layers);
  // A drawable that asks to be drawn every time makes the node volatile.
  const bool drawnEveryTime = (v.lastAttributeFlags() & 0x100) != 0;
  // The bit follows the drawable's answer alone; whatever the vectorizer gathered for it is
  // overridden in both directions.
  OdUInt32 awareness = drawnEveryTime ? (v.awareness() | kRegenEveryUpdate) : (v.awareness() & ~kRegenEveryUpdate);
  if (perViewport) awareness |= kVpViewportId;
  // Views of devices of several modules: a recording serves the views of its own.
  if (context.model.moduleCount() > 1) awareness |= kVpSerial;
  // Null means the drawing was aborted. The slot, flags and extents then stay as they were, and no
  // partial recording is kept.
  if (std::shared_ptr<Metafile> made = recordedMetafile(context, awareness, layers, chunks)) {
    m_flags = drawnEveryTime ? (m_flags | kVolatile) : (m_flags & ~OdUInt32(kVolatile));
    MetafilePtr kept = made;
    // Nodes that drew nothing share one metafile per awareness.
    if (made->chunks.empty() && made->layers.empty() && made->frozenLayers.empty() && !made->extents.isNonEmpty())
      if (MetafilePtr empty = sharedEmptyMetafile(made->awareness)) kept = empty;
    keepRegenerated(context, kept, v.recordedLineweightIndex(), args.parent, args.index);
  }
}

// Takes the contents of both vectors by swapping, which leaves the caller's empty.
std::shared_ptr<OdGsEntityNode::Metafile> OdGsEntityNode::recordedMetafile(const OdGsRegenContext& context,
                                                                           OdUInt32 awareness,
                                                                           std::vector<OdDbIdStub*>& layers,
                                                                           std::vector<OdGsMetafileChain>& chunks) {
  if (static_cast<const OdGiCommonDraw&>(context.vectorizer).isAbortRequested()) return nullptr;
  auto made = std::make_shared<Metafile>();
  // kVpRegenKind is always added, so a fresh recording is never filed as one that serves every
  // view; by kind is the widest form it can get.
  made->awareness = awareness | kVpRegenKind;
  made->frozenLayers = context.view.frozenLayersInView();
  made->layers.swap(layers);
  const auto marker = [](const OdGsMetafileChain& chunk) { return chunk.isNestedMarker(); };
  // Nested markers stand for recordings of other drawables. They stay among the chunks so that
  // play() can reach them, but they are left out when this node's own extents are measured. A
  // recording of markers alone therefore gets no extents and no kVpWorldToEye.
  if (std::none_of(chunks.begin(), chunks.end(), marker)) {
    noteEyeRecording(context, chunks, *made);
  } else {
    std::vector<OdGsMetafileChain> drawn;
    std::remove_copy_if(chunks.begin(), chunks.end(), std::back_inserter(drawn), marker);
    noteEyeRecording(context, drawn, *made);
  }
  made->chunks.swap(chunks);
  return made;
}

void OdGsEntityNode::noteEyeRecording(const OdGsRegenContext& context, const std::vector<OdGsMetafileChain>& chunks,
                                      Metafile& made) {
  if (chunks.empty()) return;
  // Recorded in eye coordinates: valid while the world-to-eye transform holds.
  made.awareness |= kVpWorldToEye;
  OdGeExtents3d eye;
  if (context.vectorizer.recordingExtents(chunks, eye)) {
    // The box is measured in eye coordinates and turned into a world box here, since the node's
    // extents from several views are merged with one another.
    eye.reboxAfterTransform(context.view.eyeToWorldMatrix());
    made.extents = eye;
  }
}

void OdGsEntityNode::keepRegenerated(OdGsRegenContext& context, const MetafilePtr& made, OdUInt32 lineweightIndex,
                                     const OdGsContainerNode* parent, OdGsSpatialIndex* index) {
  // Must be read before the new recording is stored. It separates a first drawing from one that
  // replaces something.
  const bool heldBefore = m_slot.single() || !m_slot.entries().empty();
  storeMetafile(context, made);
  m_flags &= ~kInvalidEverywhere;
  ++context.model.counters().regenerated;
  // The device area of what is drawn now needs repainting (the model repainted where the node
  // was when it dropped the old drawing), in every view that shares the new recording too.
  if (made->extents.isNonEmpty() && repaintsAtThisLevel(context, parent)) {
    const int lineweight = lineweightFromIndex(lineweightIndex);
    context.view.invalidateExtentsRegion(made->extents, lineweight);
    // A first recording kept by kind also becomes visible in other views of that kind, and these
    // have to repaint the area as well.
    if (!heldBefore && (m_slot.mode() & MetafileSlot::kKindBits))
      invalidateOtherViews(context, made->extents, lineweight);
  }
  // Kept so that updateSpatialIndexEntry() can tell whether the box changed.
  const OdGeExtents3d before = m_extents;
  if (m_slot.isArray() && m_slot.entries().size() > 1) {
    mergePerViewExtents();
    refreshExtentsFlags();
    // The lineweight is raised here because other views' recordings in the array may be wider.
    // With one recording, as below, it is simply replaced.
    raiseMaxLineweight(lineweightIndex);
  } else {
    m_extents = made->extents;
    refreshExtentsFlags();
    m_lineweightIndex = lineweightIndex;
  }
  if (index) updateSpatialIndexEntry(index, before);
}

void OdGsEntityNode::invalidateOtherViews(const OdGsRegenContext& context, const OdGeExtents3d& extents,
                                          int lineweight) {
  const OdGsRegenSharedData* shared = context.sharedData;
  if (!shared) return;
  int marked = 0;
  for (OdUInt32 mark : shared->viewMarks) marked += mark != 0 ? 1 : 0;
  // With fewer than two marked views there is no other view to repaint, so the search is skipped.
  if (marked < 2) return;
  const int kind = kindOfView(context.viewIndex, &context.view);
  for (int at = 0; at < context.model.viewCount(); ++at) {
    OdGsViewImpl* other = context.model.viewAt(at);
    if (!other || other == &context.view) continue;
    // Only marked views of the same kind are repainted: with marks 1, 0, 1 and view 0 being drawn,
    // view 1 is passed over and view 2 is invalidated if its kind is equal.
    const OdInt32 j = context.model.localViewportId(other);
    if (j < 0 || j == context.viewIndex || std::size_t(j) >= shared->viewMarks.size() ||
        !shared->viewMarks[std::size_t(j)])
      continue;
    if (kindOfView(j, other) == kind) other->invalidateExtentsRegion(extents, lineweight);
  }
}

OdGsHighlightScope::OdGsHighlightScope(const OdGsEntityNode& node, OdGsBaseVectorizer& v) : m_v(v) {
  m_wasOn = v.isHighlighting();
  m_saved = v.currentHighlightBranch();
  OdGsHighlightBranch* child = nullptr;
  // Looked up by id when the node has one and by drawable otherwise, matching the way the node
  // refers to its drawable.
  if (m_saved)
    child = node.objectId() ? m_saved->findChildById(node.objectId()) : m_saved->findChildByDrawable(node.drawable());
  const bool lit = (node.flags() & OdGsEntityNode::kHighlighted) != 0;
  m_active = m_wasOn || lit || child;
  if (m_active) {
    bool on = lit || child;
    const OdGiDrawableDesc* desc = v.currentDescriptor();
    // A node nested in another drawable does not switch highlighting on by itself; it must already
    // be on when the node is reached.
    if (desc && desc->parent && !m_wasOn) on = false;
    // The node's own branch takes precedence over the one found below the current branch.
    OdGsHighlightBranch* current = node.highlightBranch() ? node.highlightBranch() : child;
    v.setCurrentHighlightBranch(current);
    // Selection markers of the branch decide what is highlighted, not the whole node.
    if (current && !current->markers().empty()) on = false;
    v.setHighlightingFlag(on);
  } else if (m_saved && node.isBlockReferenceNode()) {
    v.setCurrentHighlightBranch(nullptr);
    m_active = true;
  }
}

// Restores the flag and the branch together, and does nothing when the constructor changed
// neither.
OdGsHighlightScope::~OdGsHighlightScope() {
  if (!m_active) return;
  m_v.setHighlightingFlag(m_wasOn);
  m_v.setCurrentHighlightBranch(m_saved);
}

void OdGsEntityNode::playChunk(OdGsBaseVectorizer& v, const OdGsMetafileChain& chunk) {
  // While a branch with children is current, the nested drawables' branches decide.
  OdGsHighlightBranch* branch = v.currentHighlightBranch();
  if (v.isHighlighting() && branch && !branch->children().empty()) {
    OdGsHighlightingFlagScope off(v, false);
    v.playMetafile(chunk.metafile.get());
  } else {
    v.playMetafile(chunk.metafile.get());
  }
}

// Plays the chunks whose layers allow it and returns whether anything was played, which
// selectNode() takes as a hit. Kind 2 passes over all but nested markers, and kind 3 also plays
// chunks on layers that are off. A marker needs a display context; without one it is skipped and
// does not count.
bool OdGsEntityNode::Metafile::play(OdGsBaseVectorizer& v, int kind, OdGsEntityNode* node,
                                    OdGsDisplayContext* display) const {
  const OdGiCommonDraw& draw = v;
  OdGiContext* gi = v.drawContext();
  const bool plotting = gi && gi->plotGenerationFlag();
  const OdGsViewImpl* view = v.view();
  bool played = false;
  for (const OdGsMetafileChain& chunk : chunks) {
    if (draw.isAbortRequested()) break;
    const bool nested = chunk.isNestedMarker();
    if (chunk.metafile.isNull() || (kind == 2 && !nested)) continue;
    if (chunk.layerNode) {
      // The layer's states are indexed one above the view's local id: id 2 reads state 3. Index 0
      // is used when there is no view or the layer node has no model.
      const OdInt32 id = (view && chunk.layerNode->model()) ? chunk.layerNode->model()->localViewportId(view) + 1 : 0;
      const OdUInt32 state = chunk.layerNode->stateForViewport(id).layerFlags;
      if ((state & kGiLayerOff) && kind != 3 && !nested) continue;
      // A layer that is off hides geometry but not nested markers, as tested above. One that is on
      // but not plottable drops both while plotting.
      if (!(state & (kGiLayerOff | kGiLayerPlottable)) && plotting) continue;
    }
    if (nested) {
      if (display && display->displayNestedMetafile(node, chunk.nested())) played = true;
      continue;
    }
    playChunk(v, chunk);
    played = true;
  }
  return played;
}

bool OdGsEntityNode::needsHighlightScope(const OdGsEntityNode& node, const OdGsBaseVectorizer& v) {
  return v.isHighlighting() || (node.flags() & kHighlighted) || node.highlightBranch() ||
         (v.currentHighlightBranch() && v.currentDescriptor());
}

namespace {

// The node's drawable on the vectorizer's path while its recording plays.
class PlayedDescriptor {
 public:
  PlayedDescriptor(OdGsBaseVectorizer& v, const OdGsEntityNode& node) : m_desc(v.descriptorSlot()) {
    m_desc.objectId = node.objectId();
    // The drawable pointer is given only when there is no id, so the descriptor never carries
    // both.
    m_desc.drawable = node.objectId() ? nullptr : node.drawable();
  }

 private:
  OdGiLocalDrawableDesc m_desc;
};

}  // namespace

// Replays what the slot holds for the view and never draws. Without a recording the node is
// silently left out until regenerate() has stored one.
void OdGsEntityNode::playCached(OdGsDisplayContext& context) {
  if (m_flags & kDisplaySuppressed) return;
  MetafilePtr m = metafileForView(context.viewIndex);
  if (!m) return;
  OdGsBaseVectorizer& v = context.vectorizer;
  // The descriptor has to be in place first, because the highlight test and OdGsHighlightScope
  // read the vectorizer's current descriptor.
  PlayedDescriptor described(v, *this);
  if (needsHighlightScope(*this, v)) {
    OdGsHighlightScope scope(*this, v);
    m->play(v, 0, this, &context);
  } else {
    m->play(v, 0, this, &context);
  }
  ++context.model.counters().played;
}

// Without a view or a model the index is -1, and just an untagged single can be played.
void OdGsEntityNode::playForKind(OdGsBaseVectorizer& v, int kind) {
  const OdGsViewImpl* view = v.view();
  const MetafilePtr m = metafileForView(view && m_model ? view->localViewportIdIn(m_model) : -1);
  if (!m) return;
  if (kind == 3) {
    // For kind 3 the filters are settled by the recording's awareness alone, before anything is
    // put on the vectorizer's path.
    const OdUInt32 filters = v.kindThreeFilters();
    if ((filters & OdGsBaseVectorizer::kSkipViewDependent) && (m->awareness & kVpExtentsExcluded)) return;
    if ((filters & OdGsBaseVectorizer::kMarkedOnly) && !(m->awareness & kVpKindThreeMarked)) return;
  }
  PlayedDescriptor described(v, *this);
  OdGiBaseVectorizer::NestedTraits traits;
  if (v.captureNestedTraits(traits)) {
    OdGiBaseVectorizer::NestedTraitsScope kept(v, traits);
    m->play(v, kind, this, nullptr);
  } else {
    m->play(v, kind, this, nullptr);
  }
}

// Tests the node for selection, replaying the recording where possible and drawing the drawable
// otherwise. kSelectionMissed notes that nothing was hit; with kSelectionShortcut set it is raised
// at once without opening the drawable.
void OdGsEntityNode::selectNode(OdGsBaseVectorizer& v) {
  if (m_flags & kSelectionShortcut) {
    m_flags |= kSelectionMissed;
    return;
  }
  OdGiContext* gi = v.drawContext();
  OdSmartPtr<OdGiDrawable> drawable = m_drawable;
  if (drawable.isNull() && m_id && gi) drawable = gi->fetchDrawableForId(m_id);
  if (drawable.isNull()) return;
  const OdGsViewImpl* view = v.view();
  const MetafilePtr m = metafileForView(view && m_model ? view->localViewportIdIn(m_model) : -1);
  bool byDrawing = false;
  if (m && !(m_flags & kExtentsValid)) {
    // A recording without extents selects nothing unless its extents depend on the view.
    if (!(m->awareness & kVpExtentsExcluded)) {
      m_flags |= kSelectionMissed;
      return;
    }
    // The recording cannot be ruled out by its missing extents, so the drawable is drawn for the
    // test instead of replayed.
    byDrawing = true;
  }
  if (v.selectsGeometry() && m && !byDrawing) {
    OdGiLocalDrawableDesc desc(v.descriptorSlot());
    desc.objectId = drawable->objectIdentity();
    desc.drawable = drawable.get();
    desc.attributeFlags = v.beginDrawable(drawable.get());
    // A dimension's recording flattens the block it draws: its entities are judged apart.
    const OdUInt32 dimension = kGiAttrEntity | kGiAttrCompound | kGiAttrDimension;
    // All three bits must be present; a drawable with only some of them is judged by its recording
    // as usual.
    if ((desc.attributeFlags & dimension) == dimension) return;
    // The host's filter may take the drawable as hit, whatever its geometry meets.
    bool hit = v.selectByViewFilter(drawable.get());
    if (!hit) {
      hit = m->play(v, 1, this, nullptr);
      // The stage judges the drawable by what was played for it.
      if (hit) v.recordSelectionHit();
    }
    markUnselected(!hit);
    return;
  }
  // Reached when the recording is not replayed. If no chunk lies on a layer that shows, drawing
  // the drawable could hit nothing visible, so it is spared.
  if (v.selectsGeometry() && m && !m->hasVisibleChunk(gi && gi->plotGenerationFlag(), 1)) {
    m_flags |= kSelectionMissed;
    return;
  }
  m_flags &= ~kSelectionMissed;
  v.drawNestedDrawable(drawable.get());
}

// With a view, a recording goes only if it depends on something in the mask. Without a view the
// mask is ignored and all recordings go. The parent is told in either case, even when nothing was
// dropped.
void OdGsEntityNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  if (view) {
    const OdInt32 i = m_model ? m_model->localViewportId(view) : -1;
    if (m_slot.isPerView()) {
      if (i >= 0 && m_slot.awarenessAt(std::size_t(i)) & mask) m_slot.resetEntry(std::size_t(i));
    } else if (!m_slot.isArray()) {
      // A single recording is shared, so dropping it for this view drops it for the other views it
      // served too.
      if (m_slot.single() && (m_slot.single()->awareness & mask)) m_slot.clear();
    } else if (i >= 0) {
      // By kind: the entry of the view's kind.
      const int kind = kindOfView(i, view);
      const MetafilePtr m = m_slot.lookup(std::size_t(i), kind);
      // The position is the kind minus 2. It cannot be negative here, because lookup() finds
      // nothing in a by-kind slot for kinds below 2.
      if (m && (m->awareness & mask)) m_slot.resetEntry(std::size_t(kind - 2));
    }
  } else {
    m_slot.clear();
    if (parent) m_flags |= kInvalidEverywhere;
  }
  if (parent) parent->invalidateViewEntries();
}

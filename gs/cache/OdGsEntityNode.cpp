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

#include <algorithm>
#include <map>
#include <mutex>
#include <iterator>
#include <optional>
#include <functional>

ODRX_DEFINE_RTTI(OdGsEntityNode, OdGsNode, OD_T("OdGsEntityNode"))

OdGsEntityNode* OdGsEntityNode::makeEntityNodeFor(OdGsBaseModel* model, const OdGiDrawable* drawable) {
  if (!drawable || !(drawable->setDrawTraits(nullptr) & 0x1)) return nullptr;
  if (model)
    if (OdGsEntityNode* special = model->makeSpecialEntityNode(drawable)) return special;
  auto* node = new OdGsEntityNode(model, drawable);
  node->attachToDrawable(const_cast<OdGiDrawable*>(drawable));
  return node;
}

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
  std::optional<OdGsLazyLockScope> scope;
  if (m_model && OdGsLazyLock::threadsRun()) scope.emplace(m_model->record().lock(OdGsModelRecord::kNodeLists));
  if (m_attachedTo->attachedGsNode() == this) m_attachedTo->attachGsNode(nullptr);
}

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
  if (!drawable->isDatabaseResident()) m_flags |= kInvalidEverywhere;
}

void OdGsEntityNode::drawableReplaced(OdGiDrawable* replacement) {
  if (!(m_flags & kAttached) || !replacement) return;
  m_attachedTo = replacement;
}

void OdGsEntityNode::drawableGone() {
  m_flags &= ~kAttached;
  m_attachedTo = nullptr;
  m_drawable = nullptr;
  m_id = nullptr;
  m_flags &= ~kPersistentId;
}

void OdGsEntityNode::markHighlighted(bool on, bool whole) {
  m_flags = on ? (m_flags | kHighlighted) : (m_flags & ~OdUInt32(kHighlighted));
  m_flags = (on && whole) ? (m_flags | kHighlightedWhole) : (m_flags & ~OdUInt32(kHighlightedWhole));
  if (!on || whole) m_highlight = nullptr;
}

bool OdGsEntityNode::cachedExtents(OdGeExtents3d& extents) const {
  extents = m_extents;
  return (m_flags & kExtentsValid) != 0;
}

bool OdGsEntityNode::extentsForView(const OdGsViewImpl* view, OdGeExtents3d& extents) const {
  if (!view) return cachedExtents(extents);
  const MetafilePtr m = metafileForView(m_model ? view->localViewportIdIn(m_model) : -1);
  if (!m || !m->extents.isNonEmpty()) return false;
  extents = m->extents;
  return true;
}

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

bool OdGsEntityNode::Metafile::hasStaleLayer(OdInt32 viewIndex) const {
  for (const OdGsMetafileChain& chunk : chunks) {
    const OdGsLayerNode* layer = chunk.layerNode;
    if (!layer) continue;
    const std::size_t records = layer->viewportRecordCount();
    if (layer->traitsForViewport(0).layerFlags == OdGsLayerNode::kUnread && records == 0) return true;
    if (viewIndex != 0 && records > 0 && records < std::size_t(viewIndex)) return true;
    if (layer->stateForViewport(viewIndex).layerFlags & 0x80000000u) return true;
  }
  return false;
}

bool OdGsEntityNode::Metafile::hasFlaggedLayer() const {
  for (const OdGsMetafileChain& chunk : chunks)
    if (chunk.layerNode && (chunk.layerNode->flags() & OdGsLayerNode::kFrozenInSomeView)) return true;
  return false;
}

void OdGsEntityNode::resetViewData(const OdGsViewImpl* view) {
  if (!view || !m_model) return;
  const OdInt32 i = view->localViewportIdIn(m_model);
  const MetafilePtr m = metafileForView(i);
  if (m && m->hasStaleLayer(i)) {
    if (m->extents.isNonEmpty())
      const_cast<OdGsViewImpl*>(view)->invalidateExtentsRegion(m->extents, int(packedStateValue()));
    if (m_slot.isArray()) {
      for (std::size_t at = 0; at < m_slot.entries().size(); ++at)
        if (m_slot.entries()[at] == m) m_slot.resetEntry(at);
    } else {
      m_slot.clear();
    }
  }
  purgeSpareMetafiles();
}

bool OdGsEntityNode::isEmptyNode() const {
  if (m_flags & kExtentsValid) return false;
  bool drawn = false;
  m_slot.forEach([&](const MetafilePtr& m) {
    for (const OdGsMetafileChain& chunk : m->chunks)
      if (chunk.geometry()) drawn = true;
  });
  return !drawn;
}

OdUInt32 OdGsEntityNode::packedStateValue() const { return OdUInt32(lineweightFromIndex(m_lineweightIndex)); }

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
  m_mode = 0;
}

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
    m_entries.assign(std::size_t(kind - 2) + 1, MetafilePtr());
    m_entries[std::size_t(kind - 2)] = kept;
  } else {
    m_single.reset();
    m_entries.clear();
  }
  m_mode = kArray | (m_mode & (kKindAware | kKindBits | 0xC0));
}

void OdGsEntityNode::MetafileSlot::setAt(std::size_t index, const MetafilePtr& metafile) {
  if (m_entries.size() <= index) m_entries.resize(index + 1);
  m_entries[index] = metafile;
}

bool OdGsEntityNode::MetafileSlot::setForKind(const MetafilePtr& metafile, int kind) {
  if (kind < 2 || kind > 4 || isPerView()) return false;
  const OdUInt8 bit = OdUInt8(kKind2 << (kind - 2));
  if (isArray()) {
    setAt(std::size_t(kind - 2), metafile);
  } else if (isKindTaggedSingle() && (m_mode & kKindBits) != bit) {
    makeArray();
    setAt(std::size_t(kind - 2), metafile);
  } else {
    m_single = metafile;
  }
  m_mode |= bit;
  if (metafile && (metafile->awareness & kVpRegenKind)) m_mode |= kKindAware;
  return true;
}

void OdGsEntityNode::MetafileSlot::holdPlainSingle(const MetafilePtr& metafile) {
  clear();
  m_single = metafile;
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::MetafileSlot::singleWithKind(int& kind) const {
  kind = (m_mode & kKind2) ? 2 : (m_mode & kKind3) ? 3 : 4;
  return m_single;
}

OdUInt32 OdGsEntityNode::MetafileSlot::awarenessAt(std::size_t index) const {
  if (!isArray()) return m_single ? m_single->awareness : 0;
  if (isPerKind()) return (m_mode & kKindAware) ? 6 : 4;
  return index < m_entries.size() && m_entries[index] ? m_entries[index]->awareness : 0;
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::MetafileSlot::lookup(std::size_t index, int kind) const {
  if (isPerView()) return index < m_entries.size() ? m_entries[index] : MetafilePtr();
  if (isPlainSingle()) return m_single;
  if (kind < 2) return MetafilePtr();
  if (isArray()) return std::size_t(kind - 2) < m_entries.size() ? m_entries[std::size_t(kind - 2)] : MetafilePtr();
  int held = 0;
  MetafilePtr m = singleWithKind(held);
  return held == kind ? m : MetafilePtr();
}

void OdGsEntityNode::MetafileSlot::becomePerView(std::vector<MetafilePtr> entries) {
  m_single.reset();
  m_entries = std::move(entries);
  m_mode = OdUInt8((m_mode & kKeptBits) | kArray | kPerView);
}

void OdGsEntityNode::MetafileSlot::resetEntry(std::size_t index) {
  if (index < m_entries.size()) m_entries[index].reset();
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::sharedEmptyMetafile(OdUInt32 awareness) {
  if (awareness & ~OdUInt32(kVpRegenKind | kVpRenderStyle | kVpFrozenLayers)) return MetafilePtr();
  // Eight masks at most; made on first use and shared by every model of the process.
  static std::mutex lock;
  static std::map<OdUInt32, MetafilePtr> empties;
  std::lock_guard<std::mutex> guard(lock);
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
  if (m_model)
    if (const OdGsModelViewRecord* record = m_model->viewRecord(viewIndex)) return record->regenKind;
  if (view) return view->regenerationKind() != 0 ? view->regenerationKind() : 2;
  return 0;
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::metafileForView(OdInt32 viewIndex) const {
  if (viewIndex < 0) return m_slot.isPlainSingle() ? m_slot.single() : MetafilePtr();
  return m_slot.lookup(std::size_t(viewIndex),
                       m_slot.isPerView() || m_slot.isPlainSingle() ? 0 : kindOfView(viewIndex, nullptr));
}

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
    return m && std::binary_search(m->layers.begin(), m->layers.end(), layerId, std::less<OdDbIdStub*>());
  };
  bool found = false;
  m_slot.forEach([&](const MetafilePtr& m) { found = found || uses(m); });
  return found;
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::borrowFromOtherView(const OdGsRegenContext& context) const {
  const OdGsModelViewRecord* here = context.model.viewRecord(context.viewIndex);
  if (!here) return MetafilePtr();
  if (!m_slot.isPerView()) return MetafilePtr();
  const std::vector<MetafilePtr>& entries = m_slot.entries();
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

OdGsEntityNode::MetafilePtr OdGsEntityNode::dropFrozenLayerChunks(const OdGsRegenContext& context) const {
  MetafilePtr m = metafileForView(context.viewIndex);
  if (!m || (m->awareness & context.changedMask) != kVpFrozenLayers) return MetafilePtr();
  const std::vector<OdDbIdStub*>& frozen = context.view.frozenLayersInView();
  // Layers thawed since: what they hold was never recorded.
  if (!std::includes(frozen.begin(), frozen.end(), m->frozenLayers.begin(), m->frozenLayers.end()))
    return MetafilePtr();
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

void OdGsEntityNode::storeMetafileAt(OdInt32 viewIndex, const MetafilePtr& metafile) {
  if (viewIndex < 0) return;
  m_slot.makeArray();
  m_slot.setAt(std::size_t(viewIndex), metafile);
}

void OdGsEntityNode::convertToPerViewSlot(const OdGsRegenContext& context) {
  if (m_slot.isPerView()) return;
  const OdInt32 highest = context.sharedData ? context.sharedData->highestViewIndex : context.viewIndex;
  const std::size_t n = std::size_t(std::max(highest, context.viewIndex) + 1);
  std::vector<MetafilePtr> entries(n);
  // Metafiles kept by kind go to the views of that kind; a plain single is not carried over.
  if (!m_slot.isPlainSingle())
    for (std::size_t j = 0; j < n; ++j) {
      const OdGsModelViewRecord* record = context.model.viewRecord(OdInt32(j));
      if (record) entries[j] = m_slot.lookup(j, record->regenKind);
    }
  m_slot.becomePerView(std::move(entries));
}

void OdGsEntityNode::storeMetafile(const OdGsRegenContext& context, const MetafilePtr& metafile) {
  const OdInt32 i = context.viewIndex;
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

std::size_t OdGsEntityNode::moveMetafilesToSpare() {
  m_spare = std::move(m_slot);
  m_slot.clear();
  return m_spare.purgeStale();
}

bool OdGsEntityNode::reuseSpareMetafile(const OdGsRegenContext& context) {
  if (!m_spare.single() && m_spare.entries().empty()) return false;
  const OdGsContainerNode* root = nullptr;
  if (context.sharedData && context.sharedData->rootNode && context.sharedData->rootNode->nodeKind() == kContainerNode)
    root = static_cast<const OdGsContainerNode*>(context.sharedData->rootNode);
  const OdGsContainerNode::SpareCopy* copy = root ? root->spareCopy() : nullptr;
  const OdGsBaseVectorizeDevice* device = context.view.owningDevice();
  if (!copy || !device || copy->key != device->classDescriptor()) return false;
  const OdGsModelViewRecord* current = context.model.viewRecord(context.viewIndex);
  if (!current) return false;
  const auto inUse = [](const OdGsModelViewRecord& r) {
    return r.regenKind != 0 && !(r.validity & OdGsBaseModel::kRecordInvalid);
  };
  // Drawn for the saved record: it serves the view when every property it depends on is equal.
  const auto serves = [&](const MetafilePtr& m, const OdGsModelViewRecord& saved) {
    return m && !(m->awareness & kVpViewportId) && inUse(saved) &&
           (m->awareness == 0 || (current->differenceMask(saved) & m->awareness) == 0);
  };
  MetafilePtr adopted;
  const auto& saved = copy->records;
  if (m_spare.isPerView()) {
    const auto& entries = m_spare.entries();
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
  storeMetafile(context, adopted);
  refreshExtents();
  ++context.model.counters().reused;
  return true;
}

void OdGsEntityNode::refreshExtents() {
  OdGeExtents3d all;
  m_slot.forEach([&all](const MetafilePtr& m) {
    if (m->extents.isNonEmpty()) all.includeExtents(m->extents);
  });
  m_extents = all;
  if (all.isNonEmpty())
    m_flags |= kExtentsValid;
  else
    m_flags &= ~kExtentsValid;
}

void OdGsEntityNode::setFirstThreadOnlyUnless(const OdGiDrawable* drawable, OdUInt32 categoryBit) {
  m_firstThreadOnly = drawable && !(drawable->drawableCategory() & categoryBit);
}

void OdGsEntityNode::regenerate(OdGsRegenContext& context) {
  OdGsBaseVectorizer& v = context.vectorizer;
  // A volatile node's recording serves only a selection; any other update draws it again.
  const bool useCache = !(m_flags & kVolatile) || (context.view.stateFlags() & OdGsViewImpl::kSelecting);
  MetafilePtr served = useCache ? validMetafileForView(context.viewIndex, context.changedMask) : MetafilePtr();
  if (!served && useCache) {
    served = dropFrozenLayerChunks(context);
    if (served) {
      storeMetafile(context, served);
      ++context.model.counters().adapted;
    }
  }
  if (!served && useCache) {
    served = borrowFromOtherView(context);
    if (served) {
      storeMetafile(context, served);
      ++context.model.counters().borrowed;
    }
  }
  if (!served && useCache && reuseSpareMetafile(context)) served = metafileForView(context.viewIndex);
  if (served) {
    m_flags &= ~kInvalidEverywhere;
    return;
  }
  OdSmartPtr<OdGiDrawable> drawable = openDrawable(context);
  if (drawable.isNull()) return;

  std::vector<OdGsMetafileChain> chunks;
  v.resetAwareness();
  v.beginRecording();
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
  const OdUInt32 awareness =
      drawnEveryTime ? (v.awareness() | kRegenEveryUpdate) : (v.awareness() & ~kRegenEveryUpdate);
  if (std::shared_ptr<Metafile> made = recordedMetafile(context, awareness, layers, chunks)) {
    m_flags = drawnEveryTime ? (m_flags | kVolatile) : (m_flags & ~OdUInt32(kVolatile));
    MetafilePtr kept = made;
    // Nodes that drew nothing share one metafile per awareness.
    if (made->chunks.empty() && made->layers.empty() && made->frozenLayers.empty() && !made->extents.isNonEmpty())
      if (MetafilePtr empty = sharedEmptyMetafile(made->awareness)) kept = empty;
    keepRegenerated(context, kept, v.recordedLineweightIndex());
  }
}

std::shared_ptr<OdGsEntityNode::Metafile> OdGsEntityNode::recordedMetafile(const OdGsRegenContext& context,
                                                                           OdUInt32 awareness,
                                                                           std::vector<OdDbIdStub*>& layers,
                                                                           std::vector<OdGsMetafileChain>& chunks) {
  if (static_cast<const OdGiCommonDraw&>(context.vectorizer).isAbortRequested()) return nullptr;
  auto made = std::make_shared<Metafile>();
  made->awareness = awareness | kVpRegenKind;
  made->frozenLayers = context.view.frozenLayersInView();
  made->layers.swap(layers);
  const auto marker = [](const OdGsMetafileChain& chunk) { return chunk.isNestedMarker(); };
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
    eye.reboxAfterTransform(context.view.eyeToWorldMatrix());
    made.extents = eye;
  }
}

void OdGsEntityNode::keepRegenerated(OdGsRegenContext& context, const MetafilePtr& made, OdUInt32 lineweightIndex) {
  const OdGeExtents3d before = m_extents;
  const bool hadExtents = (m_flags & kExtentsValid) != 0;
  const int lineweightBefore = lineweightFromIndex(m_lineweightIndex);
  storeMetafile(context, made);
  refreshExtents();
  // Only grows across the views' drawings, as the extents do.
  m_lineweightIndex = std::max(m_lineweightIndex, lineweightIndex);
  m_flags &= ~kInvalidEverywhere;
  ++context.model.counters().regenerated;
  // The device areas of what was drawn before and of what is drawn now need repainting.
  if (hadExtents) context.view.invalidateExtentsRegion(before, lineweightBefore);
  if (made->extents.isNonEmpty())
    context.view.invalidateExtentsRegion(made->extents, lineweightFromIndex(lineweightIndex));
}

OdGsHighlightScope::OdGsHighlightScope(const OdGsEntityNode& node, OdGsBaseVectorizer& v) : m_v(v) {
  m_wasOn = v.isHighlighting();
  m_saved = v.currentHighlightBranch();
  OdGsHighlightBranch* child = nullptr;
  if (m_saved)
    child = node.objectId() ? m_saved->findChildById(node.objectId()) : m_saved->findChildByDrawable(node.drawable());
  const bool lit = (node.flags() & OdGsEntityNode::kHighlighted) != 0;
  m_active = m_wasOn || lit || child;
  if (m_active) {
    bool on = lit || child;
    const OdGiDrawableDesc* desc = v.currentDescriptor();
    if (desc && desc->parent && !m_wasOn) on = false;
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

void OdGsEntityNode::playCached(OdGsDisplayContext& context) {
  if (m_flags & kDisplaySuppressed) return;
  MetafilePtr m = metafileForView(context.viewIndex);
  if (!m || m->chunks.empty()) return;
  OdGsBaseVectorizer& v = context.vectorizer;
  OdGsHighlightScope scope(*this, v);
  for (const OdGsMetafileChain& chunk : m->chunks)
    if (v.showsChunk(chunk)) playChunk(v, chunk);
  ++context.model.counters().played;
}

void OdGsEntityNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  if (view) {
    const OdInt32 i = m_model ? m_model->localViewportId(view) : -1;
    if (m_slot.isPerView()) {
      if (i >= 0 && m_slot.awarenessAt(std::size_t(i)) & mask) m_slot.resetEntry(std::size_t(i));
    } else if (!m_slot.isArray()) {
      if (m_slot.single() && (m_slot.single()->awareness & mask)) m_slot.clear();
    } else if (i >= 0) {
      // By kind: the entry of the view's kind.
      const int kind = kindOfView(i, view);
      const MetafilePtr m = m_slot.lookup(std::size_t(i), kind);
      if (m && (m->awareness & mask)) m_slot.resetEntry(std::size_t(kind - 2));
    }
  } else {
    m_slot.clear();
    m_lineweightIndex = 0;
    if (parent) m_flags |= kInvalidEverywhere;
  }
  if (parent) parent->invalidateViewEntries();
}

#include "gs/cache/OdGsEntityNode.h"

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <functional>

ODRX_DEFINE_RTTI(OdGsEntityNode, OdGsNode, OD_T("OdGsEntityNode"))

OdGsEntityNode* OdGsEntityNode::makeEntityNodeFor(OdGsBaseModel* model, const OdGiDrawable* drawable) {
  if (!drawable || !(drawable->setDrawTraits(nullptr) & 0x1)) return nullptr;
  if (model)
    if (OdGsEntityNode* special = model->makeNodeFor(drawable)) return special;
  auto* node = new OdGsEntityNode(model, drawable);
  node->attachToDrawable(const_cast<OdGiDrawable*>(drawable));
  return node;
}

OdGsEntityNode::OdGsEntityNode(OdGsBaseModel* model, const OdGiDrawable* drawable) : OdGsNode(model) {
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

OdSmartPtr<OdGiDrawable> OdGsEntityNode::openDrawable(const OdGsRegenContext& context) const {
  if (!m_drawable.isNull()) return m_drawable;
  if (!m_id) return OdSmartPtr<OdGiDrawable>();
  OdGiContext* gi = context.vectorizer.drawContext();
  return gi ? gi->fetchDrawableForId(m_id) : OdSmartPtr<OdGiDrawable>();
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::metafileForView(OdInt32 viewIndex) const {
  if (viewIndex >= 0 && std::size_t(viewIndex) < m_perView.size() && m_perView[std::size_t(viewIndex)])
    return m_perView[std::size_t(viewIndex)];
  return m_single;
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
  return uses(m_single) || std::any_of(m_perView.begin(), m_perView.end(), uses);
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::borrowFromOtherView(const OdGsRegenContext& context) const {
  const OdGsModelViewRecord* here = context.model.viewRecord(context.viewIndex);
  if (!here) return MetafilePtr();
  for (std::size_t j = m_perView.size(); j-- > 0;) {
    if (OdInt32(j) == context.viewIndex || !m_perView[j]) continue;
    const OdGsModelViewRecord* there = context.model.viewRecord(OdInt32(j));
    if (!there) continue;
    const OdUInt32 aware = m_perView[j]->awareness;
    // A view's recordings match its record once its update pass has visited them: equal in
    // every property the recording depends on means valid here.
    if ((here->differenceMask(*there) & aware) == 0) return m_perView[j];
  }
  return MetafilePtr();
}

OdGsEntityNode::MetafilePtr OdGsEntityNode::dropFrozenLayerChunks(const OdGsRegenContext& context) const {
  MetafilePtr m = metafileForView(context.viewIndex);
  if (!m || (m->awareness & context.changedMask) != kVpFrozenLayers) return MetafilePtr();
  const std::vector<OdDbIdStub*>& frozen = context.view.frozenLayersInView();
  // Layers thawed since: what they hold was never recorded.
  if (!std::includes(frozen.begin(), frozen.end(), m->frozenLayers.begin(), m->frozenLayers.end())) return MetafilePtr();
  auto adapted = std::make_shared<Metafile>();
  adapted->awareness = m->awareness;
  adapted->frozenLayers = frozen;
  adapted->layers = m->layers;
  for (const OdGsRecordedChunk& chunk : m->chunks)
    if (!chunk.layer || !std::binary_search(frozen.begin(), frozen.end(), chunk.layer)) adapted->chunks.push_back(chunk);
  // Extents stay those of the whole drawing when chunks were dropped: they only ever widen.
  adapted->extents = adapted->chunks.empty() ? OdGeExtents3d() : m->extents;
  return adapted;
}

void OdGsEntityNode::storeMetafile(OdInt32 viewIndex, const MetafilePtr& metafile) {
  // Metafiles that depend on nothing but the kind of regeneration serve every view.
  if ((metafile->awareness & ~OdUInt32(kVpRegenKind)) == 0) {
    m_single = metafile;
    if (viewIndex >= 0 && std::size_t(viewIndex) < m_perView.size()) m_perView[std::size_t(viewIndex)].reset();
    return;
  }
  if (viewIndex < 0) return;
  if (m_perView.size() <= std::size_t(viewIndex)) m_perView.resize(std::size_t(viewIndex) + 1);
  m_perView[std::size_t(viewIndex)] = metafile;
}

void OdGsEntityNode::refreshExtents() {
  OdGeExtents3d all;
  if (m_single) all.includeExtents(m_single->extents);
  for (const MetafilePtr& m : m_perView)
    if (m && m->extents.isNonEmpty()) all.includeExtents(m->extents);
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
  MetafilePtr served = validMetafileForView(context.viewIndex, context.changedMask);
  if (!served) {
    served = dropFrozenLayerChunks(context);
    if (served) {
      storeMetafile(context.viewIndex, served);
      ++context.model.counters().adapted;
    }
  }
  if (!served) {
    served = borrowFromOtherView(context);
    if (served) {
      storeMetafile(context.viewIndex, served);
      ++context.model.counters().borrowed;
    }
  }
  if (served) {
    m_flags &= ~kInvalidEverywhere;
    return;
  }
  OdSmartPtr<OdGiDrawable> drawable = openDrawable(context);
  if (drawable.isNull()) return;

  std::vector<OdGsRecordedChunk> chunks;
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
  if (std::shared_ptr<Metafile> made = recordedMetafile(context, v.awareness(), layers, chunks))
    keepRegenerated(context, made, v.recordedLineweightIndex());
}

std::shared_ptr<OdGsEntityNode::Metafile> OdGsEntityNode::recordedMetafile(const OdGsRegenContext& context,
                                                                          OdUInt32 awareness,
                                                                          std::vector<OdDbIdStub*>& layers,
                                                                          std::vector<OdGsRecordedChunk>& chunks) {
  if (static_cast<const OdGiCommonDraw&>(context.vectorizer).isAbortRequested()) return nullptr;
  auto made = std::make_shared<Metafile>();
  made->awareness = awareness | kVpRegenKind;
  made->frozenLayers = context.view.frozenLayersInView();
  made->layers.swap(layers);
  const auto marker = [](const OdGsRecordedChunk& chunk) { return chunk.geometry.isNull(); };
  if (std::none_of(chunks.begin(), chunks.end(), marker)) {
    noteEyeRecording(context, chunks, *made);
  } else {
    std::vector<OdGsRecordedChunk> drawn;
    std::remove_copy_if(chunks.begin(), chunks.end(), std::back_inserter(drawn), marker);
    noteEyeRecording(context, drawn, *made);
  }
  made->chunks.swap(chunks);
  return made;
}

void OdGsEntityNode::noteEyeRecording(const OdGsRegenContext& context, const std::vector<OdGsRecordedChunk>& chunks,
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
  storeMetafile(context.viewIndex, made);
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
  if (m_saved) child = node.objectId() ? m_saved->findChildById(node.objectId()) : m_saved->findChildByDrawable(node.drawable());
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

void OdGsEntityNode::playChunk(OdGsBaseVectorizer& v, const OdGsRecordedChunk& chunk) {
  // While a branch with children is current, the nested drawables' branches decide.
  OdGsHighlightBranch* branch = v.currentHighlightBranch();
  if (v.isHighlighting() && branch && !branch->children().empty()) {
    OdGsHighlightingFlagScope off(v, false);
    v.playRecording(*chunk.geometry);
  } else {
    v.playRecording(*chunk.geometry);
  }
}

void OdGsEntityNode::playCached(OdGsDisplayContext& context) {
  if (m_flags & kDisplaySuppressed) return;
  MetafilePtr m = metafileForView(context.viewIndex);
  if (!m || m->chunks.empty()) return;
  OdGsBaseVectorizer& v = context.vectorizer;
  OdGsHighlightScope scope(*this, v);
  for (const OdGsRecordedChunk& chunk : m->chunks)
    if (v.showsChunk(chunk)) playChunk(v, chunk);
  ++context.model.counters().played;
}

void OdGsEntityNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  if (view) {
    const OdInt32 i = m_model ? m_model->localViewportId(view) : -1;
    if (i >= 0 && std::size_t(i) < m_perView.size() && m_perView[std::size_t(i)] &&
        (m_perView[std::size_t(i)]->awareness & mask))
      m_perView[std::size_t(i)].reset();
    if (m_single && (m_single->awareness & mask)) m_single.reset();
  } else {
    m_single.reset();
    m_perView.clear();
    m_lineweightIndex = 0;
    if (parent) m_flags |= kInvalidEverywhere;
  }
  if (parent) parent->invalidateViewEntries();
}

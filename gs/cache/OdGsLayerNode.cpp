/*
 * Keeps a layer's traits for one model and reads them again when they are marked unread.
 * refreshForVectorizer is the way in: it picks the record for the vectorizer's view, returns early
 * when that has been read, and otherwise opens the layer and fills the record through
 * OdGsLayerTraitsReader. Viewport ids here are the model's local index plus 1, so 0 means the
 * world record. Dropping the cached data only marks or clears records; the next refresh does the
 * reading.
 */
#include "gs/cache/OdGsLayerNode.h"

#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gs/cache/OdGsLayerTraitsReader.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/ThreadsCounter.h"

ODRX_DEFINE_RTTI(OdGsLayerNode, OdGsNode, OD_T("OdGsLayerNode"))

OdGiLayerTraitsData unreadLayerTraits() {
  OdGiLayerTraitsData t;
  t.layerFlags = OdGsLayerNode::kUnread;
  t.color = OdCmRawColor(0xC5000000u);
  return t;
}

bool sameLayerTraits(const OdGiLayerTraitsData& a, const OdGiLayerTraitsData& b) {
  // The layer flags are not compared either, so a caller that cares about kUnread has to test it
  // separately.
  return a.color.rawValue() == b.color.rawValue() && a.lineweight == b.lineweight && a.linetype == b.linetype &&
         a.plotStyleKind == b.plotStyleKind && (a.plotStyleKind != 3 || a.plotStyleId == b.plotStyleId) &&
         a.material == b.material;
}

OdGsLayerNode::OdGsLayerNode(OdGsBaseModel* model, OdGiDrawable* drawable)
    : OdGsNode(model), m_world(unreadLayerTraits()) {
  linkToModel();
  if (!drawable) return;
  if (drawable->isDatabaseResident()) {
    m_id = drawable->objectIdentity();
    m_flags |= kPersistentId;
  }
  // A layer shown through several models is attached to the last node made for it; the node it
  // was attached to keeps reaching it by id.
  OdGsCache* previous = drawable->attachedGsNode();
  if (previous && OdGsLayerNode::desc())
    if (auto* other = static_cast<OdGsLayerNode*>(previous->queryInterface(OdGsLayerNode::desc())))
      other->m_attachedTo = nullptr;
  m_attachedTo = drawable;
  drawable->attachGsNode(this);
}

OdGsLayerNode::~OdGsLayerNode() {
  // Another node may have taken over the drawable since, and its attachment must stay.
  if (m_attachedTo && m_attachedTo->attachedGsNode() == this) m_attachedTo->attachGsNode(nullptr);
}

void OdGsLayerNode::drawableReplaced(OdGiDrawable* replacement) {
  if (m_attachedTo && replacement) m_attachedTo = replacement;
}

void OdGsLayerNode::drawableGone() {
  // A layer held by id is opened again by id.
  m_attachedTo = nullptr;
}

void OdGsLayerNode::markHighlighted(bool on, bool whole) {
  setFlags(kHighlighted, on);
  // Whole highlighting exists only together with highlighting, so switching off clears both flags.
  setFlags(kHighlightedWhole, on && whole);
}

void OdGsLayerNode::dropCachedData(OdGsContainerNode*, const OdGsViewImpl* view, OdUInt32) {
  if (view) return;
  m_viewport.clear();
  m_flags &= ~OdUInt32(kViewportDependent);
  // The mark alone forces a new read; the other fields keep their old values until then.
  m_world.layerFlags = kUnread;
}

void OdGsLayerNode::ensureViewportRecords(std::size_t count) {
  if (count == 0 || m_viewport.size() >= count) return;
  // Records only get added here: going from 1 to 3 keeps the first and adds two unread ones.
  m_viewport.resize(count, unreadLayerTraits());
}

const OdGiLayerTraitsData& OdGsLayerNode::traitsForViewport(OdInt32 id) const {
  if (!(m_flags & kViewportDependent) || id == 0) return m_world;
  // Id 3 is the record at index 2, so an id equal to the record count is still valid.
  if (id < 0 || std::size_t(id) > m_viewport.size()) throw OdError_InvalidIndex();
  return m_viewport[std::size_t(id) - 1];
}

const OdGiLayerTraitsData& OdGsLayerNode::stateForViewport(OdInt32 id) const {
  if (!(m_flags & kViewportDependent) || id <= 0 || std::size_t(id) > m_viewport.size()) return m_world;
  return m_viewport[std::size_t(id) - 1];
}

OdGiLayerTraitsData& OdGsLayerNode::traitsForViewport(OdInt32 id) {
  return const_cast<OdGiLayerTraitsData&>(static_cast<const OdGsLayerNode*>(this)->traitsForViewport(id));
}

void OdGsLayerNode::refreshForVectorizer(OdGsBaseVectorizer& vectorizer) {
  std::unique_lock<std::mutex> hold(m_lock, std::defer_lock);
  if (runningThreadsCounter().count() >= 2) hold.lock();
  OdGsViewImpl* view = vectorizer.view();
  const OdInt32 id = (view && m_model) ? m_model->localViewportId(view) + 1 : 0;
  // A layer read only for views leaves the world record unread, so existing viewport records also
  // count as a reason to look.
  if (m_world.layerFlags != kUnread || !m_viewport.empty()) {
    const bool beyond = (m_flags & kViewportDependent) && id != 0 && std::size_t(id) > m_viewport.size();
    // The range test comes first, since traitsForViewport throws for an id past the records. With
    // 2 records, id 3 skips the lookup and goes on to the read.
    if (!beyond && traitsForViewport(id).layerFlags != kUnread) {
      // What is drawn on the layer depends on the viewport it is drawn in.
      if (m_flags & kViewportDependent) vectorizer.addAwareness(kVpViewportId);
      return;
    }
  }
  OdSmartPtr<OdGiDrawable> opened;
  if ((m_flags & kPersistentId) && m_id && vectorizer.drawContext())
    opened = vectorizer.drawContext()->fetchDrawableForId(m_id);
  else
    opened = m_attachedTo;
  OdGiDrawable* layer = opened.get();
  // With no layer to read, the records stay as they are and a later refresh tries again.
  if (!layer) return;
  OdGsLayerTraitsReader reader(layer);
  if (reader.viewportDependent) {
    m_flags |= kViewportDependent;
    vectorizer.addAwareness(kVpViewportId);
    // This adds to the traits already read for the world, so what the layer does not set for the
    // view keeps its world value.
    if (view) reader.readForView(*view);
    // The record for this id must exist before it is indexed below; id 0 adds nothing.
    ensureViewportRecords(std::size_t(id));
  } else {
    m_flags &= ~OdUInt32(kViewportDependent);
    m_viewport.clear();
  }
  OdGiLayerTraitsData& record =
      (!(m_flags & kViewportDependent) || id == 0) ? m_world : m_viewport[std::size_t(id) - 1];
  record = reader.traits;
  if (layer->isDatabaseResident() && m_model) {
    // Cleared first, so that a layer no longer frozen in any of the model's views loses the flag
    // at this read.
    m_flags &= ~OdUInt32(kFrozenInSomeView);
    for (int i = 0; i < m_model->viewCount(); ++i)
      if (!m_model->viewAt(i)->isLayerNotFrozen(layer->objectIdentity())) {
        m_flags |= kFrozenInSomeView;
        break;
      }
  }
}

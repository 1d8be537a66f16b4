#pragma once
// The cache node of a layer in one model: the layer's traits as drawn for the world and, for a
// layer whose traits depend on the viewport, one set per view of the model (by local viewport id,
// 1 for the view with local index 0). The model re-reads changed layers and decides whether what
// was drawn with them must be drawn again or only shown again.

#include <mutex>
#include <vector>

#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gs/OdGsNode.h"

class OdGiDrawable;
class OdGsBaseVectorizer;
class OdDbIdStub;

class OdGsLayerNode : public OdGsNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsLayerNode);

  // Node flags.
  enum : OdUInt32 {
    kPersistentId = 0x1,
    kHighlighted = 0x4,
    kHighlightedWhole = 0x8,
    kPending = 0x80,
    kViewportDependent = 0x100,
    kFrozenInSomeView = 0x200
  };
  // The flags of a record not read yet.
  static constexpr OdUInt32 kUnread = 0xFFFFFFFFu;

  // Attaches itself to the drawable.
  OdGsLayerNode(OdGsBaseModel* model, OdGiDrawable* drawable);
  ~OdGsLayerNode() override;

  void drawableGone() override;
  void drawableReplaced(OdGiDrawable* replacement) override;
  int nodeKind() const override { return kLayerNode; }
  bool cachedExtents(OdGeExtents3d&) const override { return false; }
  // With a view nothing; without one every record becomes unread.
  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  void regenerate(OdGsRegenContext&) override {}
  void playCached(OdGsDisplayContext&) override {}
  void markHighlighted(bool on, bool whole) override;

  // Makes the traits current for the vectorizer's view, reading the layer when they are not.
  void refreshForVectorizer(OdGsBaseVectorizer& vectorizer);
  // The world record, or the view's record of a viewport-dependent layer; OdError_InvalidIndex
  // past the records.
  const OdGiLayerTraitsData& traitsForViewport(OdInt32 localViewportId) const;
  OdGiLayerTraitsData& traitsForViewport(OdInt32 localViewportId);
  // The same without throwing: past the records, the world record.
  const OdGiLayerTraitsData& stateForViewport(OdInt32 localViewportId) const;
  void ensureViewportRecords(std::size_t count);
  std::size_t viewportRecordCount() const { return m_viewport.size(); }

  OdUInt32 flags() const { return m_flags; }
  void setFlags(OdUInt32 bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
  OdDbIdStub* layerId() const { return m_id; }
  OdGiDrawable* attachedDrawable() const { return m_attachedTo; }

 private:
  OdDbIdStub* m_id = nullptr;
  OdGiDrawable* m_attachedTo = nullptr;  // told drawableGone before it goes
  OdGiLayerTraitsData m_world;
  std::vector<OdGiLayerTraitsData> m_viewport;
  std::mutex m_lock;  // taken only while two or more threads draw
};

// The traits of a record not read yet.
OdGiLayerTraitsData unreadLayerTraits();
// Whether a layer's record matches what was read now: colour, lineweight, linetype, plot style
// (its id only for kind 3) and material; the transparency is not compared.
bool sameLayerTraits(const OdGiLayerTraitsData& a, const OdGiLayerTraitsData& b);

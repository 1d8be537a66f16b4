#pragma once
// A block reference whose cached geometry a shared definition holds: the reference keeps only where
// it places that geometry, as an origin and three axes.

#include <atomic>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gs/cache/OdGsLazyLock.h"
#include "gs/cache/OdGsMtServices.h"
#include "gs/cache/OdGsReferenceImpl.h"
#include "gs/cache/OdGsUpdateState.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

// The geometry that several references of one block at one scale share: the block's entities
// drawn once in the block's scaled space, with per view whether that drawing is valid and what it
// depends on.
class OdGsSharedRefDefinition : public OdRxObject {
 public:
  // State bits.
  enum : OdUInt32 { kClaimed = 0x1, kRetired = 0x2 };
  static constexpr OdUInt32 kWordInvalid = 0x80000000u;
  static constexpr OdUInt32 kWordUnset = 0xFFFFFFFFu;

  OdGsSharedRefDefinition();
  ~OdGsSharedRefDefinition() override;

  OdGsReferenceImpl* contents() const { return m_contents; }
  // The drawing serves the view: its word is set and valid.
  bool isValidForView(OdInt32 viewIndex) const;
  // The low 31 bits of the view's word; all ones when unset.
  OdUInt32 awarenessForView(OdInt32 viewIndex) const;
  // The drawing was made for the view in the given pass of its update.
  bool validInPass(OdInt32 viewIndex, OdUInt64 pass) const;
  void markValid(OdInt32 viewIndex, OdUInt32 awareness, OdUInt64 pass);
  void markInvalid(OdInt32 viewIndex);
  void markAllInvalid();
  // Every view's drawing goes: the content's recordings are dropped.
  void invalidateAll();
  void dropContent();
  const OdGeExtents3d& extents() const { return m_extents; }
  void setExtents(const OdGeExtents3d& extents) { m_extents = extents; }
  OdUInt32 stateBits() const { return m_state.load(); }
  // Sets the retired bit once; false when it was set already.
  bool retire();
  // Non-zero when the drawing depends on a condition of the block (none in this system).
  OdUInt32 conditionWord() const { return m_condition; }
  // The drawing serves the view in the update pass: made in the pass, or valid and none of the
  // changed bits meet what it depends on.
  bool servesView(OdInt32 viewIndex, OdUInt64 pass, OdUInt32 changedMask) const;
  // While threads run, one thread at a time draws a definition: the claimant (claim bit), whose
  // state drawing it is the regenerating state. Done (true) when the caller must not go on with
  // the definition: another thread claims it, and the context's state waits for that claim to
  // end (listed among the regenerating state's waiters, marked waiting and incomplete); or the
  // calling thread holds a claim itself, or the definition left its block (the state is
  // incomplete, nothing waits: busy). Otherwise (go on) valid tells whether the drawing serves the view; when
  // it does not and the caller wants to regenerate it, the caller claims it.
  enum class ClaimOutcome { kGoOn, kWaits, kBusy };
  ClaimOutcome claimDefinition(OdGsRegenContext& context, OdUInt64 pass, OdUInt32 changedMask, bool& valid,
                               bool wantRegenerate);
  // Ends the claim: the queue of handed work goes back to the parallel run, and every waiting
  // state is served (its thread runs it again).
  void releaseClaim();
  // The calling thread waits until the state is served, drawing meanwhile, through the given
  // vectorizer, what the claimant hands out of the drawing when the vectorizer can draw it as the
  // claimant would.
  void waitUntilServed(OdGsUpdateState& waiter, OdGsBaseVectorizer& v);
  // Wakes the waiting threads: work was handed out of the drawing.
  void signalWaiters();
  // The states waiting for the claim to end.
  std::size_t waitingCount() const;
  // The definition's update, in the context of the handle's state: the drawing that serves the
  // view is gathered; else, unless another thread claims it, the private contents are drawn in a
  // state whose end stores the drawing for the view (or, aborted, takes the definition out of the
  // block) and ends the claim. Gives the outcome of its claim: what another thread did since the
  // handle's own look (it claimed the drawing, or drew it and took it out of its block) reaches
  // the handle.
  ClaimOutcome updateDefinition(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block,
                                OdUInt64 pass);
  void regenerateDefinitionContents(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block,
                                    OdUInt64 pass);
  static void onDefinitionStateDone(void* definition, OdGsUpdateState* state);
  OdUInt32 lineweightIndex() const { return m_lineweightIndex; }
  void setLineweightIndex(OdUInt32 index) { m_lineweightIndex = index; }
  // What the drawing gives a reference for a view, read under the lock (a claimant may be making
  // the drawing anew meanwhile): its awareness, its extents in the definition's space and its
  // widest lineweight index; and the layers its recordings for the view consulted.
  void drawnForView(OdInt32 viewIndex, OdUInt32& awareness, OdGeExtents3d& extents, OdUInt32& lineweightIndex) const;
  void layersForView(OdInt32 viewIndex, std::vector<OdDbIdStub*>& layers) const;
  // The view index whose regeneration fills the definition; 0 while none claims it.
  OdUInt32 claimingView() const { return m_claimingView; }
  void setClaimingView(OdUInt32 viewIndex) { m_claimingView = viewIndex; }

 private:
  OdGsReferenceImpl* m_contents;
  std::vector<OdUInt32> m_words;
  std::vector<OdUInt64> m_passes;
  OdGeExtents3d m_extents;
  OdUInt32 m_condition = 0;
  OdUInt32 m_lineweightIndex = 0;
  std::vector<std::vector<OdDbIdStub*>> m_layers;  // per view index
  std::atomic<OdUInt32> m_state{0};
  OdUInt32 m_claimingView = 0;
  // While claimed: the claimant's state and, in a parallel run, the queue of the work the
  // claimant hands out of the drawing (registered with the run), under the lock.
  mutable OdGsLazyLock m_lock;
  OdGsUpdateStatePtr m_regenerating;
  OdGsMtQueuePtr m_queue;
};

using OdGsSharedRefDefinitionPtr = OdSmartPtr<OdGsSharedRefDefinition>;

class OdGsSharedReferenceImpl : public OdGsBlockReferenceNodeImpl {
 public:
  // axes: nine doubles, the x axis first, then the y and z axes.
  OdGsSharedReferenceImpl(OdGsSharedRefDefinition* definition, const OdGePoint3d& origin, const double axes[9]);

  OdGsSharedRefDefinition* definition() const { return m_definition.get(); }
  // Takes a point of the definition's geometry to the reference's coordinates. The axes are
  // used as stored.
  OdGeMatrix3d referenceTransform() const;

  // The definition's drawing for the view, made in the block's scaled space when it does not
  // serve the view yet; the context gathers it placed.
  void update(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block) override;
  // Plays the definition's recordings moved from the block's scaled space to the placement.
  void play(OdGsDisplayContext& context, bool highlighted) override;
  bool invalidate(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  bool releaseHeld() override { return false; }
  bool clear() override { return false; }
  OdGsEntityNode* firstNode() const override;
  void collectNodes(std::vector<OdGsEntityNode*>& nodes) const override;
  void select(OdGsBaseVectorizer& v, NodeSelector& selector) override;
  void playForKind(OdGsBaseVectorizer& v, int kind) override;
  bool isSharedReference() const override { return true; }
  // The definition's content goes to spare once, for every handle that shows it; purging is the
  // definition's business.
  void moveMetafilesToSpare() override;
  void dropSpareMetafiles() override;
  void purgeSpareMetafiles() override {}

  // The scale factors the definition is drawn with.
  void setScales(const double scales[3]);
  // The definition's extents placed; false when it has none.
  bool placedExtents(OdGeExtents3d& extents) const;
  // The eye-space move from the definition's recordings to this placement in a view whose
  // world-to-eye transform is given.
  OdGeMatrix3d eyePlacement(const OdGeMatrix3d& worldToEye) const;
  bool definitionUnusable() const { return m_unusable; }
  void setDefinitionUnusable() { m_unusable = true; }
  // The last update could not use the definition and drew nothing: the calling thread holds a
  // claim itself or the definition left its block (waiting states are marked in the state).
  bool definitionBusy() const { return m_busy; }

  // The steps of the update. The definition's drawing is made, when it does not serve the view,
  // in a state of its own under the context's state, with the definition's scale about the
  // reference's origin; its end gathers the placed drawing into the context.
  void updateShared(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block);
  OdGsSharedRefDefinition::ClaimOutcome regenerateDefinition(OdGsRegenContext& context, OdGsBlockNode* blockNode,
                                                             const OdGiDrawable* block, OdUInt64 pass);
  static void onSharedStateDone(void* handle, OdGsUpdateState* state);
  // The definition's extents placed into the given extents (in place); false for empty ones.
  bool transformExtents(OdGeExtents3d& extents) const;

 private:
  OdGsSharedRefDefinitionPtr m_definition;
  OdGeVector3d m_xAxis;
  OdGeVector3d m_yAxis;
  OdGeVector3d m_zAxis;
  OdGePoint3d m_origin;
  double m_scales[3] = {1.0, 1.0, 1.0};
  bool m_unusable = false;
  bool m_busy = false;
};

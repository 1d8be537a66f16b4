#pragma once
// A block reference whose cached geometry a shared definition holds: the reference keeps only where
// it places that geometry, as an origin and three axes.

#include <atomic>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gs/cache/OdGsMtServices.h"
#include "gs/cache/OdGsReferenceImpl.h"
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
  // Whether a thread that is about to draw the definition for a view may use it, draws it, or
  // must keep its own drawing because another thread draws it. While threads run, one thread at
  // a time draws a definition (claim bit); a thread that holds no claim waits for the drawer,
  // one that holds a claim itself does not (two drawers would wait for each other). In a
  // parallel run a waiting thread draws, through the given vectorizer, the entities the drawer
  // hands out of the drawing, when that vectorizer can draw them as the drawer would.
  enum class Claim { kServes, kDraw, kBusy };
  // The drawing serves when it was made in the pass, or is valid and none of the changed bits
  // meet it.
  Claim claimForDrawing(OdInt32 viewIndex, OdUInt64 pass, OdUInt32 changedMask, OdGsBaseVectorizer* waiter = nullptr);
  // Ends a kDraw claim; the waiting threads look again.
  void endDrawing();
  // The view index whose regeneration fills the definition; 0 while none claims it.
  OdUInt32 claimingView() const { return m_claimingView; }
  void setClaimingView(OdUInt32 viewIndex) { m_claimingView = viewIndex; }

 private:
  OdGsReferenceImpl* m_contents;
  std::vector<OdUInt32> m_words;
  std::vector<OdUInt64> m_passes;
  OdGeExtents3d m_extents;
  OdUInt32 m_condition = 0;
  std::atomic<OdUInt32> m_state{0};
  OdUInt32 m_claimingView = 0;
  // While claimed in a parallel run: the items the drawer hands out of the drawing.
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
  // The last update found the definition drawn by another thread and drew nothing.
  bool definitionBusy() const { return m_busy; }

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

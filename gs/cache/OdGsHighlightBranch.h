#pragma once
// The tree of partial highlighting: a branch names one drawable (by object id when persistent,
// by a held reference otherwise), the selection markers highlighted in it, and a child branch per
// nested drawable on a highlighted path. Transient children come first, ordered by drawable
// pointer, then persistent ones, ordered by object id.

#include <vector>

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbIdStub;
class OdGiDrawable;
class OdGsHighlightBranch;
using OdGsHighlightBranchPtr = OdSmartPtr<OdGsHighlightBranch>;

class OdGsHighlightBranch : public OdRxObject {
 public:
  ~OdGsHighlightBranch() override;

  OdDbIdStub* objectId() const { return m_id; }
  const OdGiDrawable* drawable() const { return m_drawable.get(); }
  const std::vector<OdInt32>& markers() const { return m_markers; }
  const std::vector<OdGsHighlightBranchPtr>& children() const { return m_children; }

  // False when the marker is already there / not there.
  bool addMarker(OdInt32 marker);
  bool removeMarker(OdInt32 marker);
  bool hasMarker(OdInt32 marker) const;

  OdGsHighlightBranch* findChildById(OdDbIdStub* id) const;
  OdGsHighlightBranch* findChildByDrawable(const OdGiDrawable* drawable) const;
  // The child, made (without markers) at its sorted place when absent.
  OdGsHighlightBranch* childForId(OdDbIdStub* id);
  OdGsHighlightBranch* childForDrawable(const OdGiDrawable* drawable);
  // Removes the child when the entry at its place is that very branch.
  void removeChild(const OdGsHighlightBranch* child);

 protected:
  OdGsHighlightBranch() = default;

 private:
  friend OdGsHighlightBranchPtr makeHighlightBranch(OdDbIdStub* id, OdInt32 marker);
  friend OdGsHighlightBranchPtr makeHighlightBranchForDrawable(const OdGiDrawable* drawable, OdInt32 marker);
  // Where the transient children end.
  std::size_t transientEnd() const;
  std::size_t lowerById(OdDbIdStub* id) const;
  std::size_t lowerByDrawable(const OdGiDrawable* drawable) const;

  OdDbIdStub* m_id = nullptr;
  OdSmartPtr<OdGiDrawable> m_drawable;
  std::vector<OdInt32> m_markers;
  std::vector<OdGsHighlightBranchPtr> m_children;
};

// A branch of a persistent / transient drawable; the marker is added when not 0.
OdGsHighlightBranchPtr makeHighlightBranch(OdDbIdStub* id, OdInt32 marker = 0);
OdGsHighlightBranchPtr makeHighlightBranchForDrawable(const OdGiDrawable* drawable, OdInt32 marker = 0);

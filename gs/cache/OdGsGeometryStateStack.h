#pragma once
// What a regeneration branch pushed and popped of model transforms and clip boundaries, in order,
// so that another geometry (another vectorizer, a later pass) can be brought into the same state
// and back out of it.

#include <memory>
#include <mutex>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiAbstractClipBoundary.h"
#include "gi/interfaces/OdGiClipBoundary.h"

class OdGiGeometry;

// A clip boundary with the abstract boundary that came with it (owned).
struct OdGsClipRecord {
  OdGsClipRecord() = default;
  OdGsClipRecord(const OdGsClipRecord&) = delete;
  OdGsClipRecord& operator=(const OdGsClipRecord&) = delete;

  OdGiClipBoundary boundary;
  std::unique_ptr<OdGiAbstractClipBoundary> object;
};

// A copy of the boundary that never draws itself again (the drawing was done where it was first
// pushed), with a copy of the source's abstract boundary when one is given.
std::unique_ptr<OdGsClipRecord> copyClipRecord(const OdGiClipBoundary& boundary,
                                               const OdGiAbstractClipBoundary* source);

class OdGsGeometryStateStack {
 public:
  enum Code : OdUInt32 { kPushTransform = 0, kPopTransform = 1, kPushClip = 2, kPopClip = 3 };

  OdGsGeometryStateStack() = default;
  OdGsGeometryStateStack(const OdGsGeometryStateStack&) = delete;
  OdGsGeometryStateStack& operator=(const OdGsGeometryStateStack&) = delete;

  void pushTransform(const OdGeMatrix3d& xform);
  void popTransform();
  void pushClip(const OdGiClipBoundary& boundary);
  void pushClipWithObject(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary* source);
  // Cancels a clip push recorded last; otherwise records the pop of a clip pushed earlier.
  void popClip();

  // Does on the geometry what was recorded, in order.
  void replay(OdGiGeometry& geometry) const;
  // Undoes on the geometry what the recorded codes leave pushed, last first.
  void unwind(OdGiGeometry& geometry) const;
  void copyFrom(const OdGsGeometryStateStack& other);

  const std::vector<OdUInt32>& codes() const { return m_codes; }
  std::size_t transformCount() const { return m_transforms.size(); }
  bool isEmpty() const { return m_codes.empty(); }

 private:
  std::vector<OdUInt32> m_codes;
  std::vector<OdGeMatrix3d> m_transforms;
  std::vector<std::unique_ptr<OdGsClipRecord>> m_clips;
  mutable std::mutex m_lock;  // guards the clips, which copies made for other threads read
};

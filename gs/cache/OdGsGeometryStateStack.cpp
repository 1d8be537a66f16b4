/*
 * Records pushes and pops as a list of codes, with the matrices and clip records kept in separate
 * lists in push order. replay walks the codes forward and takes the next matrix or record at each
 * push code, so the lists must hold exactly one entry per push code. unwind walks the codes
 * backward and pops only what is still open. The lock is held for list access and not while the
 * geometry is being called.
 */
#include "gs/cache/OdGsGeometryStateStack.h"

#include "gi/interfaces/OdGiGeometry.h"
#include "runtime/errors/OdError.h"

std::unique_ptr<OdGsClipRecord> copyClipRecord(const OdGiClipBoundary& boundary,
                                               const OdGiAbstractClipBoundary* source) {
  auto record = std::make_unique<OdGsClipRecord>();
  record->boundary = boundary;
  record->boundary.drawBoundary = false;
  if (source) record->object.reset(source->copyBoundary());
  return record;
}

void OdGsGeometryStateStack::pushTransform(const OdGeMatrix3d& xform) {
  m_transforms.push_back(xform);
  m_codes.push_back(kPushTransform);
}

// The matrix stays in m_transforms, because replay takes one for each push code, whether popped
// later or not.
void OdGsGeometryStateStack::popTransform() { m_codes.push_back(kPopTransform); }

void OdGsGeometryStateStack::pushClip(const OdGiClipBoundary& boundary) { pushClipWithObject(boundary, nullptr); }

void OdGsGeometryStateStack::pushClipWithObject(const OdGiClipBoundary& boundary,
                                                const OdGiAbstractClipBoundary* source) {
  std::unique_ptr<OdGsClipRecord> record = copyClipRecord(boundary, source);
  std::lock_guard<std::mutex> hold(m_lock);
  m_clips.push_back(std::move(record));
  m_codes.push_back(kPushClip);
}

void OdGsGeometryStateStack::popClip() {
  if (!m_codes.empty() && m_codes.back() == kPushClip) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_codes.pop_back();
    // Code and record go together, so that the n-th clip push code still finds the n-th record.
    m_clips.pop_back();
    return;
  }
  m_codes.push_back(kPopClip);
}

void OdGsGeometryStateStack::replay(OdGiGeometry& geometry) const {
  std::size_t transform = 0, clip = 0;
  for (OdUInt32 code : m_codes) {
    switch (code) {
      case kPushTransform:
        if (transform >= m_transforms.size()) throw OdError_InvalidIndex();
        geometry.stackMatrix(m_transforms[transform++]);
        break;
      case kPopTransform: geometry.unstackMatrix(); break;
      case kPushClip: {
        std::unique_lock<std::mutex> hold(m_lock);
        if (clip >= m_clips.size()) throw OdError_InvalidIndex();
        // The record lives on the heap, so this reference outlasts a growth of m_clips after the
        // unlock.
        const OdGsClipRecord& record = *m_clips[clip++];
        hold.unlock();
        if (record.object)
          geometry.stackClipOutlineWithInverse(record.boundary, record.object.get());
        else
          geometry.stackClipOutline(record.boundary);
        break;
      }
      case kPopClip: geometry.unstackClipOutline(); break;
      default: throw OdError_InvalidIndex();
    }
  }
}

void OdGsGeometryStateStack::unwind(OdGiGeometry& geometry) const {
  std::vector<OdUInt32> codes;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    codes = m_codes;
  }
  // Pops waiting for the push they cancel, per kind.
  std::size_t pendingTransformPops = 0, pendingClipPops = 0;
  // For push transform, push clip, pop transform, the walk first meets the pop and counts it, then
  // unstacks the clip, then lets the transform push use up the counted pop. Only the clip is taken
  // off the geometry.
  for (std::size_t i = codes.size(); i-- > 0;) {
    switch (codes[i]) {
      case kPopTransform: ++pendingTransformPops; break;
      case kPopClip: ++pendingClipPops; break;
      case kPushTransform:
        if (pendingTransformPops)
          --pendingTransformPops;
        else
          geometry.unstackMatrix();
        break;
      case kPushClip:
        if (pendingClipPops)
          --pendingClipPops;
        else
          geometry.unstackClipOutline();
        break;
      default: break;
    }
  }
}

void OdGsGeometryStateStack::copyFrom(const OdGsGeometryStateStack& other) {
  if (&other == this) return;
  std::vector<std::unique_ptr<OdGsClipRecord>> clips;
  {
    std::lock_guard<std::mutex> hold(other.m_lock);
    clips.reserve(other.m_clips.size());
    for (const auto& record : other.m_clips) clips.push_back(copyClipRecord(record->boundary, nullptr));
  }
  // The other stack's lock is already released here, so two stacks copying from each other never
  // wait while holding one.
  std::lock_guard<std::mutex> hold(m_lock);
  m_codes = other.m_codes;
  m_transforms = other.m_transforms;
  m_clips.swap(clips);
}

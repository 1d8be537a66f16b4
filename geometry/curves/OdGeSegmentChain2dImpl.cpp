// The 2d segment chain and its public handle.
#include "geometry/curves/OdGeSegmentChain2dImpl.h"

#include <cmath>

#include "geometry/curves/OdGeSegmentChain2d.h"

bool OdGeSegmentChain2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kSegmentChain2d || OdGePolyline2dImpl::matchesKind(kind);
}
OdUInt32 OdGeSegmentChain2dImpl::entityKind() const { return OdGe::kSegmentChain2d; }
OdGeEntity2dImpl* OdGeSegmentChain2dImpl::copy() const { return new OdGeSegmentChain2dImpl(*this); }

// The kind check must come first, as it makes the cast to read m_closed valid. The flag is
// compared before the base class compares the rest.
bool OdGeSegmentChain2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != OdGe::kSegmentChain2d) return false;
  return static_cast<const OdGeSegmentChain2dImpl*>(other)->m_closed == m_closed &&
         OdGePolyline2dImpl::isEqualTo(other, tol);
}

// Coinciding end vertices do not close a chain; only setClosed does.
bool OdGeSegmentChain2dImpl::isClosed(const OdGeTolerance&) const { return m_closed; }

// ---- public handle

OdGeSegmentChain2d::OdGeSegmentChain2d() { attachImpl(new OdGeSegmentChain2dImpl()); }
OdGeSegmentChain2d::OdGeSegmentChain2d(const OdGeSegmentChain2d& other) : OdGeSplineEnt2d() {
  attachImpl(new OdGeSegmentChain2dImpl(*other.chainImpl()));
}
OdGeSegmentChain2d& OdGeSegmentChain2d::setClosed(bool closed) {
  chainImpl()->setClosed(closed);
  return *this;
}
// The reference leads into the implementation's own array, so edits change the chain directly. It
// must not be kept after the handle gets another implementation.
OdGeDoubleArray& OdGeSegmentChain2d::bulges() { return chainImpl()->bulgesForWrite(); }
OdGeFlatPointArray& OdGeSegmentChain2d::vertices() { return chainImpl()->verticesForWrite(); }
// Tiny values count as straight: bulges of 0 and 1e-12 give false, and a single -0.5 gives true.
bool OdGeSegmentChain2d::hasBulges() const {
  for (double b : chainImpl()->bulges())
    if (std::fabs(b) > 1e-10) return true;
  return false;
}
OdGeSegmentChain2dImpl* OdGeSegmentChain2d::chainImpl() const { return static_cast<OdGeSegmentChain2dImpl*>(impl()); }

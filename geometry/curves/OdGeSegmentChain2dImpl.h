#pragma once
// A 2d chain of line and arc segments: vertices with one bulge per segment (an absolute bulge below
// 1e-10 is straight), closed by its flag alone.

#include "geometry/curves/OdGePolyline2dImpl.h"

class OdGeSegmentChain2dImpl : public OdGePolyline2dImpl {
  ODGE_POOLED_IMPL(OdGeSegmentChain2dImpl)
 public:
  OdGeSegmentChain2dImpl() = default;
  OdGeSegmentChain2dImpl(const OdGeSegmentChain2dImpl&) = default;
  OdGeSegmentChain2dImpl& operator=(const OdGeSegmentChain2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  // Another chain with the same closed flag, vertices and bulges.
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The flag; the tolerance is not used.
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;

  void setClosed(bool closed) { m_closed = closed; }

 private:
  bool m_closed = false;
};

#pragma once
// Public handle of the 2d segment chain.

#include "geometry/curves/OdGePolyline2d.h"

class OdGeSegmentChain2dImpl;

class OdGeSegmentChain2d : public OdGeSplineEnt2d {
 public:
  OdGeSegmentChain2d();
  OdGeSegmentChain2d(const OdGeSegmentChain2d& other);

  OdGeSegmentChain2d& setClosed(bool closed);
  // The chain's own arrays: one bulge per segment from vertex i to vertex i + 1.
  OdGeDoubleArray& bulges();
  OdGeFlatPointArray& vertices();
  // Any bulge whose absolute value is above 1e-10.
  bool hasBulges() const;

  OdGeSegmentChain2dImpl* chainImpl() const;
};

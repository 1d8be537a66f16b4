#pragma once
// The extra boundary of an inverted clip: tells the clip stage to keep the outside of its polygon.
// The polygon is shared with whoever handed it in (copy-on-write).

#include "geometry/math/OdGeArrays.h"
#include "gi/interfaces/OdGiAbstractClipBoundary.h"

class OdGiInvertedClipBoundary : public OdGiAbstractClipBoundary {
 public:
  OdGiInvertedClipBoundary() = default;
  explicit OdGiInvertedClipBoundary(const OdGeFlatPointArray& points) : m_points(points) {}
  ~OdGiInvertedClipBoundary() override;

  OdInt32 boundaryKind() const override { return kInvertedBoundary; }
  // A new inverted boundary sharing this one's polygon.
  OdGiAbstractClipBoundary* copyBoundary() const override;

  // Shares the other array's buffer; the previous one is released.
  void assignPoints(const OdGeFlatPointArray& points) { m_points = points; }
  const OdGeFlatPointArray& points() const { return m_points; }

 private:
  OdGeFlatPointArray m_points;
};

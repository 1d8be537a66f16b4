#pragma once
// The samples of an edge that more than one loop uses, kept from its first use in the wire pass
// to its last, so that the faces on both sides of it are drawn from the same points; edges used
// once go through a scratch entry overwritten for every edge.

#include <vector>

#include "geometry/math/OdGePoint3d.h"
#include "modeler/brep/OdBrEntity.h"

struct wrEdgeUse {
  OdBrEdge edge;
  std::vector<OdGePoint3d> points;
  std::vector<double> parameters;
  // How many more loops will meet the edge.
  OdInt32 remainingUses = 0;
};

class wrEdgeUseCache {
 public:
  wrEdgeUseCache();
  // Makes the edge's entry current: with checkSharing and more than one loop on the edge, its
  // shared entry (made on the first use); otherwise the scratch entry, emptied. An entry whose
  // last use has passed is removed on the next call.
  void useEdge(const OdBrEdge& edge, bool checkSharing);
  // The current entry's samples, for reading or filling; InvalidIndex when it is gone.
  std::vector<OdGePoint3d>& currentSamplePoints();
  std::vector<double>& currentSampleParameters();
  size_t size() const { return m_entries.size(); }
  // Past the end raises InvalidIndex.
  const wrEdgeUse& at(size_t index) const;
  size_t current() const { return m_current; }

 private:
  std::vector<wrEdgeUse> m_entries;
  size_t m_current = 0;
};

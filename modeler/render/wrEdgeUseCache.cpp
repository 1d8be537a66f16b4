/*
 * Keeps edge samples in one vector: entry 0 is a scratch slot, later entries wait for further
 * loops on their edge. useEdge selects the current entry, which the sample accessors then read or
 * fill, so it has to come before them for each edge.
 */
#include "modeler/render/wrEdgeUseCache.h"

#include "acis/file/ModelFailure.h"
#include "modeler/brep/OdBrTraverser.h"
#include "runtime/errors/OdError.h"

namespace {

OdInt32 loopsOn(const OdBrEdge& edge) {
  OdBrEdgeLoopTraverser around;
  return ACIS::orIfDamaged(OdInt32(0), [&] {
    if (around.attachToEdge(edge) != 0) return OdInt32(0);
    OdInt32 count = 0;
    for (; !around.atEnd() && count < 1000000; around.advance()) ++count;
    return count;
  });
}

}  // namespace

wrEdgeUseCache::wrEdgeUseCache() {
  m_entries.reserve(10);
  m_entries.emplace_back();
}

void wrEdgeUseCache::useEdge(const OdBrEdge& edge, bool checkSharing) {
  // Removal waits for this call because the last user still reads the samples after its own.
  // Erasing shifts later indexes, so both paths below set m_current afresh.
  if (m_current != 0 && m_current < m_entries.size() && m_entries[m_current].remainingUses <= 0)
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(m_current));
  const OdInt32 count = checkSharing ? loopsOn(edge) : 0;
  if (count > 1) {
    for (size_t i = 1; i < m_entries.size(); ++i) {
      if (!m_entries[i].edge.sameElementAs(edge)) continue;
      m_current = i;
      --m_entries[i].remainingUses;
      return;
    }
    wrEdgeUse use;
    use.edge = edge;
    // The present use is already taken off: with three loops the entry starts at 2 and later
    // matches bring it to 1, then 0.
    use.remainingUses = count - 1;
    m_entries.push_back(std::move(use));
    m_current = m_entries.size() - 1;
    return;
  }
  m_current = 0;
  wrEdgeUse& scratch = m_entries[0];
  scratch.edge = edge;
  scratch.points.clear();
  scratch.parameters.clear();
  scratch.remainingUses = 0;
}

std::vector<OdGePoint3d>& wrEdgeUseCache::currentSamplePoints() {
  if (m_current >= m_entries.size()) throw OdError(eInvalidIndex);
  return m_entries[m_current].points;
}

std::vector<double>& wrEdgeUseCache::currentSampleParameters() {
  if (m_current >= m_entries.size()) throw OdError(eInvalidIndex);
  return m_entries[m_current].parameters;
}

const wrEdgeUse& wrEdgeUseCache::at(size_t index) const {
  if (index >= m_entries.size()) throw OdError(eInvalidIndex);
  return m_entries[index];
}

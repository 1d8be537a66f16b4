#pragma once
// Pieces the parts of the geometry simplifier share; not for outside use.

#include <vector>

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"

// Draw-flag bits the simplifier reads.
enum OdGiSimplifierDrawFlags : OdUInt32 {
  kGiDrawFlagShadedFill = 0x10,  // faces filled in shaded styles
  kGiDrawFlagFillAsSecondary = 0x8000,  // areas filled in the secondary colour, then outlined
  kGiDrawFlagTrueTypeText = 0x100000  // TrueType glyphs being drawn
};

// Counts a nesting level for its lifetime.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~DepthGuard() { --m_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& m_depth;
};

// Saves lineweight, fill type and fill plane and puts them back when it ends.
class OdGiGeometrySimplifier::FillTraitsSaver {
 public:
  explicit FillTraitsSaver(OdGiSubEntityTraits* traits) : m_traits(traits) {
    if (!m_traits) return;
    m_lineweight = m_traits->currentLineWeight();
    m_fillMode = m_traits->currentFillMode();
    m_hasPlane = m_traits->currentFillPlane(m_plane);
  }
  ~FillTraitsSaver() {
    if (!m_traits) return;
    m_traits->assignLineWeight(m_lineweight);
    m_traits->assignFillMode(m_fillMode);
    m_traits->assignFillPlane(m_hasPlane ? &m_plane : nullptr);
  }
  FillTraitsSaver(const FillTraitsSaver&) = delete;
  FillTraitsSaver& operator=(const FillTraitsSaver&) = delete;
  OdInt32 savedFillMode() const { return m_fillMode; }

 private:
  OdGiSubEntityTraits* m_traits;
  int m_lineweight = 0;
  OdInt32 m_fillMode = kGiFillNever;
  bool m_hasPlane = false;
  OdGeVector3d m_plane;
};

// The prism of an extruded polygon: points p + e first, then p; the top face, the bottom face
// reversed and one quadrilateral per side (7n + 2 entries).
void buildPrismFaceList(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion,
                        std::vector<OdGePoint3d>& prism, std::vector<OdInt32>& faceList);

// The normal of a loop of vertices named by indices: fan cross products gathered in two
// accumulators by orientation; zero when the loop spans no area.
OdGeVector3d polygonNormal(const OdGePoint3d* vertices, OdInt32 vertexCount, const OdInt32* indices, OdInt32 count);

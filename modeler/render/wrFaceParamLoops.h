#pragma once
// One face in its surface's parameter plane: the boundary loops carried into (u, v), closed across
// the seams of closed directions, tiled over the neighbouring periods, and the lines of constant u
// or v cut to the inside of the face by parity.

#include <memory>
#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeParamInterval.h"
#include "modeler/brep/OdBrEntity.h"

class OdGeSurface;
class wrEdgeSampler;
class wrEdgeUseCache;

// What kind of analytic surface drives the isoline counts and spacing.
enum class wrSurfaceKind { kPlane, kSphere, kCylinder, kCone, kTorus, kNurbs, kOther };

struct wrParamSegment {
  OdGeFlatPoint from;
  OdGeFlatPoint to;
};

class wrFaceParamLoops {
 public:
  // Takes the face's surface (owned); deviation: the chord deviation of edge samples in 3d;
  // maxAngle (radians, 0 none): the largest turn of an arc between two samples.
  // With a sampler, the edges' shared samples are used instead of sampling them here; with an
  // edge-use cache, a NURBS edge that several loops use is sampled once for all of them.
  wrFaceParamLoops(const OdBrFace& face, OdGeSurface* surface, double deviation, double maxAngle = 0.0,
                   const wrEdgeSampler* sampler = nullptr, wrEdgeUseCache* uses = nullptr);
  ~wrFaceParamLoops();

  bool valid() const { return m_surface != nullptr; }
  const OdGeSurface* surface() const { return m_base; }
  wrSurfaceKind kind() const { return m_kind; }
  bool periodic(int direction) const { return m_period[direction] > 0.0; }
  double period(int direction) const { return m_period[direction]; }
  // The parameter box of the face: its boundary's, or the envelope of a face without loops.
  double lower(int direction) const { return m_lower[direction]; }
  double upper(int direction) const { return m_upper[direction]; }
  const std::vector<wrParamSegment>& segments() const { return m_segments; }
  // The loops as closed point runs (last point not repeated) when no loop crosses a seam and the
  // surface closes in no direction; empty otherwise.
  const std::vector<std::vector<OdGeFlatPoint>>& simpleLoops() const { return m_simpleLoops; }
  // The loops as sampled, each carried on continuously across seams (a loop around a closed
  // direction ends a period away from its start); a closing point equal to the first is kept.
  const std::vector<std::vector<OdGeFlatPoint>>& rawLoops() const { return m_rawLoops; }
  // Whether the face lies on the left of its loops as they run in (u, v).
  bool faceOnLeft() const { return m_faceOnLeft; }
  // Pieces [from, to] of the line where coordinate `direction` equals `value`, inside the face;
  // the other coordinate runs along the piece.
  void insideIntervals(int direction, double value, std::vector<std::pair<double, double>>& pieces) const;
  // The loops that could not be carried (no curve, failed projection).
  int droppedLoops() const { return m_droppedLoops; }

 private:
  void collectLoops(const OdBrFace& face, double deviation, double maxAngle, const wrEdgeSampler* sampler,
                    wrEdgeUseCache* uses);
  void closeAndTile(const std::vector<std::vector<OdGeFlatPoint>>& loops, bool faceOnLeft);

  std::unique_ptr<OdGeSurface> m_surface;
  const OdGeSurface* m_base = nullptr;
  std::unique_ptr<OdGeSurface> m_baseHolder;
  wrSurfaceKind m_kind = wrSurfaceKind::kOther;
  double m_period[2] = {0.0, 0.0};
  double m_envLower[2] = {0.0, 0.0};
  double m_envUpper[2] = {0.0, 0.0};
  bool m_envBounded[2] = {false, false};
  double m_lower[2] = {0.0, 0.0};
  double m_upper[2] = {0.0, 0.0};
  std::vector<wrParamSegment> m_segments;
  std::vector<std::vector<OdGeFlatPoint>> m_simpleLoops;
  std::vector<std::vector<OdGeFlatPoint>> m_rawLoops;
  bool m_faceOnLeft = true;
  int m_droppedLoops = 0;
};

// Limits that keep one face's work bounded whatever the model holds.
inline constexpr int kWrMaxSamplesPerEdge = 4096;
inline constexpr int kWrMaxLoopPoints = 200000;

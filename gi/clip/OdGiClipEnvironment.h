#pragma once
// The prism the orthogonal-prism clipper cuts against: a closed outline in XY swept along Z between
// two optional Z limits, and the walks that classify points and cut polylines, infinite lines and
// rays into their inside pieces. Pieces go to a reactor point by point, so one walk serves drawing
// and classification alike.
//
// A boundary of two points is a rectangle given by opposite corners; three or more points are a
// polygon; none leaves XY unrestricted. Tolerances are relative: the absolute XY tolerance is the
// relative one times the largest absolute coordinate of the outline's extents, the Z tolerance the
// relative one times the largest set limit.

#include <cfloat>
#include <vector>

#include "geometry/math/OdGeArrays.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdTypes.h"

class OdGiConveyorGeometry;

namespace OdGiClip {

inline constexpr double kNoLowerLimit = -DBL_MAX;
inline constexpr double kNoUpperLimit = DBL_MAX;

// The sorted crossing parameters of the last test.
class Intersections {
 public:
  virtual ~Intersections() = default;
  // Inserts at the lower-bound position: a value equal to stored ones goes in front of them.
  virtual void addParameter(double parameter);
  std::vector<double> crossings;
};

class Environment : public Intersections {
 public:
  // OdError 5 for exactly one point; nothing changes then.
  void assignBoundary(const OdGeFlatPointArray& points, double lower, double upper, double relativeTolerance);
  void assignBoundaryFromPoints(OdUInt32 count, const OdGeFlatPoint* points, double lower, double upper,
                                double relativeTolerance);

  bool isRectangle() const { return boundaryPoints.size() == 2; }
  bool hasRing() const { return !counterClockwiseRing.empty(); }
  bool hasLower() const { return lowerLimit > kNoLowerLimit; }
  bool hasUpper() const { return upperLimit < kNoUpperLimit; }
  double absoluteTolerance() const { return tolerance.pointTolerance; }

  OdGeFlatPointArray boundaryPoints;
  OdGeFlatPoint rectangleCorners[2];  // (x0, y1) and (x1, y0) of a two-point boundary
  double lowerLimit = kNoLowerLimit;
  double upperLimit = kNoUpperLimit;
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  OdGeFlatVector diagonal{1.0, 1.0};  // the fallback direction of the crossing tests
  OdGeTolerance tolerance{1e-10, 1e-10};  // relative (vector) and absolute XY (point) tolerance
  double zTolerance = 0.0;
  std::vector<OdGeFlatPoint> counterClockwiseRing;
  std::vector<OdGeFlatPoint> clockwiseRing;
};

class Reactor {
 public:
  // Virtual operations in their fixed order; reactors live on the stack.
  virtual void addFlatPoint(const OdGeFlatPoint& point) { addPoint(OdGePoint3d(point.x, point.y, 0.0), -1); }
  virtual void addPoint(const OdGePoint3d& point, OdInt32 segment) = 0;
  virtual void endPiece() = 0;
  virtual void unusedHook(OdInt32) {}
  virtual void singlePoint(const OdGePoint3d& point, OdInt32 index) = 0;

 protected:
  ~Reactor() = default;
};

// Only classifies.
class EmptyClipReactor : public Reactor {
 public:
  void addPoint(const OdGePoint3d&, OdInt32) override {}
  void endPiece() override {}
  void singlePoint(const OdGePoint3d& point, OdInt32 index) override {
    addPoint(point, index);
    endPiece();
  }
};

class BaseClipReactor {};

// Sends each piece to the destination as a polyline; with a base marker that is not negative, a
// piece's marker is the base plus the index of the segment it starts in.
class PolylineClipReactor : public BaseClipReactor, public Reactor {
 public:
  PolylineClipReactor(OdGiConveyorGeometry& destination, OdGePoint3dArray& buffer, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion, OdInt32 baseMarker)
      : m_destination(destination), m_buffer(buffer), m_normal(normal), m_extrusion(extrusion),
        m_baseMarker(baseMarker) {}
  void addPoint(const OdGePoint3d& point, OdInt32 segment) override;
  void endPiece() override;
  void singlePoint(const OdGePoint3d& point, OdInt32 index) override;

 private:
  OdInt32 markerFor(OdInt32 segment) const { return m_baseMarker < 0 ? m_baseMarker : m_baseMarker + segment; }

  OdGiConveyorGeometry& m_destination;
  OdGePoint3dArray& m_buffer;
  const OdGeVector3d* m_normal;
  const OdGeVector3d* m_extrusion;
  OdInt32 m_firstSegment = -1;
  OdInt32 m_baseMarker;
};

// Every point takes the given Z: the band of an extrusion cut by the lower limit starts there.
class PolylineClipReactorMoveZ : public PolylineClipReactor {
 public:
  PolylineClipReactorMoveZ(OdGiConveyorGeometry& destination, OdGePoint3dArray& buffer, const OdGeVector3d* normal,
                           const OdGeVector3d* extrusion, OdInt32 baseMarker, double z)
      : PolylineClipReactor(destination, buffer, normal, extrusion, baseMarker), m_z(z) {}
  void addPoint(const OdGePoint3d& point, OdInt32 segment) override {
    PolylineClipReactor::addPoint(OdGePoint3d(point.x, point.y, m_z), segment);
  }

 private:
  double m_z;
};

// Results of clipPolyline.
enum ClipResult : int { kCut = 0, kInside = 1, kOutside = 2 };

// The Z caps on the segment start + t delta: narrows [t0, t1]; false when nothing remains.
bool clipSegmentToZ(const Environment& env, const OdGePoint3d& start, const OdGeVector3d& delta, double& t0,
                    double& t1);
int clipPolyline(Environment& env, OdInt32 count, const OdGePoint3d* points, Reactor& reactor);
// The XY test (strict for rectangles).
bool isPointInside(Environment& env, const OdGeFlatPoint& point);
// Z alone: strictly between the set limits.
bool isPointInsideZ(const Environment& env, double z);
// The crossings of origin + s direction with the outline for from <= s < to, into env.crossings.
void collectCrossings(Environment& env, const OdGeFlatPoint& origin, const OdGeFlatVector& direction, double from,
                      double to);
// An infinite line (start parameter kNoLowerLimit) or a ray (0) through base along direction: the
// inside parts go to the destination as two-point polylines, rays or lines.
void clipLine(Environment& env, OdGiConveyorGeometry& destination, double startParameter, const OdGePoint3d& base,
              const OdGeVector3d& direction);

}  // namespace OdGiClip

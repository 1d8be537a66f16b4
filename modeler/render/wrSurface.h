#pragma once
// A face's surface as the renderer sees it: one owned geometry surface that answers, in its own
// parameter terms, how long a grid step may be, where its seams and poles lie and how points and
// edges come into its parameter plane. The kind is chosen by the surface's geometry kind.

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "modeler/render/wrRenderSettings.h"

class OdBrFace;
class OdGeCurve2d;
class OdGeKnotSequence;
class OdGeNurbSurface;
class OdGeSurface;
struct wrParamBox;

// First grid line and step per direction.
struct wrGridOrigin {
  double uFirst = 0.0, vFirst = 0.0, du = 0.0, dv = 0.0;
};

// What the wire and isoline pass asks of a face: the lines per direction it wants, or, with
// isolines not wanted, the drawing's isoline setting in both counts.
struct wrIsolineRequest {
  OdInt32 countU = 0;
  OdInt32 countV = 0;
  bool wanted = false;
  OdUInt8 option = 0;
};

class wrSurface {
 public:
  wrSurface() = default;
  wrSurface(const wrSurface&) = delete;
  wrSurface& operator=(const wrSurface&) = delete;
  virtual ~wrSurface() = default;

  // Pole sides of the envelope: 1 u = umax, 2 v = vmax, 4 u = umin, 8 v = vmin.
  virtual bool hasPole(int mask) const = 0;
  // The grid over the box; true (out untouched) without a box.
  virtual bool gridSteps(const wrParamBox* box, wrGridOrigin& out);
  // A jump between neighbouring parameter points longer than this crosses the seam.
  virtual double seamJumpU() const = 0;
  virtual double seamJumpV() const = 0;
  // Largest grid steps (0: no limit), computed once, in isoline mode from the request; shrunk:
  // 0.9 s - 1e-9.
  double maxStepU(bool shrink, const wrIsolineRequest* request = nullptr);
  double maxStepV(bool shrink, const wrIsolineRequest* request = nullptr);
  // Lines of constant u and of constant v the request gives this kind of surface.
  virtual int isolineCountU(const wrIsolineRequest& request) const = 0;
  virtual int isolineCountV(const wrIsolineRequest& request) const = 0;
  bool lacksIsolinesU(const wrIsolineRequest& request) const { return isolineCountU(request) == 0; }
  bool lacksIsolinesV(const wrIsolineRequest& request) const { return isolineCountV(request) == 0; }
  // A loop that is one vertex at a pole or an apex: the parameter points of its pole line, appended
  // to the output; nothing on kinds without poles.
  virtual void vertexLoopPoints(const OdGePoint3d& point, std::vector<OdGeFlatPoint>* out,
                                const wrIsolineRequest* request);
  virtual const OdGeSurface& geSurface() const = 0;
  OdGeFlatPoint closestParameterTo(const OdGePoint3d& point) const;
  // -HUGE_VAL in u when the point has no parameter.
  virtual OdGeFlatPoint parameterOf(const OdGePoint3d& point, const OdGeTolerance& tol) const;
  // Through the parameter curve at t when there is one (brought into the envelope of closed
  // directions), else by the point.
  OdGeFlatPoint edgeParameterAt(const OdGeCurve2d* paramCurve, double t, const OdGePoint3d& point) const;

  // Chord deviation of edge samples.
  double deviation = 0.0;
  // Tessellation mode: the settings the steps come from (not owned).
  const wrRenderSettings* settings = nullptr;
  // The face's normal agrees with its surface's.
  bool orientedToSurface = true;
  // Set from the face's orientation to its surface.
  bool reversed = false;
  bool isolineMode = false;
  // Plane faces: the outer loop ran the other way.
  bool planeFlipped = false;

 protected:
  virtual void computeMaxSteps(double& stepU, double& stepV) const = 0;
  // The isoline pass's steps: a closed direction 0.9 of its period less the seam jump, an open one
  // its length over the lines wanted, or -HUGE_VAL without lines wanted.
  void isolineModeSteps(const wrIsolineRequest* request, double& stepU, double& stepV) const;
  const wrRenderSettings& settingsOrDefaults() const;

 private:
  double m_maxStepU = -1.0;
  double m_maxStepV = -1.0;
};

// The parameter domain the loop repair and the seam cutting read.
struct wrParamDomain {
  bool closedU = false, closedV = false;
  double vJump = HUGE_VAL, uJump = HUGE_VAL;
  double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;
  double uPeriod = -1.0, vPeriod = -1.0;
  bool poleUMin = false, poleUMax = false, poleVMin = false, poleVMax = false, anyPole = false;
  bool planeOrNurbs = false;
  void fill(const wrSurface& surface);
};

// The wrapper for the face's surface, or null when it has none. An external bounded surface is
// replaced by its base when the base is of a wrapped kind.
std::unique_ptr<wrSurface> wrMakeFaceSurface(const OdBrFace& face);
// The same for a surface in hand (taken over).
std::unique_ptr<wrSurface> wrMakeSurface(OdGeSurface* surface);
// Whether the face normal runs against the surface's, from the wrapper's reversed flag.
bool wrFaceNormalReversed(const wrSurface& surface);

// NURBS grid spans: (last - first) / distinct count of the knots.
double wrAverageKnotSpan(const OdGeKnotSequence& knots);
// Knot values made distinct and sorted, spans shorter than the limit merged into their
// neighbours; answers the smallest span left (HUGE_VAL for fewer than two values).
double wrSmallestMergedSpan(std::vector<double>& values, double limit);

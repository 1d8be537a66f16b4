/*
 * Keeps the data that defines a NURBS surface and gives access to it through a handle that
 * forwards to an implementation object. New data enters through setDefinition, which compares the
 * counts with the arrays before it stores anything; getDefinition hands the stored values back.
 * Copy construction gives the new handle an implementation object of its own.
 */
#include "geometry/OdGeNurbSurfaceImpl.h"

#include "geometry/OdGeNurbSurface.h"
#include "runtime/OdError.h"

// Accepts its own kind and whatever the base class accepts, so a test for a more general kind
// succeeds too; entityKind names just the exact kind.
bool OdGeNurbSurfaceImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kNurbSurface || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeNurbSurfaceImpl::entityKind() const { return OdGe::kNurbSurface; }
OdGeEntity3dImpl* OdGeNurbSurfaceImpl::copy() const { return new OdGeNurbSurfaceImpl(*this); }

void OdGeNurbSurfaceImpl::getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU,
                                        int& countV, OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights,
                                        OdGeKnotSequence& knotsU, OdGeKnotSequence& knotsV) const {
  degreeU = m_degreeU;
  degreeV = m_degreeV;
  propsU = m_propsU;
  propsV = m_propsV;
  countU = m_countU;
  countV = m_countV;
  controlPoints = m_controlPoints;
  weights = m_weights;
  knotsU = m_knotsU;
  knotsV = m_knotsV;
}

void OdGeNurbSurfaceImpl::setDefinition(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                                        const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                                        const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV,
                                        double tolerance) {
  // Counts come from files: the grid must be exactly the point array, in 64-bit arithmetic.
  const long long cells = static_cast<long long>(countU) * countV;
  // With degree 3 and 4 points along u, knotsU must hold 4 + 3 + 1 = 8 values. In 32 bits a grid
  // of 65536 by 65536 could wrap to 0 and pass for an empty array. Empty weights are accepted and
  // mean a non-rational surface; an empty grid skips the knot check.
  if (degreeU < 0 || degreeV < 0 || countU < 0 || countV < 0 || cells != controlPoints.length() ||
      (!weights.isEmpty() && weights.length() != controlPoints.length()) ||
      (cells > 0 && (knotsU.length() != static_cast<long long>(countU) + degreeU + 1 ||
                     knotsV.length() != static_cast<long long>(countV) + degreeV + 1)))
    throw OdError(eInvalidInput);
  // Nothing is assigned before the checks have passed, so refused input leaves the previous
  // definition in place.
  m_degreeU = degreeU;
  m_degreeV = degreeV;
  m_propsU = propsU;
  m_propsV = propsV;
  m_countU = countU;
  m_countV = countV;
  m_controlPoints = controlPoints;
  m_weights = weights;
  m_knotsU = knotsU;
  m_knotsV = knotsV;
  m_tolerance = tolerance;
}

// The cast is unchecked: it relies on the attached implementation being a NURBS surface, as the
// constructors here make it.
OdGeNurbSurfaceImpl* OdGeNurbSurface::nurbImpl() const { return static_cast<OdGeNurbSurfaceImpl*>(impl()); }
OdGeNurbSurface::OdGeNurbSurface() { attachImpl(new OdGeNurbSurfaceImpl()); }
OdGeNurbSurface::OdGeNurbSurface(const OdGeNurbSurface& other) : OdGeSurface() {
  attachImpl(new OdGeNurbSurfaceImpl(*other.nurbImpl()));
}
// When both sides hold exactly the NURBS kind, the data is assigned into the existing
// implementation object, so a pointer got earlier from nurbImpl() stays valid. Other cases go to
// the base class assignment.
OdGeNurbSurface& OdGeNurbSurface::operator=(const OdGeNurbSurface& other) {
  if (this == &other) return *this;
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kNurbSurface && other.impl()->entityKind() == OdGe::kNurbSurface)
    *static_cast<OdGeNurbSurfaceImpl*>(m_pImpl) = *other.nurbImpl();
  else
    OdGeEntity3d::operator=(other);
  return *this;
}
int OdGeNurbSurface::controlCountU() const { return nurbImpl()->controlCountU(); }
int OdGeNurbSurface::controlCountV() const { return nurbImpl()->controlCountV(); }
bool OdGeNurbSurface::isRationalAlongU() const { return nurbImpl()->isRationalAlongU(); }
void OdGeNurbSurface::getWeights(OdGeDoubleArray& weights) const { nurbImpl()->getWeights(weights); }
int OdGeNurbSurface::weightIndex(int i, int j) const { return nurbImpl()->weightIndex(i, j); }
void OdGeNurbSurface::controlPointGrid(OdGePoint3dArray& points) const { nurbImpl()->controlPointGrid(points); }
void OdGeNurbSurface::getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU, int& countV,
                                    OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights,
                                    OdGeKnotSequence& knotsU, OdGeKnotSequence& knotsV) const {
  nurbImpl()->getDefinition(degreeU, degreeV, propsU, propsV, countU, countV, controlPoints, weights, knotsU, knotsV);
}
void OdGeNurbSurface::setDefinition(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                                    const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                                    const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV,
                                    double tolerance) {
  nurbImpl()->setDefinition(degreeU, degreeV, propsU, propsV, countU, countV, controlPoints, weights, knotsU,
                            knotsV, tolerance);
}

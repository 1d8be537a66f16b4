#pragma once
// Implementation of the NURBS surface. Only its definition data lives here so far; evaluation
// comes with the NURBS library.

#include "geometry/OdGeKnotSequence.h"
#include "geometry/OdGeSurfaceImpl.h"

class OdGeNurbSurfaceImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeNurbSurfaceImpl)
 public:
  OdGeNurbSurfaceImpl() = default;
  OdGeNurbSurfaceImpl(const OdGeNurbSurfaceImpl&) = default;
  OdGeNurbSurfaceImpl& operator=(const OdGeNurbSurfaceImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;

  int controlCountU() const { return m_countU; }
  int controlCountV() const { return m_countV; }
  bool isRationalAlongU() const { return !m_weights.isEmpty(); }
  // Position of the weight (and control point) (i, j): i * count along v + j.
  int weightIndex(int i, int j) const { return i * m_countV + j; }
  void getWeights(OdGeDoubleArray& weights) const { weights = m_weights; }
  void controlPointGrid(OdGePoint3dArray& points) const { points = m_controlPoints; }
  void getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU, int& countV,
                     OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotSequence& knotsU,
                     OdGeKnotSequence& knotsV) const;
  // Raises OdError 5 when the counts do not match the points, the weights or the knots.
  void setDefinition(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                     const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                     const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV, double tolerance);

 private:
  int m_degreeU = 0, m_degreeV = 0, m_propsU = 0, m_propsV = 0, m_countU = 0, m_countV = 0;
  OdGePoint3dArray m_controlPoints;
  OdGeDoubleArray m_weights;
  OdGeKnotSequence m_knotsU{1e-9};
  OdGeKnotSequence m_knotsV{1e-9};
  double m_tolerance = 1e-10;
};

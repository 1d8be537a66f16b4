#pragma once
// Public handle of the NURBS surface.

#include "geometry/OdGeSurface.h"

class OdGeKnotSequence;
class OdGeNurbSurfaceImpl;

class OdGeNurbSurface : public OdGeSurface {
 public:
  OdGeNurbSurface();
  OdGeNurbSurface(const OdGeNurbSurface& other);
  // Copies in place when both hold NURBS surfaces.
  OdGeNurbSurface& operator=(const OdGeNurbSurface& other);

  int controlCountU() const;
  int controlCountV() const;
  bool isRationalAlongU() const;
  void getWeights(OdGeDoubleArray& weights) const;
  int weightIndex(int i, int j) const;
  // Point (u, v) at index u * count v + v.
  void controlPointGrid(OdGePoint3dArray& points) const;
  void getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU, int& countV,
                     OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotSequence& knotsU,
                     OdGeKnotSequence& knotsV) const;
  void setDefinition(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                     const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                     const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV, double tolerance = 1e-10);

  OdGeNurbSurfaceImpl* nurbImpl() const;
};

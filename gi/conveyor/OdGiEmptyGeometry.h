#pragma once
// A receiver that drops every primitive. Its two shared instances are the default destination of
// every stage, entry point and connector, and the sink of outputs a stage leaves unconnected.

#include "gi/conveyor/OdGiConveyorGeometry.h"

class OdGiEmptyGeometry : public OdGiConveyorGeometry {
 public:
  // The default destination of nodes, entry points and connectors.
  static OdGiEmptyGeometry& defaultInstance();
  // The sink of outputs that the clipper and the spatial filter leave unconnected.
  static OdGiEmptyGeometry& unconnectedInstance();

  void receiveLwPolyline(const OdGiPolyline&, const OdGeMatrix3d*, OdUInt32, OdUInt32) override {}
  void receivePolyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*, OdInt32) override {}
  void receivePolygon(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*) override {}
  void receiveInfiniteLine(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveRay(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveMesh(OdInt32, OdInt32, const OdGePoint3d*, const OdGiEdgeData*, const OdGiFaceData*,
                   const OdGiVertexData*) override {}
  void receiveShell(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                    const OdGiVertexData*) override {}
  void receiveCircleBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&,
                              const OdGeVector3d*) override {}
  void receiveCircle(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d*) override {}
  void receiveArcBy3Points(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, OdInt32,
                           const OdGeVector3d*) override {}
  void receiveArc(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d&, double, OdInt32,
                  const OdGeVector3d*) override {}
  void receiveEllipticalArc(const OdGeEllipArc3d&, const OdGePoint3d*, OdInt32, const OdGeVector3d*) override {}
  void receiveNurbsCurve(const OdGeNurbCurve3d&) override {}
  void receiveText(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar*, OdInt32, bool,
                   const OdGiTextStyle*, const OdGeVector3d*) override {}
  void receiveShape(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, OdInt32, const OdGiTextStyle*,
                    const OdGeVector3d*) override {}
  void receiveRasterImage(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                          const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {}
  void receiveMetafile(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                       bool) override {}
};

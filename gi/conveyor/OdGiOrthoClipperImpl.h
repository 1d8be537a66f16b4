/*
 * Clips drawing geometry against a prism, which is an outline plus an optional lower and upper
 * plane. One object serves as a conveyor node, which sources and a destination are joined to, and
 * as the receiver those sources feed. Behind the receiver sit two inner stages, an intersector and
 * a spatial filter, each entered through a connector of its own. The prism can be replaced at run
 * time, and whether it is active decides if sources feed this object at all.
 */
#pragma once
// The ortho clipper as a stage other stages embed (OdStaticRxObject<OdGiOrthoClipperImpl>) or
// create through the class "OdGiOrthoClipper".

#include "gi/clip/OdGiOrthoPrismIntersector.h"
#include "gi/conveyor/OdGiConveyorConnector.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/conveyor/OdGiOrthoClipper.h"
#include "gi/stages/OdGiSpatialFilter.h"

// The node base carries the public clipper interface and the geometry base carries the receive
// methods, so a reference to this object can be handed to a source directly as its target.
class OdGiOrthoClipperImpl : public OdGiConveyorNodeImpl<OdGiOrthoClipperImpl, OdGiOrthoClipper>,
                             public OdGiConveyorGeometry {
  using Node = OdGiConveyorNodeImpl<OdGiOrthoClipperImpl, OdGiOrthoClipper>;

 public:
  // Both inner stages are made through their registered classes (OdError 254 when they are not).
  OdGiOrthoClipperImpl();
  ~OdGiOrthoClipperImpl() override;

  // Static and without arguments, so it can serve as a plain factory function; the generic pointer
  // it returns keeps callers independent of this type.
  static OdRxObjectPtr pseudoConstructor();

  // Each plane has its own flag because every height, 0.0 included, is a valid one. With lowerOn
  // true and lower 0.0 there is a plane at zero, which differs from having no lower plane.
  void setBoundaryArray(const OdGeFlatPointArray& points, bool lowerOn, double lower, bool upperOn,
                        double upper) override;
  // The same prism from a raw pointer, for callers without an array object; points must then hold
  // at least count elements.
  void setBoundary(OdUInt32 count, const OdGeFlatPoint* points, bool lowerOn, double lower, bool upperOn,
                   double upper) override;
  // Hands the prism back in the form the setters take, so a caller can save it and set it again
  // later.
  void boundary(OdGeFlatPointArray& points, bool& lowerOn, double& lower, bool& upperOn, double& upper) const override;
  void attachDeviation(const OdGiDeviation* deviation) override;
  void assignDeviationValues(const OdArray<double>& values) override;
  void bindConveyorContext(OdGiConveyorContext* context) override;
  void storeDestination(OdGiConveyorGeometry& destination) override;
  void routeTo(OdGiConveyorGeometry& destination) override;

  // Active: the prism has an outline point or a plane. Sources then point at this receiver.
  bool isActive() const;
  // The answer depends on isActive, so a source that keeps an earlier result must be pointed again
  // once the prism turns active or inactive.
  OdGiConveyorGeometry& feedTarget();
  // Reads a stored flag, so asking costs nothing per primitive; the flag has to be kept in step
  // with the outline.
  bool isRectangle() const { return m_rectangle; }
  bool dropsAll() const { return m_dropAll; }
  // Points of the outline (the intersector's copy).
  OdUInt32 boundaryPointCount() const;

  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  // The empty body ends this primitive here: neither inner stage nor the destination hears of it.
  void receiveUnusedPrimitive(OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32) override {}
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override;
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveExtents(const OdGePoint3d* box, bool transformable) override;
  // Answers 0 on its own without asking the destination, whereas the translation stage forwards
  // the same query.
  OdInt32 queryDownstream() override { return 0; }
  // The offer is declined for every point, and nothing is passed on.
  bool offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d*) override { return false; }
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;
  // The flags come by reference, so a change made to them on the way is visible to the caller
  // afterwards.
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override;

 private:
  // Takes the outline as count and pointer, the form both public setters can supply.
  void assignPrism(OdUInt32 count, const OdGeFlatPoint* points, bool lowerOn, double lower, bool upperOn, double upper,
                   bool repointAlways);
  void rewire();
  void routeInnerOutputs();
  // Entry to the path through the intersector. It returns the connector's geometry, not the
  // intersector itself, so callers stay independent of how that stage is wired.
  OdGiConveyorGeometry& exact() { return m_toIntersector.geometry(); }
  // The counterpart of exact() for the path through the spatial filter.
  OdGiConveyorGeometry& filtered() { return m_toFilter.geometry(); }

  OdGiOrthoPrismIntersectorPtr m_intersector;
  OdGiSpatialFilterPtr m_filter;
  // Members are destroyed in reverse order of declaration, so both connectors go before the smart
  // pointers above release the inner stages. Keep the connectors below them.
  OdGiConveyorConnector m_toIntersector;
  OdGiConveyorConnector m_toFilter;
  bool m_rectangle = false;
  // Starts false, so a new clipper without a prism does not report that it drops everything.
  bool m_dropAll = false;
};

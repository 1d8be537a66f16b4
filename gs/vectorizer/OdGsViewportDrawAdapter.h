#pragma once
// What a drawable that draws per viewport (its world drawing answered false) draws through: the
// viewport drawing interface over the vectorizer of the view being drawn. Geometry goes to the
// vectorizer's own; eye and device coordinate primitives enter the chain at those stages.

#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"

class OdGiBaseVectorizerImpl;
class OdGiWorldGeometry;

class OdGsViewportDrawAdapter : public OdGiViewportDraw, public OdGiViewportGeometry, public OdGiViewport {
 public:
  explicit OdGsViewportDrawAdapter(OdGiBaseVectorizerImpl& vectorizer) : m_g(vectorizer) {}

  void addReference() override {}
  void releaseReference() override {}

  // Common drawing.
  OdInt32 regenerationKind() const override;
  bool isAbortRequested() const override;
  OdGiSubEntityTraits* entityTraits() const override;
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override;
  OdGiContext* drawContext() const override;
  // Viewport drawing.
  OdGiViewport* currentViewport() const override { return const_cast<OdGsViewportDrawAdapter*>(this); }
  OdGiViewportGeometry* viewportGeometry() const override { return const_cast<OdGsViewportDrawAdapter*>(this); }
  OdGiGeometry* baseGeometry() const override { return viewportGeometry(); }
  // The viewport object of the view being drawn (annotative entities take its annotation scale).
  OdDbIdStub* drawnViewportRef() const override;
  // Whether a view of the drawing view's device holds the id.
  bool isViewportIdInUse(OdUInt32 viewportId) const override;

  // The viewport.
  OdGeMatrix3d modelToEyeMatrix() const override;
  OdGeMatrix3d eyeToModelMatrix() const override;
  // The view's own transforms; a vectorizer without a view answers the identity.
  OdGeMatrix3d worldToEyeMatrix() const override;
  OdGeMatrix3d eyeToWorldMatrix() const override;
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override;
  double visibleFieldHeight() const override;
  OdGeVector3d viewDirectionVector() const override;
  OdGeVector3d upDirection() const override;
  OdGePoint3d eyePoint() const override;
  OdGePoint3d lookAtPoint() const override;
  bool projectsInPerspective() const override;
  bool applyPerspectiveTo(OdGePoint3d& point) const override;
  bool removePerspectiveFrom(OdGePoint3d& point) const override;
  OdInt32 viewportTag() const override;
  // The low 16 bits of the second word of the view's information.
  OdInt32 viewportNumber() const override;
  double linetypeScaleFactor() const override;
  // A third of a pixel at the world origin, in world units; what is drawn then depends on it.
  double pixelScaleAtOrigin() const override;
  void pixelDensityAt(const OdGePoint3d& worldPoint, OdGeFlatPoint& density, bool perspective) const override;
  // The view's near and far planes; a drawable that asks depends on them.
  bool frontBackClipping(bool& frontOn, bool& backOn, double& frontDistance, double& backDistance) const override;
  // Not frozen in the view; a drawable whose layer is frozen there depends on the view's list.
  bool isLayerVisibleHere(OdDbIdStub* layerId) const override;
  // The contextual colours of the view, when its drawing context gave it any.
  OdRxObject* viewportObjectRef() const override;

  // Geometry, as the vectorizer draws it.
  OdGeMatrix3d stackedModelMatrix() const override;
  OdGeMatrix3d stackedInverseModelMatrix() const override;
  void stackMatrix(const OdGeMatrix3d& xform) override;
  void stackMatrixFromNormal(const OdGeVector3d& normal) override;
  void unstackMatrix() override;
  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override;
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 kind) override;
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                       double sweep, OdInt32 kind) override;
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 marker) override;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override;
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 from, OdUInt32 count) override;
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double widthFactor, double oblique, const OdChar* text) override;
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override;
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind) override;
  void drawNestedDrawable(const OdGiDrawable* drawable) override;
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary* extra) override;
  void stackClipOutline(const OdGiClipBoundary& boundary) override;
  void unstackClipOutline() override;
  void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override;
  const OdGiPathNode* activeDrawPath() const override;

  void drawPolylineInEyeCoords(OdInt32 count, const OdGePoint3d* points) override;
  void drawPolygonInEyeCoords(OdInt32 count, const OdGePoint3d* points) override;
  void drawPolylineInDeviceCoords(OdInt32 count, const OdGePoint3d* points) override;
  void drawPolygonInDeviceCoords(OdInt32 count, const OdGePoint3d* points) override;
  void drawRasterInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                const OdGiRasterImage* image, OdUInt32 boundaryCount, const OdGeFlatPoint* boundary,
                                bool transparency, double brightness, double contrast, double fade) override;
  void drawOwnerDrawnInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                    const OdGiSelfGdiDrawable* drawable, bool dcAligned, bool allowClipping) override;

 private:
  OdGiWorldGeometry& geometry() const;
  OdGiBaseVectorizerImpl& m_g;
};

#pragma once
// Turns a viewport's clip entity into closed clip loops: the entity is drawn through a vectorizer
// without device whose output tessellates every curve and joins the point runs into loops.

#include <vector>

#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gs/view/OdGsViewImpl.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGsView;

class ClippingBoundaryBuilder : public OdStaticRxObject<OdGiBaseVectorizer> {
 public:
  // Collects the tessellated runs into loops, in the drawn geometry's coordinates.
  class Loops : public OdGiGeometrySimplifier {
   public:
    void reset();
    void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                           OdUInt32 segmentCount) override;
    void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                         const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
    void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                     const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
    void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
    void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;

    OdInt32 loopCount = 0;
    std::vector<OdInt32> loopVertexCounts;
    std::vector<OdGePoint3d> loopPoints;
  };

  // Deviations of a graphics view, computed when asked; 0 without a view.
  class DeviationRedir : public OdGiDeviation {
   public:
    void bindView(OdGsView* view, OdInt32 value);
    bool holdsView() const { return !m_view.isNull(); }
    double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override;

   private:
    OdGsViewImplPtr m_view;
    OdInt32 m_value = 0;
  };

  ClippingBoundaryBuilder();
  ~ClippingBoundaryBuilder() override;

  void useGiContext(OdGiContext* context) override;
  // Curves are tessellated to the view's resolution.
  void bindDeviationView(OdGsView* view);
  // True when the object drew at least one loop; OdError_NotThatKindOfClass for a non-entity.
  bool buildLoops(const OdDbObjectId& objectId);

  double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override;
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return toleranceFor(kind, point);
  }

  const Loops& loops() const { return m_loops; }

 private:
  Loops m_loops;
  DeviationRedir m_redir;
};

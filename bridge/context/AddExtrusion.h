#pragma once
// The text conveyor's last stage: shape-font strokes leave it with the text's extrusion in place of
// their own, and every other primitive of such text is dropped. Without an extrusion the stage is
// idle and its sources feed its destination directly, so outline glyphs (polygons, shells, face
// shells) reach the output.

#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"

class AddExtrusion : public OdGiConveyorNodeImpl<AddExtrusion, OdGiConveyorNode>, public OdGiEmptyGeometry {
 public:
  explicit AddExtrusion(const OdGeVector3d* extrusion = nullptr) : m_extrusion(extrusion) {}

  const OdGeVector3d* extrusion() const { return m_extrusion; }
  // Where the sources point: this stage while it has an extrusion to add, else the destination.
  OdGiConveyorGeometry& feedTarget() { return m_extrusion ? static_cast<OdGiConveyorGeometry&>(*this) : destination(); }

  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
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

 private:
  const OdGeVector3d* m_extrusion;
};

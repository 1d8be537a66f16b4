/*
 * Forwards each curve primitive to the destination with its shape unchanged and puts the stage's
 * stored extrusion in the slot where the caller's own would go. The incoming extrusion is the
 * unnamed last vector pointer of each method, so it cannot be used by mistake. The stored pointer
 * is handed on as it is, without a copy or a null test, so the vector must stay alive while
 * geometry flows through the stage.
 */
#include "bridge/context/AddExtrusion.h"

// Of the two vector pointers only the second is replaced: the normal still comes from the caller.
void AddExtrusion::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                   const OdGeVector3d*, OdInt32 baseMarker) {
  destination().receivePolyline(count, points, normal, m_extrusion, baseMarker);
}

void AddExtrusion::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                                          const OdGeVector3d*) {
  destination().receiveCircleBy3Points(first, second, third, m_extrusion);
}

void AddExtrusion::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                 const OdGeVector3d*) {
  destination().receiveCircle(center, radius, normal, m_extrusion);
}

void AddExtrusion::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end,
                                       OdInt32 arcKind, const OdGeVector3d*) {
  destination().receiveArcBy3Points(start, middle, end, arcKind, m_extrusion);
}

void AddExtrusion::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                              const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                              const OdGeVector3d*) {
  destination().receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, m_extrusion);
}

void AddExtrusion::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                                        const OdGeVector3d*) {
  destination().receiveEllipticalArc(arc, endPoints, arcKind, m_extrusion);
}

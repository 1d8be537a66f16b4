#pragma once
// Grips of multileaders: the dogleg ends and middle of each leader, the vertices of its lines and
// the text of MText content; and the grips of one marked part of a multileader (its drawing's
// selection markers), which a caller that picked that part drags.

#include "database/entity/OdDbEntityOverrule.h"

class OdDbMleaderGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  // The points of the lines, arrowheads and content its explosion gives.
  OdResult getOsnapPoints(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                          OdGePoint3dArray& points) override;
  // Records whose appData is the grip kind: 1 dogleg start, 2 its middle, 3 the landing, 4 the
  // text, 5 the block, 6 a line's end at its leader, 7 + k vertex k of a line.
  OdResult collectSubentGripData(const OdDbEntity* entity, const OdDbFullSubentPath& path,
                                 OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                                 const OdGeVector3d& viewDirection, int flags) override;
  // The kinds are the records' appData.
  OdResult moveSubentGripData(OdDbEntity* entity, const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& appData,
                              const OdGeVector3d& offset, int flags) override;
  // One kind per path; 5 when the kinds do not match the paths.
  virtual OdResult moveSubentGrips(OdDbEntity* entity, const OdDbFullSubentPathArray& paths, const OdGeIntArray& kinds,
                                   const OdGeVector3d& offset, int flags);
};

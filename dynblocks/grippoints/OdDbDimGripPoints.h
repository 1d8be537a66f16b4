#pragma once
// Grip points of dimensions. Every kind shares one move: the grips are collected, the moved ones
// shifted, the kind turns the first moved grip into new dimension points, and the dimension
// rebuilds its block.

#include "database/entity/OdDbEntityOverrule.h"

class OdDbDimGripPointsPE : public OdDbGripPointsPE {
 public:
  OdResult moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices, const OdGeVector3d& offset) override;
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override {
    return collectGripPoints(entity, points);
  }
  OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                    const OdGeVector3d& offset) override {
    return moveGripPointsByIndex(entity, indices, offset);
  }
  OdResult getOsnapPoints(const OdDbEntity*, int, int, const OdGePoint3d&, const OdGePoint3d&, const OdGeMatrix3d&,
                          OdGePoint3dArray&) override {
    return eOk;
  }
  // Only the first index acts; the moved array already holds every moved grip shifted.
  // OdError_InvalidIndex when that index names no grip.
  virtual void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) = 0;
};

// Extension points 13 and 14, where the dimension line meets the first extension line, the
// definition point 10, the text position 11 and, with a jog, the jog point.
class OdDbRotatedDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// The same grips as the rotated dimension; the dimension line follows the extension points.
class OdDbAlignedDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// Centre, chord point and text position; the chord point keeps the radius.
class OdDbRadialDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// The two ends of the diameter and the text position; every move turns the diameter about its middle.
class OdDbDiametricDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// Chord point, override centre, jog point and text position.
class OdDbRadialDimLargeGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// Extension points 13 and 14, the vertex, the arc point and the text position; moving a point of
// the angle puts hand-placed text back at its default place.
class OdDb3PointAngularDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// Feature point, leader end point, origin and text position; the text and the leader end move together.
class OdDbOrdinateDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// The two lines' ends, the arc point and the text position.
class OdDb2LineAngularDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

// The extension points, the arc point and the text position; the arc centre is no grip.
class OdDbArcDimGripPointsPE : public OdDbDimGripPointsPE {
 public:
  OdResult collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  void applyMovedGripPoints(OdDbEntity* entity, const OdGePoint3dArray& moved, const OdGeIntArray& indices) override;
};

#pragma once
// Parameters defined by a base point and an end point: the two points in three states, a normal
// about which angles are measured, up to four grips at the points and the corners of their box,
// and the connections the actions read.

#include "dynblocks/elements/OdDbBlock1PtParameter.h"

class OdDbBlock2PtParameterImpl : public OdDbBlockParameterImpl {
 public:
  static OdDbBlock2PtParameterImpl* getImpl(const class OdDbBlock2PtParameter* parameter);

  void connectionNames(OdArray<OdString>& names) const override;
  OdResBufPtr connectionValue(const OdString& name) const override;
  void keyPoints(OdArray<OdGePoint3d>& points) const override;
  void moveKeyPoints(const OdArray<OdInt32>& indices, const OdGeVector3d& offset) override;
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  void updateDerivedValues() override;
  OdResult transformElementBy(const OdGeMatrix3d& matrix) override;
  OdInt32 gripIndexOf(OdInt32 gripNodeId) const override;
  // The same, for a kind whose own point follows: a chain of the older form holds the two points
  // and that point, no normal. The own point is the fourth point of the newer form, the third of
  // the older one; the parameter then keeps its own normal. False for fewer points.
  bool loadInstanceDataWithOwnPoint(const OdDbBlockElement* element, OdResBufPtr& position, OdGePoint3d& ownPoint);
  // The stored points after the parameter's own items: base, end and the negated normal (or the
  // two points alone).
  bool loadStoredPoints(OdResBufPtr& position);

  // Angle of the vector from the X axis about the normal, in [0, 2pi).
  double angleOf(const OdGeVector3d& v) const;

  OdGePoint3d m_basePoint;
  OdGePoint3d m_endPoint;
  OdInt32 m_gripNodeIds[4] = {0, 0, 0, 0};
  OdDbBlockConnectionList m_connections[4];
  OdInt16 m_baseLocation = 0;
  OdGePoint3d m_currentBasePoint;
  OdGePoint3d m_currentEndPoint;
  OdGePoint3d m_updatedBasePoint;
  OdGePoint3d m_updatedEndPoint;
  OdGeVector3d m_normal = OdGeVector3d(0, 0, 1);
};

class OdDbBlock2PtParameter : public OdDbBlockParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlock2PtParameter);
  static void rxInit();
  static void rxUninit();

  OdGePoint3d basePoint() const;
  OdGePoint3d endPoint() const;
  // Sets the definition points and both run-time states.
  void setDefinitionPoints(const OdGePoint3d& base, const OdGePoint3d& end);
  OdGePoint3d currentBasePoint() const;
  OdGePoint3d currentEndPoint() const;
  double currentDistance() const;
  double currentAngle() const;
  OdGePoint3d updatedBasePoint() const;
  OdGePoint3d updatedEndPoint() const;
  double updatedDistance() const;
  double updatedAngle() const;
  double definitionAngle() const;
  OdGeVector3d normal() const;
  void setGripNodeId(int index, OdInt32 nodeId);
  // Whether the grip of that index moves a connection the element is linked to.
  bool gripDrivesElement(int gripIndex, const OdDbBlockElement* element) const;

  void onEvaluationEnd(bool flag) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlock2PtParameter() override = default;
};
using OdDbBlock2PtParameterPtr = OdSmartPtr<OdDbBlock2PtParameter>;

#pragma once
// Parameters defined by one point: the abstract base with its point in three states and its one
// grip, the point parameter the user drags and the block's base point.

#include <vector>

#include "dynblocks/elements/OdDbBlockGrip.h"

// A list of node ids and connection names that parameters keep and write back.
struct OdDbBlockConnectionEntry {
  OdInt32 nodeId = 0;
  OdString name;
};

class OdDbBlockConnectionList {
 public:
  OdResult readDwg(OdDbDwgFiler* filer);
  void writeDwg(OdDbDwgFiler* filer) const;
  // Leaves the list as it is when the next group is not the count group.
  void readDxf(OdDbDxfFiler* filer, int countCode, int idCode, int nameCode);
  void writeDxf(OdDbDxfFiler* filer, int countCode, int idCode, int nameCode) const;

  std::vector<OdDbBlockConnectionEntry> entries;
};

class OdDbBlock1PtParameterImpl : public OdDbBlockParameterImpl {
 public:
  static OdDbBlock1PtParameterImpl* getImpl(const class OdDbBlock1PtParameter* parameter);

  void connectionNames(OdArray<OdString>& names) const override;
  OdResBufPtr connectionValue(const OdString& name) const override;
  void keyPoints(OdArray<OdGePoint3d>& points) const override;
  void moveKeyPoints(const OdArray<OdInt32>& indices, const OdGeVector3d& offset) override;
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  void updateDerivedValues() override;
  OdResult transformElementBy(const OdGeMatrix3d& matrix) override;
  OdInt32 gripIndexOf(OdInt32 gripNodeId) const override;

  // The grip node through the owning graph; null when there is no grip or no such node,
  // OdError_NotThatKindOfClass for a node of another class.
  OdDbBlockGripPtr openGrip(OdDb::OpenMode mode) const;

  OdGePoint3d m_definitionPoint;
  OdInt32 m_gripNodeId = 0;
  OdDbBlockConnectionList m_connections1;
  OdDbBlockConnectionList m_connections2;
  OdGePoint3d m_currentPoint;
  OdGePoint3d m_updatedPoint;
};

class OdDbBlock1PtParameter : public OdDbBlockParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlock1PtParameter);
  static void rxInit();
  static void rxUninit();

  void setDefinitionPoint(const OdGePoint3d& point);
  OdInt32 gripNodeId() const;
  void setGripNodeId(OdInt32 nodeId);
  OdGePoint3d updatedPoint() const;

  void onEvaluationEnd(bool flag) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlock1PtParameter() override = default;
};
using OdDbBlock1PtParameterPtr = OdSmartPtr<OdDbBlock1PtParameter>;

class OdDbBlockPointParameterImpl : public OdDbBlock1PtParameterImpl {
 public:
  bool hasInstanceData() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  OdString m_positionName;
  OdString m_positionDescription;
  OdGePoint3d m_extraPoint;
};

class OdDbBlockPointParameter : public OdDbBlock1PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockPointParameter);
  static void rxInit();
  static void rxUninit();

  OdString positionName() const;
  void setPositionName(const OdString& name);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockPointParameter() override = default;
};

class OdDbBlockBasepointParameterImpl : public OdDbBlock1PtParameterImpl {
 public:
  OdResult transformElementBy(const OdGeMatrix3d& matrix) override;

  OdGePoint3d m_basePoint1011;
  // How far the representation moves the block's contents after an evaluation.
  OdGePoint3d m_rebasePoint;
};

class OdDbBlockBasepointParameter : public OdDbBlock1PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockBasepointParameter);
  static void rxInit();
  static void rxUninit();

  OdGePoint3d rebasePoint() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockBasepointParameter() override = default;
};

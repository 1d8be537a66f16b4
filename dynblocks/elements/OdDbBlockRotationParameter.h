#pragma once
// The rotation parameter turns its end point about its base point, limited by an angle value set;
// the alignment parameter only keeps its definition and a flag.

#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbBlockParamValueSet.h"

class OdDbBlockRotationParameterImpl : public OdDbBlock2PtParameterImpl {
 public:
  bool hasInstanceData() const override { return true; }
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  bool evaluate(const OdDbEvalContext* context) override;
  OdResult transformElementBy(const OdGeMatrix3d& matrix) override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  double definitionAngle() const { return angleOf(m_endPoint - m_basePoint); }

  OdString m_angleName;
  OdString m_angleDescription;
  OdDbBlockParamValueSet m_angleSet;
  OdGePoint3d m_angleDefinitionPoint;
  double m_value140 = 0.0;
  OdGePoint3d m_angleReferencePoint;
};

class OdDbBlockRotationParameter : public OdDbBlock2PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockRotationParameter);
  static void rxInit();
  static void rxUninit();
  OdDbBlockParamValueSet& angleValueSet();
  void setAngleDefinitionPoint(const OdGePoint3d& point);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockRotationParameter() override = default;
};
using OdDbBlockRotationParameterPtr = OdSmartPtr<OdDbBlockRotationParameter>;

class OdDbBlockAlignmentParameterImpl : public OdDbBlock2PtParameterImpl {
 public:
  bool m_alignmentFlag = false;
};

class OdDbBlockAlignmentParameter : public OdDbBlock2PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockAlignmentParameter);
  static void rxInit();
  static void rxUninit();
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockAlignmentParameter() override = default;
};

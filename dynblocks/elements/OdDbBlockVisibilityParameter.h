#pragma once
// Named visibility states of a dynamic block: each names the controlled entities shown in it and
// the block elements displayed with it. The visibility grip opens the state menu and stays shown.

#include <vector>

#include "database/object/OdDbObjectId.h"
#include "dynblocks/elements/OdDbBlock1PtParameter.h"

struct OdDbBlockVisibilityState {
  OdString name;
  OdArray<OdDbObjectId> visibleEntityIds;
  OdArray<OdDbObjectId> displayedElementIds;
};

class OdDbBlockVisibilityParameterImpl : public OdDbBlock1PtParameterImpl {
 public:
  void connectionNames(OdArray<OdString>& names) const override;
  OdResBufPtr connectionValue(const OdString& name) const override;
  bool hasInstanceData() const override { return true; }
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  void updateDerivedValues() override;
  bool evaluate(const OdDbEvalContext* context) override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  const OdDbBlockVisibilityState& currentState() const;

  bool m_persistedFlagA = false;
  OdString m_visibilityName;
  OdString m_visibilityDescription;
  bool m_persistedFlagB = false;
  OdArray<OdDbObjectId> m_controlledEntityIds;
  std::vector<OdDbBlockVisibilityState> m_states;
  OdString m_currentStateName;
  OdInt32 m_currentStateIndex = 0;
};

class OdDbBlockVisibilityParameter : public OdDbBlock1PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockVisibilityParameter);
  static void rxInit();
  static void rxUninit();
  void setVisibilityName(const OdString& name);
  void setControlledEntities(const OdArray<OdDbObjectId>& ids);
  void addState(const OdDbBlockVisibilityState& state);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockVisibilityParameter() override = default;
};
using OdDbBlockVisibilityParameterPtr = OdSmartPtr<OdDbBlockVisibilityParameter>;

class OdDbBlockVisibilityGrip : public OdDbBlockGrip {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockVisibilityGrip);
  static void rxInit();
  static void rxUninit();
  // Shown in every state.
  void setDisplayed(bool displayed) override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockVisibilityGrip() override = default;
};

/*
 * Splits each parameter in two: an impl class that keeps the data and does the geometry, and a
 * public class that is filed and called from outside. The impl classes build on the base and end
 * points of OdDbBlock2PtParameterImpl and override its evaluation and property methods. Each
 * distance or angle adds a name, a description and a value set, and the set limits drags and typed
 * values alike.
 */
#pragma once
// The linear parameter (a distance along its line, dragged by two linear grips), the polar
// parameter (a distance and an angle) and the XY parameter (a horizontal and a vertical distance
// dragged by four corner grips), each limited by value sets.

#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbBlockParamValueSet.h"

class OdDbBlockLinearParameterImpl : public OdDbBlock2PtParameterImpl {
 public:
  bool hasInstanceData() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;
  void updateDerivedValues() override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  OdString m_distanceName;
  OdString m_distanceDescription;
  OdDbBlockParamValueSet m_distanceSet;
  // Carried between reading and writing, as group 140 in DXF; the geometry of this class does not
  // use it.
  double m_value140 = 0.0;
};

// Overrides transforming, loading and saving, which the other two do not, because it has one more
// point to keep in step with the base class's points.
class OdDbBlockPolarParameterImpl : public OdDbBlock2PtParameterImpl {
 public:
  bool hasInstanceData() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;
  OdResult transformElementBy(const OdGeMatrix3d& matrix) override;
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  OdString m_distanceName;
  OdString m_distanceDescription;
  OdString m_angleName;
  OdString m_angleDescription;
  double m_value140 = 0.0;
  OdDbBlockParamValueSet m_distanceSet;
  OdDbBlockParamValueSet m_angleSet;
  // The direction from the updated base point to this point is the zero direction of UpdatedAngle.
  // After reading from a file or dragging the base grip it lies 10 units along x from the base.
  OdGePoint3d m_angleReferencePoint;
};

// Has no updateDerivedValues of its own, so its evaluate ends in the base class's version.
class OdDbBlockXYParameterImpl : public OdDbBlock2PtParameterImpl {
 public:
  bool hasInstanceData() const override { return true; }
  bool evaluate(const OdDbEvalContext* context) override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  // +1 when the definition end lies right of (above) the base, else -1.
  double signX() const { return m_basePoint.x <= m_endPoint.x ? 1.0 : -1.0; }
  // Equal coordinates count as +1, so the sign is never 0 and multiplying by it twice gives the
  // original value back.
  double signY() const { return m_basePoint.y <= m_endPoint.y ? 1.0 : -1.0; }
  // Not negative, whichever way the points lie: base x 10 and end x 0 give -1 * (0 - 10) = 10. It
  // rests on the definition points, so drags do not alter it.
  double definitionX() const { return signX() * (m_endPoint.x - m_basePoint.x); }
  double definitionY() const { return signY() * (m_endPoint.y - m_basePoint.y); }

  OdString m_xDistanceName;
  OdString m_xDistanceDescription;
  // Filed as group 141, with 140 for its y counterpart. Both are kept for writing and take no part
  // in the geometry.
  double m_xPersistedReal = 0.0;
  OdString m_yDistanceName;
  OdString m_yDistanceDescription;
  double m_yPersistedReal = 0.0;
  OdDbBlockParamValueSet m_xSet;
  OdDbBlockParamValueSet m_ySet;
};

// clang-format off
#define ODDYN_DECLARE_FILED_PARAMETER(Name)                  \
  class Name : public OdDbBlock2PtParameter {                \
   public:                                                   \
    ODDB_DECLARE_MEMBERS(Name);                              \
    static void rxInit();                                    \
    static void rxUninit();                                  \
    OdDbBlockParamValueSet& distanceValueSet();              \
    void setBaseLocation(OdInt16 location);                  \
    OdResult readDwgFields(OdDbDwgFiler* filer) override;    \
    void writeDwgFields(OdDbDwgFiler* filer) const override; \
    OdResult readDxfFields(OdDbDxfFiler* filer) override;    \
    void writeDxfFields(OdDbDxfFiler* filer) const override; \
                                                             \
   protected:                                                \
    ~Name() override = default;                              \
  };
// clang-format on
ODDYN_DECLARE_FILED_PARAMETER(OdDbBlockLinearParameter)
ODDYN_DECLARE_FILED_PARAMETER(OdDbBlockPolarParameter)
#undef ODDYN_DECLARE_FILED_PARAMETER

class OdDbBlockXYParameter : public OdDbBlock2PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockXYParameter);
  static void rxInit();
  static void rxUninit();
  OdDbBlockParamValueSet& xValueSet();
  OdDbBlockParamValueSet& yValueSet();
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockXYParameter() override = default;
};

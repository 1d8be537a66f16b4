#pragma once
// Two-point parameters that stand for a dimensional constraint: they keep the constraint's id,
// text, value and a value set and write them back; in the graph they are plain two-point
// parameters.

#include "database/object/OdDbObjectId.h"
#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbBlockParamValueSet.h"

class OdDbBlockConstraintParameterImpl : public OdDbBlock2PtParameterImpl {
 public:
  OdDbObjectId m_constraintId;
  OdDbBlockParamValueSet m_valueSet;
  OdString m_constraintText;
  double m_constraintValue = 0.0;
};

// The implementation of the horizontal, vertical, aligned, diametric and radial kinds.
class OdDbBlockLinearConstraintParameterImpl : public OdDbBlockConstraintParameterImpl {};

class OdDbBlockAngularConstraintParameterImpl : public OdDbBlockConstraintParameterImpl {
 public:
  OdGePoint3d m_firstPoint;
  OdGePoint3d m_secondPoint;
  bool m_angularFlag = false;
};

class OdDbBlockConstraintParameter : public OdDbBlock2PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockConstraintParameter);
  static void rxInit();
  static void rxUninit();

  void setConstraintId(const OdDbObjectId& id);
  void setConstraintText(const OdString& text);
  void setConstraintValue(double value);
  OdDbBlockParamValueSet& valueSet();

 protected:
  ~OdDbBlockConstraintParameter() override = default;
  // The part every kind shares: the constraint marker and the id, then the kind's marker.
  OdResult readDxfConstraintPart(OdDbDxfFiler* filer, const OdChar* kindMarker);
  void writeDxfConstraintPart(OdDbDxfFiler* filer, const OdChar* kindMarker) const;
};
using OdDbBlockConstraintParameterPtr = OdSmartPtr<OdDbBlockConstraintParameter>;

class OdDbBlockLinearConstraintParameter : public OdDbBlockConstraintParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockLinearConstraintParameter);
  static void rxInit();
  static void rxUninit();

 protected:
  ~OdDbBlockLinearConstraintParameter() override = default;
};

// Horizontal, vertical and aligned: the linear marker, then their own as a trailing marker.
// clang-format off
#define ODDYN_LINEAR_CONSTRAINT_CLASSES(X) \
  X(OdDbBlockHorizontalConstraintParameter) \
  X(OdDbBlockVerticalConstraintParameter)   \
  X(OdDbBlockAlignedConstraintParameter)
// clang-format on
// Diametric and radial: their own marker where the linear kinds have the linear one.
#define ODDYN_RADIAL_CONSTRAINT_CLASSES(X) \
  X(OdDbBlockDiametricConstraintParameter) \
  X(OdDbBlockRadialConstraintParameter)

// clang-format off
#define ODDYN_DECLARE_CONSTRAINT(Name, Parent)            \
  class Name : public Parent {                            \
   public:                                                \
    ODDB_DECLARE_MEMBERS(Name);                           \
    static void rxInit();                                 \
    static void rxUninit();                               \
    OdResult readDwgFields(OdDbDwgFiler* filer) override; \
    void writeDwgFields(OdDbDwgFiler* filer) const override; \
    OdResult readDxfFields(OdDbDxfFiler* filer) override; \
    void writeDxfFields(OdDbDxfFiler* filer) const override; \
                                                          \
   protected:                                             \
    ~Name() override = default;                           \
  };
// clang-format on
#define ODDYN_DECLARE_LINEAR_CONSTRAINT(Name) ODDYN_DECLARE_CONSTRAINT(Name, OdDbBlockLinearConstraintParameter)
#define ODDYN_DECLARE_RADIAL_CONSTRAINT(Name) ODDYN_DECLARE_CONSTRAINT(Name, OdDbBlockConstraintParameter)
ODDYN_LINEAR_CONSTRAINT_CLASSES(ODDYN_DECLARE_LINEAR_CONSTRAINT)
ODDYN_RADIAL_CONSTRAINT_CLASSES(ODDYN_DECLARE_RADIAL_CONSTRAINT)
ODDYN_DECLARE_CONSTRAINT(OdDbBlockAngularConstraintParameter, OdDbBlockConstraintParameter)
#undef ODDYN_DECLARE_LINEAR_CONSTRAINT
#undef ODDYN_DECLARE_RADIAL_CONSTRAINT
#undef ODDYN_DECLARE_CONSTRAINT

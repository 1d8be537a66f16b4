#pragma once
// Grips of a dynamic block: the handles a user drags on a reference. A grip keeps its place in the
// definition and, while the graph runs, where it was and where it was dragged to; its parameter
// takes the displacement and places it again.

#include "dynblocks/elements/OdDbBlockElement.h"

class OdDbBlockGripImpl : public OdDbBlockElementImpl {
 public:
  static OdDbBlockGripImpl* getImpl(const class OdDbBlockGrip* grip);
  void connectionNames(OdArray<OdString>& names) const override;
  OdResBufPtr connectionValue(const OdString& name) const override;

  OdInt32 m_value91 = 0;
  OdInt32 m_value92 = 0;
  OdGePoint3d m_location;
  OdGePoint3d m_currentPosition;
  OdGePoint3d m_updatedPosition;
  bool m_flag280 = false;
  OdInt32 m_value93 = 0;
};

// The linear and alignment grips add the direction they move along.
class OdDbBlockOrientedGripImpl : public OdDbBlockGripImpl {
 public:
  OdGeVector3d m_orientation;
};
class OdDbBlockLinearGripImpl : public OdDbBlockOrientedGripImpl {};
class OdDbBlockAlignmentGripImpl : public OdDbBlockOrientedGripImpl {};

class OdDbBlockGrip : public OdDbBlockElement {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockGrip);
  static void rxInit();
  static void rxUninit();

  void onGraphAdd(OdDbEvalGraph* graph) override;
  void onGraphRemove(OdDbEvalGraph* graph) override;

  void setPosition(const OdGePoint3d& point);
  void setUpdatedPosition(const OdGePoint3d& point);
  OdGePoint3d updatedPosition() const;
  // Where the grip is now in the block definition.
  OdGePoint3d currentPosition() const;
  OdGePoint3d location() const;
  void setLocation(const OdGePoint3d& point);
  // The drag since the last placement; the grip is then placed where it was dragged to.
  OdGeVector3d takeDisplacement();
  // The parameter at the end of the first edge out of the grip's node; null when none or another class.
  OdDbBlockParameterPtr owningParameter(OdDb::OpenMode mode = OdDb::kForRead) const;
  // 4 when the grip has no parameter or the parameter does not list it.
  int gripIndex() const;
  // The point of the owning parameter's definition the grip stands for (the origin without a
  // parameter): a one-point parameter's point, or the base, the end or a corner of the box of a
  // two-point parameter's points. OdError_NotThatKindOfClass for a parameter of another kind.
  OdGePoint3d definitionPosition() const;
  // How far the grip stands from that point; a parameter placing the grip keeps it.
  OdGeVector3d offsetFromDefinition() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockGrip() override = default;
};
using OdDbBlockGripPtr = OdSmartPtr<OdDbBlockGrip>;

// The grips without fields of their own: the marker of their part and nothing else.
// clang-format off
#define ODDYN_SIMPLE_GRIPS(X) \
  X(OdDbBlockXYGrip)          \
  X(OdDbBlockPolarGrip)       \
  X(OdDbBlockRotationGrip)
// clang-format on

#define ODDYN_ORIENTED_GRIPS(X) \
  X(OdDbBlockLinearGrip)        \
  X(OdDbBlockAlignmentGrip)

// clang-format off
#define ODDYN_DECLARE_SIMPLE_GRIP(Name)                   \
  class Name : public OdDbBlockGrip {                     \
   public:                                                \
    ODDB_DECLARE_MEMBERS(Name);                           \
    static void rxInit();                                 \
    static void rxUninit();                               \
    OdResult readDxfFields(OdDbDxfFiler* filer) override; \
    void writeDxfFields(OdDbDxfFiler* filer) const override; \
                                                          \
   protected:                                             \
    ~Name() override = default;                           \
  };
// clang-format on
ODDYN_SIMPLE_GRIPS(ODDYN_DECLARE_SIMPLE_GRIP)
#undef ODDYN_DECLARE_SIMPLE_GRIP

// clang-format off
#define ODDYN_DECLARE_ORIENTED_GRIP(Name)                    \
  class Name : public OdDbBlockGrip {                        \
   public:                                                   \
    ODDB_DECLARE_MEMBERS(Name);                              \
    static void rxInit();                                    \
    static void rxUninit();                                  \
    OdGeVector3d orientation() const;                        \
    void setOrientation(const OdGeVector3d& orientation);    \
    OdResult readDwgFields(OdDbDwgFiler* filer) override;    \
    void writeDwgFields(OdDbDwgFiler* filer) const override; \
    OdResult readDxfFields(OdDbDxfFiler* filer) override;    \
    void writeDxfFields(OdDbDxfFiler* filer) const override; \
                                                             \
   protected:                                                \
    ~Name() override = default;                              \
  };
// clang-format on
ODDYN_ORIENTED_GRIPS(ODDYN_DECLARE_ORIENTED_GRIP)
#undef ODDYN_DECLARE_ORIENTED_GRIP

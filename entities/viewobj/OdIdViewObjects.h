#pragma once
// The entities and objects of drawing views written by a drawing-view enabler: lines, circles,
// arcs, ellipses, splines and block references shown only in the one paper-space viewport whose
// id they hold, a complex entity of line, arc and circle lists, and two bookkeeping objects.

#include "database/object/OdDbObject.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdGiViewportGeometry;

// The view entities: class, base class (registered names in OdIdViewObjects.cpp).
// clang-format off
#define OD_ID_VIEW_ENTITIES(X)                \
  X(OdIdBlockReference, OdDbBlockReference)   \
  X(OdIdViewArc, OdDbArc)                     \
  X(OdIdViewCircle, OdDbCircle)               \
  X(OdIdViewEllipse, OdDbEllipse)             \
  X(OdIdViewLine, OdDbLine)                   \
  X(OdIdViewSpline, OdDbSpline)
// clang-format on

// clang-format off
#define OD_ID_DECLARE_VIEW_ENTITY(Class, Base)                                        \
  class Class : public Base {                                                         \
   public:                                                                            \
    ODRX_DECLARE_MEMBERS(Class);                                                      \
    explicit Class(OdDbObjectImpl* impl);                                             \
    static OdRxObjectPtr newPairedObject();                                           \
    void assignViewportId(const OdDbObjectId& id);                                    \
    OdResult readDwgFields(OdDbDwgFiler* filer) override;                             \
    void writeDwgFields(OdDbDwgFiler* filer) const override;                          \
    /* Drawn as the base class only when paper space owns it. */                     \
    bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;           \
    /* Drawn only in the viewport of the id. */                                       \
    void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;  \
    /* Success, and nothing. */                                                       \
    OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;             \
    void drawInItsViewport(OdGiViewportDraw* draw, OdGiViewportGeometry* geometry) const; \
                                                                                      \
   protected:                                                                         \
    ~Class() override = default;                                                      \
                                                                                      \
   private:                                                                           \
    OdDbObjectId m_viewportId;                                                        \
  };
// clang-format on
OD_ID_VIEW_ENTITIES(OD_ID_DECLARE_VIEW_ENTITY)
#undef OD_ID_DECLARE_VIEW_ENTITY

struct ComplexEntityLine {
  OdGePoint3d start, end;
  OdDbObjectId id;
};
struct ComplexEntityArc {
  OdGePoint3d center;
  OdGeVector3d normal{0.0, 0.0, 1.0};
  double radius = 0.0;
  OdGeVector3d startVector{1.0, 0.0, 0.0};
  double sweep = 0.0;
};
struct ComplexEntityCircle {
  OdGePoint3d center;
  OdGeVector3d normal{0.0, 0.0, 1.0};
  double radius = 0.0;
};

// Lines, arcs and circles, each list in two groups: the first group is filed only, the second
// group drawn too.
class OdIdComplexEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(OdIdComplexEntity);
  explicit OdIdComplexEntity(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  OdArray<ComplexEntityLine> m_lines;
  OdInt32 m_firstLines = 0;
  OdArray<ComplexEntityArc> m_arcs;
  OdInt32 m_firstArcs = 0;
  OdArray<ComplexEntityCircle> m_circles;
  OdInt32 m_firstCircles = 0;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;

 protected:
  ~OdIdComplexEntity() override = default;
};

struct ObjectToNotifyEntry {
  OdDbObjectId id;
  OdInt32 value = 0;
};

class OdIdObjectToNotify : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(OdIdObjectToNotify);
  explicit OdIdObjectToNotify(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  OdArray<ObjectToNotifyEntry> m_entries;

  // The list travels in files only.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;

 protected:
  ~OdIdObjectToNotify() override = default;
};

class OdIdVersion : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(OdIdVersion);
  explicit OdIdVersion(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

  // The version read is dropped; 1 is written.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;

 protected:
  ~OdIdVersion() override = default;
};

// Registration of the nine classes, and their removal (the entities library's entry runs these).
void odIdRegisterViewObjectClasses();
void odIdUnregisterViewObjectClasses();

#pragma once
// A section plane entity: a section line (optionally followed by a back line that closes a
// boundary), a vertical direction with top and bottom heights, a state (plane, boundary, volume),
// a live flag, an indicator colour and transparency, and the id of its settings object. It draws
// its indicator faces, its section line and, for boundaries and volumes, their outlines.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbSectionSettings;

class OdDbSection : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbSection);

 public:
  enum State : OdInt32 { kPlane = 1, kBoundary = 2, kVolume = 4 };

  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbSection> newInstance();
  // The object as a section; null for null or another class.
  static OdDbSection* tryCast(const OdRxObject* object);

  OdInt32 state() const;
  void setState(OdInt32 state);
  OdString sectionName() const;
  OdCmColor indicatorFillColor() const;
  OdGeVector3d verticalDirection() const;
  void setVerticalDirection(const OdGeVector3d& direction);
  double topHeight() const;
  void setHeights(double top, double bottom);
  // Section-line vertices followed by back-line vertices; the count says how many lead.
  void setVertices(const OdGePoint3dArray& vertices, OdInt32 sectionLineCount);
  OdGePoint3dArray vertices() const;
  OdInt32 sectionLineVertexCount() const;

  bool isLiveSectionEnabled() const;
  void enableLiveSection(bool enable);
  void setFacesAlongNormal(bool along);
  // The stored section-line count for a plane, else every vertex.
  OdInt32 boundaryVertexCount() const;
  // eInvalidInput outside the boundary count (the point is left untouched).
  OdResult vertexAt(OdInt32 index, OdGePoint3d& point) const;
  // vertical direction x (v1 - v0), or zero when the first segment is too short or vertical.
  OdGeVector3d planeNormal() const;
  OdGeVector3d viewingDirection() const;
  // Creates the settings object when there is none and the section lies in a database.
  OdDbObjectId settingsId() const;
  OdSmartPtr<OdDbSectionSettings> openSettings(OdDb::OpenMode mode) const;
  // The indicator's visual style "AcSection<handle>", created when absent and create is set.
  OdDbObjectId indicatorVisualStyleId(bool create) const;

  // +1 when the box lies wholly behind the plane, -1 wholly in front, 0 across it; -2 when the
  // section is not a plane.
  OdInt32 classifyExtents(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) const;
  // The modeler of this system makes no cut geometry: eNotImplementedYet.
  OdResult makeCutGeometry(const OdDbEntity* entity, OdRxObjectPtrArray& kind1, OdRxObjectPtrArray& kind2,
                           OdRxObjectPtrArray& kind4, OdRxObjectPtrArray& kind8, OdRxObjectPtrArray& kind16,
                           bool skipSettings) const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbSection() override = default;
};
using OdDbSectionPtr = OdSmartPtr<OdDbSection>;

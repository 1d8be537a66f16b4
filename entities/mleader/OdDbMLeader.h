#pragma once
// The multileader ("MULTILEADER"): content (an MText or a block reference) and any number of
// leaders from the content to points of the drawing, styled by a multileader style.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"

class OdDbMLeader;
using OdDbMLeaderPtr = OdSmartPtr<OdDbMLeader>;
class OdDbMLeaderAnnotContextImpl;

class OdDbMLeader : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbMLeader);

  static void rxInit();
  static void rxUninit();
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbMLeaderPtr createObject();
  static OdDbMLeaderPtr tryCast(const OdRxObject* object);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // A new or changed multileader brings its geometry in line with its content.
  void beforeCloseHook() override;

  // A few properties; the rest live in the implementation record.
  OdDbObjectId fetchStyleId() const;
  void assignStyleId(const OdDbObjectId& styleId);
  OdInt32 fetchLeaderLineCount() const;
  bool fetchIsAnnotative() const;
  OdInt16 fetchContentType() const;

 protected:
  ~OdDbMLeader() override;
};

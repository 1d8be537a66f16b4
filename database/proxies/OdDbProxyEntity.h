#pragma once
// An entity of a class that this engine lacks: it keeps the entity's own data and its recorded
// graphics, draws those graphics, and refuses the edits that its class's proxy flags do not allow.

#include "database/entity/OdDbEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyStuff.h"
#include "runtime/strings/OdString.h"

class OdDbProxyEntity;
using OdDbProxyEntityPtr = OdSmartPtr<OdDbProxyEntity>;

class OdDbProxyEntity : public OdDbEntity {
 public:
  // Registered at module start as "AcDbProxyEntity" (DXF "ACAD_PROXY_ENTITY", DWG type 498).
  ODRX_DECLARE_MEMBERS(OdDbProxyEntity);

  explicit OdDbProxyEntity(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // As OdDbProxyObject::createFor.
  static OdDbProxyEntityPtr createFor(OdRxClass* realClass, OdInt32 storedVersion = 0);

  // Object operations.
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdDbObjectPtr makeDeepCopyDefault(OdDbIdMapping& idMap) const override;
  OdDbObjectPtr makeWblockCopyDefault(OdDbIdMapping& idMap) const override;

  // Entity operations: each refused with 208 unless its proxy flag allows it.
  OdResult setColorFrom(const OdCmColor& color, bool doSubents = true) override;
  OdResult setColorIndexValue(OdUInt16 colorIndex, bool doSubents = true) override;
  OdResult setColorEntryId(const OdDbObjectId& entryId, bool doSubents = true) override;
  OdResult setPlotStyleRef(OdUInt8 kind, const OdDbObjectId& plotStyleId, bool doSubents = true) override;
  OdResult setPlotStyleByName(const OdString& name, bool doSubents = true) override;
  OdResult setLayerById(const OdDbObjectId& layerId, bool doSubents = true, bool allowHidden = false) override;
  OdResult setLayerByName(const OdString& name, bool doSubents = true, bool allowHidden = false) override;
  OdResult setLinetypeById(const OdDbObjectId& linetypeId, bool doSubents = true) override;
  OdResult setLinetypeByName(const OdString& name, bool doSubents = true) override;
  OdResult setMaterialById(const OdDbObjectId& materialId, bool doSubents = true) override;
  OdResult setMaterialByName(const OdString& name, bool doSubents = true) override;
  OdResult setLinetypeScaleValue(double scale, bool doSubents = true) override;
  OdResult setLineweightValue(OdInt32 lineweight, bool doSubents = true) override;
  // 208 without the transform flag, 137 for a matrix that is not orthogonal of uniform scale, 138
  // outside a database; re-recording transformed graphics is not built (3 after the checks).
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  OdResult setVisibilityDefault(OdInt32 visibility, bool doSubents) override;

  // Own operations, in their fixed order; all but the first after the read check.
  virtual OdInt32 graphicsKind() const;
  virtual int storedProxyFlags() const;
  virtual void storedClassName(OdString& name) const;
  virtual void storedDxfName(OdString& name) const;
  virtual void storedApplicationName(OdString& name) const;
  virtual void storedReferences(OdArray<OdProxyReference>& references) const;

  // The data block; no check.
  OdProxyStuff* proxyStuff() const;

 protected:
  ~OdDbProxyEntity() override = default;

 private:
  // 208 unless the proxy flag bit is set; no change is made then.
  OdResult allowedBy(OdUInt32 flag) const;
};

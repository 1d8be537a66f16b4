#pragma once
// The implementation behind every entity: the common drawing properties, the proxy graphics kept with
// the entity, the chain links of old files and the material mapper.

#include "database/object/OdDbObjectImpl.h"
#include "database/blocks/OdEntityContainerChainLinks.h"
#include "database/entity/OdDbPlotStyleRef.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/strings/OdString.h"

class OdCmColor;
class OdDbEntity;
class OdDbMaterialMapping;
class OdDbAuditInfo;
class OdDbContextDataStore;

class OdDbEntityImpl : public PlotStyleRef<OdDbObjectImpl>, public OdEntityContainerChainLinks {
 public:
  // Display-flag bits.
  enum DisplayFlags : OdUInt8 {
    kShadowFlagA = 0x01,
    kShadowFlagB = 0x02,
    kShadowMask = 0x03,
    kInvisible = 0x04,
    kMaterialKindMask = 0x18,  // (flags >> 3) & 3: 0 ByLayer, 1 ByBlock, 2 Global, 3 explicit id
    kMapperLoaded = 0x20
  };
  // Plot style kinds.
  enum PlotStyleKind : OdUInt8 {
    kPlotStyleByLayer = 0,
    kPlotStyleByBlock = 1,
    kPlotStyleDefault = 2,
    kPlotStyleById = 3
  };

  OdDbEntityImpl();

  // The implementation of an entity; null when the object has none of this kind.
  static OdDbEntityImpl* getImpl(const OdDbObject* object) {
    OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object);
    return impl && impl->isEntityImpl() ? static_cast<OdDbEntityImpl*>(impl) : nullptr;
  }

  // Overrides of OdDbObjectImpl.
  // New (true): flags 0x20000 and 0x80 set, the mapper to be read again; false clears 0x20000, 0x100, 0x80.
  void setModifiedFlags(bool modified) override;
  // True when no chain link pair is held.
  bool implFlagQuery() const override;
  OdResult readDxfGroupImpl(OdDbDxfFiler* filer, int groupCode, void* reserved) override;
  OdDbContextDataHolder* attachedDataHolder() const override;
  bool isEntityImpl() const override;
  OdEntityContainerChainLinks* chainLinksPart() override { return this; }
  // Plot style, colour, linetype scale, linetype, layer and material references.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // A store with annotation scales and the entity's annotative extended data saying so.
  bool isAnnotativeImpl() const override;
  // Older versions: what they cannot hold goes into round-trip groups of the "ACAD" extended data
  // (while SAVEROUNDTRIP is on); loading takes the groups back and removes them.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // After loading: an entity on a decomposition layer outside a decomposition block goes back to its
  // home layer and takes that layer's scale as a context.
  void restoreFromDecompositionLayer(OdDbEntity* entity);

  // The annotation context data store (owned); null until an annotative class makes one.
  OdDbContextDataStore* contextDataStore() const { return m_scaleStore; }
  // Frees the store held and holds a new empty one.
  void resetScaleMap();

  // Own virtual operations, in their fixed order.
  // The stored linetype, or the database's BYLAYER (written back when it is this database's).
  virtual OdDbObjectId linetypeId();
  // An entity without a database takes the id's.
  virtual void setLinetypeId(const OdDbObjectId& id);
  // The stored material, or by the material kind the "ByLayer", "ByBlock" or "Global" material.
  virtual OdDbObjectId materialId();
  virtual void setColorIndex(OdUInt16 colorIndex, bool doSubents, OdDbEntity* entity);
  virtual void setColor(const OdCmColor& color, bool doSubents, OdDbEntity* entity);
  // A non-null id must name an OdDbColor (OdError_NotThatKindOfClass otherwise), whose colour the
  // entity takes.
  virtual void setColorEntryId(const OdDbObjectId& entryId, bool doSubents, OdDbEntity* entity);
  // Sets the byte count; the writable bytes, null for 0.
  virtual OdUInt8* sizeGraphicsBuffer(OdUInt32 size);
  virtual const OdUInt8* graphicsBuffer(OdUInt32& size) const;
  // The entity's drawing recorded as proxy graphics for the target version code.
  virtual void proxyGraphicsFor(const OdDbEntity* entity, OdArray<OdUInt8>& bytes, int version) const;
  virtual void setLayerId(const OdDbObjectId& id, bool doSubents, OdDbEntity* entity);
  virtual double thickness() const;
  virtual void setThickness(double thickness);
  virtual void copyPropertiesFrom(OdDbEntityImpl* source);
  // The id is kept only for kind 3.
  virtual void setPlotStyle(OdUInt8 kind, const OdDbObjectId& id);
  virtual void setLinetypeScale(double scale);
  virtual void setVisibility(bool invisible);
  virtual void setLineweight(OdInt16 lineweight);
  virtual void emptyPropertyHook();
  // Kind 3 for a non-null id, 0 for null; an entity without a database takes the id's.
  virtual void setMaterialId(const OdDbObjectId& id);
  virtual OdResult setMaterialMapper(OdDbEntity* entity, const OdDbMaterialMapping* mapper);
  virtual void setVisualStyleId(const OdDbObjectId& id, int index);

  // Chain links of the old file format.
  bool chainNeighbourIds(OdDbObjectId& previous, OdDbObjectId& next) const override;
  void setChainNeighbourIds(const OdDbObjectId& previous, const OdDbObjectId& next) override;
  bool hasNoEntityLinks() const { return !m_hasLinks; }
  // Moves the pair out, leaving none.
  bool takeEntityLinks(OdDbObjectId& previous, OdDbObjectId& next);
  // Two null ids drop the pair.
  void storeEntityLinks(const OdDbObjectId& previous, const OdDbObjectId& next);
  OdDbObjectId entityLinkPrevious() const { return m_hasLinks ? m_previousEntity : OdDbObjectId(); }
  OdDbObjectId entityLinkNext() const { return m_hasLinks ? m_nextEntity : OdDbObjectId(); }

  // Lookups with their fallbacks; no open check.
  OdDbObjectId layerIdOrDefault();
  OdString layerName();
  OdString linetypeName();
  OdDbObjectId plotStyleIdOrDefault();
  bool materialIsByLayer() const;
  bool materialIsByBlock() const;
  bool materialIsGlobal() const;
  OdUInt8 materialKind() const { return static_cast<OdUInt8>((m_displayFlags >> 3) & 3); }
  void setMaterialKind(OdUInt8 kind) {
    m_displayFlags = static_cast<OdUInt8>((m_displayFlags & ~kMaterialKindMask) | ((kind & 3) << 3));
  }
  bool isInvisible() const { return (m_displayFlags & kInvisible) != 0; }
  // The colour-book link when its entry is available.
  bool hasColorEntry() const { return !m_colorEntryId.isErasedOrMissing(); }

  // The mapper record, read from the extended data on first use; null when none.
  const OdDbMaterialMapping* materialMapper(const OdDbEntity* entity) {
    if (m_displayFlags & kMapperLoaded) return m_mapper;
    // Most entities carry no extended data at all: nothing to read.
    if (!m_pXData && !m_mapper) {
      m_displayFlags = static_cast<OdUInt8>(m_displayFlags | kMapperLoaded);
      return nullptr;
    }
    return readMaterialMapper(entity);
  }

  // Linetype from a DXF name; the BYLAYER linetype (reported with audit information) when unknown.
  void setLinetypeByDxfName(const OdString& name, OdDbAuditInfo* auditInfo);

  OdDbObjectId m_linetypeId;
  OdDbObjectId m_materialId;
  OdCmRawColor m_color;
  OdDbObjectId m_colorEntryId;
  OdUInt32 m_transparency = 0;
  double m_linetypeScale = 1.0;
  OdInt16 m_lineweight = -1;
  OdDbObjectId m_layerId;
  OdUInt8 m_plotStyleKind = kPlotStyleByLayer;
  OdUInt8 m_displayFlags = 0;
  OdArray<OdUInt8> m_graphicsData;
  OdUInt32 m_graphicsSize = 0;
  OdDbObjectId m_visualStyleIds[3];
  OdDbObjectId m_previousEntity;
  OdDbObjectId m_nextEntity;
  bool m_hasLinks = false;
  OdDbContextDataHolder* m_contextData = nullptr;  // annotative context data; none is made yet
  OdDbContextDataStore* m_scaleStore = nullptr;  // owned; m_contextData points at it while held
  OdDbMaterialMapping* m_mapper = nullptr;  // holds one reference

  // Graphics bytes gathered from DXF 310 groups while a record is read.
  OdArray<OdUInt8> m_dxfGraphics;

 protected:
  ~OdDbEntityImpl() override;

 private:
  // Reads the mapper record from the extended data and marks it read.
  const OdDbMaterialMapping* readMaterialMapper(const OdDbEntity* entity);
};

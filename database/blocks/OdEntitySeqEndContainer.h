#pragma once
// The entity list of owners whose list is closed by a sequence end (block references with their
// attributes, polylines and meshes with their vertices). The sequence end lives outside the list:
// its id is kept here, filed after the list and visited after the last sub-entity.

#include "database/blocks/OdEntityContainer.h"

class OdEntitySeqEndContainer : public OdEntityContainer {
 public:
  explicit OdEntitySeqEndContainer(OdUInt32 pageCapacity = 8);

  void writeSubEntitiesDxf(OdDbDxfFiler* filer) const override;
  // The hand-down reaches the sequence end after the list.
  void propagateColorIndex(OdUInt16 colorIndex) override;
  void propagateColor(const OdCmColor& color) override;
  void propagateTransparency(OdUInt32 transparency) override;
  void propagateDatabaseDefaults(OdDbDatabase* database) override;
  void propagateColorEntry(const OdDbObjectId& entryId) override;
  void propagateLayer(const OdDbObjectId& layerId) override;
  void propagateLinetype(const OdDbObjectId& linetypeId) override;
  void propagateMaterial(const OdDbObjectId& materialId) override;
  void propagateVisualStyle(const OdDbObjectId& visualStyleId, int index) override;
  void propagatePlotStyle(OdUInt8 kind, const OdDbObjectId& plotStyleId) override;
  void propagateMaterialMapping(const OdDbMaterialMapping* mapper) override;
  void propagateLinetypeScale(double scale) override;
  void propagateVisibility(OdInt32 visibility) override;
  void propagateLineweight(OdInt32 lineweight) override;
  void propagatePropertiesFrom(const OdDbEntity* source) override;
  void propagateLoadUpgrade(int format, int version) override;
  void propagateSaveDowngrade(int format, int version) override;
  // The sequence end follows the last sub-entity; after the sequence end comes the null id.
  OdDbObjectId nextSubEntityId(const OdDbObjectId& id) override;

  // Virtual operations added after those of OdEntityContainer.
  // Makes the sequence end, resident and owned by the owner, unless there is one or the owner is
  // erased or missing.
  virtual void createSequenceEndIfMissing();
  // The list audit, then a missing sequence end reported and (when fixing) created.
  virtual void auditSubEntities(OdDbAuditInfo* auditInfo);
  virtual bool needsSequenceEnd() const;

  // The list, then the sequence end (a hard-owner reference; a copy filer gets the null id).
  void readDwgIds(OdDbDwgFiler* filer);
  void writeDwgIds(OdDbDwgFiler* filer);

  // The member records (of the DXF name given) up to the SEQEND that follow the owner's own DXF
  // record. Any other record, or the end of the file, ends the list as a SEQEND would
  // (closeWithoutSequenceEnd); the filer then stands at that record. A member of a class the list
  // refuses is reported and left out. An owner whose record did not announce members ends quietly
  // at another record that comes first: nothing followed it.
  OdResult readFollowingDxfRecords(OdDbEntity* owner, OdDbDxfFiler* filer, const OdChar* memberName,
                                   bool announced = true);
  // A list whose file gives no sequence end (what follows the members is named: the next record,
  // the end of the file): the owner, resident, keeps the members read and gets a sequence end, and
  // the repair is noted on the database's host services.
  void closeWithoutSequenceEnd(OdDbEntity* owner, const OdString& followedBy);

  // After a load: the sequence end takes the owner as its owner when the file named another.
  void bindSequenceEnd();

  // The sequence end opened in the mode; null when there is none or the id names another class.
  OdSmartPtr<OdDbObject> openSequenceEnd(OdDb::OpenMode mode, bool openErased = false) const;

  OdDbObjectId sequenceEndId() const noexcept { return m_sequenceEndId; }
  void setSequenceEndId(const OdDbObjectId& id) noexcept { m_sequenceEndId = id; }

  // The class "AcDbSequenceEnd"; null while it is not registered.
  static OdRxClass* sequenceEndClass();

 protected:
  // Adds a sequence end owned by the owner (resident, open) to its database.
  void addSequenceEndFor(OdDbEntity* owner);
  // Runs the step on the sequence end, opened for write, when there is one.
  void applyToSequenceEnd(const std::function<void(OdDbEntity*)>& step);

  OdDbObjectId m_sequenceEndId;
};

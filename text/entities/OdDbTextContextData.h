#pragma once
// A single-line text's data for one annotation scale (its placement and rotation), and the same for
// attributes and their definitions together with the data of their embedded MText.

#include "database/entity/OdDbContextDataObject.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "text/mtext/OdDbMTextContextData.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbText;

class OdDbTextObjectContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbTextObjectContextData);

  static OdSmartPtr<OdDbTextObjectContextData> createObject();

  virtual OdGeFlatPoint alignmentPointOf() const { return m_alignment; }
  virtual OdInt16 horizontalModeOf() const { return m_horizontalMode; }
  virtual OdGeFlatPoint positionOf() const { return m_position; }
  virtual double rotationOf() const { return m_rotation; }
  virtual void assignAlignmentPoint(const OdGeFlatPoint& point) { m_alignment = point; }
  virtual void assignHorizontalMode(OdInt16 mode) { m_horizontalMode = mode; }
  virtual void assignPosition(const OdGeFlatPoint& point) { m_position = point; }
  virtual void assignRotation(double rotation) { m_rotation = rotation; }

  // The record's own fields after the common ones: DWG horizontal mode, rotation, position,
  // alignment point; DXF 70, 50, 10, 11 (any order on reading, unknown groups skipped).
  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

  // Takes the text's horizontal mode, rotation, alignment point and position.
  virtual void copyContentsFrom(const OdDbText* text);
  // A record of the same class is copied whole, a text (of any kind) as above; anything else is
  // passed over.
  void copyContentsFrom(const OdRxObject* source) override;

  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;
  // A text takes the placement kept for the scale.
  void applyToEntity(OdDbEntity* entity) const override;

 protected:
  // One text group of the DXF record; false for a group the text record does not own.
  bool readDxfTextGroup(OdDbDxfFiler* filer, int code);
  void copyTextFrom(const OdDbTextObjectContextData& other);

 private:
  OdInt16 m_horizontalMode = 0;
  double m_rotation = 0.0;
  OdGeFlatPoint m_alignment;
  OdGeFlatPoint m_position;
};

using OdDbTextObjectContextDataPtr = OdSmartPtr<OdDbTextObjectContextData>;

class OdDbMTextAttributeObjectContextData : public OdDbTextObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbMTextAttributeObjectContextData);

  static OdSmartPtr<OdDbMTextAttributeObjectContextData> createObject();

  virtual OdDbMTextObjectContextDataPtr embeddedMTextDataOf() const { return m_embedded; }
  virtual void assignEmbeddedMTextData(OdDbMTextObjectContextData* data) { m_embedded = data; }

  // After the text fields: DWG a flag, then the embedded record's whole DWG form (its object part,
  // common fields and own fields) when it is there and its context resolves; DXF 290, then 101
  // "Embedded Object" and the embedded record's whole DXF form, its two common sections included.
  // An embedded record read without a scale takes this record's.
  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;
  // The record's DWG and DXF forms; what the embedded record's reader failed with is this
  // reader's result.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;

  // The text's values; a multi-line attribute or definition also fills the embedded record from
  // its MText.
  void copyContentsFrom(const OdDbText* text) override;
  using OdDbTextObjectContextData::copyContentsFrom;

  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;
  // The text part, then the embedded record to the attribute's MText.
  void applyToEntity(OdDbEntity* entity) const override;

 private:
  void adoptContextOf(OdDbMTextObjectContextData* embedded) const;
  OdDbMTextObjectContextDataPtr m_embedded;
  OdResult m_embeddedReadStatus = eOk;  // of the last DXF read
};

using OdDbMTextAttributeObjectContextDataPtr = OdSmartPtr<OdDbMTextAttributeObjectContextData>;

void odDbRegisterTextContextDataClasses();
void odDbUnregisterTextContextDataClasses();

#pragma once
// The data of attributes and attribute definitions beyond the text's.

#include "text/entities/OdDbTextImpl.h"

class OdDbAttributeDefinition;
class OdDbDwgFiler;

class OdDbAttributeImpl : public OdDbTextImpl {
 public:
  enum Flags : OdUInt8 { kInvisible = 1, kConstant = 2, kVerifiable = 4, kPreset = 8, kLockPosition = 0x10 };

  static OdDbAttributeImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbAttributeImpl*>(OdDbObjectImpl::getImpl(object));
  }

  // The low four flag bits; setting them keeps the locked-position flag.
  OdUInt8 attributeFlags() const { return static_cast<OdUInt8>(m_flags & 0x0F); }
  void setAttributeFlags(OdUInt8 flags) { m_flags = static_cast<OdUInt8>((m_flags & kLockPosition) | (flags & 0x0F)); }
  bool hasFlag(OdUInt8 flag) const { return (m_flags & flag) != 0; }
  void setFlag(OdUInt8 flag, bool on) { m_flags = static_cast<OdUInt8>(on ? (m_flags | flag) : (m_flags & ~flag)); }

  // The attribute part of the DWG record, after the text part.
  void readDwgAttributeFields(OdDbDwgFiler* filer);
  void writeDwgAttributeFields(OdDbDwgFiler* filer) const;
  // Groups 2, 70, 73 and 74 of the R12 record.
  bool readR12OwnGroup(OdDbDxfFiler* filer, int code) override;

  OdInt16 m_fieldLength = 0;
  OdString m_tag;
  OdUInt8 m_recordVersion = 0;
  OdUInt8 m_flags = 0;
  OdUInt8 m_viewportDependent = 0;
};

class OdDbAttributeDefinitionImpl : public OdDbAttributeImpl {
 public:
  static OdDbAttributeDefinitionImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbAttributeDefinitionImpl*>(OdDbObjectImpl::getImpl(object));
  }

  // The tag outside a block definition, the default value inside one.
  OdString displayString() const override;
  bool readR12OwnGroup(OdDbDxfFiler* filer, int code) override;
  bool defaultsR12Height() const override { return false; }

  enum class Shown { kNothing, kTag, kValue };
  // What a draw shows of the definition (the draw may be null).
  Shown chooseDisplay(const OdDbAttributeDefinition* self, const OdGiCommonDraw* draw) const;
  // A "TEXT" field whose value is drawn in place of the tag: its data "ACFD_FIELDTEXT_ATTDEF" is
  // not a non-zero integer. OdError_NotThatKindOfClass for a field object of another class.
  bool fieldTextShown(const OdDbAttributeDefinition* self) const;
  // Owned by no block or by the model or paper space block.
  bool isOutsideBlockDefinition() const;

  OdString m_prompt;
  OdUInt8 m_definitionRecordVersion = 0;
};

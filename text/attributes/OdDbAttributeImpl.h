#pragma once
// The data of attributes and attribute definitions beyond the text's.

#include <vector>

#include "text/entities/OdDbTextImpl.h"
#include "text/mtext/OdDbMText.h"

class OdDbAttributeDefinition;
class OdDbObjectContextData;
class OdDbDwgFiler;
class OdDbXrecord;

class OdGiCommonDraw;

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

  // A multi-line attribute keeps its text string and its embedded MText alike, and moves the
  // MText with itself.
  void storeTextString(const OdString& text) override;
  // The text part, then the MText data of the scale data given (which must be the attribute kind:
  // OdError_NotThatKindOfClass) one height above the point along the text's up direction, and for
  // the attribute's own values the embedded MText at the alignment point.
  void setBasePoint(const OdGePoint3d& worldPoint, OdDbObjectContextData* context) override;
  void transformWithMirror(const OdGeMatrix3d& xform, bool mirrorText, bool flipY) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  bool isMultiline() const { return !m_mtext.isNull(); }
  // To one line: the text string becomes the MText's contents without their format codes and
  // the MText goes. To several: an MText is built from the single line, placed for the scale data
  // given (null: the attribute's own placement).
  void switchMultiline(OdDbText* self, bool multiline, OdDbObjectContextData* scaleData = nullptr);
  // An MText one text height above the position, top left, in the text's plane, style, height
  // and rotation, with the text's "TEXT" field. Scale data given must be the attribute kind
  // (OdError_NotThatKindOfClass, before anything changes); it then describes the new MText.
  void buildEmbeddedMText(OdDbText* self, OdDbObjectContextData* scaleData = nullptr);
  // The MText data of the attribute's annotation scales join the embedded MText's own store.
  void attachScaleContextsToMText();
  // The embedded MText as it looks at the annotation scale in force (where the draw is made, when
  // given): a copy with the MText values of the attribute's data for that scale; null when the
  // MText's own values are in force.
  OdDbMTextPtr embeddedMTextAtScale(const OdDbEntity* self, const OdGiCommonDraw* draw) const;
  // What a changed attribute's close does to its embedded MText.
  void closeEmbeddedMText(const OdDbObject* self);

 private:
  // The MText data of every annotation scale follows the attribute's transformation.
  void transformScaleMTextData(const OdGeMatrix3d& xform) const;

 public:
  // The round trip through older versions: each line of the MText becomes a single-line
  // attribute of the owner, the MText goes into the "ACAD_MLATT" xrecord; loading joins them.
  void saveLinesAsAttributes(OdDbObject* object, bool definition);
  void restoreLockFromXData(OdDbObject* object);
  // The "TEXT" fields of the pieces read are added to the list.
  void readLinesFromRecord(OdDbText* self, OdDbXrecord* record, std::vector<OdDbObjectId>& lineFields);
  // The stored field becomes "TEXT" again, with its children; the line fields are erased.
  void restoreStoredFields(OdDbText* self, std::vector<OdDbObjectId>& lineFields);

  OdInt16 m_fieldLength = 0;
  OdString m_tag;
  OdUInt8 m_recordVersion = 0;
  OdUInt8 m_flags = 0;
  OdUInt8 m_viewportDependent = 0;
  // Held only by a multi-line attribute; never resident in the database itself.
  OdDbMTextPtr m_mtext;
  // The position a multi-line attribute had when it was read back from an older file.
  OdGePoint3d m_savedPosition;
  bool m_savedPositionValid = false;
};

// The contents of an MText as single-line text: paragraph breaks, underline and overline codes
// and unescaped braces removed, escaped backslashes and braces unescaped.
OdString mtextContentsAsSingleLine(const OdString& contents);
// The plain form of MText contents that the lines of an older version's attributes are compared
// with: stacks and paragraphs as "\P", underline and overline as "%%U" and "%%O" codes.
OdString mtextToPlainText(const OdString& contents);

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

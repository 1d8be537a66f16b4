#pragma once
// Attributes and attribute definitions: single-line texts with a tag, a field length and the
// attribute flags. An attribute belongs to a block reference and carries a named value; a
// definition is the template in a block from which references get their attributes.

#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"

class OdDbAttribute;
class OdDbAttributeDefinition;
using OdDbAttributePtr = OdSmartPtr<OdDbAttribute>;
using OdDbAttributeDefinitionPtr = OdSmartPtr<OdDbAttributeDefinition>;

// The accessors both classes share: flags 1 invisible, 2 constant, 4 verifiable, 8 preset and
// 0x10 locked position in the block.
// clang-format off
#define ODDB_ATTRIBUTE_ACCESSORS                      \
  OdString tag() const;                               \
  void setTag(const OdString& tag);                   \
  OdInt16 fieldLength() const;                        \
  void setFieldLength(OdInt16 length);                \
  bool isInvisible() const;                           \
  void setInvisible(bool on);                         \
  bool isConstant() const;                            \
  void setConstant(bool on);                          \
  bool isVerifiable() const;                          \
  void setVerifiable(bool on);                        \
  bool isPreset() const;                              \
  void setPreset(bool on);                            \
  bool lockPositionInBlock() const;                   \
  void setLockPositionInBlock(bool on);
// clang-format on

class OdDbAttribute : public OdDbText {
 public:
  ODDB_DECLARE_MEMBERS(OdDbAttribute);
  static OdDbAttributePtr createObject();

  ODDB_ATTRIBUTE_ACCESSORS
  bool isHidden() const { return isInvisible(); }

  // Makes this attribute the instance of the definition placed by the block transform: entity
  // properties, text properties, tag, field length and flags, then the transform.
  void copyTextProperties(const OdDbText* source, const OdGeMatrix3d& blockTransform);
  // Switches between the single-line form and the multi-line one with an embedded MText.
  void convertMultiline(bool multiline);
  bool isMTextAttribute() const;
  void beforeCloseHook() override;

  // By the drawing's ATTMODE: 0 nothing, 1 all but the invisible ones, 2 all.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbAttribute() override = default;
};

class OdDbAttributeDefinition : public OdDbText {
 public:
  ODDB_DECLARE_MEMBERS(OdDbAttributeDefinition);
  static OdDbAttributeDefinitionPtr createObject();

  ODDB_ATTRIBUTE_ACCESSORS
  OdString prompt() const;
  void setPrompt(const OdString& prompt);
  bool isMTextAttributeDefinition() const;
  OdDbMTextPtr embeddedMText() const;
  void setEmbeddedMText(OdDbMText* mtext);
  void beforeCloseHook() override;

  // Invisible unless it lies in the model or paper space of the drawing shown (the outermost host
  // of a referenced drawing), or is constant and shown by that drawing's ATTMODE.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  // Outside a block the tag; inside one nothing, unless it is constant and ATTMODE shows it.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbAttributeDefinition() override = default;
};

#undef ODDB_ATTRIBUTE_ACCESSORS

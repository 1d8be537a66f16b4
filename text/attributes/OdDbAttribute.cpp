/*
 * Decides what block attributes and their definitions show, and copies a definition's or another
 * text's properties into an attribute. Both classes build on OdDbText and keep their tag, flags
 * and optional embedded MText in OdDbAttributeImpl. Drawing first weighs the drawing's attribute
 * mode against the invisible flag, then draws the MText or the single line. The world pass returns
 * false when the work must be done per viewport, and the viewport pass then picks the values of
 * the scale in force. For a definition, chooseDisplay settles in both passes whether the tag, the
 * value or nothing appears.
 */
#include "text/attributes/OdDbAttribute.h"

#include "database/core/OdDbDatabase.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbField.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdMTextLayout.h"

ODDB_DEFINE_MEMBERS(OdDbAttribute, OdDbAttributeImpl, OdDbText, OdDbText)
ODDB_DEFINE_MEMBERS(OdDbAttributeDefinition, OdDbAttributeDefinitionImpl, OdDbText, OdDbText)

// clang-format off
#define ODDB_DEFINE_ATTRIBUTE_FLAG(Class, Getter, Setter, Flag)   \
  bool Class::Getter() const {                                    \
    requireReadable();                                            \
    return OdDbAttributeImpl::getImpl(this)->hasFlag(Flag);       \
  }                                                               \
  void Class::Setter(bool on) {                                   \
    requireWritable();                                            \
    OdDbAttributeImpl::getImpl(this)->setFlag(Flag, on);          \
  }
// clang-format on

// clang-format off
#define ODDB_DEFINE_ATTRIBUTE_ACCESSORS(Class)                                                          \
  OdString Class::tag() const {                                                                         \
    requireReadable();                                                                                  \
    return OdDbAttributeImpl::getImpl(this)->m_tag;                                                     \
  }                                                                                                     \
  void Class::setTag(const OdString& tag) {                                                             \
    requireWritable();                                                                                  \
    OdDbAttributeImpl::getImpl(this)->m_tag = tag;                                                      \
  }                                                                                                     \
  OdInt16 Class::fieldLength() const {                                                                  \
    requireReadable();                                                                                  \
    return OdDbAttributeImpl::getImpl(this)->m_fieldLength;                                             \
  }                                                                                                     \
  void Class::setFieldLength(OdInt16 length) {                                                          \
    requireWritable();                                                                                  \
    OdDbAttributeImpl::getImpl(this)->m_fieldLength = length;                                           \
  }                                                                                                     \
  ODDB_DEFINE_ATTRIBUTE_FLAG(Class, isInvisible, setInvisible, OdDbAttributeImpl::kInvisible)           \
  ODDB_DEFINE_ATTRIBUTE_FLAG(Class, isConstant, setConstant, OdDbAttributeImpl::kConstant)              \
  ODDB_DEFINE_ATTRIBUTE_FLAG(Class, isVerifiable, setVerifiable, OdDbAttributeImpl::kVerifiable)        \
  ODDB_DEFINE_ATTRIBUTE_FLAG(Class, isPreset, setPreset, OdDbAttributeImpl::kPreset)                    \
  ODDB_DEFINE_ATTRIBUTE_FLAG(Class, lockPositionInBlock, setLockPositionInBlock, OdDbAttributeImpl::kLockPosition)
// clang-format on

ODDB_DEFINE_ATTRIBUTE_ACCESSORS(OdDbAttribute)
ODDB_DEFINE_ATTRIBUTE_ACCESSORS(OdDbAttributeDefinition)

#undef ODDB_DEFINE_ATTRIBUTE_ACCESSORS
#undef ODDB_DEFINE_ATTRIBUTE_FLAG

namespace {

// The drawing's attribute display mode; 1 without a drawing.
int attributeMode(const OdDbObject* entity, const OdGiCommonDraw* draw) {
  // drawingDatabaseFor gets both the entity and the draw context, so the result can be null for an
  // entity drawn outside a drawing. Mode 1 then shows the visible attributes.
  OdDbDatabase* db = entdraw::drawingDatabaseFor(entity, draw);
  return db ? db->getATTMODE() : 1;
}

// Shown by the mode: 0 none, 1 the visible ones, 2 all.
bool shownByMode(int mode, bool invisible) { return mode == 2 || (mode == 1 && !invisible); }

}  // namespace

OdDbAttributePtr OdDbAttribute::createObject() {
  // Without a class description the class is not registered, and no object is handed out.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbAttributePtr(allocatePairedObject(), kOdAdopt);
}

OdDbAttributeDefinitionPtr OdDbAttributeDefinition::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbAttributeDefinitionPtr(allocatePairedObject(), kOdAdopt);
}

// ---------------------------------------------------------------------------------------------
// Attribute.

void OdDbAttribute::copyTextProperties(const OdDbText* source, const OdGeMatrix3d& blockTransform) {
  // Fills this attribute from a text, a definition or another attribute, then moves it by the
  // block's transform. Properties common to all texts are copied for each source; tag, flags and
  // MText need one of the two attribute classes.
  requireWritable();
  if (!source) throw OdError(eNullObjectPointer);
  source->requireReadable();
  setLayerById(source->fetchLayerId(), false);
  setLinetypeById(source->fetchLinetypeId(), false);
  setColorFrom(source->fetchColor(), false);
  setLineweightValue(source->fetchLineweight(), false);
  setPlaneNormal(source->planeNormal());
  // The points are taken over in the source's own coordinates; the transform at the end of the
  // method moves them into place.
  setBasePoint(source->basePoint());
  setJustifyPoint(source->justifyPoint());
  setExtrusionThickness(source->extrusionThickness());
  // The slant goes through nearestSlantAngle before it reaches the setter, while the other values
  // are passed on as they are.
  setSlantAngle(textvalue::nearestSlantAngle(source->slantAngle()));
  setBaselineAngle(source->baselineAngle());
  setCharHeight(source->charHeight());
  // Written straight to the field, without going through a setter.
  OdDbTextImpl::getImpl(this)->m_widthFactor = source->charWidthScale();
  setFlippedX(source->isFlippedX());
  setFlippedY(source->isFlippedY());
  setPlainString(source->plainString());
  setStyleId(OdDbTextImpl::getImpl(source)->m_styleId);
  setHorizontalJustify(source->horizontalJustify());
  setVerticalJustify(source->verticalJustify());
  OdDbAttributeImpl* self = OdDbAttributeImpl::getImpl(this);
  // A definition is read through its public accessors, flag by flag. Another attribute shares the
  // same flag layout, so its whole flag word is copied below. A plain text matches neither branch,
  // and this attribute's tag and flags stay as they were.
  if (const OdDbAttributeDefinition* def = dynamic_cast<const OdDbAttributeDefinition*>(source)) {
    self->m_fieldLength = def->fieldLength();
    self->m_tag = def->tag();
    setInvisible(def->isInvisible());
    setConstant(def->isConstant());
    setVerifiable(def->isVerifiable());
    setPreset(def->isPreset());
    setLockPositionInBlock(def->lockPositionInBlock());
  } else if (const OdDbAttribute* other = dynamic_cast<const OdDbAttribute*>(source)) {
    self->m_fieldLength = other->fieldLength();
    self->m_tag = other->tag();
    self->m_flags = OdDbAttributeImpl::getImpl(other)->m_flags;
  }
  // This pointer may be used only after the type check below, because a plain text source need not
  // have an OdDbAttributeImpl behind it.
  const OdDbAttributeImpl* from = OdDbAttributeImpl::getImpl(source);
  if (dynamic_cast<const OdDbAttributeDefinition*>(source) || dynamic_cast<const OdDbAttribute*>(source)) {
    if (!from->m_mtext.isNull()) {
      // The MText is cloned so that the attribute and its source each have their own; sharing it
      // would let the transform below move the source's text too.
      self->m_mtext = OdDbMTextPtr::cast(from->m_mtext->cloneObject().get());
      if (self->m_mtext.isNull()) throw OdError(eNotThatKindOfClass);
    }
  }
  // This has to come last: the setters above would overwrite transformed values with the source's
  // untransformed ones.
  self->transformWithMirror(blockTransform, true, false);
}

// Returns true when drawing is finished, which includes having nothing to show, and false to ask
// for a call of produceViewportGeometryImpl for each viewport.
bool OdDbAttribute::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  const OdDbAttributeImpl* self = OdDbAttributeImpl::getImpl(this);
  // A hidden attribute counts as done, so the viewport pass is not asked for. With mode 1 an
  // invisible attribute stops here; with mode 2 it goes on.
  if (!shownByMode(attributeMode(this, worldDraw), self->hasFlag(OdDbAttributeImpl::kInvisible))) return true;
  if (self->m_viewportDependent) return false;
  // An annotative attribute or reference is drawn per viewport.
  if (worldDraw->regenerationKind() < kGiRegenForExplode && !self->ownerIdFromStub().isNull()) {
    // The scale can differ from one viewport to the next, so one annotative party, attribute or
    // block reference, is enough to leave the world pass. The regeneration kinds from
    // kGiRegenForExplode upward skip this test and get their geometry here.
    OdDbObjectPtr owner = self->ownerIdFromStub().fetchObject(OdDb::kForRead);
    OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(owner.get());
    if (!reference.isNull() &&
        (OdDbObjectImpl::getImpl(reference.get())->isAnnotativeImpl() || self->isAnnotativeImpl()))
      return false;
  }
  if (self->isMultiline()) {
    // A multiline attribute not shown at the scale in force is finished without drawing anything.
    if (!shownAtScaleInForce(self, this, worldDraw)) return true;
    return self->m_mtext->produceWorldGeometryImpl(worldDraw);
  }
  self->drawTextEntity(this, worldDraw->worldGeometry(), worldDraw);
  return true;
}

void OdDbAttribute::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  // The attribute mode is not tested again here, since the world pass returns true for a hidden
  // attribute before it can ask for this one.
  const OdDbAttributeImpl* self = OdDbAttributeImpl::getImpl(this);
  if (self->isMultiline()) {
    // Drawn per viewport (annotative), the MText takes the values of the scale in force there.
    if (!viewportDraw || !shownAtScaleInForce(self, this, viewportDraw)) return;
    const OdDbMTextPtr scaled = self->embeddedMTextAtScale(this, viewportDraw);
    // When no scaled copy is available the stored MText is drawn itself. The stored one is passed
    // as well in both cases.
    drawMTextInto(scaled.isNull() ? self->m_mtext.get() : scaled.get(), self->m_mtext.get(), viewportDraw,
                  viewportDraw->viewportGeometry());
    return;
  }
  OdDbText::produceViewportGeometryImpl(viewportDraw);
}

// ---------------------------------------------------------------------------------------------
// Definition.

OdString OdDbAttributeDefinition::prompt() const {
  requireReadable();
  return OdDbAttributeDefinitionImpl::getImpl(this)->m_prompt;
}

void OdDbAttributeDefinition::setPrompt(const OdString& prompt) {
  requireWritable();
  OdDbAttributeDefinitionImpl::getImpl(this)->m_prompt = prompt;
}

// A definition without an owner or without a database counts as outside, just like one placed
// directly in model space or paper space.
bool OdDbAttributeDefinitionImpl::isOutsideBlockDefinition() const {
  const OdDbObjectId owner = ownerIdFromStub();
  if (owner.isNull() || !m_pDatabase) return true;
  return owner == m_pDatabase->idOfModelSpace() || owner == m_pDatabase->idOfPaperSpace();
}

// Outside a block the definition stands for itself and shows its tag; inside one it shows its
// text.
OdString OdDbAttributeDefinitionImpl::displayString() const { return isOutsideBlockDefinition() ? m_tag : m_text; }

// Tells whether a definition's field text is drawn in place of its tag. A definition without
// fields, or without one named TEXT, gives false.
bool OdDbAttributeDefinitionImpl::fieldTextShown(const OdDbAttributeDefinition* self) const {
  if (!self->hasFields()) return false;
  OdDbObjectPtr object = self->openFieldByName(OdString(OD_T("TEXT")));
  if (object.isNull()) return false;
  OdDbField* field = dynamic_cast<OdDbField*>(object.get());
  if (!field) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbField::desc());
  // The field stands for the tag unless its data says otherwise.
  OdInt32 tagShown = 0;
  const OdFieldValue data = field->getData(OdString(OD_T("ACFD_FIELDTEXT_ATTDEF")));
  // A long value other than 0 selects the tag: 1 returns false. A value of 0, or data of another
  // type, returns true and the field's text is shown. The type is tested first, so getInteger is
  // called on a long only.
  return !(data.dataType() == OdValue::kLong && data.getInteger(tagShown) && tagShown != 0);
}

// The single place where both drawing passes learn what to show. Outside a block the answer is the
// tag or a field's value; inside a block it is the value of a constant definition or nothing.
OdDbAttributeDefinitionImpl::Shown OdDbAttributeDefinitionImpl::chooseDisplay(const OdDbAttributeDefinition* self,
                                                                              const OdGiCommonDraw* draw) const {
  // Tested ahead of isOutsideBlockDefinition, which is also true without an owner, so that such a
  // definition shows its tag without a look at its fields.
  if (ownerIdFromStub().isNull()) return Shown::kTag;
  if (isOutsideBlockDefinition()) {
    // Without a draw context, or while extents are being computed, the tag is used even if a field
    // exists.
    if (draw && draw->regenerationKind() != kGiRegenForExtents && fieldTextShown(self)) return Shown::kValue;
    return Shown::kTag;
  }
  // In a block, a definition that is not constant draws nothing, because each block reference
  // carries an attribute with its own value.
  if (!hasFlag(kConstant)) return Shown::kNothing;
  OdDbDatabase* db = m_pDatabase ? m_pDatabase : entdraw::contextDatabase(draw);
  const int mode = db ? db->getATTMODE() : 1;
  // A constant but invisible definition gives kNothing in mode 1 and kValue in mode 2.
  return shownByMode(mode, hasFlag(kInvisible)) ? Shown::kValue : Shown::kNothing;
}

namespace {

// The drawing that shows the database: the host at the end of its chain of external references.
OdDbDatabase* outermostHost(OdDbDatabase* database) {
  // A chain that loops or runs deeper than any nesting of references stops where it is.
  for (int depth = 0; database && depth < 64; ++depth) {
    OdDbDatabase* host = database->hostXrefBlockId().databasePtr();
    // The walk ends at a drawing that has no host, or at one that names itself as host.
    if (!host || host == database) break;
    database = host;
  }
  return database;
}

}  // namespace

// Adds the invisible flag to definitions that should not appear inside blocks. Bits set by the
// base class are kept in each return.
OdUInt32 OdDbAttributeDefinition::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 flags = OdDbText::setDrawTraitsImpl(traits);
  // If the base class already hides the entity, or it is not in a database, there is nothing to
  // add.
  if ((flags & kGiAttrInvisible) || !isDatabaseResident()) return flags;
  const OdDbAttributeDefinitionImpl* self = OdDbAttributeDefinitionImpl::getImpl(this);
  // The mode and the spaces are those of the outermost host, whereas chooseDisplay uses the
  // definition's own database. For a definition in an external reference the two can differ.
  OdDbDatabase* shown = outermostHost(self->m_pDatabase);
  if (!shown) return flags;
  const OdDbObjectId owner = self->ownerIdFromStub();
  if (owner == shown->idOfModelSpace() || owner == shown->idOfPaperSpace()) return flags;
  // Inside a block just a constant definition can stay visible, and then only if the host's mode
  // allows it: with mode 0 it is hidden too.
  if (self->hasFlag(OdDbAttributeImpl::kConstant) &&
      shownByMode(shown->getATTMODE(), self->hasFlag(OdDbAttributeImpl::kInvisible)))
    return flags;
  return flags | kGiAttrInvisible;
}

bool OdDbAttributeDefinition::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  const OdDbAttributeDefinitionImpl* self = OdDbAttributeDefinitionImpl::getImpl(this);
  switch (self->chooseDisplay(this, worldDraw)) {
    case OdDbAttributeDefinitionImpl::Shown::kTag:
      // An annotative tag is left to the viewport pass, where the scale is known. From
      // kGiRegenForExplode upward it is drawn here instead.
      if (self->isAnnotativeImpl() && worldDraw->regenerationKind() < kGiRegenForExplode) return false;
      self->drawAtCurrentScale(this, worldDraw->worldGeometry(), worldDraw, self->m_tag, OdString());
      return true;
    case OdDbAttributeDefinitionImpl::Shown::kValue:
      // A single line is left entirely to the base class, including its decision whether a
      // viewport pass is needed.
      if (!self->isMultiline()) return OdDbText::produceWorldGeometryImpl(worldDraw);
      if (self->isAnnotativeImpl() && worldDraw->regenerationKind() < kGiRegenForExplode) return false;
      return self->m_mtext->produceWorldGeometryImpl(worldDraw);
    // Nothing to draw still ends in true below, so no viewport pass follows.
    case OdDbAttributeDefinitionImpl::Shown::kNothing: break;
  }
  return true;
}

// Repeats the choice of the world pass with the viewport's context and draws what that pass left
// over, at the scale of this viewport.
void OdDbAttributeDefinition::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (!viewportDraw) return;
  const OdDbAttributeDefinitionImpl* self = OdDbAttributeDefinitionImpl::getImpl(this);
  switch (self->chooseDisplay(this, viewportDraw)) {
    case OdDbAttributeDefinitionImpl::Shown::kTag:
      self->drawAtCurrentScale(this, viewportDraw->viewportGeometry(), viewportDraw, self->m_tag, OdString());
      break;
    case OdDbAttributeDefinitionImpl::Shown::kValue:
      if (self->isMultiline()) {
        // The copy carries the values of the scale in force; a null result means that the stored
        // MText is drawn as it is.
        const OdDbMTextPtr scaled = self->embeddedMTextAtScale(this, viewportDraw);
        drawMTextInto(scaled.isNull() ? self->m_mtext.get() : scaled.get(), self->m_mtext.get(), viewportDraw,
                      viewportDraw->viewportGeometry());
      } else {
        OdDbText::produceViewportGeometryImpl(viewportDraw);
      }
      break;
    case OdDbAttributeDefinitionImpl::Shown::kNothing: break;
  }
}

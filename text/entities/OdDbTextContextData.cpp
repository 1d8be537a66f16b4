// The context data of single-line texts, of attributes with their embedded MText, and of MText.

#include "text/entities/OdDbTextContextData.h"

#include "database/entity/OdDbAnnotationScale.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/mtext/OdDbMText.h"

// Keeps a text's placement for one annotation scale, with the record of its MText for multi-line
// attributes, and moves it between the entity, DWG and DXF. copyContentsFrom takes the values out
// of a text, applyToEntity puts them back, and the record readers and writers file them. The
// attribute record adds its embedded record to each of these steps and holds a failed embedded
// read in m_embeddedReadStatus until readDwgFields or readDxfFields returns it.
// OdDbTextImpl::atCurrentScale uses the same data to build a copy for drawing and leaves the text
// itself unchanged.
ODRX_DEFINE_MEMBERS(OdDbTextObjectContextData, OdDbAnnotScaleObjectContextData, OD_T("AcDbTextObjectContextData"),
                    odDbNewContextRecord<OdDbTextObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_TEXTOBJECTCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)
ODRX_DEFINE_MEMBERS(OdDbMTextAttributeObjectContextData, OdDbTextObjectContextData,
                    OD_T("AcDbMTextAttributeObjectContextData"),
                    odDbNewContextRecord<OdDbMTextAttributeObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS"),
                    OD_T("ObjectDBX Classes"), kContextRecordCustomFlags)

namespace {

const OdChar* const kEmbeddedObject = OD_T("Embedded Object");

// The multi-line attribute's or definition's MText; null for a single-line one or another text.
OdDbMTextPtr attributeMText(const OdDbText* text) {
  // Both casts are needed because attributes and definitions are separate classes that share one
  // impl type. The result may be null even when a cast succeeds, so callers test it before use.
  if (!text) return OdDbMTextPtr();
  if (OdDbAttributePtr a = OdDbAttributePtr::cast(text); !a.isNull())
    return OdDbAttributeImpl::getImpl(a.get())->m_mtext;
  if (OdDbAttributeDefinitionPtr d = OdDbAttributeDefinitionPtr::cast(text); !d.isNull())
    return OdDbAttributeImpl::getImpl(d.get())->m_mtext;
  return OdDbMTextPtr();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Single-line text.

OdDbTextObjectContextDataPtr OdDbTextObjectContextData::createObject() {
  return OdDbTextObjectContextDataPtr(new OdDbTextObjectContextData(), kOdAdopt);
}

// DWG fields carry no codes, so this order must stay the same as in writeDwgRecordFields. Swapping
// two of them would shift every value after the swap.
void OdDbTextObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  m_horizontalMode = filer->readInt16();
  m_rotation = filer->readDouble();
  m_position = filer->readPoint2d();
  m_alignment = filer->readPoint2d();
}

void OdDbTextObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  filer->writeInt16(m_horizontalMode);
  filer->writeDouble(m_rotation);
  filer->writePoint2d(m_position);
  filer->writePoint2d(m_alignment);
}

bool OdDbTextObjectContextData::readDxfTextGroup(OdDbDxfFiler* filer, int code) {
  switch (code) {
    case 70: m_horizontalMode = filer->readInt16(); return true;
    case 50: m_rotation = filer->readAngle(); return true;
    case 10: m_position = filer->readPoint2d(); return true;
    case 11: m_alignment = filer->readPoint2d(); return true;
    // The value of a foreign group is left unread, so that the caller can still read it under its
    // own meaning, as the attribute record does with 290 and 101.
    default: return false;
  }
}

void OdDbTextObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) readDxfTextGroup(filer, filer->nextGroupCode());
}

void OdDbTextObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  filer->writeInt16(70, m_horizontalMode);
  filer->writeAngle(50, m_rotation);
  filer->writePoint2d(10, m_position);
  filer->writePoint2d(11, m_alignment);
}

void OdDbTextObjectContextData::copyContentsFrom(const OdDbText* text) {
  if (!text) return;
  const OdDbTextImpl* impl = OdDbTextImpl::getImpl(text);
  m_horizontalMode = impl->m_horizontalMode;
  m_rotation = impl->m_rotation;
  m_alignment = impl->m_alignment;
  m_position = impl->m_position;
}

// The exact class is compared, so a plain text record does not take over an attribute record or
// the reverse. Copying a record from itself is a no-op.
void OdDbTextObjectContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source || source == this) return;
  if (source->classDescriptor() == classDescriptor()) {
    copyRecordFrom(*static_cast<const OdDbObjectContextData*>(source));
  } else if (const auto* text = dynamic_cast<const OdDbText*>(source)) {
    // This call is virtual: in an attribute record it reaches the override below, which fills the
    // embedded MText record as well.
    copyContentsFrom(text);
  }
}

void OdDbTextObjectContextData::copyTextFrom(const OdDbTextObjectContextData& other) {
  copyBaseFrom(other);
  m_horizontalMode = other.m_horizontalMode;
  m_rotation = other.m_rotation;
  m_alignment = other.m_alignment;
  m_position = other.m_position;
}

OdDbObjectContextDataPtr OdDbTextObjectContextData::duplicate() const {
  OdDbTextObjectContextDataPtr copy = createObject();
  copy->copyTextFrom(*this);
  // The result takes its own reference to the object, which therefore outlives the local pointer
  // that adopted it in createObject.
  return OdDbObjectContextDataPtr(copy.get());
}

void OdDbTextObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  // A source that is no text record still gives its common fields through the base call; the four
  // placement values then stay as they were.
  if (const auto* other = dynamic_cast<const OdDbTextObjectContextData*>(&source)) {
    m_horizontalMode = other->m_horizontalMode;
    m_rotation = other->m_rotation;
    m_alignment = other->m_alignment;
    m_position = other->m_position;
  }
}

void OdDbTextObjectContextData::applyToEntity(OdDbEntity* entity) const {
  OdDbTextPtr text = OdDbTextPtr::cast(entity);
  if (text.isNull()) return;
  OdDbTextImpl* impl = OdDbTextImpl::getImpl(text.get());
  // The record holds the mode in 16 bits as it is filed, the text in 8, so just the low byte
  // arrives.
  impl->m_horizontalMode = static_cast<OdUInt8>(m_horizontalMode);
  impl->m_rotation = m_rotation;
  impl->m_alignment = m_alignment;
  impl->m_position = m_position;
}

// A null result means that there is no data for the current scale, and the caller has nothing to
// draw in place of the text. The copy is not added to any database here.
OdDbTextPtr OdDbTextImpl::atCurrentScale(const OdDbText* text, const OdGiCommonDraw* draw) const {
  if (!text) return OdDbTextPtr();
  OdDbObjectContextDataPtr reference;
  const OdRxObjectPtr current = dataAtCurrentScale(this, text, reference, draw);
  if (current.isNull()) return OdDbTextPtr();
  const OdDbTextObjectContextDataPtr data(current);  // OdError_NotThatKindOfClass for another class

  // The copy draws what the text shows, with the text's own style, sizes and plane.
  OdDbTextPtr copy = OdDbText::createObject();
  OdDbTextImpl* target = getImpl(copy.get());
  // The database is set first, since style lookups for the copy go through it.
  target->m_pDatabase = m_pDatabase;
  target->m_normal = m_normal;
  target->m_thickness = m_thickness;
  target->m_styleId = m_styleId;
  target->m_generationFlags = m_generationFlags;
  target->m_elevation = m_elevation;
  target->m_verticalMode = m_verticalMode;
  target->m_widthFactor = m_widthFactor;
  target->m_oblique = m_oblique;
  target->m_text = displayString();
  target->m_styleStamp = m_styleStamp;
  // The stored height belongs to the reference record's scale, so it is converted with both
  // records. The context data itself holds no height.
  target->m_height = heightAtScale(m_height, *data, reference.get());
  // The qualified name bypasses the virtual override: the copy is a plain text even for an
  // attribute, so there is no MText to apply the embedded record to. The call fills in horizontal
  // mode, rotation, alignment point and position, the fields not copied above.
  data->OdDbTextObjectContextData::applyToEntity(copy.get());
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Attributes and attribute definitions.

OdDbMTextAttributeObjectContextDataPtr OdDbMTextAttributeObjectContextData::createObject() {
  return OdDbMTextAttributeObjectContextDataPtr(new OdDbMTextAttributeObjectContextData(), kOdAdopt);
}

void OdDbMTextAttributeObjectContextData::adoptContextOf(OdDbMTextObjectContextData* embedded) const {
  // A context or a scale id that came with the embedded record wins. Otherwise it gets this
  // record's resolved context, or just the scale id when that is not resolved yet.
  if (embedded->context() || !embedded->scaleObjectId().isNull()) return;
  if (context())
    embedded->setContext(context());
  else
    embedded->setScaleObjectId(scaleObjectId());
}

void OdDbMTextAttributeObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  OdDbTextObjectContextData::readDwgRecordFields(filer);
  // Status and record are cleared first, so that an object read twice keeps neither an old failure
  // nor an old MText record when the flag is false.
  m_embeddedReadStatus = eOk;
  m_embedded = OdDbMTextObjectContextDataPtr();
  if (!filer->readBool()) return;
  // The embedded record files itself whole: its object part, its common fields, its own fields.
  OdDbMTextObjectContextDataPtr embedded = odDbCreateContextRecord<OdDbMTextObjectContextData>();
  m_embeddedReadStatus = embedded->readDwgFields(filer);
  // On failure m_embedded stays null; the status is the way out, as this method returns nothing.
  if (m_embeddedReadStatus != eOk) return;
  adoptContextOf(embedded.get());
  m_embedded = embedded;
}

OdResult OdDbMTextAttributeObjectContextData::readDwgFields(OdDbDwgFiler* filer) {
  // Cleared here too, because the base reader can fail before it gets to the record fields, and an
  // earlier status would then remain. The base reader's own error takes precedence over the
  // embedded one.
  m_embeddedReadStatus = eOk;
  const OdResult status = OdDbTextObjectContextData::readDwgFields(filer);
  return status != eOk ? status : m_embeddedReadStatus;
}

void OdDbMTextAttributeObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  OdDbTextObjectContextData::writeDwgRecordFields(filer);
  // A record read from DXF knows its scale only by the filed object until it is resolved; one
  // whose filed object is no scale has no context either.
  bool present = false;
  // An unresolvable scale makes the record go out without its MText part instead of ending the
  // whole write with an exception.
  try {
    present = !m_embedded.isNull() && m_embedded->recordContext() != nullptr;
  } catch (const OdError&) {
  }
  // The flag must agree with what follows: the reader takes a complete embedded record after true
  // and nothing after false.
  filer->writeBool(present);
  if (present) m_embedded->writeDwgFields(filer);
}

void OdDbMTextAttributeObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  m_embeddedReadStatus = eOk;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (readDxfTextGroup(filer, code)) continue;
    if (code == 290) {
      // The value is read to move past it and then dropped. Whether there is an embedded record is
      // decided by group 101.
      filer->readBool();
    } else if (code == 101) {
      OdString marker;
      // The marker's text is consumed but not compared, so any string under 101 starts the
      // embedded record.
      filer->readStringInto(marker);
      // The embedded record files itself whole: its common sections, its scale, its own groups.
      OdDbMTextObjectContextDataPtr embedded = odDbCreateContextRecord<OdDbMTextObjectContextData>();
      m_embeddedReadStatus = embedded->readDxfFields(filer);
      // The groups left after a failed embedded read are not interpreted, and readDxfFields passes
      // the status on.
      if (m_embeddedReadStatus != eOk) return;
      adoptContextOf(embedded.get());
      m_embedded = embedded;
    }
  }
}

OdResult OdDbMTextAttributeObjectContextData::readDxfFields(OdDbDxfFiler* filer) {
  m_embeddedReadStatus = eOk;
  const OdResult status = OdDbTextObjectContextData::readDxfFields(filer);
  return status != eOk ? status : m_embeddedReadStatus;
}

void OdDbMTextAttributeObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  OdDbTextObjectContextData::writeDxfRecordFields(filer);
  // Unlike in DWG, the record's presence alone decides here; its context is not tested.
  filer->writeBool(290, !m_embedded.isNull());
  if (m_embedded.isNull()) return;
  filer->writeString(101, OdString(kEmbeddedObject));
  m_embedded->writeDxfFields(filer);
}

void OdDbMTextAttributeObjectContextData::copyContentsFrom(const OdDbText* text) {
  OdDbTextObjectContextData::copyContentsFrom(text);
  OdDbMTextPtr mtext = attributeMText(text);
  if (mtext.isNull()) return;
  // An existing embedded record is refilled in place and keeps its context. A new one gets this
  // record's context first, so that both parts stand for the same scale.
  if (m_embedded.isNull()) {
    m_embedded = OdDbMTextObjectContextData::createObject();
    m_embedded->setContext(context());
  }
  m_embedded->copyContentsFrom(mtext.get());
}

OdDbObjectContextDataPtr OdDbMTextAttributeObjectContextData::duplicate() const {
  OdDbMTextAttributeObjectContextDataPtr copy = createObject();
  copy->copyTextFrom(*this);
  // The embedded record is duplicated, not shared; otherwise a change to the copy's MText data
  // would show in the original.
  if (!m_embedded.isNull()) copy->m_embedded = OdDbMTextObjectContextDataPtr::cast(m_embedded->duplicate().get());
  return OdDbObjectContextDataPtr(copy.get());
}

void OdDbMTextAttributeObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbTextObjectContextData::copyRecordFrom(source);
  const auto* other = dynamic_cast<const OdDbMTextAttributeObjectContextData*>(&source);
  // A plain text record has no embedded part to give, so the present one stays. From an attribute
  // record the part is replaced, by null as well.
  if (!other) return;
  m_embedded = other->m_embedded.isNull() ? OdDbMTextObjectContextDataPtr()
                                          : OdDbMTextObjectContextDataPtr::cast(other->m_embedded->duplicate().get());
}

void OdDbMTextAttributeObjectContextData::applyToEntity(OdDbEntity* entity) const {
  OdDbTextObjectContextData::applyToEntity(entity);
  if (m_embedded.isNull()) return;
  OdDbMTextPtr mtext = attributeMText(OdDbTextPtr::cast(entity).get());
  // An attribute that is single-line by now has no MText and takes just the text part.
  if (!mtext.isNull()) m_embedded->applyToEntity(mtext.get());
}

// ---------------------------------------------------------------------------------------------

void odDbRegisterTextContextDataClasses() {
  // The attribute record derives from the text record, so its base is registered before it;
  // unregistering goes in the reverse order.
  OdDbTextObjectContextData::rxInit();
  OdDbMTextAttributeObjectContextData::rxInit();
  OdDbMTextObjectContextData::rxInit();
}

void odDbUnregisterTextContextDataClasses() {
  OdDbMTextObjectContextData::rxUninit();
  OdDbMTextAttributeObjectContextData::rxUninit();
  OdDbTextObjectContextData::rxUninit();
}

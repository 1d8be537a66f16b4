// Multi-line attributes: the embedded MText that replaces the single line when drawn, the switch
// between the two forms, and what the attribute's own changes do to the MText.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/nongraphical/OdDbField.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"

namespace {

// Name under which the text's field is found. buildEmbeddedMText attaches that field to the MText
// under the same name, and closeEmbeddedMText looks it up there to refresh the contents.
const OdChar* const kTextField = OD_T("TEXT");

// A new MText through its registered class.
OdDbMTextPtr newOdDbMText() {
  // Without a class descriptor the class is not registered, and the caller gets eNotInitializedYet
  // instead of an object.
  if (!OdDbMText::desc()) throw OdError(eNotInitializedYet);
  return OdDbMText::createObject();
}

// The attribute kind of scale data; OdError_NotThatKindOfClass for data of another kind.
OdDbMTextAttributeObjectContextDataPtr attributeScaleData(OdRxObject* data) {
  // Null is valid input and means that no scale data is in play; only data of a wrong class
  // throws.
  if (!data) return OdDbMTextAttributeObjectContextDataPtr();
  OdDbMTextAttributeObjectContextDataPtr found = OdDbMTextAttributeObjectContextDataPtr::cast(data);
  if (found.isNull()) throw OdError(eNotThatKindOfClass);
  return found;
}

}  // namespace

// Works in three passes whose order matters. "{AB}\PC\{D\}" first loses the paragraph break,
// giving "{AB}C\{D\}", then the bare braces, giving "ABC\{D\}", and last the escapes, giving
// "ABC{D}". Undoing the escapes earlier would make the literal braces look bare and delete them.
OdString mtextContentsAsSingleLine(const OdString& contents) {
  // Paragraph breaks and the underline and overline switches go.
  const OdString a = rewriteBackslashCodes(
      contents, [](OdChar code, OdString&) { return code == u'P' || code == u'L' || code == u'O'; });
  // Braces that are not escaped go, then the escapes are undone.
  OdString b = emptyStringWithRoom(a.getLength());
  for (int i = 0; i < a.getLength(); ++i) {
    const OdChar c = a.codeUnitAt(i);
    // A brace at index 0 has no character before it, so it counts as not escaped.
    if ((c == u'{' || c == u'}') && (i == 0 || a.codeUnitAt(i - 1) != u'\\')) continue;
    b += c;
  }
  OdString out = emptyStringWithRoom(b.getLength());
  for (int i = 0; i < b.getLength(); ++i) {
    const OdChar c = b.codeUnitAt(i);
    // A backslash at the very end has nothing to escape and is kept. Skipping the second character
    // of a pair stops it from starting another escape: four backslashes become two.
    if (c == u'\\' && i + 1 < b.getLength()) {
      const OdChar next = b.codeUnitAt(i + 1);
      if (next == u'\\' || next == u'{' || next == u'}') {
        out += next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void OdDbAttributeImpl::storeTextString(const OdString& text) {
  OdDbTextImpl::storeTextString(text);
  // switchMultiline takes the single line back from the MText's contents, so a string stored in
  // the text alone would be lost on that switch.
  if (!m_mtext.isNull()) m_mtext->setRawContents(text);
}

void OdDbAttributeImpl::setBasePoint(const OdGePoint3d& worldPoint, OdDbObjectContextData* context) {
  // Taken before the text part moves the position, and in world coordinates, since the MText's
  // location is shifted by a world vector below.
  const OdGePoint3d before = entfile::ocsToWorld(OdGePoint3d(m_position.x, m_position.y, m_elevation), m_normal);
  OdDbTextImpl::setBasePoint(worldPoint, context);
  // The text's up direction in its plane: (0, 1) at rotation 0 and (-1, 0) at 90 degrees. The
  // normal's frame then turns it into world coordinates.
  OdGeVector3d up(-std::sin(m_rotation), std::cos(m_rotation), 0.0);
  up.transformBy(OdGeMatrix3d::normalFrameToWorld(m_normal));
  if (context) {
    OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextDataPtr::cast(context);
    if (data.isNull())
      throw OdError_NotThatKindOfClass(context->classDescriptor(), OdDbMTextAttributeObjectContextData::desc());
    OdDbMTextObjectContextDataPtr embedded = data->embeddedMTextDataOf();
    if (!embedded.isNull()) {
      // With a base point of (10, 5, 0), height 2.5 and no rotation in the world plane, the MText
      // is put at (10, 7.5, 0). Its top left corner is attached there, so the first line hangs
      // down towards the base point.
      embedded->assignLocation(worldPoint + up * m_height);
      embedded->assignAttachment(1);
    }
  }
  // Data of a scale that is not the default has its own placement, so the attribute's own MText
  // stays where it is.
  if (m_mtext.isNull() || (context && !context->fetchDefaultFlag())) return;
  // The MText moves with the base point. Its place is not taken from the alignment point: a
  // left-baseline attribute never sets that point, and its MText would land at the origin.
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  mtext->emptyFragmentCache();
  const OdGePoint3d after = entfile::ocsToWorld(OdGePoint3d(m_position.x, m_position.y, m_elevation), m_normal);
  // The attribute owns its MText: no write check of its own.
  mtext->location = mtext->location + (after - before);
}

void OdDbAttributeImpl::transformWithMirror(const OdGeMatrix3d& xform, bool mirrorText, bool flipY) {
  OdDbTextImpl::transformWithMirror(xform, mirrorText, flipY);
  if (m_mtext.isNull()) return;
  // Comes before the test for a drawing, so the data of the scales follows the transformation even
  // when the MText itself has no drawing.
  transformScaleMTextData(xform);
  // The embedded MText is no object of the drawing: it takes the attribute's drawing for the
  // mirror setting, as it does for its style.
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  if (!mtext->m_pDatabase) mtext->m_pDatabase = m_pDatabase;
  if (!mtext->m_pDatabase) return;
  m_mtext->applyTransform(xform);
}

void OdDbAttributeImpl::transformScaleMTextData(const OdGeMatrix3d& xform) const {
  const OdDbContextDataStore* store = contextDataStore();
  if (!store) return;
  for (const OdRxObjectPtr& item : store->dataList(OdString(kAnnotationScalesCollection))) {
    OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextDataPtr::cast(item.get());
    // Data of another kind is skipped here, not refused as in attributeScaleData, because the list
    // may hold it legitimately.
    if (data.isNull()) continue;
    OdDbMTextObjectContextDataPtr embedded = data->embeddedMTextDataOf();
    if (embedded.isNull()) continue;
    // Changes the data objects in the store; the method is const only towards the attribute's own
    // members.
    transformMTextScaleData(*embedded, xform);
  }
}

OdDbMTextPtr OdDbAttributeImpl::embeddedMTextAtScale(const OdDbEntity* self, const OdGiCommonDraw* draw) const {
  if (m_mtext.isNull()) return OdDbMTextPtr();
  OdDbObjectContextDataPtr reference;
  // Also fills in the reference data, which mtextWithScaleData needs below along with the current
  // scale's values.
  const OdRxObjectPtr current = dataAtCurrentScale(this, self, reference, draw);
  OdDbMTextAttributeObjectContextDataPtr data = attributeScaleData(current.get());
  OdDbMTextObjectContextDataPtr embedded =
      data.isNull() ? OdDbMTextObjectContextDataPtr() : data->embeddedMTextDataOf();
  if (embedded.isNull()) return OdDbMTextPtr();
  return mtextWithScaleData(m_mtext.get(), *embedded, reference.get());
}

void OdDbAttributeImpl::attachScaleContextsToMText() {
  if (m_mtext.isNull()) return;
  const OdDbContextDataStore* store = contextDataStore();
  if (!store) return;
  const OdString scales(kAnnotationScalesCollection);
  OdDbEntityImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  for (const OdRxObjectPtr& item : store->dataList(scales)) {
    OdDbMTextAttributeObjectContextDataPtr data = OdDbMTextAttributeObjectContextDataPtr::cast(item.get());
    if (data.isNull()) continue;
    OdDbMTextObjectContextDataPtr embedded = data->embeddedMTextDataOf();
    if (embedded.isNull()) continue;
    // A record read from DXF names its scale object only: the drawing gives its context now.
    embedded->resolveContext();
    // The MText gets a store of its own only once there is data to put in it.
    if (!mtext->contextDataStore()) mtext->resetScaleMap();
    OdDbContextDataStore* own = mtext->contextDataStore();
    // Loading twice must not hold a scale's data twice.
    bool held = false;
    // Compares the data objects themselves, not their scales. This matters because
    // readDwgAttributeFields reuses an MText it already holds and calls this method on each such
    // read.
    for (const OdRxObjectPtr& existing : own->dataList(scales)) held = held || existing.get() == embedded.get();
    if (!held) own->addContextData(scales, embedded.get(), embedded->fetchDefaultFlag());
  }
}

void OdDbAttributeImpl::switchMultiline(OdDbText* self, bool multiline, OdDbObjectContextData* scaleData) {
  if (!multiline) {
    if (m_mtext.isNull()) return;
    // The text must be taken before the MText is released. It is assigned directly, as
    // storeTextString would write the stripped string back into the MText.
    m_text = mtextContentsAsSingleLine(m_mtext->rawContents());
    m_mtext = nullptr;
    return;
  }
  // An attribute that is already multi-line keeps its MText untouched.
  if (m_mtext.isNull()) buildEmbeddedMText(self, scaleData);
}

void OdDbAttributeImpl::buildEmbeddedMText(OdDbText* self, OdDbObjectContextData* scaleData) {
  // Checked first: data of another kind leaves the attribute as it was.
  OdDbMTextAttributeObjectContextDataPtr scale = attributeScaleData(scaleData);
  if (m_mtext.isNull()) {
    m_mtext = newOdDbMText();
    // Entity properties are taken over only by a new MText; the contents and placement below are
    // set on an existing one as well.
    m_mtext->adoptPropertiesOf(self);
  }
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  if (!mtext->m_pDatabase) mtext->m_pDatabase = m_pDatabase;
  m_mtext->setRawContents(m_text);
  // One text height up the text's own y direction.
  OdGeVector3d up(-std::sin(m_rotation), std::cos(m_rotation), 0.0);
  up.transformBy(OdGeMatrix3d::normalFrameToWorld(m_normal));
  // The position the scale keeps, when it is not the attribute's own.
  OdGePoint3d base = self->basePoint();
  // The scale keeps a flat position in the text's plane, so the attribute's elevation and normal
  // are needed to get a world point.
  if (!scale.isNull() && !scale->fetchDefaultFlag()) {
    const OdGeFlatPoint p = scale->positionOf();
    base = entfile::ocsToWorld(OdGePoint3d(p.x, p.y, m_elevation), m_normal);
  }
  // For a base of (4, 1, 0), height 2 and a rotation of 90 degrees, up is (-1, 0, 0) and the MText
  // goes to (2, 1, 0).
  m_mtext->setInsertionPoint(base + up * m_height);
  m_mtext->setAnchorPoint(1);
  m_mtext->setPlaneNormal(m_normal);
  m_mtext->setAngleInPlane(m_rotation);
  // A height of zero is not passed on, and the MText keeps the one it has.
  if (m_height > 0.0) m_mtext->setCharHeight(m_height);
  m_mtext->setStyleId(effectiveStyleId());
  // Follows all the setters because the data copies the finished MText. It takes context and
  // default flag from the attribute's scale data, so both describe the same scale.
  if (!scale.isNull()) {
    OdDbMTextObjectContextDataPtr described = OdDbMTextObjectContextData::createObject();
    described->setContext(scale->context());
    described->setDefaultFlag(scale->fetchDefaultFlag());
    described->copyContentsFrom(m_mtext.get());
    scale->assignEmbeddedMTextData(described.get());
  }
  if (!self->hasFields()) return;
  const OdDbObjectId fieldId = self->fieldIdByName(OdString(kTextField));
  if (fieldId.isNull()) return;
  OdDbFieldPtr field = OdDbFieldPtr::cast(fieldId.fetchObject(OdDb::kForRead).get());
  if (!field.isNull()) m_mtext->attachField(OdString(kTextField), field);
}

void OdDbAttributeImpl::closeEmbeddedMText(const OdDbObject* self) {
  if (!self->changedFlagSet()) return;
  // The position read back from an older file holds only until the attribute is really edited; a
  // change made by undo leaves it valid.
  if (!self->changedByUndo()) m_savedPositionValid = false;
  if (m_mtext.isNull()) return;
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  mtext->m_contentsBeforeRestore.clearText();
  mtext->dropCache();
  if (!m_mtext->hasFields()) return;
  const OdDbObjectId fieldId = m_mtext->fieldIdByName(OdString(kTextField));
  if (fieldId.isNull()) return;
  OdDbFieldPtr field = OdDbFieldPtr::cast(fieldId.fetchObject(OdDb::kForRead).get());
  // The contents take the field's evaluated text at each close after a change. With no field found
  // they stay as they are.
  if (!field.isNull()) mtext->contents = field->getFieldCode(OdDbField::kEvaluatedText);
}

void OdDbAttribute::convertMultiline(bool multiline) {
  requireWritable();
  OdDbAttributeImpl* self = OdDbAttributeImpl::getImpl(this);
  const OdRxObjectPtr current = OdDbContextDataStore::currentScaleData(self, this);
  OdDbObjectContextDataPtr scale = OdDbObjectContextDataPtr::cast(current.get());
  // No current scale data is fine and leaves the attribute's own placement in force; an object
  // that is no context data at all is refused before anything changes.
  if (!current.isNull() && scale.isNull()) throw OdError(eNotThatKindOfClass);
  self->switchMultiline(this, multiline, scale.get());
}

bool OdDbAttribute::isMTextAttribute() const {
  requireReadable();
  return OdDbAttributeImpl::getImpl(this)->isMultiline();
}

void OdDbAttribute::beforeCloseHook() {
  // The text's close work runs first, so the MText is brought up to date from the state it leaves.
  OdDbText::beforeCloseHook();
  OdDbAttributeImpl::getImpl(this)->closeEmbeddedMText(this);
}

bool OdDbAttributeDefinition::isMTextAttributeDefinition() const {
  requireReadable();
  return OdDbAttributeImpl::getImpl(this)->isMultiline();
}

OdDbMTextPtr OdDbAttributeDefinition::embeddedMText() const {
  requireReadable();
  // Hands out the held MText itself, so changes made through it change the definition; null for a
  // single-line one.
  return OdDbAttributeImpl::getImpl(this)->m_mtext;
}

void OdDbAttributeDefinition::setEmbeddedMText(OdDbMText* mtext) {
  requireWritable();
  OdDbAttributeImpl* self = OdDbAttributeImpl::getImpl(this);
  if (self->m_mtext.get() == mtext) return;
  // Null makes the definition single-line, since isMultiline only tests this pointer. The text
  // string is not adapted in either direction, unlike in switchMultiline.
  self->m_mtext = OdDbMTextPtr(mtext);
}

void OdDbAttributeDefinition::beforeCloseHook() {
  OdDbText::beforeCloseHook();
  OdDbAttributeImpl::getImpl(this)->closeEmbeddedMText(this);
}

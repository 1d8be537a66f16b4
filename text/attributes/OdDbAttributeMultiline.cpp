// Multi-line attributes: the embedded MText that replaces the single line when drawn, the switch
// between the two forms, and what the attribute's own changes do to the MText.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/objects/OdDbField.h"
#include "geometry/OdGeMatrix3d.h"
#include "runtime/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"

namespace {

const OdChar* const kTextField = OD_T("TEXT");

// A new MText through its registered class.
OdDbMTextPtr newOdDbMText() {
  if (!OdDbMText::desc()) throw OdError(eNotInitializedYet);
  return OdDbMText::createObject();
}

}  // namespace

OdString mtextContentsAsSingleLine(const OdString& contents) {
  // Paragraph breaks and the underline and overline switches go.
  const OdString a = rewriteBackslashCodes(contents, [](OdChar code, OdString&) {
    return code == u'P' || code == u'L' || code == u'O';
  });
  // Braces that are not escaped go, then the escapes are undone.
  OdString b;
  for (int i = 0; i < a.getLength(); ++i) {
    const OdChar c = a.codeUnitAt(i);
    if ((c == u'{' || c == u'}') && (i == 0 || a.codeUnitAt(i - 1) != u'\\')) continue;
    b += c;
  }
  OdString out;
  for (int i = 0; i < b.getLength(); ++i) {
    const OdChar c = b.codeUnitAt(i);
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
  if (!m_mtext.isNull()) m_mtext->setRawContents(text);
}

void OdDbAttributeImpl::transformWithMirror(const OdGeMatrix3d& xform, bool mirrorText, bool flipY) {
  OdDbTextImpl::transformWithMirror(xform, mirrorText, flipY);
  if (m_mtext.isNull()) return;
  // The embedded MText is no object of the drawing: it takes the attribute's drawing for the
  // mirror setting, as it does for its style.
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  if (!mtext->m_pDatabase) mtext->m_pDatabase = m_pDatabase;
  if (!mtext->m_pDatabase) return;
  m_mtext->applyTransform(xform);
}

void OdDbAttributeImpl::switchMultiline(OdDbText* self, bool multiline) {
  if (!multiline) {
    if (m_mtext.isNull()) return;
    m_text = mtextContentsAsSingleLine(m_mtext->rawContents());
    m_mtext = nullptr;
    return;
  }
  if (m_mtext.isNull()) buildEmbeddedMText(self);
}

void OdDbAttributeImpl::buildEmbeddedMText(OdDbText* self) {
  if (m_mtext.isNull()) {
    m_mtext = newOdDbMText();
    m_mtext->adoptPropertiesOf(self);
  }
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  if (!mtext->m_pDatabase) mtext->m_pDatabase = m_pDatabase;
  m_mtext->setRawContents(m_text);
  // One text height up the text's own y direction.
  OdGeVector3d up(-std::sin(m_rotation), std::cos(m_rotation), 0.0);
  up.transformBy(OdGeMatrix3d::normalFrameToWorld(m_normal));
  m_mtext->setInsertionPoint(self->basePoint() + up * m_height);
  m_mtext->setAnchorPoint(1);
  m_mtext->setPlaneNormal(m_normal);
  m_mtext->setAngleInPlane(m_rotation);
  if (m_height > 0.0) m_mtext->setCharHeight(m_height);
  m_mtext->setStyleId(effectiveStyleId());
  if (!self->hasFields()) return;
  const OdDbObjectId fieldId = self->fieldIdByName(OdString(kTextField));
  if (fieldId.isNull()) return;
  OdDbFieldPtr field = OdDbFieldPtr::cast(fieldId.fetchObject(OdDb::kForRead).get());
  if (!field.isNull()) m_mtext->attachField(OdString(kTextField), field);
}

void OdDbAttributeImpl::closeEmbeddedMText(const OdDbObject* self) {
  if (!self->changedFlagSet()) return;
  if (!self->changedByUndo()) m_savedPositionValid = false;
  if (m_mtext.isNull()) return;
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  mtext->m_contentsBeforeRestore.clearText();
  mtext->dropCache();
  if (!m_mtext->hasFields()) return;
  const OdDbObjectId fieldId = m_mtext->fieldIdByName(OdString(kTextField));
  if (fieldId.isNull()) return;
  OdDbFieldPtr field = OdDbFieldPtr::cast(fieldId.fetchObject(OdDb::kForRead).get());
  if (!field.isNull()) mtext->contents = field->getFieldCode(OdDbField::kEvaluatedText);
}

void OdDbAttribute::convertMultiline(bool multiline) {
  requireWritable();
  OdDbAttributeImpl::getImpl(this)->switchMultiline(this, multiline);
}

bool OdDbAttribute::isMTextAttribute() const {
  requireReadable();
  return OdDbAttributeImpl::getImpl(this)->isMultiline();
}

void OdDbAttribute::beforeCloseHook() {
  OdDbText::beforeCloseHook();
  OdDbAttributeImpl::getImpl(this)->closeEmbeddedMText(this);
}

bool OdDbAttributeDefinition::isMTextAttributeDefinition() const {
  requireReadable();
  return OdDbAttributeImpl::getImpl(this)->isMultiline();
}

OdDbMTextPtr OdDbAttributeDefinition::embeddedMText() const {
  requireReadable();
  return OdDbAttributeImpl::getImpl(this)->m_mtext;
}

void OdDbAttributeDefinition::setEmbeddedMText(OdDbMText* mtext) {
  requireWritable();
  OdDbAttributeImpl* self = OdDbAttributeImpl::getImpl(this);
  if (self->m_mtext.get() == mtext) return;
  self->m_mtext = OdDbMTextPtr(mtext);
}

void OdDbAttributeDefinition::beforeCloseHook() {
  OdDbText::beforeCloseHook();
  OdDbAttributeImpl::getImpl(this)->closeEmbeddedMText(this);
}

// Attributes in file versions that know neither multi-line attributes nor the locked position:
// on save the lock goes into extended data and every line of a multi-line attribute becomes a
// single-line attribute with a numbered tag, the MText itself into an xrecord; on load the
// attribute is rebuilt from them.

#include <algorithm>
#include <set>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbXrecordDxfFiler.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "text/mtext/OdMTextLayout.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/attributes/OdDbAttributeImpl.h"
#include "text/fields/OdFieldChildMarkers.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

const OdChar* const kLockApp = OD_T("AcDbAttr");
const OdChar* const kMultilineRecord = OD_T("ACAD_MLATT");
const OdChar* const kStoredFields = OD_T("MATT_ATTR_FIELDS");
const OdChar* const kAttributeTextField = OD_T("TEXT");
// Field trees are walked with a visited set and at most this many fields.
constexpr int kMostFields = 100000;

bool takesArgument(OdChar c) {
  switch (c) {
    case u'A':
    case u'a':
    case u'C':
    case u'c':
    case u'H':
    case u'h':
    case u'Q':
    case u'q':
    case u'T':
    case u't':
    case u'W':
    case u'w': return true;
    default: return false;
  }
}

OdDbDictionaryPtr openDictionary(const OdDbObjectId& id, OdDb::OpenMode mode) {
  if (id.isNull()) return OdDbDictionaryPtr();
  return OdDbDictionaryPtr::cast(id.fetchObject(mode).get());
}

// Every field of the tree takes the evaluation option; a field met twice is set once.
void applyToFieldTree(OdDbField* root, OdInt32 option) {
  std::set<OdDbObjectId> visited;
  std::vector<OdDbFieldPtr> pending;
  pending.push_back(OdDbFieldPtr(root));
  visited.insert(root->ownId());
  while (!pending.empty() && static_cast<int>(visited.size()) <= kMostFields) {
    OdDbFieldPtr field = pending.back();
    pending.pop_back();
    field->setEvaluationOption(option);
    for (int i = 0; i < field->childCount(); ++i) {
      OdDbFieldPtr child = field->getChild(i, OdDb::kForWrite);
      if (child.isNull() || !visited.insert(child->ownId()).second) continue;
      pending.push_back(child);
    }
  }
}

// Each line piece gets as its "TEXT" field its line of the stored field's code, holding the
// children that line names. The stored field keeps listing them; loading gives them back.
void splitStoredField(const OdDbObject* object, const std::vector<OdDbTextPtr>& pieces) {
  OdDbDictionaryPtr fields = openDictionary(object->fieldDictionaryId(), OdDb::kForRead);
  if (fields.isNull()) return;
  OdDbFieldPtr stored = OdDbFieldPtr::cast(fields->openEntry(OdString(kStoredFields), OdDb::kForRead).get());
  if (stored.isNull()) return;
  const bool textField = stored->evaluatorId() == OdString(OD_T("_text"));
  const OdArray<OdDbObjectId> children = childFieldSlots(stored.get());
  const std::vector<OdString> lines = splitAtParagraphBreaks(stored->storedFieldCode());
  for (std::size_t i = 0; i < pieces.size() && i < lines.size(); ++i)
    attachPartField(pieces[i].get(), fieldCodePart(lines[i], children), textField);
}

// The underline and overline codes written before a fragment's text.
OdString decorationCodes(const MTextFragment& f, const MTextFragment* previous) {
  // An underlined numerator writes no codes of its own.
  const bool u = f.style.isUnderlined() && !f.firstStackPart,
             o = f.style.isOverlined() && !(f.firstStackPart && f.style.isUnderlined());
  const bool pu = previous && previous->style.isUnderlined(), po = previous && previous->style.isOverlined();
  OdString codes;
  if (u && o) {
    if (!previous)
      codes = OD_T("%%U%%O");
    else if (po)
      codes = OD_T("%%U");
    else if (pu)
      codes = OD_T("%%O");
    else
      codes = OD_T("%%U%%O");
  } else if (u) {
    if (po) codes += OD_T("%%o");
    codes += OD_T("%%U");
  } else if (o) {
    if (pu) codes += OD_T("%%u");
    codes += OD_T("%%O");
  } else {
    if (pu) codes += OD_T("%%u");
    if (po) codes += OD_T("%%o");
  }
  return codes;
}

// Line texts alike but for the case of their "%%" switches: "%%u" and "%%U" are one switch, and
// the lines are written with the small letters where a decoration ends.
bool sameLineText(const OdString& a, const OdString& b) {
  const int n = a.getLength();
  if (n != b.getLength()) return false;
  const auto fold = [](OdChar c) { return (c == u'u' || c == u'o') ? static_cast<OdChar>(c - 32) : c; };
  for (int i = 0; i < n; ++i) {
    OdChar x = a.codeUnitAt(i), y = b.codeUnitAt(i);
    if (i >= 2 && a.codeUnitAt(i - 1) == u'%' && a.codeUnitAt(i - 2) == u'%' && b.codeUnitAt(i - 1) == u'%' &&
        b.codeUnitAt(i - 2) == u'%') {
      x = fold(x);
      y = fold(y);
    }
    if (x != y) return false;
  }
  return true;
}

}  // namespace

OdString mtextToPlainText(const OdString& contents) {
  const int n = contents.getLength();
  OdString out = emptyStringWithRoom(n);
  int count = 0;
  bool u = false, o = false, inStack = false, seenL = false;
  for (int i = 0; i < n; ++i) {
    const OdChar c = contents.codeUnitAt(i);
    if (c == u'{') {
      count = 0;
      continue;
    }
    if (c == u'}') {
      u = o = seenL = false;
      if (inStack && i + 1 < n) out += OD_T("\\P");
      inStack = false;
      continue;
    }
    if (c != u'\\' || i + 1 >= n) {
      out += c;
      ++count;
      continue;
    }
    const OdChar code = contents.codeUnitAt(i + 1);
    ++i;
    switch (code) {
      case u'L':
        seenL = true;
        if (count > 0 && (u || o)) {
          out += OD_T("%%U%%O");
        } else {
          out += OD_T("%%U");
          count = 0;
        }
        u = !u;
        break;
      case u'l':
        // Underline off: the underline switch, not the overline one.
        if (!seenL) out += OD_T("%%U");
        u = !u;
        break;
      case u'O':
        if (count > 0 && (u || o)) {
          out += OD_T("%%U%%O");
        } else {
          count = 0;
          out += OD_T("%%O");
        }
        o = !o;
        break;
      case u'o':
        // Overline off: the overline switch, not the underline one.
        out += OD_T("%%O");
        o = !o;
        break;
      case u'P':
        out += OD_T("\\P");
        if (i + 2 < n && contents.codeUnitAt(i + 1) == u'\\' &&
            (contents.codeUnitAt(i + 2) == u'l' || contents.codeUnitAt(i + 2) == u'u')) {
          u = o = false;
          count = 0;
        } else if (count > 0 && (u || o)) {
          out += OD_T("%%U%%O");
        }
        break;
      case u'S': {
        out += OD_T("\\P");
        inStack = true;
        int j = i + 1;
        for (; j < n; ++j) {
          const OdChar s = contents.codeUnitAt(j);
          if (s == u'}') break;
          if (s == u';' && j + 1 < n && contents.codeUnitAt(j + 1) == u'}') {
            ++j;
            break;
          }
          if (s == u'#' || s == u'/' || s == u'^' || s == u'~')
            out += OD_T("\\P");
          else
            out += s;
        }
        i = j - 1;  // the closing brace is read next
        break;
      }
      default:
        if (takesArgument(code)) {
          if (count > 0 && o) out += OD_T("%%O");
          int j = i + 1;
          while (j < n && contents.codeUnitAt(j) != u';' && contents.codeUnitAt(j) != u'}') ++j;
          i = (j < n && contents.codeUnitAt(j) == u';') ? j : j - 1;
          break;
        }
        out += c;
        --i;  // the character after the backslash is read normally
        break;
    }
  }
  return out;
}

void OdDbAttributeImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbTextImpl::downgradeForSave(object, format, version);
  if (!object || m_id.isNull()) return;
  if (hasFlag(kLockPosition) && version < 26 && m_pDatabase) {
    OdXDataLookups::registerApp(m_pDatabase, OdString(kLockApp));
    OdResBufPtr chain = OdResBuf::newWithString(1001, OdString(kLockApp));
    chain->linkNext(OdResBuf::newWithInt16(1070, 0).get())->linkNext(OdResBuf::newWithInt16(1070, 1).get());
    object->upgradeToWrite();
    object->replaceXData(chain.get());
    odDbPutBackAfterSave(object);
  }
  if (isMultiline()) saveLinesAsAttributes(object, dynamic_cast<OdDbAttributeDefinition*>(object) != nullptr);
  setFlags(kGraphicsChanged, false);
}

void OdDbAttributeImpl::saveLinesAsAttributes(OdDbObject* object, bool definition) {
  OdDbText* self = dynamic_cast<OdDbText*>(object);
  if (!self) return;
  if (OdDbDictionaryPtr fields = openDictionary(object->fieldDictionaryId(), OdDb::kForWrite))
    if (fields->hasName(OdString(kAttributeTextField)))
      fields->renameEntry(OdString(kAttributeTextField), OdString(kStoredFields));
  object->upgradeToWrite();
  m_horizontalMode = m_verticalMode = 0;
  const OdDbMTextPtr mtext = m_mtext;
  const OdString ownTag = m_tag;
  mtext->measuredHeight();
  const OdArray<MTextFragment>& fragments = OdDbMTextImpl::getImpl(mtext.get())->m_fragments;

  // The first piece is the attribute itself; each further one a copy of it in the same owner.
  std::vector<OdDbObjectId> extra;
  std::vector<OdDbTextPtr> pieces{OdDbTextPtr(self)};
  OdDbTextPtr piece(self);
  int number = 0;
  const auto preparePiece = [&](OdDbText* p) {
    OdDbAttributeImpl* pi = OdDbAttributeImpl::getImpl(p);
    pi->m_mtext = nullptr;
    ++number;
    pi->m_tag.printFormatted(OD_T("%ls_%03d"), ownTag.c_str(), number);
    pi->m_text.clearText();
  };
  const auto newPiece = [&]() {
    OdDbTextPtr copy = OdDbTextPtr::cast(self->cloneObject().get());
    if (copy.isNull()) throw OdError(eNotThatKindOfClass);
    preparePiece(copy.get());
    OdDbAttributeImpl::getImpl(copy.get())->setFlag(kLockPosition, true);
    const OdDbObjectId owner = ownerIdFromStub();
    OdDbObjectPtr ownerObject = owner.isNull() ? OdDbObjectPtr() : owner.fetchObject(OdDb::kForWrite);
    OdDbObjectId id;
    if (definition) {
      if (OdDbBlockTableRecord* block = dynamic_cast<OdDbBlockTableRecord*>(ownerObject.get()))
        id = block->addEntity(copy);
    } else if (OdDbBlockReference* reference = dynamic_cast<OdDbBlockReference*>(ownerObject.get())) {
      id = reference->addAttribute(copy);
    }
    if (!id.isNull()) {
      extra.push_back(id);
      pieces.push_back(copy);
    }
    piece = copy;
  };
  preparePiece(self);
  const MTextFragment* previous = nullptr;
  for (unsigned i = 0; i < fragments.size(); ++i) {
    const MTextFragment& f = fragments[i];
    // Each part of a stacked fraction, and what follows one, is a line of its own; a piece
    // still empty takes it, so that no empty line is made.
    const bool stackPart = f.firstStackPart || f.secondStackPart;
    if ((stackPart || (previous && previous->secondStackPart)) &&
        !OdDbTextImpl::getImpl(piece.get())->m_text.isEmpty()) {
      newPiece();
      previous = nullptr;
    }
    OdDbTextImpl* pi = OdDbTextImpl::getImpl(piece.get());
    if (pi->m_text.isEmpty()) piece->setBasePoint(f.location);
    pi->m_text += decorationCodes(f, previous);
    pi->m_text += f.text;
    if (f.lineEnd) {
      newPiece();
      previous = nullptr;
    } else {
      previous = &f;
    }
  }
  // A last piece left empty is no line.
  if (!extra.empty() && OdDbTextImpl::getImpl(piece.get())->m_text.isEmpty()) {
    piece->setErasedState(true);
    extra.pop_back();
    pieces.pop_back();
  }
  if (m_savedPositionValid) self->setBasePoint(m_savedPosition);

  OdDbXrecordPtr record = object->namedXrecordInExtensionDictionary(OdString(kMultilineRecord), 1);
  OdSmartPtr<OdDbXrecDxfFiler> filer = OdDbXrecDxfFiler::createObject(record.get(), m_pDatabase);
  filer->writeInt16(70, definition ? 4 : 2);
  filer->writeInt16(70, 0);
  filer->writeInt16(70, static_cast<OdInt16>(extra.size()));
  for (const OdDbObjectId& id : extra) filer->writeObjectId(340, id);
  filer->writeDouble(40, 1.0);
  filer->writeString(2, ownTag);
  filer->writeString(1, OdString(OD_T("Embedded Object")));
  OdDbMTextImpl::getImpl(mtext.get())->writeDxfMTextFields(filer.get());
  if (OdDbField::desc()) splitStoredField(object, pieces);

  OdResBufPtr height = OdResBuf::newWithString(102, OdString(OD_T("ACAD_MATT_HEIGHT")));
  height->linkNext(OdResBuf::newWithDouble(140, mtext->charHeight()).get());
  odDbParkRoundTripItems(object, height.get());
}

void OdDbAttributeImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbTextImpl::upgradeAfterLoad(object, format, version);
  if (!object) return;
  restoreLockFromXData(object);
  OdDbText* self = dynamic_cast<OdDbText*>(object);
  if (!self) return;
  // The records loaded from the drawing carry the embedded MText's data as well.
  attachScaleContextsToMText();
  OdDbDictionaryPtr dictionary = openDictionary(object->extensionDictionaryId(), OdDb::kForWrite);
  if (dictionary.isNull() || !dictionary->hasName(OdString(kMultilineRecord))) return;
  object->upgradeToWrite();
  OdDbXrecordPtr record =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kMultilineRecord), OdDb::kForWrite).get());
  std::vector<OdDbObjectId> lineFields;
  if (!record.isNull()) {
    try {
      readLinesFromRecord(self, record.get(), lineFields);
    } catch (const OdError&) {
      // A damaged record leaves the attribute as it was loaded.
    }
    record->setErasedState(true);
  }
  dictionary->removeName(OdString(kMultilineRecord));
  restoreStoredFields(self, lineFields);
  object->dropEmptyExtensionDictionary();
  attachScaleContextsToMText();
  setFlags(kGraphicsChanged, false);
}

void OdDbAttributeImpl::restoreLockFromXData(OdDbObject* object) {
  OdResBufPtr chain = object->xDataFor(OdString(kLockApp));
  if (chain.isNull()) return;
  OdResBufPtr second = chain->next();
  OdResBufPtr third = second.isNull() ? OdResBufPtr() : second->next();
  if (!third.isNull() && third->typeCode() == 1070) setFlag(kLockPosition, third->int16Value() != 0);
  object->upgradeToWrite();
  object->replaceXData(OdResBuf::newWithString(1001, OdString(kLockApp)).get());
}

void OdDbAttributeImpl::readLinesFromRecord(OdDbText* self, OdDbXrecord* record,
                                            std::vector<OdDbObjectId>& lineFields) {
  if (m_mtext.isNull()) {
    m_mtext = OdDbMText::createObject();
    OdDbMTextImpl::getImpl(m_mtext.get())->m_pDatabase = m_pDatabase;
  }
  OdSmartPtr<OdDbXrecDxfFiler> filer = OdDbXrecDxfFiler::createObject(record, m_pDatabase);
  for (int i = 0; i < 3; ++i) {
    if (filer->nextGroupCode() != 70) throw OdError(eInvalidResBuf);
    const OdInt16 value = filer->readInt16();
    if (i < 2) continue;
    // The pieces: single-line attributes of this attribute's owner, each taken once. An id
    // from the file could name any object, this attribute included; only pieces are erased.
    std::set<OdDbObjectId> seen;
    for (OdInt16 left = value; left > 0; --left) {
      if (filer->nextGroupCode() != 340) {
        filer->replayCurrentItem();
        break;
      }
      const OdDbObjectId id = filer->readObjectId();
      OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForWrite);
      OdDbText* line = dynamic_cast<OdDbText*>(object.get());
      if (!line) break;
      if (id == m_id || !seen.insert(id).second || line->recordedOwnerId() != ownerIdFromStub()) continue;
      m_text += OD_T("\\P");
      m_text += line->plainString();
      const OdDbObjectId lineField =
          line->hasFields() ? line->fieldIdByName(OdString(kAttributeTextField)) : OdDbObjectId();
      if (!lineField.isNull()) {
        line->OdDbEntity::removeFieldById(lineField);
        lineFields.push_back(lineField);
      }
      line->setErasedState(true);
    }
  }
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 40) {
      filer->readDouble();
    } else if (code == 2) {
      m_tag = filer->readString();
    } else if (code == 1) {
      filer->readString();
      break;
    } else {
      filer->replayCurrentItem();
      break;
    }
  }
  m_mtext->adoptPropertiesOf(self);
  OdDbMTextImpl* mtext = OdDbMTextImpl::getImpl(m_mtext.get());
  mtext->readDxfMTextFields(filer.get(), m_mtext.get());
  if (m_height > 0.0) mtext->textHeight = m_height;

  // Lines edited by a program of the older version replace the formatted contents.
  const OdString contents = m_mtext->rawContents();
  if (m_text.isEmpty() || contents.isEmpty() || !sameLineText(mtextToPlainText(contents), m_text))
    mtext->contents = m_text;
  mtext->dropCache();
  m_horizontalMode = static_cast<OdUInt8>(m_mtext->horizontalModeOfAttachment());
  m_verticalMode = static_cast<OdUInt8>(m_mtext->verticalModeOfAttachment());
  m_savedPosition = self->basePoint();
  m_savedPositionValid = true;
  if (m_horizontalMode != 0 || m_verticalMode != 0) {
    self->setJustifyPoint(m_mtext->insertionPoint());
    self->recomputeAlignment(m_pDatabase);
  }
}

void OdDbAttributeImpl::restoreStoredFields(OdDbText* self, std::vector<OdDbObjectId>& lineFields) {
  OdDbDictionaryPtr fields = openDictionary(self->fieldDictionaryId(), OdDb::kForWrite);
  if (fields.isNull() || !fields->hasName(OdString(kStoredFields))) return;
  const OdDbObjectId storedId = fields->entryId(OdString(kStoredFields));
  OdInt32 option = 0;
  const OdDbObjectId own = fields->entryId(OdString(kAttributeTextField));
  if (!own.isNull() && own != storedId) {
    if (OdDbFieldPtr field = OdDbFieldPtr::cast(own.fetchObject(OdDb::kForRead).get()))
      option = field->evaluationOption();
    // Past the text's own override: the text string stays the joined lines.
    self->OdDbEntity::removeFieldById(own);
    lineFields.push_back(own);
  }
  OdDbFieldPtr stored = OdDbFieldPtr::cast(fields->openEntry(OdString(kStoredFields), OdDb::kForWrite).get());
  fields->removeName(OdString(kStoredFields));
  if (stored.isNull()) return;
  applyToFieldTree(stored.get(), option);
  // The children that went to the lines come back to the stored field.
  const OdArray<OdDbObjectId> children = childFieldSlots(stored.get());
  for (const OdDbObjectId& id : children) {
    if (id.isNull()) continue;
    if (OdDbObjectPtr child = id.fetchObject(OdDb::kForWrite)) child->assignOwnerId(storedId);
  }
  fields->putEntry(OdString(kAttributeTextField), stored.get());
  if (!m_mtext.isNull()) m_mtext->attachField(OdString(kAttributeTextField), stored.get());
  // The line fields were made for the older version only; a file naming the stored field or
  // one of its children as a line field loses neither.
  const std::set<OdDbObjectId> kept(children.begin(), children.end());
  for (const OdDbObjectId& id : lineFields) {
    if (id.isNull() || id == storedId || kept.count(id)) continue;
    OdDbObjectPtr line = id.fetchObject(OdDb::kForWrite);
    if (OdDbField* field = dynamic_cast<OdDbField*>(line.get())) field->setErasedState(true);
  }
}

/*
 * Keeps a field's code, its evaluator, its child fields and referenced objects, and the last value
 * with its text, and files them to DWG and DXF. New code enters through setFieldCode, which ends
 * in compileField, where an evaluator from the field engine checks it and sets state and status.
 * Code and text come back out through buildFieldCode, which calls itself for the children and puts
 * their results in place of numbered placeholders. All of this works on one OdDbFieldImpl, in
 * which even const methods store cached text and formats. On close, a changed text field with
 * children has its text built again.
 */
#include "database/nongraphical/OdDbField.h"

#include <algorithm>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbTextHooks.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/fields/OdFdFieldEngine.h"
#include "database/fields/OdValueFormatting.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

const OdChar* const kFieldMarker = OD_T("AcDbField");
const OdChar* const kValueKey = OD_T("ACFD_FIELD_VALUE");
const OdChar* const kChecksumKey = OD_T("ACFD_FIELDTEXT_CHECKSUM");
const OdChar* const kObjectPropertyKey = OD_T("ObjectPropertyId");
const OdChar* const kTextEvaluator = OD_T("_text");
// Capacity reserved for announced counts at most; the lists grow with what is really read.
constexpr OdInt32 kFieldMostReserved = 1024;

// A named value of the field. Copying is written out so that the value's content goes through
// assign, also when the vector holding the pairs grows.
struct DataPair {
  OdString key;
  OdStaticRxObject<OdFieldValue> value;
  DataPair() = default;
  DataPair(const OdString& k, const OdValue& v) : key(k) { value.assign(v); }
  DataPair(const DataPair& other) : key(other.key) { value.assign(other.value); }
  DataPair& operator=(const DataPair& other) {
    key = other.key;
    value.assign(other.value);
    return *this;
  }
};

class OdDbFieldImpl : public OdDbObjectImpl {
 public:
  OdString m_evaluatorId;
  OdString m_code;
  // The position matters: entry n is what the placeholder %<\_FldIdx n>% in the code stands for,
  // so removing or reordering entries changes what the code refers to.
  OdArray<OdDbObjectId> m_childFields;
  // Matched by position too, to %<\_ObjIdx n>%. compileField puts the object of an object property
  // in entry 0.
  OdArray<OdDbObjectId> m_objects;
  OdString m_format;
  OdInt32 m_evaluationOptions = 0;
  OdInt32 m_filingOptions = 0;
  // Set to 4 at the start and for new code, 1 once an evaluator has prepared the field, 2 after a
  // successful compile and 8 when beforeCloseHook has rebuilt the text.
  OdInt32 m_state = 4;
  // 4 means that compileField found no evaluator; otherwise it is the status the evaluator
  // reported, 2 being the one that compileField takes as success.
  OdInt32 m_status = 1;
  OdInt32 m_errorCode = 0;
  OdString m_errorMessage;
  OdStaticRxObject<OdFieldValue> m_value;
  OdString m_valueKey = OdString(kValueKey);
  // The text last shown for the field. buildFieldCode fills it from the value when it is empty and
  // reuses it otherwise.
  OdString m_valueText;
  // In filing order. putData keeps one pair per key, but the file readers append what they meet;
  // with equal keys findData returns the first.
  std::vector<DataPair> m_data;

  bool isTextField() const { return m_evaluatorId == OdString(kTextEvaluator); }
  // Files before R2004 without round-trip data, and R12 files, do not hold fields: the field leaves
  // its owner's dictionary, so it is not written.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    if (version > OdDb::kDwgVersionR12 && (odDbSaveRoundTripOn(object) || version > OdDb::kDwgVersionR2000)) {
      OdDbObjectImpl::downgradeForSave(object, format, version);
      return;
    }
    // The field stays out of the saved file by leaving its owner's entries. With no owner, or one
    // that does not open as a dictionary, nothing is removed.
    const OdDbObjectId ownerId = object->recordedOwnerId();
    OdDbDictionaryPtr owner =
        ownerId.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr::cast(ownerId.fetchObject(OdDb::kForWrite).get());
    if (!owner.isNull()) owner->removeId(object->ownId());
  }
  // The pointer leads into m_data and is good only until a pair is added, since growth moves the
  // pairs.
  DataPair* findData(const OdString& key) {
    for (DataPair& pair : m_data)
      if (pair.key.compareWith(key) == 0) return &pair;
    return nullptr;
  }
  void putData(const OdString& key, const OdValue& value) {
    if (DataPair* pair = findData(key))
      pair->value.assign(value);
    else
      m_data.emplace_back(key, value);
  }
};

OdDbFieldImpl* fieldImpl(const OdDbField* field) { return static_cast<OdDbFieldImpl*>(OdDbObjectImpl::getImpl(field)); }

bool isR21OrLater(const OdDbFiler* filer) { return static_cast<OdInt32>(filer->fileVersion()) > 25; }

// Builds the marker text searched for and inserted in codes: kind _FldIdx with 2 gives %<\_FldIdx
// 2>%. The doubled percent signs in the format print as one.
OdString placeholder(const OdChar* kind, OdInt64 n, bool isSigned = true) {
  OdString text;
  if (isSigned)
    text.printFormatted(OD_T("%%<\\%s %lld>%%"), kind, static_cast<long long>(n));
  else
    text.printFormatted(OD_T("%%<\\%s %llu>%%"), kind, static_cast<unsigned long long>(n));
  return text;
}

// The numeric value of an id: the low 32 bits of its handle taken as signed, widened.
OdInt64 idNumber(const OdDbObjectId& id) {
  // Example: a handle with low part 0x2A gives 42, one with low part 0xFFFFFFFF gives -1.
  if (id.isNull()) return 0;
  return static_cast<OdInt32>(id.handleValue().lowPart());
}

// Replaces in one pass from left to right. Inserted text is not searched again, so a replacement
// that contains the searched text cannot cause endless growth.
void replaceAll(OdString& text, const OdString& what, const OdString& with) {
  // An empty search text would match without moving forward, and the loop would not end.
  if (what.isEmpty()) return;
  OdString out;
  int from = 0;
  for (int at; (at = text.indexOfTextFrom(what.c_str(), from)) >= 0;) {
    out += text.substring(from, at - from);
    out += with;
    from = at + what.getLength();
  }
  // A match moves from past at least one character, so 0 here means there was none and the text
  // can stay untouched.
  if (from == 0) return;
  out += text.substringFrom(from);
  text = out;
}

OdString addFieldCodeMarkers(const OdString& code) {
  if (code.getLength() >= 2 && (code.codeUnitAt(0) == u'%' || code.codeUnitAt(1) == u'<')) return code;
  return OdString(OD_T("%<")) + code + OdString(OD_T(">%"));
}

// The fields whose codes are being built, outermost first: a child met again is a cycle.
using BuildPath = std::vector<OdDbIdStub*>;

OdString buildFieldCode(const OdDbField* field, OdInt32 flags, BuildPath& path);

// Puts each child's own result where the code has its index placeholder. A child that is null,
// erased, missing or not a field is passed over, and its placeholder stays visible in the code.
void replaceChildReferences(const OdDbField* field, OdString& code, OdInt32 childFlags, BuildPath& path) {
  const OdDbFieldImpl* self = fieldImpl(field);
  for (unsigned n = 0; n < self->m_childFields.length(); ++n) {
    const OdDbObjectId& childId = self->m_childFields[n];
    if (childId.isNull() || childId.isErasedOrMissing()) continue;
    // A cycle or a chain too deep keeps the placeholder.
    if (std::find(path.begin(), path.end(), childId.stub()) != path.end()) continue;
    // The path includes the outermost field, so the limit counts it as well.
    if (path.size() >= static_cast<std::size_t>(OdDbField::kMostChildDepth)) continue;
    OdDbFieldPtr child = OdDbFieldPtr::cast(childId.fetchObject(OdDb::kForRead).get());
    if (child.isNull()) continue;
    path.push_back(childId.stub());
    const OdString childCode = buildFieldCode(child, childFlags, path);
    // Taken off again so that only ancestors count as a cycle: the same child may appear twice
    // side by side.
    path.pop_back();
    replaceAll(code, placeholder(OD_T("_FldIdx"), n), childCode);
  }
}

// Returns what stands between the quotes after the first \f, so \AcVar Date \f "M/d" gives M/d. A
// quote behind a backslash does not end the format, and the backslash is kept in the result. A
// missing opening or closing quote gives an empty string.
OdString extractFormatFromCode(const OdString& code) {
  const int f = code.indexOfText(OD_T("\\f"));
  if (f < 0) return OdString();
  const int open = code.indexOfCharFrom(u'"', f);
  if (open < 0) return OdString();
  for (int i = open + 1; i < code.getLength(); ++i)
    if (code.codeUnitAt(i) == u'"' && code.codeUnitAt(i - 1) != u'\\') return code.substring(open + 1, i - open - 1);
  return OdString();
}

// Gives the value a format to print with: the field's own, else the one in the code. Numbers and
// points without a %pr part get the drawing's precision, angular for unit type 2 and linear
// otherwise: %lu2 with LUPREC 4 becomes %lu2%pr4. A field outside a database gets no precision.
// m_format itself is not changed.
void prepareValueFormat(const OdDbField* field, OdDbFieldImpl* self) {
  OdString format = self->m_format;
  if (format.isEmpty() && self->m_code.indexOfText(OD_T("\\f")) >= 0) format = extractFormatFromCode(self->m_code);
  const OdInt32 type = self->m_value.dataType();
  OdDbDatabase* db = field->residentDatabase();
  if ((type == OdValue::kDouble || type == OdValue::kPoint || type == OdValue::k3dPoint) &&
      format.indexOfText(OD_T("%pr")) < 0 && db) {
    const OdInt32 precision = self->m_value.unitType() == 2 ? db->getAUPREC() : db->getLUPREC();
    format += OdString().printFormatted(OD_T("%%pr%d"), static_cast<int>(precision));
  }
  self->m_value.setFormatString(format);
}

// Here f steers this field and c its children. The children may need a different form: with
// kEvaluatedChildren alone, this field gives its code while each child gives its evaluated text.
OdString buildFieldCode(const OdDbField* field, OdInt32 f, BuildPath& path) {
  OdDbFieldImpl* self = fieldImpl(field);
  OdInt32 c = f;
  // This field is still spelled out, so its own reference flag is cleared, while the children are
  // asked for a reference and appear as %<\_FldId number>%. That stops the expansion one level
  // down.
  if (f & OdDbField::kPreserveFields) {
    c = (f & ~OdDbField::kPreserveFields) | OdDbField::kObjectReference;
    f &= ~OdDbField::kObjectReference;
  } else if ((f & OdDbField::kEvaluatedChildren) && !(f & OdDbField::kObjectReference)) {
    c = (c & ~OdDbField::kEvaluatedChildren) | OdDbField::kEvaluatedText;
  }
  OdString result = self->m_code;
  // The code of a text field is its text with child placeholders in it. It returns early, so the
  // remaining flags act only through the children and no markers are added around the text.
  if (self->isTextField()) {
    replaceChildReferences(field, result, c, path);
    return result;
  }
  if (f & OdDbField::kEvaluatedText) {
    // Without an evaluator the value cannot be trusted to match the code, so the stored text is
    // given as it is, even when empty.
    if (self->m_status == 4) {
      result = self->m_valueText;
    } else if (f & OdDbField::kForExpression) {
      // Neither read from nor stored in m_valueText, which holds the display form.
      result = self->m_value.formattedTextFor(OdValue::kForExpression);
    } else {
      if (self->m_valueText.isEmpty()) {
        if (self->m_value.formatString().isEmpty()) prepareValueFormat(field, self);
        self->m_valueText = self->m_value.formattedText();
      }
      // The dashes stand in for an empty result but are not cached, so the next call formats the
      // value again.
      result = self->m_valueText.isEmpty() ? OdString(OD_T("----")) : self->m_valueText;
    }
  } else if (f & OdDbField::kObjectReference) {
    // A field not yet in a database has a null id and yields number 0.
    result = placeholder(OD_T("_FldId"), idNumber(field->ownId()));
  } else {
    // Example with evaluator AcVar: \AcVar Date \f "M/d" first loses \AcVar and its blank, then
    // all from the format option on, leaving Date.
    if (f & OdDbField::kStripOptions) {
      replaceAll(result, OdString(OD_T("\\")) + self->m_evaluatorId + OdString(OD_T(" ")), OdString());
      const int option = result.indexOfText(OD_T(" \\f "));
      if (option >= 0) result = result.leading(option);
      result.stripLeadingChar(u' ');
      result.stripTrailingChar(u' ');
    }
    // Decides how a referenced object appears: as a whole marker such as %<\_ObjId 42>%, or as the
    // bare number 42 in the place of the index placeholder.
    const bool direct = (f & (OdDbField::kFieldCode | OdDbField::kPreserveFields)) != 0;
    for (unsigned n = 0; n < self->m_objects.length(); ++n) {
      // idNumber is signed, so the number is cast back to unsigned before printing: -1 becomes
      // 4294967295, not a number with a minus sign.
      const OdInt64 number = idNumber(self->m_objects[n]);
      OdString with = direct ? placeholder(OD_T("_ObjId"), static_cast<OdUInt32>(number), false)
                             : OdString().printFormatted(
                                   OD_T("%llu"), static_cast<unsigned long long>(static_cast<OdUInt32>(number)));
      replaceAll(result, placeholder(OD_T("_ObjIdx"), n), with);
    }
    // Children go in after the objects, so text coming from a child is not searched for this
    // field's object placeholders, which count in this field's own list.
    replaceChildReferences(field, result, c, path);
  }
  if ((f & OdDbField::kAddMarkers) && ((f & OdDbField::kEvaluatedText) || !(f & OdDbField::kPreserveFields)))
    result = addFieldCodeMarkers(result);
  return result;
}

// Finds the evaluator, lets it prepare and compile the field, and records the outcome. The caller
// must have set the code first, and m_state beforehand, because a field without an evaluator keeps
// the state it came with.
void compileField(OdDbField* field, OdDbFieldImpl* self) {
  OdFdFieldEnginePtr engine = getFieldEngine();
  OdFdFieldEvaluator* evaluator = nullptr;
  if (!engine.isNull()) {
    if (!self->m_evaluatorId.isEmpty()) {
      evaluator = engine->findEvaluatorById(self->m_evaluatorId);
    } else {
      // Without an id the engine looks for an evaluator that accepts the field. The id found is
      // stored, so the next compile goes straight to the same evaluator.
      OdString id;
      evaluator = engine->findEvaluatorForField(field, id);
      if (evaluator) self->m_evaluatorId = id;
    }
  }
  if (!evaluator) {
    self->m_status = 4;
    return;
  }
  evaluator->prepareField(field);
  self->m_state = 1;
  OdStaticRxObject<OdFdFieldResultImpl> result;
  const OdInt32 code = evaluator->compileField(field, field->residentDatabase(), &result);
  // Success needs both a zero return and status 2. Otherwise the error is recorded and the state
  // stays 1.
  if (code != 0 || result.m_status != 2) {
    self->m_errorCode = result.m_errorCode;
    self->m_errorMessage = result.m_message;
  } else {
    self->m_state = 2;
    // For an object property, the object's id moves from the data into m_objects and the code
    // refers to it by index. The code then no longer carries a fixed number; buildFieldCode prints
    // the number of the id held in the list.
    if (DataPair* pair = self->findData(OdString(kObjectPropertyKey))) {
      OdDbObjectId id;
      if (pair->value.getObjectId(id)) {
        if (self->m_objects.isEmpty())
          self->m_objects.append(id);
        else
          self->m_objects.setAt(0, id);
        const int at = self->m_code.indexOfText(OD_T("%<\\_ObjId "));
        if (at >= 0) {
          const int end = self->m_code.indexOfTextFrom(OD_T(">%"), at);
          // The opening text is 10 characters long, so this asks for at least one character of
          // number. In %<\_ObjId 42>% from position 0 the end is at 12, and the rest of the code
          // starts at 14, behind the closing marker.
          if (end > at + 10)
            self->m_code =
                self->m_code.leading(at) + OdString(OD_T("%<\\_ObjIdx 0>%")) + self->m_code.substringFrom(end + 2);
        }
      }
    }
  }
  self->m_status = result.m_status;
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbField, OdDbFieldImpl, OdDbObject, OdDbObject)

void OdDbField::rxInit() {
  rxInitCheck(g_classDesc);
  // The parent's descriptor is passed in, so OdDbObject has to be registered before this class.
  g_classDesc = createClassDescriptor(OD_T("AcDbField"), OdDbObject::desc(), &newPairedObject, 25, 0, 1152,
                                      OD_T("FIELD"), OD_T("ObjectDBX Classes"), 128);
}

void OdDbField::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbFieldPtr OdDbField::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFieldPtr(allocatePairedObject(), kOdAdopt);
}

OdDbField::~OdDbField() = default;

OdResult OdDbField::makeResidentWithoutOwner(OdDbDatabase* database) {
  // Checked before the database argument: a field that already has an id returns a status even for
  // a null database, while a new field with a null database throws.
  if (!OdDbObjectImpl::getImpl(this)->m_id.isNull()) return eAlreadyInDatabase;
  if (!database) throw OdError(eNoDatabase);
  database->addObjectToDatabase(this);
  return eOk;
}

OdArray<OdDbObjectId> OdDbField::childFieldIds() const {
  requireReadable();
  return fieldImpl(this)->m_childFields;
}

// Gives the live list without an open check, unlike childFieldIds, which returns a copy. The
// caller must have the field open for write and mind that positions are tied to the placeholders
// in the code.
OdArray<OdDbObjectId>& OdDbField::childFieldList() { return fieldImpl(this)->m_childFields; }

// ---- code ----

OdResult OdDbField::setFieldCode(const OdString& code, OdInt32 flags, const OdArray<OdDbFieldPtr>* children) {
  requireWritable();
  OdDbFieldImpl* self = fieldImpl(this);
  self->m_code = code;
  // The flag only turns a field into a text field. One that is a text field already stays so
  // without it, because its evaluator id is kept.
  if (flags & kTextField) self->m_evaluatorId = OdString(kTextEvaluator);
  if (!(flags & kPreserveChildren)) self->m_childFields.clear();
  // Reads the evaluator and format from code that starts with a backslash: \AcVar Date \f "M/d"
  // gives AcVar and M/d. When children are passed this is skipped, and compileField works with the
  // id already there or asks the engine.
  if (!self->isTextField() && !children && !code.isEmpty() && code.codeUnitAt(0) == u'\\') {
    const int blank = code.indexOfChar(u' ');
    if (blank >= 0) {
      OdString id = code.leading(blank);
      id.removeChar(u'\\');
      self->m_evaluatorId = id;
      const int option = code.indexOfTextFrom(OD_T("\\f "), blank);
      if (option >= 0) {
        OdString format = code.substringFrom(option + 3);
        format.removeChar(u'"');
        self->m_value.setFormatString(format);
      }
    }
  }
  // New text makes the old checksum meaningless, so it goes back to 0; beforeCloseHook stores a
  // real one for fields with children.
  if (self->isTextField()) self->putData(OdString(kChecksumKey), OdFieldValue(0.0));
  if (children) {
    for (unsigned i = 0; i < children->length(); ++i) {
      OdDbField* child = (*children)[i].get();
      // Children are attached only when this field is in a database; null entries are passed over.
      if (child && isInDatabase()) attachField(OdString(), child);
    }
  }
  // Set before compiling, so that a field for which no evaluator is found is left in state 4.
  self->m_state = 4;
  compileField(this, self);
  return eOk;
}

void OdDbField::getFieldCode(OdString& code, OdInt32 flags) const {
  requireReadable();
  // The path starts with this field, so a descendant that lists it as a child is seen as a cycle
  // at once.
  BuildPath path{ownId().stub()};
  code = buildFieldCode(this, flags, path);
}

OdString OdDbField::getFieldCode(OdInt32 flags) const {
  OdString code;
  getFieldCode(code, flags);
  return code;
}

OdString OdDbField::storedFieldCode() const {
  requireReadable();
  return fieldImpl(this)->m_code;
}

// ---- state ----

OdString OdDbField::evaluatorId() const {
  requireReadable();
  return fieldImpl(this)->m_evaluatorId;
}

void OdDbField::setEvaluatorId(const OdString& id) {
  requireWritable();
  fieldImpl(this)->m_evaluatorId = id;
}

OdResult OdDbField::getValue(OdValue& value) const {
  requireReadable();
  value.assign(fieldImpl(this)->m_value);
  // The value is handed over in either case; the status only tells whether it has a type.
  return value.dataType() == OdValue::kUnknown ? eNotApplicable : eOk;
}

OdString OdDbField::getFormat() const {
  requireReadable();
  OdDbFieldImpl* self = fieldImpl(this);
  // The format found in the code is kept in m_format although the method is const, so later calls,
  // and filing to versions that store the format, use it.
  if (self->m_format.isEmpty()) self->m_format = extractFormatFromCode(self->m_code);
  return self->m_format;
}

OdResult OdDbField::setFormat(const OdString& format) {
  requireWritable();
  fieldImpl(this)->m_format = format;
  // Set on the value too: buildFieldCode calls prepareValueFormat only when the value has no
  // format string, so m_format alone would not reach a value that has one.
  fieldImpl(this)->m_value.setFormatString(format);
  return eOk;
}

OdInt32 OdDbField::evaluationOption() const {
  requireReadable();
  return fieldImpl(this)->m_evaluationOptions;
}

OdResult OdDbField::setEvaluationOption(OdInt32 options) {
  // Tested before the open check, so an option out of range gives the status even when the field
  // is not open for write.
  if (options >= 64) return eNotApplicable;
  requireWritable();
  fieldImpl(this)->m_evaluationOptions = options;
  return eOk;
}

OdInt32 OdDbField::state() const {
  requireReadable();
  return fieldImpl(this)->m_state;
}

OdInt32 OdDbField::evaluationStatus(OdInt32* errorCode, OdString* message) const {
  requireReadable();
  const OdDbFieldImpl* self = fieldImpl(this);
  if (errorCode) *errorCode = self->m_errorCode;
  if (message) *message = self->m_errorMessage;
  return self->m_status;
}

OdString OdDbField::valueText() const {
  requireReadable();
  return fieldImpl(this)->m_valueText;
}

int OdDbField::childCount() const {
  requireReadable();
  return static_cast<int>(fieldImpl(this)->m_childFields.length());
}

OdDbFieldPtr OdDbField::getChild(int index, OdDb::OpenMode mode) const {
  requireReadable();
  const OdArray<OdDbObjectId>& children = fieldImpl(this)->m_childFields;
  // A bad index gives a null pointer rather than an exception, as does a child that is null,
  // erased or missing; callers must test the result.
  if (index < 0 || static_cast<unsigned>(index) >= children.length()) return OdDbFieldPtr();
  const OdDbObjectId id = children[static_cast<unsigned>(index)];
  if (id.isNull() || id.isErasedOrMissing()) return OdDbFieldPtr();
  return OdDbFieldPtr::cast(id.fetchObject(mode).get());
}

OdFieldValue OdDbField::getData(const OdString& key) const {
  requireReadable();
  if (const DataPair* pair = fieldImpl(this)->findData(key)) return OdFieldValue(pair->value);
  // A key that is not there gives a default-constructed value, not an error.
  return OdFieldValue();
}

OdResult OdDbField::setData(const OdString& key, const OdValue& value) {
  requireWritable();
  fieldImpl(this)->putData(key, value);
  return eOk;
}

int OdDbField::dataCount() const {
  requireReadable();
  return static_cast<int>(fieldImpl(this)->m_data.size());
}

void OdDbField::decodeCodeForTextStyle(const OdDbObjectId& styleId) {
  requireWritable();
  OdDbFieldImpl* self = fieldImpl(this);
  // Only the code is converted; the field is not compiled again, and its value and state stay as
  // they are.
  self->m_code = odDbTextHooks().decodeTextForStyleCodePage(self->m_code, self->m_pDatabase, styleId);
}

bool OdDbField::isTextFieldWithChildren() const {
  requireReadable();
  return fieldImpl(this)->isTextField() && !fieldImpl(this)->m_childFields.isEmpty();
}

// Each code unit is weighted by its place, counted from 1, so order matters: AB gives 65 + 2 * 66
// = 197, BA gives 66 + 2 * 65 = 196. Empty text gives 0.
double OdDbField::textChecksum(const OdString& text) {
  double sum = 0.0;
  for (int i = 0; i < text.getLength(); ++i) sum += static_cast<double>(text.codeUnitAt(i)) * (i + 1);
  return sum;
}

void OdDbField::beforeCloseHook() {
  OdDbFieldImpl* self = fieldImpl(this);
  OdDbDatabase* db = self->m_pDatabase;
  // During loading, children may not be read yet and the text from the file must stand, so nothing
  // is rebuilt then.
  const bool loading = db && (db->impl()->isBeingLoaded() || OdDbDatabase::isImplFlagSet(db));
  if (!loading && !changedByUndo() && isNewOrChanged() && self->isTextField() && !self->m_childFields.isEmpty() &&
      !isErasedChecked()) {
    // The text, the value and the checksum all come from this one result and must be stored
    // together, or the checksum would not fit the text.
    BuildPath path{ownId().stub()};
    const OdString text = buildFieldCode(this, kEvaluatedText, path);
    self->m_valueText = text;
    self->m_value.setText(text);
    self->m_state = 8;
    self->putData(OdString(kChecksumKey), OdFieldValue(textChecksum(text)));
  }
  OdDbObject::beforeCloseHook();
}

// ---- DWG filing ----

OdResult OdDbField::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbFieldImpl* self = fieldImpl(this);
  self->m_evaluatorId = filer->readString();
  self->m_code = filer->readString();
  // Counts from the file: negative ones are refused, and each entry is read before the next is
  // taken, so a false count meets the end of the data.
  const OdInt32 children = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  self->m_childFields.clear();
  self->m_childFields.reserve(static_cast<unsigned>(std::min(children, kFieldMostReserved)));
  for (OdInt32 i = 0; i < children; ++i) {
    const OdDbObjectId id = filer->readHardOwnerRef();
    // Null ids are dropped only for a copy filer. From other filers they stay, so the entries
    // after them keep the index the code uses.
    if (id.isNull() && filer->kindOfFiler() == OdDbFiler::kCopyFiler) continue;
    self->m_childFields.append(id);
  }
  const OdInt32 objects = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  self->m_objects.clear();
  self->m_objects.reserve(static_cast<unsigned>(std::min(objects, kFieldMostReserved)));
  for (OdInt32 i = 0; i < objects; ++i) self->m_objects.append(filer->readSoftPointerRef());
  // Must test the same version condition as writeDwgFields; otherwise each value after this one
  // would be read from the wrong place.
  if (!isR21OrLater(filer)) self->m_format = filer->readString();
  self->m_evaluationOptions = filer->readInt32();
  self->m_filingOptions = filer->readInt32();
  self->m_state = filer->readInt32();
  self->m_status = filer->readInt32();
  self->m_errorCode = filer->readInt32();
  self->m_errorMessage = filer->readString();
  self->m_value.readDwgFields(filer);
  self->m_valueKey = OdString(kValueKey);
  self->m_valueText = filer->readString();
  // The text length that writeDwgFields puts after the text. It is read only to keep in step,
  // since the string knows its own length.
  filer->readInt32();
  const OdInt32 pairs = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  self->m_data.clear();
  self->m_data.reserve(static_cast<std::size_t>(std::min(pairs, kFieldMostReserved)));
  for (OdInt32 i = 0; i < pairs; ++i) {
    DataPair pair;
    pair.key = filer->readString();
    pair.value.readDwgFields(filer);
    self->m_data.push_back(pair);
  }
  return eOk;
}

void OdDbField::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdDbFieldImpl* self = fieldImpl(this);
  filer->writeString(self->m_evaluatorId);
  filer->writeString(self->m_code);
  filer->writeInt32(static_cast<OdInt32>(self->m_childFields.length()));
  for (unsigned i = 0; i < self->m_childFields.length(); ++i) filer->writeHardOwnerRef(self->m_childFields[i]);
  filer->writeInt32(static_cast<OdInt32>(self->m_objects.length()));
  for (unsigned i = 0; i < self->m_objects.length(); ++i) filer->writeSoftPointerRef(self->m_objects[i]);
  if (!isR21OrLater(filer)) filer->writeString(self->m_format);
  filer->writeInt32(self->m_evaluationOptions);
  filer->writeInt32(self->m_filingOptions);
  filer->writeInt32(self->m_state);
  filer->writeInt32(self->m_status);
  filer->writeInt32(self->m_errorCode);
  filer->writeString(self->m_errorMessage);
  self->m_value.writeDwgFields(filer);
  filer->writeString(self->m_valueText);
  filer->writeInt32(self->m_valueText.getLength());
  filer->writeInt32(static_cast<OdInt32>(self->m_data.size()));
  for (const DataPair& pair : self->m_data) {
    filer->writeString(pair.key);
    pair.value.writeDwgFields(filer);
  }
}

// ---- DXF filing ----

OdResult OdDbField::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the read counts as successful and the field keeps what it had.
  if (!filer->isAtSubclassMarker(OdLiteralString(kFieldMarker))) return eOk;
  OdDbFieldImpl* self = fieldImpl(this);
  // The lists and the code are built up by appending below, so old content must go first. The
  // single values are simply overwritten, and one whose group is absent keeps its earlier value.
  self->m_childFields.clear();
  self->m_objects.clear();
  self->m_data.clear();
  self->m_code.clearText();
  OdInt64 announcedChildren = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: self->m_evaluatorId = filer->readString(); break;
      case 2:
      // Long code comes in several pieces under both groups, joined in the order they are met.
      case 3: self->m_code += filer->readString(); break;
      case 4: self->m_format = filer->readString(); break;
      case 6: {
        DataPair pair;
        pair.key = filer->readString();
        // The value reads its own groups straight after the key, before this loop goes on.
        pair.value.readDxfFields(filer);
        self->m_data.push_back(pair);
        break;
      }
      case 7:
        self->m_valueKey = filer->readString();
        self->m_value.readDxfFields(filer);
        break;
      // This count limits which child ids are accepted, so it must come before them; a negative
      // count is taken as 0.
      case 90: {
        const OdInt32 n = filer->readInt32();
        announcedChildren = n > 0 ? n : 0;
        self->m_childFields.reserve(static_cast<unsigned>(std::min<OdInt64>(announcedChildren, kFieldMostReserved)));
        break;
      }
      case 97: {
        const OdInt32 n = filer->readInt32();
        // Only a hint for capacity: each 331 group is kept, whatever the count says.
        if (n > 0) self->m_objects.reserve(static_cast<unsigned>(std::min(n, kFieldMostReserved)));
        break;
      }
      case 91: self->m_evaluationOptions = filer->readInt32(); break;
      case 92: self->m_filingOptions = filer->readInt32(); break;
      case 94: self->m_state = filer->readInt32(); break;
      case 95: self->m_status = filer->readInt32(); break;
      case 96: self->m_errorCode = filer->readInt32(); break;
      case 300: self->m_errorMessage = filer->readString(); break;
      case 301: self->m_valueText = filer->readString(); break;
      case 331: self->m_objects.append(filer->readObjectId()); break;
      case 360: {
        const OdDbObjectId id = filer->readObjectId();
        // The id is read first so that its group is consumed either way. With 2 announced, a third
        // 360 group is read and dropped.
        if (static_cast<OdInt64>(self->m_childFields.length()) < announcedChildren) self->m_childFields.append(id);
        break;
      }
      // The pair count (93) and text length (98) from writeDxfFields end here unused: pairs are
      // collected as they appear and the text has its own length.
      default: break;
    }
  }
  return eOk;
}

void OdDbField::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const OdDbFieldImpl* self = fieldImpl(this);
  filer->writeString(100, OdString(kFieldMarker));
  filer->writeString(1, self->m_evaluatorId);
  odWriteDxfTextInPieces(filer, 3, 2, self->m_code);
  if (!isR21OrLater(filer) && !self->m_format.isEmpty()) filer->writeString(4, self->m_format);
  // Written before the ids because readDxfFields drops those beyond the count it has already seen.
  filer->writeInt32(90, static_cast<OdInt32>(self->m_childFields.length()));
  for (unsigned i = 0; i < self->m_childFields.length(); ++i) filer->writeObjectId(360, self->m_childFields[i]);
  filer->writeInt32(97, static_cast<OdInt32>(self->m_objects.length()));
  for (unsigned i = 0; i < self->m_objects.length(); ++i) filer->writeObjectId(331, self->m_objects[i]);
  filer->writeInt32(91, self->m_evaluationOptions);
  filer->writeInt32(92, self->m_filingOptions);
  filer->writeInt32(94, self->m_state);
  filer->writeInt32(95, self->m_status);
  filer->writeInt32(96, self->m_errorCode);
  filer->writeString(300, self->m_errorMessage);
  filer->writeInt32(93, static_cast<OdInt32>(self->m_data.size()));
  for (const DataPair& pair : self->m_data) {
    filer->writeString(6, pair.key);
    pair.value.writeDxfFields(filer);
  }
  // Group 7 makes readDxfFields read the value, so the value's groups must follow it directly.
  filer->writeString(7, OdString(kValueKey));
  self->m_value.writeDxfFields(filer);
  filer->writeString(301, self->m_valueText);
  filer->writeInt32(98, self->m_valueText.getLength());
}

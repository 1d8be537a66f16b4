/*
 * Implements the multileader style object: its defaults and audit, access to its properties, its
 * entry in the owning dictionary, and its DWG and DXF filing. The values live in
 * OdDbMLeaderStyleImpl, reached through styleImpl(). The list ODDB_MLEADERSTYLE_PROPERTIES is
 * expanded for the accessors and for DXF, whereas the DWG reader and writer name their fields by
 * hand and must keep the same order. The name is not held in the style; the dictionary that owns
 * it stores it. Closing a new or changed style stamps it with version xdata, which the DWG reader
 * consults to tell which fields a file has.
 */
#include "mleader/OdDbMLeaderStyle.h"

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"
#include "text/mtext/OdDbMText.h"

ODDB_DEFINE_MEMBERS(OdDbMLeaderStyle, OdDbMLeaderStyleImpl, OdDbObject, OdDbObject)

namespace {

using Impl = OdDbMLeaderStyleImpl;

// Gives write access even from a const style, so a method that changes values has to call
// requireWritable() itself.
Impl* styleImpl(const OdDbMLeaderStyle* style) { return Impl::getImpl(style); }

const OdChar* const kStyleMarker = OD_T("AcDbMLeaderStyle");

constexpr OdInt32 kMaxSegmentPoints = 5000;

}  // namespace

// Resets the values to those of a new object but keeps the version, description, default text and
// four object ids, which are copied aside because the assignment below overwrites them.
void OdDbMLeaderStyleValues::applyDefaults(bool metric) {
  const OdString description = m_description, contents = m_defaultMTextContents;
  const OdDbObjectId linetype = m_leaderLineTypeId, arrow = m_arrowSymbolId, text = m_textStyleId,
                     block = m_blockContentId;
  const OdInt16 version = m_styleVersion;
  *this = OdDbMLeaderStyleValues();
  m_styleVersion = version;
  m_description = description;
  m_defaultMTextContents = contents;
  m_leaderLineTypeId = linetype;
  m_arrowSymbolId = arrow;
  m_textStyleId = text;
  m_blockContentId = block;
  // The freshly built values serve non-metric drawings; metric ones replace these six sizes.
  if (metric) {
    m_landingGap = 2.0;
    m_doglegLength = 8.0;
    m_arrowSize = m_textHeight = m_alignSpace = 4.0;
    m_breakGapSize = 3.75;
  }
}

void OdDbMLeaderStyleImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  // 0 and 5000 pass; -1 and 5001 are reported. The error counts as found in either case, but the
  // value changes to 2 only when the audit was asked to correct errors.
  if (m_maxLeaderSegmentPoints < 0 || m_maxLeaderSegmentPoints > kMaxSegmentPoints) {
    OdString value, valid;
    value.printFormatted(OD_T("Segments amount %d"), int(m_maxLeaderSegmentPoints));
    valid.printFormatted(OD_T("Not %d..%d"), 0, int(kMaxSegmentPoints));
    auditInfo->reportNamedError(OdString(kStyleMarker), value, valid, OdString(OD_T("Set to 2")));
    auditInfo->countFoundErrors(1);
    if (auditInfo->fixErrors()) {
      m_maxLeaderSegmentPoints = 2;
      auditInfo->countFixedErrors(1);
    }
  }
}

void OdDbMLeaderStyle::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kStyleMarker, OdDbObject::desc(), &newPairedObject, 27, 25, 0xFFF,
                                      OD_T("MLEADERSTYLE"), OD_T("ACDB_MLEADERSTYLE_CLASS"), 0x80);
}

void OdDbMLeaderStyle::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

// Copies five properties. The anchor point of the text becomes the left attachment, and
// makeDefaultMText() turns it back into an anchor point.
void OdDbMLeaderStyle::assignFromMText(const OdDbMText* text) {
  requireWritable();
  if (!text) throw OdError(eNullObjectPointer);
  Impl* s = styleImpl(this);
  s->m_textLeftAttachmentType = OdInt16(text->anchorPoint());
  s->m_textStyleId = text->textEntityStyle();
  s->m_textColor = text->fetchColor();
  s->m_textHeight = text->charHeight();
  s->m_defaultMTextContents = text->rawContents();
}

OdDbMTextPtr OdDbMLeaderStyle::makeDefaultMText() const {
  requireReadable();
  const Impl* s = styleImpl(this);
  OdDbMTextPtr text = OdDbMText::createObject();
  // Anchor points run from 1 to 9, but the attachment can hold other values, such as 0; the new
  // text then keeps its own anchor.
  if (s->m_textLeftAttachmentType >= 1 && s->m_textLeftAttachmentType <= 9)
    text->setAnchorPoint(s->m_textLeftAttachmentType);
  if (!s->m_textStyleId.isNull()) text->setStyleId(s->m_textStyleId);
  text->setColorFrom(s->m_textColor, true);
  // A height that is 0, negative, huge or not a number fails this test, since comparisons with NaN
  // are false, and the new text keeps the height it was created with.
  if (s->m_textHeight > 0.0 && s->m_textHeight < 1e100) text->setCharHeight(s->m_textHeight);
  text->setRawContents(s->m_defaultMTextContents);
  return text;
}

OdDbMLeaderStylePtr OdDbMLeaderStyle::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbMLeaderStylePtr(desc()->createInstance());
}

OdDbMLeaderStylePtr OdDbMLeaderStyle::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbMLeaderStylePtr();
  return OdDbMLeaderStylePtr::cast(object);
}

OdDbMLeaderStyle::~OdDbMLeaderStyle() = default;

// clang-format off
#define ODDB_MLS_GETTER(type, name, Name)    \
  type OdDbMLeaderStyle::fetch##Name() const { \
    requireReadable();                         \
    return styleImpl(this)->m_##name;               \
  }
// clang-format on
// clang-format off
#define ODDB_MLS_SETTER(type, name, Name)                  \
  void OdDbMLeaderStyle::assign##Name(const type& value) { \
    requireWritable();                                     \
    styleImpl(this)->m_##name = value;                          \
  }
// clang-format on
ODDB_MLEADERSTYLE_PROPERTIES(ODDB_MLS_ACCESSORS)
#undef ODDB_MLS_GETTER
#undef ODDB_MLS_SETTER

OdInt32 OdDbMLeaderStyle::fetchAuxiliaryValue() const {
  requireReadable();
  return styleImpl(this)->m_auxiliaryValue;
}

void OdDbMLeaderStyle::assignAuxiliaryValue(OdInt32 value) {
  requireWritable();
  styleImpl(this)->m_auxiliaryValue = value;
}

namespace {

// Returns a reference so that one mapping serves both reading and writing: 1 left, 2 right, 3 top,
// 4 bottom. Another side throws before a value is touched.
OdInt16& attachmentSlot(Impl* self, int side) {
  switch (side) {
    case 1: return self->m_textLeftAttachmentType;
    case 2: return self->m_textRightAttachmentType;
    case 3: return self->m_topTextAttachmentType;
    case 4: return self->m_bottomTextAttachmentType;
    default: throw OdError(eInvalidInput);
  }
}

}  // namespace

OdInt16 OdDbMLeaderStyle::fetchTextAttachmentType(int side) const {
  requireReadable();
  return attachmentSlot(styleImpl(this), side);
}

void OdDbMLeaderStyle::assignTextAttachmentType(OdInt16 value, int side) {
  requireWritable();
  attachmentSlot(styleImpl(this), side) = value;
}

// Asks the owning dictionary under which name this id stands, so a style without an owner, or with
// an owner that is no dictionary, throws.
OdString OdDbMLeaderStyle::fetchName() const {
  requireReadable();
  const OdDbObjectId ownerId = styleImpl(this)->ownerIdFromStub();
  if (ownerId.isNull()) throw OdError(eOwnerNotSet);
  OdDbDictionaryPtr owner = OdDbDictionaryPtr::cast(ownerId.fetchObject(OdDb::kForRead).get());
  if (owner.isNull()) throw OdError(eInvalidOwnerObject);
  return owner->nameOf(ownId());
}

// Without a database argument the style's own one is used, and without either it throws. The ids
// set here, the description and the default text come through applyDefaults() unchanged.
void OdDbMLeaderStyle::applyDatabaseDefaults(OdDbDatabase* database) {
  if (!database) database = styleImpl(this)->m_pDatabase;
  if (!database) throw OdError(eNoDatabase);
  requireWritable();
  Impl* self = styleImpl(this);
  self->m_textStyleId = database->getTEXTSTYLE();
  self->m_leaderLineTypeId = database->getCELTYPE();
  self->m_arrowSymbolId = OdDbObjectId();
  self->m_blockContentId = OdDbObjectId();
  self->applyDefaults(database->getMEASUREMENT() != 0);
}

OdDbObjectId OdDbMLeaderStyle::addToDatabase(OdDbDatabase* database, const OdString& name) {
  if (name.isEmpty()) throw OdError(eInvalidInput);
  // A style that already has an id is not entered a second time: its id comes back, and the name
  // and database given are ignored. An empty name throws even then, being tested first.
  if (!ownId().isNull()) return ownId();
  if (!database) throw OdError(eNoDatabase);
  OdDbObjectPtr object = database->idOfMLeaderStyleDictionary(true).fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr styles(object);  // OdError_NotThatKindOfClass for another class
  return styles->putEntry(name, this);
}

void OdDbMLeaderStyle::rename(const OdString& name) {
  // isValidStyleName() accepts an empty string, so emptiness is tested separately.
  if (name.isEmpty() || !isValidStyleName(name)) throw OdError(eInvalidInput);
  const OdDbObjectId ownerId = styleImpl(this)->ownerIdFromStub();
  if (ownerId.isNull()) throw OdError(eOwnerNotSet);
  OdDbObjectPtr object = ownerId.fetchObject(OdDb::kForWrite);
  OdDbDictionaryPtr owner = OdDbDictionaryPtr::cast(object.get());
  if (owner.isNull()) throw OdError(eInvalidOwnerObject);
  const OdString old = owner->nameOf(ownId());
  // Must come before hasName(), which would find the style's own entry and turn a rename to the
  // same name into an error.
  if (old == name) return;
  if (owner->hasName(name) || !owner->renameEntry(old, name)) throw OdError(eInvalidInput);
}

// Makes sure the object carries ACAD_MLEADERVER xdata. Without it the value 2 is added, a stored 1
// is raised to 2, and other contents stay as they are, so repeated calls change nothing more.
void ensureMLeaderVersionXData(OdDbObject* object) {
  if (!object) return;
  const OdString app(OD_T("ACAD_MLEADERVER"));
  OdResBufPtr data = object->xDataFor(app);
  if (!data.isNull()) {
    // The first item is the application name, so the version number is the one after it.
    OdResBufPtr value = data->next();
    if (!value.isNull() && value->typeCode() == 1070 && value->int16Value() == 1) {
      value->setInt16Value(2);
      object->replaceXData(data.get());
    }
    return;
  }
  // Xdata has to belong to an application name registered in the drawing, so this comes before
  // replaceXData().
  OdXDataLookups::registerApp(object->residentDatabase(), app);
  OdResBufPtr chain = OdResBuf::newWithString(1001, app);
  chain->linkNext(OdResBuf::newWithInt16(1070, 2).get());
  object->replaceXData(chain.get());
}

void OdDbMLeaderStyle::beforeCloseHook() {
  OdDbObject::beforeCloseHook();
  // A style with no id is not in a database yet, so there is no drawing in which to register the
  // application.
  if (!ownId().isNull() && isNewOrChanged()) ensureMLeaderVersionXData(this);
}

// A length of 254 is accepted, 255 to 65534 gives false, and a longer name throws. A single
// character from the list is enough to refuse the name, so A|B fails.
bool OdDbMLeaderStyle::isValidStyleName(const OdString& name) {
  if (name.getLength() > 65534) throw OdError(eInvalidInput);
  if (name.getLength() > 254) return false;
  return name.indexOfAnyChar(OdString(OD_T("<>/\\\":;*+?|,"))) < 0;
}

// ---------------------------------------------------------------------------------------------------
// Filing

namespace {

bool hasVersionXData(const OdDbObject* object) {
  OdResBufPtr data = object->xDataFor(OdString(OD_T("ACAD_MLEADERVER")));
  return !data.isNull();
}

}  // namespace

// DWG fields carry no tags, so each read depends on the ones before it: order, types and version
// conditions must match writeDwgFields(). A failure in the base class returns before this style's
// values are touched.
OdResult OdDbMLeaderStyle::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  Impl* s = styleImpl(this);
  OdInt32 maintenance = 0;
  const int version = filer->fileVersion(&maintenance);
  // Files older than R2007 hold a style only when a newer program saved them down, and every writer
  // then writes both fields (as the writer below does); only early R2007 files lack them.
  const bool angleAndAlign = version != 27 || maintenance > 21 || hasVersionXData(this);
  if (version > 27) s->m_styleVersion = filer->readInt16();
  s->m_contentType = filer->readInt16();
  s->m_drawMLeaderOrderType = filer->readInt16();
  s->m_drawLeaderOrderType = filer->readInt16();
  s->m_maxLeaderSegmentPoints = filer->readInt32();
  s->m_firstSegmentAngleConstraint = filer->readDouble();
  s->m_secondSegmentAngleConstraint = filer->readDouble();
  s->m_leaderLineType = filer->readInt16();
  s->m_leaderLineColor.readDwg(filer);
  s->m_leaderLineTypeId = filer->readHardPointerRef();
  s->m_leaderLineWeight = filer->readInt32();
  s->m_enableLanding = filer->readBool();
  s->m_landingGap = filer->readDouble();
  s->m_enableDogleg = filer->readBool();
  s->m_doglegLength = filer->readDouble();
  s->m_description = filer->readString();
  s->m_arrowSymbolId = filer->readHardPointerRef();
  s->m_arrowSize = filer->readDouble();
  s->m_defaultMTextContents = filer->readString();
  s->m_textStyleId = filer->readHardPointerRef();
  s->m_textLeftAttachmentType = filer->readInt16();
  s->m_textRightAttachmentType = filer->readInt16();
  if (angleAndAlign) s->m_textAngleType = filer->readInt16();
  s->m_textAlignmentType = filer->readInt16();
  s->m_textColor.readDwg(filer);
  s->m_textHeight = filer->readDouble();
  s->m_enableFrameText = filer->readBool();
  if (angleAndAlign) s->m_textAlignAlwaysLeft = filer->readBool();
  s->m_alignSpace = filer->readDouble();
  s->m_blockContentId = filer->readHardPointerRef();
  s->m_blockContentColor.readDwg(filer);
  // Declarators are evaluated one after another; as arguments of a single constructor call the
  // three reads could run in another order and swap the components.
  const double sx = filer->readDouble(), sy = filer->readDouble(), sz = filer->readDouble();
  s->m_blockContentScale = OdGeScale3d(sx, sy, sz);
  s->m_enableBlockContentScale = filer->readBool();
  s->m_blockContentRotation = filer->readDouble();
  s->m_enableBlockContentRotation = filer->readBool();
  s->m_blockContentConnectionType = filer->readInt16();
  s->m_scaleFactor = filer->readDouble();
  s->m_overwritePropertyValue = filer->readBool();
  s->m_isAnnotative = filer->readBool();
  s->m_breakGapSize = filer->readDouble();
  // Top comes before bottom here, while the DXF writer puts the bottom under group 272 and the top
  // under 273.
  if (version > 27) {
    s->m_textAttachmentDirection = filer->readInt16();
    s->m_topTextAttachmentType = filer->readInt16();
    s->m_bottomTextAttachmentType = filer->readInt16();
  }
  if (version >= 30) s->m_flag298 = filer->readBool();
  return eOk;
}

void OdDbMLeaderStyle::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const Impl* s = styleImpl(this);
  const int version = filer->fileVersion();
  if (version > 27) filer->writeInt16(s->m_styleVersion);
  filer->writeInt16(s->m_contentType);
  filer->writeInt16(s->m_drawMLeaderOrderType);
  filer->writeInt16(s->m_drawLeaderOrderType);
  filer->writeInt32(s->m_maxLeaderSegmentPoints);
  filer->writeDouble(s->m_firstSegmentAngleConstraint);
  filer->writeDouble(s->m_secondSegmentAngleConstraint);
  filer->writeInt16(s->m_leaderLineType);
  s->m_leaderLineColor.writeDwg(filer);
  filer->writeHardPointerRef(s->m_leaderLineTypeId);
  filer->writeInt32(s->m_leaderLineWeight);
  filer->writeBool(s->m_enableLanding);
  filer->writeDouble(s->m_landingGap);
  filer->writeBool(s->m_enableDogleg);
  filer->writeDouble(s->m_doglegLength);
  filer->writeString(s->m_description);
  filer->writeHardPointerRef(s->m_arrowSymbolId);
  filer->writeDouble(s->m_arrowSize);
  filer->writeString(s->m_defaultMTextContents);
  filer->writeHardPointerRef(s->m_textStyleId);
  filer->writeInt16(s->m_textLeftAttachmentType);
  filer->writeInt16(s->m_textRightAttachmentType);
  // Written for each target version, as is m_textAlignAlwaysLeft further down; in version 27 the
  // reader recognises the pair by the maintenance number or the version xdata.
  filer->writeInt16(s->m_textAngleType);
  filer->writeInt16(s->m_textAlignmentType);
  s->m_textColor.writeDwg(filer);
  filer->writeDouble(s->m_textHeight);
  filer->writeBool(s->m_enableFrameText);
  filer->writeBool(s->m_textAlignAlwaysLeft);
  filer->writeDouble(s->m_alignSpace);
  filer->writeHardPointerRef(s->m_blockContentId);
  s->m_blockContentColor.writeDwg(filer);
  filer->writeDouble(s->m_blockContentScale.sx);
  filer->writeDouble(s->m_blockContentScale.sy);
  filer->writeDouble(s->m_blockContentScale.sz);
  filer->writeBool(s->m_enableBlockContentScale);
  filer->writeDouble(s->m_blockContentRotation);
  filer->writeBool(s->m_enableBlockContentRotation);
  filer->writeInt16(s->m_blockContentConnectionType);
  filer->writeDouble(s->m_scaleFactor);
  filer->writeBool(s->m_overwritePropertyValue);
  filer->writeBool(s->m_isAnnotative);
  filer->writeDouble(s->m_breakGapSize);
  if (version > 27) {
    filer->writeInt16(s->m_textAttachmentDirection);
    filer->writeInt16(s->m_topTextAttachmentType);
    filer->writeInt16(s->m_bottomTextAttachmentType);
  }
  if (version >= 30) filer->writeBool(s->m_flag298);
}

namespace {

// The style form of a colour group: method bytes 0xC0-0xC3, 0xC5 and 0xC8 keep the value.
OdCmColor colorFromDxfValue(OdUInt32 raw) {
  // The top byte is the method: 0xC3000001 gives 0xC3 and keeps its value, while 0xC6000000 gives
  // 0xC6 and yields the colour built with method 0xC0.
  const OdUInt32 method = raw >> 24;
  OdCmColor color = OdCmColor::constructWithMethod(0xC0);
  if ((method >= 0xC0 && method <= 0xC3) || method == 0xC5 || method == 0xC8) color.setRawValue(raw);
  return color;
}

// The overloads let the macro in readDxfFields() use one call for fields of different types. For
// the four codes listed here the unsigned value is cast, so 65535 arrives as -1.
void readValue(OdDbDxfFiler* f, OdInt16& v, int code) {
  v = (code == 170 || code == 174 || code == 175 || code == 178) ? OdInt16(f->readUInt16()) : f->readInt16();
}
void readValue(OdDbDxfFiler* f, OdInt32& v, int) { v = f->readInt32(); }
void readValue(OdDbDxfFiler* f, double& v, int) { v = f->readDouble(); }
void readValue(OdDbDxfFiler* f, bool& v, int) { v = f->readBool(); }
void readValue(OdDbDxfFiler* f, OdString& v, int) { f->readStringInto(v); }
void readValue(OdDbDxfFiler* f, OdDbObjectId& v, int) { v = f->readObjectId(); }
void readValue(OdDbDxfFiler* f, OdCmColor& v, int) { v = colorFromDxfValue(OdUInt32(f->readInt32())); }
// Reads x alone; y and z come under groups 49 and 140, which have their own cases in
// readDxfFields(). writeValue() puts out the three together.
void readValue(OdDbDxfFiler* f, OdGeScale3d& v, int) { v.sx = f->readDouble(); }

void writeValue(OdDbDxfFiler* f, int code, OdInt16 v) {
  if (code == 170)
    f->writeUInt16(code, OdUInt16(v));
  else
    f->writeInt16(code, v);
}
void writeValue(OdDbDxfFiler* f, int code, OdInt32 v) { f->writeInt32(code, v); }
void writeValue(OdDbDxfFiler* f, int code, double v) { f->writeDouble(code, v); }
void writeValue(OdDbDxfFiler* f, int code, bool v) { f->writeBool(code, v); }
void writeValue(OdDbDxfFiler* f, int code, const OdString& v) { f->writeString(code, v); }
void writeValue(OdDbDxfFiler* f, int code, const OdDbObjectId& v) { f->writeObjectId(code, v); }
void writeValue(OdDbDxfFiler* f, int code, const OdCmColor& v) { f->writeInt32(code, OdInt32(v.rawValue())); }
void writeValue(OdDbDxfFiler* f, int code, const OdGeScale3d& v) {
  f->writeDouble(code, v.sx);
  f->writeDouble(49, v.sy);
  f->writeDouble(140, v.sz);
}

}  // namespace

OdResult OdDbMLeaderStyle::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without this class's marker leaves the style's values alone and still counts as success.
  if (!filer->isAtSubclassMarker(OdString(kStyleMarker))) return eOk;
  Impl* s = styleImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
// Makes one case per property in the list. A property whose group is already in use, 179, 49 and
// 140 included, would give a duplicate case label and not compile.
#define ODDB_MLS_READ(type, name, Name, def, group, access) \
  case group: readValue(filer, s->m_##name, code); break;
      ODDB_MLEADERSTYLE_PROPERTIES(ODDB_MLS_READ)
#undef ODDB_MLS_READ
      case 179: s->m_styleVersion = filer->readInt16(); break;
      case 49: s->m_blockContentScale.sy = filer->readDouble(); break;
      case 140: s->m_blockContentScale.sz = filer->readDouble(); break;
      // Unknown groups are passed over, and since values are found by their code, their order in
      // the file does not matter.
      default: break;
    }
  }
  return eOk;
}

void OdDbMLeaderStyle::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const Impl* s = styleImpl(this);
  const int version = filer->fileVersion();
  filer->writeString(100, OdString(kStyleMarker));
  if (version > 27) filer->writeInt16(179, s->m_styleVersion);
// The list knows no version condition, so the four groups left out here are written below behind
// their own tests. Without the exclusion they would reach older files and appear twice in newer
// ones.
#define ODDB_MLS_WRITE(type, name, Name, def, group, access) \
  if (group != 271 && group != 272 && group != 273 && group != 298) writeValue(filer, group, s->m_##name);
  ODDB_MLEADERSTYLE_PROPERTIES(ODDB_MLS_WRITE)
  if (version > 27) {
    filer->writeInt16(271, s->m_textAttachmentDirection);
    filer->writeInt16(272, s->m_bottomTextAttachmentType);
    filer->writeInt16(273, s->m_topTextAttachmentType);
  }
  if (version >= 30) filer->writeBool(298, s->m_flag298);
#undef ODDB_MLS_WRITE
}

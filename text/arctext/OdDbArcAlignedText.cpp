/*
 * Stores, draws and files one text whose characters follow a circular arc. The data sits in
 * OdArcAlignedTextImpl, which the entity's methods reach through arcTextImpl. Drawing hands it to
 * layOutArcText, which fills m_cache when empty and draws from it, so code that changes an input
 * of the layout has to clear the cache. With assignArc the text becomes a reactor of an arc; the
 * notification hooks then copy the arc's new geometry, or drop the link when the arc is erased.
 * The DWG reader and writer must keep the same field order, while the DXF pair matches values by
 * group code.
 */
#include "text/arctext/OdDbArcAlignedText.h"

#include <cmath>
#include <type_traits>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/curves/OdDbArc.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdCodePage.h"
#include "text/arctext/OdArcTextLayout.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/fonts/OdTextIterator.h"

ODRX_DEFINE_MEMBERS(OdDbArcAlignedText, OdDbEntity, OD_T("AcDbArcAlignedText"), OdDbArcAlignedText::newPairedObject, 21,
                    0, 0, OD_T("ARCALIGNEDTEXT"), OD_T("ATEXT|AutoCAD Express Tool|expresstools@rastova.invalid"), 131)

namespace {

// Written under group 100 by writeDxfFields and tested by readDxfFields before it reads a value of
// this class, so both sides must share this one constant.
const OdChar* const kArcTextMarker = OD_T("AcDbArcAlignedText");

// The unchecked cast relies on the entity having been allocated together with an
// OdArcAlignedTextImpl. The result is not const even for a const entity, which lets drawing fill
// the cache and writing store a looked-up style.
OdArcAlignedTextImpl* arcTextImpl(const OdDbArcAlignedText* text) {
  return static_cast<OdArcAlignedTextImpl*>(OdDbObjectImpl::getImpl(text));
}

int versionOf(const OdDbFiler* filer) { return static_cast<int>(filer->fileVersion()); }

// Filers of these three kinds get the base entity's data and nothing of this class. The DWG reader
// and writer both ask this function, so they stop at the same place.
bool arcTextSkipsClassFields(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

// Six of the reals travel as text, seven significant digits.
OdString numberText(double value) {
  // %.7g also drops trailing zeros: 2.5 gives "2.5", 2.123456789 gives "2.123457". A value read
  // back from DWG can therefore differ slightly from the one in memory.
  OdString text;
  text.printFormatted(OD_T("%.7g"), value);
  return text;
}

// Files before the wide-text versions hold narrow text: in the big font's code page when there is
// one (characters it cannot hold as escapes), else in the plain narrow form. Other filers and newer
// files take the text as it is.
OdString textForFiler(const OdArcAlignedTextImpl* self, const OdDbFiler* filer) {
  // One of the three conditions is enough to pass the text through unchanged. Version 26 itself
  // still takes the narrow path in a file filer.
  if (versionOf(filer) > 26 || filer->kindOfFiler() != OdDbFiler::kFileFiler || self->m_text.isEmpty())
    return self->m_text;
  if (self->m_bigFontName.isEmpty()) {
    OdAnsiString narrow;
    narrow.assignFromString(self->m_text);
    return OdString(narrow);
  }
  // The entity's own database comes first, then the filer's target. Without either, the drawing's
  // code page is passed on as 0.
  const OdDbDatabase* db = self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase();
  const int drawing = db ? static_cast<int>(db->getDWGCODEPAGE()) : 0;
  const int big = bigFontCodePage(self->m_bigFontName.c_str());
  OdTextIterator it(self->m_text.c_str(), self->m_text.getLength(), true, drawing, nullptr, nullptr);
  OdAnsiString narrow;
  // A big font of no known code page: the drawing's stands in.
  it.toNarrowText(narrow, big != 0 ? big : drawing);
  return OdString(narrow);
}

// Gives an empty string when the id is null, the object cannot be opened or it is not a symbol
// table record. The files hold this name instead of an id, and the readers look it up again.
OdString arcTextStyleNameOf(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  const OdDbSymbolTableRecord* record = dynamic_cast<const OdDbSymbolTableRecord*>(object.get());
  return record ? record->recordName() : OdString();
}

// Scales v to length 1, for example (0, 0, 2) to (0, 0, 1). A length of 1e-10 or less returns the
// fallback untouched, which avoids a division by zero, so the fallback should itself be a unit
// vector.
OdGeVector3d unitOr(const OdGeVector3d& v, const OdGeVector3d& fallback) {
  const double length = v.length();
  return length > 1e-10 ? v / length : fallback;
}

}  // namespace

// The base class does its own step first, whatever the version. After that, version 22 and above
// leave the method, while 21 and below go on to the replacement.
void OdArcAlignedTextImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  // R14 and older files get what the text explodes to.
  if (version > 21) return;
  if (OdDbEntity* entity = dynamic_cast<OdDbEntity*>(object)) buildSaveReplacement(entity, version, true);
}

// The style found is kept in m_styleId, so even a write can fill this field. With a null style and
// no database the result stays null, which arcTextStyleNameOf turns into an empty name.
OdDbObjectId OdArcAlignedTextImpl::resolvedStyleId() {
  if (m_styleId.isNull() && m_pDatabase) m_styleId = firstTextStyleId(m_pDatabase);
  return m_styleId;
}

// The geometry is copied, so the text keeps its place when the link is later dropped. The caller
// must have made the text writable first, as assignArc and notificationHookE do. The cached
// characters belong to the old geometry, hence the clearing at the end.
void OdArcAlignedTextImpl::copyArc(const OdDbArc* arc) {
  m_center = arc->fetchCenter();
  m_radius = arc->fetchRadius();
  m_startAngle = arc->fetchStartAngle();
  m_endAngle = arc->fetchEndAngle();
  m_normal = arc->fetchNormal();
  m_cache.clear();
}

// -------------------------------------------------------------------------------------------------
// The entity

OdDbArcAlignedText::OdDbArcAlignedText(OdDbObjectImpl* impl) : OdDbEntity(impl) {}

OdRxObjectPtr OdDbArcAlignedText::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbArcAlignedText, OdArcAlignedTextImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbArcAlignedTextPtr OdDbArcAlignedText::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbArcAlignedTextPtr(OdObjectWithImpl<OdDbArcAlignedText, OdArcAlignedTextImpl>::allocatePairedObject(),
                               kOdAdopt);
}

// clang-format off
#define ODDB_ARCTEXT_GETTER(Type, getter, field) \
  Type OdDbArcAlignedText::getter() const {      \
    requireReadable();                           \
    return arcTextImpl(this)->field;                  \
  }
// clang-format on
// clang-format off
#define ODDB_ARCTEXT_SETTER(Type, setter, field)                    \
  void OdDbArcAlignedText::setter(ODDB_ARCTEXT_PARAM(Type) value) { \
    requireWritable();                                              \
    arcTextImpl(this)->field = value;                                    \
    arcTextImpl(this)->m_cache.clear();                                  \
  }
// clang-format on
#define ODDB_ARCTEXT_VALUE(Type, getter, setter, field) \
  ODDB_ARCTEXT_GETTER(Type, getter, field)              \
  ODDB_ARCTEXT_SETTER(Type, setter, field)

// Numbers and bools are passed by value, other types by const reference, to match the header:
// double stays double, OdString becomes const OdString&. The setter macro can name this one before
// its definition because macros are expanded where they are used.
#define ODDB_ARCTEXT_PARAM(Type) std::conditional_t<std::is_arithmetic_v<Type>, Type, const Type&>
// Each generated setter clears m_cache, even when the value is the same as before, so the next
// drawing lays the text out again. Values are stored as given; a sensible range is up to the
// caller.
ODDB_ARCTEXT_VALUE(OdString, textString, assignTextString, m_text)
ODDB_ARCTEXT_SETTER(OdString, assignFontName, m_fontName)
ODDB_ARCTEXT_SETTER(OdString, assignBigFontName, m_bigFontName)
ODDB_ARCTEXT_GETTER(bool, isShxFont, m_shx)
ODDB_ARCTEXT_VALUE(double, textHeight, assignTextHeight, m_height)
ODDB_ARCTEXT_VALUE(double, characterSpacing, assignCharacterSpacing, m_spacing)
ODDB_ARCTEXT_SETTER(double, assignOffsetFromArc, m_offset)
ODDB_ARCTEXT_VALUE(double, rightOffset, assignRightOffset, m_rightOffset)
ODDB_ARCTEXT_VALUE(double, leftOffset, assignLeftOffset, m_leftOffset)
ODDB_ARCTEXT_VALUE(OdGePoint3d, center, assignCenter, m_center)
ODDB_ARCTEXT_VALUE(double, radius, assignRadius, m_radius)
ODDB_ARCTEXT_VALUE(double, startAngle, assignStartAngle, m_startAngle)
ODDB_ARCTEXT_VALUE(double, endAngle, assignEndAngle, m_endAngle)
ODDB_ARCTEXT_VALUE(OdInt16, alignment, assignAlignment, m_alignment)
ODDB_ARCTEXT_SETTER(OdInt16, assignTextSide, m_side)
ODDB_ARCTEXT_SETTER(OdInt16, assignTextDirection, m_direction)
ODDB_ARCTEXT_SETTER(bool, assignReversed, m_reversed)
ODDB_ARCTEXT_VALUE(bool, isUnderlined, assignUnderlined, m_underlined)
ODDB_ARCTEXT_SETTER(OdDbObjectId, assignTextStyleId, m_styleId)
#undef ODDB_ARCTEXT_VALUE
#undef ODDB_ARCTEXT_SETTER
#undef ODDB_ARCTEXT_GETTER
#undef ODDB_ARCTEXT_PARAM

OdUInt16 OdDbArcAlignedText::textColorIndex() const {
  requireReadable();
  return arcTextImpl(this)->m_textColorIndex;
}
OdDbObjectId OdDbArcAlignedText::arcId() const {
  requireReadable();
  return arcTextImpl(this)->m_arcId;
}

// Links the text to another arc. The new arc is opened and its type checked before anything is
// changed, so a failure there leaves the old link whole. Then the old arc loses this reactor, the
// id is replaced and the new geometry is copied.
void OdDbArcAlignedText::assignArc(const OdDbObjectId& arcId) {
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  // Returning here for the same id also keeps the text from being attached twice to one arc.
  if (arcId == self->m_arcId) return;
  OdDbObjectPtr arcObject;
  if (!arcId.isNull()) {
    // Opened for write because a reactor may be attached to it further down.
    arcObject = arcId.fetchObjectOrThrow(OdDb::kForWrite);
    if (!dynamic_cast<OdDbArc*>(arcObject.get()))
      throw OdError_NotThatKindOfClass(arcObject->classDescriptor(), OdDbArc::desc());
  }
  requireWritable();
  if (!self->m_arcId.isNull()) {
    // fetchObject is used here instead of the throwing variant, and a null result is skipped, so
    // an old arc that cannot be opened does not block the change.
    OdDbObjectPtr old = self->m_arcId.fetchObject(OdDb::kForWrite);
    if (!old.isNull()) old->detachPersistentReactor(ownId());
  }
  self->m_arcId = arcId;
  // A null id ends here: the link is gone, but centre, radius, angles and normal keep their last
  // values.
  if (arcObject.isNull()) return;
  // A text that has no id yet cannot be recorded as a persistent reactor. It still stores the
  // arc's id and takes its geometry.
  if (!ownId().isNull()) arcObject->attachPersistentReactor(ownId());
  self->copyArc(static_cast<const OdDbArc*>(arcObject.get()));
}

// Brings the text up to date with its arc. The id comparison ignores other objects, and copyArc
// clears the cache, so the next drawing places the characters anew.
void OdDbArcAlignedText::notificationHookE(const OdDbObject* object) {
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  if (!object || self->m_arcId.isNull() || object->ownId() != self->m_arcId) return;
  const OdDbArc* arc = dynamic_cast<const OdDbArc*>(object);
  if (!arc) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbArc::desc());
  requireWritable();
  self->copyArc(arc);
}

// Drops the link when the linked arc is erased. A call with erased false is ignored, so bringing
// the arc back does not restore the link. The copied geometry stays.
void OdDbArcAlignedText::notificationHookB(const OdDbObject* object, bool erased) {
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  if (!object || !erased || self->m_arcId.isNull() || object->ownId() != self->m_arcId) return;
  // The erased arc is open already: forget it without opening it again.
  requireWritable();
  self->m_arcId = OdDbObjectId();
}

int OdDbArcAlignedText::cachedCharacterCount() const {
  requireReadable();
  return static_cast<int>(arcTextImpl(this)->m_cache.length());
}

// A new or changed entity closes with an empty cache, which also covers changes made without the
// setters. One that was only read keeps its layout for the next drawing.
void OdDbArcAlignedText::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  if (isNewOrChanged()) arcTextImpl(this)->m_cache.clear();
}

// One scale for all axes is required because the shape must remain a circle. A radius of 5 under a
// scale of 2 becomes 10. A refused matrix returns before requireWritable, so the text is not
// touched.
OdResult OdDbArcAlignedText::applyTransformDefault(const OdGeMatrix3d& xform) {
  if (!xform.isOrthogonalUniformScale(OdGeTolerance{1e-10, 1e-10})) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  self->m_radius *= xform.largestAxisScale();
  self->m_center.transformBy(xform);
  // The matrix may scale the normal, so it is brought back to length 1. transformBy changes the
  // vector it is called on; working on a temporary keeps the old normal available as the fallback.
  self->m_normal = unitOr(OdGeVector3d(self->m_normal).transformBy(xform), self->m_normal);
  self->m_cache.clear();
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbArcAlignedText::explodeDefault(OdRxObjectPtrArray& entities) const {
  OdStaticRxObject<OdGiDrawObjectForExplode> collector;
  return collector.gatherPieces(this, entities);
}

// Everything is drawn in the world pass, and the result is true in each case, so no drawing per
// viewport is asked for. Although the method is const, layOutArcText may fill the cache in the
// implementation object for later drawings to reuse.
bool OdDbArcAlignedText::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw || !worldDraw->worldGeometry()) return true;
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  layOutArcText(*self, worldDraw, entdraw::drawingDatabaseFor(this, worldDraw));
  return true;
}

// -------------------------------------------------------------------------------------------------
// DWG

OdResult OdDbArcAlignedText::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  if (arcTextSkipsClassFields(filer)) return eOk;
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  self->m_cache.clear();
  // From here on each read must match the write at the same place in writeDwgFields, since the
  // stream carries no names or codes. Height, width factor, spacing and the three offsets are
  // strings made by numberText.
  self->m_height = filer->readString().toDouble();
  const double width = filer->readString().toDouble();
  // A factor of zero or less is replaced by 1.0: "0" gives 1.0, while "0.8" stays 0.8.
  self->m_widthFactor = width > 0.0 ? width : 1.0;
  self->m_spacing = filer->readString().toDouble();
  const OdString style = filer->readString();
  OdDbDatabase* db = self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase();
  const OdDbObjectId styleId = textStyleIdByName(db, style);
  // An unknown style name leaves m_styleId as it was; if that is null, resolvedStyleId later picks
  // the drawing's first text style.
  if (!styleId.isNull()) self->m_styleId = styleId;
  self->m_fontName = filer->readString();
  self->m_bigFontName = filer->readString();
  self->m_text = filer->readString();
  self->m_offset = filer->readString().toDouble();
  self->m_rightOffset = filer->readString().toDouble();
  self->m_leftOffset = filer->readString().toDouble();
  self->m_center = filer->readPoint3d();
  self->m_radius = filer->readDouble();
  self->m_startAngle = filer->readDouble();
  self->m_endAngle = filer->readDouble();
  // A stored normal of almost no length becomes the Z axis.
  self->m_normal = unitOr(filer->readVector3d(), OdGeVector3d(0.0, 0.0, 1.0));
  self->m_textColorIndex = static_cast<OdUInt16>(filer->readInt32());
  self->m_charset = static_cast<OdUInt8>(filer->readInt16());
  self->m_pitchAndFamily = static_cast<OdUInt8>(filer->readInt16());
  self->m_shx = filer->readInt16() != 0;
  self->m_bold = filer->readInt16() != 0;
  self->m_italic = filer->readInt16() != 0;
  self->m_underlined = filer->readInt16() != 0;
  self->m_alignment = filer->readInt16();
  self->m_reversed = filer->readInt16() != 0;
  self->m_auxiliary = filer->readInt16();
  self->m_side = filer->readInt16();
  self->m_direction = filer->readInt16();
  self->m_arcId = filer->readSoftPointerRef();
  return eOk;
}

void OdDbArcAlignedText::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  if (arcTextSkipsClassFields(filer)) return;
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  filer->writeString(numberText(self->m_height));
  filer->writeString(numberText(self->m_widthFactor));
  filer->writeString(numberText(self->m_spacing));
  // This may set m_styleId although the method is const, so that a text without a style is filed
  // under the name of the drawing's first one.
  filer->writeString(arcTextStyleNameOf(self->resolvedStyleId()));
  filer->writeString(self->m_fontName);
  filer->writeString(self->m_bigFontName);
  filer->writeString(textForFiler(self, filer));
  filer->writeString(numberText(self->m_offset));
  filer->writeString(numberText(self->m_rightOffset));
  filer->writeString(numberText(self->m_leftOffset));
  filer->writePoint3d(self->m_center);
  filer->writeDouble(self->m_radius);
  filer->writeDouble(self->m_startAngle);
  filer->writeDouble(self->m_endAngle);
  filer->writeVector3d(self->m_normal);
  filer->writeInt32(self->m_textColorIndex);
  filer->writeInt16(self->m_charset);
  filer->writeInt16(self->m_pitchAndFamily);
  filer->writeInt16(self->m_shx ? 1 : 0);
  filer->writeInt16(self->m_bold ? 1 : 0);
  filer->writeInt16(self->m_italic ? 1 : 0);
  filer->writeInt16(self->m_underlined ? 1 : 0);
  filer->writeInt16(self->m_alignment);
  filer->writeInt16(self->m_reversed ? 1 : 0);
  filer->writeInt16(self->m_auxiliary);
  filer->writeInt16(self->m_side);
  filer->writeInt16(self->m_direction);
  filer->writeSoftPointerRef(self->m_arcId);
}

// -------------------------------------------------------------------------------------------------
// DXF

OdResult OdDbArcAlignedText::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without this class's marker is not treated as an error; the fields simply keep the values
  // they had.
  if (!filer->isAtSubclassMarker(OdString(kArcTextMarker))) return eOk;
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  self->m_cache.clear();
  // Groups may come in any order, and a missing one leaves its field as it was. The reals are read
  // as numbers here, not as the strings used in DWG.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: self->m_text = filer->readString(); break;
      case 2: self->m_fontName = filer->readString(); break;
      case 3: self->m_bigFontName = filer->readString(); break;
      case 7: {
        OdDbDatabase* db = self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase();
        const OdDbObjectId id = textStyleIdByName(db, filer->readString());
        if (!id.isNull()) self->m_styleId = id;
        break;
      }
      case 10: self->m_center = filer->readPoint3d(); break;
      case 40: self->m_radius = filer->readDouble(); break;
      case 41: {
        const double width = filer->readDouble();
        self->m_widthFactor = width > 0.0 ? width : 1.0;
        break;
      }
      case 42: self->m_height = filer->readDouble(); break;
      case 43: self->m_spacing = filer->readDouble(); break;
      case 44: self->m_offset = filer->readDouble(); break;
      case 45: self->m_rightOffset = filer->readDouble(); break;
      case 46: self->m_leftOffset = filer->readDouble(); break;
      case 50: self->m_startAngle = filer->readAngle(); break;
      case 51: self->m_endAngle = filer->readAngle(); break;
      case 70: self->m_reversed = filer->readInt16() != 0; break;
      case 71: self->m_direction = filer->readInt16(); break;
      case 72: self->m_alignment = filer->readInt16(); break;
      case 73: self->m_side = filer->readInt16(); break;
      case 74: self->m_bold = filer->readInt16() != 0; break;
      case 75: self->m_italic = filer->readInt16() != 0; break;
      case 76: self->m_underlined = filer->readInt16() != 0; break;
      case 77: self->m_charset = static_cast<OdUInt8>(filer->readInt16()); break;
      case 78: self->m_pitchAndFamily = static_cast<OdUInt8>(filer->readInt16()); break;
      case 79: self->m_shx = filer->readInt16() != 0; break;
      case 90: self->m_textColorIndex = static_cast<OdUInt16>(filer->readInt32()); break;
      case 210: {
        OdGeVector3d normal;
        normalizeLoadedVector(normal, filer->readVector3d(), filerAuditInfo(filer), ownId());
        self->m_normal = normal;
        break;
      }
      case 280: self->m_auxiliary = filer->readUInt8(); break;
      case 330: self->m_arcId = filer->readObjectId(); break;
      // Codes that this class does not use go to the implementation's general group reader, which
      // gets the filer to read the value from.
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  return eOk;
}

// The group codes must agree with the switch in readDxfFields, and the marker has to precede the
// values because the reader tests it first. The reals go out as doubles, without the rounding to
// seven digits that numberText brings to DWG.
void OdDbArcAlignedText::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFields(filer);
  OdArcAlignedTextImpl* self = arcTextImpl(this);
  filer->writeString(100, OdString(kArcTextMarker));
  filer->writeString(1, textForFiler(self, filer));
  filer->writeName(2, self->m_fontName);
  filer->writeName(3, self->m_bigFontName);
  filer->writeString(7, arcTextStyleNameOf(self->resolvedStyleId()));
  filer->writePoint3d(10, self->m_center);
  filer->writeDouble(40, self->m_radius);
  filer->writeDouble(41, self->m_widthFactor);
  filer->writeDouble(42, self->m_height);
  filer->writeDouble(43, self->m_spacing);
  filer->writeDouble(44, self->m_offset);
  filer->writeDouble(45, self->m_rightOffset);
  filer->writeDouble(46, self->m_leftOffset);
  filer->writeAngle(50, self->m_startAngle);
  filer->writeAngle(51, self->m_endAngle);
  filer->writeInt16(70, self->m_reversed ? 1 : 0);
  filer->writeInt16(71, self->m_direction);
  filer->writeInt16(72, self->m_alignment);
  filer->writeInt16(73, self->m_side);
  filer->writeInt16(74, self->m_bold ? 1 : 0);
  filer->writeInt16(75, self->m_italic ? 1 : 0);
  filer->writeInt16(76, self->m_underlined ? 1 : 0);
  filer->writeInt16(77, self->m_charset);
  filer->writeInt16(78, self->m_pitchAndFamily);
  filer->writeInt16(79, self->m_shx ? 1 : 0);
  filer->writeInt32(90, self->m_textColorIndex);
  filer->writeVector3d(210, self->m_normal);
  filer->writeUInt8(280, static_cast<OdUInt8>(self->m_auxiliary));
  filer->writeObjectId(330, self->m_arcId);
  (void)versionOf;
}

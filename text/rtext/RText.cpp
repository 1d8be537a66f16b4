/*
 * Keeps a source string and computes the shown characters from it, as an expression's value or a
 * file's contents, when the entity is drawn. Setters, field readers and the in-place transform
 * change the fields of RTextImpl and clear m_laidOut. The next draw goes through shownMText, which
 * computes the text again if that flag is clear and builds a temporary MText that does the real
 * measuring and drawing. The DWG and DXF pairs below file the source string, not the computed
 * text, so a reader and its writer must be changed together.
 */
#include "text/mtext/OdDbMTextImpl.h"
#include "text/rtext/RText.h"

#include <cmath>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/fields/OdDiesel.h"
#include "text/mtext/OdDbMText.h"

ODRX_DEFINE_MEMBERS(RText, OdDbEntity, OD_T("RText"), RText::newPairedObject, 23, 0, 0, OD_T("RTEXT"),
                    OD_T("RText|AutoCAD Express Tool|expresstools@rastova.invalid"), 131)

namespace {

const OdChar* const kMarker = OD_T("RText");
const OdChar* const kFileError = OD_T("RTEXT: file open error");
// A string this long or longer goes into DXF in chunks.
constexpr int kChunk = 250;

class RTextImpl : public OdDbEntityImpl {
 public:
  // R14 and older have no such entity: the saved file gets what it explodes to.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    OdDbEntityImpl::downgradeForSave(object, format, version);
    if (version > 21) return;
    if (OdDbEntity* entity = dynamic_cast<OdDbEntity*>(object)) buildSaveReplacement(entity, version, true);
  }

  // A null style is replaced by the database's first text style and the choice is remembered, so
  // even a const write or a draw can fill in m_styleId. Without a database the result stays null
  // and callers have to allow for that.
  OdDbObjectId resolvedStyleId() {
    if (m_styleId.isNull() && m_pDatabase) m_styleId = firstTextStyleId(m_pDatabase);
    return m_styleId;
  }

  // Need not be of unit length, since DWG reading stores it as it comes; xDirectionOf divides by
  // the length before use.
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdGePoint3d m_position;
  double m_rotation = 0.0;
  double m_height = 0.2;
  // Bits of RText::Flags. With 3, for example, the string is an expression and its value is shown
  // with the MText control characters escaped.
  OdInt16 m_flags = 0;
  // The expression when kDiesel is set, otherwise the name of the file to show.
  OdString m_string;
  OdDbObjectId m_styleId;
  // The shown text and box of the last layout.
  bool m_laidOut = false;
  // Valid while m_laidOut is set, and already escaped if kLiteralText was on, so it can go to the
  // MText as raw contents.
  OdString m_shown;
  double m_actualHeight = 0.0;
  double m_actualWidth = 0.0;
};

RTextImpl* implOf(const RText* text) { return static_cast<RTextImpl*>(OdDbObjectImpl::getImpl(text)); }

// For these filers the entity's own data is just the style reference. Reading and writing both ask
// here, which keeps the two sequences equal.
bool skipsClassFields(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

OdString styleNameOf(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  const OdDbSymbolTableRecord* record = dynamic_cast<const OdDbSymbolTableRecord*>(object.get());
  return record ? record->recordName() : OdString();
}

// The failures handled here come back as the message text instead of an exception, so the drawing
// shows the message where the contents would be.
OdString fileText(const OdString& name, OdDbDatabase* database) {
  if (name.isEmpty()) return OdString(kFileError);
  const OdString path = hostServicesFor(database).locateFile(name, database, 0);
  if (path.isEmpty()) return OdString(kFileError);
  OdRxSystemServices* services = systemServices();
  if (!services) return OdString(kFileError);
  OdSmartPtr<OdStreamBuf> stream;
  try {
    stream = services->createFileStream(path, 0x80000000u, 0x40, 3);
  } catch (const OdError&) {
    return OdString(kFileError);
  }
  if (stream.isNull()) return OdString(kFileError);
  const OdUInt64 length = stream->streamLength();
  // The whole file is held in memory: a large one is refused like one that cannot be opened.
  if (length > kRTextFileLimit) return OdString(kFileError);
  // The extra zero byte ends the text, because the conversion below gets a pointer and no length.
  // An empty file therefore gives an empty string, not the error text.
  std::vector<char> bytes(static_cast<std::size_t>(length) + 1, '\0');
  try {
    // The limit checked above is 1048576 bytes, so narrowing the length to 32 bits loses nothing.
    if (length) stream->readBytes(bytes.data(), static_cast<OdUInt32>(length));
  } catch (const OdError&) {
    return OdString(kFileError);
  }
  OdString text;
  text.assignAnsiText(bytes.data());
  return text;
}

// Plain characters for MText: its control characters stand for themselves.
OdString literalForMText(const OdString& text) {
  OdString out;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text.codeUnitAt(i);
    if (c == '\\' || c == '{' || c == '}') out.appendChar('\\');
    out.appendChar(c);
  }
  return out;
}

// Rotation zero is whatever direction perpendicular() picks for the plane; that vector is turned
// about the normal by m_rotation. The unit normal goes back through the reference so that the
// caller sets the same plane.
OdGeVector3d xDirectionOf(const RTextImpl* self, OdGeVector3d& unitNormal) {
  const double length = self->m_normal.length();
  // Written as a negated comparison so that a NaN length is refused along with a zero one.
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  unitNormal = self->m_normal / length;
  OdGeVector3d x = unitNormal.perpendicular();
  return x.transformBy(OdGeMatrix3d::makeRotationMatrix(self->m_rotation, unitNormal));
}

// The MText that shows the text: attached at its top left, no width limit.
OdDbMTextPtr shownMText(const RText* text, RTextImpl* self) {
  OdGeVector3d normal;
  const OdGeVector3d x = xDirectionOf(self, normal);
  // While the flag is set, the expression is not evaluated and the file not read again; redrawing
  // an unchanged entity reuses m_shown.
  if (!self->m_laidOut) {
    self->m_shown = text->contentText();
    if (self->m_flags & RText::kLiteralText) self->m_shown = literalForMText(self->m_shown);
    self->m_laidOut = true;
  }
  OdDbMTextPtr mtext = OdDbMText::createObject();
  const OdDbObjectId styleId = self->resolvedStyleId();
  if (!styleId.isNull()) mtext->setStyleId(styleId);
  double height = self->m_height;
  // Heights within 1e-10 of zero count as not given and take the text style's height. If that is
  // zero too, no height is set and the MText keeps the one it was created with.
  if (!(height > 1e-10 || height < -1e-10)) {
    height = 0.0;
    OdDbObjectPtr object = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForRead);
    if (!object.isNull()) {
      const OdDbTextStyleTableRecord* record = asTextStyleRecord(object.get());
      // A style id that leads to some other kind of object ends the layout with an exception. This
      // is checked only when the height has to come from the style.
      if (!record) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTextStyleTableRecord::desc());
      height = record->textHeight();
    }
  }
  mtext->setPlaneNormal(normal);
  mtext->setInsertionPoint(self->m_position);
  mtext->setXAxisDirection(x);
  if (height > 0.0) {
    mtext->setCharHeight(height);
  } else if (height < 0.0) {
    // A negative height is laid out as it is (the text turned half a turn about its position), which
    // the MText's own setter refuses.
    OdDbMTextImpl* shown = OdDbMTextImpl::getImpl(mtext.get());
    shown->textHeight = height;
    // The height was written past the setter, so the MText's cache has to be dropped by hand.
    shown->dropCache();
  }
  mtext->setAnchorPoint(1);
  mtext->setRawContents(self->m_shown);
  return mtext;
}

}  // namespace

RText::RText(OdDbObjectImpl* impl) : OdDbEntity(impl) {}

OdRxObjectPtr RText::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<RText, RTextImpl>::allocatePairedObject(), kOdAdopt);
}

RTextPtr RText::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return RTextPtr(OdObjectWithImpl<RText, RTextImpl>::allocatePairedObject(), kOdAdopt);
}

OdGePoint3d RText::position() const {
  requireReadable();
  return implOf(this)->m_position;
}
// Like the other setters it clears m_laidOut, so even a plain move makes the next draw evaluate
// the expression or read the file again.
void RText::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  implOf(this)->m_position = position;
  implOf(this)->m_laidOut = false;
}
double RText::rotation() const {
  requireReadable();
  return implOf(this)->m_rotation;
}
void RText::assignRotation(double rotation) {
  requireWritable();
  implOf(this)->m_rotation = rotation;
  implOf(this)->m_laidOut = false;
}
double RText::height() const {
  requireReadable();
  return implOf(this)->m_height;
}
// Zero and negative values are accepted; shownMText gives them their meaning.
void RText::assignHeight(double height) {
  requireWritable();
  implOf(this)->m_height = height;
  implOf(this)->m_laidOut = false;
}
OdInt16 RText::flags() const {
  requireReadable();
  return implOf(this)->m_flags;
}
void RText::assignFlags(OdInt16 flags) {
  requireWritable();
  implOf(this)->m_flags = flags;
  implOf(this)->m_laidOut = false;
}
OdString RText::stringValue() const {
  requireReadable();
  return implOf(this)->m_string;
}
void RText::assignStringValue(const OdString& value) {
  requireWritable();
  implOf(this)->m_string = value;
  implOf(this)->m_laidOut = false;
}

// Computes the text anew on each call and neither reads nor fills m_shown. Escaping for
// kLiteralText is left to shownMText, so callers get the characters as they are.
OdString RText::contentText() const {
  requireReadable();
  const RTextImpl* self = implOf(this);
  if (self->m_flags & kDiesel) {
    OdString result;
    evaluateDieselForDatabase(self->m_string, result, self->m_pDatabase);
    return result;
  }
  return fileText(self->m_string, self->m_pDatabase);
}

bool RText::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw || !worldDraw->worldGeometry()) return true;
  RTextImpl* self = implOf(this);
  // An entity outside a database takes the one being drawn and keeps it, because style lookup,
  // expression evaluation and the file search all use m_pDatabase.
  if (!self->m_pDatabase) self->m_pDatabase = entdraw::drawingDatabaseFor(this, worldDraw);
  OdDbMTextPtr mtext = shownMText(this, self);
  // When extents are being gathered, the MText's box is declared instead of drawing its
  // characters. An empty text has no box and declares nothing.
  if (worldDraw->regenerationKind() == kGiRegenForExtents) {
    OdGeExtents3d box;
    if (mtext->geometricExtents(box) == eOk && box.isNonEmpty()) {
      self->m_actualWidth = mtext->measuredWidth();
      self->m_actualHeight = mtext->measuredHeight();
      worldDraw->worldGeometry()->declareDrawableBox(box.minPoint(), box.maxPoint());
    }
    return true;
  }
  mtext->produceWorldGeometryImpl(worldDraw);
  return true;
}

OdResult RText::geometricExtents(OdGeExtents3d& extents) const { return extentsAsDrawn(extents); }

OdResult RText::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  RTextImpl* self = implOf(this);
  self->m_laidOut = false;
  // Works on a copy, because transformBy changes the vector in place and the old normal must
  // survive if the new one collapses.
  const OdGeVector3d normal = OdGeVector3d(self->m_normal).transformBy(xform);
  const double length = normal.length();
  // A matrix that flattens the normal to nothing leaves the old one, since a zero normal would
  // make xDirectionOf throw.
  if (length > 1e-10) self->m_normal = normal / length;
  self->m_position.transformBy(xform);
  // Scaling by 2 turns a height of 0.2 into 0.4; with unequal scales the largest one counts.
  self->m_height *= xform.largestAxisScale();
  transformXDataPoints(this, xform);
  return eOk;
}

// The scale check applies to copies; applyTransformDefault takes any matrix. The copying itself is
// left to the base class.
OdResult RText::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  if (!xform.isOrthogonalUniformScale(OdGeTolerance{1e-10, 1e-10})) return eCannotTransformByNonUniformScalingMatrix;
  return OdDbEntity::transformedCopyDefault(xform, copy);
}

// -------------------------------------------------------------------------------------------------
// Filing

OdResult RText::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  RTextImpl* self = implOf(this);
  self->m_laidOut = false;
  if (skipsClassFields(filer)) {
    self->m_styleId = filer->readHardPointerRef();
    return eOk;
  }
  // DWG data has no field tags, so the order and types here must stay those of writeDwgFields.
  self->m_position = filer->readPoint3d();
  self->m_normal = filer->readVector3d();
  self->m_rotation = filer->readDouble();
  self->m_height = filer->readDouble();
  self->m_flags = filer->readInt16();
  self->m_string = filer->readString();
  self->m_styleId = filer->readHardPointerRef();
  // An entity read without a database takes its style's, so that the text can be computed before
  // it is added anywhere.
  if (!self->m_pDatabase && !self->m_styleId.isNull()) self->m_pDatabase = self->m_styleId.databasePtr();
  return eOk;
}

void RText::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  RTextImpl* self = implOf(this);
  if (skipsClassFields(filer)) {
    // Resolving here means that a missing style is filed as the first text style whenever a
    // database is known.
    filer->writeHardPointerRef(self->resolvedStyleId());
    return;
  }
  filer->writePoint3d(self->m_position);
  filer->writeVector3d(self->m_normal);
  filer->writeDouble(self->m_rotation);
  filer->writeDouble(self->m_height);
  filer->writeInt16(self->m_flags);
  filer->writeString(self->m_string);
  filer->writeHardPointerRef(self->resolvedStyleId());
}

OdResult RText::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without this subclass marker next in the data the fields stay as they were, and that still
  // counts as success.
  if (!filer->isAtSubclassMarker(OdString(kMarker))) return eOk;
  RTextImpl* self = implOf(this);
  self->m_laidOut = false;
  // Gathers the group 3 chunks until group 1 brings the end. Only group 1 stores into m_string, so
  // chunks without it leave the old string.
  OdString collected;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 3: collected += filer->readString(); break;
      case 1:
        collected += filer->readString();
        self->m_string = collected;
        break;
      case 7: {
        OdDbDatabase* db = self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase();
        const OdDbObjectId id = textStyleIdByName(db, filer->readString());
        // An unknown style name is dropped; if no style was set before, resolvedStyleId later
        // picks the first one.
        if (!id.isNull()) self->m_styleId = id;
        break;
      }
      case 10: self->m_position = filer->readPoint3d(); break;
      case 40: self->m_height = filer->readDouble(); break;
      case 50: self->m_rotation = filer->readAngle(); break;
      case 70: self->m_flags = filer->readInt16(); break;
      case 210: {
        OdGeVector3d normal;
        normalizeLoadedVector(normal, filer->readVector3d(), filerAuditInfo(filer), ownId());
        self->m_normal = normal;
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void RText::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFields(filer);
  RTextImpl* self = implOf(this);
  filer->writeString(100, OdString(kMarker));
  filer->writePoint3d(10, self->m_position);
  // Reading leaves m_normal alone when no 210 group comes, so leaving it out relies on the reader
  // starting from the default Z axis. A bag filer gets it in any case.
  if (filer->kindOfFiler() == OdDbFiler::kBagFiler || !self->m_normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0)))
    filer->writeVector3d(210, self->m_normal);
  filer->writeAngle(50, self->m_rotation);
  filer->writeDouble(40, self->m_height);
  filer->writeString(7, styleNameOf(self->resolvedStyleId()));
  filer->writeInt16(70, self->m_flags);
  const OdString& text = self->m_string;
  const int length = text.getLength();
  int at = 0;
  // Chunks of at least 250 characters, never splitting a surrogate pair; the last one is group 1.
  while (length - at > kChunk) {
    // A string of 600 characters gives two groups 3 of 250 and a group 1 with the last 100.
    int end = at + kChunk;
    if (end < length && text.codeUnitAt(end - 1) >= 0xD800 && text.codeUnitAt(end - 1) < 0xDC00) ++end;
    // Reached when the step over a surrogate pair uses up the string: 251 units with a pair at the
    // end go whole into group 1 instead of leaving it empty.
    if (end >= length) break;
    OdString chunk;
    chunk.assignChars(text.c_str() + at, end - at);
    filer->writeString(3, chunk);
    at = end;
  }
  OdString last;
  // An empty string still writes its group 1, which readDxfFields needs to set m_string.
  last.assignChars(text.c_str() + at, length - at);
  filer->writeString(1, last);
}

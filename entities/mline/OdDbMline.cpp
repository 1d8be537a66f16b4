/*
 * Stores, files and audits a multiline: a row of vertices, each with a position, a direction, a
 * miter and parameter records for the elements of its style. The style supplies the element count
 * and the offsets, so the readers, the defaults and the audit repairs set the cached justification
 * offset back to kNotComputed, and justificationOffset() works it out again when asked. Edits are
 * caught up by a recompute when the object closes, except while the database is loading, when the
 * values stay as filed. A missing style is replaced by "Standard" or, failing that, by the first
 * entry of the style dictionary.
 */
#include "entities/mline/OdDbMline.h"
#include "entities/curves/OdDbEllipse.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/nongraphical/OdDbMlineStyleImpl.h"
#include "database/object/OdObjectHandle.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfCountedGroups.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODDB_DEFINE_MEMBERS(OdDbMline, OdDbMlineImpl, OdDbEntity, OdDbEntity)

namespace {

const OdChar* const kMlineMarker = OD_T("AcDbMline");

// The wording under which readDwgFields notes a multiline that it refuses; the handle and both
// counts are added there.
const OdDbRepairKind kElementCountOfStyle{
    "1 multiline whose element count is not its style's is left out: ",
    " multilines whose element count is not their style's are left out, the first ",
    OdDbRepairKind::Detail::kInParentheses, 40};

OdDbMlineImpl* mlineImpl(const OdDbMline* object) { return OdDbMlineImpl::getImpl(object); }

OdInt16 fileFlags(const OdDbMlineImpl* self) {
  // Bit 0 is not taken from m_flags but derived from whether there are vertices; only bits 1 to 3
  // are carried over. With vertices, 0x13 becomes 0x02 | 1 = 3; without them it becomes 2.
  return static_cast<OdInt16>((self->m_flags & 0x000E) | (self->m_vertices.isEmpty() ? 0 : 1));
}

// Null without a database or when the style dictionary does not open, so callers test the result
// before they use it.
OdDbObjectId standardStyleId(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(db->idOfMlineStyleDictionary(true).fetchObject());
  if (styles.isNull()) return OdDbObjectId();
  return styles->entryId(OdString(OD_T("Standard")));
}

// Runs after the DXF objects are read, when the styles exist.
class MlStyleDxfLoadResolver : public DxfLoadResolver {
 public:
  // Keeps the id and not a pointer, because the multiline may be closed or erased before resolve()
  // runs.
  explicit MlStyleDxfLoadResolver(const OdDbObjectId& mlineId) : m_mlineId(mlineId) {}
  void resolve() override {
    if (m_mlineId.isErasedOrMissing()) return;
    OdDbMlinePtr mline = OdDbMline::tryCast(m_mlineId.fetchObjectOrThrow(OdDb::kForWrite).heldObject());
    if (mline.isNull()) return;
    OdDbMlineImpl* self = mlineImpl(mline.get());
    self->m_styleId = standardStyleId(m_mlineId.databasePtr());
    // The fallback looks for "Standard" once more through the multiline's own database and then
    // takes the first style there is.
    if (self->m_styleId.isNull()) self->resolveDefaultStyle();
    // The null test matters: syncElementCountFromStyle() throws when the id does not open.
    if (!self->m_styleId.isNull()) self->syncElementCountFromStyle();
  }

 private:
  OdDbObjectId m_mlineId;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Implementation: style resolution and audit

void OdDbMlineImpl::resolveDefaultStyle() {
  // Assigned before the tests below, so the former style id is lost even when no replacement is
  // found. Callers must expect a null m_styleId afterwards.
  m_styleId = standardStyleId(m_pDatabase);
  if (!m_styleId.isNull() || !m_pDatabase) return;
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(m_pDatabase->idOfMlineStyleDictionary(true).fetchObject());
  if (styles.isNull()) return;
  OdDbDictionaryIteratorPtr it = styles->makeIterator(OdDbDictionary::kByItem);
  if (!it.isNull() && !it->isDone()) m_styleId = it->entryObjectId();
}

// Copies only the count; vertices and their element records are left alone. Throws when the style
// does not open or is an object of another class, so it needs a resolved m_styleId.
void OdDbMlineImpl::syncElementCountFromStyle() {
  OdDbObjectPtr object = m_styleId.fetchObjectOrThrow();
  OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(object.heldObject());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMlineStyle::desc());
  m_elementCount = static_cast<OdUInt8>(style->numElements());
  m_justificationOffset = kNotComputed;
}

// The offset of the style element that the justification lines up with: the largest for 0, the
// smallest for 2, and zero for 1. With elements at 0.5, 0 and -0.5 that gives 0.5, -0.5 and 0. The
// result is cached, and a null style id is resolved on the way, so a call can change the object.
double OdDbMlineImpl::justificationOffset() {
  if (m_justificationOffset != kNotComputed) return m_justificationOffset;
  if (m_styleId.isNull()) resolveDefaultStyle();
  double offset = 0.0;
  OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(m_styleId.fetchObject().heldObject());
  if (m_justification != 1 && !style.isNull()) {
    const OdArray<OdDbMlineStyleElement>& elements = OdDbMlineStyleImpl::getImpl(style.get())->m_elements;
    for (OdUInt32 i = 0; i < elements.length(); ++i) {
      const double o = elements[i].offset;
      // The first element is taken whatever its value. Starting from 0.0 instead would give a
      // wrong maximum for a style whose offsets are all negative, such as -1 and -2, where the
      // answer is -1.
      if (i == 0 || (m_justification == 0 ? o > offset : o < offset)) offset = o;
    }
  }
  m_justificationOffset = offset;
  return offset;
}

// Empties the records but keeps the vertices with their positions, directions and miters.
void OdDbMlineImpl::clearElementRecords() {
  for (OdUInt32 i = 0; i < m_vertices.length(); ++i) m_vertices[i].elements.clear();
}

// Checks justification, then style, then element count. The order matters, because the count can
// only be compared once a style is open, possibly the one just put in as a repair. Without the fix
// setting, errors are reported and counted but the multiline stays as it is.
void OdDbMlineImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbEntityImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbMlinePtr self = OdDbMline::tryCast(m_id.fetchObject().heldObject());
  if (self.isNull()) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  // The field is unsigned, so testing the upper end covers the whole range 0 to 2.
  if (m_justification > 2) {
    ++errors;
    auditInfo->reportObjectError(self.get(),
                                 host.formatCodeMessage(eMsgJustificationD, static_cast<int>(m_justification)),
                                 host.formatCodeMessage(eMsgNotDD, 0, 2), host.formatCodeMessage(eMsgSetToD, 0));
    if (fix) {
      m_justification = 0;
      m_justificationOffset = kNotComputed;
    }
  }
  // Tells two failures apart: an id that opens nothing gives a null style, which is repaired
  // below, while an object of another class throws and ends the audit of this multiline.
  auto openStyle = [&]() {
    OdDbObjectPtr object = m_styleId.fetchObject();
    OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(object.heldObject());
    if (!object.isNull() && style.isNull())
      throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMlineStyle::desc());
    return style;
  };
  OdDbMlineStylePtr style = openStyle();
  if (style.isNull()) {
    ++errors;
    auditInfo->reportObjectError(self.get(), host.formatCodeMessage(eMsgMLineStyleIdLs, describeObjectId(m_styleId)),
                                 host.errorText(eMsgInvalid), OdString(OD_T("Standard")));
    if (fix) {
      resolveDefaultStyle();
      m_justificationOffset = kNotComputed;
      // Opened again so that the count check below runs against the replacement in the same pass.
      style = openStyle();
    }
  }
  if (!style.isNull()) {
    const int styleCount = style->numElements();
    if (styleCount != m_elementCount) {
      ++errors;
      auditInfo->reportObjectError(
          self.get(), host.formatCodeMessage(eMsgTheNumberOfElementsInMLineStyleD, static_cast<int>(m_elementCount)),
          host.errorText(eMsgInvalid), host.formatCodeMessage(eMsgSetToD, styleCount));
      if (fix) {
        m_elementCount = static_cast<OdUInt8>(styleCount);
        // The old records were laid out for the former count, so they go before everything is
        // computed anew for the style's count.
        clearElementRecords();
        recomputeAll();
      }
    }
  }
  auditInfo->countFoundErrors(errors);
  if (fix) auditInfo->countFixedErrors(errors);
}

void OdDbMlineImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  downgradeToSaveReplacement(this, object, format, version);
}

void OdDbMlineImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  // The link check needs a database, both for the repair and for its current multiline style,
  // which is passed as the last argument.
  if (m_pDatabase)
    odDbDropLinkOfWrongKind(m_pDatabase, OdString(OD_T("multiline style link")), m_id, m_styleId,
                            OD_T("AcDbMlineStyle"), m_pDatabase->getCMLSTYLE());
}

// ---------------------------------------------------------------------------------------------------
// The entity

OdDbMlinePtr OdDbMline::createObject() {
  // desc() is null until the class has been registered, so a call before that throws instead of
  // allocating.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbMlinePtr(allocatePairedObject(), kOdAdopt);
}

OdDbMlinePtr OdDbMline::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbMlinePtr();
  return OdDbMlinePtr::cast(object);
}

int OdDbMline::numVertices() const {
  requireReadable();
  return static_cast<int>(mlineImpl(this)->m_vertices.length());
}

OdGePoint3d OdDbMline::vertexAt(int index) const {
  requireReadable();
  const OdDbMlineImpl* self = mlineImpl(this);
  // The sign is tested before the cast; a negative index turned into an unsigned one would be a
  // huge number. An index outside the range gives a default point and no error.
  if (index < 0 || static_cast<OdUInt32>(index) >= self->m_vertices.length()) return OdGePoint3d();
  return self->m_vertices[static_cast<OdUInt32>(index)].position;
}

// The position is stored first, because the update that follows works from the vertices as they
// now stand.
void OdDbMline::moveVertexAt(int index, const OdGePoint3d& point) {
  requireWritable();
  OdDbMlineImpl* self = mlineImpl(this);
  if (index >= 0 && static_cast<OdUInt32>(index) < self->m_vertices.length())
    self->m_vertices[static_cast<OdUInt32>(index)].position = point;
  self->updateAfterVertexMove(index);
}

void OdDbMline::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  // Without a database the multiline keeps the style, justification and scale it already has.
  if (!database) return;
  OdDbMlineImpl* self = mlineImpl(this);
  self->m_styleId = database->getCMLSTYLE();
  self->m_justification = static_cast<OdUInt8>(database->getCMLJUST());
  self->m_scale = database->getCMLSCALE();
  // Style and justification both enter the offset, so an earlier cached value no longer holds.
  self->m_justificationOffset = OdDbMlineImpl::kNotComputed;
}

void OdDbMline::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  // Recomputing is limited to objects really edited in this opening; an erased one needs no
  // geometry, and undo brings back its own stored values.
  if (!changedFlagSet() || isErasedChecked() || flagTwoSet() || changedByUndo()) return;
  OdDbDatabase* db = residentDatabase();
  // During loading the filed directions, miters and element records stand as read, and the style
  // may not be there yet to compute from.
  if (db && db->isBeingLoaded()) return;
  mlineImpl(this)->recomputeAll();
}

// The order of the fields is the file form and must match readDwgFields step by step: the element
// count comes before the vertices, since it tells the reader how many records each vertex has, and
// the style comes last.
void OdDbMline::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  const OdDbMlineImpl* self = mlineImpl(this);
  filer->writeDouble(self->m_scale);
  filer->writeUInt8(self->m_justification);
  filer->writePoint3d(self->m_basePoint);
  writeNormalizedExtrusion(filer, self->m_normal);
  filer->writeInt16(fileFlags(self));
  filer->writeUInt8(self->m_elementCount);
  filer->writeInt32(static_cast<OdInt32>(self->m_vertices.length()));
  for (const OdDbMlineVertex& vertex : self->m_vertices) {
    filer->writePoint3d(vertex.position);
    filer->writeVector3d(vertex.direction);
    filer->writeVector3d(vertex.miter);
    // As many records as the element count says, so that the reader stays in step.
    for (OdUInt32 e = 0; e < self->m_elementCount; ++e) {
      static const OdDbMlineElementParams kEmpty;
      // A vertex short of records is padded with empty ones and surplus records are left out. With
      // a count of 3 and two records, the third goes out as two zero counts.
      const OdDbMlineElementParams& p = e < vertex.elements.length() ? vertex.elements[e] : kEmpty;
      filer->writeInt16(static_cast<OdInt16>(p.segmentParams.length()));
      for (double v : p.segmentParams) filer->writeDouble(v);
      filer->writeInt16(static_cast<OdInt16>(p.fillParams.length()));
      for (double v : p.fillParams) filer->writeDouble(v);
    }
  }
  filer->writeHardPointerRef(self->m_styleId);
}

OdResult OdDbMline::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbMlineImpl* self = mlineImpl(this);
  self->m_scale = filer->readDouble();
  self->m_justification = filer->readUInt8();
  self->m_basePoint = filer->readPoint3d();
  readNormalizedExtrusion(filer, self->m_normal);
  self->m_flags = filer->readInt16();
  self->m_elementCount = filer->readUInt8();
  // A vertex takes at least nine bit-coded doubles and two counts per element record.
  const OdUInt32 count = filed::readDwgItemCount(filer, 18 + 4 * static_cast<OdUInt64>(self->m_elementCount));
  // The object may already hold vertices when it is read again, and the loop only appends.
  self->m_vertices.clear();
  for (OdUInt32 i = 0; i < count; ++i) {
    OdDbMlineVertex vertex;
    vertex.position = filer->readPoint3d();
    vertex.direction = filer->readVector3d();
    vertex.miter = filer->readVector3d();
    for (OdUInt32 e = 0; e < self->m_elementCount; ++e) {
      OdDbMlineElementParams p;
      // Each count is checked against the filer before its loop, at no less than 2 bits a double,
      // so that a damaged count does not drive the loop.
      const OdUInt32 segments = filed::checkDwgItemCount(filer, filer->readInt16(), 2);
      for (OdUInt32 k = 0; k < segments; ++k) p.segmentParams.append(filer->readDouble());
      const OdUInt32 fills = filed::checkDwgItemCount(filer, filer->readInt16(), 2);
      for (OdUInt32 k = 0; k < fills; ++k) p.fillParams.append(filer->readDouble());
      vertex.elements.append(p);
    }
    self->m_vertices.append(vertex);
  }
  self->m_styleId = filer->readHardPointerRef();
  if (self->m_styleId.isNull()) {
    // Only reading from a file reports the missing style; other filers, such as those for copying
    // or undo, go straight to the default.
    OdDbAuditInfo* audit = filer->kindOfFiler() == OdDbFiler::kFileFiler ? filerAuditInfo(filer) : nullptr;
    if (audit) {
      // The object may not belong to a database yet while it is read; the filer's target then
      // supplies the host services.
      OdDbHostAppServices& host = hostServicesFor(self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase());
      audit->reportNamedError(describeObject(this),
                              host.formatCodeMessage(eMsgMLineStyleIdLs, describeObjectId(OdDbObjectId())),
                              host.errorText(eMsgInvalid), OdString(OD_T("Standard")));
      audit->countFoundErrors(1);
      audit->countFixedErrors(1);
    }
    self->resolveDefaultStyle();
  } else if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    // A record's element records follow its own count: of another count than its style's, they
    // cannot be told apart (the DXF groups of each are), and the multiline is left out.
    OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(self->m_styleId.fetchObject().get());
    // A style that does not open passes here, since there is nothing to compare with; auditImpl()
    // deals with it later. A multiline of 3 elements whose style has 2 is noted as "3 elements,
    // its style's 2" and refused.
    if (!style.isNull() && style->numElements() != self->m_elementCount) {
      OdString detail;
      detail.printFormatted(OD_T("%d elements, its style's %d"), int(self->m_elementCount), style->numElements());
      odDbNoteRepair(self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase(), kElementCountOfStyle,
                     OdDbRepair{OD_T("MLINE"), handleToText(self->m_id.handleValue()), detail});
      return eInvalidInput;
    }
  }
  self->m_justificationOffset = OdDbMlineImpl::kNotComputed;
  return eOk;
}

void OdDbMline::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  // For R12 and earlier nothing is written here, not even the common entity groups.
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  OdDbEntity::writeDxfFields(filer);
  const OdDbMlineImpl* self = mlineImpl(this);
  filer->writeString(100, OdString(kMlineMarker));
  OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(self->m_styleId.fetchObject().heldObject());
  // Group 2 needs the name of the style, so a style that does not open ends the writing with an
  // error and not with an empty name.
  if (style.isNull()) throw OdError(eMLineStyleIsInvalid);
  filer->writeString(2, style->name());
  filer->writeObjectId(340, self->m_styleId);
  filer->writeDouble(40, self->m_scale);
  filer->writeInt16(70, static_cast<OdInt16>(self->m_justification));
  filer->writeInt16(71, fileFlags(self));
  filer->writeInt16(72, static_cast<OdInt16>(self->m_vertices.length()));
  filer->writeInt16(73, static_cast<OdInt16>(self->m_elementCount));
  filer->writePoint3d(10, self->m_basePoint, 16);
  filer->writeVector3d(210, self->m_normal);
  for (const OdDbMlineVertex& vertex : self->m_vertices) {
    filer->writePoint3d(11, vertex.position, 16);
    filer->writeVector3d(12, vertex.direction, 16);
    filer->writeVector3d(13, vertex.miter, 16);
    // Writes the records that exist, without the padding of the DWG form: each group 74 opens a
    // record of its own, so a reader needs no count to stay in step.
    for (const OdDbMlineElementParams& p : vertex.elements) {
      filer->writeInt16(74, static_cast<OdInt16>(p.segmentParams.length()));
      for (double v : p.segmentParams) filer->writeDouble(41, v, 16);
      filer->writeInt16(75, static_cast<OdInt16>(p.fillParams.length()));
      for (double v : p.fillParams) filer->writeDouble(42, v);
    }
  }
}

OdResult OdDbMline::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without the multiline's own section is accepted, and the object keeps the values it had.
  if (!filer->isAtSubclassMarker(OdLiteralString(kMlineMarker))) return eOk;
  OdDbMlineImpl* self = mlineImpl(this);
  self->m_vertices.clear();
  OdDbAuditInfo* audit = filerAuditInfo(filer);
  // The values counted by 74 (41 each) and 75 (42 each): the first group of another code ends them.
  auto readCounted = [filer](OdArray<double>& values, int code) {
    // A count of zero or below reads no values.
    const int n = filer->readInt16();
    OdDbDxfCountedGroups groups(filer);
    double value = 0.0;
    for (int i = 0; i < n && groups.real(code, value); ++i) values.append(value);
    if (!groups.stopped()) filer->skipUncountedGroups({code});
  };
  // Both pointers reach into the arrays being filled, so they are taken anew after each append or
  // resize, which can move the storage. Null means that no vertex or record is open yet.
  OdDbMlineVertex* current = nullptr;
  OdDbMlineElementParams* lastRecord = nullptr;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: self->m_basePoint = filer->readPoint3d(); break;
      case 11:
        self->m_vertices.append(OdDbMlineVertex());
        current = &self->m_vertices[self->m_vertices.length() - 1];
        // A group 75 ahead of the new vertex's first 74 would otherwise add fill values to the
        // previous vertex's last record.
        lastRecord = nullptr;
        current->position = filer->readPoint3d();
        break;
      case 12:
        // Groups 12, 13 and 74 belong to the vertex opened by the last 11; before the first one
        // they are not stored.
        if (current) current->direction = filer->readVector3d();
        break;
      case 13:
        if (current) current->miter = filer->readVector3d();
        break;
      case 40: self->m_scale = filer->readDouble(); break;
      case 70: self->m_justification = static_cast<OdUInt8>(filer->readInt16()); break;
      case 71: self->m_flags = filer->readInt16(); break;
      // The count can only shorten the list. In the usual order it comes before the first 11 and
      // changes nothing; a 72 of 2 after five vertices keeps the first two, and later 11 groups
      // still append.
      case 72: {
        const int n = filer->readInt16();
        const OdUInt32 keep = n > 0 ? static_cast<OdUInt32>(n) : 0;
        if (self->m_vertices.length() > keep) {
          self->m_vertices.resize(keep);
          // The vertex that was open may have been cut off, so the last one kept takes its place.
          current = keep ? &self->m_vertices[keep - 1] : nullptr;
          lastRecord = nullptr;
        }
        break;
      }
      case 73: self->m_elementCount = static_cast<OdUInt8>(filer->readInt16()); break;
      case 74:
        if (!current) break;
        current->elements.append(OdDbMlineElementParams());
        lastRecord = &current->elements[current->elements.length() - 1];
        readCounted(lastRecord->segmentParams, 41);
        break;
      case 75:
        if (lastRecord) readCounted(lastRecord->fillParams, 42);
        break;
      case 210: {
        // Read into a separate vector first, so that the normal is set only through the
        // normalizing step, which gets the audit record and the id for its report.
        const OdGeVector3d read = filer->readVector3d();
        normalizeLoadedVector(self->m_normal, read, audit, self->m_id);
        break;
      }
      case 340: self->m_styleId = filer->readObjectId(); break;
      default: break;
    }
  }
  // Only group 340 links the style; the name in group 2 is not used, so a multiline with the name
  // alone also gets the default.
  if (self->m_styleId.isNull()) {
    OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer);
    OdSmartPtr<DxfLoadResolver> resolver = OdRxObjectImpl<MlStyleDxfLoadResolver>::createObject(self->m_id);
    if (loader) {
      // Under a DXF load the choice waits in the queue, because the styles are read after the
      // entities.
      loader->queueResolver(resolver.get());
    } else if (!self->m_id.isNull()) {
      resolver->resolve();
    } else {
      // Without an id the resolver could not find the multiline, so the same steps run directly on
      // this object.
      self->resolveDefaultStyle();
      if (!self->m_styleId.isNull()) self->syncElementCountFromStyle();
    }
    if (audit) {
      OdDbHostAppServices& host = hostServicesFor(self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase());
      audit->reportObjectError(this, host.formatCodeMessage(eMsgMLineStyleIdLs, describeObjectId(self->m_styleId)),
                               host.errorText(eMsgInvalid), OdString(OD_T("Standard")));
      audit->countFoundErrors(1);
      audit->countFixedErrors(1);
    }
  }
  self->m_justificationOffset = OdDbMlineImpl::kNotComputed;
  return eOk;
}

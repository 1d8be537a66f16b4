// The context data of hatches: the pattern and loops per annotation scale and their filing.

#include "hatch/OdDbHatchContextData.h"

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "database/annotation/OdDbObjectContext.h"

// Keeps a hatch's pattern lines, loops and strokes per annotation scale, with a derived record
// that adds viewport data, and files both in DWG and DXF. The protocol extension at the end picks
// the record kind from the context's collection, fills it from the hatch, rescales the pattern and
// adds the record to the object. Strokes are held in memory only: reading a record empties them.
// The derived record runs the base code first in copying, reading and writing, so its own fields
// follow the base fields in the data.
ODRX_DEFINE_MEMBERS(OdDbHatchScaleContextData, OdDbAnnotScaleObjectContextData, OD_T("AcDbHatchScaleContextData"),
                    odDbNewContextRecord<OdDbHatchScaleContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_HATCHSCALECONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)
ODRX_DEFINE_MEMBERS(OdDbHatchViewContextData, OdDbHatchScaleContextData, OD_T("AcDbHatchViewContextData"),
                    odDbNewContextRecord<OdDbHatchViewContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_HATCHVIEWCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)

namespace {

// These are the section names written with group 100 and expected by the readers; the first
// differs from the registered class name.
const OdChar* const kScaleMarker = OD_T("AcDbHatchObjectContextData");
const OdChar* const kViewMarker = OD_T("AcDbHatchViewContextData");

// The loop's kind bits: a polyline loop is filed per scale as a polyline only when it is marked
// as kept in the context.
bool filedAsPolyline(const OdDbHatchImpl::Loop& loop) {
  return loop.isPolyline() && (loop.flags & OdDbHatch::kPolylineInContext) != 0;
}

// Such a loop is filed as its flags and an empty mark. A polyline loop with flags 0x2 counts as
// empty even when it has vertices, one with 0x202 is filed with them, and an edge loop with
// geometry is always filed in full.
bool filedWithoutGeometry(const OdDbHatchImpl::Loop& loop) {
  if (!loop.hasGeometry()) return true;
  return loop.isPolyline() ? !filedAsPolyline(loop) : false;
}

// The object as a hatch (of any derived class); null otherwise.
const OdDbHatch* asHatch(const OdRxObject* object) {
  if (!object || !OdDbHatch::desc()) return nullptr;
  const OdRxClass* cls = object->classDescriptor();
  return cls && cls->isDerivedFromClass(OdDbHatch::desc()) ? static_cast<const OdDbHatch*>(object) : nullptr;
}

// Keeps the x and y rows of the matrix and takes the translation from column 3. Whatever z would
// contribute is dropped, so the result suits points in the plane only.
OdGeFlatMatrix flatPart(const OdGeMatrix3d& p) {
  OdGeFlatMatrix f;
  f.entry[0][0] = p(0, 0);
  f.entry[0][1] = p(0, 1);
  f.entry[0][2] = p(0, 3);
  f.entry[1][0] = p(1, 0);
  f.entry[1][1] = p(1, 1);
  f.entry[1][2] = p(1, 3);
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The scale record.

OdDbHatchScaleContextDataPtr OdDbHatchScaleContextData::createObject() {
  return OdDbHatchScaleContextDataPtr(new OdDbHatchScaleContextData(), kOdAdopt);
}

void OdDbHatchScaleContextData::takeStrokes(OdGeFlatPointArray& starts, OdGeFlatPointArray& ends) const {
  starts = m_strokeStarts;
  ends = m_strokeEnds;
}

void OdDbHatchScaleContextData::storeStrokes(const OdGeFlatPointArray& starts, const OdGeFlatPointArray& ends) {
  m_strokeStarts = starts;
  m_strokeEnds = ends;
  // State 1 goes with strokes handed in from outside; both readers set it back to 0 when they
  // empty the arrays.
  m_strokeState = 1;
}

void OdDbHatchScaleContextData::strokeAt(OdUInt32 index, OdGeFlatPoint& start, OdGeFlatPoint& end) const {
  // Starts and ends are parallel arrays, so the index must be valid in both.
  if (index >= m_strokeStarts.length() || index >= m_strokeEnds.length()) throw OdError_InvalidIndex();
  start = m_strokeStarts[index];
  end = m_strokeEnds[index];
}

void OdDbHatchScaleContextData::transformBy(const OdGeMatrix3d& xform) {
  // Checked before anything is changed, so a record with too few end points throws with its
  // strokes, pattern and loops untouched.
  if (m_strokeEnds.length() < m_strokeStarts.length()) throw OdError_InvalidIndex();
  const OdGeFlatMatrix f = flatPart(xform);
  for (OdUInt32 i = 0; i < m_strokeStarts.length(); ++i) {
    m_strokeStarts[i].transformBy(f);
    m_strokeEnds[i].transformBy(f);
  }
  for (OdHatchPatternLine& line : m_patternLines) line.transformBy(f);
  // Loops take the full 3d matrix, unlike the strokes and pattern lines above. The scale
  // reciprocal and the reference direction are not transformed.
  for (OdDbHatchImpl::Loop& loop : m_loops) transformLoop(loop, xform, false);
}

// Another record is copied whole. A hatch gives only its pattern lines, and the scale comes from
// this record's own context; the loops stay as they were. Null or any other object changes
// nothing.
void OdDbHatchScaleContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source) return;
  if (const auto* other = dynamic_cast<const OdDbHatchScaleContextData*>(source)) {
    if (other != this) copyRecordFrom(*other);
    return;
  }
  const OdDbHatch* hatch = asHatch(source);
  if (!hatch) return;
  m_patternLines = OdDbHatchImpl::getImpl(hatch)->m_patternLines;
  double factor = 0.0;
  // A ratio of 0.02 stores 50. Without a context, or with a ratio close to zero, the previous
  // reciprocal stays, which avoids a division by zero.
  if (context() && context()->scaleRatio(factor) == eOk && std::fabs(factor) > 1e-10) m_scaleReciprocal = 1.0 / factor;
}

OdDbObjectContextDataPtr OdDbHatchScaleContextData::duplicate() const {
  OdDbHatchScaleContextDataPtr copy = createObject();
  copy->copyRecordFrom(*this);
  // The copied base fields may carry the default flag; it is cleared after the copy so that the
  // duplicate does not count as a default record.
  copy->setDefaultFlag(false);
  return OdDbObjectContextDataPtr(copy.get());
}

void OdDbHatchScaleContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  const auto* other = dynamic_cast<const OdDbHatchScaleContextData*>(&source);
  // A source of another record kind has given its base fields by now, and this record's own fields
  // keep their values.
  if (!other || other == this) return;
  m_patternLines = other->m_patternLines;
  m_scaleReciprocal = other->m_scaleReciprocal;
  m_referenceDirection = other->m_referenceDirection;
  m_loops = other->m_loops;
  m_strokeStarts = other->m_strokeStarts;
  m_strokeEnds = other->m_strokeEnds;
  m_strokeState = other->m_strokeState;
}

// The order of the reads must match writeDwgRecordFields exactly, as DWG fields carry no codes to
// tell them apart.
void OdDbHatchScaleContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  readHatchPatternLinesDwg(filer, m_patternLines);
  m_scaleReciprocal = filer->readDouble();
  m_referenceDirection = filer->readVector3d();
  // Every loop takes at least its flags and its empty bit.
  const OdUInt32 count = filed::readDwgItemCount(filer, 33);
  m_loops.clear();
  // The reservation is capped, so a huge count in the data does not claim memory before the loops
  // have been read.
  m_loops.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    m_loops.append(OdDbHatchImpl::Loop());
    m_loops.last().readDwgGeometry(filer, false);
  }
  // Strokes are not in the data, and those of the earlier contents would not fit the new pattern
  // and loops.
  m_strokeStarts.clear();
  m_strokeEnds.clear();
  m_strokeState = 0;
}

void OdDbHatchScaleContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  writeHatchPatternLinesDwg(filer, m_patternLines);
  filer->writeDouble(m_scaleReciprocal);
  filer->writeVector3d(m_referenceDirection);
  filer->writeInt32(static_cast<OdInt32>(m_loops.length()));
  for (const OdDbHatchImpl::Loop& loop : m_loops) loop.writeDwgGeometry(filer, false);
}

// Returns false when the section marker is not next, and true at the end of the data or at the
// next section. The lists are emptied before the marker is tested, so a false result also leaves
// no old loops, lines or strokes behind.
bool OdDbHatchScaleContextData::readScaleDxfSection(OdDbDxfFiler* filer) {
  m_loops.clear();
  m_patternLines.clear();
  m_strokeStarts.clear();
  m_strokeEnds.clear();
  m_strokeState = 0;
  if (!filer->isAtSubclassMarker(OdString(kScaleMarker))) return false;
  bool countSeen = false;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: m_referenceDirection = filer->readVector3d(); break;
      case 40: m_scaleReciprocal = filer->readDouble(); break;
      case 78: readHatchPatternLinesDxf(filer, m_patternLines); break;
      // Group 90 has two meanings: the first one is the loop count, each later one opens a loop
      // with its flags. The values 2, 514, 1 therefore announce two loops and create one with
      // flags 514 and one with flags 1.
      case 90: {
        const OdInt32 value = filer->readInt32();
        if (!countSeen) {
          // Only a hint of the list's length: the loops come with their own flags.
          countSeen = true;
          if (value > 0) m_loops.reserve(filed::cappedReserve(static_cast<OdUInt64>(value)));
          break;
        }
        m_loops.append(OdDbHatchImpl::Loop());
        m_loops.last().flags = value;
        break;
      }
      // Belongs to the loop opened last. Its flags have been read by then and decide whether
      // vertices or edges follow: 514 (0x202) leads to a polyline, 1 to edges. A mark before the
      // first loop is ignored.
      case 290: {
        const bool empty = filer->readBool();
        if (empty || m_loops.isEmpty()) break;
        OdDbHatchImpl::Loop& loop = m_loops.last();
        if (filedAsPolyline(loop)) {
          loop.polyline = new OdGeSegmentChain2d();
          readHatchPolylineDxf(filer, *loop.polyline);
          break;
        }
        readHatchEdgesDxf(filer, loop.edgeList());
        break;
      }
      case 100:
        // The next section (the view record's) starts here.
        filer->replayCurrentItem();
        return true;
      default: break;
    }
  }
  return true;
}

// The result is not needed here, because no further section of this record depends on it.
void OdDbHatchScaleContextData::readDxfRecordFields(OdDbDxfFiler* filer) { readScaleDxfSection(filer); }

void OdDbHatchScaleContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  filer->writeString(100, OdString(kScaleMarker));
  writeHatchPatternLinesDxf(filer, m_patternLines);
  filer->writeDouble(40, m_scaleReciprocal);
  filer->writeVector3d(10, m_referenceDirection);
  // The count must come before the flags of the first loop, since the reader takes the first group
  // 90 for it.
  filer->writeInt32(90, static_cast<OdInt32>(m_loops.length()));
  for (const OdDbHatchImpl::Loop& loop : m_loops) {
    filer->writeInt32(90, loop.flags);
    const bool empty = filedWithoutGeometry(loop);
    filer->writeBool(290, empty);
    // The flags and the empty mark are then all there is of this loop; the reader still creates
    // it, so the number and order of the loops survive.
    if (empty) continue;
    if (loop.isPolyline()) {
      writeHatchPolylineDxf(filer, *loop.polyline);
      continue;
    }
    // An edge loop states its number of edges before them; the polyline branch above leaves its
    // layout to the shared polyline writer.
    const OdUInt32 count = loop.edges ? loop.edges->length() : 0;
    filer->writeInt32(93, static_cast<OdInt32>(count));
    for (OdUInt32 i = 0; i < count; ++i) writeHatchEdgeDxf(filer, (*loop.edges)[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// The view record.

OdDbHatchViewContextDataPtr OdDbHatchViewContextData::createObject() {
  return OdDbHatchViewContextDataPtr(new OdDbHatchViewContextData(), kOdAdopt);
}

// Accepts only another view record. A hatch as the source leaves this record unchanged, unlike in
// the scale record, where it supplies the pattern lines.
void OdDbHatchViewContextData::copyContentsFrom(const OdRxObject* source) {
  const auto* other = dynamic_cast<const OdDbHatchViewContextData*>(source);
  if (other && other != this) copyRecordFrom(*other);
}

OdDbObjectContextDataPtr OdDbHatchViewContextData::duplicate() const {
  // Created as a view record, since the inherited version would make a plain scale record and lose
  // the viewport fields.
  OdDbHatchViewContextDataPtr copy = createObject();
  copy->copyRecordFrom(*this);
  copy->setDefaultFlag(false);
  return OdDbObjectContextDataPtr(copy.get());
}

void OdDbHatchViewContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbHatchScaleContextData::copyRecordFrom(source);
  const auto* other = dynamic_cast<const OdDbHatchViewContextData*>(&source);
  // A plain scale record can be the source too: its shared fields are taken, and the viewport
  // fields here stay as they are.
  if (!other || other == this) return;
  m_viewportId = other->m_viewportId;
  m_viewVector = other->m_viewVector;
  m_viewAngle = other->m_viewAngle;
  m_viewFlag = other->m_viewFlag;
}

// The viewport fields follow the complete scale record, in the same order as the writer puts them.
void OdDbHatchViewContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  OdDbHatchScaleContextData::readDwgRecordFields(filer);
  m_viewportId = filer->readSoftPointerRef();
  m_viewVector = filer->readVector3d();
  m_viewAngle = filer->readDouble();
  m_viewFlag = filer->readBool();
}

void OdDbHatchViewContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  OdDbHatchScaleContextData::writeDwgRecordFields(filer);
  filer->writeSoftPointerRef(m_viewportId);
  filer->writeVector3d(m_viewVector);
  filer->writeDouble(m_viewAngle);
  filer->writeBool(m_viewFlag);
}

// Reads the scale section, then the view section. If either marker is missing, the viewport fields
// keep their values.
void OdDbHatchViewContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  if (!readScaleDxfSection(filer)) return;
  if (!filer->isAtSubclassMarker(OdString(kViewMarker))) return;
  while (!filer->atDataSectionEnd()) {
    // Groups 10 and 290 also occur in the scale section, as the reference direction and the empty
    // mark. Only the section being read tells the meanings apart, so the two loops cannot be
    // merged.
    switch (filer->nextGroupCode()) {
      case 10: m_viewVector = filer->readVector3d(); break;
      case 51: m_viewAngle = filer->readAngle(); break;
      case 290: m_viewFlag = filer->readBool(); break;
      case 330: m_viewportId = filer->readObjectId(); break;
      default: break;
    }
  }
}

void OdDbHatchViewContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  // Writes the complete scale section first, because the reader looks for the view marker only
  // after it.
  OdDbHatchScaleContextData::writeDxfRecordFields(filer);
  filer->writeString(100, OdString(kViewMarker));
  filer->writeObjectId(330, m_viewportId);
  filer->writeVector3d(10, m_viewVector);
  filer->writeAngle(51, m_viewAngle);
  filer->writeBool(290, m_viewFlag);
}

// ---------------------------------------------------------------------------------------------

namespace {

OdRxObjectPtr newHatchPE() { return OdRxObjectPtr(OdRxObjectImpl<OdDbObjectContextHatchPE>::createObject().get()); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbObjectContextHatchPE, OdDbObjectContextPE, OD_T("OdDbObjectContextHatchPE"), newHatchPE, 0, 0,
                    0, OD_T(""), OD_T(""), 0)

OdDbObjectContextDataPtr OdDbObjectContextHatchPE::createContextData(const OdDbObject* object,
                                                                     const OdDbObjectContext* context) const {
  // Null and objects that are not hatches throw here, whereas an unknown collection further down
  // gives a null record.
  if (!asHatch(object)) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, nullptr);
  // A record read from a drawing may come without its context: the scale record takes it.
  const OdString collection = context ? context->nameOfCollection() : OdString(OD_T("ACDB_ANNOTATIONSCALES"));
  const OdRxClass* kind = nullptr;
  if (collection == OdString(OD_T("ACDB_ANNOTATIONSCALES")))
    kind = OdDbHatchScaleContextData::desc();
  else if (collection == OdString(OD_T("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION")))
    kind = OdDbHatchViewContextData::desc();
  else
    return OdDbObjectContextDataPtr();
  // The record is made with its context before the copy, because copying from a hatch asks the
  // context for the scale ratio.
  OdDbObjectContextDataPtr data = newRecordOf(kind, context);
  data->copyContentsFrom(object);
  return data;
}

OdResult OdDbObjectContextHatchPE::addContext(OdDbObject* object, const OdDbObjectContext* context) const {
  // Tested before a record is built, so an object without a store costs nothing more.
  if (!storeOf(object, true)) return eNotImplementedYet;
  const OdDbObjectContextDataPtr made = createContextData(object, context);
  // The context belongs to neither of the two collections that hatches have records for.
  if (made.isNull()) return eNotApplicable;
  OdDbHatchScaleContextDataPtr data = OdDbHatchScaleContextDataPtr::cast(made.get());
  if (data.isNull()) throw OdError_NotThatKindOfClass(made->classDescriptor(), OdDbHatchScaleContextData::desc());
  OdHatchPattern lines = data->patternLinesOf();
  double factor = 0.0;
  // A record without pattern lines, or with no usable ratio, is added without rescaling.
  if (!lines.isEmpty() && data->fetchScaleFactor(factor) == eOk && std::fabs(factor) > 1e-10) {
    // The pattern of the scale: the hatch's own at the reciprocal of the ratio, about the first
    // line's base point, so that it keeps its size on paper.
    const double k = 1.0 / factor;
    const OdHatchPatternPoint base = lines[0].basePoint;
    // Scales by k and shifts so that the base point stays fixed. With a ratio of 0.5, k is 2; for
    // a base of (3, 4) the shift is (-3, -4), so (3, 4) maps to itself and (4, 4) to (5, 4).
    OdGeFlatMatrix f;
    f.entry[0][0] = k;
    f.entry[0][1] = 0.0;
    f.entry[0][2] = base.x * (1.0 - k);
    f.entry[1][0] = 0.0;
    f.entry[1][1] = k;
    f.entry[1][2] = base.y * (1.0 - k);
    // Every line uses the same fixed point, so the lines keep their positions relative to each
    // other, scaled by k.
    for (OdHatchPatternLine& line : lines) line.transformBy(f);
    data->assignPatternLines(lines);
  }
  return addRecord(object, context, made, nullptr, true);
}

// The scale class comes before the view class derived from it, and the extension is attached last
// because that needs its class descriptor. The hatch class must be registered already.
void odDbRegisterHatchContextDataClasses() {
  OdDbHatchScaleContextData::rxInit();
  OdDbHatchViewContextData::rxInit();
  OdDbObjectContextHatchPE::rxInit();
  odDbAttachObjectContextPE(OdDbHatch::desc(), OdDbObjectContextHatchPE::desc());
}

// Undoes the registration in reverse: the extension is detached while its class still exists, and
// the derived record class goes before its base.
void odDbUnregisterHatchContextDataClasses() {
  odDbDetachObjectContextPE(OdDbHatch::desc());
  OdDbObjectContextHatchPE::rxUninit();
  OdDbHatchViewContextData::rxUninit();
  OdDbHatchScaleContextData::rxUninit();
}

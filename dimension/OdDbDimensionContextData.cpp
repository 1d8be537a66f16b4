// Dimension context data: the shared per-scale record and its six kinds.

#include "dimension/OdDbDimensionContextData.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/header/OdDimOverrides.h"
#include "database/nongraphical/OdDbScale.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDb3PointAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbArcDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimensionImpl.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRadialDimensionLarge.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/errors/OdError.h"

// clang-format off
#define ODDB_DIM_CONTEXT_MEMBERS(ClassName, Parent, Name, DxfName)                                      \
  ODRX_DEFINE_MEMBERS(ClassName, Parent, OD_T(Name), odDbNewContextRecord<ClassName>, kContextRecordDwgVersion, \
                      0, kContextRecordProxyFlags, OD_T(DxfName), OD_T("ObjectDBX Classes"),           \
                      kContextRecordCustomFlags)                                                        \
  OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(new ClassName(), kOdAdopt); } \
  OdDbObjectContextDataPtr ClassName::duplicate() const {                                               \
    OdSmartPtr<ClassName> copy = createObject();                                                        \
    copy->copyDimensionFields(*this);                                                                   \
    return OdDbObjectContextDataPtr(copy.get());                                                        \
  }
// clang-format on

ODDB_DIM_CONTEXT_MEMBERS(OdDbDimensionObjectContextData, OdDbAnnotScaleObjectContextData,
                         "AcDbDimensionObjectContextData", "ACDB_DIMENSIONOBJECTCONTEXTDATA_CLASS")
ODDB_DIM_CONTEXT_MEMBERS(OdDbAlignedDimensionObjectContextData, OdDbDimensionObjectContextData,
                         "AcDbAlignedDimensionObjectContextData", "ACDB_ALDIMOBJECTCONTEXTDATA_CLASS")
ODDB_DIM_CONTEXT_MEMBERS(OdDbAngularDimensionObjectContextData, OdDbDimensionObjectContextData,
                         "AcDbAngularDimensionObjectContextData", "ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS")
ODDB_DIM_CONTEXT_MEMBERS(OdDbDiametricDimensionObjectContextData, OdDbDimensionObjectContextData,
                         "AcDbDiametricDimensionObjectContextData", "ACDB_DMDIMOBJECTCONTEXTDATA_CLASS")
ODDB_DIM_CONTEXT_MEMBERS(OdDbOrdinateDimensionObjectContextData, OdDbDimensionObjectContextData,
                         "AcDbOrdinateDimensionObjectContextData", "ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS")
ODDB_DIM_CONTEXT_MEMBERS(OdDbRadialDimensionObjectContextData, OdDbDimensionObjectContextData,
                         "AcDbRadialDimensionObjectContextData", "ACDB_RADIMOBJECTCONTEXTDATA_CLASS")
ODDB_DIM_CONTEXT_MEMBERS(OdDbRadialDimensionLargeObjectContextData, OdDbRadialDimensionObjectContextData,
                         "AcDbRadialDimensionLargeObjectContextData", "ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS")
#undef ODDB_DIM_CONTEXT_MEMBERS

namespace {

// The base record's group 100 marker. writeDxfRecordFields puts it before the shared groups and
// readDxfRecordFields reads nothing unless the filer stands on it, so both sides must keep using
// this one constant. A kind's own marker comes after the shared groups.
const OdChar* const kDimensionMarker = OD_T("AcDbDimensionObjectContextData");

// The name of a live block, for DXF group 2; empty when there is none.
OdString blockNameOf(const OdDbObjectId& id) {
  // An erased or missing id is turned away before anything is opened, and an id that opens as
  // something other than a block table record also ends as an empty name. The DXF writer leaves
  // group 2 out for an empty name.
  if (id.isErasedOrMissing()) return OdString();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
  return block.isNull() ? OdString() : block->recordName();
}

// The cast is unchecked: T must match the real kind of the dimension. The takeKindPoints methods
// test the kind with odDbKindCast first and ask for the matching implementation only after that.
template <class T>
T* dimensionImplOf(const OdDbDimension* dimension) {
  return static_cast<T*>(OdDbDimensionImpl::getImpl(dimension));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared record.

void OdDbDimensionObjectContextData::blockIdOf(OdDbObjectId& id) const { id = m_blockId; }

void OdDbDimensionObjectContextData::assignBlockId(const OdDbObjectId& id) {
  m_blockId = id;
  // A null id clears m_blockId alone. The held block then stays, so a record with no database
  // block can still hand out the one kept in memory.
  if (!id.isNull()) m_heldBlock = OdDbBlockTableRecordPtr();
}

// A mask of several bits asks for any of them, not for all. With flags 0x12, a mask of 0x03
// answers true because 0x02 is shared, so testing that two overrides are both held takes two
// calls.
bool OdDbDimensionObjectContextData::testOverrideFlag(OdUInt8 bits) const { return (m_overrideFlags & bits) != 0; }

void OdDbDimensionObjectContextData::assignOverrideFlag(OdUInt8 bits, bool on) {
  // Clearing keeps the other bits: flags 0x05 with bits 0x04 turned off give 0x05 & ~0x04 = 0x01.
  // The operators work on promoted ints, and ~bits has its high bits set, hence the cast back to
  // eight bits.
  m_overrideFlags = static_cast<OdUInt8>(on ? (m_overrideFlags | bits) : (m_overrideFlags & ~bits));
}

OdInt16 OdDbDimensionObjectContextData::dimatfitOf() const { return m_dimatfit; }
bool OdDbDimensionObjectContextData::dimsoxdOf() const { return m_dimsoxd; }
bool OdDbDimensionObjectContextData::dimtixOf() const { return m_dimtix; }
OdInt16 OdDbDimensionObjectContextData::dimtmoveOf() const { return m_dimtmove; }
bool OdDbDimensionObjectContextData::dimtoflOf() const { return m_dimtofl; }
// This setter and the next three store the value only. A caller who wants the value to count as a
// held override must also set its bit through assignOverrideFlag.
void OdDbDimensionObjectContextData::assignDimatfit(OdInt16 value) { m_dimatfit = value; }
void OdDbDimensionObjectContextData::assignDimsoxd(bool value) { m_dimsoxd = value; }
void OdDbDimensionObjectContextData::assignDimtix(bool value) { m_dimtix = value; }
void OdDbDimensionObjectContextData::assignDimtmove(OdInt16 value) { m_dimtmove = value; }

void OdDbDimensionObjectContextData::assignDimtofl(bool value) {
  m_dimtofl = value;
  // The bit follows the value here, so passing false drops the override as well. To hold an
  // override whose value is false, call assignOverrideFlag with the DIMTOFL bit after this method.
  assignOverrideFlag(kDimContextDimtofl, value);
}

bool OdDbDimensionObjectContextData::userTextPositionOf() const { return m_userTextPosition; }
OdGeFlatPoint OdDbDimensionObjectContextData::textPositionOf() const { return m_textPosition; }
double OdDbDimensionObjectContextData::textRotationOf() const { return m_textRotation; }
// Flag 74 is filled from the dimension's m_arrowFlip1 and flag 75 from m_arrowFlip2. The numbers
// match the DXF groups of the dimension itself; in this record the two are filed under groups 297
// and 296.
bool OdDbDimensionObjectContextData::dimensionFlag74Of() const { return m_dimensionFlag74; }
bool OdDbDimensionObjectContextData::dimensionFlag75Of() const { return m_dimensionFlag75; }
void OdDbDimensionObjectContextData::assignUserTextPosition(bool value) { m_userTextPosition = value; }
void OdDbDimensionObjectContextData::assignTextPosition(const OdGeFlatPoint& point) { m_textPosition = point; }
void OdDbDimensionObjectContextData::assignTextRotation(double rotation) { m_textRotation = rotation; }
void OdDbDimensionObjectContextData::assignDimensionFlag74(bool value) { m_dimensionFlag74 = value; }
void OdDbDimensionObjectContextData::assignDimensionFlag75(bool value) { m_dimensionFlag75 = value; }

// A scale of 1 paper unit to 50 drawing units gives 1 / 50 = 0.02. The scale is read on each call,
// so a later change to the scale object shows in the next answer.
double OdDbDimensionObjectContextData::fetchScaleFactor() const {
  const OdDbObjectId scaleId = scaleObjectId();
  if (scaleId.isErasedOrMissing()) return 1.0;
  OdDbScalePtr scale = OdDbScalePtr::cast(scaleId.fetchObject(OdDb::kForRead));
  if (scale.isNull()) return 1.0;
  const double drawing = scale->drawingUnits();
  const double paper = scale->paperUnits();
  // The limits are tested as !(x > limit) so that a NaN unit, for which each comparison is false,
  // also ends at 1.0; writing x <= limit would let it through this part. The finite test catches
  // an infinite paper unit and a quotient that overflows.
  if (!(std::fabs(drawing) > 1e-10) || !(std::fabs(paper) > 1e-10) || !std::isfinite(paper / drawing)) return 1.0;
  return paper / drawing;
}

void OdDbDimensionObjectContextData::transformPoints(const OdGeMatrix3d& xform) {
  OdGePoint3d text(m_textPosition.x, m_textPosition.y, 0.0);
  text.transformBy(xform);
  // The z that the matrix may have given the text is dropped, since the record keeps a flat
  // position. The text rotation and the held block are not touched by this method.
  m_textPosition.set(text.x, text.y);
  // Only the points the kind files are moved: none for the base record, whose count is 0, and all
  // three for the large radial record.
  for (int i = 0; i < kindPointCount(); ++i) m_points[i].transformBy(xform);
}

// The one place that copies the record's state field by field; duplicate, copyContentsFrom and
// copyRecordFrom all go through it. A new member must be added here, or those copies lose it. The
// held block is copied as a smart pointer, so both records then refer to the same block object.
void OdDbDimensionObjectContextData::copyDimensionFields(const OdDbDimensionObjectContextData& other) {
  copyBaseFrom(other);
  m_heldBlock = other.m_heldBlock;
  m_blockId = other.m_blockId;
  m_carriedFlag293 = other.m_carriedFlag293;
  m_userTextPosition = other.m_userTextPosition;
  m_dimsoxd = other.m_dimsoxd;
  m_dimtofl = other.m_dimtofl;
  m_dimtix = other.m_dimtix;
  m_carriedFlag295 = other.m_carriedFlag295;
  m_dimensionFlag75 = other.m_dimensionFlag75;
  m_dimensionFlag74 = other.m_dimensionFlag74;
  m_textPosition = other.m_textPosition;
  m_textRotation = other.m_textRotation;
  m_dimatfit = other.m_dimatfit;
  m_dimtmove = other.m_dimtmove;
  m_overrideFlags = other.m_overrideFlags;
  // All three points are copied whatever kindPointCount says, because copyRecordFrom may bring in
  // a record of another kind.
  for (int i = 0; i < 3; ++i) m_points[i] = other.m_points[i];
}

// The dimension must not be null. The fields are read straight from its implementation, and the
// two carried flags, 293 and 295, keep the values they had because a dimension has no source for
// them here.
void OdDbDimensionObjectContextData::fillFromDimension(const OdDbDimension* dimension) {
  const OdDbDimensionImpl* impl = OdDbDimensionImpl::getImpl(dimension);
  m_heldBlock = impl->m_memoryBlock;
  m_blockId = impl->m_dimBlockId;
  m_userTextPosition = impl->m_userDefinedTextPosition;
  m_dimensionFlag74 = impl->m_arrowFlip1;
  m_dimensionFlag75 = impl->m_arrowFlip2;
  m_textPosition = impl->m_textPosition;
  m_textRotation = impl->m_textRotation;
  // The five variables and their bits are reset first so that nothing remains from a dimension
  // taken earlier. A variable without an override stays 0 or false with its bit clear, so a reader
  // must ask for the bit before trusting the value.
  m_dimsoxd = m_dimtofl = m_dimtix = false;
  m_dimatfit = m_dimtmove = 0;
  m_overrideFlags = 0;
  const OdDbObjectId style = impl->m_dimStyleId;
  // The bit and the value are set separately, unlike in assignDimtofl, so an override whose value
  // is false is still recorded as held. A dimension that overrides only DIMTIX and DIMTMOVE ends
  // with flags 0x08 | 0x10 = 0x18.
  if (hasDimtoflOverride(dimension)) {
    m_overrideFlags |= kDimContextDimtofl;
    m_dimtofl = DimVarOverrides::fetchDimtofl(style, dimension);
  }
  if (hasDimsoxdOverride(dimension)) {
    m_overrideFlags |= kDimContextDimsoxd;
    m_dimsoxd = DimVarOverrides::fetchDimsoxd(style, dimension);
  }
  if (hasDimatfitOverride(dimension)) {
    m_overrideFlags |= kDimContextDimatfit;
    m_dimatfit = DimVarOverrides::fetchDimatfit(style, dimension);
  }
  if (hasDimtixOverride(dimension)) {
    m_overrideFlags |= kDimContextDimtix;
    m_dimtix = DimVarOverrides::fetchDimtix(style, dimension);
  }
  if (hasDimtmoveOverride(dimension)) {
    m_overrideFlags |= kDimContextDimtmove;
    m_dimtmove = DimVarOverrides::fetchDimtmove(style, dimension);
  }
}

// The base record has no points, so it accepts a dimension of whatever kind and copyContentsFrom
// goes on to the shared fields. The kinds override this as a gate.
bool OdDbDimensionObjectContextData::takeKindPoints(const OdDbDimension*) { return true; }

void OdDbDimensionObjectContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source) return;
  // The classes must be identical, not merely related: a large radial record given to a radial one
  // is not copied here. The second test keeps two null descriptors from counting as equal, and the
  // static_cast rests on both.
  if (source->classDescriptor() == classDescriptor() && classDescriptor()) {
    copyDimensionFields(*static_cast<const OdDbDimensionObjectContextData*>(source));
    return;
  }
  const OdDbDimension* dimension = OdDbDimension::cast(source);
  if (!dimension) return;
  // A kind record takes nothing from a dimension it does not serve.
  if (!takeKindPoints(dimension)) return;
  // The points come before the shared fields because takeKindPoints is also the test of the kind.
  // Each kind refuses before it writes a point, so a refused dimension leaves the record as it
  // was; filling first would leave it half changed.
  fillFromDimension(dimension);
}

void OdDbDimensionObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  // This path is wider than copyContentsFrom: a dimension record of another kind is accepted too,
  // and brings all its shared fields and points.
  if (const auto* other = dynamic_cast<const OdDbDimensionObjectContextData*>(&source)) {
    // copyDimensionFields also runs copyBaseFrom, so the default flag is read before and put back
    // after. The flag kept is the one the base copy above has left, whatever the source's own
    // fields say.
    const bool isDefault = fetchDefaultFlag();
    copyDimensionFields(*other);
    setDefaultFlag(isDefault);
  }
}

void OdDbDimensionObjectContextData::applyToEntity(OdDbEntity* entity) const {
  OdDbDimension* dimension = OdDbDimension::cast(entity);
  if (!dimension) return;
  // The record changes nothing itself: it hands itself to the dimension's implementation, which
  // takes what it needs through the accessors.
  OdDbDimensionImpl::getImpl(dimension)->applyContextData(this);
}

// DWG fields have no codes, so the order and widths here must match writeDwgRecordFields exactly;
// one field added on one side only shifts all that follow.
void OdDbDimensionObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  m_textPosition = filer->readPoint2d();
  m_userTextPosition = filer->readBool();
  m_textRotation = filer->readDouble();
  m_blockId = filer->readHardPointerRef();
  m_carriedFlag293 = filer->readBool();
  m_dimtofl = filer->readBool();
  m_dimsoxd = filer->readBool();
  // DWG holds this variable and DIMTMOVE as a single bit each, so they come back as 0 or 1. A
  // value of 3 is written as true and read as 1, while DXF groups 70 and 71 carry the whole
  // number.
  m_dimatfit = filer->readBool() ? 1 : 0;
  m_dimtix = filer->readBool();
  m_dimtmove = filer->readBool() ? 1 : 0;
  m_overrideFlags = filer->readUInt8();
  m_carriedFlag295 = filer->readBool();
  m_dimensionFlag75 = filer->readBool();
  m_dimensionFlag74 = filer->readBool();
  // The kind's points follow with no marker or count in the stream. The virtual kindPointCount
  // decides how many are read, which is why the kinds need no DWG methods of their own and why
  // changing a count changes the file layout.
  for (int i = 0; i < kindPointCount(); ++i) m_points[i] = filer->readPoint3d();
}

void OdDbDimensionObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  filer->writePoint2d(m_textPosition);
  filer->writeBool(m_userTextPosition);
  filer->writeDouble(m_textRotation);
  // DWG files the block as a reference, DXF by its name in group 2. The held block is written to
  // neither.
  filer->writeHardPointerRef(m_blockId);
  filer->writeBool(m_carriedFlag293);
  filer->writeBool(m_dimtofl);
  filer->writeBool(m_dimsoxd);
  filer->writeBool(m_dimatfit != 0);
  filer->writeBool(m_dimtix);
  filer->writeBool(m_dimtmove != 0);
  filer->writeUInt8(m_overrideFlags);
  filer->writeBool(m_carriedFlag295);
  filer->writeBool(m_dimensionFlag75);
  filer->writeBool(m_dimensionFlag74);
  for (int i = 0; i < kindPointCount(); ++i) filer->writePoint3d(m_points[i]);
}

void OdDbDimensionObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  // Without the marker nothing is read and the fields keep their values; the filer is left for the
  // kind's own marker test.
  if (!filer->isAtSubclassMarker(OdString(kDimensionMarker))) return;
  // The loop runs to the end of this subclass's data, in whatever order the groups come, and skips
  // codes it does not know. The kind's reader then looks for its own marker at the place where
  // this loop stopped.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: {
        const OdString name = filer->readString();
        m_blockId = OdDbBlockReference::findBlockRecordIdByName(name, filer->targetDatabase());
        break;
      }
      case 293: m_carriedFlag293 = filer->readBool(); break;
      case 10: m_textPosition = filer->readPoint2d(); break;
      case 294: m_userTextPosition = filer->readBool(); break;
      case 140: m_textRotation = filer->readDouble(); break;
      case 298: m_dimtofl = filer->readBool(); break;
      case 291: m_dimsoxd = filer->readBool(); break;
      case 70: m_dimatfit = filer->readInt16(); break;
      case 292: m_dimtix = filer->readBool(); break;
      case 71: m_dimtmove = filer->readInt16(); break;
      case 280: m_overrideFlags = filer->readUInt8(); break;
      case 295: m_carriedFlag295 = filer->readBool(); break;
      case 296: m_dimensionFlag75 = filer->readBool(); break;
      case 297: m_dimensionFlag74 = filer->readBool(); break;
      default: break;
    }
  }
}

void OdDbDimensionObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  filer->writeString(100, OdString(kDimensionMarker));
  const OdString name = blockNameOf(m_blockId);
  // When the block has no name the group is missing from the file, and a reader then leaves its
  // m_blockId as it was, which is null in a new record.
  if (!name.isEmpty()) filer->writeString(2, name);
  filer->writeBool(293, m_carriedFlag293);
  filer->writePoint2d(10, m_textPosition);
  filer->writeBool(294, m_userTextPosition);
  filer->writeDouble(140, m_textRotation);
  filer->writeBool(298, m_dimtofl);
  filer->writeBool(291, m_dimsoxd);
  filer->writeInt16(70, m_dimatfit);
  filer->writeBool(292, m_dimtix);
  filer->writeInt16(71, m_dimtmove);
  filer->writeUInt8(280, m_overrideFlags);
  filer->writeBool(295, m_carriedFlag295);
  filer->writeBool(296, m_dimensionFlag75);
  filer->writeBool(297, m_dimensionFlag74);
}

void OdDbDimensionObjectContextData::readKindPointsDxf(OdDbDxfFiler* filer, int first, int last) {
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // Groups map to points by code - 11, so 11 fills m_points[0] and 13 fills m_points[2]. The
    // caller must keep first and last within 11 to 13, since the index is not checked again; codes
    // outside the range are skipped.
    if (code >= first && code <= last) m_points[code - 11] = filer->readPoint3d();
  }
}

void OdDbDimensionObjectContextData::writeKindPointsDxf(OdDbDxfFiler* filer, int first, int last) const {
  // The same code - 11 mapping as in the reader, so a pair of calls with equal bounds returns each
  // point to its own place.
  for (int code = first; code <= last; ++code) filer->writePoint3d(code, m_points[code - 11]);
}

// ---------------------------------------------------------------------------------------------
// Kinds. Each takes the points of the dimensions it serves and gives them back.

// clang-format off
#define ODDB_DIM_CONTEXT_DXF(ClassName, Marker, First, Last)                  \
  void ClassName::readDxfRecordFields(OdDbDxfFiler* filer) {                  \
    OdDbDimensionObjectContextData::readDxfRecordFields(filer);               \
    if (filer->isAtSubclassMarker(OdString(OD_T(Marker)))) readKindPointsDxf(filer, First, Last); \
  }                                                                           \
  void ClassName::writeDxfRecordFields(OdDbDxfFiler* filer) const {           \
    OdDbDimensionObjectContextData::writeDxfRecordFields(filer);              \
    filer->writeString(100, OdString(OD_T(Marker)));                          \
    writeKindPointsDxf(filer, First, Last);                                   \
  }                                                                           \
  int ClassName::kindPointCount() const { return Last - 10; }
// clang-format on

ODDB_DIM_CONTEXT_DXF(OdDbAlignedDimensionObjectContextData, "AcDbAlignedDimensionObjectContextData", 11, 11)
ODDB_DIM_CONTEXT_DXF(OdDbAngularDimensionObjectContextData, "AcDbAngularDimensionObjectContextData", 11, 11)
ODDB_DIM_CONTEXT_DXF(OdDbDiametricDimensionObjectContextData, "AcDbDiametricDimensionObjectContextData", 11, 12)
ODDB_DIM_CONTEXT_DXF(OdDbOrdinateDimensionObjectContextData, "AcDbOrdinateDimensionObjectContextData", 11, 12)
ODDB_DIM_CONTEXT_DXF(OdDbRadialDimensionObjectContextData, "AcDbRadialDimensionObjectContextData", 11, 11)
#undef ODDB_DIM_CONTEXT_DXF

// The large radial record reads and writes as the radial one, then its two further points.
void OdDbRadialDimensionLargeObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  // The radial reader takes the shared section and the radial section with group 11. Only then can
  // the filer stand on the third marker, whose groups 12 and 13 fill m_points[1] and m_points[2].
  OdDbRadialDimensionObjectContextData::readDxfRecordFields(filer);
  if (filer->isAtSubclassMarker(OdString(OD_T("AcDbRadialDimensionLargeObjectContextData"))))
    readKindPointsDxf(filer, 12, 13);
}

void OdDbRadialDimensionLargeObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  // The sections go out as shared, radial, large radial, each after its own group 100, which is
  // the order the reader tests for them.
  OdDbRadialDimensionObjectContextData::writeDxfRecordFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbRadialDimensionLargeObjectContextData")));
  writeKindPointsDxf(filer, 12, 13);
}

// Group 13 is the last one filed, and 13 - 10 = 3, the same rule the other kinds get from their
// macro. DWG filing and transformPoints then handle the three points in one run.
int OdDbRadialDimensionLargeObjectContextData::kindPointCount() const { return 3; }

bool OdDbAlignedDimensionObjectContextData::takeKindPoints(const OdDbDimension* dimension) {
  // Aligned and rotated dimensions share this record, and for both the point kept is the
  // definition point of the common implementation, so no cast to a special implementation is
  // needed.
  if (!odDbKindCast<OdDbAlignedDimension>(dimension) && !odDbKindCast<OdDbRotatedDimension>(dimension)) return false;
  m_points[0] = OdDbDimensionImpl::getImpl(dimension)->m_definitionPoint;
  return true;
}

bool OdDbAngularDimensionObjectContextData::takeKindPoints(const OdDbDimension* dimension) {
  // Three dimension kinds share one stored point but keep it in different members: the two-line
  // and arc kinds in m_dimensionArcPoint, the three-point kind in m_definitionPoint.
  if (odDbKindCast<OdDb2LineAngularDimension>(dimension))
    m_points[0] = dimensionImplOf<OdDb2LineAngularDimensionImpl>(dimension)->m_dimensionArcPoint;
  else if (odDbKindCast<OdDbArcDimension>(dimension))
    m_points[0] = dimensionImplOf<OdDbArcDimensionImpl>(dimension)->m_dimensionArcPoint;
  else if (odDbKindCast<OdDb3PointAngularDimension>(dimension))
    m_points[0] = OdDbDimensionImpl::getImpl(dimension)->m_definitionPoint;
  else
    return false;
  return true;
}

bool OdDbDiametricDimensionObjectContextData::takeKindPoints(const OdDbDimension* dimension) {
  if (!odDbKindCast<OdDbDiametricDimension>(dimension)) return false;
  const auto* impl = dimensionImplOf<OdDbDiametricDimensionImpl>(dimension);
  // The pairing of the accessors: the chord point first, the far chord point second.
  m_points[0] = impl->m_chordPoint;
  // For this kind the definition point of the common implementation serves as the far chord point.
  // The pair is filed as groups 11 and 12.
  m_points[1] = impl->m_definitionPoint;
  return true;
}

bool OdDbOrdinateDimensionObjectContextData::takeKindPoints(const OdDbDimension* dimension) {
  if (!odDbKindCast<OdDbOrdinateDimension>(dimension)) return false;
  const auto* impl = dimensionImplOf<OdDbOrdinateDimensionImpl>(dimension);
  // The definition point is filed as group 11 and the leader end as group 12, so swapping these
  // two lines would swap their meaning in saved files.
  m_points[0] = impl->m_definitionPoint;
  m_points[1] = impl->m_leaderEndPoint;
  return true;
}

bool OdDbRadialDimensionObjectContextData::takeKindPoints(const OdDbDimension* dimension) {
  if (!odDbKindCast<OdDbRadialDimension>(dimension)) return false;
  m_points[0] = dimensionImplOf<OdDbRadialDimensionImpl>(dimension)->m_chordPoint;
  return true;
}

bool OdDbRadialDimensionLargeObjectContextData::takeKindPoints(const OdDbDimension* dimension) {
  if (!odDbKindCast<OdDbRadialDimensionLarge>(dimension)) return false;
  const auto* impl = dimensionImplOf<OdDbRadialDimensionLargeImpl>(dimension);
  // The order matches the DXF sections: the chord point is group 11 in the radial section, the
  // override center and the jog point are groups 12 and 13 in the large radial section.
  m_points[0] = impl->m_chordPoint;
  m_points[1] = impl->m_overrideCenter;
  m_points[2] = impl->m_jogPoint;
  return true;
}

// ---------------------------------------------------------------------------------------------

void odDbRegisterDimensionContextDataClasses() {
  // Parents are registered before the classes that name them as parent: the shared record first,
  // and the radial record before the large radial one.
  OdDbDimensionObjectContextData::rxInit();
  OdDbAlignedDimensionObjectContextData::rxInit();
  OdDbAngularDimensionObjectContextData::rxInit();
  OdDbDiametricDimensionObjectContextData::rxInit();
  OdDbOrdinateDimensionObjectContextData::rxInit();
  OdDbRadialDimensionObjectContextData::rxInit();
  OdDbRadialDimensionLargeObjectContextData::rxInit();
}

void odDbUnregisterDimensionContextDataClasses() {
  // The exact reverse of the registration, so that a class goes before its parent does.
  OdDbRadialDimensionLargeObjectContextData::rxUninit();
  OdDbRadialDimensionObjectContextData::rxUninit();
  OdDbOrdinateDimensionObjectContextData::rxUninit();
  OdDbDiametricDimensionObjectContextData::rxUninit();
  OdDbAngularDimensionObjectContextData::rxUninit();
  OdDbAlignedDimensionObjectContextData::rxUninit();
  OdDbDimensionObjectContextData::rxUninit();
}

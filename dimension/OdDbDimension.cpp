// The dimension base: class glue, plain fields, text placement, the block transform, the style
// link with its per-variable accessors, the extended-data properties and the audit.

#include "dimension/OdDbDimension.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/header/OdDimOverrides.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbField.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/tables/OdDbDimStyleRoundTrip.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/xdata/OdXDataLookups.h"
#include "dimension/OdDbDimStyleOverrides.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbDimensionImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

// Keeps a dimension's state across its own fields, the current scale's context data, the DSTYLE
// overrides laid over its style, and the ACAD_DSTYLE extended data. Text placement and the five
// fit variables consult the scale's context data before the dimension's own values. Text and block
// positions are stored as 2D plane coordinates that share one elevation, and the normal's frame
// turns them into world points. Overrides are differences from the linked style, so code that
// relinks the style does that first and rewrites the overrides afterwards. The audit follows the
// same order and repairs values in place.
ODRX_DEFINE_RTTI(OdDbDimension, OdDbEntity, OD_T("AcDbDimension"))

const OdChar* const kConstraintDimensionLayer = OD_T("*ADSK_CONSTRAINTS");

namespace {

using Impl = OdDbDimensionImpl;

// Hands out the Impl with no open-state check of its own; callers run requireReadable,
// requireWritable or requireOpenState beforehand, directly or through a fetch accessor.
Impl* implOf(const OdDbDimension* dimension) { return Impl::getImpl(dimension); }
const Impl* readImpl(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return Impl::getImpl(dimension);
}
// The check runs before the Impl is handed out, so a throw leaves the field about to be assigned
// unchanged.
Impl* writeImpl(OdDbDimension* dimension) {
  dimension->requireWritable();
  return Impl::getImpl(dimension);
}

// The dimension style record of an id; null when it does not open, OdError_NotThatKindOfClass
// for an object of another class.
OdDbDimStyleTableRecordPtr openStyle(const OdDbObjectId& id, OdDb::OpenMode mode) {
  if (id.isNull()) return OdDbDimStyleTableRecordPtr();
  OdDbObjectPtr object = id.fetchObject(mode);
  if (object.isNull()) return OdDbDimStyleTableRecordPtr();
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::tryCast(object.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDimStyleTableRecord::desc());
  return style;
}

// The value after the marker in the dimension's data of the application; null when absent or of
// the wrong form.
OdResBufPtr dstyleXData(const OdDbDimension* dimension, const OdChar* app, int marker) {
  // The chain holds marker items followed by value items, for example 1070/387 and then 1070/3 as
  // assignDimJagPosition writes them. A chain that cannot be walked counts as absent, so the
  // property readers fall back to their defaults instead of throwing.
  OdResBufPtr chain = dimension->xDataFor(OdString(app));
  if (chain.isNull()) return OdResBufPtr();
  try {
    return findDstyleXDataValue(chain.get(), marker);
  } catch (const OdError&) {
    return OdResBufPtr();
  }
}

// Zero stands both for an absent item and for one of another type. A caller that must tell the two
// apart tests the pointer first, as dimtalnOfDimension does.
OdInt16 int16OrZero(const OdResBufPtr& value) {
  if (value.isNull()) return 0;
  try {
    return value->int16Value();
  } catch (const OdError&) {
    return 0;
  }
}

double realOrZero(const OdResBufPtr& value) {
  if (value.isNull()) return 0.0;
  try {
    return value->doubleValue();
  } catch (const OdError&) {
    return 0.0;
  }
}

OdString textOrEmpty(const OdResBufPtr& value) {
  if (value.isNull()) return OdString();
  try {
    return value->stringValue();
  } catch (const OdError&) {
    return OdString();
  }
}

// The dimension's annotation data for the drawing's current scale; null without any.
OdDbDimensionObjectContextDataPtr currentContext(const OdDbDimension* dimension) {
  OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(implOf(dimension), dimension);
  if (data.isNull()) return OdDbDimensionObjectContextDataPtr();
  return OdDbDimensionObjectContextDataPtr(data);  // OdError_NotThatKindOfClass for another class
}

// False for missing data and for the default scale's data alike: in both cases the dimension's own
// fields and overrides hold the value to read.
bool isNonDefault(const OdDbDimensionObjectContextDataPtr& data) { return !data.isNull() && !data->fetchDefaultFlag(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction.

OdDbDimensionImpl::OdDbDimensionImpl() { resetScaleMap(); }

OdDbDimension::OdDbDimension(OdDbObjectImpl* impl) : OdDbEntity(impl) {}

OdDbDimension* OdDbDimension::cast(const OdRxObject* object) { return odDbKindCast<OdDbDimension>(object); }

// ---------------------------------------------------------------------------------------------
// Plane helpers.

namespace dimfile {

OdGeMatrix3d planeToWorld(const OdGeVector3d& normal) { return OdGeMatrix3d::normalFrameToWorld(normal); }
OdGeMatrix3d worldToPlane(const OdGeVector3d& normal) { return OdGeMatrix3d::worldToNormalFrame(normal); }

// The horizontal direction is an angle in the plane of the normal, so it is carried through three
// steps: old plane to world, the transform, world to new plane. Both normals are needed because
// the transform may tilt the plane and with it the axes the angle is measured from.
double transformedHorizontalDirection(double horizontal, const OdGeMatrix3d& xform, const OdGeVector3d& oldNormal,
                                      const OdGeVector3d& newNormal) {
  const OdGeMatrix3d planes = worldToPlane(newNormal) * xform * planeToWorld(oldNormal);
  // The stored angle runs opposite to the plane's counterclockwise sense, hence the minus here and
  // again on the result. With an unchanged normal, a quarter turn counterclockwise about it takes
  // 0 to the direction (0, 1) and gives -pi/2; an identity transform gives 0.5 back for 0.5.
  const OdGeVector3d d =
      OdGeMatrix3d::transformVector(planes, OdGeVector3d(std::cos(-horizontal), std::sin(-horizontal), 0.0));
  // atan2 brings the result into the range -pi to pi, so an angle stored outside it comes back
  // reduced by whole turns. The vector's length does not matter, so a uniform scale leaves the
  // angle alone.
  return -std::atan2(d.y, d.x);
}

}  // namespace dimfile

OdGeMatrix3d OdDbDimensionImpl::planeToWorld() const { return dimfile::planeToWorld(m_normal); }
OdGeMatrix3d OdDbDimensionImpl::worldToPlane() const { return dimfile::worldToPlane(m_normal); }

// Slides the point along the normal until its plane z equals the elevation; its x and y in the
// plane stay. With normal (0, 0, 1) and elevation 2, (3, 4, 7) becomes (3, 4, 2). The two matrices
// must be inverses built from the same normal.
OdGePoint3d OdDbDimensionImpl::movePointToElevation(const OdGePoint3d& point, double elevation,
                                                    const OdGeMatrix3d& toPlane, const OdGeMatrix3d& toWorld) {
  OdGePoint3d p = OdGeMatrix3d::transformPoint(toPlane, point);
  p.z = elevation;
  return OdGeMatrix3d::transformPoint(toWorld, p);
}

// Moves the definition point together with the elevation field, so that the point stays in the
// plane in which text and block positions are placed. Text and block positions need no change,
// being 2D and taking their height from m_elevation.
void OdDbDimensionImpl::placeAtElevation(double elevation, const OdGeMatrix3d& toPlane, const OdGeMatrix3d& toWorld) {
  m_definitionPoint = movePointToElevation(m_definitionPoint, elevation, toPlane, toWorld);
  m_elevation = elevation;
}

// Copies the scale's placement into the fields and nothing else; the fit variables held in the
// data are left out, unlike in takeContextData. Null data changes nothing.
void OdDbDimensionImpl::applyContextData(const OdDbDimensionObjectContextData* data) {
  if (!data) return;
  m_dimBlockId = data->blockId();
  m_userDefinedTextPosition = data->userTextPositionOf();
  m_textRotation = data->textRotationOf();
  m_textPosition = data->textPositionOf();
  m_arrowFlip1 = data->dimensionFlag74Of();
  m_arrowFlip2 = data->dimensionFlag75Of();
}

// Makes the scale's data the dimension's own: fields are set on this Impl, overrides are written
// through the dimension argument, so both must belong to the same dimension. If either pointer is
// null, nothing changes.
void OdDbDimensionImpl::takeContextData(OdDbDimension* dimension, const OdDbDimensionObjectContextData* data) {
  if (!dimension || !data) return;
  m_dimBlockId = data->blockId();
  m_userDefinedTextPosition = data->userTextPositionOf();
  m_textRotation = data->textRotationOf();
  m_textPosition = data->textPositionOf();
  m_arrowFlip1 = data->dimensionFlag74Of();
  m_arrowFlip2 = data->dimensionFlag75Of();
  // A fit variable becomes an override just when its bit is set in the data, which assignWithHeld
  // does on assignment. Values without the bit are skipped, so an existing override of that
  // variable stays as it is.
  if (data->testOverrideFlag(kDimContextDimtofl)) DimVarOverrides::assignDimtofl(dimension, data->dimtoflOf(), true);
  if (data->testOverrideFlag(kDimContextDimsoxd)) DimVarOverrides::assignDimsoxd(dimension, data->dimsoxdOf(), true);
  if (data->testOverrideFlag(kDimContextDimatfit)) DimVarOverrides::assignDimatfit(dimension, data->dimatfitOf(), true);
  if (data->testOverrideFlag(kDimContextDimtix)) DimVarOverrides::assignDimtix(dimension, data->dimtixOf(), true);
  if (data->testOverrideFlag(kDimContextDimtmove)) DimVarOverrides::assignDimtmove(dimension, data->dimtmoveOf(), true);
}

// The pointers arrive untyped and are cast back without a check, so the caller must pass exactly
// an OdDbDimension and an OdDbDimensionObjectContextData, in that order. The third argument is
// ignored.
void OdDbDimensionImpl::threeArgImplHook(void* first, void* second, void*) {
  takeContextData(static_cast<OdDbDimension*>(first), static_cast<const OdDbDimensionObjectContextData*>(second));
}

// ---------------------------------------------------------------------------------------------
// Plain fields.

OdGeVector3d OdDbDimension::fetchNormal() const { return readImpl(this)->m_normal; }

void OdDbDimension::assignNormal(const OdGeVector3d& normal) {
  const double length = normal.length();
  // Written as a negated comparison so that a NaN length is refused along with a zero one. The
  // test comes before writeImpl, so a refused normal leaves the dimension untouched; (0, 0, 5) is
  // stored as (0, 0, 1).
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  writeImpl(this)->m_normal = normal / length;
}

double OdDbDimension::fetchElevation() const { return readImpl(this)->m_elevation; }

// Both matrices come from the current normal. Callers that change normal and elevation together
// should set the normal first, otherwise the definition point is moved along the old one.
void OdDbDimension::assignElevation(double elevation) {
  Impl* impl = writeImpl(this);
  impl->placeAtElevation(elevation, impl->worldToPlane(), impl->planeToWorld());
}

OdString OdDbDimension::fetchDimensionText() const { return readImpl(this)->m_userText; }
void OdDbDimension::assignDimensionText(const OdString& text) { writeImpl(this)->m_userText = text; }
double OdDbDimension::fetchTextRotation() const { return readImpl(this)->m_textRotation; }
void OdDbDimension::assignTextRotation(double rotation) { writeImpl(this)->m_textRotation = rotation; }
double OdDbDimension::fetchHorizontalRotation() const { return readImpl(this)->m_horizontalDirection; }
void OdDbDimension::assignHorizontalRotation(double rotation) { writeImpl(this)->m_horizontalDirection = rotation; }
OdInt32 OdDbDimension::fetchTextAttachment() const { return readImpl(this)->m_attachment; }
OdInt32 OdDbDimension::fetchTextLineSpacingStyle() const { return readImpl(this)->m_lineSpacingStyle; }
double OdDbDimension::fetchTextLineSpacingFactor() const { return readImpl(this)->m_lineSpacingFactor; }
void OdDbDimension::assignTextLineSpacingFactor(double factor) { writeImpl(this)->m_lineSpacingFactor = factor; }
bool OdDbDimension::fetchArrowFlip1() const { return readImpl(this)->m_arrowFlip1; }
bool OdDbDimension::fetchArrowFlip2() const { return readImpl(this)->m_arrowFlip2; }
void OdDbDimension::assignArrowFlip1(bool flipped) { writeImpl(this)->m_arrowFlip1 = flipped; }
double OdDbDimension::fetchMeasurement() const { return readImpl(this)->m_measurement; }
void OdDbDimension::assignMeasurement(double value) { writeImpl(this)->m_measurement = value; }
double OdDbDimension::fetchObliqueAngle() const { return readImpl(this)->m_obliqueAngle; }
void OdDbDimension::assignObliqueAngle(double angle) { writeImpl(this)->m_obliqueAngle = angle; }
OdGePoint3d OdDbDimension::fetchDefinitionPointPlain() const { return readImpl(this)->m_definitionPoint; }

// After this the block transform consists of the plane frame and the elevation alone, since
// position, scale and rotation are neutral. The elevation is kept because text and definition
// point share it.
void OdDbDimension::resetBlockPlacement() {
  Impl* impl = writeImpl(this);
  impl->m_blockPosition.set(0.0, 0.0);
  impl->m_blockScale[0] = impl->m_blockScale[1] = impl->m_blockScale[2] = 1.0;
  impl->m_blockRotation = 0.0;
}

OdGePoint3d OdDbDimension::fetchBlockPosition() const {
  const Impl* impl = readImpl(this);
  return OdGeMatrix3d::transformPoint(impl->planeToWorld(),
                                      OdGePoint3d(impl->m_blockPosition.x, impl->m_blockPosition.y, impl->m_elevation));
}

// The height of the point above the plane is dropped, and the elevation stays. With normal (0, 0,
// 1) and elevation 2, assigning (1, 1, 9) makes fetchBlockPosition return (1, 1, 2).
void OdDbDimension::assignBlockPosition(const OdGePoint3d& point) {
  Impl* impl = writeImpl(this);
  const OdGePoint3d p = OdGeMatrix3d::transformPoint(impl->worldToPlane(), point);
  impl->m_blockPosition.set(p.x, p.y);
}

bool OdDbDimension::fixedExtensionLineOn() const { return fetchDimfxlon(); }
double OdDbDimension::fixedExtensionLineLength() const { return fetchDimfxl(); }

// Two variables are returned at once: the fill mode as the result and the fill color through the
// argument, which is overwritten whatever the mode is.
OdInt16 OdDbDimension::fetchTextFill(OdCmColor& color) const {
  color = fetchDimtfillclr();
  return fetchDimtfill();
}

bool OdDbDimension::fetchDimtaln() const { return dimtalnOfDimension(this); }

bool OdDbDimension::isInspection() const {
  requireReadable();
  // Only the value 1 counts as an inspection dimension; absent data, a damaged chain or an item of
  // another type reads as 0 and gives false.
  return int16OrZero(dstyleXData(this, OD_T("ACAD_DSTYLE_DIMINSPECT"), 393)) == 1;
}

OdInt16 OdDbDimension::inspectionShape() const {
  requireReadable();
  return int16OrZero(dstyleXData(this, OD_T("ACAD_DSTYLE_DIMINSPECT"), 394));
}

OdString OdDbDimension::inspectionLabel() const {
  requireReadable();
  return textOrEmpty(dstyleXData(this, OD_T("ACAD_DSTYLE_DIMINSPECT"), 395));
}

OdString OdDbDimension::inspectionRate() const {
  requireReadable();
  return textOrEmpty(dstyleXData(this, OD_T("ACAD_DSTYLE_DIMINSPECT"), 396));
}

// ---------------------------------------------------------------------------------------------
// Text placement.

OdGePoint3d OdDbDimension::fetchTextPosition() const {
  const Impl* impl = readImpl(this);
  OdDbDimensionObjectContextDataPtr data = currentContext(this);
  OdGeFlatPoint p = isNonDefault(data) ? data->textPositionOf() : impl->m_textPosition;
  return OdGeMatrix3d::transformPoint(impl->planeToWorld(), OdGePoint3d(p.x, p.y, impl->m_elevation));
}

// Keeps the dimension and the scale data in step. Without data only the field is set, with default
// data both are, and with a non-default scale only the data is, so that the position for the
// default scale survives.
void OdDbDimension::assignTextPosition(const OdGePoint3d& point) {
  Impl* impl = writeImpl(this);
  const OdGePoint3d p = OdGeMatrix3d::transformPoint(impl->worldToPlane(), point);
  OdDbDimensionObjectContextDataPtr data = currentContext(this);
  if (!isNonDefault(data)) impl->m_textPosition.set(p.x, p.y);
  if (!data.isNull()) data->assignTextPosition(OdGeFlatPoint(p.x, p.y));
  // The elevation is kept once for the dimension, not per scale, so it is set even when x and y
  // went to the scale data. Unlike assignElevation, this leaves the definition point where it is.
  impl->m_elevation = p.z;
}

// The stored flag means that the user placed the text, the opposite of the question asked here,
// hence the negation in both branches.
bool OdDbDimension::isUsingDefaultTextPosition() const {
  const Impl* impl = readImpl(this);
  OdDbDimensionObjectContextDataPtr data = currentContext(this);
  if (isNonDefault(data)) return !data->userTextPositionOf();
  return !impl->m_userDefinedTextPosition;
}

// Sets only the flag, in the scale data when a non-default scale is current and in the dimension
// otherwise. The position itself is given separately through assignTextPosition.
void OdDbDimension::useSetTextPosition() {
  Impl* impl = writeImpl(this);
  OdDbDimensionObjectContextDataPtr data = currentContext(this);
  if (isNonDefault(data))
    data->assignUserTextPosition(true);
  else
    impl->m_userDefinedTextPosition = true;
}

void OdDbDimension::useDefaultTextPosition() {
  Impl* impl = writeImpl(this);
  OdDbDimensionObjectContextDataPtr data = currentContext(this);
  if (isNonDefault(data))
    data->assignUserTextPosition(false);
  else
    impl->m_userDefinedTextPosition = false;
}

// Maps the dimension block's coordinates to world coordinates. Unusable stored values are replaced
// in the result only; the fields keep what they hold.
OdGeMatrix3d OdDbDimension::blockTransform() const {
  const Impl* impl = readImpl(this);
  double rotation = impl->m_blockRotation;
  // The negated comparison also catches NaN, for which any comparison is false. The limit of 1e10
  // is the one auditImpl uses, so a rotation ignored here is also one the audit reports.
  if (!(std::fabs(rotation) <= 1e10)) rotation = 0.0;
  const OdGeMatrix3d translation = OdGeMatrix3d::makeTranslationMatrix(
      OdGeVector3d(impl->m_blockPosition.x, impl->m_blockPosition.y, impl->m_elevation));
  // A factor a block reference would not keep (magnitude not above 1e-15, not below 1e99, or not
  // a number) is taken as 1.0, as a reference's load takes it: writers that leave this DWG-only
  // field unset store zeros, which would fold the whole block into one point.
  double scale[3] = {1.0, 1.0, 1.0};
  for (int axis = 0; axis < 3; ++axis) {
    const double m = std::fabs(impl->m_blockScale[axis]);
    // The magnitude is tested but the signed factor is used, so -1 stays and mirrors the block,
    // while 0 becomes 1.0.
    scale[axis] = m > 1e-15 && m < 1e99 ? impl->m_blockScale[axis] : 1.0;
  }
  const OdGeMatrix3d scaling = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(scale[0], scale[1], scale[2]));
  const OdGeMatrix3d turn = OdGeMatrix3d::makeRotationMatrix(rotation, OdGeVector3d(0.0, 0.0, 1.0));
  // The rightmost factor acts first: turn, scale, shift within the plane, then go to world. The
  // order matters for unequal factors: with scale (2, 1, 1) and a quarter turn, (1, 0, 0) lands on
  // (0, 1, 0); scaling first would give (0, 2, 0).
  return impl->planeToWorld() * translation * scaling * turn;
}

OdResult OdDbDimension::compoundObjectTransformDefault(OdGeMatrix3d& xform) const {
  xform = blockTransform();
  return eOk;
}

void OdDbDimension::entityCoordinateSystem(OdGeMatrix3d& xform) const { xform = readImpl(this)->planeToWorld(); }

// The plane passes through the definition point, a world point, so it needs no elevation and no
// conversion through the normal's frame.
OdResult OdDbDimension::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  const Impl* impl = readImpl(this);
  plane = OdGePlane(impl->m_definitionPoint, impl->m_normal);
  planarity = 1;
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Style.

OdDbObjectId OdDbDimension::fetchDimensionStyle() const { return readImpl(this)->m_dimStyleId; }

// Moves the dimension's persistent reactor from the old style to the new one, so that
// notificationHookE hears about changes of the style in use. It does not touch the overrides;
// callers that need the same effective values must rewrite them afterwards.
void OdDbDimension::assignDimensionStyle(const OdDbObjectId& styleId) {
  const Impl* impl = readImpl(this);
  // Returning early for the same id avoids the need for write access and avoids detaching and
  // attaching the same reactor.
  if (impl->m_dimStyleId == styleId) return;
  const OdDbObjectId self = ownId();
  // A dimension without an id has nothing to register as a reactor, so only the field is set in
  // that case; the same goes while the pending flag is set.
  if (!notifyPendingFlagSet() && !self.isNull()) {
    OdDbDimStyleTableRecordPtr old = openStyle(impl->m_dimStyleId, OdDb::kForWrite);
    if (!old.isNull()) old->detachPersistentReactor(self);
    OdDbDimStyleTableRecordPtr fresh = openStyle(styleId, OdDb::kForWrite);
    if (!fresh.isNull()) fresh->attachPersistentReactor(self);
  }
  writeImpl(this)->m_dimStyleId = styleId;
}

// Fills the caller's record with the style's values overlaid by the overrides. The colors held
// whole in the Impl are written last so that they win over whatever the override list gave for
// these three variables.
void OdDbDimension::fetchDimstyleData(OdDbDimStyleTableRecord* record) const {
  const Impl* impl = readImpl(this);
  applyDimOverridesWithWarning(impl->m_dimStyleId, this, record);
  if (const auto& colors = impl->m_wholeColors) {
    record->assignDimclrd(colors->dimclrd);
    record->assignDimclre(colors->dimclre);
    record->assignDimclrt(colors->dimclrt);
  }
}

// The record is not kept. What remains is the list of variables in which it differs from the
// linked style, so a record equal to the style leaves no overrides.
void OdDbDimension::assignDimstyleData(const OdDbDimStyleTableRecord* record) {
  requireWritable();
  setDimStyleOverridesFromRecord(implOf(this)->m_dimStyleId, this, record);
}

namespace {

// Falls back to the style's stored linetype id when the normal fetch yields null. The member
// pointer picks which of the three ids to read, so the three callers share this path. A style id
// that opens to another class gives null here, not an exception.
OdDbObjectId effectiveLinetype(const OdDbDimension* dimension, OdDbObjectId fetched,
                               OdDbObjectId (OdDbDimStyleTableRecordImpl::*field)() const) {
  if (!fetched.isNull()) return fetched;
  try {
    OdDbDimStyleTableRecordPtr style = openStyle(implOf(dimension)->m_dimStyleId, OdDb::kForRead);
    if (style.isNull()) return OdDbObjectId();
    return (OdDbDimStyleTableRecordImpl::getImpl(style.get())->*field)();
  } catch (const OdError_NotThatKindOfClass&) {
    return OdDbObjectId();
  }
}

}  // namespace

OdDbObjectId OdDbDimension::effectiveDimltype() const {
  return effectiveLinetype(this, fetchDimltype(), &OdDbDimStyleTableRecordImpl::dimltypeId);
}
OdDbObjectId OdDbDimension::effectiveDimltex1() const {
  return effectiveLinetype(this, fetchDimltex1(), &OdDbDimStyleTableRecordImpl::dimltex1Id);
}
OdDbObjectId OdDbDimension::effectiveDimltex2() const {
  return effectiveLinetype(this, fetchDimltex2(), &OdDbDimStyleTableRecordImpl::dimltex2Id);
}

// Builds a free-standing record holding the drawing's current dimension variables, to be compared
// with a style. Without a database it keeps the values of a new record.
OdSmartPtr<OdDbDimStyleTableRecord> currentDimVarsRecord(OdDbDatabase* database) {
  OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
  if (database) {
    // The reference to the base type restricts the assignment to the dimension variables; the rest
    // of the record's Impl, such as what identifies it, is not overwritten.
    OdDimensionInfo& target = *OdDbDimStyleTableRecordImpl::getImpl(record.get());
    target = OdDbDatabaseHeaderState::of(database)->dimensionVariables();
  }
  return record;
}

// Takes the drawing's current style and then turns any difference between the header variables and
// that style into overrides. If the header differs from the style in one variable, the new
// dimension gets exactly that one override.
void OdDbDimension::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  if (!database) return;
  // Must precede the override rewrite: the overrides are computed against m_dimStyleId, and
  // against the previous style they would list the wrong variables.
  assignDimensionStyle(database->getDIMSTYLE());
  OdDbDimStyleTableRecordPtr current = currentDimVarsRecord(database);
  requireWritable();
  setDimStyleOverridesFromRecord(implOf(this)->m_dimStyleId, this, current.get());
}

// Acts only when the style id is erased or missing. The style is then the drawing's current one,
// and the overrides are rebuilt from the header, so the old overrides do not survive. Without a
// database nothing can be chosen and the id stays.
void OdDbDimension::repairDimensionStyle() {
  const Impl* impl = readImpl(this);
  if (!impl->m_dimStyleId.isErasedOrMissing()) return;
  OdDbDatabase* database = impl->m_pDatabase;
  if (!database) return;
  assignDimensionStyle(database->getDIMSTYLE());
  OdDbDimStyleTableRecordPtr current = currentDimVarsRecord(database);
  requireWritable();
  setDimStyleOverridesFromRecord(implOf(this)->m_dimStyleId, this, current.get());
}

void OdDbDimension::notificationHookE(const OdDbObject* object) {
  requireOpenState();
  const Impl* impl = implOf(this);
  // The test for a null style id is needed besides the comparison: an object without an id would
  // otherwise equal a dimension without a style.
  if (!object || object->ownId() != impl->m_dimStyleId || impl->m_dimStyleId.isNull()) return;
  OdDbDatabase* database = impl->m_pDatabase;
  // While the drawing loads, or when the object is changing because of undo, the style's change is
  // not passed on to the watcher.
  if (database && (database->isBeingLoaded() || OdDbDatabase::isImplFlagSet(database))) return;
  if (object->changedByUndo()) return;
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::tryCast(object);
  // Other notifications about the style are dropped unless its modified flag is set, so the
  // watcher is told only of real style changes.
  if (style.isNull() || !dimStyleModifiedFlagOf(style.get())) return;
  notifyWatcherChanged(this, object);
}

// The layer name alone decides; a null layer id or one that does not open to a layer record gives
// false.
bool OdDbDimension::isConstraintDimension() const {
  const Impl* impl = readImpl(this);
  if (impl->m_layerId.isNull()) return false;
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(impl->m_layerId.fetchObject(OdDb::kForRead).get());
  return !layer.isNull() && layer->recordName() == OdString(kConstraintDimensionLayer);
}

// Gives the target its own clone of the text field, so the two objects do not share one field.
// Throws eInvalidInput when this dimension has no text field.
void OdDbDimension::copyTextFieldTo(OdDbObject* target) {
  requireWritable();
  if (!target) throw OdError(eNullObjectPointer);
  const OdString key(OD_T("TEXT"));
  OdSmartPtr<OdDbField> field = OdSmartPtr<OdDbField>::cast(openFieldByName(key).get());
  if (field.isNull()) throw OdError(eInvalidInput);
  // The target's old field is removed only after the source field has been found, so a dimension
  // without one leaves the target as it was.
  target->removeFieldByName(key);
  OdSmartPtr<OdDbField> copy = OdSmartPtr<OdDbField>::cast(field->cloneObject().get());
  if (copy.isNull()) throw OdError(eInvalidInput);
  target->attachField(key, copy.get());
  // The child fields are cloned one by one and attached to the copy. Children that do not open or
  // do not clone are skipped, so the copy may have fewer than the source.
  const int count = field->childCount();
  for (int i = 0; i < count; ++i) {
    OdDbFieldPtr child = field->getChild(i, OdDb::kForRead);
    if (child.isNull()) continue;
    OdSmartPtr<OdDbField> childCopy = OdSmartPtr<OdDbField>::cast(child->cloneObject().get());
    if (!childCopy.isNull()) copy->attachField(OdString(), childCopy.get());
  }
}

// ---------------------------------------------------------------------------------------------
// Per-variable accessors. The five fit variables may be held per annotation scale: the scale's
// value answers unless the dimension's own override was taken into it (its bit is set).

namespace {

using Ctx = OdDbDimensionObjectContextData;

// The general case, for variables that are not held per scale. kHeld is false, so the constexpr
// branches in fetchWithHeld and assignWithHeld drop out and the remaining members are mere
// placeholders.
template <int Code>
struct FitVar {
  static constexpr bool kHeld = false;
  using Type = int;
  static constexpr OdUInt8 kBit = 0;
  // The upper limit of the value's range, checked from 0. Zero means no range check, as for the
  // bool variables.
  static constexpr int kHigh = 0;
  static constexpr const char* kName = "";
  static Type get(const Ctx&) { return 0; }
  static void set(Ctx&, Type) {}
};

// clang-format off
#define ODDB_DIM_FIT_VAR(Code, T, Bit, High, Name, Get, Set)      \
  template <>                                                      \
  struct FitVar<Code> {                                            \
    static constexpr bool kHeld = true;                            \
    using Type = T;                                                \
    static constexpr OdUInt8 kBit = Bit;                           \
    static constexpr int kHigh = High;                             \
    static constexpr const char* kName = Name;                     \
    static Type get(const Ctx& data) { return data.Get(); }        \
    static void set(Ctx& data, Type value) { data.Set(value); }    \
  };
// clang-format on
ODDB_DIM_FIT_VAR(289, OdInt16, kDimContextDimatfit, 3, "Dimatfit", dimatfitOf, assignDimatfit)
ODDB_DIM_FIT_VAR(279, OdInt16, kDimContextDimtmove, 2, "Dimtmove", dimtmoveOf, assignDimtmove)
ODDB_DIM_FIT_VAR(175, bool, kDimContextDimsoxd, 0, "Dimsoxd", dimsoxdOf, assignDimsoxd)
ODDB_DIM_FIT_VAR(174, bool, kDimContextDimtix, 0, "Dimtix", dimtixOf, assignDimtix)
ODDB_DIM_FIT_VAR(172, bool, kDimContextDimtofl, 0, "Dimtofl", dimtoflOf, assignDimtofl)
#undef ODDB_DIM_FIT_VAR

// The value held for the current scale, else what fetch gives.
template <class Var, class R, class Fetch>
R fetchWithHeld(const OdDbDimension* dimension, Fetch fetch) {
  // Decided at compile time, so the many variables without per-scale storage never look up context
  // data.
  if constexpr (Var::kHeld) {
    OdDbDimensionObjectContextDataPtr data = currentContext(dimension);
    // With the default scale, or with the bit set, the lookup goes on to the override list and the
    // style.
    if (isNonDefault(data) && !data->testOverrideFlag(Var::kBit)) return static_cast<R>(Var::get(*data));
  }
  return fetch();
}

// The override (without scale data, or with the default data), then the value held for the scale.
template <class Var, class V, class Assign>
void assignWithHeld(OdDbDimension* dimension, V value, Assign assign) {
  if constexpr (Var::kHeld) {
    OdDbDimensionObjectContextDataPtr data = currentContext(dimension);
    // With a non-default scale the override list is left alone and the value goes into the scale
    // data only; with the default scale it goes into both.
    if (!isNonDefault(data)) assign();
    if (data.isNull()) return;
    // For example, Dimatfit takes 0 to 3 and Dimtmove 0 to 2, so 3 is accepted for the first and
    // throws for the second. During undo the check is skipped and the value is stored as given.
    if (Var::kHigh > 0 && !dimension->changedByUndo()) {
      const OdInt32 v = static_cast<OdInt32>(value);
      if (v < 0 || v > Var::kHigh) throw makeSysvarRangeErrorInt(OdString(Var::kName), 0, Var::kHigh);
    }
    // The bit marks the variable as an override of this scale; takeContextData relies on it when
    // it copies the data back into the dimension. The range check comes earlier so that a refused
    // value does not set it.
    data->assignOverrideFlag(Var::kBit, true);
    Var::set(*data, static_cast<typename Var::Type>(value));
  } else {
    assign();
  }
}

}  // namespace

// clang-format off
#define ODDB_DIM_ACCESSORS(id, name, code, kind)                                                        \
  OdDimFetch##kind OdDbDimension::fetch##name() const {                                                \
    requireReadable();                                                                                 \
    return fetchWithHeld<FitVar<code>, OdDimFetch##kind>(                                              \
        this, [this] { return DimVarOverrides::fetch##name(implOf(this)->m_dimStyleId, this); });      \
  }                                                                                                    \
  void OdDbDimension::assign##name(OdDbHvArg##kind value) {                                             \
    requireWritable();                                                                                 \
    assignWithHeld<FitVar<code>>(this, value, [this, &value] { DimVarOverrides::assign##name(this, value, true); }); \
  }
// clang-format on
ODDB_DIMENSION_GROUP_CODES(ODDB_DIM_ACCESSORS)
#undef ODDB_DIM_ACCESSORS

// ---------------------------------------------------------------------------------------------
// Extended-data properties.

bool dimJagPositionFlag(const OdDbDimension* dimension) {
  dimension->requireReadable();
  // Only the lowest bit is tested, because the same number carries a second bit, which
  // assignDimJagPosition sets: 3 gives true, 2 gives false.
  return (int16OrZero(dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMJAG_POSITION"), 387)) & 1) != 0;
}

// Absent data and an item that is not a point both give the origin, so the result alone does not
// show whether a position is stored.
OdGePoint3d dimJagPosition(const OdDbDimension* dimension) {
  dimension->requireReadable();
  OdResBufPtr value = dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMJAG_POSITION"), 389);
  if (value.isNull()) return OdGePoint3d();
  try {
    return value->pointValue();
  } catch (const OdError&) {
    return OdGePoint3d();
  }
}

double dimJagValue(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return realOrZero(dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMJAG"), 388));
}

bool dimAngularExtensionFlag(const OdDbDimension* dimension) {
  dimension->requireReadable();
  // Any nonzero value counts as set, unlike the bit test in dimJagPositionFlag and the comparison
  // with 1 in isInspection.
  return int16OrZero(dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMANGULAR_EXTENSION"), 387)) != 0;
}

bool dimRadialExtensionFlag(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return int16OrZero(dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMRADIAL_EXTENSION"), 387)) != 0;
}

double dimRadialExtensionValueA(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return realOrZero(dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMRADIAL_EXTENSION"), 388));
}

double dimRadialExtensionValueB(const OdDbDimension* dimension) {
  dimension->requireReadable();
  return realOrZero(dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMRADIAL_EXTENSION"), 390));
}

// The dimension's own data comes before the style. Once an item follows marker 392 the style is
// not consulted, even if the item has the wrong type and therefore reads as false.
bool dimtalnOfDimension(const OdDbDimension* dimension) {
  dimension->requireReadable();
  OdResBufPtr value = dstyleXData(dimension, OD_T("ACAD_DSTYLE_DIMTALN"), 392);
  if (!value.isNull()) return int16OrZero(value) != 0;
  try {
    OdDbDimStyleTableRecordPtr style = openStyle(implOf(dimension)->m_dimStyleId, OdDb::kForRead);
    // A missing style, or an id that opens to another class, gives false.
    return !style.isNull() && dimtalnOf(style.get());
  } catch (const OdError_NotThatKindOfClass&) {
    return false;
  }
}

// Updates the flag and the position inside the existing chain, or appends the missing pairs, so
// that other items in the chain are kept. The chain is stored back in one piece at the end.
void assignDimJagPosition(OdDbDimension* dimension, const OdGePoint3d& point) {
  dimension->requireWritable();
  const OdString app(OD_T("ACAD_DSTYLE_DIMJAG_POSITION"));
  OdResBufPtr chain = dimension->xDataFor(app);
  if (chain.isNull()) {
    // Extended data may only be stored under a registered application name, so the name is
    // registered when the chain is first created. A dimension outside a database has no table to
    // register it in.
    if (OdDbDatabase* database = dimension->residentDatabase()) OdXDataLookups::registerApp(database, app);
    chain = OdResBuf::newWithString(1001, app);
  }
  OdResBufPtr flag;
  OdResBufPtr position;
  try {
    flag = findDstyleXDataValue(chain.get(), 387);
    position = findDstyleXDataValue(chain.get(), 389);
  } catch (const OdError&) {
    // A damaged chain is written anew.
    chain = OdResBuf::newWithString(1001, app);
    // Both pointers are cleared because the first lookup may have succeeded before the second
    // threw; they would then refer to the discarded chain and the new one would get no values.
    flag = position = OdResBufPtr();
  }
  if (!flag.isNull()) {
    // Adds bit 2 and keeps the other bits: 1 becomes 3, and 0 becomes 2. The bit that
    // dimJagPositionFlag reads is therefore not changed for an existing flag.
    flag->setInt16Value(static_cast<OdInt16>(int16OrZero(flag) | 2));
  } else {
    OdResBufPtr last = OdResBuf::lastInChain(chain.get());
    last = last->linkNext(OdResBuf::newWithInt16(1070, 387).get());
    // A new flag starts with both bits set, 1 and 2 together, so dimJagPositionFlag gives true.
    last->linkNext(OdResBuf::newWithInt16(1070, 3).get());
  }
  if (!position.isNull()) {
    position->setPointValue(point);
  } else {
    // The end is looked up again because the flag pair may just have been appended. The marker
    // must come directly before its value, as the lookup goes by that order.
    OdResBufPtr last = OdResBuf::lastInChain(chain.get());
    last = last->linkNext(OdResBuf::newWithInt16(1070, 389).get());
    last->linkNext(OdResBuf::newWithPoint3d(1010, point).get());
  }
  dimension->replaceXData(chain.get());
}

OdDbObjectId dimStyleIdByName(const OdString& name, OdDbDatabase* database) {
  if (!database || name.isEmpty()) return OdDbObjectId();
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(database->idOfDimStyleTable().fetchObject(OdDb::kForRead).get());
  return table.isNull() ? OdDbObjectId() : table->lookupId(name);
}

// Tells whether one of the object's persistent reactors is an associative dependency. Reactors
// that do not open are skipped.
bool hasAssocDependencyReactor(const OdDbObject* object) {
  object->requireReadable();
  const OdString wanted(OD_T("AcDbAssocDependency"));
  for (const OdDbObjectId& id : object->persistentReactorIds()) {
    OdDbObjectPtr reactor = id.fetchObject(OdDb::kForRead);
    if (reactor.isNull()) continue;
    OdRxClass* cls = reactor->classDescriptor();
    if (cls && cls->className() == wanted) return true;
    // When the class is not loaded the reactor is present as a proxy, whose own class name
    // differs; the name stored in the proxy is then compared.
    OdSmartPtr<OdDbProxyObject> proxy = OdSmartPtr<OdDbProxyObject>::cast(reactor.get());
    if (!proxy.isNull() && proxy->storedClassName() == wanted) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Audit.

void OdDbDimensionImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  // Remembered before the base audit runs, so that a style id replaced during it can be noticed
  // below.
  const OdDbObjectId styleBefore = m_dimStyleId;
  OdDbEntityImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  // The audit works on the Impl, but reporting and override changes need the object. The smart
  // pointer must live to the end of the method, since dimension is a plain pointer into it.
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  OdDbDimension* dimension = OdDbDimension::cast(object.get());
  if (!dimension) return;
  OdDbDatabase* database = m_pDatabase;
  OdDbHostAppServices& host = hostServicesFor(database);
  const bool fixing = auditInfo->fixErrors();
  int errors = 0;

  // The old overrides were differences from the former style and mean nothing against the new one,
  // so they are rebuilt from the drawing's current variables. This step does not add to the error
  // count.
  if (fixing && styleBefore != m_dimStyleId && database) {
    OdDbDimStyleTableRecordPtr current = currentDimVarsRecord(database);
    dimension->upgradeToWrite();
    setDimStyleOverridesFromRecord(m_dimStyleId, dimension, current.get());
  }

  struct AngleCheck {
    double* value;
    OdResult message;
  } angles[] = {{&m_blockRotation, eMsgDimensionBlockRotationG},
                {&m_obliqueAngle, eMsgDimensionObliqueAngleG},
                {&m_textRotation, eMsgDimensionTextRotationG}};
  for (AngleCheck& check : angles) {
    // Phrased so that NaN falls through to the report, as it fails every comparison. An angle of
    // 6.3 passes; 1e11 or NaN is reported and, when fixing, set to 0.
    if (std::fabs(*check.value) <= 1e10) continue;
    ++errors;
    auditInfo->reportObjectError(dimension, host.formatCodeMessage(check.message, *check.value),
                                 host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetTo0));
    if (fixing) {
      // The object was opened for read only, so write access is obtained just when a value is
      // about to change; an audit without fixing leaves it read-only.
      dimension->upgradeToWrite();
      *check.value = 0.0;
    }
  }

  if (database) {
    OdDbDimStyleTableRecordPtr effective = OdDbDimStyleTableRecord::newInstance();
    // Checks the text style actually in force, style plus overrides, so a bad id is found whether
    // it comes from the style or from the dimension's own list.
    applyDimOverridesToStyle(m_dimStyleId, dimension, effective.get());
    const OdDbObjectId textStyle = effective->fetchDimtxsty();
    OdResult problem = eOk;
    if (textStyle.isNull())
      problem = eMsgDimensionTextStyleIdIsNull;
    else if (OdDbTextStyleTableRecord::tryCast(textStyle.fetchObject(OdDb::kForRead).get()).isNull())
      problem = eMsgDimensionTextStyleTableRecord;
    if (problem != eOk) {
      ++errors;
      auditInfo->reportObjectError(dimension, host.formatCodeMessage(problem), host.formatCodeMessage(eMsgInvalid),
                                   host.formatCodeMessage(eMsgSetToDefault));
      if (fixing) {
        // Stays null if the text style table does not open or is empty; the null id is then what
        // gets assigned.
        OdDbObjectId first;
        OdDbSymbolTablePtr table =
            OdDbSymbolTable::tryCast(database->idOfTextStyleTable().fetchObject(OdDb::kForRead).get());
        if (!table.isNull()) {
          OdDbSymbolTableIteratorPtr it = table->makeIterator();
          if (!it->isDone()) first = it->currentId();
        }
        effective->assignDimtxsty(first);
        dimension->upgradeToWrite();
        // The record already contains the other effective values, so rewriting from it keeps those
        // overrides and changes only the text style. The style record itself is not edited, so
        // other dimensions using it are unaffected.
        setDimStyleOverridesFromRecord(m_dimStyleId, dimension, effective.get());
      }
    }
  }

  // The totals are reported once: an invalid oblique angle plus a null text style counts as 2
  // found, and as 2 fixed when fixing.
  if (errors) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

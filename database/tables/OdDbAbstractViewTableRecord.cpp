/*
 * Stores, checks, copies and files the camera, shading and UCS values shared by view and viewport
 * records. The record's accessors first ask for read or write access and then work directly on the
 * implementation, where the values live. UCS changes all pass through setUcsAxes, which validates
 * the axes and clears old links before a caller adds its own. Auditing runs over the view values
 * first and then over the width, which belongs to the record. The DWG reader and writer must
 * handle the same fields in the same order under the same version limits.
 */
#include "database/tables/OdDbAbstractViewTableRecord.h"

#include <cmath>

#include "database/tables/OdDbAbstractViewTableRecordImpl.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/object/OdObjectHandle.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord, OD_T("AcDbAbstractViewTableRecord"),
                    OdDbAbstractViewTableRecord::newPairedObject, 19, 0, 0, OD_T(""), OD_T(""), 128)

using AbstractViewImpl = OdDbAbstractViewTableRecordImpl;

// ---------------------------------------------------------------------------------------------------
// The view values.

const OdChar* OdViInfo::renderModeStyleName(int renderMode) {
  // The index is the render mode itself, so the order of the names matters. Mode 2 gives Hidden
  // and 6 gives GouraudWithEdges, while 0 and values out of range such as -1 or 7 give
  // 2dWireframe.
  static const OdChar* const kNames[] = {
      OD_T("2dWireframe"), OD_T("Wireframe"),     OD_T("Hidden"),          OD_T("Flat"),
      OD_T("Gouraud"),     OD_T("FlatWithEdges"), OD_T("GouraudWithEdges")};
  if (renderMode < 1 || renderMode > 6) return kNames[0];
  return kNames[renderMode];
}

// Problems are reported and counted whether or not fixing is on, but values change only when it
// is. The return value lets the caller update the audit totals, which this method leaves alone.
int OdViInfo::audit(const OdDbObject* object, OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return 0;
  OdDbHostAppServices& host = hostServicesFor(object ? object->residentDatabase() : nullptr);
  const bool fix = auditInfo->fixErrors();
  const OdString invalid = host.formatCodeMessage(eMsgInvalid);
  int findings = 0;
  auto report = [&](const OdString& value, const OdString& validation, const OdString& fixText) {
    auditInfo->reportObjectError(object, value, validation, fixText);
    ++findings;
  };
  // The negated comparison also catches NaN, which a plain "height <= 1e-10" would let through.
  // Zero and negative heights fail as well.
  if (!(m_height > 1e-10)) {
    report(host.formatCodeMessage(eMsgViewHeightG, m_height), host.formatCodeMessage(eMsgNot0),
           host.formatCodeMessage(eMsgSetToG, 1.0));
    if (fix) m_height = 1.0;
  }
  if (!(m_lensLength > 1e-10)) {
    report(host.formatCodeMessage(eMsgLensLengthG, m_lensLength), host.formatCodeMessage(eMsgNot0),
           host.formatCodeMessage(eMsgSetToG, 50.0));
    if (fix) m_lensLength = 50.0;
  }
  const OdGeVector3d& d = m_viewDirection;
  // A NaN component fails every comparison: it counts as invalid too.
  const auto huge = [](double v) { return !(std::fabs(v) <= 1e100); };
  // A direction whose components are all close to zero cannot tell where the camera looks, so it
  // is treated like an invalid one. The replacement looks along the Z axis.
  if (d.isEqualTo(OdGeVector3d(), OdGeTolerance{0.001, 0.001}) || huge(d.x) || huge(d.y) || huge(d.z)) {
    report(host.formatCodeMessage(eMsgViewDirection), invalid, host.formatCodeMessage(eMsgSetTo001));
    if (fix) m_viewDirection.set(0.0, 0.0, 1.0);
  }
  // Five flag bits are valid, so 31 is the largest value. The repair drops the higher bits and
  // keeps the valid ones: 37 (binary 100101) becomes 5.
  if (m_viewMode > 31) {
    report(host.formatCodeMessage(eMsgViewModeD, int(m_viewMode)), invalid,
           host.formatCodeMessage(eMsgSetToX, int(m_viewMode & 0x1F)));
    if (fix) m_viewMode &= 0x1F;
  }
  if (m_renderMode > 6) {
    report(host.formatCodeMessage(eMsgRenderModeD, int(m_renderMode)), host.formatCodeMessage(eMsgNotDD, 0, 6),
           host.formatCodeMessage(eMsgSetToD, 0));
    if (fix) m_renderMode = 0;
  }
  // Negative and large finite angles pass up to 1e100 in size. NaN and infinity are replaced by 0.
  if (huge(m_twist)) {
    report(host.formatCodeMessage(eMsgTwistAngleG, m_twist), invalid, host.formatCodeMessage(eMsgSetToG, 0.0));
    if (fix) m_twist = 0.0;
  }
  return findings;
}

void OdViInfo::applyRenderModeVisualStyle(OdDbObject* object, int, int version) {
  // A style that is already set is kept, so calling this again after a successful lookup changes
  // nothing.
  if (!m_visualStyleId.isNull() || !object) return;
  OdDbDatabase* database = object->residentDatabase();
  if (!database) return;
  // Write access is requested before the dictionary lookup, because both branches below change the
  // view.
  object->requireWritable();
  OdDbDictionaryPtr styles =
      OdDbDictionaryPtr::cast(database->idOfVisualStyleDictionary(true).fetchObject(OdDb::kForRead).heldObject());
  if (styles.isNull()) return;
  // After R2004 the view gets the 2dWireframe style whatever its mode was, and the mode is reset
  // to match. For older versions the mode picks the style, so mode 3 looks up "Flat" and stays 3.
  if (version > OdDb::kDwgVersionR2004) {
    m_visualStyleId = styles->entryId(OdString(renderModeStyleName(0)));
    if (m_renderMode != 0) m_renderMode = 0;
  } else {
    m_visualStyleId = styles->entryId(OdString(renderModeStyleName(m_renderMode)));
  }
}

// ---------------------------------------------------------------------------------------------------
// The implementation.

AbstractViewImpl::OdDbAbstractViewTableRecordImpl() = default;
AbstractViewImpl::~OdDbAbstractViewTableRecordImpl() = default;

// The cast is unchecked. It relies on the record having been paired with this implementation or
// one derived from it, as newPairedObject does.
AbstractViewImpl* AbstractViewImpl::getImpl(const OdDbAbstractViewTableRecord* record) {
  return static_cast<AbstractViewImpl*>(OdDbObjectImpl::getImpl(record));
}

// This answer decides which header variable holds the base UCS: UCSBASE for true, PUCSBASE for
// false. An override therefore changes both the orthographic setter and its query.
bool AbstractViewImpl::isModelSpaceRecord() const { return true; }

// With false, ucsHidden is false too, so the UCS can be read whatever m_ucsFlag says.
bool AbstractViewImpl::ucsNeedsAssociation() const { return false; }

void AbstractViewImpl::takeUsableValues(const OdDbFiler* filer) {
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return;
  // The filer's target database comes first; the record's own database serves when the filer names
  // none.
  takeUsableValues(filer->targetDatabase() ? filer->targetDatabase() : m_pDatabase);
}

void AbstractViewImpl::takeUsableValues(const OdDbDatabase* database, bool named) {
  OdViewValueFaults faults;
  // The view's values and the width are handled before the record's own, and both steps collect
  // into the same list, so one note can cover them all.
  takeUsableView(&m_width, faults);
  takeUsableOwnValues(faults);
  if (faults.empty() || !named) return;
  // The kind and the record name form the label, for example VIEW "Front" for a view called Front.
  odNoteViewValueFaults(database, OdString(kindName()) + OD_T(" \"") + m_name + OD_T("\""), m_id, faults);
}

void AbstractViewImpl::takeUsableOwnValues(OdViewValueFaults&) {}

const char* AbstractViewImpl::kindName() const { return "VIEW"; }

void AbstractViewImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableRecordImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  // The view part returns its findings so that they can be added to the totals here. A zero height
  // and a render mode of 9 give 2: two errors found, and two fixed if fixing is on.
  const int findings = OdViInfo::audit(object.heldObject(), auditInfo);
  if (findings) {
    auditInfo->countFoundErrors(findings);
    if (auditInfo->fixErrors()) auditInfo->countFixedErrors(findings);
  }
  // The width is a member of this class and not of OdViInfo, so it needs its own check and its own
  // count. The negated test catches NaN here too.
  if (!(m_width > 1e-10)) {
    OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
    auditInfo->reportObjectError(object.heldObject(), host.formatCodeMessage(eMsgViewWidthG, m_width),
                                 host.formatCodeMessage(eMsgNot0), host.formatCodeMessage(eMsgSetToG, 1.0));
    auditInfo->countFoundErrors(1);
    if (auditInfo->fixErrors()) {
      m_width = 1.0;
      auditInfo->countFixedErrors(1);
    }
  }
}

void AbstractViewImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::downgradeForSave(object, format, version);
  // The sun is a separate object owned by this record, so the save preparation is passed on to it
  // with the same format and version. Without a sun, the null pointer ends the work here.
  OdDbObjectPtr sun = m_sunId.fetchObject(OdDb::kForWrite);
  if (!sun.isNull()) OdDbObjectImpl::getImpl(sun)->downgradeForSave(sun.heldObject(), format, version);
}

void AbstractViewImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::upgradeAfterLoad(object, format, version);
  // The record's own upgrade comes first, then the sun is notified with the same format and
  // version. A null or unavailable sun is skipped.
  OdDbObjectPtr sun = m_sunId.fetchObject(OdDb::kForWrite);
  if (!sun.isNull()) sun->notifyStubOnce(format, version, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// The record.

OdDbAbstractViewTableRecord::OdDbAbstractViewTableRecord(OdDbObjectImpl* impl) : OdDbSymbolTableRecord(impl) {}

OdRxObjectPtr OdDbAbstractViewTableRecord::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbAbstractViewTableRecord, AbstractViewImpl>::allocatePairedObject(),
                       kOdAdopt);
}

OdDbAbstractViewTableRecordPtr OdDbAbstractViewTableRecord::tryCast(const OdRxObject* object) {
  // A null pointer yields a null result, and so does a call made while the class has no
  // descriptor, since there is nothing to cast against.
  if (!object || !desc()) return OdDbAbstractViewTableRecordPtr();
  return OdDbAbstractViewTableRecordPtr::cast(object);
}

namespace {
// The getters come through here, so the access check runs before the implementation is touched.
AbstractViewImpl* readAbstractViewImpl(const OdDbAbstractViewTableRecord* record) {
  record->requireReadable();
  return AbstractViewImpl::getImpl(record);
}
// The counterpart for changes. Setters that validate their input do so before calling this, so a
// rejected value leaves the record as it was.
AbstractViewImpl* writeAbstractViewImpl(OdDbAbstractViewTableRecord* record) {
  record->requireWritable();
  return AbstractViewImpl::getImpl(record);
}
// The bit operations promote to int, hence the casts back to OdUInt8. Clearing bit 4 in the value
// 5 gives 1, and the other flags keep their state.
void setBit(OdUInt8& bits, OdUInt8 bit, bool on) {
  bits = on ? static_cast<OdUInt8>(bits | bit) : static_cast<OdUInt8>(bits & ~bit);
}
// True when the record needs an associated UCS and has none. The stored UCS values stay in place
// but the queries must not hand them out.
bool ucsHidden(const AbstractViewImpl* impl) { return impl->ucsNeedsAssociation() && !impl->m_ucsFlag; }
}  // namespace

OdGeFlatPoint OdDbAbstractViewTableRecord::fetchCenterPoint() const { return readAbstractViewImpl(this)->m_viewCenter; }
void OdDbAbstractViewTableRecord::setCenterPointValue(const OdGeFlatPoint& c) {
  writeAbstractViewImpl(this)->m_viewCenter = c;
}
double OdDbAbstractViewTableRecord::fetchHeight() const { return readAbstractViewImpl(this)->m_height; }
void OdDbAbstractViewTableRecord::setHeightValue(double height) {
  // Written as a negation so that NaN is rejected as well. The test uses the same limit as the
  // audit, so a height accepted here also passes there.
  if (!(height > 1e-10)) throw OdError(eInvalidInput);
  writeAbstractViewImpl(this)->m_height = height;
}
double OdDbAbstractViewTableRecord::fetchWidth() const { return readAbstractViewImpl(this)->m_width; }
void OdDbAbstractViewTableRecord::setWidthValue(double width) {
  // The same limit as in the width check of auditImpl, again with NaN refused before write access
  // is requested.
  if (!(width > 1e-10)) throw OdError(eInvalidInput);
  writeAbstractViewImpl(this)->m_width = width;
}
OdGePoint3d OdDbAbstractViewTableRecord::fetchTarget() const { return readAbstractViewImpl(this)->m_target; }
void OdDbAbstractViewTableRecord::setTargetValue(const OdGePoint3d& t) { writeAbstractViewImpl(this)->m_target = t; }
OdGeVector3d OdDbAbstractViewTableRecord::fetchViewDirection() const {
  return readAbstractViewImpl(this)->m_viewDirection;
}
void OdDbAbstractViewTableRecord::setViewDirectionValue(const OdGeVector3d& d) {
  writeAbstractViewImpl(this)->m_viewDirection = d;
}
double OdDbAbstractViewTableRecord::fetchViewTwist() const { return readAbstractViewImpl(this)->m_twist; }
void OdDbAbstractViewTableRecord::setViewTwistValue(double twist) { writeAbstractViewImpl(this)->m_twist = twist; }
double OdDbAbstractViewTableRecord::fetchLensLength() const { return readAbstractViewImpl(this)->m_lensLength; }
void OdDbAbstractViewTableRecord::setLensLengthValue(double lens) { writeAbstractViewImpl(this)->m_lensLength = lens; }
double OdDbAbstractViewTableRecord::fetchFrontClipDistance() const { return readAbstractViewImpl(this)->m_frontClip; }
void OdDbAbstractViewTableRecord::setFrontClipDistanceValue(double d) { writeAbstractViewImpl(this)->m_frontClip = d; }
double OdDbAbstractViewTableRecord::fetchBackClipDistance() const { return readAbstractViewImpl(this)->m_backClip; }
void OdDbAbstractViewTableRecord::setBackClipDistanceValue(double d) { writeAbstractViewImpl(this)->m_backClip = d; }
bool OdDbAbstractViewTableRecord::isPerspectiveOn() const {
  return (readAbstractViewImpl(this)->m_viewMode & OdViInfo::kPerspective) != 0;
}
void OdDbAbstractViewTableRecord::setPerspectiveOn(bool on) {
  // The four switches share m_viewMode as single bits, so they have to be changed through setBit.
  // Assigning the member directly would wipe the other switches.
  setBit(writeAbstractViewImpl(this)->m_viewMode, OdViInfo::kPerspective, on);
}
bool OdDbAbstractViewTableRecord::isFrontClipOn() const {
  return (readAbstractViewImpl(this)->m_viewMode & OdViInfo::kFrontClip) != 0;
}
void OdDbAbstractViewTableRecord::setFrontClipOn(bool on) {
  setBit(writeAbstractViewImpl(this)->m_viewMode, OdViInfo::kFrontClip, on);
}
bool OdDbAbstractViewTableRecord::isBackClipOn() const {
  return (readAbstractViewImpl(this)->m_viewMode & OdViInfo::kBackClip) != 0;
}
void OdDbAbstractViewTableRecord::setBackClipOn(bool on) {
  setBit(writeAbstractViewImpl(this)->m_viewMode, OdViInfo::kBackClip, on);
}
bool OdDbAbstractViewTableRecord::isFrontClipAtEye() const {
  return (readAbstractViewImpl(this)->m_viewMode & OdViInfo::kFrontClipAtEye) != 0;
}
void OdDbAbstractViewTableRecord::setFrontClipAtEye(bool on) {
  setBit(writeAbstractViewImpl(this)->m_viewMode, OdViInfo::kFrontClipAtEye, on);
}
OdUInt8 OdDbAbstractViewTableRecord::fetchRenderMode() const { return readAbstractViewImpl(this)->m_renderMode; }
void OdDbAbstractViewTableRecord::setRenderModeValue(OdUInt8 mode) {
  writeAbstractViewImpl(this)->m_renderMode = mode > 6 ? 0 : mode;
}
double OdDbAbstractViewTableRecord::fetchElevation() const { return readAbstractViewImpl(this)->m_elevation; }
void OdDbAbstractViewTableRecord::setElevationValue(double e) { writeAbstractViewImpl(this)->m_elevation = e; }
OdDbObjectId OdDbAbstractViewTableRecord::fetchVisualStyleId() const {
  return readAbstractViewImpl(this)->m_visualStyleId;
}
void OdDbAbstractViewTableRecord::setVisualStyleId(const OdDbObjectId& id) {
  writeAbstractViewImpl(this)->m_visualStyleId = id;
}
OdDbObjectId OdDbAbstractViewTableRecord::fetchBackgroundId() const {
  return readAbstractViewImpl(this)->m_backgroundId;
}
void OdDbAbstractViewTableRecord::setBackgroundId(const OdDbObjectId& id) {
  writeAbstractViewImpl(this)->m_backgroundId = id;
}
OdCmColor OdDbAbstractViewTableRecord::fetchAmbientLightColor() const {
  return readAbstractViewImpl(this)->m_ambientColor;
}
void OdDbAbstractViewTableRecord::setAmbientLightColor(const OdCmColor& color) {
  writeAbstractViewImpl(this)->m_ambientColor = color;
}
OdDbObjectId OdDbAbstractViewTableRecord::fetchSunId() const { return readAbstractViewImpl(this)->m_sunId; }

OdDbObjectId OdDbAbstractViewTableRecord::attachSun(OdDbObject* sun) {
  OdDbDatabase* database = residentDatabase();
  if (!database) throw OdError(eNoDatabase);
  // Write access is obtained before the sun is added. If the record refuses it, the database does
  // not end up with a sun that no record refers to.
  AbstractViewImpl* impl = writeAbstractViewImpl(this);
  const OdDbObjectId id = database->addObjectToDatabase(sun, ownId());
  impl->m_sunId = id;
  return id;
}

void OdDbAbstractViewTableRecord::fetchUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const {
  const AbstractViewImpl* impl = readAbstractViewImpl(this);
  // The check comes before the assignments, so the caller's variables are unchanged when this
  // throws.
  if (ucsHidden(impl)) throw OdError(eBadUCS);
  origin = impl->m_origin;
  xAxis = impl->m_xAxis;
  yAxis = impl->m_yAxis;
}

void OdDbAbstractViewTableRecord::setUcsAxes(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                             const OdGeVector3d& yAxis) {
  // The axes are normalized as copies and all checks finish before write access is requested, so
  // bad input leaves the old UCS complete. Axes (2,0,0) and (0,3,0) are stored as (1,0,0) and
  // (0,1,0).
  OdGeVector3d x = xAxis;
  OdGeVector3d y = yAxis;
  int status = 0;
  x.normalizeWithStatus(geZeroTolerance, status);
  if (status != 0) throw OdError(eInvalidInput);
  y.normalizeWithStatus(geZeroTolerance, status);
  if (status != 0) throw OdError(eInvalidInput);
  if (!x.isPerpendicularTo(y, geDefaultTolerance)) throw OdError(eInvalidAxis);
  AbstractViewImpl* impl = writeAbstractViewImpl(this);
  impl->m_origin = origin;
  impl->m_xAxis = x;
  impl->m_yAxis = y;
  // Freely given axes belong to no named or orthographic UCS, so the old links are cleared.
  // setUcsOrthographic and setUcsByRecord depend on this and store their own link after the call.
  impl->m_namedUcsId = OdDbObjectId();
  impl->m_baseUcsId = OdDbObjectId();
  impl->m_orthoType = 0;
  // The flag is raised only where it means that a UCS is associated. For other records it has a
  // different meaning and must keep its value.
  if (impl->ucsNeedsAssociation()) impl->m_ucsFlag = true;
}

namespace {
// Both setUcsOrthographic and isUcsOrthographic take the base from here. They must agree, because
// the query compares the stored id with the current one.
OdDbObjectId baseUcsIdFor(const AbstractViewImpl* impl, OdDbDatabase* database) {
  const OdDbHeaderVariables& header = database->impl()->header();
  return impl->isModelSpaceRecord() ? header.UCSBASE : header.PUCSBASE;
}
}  // namespace

void odDbOrthographicUcsFrame(OdDbDatabase* database, bool paper, int type, OdGePoint3d& origin, OdGeVector3d& xAxis,
                              OdGeVector3d& yAxis) {
  if (!database) throw OdError(eNoDatabase);
  if (type < 1 || type > 6) throw OdError(eInvalidInput);
  const OdDbHeaderVariables& h = database->impl()->header();
  OdGeVector3d X(1.0, 0.0, 0.0);
  OdGeVector3d Y(0.0, 1.0, 0.0);
  // A base UCS record supplies the origin and the axes. When there is none, the world axes apply
  // and the origin comes from the header variable for this type.
  OdDbObjectPtr base = (paper ? h.PUCSBASE : h.UCSBASE).fetchObject(OdDb::kForRead);
  if (!base.isNull()) {
    OdDbUCSTableRecordPtr ucs = OdDbUCSTableRecord::tryCast(base.heldObject());
    if (ucs.isNull()) throw OdError_NotThatKindOfClass(base->classDescriptor(), OdDbUCSTableRecord::desc());
    origin = ucs->orthographicOrigin(type);
    X = ucs->fetchXAxis();
    Y = ucs->fetchYAxis();
  } else {
    // Pointers to the header members, in the order of types 1 to 6, so that type - 1 is the index.
    // Type 3 picks UCSORGFRONT in model space and PUCSORGFRONT in paper space.
    static const OdGePoint3d OdDbHeaderVariables::*const kModel[] = {
        &OdDbHeaderVariables::UCSORGTOP,  &OdDbHeaderVariables::UCSORGBOTTOM, &OdDbHeaderVariables::UCSORGFRONT,
        &OdDbHeaderVariables::UCSORGBACK, &OdDbHeaderVariables::UCSORGLEFT,   &OdDbHeaderVariables::UCSORGRIGHT};
    static const OdGePoint3d OdDbHeaderVariables::*const kPaper[] = {
        &OdDbHeaderVariables::PUCSORGTOP,  &OdDbHeaderVariables::PUCSORGBOTTOM, &OdDbHeaderVariables::PUCSORGFRONT,
        &OdDbHeaderVariables::PUCSORGBACK, &OdDbHeaderVariables::PUCSORGLEFT,   &OdDbHeaderVariables::PUCSORGRIGHT};
    origin = h.*(paper ? kPaper : kModel)[type - 1];
  }
  // The third axis of the base, which serves as the Y axis of the four side types.
  const OdGeVector3d Z = X.crossProduct(Y);
  // Each pair keeps the frame right-handed, with its normal pointing out of the named side. With
  // world axes, type 5 gives x = (0,-1,0) and y = (0,0,1), whose cross product is (-1,0,0), the
  // left side.
  switch (type) {
    case 1:
      xAxis = X;
      yAxis = Y;
      break;
    case 2:
      xAxis = -X;
      yAxis = Y;
      break;
    case 3:
      xAxis = X;
      yAxis = Z;
      break;
    case 4:
      xAxis = -X;
      yAxis = Z;
      break;
    case 5:
      xAxis = -Y;
      yAxis = Z;
      break;
    // This is type 6, as the check at the top has already refused values outside 1 to 6.
    default:
      xAxis = Y;
      yAxis = Z;
      break;
  }
}

void odDbOrthographicFrame(const OdDbAbstractViewTableRecord* record, int type, OdDbDatabase* database,
                           OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) {
  // The record answers for model space while the function asks for paper space, hence the
  // negation.
  odDbOrthographicUcsFrame(database, !AbstractViewImpl::getImpl(record)->isModelSpaceRecord(), type, origin, xAxis,
                           yAxis);
}

void OdDbAbstractViewTableRecord::setUcsOrthographic(int type, OdDbDatabase* database) {
  // The record's own database wins. The argument matters only for a record that is not yet in a
  // database.
  OdDbDatabase* db = residentDatabase() ? residentDatabase() : database;
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis;
  odDbOrthographicFrame(this, type, db, origin, xAxis, yAxis);
  // This has to come before the two assignments below, because it resets the orthographic type and
  // the base id. In the other order both would be lost.
  setUcsAxes(origin, xAxis, yAxis);
  AbstractViewImpl* impl = writeAbstractViewImpl(this);
  impl->m_orthoType = type;
  // The base is remembered together with the type, and it may be null when no base UCS is set. The
  // type alone would not show whether the axes still fit the database.
  impl->m_baseUcsId = baseUcsIdFor(impl, db);
}

void OdDbAbstractViewTableRecord::setUcsByRecord(const OdDbObjectId& ucsRecordId) {
  // An id that cannot be opened, or one that opens something other than a UCS record, ends in an
  // exception before this record is changed.
  OdDbObjectPtr object = ucsRecordId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbUCSTableRecordPtr ucs = OdDbUCSTableRecord::tryCast(object.heldObject());
  if (ucs.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbUCSTableRecord::desc());
  // The origin and axes are stored as values, so editing the UCS record later does not by itself
  // move the UCS held here.
  setUcsAxes(ucs->fetchOrigin(), ucs->fetchXAxis(), ucs->fetchYAxis());
  AbstractViewImpl* impl = writeAbstractViewImpl(this);
  // Set after setUcsAxes, which clears the named id along with the other links.
  impl->m_namedUcsId = ucsRecordId;
  impl->m_baseUcsId = OdDbObjectId();
}

bool OdDbAbstractViewTableRecord::isUcsOrthographic(int& type, OdDbDatabase* database) const {
  OdDbDatabase* db = residentDatabase() ? residentDatabase() : database;
  const AbstractViewImpl* impl = readAbstractViewImpl(this);
  // The type is handed out before the checks, so the caller receives the stored value even when
  // the answer is false.
  type = impl->m_orthoType;
  if (ucsHidden(impl)) return false;
  if (type < 1 || type > 6 || !db) return false;
  // The UCS counts as orthographic only while the base is still the one it was built on. If
  // UCSBASE is changed afterwards, a model-space record answers false although its axes and type
  // are unchanged. Two null ids match, which covers records made without a base UCS.
  return impl->m_baseUcsId == baseUcsIdFor(impl, db);
}

OdDbObjectId OdDbAbstractViewTableRecord::fetchNamedUcsId() const {
  const AbstractViewImpl* impl = readAbstractViewImpl(this);
  // A UCS that is not associated is reported as a null id instead of an exception, unlike in
  // fetchUcs.
  return ucsHidden(impl) ? OdDbObjectId() : impl->m_namedUcsId;
}

OdUInt32 OdDbAbstractViewTableRecord::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 result = OdDbSymbolTableRecord::setDrawTraitsImpl(traits);
  const AbstractViewImpl* impl = readAbstractViewImpl(this);
  // The shading is added after the base class has set its traits, and the base result is returned
  // unchanged.
  impl->assignShadingTo(traits, this, impl->m_pDatabase, OdDbObjectId());
  return result;
}

void OdDbAbstractViewTableRecord::copyContentsFrom(const OdRxObject* source) {
  OdDbSymbolTableRecord::copyContentsFrom(source);
  OdDbAbstractViewTableRecordPtr other = tryCast(source);
  // A source of another class contributes just what the base class copies.
  if (other.isNull()) return;
  AbstractViewImpl* impl = AbstractViewImpl::getImpl(this);
  const AbstractViewImpl* from = AbstractViewImpl::getImpl(other.get());
  // The flag is not among the fields that the DWG methods of this class carry, so it is taken over
  // directly.
  impl->m_ucsFlag = from->m_ucsFlag;
  impl->m_width = from->m_width;
}

OdResult OdDbAbstractViewTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  // If the base part fails, the filer's position cannot be relied on, so no view field is read and
  // the old values remain.
  if (status != eOk) return status;
  AbstractViewImpl* impl = AbstractViewImpl::getImpl(this);
  // The sequence is fixed by the format and mirrors writeDwgFields. Moving, adding or dropping one
  // read shifts the meaning of everything after it.
  impl->m_height = filer->readDouble();
  impl->m_width = filer->readDouble();
  impl->m_viewCenter = filer->readPoint2d();
  impl->m_target = filer->readPoint3d();
  impl->m_viewDirection = filer->readVector3d();
  impl->m_twist = filer->readDouble();
  impl->m_lensLength = filer->readDouble();
  impl->m_frontClip = filer->readDouble();
  impl->m_backClip = filer->readDouble();
  // The flags are filed as four separate values and gathered into m_viewMode here. Bits outside
  // these four keep what they had before the read.
  setBit(impl->m_viewMode, OdViInfo::kPerspective, filer->readBool());
  setBit(impl->m_viewMode, OdViInfo::kFrontClip, filer->readBool());
  setBit(impl->m_viewMode, OdViInfo::kBackClip, filer->readBool());
  setBit(impl->m_viewMode, OdViInfo::kFrontClipAtEye, filer->readBool());
  const int version = filer->fileVersion();
  // Files up to R14 hold no render mode, so nothing may be read for them and the mode becomes 0.
  impl->m_renderMode = version > OdDb::kDwgVersionR14 ? filer->readUInt8() : 0;
  // The later fields exist only after R2004. For older versions these members are left as they
  // were, not reset.
  if (version > OdDb::kDwgVersionR2004) {
    impl->m_backgroundId = filer->readSoftPointerRef();
    impl->m_visualStyleId = filer->readHardPointerRef();
    impl->m_defaultLightingOn = filer->readBool();
    impl->m_defaultLightingType = filer->readUInt8();
    impl->m_brightness = filer->readDouble();
    impl->m_contrast = filer->readDouble();
    impl->m_ambientColor.readDwg(filer);
    impl->m_sunId = filer->readHardOwnerRef();
  }
  return eOk;
}

void OdDbAbstractViewTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  const AbstractViewImpl* impl = readAbstractViewImpl(this);
  // The base part goes first, as in readDwgFields, and the order below must stay in step with the
  // reads there.
  OdDbSymbolTableRecord::writeDwgFields(filer);
  filer->writeDouble(impl->m_height);
  filer->writeDouble(impl->m_width);
  filer->writePoint2d(impl->m_viewCenter);
  filer->writePoint3d(impl->m_target);
  filer->writeVector3d(impl->m_viewDirection);
  filer->writeDouble(impl->m_twist);
  filer->writeDouble(impl->m_lensLength);
  filer->writeDouble(impl->m_frontClip);
  filer->writeDouble(impl->m_backClip);
  filer->writeBool((impl->m_viewMode & OdViInfo::kPerspective) != 0);
  filer->writeBool((impl->m_viewMode & OdViInfo::kFrontClip) != 0);
  filer->writeBool((impl->m_viewMode & OdViInfo::kBackClip) != 0);
  filer->writeBool((impl->m_viewMode & OdViInfo::kFrontClipAtEye) != 0);
  const int version = filer->fileVersion();
  // This limit and the next one must equal those in readDwgFields. If they differed, the reader
  // would take one field for another.
  if (version > OdDb::kDwgVersionR14) filer->writeUInt8(impl->m_renderMode);
  if (version > OdDb::kDwgVersionR2004) {
    filer->writeSoftPointerRef(impl->m_backgroundId);
    filer->writeHardPointerRef(impl->m_visualStyleId);
    filer->writeBool(impl->m_defaultLightingOn);
    filer->writeUInt8(impl->m_defaultLightingType);
    filer->writeDouble(impl->m_brightness);
    filer->writeDouble(impl->m_contrast);
    impl->m_ambientColor.writeDwg(filer);
    filer->writeHardOwnerRef(impl->m_sunId);
  } else if (version >= OdDb::kDwgVersionAC1010) {
    // Older files cannot hold the sun; it is still saved as an owned object.
    filer->noteReference(impl->m_sunId, OdDb::kHardOwnerRef);
  }
}

/*
 * Carries a named view's data through DWG, DXF and R12 DXF, and keeps values an older DWG version
 * has no field for. downgradeForSave packs such values into a chain of marked items, and
 * upgradeAfterLoad unpacks the chain, so the two must agree on keys, codes and order. The DXF
 * readers share readViewCommonGroup and finish with takeUsableValues, as the DWG reader does.
 * Paper-space views have a lens length of 50 in DXF output, and the audit checks the same rule.
 * The free functions at the end look up a view information xrecord and an annotation scale.
 */
#include "database/tables/OdDbViewTableRecord.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"

#include "database/core/OdDbRenderContentsHooks.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbViewTableRecordImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbViewTableRecord, OdDbViewTableRecordImpl, OdDbAbstractViewTableRecord,
                    OdDbAbstractViewTableRecord)

using ViewImpl = OdDbViewTableRecordImpl;

namespace {
ViewImpl* readViewImpl(const OdDbViewTableRecord* record) {
  record->requireReadable();
  return ViewImpl::getImpl(record);
}
ViewImpl* writeViewImpl(OdDbViewTableRecord* record) {
  record->requireWritable();
  return ViewImpl::getImpl(record);
}
// The UCS block of the round-trip chain stores the axes as points, so they are converted on the
// way out and back.
OdGePoint3d asPoint(const OdGeVector3d& v) { return OdGePoint3d(v.x, v.y, v.z); }
OdGeVector3d asVector(const OdGePoint3d& p) { return OdGeVector3d(p.x, p.y, p.z); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The implementation.

ViewImpl::OdDbViewTableRecordImpl() = default;
ViewImpl::~OdDbViewTableRecordImpl() = default;

ViewImpl* ViewImpl::getImpl(const OdDbViewTableRecord* record) {
  return static_cast<ViewImpl*>(OdDbObjectImpl::getImpl(record));
}

bool ViewImpl::isModelSpaceRecord() const { return !flagBit(kPaperSpace); }
bool ViewImpl::ucsNeedsAssociation() const { return true; }

void ViewImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbAbstractViewTableRecordImpl::auditImpl(auditInfo);
  // Applies to paper-space views alone: a lens length of 35 is reported, while a model-space view
  // may have any value.
  if (!auditInfo || !flagBit(kPaperSpace) || m_lensLength == 50.0) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  auditInfo->reportObjectError(object.heldObject(), host.formatCodeMessage(eMsgLensLengthG, m_lensLength),
                               host.formatCodeMessage(eMsgNotG, 50.0), host.formatCodeMessage(eMsgSetToG, 50.0));
  auditInfo->countFoundErrors(1);
  // The error is counted as found either way; the value changes and counts as fixed just when
  // fixing was asked for.
  if (auditInfo->fixErrors()) {
    m_lensLength = 50.0;
    auditInfo->countFixedErrors(1);
  }
}

void ViewImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbAbstractViewTableRecordImpl::downgradeForSave(object, format, version);
  // writeDwgFields stores the camera flag and live section itself after R2004, so the chain is
  // built for DWG saves up to R2004 with round-trip saving on.
  if (format != 0 || version > OdDb::kDwgVersionR2004 || !odDbSaveRoundTripOn(object)) return;
  OdResBufPtr head, last;
  auto add = [&](OdResBufPtr item) {
    if (head.isNull())
      head = item;
    else
      last->linkNext(item);
    last = item;
  };
  // A 102 item opens each block and its string is the key that upgradeAfterLoad looks for; the
  // values follow directly.
  auto marker = [&](const OdChar* key) { add(OdResBuf::newWithString(102, OdString(key))); };
  marker(OD_T("CAMERAPLOTTABLE"));
  // Written without a condition, so the chain has at least these two items when it is parked.
  add(OdResBuf::newWithInt16(70, m_cameraPlottable ? 1 : 0));
  if (!m_liveSectionId.isNull()) {
    marker(OD_T("LIVESECTIONID"));
    add(OdResBuf::newWithObjectId(330, m_liveSectionId));
  }
  if (!m_backgroundId.isNull()) {
    marker(OD_T("BACKGROUND"));
    add(OdResBuf::newWithObjectId(330, m_backgroundId));
  }
  if (!m_visualStyleId.isNull()) {
    marker(OD_T("VISUALSTYLE"));
    add(OdResBuf::newWithObjectId(340, m_visualStyleId));
  }
  // Opened for writing because its owner changes below. A null or vanished sun leaves out both the
  // block and the change.
  OdDbObjectPtr sun = m_sunId.fetchObject(OdDb::kForWrite);
  if (!sun.isNull()) {
    marker(OD_T("SUNID"));
    add(OdResBuf::newWithObjectId(360, m_sunId));
  }
  // Versions after R14 have UCS fields in writeDwgFields; R14 and older need these blocks to keep
  // the UCS and the render mode.
  if (version <= OdDb::kDwgVersionR14) {
    marker(OD_T("UCS"));
    add(OdResBuf::newWithInt16(72, m_ucsFlag ? 1 : 0));
    // Three items share code 10 and are told apart by position alone: origin, x axis, y axis.
    add(OdResBuf::newWithPoint3d(10, m_origin));
    add(OdResBuf::newWithPoint3d(10, asPoint(m_xAxis)));
    add(OdResBuf::newWithPoint3d(10, asPoint(m_yAxis)));
    add(OdResBuf::newWithDouble(146, m_elevation));
    // The one optional item of the block; the reader peeks for code 340 at this place.
    if (!m_baseUcsId.isNull()) add(OdResBuf::newWithObjectId(340, m_baseUcsId));
    add(OdResBuf::newWithInt16(79, static_cast<OdInt16>(m_orthoType)));
    marker(OD_T("VIEW"));
    add(OdResBuf::newWithInt8(281, static_cast<OdInt8>(m_renderMode)));
  }
  odDbParkRoundTripItems(object, head);
  // The older record has no place for its sun: the round-trip xrecord holds it meanwhile.
  if (!sun.isNull())
    sun->assignOwnerId(object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1)->ownId());
}

// Undoes downgradeForSave: walks the round-trip chain, moves known blocks into the fields and
// removes them, and leaves unknown items in place. The walk itself depends on a container being
// there, not on the format.
void ViewImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbAbstractViewTableRecordImpl::upgradeAfterLoad(object, format, version);
  {
    OdDbRoundTripReader reader(object);
    if (reader.hasContainer()) {
      OdDbDatabase* db = object->residentDatabase();
      // The last item that was kept, null while nothing before current remains.
      OdResBufPtr previous;
      OdResBufPtr current = reader.chain();
      // Each pass either consumes items or steps over one, so the walk ends.
      while (!current.isNull()) {
        // Counts the items to remove, marker included; 0 leaves the item and steps past it.
        int consumed = 0;
        if (current->typeCode() == 102) {
          const OdString key = current->stringValue();
          OdResBufPtr value = current->next();
          auto valueIs = [&](int code) { return !value.isNull() && value->typeCode() == code; };
          if (key.isEmpty()) {
            consumed = 0;
          } else if (key == OdString(OD_T("BACKGROUND"))) {
            consumed = 1;
            // With a missing value or another code the marker goes and the field keeps its value.
            // Code 102 followed by 330 removes two items, 102 followed by 70 just the marker.
            if (valueIs(330)) m_backgroundId = value->objectIdValue(db), consumed = 2;
          } else if (key == OdString(OD_T("CAMERAPLOTTABLE"))) {
            consumed = 1;
            if (valueIs(70)) m_cameraPlottable = value->int16Value() != 0, consumed = 2;
          } else if (key == OdString(OD_T("LIVESECTIONID"))) {
            consumed = 1;
            if (valueIs(330)) m_liveSectionId = value->objectIdValue(db), consumed = 2;
          } else if (key == OdString(OD_T("SUNID"))) {
            consumed = 1;
            if (valueIs(360)) {
              m_sunId = value->objectIdValue(db);
              consumed = 2;
              // Takes the sun back from the round-trip xrecord, which owned it while the drawing
              // was in the older format.
              OdDbObjectPtr sun = m_sunId.fetchObject(OdDb::kForWrite);
              if (!sun.isNull()) sun->assignOwnerId(m_id);
            }
          } else if (key == OdString(OD_T("VIEW"))) {
            consumed = 1;
            if (valueIs(281)) {
              // Masking makes the signed byte non-negative: -1 becomes 255, which is above 6 and
              // so gives mode 0, while 3 stays 3.
              const int mode = value->int8Value() & 0xFF;
              m_renderMode = mode > 6 ? 0 : static_cast<OdUInt8>(mode);
              consumed = 2;
            }
          } else if (key == OdString(OD_T("VISUALSTYLE"))) {
            consumed = 1;
            if (valueIs(340)) m_visualStyleId = value->objectIdValue(db), consumed = 2;
          } else if (key == OdString(OD_T("UCS"))) {
            consumed = 1;
            OdResBufPtr item = current;
            try {
              // Moves to the next item and demands a code; consumed grows per item, so it equals
              // the block length at the end. A full block counts 7 items, or 8 with the base UCS
              // id.
              auto expect = [&](int code) {
                item = item->next();
                if (item.isNull() || item->typeCode() != code) throw OdError(eInvalidResBuf);
                ++consumed;
                return item;
              };
              // Values go to locals first, so a block that breaks off halfway changes no field.
              const bool associated = expect(72)->int16Value() != 0;
              const OdGePoint3d origin = expect(10)->pointValue();
              const OdGePoint3d x = expect(10)->pointValue();
              const OdGePoint3d y = expect(10)->pointValue();
              const double elevation = expect(146)->doubleValue();
              OdDbObjectId base;
              // Looks ahead without moving item, since a strict expect(340) would reject a block
              // saved without a base UCS.
              OdResBufPtr next = item->next();
              if (!next.isNull() && next->typeCode() == 340) base = expect(340)->objectIdValue(db);
              const int ortho = expect(79)->int16Value();
              m_ucsFlag = associated;
              m_origin = origin;
              m_xAxis = asVector(x);
              m_yAxis = asVector(y);
              m_elevation = elevation;
              m_baseUcsId = base;
              m_orthoType = ortho;
            } catch (const OdError& e) {
              if (e.code() != eInvalidResBuf) throw;
              // A malformed block is dropped up to the next marker.
              consumed = 1;
              for (OdResBufPtr skip = current->next(); !skip.isNull() && skip->typeCode() != 102; skip = skip->next())
                ++consumed;
            }
          }
        }
        if (consumed > 0) {
          // After the removal current is no longer part of the chain, so the walk resumes from the
          // kept item or the new head.
          reader.removeItems(previous, consumed);
          current = previous.isNull() ? reader.chain() : previous->next();
        } else {
          previous = current;
          current = current->next();
        }
      }
    }
    reader.finish(true);
  }
  // Runs after the walk, because the VIEW and VISUALSTYLE blocks may just have set the render mode
  // and visual style.
  applyRenderModeVisualStyle(object, format, version);
}

// ---------------------------------------------------------------------------------------------------
// The record.

OdDbViewTableRecordPtr OdDbViewTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbViewTableRecordPtr::cast(desc()->createInstance());
}

OdDbViewTableRecordPtr OdDbViewTableRecord::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbViewTableRecordPtr();
  return OdDbViewTableRecordPtr::cast(object);
}

bool OdDbViewTableRecord::isPaperspaceView() const { return readViewImpl(this)->flagBit(ViewImpl::kPaperSpace); }
void OdDbViewTableRecord::setIsPaperspaceView(bool paperSpace) {
  writeViewImpl(this)->setFlagBit(ViewImpl::kPaperSpace, paperSpace);
}
bool OdDbViewTableRecord::isUcsAssociated() const { return readViewImpl(this)->m_ucsFlag; }
// Clears the flag and leaves origin, axes and ids in memory; writeDwgFields and writeDxfFields
// then skip them.
void OdDbViewTableRecord::disassociateUcs() { writeViewImpl(this)->m_ucsFlag = false; }
bool OdDbViewTableRecord::isCameraPlottable() const { return readViewImpl(this)->m_cameraPlottable; }
void OdDbViewTableRecord::setCameraPlottable(bool plottable) { writeViewImpl(this)->m_cameraPlottable = plottable; }
OdDbObjectId OdDbViewTableRecord::fetchLiveSectionId() const { return readViewImpl(this)->m_liveSectionId; }
void OdDbViewTableRecord::setLiveSectionId(const OdDbObjectId& id) { writeViewImpl(this)->m_liveSectionId = id; }
OdDbObjectId OdDbViewTableRecord::fetchCameraId() const { return readViewImpl(this)->m_cameraId; }
void OdDbViewTableRecord::setCameraId(const OdDbObjectId& id) { writeViewImpl(this)->m_cameraId = id; }

void OdDbViewTableRecord::beforeCloseHook() {
  OdDbAbstractViewTableRecord::beforeCloseHook();
  // The hook is told of real changes: a record closed untouched with no pending notification, or
  // closed while its database loads, is passed over.
  if (!notifyPendingFlagSet() && !isNewOrChanged()) return;
  OdDbDatabase* database = residentDatabase();
  if (!database || database->impl()->isBeingLoaded() || OdDbDatabase::isImplFlagSet(database)) return;
  if (auto closing = odDbRenderContentsHooks().viewRecordClosing) closing(this);
}

// After the base swap, exchanges the camera ids of the two records. Another object that is missing
// or not a view leaves this record's id as it is.
void OdDbViewTableRecord::identitySwapHook(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict) {
  OdDbAbstractViewTableRecord::identitySwapHook(otherId, swapXData, swapExtDict);
  OdDbObjectPtr other = otherId.fetchObject(OdDb::kForWrite, true);
  OdDbViewTableRecordPtr view = tryCast(other.heldObject());
  if (view.isNull()) return;
  ViewImpl* mine = ViewImpl::getImpl(this);
  ViewImpl* theirs = ViewImpl::getImpl(view);
  const OdDbObjectId camera = mine->m_cameraId;
  mine->m_cameraId = theirs->m_cameraId;
  theirs->m_cameraId = camera;
}

OdResult OdDbViewTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbAbstractViewTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  ViewImpl* impl = ViewImpl::getImpl(this);
  const int version = filer->fileVersion();
  impl->setFlagBit(ViewImpl::kPaperSpace, filer->readBool());
  if (version > OdDb::kDwgVersionR14) {
    impl->m_ucsFlag = filer->readBool();
    // The flag decides whether the seven UCS fields are in the stream at all. When it is false the
    // fields keep their earlier values, and reading them anyway would shift everything after.
    if (impl->m_ucsFlag) {
      impl->m_origin = filer->readPoint3d();
      impl->m_xAxis = filer->readVector3d();
      impl->m_yAxis = filer->readVector3d();
      impl->m_elevation = filer->readDouble();
      impl->m_orthoType = filer->readInt16();
      // The named id comes before the base id here, the reverse of the order in
      // OdDbUCSTableRecord.
      impl->m_namedUcsId = filer->readHardPointerRef();
      impl->m_baseUcsId = filer->readHardPointerRef();
    }
  }
  // For older files these two come from the round-trip chain in upgradeAfterLoad.
  if (version > OdDb::kDwgVersionR2004) {
    impl->m_cameraPlottable = filer->readBool();
    impl->m_liveSectionId = filer->readSoftPointerRef();
  }
  impl->takeUsableValues(filer);
  return eOk;
}

void OdDbViewTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  const ViewImpl* impl = readViewImpl(this);
  OdDbAbstractViewTableRecord::writeDwgFields(filer);
  const int version = filer->fileVersion();
  filer->writeBool(impl->flagBit(ViewImpl::kPaperSpace));
  if (version > OdDb::kDwgVersionR14) {
    filer->writeBool(impl->m_ucsFlag);
    if (impl->m_ucsFlag) {
      filer->writePoint3d(impl->m_origin);
      filer->writeVector3d(impl->m_xAxis);
      filer->writeVector3d(impl->m_yAxis);
      filer->writeDouble(impl->m_elevation);
      filer->writeInt16(static_cast<OdInt16>(impl->m_orthoType));
      filer->writeHardPointerRef(impl->m_namedUcsId);
      filer->writeHardPointerRef(impl->m_baseUcsId);
    }
  }
  if (version > OdDb::kDwgVersionR2004) {
    filer->writeBool(impl->m_cameraPlottable);
    filer->writeSoftPointerRef(impl->m_liveSectionId);
  }
}

namespace {
// A paper-space view is always written with lens length 50; the host is told when that differs.
double lensForFile(const OdDbViewTableRecord* record, const ViewImpl* impl) {
  // Changes the written number and not the record: a stored 35 goes out as 50 with a warning, and
  // the record still holds 35.
  if (!impl->flagBit(ViewImpl::kPaperSpace) || impl->m_lensLength == 50.0) return impl->m_lensLength;
  OdDbHostAppServices& host = hostServicesFor(impl->m_pDatabase);
  host.warnObject(host.formatCodeMessage(eMsgPaperSpaceViewLsHasLensLengthValueOtherThan500GA, describeObject(record),
                                         impl->m_lensLength));
  return 50.0;
}
}  // namespace

void OdDbViewTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  const ViewImpl* impl = readViewImpl(this);
  OdDbAbstractViewTableRecord::writeDxfFields(filer);
  const int version = filer->fileVersion();
  filer->writeDouble(40, impl->m_height);
  filer->writePoint2d(10, impl->m_viewCenter);
  filer->writeDouble(41, impl->m_width);
  filer->writeVector3d(11, impl->m_viewDirection);
  filer->writePoint3d(12, impl->m_target);
  filer->writeDouble(42, lensForFile(this, impl));
  filer->writeDouble(43, impl->m_frontClip);
  filer->writeDouble(44, impl->m_backClip);
  filer->writeAngle(50, impl->m_twist);
  // R2007 is excluded by the strict comparison; the reader takes group 361 in any version.
  if (version > OdDb::kDwgVersionR2007 && !impl->m_sunId.isNull()) filer->writeObjectId(361, impl->m_sunId);
  // The file holds this bit inverted. The readers apply the same XOR, and two of them restore the
  // mode; the other bits pass unchanged.
  filer->writeInt16(71, static_cast<OdInt16>(impl->m_viewMode ^ OdViInfo::kFrontClipAtEye));
  if (version > OdDb::kDwgVersionR14) {
    filer->writeUInt8(281, impl->m_renderMode);
    filer->writeInt16(72, impl->m_ucsFlag ? 1 : 0);
  }
  if (version > OdDb::kDwgVersionR2004) {
    filer->writeBool(73, impl->m_cameraPlottable);
    if (!impl->m_backgroundId.isNull()) filer->writeObjectId(332, impl->m_backgroundId);
    if (!impl->m_liveSectionId.isNull()) filer->writeObjectId(334, impl->m_liveSectionId);
    if (!impl->m_visualStyleId.isNull()) filer->writeObjectId(348, impl->m_visualStyleId);
  }
  if (version > OdDb::kDwgVersionR14 && impl->m_ucsFlag) {
    // A bag filer, or one that wants defaults, gets all three groups. Otherwise a value equal to a
    // default-constructed point or vector is left out.
    const bool all = filer->kindOfFiler() == OdDbFiler::kBagFiler || filer->writesDefaultValues();
    if (all || !(impl->m_origin == OdGePoint3d())) filer->writePoint3d(110, impl->m_origin, 16);
    if (all || !impl->m_xAxis.isEqualTo(OdGeVector3d())) filer->writeVector3d(111, impl->m_xAxis, 16);
    if (all || !impl->m_yAxis.isEqualTo(OdGeVector3d())) filer->writeVector3d(112, impl->m_yAxis, 16);
    filer->writeInt16(79, static_cast<OdInt16>(impl->m_orthoType));
    filer->writeDouble(146, impl->m_elevation);
    if (!impl->m_namedUcsId.isNull()) filer->writeObjectId(345, impl->m_namedUcsId);
    if (!impl->m_baseUcsId.isNull()) filer->writeObjectId(346, impl->m_baseUcsId);
  }
}

namespace {
// One group that R12 and later files share; false for another code.
bool readViewCommonGroup(OdDbViewTableRecord* record, ViewImpl* impl, OdDbDxfFiler* filer, int code) {
  switch (code) {
    case 2: impl->storeName(filer->readString()); return true;
    case 10: impl->m_viewCenter = filer->readPoint2d(); return true;
    case 11: impl->m_viewDirection = filer->readVector3d(); return true;
    case 12: impl->m_target = filer->readPoint3d(); return true;
    case 40: impl->m_height = filer->readDouble(); return true;
    case 41: impl->m_width = filer->readDouble(); return true;
    case 42: record->setLensLengthValue(filer->readDouble()); return true;
    case 43: impl->m_frontClip = filer->readDouble(); return true;
    case 44: impl->m_backClip = filer->readDouble(); return true;
    case 50: impl->m_twist = filer->readAngle(); return true;
    case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); return true;
    case 71:
      // Turns the bit back to its in-memory sense, then keeps the low byte that m_viewMode holds.
      impl->m_viewMode = static_cast<OdUInt8>((filer->readInt16() ^ OdViInfo::kFrontClipAtEye) & 0xFF);
      return true;
    default: return false;
  }
}
}  // namespace

OdResult OdDbViewTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbAbstractViewTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbViewTableRecord")))) return eOk;
  ViewImpl* impl = ViewImpl::getImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // The value is already consumed here, so the switch below must not see the group.
    if (readViewCommonGroup(this, impl, filer, code)) continue;
    switch (code) {
      // The UCS groups are stored whatever this flag says, so their order in the file does not
      // matter.
      case 72: impl->m_ucsFlag = filer->readInt16() != 0; break;
      case 73: impl->m_cameraPlottable = filer->readInt16() != 0; break;
      case 79: impl->m_orthoType = filer->readInt16(); break;
      case 110: impl->m_origin = filer->readPoint3d(); break;
      case 111: impl->m_xAxis = filer->readVector3d(); break;
      case 112: impl->m_yAxis = filer->readVector3d(); break;
      case 146: impl->m_elevation = filer->readDouble(); break;
      case 281: {
        const int mode = filer->readInt16();
        // The range test comes before the cast: 257 would otherwise wrap to mode 1, while now it
        // gives 0.
        setRenderModeValue(mode < 0 || mode > 255 ? 0 : static_cast<OdUInt8>(mode));
        break;
      }
      case 332: impl->m_backgroundId = filer->readObjectId(); break;
      case 334: impl->m_liveSectionId = filer->readObjectId(); break;
      case 345: impl->m_namedUcsId = filer->readObjectId(); break;
      case 346: impl->m_baseUcsId = filer->readObjectId(); break;
      case 348: impl->m_visualStyleId = filer->readObjectId(); break;
      case 361: impl->m_sunId = filer->readObjectId(); break;
      default: break;
    }
  }
  impl->takeUsableValues(filer);
  return eOk;
}

void OdDbViewTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  const ViewImpl* impl = readViewImpl(this);
  OdDbAbstractViewTableRecord::writeDxfFieldsR12(filer);
  filer->writeDouble(40, impl->m_height);
  filer->writePoint2d(10, impl->m_viewCenter);
  filer->writeDouble(41, impl->m_width);
  filer->writeVector3d(11, impl->m_viewDirection);
  filer->writePoint3d(12, impl->m_target);
  filer->writeDouble(42, lensForFile(this, impl));
  filer->writeDouble(43, impl->m_frontClip);
  filer->writeDouble(44, impl->m_backClip);
  filer->writeAngle(50, impl->m_twist);
  filer->writeInt16(71, static_cast<OdInt16>(impl->m_viewMode ^ OdViInfo::kFrontClipAtEye));
}

// Leaves out the base reader and drops codes readViewCommonGroup does not know. An object that
// ends at once returns before takeUsableValues.
OdResult OdDbViewTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  ViewImpl* impl = ViewImpl::getImpl(this);
  if (filer->atNextObjectStart()) return eOk;
  while (!filer->atXdataStart() && !filer->atNextObjectStart())
    readViewCommonGroup(this, impl, filer, filer->nextGroupCode());
  impl->takeUsableValues(filer);
  return eOk;
}

// ---------------------------------------------------------------------------------------------------
// The view information xrecord.

namespace {
const OdChar* const kViewInfoName = OD_T("ADSK_XREC_VTRVIEWINFO");
}  // namespace

// With create false, returns whatever is there, possibly null, and changes nothing. With create
// true, an xrecord without items is filled with four false flags; one that has items is returned
// as it is.
OdDbXrecordPtr viewInfoXrecord(OdDbObject* object, bool create) {
  if (!object) return OdDbXrecordPtr();
  OdDbXrecordPtr xrecord = object->openXrecordByName(OdString(kViewInfoName), create ? 1 : 0);
  if (!create || xrecord.isNull()) return xrecord;
  OdResBufPtr items;
  xrecord->itemChain(items, object->residentDatabase());
  if (items.isNull()) {
    OdResBufPtr head = makeBoolResBuf(290, false);
    head->linkNext(makeBoolResBuf(292, false))
        ->linkNext(makeBoolResBuf(293, false))
        ->linkNext(makeBoolResBuf(294, false));
    xrecord->replaceItems(head, object->residentDatabase());
  }
  return xrecord;
}

// Returns the first 330 item that stands before code 293. Items 290, 292, 330, 293 give that id,
// while the initial 290, 292, 293, 294 end the search at the third item with a null id.
OdDbObjectId viewInfoObjectId(OdDbObject* object) {
  OdDbXrecordPtr xrecord = viewInfoXrecord(object, false);
  OdDbDatabase* database = object ? object->residentDatabase() : nullptr;
  if (xrecord.isNull() || !database) return OdDbObjectId();
  OdResBufPtr items;
  xrecord->itemChain(items, database);
  for (OdResBufPtr item = items; !item.isNull(); item = item->next()) {
    if (item->typeCode() == 293) break;
    if (item->typeCode() == 330) return item->objectIdValue(database);
  }
  return OdDbObjectId();
}

// ---------------------------------------------------------------------------------------------------
// The annotation scale an object's xrecord names.

OdSmartPtr<OdDbScale> firstFlaggedScale(OdDbDatabase* database) {
  if (!database) return OdSmartPtr<OdDbScale>();
  OdDbDictionaryPtr list =
      OdDbDictionaryPtr::cast(database->idOfScaleListDictionary(false).fetchObject(OdDb::kForRead));
  if (list.isNull()) return OdSmartPtr<OdDbScale>();
  // Walks in item order and stops at the first unit scale; entries that are not scales are
  // skipped.
  for (OdDbDictionaryIteratorPtr it = list->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    OdDbScalePtr scale = OdDbScalePtr::cast(it->openEntryObject(OdDb::kForRead));
    if (!scale.isNull() && scale->isUnitScale()) return scale;
  }
  return OdSmartPtr<OdDbScale>();
}

// Picks a scale in steps: the one named through the xrecord, then the first unit scale or "1:1",
// then the object's current context, then the first in the collection. Null when there is no
// object, no collection or no context to take.
OdSmartPtr<OdDbAnnotationScale> annotationScaleFromXrecord(OdDbObject* object, const OdString& xrecordName) {
  if (!object) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbDatabase* database = object->residentDatabase();
  OdString name;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object->extensionDictionaryId().fetchObject(OdDb::kForRead));
  if (!dictionary.isNull()) {
    OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(xrecordName, OdDb::kForRead));
    if (!xrecord.isNull()) {
      OdResBufPtr items;
      xrecord->itemChain(items, database);
      for (OdResBufPtr item = items; !item.isNull(); item = item->next()) {
        // The loop does not stop at a hit, so the last 340 item with an existing object decides
        // the name.
        if (item->typeCode() != 340) continue;
        OdDbObjectPtr held = item->objectIdValue(database).fetchObject(OdDb::kForRead);
        if (held.isNull()) continue;
        OdDbScalePtr scale = OdDbScalePtr::cast(held);
        if (scale.isNull()) throw OdError_NotThatKindOfClass(held->classDescriptor(), OdDbScale::desc());
        name = scale->scaleName();
      }
    }
  }
  OdDbObjectContextCollection* scales = odDbAnnotationScales(database);
  if (!scales) return OdSmartPtr<OdDbAnnotationScale>();
  auto asScale = [](const OdDbObjectContextPtr& context) {
    if (context.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
    OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(context.get());
    if (scale.isNull()) throw OdError_NotThatKindOfClass(context->classDescriptor(), OdDbAnnotationScale::desc());
    return scale;
  };
  // A name from the xrecord is final: when the collection lacks it the result is null and no
  // fallback is tried.
  if (!name.isEmpty()) return asScale(scales->contextByName(name));
  OdDbScalePtr flagged = firstFlaggedScale(database);
  // "1:1" is used when the scale list has no unit scale or cannot be opened.
  const OdString fallback = flagged.isNull() ? OdString(OD_T("1:1")) : flagged->scaleName();
  if (OdDbObjectContextPtr context = scales->contextByName(fallback)) return asScale(context);
  if (OdDbObjectContextPtr current = scales->currentContextFor(object)) return asScale(current);
  OdDbObjectContextCollectionIteratorPtr it = scales->makeIterator();
  return it.isNull() || it->atEnd() ? OdSmartPtr<OdDbAnnotationScale>() : asScale(it->contextAtCursor());
}

/*
 * Holds the state of one tiled viewport: its corners, view, snap, grid, icon and UCS settings, and
 * carries them through DWG, DXF, audit and close. The record's methods are thin: each obtains the
 * implementation object through a read or write check and then works on its fields. The readers
 * fill the fields first, then replace unusable values, and reset bad corners after that. Values an
 * older DWG cannot hold are parked beside the record by downgradeForSave and taken back by
 * upgradeAfterLoad. When a changed active record closes, its UCS is pushed into the drawing and
 * the viewports that follow the UCS are turned to its plan view.
 */
#include "database/tables/OdDbViewportTableRecord.h"

#include <cmath>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbViewportTableRecord, OdDbViewportTableRecordImpl, OdDbAbstractViewTableRecord,
                    OdDbAbstractViewTableRecord)

using ViewportImpl = OdDbViewportTableRecordImpl;

namespace {
// The access check comes before the fields are touched. The pointer returned is not const even for
// a const record, so a caller that wants to change fields should go through writeViewportImpl,
// which demands write access first.
ViewportImpl* readViewportImpl(const OdDbViewportTableRecord* record) {
  record->requireReadable();
  return ViewportImpl::getImpl(record);
}
// Setters take their pointer here so that no field changes before requireWritable has had its say.
ViewportImpl* writeViewportImpl(OdDbViewportTableRecord* record) {
  record->requireWritable();
  return ViewportImpl::getImpl(record);
}
// Both ends count as inside, so a full-screen corner of 0 or 1 passes. A NaN coordinate fails
// every comparison and is therefore outside.
bool inUnitRange(const OdGeFlatPoint& p) { return p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0; }
// The bit operations work in int, hence the cast back to 16 bits. The other bits keep their
// values.
void setBit16(OdInt16& bits, int bit, bool on) { bits = static_cast<OdInt16>(on ? (bits | bit) : (bits & ~bit)); }
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The implementation.

ViewportImpl::OdDbViewportTableRecordImpl() {
  // These are the non-metric values of applyDefaults, so a fresh record has a usable view before
  // anything is read into it. The view centre's y of 4.5 is half the height.
  m_height = 9.0;
  // The same number defaultWidthFor(9.0) gives: 9 / 0.5068493151 is about 17.7568. Change the
  // height or that ratio and this literal has to follow.
  m_width = 17.756756755652958;
  m_viewCenter.set(10.42990654205607, 4.5);
  m_lensLength = 50.0;
  m_xAxis.set(1.0, 0.0, 0.0);
  m_yAxis.set(0.0, 1.0, 0.0);
  m_viewDirection.set(0.0, 0.0, 1.0);
  // A new record carries its own UCS; readDxfFieldsR12 turns this off for records that come from
  // R12 files.
  m_ucsFlag = true;
}

ViewportImpl::~OdDbViewportTableRecordImpl() = default;

// The cast is unchecked and relies on the record having been created with this implementation
// class, as the member definition above pairs them.
ViewportImpl* ViewportImpl::getImpl(const OdDbViewportTableRecord* record) {
  return static_cast<ViewportImpl*>(OdDbObjectImpl::getImpl(record));
}

// The second corner must lie strictly right of and above the first, so an empty rectangle fails:
// (0, 0) with (0.5, 1) is valid, (0.5, 0) with (0.5, 1) is not. NaN fails too.
bool ViewportImpl::cornersValid() const {
  return inUnitRange(m_lowerLeft) && inUnitRange(m_upperRight) && m_lowerLeft.x < m_upperRight.x &&
         m_lowerLeft.y < m_upperRight.y;
}

// Puts defaults in place of values that cannot be used and adds one entry to faults for each,
// pairing the text of the bad value with the text of what was taken. It appends, so entries
// already in the list stay.
void ViewportImpl::takeUsableOwnValues(OdViewValueFaults& faults) {
  auto usable = [](const OdGeFlatPoint& p) { return odViewCoordinateUsable(p.x) && odViewCoordinateUsable(p.y); };
  // A pair is replaced whole even when just one coordinate is bad: a snap spacing with NaN in x
  // and 2 in y becomes (0.5, 0.5), not (0.5, 2).
  auto check = [&](OdGeFlatPoint& value, const char* name, const OdGeFlatPoint& taken) {
    if (usable(value)) return;
    // The text has to be made before the assignment below, or the fault would show the replacement
    // instead of the bad value.
    faults.push_back({OdString(name) + OD_T(" ") + odViewValueText(value), odViewValueText(taken)});
    value = taken;
  };
  check(m_snapBase, "snap base", OdGeFlatPoint(0.0, 0.0));
  check(m_snapSpacing, "snap spacing", OdGeFlatPoint(0.5, 0.5));
  check(m_gridSpacing, "grid spacing", OdGeFlatPoint(0.5, 0.5));
  // Only NaN and the infinities are turned away; a finite angle of any size is kept.
  if (!std::isfinite(m_snapAngle)) {
    faults.push_back({OdString(OD_T("snap angle ")) + odViewValueText(m_snapAngle), OdString(OD_T("0"))});
    m_snapAngle = 0.0;
  }
  // Bad corners are only noted here and left as they are. The readers call validateTileCorners
  // afterwards, and it must still find the bad values to report and reset them.
  if (!cornersValid())
    faults.push_back(
        {OdString(OD_T("corners ")) + odViewValueText(m_lowerLeft) + OD_T(" and ") + odViewValueText(m_upperRight),
         OdString(OD_T("(0, 0) and (1, 1)"))});
}

const char* ViewportImpl::kindName() const { return "VPORT"; }

// Makes the corners usable after a read. The reset happens with or without an audit; the audit
// only decides whether it is reported. Valid corners cost nothing and leave the record untouched.
void ViewportImpl::validateTileCorners(OdDbFiler* filer, const OdDbObject* object) {
  if (cornersValid()) return;
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    // The messages come from the host services of the database being read into; a filer without
    // one falls back to the record's own database.
    OdDbHostAppServices& host = hostServicesFor(filer->targetDatabase() ? filer->targetDatabase() : m_pDatabase);
    audit->reportObjectError(object,
                             host.formatCodeMessage(eMsgTilemodeViewportCornersGGGG, m_lowerLeft.x, m_lowerLeft.y,
                                                    m_upperRight.x, m_upperRight.y),
                             host.formatCodeMessage(eMsgNotWithin0011), host.formatCodeMessage(eMsgSetTo0011));
    // The error counts as found and fixed at once because the reset below is unconditional, unlike
    // in auditImpl, where fixing depends on the audit's mode.
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
  }
  // Both corners are reset together, since keeping one good corner could still leave a rectangle
  // that cornersValid rejects.
  m_lowerLeft.set(0.0, 0.0);
  m_upperRight.set(1.0, 1.0);
}

// Checks snap, grid, UCS axes and view centre after the base class has checked its part. Each
// fault is reported in either mode, but fields change only when the audit is in fix mode. The
// faults are counted here and handed to the audit in one go at the end.
void ViewportImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbAbstractViewTableRecordImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  // The audit reports against the database object rather than this implementation, so the object
  // is fetched by its id.
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fix = auditInfo->fixErrors();
  // The default spacing follows the drawing's units: 10 when MEASUREMENT is 1, else 0.5, also when
  // there is no database. These match the spacings in applyDefaults.
  const double spacing = (m_pDatabase && m_pDatabase->impl()->header().MEASUREMENT == 1) ? 10.0 : 0.5;
  int findings = 0;
  // Reporting and counting are tied together here, so a new check that goes through report cannot
  // upset the totals.
  auto report = [&](const OdString& value, const OdString& validation, const OdString& fixText) {
    auditInfo->reportObjectError(object.heldObject(), value, validation, fixText);
    ++findings;
  };
  // Written as a negated comparison so that NaN is caught along with zero, negative and tiny
  // values; a plain "less than" would let NaN through.
  if (!(m_snapSpacing.x >= 1e-13)) {
    report(host.formatCodeMessage(eMsgSnapXIncrementG, m_snapSpacing.x), host.formatCodeMessage(eMsgNot0),
           host.formatCodeMessage(eMsgSetToG, spacing));
    // A good y spacing is preferred over the default. In fix mode (0, 2) becomes (2, 2), while (0,
    // 0) in a non-metric drawing first gets x = 0.5 and then y takes that 0.5 from x in the next
    // check.
    if (fix) m_snapSpacing.x = m_snapSpacing.y >= 1e-13 ? m_snapSpacing.y : spacing;
  }
  if (!(m_snapSpacing.y >= 1e-13)) {
    report(host.formatCodeMessage(eMsgSnapYIncrementG, m_snapSpacing.y), host.formatCodeMessage(eMsgNot0),
           host.formatCodeMessage(eMsgSetToG, spacing));
    // Without fix mode x may still be bad itself: then the default spacing.
    if (fix) m_snapSpacing.y = m_snapSpacing.x >= 1e-13 ? m_snapSpacing.x : spacing;
  }
  // Zero is a legal grid spacing, unlike a snap spacing, so only negative values are faults and
  // they are set to zero.
  if (m_gridSpacing.x < 0.0) {
    report(host.formatCodeMessage(eMsgGridXIncrementG, m_gridSpacing.x), host.formatCodeMessage(eMsgNot0_489),
           host.formatCodeMessage(eMsgSetToG, 0.0));
    if (fix) m_gridSpacing.x = 0.0;
  }
  if (m_gridSpacing.y < 0.0) {
    report(host.formatCodeMessage(eMsgGridYIncrementG, m_gridSpacing.y), host.formatCodeMessage(eMsgNot0_489),
           host.formatCodeMessage(eMsgSetToG, 0.0));
    if (fix) m_gridSpacing.y = 0.0;
  }
  // Tests that an axis has unit length within 1e-10 and, in fix mode, repairs it. An axis with a
  // usable direction is scaled, so (0, 0, 2) becomes (0, 0, 1); one of zero or non-finite length
  // has no direction to keep and gets the fallback.
  auto checkAxis = [&](OdGeVector3d& axis, OdResult message, const OdGeVector3d& fallback) {
    const double length = axis.length();
    // The negated comparison also reports a NaN length, which fails every comparison.
    if (length == 0.0 || !(std::fabs(length - 1.0) <= 1e-10)) {
      report(host.formatCodeMessage(message), OdString(), host.formatCodeMessage(eMsgResized));
      if (fix) {
        if (length == 0.0 || !std::isfinite(length))
          axis = fallback;
        else
          axis = axis / length;
      }
    }
  };
  // Each axis is checked for its length alone; whether the two are perpendicular is not examined.
  checkAxis(m_xAxis, eMsgUCSXAxisNonUnitLength, OdGeVector3d(1.0, 0.0, 0.0));
  checkAxis(m_yAxis, eMsgUCSYAxisNonUnitLength, OdGeVector3d(0.0, 1.0, 0.0));
  // Coordinates beyond 1e100 in either direction, and NaN, count as an invalid centre.
  if (!(std::fabs(m_viewCenter.x) <= 1e100) || !(std::fabs(m_viewCenter.y) <= 1e100)) {
    report(host.formatCodeMessage(eMsgViewportCenterGG, m_viewCenter.x, m_viewCenter.y),
           host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetTo00));
    if (fix) {
      // The centre is made finite before the zoom, which then works from a sound view. Where no
      // zoom hook is installed, (0, 0) remains the result.
      m_viewCenter.set(0.0, 0.0);
      auditInfo->setFirstStatusFlag();
      OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::tryCast(object.heldObject());
      if (!record.isNull()) {
        // The object was fetched for reading only, and the zoom changes the record, so it is
        // raised to write access first.
        record->upgradeToWrite();
        OdDbViewportTableRecord::zoomToExtents(record.get(), 1.02);
      }
    }
  }
  // In fix mode every reported fault has been repaired, so the same number is given as found and
  // as fixed.
  if (findings) {
    auditInfo->countFoundErrors(findings);
    if (fix) auditInfo->countFixedErrors(findings);
  }
}

// Stores the name and then tells the owning table that its sorted order no longer holds, because
// that order depends on the names. Storing without the mark could make later lookups by name miss
// the record. A record without an owner just gets the name.
void ViewportImpl::renameThroughTable(const OdString& newName) {
  storeName(newName);
  OdDbObjectPtr owner = ownerIdFromStub().fetchObject(OdDb::kForWrite);
  if (!owner.isNull()) OdDbSymbolTableImpl::markUnsorted(owner.heldObject());
}

// Prepares the record for an older version in two independent steps: UCS and render mode are
// parked as round-trip items, and the ambient colour is exchanged for the time of the save.
void ViewportImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbAbstractViewTableRecordImpl::downgradeForSave(object, format, version);
  // In this version range writeDwgFields leaves out the UCS fields, so without these items they
  // would be lost when the file is loaded again.
  if (format == 0 && version >= OdDb::kDwgVersionAC1010 && version <= OdDb::kDwgVersionR14 &&
      odDbSaveRoundTripOn(object)) {
    // The order of the items is a contract with upgradeAfterLoad, which walks them one by one: 102
    // "UCS", 74, 71, three of 10, 146, 79, 102 "VIEW", 281. A change here needs the same change
    // there, including its item count.
    OdResBufPtr head = OdResBuf::newWithString(102, OdString(OD_T("UCS")));
    OdResBufPtr last = head;
    // Keeps last on the end of the chain, so each item is linked behind the one before while head
    // stays the start that is parked.
    auto add = [&](OdResBufPtr item) {
      last->linkNext(item);
      last = item;
    };
    add(OdResBuf::newWithInt16(74, OdInt16(m_ucsIconBit2 ? 1 : 0)));
    add(OdResBuf::newWithInt16(71, OdInt16(m_ucsFlag ? 1 : 0)));
    add(OdResBuf::newWithPoint3d(10, m_origin));
    // The axes travel as points in group 10 like the origin, so only their position in the chain
    // tells the three apart.
    add(OdResBuf::newWithPoint3d(10, OdGePoint3d(m_xAxis.x, m_xAxis.y, m_xAxis.z)));
    add(OdResBuf::newWithPoint3d(10, OdGePoint3d(m_yAxis.x, m_yAxis.y, m_yAxis.z)));
    add(OdResBuf::newWithDouble(146, m_elevation));
    add(OdResBuf::newWithInt16(79, OdInt16(m_orthoType)));
    add(OdResBuf::newWithString(102, OdString(OD_T("VIEW"))));
    add(OdResBuf::newWithInt8(281, OdInt8(m_renderMode)));
    odDbParkRoundTripItems(object, head);
  }
  // Applies when a database loaded from a version before R2007 is saved as R2007: the file then
  // gets colour index 250 as its ambient colour.
  if (m_pDatabase && version == OdDb::kDwgVersionR2007 &&
      m_pDatabase->impl()->loadedFileVersion() < OdDb::kDwgVersionR2007) {
    // The real colour must be kept before it is overwritten. The flag tells upgradeAfterLoad that
    // there is a colour to restore; without it, a load would copy an unset colour over a good one.
    m_ambientColorBeforeSave = m_ambientColor;
    m_ambientColorSetForSave = true;
    m_ambientColor.setColorIndexValue(250);
    odDbPutBackAfterSave(object);
  }
}

// Undoes what downgradeForSave did: it restores the exchanged ambient colour and takes parked UCS
// and view values back into the fields. The visual style is applied last because it depends on the
// render mode restored here.
void ViewportImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbAbstractViewTableRecordImpl::upgradeAfterLoad(object, format, version);
  // Clearing the flag makes the restore happen once; a later call leaves the current colour alone.
  if (m_ambientColorSetForSave) {
    m_ambientColor = m_ambientColorBeforeSave;
    m_ambientColorSetForSave = false;
  }
  {
    OdDbRoundTripReader reader(object);
    OdResBufPtr previous;
    // Besides the marker, the search supplies the item before it in previous, from which the entry
    // is removed or the chain cut further down.
    OdResBufPtr marker = reader.hasContainer() ? reader.findEntry(OD_T("UCS"), previous) : OdResBufPtr();
    if (!marker.isNull()) {
      // Everything is read into locals first and the fields are assigned only after the last item
      // has proved right. A chain that breaks off halfway therefore changes no field.
      try {
        OdResBufPtr item = marker;
        // Steps to the next item and insists on its group code. A missing item or another code
        // throws eInvalidResBuf, which the handler below treats as a damaged entry.
        auto expect = [&](int code) {
          item = item->next();
          if (item.isNull() || item->typeCode() != code) throw OdError(eInvalidResBuf);
          return item;
        };
        // Looks at the next item without stepping to it, which is how the optional ids are
        // detected without upsetting the sequence.
        auto peek = [&](int code) {
          OdResBufPtr next = item->next();
          return !next.isNull() && next->typeCode() == code;
        };
        const bool bit2 = expect(74)->int16Value() != 0;
        const bool saved = expect(71)->int16Value() != 0;
        const OdGePoint3d origin = expect(10)->pointValue();
        const OdGePoint3d x = expect(10)->pointValue();
        const OdGePoint3d y = expect(10)->pointValue();
        const double elevation = expect(146)->doubleValue();
        OdDbObjectId named, base;
        // The fixed part of the entry has ten items: the "UCS" marker, 74, 71, three of 10, 146,
        // 79, the "VIEW" marker and 281. Each optional id adds one, so an entry with both 340 and
        // 341 has twelve.
        int count = 10;
        // The ids of the named and the base UCS may be there or not; downgradeForSave here does
        // not write them, but an entry holding them is accepted.
        if (peek(340)) {
          named = expect(340)->objectIdValue(object->residentDatabase());
          ++count;
        }
        if (peek(341)) {
          base = expect(341)->objectIdValue(object->residentDatabase());
          ++count;
        }
        const int ortho = expect(79)->int16Value();
        OdResBufPtr view = expect(102);
        if (view->stringValue() != OdString(OD_T("VIEW"))) throw OdError(eInvalidResBuf);
        // The mask turns a signed byte into 0 to 255, so -1 becomes 255 and is then caught by the
        // upper limit below rather than slipping through as a negative number.
        const int renderMode = expect(281)->int8Value() & 0xFF;
        m_ucsIconBit2 = bit2;
        m_ucsFlag = saved;
        m_origin = origin;
        m_xAxis.set(x.x, x.y, x.z);
        m_yAxis.set(y.x, y.y, y.z);
        m_elevation = elevation;
        // A null id, whether absent or unresolved, leaves the id the record already has.
        if (!named.isNull()) m_namedUcsId = named;
        if (!base.isNull()) m_baseUcsId = base;
        m_orthoType = ortho;
        m_renderMode = renderMode > 6 ? 0 : static_cast<OdUInt8>(renderMode);
        // Removes exactly the items consumed, so other round-trip data behind them survives.
        reader.removeItems(previous, count);
      } catch (const OdError& e) {
        // Only a malformed entry is handled here; any other error goes on to the caller. As the
        // end of a damaged entry is unknown, the chain is cut after the item before it instead of
        // removing a counted number.
        if (e.code() != eInvalidResBuf) throw;
        reader.cutAfter(previous);
      }
    }
    reader.finish(true);
  }
  // Runs after the reader's block has closed, when m_renderMode has its final value.
  applyRenderModeVisualStyle(object, format, version);
}

// ---------------------------------------------------------------------------------------------------
// The record.

OdDbViewportTableRecordPtr OdDbViewportTableRecord::newInstance() {
  // The class description exists only once the class is registered. Without it there is nothing to
  // create from, so the caller gets an error and not a null pointer.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbViewportTableRecordPtr::cast(desc()->createInstance());
}

OdDbViewportTableRecordPtr OdDbViewportTableRecord::tryCast(const OdRxObject* object) {
  // A null object or an unregistered class gives a null pointer without an error.
  if (!object || !desc()) return OdDbViewportTableRecordPtr();
  return OdDbViewportTableRecordPtr::cast(object);
}

OdGeFlatPoint OdDbViewportTableRecord::fetchLowerLeftCorner() const { return readViewportImpl(this)->m_lowerLeft; }
void OdDbViewportTableRecord::setLowerLeftCorner(const OdGeFlatPoint& corner) {
  // The test comes before write access is asked for, so a rejected corner leaves the record
  // untouched. Only this corner is tested: its order against the other is not, so a caller moving
  // both may pass through a pair that cornersValid would refuse.
  if (!inUnitRange(corner)) throw OdError(eInvalidInput);
  writeViewportImpl(this)->m_lowerLeft = corner;
}
OdGeFlatPoint OdDbViewportTableRecord::fetchUpperRightCorner() const { return readViewportImpl(this)->m_upperRight; }
void OdDbViewportTableRecord::setUpperRightCorner(const OdGeFlatPoint& corner) {
  if (!inUnitRange(corner)) throw OdError(eInvalidInput);
  writeViewportImpl(this)->m_upperRight = corner;
}
// Following the UCS is one bit of m_viewMode, which it shares with other view settings; it has no
// field of its own.
bool OdDbViewportTableRecord::isUcsFollowOn() const {
  return (readViewportImpl(this)->m_viewMode & OdViInfo::kUcsFollow) != 0;
}
void OdDbViewportTableRecord::setUcsFollowOn(bool on) {
  ViewportImpl* impl = writeViewportImpl(this);
  // The other mode bits must survive, so the bit is set or cleared alone. The cast is needed
  // because the operators yield int.
  impl->m_viewMode =
      on ? OdUInt8(impl->m_viewMode | OdViInfo::kUcsFollow) : OdUInt8(impl->m_viewMode & ~OdViInfo::kUcsFollow);
}
OdInt16 OdDbViewportTableRecord::fetchCircleZoomPercent() const { return readViewportImpl(this)->m_circleZoom; }
// This setter and the plain ones after it store what they are given. Ranges are judged elsewhere:
// spacings and the snap angle when a file is read, spacings again in auditImpl.
void OdDbViewportTableRecord::setCircleZoomPercent(OdInt16 percent) { writeViewportImpl(this)->m_circleZoom = percent; }
bool OdDbViewportTableRecord::isFastZoomOn() const { return readViewportImpl(this)->m_fastZoom; }
void OdDbViewportTableRecord::setFastZoomOn(bool on) { writeViewportImpl(this)->m_fastZoom = on; }
bool OdDbViewportTableRecord::isUcsIconOn() const { return readViewportImpl(this)->m_ucsIconOn; }
void OdDbViewportTableRecord::setUcsIconOn(bool on) { writeViewportImpl(this)->m_ucsIconOn = on; }
bool OdDbViewportTableRecord::isUcsIconAtOrigin() const { return readViewportImpl(this)->m_ucsIconAtOrigin; }
void OdDbViewportTableRecord::setUcsIconAtOrigin(bool on) { writeViewportImpl(this)->m_ucsIconAtOrigin = on; }
bool OdDbViewportTableRecord::isGridOn() const { return readViewportImpl(this)->m_gridOn; }
void OdDbViewportTableRecord::setGridOn(bool on) { writeViewportImpl(this)->m_gridOn = on; }
OdGeFlatPoint OdDbViewportTableRecord::fetchGridSpacing() const { return readViewportImpl(this)->m_gridSpacing; }
void OdDbViewportTableRecord::setGridSpacing(const OdGeFlatPoint& s) { writeViewportImpl(this)->m_gridSpacing = s; }
bool OdDbViewportTableRecord::isSnapOn() const { return readViewportImpl(this)->m_snapOn; }
void OdDbViewportTableRecord::setSnapOn(bool on) { writeViewportImpl(this)->m_snapOn = on; }
bool OdDbViewportTableRecord::fetchSnapStyle() const { return readViewportImpl(this)->m_snapStyle; }
void OdDbViewportTableRecord::setSnapStyle(bool isometric) { writeViewportImpl(this)->m_snapStyle = isometric; }
OdInt16 OdDbViewportTableRecord::fetchSnapIsoPair() const { return readViewportImpl(this)->m_snapIsoPair; }
void OdDbViewportTableRecord::setSnapIsoPair(OdInt16 pair) { writeViewportImpl(this)->m_snapIsoPair = pair; }
double OdDbViewportTableRecord::fetchSnapAngle() const { return readViewportImpl(this)->m_snapAngle; }
void OdDbViewportTableRecord::setSnapAngle(double angle) { writeViewportImpl(this)->m_snapAngle = angle; }
OdGeFlatPoint OdDbViewportTableRecord::fetchSnapBase() const { return readViewportImpl(this)->m_snapBase; }
void OdDbViewportTableRecord::setSnapBase(const OdGeFlatPoint& base) { writeViewportImpl(this)->m_snapBase = base; }
OdGeFlatPoint OdDbViewportTableRecord::fetchSnapSpacing() const { return readViewportImpl(this)->m_snapSpacing; }
void OdDbViewportTableRecord::setSnapSpacing(const OdGeFlatPoint& s) { writeViewportImpl(this)->m_snapSpacing = s; }
bool OdDbViewportTableRecord::isUcsSavedWithViewport() const { return readViewportImpl(this)->m_ucsFlag; }
void OdDbViewportTableRecord::setUcsSavedWithViewport(bool saved) { writeViewportImpl(this)->m_ucsFlag = saved; }
// The sense is inverted: the answer is true while bit 0 is clear, so a stored 0 reads as true. Bit
// 2 below works the same way, while bits 1 and 3 read as they are stored.
bool OdDbViewportTableRecord::isGridDisplayBit0Clear() const {
  return (readViewportImpl(this)->m_gridDisplay & 1) == 0;
}
void OdDbViewportTableRecord::setGridDisplayBit0Clear(bool value) {
  // Negated to match the getter: passing true with m_gridDisplay at 3 clears bit 0 and leaves 2.
  setBit16(writeViewportImpl(this)->m_gridDisplay, 1, !value);
}
bool OdDbViewportTableRecord::isGridDisplayBit1Set() const { return (readViewportImpl(this)->m_gridDisplay & 2) != 0; }
void OdDbViewportTableRecord::setGridDisplayBit1Set(bool value) {
  setBit16(writeViewportImpl(this)->m_gridDisplay, 2, value);
}
bool OdDbViewportTableRecord::isGridDisplayBit2Clear() const {
  return (readViewportImpl(this)->m_gridDisplay & 4) == 0;
}
void OdDbViewportTableRecord::setGridDisplayBit2Clear(bool value) {
  // Bit 2 has the value 4 and is inverted like bit 0, so passing false sets it.
  setBit16(writeViewportImpl(this)->m_gridDisplay, 4, !value);
}
bool OdDbViewportTableRecord::isGridDisplayBit3Set() const { return (readViewportImpl(this)->m_gridDisplay & 8) != 0; }
void OdDbViewportTableRecord::setGridDisplayBit3Set(bool value) {
  setBit16(writeViewportImpl(this)->m_gridDisplay, 8, value);
}
OdInt16 OdDbViewportTableRecord::fetchGridMajor() const { return readViewportImpl(this)->m_gridMajor; }
void OdDbViewportTableRecord::setGridMajor(OdInt16 gridMajor) { writeViewportImpl(this)->m_gridMajor = gridMajor; }
void* OdDbViewportTableRecord::fetchGsViewPointer() const { return readViewportImpl(this)->m_gsView; }
// Const, and asks for read access only, so the view pointer can be attached to a record that is
// open for reading. It goes through the non-const pointer that readViewportImpl returns.
void OdDbViewportTableRecord::setGsViewPointer(void* view) const { readViewportImpl(this)->m_gsView = view; }

// Gives an existing record the standard view for metric or non-metric drawings. It is not a full
// reset: a field not listed, such as the snap base, keeps its value. A null record is ignored.
void OdDbViewportTableRecord::applyDefaults(OdDbViewportTableRecord* record, bool metric) {
  if (!record) return;
  ViewportImpl* impl = writeViewportImpl(record);
  impl->m_upperRight.set(1.0, 1.0);
  impl->m_snapIsoPair = 0;
  impl->m_snapAngle = 0.0;
  impl->m_status = 0;
  impl->m_identifier = 0;
  impl->m_fastZoom = true;
  impl->m_ucsIconOn = true;
  impl->m_ucsIconAtOrigin = true;
  impl->m_gridOn = false;
  impl->m_snapOn = false;
  impl->m_snapStyle = false;
  impl->m_ucsIconBit2 = false;
  impl->m_lensLength = 50.0;
  impl->m_ucsFlag = true;
  impl->m_circleZoom = 100;
  impl->m_xAxis.set(1.0, 0.0, 0.0);
  impl->m_yAxis.set(0.0, 1.0, 0.0);
  impl->m_viewDirection.set(0.0, 0.0, 1.0);
  impl->m_ambientColor.setColorIndexValue(250);
  // The metric view is the other one enlarged 33 times: 297 is 33 x 9, and the centre's 344.187 is
  // 33 x 10.4299. The spacings are round numbers of their own and do not follow that factor.
  if (metric) {
    impl->m_viewCenter.set(344.1869158878504, 148.5);
    impl->m_snapSpacing.set(10.0, 10.0);
    impl->m_gridSpacing.set(10.0, 10.0);
    impl->m_height = 297.0;
  } else {
    impl->m_viewCenter.set(10.42990654205607, 4.5);
    impl->m_snapSpacing.set(0.5, 0.5);
    impl->m_gridSpacing.set(0.5, 0.5);
    impl->m_height = 9.0;
  }
  // Has to come after the height is chosen, as the width derives from it: about 17.76 for 9 and
  // about 585.97 for 297.
  impl->m_width = defaultWidthFor(impl->m_height);
}

// The divisor is the height of the default view divided by its width.
double OdDbViewportTableRecord::defaultWidthFor(double height) { return height / 0.5068493151; }

namespace {
// One hook serves all records. While it is null, zoomToExtents returns having done nothing, so
// callers must leave a sensible view of their own.
OdDbViewportRecordZoomHook g_recordZoomHook = nullptr;
}  // namespace

// Replaces the previous hook; passing null switches zooming off.
void setViewportRecordZoomHook(OdDbViewportRecordZoomHook hook) { g_recordZoomHook = hook; }

void OdDbViewportTableRecord::zoomToExtents(OdDbViewportTableRecord* record, double factor) {
  if (record && g_recordZoomHook) g_recordZoomHook(record, factor);
}

// Makes the record's UCS the drawing's current one and then updates the viewports that follow it.
// Passing suppressFollow as true sets the drawing's UCS but leaves the other views alone. A record
// outside a database is ignored.
void OdDbViewportTableRecord::applyActiveUcsChange(OdDbViewportTableRecord* record, bool suppressFollow) {
  if (!record) return;
  const ViewportImpl* impl = readViewportImpl(record);
  OdDbDatabase* database = record->residentDatabase();
  if (!database) return;
  // A record without a UCS of its own leaves the drawing's elevation and UCS as they are; only the
  // sun step at the end still runs.
  if (impl->m_ucsFlag) {
    database->setELEVATION(impl->m_elevation);
    // The orthographic view only counts relative to the drawing's base UCS.
    const OdInt16 ortho =
        impl->m_baseUcsId == database->getUCSBASE() ? static_cast<OdInt16>(impl->m_orthoType) : OdInt16(0);
    const OdGeVector3d xAxis = impl->m_xAxis;
    const OdGeVector3d yAxis = impl->m_yAxis;
    const bool changed = database->setUcs(impl->m_origin, xAxis, yAxis, impl->m_namedUcsId, ortho);
    // Views are turned only if setUcs reports a real change. Otherwise each close of the active
    // record would throw away the user's view in the following viewports.
    if (changed && !suppressFollow) {
      // Every record that follows the UCS looks at its plan view and shows the whole drawing.
      const OdGeVector3d z = xAxis.crossProduct(yAxis);
      // The twist is the angle about z between the UCS x axis and the perpendicular that the
      // vector class derives from z. It makes up for that arbitrary choice, so the UCS x axis lies
      // level in the view; where both directions agree it is zero.
      const double twist = xAxis.angleAround(z.perpendicular(), z);
      OdDbSymbolTablePtr table =
          OdDbSymbolTable::tryCast(record->recordedOwnerId().fetchObject(OdDb::kForRead).heldObject());
      if (!table.isNull()) {
        // The loop runs over a local array, so it does not walk the table's own list while records
        // are being opened and changed.
        const OdDbSymbolTableImpl::ItemArray items = OdDbSymbolTableImpl::getImpl(table)->items();
        // The record that caused the change is used directly, since it is already open and is not
        // to be opened a second time. The others are opened for write by id.
        for (const OdSymbolTableItem& item : items) {
          OdDbObjectPtr object =
              item.id == record->ownId() ? OdDbObjectPtr(record) : item.id.fetchObject(OdDb::kForWrite);
          OdDbViewportTableRecordPtr other = tryCast(object.heldObject());
          // Skips entries that are not viewport records, could not be opened or are not writable,
          // so one unavailable record does not stop the rest.
          if (other.isNull() || !other->isOpenForWrite()) continue;
          ViewportImpl* o = ViewportImpl::getImpl(other);
          if (!(o->m_viewMode & OdViInfo::kUcsFollow)) continue;
          other->requireWritable();
          // Target and centre go to the origin and the direction becomes the UCS z axis, which
          // gives the plan view. The zoom comes last because the extents have to be fitted to the
          // new direction and twist.
          o->m_target = OdGePoint3d();
          o->m_viewCenter.set(0.0, 0.0);
          o->m_viewDirection = z;
          o->m_twist = twist;
          zoomToExtents(other.get(), 1.02);
        }
      }
    }
  }
  // Reached with or without a UCS of its own, so a sun is ensured for every record that belongs to
  // a database.
  odDbLayoutHooks().ensureViewSun(record);
}

// Passes the active viewport's UCS on to the drawing when its record closes after a change. Each
// test below rules out a close that must not alter the drawing.
void OdDbViewportTableRecord::beforeCloseHook() {
  // A record merely read has nothing to pass on. A change made by undo is left out as well, since
  // acting on it would make new changes in the middle of the undo.
  if (!isNewOrChanged() || changedByUndo()) return;
  OdDbDatabase* database = residentDatabase();
  // During loading the header and the other records may not be complete yet. With TILEMODE other
  // than 1 the tiled viewports are not the ones in use.
  if (!database || database->impl()->isBeingLoaded() || database->impl()->header().TILEMODE != 1) return;
  OdDbViewportTablePtr table = OdDbViewportTable::tryCast(recordedOwnerId().fetchObject(OdDb::kForRead).heldObject());
  // Several records may be named "*Active"; only the first live one speaks for the drawing, so
  // closing any of its neighbours changes nothing.
  if (table.isNull() || table->activeRecordId() != ownId()) return;
  applyActiveUcsChange(this, false);
}

// The base class copies its share first. If the source is no viewport record the work ends there,
// and the fields below keep their values.
void OdDbViewportTableRecord::copyContentsFrom(const OdRxObject* source) {
  OdDbAbstractViewTableRecord::copyContentsFrom(source);
  OdDbViewportTableRecordPtr other = tryCast(source);
  if (other.isNull()) return;
  ViewportImpl* impl = ViewportImpl::getImpl(this);
  const ViewportImpl* from = ViewportImpl::getImpl(other.get());
  impl->m_fastZoom = from->m_fastZoom;
  impl->m_ucsIconOn = from->m_ucsIconOn;
  impl->m_ucsIconAtOrigin = from->m_ucsIconAtOrigin;
  impl->m_gridOn = from->m_gridOn;
  impl->m_snapOn = from->m_snapOn;
  impl->m_snapStyle = from->m_snapStyle;
  impl->m_ucsIconBit2 = from->m_ucsIconBit2;
  impl->m_lowerLeft = from->m_lowerLeft;
  impl->m_upperRight = from->m_upperRight;
  impl->m_snapBase = from->m_snapBase;
  impl->m_snapSpacing = from->m_snapSpacing;
  impl->m_gridSpacing = from->m_gridSpacing;
  impl->m_snapAngle = from->m_snapAngle;
  impl->m_status = from->m_status;
  impl->m_identifier = from->m_identifier;
  impl->m_circleZoom = from->m_circleZoom;
  impl->m_snapIsoPair = from->m_snapIsoPair;
}

// DWG data carries no tags, so each read must match writeDwgFields in order, type and version
// test. One field out of step would shift everything after it. A failure in the base class is
// returned before any field here is read.
OdResult OdDbViewportTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbAbstractViewTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  ViewportImpl* impl = ViewportImpl::getImpl(this);
  const int version = filer->fileVersion();
  impl->m_lowerLeft = filer->readPoint2d();
  impl->m_upperRight = filer->readPoint2d();
  // The follow bit is stored as a value of its own in this record's data, so it is merged into
  // m_viewMode without disturbing the bits set earlier.
  const bool follow = filer->readBool();
  impl->m_viewMode =
      follow ? OdUInt8(impl->m_viewMode | OdViInfo::kUcsFollow) : OdUInt8(impl->m_viewMode & ~OdViInfo::kUcsFollow);
  impl->m_circleZoom = filer->readInt16();
  impl->m_fastZoom = filer->readBool();
  impl->m_ucsIconOn = filer->readBool();
  impl->m_ucsIconAtOrigin = filer->readBool();
  impl->m_gridOn = filer->readBool();
  impl->m_gridSpacing = filer->readPoint2d();
  impl->m_snapOn = filer->readBool();
  impl->m_snapStyle = filer->readBool();
  impl->m_snapIsoPair = filer->readInt16();
  // AC701a data has neither snap angle nor snap base at this place; reading them would take bytes
  // of the snap spacing.
  if (version != OdDb::kDwgVersionAC701a) {
    impl->m_snapAngle = filer->readDouble();
    impl->m_snapBase = filer->readPoint2d();
  }
  impl->m_snapSpacing = filer->readPoint2d();
  // Files up to R14 have no UCS here. The fields keep their values until upgradeAfterLoad finds
  // parked ones.
  if (version > OdDb::kDwgVersionR14) {
    impl->m_ucsIconBit2 = filer->readBool();
    impl->m_ucsFlag = filer->readBool();
    impl->m_origin = filer->readPoint3d();
    impl->m_xAxis = filer->readVector3d();
    impl->m_yAxis = filer->readVector3d();
    impl->m_elevation = filer->readDouble();
    impl->m_orthoType = filer->readInt16();
    impl->m_namedUcsId = filer->readHardPointerRef();
    impl->m_baseUcsId = filer->readHardPointerRef();
  }
  // Unusable values are noted and replaced first, then the corners are reset; the other order
  // would hide bad corners from the fault list.
  impl->takeUsableValues(filer);
  impl->validateTileCorners(filer, this);
  if (version > OdDb::kDwgVersionR2004) {
    impl->m_gridDisplay = filer->readInt16();
    impl->m_gridMajor = filer->readInt16();
  }
  // A view pointer has meaning only inside the running process, so it goes through the page filer
  // alone and never into a file.
  if (filer->kindOfFiler() == OdDbFiler::kPageFiler) impl->m_gsView = filer->readAddress();
  return eOk;
}

// The counterpart of readDwgFields: the two must change together, version tests included.
void OdDbViewportTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  const ViewportImpl* impl = readViewportImpl(this);
  OdDbAbstractViewTableRecord::writeDwgFields(filer);
  const int version = filer->fileVersion();
  filer->writePoint2d(impl->m_lowerLeft);
  filer->writePoint2d(impl->m_upperRight);
  filer->writeBool((impl->m_viewMode & OdViInfo::kUcsFollow) != 0);
  filer->writeInt16(impl->m_circleZoom);
  filer->writeBool(impl->m_fastZoom);
  filer->writeBool(impl->m_ucsIconOn);
  filer->writeBool(impl->m_ucsIconAtOrigin);
  filer->writeBool(impl->m_gridOn);
  filer->writePoint2d(impl->m_gridSpacing);
  filer->writeBool(impl->m_snapOn);
  filer->writeBool(impl->m_snapStyle);
  filer->writeInt16(impl->m_snapIsoPair);
  if (version != OdDb::kDwgVersionAC701a) {
    filer->writeDouble(impl->m_snapAngle);
    filer->writePoint2d(impl->m_snapBase);
  }
  filer->writePoint2d(impl->m_snapSpacing);
  if (version > OdDb::kDwgVersionR14) {
    filer->writeBool(impl->m_ucsIconBit2);
    filer->writeBool(impl->m_ucsFlag);
    filer->writePoint3d(impl->m_origin);
    filer->writeVector3d(impl->m_xAxis);
    filer->writeVector3d(impl->m_yAxis);
    filer->writeDouble(impl->m_elevation);
    filer->writeInt16(static_cast<OdInt16>(impl->m_orthoType));
    filer->writeHardPointerRef(impl->m_namedUcsId);
    filer->writeHardPointerRef(impl->m_baseUcsId);
  }
  if (version > OdDb::kDwgVersionR2004) {
    filer->writeInt16(impl->m_gridDisplay);
    filer->writeInt16(impl->m_gridMajor);
  }
  if (filer->kindOfFiler() == OdDbFiler::kPageFiler) filer->writeAddress(impl->m_gsView);
}

namespace {
// Packs the icon settings into one number: icon on is 1, at the origin 2, the third flag 4. An
// icon that is on and at the origin gives 3, or 7 with the third flag. R12 output leaves the 4
// out.
OdInt16 ucsIconBits(const ViewportImpl* impl, bool withThird) {
  return static_cast<OdInt16>((impl->m_ucsIconOn ? 1 : 0) | (impl->m_ucsIconAtOrigin ? 2 : 0) |
                              (withThird && impl->m_ucsIconBit2 ? 4 : 0));
}
// A zero height gives a ratio of 0 instead of a division by zero.
double widthRatio(const ViewportImpl* impl) { return impl->m_height == 0.0 ? 0.0 : impl->m_width / impl->m_height; }

// The groups R12 and later files share, 10 to 78.
void writeCommonGroups(const ViewportImpl* impl, OdDbDxfFiler* filer, bool withThirdIconBit) {
  filer->writePoint2d(10, impl->m_lowerLeft);
  filer->writePoint2d(11, impl->m_upperRight);
  filer->writePoint2d(12, impl->m_viewCenter);
  filer->writePoint2d(13, impl->m_snapBase);
  filer->writePoint2d(14, impl->m_snapSpacing);
  filer->writePoint2d(15, impl->m_gridSpacing);
  filer->writeVector3d(16, impl->m_viewDirection);
  filer->writePoint3d(17, impl->m_target);
  filer->writeDouble(40, impl->m_height);
  // DXF stores width over height, not the width: the default view of 17.7568 by 9 is written as
  // about 1.973. The reader multiplies it back.
  filer->writeDouble(41, widthRatio(impl));
  filer->writeDouble(42, impl->m_lensLength);
  filer->writeDouble(43, impl->m_frontClip);
  filer->writeDouble(44, impl->m_backClip);
  filer->writeAngle(50, impl->m_snapAngle);
  filer->writeAngle(51, impl->m_twist);
  // The file holds the kFrontClipAtEye bit in the opposite sense to m_viewMode. The XOR flips that
  // bit only, and the reader applies the same XOR to get the original back.
  filer->writeInt16(71, static_cast<OdInt16>(impl->m_viewMode ^ OdViInfo::kFrontClipAtEye));
  filer->writeInt16(72, impl->m_circleZoom);
  filer->writeInt16(73, impl->m_fastZoom ? 1 : 0);
  filer->writeInt16(74, ucsIconBits(impl, withThirdIconBit));
  filer->writeInt16(75, impl->m_snapOn ? 1 : 0);
  filer->writeInt16(76, impl->m_gridOn ? 1 : 0);
  filer->writeInt16(77, impl->m_snapStyle ? 1 : 0);
  filer->writeInt16(78, impl->m_snapIsoPair);
}

// One group of those R12 and later files share; false for another code. The width ratio (41) is kept
// until the record ends, so that it scales the record's own height whichever group comes first.
bool readViewportCommonGroup(ViewportImpl* impl, OdDbDxfFiler* filer, int code, bool withThirdIconBit, double& ratio) {
  switch (code) {
    case 2: impl->storeName(filer->readString()); return true;
    case 10: impl->m_lowerLeft = filer->readPoint2d(); return true;
    case 11: impl->m_upperRight = filer->readPoint2d(); return true;
    case 12: impl->m_viewCenter = filer->readPoint2d(); return true;
    case 13: impl->m_snapBase = filer->readPoint2d(); return true;
    case 14: impl->m_snapSpacing = filer->readPoint2d(); return true;
    case 15: impl->m_gridSpacing = filer->readPoint2d(); return true;
    case 16: impl->m_viewDirection = filer->readVector3d(); return true;
    case 17: impl->m_target = filer->readPoint3d(); return true;
    case 40: impl->m_height = filer->readDouble(); return true;
    case 41: ratio = filer->readDouble(); return true;
    case 42: impl->m_lensLength = filer->readDouble(); return true;
    case 43: impl->m_frontClip = filer->readDouble(); return true;
    case 44: impl->m_backClip = filer->readDouble(); return true;
    case 50: impl->m_snapAngle = filer->readAngle(); return true;
    case 51: impl->m_twist = filer->readAngle(); return true;
    case 68: impl->m_status = filer->readInt16(); return true;
    case 69: impl->m_identifier = filer->readInt16(); return true;
    // Only the low eight bits of the group are kept as flags.
    case 70: impl->setFlagsValue(static_cast<OdUInt8>(filer->readInt16() & 0xFF)); return true;
    case 71:
      // Flips the bit that the writer flipped, then cuts the result to the eight bits m_viewMode
      // can hold.
      impl->m_viewMode = static_cast<OdUInt8>((filer->readInt16() ^ OdViInfo::kFrontClipAtEye) & 0xFF);
      return true;
    // Only the value 1 switches this on; 2 or -1 reads as off. Groups 75, 76 and 77 follow the
    // same rule.
    case 72: impl->m_circleZoom = filer->readInt16(); return true;
    case 73: impl->m_fastZoom = filer->readInt16() == 1; return true;
    case 74: {
      const int bits = filer->readInt16();
      impl->m_ucsIconOn = (bits & 1) != 0;
      impl->m_ucsIconAtOrigin = (bits & 2) != 0;
      // R12 files do not define the third bit, so the record's value is left alone instead of
      // being cleared.
      if (withThirdIconBit) impl->m_ucsIconBit2 = (bits & 4) != 0;
      return true;
    }
    case 75: impl->m_snapOn = filer->readInt16() == 1; return true;
    case 76: impl->m_gridOn = filer->readInt16() == 1; return true;
    case 77: impl->m_snapStyle = filer->readInt16() == 1; return true;
    case 78: impl->m_snapIsoPair = filer->readInt16(); return true;
    default: return false;
  }
}
// The width from a ratio read in the record; a record without one keeps its width.
void applyWidthRatio(ViewportImpl* impl, double ratio, bool read) {
  if (read) impl->m_width = ratio * impl->m_height;
}

}  // namespace

void OdDbViewportTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  const ViewportImpl* impl = readViewportImpl(this);
  // Calls the general table record and passes over the abstract view class, because the view
  // fields are written here under this record's own group codes.
  OdDbSymbolTableRecord::writeDxfFields(filer);
  writeCommonGroups(impl, filer, true);
  const int version = filer->fileVersion();
  if (version > OdDb::kDwgVersionR14) {
    filer->writeUInt8(281, impl->m_renderMode);
    filer->writeInt16(65, impl->m_ucsFlag ? 1 : 0);
    filer->writePoint3d(110, impl->m_origin, 16);
    filer->writeVector3d(111, impl->m_xAxis, 16);
    filer->writeVector3d(112, impl->m_yAxis, 16);
    // A null id is left out altogether, and the reader then keeps what the record holds for it.
    if (!impl->m_namedUcsId.isNull()) filer->writeObjectId(345, impl->m_namedUcsId);
    // The base UCS is meaningful only for an orthographic type, so it is written only when that
    // type is not 0.
    if (impl->m_orthoType != 0 && !impl->m_baseUcsId.isNull()) filer->writeObjectId(346, impl->m_baseUcsId);
    filer->writeInt16(79, static_cast<OdInt16>(impl->m_orthoType));
    filer->writeDouble(146, impl->m_elevation);
  }
  // The threshold lies above the one for the UCS groups and brings in visual style, grid display,
  // lighting and sun. Null ids are again left out.
  if (version >= OdDb::kDwgVersionAC701a) {
    if (!impl->m_backgroundId.isNull()) filer->writeObjectId(332, impl->m_backgroundId);
    if (!impl->m_visualStyleId.isNull()) filer->writeObjectId(348, impl->m_visualStyleId);
    filer->writeInt16(60, impl->m_gridDisplay);
    filer->writeInt16(61, impl->m_gridMajor);
    filer->writeBool(292, impl->m_defaultLightingOn);
    filer->writeUInt8(282, impl->m_defaultLightingType);
    filer->writeDouble(141, impl->m_brightness);
    filer->writeDouble(142, impl->m_contrast);
    impl->m_ambientColor.writeDxfGroups(filer, 1);
    if (!impl->m_sunId.isNull()) filer->writeObjectId(361, impl->m_sunId);
  }
}

// Reads the groups in whatever order they come and works out the dependent values at the end. A
// group that is absent leaves its field as it was.
OdResult OdDbViewportTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Without this marker there is no viewport data to read. That is not an error, and the fields
  // stay as they are.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbViewportTableRecord")))) return eOk;
  ViewportImpl* impl = ViewportImpl::getImpl(this);
  double ratio = 0.0;
  bool ratioRead = false;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // The flag is needed beside the value because 0 is a possible ratio: a stored 0 gives width 0,
    // while a missing group leaves the width alone.
    ratioRead |= code == 41;
    // The shared groups are tried first; the switch below handles just those that later versions
    // add.
    if (readViewportCommonGroup(impl, filer, code, true, ratio)) continue;
    switch (code) {
      case 281: {
        const int mode = filer->readInt16();
        // Render modes run from 0 to 6, and anything else, such as 7 or -1, becomes 0.
        impl->m_renderMode = (mode < 0 || mode > 6) ? 0 : static_cast<OdUInt8>(mode);
        break;
      }
      case 65: impl->m_ucsFlag = filer->readInt16() == 1; break;
      case 110: impl->m_origin = filer->readPoint3d(); break;
      case 111: impl->m_xAxis = filer->readVector3d(); break;
      case 112: impl->m_yAxis = filer->readVector3d(); break;
      case 345: impl->m_namedUcsId = filer->readObjectId(); break;
      case 346: impl->m_baseUcsId = filer->readObjectId(); break;
      case 79: impl->m_orthoType = filer->readInt16(); break;
      case 146: impl->m_elevation = filer->readDouble(); break;
      case 332: impl->m_backgroundId = filer->readObjectId(); break;
      case 348: impl->m_visualStyleId = filer->readObjectId(); break;
      case 60: impl->m_gridDisplay = filer->readInt16(); break;
      case 61: impl->m_gridMajor = filer->readInt16(); break;
      case 292: impl->m_defaultLightingOn = filer->readBool(); break;
      case 282: impl->m_defaultLightingType = filer->readUInt8(); break;
      case 141: impl->m_brightness = filer->readDouble(); break;
      case 142: impl->m_contrast = filer->readDouble(); break;
      case 63:
        // The group code has already been taken by the loop, but the colour reads its group
        // itself, so the item is handed back first.
        filer->replayCurrentItem();
        impl->m_ambientColor.readDxfGroup(filer, 1);
        break;
      case 361: impl->m_sunId = filer->readObjectId(); break;
      // Unknown groups are passed over, so files with additional data still load.
      default: break;
    }
  }
  // The width is worked out before the checks, so they see the final values.
  applyWidthRatio(impl, ratio, ratioRead);
  impl->takeUsableValues(filer);
  impl->validateTileCorners(filer, this);
  return eOk;
}

// Writes the shared groups only. UCS, render mode, lighting and the third icon bit have no place
// in an R12 record.
void OdDbViewportTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  const ViewportImpl* impl = readViewportImpl(this);
  OdDbSymbolTableRecord::writeDxfFieldsR12(filer);
  writeCommonGroups(impl, filer, false);
}

// Reads an R12 record, which has no subclass marker to look for. The base reader is not called:
// name and flags come through codes 2 and 70 of the shared groups.
OdResult OdDbViewportTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  ViewportImpl* impl = ViewportImpl::getImpl(this);
  // R12 records hold no UCS, so the flag is cleared. Left at its default of true, closing the
  // active record would impose this record's default UCS on the drawing.
  impl->m_ucsFlag = false;
  double ratio = 0.0;
  bool ratioRead = false;
  if (!filer->atNextObjectStart()) {
    // Extended data ends the record's own groups and is left unread here.
    while (!filer->atXdataStart() && !filer->atNextObjectStart()) {
      const int code = filer->nextGroupCode();
      ratioRead |= code == 41;
      // The result is ignored on purpose of tolerance: a code the shared reader does not know is
      // simply passed over.
      readViewportCommonGroup(impl, filer, code, false, ratio);
    }
  }
  applyWidthRatio(impl, ratio, ratioRead);
  impl->takeUsableValues(filer);
  impl->validateTileCorners(filer, this);
  return eOk;
}

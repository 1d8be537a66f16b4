/*
 * Gives index objects their common part: the time of the last update, how it is filed, and the
 * test of that time against the drawing's. The time lives in OdDbIndexImpl. DWG holds it as a day
 * and a millisecond count, DXF as one day number with a fraction. A derived index calls these read
 * and write methods before handling its own fields, so the order of fields here is part of its
 * format too.
 */
#include "indexes/OdDbIndex.h"

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/header/OdDbDatabaseHeaderAccess.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"
#include "indexes/OdDbIndexImpl.h"

namespace {

const OdChar* const kMarker = OD_T("AcDbIndex");
constexpr OdUInt32 kMillisecondsPerDay = 86400000u;

OdDbIndexImpl* implOf(const OdDbIndex* index) { return static_cast<OdDbIndexImpl*>(OdDbObjectImpl::getImpl(index)); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbBlockIterator, OdRxObject, OD_T("OdDbBlockIterator"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbFilteredBlockIterator, OdDbBlockIterator, OD_T("OdDbFilteredBlockIterator"), nullptr, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

ODDB_DEFINE_MEMBERS(OdDbIndex, OdDbIndexImpl, OdDbObject, OdDbObject)

void OdDbIndex::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kMarker, OdDbObject::desc(), newPairedObject, 20, 0, 0, OD_T("INDEX"),
                                      OD_T("AutoCAD 2000"), 0x80);
}

void OdDbIndex::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbFilteredBlockIteratorPtr OdDbIndex::iteratorForFilter(const OdDbFilter*) const { throw OdError(eNotApplicable); }
void OdDbIndex::refreshWhole(OdRxObject*) {}
void OdDbIndex::refreshChanged(OdRxObject*) {}

// Equal times count as up to date. An index whose time was not set after the drawing's last change
// is refused, and iterators over it depend on this answer.
bool OdDbIndex::isUpToDate() const {
  requireReadable();
  OdDbDatabase* db = residentDatabase();
  if (!db) return false;
  return !implOf(this)->m_lastUpdated.isEarlierThan(localUpdateTime(db));
}

OdJulianDateTime OdDbIndex::lastUpdated() const {
  requireReadable();
  return implOf(this)->m_lastUpdated;
}

void OdDbIndex::setLastUpdated(const OdJulianDateTime& when) {
  requireWritable();
  implOf(this)->m_lastUpdated = when;
}

OdResult OdDbIndex::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  const OdUInt32 day = static_cast<OdUInt32>(filer->readInt32());
  const OdUInt32 milliseconds = static_cast<OdUInt32>(filer->readInt32());
  // The cap keeps the time within its day: 90000000 is stored as 86399999. A negative count,
  // turned unsigned above, is huge and meets the same cap.
  implOf(this)->m_lastUpdated.setDayAndMillis(day, std::min(milliseconds, kMillisecondsPerDay - 1));
  return eOk;
}

void OdDbIndex::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  filer->writeInt32(static_cast<OdInt32>(implOf(this)->m_lastUpdated.julianDay()));
  filer->writeInt32(static_cast<OdInt32>(implOf(this)->m_lastUpdated.milliseconds()));
}

// Without the marker the stored time is left alone and the result is still eOk. If group 40 occurs
// more than once, the last acceptable value wins.
OdResult OdDbIndex::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kMarker))) return eOk;
  while (!filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() != 40) continue;
    // Written as !(day >= 0.0), the test below turns away NaN along with negative numbers. A
    // refused value leaves the earlier time in place.
    const double day = filer->readDouble();
    // A day number beyond 32 bits is no date either.
    if (!(day >= 0.0) || day >= 4294967296.0) continue;
    // For 2451545.25 the whole part is day 2451545, and 0.25 of 86400000 gives 21600000
    // milliseconds.
    const double whole = std::floor(day);
    const double fraction = std::min((day - whole) * kMillisecondsPerDay, double(kMillisecondsPerDay - 1));
    implOf(this)->m_lastUpdated.setDayAndMillis(static_cast<OdUInt32>(whole), static_cast<OdUInt32>(fraction));
  }
  return eOk;
}

void OdDbIndex::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(kMarker));
  const OdJulianDateTime& when = implOf(this)->m_lastUpdated;
  // The conversion to double matters: dividing the two integers would give 0 and lose the time of
  // day.
  filer->writeDouble(40, when.julianDay() + double(when.milliseconds()) / kMillisecondsPerDay);
}

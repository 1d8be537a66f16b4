/*
 * Keeps a sun's filed fields and its position cache in one SunImpl, and moves them between
 * callers, drawing files, the sky xrecord and light traits. Setting the date or the
 * daylight-saving flag only stores an input; a position getter then compares six inputs with the
 * cached ones and calls computeSunPosition when one differs. An angle or direction set by hand
 * goes into the same cache once its inputs are brought up to date, so the next read does not
 * overwrite it. Saves to older versions pass through downgradeForSave, whose marker
 * upgradeAfterLoad takes off again.
 */
#include "render/OdDbSun.h"

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbXrecordDxfFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "gi/interfaces/OdGiDistantLightTraits.h"
#include "render/OdDbSavedByMarker.h"
#include "render/OdDbSunPosition.h"
#include "runtime/errors/OdError.h"

namespace {

const OdChar* const kSunMarker = OD_T("AcDbSun");
const OdChar* const kSkyXrecord = OD_T("ADSK_XREC_SKYINFO");
const OdChar* const kAcadApp = OD_T("ACAD");
// 24 * 60 * 60 * 1000 - 1; readDwgFields caps the time of day here.
constexpr OdUInt32 kLastMillisecond = 86399999u;

// The inputs of the last position worked out, and what came of it.
struct PositionCache {
  double azimuth = 0.0;
  double altitude = 0.0;
  OdGeVector3d direction;
  // False until refreshKey has run once, so a new sun is worked out even if its inputs equal the
  // defaults below.
  bool valid = false;
  OdJulianDateTime time;
  bool daylightSaving = false;
  double longitude = 0.0, latitude = 0.0;
  OdInt32 timeZone = 0;
  // In radians, unlike the longitude and latitude: it enters the turns of sunDirectionFromAngles
  // without conversion.
  double north = 0.0;
};

// The fields from m_on to m_daylightSaving are filed in DWG and DXF; m_cache is not.
class SunImpl : public OdDbObjectImpl {
 public:
  SunImpl() {
    m_color.setTrueColorRgb(255, 255, 255);
    m_shadows.shadowsOn = true;
    m_shadows.mode = 2;
    m_shadows.mapSize = 256;
    m_shadows.softness = 1;
    // 54000000 ms is 15 hours, so a new sun stands at 15:00 local time.
    m_time.setDayAndMillis(2455826, 54000000);
  }
  bool m_on = false;
  double m_intensity = 1.0;
  OdCmColor m_color;
  OdGiShadowParameters m_shadows;
  OdJulianDateTime m_time;
  bool m_daylightSaving = false;
  PositionCache m_cache;

  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
};

// Versions before suns know none; those up to 25 keep them, marked, except in DXF.
void SunImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  if (!object) return;
  OdResBufPtr chain = xDataForApp(OdString(kAcadApp), 0);
  // Cut before the version is looked at: versions above 25 must not carry the marker, and for 17
  // to 25 the append below would add a second one behind it.
  const bool stale = odDbCutSavedByMarker(chain);
  if (version > 25) {
    if (stale) storeXData(chain.get(), 0x4000, true);
    return;
  }
  // Format 1 is DXF. Version 25 in DXF therefore leaves the sun out, while version 25 in another
  // format goes on and keeps it with a marker.
  if (version <= 16 || format == 1) {
    odDbLeaveOutOfSave(object);
    odDbPutBackAfterSave(object);
    return;
  }
  // Extended data of an application begins with a 1001 item naming it, and the append needs an
  // item to link to. The result is 1001 ACAD, 1000 with the marker, 1070 0.
  if (chain.isNull()) chain = OdResBuf::newWithString(1001, OdString(kAcadApp));
  odDbAppendSavedByMarker(chain);
  storeXData(chain.get(), 0x4000, true);
  odDbPutBackAfterSave(object);
}

void SunImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  if (!object || version > 25) return;
  OdResBufPtr chain = xDataForApp(OdString(kAcadApp), 0);
  if (odDbCutSavedByMarker(chain)) storeXData(chain.get(), 0x4000, true);
}

// The next item must carry the code; a missing or other item ends the read.
struct SkyRecordBroken {};
// The end is tested first, so nextGroupCode is not called when no item is left. A match leaves the
// value for the caller to read.
void expectGroup(OdDbXrecDxfFiler* filer, int code) {
  if (filer->atDataSectionEnd() || filer->nextGroupCode() != code) throw SkyRecordBroken{};
}
double expectDouble(OdDbXrecDxfFiler* filer, int code) {
  expectGroup(filer, code);
  return filer->readDouble();
}
OdInt16 expectInt16(OdDbXrecDxfFiler* filer, int code) {
  expectGroup(filer, code);
  return filer->readInt16();
}
// Checks no code itself, because readDxfGroup handles the colour's own groups; baseCode is 0 for
// the ground and 1 for the night colour, as in setSkyParameters.
OdCmRawColor readSkyColor(OdDbXrecDxfFiler* filer, int baseCode) {
  if (filer->atDataSectionEnd()) throw SkyRecordBroken{};
  OdCmColor color;
  color.readDxfGroup(filer, baseCode);
  return OdCmRawColor(color.rawValue());
}

// The values after the first 70 item, in their fixed order; false when the record breaks off.
bool readSkyRecord(OdDbXrecDxfFiler* filer, OdGiSkyParameters& values) {
  // Values read before a break stay in the output, so the caller must pass a scratch object and
  // copy it only on true.
  try {
    // The search loop in skyParameters has already consumed the 70 code, so only the value is
    // read; expectInt16 would test the code of the following item.
    values.illumination = filer->readInt16() != 0;
    values.intensityFactor = expectDouble(filer, 40);
    values.haze = expectDouble(filer, 41);
    values.horizonHeight = expectDouble(filer, 42);
    values.horizonBlur = expectDouble(filer, 43);
    values.groundColor = readSkyColor(filer, 0);
    // This item and the 293 below only have to be present; their values are not kept. A record
    // without them counts as broken.
    expectGroup(filer, 291);
    values.nightColor = readSkyColor(filer, 1);
    expectGroup(filer, 293);
    values.aerialPerspective = expectInt16(filer, 71) != 0;
    values.visibilityDistance = expectDouble(filer, 44);
    values.diskScale = expectDouble(filer, 45);
    values.glowIntensity = expectDouble(filer, 46);
    values.diskIntensity = expectDouble(filer, 47);
    values.solarDiskSamples = expectInt16(filer, 72);
    return true;
  } catch (const SkyRecordBroken&) {
    return false;
  } catch (const OdError&) {
    // An item of another type than its code promises.
    return false;
  }
}

void writeSkyColor(OdDbXrecDxfFiler* filer, const OdCmRawColor& raw, int baseCode) {
  OdCmColor color;
  color.setRawValue(raw.rawValue());
  color.writeDxfGroups(filer, baseCode);
}

// Hands out a mutable SunImpl for a const sun, which lets the const position getters refresh the
// cache.
SunImpl* sunImplOf(const OdDbSun* sun) { return static_cast<SunImpl*>(OdDbObjectImpl::getImpl(sun)); }

// True when the inputs changed since the last refresh; they are then stored.
bool refreshKey(const OdDbSun* sun, SunImpl* self) {
  OdDbDatabase* database = sun->residentDatabase();
  if (!database) throw OdError(eNoDatabase);
  PositionCache& cache = self->m_cache;
  const double longitude = database->getLONGITUDE();
  const double latitude = database->getLATITUDE();
  const OdInt32 timeZone = database->getTIMEZONE();
  const double north = database->getNORTHDIRECTION();
  // The comparison is exact and looks at values, not at whether a setter ran: moving the date away
  // and back before the next position read finds the same key and keeps the cached result, a
  // hand-set angle included.
  if (cache.valid && cache.time.isEqualTo(self->m_time) && cache.daylightSaving == self->m_daylightSaving &&
      cache.longitude == longitude && cache.latitude == latitude && cache.timeZone == timeZone && cache.north == north)
    return false;
  cache.time = self->m_time;
  cache.daylightSaving = self->m_daylightSaving;
  cache.longitude = longitude;
  cache.latitude = latitude;
  cache.timeZone = timeZone;
  cache.north = north;
  cache.valid = true;
  return true;
}

void refreshPosition(const OdDbSun* sun, SunImpl* self) {
  if (!refreshKey(sun, self)) return;
  PositionCache& cache = self->m_cache;
  const OdDbSunPosition position = computeSunPosition(cache.time, cache.daylightSaving, cache.longitude, cache.latitude,
                                                      cache.timeZone, cache.north);
  cache.azimuth = position.azimuth;
  cache.altitude = position.altitude;
  cache.direction = position.direction;
}

}  // namespace

// A power of two has a single bit set, which size & (size - 1) clears: 256 & 255 is 0, while 96 &
// 95 leaves 64 and is refused. Zero would pass that test but fails the lower bound.
bool isValidShadowMapSize(OdUInt32 size) { return size >= 64 && size <= 4096 && (size & (size - 1)) == 0; }

ODDB_DEFINE_MEMBERS(OdDbSun, SunImpl, OdDbObject, OdDbObject)

void OdDbSun::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kSunMarker, OdDbObject::desc(), newPairedObject, 27, 1, 0x481, OD_T("SUN"),
                                      OD_T("SCENEOE"), 0x80);
}

void OdDbSun::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

// Creates through the class descriptor, so rxInit must have run. The position methods throw until
// the sun is in a drawing.
OdDbSunPtr OdDbSun::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbSunPtr sun = OdDbSunPtr::cast(made.get());
  if (sun.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return sun;
}

bool OdDbSun::isOn() const {
  requireReadable();
  return sunImplOf(this)->m_on;
}
void OdDbSun::setOn(bool on) {
  requireWritable();
  sunImplOf(this)->m_on = on;
}
double OdDbSun::intensity() const {
  requireReadable();
  return sunImplOf(this)->m_intensity;
}
void OdDbSun::setIntensity(double intensity) {
  requireWritable();
  sunImplOf(this)->m_intensity = intensity;
}
OdCmColor OdDbSun::sunColor() const {
  requireReadable();
  return sunImplOf(this)->m_color;
}
void OdDbSun::setSunColor(const OdCmColor& color) {
  requireWritable();
  sunImplOf(this)->m_color = color;
}
OdGiShadowParameters OdDbSun::shadowParameters() const {
  requireReadable();
  return sunImplOf(this)->m_shadows;
}
void OdDbSun::setShadowParameters(const OdGiShadowParameters& parameters) {
  requireWritable();
  sunImplOf(this)->m_shadows = parameters;
}
OdJulianDateTime OdDbSun::dateTime() const {
  requireReadable();
  return sunImplOf(this)->m_time;
}
void OdDbSun::setDateTime(const OdJulianDateTime& localTime) {
  requireWritable();
  sunImplOf(this)->m_time = localTime;
}
bool OdDbSun::isDaylightSaving() const {
  requireReadable();
  return sunImplOf(this)->m_daylightSaving;
}

void OdDbSun::assignDaylightSaving(bool on) {
  requireWritable();
  sunImplOf(this)->m_daylightSaving = on;
}

// From here to applyLightTraits each method only forwards; access checks, range checks and the
// cache refresh happen in the target.
bool OdDbSun::fetchOnState() const { return isOn(); }
void OdDbSun::assignOnState(bool on) { setOn(on); }
double OdDbSun::fetchIntensity() const { return intensity(); }
void OdDbSun::assignIntensity(double value) { setIntensity(value); }
OdCmColor OdDbSun::fetchColour() const { return sunColor(); }
void OdDbSun::assignColour(const OdCmColor& color) { setSunColor(color); }
OdGiShadowParameters OdDbSun::fetchShadowSettings() const { return shadowParameters(); }
void OdDbSun::assignShadowSettings(const OdGiShadowParameters& parameters) { setShadowParameters(parameters); }
void OdDbSun::assignDateTime(const OdJulianDateTime& localTime) { setDateTime(localTime); }
OdJulianDateTime OdDbSun::fetchDateTime() const { return dateTime(); }
bool OdDbSun::fetchDaylightSaving() const { return isDaylightSaving(); }
OdResult OdDbSun::assignAzimuth(double degrees) { return setAzimuth(degrees); }
double OdDbSun::fetchAzimuth() const { return azimuth(); }
OdResult OdDbSun::assignAltitude(double degrees) { return setAltitude(degrees); }
double OdDbSun::fetchAltitude() const { return altitude(); }
OdGeVector3d OdDbSun::fetchDirection() const { return sunDirection(); }
void OdDbSun::assignDirection(const OdGeVector3d& direction) { setSunDirection(direction); }
void OdDbSun::storeSkyValues(const OdGiSkyParameters& values) { setSkyParameters(values); }
void OdDbSun::loadSkyValues(OdGiSkyParameters& values) const { skyParameters(values); }
OdUInt32 OdDbSun::applyLightTraits(OdGiDrawableTraits* traits) const { return setDrawTraitsImpl(traits); }

// Computed values lie in [-180, 180), but a 180 given to setAzimuth comes back as 180. Read access
// is enough, although the cache may be rewritten.
double OdDbSun::azimuth() const {
  requireReadable();
  refreshPosition(this, sunImplOf(this));
  return sunImplOf(this)->m_cache.azimuth;
}

double OdDbSun::altitude() const {
  requireReadable();
  refreshPosition(this, sunImplOf(this));
  return sunImplOf(this)->m_cache.altitude;
}

// A vector given to setSunDirection comes back with the length it had; it is not normalised.
OdGeVector3d OdDbSun::sunDirection() const {
  requireReadable();
  refreshPosition(this, sunImplOf(this));
  return sunImplOf(this)->m_cache.direction;
}

OdResult OdDbSun::setAzimuth(double degrees) {
  // The negated range test also refuses NaN, which fails both comparisons. It runs before
  // requireWritable, so a bad value returns without asking for write access.
  if (!(degrees >= -180.0 && degrees <= 180.0)) return eInvalidInput;
  requireWritable();
  SunImpl* self = sunImplOf(this);
  // Must come before the angle is stored: it settles the key, so the next getter does not
  // recompute over the new value, and it updates the altitude from which the direction is rebuilt.
  refreshPosition(this, self);
  PositionCache& cache = self->m_cache;
  cache.azimuth = degrees;
  cache.direction = sunDirectionFromAngles(cache.altitude, cache.azimuth, cache.north);
  return eOk;
}

OdResult OdDbSun::setAltitude(double degrees) {
  if (!(degrees >= -90.0 && degrees <= 90.0)) return eInvalidInput;
  requireWritable();
  SunImpl* self = sunImplOf(this);
  // Supplies the azimuth to combine with the new altitude. After setAzimuth the key still matches,
  // so an azimuth set by hand survives this call.
  refreshPosition(this, self);
  PositionCache& cache = self->m_cache;
  cache.altitude = degrees;
  cache.direction = sunDirectionFromAngles(cache.altitude, cache.azimuth, cache.north);
  return eOk;
}

void OdDbSun::setSunDirection(const OdGeVector3d& direction) {
  requireWritable();
  SunImpl* self = sunImplOf(this);
  // Only the key is refreshed, since all three results are overwritten below. Without it the next
  // read could find a changed input and discard the given direction, and cache.north could be out
  // of date.
  refreshKey(this, self);
  PositionCache& cache = self->m_cache;
  anglesFromSunDirection(direction, cache.north, cache.altitude, cache.azimuth);
  cache.direction = direction;
}

void OdDbSun::skyParameters(OdGiSkyParameters& values) const {
  requireReadable();
  OdGiSkyParameters read;
  read.sunDirection = sunDirection();
  const OdDbObjectId dictionaryId = extensionDictionaryId();
  OdDbDictionaryPtr dictionary = dictionaryId.isNull()
                                     ? OdDbDictionaryPtr()
                                     : OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
  OdDbXrecordPtr xrecord;
  if (!dictionary.isNull()) xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kSkyXrecord)).get());
  if (xrecord.isNull()) {
    values = read;
    return;
  }
  OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(xrecord.get(), residentDatabase());
  // Skips items before the first 70. A record without one gives the defaults, as if there were no
  // record.
  for (;;) {
    if (filer->atDataSectionEnd()) {
      values = read;
      return;
    }
    if (filer->nextGroupCode() == 70) break;
  }
  // readSkyRecord does not touch sunDirection, so the caller gets the sun's present direction, not
  // one from the time the record was written.
  if (readSkyRecord(filer.get(), read)) values = read;
}

void OdDbSun::setSkyParameters(const OdGiSkyParameters& values) {
  requireWritable();
  // The direction goes into the position cache and not into the xrecord, so it lasts only until an
  // input of the position changes.
  setSunDirection(values.sunDirection);
  const OdDbObjectId dictionaryId = extensionDictionaryId();
  OdDbDictionaryPtr dictionary = dictionaryId.isNull()
                                     ? OdDbDictionaryPtr()
                                     : OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForWrite).get());
  if (!dictionary.isNull() && dictionary->hasName(OdString(kSkyXrecord))) {
    OdDbObjectPtr old = dictionary->openEntry(OdString(kSkyXrecord), OdDb::kForWrite);
    dictionary->removeName(OdString(kSkyXrecord));
    if (!old.isNull()) old->setErasedState(true);
  }
  // The old entry is gone by now, so the values go into a fresh record. Behind old items they
  // would not be reached, as the reader starts at the first 70.
  OdDbXrecordPtr xrecord = namedXrecordInExtensionDictionary(OdString(kSkyXrecord));
  OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(xrecord.get(), residentDatabase());
  // From here the order is fixed: readSkyRecord expects exactly this sequence of codes, so any
  // change has to be made in both places.
  filer->writeInt16(70, values.illumination ? 1 : 0);
  filer->writeDouble(40, values.intensityFactor);
  filer->writeDouble(41, values.haze);
  filer->writeDouble(42, values.horizonHeight);
  filer->writeDouble(43, values.horizonBlur);
  writeSkyColor(filer.get(), values.groundColor, 0);
  filer->writeBool(291, false);
  writeSkyColor(filer.get(), values.nightColor, 1);
  filer->writeBool(293, false);
  filer->writeInt16(71, values.aerialPerspective ? 1 : 0);
  filer->writeDouble(44, values.visibilityDistance);
  filer->writeDouble(45, values.diskScale);
  filer->writeDouble(46, values.glowIntensity);
  filer->writeDouble(47, values.diskIntensity);
  filer->writeInt16(72, values.solarDiskSamples);
}

OdUInt32 OdDbSun::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  requireReadable();
  auto* standard =
      traits ? static_cast<OdGiStandardLightTraits*>(traits->queryInterface(OdGiStandardLightTraits::desc())) : nullptr;
  if (!standard) return 0;
  // queryInterface hands over a reference the caller owns; kOdAdopt takes it without adding
  // another, so it is released on each way out, the throw below included.
  OdSmartPtr<OdGiStandardLightTraits> held(standard, kOdAdopt);
  const SunImpl* self = sunImplOf(this);
  standard->setOn(self->m_on);
  standard->setLightColor(OdCmRawColor(self->m_color.rawValue()));
  standard->setIntensity(self->m_intensity);
  standard->setShadowParameters(self->m_shadows);
  auto* distant = static_cast<OdGiDistantLightTraits*>(traits->queryInterface(OdGiDistantLightTraits::desc()));
  // The on state, colour, intensity and shadows are already set when this throws.
  if (!distant) throw OdError_NotThatKindOfClass(traits->classDescriptor(), OdGiDistantLightTraits::desc());
  OdSmartPtr<OdGiDistantLightTraits> heldDistant(distant, kOdAdopt);
  distant->setFlag(true);
  distant->setLightDirection(sunDirection());
  return 0;
}

OdResult OdDbSun::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  SunImpl* self = sunImplOf(this);
  // The record's version number. Below 1 no further field is read and the sun keeps its present
  // values; a higher number is read like 1.
  if (filer->readInt32() < 1) return eOk;
  // The fields carry no codes, so their order and types must match writeDwgFields item for item.
  self->m_on = filer->readBool();
  self->m_color.readDwg(filer);
  self->m_intensity = filer->readDouble();
  self->m_shadows.shadowsOn = filer->readBool();
  const OdUInt32 day = static_cast<OdUInt32>(filer->readInt32());
  OdUInt32 millis = static_cast<OdUInt32>(filer->readInt32());
  // A negative number became a large unsigned one in the cast and is capped too: -1 turns into
  // 4294967295, then 86399999.
  if (millis > kLastMillisecond) millis = kLastMillisecond;
  self->m_time.setDayAndMillis(day, millis);
  self->m_daylightSaving = filer->readBool();
  self->m_shadows.mode = filer->readInt32();
  const OdUInt16 mapSize = static_cast<OdUInt16>(filer->readInt16());
  if (isValidShadowMapSize(mapSize)) self->m_shadows.mapSize = mapSize;
  self->m_shadows.softness = filer->readUInt8();
  return eOk;
}

void OdDbSun::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  const SunImpl* self = sunImplOf(this);
  filer->writeInt32(1);
  filer->writeBool(self->m_on);
  self->m_color.writeDwg(filer);
  filer->writeDouble(self->m_intensity);
  filer->writeBool(self->m_shadows.shadowsOn);
  filer->writeInt32(static_cast<OdInt32>(self->m_time.julianDay()));
  filer->writeInt32(static_cast<OdInt32>(self->m_time.milliseconds()));
  filer->writeBool(self->m_daylightSaving);
  filer->writeInt32(self->m_shadows.mode);
  filer->writeInt16(static_cast<OdInt16>(self->m_shadows.mapSize));
  filer->writeUInt8(self->m_shadows.softness);
}

OdResult OdDbSun::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kSunMarker))) return eOk;
  SunImpl* self = sunImplOf(this);
  // Day and time of day arrive as separate items, so they are gathered in locals that start from
  // the present values: a file with only 91 changes the day and keeps the time.
  OdUInt32 day = self->m_time.julianDay(), millis = self->m_time.milliseconds();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 290: self->m_on = filer->readBool(); break;
      case 63:
        // nextGroupCode has already consumed the 63, but readDxfGroup reads the colour's groups
        // from the first one on, so the item is put back.
        filer->replayCurrentItem();
        self->m_color.readDxfGroup(filer, 1);
        break;
      case 40: self->m_intensity = filer->readDouble(); break;
      case 291: self->m_shadows.shadowsOn = filer->readBool(); break;
      case 91: day = static_cast<OdUInt32>(filer->readInt32()); break;
      case 92: millis = static_cast<OdUInt32>(filer->readInt32()); break;
      case 292: self->m_daylightSaving = filer->readBool(); break;
      case 70: self->m_shadows.mode = filer->readInt16(); break;
      case 71: {
        const OdUInt16 mapSize = static_cast<OdUInt16>(filer->readInt16());
        if (isValidShadowMapSize(mapSize)) self->m_shadows.mapSize = mapSize;
        break;
      }
      case 280: self->m_shadows.softness = filer->readUInt8(); break;
      // Other codes are passed over, among them the version in group 90, which decides nothing
      // here, unlike its DWG counterpart.
      default: break;
    }
  }
  self->m_time.setDayAndMillis(day, millis);
  return eOk;
}

void OdDbSun::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const SunImpl* self = sunImplOf(this);
  filer->writeString(100, OdString(kSunMarker));
  filer->writeInt32(90, 1);
  filer->writeBool(290, self->m_on);
  // The base code must equal the one in readDxfFields, where the colour is recognised by its group
  // 63.
  self->m_color.writeDxfGroups(filer, 1);
  filer->writeDouble(40, self->m_intensity);
  filer->writeBool(291, self->m_shadows.shadowsOn);
  filer->writeInt32(91, static_cast<OdInt32>(self->m_time.julianDay()));
  filer->writeInt32(92, static_cast<OdInt32>(self->m_time.milliseconds()));
  filer->writeBool(292, self->m_daylightSaving);
  filer->writeInt16(70, static_cast<OdInt16>(self->m_shadows.mode));
  filer->writeInt16(71, static_cast<OdInt16>(self->m_shadows.mapSize));
  filer->writeUInt8(280, self->m_shadows.softness);
}

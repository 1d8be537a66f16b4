/*
 * Keeps the values of the render settings objects in plain records inside their implementation
 * objects, files them to DWG and DXF, and hands settings and fog to the renderer through draw
 * traits. Accessors and filers reach a record by casting the implementation object, so the class
 * pairing and the casts must agree. The mental-ray class stacks its record on that of the plain
 * settings: its readers, writers and trait filling run the base part first. Some mental-ray values
 * live outside the records, in xrecords of extension dictionaries, and are looked up when traits
 * are filled or settings compared. A class must be registered through rxInit before newInstance
 * works, and OdDbRenderSettings before its mental-ray subclass, whose descriptor takes the
 * parent's.
 */
#include "render/OdDbRenderSettings.h"

#include <utility>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiRenderEnvironmentTraits.h"
#include "gi/interfaces/OdGiMentalRayRenderSettingsTraits.h"
#include "render/OdDbRenderRecordFiling.h"
#include "runtime/errors/OdError.h"

namespace {

// Metres per drawing unit of an insertion units code; 1.0 outside 1-20.
double metresPerInsertionUnit(int code) {
  // Indexed directly by the code, so the order of the values matters; slot 0 is only there to make
  // the index fit. Code 4 gives 0.001 and code 6 gives 1.0.
  static const double metres[21] = {1.0,    0.0254,  0.3048,  1609.344, 0.001,      0.01,         1.0,
                                    1000.0, 2.54e-8, 2.54e-5, 0.9144,   1e-10,      1e-9,         1e-6,
                                    0.1,    10.0,    100.0,   1e9,      1.49598e11, 9.4605284e15, 3.08568025e16};
  // The range test keeps the index inside the 21 slots: 0, -1 and 21 all answer 1.0 without
  // touching the table.
  return code >= 1 && code <= 20 ? metres[code] : 1.0;
}

}  // namespace

// Walks from the object's extension dictionary to the xrecord under the key and then along its
// items. Each missing link ends in the default, so a caller cannot tell an absent value from a
// stored one equal to the default.
OdInt32 renderSettingsXdicValue(const OdDbObject* object, const OdChar* key, int groupCode, OdInt32 defaultValue) {
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  // An object without an extension dictionary has a null id; it is tested first so that nothing is
  // fetched for it. An entry that is no dictionary ends up as the same null pointer.
  OdDbDictionaryPtr dictionary = dictionaryId.isNull()
                                     ? OdDbDictionaryPtr()
                                     : OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
  if (dictionary.isNull()) return defaultValue;
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(key)).get());
  if (xrecord.isNull()) return defaultValue;
  OdResBufPtr chain;
  xrecord->itemChain(chain, object->residentDatabase());
  // The first item with the group code wins and later ones with that code are ignored. The value
  // is read as 16 bits whatever the code, so this suits only groups that hold such integers, like
  // the 70, 71 and 72 asked for here.
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next())
    if (item->typeCode() == groupCode) return item->int16Value();
  return defaultValue;
}

namespace {

// Read both when traits are filled and when two settings are compared; the two places must use the
// same key, groups and defaults.
const OdChar* const kMentalRayInfoKey = OD_T("ADSK_XREC_MENTALRAYSETTINGSINFO");
const OdChar* const kGlobalInfoKey = OD_T("ADSK_XREC_RENDERGLOBALINFO");

// Hands the values of the settings' info record in the extension dictionary to the traits data;
// without the record, or without a group, its default. A factor code outside 0-5 hands nothing.
// Last comes the drawing's render global value.
void readSettingsInfo(const OdDbObject* object, OdGiMentalRayRenderSettingsTraitsData& data) {
  // Indexed by the value of group 71: code 1 gives 0.125, and the default code 4 gives 1.0.
  static const double factors[6] = {0.0, 0.125, 0.25, 0.5, 1.0, 2.0};
  data.infoFirstInteger = renderSettingsXdicValue(object, kMentalRayInfoKey, 70, 2);
  const OdInt32 factorCode = renderSettingsXdicValue(object, kMentalRayInfoKey, 71, 4);
  // A code such as 6 or -1 leaves infoFactor as it was in the data that came from the traits, and
  // keeps the index inside the table.
  if (factorCode >= 0 && factorCode < 6) data.infoFactor = factors[factorCode];
  data.infoSecondInteger = renderSettingsXdicValue(object, kMentalRayInfoKey, 72, 0);
  // Opened for read and without creation, so drawing the settings never adds a render global to
  // the drawing. An object with no database gets a null pointer here as well.
  OdDbRenderGlobalPtr global = OdDbRenderGlobal::openForDatabase(object->residentDatabase(), OdDb::kForRead, false);
  // This value hangs on the render global's own extension dictionary, not on that of the settings,
  // hence the other object and key.
  data.infoGlobalInteger = global.isNull() ? 0 : renderSettingsXdicValue(global.get(), kGlobalInfoKey, 70, 0);
}

// Versions of code 16 and below cannot hold the render objects: they go from the drawing. Those up
// to code 21 keep them as proxies while the host keeps round-trip data, and lose them otherwise.
void renderObjectDowngradeForSave(OdDbObject* object, int format, int version) {
  // Above code 21 the object is saved as it is.
  if (!object || version > 21) return;
  // Code 18 with round-trip data on becomes a proxy, and with it off falls through to the erase.
  // Code 16 falls through in both cases, since the first test fails before the round-trip setting
  // is asked.
  if (version > 16 && odDbSaveRoundTripOn(object)) {
    odDbReplaceByProxyForSave(object, format, version);
    return;
  }
  // The object must be open for write before its erased state can change.
  object->upgradeToWrite();
  object->setErasedState(true);
}

// The object part and one record per class; the mental-ray part extends the settings part.
class RenderSettingsImpl : public OdDbObjectImpl {
 public:
  // The mental-ray implementation inherits this, so both kinds of settings are downgraded alike.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    renderObjectDowngradeForSave(object, format, version);
  }
  OdDbRenderSettingsRecord m_settings;
};
// Must stay derived from RenderSettingsImpl: the methods of OdDbRenderSettings also run on
// mental-ray objects and cast their implementation object to that base to reach m_settings.
class MentalRayImpl : public RenderSettingsImpl {
 public:
  OdDbMentalRaySettingsRecord m_mentalRay;
};
class EnvironmentImpl : public OdDbObjectImpl {
 public:
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    renderObjectDowngradeForSave(object, format, version);
  }
  OdDbRenderEnvironmentRecord m_record;
};
class GlobalImpl : public OdDbObjectImpl {
 public:
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    renderObjectDowngradeForSave(object, format, version);
  }
  OdDbRenderGlobalRecord m_record;
};
class EntryImpl : public OdDbObjectImpl {
 public:
  OdDbRenderEntryRecord m_record;
};

template <class Impl>
Impl* renderSettingsImplOf(const OdDbObject* object) {
  // The cast is unchecked. Impl has to be the class paired with the object's class in
  // ODDB_DEFINE_MEMBERS, or a base of it; with another one the record would be read from the wrong
  // memory.
  return static_cast<Impl*>(OdDbObjectImpl::getImpl(object));
}

// The readDwg, writeDwg, readDxf and writeDxf functions called below carry the suffix given here.
// They are driven by the field lists, so the order of a list is the order in the file, and moving,
// adding or removing a field changes the format.
OD_RECORD_FILERS(Settings, OdDbRenderSettingsRecord, OD_RENDER_SETTINGS_FIELDS)
OD_RECORD_FILERS(MentalRay, OdDbMentalRaySettingsRecord, OD_MENTAL_RAY_SETTINGS_FIELDS)
OD_RECORD_FILERS(Environment, OdDbRenderEnvironmentRecord, OD_RENDER_ENVIRONMENT_FIELDS)
OD_RECORD_FILERS(Global, OdDbRenderGlobalRecord, OD_RENDER_GLOBAL_FIELDS)
OD_RECORD_FILERS(Entry, OdDbRenderEntryRecord, OD_RENDER_ENTRY_FIELDS)

const OdChar* const kSettingsMarker = OD_T("AcDbRenderSettings");
// Each marker serves twice: as the class name given to the descriptor in rxInit and as the group
// 100 text that opens the class's part in DXF. A changed text therefore alters both the
// registration and which files can be read.
const OdChar* const kMentalRayMarker = OD_T("AcDbMentalRayRenderSettings");
const OdChar* const kEnvironmentMarker = OD_T("AcDbRenderEnvironment");
const OdChar* const kGlobalMarker = OD_T("AcDbRenderGlobal");
const OdChar* const kEntryMarker = OD_T("AcDbRenderEntry");

// The entry of the named-objects dictionary, made with a new object of the class when asked.
template <class Object>
OdDbObjectId namedEntry(OdDbDatabase* database, const OdChar* key, bool create) {
  // Without a database there is no dictionary to look in, and the null id stands for that as it
  // does for a missing entry.
  if (!database) return OdDbObjectId();
  // Opened for read at first, so a plain lookup does not open the dictionary for write; it is
  // upgraded below only when an entry is to be added.
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  if (named.isNull()) return OdDbObjectId();
  const OdDbObjectId found = named->entryId(OdString(key));
  // An existing entry is returned whatever its class and even when creation was asked for, so
  // asking twice does not replace the first object.
  if (!found.isNull() || !create) return found;
  named->upgradeToWrite();
  // Made through the class descriptor, so this throws when the class is not registered, before
  // anything is put into the dictionary.
  OdSmartPtr<Object> made = Object::newInstance();
  return named->putEntry(OdString(key), made.get());
}

template <class Object>
OdSmartPtr<Object> makeSettingsThrough(OdRxClass* descriptor) {
  // The descriptor is null before rxInit and again after rxUninit.
  if (!descriptor) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = descriptor->createInstance();
  OdSmartPtr<Object> object = OdSmartPtr<Object>::cast(made.get());
  // The cast gives null both when nothing was created and when the object is of another class. The
  // first case has no class to name, so the error then gets a null pointer instead of asking the
  // missing object.
  if (object.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), descriptor);
  return object;
}

}  // namespace

// The second argument names the implementation class that renderSettingsImplOf casts to for that
// class; the two must be changed together. The mental-ray line names OdDbRenderSettings as its
// parent, as the class declaration does.
ODDB_DEFINE_MEMBERS(OdDbRenderSettings, RenderSettingsImpl, OdDbObject, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbMentalRayRenderSettings, MentalRayImpl, OdDbRenderSettings, OdDbRenderSettings)
ODDB_DEFINE_MEMBERS(OdDbRenderEnvironment, EnvironmentImpl, OdDbObject, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbRenderGlobal, GlobalImpl, OdDbObject, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbRenderEntry, EntryImpl, OdDbObject, OdDbObject)

// clang-format off
#define OD_RENDER_CLASS_GLUE(CLASS, MARKER, PARENT, DXF)                                                     \
  void CLASS::rxInit() {                                                                                     \
    rxInitCheck(g_classDesc);                                                                                \
    g_classDesc = createClassDescriptor(MARKER, PARENT::desc(), newPairedObject, 27, 1, 1024, OD_T(DXF),     \
                                        OD_T("SCENEOE"), 128);                                               \
  }                                                                                                          \
  void CLASS::rxUninit() {                                                                                   \
    rxUninitCheck(g_classDesc);                                                                              \
    retireClassDescriptor(g_classDesc);                                                                      \
    g_classDesc = nullptr;                                                                                   \
  }
// clang-format on

OD_RENDER_CLASS_GLUE(OdDbRenderSettings, kSettingsMarker, OdDbObject, "RENDERSETTINGS")
OD_RENDER_CLASS_GLUE(OdDbMentalRayRenderSettings, kMentalRayMarker, OdDbRenderSettings, "MENTALRAYRENDERSETTINGS")
OD_RENDER_CLASS_GLUE(OdDbRenderEnvironment, kEnvironmentMarker, OdDbObject, "RENDERENVIRONMENT")
OD_RENDER_CLASS_GLUE(OdDbRenderGlobal, kGlobalMarker, OdDbObject, "RENDERGLOBAL")
OD_RENDER_CLASS_GLUE(OdDbRenderEntry, kEntryMarker, OdDbObject, "RENDERENTRY")

OdDbRenderSettingsPtr OdDbRenderSettings::newInstance() { return makeSettingsThrough<OdDbRenderSettings>(desc()); }
OdDbMentalRayRenderSettingsPtr OdDbMentalRayRenderSettings::newInstance() {
  return makeSettingsThrough<OdDbMentalRayRenderSettings>(desc());
}
OdDbRenderEnvironmentPtr OdDbRenderEnvironment::newInstance() {
  return makeSettingsThrough<OdDbRenderEnvironment>(desc());
}
OdDbRenderGlobalPtr OdDbRenderGlobal::newInstance() { return makeSettingsThrough<OdDbRenderGlobal>(desc()); }
OdDbRenderEntryPtr OdDbRenderEntry::newInstance() { return makeSettingsThrough<OdDbRenderEntry>(desc()); }

// The entry holds a mental-ray object, so with creation asked for a drawing without one gets the
// mental-ray defaults, not plain settings.
OdDbObjectId OdDbMentalRayRenderSettings::activeIdForDatabase(OdDbDatabase* database, bool create) {
  return namedEntry<OdDbMentalRayRenderSettings>(database, OD_T("ACAD_RENDER_ACTIVE_SETTINGS"), create);
}
OdDbObjectId OdDbRenderEnvironment::idForDatabase(OdDbDatabase* database, bool create) {
  return namedEntry<OdDbRenderEnvironment>(database, OD_T("ACAD_RENDER_ENVIRONMENT"), create);
}
OdDbObjectId OdDbRenderGlobal::idForDatabase(OdDbDatabase* database, bool create) {
  return namedEntry<OdDbRenderGlobal>(database, OD_T("ACAD_RENDER_GLOBAL"), create);
}

OdDbRenderGlobalPtr OdDbRenderGlobal::openForDatabase(OdDbDatabase* database, OdDb::OpenMode mode, bool create) {
  const OdDbObjectId id = idForDatabase(database, create);
  // Covers a null database and, without creation, a missing entry. With creation a missing render
  // global is added first with its defaults, such as 640 by 480, and then opened in the mode.
  if (id.isNull()) return OdDbRenderGlobalPtr();
  return OdDbRenderGlobalPtr::cast(id.fetchObject(mode).get());
}

// Render settings.

const OdDbRenderSettingsRecord& OdDbRenderSettings::settings() const {
  requireReadable();
  // A reference into the implementation object, not a copy: a later setSettings or read shows
  // through it, and it must not outlive the object.
  return renderSettingsImplOf<RenderSettingsImpl>(this)->m_settings;
}

// Replaces the whole record, class version and unfiled flag included. To change one field, copy
// settings(), alter the copy and pass it back.
void OdDbRenderSettings::setSettings(const OdDbRenderSettingsRecord& record) {
  requireWritable();
  renderSettingsImplOf<RenderSettingsImpl>(this)->m_settings = record;
}

bool OdDbRenderSettings::sameSettingsAs(const OdDbRenderSettings* other) const {
  requireReadable();
  if (!other) return false;
  const OdDbRenderSettingsRecord& a = settings();
  const OdDbRenderSettingsRecord& b = other->settings();
  // Since diagnosticBackground takes part but is not filed, settings with it on differ from an
  // otherwise equal object newly read from a file, where it has its default of false.
  return a.name == b.name && a.description == b.description && a.displayIndex == b.displayIndex &&
         a.materialsEnabled == b.materialsEnabled && a.textureSampling == b.textureSampling &&
         a.backFacesEnabled == b.backFacesEnabled && a.shadowsEnabled == b.shadowsEnabled &&
         a.previewImageFileName == b.previewImageFileName && a.diagnosticBackground == b.diagnosticBackground;
}

// The flags are those of the base class; handing over the settings does not change them. Traits
// that are null or do not offer render settings are passed over without an error.
OdUInt32 OdDbRenderSettings::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 flags = OdDbObject::setDrawTraitsImpl(traits);
  const OdDbRenderSettingsRecord& record = settings();
  OdGiRenderSettingsTraits* target =
      traits ? static_cast<OdGiRenderSettingsTraits*>(traits->queryInterface(OdGiRenderSettingsTraits::desc()))
             : nullptr;
  if (!target) return flags;
  // Adopts the reference that queryInterface gave, so it is released on each way out of the
  // method.
  OdSmartPtr<OdGiRenderSettingsTraits> held(target, kOdAdopt);
  // Starts from what the traits hold now, so members not assigned below keep their values when the
  // data is set back.
  OdGiRenderSettingsTraitsData data = target->renderSettingsData();
  data.materialEnabled = record.materialsEnabled;
  data.textureSampling = record.textureSampling;
  data.backFacesEnabled = record.backFacesEnabled;
  data.shadowsEnabled = record.shadowsEnabled;
  data.diagnosticBackgroundEnabled = record.diagnosticBackground;
  OdDbDatabase* database = residentDatabase();
  // The factor is metres per drawing unit: a drawing with insertion units code 1 hands 0.0254. An
  // object outside a database hands 1.0.
  data.modelScaleFactor = database ? metresPerInsertionUnit(database->getINSUNITS()) : 1.0;
  target->setRenderSettingsData(data);
  return flags;
}

// The base part comes first in the file and has to be read first. If it fails, its status is
// returned and the record stays as it was.
OdResult OdDbRenderSettings::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  readDwgSettings(filer, renderSettingsImplOf<RenderSettingsImpl>(this)->m_settings);
  return eOk;
}

void OdDbRenderSettings::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  writeDwgSettings(filer, renderSettingsImplOf<RenderSettingsImpl>(this)->m_settings);
}

OdResult OdDbRenderSettings::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without this class's marker at the current position nothing is read: the record keeps its
  // values and the result is still eOk.
  if (!filer->isAtSubclassMarker(OdString(kSettingsMarker))) return eOk;
  return readDxfSettings(filer, renderSettingsImplOf<RenderSettingsImpl>(this)->m_settings);
}

void OdDbRenderSettings::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  // The marker goes between the base part and the record because readDxfFields looks for it
  // exactly there.
  filer->writeString(100, OdString(kSettingsMarker));
  writeDxfSettings(filer, renderSettingsImplOf<RenderSettingsImpl>(this)->m_settings);
}

// Mental-ray settings: the settings part first.

const OdDbMentalRaySettingsRecord& OdDbMentalRayRenderSettings::mentalRaySettings() const {
  requireReadable();
  return renderSettingsImplOf<MentalRayImpl>(this)->m_mentalRay;
}

void OdDbMentalRayRenderSettings::setMentalRaySettings(const OdDbMentalRaySettingsRecord& record) {
  requireWritable();
  // Only the mental-ray part is replaced; the plain settings have their own setter and stay as
  // they are.
  renderSettingsImplOf<MentalRayImpl>(this)->m_mentalRay = record;
}

OdUInt32 OdDbMentalRayRenderSettings::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  // The base fills the plain settings traits. A renderer that offers only those still gets them,
  // since the lookup below then merely ends the method.
  const OdUInt32 flags = OdDbRenderSettings::setDrawTraitsImpl(traits);
  OdGiMentalRayRenderSettingsTraits* target =
      traits ? static_cast<OdGiMentalRayRenderSettingsTraits*>(
                   traits->queryInterface(OdGiMentalRayRenderSettingsTraits::desc()))
             : nullptr;
  if (!target) return flags;
  OdSmartPtr<OdGiMentalRayRenderSettingsTraits> held(target, kOdAdopt);
  const OdDbMentalRaySettingsRecord& r = mentalRaySettings();
  // As in the base, the present data is the starting point. The record's classVersion and lastFlag
  // are not handed over; they are just filed, and lastFlag is also compared.
  OdGiMentalRayRenderSettingsTraitsData d = target->mentalRayRenderSettingsData();
  d.samplingMin = r.samplingMin;
  d.samplingMax = r.samplingMax;
  d.filterType = r.filterType;
  d.filterWidth = r.filterWidth;
  d.filterHeight = r.filterHeight;
  d.contrastRed = r.contrastRed;
  d.contrastGreen = r.contrastGreen;
  d.contrastBlue = r.contrastBlue;
  d.contrastAlpha = r.contrastAlpha;
  d.shadowMode = r.shadowMode;
  // The member names differ in places between record and traits: mapShadows goes to
  // shadowMapsEnabled here, and further down maxTraceDepth goes to traceDepth and lastReal to
  // energyMultiplier. A new field has to be added to this list by hand.
  d.shadowMapsEnabled = r.mapShadows;
  d.rayTracingEnabled = r.rayTracing;
  d.reflectionDepth = r.reflectionDepth;
  d.refractionDepth = r.refractionDepth;
  d.traceDepth = r.maxTraceDepth;
  d.globalIlluminationEnabled = r.globalIllumination;
  d.giSampleCount = r.giSampleCount;
  d.giSampleRadiusEnabled = r.giRadiusUsed;
  d.giSampleRadius = r.giRadius;
  d.photonsPerLight = r.photonsPerLight;
  d.photonReflectionDepth = r.photonReflectionDepth;
  d.photonRefractionDepth = r.photonRefractionDepth;
  d.photonTraceDepth = r.maxPhotonDepth;
  d.finalGatheringEnabled = r.finalGathering;
  d.finalGatheringRays = r.fgRayCount;
  d.fgMinRadiusEnabled = r.fgMinRadiusUsed;
  d.fgMaxRadiusEnabled = r.fgMaxRadiusUsed;
  d.fgRadiiInPixels = r.fgRadiiInPixels;
  d.fgMinRadius = r.fgMinRadius;
  d.fgMaxRadius = r.fgMaxRadius;
  d.lightLuminanceScale = r.lightLuminanceScale;
  d.diagnosticMode = r.diagnosticMode;
  d.diagnosticGridMode = r.diagnosticGridMode;
  d.diagnosticGridSize = r.diagnosticGridSpacing;
  d.diagnosticPhotonMode = r.diagnosticPhotonMode;
  d.diagnosticBspMode = r.diagnosticBspMode;
  d.exportStatisticsEnabled = r.exportStatistics;
  d.statisticsFileName = r.statisticsFileName;
  d.tileSize = r.tileSize;
  d.tileOrder = r.tileOrder;
  d.memoryLimit = r.memoryLimit;
  d.energyMultiplier = r.lastReal;
  // Adds the values kept in xrecords, and must run before the data is set on the traits, because d
  // is a local copy.
  readSettingsInfo(this, d);
  target->setMentalRayRenderSettingsData(d);
  return flags;
}

bool OdDbMentalRayRenderSettings::sameMentalRaySettingsAs(const OdDbMentalRayRenderSettings* other) const {
  // Also deals with a null other, for which sameSettingsAs answers false, so other can be used
  // freely from here on.
  if (!sameSettingsAs(other)) return false;
  // Copies, not references, because the class version of one is overwritten before the comparison.
  OdDbMentalRaySettingsRecord a = mentalRaySettings();
  OdDbMentalRaySettingsRecord b = other->mentalRaySettings();
  // Levels the versions so that the comparison over the full field list cannot fail on them:
  // records of versions 1 and 2 with equal values count as the same.
  a.classVersion = b.classVersion;
// Expands to one equality test per field, chained after the leading true, so a field added to the
// list is compared without a change here. Floating-point fields are compared exactly, with no
// tolerance.
#define OD_SAME_FIELD(KIND, CODE, NAME, VALUE) &&a.NAME == b.NAME
  const bool same = true OD_MENTAL_RAY_SETTINGS_FIELDS(OD_SAME_FIELD);
#undef OD_SAME_FIELD
  if (!same) return false;
  // The values of the info records, each with its default.
  const std::pair<int, OdInt32> groups[] = {{70, 2}, {71, 4}, {72, 0}};
  // A missing info record equals one that holds 2, 4 and 0. The stored codes are compared, not the
  // factors they stand for, so 6 and 7 differ although neither hands a factor. The render global's
  // value is left out, as it belongs to the drawing and not to the settings.
  for (const auto& [code, fallback] : groups)
    if (renderSettingsXdicValue(this, kMentalRayInfoKey, code, fallback) !=
        renderSettingsXdicValue(other, kMentalRayInfoKey, code, fallback))
      return false;
  return true;
}

OdResult OdDbMentalRayRenderSettings::readDwgFields(OdDbDwgFiler* filer) {
  // Reads the object part and the settings record, leaving the filer where the mental-ray record
  // begins.
  const OdResult status = OdDbRenderSettings::readDwgFields(filer);
  if (status != eOk) return status;
  readDwgMentalRay(filer, renderSettingsImplOf<MentalRayImpl>(this)->m_mentalRay);
  return eOk;
}

void OdDbMentalRayRenderSettings::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbRenderSettings::writeDwgFields(filer);
  writeDwgMentalRay(filer, renderSettingsImplOf<MentalRayImpl>(this)->m_mentalRay);
}

OdResult OdDbMentalRayRenderSettings::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbRenderSettings::readDxfFields(filer);
  if (status != eOk) return status;
  // The base method also returns eOk when its own marker was missing, so the position is tested
  // again for this class's marker before its groups are read.
  if (!filer->isAtSubclassMarker(OdString(kMentalRayMarker))) return eOk;
  return readDxfMentalRay(filer, renderSettingsImplOf<MentalRayImpl>(this)->m_mentalRay);
}

void OdDbMentalRayRenderSettings::writeDxfFields(OdDbDxfFiler* filer) const {
  // Writes the first marker and the settings record; the second marker then separates them from
  // the mental-ray groups.
  OdDbRenderSettings::writeDxfFields(filer);
  filer->writeString(100, OdString(kMentalRayMarker));
  writeDxfMentalRay(filer, renderSettingsImplOf<MentalRayImpl>(this)->m_mentalRay);
}

// The plain records of the other three.

// clang-format off
#define OD_PLAIN_RECORD_OBJECT(CLASS, IMPL, RECORD, GETTER, SUFFIX, MARKER)          \
  const RECORD& CLASS::GETTER() const {                                             \
    requireReadable();                                                              \
    return renderSettingsImplOf<IMPL>(this)->m_record;                                            \
  }                                                                                 \
  OdResult CLASS::readDwgFields(OdDbDwgFiler* filer) {                              \
    const OdResult status = OdDbObject::readDwgFields(filer);                       \
    if (status != eOk) return status;                                               \
    readDwg##SUFFIX(filer, renderSettingsImplOf<IMPL>(this)->m_record);                           \
    return eOk;                                                                     \
  }                                                                                 \
  void CLASS::writeDwgFields(OdDbDwgFiler* filer) const {                           \
    OdDbObject::writeDwgFields(filer);                                              \
    writeDwg##SUFFIX(filer, renderSettingsImplOf<IMPL>(this)->m_record);                          \
  }                                                                                 \
  OdResult CLASS::readDxfFields(OdDbDxfFiler* filer) {                              \
    const OdResult status = OdDbObject::readDxfFields(filer);                       \
    if (status != eOk) return status;                                               \
    if (!filer->isAtSubclassMarker(OdString(MARKER))) return eOk;                   \
    return readDxf##SUFFIX(filer, renderSettingsImplOf<IMPL>(this)->m_record);                    \
  }                                                                                 \
  void CLASS::writeDxfFields(OdDbDxfFiler* filer) const {                           \
    OdDbObject::writeDxfFields(filer);                                              \
    filer->writeString(100, OdString(MARKER));                                      \
    writeDxf##SUFFIX(filer, renderSettingsImplOf<IMPL>(this)->m_record);                          \
  }
// clang-format on

OD_PLAIN_RECORD_OBJECT(OdDbRenderEnvironment, EnvironmentImpl, OdDbRenderEnvironmentRecord, environment, Environment,
                       kEnvironmentMarker)
OD_PLAIN_RECORD_OBJECT(OdDbRenderGlobal, GlobalImpl, OdDbRenderGlobalRecord, global, Global, kGlobalMarker)
OD_PLAIN_RECORD_OBJECT(OdDbRenderEntry, EntryImpl, OdDbRenderEntryRecord, entry, Entry, kEntryMarker)

void OdDbRenderEnvironment::setEnvironment(const OdDbRenderEnvironmentRecord& record) {
  // Checked before the record is touched, so an object not open for write keeps its old values.
  requireWritable();
  renderSettingsImplOf<EnvironmentImpl>(this)->m_record = record;
}
void OdDbRenderEntry::setEntry(const OdDbRenderEntryRecord& record) {
  requireWritable();
  renderSettingsImplOf<EntryImpl>(this)->m_record = record;
}

OdUInt32 OdDbRenderEnvironment::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 flags = OdDbObject::setDrawTraitsImpl(traits);
  OdGiRenderEnvironmentTraits* target =
      traits ? static_cast<OdGiRenderEnvironmentTraits*>(traits->queryInterface(OdGiRenderEnvironmentTraits::desc()))
             : nullptr;
  if (!target) return flags;
  OdSmartPtr<OdGiRenderEnvironmentTraits> held(target, kOdAdopt);
  const OdDbRenderEnvironmentRecord& r = environment();
  // These traits take their values one by one, so each call acts on the target at once and there
  // is no data block to set back at the end.
  target->setEnable(r.fogEnabled);
  target->setIsBackground(r.fogBackgroundEnabled);
  target->setFogColor(OdCmRawColor(fogColorWord()));
  target->setNearPercentage(r.fogDensityNear);
  target->setFarPercentage(r.fogDensityFar);
  target->setNearDistance(r.nearDistance);
  target->setFarDistance(r.farDistance);
  // Only the name goes over: nothing opens the image here.
  OdGiImageFileTexturePtr image;
  // Tests the flag and that the texture class is registered; if either fails, image stays null.
  if (r.environmentImageEnabled && OdGiImageFileTexture::desc()) {
    image = OdGiImageFileTexturePtr(OdGiImageFileTexture::desc()->createInstance());
    image->assignFileName(r.environmentImageFileName);
  }
  // Called in both cases, so a disabled image is passed on as a null map instead of being left
  // out.
  target->setEnvironmentMap(image.get());
  return flags;
}

OdUInt32 OdDbRenderEnvironment::fogColorWord() const {
  const OdDbRenderEnvironmentRecord& record = environment();
  // The top byte is fixed and the three channels fill one byte each below it. The default fog of
  // 128, 128, 128 gives 0xC2808080; red 255, green 0 and blue 16 give 0xC2FF0010. Red and green
  // are widened before the shift so that it is done on unsigned 32-bit values.
  return 0xC2000000u | (OdUInt32(record.fogRed) << 16) | (OdUInt32(record.fogGreen) << 8) | record.fogBlue;
}

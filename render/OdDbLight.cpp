/*
 * Stores a light's settings in OdDbLightImpl, files them, and hands them to the drawing traits
 * that fit the light's type. The photometric values take two routes: a filer that is not a file
 * filer carries them inline after the basic fields, while a file save puts them in an xrecord of
 * the extension dictionary. downgradeForSave writes that xrecord before a save, and
 * upgradeAfterLoad moves it back into the members. Changes to position or target end with
 * updateDirectionTerms, so that the values derived from them follow.
 */
#include "render/OdDbLight.h"

#include "database/core/OdDbDatabase.h"

#include <algorithm>
#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbXrecordDxfFiler.h"
#include "database/xdata/OdResBuf.h"
#include "database/object/OdObjectWithImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiDistantLightTraits.h"
#include "gi/interfaces/OdGiPointLightTraits.h"
#include "gi/interfaces/OdGiSpotLightTraits.h"
#include "gi/interfaces/OdGiDistantLightTraits2.h"
#include "gi/interfaces/OdGiPointLightTraits2.h"
#include "gi/interfaces/OdGiSpotLightTraits2.h"
#include "gi/interfaces/OdGiWebLightTraits.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "render/OdDbLightImpl.h"
#include "render/OdDbSavedByMarker.h"
#include "render/OdDbSun.h"
#include "runtime/errors/OdError.h"

namespace {

// Names the class descriptor and also the DXF subclass marker, both written and looked for.
const OdChar* const kLightMarker = OD_T("AcDbLight");
// The dictionary key of the photometric xrecord. Writer and reader must use the same one, or a
// saved light comes back without these values.
const OdChar* const kPhotometricXrecord = OD_T("ADSK_XREC_PHOTOMETRICLIGHTINFO");
// One degree in radians: the smallest falloff, and the gap put in when the hotspot is not below
// the falloff.
constexpr double kOneDegree = 0.017453292519943295;
// 159 degrees in radians, one degree below the falloff limit of 160, so there is still room for a
// falloff above the largest hotspot.
constexpr double kMaxHotspot = 2.775073510670984;
constexpr double kMaxFalloff = 2.792526803190927;

// Every kind except the file filer counts, such as one used for copying within memory. Readers and
// writers ask the same question, so both sides agree on whether photometric values are in the
// stream.
bool isMemoryFiler(const OdDbFiler* filer) { return filer->kindOfFiler() != OdDbFiler::kFileFiler; }

// Called once the flag ahead of these fields has been read as true. The order is that of
// writePhotometricDwg and nothing in the stream marks a field, so the two must change together.
void readPhotometricDwg(OdDbDwgFiler* filer, OdDbLightImpl* self) {
  self->m_photometric = true;
  // The name follows only when the flag is true. Otherwise an earlier name is cleared.
  self->m_webFile = filer->readBool() ? filer->readString() : OdString();
  self->m_intensityMethod = filer->readInt16();
  self->m_physicalIntensity = filer->readDouble();
  self->m_illuminanceDistance = filer->readDouble();
  self->m_lampColorType = filer->readInt16();
  self->m_lampTemperature = filer->readDouble();
  self->m_lampPreset = filer->readInt16();
  for (double& angle : self->m_webRotation) angle = filer->readDouble();
  self->m_shadows.value = filer->readInt16();
  for (double& size : self->m_shadows.lengths) size = filer->readDouble();
  // Stored as a signed 16-bit value and cast back: 40000 is written as -25536 and returns as
  // 40000.
  self->m_shadows.samples = static_cast<OdUInt16>(filer->readInt16());
  self->m_shadows.shape = filer->readInt16() != 0;
  self->m_hasTarget = filer->readInt16() != 0;
  self->m_extra49 = filer->readDouble();
  self->m_extra50 = filer->readDouble();
  self->m_extra51 = filer->readDouble();
  self->m_directionY = filer->readDouble();
  self->m_directionNegX = filer->readDouble();
  self->m_extra55 = filer->readDouble();
  self->m_glyphDisplay = filer->readInt16();
}

// The flag for a photometric light is written by the caller; this starts with the one for the web
// file.
void writePhotometricDwg(OdDbDwgFiler* filer, const OdDbLightImpl* self) {
  filer->writeBool(!self->m_webFile.isEmpty());
  if (!self->m_webFile.isEmpty()) filer->writeString(self->m_webFile);
  filer->writeInt16(static_cast<OdInt16>(self->m_intensityMethod));
  filer->writeDouble(self->m_physicalIntensity);
  filer->writeDouble(self->m_illuminanceDistance);
  filer->writeInt16(static_cast<OdInt16>(self->m_lampColorType));
  filer->writeDouble(self->m_lampTemperature);
  filer->writeInt16(static_cast<OdInt16>(self->m_lampPreset));
  for (double angle : self->m_webRotation) filer->writeDouble(angle);
  filer->writeInt16(static_cast<OdInt16>(self->m_shadows.value));
  for (double size : self->m_shadows.lengths) filer->writeDouble(size);
  filer->writeInt16(static_cast<OdInt16>(self->m_shadows.samples));
  filer->writeInt16(self->m_shadows.shape ? 1 : 0);
  filer->writeInt16(self->m_hasTarget ? 1 : 0);
  filer->writeDouble(self->m_extra49);
  filer->writeDouble(self->m_extra50);
  filer->writeDouble(self->m_extra51);
  filer->writeDouble(self->m_directionY);
  filer->writeDouble(self->m_directionNegX);
  filer->writeDouble(self->m_extra55);
  filer->writeInt16(static_cast<OdInt16>(self->m_glyphDisplay));
}

// The next item's value whatever its code; false at the end of the data.
template <class Read>
bool nextValue(OdDbDxfFiler* filer, Read read) {
  // Callers chain these calls with &&, so the first false ends the whole run.
  if (filer->atDataSectionEnd()) return false;
  filer->nextGroupCode();
  read();
  return true;
}

// Goes by position, not by code: after the first group the codes are passed over unchecked. The
// sequence must match writePhotometricDxf exactly.
void readPhotometricDxf(OdDbDxfFiler* filer, OdDbLightImpl* self) {
  self->m_photometric = true;
  if (filer->atDataSectionEnd()) return;
  // Group 290 stands for having no web file. Any other code here is taken to carry the file name.
  if (filer->nextGroupCode() == 290) {
    // The value has no use, but must be consumed before the next group.
    filer->readBool();
    self->m_webFile = OdString();
  } else {
    self->m_webFile = filer->readString();
  }
  auto int16 = [&](OdInt32& v) { return nextValue(filer, [&] { v = filer->readInt16(); }); };
  auto real = [&](double& v) { return nextValue(filer, [&] { v = filer->readDouble(); }); };
  auto angle = [&](double& v) { return nextValue(filer, [&] { v = filer->readAngle(); }); };
  // These receive values whose members are not OdInt32, and are converted below. They start at 0,
  // so one that the data does not reach becomes 0 or false.
  OdInt32 shape = 0, samples = 0, visible = 0, target = 0;
  // Evaluation runs left to right and stops where the data ends. Members read directly and not yet
  // reached then keep their former values, and the short data is not reported as an error.
  const bool complete =
      int16(self->m_intensityMethod) && real(self->m_physicalIntensity) && real(self->m_illuminanceDistance) &&
      int16(self->m_lampColorType) && real(self->m_lampTemperature) && int16(self->m_lampPreset) &&
      real(self->m_webRotation[0]) && real(self->m_webRotation[1]) && real(self->m_webRotation[2]) && int16(shape) &&
      real(self->m_shadows.lengths[0]) && real(self->m_shadows.lengths[1]) && real(self->m_shadows.lengths[2]) &&
      int16(samples) && int16(visible) && int16(target) && real(self->m_extra49) && angle(self->m_extra50) &&
      angle(self->m_extra51) && angle(self->m_directionY) && angle(self->m_directionNegX) && angle(self->m_extra55) &&
      int16(self->m_glyphDisplay);
  (void)complete;
  // Go by the order and not by the local names: shape holds group 73, which belongs to
  // m_shadows.value, and visible holds group 75, which belongs to m_shadows.shape.
  self->m_shadows.value = shape;
  self->m_shadows.samples = static_cast<OdUInt16>(samples);
  self->m_shadows.shape = visible != 0;
  self->m_hasTarget = target != 0;
}

void writePhotometricDxf(OdDbDxfFiler* filer, const OdDbLightImpl* self) {
  // Group 295 is the signal that sends readDxfFields into readPhotometricDxf. Its value is not
  // used.
  filer->writeBool(295, false);
  // Exactly one of 290 and 300 is written, so the reader finds one group before the fixed
  // sequence.
  if (self->m_webFile.isEmpty()) {
    filer->writeBool(290, false);
  } else {
    filer->writeString(300, self->m_webFile);
  }
  // From here on the groups form a fixed sequence. Leaving one out or moving it would shift every
  // later value on reading.
  filer->writeInt16(70, static_cast<OdInt16>(self->m_intensityMethod));
  filer->writeDouble(40, self->m_physicalIntensity);
  filer->writeDouble(41, self->m_illuminanceDistance);
  filer->writeInt16(71, static_cast<OdInt16>(self->m_lampColorType));
  filer->writeDouble(42, self->m_lampTemperature);
  filer->writeInt16(72, static_cast<OdInt16>(self->m_lampPreset));
  filer->writeDouble(43, self->m_webRotation[0]);
  filer->writeDouble(44, self->m_webRotation[1]);
  filer->writeDouble(45, self->m_webRotation[2]);
  filer->writeInt16(73, static_cast<OdInt16>(self->m_shadows.value));
  filer->writeDouble(46, self->m_shadows.lengths[0]);
  filer->writeDouble(47, self->m_shadows.lengths[1]);
  filer->writeDouble(48, self->m_shadows.lengths[2]);
  filer->writeInt16(74, static_cast<OdInt16>(self->m_shadows.samples));
  filer->writeInt16(75, self->m_shadows.shape ? 1 : 0);
  filer->writeInt16(76, self->m_hasTarget ? 1 : 0);
  filer->writeDouble(49, self->m_extra49);
  filer->writeAngle(50, self->m_extra50);
  filer->writeAngle(51, self->m_extra51);
  filer->writeAngle(53, self->m_directionY);
  filer->writeAngle(54, self->m_directionNegX);
  filer->writeAngle(55, self->m_extra55);
  filer->writeInt16(77, static_cast<OdInt16>(self->m_glyphDisplay));
}

template <class Traits>
OdSmartPtr<Traits> traitsOf(OdGiDrawableTraits* traits) {
  // queryInterface gives null for traits that lack this interface, and the smart pointer is then
  // null. kOdAdopt takes over the returned reference instead of adding another.
  auto* found = static_cast<Traits*>(traits->queryInterface(Traits::desc()));
  return OdSmartPtr<Traits>(found, kOdAdopt);
}

// For an interface the light's type cannot do without. Use traitsOf where a missing one just means
// less detail.
template <class Traits>
OdSmartPtr<Traits> requiredTraits(OdGiDrawableTraits* traits) {
  OdSmartPtr<Traits> found = traitsOf<Traits>(traits);
  if (found.isNull()) throw OdError_NotThatKindOfClass(traits->classDescriptor(), Traits::desc());
  return found;
}

}  // namespace

// Turns what a file save left on the object back into members. The xrecord is looked for in every
// version, since a file keeps the photometric values nowhere else.
void OdDbLightImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  if (!object) return;
  if (version <= 25) {
    OdResBufPtr chain = xDataForApp(OdString(OD_T("ACAD")), 0);
    // The extended data is stored again only if a marker was cut from it.
    if (odDbCutSavedByMarker(chain)) storeXData(chain.get(), 0x4000, true);
  }
  readPhotometricXrecord(object);
}

// Prepares the light for the target version. The old marker is cut from the chain first, whatever
// the version, so that an added one does not join an earlier one.
void OdDbLightImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (!object) return;
  writePhotometricXrecord(object);
  OdDbEntityImpl::downgradeForSave(object, format, version);
  OdResBufPtr chain = xDataForApp(OdString(), 0);
  const bool stale = odDbCutSavedByMarker(chain);
  // For these targets the light is erased instead of being saved. With version 21, format 1 ends
  // here while another format goes on to get the marker.
  if (version <= 16 || (format == 1 && version <= 21)) {
    object->setErasedState(true);
    return;
  }
  // Above 25 no marker is wanted, so the extended data is rewritten only to take out an old one.
  if (version > 25) {
    if (stale) storeXData(chain.get(), 0x4000, true);
    return;
  }
  // Extended data has to open with an application name under 1001, so a light without any gets
  // that item before the marker is added.
  if (chain.isNull()) chain = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  odDbAppendSavedByMarker(chain);
  storeXData(chain.get(), 0x4000, true);
  // The marker is there for the save, so the light is registered to be put back afterwards.
  odDbPutBackAfterSave(object);
}

// Starts by removing any xrecord of an earlier save, then writes a new one if the light is
// photometric. A light that has stopped being photometric thus ends up without one.
void OdDbLightImpl::writePhotometricXrecord(OdDbObject* object) {
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (!dictionaryId.isNull()) {
    OdDbObjectPtr opened = dictionaryId.fetchObject(OdDb::kForWrite);
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(opened.get());
    // An id that opens nothing is passed over, but an object of another class in the dictionary's
    // place is an error.
    if (dictionary.isNull() && !opened.isNull())
      throw OdError_NotThatKindOfClass(opened->classDescriptor(), OdDbDictionary::desc());
    if (!dictionary.isNull() && dictionary->hasName(OdString(kPhotometricXrecord))) {
      // Opened before its name is removed, since it is found by that name.
      OdDbObjectPtr old = dictionary->openEntry(OdString(kPhotometricXrecord), OdDb::kForWrite);
      dictionary->removeName(OdString(kPhotometricXrecord));
      if (!old.isNull()) old->setErasedState(true);
    }
    // The write access to the dictionary ends before the object is asked to drop it.
    dictionary.releaseHeld();
    object->dropEmptyExtensionDictionary();
  }
  if (!m_photometric) return;
  odDbPutBackAfterSave(object);
  OdDbXrecordPtr xrecord = object->namedXrecordInExtensionDictionary(OdString(kPhotometricXrecord));
  OdDbXrecDxfFilerPtr filer = OdDbXrecDxfFiler::createObject(xrecord.get(), m_pDatabase);
  // The codes and values follow writePhotometricDxf without its opening 295.
  if (m_webFile.isEmpty()) {
    filer->writeBool(290, false);
  } else {
    filer->writeString(300, m_webFile);
  }
  filer->writeInt16(70, OdInt16(m_intensityMethod));
  filer->writeDouble(40, m_physicalIntensity);
  filer->writeDouble(41, m_illuminanceDistance);
  filer->writeInt16(71, OdInt16(m_lampColorType));
  filer->writeDouble(42, m_lampTemperature);
  filer->writeInt16(72, OdInt16(m_lampPreset));
  // Codes count up with the index: 43, 44 and 45 for the rotation, and 46 to 48 below for the
  // shadow lengths.
  for (int i = 0; i < 3; ++i) filer->writeDouble(43 + i, m_webRotation[i]);
  filer->writeInt16(73, OdInt16(m_shadows.value));
  for (int i = 0; i < 3; ++i) filer->writeDouble(46 + i, m_shadows.lengths[i]);
  filer->writeInt16(74, OdInt16(m_shadows.samples));
  filer->writeInt16(75, m_shadows.shape ? 1 : 0);
  filer->writeInt16(76, m_hasTarget ? 1 : 0);
  filer->writeDouble(49, m_extra49);
  // The angles from here to group 55 are plain doubles, where writePhotometricDxf uses writeAngle.
  // readPhotometricXrecord takes them back with doubleValue, so neither side converts.
  filer->writeDouble(50, m_extra50);
  filer->writeDouble(51, m_extra51);
  filer->writeDouble(53, m_directionY);
  filer->writeDouble(54, m_directionNegX);
  filer->writeDouble(55, m_extra55);
  // Left out when 0. On reading, an absent group leaves the member as it was.
  if (m_glyphDisplay != 0) filer->writeInt16(77, OdInt16(m_glyphDisplay));
}

// Moves the values out of the xrecord into the members and then removes the xrecord, leaving one
// copy to keep up to date. The next save makes a new one.
void OdDbLightImpl::readPhotometricXrecord(OdDbObject* object) {
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForWrite).get());
  if (dictionary.isNull()) return;
  OdDbXrecordPtr xrecord =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kPhotometricXrecord), OdDb::kForWrite).get());
  if (!xrecord.isNull()) {
    // The presence of the xrecord is what marks the light as photometric, even if it holds no
    // items.
    m_photometric = true;
    OdResBufPtr chain;
    xrecord->itemChain(chain, m_pDatabase);
    for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) {
      const int code = item->typeCode();
      // Goes by code, so the items may come in any order and some may be missing.
      // readPhotometricDxf, by contrast, relies on position.
      switch (code) {
        case 40: m_physicalIntensity = item->doubleValue(); break;
        case 41: m_illuminanceDistance = item->doubleValue(); break;
        case 42: m_lampTemperature = item->doubleValue(); break;
        case 43:
        case 44:
        // The code gives the index: 44 - 43 = 1 sets the second angle. The shadow lengths use 46
        // as their base in the same way.
        case 45: m_webRotation[code - 43] = item->doubleValue(); break;
        case 46:
        case 47:
        case 48: m_shadows.lengths[code - 46] = item->doubleValue(); break;
        case 49: m_extra49 = item->doubleValue(); break;
        case 50: m_extra50 = item->doubleValue(); break;
        case 51: m_extra51 = item->doubleValue(); break;
        case 53: m_directionY = item->doubleValue(); break;
        case 54: m_directionNegX = item->doubleValue(); break;
        case 55: m_extra55 = item->doubleValue(); break;
        case 70: m_intensityMethod = item->int16Value(); break;
        case 71: m_lampColorType = item->int16Value(); break;
        case 72: m_lampPreset = item->int16Value(); break;
        case 73: m_shadows.value = item->int16Value(); break;
        case 74: m_shadows.samples = static_cast<OdUInt16>(item->int16Value()); break;
        case 75: m_shadows.shape = item->int16Value() != 0; break;
        case 76: m_hasTarget = item->int16Value() != 0; break;
        case 77: m_glyphDisplay = item->int16Value(); break;
        case 290: m_webFile = OdString(); break;
        case 300: m_webFile = item->stringValue(); break;
        default: break;
      }
    }
    xrecord->setErasedState(true);
    dictionary->removeName(OdString(kPhotometricXrecord));
  }
  // Lets go of the dictionary before the object is asked to drop it, for it may now be empty.
  dictionary = nullptr;
  object->dropEmptyExtensionDictionary();
}

ODDB_DEFINE_MEMBERS(OdDbLight, OdDbLightImpl, OdDbEntity, OdDbEntity)

void OdDbLight::rxInit() {
  rxInitCheck(g_classDesc);
  // Needed before newInstance, which creates the light through this descriptor.
  g_classDesc = createClassDescriptor(kLightMarker, OdDbEntity::desc(), newPairedObject, 27, 1, 0x401, OD_T("LIGHT"),
                                      OD_T("SCENEOE"), 0x83);
}

void OdDbLight::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // newInstance then reports eNotInitializedYet.
  g_classDesc = nullptr;
}

OdDbLightPtr OdDbLight::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbLightPtr light = OdDbLightPtr::cast(made.get());
  // Covers both no object at all and one of another class. The class is asked for only if an
  // object exists.
  if (light.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return light;
}

// clang-format off
#define OD_LIGHT_SETTER(ARG, SETTER, MEMBER) \
  void OdDbLight::SETTER(ARG value) {       \
    requireWritable();                      \
    implOf(this)->MEMBER = value;           \
  }
// clang-format on
// clang-format off
#define OD_LIGHT_VALUE(TYPE, ARG, GETTER, SETTER, MEMBER) \
  TYPE OdDbLight::GETTER() const {                       \
    requireReadable();                                   \
    return implOf(this)->MEMBER;                         \
  }                                                      \
  OD_LIGHT_SETTER(ARG, SETTER, MEMBER)
// clang-format on
OD_LIGHT_VALUE(OdString, const OdString&, name, setName, m_name)
OD_LIGHT_VALUE(OdInt32, OdInt32, lightType, setLightType, m_type)
OD_LIGHT_SETTER(bool, setOn, m_on)
OD_LIGHT_SETTER(bool, setPlotGlyph, m_plotGlyph)
OD_LIGHT_VALUE(OdCmColor, const OdCmColor&, lightColor, setLightColor, m_color)
OD_LIGHT_VALUE(double, double, intensity, setIntensity, m_intensity)
OD_LIGHT_VALUE(OdGiLightAttenuation, const OdGiLightAttenuation&, lightAttenuation, setLightAttenuation, m_attenuation)
#undef OD_LIGHT_VALUE
#undef OD_LIGHT_SETTER

OdGePoint3d OdDbLight::position() const {
  requireReadable();
  return implOf(this)->m_position;
}

// The target stays where it is, so moving the light also turns it. To shift both, set the target
// as well or use a transform.
void OdDbLight::setPosition(const OdGePoint3d& position) {
  requireWritable();
  implOf(this)->m_position = position;
  implOf(this)->updateDirectionTerms();
}

OdGePoint3d OdDbLight::targetLocation() const {
  requireReadable();
  return implOf(this)->m_target;
}

void OdDbLight::setTargetLocation(const OdGePoint3d& target) {
  requireWritable();
  implOf(this)->m_target = target;
  implOf(this)->updateDirectionTerms();
}

// No direction is stored; it is the target minus the position. From (1, 2, 3) with direction (0,
// 0, -5) the target becomes (1, 2, -2). The length of the vector is kept and so sets the target's
// distance.
void OdDbLight::setLightDirection(const OdGeVector3d& direction) {
  requireWritable();
  OdDbLightImpl* self = implOf(this);
  self->m_target = self->m_position + direction;
  self->updateDirectionTerms();
}

double OdDbLight::hotspotAngle() const {
  requireReadable();
  return implOf(this)->m_hotspot;
}

double OdDbLight::falloffAngle() const {
  requireReadable();
  return implOf(this)->m_falloff;
}

void OdDbLight::setHotspotAndFalloff(double hotspot, double falloff) {
  requireWritable();
  // The falloff must be wider than the hotspot, so one that is not is moved a degree beyond it: 45
  // and 30 degrees become 45 and 46. A smaller gap already in the right order, such as 40 and
  // 40.2, is left.
  if (hotspot >= falloff) falloff = hotspot + kOneDegree;
  // The clamps keep the falloff above the hotspot: 170 and 175 degrees become 159 and 160, and two
  // negative angles become 0 and 1.
  implOf(this)->m_hotspot = std::clamp(hotspot, 0.0, kMaxHotspot);
  implOf(this)->m_falloff = std::clamp(falloff, kOneDegree, kMaxFalloff);
}

OdGiShadowParameters OdDbLight::shadowParameters() const {
  requireReadable();
  return implOf(this)->m_shadows;
}

void OdDbLight::setShadowParameters(const OdGiShadowParameters& parameters) {
  requireWritable();
  // Copies through assignBasic and not by plain assignment, as setDrawTraitsImpl does for the
  // standard traits.
  implOf(this)->m_shadows.assignBasic(parameters);
}

bool OdDbLight::hasPhotometricData() const {
  requireReadable();
  return implOf(this)->m_photometric;
}

OdInt32 OdDbLight::glyphDisplay() const {
  requireReadable();
  return implOf(this)->m_glyphDisplay;
}

double OdDbLight::directionY() const {
  requireReadable();
  return implOf(this)->m_directionY;
}

double OdDbLight::directionNegX() const {
  requireReadable();
  return implOf(this)->m_directionNegX;
}

// Fills the traits in layers: values common to all lights, then those of the type, then the
// photometric edition if the light has such data and the traits offer it. Traits that know only
// the basic interface still get a usable light.
OdUInt32 OdDbLight::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  requireReadable();
  const OdUInt32 flags = OdDbEntity::setDrawTraitsImpl(traits);
  // Checked after the base call, whose flags are returned in any case.
  if (!traits) return flags;
  OdSmartPtr<OdGiStandardLightTraits> standard = traitsOf<OdGiStandardLightTraits>(traits);
  // Traits that are not for lights get just the base entity's settings, without the two flag bits
  // added at the end.
  if (standard.isNull()) return flags;
  const OdDbLightImpl* self = implOf(this);
  standard->setOn(self->m_on);
  standard->setLightColor(self->m_color.entityColorValue());
  standard->setIntensity(self->m_intensity);
  // Starts from the values the traits already hold and replaces the basic ones, so that the rest
  // is handed back unchanged.
  OdGiShadowParameters shadows = standard->shadowParameters();
  shadows.assignBasic(self->m_shadows);
  standard->setShadowParameters(shadows);
  // Null stands for a light without photometric data. implOf is called again because self is
  // const, while the photometric calls go through a pointer that is not.
  OdDbLightImpl* photometric = self->m_photometric ? implOf(this) : nullptr;
  // The photometric editions take the peak intensity, the lamp colour and all shadow values.
  auto passPhotometric = [&](auto* second) {
    // Generic, because it serves the distant, point, spot and web interfaces, which share these
    // calls. It must run only when photometric is set.
    second->setStrength(photometric->candelaIntensity(this));
    OdGiLightTriple tint;
    photometric->lampColorRgbValue(tint.values);
    second->setTint(tint);
    second->setExtendedShadowParameters(self->m_shadows);
  };
  switch (self->m_type) {
    case kDistant: {
      // Throws when the traits do not fit the light's type, in contrast to the photometric edition
      // below, which may be absent.
      OdSmartPtr<OdGiDistantLightTraits> distant = requiredTraits<OdGiDistantLightTraits>(traits);
      // The vector is not scaled to length 1, and is zero when both points coincide.
      distant->setLightDirection(self->m_target - self->m_position);
      distant->setFlag(false);
      if (photometric) {
        OdSmartPtr<OdGiDistantLightTraits2> second = traitsOf<OdGiDistantLightTraits2>(traits);
        if (!second.isNull()) passPhotometric(second.get());
      }
      break;
    }
    case kPoint:
    case kWeb: {
      // A web light is filled in as a point light first, so it has a position and attenuation even
      // when the web interface is missing.
      OdSmartPtr<OdGiPointLightTraits> point = requiredTraits<OdGiPointLightTraits>(traits);
      point->setPosition(self->m_position);
      point->setAttenuation(self->m_attenuation);
      if (!photometric) break;
      // Adds the target to the common photometric values. The second point is set only when the
      // light has a target, and the flag tells the receiver which case it is.
      auto aim = [&](auto* second) {
        passPhotometric(second);
        second->setFlag(self->m_hasTarget);
        if (self->m_hasTarget) second->setSecondPoint(self->m_target);
      };
      if (self->m_type == kPoint) {
        OdSmartPtr<OdGiPointLightTraits2> second = traitsOf<OdGiPointLightTraits2>(traits);
        if (!second.isNull()) aim(second.get());
        break;
      }
      OdSmartPtr<OdGiWebLightTraits> web = traitsOf<OdGiWebLightTraits>(traits);
      if (web.isNull()) break;
      aim(web.get());
      // The file name and rotation are passed whether or not the file's data can be had.
      web->setWebFile(self->m_webFile);
      web->setWebTriple(self->m_webRotation[0], self->m_webRotation[1], self->m_webRotation[2]);
      // m_webData is read only after ensureWebData has returned true. Without it the web interface
      // keeps its own values for these four.
      if (photometric->ensureWebData(this)) {
        const PhotometricWeb& data = photometric->m_webData;
        web->setWebFirst(data.symmetry());
        web->setWebValue(photometric->webConeAngle());
        web->setWebSecond(data.photometricType());
        web->setWebFlag(data.bilateral90Flag());
      }
      break;
    }
    case kSpot: {
      OdSmartPtr<OdGiSpotLightTraits> spot = requiredTraits<OdGiSpotLightTraits>(traits);
      spot->setPosition(self->m_position);
      spot->setTargetLocation(self->m_target);
      spot->setAttenuation(self->m_attenuation);
      // The pair was put in order and range by setHotspotAndFalloff, or comes unchanged from the
      // filer.
      spot->setHotspotAndFalloff(self->m_hotspot, self->m_falloff);
      if (photometric) {
        OdSmartPtr<OdGiSpotLightTraits2> second = traitsOf<OdGiSpotLightTraits2>(traits);
        if (!second.isNull()) passPhotometric(second.get());
      }
      break;
    }
    // A type not known here still gets the common values set above, and the flag bits too.
    default: break;
  }
  return flags | 0x800 | 0x1000;
}

// A light draws its glyph per viewport; for extents it is its position.
bool OdDbLight::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  // Returning true ends the drawing of this entity; false asks for the per-viewport pass.
  if (!worldDraw) return true;
  const OdInt32 kind = worldDraw->regenerationKind();
  if (kind >= kGiRegenStandardDisplay && kind <= kGiRegenRender) return false;
  if (kind != kGiRegenForExtents) return true;
  if (OdGiSubEntityTraits* traits = worldDraw->entityTraits()) traits->assignLineWeight(0);
  if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry()) {
    // A polyline needs two points, so the position is given twice. The line has no length and adds
    // just that point to the extents.
    const OdGePoint3d points[2] = {implOf(this)->m_position, implOf(this)->m_position};
    geometry->drawPolylinePoints(2, points, nullptr, -1);
  }
  return true;
}

// Decides whether highlighting may change the glyph. Spots always can and distant lights never.
// Point and web lights can with a target; failing that, they need limits in use when the lighting
// units are 0, or intensity method 2 when they are not. A point light with limits and no target
// thus passes at 0, but at 2 only with that method.
bool OdDbLightImpl::canShowExtras(int lightingUnits) const {
  switch (m_type) {
    case OdDbLight::kDistant: return false;
    case OdDbLight::kPoint:
    case OdDbLight::kWeb:
      if (m_hasTarget) return true;
      break;
    case OdDbLight::kSpot: return true;
    default: break;
  }
  if (m_attenuation.useLimits && lightingUnits == 0) return true;
  return m_intensityMethod == 2 && lightingUnits != 0;
}

OdResult OdDbLight::eraseRequestHook(bool erasing) {
  // An erased light that is brought back later then starts without the highlighted glyph.
  if (erasing) implOf(this)->m_highlighted = false;
  return eOk;
}

void OdDbLight::highlightDefault(const OdDbFullSubentPath& path, bool markersOnly, bool highlight) const {
  OdDbLightImpl* self = implOf(this);
  // Acts on a change alone, so repeated calls with the same state do not open the light for
  // writing again.
  if (highlight != self->m_highlighted) {
    OdDbDatabase* database = residentDatabase();
    // A light outside a database has no setting to ask, and counts as having units of 2.
    const int units = database ? database->getLIGHTINGUNITS() : 2;
    if (self->canShowExtras(units)) {
      self->m_highlighted = highlight;
      // The glyph changes: drawn anew when the light is closed.
      const_cast<OdDbLight*>(this)->upgradeToWrite();
      self->setFlags(OdDbObjectImpl::kGraphicsChanged);
    }
  }
  // Runs in every case, so the ordinary highlighting does not depend on the extras.
  OdDbEntity::highlightDefault(path, markersOnly, highlight);
}

OdResult OdDbLight::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  OdDbLightImpl* self = implOf(this);
  // Both points are moved before the direction terms are worked out, since those need the pair.
  self->m_target.transformBy(xform);
  self->m_position.transformBy(xform);
  self->updateDirectionTerms();
  if (self->m_type != kDistant) {
    // The attenuation limits and shadow sizes are single lengths, so an uneven scaling is reduced
    // to its largest factor. Scaling by 2, 3 and 1 gives 3, and limits of 1 and 10 become 3 and
    // 30. A pure rotation gives 1. Distant lights are left out.
    const double scale = std::max({xform.axisX().length(), xform.axisY().length(), xform.axisZ().length()});
    self->m_attenuation.startLimit *= scale;
    self->m_attenuation.endLimit *= scale;
    for (double& size : self->m_shadows.lengths) size *= scale;
  }
  return eOk;
}

// Follows the order of writeDwgFields field by field, and returns early if the entity part fails,
// before any light value is touched.
OdResult OdDbLight::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbEntity::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbLightImpl* self = implOf(this);
  self->m_classVersion = filer->readInt32();
  self->m_name = filer->readString();
  self->m_type = filer->readInt32();
  self->m_on = filer->readBool();
  self->m_color.readDwg(filer);
  self->m_plotGlyph = filer->readBool();
  self->m_intensity = filer->readDouble();
  self->m_position = filer->readPoint3d();
  self->m_target = filer->readPoint3d();
  self->m_attenuation.type = filer->readInt32();
  self->m_attenuation.useLimits = filer->readBool();
  self->m_attenuation.startLimit = filer->readDouble();
  self->m_attenuation.endLimit = filer->readDouble();
  self->m_hotspot = filer->readDouble();
  self->m_falloff = filer->readDouble();
  self->m_shadows.shadowsOn = filer->readBool();
  self->m_shadows.mode = filer->readInt32();
  const OdUInt16 mapSize = static_cast<OdUInt16>(filer->readInt16());
  // A size that is not accepted is dropped, and the light keeps the one it had.
  if (isValidShadowMapSize(mapSize)) self->m_shadows.mapSize = mapSize;
  self->m_shadows.softness = filer->readUInt8();
  // The order of the test matters: a file stream has no such flag, and reading one there would
  // take a value belonging to something else.
  if (isMemoryFiler(filer) && filer->readBool()) readPhotometricDwg(filer, self);
  return eOk;
}

void OdDbLight::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbLightImpl* self = implOf(this);
  filer->writeInt32(self->m_classVersion);
  filer->writeString(self->m_name);
  filer->writeInt32(self->m_type);
  filer->writeBool(self->m_on);
  self->m_color.writeDwg(filer);
  filer->writeBool(self->m_plotGlyph);
  filer->writeDouble(self->m_intensity);
  filer->writePoint3d(self->m_position);
  filer->writePoint3d(self->m_target);
  filer->writeInt32(self->m_attenuation.type);
  filer->writeBool(self->m_attenuation.useLimits);
  filer->writeDouble(self->m_attenuation.startLimit);
  filer->writeDouble(self->m_attenuation.endLimit);
  filer->writeDouble(self->m_hotspot);
  filer->writeDouble(self->m_falloff);
  filer->writeBool(self->m_shadows.shadowsOn);
  filer->writeInt32(self->m_shadows.mode);
  filer->writeInt16(static_cast<OdInt16>(self->m_shadows.mapSize));
  filer->writeUInt8(self->m_shadows.softness);
  // For a file the photometric values are already in the xrecord that downgradeForSave made, so
  // the stream ends here without the flag.
  if (!isMemoryFiler(filer)) return;
  filer->writeBool(self->m_photometric);
  if (self->m_photometric) writePhotometricDwg(filer, self);
}

OdResult OdDbLight::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbEntity::readDxfFields(filer);
  if (status != eOk) return status;
  // Data without the marker is accepted and the light keeps its present values.
  if (!filer->isAtSubclassMarker(OdString(kLightMarker))) return eOk;
  OdDbLightImpl* self = implOf(this);
  // Collected apart from the members, so that a missing group gives 1 or 10 and not what the light
  // held before.
  double startLimit = 1.0, endLimit = 10.0;
  bool versionRead = false;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: {
        const OdInt32 value = filer->readInt32();
        // Some files give the colour word under a second group 90.
        const OdUInt8 method = OdUInt8(OdUInt32(value) >> 24);
        // The first 90 is always the version. A later one counts as a colour if its top byte is
        // 0xC0 to 0xC8 but not 0xC6: 0xC2FF0000 is a colour, whereas 1 has a top byte of 0 and is
        // taken as the version.
        if (versionRead && method >= 0xC0 && method <= 0xC8 && method != 0xC6) {
          self->m_color.setRawValue(OdUInt32(value));
        } else {
          self->m_classVersion = value;
          versionRead = true;
        }
        break;
      }
      case 1: self->m_name = filer->readString(); break;
      case 70: self->m_type = filer->readInt16(); break;
      case 290: self->m_on = filer->readBool(); break;
      case 63:
        // The group has been entered already, so it is put back for the colour's own reader to
        // take from its start.
        filer->replayCurrentItem();
        self->m_color.readDxfGroup(filer, 1);
        break;
      case 291: self->m_plotGlyph = filer->readBool(); break;
      case 40: self->m_intensity = filer->readDouble(); break;
      case 10: self->m_position = filer->readPoint3d(); break;
      case 11: self->m_target = filer->readPoint3d(); break;
      case 72: self->m_attenuation.type = filer->readInt16(); break;
      case 292: self->m_attenuation.useLimits = filer->readBool(); break;
      case 41: startLimit = filer->readDouble(); break;
      case 42: endLimit = filer->readDouble(); break;
      case 50: self->m_hotspot = filer->readAngle(); break;
      case 51: self->m_falloff = filer->readAngle(); break;
      case 293: self->m_shadows.shadowsOn = filer->readBool(); break;
      case 73: self->m_shadows.mode = filer->readInt16(); break;
      case 91: {
        const OdUInt32 mapSize = static_cast<OdUInt32>(filer->readInt32());
        // Tested at the full 32 bits and narrowed afterwards, so a large number cannot pass by
        // being cut to a valid one.
        if (isValidShadowMapSize(mapSize)) self->m_shadows.mapSize = static_cast<OdUInt16>(mapSize);
        break;
      }
      case 280: self->m_shadows.softness = filer->readUInt8(); break;
      // The photometric run reuses codes of this switch, such as 40, 50, 70 and 290, with other
      // meanings. It is therefore read in one go here, before the loop sees any of them.
      case 295:
        filer->readBool();
        readPhotometricDxf(filer, self);
        break;
      default: break;
    }
  }
  self->m_attenuation.startLimit = startLimit;
  self->m_attenuation.endLimit = endLimit;
  return eOk;
}

// Each group has its case in readDxfFields. The photometric run must stay last, because the reader
// takes what follows 295 by position.
void OdDbLight::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbLightImpl* self = implOf(this);
  filer->writeString(100, OdString(kLightMarker));
  filer->writeInt32(90, self->m_classVersion);
  filer->writeString(1, self->m_name);
  filer->writeInt16(70, static_cast<OdInt16>(self->m_type));
  filer->writeBool(290, self->m_on);
  self->m_color.writeDxfGroups(filer, 1);
  filer->writeBool(291, self->m_plotGlyph);
  filer->writeDouble(40, self->m_intensity);
  filer->writePoint3d(10, self->m_position);
  filer->writePoint3d(11, self->m_target);
  filer->writeInt16(72, static_cast<OdInt16>(self->m_attenuation.type));
  filer->writeBool(292, self->m_attenuation.useLimits);
  filer->writeDouble(41, self->m_attenuation.startLimit);
  filer->writeDouble(42, self->m_attenuation.endLimit);
  filer->writeAngle(50, self->m_hotspot);
  filer->writeAngle(51, self->m_falloff);
  filer->writeBool(293, self->m_shadows.shadowsOn);
  filer->writeInt16(73, static_cast<OdInt16>(self->m_shadows.mode));
  filer->writeInt32(91, self->m_shadows.mapSize);
  filer->writeUInt8(280, self->m_shadows.softness);
  // Like the DWG writer, leaves these values to the xrecord when writing a file. No flag is
  // needed, as the reader recognises the run by its 295.
  if (isMemoryFiler(filer) && self->m_photometric) writePhotometricDxf(filer, self);
}

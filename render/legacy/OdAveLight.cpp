/*
 * Recognises legacy lights among block references and reads their extended data into OdAveLight
 * objects. Listing first gathers the references of the three light blocks, then reads each one;
 * the block name gives the kind of light, the reference gives its position, and the chain gives
 * the rest. Chain items must come in a fixed order, and reading stops at the first one that does
 * not fit, leaving later fields at their defaults. The colour and attenuation getters derive their
 * results from the stored values on each call.
 */
#include "render/legacy/OdAveLight.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "render/legacy/OdAveChain.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Serves as the class's constructor function in the definition below, which is how
// createRegisteredObject gets an instance although the constructor of OdAveLight is protected.
OdRxObjectPtr makeLight() { return OdRxObjectImpl<OdAveLight>::createObject(); }

// A component of 0.5 gives 127. The negated comparison also sends a NaN to 0, so the cast sees
// only values that fit.
OdUInt32 channelByte(double component) {
  const double scaled = component * 255.0;
  // Truncated, and kept inside the byte for components outside 0 to 1.
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<OdUInt32>(scaled);
}

// The index in this array is also the lightKind value: 0 point, 1 distant, 2 spot. Reordering the
// names would change the kind of every light read.
const OdChar* const kLightBlocks[3] = {OD_T("overhead"), OD_T("direct"), OD_T("sh_spot")};

}  // namespace

ODRX_DEFINE_MEMBERS(OdAveLight, OdGsLight, OD_T("OdAveLight"), makeLight, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdAveLightImpl::OdAveLightImpl() { sunTime.setCalendarDate(9, 21, 2004), sunTime.setTimeOfDay(15, 0, 0, 0); }

// Packs red into the lowest byte, the order convertLight unpacks: components 1.0, 0.5 and 0.0 give
// 0x00007FFF.
OdUInt32 OdAveLight::lightColor() const {
  return channelByte(m_impl.red) | channelByte(m_impl.green) << 8 | channelByte(m_impl.blue) << 16;
}

OdInt32 OdAveLight::attenuationType() const {
  // Bit 0x80 wins when both bits are set. The default flags 0x2A0 contain it, so a light whose
  // record ends before the flags reports type 1.
  if (m_impl.lightFlags & 0x80) return 1;
  if (m_impl.lightFlags & 0x100) return 2;
  return 0;
}

void collectLegacyLightReferences(OdDbDatabase* database, OdArray<OdDbObjectId>& pointIds,
                                  OdArray<OdDbObjectId>& distantIds, OdArray<OdDbObjectId>& spotIds) {
  appendBlockReferencesOf(database, OdString(kLightBlocks[0]), pointIds);
  appendBlockReferencesOf(database, OdString(kLightBlocks[1]), distantIds);
  appendBlockReferencesOf(database, OdString(kLightBlocks[2]), spotIds);
}

// A null result means that the id does not open as a block reference, has no "AVE_RENDER" data, or
// refers to a block with another name. Once the object exists, a malformed chain no longer leads
// to null.
OdAveLightPtr readLegacyLight(const OdDbObjectId& referenceId) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(referenceId.fetchObject().get());
  if (reference.isNull()) return OdAveLightPtr();
  OdResBufPtr chain = reference->xDataFor(OdString(OD_T("AVE_RENDER")));
  if (chain.isNull()) return OdAveLightPtr();
  OdDbBlockTableRecordPtr block =
      OdDbBlockTableRecord::castOrThrow(reference->fetchBlockRecordId().fetchObjectOrThrow().get());
  const OdString blockName = block->recordName();
  int kind = -1;
  for (int k = 0; k < 3; ++k)
    if (blockName.compareIgnoringCase(kLightBlocks[k]) == 0) kind = k;
  if (kind < 0) return OdAveLightPtr();

  // Created before the try block, so an unregistered class is reported to the caller and not taken
  // for a malformed record.
  OdAveLightPtr light = createRegisteredObject<OdAveLight>();
  OdAveLightImpl& impl = light->impl();
  impl.referenceId = referenceId;
  impl.lightKind = kind;
  impl.position = reference->fetchPosition();
  OdDbDatabase* database = referenceId.databaseOf();

  OdResBufPtr at = chain;
  try {
    // The 1002 items are checked only for their group code, not for which brace they hold.
    advanceToGroupCode(1002, at);
    nextInt16(at);
    impl.name = nextString(at);
    impl.target = nextPoint(at, 1011);
    impl.intensity = nextReal(at, 1041);
    const OdGePoint3d color = nextPoint(at);
    impl.red = color.x, impl.green = color.y, impl.blue = color.z;
    advanceToGroupCode(1002, at);
    impl.lightFlags = static_cast<OdUInt16>(nextInt16(at));
    const OdInt16 map = nextInt16(at);
    impl.mapsOn = map > 0;
    // The sign carries the on/off state and the magnitude the size: -512 means maps off with size
    // 512. Widening before the negation lets -32768 become 32768, which fits the unsigned field.
    impl.mapSize = static_cast<OdUInt16>(map > 0 ? map : -static_cast<OdInt32>(map));
    impl.falloff = nextReal(at);
    // The chain stores the hotspot as its distance below the falloff: a falloff of 45 followed by
    // 10 gives a hotspot of 35. The falloff must therefore be read first.
    impl.hotspot = impl.falloff - nextReal(at);
    impl.softness = nextReal(at);
    advanceToGroupCode(1002, at);
    advanceToGroupCode(1002, at);
    // Month, day, hour and minute, each set as it is read. A date item out of its range ends the
    // reading like a malformed item: these values change nothing in the picture, and the drawing
    // must still draw.
    void (OdJulianDateTime::*const setters[4])(OdInt16) = {&OdJulianDateTime::setMonth,
                                                           &OdJulianDateTime::setDayOfMonth, &OdJulianDateTime::setHour,
                                                           &OdJulianDateTime::setMinute};
    for (auto setter : setters) {
      const OdInt16 value = nextInt16(at);
      try {
        (impl.sunTime.*setter)(value);
      } catch (const OdError&) {
        return light;
      }
    }
    impl.latitude = nextReal(at);
    impl.longitude = nextReal(at);
    advanceToGroupCode(1002, at);
    advanceToGroupCode(1002, at);
    // Reads object handles until the chain ends. An item with another code makes
    // advanceToGroupCode throw, which ends the list and keeps the ids gathered so far.
    for (OdResBufPtr next = at->next(); !next.isNull(); next = at->next()) {
      advanceToGroupCode(1005, at);
      impl.objectIds.append(at->objectIdValue(database));
    }
  } catch (const OdError_InvalidResBuf&) {
    // Keeps what was read.
  }
  return light;
}

// Replaces the contents of lights. The array is complete before the caller sees it, so erasing
// references while walking it does not disturb the walk.
void listLegacyLights(OdDbDatabase* database, OdArray<OdRxObjectPtr>& lights) {
  lights.clear();
  OdArray<OdDbObjectId> kinds[3];
  collectLegacyLightReferences(database, kinds[0], kinds[1], kinds[2]);
  for (const OdArray<OdDbObjectId>& ids : kinds)
    for (const OdDbObjectId& id : ids) {
      OdAveLightPtr light = readLegacyLight(id);
      if (!light.isNull()) lights.append(OdRxObjectPtr(light.get()));
    }
}

/*
 * Publishes the fields common to devices as named properties that can be read and written as
 * variant objects. Each entry pairs a reader with a writer that receives the device as an
 * argument, so one dictionary serves many devices while the values stay in their own fields.
 * Writers pass the incoming object through the checks in oddeviceprops before they assign, so a
 * rejected value leaves the field unchanged. The two thread queries at the end read those same
 * fields.
 */
#include "devices/core/OdCommonDeviceProps.h"

#include "gi/interfaces/OdGiContext.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

namespace oddeviceprops {

OdRxObjectPtr boolVariant(bool value) {
  OdRxVariantPtr variant;
  variant.initBool(value);
  return OdRxObjectPtr(variant.get());
}

OdRxObjectPtr int16Variant(OdInt16 value) {
  OdSmartPtr<OdRxVariant> variant = OdRxVariant::createObject();
  variant->setInt16(value);
  return OdRxObjectPtr(variant.get());
}

OdRxObjectPtr int32Variant(OdInt32 value) {
  OdRxVariantPtr variant;
  variant.initInt32(value);
  return OdRxObjectPtr(variant.get());
}

// The reference points into the caller's object, so it must not outlive that object.
const OdVariant& writtenVariant(OdRxObject* value) {
  // OdRxVariant carries no class descriptor of its own to query.
  const auto* variant = dynamic_cast<const OdRxVariant*>(value);
  // A null value also fails the cast and arrives here, which is why the descriptor is asked for
  // only when there is an object.
  if (!variant) throw OdError_NotThatKindOfClass(value ? value->classDescriptor() : nullptr, nullptr);
  return *variant;
}

// No conversion is made: an integer variant holding 1 is refused rather than taken as true.
bool writtenBool(OdRxObject* value) {
  const OdVariant& variant = writtenVariant(value);
  if (variant.typeCode() != OdVariant::kBool) throw OdError_InvalidVariantType();
  return variant.boolValue();
}

}  // namespace oddeviceprops

// Filled through the static function, not the virtual fillPropertyMap, so a derived class with
// more properties has to override this method as well to publish them.
OdRxDictionaryPtr OdCommonDeviceProps::propertyMap() const {
  // Made on first use and kept for the process.
  static const OdRxDictionaryPtr map = [] {
    OdRxDictionaryPtr made = makeDictionaryObject();
    fillCommonProperties(made.get());
    return made;
  }();
  return map;
}

void OdCommonDeviceProps::fillPropertyMap(OdRxDictionary* map) const { fillCommonProperties(map); }

// The lambdas must stay free of captures, since the descriptor stores plain function pointers.
void OdCommonDeviceProps::fillCommonProperties(OdRxDictionary* map) {
  using namespace oddeviceprops;
  using P = OdCommonDeviceProps;
  storeProperty<P>(
      map, OD_T("DoubleBufferEnabled"), [](const P& p) { return boolVariant(p.doubleBufferEnabled); },
      [](P& p, OdRxObject* v) { p.doubleBufferEnabled = writtenBool(v); });
  storeProperty<P>(
      map, OD_T("DrawSelection"), [](const P& p) { return boolVariant(p.drawSelection); },
      [](P& p, OdRxObject* v) { p.drawSelection = writtenBool(v); });
  storeProperty<P>(
      map, OD_T("DrawDragging"), [](const P& p) { return boolVariant(p.drawDragging); },
      [](P& p, OdRxObject* v) { p.drawDragging = writtenBool(v); });
  storeProperty<P>(
      map, OD_T("BlocksCache"), [](const P& p) { return boolVariant(p.blocksCache); },
      [](P& p, OdRxObject* v) { p.blocksCache = writtenBool(v); });
  storeProperty<P>(
      map, OD_T("EnableMultithread"), [](const P& p) { return boolVariant(p.enableMultithread); },
      [](P& p, OdRxObject* v) { p.enableMultithread = writtenBool(v); });
  storeProperty<P>(
      map, OD_T("ForcePartialUpdate"), [](const P& p) { return boolVariant(p.forcePartialUpdate); },
      [](P& p, OdRxObject* v) { p.forcePartialUpdate = writtenBool(v); });
  // The unsigned count travels as a signed 16-bit value, and the casts undo each other: 40000 is
  // read out as -25536, and writing -25536 stores 40000 again.
  storeProperty<P>(
      map, OD_T("MaxRegenThreads"), [](const P& p) { return int16Variant(OdInt16(p.maxRegenThreads)); },
      [](P& p, OdRxObject* v) { p.maxRegenThreads = OdUInt16(writtenVariant(v).int16Value()); });
}

namespace {

// The drawing's database extension, when the context's drawing has one. This system's extension
// keeps no regeneration settings, so a drawing never asks for threads of its own.
bool drawingAsksForThreads(const OdGiContext* context) {
  OdRxObject* database = context ? context->drawingDatabase() : nullptr;
  if (!database) return false;
  OdRxObjectPtr entry = classDictionary()->itemByKey(OdString(OD_T("OdDbBaseDatabasePE")));
  const OdRxClass* extensionClass = static_cast<const OdRxClass*>(entry.heldObject());
  if (!extensionClass) return false;
  OdRxObject* extension = database->queryInterface(extensionClass);
  if (!extension) return false;
  extension->releaseReference();
  return false;
}

}  // namespace

bool OdCommonDeviceProps::multithreadWanted(const OdGiContext* context) const {
  return enableMultithread || drawingAsksForThreads(context);
}

OdUInt32 OdCommonDeviceProps::regenThreadCount(const OdGiContext*) const {
  // No drawing of this system sets a count of its own.
  return enableMultithread ? maxRegenThreads : 1;
}

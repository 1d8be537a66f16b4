/*
 * Publishes the settings of the two bitmap devices as named properties, each a pair of captureless
 * functions that read or write the device behind the dictionary they are given. The common
 * properties go in first, then the device's own, then the two switches both share. Because no
 * entry remembers a device, one map per class serves all its instances. Reference counting is
 * passed on to the device, so holding a dictionary holds its device.
 */
#include "devices/bitmap/ExBitmapDeviceProperties.h"

#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

template <class Device>
void BoundDeviceProps<Device>::addReference() {
  // m_device is a raw pointer, and the dictionary keeps no count of its own. Forwarding the count
  // is what keeps the device, and so this pointer, alive while a counted reference to the
  // dictionary exists.
  m_device->addReference();
}
template <class Device>
void BoundDeviceProps<Device>::releaseReference() {
  m_device->releaseReference();
}
template <class Device>
OdInt32 BoundDeviceProps<Device>::referenceCount() const {
  return m_device->referenceCount();
}
// The member bodies above are not in the header, so both uses must be instantiated here or other
// sources would fail to link.
template class BoundDeviceProps<ExBitmapDevice>;
template class BoundDeviceProps<ExBitmap2ScreenDevice>;

namespace {

// The two switches both bitmap devices add last.
template <class P>
void fillRasterSwitches(OdRxDictionary* map) {
  using namespace oddeviceprops;
  storeProperty<P>(
      map, OD_T("EnableSoftwareHLR"), [](const P& p) { return boolVariant(p.device().enableSoftwareHlr()); },
      [](P& p, OdRxObject* v) { p.device().setEnableSoftwareHlr(writtenBool(v)); });
  storeProperty<P>(
      map, OD_T("PrecisionMode"), [](const P& p) { return boolVariant(p.device().precisionMode()); },
      [](P& p, OdRxObject* v) { p.device().setPrecisionMode(writtenBool(v)); });
}

template <class Fill>
OdRxDictionaryPtr newMap(Fill fill) {
  OdRxDictionaryPtr made = makeDictionaryObject();
  fill(made.get());
  return made;
}

}  // namespace

OdRxDictionaryPtr ExBitmapDeviceProperties::propertyMap() const {
  // Built on the first call and shared from then on; the static's initializer runs once even when
  // threads race to it.
  static const OdRxDictionaryPtr map = newMap(&ExBitmapDeviceProperties::fillBitmapProperties);
  return map;
}

void ExBitmapDeviceProperties::fillBitmapProperties(OdRxDictionary* map) {
  using namespace oddeviceprops;
  using P = ExBitmapDeviceProperties;
  fillCommonProperties(map);
  // Reads give the live picture, or a converted copy when BitPerPixel is below 24. Writing null
  // throws too, since the cast of null is null.
  storeProperty<P>(
      map, OD_T("RasterImage"), [](const P& p) { return OdRxObjectPtr(p.device().rasterImageForOutput().get()); },
      [](P&, OdRxObject* v) {
        // The picture is the device's own: a written image is checked and dropped.
        if (OdGiRasterImagePtr::cast(v).isNull())
          throw OdError_NotThatKindOfClass(v ? v->classDescriptor() : nullptr, OdGiRasterImage::desc());
      });
  storeProperty<P>(
      map, OD_T("BitPerPixel"), [](const P& p) { return int32Variant(p.device().bitsPerPixelOut()); },
      [](P& p, OdRxObject* v) { p.device().setBitsPerPixelOut(writtenVariant(v).int32Value()); });
  fillRasterSwitches<P>(map);
}

OdRxDictionaryPtr ExBitmap2ScreenDeviceProperties::propertyMap() const {
  static const OdRxDictionaryPtr map = newMap(&ExBitmap2ScreenDeviceProperties::fillScreenProperties);
  return map;
}

void ExBitmap2ScreenDeviceProperties::fillScreenProperties(OdRxDictionary* map) {
  using namespace oddeviceprops;
  using P = ExBitmap2ScreenDeviceProperties;
  fillCommonProperties(map);
  // The unsigned handle travels as a signed 32-bit value and is cast back on writing, so
  // 0xFFFFFFFE reads as -2 and returns unchanged.
  storeProperty<P>(
      map, OD_T("WindowHDC"), [](const P& p) { return int32Variant(OdInt32(p.device().windowHdc)); },
      [](P& p, OdRxObject* v) { p.device().windowHdc = OdUInt32(writtenVariant(v).int32Value()); });
  storeProperty<P>(
      map, OD_T("WindowHWND"), [](const P& p) { return int32Variant(OdInt32(p.device().windowHwnd)); },
      [](P& p, OdRxObject* v) { p.device().windowHwnd = OdUInt32(writtenVariant(v).int32Value()); });
  // Reading and writing are not symmetric: a write sets only the override, and after writing 0 or
  // less a read gives the measured resolution.
  storeProperty<P>(
      map, OD_T("DPI"), [](const P& p) { return int32Variant(p.device().effectiveDpi()); },
      [](P& p, OdRxObject* v) { p.device().dpiOverride = writtenVariant(v).int32Value(); });
  fillRasterSwitches<P>(map);
}

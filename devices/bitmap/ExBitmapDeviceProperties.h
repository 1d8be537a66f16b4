#pragma once
// The property dictionaries of the software bitmap devices: the seven common properties, then
// each device's own. The dictionary is a face of its device and counts its references with it.

#include "devices/core/OdCommonDeviceProps.h"

class ExBitmapDevice;
class ExBitmap2ScreenDevice;

// The dictionary face bound to its device, whose reference count it shares.
template <class Device>
class BoundDeviceProps : public OdCommonDeviceProps {
 public:
  explicit BoundDeviceProps(Device* device) : m_device(device) {}
  ~BoundDeviceProps() override = default;
  Device& device() const { return *m_device; }
  void addReference() override;
  void releaseReference() override;
  OdInt32 referenceCount() const override;

 private:
  Device* m_device;
};

// "RasterImage", "BitPerPixel", "EnableSoftwareHLR", "PrecisionMode" after the common seven.
class ExBitmapDeviceProperties : public BoundDeviceProps<ExBitmapDevice> {
 public:
  using BoundDeviceProps::BoundDeviceProps;
  OdRxDictionaryPtr propertyMap() const override;
  void fillPropertyMap(OdRxDictionary* map) const override { fillBitmapProperties(map); }
  static void fillBitmapProperties(OdRxDictionary* map);
};

// "WindowHDC", "WindowHWND", "DPI", "EnableSoftwareHLR", "PrecisionMode" after the common seven.
class ExBitmap2ScreenDeviceProperties : public BoundDeviceProps<ExBitmap2ScreenDevice> {
 public:
  using BoundDeviceProps::BoundDeviceProps;
  OdRxDictionaryPtr propertyMap() const override;
  void fillPropertyMap(OdRxDictionary* map) const override { fillScreenProperties(map); }
  static void fillScreenProperties(OdRxDictionary* map);
};

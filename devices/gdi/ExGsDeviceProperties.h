#pragma once
// The property dictionary of a GDI device: every read and write goes through a fixed table of
// named properties to a field of the device. It stores nothing itself. Values travel as
// OdRxVariant objects: booleans, 16-bit or 32-bit integers; "WindowHDC" and "WindowHWND" are
// 32-bit handle ids (ExGsHandleTable), never pointers.

#include "runtime/rx/OdRxDictionary.h"

class ExGsGDIVectorizeDevice;

class ExGsDeviceProperties : public OdRxDictionary {
 public:
  // The lists differ by device: the bitmap device has its picture and depth instead of
  // "ClearScreen"; the converter's image devices have the common and window properties only, the
  // window device with the picture or recording it draws into ("OutputTarget", an
  // ExGdiOutputTarget or null), the bitmap device with its picture and depth.
  enum Kind { kWindowDevice, kBitmapDevice, kImageDevice, kImageBitmapDevice };
  void bindDevice(ExGsGDIVectorizeDevice* device, Kind kind) {
    m_device = device;
    m_kind = kind;
  }

  void reserveEntries(OdUInt32) override {}
  // A name or index that is no property reads as null.
  OdRxObjectPtr itemAtIndex(OdUInt32 index) const override;
  OdRxObjectPtr itemByKey(const OdString& key) const override;
  // OdError 5 for an index or name that is no property; answers the value read before.
  OdRxObjectPtr storeAtIndex(OdUInt32 index, OdRxObject* object) override;
  OdRxObjectPtr storeByKey(const OdString& key, OdRxObject* object, OdUInt32* index = nullptr) override;
  // OdError 4: the properties are fixed.
  bool renameAtIndex(OdUInt32 index, const OdString& newKey) override;
  OdRxObjectPtr removeAtIndex(OdUInt32 index) override;
  OdRxObjectPtr removeByKey(const OdString& key) override;
  bool hasIndex(OdUInt32 index) const override { return index < entryCount(); }
  bool hasKey(const OdString& key) const override { return indexOfKey(key) >= 0; }
  OdInt32 indexOfKey(const OdString& key) const override;
  OdString keyAtIndex(OdUInt32 index) const override;
  OdUInt32 entryCount() const override;
  OdRxDictionaryIteratorPtr createIterator(int kind = kRxIterByKey) const override;
  bool isCaseSensitive() const override { return true; }

 private:
  ExGsGDIVectorizeDevice* m_device = nullptr;
  Kind m_kind = kWindowDevice;
};

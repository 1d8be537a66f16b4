/*
 * Maps the properties of each device kind to a constant table of rows, each with a name, a reader
 * and a writer that work directly on the bound device. A key becomes an index by a search of the
 * table, and the index picks the row for reading or storing. Storing reads the old value first and
 * then hands the new one to the row's writer. The iterator walks the same table by index and reads
 * a value only when asked for it, so it sees changes made during the walk.
 */
#include "devices/gdi/ExGsDeviceProperties.h"

#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionaryIterator.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/strings/OdString.h"

namespace {

using Device = ExGsGDIVectorizeDevice;

// One row of a table. Its functions are lambdas without captures, which convert to plain function
// pointers, so they reach the device only through their argument. The position of a row in its
// table is the property's index, so inserting a row shifts the index of those after it.
struct Property {
  const OdChar* name;
  OdRxObjectPtr (*read)(const Device&);
  // Throws on a variant of the wrong kind before the field changes.
  void (*write)(Device&, const OdVariant&);
  // Properties whose value is an object rather than a variant.
  void (*writeObject)(Device&, OdRxObject*) = nullptr;
};

// Creates the variant, lets the callback set its type and value, and returns it as a plain object.
// Each read of a field makes a new variant, so a caller who changes the result does not change the
// device.
template <class Set>
OdRxObjectPtr newVariant(Set set) {
  OdSmartPtr<OdRxVariant> out = OdRxVariant::createObject();
  set(*out);
  // The local pointer still holds the variant while the returned one is made from the raw pointer.
  return OdRxObjectPtr(out.get());
}
OdRxObjectPtr boolValue(bool v) {
  return newVariant([v](OdRxVariant& out) { out.setBool(v); });
}
OdRxObjectPtr int32Value(OdInt32 v) {
  return newVariant([v](OdRxVariant& out) { out.setInt32(v); });
}
// Used for "MaxRegenThreads", whose writer casts back to unsigned: a count of 40000 travels as
// -25536 and is stored as 40000 again.
OdRxObjectPtr int16Value(OdInt16 v) {
  return newVariant([v](OdRxVariant& out) { out.setInt16(v); });
}
// Boolean properties take boolean variants only.
bool readBool(const OdVariant& v) {
  // There is no conversion from numbers: a 32-bit variant holding 1 is refused, not read as true.
  if (v.typeCode() != OdVariant::kBool) throw OdError_InvalidVariantType();
  return v.boolValue();
}

// clang-format off
#define RASTOVA_BOOL_PROPERTY(name, field)                                         \
  Property {                                                                       \
    OD_T(name), [](const Device& d) { return boolValue(d.field); },                \
        [](Device& d, const OdVariant& v) { d.field = readBool(v); }               \
  }
// clang-format on

// clang-format off
#define RASTOVA_WINDOW_PROPERTIES                                                                         \
    RASTOVA_BOOL_PROPERTY("DoubleBufferEnabled", doubleBufferEnabled),                                 \
    RASTOVA_BOOL_PROPERTY("DrawSelection", drawSelection),                                             \
    RASTOVA_BOOL_PROPERTY("DrawDragging", drawDragging),                                               \
    RASTOVA_BOOL_PROPERTY("BlocksCache", blocksCache),                                                 \
    RASTOVA_BOOL_PROPERTY("EnableMultithread", enableMultithread),                                     \
    RASTOVA_BOOL_PROPERTY("ForcePartialUpdate", forcePartialUpdate),                                   \
    Property{OD_T("MaxRegenThreads"), [](const Device& d) { return int16Value(OdInt16(d.maxRegenThreads)); }, \
             [](Device& d, const OdVariant& v) { d.maxRegenThreads = OdUInt16(v.int16Value()); }},     \
    Property{OD_T("WindowHDC"), [](const Device& d) { return int32Value(OdInt32(d.windowHdc())); },    \
             [](Device& d, const OdVariant& v) { d.setWindowHdc(OdUInt32(v.int32Value())); }},         \
    Property{OD_T("WindowHWND"), [](const Device& d) { return int32Value(OdInt32(d.windowHwnd)); },    \
             [](Device& d, const OdVariant& v) { d.windowHwnd = OdUInt32(v.int32Value()); }},          \
    Property{OD_T("DPI"), [](const Device& d) { return int32Value(d.effectiveDpi()); },                \
             [](Device& d, const OdVariant& v) { d.dpiOverride = v.int32Value(); }}
// clang-format on

// clang-format off
#define RASTOVA_GDI_PROPERTIES                                  \
    RASTOVA_WINDOW_PROPERTIES,                                  \
    RASTOVA_BOOL_PROPERTY("ClearScreen", clearScreen),          \
    RASTOVA_BOOL_PROPERTY("EnableSoftwareHLR", enableSoftwareHLR), \
    RASTOVA_BOOL_PROPERTY("UseTextOut", useTextOut)
// clang-format on

// The window device and the device over a context.
const Property kGdiProperties[] = {RASTOVA_GDI_PROPERTIES};

// The converter's image device: the common and window properties only (its clearing, hidden-line
// and text switches keep their start values), and the picture or recording it draws into.
const Property kImageProperties[] = {
    RASTOVA_WINDOW_PROPERTIES,
    Property{OD_T("OutputTarget"), [](const Device& d) { return OdRxObjectPtr(d.outputTarget()); },
             [](Device&, const OdVariant&) { throw OdError_NotThatKindOfClass(nullptr, ExGdiOutputTarget::desc()); },
             [](Device& d, OdRxObject* object) {
               // A null object passes on to setOutputTarget and clears the target; only a real
               // object of another class is refused. Because this row has an object writer,
               // storeAtIndex never calls its variant writer.
               OdSmartPtr<ExGdiOutputTarget> target = OdSmartPtr<ExGdiOutputTarget>::cast(object);
               if (object && target.isNull())
                 throw OdError_NotThatKindOfClass(object->classDescriptor(), ExGdiOutputTarget::desc());
               d.setOutputTarget(target.get());
             }},
};

// clang-format off
#define RASTOVA_PICTURE_PROPERTIES                                                                        \
    Property{OD_T("RasterImage"), [](const Device& d) { return d.rasterImageObject(); },                   \
             [](Device&, const OdVariant&) { throw OdError_NotThatKindOfClass(nullptr, OdGiRasterImage::desc()); }, \
             [](Device&, OdRxObject* object) {                                                             \
               if (OdSmartPtr<OdGiRasterImage>::cast(object).isNull())                                     \
                 throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr,            \
                                                  OdGiRasterImage::desc());                                \
             }},                                                                                           \
    Property{OD_T("BitPerPixel"), [](const Device& d) { return int32Value(d.bitsPerPixelValue()); },       \
             [](Device& d, const OdVariant& v) { d.setBitsPerPixelValue(v.int32Value()); }}
// clang-format on

// The engine's bitmap device: its picture instead of clearing switches.
const Property kBitmapProperties[] = {
    RASTOVA_WINDOW_PROPERTIES,
    RASTOVA_PICTURE_PROPERTIES,
    RASTOVA_BOOL_PROPERTY("EnableSoftwareHLR", enableSoftwareHLR),
    RASTOVA_BOOL_PROPERTY("UseTextOut", useTextOut),
};

// The converter's bitmap device: the window properties and its picture.
const Property kImageBitmapProperties[] = {RASTOVA_WINDOW_PROPERTIES, RASTOVA_PICTURE_PROPERTIES};
#undef RASTOVA_PICTURE_PROPERTIES
#undef RASTOVA_GDI_PROPERTIES
#undef RASTOVA_WINDOW_PROPERTIES
#undef RASTOVA_BOOL_PROPERTY

// A view of one table. It owns nothing and can be copied freely, because the arrays it points to
// last as long as the program.
struct Table {
  const Property* entries;
  OdUInt32 count;
};
// Takes the count from the array's type, so adding a row to a table needs no count kept beside it.
// The converter's bitmap device, for example, gets 10 window rows and 2 picture rows, 12 in all.
template <std::size_t N>
constexpr Table tableOf(const Property (&entries)[N]) {
  return {entries, OdUInt32(N)};
}
// The same name can have a different index in another kind: "UseTextOut" is 12 for the window
// device but 13 for the bitmap device, where "RasterImage" and "BitPerPixel" stand before it and
// "ClearScreen" is left out. An index is therefore good only for dictionaries of the same kind.
Table tableOf(ExGsDeviceProperties::Kind kind) {
  switch (kind) {
    case ExGsDeviceProperties::kBitmapDevice: return tableOf(kBitmapProperties);
    case ExGsDeviceProperties::kImageDevice: return tableOf(kImageProperties);
    case ExGsDeviceProperties::kImageBitmapDevice: return tableOf(kImageBitmapProperties);
    default: return tableOf(kGdiProperties);
  }
}

// Walks the values in the order of the table.
class PropertyIterator : public OdRxDictionaryIterator {
 public:
  // Not a constant despite its name: start sets it to the size of the owner's table. Until then it
  // is 0, so an iterator that was not started is already done.
  OdUInt32 kCount = 0;
  // Holds the device, and so its dictionary, while the walk lasts.
  void start(const ExGsDeviceProperties* owner, OdRxObject* device) {
    m_deviceRef = device;
    m_owner = owner;
    m_index = 0;
    kCount = owner->entryCount();
  }
  bool isDone() const override { return m_index >= kCount; }
  // Answers whether the iterator stands on an entry after the step. With 12 entries, the step from
  // index 11 goes to 12 and answers false; further calls stay at 12, so the index cannot run on or
  // wrap.
  bool advance() override {
    if (m_index < kCount) ++m_index;
    return m_index < kCount;
  }
  // Past the end this throws, whereas itemAtIndex would answer null; a null from here therefore
  // comes from the property itself or from a dictionary without a device.
  OdRxObjectPtr currentObject() const override {
    if (isDone()) throw OdError_InvalidIndex();
    return m_owner->itemAtIndex(m_index);
  }
  OdString currentKey() const override {
    if (isDone()) throw OdError_InvalidIndex();
    return m_owner->keyAtIndex(m_index);
  }
  OdUInt32 currentIndex() const override {
    if (isDone()) throw OdError_InvalidIndex();
    return m_index;
  }

 private:
  OdRxObjectPtr m_deviceRef;
  // A plain pointer, valid only because m_deviceRef keeps the device that contains the dictionary.
  const ExGsDeviceProperties* m_owner = nullptr;
  OdUInt32 m_index = 0;
};

}  // namespace

OdUInt32 ExGsDeviceProperties::entryCount() const { return tableOf(m_kind).count; }

// Compares the key with each name in table order and answers -1 when none is equal. Callers must
// test for that before they turn the result into an unsigned index.
OdInt32 ExGsDeviceProperties::indexOfKey(const OdString& key) const {
  const Table t = tableOf(m_kind);
  for (OdUInt32 i = 0; i < t.count; ++i)
    if (key == OdString(t.entries[i].name)) return OdInt32(i);
  return -1;
}

OdString ExGsDeviceProperties::keyAtIndex(OdUInt32 index) const {
  const Table t = tableOf(m_kind);
  return index < t.count ? OdString(t.entries[index].name) : OdString();
}

// Before bindDevice has given it a device, the dictionary still knows its names and count, but
// each value reads as null.
OdRxObjectPtr ExGsDeviceProperties::itemAtIndex(OdUInt32 index) const {
  const Table t = tableOf(m_kind);
  if (index >= t.count || !m_device) return OdRxObjectPtr();
  return t.entries[index].read(*m_device);
}

OdRxObjectPtr ExGsDeviceProperties::itemByKey(const OdString& key) const {
  const OdInt32 index = indexOfKey(key);
  return index < 0 ? OdRxObjectPtr() : itemAtIndex(OdUInt32(index));
}

// Reads the current value before writing, since the writer replaces it in the device. If the
// writer throws, the exception reaches the caller and the old value is not returned.
OdRxObjectPtr ExGsDeviceProperties::storeAtIndex(OdUInt32 index, OdRxObject* object) {
  const Table t = tableOf(m_kind);
  if (index >= t.count || !m_device) throw OdError(eInvalidInput);
  const Property& property = t.entries[index];
  OdRxObjectPtr previous = property.read(*m_device);
  if (property.writeObject) {
    property.writeObject(*m_device, object);
    return previous;
  }
  // OdRxVariant carries no class descriptor of its own to query.
  const auto* variant = dynamic_cast<const OdRxVariant*>(object);
  // A null object ends here too, as the cast of a null pointer gives null; the error then names no
  // class at all.
  if (!variant) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, nullptr);
  property.write(*m_device, *variant);
  return previous;
}

OdRxObjectPtr ExGsDeviceProperties::storeByKey(const OdString& key, OdRxObject* object, OdUInt32* index) {
  const OdInt32 found = indexOfKey(key);
  if (found < 0) throw OdError(eInvalidInput);
  // Set before the store, so the caller has the index even when the value is refused with an
  // exception.
  if (index) *index = OdUInt32(found);
  return storeAtIndex(OdUInt32(found), object);
}

bool ExGsDeviceProperties::renameAtIndex(OdUInt32, const OdString&) { throw OdError(eNotApplicable); }
OdRxObjectPtr ExGsDeviceProperties::removeAtIndex(OdUInt32) { throw OdError(eNotApplicable); }
OdRxObjectPtr ExGsDeviceProperties::removeByKey(const OdString&) { throw OdError(eNotApplicable); }

// The kind of iteration asked for is ignored; the walk is the same for each. Without a device the
// iterator holds no reference, and the walk still gives the names, with null values.
OdRxDictionaryIteratorPtr ExGsDeviceProperties::createIterator(int) const {
  OdSmartPtr<PropertyIterator> it = OdRxObjectImpl<PropertyIterator>::createObject();
  it->start(this, m_device ? static_cast<OdGsBaseVectorizeDevice*>(m_device) : nullptr);
  return OdRxDictionaryIteratorPtr(it.get());
}

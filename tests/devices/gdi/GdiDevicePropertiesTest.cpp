// The GDI device's property dictionary: names, value kinds, handles as 32-bit ids, and refusals.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionaryIterator.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxVariant.h"
#include "tests/devices/gdi/GdiCanvas.h"
#include "tests/gs/GsTestSupport.h"

namespace devices_gdi_gdi_device_properties_test {

namespace {

// Exercises the GDI device through its property dictionary, where each value travels as a variant
// object stored by name or by index. Every test gets a fresh device, so start values can be
// checked and writes do not carry over from one test to the next. A write must reach the device's
// own fields, a refused write must leave the old value, and a successful one answers the value it
// replaced. Window handles pass through as 32-bit ids that ExGsHandleTable turns back into a
// drawing context.
class GdiDevicePropertiesTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<ExGsGDIVectorizeDevice>::createObject();
  }
  void TearDown() override {
    // Released by hand because the member would otherwise keep the device until the fixture is
    // destroyed, after the base TearDown.
    device.releaseHeld();
    GsTest::TearDown();
  }
  OdRxDictionary& props() { return *device->deviceProperties(); }
  // Any type other than kBool and kInt16 yields a 32-bit variant.
  static OdSmartPtr<OdRxVariant> variant(OdInt32 type, OdInt32 value) {
    OdSmartPtr<OdRxVariant> v = OdRxVariant::createObject();
    if (type == OdVariant::kBool)
      v->setBool(value != 0);
    else if (type == OdVariant::kInt16)
      v->setInt16(OdInt16(value));
    else
      v->setInt32(value);
    return v;
  }
  // The object must be an OdRxVariant, and the reference is good only as long as that object
  // lives, so callers keep the pointer or use the result within one expression.
  static const OdVariant& asVariant(const OdRxObjectPtr& object) {
    return *dynamic_cast<const OdRxVariant*>(object.get());
  }
  OdSmartPtr<ExGsGDIVectorizeDevice> device;
};

TEST_F(GdiDevicePropertiesTest, NamesAndStartValues) {
  EXPECT_EQ(props().entryCount(), 13u);
  EXPECT_TRUE(props().hasKey(OD_T("WindowHDC")));
  EXPECT_TRUE(props().hasKey(OD_T("UseTextOut")));
  EXPECT_FALSE(props().hasKey(OD_T("RasterImage")));
  EXPECT_TRUE(props().itemByKey(OD_T("RasterImage")).isNull());
  // With 13 entries the last index is 12; reading one past it gives null, whereas storing there
  // raises an error.
  EXPECT_TRUE(props().itemAtIndex(13).isNull());
  struct Start {
    const OdChar* name;
    OdInt32 type;
    OdInt32 value;
  };
  const Start starts[] = {{OD_T("DoubleBufferEnabled"), OdVariant::kBool, 1},
                          {OD_T("DrawSelection"), OdVariant::kBool, 0},
                          {OD_T("MaxRegenThreads"), OdVariant::kInt16, 4},
                          {OD_T("WindowHDC"), OdVariant::kInt32, 0},
                          {OD_T("DPI"), OdVariant::kInt32, 1},
                          {OD_T("ClearScreen"), OdVariant::kBool, 1}};
  for (const Start& s : starts) {
    const OdRxObjectPtr value = props().itemByKey(s.name);
    const OdVariant& v = asVariant(value);
    EXPECT_EQ(v.typeCode(), s.type);
    // int32Value() also reads the boolean and 16-bit kinds, so one column of numbers serves every
    // row.
    EXPECT_EQ(v.int32Value(), s.value);
  }
  // The walk gives values under their names, in table order.
  std::vector<OdString> keys;
  for (OdRxDictionaryIteratorPtr it = props().createIterator(); !it->isDone(); it->advance()) {
    keys.push_back(it->currentKey());
    EXPECT_FALSE(it->currentObject().isNull());
  }
  // Fatal on purpose, as fixed positions are indexed next.
  ASSERT_EQ(keys.size(), 13u);
  EXPECT_TRUE(keys[0] == OdString(OD_T("DoubleBufferEnabled")));
  EXPECT_TRUE(keys[7] == OdString(OD_T("WindowHDC")));
}

TEST_F(GdiDevicePropertiesTest, WritesCheckTheValueKind) {
  // Booleans take boolean variants only; "MaxRegenThreads" up to 16-bit integers.
  struct Write {
    const OdChar* name;
    OdInt32 type;
    OdInt32 value;
    bool accepted;
  };
  // The rows run in order on one device: the refused 9 for MaxRegenThreads must leave the 8 of the
  // row before. DPI starts as a 32-bit value yet takes a 16-bit one.
  const Write writes[] = {{OD_T("ClearScreen"), OdVariant::kBool, 0, true},
                          {OD_T("ClearScreen"), OdVariant::kInt32, 1, false},
                          {OD_T("MaxRegenThreads"), OdVariant::kInt16, 8, true},
                          {OD_T("MaxRegenThreads"), OdVariant::kInt32, 9, false},
                          {OD_T("DPI"), OdVariant::kInt16, 300, true}};
  for (const Write& w : writes) {
    const OdRxObjectPtr before = props().itemByKey(w.name);
    if (w.accepted) {
      EXPECT_NO_THROW(props().storeByKey(w.name, variant(w.type, w.value).get()));
      EXPECT_EQ(asVariant(props().itemByKey(w.name)).int32Value(), w.value);
    } else {
      try {
        props().storeByKey(w.name, variant(w.type, w.value).get());
        ADD_FAILURE() << "accepted";
      } catch (const OdError& e) {
        EXPECT_EQ(e.code(), 68);
      }
      EXPECT_EQ(asVariant(props().itemByKey(w.name)).int32Value(), asVariant(before).int32Value());
    }
  }
  // The accepted writes must show in the device itself, not just when read back through the
  // dictionary.
  EXPECT_FALSE(device->clearScreen);
  EXPECT_EQ(device->maxRegenThreads, 8);
  EXPECT_EQ(device->effectiveDpi(), 300);

  // Turns a call into its error code, with 0 for no error. The cast to int gives both returns the
  // same type, which the deduced return type needs.
  auto code = [](auto&& call) {
    try {
      call();
    } catch (const OdError& e) {
      return int(e.code());
    }
    return 0;
  };
  const OdSmartPtr<OdRxVariant> one = variant(OdVariant::kInt32, 1);
  EXPECT_EQ(code([&] { props().storeByKey(OD_T("NoSuchProperty"), one.get()); }), 5);
  EXPECT_EQ(code([&] { props().storeAtIndex(13, one.get()); }), 5);
  EXPECT_EQ(code([&] { props().removeByKey(OD_T("WindowHDC")); }), 4);
  EXPECT_EQ(code([&] { props().storeByKey(OD_T("WindowHDC"), nullptr); }), 63);
  // The refused removal and the refused null must both leave the entry in place.
  EXPECT_TRUE(props().hasKey(OD_T("WindowHDC")));
}

TEST_F(GdiDevicePropertiesTest, WindowHdcHoldsAHandleIdAndAnswersThePreviousOne) {
  auto canvas = std::make_shared<gditest::Canvas>(8, 8);
  const OdUInt32 id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(canvas, &canvas->dc));
  // 0 is the property's start value and stands for no window, so a registered context needs
  // another id.
  ASSERT_NE(id, 0u);
  const OdRxObjectPtr previous = props().storeByKey(OD_T("WindowHDC"), variant(OdVariant::kInt32, OdInt32(id)).get());
  EXPECT_EQ(asVariant(previous).typeCode(), OdVariant::kInt32);
  EXPECT_EQ(asVariant(previous).int32Value(), 0);
  EXPECT_EQ(device->windowHdc(), id);
  EXPECT_EQ(ExGsHandleTable::dcOf(device->windowHdc()).get(), &canvas->dc);
  const OdRxObjectPtr again = props().storeByKey(OD_T("WindowHDC"), variant(OdVariant::kInt32, 0).get());
  // The id was stored as a signed integer; casting back restores the same 32 bits even for ids
  // above 0x7FFFFFFF.
  EXPECT_EQ(OdUInt32(asVariant(again).int32Value()), id);
  ExGsHandleTable::releaseId(id);
  // The canvas is still alive here, so the null comes from the release and not from an expired
  // context.
  EXPECT_EQ(ExGsHandleTable::dcOf(id), nullptr);
}

}  // namespace

}  // namespace devices_gdi_gdi_device_properties_test

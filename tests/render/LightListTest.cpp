// The light list: its records as files give them (entries of a handle and a name after a count),
// the sequences a reader refuses, and the saves that drop it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "render/OdDbLightList.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_light_list_test {

class LightListTest : public NewDatabaseFixture {};

TEST_F(LightListTest, NewListRecord) {
  OdDbLightListPtr list = OdDbLightList::newInstance();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  list->writeDxfFields(filer.get());
  // The first 90 is the class version and the second the number of entries, which an empty list
  // writes as well.
  EXPECT_EQ(rendertest::codesAfterMarker(filer.get(), OD_T("AcDbLightList")), (std::vector<int>{90, 90}));
  EXPECT_EQ(list->lightCount(), 0u);
  // With no entries even index 0 is out of range, and the list throws instead of returning an
  // empty name.
  EXPECT_THROW(list->lightNameAt(0), OdError_InvalidIndex);
}

TEST_F(LightListTest, DxfSequences) {
  using Groups = std::function<void(OdDbDxfFiler*)>;
  // Returns a function that writes one entry later. It captures by value, because these parameters
  // are gone by the time it is called.
  auto entry = [](OdUInt64 handle, const char* name) {
    return [=](OdDbDxfFiler* f) {
      f->writeHandle(5, OdObjectHandle(handle));
      f->writeString(1, OdString(name));
    };
  };
  // The count is what the list holds after reading, also after a refusal: when a second entry
  // exceeds a count of 1, the first one stays. In the row with an entry before the count, the
  // single 90 is taken as the version.
  const struct {
    const char* label;
    bool marker;
    std::vector<Groups> groups;
    OdResult result;
    OdUInt32 count;
  } cases[] = {
      {"two lights",
       true,
       {[](OdDbDxfFiler* f) { f->writeInt32(90, 1); }, [](OdDbDxfFiler* f) { f->writeInt32(90, 2); },
        entry(0x1A, "Sun1"), entry(0x2B, "Spot2")},
       eOk,
       2},
      {"entry before the count",
       true,
       {[](OdDbDxfFiler* f) { f->writeInt32(90, 1); }, entry(0x1A, "Sun1")},
       eBadDxfSequence,
       0},
      {"more entries than the count",
       true,
       {[](OdDbDxfFiler* f) { f->writeInt32(90, 1); }, [](OdDbDxfFiler* f) { f->writeInt32(90, 1); },
        entry(0x1A, "Sun1"), entry(0x2B, "Spot2")},
       eBadDxfSequence,
       1},
      {"negative count",
       true,
       {[](OdDbDxfFiler* f) { f->writeInt32(90, 1); }, [](OdDbDxfFiler* f) { f->writeInt32(90, -3); }},
       eObjectImproperlyRead,
       0},
      {"no marker", false, {[](OdDbDxfFiler* f) { f->writeInt32(90, 1); }}, eBadDxfSequence, 0},
  };
  for (const auto& c : cases) {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    OdDbLightListPtr writer = OdDbLightList::newInstance();
    // The qualified call writes only the common object part, so that the groups of the case can
    // take the place of the list's own data.
    writer->OdDbObject::writeDxfFields(filer.get());
    if (c.marker) filer->writeString(100, OdString("AcDbLightList"));
    for (const Groups& g : c.groups) g(filer.get());
    filer->rewind();
    OdDbLightListPtr list = OdDbLightList::newInstance();
    EXPECT_EQ(list->readDxfFields(filer.get()), c.result) << c.label;
    EXPECT_EQ(list->lightCount(), c.count) << c.label;
    // Only the successful case has two entries to look at; on a shorter list these indexes would
    // be invalid.
    if (c.result == eOk) {
      EXPECT_EQ(list->classVersion(), 1);
      EXPECT_EQ(OdUInt64(list->lightHandleAt(0)), 0x1Au);
      EXPECT_EQ(dbtest::narrow(list->lightNameAt(1)), "Spot2");
      // Written back and read again through DWG it stays the same.
      OdDbLightListPtr copy = OdDbLightList::newInstance();
      EXPECT_EQ(rendertest::dwgRoundTrip(list.get(), copy.get(), OdDb::kDwgVersionR2013), eOk);
      EXPECT_EQ(copy->lightCount(), 2u);
      EXPECT_EQ(OdUInt64(copy->lightHandleAt(1)), 0x2Bu);
      EXPECT_EQ(dbtest::narrow(copy->lightNameAt(0)), "Sun1");
    }
  }
}

TEST_F(LightListTest, DwgCountsThatCannotBe) {
  // A negative count and the largest 32-bit one, with no entries behind either. The reader has to
  // refuse both and leave the list empty.
  for (OdInt32 count : {-1, 0x7FFFFFFF}) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
    OdDbLightListPtr writer = OdDbLightList::newInstance();
    writer->OdDbObject::writeDwgFields(filer.get());
    // The class version comes first, so it is the second number that is read as the count.
    filer->writeInt32(1);
    filer->writeInt32(count);
    filer->rewind();
    OdDbLightListPtr list = OdDbLightList::newInstance();
    EXPECT_EQ(list->readDwgFields(filer.get()), eObjectImproperlyRead) << count;
    EXPECT_EQ(list->lightCount(), 0u);
  }
}

TEST_F(LightListTest, OldSavesDropTheList) {
  // Version 23 drops the list unless the host asks for round-trip saving, 25 keeps it without
  // that, and 16 drops it even with it.
  const struct {
    int version;
    bool roundTrip, kept;
  } cases[] = {{23, false, false}, {23, true, true}, {25, false, true}, {16, true, false}};
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
  for (const auto& c : cases) {
    host.setSaveRoundTrip(c.roundTrip);
    OdDbLightListPtr list = OdDbLightList::newInstance();
    // A kept list still occupies this name when the next case begins, so the check below goes by
    // object id and cannot be met by an older list.
    named->putEntry(OdString("ADSK_LIGHTS"), list.get());
    OdDbObjectImpl::getImpl(list.get())->downgradeForSave(list.get(), 0, c.version);
    EXPECT_EQ(named->hasId(list->ownId()), c.kept) << c.version << " " << c.roundTrip;
  }
  // The host is a local object, so the database is detached from it before it goes out of scope.
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

}  // namespace render_light_list_test

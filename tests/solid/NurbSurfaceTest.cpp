// The NURBS surface: its forty modeler operations, the round-trip record that brings it back
// from a plain surface on loading, the record it leaves when saved to an older version, and the
// copy of a plain surface into one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "solid/OdDbSurface.h"
#include "solid/OdDbSurfaceImpl.h"
#include "solid/OdModelerService.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_nurb_surface_test {

namespace {

constexpr OdResult kModelerAnswer = static_cast<OdResult>(77);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Logs the NURBS operations asked for and answers `answer`.
class LoggingModel : public OdModelerGeometry {
 public:
  bool fillBrep(OdBrBrep&) const override { return false; }
  OdResult answer = eOk;
  mutable std::string log;
// clang-format off
#define LOGGING_NURBS(entityOperation, modelerOperation, kind, params, args) \
  OdResult modelerOperation params ODDB_NURBS_CONST_##kind override {        \
    log += #modelerOperation ";";                                           \
    return answer;                                                          \
  }
  // clang-format on
  ODDB_NURBS_SURFACE_RUN(LOGGING_NURBS)
#undef LOGGING_NURBS
};
#pragma GCC diagnostic pop

// Stands for any argument of the run: each type gets a value of its own to point at.
struct AnyArg {
  template <class T>
  operator T&() const {
    static T value{};
    return value;
  }
};
const AnyArg degreeU, degreeV, rational, countU, countV, controlPoints, knotsU, knotsV, weights, count, knots, degree,
    closed, periodic, period, a, uIndex, vIndex, point, weight, flag;

struct RunCase {
  const char* entityOperation;
  const char* modelerOperation;
  bool change;
  OdResult (*run)(OdDbNurbSurfaceImpl*);
};

#define NURBS_CASE(entityOperation, modelerOperation, kind, params, args) \
  {#entityOperation, #modelerOperation, std::string(#kind) == "Change",   \
   [](OdDbNurbSurfaceImpl* impl) { return impl->entityOperation args; }},
const std::vector<RunCase> kRun = {ODDB_NURBS_SURFACE_RUN(NURBS_CASE)};
#undef NURBS_CASE

OdDbNurbSurfaceImpl* nurbsImplOf(const OdDbObject* object) {
  return static_cast<OdDbNurbSurfaceImpl*>(OdDbObjectImpl::getImpl(object));
}

OdMemoryStreamPtr satStream(const std::string& text) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  stream->writeBytes(text.data(), static_cast<OdUInt32>(text.size()));
  stream->rewind();
  return stream;
}

const char kSat[] =
    "700 0 1 0\n@8 unit-test @8 ACIS 7.0 @24 Thu Dec 17 17:45:27 2026\n1 1e-06 1e-10\n"
    "body $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n";

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

OdDbXrecordPtr roundTripRecord(OdDbObject* object) {
  if (object->extensionDictionaryId().isNull()) return OdDbXrecordPtr();
  OdSmartPtr<OdDbDictionary> dictionary =
      OdSmartPtr<OdDbDictionary>::cast(object->extensionDictionaryId().fetchObject(OdDb::kForRead));
  if (dictionary.isNull()) return OdDbXrecordPtr();
  return OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ACAD_XREC_ROUNDTRIP")), OdDb::kForRead));
}

// One item of a round-trip record: a code and its text, number or bytes.
struct Item {
  int code;
  std::string text;
  OdInt32 number = 0;
  std::vector<OdUInt8> bytes = {};
};

OdResBufPtr chainOf(const std::vector<Item>& items) {
  OdResBufPtr head, last;
  for (const Item& item : items) {
    OdResBufPtr made;
    if (item.code == 90) {
      made = OdResBuf::newWithInt32(90, item.number);
    } else if (item.code == 310) {
      made = OdResBuf::createWithTypeCode(310);
      OdBinaryData data;
      for (OdUInt8 b : item.bytes) data.push_back(b);
      made->setBinaryChunkValue(data);
    } else {
      made = OdResBuf::newWithString(item.code, OdString(item.text.c_str()));
    }
    if (head.isNull())
      head = last = made;
    else
      last = last->linkNext(made.get());
  }
  return head;
}

class NurbSurfaceTest : public NewDatabaseFixture {
 protected:
  OdDbObjectId addToModelSpace(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    EXPECT_FALSE(space.isNull());
    entity->applyDatabaseDefaults(m_db.get());
    return space->addEntity(entity);
  }
};

}  // namespace

// Each of the forty reaches the modeler operation at its place of the run with the modeler's
// answer; changes drop the caches and count a success, queries leave both.
TEST_F(NurbSurfaceTest, TheFortyOperationsReachTheirPlaceInTheRun) {
  ASSERT_EQ(kRun.size(), 40u);
  const OdResult answers[] = {eOk, kModelerAnswer};
  for (const RunCase& c : kRun) {
    for (OdResult answer : answers) {
      SCOPED_TRACE(std::string(c.entityOperation) + " answering " + std::to_string(answer));
      OdDbNurbSurfacePtr nurbs = OdDbNurbSurface::createObject();
      OdSmartPtr<LoggingModel> model = OdRxObjectImpl<LoggingModel>::createObject();
      model->answer = answer;
      OdDbNurbSurfaceImpl* impl = nurbsImplOf(nurbs.get());
      impl->setModelerGeometry(model.get());
      impl->m_hasWirePoint = true;
      const OdInt32 before = impl->currentModificationCount();
      EXPECT_EQ(c.run(impl), answer);
      EXPECT_EQ(model->log, std::string(c.modelerOperation) + ";");
      EXPECT_EQ(impl->currentModificationCount(), before + (c.change && answer == eOk ? 1 : 0));
      EXPECT_EQ(impl->m_hasWirePoint, !c.change);
    }
  }
}

// Without a modeler the body keeps its bytes and answers every one with 3, counting nothing.
TEST_F(NurbSurfaceTest, WithoutAModelerTheRunAnswersNotImplemented) {
  for (const RunCase& c : kRun) {
    SCOPED_TRACE(c.entityOperation);
    OdDbNurbSurfacePtr nurbs = OdDbNurbSurface::createObject();
    ASSERT_EQ(nurbs->readModelFromStream(satStream(kSat).get()), eOk);
    OdDbNurbSurfaceImpl* impl = nurbsImplOf(nurbs.get());
    const OdInt32 before = impl->currentModificationCount();
    EXPECT_EQ(c.run(impl), eNotImplementedYet);
    EXPECT_EQ(impl->currentModificationCount(), before);
  }
}

// The load step by the record's items: only a record opening with the key and naming type 1
// after "AcadModlrDecomposedType" turns the plain surface into a NURBS surface under its handle.
TEST_F(NurbSurfaceTest, RoundTripRecordsBringTheNurbsSurfaceBack) {
  const Item key{102, "AcadNurbSurfaceData"}, type{102, "AcadModlrDecomposedType"},
      checksum{102, "AcadModlrDecomposedChecksum"};
  struct Case {
    const char* name;
    std::vector<Item> items;
    bool converts;
    std::vector<OdUInt8> data;
    std::string text;
    bool checksumSeen;
  };
  const Case cases[] = {
      {"seven items",
       {key, {90, "", 2}, {310, "", 0, {7, 8}}, type, {90, "", 1}, checksum, {1, "sum"}},
       true,
       {7, 8},
       "sum",
       true},
      {"five items", {key, {90, "", 1}, {310, "", 0, {9}}, type, {90, "", 1}}, true, {9}, "", false},
      {"the first 90 is ignored", {key, {90, "", 5}, type, {90, "", 1}}, true, {}, "", false},
      {"type 2", {key, {90, "", 1}, type, {90, "", 2}}, false, {}, "", false},
      {"no type item", {key, {90, "", 1}, {310, "", 0, {1}}}, false, {}, "", false},
      {"the second 310 wins",
       {key, {310, "", 0, {1}}, {310, "", 0, {2, 3}}, type, {90, "", 1}},
       true,
       {2, 3},
       "",
       false},
      {"the last text wins", {key, {1, "first"}, type, {90, "", 1}, {1, "second"}}, true, {}, "second", false},
      {"the key in other case", {{102, "acadnurbsurfacedata"}, type, {90, "", 1}}, false, {}, "", false},
      {"the key not first", {type, key, {90, "", 1}}, false, {}, "", false},
      {"the key alone", {key}, false, {}, "", false},
  };
  // A drawing saved to an older version and then to the newest still holds the record.
  for (int version : {27, 31})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at version " + std::to_string(version));
      OdDbSurfacePtr plain = OdDbSurface::createObject();
      const OdDbObjectId id = addToModelSpace(plain.get());
      ASSERT_FALSE(id.isNull());
      OdDbXrecordPtr record = plain->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
      ASSERT_FALSE(record.isNull());
      record->replaceItems(chainOf(c.items).get());
      record = nullptr;
      static_cast<OdDbSurfaceImpl*>(OdDbObjectImpl::getImpl(plain.get()))->upgradeAfterLoad(plain.get(), 0, version);
      plain = nullptr;
      OdDbObjectPtr now = id.fetchObject(OdDb::kForRead);
      ASSERT_FALSE(now.isNull());
      OdDbNurbSurfacePtr nurbs = OdDbNurbSurfacePtr::cast(now);
      ASSERT_EQ(!nurbs.isNull(), c.converts);
      // The record stays either way.
      EXPECT_FALSE(roundTripRecord(now.get()).isNull());
      if (nurbs.isNull()) continue;
      const OdDbNurbSurfaceImpl* impl = nurbsImplOf(nurbs.get());
      EXPECT_TRUE(impl->m_decomposedTypeSeen);
      EXPECT_EQ(impl->m_decomposedChecksumSeen, c.checksumSeen);
      EXPECT_EQ(narrow(impl->m_roundTripText), c.text);
      EXPECT_EQ(std::vector<OdUInt8>(impl->m_roundTripData.begin(), impl->m_roundTripData.end()), c.data);
      EXPECT_EQ(impl->m_nurbsShortValue, 0);
      EXPECT_FALSE(impl->m_nurbsFlag);
    }
}

// Saved to version 29 or older, a NURBS surface leaves a plain surface of its model under its
// handle with a record of five items, or seven with a checksum text; version 30 changes nothing.
TEST_F(NurbSurfaceTest, OlderVersionsReceiveAPlainSurfaceWithTheRecord) {
  struct Case {
    const char* name;
    int version;
    std::string text;
    std::vector<int> codes;  // empty: saved as itself
  };
  const Case cases[] = {
      {"version 29 without a text", 29, "", {102, 90, 310, 102, 90}},
      {"version 27 with a text", 27, "check", {102, 90, 310, 102, 90, 102, 1}},
      {"version 30", 30, "check", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbNurbSurfacePtr nurbs = OdDbNurbSurface::createObject();
    ASSERT_EQ(nurbs->readModelFromStream(satStream(kSat).get()), eOk);
    const OdDbObjectId id = addToModelSpace(nurbs.get());
    OdDbNurbSurfaceImpl* impl = nurbsImplOf(nurbs.get());
    impl->m_roundTripText = OdString(c.text.c_str());
    impl->m_roundTripData.push_back(0x42);
    impl->downgradeForSave(nurbs.get(), 0, c.version);
    nurbs = nullptr;
    OdDbObjectPtr now = id.fetchObject(OdDb::kForRead);
    ASSERT_FALSE(now.isNull());
    EXPECT_EQ(OdDbNurbSurfacePtr::cast(now).isNull(), !c.codes.empty());
    if (c.codes.empty()) continue;
    ASSERT_FALSE(OdDbSurfacePtr::cast(now).isNull());
    OdDbXrecordPtr record = roundTripRecord(now.get());
    ASSERT_FALSE(record.isNull());
    OdResBufPtr chain;
    record->itemChain(chain);
    std::vector<int> codes;
    for (OdResBufPtr at = chain; !at.isNull(); at = at->next()) codes.push_back(at->typeCode());
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(narrow(chain->stringValue()), "AcadNurbSurfaceData");
    EXPECT_EQ(chain->next()->int32Value(), 1);
    // The plain surface keeps the model and the default isolines.
    const OdDbSurfacePtr surface = OdDbSurfacePtr::cast(now);
    const OdSmartPtr<OdDummyModelerGeometry> model =
        OdSmartPtr<OdDummyModelerGeometry>::cast(surface->modelerGeometry());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->storedLength(), sizeof kSat - 1);
    EXPECT_EQ(OdDbSurfacePtr::cast(now)->uIsolineCount(), 6);
  }
}

// The copy refuses a target that already has an id when it is to take the source's place, and
// does nothing for a source outside a database.
TEST_F(NurbSurfaceTest, CopyIntoANurbsSurfaceChecksBothEnds) {
  OdDbSurfacePtr loose = OdDbSurface::createObject();
  loose->setUIsolineCount(9);
  OdDbNurbSurfacePtr fresh = OdDbNurbSurface::newInstance();
  ASSERT_FALSE(fresh.isNull());
  EXPECT_EQ(copySurfaceIntoNurbs(fresh.get(), loose.get(), 27, true), eOk);
  EXPECT_EQ(fresh->uIsolineCount(), 6);

  OdDbSurfacePtr placed = OdDbSurface::createObject();
  const OdDbObjectId placedId = addToModelSpace(placed.get());
  placed->setUIsolineCount(9);
  OdDbNurbSurfacePtr inDrawing = OdDbNurbSurface::createObject();
  addToModelSpace(inDrawing.get());
  EXPECT_EQ(copySurfaceIntoNurbs(inDrawing.get(), placed.get(), 27, true), eAlreadyInDatabase);
  EXPECT_EQ(copySurfaceIntoNurbs(inDrawing.get(), placed.get(), 27, false), eOk);
  EXPECT_EQ(inDrawing->uIsolineCount(), 9);
  EXPECT_EQ(placed->ownId(), placedId);

  EXPECT_EQ(copySurfaceIntoNurbs(fresh.get(), placed.get(), 27, true), eOk);
  EXPECT_EQ(fresh->ownId(), placedId);
  EXPECT_EQ(fresh->uIsolineCount(), 9);
}

}  // namespace entities_nurb_surface_test

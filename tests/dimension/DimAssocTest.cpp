// DimAssoc objects: their point references kept through DWG and DXF records by index, chains,
// the intersection snaps' second object, hostile records, and the audit of a DimAssoc whose
// dimension is missing or that names itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "dimension/OdDbDimAssoc.h"
#include "dimension/OdDbRotatedDimension.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_dim_assoc_test {

namespace {

using Entry = OdDbFilerLog::Entry;

class DimAssoc : public NewDatabaseFixture {
 protected:
  OdDbDimAssocPtr resident() {
    OdDbDimAssocPtr assoc = OdDbDimAssoc::createObject();
    m_db->addObjectToDatabase(assoc.get(), OdDbObjectId());
    return assoc;
  }
  static OdDbOsnapPointRefPtr reference(OdInt32 type, double param) {
    OdDbOsnapPointRefPtr ref = OdDbOsnapPointRef::createObject();
    ref->m_osnapType = type;
    ref->m_geomParam = param;
    ref->m_osnapPoint = OdGePoint3d(param, 2 * param, 0);
    ref->m_mainRef.marker = 7;
    ref->m_mainRef.handles.append(OdObjectHandle(0x2A));
    ref->m_intersectRef.marker = 9;
    return ref;
  }
};

// References at indexes 1 and 3 give mask 10 and come back at 1 and 3, from DWG and from DXF; an
// intersection snap keeps its second object, a chain of two comes back as one holding the other.
TEST_F(DimAssoc, PointReferencesKeepTheirIndexesThroughRecords) {
  OdDbDimAssocPtr assoc = resident();
  assoc->assignPointRef(1, reference(6, 1.5).get());
  OdDbOsnapPointRefPtr chained = reference(1, 3.0);
  chained->assignLastPointRef(reference(2, 4.0).get());
  assoc->assignPointRef(3, chained.get());
  EXPECT_EQ(assoc->associationMask(), 10);

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  dwg->setDatabase(m_db.get());
  assoc->writeDwgFields(dwg.get());
  dwg->rewind();
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  dxf->setDatabase(m_db.get());
  assoc->writeDxfFields(dxf.get());
  dxf->rewind();
  for (bool fromDwg : {true, false}) {
    SCOPED_TRACE(fromDwg ? "DWG" : "DXF");
    OdDbDimAssocPtr read = resident();
    ASSERT_EQ(fromDwg ? read->readDwgFields(dwg.get()) : read->readDxfFields(dxf.get()), eOk);
    EXPECT_EQ(read->associationMask(), 10);
    ASSERT_NE(read->fetchPointRef(1), nullptr);
    EXPECT_EQ(read->fetchPointRef(1)->m_osnapType, 6);
    EXPECT_EQ(read->fetchPointRef(1)->m_intersectRef.marker, 9);
    EXPECT_EQ(read->fetchPointRef(1)->m_mainRef.handles.size(), 1u);
    EXPECT_EQ(OdUInt64(read->fetchPointRef(1)->m_mainRef.handles[0]), 0x2Au);
    ASSERT_NE(read->fetchPointRef(3), nullptr);
    EXPECT_EQ(read->fetchPointRef(3)->m_intersectRef.marker, 0);  // a plain snap files only its object
    ASSERT_NE(read->fetchPointRef(3)->lastPointRef(), nullptr);
    EXPECT_DOUBLE_EQ(read->fetchPointRef(3)->lastPointRef()->m_geomParam, 4.0);
    EXPECT_EQ(read->fetchPointRef(0), nullptr);
  }
  EXPECT_THROW(assoc->fetchPointRef(4), OdError);
}

// DXF records that break the order: the mask after the first reference, more references than the
// mask names, a reference of another class, groups before any reference.
TEST_F(DimAssoc, DisorderedDxfRecordsAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, OdString>> groups;
  };
  const OdString ref("AcDbOsnapPointRef");
  const std::vector<Case> cases = {
      {"mask after the reference", {{1, ref}, {90, OdString("1")}}},
      {"more than the mask", {{90, OdString("1")}, {1, ref}, {72, OdString("1")}, {1, ref}}},
      {"another class", {{90, OdString("1")}, {1, OdString("AcDbOther")}}},
      {"group before any reference", {{90, OdString("1")}, {72, OdString("1")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
    filer->setDatabase(m_db.get());
    filer->writeString(100, OdString("AcDbDimAssoc"));
    for (const auto& [code, text] : c.groups) {
      if (code == 1)
        filer->writeString(code, text);
      else if (code == 90)
        filer->writeInt32(code, 1);
      else
        filer->writeInt16(code, 1);
    }
    filer->rewind();
    OdDbDimAssocPtr read = resident();
    EXPECT_EQ(read->readDxfFields(filer.get()), eInvalidInput);
  }
}

// A chain longer than any drawing holds, and a handle count no record can hold, end the read.
TEST_F(DimAssoc, HostileDwgRecordsEndTheRead) {
  OdDbDimAssocPtr assoc = resident();
  assoc->assignPointRef(0, reference(1, 1.0).get());
  auto written = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  written->setDatabase(m_db.get());
  assoc->writeDwgFields(written.get());
  // The reference starts at the first text (its class name) and ends with its chain bit.
  const std::vector<Entry>& entries = written->log().entries();
  std::size_t start = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].type == OdDbFilerLog::kString) {
      start = i;
      break;
    }
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  filer->setDatabase(m_db.get());
  // Everything but the reference's closing chain bit, then a hundred more references each announced
  // by a set bit.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) filer->log().append(entries[i].type, -1) = entries[i];
  for (int n = 0; n < 100; ++n) {
    filer->log().append(OdDbFilerLog::kBool, -1).integer = 1;
    for (std::size_t i = start; i + 1 < entries.size(); ++i) filer->log().append(entries[i].type, -1) = entries[i];
  }
  filer->log().append(OdDbFilerLog::kBool, -1).integer = 0;
  filer->rewind();
  OdDbDimAssocPtr read = resident();
  EXPECT_THROW(read->readDwgFields(filer.get()), OdError);
}

// The audit reports a DimAssoc whose dimension is missing or that names itself, and erases it when
// fixing; one naming a live dimension is clean.
TEST_F(DimAssoc, AuditReportsMissingAndSelfReferences) {
  OdDbRotatedDimensionPtr dimension = OdDbRotatedDimension::createObject();
  dimension->applyDatabaseDefaults(m_db.get());
  m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  struct Case {
    const char* name;
    int target;  // 0 the dimension, 1 none, 2 itself
    int findings;
  };
  for (const Case c : {Case{"live dimension", 0, 0}, Case{"missing", 1, 1}, Case{"itself", 2, 1}}) {
    SCOPED_TRACE(c.name);
    OdDbDimAssocPtr assoc = resident();
    assoc->assignDimensionId(c.target == 0 ? dimension->ownId() : c.target == 2 ? assoc->ownId() : OdDbObjectId());
    AuditFindings info;
    info.setFixErrors(true);
    assoc->auditObject(&info);
    EXPECT_EQ(static_cast<int>(info.lines.size()), c.findings) << info.all();
    EXPECT_EQ(assoc->ownId().isErasedOrMissing(), c.findings > 0);
  }
}

// Before a save to an older version: R12 has no DimAssoc; with "SAVEROUNDTRIP" off R2000 and older
// lose it too; with it on R13 and R14 get a proxy in its place, and later versions keep it.
TEST_F(DimAssoc, SaveToOlderVersionsRemovesOrReplacesIt) {
  struct Case {
    int version;
    bool roundTrip;
    const char* expected;  // "erased", "proxy" or "kept"
  };
  const Case cases[] = {{OdDb::kDwgVersionR12, true, "erased"},  {OdDb::kDwgVersionR14, true, "proxy"},
                        {OdDb::kDwgVersionR14, false, "erased"}, {OdDb::kDwgVersionR2000, false, "erased"},
                        {OdDb::kDwgVersionR2000, true, "kept"},  {OdDb::kDwgVersionR2007, false, "kept"}};
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  for (const Case& c : cases) {
    for (int format : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.version) + (c.roundTrip ? " round trip" : "") + (format ? " DXF" : " DWG"));
      host.setSaveRoundTrip(c.roundTrip);
      OdDbDimAssocPtr assoc = resident();
      const OdDbObjectId id = assoc->ownId();
      OdDbObjectImpl::getImpl(assoc.get())->downgradeForSave(assoc.get(), format, c.version);
      assoc = nullptr;
      OdDbObjectPtr now = id.isErasedOrMissing() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
      const char* got = now.isNull()                                             ? "erased"
                        : !OdSmartPtr<OdDbProxyObject>::cast(now.get()).isNull() ? "proxy"
                                                                                 : "kept";
      EXPECT_STREQ(got, c.expected);
    }
  }
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

// What the DimAssoc hears of an object it follows reaches the watcher of its class: the open for
// modify, the change of graphics and the erasure, each with the notifier.
TEST_F(DimAssoc, NoticesReachTheWatcherOfItsClass) {
  struct Watcher : OdStaticRxObject<OdDbEvalWatcherPE> {
    std::vector<std::string> heard;
    const OdDbObject* notifier = nullptr;
    OdDbObjectId receiver;
    void note(const char* what, OdDbObject* object, const OdDbObject* from) {
      if (object && object->ownId() == receiver && from == notifier) heard.emplace_back(what);
    }
    void modified(OdDbObject* object, const OdDbObject* from) override { note("modified", object, from); }
    void secondNotice(OdDbObject* object, int) override { note("opened", object, notifier); }
    void fourthNotice(OdDbObject* object, const OdDbObject* from, bool erasing) override {
      note(erasing ? "erased" : "unerased", object, from);
    }
  } watcher;
  OdDbDimAssoc::desc()->addExtension(OdDbEvalWatcherPE::desc(), &watcher);
  const OdDbObjectId receiver = resident()->ownId();
  watcher.receiver = receiver;
  OdDbDimAssocPtr followed = resident();
  followed->attachPersistentReactor(receiver);
  const OdDbObjectId followedId = followed->ownId();
  followed = nullptr;
  const auto join = [&] {
    std::string all;
    // An open for modify may be told more than once; what counts is that and what follows.
    std::string last;
    for (const std::string& h : watcher.heard)
      if (h != last) all += (all.empty() ? "" : " ") + (last = h);
    watcher.heard.clear();
    return all;
  };
  {
    OdDbDimAssocPtr source = OdDbDimAssocPtr::cast(followedId.fetchObject(OdDb::kForWrite));
    watcher.notifier = source.get();
    source->assignDimensionId(receiver);
    source->assignChangedFlagWhenWritable(true);
  }
  EXPECT_EQ(join(), "opened modified");
  {
    OdDbDimAssocPtr source = OdDbDimAssocPtr::cast(followedId.fetchObject(OdDb::kForWrite));
    watcher.notifier = source.get();
    source->setErasedState(true);
    source->assignChangedFlagWhenWritable(false);
  }
  EXPECT_EQ(join(), "opened erased");
  OdDbDimAssoc::desc()->removeExtension(OdDbEvalWatcherPE::desc());
}

}  // namespace

}  // namespace entities_dimension_dim_assoc_test

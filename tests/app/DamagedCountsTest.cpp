// A count read from a file that no file could hold, negative or far beyond the rest of the record,
// answers OdError 83 "Object improperly read" whatever kind of object reads it; a drawing that holds
// such an object still loads, without it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectIterator.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "database/filers/OdDwgStream.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "entities/curves/OdDbSpline.h"
#include "hatch/OdDbHatch.h"
#include "entities/polylines/OdDbPolyline.h"
#include "solid/OdDbSubDMesh.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "indexes/OdDbLayerFilter.h"

namespace app_DamagedCountsTest {

// The list length every case gives its object, so that its count stands out among the values written.
constexpr OdInt32 kItems = 11;

// A bit stream that writes `forged` in place of the target-th 32-bit value (from 0), and keeps
// every 32-bit value it was given.
class ForgingStream : public OdDwgStream {
 public:
  int target = -1;
  OdInt32 forged = 0;
  std::vector<OdInt32> given;

  void writeInt32(OdInt32 value) override {
    const bool forge = static_cast<int>(given.size()) == target;
    given.push_back(value);
    OdDwgStream::writeInt32(forge ? forged : value);
  }
};

struct Case {
  const char* kind;
  // A new object whose list holds kItems items.
  std::function<OdDbObjectPtr()> make;
  // What reading a forged count answers.
  OdResult damaged = eObjectImproperlyRead;
};

class DamagedCounts : public NewDatabaseFixture {
 protected:
  // The result of reading the object written with the target-th 32-bit value forged: OdError 83
  // thrown or answered gives eObjectImproperlyRead.
  OdResult readForged(const OdDbObject* source, int target, OdInt32 forged) {
    OdStaticRxObject<ForgingStream> out;
    out.target = target;
    out.forged = forged;
    out.openForWriting();
    source->writeDwgFields(&out);
    OdStaticRxObject<OdDwgStream> in;
    in.openForReading(out.bufferBytes(), out.bitPosition());
    OdDbObjectPtr back = OdDbObjectPtr::cast(source->classDescriptor()->createInstance().get());
    try {
      return back->readDwgFields(&in);
    } catch (const OdError& e) {
      return e.code();
    }
  }

  // The index of the first 32-bit value written that is the list's count, or -1.
  static int countIndex(const OdDbObject* source) {
    OdStaticRxObject<ForgingStream> out;
    out.openForWriting();
    source->writeDwgFields(&out);
    for (std::size_t i = 0; i < out.given.size(); ++i)
      if (out.given[i] == kItems) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(DamagedCounts, EveryKindAnswersOneErrorForACountNoFileHolds) {
  OdGePoint3dArray points;
  for (OdInt32 i = 0; i < kItems; ++i) points.append(OdGePoint3d(i, (i * i) % 7, 0.0));
  const Case cases[] = {
      {"lightweight polyline",
       [&] {
         OdDbPolylinePtr p = OdDbPolyline::createObject();
         for (OdInt32 i = 0; i < kItems; ++i)
           p->insertVertexAt(OdUInt32(i), OdGeFlatPoint(points[OdUInt32(i)].x, points[OdUInt32(i)].y));
         return OdDbObjectPtr(p.get());
       }},
      {"spline",
       [&] {
         OdDbSplinePtr s = OdDbSpline::createObject();
         s->assignFitData(points, 3, 0.0, OdGeVector3d(), OdGeVector3d());
         return OdDbObjectPtr(s.get());
       },
       // A spline whose data does not read erases itself.
       eObjectWasErased},
      {"hatch",
       [&] {
         OdDbHatchPtr h = OdDbHatch::newInstance();
         OdGeFlatPointArray vertices;
         OdGeDoubleArray bulges;
         for (const OdGePoint3d& p : points) vertices.append(OdGeFlatPoint(p.x, p.y));
         h->addPolylineLoop(3, vertices, bulges);
         return OdDbObjectPtr(h.get());
       }},
      {"subdivision mesh",
       [&] {
         OdDbSubDMeshPtr m = OdDbSubDMesh::createObject();
         OdArray<OdInt32> faces;
         faces.append(3);
         for (OdInt32 i = 0; i < 3; ++i) faces.append(i);
         m->setMesh(points, faces);
         return OdDbObjectPtr(m.get());
       }},
      {"layer filter",
       [&] {
         OdSmartPtr<OdDbLayerFilter> f = OdDbLayerFilter::newInstance();
         for (OdInt32 i = 0; i < kItems; ++i) f->addLayerName(OdString().printFormatted(OD_T("L%d"), int(i)));
         return OdDbObjectPtr(f.get());
       }},
      {"dictionary",
       [&] {
         OdDbDictionaryPtr d = OdDbDictionary::createObject();
         m_db->addObjectToDatabase(d.get());
         for (OdInt32 i = 0; i < kItems; ++i) {
           OdDbDictionaryPtr entry = OdDbDictionary::createObject();
           d->putEntry(OdString().printFormatted(OD_T("E%d"), int(i)), entry.get());
         }
         return OdDbObjectPtr(d.get());
       }},
  };
  // Negative, and more items than the few bytes of any of these records could hold.
  const OdInt32 forgedCounts[] = {-1, -2147483647 - 1, 0x7FFFFFFF, 1 << 24};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    OdDbObjectPtr source = c.make();
    const int index = countIndex(source.get());
    ASSERT_GE(index, 0) << "the count of the list is written";
    EXPECT_EQ(readForged(source.get(), index, kItems), eOk) << "the record as written reads";
    for (OdInt32 forged : forgedCounts) EXPECT_EQ(readForged(source.get(), index, forged), c.damaged) << forged;
  }
}

// A hatch whose edge count is negative, between two lines: the drawing does not open as it is,
// and opens through recovery with both lines and without the hatch.
TEST_F(DamagedCounts, ADrawingWithADamagedCountOpensThroughRecovery) {
  std::string bytes;
  for (const char* line :
       {"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE",  "8",   "0", "10",  "0",          "20",  "0",
        "11", "1",       "21", "1",        "0",  "HATCH", "8",   "0", "100", "AcDbEntity", "100", "AcDbHatch",
        "10", "0",       "20", "0",        "30", "0",     "210", "0", "220", "0",          "230", "1",
        "2",  "SOLID",   "70", "1",        "71", "0",     "91",  "1", "92",  "1",          "93",  "-5",
        "97", "0",       "75", "0",        "76", "1",     "98",  "0", "0",   "LINE",       "8",   "0",
        "10", "2",       "20", "0",        "11", "3",     "21",  "1", "0",   "ENDSEC",     "0",   "EOF"})
    bytes += std::string(line) + "\n";
  auto open = [&](OdDbAuditInfo* audit) {
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    db->readDrawingStream(stream.get(), false, audit, OdString());
    return db;
  };
  OdResult plain = eOk;
  try {
    open(nullptr);
  } catch (const OdError& e) {
    plain = e.code();
  }
  EXPECT_EQ(plain, eObjectImproperlyRead);

  OdDbAuditInfo audit;
  OdDbDatabasePtr db = open(&audit);
  OdSmartPtr<OdDbBlockTableRecord> space =
      OdDbBlockTableRecord::tryCast(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow().get());
  std::vector<OdString> kinds;
  for (OdDbObjectIteratorPtr e = space->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
    OdDbObjectPtr entity = e->openCurrent();
    if (!entity.isNull()) kinds.push_back(entity->classDescriptor()->className());
  }
  EXPECT_EQ(kinds, (std::vector<OdString>{OdString(OD_T("AcDbLine")), OdString(OD_T("AcDbLine"))}));
}

}  // namespace app_DamagedCountsTest

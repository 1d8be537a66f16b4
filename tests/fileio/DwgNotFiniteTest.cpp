// A DWG entity that holds a number that is not finite (the file keeps the bits a program stored)
// is left out of the drawing as its DXF twin leaves it out: whole, a polyline with its vertices,
// and the host hears once per load how many were and which was the first, by the same kind and
// handle the DXF file gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdObjectHandle.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/fileio/R12FileBuilder.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/RepairNotes.h"
#include "tests/support/TestText.h"
#include "tests/support/FourThreadPool.h"

namespace fileio_dwg_not_finite_test {

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class NoteHost : public OdDbHostAppServices {
 public:
  std::vector<std::string> notes() const { return dbtest::repairNotes(repairReport(), kNotFiniteEntityLeftOut); }
};

OdDbBlockTableRecordPtr modelSpace(OdDbDatabase* db) {
  return OdDbBlockTableRecord::tryCast(db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
}

std::string handleOf(OdDbEntity* entity) { return dbtest::narrow(handleToText(entity->ownId().handleValue())); }

// Adds the entity of a case to the model space, and answers its handle as a note names it.
using Spoiler = std::function<std::string(OdDbDatabase* db, double bad)>;

struct Case {
  const char* name;
  const char* kind;  // as the note names it
  Spoiler add;
  // The writer keeps a point's coordinates within range (an infinity becomes the greatest
  // coordinate): a position is spoiled by nan alone.
  bool nanOnly = false;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"line start", "LINE",
       [](OdDbDatabase* db, double bad) {
         OdDbLinePtr line = OdDbLine::createObject();
         line->assignStartPoint(OdGePoint3d(bad, 1, 0));
         line->assignEndPoint(OdGePoint3d(4, 4, 0));
         modelSpace(db)->addEntity(line.get());
         return handleOf(line.get());
       }},
      {"circle radius", "CIRCLE",
       [](OdDbDatabase* db, double bad) {
         OdDbCirclePtr circle = OdDbCircle::createObject();
         circle->assignCenter(OdGePoint3d(2, 2, 0));
         circle->assignRadius(bad);
         modelSpace(db)->addEntity(circle.get());
         return handleOf(circle.get());
       }},
      {"point angle", "POINT",
       [](OdDbDatabase* db, double bad) {
         OdDbPointPtr point = OdDbPoint::createObject();
         point->assignPosition(OdGePoint3d(1, 2, 0));
         point->assignXAxisAngle(bad);
         modelSpace(db)->addEntity(point.get());
         return handleOf(point.get());
       }},
      {"lightweight polyline vertex", "LWPOLYLINE",
       [](OdDbDatabase* db, double bad) {
         OdDbPolylinePtr polyline = OdDbPolyline::createObject();
         polyline->insertVertexAt(0, OdGeFlatPoint(0, 0));
         polyline->insertVertexAt(1, OdGeFlatPoint(bad, 3));
         polyline->insertVertexAt(2, OdGeFlatPoint(4, 0));
         modelSpace(db)->addEntity(polyline.get());
         return handleOf(polyline.get());
       }},
      // The vertex is a record of its own: the polyline goes with it, as from a DXF file.
      {"vertex of a polyline", "POLYLINE",
       [](OdDbDatabase* db, double bad) {
         OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
         modelSpace(db)->addEntity(polyline.get());
         for (double y : {0.0, 1.0, 2.0}) {
           OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
           vertex->assignPosition(OdGePoint3d(1, y, 0));
           if (y == 1.0) vertex->assignBulge(bad);
           polyline->appendVertexEntity(vertex.get());
         }
         return handleOf(polyline.get());
       }},
      {"insert position", "INSERT",
       [](OdDbDatabase* db, double bad) {
         OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
         block->setRecordName(OdString(OD_T("B")));
         OdSmartPtr<OdDbSymbolTable> blocks =
             OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
         const OdDbObjectId blockId = blocks->addRecord(block.get());
         OdDbLinePtr line = OdDbLine::createObject();
         line->assignEndPoint(OdGePoint3d(1, 1, 0));
         block->addEntity(line.get());
         OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
         reference->assignBlockRecord(blockId);
         reference->assignPosition(OdGePoint3d(bad, 0, 0));
         modelSpace(db)->addEntity(reference.get());
         return handleOf(reference.get());
       },
       true},
  };
  return table;
}

// The drawing of a case: a line and a circle, then the case's entity, which holds the value.
OdDbDatabasePtr madeDrawing(const Case& c, double bad, std::string& handle) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignEndPoint(OdGePoint3d(10, 10, 0));
  modelSpace(db.get())->addEntity(line.get());
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(5, 5, 0));
  circle->assignRadius(3);
  modelSpace(db.get())->addEntity(circle.get());
  handle = c.add(db.get(), bad);
  return db;
}

using dbtest::FourThreadPool;

struct Threads {
  Threads() {
    systemRegistry()->storeByKey(OD_T("ThreadPool"), &pool);
    OdDwgFileLoader::setFewestIdsForThreads(1);
  }
  ~Threads() {
    OdDwgFileLoader::setFewestIdsForThreads(OdDwgFileLoader::kFewestIdsForThreads);
    systemRegistry()->removeByKey(OD_T("ThreadPool"));
  }
  OdStaticRxObject<FourThreadPool> pool;
};

class DwgNotFinite : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(std::string bytes) {
    m_bytes = std::move(bytes);
    return dbtest::loadDrawingBytes(m_bytes, &m_host);
  }
  OdStaticRxObject<NoteHost> m_host;
  std::string m_bytes;
};

}  // namespace

// Each kind with nan, inf and -inf, written as DWG of three generations and as binary DXF, the
// DXF twin: the line and the circle stay, the entity is left out, and each load names it alike.
TEST_F(DwgNotFinite, AnEntityHoldingANumberThatIsNotFiniteIsLeftOutAndNamedAsFromItsDxfTwin) {
  struct Format {
    const char* name;
    int kind;  // 0 DWG, 2 binary DXF
    int version;
  };
  const Format formats[] = {
      {"binary DXF", 2, OdDb::kDwgVersionR2000},
      {"R2000 DWG", 0, OdDb::kDwgVersionR2000},
      {"R2007 DWG", 0, OdDb::kDwgVersionR2007},
      {"R2013 DWG", 0, OdDb::kDwgVersionR2013},
  };
  for (const Case& c : cases()) {
    for (const double bad : {kNan, kInf, -kInf}) {
      if (c.nanOnly && !std::isnan(bad)) continue;
      for (const Format& format : formats) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bad) + ", " + format.name);
        std::string handle;
        OdDbDatabasePtr made = madeDrawing(c, bad, handle);
        m_host.repairReport().clear();
        OdDbDatabasePtr db = load(dbtest::writeDrawingBytes(made.get(), format.kind, format.version));
        EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), "LINE CIRCLE");
        EXPECT_EQ(m_host.notes(), std::vector<std::string>{"1 " + std::string(c.kind) + " " + handle});
      }
    }
  }
}

// The threads of the object pass give such a record back to the calling thread, which leaves it
// out and names it as a load on one thread does.
TEST_F(DwgNotFinite, TheThreadsOfTheLoadLeaveItOutToo) {
  const Threads threads;
  m_host.setMtMode(1);
  const OdUInt64 passesBefore = OdDwgFileLoader::threadedPassCount();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::string handle;
    OdDbDatabasePtr made = madeDrawing(c, kNan, handle);
    m_host.repairReport().clear();
    OdDbDatabasePtr db = load(dbtest::writeDrawingBytes(made.get(), 0, OdDb::kDwgVersionR2013));
    EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), "LINE CIRCLE");
    EXPECT_EQ(m_host.notes(), std::vector<std::string>{"1 " + std::string(c.kind) + " " + handle});
  }
  m_host.setMtMode(0);
  EXPECT_GT(OdDwgFileLoader::threadedPassCount(), passesBefore);
}

// The control: the same entities holding finite numbers are all kept, and nothing is noted.
TEST_F(DwgNotFinite, FiniteNumbersKeepEveryEntity) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::string handle;
    OdDbDatabasePtr made = madeDrawing(c, 1.5, handle);
    m_host.repairReport().clear();
    OdDbDatabasePtr db = load(dbtest::writeDrawingBytes(made.get(), 0, OdDb::kDwgVersionR2000));
    EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), "LINE CIRCLE " + std::string(c.kind));
    EXPECT_TRUE(m_host.notes().empty());
  }
}

// An R12 file keeps a real as eight bytes: a LINE whose start is nan and a polyline whose second
// vertex is inf are left out (the polyline with its vertices), the lines around them stay, and one
// note counts both; the same records holding finite numbers are all kept.
TEST_F(DwgNotFinite, AnR12EntityHoldingANumberThatIsNotFiniteIsLeftOut) {
  const auto vertex = [](double y) {
    r12test::Bytes body;
    r12test::putDouble(body, 1.0);
    r12test::putDouble(body, y);
    return r12test::recordBytes({20, 0, 0, 0, {}, body}, true);
  };
  struct R12Case {
    double startX, vertexY;
    const char* entities;
    const char* note;  // its start: the handle is the loader's
  };
  const R12Case cases[] = {
      {kNan, kInf, "LINE LINE", "2 LINE "},
      {0.5, 1.5, "LINE LINE LWPOLYLINE LINE", ""},  // the load makes the polyline light
  };
  for (const R12Case& c : cases) {
    SCOPED_TRACE(c.entities);
    r12test::Builder builder;
    builder.entities = {
        r12test::recordBytes({1, 0, 0, 0, {}, r12test::lineBody(0, 0, 0, 10, 10, 0)}, true),
        r12test::recordBytes({1, 0, 0, 0, {}, r12test::lineBody(c.startX, 0, 0, 10, 0, 0)}, true),
        r12test::recordBytes({19, 0, 0, 0, {}, {}}, true),
        vertex(0.0),
        vertex(c.vertexY),
        r12test::recordBytes({17, 0, 0, 0, {}, r12test::Bytes(4, 0)}, true),  // the owner's long
        r12test::recordBytes({1, 0, 0, 0, {}, r12test::lineBody(0, 10, 0, 10, 0, 0)}, true),
    };
    m_host.repairReport().clear();
    OdDbDatabasePtr db = load(builder.build());
    EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), c.entities);
    if (std::string(c.note).empty()) {
      EXPECT_TRUE(m_host.notes().empty());
    } else {
      ASSERT_EQ(m_host.notes().size(), 1u);
      EXPECT_EQ(m_host.notes()[0].substr(0, 7), c.note);
    }
  }
}

}  // namespace fileio_dwg_not_finite_test

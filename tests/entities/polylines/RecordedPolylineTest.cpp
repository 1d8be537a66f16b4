// Lightweight polylines in recorded graphics: the recorder keeps the polyline entity as its own
// record from version code 24 on and as the simplifier's outline before; the player makes the polyline again and
// draws it; damaged polyline records are skipped; explode gives the polyline back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/entities/DrawRecordingFake.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDwgStream.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyGraphicsSaver.h"
#include "entities/curves/OdDbArc.h"
#include "entities/polylines/OdDbPolyline.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_recorded_polyline_test {

namespace {

using drawtest::Recorder;
using Calls = std::vector<std::string>;

OdInt32 wordAt(const OdArray<OdUInt8>& b, OdUInt32 at) {
  return static_cast<OdInt32>(OdUInt32(b[at]) | (OdUInt32(b[at + 1]) << 8) | (OdUInt32(b[at + 2]) << 16) |
                              (OdUInt32(b[at + 3]) << 24));
}

// The opcodes of the records, in order.
std::vector<OdInt32> opcodes(const OdArray<OdUInt8>& b) {
  std::vector<OdInt32> out;
  for (OdUInt32 at = 8; at + 8 <= b.size();) {
    const OdInt32 size = wordAt(b, at);
    out.push_back(wordAt(b, at + 4));
    if (size < 8) break;
    at += static_cast<OdUInt32>(size);
  }
  return out;
}

void putWord(std::vector<OdUInt8>& b, OdInt32 v) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<OdUInt8>(OdUInt32(v) >> (8 * k)));
}

// A recording of one polyline record over the given DWG-coded bytes, then a circle.
std::vector<OdUInt8> polylineRecordThenCircle(const OdBinaryData& bits, OdUInt32 byteCount) {
  std::vector<OdUInt8> b;
  putWord(b, 0);
  putWord(b, 0);
  putWord(b, static_cast<OdInt32>(byteCount + 15));
  putWord(b, 33);
  putWord(b, static_cast<OdInt32>(byteCount));
  b.insert(b.end(), bits.getPtr(), bits.getPtr() + byteCount);
  b.insert(b.end(), 3, 0);
  putWord(b, 64);
  putWord(b, 2);
  const double circle[7] = {9, 0, 0, 1, 0, 0, 1};
  const auto* bytes = reinterpret_cast<const OdUInt8*>(circle);
  b.insert(b.end(), bytes, bytes + sizeof circle);
  return b;
}

class RecordedPolylines : public NewDatabaseFixture {
 protected:
  OdDbPolylinePtr polyline() {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    p->insertVertexAt(0, OdGeFlatPoint(0, 0), 0.0);
    p->insertVertexAt(1, OdGeFlatPoint(4, 0), 1.0);
    p->insertVertexAt(2, OdGeFlatPoint(4, 3), 0.0);
    p->assignClosed(true);
    p->assignElevation(2.0);
    p->assignConstantWidth(0.5);
    // Recorded in a drawing: with PROXYGRAPHICS on, the polyline's own drawing is recorded.
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->currentSpaceId().fetchObject(OdDb::kForWrite));
    space->addEntity(p);
    return p;
  }
  OdDbProxyEntityPtr proxyWith(const OdUInt8* bytes, std::size_t size) {
    OdRxClassPtr real =
        odDbNewStoredClass(OdString(OD_T("SomeEntity")), OdString(OD_T("SOME")), OdString(OD_T("App")), 0, true);
    OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(real, 27);
    OdUInt8* into = proxy->entityImpl()->sizeGraphicsBuffer(static_cast<OdUInt32>(size));
    if (size) std::memcpy(into, bytes, size);
    return proxy;
  }
  static Calls drawn(const OdDbEntity* entity, const char* prefix) {
    Recorder r;
    entity->produceWorldGeometry(&r.world);
    Calls out;
    for (const std::string& c : r.log.calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

}  // namespace

TEST_F(RecordedPolylines, RecordedFromVersion24AndDrawnAsTheSamePolyline) {
  OdDbPolylinePtr source = polyline();
  const Calls direct = drawn(source, "lwpolyline");
  ASSERT_EQ(direct.size(), 1u);
  for (OdInt32 version : {24, 27, 31}) {
    OdArray<OdUInt8> bytes;
    odDbBuildProxyGraphics(source, bytes, version);
    const std::vector<OdInt32> ops = opcodes(bytes);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 33), 1) << version;
    OdDbProxyEntityPtr proxy = proxyWith(bytes.getPtr(), bytes.size());
    EXPECT_EQ(drawn(proxy, "lwpolyline"), direct) << version;
  }
}

TEST_F(RecordedPolylines, BeforeVersion24TheSimplifiedOutlineIsRecorded) {
  OdDbPolylinePtr source = polyline();
  for (OdInt32 version : {21, 23}) {
    OdArray<OdUInt8> bytes;
    odDbBuildProxyGraphics(source, bytes, version);
    const std::vector<OdInt32> ops = opcodes(bytes);
    ASSERT_FALSE(ops.empty()) << version;
    // The wide polyline comes back from the simplifier as polygons (filled: a fill record) and
    // polylines, its bulge sampled: no polyline record and no arcs.
    for (OdInt32 op : ops) EXPECT_TRUE(op == 6 || op == 7 || op == 20) << version << " opcode " << op;
    OdDbProxyEntityPtr proxy = proxyWith(bytes.getPtr(), bytes.size());
    EXPECT_TRUE(drawn(proxy, "arc").empty()) << version;
    const Calls outlines = drawn(proxy, "polygon");
    ASSERT_FALSE(outlines.empty()) << version;
    // At the elevation.
    EXPECT_NE(outlines[0].find(",2)"), std::string::npos) << outlines[0];
  }
}

TEST_F(RecordedPolylines, TheTransformerRecordsThePolylineMoved) {
  OdDbPolylinePtr source = polyline();
  const Calls before = drawn(source, "lwpolyline");
  const OdGeMatrix3d scale = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1));
  struct Case {
    const char* what;
    OdGeMatrix3d xform;
    bool polylineRecord;
  } cases[] = {
      {"a move: the polyline record, moved", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 5, 0)), true},
      {"a scale the polyline cannot take: what the simplifier makes of it", scale, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdArray<OdUInt8> bytes;
    odDbBuildTransformedGraphics(source, c.xform, bytes, 31);
    const std::vector<OdInt32> ops = opcodes(bytes);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 33), c.polylineRecord ? 1 : 0);
    OdDbProxyEntityPtr proxy = proxyWith(bytes.getPtr(), bytes.size());
    if (c.polylineRecord) {
      OdDbPolylinePtr moved = OdDbPolylinePtr::cast(source->cloneObject().get());
      ASSERT_EQ(moved->applyTransform(c.xform), eOk);
      EXPECT_EQ(drawn(proxy, "lwpolyline"), drawn(moved, "lwpolyline"));
    } else {
      for (OdInt32 op : ops) EXPECT_TRUE(op == 6 || op == 7 || op == 20) << op;
    }
    // The drawing's polyline, just added and still open, is left as it was.
    EXPECT_EQ(drawn(source, "lwpolyline"), before);
  }
}

// The polyline's own fields come from the file: counts beyond the bytes, cut fields and no bytes at
// all skip that record, and the record after it still draws.
TEST_F(RecordedPolylines, DamagedPolylineRecordsAreSkipped) {
  struct Case {
    const char* name;
    void (*write)(OdDwgStream&);
    OdUInt32 keep;  // bytes of the written bits kept; 0 keeps them all
  };
  const Case cases[] = {
      {"vertex count near 2^31", [](OdDwgStream& s) { s.writeInt16(0), s.writeInt32(0x7FFFFFFF); }, 0},
      {"negative vertex count", [](OdDwgStream& s) { s.writeInt16(0), s.writeInt32(-4); }, 0},
      {"width count beyond the bytes",
       [](OdDwgStream& s) {
         s.writeInt16(0x20), s.writeInt32(1), s.writeInt32(0x10000000);
         s.writePoint2d(OdGeFlatPoint(1, 1));
       },
       0},
      {"fields cut short",
       [](OdDwgStream& s) {
         s.writeInt16(0), s.writeInt32(3);
         for (int i = 0; i < 3; ++i) s.writePoint2d(OdGeFlatPoint(i, i));
       },
       20},
      {"no bytes", [](OdDwgStream&) {}, 0},
  };
  for (const Case& c : cases) {
    OdStaticRxObject<OdDwgStream> bits;
    bits.openForWriting();
    c.write(bits);
    OdUInt32 count = static_cast<OdUInt32>((bits.bitSize() + 7) / 8);
    if (c.keep) count = c.keep;
    const std::vector<OdUInt8> rec = polylineRecordThenCircle(bits.bufferBytes(), count);
    OdDbProxyEntityPtr proxy = proxyWith(rec.data(), rec.size());
    EXPECT_TRUE(drawn(proxy, "lwpolyline").empty()) << c.name;
    EXPECT_EQ(drawn(proxy, "circle").size(), 1u) << c.name;
  }
}

TEST_F(RecordedPolylines, ExplodeGivesThePolylineBack) {
  OdDbPolylinePtr source = polyline();
  for (OdInt32 version : {27, 23}) {
    OdArray<OdUInt8> bytes;
    odDbBuildProxyGraphics(source, bytes, version);
    OdDbProxyEntityPtr proxy = proxyWith(bytes.getPtr(), bytes.size());
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(proxy->explodeToList(pieces), eOk) << version;
    if (version >= 24) {
      // The polyline record: the polyline itself.
      ASSERT_EQ(pieces.size(), 1u);
      OdDbPolylinePtr back = OdDbPolylinePtr::cast(pieces[0]);
      ASSERT_FALSE(back.isNull());
      EXPECT_EQ(drawn(back, "lwpolyline"), drawn(source, "lwpolyline"));
    } else {
      // What the simplifier made of it, with its bulge sampled: no arcs.
      EXPECT_FALSE(pieces.isEmpty());
      for (const OdRxObjectPtr& piece : pieces) EXPECT_TRUE(OdDbArcPtr::cast(piece.get()).isNull()) << version;
    }
  }
}

}  // namespace entities_recorded_polyline_test

// W3D streams: the stream reader on its own, and eModel sections imported into blocks.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "compat/dwf/W3dStream.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "database/entity/OdDbCurve.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "entities/raster/OdDbRasterImage.h"
#include "hatch/OdDbHatch.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace dwf_w3d_import_test {

// A W3D stream as the tests write it.
class W3d {
public:
  W3d() : m_bytes(";; W3D V16.00 \n") {}
  W3d& op(char c) { return raw(std::string(1, c)); }
  W3d& u8(int v) { return raw(std::string(1, char(v))); }
  W3d& i32(std::int64_t v) { return raw(dwftest::i32(v)); }
  W3d& f(float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    return raw(std::string(b, 4));
  }
  W3d& fs(std::initializer_list<float> values) {
    for (float v : values) f(v);
    return *this;
  }
  W3d& name(const std::string& n) { return u8(int(n.size())).raw(n); }
  W3d& raw(const std::string& b) {
    m_bytes += b;
    return *this;
  }
  W3d& open(const std::string& n) { return op('(').name(n); }
  W3d& close() { return op(')'); }
  W3d& line(std::initializer_list<float> six) { return op('l').fs(six); }
  W3d& matrix(std::initializer_list<float> sixteen) { return op('%').fs(sixteen); }
  W3d& end() { return u8(0); }
  W3d& i32s(const std::vector<int>& values) {
    for (int v : values) i32(v);
    return *this;
  }
  // Samples of `bits` bits, most significant bit first, padded to a whole byte.
  W3d& samples(const std::vector<std::uint32_t>& values, int bits) {
    std::string packed;
    std::uint64_t held = 0;
    int heldBits = 0;
    for (std::uint32_t v : values) {
      held = (held << bits) | v;
      heldBits += bits;
      while (heldBits >= 8) {
        packed += char((held >> (heldBits - 8)) & 0xFF);
        heldBits -= 8;
      }
    }
    if (heldBits) packed += char((held << (8 - heldBits)) & 0xFF);
    return raw(packed);
  }
  const std::string& bytes() const { return m_bytes; }

private:
  std::string m_bytes;
};

std::string deflateZlib(const std::string& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 9);
  out.resize(size);
  return out;
}

// Handlers that only note which opcodes were executed.
template <class T>
class Noting : public T {
public:
  template <class... A>
  Noting(std::string* log, A... args) : T(args...), m_log(log) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    *m_log += char(this->Opcode());
    return TK_Normal;
  }

private:
  std::string* m_log;
};

struct Parsed {
  TK_Status last = TK_Normal;
  std::string executed;
};

Parsed parse(const std::string& bytes, size_t chunk, size_t inflateLimit = BStreamFileToolkit::kMaxInflated) {
  Parsed out;
  BStreamFileToolkit tk;
  tk.SetInflateLimit(inflateLimit);
  tk.SetOpcodeHandler('(', new Noting<TK_Open_Segment>(&out.executed));
  tk.SetOpcodeHandler(')', new Noting<TK_Close_Segment>(&out.executed));
  tk.SetOpcodeHandler('l', new Noting<TK_Line>(&out.executed));
  tk.SetOpcodeHandler('L', new Noting<TK_Polypoint>(&out.executed, 'L'));
  tk.SetOpcodeHandler('S', new Noting<TK_Shell>(&out.executed));
  for (size_t at = 0; at < bytes.size() && out.last == TK_Normal; at += chunk)
    out.last = tk.ParseBuffer(bytes.data() + at, int(std::min(chunk, bytes.size() - at)));
  return out;
}

TEST(W3dStreamTest, OpcodesAreReadWhateverTheBuffers) {
  const W3d body = W3d().open("A").line({0, 0, 0, 1, 1, 1}).op('L').i32(3).fs({0, 0, 0, 1, 0, 0, 1, 1, 0}).close();
  const std::string plain = W3d(body).end().bytes();
  // The same opcodes, the second half deflated.
  const std::string head = W3d().open("A").bytes();
  const std::string tail = W3d().line({0, 0, 0, 1, 1, 1}).op('L').i32(3).fs({0, 0, 0, 1, 0, 0, 1, 1, 0}).close().end().bytes();
  const std::string deflated = head + "Z" + deflateZlib(tail.substr(std::strlen(";; W3D V16.00 \n")));
  for (const std::string* stream : {&plain, &deflated})
    for (size_t chunk : {size_t(1), size_t(5), size_t(16384)}) {
      SCOPED_TRACE(chunk);
      const Parsed p = parse(*stream, chunk);
      EXPECT_EQ(p.last, TK_Complete);
      EXPECT_EQ(p.executed, "(lL)");
    }
}

TEST(W3dStreamTest, DamagedStreamsEndWithAnError) {
  struct Case {
    const char* what;
    std::string bytes;
    TK_Status last;
    std::string executed;
  };
  std::string bomb(4 << 20, ' ');
  const std::vector<Case> cases = {
      {"no header comment", "(\x01" "A)" + std::string(1, '\0'), TK_Error, ""},
      {"an unknown opcode", W3d().open("A").op('\x7F').close().end().bytes(), TK_Error, "("},
      {"a count past the limit", W3d().op('L').i32(0x7FFFFFFF).bytes(), TK_Error, ""},
      {"a negative count", W3d().op('L').i32(-5).bytes(), TK_Error, ""},
      {"2^31 points in a shell", W3d().op('S').u8(0).i32(std::int64_t(1) << 31).bytes(), TK_Error, ""},
      // A count beyond the stream waits for data that never comes: nothing is read past the end.
      {"a count beyond the stream", W3d().line({0, 0, 0, 1, 1, 1}).op('L').i32(1000).fs({1, 2, 3}).bytes(), TK_Normal, "l"},
      {"a deflated run past its limit", W3d().raw("Z" + deflateZlib(bomb)).bytes(), TK_Error, ""},
      {"damaged deflated data", W3d().raw("Z\x78\x9c\xff\xff\xff\xff").bytes(), TK_Error, ""},
      {"shell samples of no bits", W3d().op('S').u8(2).i32(1).fs({0, 0, 0, 1, 1, 1}).u8(0).u8(0).i32(0).end().bytes(),
       TK_Error, ""},
      {"shell samples of 32 bits",
       W3d().op('S').u8(2).i32(1).fs({0, 0, 0, 1, 1, 1}).u8(32).i32(0).i32(0).i32(0).i32(0).end().bytes(), TK_Error, ""},
      {"a strip of two points", W3d().op('S').u8(4).i32(0).i32(3).i32s({2, 0, 1}).end().bytes(), TK_Error, ""},
      {"a strip running past the list", W3d().op('S').u8(4).i32(0).i32(3).i32s({5, 0, 1}).end().bytes(), TK_Error, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed p = parse(c.bytes, 4096, 1 << 20);
    EXPECT_EQ(p.last, c.last);
    EXPECT_EQ(p.executed, c.executed);
  }
}

// A shell handler that keeps what it read.
class KeptShell : public TK_Shell {
public:
  explicit KeptShell(std::vector<TK_Shell>* kept) : m_kept(kept) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    m_kept->push_back(*this);
    return TK_Normal;
  }

private:
  std::vector<TK_Shell>* m_kept;
};

std::vector<TK_Shell> shellsOf(const std::string& bytes, TK_Status& last) {
  std::vector<TK_Shell> kept;
  BStreamFileToolkit tk;
  tk.SetOpcodeHandler('S', new KeptShell(&kept));
  last = tk.ParseBuffer(bytes.data(), int(bytes.size()));
  return kept;
}

// Compressed shells come out of the reader as the points and face list of the plain form.
TEST(W3dStreamTest, CompressedShellsReadAsTheirPlainForm) {
  struct Case {
    const char* what;
    W3d shell;
    std::vector<float> points;  // x, y, z of each
    std::vector<int> faces;
    std::vector<int> flags;  // per face entry
  };
  const std::vector<int> square = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
  auto plainPoints = [](W3d w, const std::vector<int>& xyz) {
    w.i32(std::int64_t(xyz.size() / 3));
    for (int v : xyz) w.f(float(v));
    return w;
  };
  const std::vector<Case> cases = {
      {"plain points and faces", plainPoints(W3d().op('S').u8(0), square).i32(5).i32s({4, 0, 1, 2, 3}),
       {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, {4, 0, 1, 2, 3}, {}},
      // Samples of 4 bits over the box (-8, 0, 2) to (7, 30, 2): 15 steps of 1 in x, of 2 in y.
      {"points of 4-bit samples",
       W3d().op('S').u8(2).i32(3).fs({-8, 0, 2, 7, 30, 2}).u8(4).samples({0, 0, 0, 15, 15, 15, 8, 3, 1}, 4).i32(4).i32s({3, 0, 1, 2}),
       {-8, 0, 2, 7, 30, 2, 0, 6, 2}, {3, 0, 1, 2}, {}},
      // Samples of 11 bits do not end on a byte: the last byte is padded.
      {"points of 11-bit samples",
       W3d().op('S').u8(2).i32(1).fs({0, 0, 0, 2047, 4094, 1}).u8(11).samples({1, 2047, 0}, 11).i32(0),
       {1, 4094, 0}, {}, {}},
      {"points of 31-bit samples",
       W3d().op('S').u8(2).i32(1).fs({0, 0, 0, 1, 1, 1}).u8(31).samples({0x7FFFFFFF, 0, 0x7FFFFFFF}, 31).i32(0),
       {1, 0, 1}, {}, {}},
      // A strip 0 1 2 3 4 gives (0 1 2), (2 1 3) turned to keep the winding, and (2 3 4).
      {"a triangle strip", plainPoints(W3d().op('S').u8(4), {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0}).i32(6).i32s({5, 0, 1, 2, 3, 4}),
       {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0}, {3, 0, 1, 2, 3, 2, 1, 3, 3, 2, 3, 4}, {}},
      // The degenerate triangle (3 1 3) is left out; each strip's colour goes to every triangle
      // the strip gives.
      {"coloured strips with a degenerate triangle",
       plainPoints(W3d().op('S').u8(1 | 4), square)
           .i32(9).i32s({4, 0, 1, 3, 3, 3, 3, 1, 2})
           .u8(1).u8(255).u8(0).u8(0).u8(0),
       {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, {3, 0, 1, 3, 3, 3, 1, 2}, {1, 0}},
      {"strips and 1-bit points together",
       W3d().op('S').u8(1 | 2 | 4).i32(4).fs({0, 0, 0, 10, 10, 0}).u8(1).samples({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 1)
           .i32(5).i32s({4, 0, 1, 3, 2}).u8(1).u8(0).u8(0).u8(255),
       {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, {3, 0, 1, 3, 3, 3, 1, 2}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TK_Status last = TK_Normal;
    const std::vector<TK_Shell> shells = shellsOf(W3d(c.shell).end().bytes(), last);
    EXPECT_EQ(last, TK_Complete);
    ASSERT_EQ(shells.size(), 1u);
    std::vector<float> points;
    for (const TK_Point3& p : shells[0].m_points) points.insert(points.end(), {p.x, p.y, p.z});
    ASSERT_EQ(points.size(), c.points.size());
    for (size_t i = 0; i < points.size(); ++i) EXPECT_FLOAT_EQ(points[i], c.points[i]) << i;
    EXPECT_EQ(std::vector<int>(shells[0].m_faces.begin(), shells[0].m_faces.end()), c.faces);
    EXPECT_EQ(std::vector<int>(shells[0].m_face_flags.begin(), shells[0].m_face_flags.end()), c.flags);
  }
}

// A package of one eModel section holding the stream.
std::string modelPackage(const std::string& w3d, const std::string& mime = "application/x-w3d") {
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\">"
      "<dwf:Sections><dwf:Section type=\"com.autodesk.dwf.eModel\" name=\"model\" title=\"Model\" version=\"1.0\">"
      "<dwf:Toc><dwf:GraphicResource role=\"3d streaming graphics\" mime=\"" +
      mime + "\" href=\"model/model.w3d\"/></dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>";
  return "(DWF V06.00)" + dwftest::storedZip({{"manifest.xml", manifest}, {"model/model.w3d", w3d}});
}

class W3dImportTest : public dwftest::DwfImportFixture {
protected:
  template <class T>
  std::vector<OdSmartPtr<T>> entitiesIn(const std::string& block) {
    std::vector<OdSmartPtr<T>> found;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string& name, const OdDbObjectPtr& e) {
      OdSmartPtr<T> t = OdSmartPtr<T>::cast(e.get());
      if (name == block && !t.isNull()) found.push_back(t);
    });
    return found;
  }
};

TEST_F(W3dImportTest, SegmentsBecomeNestedBlocks) {
  const W3d stream = W3d()
                         .open("A")
                         .matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1})
                         .open("B")
                         .matrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})
                         .line({1, 1, 0, 2, 1, 0})
                         .close()
                         .open("")
                         .line({0, 0, 0, 0, 1, 0})
                         .close()
                         .close()
                         .open("_Include Library_/parts/bolt")
                         .line({0, 0, 0, 5, 0, 0})
                         .close()
                         // Names with characters a block name may not hold still make blocks.
                         .open("Part<1>:2").line({0, 0, 0, 1, 0, 0}).close()
                         .open("C")
                         .op('<')
                         .name("_Include Library_/parts/bolt")
                         // C includes itself: a block that holds itself is never made.
                         .op('<')
                         .name("C")
                         .close();
  ASSERT_EQ(importBytes(modelPackage(W3d(stream).end().bytes())), 0u);
  std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
  EXPECT_EQ(blocks["*MODEL_SPACE"],
            (std::vector<std::string>{"AcDbBlockReference", "AcDbBlockReference", "AcDbBlockReference"}));
  EXPECT_EQ(blocks["A"], (std::vector<std::string>{"AcDbBlockReference", "AcDbBlockReference"}));
  EXPECT_EQ(blocks["B"], (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(blocks["_INCLUDE LIBRARY__PARTS_BOLT"], (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(blocks["C"], (std::vector<std::string>{"AcDbBlockReference"}));
  EXPECT_EQ(blocks["PART_1__2"], (std::vector<std::string>{"AcDbLine"}));
  // The line of B carries the matrices of A and B.
  const auto lines = entitiesIn<OdDbLine>("B");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0]->fetchStartPoint().isEqualTo(OdGePoint3d(12, 2, 0)));
  EXPECT_TRUE(lines[0]->fetchEndPoint().isEqualTo(OdGePoint3d(14, 2, 0)));
  // The unnamed segment is an anonymous block.
  size_t anonymous = 0;
  for (const auto& [name, entities] : blocks)
    if (name.rfind("*U", 0) == 0 && entities == std::vector<std::string>{"AcDbLine"}) ++anonymous;
  EXPECT_EQ(anonymous, 1u);
}

TEST_F(W3dImportTest, AttributesApplyToTheSegmentsGeometry) {
  const W3d stream = W3d()
                         .open("S")
                         .line({0, 0, 0, 1, 0, 0})
                         .line({0, 0, 0, 0, 1, 0})
                         // The matrix after two lines moves them too.
                         .matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1})
                         .op('~').i32(4).u8(255).u8(127).u8(0)
                         .op('V').i32(1).i32(0)
                         .line({0, 0, 0, 1, 1, 0})
                         .op('G').i32(4).fs({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})
                         .op('c').fs({0, 0, 0, 1, 1, 0, 2, 2, 0})
                         .op('S').u8(0).i32(6).fs({0, 0, 0, 2, 0, 0, 3, 1, 0, 2, 2, 0, 0, 2, 0, -1, 1, 0})
                         .i32(7).i32(6).i32(0).i32(1).i32(2).i32(3).i32(4).i32(5)
                         .close();
  ASSERT_EQ(importBytes(modelPackage(W3d(stream).end().bytes())), 0u);
  std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
  // Polygon: a 3D polyline and a solid; collinear arc points: a line.
  EXPECT_EQ(blocks["S"], (std::vector<std::string>{"AcDbLine", "AcDbLine", "AcDbLine", "AcDb3dPolyline", "AcDbSolid",
                                                   "AcDbLine", "AcDbPolyFaceMesh"}))
      << ::testing::PrintToString(blocks["S"]);
  const auto lines = entitiesIn<OdDbLine>("S");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0]->fetchStartPoint().isEqualTo(OdGePoint3d(5, 5, 0)));
  EXPECT_TRUE(lines[1]->fetchEndPoint().isEqualTo(OdGePoint3d(5, 6, 0)));
  // The colour reaches the line geometry that follows it; face geometry is hidden.
  EXPECT_EQ(lines[2]->fetchColor().redByte(), 255);
  EXPECT_EQ(lines[2]->fetchColor().greenByte(), 127);
  // The solid fills the polygon, not the bow tie of its points taken as corners in order.
  const auto solids = entitiesIn<OdDbSolid>("S");
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_TRUE(solids[0]->pointAt(2).isEqualTo(OdGePoint3d(5, 6, 0)));
  EXPECT_TRUE(solids[0]->pointAt(3).isEqualTo(OdGePoint3d(6, 6, 0)));
  const auto meshes = entitiesIn<OdDbPolyFaceMesh>("S");
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0]->numVertices(), 6);
  // A face of six corners is four triangles.
  EXPECT_EQ(meshes[0]->numFaces(), 4);
  EXPECT_EQ(meshes[0]->effectiveVisibility(), 1);
  EXPECT_EQ(lines[2]->effectiveVisibility(), 0);
}

TEST_F(W3dImportTest, ShellFacesAreKeptOrTriangulated) {
  struct Case {
    const char* what;
    std::vector<int> faces;
    int records;
  };
  const std::vector<Case> cases = {
      {"a quadrilateral stays one face", {4, 0, 1, 2, 3}, 1},
      {"a pentagon is three triangles", {5, 0, 1, 2, 3, 4}, 3},
      {"a square with a square hole is the ring's triangles", {4, 0, 1, 2, 3, -4, 4, 5, 6, 7}, 8},
      {"a face naming a point that does not exist is skipped", {3, 0, 1, 99, 3, 0, 1, 2}, 1},
      {"a face running past the list ends it", {3, 0, 1, 2, 9, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    W3d stream = W3d().open("S").op('S').u8(0).i32(8).fs({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 3, 3, 0, 7, 3, 0, 7, 7, 0, 3, 7, 0});
    if (std::string(c.what).find("pentagon") != std::string::npos) {
      stream = W3d().open("S").op('S').u8(0).i32(5).fs({0, 0, 0, 2, 0, 0, 3, 1, 0, 1, 3, 0, -1, 1, 0});
    }
    stream.i32(std::int64_t(c.faces.size()));
    for (int v : c.faces) stream.i32(v);
    stream.close().end();
    ASSERT_EQ(importBytes(modelPackage(stream.bytes())), 0u);
    const auto meshes = entitiesIn<OdDbPolyFaceMesh>("S");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->numFaces(), c.records);
  }
}

// Each geometry opcode, alone in a segment, gives the entities it stands for, where it says.
TEST_F(W3dImportTest, GeometryKindsDrawWhatTheirOpcodesSay) {
  struct Case {
    const char* what;
    W3d body;
    std::vector<std::string> classes;
    OdGePoint3d low, high;  // the extents of what the segment's block holds
  };
  auto pointsOf = [](char op, const std::vector<float>& xyz) {
    W3d w = W3d().op(op).i32(std::int64_t(xyz.size() / 3));
    for (float v : xyz) w.f(v);
    return w;
  };
  const std::vector<Case> cases = {
      {"a line", W3d().line({1, 2, 3, 4, 6, 3}), {"AcDbLine"}, {1, 2, 3}, {4, 6, 3}},
      {"a polyline", pointsOf('L', {0, 0, 0, 5, 0, 1, 5, 4, 2}), {"AcDb3dPolyline"}, {0, 0, 0}, {5, 4, 2}},
      {"a polygon of four points: its outline and a solid", pointsOf('G', {0, 0, 0, 6, 0, 0, 6, 3, 0, 0, 3, 0}),
       {"AcDb3dPolyline", "AcDbSolid"}, {0, 0, 0}, {6, 3, 0}},
      {"a polygon of six points: its outline", pointsOf('G', {0, 0, 0, 2, 0, 0, 3, 1, 0, 2, 2, 0, 0, 2, 0, -1, 1, 0}),
       {"AcDb3dPolyline"}, {-1, 0, 0}, {3, 2, 0}},
      // Through (0 0), (1 1), (2 0): centre (1 0), radius 1.
      {"a circle", W3d().op('C').fs({0, 0, 0, 1, 1, 0, 2, 0, 0}), {"AcDbCircle"}, {0, -1, 0}, {2, 1, 0}},
      // From (1 0) over (0 1) to (-1 0): the upper half only.
      {"a circular arc", W3d().op('c').fs({1, 0, 0, 0, 1, 0, -1, 0, 0}), {"AcDbArc"}, {-1, 0, 0}, {1, 1, 0}},
      {"a circular arc the other way round", W3d().op('c').fs({-1, 0, 0, 0, -1, 0, 1, 0, 0}), {"AcDbArc"},
       {-1, -1, 0}, {1, 0, 0}},
      {"a circular arc of collinear points", W3d().op('c').fs({0, 0, 0, 1, 1, 0, 3, 3, 0}), {"AcDbLine"}, {0, 0, 0},
       {3, 3, 0}},
      {"an ellipse, filled", W3d().op('E').fs({1, 1, 0, 2, 0, 0, 0, 1, 0}), {"AcDbEllipse", "AcDbHatch"}, {-1, 0, 0},
       {3, 2, 0}},
      {"an ellipse whose minor axis is the longer", W3d().op('E').fs({0, 0, 0, 1, 0, 0, 0, 2, 0}),
       {"AcDbEllipse", "AcDbHatch"}, {-1, -1, 0}, {1, 1, 0}},
      // A quarter turn from the major axis: from (2 0) to (0 1).
      {"an elliptical arc", W3d().op('e').fs({0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0.25f}), {"AcDbEllipse"}, {0, 0, 0},
       {2, 1, 0}},
      {"a rational NURBS curve with its knots",
       W3d().op('N').u8(1 | 2).u8(1).i32(3).fs({0, 0, 0, 4, 0, 0, 4, 2, 0}).fs({1, 1, 1}).fs({0, 0, 0.5f, 1, 1}),
       {"AcDbSpline"}, {0, 0, 0}, {4, 2, 0}},
      {"a shell of one quadrilateral", W3d().op('S').u8(0).i32(4).fs({0, 0, 0, 3, 0, 0, 3, 2, 1, 0, 2, 1}).i32(5).i32s({4, 0, 1, 2, 3}),
       {"AcDbPolyFaceMesh"}, {0, 0, 0}, {3, 2, 1}},
      {"a shell of quantized points in strips",
       W3d().op('S').u8(2 | 4).i32(4).fs({0, 0, 0, 3, 2, 1}).u8(1).samples({0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1}, 1)
           .i32(5).i32s({4, 0, 1, 3, 2}),
       {"AcDbPolyFaceMesh"}, {0, 0, 0}, {3, 2, 1}},
      {"a mesh of 2 by 3 points", W3d().op('M').i32(2).i32(3).fs({0, 0, 0, 1, 0, 1, 2, 0, 0, 0, 1, 0, 1, 1, 1, 2, 1, 0}),
       {"AcDbPolygonMesh"}, {0, 0, 0}, {2, 1, 1}},
      {"a mesh of one row has no faces", W3d().op('M').i32(1).i32(3).fs({0, 0, 0, 1, 0, 1, 2, 0, 0}), {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string body = c.body.bytes().substr(std::strlen(";; W3D V16.00 \n"));
    ASSERT_EQ(importBytes(modelPackage(W3d().open("S").raw(body).close().end().bytes())), 0u);
    EXPECT_EQ(entitiesByBlock()["S"], c.classes);
    if (c.classes.empty()) continue;
    OdGeExtents3d extents;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string& block, const OdDbObjectPtr& object) {
      OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
      OdGeExtents3d e;
      if (block != "S" || entity.isNull()) return;
      if (entity->geometricExtents(e) == eOk) return void(extents.includeExtents(e));
      // A filled ellipse's hatch fills the whole of it.
      if (OdDbHatchPtr hatch = OdDbHatchPtr::cast(entity.get()); !hatch.isNull()) {
        double area = 0;
        ASSERT_EQ(hatch->computeArea(area), eOk);
        EXPECT_NEAR(std::fabs(area), 3.14159265 * (c.high.x - c.low.x) * (c.high.y - c.low.y) / 4, 1e-3);
        return;
      }
      // Curves that keep no extents are measured along their length.
      OdDbCurvePtr curve = OdDbCurvePtr::cast(entity.get());
      double start = 0, end = 0;
      ASSERT_FALSE(curve.isNull()) << dwftest::narrow(entity->classDescriptor()->className());
      ASSERT_EQ(curve->fetchStartParam(start), eOk);
      ASSERT_EQ(curve->fetchEndParam(end), eOk);
      for (int i = 0; i <= 360; ++i) {
        OdGePoint3d p;
        ASSERT_EQ(curve->pointForParam(start + (end - start) * i / 360, p), eOk);
        extents.includePoint(p);
      }
    });
    EXPECT_TRUE(extents.minPoint().isEqualTo(c.low, OdGeTolerance(1e-4, 1e-4))) << extents.minPoint().x << " " << extents.minPoint().y << " " << extents.minPoint().z;
    EXPECT_TRUE(extents.maxPoint().isEqualTo(c.high, OdGeTolerance(1e-4, 1e-4))) << extents.maxPoint().x << " " << extents.maxPoint().y << " " << extents.maxPoint().z;
  }
}

TEST_F(W3dImportTest, ShellPolygonsAndMeshesKeepTheirShape) {
  const W3d stream =
      W3d()
          .open("S")
          // Faces are green, but a face's own colour outranks the segment's.
          .op('~').i32(1).u8(0).u8(255).u8(0)
          // A box of quantized corners as six strips of two triangles, the top one red.
          .op('S').u8(1 | 2 | 4).i32(8).fs({0, 0, 0, 4, 4, 2}).u8(1)
          .samples({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}, 1)
          .i32(30).i32s({4, 0, 3, 1, 2, 4, 4, 5, 7, 6, 4, 0, 1, 4, 5, 4, 1, 2, 5, 6, 4, 2, 3, 6, 7, 4, 3, 0, 7, 4})
          .u8(0).u8(1).u8(255).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0)
          .op('G').i32(5).fs({0, 0, 0, 2, 0, 0, 2, 2, 0, 1, 3, 0, 0, 2, 0})
          .op('M').i32(3).i32(2).fs({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 2, 0, 1, 2, 0})
          .close();
  ASSERT_EQ(importBytes(modelPackage(W3d(stream).end().bytes())), 0u);
  const auto meshes = entitiesIn<OdDbPolyFaceMesh>("S");
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0]->numVertices(), 8);
  EXPECT_EQ(meshes[0]->numFaces(), 12);
  std::vector<OdGePoint3d> corners;
  std::vector<std::vector<int>> faces;
  std::vector<OdUInt8> red;
  for (OdDbObjectIteratorPtr it = meshes[0]->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr part = it->openCurrent();
    if (OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::tryCast(part.get()); !v.isNull()) corners.push_back(v->fetchPosition());
    if (OdDbFaceRecordPtr f = OdDbFaceRecord::tryCast(part.get()); !f.isNull()) {
      faces.push_back({f->vertexIndexAt(0), f->vertexIndexAt(1), f->vertexIndexAt(2), f->vertexIndexAt(3)});
      red.push_back(f->fetchColor().redByte());
      EXPECT_EQ(f->fetchColor().greenByte(), f->fetchColor().redByte() == 255 ? 0 : 255);
    }
  }
  ASSERT_EQ(corners.size(), 8u);
  EXPECT_TRUE(corners[6].isEqualTo(OdGePoint3d(4, 4, 2)));
  ASSERT_EQ(faces.size(), 12u);
  // The bottom's strip 0 3 1 2 gives (0 3 1) and (1 3 2), numbered from 1; a triangle has no fourth corner.
  EXPECT_EQ(faces[0], (std::vector<int>{1, 4, 2, 0}));
  EXPECT_EQ(faces[1], (std::vector<int>{2, 4, 3, 0}));
  EXPECT_EQ(red, (std::vector<OdUInt8>{0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The polygon's outline is closed.
  const auto polylines = entitiesIn<OdDb3dPolyline>("S");
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_TRUE(polylines[0]->isClosedCurve());
  const auto grids = entitiesIn<OdDbPolygonMesh>("S");
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0]->mVertexCount(), 3);
  EXPECT_EQ(grids[0]->nVertexCount(), 2);
}

// A face record numbers its points in 16 bits: a shell of more points becomes several meshes
// that together hold every face.
TEST_F(W3dImportTest, ShellsOfMorePointsThanAMeshNumbersAreSplit) {
  const int columns = 200, rows = 200;  // 40,000 points
  W3d stream = W3d().open("S").op('S').u8(0).i32(columns * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) stream.fs({float(x), float(y), 0});
  std::vector<int> faces;
  for (int y = 0; y + 1 < rows; ++y)
    for (int x = 0; x + 1 < columns; ++x) {
      const int a = y * columns + x;
      faces.insert(faces.end(), {4, a, a + 1, a + columns + 1, a + columns});
    }
  stream.i32(std::int64_t(faces.size())).i32s(faces).close();
  ASSERT_EQ(importBytes(modelPackage(W3d(stream).end().bytes())), 0u);
  const auto meshes = entitiesIn<OdDbPolyFaceMesh>("S");
  ASSERT_EQ(meshes.size(), 2u);
  int total = 0;
  OdGeExtents3d extents;
  for (const auto& mesh : meshes) {
    EXPECT_LE(mesh->numVertices(), 32767);
    total += mesh->numFaces();
    OdGeExtents3d e;
    ASSERT_EQ(mesh->geometricExtents(e), eOk);
    extents.includeExtents(e);
  }
  EXPECT_EQ(total, (columns - 1) * (rows - 1));
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(columns - 1, rows - 1, 0)));
}

TEST_F(W3dImportTest, CamerasBecomeNamedViews) {
  const W3d stream = W3d()
                         .open("S")
                         .op('>').u8(0).fs({0, 0, 10, 0, 0, 0, 0, 1, 0, 40, 30}).name("Front")
                         // A name no view may hold is left out; the model is read on.
                         .op('>').u8(1).fs({0, 0, 10, 0, 0, 0, 0, 1, 0, 40, 30}).name("a<b>")
                         .line({0, 0, 0, 1, 1, 0})
                         .close()
                         // The model's own view: the model space is seen from the camera's side.
                         .op('}').u8(0).fs({100, -80, 90, 20, 15, 10, 0, 0, 1, 60, 45}).name("");
  ASSERT_EQ(importBytes(modelPackage(W3d(stream).end().bytes())), 0u);
  const std::vector<std::string> views = recordNames(m_db->idOfViewTable());
  EXPECT_EQ(views, (std::vector<std::string>{"Front"}));
  OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(m_db->idOfViewportTable().fetchObject());
  ASSERT_FALSE(table.isNull());
  OdDbViewportTableRecordPtr active = OdDbViewportTableRecordPtr::cast(table->activeRecordId().fetchObject());
  ASSERT_FALSE(active.isNull());
  EXPECT_TRUE(active->fetchViewDirection().normal().isEqualTo(OdGeVector3d(80, -95, 80).normal()));
  EXPECT_TRUE(active->fetchTarget().isEqualTo(OdGePoint3d(20, 15, 10)));
  EXPECT_EQ(entitiesByBlock()["S"], (std::vector<std::string>{"AcDbLine"}));
}

TEST_F(W3dImportTest, SectionsThatCannotBeReadAreReported) {
  const std::string stream = W3d().open("A").line({0, 0, 0, 1, 1, 1}).close().end().bytes();
  EXPECT_EQ(importBytes(modelPackage(stream, "application/x-w3d-s")), 5u);
  // A model read only in part fails the file and says why, naming the model.
  W3d deep;
  for (int i = 0; i < 1000; ++i) deep.open('N' + std::to_string(i));
  struct Case {
    const char* what;
    std::string stream;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"an unknown opcode", W3d().open("A").line({0, 0, 0, 1, 1, 1}).op('\x7F').bytes(),
       "The 3D model \"Model\" of the DWF package cannot be read: unknown W3D opcode 0x7F at byte 43 of the stream"},
      {"a stream cut inside an opcode", W3d().open("A").line({0, 0, 0, 1}).bytes(), "the stream ends inside an opcode"},
      {"a count past the limit", W3d().open("A").op('L').i32(0x7FFFFFFF).bytes(), "W3D count out of range (opcode 0x4C"},
      {"segments nested without end", deep.bytes(), "W3D segments nested too deeply (opcode 0x28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    try {
      importBytes(modelPackage(c.stream));
      ADD_FAILURE() << "the import did not fail";
    } catch (const OdError& e) {
      EXPECT_NE(dwftest::narrow(e.fullDescription()).find(c.says), std::string::npos) << dwftest::narrow(e.fullDescription());
    }
  }
  // A stream that ends after its last whole opcode without the end mark is read as it is.
  TearDown();
  SetUp();
  EXPECT_EQ(importBytes(modelPackage(W3d().open("A").line({0, 0, 0, 1, 1, 1}).close().bytes())), 0u);
  EXPECT_EQ(entitiesByBlock()["A"], (std::vector<std::string>{"AcDbLine"}));
}

}  // namespace dwf_w3d_import_test

namespace dwf_fixture_files_test {

class DwfFixtureFilesTest : public dwftest::DwfImportFixture {};

// The fixtures of tests/data/dwf (made by its make_fixtures.py) import as what they hold.
TEST_F(DwfFixtureFilesTest, FixturePackagesImport) {
  struct Case {
    const char* file;
    std::vector<std::pair<std::string, std::string>> blockHolds;  // block, a class it holds
  };
  const std::vector<Case> cases = {
      {"pages.dwfx", {}},
      {"clips.dwfx", {}},
      {"image_clips.dwfx", {}},
      {"model.dwf",
       {{"*MODEL_SPACE", "AcDbBlockReference"}, {"HOUSE", "AcDbPolyFaceMesh"}, {"ROOF", "AcDbSolid"},
        {"GARDEN", "AcDbCircle"}, {"GARDEN", "AcDbArc"}, {"GARDEN", "AcDb3dPolyline"}, {"GARDEN", "AcDbText"},
        {"POND", "AcDbPolyFaceMesh"}, {"TERRAIN", "AcDbPolygonMesh"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    ASSERT_EQ(importFile(std::string(RASTOVA_FIXTURE_DIR).append("/dwf/").append(c.file)), 0u);
    std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
    for (const auto& [block, kind] : c.blockHolds)
      EXPECT_NE(std::find(blocks[block].begin(), blocks[block].end(), kind), blocks[block].end()) << block << " " << kind;
    if (std::string(c.file) == "pages.dwfx") {
      // Two pages, each on a layout of its own with its graphics.
      size_t pages = 0;
      for (const auto& [block, entities] : blocks)
        if (block.rfind("*PAPER_SPACE", 0) == 0 &&
            std::find(entities.begin(), entities.end(), "AcDbMText") != entities.end())
          ++pages;
      EXPECT_EQ(pages, 2u);
    }
    if (std::string(c.file) == "clips.dwfx") {
      // The image under the triangle shows a triangle of itself (closed, so its frame is whole); the
      // red band is half transparent.
      std::vector<size_t> imageClips;
      std::vector<OdUInt32> hatchTransparencies;
      dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
        if (OdSmartPtr<OdDbRasterImage> raster = OdSmartPtr<OdDbRasterImage>::cast(object.get()); !raster.isNull())
          imageClips.push_back(raster->clipBoundary().length());
        if (OdSmartPtr<OdDbHatch> hatch = OdSmartPtr<OdDbHatch>::cast(object.get()); !hatch.isNull())
          hatchTransparencies.push_back(hatch->fetchTransparency());
      });
      EXPECT_EQ(imageClips, (std::vector<size_t>{4}));
      EXPECT_EQ(std::count(hatchTransparencies.begin(), hatchTransparencies.end(), 0x02000080u), 1);
    }
    if (std::string(c.file) == "image_clips.dwfx") {
      // Each of the four images keeps one closed clip polygon that goes round all its pieces.
      std::vector<size_t> corners;
      dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
        OdSmartPtr<OdDbRasterImage> raster = OdSmartPtr<OdDbRasterImage>::cast(object.get());
        if (raster.isNull()) return;
        const OdArray<OdGeFlatPoint> clip = raster->clipBoundary();
        EXPECT_TRUE(raster->hasDisplayOption(OdDbRasterImage::kClip));
        ASSERT_GT(clip.length(), 2u);
        EXPECT_TRUE(clip.first().isEqualTo(clip.last()));
        corners.push_back(clip.length());
      });
      ASSERT_EQ(corners.size(), 4u);
      // Two squares, a ring and two triangles are bridged: more corners than any one figure has.
      for (size_t n : corners) EXPECT_GT(n, 8u);
    }
  }
}

// The converter's picture of each page of the fixtures (and of W2D streams, one of a page of
// 10^6 by 10^6 units) shows the colours of what the page holds, one picture per layout.
TEST(DwfFixturePicturesTest, EveryPageShowsItsGraphics) {
  struct Case {
    const char* file;
    const char* picture;
    std::vector<std::uint32_t> colours;  // 0xRRGGBB, each seen somewhere in the picture
  };
  const std::vector<Case> cases = {
      // Page one: the orange triangle, the yellow circle, the green curve; page two: blue lines.
      {"pages.dwfx", "pages_Layout3.png", {0xE04020, 0xF0C000, 0x008000}},
      {"pages.dwfx", "pages_Layout4.png", {0x0000FF}},
      // The W3D model: the red roof over the house, the green garden, the blue pond (a compressed
      // shell) and the purple terrain (a mesh).
      {"model.dwf", "model_Model.png", {0xB4281E, 0x008C00, 0x0000FF, 0x960096}},
      // A W2D stream of its own: a red line and a filled blue polygon.
      {"page.dwf", "page_Model.png", {0xFF0000, 0x0000FF}},
      // A page of 10^6 by 10^6 units: a red diagonal and a blue disc.
      {"huge.dwf", "huge_Model.png", {0xFF0000, 0x0000FF}},
  };
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "page.dwf",
                     dwftest::w2dStream("(Color 255,0,0,255)L 0,0 1000,500 (Color 0,0,255,255)(Fill on)"
                                        "Y 3 0,600 1000,600 500,1000"));
  apptest::writeFile(folder / "huge.dwf",
                     dwftest::w2dStream("(Color 255,0,0,255)L 0,0 1000000,1000000 (Color 0,0,255,255)(Fill on)"
                                        "R 500000,200000 100000"));
  const std::string settings = folder / "pages.qcf";
  apptest::writeFile(settings, "Begin InPutAreaPage\nSpaceType :4\nAreaType :0\nEnd InPutAreaPage\n"
                               "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                               "BackMode :0\nOutPutPx :1\nOutPixWidth :400\nOutPixHeight :300\n"
                               "End OutputFormatSetPage\n");
  std::string converted;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    if (converted != c.file) {
      converted = c.file;
      const std::string source =
          std::ifstream(folder / c.file) ? folder / c.file : std::string(RASTOVA_FIXTURE_DIR) + "/dwf/" + c.file;
      CRastovaApp app;
      std::ostringstream out, err;
      app.setOutputStreams(out, err);
      int status = -1;
      app.settings.startKit();
      app.runCommandLine({"/F", source, "/O", folder.path(), "/C", settings}, status);
      app.settings.stopKit();
      ASSERT_EQ(status, 0) << out.str() << err.str();
    }
    std::unique_ptr<GpImage> image = GpImage::load(folder / c.picture);
    ASSERT_TRUE(image);
    for (std::uint32_t colour : c.colours) {
      bool seen = false;
      for (int i = 0; i < image->width() * image->height() && !seen; ++i) {
        const std::uint32_t rgb = image->premultipliedData()[i] & 0xFFFFFF;
        seen = std::abs(int(rgb >> 16) - int(colour >> 16)) < 24 &&
               std::abs(int((rgb >> 8) & 0xFF) - int((colour >> 8) & 0xFF)) < 24 &&
               std::abs(int(rgb & 0xFF) - int(colour & 0xFF)) < 24;
      }
      EXPECT_TRUE(seen) << std::hex << colour;
    }
  }
}

}  // namespace dwf_fixture_files_test

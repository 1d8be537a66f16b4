// W3D streams: the stream reader on its own, and eModel sections imported into blocks.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "compat/dwf/W3dStream.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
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

// One shell as a publisher writes it: points plain or as samples of `bits` bits over their box,
// faces as a face list or as triangle strips, and the attributes that follow.
struct Shell {
  using Colour = std::array<float, 3>;
  Shell(std::vector<float> xyz_ = {}, std::vector<int> faces_ = {}, int bits_ = 0, bool strips_ = false,
        bool normals_ = false, std::vector<Colour> faceColours_ = {}, std::vector<std::pair<int, Colour>> some = {})
      : xyz(std::move(xyz_)), faces(std::move(faces_)), bits(bits_), strips(strips_), normals(normals_),
        faceColours(std::move(faceColours_)), someFaceColours(std::move(some)) {}
  std::vector<float> xyz;
  std::vector<int> faces;
  int bits = 0;
  bool strips = false;
  bool normals = false;  // one normal per point, written and skipped
  std::vector<std::array<float, 3>> faceColours;  // one per face (or strip), all of them
  std::vector<std::pair<int, std::array<float, 3>>> someFaceColours;  // face number and colour
};

// The opcodes of a W3D stream's body; `stream` puts the header, the file information and the
// compression around them.
class W3d {
 public:
  W3d& op(char c) { return raw(std::string(1, c)); }
  W3d& u8(int v) { return raw(std::string(1, char(v))); }
  W3d& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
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
  W3d& fs(const std::vector<float>& values) {
    for (float v : values) f(v);
    return *this;
  }
  W3d& i32s(const std::vector<int>& values) {
    for (int v : values) i32(v);
    return *this;
  }
  W3d& name(const std::string& n) { return u8(int(n.size())).raw(n); }
  W3d& raw(const std::string& b) {
    m_bytes += b;
    return *this;
  }
  // A geometry mask: a byte, two more with bit 0x80, one more with bit 0x800000.
  W3d& mask(std::uint32_t m, std::uint32_t value) {
    u8(int(value & 0xFF));
    if (m & 0x80) u16(int((value >> 8) & 0xFFFF));
    if (m & 0x800000) u8(int(value >> 24));
    return *this;
  }
  // Publishers tag every segment, so that the package's object data can name it.
  W3d& open(const std::string& n) { return op('(').name(n).op('q'); }
  W3d& close() { return op(')'); }
  W3d& line(std::initializer_list<float> six) { return op('l').fs(six); }
  W3d& box(std::initializer_list<float> six) { return op('B').u8(0).fs(six); }
  W3d& colour(std::uint32_t m, int r, int g, int b) { return op('~').mask(m, m).u8(r).u8(g).u8(b); }
  W3d& visibility(std::uint32_t m, std::uint32_t value) { return op('V').mask(m, m).mask(m, value); }
  // A 4x4 matrix by rows; its last column (0 0 0 1) is not written.
  W3d& matrix(std::initializer_list<float> sixteen) {
    std::vector<float> m(sixteen);
    op('%');
    for (int row = 0; row < 4; ++row) fs({m[4 * row], m[4 * row + 1], m[4 * row + 2]});
    return *this;
  }
  // A camera '>' of the segment, or a view '}' with its name.
  W3d& camera(char opcode, int projection, std::initializer_list<float> eleven, const std::string& viewName = "") {
    op(opcode).u8(projection).fs(eleven);
    for (int bit : {0x4, 0x8, 0x10})
      if (projection & bit) f(0.5f);
    return opcode == '}' ? name(viewName) : *this;
  }
  W3d& shell(const Shell& s) {
    const int n = int(s.xyz.size() / 3);
    const bool attributes = s.normals || !s.faceColours.empty() || !s.someFaceColours.empty();
    op('S').u8(0x10 | (s.bits ? 0x01 : 0) | (s.strips ? 0x04 : 0) | (attributes ? 0x08 : 0)).u8(0).i32(n);
    if (s.bits) {
      std::vector<float> box = {s.xyz[0], s.xyz[1], s.xyz[2], s.xyz[0], s.xyz[1], s.xyz[2]};
      for (size_t i = 0; i < s.xyz.size(); ++i) {
        box[i % 3] = std::min(box[i % 3], s.xyz[i]);
        box[3 + i % 3] = std::max(box[3 + i % 3], s.xyz[i]);
      }
      const double top = double((std::uint64_t(1) << s.bits) - 1);
      std::vector<std::uint32_t> samples;
      for (size_t i = 0; i < s.xyz.size(); ++i) {
        const double span = box[3 + i % 3] - box[i % 3];
        samples.push_back(span > 0 ? std::uint32_t(std::lround((s.xyz[i] - box[i % 3]) / span * top)) : 0);
      }
      const std::string packed = pack(samples, s.bits);
      u8(1).fs(box).u8(s.bits).i32(std::int64_t(packed.size())).raw(packed);
    } else {
      fs(s.xyz);
    }
    i32(std::int64_t(s.faces.size())).i32s(s.faces);
    if (!attributes) return *this;
    if (s.normals) {
      u8(17);
      for (int i = 0; i < n; ++i) fs({0, 0, 1});
    }
    if (!s.faceColours.empty()) {
      u8(33);
      for (const auto& c : s.faceColours) fs({c[0], c[1], c[2]});
    }
    if (!s.someFaceColours.empty()) {
      u8(34).i32(std::int64_t(s.someFaceColours.size()));
      // Face numbers take a byte while there are fewer than 256 faces.
      for (const auto& [face, c] : s.someFaceColours) u8(face);
      for (const auto& [face, c] : s.someFaceColours) fs({c[0], c[1], c[2]});
    }
    return u8(0);
  }
  // Samples of `bits` bits, most significant bit first, padded to a whole byte.
  static std::string pack(const std::vector<std::uint32_t>& values, int bits) {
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
    return packed;
  }
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

std::string zlibDeflate(const std::string& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            uLong(data.size()), 9);
  out.resize(size);
  return out;
}

// Deflated and flushed, but without the end of the zlib stream.
std::string zlibFlushedWithoutEnd(const std::string& data) {
  z_stream z{};
  deflateInit(&z, 9);
  std::string out(compressBound(uLong(data.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_SYNC_FLUSH);
  out.resize(size_t(z.total_out));
  deflateEnd(&z);
  return out;
}

enum class Packing { kZlib, kRawDeflate, kNone };

// The stream around the body as a publisher writes it: the header comment with the version, the
// file information, the body deflated up to the end of compression, the end mark.
std::string stream(const W3d& body, int version = 1155, Packing packing = Packing::kZlib) {
  char header[32];
  std::snprintf(header, sizeof header, ";; W3D V%d.%02d \n", version / 100, version % 100);
  std::string out = W3d().raw(header).op('I').i32(0).bytes();
  if (packing == Packing::kNone) return out + body.bytes() + std::string(1, '\0');
  const std::string inner = body.bytes() + "z";
  return out + "Z" + (packing == Packing::kZlib ? zlibDeflate(inner) : dwftest::deflated(inner)) + std::string(1, '\0');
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

// The line handler also keeps where the line starts: a form read with a byte too many or too few
// puts the line after it elsewhere.
class KeptLine : public TK_Line {
 public:
  KeptLine(std::string* log, std::vector<TK_Point3>* starts) : m_log(log), m_starts(starts) {}
  TK_Status Execute(BStreamFileToolkit&) override {
    *m_log += 'l';
    m_starts->push_back(m_points[0]);
    return TK_Normal;
  }

 private:
  std::string* m_log;
  std::vector<TK_Point3>* m_starts;
};

struct Parsed {
  TK_Status last = TK_Normal;
  std::string executed;
  std::vector<TK_Point3> lineStarts;
  int version = 0;
  W3dStop stop;
  bool stopped = false;
  std::map<std::string, size_t> leftOut;
  bool pending = false;
};

Parsed parse(const std::string& bytes, size_t chunk, size_t inflateLimit = BStreamFileToolkit::kMaxInflated) {
  Parsed out;
  BStreamFileToolkit tk;
  tk.SetInflateLimit(inflateLimit);
  tk.SetOpcodeHandler('(', new Noting<TK_Open_Segment>(&out.executed));
  tk.SetOpcodeHandler(')', new Noting<TK_Close_Segment>(&out.executed));
  tk.SetOpcodeHandler('l', new KeptLine(&out.executed, &out.lineStarts));
  tk.SetOpcodeHandler('L', new Noting<TK_Polypoint>(&out.executed, 'L'));
  tk.SetOpcodeHandler('S', new Noting<TK_Shell>(&out.executed));
  for (size_t at = 0; at < bytes.size() && out.last == TK_Normal; at += chunk)
    out.last = tk.ParseBuffer(bytes.data() + at, int(std::min(chunk, bytes.size() - at)));
  out.version = tk.GetVersion();
  if (const W3dStop* stop = tk.Stopped()) out.stop = *stop, out.stopped = true;
  out.leftOut = tk.LeftOut();
  out.pending = tk.Pending();
  return out;
}

TEST(W3dStreamTest, StreamsAreReadAsPublishersWriteThemWhateverTheBuffers) {
  const W3d body = W3d()
                       .open("model")
                       .box({0, 0, 0, 1, 1, 1})
                       .line({0, 0, 0, 1, 1, 1})
                       .op('q')
                       .op('L')
                       .i32(3)
                       .fs({0, 0, 0, 1, 0, 0, 1, 1, 0})
                       .close();
  for (Packing packing : {Packing::kZlib, Packing::kRawDeflate, Packing::kNone})
    for (size_t chunk : {size_t(1), size_t(5), size_t(16384)}) {
      SCOPED_TRACE(int(packing) * 100000 + int(chunk));
      const Parsed p = parse(stream(body, 1155, packing), chunk);
      EXPECT_EQ(p.last, TK_Complete);
      EXPECT_EQ(p.executed, "(lL)");
      EXPECT_EQ(p.version, 1155);
      EXPECT_FALSE(p.stopped);
    }
  // What follows the deflated run is read as it is.
  const std::string head = W3d().raw(";; W3D V12.00 \n").op('I').i32(0).bytes();
  const Parsed p = parse(
      head + "Z" + zlibDeflate(W3d().open("A").bytes() + "z") + W3d().line({1, 2, 3, 4, 5, 6}).close().u8(0).bytes(),
      7);
  EXPECT_EQ(p.last, TK_Complete);
  EXPECT_EQ(p.executed, "(l)");
  EXPECT_EQ(p.version, 1200);
  // A deflated run flushed without its end has lost nothing: the stream is not cut short; one cut
  // inside an opcode is.
  const std::string flushed =
      ";; W3D V11.55 \nZ" + zlibFlushedWithoutEnd(W3d().open("A").line({0, 0, 0, 1, 1, 1}).bytes());
  const std::string cut = ";; W3D V11.55 \nZ" + zlibFlushedWithoutEnd(W3d().open("A").line({0, 0, 0, 1}).bytes());
  for (const auto& [bytes, pending] : {std::make_pair(flushed, false), std::make_pair(cut, true)}) {
    const Parsed q = parse(bytes, 16384);
    EXPECT_EQ(q.last, TK_Normal);
    EXPECT_EQ(q.executed, pending ? "(" : "(l");
    EXPECT_EQ(q.pending, pending);
  }
}

// Each attribute's form takes exactly its bytes: the line after it starts where it was written.
TEST(W3dStreamTest, AttributeFormsTakeTheirBytes) {
  struct Case {
    const char* what;
    W3d attribute;
    int version;
  };
  const std::vector<Case> cases = {
      {"a colour for faces", W3d().colour(0x01, 10, 20, 30), 1155},
      {"a colour with an extended mask", W3d().colour(0x80 | 0x8000 | 0x01, 1, 2, 3), 1155},
      {"a colour with a mask of four bytes", W3d().colour(0x800080 | 0x01, 1, 2, 3), 1155},
      {"a visibility", W3d().visibility(0x07, 0x05), 1155},
      {"a visibility with an extended mask", W3d().visibility(0x83, 0x02), 1155},
      {"a modelling matrix", W3d().matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}), 1155},
      {"a texture matrix", W3d().op('$').fs({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), 1155},
      {"a line weight", W3d().op('=').f(2), 1155},
      {"a line weight in other units", W3d().op('=').f(-2).u8(3), 1155},
      {"enumerated attributes", W3d().op('h').u8(1).op('P').u8(2).op('@').u8(3).op('*').u8(4), 1155},
      {"an include, before conditions", W3d().op('<').name("?Include Library/part"), 1100},
      {"an include and its condition", W3d().op('<').name("?Include Library/part").name("red"), 1155},
      {"a style and no condition", W3d().op('{').name("?Style Library/red").name(""), 1200},
      {"a box and a sphere", W3d().op('B').u8(0).fs({0, 0, 0, 1, 1, 1}).op('b').u8(1).fs({0, 0, 0, 2}), 1155},
      {"a camera", W3d().camera('>', 0, {0, 0, 10, 0, 0, 0, 0, 1, 0, 4, 3}), 1155},
      {"a camera with oblique angles and a near limit", W3d().camera('>', 0x1C | 1, {0, 0, 10, 0, 0, 0, 0, 1, 0, 4, 3}),
       1155},
      {"a view", W3d().camera('}', 1, {0, 0, 10, 0, 0, 0, 0, 1, 0, 4, 3}, "default"), 1155},
      {"user options", W3d().op('U').u16(300).raw(std::string(300, 'u')), 1155},
      {"user indices", W3d().op('n').i32(2).i32s({1, 2, 30, 40}), 1155},
      {"a user value, keys and a priority", W3d().op('v').i32(7).op('K').i32(8).op('k').i32(9).op('0').i32(1), 1155},
      {"user data", W3d().op('[').i32(3).raw("abc").op(']'), 1155},
      {"XML data", W3d().op('\x18').i32(5).raw("<a/>\n"), 1155},
      {"a comment", W3d().op(';').raw("made by hand\n"), 1155},
      {"lights and a marker", W3d().op('d').fs({0, 0, 1}).op('.').fs({1, 1, 1}).op('X').fs({2, 2, 2}), 1155},
      {"a window and clips",
       W3d().op('W').fs({-1, 1, -1, 1}).op('o').u8(0).fs({0, 1, 0, 1}).op('O').u8(0).i32(1).fs({1, 2, 3}), 1155},
      {"a text font of names, size and rotation", W3d().op('F').u8(0x13).u8(0x13).name("Arial").f(2).u8(0).f(90), 1155},
      {"a text font of an extended mask",
       W3d().op('F').u8(0x80 | 0x40 | 0x02).u8(0x08 | 0x20).u8(0x80 | 0x40 | 0x02).u8(0x08 | 0x20).f(3).u8(0).f(0.8f),
       1155},
      {"texts",
       W3d().op('T').fs({1, 1, 0}).i32(2).raw("ab").op('x').fs({1, 1, 0}).u8(5).i32(4).raw(std::string("a\0b\0", 4)),
       1155},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const W3d body = W3d().open("S").raw(c.attribute.bytes()).line({1, 2, 3, 4, 5, 6}).close();
    const Parsed p = parse(stream(body, c.version), 4096);
    EXPECT_EQ(p.last, TK_Complete) << p.stop.what;
    EXPECT_EQ(p.executed, "(l)");
    ASSERT_EQ(p.lineStarts.size(), 1u);
    EXPECT_EQ(p.lineStarts[0].x, 1);
    EXPECT_EQ(p.lineStarts[0].y, 2);
    EXPECT_EQ(p.lineStarts[0].z, 3);
  }
}

// What cannot be read stops the stream and says so, as a part that is not read or as damage; a
// part whose size is known is skipped, counted, and the stream goes on.
TEST(W3dStreamTest, StopsSayWhatWasNotRead) {
  struct Case {
    const char* what;
    std::string bytes;
    TK_Status last;
    std::string executed;
    std::string stop;  // empty: the stream did not stop
    bool damaged;
    std::map<std::string, size_t> leftOut;
    // Stopped at a limit of the reader, which is no damage.
    bool limit = false;
  };
  std::string bomb(4 << 20, ' ');
  auto s = [](const W3d& body) { return stream(body); };
  const W3d plain = W3d().op('S').u8(0x10).u8(0);
  const std::vector<Case> cases = {
      {"display heuristics",
       s(W3d().open("A").op('H').u16(3).u16(1).line({0, 0, 0, 1, 1, 1}).close()),
       TK_Error,
       "(",
       "display heuristics",
       false,
       {}},
      {"an opcode nobody knows",
       s(W3d().open("A").op('\x03').close()),
       TK_Error,
       "(",
       "an opcode that is not known",
       false,
       {}},
      {"material colours", s(W3d().open("A").op('"').u8(1).close()), TK_Error, "(", "material colours", false, {}},
      {"a bounding volume of no known kind",
       s(W3d().op('B').u8(7).fs({0, 0, 0, 1, 1, 1})),
       TK_Error,
       "",
       "bounding volumes of unknown kinds",
       false,
       {}},
      // The shell is kept as read up to its attribute; what follows cannot be found.
      {"a shell with compressed normals",
       s(W3d()
             .open("A")
             .op('S')
             .u8(0x18)
             .u8(0)
             .i32(3)
             .fs({0, 0, 0, 1, 0, 0, 0, 1, 0})
             .i32(4)
             .i32s({3, 0, 1, 2})
             .u8(1)
             .u8(0)
             .close()),
       TK_Error,
       "(S",
       "shells with compressed normals",
       false,
       {}},
      // A shell coded by its connectivity is skipped by its size; the line after it is read.
      {"a shell coded by its connectivity",
       s(W3d().open("A").op('S').u8(0x12).u8(0).i32(5).raw("coded").line({0, 0, 0, 1, 1, 1}).close()),
       TK_Complete,
       "(Sl)",
       "",
       false,
       {{"shells stored in a compressed form", 1}}},
      {"a shell coded by its connectivity, with attributes",
       s(W3d().open("A").op('S').u8(0x1A).u8(0).i32(5).raw("coded").u8(17).line({0, 0, 0, 1, 1, 1}).close()),
       TK_Error,
       "(S",
       "shells stored in a compressed form, with attributes",
       false,
       {{"shells stored in a compressed form", 1}}},
      {"a box standing for a shell",
       s(W3d().op('S').u8(0x30).u8(0).fs({0, 0, 0, 1, 1, 1}).line({0, 0, 0, 1, 1, 1})),
       TK_Complete,
       "Sl",
       "",
       false,
       {{"bounding boxes standing for shells", 1}}},
      {"a later pass over a shell",
       s(W3d().op('S').u8(0x00).i32(0).u8(0).i32(1).fs({0, 0, 0}).i32(0).line({0, 0, 0, 1, 1, 1})),
       TK_Complete,
       "Sl",
       "",
       false,
       {{"later passes over shells", 1}}},
      {"points packed by another scheme",
       s(W3d()
             .op('S')
             .u8(0x11)
             .u8(0)
             .i32(1)
             .u8(9)
             .fs({0, 0, 0, 1, 1, 1})
             .u8(8)
             .i32(3)
             .raw("abc")
             .i32(0)
             .line({0, 0, 0, 1, 1, 1})),
       TK_Complete,
       "Sl",
       "",
       false,
       {{"shells whose points are packed in another form", 1}}},
      {"no header comment",
       W3d().open("A").close().u8(0).bytes(),
       TK_Error,
       "",
       "data that is not a W3D stream",
       true,
       {}},
      {"a count past the limit",
       s(W3d().op('L').i32(0x7FFFFFFF)),
       TK_Error,
       "",
       "a count of 2147483647, more than the 4194304 this reader takes in polylines",
       false,
       {},
       true},
      {"a negative count", s(W3d().op('L').i32(-5)), TK_Error, "", "a count out of range in polylines", true, {}},
      {"2^31 points in a shell",
       s(W3d(plain).i32(std::int64_t(1) << 31)),
       TK_Error,
       "",
       "a count out of range in shells",
       true,
       {}},
      // A count beyond the stream waits for data that never comes: nothing is read past the end.
      {"a count beyond the stream",
       W3d().raw(";; W3D V11.55 \n").line({0, 0, 0, 1, 1, 1}).op('L').i32(1000).fs({1, 2, 3}).bytes(),
       TK_Normal,
       "l",
       "",
       false,
       {}},
      {"a deflated run past its limit",
       W3d().raw(";; W3D V11.55 \n").raw("Z" + zlibDeflate(bomb)).bytes(),
       TK_Error,
       "",
       "deflated data that inflate to more than 1048576 bytes, the most this reader takes",
       false,
       {},
       true},
      {"damaged deflated data",
       W3d().raw(";; W3D V11.55 \nZ\x78\x9c\xff\xff\xff\xff").bytes(),
       TK_Error,
       "",
       "damaged deflated data",
       true,
       {}},
      {"shell samples of no bits",
       s(W3d().op('S').u8(0x11).u8(0).i32(1).u8(1).fs({0, 0, 0, 1, 1, 1}).u8(0).i32(0).i32(0)),
       TK_Error,
       "",
       "a shell's points of 0 bits in shells",
       true,
       {}},
      {"shell samples of 32 bits",
       s(W3d()
             .op('S')
             .u8(0x11)
             .u8(0)
             .i32(1)
             .u8(1)
             .fs({0, 0, 0, 1, 1, 1})
             .u8(32)
             .i32(12)
             .raw(std::string(12, '\0'))
             .i32(0)),
       TK_Error,
       "",
       "a shell's points of 32 bits in shells",
       true,
       {}},
      {"shell samples fewer than the points",
       s(W3d().op('S').u8(0x11).u8(0).i32(4).u8(1).fs({0, 0, 0, 1, 1, 1}).u8(8).i32(3).raw("abc").i32(0)),
       TK_Error,
       "",
       "a shell's points shorter than their count in shells",
       true,
       {}},
      {"a strip of two points",
       s(W3d().op('S').u8(0x14).u8(0).i32(0).i32(3).i32s({2, 0, 1})),
       TK_Error,
       "",
       "a shell's triangle strip of a bad length in shells",
       true,
       {}},
      {"a strip running past the list",
       s(W3d().op('S').u8(0x14).u8(0).i32(0).i32(3).i32s({5, 0, 1})),
       TK_Error,
       "",
       "a shell's triangle strip of a bad length in shells",
       true,
       {}},
      {"a colour for a face the shell lacks",
       s(W3d()
             .op('S')
             .u8(0x18)
             .u8(0)
             .i32(3)
             .fs({0, 0, 0, 1, 0, 0, 0, 1, 0})
             .i32(4)
             .i32s({3, 0, 1, 2})
             .u8(34)
             .i32(1)
             .u8(5)
             .fs({1, 0, 0})
             .u8(0)),
       TK_Error,
       "",
       "a shell's face colour for a face it does not have in shells",
       true,
       {}},
      {"user data without its end mark",
       s(W3d().op('[').i32(2).raw("ab").op('l')),
       TK_Error,
       "",
       "user data without its end mark in user data",
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed p = parse(c.bytes, 4096, 1 << 20);
    EXPECT_EQ(p.last, c.last);
    EXPECT_EQ(p.executed, c.executed);
    EXPECT_EQ(p.stopped, !c.stop.empty());
    EXPECT_EQ(p.stop.what, c.stop);
    EXPECT_EQ(p.stop.damaged, c.damaged);
    EXPECT_EQ(p.stop.limit, c.limit);
    EXPECT_EQ(p.leftOut, c.leftOut);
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
    Shell shell;
    std::vector<float> points;  // x, y, z of each
    std::vector<int> faces;
    std::vector<int> flags;  // per face entry
  };
  const std::vector<float> square = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
  const std::vector<Case> cases = {
      {"plain points and faces", {square, {4, 0, 1, 2, 3}}, square, {4, 0, 1, 2, 3}, {}},
      // Samples of 4 bits over the box (-8, 0, 2) to (7, 30, 2): 15 steps of 1 in x, of 2 in y.
      {"points of 4-bit samples",
       {{-8, 0, 2, 7, 30, 2, 0, 6, 2}, {3, 0, 1, 2}, 4},
       {-8, 0, 2, 7, 30, 2, 0, 6, 2},
       {3, 0, 1, 2},
       {}},
      // Samples of 11 bits do not end on a byte: the last byte is padded.
      {"points of 11-bit samples",
       {{0, 0, 0, 2047, 4094, 1, 1, 2, 0}, {}, 11},
       {0, 0, 0, 2047, 4094, 1, 1, 2, 0},
       {},
       {}},
      {"points of 31-bit samples", {{0, 0, 0, 1, 1, 1}, {}, 31}, {0, 0, 0, 1, 1, 1}, {}, {}},
      // A strip 0 1 2 3 4 gives (0 1 2), (2 1 3) turned to keep the winding, and (2 3 4).
      {"a triangle strip",
       {{0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0}, {5, 0, 1, 2, 3, 4}, 0, true},
       {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0},
       {3, 0, 1, 2, 3, 2, 1, 3, 3, 2, 3, 4},
       {}},
      // A negative count is a fan round its first point.
      {"a triangle fan",
       {{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {-4, 0, 1, 2, 3}, 0, true},
       {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
       {3, 0, 1, 2, 3, 0, 2, 3},
       {}},
      // The degenerate triangle (3 1 3) is left out; each strip's colour goes to every triangle
      // the strip gives.
      {"coloured strips with a degenerate triangle",
       {square, {4, 0, 1, 3, 3, 3, 3, 1, 2}, 0, true, false, {{1, 0, 0}, {0, 0, 0}}},
       square,
       {3, 0, 1, 3, 3, 3, 1, 2},
       {1, 1}},
      {"strips, 1-bit points, normals and one strip's colour",
       {square, {4, 0, 1, 3, 2}, 1, true, true, {}, {{0, {0, 0, 1}}}},
       square,
       {3, 0, 1, 3, 3, 3, 1, 2},
       {1, 1}},
      // Colours are per face: the hole after the first face has none of its own, and the second
      // face's colour goes to the second face.
      {"a face with a hole, then a face, the second coloured",
       {square, {3, 0, 1, 2, -3, 0, 2, 3, 3, 1, 2, 3}, 0, false, true, {}, {{1, {1, 0, 0}}}},
       square,
       {3, 0, 1, 2, -3, 0, 2, 3, 3, 1, 2, 3},
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TK_Status last = TK_Normal;
    const std::vector<TK_Shell> shells = shellsOf(stream(W3d().shell(c.shell)), last);
    EXPECT_EQ(last, TK_Complete);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_TRUE(shells[0].m_has_geometry);
    std::vector<float> points;
    for (const TK_Point3& p : shells[0].m_points) points.insert(points.end(), {p.x, p.y, p.z});
    ASSERT_EQ(points.size(), c.points.size());
    for (size_t i = 0; i < points.size(); ++i)
      EXPECT_NEAR(points[i], c.points[i], 1e-6 * std::max(1.0f, std::fabs(c.points[i]))) << i;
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
  OdUInt32 importModel(const W3d& body) { return importBytes(modelPackage(stream(body))); }
};

TEST_F(W3dImportTest, SegmentsBecomeNestedBlocks) {
  const W3d body = W3d()
                       .open("A")
                       .box({0, 0, 0, 20, 10, 10})
                       .matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1})
                       .open("B")
                       .matrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})
                       .line({1, 1, 0, 2, 1, 0})
                       .close()
                       .open("")
                       .line({0, 0, 0, 0, 1, 0})
                       .close()
                       .close()
                       // Library segments are definitions only: as publishers name them, and as
                       // their block names spell them.
                       .open("?Include Library")
                       .open("Bolt")
                       .line({0, 0, 0, 5, 0, 0})
                       .close()
                       .close()
                       .open("_Include Library_/parts/nut")
                       .line({0, 0, 0, 3, 0, 0})
                       .close()
                       // Names with characters a block name may not hold still make blocks.
                       .open("Part<1>:2")
                       .line({0, 0, 0, 1, 0, 0})
                       .close()
                       .open("C")
                       // By the library's path, in any letter case; by the key of its state.
                       .op('<')
                       .name("?include library/BOLT")
                       .name("")
                       .op('<')
                       .name("_Include Library_/parts/nut")
                       .name("")
                       // C includes itself: a block that holds itself is never made.
                       .op('<')
                       .name("C")
                       .name("")
                       .close();
  ASSERT_EQ(importModel(body), 0u);
  std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
  EXPECT_EQ(blocks["*MODEL_SPACE"],
            (std::vector<std::string>{"AcDbBlockReference", "AcDbBlockReference", "AcDbBlockReference"}));
  EXPECT_EQ(blocks["A"], (std::vector<std::string>{"AcDbBlockReference", "AcDbBlockReference"}));
  EXPECT_EQ(blocks["B"], (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(blocks["_INCLUDE LIBRARY"], (std::vector<std::string>{"AcDbBlockReference"}));
  EXPECT_EQ(blocks["BOLT"], (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(blocks["_INCLUDE LIBRARY__PARTS_NUT"], (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(blocks["C"], (std::vector<std::string>{"AcDbBlockReference", "AcDbBlockReference"}));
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
  const W3d body = W3d()
                       .open("S")
                       .line({0, 0, 0, 1, 0, 0})
                       .line({0, 0, 0, 0, 1, 0})
                       // The matrix after two lines moves them too.
                       .matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1})
                       // Lines and edges orange; faces hidden, edges and lines shown.
                       .colour(0x04 | 0x02, 255, 127, 0)
                       .visibility(0x07, 0x06)
                       .line({0, 0, 0, 1, 1, 0})
                       .op('G')
                       .i32(4)
                       .fs({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})
                       .op('c')
                       .fs({0, 0, 0, 1, 1, 0, 2, 2, 0})
                       .shell({{0, 0, 0, 2, 0, 0, 3, 1, 0, 2, 2, 0, 0, 2, 0, -1, 1, 0}, {6, 0, 1, 2, 3, 4, 5}, 12})
                       .close();
  ASSERT_EQ(importModel(body), 0u);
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
  EXPECT_EQ(solids[0]->effectiveVisibility(), 1);
  EXPECT_EQ(lines[2]->effectiveVisibility(), 0);
}

TEST_F(W3dImportTest, ShellFacesAreKeptOrTriangulated) {
  struct Case {
    const char* what;
    std::vector<float> points;
    std::vector<int> faces;
    int records;
  };
  const std::vector<float> squares = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 3, 3, 0, 7, 3, 0, 7, 7, 0, 3, 7, 0};
  const std::vector<Case> cases = {
      {"a quadrilateral stays one face", squares, {4, 0, 1, 2, 3}, 1},
      {"a pentagon is three triangles", {0, 0, 0, 2, 0, 0, 3, 1, 0, 1, 3, 0, -1, 1, 0}, {5, 0, 1, 2, 3, 4}, 3},
      {"a square with a square hole is the ring's triangles", squares, {4, 0, 1, 2, 3, -4, 4, 5, 6, 7}, 8},
      {"a face naming a point that does not exist is skipped", squares, {3, 0, 1, 99, 3, 0, 1, 2}, 1},
      {"a face running past the list ends it", squares, {3, 0, 1, 2, 9, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importModel(W3d().open("S").shell({c.points, c.faces}).close()), 0u);
    const auto meshes = entitiesIn<OdDbPolyFaceMesh>("S");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->numFaces(), c.records);
  }
}

// Stored floats outside the range of what they become are taken within it before a cast: face
// colours that are no number or past 0 to 1, a text font turned 1e30 degrees.
TEST_F(W3dImportTest, StoredNumbersPastTheirRangeAreTakenWithinItBeforeTheirCasts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> square = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
  const W3d body = W3d()
                       .open("S")
                       .shell({square, {3, 0, 1, 2, 3, 0, 2, 3}, 0, false, false, {{nan, 0.5f, 3}, {1e30f, -1e30f, 0}}})
                       .op('F')
                       .u8(0x11)
                       .u8(0x11)
                       .name("Arial")
                       .f(1e30f)
                       .op('T')
                       .fs({1, 1, 0})
                       .i32(2)
                       .raw("ab")
                       .close();
  ASSERT_EQ(importModel(body), 0u);
  EXPECT_EQ(entitiesIn<OdDbPolyFaceMesh>("S").size(), 1u);
  EXPECT_EQ(entitiesByBlock()["S"].size(), 2u) << ::testing::PrintToString(entitiesByBlock()["S"]);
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
    return W3d().op(op).i32(std::int64_t(xyz.size() / 3)).fs(xyz);
  };
  const std::vector<Case> cases = {
      {"a line", W3d().line({1, 2, 3, 4, 6, 3}), {"AcDbLine"}, {1, 2, 3}, {4, 6, 3}},
      {"a polyline", pointsOf('L', {0, 0, 0, 5, 0, 1, 5, 4, 2}), {"AcDb3dPolyline"}, {0, 0, 0}, {5, 4, 2}},
      {"a polygon of four points: its outline and a solid",
       pointsOf('G', {0, 0, 0, 6, 0, 0, 6, 3, 0, 0, 3, 0}),
       {"AcDb3dPolyline", "AcDbSolid"},
       {0, 0, 0},
       {6, 3, 0}},
      {"a polygon of six points: its outline",
       pointsOf('G', {0, 0, 0, 2, 0, 0, 3, 1, 0, 2, 2, 0, 0, 2, 0, -1, 1, 0}),
       {"AcDb3dPolyline"},
       {-1, 0, 0},
       {3, 2, 0}},
      // Through (0 0), (1 1), (2 0): centre (1 0), radius 1.
      {"a circle", W3d().op('C').fs({0, 0, 0, 1, 1, 0, 2, 0, 0}), {"AcDbCircle"}, {0, -1, 0}, {2, 1, 0}},
      // From (1 0) over (0 1) to (-1 0): the upper half only.
      {"a circular arc", W3d().op('c').fs({1, 0, 0, 0, 1, 0, -1, 0, 0}), {"AcDbArc"}, {-1, 0, 0}, {1, 1, 0}},
      {"a circular arc the other way round",
       W3d().op('c').fs({-1, 0, 0, 0, -1, 0, 1, 0, 0}),
       {"AcDbArc"},
       {-1, -1, 0},
       {1, 0, 0}},
      {"a circular arc of collinear points",
       W3d().op('c').fs({0, 0, 0, 1, 1, 0, 3, 3, 0}),
       {"AcDbLine"},
       {0, 0, 0},
       {3, 3, 0}},
      {"an ellipse, filled",
       W3d().op('E').fs({1, 1, 0, 2, 0, 0, 0, 1, 0}),
       {"AcDbEllipse", "AcDbHatch"},
       {-1, 0, 0},
       {3, 2, 0}},
      {"an ellipse whose minor axis is the longer",
       W3d().op('E').fs({0, 0, 0, 1, 0, 0, 0, 2, 0}),
       {"AcDbEllipse", "AcDbHatch"},
       {-1, -1, 0},
       {1, 1, 0}},
      // A quarter turn from the major axis: from (2 0) to (0 1).
      {"an elliptical arc",
       W3d().op('e').fs({0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0.25f}),
       {"AcDbEllipse"},
       {0, 0, 0},
       {2, 1, 0}},
      // Its angles are fractions of a turn: the whole turns before the start go, the sweep stays.
      {"an elliptical arc a million turns on",
       W3d().op('e').fs({0, 0, 0, 2, 0, 0, 0, 1, 0, 1e6f, 1e6f + 0.25f}),
       {"AcDbEllipse"},
       {0, 0, 0},
       {2, 1, 0}},
      {"an elliptical arc of 1e30 turns is the whole ellipse",
       W3d().op('e').fs({0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 1e30f}),
       {"AcDbEllipse"},
       {-2, -1, 0},
       {2, 1, 0}},
      {"an elliptical arc of angles that are no numbers is left out",
       W3d().op('e').fs({0, 0, 0, 2, 0, 0, 0, 1, 0, 0, std::numeric_limits<float>::quiet_NaN()}),
       {},
       {},
       {}},
      {"a rational NURBS curve with its knots",
       W3d().op('N').u8(1 | 2).u8(1).i32(3).fs({0, 0, 0, 4, 0, 0, 4, 2, 0}).fs({1, 1, 1}).fs({0, 0, 0.5f, 1, 1}),
       {"AcDbSpline"},
       {0, 0, 0},
       {4, 2, 0}},
      {"a NURBS curve with its start and end",
       W3d().op('N').u8(4 | 8).u8(1).i32(2).fs({0, 0, 0, 4, 0, 0}).fs({0, 1}),
       {"AcDbSpline"},
       {0, 0, 0},
       {4, 0, 0}},
      {"a shell of one quadrilateral",
       W3d().shell({{0, 0, 0, 3, 0, 0, 3, 2, 1, 0, 2, 1}, {4, 0, 1, 2, 3}}),
       {"AcDbPolyFaceMesh"},
       {0, 0, 0},
       {3, 2, 1}},
      {"a shell of quantized points in strips",
       W3d().shell({{0, 0, 0, 3, 0, 0, 3, 2, 1, 0, 2, 1}, {4, 0, 1, 3, 2}, 1, true}),
       {"AcDbPolyFaceMesh"},
       {0, 0, 0},
       {3, 2, 1}},
      {"a mesh of 2 by 3 points",
       W3d().op('M').i32(2).i32(3).fs({0, 0, 0, 1, 0, 1, 2, 0, 0, 0, 1, 0, 1, 1, 1, 2, 1, 0}),
       {"AcDbPolygonMesh"},
       {0, 0, 0},
       {2, 1, 1}},
      {"a mesh of one row has no faces", W3d().op('M').i32(1).i32(3).fs({0, 0, 0, 1, 0, 1, 2, 0, 0}), {}, {}, {}},
      {"markers, lights and a NURBS surface draw nothing",
       W3d().op('X').fs({1, 1, 1}).op('d').fs({0, 0, 1}).op('A').u8(0).u8(1).u8(1).i32(2).i32(2).fs(
           {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}),
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // A segment that draws nothing fails its model: the line in a segment of its own keeps it drawn.
    ASSERT_EQ(importModel(W3d().open("S").raw(c.body.bytes()).close().open("T").line({0, 0, 0, 1, 0, 0}).close()), 0u);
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
    EXPECT_TRUE(extents.minPoint().isEqualTo(c.low, OdGeTolerance(1e-4, 1e-4)))
        << extents.minPoint().x << " " << extents.minPoint().y << " " << extents.minPoint().z;
    EXPECT_TRUE(extents.maxPoint().isEqualTo(c.high, OdGeTolerance(1e-4, 1e-4)))
        << extents.maxPoint().x << " " << extents.maxPoint().y << " " << extents.maxPoint().z;
  }
}

TEST_F(W3dImportTest, ShellPolygonsAndMeshesKeepTheirShape) {
  // A box of quantized corners as six strips of two triangles, the top one red.
  Shell box{{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 0, 0, 2, 4, 0, 2, 4, 4, 2, 0, 4, 2},
            {4, 0, 3, 1, 2, 4, 4, 5, 7, 6, 4, 0, 1, 4, 5, 4, 1, 2, 5, 6, 4, 2, 3, 6, 7, 4, 3, 0, 7, 4},
            1,
            true,
            true,
            {},
            {{1, {1, 0, 0}}}};
  const W3d body = W3d()
                       .open("S")
                       // Faces are green, but a face's own colour outranks the segment's.
                       .colour(0x01, 0, 255, 0)
                       .shell(box)
                       .op('q')
                       .op('G')
                       .i32(5)
                       .fs({0, 0, 0, 2, 0, 0, 2, 2, 0, 1, 3, 0, 0, 2, 0})
                       .op('M')
                       .i32(3)
                       .i32(2)
                       .fs({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 0, 2, 0, 1, 2, 0})
                       .close();
  ASSERT_EQ(importModel(body), 0u);
  const auto meshes = entitiesIn<OdDbPolyFaceMesh>("S");
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0]->numVertices(), 8);
  EXPECT_EQ(meshes[0]->numFaces(), 12);
  std::vector<OdGePoint3d> corners;
  std::vector<std::vector<int>> faces;
  std::vector<OdUInt8> red;
  for (OdDbObjectIteratorPtr it = meshes[0]->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr part = it->openCurrent();
    if (OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::tryCast(part.get()); !v.isNull())
      corners.push_back(v->fetchPosition());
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
  Shell grid;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) grid.xyz.insert(grid.xyz.end(), {float(x), float(y), 0});
  for (int y = 0; y + 1 < rows; ++y)
    for (int x = 0; x + 1 < columns; ++x) {
      const int a = y * columns + x;
      grid.faces.insert(grid.faces.end(), {4, a, a + 1, a + columns + 1, a + columns});
    }
  grid.bits = 16;
  ASSERT_EQ(importModel(W3d().open("S").shell(grid).close()), 0u);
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
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(columns - 1, rows - 1, 0), OdGeTolerance(1e-3, 1e-3)));
}

// A package may name the stream only in the section's descriptor, beside the model's preview.
TEST_F(W3dImportTest, TheStreamIsFoundThroughTheSectionsDescriptor) {
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\">"
      "<dwf:Sections><dwf:Section type=\"com.autodesk.dwf.eModel\" name=\"model\" title=\"Model\" version=\"1.0\">"
      "<dwf:Toc><dwf:Resource role=\"descriptor\" mime=\"text/xml\" href=\"model/descriptor.xml\"/></dwf:Toc>"
      "</dwf:Section></dwf:Sections></dwf:Manifest>";
  const std::string descriptor =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eModel:Space xmlns:eModel=\"DWF-eModel:6.0\" "
      "xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\" name=\"Model\"><eModel:Resources>"
      "<dwf:ImageResource role=\"thumbnail\" mime=\"image/png\" href=\"model/preview.png\"/>"
      "<dwf:GraphicResource role=\"3d streaming graphics\" mime=\"application/x-w3d\" href=\"model/model.w3d\"/>"
      "</eModel:Resources></eModel:Space>";
  const std::string w3d = stream(W3d().open("A").line({0, 0, 0, 1, 1, 1}).close());
  ASSERT_EQ(importBytes("(DWF V06.00)" + dwftest::storedZip({{"manifest.xml", manifest},
                                                             {"model/descriptor.xml", descriptor},
                                                             {"model/preview.png", "not read"},
                                                             {"model/model.w3d", w3d}})),
            0u);
  EXPECT_EQ(entitiesByBlock()["A"], (std::vector<std::string>{"AcDbLine"}));
}

OdDbViewportTableRecordPtr activeViewport(OdDbDatabase* db) {
  OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(db->idOfViewportTable().fetchObject());
  if (table.isNull()) return OdDbViewportTableRecordPtr();
  return OdDbViewportTableRecordPtr::cast(table->activeRecordId().fetchObject());
}

// The model space is seen as the stored camera sees the model: from the first segment camera, or
// from a view, which outranks cameras.
TEST_F(W3dImportTest, TheStoredCameraGivesTheView) {
  struct Case {
    const char* what;
    W3d body;
    OdGeVector3d direction;
    OdGePoint3d target;
    bool perspective;
  };
  const W3d line = W3d().line({0, 0, 0, 1, 1, 0});
  const std::vector<Case> cases = {
      {"the model's camera",
       W3d().open("M").camera('>', 0, {100, -80, 90, 20, 15, 10, 0, 0, 1, 60, 45}).raw(line.bytes()).close(),
       {80, -95, 80},
       {20, 15, 10},
       false},
      {"a nested camera after the model's one does not replace it",
       W3d()
           .open("M")
           .camera('>', 0, {0, -50, 0, 0, 0, 0, 0, 0, 1, 60, 45})
           .open("N")
           .camera('>', 0, {0, 0, 50, 0, 0, 0, 0, 1, 0, 60, 45})
           .raw(line.bytes())
           .close()
           .close(),
       {0, -1, 0},
       {0, 0, 0},
       false},
      {"a view outranks the camera, before it or after it",
       W3d()
           .open("M")
           .camera('>', 0, {0, -50, 0, 0, 0, 0, 0, 0, 1, 60, 45})
           .raw(line.bytes())
           .close()
           .camera('}', 1 | 0x10, {10, 10, 10, 1, 1, 1, 0, 0, 1, 6, 4}, "default"),
       {1, 1, 1},
       {1, 1, 1},
       true},
      // A field of 1e-20 is none a view can have: the view keeps its own.
      {"a camera of a field too small",
       W3d().open("M").camera('>', 0, {0, -50, 0, 0, 0, 0, 0, 0, 1, 1e-20f, 1e-20f}).raw(line.bytes()).close(),
       {0, -1, 0},
       {0, 0, 0},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importModel(c.body), 0u);
    OdDbViewportTableRecordPtr active = activeViewport(m_db.get());
    ASSERT_FALSE(active.isNull());
    EXPECT_TRUE(active->fetchViewDirection().normal().isEqualTo(c.direction.normal()));
    EXPECT_TRUE(active->fetchTarget().isEqualTo(c.target));
    EXPECT_EQ(active->isPerspectiveOn(), c.perspective);
    // A camera of the model gives no named view.
    EXPECT_TRUE(recordNames(m_db->idOfViewTable()).empty());
  }
}

// A model of which nothing could be drawn fails its file, saying in words what it uses; one
// drawn in part imports (the converter's log says what was left out).
TEST_F(W3dImportTest, ModelsThatCannotBeDrawnFailWithWhatTheyUse) {
  EXPECT_EQ(importBytes(modelPackage(stream(W3d().open("A").line({0, 0, 0, 1, 1, 1}).close()), "application/x-w3d-s")),
            5u);
  W3d deep;
  for (int i = 0; i < 1000; ++i) deep.open('N' + std::to_string(i));
  struct Case {
    const char* what;
    std::string stream;
    std::string says;  // empty: the import succeeds
  };
  const std::string model = "The 3D model \"Model\" of the DWF package cannot be drawn: ";
  const std::vector<Case> cases = {
      {"display heuristics before any geometry",
       stream(W3d().open("A").op('H').u16(1).u16(1).line({0, 0, 0, 1, 1, 1}).close()),
       model + "this 3D model uses display heuristics, which are not read (W3D opcode 0x48 at byte 25)"},
      {"an opcode nobody knows", stream(W3d().open("A").op('\x03')),
       model + "this 3D model uses an opcode that is not known (W3D opcode 0x03 at byte 25)"},
      {"only shells coded by their connectivity",
       stream(W3d().open("A").op('S').u8(0x12).u8(0).i32(2).raw("ab").close()),
       model + "this 3D model uses only shells stored in a compressed form, which are not read"},
      {"a count past the limit", stream(W3d().open("A").op('L').i32(0x7FFFFFFF)),
       model + "its W3D stream is over a limit of this program: a count of 2147483647, more than the 4194304 this "
               "reader takes in polylines (W3D opcode 0x4C at byte 25)"},
      {"a negative count", stream(W3d().open("A").op('L').i32(-5)),
       model + "its W3D stream is damaged: a count out of range in polylines (W3D opcode 0x4C at byte 25)"},
      {"segments nested without end", stream(deep), "W3D segments nested too deeply"},
      {"a stream cut inside an opcode", W3d().raw(";; W3D V11.55 \n").open("A").line({0, 0, 0, 1}).bytes(),
       model + "its W3D stream ends inside an opcode"},
      // Shells coded by their connectivity in the way publishers write them: their layout is not
      // known, so nothing after them can be found, and the message names the form.
      {"shells of connectivity compression",
       stream(W3d().open("A").op('S').u8(0x5A).u8(0).i32(7).raw("encoded").line({0, 0, 0, 1, 1, 1}).close()),
       model + "this 3D model stores its shells in a form this program does not read (W3D shell options 0x5A at byte "
               "25)"},
      // The deflated run is whole: an opcode that wants more than the stream holds is in another
      // form, not a stream cut short.
      {"a whole stream whose last opcode wants more than it holds",
       stream(W3d().open("A").op('L').i32(3).fs({0, 0, 0, 1, 1, 1})),
       model + "this 3D model stores its polylines in a form this program does not read (W3D opcode 0x4C at byte 25)"},
      // Drawn in part: the file imports.
      {"a line, then display heuristics",
       stream(W3d().open("A").line({0, 0, 0, 1, 1, 1}).op('H').u16(1).u16(1).close()), ""},
      // A stream that ends after its last whole opcode without the end mark is read as it is.
      {"no end mark", W3d().raw(";; W3D V11.55 \n").open("A").line({0, 0, 0, 1, 1, 1}).close().bytes(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    try {
      const OdUInt32 result = importBytes(modelPackage(c.stream));
      EXPECT_TRUE(c.says.empty()) << "the import did not fail";
      EXPECT_EQ(result, 0u);
      EXPECT_EQ(entitiesByBlock()["A"], (std::vector<std::string>{"AcDbLine"}));
    } catch (const OdError& e) {
      EXPECT_FALSE(c.says.empty()) << dwftest::narrow(e.fullDescription());
      EXPECT_NE(dwftest::narrow(e.fullDescription()).find(c.says), std::string::npos)
          << dwftest::narrow(e.fullDescription());
    }
  }
}

// Where the picture shows the colour: the mean of the pixels near it, or (-1, -1) when none is.
std::pair<double, double> whereColour(const GpImage& image, std::uint32_t colour) {
  double x = 0, y = 0;
  size_t n = 0;
  for (int row = 0; row < image.height(); ++row)
    for (int column = 0; column < image.width(); ++column) {
      const std::uint32_t rgb =
          image.premultipliedData()[size_t(row) * size_t(image.width()) + size_t(column)] & 0xFFFFFF;
      if (std::abs(int(rgb >> 16) - int(colour >> 16)) < 24 &&
          std::abs(int((rgb >> 8) & 0xFF) - int((colour >> 8) & 0xFF)) < 24 &&
          std::abs(int(rgb & 0xFF) - int(colour & 0xFF)) < 24)
        x += column, y += row, ++n;
    }
  return n ? std::make_pair(x / double(n), y / double(n)) : std::make_pair(-1.0, -1.0);
}

// Through the converter: the picture is the model seen from its camera, and the log line's
// warning says in words what of the stream was left out.
TEST(W3dConversionTest, TheModelIsDrawnFromItsCameraAndTheLogSaysWhatWasLeftOut) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "model.qcf";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                     "BackMode :0\nOutPutPx :1\nOutPixWidth :400\nOutPixHeight :300\n"
                     "End OutputFormatSetPage\n");
  // A red square on the ground and a smaller blue one 10 above it: seen from the front, blue is
  // above red; from above, blue lies inside red.
  auto model = [](const W3d& camera, const W3d& tail) {
    return W3d()
        .open("model")
        .raw(camera.bytes())
        .open("ground")
        .colour(0x05, 255, 0, 0)
        .op('L')
        .i32(5)
        .fs({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0})
        .close()
        .open("roof")
        .colour(0x05, 0, 0, 255)
        .op('L')
        .i32(5)
        .fs({2, 2, 10, 8, 2, 10, 8, 8, 10, 2, 8, 10, 2, 2, 10})
        .close()
        .raw(tail.bytes())
        .close();
  };
  struct Case {
    const char* file;
    W3d body;
    bool blueAbove;
    std::string warning;
  };
  const W3d front = W3d().camera('>', 0, {5, -100, 5, 5, 5, 5, 0, 0, 1, 30, 30});
  const W3d above = W3d().camera('>', 0, {5, 5, 100, 5, 5, 5, 0, 1, 0, 30, 30});
  const W3d coded = W3d().open("coded").op('S').u8(0x12).u8(0).i32(2).raw("ab").close();
  const W3d hints = W3d().op('H').u16(1).u16(1);
  const W3d connectivity = W3d().op('S').u8(0x5A).u8(0).i32(7).raw("encoded");
  const std::vector<Case> cases = {
      {"front.dwf", model(front, W3d()), true, ""},
      {"above.dwf", model(above, W3d()), false, ""},
      {"part.dwf", model(front, W3d(coded).raw(hints.bytes())), true,
       "Warning: The 3D model \"Model\" of the DWF package is drawn without shells stored in a compressed form, which "
       "are "
       "not read (1); the rest of its W3D stream from byte "},
      {"connectivity.dwf", model(front, connectivity), true,
       "Warning: The 3D model \"Model\" of the DWF package is drawn without the rest of its W3D stream from byte "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    apptest::writeFile(folder / c.file, modelPackage(stream(c.body)));
    const apptest::JobResult done = apptest::convertFile(folder / c.file, folder.path(), settings);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    if (c.warning.empty()) {
      EXPECT_EQ(done.out.find("Warning"), std::string::npos) << done.out;
    } else {
      EXPECT_NE(done.out.find(c.warning), std::string::npos) << done.out;
      const std::string why = c.file == std::string("connectivity.dwf")
                                  ? "as it stores its shells in a form this program does not read (W3D shell options "
                                    "0x5A)\n"
                                  : "as it uses display heuristics, which are not read (W3D opcode 0x48)\n";
      EXPECT_NE(done.out.find(why), std::string::npos) << done.out;
    }
    std::string picture = c.file;
    picture.replace(picture.size() - 3, 3, "png");
    std::unique_ptr<GpImage> image = GpImage::load(folder / picture);
    ASSERT_TRUE(image);
    const auto red = whereColour(*image, 0xFF0000), blue = whereColour(*image, 0x0000FF);
    ASSERT_GE(red.first, 0);
    ASSERT_GE(blue.first, 0);
    if (c.blueAbove) {
      EXPECT_LT(blue.second + 50, red.second);
      EXPECT_NEAR(blue.first, red.first, 5);
    } else {
      EXPECT_NEAR(blue.second, red.second, 5);
      EXPECT_NEAR(blue.first, red.first, 5);
    }
  }
  // Nothing drawn: the file fails, and says what the model uses.
  apptest::writeFile(folder / "hints.dwf", modelPackage(stream(W3d().open("model").raw(hints.bytes()).close())));
  const apptest::JobResult failed = apptest::convertFile(folder / "hints.dwf", folder.path(), settings);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("this 3D model uses display heuristics, which are not read"), std::string::npos)
      << failed.err;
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
       {{"*MODEL_SPACE", "AcDbBlockReference"},
        {"HOUSE", "AcDbPolyFaceMesh"},
        {"ROOF", "AcDbSolid"},
        {"GARDEN", "AcDbCircle"},
        {"GARDEN", "AcDbArc"},
        {"GARDEN", "AcDb3dPolyline"},
        {"GARDEN", "AcDbText"},
        {"POND", "AcDbPolyFaceMesh"},
        {"TERRAIN", "AcDbPolygonMesh"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    ASSERT_EQ(importFile(std::string(RASTOVA_FIXTURE_DIR).append("/dwf/").append(c.file)), 0u);
    std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
    for (const auto& [block, kind] : c.blockHolds)
      EXPECT_NE(std::find(blocks[block].begin(), blocks[block].end(), kind), blocks[block].end())
          << block << " " << kind;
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
      {"pages.dwfx", "pages_Page 1.png", {0xE04020, 0xF0C000, 0x008000}},
      {"pages.dwfx", "pages_Page 2.png", {0x0000FF}},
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
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :4\nAreaType :0\nEnd InPutAreaPage\n"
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
      const apptest::JobResult job = apptest::convertFile(source, folder.path(), settings);
      ASSERT_EQ(job.status, 0) << job.out << job.err;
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

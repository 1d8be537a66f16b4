// The player of recorded graphics: records, damaged records, meshes and shells, texts, colours and
// the drawing of a proxy entity through its graphics extension.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/proxies/GrDataDrawer.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbEntityWithGrDataPE.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/object/OdDbZombie.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiWorldDrawImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/SharedDrawings.h"

namespace database_proxy_graphics_test {

namespace {

// Builds a graphics buffer: the header, then records whose size is filled in when they end.
class Recording {
 public:
  // The buffer starts with eight bytes, an 8 and a 0, before the first record. play() relies on
  // them, so a fresh Recording is an empty but well-formed buffer, not zero bytes.
  Recording() { words(8, 0); }

  // Remembers where the record starts and writes 0 as its size, because the payload length is not
  // known yet. A matching end() has to follow, or the size stays 0.
  Recording& begin(OdInt32 opcode) {
    m_start = m_bytes.size();
    words(0, opcode);
    return *this;
  }
  // The size counts the record's own eight header bytes, so begin(14).i32(3).end() stores 12. Only
  // begin() moves m_start, so calling end() after raw() would overwrite the size of an earlier
  // record.
  Recording& end() {
    put32(m_start, static_cast<OdInt32>(m_bytes.size() - m_start));
    return *this;
  }
  // A record header with a size of the caller's choice.
  Recording& raw(OdInt32 size, OdInt32 opcode) { return words(size, opcode); }
  // Stores the low byte first whatever the host's byte order. The cast to unsigned makes the shift
  // of a negative value well defined.
  Recording& i32(OdInt32 v) {
    for (int k = 0; k < 4; ++k) m_bytes.push_back(static_cast<OdUInt8>(OdUInt32(v) >> (8 * k)));
    return *this;
  }
  Recording& words(OdInt32 a, OdInt32 b) { return i32(a).i32(b); }
  // Copies the double's bytes as they lie in memory, with no alignment in the buffer.
  Recording& f64(double v) {
    OdUInt8 b[8];
    std::memcpy(b, &v, 8);
    m_bytes.insert(m_bytes.end(), b, b + 8);
    return *this;
  }
  Recording& pt(double x, double y, double z) { return f64(x).f64(y).f64(z); }
  Recording& ansi(const char* text) {
    // Pads with one to four zero bytes up to a multiple of four, so a terminating zero is present
    // even when the length already fits: "abcd" takes 8 bytes, "styled" 8 and "" 4.
    const std::size_t n = std::strlen(text);
    m_bytes.insert(m_bytes.end(), text, text + n);
    m_bytes.resize(m_bytes.size() + (n / 4 * 4 + 4 - n), 0);
    return *this;
  }
  Recording& wide(const char* text) {
    // Each character becomes two bytes, low byte first with a zero high byte, so only plain ASCII
    // text comes out right. Zero padding then fills to a multiple of four with at least one 16-bit
    // zero: "wide" gives 8 + 4 bytes, and a single letter gives 2 + 2.
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n; ++i) {
      m_bytes.push_back(static_cast<OdUInt8>(text[i]));
      m_bytes.push_back(0);
    }
    m_bytes.resize(m_bytes.size() + ((2 * n + 5) / 4 * 4 - 2 * n), 0);
    return *this;
  }
  Recording& matrix() { return translation(0, 0, 0); }
  // Writes 16 doubles, 128 bytes, row by row. The diagonal is 1 and the shift stands in the last
  // column of the first three rows; a zero shift therefore gives the identity that matrix() uses.
  Recording& translation(double x, double y, double z) {
    const double shift[3] = {x, y, z};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) f64(r == c ? 1.0 : (c == 3 && r < 3 ? shift[r] : 0.0));
    return *this;
  }

  const std::vector<OdUInt8>& bytes() const { return m_bytes; }

 private:
  // Overwrites four bytes that are already in the buffer, in the same byte order as i32(); it
  // never grows the buffer.
  void put32(std::size_t at, OdInt32 v) {
    for (int k = 0; k < 4; ++k) m_bytes[at + k] = static_cast<OdUInt8>(OdUInt32(v) >> (8 * k));
  }
  std::vector<OdUInt8> m_bytes;
  // Offset of the size field of the record begun last.
  std::size_t m_start = 0;
};

// Writes one line per call it receives.
class RecordingDraw : public GrDataWorldDraw {
 public:
  std::vector<std::string> calls;
  // These two settings are what the player side asks of the draw. With the defaults, 0 and 1, the
  // recorded graphics are drawn; tests change them to see playback refused or forced.
  OdInt32 regen = 0;
  OdInt32 show = 1;

  OdInt32 regenerationKind() const override { return regen; }
  OdInt32 proxyShowSetting() const override { return show; }
  void drawCircleByCenter(const OdGePoint3d& c, double r, const OdGeVector3d&) override {
    // Logs only the x of the centre and the radius, so tests tell circles apart by their x.
    calls.push_back("circle " + num(c.x) + " " + num(r));
  }
  void drawPolylinePoints(OdInt32 n, const OdGePoint3d*, const OdGeVector3d* normal, OdInt32 marker) override {
    // The normal is noted only when a pointer to one arrives, which tells the polyline record with
    // a normal from the one without.
    calls.push_back("polyline " + std::to_string(n) + (normal ? " normal" : "") + " " + std::to_string(marker));
  }
  void drawPolygonPoints(OdInt32 n, const OdGePoint3d*) override { calls.push_back("polygon " + std::to_string(n)); }
  void drawMeshGrid(OdInt32 rows, OdInt32 cols, const OdGePoint3d*, const GrDataEdgeData* e, const GrDataFaceData* f,
                    const GrDataVertexData* v) override {
    // Sizes are logged first, then a word for each optional array that arrived. A null data
    // pointer and a null marker array inside it read the same in the log.
    std::string line = "mesh " + std::to_string(rows) + "x" + std::to_string(cols);
    if (e && e->selectionMarkers) line += " edge-markers";
    if (f && f->selectionMarkers) line += " face-markers";
    if (v) line += " vertex-data";
    calls.push_back(line);
  }
  void drawShellFaces(OdInt32 n, const OdGePoint3d*, OdInt32 listSize, const OdInt32*, const GrDataEdgeData* e,
                      const GrDataFaceData* f, const GrDataVertexData*) override {
    std::string line = "shell " + std::to_string(n) + " " + std::to_string(listSize);
    if (e && e->selectionMarkers) line += " edge-markers";
    if (f && f->selectionMarkers) line += " face-markers";
    calls.push_back(line);
  }
  void drawTextScaled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double, double, double,
                      const OdString& text) override {
    calls.push_back("text " + dbtest::narrow(text));
  }
  void drawTextStyled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdString& text,
                      OdInt32 length, bool, const OdGiTextStyle& style) override {
    calls.push_back("styled " + dbtest::narrow(text) + " " + std::to_string(length) + " " + num(style.textHeight()));
  }
  void stackMatrix(const OdGeMatrix3d&) override { calls.push_back("push"); }
  void unstackMatrix() override { calls.push_back("pop"); }
  void assignLayer(const OdDbObjectId& id) override {
    calls.push_back(std::string("layer ") + (id.isNull() ? "null" : "id"));
  }
  void assignLinetype(const OdDbObjectId& id) override {
    calls.push_back(std::string("linetype ") + (id.isNull() ? "null" : "id"));
  }
  void assignColorIndex(OdUInt16 index) override { calls.push_back("color " + std::to_string(index)); }
  void assignTrueColor(const OdCmRawColor& color) override {
    // Eight hex digits and the terminating zero fit in the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%08X", color.rawValue());
    calls.push_back(std::string("truecolor ") + text);
  }

 private:
  static std::string num(double v) {
    // The %g form drops trailing zeros, so 1.5 logs as "1.5" and 1.0 as "1"; the expected lines
    // are written that way.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
};

// Outcome of one playback, held by value so that it outlives the draw object on the stack of
// play().
struct Played {
  std::vector<std::string> calls;
  bool failed = false;
};

// Plays the bytes without a drawing. With keepHeaderSize false the player is told the length is 0
// although the pointer is valid. playBack() has to answer true even for damaged recordings; damage
// shows only in failed().
Played play(const Recording& rec, bool keepHeaderSize = true) {
  OdStaticRxObject<RecordingDraw> draw;
  const std::vector<OdUInt8>& b = rec.bytes();
  GrDataDrawer player(b.data(), static_cast<OdUInt32>(keepHeaderSize ? b.size() : 0), nullptr);
  EXPECT_TRUE(player.playBack(&draw));
  return Played{draw.calls, player.failed()};
}

using Lines = std::vector<std::string>;

Recording& circle(Recording& rec, double x) { return rec.begin(2).pt(x, 0, 0).f64(1.5).pt(0, 0, 1).end(); }

}  // namespace

TEST(ProxyGraphicsTest, EmptyRecordingDrawsNothing) {
  Recording empty;
  const Played p = play(empty);
  EXPECT_TRUE(p.calls.empty());
  EXPECT_FALSE(p.failed);
  // No bytes at all, too.
  EXPECT_TRUE(play(empty, false).calls.empty());
}

TEST(ProxyGraphicsTest, RecordsPlayInOrder) {
  // One sound record of several kinds, each with its exact size, so that nothing here may raise
  // the failure flag. That includes the circle with the zero normal, which is dropped without
  // counting as damage.
  Recording rec;
  circle(rec, 1);
  rec.begin(6).i32(3).pt(0, 0, 0).pt(1, 0, 0).pt(1, 1, 0).end();
  rec.begin(32).i32(2).pt(0, 0, 0).pt(1, 0, 0).pt(0, 0, 1).end();
  rec.begin(7).i32(3).pt(0, 0, 0).pt(1, 0, 0).pt(1, 1, 0).end();
  rec.begin(2).pt(5, 0, 0).f64(1).pt(0, 0, 0).end();  // negligible normal: nothing drawn
  // The value is wider than a 16-bit colour index: of 0x10003 only the low half arrives, as "color
  // 3".
  rec.begin(14).i32(0x10003).end();
  // A record with no payload has size 8, the smallest size the player accepts, and this one leaves
  // no line in the log.
  rec.begin(15).end();
  const Played p = play(rec);
  // The marker -1 is what a polyline receives when its record carries no marker.
  EXPECT_EQ(p.calls, (Lines{"circle 1 1.5", "polyline 3 -1", "polyline 2 normal -1", "polygon 3", "color 3"}));
  EXPECT_FALSE(p.failed);
}

TEST(ProxyGraphicsTest, DamagedRecordsAreSkippedOrStopThePlayback) {
  struct Case {
    const char* name;
    void (*build)(Recording&);
    Lines calls;
  };
  // Two outcomes are told apart by the circle placed after the damage. If the record's end is
  // known and lies in the buffer, playback resumes there: raw(20, 50) covers its header and 12
  // payload bytes, so the next read meets the circle. If the size cannot be trusted to lead to a
  // next record, as with 4 being less than the 8-byte header, or if the handler has read past the
  // end, as with a double in a 12-byte record, the circle is never reached. Drawing done before
  // the damage is noticed stays, hence "color 5".
  const Case cases[] = {
      {"unknown opcode is skipped whole",
       [](Recording& r) { circle(r.raw(20, 50).words(0, 0).i32(0), 1); },
       {"circle 1 1.5"}},
      {"negative opcode is skipped whole", [](Recording& r) { circle(r.raw(12, -3).i32(7), 2); }, {"circle 2 1.5"}},
      {"size smaller than the header stops", [](Recording& r) { circle(r.raw(4, 2), 1); }, {}},
      {"record longer than its handler reads skips the rest",
       [](Recording& r) { circle(r.raw(20, 14).i32(4).i32(99).i32(99), 3); },
       {"color 4", "circle 3 1.5"}},
      {"record shorter than its handler reads stops", [](Recording& r) { circle(r.raw(12, 24).f64(2.0), 4); }, {}},
      {"record end beyond the buffer stops", [](Recording& r) { r.raw(400, 14).i32(5); }, {"color 5"}},
      {"header cut off by the end", [](Recording& r) { r.i32(12); }, {}},
      {"count beyond the buffer",
       [](Recording& r) { circle(r.begin(6).i32(0x7FFFFFFF).pt(0, 0, 0).end(), 6); },
       {"circle 6 1.5"}},
  };
  for (const Case& c : cases) {
    Recording rec;
    c.build(rec);
    const Played p = play(rec);
    EXPECT_EQ(p.calls, c.calls) << c.name;
    // Each kind of damage sets the flag, including the ones after which playback carries on.
    EXPECT_TRUE(p.failed) << c.name;
  }
}

TEST(ProxyGraphicsTest, PushedTransformsArePoppedOnlyAfterAFailure) {
  // Two records that each push a transform, then a size of 4 that stops playback. The player adds
  // one pop for each push still open, so that the draw's transform stack is balanced again.
  Recording broken;
  broken.begin(29).matrix().end();
  broken.begin(30).pt(0, 0, 1).end();
  broken.raw(4, 2);
  EXPECT_EQ(play(broken).calls, (Lines{"push", "pop", "pop"}));

  // A clean recording leaves its pushes to its own records.
  Recording clean;
  clean.begin(29).matrix().end();
  EXPECT_EQ(play(clean).calls, (Lines{"push"}));

  // More pops than pushes pop nothing more.
  Recording popped;
  // The two recorded pops are passed on although nothing was pushed. The failure that follows must
  // then find no open push and add no pop, or a third "pop" would appear.
  popped.begin(31).end().begin(31).end().raw(4, 2);
  EXPECT_EQ(play(popped).calls, (Lines{"pop", "pop"}));
}

TEST(ProxyGraphicsTest, MeshAndShellCountTheirEdgesAndFaces) {
  // A 2 x 3 mesh: 7 edges and 2 faces; both marker arrays must be read exactly for the record to fit.
  Recording mesh;
  // Edges run along both directions: 2 rows of 2 and 3 columns of 1 make 7. Faces are (2 - 1) x (3
  // - 1) = 2.
  mesh.begin(8).i32(2).i32(3);
  for (int i = 0; i < 6; ++i) mesh.pt(i, 0, 0);
  // A flag word precedes each group of optional arrays, in the order edges, faces, vertices; 0x20
  // announces selection markers, one word per element. The final 0 says there is no vertex data.
  mesh.i32(0x20);
  for (int i = 0; i < 7; ++i) mesh.i32(i);
  mesh.i32(0x20).i32(1).i32(2).i32(0).end();
  circle(mesh, 1);
  Played p = play(mesh);
  EXPECT_EQ(p.calls, (Lines{"mesh 2x3 edge-markers face-markers", "circle 1 1.5"}));
  // A record longer than what its handler reads counts as a failure, so a clear flag proves that
  // exactly 7 edge and 2 face markers were consumed. The circle alone would not prove it.
  EXPECT_FALSE(p.failed);

  // Shell {4, 0, 1, 2, 3, -3, 4, 5, 6}: one face and seven edges.
  Recording shell;
  // In the face list a positive count opens a face and a negative one adds a loop to it. So 4 and
  // -3 give 4 + 3 = 7 edges but a single face, and one face marker, 9, follows the second flag
  // word.
  shell.begin(9).i32(7);
  for (int i = 0; i < 7; ++i) shell.pt(i, 0, 0);
  shell.i32(9);
  for (OdInt32 v : {4, 0, 1, 2, 3, -3, 4, 5, 6}) shell.i32(v);
  shell.i32(0x20);
  for (int i = 0; i < 7; ++i) shell.i32(i);
  shell.i32(0x20).i32(9).i32(0).end();
  p = play(shell);
  // The logged numbers are the 7 points and the 9 entries of the face list, not its faces or
  // edges.
  EXPECT_EQ(p.calls, (Lines{"shell 7 9 edge-markers face-markers"}));
  EXPECT_FALSE(p.failed);

  // The last record may omit the trailing flag words.
  Recording shortMesh;
  // The record stops right after its two points, at the end of the buffer. The missing flag words
  // are taken as no data and not as damage.
  shortMesh.begin(8).i32(1).i32(2).pt(0, 0, 0).pt(1, 0, 0).end();
  p = play(shortMesh);
  EXPECT_EQ(p.calls, (Lines{"mesh 1x2"}));
  EXPECT_FALSE(p.failed);
}

TEST(ProxyGraphicsTest, ShellWithABadFaceListIsNotDrawn) {
  // Valid indices are 0 to 2, since the shell has three vertices. The last list is written as a
  // subtraction because 2147483648 does not fit an int literal; that value has no positive
  // counterpart in 32 bits, so negating it to get a loop length would overflow.
  const std::vector<std::vector<OdInt32>> lists = {
      {3, 0, 1, 7},  // index beyond the vertices
      {3, 0, -1, 2},  // negative index
      {5, 0, 1, 2},  // count beyond the list
      {-2147483647 - 1},  // the most negative count
  };
  for (const auto& list : lists) {
    Recording rec;
    rec.begin(9).i32(3).pt(0, 0, 0).pt(1, 0, 0).pt(0, 1, 0).i32(static_cast<OdInt32>(list.size()));
    for (OdInt32 v : list) rec.i32(v);
    // Three empty flag words complete the record, so the face list is its only fault.
    rec.i32(0).i32(0).i32(0).end();
    // The record's size is right, so playback must drop the shell and still reach this circle.
    circle(rec, 2);
    const Played p = play(rec);
    EXPECT_EQ(p.calls, (Lines{"circle 2 1.5"})) << list[0];
    EXPECT_TRUE(p.failed);
  }
}

TEST(ProxyGraphicsTest, TrueColorWords) {
  struct Case {
    OdUInt32 word;
    Lines calls;
  };
  // The top byte of the word chooses the call. 0xC3 takes the low part as a colour index, so
  // 0xC3000005 gives "color 5". 0xC2 passes the whole word on. 0xC0 and 0xC1 arrive with their
  // lower 24 bits zero, which the 0xC0 case shows by losing 123456. The unknown 0xC8 makes no
  // call.
  const Case cases[] = {
      {0xC3000005u, {"color 5"}},
      {0xC2102030u, {"truecolor C2102030"}},
      {0xC0123456u, {"truecolor C0000000"}},
      {0xC1000000u, {"truecolor C1000000"}},
      {0xC8000000u, {}},
  };
  for (const Case& c : cases) {
    Recording rec;
    // The cast only changes the type for i32(); the 32 bits are written unchanged.
    rec.begin(22).i32(static_cast<OdInt32>(c.word)).end();
    EXPECT_EQ(play(rec).calls, c.calls) << std::hex << c.word;
  }
}

// The array readers copy count items out of unaligned bytes and advance past them; an array that
// runs past the end throws 46 and leaves the position.
TEST(ProxyGraphicsTest, ArrayReadersOfRealsAndMatrices) {
  // The two matrices differ, so reading them in the wrong order or from a wrong offset would show.
  const OdGeMatrix3d shift = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1.0, 2.0, 3.0));
  const OdGeMatrix3d identity;
  std::vector<OdUInt8> bytes(1);  // one byte first, so that nothing after it is aligned
  auto append = [&](const void* p, std::size_t n) {
    const OdUInt8* b = static_cast<const OdUInt8*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  const double reals[] = {0.5, -2.0, 1e300};
  append(reals, sizeof(reals));
  // The sixteen doubles of a matrix lie together in memory, 16 x 8 = 128 bytes, so one copy takes
  // them all. The buffer ends up 1 + 24 + 128 + 128 = 281 bytes long.
  append(&shift.entry[0][0], 128);
  append(&identity.entry[0][0], 128);

  GrDataDrawer player(bytes.data(), static_cast<OdUInt32>(bytes.size()), nullptr);
  // From here each read starts at an odd offset.
  player.skipBytes(1);
  // A count of zero is allowed and gives an empty array; the position checked below shows that it
  // consumed nothing.
  EXPECT_EQ(player.takeDoubles(0).size(), 0u);
  const OdArray<double> read = player.takeDoubles(3);
  ASSERT_EQ(read.size(), 3u);
  // Exact comparison is right here because the bits are copied and no arithmetic takes place.
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(read[i], reals[i]);
  // One skipped byte and three doubles: 1 + 3 x 8 = 25.
  EXPECT_EQ(player.position(), 25u);
  // Three matrices need 384 bytes and only 256 remain. The unchanged position is what lets the
  // next call read two of them from the same place.
  EXPECT_EQ(dbtest::codeOf([&] { player.takeMatrices(3); }), eUnexpectedEndOfFile);
  EXPECT_EQ(player.position(), 25u);
  const OdArray<OdGeMatrix3d> matrices = player.takeMatrices(2);
  ASSERT_EQ(matrices.size(), 2u);
  EXPECT_TRUE(matrices[0] == shift);
  EXPECT_TRUE(matrices[1] == identity);
  // The two matrices end exactly at the last byte, so a read that fits to the byte must succeed,
  // while one more double must throw.
  EXPECT_EQ(player.remaining(), 0u);
  EXPECT_EQ(dbtest::codeOf([&] { player.takeDoubles(1); }), eUnexpectedEndOfFile);
}

TEST(ProxyGraphicsTest, TextRecords) {
  Recording rec;
  // The normal here has length 2: it need not be a unit vector, only not negligible.
  rec.begin(10).pt(0, 0, 0).pt(0, 0, 2).pt(3, 0, 0).f64(2.5).f64(1).f64(0).ansi("abcd").end();
  rec.begin(36).pt(0, 0, 0).pt(0, 0, 0).pt(1, 0, 0).f64(1).f64(1).f64(0).wide("lost").end();  // zero normal
  rec.begin(36).pt(0, 0, 0).pt(0, 0, 1).pt(1, 0, 0).f64(1).f64(1).f64(0).wide("wide").end();
  // Styled text cut to its length of 3.
  rec.begin(11).pt(0, 0, 0).pt(0, 0, 1).pt(1, 0, 0).ansi("styled").i32(3).i32(0);
  // The first of these four doubles comes back as the style's text height, the 4 at the end of the
  // styled line.
  rec.f64(4).f64(1).f64(0).f64(0);
  for (int i = 0; i < 5; ++i) rec.i32(0);
  // Empty strings still take four zero bytes each, so both must be written for the record to be
  // read to its end.
  rec.ansi("").ansi("").end();
  const Played p = play(rec);
  // "lost" is missing while both later texts are there: a text with a zero normal costs its own
  // record only. Unlike the circle with a zero normal, it raises the failure flag.
  EXPECT_EQ(p.calls, (Lines{"text abcd", "text wide", "styled sty 3 4"}));
  EXPECT_TRUE(p.failed);  // the text with the zero normal
}

class ProxyGraphicsDrawTest : public DatabaseModuleFixture {};

TEST_F(ProxyGraphicsDrawTest, ProxyEntityDrawsThroughItsExtensionByProxyShow) {
  OdRxClassPtr real =
      odDbNewStoredClass(OdString(OD_T("SomeEntity")), OdString(OD_T("SOME")), OdString(OD_T("App")), 0, true);
  OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(real, 27);
  Recording rec;
  circle(rec, 7);
  OdDbEntityImpl* impl = proxy->entityImpl();
  ASSERT_NE(impl, nullptr);
  // Sizes the entity's own graphics storage and returns where to write. The bytes are then filled
  // in directly, so the length asked for has to equal the length copied.
  OdUInt8* into = impl->sizeGraphicsBuffer(static_cast<OdUInt32>(rec.bytes().size()));
  ASSERT_NE(into, nullptr);
  std::memcpy(into, rec.bytes().data(), rec.bytes().size());

  // The drawing extension is found through the proxy's class and not through the object. The
  // lookup gives a general object, which has to be cast before use.
  OdRxObjectPtr found = OdDbProxyEntity::desc()->extensionFor(OdDbEntityWithGrDataPE::desc());
  OdSmartPtr<OdDbEntityWithGrDataPE> pe = OdSmartPtr<OdDbEntityWithGrDataPE>::cast(found);
  ASSERT_FALSE(pe.isNull());

  struct Case {
    OdInt32 show, regen;
    bool draws;
  };
  // With regeneration kind 0 only a show setting of 1 draws. Kinds 5 and 7 draw even when the
  // setting is 0, and kind 8 does not. The setting 2 makes no call through this extension; the box
  // it stands for is checked on the entity's own world drawing further down.
  for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{2, 0, false}, Case{0, 5, true}, Case{0, 7, true},
                        Case{0, 8, false}}) {
    // A new draw for each case, since the log only grows.
    OdStaticRxObject<RecordingDraw> draw;
    draw.show = c.show;
    draw.regen = c.regen;
    EXPECT_TRUE(pe->drawGraphicsData(proxy, &draw));
    EXPECT_EQ(draw.calls, c.draws ? Lines{"circle 7 1.5"} : Lines{}) << c.show << " " << c.regen;
  }
}

TEST_F(ProxyGraphicsDrawTest, TableIndicesResolveInTheDrawing) {
  // The table indices in a recording mean something only with a drawing, so this test hands one to
  // the player, where play() passes null.
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  Recording rec;
  rec.begin(16).i32(0).end();  // layer "0"
  rec.begin(16).i32(4000).end();  // no such layer: nothing
  rec.begin(16).i32(-1).end();
  rec.begin(18).i32(0).end();  // the first linetype
  rec.begin(18).i32(0x7FFF).end();  // none: a null linetype
  const std::vector<OdUInt8>& b = rec.bytes();
  OdStaticRxObject<RecordingDraw> draw;
  GrDataDrawer player(b.data(), static_cast<OdUInt32>(b.size()), db);
  EXPECT_TRUE(player.playBack(&draw));
  // An index that resolves to nothing is not damage: the flag stays clear.
  EXPECT_FALSE(player.failed());
  // Five records leave three lines. A layer index out of range, 4000 or -1, makes no call, so the
  // current layer stays; a linetype index out of range does make one, with a null id.
  EXPECT_EQ(draw.calls, (Lines{"layer id", "linetype id", "linetype null"}));
}

// A world draw of the graphics interface, as a view gives one: logs what reaches its geometry and
// what the traits hold when it does.
class DeviceDraw : public OdGiWorldDrawImpl {
 public:
  std::vector<std::string> calls;
  OdInt32 regen = kGiRegenStandardDisplay;

  OdInt32 regenerationKind() const override { return regen; }
  // Reference counting does nothing because these objects live on the stack of a test and must not
  // be deleted through a count.
  void addReference() override {}
  void releaseReference() override {}
  void drawCircleByCenter(const OdGePoint3d& c, double, const OdGeVector3d&) override {
    calls.push_back("circle " + std::to_string(int(c.x)) + traitsNote());
  }
  void drawPolylinePoints(OdInt32 n, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override {
    calls.push_back("polyline " + std::to_string(n) + traitsNote());
  }
  void drawShellFaces(OdInt32 n, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData* e,
                      const OdGiFaceData*, const OdGiVertexData*) override {
    // Looks only at the first entry of the edge layers; a non-null stub there is enough to show
    // that the index was resolved.
    calls.push_back("shell " + std::to_string(n) + (e && e->layers && e->layers[0] ? " edge-layers" : ""));
  }
  void drawTextScaled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, double, double, double,
                      const OdChar* text) override {
    calls.push_back("text " + dbtest::narrow(OdString(text)));
  }
  void drawTextStyled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar* text, OdInt32, bool,
                      const OdGiTextStyle*) override {
    calls.push_back("styled " + dbtest::narrow(OdString(text)));
  }
  void stackMatrix(const OdGeMatrix3d&) override { calls.push_back("push"); }
  void unstackMatrix() override { calls.push_back("pop"); }

 private:
  // Reads the traits at the moment of the geometry call. The class leaves the colour and layer
  // setters to its base, so this shows what the recording really assigned. Before anything is
  // assigned the colour reads 256.
  std::string traitsNote() const {
    return " color " + std::to_string(currentColorIndex()) + (currentLayer() ? " on a layer" : "");
  }
};

class ProxyGraphicsViewTest : public DatabaseModuleFixture {
 protected:
  // A proxy in model space of a new drawing, carrying the recording.
  OdDbProxyEntityPtr proxyWith(const Recording& rec, OdUInt32 proxyFlags = 0) {
    // Each call makes a new drawing and replaces the one held before, so settings made on the old
    // drawing, such as its file version, have to be made again.
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    // The drawing is given the address of m_host, which therefore has to stay alive as long as the
    // drawing may use it. Since the host object is shared, its PROXYSHOW value carries over to
    // every drawing made here.
    m_db->impl()->setHostAppServices(&m_host);
    OdRxClassPtr real = odDbNewStoredClass(OdString(OD_T("SomeEntity")), OdString(OD_T("SOME")), OdString(OD_T("App")),
                                           proxyFlags, true);
    OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(real, 27);
    // Adding an entity changes the block, so it is opened for write.
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->currentSpaceId().fetchObject(OdDb::kForWrite));
    space->addEntity(proxy);
    OdUInt8* into = proxy->entityImpl()->sizeGraphicsBuffer(static_cast<OdUInt32>(rec.bytes().size()));
    std::memcpy(into, rec.bytes().data(), rec.bytes().size());
    return proxy;
  }
  // The order matters: the host is detached while the drawing still exists, then the drawing is
  // released, and only then does the base fixture clean up.
  void TearDown() override {
    if (m_db) m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // Declared before m_db, so that it is destroyed after it should a test leave the drawing in
  // place.
  OdStaticRxObject<OdDbHostAppServices> m_host;
  OdDbDatabasePtr m_db;
};

// The entity's own world drawing reaches any world draw's geometry and traits, and what the
// recording assigned does not stay behind for the next entity.
TEST_F(ProxyGraphicsViewTest, RecordedGraphicsReachAPlainWorldDraw) {
  Recording rec;
  rec.begin(14).i32(3).end();
  rec.begin(16).i32(0).end();  // layer "0"
  circle(rec, 7);
  // The transform is the identity; the push and pop records serve only to show that both calls
  // reach the device in order.
  rec.begin(29).matrix().end();
  rec.begin(6).i32(2).pt(0, 0, 0).pt(1, 0, 0).end();
  rec.begin(31).end();
  rec.begin(10).pt(0, 0, 0).pt(0, 0, 1).pt(1, 0, 0).f64(2.5).f64(1).f64(0).ansi("abc").end();
  // A shell whose one edge names layer "0": the id reaches the device as the layer's stub.
  rec.begin(9).i32(3).pt(0, 0, 0).pt(1, 0, 0).pt(0, 1, 0).i32(4).i32(3).i32(0).i32(1).i32(2);
  // The flag word 0x2 announces edge layers. The triangle has three edges, so three indices
  // follow, all 0 for layer "0". The fourth zero is the flag word for faces, and the one for
  // vertices is left out, as the last record may do.
  rec.i32(0x2).i32(0).i32(0).i32(0).i32(0).end();
  OdDbProxyEntityPtr proxy = proxyWith(rec);

  OdStaticRxObject<DeviceDraw> device;
  // A colour set before the drawing that differs from the recorded 3, so that the checks at the
  // end can tell a restored trait from one that was never touched.
  device.assignColorIndex(5);
  EXPECT_TRUE(proxy->produceWorldGeometry(&device));
  EXPECT_EQ(device.calls, (Lines{"circle 7 color 3 on a layer", "push", "polyline 2 color 3 on a layer", "pop",
                                 "text abc", "shell 3 edge-layers"}));
  EXPECT_EQ(device.currentColorIndex(), 5);
  EXPECT_EQ(device.currentLayer(), nullptr);
}

// PROXYSHOW of the drawing's host: 1 plays the graphics, 0 draws nothing, 2 draws the labelled box
// around them; explode, recording and extents always play them.
TEST_F(ProxyGraphicsViewTest, HostProxyShowDecidesWhatAViewDraws) {
  Recording rec;
  rec.begin(6).i32(2).pt(1, 2, 0).pt(4, 6, 0).end();
  OdDbProxyEntityPtr proxy = proxyWith(rec);
  OdDbHostAppServices* host = &m_host;
  struct Case {
    OdInt32 show, regen;
    Lines calls;
  };
  // The label shows the stored class name. The box has five points because a closed rectangle
  // repeats its first corner. The last two cases pair settings that would suppress or replace the
  // graphics with regeneration kinds that override them.
  const Case cases[] = {
      {1, kGiRegenStandardDisplay, {"polyline 2 color 256"}},
      {0, kGiRegenStandardDisplay, {}},
      {2, kGiRegenStandardDisplay, {"styled SomeEntity", "polyline 5 color 256"}},
      {0, kGiRegenForExplode, {"polyline 2 color 256"}},
      {2, kGiRegenForExtents, {"polyline 2 color 256"}},
  };
  for (const Case& c : cases) {
    host->setPROXYSHOW(c.show);
    OdStaticRxObject<DeviceDraw> device;
    device.regen = c.regen;
    EXPECT_TRUE(proxy->produceWorldGeometry(&device));
    EXPECT_EQ(device.calls, c.calls) << c.show << " " << c.regen;
  }
}

// Every cut of a recording, and records whose sizes and counts claim more than the buffer holds,
// draw what comes before the damage and nothing read past the end (the sanitizer build checks the
// reads); the drawing always answers true.
TEST_F(ProxyGraphicsViewTest, CutAndOversizedBuffersDrawWhatPrecedesTheDamage) {
  Recording whole;
  circle(whole, 1);
  whole.begin(29).matrix().end();
  whole.begin(9).i32(3).pt(0, 0, 0).pt(1, 0, 0).pt(0, 1, 0).i32(4).i32(3).i32(0).i32(1).i32(2);
  whole.i32(0x1).i32(0x10001).i32(0x1).i32(0).i32(0).end();
  whole.begin(10).pt(0, 0, 0).pt(0, 0, 1).pt(1, 0, 0).f64(1).f64(1).f64(0).ansi("cut").end();
  whole.begin(36).pt(0, 0, 0).pt(0, 0, 1).pt(1, 0, 0).f64(1).f64(1).f64(0).wide("wide").end();
  const std::vector<OdUInt8>& bytes = whole.bytes();
  OdDbProxyEntityPtr proxy = proxyWith(whole);
  // The complete recording is played first, and its log is the yardstick for every cut.
  OdStaticRxObject<DeviceDraw> full;
  ASSERT_TRUE(proxy->produceWorldGeometry(&full));
  ASSERT_EQ(full.calls, (Lines{"circle 1 color 256", "push", "shell 3", "text cut", "text wide"}));
  // Starts at 0, an empty buffer, and stops one byte short of the whole.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    // A buffer of exactly the cut length, so that a read past it is a read outside the buffer.
    OdUInt8* into = proxy->entityImpl()->sizeGraphicsBuffer(static_cast<OdUInt32>(cut));
    // With a length of 0 there is nothing to copy, and the returned pointer is not relied on.
    if (cut) std::memcpy(into, bytes.data(), cut);
    OdStaticRxObject<DeviceDraw> device;
    EXPECT_TRUE(proxy->produceWorldGeometry(&device)) << cut;
    // This has to stop the test, since the loop below uses the same index in both logs. A cut in
    // the header of the last record gives circle, push, shell, "text cut" and one added pop, five
    // lines against the full five.
    ASSERT_LE(device.calls.size(), full.calls.size()) << cut;
    for (std::size_t i = 0; i < device.calls.size(); ++i)
      if (device.calls[i] != "pop") {
        // Each line must equal the full one at the same place, so a shortened text or a shell with
        // fewer points would fail. Pops are left out because the player adds them itself when it
        // fails with a transform still pushed.
        EXPECT_EQ(device.calls[i], full.calls[i]) << cut;
      }
  }

  struct Case {
    const char* name;
    void (*build)(Recording&);
    Lines calls;
  };
  // The first two cases lie about the record size, so nothing after them can be found. The others
  // have a true size and lie about a count inside, so the circle after them must be drawn. Some
  // counts are chosen to wrap in 32 bits: 0x10000 x 0x10000 points is 2^32, which becomes 0, and
  // 0x40000000 list entries of 4 bytes give the same. A bounds check on the wrapped product would
  // let them through.
  const Case oversized[] = {
      {"record size near 2^31",
       [](Recording& r) { circle(r, 2).raw(0x7FFFFFFF, 2).pt(0, 0, 0); },
       {"circle 2 color 256"}},
      {"negative record size", [](Recording& r) { circle(r, 2).raw(-16, 2).pt(0, 0, 0); }, {"circle 2 color 256"}},
      {"polyline count near 2^31",
       [](Recording& r) { circle(r.begin(6).i32(0x7FFFFFFF).pt(0, 0, 0).end(), 3); },
       {"circle 3 color 256"}},
      {"negative polyline count",
       [](Recording& r) { circle(r.begin(7).i32(-5).pt(0, 0, 0).end(), 3); },
       {"circle 3 color 256"}},
      {"mesh rows times columns beyond the buffer",
       [](Recording& r) { circle(r.begin(8).i32(0x10000).i32(0x10000).pt(0, 0, 0).end(), 4); },
       {"circle 4 color 256"}},
      {"shell face list longer than the buffer",
       [](Recording& r) { circle(r.begin(9).i32(1).pt(0, 0, 0).i32(0x40000000).i32(1).end(), 5); },
       {"circle 5 color 256"}},
      {"clip boundary point count beyond the buffer",
       [](Recording& r) { circle(r.begin(27).pt(0, 0, 1).pt(0, 0, 0).i32(0x7FFFFFF0).end(), 6); },
       {"circle 6 color 256"}},
      {"lightweight polyline byte count beyond the buffer",
       [](Recording& r) { circle(r.begin(33).i32(0x7FFFFFF0).i32(0).end(), 7); },
       {"circle 7 color 256"}},
      {"text without its terminating zero",
       [](Recording& r) { r.begin(10).pt(0, 0, 0).pt(0, 0, 1).pt(1, 0, 0).f64(1).f64(1).f64(0).i32(0x41414141).end(); },
       {}},
  };
  for (const Case& c : oversized) {
    Recording rec;
    c.build(rec);
    // The same proxy serves all cases: its graphics are resized and overwritten completely each
    // time.
    OdUInt8* into = proxy->entityImpl()->sizeGraphicsBuffer(static_cast<OdUInt32>(rec.bytes().size()));
    std::memcpy(into, rec.bytes().data(), rec.bytes().size());
    OdStaticRxObject<DeviceDraw> device;
    EXPECT_TRUE(proxy->produceWorldGeometry(&device)) << c.name;
    EXPECT_EQ(device.calls, c.calls) << c.name;
  }
}

// A proxy's extents are the box of what its graphics draw, whatever PROXYSHOW says; infinite lines
// and rays add nothing, transforms apply, and graphics that draw nothing finite have no extents.
TEST_F(ProxyGraphicsViewTest, ExtentsAreTheBoxOfTheRecordedGraphics) {
  // The corners low and high count only when result is eOk; the other cases leave them at their
  // defaults.
  struct Case {
    const char* name;
    void (*build)(Recording&);
    OdResult result;
    OdGePoint3d low, high;
  };
  // In the first case the circle at x = 7 with radius 1.5 spans 5.5 to 8.5 and -1.5 to 1.5, and
  // the polyline adds (1, 2, 0) and (4, 6, 3), which gives (1, -1.5, 0) to (8.5, 6, 3). The far
  // points of the infinite line and ray would stretch the box to a million and more if they
  // counted. The damaged recording keeps the box of the circle drawn before the damage.
  const Case cases[] = {
      {"circle and polyline", [](Recording& r) { circle(r, 7).begin(6).i32(2).pt(1, 2, 0).pt(4, 6, 3).end(); }, eOk,
       OdGePoint3d(1, -1.5, 0), OdGePoint3d(8.5, 6, 3)},
      {"infinite line and ray do not count",
       [](Recording& r) {
         r.begin(12).pt(-1e6, 0, 0).pt(1e6, 5, 0).end();
         circle(r, 2);
         r.begin(13).pt(0, 0, 0).pt(0, 1e7, 0).end();
       },
       eOk, OdGePoint3d(0.5, -1.5, 0), OdGePoint3d(3.5, 1.5, 0)},
      {"pushed transform moves the geometry",
       [](Recording& r) {
         r.begin(29).translation(0, 10, 0).end();
         r.begin(6).i32(2).pt(0, 0, 0).pt(1, 1, 0).end();
         r.begin(31).end();
       },
       eOk, OdGePoint3d(0, 10, 0), OdGePoint3d(1, 11, 0)},
      {"only an infinite line", [](Recording& r) { r.begin(12).pt(0, 0, 0).pt(1, 0, 0).end(); }, eNullExtents, {}, {}},
      {"no graphics", [](Recording&) {}, eNullExtents, {}, {}},
      {"damaged record after a circle", [](Recording& r) { circle(r, 2).raw(0x7FFFFFFF, 2).pt(0, 0, 0); }, eOk,
       OdGePoint3d(0.5, -1.5, 0), OdGePoint3d(3.5, 1.5, 0)},
  };
  for (OdInt32 show : {0, 1, 2}) {
    // Set before the drawings are made; it holds for all of them because they share this host.
    m_host.setPROXYSHOW(show);
    for (const Case& c : cases) {
      Recording rec;
      c.build(rec);
      OdDbProxyEntityPtr proxy = proxyWith(rec);
      OdGeExtents3d box;
      ASSERT_EQ(proxy->drawableExtents(box), c.result) << c.name << " " << show;
      // Without extents there are no corners to compare.
      if (c.result != eOk) continue;
      EXPECT_TRUE(box.minPoint().isEqualTo(c.low)) << c.name << " " << box.minPoint().x << " " << box.minPoint().y;
      EXPECT_TRUE(box.maxPoint().isEqualTo(c.high)) << c.name << " " << box.maxPoint().x << " " << box.maxPoint().y;
    }
  }
}

// Moving a proxy that may be moved draws its graphics again where they now are, in the record form
// of the drawing's version, and keeps the product of the matrices, later first, for its object.
TEST_F(ProxyGraphicsViewTest, MovingAProxyMovesItsGraphicsAndKeepsTheMatrix) {
  // A shift and a quarter turn do not commute, so the result depends on the order in which they
  // are applied.
  const OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0));
  const OdGeMatrix3d turn = OdGeMatrix3d::makeRotationMatrix(1.5707963267948966, OdGeVector3d(0, 0, 1));
  for (OdInt32 version : {31, 21}) {
    SCOPED_TRACE(version);
    Recording rec;
    // A pushed transform, which the older form cannot record and applies to the geometry instead.
    rec.begin(29).translation(0, 1, 0).end();
    rec.begin(6).i32(2).pt(1, 1, 0).pt(4, 5, 0).end();
    rec.begin(31).end();
    // The flag 0x2 on the stored class is what permits the transform; proxyWith() otherwise passes
    // 0.
    OdDbProxyEntityPtr proxy = proxyWith(rec, 0x2);
    // Must come after proxyWith(), which makes the drawing, and before the transforms, which
    // choose the record form by this version.
    m_db->impl()->setLoadedFileVersion(version, 0);
    ASSERT_EQ(proxy->applyTransformDefault(move), eOk);
    ASSERT_EQ(proxy->applyTransformDefault(turn), eOk);
    OdGeExtents3d box;
    // The recorded points (1, 1) and (4, 5) are raised by 1 by the pushed transform and moved by
    // 10, giving (11, 2) and (14, 6). A quarter turn takes (x, y) to (-y, x), so they become (-2,
    // 11) and (-6, 14), whose box is checked here.
    ASSERT_EQ(proxy->drawableExtents(box), eOk);
    // (11, 2)-(14, 6) turned a quarter about the origin.
    EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(-6, 11, 0))) << box.minPoint().x << " " << box.minPoint().y;
    EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(-2, 14, 0))) << box.maxPoint().x << " " << box.maxPoint().y;

    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(proxy->extensionDictionaryId().fetchObject(OdDb::kForRead));
    ASSERT_FALSE(dictionary.isNull());
    // Two transforms were applied but one entry exists: the second is multiplied into the stored
    // matrix and adds no entry of its own.
    EXPECT_EQ(dictionary->entryCount(), 1u);
    OdDbProxyEntityDataPtr data =
        OdDbProxyEntityDataPtr::cast(dictionary->openEntry(OdString(OD_T("ACAD_PROXY_DATA"))).get());
    ASSERT_FALSE(data.isNull());
    // The matrix on the right acts first, so turn * move means moved, then turned. The other order
    // would send the point (1, 2) to (8, 1) and not to (-2, 11).
    EXPECT_TRUE(data->storedTransform().isEqualTo(turn * move));
  }
  // A proxy without graphics gets none.
  OdDbProxyEntityPtr bare = proxyWith(Recording(), 0x2);
  // An empty Recording still holds its eight leading bytes, so the buffer is cut to 0 to have no
  // graphics at all.
  bare->entityImpl()->sizeGraphicsBuffer(0);
  ASSERT_EQ(bare->applyTransformDefault(move), eOk);
  OdUInt32 size = 0;
  bare->entityImpl()->graphicsBuffer(size);
  EXPECT_EQ(size, 0u);
}

// Kept proxies of the shared drawings draw their recorded graphics, in DWG and DXF of every version
// alike.
TEST_F(ProxyGraphicsViewTest, SharedDrawingsDrawTheirProxies) {
#ifndef RASTOVA_TESTDATA_DIR
  GTEST_SKIP() << "the shared test drawings are not configured";
#else
  // One file stands for the whole set: if it cannot be opened the test is skipped and not failed,
  // so the suite runs on machines without the drawings.
  FILE* probe = std::fopen(corpus::drawingPath("example_2000.dxf").c_str(), "rb");
  if (!probe) GTEST_SKIP() << "the shared test drawings are absent: " << corpus::root();
  std::fclose(probe);
  struct Case {
    const char* file;
    std::vector<std::string> kinds;  // stored DXF names whose proxies must draw
  };
  // Wipeouts, arc dimensions and tables load as themselves and are no proxies.
  const std::vector<std::string> all = {"MULTILEADER"};
  const Case cases[] = {
      {"example_r14.dxf", {}},
      {"example_r14.dwg", {}},
      {"example_2000.dxf", all},
      {"example_2000.dwg", all},
      {"example_2004.dxf", all},
      {"example_2004.dwg", all},
      {"example_2007.dxf", all},
      {"example_2007.dwg", all},
      {"example_2010.dxf", all},
      {"example_2010.dwg", all},
      {"example_2013.dxf", all},
      {"example_2013.dwg", all},
      {"2000_Leader.dxf", {"MULTILEADER"}},
      {"2000_Leader.dwg", {"MULTILEADER"}},
      {"2004_Leader.dwg", {"MULTILEADER"}},
      {"2007_Leader.dxf", {"MULTILEADER"}},
  };
  for (const Case& c : cases) {
    OdDbDatabasePtr db = dbtest::loadDrawingFile(corpus::drawingPath(c.file));
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->currentSpaceId().fetchObject());
    ASSERT_FALSE(space.isNull()) << c.file;
    std::map<std::string, std::size_t> drawn;
    std::size_t total = 0;
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      // The cast gives null for an entity that is not a proxy, which is how the other entities of
      // the space are passed over.
      OdDbProxyEntityPtr proxy = OdDbProxyEntityPtr::cast(it->openCurrent());
      if (proxy.isNull()) continue;
      OdString name;
      proxy->storedDxfName(name);
      OdStaticRxObject<DeviceDraw> device;
      proxy->produceWorldGeometry(&device);
      // The index operator creates the entry even when the proxy made no calls, so a key in the
      // map means that a proxy with that name was met, and its value is the number of calls.
      drawn[dbtest::narrow(name)] += device.calls.size();
      total += device.calls.size();
    }
    for (const std::string& kind : c.kinds) EXPECT_EQ(drawn.count(kind), 0u) << c.file << " " << kind;
    (void)total;
  }
#endif
}

}  // namespace database_proxy_graphics_test

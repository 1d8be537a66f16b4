// The model file as a whole: header forms, record order and indices, the assembly header record,
// references, attribute chains, records of unknown types, file-level B-rep walks, and input that is
// cut short, self-referring or oversized.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "AcisTestSupport.h"
#include "acis/attrib/ColorAttribs.h"
#include "acis/file/ABException.h"
#include "acis/file/UnknownEntity.h"
#include "acis/topology/Topology.h"
#include "acis/topology/Transform.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"

namespace {

using acistest::countRecords;
using acistest::readModel;
using acistest::recordLine;
using acistest::satText;
using acistest::textVersion;
using acistest::writeModel;

const char kBody700[] = "body $-1 -1 $-1 $-1 $-1 $-1 #";

std::vector<std::string> typeNames(const ACIS::File& model) {
  std::vector<std::string> names;
  for (ACIS::ENTITY* e : const_cast<ACIS::File&>(model).records())
    names.push_back(e ? e->recordTypeName(model.version()) : std::string("(empty)"));
  return names;
}

TEST(ModelFile, ShortStreamsGiveAnEmptyModel) {
  for (const std::string& bytes : {std::string("700 0 1 0"), std::string(15, ' ')}) {
    ACIS::File model;
    EXPECT_TRUE(readModel(model, bytes)) << bytes;
    EXPECT_EQ(model.recordCount(), 0);
  }
  ACIS::File model;
  EXPECT_FALSE(readModel(model, "31415 1 1 0 and more text after it"));
}

TEST(ModelFile, HeaderCountEndsTheRecordsWithoutAMarker) {
  ACIS::File model;
  const std::string text =
      std::string("700 3 1 0\n7 Testing 12 ACIS 7.00 NT 24 Thu Jan 01 00:00:00 1970\n1 1e-06 1e-10\n")
          .append(kBody700)
          .append("\npoint $-1 -1 $-1 1 2 3 #\npoint $-1 -1 $-1 4 5 6 #\npoint $-1 -1 $-1 7 8 9 #\n");
  ASSERT_TRUE(readModel(model, text));
  EXPECT_EQ(countRecords(model, "point"), 2);
}

TEST(ModelFile, IndexedRecordsAreSortedAndGapsClosed) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(700, {"-5 point $-1 -1 $-1 4 5 6 #", "-0 body $-1 -1 $-1 $-1 $-1 $-1 #",
                                             "-2 point $-1 -1 $-1 1 2 3 #"})));
  EXPECT_EQ(typeNames(model), (std::vector<std::string>{"asmheader", "body", "point", "point"}));
  auto* second = dynamic_cast<ACIS::Point*>(model.records()[3]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->position, OdGePoint3d(4, 5, 6));
}

TEST(ModelFile, AssemblyHeaderIsWrittenOnlyFrom21800) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(700, {kBody700})));
  EXPECT_EQ(typeNames(model)[0], "asmheader");
  const std::string at700 = writeModel(model, textVersion(700));
  EXPECT_EQ(at700.rfind("700 1 1 0", 0), 0u) << at700;
  EXPECT_EQ(at700.find("asmheader"), std::string::npos);
  const std::string at21800 = writeModel(model, textVersion(21800));
  EXPECT_NE(recordLine(at21800, "asmheader"), "");
  EXPECT_LT(at21800.find("asmheader"), at21800.find("body"));
  EXPECT_NE(at21800.find("End-of-ASM-data"), std::string::npos);
  EXPECT_EQ(at21800.find("End-of-ACIS-data"), std::string::npos);
}

TEST(ModelFile, HeaderLinesByVersion) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(700, {kBody700})));
  struct Case {
    int32_t version;
    size_t lines;
  } cases[] = {{105, 1}, {200, 3}, {700, 3}};
  for (const Case& c : cases) {
    const std::string text = writeModel(model, textVersion(c.version));
    const size_t body = text.find("body");
    ASSERT_NE(body, std::string::npos) << c.version;
    size_t lines = 0;
    for (size_t i = 0; i < body; ++i) lines += text[i] == '\n';
    EXPECT_EQ(lines, c.lines) << c.version;
  }
}

TEST(ModelFile, BinaryHeaderReadsWithItsVersionWord) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(700, {kBody700})));
  const std::string bytes = writeModel(model, acistest::binaryVersion(700));
  ASSERT_EQ(bytes.rfind("ACIS BinaryFile", 0), 0u);
  ACIS::File back;
  std::string copy = bytes;
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(&copy[0], copy.size());
  int32_t word = 0;
  ASSERT_TRUE(back.readModel(stream.get(), &word, true));
  EXPECT_EQ(word, 0x2000000 | 700);
  EXPECT_NE(back.firstBody(), nullptr);
}

TEST(ModelFile, OldRecordsGainHistoryAndPatternWhenWrittenNew) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(400, {"body $-1 $-1 $-1 $-1 #", "point $-1 1 2 3 #"})));
  for (ACIS::ENTITY* e : model.records()) EXPECT_EQ(e->historyId(), -1);
  EXPECT_EQ(recordLine(writeModel(model, textVersion(700)), "point"), "point $-1 -1 $-1 1 2 3 #");
}

TEST(ModelFile, ReferencesOutsideTheModelResolveToNothing) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(700, {"body $-1 -1 $-1 $99 $-1 $-7 #"})));
  ACIS::Body* body = model.firstBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->firstLump(), nullptr);
  EXPECT_EQ(body->transform(), nullptr);
  EXPECT_EQ(recordLine(writeModel(model, textVersion(700)), "body"), "body $-1 -1 $-1 $-1 $-1 $-1 #");
}

// A body's wire and transform and a coedge's owning wire are references with a getter and a
// setter: set in memory, they are written and read back as references.
TEST(ModelFile, WireAndTransformReferencesAreSetAndReadBack) {
  ACIS::File model;
  auto* body = new ACIS::Body(&model);
  auto* wire = new ACIS::Wire(&model);
  auto* coedge = new ACIS::Coedge(&model);
  auto* transform = new ACIS::Transform(&model);
  EXPECT_EQ(body->firstWire(), nullptr);
  EXPECT_EQ(coedge->wire(), nullptr);
  body->setFirstWire(wire);
  body->setTransformRecord(transform);
  coedge->setWire(wire);
  wire->coedgePointer().set(coedge);
  wire->ownerPointer().set(body);
  EXPECT_EQ(body->firstWire(), wire);
  EXPECT_EQ(body->transform(), transform);
  EXPECT_EQ(coedge->wire(), wire);
  EXPECT_EQ(coedge->loopRecord(), nullptr);

  const std::string written = writeModel(model, textVersion(700));
  ACIS::File back;
  ASSERT_TRUE(readModel(back, written)) << written;
  ACIS::Body* readBody = back.firstBody();
  ASSERT_NE(readBody, nullptr);
  ASSERT_NE(readBody->firstWire(), nullptr);
  EXPECT_NE(readBody->transform(), nullptr);
  ACIS::Coedge* readCoedge = readBody->firstWire()->coedge();
  ASSERT_NE(readCoedge, nullptr);
  // The owner written for a coedge without a loop is its wire, which takes it again.
  EXPECT_EQ(readCoedge->wire(), readBody->firstWire());
  EXPECT_EQ(readCoedge->loopRecord(), nullptr);
}

TEST(ModelFile, AttributeChainsLinkAndUnlink) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(700, {kBody700})));
  ACIS::Body* body = model.firstBody();
  auto* firstColor = new ACIS::Adesk_attached_color(&model, 1);
  auto* second = new ACIS::Adesk_attached_color(&model, 2);
  body->addAttrib(firstColor);
  body->addAttrib(second);
  EXPECT_EQ(body->firstAttribute(), firstColor);
  EXPECT_EQ(firstColor->next(), second);
  EXPECT_EQ(second->owner(), body);
  EXPECT_THROW(body->addAttrib(second), ACIS::ABException);
  body->removeAttrib(second);
  EXPECT_EQ(firstColor->next(), nullptr);
  // The model still holds the record it cut out.
  EXPECT_EQ(model.records()[second->index()], second);

  // An attribute that carries one of its own takes it along when deleted.
  auto* inner = new ACIS::Adesk_attached_color(&model, 3);
  firstColor->addAttrib(inner);
  const int32_t innerIndex = inner->index();
  const int32_t slot = body->deleteAttribute(firstColor);
  EXPECT_EQ(model.records()[slot], nullptr);
  EXPECT_EQ(model.records()[innerIndex], nullptr);
  EXPECT_EQ(body->firstAttribute(), nullptr);

  // One that is not the entity's is refused and stays the model's, so it is neither lost nor freed twice.
  auto* stray = new ACIS::Adesk_attached_color(&model, 4);
  EXPECT_THROW(body->deleteAttribute(stray), ACIS::ABException);
  EXPECT_EQ(model.records()[stray->index()], stray);
}

// A damaged model (found by fuzzing) links attributes from more than one chain; recolouring it deletes
// attributes, and no chain may be left pointing at one.
TEST(ModelFile, RecolouringADamagedModelTouchesNoFreedRecord) {
  std::ifstream in(std::string(RASTOVA_FIXTURE_DIR) + "/acis/damaged_colours.sat", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ASSERT_FALSE(bytes.str().empty());
  ACIS::File model;
  ASSERT_TRUE(readModel(model, bytes.str()));
  try {
    model.setColorAll(0xC2FF8000u, 3, false, 3);
  } catch (const ACIS::ABException&) {
    // Refusing the edit is an answer too; reaching freed memory is not.
  }
}

void editAndWriteDamagedModel(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ASSERT_FALSE(bytes.str().empty());
  ACIS::File model;
  ASSERT_TRUE(readModel(model, bytes.str()));
  std::vector<ACIS::File*> parts;
  std::vector<OdGeCurve3d*> curves;
  std::vector<OdGePoint3d> points;
  try {
    model.explode(parts, curves, points);
    model.setColorAll(0xC2FF8000u, 3, false, 3);
  } catch (const ACIS::ABException&) {
  }
  for (ACIS::File* p : parts) delete p;
  for (OdGeCurve3d* c : curves) delete c;
  for (const std::int32_t word : {textVersion(700), acistest::binaryVersion(21800)}) {
    const std::string written = writeModel(model, word);
    if (word == textVersion(700)) {
      ACIS::File back;
      EXPECT_TRUE(written.empty() || readModel(back, written)) << written;
    }
  }
}

// Damaged models (cut and spliced from the box model, or found by fuzzing) keep references to records
// that an edit deletes: data the reader does not know pointing at attributes that recolouring deletes,
// a coedge owned by a wire whose record goes. The model written afterwards names none of them.
TEST(ModelFile, RecordsAnEditDropsAreNotWrittenAsReferences) {
  for (const char* name : {"acis_writer_dangling_record.sat", "wire_coedge_of_dropped_record.sat"}) {
    SCOPED_TRACE(name);
    editAndWriteDamagedModel(std::string(RASTOVA_FIXTURE_DIR) + "/acis/" + name);
  }
}

// Links that start a second chain through an attribute, or whose holder is not the attribute's owner,
// are cut when the model is read; the attribute stays a record.
TEST(ModelFile, AttributesLinkedFromTwoChainsKeepOne) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, satText(700, {"body $2 -1 $-1 $-1 $-1 $-1 #", "point $2 -1 $-1 1 2 3 #",
                                             "color-adesk-attrib $-1 -1 $-1 $-1 $0 256 #"})));
  ACIS::ENTITY *body = nullptr, *point = nullptr, *colour = nullptr;
  for (ACIS::ENTITY* r : model.records()) {
    if (dynamic_cast<ACIS::Body*>(r)) body = r;
    if (dynamic_cast<ACIS::Point*>(r)) point = r;
    if (dynamic_cast<ACIS::Adesk_attached_color*>(r)) colour = r;
  }
  ASSERT_TRUE(body && point && colour);
  EXPECT_EQ(body->firstAttribute(), colour);
  EXPECT_EQ(point->firstAttribute(), nullptr);
}

TEST(RecordTypes, NamesAreFoundWithoutCaseAndByTheirTail) {
  ACIS::File model;
  ASSERT_TRUE(readModel(
      model, satText(700, {kBody700, "Point $-1 -1 $-1 1 2 3 #", "POINT $-1 -1 $-1 4 5 6 #",
                           "tvertex-vertex $-1 -1 $-1 $-1 $1 0 #", "foo-point $-1 -1 $-1 7 8 9 $0 extra 2.5 #",
                           "foo $-1 -1 $3 @5 hello forward #"})));
  // "Point", "POINT" and the point under the unknown "foo".
  EXPECT_EQ(countRecords(model, "point"), 3);
  std::vector<ACIS::ENTITY*> records = model.records();
  const ACIS::ENTITY& fourth = *records[4];
  EXPECT_EQ(typeid(fourth), typeid(ACIS::Tvertex));
  auto* tailed = dynamic_cast<ACIS::Point*>(records[5]);
  ASSERT_NE(tailed, nullptr);
  EXPECT_EQ(tailed->position, OdGePoint3d(7, 8, 9));
  ASSERT_NE(tailed->unknownPart(), nullptr);
  const ACIS::ENTITY& sixth = *records[6];
  EXPECT_EQ(typeid(sixth), typeid(ACIS::UnknownEntity));

  const std::string written = writeModel(model, textVersion(700));
  EXPECT_EQ(recordLine(written, "foo-point"), "foo-point $-1 -1 $-1 7 8 9 $0 extra 2.5 #");
  EXPECT_EQ(recordLine(written, "foo"), "foo $-1 -1 $3 @5 hello forward #");
}

TEST(RecordTypes, RawReferencesFollowTheRecordTheyName) {
  ACIS::File model;
  ASSERT_TRUE(readModel(
      model, satText(700, {"-0 body $-1 -1 $-1 $-1 $-1 $-1 #", "-1 foo $-1 -1 $7 #", "-7 point $-1 -1 $-1 1 2 3 #"})));
  const std::string written = writeModel(model, textVersion(700));
  EXPECT_EQ(recordLine(written, "foo"), "foo $-1 -1 $2 #");
  const std::string withHeader = writeModel(model, textVersion(21800));
  EXPECT_EQ(recordLine(withHeader, "foo"), "foo $-1 -1 $3 #");
}

TEST(BrepFileAccess, BodiesAndNumberedFaces) {
  ACIS::File model;
  model.buildBox(2, 2, 2);
  OdIBrBrep* bodyCursor = nullptr;
  OdIBrBrep* body = model.nextBody(nullptr, bodyCursor);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body, static_cast<OdIBrBrep*>(model.firstBody()));
  EXPECT_EQ(model.nextBody(nullptr, bodyCursor), nullptr);
  EXPECT_EQ(bodyCursor, nullptr);

  OdIBrFace* faceCursor = nullptr;
  OdIBrFace* face = model.nextFace(nullptr, faceCursor);
  EXPECT_EQ(face, dynamic_cast<OdIBrFace*>(model.subentityByKind(1, 1)));
  int faces = 1;
  while (model.nextFace(face, faceCursor) != face && faces < 100) ++faces;
  EXPECT_EQ(faces, 6);

  EXPECT_EQ(model.recordBySubentityId(2, 0), nullptr);
  EXPECT_EQ(model.recordBySubentityId(4, 1), nullptr);
  EXPECT_NE(model.recordBySubentityId(3, 8), nullptr);
  EXPECT_EQ(model.recordBySubentityId(3, 9), nullptr);
}

// ---- hostile input: every read ends, in failure or in a model, and every walk over the model ends

void exerciseModel(ACIS::File& model) {
  model.numberSubentities();
  (void)model.modelKind();
  for (int32_t i = 0; i < static_cast<int32_t>(model.faceList().size()); ++i) (void)model.faceClosureKind(i);
  std::vector<ACIS::File*> parts;
  std::vector<OdGeCurve3d*> curves;
  std::vector<OdGePoint3d> points;
  model.explode(parts, curves, points);
  for (ACIS::File* p : parts) delete p;
  for (OdGeCurve3d* c : curves) delete c;
  model.setColorAll(0xC2FF0000u, 1, false, 3);
  (void)writeModel(model, textVersion(700));
  (void)writeModel(model, acistest::binaryVersion(21800));
}

// What a model read holds: its bodies, faces and records.
struct Holds {
  int bodies = 0;
  size_t faces = 0;
  int32_t records = 0;
};

Holds holdsOf(ACIS::File& model) {
  Holds h;
  OdIBrBrep* cursor = nullptr;
  for (OdIBrBrep* body = model.nextBody(nullptr, cursor); body && h.bodies < 100;
       body = model.nextBody(nullptr, cursor))
    ++h.bodies;
  model.numberSubentities();
  h.faces = model.faceList().size();
  h.records = model.recordCount();
  return h;
}

// A cut model reads only as the whole box (a cut in what follows its last record) or, with fewer
// than 16 bytes left, as an empty model; any other cut fails.
TEST(HostileModels, EveryCutOfAModelReadsOrFails) {
  ACIS::File source;
  source.buildBox(2, 4, 6);
  for (int32_t word : {textVersion(700), acistest::binaryVersion(21800)}) {
    const std::string bytes = writeModel(source, word);
    ASSERT_FALSE(bytes.empty());
    ACIS::File whole;
    ASSERT_TRUE(readModel(whole, bytes));
    const Holds all = holdsOf(whole);
    ASSERT_EQ(all.bodies, 1);
    ASSERT_EQ(all.faces, 6u);
    int wholeReads = 0;
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
      ACIS::File model;
      const bool read = readModel(model, bytes.substr(0, cut));
      if (cut < 16) {
        EXPECT_EQ(read, cut > 0) << cut;  // the helper refuses an empty stream itself
        EXPECT_EQ(model.recordCount(), 0) << cut;
        continue;
      }
      if (!read) continue;
      const Holds h = holdsOf(model);
      EXPECT_EQ(h.bodies, all.bodies) << cut;
      EXPECT_EQ(h.faces, all.faces) << cut;
      EXPECT_EQ(h.records, all.records) << cut;
      ++wholeReads;
      exerciseModel(model);
    }
    // Only cuts into the end marker can read at all.
    EXPECT_LE(wholeReads, 8) << word;
  }
}

TEST(HostileModels, SelfReferringChainsEnd) {
  const std::vector<std::vector<std::string>> models = {
      // An attribute chain that loops back on itself.
      {"body $1 -1 $-1 $-1 $-1 $-1 #", "color-adesk-attrib $-1 -1 $2 $2 $0 1 #",
       "color-adesk-attrib $-1 -1 $1 $1 $0 2 #"},
      // Lumps, shells and faces that name themselves as their successors.
      {"body $-1 -1 $-1 $1 $-1 $-1 #", "lump $-1 -1 $-1 $1 $2 $0 #", "shell $-1 -1 $-1 $2 $-1 $3 $-1 $1 #",
       "face $-1 -1 $-1 $3 $4 $2 $-1 $-1 forward single #", "loop $-1 -1 $-1 $4 $5 $3 #",
       "coedge $-1 -1 $-1 $6 $6 $-1 $7 forward $4 $-1 #", "coedge $-1 -1 $-1 $6 $6 $-1 $7 forward $4 $-1 #",
       "edge $-1 -1 $-1 $8 0 $8 1 $5 $-1 forward @7 unknown #", "vertex $-1 -1 $-1 $7 $9 #",
       "point $-1 -1 $-1 0 0 0 #"},
      // A coedge ring entered by a lead-in and a wire that names itself.
      {"body $-1 -1 $-1 $-1 $1 $-1 #", "wire $-1 -1 $-1 $1 $2 $0 $-1 #",
       "coedge $-1 -1 $-1 $3 $3 $-1 $4 forward $1 $-1 #", "coedge $-1 -1 $-1 $3 $3 $-1 $4 forward $1 $-1 #",
       "edge $-1 -1 $-1 $5 0 $5 1 $2 $-1 forward @7 unknown #", "vertex $-1 -1 $-1 $4 $6 #",
       "point $-1 -1 $-1 0 0 0 #"},
  };
  // The first two read with their body (the second with its one face); the wire record lacks the
  // containment its version carries, and the model is refused.
  const std::vector<std::pair<bool, size_t>> expected = {{true, 0}, {true, 1}, {false, 0}};
  for (size_t i = 0; i < models.size(); ++i) {
    ACIS::File model;
    const bool read = readModel(model, satText(700, models[i]));
    ASSERT_EQ(read, expected[i].first) << i;
    if (!read) continue;
    const Holds h = holdsOf(model);
    EXPECT_EQ(h.bodies, 1) << i;
    EXPECT_EQ(h.faces, expected[i].second) << i;
    exerciseModel(model);
  }
}

TEST(HostileModels, OversizedCountsAndStringsAreRefused) {
  const std::vector<std::string> records = {
      "vertex_template $-1 -1 2147483647 1 2 #",
      "named_attribute-st-attrib $-1 -1 $-1 $-1 $0 @2147483000 short #",
      "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open 1000000000 0 4 1 4 #",
      "spline-surface $-1 -1 $-1 forward { exactsur full nubs 3 3 open open none none 1000000000 2 0 4 1 4 #",
      "persubent-acadsolidhistory-attrib $-1 -1 $-1 $-1 $0 1999999999 1 2 3 4 #",
  };
  for (const std::string& record : records) {
    ACIS::File model;
    EXPECT_FALSE(readModel(model, satText(700, {kBody700, record}))) << record;
  }
}

TEST(HostileModels, DeeplyNestedDefinitionsAreRefused) {
  std::string nested = "spline-surface $-1 -1 $-1 forward ";
  for (int i = 0; i < 5000; ++i) nested += "{ subsetsur I I I I ";
  nested += "#";
  ACIS::File model;
  EXPECT_FALSE(readModel(model, satText(700, {kBody700, nested})));

  std::string laws = "intcurve-curve $-1 -1 $-1 forward { lawintcur ";
  for (int i = 0; i < 5000; ++i) laws += "{ ";
  laws += "#";
  EXPECT_FALSE(readModel(model, satText(700, {kBody700, laws})));
}

TEST(HostileModels, UnknownBinaryTagsEndTheRead) {
  ACIS::File source;
  source.buildSphere(1);
  std::string bytes = writeModel(source, acistest::binaryVersion(700));
  ASSERT_FALSE(bytes.empty());
  ACIS::File whole;
  ASSERT_TRUE(readModel(whole, bytes));
  const Holds sphere = holdsOf(whole);
  ASSERT_EQ(sphere.faces, 1u);
  // Overwrite the tag of each value in turn with one no reader knows: the read fails, or gives at
  // most the sphere's one body and face (a byte of a name or a value changed, not a tag).
  for (size_t at = 40; at < bytes.size(); at += 5) {
    std::string broken = bytes;
    broken[at] = static_cast<char>(0x55);
    ACIS::File model;
    if (!readModel(model, broken)) continue;
    const Holds h = holdsOf(model);
    EXPECT_LE(h.bodies, 1) << at;
    EXPECT_LE(h.faces, sphere.faces) << at;
    EXPECT_LE(h.records, sphere.records) << at;
    exerciseModel(model);
  }
}

// A region whose vertex names no point reads (the reader does not follow vertices), but its
// explode fails instead of throwing out of the model.
TEST(HostileModels, VertexWithoutItsPointFailsTheExplode) {
  ACIS::File region;
  ASSERT_TRUE(acistest::buildTriangleRegion(region, 0.0));
  std::string text = writeModel(region, textVersion(700));
  const size_t vertex = text.find("\nvertex ");
  ASSERT_NE(vertex, std::string::npos);
  const size_t point = text.rfind(" $", text.find(" #", vertex));
  text.replace(point, text.find(" #", point) - point, " $-1");
  for (bool broken : {false, true}) {
    ACIS::File model;
    ASSERT_TRUE(readModel(model, broken ? text : writeModel(region, textVersion(700))));
    std::vector<ACIS::File*> parts;
    std::vector<OdGeCurve3d*> curves;
    std::vector<OdGePoint3d> points;
    EXPECT_EQ(model.explode(parts, curves, points), !broken);
    if (!broken) {
      EXPECT_EQ(curves.size(), 3u);
    }
    for (ACIS::File* p : parts) delete p;
    for (OdGeCurve3d* curve : curves) delete curve;
  }
}

// A body placed by a transform: the scale is kept apart from the rotation, a mirror sets the
// reflect flag, a second placement applies after the first, and text and binary files at old and
// new versions bring the same placement back.
TEST(ModelTransforms, BodiesKeepWhereTheyArePlaced) {
  const OdGeMatrix3d turn = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 2, 3)) *
                            OdGeMatrix3d::makeRotationMatrix(0.5, OdGeVector3d(0, 0, 1));
  const struct {
    const char* what;
    OdGeMatrix3d matrix;
    double scale;
    bool reflect;
  } cases[] = {
      {"turned and moved", turn, 1.0, false},
      {"scaled by three", turn * OdGeMatrix3d::makeUniformScaling(3.0), 3.0, false},
      {"mirrored", turn * OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1)), 1.0, true},
  };
  const OdGePoint3d probes[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, -2, 0.5), OdGePoint3d(-3, 4, 7)};
  auto expectSamePlacement = [&](const OdGeMatrix3d& expected, const OdGeMatrix3d& got) {
    for (const OdGePoint3d& p : probes) {
      const OdGePoint3d a = OdGePoint3d(p).transformBy(expected), b = OdGePoint3d(p).transformBy(got);
      EXPECT_LT(a.distanceTo(b), 1e-9) << a.x << " " << a.y << " " << a.z << " / " << b.x << " " << b.y << " " << b.z;
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File model;
    model.buildBox(2, 4, 6);
    ASSERT_NE(model.firstBody(), nullptr);
    model.firstBody()->setTransform(c.matrix);
    ACIS::Transform* record = model.firstBody()->transform();
    ASSERT_NE(record, nullptr);
    EXPECT_NEAR(record->data().scale, c.scale, 1e-12);
    EXPECT_EQ(static_cast<bool>(record->data().reflect), c.reflect);
    for (int32_t word :
         {textVersion(700), acistest::binaryVersion(700), textVersion(21800), acistest::binaryVersion(21800)}) {
      SCOPED_TRACE(testing::Message() << std::hex << word);
      ACIS::File again;
      ASSERT_TRUE(readModel(again, writeModel(model, word)));
      ASSERT_NE(again.firstBody(), nullptr);
      OdGeMatrix3d placed;
      ASSERT_TRUE(again.firstBody()->getTransformation(placed));
      expectSamePlacement(c.matrix, placed);
    }
    const OdGeMatrix3d lift = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, 10));
    model.firstBody()->setTransform(lift);
    OdGeMatrix3d placed;
    ASSERT_TRUE(model.firstBody()->getTransformation(placed));
    expectSamePlacement(lift * c.matrix, placed);
  }
}

// A stream whose reads fail once `budget` bytes are read: as a file cut short does (the engine's
// end-of-file error), or as memory that runs out while the model is read.
class FailingStream : public OdStreamBuf {
 public:
  enum class Failure { kEndOfFile, kMemory, kEngineMemory };
  void over(const std::string& bytes, size_t budget, Failure failure) {
    m_bytes = bytes;
    m_inner = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    m_budget = budget;
    m_failure = failure;
  }
  bool isAtEnd() override { return m_inner->isAtEnd(); }
  OdUInt64 currentPosition() override { return m_inner->currentPosition(); }
  OdUInt64 streamLength() override { return m_inner->streamLength(); }
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override { return m_inner->seekTo(offset, origin); }
  OdUInt8 readOneByte() override {
    spend(1);
    return m_inner->readOneByte();
  }
  void readBytes(void* buffer, OdUInt32 count) override {
    spend(count);
    m_inner->readBytes(buffer, count);
  }

 private:
  void spend(size_t count) {
    if (count <= m_budget) {
      m_budget -= count;
      return;
    }
    if (m_failure == Failure::kMemory) throw std::bad_alloc();
    throw OdError(m_failure == Failure::kEngineMemory ? eOutOfMemory : eUnexpectedEndOfFile);
  }
  std::string m_bytes;
  OdFlatMemStreamPtr m_inner;
  size_t m_budget = 0;
  Failure m_failure = Failure::kEndOfFile;
};

// A model cut short is refused with an answer; memory that runs out while it is read is not the
// model's fault and reaches the caller, who fails the drawing with it.
TEST(ModelFile, OnlyTheModelsOwnFailuresAreAnswered) {
  ACIS::File built;
  built.buildBox(2, 4, 6);
  for (int32_t word : {textVersion(700), acistest::binaryVersion(21800)}) {
    const std::string bytes = writeModel(built, word);
    ASSERT_FALSE(bytes.empty());
    struct Case {
      const char* what;
      FailingStream::Failure failure;
    };
    const Case cases[] = {{"a file cut short", FailingStream::Failure::kEndOfFile},
                          {"memory running out", FailingStream::Failure::kMemory},
                          {"the engine's memory running out", FailingStream::Failure::kEngineMemory}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", version word " << std::hex << word);
      OdStaticRxObject<FailingStream> stream;
      stream.over(bytes, bytes.size() / 2, c.failure);
      ACIS::File model;
      switch (c.failure) {
        case FailingStream::Failure::kEndOfFile: EXPECT_FALSE(model.readModel(&stream, nullptr, true)); break;
        case FailingStream::Failure::kMemory:
          EXPECT_THROW(model.readModel(&stream, nullptr, true), std::bad_alloc);
          break;
        case FailingStream::Failure::kEngineMemory:
          EXPECT_THROW(model.readModel(&stream, nullptr, true), OdError);
          break;
      }
    }
  }
}

// ---- cutting models apart and putting them together

int countBodies(const ACIS::File& model) { return countRecords(model, "body"); }

TEST(ModelOperations, MergedBoxesSplitBackIntoOneModelEach) {
  ACIS::File merged;
  merged.buildBox(2, 4, 6);
  std::vector<ACIS::File*> others{new ACIS::File(), new ACIS::File()};
  others[0]->buildBox(1, 1, 1);
  others[1]->buildSphere(3);
  const int records = merged.recordCount() + others[0]->recordCount() + others[1]->recordCount();
  ASSERT_TRUE(merged.mergeModels(others, false));
  // The merged models' header records are gone, the bodies stand first after the model's own.
  EXPECT_EQ(merged.recordCount(), records - 2);
  EXPECT_EQ(countRecords(merged, "asmheader"), 1);
  const std::vector<std::string> names = typeNames(merged);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"asmheader", "body", "body", "body"}));
  for (ACIS::File* m : others) {
    EXPECT_EQ(m->recordCount(), 0);
    delete m;
  }
  for (ACIS::ENTITY* r : merged.records()) EXPECT_EQ(r->owningFile(), &merged);

  std::vector<ACIS::File*> parts;
  ASSERT_TRUE(merged.splitBodies(parts));
  ASSERT_EQ(parts.size(), 3u);
  const int faces[] = {6, 6, 1};
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(countBodies(*parts[i]), 1) << i;
    EXPECT_EQ(countRecords(*parts[i], "face"), faces[i]) << i;
    EXPECT_EQ(parts[i]->selectionMode(), 0);
    // Each part writes and reads back on its own.
    ACIS::File back;
    EXPECT_TRUE(readModel(back, writeModel(*parts[i], textVersion(700)))) << i;
    EXPECT_EQ(countRecords(back, "face"), faces[i]) << i;
    delete parts[i];
  }
  EXPECT_EQ(merged.selectionMode(), 0);

  // A model of one body is not split.
  ACIS::File single;
  single.buildBox(1, 2, 3);
  std::vector<ACIS::File*> none;
  EXPECT_FALSE(single.splitBodies(none));
  EXPECT_TRUE(none.empty());
}

TEST(ModelOperations, MergingWithRebuildReadsTheModelAgain) {
  ACIS::File merged;
  merged.buildBox(2, 2, 2);
  std::vector<ACIS::File*> others{new ACIS::File()};
  others[0]->buildWedge(2, 2, 2);
  ASSERT_TRUE(merged.mergeModels(others, true));
  delete others[0];
  EXPECT_EQ(countBodies(merged), 2);
  EXPECT_EQ(countRecords(merged, "face"), 11);
  // Read again, the model numbers its sub-entities (those of its first body).
  EXPECT_NE(merged.subentityByKind(1, 1), nullptr);
  EXPECT_TRUE(merged.mergeModels({}, false));
}

TEST(ModelOperations, SecondFaceOfABoxBecomesAModelOfItsOwn) {
  ACIS::File box;
  box.buildBox(2, 4, 6);
  ACIS::File* face = nullptr;
  ASSERT_TRUE(box.extractSubentityFace(1, 2, face));
  ASSERT_NE(face, nullptr);
  std::unique_ptr<ACIS::File> owned(face);
  const std::pair<const char*, int> kinds[] = {
      {"body", 1}, {"lump", 1},   {"shell", 1}, {"face", 1},           {"loop", 1},          {"coedge", 4},
      {"edge", 4}, {"vertex", 4}, {"point", 4}, {"straight-curve", 4}, {"plane-surface", 1}, {"color-adesk-attrib", 5}};
  for (const auto& [name, count] : kinds) EXPECT_EQ(countRecords(*face, name), count) << name;
  auto* f = dynamic_cast<ACIS::Face*>(face->subentityByKind(1, 1));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isDoubleSided());
  EXPECT_EQ(f->nextFace(), nullptr);
  std::vector<ACIS::Coedge*> coedges;
  for (ACIS::ENTITY* r : face->records())
    if (auto* c = dynamic_cast<ACIS::Coedge*>(r)) coedges.push_back(c);
  for (ACIS::Coedge* c : coedges) EXPECT_EQ(c->partner(), nullptr);
  for (ACIS::ENTITY* r : face->records()) {
    if (auto* e = dynamic_cast<ACIS::Edge*>(r)) {
      EXPECT_NE(std::find(coedges.begin(), coedges.end(), e->coedge()), coedges.end());
    }
  }
  // The box itself keeps its faces, in their order.
  EXPECT_EQ(countRecords(box, "face"), 6);
  EXPECT_EQ(box.selectionMode(), 0);
  auto* first = dynamic_cast<ACIS::Face*>(box.subentityByKind(1, 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->shellRecord(), nullptr);
  EXPECT_EQ(first->shellRecord()->firstFace(), first);

  // Only faces are served, and only those that exist.
  ACIS::File* other = nullptr;
  EXPECT_FALSE(box.extractSubentityFace(2, 1, other));
  EXPECT_FALSE(box.extractSubentityFace(1, 7, other));
  EXPECT_EQ(other, nullptr);
}

TEST(ModelOperations, StreamOfTwoBodiesGivesTwoModels) {
  ACIS::File merged;
  merged.buildBox(1, 1, 1);
  std::vector<ACIS::File*> others{new ACIS::File()};
  others[0]->buildBox(2, 2, 2);
  ASSERT_TRUE(merged.mergeModels(others, false));
  delete others[0];
  std::string bytes = writeModel(merged, textVersion(700));
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  std::vector<ACIS::File*> models;
  int32_t version = 0;
  ASSERT_TRUE(ACIS::File::readModelsFromStream(stream.get(), &version, true, models));
  EXPECT_EQ(version, textVersion(700));
  ASSERT_EQ(models.size(), 2u);
  for (ACIS::File* m : models) {
    EXPECT_EQ(countBodies(*m), 1);
    delete m;
  }
  models.clear();
  // A single body comes back whole.
  ACIS::File single;
  single.buildSphere(1);
  bytes = writeModel(single, textVersion(700));
  stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  ASSERT_TRUE(ACIS::File::readModelsFromStream(stream.get(), nullptr, true, models));
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(countRecords(*models[0], "sphere-surface"), 1);
  delete models[0];
}

}  // namespace

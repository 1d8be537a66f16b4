// Sub-types as they stand in the text stream: the names and layouts that change with the version,
// the helix curve and helix surface that build their own B-splines, parameter curves, and the
// pieces of the pipe sweep.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AcisTestSupport.h"
#include "acis/file/ABException.h"
#include "acis/file/AUXStreamBinary.h"
#include "acis/file/AUXStreamText.h"
#include "acis/file/File.h"
#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/intcurve/IntcurSubtypes.h"
#include "acis/intcurve/Intcurve.h"
#include "acis/law/LawDef.h"
#include "acis/nurbs/ABcNurbs.h"
#include "acis/parcur/ParCur.h"
#include "acis/spline/BSpline.h"
#include "acis/blend/BlendGeometry.h"
#include "acis/law/VarRadius.h"
#include "acis/splsur/ExactSweepRotation.h"
#include "acis/splsur/SubsetSumBlend.h"
#include "acis/splsur/NetLoft.h"
#include "acis/splsur/OffsetTaper.h"
#include "acis/splsur/RotationView.h"
#include "acis/splsur/SkinHelix.h"
#include "acis/splsur/TubePipe.h"
#include "acis/subtype/SubtypeObject.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"

namespace subtypeform {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string textOf(int32_t version, const std::function<void(ACIS::AUXStreamOut&)>& write) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  {
    ACIS::AUXStreamBufODOutImpl buffer(stream.get());
    ACIS::AUXStreamOutTextOD out(&buffer, version);
    write(out);
  }
  std::string bytes(static_cast<size_t>(stream->streamLength()), '\0');
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

std::vector<std::string> tokensOf(const std::string& text) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text + " ") {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  return tokens;
}

// The sub-type as written at the version (the numbering of sub-types restarted first), as text
// or binary.
std::string subtypeBytes(ACIS::File& file, ACIS::SUBTYPE_OBJECT* subtype, int32_t version, bool binary) {
  file.resetSubtypes();
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  {
    ACIS::AUXStreamBufODOutImpl buffer(stream.get());
    std::unique_ptr<ACIS::AUXStreamOut> out;
    if (binary)
      out.reset(new ACIS::AUXStreamOutBinaryOD(&buffer, version));
    else
      out.reset(new ACIS::AUXStreamOutTextOD(&buffer, version));
    ACIS::writeSubtype(subtype, *out);
    if (!binary) out->writeTypeName("#");
  }
  std::string bytes(static_cast<size_t>(stream->streamLength()), '\0');
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

std::string subtypeText(ACIS::File& file, ACIS::SUBTYPE_OBJECT* subtype, int32_t version) {
  std::string text = subtypeBytes(file, subtype, version, false);
  text.resize(text.rfind('#'));
  return text;
}

// The sub-type read from the bytes at the version, owned by the file; null when the reader raises.
ACIS::SUBTYPE_OBJECT* readSubtypeBytes(ACIS::File& file, std::string bytes, int32_t version, bool binary,
                                       std::optional<ACIS::ABError>* code = nullptr) {
  file.resetSubtypes();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  ACIS::AUXStreamBufODInImpl buffer(stream.get());
  buffer.setBinary(binary);
  std::unique_ptr<ACIS::AUXStreamIn> in;
  if (binary)
    in.reset(new ACIS::AUXStreamInBinaryOD(&buffer));
  else
    in.reset(new ACIS::AUXStreamInTextOD(&buffer, version));
  in->setVersion(version);
  try {
    ACIS::SUBTYPE_OBJECT* subtype = ACIS::makeSubtypeByName(&file, *in);
    if (code) *code = std::nullopt;
    return subtype;
  } catch (const ACIS::ABException& e) {
    if (code) *code = e.kind();
    return nullptr;
  }
}

ACIS::SUBTYPE_OBJECT* readSubtypeText(ACIS::File& file, const std::string& text, int32_t version,
                                      std::optional<ACIS::ABError>* code = nullptr) {
  return readSubtypeBytes(file, text + " #", version, false, code);
}

int countOf(const std::vector<std::string>& tokens, const std::string& word) {
  int n = 0;
  for (const std::string& t : tokens) n += t == word;
  return n;
}

// The control point (i along u, j along v) of a NURBS surface.
OdGePoint3d netPoint(const OdGeNurbSurface& surface, int i, int j) {
  OdGePoint3dArray points;
  surface.getControlPoints(points);
  return points[static_cast<unsigned>(i * surface.numControlPointsInV() + j)];
}

double axisDistance(const OdGePoint3d& p, const OdGePoint3d& root, const OdGeVector3d& unitAxis) {
  const OdGeVector3d d = p - root;
  return (d - unitAxis * d.dot(unitAxis)).length();
}

// ---- helix curves

TEST(HelixCurve, ApproximationHasTwentyPointsATurn) {
  struct Case {
    double end;
    int points;
  } cases[] = {{4 * kPi, 40}, {2 * kPi, 20}, {kPi / 2, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    ACIS::File file;
    ACIS::Helix_int_cur& helix = *new ACIS::Helix_int_cur(&file);  // the file owns it
    helix.setHelix(OdGeParamInterval(0.0, c.end, 1e-12), OdGePoint3d(1, 2, 3), OdGeVector3d(2, 0, 0),
                   OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 5), 0.0);
    ACIS::BS3_Curve* approximation = helix.approximation();
    ASSERT_NE(approximation, nullptr);
    EXPECT_EQ(approximation->numControlPoints(), c.points);
    EXPECT_EQ(approximation->knots()->length(), c.points + 4);
    EXPECT_EQ(approximation->degree(), 3);
    EXPECT_EQ(approximation->formWord(), "nubs");
    // The control points are points of the helix: radius 2 from the axis, rising 5 a turn.
    for (int i = 0; i < approximation->numControlPoints(); ++i) {
      const OdGePoint3d p = approximation->curve().controlPointAt(i);
      EXPECT_NEAR(axisDistance(p, OdGePoint3d(1, 2, 3), OdGeVector3d(0, 0, 1)), 2.0, 1e-9) << i;
      const double u = c.end * i / (c.points - 1);
      EXPECT_NEAR(p.z, 3 + 5 * u / (2 * kPi), 1e-9) << i;
    }
  }
}

TEST(HelixCurve, TaperGrowsTheRadiusAndHandednessTurnsTheOtherWay) {
  ACIS::File file;
  // The file owns its sub-types.
  ACIS::Helix_int_cur& right = *new ACIS::Helix_int_cur(&file);
  ACIS::Helix_int_cur& left = *new ACIS::Helix_int_cur(&file);
  const OdGeParamInterval turn(0.0, 2 * kPi, 1e-12);
  right.setHelix(turn, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1), 1.0);
  left.setHelix(turn, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0), OdGeVector3d(0, 0, 1), 0.0);
  const OdGeNurbCurve3d& r = right.approximation()->curve();
  const OdGeNurbCurve3d& l = left.approximation()->curve();
  // A full turn with taper 1 ends at twice the radius.
  EXPECT_NEAR(axisDistance(r.controlPointAt(r.numControlPoints() - 1), OdGePoint3d(), OdGeVector3d(0, 0, 1)), 2.0,
              1e-9);
  // A quarter of the way round (point 5 of 20, angle 5/19 of a turn) the right hand is at y > 0.
  EXPECT_GT(r.controlPointAt(5).y, 0.0);
  EXPECT_LT(l.controlPointAt(5).y, 0.0);
}

TEST(HelixCurve, NamesAndLayoutsByVersion) {
  ACIS::File file;
  auto* helix = new ACIS::Helix_int_cur(&file);
  helix->setHelix(OdGeParamInterval(0.0, 4 * kPi, 1e-12), OdGePoint3d(0, 0, 1), OdGeVector3d(3, 0, 0),
                  OdGeVector3d(0, 3, 0), OdGeVector3d(0, 0, 2), 0.0);
  struct Case {
    int32_t version;
    const char* name;
  } cases[] = {{20700, "lawintcur"},
               {20800, "helixintcur"},
               {21100, "helixintcur"},
               {21200, "helix_int_cur"},
               {21800, "helix_int_cur"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string text = subtypeText(file, helix, c.version);
    const std::vector<std::string> tokens = tokensOf(text);
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[1], c.name);
    ACIS::SUBTYPE_OBJECT* back = readSubtypeText(file, text, c.version);
    ASSERT_NE(back, nullptr);
    if (c.version < 20800) {
      // A law curve whose law is the helix and whose range is the helix range.
      auto* law = dynamic_cast<ACIS::Law_int_cur*>(back);
      ASSERT_NE(law, nullptr);
      EXPECT_EQ(law->law.lawText.rfind("(VEC(", 0), 0u) << law->law.lawText;
      EXPECT_DOUBLE_EQ(law->lawStart, 0.0);
      EXPECT_DOUBLE_EQ(law->lawEnd, 4 * kPi);
      continue;
    }
    auto* again = dynamic_cast<ACIS::Helix_int_cur*>(back);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(subtypeText(file, again, c.version), text);
    OdGeVector3d pitch;
    again->pitchVector(pitch);
    EXPECT_TRUE(pitch.isEqualTo(OdGeVector3d(0, 0, 2)));
    EXPECT_EQ(again->approximation()->numControlPoints(), 40);
  }
}

TEST(HelixCurve, SpringSideBeforeThreeSidesExisted) {
  struct Case {
    int edgeSide;
    int32_t version;
    const char* word;
  } cases[] = {{1, 21100, "left"}, {0, 21100, "left"}, {2, 21100, "right"}, {1, 21200, "middle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.edgeSide << " at " << c.version);
    ACIS::File file;
    auto* spring = new ACIS::Spring_int_cur(&file);
    spring->edgeSide.setValue(c.edgeSide);
    const std::vector<std::string> tokens = tokensOf(subtypeText(file, spring, c.version));
    ASSERT_GE(tokens.size(), 3u);
    EXPECT_EQ(tokens[tokens.size() - 2], c.word);
  }
}

TEST(Subtypes, UnknownNamesAreKeptAndWrittenBack) {
  ACIS::File file;
  std::optional<ACIS::ABError> code;
  ACIS::SUBTYPE_OBJECT* unknown = readSubtypeText(file, "{ fancy_int_cur }", 21800, &code);
  ASSERT_EQ(code, std::nullopt);
  ASSERT_NE(dynamic_cast<ACIS::SubUnknown*>(unknown), nullptr);
  EXPECT_EQ(tokensOf(subtypeText(file, unknown, 21800)), (std::vector<std::string>{"{", "fancy_int_cur", "}"}));
  // What an unknown sub-type holds, nested sub-types too, is kept and written back as text and
  // as binary.
  const std::string held =
      "{ fancy_spl_sur 21500 3 -2.5 $-1 @3 abc forward_v "
      "{ exact_int_cur 21500 full nullbs 0 null_surface null_surface nullbs nullbs I I 0 0 0 0 "
      "I I UNEXTENDED UNEXTENDED } 1.5e-300 }";
  ACIS::SUBTYPE_OBJECT* fancy = readSubtypeText(file, held, 21800, &code);
  ASSERT_EQ(code, std::nullopt);
  ASSERT_NE(dynamic_cast<ACIS::SubUnknown*>(fancy), nullptr);
  const std::string text = subtypeText(file, fancy, 21800);
  EXPECT_EQ(tokensOf(text), tokensOf(held));
  ACIS::SUBTYPE_OBJECT* viaBinary = readSubtypeBytes(file, subtypeBytes(file, fancy, 21800, true), 21800, true, &code);
  ASSERT_EQ(code, std::nullopt);
  ASSERT_NE(viaBinary, nullptr);
  EXPECT_EQ(tokensOf(subtypeText(file, viaBinary, 21800)), tokensOf(held));
  // A block that never closes fails instead of reading on; one that refers to a record fails too,
  // as the reference could not follow the record's number on writing.
  for (const char* cut :
       {"{ fancy_spl_sur 1 2", "{ fancy_spl_sur 1 { 2 }", "{ fancy_spl_sur 1 2 { }", "{ fancy_spl_sur 1 $4 2 }"}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(readSubtypeBytes(file, std::string(cut) + " #", 21800, false, &code), nullptr);
    EXPECT_EQ(code, ACIS::ABError::kUnexpectedData);
  }
}

// A model whose spline surface has a sub-type of unknown name reads, and writes it back.
TEST(Subtypes, ModelWithAnUnknownSubtypeWritesItBack) {
  for (int32_t word : {acistest::textVersion(21800), acistest::binaryVersion(21800)}) {
    SCOPED_TRACE(word);
    ACIS::File model;
    ASSERT_TRUE(acistest::readModel(
        model,
        acistest::satText(21800, {"spline-surface $-1 -1 $-1 forward { fancy_spl_sur 21500 7 $-1 0.25 } I I I I #"})));
    const std::string written = acistest::writeModel(model, word);
    ASSERT_FALSE(written.empty());
    ACIS::File again;
    ASSERT_TRUE(acistest::readModel(again, written));
    EXPECT_EQ(acistest::recordLine(acistest::writeModel(again, acistest::textVersion(21800)), "spline-surface"),
              "spline-surface $-1 -1 $-1 forward { fancy_spl_sur 21500 7 $-1 0.25 } I I I I #");
  }
}

// Cut anywhere, or with a byte changed, a model holding unknown sub-types reads or fails, and what
// reads writes again.
TEST(Subtypes, DamagedUnknownSubtypesReadOrFail) {
  ACIS::File source;
  ASSERT_TRUE(acistest::readModel(
      source, acistest::satText(21800, {"spline-surface $-1 -1 $-1 forward { fancy_spl_sur 21500 7 $-1 @2 ab "
                                        "{ inner 1 { deeper 2.5 } } 0.25 } I I I I #"})));
  for (int32_t word : {acistest::textVersion(21800), acistest::binaryVersion(21800)}) {
    SCOPED_TRACE(word);
    const std::string bytes = acistest::writeModel(source, word);
    ASSERT_FALSE(bytes.empty());
    for (size_t at = 0; at < bytes.size(); ++at) {
      for (int change = 0; change < 3; ++change) {
        std::string damaged = bytes;
        if (change == 0)
          damaged.resize(at);
        else
          damaged[at] = change == 1 ? '}' : static_cast<char>(0x0F);
        ACIS::File model;
        if (acistest::readModel(model, damaged)) (void)acistest::writeModel(model, word);
      }
    }
  }
}

// An exact surface by version: the built net alone at 200, with its two intervals from 201.
TEST(Subtypes, ExactSurfaceIntervalsByVersion) {
  const std::string net = "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0 0.001";
  struct Case {
    int32_t version;
    std::string text;
  } cases[] = {
      {200, "{ exactsur " + net + " }"},
      {201, "{ exactsur " + net + " F 0 F 1 I I }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ACIS::File file;
    std::optional<ACIS::ABError> code;
    auto* exact = dynamic_cast<ACIS::Spl_sur*>(readSubtypeText(file, c.text, c.version, &code));
    ASSERT_EQ(code, std::nullopt);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(tokensOf(subtypeText(file, exact, c.version)), tokensOf(c.text));
    ACIS::BS3_Surface* surface = exact->bsplineSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->evalPoint(OdGeFlatPoint(0.5, 0.5)).isEqualTo(OdGePoint3d(0.5, 0.5, 0)));
    // Written newer, it reads back to the same surface and writes the same again.
    for (int32_t newer : {700, 21100, 21800}) {
      const std::string text = subtypeText(file, exact, newer);
      auto* again = dynamic_cast<ACIS::Spl_sur*>(readSubtypeText(file, text, newer, &code));
      ASSERT_NE(again, nullptr) << text;
      EXPECT_EQ(subtypeText(file, again, newer), text);
      ASSERT_NE(again->bsplineSurface(), nullptr);
      EXPECT_TRUE(again->bsplineSurface()->evalPoint(OdGeFlatPoint(0.25, 0.75)).isEqualTo(OdGePoint3d(0.25, 0.75, 0)));
    }
  }
}

// A name is found whatever its letter case.
TEST(Subtypes, NamesAreFoundWhateverTheirCase) {
  ACIS::File file;
  std::optional<ACIS::ABError> code;
  auto* helix = new ACIS::Helix_spl_line(&file);
  helix->setURange(OdGeParamInterval(0.0, 1.0, 1e-12));
  helix->setVRange(OdGeParamInterval(0.0, kPi, 1e-12));
  helix->radialVector = OdGeVector3d(1, 0, 0);
  helix->axisVector = OdGeVector3d(0, 0, 1);
  helix->profileCoefficients = OdGeVector3d(1, 0, 0);
  std::string text = subtypeText(file, helix, 20800);
  const size_t at = text.find("exactsur");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 8, "ExactSur");
  ACIS::SUBTYPE_OBJECT* exact = readSubtypeText(file, text, 20800, &code);
  EXPECT_EQ(code, std::nullopt);
  EXPECT_NE(dynamic_cast<ACIS::Exact_spl_sur*>(exact), nullptr);
}

// An intcurve stored only as a summary is completed from a surface and its parameter curve: the
// curve it gives runs over the surface's points of the parameter curve.
TEST(Intcurves, SummaryIsCompletedFromASurfaceAndItsParameterCurve) {
  const std::string plane = "plane 1 2 3 0 0 1 1 0 0 forward_v I I I I";
  const std::string line2d = "nubs 1 open 2 0 1 1 1 0 0 3 4";
  struct Case {
    const char* what;
    std::string fields;
    bool completes;
  } cases[] = {
      {"from the first surface", plane + " null_surface " + line2d + " nullbs", true},
      {"from the second surface", "null_surface " + plane + " nullbs " + line2d, true},
      {"without a parameter curve", plane + " null_surface nullbs nullbs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    std::optional<ACIS::ABError> code;
    auto* exact = dynamic_cast<ACIS::Int_cur*>(readSubtypeText(
        file,
        "{ exact_int_cur 21500 summary 3 0 0.5 1 0.001 OPEN " + c.fields + " I I 0 0 0 0 I I UNEXTENDED UNEXTENDED }",
        21800, &code));
    ASSERT_EQ(code, std::nullopt);
    ASSERT_NE(exact, nullptr);
    ASSERT_TRUE(exact->paramRange.hasBothBounds());
    EXPECT_EQ(exact->paramRange.lowerLimit(), 0.0);
    EXPECT_EQ(exact->paramRange.upperLimit(), 1.0);
    ACIS::BS3_Curve* curve = exact->approximation();
    const OdGeCurve3d* evaluation = exact->evaluationCurve();
    ASSERT_EQ(curve != nullptr || evaluation != nullptr, c.completes);
    if (!c.completes) continue;
    // On the plane z = 3 through (1, 2, 3): the line from (1, 2, 3) to (4, 6, 3), in the plane's
    // u and v directions.
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
      const OdGePoint3d p = curve ? curve->curve().evalPoint(t) : evaluation->evalPoint(t);
      EXPECT_NEAR(p.z, 3.0, 1e-9) << t;
      EXPECT_NEAR(OdGePoint3d(1, 2, 3).distanceTo(p), 5.0 * t, 1e-9) << t;
    }
  }
}

TEST(Intcurves, LawRangesOldLayoutsAndReversal) {
  // A law curve of version 400 whose two bounds are equal spans its approximation.
  {
    ACIS::File file;
    std::optional<ACIS::ABError> code;
    auto* law = dynamic_cast<ACIS::Law_int_cur*>(readSubtypeText(
        file,
        "{ lawintcur nubs 1 open 2 0 1 6.2831853071795862 1 0 0 0 1 0 0 0.001 null_surface null_surface nullbs "
        "nullbs I I 0 0 0 0 0 1 X 0 0 }",
        400, &code));
    ASSERT_EQ(code, std::nullopt);
    ASSERT_NE(law, nullptr);
    EXPECT_EQ(law->lawStart, 0.0);
    EXPECT_DOUBLE_EQ(law->lawEnd, 2 * kPi);
    EXPECT_EQ(law->law.lawText, "X");
  }
  // An exact curve of version 200 ends with the base fields; from 21500 an interval and two
  // extension words follow them.
  struct Case {
    int32_t version;
    std::string text;
  } cases[] = {
      {200, "{ exactcur nubs 1 open 2 0 1 1 1 0 0 0 1 0 0 0 null_surface null_surface nullbs nullbs I I }"},
      {21500,
       "{ exact_int_cur 21500 full nubs 1 open 2 0 1 1 1 0 0 0 1 0 0 0 null_surface null_surface nullbs nullbs "
       "I I 0 0 0 0 F 0 F 1 UNEXTENDED EXTEND_G1 }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ACIS::File file;
    std::optional<ACIS::ABError> code;
    ACIS::SUBTYPE_OBJECT* exact = readSubtypeText(file, c.text, c.version, &code);
    ASSERT_EQ(code, std::nullopt);
    ASSERT_NE(dynamic_cast<ACIS::Exact_int_cur*>(exact), nullptr);
    EXPECT_EQ(tokensOf(subtypeText(file, exact, c.version)), tokensOf(c.text));
  }
  // Reversed, the intcurve runs over the negated knots.
  ACIS::File file;
  ACIS::IntcurveDef reversed(&file);
  std::string text =
      "reversed { exact_int_cur 21500 full nubs 1 open 2 2 1 5 1 0 0 0 1 0 0 0 null_surface "
      "null_surface nullbs nullbs I I 0 0 0 0 I I UNEXTENDED UNEXTENDED } I I #";
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(text.data(), text.size());
  ACIS::AUXStreamBufODInImpl buffer(stream.get());
  ACIS::AUXStreamInTextOD in(&buffer, 21800);
  in.setVersion(21800);
  reversed.readFrom(in);
  EXPECT_EQ(reversed.startParam(), -5.0);
  EXPECT_EQ(reversed.endParam(), -2.0);
  OdGeNurbCurve3d nurbs;
  ASSERT_TRUE(reversed.getNurbCurve(nurbs, OdGeParamInterval(1e-12)));
  EXPECT_TRUE(nurbs.evalPoint(-5.0).isEqualTo(OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(nurbs.evalPoint(-2.0).isEqualTo(OdGePoint3d(0, 0, 0)));
  // A curve over part of the range, and the parameter of a point, in the reversed parameters.
  std::unique_ptr<OdGeCurve3d> part(reversed.newGeCurve(OdGeParamInterval(-4.0, -3.0, 1e-12)));
  ASSERT_TRUE(part);
  OdGeParamInterval interval;
  part->getInterval(interval);
  EXPECT_DOUBLE_EQ(interval.lowerLimit(), -4.0);
  EXPECT_DOUBLE_EQ(interval.upperLimit(), -3.0);
  EXPECT_TRUE(part->evalPoint(-4.0).isEqualTo(OdGePoint3d(2.0 / 3, 0, 0), OdGeTolerance{1e-9, 1e-9}));
  EXPECT_NEAR(reversed.paramOf(OdGePoint3d(1.0 / 3, 0, 0)), -3.0, 1e-9);
}

// ---- parameter curves

TEST(ParameterCurves, LawRangeAndNamesByVersion) {
  const std::string fields = "nubs 1 open 2 0 1 1 1 0 0 1 1 0.001 null_surface @8 null_law 2 5";
  ACIS::File file;
  std::optional<ACIS::ABError> code;
  auto* law = dynamic_cast<ACIS::Law_par_cur*>(readSubtypeText(file, "{ law_par_cur " + fields + " }", 21200, &code));
  ASSERT_EQ(code, std::nullopt);
  ASSERT_NE(law, nullptr);
  EXPECT_TRUE(law->lawRange.hasBothBounds());
  EXPECT_EQ(law->lawRange.lowerLimit(), 2.0);
  EXPECT_EQ(law->lawRange.upperLimit(), 5.0);
  EXPECT_EQ(law->fitTolerance, 0.001);
  ASSERT_NE(law->paramCurve(), nullptr);
  EXPECT_EQ(law->paramCurve()->numControlPoints(), 2);
  const std::vector<std::string> written = tokensOf(subtypeText(file, law, 21200));
  EXPECT_EQ(written, tokensOf("{ law_par_cur " + fields + " }"));
  // An explicit one read with its old name takes the new one from 21200.
  auto* explicitCurve = readSubtypeText(file, "{ exppc nubs 1 open 2 0 1 1 1 0 0 1 1 0 null_surface }", 21100, &code);
  ASSERT_EQ(code, std::nullopt);
  ASSERT_NE(dynamic_cast<ACIS::Exp_par_cur*>(explicitCurve), nullptr);
  EXPECT_EQ(tokensOf(subtypeText(file, explicitCurve, 21200))[1], "exp_par_cur");
  EXPECT_EQ(tokensOf(subtypeText(file, explicitCurve, 21100))[1], "exppc");
  // An unknown surface kind fails the curve.
  readSubtypeText(file, "{ exppc nubs 1 open 2 0 1 1 1 0 0 1 1 0 blob }", 21100, &code);
  EXPECT_EQ(code, ACIS::ABError::kInconsistent);
}

// ---- construction curves of nets and lofts

TEST(ConstructionCurves, SectionGridsAndKindsByVersion) {
  ACIS::File file;
  ACIS::NetSkinSection section;
  section.curve = new ACIS::Null_curveDef(&file);
  section.sectionKind = 213;
  section.gridRows = 3;
  section.gridColumns = 4;
  for (int i = 0; i < 36; ++i) section.gridValues.append(i + 0.5);
  struct Case {
    int32_t version;
    const char* kind;
    size_t tokens;
  } cases[] = {
      // The curve word, the kind, rows, columns and 36 values, then the support flag.
      {21300, "212", 1 + 3 + 36 + 1},
      // From 21500 the count, the support surface, its curve and the flag come in.
      {21500, "213", 1 + 1 + 1 + 1 + 1 + 3 + 36 + 1},
      // Below 21200 the section is its curve alone.
      {21100, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    if (c.version >= 21500 && !section.supportSurface) section.supportSurface = new ACIS::Null_surfaceDef(&file);
    const std::string text = textOf(c.version, [&](ACIS::AUXStreamOut& out) { section.write(&file, out); });
    const std::vector<std::string> tokens = tokensOf(text);
    EXPECT_EQ(tokens.size(), c.tokens) << text;
    if (c.kind) {
      EXPECT_EQ(countOf(tokens, c.kind), 1) << text;
    }
    ACIS::NetSkinSection back;
    std::string input = text + " #";
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(input.data(), input.size());
    ACIS::AUXStreamBufODInImpl buffer(stream.get());
    ACIS::AUXStreamInTextOD in(&buffer, c.version);
    in.setVersion(c.version);
    back.read(&file, in);
    if (c.version >= 21200) {
      ASSERT_EQ(back.gridValues.length(), 36u);
      EXPECT_EQ(back.gridValues[35], 35.5);
    }
    ASSERT_NE(back.supportSurface, nullptr);
  }
}

TEST(ConstructionCurves, HostileSectionsAreRefused) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"negative grid rows", "null_curve 212 -1 4"},
      {"a grid beyond the data", "null_curve 212 100000 100000 1 2 3"},
      {"a grid whose size overflows", "null_curve 212 2147483647 2147483647"},
      {"an unknown curve kind", "wobble 211 0 0 0 0 0 1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    ACIS::NetSkinSection section;
    std::string input = std::string(c.text) + " #";
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(input.data(), input.size());
    ACIS::AUXStreamBufODInImpl buffer(stream.get());
    ACIS::AUXStreamInTextOD in(&buffer, 21300);
    in.setVersion(21300);
    std::optional<ACIS::ABError> code;
    try {
      section.read(&file, in);
    } catch (const ACIS::ABException& e) {
      code = e.kind();
    }
    EXPECT_NE(code, std::nullopt);
  }
}

// ---- blends

// A rolling-ball blend between the planes x = 0 and y = 0 along the line (1, 1, z), with the
// radius count of the case.
ACIS::Rb_Blend_spl_sur* newBlend(ACIS::File& file, int radiusCount) {
  auto* blend = new ACIS::Rb_Blend_spl_sur(&file);  // the file owns it
  for (int side = 0; side < 2; ++side) {
    auto* support = new ACIS::BlendSupport_sur(&file);
    auto* plane = new ACIS::PlaneDef(&file);
    plane->normal = side == 0 ? OdGeVector3d(1, 0, 0) : OdGeVector3d(0, 1, 0);
    plane->uDirection = side == 0 ? OdGeVector3d(0, 1, 0) : OdGeVector3d(0, 0, 1);
    support->surface = plane;
    support->distance = 1.0;
    (side == 0 ? blend->support1 : blend->support2) = support;
  }
  auto* spine = new ACIS::StraightDef(&file);
  spine->setLine(OdGePoint3d(1, 1, 0), OdGeVector3d(0, 0, 1));
  spine->range() = OdGeParamInterval(0.0, 3.0, 1e-12);
  blend->spine = spine;
  blend->offset1 = blend->offset2 = 1.0;  // the distances the supports read back with
  blend->radiusCount.setValue(radiusCount);
  if (radiusCount >= 0) {
    auto* first = new ACIS::Var_rad_two_ends(&file);
    first->startRadius = first->endRadius = 1.0;
    blend->radius1 = first;
  }
  if (radiusCount == 1) {
    auto* second = new ACIS::Var_rad_fixed_width(&file);
    second->width = 2.0;
    blend->radius2 = second;
  }
  return blend;
}

TEST(Blends, RadiiAndCrossSectionsByRadiusCount) {
  struct Case {
    int count;
    const char* word;
    int radii;
  } cases[] = {{-1, "no_radius", 0}, {0, "single_radius", 1}, {1, "two_radii", 2}};
  for (const Case& c : cases) {
    for (int32_t version : {400, 21200, 21800}) {
      SCOPED_TRACE(testing::Message() << c.word << " at " << version);
      ACIS::File file;
      ACIS::Rb_Blend_spl_sur* blend = newBlend(file, c.count);
      std::string text;
      try {
        text = subtypeText(file, blend, version);
      } catch (const ACIS::ABException& e) {
        ADD_FAILURE() << "code " << static_cast<int>(e.kind());
        continue;
      }
      const std::vector<std::string> tokens = tokensOf(text);
      EXPECT_EQ(countOf(tokens, c.word), 1) << text;
      EXPECT_EQ(countOf(tokens, "two_ends") + countOf(tokens, "fixed_width"), c.radii) << text;
      std::optional<ACIS::ABError> code;
      auto* back = dynamic_cast<ACIS::Rb_Blend_spl_sur*>(readSubtypeText(file, text, version, &code));
      ASSERT_NE(back, nullptr) << "code " << static_cast<int>(code.value_or(ACIS::ABError{})) << ": " << text;
      EXPECT_EQ(back->radiusCount.value(), c.count);
      EXPECT_EQ(back->radius1 != nullptr, c.radii >= 1);
      EXPECT_EQ(back->radius2 != nullptr, c.radii == 2);
      // Stable from the second writing on (a made surface's data version 0 reads as the default).
      const std::string second = subtypeText(file, back, version);
      ACIS::SUBTYPE_OBJECT* third = readSubtypeText(file, second, version, &code);
      ASSERT_NE(third, nullptr);
      EXPECT_EQ(subtypeText(file, third, version), second);
      // The blend is still the round fillet of radius 1 about (1, 1, z).
      auto* spline = dynamic_cast<ACIS::Spl_sur*>(third);
      ASSERT_NE(spline, nullptr);
      ACIS::BS3_Surface* surface = spline->bsplineSurface();
      ASSERT_NE(surface, nullptr);
      OdGeParamInterval u, v;
      surface->getEnvelope(u, v);
      const OdGePoint3d p =
          surface->evalPoint(OdGeFlatPoint(u.lowerLimit() + u.length() / 3, v.lowerLimit() + v.length() / 2));
      EXPECT_NEAR(axisDistance(p, OdGePoint3d(1, 1, 0), OdGeVector3d(0, 0, 1)), 1.0, 1e-4);
    }
  }
}

// ---- helix surfaces

ACIS::Helix_spl_line* newHelixSurface(ACIS::File& file, double turnAngle, const OdGeVector3d& hand, double taper) {
  auto* helix = new ACIS::Helix_spl_line(&file);
  helix->setURange(OdGeParamInterval(0.0, 1.0, 1e-12));
  helix->setVRange(OdGeParamInterval(0.0, turnAngle, 1e-12));
  helix->helixRange = OdGeParamInterval(0.0, turnAngle, 1e-12);
  helix->axisPoint = OdGePoint3d(0, 0, 0);
  helix->radialVector = OdGeVector3d(2, 0, 0);
  helix->handVector = hand;
  helix->axisVector = OdGeVector3d(0, 0, 3);
  helix->taper = taper;
  // The segment runs out along the radius: one unit per unit of u.
  helix->profileCoefficients = OdGeVector3d(0.5, 0, 0);
  return helix;
}

TEST(HelixSurface, StationsTurnsAndTaper) {
  struct Case {
    double angle;
    int stations;
  } cases[] = {{2 * kPi, 20}, {1.99 * 2 * kPi, 39}, {kPi / 2, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    ACIS::File file;
    ACIS::Helix_spl_line* helix = newHelixSurface(file, c.angle, OdGeVector3d(0, 1, 0), 0.0);
    ACIS::BS3_Surface surface;
    ASSERT_TRUE(helix->buildBsplineSurface(surface));
    EXPECT_EQ(surface.numControlPointsInV(), c.stations);
    EXPECT_EQ(surface.numControlPointsInU(), 2);
    EXPECT_EQ(surface.degreeInU(), 1);
    EXPECT_EQ(surface.degreeInV(), 3);
    // The inner edge of the strip stays at radius 2 and climbs 3 a turn.
    for (int i = 0; i < c.stations; ++i) {
      const OdGePoint3d p = netPoint(surface, 0, i);
      EXPECT_NEAR(axisDistance(p, OdGePoint3d(), OdGeVector3d(0, 0, 1)), 2.0, 1e-9);
      EXPECT_NEAR(p.z, 3 * (c.angle * i / (c.stations - 1)) / (2 * kPi), 1e-9);
      EXPECT_NEAR(axisDistance(netPoint(surface, 1, i), OdGePoint3d(), OdGeVector3d(0, 0, 1)), 3.0, 1e-9);
    }
  }
  ACIS::File file;
  ACIS::BS3_Surface right, left, tapered;
  ASSERT_TRUE(newHelixSurface(file, 2 * kPi, OdGeVector3d(0, 1, 0), 0.0)->buildBsplineSurface(right));
  ASSERT_TRUE(newHelixSurface(file, 2 * kPi, OdGeVector3d(0, -1, 0), 0.0)->buildBsplineSurface(left));
  ASSERT_TRUE(newHelixSurface(file, 2 * kPi, OdGeVector3d(0, 1, 0), 1.0)->buildBsplineSurface(tapered));
  EXPECT_GT(netPoint(right, 0, 4).y, 0.0);
  EXPECT_LT(netPoint(left, 0, 4).y, 0.0);
  EXPECT_NEAR(axisDistance(netPoint(tapered, 0, 19), OdGePoint3d(), OdGeVector3d(0, 0, 1)), 4.0, 1e-9);
}

// A surface kept as a summary whose range is the built surface's moved by whole lengths takes the
// summary's range; any other summary leaves the built range.
TEST(HelixSurface, SummaryRangeMovesTheBuiltSurface) {
  struct Case {
    std::vector<double> uValues;
    double lower, upper;
  } cases[] = {{{10, 15, 20}, 10, 20}, {{-20, -10}, -20, -10}, {{10, 19}, 0, 10}, {{}, 0, 10}};
  for (const Case& c : cases) {
    ACIS::File file;
    ACIS::Helix_spl_line* helix = newHelixSurface(file, 2 * kPi, OdGeVector3d(0, 1, 0), 0.0);
    helix->setURange(OdGeParamInterval(0.0, 10.0, 1e-12));
    OdGeDoubleArray u;
    for (double value : c.uValues) u.append(value);
    helix->summary.setKnots(u, OdGeDoubleArray());
    helix->approxLevel.setValue(1);
    ACIS::BS3_Surface* surface = helix->bsplineSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_DOUBLE_EQ(surface->uParamRange().lowerLimit(), c.lower);
    EXPECT_DOUBLE_EQ(surface->uParamRange().upperLimit(), c.upper);
  }
}

TEST(HelixSurface, WrittenOldAsAnExactSurfaceNewAsItself) {
  ACIS::File file;
  ACIS::Helix_spl_line* helix = newHelixSurface(file, 2 * kPi, OdGeVector3d(0, 1, 0), 0.0);
  helix->firstSurface = new ACIS::Null_surfaceDef(&file);
  helix->secondSurface = new ACIS::Null_surfaceDef(&file);
  ACIS::BS3_Surface built;
  ASSERT_TRUE(helix->buildBsplineSurface(built));
  for (int32_t version : {20800, 21000, 21200, 21800}) {
    SCOPED_TRACE(version);
    const std::string text = subtypeText(file, helix, version);
    ACIS::SUBTYPE_OBJECT* back = readSubtypeText(file, text, version);
    ASSERT_NE(back, nullptr) << text;
    auto* spline = dynamic_cast<ACIS::Spl_sur*>(back);
    ASSERT_NE(spline, nullptr);
    // Old versions carry the built surface, new ones the helix that builds it.
    EXPECT_EQ(dynamic_cast<ACIS::Helix_spl_line*>(back) != nullptr, version >= 21200) << text;
    ACIS::BS3_Surface* surface = spline->bsplineSurface();
    ASSERT_NE(surface, nullptr);
    for (double u : {0.0, 0.5, 1.0})
      for (double v : {0.0, 1.0, 4.0, 2 * kPi})
        EXPECT_TRUE(surface->evalPoint(OdGeFlatPoint(u, v))
                        .isEqualTo(built.evalPoint(OdGeFlatPoint(u, v)), OdGeTolerance{1e-9, 1e-9}));
  }
}

// ---- the pipe sweep

TEST(PipeSweep, BisectorPlanes) {
  OdGePlane plane;
  // Three points in a line: the plane normal to the line at the middle one.
  ASSERT_TRUE(ACIS::bisectorPlane(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), plane));
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d(1, 0, 0)));
  EXPECT_TRUE(std::fabs(plane.signedDistanceOf(OdGePoint3d(1, 5, -3))) < 1e-9);
  // A right angle: the plane through the corner at 45 degrees.
  ASSERT_TRUE(ACIS::bisectorPlane(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), plane));
  EXPECT_TRUE(std::fabs(plane.signedDistanceOf(OdGePoint3d(1, 1, 0))) < 1e-9);
  EXPECT_TRUE(std::fabs(plane.signedDistanceOf(OdGePoint3d(0, 0, 7))) < 1e-9);
  // A point on the corner has no bisector.
  EXPECT_FALSE(ACIS::bisectorPlane(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), plane));
}

TEST(PipeSweep, StraightSpineCarriesTheCircleAtEachControlPoint) {
  ACIS::File file;
  ACIS::Pipe_spl_sur& pipe = *new ACIS::Pipe_spl_sur(&file);  // the file owns it
  pipe.radius = 1.5;
  // The circles start towards the direction curve, a line beside the spine.
  OdGeKnotSequence knots(1e-9);
  for (double k : {0.0, 0.0, 1.0, 1.0}) knots.append(k);
  OdGePoint3dArray ends;
  ends.append(OdGePoint3d(1, 0, 0));
  ends.append(OdGePoint3d(1, 0, 4));
  auto* direction = new ACIS::IntcurveDef(&file);
  direction->setIntCur(new ACIS::Exact_int_cur(&file, OdGeNurbCurve3d(1, knots, ends, OdGeDoubleArray(), false)));
  pipe.directionCurve = direction;
  const ACIS::ABc_NURBSCurve spine = ACIS::ABc_NURBSCurve::line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 4), nullptr);
  std::unique_ptr<ACIS::ABc_NURBSSurface> swept(pipe.buildPipeSurface(spine));
  ASSERT_TRUE(swept);
  ASSERT_EQ(swept->numV, 2);
  for (int j = 0; j < swept->numV; ++j)
    for (int i = 0; i < swept->numU; ++i) {
      const OdGePoint3d p = swept->at(i, j).point();
      EXPECT_NEAR(p.z, 4.0 * j, 1e-12);
    }
  OdGeNurbSurface surface;
  swept->toGeSurface(surface);
  for (double t : {0.1, 0.5, 0.9})
    for (double s : {0.0, 0.3, 0.7}) {
      OdGeParamInterval u, v;
      surface.getEnvelope(u, v);
      const OdGePoint3d p =
          surface.evalPoint(OdGeFlatPoint(u.lowerLimit() + u.length() * s, v.lowerLimit() + v.length() * t));
      EXPECT_NEAR(axisDistance(p, OdGePoint3d(), OdGeVector3d(0, 0, 1)), 1.5, 1e-9);
    }
}

// A quarter-circle spine of radius 10: one quadratic segment turning by a right angle, so the
// middle row carries the end weights times cos(45 degrees); the surface is a piece of a torus.
TEST(PipeSweep, ArcSpineGivesATorusPiece) {
  ACIS::File file;
  ACIS::Pipe_spl_sur& pipe = *new ACIS::Pipe_spl_sur(&file);  // the file owns it
  pipe.radius = 1.5;
  const OdGeEllipArc3d spineArc(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 10.0, 10.0);
  const OdGeEllipArc3d directionArc(OdGePoint3d(0, 0, 1), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 10.0, 10.0);
  const ACIS::ABc_NURBSEllipse spine(spineArc, 0.0, kPi / 2);
  OdGeNurbCurve3d direction;
  ACIS::ABc_NURBSEllipse(directionArc, 0.0, kPi / 2).toGeCurve(direction);
  auto* directionDef = new ACIS::IntcurveDef(&file);
  directionDef->setIntCur(new ACIS::Exact_int_cur(&file, direction));
  pipe.directionCurve = directionDef;
  std::unique_ptr<ACIS::ABc_NURBSSurface> swept(pipe.buildPipeSurface(spine));
  ASSERT_TRUE(swept);
  ASSERT_EQ(swept->numV, 3);
  for (int i = 0; i < swept->numU; ++i)
    EXPECT_NEAR(swept->at(i, 1).w, swept->at(i, 0).w * std::cos(kPi / 4), 1e-12) << i;
  OdGeNurbSurface surface;
  swept->toGeSurface(surface);
  OdGeParamInterval u, v;
  surface.getEnvelope(u, v);
  for (int a = 0; a <= 6; ++a)
    for (int b = 0; b <= 6; ++b) {
      const OdGePoint3d p =
          surface.evalPoint(OdGeFlatPoint(u.lowerLimit() + u.length() * a / 6, v.lowerLimit() + v.length() * b / 6));
      const double rho = std::hypot(p.x, p.y);
      EXPECT_NEAR(std::hypot(rho - 10.0, p.z), 1.5, 1e-9) << a << " " << b;
    }
}

// Every row of the name table: the sub-type made empty and written at each version reads back as
// a sub-type that writes the same again (from the second writing on: an empty spline surface's
// data version 0 reads as its class default). Sub-types that cannot be written empty (an inline
// definition missing) refuse with code 6 instead of writing what cannot be read.
TEST(Subtypes, EveryRowWritesWhatItReads) {
  for (const ACIS::SubtypeRow* row = ACIS::subtypeNameTable(); row->name; ++row) {
    for (bool binary : {false, true})
      for (int32_t version : {106, 200, 300, 400, 500, 700, 20800, 21000, 21200, 21500, 21800}) {
        SCOPED_TRACE(testing::Message() << row->name << " at " << version << (binary ? " binary" : " text"));
        ACIS::File file;
        ACIS::SUBTYPE_OBJECT* made = row->creator(&file, row->name);
        ASSERT_NE(made, nullptr);
        std::string bytes;
        try {
          bytes = subtypeBytes(file, made, version, binary);
        } catch (const ACIS::ABException& e) {
          EXPECT_EQ(e.kind(), ACIS::ABError::kInconsistent);
          continue;
        }
        std::optional<ACIS::ABError> code;
        ACIS::SUBTYPE_OBJECT* back = readSubtypeBytes(file, bytes, version, binary, &code);
        ASSERT_NE(back, nullptr) << "code " << static_cast<int>(code.value_or(ACIS::ABError{}));
        const std::string second = subtypeBytes(file, back, version, binary);
        ACIS::SUBTYPE_OBJECT* third = readSubtypeBytes(file, second, version, binary, &code);
        ASSERT_NE(third, nullptr) << "code " << static_cast<int>(code.value_or(ACIS::ABError{}));
        EXPECT_EQ(subtypeBytes(file, third, version, binary), second);
      }
  }
}

// A helix whose numbers cannot give a curve is refused; one that reads gives finite points.
TEST(HelixCurve, HostileHelicesGiveNoNanGeometry) {
  struct Case {
    const char* what;
    const char* range;
    const char* root;
    const char* major;
    const char* pitch;
    const char* taper;
  } cases[] = {
      {"a sound helix", "F 0 F 12", "0 0 0", "1 0 0", "0 0 1", "0"},
      {"an endless range", "F 0 F inf", "0 0 0", "1 0 0", "0 0 1", "0"},
      {"a range that is not a number", "F nan F 1", "0 0 0", "1 0 0", "0 0 1", "0"},
      {"a huge range", "F 0 F 1e300", "0 0 0", "1 0 0", "0 0 1", "0"},
      {"a range that runs back", "F 5 F 1", "0 0 0", "1 0 0", "0 0 1", "0"},
      {"an empty range", "F 1 F 1", "0 0 0", "1 0 0", "0 0 1", "0"},
      {"a root that is not a number", "F 0 F 12", "nan 0 0", "1 0 0", "0 0 1", "0"},
      {"an endless taper", "F 0 F 12", "0 0 0", "1 0 0", "0 0 1", "inf"},
      {"no pitch", "F 0 F 12", "0 0 0", "1 0 0", "0 0 0", "0"},
      {"no radius", "F 0 F 12", "0 0 0", "0 0 0", "0 0 1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    const std::string text = std::string("{ helix_int_cur 21500 ") + c.range + " " + c.root + " " + c.major +
                             " 0 1 0 " + c.pitch + " " + c.taper + " 0 0 1 null_surface null_surface nullbs nullbs }";
    // The geometry library refuses a curve it cannot make; the model read ends there with an error.
    ACIS::SUBTYPE_OBJECT* read = nullptr;
    bool refused = false;
    try {
      read = readSubtypeText(file, text, 21800);
    } catch (const OdError&) {
      refused = true;
    }
    const bool sound = c.range == cases[0].range && c.root == cases[0].root && c.major == cases[0].major &&
                       c.pitch == cases[0].pitch && c.taper == cases[0].taper;
    if (!sound) {
      EXPECT_TRUE(refused || !read);
      continue;
    }
    auto* helix = dynamic_cast<ACIS::Helix_int_cur*>(read);
    ASSERT_NE(helix, nullptr);
    ACIS::BS3_Curve* curve = helix->approximation();
    ASSERT_NE(curve, nullptr);
    // 12 radians: 38 points (20 a turn, the fraction dropped).
    EXPECT_EQ(curve->numControlPoints(), 38);
    const OdGePoint3d mid = curve->curve().evalPoint(6.0);
    // The control polygon's points are on the helix, so the curve runs a little inside it.
    EXPECT_NEAR(std::hypot(mid.x, mid.y), 1.0, 0.03);
  }
}

// ---- the exact view of a surface of revolution

// A line turned about the z axis: the cylinder of radius 2 from the slanted line's foot when
// slant is 0, else a cone whose profile starts on the axis.
ACIS::spl_sur_ExternalImpl* rotationView(ACIS::File& file, const OdGeVector3d& direction, const OdGePoint3d& root,
                                         const OdGeParamInterval& vRange) {
  ACIS::Rot_spl_sur& rotation = *new ACIS::Rot_spl_sur(&file);  // the file owns it
  auto* line = new ACIS::StraightDef(&file);
  line->setLine(root, direction);
  rotation.profile = line;
  rotation.axisRoot = OdGePoint3d();
  rotation.axisDirection = OdGeVector3d(0, 0, 1);
  rotation.setURange(OdGeParamInterval(0.0, 1.0, 1e-12));
  rotation.setVRange(vRange);
  auto* view = new ACIS::spl_sur_ExternalImpl();
  view->setSubtype(&rotation, false);
  return view;
}

TEST(RotationView, ParametersDerivativesAndKinds) {
  ACIS::File file;
  std::unique_ptr<ACIS::spl_sur_ExternalImpl> full(
      rotationView(file, OdGeVector3d(0, 0, 3), OdGePoint3d(2, 0, 0), OdGeParamInterval(0.0, 2 * kPi, 1e-12)));
  const OdGePoint3d p = full->evalPoint(OdGeFlatPoint(0.5, 1.5 * kPi));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(0, -2, 1.5), OdGeTolerance{1e-9, 1e-9}));
  OdGeFlatPoint param = full->paramOf(p, geDefaultTolerance);
  EXPECT_NEAR(param.x, 0.5, 1e-9);
  EXPECT_NEAR(param.y, 1.5 * kPi, 1e-9);
  std::unique_ptr<ACIS::spl_sur_ExternalImpl> centred(
      rotationView(file, OdGeVector3d(0, 0, 3), OdGePoint3d(2, 0, 0), OdGeParamInterval(-kPi, kPi, 1e-12)));
  EXPECT_NEAR(centred->paramOf(p, geDefaultTolerance).y, -kPi / 2, 1e-9);
  // A partial turn [0, 1]: the angle 6 is nearer 0 as 6 - 2 pi than 1 is to 6.
  std::unique_ptr<ACIS::spl_sur_ExternalImpl> partial(
      rotationView(file, OdGeVector3d(0, 0, 3), OdGePoint3d(2, 0, 0), OdGeParamInterval(0.0, 1.0, 1e-12)));
  const OdGePoint3d at6(2 * std::cos(6.0), 2 * std::sin(6.0), 0.0);
  EXPECT_NEAR(partial->paramOf(at6, geDefaultTolerance).y, 6.0 - 2 * kPi, 1e-9);
  // On the surface only inside its ranges.
  EXPECT_TRUE(full->isOn(p, param, OdGeTolerance{1e-9, 1e-9}));
  EXPECT_FALSE(full->isOn(OdGePoint3d(2, 0, 5), param, OdGeTolerance{1e-9, 1e-9}));
  // Zero derivatives asked still give both first derivatives; two are not answered.
  OdGeVector3dArray derivatives;
  full->evalPoint(OdGeFlatPoint(0.5, 0.0), 0, derivatives);
  ASSERT_EQ(derivatives.length(), 2u);
  EXPECT_TRUE(derivatives[0].isEqualTo(OdGeVector3d(0, 0, 3)));
  EXPECT_TRUE(derivatives[1].isEqualTo(OdGeVector3d(0, 2, 0)));
  OdGeVector3dArray second;
  EXPECT_THROW(full->evalPoint(OdGeFlatPoint(0.5, 0.0), 2, second), OdError);
  EXPECT_EQ(full->entityKind(), 48u);
  EXPECT_TRUE(full->matchesKind(48));
  EXPECT_FALSE(full->matchesKind(58));
  // A cone's apex on the axis: the v derivative is the axis across the u derivative.
  std::unique_ptr<ACIS::spl_sur_ExternalImpl> cone(
      rotationView(file, OdGeVector3d(1, 0, 1), OdGePoint3d(0, 0, 0), OdGeParamInterval(0.0, 2 * kPi, 1e-12)));
  OdGeVector3dArray apex;
  OdGeVector3d normal;
  cone->evalPoint(OdGeFlatPoint(0.0, 0.0), 1, apex, normal);
  ASSERT_EQ(apex.length(), 2u);
  EXPECT_TRUE(apex[1].isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_NEAR(normal.length(), 1.0, 1e-12);
}

// Each token of a blend, a helix surface (written with its B-spline as an exact surface) and a
// helix curve cut off or changed to a hostile value: the sub-type reads or is refused, and what
// reads builds its geometry and writes again.
// What a damaged sub-type text gives, in words: "refused K" when the reader raises its error of
// kind K; "error C" when a number it reads is one the geometry library refuses (result C); else
// "read NAME TOKEN": the name the sub-type read writes back and the token at the damaged place as
// it writes it, with " no geometry C" when its B-spline cannot be made (result C). The text written
// back is handed out for reads.
std::string damageOutcome(const std::string& text, int32_t version, size_t token, std::string* written = nullptr) {
  ACIS::File file;
  std::optional<ACIS::ABError> code;
  ACIS::SUBTYPE_OBJECT* back = nullptr;
  try {
    back = readSubtypeText(file, text, version, &code);
  } catch (const OdError& e) {
    return "error " + std::to_string(int(e.code()));
  }
  if (!back) return "refused " + std::to_string(code ? int(*code) : 0);
  std::string geometry;
  try {
    if (auto* spline = dynamic_cast<ACIS::Spl_sur*>(back)) spline->bsplineSurface();
    if (auto* curve = dynamic_cast<ACIS::Int_cur*>(back)) curve->approximation();
  } catch (const OdError& e) {
    geometry = " no geometry " + std::to_string(int(e.code()));
  } catch (const ACIS::ABException& e) {
    geometry = " no geometry, refused " + std::to_string(int(e.kind()));
  }
  const std::string again = subtypeText(file, back, version);
  if (written) *written = again;
  const std::vector<std::string> tokens = tokensOf(again);
  return "read " + (tokens.size() > 1 ? tokens[1] : std::string()) + " " +
         (token < tokens.size() ? tokens[token] : std::string()) + geometry;
}

// Three rich sub-types at 21000 (a helix surface, which is written as its exact spline, a blend
// between two planes, and a helix curve), cut short or with one token replaced. A cut text is
// never read. A replaced token is refused by the reader, refused by the geometry library while it
// is read, or read: then what came before it is written back as it stood, and what is written
// reads back to itself. The table says what chosen damages give.
TEST(Subtypes, DamagedRichSubtypesReadOrAreRefused) {
  std::vector<std::string> samples;
  const int32_t version = 21000;
  {
    ACIS::File file;
    samples.push_back(subtypeText(file, newHelixSurface(file, 2 * kPi, OdGeVector3d(0, 1, 0), 0.5), version));
    samples.push_back(subtypeText(file, newBlend(file, 1), version));
    ACIS::Helix_int_cur& helix = *new ACIS::Helix_int_cur(&file);  // the file owns it
    helix.setHelix(OdGeParamInterval(0.0, 3.0, 1e-12), OdGePoint3d(1, 2, 3), OdGeVector3d(2, 0, 0),
                   OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 5), 0.5);
    helix.approximation();
    samples.push_back(subtypeText(file, &helix, version));
  }
  std::vector<std::vector<std::string>> sampleTokens;
  for (const std::string& sample : samples) sampleTokens.push_back(tokensOf(sample));
  ASSERT_EQ(sampleTokens[0][1], "exactsur");
  ASSERT_EQ(sampleTokens[1][1], "rbblnsur");
  ASSERT_EQ(sampleTokens[2][1], "helixintcur");
  // The text with token i replaced by the word, or cut before token i when the word is null.
  const auto damaged = [&](size_t sample, size_t i, const char* word) {
    const std::vector<std::string>& tokens = sampleTokens[sample];
    std::string text;
    for (size_t k = 0; k < (word ? tokens.size() : i); ++k) text += (k == i ? std::string(word) : tokens[k]) + " ";
    return text;
  };

  struct Case {
    size_t sample;  // 0 helix surface, 1 blend, 2 helix curve
    size_t token;
    const char* word;  // null: cut before the token
    const char* gives;
  };
  const Case cases[] = {
      // The helix curve: { helixintcur F 0 F 3 <root> <major axis> <minor axis> <pitch axis> taper }
      {2, 1, nullptr, "refused 2"},  // nothing but the brace
      {2, 1, "-1", "read -1 -1"},  // an unknown name: kept as it is written
      {2, 2, "1e308", "refused 2"},  // a number where the interval's flag stands
      {2, 3, "2147483647", "error 144"},  // the start past the end
      {2, 5, "0", "error 144"},  // the end at the start
      {2, 6, "1e308", "error 144"},  // a root the helix cannot be placed at
      {2, 8, "1e308", "read helixintcur 1e+308"},  // the root's z is carried along
      {2, 9, "0", "error 5"},  // a major axis of no length
      {2, 18, "$5", "read helixintcur 0"},  // no number in the token: 0
      {2, 18, nullptr, "error 46"},  // the taper missing
      {2, 19, "0", "refused 2"},  // no closing brace
      // The blend: { rbblnsur <support> <support> <spine> <radii> <sections> ... }
      {1, 2, "-1", "refused 2"},  // a number for the support's counted name
      {1, 2, "0", "refused 6"},  // a name of length 0
      {1, 4, "0", "refused 6"},  // a support surface of no kind
      {1, 8, "1e308", "read rbblnsur 1e+308 no geometry 5"},  // a support normal too long
      {1, 14, "0", "read rbblnsur forward_v"},  // a number for a word: the first word
      {1, 49, "1e308", "read rbblnsur 1e+308 no geometry 28"},  // the spine's root far out
      {1, 59, "0", "refused 2"},  // the radius form is a word, not a number
      {1, 76, "1e308", "read rbblnsur 1"},  // an integer: the number's leading digits
      {1, 89, "-1", "refused 2"},
      {1, 89, nullptr, "error 46"},
      {1, 95, "$5", "refused 2"},
      // The helix surface as its exact spline: { exactsur full nubs 1 3 open open none none 2 18 <knots> <net> ... }
      {0, 1, "0", "read 0 0"},  // an unknown name: kept as it is written
      {0, 3, "$5", "read exactsur nubs"},  // the form word is written from the surface
      {0, 5, "0", "refused 2"},  // a degree of 0
      {0, 11, "-1", "refused 2"},  // a negative knot count
      {0, 11, "2147483647", "refused 2"},  // more knots than the text holds
      {0, 18, "0", "refused 2"},  // knots out of order
      {0, 170, "1e308", "read exactsur 1e+308"},  // a control point far out still builds
      {0, 186, nullptr, "error 46"},
      {0, 187, "-1", "refused 2"},
  };
  for (const Case& c : cases) {
    ASSERT_LT(c.token, sampleTokens[c.sample].size());
    EXPECT_EQ(damageOutcome(damaged(c.sample, c.token, c.word), version, c.token), c.gives)
        << sampleTokens[c.sample][1] << " token " << c.token << " (" << sampleTokens[c.sample][c.token] << ") "
        << (c.word ? std::string("replaced by ") + c.word : std::string("cut"));
  }

  const char* const replacements[] = {"-1", "0", "1e308", "2147483647", "$5"};
  const std::string errors[] = {"error " + std::to_string(int(eInvalidInput)),
                                "error " + std::to_string(int(eUnexpectedEndOfFile)),
                                "error " + std::to_string(int(eGeneralModelingFailure))};
  for (size_t sample = 0; sample < samples.size(); ++sample) {
    const std::vector<std::string>& tokens = sampleTokens[sample];
    for (size_t i = 0; i < tokens.size(); ++i) {
      SCOPED_TRACE(testing::Message() << tokens[1] << " token " << i << " (" << tokens[i] << ")");
      const std::string cut = damageOutcome(damaged(sample, i, nullptr), version, i);
      EXPECT_NE(cut.rfind("read ", 0), 0u) << "cut: " << cut;
      for (const char* r : replacements) {
        SCOPED_TRACE(r);
        const std::string text = damaged(sample, i, r);
        std::string written;
        const std::string outcome = damageOutcome(text, version, i, &written);
        if (outcome.rfind("refused ", 0) == 0) continue;
        if (outcome.rfind("error ", 0) == 0) {
          EXPECT_NE(std::find(std::begin(errors), std::end(errors), outcome), std::end(errors)) << outcome;
          continue;
        }
        // What comes before the damaged token (and the vector it is part of) is written as it stood.
        const std::vector<std::string> back = tokensOf(written), given = tokensOf(text);
        ASSERT_GE(back.size() + 2, i) << written;
        for (size_t k = 0; k + 2 < i; ++k) EXPECT_EQ(back[k], given[k]) << "token " << k;
        ACIS::File again;
        ACIS::SUBTYPE_OBJECT* reread = readSubtypeText(again, written, version);
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(tokensOf(subtypeText(again, reread, version)), back);
      }
    }
  }
}

// ---- offset, taper, cylinder, sum and law surfaces by version

ACIS::PlaneDef* xyPlane(ACIS::File& file) { return new ACIS::PlaneDef(&file); }

ACIS::StraightDef* lineAlong(ACIS::File& file, const OdGePoint3d& root, const OdGeVector3d& direction) {
  ACIS::StraightDef* line = new ACIS::StraightDef(&file);
  line->setLine(root, direction);
  return line;
}

// The tokens from the first one equal to the word on (all of them when the word is not there).
std::vector<std::string> tokensFrom(const std::vector<std::string>& tokens, const std::string& word) {
  const auto at = std::find(tokens.begin(), tokens.end(), word);
  return at == tokens.end() ? tokens : std::vector<std::string>(at, tokens.end());
}

std::vector<std::string> lastTokens(const std::vector<std::string>& tokens, size_t n) {
  // The block's closing "}" is left out.
  const size_t end = tokens.empty() ? 0 : tokens.size() - 1;
  return std::vector<std::string>(tokens.begin() + static_cast<long>(end > n ? end - n : 0),
                                  tokens.begin() + static_cast<long>(end));
}

bool bounds(const OdGeParamInterval& range, double lower, double upper) {
  return range.hasBothBounds() && range.lowerLimit() == lower && range.upperLimit() == upper;
}

ACIS::Off_spl_sur* offsetOfPlane(ACIS::File& file) {
  ACIS::Off_spl_sur* offset = new ACIS::Off_spl_sur(&file);
  offset->progenitor = xyPlane(file);
  offset->offsetDistance = 2.5;
  offset->offURange = OdGeParamInterval(0, 1, 1e-12);
  offset->offVRange = OdGeParamInterval(0, 2, 1e-12);
  return offset;
}

template <class Taper>
Taper* taperOfPlane(ACIS::File& file) {
  Taper* taper = new Taper(&file);
  taper->taperSurface = xyPlane(file);
  taper->taperCurve = lineAlong(file, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  taper->taperVector = OdGeVector3d(0, 0, 1);
  taper->taperCoefA = 3;
  taper->taperCoefB = 0.5;
  taper->setURange(OdGeParamInterval(0, 4, 1e-12));
  taper->setVRange(OdGeParamInterval(0, 1, 1e-12));
  return taper;
}

// A sub-type written at its version, read back, and written again: the class read back, the tokens
// of the first writing (the second gives the same), and the checks of the case on what was read.
struct LayoutCase {
  const char* what;
  int32_t version;
  std::function<ACIS::SUBTYPE_OBJECT*(ACIS::File&)> make;
  const char* name;
  std::function<void(const std::vector<std::string>& tokens, ACIS::SUBTYPE_OBJECT* read)> check;
};

void checkLayoutCase(const LayoutCase& c);

TEST(SplineSubtypes, OffsetTaperCylinderSumAndLawLayoutsByVersion) {
  const std::vector<LayoutCase> cases = {
      {"offset at 400: the four range doubles after the distance, two senses", 400,
       [](ACIS::File& f) { return offsetOfPlane(f); }, "offsur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         EXPECT_EQ(tokensFrom(t, "2.5"),
                   (std::vector<std::string>{"2.5", "0", "1", "0", "2", "forward", "reversed", "}"}));
         auto* offset = dynamic_cast<ACIS::Off_spl_sur*>(read);
         ASSERT_NE(offset, nullptr);
         EXPECT_TRUE(bounds(offset->offURange, 0, 1));
         EXPECT_TRUE(bounds(offset->offVRange, 0, 2));
         EXPECT_EQ(offset->offsetDistance, 2.5);
       }},
      {"offset at 201: only the first sense", 201, [](ACIS::File& f) { return offsetOfPlane(f); }, "offsur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         EXPECT_EQ(tokensFrom(t, "2.5"), (std::vector<std::string>{"2.5", "0", "1", "0", "2", "forward", "}"}));
         auto* offset = dynamic_cast<ACIS::Off_spl_sur*>(read);
         ASSERT_NE(offset, nullptr);
         EXPECT_TRUE(offset->secondSense.value()) << "the second sense keeps its reversed default";
       }},
      {"offset at 700: no range doubles, the ranges are the plane's", 700,
       [](ACIS::File& f) { return offsetOfPlane(f); }, "offsur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         const std::vector<std::string> after = tokensFrom(t, "2.5");
         ASSERT_GE(after.size(), 3u);
         EXPECT_EQ(after[1], "forward");
         EXPECT_EQ(after[2], "reversed");
         auto* offset = dynamic_cast<ACIS::Off_spl_sur*>(read);
         ASSERT_NE(offset, nullptr);
         EXPECT_FALSE(offset->offURange.hasBothBounds());
         EXPECT_FALSE(offset->offVRange.hasBothBounds());
       }},
      {"offset at 21600: both flags after the senses", 21600,
       [](ACIS::File& f) {
         ACIS::Off_spl_sur* offset = offsetOfPlane(f);
         offset->firstFlag.setValue(true);
         return offset;
       },
       "off_spl_sur",
       [](const std::vector<std::string>&, ACIS::SUBTYPE_OBJECT* read) {
         auto* offset = dynamic_cast<ACIS::Off_spl_sur*>(read);
         ASSERT_NE(offset, nullptr);
         EXPECT_TRUE(offset->firstFlag.value());
         EXPECT_FALSE(offset->secondFlag.value());
       }},
      {"taper at 250: vector and coefficients right after the two definitions", 250,
       [](ACIS::File& f) { return taperOfPlane<ACIS::Under_Taper_spl_sur>(f); }, "tapersur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         // The straight line's range (two "I") ends the curve; the vector follows.
         const std::vector<std::string> after = tokensFrom(t, "straight");
         ASSERT_GE(after.size(), 14u);
         EXPECT_EQ(std::vector<std::string>(after.begin() + 9, after.begin() + 14),
                   (std::vector<std::string>{"0", "0", "1", "3", "0.5"}));
         auto* taper = dynamic_cast<ACIS::Under_Taper_spl_sur*>(read);
         ASSERT_NE(taper, nullptr);
         EXPECT_EQ(taper->taperCoefA, 3);
         EXPECT_EQ(taper->taperCoefB, 0.5);
         EXPECT_TRUE(bounds(taper->uRange(), 0, 4));
         EXPECT_TRUE(bounds(taper->vRange(), 0, 1));
       }},
      {"swept taper at 300: vector and coefficients after its taper fields", 300,
       [](ACIS::File& f) { return taperOfPlane<ACIS::Swept_taper_spl_sur>(f); }, "swepttapersur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         EXPECT_EQ(lastTokens(t, 5), (std::vector<std::string>{"0", "0", "1", "3", "0.5"}));
         auto* taper = dynamic_cast<ACIS::Swept_taper_spl_sur*>(read);
         ASSERT_NE(taper, nullptr);
         EXPECT_EQ(taper->taperVector, OdGeVector3d(0, 0, 1));
         EXPECT_EQ(taper->taperCoefA, 3);
       }},
      {"ruled taper at 550: no long", 550,
       [](ACIS::File& f) {
         auto* taper = taperOfPlane<ACIS::Ruled_taper_spl_sur>(f);
         taper->ruledLong = 7;
         return taper;
       },
       "ruledtapersur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         EXPECT_EQ(lastTokens(t, 1), (std::vector<std::string>{"0.5"}));
         auto* taper = dynamic_cast<ACIS::Ruled_taper_spl_sur*>(read);
         ASSERT_NE(taper, nullptr);
         EXPECT_EQ(taper->ruledLong, 1);
       }},
      {"ruled taper at 600: the long last", 600,
       [](ACIS::File& f) {
         auto* taper = taperOfPlane<ACIS::Ruled_taper_spl_sur>(f);
         taper->ruledLong = 7;
         return taper;
       },
       "ruledtapersur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         EXPECT_EQ(lastTokens(t, 2), (std::vector<std::string>{"0.5", "7"}));
         auto* taper = dynamic_cast<ACIS::Ruled_taper_spl_sur*>(read);
         ASSERT_NE(taper, nullptr);
         EXPECT_EQ(taper->ruledLong, 7);
       }},
      {"under-taper at 21000: its own flag", 21000,
       [](ACIS::File& f) {
         auto* taper = taperOfPlane<ACIS::Under_Taper_spl_sur>(f);
         taper->underTaperFlag.setValue(true);
         return taper;
       },
       "orthosur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         EXPECT_EQ(lastTokens(t, 1), (std::vector<std::string>{"T"}));
         auto* taper = dynamic_cast<ACIS::Under_Taper_spl_sur*>(read);
         ASSERT_NE(taper, nullptr);
         EXPECT_TRUE(taper->underTaperFlag.value());
       }},
      {"under-taper at 21800: the tail flag, then its own", 21800,
       [](ACIS::File& f) {
         auto* taper = taperOfPlane<ACIS::Under_Taper_spl_sur>(f);
         taper->underTaperFlag.setValue(true);
         return taper;
       },
       "ortho_spl_sur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         EXPECT_EQ(lastTokens(t, 2), (std::vector<std::string>{"F", "T"}));
         auto* taper = dynamic_cast<ACIS::Under_Taper_spl_sur*>(read);
         ASSERT_NE(taper, nullptr);
         EXPECT_TRUE(taper->underTaperFlag.value());
         EXPECT_FALSE(taper->tailFlag().value());
       }},
      {"cylinder at 20700: a sum surface", 20700,
       [](ACIS::File& f) {
         auto* cylinder = new ACIS::Cyl_sur(&f);
         cylinder->curve1 = lineAlong(f, OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 0));
         cylinder->curve2 = lineAlong(f, OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0, 3));
         cylinder->sumOrigin = OdGePoint3d(0, 0, 2);
         return cylinder;
       },
       "sumsur",
       [](const std::vector<std::string>&, ACIS::SUBTYPE_OBJECT* read) {
         auto* sum = dynamic_cast<ACIS::Sum_spl_sur*>(read);
         ASSERT_NE(sum, nullptr);
         EXPECT_EQ(dynamic_cast<ACIS::Cyl_sur*>(read), nullptr);
         EXPECT_EQ(sum->sumOrigin, OdGePoint3d(0, 0, 2));
       }},
      {"cylinder at 21200: profile, direction, root", 21200,
       [](ACIS::File& f) {
         auto* cylinder = new ACIS::Cyl_sur(&f);
         cylinder->curve1 = lineAlong(f, OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 0));
         cylinder->curve2 = lineAlong(f, OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0, 3));
         cylinder->sumOrigin = OdGePoint3d(0, 0, 2);
         return cylinder;
       },
       "cyl_spl_sur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         // The data version, then the profile.
         ASSERT_GE(t.size(), 4u);
         EXPECT_EQ(t[2], "21201");
         auto* cylinder = dynamic_cast<ACIS::Cyl_sur*>(read);
         ASSERT_NE(cylinder, nullptr);
         auto* line = dynamic_cast<ACIS::StraightDef*>(cylinder->curve2);
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->root(), OdGePoint3d(0, 0, 2));
         EXPECT_EQ(line->directionVector(), OdGeVector3d(0, 0, 3));
         EXPECT_EQ(cylinder->sumOrigin, OdGePoint3d(0, 0, 2));
       }},
      {"sum at 400: ranges from the stream, no approximation", 400,
       [](ACIS::File& f) {
         auto* sum = new ACIS::Sum_spl_sur(&f);
         sum->curve1 = lineAlong(f, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
         sum->curve2 = lineAlong(f, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0));
         sum->setURange(OdGeParamInterval(0, 2, 1e-12));
         sum->setVRange(OdGeParamInterval(-1, 1, 1e-12));
         return sum;
       },
       "sumsur",
       [](const std::vector<std::string>&, ACIS::SUBTYPE_OBJECT* read) {
         auto* sum = dynamic_cast<ACIS::Sum_spl_sur*>(read);
         ASSERT_NE(sum, nullptr);
         EXPECT_TRUE(bounds(sum->uRange(), 0, 2));
         EXPECT_TRUE(bounds(sum->vRange(), -1, 1));
         EXPECT_FALSE(sum->hasApproximation());
       }},
      {"law surface at 450: its ranges as four doubles", 450,
       [](ACIS::File& f) {
         auto* law = new ACIS::Law_spl_sur(&f);
         law->surfaceLaw.setText("VEC(X,Y,0)");
         // Below 500 only a full approximation is written: a unit patch, over other ranges than
         // the law's own.
         ACIS::BS3_Surface* patch = nullptr;
         law->newApproximation(&patch);
         ACIS::bilinearNurbsPatch(OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0)),
                                  OdGeParamInterval(0, 1, 1e-12), OdGeParamInterval(0, 1, 1e-12), *patch);
         law->setURange(OdGeParamInterval(0, 1, 1e-12));
         law->setVRange(OdGeParamInterval(2, 3, 1e-12));
         return law;
       },
       "lawsur",
       [](const std::vector<std::string>& t, ACIS::SUBTYPE_OBJECT* read) {
         ASSERT_GE(t.size(), 6u);
         EXPECT_EQ(std::vector<std::string>(t.begin() + 2, t.begin() + 6),
                   (std::vector<std::string>{"0", "1", "2", "3"}));
         auto* law = dynamic_cast<ACIS::Law_spl_sur*>(read);
         ASSERT_NE(law, nullptr);
         EXPECT_TRUE(bounds(law->vRange(), 2, 3));
         EXPECT_EQ(law->surfaceLaw.lawText, "VEC(X,Y,0)");
       }},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      checkLayoutCase(c);
    } catch (const ACIS::ABException& e) {
      ADD_FAILURE() << "refused with code " << static_cast<int>(e.kind());
    }
  }
}

void checkLayoutCase(const LayoutCase& c) {
  {
    ACIS::File file;
    ACIS::SUBTYPE_OBJECT* subtype = c.make(file);
    // As a read or a clear leaves it.
    if (auto* spline = dynamic_cast<ACIS::Spl_sur*>(subtype)) spline->dataVersion = spline->defaultDataVersion();
    const std::string text = subtypeText(file, subtype, c.version);
    const std::vector<std::string> tokens = tokensOf(text);
    ASSERT_GE(tokens.size(), 2u) << text;
    EXPECT_EQ(tokens[1], c.name) << text;
    ACIS::File again;
    ACIS::SUBTYPE_OBJECT* read = readSubtypeText(again, text, c.version);
    ASSERT_NE(read, nullptr) << text;
    EXPECT_EQ(tokensOf(subtypeText(again, read, c.version)), tokens);
    c.check(tokens, read);
    // The binary form reads back to the same text.
    ACIS::File binary;
    ACIS::SUBTYPE_OBJECT* fromBinary =
        readSubtypeBytes(binary, subtypeBytes(file, subtype, c.version, true), c.version, true);
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(tokensOf(subtypeText(binary, fromBinary, c.version)), tokens);
  }
}

// A law surface has no approximation to stand in for it below version 400, where it would be
// written as an exact surface: the write is refused rather than giving a record that reads wrong.
TEST(SplineSubtypes, LawSurfaceWithoutApproximationIsNotWrittenAsAnExactSurface) {
  ACIS::File file;
  auto* law = new ACIS::Law_spl_sur(&file);
  try {
    subtypeText(file, law, 300);
    FAIL() << "written";
  } catch (const ACIS::ABException& e) {
    EXPECT_EQ(e.kind(), ACIS::ABError::kInconsistent);
  }
}

// ---- blend geometry read by its kind name, by version

// Reads with the step from the text at the version; the reader's code when it refuses.
std::optional<ACIS::ABError> readText(const std::string& text, int32_t version,
                                      const std::function<void(ACIS::AUXStreamIn&)>& read) {
  std::string bytes = text + " #";
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  ACIS::AUXStreamBufODInImpl buffer(stream.get());
  buffer.setBinary(false);
  ACIS::AUXStreamInTextOD in(&buffer, version);
  in.setVersion(version);
  try {
    read(in);
    return std::nullopt;
  } catch (const ACIS::ABException& e) {
    return e.kind();
  }
}

struct BoundaryCase {
  const char* what;
  int32_t version;
  const char* text;
  // What the boundary writes back at the version (below 200 logicals, the interval's bounds among
  // them, are numbers).
  const char* written;
  std::function<void(ACIS::BdyGeom&)> check;
};

TEST(BlendGeometry, BoundariesByKindNameAndVersion) {
  const std::vector<BoundaryCase> cases = {
      {"plane at 105: no cross flag, vector or smooth flags", 105, "plane 7 0 0 1 1 2 straight 0 0 0 1 0 0",
       "1 7 0 0 1 1 2 straight 0 0 0 1 0 0",
       [](ACIS::BdyGeom& b) {
         auto& plane = dynamic_cast<ACIS::BdyGeom_Plane&>(b);
         EXPECT_EQ(plane.bdyValue, 7);
         EXPECT_EQ(plane.planeNormal, OdGeVector3d(0, 0, 1));
         EXPECT_EQ(plane.planeValue2, 2);
         ASSERT_NE(plane.planeCurve, nullptr);
       }},
      {"circle at 106: its own short layout", 106, "circle 1 0 0 1 0 0 3 straight 0 0 0 1 0 0 I I 1 5 6 7 0.5 0.25 9",
       "2 1 0 0 1 0 0 3 straight 0 0 0 1 0 0 0 0 1 5 6 7 0.5 0.25 9",
       [](ACIS::BdyGeom& b) {
         auto& circle = dynamic_cast<ACIS::BdyGeom_Circle&>(b);
         EXPECT_TRUE(circle.crossFlag.value());
         EXPECT_EQ(circle.circleLong1, 1);
         EXPECT_EQ(circle.circleCentre, OdGePoint3d(5, 6, 7));
         EXPECT_EQ(circle.circleLong2, 9);
       }},
      {"circle at 106 without a centre", 106, "circle 0 0 0 0 0 0 3 straight 0 0 0 1 0 0 I I 0 0.5 0.25 9",
       "2 0 0 0 0 0 0 3 straight 0 0 0 1 0 0 0 0 0 0.5 0.25 9",
       [](ACIS::BdyGeom& b) { EXPECT_EQ(dynamic_cast<ACIS::BdyGeom_Circle&>(b).circleLong2, 9); }},
      {"circle at 150: a long in place of the surface type", 150,
       "circle 0 0 0 0 0 0 3 straight 0 0 0 1 0 0 I I 4 0.5 0.25 1",
       "2 0 0 0 0 0 0 3 straight 0 0 0 1 0 0 0 0 4 0.5 0.25 1",
       [](ACIS::BdyGeom& b) {
         auto& circle = dynamic_cast<ACIS::BdyGeom_Circle&>(b);
         EXPECT_EQ(circle.circleLong3, 4);
         EXPECT_TRUE(circle.circleReversed.value());
       }},
      {"circle at 700 on a cylinder: nothing between the type and the values", 700,
       "circle non_cross 0 0 0 non_smooth non_smooth 3 straight 0 0 0 1 0 0 I I cylinder 0.5 0.25 forward",
       "circle non_cross 0 0 0 non_smooth non_smooth 3 straight 0 0 0 1 0 0 I I cylinder 0.5 0.25 forward",
       [](ACIS::BdyGeom& b) { EXPECT_EQ(dynamic_cast<ACIS::BdyGeom_Circle&>(b).sfType.value(), 0); }},
      {"circle at 700 on a torus: its centre", 700,
       "circle non_cross 0 0 0 non_smooth non_smooth 3 straight 0 0 0 1 0 0 I I torus 1 2 3 0.5 0.25 reversed",
       "circle non_cross 0 0 0 non_smooth non_smooth 3 straight 0 0 0 1 0 0 I I torus 1 2 3 0.5 0.25 reversed",
       [](ACIS::BdyGeom& b) { EXPECT_EQ(dynamic_cast<ACIS::BdyGeom_Circle&>(b).circleCentre, OdGePoint3d(1, 2, 3)); }},
      {"degenerate point at 150: named 3", 150, "deg 0 0 0 0 0 0 1 1 0 0 0 1 0 0 0 1",
       "3 0 0 0 0 0 0 1 1 0 0 0 1 0 0 0 1",
       [](ACIS::BdyGeom& b) { EXPECT_EQ(dynamic_cast<ACIS::BdyGeom_DegPoint&>(b).degVector3, OdGeVector3d(0, 0, 1)); }},
      {"plane named in capitals at 700", 700, "PLANE non_cross 0 0 0 smooth non_smooth 1 0 0 1 0 0 null_curve",
       "plane non_cross 0 0 0 smooth non_smooth 1 0 0 1 0 0 null_curve",
       [](ACIS::BdyGeom& b) { EXPECT_TRUE(dynamic_cast<ACIS::BdyGeom_Plane&>(b).smoothFlag1.value()); }},
      {"plane named by its digit at 700", 700, "1 non_cross 0 0 0 smooth non_smooth 1 0 0 1 0 0 null_curve",
       "plane non_cross 0 0 0 smooth non_smooth 1 0 0 1 0 0 null_curve", [](ACIS::BdyGeom&) {}},
  };
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    std::unique_ptr<ACIS::BdyGeom> boundary;
    const auto code =
        readText(c.text, c.version, [&](ACIS::AUXStreamIn& in) { boundary.reset(ACIS::readBdyGeomByKind(&file, in)); });
    ASSERT_FALSE(code.has_value()) << static_cast<int>(*code);
    ASSERT_NE(boundary, nullptr);
    c.check(*boundary);
    EXPECT_EQ(
        tokensOf(textOf(c.version, [&](ACIS::AUXStreamOut& out) { ACIS::writeNamedObject(boundary.get(), out); })),
        tokensOf(c.written));
  }
}

TEST(BlendGeometry, SupportsCrossSectionsAndDiscontinuities) {
  ACIS::File file;
  // A support read under its long name at 21000 is written under the short one.
  std::unique_ptr<ACIS::BlendSupport> support;
  ASSERT_FALSE(
      readText("@19 blend_support_curve null_surface null_curve nullbs 1 2 3", 21000, [&](ACIS::AUXStreamIn& in) {
        support.reset(ACIS::readBlendSupportByKind(&file, in));
      }).has_value());
  ASSERT_NE(dynamic_cast<ACIS::BlendSupport_cur*>(support.get()), nullptr);
  EXPECT_EQ(support->supportPoint, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(tokensOf(textOf(21000, [&](ACIS::AUXStreamOut& out) { ACIS::writeBlendSupport(support.get(), out); })),
            tokensOf("@11 blendsupcur null_surface null_curve nullbs 1 2 3"));
  // The name keeps its case: in capitals it is no support.
  EXPECT_EQ(readText("@11 BLENDSUPSUR null_surface null_curve nullbs 1 2 3", 21000,
                     [&](ACIS::AUXStreamIn& in) { delete ACIS::readBlendSupportByKind(&file, in); }),
            ACIS::ABError::kInconsistent);
  // A point-curve support gives no foot point.
  ACIS::BlendSupport_pnt point(&file);
  OdGePoint3d foot;
  EXPECT_FALSE(point.footPoint(OdGePoint3d(1, 1, 1), 0, foot));

  // A rounded chamfer without a radius writes its first name and no radius.
  ACIS::Var_Cross_Section section(&file);
  ASSERT_FALSE(
      readText("rnd_chamfer no_radius", 700, [&](ACIS::AUXStreamIn& in) { section.readFrom(in); }).has_value());
  EXPECT_EQ(section.form.value(), 3);
  EXPECT_EQ(section.sectionRadius, nullptr);
  EXPECT_EQ(tokensOf(textOf(700, [&](ACIS::AUXStreamOut& out) { section.writeTo(out); })),
            tokensOf("rounded_chamfer no_radius"));
  // A form that has no written layout is refused.
  section.form.setValue(2);
  try {
    textOf(700, [&](ACIS::AUXStreamOut& out) { section.writeTo(out); });
    ADD_FAILURE() << "a rotated-ellipse section was written";
  } catch (const ACIS::ABException& e) {
    EXPECT_EQ(e.kind(), ACIS::ABError::kUnexpectedData);
  }

  // Discontinuities with the counts 0, 2, 0: two values in the second list.
  ACIS::Discontinuity_info lists(&file);
  ASSERT_FALSE(readText("0 2 1.5 2.5 0", 700, [&](ACIS::AUXStreamIn& in) { lists.readFrom(in); }).has_value());
  EXPECT_EQ(lists.values1.length(), 0u);
  ASSERT_EQ(lists.values2.length(), 2u);
  EXPECT_EQ(lists.values2[1], 2.5);
  EXPECT_EQ(lists.values3.length(), 0u);
}

}  // namespace
}  // namespace subtypeform

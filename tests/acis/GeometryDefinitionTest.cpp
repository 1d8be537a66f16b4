// The definitions that geometry records and sub-types carry inline: analytic curves, laws and their
// data, B-spline curve and surface data, and the NURBS builders. Each is written through the text
// stream at the versions that change its form, its tokens checked, and read back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AcisTestSupport.h"
#include "acis/file/ABException.h"
#include "acis/file/AUXStreamText.h"
#include "acis/file/File.h"
#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/Curve.h"
#include "acis/geometry/CurveDef.h"
#include "acis/law/LawDef.h"
#include "acis/law/VarRadius.h"
#include "acis/nurbs/ABcNurbs.h"
#include "acis/spline/BSpline.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"

namespace geometrydefinition {
namespace {

// The tests push definitions through a text round trip: a value is read from a literal line or
// built in memory, written through the text stream at a chosen version, and compared as
// whitespace-separated tokens or read back and evaluated. textOf, tokensOf and writtenTokens form
// the writing side. readText forms the reading side and turns a model exception into an optional
// kind, so an empty optional means the read succeeded. cubicThrough and netOf supply small splines
// whose knots and control points can be worked out by hand. The builder tests at the end skip the
// streams and check geometry directly. No state passes from one test to another.
constexpr double kPi = 3.14159265358979323846;

using Tokens = std::vector<std::string>;

// The inner block ends the lifetime of the writer and its buffer before the stream's length is
// taken, so anything they still put out on destruction is counted. The buffer is declared first
// because the writer holds a pointer to it and has to be destroyed before it.
std::string textOf(int32_t version, const std::function<void(ACIS::AUXStreamOut&)>& write) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  {
    ACIS::AUXStreamBufODOutImpl buffer(stream.get());
    ACIS::AUXStreamOutTextOD out(&buffer, version);
    write(out);
  }
  std::string bytes(static_cast<size_t>(stream->streamLength()), '\0');
  // Writing leaves the position at the end of the stream, so without this seek the read below
  // would start after the last byte.
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  // A definition may write nothing at all, as the null curve does; the result is then an empty
  // string and no read is attempted.
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// Splits on spaces and line ends, and a run of them yields no empty token: "5 \r\n1 " gives "5"
// and "1". Line layout is therefore invisible to token comparisons; tests that care about line
// breaks look at the result of textOf instead.
Tokens tokensOf(const std::string& text) {
  Tokens tokens;
  std::string token;
  // The added space closes the last token, which would otherwise be dropped when the text does not
  // end in whitespace.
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

Tokens writtenTokens(int32_t version, const std::function<void(ACIS::AUXStreamOut&)>& write) {
  return tokensOf(textOf(version, write));
}

// Reads from the text (a record end put after it); the model error's kind, none when it reads.
std::optional<ACIS::ABError> readText(int32_t version, std::string text,
                                      const std::function<void(ACIS::AUXStreamIn&)>& read) {
  // The terminator has to be appended before the stream is laid over the string, because appending
  // may move the characters. Taking the text by value leaves the caller's string alone and keeps
  // this copy alive for the whole read.
  text += " #";
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(text.data(), text.size());
  ACIS::AUXStreamBufODInImpl buffer(stream.get());
  ACIS::AUXStreamInTextOD in(&buffer, version);
  in.setVersion(version);
  try {
    read(in);
    return std::nullopt;
  } catch (const ACIS::ABException& e) {
    // Only the model's own exception becomes a result. Another exception type passes through and
    // fails the test, so a refused input cannot be confused with an unrelated error.
    return e.kind();
  }
}

// Follows the convention of readText, an empty optional for success, for calls that need no input
// stream, such as evaluating a curve that has no points to give.
std::optional<ACIS::ABError> codeOf(const std::function<void()>& action) {
  try {
    action();
    return std::nullopt;
  } catch (const ACIS::ABException& e) {
    return e.kind();
  }
}

// Puts one space after every token, the last included, so two results compare equal only when both
// sides went through here. The text can also be fed back to readText, with the writer's line
// breaks reduced to spaces.
std::string joined(const Tokens& tokens) {
  std::string text;
  for (const std::string& t : tokens) text += t + " ";
  return text;
}

// ---- analytic curves

TEST(CurveDefinitions, StraightKeepsTheLengthOfItsDirection) {
  ACIS::File file;
  ACIS::StraightDef read(&file);
  ASSERT_EQ(readText(700, "1 2 3 0 0 2 I I", [&](ACIS::AUXStreamIn& in) { read.readFrom(in); }), std::nullopt);
  // The direction (0, 0, 2) is used at its full length: z = 3 + 1.5 * 2 = 6. A direction scaled to
  // unit length would give 4.5 and change the meaning of every parameter on the line.
  EXPECT_EQ(read.evalPoint(1.5), OdGePoint3d(1, 2, 6));
  EXPECT_EQ(read.startParam(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(read.endParam(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { read.writeTo(out); }),
            (Tokens{"1", "2", "3", "0", "0", "2", "I", "I"}));
  // A root far from the origin keeps every digit of the direction.
  ACIS::StraightDef far(&file);
  // Doubles near 14168 lie about 1.8e-12 apart, so a direction recovered by subtracting two points
  // on this line would lose its last digits. The comparisons after the round trip are exact and
  // would show that loss.
  far.setLine(OdGePoint3d(4236.288473425040138, 14168.84255366055731, 4),
              OdGeVector3d(-0.9572252241045487997, -0.2893438617596659768, 0));
  ACIS::StraightDef back(&file);
  ASSERT_EQ(readText(700, textOf(700, [&](ACIS::AUXStreamOut& out) { far.writeTo(out); }),
                     [&](ACIS::AUXStreamIn& in) { back.readFrom(in); }),
            std::nullopt);
  EXPECT_EQ(back.directionVector().x, -0.9572252241045487997);
  EXPECT_EQ(back.directionVector().y, -0.2893438617596659768);
  EXPECT_EQ(back.root().y, 14168.84255366055731);
  // Below version 106 no range follows.
  EXPECT_EQ(writtenTokens(105, [&](ACIS::AUXStreamOut& out) { read.writeTo(out); }).size(), 6u);
}

TEST(CurveDefinitions, EllipseAxesRadiiAndBounds) {
  ACIS::File file;
  ACIS::EllipseDef ellipse(&file);
  // The numbers are the centre, the normal (0, 0, 1), the major axis vector (3, 0, 0), the ratio
  // 0.5 and the bounds 1 and 2. The minor direction is normal cross major, here +y, and the minor
  // radius is 3 * 0.5 = 1.5.
  ASSERT_EQ(readText(700, "0 0 0 0 0 1 3 0 0 0.5 F 1 F 2", [&](ACIS::AUXStreamIn& in) { ellipse.readFrom(in); }),
            std::nullopt);
  OdGeVector3d minor;
  ellipse.minorAxis(minor);
  EXPECT_TRUE(minor.isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_DOUBLE_EQ(ellipse.majorRadius(), 3.0);
  EXPECT_DOUBLE_EQ(ellipse.minorRadius(), 1.5);
  // The bounds are the whole turn whatever the range read.
  EXPECT_EQ(ellipse.startParam(), 0.0);
  EXPECT_DOUBLE_EQ(ellipse.endParam(), 2 * kPi);
  EXPECT_TRUE(ellipse.evalPoint(kPi / 2).isEqualTo(OdGePoint3d(0, 1.5, 0)));
  // The bounds 1 and 2 come back although startParam and endParam report the whole turn. The range
  // that was read must therefore be kept apart from the one reported, or writing would replace it.
  EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { ellipse.writeTo(out); }),
            (Tokens{"0", "0", "0", "0", "0", "1", "3", "0", "0", "0.5", "F", "1", "F", "2"}));
  // Its NURBS form is the whole ellipse over an unbounded range, the arc over a bounded one.
  OdGeNurbCurve3d nurbs;
  ASSERT_TRUE(ellipse.getNurbCurve(nurbs, OdGeParamInterval(0.0, kPi / 2, 1e-12)));
  EXPECT_TRUE(nurbs.evalPoint(nurbs.endParam()).isEqualTo(OdGePoint3d(0, 1.5, 0), OdGeTolerance{1e-9, 1e-9}));
}

// An ellipse as the drawings carry it, far from the origin and slanted, writes back the numbers it
// was read with.
TEST(CurveDefinitions, EllipseWritesBackWhatItRead) {
  // The major axis vector carries both direction and radius, so splitting it into a unit vector
  // and a length and multiplying them again can change the last digit. The three texts cover a
  // fractional ratio, a slanted circle with finite bounds, and a slanted ellipse.
  const char* const texts[] = {
      "4236.288473425040138 14168.84255366055731 4 0 0 1 12.345678901234567 -3.2999999999999998 0 0.33333333333333331 "
      "I I",
      "-54.0547453292673481 11789.64909083308157 7.25 0.57735026918962573 0.57735026918962573 0.57735026918962573 "
      "0.70710678118654746 -0.70710678118654746 0 1 F 0 F 3.1415926535897931",
      "1 2 3 0.2672612419124244 0.53452248382484879 0.80178372573727319 6.0999999999999996 0 -2.0333333333333332 "
      "0.75 I I",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ACIS::File file;
    ACIS::EllipseDef ellipse(&file);
    ASSERT_EQ(readText(700, text, [&](ACIS::AUXStreamIn& in) { ellipse.readFrom(in); }), std::nullopt);
    const Tokens read = tokensOf(text);
    const Tokens written = writtenTokens(700, [&](ACIS::AUXStreamOut& out) { ellipse.writeTo(out); });
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
      // Spelling may differ as long as the value does not: 3.2999999999999998 and 3.3 are the same
      // double. Tokens that differ as text are therefore parsed and compared exactly, with no
      // tolerance.
      if (read[i] == written[i]) continue;
      EXPECT_EQ(std::strtod(read[i].c_str(), nullptr), std::strtod(written[i].c_str(), nullptr))
          << "token " << i << ": " << written[i];
    }
    // An arc changed after reading writes its own vectors.
    ellipse.arc() = OdGeEllipArc3d(OdGePoint3d(), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), 2.0, 1.0);
    Tokens changed = writtenTokens(700, [&](ACIS::AUXStreamOut& out) { ellipse.writeTo(out); });
    // resize would pad a shorter list with empty strings, so the length is checked first. The ten
    // tokens kept are three each for centre, normal and major vector, and one for the ratio.
    ASSERT_GE(changed.size(), 10u);
    changed.resize(10);  // the range read stays
    EXPECT_EQ(changed, (Tokens{"0", "0", "0", "0", "0", "1", "0", "2", "0", "0.5"}));
  }
}

TEST(CurveDefinitions, NullAndDegenerateCurves) {
  ACIS::File file;
  ACIS::Null_curveDef null(&file);
  EXPECT_TRUE(writtenTokens(21800, [&](ACIS::AUXStreamOut& out) { null.writeTo(out); }).empty());
  // A null curve has no body to write, and a request for a parameter on it throws instead of
  // returning a made-up number.
  EXPECT_EQ(codeOf([&] { null.paramOf(OdGePoint3d()); }), ACIS::ABError::kInconsistent);
  ACIS::Degenerate_curveDef point(&file);
  ASSERT_EQ(readText(700, "1 2 3 I I", [&](ACIS::AUXStreamIn& in) { point.readFrom(in); }), std::nullopt);
  EXPECT_EQ(point.point, OdGePoint3d(1, 2, 3));
  // The position is known and can be read from the field, yet the curve interface still throws for
  // a degenerate curve. Callers have to recognise this kind and take its point directly.
  EXPECT_EQ(codeOf([&] { point.evalPoint(0.0); }), ACIS::ABError::kNotImplemented);
  EXPECT_EQ(codeOf([&] { point.startPoint(); }), ACIS::ABError::kNotImplemented);
}

TEST(CurveDefinitions, KindWordsIgnoreCaseAndUnknownOnesFail) {
  // An empty code marks text that must read. The kind is the lower-case word the definition
  // reports afterwards, whatever the case in the text.
  struct Case {
    const char* text;
    std::optional<ACIS::ABError> code;
    const char* kind;
  } cases[] = {
      {"STRAIGHT 0 0 0 1 0 0 I I", std::nullopt, "straight"},
      {"Ellipse 0 0 0 0 0 1 1 0 0 1 I I", std::nullopt, "ellipse"},
      {"null_curve", std::nullopt, "null_curve"},
      {"spiral 0 0 0", ACIS::ABError::kInconsistent, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ACIS::File file;
    std::unique_ptr<ACIS::CurveDef> def;
    // The reader returns a new definition that the caller owns. When it throws, reset is never
    // reached and def stays null, so the checks on the definition are made only for cases that
    // expect success.
    EXPECT_EQ(readText(700, c.text, [&](ACIS::AUXStreamIn& in) { def.reset(ACIS::readCurveDefByKind(&file, in)); }),
              c.code);
    if (!c.code) {
      ASSERT_TRUE(def);
      EXPECT_EQ(def->kindName(700), c.kind);
    }
  }
}

TEST(CurveDefinitions, ReversedLinesAndEllipses) {
  // The segment from (1, 0, 0) along (0, 2, 0) over [0, 1].
  OdGeLineSeg3d line(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 2, 0));
  // Reversal works in place and negates the parameter: the new line at t is the old one at -t. The
  // range [0, 1] becomes [-1, 0], the old start (1, 0, 0) stays at parameter 0, and the old end
  // (1, 2, 0) moves to -1, now the lower limit.
  ACIS::reverseLine(line);
  OdGeParamInterval range;
  line.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerLimit(), -1.0);
  EXPECT_DOUBLE_EQ(range.upperLimit(), 0.0);
  EXPECT_TRUE(line.evalPoint(0.0).isEqualTo(OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(line.evalPoint(-1.0).isEqualTo(OdGePoint3d(1, 2, 0)));

  const OdGeEllipArc3d arc(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 2.0, 1.0, 0.0, kPi / 2);
  // Unlike reverseLine, this leaves its argument unchanged and returns a new arc that the caller
  // must delete.
  std::unique_ptr<OdGeEllipArc3d> reversed(ACIS::reverseEllipse(arc));
  ASSERT_TRUE(reversed);
  // The same points in the other order.
  OdGeParamInterval angles;
  // The checks take the limits from the reversed arc itself, so they fix which points come first
  // and last without tying the function to particular angles.
  reversed->getInterval(angles);
  EXPECT_TRUE(reversed->evalPoint(angles.lowerLimit()).isEqualTo(arc.evalPoint(kPi / 2), OdGeTolerance{1e-9, 1e-9}));
  EXPECT_TRUE(reversed->evalPoint(angles.upperLimit()).isEqualTo(arc.evalPoint(0.0), OdGeTolerance{1e-9, 1e-9}));
}

// Negating the knots 0 0 0 1 3 3 3 and reading them backwards gives -3 -3 -3 -1 0 0 0, which keeps
// them ascending. Control points and weights must be turned round with them, so weight 4 comes
// first. A point formerly at t is then found at -t.
TEST(CurveDefinitions, ReversedPlaneCurveNegatesItsKnotsEndForEnd) {
  OdGeKnotSequence knots(1e-9);
  for (double k : {0.0, 0.0, 0.0, 1.0, 3.0, 3.0, 3.0}) knots.append(k);
  OdGeFlatPointArray points;
  for (int i = 0; i < 4; ++i) points.append(OdGeFlatPoint(i, i * i));
  OdGeDoubleArray weights;
  for (double w : {1.0, 2.0, 3.0, 4.0}) weights.append(w);
  OdGeNurbCurve2d curve;
  curve.set(2, knots, points, weights, false);
  // The reversal overwrites the curve, so the points to compare with have to be taken beforehand.
  // Parameter 1 is the inner knot, which shows that the uneven spans 1 and 2 swap places.
  const OdGeFlatPoint start = curve.evalPoint(0.0), middle = curve.evalPoint(1.0), end = curve.evalPoint(3.0);
  ACIS::reverseNurbCurve2d(curve);
  EXPECT_DOUBLE_EQ(curve.knotAt(0), -3.0);
  EXPECT_DOUBLE_EQ(curve.knotAt(3), -1.0);
  EXPECT_DOUBLE_EQ(curve.knotAt(6), 0.0);
  EXPECT_DOUBLE_EQ(curve.weightAt(0), 4.0);
  EXPECT_TRUE(curve.evalPoint(-3.0).isEqualTo(end));
  EXPECT_TRUE(curve.evalPoint(-1.0).isEqualTo(middle));
  EXPECT_TRUE(curve.evalPoint(0.0).isEqualTo(start));
}

// The 2d geometry of pcurve records: their own definition reversed and moved by its offsets, or
// a parameter curve of the intcurve they name when it has one.
TEST(CurveDefinitions, ParameterCurveRecordsGiveTheirPlaneCurves) {
  // Degree 1 with the knots 0 and 1, followed by the points (0, 0) and (3, 4). The text gives end
  // knots one repetition fewer than the knot vector holds, so the multiplicities 1 and 1 stand for
  // 0 0 1 1.
  const std::string line2d = "nubs 1 open 2 0 1 1 1 0 0 3 4";
  // The integer after the record header selects the source: 0 means an inline definition follows,
  // while 1, 2 or -2 picks the first or second parameter curve of the record named next. When
  // gives is false the request must return false, and start and end are not looked at.
  struct Case {
    const char* what;
    std::vector<std::string> records;
    bool gives;
    OdGeFlatPoint start, end;  // at the curve's start and end parameters
  } cases[] = {
      {"its own curve",
       {"pcurve $-1 -1 $-1 0 forward { exp_par_cur " + line2d + " 0 null_surface } 0 0 #"},
       true,
       OdGeFlatPoint(0, 0),
       OdGeFlatPoint(3, 4)},
      {"its own curve when it has none",
       {"pcurve $-1 -1 $-1 0 forward { exp_par_cur nullbs 0 null_surface } 0 0 #"},
       false,
       OdGeFlatPoint(),
       OdGeFlatPoint()},
      {"its own curve reversed and moved",
       {"pcurve $-1 -1 $-1 0 reversed { exp_par_cur " + line2d + " 0 null_surface } 1 2 #"},
       true,
       OdGeFlatPoint(4, 6),
       OdGeFlatPoint(1, 2)},
      {"the second curve of a straight line",
       {"pcurve $-1 -1 $-1 2 $1 0 0 #", "straight-curve $-1 -1 $-1 0 0 0 1 0 0 I I #"},
       false,
       OdGeFlatPoint(),
       OdGeFlatPoint()},
      {"the second curve of an intcurve that has none",
       {"pcurve $-1 -1 $-1 -2 $1 0 0 #",
        "intcurve-curve $-1 -1 $-1 forward { exact_int_cur 21500 full nubs 1 open 2 0 1 1 1 0 0 0 1 0 0 0 "
        "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I null_surface " +
            line2d + " nullbs I I 0 0 0 0 I I UNEXTENDED UNEXTENDED } I I #"},
       false,
       OdGeFlatPoint(),
       OdGeFlatPoint()},
      {"the first curve of an intcurve",
       {"pcurve $-1 -1 $-1 1 $1 5 5 #",
        "intcurve-curve $-1 -1 $-1 forward { exact_int_cur 21500 full nubs 1 open 2 0 1 1 1 0 0 0 1 0 0 0 "
        "plane 0 0 0 0 0 1 1 0 0 forward_v I I I I null_surface " +
            line2d + " nullbs I I 0 0 0 0 I I UNEXTENDED UNEXTENDED } I I #"},
       true,
       OdGeFlatPoint(0, 0),
       OdGeFlatPoint(3, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File model;
    const std::string text = acistest::satText(21800, c.records);
    ASSERT_TRUE(acistest::readModel(model, text)) << text;
    ACIS::PCurve* pcurve = nullptr;
    // The cases hold one pcurve record each, beside the curve it may refer to, so the loop finds
    // it wherever it stands among the records. The model owns it.
    for (ACIS::ENTITY* record : model.records())
      if (auto* p = dynamic_cast<ACIS::PCurve*>(record)) pcurve = p;
    ASSERT_NE(pcurve, nullptr);
    OdGeNurbCurve2d curve;
    ASSERT_EQ(pcurve->getNurbCurve2d(curve), c.gives);
    if (!c.gives) continue;
    // For the reversed case the ends (0, 0) and (3, 4) swap and then move by (1, 2), giving (4, 6)
    // and (1, 2). The curve taken from an intcurve keeps (0, 0) and (3, 4) although its record
    // carries the offsets 5 5: those are not applied there.
    EXPECT_TRUE(curve.evalPoint(curve.startParam()).isEqualTo(c.start)) << curve.startParam();
    EXPECT_TRUE(curve.evalPoint(curve.endParam()).isEqualTo(c.end)) << curve.endParam();
    // Read, written and read again, the record gives the same.
    ACIS::File again;
    ASSERT_TRUE(acistest::readModel(again, acistest::writeModel(model, acistest::textVersion(21800))));
    // From here pcurve points into the second model, so that model has to stay alive until the
    // last evaluation.
    for (ACIS::ENTITY* record : again.records())
      if (auto* p = dynamic_cast<ACIS::PCurve*>(record)) pcurve = p;
    OdGeNurbCurve2d copy;
    ASSERT_TRUE(pcurve->getNurbCurve2d(copy));
    EXPECT_TRUE(copy.evalPoint(copy.startParam()).isEqualTo(c.start));
  }
}

TEST(CurveDefinitions, ParameterCurveOfItsOwnNeedsVersion105) {
  ACIS::File model;
  ASSERT_TRUE(acistest::readModel(
      model, acistest::satText(
                 700, {"pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 0 0 3 4 0 null_surface } 0 0 #"})));
  // A model that cannot be expressed at the requested version comes back from writeModel as an
  // empty string, not as an exception. The same model is written at both versions, so the version
  // alone decides the result.
  EXPECT_FALSE(acistest::writeModel(model, acistest::textVersion(700)).empty());
  EXPECT_TRUE(acistest::writeModel(model, acistest::textVersion(104)).empty());
}

// ---- laws

TEST(Laws, NullLawIsItsTextAloneInAnyCase) {
  // The spelling is recognised in either case but not normalised: NULL_LAW is written back in
  // capitals. The @8 in front is the number of characters in the text, and no data count follows
  // it.
  for (const char* text : {"null_law", "NULL_LAW"}) {
    SCOPED_TRACE(text);
    ACIS::File file;
    ACIS::LawDef law(&file);
    law.setText(text);
    EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { law.writeTo(out); }), (Tokens{"@8", text}));
    ACIS::LawDef back(&file);
    // What follows the null law is not read as its count.
    EXPECT_EQ(readText(700, std::string("@8 ") + text + " 5",
                       [&](ACIS::AUXStreamIn& in) {
                         // The check has to be made inside the callback, since the input stream
                         // exists only while readText runs. Reading 5 here shows that the law left
                         // the next number untouched.
                         back.readFrom(in);
                         EXPECT_EQ(in.longValue(), 5);
                       }),
              std::nullopt);
    EXPECT_TRUE(back.isNull());
    EXPECT_EQ(back.dataCount, 0);
  }
}

TEST(Laws, NumbersAndVectorsUseDecimalPoints) {
  ACIS::File file;
  ACIS::LawDef law(&file);
  // Every setter replaces the whole text. Whole numbers appear without a decimal point or trailing
  // zeros, so 2 is written as 2 beside 1.5.
  law.setVector(1.5, 2, 3);
  EXPECT_EQ(law.lawText, "VEC(1.5,2,3)");
  law.setNumber(-0.25);
  EXPECT_EQ(law.lawText, "-0.25");
  law.setNull();
  EXPECT_TRUE(law.isNull());
}

TEST(Laws, DataOfEachKindReadAndWriteBack) {
  // After the law's text comes a count, then for each datum a counted kind word and its fields:
  // EDGE takes a curve with its range and two numbers, SURF a surface with its ranges. Kind words
  // of data are matched with their case, so trans is refused, although curve kinds such as
  // STRAIGHT are accepted in capitals.
  struct Case {
    const char* what;
    std::string text;
    std::optional<ACIS::ABError> code;
  } cases[] = {
      {"an edge", "@5 X*X-1 1 @4 EDGE straight 0 0 0 1 0 0 F 0 F 1 0.5 2", std::nullopt},
      {"a surface", "@1 X 1 @4 SURF plane 0 0 0 0 0 1 1 0 0 forward_v I I I I F 0 F 1 F 2 F 3", std::nullopt},
      {"a transform", "@1 X 1 @5 TRANS 1 0 0 0 1 0 0 0 1 4 5 6 2 rotate no_reflect no_shear", std::nullopt},
      {"two kinds", "@1 X 2 @4 EDGE null_curve 1 2 @4 SURF null_surface I I I I", std::nullopt},
      {"a name in lower case", "@1 X 1 @5 trans 1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect no_shear",
       ACIS::ABError::kInconsistent},
      {"an unknown curve kind", "@1 X 1 @4 EDGE spiral 0 0", ACIS::ABError::kInconsistent},
      {"a negative count", "@1 X -3", std::nullopt},
      {"a count beyond the data", "@1 X 1000000", ACIS::ABError::kUnexpectedData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    ACIS::LawDef law(&file);
    ASSERT_EQ(readText(700, c.text, [&](ACIS::AUXStreamIn& in) { law.readFrom(in); }), c.code);
    if (c.code) continue;
    const Tokens written = writtenTokens(700, [&](ACIS::AUXStreamOut& out) { law.writeTo(out); });
    // A negative count writes no entries but keeps its number.
    EXPECT_EQ(joined(written), joined(tokensOf(c.text)));
  }
}

TEST(Laws, EdgeDatumLayout) {
  ACIS::File file;
  ACIS::LawDef law(&file);
  ASSERT_EQ(readText(700, "@5 X*X-1 1 @4 EDGE straight 0 0 0 1 0 0 F 0 F 1 0.5 2",
                     [&](ACIS::AUXStreamIn& in) { law.readFrom(in); }),
            std::nullopt);
  ASSERT_EQ(law.dataCount, 1);
  // The datum keeps the curve and the two trailing numbers apart: the bounds F 0 F 1 belong to the
  // straight line, while 0.5 and 2 belong to the datum.
  auto* edge = dynamic_cast<ACIS::Curve_law_data*>(law.data[0]);
  ASSERT_NE(edge, nullptr);
  ASSERT_NE(dynamic_cast<ACIS::StraightDef*>(edge->curve), nullptr);
  EXPECT_EQ(edge->firstValue, 0.5);
  EXPECT_EQ(edge->secondValue, 2.0);
  // A line break after the text, after the count and after the datum.
  const std::string text = textOf(700, [&](ACIS::AUXStreamOut& out) { law.writeTo(out); });
  EXPECT_EQ(text.find("@5 X*X-1 \r\n1 \r\n@4 EDGE straight "), 0u) << text;
  // The last eight characters are taken by subtracting from an unsigned size, which would wrap
  // round on a shorter text.
  ASSERT_GE(text.size(), 8u);
  EXPECT_EQ(text.substr(text.size() - 8), "0.5 2 \r\n") << text;
}

TEST(Laws, VariableRadiiWriteTheirBaseFieldsOrNot) {
  // two_ends and fixed_width begin with a calibration word and further numbers, while elliptical
  // goes straight to its own values. Writing that word for elliptical too would shift all its
  // fields on the next read.
  struct Case {
    const char* text;
    const char* kind;
  } cases[] = {
      {"two_ends calibrated 1 2 3 4", "two_ends"},
      {"elliptical 1 2 3 4 5 6 left", "elliptical"},
      {"fixed_width uncalibrated 0 0 7", "fixed_width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ACIS::File file;
    std::unique_ptr<ACIS::Var_Radius> radius;
    ASSERT_EQ(readText(700, c.text, [&](ACIS::AUXStreamIn& in) { radius.reset(ACIS::readVarRadiusByKind(&file, in)); }),
              std::nullopt);
    ASSERT_TRUE(radius);
    EXPECT_EQ(radius->kindName(700), c.kind);
    const Tokens written = writtenTokens(700, [&](ACIS::AUXStreamOut& out) {
      // writeTo puts out the fields alone, whereas readVarRadiusByKind consumes the kind word
      // first. The caller therefore writes the word, or the text could not be read back.
      out.writeTypeName(radius->kindName(700));
      radius->writeTo(out);
    });
    EXPECT_EQ(joined(written), joined(tokensOf(c.text)));
  }
}

// ---- B-spline data

OdGeNurbCurve3d cubicThrough(int points, bool rational) {
  // A clamped cubic needs points + 4 knots: four at each end and points - 4 single ones between.
  // Five points give 0 0 0 0 1 2 2 2 2, which has points - 2 = 3 distinct values. At least four
  // points are required. Without rational the weight list stays empty, which makes the curve
  // non-rational.
  OdGeKnotSequence knots(1e-9);
  for (int i = 0; i < 4; ++i) knots.append(0.0);
  for (int i = 1; i < points - 3; ++i) knots.append(i);
  for (int i = 0; i < 4; ++i) knots.append(points - 3);
  OdGePoint3dArray controls;
  OdGeDoubleArray weights;
  for (int i = 0; i < points; ++i) {
    controls.append(OdGePoint3d(i, i % 2, 0));
    if (rational) weights.append(1.0 + 0.5 * (i % 2));
  }
  OdGeNurbCurve3d curve;
  curve.set(3, knots, controls, weights, false);
  return curve;
}

TEST(BsplineData, CurveFormsByVersion) {
  const ACIS::BS3_Curve rational(cubicThrough(5, true));
  ACIS::BS3_Curve copy = rational;
  const Tokens at700 = writtenTokens(700, [&](ACIS::AUXStreamOut& out) { copy.writeTo(out); });
  ASSERT_GE(at700.size(), 4u);
  EXPECT_EQ(at700[0], "nurbs");
  EXPECT_EQ(at700[1], "3");
  EXPECT_EQ(at700[2], "open");
  // Distinct knots 0, 1, 2 with multiplicities one less at the ends.
  EXPECT_EQ(std::vector<std::string>(at700.begin() + 3, at700.begin() + 10),
            (Tokens{"3", "0", "3", "1", "1", "2", "3"}));
  // Four numbers a control point.
  EXPECT_EQ(at700.size(), 10u + 5 * 4);
  // Before version 103 a B-spline cannot be written.
  EXPECT_EQ(codeOf([&] { textOf(102, [&](ACIS::AUXStreamOut& out) { copy.writeTo(out); }); }),
            ACIS::ABError::kInconsistent);
  // The word nurbs must survive at both versions, since without it the weights 1 and 1.5 would be
  // lost. The parameters compared are the two ends and one inside each of the spans [0, 1] and [1,
  // 2].
  for (int32_t version : {150, 700}) {
    SCOPED_TRACE(version);
    ACIS::BS3_Curve back;
    ASSERT_EQ(readText(version, joined(writtenTokens(version, [&](ACIS::AUXStreamOut& out) { copy.writeTo(out); })),
                       [&](ACIS::AUXStreamIn& in) { back.readFrom(in); }),
              std::nullopt);
    EXPECT_EQ(back.formWord(), "nurbs");
    EXPECT_EQ(back.numControlPoints(), 5);
    for (double t : {0.0, 0.7, 1.5, 2.0})
      EXPECT_TRUE(back.curve().evalPoint(t).isEqualTo(rational.curve().evalPoint(t), OdGeTolerance{1e-12, 1e-12}));
  }
}

TEST(BsplineData, KnotLinesBreakAfterEveryFifthEntry) {
  // 5 and 10 distinct knots end with one line break after the last entry, 7 with one after the
  // fifth and one after the seventh.
  struct Case {
    int distinct;
    int breaks;
  } cases[] = {{5, 1}, {7, 2}, {10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distinct);
    // cubicThrough yields two fewer distinct knots than control points, hence the + 2.
    ACIS::BS3_Curve curve(cubicThrough(c.distinct + 2, false));
    const std::string text = textOf(700, [&](ACIS::AUXStreamOut& out) { curve.writeTo(out); });
    // "nubs 3 open n \r\n" then the knots up to the first control point line.
    const size_t start = text.find("\r\n") + 2;
    // at marks the next unread character. With "0 3 1 1 " the knot 0 ends at index 1, the
    // multiplicity 3 ends at index 3, and the next entry starts at 4. A carriage return found
    // first is a line break, which is counted and skipped as two characters without counting an
    // entry.
    size_t at = start, breaks = 0, entries = 0;
    while (entries < static_cast<size_t>(c.distinct)) {
      const size_t next = text.find_first_of(" \r", at);
      ASSERT_NE(next, std::string::npos);
      if (text[next] == '\r') {
        ++breaks;
        at = next + 2;
        continue;
      }
      ++entries;
      at = text.find(' ', next + 1) + 1;  // skip the multiplicity
    }
    // The breaks seen before the last entry, and the one right after it.
    if (text.compare(at, 2, "\r\n") == 0) ++breaks;
    EXPECT_EQ(breaks, static_cast<size_t>(c.breaks)) << text;
    EXPECT_NE(text.compare(at + 2, 2, "\r\n"), 0) << "two breaks after the knots: " << text;
  }
}

TEST(BsplineData, KnotsCloserThanTheToleranceAreOneEntry) {
  OdGeKnotSequence knots(1e-6);
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0 + 1e-8, 2.0, 2.0, 2.0}) knots.append(k);
  std::vector<double> values;
  std::vector<int> multiplicities;
  // The knots 1 and 1 + 1e-8 differ by less than the sequence's tolerance of 1e-6 and merge into
  // one entry of multiplicity 2. The end knots occur three times and are listed with 2, one fewer,
  // while an inner knot keeps its full count.
  ACIS::acisKnotList(knots, 2, values, multiplicities);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(multiplicities, (std::vector<int>{2, 2, 2}));
}

TEST(BsplineData, NullCurvesAndEmptySummaries) {
  ACIS::BS3_Curve null;
  EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { null.writeTo(out); }), (Tokens{"nullbs"}));
  ACIS::BS2_Curve plane;
  ASSERT_EQ(readText(700, "nullbs", [&](ACIS::AUXStreamIn& in) { plane.readFrom(in); }), std::nullopt);
  EXPECT_EQ(plane.formWord(), "nullbs");
  // A summary without knots answers 0 for its first and last knot instead of failing. Its text is
  // the count 0 with its line break, then the break that closes the empty knot list.
  ACIS::Summary_BS3_Curve summary;
  EXPECT_EQ(summary.firstKnot(), 0.0);
  EXPECT_EQ(summary.lastKnot(), 0.0);
  EXPECT_EQ(textOf(700, [&](ACIS::AUXStreamOut& out) { summary.writeTo(out); }), "0 \r\n\r\n");
}

TEST(BsplineData, SummaryKnotsByIndex) {
  ACIS::Summary_BS3_Curve summary;
  // A summary lists a count and then bare knots, with no multiplicities between them, unlike the
  // full curve data.
  ASSERT_EQ(readText(700, "3 0.5 1 2", [&](ACIS::AUXStreamIn& in) { summary.readFrom(in); }), std::nullopt);
  struct Case {
    int index;
    double knot;
  } const cases[] = {{0, 0.5}, {1, 1.0}, {2, 2.0}, {3, 0.0}, {-1, 0.0}};  // outside: 0
  for (const Case& c : cases) EXPECT_EQ(summary.knotAt(c.index), c.knot) << c.index;
}

TEST(BsplineData, PeriodicWordOfAPlaneCurveIsKept) {
  ACIS::BS2_Curve curve;
  ASSERT_EQ(readText(700, "nubs 1 periodic 2 0 1 1 1 0 0 1 1", [&](ACIS::AUXStreamIn& in) { curve.readFrom(in); }),
            std::nullopt);
  // The curve runs from (0, 0) to (1, 1) and does not close, yet it stays periodic. The word is
  // taken from the text and kept, not worked out from the geometry, so a round trip cannot turn it
  // into open.
  EXPECT_EQ(curve.closure().value(), 2);
  EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { curve.writeTo(out); })[2], "periodic");
}

TEST(BsplineData, HostileCurvesAreRefused) {
  // The number of control points is not in the text but follows from the knots: listed
  // multiplicities + 2 - degree - 1. Degree 2 with multiplicities 1 and 1 gives 1 point where 3
  // are needed. Degree 1 with 0 and 0 gives none.
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"a negative degree", "nubs -1 open 2 0 1 1 1 0 0 0 1 1 1"},
      {"a huge degree", "nubs 100000 open 2 0 1 1 1 0 0 0 1 1 1"},
      {"fewer knots than the degree needs", "nubs 3 open 2 0 0 1 0"},
      {"a huge multiplicity", "nubs 1 open 2 0 2000000000 1 0 0 0 0"},
      {"a negative multiplicity", "nubs 1 open 2 0 -5 1 0 0 0 0"},
      {"a negative knot count", "nubs 1 open -2 0 0 1 0"},
      {"a knot count beyond the data", "nubs 1 open 100000000 0 0 1 0"},
      {"an unknown closure word", "nubs 1 sideways 2 0 0 1 0 0 0 0 1 1 1"},
      {"no control points", "nubs 1 open 2 0 0 1 0"},
      {"fewer control points than the degree needs", "nubs 2 open 2 0 1 1 1 0 0 0 1 1 1"},
      {"a degree of zero", "nubs 0 open 3 0 0 1 1 2 0 5 5 5 6 6 6"},
      {"an end knot repeated past the degree", "nubs 1 open 2 0 3 1 1 0 0 0 1 0 0 2 0 0 3 0 0"},
      {"an inner knot repeated past the degree", "nubs 1 open 3 0 1 1 3 2 1 0 0 0 1 0 0 2 0 0 3 0 0 4 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::BS3_Curve curve;
    // The cases fail at different stages of reading, so only the fact of a refusal is required,
    // not its kind.
    EXPECT_NE(readText(700, c.text, [&](ACIS::AUXStreamIn& in) { curve.readFrom(in); }), std::nullopt);
  }
  // A break: an inner knot once more than the degree still reads.
  ACIS::BS3_Curve broken;
  // The listed multiplicities 1 + 2 + 1 plus 2 make six knots, and with degree 1 that leaves 6 - 1
  // - 1 = 4 control points. At parameter 1 the curve jumps from (1, 0, 0) to (1, 1, 0), so
  // refusing every inner multiplicity above the degree would reject a curve that can be evaluated.
  ASSERT_EQ(readText(700, "nubs 1 open 3 0 1 1 2 2 1 0 0 0 1 0 0 1 1 0 2 1 0",
                     [&](ACIS::AUXStreamIn& in) { broken.readFrom(in); }),
            std::nullopt);
  EXPECT_EQ(broken.numControlPoints(), 4);
}

// The knot vectors are fixed, so the net has to be 3 by 2: five u knots of degree 1 carry 5 - 1 -
// 1 = 3 points and four v knots carry 2. Other counts would not match the knots. The coordinates
// encode the position, x = 10 * i and y = j, so a swapped order shows at once.
OdGeNurbSurface netOf(int nu, int nv, bool rational) {
  OdGeKnotSequence uKnots(1e-9), vKnots(1e-9);
  for (double k : {0.0, 0.0, 1.0, 2.0, 2.0}) uKnots.append(k);
  for (double k : {0.0, 0.0, 1.0, 1.0}) vKnots.append(k);
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      // Points are appended with v running fastest, so the point (i, j) sits at i * nv + j. The
      // weights go in at the same step to keep the two lists parallel.
      points.append(OdGePoint3d(10 * i, j, i * j));
      if (rational) weights.append(1.0 + i);
    }
  OdGeNurbSurface surface;
  surface.set(1, 1, rational ? 8 : 0, 0, nu, nv, points, weights, uKnots, vKnots);
  return surface;
}

TEST(BsplineData, SurfaceNetIsWrittenUFirst) {
  ACIS::BS3_Surface surface;
  // The assignment goes through the base class and replaces the geometry only; members that
  // BS3_Surface adds, such as its closures, keep the values they were constructed with.
  static_cast<OdGeNurbSurface&>(surface) = netOf(3, 2, false);
  const Tokens written = writtenTokens(21800, [&](ACIS::AUXStreamOut& out) { surface.writeTo(out); });
  ASSERT_EQ(written[0], "nubs");
  // nubs, two degrees, four words, two counts, the u knots (3 pairs) and the v knots (2 pairs).
  const size_t first = 1 + 2 + 4 + 2 + 6 + 4;
  // The header takes 19 tokens and the six points three each, 37 in all. In the text u runs
  // fastest, x going 0, 10, 20 while y stays 0, the opposite of the order in memory. A writer that
  // copied the array straight through would transpose the net.
  ASSERT_EQ(written.size(), first + 6 * 3);
  const char* const expected[] = {"0", "10", "20", "0", "10", "20"};
  const char* const expectedY[] = {"0", "0", "0", "1", "1", "1"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(written[first + 3 * k], expected[k]) << k;
    EXPECT_EQ(written[first + 3 * k + 1], expectedY[k]) << k;
  }
  ACIS::BS3_Surface back;
  ASSERT_EQ(readText(21800, joined(written), [&](ACIS::AUXStreamIn& in) { back.readFrom(in); }), std::nullopt);
  for (double u : {0.0, 0.5, 1.5, 2.0})
    for (double v : {0.0, 0.3, 1.0})
      EXPECT_TRUE(back.evalPoint(OdGeFlatPoint(u, v)).isEqualTo(surface.evalPoint(OdGeFlatPoint(u, v))));
}

TEST(BsplineData, SurfaceRationalDirectionAndNullSurface) {
  ACIS::BS3_Surface surface;
  static_cast<OdGeNurbSurface&>(surface) = netOf(3, 2, true);
  const Tokens written = writtenTokens(700, [&](ACIS::AUXStreamOut& out) { surface.writeTo(out); });
  ASSERT_EQ(written[0], "nurbs");
  // The geometry library keeps one rational flag for both directions.
  ASSERT_EQ(written[3], "both");
  ACIS::BS3_Surface back;
  ASSERT_EQ(readText(700, joined(written), [&](ACIS::AUXStreamIn& in) { back.readFrom(in); }), std::nullopt);
  EXPECT_TRUE(back.isRationalAlongU());
  // A file that names one rational direction gets it back.
  Tokens inU = written;
  // The weights of netOf change along u alone, so naming u as the rational direction still
  // describes the same surface. The word must be remembered next to the geometry, because the
  // library's single flag would turn it back into both.
  inU[3] = "u";
  ASSERT_EQ(readText(700, joined(inU), [&](ACIS::AUXStreamIn& in) { back.readFrom(in); }), std::nullopt);
  EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { back.writeTo(out); }), inU);
  EXPECT_TRUE(back.evalPoint(OdGeFlatPoint(0.5, 0.5)).isEqualTo(surface.evalPoint(OdGeFlatPoint(0.5, 0.5))));
  // "nullbs" empties a surface that held one.
  ASSERT_EQ(readText(700, "nullbs", [&](ACIS::AUXStreamIn& in) { back.readFrom(in); }), std::nullopt);
  // The object is reused on purpose of this check: a null form must clear the counts, closures and
  // singularities left by the earlier read, or the next write would not be nullbs alone.
  EXPECT_EQ(back.numControlPointsInU(), 0);
  EXPECT_EQ(back.uClosure.value(), 0);
  EXPECT_EQ(back.uSingularity.value(), 0);
  EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { back.writeTo(out); }), (Tokens{"nullbs"}));
}

TEST(BsplineData, HostileSurfacesAreRefused) {
  // The rules for curves hold in each direction separately. Degree 2 along u with multiplicities 1
  // and 1 gives 1 + 1 + 2 - 3 = 1 point where 3 are needed, and the v knots 1 then 0 break the
  // ascending order.
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"a rational direction that is no word", "nurbs 1 1 w open open none none 2 2 0 1 1 1 0 1 1 1"},
      {"a v knot count beyond the data", "nubs 1 1 open open none none 2 90000000 0 1 1 1"},
      {"fewer u points than the degree needs",
       "nubs 2 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0"},
      {"a v knot that goes back", "nubs 1 1 open open none none 2 2 0 1 1 1 1 1 0 1"},
      {"a degree of zero along u", "nubs 0 1 open open none none 2 2 0 0 1 0 0 1 1 1 0 0 0 0 1 0"},
      {"a u end knot repeated past the degree",
       "nubs 1 1 open open none none 2 2 0 3 1 1 0 1 1 1 0 0 0 1 0 0 2 0 0 3 0 0 0 1 0 1 1 0 2 1 0 3 1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::BS3_Surface surface;
    EXPECT_NE(readText(700, c.text, [&](ACIS::AUXStreamIn& in) { surface.readFrom(in); }), std::nullopt);
  }
}

TEST(BsplineData, SurfaceRangeMovesItsKnots) {
  ACIS::BS3_Surface surface;
  static_cast<OdGeNurbSurface&>(surface) = netOf(3, 2, false);
  // The knots are mapped linearly onto the new range: in 0 0 1 2 2 the middle knot lies halfway
  // and becomes 10 + 10 * 1 / 2 = 15. The v knots are left as they were.
  surface.setURange(10.0, 20.0);
  EXPECT_DOUBLE_EQ(surface.uKnotAt(2), 15.0);
  EXPECT_DOUBLE_EQ(surface.uKnotAt(0), 10.0);
  EXPECT_DOUBLE_EQ(surface.vKnotAt(3), 1.0);
  // A range that does not grow is ignored.
  surface.setURange(5.0, 5.0);
  EXPECT_DOUBLE_EQ(surface.uKnotAt(0), 10.0);
}

TEST(BsplineData, SummarySurfaceCounts) {
  ACIS::Summary_BS3_Surface summary;
  OdGeDoubleArray u, v;
  for (double k : {0.0, 0.5, 1.0}) u.append(k);
  // The v list stays empty, so its part of the text is the count 0 with no values after it.
  summary.setKnots(u, v);
  EXPECT_EQ(writtenTokens(700, [&](ACIS::AUXStreamOut& out) { summary.writeTo(out); }),
            (Tokens{"3", "0", "0.5", "1", "0"}));
  OdGeParamInterval range;
  // The flag true asks for the u range, whose upper limit is the last u knot, 1.
  summary.paramRange(range, true);
  EXPECT_DOUBLE_EQ(range.upperLimit(), 1.0);
}

// ---- NURBS builders

TEST(NurbsBuilders, EllipseSegmentsAndWeights) {
  const OdGeEllipArc3d circle(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 1.0, 1.0);
  // The arc is cut into as few equal segments as keep each within a quarter turn. An end below the
  // start gains a full turn: from 1.5 pi to pi / 2 the sweep is -pi + 2 pi = pi, which takes two
  // segments.
  struct Case {
    double start, end;
    int segments;
  } cases[] = {{0.0, kPi / 2, 1}, {0.0, kPi, 2}, {0.0, 1.5 * kPi, 3}, {0.0, 2 * kPi, 4}, {1.5 * kPi, kPi / 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
    const ACIS::ABc_NURBSEllipse arc(circle, c.start, c.end);
    EXPECT_EQ(arc.segmentCount, c.segments);
    // Each segment brings a middle and an end point and shares its start with the one before,
    // which gives 2 * segments + 1. Odd indices are therefore the middle points; for a quarter
    // turn their weight is cos(pi / 4), about 0.7071.
    ASSERT_EQ(arc.numControlPoints(), 2 * c.segments + 1);
    // The middle weight of each segment is the cosine of half its sweep: a quarter turn at most.
    EXPECT_NEAR(arc.segmentSweep * c.segments, c.end > c.start ? c.end - c.start : c.end - c.start + 2 * kPi, 1e-12);
    EXPECT_NEAR(arc.controlPoints[1].w, std::cos(arc.segmentSweep / 2), 1e-12);
    EXPECT_NEAR(arc.controlPoints[2].w, 1.0, 1e-12);
    // Every point it gives lies on the circle, the ends at the asked angles.
    for (int k = 0; k <= 8; ++k) {
      const double t = arc.startParam() + (arc.endParam() - arc.startParam()) * k / 8.0;
      OdGePoint3d p;
      ASSERT_TRUE(arc.pointAt(t, p));
      EXPECT_NEAR(p.asVector().length(), 1.0, 1e-12);
    }
    OdGePoint3d first, last;
    ASSERT_TRUE(arc.pointAt(arc.startParam(), first));
    ASSERT_TRUE(arc.pointAt(arc.endParam(), last));
    EXPECT_TRUE(first.isEqualTo(circle.evalPoint(c.start), OdGeTolerance{1e-12, 1e-12}));
    EXPECT_TRUE(last.isEqualTo(circle.evalPoint(c.end), OdGeTolerance{1e-12, 1e-12}));
  }
  // An end far before the start wraps at once: the sweep is what the turns leave over.
  const struct {
    // 21.5 pi is ten whole turns and 1.5 pi, so the sweep to pi / 2 is again pi, in two segments.
    // At 1e308 neighbouring doubles lie much farther apart than 2 pi, so adding one turn at a time
    // would never change the value. Zero segments means that no exact count is expected, as
    // rounding decides what is left over.
    double start, end;
    int segments;
  } farOff[] = {{21.5 * kPi, kPi / 2, 2}, {1e12, 0.0, 0}, {1e308, kPi, 0}};
  for (const auto& c : farOff) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
    const ACIS::ABc_NURBSEllipse arc(circle, c.start, c.end);
    if (c.segments) {
      EXPECT_EQ(arc.segmentCount, c.segments);
    }
    EXPECT_GE(arc.segmentCount, 1);
    EXPECT_LE(arc.segmentCount, 4);
    EXPECT_LE(arc.segmentSweep * arc.segmentCount, 2 * kPi + 1e-12);
    for (const ACIS::AUXpPoint& p : arc.controlPoints)
      EXPECT_TRUE(std::isfinite(p.point().x) && std::isfinite(p.point().y) && std::isfinite(p.w));
  }
  // The whole turn in mode 1: knots at the quarter angles, each doubled inside.
  const ACIS::ABc_NURBSEllipse whole(circle, 0.0, 2 * kPi);
  const double expected[] = {0, 0, 0, kPi / 2, kPi / 2, kPi, kPi, 1.5 * kPi, 1.5 * kPi, 2 * kPi, 2 * kPi, 2 * kPi};
  // Four segments have nine control points, and degree 2 adds three more knots: 9 + 2 + 1 = 12.
  ASSERT_EQ(whole.knotCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(whole.knotValues()[i], expected[i], 1e-12) << i;
}

TEST(NurbsBuilders, DerivativesAndKnotQueries) {
  const ACIS::ABc_NURBSCurve cubic = ACIS::ABc_NURBSCurve::fromGeCurve(cubicThrough(5, false));
  // derivatives fills the array from the point at index 0 up to the requested order, so order 4
  // needs five entries. Orders 0 and 5 are refused.
  OdGeVector3d d[6];
  EXPECT_FALSE(cubic.derivatives(0.5, 0, d));
  EXPECT_FALSE(cubic.derivatives(0.5, 5, d));
  ASSERT_TRUE(cubic.derivatives(0.5, 4, d));
  // The point first, then the derivatives: the fourth of a cubic is zero.
  EXPECT_TRUE(d[4].isNegligible(OdGeTolerance{1e-9, 1e-9}));
  ASSERT_NE(cubic.knots(), nullptr);
  // An index outside the knots returns the marker -9999 instead of touching the array. The first
  // valid index is 0 and the last is knotCount() - 1.
  EXPECT_EQ(cubic.knots()->knotAt(-1), -9999.0);
  EXPECT_EQ(cubic.knots()->knotAt(cubic.knotCount()), -9999.0);
  // The first derivative against a difference of points.
  OdGePoint3d a, b;
  ASSERT_TRUE(cubic.pointAt(0.5 - 1e-6, a));
  ASSERT_TRUE(cubic.pointAt(0.5 + 1e-6, b));
  // Both sample points lie inside the span [0, 1], where the curve is a single polynomial, so the
  // central difference over 2e-6 is close to the true derivative. The looser tolerance allows for
  // rounding in the subtraction, and below for a being taken 1e-6 before 0.5.
  EXPECT_TRUE(((b - a) / 2e-6).isEqualTo(d[1], OdGeTolerance{1e-5, 1e-5}));
  EXPECT_TRUE(d[0].isEqualTo(a.asVector(), OdGeTolerance{1e-5, 1e-5}));
}

TEST(NurbsBuilders, BezierFormInsertsKnotsUpToTheDegree) {
  // A cubic with an interior knot of multiplicity 1 (at 1) and one of multiplicity 3 (at 2).
  OdGeKnotSequence knots(1e-9);
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0, 3.0, 3.0, 3.0, 3.0}) knots.append(k);
  OdGePoint3dArray points;
  for (int i = 0; i < 8; ++i) points.append(OdGePoint3d(i, (i * 7) % 3, 0));
  OdGeNurbCurve3d ge;
  ge.set(3, knots, points, OdGeDoubleArray(), false);
  const ACIS::ABc_NURBSCurve curve = ACIS::ABc_NURBSCurve::fromGeCurve(ge);
  const ACIS::ABc_NURBSCurve bezier = ACIS::ABc_NURBSCurve::toBezierSegments(curve);
  // The knot at 1 goes from one occurrence to three, adding two to the original 12. The knot at 2
  // already has as many as the degree and must not gain more, and the ends stay at four.
  ASSERT_EQ(bezier.knotCount(), 14);
  int atOne = 0, atTwo = 0;
  for (int i = 0; i < bezier.knotCount(); ++i) {
    atOne += bezier.knotValues()[i] == 1.0;
    atTwo += bezier.knotValues()[i] == 2.0;
  }
  EXPECT_EQ(atOne, 3);
  EXPECT_EQ(atTwo, 3);
  // The samples include the inner knots themselves and a point within each span, since inserting
  // knots must leave the curve unchanged everywhere.
  for (double t : {0.0, 0.4, 1.0, 1.7, 2.0, 2.9, 3.0}) {
    OdGePoint3d p, q;
    ASSERT_TRUE(curve.pointAt(t, p));
    ASSERT_TRUE(bezier.pointAt(t, q));
    EXPECT_TRUE(p.isEqualTo(q, OdGeTolerance{1e-12, 1e-12})) << t;
  }
}

TEST(NurbsBuilders, MergedRangeReportsReversal) {
  double lower = 0.0, upper = 1.0;
  bool reversed = false;
  // [-1, 0] is [0, 1] negated, which is the range a curve gets when its direction is reversed, as
  // with reverseLine. That is what the flag reports.
  ACIS::mergeParamRange(OdGeParamInterval(-1.0, 0.0, 1e-12), lower, upper, reversed);
  EXPECT_TRUE(reversed);
}

// A profile whose middle control point lies on the axis still revolves into a surface whose points
// are the profile's turned about the axis.
TEST(NurbsBuilders, RevolvedProfileThroughTheAxis) {
  // The middle control point has distance 0 from the axis, although the curve does not touch it:
  // at t = 0.5 the profile is at x = 0.25 + 0.25 = 0.5. Dividing by that control point's radius
  // would give values that are not finite, which the check on p below would catch.
  OdGeKnotSequence knots(1e-9);
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  OdGePoint3dArray points;
  points.append(OdGePoint3d(1, 0, 0));
  points.append(OdGePoint3d(0, 0, 1));
  points.append(OdGePoint3d(1, 0, 2));
  OdGeNurbCurve3d ge;
  ge.set(2, knots, points, OdGeDoubleArray(), false);
  const ACIS::ABc_NURBSCurve profile = ACIS::ABc_NURBSCurve::fromGeCurve(ge);
  for (double end : {kPi / 2, 1.5 * kPi, 2 * kPi}) {
    SCOPED_TRACE(end);
    const ACIS::ABc_NURBSSurface revolved =
        ACIS::ABc_NURBSSurface::revolve(OdGePoint3d(), OdGeVector3d(0, 0, 1), profile, 0.0, 1.0, 0.0, end);
    OdGeNurbSurface surface;
    revolved.toGeSurface(surface);
    OdGeParamInterval u, v;
    // The samples are spread over the surface's own ranges, so the test does not depend on which
    // parameter is the angle or how either one is scaled.
    surface.getEnvelope(u, v);
    ASSERT_TRUE(u.hasBothBounds() && v.hasBothBounds());
    for (int a = 0; a <= 4; ++a)
      for (int b = 0; b <= 4; ++b) {
        const OdGePoint3d p =
            surface.evalPoint(OdGeFlatPoint(u.lowerLimit() + u.length() * a / 4, v.lowerLimit() + v.length() * b / 4));
        // The profile point at the same height has the same distance from the axis.
        const double t = 0.5 * p.z;
        // The profile's height is z = 2t(1 - t) + 2t^2 = 2t, so half the height gives back its
        // parameter. A surface point at z = 1 belongs to t = 0.5 and must lie 0.5 from the axis,
        // whatever its angle.
        const OdGePoint3d q = ge.evalPoint(t);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_NEAR(std::hypot(p.x, p.y), std::hypot(q.x, q.y), 1e-9) << a << " " << b;
      }
  }
}

// Control points of a NURBS curve are kept homogeneous and handed out Cartesian.
TEST(AbcNurbsCurve, ControlPointsInAndOut) {
  // A line has two control points, its ends, so 0 and 1 are the valid indices, and 2 and -1 must
  // return false.
  ACIS::ABc_NURBSCurve curve = ACIS::ABc_NURBSCurve::line(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6), nullptr);
  OdGePoint3d p;
  ASSERT_TRUE(curve.controlPointAt(1, p));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(4, 5, 6)));
  EXPECT_FALSE(curve.controlPointAt(2, p));
  EXPECT_FALSE(curve.controlPointAt(-1, p));

  // The first three numbers are already multiplied by the weight: {2, 4, 6, 2} stands for (1, 2,
  // 3) and {9, 0, 3, 3} for (3, 0, 1). No count is passed to copyControlPoints, so the array must
  // hold as many points as the curve has.
  const ACIS::AUXpPoint weighted[2] = {{2, 4, 6, 2}, {9, 0, 3, 3}};
  curve.copyControlPoints(weighted);
  ASSERT_TRUE(curve.controlPointAt(0, p));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(1, 2, 3)));
  ASSERT_TRUE(curve.controlPointAt(1, p));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(3, 0, 1)));
  curve.copyControlPoints(nullptr);  // nothing to copy
  ASSERT_TRUE(curve.controlPointAt(1, p));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(3, 0, 1)));
  // Allocating again keeps the number of control points; nothing is checked here about their
  // values.
  curve.allocate();
  EXPECT_EQ(curve.numControlPoints(), 2);
}

}  // namespace
}  // namespace geometrydefinition

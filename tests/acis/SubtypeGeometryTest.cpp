// Spline-surface sub-types built from their defining curves and surfaces, with the geometry they
// must have: surfaces of revolution (cylinder, cone, torus), pipes along straight and circular
// spines, and offsets of a plane. Each is evaluated on a grid of its parameters and checked against
// the closed form, from the B-spline surface it builds and, where it has one, its exact view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acis/file/ABException.h"
#include "acis/file/AUXStreamText.h"
#include "acis/file/AUXStreamBinary.h"
#include "acis/file/File.h"
#include "acis/subtype/SubtypeObject.h"
#include "acis/blend/BlendGeometry.h"
#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/intcurve/IntcurSubtypes.h"
#include "acis/intcurve/Intcurve.h"
#include "acis/spline/BSpline.h"
#include "acis/splsur/NetLoft.h"
#include "acis/splsur/OffsetTaper.h"
#include "acis/splsur/SkinHelix.h"
#include "acis/splsur/SubsetSumBlend.h"
#include "acis/splsur/TubePipe.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The distance of the point from the line through root along the unit axis, and its height on it.
double axisDistance(const OdGePoint3d& p, const OdGePoint3d& root, const OdGeVector3d& axis, double* height = nullptr) {
  const OdGeVector3d d = p - root;
  const double h = d.dot(axis);
  if (height) *height = h;
  return (d - axis * h).length();
}

// Every grid point of the surface over its envelope meets the condition (a deviation, zero when
// exact), within the tolerance.
void expectGrid(const OdGeSurface& surface, const std::function<double(const OdGePoint3d&)>& deviation,
                double tolerance, const char* what) {
  OdGeParamInterval u, v;
  surface.getEnvelope(u, v);
  ASSERT_TRUE(u.hasBothBounds() && v.hasBothBounds()) << what;
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      const OdGeFlatPoint param(u.lowerLimit() + u.length() * i / 6.0, v.lowerLimit() + v.length() * j / 6.0);
      const OdGePoint3d p = surface.evalPoint(param);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << what;
      EXPECT_NEAR(deviation(p), 0.0, tolerance) << what << " at (" << param.x << ", " << param.y << ")";
    }
}

ACIS::StraightDef* newLine(ACIS::File* file, const OdGePoint3d& root, const OdGeVector3d& direction) {
  auto* line = new ACIS::StraightDef(file);
  line->setLine(root, direction);
  return line;
}

ACIS::EllipseDef* newCircle(ACIS::File* file, const OdGePoint3d& centre, const OdGeVector3d& normal, double radius) {
  auto* circle = new ACIS::EllipseDef(file);
  circle->arc() = OdGeEllipArc3d(OdGeCircArc3d(centre, normal, normal.perpendicular(), radius, 0.0, 2 * kPi));
  return circle;
}

// An exact intcurve over the NURBS curve.
ACIS::IntcurveDef* newIntcurve(ACIS::File* file, const OdGeNurbCurve3d& curve) {
  auto* def = new ACIS::IntcurveDef(file);
  def->setIntCur(new ACIS::Exact_int_cur(file, curve));
  return def;
}

// The sub-type written in the stream form, with its curves, at the version.
std::string writtenSubtype(ACIS::File& file, ACIS::SUBTYPE_OBJECT* subtype, bool binary, int32_t version) {
  file.resetSubtypes();
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(4096);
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
  stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// The sub-type read back from the bytes, owned by the file.
ACIS::SUBTYPE_OBJECT* readSubtype(ACIS::File& file, std::string bytes, bool binary, int32_t version) {
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  ACIS::AUXStreamBufODInImpl buffer(stream.get());
  buffer.setBinary(binary);
  std::unique_ptr<ACIS::AUXStreamIn> in;
  if (binary)
    in.reset(new ACIS::AUXStreamInBinaryOD(&buffer));
  else
    in.reset(new ACIS::AUXStreamInTextOD(&buffer, version));
  in->setVersion(version);
  return ACIS::makeSubtypeByName(&file, *in);
}

// Writes the sub-type as text and binary at an old and a new version, reads each back, checks that
// it writes again the same bytes, and gives each copy read to the check.
template <class Subtype>
void expectRoundTrips(ACIS::File& file, Subtype& subtype, const std::function<void(Subtype&, int32_t)>& check) {
  subtype.presetLeadFields();  // as the reader does for files without the data version
  for (bool binary : {false, true})
    for (int32_t version : {700, 21800}) {
      SCOPED_TRACE(testing::Message() << (binary ? "binary " : "text ") << version);
      try {
        const std::string bytes = writtenSubtype(file, &subtype, binary, version);
        auto* copy = dynamic_cast<Subtype*>(readSubtype(file, bytes, binary, version));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(writtenSubtype(file, copy, binary, version), bytes);
        check(*copy, version);
      } catch (const ACIS::ABException& e) {
        ADD_FAILURE() << "model error " << static_cast<int>(e.kind());
      }
    }
}

struct RotationCase {
  const char* what;
  std::function<ACIS::CurveDef*(ACIS::File*)> profile;
  // The deviation of a point from the known surface about the z axis through the origin.
  std::function<double(const OdGePoint3d&)> deviation;
};

TEST(SubtypeGeometry, SurfacesOfRevolutionHaveTheirClosedForm) {
  const OdGePoint3d origin(0, 0, 0);
  const OdGeVector3d z(0, 0, 1);
  const RotationCase cases[] = {
      {"cylinder of a parallel line",
       [](ACIS::File* f) { return newLine(f, OdGePoint3d(2, 0, 0), OdGeVector3d(0, 0, 3)); },
       [&](const OdGePoint3d& p) { return axisDistance(p, origin, z) - 2.0; }},
      {"cone of a slanted line", [](ACIS::File* f) { return newLine(f, OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 2)); },
       [&](const OdGePoint3d& p) {
         double h = 0.0;
         const double r = axisDistance(p, origin, z, &h);
         return r - (1.0 + h / 2.0);
       }},
      {"torus of an offset circle",
       [](ACIS::File* f) { return newCircle(f, OdGePoint3d(3, 0, 0), OdGeVector3d(0, 1, 0), 1.0); },
       [&](const OdGePoint3d& p) {
         double h = 0.0;
         const double r = axisDistance(p, origin, z, &h);
         return std::hypot(r - 3.0, h) - 1.0;
       }},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    ACIS::Rot_spl_sur& rotation = *new ACIS::Rot_spl_sur(&file);  // the file owns its sub-types
    rotation.profile = c.profile(&file);
    rotation.axisRoot = origin;
    rotation.axisDirection = z * 5.0;  // the axis keeps its length in the file: only its direction counts
    rotation.setURange(OdGeParamInterval(0.0, dynamic_cast<ACIS::EllipseDef*>(rotation.profile) ? 2 * kPi : 1.0));
    rotation.setVRange(OdGeParamInterval(0.0, 1.5 * kPi));
    ACIS::BS3_Surface built;
    ASSERT_TRUE(rotation.buildBsplineSurface(built));
    expectGrid(built, c.deviation, 1e-9, "B-spline");
    std::unique_ptr<OdGeSurface> exact(rotation.exactGeSurface());
    ASSERT_TRUE(exact);
    expectGrid(*exact, c.deviation, 1e-9, "exact view");
    expectRoundTrips<ACIS::Rot_spl_sur>(file, rotation, [&](ACIS::Rot_spl_sur& copy, int32_t) {
      ACIS::BS3_Surface again;
      ASSERT_TRUE(copy.buildBsplineSurface(again));
      expectGrid(again, c.deviation, 1e-9, "read back");
    });
  }
}

TEST(SubtypeGeometry, SurfaceOfRevolutionWithoutProfileBuildsNothing) {
  ACIS::File file;
  ACIS::Rot_spl_sur& rotation = *new ACIS::Rot_spl_sur(&file);  // the file owns its sub-types
  rotation.axisDirection = OdGeVector3d(0, 0, 1);
  ACIS::BS3_Surface built;
  EXPECT_FALSE(rotation.buildBsplineSurface(built));
}

struct PipeCase {
  const char* what;
  OdGeNurbCurve3d spine;
  double radius;
  // Where the sections start: the spine moved this way is the direction curve.
  OdGeVector3d side;
  // The distance of a point from the spine, from its closed form.
  std::function<double(const OdGePoint3d&)> spineDistance;
};

TEST(SubtypeGeometry, PipesKeepTheirRadiusFromTheSpine) {
  const PipeCase cases[] = {
      {"straight spine", OdGeNurbCurve3d(OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 4))), 0.5,
       OdGeVector3d(1, 0, 0), [](const OdGePoint3d& p) { return std::hypot(p.x, p.y); }},
      {"quarter-circle spine",
       OdGeNurbCurve3d(OdGeEllipArc3d(
           OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 5.0, 0.0, kPi / 2))),
       1.0, OdGeVector3d(0, 0, 1), [](const OdGePoint3d& p) { return std::hypot(std::hypot(p.x, p.y) - 5.0, p.z); }},
      {"negative radius turns the section", OdGeNurbCurve3d(OdGeLineSeg3d(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 2))),
       -2.0, OdGeVector3d(1, 0, 0), [](const OdGePoint3d& p) { return std::hypot(p.x - 1.0, p.y - 1.0); }},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    ACIS::Pipe_spl_sur& pipe = *new ACIS::Pipe_spl_sur(&file);  // the file owns its sub-types
    pipe.radius = c.radius;
    pipe.spine = newIntcurve(&file, c.spine);
    OdGeNurbCurve3d direction(c.spine);
    direction.transformBy(OdGeMatrix3d::makeTranslationMatrix(c.side));
    pipe.directionCurve = newIntcurve(&file, direction);
    ACIS::BS3_Surface built;
    ASSERT_TRUE(pipe.buildBsplineSurface(built));
    const double radius = std::fabs(c.radius);
    expectGrid(
        built, [&](const OdGePoint3d& p) { return c.spineDistance(p) - radius; }, 1e-6, "pipe");
    expectRoundTrips<ACIS::Pipe_spl_sur>(file, pipe, [&](ACIS::Pipe_spl_sur& copy, int32_t) {
      ACIS::BS3_Surface again;
      ASSERT_TRUE(copy.buildBsplineSurface(again));
      expectGrid(
          again, [&](const OdGePoint3d& p) { return c.spineDistance(p) - radius; }, 1e-6, "read back");
    });
  }
}

TEST(SubtypeGeometry, PipeWithoutItsCurvesBuildsNothing) {
  ACIS::File file;
  ACIS::Pipe_spl_sur& pipe = *new ACIS::Pipe_spl_sur(&file);  // the file owns its sub-types
  pipe.radius = 1.0;
  ACIS::BS3_Surface built;
  EXPECT_FALSE(pipe.buildBsplineSurface(built));
  pipe.spine = newIntcurve(&file, OdGeNurbCurve3d(OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 1))));
  EXPECT_FALSE(pipe.buildBsplineSurface(built));
}

TEST(SubtypeGeometry, OffsetOfAPlaneIsParallelAtItsDistance) {
  for (double distance : {0.75, -2.0}) {
    SCOPED_TRACE(distance);
    ACIS::File file;
    ACIS::Off_spl_sur& offset = *new ACIS::Off_spl_sur(&file);  // the file owns its sub-types
    auto* plane = new ACIS::PlaneDef(&file);
    plane->rootPoint = OdGePoint3d(0, 0, 1);
    plane->normal = OdGeVector3d(0, 0, 1);
    plane->uDirection = OdGeVector3d(1, 0, 0);
    // The offset is built over the progenitor's own ranges.
    plane->uRange() = OdGeParamInterval(-2.0, 3.0);
    plane->vRange() = OdGeParamInterval(-1.0, 1.0);
    offset.progenitor = plane;
    offset.offsetDistance = distance;
    ACIS::BS3_Surface built;
    ASSERT_TRUE(offset.buildBsplineSurface(built));
    expectGrid(
        built, [&](const OdGePoint3d& p) { return p.z - (1.0 + distance); }, 1e-9, "offset");
  }
}

ACIS::PlaneDef* newPlane(ACIS::File* file, const OdGeVector3d& normal, const OdGeVector3d& uDirection) {
  auto* plane = new ACIS::PlaneDef(file);
  plane->normal = normal;
  plane->uDirection = uDirection;
  return plane;
}

// A ball of radius r rolled along the inside of the right angle between the planes x = 0 and
// y = 0: its centre runs along (r, r, z), and the blend keeps r from that line and stays between
// the two touching lines.
TEST(SubtypeGeometry, RollingBallBlendBetweenTwoPlanesIsARoundFillet) {
  for (double radius : {0.5, 2.0}) {
    SCOPED_TRACE(radius);
    ACIS::File file;
    ACIS::Rb_Blend_spl_sur& blend = *new ACIS::Rb_Blend_spl_sur(&file);  // the file owns its sub-types
    auto* first = new ACIS::BlendSupport_sur(&file);
    first->surface = newPlane(&file, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0));
    first->distance = radius;
    auto* second = new ACIS::BlendSupport_sur(&file);
    second->surface = newPlane(&file, OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1));
    second->distance = radius;
    blend.support1 = first;
    blend.support2 = second;
    auto* spine = newLine(&file, OdGePoint3d(radius, radius, 0), OdGeVector3d(0, 0, 1));
    spine->range() = OdGeParamInterval(0.0, 3.0);
    blend.spine = spine;
    ACIS::BS3_Surface built;
    ASSERT_TRUE(blend.buildBsplineSurface(built));
    const OdGePoint3d centre(radius, radius, 0);
    expectGrid(
        built, [&](const OdGePoint3d& p) { return axisDistance(p, centre, OdGeVector3d(0, 0, 1)) - radius; }, 1e-4,
        "fillet");
    expectGrid(
        built,
        [&](const OdGePoint3d& p) {
          return std::max({0.0, p.x - radius, p.y - radius, -p.x, -p.y});
        },
        1e-6, "between the planes");
  }
}

// The sub-types that are not rebuilt here (lofts, skins, sweeps, nets, exact surfaces) are
// evaluated through the surface they carry: a cylinder given to each writes and reads back with it
// and still evaluates as that cylinder.
TEST(SubtypeGeometry, CarriedSurfacesTravelWithTheirSubtype) {
  ACIS::File file;
  ACIS::Rot_spl_sur& rotation = *new ACIS::Rot_spl_sur(&file);  // the file owns its sub-types
  rotation.profile = newLine(&file, OdGePoint3d(2, 0, 0), OdGeVector3d(0, 0, 3));
  rotation.axisDirection = OdGeVector3d(0, 0, 1);
  rotation.setURange(OdGeParamInterval(0.0, 1.0));
  rotation.setVRange(OdGeParamInterval(0.0, kPi));
  ACIS::BS3_Surface cylinder;
  ASSERT_TRUE(rotation.buildBsplineSurface(cylinder));
  const auto offCylinder = [](const OdGePoint3d& p) { return std::hypot(p.x, p.y) - 2.0; };
  const struct {
    const char* what;
    std::function<ACIS::Spl_sur*(ACIS::File*)> make;
  } kinds[] = {
      {"loft", [](ACIS::File* f) { return new ACIS::Loft_spl_sur(f); }},
      // Made without a guide curve: it still writes, with a null guide.
      {"closed loft", [](ACIS::File* f) { return new ACIS::Cl_loft_spl_sur(f); }},
      {"skin", [](ACIS::File* f) { return new ACIS::Skin_spl_sur(f); }},
      {"net", [](ACIS::File* f) { return new ACIS::Net_spl_sur(f); }},
      {"sweep",
       [](ACIS::File* f) {
         // A sweep writes its profile and path: a line swept along a line.
         auto* sweep = new ACIS::Sweep_spl_sur(f);
         sweep->firstCurve = newLine(f, OdGePoint3d(2, 0, 0), OdGeVector3d(0, 0, 3));
         sweep->secondCurve = newLine(f, OdGePoint3d(2, 0, 0), OdGeVector3d(0, 2, 0));
         sweep->ownsFirstCurve = sweep->ownsSecondCurve = true;
         return sweep;
       }},
      {"exact", [](ACIS::File* f) { return new ACIS::Exact_spl_sur(f); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    ACIS::Spl_sur* subtype = kind.make(&file);
    subtype->presetLeadFields();
    subtype->setApproximation(new ACIS::BS3_Surface(cylinder), true);
    subtype->setURange(cylinder.uParamRange());
    subtype->setVRange(cylinder.vParamRange());
    expectRoundTrips<ACIS::Spl_sur>(file, *subtype, [&](ACIS::Spl_sur& copy, int32_t version) {
      // Older files name some of these by the kind they are read as (a loft as an exact surface).
      EXPECT_EQ(copy.subtypeName(version), subtype->subtypeName(version));
      ACIS::BS3_Surface* carried = copy.bsplineSurface();
      ASSERT_NE(carried, nullptr);
      expectGrid(*carried, offCylinder, 1e-9, "carried");
    });
  }
}

// The text of a B-spline curve record as the writer gives it, split at blanks.
std::vector<std::string> curveTokens(const OdGeNurbCurve3d& curve) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  {
    ACIS::AUXStreamBufODOutImpl buffer(stream.get());
    ACIS::AUXStreamOutTextOD out(&buffer, 700);
    ACIS::BS3_Curve(curve).writeTo(out);
  }
  std::string text(static_cast<size_t>(stream->streamLength()), '\0');
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  stream->readBytes(text.data(), static_cast<OdUInt32>(text.size()));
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

// The code the reader raises on the tokens (with a record end after them), 0 when it reads them.
std::optional<ACIS::ABError> readCurveTokens(const std::vector<std::string>& tokens) {
  std::string text;
  for (const std::string& t : tokens) text += t + " ";
  text += "#";
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(text.data(), text.size());
  ACIS::AUXStreamBufODInImpl buffer(stream.get());
  ACIS::AUXStreamInTextOD in(&buffer, 700);
  in.setVersion(700);
  try {
    ACIS::BS3_Curve curve;
    curve.readFrom(in);
    const OdGePoint3d p = curve.curve().evalPoint(curve.startParam());
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    return std::nullopt;
  } catch (const ACIS::ABException& e) {
    return e.kind();
  }
}

TEST(SubtypeGeometry, SplinesThatCannotBeEvaluatedAreRefused) {
  // A rational quarter circle: "nurbs", degree, closure, the knot count, then value and
  // multiplicity pairs, then the control points with their weights.
  const OdGeNurbCurve3d arc(OdGeEllipArc3d(
      OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 0.0, kPi / 2)));
  const std::vector<std::string> good = curveTokens(arc);
  ASSERT_EQ(good[0], "nurbs");
  const int knots = std::stoi(good[3]);
  ASSERT_GE(knots, 2);
  const size_t firstKnot = 4, lastKnot = 4 + 2 * static_cast<size_t>(knots - 1), firstWeight = lastKnot + 2 + 3;
  ASSERT_LT(firstWeight, good.size());
  EXPECT_EQ(readCurveTokens(good), std::nullopt);
  struct Case {
    const char* what;
    size_t at;
    const char* value;
  } cases[] = {
      {"a knot that goes back", lastKnot, "-1"},
      {"a knot that is not a number", firstKnot, "nan"},
      {"an endless knot", lastKnot, "inf"},
      {"a vector without a span", lastKnot, good[firstKnot].c_str()},
      {"a weight of zero", firstWeight, "0"},
      {"a negative weight", firstWeight, "-1"},
      {"a control point that is not a number", lastKnot + 2, "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> bad = good;
    bad[c.at] = c.value;
    EXPECT_EQ(readCurveTokens(bad), ACIS::ABError::kUnexpectedData);
  }
}

}  // namespace

// The primitive solids, filled into their model texts and read back, and the planar region built
// record by record from curves.

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "acis/build/PrimitiveTemplates.h"
#include "acis/file/ABException.h"
#include "acis/file/File.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/geometry/Curve.h"
#include "acis/topology/Topology.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "geometry/surfaces/OdGeTorus.h"
#include "platform/Turn.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/streams/OdMemoryStream.h"

namespace ACIS {

OdAnsiString formatTemplateReal(double value) {
  char buffer[64];
  formatDoubleByKindNarrow(buffer, sizeof buffer, value, 'g', 17, 0);
  return OdAnsiString(buffer);
}

namespace {

using Values = std::vector<std::pair<const char*, double>>;

// Replaces every "{name}" by the named value and every "{-name}" by its negation; "{date}" by the
// given line.
std::string fillTemplate(const char* text, const Values& values, const char* dateLine = nullptr) {
  std::string out;
  out.reserve(std::strlen(text) + 256);
  for (const char* p = text; *p;) {
    if (*p != '{') {
      out += *p++;
      continue;
    }
    // A brace that is never closed is not a placeholder, and the rest of the text is copied as it
    // stands.
    const char* close = std::strchr(p, '}');
    if (!close) {
      out += p;
      break;
    }
    std::string name(p + 1, close);
    p = close + 1;
    if (name == "date") {
      out += dateLine ? dateLine : "";
      continue;
    }
    // The sign is cut off before the lookup, so "{-x}" finds the entry "x" and a Values list needs
    // no negated entries.
    const bool negate = !name.empty() && name[0] == '-';
    if (negate) name.erase(0, 1);
    // The first entry of that name wins. A name that is not in the list puts nothing in the text,
    // so each placeholder of a template needs its entry.
    for (const auto& value : values) {
      if (name == value.first) {
        out += formatTemplateReal(negate ? -value.second : value.second).c_str();
        break;
      }
    }
  }
  return out;
}

}  // namespace

void File::readFromText(const char* text) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  OdStreamBuf* buffer = stream.get();
  const size_t length = text ? std::strlen(text) : 0;
  if (length) buffer->writeBytes(text, static_cast<OdUInt32>(length));
  // Writing leaves the position at the end, and the reader has to start at the first byte. A null
  // or empty text still goes to the reader, as an empty stream.
  buffer->seekTo(0, OdStreamBuf::kSeekFromStart);
  readFromStream(buffer, nullptr, true, true);
}

void File::buildSphere(double radius) { readFromText(fillTemplate(kSphereTemplate, {{"r", radius}}).c_str()); }

void File::buildBox(double xLength, double yLength, double zLength) {
  // The templates are centred on the origin and take half lengths: a box of 10 by 4 by 2 has its
  // corners at (±5, ±2, ±1).
  const Values values{{"x", xLength * 0.5}, {"y", yLength * 0.5}, {"z", zLength * 0.5}};
  readFromText(fillTemplate(kBoxTemplate, values).c_str());
}

void File::buildWedge(double xLength, double yLength, double zLength) {
  const double x = xLength * 0.5, y = yLength * 0.5, z = zLength * 0.5;
  // (z, 0, x) is perpendicular to the slope, which runs along (-x, 0, z). For lengths 6 in x and 8
  // in z, x is 3 and z is 4, the unit normal is (0.8, 0, 0.6) and the sloping edge s is 10 long.
  // The template turns the normal into the edge direction (-0.6, 0, 0.8), which leads from (3, -4)
  // to (-3, 4) in x and z.
  OdGeVector3d normal(z, 0.0, x);
  normal.makeUnitLength(geDefaultTolerance);
  const Values values{{"x", x},
                      {"y", y},
                      {"z", z},
                      {"a", x * 2.0},
                      {"b", y * 2.0},
                      {"c", z * 2.0},
                      {"s", 2.0 * std::sqrt(x * x + z * z)},
                      {"nx", normal.x},
                      {"nz", normal.z}};
  readFromText(fillTemplate(kWedgeTemplate, values).c_str());
}

void File::buildFrustum(double height, double baseXRadius, double baseYRadius, double topXRadius) {
  // The angle is negative when the solid narrows upwards. With height 4, base 5 and top 2, the
  // sine is -0.6, the cosine 0.8 and the middle radius m 3.5; at z = 2 that gives 3.5 - 2 * 0.75 =
  // 2, the top radius. baseXRadius must not be 0, as k divides by it.
  const double halfAngle = std::atan2(topXRadius - baseXRadius, height);
  const Values values{{"h", height / 2.0},
                      {"m", (baseXRadius + topXRadius) / 2.0},
                      {"k", baseYRadius / baseXRadius},
                      {"sin", std::sin(halfAngle)},
                      {"cos", std::cos(halfAngle)},
                      {"rb", baseXRadius},
                      {"rt", topXRadius}};
  // A top radius within 1e-6 of 0 has no usable top circle, so the cone text ends in an apex
  // vertex instead.
  const char* text = std::fabs(topXRadius) > 1e-6 ? kFrustumTemplate : kConeTemplate;
  readFromText(fillTemplate(text, values).c_str());
}

void File::buildTorus(double majorRadius, double minorRadius) {
  // A negative major radius needs a minor radius larger than its absolute value. Refused radii
  // return without an error, and the model stays as it was.
  if ((majorRadius < 0.0 && minorRadius <= std::fabs(majorRadius)) || minorRadius < 0.0) return;
  const OdGeTorus torus(majorRadius, minorRadius, OdGePoint3d(0.0, 0.0, 0.0), OdGeVector3d(0.0, 0.0, 1.0));
  // The number after each @ is the length of the string behind it, so an edited string needs its
  // count changed too.
  static const char* const kOuterDate = "@20 Halvern ACIS Builder @12 ACIS 7.00 NT @24 Wed Aug 24 08:54:05 2005";
  static const char* const kInnerDate = "@20 Halvern ACIS Builder @12 ACIS 7.00 NT @24 Wed Aug 24 08:53:14 2005";
  static const char* const kHornDate = "@20 Halvern ACIS Builder @12 ACIS 7.00 NT @24 Wed Aug 24 08:53:00 2005";
  const bool outer = torus.isOuterSpindle();
  if (outer || torus.isInnerSpindle()) {
    // The tube meets the axis where the cosine of the tube angle is R / r in absolute value, and h
    // is the height of that pole. For R = 3 and r = 5 the ratio is acos(0.6), about 0.927, and the
    // poles lie at z = ±4.
    const double ratio = std::acos(std::fabs(majorRadius / minorRadius));
    const double tubeAngle = outer ? std::numbers::pi - ratio : ratio;
    const double h = torus.evalPoint(OdGeFlatPoint(tubeAngle, 0.0)).z;
    const Values values{{"R", majorRadius}, {"r", minorRadius}, {"h", h}};
    readFromText(fillTemplate(kSpindleTorusTemplate, values, outer ? kOuterDate : kInnerDate).c_str());
  } else if (torus.isHornShape()) {
    // A horn torus touches the axis in one point, the centre. The small h keeps the two pole
    // vertices of the template apart, and r is given as R so that both radii are exactly equal.
    const Values values{{"R", majorRadius}, {"r", majorRadius}, {"h", 0.000001}};
    readFromText(fillTemplate(kSpindleTorusTemplate, values, kHornDate).c_str());
  } else if (torus.isRingShape()) {
    const Values values{{"R", majorRadius}, {"r", minorRadius}};
    readFromText(fillTemplate(kRingTorusTemplate, values).c_str());
  }
}

namespace {

// Turns the null of a failed nothrow new into an exception, so the building code can use each
// record directly.
template <class Record>
Record* made(Record* record) {
  if (!record) raise(ABError::kNotMade);
  return record;
}

// A curve that reports no start point is evaluated at the lower end of its parameter interval.
OdGePoint3d startOf(const OdGeCurve3d& curve) {
  OdGePoint3d start;
  if (curve.hasStartPoint(start)) return start;
  OdGeParamInterval interval;
  curve.getInterval(interval);
  return curve.evalPoint(interval.lowerLimit());
}

}  // namespace

// The curves must come in loop order, each one starting where the one before ends. Only start
// points are taken, so the end of a curve is not compared with the next start. The former model is
// gone even when the result is false.
bool File::buildPlanarRegion(const OdArray<OdGeCurve3d*>& curves) {
  try {
    clear();
    Body* body = made(new (std::nothrow) Body(this));
    const int count = static_cast<int>(curves.length());
    std::vector<const OdGeCurve3d*> list(curves.begin(), curves.end());
    // Null entries are refused before the plane search and startOf use the curves.
    for (const OdGeCurve3d* curve : list)
      if (!curve) raise(ABError::kNotMade);
    OdGePlane plane;
    if (planeOfCurveLoop(list.data(), count, plane) != 0) raise(ABError::kUnexpectedData);
    std::vector<Vertex*> vertices;
    vertices.reserve(list.size());
    // All vertices are made first, because each edge also needs the vertex of the curve after it.
    for (const OdGeCurve3d* curve : list) vertices.push_back(Vertex::makeAtPosition(this, startOf(*curve)));
    std::vector<Coedge*> coedges;
    coedges.reserve(list.size());
    for (int i = 0; i < count; ++i) {
      Curve* record = makeCurveFromGe(this, *list[i]);
      // The remainder closes the loop: of three curves, the last edge runs from vertex 2 to vertex
      // 0. A single closed curve gets the same vertex at both ends.
      Edge* edge = made(new (std::nothrow) Edge(record, vertices[i], vertices[(i + 1) % count], 0));
      coedges.push_back(made(new (std::nothrow) Coedge(edge, 0)));
    }
    Loop* loop = made(new (std::nothrow) Loop(coedges.data(), count));
    body->addPlanarFace(loop, plane);
    // Numbering waits until the face, with its loop and edges, has been added to the body.
    numberSubentities();
    return true;
  } catch (const ABException&) {
    // Clears the partly built model. Exceptions of other types are not caught here and go on to
    // the caller.
    clear();
    return false;
  }
}

}  // namespace ACIS

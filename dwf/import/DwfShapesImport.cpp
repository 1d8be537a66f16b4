// W2D polylines, outline ellipses, markers and images, and the page attributes the importer
// follows itself: layers, fill patterns, object nodes, plot info and units.

#include <algorithm>
#include <atomic>
#include <cmath>

#include "dwf/import/DwfImporter.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/planar/OdDbPoint.h"
#include "geometry/math/OdGeVector3d.h"
#include "platform/Turn.h"

namespace TD_DWF_IMPORT {

namespace {

// The position in the table is the value written to INSUNITS, so the order is fixed: "Millimeters"
// stands at 4, "Meters" at 6.
const char16_t* const kUnitsNames[21] = {
    u"",           u"Inches",      u"Feet",        u"Miles",      u"Millimeters",        u"Centimeters", u"Meters",
    u"Kilometers", u"Microinches", u"Mils",        u"Yards",      u"Angstroms",          u"Nanometers",  u"Microns",
    u"Decimeters", u"Decameters",  u"Hectometers", u"Gigameters", u"Astronomical Units", u"Light Years", u"Parsecs"};

// Image identifiers for images that carry none; counts up for the whole process (batch workers
// import side by side).
std::atomic<OdInt32> g_nextImageIdentifier{65535};

// The match is exact, case included; a name outside the table gives 0, as the empty name does.
int unitsIndexFromName(const std::u16string& name) {
  for (int i = 0; i < 21; ++i)
    if (name == kUnitsNames[i]) return i;
  return 0;
}

// 65536 units make a full turn, so 16384 is a quarter of it.
float turnOf(uint16_t units) { return float(units) * float(kTurn / 65536.0); }

void pointAsPolyline(const WT_Logical_Point& point, WT_File& file) {
  importerOf(file).sink.polylineFromPoints(std::vector<WT_Logical_Point>{point, point}, file);
}

void lineAsPolyline(const WT_Ellipse& e, WT_File& file) {
  const float theta = turnOf(e.m_rotation);
  const OdInt64 h = OdInt64(std::cos(theta) * e.m_major);
  const OdInt64 l = OdInt64(std::sin(theta) * e.m_major);
  // The sum is made in 64 bits and then clamped, as an end may fall outside the 32-bit range:
  // 2147483000 + 1000 becomes 2147483647 instead of wrapping round to a negative number.
  auto at = [&](OdInt64 dx, OdInt64 dy) {
    return WT_Logical_Point{OdInt32(std::clamp<OdInt64>(e.m_position.m_x + dx, INT32_MIN, INT32_MAX)),
                            OdInt32(std::clamp<OdInt64>(e.m_position.m_y + dy, INT32_MIN, INT32_MAX))};
  };
  importerOf(file).sink.polylineFromPoints(std::vector<WT_Logical_Point>{at(-h, -l), at(h, l)}, file);
}

WT_Result onW2dPolyline(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  // While measuring is set nothing is drawn: the shape only widens the mapper's extents, from
  // which fitExtentsToPaper works out scale and offset. The other shape handlers split the same
  // way.
  if (importer.measuring)
    importer.mapper.addToExtents(object, file);
  else
    importer.sink.polylineFromPoints(static_cast<const WT_Point_Set&>(object).m_points, file);
  return WT_Result::Success;
}

WT_Result onW2dOutlineEllipse(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) {
    importer.mapper.addToExtents(object, file);
    return WT_Result::Success;
  }
  const auto& e = static_cast<const WT_Ellipse&>(object);
  if (e.m_major == 0) {
    pointAsPolyline(e.m_position, file);
    return WT_Result::Success;
  }
  if (e.m_minor == 0) {
    lineAsPolyline(e, file);
    return WT_Result::Success;
  }
  const OdGePoint3d centre = importer.mapper.mapPoint(e.m_position);
  double theta = turnOf(e.m_rotation);
  double d = importer.mapper.mapLength(e.m_major);
  double f = importer.mapper.mapLength(e.m_minor);
  // Equal start and end angles stand for the whole curve, not for an empty arc.
  const bool full = e.m_start == e.m_end;
  double start = full ? 0.0 : e.m_start * kTurn / 65536.0;
  double end = full ? kTurn : e.m_end * kTurn / 65536.0;
  // The ellipse is set from its longer axis, with a ratio of at most 1. For mapped lengths d = 10
  // and f = 20 the swap gives a ratio of 0.5; the axis turns forward a quarter turn, and the start
  // and end angles go back by as much, so the arc's ends stay where they were.
  if (std::fabs(f) > std::fabs(d)) {
    std::swap(d, f);
    theta += std::numbers::pi / 2;
    if (!full) start -= std::numbers::pi / 2, end -= std::numbers::pi / 2;
  }
  // The stream's own lengths are compared, not the mapped ones, so rounding in the mapping cannot
  // turn a circle into an ellipse.
  if (e.m_major != e.m_minor) {
    OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
    importer.sink.addWithRendition(ellipse.get(), file);
    ellipse->setFromCenterAxesRatio(centre, OdGeVector3d(0, 0, 1),
                                    OdGeVector3d(d * std::cos(theta), d * std::sin(theta), 0), std::fabs(f / d), start,
                                    end);
  } else if (full) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    importer.sink.addWithRendition(circle.get(), file);
    circle->assignCenter(centre);
    circle->assignRadius(std::fabs(d));
  } else {
    OdDbArcPtr arc = OdDbArc::createObject();
    importer.sink.addWithRendition(arc.get(), file);
    arc->assignCenter(centre);
    arc->assignRadius(std::fabs(d));
    // An arc has no axis to carry the rotation, so it is added to both angles: a start of 90
    // degrees on a shape turned by 90 becomes 180.
    arc->assignStartAngle(start + theta);
    arc->assignEndAngle(end + theta);
  }
  return WT_Result::Success;
}

WT_Result onW2dPolymarker(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) {
    importer.mapper.addToExtents(object, file);
    return WT_Result::Success;
  }
  for (const auto& p : static_cast<const WT_Point_Set&>(object).m_points) {
    OdDbPointPtr point = OdDbPoint::createObject();
    point->assignPosition(importer.mapper.mapPoint(p));
    importer.sink.addWithRendition(point.get(), file);
  }
  return WT_Result::Success;
}

WT_Result onW2dImage(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) {
    importer.mapper.addToExtents(object, file);
    return WT_Result::Success;
  }
  const auto& image = static_cast<const WT_Image&>(object);
  OdInt32 identifier = image.m_identifier;
  // Zero means the image carries no identifier. fetch_add hands out the value before the step, so
  // the first such image gets 65535.
  if (identifier == 0) identifier = g_nextImageIdentifier.fetch_add(1);
  importW2dImage(image, identifier, file);
  return WT_Result::Success;
}

WT_Result onW2dLayer(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) return WT_Result::Success;
  // The layer is read back from the file's rendition, not from the object, so process has to run
  // first.
  object.process(file);
  importer.sink.selectW2dLayer(file.rendition().m_layer_number, w2dString(file.rendition().m_layer_name));
  return WT_Result::Success;
}

WT_Result onW2dFillPattern(WT_Object& object, WT_File& file) {
  if (!importerOf(file).measuring) object.process(file);
  return WT_Result::Success;
}

WT_Result onW2dObjectNode(WT_Object& object, WT_File& file) {
  object.process(file);
  DwfImporter& importer = importerOf(file);
  if (!importer.measuring) {
    const auto& node = static_cast<const WT_Object_Node&>(object);
    importer.sink.selectObjectNode(node.m_number, sanitizeW2dName(node.m_name));
  }
  return WT_Result::Success;
}

WT_Result onW2dPlotInfo(WT_Object& object, WT_File& file) {
  object.process(file);
  DwfImporter& importer = importerOf(file);
  // The paper size is taken in the measuring pass because the fit depends on it. setupPagePlot
  // puts its own size in place of this one only when pageUnits is 2.
  if (importer.measuring) {
    const auto& info = static_cast<const WT_Plot_Info&>(object);
    importer.mapper.setPagePaper(info.m_width, info.m_height, info.m_units);
  }
  return WT_Result::Success;
}

// True when a column has practically no length or two columns are parallel. The cross product is
// held against the product of the lengths, so the test depends on the angle and not on scale:
// (1000, 0, 0) and (2000, 0, 0) fail, (1, 0, 0) and (0, 0.001, 0) pass.
bool degenerateColumns(const OdGeMatrix3d& m) {
  OdGeVector3d columns[3];
  for (int c = 0; c < 3; ++c) columns[c] = OdGeVector3d(m.entry[0][c], m.entry[1][c], m.entry[2][c]);
  for (const auto& v : columns)
    if (v.length() <= 1e-10) return true;
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (columns[i].crossProduct(columns[j]).length() <= 1e-10 * columns[i].length() * columns[j].length())
        return true;
  return false;
}

WT_Result onW2dUnits(WT_Object& object, WT_File& file) {
  object.process(file);
  DwfImporter& importer = importerOf(file);
  const auto& units = static_cast<const WT_Units&>(object);
  if (importer.measuring) {
    OdGeMatrix3d m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m.entry[r][c] = units.m_transform[r * 4 + c];
    if (degenerateColumns(m)) return WT_Result::Success;
    // The transpose moves elements 12 to 14 into the last column, where transformBy expects the
    // translation. The inverse is what mapPoint applies to logical points: with a plain scale of
    // 100 in the stream, a coordinate of 2500 maps to 25.
    m.transposeInPlace();
    // Axes in one plane have no inverse: the mapping stays as it was.
    OdGeMatrix3d inverse;
    if (!m.invertInto(inverse, 1e-300)) return WT_Result::Success;
    importer.mapper.unitsMatrix = inverse;
    importer.mapper.useUnitsMatrix = true;
  } else {
    importer.database->setINSUNITS(unitsIndexFromName(units.m_name));
  }
  return WT_Result::Success;
}

}  // namespace

void installShapeActions(WT_File& file) {
  // The handlers cast the object without a check, so each type must be paired with a handler that
  // casts to its class; both image types share one because it reads them as WT_Image.
  file.set_action(WT_Type::Polyline, onW2dPolyline);
  file.set_action(WT_Type::Outline_Ellipse, onW2dOutlineEllipse);
  file.set_action(WT_Type::Polymarker, onW2dPolymarker);
  file.set_action(WT_Type::Image, onW2dImage);
  file.set_action(WT_Type::PNG_Group4_Image, onW2dImage);
  file.set_action(WT_Type::Layer, onW2dLayer);
  file.set_action(WT_Type::Fill_Pattern, onW2dFillPattern);
  file.set_action(WT_Type::Object_Node, onW2dObjectNode);
  file.set_action(WT_Type::Plot_Info, onW2dPlotInfo);
  file.set_action(WT_Type::Units, onW2dUnits);
}

}  // namespace TD_DWF_IMPORT

// The active viewport record that "last saved view" pictures are drawn from: a DWG and the DXF saved
// from the same drawing give the same view (size, centre, camera) and screen place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "runtime/errors/OdError.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"

namespace fileio_active_viewport_twin_test {

namespace {

// The view values of the drawing's active viewport record, by name; false (with a failure) when the
// drawing does not load or has no such record.
bool activeViewOf(const std::string& file, std::map<std::string, double>& out) {
  const corpus::LoadedDrawing& load = corpus::loaded(file);
  if (load.db.isNull()) {
    ADD_FAILURE() << file << ": load failed with " << load.error;
    return false;
  }
  OdDbViewportTablePtr table =
      OdDbViewportTable::castOrThrow(load.db->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead).get());
  const OdDbObjectId id = table->activeRecordId();
  if (id.isNull()) {
    ADD_FAILURE() << file << ": no active viewport record";
    return false;
  }
  OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get());
  const OdGeFlatPoint centre = record->fetchCenterPoint();
  const OdGeVector3d direction = record->fetchViewDirection();
  const OdGePoint3d target = record->fetchTarget();
  const OdGeFlatPoint lowerLeft = record->fetchLowerLeftCorner();
  const OdGeFlatPoint upperRight = record->fetchUpperRightCorner();
  out = {{"height", record->fetchHeight()},
         {"width", record->fetchWidth()},
         {"centre x", centre.x},
         {"centre y", centre.y},
         {"bottom edge", centre.y - record->fetchHeight() / 2},
         {"direction x", direction.x},
         {"direction y", direction.y},
         {"direction z", direction.z},
         {"target x", target.x},
         {"target y", target.y},
         {"target z", target.z},
         {"lens length", record->fetchLensLength()},
         {"twist", record->fetchViewTwist()},
         {"lower left x", lowerLeft.x},
         {"lower left y", lowerLeft.y},
         {"upper right x", upperRight.x},
         {"upper right y", upperRight.y}};
  return true;
}

// Twins whose files keep views of another height: the DXF was saved from a window of another shape.
// Both views keep the same width, left and bottom edges; the DXF's is taller.
constexpr const char* kTallerDxfViews[] = {
    "2007_Arc.dwg",  "2007_ConstructionLine.dwg", "2007_Donut.dwg",    "2007_Ellipse.dwg",
    "2007_Line.dwg", "2007_Polygon.dwg",          "2007_Polyline.dwg", "2007_RAY.dwg",
    "2007_Text.dwg", "2007_circle.dwg",           "example_2000.dwg",  "sample_2000.dwg"};

bool keepsATallerDxfView(const std::string& file) {
  return std::any_of(std::begin(kTallerDxfViews), std::end(kTallerDxfViews),
                     [&](const char* known) { return file == known; });
}

}  // namespace

}  // namespace fileio_active_viewport_twin_test

// Run by the test per drawing, the DWG's.
void corpuscheck::dxfTwinGivesTheSameActiveView(const corpus::Drawing& drawing) {
  using namespace fileio_active_viewport_twin_test;
  if (drawing.twin.empty() || drawing.signature < "AC1012" || drawing.signature > "AC1027") return;
  std::map<std::string, double> fromDwg, fromDxf;
  if (!activeViewOf(drawing.file, fromDwg) || !activeViewOf(drawing.twin, fromDxf)) return;
  const bool taller = keepsATallerDxfView(drawing.file);
  for (const auto& [name, dwg] : fromDwg) {
    const double dxf = fromDxf.at(name);
    if (taller && (name == "height" || name == "centre y")) {
      EXPECT_GT(dxf, dwg) << drawing.twin << ": " << name;
      continue;
    }
    // Some DXF files keep nine significant digits.
    EXPECT_NEAR(dwg, dxf, 1e-6 * std::max({std::abs(dwg), std::abs(dxf), 1.0}))
        << drawing.file << " / " << drawing.twin << ": " << name;
  }
}

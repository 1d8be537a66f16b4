// W2D fills: filled polygons, contour sets, polytriangles, filled ellipses and Gouraud shapes.

#include "dwf/import/DwfImporter.h"

namespace TD_DWF_IMPORT {

namespace {

WT_Result onW2dPolygon(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) {
    importer.mapper.addToExtents(object, file);
    return WT_Result::Success;
  }
  importer.sink.polylineFromPoints(static_cast<const WT_Point_Set&>(object).m_points, file);
  return WT_Result::Success;
}

WT_Result measureOnly(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) importer.mapper.addToExtents(object, file);
  return WT_Result::Success;
}

}  // namespace

void installFillActions(WT_File& file) {
  file.set_action(WT_Type::Polygon, onW2dPolygon);
  file.set_action(WT_Type::Contour_Set, measureOnly);
  file.set_action(WT_Type::Polytriangle, measureOnly);
  file.set_action(WT_Type::Filled_Ellipse, measureOnly);
  file.set_action(WT_Type::Gouraud_Polytriangle, measureOnly);
  file.set_action(WT_Type::Gouraud_Polyline, measureOnly);
}

OdUInt32 DwfImporter::readXamlResources(DWFToolkit::DWFPackageReader&, DWFToolkit::DWFSection&, const char*, double,
                                        double, OdInt32, OdDbHostAppProgressMeter*, int, bool) {
  return 0;
}

OdUInt32 DwfImporter::importW3dSection(DWFToolkit::DWFSection&, OdDbHostAppProgressMeter*, int) { return 0; }

OdResult DwfImporter::addW3dEntity(OdDbEntity*, OdUInt32) { return eOk; }

}  // namespace TD_DWF_IMPORT

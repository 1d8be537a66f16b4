// W2D views, named views, clipped viewports, the page background and the document metadata.

#include <algorithm>
#include <cmath>

#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "dwf/import/DwfImporter.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "indexes/OdDbLayerFilter.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"

namespace TD_DWF_IMPORT {

namespace {

// Gives the current layout the view of the opcode. Model space takes it in its active viewport
// record, any other layout in its overall viewport, which is created when the layout has none.
// process() stands ahead of the measuring test, so the file takes in the opcode in both passes.
// With no open layout or empty extents the existing view stays.
WT_Result onW2dView(WT_Object& object, WT_File& file) {
  object.process(file);
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) return WT_Result::Success;
  OdDbLayoutPtr layout = importer.sink.openCurrentLayout(OdDb::kForWrite);
  if (layout.isNull() || importer.mapper.extentsEmpty()) return WT_Result::Success;
  const auto& view = static_cast<const WT_View&>(object);
  const OdGePoint3d a = importer.mapper.mapPoint(view.m_view.m_min);
  const OdGePoint3d b = importer.mapper.mapPoint(view.m_view.m_max);
  // Mapping may swap the corners, so the size is taken as an absolute value; the midpoint needs no
  // such care. Corners at x 10 and 4 give width 6 and centre 7.
  const double width = std::fabs(b.x - a.x), height = std::fabs(b.y - a.y);
  const OdGeFlatPoint centre((a.x + b.x) / 2, (a.y + b.y) / 2);
  OdDbDatabase* database = importer.database.get();
  if (layout->fetchBlockRecordId() == database->idOfModelSpace()) {
    OdSmartPtr<OdDbViewportTable> table =
        OdSmartPtr<OdDbViewportTable>::cast(database->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead).get());
    OdDbViewportTableRecordPtr active =
        OdDbViewportTableRecordPtr::cast(table->activeRecordId().fetchObjectOrThrow(OdDb::kForWrite).get());
    if (active.isNull()) return WT_Result::Success;
    active->setHeightValue(height);
    active->setWidthValue(width);
    active->setCenterPointValue(centre);
  } else {
    OdDbObjectId viewportId = layout->fetchOverallViewportId();
    if (viewportId.isNull()) {
      // The layout is let go while addViewportToLayout works, then opened for write again for
      // makeViewportCurrent below.
      layout = nullptr;
      viewportId = addViewportToLayout(importer);
      layout = importer.sink.openCurrentLayout(OdDb::kForWrite);
    }
    OdDbViewportPtr viewport = OdDbViewportPtr::cast(viewportId.fetchObjectOrThrow(OdDb::kForWrite).get());
    if (viewport.isNull()) return WT_Result::Success;
    viewport->setHeightValue(height);
    viewport->setWidthValue(width);
    viewport->setCenterPointValue(OdGePoint3d(centre.x, centre.y, 0.0));
    // The view height equals the viewport's own height and both centres agree, so the sheet shows
    // at 1:1 in its own coordinates: a height of 210 over a view height of 210 is scale 1.
    viewport->setViewHeightValue(height);
    viewport->setViewCenterValue(centre);
    // Closed first, since the layout is handed only the id.
    viewport = nullptr;
    layout->makeViewportCurrent(viewportId);
  }
  return WT_Result::Success;
}

// Stores a named view as a view table record, in the import pass only. A box with no width or no
// height is skipped like an empty name; that test compares the stream's own coordinates, so it is
// exact and does not depend on the mapping.
WT_Result onW2dNamedView(WT_Object& object, WT_File& file) {
  object.process(file);
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) return WT_Result::Success;
  const auto& view = static_cast<const WT_Named_View&>(object);
  const OdGePoint3d a = importer.mapper.mapPoint(view.m_view.m_min);
  const OdGePoint3d b = importer.mapper.mapPoint(view.m_view.m_max);
  OdDbDatabase* database = importer.database.get();
  OdSmartPtr<OdDbSymbolTable> table =
      OdDbSymbolTable::castOrThrow(database->idOfViewTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  const auto& box = view.m_view;
  // A view without a name is no named view.
  if (view.m_name.empty() || box.m_min.m_x == box.m_max.m_x || box.m_min.m_y == box.m_max.m_y)
    return WT_Result::Success;
  const OdString name = importer.drawingName(DwfNameKind::kView, w2dString(view.m_name), OdString(OD_T("View")),
                                             [&](const OdString& n) { return table->containsName(n); });
  OdDbViewTableRecordPtr record;
  // A name already in the table has its record updated in place, so no second record is added
  // under it. A record of another class there raises an error.
  const OdDbObjectId existing = table->lookupId(name);
  if (!existing.isNull()) {
    OdDbObjectPtr found = existing.fetchObjectOrThrow(OdDb::kForWrite);
    record = OdDbViewTableRecord::tryCast(found.get());
    if (record.isNull()) throw OdError_NotThatKindOfClass(found->classDescriptor(), OdDbViewTableRecord::desc());
  } else {
    record = OdDbViewTableRecord::newInstance();
    record->setRecordName(name);
    table->addRecord(record.get());
  }
  record->setHeightValue(std::fabs(b.y - a.y));
  record->setWidthValue(std::fabs(b.x - a.x));
  record->setCenterPointValue(OdGeFlatPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
  record->setTargetValue(OdGePoint3d(0, 0, 0));
  record->setLensLengthValue(50.0);
  record->setViewDirectionValue(OdGeVector3d(0, 0, 1));
  OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record.get());
  // Or-ed in, so that a reused record keeps its other flags.
  impl->setFlagsValue(OdUInt8(impl->flagsValue() | 1));
  return WT_Result::Success;
}

// Through the registered class: OdError 254 when it is not registered.
OdDbSpatialFilterPtr newSpatialFilter() { return OdDbSpatialFilter::newInstance(); }

// A viewport with a contour becomes a block of its own, inserted into the layout's block and
// clipped to the contour; it is then the target for what follows. One without a contour only
// returns the target to the layout's block. While measuring, a contour just widens the extents and
// sets the clip box.
WT_Result onW2dViewport(WT_Object& object, WT_File& file) {
  object.process(file);
  DwfImporter& importer = importerOf(file);
  const auto& viewport = static_cast<const WT_Viewport&>(object);
  const bool contour =
      viewport.m_has_contour && !viewport.m_contour.m_counts.empty() && viewport.m_contour.m_counts[0] > 0;
  if (importer.measuring && contour) {
    importer.mapper.addToExtents(viewport.m_contour, file);
    WT_Logical_Box box;
    viewport.m_contour.bounds(box);
    // Kept as min x, min y, max x, max y in the stream's coordinates, not in mapped ones.
    importer.mapper.clipBox[0] = box.m_min.m_x;
    importer.mapper.clipBox[1] = box.m_min.m_y;
    importer.mapper.clipBox[2] = box.m_max.m_x;
    importer.mapper.clipBox[3] = box.m_max.m_y;
    return WT_Result::Success;
  }
  {
    // The previous viewport may have left its own block as target. Going back to the layout's
    // block first keeps the new viewport from being nested inside the old one.
    OdDbLayoutPtr layout = importer.sink.openCurrentLayout(OdDb::kForRead);
    if (!layout.isNull()) {
      const OdDbObjectId blockId = layout->fetchBlockRecordId();
      layout = nullptr;
      if (importer.sink.targetBlock.isNull() || importer.sink.targetBlock->ownId() != blockId)
        importer.sink.setTargetBlock(blockId);
    }
  }
  importer.sink.selectObjectNode(-1, OdString());
  if (!contour || importer.measuring) return WT_Result::Success;
  OdDbDatabase* database = importer.database.get();
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
  {
    // The block has to be in the table before its ownId() can be given to the reference below.
    OdSmartPtr<OdDbSymbolTable> blocks =
        OdDbSymbolTable::castOrThrow(database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    block->setRecordName(nextFreeName(OdString(OD_T("Viewport")), database->idOfBlockTable(), 1));
    blocks->addRecord(block.get());
  }
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  // A hidden reference would hide everything in its block, even what the stream draws as visible
  // later. The flag is therefore raised for this one call and then put back for the entities that
  // follow.
  const bool visible = file.rendition().m_visible;
  file.rendition().m_visible = true;
  importer.sink.addWithRendition(reference.get(), file);
  file.rendition().m_visible = visible;
  reference->setColorIndexValue(7, true);
  reference->assignBlockRecord(block->ownId());
  // Unit scale at the origin makes block and layout coordinates the same, so mapped points serve
  // unchanged for both the contents and the clip boundary.
  reference->assignScaleFactors(OdGeScale3d(1, 1, 1));
  reference->assignPosition(OdGePoint3d(0, 0, 0));
  // Only now does the new block become the target: done before the reference was added, the block
  // would have received its own reference.
  importer.sink.adoptTargetBlock(block.get());
  OdDbSpatialFilterPtr filter = newSpatialFilter();
  const auto& c = viewport.m_contour;
  // Only the first loop bounds the clip, and its count is held to the points present: a count of
  // 10 with 6 points gives 6. A repeated closing point is then dropped, so 5 points ending on the
  // first become 4.
  size_t n = size_t(std::min<OdInt64>(c.m_counts[0], OdInt64(c.m_points.size())));
  if (n > 2 && c.m_points[n - 1] == c.m_points[0]) --n;
  OdGeFlatPointArray boundary;
  for (size_t i = 0; i < n; ++i) {
    const OdGePoint3d p = importer.mapper.mapPoint(c.m_points[i]);
    boundary.append(OdGeFlatPoint(p.x, p.y));
  }
  filter->setDefinitionInPlane(boundary, OdGeVector3d(0, 0, 1), 0.0, 1e300, 1e300, true);
  addFilterToBlockReference(reference.get(), filter.get());
  return WT_Result::Success;
}

WT_Result onW2dBackground(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  // The mask drops the top byte before the exchange: 0xFF102030 becomes 0x102030.
  if (!importer.measuring)
    importer.storeBackground(exchangeRedBlue(static_cast<const WT_Background&>(object).m_rgba & 0xFFFFFF));
  return WT_Result::Success;
}

// Where each metadata opcode's text goes: a field setter, or a custom entry's key.
struct MetadataTarget {
  WT_Type type;
  // Null when the text goes to a custom entry; customKey is read only in that case.
  void (OdDbDatabaseSummaryInfo::*setter)(const OdString&);
  const OdChar* customKey;
  WT_Result (*action)(WT_Object& object, WT_File& file);
};

// Declared ahead because the table below takes the address of each instance, while the body loops
// over that table.
template <class Opcode>
WT_Result onW2dMetadata(WT_Object& object, WT_File& file);

// Each row fills either setter or customKey. The template argument must be the class of the row's
// type, or the handler's type test returns before anything is stored.
const MetadataTarget kMetadata[] = {
    {WT_Type::Author, &OdDbDatabaseSummaryInfo::setAuthor, nullptr, onW2dMetadata<WT_Author>},
    {WT_Type::Creator, &OdDbDatabaseSummaryInfo::setLastSavedBy, nullptr, onW2dMetadata<WT_Creator>},
    {WT_Type::Keywords, &OdDbDatabaseSummaryInfo::setKeywords, nullptr, onW2dMetadata<WT_Keywords>},
    {WT_Type::Subject, &OdDbDatabaseSummaryInfo::setSubject, nullptr, onW2dMetadata<WT_Subject>},
    {WT_Type::Title, &OdDbDatabaseSummaryInfo::setTitle, nullptr, onW2dMetadata<WT_Title>},
    {WT_Type::Comments, &OdDbDatabaseSummaryInfo::setComments, nullptr, onW2dMetadata<WT_Comments>},
    {WT_Type::Description, nullptr, OD_T("Description"), onW2dMetadata<WT_Description>},
    {WT_Type::Copyright, nullptr, OD_T("Copyright"), onW2dMetadata<WT_Copyright>},
    {WT_Type::Source_Filename, nullptr, OD_T("Source file name"), onW2dMetadata<WT_Source_Filename>},
    {WT_Type::Creation_Time, nullptr, OD_T("Creation time"), onW2dMetadata<WT_Creation_Time>},
    {WT_Type::Modification_Time, nullptr, OD_T("Modification time"), onW2dMetadata<WT_Modification_Time>},
    {WT_Type::Source_Creation_Time, nullptr, OD_T("Source creation time"), onW2dMetadata<WT_Source_Creation_Time>},
    {WT_Type::Source_Modification_Time, nullptr, OD_T("Source modification time"),
     onW2dMetadata<WT_Source_Modification_Time>},
};

// Does not look at measuring; suppressMetadata is what silences it. The type test also guards the
// cast to Opcode. The types in the table are distinct, so one row at most applies, and the summary
// info is fetched, changed in one place and stored again for each opcode.
template <class Opcode>
WT_Result onW2dMetadata(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.suppressMetadata || object.object_type() != Opcode().object_type()) return WT_Result::Success;
  const OdString text = w2dString(static_cast<const Opcode&>(object).m_string);
  for (const auto& target : kMetadata) {
    if (target.type != object.object_type()) continue;
    OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(importer.database.get());
    if (target.setter)
      (info.get()->*target.setter)(text);
    else
      info->addCustom(OdString(target.customKey), text);
    storeSummaryInfo(info.get());
  }
  return WT_Result::Success;
}

}  // namespace

// Metadata handlers are registered from the table itself, so a new row there needs no change here.
void installViewActions(WT_File& file) {
  file.set_action(WT_Type::View, onW2dView);
  file.set_action(WT_Type::Named_View, onW2dNamedView);
  file.set_action(WT_Type::Viewport, onW2dViewport);
  file.set_action(WT_Type::Background, onW2dBackground);
  for (const auto& target : kMetadata) file.set_action(target.type, target.action);
}

}  // namespace TD_DWF_IMPORT

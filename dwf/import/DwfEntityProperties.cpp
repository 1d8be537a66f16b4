// What each imported entity takes from the W2D rendition: colour, visibility, linetype,
// lineweight, layer, hyperlinks and group; and the linetypes of W2D line patterns.

#include <algorithm>
#include <cmath>

#include "database/entity/OdDbEntity.h"
#include "hatch/OdDbHatch.h"
#include "database/entity/OdDbEntityHyperlinkPE.h"
#include "database/object/OdAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbHyperlinkCollection.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "dwf/import/DwfImporter.h"
#include "entities/polylines/OdDbPolyline.h"
#include "layouts/OdDbLayout.h"
#include "platform/Turn.h"
#include "runtime/base/ColorIndexPalette.h"
#include "runtime/errors/OdError.h"

namespace TD_DWF_IMPORT {

namespace {

// Hundredths of a millimetre, the lineweights a drawing may hold. nearestLineweight walks
// neighbouring pairs, so the values must stay ascending, and its clamps take 0 and 211 as the two
// ends.
const OdInt32 kLineweights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// A linetype's name with its relative dash weights. Even places are dashes, odd places gaps, and a
// weight of 0 in an even place is a dot; addLinetypeDashes scales them to a real length.
struct Dashes {
  const OdChar* name;
  std::initializer_list<OdInt16> weights;
};

// Indexed by the W2D pattern number, so the order is fixed. The bounds in addBuiltInDashes and
// linetypeForW2dPattern repeat its size of 32 and must change with it.
const Dashes kLinePatterns[32] = {
    {OD_T(""), {}},
    {OD_T("CONTINUOUS"), {}},
    {OD_T("Dashed"), {47, 12}},
    {OD_T("Dotted"), {0, 24}},
    {OD_T("Dash_Dot"), {36, 12, 0, 12}},
    {OD_T("Short_Dash"), {36, 72}},
    {OD_T("Medium_Dash"), {48, 48}},
    {OD_T("Long_Dash"), {72, 12}},
    {OD_T("Short_Dash_X2"), {36, 144}},
    {OD_T("Medium_Dash_X2"), {48, 72}},
    {OD_T("Long_Dash_X2"), {72, 24}},
    {OD_T("Medium_Long_Dash"), {64, 24}},
    {OD_T("Medium_Dash_Short_Dash_Short_Dash"), {36, 12, 24, 12, 24, 12}},
    {OD_T("Long_Dash_Short_Dash"), {72, 12, 24, 12}},
    {OD_T("Long_Dash_Dot_Dot"), {72, 12, 0, 12, 0, 12}},
    {OD_T("Long_Dash_Dot"), {72, 12, 0, 12}},
    {OD_T("Medium_Dash_Dot_Short_Dash_Dot"), {48, 12, 0, 12, 24, 12, 0, 12}},
    {OD_T("Sparse_Dot"), {0, 72}},
    {OD_T("ISO_Dash"), {47, 12}},
    {OD_T("ISO_Dash_Space"), {47, 71}},
    {OD_T("ISO_Long_Dash_Dot"), {94, 12, 0, 12}},
    {OD_T("ISO_Long_Dash_Double_Dot"), {94, 12, 0, 12, 0, 12}},
    {OD_T("ISO_Long_Dash_Triple_Dot"), {94, 12, 0, 12, 0, 12, 0, 12}},
    {OD_T("ISO_Dot"), {0, 79}},
    {OD_T("ISO_Long_Dash_Short_Dash"), {94, 12, 24, 12}},
    {OD_T("ISO_Long_Dash_Double_Short_Dash"), {94, 12, 24, 12, 24, 12}},
    {OD_T("ISO_Dash_Dot"), {47, 12, 0, 12}},
    {OD_T("ISO_Double_Dash_Dot"), {47, 12, 47, 12, 0, 12}},
    {OD_T("ISO_Dash_Double_Dot"), {47, 12, 0, 12, 0, 12}},
    {OD_T("ISO_Double_Dash_Double_Dot"), {47, 12, 47, 12, 0, 12, 0, 12}},
    {OD_T("ISO_Dash_Triple_Dot"), {47, 12, 0, 12, 0, 12, 0, 12}},
    {OD_T("ISO_Double_Dash_Triple_Dot"), {47, 12, 47, 12, 0, 12, 0, 12, 0, 12}},
};

// A missing object and one of another class both end in an OdError, so callers use the result
// without a null check.
template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id, OdDb::OpenMode mode) {
  OdSmartPtr<T> object = OdSmartPtr<T>::cast(id.fetchObjectOrThrow(mode).get());
  if (object.isNull()) throw OdError(eNotThatKindOfClass);
  return object;
}

// An index of the stream's colour map is the drawing's colour index of the same number only when
// both mean the same colour; otherwise the colour is kept as the stream gives it.
bool keepsIndex(const WT_Rendition& r) {
  const int index = r.m_color_index;
  // The range is tested before the palette is read, so rgbRow is asked only for rows from 1 up to
  // kRowCount - 1.
  if (index < 1 || index >= ColorIndexPalette::kRowCount) return false;
  const OdUInt8* rgb = ColorIndexPalette::rgbRow(index);
  // Only red, green and blue are compared; the top byte, which holds the opacity on a DWFx page,
  // does not count.
  return rgb[0] == OdUInt8(r.m_color >> 16) && rgb[1] == OdUInt8(r.m_color >> 8) && rgb[2] == OdUInt8(r.m_color);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Linetypes.

void addLinetypeDashes(OdDbLinetypeTableRecord* record, const OdInt16* weights, int count, double patternLength) {
  // A length that is not above zero leaves the record without dashes, which is a continuous line.
  if (patternLength <= 0.0) return;
  record->setNumDashes(count);
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += weights[i];
  record->setPatternLength(patternLength);
  // Weights that add up to zero, an empty list among them, leave no share to compute; stopping
  // here avoids a division by zero.
  if (sum == 0.0) return;
  for (int j = 0; j < count; ++j) {
    // Each weight takes its share of the pattern length, with gaps negative. Weights {47, 12} over
    // a length of 5.9 sum to 59 and give 4.7 and -1.2; {0, 24} over 2.4 gives a dot and -2.4.
    const double length = weights[j] * patternLength / sum;
    record->setDashLengthAt(j, j % 2 ? -length : length);
  }
}

void addBuiltInDashes(OdDbLinetypeTableRecord* record, int patternId, double patternLength) {
  // Patterns 0 and 1 have no weights, and numbers past 31 have no row in the table; the record
  // then stays continuous.
  if (patternId < 2 || patternId > 31) return;
  const auto& weights = kLinePatterns[patternId].weights;
  addLinetypeDashes(record, weights.begin(), int(weights.size()), patternLength);
}

// The pattern length is the stream's scale carried into drawing units by the page mapping. The
// rendition is also marked as having had its pattern scale used.
OdDbObjectId DwfLinetypeCache::linetypeForRendition(WT_File& file) {
  file.rendition().m_pattern_scale_used = true;
  return linetypeForW2dPattern(importer->database.get(), file.rendition(),
                               file.rendition().m_pattern_scale * importer->mapper.scale, linetypes);
}

// Finds or makes the linetype for the rendition's pattern. The cache is keyed by the pattern
// number alone, so the length of the first rendition with a number sets the dashes for later ones.
OdDbObjectId linetypeForW2dPattern(OdDbDatabase* database, const WT_Rendition& r, double length,
                                   std::map<OdInt32, OdDbObjectId>& cache, W2dLinetypeKey asked) {
  if (!database) throw OdError(eNoDatabase);
  OdInt32 key = r.m_line_pattern;
  // A dash pattern defined in the stream takes precedence over the built-in line pattern; a
  // negative number means there is none.
  if (r.m_dash_pattern.m_number >= 0) key = r.m_dash_pattern.m_number;
  // Asked by pattern number, a linetype already made is returned before the length is looked at,
  // so an unusable length cannot turn a known pattern continuous.
  if (asked == W2dLinetypeKey::kPatternNumber)
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  // A stored scale that gives no length, or none that is finite, draws continuous.
  if (!(length > 0.0) || !std::isfinite(length)) key = 1;
  // The four decorated patterns have no linetype of their own: they draw continuous.
  if (key >= 32 && key <= 35) key = 1;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  OdSmartPtr<OdDbSymbolTable> table = openAs<OdDbSymbolTable>(database->idOfLinetypeTable(), OdDb::kForWrite);
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  // Numbers from 36 up carry their own weights in the rendition and have no fixed name, so the
  // record gets the next free name built on LineType.
  if (key >= 36) {
    const auto& weights = r.m_dash_pattern.m_weights;
    addLinetypeDashes(record.get(), weights.data(), int(weights.size()), length);
    record->setRecordName(nextFreeName(OdString(OD_T("LineType")), database->idOfLinetypeTable(), 1));
  } else {
    // A key outside the table, a negative one included, falls back to CONTINUOUS, so the table is
    // never read out of bounds.
    const OdString name(key >= 0 && key < 32 ? kLinePatterns[key].name : OD_T("CONTINUOUS"));
    const OdDbObjectId existing = table->lookupId(name.isEmpty() ? OdString(OD_T("CONTINUOUS")) : name);
    // A linetype of that name already in the drawing is used with the dashes it has, and is cached
    // so that the table is not searched for it again.
    if (!existing.isNull()) {
      cache[key] = existing;
      return existing;
    }
    addBuiltInDashes(record.get(), key, length);
    record->setRecordName(name);
  }
  const OdDbObjectId id = table->addRecord(record.get());
  cache[key] = id;
  return id;
}

// ---------------------------------------------------------------------------------------------
// The sink.

void DwfEntitySink::makeLayoutCurrent(const OdDbObjectId& layoutId) {
  // The id is stored only after the database has switched, so openCurrentLayout does not hand out
  // a layout whose activation threw.
  importer->database->activateLayout(layoutId);
  currentLayoutId = layoutId;
}

void DwfEntitySink::setTargetBlock(const OdDbObjectId& blockId) {
  // The old block is let go before the new one is opened: the same block may be asked for again
  // while still open for writing. If opening throws, the sink is left with no target rather than
  // the old one.
  targetBlock = nullptr;
  targetBlock = openAs<OdDbBlockTableRecord>(blockId, OdDb::kForWrite);
}

// Takes a block the caller already has open, with no lookup by id; it must be writable, since
// addWithRendition adds entities to it.
void DwfEntitySink::adoptTargetBlock(OdDbBlockTableRecord* block) { targetBlock = block; }

OdDbLayoutPtr DwfEntitySink::openCurrentLayout(OdDb::OpenMode mode) const {
  // Null means that no layout has been made current yet, so callers must test the result.
  if (currentLayoutId.isNull()) return OdDbLayoutPtr();
  return OdDbLayoutPtr::cast(currentLayoutId.fetchObjectOrThrow(mode).get());
}

OdInt32 DwfEntitySink::lineweightForRendition(WT_File& file) const {
  // A W2D line weight is a logical length: as wide on paper as the stream's plot info makes a unit,
  // else as the page's mapping does. Only a model space under the stream's own units has no paper;
  // there the weight is taken in the common resolution of 1/1200 inch per unit.
  const DwfCoordinateMapper& mapper = importer->mapper;
  const OdInt32 weight = file.rendition().m_line_weight;
  // The stream's plot info says how large a unit is on its paper.
  const WT_Plot_Info& plot = file.rendition().m_plot_info;
  // The length of the transform's first row is the size of one unit even when the plot is rotated.
  // The result is in millimetres: with inches and a row of (0.001, 0), a unit is 0.0254 mm, so a
  // weight of 10 gives 25.4 hundredths and lineweight 25.
  const double unit = std::hypot(plot.m_transform[0], plot.m_transform[1]) * (plot.m_units == 1 ? 1.0 : 25.4);
  // Plot info counts only with a real paper size and a usable unit; otherwise the page mapping
  // decides.
  if (plot.m_width > 0.0 && plot.m_height > 0.0 && unit > 0.0 && std::isfinite(unit))
    return nearestLineweight(weight * unit * 100.0);
  const bool onPaper =
      !mapper.useUnitsMatrix || targetBlock.isNull() || targetBlock->ownId() != importer->database->idOfModelSpace();
  if (onPaper && mapper.scale > 0.0) {
    // The mapped weight is in drawing units, millimetres or inches by MEASUREMENT. In an inch
    // drawing 0.01 becomes 25.4 and rounds to 25.
    const double hundredths = importer->database->getMEASUREMENT() ? 100.0 : 2540.0;
    return nearestLineweight(mapper.mapLength(weight) * hundredths);
  }
  // For example, a weight of 12 gives 25.32 and becomes 25.
  return nearestLineweight(weight * 2.11);
}

void applyW2dFillPattern(OdDbHatch* hatch, const WT_Rendition& rendition) {
  struct Row {
    const OdChar* name;
    bool turned;
    bool scaled;
  };
  static const Row kRows[] = {
      {OD_T("SOLID"), false, true}, {OD_T("SOLID"), false, false},  {OD_T("SQUARE"), false, false},
      {OD_T("NET"), false, true},   {OD_T("ANSI37"), false, false}, {OD_T("LINE"), false, true},
      {OD_T("ANSI31"), true, true}, {OD_T("ANSI31"), false, true},  {OD_T("DOTS"), false, false},
      {OD_T("LINE"), true, true},   {OD_T("SOLID"), false, false}};
  const int id = rendition.m_fill_pattern;
  // The pattern number picks the row, and numbers outside 1 to 10 take row 0, a solid fill. Number
  // 9, for instance, is LINE turned a quarter, and 5 is the same pattern unturned.
  const Row& row = id >= 1 && id <= 10 ? kRows[id] : kRows[0];
  try {
    hatch->assignPattern(OdDbHatch::kPreDefined, OdString(row.name));
  } catch (const OdError&) {
    // A pattern the drawing's pattern files lack fills solid rather than losing the area.
    hatch->assignPattern(OdDbHatch::kPreDefined, OdString(OD_T("SOLID")));
    return;
  }
  // A solid fill refuses an angle or scale of its own.
  if (OdString(row.name) == OD_T("SOLID")) return;
  if (row.turned) hatch->assignPatternAngle(std::numbers::pi / 2);
  if (row.scaled && rendition.m_fill_pattern_scale >= 0.0) hatch->assignPatternScale(1.0);
}

// Rounds to the closest permitted lineweight, and a tie goes to the thinner one: 19 lies midway
// between 18 and 20 and gives 18. Values outside the table are clamped to its ends.
OdInt32 nearestLineweight(double x) {
  if (x <= 0.0) return 0;
  if (x >= 211.0) return 211;
  for (size_t i = 0; i + 1 < std::size(kLineweights); ++i) {
    const double a = kLineweights[i], b = kLineweights[i + 1];
    if (a <= x && x <= b) return x - a <= b - x ? OdInt32(a) : OdInt32(b);
  }
  // Only a NaN gets here, since it fails both clamps and every interval test.
  return 0;
}

void DwfEntitySink::addWithRendition(OdDbEntity* entity, WT_File& file) {
  // The target block must be set before this call. The entity joins it first, and its id then goes
  // to the group of the current object node, if one is selected.
  const OdDbObjectId id = targetBlock->addEntity(entity);
  if (!currentGroup.isNull()) currentGroup->appendEntity(id);
  WT_Rendition& r = file.rendition();
  if (!r.m_urls.empty()) {
    OdDbEntityHyperlinkPE& links = entityHyperlinkPE();
    // The stream's links are added to whatever collection the entity already has, and the whole
    // collection is then written back.
    OdDbHyperlinkCollectionPtr collection = links.hyperlinksOf(entity, false, true);
    if (!collection.isNull()) {
      for (const auto& url : r.m_urls)
        collection->addTail(w2dString(url.m_address), w2dString(url.m_friendly_name), OdString());
      links.setHyperlinks(entity, collection.get());
    }
  }
  OdCmColor color;
  if (!r.m_color_from_stream) {
    // 256 is the BYLAYER index: an entity drawn before the stream sets a colour follows its layer.
    color.setColorIndexValue(256);
  } else if (importer->boolProperty(OD_T("PreserveColorIndices")) && keepsIndex(r)) {
    color.setColorIndexValue(OdInt16(r.m_color_index));
  } else {
    color.setTrueColorRgb(OdUInt8(r.m_color >> 16), OdUInt8(r.m_color >> 8), OdUInt8(r.m_color));
  }
  entity->setColorFrom(color, true);
  // A DWFx page keeps its opacity in the colour's alpha byte (255 opaque).
  if (importer->isDwfx && r.m_color_from_stream && (r.m_color >> 24) < 255)
    entity->setTransparencyValue(0x02000000u | (r.m_color >> 24), true);
  if (!r.m_visible) entity->setVisibilityState(1, true);
  entity->setLinetypeById(importer->linetypes.linetypeForRendition(file), true);
  entity->setLineweightValue(lineweightForRendition(file), true);
  // A layer number that selectW2dLayer has not recorded leaves the entity on the layer it already
  // has.
  if (auto it = layers.find(r.m_layer_number); it != layers.end()) entity->setLayerById(it->second, true, false);
}

void DwfEntitySink::selectW2dLayer(OdInt32 number, const OdString& rawName) {
  OdDbDatabase* database = importer->database.get();
  // The first name given for a number holds; a later call with the same number only makes that
  // layer current again.
  if (auto it = layers.find(number); it != layers.end()) {
    database->setCLAYER(it->second);
    return;
  }
  OdDbObjectId layerId;
  // Layer 0 belongs to every drawing, so it is looked up under its own name and the table is
  // opened only for reading.
  if (rawName == OD_T("0")) {
    layerId = openAs<OdDbSymbolTable>(database->idOfLayerTable(), OdDb::kForRead)->lookupId(rawName);
  } else {
    OdSmartPtr<OdDbSymbolTable> table = openAs<OdDbSymbolTable>(database->idOfLayerTable(), OdDb::kForWrite);
    // A name the table refuses takes the host's name for what it generates, and the layer's number.
    const OdString fallback = makeAuditNameWithNumber(int(number), database->appServices());
    const OdString name = importer->drawingName(DwfNameKind::kLayer, rawName, fallback,
                                                [&](const OdString& n) { return table->containsName(n); });
    // A layer that already bears the final name is shared rather than duplicated, so two W2D
    // numbers can lead to one layer.
    layerId = table->lookupId(name);
    if (layerId.isNull()) {
      OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::newInstance();
      record->setRecordName(name);
      layerId = table->addRecord(record.get());
    }
  }
  // Without a layer neither the current layer nor the map changes, so a later call with this
  // number tries again.
  if (layerId.isNull()) return;
  database->setCLAYER(layerId);
  layers[number] = layerId;
}

void DwfEntitySink::selectObjectNode(OdInt32 number, const OdString& name) {
  // -1 ends the current node: entities added afterwards join no group.
  if (number == -1) {
    currentGroup = nullptr;
    return;
  }
  // A node the stream returns to reopens its own group, so objects drawn in separate runs end up
  // together.
  if (auto it = nodeGroups.find(number); it != nodeGroups.end()) {
    currentGroup = openAs<OdDbGroup>(it->second, OdDb::kForWrite);
    return;
  }
  OdDbDatabase* database = importer->database.get();
  const OdDbObjectId groupsId = database->idOfGroupDictionary(true);
  OdDbDictionaryPtr groups = openAs<OdDbDictionary>(groupsId, OdDb::kForWrite);
  OdString key = name;
  // Dictionary keys are unique, so an unnamed node or one whose name is taken gets a free name
  // built on Node, with the search starting at the node's number.
  if (key.isEmpty() || groups->hasName(key)) key = nextFreeDictionaryName(OdString(OD_T("Node")), groupsId, number);
  OdDbGroupPtr group = OdDbGroup::createObject();
  const OdDbObjectId groupId = groups->putEntry(key, group.get());
  group->setGroupName(key);
  group->setSelectable(true);
  nodeGroups[number] = groupId;
  // The group stays open for writing until another node is selected, and addWithRendition appends
  // to it meanwhile.
  currentGroup = group;
}

void DwfEntitySink::polylineFromPoints(const std::vector<WT_Logical_Point>& points, WT_File& file) {
  if (points.empty()) return;
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  addWithRendition(polyline.get(), file);
  const DwfCoordinateMapper& mapper = importer->mapper;
  for (size_t i = 0; i < points.size(); ++i) {
    const OdGePoint3d p = mapper.mapPoint(points[i]);
    // A bulge of 0 keeps each segment straight.
    polyline->insertVertexAt(OdUInt32(i), OdGeFlatPoint(p.x, p.y), 0.0, -1.0, -1.0);
  }
  // A lone point is entered twice, which gives the polyline a segment of zero length instead of a
  // single vertex.
  if (points.size() == 1) {
    const OdGePoint3d p = mapper.mapPoint(points[0]);
    polyline->insertVertexAt(1, OdGeFlatPoint(p.x, p.y), 0.0, -1.0, -1.0);
  }
}

}  // namespace TD_DWF_IMPORT

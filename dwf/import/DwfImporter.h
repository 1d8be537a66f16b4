#pragma once
// The DWF importer: one DWF, DWFx or W2D file into a drawing database. It holds the state that
// every W2D opcode action reaches: the coordinate mapper, the entity sink, the text styles, the
// image and linetype caches and the W3D segment states.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compat/dwf/DWFPackageReader.h"
#include "compat/dwf/WT_File.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/nongraphical/OdDbGroup.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "dwf/OdDwfImport.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxDictionary.h"

class OdDbEntity;
class OdDbHatch;
class OdDbLayout;
class OdDbHostAppProgressMeter;
class OdStreamBuf;
class OdDbBlockReference;
class TK_Text_Font;
class BStreamFileToolkit;
enum TK_Status : int;

namespace TD_DWF_IMPORT {

class DwfImporter;

// The kinds of name a package gives that the drawing holds: each has its own rules.
enum class DwfNameKind { kPage, kLayer, kView };

// A name the drawing takes made of one the package gives. Where the drawing will not take it as it
// stands (empty or blank, holding a character that kind of name may not hold, or, for `taken`, held
// already), the refused characters become "_", blanks at the ends are dropped, an empty one is the
// fallback, and a number follows where another holds the name; `why` then says what stood in the
// way, and is empty when the name is taken as it stands.
struct DwfNameMaker {
  static OdString make(DwfNameKind kind, const OdString& given, const OdString& fallback,
                       const std::function<bool(const OdString&)>& taken, std::u16string& why);
};
// The name in double quotes as a warning gives it, its control characters as escapes.
std::u16string dwfNameQuoted(const OdString& name);

// One page of a package as it is listed: read only when it is imported.
struct DwfListedPage {
  // As the drawing names it; the package's own name when the drawing took another.
  OdString name;
  OdString givenName;
  std::u16string renamedWhy;
  // Its section among the package's, or -1 for the package's 3D model (every model section).
  int section = -1;
  // The page's number among the package's 2D pages (from 0), or -1.
  int ePlotNumber = -1;
  std::string descriptorFailure;
};

// W2D logical coordinates to drawing coordinates, and the page's paper.
struct DwfCoordinateMapper {
  DwfImporter* importer = nullptr;
  OdInt32 pageUnits = 2;  // 0 inches, 1 millimetres, 2 not known yet
  double pageWidth = 0.0;
  double pageHeight = 0.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  double scale = 1.0;
  OdInt32 clipBox[4] = {0, 0, 0, 0};
  OdGeMatrix3d unitsMatrix;
  bool useUnitsMatrix = false;
  OdInt32 extents[4] = {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1};
  // The page's printable part as its section's paper gives it (min x, min y, max x, max y in
  // `clipUnits`), or empty.
  std::vector<double> pageClip;
  OdInt32 clipUnits = 1;
  // Where the graphics resource puts its logical points on the page's paper (in `placementUnits`):
  // a paper layout's drawing stands there rather than fitted to the sheet.
  OdGeMatrix3d placement;
  bool hasPlacement = false;
  OdInt32 placementUnits = 1;

  void resetExtents();
  bool extentsEmpty() const { return !(extents[0] < extents[2] && extents[1] < extents[3]); }
  OdGePoint3d mapPoint(const WT_Logical_Point& point) const;
  double mapLength(double length) const { return length * scale; }
  void addToExtents(const WT_Object& object, WT_File& file);
  void setPagePaper(double width, double height, OdInt32 units);
  void setupPagePlot(double width, double height, OdInt32 units);
  // The resource's 16 values (row by row, points as rows) as the placement; none when they are
  // missing or do not map the plane onto itself.
  void setPlacement(const std::vector<double>& transform, OdInt32 units);
  // A fixed page's placement: its resource's transform, or else the page reader's own scale of
  // WT_XAML_File::kLogicalPerPageUnit points to a page unit (1/96 inch).
  void setFixedPagePlacement(const std::vector<double>& transform, OdInt32 units);
  // Whether the placement puts logical points on a paper of that size (in the placement's units).
  bool placementFits(double width, double height) const;
  void fitExtentsToPaper();
  void centerOnPaper(double paperWidth, double paperHeight, OdInt32 extentsHeight, OdInt32 extentsWidth);
};

// Where entities go and what they carry from the W2D rendition.
struct DwfEntitySink {
  DwfImporter* importer = nullptr;
  OdDbGroupPtr currentGroup;
  std::map<OdInt32, OdDbObjectId> nodeGroups;
  OdSmartPtr<OdDbBlockTableRecord> targetBlock;
  std::map<OdInt32, OdDbObjectId> layers;
  OdDbObjectId currentLayoutId;

  void makeLayoutCurrent(const OdDbObjectId& layoutId);
  void setTargetBlock(const OdDbObjectId& blockId);
  void adoptTargetBlock(OdDbBlockTableRecord* block);
  OdSmartPtr<OdDbLayout> openCurrentLayout(OdDb::OpenMode mode) const;
  void addWithRendition(OdDbEntity* entity, WT_File& file);
  OdInt32 lineweightForRendition(WT_File& file) const;
  void selectW2dLayer(OdInt32 number, const OdString& name);
  void selectObjectNode(OdInt32 number, const OdString& name);
  void polylineFromPoints(const std::vector<WT_Logical_Point>& points, WT_File& file);
};

struct DwfTextStyleEntry {
  WT_Font font;
  OdDbTextStyleTableRecordPtr record;
  double heightFactor = 1.0;
};

struct DwfTextStyleList {
  DwfImporter* importer = nullptr;
  OdArray<DwfTextStyleEntry> entries;
  int current = -1;

  void selectW2dFont(const WT_Font& font);
  // A W3D text font as the W2D font it amounts to, made current.
  void w3dFontToW2dFont(const TK_Text_Font& font);
  void measureHeightFactor(DwfTextStyleEntry& entry);
  double textHeightFromW2d(double height) const;
};

struct DwfImageCache {
  DwfImporter* importer = nullptr;
  std::map<OdInt32, OdDbObjectId> definitions;
};

struct DwfLinetypeCache {
  DwfImporter* importer = nullptr;
  std::map<OdInt32, OdDbObjectId> linetypes;
  OdDbObjectId linetypeForRendition(WT_File& file);
};

struct W3dSegmentState {
  W3dSegmentState* parent = nullptr;
  OdGeMatrix3d modellingMatrix;
  double textHeight = 0.0;
  OdCmColor color;
  OdUInt32 colorMask = 0;
  OdUInt32 visibilityMask = 0;
  OdUInt32 visibilityValue = 0xFFFFFFFFu;
  OdArray<OdDbObjectId> entityIds;
  OdString name;
  OdDbObjectId blockId;
  int depth = 0;
  // The segment's place in the tree ("include library/part"), as included segments name it.
  OdString path;
};

// The progress of one resource read, as a share of the whole import.
class ProgressMonitor : public DWFCore::DWFMonitoredInputStream::Monitor {
 public:
  ProgressMonitor(size_t size, OdDbHostAppProgressMeter* meter, int pageCount)
      : m_size(size ? size : 1), m_meter(meter), m_factor(100.0 / (pageCount > 0 ? pageCount : 1)) {}
  void notify(size_t bytesRead) override {
    m_total += bytesRead;
    const int target = int(m_factor * double(m_total) / double(m_size));
    while (m_meter && m_steps < target) {
      m_meter->meterAdvance();
      ++m_steps;
    }
  }

 private:
  size_t m_size;
  size_t m_total = 0;
  OdDbHostAppProgressMeter* m_meter;
  double m_factor;
  int m_steps = 0;
};

class DwfImporter : public OdDwfImport {
 public:
  ODRX_DECLARE_MEMBERS(DwfImporter);
  DwfImporter();
  ~DwfImporter() override;

  OdUInt32 runImport() override;
  OdRxDictionaryPtr importProperties() override;
  OdUInt32 listPages(OdArray<OdString>& names) override;
  OdUInt32 importPage(OdUInt32 position, OdString& unread) override;

  // The steps of an import (public for the opcode actions and the tests).
  OdUInt32 importEPlotSections(DWFCore::DWFInputStream& stream, const OdString& password);
  // Opens the file or stream the properties name and lists its pages; 0 when it is listed (kept
  // until the properties name another), else runImport's result.
  OdUInt32 openListedInput();
  // Reads the package and lists its pages, each named once for all.
  OdUInt32 listPackagePages(DWFCore::DWFInputStream& stream, const OdString& password);
  // Reads one listed page into the database; the meter's share is one page of `pageCount`.
  OdUInt32 importListedPage(const DwfListedPage& page, OdDbHostAppProgressMeter* meter, int pageCount);
  OdUInt32 importBareW2d(OdStreamBuf* stream);
  // Lets go of what the import holds of its drawing (records, ids, caches), and of the drawing.
  void forgetDatabase(bool databaseToo = true);
  // The name the drawing gives one the package gives; a name it makes is said once in a warning.
  OdString drawingName(DwfNameKind kind, const OdString& given, const OdString& fallback,
                       const std::function<bool(const OdString&)>& taken);
  OdUInt32 readW2dStream(DWFCore::DWFInputStream& stream, bool measuring, double width, double height, OdInt32 units);
  OdUInt32 readW2dResources(DWFToolkit::DWFPackageReader& reader, DWFToolkit::DWFSection& section, const char* role,
                            double width, double height, OdInt32 units, OdDbHostAppProgressMeter* meter, int pageCount,
                            bool measuring);
  OdUInt32 readXamlResources(DWFToolkit::DWFPackageReader& reader, DWFToolkit::DWFSection& section, const char* role,
                             double width, double height, OdInt32 units, OdDbHostAppProgressMeter* meter, int pageCount,
                             bool measuring);
  OdUInt32 importW3dSection(DWFToolkit::DWFSection& section, OdDbHostAppProgressMeter* meter, int pageCount);
  // What of the W3D stream just read was left out: a warning when the model is drawn in part, an
  // OdError naming what it uses when nothing of it could be drawn.
  void reportW3dReading(const BStreamFileToolkit& tk, TK_Status status, const std::string& title);
  void importRasterOverlays(DWFToolkit::DWFPackageReader& reader, DWFToolkit::DWFSection& section);
  void resetState();
  OdUInt32 runW2dReader(DWFCore::DWFInputStream* stream, WT_File& file);
  void installW2dActions(WT_File& file);
  // Says on the host's log what of a page's stream was not read, when an opcode ended it early.
  void reportW2dStop(const WT_File& file);
  // Says on the host's log that the page is drawn without the graphics resource, and why.
  void reportUnreadResource(const std::string& name, const std::string& why);
  // Says on the host's log that the page is drawn without a part of it ("raster overlay",
  // "picture", ...) named as the package names it; `why` follows the name ("is not in the
  // package", "cannot be read: ..."). The first such part of a package is what its failure names
  // when none of its pages can be read.
  void reportUnreadPart(const std::string& kind, const std::string& name, const std::string& why);
  // The words that open a warning about the current page.
  OdString currentPageWords() const;
  // A warning on the host's log, in words that say all of what was left out.
  void warn(const OdString& text) const;

  // Property reads.
  OdRxObjectPtr property(const OdChar* name) const;
  bool boolProperty(const OdChar* name) const;
  OdInt32 int32Property(const OdChar* name) const;
  void storeBackground(OdUInt32 windowsColor);

  // W3D.
  OdResult addW3dEntity(OdDbEntity* entity, OdUInt32 kindBits);
  // Whether block `from` holds `to`, itself or through the blocks it inserts.
  bool w3dBlockReaches(const OdDbObjectId& from, const OdDbObjectId& to) const;

  OdDbDatabasePtr database;
  OdRxDictionaryPtr properties;
  OdArray<OdString> usedLayoutNames;
  // The same names, looked up without a walk over all of them.
  std::set<OdString> usedLayoutNameIndex;
  bool isDwfx = false;
  DwfCoordinateMapper mapper;
  bool measuring = true;
  DwfEntitySink sink;
  DwfTextStyleList textStyles;
  DwfImageCache images;
  DwfLinetypeCache linetypes;
  bool suppressMetadata = true;
  // The page's paper colour (red in byte 2, blue in byte 0), as the last Background stored says.
  OdUInt32 pageColor = 0xFFFFFF;
  std::map<OdString, W3dSegmentState> w3dSegments;
  W3dSegmentState* currentW3dSegment = nullptr;
  // The blocks each W3D segment block inserts.
  std::map<OdDbObjectId, std::set<OdDbObjectId>> w3dIncludes;
  // The segment blocks by their place in the tree; the source of the model space view (0 none
  // yet, 1 a camera, 2 a view); the entities the model being read drew.
  std::map<OdString, OdDbObjectId> w3dSegmentPaths;
  int w3dViewSource = 0;
  size_t w3dDrawn = 0;
  // The package resource being read, its role and part name; empty for a bare W2D stream.
  std::string resourceRole, resourceName;
  // Of the package's pages: whether any content was read (a graphics resource opened, an image,
  // a model), and why the first part that could not be read was not, as the package's failure says
  // it when nothing was.
  bool packageContentRead = false;
  OdString packageFailure;
  // The page's graphics resources that a measuring pass could not read: its drawing passes leave
  // them out.
  std::set<std::string> unreadResources;
  // The names made for the page's layers and views, by the name the package gives.
  std::map<OdString, OdString> madeNames[2];

  // The input listed last: its stream, the package read from it and its pages, kept so that each
  // page is read alone without reading the package again.
  struct ListedInput;
  std::unique_ptr<ListedInput> listed;
};

// Why a part could not be extracted, in words that follow its name: "is not in the package", or
// "cannot be read: " and the reason.
std::string extractionFailure(const DWFCore::DWFException& error, const std::string& partName);

// The importer an action's reader carries.
inline DwfImporter& importerOf(WT_File& file) { return *static_cast<DwfImporter*>(file.user_data()); }

// Names made of a prefix and a number ("%ls%d", at most 20 characters) that the table or
// dictionary does not hold yet, counting up from `first`.
OdString nextFreeName(const OdString& prefix, const OdDbObjectId& symbolTableId, OdInt32 first);
OdString nextFreeDictionaryName(const OdString& prefix, const OdDbObjectId& dictionaryId, OdInt32 first);
// The W2D text as an engine string, and with the characters a record name may not hold as "_".
OdString w2dString(const std::u16string& text);
OdString sanitizeW2dName(const std::u16string& text);
// The characters a W2D layer, view or node name may not hold beyond those a table's names may not.
bool refusedInW2dName(char16_t c);
OdUInt32 exchangeRedBlue(OdUInt32 color);

// Layout of a page.
// The page's name as the package gives it: its layout name, else its section's title, else
// "Page" and its number (from 1; 0 gives none); a name among the used ones gives way to the section's
// name, and that too to none.
OdString pageLayoutName(const DWFToolkit::DWFSection& section, const OdArray<OdString>& usedNames, int pageNumber = 0);
// The same for a page being listed, whose name the drawing then takes: one it cannot take, or one
// that an earlier page took, gives way to one it can (DwfNameMaker), with what it was and why.
void namePageLayout(const DWFToolkit::DWFSection& section, const std::set<OdString>& usedUpperNames, int pageNumber,
                    DwfListedPage& page);
void activatePageLayout(OdArray<OdString>& usedNames, OdString name, OdDbDatabase* database, DwfEntitySink& sink);
OdDbObjectId addViewportToLayout(DwfImporter& importer);

// Linetype dashes.
void addLinetypeDashes(class OdDbLinetypeTableRecord* record, const OdInt16* weights, int count, double patternLength);
void addBuiltInDashes(class OdDbLinetypeTableRecord* record, int patternId, double patternLength);
// What the cache of linetypeForW2dPattern is asked with: the pattern number that the length left
// (a length that is not positive asks for the continuous linetype), or first the pattern number as
// the stream gives it, so that a pattern keeps the linetype it got first in the stream whatever its
// length becomes (the underlay's drawing).
enum class W2dLinetypeKey { kAfterLength, kPatternNumber };
// The linetype of the rendition's line or dash pattern of that length in the database, made
// when the database lacks it; the cache maps pattern numbers to what was found.
OdDbObjectId linetypeForW2dPattern(OdDbDatabase* database, const WT_Rendition& rendition, double length,
                                   std::map<OdInt32, OdDbObjectId>& cache,
                                   W2dLinetypeKey asked = W2dLinetypeKey::kAfterLength);
// The hatch pattern of the rendition's fill pattern, with its angle and scale.
void applyW2dFillPattern(OdDbHatch* hatch, const WT_Rendition& rendition);
// Reads the W2D file from the stream through the stream actions.
void attachW2dInput(WT_File& file, DWFCore::DWFInputStream* stream);
// The standard lineweight (hundredths of a millimetre) nearest to x; halfway goes to the lower.
OdInt32 nearestLineweight(double x);
// A new hatch with the rendition's properties and fill pattern, appended to the target block; null
// when hatches are not available.
OdSmartPtr<OdDbHatch> hatchForRendition(WT_File& file);

// The outline of a triangle strip: the even points going out, the odd ones coming back.
std::vector<WT_Logical_Point> stripOutline(const std::vector<WT_Logical_Point>& points);

// The W2D opcode actions, by kind of object.
void installTextActions(WT_File& file);
void installFillActions(WT_File& file);
void installShapeActions(WT_File& file);
void installViewActions(WT_File& file);

// W3D segments and geometry.
void initW3dSegmentState(W3dSegmentState& state, const OdString& name, W3dSegmentState* parent);
// The unit normal of a polygon, from the fan of its first corner; zero for a degenerate one.
OdGeVector3d polygonNormal(int count, const OdGePoint3d* points);
// Explodes the reference into the block and moves the parts by the matrix, exploding further
// what cannot take it; the reference is erased.
void transformOrExplode(OdDbBlockTableRecord* block, OdDbBlockReference* reference, const OdGeMatrix3d& matrix);

// Images.
// `decoded`, when given, says whether the raster services decoded the data (true without them:
// the picture is not at fault).
OdDbObjectId createEmbeddedImageDef(OdDbDatabase* database, OdStreamBuf* data, OdInt32 width, OdInt32 height,
                                    bool nameItself, bool* decoded = nullptr);
void importW2dImage(const WT_Image& image, OdInt32 identifier, WT_File& file);
// The W2D image as an image file: its own bytes when they are one (JPEG, PNG), else a TIFF around
// Group 4 data or a BMP around the pixels; empty when the pixels are short.
std::vector<OdUInt8> encodedW2dImage(const WT_Image& image);
OdSmartPtr<OdStreamBuf> memoryStreamOf(const std::vector<OdUInt8>& bytes);
// The W2D image as an image file in a memory stream of 2048-byte pages, rewound; empty when the
// pixels are short.
OdSmartPtr<OdStreamBuf> buildDwfImageStream(const WT_Image& image);
// The image the raster services decode from the stream; null without them or for bad data.
OdGiRasterImagePtr decodeImageStream(OdStreamBuf* stream);
// Whether the raster services module can be loaded.
bool haveRasterServices();

}  // namespace TD_DWF_IMPORT

// DWFx pages: the XAML reader's objects, the part resolver, and whole packages imported.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compat/dwf/DWFPackageReader.h"
#include "compat/dwf/WT_XAML_File.h"
#include "entities/raster/OdDbRasterImage.h"
#include "text/mtext/OdDbMText.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "database/entity/OdDbEntity.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "app/DwfImporterAccess.h"
#include "dwf/OdDwfImport.h"
#include "dwf/import/DwfEmbeddedImages.h"
#include "dwf/import/DwfXamlAccess.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "app/CRastovaApp.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"

namespace dwf_page_graphics_test {

// A real 3 x 2 PNG, red.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08\x02\x00"
    "\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x41\x0c\x70\x16\x00\x41"
    "\xd2\x05\xfb\x87\xf0\xb9\x48\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    73);

// Wraps body in a FixedPage root and puts it in unescaped, so body must be ready XML. Width and
// height are in page units. Since y turns over on the way to logical points, the height decides
// the expected y: at the default 600, page y 10 comes out as (600 - 10) * 100 = 59000.
std::string fixedPage(const std::string& body, int width = 800, int height = 600) {
  return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" xmlns:x=\"http://schemas.microsoft.com/"
         "xps/2005/06/resourcedictionary-key\" Width=\"" +
         std::to_string(width) + "\" Height=\"" + std::to_string(height) + "\" xml:lang=\"en-US\">" + body +
         "</FixedPage>";
}

// Parts by name; a name the map lacks is missing.
class MapMaterializer : public WT_OpcResourceMaterializer {
 public:
  std::map<std::string, std::string> parts;
  // Names in the order they were asked for, misses and repeats included, so a test can see whether
  // a part was fetched again.
  std::vector<std::string> asked;
  int getPartInputStream(const std::string& name, std::unique_ptr<DWFCore::DWFInputStream>* stream) override {
    // Recorded before the lookup, so that a request for a part the map lacks is listed too.
    asked.push_back(name);
    const auto it = parts.find(name);
    // On a miss *stream is left untouched. 17 is also what the importer's own resolver returns for
    // a missing part, as PartNamesResolveAgainstTheSection checks.
    if (it == parts.end()) return 17;
    *stream =
        std::make_unique<DWFCore::DWFBufferInputStream>(std::vector<uint8_t>(it->second.begin(), it->second.end()));
    return 0;
  }
};

// What one read of a page gave. The three vectors run in parallel: index i in types, objects and
// renditions is the same reported object. They stay empty when opening failed.
struct ReadPage {
  WT_Result opened = WT_Result::Success;
  std::vector<WT_Type> types;
  // Copies owned here, so they outlive the reader. An entry is null for a type that collect does
  // not copy, so look at types[i] before using objects[i].
  std::vector<std::unique_ptr<WT_Object>> objects;
  std::vector<WT_Rendition> renditions;  // as each object was reported
};

// Collects every object the reader reports, with the rendition at that moment.
WT_Result collect(WT_Object& object, WT_File& file);

struct Collector {
  ReadPage* page;
};

// Copies the object as a T. The downcast is unchecked: the caller must have matched T to
// object_type() first, as the switch in collect does.
template <class T>
std::unique_ptr<WT_Object> copyOf(const WT_Object& o) {
  return std::make_unique<T>(static_cast<const T&>(o));
}

// The action set for each object type. It expects file.user_data() to be the ReadPage under
// construction, and pushes exactly one entry to each of its three vectors per call, which keeps
// their indexes together.
WT_Result collect(WT_Object& object, WT_File& file) {
  auto* page = static_cast<ReadPage*>(file.user_data());
  page->types.push_back(object.object_type());
  // Taken before the object's own process step runs, so it holds the colour, fill and line weight
  // in force when the object was reported.
  page->renditions.push_back(file.rendition());
  switch (object.object_type()) {
    // Both kinds are copied as the same point set class, which is why pointsAt serves polylines
    // and polygons alike.
    case WT_Type::Polyline:
    case WT_Type::Polygon: page->objects.push_back(copyOf<WT_Point_Set>(object)); break;
    case WT_Type::Contour_Set: page->objects.push_back(copyOf<WT_Contour_Set>(object)); break;
    case WT_Type::Text: page->objects.push_back(copyOf<WT_Text>(object)); break;
    case WT_Type::Font: page->objects.push_back(copyOf<WT_Font_Object>(object)); break;
    case WT_Type::Image:
    case WT_Type::PNG_Group4_Image: page->objects.push_back(copyOf<WT_Image>(object)); break;
    // A null keeps the indexes of objects in step with types and renditions.
    default: page->objects.push_back(nullptr); break;
  }
  // The object still gets its normal processing after being recorded, and the result of that is
  // what the reader sees.
  return object.process(file);
}

// Reads one page from memory and returns what it reported. The stream, materializer and part name
// are set before open(), the user data and actions after it. pagePart matters where image sources
// are relative, because they resolve against its folder.
ReadPage readPage(const std::string& xaml, WT_OpcResourceMaterializer* parts = nullptr,
                  const std::string& pagePart = "Documents/1/Pages/1.fpage") {
  ReadPage page;
  DWFCore::DWFBufferInputStream stream(std::vector<uint8_t>(xaml.begin(), xaml.end()));
  WT_XAML_File file;
  file.set_file_mode(WT_File::File_Read);
  file.set_xaml_stream(&stream);
  file.set_materializer(parts);
  file.set_page_part_name(pagePart);
  page.opened = file.open();
  // An early return, so the caller finds the failure in opened and nothing in the vectors.
  if (page.opened != WT_Result::Success) return page;
  file.set_user_data(&page);
  // Registers collect for the whole range of types, so an object a test did not expect also shows
  // up in types and breaks the comparison.
  for (int t = 0; t < int(WT_Type::Count); ++t) file.set_action(WT_Type(t), collect);
  // The loop stops at the first result other than Success, be it the end of the page or an error.
  // A test therefore judges a read by the objects collected, as opened speaks only for open().
  while (file.get_next_object() == WT_Result::Success) {
  }
  file.close();
  return page;
}

// Valid only for an index whose type is Polyline or Polygon. Other entries may be null or of
// another class, and the cast does not check.
const WT_Point_Set& pointsAt(const ReadPage& page, size_t i) {
  return static_cast<const WT_Point_Set&>(*page.objects[i]);
}

// Compares the exact sequence of types, so an extra object, a missing one or a changed order (the
// fill before its stroke, the font before its text) fails alike.
TEST(DwfXamlReaderTest, PageElementsBecomeW2dObjects) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<WT_Type> types;
  };
  // The cases with an empty list matter as much as the others: nothing at all may be reported, not
  // even a font or an empty point set. In the case of unreadable numbers the first path gives
  // nothing and the one polyline is the second path's, which shows that reading went on.
  const std::vector<Case> cases = {
      {"a stroked open path is a polyline",
       "<Path Data=\"M 10,10 L 100,10 100,50\" Stroke=\"#FF000000\"/>",
       {WT_Type::Polyline}},
      {"a filled path is a polygon, its stroke a polyline after it",
       "<Path Data=\"M 10,10 L 100,10 100,50 Z\" Fill=\"#FF00FF00\" Stroke=\"#FF0000FF\"/>",
       {WT_Type::Polygon, WT_Type::Polyline}},
      {"a filled path of two figures is a contour set",
       "<Path Data=\"M 0,0 L 100,0 100,100 0,100 Z M 20,20 L 80,20 80,80 Z\" Fill=\"#FF808080\"/>",
       {WT_Type::Contour_Set}},
      {"a transparent brush paints nothing", "<Path Data=\"M 0,0 L 10,10\" Stroke=\"#00000000\"/>", {}},
      {"a path without a brush paints nothing", "<Path Data=\"M 0,0 L 10,10\"/>", {}},
      {"a glyph run is a font and a text",
       "<Glyphs OriginX=\"20\" OriginY=\"40\" FontRenderingEmSize=\"12\" FontUri=\"/Resources/Arial.ttf\" "
       "UnicodeString=\"Plan\" Fill=\"#FF000000\"/>",
       {WT_Type::Font, WT_Type::Text}},
      {"the element form of a geometry",
       "<Path Stroke=\"#FF000000\"><Path.Data><PathGeometry><PathFigure StartPoint=\"0,0\" IsClosed=\"true\">"
       "<PolyLineSegment Points=\"10,0 10,10\"/></PathFigure></PathGeometry></Path.Data></Path>",
       {WT_Type::Polyline}},
      {"a geometry and a brush from the page's resources",
       "<FixedPage.Resources><ResourceDictionary><PathGeometry x:Key=\"g\" Figures=\"M 0,0 L 5,5 10,0 Z\"/>"
       "<SolidColorBrush x:Key=\"b\" Color=\"#FFFF0000\"/></ResourceDictionary></FixedPage.Resources>"
       "<Path Data=\"{StaticResource g}\" Fill=\"{StaticResource b}\"/>",
       {WT_Type::Polygon}},
      {"a canvas of opacity zero hides what it holds",
       "<Canvas Opacity=\"0\"><Path Data=\"M 0,0 L 10,10\" Stroke=\"#FF000000\"/></Canvas>",
       {}},
      {"unreadable numbers end the figure, not the page",
       "<Path Data=\"M 0,0 L x,y\" Stroke=\"#FF000000\"/><Path Data=\"M 0,0 L 5,5\" Stroke=\"#FF000000\"/>",
       {WT_Type::Polyline}},
      {"coordinates beyond the logical range are dropped", "<Path Data=\"M 0,0 L 1e300,0\" Stroke=\"#FF000000\"/>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadPage page = readPage(fixedPage(c.body));
    ASSERT_EQ(page.opened, WT_Result::Success);
    EXPECT_EQ(page.types, c.types);
  }
}

TEST(DwfXamlReaderTest, CoordinatesColoursAndFontsAreMapped) {
  const std::string body =
      "<Canvas RenderTransform=\"2,0,0,2,10,0\">"
      "<Path Data=\"M 0,0 L 100,0 100,50 Z\" Fill=\"#80112233\" Stroke=\"#FF445566\" StrokeThickness=\"0.5\"/>"
      "</Canvas>"
      "<Glyphs OriginX=\"100\" OriginY=\"500\" FontRenderingEmSize=\"20\" RenderTransform=\"0,-1,1,0,0,0\" "
      "FontUri=\"/Resources/0A1B2C3D-0000-1111-2222-333344445555.odttf\" UnicodeString=\"{}{x}\" Fill=\"#FF000000\"/>";
  const ReadPage page = readPage(fixedPage(body, 800, 600));
  // In order: the polygon and the outline of the path, then the font and the text of the glyph
  // run. The indexes below rest on this.
  ASSERT_EQ(page.types.size(), 4u);
  // y turns up from the page's foot; 100 logical units per page unit.
  const WT_Point_Set& polygon = pointsAt(page, 0);
  ASSERT_EQ(polygon.count(), 3);
  // The canvas maps x to 2x + 10 and y to 2y. The corner (0,0) goes to (10,0), then to 10 * 100 =
  // 1000 and (600 - 0) * 100 = 60000.
  EXPECT_EQ(polygon.points()[0], (WT_Logical_Point{1000, 60000}));
  EXPECT_EQ(polygon.points()[1], (WT_Logical_Point{21000, 60000}));
  // The corner (100,50) goes to (210,100) on the page, then to 21000 and (600 - 100) * 100 =
  // 50000.
  EXPECT_EQ(polygon.points()[2], (WT_Logical_Point{21000, 50000}));
  EXPECT_TRUE(page.renditions[0].m_fill);
  // The alpha of the brush stays in the top byte of the colour; it is neither dropped nor blended.
  EXPECT_EQ(page.renditions[0].m_color, 0x80112233u);
  // The closed stroke returns to its start; its width is scaled with the canvas: one page unit,
  // 0.2646 mm, is 12.5 line weight units of 2.11 hundredths of a millimetre, whatever the page's
  // logical units.
  const WT_Point_Set& outline = pointsAt(page, 1);
  // Three corners and the first one again. The filled polygon above is not closed that way and has
  // three.
  ASSERT_EQ(outline.count(), 4);
  EXPECT_EQ(outline.points()[3], outline.points()[0]);
  EXPECT_FALSE(page.renditions[1].m_fill);
  EXPECT_EQ(page.renditions[1].m_color, 0xFF445566u);
  // 26.46 / 2.11 is about 12.54, which rounds up to 13.
  EXPECT_EQ(page.renditions[1].m_line_weight, 13);
  // An obfuscated font part says nothing of the face; the run is turned a quarter up.
  const auto& font = static_cast<const WT_Font_Object&>(*page.objects[2]).m_font;
  EXPECT_EQ(font.m_name, u"Arial");
  // The em size of 20 page units times 100.
  EXPECT_EQ(font.m_height, 2000);
  // Rotation counts 65536 steps to the full turn, so a quarter is 16384.
  EXPECT_EQ(font.m_rotation, 16384);
  const auto& text = static_cast<const WT_Text&>(*page.objects[3]);
  // The leading {} is XAML's escape for a string that itself begins with a brace. It is removed
  // and the rest is kept as written.
  EXPECT_EQ(text.m_string, u"{x}");
  // The matrix sends (x,y) to (y,-x), so the origin (100,500) becomes (500,-100): 500 * 100 =
  // 50000 across and (600 + 100) * 100 = 70000 up. A point above the page's top edge is kept, not
  // clamped.
  EXPECT_EQ(text.m_position, (WT_Logical_Point{50000, 70000}));
}

// Clips keep what lies inside them: strokes are cut at the edge, fills cut to it, glyph runs that
// start outside are left out; a clip inside a clip narrows it, one that cannot be read clips nothing.
TEST(DwfXamlReaderTest, ClipsKeepWhatLiesInside) {
  using Points = std::vector<WT_Logical_Point>;
  struct Case {
    const char* what;
    std::string body;
    std::vector<Points> objects;  // points of each point set, page height 100 (y up from 10000)
  };
  // Covers page units 0 to 50 both ways. On a page 100 high that is x 0 to 5000 and y 5000 to
  // 10000 in logical points.
  const std::string square = "Clip=\"M 0,0 L 50,0 50,50 0,50 Z\"";
  // Points are compared in order, so the cases also fix the direction of a run and the corner a
  // cut fill starts from. For the moved canvas, the clip covers x 10 to 60 and the path runs from
  // 10 to 110, leaving 1000 to 6000. For the triangle, the slanted side is x + y = 100, so a
  // stroke at y = 20 ends at x = 80, or 8000.
  const std::vector<Case> cases = {
      {"a stroke leaving the clip ends at its edge",
       "<Canvas " + square + "><Path Data=\"M 10,10 L 100,10\" Stroke=\"#FF000000\"/></Canvas>",
       {{{1000, 9000}, {5000, 9000}}}},
      {"a stroke through the clip keeps its inner run",
       "<Path " + square + " Data=\"M -10,20 L 100,20\" Stroke=\"#FF000000\"/>",
       {{{0, 8000}, {5000, 8000}}}},
      {"a stroke that leaves and comes back is two runs",
       "<Canvas " + square + "><Path Data=\"M 10,10 L 80,10 80,40 10,40\" Stroke=\"#FF000000\"/></Canvas>",
       {{{1000, 9000}, {5000, 9000}}, {{5000, 6000}, {1000, 6000}}}},
      {"a stroke outside draws nothing",
       "<Canvas " + square + "><Path Data=\"M 60,60 L 90,90\" Stroke=\"#FF000000\"/></Canvas>",
       {}},
      {"a fill is cut to the clip",
       "<Canvas " + square + "><Path Data=\"M 25,25 L 75,25 75,75 25,75 Z\" Fill=\"#FF000000\"/></Canvas>",
       {{{5000, 5000}, {2500, 5000}, {2500, 7500}, {5000, 7500}}}},
      {"a clip within a clip narrows it",
       "<Canvas " + square +
           "><Canvas Clip=\"M 20,0 L 90,0 90,90 20,90 Z\">"
           "<Path Data=\"M 0,10 L 100,10\" Stroke=\"#FF000000\"/></Canvas></Canvas>",
       {{{2000, 9000}, {5000, 9000}}}},
      {"the clip moves with the canvas",
       "<Canvas RenderTransform=\"1,0,0,1,10,0\" " + square +
           "><Path Data=\"M 0,10 L 100,10\" Stroke=\"#FF000000\"/>"
           "</Canvas>",
       {{{1000, 9000}, {6000, 9000}}}},
      {"a triangular clip cuts a stroke at its slanted side",
       "<Canvas Clip=\"M 0,0 L 100,0 0,100 Z\"><Path Data=\"M 10,20 L 100,20\" Stroke=\"#FF000000\"/></Canvas>",
       {{{1000, 8000}, {8000, 8000}}}},
      {"a fill is cut to a triangle",
       "<Canvas Clip=\"M 0,0 L 100,0 0,100 Z\"><Path Data=\"M 50,0 L 100,0 100,50 50,50 Z\" "
       "Fill=\"#FF000000\"/></Canvas>",
       {{{5000, 10000}, {10000, 10000}, {5000, 5000}}}},
      {"a stroke crosses the notch of an L-shaped clip in two runs",
       "<Canvas Clip=\"M 0,0 L 20,0 20,80 100,80 100,100 0,100 Z\"><Path Data=\"M 10,50 L 60,50 60,90\" "
       "Stroke=\"#FF000000\"/></Canvas>",
       {{{1000, 5000}, {2000, 5000}}, {{6000, 2000}, {6000, 1000}}}},
      {"a stroke through a clip with a hole is cut around the hole",
       "<Canvas Clip=\"M 0,0 L 100,0 100,100 0,100 Z M 25,25 L 75,25 75,75 25,75 Z\"><Path Data=\"M 0,50 L 100,50\" "
       "Stroke=\"#FF000000\"/></Canvas>",
       {{{0, 5000}, {2500, 5000}}, {{7500, 5000}, {10000, 5000}}}},
      {"an unreadable clip clips nothing",
       "<Canvas Clip=\"M x\"><Path Data=\"M 10,10 L 100,10\" Stroke=\"#FF000000\"/></Canvas>",
       {{{1000, 9000}, {10000, 9000}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadPage page = readPage(fixedPage(c.body, 100, 100));
    ASSERT_EQ(page.opened, WT_Result::Success);
    std::vector<Points> got;
    // dynamic_cast of a null entry gives null, so objects that were not copied are passed over. A
    // contour set is passed over as well and would show up as a missing object.
    for (const auto& object : page.objects)
      if (const auto* set = dynamic_cast<const WT_Point_Set*>(object.get()))
        got.emplace_back(set->points(), set->points() + set->count());
    EXPECT_EQ(got, c.objects);
  }
  const ReadPage glyphs = readPage(fixedPage(
      "<Canvas " + square +
          "><Glyphs OriginX=\"60\" OriginY=\"20\" FontRenderingEmSize=\"5\" UnicodeString=\"out\" "
          "Fill=\"#FF000000\"/><Glyphs OriginX=\"20\" OriginY=\"20\" FontRenderingEmSize=\"5\" UnicodeString=\"in\" "
          "Fill=\"#FF000000\"/></Canvas>",
      100, 100));
  // The run at (60,20) lies right of the clip and leaves no font behind either; the pair seen here
  // belongs to the run at (20,20).
  ASSERT_EQ(glyphs.types, (std::vector<WT_Type>{WT_Type::Font, WT_Type::Text}));
  EXPECT_EQ(static_cast<const WT_Text&>(*glyphs.objects[1]).m_string, u"in");
  // Fills under clips that are not convex keep what the clip covers, in pieces that together make
  // it: the arm of an L, a square's ring around the hole of a clip of two figures, both wings of a
  // bow tie.
  struct Area {
    const char* what;
    std::string clip;
    double x0, y0, x1, y1;  // the box every piece lies in
    // In square logical units, so one square page unit counts as 10000.
    double area;
    std::pair<double, double> outside;  // a point no piece may hold
  };
  // The fill spans x 40 to 100 over the whole page height. For the bow tie, its right wing is a
  // triangle of 50 * 100 / 2 = 2500 square page units. The left wing reaches past x = 40 only with
  // its tip, 10 wide and 20 high, which adds 100: together 2600, times 10000.
  const std::vector<Area> areas = {
      {"an L-shaped clip",
       "M 0,0 L 20,0 20,80 100,80 100,100 0,100 Z",
       4000,
       0,
       10000,
       2000,
       6000.0 * 2000.0,
       {5000, 5000}},
      {"a clip with a hole",
       "M 0,0 L 100,0 100,100 0,100 Z M 25,25 L 75,25 75,75 25,75 Z",
       4000,
       0,
       10000,
       10000,
       6000.0 * 10000.0 - 3500.0 * 5000.0,
       {5000, 5000}},
      {"a clip that crosses itself (a bow tie)",
       "M 0,0 L 100,100 100,0 0,100 Z",
       4000,
       0,
       10000,
       10000,
       2600.0 * 10000.0,
       {6000, 8000}},
  };
  for (const Area& c : areas) {
    SCOPED_TRACE(c.what);
    const ReadPage page = readPage(fixedPage("<Canvas Clip=\"" + c.clip +
                                                 "\"><Path Data=\"M 40,0 L 100,0 100,100 40,100 Z\" "
                                                 "Fill=\"#FF000000\"/></Canvas>",
                                             100, 100));
    // Gathers the outlines of point sets and contour sets alike, since a cut fill may be reported
    // as either.
    std::vector<std::vector<WT_Logical_Point>> pieces;
    for (const auto& object : page.objects) {
      if (const auto* set = dynamic_cast<const WT_Point_Set*>(object.get()))
        pieces.emplace_back(set->points(), set->points() + set->count());
      if (const auto* contours = dynamic_cast<const WT_Contour_Set*>(object.get())) {
        // Start of the current contour in m_points. The contours lie there one after another, with
        // their lengths in m_counts.
        size_t at = 0;
        for (int32_t count : contours->m_counts) {
          // Checked before slicing, because counts that add up to more than the points stored
          // would take the iterators past the end.
          ASSERT_LE(at + size_t(count), contours->m_points.size());
          pieces.emplace_back(contours->m_points.begin() + long(at),
                              contours->m_points.begin() + long(at + size_t(count)));
          at += size_t(count);
        }
      }
    }
    // Without this, a fill that vanished would pass the per-piece checks below by having no pieces
    // to check.
    ASSERT_FALSE(pieces.empty());
    double area = 0.0;
    for (const auto& piece : pieces) {
      double own = 0.0;
      bool inside = false;
      // j trails i and starts at the last point, so the closing edge is included. For an empty
      // piece j wraps round, but the loop body never runs.
      for (size_t i = 0, j = piece.size() - 1; i < piece.size(); j = i++) {
        const WT_Logical_Point& p = piece[i];
        const WT_Logical_Point& q = piece[j];
        EXPECT_TRUE(p.m_x >= c.x0 && p.m_x <= c.x1 && p.m_y >= c.y0 && p.m_y <= c.y1);
        // One term of the shoelace sum. Its sign depends on which way the piece turns.
        own += (double(q.m_x) * p.m_y - double(p.m_x) * q.m_y) / 2.0;
        // Even-odd test of the outside point: each edge crossing its height to the right of it
        // flips inside. An edge is considered only when its ends lie on different sides of that
        // height, so the division never has a zero divisor.
        if ((p.m_y > c.outside.second) != (q.m_y > c.outside.second) &&
            c.outside.first < double(q.m_x - p.m_x) * (c.outside.second - p.m_y) / double(q.m_y - p.m_y) + p.m_x)
          inside = !inside;
      }
      EXPECT_FALSE(inside);
      // Added as a magnitude, so pieces may turn either way. It also means that holes and overlaps
      // are not tolerated: a hole reported as a contour of its own would add to the sum instead of
      // reducing it, and its outer ring would contain the outside point.
      area += std::fabs(own);
    }
    // The slack of one square logical unit is for rounding; a piece lost or counted twice would
    // miss by far more.
    EXPECT_NEAR(area, c.area, 1.0);
  }
  // Inside the triangle's box but beyond its slanted side.
  const ReadPage slanted = readPage(fixedPage(
      "<Canvas Clip=\"M 0,0 L 100,0 0,100 Z\"><Glyphs OriginX=\"80\" OriginY=\"80\" FontRenderingEmSize=\"5\" "
      "UnicodeString=\"out\" Fill=\"#FF000000\"/></Canvas>",
      100, 100));
  EXPECT_TRUE(slanted.types.empty());
}

// Opacity of elements and brushes multiplies into the colour's alpha; what ends transparent is left out.
TEST(DwfXamlReaderTest, OpacityGoesIntoTheColoursAlpha) {
  struct Case {
    const char* what;
    std::string body;
    // The number of entries matters as well: an object hidden by its opacity must not appear at
    // all.
    std::vector<uint32_t> colors;  // of each object drawn
  };
  const std::string line = "Data=\"M 0,0 L 10,10\"";
  // Alpha is rounded to the nearest step: 0.5 * 255 = 127.5 gives 0x80, and 0.25 * 255 = 63.75
  // gives 0x40. In the brush case, 0x80 (128) times 0.5 is 64, again 0x40.
  const std::vector<Case> cases = {
      {"an opaque stroke", "<Path " + line + " Stroke=\"#FF102030\"/>", {0xFF102030u}},
      {"half a canvas's opacity",
       "<Canvas Opacity=\"0.5\"><Path " + line + " Stroke=\"#FF102030\"/></Canvas>",
       {0x80102030u}},
      {"nested opacities multiply",
       "<Canvas Opacity=\"0.5\"><Path Opacity=\"0.5\" " + line + " Stroke=\"#FF102030\"/></Canvas>",
       {0x40102030u}},
      {"a brush's opacity and its colour's alpha",
       "<Path " + line + "><Path.Stroke><SolidColorBrush Color=\"#80102030\" Opacity=\"0.5\"/></Path.Stroke></Path>",
       {0x40102030u}},
      {"an opacity written 0.0 hides", "<Path Opacity=\"0.0\" " + line + " Stroke=\"#FF102030\"/>", {}},
      {"a brush of opacity zero paints nothing",
       "<Path " + line + "><Path.Stroke><SolidColorBrush Color=\"#FF102030\" Opacity=\"0\"/></Path.Stroke></Path>",
       {}},
      {"an unreadable opacity is opaque, a negative one hides",
       "<Path Opacity=\"x\" " + line +
           " Stroke=\"#FF102030\"/>"
           "<Path Opacity=\"-2\" " +
           line + " Stroke=\"#FF102030\"/>",
       {0xFF102030u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadPage page = readPage(fixedPage(c.body));
    ASSERT_EQ(page.opened, WT_Result::Success);
    std::vector<uint32_t> colors;
    for (const WT_Rendition& r : page.renditions) colors.push_back(r.m_color);
    EXPECT_EQ(colors, c.colors);
  }
}

// With a page transform (logical to paper) the page's points come back as the logical points of
// its W2D form; a transform that cannot serve leaves the plain mapping.
TEST(DwfXamlReaderTest, ThePageTransformGivesLogicalPoints) {
  struct Case {
    const char* what;
    std::vector<double> transform;
    WT_Logical_Point first, second;
  };
  // An 8.5 x 11 inch page (816 x 1056 page units): a line from (96,96) to (192,96), one inch up
  // from the top's... y down, so (1, 10) to (2, 10) inches from the bottom left.
  const std::vector<Case> cases = {
      {"1200 points an inch", {1.0 / 1200, 0, 0, 1.0 / 1200, 0, 0}, {1200, 12000}, {2400, 12000}},
      {"moved and scaled", {1.0 / 1000, 0, 0, 1.0 / 1000, -1.0, 2.0}, {2000, 8000}, {3000, 8000}},
      {"turned a quarter", {0, 1.0 / 1200, -1.0 / 1200, 0, 0, 0}, {12000, -1200}, {12000, -2400}},
      {"identity: too coarse", {1, 0, 0, 1, 0, 0}, {9600, 96000}, {19200, 96000}},
      {"singular", {1.0 / 1200, 0, 1.0 / 1200, 0, 0, 0}, {9600, 96000}, {19200, 96000}},
      {"beyond the logical range", {1e-12, 0, 0, 1e-12, 0, 0}, {9600, 96000}, {19200, 96000}},
  };
  const std::string xaml = fixedPage("<Path Data=\"M 96,96 L 192,96\" Stroke=\"#FF000000\"/>", 816, 1056);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reader is set up by hand here because readPage has no way to pass a page transform.
    DWFCore::DWFBufferInputStream stream(std::vector<uint8_t>(xaml.begin(), xaml.end()));
    WT_XAML_File file;
    file.set_file_mode(WT_File::File_Read);
    file.set_xaml_stream(&stream);
    // Given before open(). 8.5 by 11 is the paper in inches, the same sheet as the 816 by 1056
    // page at 96 units an inch.
    file.set_page_transform(c.transform.data(), 8.5, 11.0, 1.0);
    ReadPage page;
    ASSERT_EQ(file.open(), WT_Result::Success);
    file.set_user_data(&page);
    for (int t = 0; t < int(WT_Type::Count); ++t) file.set_action(WT_Type(t), collect);
    while (file.get_next_object() == WT_Result::Success) {
    }
    ASSERT_EQ(page.types, (std::vector<WT_Type>{WT_Type::Polyline}));
    const WT_Point_Set& line = pointsAt(page, 0);
    ASSERT_EQ(line.count(), 2);
    EXPECT_EQ(line.points()[0], c.first);
    EXPECT_EQ(line.points()[1], c.second);
  }
}

TEST(DwfXamlReaderTest, ImageBrushesBecomeImagesOfTheirParts) {
  MapMaterializer parts;
  parts.parts["./Documents/1/Resources/red.png"] = kPng;
  // This part exists but cannot be decoded, a different path from missing.png, which the resolver
  // does not find at all.
  parts.parts["./Documents/1/Pages/photo.jpg"] = "not a picture";
  // A template with %s as the source. The path is the same rectangle as the viewport, so the image
  // fills it exactly.
  const std::string brush =
      "<Path Data=\"M 10,10 L 40,10 40,30 10,30 Z\"><Path.Fill><ImageBrush ImageSource=\"%s\" "
      "Viewbox=\"0,0,3,2\" ViewboxUnits=\"Absolute\" Viewport=\"10,10,30,20\" ViewportUnits=\"Absolute\"/>"
      "</Path.Fill></Path>";
  // Works on a copy of the template, so that it can be used again for the next source.
  auto withSource = [&](const std::string& source) {
    std::string b = brush;
    b.replace(b.find("%s"), 2, source);
    return b;
  };
  // The first two sources reach one part by different routes: ../ climbs from Documents/1/Pages,
  // the other starts at the package root. photo.jpg and missing.png resolve to the page's own
  // folder.
  const ReadPage page =
      readPage(fixedPage(withSource("../Resources/red.png") + withSource("/Documents/1/Resources/red.png") +
                         withSource("photo.jpg") + withSource("missing.png")),
               &parts, "Documents/1/Pages/1.fpage");
  // The same part named two ways is one image shown twice; undecodable and missing parts give none.
  ASSERT_EQ(page.types, (std::vector<WT_Type>{WT_Type::PNG_Group4_Image, WT_Type::PNG_Group4_Image}));
  const auto& image = static_cast<const WT_Image&>(*page.objects[0]);
  EXPECT_EQ(image.m_format, 12);
  EXPECT_EQ(image.m_columns, 3);
  EXPECT_EQ(image.m_rows, 2);
  // m_min is the lower left corner. The rectangle's bottom edge, page y 30, becomes (600 - 30) *
  // 100 = 57000, and its top edge, y 10, becomes 59000.
  EXPECT_EQ(image.m_min, (WT_Logical_Point{1000, 57000}));
  EXPECT_EQ(image.m_max, (WT_Logical_Point{4000, 59000}));
  // The shared identifier is what tells that both uses show one image.
  EXPECT_EQ(static_cast<const WT_Image&>(*page.objects[1]).m_identifier, image.m_identifier);
  // Each part is asked for once, by its full name.
  EXPECT_EQ(parts.asked, (std::vector<std::string>{"./Documents/1/Resources/red.png", "./Documents/1/Pages/photo.jpg",
                                                   "./Documents/1/Pages/missing.png"}));
  // An empty m_clip means the whole image is shown; this page has no clips.
  EXPECT_TRUE(image.m_clip.empty());

  // Under clips an image keeps the part of its rectangle inside them as its own clip.
  struct Case {
    const char* what;
    std::string clip;
    bool drawn;
    // The image's own clip in logical points. Empty together with drawn means that the clip around
    // it cut nothing away.
    std::vector<WT_Logical_Point> shown;
  };
  // On this page of height 100 the image covers x 1000 to 4000 and y 7000 to 9000. The triangle's
  // slanted side x + y = 60 meets its lower edge at (30,30) and its right edge at (40,20), so the
  // corner (4000,7000) gives way to (3000,7000) and (4000,8000).
  const std::vector<Case> cases = {
      {"a clip around the whole image", "M 0,0 L 100,0 100,100 0,100 Z", true, {}},
      {"a clip over its left half",
       "M 0,0 L 25,0 25,100 0,100 Z",
       true,
       {{1000, 7000}, {2500, 7000}, {2500, 9000}, {1000, 9000}}},
      {"a triangle cutting a corner off",
       "M 0,0 L 60,0 0,60 Z",
       true,
       {{1000, 7000}, {3000, 7000}, {4000, 8000}, {4000, 9000}, {1000, 9000}}},
      {"an L-shaped clip keeps its arms over the image",
       "M 0,0 L 20,0 20,20 100,20 100,100 0,100 Z",
       true,
       {{4000, 8000}, {2000, 8000}, {2000, 9000}, {1000, 9000}, {1000, 7000}, {4000, 7000}}},
      {"a clip beside it", "M 60,60 L 90,60 90,90 60,90 Z", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapMaterializer red;
    // readPage's default page part lies in Documents/1/Pages, so the bare source red.png resolves
    // to this name.
    red.parts["./Documents/1/Pages/red.png"] = kPng;
    const ReadPage clipped =
        readPage(fixedPage("<Canvas Clip=\"" + c.clip + "\">" + withSource("red.png") + "</Canvas>", 100, 100), &red);
    // An image wholly outside its clip must be missing, not present with an empty m_clip, which
    // would mean that it shows whole.
    if (!c.drawn) {
      EXPECT_TRUE(clipped.types.empty());
      continue;
    }
    ASSERT_EQ(clipped.types, (std::vector<WT_Type>{WT_Type::PNG_Group4_Image}));
    EXPECT_EQ(static_cast<const WT_Image&>(*clipped.objects[0]).m_clip, c.shown);
  }
}

// Winding number of a closed polygon about a point (the point off its edges).
int windingAt(const std::vector<WT_Logical_Point>& polygon, double x, double y) {
  // Counterclockwise turns count up with y pointing up, clockwise ones down. A point in a ring's
  // hole gets +1 from the outer outline and -1 from a hole that turns the other way, so 0. An
  // empty polygon gives 0, and the modulo below is never reached for it.
  int winding = 0;
  for (size_t i = 0, n = polygon.size(); i < n; ++i) {
    const WT_Logical_Point& a = polygon[i];
    const WT_Logical_Point& b = polygon[(i + 1) % n];
    // Positive when the point lies left of the edge from a to b. The products are taken in
    // doubles, since differences of logical coordinates multiplied together could exceed an int.
    const double side = (double(b.m_x) - a.m_x) * (y - a.m_y) - (x - a.m_x) * (double(b.m_y) - a.m_y);
    // One end of the edge is compared inclusively and the other strictly, so a vertex level with
    // the point is counted for one of its two edges, not for both.
    if (a.m_y <= y && b.m_y > y && side > 0) ++winding;
    if (a.m_y > y && b.m_y <= y && side < 0) --winding;
  }
  return winding;
}

// Under a clip of several figures (even-odd) an image's own clip is one polygon that shows the
// same parts by either fill rule (winding 1 in, 0 out) when its figures do not cross: figures
// apart, holes of either turn, islands in holes, figures inside a clip around them (a ring too).
// Figures that cross keep the even-odd rule of the clip, which the devices fill by.
TEST(DwfXamlReaderTest, ImagesUnderClipsOfSeveralFiguresKeepWhatTheClipShows) {
  struct Case {
    const char* what;
    // outer, where not empty, is the clip of a second canvas around the first, so the image is
    // under both at once.
    std::string outer, clip;
    std::vector<std::pair<double, double>> shown, hidden;  // page points
    bool crossing = false;
  };
  const std::string square = "M 0,0 L 100,0 100,100 0,100 Z ";
  // The points are chosen well inside or outside the figures. In the last case (20,35) is shown
  // because it lies in the first square and left of the ring's hole, while (35,35) is in that same
  // square but in the hole.
  const std::vector<Case> cases = {
      {"two squares apart",
       "",
       "M 0,0 L 40,0 40,40 0,40 Z M 60,60 L 100,60 100,100 60,100 Z",
       {{20, 20}, {80, 80}},
       {{50, 50}, {80, 20}, {20, 80}}},
      {"a ring", "", square + "M 30,30 L 70,30 70,70 30,70 Z", {{10, 50}, {50, 10}, {90, 90}}, {{50, 50}, {40, 60}}},
      {"a ring whose hole turns the other way",
       "",
       square + "M 30,30 L 30,70 70,70 70,30 Z",
       {{10, 50}, {50, 10}, {90, 90}},
       {{50, 50}, {40, 60}}},
      {"an island in the hole of a ring",
       "",
       square + "M 20,20 L 80,20 80,80 20,80 Z M 40,40 L 60,40 60,60 40,60 Z",
       {{10, 10}, {50, 50}, {90, 50}},
       {{30, 50}, {50, 70}}},
      {"two squares that overlap",
       "",
       "M 0,0 L 60,0 60,60 0,60 Z M 40,40 L 100,40 100,100 40,100 Z",
       {{20, 20}, {80, 80}},
       {{50, 50}, {80, 20}, {20, 80}},
       true},
      {"two squares inside a band around them",
       "M 0,20 L 100,20 100,80 0,80 Z",
       "M 0,0 L 40,0 40,40 0,40 Z M 60,60 L 100,60 100,100 60,100 Z",
       {{20, 30}, {80, 70}},
       {{20, 10}, {80, 90}, {50, 50}}},
      {"two squares inside a ring",
       square + "M 30,30 L 70,30 70,70 30,70 Z",
       "M 0,0 L 40,0 40,40 0,40 Z M 60,60 L 100,60 100,100 60,100 Z",
       {{10, 10}, {90, 90}, {20, 35}},
       {{35, 35}, {65, 65}, {50, 50}, {80, 20}}},
  };
  // The image covers the whole 100 by 100 page, so what it shows is decided by the clips alone.
  const std::string image =
      "<Path Data=\"M 0,0 L 100,0 100,100 0,100 Z\"><Path.Fill><ImageBrush ImageSource=\"red.png\" Viewbox=\"0,0,3,2\" "
      "ViewboxUnits=\"Absolute\" Viewport=\"0,0,100,100\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapMaterializer red;
    red.parts["./Documents/1/Pages/red.png"] = kPng;
    std::string body = "<Canvas Clip=\"" + c.clip + "\">" + image + "</Canvas>";
    if (!c.outer.empty()) body = "<Canvas Clip=\"" + c.outer + "\">" + body + "</Canvas>";
    const ReadPage page = readPage(fixedPage(body, 100, 100), &red);
    ASSERT_EQ(page.types, (std::vector<WT_Type>{WT_Type::PNG_Group4_Image}));
    const std::vector<WT_Logical_Point>& clip = static_cast<const WT_Image&>(*page.objects[0]).m_clip;
    // An empty clip would mean the whole image is shown, and two points enclose nothing.
    ASSERT_GE(clip.size(), 3u);
    // Page points to logical ones: 100 to a unit, y up from the page's foot.
    for (const auto& [x, y] : c.shown) {
      // The half added keeps the test point off edges at whole logical coordinates, as windingAt
      // needs. Page point (20,20) becomes (2000.5, 8000.5).
      const int winding = windingAt(clip, 100 * x + 0.5, 100 * (100 - y) + 0.5);
      // Figures that do not cross must wind exactly once, so the outline turns counterclockwise
      // and does not cover itself. With crossing figures the odd or even count decides, so an
      // overlap may be wound twice.
      EXPECT_EQ(c.crossing ? winding % 2 : winding, 1) << x << "," << y;
    }
    for (const auto& [x, y] : c.hidden) {
      const int winding = windingAt(clip, 100 * x + 0.5, 100 * (100 - y) + 0.5);
      EXPECT_EQ(c.crossing ? winding % 2 : winding, 0) << x << "," << y;
    }
  }
}

TEST(DwfXamlReaderTest, HostilePagesAreRefusedOrBounded) {
  struct Case {
    const char* what;
    std::string xaml;
    WT_Result opened;
  };
  // A document type with entities is refused when the page is opened, before any glyph run could
  // use them. Well-formed XML with another root gets a result of its own, different from that of
  // text which is no XML.
  const std::vector<Case> cases = {
      {"entity expansion",
       "<?xml version=\"1.0\"?><!DOCTYPE FixedPage [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
       "<FixedPage Width=\"10\" Height=\"10\"><Glyphs UnicodeString=\"&b;\"/></FixedPage>",
       WT_Result::Corrupt_File_Error},
      {"an external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE FixedPage [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
       "<FixedPage Width=\"10\" Height=\"10\"><Glyphs UnicodeString=\"&e;\"/></FixedPage>",
       WT_Result::Corrupt_File_Error},
      {"not XML", "PK\x03\x04 garbage", WT_Result::Corrupt_File_Error},
      {"another document", "<Manifest/>", WT_Result::Not_A_DWF_File_Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readPage(c.xaml).opened, c.opened);
  }
  // Arcs of huge radius and many curves flatten to a bounded number of points.
  std::string curves = "M 0,0";
  // The arc's end alternates between x = 10 and x = 0, so it never coincides with the curve's end
  // at (3,3) where it starts, and each of the 4000 segments has some length.
  for (int i = 0; i < 2000; ++i) curves += " A 1e6,1e6 0 1 1 " + std::to_string(i % 2 ? 0 : 10) + ",0 C 1,1 2,2 3,3";
  const ReadPage page = readPage(fixedPage("<Path Data=\"" + curves + "\" Stroke=\"#FF000000\"/>"));
  ASSERT_EQ(page.types, (std::vector<WT_Type>{WT_Type::Polyline}));
  // At most 48 points for an arc and 16 for a curve, plus the starting point: 2000 * 64 + 1 =
  // 128001, however large the radius.
  EXPECT_LE(size_t(pointsAt(page, 0).count()), size_t(2000) * (48 + 16) + 1);

  // A comb of a clip over a long zigzag across its teeth and a fill: the cut work and what comes
  // out are bounded (past the work budget the clip's box takes over).
  std::string comb = "M 0,0";
  // Each step adds two edges, up to y = 90 and back to y = 0 half a unit further, so the clip has
  // about a thousand edges.
  for (int i = 0; i < 500; ++i) comb += " L " + std::to_string(i) + ",90 " + std::to_string(i) + ".5,0";
  comb += " L 600,100 0,100 Z";
  std::string zigzag = "M 0,0";
  // 200000 passes against about a thousand edges would be some 200 million edge tests if every cut
  // were exact.
  for (int i = 0; i < 200000; ++i) zigzag += i % 2 ? " L 600,50" : " L 0,50";
  const ReadPage combed = readPage(fixedPage("<Canvas Clip=\"" + comb + "\"><Path Data=\"" + zigzag +
                                                 "\" Stroke=\"#FF000000\"/><Path Data=\"M 0,0 L 600,0 600,100 Z\" "
                                                 "Fill=\"#FF000000\"/></Canvas>",
                                             700, 100));
  ASSERT_EQ(combed.opened, WT_Result::Success);
  // A bounded page must still draw something; giving up altogether would meet the point limit too.
  EXPECT_FALSE(combed.types.empty());
  size_t combedPoints = 0;
  for (const auto& object : combed.objects)
    if (const auto* set = dynamic_cast<const WT_Point_Set*>(object.get())) combedPoints += size_t(set->count());
  EXPECT_LE(combedPoints, WT_XAML_File::kMaxPagePoints);
  // Within the work budget, a comb cuts each pass of a shorter zigzag into 500 pieces: the pieces
  // exact cuts give are bounded for the page, and the rest is cut by the clip's box.
  std::string shortZigzag = "M 0,50";
  // 1000 passes of up to 500 pieces would make half a million objects without a limit.
  for (int i = 0; i < 1000; ++i) shortZigzag += i % 2 ? " L 0,50" : " L 600,50";
  const ReadPage cut = readPage(fixedPage(
      "<Canvas Clip=\"" + comb + "\"><Path Data=\"" + shortZigzag + "\" Stroke=\"#FF000000\"/></Canvas>", 700, 100));
  ASSERT_EQ(cut.opened, WT_Result::Success);
  // More objects than passes shows that exact cutting did take place before the limit was reached.
  EXPECT_GT(cut.objects.size(), 1000u);
  // 65536 exact pieces for the page, and then room for one box-cut run for each of the 1000
  // passes.
  EXPECT_LE(cut.objects.size(), (size_t(1) << 16) + 1000);

  // Many images under a clip of 200 squares: the first keep the squares exactly, and once the
  // page's budget is spent the rest keep the clip's box (four corners).
  std::string squares;
  // Squares two units wide that start three apart: 0 to 2, 3 to 5 and so on up to 597 to 599. The
  // gaps keep them separate figures.
  for (int i = 0; i < 200; ++i) {
    const std::string x0 = std::to_string(3 * i), x1 = std::to_string(3 * i + 2);
    squares += "M " + x0 + ",0 L " + x1 + ",0 " + x1 + ",50 " + x0 + ",50 Z ";
  }
  std::string images;
  for (int i = 0; i < 1000; ++i)
    images +=
        "<Path Data=\"M 0,0 L 600,0 600,100 0,100 Z\"><Path.Fill><ImageBrush ImageSource=\"red.png\" "
        "Viewport=\"0,0,600,100\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
  MapMaterializer red;
  red.parts["./Documents/1/Pages/red.png"] = kPng;
  // Object i is image i, so front() is cut while the budget is whole and back() once it is spent.
  // Even then no image may be dropped, as the count of 1000 checks.
  const ReadPage many = readPage(fixedPage("<Canvas Clip=\"" + squares + "\">" + images + "</Canvas>", 700, 100), &red);
  ASSERT_EQ(many.opened, WT_Result::Success);
  ASSERT_EQ(many.objects.size(), 1000u);
  // The 200 squares have 800 corners, and joining them into one polygon takes points beyond those.
  EXPECT_GT(static_cast<const WT_Image&>(*many.objects.front()).m_clip.size(), 800u);
  EXPECT_EQ(static_cast<const WT_Image&>(*many.objects.back()).m_clip.size(), 4u);

  // Damaged copies of a page full of clips read without fault: each byte of the numbers is
  // changed in turn to a digit, a sign, a letter or a separator.
  const std::string clipped = fixedPage(
      "<Canvas Clip=\"M 0,0 L 20,0 20,80 100,80 100,100 0,100 Z M 5,5 L 10,5 10,10 Z\" Opacity=\"0.5\">"
      "<Path Data=\"M 10,50 L 60,50 60,90 Z\" Fill=\"#FF000000\" Stroke=\"#FF000000\"/>"
      "<Canvas Clip=\"M 0,0 L 60,0 0,60 Z\"><Glyphs OriginX=\"5\" OriginY=\"5\" FontRenderingEmSize=\"5\" "
      "UnicodeString=\"a\" Fill=\"#FF000000\"/></Canvas></Canvas>",
      100, 100);
  const char replacements[] = {'9', '-', 'e', ' ', ',', 'Z', '.'};
  size_t read = 0;
  for (size_t at = 0; at < clipped.size(); ++at) {
    // The cast is needed because isdigit is undefined for a negative char. Digits are changed
    // wherever they stand, so the page size, the colours and the namespace are hit as well as the
    // clips.
    if (!std::isdigit(static_cast<unsigned char>(clipped[at]))) continue;
    for (char r : replacements) {
      // A fresh copy each time, so exactly one character differs from the readable page.
      std::string damaged = clipped;
      damaged[at] = r;
      const ReadPage p = readPage(damaged);
      // Either result of opening is accepted for a damaged page; reaching the end of the loop is
      // the actual check.
      read += p.opened == WT_Result::Success;
    }
  }
  // Guards against a page that never opens, with which the loop would exercise only open().
  EXPECT_GT(read, 0u);
}

// An arc's turn is an angle, taken as its remainder: one of 1e308 degrees draws as the arc of that
// remainder. An arc whose centre the numbers cannot give (radii whose squares overflow, ends too
// far apart) is drawn as its chord, as one of no radius is.
TEST(DwfXamlReaderTest, ArcsOfAnyStoredNumbersAreDrawnFromFiniteSteps) {
  // fmod is exact for doubles, and 17 significant digits bring the same double back when parsed,
  // so both paths start from the same angle.
  auto remainder = [](double turn) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", std::fmod(turn, 360.0));
    return std::string(text);
  };
  struct Case {
    const char* what;
    std::string data;
    // Path data that must give exactly the same logical points as data does.
    std::string sameAs;
    bool curved;
  };
  const std::vector<Case> cases = {
      {"a turn of 1e308 degrees", "M 0,0 A 10,10 1e308 0 1 10,0", "M 0,0 A 10,10 " + remainder(1e308) + " 0 1 10,0",
       true},
      {"a turn of -1e308 degrees", "M 0,0 A 10,5 -1e308 1 0 10,0", "M 0,0 A 10,5 " + remainder(-1e308) + " 1 0 10,0",
       true},
      {"radii whose squares overflow", "M 0,0 A 1e200,1e200 0 0 1 100,50", "M 0,0 L 100,50", false},
      {"ends whose distance overflows", "M -1.7e308,0 A 10,10 0 0 1 1.7e308,0", "M -1.7e308,0 L 1.7e308,0", false},
  };
  // Joins the points of a page's polylines. The list is empty if nothing was drawn, so equality
  // alone says that both paths draw the same, not that they draw.
  auto logical = [](const std::string& data) {
    const ReadPage page = readPage(fixedPage("<Path Data=\"" + data + "\" Stroke=\"#FF000000\"/>"));
    std::vector<WT_Logical_Point> points;
    for (size_t i = 0; i < page.objects.size(); ++i)
      if (page.types[i] == WT_Type::Polyline)
        points.insert(points.end(), pointsAt(page, i).points(), pointsAt(page, i).points() + pointsAt(page, i).count());
    return points;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<WT_Logical_Point> points = logical(c.data);
    EXPECT_EQ(points, logical(c.sameAs));
    // More than the two points of a chord shows that a real arc was compared, not two straight
    // lines that happen to agree.
    if (c.curved) {
      EXPECT_GT(points.size(), 2u);
    }
  }
}

// An XPS package of fixed pages with the parts given, each page part under Documents/1/Pages/.
std::string xpsPackage(const std::vector<std::string>& pages,
                       const std::vector<std::pair<std::string, std::string>>& parts) {
  // The package is found link by link: the root relationship names the sequence, the sequence
  // names the document, and the document names its pages. A changed name must be changed at both
  // ends of its link. Entry names have no leading slash, although the links to them do.
  std::vector<std::pair<std::string, std::string>> entries = {
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/FixedDocumentSequence.fdseq\" "
       "Id=\"R0\"/></Relationships>"},
      {"FixedDocumentSequence.fdseq",
       "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><DocumentReference "
       "Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>"}};
  std::string document = "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">";
  // Page files count from 1, so pages[0] becomes 1.fpage.
  for (size_t i = 0; i < pages.size(); ++i) {
    document += "<PageContent Source=\"Pages/" + std::to_string(i + 1) + ".fpage\"/>";
    entries.push_back({"Documents/1/Pages/" + std::to_string(i + 1) + ".fpage", pages[i]});
  }
  // Added after the loop, because its text lists the pages gathered there.
  entries.push_back({"Documents/1/FixedDocument.fdoc", document + "</FixedDocument>"});
  // Added under the names given, with no check for a name already used above.
  entries.insert(entries.end(), parts.begin(), parts.end());
  return dwftest::storedZip(entries);
}

TEST(DwfXamlAccessTest, PartNamesResolveAgainstTheSection) {
  const std::string bytes = xpsPackage({fixedPage("")}, {{"Documents/1/Pages/image1.png", kPng},
                                                         {"Documents/1/Pages/Resources/image2.png", kPng},
                                                         {"Resources/image3.png", kPng}});
  DWFCore::DWFBufferInputStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  DWFToolkit::DWFPackageReader reader(stream, "");
  // Stops the test before the indexing below if the page did not become a section.
  ASSERT_EQ(reader.sections().size(), 1u);
  DWFToolkit::DWFSection& section = *reader.sections()[0];
  // Built for the section and its first resource. The plain names in the cases are looked up in
  // the folder of that page.
  TD_DWF_IMPORT::Access access(section, *section.resources()[0]);
  struct Case {
    const char* name;
    int result;
  };
  // The result tells two failures apart: 15 for a form of name that is not resolved, 17 for a name
  // that resolves to a part the package lacks.
  const std::vector<Case> cases = {
      {"./image1.png", 0},
      {"image1.png", 0},
      {"./Resources/image2.png", 0},
      // A folder without the leading ./ is not resolved, even where the package has the part.
      {"Resources/image3.png", 15},
      {"Resources/image2.png", 15},
      {"./missing.png", 17},
      {"missing.png", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<DWFCore::DWFInputStream> part;
    EXPECT_EQ(access.getPartInputStream(c.name, &part), c.result);
    if (c.result == 0) {
      ASSERT_TRUE(part);
      // 1000 is a limit above the picture's 73 bytes, so the whole part is read and its size can
      // be compared.
      EXPECT_EQ(DWFCore::readAll(*part, 1000).size(), kPng.size());
    }
  }
  // The part exists, so this result is due to the null stream pointer alone.
  EXPECT_EQ(access.getPartInputStream("./image1.png", nullptr), 18);
  EXPECT_EQ(access.getPartOutputStream("image/png", "./new.png"), 0);
}

// The fixture supplies importBytes, the drawing it fills in m_db, and entitiesByBlock to list the
// result.
class DwfxImportTest : public dwftest::DwfImportFixture {};

TEST_F(DwfxImportTest, FixedPagesBecomeLayoutsWithTheirGraphics) {
  const std::string page1 = fixedPage(
      "<Path Data=\"M 50,50 L 750,50 750,550 50,550 Z\" Stroke=\"#FF000000\" StrokeThickness=\"2\"/>"
      "<Path Data=\"M 100,100 L 300,100 200,250 Z\" Fill=\"#FF0000FF\"/>"
      "<Path Data=\"M 400,100 L 700,100 700,300 400,300 Z M 450,150 L 650,150 650,250 450,250 Z\" Fill=\"#FF00A000\"/>"
      "<Glyphs OriginX=\"100\" OriginY=\"400\" FontRenderingEmSize=\"24\" FontUri=\"/Resources/Arial.ttf\" "
      "UnicodeString=\"Ground floor\" Fill=\"#FF000000\"/>"
      "<Glyphs OriginX=\"100\" OriginY=\"450\" FontRenderingEmSize=\"16\" FontUri=\"/Resources/Courier.ttf\" "
      "UnicodeString=\"Scale 1:100\" Fill=\"#FFC00000\"/>"
      "<Path Data=\"M 500,350 L 700,350 700,500 500,500 Z\"><Path.Fill><ImageBrush "
      "ImageSource=\"../Resources/red.png\" "
      "Viewport=\"500,350,200,150\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>");
  const std::string page2 = fixedPage("<Path Data=\"M 10,10 L 790,590\" Stroke=\"#FF000000\"/>");
  // 0 is success. The pages refer to fonts the package does not contain, and the import must
  // succeed all the same.
  ASSERT_EQ(importBytes(xpsPackage({page1, page2}, {{"Documents/1/Resources/red.png", kPng}})), 0u);
  std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
  std::vector<std::vector<std::string>> pages;
  for (auto& [name, entities] : blocks)
    if (name.rfind("*PAPER_SPACE", 0) == 0 && !entities.empty()) {
      // std::includes below needs sorted ranges; the order of the entities in the block is lost,
      // which does not matter here.
      std::sort(entities.begin(), entities.end());
      pages.push_back(entities);
    }
  // Block names do not say which page is which, so the pages are told apart by size: page 1 has
  // many entities and page 2 a single line.
  std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  ASSERT_EQ(pages.size(), 2u);
  // Written in sorted order, as std::includes requires. The repeated names count: two hatches and
  // two texts must be there, not one of each.
  const std::vector<std::string> first = {"AcDbHatch",    "AcDbHatch",       "AcDbMText",   "AcDbMText",
                                          "AcDbPolyline", "AcDbRasterImage", "AcDbViewport"};
  std::vector<std::string> firstWithoutViewports = pages[0];
  // end() - 1 leaves out the viewport, so a layout without one passes. Further entities on the
  // page are allowed too.
  EXPECT_TRUE(std::includes(firstWithoutViewports.begin(), firstWithoutViewports.end(), first.begin(), first.end() - 1))
      << ::testing::PrintToString(pages[0]);
  EXPECT_NE(std::find(pages[1].begin(), pages[1].end(), "AcDbPolyline"), pages[1].end());
  // The image's part is decoded into its definition.
  size_t decoded = 0;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
    OdSmartPtr<OdDbRasterImage> raster = OdSmartPtr<OdDbRasterImage>::cast(entity.get());
    if (raster.isNull()) return;
    OdSmartPtr<OdDbRasterImageDef> definition =
        OdSmartPtr<OdDbRasterImageDef>::cast(raster->definitionId().fetchObjectOrThrow(OdDb::kForRead).get());
    // An ASSERT in this lambda leaves only the lambda and not the test. The count of decoded
    // images after the loop catches an image that was cut short here.
    ASSERT_FALSE(definition.isNull());
    EXPECT_TRUE(definition->isImageLoaded());
    OdGiRasterImagePtr image = definition->imageFor(false);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image->widthInPixels(), 3u);
    EXPECT_EQ(image->heightInPixels(), 2u);
    ++decoded;
  });
  EXPECT_EQ(decoded, 1u);
  // Two fonts give two text styles besides the standard one.
  EXPECT_GE(recordNames(m_db->idOfTextStyleTable()).size(), 3u);
}

// Translucent paths keep their opacity as the entity's transparency; a clipped image shows only
// the part inside the clip, through a clip boundary of its own in pixels.
TEST_F(DwfxImportTest, OpacityAndImageClipsReachTheEntities) {
  const std::string page = fixedPage(
      "<Path Data=\"M 10,10 L 100,10 100,100 Z\" Fill=\"#FF0000FF\" Opacity=\"0.5\"/>"
      "<Canvas Clip=\"M 0,0 L 600,0 600,800 0,800 Z\"><Path Data=\"M 500,350 L 700,350 700,500 500,500 Z\">"
      "<Path.Fill><ImageBrush ImageSource=\"../Resources/red.png\" Viewport=\"500,350,200,150\" "
      "ViewportUnits=\"Absolute\"/></Path.Fill></Path></Canvas>"
      "<Path Data=\"M 10,200 L 700,200\" Stroke=\"#FF000000\"/>"
      "<Path Data=\"M 10,300 L 200,300\" Stroke=\"#FF000000\" Opacity=\"0.25\"/>");
  ASSERT_EQ(importBytes(xpsPackage({page}, {{"Documents/1/Resources/red.png", kPng}})), 0u);
  // Keyed by class name. Within a class the values are in the order the block is walked, and the
  // polyline checks below rely on that being the order of the paths on the page.
  std::map<std::string, std::vector<OdUInt32>> transparencies;
  std::vector<OdGeFlatPoint> clip;
  bool clipShown = false;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    if (entity.isNull()) return;
    transparencies[dwftest::narrow(object->classDescriptor()->className())].push_back(entity->fetchTransparency());
    OdSmartPtr<OdDbRasterImage> raster = OdSmartPtr<OdDbRasterImage>::cast(object.get());
    // Placed after the transparency is recorded, so other entities are counted above and only
    // raster images go on to the clip.
    if (raster.isNull()) return;
    for (const OdGeFlatPoint& p : raster->clipBoundary()) clip.push_back(p);
    clipShown = raster->hasDisplayOption(OdDbRasterImage::kClip);
  });
  ASSERT_EQ(transparencies["AcDbHatch"].size(), 1u);
  // The low byte is the alpha, 0x80 for an opacity of 0.5, and the top byte 02 marks a value set
  // on the entity itself.
  EXPECT_EQ(transparencies["AcDbHatch"][0], 0x02000080u);
  // An image and an opaque line after the translucent fill stay opaque; a line of a quarter's
  // opacity is three quarters transparent.
  ASSERT_EQ(transparencies["AcDbPolyline"].size(), 2u);
  // Only the top byte is compared, so any form that carries no alpha of its own counts as opaque.
  EXPECT_NE(transparencies["AcDbPolyline"][0] & 0xFF000000u, 0x02000000u);
  // 0.25 * 255 = 63.75 rounds to 64, or 0x40.
  EXPECT_EQ(transparencies["AcDbPolyline"][1], 0x02000040u);
  ASSERT_EQ(transparencies["AcDbRasterImage"].size(), 1u);
  EXPECT_NE(transparencies["AcDbRasterImage"][0] & 0xFF000000u, 0x02000000u);
  // The clip keeps the left half of the 3 x 2 picture: x from -0.5 to 1, all its rows, closed.
  EXPECT_TRUE(clipShown);
  // Four corners and the first again.
  ASSERT_EQ(clip.size(), 5u);
  EXPECT_TRUE(clip.front().isEqualTo(clip.back()));
  // The bounds start inverted so that the first point replaces all of them.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const OdGeFlatPoint& p : clip)
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  EXPECT_NEAR(x0, -0.5, 1e-3);
  // The image spans x 500 to 700 and the clip ends at 600, half of it. That is 1.5 of 3 pixels,
  // counted from -0.5, the outer edge of the first pixel.
  EXPECT_NEAR(x1, 1.0, 1e-3);
  EXPECT_NEAR(y0, -0.5, 1e-3);
  EXPECT_NEAR(y1, 1.5, 1e-3);
}

// Batch workers import side by side: pages with images, each into its own drawing, all import
// whole and every drawing's image reactor goes with its drawing.
TEST_F(DwfxImportTest, PagesWithImagesImportSideBySide) {
  const std::string page = fixedPage(
      "<Path Data=\"M 500,350 L 700,350 700,500 500,500 Z\"><Path.Fill><ImageBrush "
      "ImageSource=\"../Resources/red.png\" "
      "Viewport=\"500,350,200,150\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>");
  const std::string bytes = xpsPackage({page}, {{"Documents/1/Resources/red.png", kPng}});
  // The count is shared by the process, so the test compares it with its earlier value and does
  // not assume zero.
  const size_t before = TD_DWF_IMPORT::dwfEventReactorCount();
  std::atomic<int> imported{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (int i = 0; i < 12; ++i) {
        // A drawing of its own for every import; the workers share nothing but the package bytes,
        // which they only read, and the atomic counter.
        OdDbDatabasePtr db = dbtest::newDatabase();
        db->createInitialContents(0);
        // The stream works on this memory in place and takes a pointer that is not const, so each
        // import gets its own bytes. Declared before the stream, the copy is destroyed after it.
        std::string copy = bytes;
        OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(&copy[0], copy.size());
        TD_DWF_IMPORT::OdDwfImportPtr importer;
        acquireDwfImporter(importer);
        // Ends this worker early; the total then falls short of 48 and the test fails in the main
        // thread.
        if (importer.isNull()) return;
        OdRxDictionaryPtr properties = importer->importProperties();
        // Both properties must be stored before runImport, which takes its drawing and its input
        // from them.
        properties->storeByKey(OdString(OD_T("Database")), db.get());
        properties->storeByKey(OdString(OD_T("Stream")), stream.get());
        if (importer->runImport() == 0) ++imported;
      }
    });
  // The joins come first, so that the counters are final and the workers' drawings are gone when
  // they are read.
  for (std::thread& t : workers) t.join();
  // 4 workers times 12 imports.
  EXPECT_EQ(imported.load(), 48);
  EXPECT_EQ(TD_DWF_IMPORT::dwfEventReactorCount(), before);
}

// Dashed strokes take a linetype of their dashes, in proportion and a length of so many stroke
// thicknesses; equal dashes share one linetype, solid strokes stay continuous.
TEST_F(DwfxImportTest, DashedStrokesTakeLinetypesOfTheirDashes) {
  const std::string page = fixedPage(
      "<Path Data=\"M 10,10 L 790,10\" Stroke=\"#FF000000\" StrokeThickness=\"2\" StrokeDashArray=\"3 1\"/>"
      "<Path Data=\"M 10,20 L 790,20\" Stroke=\"#FF000000\" StrokeThickness=\"2\" StrokeDashArray=\"3 1\"/>"
      "<Path Data=\"M 10,30 L 790,30\" Stroke=\"#FF000000\" StrokeThickness=\"1\" StrokeDashArray=\"2\"/>"
      "<Path Data=\"M 10,40 L 790,40\" Stroke=\"#FF000000\" StrokeDashArray=\"-1 2\"/>"
      "<Path Data=\"M 10,50 L 790,50\" Stroke=\"#FF000000\"/>");
  ASSERT_EQ(importBytes(xpsPackage({page}, {})), 0u);
  struct Line {
    double y;
    int dashes;
    double first, second, length;
  };
  std::vector<Line> lines;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    if (entity.isNull() || object->classDescriptor()->className() != OD_T("AcDbPolyline")) return;
    OdGeExtents3d box;
    // A line without extents is skipped here and then missed by the count of five below.
    if (entity->geometricExtents(box) != eOk) return;
    OdSmartPtr<OdDbLinetypeTableRecord> linetype =
        OdSmartPtr<OdDbLinetypeTableRecord>::cast(entity->fetchLinetypeId().fetchObject().get());
    ASSERT_FALSE(linetype.isNull());
    const int n = linetype->numDashes();
    // The dash count is checked before each length is read, so a continuous linetype is never
    // asked for a dash.
    lines.push_back({box.minPoint().y, n, n > 0 ? linetype->dashLengthAt(0) : 0.0,
                     n > 1 ? linetype->dashLengthAt(1) : 0.0, linetype->patternLength()});
  });
  ASSERT_EQ(lines.size(), 5u);
  // Sorting by height brings the lines into the order of the paths, whatever order the block held
  // them in.
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.y > b.y; });
  // Pages run downwards: the first path is the highest line.
  EXPECT_EQ(lines[0].dashes, 2);
  // The pattern 3 1 has a length of 4, so the dash is 3/4 of it and the gap 1/4. A linetype stores
  // gaps as negative lengths.
  EXPECT_NEAR(lines[0].first / lines[0].length, 0.75, 1e-3);
  EXPECT_NEAR(lines[0].second / lines[0].length, -0.25, 1e-3);
  // Compared exactly, as both lines are to use one and the same linetype.
  EXPECT_EQ(lines[1].length, lines[0].length);
  // An odd list is repeated (dash, gap), each of one thickness of a stroke half as thick.
  EXPECT_EQ(lines[2].dashes, 2);
  // The pattern 2 becomes 2 2, which is 4 thicknesses of 1 = 4 units, against 4 thicknesses of 2 =
  // 8 units for the first line.
  EXPECT_NEAR(lines[2].length * 2.0, lines[0].length, lines[0].length * 1e-3);
  // A negative length is no pattern.
  EXPECT_EQ(lines[3].dashes, 0);
  EXPECT_EQ(lines[4].dashes, 0);
}

// In MText contents a backslash starts a format code and braces group. Left alone, the \P in the
// path would read as a paragraph break and {A} would lose its braces.
TEST_F(DwfxImportTest, TextIsTakenAsWrittenNotAsFormatCodes) {
  const std::string page = fixedPage(
      "<Glyphs OriginX=\"100\" OriginY=\"100\" FontRenderingEmSize=\"12\" UnicodeString=\"{}C:\\Plans\\{A}\\P1\" "
      "Fill=\"#FF000000\"/>");
  ASSERT_EQ(importBytes(xpsPackage({page}, {})), 0u);
  std::vector<std::string> contents;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
    OdSmartPtr<OdDbMText> text = OdSmartPtr<OdDbMText>::cast(entity.get());
    if (!text.isNull()) contents.push_back(dwftest::narrow(text->rawContents()));
  });
  // Unescaped from C++, the contents are C:\\Plans\\\{A\}\\P1: each backslash is doubled and each
  // brace has one put before it. The leading {} was XAML's escape and is gone.
  EXPECT_EQ(contents, (std::vector<std::string>{"C:\\\\Plans\\\\\\{A\\}\\\\P1"}));
}

TEST_F(DwfxImportTest, DamagedPagesEndOnlyThemselves) {
  const std::string good = fixedPage("<Path Data=\"M 10,10 L 790,590\" Stroke=\"#FF000000\"/>");
  // The first page breaks off inside a tag, yet the import as a whole still reports success.
  ASSERT_EQ(importBytes(xpsPackage({"<FixedPage><Path", good}, {})), 0u);
  // Counted over all blocks, so the one polyline must come from the good page and the damaged one
  // must add none.
  size_t polylines = 0;
  for (const auto& [name, entities] : entitiesByBlock())
    polylines += size_t(std::count(entities.begin(), entities.end(), "AcDbPolyline"));
  EXPECT_EQ(polylines, 1u);
}

// The converter's picture of a page whose image lies under a clip of several figures shows the
// image only where the clip does: the middle of a ring and the gap between two squares stay
// background, the ring and the squares show the (red) image.
TEST(DwfxPictureTest, ImagesUnderClipsOfSeveralFiguresShowOnlyWhatTheClipShows) {
  struct Case {
    // Also the name of the package and of the picture made from it, so it has to be usable as a
    // file name and different for each case.
    const char* name;
    std::string clip;
    std::vector<std::pair<double, double>> shown, hidden;  // fractions of the page, from its top left
    // Last and with a default, so the cases without a second clip can leave it out.
    std::string outer = {};
  };
  // Each clip touches all four sides of the page. The test needs that, because it takes the bounds
  // of the red pixels for the page itself.
  const std::vector<Case> cases = {
      {"ring",
       "M 0,0 L 100,0 100,100 0,100 Z M 30,30 L 70,30 70,70 30,70 Z",
       {{0.15, 0.5}, {0.5, 0.85}},
       {{0.5, 0.5}, {0.4, 0.6}}},
      {"squares",
       "M 0,0 L 40,0 40,40 0,40 Z M 60,60 L 100,60 100,100 60,100 Z",
       {{0.2, 0.2}, {0.8, 0.8}},
       {{0.5, 0.5}, {0.8, 0.2}, {0.2, 0.8}}},
      {"squaresinring",
       "M 0,0 L 40,0 40,40 0,40 Z M 60,60 L 100,60 100,100 60,100 Z",
       {{0.2, 0.2}, {0.8, 0.8}},
       {{0.35, 0.35}, {0.65, 0.65}, {0.8, 0.2}},
       "M 0,0 L 100,0 100,100 0,100 Z M 30,30 L 70,30 70,70 30,70 Z"},
  };
  apptest::ScratchFolder folder;
  // One settings file serves all cases; the converter reads it anew for each package.
  const std::string settings = folder / "pictures.qcf";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :2\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                     "BackMode :0\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :200\n"
                     "End OutputFormatSetPage\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = "<Canvas Clip=\"" + c.clip +
                       "\"><Path Data=\"M 0,0 L 100,0 100,100 0,100 Z\"><Path.Fill><ImageBrush "
                       "ImageSource=\"../Resources/red.png\" Viewbox=\"0,0,3,2\" ViewboxUnits=\"Absolute\" "
                       "Viewport=\"0,0,100,100\" ViewportUnits=\"Absolute\"/></Path.Fill></Path></Canvas>";
    if (!c.outer.empty()) body = "<Canvas Clip=\"" + c.outer + "\">" + body + "</Canvas>";
    const std::string page = fixedPage(body, 100, 100);
    const std::string path = folder / (std::string(c.name) + ".dwfx");
    apptest::writeFile(path, xpsPackage({page}, {{"Documents/1/Resources/red.png", kPng}}));
    const apptest::JobResult job = apptest::convertFile(path, folder.path(), settings);
    ASSERT_EQ(job.status, 0) << job.out << job.err;
    // The converter writes the picture into the same folder under the package's name, with the
    // extension png.
    std::unique_ptr<GpImage> picture = GpImage::load(folder / (std::string(c.name) + ".png"));
    ASSERT_TRUE(picture);
    const auto redAt = [&](int x, int y) {
      // Pixels are 32 bits each, stored row by row. The mask drops the alpha byte and leaves red,
      // green and blue.
      const std::uint32_t rgb = picture->premultipliedData()[y * picture->width() + x] & 0xFFFFFF;
      // Wide limits, so that a red slightly changed by scaling still counts while a white or black
      // background does not.
      return (rgb >> 16) > 160 && ((rgb >> 8) & 0xFF) < 100 && (rgb & 0xFF) < 100;
    };
    // The page is where the image shows, wherever its sheet puts it in the picture.
    int left = picture->width(), top = picture->height(), right = -1, bottom = -1;
    for (int y = 0; y < picture->height(); ++y)
      for (int x = 0; x < picture->width(); ++x)
        if (redAt(x, y)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // Enough pixels that a point given as a fraction lands well away from the edges of its figure.
    ASSERT_GT(right - left, 50);
    ASSERT_GT(bottom - top, 50);
    const auto red = [&](double fx, double fy) {
      // Turns a fraction of the page into a pixel, measured from the top left of the red area.
      // Picture rows run downwards like page y, so nothing is turned over here.
      return redAt(left + int(fx * (right - left)), top + int(fy * (bottom - top)));
    };
    for (const auto& [fx, fy] : c.shown) EXPECT_TRUE(red(fx, fy)) << fx << "," << fy;
    for (const auto& [fx, fy] : c.hidden) EXPECT_FALSE(red(fx, fy)) << fx << "," << fy;
  }
}

}  // namespace dwf_page_graphics_test

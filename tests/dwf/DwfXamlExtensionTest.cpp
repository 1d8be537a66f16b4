// DWFx pages with their W2D extension: what the extension states for each element of the page
// reaches the W2D objects the reader reports and the entities the import makes of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/dwf/WT_XAML_File.h"
#include "database/entity/OdDbEntity.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/polylines/OdDbPolyline.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace dwf_xaml_extension_test {

std::string fixedPage(const std::string& body, int width = 800, int height = 600) {
  return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" + std::to_string(width) +
         "\" Height=\"" + std::to_string(height) + "\" xml:lang=\"en-US\">" + body + "</FixedPage>";
}

std::string w2x(const std::string& body) {
  return "<W2X VersionMajor=\"7\" VersionMinor=\"0\" NamePrefix=\"P_\">" + body + "</W2X>";
}

// What the reader reported: each object's kind, its copy where the tests look at it, and the
// rendition it was reported with.
struct Reported {
  std::vector<WT_Type> types;
  std::vector<WT_Rendition> renditions;
  std::vector<std::vector<WT_Logical_Point>> points;  // of point sets, else empty
  std::vector<WT_Outline_Ellipse> ellipses;
  bool extensionRead = false;
};

WT_Result collect(WT_Object& object, WT_File& file) {
  auto* out = static_cast<Reported*>(file.user_data());
  out->types.push_back(object.object_type());
  const WT_Result result = object.process(file);
  out->renditions.push_back(file.rendition());
  const auto* set = dynamic_cast<const WT_Point_Set*>(&object);
  out->points.push_back(set ? set->m_points : std::vector<WT_Logical_Point>());
  if (object.object_type() == WT_Type::Outline_Ellipse) {
    WT_Outline_Ellipse copy;
    static_cast<WT_Ellipse&>(copy) = static_cast<const WT_Ellipse&>(object);
    out->ellipses.push_back(copy);
  }
  return result;
}

// The page read with the extension (none when empty); 1 logical point a page unit, y up from the
// page's bottom (a page of 600 units).
Reported readPage(const std::string& xaml, const std::string& extension) {
  Reported out;
  DWFCore::DWFBufferInputStream page(std::vector<uint8_t>(xaml.begin(), xaml.end()));
  DWFCore::DWFBufferInputStream ext(std::vector<uint8_t>(extension.begin(), extension.end()));
  WT_XAML_File file;
  file.set_file_mode(WT_File::File_Read);
  file.set_xaml_stream(&page);
  if (!extension.empty()) file.set_w2d_extension_stream(&ext);
  if (file.open() != WT_Result::Success) return out;
  out.extensionRead = file.extension_read();
  file.set_user_data(&out);
  for (int t = 0; t < int(WT_Type::Count); ++t) file.set_action(WT_Type(t), collect);
  while (file.get_next_object() == WT_Result::Success) {
  }
  file.close();
  return out;
}

size_t indexOf(const Reported& r, WT_Type type, size_t nth = 0) {
  for (size_t i = 0; i < r.types.size(); ++i)
    if (r.types[i] == type && nth-- == 0) return i;
  return r.types.size();
}

TEST(DwfXamlExtensionTest, AttributesComeBeforeTheirElementsAndHoldAfterThem) {
  const std::string page = fixedPage(
      "<Canvas Name=\"P_1\"><Path Name=\"P_2\" Data=\"M 10,10 L 110,10\" Stroke=\"#FFFF0000\" StrokeThickness=\"3\"/>"
      "<Glyphs OriginX=\"10\" OriginY=\"50\" FontRenderingEmSize=\"12\" UnicodeString=\"Door\" Fill=\"#FF000000\"/>"
      "<Path Data=\"M 10,30 L 110,30\" Stroke=\"#FF0000FF\"/>"
      "<Path Name=\"P_3\" Data=\"M 10,20 L 110,20\" Stroke=\"#FFFF0000\"/></Canvas>");
  const std::string extension =
      w2x("<Units refName=\"P_0\" Transform=\"2,0,0,0,0,2,0,0,0,0,1,0,5,7,0,1\"/>"
          "<RenditionSync refName=\"P_2\"><Layer Number=\"3\" Name=\"Walls\"/><Line_Weight Weight=\"40\"/>"
          "<Object_Node Number=\"7\" Name=\"Door\"/><Color Index=\"1\" Color=\"#FF0000\"/>"
          "<URL><URL_Item Index=\"1\" Address=\"http://example.org/a\" Friendly_Name=\"A\"/></URL>"
          "<Line_Pattern Pattern=\"Dashed\"/></RenditionSync>"
          "<RenditionSync refName=\"P_3\"><Line_Weight Weight=\"0\"/><Layer Number=\"3\"/></RenditionSync>");
  const Reported r = readPage(page, extension);
  ASSERT_TRUE(r.extensionRead);
  // What names no element of the page comes first.
  ASSERT_FALSE(r.types.empty());
  EXPECT_EQ(r.types[0], WT_Type::Units);
  const size_t first = indexOf(r, WT_Type::Polyline), third = indexOf(r, WT_Type::Polyline, 1),
               second = indexOf(r, WT_Type::Polyline, 2), text = indexOf(r, WT_Type::Text);
  ASSERT_LT(second, r.types.size());
  ASSERT_LT(text, r.types.size());
  EXPECT_LT(indexOf(r, WT_Type::Layer), first);
  EXPECT_LT(indexOf(r, WT_Type::URL), first);
  const WT_Rendition& a = r.renditions[first];
  EXPECT_EQ(a.m_layer_number, 3);
  EXPECT_EQ(a.m_layer_name, u"Walls");
  // The extension's weight, not the stroke's thickness.
  EXPECT_EQ(a.m_line_weight, 40);
  EXPECT_EQ(a.m_node_number, 7);
  EXPECT_EQ(a.m_node_name, u"Door");
  ASSERT_EQ(a.m_urls.size(), 1u);
  EXPECT_EQ(a.m_urls[0].m_address, u"http://example.org/a");
  EXPECT_EQ(a.m_line_pattern, WT_File::line_pattern_id("Dashed"));
  // The index holds while the page draws in its colour.
  EXPECT_EQ(a.m_color_index, 1);
  EXPECT_EQ(a.m_color & 0xFFFFFFu, 0xFF0000u);
  // The second path's own sync: the layer found again by number, the weight its own.
  const WT_Rendition& b = r.renditions[second];
  EXPECT_EQ(b.m_layer_name, u"Walls");
  EXPECT_EQ(b.m_line_weight, 0);
  // A glyph run is drawn without the weight, which comes back after it; an element without a
  // sync keeps what was in force, except a colour of its own, which has no index.
  EXPECT_EQ(r.renditions[text].m_line_weight, 0);
  EXPECT_EQ(r.renditions[text].m_layer_name, u"Walls");
  const WT_Rendition& c = r.renditions[third];
  EXPECT_EQ(c.m_line_weight, 40);
  EXPECT_EQ(c.m_layer_number, 3);
  EXPECT_EQ(c.m_node_number, 7);
  EXPECT_EQ(c.m_color_index, -1);
  EXPECT_EQ(c.m_color & 0xFFFFFFu, 0x0000FFu);
  // Geometry stays where the page puts it.
  EXPECT_EQ(r.points[first], (std::vector<WT_Logical_Point>{{1000, 59000}, {11000, 59000}}));
}

// Arcs with an ellipse record become that W2D ellipse (centre and angles from the record, radii
// from the arc); an arc whose record does not fit it, or that has none, stays as the page draws it.
TEST(DwfXamlExtensionTest, ArcsBecomeTheEllipsesTheExtensionStates) {
  // Logical points: x 100 a unit, y 100 a unit up from the page's bottom (y 600).
  struct Case {
    const char* name;
    std::string data;
    std::string records;
    std::vector<WT_Outline_Ellipse> ellipses;  // position, major, minor, start, end, rotation
    size_t polylines;
  };
  const auto ellipse = [](int32_t x, int32_t y, int32_t major, int32_t minor, uint16_t start, uint16_t end,
                          uint16_t rotation = 0) {
    WT_Outline_Ellipse e;
    e.m_position = {x, y};
    e.m_major = major, e.m_minor = minor, e.m_start = start, e.m_end = end, e.m_rotation = rotation;
    return e;
  };
  // A quarter circle of radius 50 about (100, 500) from (150, 500) to (100, 450) (up the page).
  const std::string quarter = "M 150,500 A 50,50 0 0 0 100,450";
  const std::vector<Case> cases = {
      {"quarter",
       quarter,
       "<Outline_Ellipse refName=\"P_9\" CenterX=\"10000\" CenterY=\"10000\" Start=\"0\" End=\"16384\"/>",
       {ellipse(10000, 10000, 5000, 5000, 0, 16384)},
       0},
      // Angles past a full turn come back into one.
      {"wrapped",
       "M 100,550 A 50,50 0 0 0 150,500",
       "<Outline_Ellipse refName=\"P_9\" CenterX=\"10000\" CenterY=\"10000\" Start=\"49152\" End=\"65536\"/>",
       {ellipse(10000, 10000, 5000, 5000, 49152, 0)},
       0},
      // A centre the arc does not go round stays the arc the page draws.
      {"off centre",
       quarter,
       "<Outline_Ellipse refName=\"P_9\" CenterX=\"12000\" CenterY=\"10000\" Start=\"0\" End=\"16384\"/>",
       {},
       1},
      {"no record", quarter, "", {}, 1},
      {"unreadable record",
       quarter,
       "<Outline_Ellipse refName=\"P_9\" CenterX=\"x\" CenterY=\"10000\" Start=\"0\" End=\"16384\"/>",
       {},
       1},
      // Records go to the arcs in order; lines between them stay lines.
      {"two arcs and a line",
       quarter + " L 100,400 M 300,500 A 40,20 0 0 0 260,480",
       "<Outline_Ellipse refName=\"P_9\" CenterX=\"10000\" CenterY=\"10000\" Start=\"0\" End=\"16384\"/>"
       "<Outline_Ellipse refName=\"P_9\" CenterX=\"26000\" CenterY=\"10000\" Start=\"0\" End=\"16384\"/>",
       {ellipse(10000, 10000, 5000, 5000, 0, 16384), ellipse(26000, 10000, 4000, 2000, 0, 16384)},
       1},
      // A whole circle written as two halves is one ellipse.
      {"whole",
       "M 150,500 A 50,50 0 1 0 50,500 A 50,50 0 1 0 150,500",
       "<Outline_Ellipse refName=\"P_9\" CenterX=\"10000\" CenterY=\"10000\" Start=\"0\" End=\"65536\"/>",
       {ellipse(10000, 10000, 5000, 5000, 0, 0)},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reported r = readPage(fixedPage("<Path Name=\"P_9\" Data=\"" + c.data + "\" Stroke=\"#FF000000\"/>"),
                                w2x(c.records.empty() ? "<Line_Weight refName=\"P_1\" Weight=\"1\"/>" : c.records));
    ASSERT_TRUE(r.extensionRead);
    ASSERT_EQ(r.ellipses.size(), c.ellipses.size());
    for (size_t i = 0; i < c.ellipses.size(); ++i) {
      const WT_Outline_Ellipse& got = r.ellipses[i];
      const WT_Outline_Ellipse& want = c.ellipses[i];
      EXPECT_EQ(got.m_position, want.m_position) << i;
      EXPECT_EQ(got.m_major, want.m_major) << i;
      EXPECT_EQ(got.m_minor, want.m_minor) << i;
      EXPECT_EQ(got.m_start, want.m_start) << i;
      EXPECT_EQ(got.m_end, want.m_end) << i;
      EXPECT_EQ(got.m_rotation, want.m_rotation) << i;
    }
    EXPECT_EQ(size_t(std::count(r.types.begin(), r.types.end(), WT_Type::Polyline)), c.polylines);
  }
  // A filled ellipse's record fills the path's circle as that ellipse; an outline's record on a
  // filled path leaves the fill as the page draws it.
  const std::string circle = "M 150,500 A 50,50 0 1 0 50,500 A 50,50 0 1 0 150,500 Z";
  const std::string record = "CenterX=\"10000\" CenterY=\"10000\" Start=\"0\" End=\"65536\"/>";
  const Reported filled = readPage(fixedPage("<Path Name=\"P_9\" Data=\"" + circle + "\" Fill=\"#FF00FF00\"/>"),
                                   w2x("<Filled_Ellipse refName=\"P_9\" " + record));
  EXPECT_EQ(filled.types, (std::vector<WT_Type>{WT_Type::Filled_Ellipse}));
  const Reported outlined = readPage(fixedPage("<Path Name=\"P_9\" Data=\"" + circle + "\" Fill=\"#FF00FF00\"/>"),
                                     w2x("<Outline_Ellipse refName=\"P_9\" " + record));
  EXPECT_EQ(outlined.types, (std::vector<WT_Type>{WT_Type::Polygon}));
}

// An extension that cannot be read leaves the page as it reads without one; elements of it that
// cannot be read are left out alone.
TEST(DwfXamlExtensionTest, DamagedExtensionsLeaveThePageAsItIs) {
  const std::string page = fixedPage("<Path Name=\"P_2\" Data=\"M 10,10 L 110,10\" Stroke=\"#FF000000\"/>");
  const Reported plain = readPage(page, "");
  ASSERT_EQ(plain.types, (std::vector<WT_Type>{WT_Type::Polyline}));
  struct Case {
    const char* name;
    std::string extension;
    bool read;
    std::vector<WT_Type> types;
  };
  const std::vector<Case> cases = {
      {"not XML", "<W2X><RenditionSync", false, plain.types},
      {"another document", "<Relationships/>", false, plain.types},
      {"an entity", "<!DOCTYPE W2X [<!ENTITY a \"b\">]><W2X/>", false, plain.types},
      {"numbers out of range",
       w2x("<RenditionSync refName=\"P_2\"><Layer Number=\"99999999999\"/><Line_Weight Weight=\"-4\"/>"
           "<Units Transform=\"1,2,3\"/><Dash_Pattern Number=\"5\" Pattern=\"1,2,3\"/><Fill_Pattern Pattern=\"77\"/>"
           "<View Area=\"1e300 0 1 1\"/><Color Index=\"300\"/></RenditionSync>"),
       true, plain.types},
      {"unknown elements",
       w2x("<Embed Filename=\"x.dwg\"/><RenditionSync refName=\"P_2\"><Merge_Control/></RenditionSync>"), true,
       plain.types},
      {"a record for an element that is no path",
       w2x("<Outline_Ellipse refName=\"P_7\" CenterX=\"0\" CenterY=\"0\" Start=\"0\" End=\"1\"/>"), true, plain.types},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reported r = readPage(page, c.extension);
    EXPECT_EQ(r.extensionRead, c.read);
    EXPECT_EQ(r.types, c.types);
    ASSERT_FALSE(r.renditions.empty());
    EXPECT_EQ(r.renditions.back().m_layer_number, -1);
  }
}

// A page's clip and geometry may live in a dictionary part of the package, as the writer puts
// shared resources there.
TEST(DwfXamlExtensionTest, RemoteDictionariesAndPropertyClipsAreRead) {
  struct Parts : WT_OpcResourceMaterializer {
    std::map<std::string, std::string> parts;
    int getPartInputStream(const std::string& name, std::unique_ptr<DWFCore::DWFInputStream>* stream) override {
      const auto it = parts.find(name);
      if (it == parts.end()) return 17;
      *stream =
          std::make_unique<DWFCore::DWFBufferInputStream>(std::vector<uint8_t>(it->second.begin(), it->second.end()));
      return 0;
    }
  } parts;
  parts.parts["./Documents/1/Pages/dictionary.xml"] =
      "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\" xmlns:x=\"http://schemas.microsoft.com/"
      "xps/2005/06/resourcedictionary-key\"><PathGeometry x:Key=\"line\" Figures=\"M 10,10 L "
      "110,10\"/></ResourceDictionary>";
  const std::string page = fixedPage(
      "<Canvas><Canvas.Resources><ResourceDictionary Source=\"./dictionary.xml\"/></Canvas.Resources>"
      "<Path Data=\"{StaticResource line}\" Stroke=\"#FF000000\"/>"
      "<Path Data=\"M 0,50 L 200,50\" Stroke=\"#FF000000\"><Path.Clip><PathGeometry><PathFigure StartPoint=\"50,0\" "
      "IsClosed=\"true\"><PolyLineSegment Points=\"150,0 150,100 "
      "50,100\"/></PathFigure></PathGeometry></Path.Clip></Path>"
      "</Canvas>");
  DWFCore::DWFBufferInputStream stream(std::vector<uint8_t>(page.begin(), page.end()));
  WT_XAML_File file;
  file.set_file_mode(WT_File::File_Read);
  file.set_xaml_stream(&stream);
  file.set_materializer(&parts);
  file.set_page_part_name("Documents/1/Pages/1.fpage");
  ASSERT_EQ(file.open(), WT_Result::Success);
  Reported r;
  file.set_user_data(&r);
  for (int t = 0; t < int(WT_Type::Count); ++t) file.set_action(WT_Type(t), collect);
  while (file.get_next_object() == WT_Result::Success) {
  }
  ASSERT_EQ(std::count(r.types.begin(), r.types.end(), WT_Type::Polyline), 2);
  const size_t line = indexOf(r, WT_Type::Polyline), clipped = indexOf(r, WT_Type::Polyline, 1);
  EXPECT_EQ(r.points[line], (std::vector<WT_Logical_Point>{{1000, 59000}, {11000, 59000}}));
  EXPECT_EQ(r.points[clipped], (std::vector<WT_Logical_Point>{{5000, 55000}, {15000, 55000}}));
}

// A package of one page whose path has an extension, written as a DWFx writer lays it out.
std::string packageWithExtension(const std::string& page, const std::string& extension) {
  return dwftest::storedZip({
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"fpage\" ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>"
       "<Default Extension=\"w2x\" ContentType=\"text/xml\"/></Types>"},
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" Target=\"/FixedDocumentSequence.fdseq\" "
       "Id=\"R0\"/></Relationships>"},
      {"FixedDocumentSequence.fdseq",
       "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><DocumentReference "
       "Source=\"/Documents/1/FixedDocument.fdoc\"/></FixedDocumentSequence>"},
      {"Documents/1/FixedDocument.fdoc",
       "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><PageContent Source=\"Pages/1.fpage\"/>"
       "</FixedDocument>"},
      {"Documents/1/Pages/1.fpage", page},
      {"Documents/1/Pages/_rels/1.fpage.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Type=\"http://schemas.autodesk.com/dwfx/2007/relationships/graphics2dextensionresource\" "
       "Target=\"1.w2x\" Id=\"R1\"/></Relationships>"},
      {"Documents/1/Pages/1.w2x", extension},
  });
}

class DwfxExtensionImportTest : public dwftest::DwfImportFixture {};

TEST_F(DwfxExtensionImportTest, LayersWeightsAndArcsReachTheEntities) {
  // Half a millimetre is 1.89 page units (1/96 inch), 189 logical points.
  const std::string page = fixedPage(
      "<Path Name=\"P_1\" Data=\"M 10,10 L 110,10\" Stroke=\"#FF0000FF\"/>"
      "<Path Name=\"P_2\" Data=\"M 10,100 L 110,100 M 250,300 A 50,50 0 0 0 200,250\" Stroke=\"#FFFF0000\" "
      "StrokeThickness=\"1\"/>");
  const std::string extension = w2x(
      "<RenditionSync refName=\"P_2\"><Layer Number=\"4\" Name=\"Walls\"/><Line_Weight Weight=\"189\"/></RenditionSync>"
      "<Outline_Ellipse refName=\"P_2\" CenterX=\"20000\" CenterY=\"30000\" Start=\"0\" End=\"16384\"/>");
  ASSERT_EQ(importBytes(packageWithExtension(page, extension)), 0u);
  struct Found {
    std::string kind, layer;
    OdInt32 lineweight;
    OdUInt8 red, blue;
  };
  std::vector<Found> found;
  std::vector<double> arcRadii;
  std::vector<double> lineLengths;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    const std::string kind = dwftest::narrow(object->classDescriptor()->className());
    if (entity.isNull() || kind == "AcDbViewport") return;
    const OdCmColor color = entity->fetchColor();
    found.push_back({kind, dwftest::narrow(entity->fetchLayerName()), entity->fetchLineweight(), color.redByte(),
                     color.blueByte()});
    if (OdSmartPtr<OdDbArc> arc = OdSmartPtr<OdDbArc>::cast(object.get()); !arc.isNull()) {
      arcRadii.push_back(arc->fetchRadius());
    }
    if (OdSmartPtr<OdDbPolyline> line = OdSmartPtr<OdDbPolyline>::cast(object.get()); !line.isNull()) {
      OdGePoint3d a, b;
      line->fetchPoint3dAt(0, a);
      line->fetchPoint3dAt(line->fetchVertexCount() - 1, b);
      lineLengths.push_back(a.distanceTo(b));
    }
  });
  ASSERT_EQ(found.size(), 3u);
  // Before the extension says anything: the page's colour, no layer of its own, no weight.
  EXPECT_EQ(found[0].kind, "AcDbPolyline");
  EXPECT_EQ(found[0].layer, "0");
  EXPECT_EQ(found[0].lineweight, 0);
  EXPECT_EQ(found[0].blue, 255);
  EXPECT_EQ(found[1].kind, "AcDbPolyline");
  EXPECT_EQ(found[2].kind, "AcDbArc");
  // The arc's size on paper is the line's half (a line of 100 page units, a radius of 50).
  ASSERT_EQ(arcRadii.size(), 1u);
  ASSERT_EQ(lineLengths.size(), 2u);
  EXPECT_NEAR(arcRadii[0] * 2.0, lineLengths[1], lineLengths[1] * 1e-6);
  // The weight is the extension's 189 logical points (100 points a page unit) on the paper the
  // line's length shows, not the stroke's thickness of 1 page unit.
  const double paperPerPoint = lineLengths[1] / 10000.0;
  const double hundredths = 189.0 * paperPerPoint * (m_db->getMEASUREMENT() ? 100.0 : 2540.0);
  for (size_t i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].layer, "Walls");
    EXPECT_NEAR(double(found[i].lineweight), hundredths, hundredths * 0.25);
    EXPECT_EQ(found[i].red, 255);
    EXPECT_EQ(found[i].blue, 0);
  }
}

// A package as the drawing program's DWFx writer lays it out: its DWF manifest named by the document
// sequence, the page's resources in a descriptor that relates the extension to the page by object
// id, and the page's graphics one named canvas of a page that holds another.
TEST_F(DwfxExtensionImportTest, ManifestPackagesFindTheExtensionTheirDescriptorsRelate) {
  const std::string folder = "/dwf/documents/D/sections/S/";
  const std::string page = fixedPage(
      "<Canvas Name=\"dwfresource_1\"><Path Name=\"P_1\" Data=\"M 10,10 L 110,10\" Stroke=\"#FF000000\"/></Canvas>"
      "<Canvas Name=\"dwfresource_2\"><Path Data=\"M 10,300 L 110,300 110,400\" Stroke=\"#FF000000\"/></Canvas>",
      1123, 794);
  const std::string graphics =
      "role=\"2d streaming graphics\" mime=\"application/vnd.adsk-package.dwfx-fixedpage+xml\" href=\"" + folder +
      "FixedPage.fpage?dwfresource_1\"";
  const std::string extension = "role=\"2d graphics extension\" mime=\"text/xml\" href=\"" + folder + "page.xml\"";
  const std::string bytes = dwftest::storedZip({
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Type=\"http://schemas.autodesk.com/dwfx/2007/relationships/documentsequence\" "
       "Target=\"/DWFDocumentSequence.dwfseq\" Id=\"R0\"/></Relationships>"},
      {"DWFDocumentSequence.dwfseq",
       "<DWFDocumentSequence xmlns=\"http://schemas.dwf.autodesk.com/dwfx/2006/11\"><ManifestReference "
       "Source=\"/dwf/documents/D/manifest.xml\"/></DWFDocumentSequence>"},
      {"dwf/documents/D/manifest.xml",
       "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\"><dwf:Sections><dwf:Section "
       "type=\"com.autodesk.dwf.ePlot\" name=\"S\" title=\"Plan\"><dwf:Toc><dwf:Resource " +
           extension + "/><dwf:Resource " + graphics + "/><dwf:Resource role=\"descriptor\" mime=\"text/xml\" href=\"" +
           folder + "descriptor.xml\"/></dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>"},
      {"dwf/documents/D/sections/S/descriptor.xml",
       "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" version=\"1.2\" name=\"Plan\"><ePlot:Paper units=\"mm\" "
       "width=\"297\" height=\"210\" color=\"255 255 255\"/><ePlot:Resources><ePlot:Resource " +
           extension + " objectId=\"EXT\"/><ePlot:GraphicResource " + graphics +
           " objectId=\"G\" transform=\"0.02116666 0 0 0 0 0.02116666 0 0 0 0 1 0 0 0 1 1\"><ePlot:Relationships>"
           "<ePlot:Relationship objectId=\"EXT\" "
           "type=\"http://schemas.autodesk.com/dwfx/2007/relationships/graphics2dextensionresource\"/>"
           "</ePlot:Relationships></ePlot:GraphicResource></ePlot:Resources></ePlot:Page>"},
      {"dwf/documents/D/sections/S/FixedPage.fpage", page},
      {"dwf/documents/D/sections/S/page.xml",
       w2x("<RenditionSync refName=\"P_1\"><Layer Number=\"1\" Name=\"Walls\"/></RenditionSync>")},
  });
  ASSERT_EQ(importBytes(bytes), 0u);
  std::vector<std::string> found;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    const std::string kind = dwftest::narrow(object->classDescriptor()->className());
    if (!entity.isNull() && kind != "AcDbViewport")
      found.push_back(kind + " " + dwftest::narrow(entity->fetchLayerName()));
  });
  // The other canvas is no part of this resource.
  EXPECT_EQ(found, (std::vector<std::string>{"AcDbPolyline Walls"}));
}

// The shared package's arcs are the ellipses its extension states, on its layer and at its weight.
TEST_F(DwfxExtensionImportTest, TheSharedPackageReadsItsExtension) {
  const std::string path = corpus::root() + "/dwf/aspose_Tyrannosaurus.dwfx";
  if (!std::ifstream(path)) GTEST_SKIP() << "the shared DWFx package is absent";
  ASSERT_EQ(importFile(path), 0u);
  OdDbDatabase* db = m_db.get();
  size_t arcs = 0, weighted = 0, all = 0;
  std::map<std::string, size_t> layers;
  dbtest::forEachBlockEntity(db, [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    if (entity.isNull() || dwftest::narrow(object->classDescriptor()->className()) == "AcDbViewport") return;
    ++all;
    arcs += !OdSmartPtr<OdDbArc>::cast(object.get()).isNull() || !OdSmartPtr<OdDbEllipse>::cast(object.get()).isNull();
    weighted += entity->fetchLineweight() > 0;
    ++layers[dwftest::narrow(entity->fetchLayerName())];
  });
  // 371 arcs in the extension (three of them of radii a unit apart, ellipses); the page's paths are stroked 7 units (a
  // line weight of 0.15 mm) or hairlines.
  EXPECT_EQ(arcs, 371u);
  EXPECT_GT(weighted, all / 2);
  EXPECT_LT(weighted, all);
  EXPECT_EQ(layers.size(), 1u);
}

}  // namespace dwf_xaml_extension_test

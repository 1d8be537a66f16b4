// A page's layout gets the page's own paper (size, printable part) and its drawing stands where
// the page's graphics resource puts it on that paper, as the page's preview shows it; a page
// that says nothing of where its drawing stands is fitted onto its own sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/polylines/OdDbPolyline.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "layouts/OdDbLayout.h"
#include "tests/dwf/DwfImportTestSupport.h"

namespace dwf_page_paper_test {

// A box in millimetres of the layout's own coordinates (the printable part's corner is the origin).
struct MmBox {
  double x0, y0, x1, y1;
};

struct Page {
  std::string paper;  // the descriptor's paper element
  std::string transform;  // the graphics resource's transform attribute, or empty
};

std::string dwfPage(const Page& page, const std::string& w2d) {
  const std::string transform = page.transform.empty() ? "" : " transform=\"" + page.transform + "\"";
  return "(DWF V06.00)" +
         dwftest::storedZip(
             {{"manifest.xml",
               "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\"><dwf:Sections><dwf:Section "
               "type=\"com.autodesk.dwf.ePlot\" name=\"page1\" title=\"Sheet 1\"><dwf:Toc><dwf:Resource "
               "role=\"descriptor\" mime=\"text/xml\" href=\"page1/descriptor.xml\"/><dwf:Resource role=\"2d "
               "streaming graphics\" mime=\"application/x-w2d\" href=\"page1/graphics.w2d\"/></dwf:Toc>"
               "</dwf:Section></dwf:Sections></dwf:Manifest>"},
              {"page1/descriptor.xml",
               "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" version=\"1.2\" name=\"page1\">" + page.paper +
                   "<ePlot:Properties><ePlot:Property name=\"Layout Name\" value=\"Sheet 1\" category=\"AutoCAD "
                   "Drawing\"/></ePlot:Properties><ePlot:Resources><ePlot:GraphicResource role=\"2d streaming "
                   "graphics\" mime=\"application/x-w2d\" href=\"page1/graphics.w2d\"" +
                   transform + "/></ePlot:Resources></ePlot:Page>"},
              {"page1/graphics.w2d", dwftest::w2dStream(w2d)}});
}

std::string fixedPage(int width, int height, const std::string& body) {
  return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" + std::to_string(width) +
         "\" Height=\"" + std::to_string(height) + "\" xml:lang=\"en-US\">" + body + "</FixedPage>";
}

// A fixed page alone (its size is its paper), or in a DWF document with the paper and transform given.
std::string dwfxPage(const std::string& fixed, const Page* page) {
  if (!page) return dwftest::xpsPackage(fixed);
  const std::string transform = page->transform.empty() ? "" : " transform=\"" + page->transform + "\"";
  return dwftest::storedZip(
      {{"_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Type=\"http://schemas.autodesk.com/dwfx/2007/relationships/documentsequence\" "
        "Target=\"/Documents.dwfseq\" Id=\"R0\"/></Relationships>"},
       {"Documents.dwfseq", "<DWFDocumentSequence><DWFDocument Source=\"/dwf/manifest.xml\"/></DWFDocumentSequence>"},
       {"dwf/manifest.xml",
        "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\"><dwf:Sections><dwf:Section "
        "type=\"com.autodesk.dwf.ePlot\" name=\"page1\" title=\"Sheet 1\"><dwf:Toc><dwf:Resource role=\"descriptor\" "
        "mime=\"text/xml\" href=\"page1/descriptor.xml\"/><dwf:Resource role=\"2d streaming graphics\" "
        "mime=\"application/vnd.adsk-package.dwfx-fixedpage+xml\" href=\"page1/Page.fpage\"" +
            transform + "/></dwf:Toc></dwf:Section></dwf:Sections></dwf:Manifest>"},
       {"dwf/page1/descriptor.xml",
        "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" version=\"1.2\" name=\"page1\">" + page->paper + "</ePlot:Page>"},
       {"dwf/page1/Page.fpage", fixed}});
}

class DwfPagePaperTest : public dwftest::DwfImportFixture {
 protected:
  // The paper layout that holds what the page draws.
  OdDbLayoutPtr pageLayout() {
    OdDbObjectPtr object;
    m_db->idOfLayoutDictionary().openObject(object);
    OdSmartPtr<OdDbDictionary> layouts = OdSmartPtr<OdDbDictionary>::cast(object.get());
    if (layouts.isNull()) return OdDbLayoutPtr();
    for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(); !it->isDone(); it->advance()) {
      OdDbLayoutPtr layout = OdDbLayoutPtr::cast(it->openEntryObject().get());
      if (layout.isNull() || layout->isModelLayout()) continue;
      OdDbBlockTableRecordPtr block =
          OdDbBlockTableRecordPtr::cast(layout->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForRead).get());
      if (!block->makeEntityIterator()->isAtEnd()) return layout;
    }
    return OdDbLayoutPtr();
  }
  // The boxes of the lines and circles the layout holds, in millimetres.
  std::vector<MmBox> drawn(const OdDbLayout* layout) {
    const double mm = m_db->getMEASUREMENT() ? 1.0 : 25.4;
    std::vector<MmBox> boxes;
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecordPtr::cast(layout->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbEntityPtr entity = OdDbEntityPtr::cast(it->openCurrent().get());
      if (OdDbCirclePtr circle = OdDbCirclePtr::cast(entity.get()); !circle.isNull()) {
        const OdGePoint3d c = circle->fetchCenter();
        const double r = circle->fetchRadius();
        boxes.push_back({(c.x - r) * mm, (c.y - r) * mm, (c.x + r) * mm, (c.y + r) * mm});
        continue;
      }
      OdGeExtents3d extents;
      if (OdDbPolylinePtr::cast(entity.get()).isNull() || entity->geometricExtents(extents) != eOk) continue;
      boxes.push_back(
          {extents.minPoint().x * mm, extents.minPoint().y * mm, extents.maxPoint().x * mm, extents.maxPoint().y * mm});
    }
    std::sort(boxes.begin(), boxes.end(), [](const MmBox& a, const MmBox& b) { return a.x0 < b.x0; });
    return boxes;
  }
};

struct PaperCase {
  const char* what;
  std::string bytes;
  double paperWidth, paperHeight;  // millimetres
  double left, bottom, right, top;  // the margins, millimetres
  std::vector<MmBox> boxes;  // what the page draws, by their left edges
};

TEST_F(DwfPagePaperTest, APageHasItsOwnPaperAndItsDrawingWhereItsResourcePutsIt) {
  const std::string mmPaper =
      "<ePlot:Paper units=\"mm\" width=\"400\" height=\"250\" color=\"255 255 255\" clip=\"10 5 390 245\"/>";
  // Logical points to millimetres of the paper: x / 50 - 100, y / 50 + 30.
  const std::string placed = "0.02 0 0 0 0 0.02 0 0 0 0 1 0 -100 30 0 1";
  const Page fixedPaper{"<ePlot:Paper units=\"in\" width=\"10\" height=\"6\" clip=\"0.5 0.25 9.5 5.75\"/>",
                        "0.001 0 0 0 0 0.001 0 0 0 0 1 0 0.5 0.25 0 1"};
  const std::string lineAndCircle = "L 10000,1000 20000,6000 (Fill off)R 15000,3500 500";
  // On the paper the line runs from (100, 50) to (300, 150) and the circle of radius 10 stands at
  // (200, 100); the layout's origin is the printable part's corner, (10, 5).
  const std::vector<MmBox> placedBoxes = {{90, 45, 290, 145}, {180, 85, 200, 105}};
  // 0.95 of the sheet's height for 10000 units, in the middle of the 400 by 250 sheet.
  const std::vector<MmBox> fittedBoxes = {{71.25, 1.25, 308.75, 238.75}};
  const std::vector<PaperCase> cases = {
      {"a page of no standard size, placed by its resource", dwfPage({mmPaper, placed}, lineAndCircle), 400, 250, 10, 5,
       10, 5, placedBoxes},
      // A page's logical points may lie near the top of the 32-bit range; inches, 1200 points each.
      {"an inch page whose points lie near 2^31",
       dwfPage({"<ePlot:Paper units=\"in\" width=\"11\" height=\"8.5\" clip=\"0.25 0.5 10.75 8\"/>",
                "0.000833333333333333333 0 0 0 0 0.000833333333333333333 0 0 0 0 1 0 -1789560 0.5 0 1"},
               "L 2147474400,1200 2147478000,4800"),
       279.4,
       215.9,
       6.35,
       12.7,
       6.35,
       12.7,
       {{1.75 * 25.4, 1.0 * 25.4, 4.75 * 25.4, 4.0 * 25.4}}},
      {"a page without a transform is fitted onto its own sheet", dwfPage({mmPaper, ""}, "L 0,0 10000,10000"), 400, 250,
       10, 5, 10, 5, fittedBoxes},
      {"a transform that folds the plane is not taken",
       dwfPage({mmPaper, "0 0 0 0 0 0 0 0 0 0 1 0 5 5 0 1"}, "L 0,0 10000,10000"), 400, 250, 10, 5, 10, 5, fittedBoxes},
      {"a transform that puts the paper beyond the logical range is not taken",
       dwfPage({mmPaper, "0.02 0 0 0 0 0.02 0 0 0 0 1 0 1e300 0 0 1"}, "L 0,0 10000,10000"), 400, 250, 10, 5, 10, 5,
       fittedBoxes},
      {"a printable part reaching past the paper leaves no margins",
       dwfPage({"<ePlot:Paper units=\"mm\" width=\"400\" height=\"250\" clip=\"-50 5 390 245\"/>", placed},
               lineAndCircle),
       400,
       250,
       0,
       0,
       0,
       0,
       {{100, 50, 300, 150}, {190, 90, 210, 110}}},
      // 13 by 5 inches; the page's points are 1/96 inch, y down.
      {"a fixed page has its own size",
       dwfxPage(fixedPage(1248, 480, "<Path Data=\"M 96,96 L 480,384\" Stroke=\"#FF000000\"/>"), nullptr),
       330.2,
       127.0,
       0,
       0,
       0,
       0,
       {{25.4, 25.4, 127.0, 101.6}}},
      // Logical points of a thousandth of an inch from (0.5, 0.25); the page's own points land there.
      {"a fixed page placed by its resource's transform",
       dwfxPage(fixedPage(960, 576, "<Path Data=\"M 96,96 L 480,96 480,288\" Stroke=\"#FF000000\"/>"), &fixedPaper),
       254.0,
       152.4,
       12.7,
       6.35,
       12.7,
       6.35,
       {{0.5 * 25.4, 2.75 * 25.4, 4.5 * 25.4, 4.75 * 25.4}}},
  };
  for (const PaperCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(c.bytes), 0u);
    OdDbLayoutPtr layout = pageLayout();
    ASSERT_FALSE(layout.isNull());
    double width = 0, height = 0, left = -1, bottom = -1, right = -1, top = -1;
    layout->fetchPaperSize(width, height);
    layout->fetchPaperMargins(left, bottom, right, top);
    EXPECT_NEAR(width, c.paperWidth, 1e-6);
    EXPECT_NEAR(height, c.paperHeight, 1e-6);
    EXPECT_NEAR(left, c.left, 1e-6);
    EXPECT_NEAR(bottom, c.bottom, 1e-6);
    EXPECT_NEAR(right, c.right, 1e-6);
    EXPECT_NEAR(top, c.top, 1e-6);
    EXPECT_EQ(layout->fetchPlotRotation(), 0);
    // The layout's limits are its sheet.
    const double mm = m_db->getMEASUREMENT() ? 1.0 : 25.4;
    EXPECT_NEAR(m_db->getPLIMMIN().x * mm, -c.left, 1e-6);
    EXPECT_NEAR(m_db->getPLIMMIN().y * mm, -c.bottom, 1e-6);
    EXPECT_NEAR(m_db->getPLIMMAX().x * mm, c.paperWidth - c.left, 1e-6);
    EXPECT_NEAR(m_db->getPLIMMAX().y * mm, c.paperHeight - c.bottom, 1e-6);
    const std::vector<MmBox> boxes = drawn(layout.get());
    ASSERT_EQ(boxes.size(), c.boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_NEAR(boxes[i].x0, c.boxes[i].x0, 1e-3) << i;
      EXPECT_NEAR(boxes[i].y0, c.boxes[i].y0, 1e-3) << i;
      EXPECT_NEAR(boxes[i].x1, c.boxes[i].x1, 1e-3) << i;
      EXPECT_NEAR(boxes[i].y1, c.boxes[i].y1, 1e-3) << i;
    }
  }
}

}  // namespace dwf_page_paper_test

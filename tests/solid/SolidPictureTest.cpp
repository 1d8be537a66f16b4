// The 3D solids and regions of the shared drawings drawn as the converter draws them, without a
// modeler: each shows its edges, and the DWG and DXF twins draw the same picture.
// With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_solid_picture_test {

namespace {

// Side of the square picture in pixels. The frame's width and height and the row-major index y *
// kSize + x all rely on it, so pixel (5, 2) is entry 605.
constexpr int kSize = 300;

// Keeps the length of the text: each character from 128 up becomes one '?', which is enough for
// comparing ASCII class names.
std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

struct Picture {
  std::vector<bool> drawn;
  long count() const { return static_cast<long>(std::count(drawn.begin(), drawn.end(), true)); }
  // A pixel outside the picture counts as not drawn, so shareIn can probe the neighbours of border
  // pixels, such as x = -1 or x = 300, without checks of its own.
  bool at(long x, long y) const { return x >= 0 && y >= 0 && x < kSize && y < kSize && drawn[y * kSize + x]; }
  // The share of this picture's drawn pixels that the other draws within a pixel.
  double shareIn(const Picture& other) const {
    long mine = 0, shared = 0;
    for (long y = 0; y < kSize; ++y)
      for (long x = 0; x < kSize; ++x) {
        if (!at(x, y)) continue;
        ++mine;
        bool found = false;
        for (long dx = -1; dx <= 1 && !found; ++dx)
          for (long dy = -1; dy <= 1 && !found; ++dy) found = other.at(x + dx, y + dy);
        shared += found;
      }
    // A blank picture shares 0.0 rather than dividing by zero. The measure runs one way: 200
    // pixels all covered by a picture of 1000 give 1.0, while the reverse may be far lower.
    return mine ? double(shared) / double(mine) : 0.0;
  }
};

Picture draw(OdDbDatabase* db, const OdDbEntity* entity, const std::string& name) {
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(db, true);
  testpicture::Frame frame;
  frame.width = frame.height = kSize;
  frame.margin = 1.1;
  const testpicture::Picture shown =
      testpicture::draw(*context, {const_cast<OdDbEntity*>(entity)}, "solid_" + name, frame);
  Picture picture;
  picture.drawn.resize(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) picture.drawn[y * kSize + x] = shown.rgb(x, y) != 0;
  return picture;
}

// The pictures of a drawing's solid-model entities, ordered by record name and drawn size.
std::vector<std::pair<std::string, Picture>> picturesOf(const std::string& file) {
  std::vector<std::pair<std::string, Picture>> out;
  const corpus::LoadedDrawing& load = corpus::loaded(file);
  // A drawing without a database gives an empty list.
  if (load.db.isNull()) return out;
  auto* db = const_cast<OdDbDatabase*>(load.db.get());
  int n = 0;
  dbtest::forEachBlockEntity(db, [&](const std::string&, const OdDbObjectPtr& object) {
    const std::string kind = narrow(object->classDescriptor()->dxfName());
    if (kind != "3DSOLID" && kind != "REGION" && kind != "BODY") return;
    // The number counts only the kept kinds and is taken in visiting order, before the sort, so it
    // can differ from the index in the test's trace.
    std::string name = file + "_" + std::to_string(n++);
    std::replace(name.begin(), name.end(), '.', '_');
    out.emplace_back(kind, draw(db, static_cast<const OdDbEntity*>(object.get()), name));
  });
  // The test pairs pictures by index, so both twins need an order that doesn't depend on how their
  // entities are visited.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.count() < b.second.count();
  });
  return out;
}

class SolidPictures : public corpus::DrawingTest {
 protected:
  void SetUp() override {
    corpus::DrawingTest::SetUp();
    // A skip or fatal failure in the base SetUp only ends that call, so it has to be checked here
    // before the module is loaded.
    if (IsSkipped() || HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    // Lets go of the fixture's own reference before the module is dropped.
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
  }
  OdRxModulePtr m_gi;
};

}  // namespace

TEST_P(SolidPictures, EachShowsItsEdgesAndTwinsDrawAlike) {
  const corpus::Drawing& drawing = GetParam();
  // Compares each pair once, from its DWG side.
  if (drawing.twin.empty() || drawing.isDxf()) return;
  const auto dwg = picturesOf(drawing.file);
  const auto dxf = picturesOf(drawing.twin);
  // Stops the test on unequal counts, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(dwg.size(), dxf.size());
  for (size_t i = 0; i < dwg.size(); ++i) {
    SCOPED_TRACE(dwg[i].first + " " + std::to_string(i));
    EXPECT_GT(dwg[i].second.count(), 100);
    EXPECT_GT(dwg[i].second.shareIn(dxf[i].second), 0.9);
    EXPECT_GT(dxf[i].second.shareIn(dwg[i].second), 0.9);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, SolidPictures, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace entities_solid_picture_test

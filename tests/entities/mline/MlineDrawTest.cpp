// What a multiline draws: element lines in their element's colour, the fill, caps and joints, and
// what drawing for explode leaves out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"
#include "database/color/OdCmColor.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/nongraphical/OdDbMlineStyleImpl.h"
#include "entities/mline/OdDbMline.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "runtime/errors/OdError.h"

namespace entities_mline_draw_test {

using drawtest::Recorder;
using Calls = std::vector<std::string>;

namespace {

// Tests build their expected strings from the same helper, by passing its rawValue through
// drawtest::hex, so a colour is compared in the form the recorder logs and not as an index.
OdCmColor indexColor(OdInt16 index) {
  OdCmColor color;
  color.setColorIndexValue(index);
  return color;
}

}  // namespace

// The order of use is fixed: addStyle stores a style and returns its id, addMline takes that id,
// and the test then draws the stored multiline into a Recorder and compares the logged calls as
// text.
class MlineDrawTest : public BlockFixture {
 protected:
  // A style of two elements, offsets 0.5 (red) and -0.5 (the second colour), with the style flags.
  OdDbObjectId addStyle(const char* name, OdUInt16 flags, OdInt16 secondColor = 1) {
    OdDbMlineStylePtr style = OdDbMlineStyle::createObject();
    style->setName(OdString(name));
    style->addElement(0.5, indexColor(1), OdDbObjectId());
    style->addElement(-0.5, indexColor(secondColor), OdDbObjectId());
    // Flags and fill colour are written straight into the impl, so a test can choose any
    // combination of bits.
    OdDbMlineStyleImpl::getImpl(style.get())->m_flags = flags;
    OdDbMlineStyleImpl::getImpl(style.get())->m_fillColor = indexColor(3);
    return open<OdDbDictionary>(m_db->idOfMlineStyleDictionary(true))->putEntry(OdString(name), style.get());
  }
  // A multiline through the points with zero justification and scale 1, in model space.
  OdDbObjectId addMline(const OdDbObjectId& styleId, const std::vector<OdGePoint3d>& points, OdInt16 flags = 0) {
    OdDbMlinePtr mline = OdDbMline::createObject();
    OdDbMlineImpl* impl = OdDbMlineImpl::getImpl(mline.get());
    impl->m_styleId = styleId;
    impl->m_justification = 1;
    // This matches the two elements addStyle creates; the style may still gain elements later
    // without this count being touched here.
    impl->m_elementCount = 2;
    impl->m_flags = flags;
    for (const OdGePoint3d& p : points) {
      OdDbMlineVertex v;
      v.position = p;
      impl->m_vertices.append(v);
    }
    // Vertices carry only a position so far. This must follow the style, justification and
    // vertices, because directions, miters and element records are left for it to work out.
    impl->recomputeAll();
    return append(modelSpaceId(), mline.get());
  }
  OdDbMlinePtr mline(const OdDbObjectId& id) { return open<OdDbMline>(id, OdDb::kForRead); }

  // The path runs along X, so an element's offset can be read directly as the y of its line.
  const std::vector<OdGePoint3d> m_straight{OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)};
};

TEST_F(MlineDrawTest, ElementLinesRunAtTheirOffsetsInTheirColours) {
  const OdDbObjectId id = addMline(addStyle("Plain", 0, 5), m_straight);
  Recorder rec;
  EXPECT_TRUE(mline(id)->produceWorldGeometry(&rec.world));
  const std::string red = drawtest::hex(indexColor(1).rawValue());
  const std::string blue = drawtest::hex(indexColor(5).rawValue());
  // The whole log is compared, so the order counts too: "fill 2" once, then colour, linetype and
  // line for each element. With scale 1 and zero justification, offset 0.5 gives y = 0.5 and
  // offset -0.5 gives y = -0.5.
  EXPECT_EQ(rec.log.calls,
            (Calls{"fill 2", "color " + red, "linetype null", "polyline (0,0.5,0) (10,0.5,0) n=(0,0,1) m=-1",
                   "color " + blue, "linetype null", "polyline (0,-0.5,0) (10,-0.5,0) n=(0,0,1) m=-1"}));
}

TEST_F(MlineDrawTest, FillComesFirstInTheFillColour) {
  const OdDbObjectId id = addMline(addStyle("Filled", 0x0001), m_straight);
  Recorder rec;
  mline(id)->produceWorldGeometry(&rec.world);
  // A fatal check, because the next lines index the first three calls.
  ASSERT_GE(rec.log.calls.size(), 3u);
  EXPECT_EQ(rec.log.calls[0], "fill 1");
  EXPECT_EQ(rec.log.calls[1], "color " + drawtest::hex(indexColor(3).rawValue()));
  // The outline runs forward along the 0.5 line and back along the -0.5 line, so its edges do not
  // cross.
  EXPECT_EQ(rec.log.calls[2], "polygon (0,0.5,0) (10,0.5,0) (10,-0.5,0) (0,-0.5,0)");
  EXPECT_EQ(rec.log.only("polyline").size(), 2u);
}

TEST_F(MlineDrawTest, ExplodeDrawsNoFillAndSplitsPieces) {
  // Start and end lines, outer arcs, joints and fill; a middle vertex.
  const OdUInt16 flags = 0x0001 | 0x0002 | 0x0010 | 0x0040 | 0x0100 | 0x0400;
  // The corner at (10,0,0) gives every element line two segments and adds one joint between the
  // caps.
  const std::vector<OdGePoint3d> bent{OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)};
  struct Case {
    OdInt16 mlineFlags;
    std::size_t polylines;
    std::size_t arcs;
  };
  // Without 0x8000: 2 element lines of 2 pieces each, 3 lines across (start, joint, end), 2 cap
  // arcs. With 0x8000 only the element pieces.
  const Case cases[] = {{0, 7, 2}, {static_cast<OdInt16>(0x8000), 4, 0}};
  // Both cases share this style, so any difference in the counts comes from the multiline's own
  // flag.
  const OdDbObjectId styleId = addStyle("Capped", flags);
  for (const Case& c : cases) {
    const OdDbObjectId id = addMline(styleId, bent, c.mlineFlags);
    Recorder rec;
    rec.regeneration = kGiRegenForExplode;
    mline(id)->produceWorldGeometry(&rec.world);
    // The style has its fill bit set, yet a regeneration for explode must produce no polygon.
    EXPECT_TRUE(rec.log.only("polygon").empty());
    EXPECT_EQ(rec.log.only("fill"), Calls{"fill 2"});
    const Calls polylines = rec.log.only("polyline");
    EXPECT_EQ(polylines.size(), c.polylines) << c.mlineFlags;
    // A single line running through all three vertices would show four brackets, so this catches
    // pieces that were not split.
    for (const std::string& p : polylines) EXPECT_EQ(std::count(p.begin(), p.end(), '('), 3) << p;  // 2 points + n
    EXPECT_EQ(rec.log.only("arc").size(), c.arcs) << c.mlineFlags;
  }
}

TEST_F(MlineDrawTest, StyleThatGainedAnElementIsFollowed) {
  const OdDbObjectId styleId = addStyle("Growing", 0);
  const OdDbObjectId id = addMline(styleId, m_straight);
  // The multiline was computed while the style had two elements. The new one is added last but its
  // line is expected in the middle, so lines follow the offsets and not the order of adding.
  open<OdDbMlineStyle>(styleId)->addElement(0.0, indexColor(2), OdDbObjectId());
  Recorder rec;
  mline(id)->produceWorldGeometry(&rec.world);
  EXPECT_EQ(rec.log.only("polyline"),
            (Calls{"polyline (0,0.5,0) (10,0.5,0) n=(0,0,1) m=-1", "polyline (0,0,0) (10,0,0) n=(0,0,1) m=-1",
                   "polyline (0,-0.5,0) (10,-0.5,0) n=(0,0,1) m=-1"}));
}

TEST_F(MlineDrawTest, StyleOfAnotherClassIsRefused) {
  const OdDbObjectId styleId = addStyle("Any", 0);
  OdDbMlinePtr loose = OdDbMline::createObject();
  OdDbMlineImpl* impl = OdDbMlineImpl::getImpl(loose.get());
  impl->m_vertices.append(OdDbMlineVertex());
  // The id refers to a real object, only not to a multiline style, so the class check is tested
  // and not a null id.
  impl->m_styleId = m_db->idOfLayerTable();
  Recorder rec;
  EXPECT_THROW(loose->produceWorldGeometry(&rec.world), OdError_NotThatKindOfClass);
  // The refusal has to come before the first drawing call, or a half-drawn multiline would be left
  // in the log.
  EXPECT_TRUE(rec.log.calls.empty());
  impl->m_styleId = styleId;  // nothing recomputes against the wrong object afterwards
}

}  // namespace entities_mline_draw_test

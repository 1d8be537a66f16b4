/*
 * Draws the entities of a corpus drawing's model and paper space through a context bound to that
 * drawing's database, and measures their extents with the same context. Text runs come back out of
 * the draw into the context's text routine, whose strokes and fills land in a recording geometry.
 * An entity that throws an engine error is reported and the walk goes on, so one run shows all
 * such failures of a drawing.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/stages/OdGiFastExtCalc.h"
#include "runtime/errors/OdError.h"
#include "tests/bridge/context/GraphicsCorpusTest.h"
#include "tests/bridge/context/TextFixtures.h"
#include "tests/support/DrawingCorpus.h"

namespace bridge_corpus_draw_test {

using namespace bridge_text_fixtures;

namespace {

// A world draw that hands every text to the drawing context's text routine, into a recording
// geometry, and draws nested drawables (block contents) to a bounded depth.
class TextForwardingDraw : public OdGiTransformed<OdGiWorldDrawImpl> {
 public:
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override {
    if (!style || !m_context) return;
    ++textRuns;
    // The two vectors carry the text's size as well as its direction. With height 2.5 and width
    // factor 0.8, across has length 2 and up has length 2.5. A missing direction falls back to the
    // X axis, and a height of zero or less to 1, so that the run never collapses.
    const OdGeVector3d across = direction.isNegligible() ? OdGeVector3d(1, 0, 0) : direction.normal();
    const OdGeVector3d up = normal.crossProduct(across);
    const double h = style->textHeight() > 0.0 ? style->textHeight() : 1.0;
    m_context->drawTextRun(&out, position, across * (h * style->widthFactor()), up * h, text, length, raw, style,
                           nullptr);
  }
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    // The bound ends the recursion for blocks that nest deeply or contain themselves. An entity
    // drawn from drawBlock enters at depth 0, so it and seven levels below it are drawn.
    if (!drawable || m_depth >= 8) return;
    ++m_depth;
    if (!(drawable->setDrawTraits(this) & kGiAttrInvisible)) drawable->produceWorldGeometry(this);
    --m_depth;
  }

  RecordingGeometry out;
  int textRuns = 0;

 private:
  int m_depth = 0;
};

using Draw = OdStaticRxObject<TextForwardingDraw>;

class ContextCorpusTest : public bridge_graphics_modules::GraphicsCorpusTest {};

// Draws every entity of the block; the count of entities drawn.
int drawBlock(const OdDbObjectId& blockId, OdGiContextForDbDatabase& context, Draw& draw,
              OdStaticRxObject<OdGiFastExtCalc>& measure) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(blockId.fetchObject());
  // An id that opens no block record counts as an empty block, not as a failure.
  if (block.isNull()) return 0;
  int drawn = 0;
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    if (entity.isNull()) continue;
    try {
      draw.drawNestedDrawable(entity.get());
      measure.measure(entity.get());
    } catch (const OdError& e) {
      // The handle is written in hex, and the stream is set back to decimal before the error code.
      ADD_FAILURE() << "entity " << std::hex << static_cast<OdUInt64>(entity->ownId().handleValue()) << " of class "
                    << (entity->classDescriptor() ? "known" : "unknown") << " failed with " << std::dec << e.code();
    }
    ++drawn;
  }
  (void)context;
  return drawn;
}

TEST_P(ContextCorpusTest, EntitiesDrawThroughTheDatabaseContext) {
  ASSERT_FALSE(giModule().isNull());
  if (const char* why = corpus::faultLeftToItsPart("ContextCorpusTest", GetParam().file)) GTEST_SKIP() << why;
  const corpus::LoadedDrawing& loaded = corpus::loaded(GetParam().file);
  // Drawings that do not load are the loader tests' business.
  if (loaded.db.isNull()) return;
  OdDbDatabase* db = loaded.db.get();
  // Declared before the draw and the measuring object, which are given its address, so that it is
  // destroyed after them.
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.bindDatabase(db, true);
  Draw draw;
  draw.setContext(&context);
  OdStaticRxObject<OdGiFastExtCalc> measure;
  measure.setContext(&context);
  drawBlock(db->idOfModelSpace(), context, draw, measure);
  drawBlock(db->idOfPaperSpace(), context, draw, measure);
  // Text reaches the output through the engine's fonts (built-in ones when a file is missing).
  if (draw.textRuns > 0) {
    // Text may come out as strokes or as filled shapes depending on the font, so any of the three
    // kinds will do.
    EXPECT_GT(draw.out.polylines.size() + draw.out.polygons + draw.out.shells, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, ContextCorpusTest, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace

}  // namespace bridge_corpus_draw_test

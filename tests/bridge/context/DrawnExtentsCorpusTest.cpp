// Over the shared drawings: the extents pass of every entity of model and paper space (what zoom to
// extents measures) holds everything the entity draws, text, frames, blocks and curves included.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/bridge/context/GraphicsCorpusTest.h"
#include "tests/support/DrawingCorpus.h"

namespace bridge_drawn_extents_corpus_test {

// Measures what a drawable draws for display rather than what it answers to the extents pass.
class DrawnExtCalc : public OdGiExtCalc {
 public:
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
};

template <class Calc>
OdGeExtents3d measured(OdGiContext* context, const OdDbObject* entity) {
  OdGeExtents3d box;
  OdStaticRxObject<Calc> calc;
  calc.useGiContext(context);
  calc.drawNestedDrawable(OdGiDrawablePtr::cast(entity).get());
  calc.accumulatedExtents(box);
  return box;
}

class DrawnExtentsCorpusTest : public bridge_graphics_modules::GraphicsCorpusTest {};

TEST_P(DrawnExtentsCorpusTest, ExtentsHoldWhatEachEntityDraws) {
  const corpus::Drawing& drawing = GetParam();
  const corpus::LoadedDrawing& loaded = corpus::loaded(drawing.file);
  if (loaded.db.isNull()) return;  // the loader tests' business
  OdDbDatabase* db = loaded.db.get();
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(db, false);
  int outside = 0;
  std::ostringstream first;
  for (const OdDbObjectId& spaceId : {db->idOfModelSpace(), db->idOfPaperSpace()}) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(spaceId.fetchObject());
    if (space.isNull()) continue;
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent();
      if (entity.isNull()) continue;
      const OdGeExtents3d drawn = measured<DrawnExtCalc>(context.get(), entity.get());
      if (!drawn.isNonEmpty()) continue;  // drawn per viewport, or nothing
      const OdGeExtents3d extents = measured<OdGiExtCalc>(context.get(), entity.get());
      // Curves are sampled by both passes; a thousandth of the entity's size is their slack.
      const double slack = 1e-3 * (drawn.maxPoint() - drawn.minPoint()).length() + 1e-9;
      const OdGePoint3d l = drawn.minPoint(), h = drawn.maxPoint();
      const bool holds = extents.isNonEmpty() && extents.containsPoint(l, OdGeTolerance{slack, slack}) &&
                         extents.containsPoint(h, OdGeTolerance{slack, slack});
      if (holds) continue;
      if (outside++ < 3)
        first << " " << OdAnsiString(entity->classDescriptor()->className()).c_str() << " drawn (" << l.x << "," << l.y
              << ")-(" << h.x << "," << h.y << ")";
    }
  }
  context->bindDatabase(nullptr, false);
  EXPECT_EQ(outside, 0) << drawing.file << ":" << first.str();
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawnExtentsCorpusTest, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace bridge_drawn_extents_corpus_test

// The leaders, feature control frames and dimensions of the shared drawings load as their own
// classes (a proxy would not count), in the numbers the expected summaries give, with the per-scale
// records of leaders as leader records; and a DWG and the DXF saved from it hold the same leader
// vertices, records and frame texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeader.h"
#include "dimension/OdDbLeaderContextData.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_dimension_annotation_corpus_test {

namespace {

// What one drawing's model space shows of its annotations, in file order.
struct Annotations {
  std::map<std::string, int> counts;  // loaded as their classes, by record name, over every block
  std::vector<std::vector<OdGePoint3d>> leaders;
  std::vector<std::u16string> frames;
  // Per-scale records of leaders loaded as leader records, and those that loaded as anything else.
  int leaderRecords = 0;
  int strayRecords = 0;
  // Default records whose vertices differ from their leader's own.
  int staleDefaults = 0;
};

// The leader's per-scale records: every one a leader record, the default one holding the leader's
// own vertices.
void countRecords(const OdDbLeader* leader, Annotations& out) {
  const OdDbContextDataStore* store =
      static_cast<const OdDbEntityImpl*>(OdDbObjectImpl::getImpl(leader))->contextDataStore();
  if (!store) return;
  for (const OdRxObjectPtr& entry : store->dataList(OdString(kAnnotationScalesCollection))) {
    OdDbLeaderObjectContextDataPtr record = OdDbLeaderObjectContextDataPtr::cast(entry.get());
    if (record.isNull()) {
      ++out.strayRecords;
      continue;
    }
    ++out.leaderRecords;
    if (!record->fetchDefaultFlag()) continue;
    const OdDbLeaderImpl* impl = OdDbLeaderImpl::getImpl(leader);
    bool same = record->vertexCount() == static_cast<OdInt32>(impl->m_vertices.size());
    for (OdInt32 i = 0; same && i < record->vertexCount(); ++i)
      same = record->vertexAt(i).distanceTo(impl->m_vertices[static_cast<OdUInt32>(i)]) < 1e-6;
    if (!same) ++out.staleDefaults;
  }
}

// The text's code units, enough to compare two texts.
std::u16string unitsOf(const OdString& text) {
  std::u16string out;
  for (int i = 0; i < text.getLength(); ++i) out.push_back(static_cast<char16_t>(text.codeUnitAt(i)));
  return out;
}

Annotations annotationsOf(OdDbDatabase* db) {
  Annotations out;
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject().get());
  if (blocks.isNull()) return out;
  const OdDbObjectId model = db->idOfModelSpace();
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    const bool isModel = it->currentId() == model;
    for (OdSmartPtr<OdDbObjectIterator> e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->openCurrent();
      if (entity.isNull()) continue;
      if (const OdDbLeader* leader = odDbKindCast<OdDbLeader>(entity.get())) {
        ++out.counts["LEADER"];
        countRecords(leader, out);
        if (!isModel) continue;
        std::vector<OdGePoint3d> points;
        for (OdInt32 i = 0; i < leader->fetchVertexCount(); ++i) points.push_back(leader->fetchVertexAt(i));
        out.leaders.push_back(points);
      } else if (const OdDbFcf* frame = odDbKindCast<OdDbFcf>(entity.get())) {
        ++out.counts["TOLERANCE"];
        if (isModel) out.frames.push_back(unitsOf(frame->fetchText()));
      } else if (odDbKindCast<OdDbDimension>(entity.get())) {
        ++out.counts["DIMENSION"];
      }
    }
  }
  return out;
}

int expectedCount(const SummaryJson& expected, const char* kind) {
  const SummaryJson* blocks = expected.find("blocks");
  if (!blocks) return 0;
  int total = 0;
  for (const auto& [name, counts] : blocks->members()) {
    const SummaryJson* n = counts.find(kind);
    if (n) total += static_cast<int>(n->asNumber());
  }
  return total;
}

using AnnotationCorpus = corpus::DrawingTest;

TEST_P(AnnotationCorpus, AnnotationsLoadAsTheirClassesAndTwinsAgree) {
  const corpus::Drawing& drawing = GetParam();
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;  // loading is checked elsewhere
  const Annotations got = annotationsOf(load.db.get());
  SummaryJson expected;
  // The summaries of R14 files come from a reader that converts them; older ones have no leaders.
  if (drawing.signature >= "AC1015" && corpus::readExpected(drawing, expected)) {
    for (const char* kind : {"LEADER", "TOLERANCE"}) {
      const auto found = got.counts.find(kind);
      EXPECT_EQ(found == got.counts.end() ? 0 : found->second, expectedCount(expected, kind)) << kind;
    }
    const auto dimensions = got.counts.find("DIMENSION");
    EXPECT_EQ(dimensions == got.counts.end() ? 0 : dimensions->second,
              expectedCount(expected, "DIMENSION") + expectedCount(expected, "ARC_DIMENSION") +
                  expectedCount(expected, "LARGE_RADIAL_DIMENSION"));
  }
  EXPECT_EQ(got.strayRecords, 0);
  EXPECT_EQ(got.staleDefaults, 0);
  if (drawing.twin.empty()) return;
  const corpus::LoadedDrawing& twinLoad = corpus::loaded(drawing.twin);
  if (twinLoad.db.isNull()) return;
  const Annotations twin = annotationsOf(twinLoad.db.get());
  EXPECT_EQ(twin.frames, got.frames);
  EXPECT_EQ(twin.leaderRecords, got.leaderRecords);
  ASSERT_EQ(twin.leaders.size(), got.leaders.size());
  for (std::size_t i = 0; i < got.leaders.size(); ++i) {
    ASSERT_EQ(twin.leaders[i].size(), got.leaders[i].size()) << "leader " << i;
    for (std::size_t k = 0; k < got.leaders[i].size(); ++k)
      EXPECT_LT(twin.leaders[i][k].distanceTo(got.leaders[i][k]), 1e-6) << "leader " << i << " vertex " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, AnnotationCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace

}  // namespace entities_dimension_annotation_corpus_test

// DWG and DXF records of the graph, the expression value, the element and the grips: round trips,
// the fields each version writes, and records that are cut short, out of order or out of range.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "dynblocks/elements/OdDbBlockGrip.h"
#include "dynblocks/elements/OdDbBlockLookup.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "tests/dynblocks/DynBlocksFixture.h"
#include "tests/support/OlderVersionSaves.h"

namespace dynblocks_filing_test {

using dyntest::ProbeExpr;
using Dxf = OdSmartPtr<OdDbRecordingDxfFiler>;

// Writes graphs, expression values, elements and grips into recording filers held in memory, then
// reads them back into a fresh object that must answer as the source did. One filer serves both
// ways, so a rewind stands between writing and reading. Damaged graph records are written group by
// group through the fixture's helpers, behind a real object part. Other cases search the log for
// what stands at a given place, or take a group out of it before the read.
std::vector<std::string> lines(const std::string& dump) {
  std::vector<std::string> out;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The helpers write raw groups without checking them, so a case can give positions, ids and links
// that contradict each other.
class FilingTest : public dyntest::DynBlocksFixture {
 protected:
  // A DXF record: the object part of a new graph, then the groups the case writes.
  static Dxf graphRecord(const std::function<void(OdDbDxfFiler*)>& groups) {
    Dxf filer = OdDbRecordingDxfFiler::createObject();
    OdDbEvalGraphPtr blank = OdDbEvalGraph::newInstance();
    // The qualified call bypasses the virtual override: it writes the object part alone, and the
    // case supplies everything after the subclass marker.
    blank->OdDbObject::writeDxfFields(filer.get());
    filer->writeString(100, OdString(OD_T("AcDbEvalGraph")));
    groups(filer.get());
    filer->rewind();
    return filer;
  }
  // One whole node: position, flags, id, a null expression and four edge links. Position counts
  // from 0 and is separate from the id, so node(f, 0, 1) puts id 1 in slot 0. A link of -1 means
  // no edge; the last two links are the first and last outgoing edge.
  static void node(OdDbDxfFiler* f, int position, int id) {
    f->writeInt32(91, position);
    f->writeInt32(93, 32);
    f->writeInt32(95, id);
    f->writeObjectId(360, OdDbObjectId());
    for (int k = 0; k < 4; ++k) f->writeInt32(92, -1);
  }
  // The ends are node positions, not ids: from 0 to 1 joins ids 1 and 2 in the cases below. A
  // whole edge has five links, the fourth being the next outgoing edge of the same node; a shorter
  // list makes a record that breaks off.
  static void edgeGroups(OdDbDxfFiler* f, int position, int from, int to, std::initializer_list<int> links) {
    f->writeInt32(92, position);
    f->writeInt32(93, 0);
    f->writeInt32(94, 1);
    f->writeInt32(91, from);
    f->writeInt32(91, to);
    for (int link : links) f->writeInt32(92, link);
  }
  static std::vector<int> orderFrom(OdDbEvalGraph* graph, int id) {
    OdArray<OdInt32> start, out;
    start.push_back(id);
    // EXPECT, because gtest's fatal ASSERT can be used only in functions returning void. If the
    // walk fails, the ids gathered so far are still returned and compared.
    EXPECT_TRUE(graph->markActiveCollect(start, &out));
    return std::vector<int>(out.begin(), out.end());
  }
};

TEST_F(FilingTest, GraphRoundTripsThroughDwgAndDxf) {
  OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
  for (int i = 0; i < 3; ++i) graph->insertNode(ProbeExpr::make().get());
  // The flag also makes the way back from 2 to 1, so the four calls on nodes 1 to 3 leave three
  // edges: 1 to 2, 2 to 1 and 2 to 3.
  graph->linkNodesWithFlag(1, 2, true);
  graph->linkNodes(2, 3);
  // Linking the same pair again adds no edge; it raises the reference count of the first one to 2.
  graph->linkNodes(2, 3);

  auto dwg = OdDbRecordingDwgFiler::createObject();
  graph->writeDwgFields(dwg.get());
  const std::vector<std::string> written = lines(dwg->dump());
  auto base = OdDbRecordingDwgFiler::createObject();
  OdDbEvalGraph::newInstance()->OdDbObject::writeDwgFields(base.get());
  // The number of entries in the object part, taken from a blank graph. It is the offset at which
  // the graph's own fields start in the log.
  const std::size_t own = base->log().size();
  // Three header values, eight entries for each of 3 nodes, the edge count, and ten for each of 3
  // edges: 3 + 24 + 1 + 30 = 58 after the object part.
  ASSERT_EQ(written.size(), own + 3 + 3 * 8 + 1 + 3 * 10);
  EXPECT_EQ(written[own], "wrInt32 3");
  EXPECT_EQ(written[own + 1], "wrInt32 3");
  // The header fills own to own + 2 and the first node's position own + 3, so own + 4 is that
  // node's flags.
  EXPECT_EQ(written[own + 4], "wrInt32 32");
  dwg->rewind();
  OdDbEvalGraphPtr fromDwg = OdDbEvalGraph::newInstance();
  ASSERT_EQ(fromDwg->readDwgFields(dwg.get()), eOk);
  // Reading must use up exactly what was written; a field skipped or read twice would shift
  // whatever is filed after the graph.
  EXPECT_TRUE(dwg->atEnd());

  Dxf dxf = OdDbRecordingDxfFiler::createObject();
  graph->writeDxfFields(dxf.get());
  dxf->rewind();
  OdDbEvalGraphPtr fromDxf = OdDbEvalGraph::newInstance();
  ASSERT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);

  for (OdDbEvalGraph* copy : {fromDwg.get(), fromDxf.get()}) {
    OdDbEvalEdgeInfo info;
    ASSERT_TRUE(copy->edgeDetails(2, 3, info));
    EXPECT_EQ(info.refCount, 2);
    ASSERT_TRUE(copy->edgeDetails(2, 1, info));
    // The way back made by the flagged link is told apart by its flags.
    EXPECT_EQ(info.flags, 4);
    // Nodes 1 and 2 point at each other, so this also shows that the walk visits a node once.
    EXPECT_EQ(orderFrom(copy, 1), (std::vector<int>{1, 2, 3}));
    // Ids go on from the stored last id.
    EXPECT_EQ(copy->insertNode(ProbeExpr::make().get()), 4);
  }
}

TEST_F(FilingTest, GraphDxfRecordsThatEndEarlyOrPointOutsideAreHandled) {
  struct Case {
    const char* what;
    std::function<void(OdDbDxfFiler*)> groups;
    OdResult result;
    int edges;  // edges read, when the read succeeds
  };
  // A record may stop among the edges and still be read, but one that lacks an id, or names a
  // position that does not exist, is refused.
  const Case cases[] = {
      {"no edges after the nodes",
       [](OdDbDxfFiler* f) {
         f->writeInt32(96, 2);
         f->writeInt32(97, 2);
         node(f, 0, 1);
         node(f, 1, 2);
       },
       eOk, 0},
      {"edge cut short keeps what was read",
       [](OdDbDxfFiler* f) {
         f->writeInt32(96, 2);
         f->writeInt32(97, 2);
         node(f, 0, 1);
         node(f, 1, 2);
         edgeGroups(f, 0, 0, 1, {-1, -1, -1, -1, -1});
         // The second edge stops after the first of its five links. Both its ends are known by
         // then, so it counts as an edge and two are expected.
         edgeGroups(f, 1, 1, 0, {-1});
       },
       eOk, 2},
      {"missing last node id", [](OdDbDxfFiler* f) { f->writeInt32(97, 2); }, eBadDxfSequence, 0},
      {"node without its id",
       [](OdDbDxfFiler* f) {
         f->writeInt32(96, 1);
         f->writeInt32(97, 1);
         f->writeInt32(91, 0);
         f->writeInt32(93, 32);
         // The expression comes where group 95 should stand, so the node has no id to be found by.
         f->writeObjectId(360, OdDbObjectId());
       },
       eBadDxfSequence, 0},
      {"edge position far past the end",
       [](OdDbDxfFiler* f) {
         f->writeInt32(96, 1);
         f->writeInt32(97, 1);
         node(f, 0, 1);
         // The position must be refused before any table is sized by it: growing an edge list to
         // 2000000000 slots would exhaust memory.
         edgeGroups(f, 2000000000, 0, 0, {-1, -1, -1, -1, -1});
       },
       eBadDxfSequence, 0},
      {"edge to a node that is not there",
       [](OdDbDxfFiler* f) {
         f->writeInt32(96, 1);
         f->writeInt32(97, 1);
         node(f, 0, 1);
         // Slot 0 is the one node present, so an end at position 7 would index past the node
         // table.
         edgeGroups(f, 0, 0, 7, {-1, -1, -1, -1, -1});
       },
       eBadDxfSequence, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dxf filer = graphRecord(c.groups);
    OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
    ASSERT_EQ(graph->readDxfFields(filer.get()), c.result);
    // After a refusal the contents of the graph are not looked at.
    if (c.result != eOk) continue;
    EXPECT_EQ(static_cast<int>(OdDbEvalGraphImpl::getImpl(graph.get())->m_edges.size()), c.edges);
    // The hand-written nodes hold -1 in every link even where edges join them, so the reader
    // cannot simply take the stored links over.
    EXPECT_TRUE(OdDbEvalGraphImpl::getImpl(graph.get())->linksAreSound());
  }
}

TEST_F(FilingTest, GraphWithLoopingLinksIsRebuiltAndEvaluatesOnce) {
  // Node 1's outgoing list claims edge 0, whose next outgoing is itself: a walk would never end.
  Dxf filer = graphRecord([](OdDbDxfFiler* f) {
    f->writeInt32(96, 2);
    f->writeInt32(97, 2);
    f->writeInt32(91, 0);
    f->writeInt32(93, 32);
    f->writeInt32(95, 1);
    f->writeObjectId(360, OdDbObjectId());
    // The first and last outgoing edge are both edge 0.
    for (int link : {-1, -1, 0, 0}) f->writeInt32(92, link);
    node(f, 1, 2);
    // The fourth link is 0, the edge's own position, which closes the loop.
    edgeGroups(f, 0, 0, 1, {-1, -1, -1, 0, -1});
  });
  OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
  ASSERT_EQ(graph->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(OdDbEvalGraphImpl::getImpl(graph.get())->linksAreSound());
  // The edge itself survives the rebuild: the walk still gets from id 1 to id 2, and it ends.
  EXPECT_EQ(orderFrom(graph.get(), 1), (std::vector<int>{1, 2}));
}

TEST_F(FilingTest, DwgGraphWithImpossibleCountsIsRefused) {
  // One count is below zero, the other far more than any record could hold. Neither may reach an
  // allocation or a loop.
  for (OdInt32 count : {-1, 2000000000}) {
    SCOPED_TRACE(count);
    auto filer = OdDbRecordingDwgFiler::createObject();
    OdDbEvalGraphPtr blank = OdDbEvalGraph::newInstance();
    blank->OdDbObject::writeDwgFields(filer.get());
    // These two values stand before the node count, as in the header checked in the round trip.
    // Nothing follows the count.
    filer->writeInt32(1);
    filer->writeInt32(1);
    filer->writeInt32(count);
    filer->rewind();
    OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
    EXPECT_EQ(graph->readDwgFields(filer.get()), eObjectImproperlyRead);
  }
}

TEST_F(FilingTest, ExpressionValuesComeBackUnderTheirFileCodes) {
  struct Case {
    const char* what;
    OdResBufPtr value;
    int codeBack;  // 0: no value comes back
  };
  OdBinaryData bytes;
  // One byte, so the chunk is not empty and its absence after reading is due to its kind.
  bytes.push_back(7);
  OdResBufPtr chunk = OdResBuf::createWithTypeCode(310);
  chunk->setBinaryChunkValue(bytes);
  const Case cases[] = {
      {"text", OdResBuf::newWithString(1, OdString(OD_T("Width"))), 300},
      {"real", OdResBuf::newWithDouble(40, 2.5), 140},
      {"16-bit integer", OdResBuf::newWithInt16(70, 3), 70},
      {"32-bit integer", OdResBuf::newWithInt32(90, 12), 90},
      {"point", OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3)), 11},
      {"binary chunk", chunk, 0},
      {"none", OdResBufPtr(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The grip serves merely as a carrier: any element with an expression value would do.
    OdSmartPtr<OdDbBlockXYGrip> grip =
        OdSmartPtr<OdDbBlockXYGrip>::cast(OdDbBlockXYGrip::desc()->createInstance().get());
    grip->setValue(c.value.get());
    auto dwg = OdDbRecordingDwgFiler::createObject();
    grip->writeDwgFields(dwg.get());
    dwg->rewind();
    OdSmartPtr<OdDbBlockXYGrip> copy =
        OdSmartPtr<OdDbBlockXYGrip>::cast(OdDbBlockXYGrip::desc()->createInstance().get());
    ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
    // Holds for the binary chunk and the null value too: writer and reader must agree on how an
    // absent value is filed.
    EXPECT_TRUE(dwg->atEnd());
    OdResBufPtr back = copy->value();
    if (c.codeBack == 0) {
      EXPECT_TRUE(back.isNull());
      continue;
    }
    ASSERT_FALSE(back.isNull());
    // DWG files a value under a code for its kind, so text set as 1 comes back as 300 and a point
    // set as 10 as 11.
    EXPECT_EQ(back->typeCode(), c.codeBack);

    // DXF keeps the value's own code.
    Dxf dxf = OdDbRecordingDxfFiler::createObject();
    grip->writeDxfFields(dxf.get());
    dxf->rewind();
    OdSmartPtr<OdDbBlockXYGrip> fromDxf =
        OdSmartPtr<OdDbBlockXYGrip>::cast(OdDbBlockXYGrip::desc()->createInstance().get());
    ASSERT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);
    ASSERT_FALSE(fromDxf->value().isNull());
    EXPECT_EQ(fromDxf->value()->typeCode(), c.value->typeCode());
  }
}

// Before a save to an older version: files up to R14 know no dynamic blocks. R13 and R14 keep a
// node as a proxy holding it while the host keeps round-trip data; otherwise, and for R12, it is
// left out; newer files keep it.
TEST_F(FilingTest, SavesToOlderVersionsKeepANodeAsAProxyOrLeaveItOut) {
  dbtest::forEachOlderSave(m_db.get(), [this](const dbtest::OlderSaveCase& c, int format) {
    OdSmartPtr<dyntest::ProbeExpr> node = dyntest::ProbeExpr::make();
    ASSERT_EQ(node->registerInDatabase(m_db.get()), eOk);
    const OdDbObjectId id = node->ownId();
    // Lets go of the pointer before the node is opened for write through its id.
    node = nullptr;
    {
      // The inner block ends this write access before the outcome is looked up.
      OdDbObjectPtr opened = id.fetchObject(OdDb::kForWrite);
      OdDbObjectImpl::getImpl(opened.get())->downgradeForSave(opened.get(), format, c.version);
    }
    EXPECT_STREQ(dbtest::whatBecameOf(id), c.expected);
    // Removes what is left, so the next version starts without this node; when the save itself
    // left the node out there is nothing to open.
    if (!id.isErasedOrMissing()) id.fetchObject(OdDb::kForWrite)->setErasedState(true);
  });
}

TEST_F(FilingTest, ElementsWriteTheVersionPairOfTheFileVersion) {
  struct Case {
    OdDb::DwgVersion version;
    const char* first;
    const char* second;
  };
  const Case cases[] = {{OdDb::kDwgVersionR2004, "wrInt32 25", "wrInt32 104"},
                        {OdDb::kDwgVersionR2007, "wrInt32 27", "wrInt32 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdSmartPtr<OdDbBlockXYGrip> grip =
        OdSmartPtr<OdDbBlockXYGrip>::cast(OdDbBlockXYGrip::desc()->createInstance().get());
    // The name is the landmark in the log: the version pair is expected in the two entries right
    // after it, wherever the base parts put it.
    grip->setElementName(OdString(OD_T("Grip1")));
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    grip->writeDwgFields(dwg.get());
    const std::vector<std::string> written = lines(dwg->dump());
    const auto name = std::find(written.begin(), written.end(), "wrString \"Grip1\"");
    // Fatal, since the lines below step on from the iterator and must not start from the end.
    ASSERT_NE(name, written.end());
    EXPECT_EQ(*(name + 1), c.first);
    EXPECT_EQ(*(name + 2), c.second);
  }
}

TEST_F(FilingTest, InstanceDataOpensWithTheClassNameHashes) {
  EXPECT_EQ(odDbElementNameHash(OdString(OD_T("A")), false), 65);
  EXPECT_EQ(odDbElementNameHash(OdString(OD_T("A")), true), 65);
  // For a single letter the flag makes no difference; from two letters on the two hashes can part,
  // here 172 and 173.
  EXPECT_EQ(odDbElementNameHash(OdString(OD_T("AB")), false), 172);
  EXPECT_EQ(odDbElementNameHash(OdString(OD_T("AB")), true), 173);

  OdSmartPtr<OdDbBlockXYGrip> grip = OdSmartPtr<OdDbBlockXYGrip>::cast(OdDbBlockXYGrip::desc()->createInstance().get());
  OdResBufPtr header = grip->saveInstanceData();
  int items = 0;
  // The limit of 10 ends the count should the chain ever loop back on itself.
  for (OdResBufPtr item = header; !item.isNull() && items < 10; item = item->next()) ++items;
  EXPECT_EQ(items, 4);
  // The four header items alone carry no data, so loading refuses them; the one integer linked on
  // below is enough to be accepted.
  EXPECT_FALSE(grip->loadInstanceData(header.get()));
  OdResBuf::lastInChain(header.get())->linkNext(OdResBuf::newWithInt16(70, 1).get());
  EXPECT_TRUE(grip->loadInstanceData(header.get()));
  OdSmartPtr<OdDbBlockPolarGrip> other =
      OdSmartPtr<OdDbBlockPolarGrip>::cast(OdDbBlockPolarGrip::desc()->createInstance().get());
  // The same chain is refused by a grip of another class, because its header names the class that
  // saved it.
  EXPECT_FALSE(other->loadInstanceData(header.get()));
  EXPECT_FALSE(grip->loadInstanceData(nullptr));
}

TEST_F(FilingTest, GripsAnswerTheirPositionsAndTakeTheirDrag) {
  OdSmartPtr<OdDbBlockLinearGrip> grip =
      OdSmartPtr<OdDbBlockLinearGrip>::cast(OdDbBlockLinearGrip::desc()->createInstance().get());
  grip->setLocation(OdGePoint3d(3, 4, 0));
  grip->setOrientation(OdGeVector3d(1, 2, 3));
  auto dwg = OdDbRecordingDwgFiler::createObject();
  grip->writeDwgFields(dwg.get());
  dwg->rewind();
  OdSmartPtr<OdDbBlockLinearGrip> copy =
      OdSmartPtr<OdDbBlockLinearGrip>::cast(OdDbBlockLinearGrip::desc()->createInstance().get());
  ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
  EXPECT_EQ(copy->orientation(), OdGeVector3d(1, 2, 3));
  struct Case {
    const char* name;
    bool answers;
    double value;
  };
  // Before a drag the updated position equals the location, so UpdatedY is 4 and the displacement
  // 0. Names are matched with their case, and Z is not offered.
  const Case cases[] = {
      {"X", true, 3}, {"UpdatedY", true, 4}, {"DisplacementX", true, 0}, {"x", false, 0}, {"Z", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdResBufPtr value = copy->connectionValue(OdString(c.name));
    ASSERT_EQ(value.isNull(), !c.answers);
    if (c.answers) {
      EXPECT_EQ(value->doubleValue(), c.value);
    }
  }
  copy->setUpdatedPosition(OdGePoint3d(5, 1, 0));
  // From (3, 4, 0) to (5, 1, 0) is (2, -3, 0). Taking it also clears it, so the second call
  // answers zero.
  EXPECT_EQ(copy->takeDisplacement(), OdGeVector3d(2, -3, 0));
  EXPECT_EQ(copy->takeDisplacement(), OdGeVector3d(0, 0, 0));
  // X follows the drag, while the location filed below is still (3, 4, 0).
  EXPECT_EQ(copy->connectionValue(OdString(OD_T("X")))->doubleValue(), 5.0);
  EXPECT_EQ(copy->gripIndex(), 4);

  // A linear grip record without 141 keeps the y it had.
  Dxf dxf = OdDbRecordingDxfFiler::createObject();
  copy->writeDxfFields(dxf.get());
  OdDbFilerLog& log = dxf->log();
  // The entries are copied out first, because clearing the log drops the originals.
  std::vector<OdDbFilerLog::Entry> kept;
  for (const OdDbFilerLog::Entry& e : log.entries())
    if (e.groupCode != 141) kept.push_back(e);
  log.clear();
  // The append makes a new entry and the assignment fills in the rest of it, the value included.
  for (const OdDbFilerLog::Entry& e : kept) log.append(e.type, e.groupCode) = e;
  dxf->rewind();
  OdSmartPtr<OdDbBlockLinearGrip> fromDxf =
      OdSmartPtr<OdDbBlockLinearGrip>::cast(OdDbBlockLinearGrip::desc()->createInstance().get());
  // A y of 9 occurs nowhere in the record, so finding it after the read shows it was left alone
  // while x and z were replaced.
  fromDxf->setOrientation(OdGeVector3d(0, 9, 0));
  ASSERT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);
  EXPECT_EQ(fromDxf->orientation(), OdGeVector3d(1, 9, 3));
  EXPECT_EQ(fromDxf->location(), OdGePoint3d(3, 4, 0));
}

// The alignment grip keeps an orientation of its own, as the linear grip does.
TEST_F(FilingTest, AlignmentGripsCarryTheirOrientation) {
  OdSmartPtr<OdDbBlockAlignmentGrip> grip =
      OdSmartPtr<OdDbBlockAlignmentGrip>::cast(OdDbBlockAlignmentGrip::desc()->createInstance().get());
  EXPECT_EQ(grip->orientation(), OdGeVector3d(0, 0, 0));
  // Differs from the zero default checked above, so a copy that read nothing would fail.
  grip->setOrientation(OdGeVector3d(0, -1, 2));
  auto dwg = OdDbRecordingDwgFiler::createObject();
  grip->writeDwgFields(dwg.get());
  dwg->rewind();
  OdSmartPtr<OdDbBlockAlignmentGrip> copy =
      OdSmartPtr<OdDbBlockAlignmentGrip>::cast(OdDbBlockAlignmentGrip::desc()->createInstance().get());
  ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
  EXPECT_EQ(copy->orientation(), OdGeVector3d(0, -1, 2));
}

// The lookup table's size as filed: columns and rows come back in the DWG record.
TEST_F(FilingTest, LookupActionsAnswerTheSizeOfTheirTable) {
  struct Case {
    int columns;
    int rows;
  };
  // A table without rows still has its columns; the other two sizes differ in both directions, so
  // swapped counts would show.
  for (const Case c : {Case{1, 0}, Case{2, 3}, Case{3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
    auto lookup = OdSmartPtr<OdDbBlockLookupAction>::cast(OdDbBlockLookupAction::desc()->createInstance().get());
    OdDbBlockLookupColumn column;
    column.parameterNodeId = 3;
    column.connectionName = OdString(OD_T("UpdatedDistance"));
    std::vector<OdDbBlockLookupColumn> columns(static_cast<size_t>(c.columns), column);
    // Cell (r, k) holds "r.k".
    std::vector<std::vector<OdString>> rows(static_cast<size_t>(c.rows));
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < c.columns; ++k) {
        OdString text;
        text.printFormatted(OD_T("%d.%d"), r, k);
        rows[static_cast<size_t>(r)].push_back(text);
      }
    lookup->setTable(columns, rows);
    auto dwg = OdDbRecordingDwgFiler::createObject();
    lookup->writeDwgFields(dwg.get());
    dwg->rewind();
    auto copy = OdSmartPtr<OdDbBlockLookupAction>::cast(OdDbBlockLookupAction::desc()->createInstance().get());
    ASSERT_EQ(copy->readDwgFields(dwg.get()), eOk);
    EXPECT_EQ(copy->lookupColumnCount(), c.columns);
    EXPECT_EQ(copy->lookupRowCount(), c.rows);
    // Every column entry, then every cell row by row as a text.
    OdArray<const OdDbBlockLookupColumn*> entries;
    OdArray<OdResBufPtr> cells;
    copy->lookupColumnsAndCells(entries, cells);
    ASSERT_EQ(entries.size(), static_cast<unsigned>(c.columns));
    EXPECT_EQ(entries[0]->connectionName, OdString(OD_T("UpdatedDistance")));
    // 2 columns by 3 rows give 6 cells; the table without rows gives none and the loop below does
    // not run.
    ASSERT_EQ(cells.size(), static_cast<unsigned>(c.columns * c.rows));
    for (unsigned i = 0; i < cells.size(); ++i) {
      OdString text;
      // Turns the flat index back into row and column: with 2 columns, cell 5 is row 2, column 1,
      // and holds "2.1".
      text.printFormatted(OD_T("%d.%d"), static_cast<int>(i) / c.columns, static_cast<int>(i) % c.columns);
      EXPECT_EQ(cells[i]->typeCode(), 1);
      EXPECT_EQ(cells[i]->stringValue(), text) << i;
    }
  }
}

}  // namespace dynblocks_filing_test

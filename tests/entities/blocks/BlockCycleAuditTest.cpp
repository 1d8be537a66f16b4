// The audit of block nesting: references that close a cycle are reported (and erased when fixing);
// nesting of any depth is walked without recursion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/entities/BlockReferenceTestSupport.h"
#include "database/audit/OdDbBlockCycleAudit.h"
#include "tests/support/AuditFindings.h"

namespace entities_block_cycle_audit_test {

namespace {

// The tests build a small web of blocks and references, run the audit over it and compare the
// findings; the totals of the latest run stay in m_found and m_fixed.
class BlockCycleAuditTest : public BlockFixture {
 protected:
  // A new AuditFindings is used for each run, so a second call reports just what is still wrong
  // after the first one's erasures.
  std::vector<std::string> audit(bool fix = true) {
    AuditFindings findings;
    findings.assignFixMode(fix);
    auditBlockReferenceCycles(m_db.get(), &findings);
    m_found = findings.foundErrorTotal();
    m_fixed = findings.fixedErrorTotal();
    return findings.lines;
  }
  // Builds the whole expected line, so a test pins down which reference was reported as well as
  // the block it inserts.
  static std::string finding(const OdDbObjectId& reference, const char* block) {
    return "AcDbBlockReference" + std::string(OdAnsiString(describeObjectId(reference)).c_str()) +
           "|Reference to Block " + block + " is cyclic|Invalid|Removed";
  }
  bool erased(const OdDbObjectId& id) { return id.isErasedOrMissing(); }
  int m_found = 0;
  int m_fixed = 0;
};

// The shortest cycle. The reference in model space inserts A too but closes nothing, so it must
// survive, and the second audit finds nothing once the self-reference is gone.
TEST_F(BlockCycleAuditTest, ABlockThatInsertsItself) {
  const OdDbObjectId a = makeBlock(OdString(OD_T("A")));
  const OdDbObjectId inModel = addReference(modelSpaceId(), a);
  const OdDbObjectId self = addReference(a, a);
  const std::vector<std::string> findings = audit();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0], finding(self, "A"));
  EXPECT_EQ(m_fixed, 1);
  EXPECT_TRUE(erased(self));
  EXPECT_FALSE(erased(inModel));
  EXPECT_TRUE(audit().empty());
}

// Either reference could be called the one that closes the loop; the order of the walk decides,
// and erasing that one is enough to break the cycle.
TEST_F(BlockCycleAuditTest, TwoBlocksThatInsertEachOther) {
  const OdDbObjectId a = makeBlock(OdString(OD_T("A")));
  const OdDbObjectId b = makeBlock(OdString(OD_T("B")));
  const OdDbObjectId inModel = addReference(modelSpaceId(), a);
  const OdDbObjectId aInsertsB = addReference(a, b);
  const OdDbObjectId bInsertsA = addReference(b, a);
  // The walk goes model space, A, B: the reference inside B closes the cycle.
  const std::vector<std::string> findings = audit();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0], finding(bInsertsA, "A"));
  EXPECT_TRUE(erased(bInsertsA));
  EXPECT_FALSE(erased(aInsertsB));
  EXPECT_FALSE(erased(inModel));
}

// No layout inserts C or D, so a walk that started from layouts alone would miss them. The loop
// must count once, not once for C and again for D. The test leaves open which of the two
// references is reported.
TEST_F(BlockCycleAuditTest, ACycleNoLayoutReachesIsFoundToo) {
  const OdDbObjectId c = makeBlock(OdString(OD_T("C")));
  const OdDbObjectId d = makeBlock(OdString(OD_T("D")));
  addReference(c, d);
  addReference(d, c);
  EXPECT_EQ(audit().size(), 1u);
  EXPECT_EQ(m_found, 1);
}

// The graph grows upward from a reference, to its holder and to whatever inserts that holder, and
// not down into the block it inserts.
TEST_F(BlockCycleAuditTest, AGraphBuiltFromAReferenceReachesTheBlocksThatHoldIt) {
  const OdDbObjectId a = makeBlock(OdString(OD_T("A")));
  const OdDbObjectId b = makeBlock(OdString(OD_T("B")));
  const OdDbObjectId aInModel = addReference(modelSpaceId(), a);
  const OdDbObjectId bInA = addReference(a, b);
  AuditFindings findings;
  BlockReferenceAuditGraph graph(&findings);
  const int reference = graph.nodeForReference(bInA);
  ASSERT_GE(reference, 0);
  EXPECT_FALSE(graph.isBlockNode(reference));
  // Asking again gives the same index rather than a second node.
  EXPECT_EQ(graph.nodeForReference(bInA), reference);
  // Its holder A, the reference that inserts A, and the model space that holds that one; not B.
  for (const OdDbObjectId& id : {a, aInModel, modelSpaceId()}) EXPECT_GE(graph.findNodeById(id), 0);
  EXPECT_EQ(graph.findNodeById(b), -1);
  // The four are the reference bInA, its holder A, the reference aInModel and model space.
  EXPECT_EQ(graph.nodeCount(), 4);
  // A block's id is not a reference, so the answer is -1 and no node is added; the count of 5
  // below comes from nodeForBlock alone.
  EXPECT_EQ(graph.nodeForReference(b), -1);
  EXPECT_GE(graph.nodeForBlock(b), 0);
  EXPECT_EQ(graph.nodeCount(), 5);
}

// A is inserted twice and B three times, along several paths. Meeting a block again is fine as
// long as it is not met inside itself, so marking blocks as merely visited would give false
// findings.
TEST_F(BlockCycleAuditTest, RepeatedInsertsAreNoCycle) {
  const OdDbObjectId a = makeBlock(OdString(OD_T("A")));
  const OdDbObjectId b = makeBlock(OdString(OD_T("B")));
  addReference(modelSpaceId(), a);
  addReference(modelSpaceId(), a);
  addReference(a, b);
  addReference(a, b);
  addReference(modelSpaceId(), b);
  EXPECT_TRUE(audit().empty());
}

// The cycle is counted as found but not as fixed, and the database is left as it was.
TEST_F(BlockCycleAuditTest, WithoutFixingTheReferenceStays) {
  const OdDbObjectId a = makeBlock(OdString(OD_T("A")));
  addReference(modelSpaceId(), a);
  const OdDbObjectId self = addReference(a, a);
  EXPECT_EQ(audit(false).size(), 1u);
  EXPECT_EQ(m_found, 1);
  EXPECT_EQ(m_fixed, 0);
  EXPECT_FALSE(erased(self));
}

// A walk that called itself for each level could exhaust the call stack at this depth.
TEST_F(BlockCycleAuditTest, TenThousandLevelsOfNesting) {
  constexpr int kDepth = 10000;
  std::vector<OdDbObjectId> blocks;
  blocks.reserve(kDepth);
  for (int i = 0; i < kDepth; ++i) {
    OdString name;
    name.printFormatted(OD_T("B%d"), i);
    blocks.push_back(makeBlock(name));
  }
  addReference(modelSpaceId(), blocks.front());
  // Links B0 to B1, B1 to B2 and so on, 9999 references in all; the last block inserts nothing
  // yet.
  for (int i = 0; i + 1 < kDepth; ++i) addReference(blocks[i], blocks[i + 1]);
  EXPECT_TRUE(audit().empty());

  // Closed at the bottom into a cycle through every level: the closing reference is the one found.
  const OdDbObjectId closing = addReference(blocks.back(), blocks.front());
  const std::vector<std::string> findings = audit();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0], finding(closing, "B0"));

  // The whole database audit walks the same nesting.
  addReference(blocks.back(), blocks.front());
  OdDbAuditInfo whole(true);
  m_db->auditObject(&whole);
  // A lower bound, because the whole audit also checks things other than block nesting and may
  // report more.
  EXPECT_GE(whole.foundErrorTotal(), 1);
}

}  // namespace

}  // namespace entities_block_cycle_audit_test

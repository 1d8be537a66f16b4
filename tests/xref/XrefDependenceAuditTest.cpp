// The audit of a record's dependence on an external reference: each inconsistent combination of
// the dependent flag, the reference block and a "block|" name is reported and fixed once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "tests/xref/XrefFixtures.h"

namespace xref_XrefDependenceAuditTest {

using namespace xreftest;
using RecordImpl = OdDbSymbolTableRecordImpl;

// Collects what an audit reports as plain text, in the order it is reported, so a test can compare
// the messages with the totals the audit keeps.
class KeepingAudit : public OdDbAuditInfo {
 public:
  explicit KeepingAudit(bool fix) : OdDbAuditInfo(fix) {}
  // The base version is not called, yet audit() expects foundErrorTotal() to equal the number of
  // kept messages, so the totals must be counted outside this method.
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString&, const OdString& repair) override {
    messages.push_back(dbtest::narrow(value));
    repairs.push_back(dbtest::narrow(repair));
  }
  std::vector<std::string> messages;
  std::vector<std::string> repairs;
};

// Picks one of the fixture's ids in the case table, where the real ids are not known yet; idOf()
// translates it once SetUp() has made the blocks.
enum class Block { kNone, kXref, kPlain, kMissing };

// One row holds the state forced onto a layer and the state expected after the fixing audit. The
// label becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct DependenceCase {
  const char* label;
  const char* name;  // the layer's name
  bool dependent;  // its dependent flag
  Block xrefBlock;  // what its reference block id names
  const char* message;  // a part of the one message reported, "" for none
  // After fixing:
  const char* fixedName;  // "*" stands for a generated name
  bool fixedDependent;
  Block fixedBlock;
  // Only the first message's text is compared. A dependent layer that points at an ordinary block
  // gives two reports, the other faulty rows one.
  std::size_t reports = 1;  // the message is the first of these
};

// The database fixture is already a gtest test class, so the parameter comes in through
// WithParamInterface instead of TestWithParam, which would add a second test base.
class XrefDependenceAudit : public DatabaseModuleFixture, public ::testing::WithParamInterface<DependenceCase> {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = m_host.newDatabase(true, 1);
    m_xref = addXref(m_db.get(), {"XREF", "x.dwg", false, 0, 0});
    OdDbSymbolTablePtr blocks =
        OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr plain = OdDbBlockTableRecord::newInstance();
    plain->setRecordName(OdString("PLAIN"));
    // PLAIN is in the block table but lacks the external reference flag, so in "PLAIN|WALLS" the
    // part before the bar names a block that is no reference.
    m_plain = blocks->addRecord(plain.get());
    // An id that opens nothing: an erased block.
    OdDbBlockTableRecordPtr gone = OdDbBlockTableRecord::newInstance();
    gone->setRecordName(OdString("GONE"));
    m_missing = blocks->addRecord(gone.get());
    // Erased only after addRecord() has returned the id, so m_missing is not null and still leads
    // to no usable block.
    gone->setErasedState(true);
  }
  void TearDown() override {
    // Released by hand because the member would otherwise outlive the base class's TearDown().
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbObjectId idOf(Block block) const {
    switch (block) {
      case Block::kXref: return m_xref;
      case Block::kPlain: return m_plain;
      case Block::kMissing: return m_missing;
      default: return OdDbObjectId();
    }
  }
  // Each call uses a fresh KeepingAudit, so the totals start at zero and describe this run alone.
  // The layer is opened for read in both modes, even when the audit is to repair it.
  std::vector<std::string> audit(const OdDbObjectId& id, bool fix) {
    KeepingAudit info(fix);
    OdDbSymbolTableRecordPtr layer = OdDbSymbolTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get());
    RecordImpl::getImpl(layer.get())->auditXrefDependence(&info);
    EXPECT_EQ(info.foundErrorTotal(), static_cast<int>(info.messages.size()));
    // A fixing run must repair each error it finds, and a run without fixing must not claim any
    // repair.
    EXPECT_EQ(info.fixedErrorTotal(), fix ? info.foundErrorTotal() : 0);
    return info.messages;
  }

  OdStaticRxObject<FolderHost> m_host;
  OdDbDatabasePtr m_db;
  OdDbObjectId m_xref, m_plain, m_missing;
};

TEST_P(XrefDependenceAudit, ReportsAndFixesOnce) {
  const DependenceCase& c = GetParam();
  // The layer joins the table under a harmless name, then its name, block id and flag are
  // overwritten through the implementation object. The inner scope drops the write-opened pointer
  // before audit() opens the layer again.
  const OdDbObjectId id = ensureLayer(m_db.get(), "TEMP");
  {
    OdDbSymbolTableRecordPtr layer = OdDbSymbolTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForWrite).get());
    RecordImpl* impl = RecordImpl::getImpl(layer.get());
    impl->storeName(OdString(c.name));
    impl->setXrefBlockIdRaw(idOf(c.xrefBlock));
    impl->setFlagBit(RecordImpl::kDependent, c.dependent);
  }
  const std::vector<std::string> reported = audit(id, false);
  if (*c.message) {
    ASSERT_EQ(reported.size(), c.reports);
    EXPECT_NE(reported[0].find(c.message), std::string::npos) << reported[0];
  } else {
    EXPECT_TRUE(reported.empty());
  }
  // Without fixing nothing changed; fixing repairs it, and a second audit finds nothing.
  EXPECT_EQ(audit(id, false).size(), reported.size());
  // The fixing run still reports the errors it repairs. With two reports the sizes run 2, 2, 2 and
  // then 0 for the audit after the repair.
  EXPECT_EQ(audit(id, true).size(), reported.size());
  EXPECT_TRUE(audit(id, true).empty());

  OdDbSymbolTableRecordPtr layer = OdDbSymbolTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForRead).get());
  const std::string name = dbtest::narrow(layer->recordName());
  // A generated name cannot be predicted, so the test only asks that it differs from the old one
  // and has no vertical bar left.
  if (std::string(c.fixedName) == "*") {
    EXPECT_NE(name, c.name);
    EXPECT_EQ(name.find('|'), std::string::npos) << name;
  } else {
    EXPECT_EQ(name, c.fixedName);
  }
  EXPECT_EQ(layer->isDependent(), c.fixedDependent);
  // For Block::kNone the expected id is the null id, so this also proves that a stale block id was
  // cleared.
  EXPECT_EQ(RecordImpl::getImpl(layer.get())->xrefBlockId(), idOf(c.fixedBlock));
}

// In "block_lost_found_by_name" the layer "XREF|WALLS" starts with the erased block's id. The part
// before the bar finds the block XREF, so the repair keeps the name and the flag and only replaces
// the id with m_xref.
INSTANTIATE_TEST_SUITE_P(
    Cases, XrefDependenceAudit,
    ::testing::Values(
        DependenceCase{"sound_own", "WALLS", false, Block::kNone, "", "WALLS", false, Block::kNone},
        DependenceCase{"sound_dependent", "XREF|WALLS", true, Block::kXref, "", "XREF|WALLS", true, Block::kXref},
        DependenceCase{"bar_names_a_reference", "XREF|WALLS", false, Block::kNone, "is valid and name has vertical bar",
                       "XREF|WALLS", true, Block::kXref},
        DependenceCase{"block_set_name_matches", "XREF|WALLS", false, Block::kXref,
                       "is valid and name has vertical bar", "XREF|WALLS", true, Block::kXref},
        DependenceCase{"block_set_name_differs", "WALLS", false, Block::kXref, "is not Null", "WALLS", false,
                       Block::kNone},
        DependenceCase{"block_lost_found_by_name", "XREF|WALLS", true, Block::kMissing, "but XRefBlockId", "XREF|WALLS",
                       true, Block::kXref},
        DependenceCase{"block_not_a_reference", "PLAIN|WALLS", true, Block::kPlain, "but Xref BlockRecord", "*", false,
                       Block::kNone, 2},
        DependenceCase{"dependent_without_bar", "WALLS", true, Block::kXref, "has no vertical bar", "XREF|WALLS", true,
                       Block::kXref},
        DependenceCase{"stray_bar", "PLAIN|WALLS", false, Block::kNone, "vertical bar", "*", false, Block::kNone}),
    [](const ::testing::TestParamInfo<DependenceCase>& info) { return std::string(info.param.label); });

}  // namespace xref_XrefDependenceAuditTest

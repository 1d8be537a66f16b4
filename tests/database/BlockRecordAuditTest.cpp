// The audit of a block record on blocks damaged one way each: what is reported, that fixing repairs
// and counts it (a second audit finds nothing), and that auditing without fixing only counts.

#include <functional>

#include "BlockRecordTestSupport.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_block_record_audit_test {

using blocktest::Finding;
using blocktest::KeepingAuditInfo;

namespace {

// Builds a block record with its own begin and end markers, damages it in one respect, audits it,
// and compares the findings, the counts and the record's later state with what is expected. The
// fixture makes the blocks and runs either the whole audit or the name check alone, while a
// KeepingAuditInfo gathers what is reported. Damages that fit a common pattern stand in a table of
// functions, run once checking and once fixing on separate blocks. Damage is done through pointers
// released before the audit starts. The last test leaves the audit and follows the name that a
// begin marker brings to its record from an older file.
std::string handleText(const OdDbObjectId& id) { return '(' + entitytest::hex(id) + ")"; }

}  // namespace

class BlockRecordAuditTest : public BlockRecordFixture {
 protected:
  // A block with its own begin and end markers, which audits as sound.
  OdDbObjectId makeSoundBlock(const char* name) {
    // Both markers are added with the block's id as their owner. The audit compares that owner
    // with the record, so a marker added under another id would itself be a finding.
    const OdDbObjectId id = makeBlock(name);
    OdDbBlockTableRecordPtr block = openBlock(id);
    OdDbBlockBeginPtr begin = OdDbBlockBegin::createObject();
    OdDbBlockEndPtr end = OdDbBlockEnd::createObject();
    blockImpl(block)->m_blockBeginId = m_db->addObjectToDatabase(begin.get(), id);
    blockImpl(block)->m_blockEndId = m_db->addObjectToDatabase(end.get(), id);
    return id;
  }
  // Runs the whole audit and returns what it reported. The record is open for write just for the
  // audit statement, so callers can open it again at once to look at the result. The two totals
  // are optional and skipped when null.
  std::vector<Finding> audit(const OdDbObjectId& id, bool fix, int* found = nullptr, int* fixed = nullptr) {
    KeepingAuditInfo info(fix);
    openBlock(id)->auditObject(&info);
    if (found) *found = info.foundErrorTotal();
    if (fixed) *fixed = info.fixedErrorTotal();
    return info.findings;
  }
  // Runs the name check by itself, so findings of the other checks cannot mix in. The record is
  // opened for read even when fixing. The totals must agree with the list: one count for each
  // finding, and either all of them fixed or none.
  std::vector<Finding> auditName(const OdDbObjectId& id, bool fix) {
    KeepingAuditInfo info(fix);
    OdDbBlockTableRecordPtr block = openBlock(id, OdDb::kForRead);
    blockImpl(block)->auditName(&info);
    EXPECT_EQ(info.foundErrorTotal(), static_cast<int>(info.findings.size()));
    EXPECT_EQ(info.fixedErrorTotal(), fix ? info.foundErrorTotal() : 0);
    return info.findings;
  }
};

TEST_F(BlockRecordAuditTest, SoundBlockHasNoFindings) {
  const OdDbObjectId id = makeSoundBlock("B");
  appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  EXPECT_TRUE(audit(id, true).empty());
}

// Declared ahead because the functions in DamageCase take a pointer to the fixture, while the
// fixture's own definition comes after.
class BlockRecordAuditCases;

// One row of the damage table. The same texts are expected whether the audit fixes or just checks,
// so the repair text of a checking run names what fixing would do.
struct DamageCase {
  const char* name;
  // The name the block is made under. It matters to the rows on the anonymous flag, where the
  // audit judges the flag against the name.
  const char* blockName;
  // Damages the sound block; answers the expected value text (it may name an id made here).
  std::function<std::string(BlockRecordAuditCases*, const OdDbObjectId&)> damage;
  const char* validation;
  // Run after both kinds of audit, so it must answer false while the damage is still there,
  // without failing on a null marker id.
  const char* repair;
  // Whether the block is repaired (true) or still damaged (false).
  std::function<bool(BlockRecordAuditCases*, const OdDbObjectId&)> repaired;
};

// The table's functions hold the fixture as a pointer to this class, through which C++ does not
// let them reach a protected member such as makeSoundBlock. The public wrappers here give them
// that access.
class BlockRecordAuditCases : public BlockRecordAuditTest {
 public:
  OdDbBlockTableRecordPtr block(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite) {
    return openBlock(id, mode);
  }
  OdDbBlockTableRecordImpl* impl(const OdDbBlockTableRecordPtr& b) { return blockImpl(b); }
  OdDbDatabase* db() { return m_db.get(); }
  // Numbers the name from the counter that also numbers the finished blocks, so names do not
  // repeat. In the third row the counter stands at 4: the helper block becomes Other4, the
  // finished one Done5, then Other6 and Done7.
  OdDbObjectId sound(const char* name) { return makeSoundBlock((name + std::to_string(m_round++)).c_str()); }
  int m_round = 0;
};

TEST_F(BlockRecordAuditCases, EachDamageIsReportedCountedAndRepairedOnlyWhenFixing) {
  using Self = BlockRecordAuditCases;
  const std::vector<DamageCase> cases = {
      {"MissingBlockBegin", "B",
       [](Self* t, const OdDbObjectId& id) {
         // The marker object stays in the database; the record just loses its id.
         t->impl(t->block(id))->m_blockBeginId = OdDbObjectId();
         return std::string("BlockBegin Id");
       },
       "Invalid", "Created",
       [](Self* t, const OdDbObjectId& id) {
         // The null test has to come first: after a checking run the id is still null and there is
         // no object to ask for its owner.
         OdDbObjectPtr begin = t->block(id, OdDb::kForRead)->blockBeginId().fetchObject();
         return !begin.isNull() && begin->recordedOwnerId() == id && !OdDbBlockBeginPtr::cast(begin.get()).isNull();
       }},
      {"ErasedBlockEnd", "B",
       [](Self* t, const OdDbObjectId& id) {
         // Undo recording keeps an erased object, so there is something to un-erase.
         t->db()->finishUndoStep();
         // The record keeps the id of the erased marker, so the audit has an object to bring back
         // and need not create one.
         OdDbObjectPtr end = t->block(id, OdDb::kForRead)->blockEndId().fetchObjectOrThrow(OdDb::kForWrite);
         EXPECT_EQ(end->setErasedState(true), eOk);
         return std::string("BlockEnd Id is erased");
       },
       "Invalid", "UnErased",
       [](Self* t, const OdDbObjectId& id) { return !t->block(id, OdDb::kForRead)->blockEndId().isErasedOrMissing(); }},
      {"BlockBeginOfAnotherBlock", "B",
       [](Self* t, const OdDbObjectId& id) {
         const OdDbObjectId other = t->sound("Other");
         const OdDbObjectId foreign = t->block(other, OdDb::kForRead)->blockBeginId();
         t->impl(t->block(id))->m_blockBeginId = foreign;
         // The text names the owner found in the marker, which is the other block, not the
         // marker's own id.
         return "BlockBegin owner Id is invalid " + handleText(other);
       },
       "Invalid", "Created",
       [](Self* t, const OdDbObjectId& id) {
         // After a checking run this still opens a begin marker, the foreign one, so the owner
         // decides the answer.
         OdDbObjectPtr begin = t->block(id, OdDb::kForRead)->blockBeginId().fetchObject();
         return !begin.isNull() && begin->recordedOwnerId() == id;
       }},
      {"FlagWithoutAttributeDefinitions", "B",
       [](Self* t, const OdDbObjectId& id) {
         // The block has no entities at all, so the raised flag contradicts its contents.
         t->impl(t->block(id))->setFlagBit(OdDbBlockTableRecordImpl::kHasAttributeDefinitions, true);
         return std::string("hasAttributeDefinitions flag is true, but record has no AttributeDefinitions");
       },
       "Disparity", "Set to False",
       [](Self* t, const OdDbObjectId& id) { return !t->block(id, OdDb::kForRead)->hasAttributeDefinitions(); }},
      {"PaperLayoutBlockWithFlag", "Sheet",
       [](Self* t, const OdDbObjectId& id) {
         OdDbBlockTableRecordPtr b = t->block(id);
         b->setLayoutId(t->db()->idOfLayerTable());  // any id other than none marks a layout's block
         // On a layout's block the raised flag is reported in words of its own, and the validation
         // text repeats the repair text.
         t->impl(b)->setFlagBit(OdDbBlockTableRecordImpl::kHasAttributeDefinitions, true);
         return std::string("Layout BlockTableRecord has alerted hasAttributeDefinitions flag");
       },
       "Set to False", "Set to False",
       [](Self* t, const OdDbObjectId& id) { return !t->block(id, OdDb::kForRead)->hasAttributeDefinitions(); }},
      {"ForeignDrawOrderEntry", "B",
       [](Self* t, const OdDbObjectId& id) {
         OdDbBlockTableRecordPtr b = t->block(id);
         b->ensureExtensionDictionary();
         OdDbDictionaryPtr dictionary =
             OdDbDictionaryPtr::cast(b->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite).get());
         OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
         // An xrecord takes the key where the audit looks for the draw order table. The message
         // holds the entry's id, known once the entry is made, which is why the damage functions
         // return the expected text instead of the table holding it.
         const OdDbObjectId entry = dictionary->putEntry(OdString(OD_T("ACAD_SORTENTS")), xrecord.get());
         return "Object Id " + handleText(entry) + " is not an OdDbSortentsTable object";
       },
       "Invalid", "Removed",
       [](Self* t, const OdDbObjectId& id) {
         // The repair takes out the entry but leaves the extension dictionary, which must still
         // open here.
         OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(
             t->block(id, OdDb::kForRead)->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForRead).get());
         return !dictionary->hasName(OdString(OD_T("ACAD_SORTENTS")));
       }},
      {"NumberedPaperSpaceMarkedAnonymous", "*Paper_Space12",
       [](Self* t, const OdDbObjectId& id) {
         // A star name that does not count as anonymous despite the number at its end, so the
         // raised flag is wrong.
         t->impl(t->block(id))->setFlagBit(OdDbBlockTableRecordImpl::kAnonymous, true);
         return std::string("\"<Invalid Anonymous Flag>\" record name \"*Paper_Space12\"");
       },
       "Invalid", "Set to False",
       [](Self* t, const OdDbObjectId& id) { return !t->block(id, OdDb::kForRead)->isAnonymous(); }},
      {"StarNameNotMarkedAnonymous", "*U",
       [](Self* t, const OdDbObjectId& id) {
         t->impl(t->block(id))->setFlagBit(OdDbBlockTableRecordImpl::kAnonymous, false);
         // The expected text is built from the name the record answers, so the row does not depend
         // on what, if anything, follows the stem.
         return "\"<Invalid Anonymous Flag>\" record name \"" +
                dbtest::narrow(t->block(id, OdDb::kForRead)->numberedName()) + "\"";
       },
       "Invalid", "Set to True",
       [](Self* t, const OdDbObjectId& id) { return t->block(id, OdDb::kForRead)->isAnonymous(); }},
  };

  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool fix : {false, true}) {
      SCOPED_TRACE(fix ? "fixing" : "checking");
      const OdDbObjectId id = makeSoundBlock(c.blockName);
      // The block must be sound until this point: the single finding expected below can then come
      // from this damage alone.
      const std::string value = c.damage(this, id);
      int found = 0, fixed = 0;
      const std::vector<Finding> findings = audit(id, fix, &found, &fixed);
      // Stops the test when the count differs, since the lines below index the first finding.
      ASSERT_EQ(findings.size(), 1u);
      // The finding is filed under the block record even when the damage lies in a marker or a
      // dictionary entry.
      EXPECT_EQ(findings[0].object, id);
      EXPECT_EQ(findings[0].value, value);
      EXPECT_EQ(findings[0].validation, c.validation);
      EXPECT_EQ(findings[0].repair, c.repair);
      EXPECT_EQ(found, 1);
      EXPECT_EQ(fixed, fix ? 1 : 0);
      // Ties the repair to the mode: fixing must mend the damage and checking must leave it.
      EXPECT_EQ(c.repaired(this, id), fix);
      // The second audit just checks, even after a fixing one, so it cannot mend something the
      // first left over. It finds nothing after a fix and the same single damage after a check.
      EXPECT_EQ(audit(id, false).size(), fix ? 0u : 1u);
      // Each round works on a block of its own.
      OdDbBlockTableRecordPtr b = openBlock(id);
      // Gives the row's name free again, as the next round makes a block under the same one.
      b->setRecordName(OdString(OD_T("Done")) + OdString(std::to_string(m_round++).c_str()));
    }
  }
}

// Replacing a wrong begin marker must not take it from the block it belongs to: the damaged block
// gets a new id, while the other keeps both the marker and its ownership.
TEST_F(BlockRecordAuditTest, FixingAForeignBlockBeginLeavesItWithItsOwner) {
  const OdDbObjectId other = makeSoundBlock("Other");
  const OdDbObjectId id = makeSoundBlock("B");
  const OdDbObjectId foreign = openBlock(other, OdDb::kForRead)->blockBeginId();
  blockImpl(openBlock(id))->m_blockBeginId = foreign;
  audit(id, true);
  EXPECT_NE(openBlock(id, OdDb::kForRead)->blockBeginId(), foreign);
  EXPECT_EQ(openBlock(other, OdDb::kForRead)->blockBeginId(), foreign);
  EXPECT_EQ(foreign.fetchObjectOrThrow()->recordedOwnerId(), other);
}

TEST_F(BlockRecordAuditTest, BothMarkersMissingAreTwoFindings) {
  const OdDbObjectId id = makeBlock("Bare");
  // A new record closes with its markers; these are taken away again.
  {
    // Closing the record a second time does not make the markers again; otherwise the audit below
    // would have nothing to report.
    OdDbBlockTableRecordPtr bare = openBlock(id);
    blockImpl(bare)->m_blockBeginId = OdDbObjectId();
    blockImpl(bare)->m_blockEndId = OdDbObjectId();
  }
  int found = 0, fixed = 0;
  const std::vector<Finding> findings = audit(id, true, &found, &fixed);
  ASSERT_EQ(findings.size(), 2u);
  // The begin marker is checked before the end marker, and the findings keep that order.
  EXPECT_EQ(findings[0].value, "BlockBegin Id");
  EXPECT_EQ(findings[1].value, "BlockEnd Id");
  EXPECT_EQ(found, 2);
  EXPECT_EQ(fixed, 2);
  EXPECT_TRUE(audit(id, true).empty());
}

TEST_F(BlockRecordAuditTest, ExtensionDictionaryThatIsNoDictionaryThrows) {
  const OdDbObjectId id = makeSoundBlock("B");
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  const OdDbObjectId notADictionary = m_db->addObjectToDatabase(xrecord.get(), id);
  // Lets go of the xrecord so that it is closed before the audit reaches it through the record.
  xrecord = nullptr;
  // Sets the id straight on the implementation, as the link has to name an object that is no
  // dictionary.
  blockImpl(openBlock(id))->setExtensionDictionaryMemberId(notADictionary);
  KeepingAuditInfo info(false);
  OdDbBlockTableRecordPtr block = openBlock(id);
  // The object part reports the link first; the draw order check cannot go on.
  EXPECT_THROW(blockImpl(block)->auditImpl(&info), OdError);
}

struct NameCase {
  const char* name;
  const char* replacement;  // null: no finding
};

// A numbered stem loses its digits, so *U12 becomes *U. A star name with an unknown stem becomes
// *N, also when it begins like a known one: *Mine, *model and *Pictures do, while *Model_Space and
// *Paper_Space stay.
TEST_F(BlockRecordAuditTest, StarNamesOfAnOddFormGetTheirStemOrStarN) {
  const NameCase cases[] = {
      {"*U12", "*U"},      {"*Mine", "*N"},           {"*model", "*N"},
      {"*Pictures", "*N"}, {"*Model_Space", nullptr}, {"*Paper_Space", nullptr},
      {"*D", nullptr},     {"Plain", nullptr},
  };
  int round = 0;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool fix : {false, true}) {
      const OdDbObjectId id = makeSoundBlock(("Name" + std::to_string(round++)).c_str());
      // The block is made under an ordinary name and gets the odd one directly on the
      // implementation, for both of its names.
      blockImpl(openBlock(id))->assignBothNames(OdString(c.name));
      // The name check runs alone because the whole audit also judges the anonymous flag, which
      // could add a finding for a star name.
      const std::vector<Finding> findings = auditName(id, fix);
      const std::string after = dbtest::narrow(openBlock(id, OdDb::kForRead)->numberedName());
      // Accepted names must come through a fixing run unchanged too.
      if (!c.replacement) {
        EXPECT_TRUE(findings.empty());
        EXPECT_EQ(after, c.name);
        continue;
      }
      ASSERT_EQ(findings.size(), 1u);
      EXPECT_EQ(findings[0].value, "Character(s) in record name");
      EXPECT_EQ(findings[0].validation, "Invalid");
      EXPECT_EQ(findings[0].repair, c.replacement);
      EXPECT_EQ(after, fix ? c.replacement : c.name);
    }
  }
}

namespace {

// Stands for the attribute definition class, which another library defines; used only while that
// class is not registered.
class StandInAttributeDefinition : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(StandInAttributeDefinition);
  StandInAttributeDefinition() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdSmartPtr<StandInAttributeDefinition> create() {
    return OdSmartPtr<StandInAttributeDefinition>(new StandInAttributeDefinition(), kOdAdopt);
  }
};
// Registers the class under the real one's name instead of its own, so the lookup by that name in
// the test below finds it.
ODRX_DEFINE_MEMBERS_LINKAGE(inline, StandInAttributeDefinition, OdDbEntity, OD_T("AcDbAttributeDefinition"), nullptr, 0,
                            0, 0, OD_T("ATTDEF"), OD_T(""), 0)

}  // namespace

TEST_F(BlockRecordAuditTest, AttributeDefinitionsSetTheFlagOutsideLayoutsAndTheAuditFindsAClearedOne) {
  // The real class when the program registers it, else the stand-in under its name.
  const bool standIn = !classDictionary()->hasKey(OdString(OD_T("AcDbAttributeDefinition")));
  if (standIn) StandInAttributeDefinition::rxInit();
  const OdRxClassPtr cls = classDictionary()->itemByKey(OdString(OD_T("AcDbAttributeDefinition")));
  ASSERT_FALSE(cls.isNull());
  auto makeDefinition = [&cls] { return OdDbEntityPtr(cls->createInstance()); };
  const OdDbObjectId id = makeSoundBlock("Tagged");
  append(id, makeDefinition().get());
  EXPECT_TRUE(openBlock(id, OdDb::kForRead)->hasAttributeDefinitions());
  const OdDbObjectId sheet = makeSoundBlock("Sheet");
  // The layout id must be set before the definition is appended, since the append decides whether
  // to raise the flag.
  openBlock(sheet)->setLayoutId(m_db->idOfLayerTable());
  append(sheet, makeDefinition().get());
  EXPECT_FALSE(openBlock(sheet, OdDb::kForRead)->hasAttributeDefinitions());

  blockImpl(openBlock(id))->setFlagBit(OdDbBlockTableRecordImpl::kHasAttributeDefinitions, false);
  // Both rounds use the same block, so checking has to come first: once the fixing round has
  // raised the flag again, there is nothing left to find.
  for (const bool fix : {false, true}) {
    int found = 0, fixed = 0;
    const std::vector<Finding> findings = audit(id, fix, &found, &fixed);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].value, "hasAttributeDefinitions flag is false, but record has AttributeDefinitions");
    EXPECT_EQ(findings[0].validation, "Disparity");
    EXPECT_EQ(findings[0].repair, "Set to True");
    EXPECT_EQ(fixed, fix ? 1 : 0);
    EXPECT_EQ(openBlock(id, OdDb::kForRead)->hasAttributeDefinitions(), fix);
  }
  m_db = nullptr;
  if (standIn) StandInAttributeDefinition::rxUninit();
}

// A record takes the name its begin marker read from the file when that name is anonymous, and
// keeps its own otherwise. Door read with *U ends as the writer's *U block, while Window read with
// Frame stays Window.
TEST_F(BlockRecordAuditTest, OldFilesNameAnonymousBlocksThroughTheirBlockBegin) {
  struct Case {
    const char* record;  // the record's name before
    const char* writer;  // the name of the block whose begin wrote the record read
    bool adopted;  // the record takes the writer's full name
    const char* base;
  };
  const Case cases[] = {
      {"Door", "*U", true, "*U"},
      {"*U", "*U", true, "*U"},
      {"Window", "Frame", false, "Window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // The begin's DWG record names the block as its writer's owner did.
    const OdDbObjectId writerId = makeSoundBlock(c.writer);
    const std::string written = dbtest::narrow(openBlock(writerId, OdDb::kForRead)->recordName());
    // Holds the marker's record in memory: the writer's begin is written into it, then it is
    // rewound and read into the other block's begin.
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    filer->setDatabase(m_db.get());
    const OdDbObjectId writerBegin = openBlock(writerId, OdDb::kForRead)->blockBeginId();
    writerBegin.fetchObjectOrThrow(OdDb::kForRead)->writeDwgFields(filer.get());

    // The record read owns a begin that another object claims.
    const OdDbObjectId id = makeSoundBlock(c.record);
    const OdDbObjectId beginId = openBlock(id, OdDb::kForRead)->blockBeginId();
    {
      OdDbObjectPtr begin = beginId.fetchObjectOrThrow(OdDb::kForWrite);
      filer->rewind();
      ASSERT_EQ(begin->readDwgFields(filer.get()), eOk);
      // Comes after the read, so that the false owner is what the adoption meets.
      begin->assignOwnerId(writerId);
    }
    OdDbBlockTableRecordPtr block = openBlock(id);
    OdDbBlockTableRecord::adoptNameFromBlockBegin(block.get(), OdDb::kDwgVersionR2000);
    // The owner is put right in the Window row as well, where no name is adopted.
    EXPECT_EQ(beginId.fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId(), id);
    EXPECT_EQ(dbtest::narrow(blockImpl(block)->baseName()), c.base);
    EXPECT_EQ(dbtest::narrow(block->recordName()), c.adopted ? written : std::string(c.record));
  }
}

}  // namespace database_block_record_audit_test

// The block table: the model space and paper space blocks beside the items, anonymous numbering,
// iteration, filing, the old-file names of the spaces and the entity lists of old files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableIterator.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_block_table_test {

using namespace symtest;

namespace {

// Adds blocks by name to a fresh table in a test database and checks lookup, numbering, iteration,
// filing, renaming and repair. Model space and paper space sit in two fields beside the item list,
// so many tests compare the table's answers with itemCount, findId and indexOfId of the
// implementation object, which see the items only. Reading is tested with recording filers: the
// values are written, the filer is rewound, and the table reads them back. The last part turns to
// the entity chains of old files and uses block ids merely as ids that differ.
class BlockTableTest : public SymbolTableFixture {
 protected:
  void SetUp() override {
    SymbolTableFixture::SetUp();
    recordUndo();
    ASSERT_NE(OdDbBlockTable::desc(), nullptr);
    ASSERT_NE(OdDbBlockTableRecord::desc(), nullptr);
    // The table has to be in the database before records are added, as the tests work with the ids
    // its records receive there.
    m_table = OdDbBlockTable::newInstance();
    m_db->addObjectToDatabase(m_table);
  }
  void TearDown() override {
    // Lets go of the table before the base class takes the fixture down, so that the test holds no
    // pointer to it at that time.
    m_table = nullptr;
    SymbolTableFixture::TearDown();
  }

  // The block has a name but no id yet; it gets one only when addRecord takes it in.
  static OdDbBlockTableRecordPtr newBlock(const char* name) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(wide(name));
    return block;
  }
  // The new record is released when the call returns, so a test that needs the object opens it
  // again from the id.
  OdDbObjectId addBlock(const char* name) { return m_table->addRecord(newBlock(name)); }
  OdDbBlockTableImpl* impl() const { return OdDbBlockTableImpl::getImpl(m_table); }

  OdDbBlockTablePtr m_table;
};

TEST_F(BlockTableTest, SpaceNamesAreAlwaysContained) {
  for (const char* name : {"*model_space", "*PAPER_SPACE", "*Model_Space"}) {
    SCOPED_TRACE(name);
    // The table is still empty here: containsName answers true for a space name although there is
    // no record to look up or open. A true answer is therefore no promise of an id.
    EXPECT_TRUE(m_table->containsName(wide(name)));
    EXPECT_TRUE(m_table->lookupId(wide(name)).isNull());
    EXPECT_TRUE(m_table->openRecord(wide(name)).isNull());
  }
  EXPECT_FALSE(m_table->containsName(wide("*Model")));
  // Both space fields are null at this point, so a plain comparison with them would find the null
  // id. It must count as not contained.
  EXPECT_FALSE(m_table->containsId(OdDbObjectId()));
}

TEST_F(BlockTableTest, SpaceBlocksGoToTheirFieldsAndNotToTheItems) {
  const OdDbObjectId model = addBlock("*Model_Space");
  const OdDbObjectId paper = addBlock("*paper_space");
  EXPECT_EQ(impl()->modelSpaceId(), model);
  EXPECT_EQ(impl()->paperSpaceId(), paper);
  EXPECT_EQ(m_db->impl()->m_modelSpaceId, model);
  // The spaces take no item, so they do not shift the item numbers from which anonymous blocks get
  // their names.
  EXPECT_EQ(impl()->itemCount(), 0u);
  EXPECT_FALSE(impl()->findId(model));

  EXPECT_EQ(m_table->lookupId(wide("*MODEL_SPACE")), model);
  EXPECT_EQ(m_table->lookupId(wide("*Paper_Space")), paper);
  EXPECT_TRUE(m_table->containsId(model));
  EXPECT_TRUE(m_table->containsId(paper));
  OdDbSymbolTableRecordPtr opened = m_table->openRecord(wide("*model_SPACE"));
  ASSERT_FALSE(opened.isNull());
  EXPECT_EQ(opened->ownId(), model);

  // With the field taken a second model space name is an ordinary item, refused only when a live
  // item holds it already.
  const OdDbObjectId second = addBlock("*Model_Space");
  EXPECT_EQ(impl()->itemCount(), 1u);
  EXPECT_EQ(impl()->modelSpaceId(), model);
  // Two blocks now carry the name, and the lookup answers the one in the field before it looks at
  // the items.
  EXPECT_EQ(m_table->lookupId(wide("*Model_Space")), model);
  EXPECT_TRUE(impl()->findId(second));
  // The field is taken and the item added above is live, so a third block of that name is a
  // duplicate, compared without regard to case.
  EXPECT_EQ(codeOf([&] { addBlock("*MODEL_SPACE"); }), eDuplicateRecordName);
}

TEST_F(BlockTableTest, AnonymousBlocksTakeTheNumberOfTheirItem) {
  // B0 to B6 take the items 0 to 6, so the anonymous block added next lands at index 7 and is
  // named *U7.
  for (int i = 0; i < 7; ++i) addBlock((std::string("B") + std::to_string(i)).c_str());
  OdDbBlockTableRecordPtr anonymous = newBlock("*U");
  const OdDbObjectId id = m_table->addRecord(anonymous);
  EXPECT_TRUE(anonymous->isAnonymous());
  EXPECT_EQ(narrow(anonymous->numberedName()), "*U7");
  // The name query answers the full name.
  EXPECT_EQ(narrow(anonymous->recordName()), "*U7");
  EXPECT_EQ(impl()->indexOfId(id), 7);

  OdDbBlockTableRecordPtr plain = newBlock("*D");
  // With this switched off the block counts as anonymous all the same, but keeps its bare stem and
  // gets no item number.
  plain->setAsksNumberedName(false);
  m_table->addRecord(plain);
  EXPECT_TRUE(plain->isAnonymous());
  EXPECT_EQ(narrow(plain->numberedName()), "*D");

  // An anonymous block already in the table is not added twice.
  EXPECT_EQ(codeOf([&] { m_table->addRecord(anonymous); }), eDuplicateRecordName);
}

// After a read the anonymous blocks take the number of their item again, erased ones included;
// a block that asks for no number and a named block keep their names.
TEST_F(BlockTableTest, RenumberingGivesEachAnonymousBlockItsItemNumber) {
  const OdDbObjectId named = addBlock("B0");
  const OdDbObjectId anonymous = addBlock("*U");
  const OdDbObjectId erased = addBlock("*X");
  OdDbBlockTableRecordPtr fixedName = newBlock("*D");
  fixedName->setAsksNumberedName(false);
  const OdDbObjectId fixed = m_table->addRecord(fixedName);
  fixedName = nullptr;
  // The second argument lets an erased record be opened too, which the *X block needs once it has
  // been erased.
  auto open = [](const OdDbObjectId& id) {
    return OdDbBlockTableRecordPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite, true));
  };
  // Gives the records names that do not match their places, as a read could leave them. The items
  // are B0 at 0, *U at 1, *X at 2 and *D at 3, so *U99 should become *U1 and *X7 should become
  // *X2, while *D5 stays.
  open(anonymous)->setStoredName(wide("*U99"));
  open(fixed)->setStoredName(wide("*D5"));
  {
    OdDbBlockTableRecordPtr block = open(erased);
    block->setStoredName(wide("*X7"));
    ASSERT_EQ(block->setErasedState(true), eOk);
  }
  impl()->renumberAnonymousBlocks();
  const struct {
    OdDbObjectId id;
    const char* name;
  } expected[] = {{named, "B0"}, {anonymous, "*U1"}, {erased, "*X2"}, {fixed, "*D5"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(narrow(OdDbBlockTableRecordPtr::cast(e.id.fetchObjectOrThrow(OdDb::kForRead, true))->numberedName()),
              e.name);
  }
}

// The nested external references of a block: added in order, the first equal one removed, an
// absent one ignored. Clearing the entity list makes the write check first.
TEST_F(BlockTableTest, NestedXrefListAndClearedEntityList) {
  OdDbBlockTableRecordPtr block = newBlock("Host");
  m_table->addRecord(block);
  const OdDbObjectId a = addBlock("A");
  const OdDbObjectId b = addBlock("B");
  block->addNestedXrefId(a);
  block->addNestedXrefId(b);
  // The list does not filter duplicates. From a, b, a one removal takes a single entry, and the
  // later a stays behind b.
  block->addNestedXrefId(a);
  EXPECT_EQ(block->nestedXrefIds(), (std::vector<OdDbObjectId>{a, b, a}));
  block->removeNestedXrefId(a);
  block->removeNestedXrefId(m_table->ownId());
  EXPECT_EQ(block->nestedXrefIds(), (std::vector<OdDbObjectId>{b, a}));
  block->clearNestedXrefIds();
  EXPECT_TRUE(block->nestedXrefIds().empty());

  // Opened for reading, so both changes have to be refused with an error.
  OdDbBlockTableRecordPtr reading = OdDbBlockTableRecordPtr::cast(b.fetchObjectOrThrow(OdDb::kForRead));
  EXPECT_EQ(codeOf([&] { reading->clearEntityList(); }), eNotOpenedForWrite);
  EXPECT_EQ(codeOf([&] { reading->addNestedXrefId(a); }), eNotOpenedForWrite);
}

TEST_F(BlockTableTest, AddRecordRefusesWhatIsNotABlock) {
  EXPECT_EQ(codeOf([&] { m_table->addRecord(nullptr); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { m_table->addRecord(newPlainRecord("Plain")); }), eNotThatKindOfClass);
  EXPECT_EQ(codeOf([&] { m_table->addRecord(newBlock("")); }), eEmptyRecordName);
  // None of the three refusals may leave an item behind, not even the one for an empty name, where
  // the record is of the right class.
  EXPECT_EQ(impl()->itemCount(), 0u);
}

TEST_F(BlockTableTest, IteratorYieldsTheSpacesBeforeTheItems) {
  {
    // The two space entries come even while their ids are null.
    OdDbSymbolTableIteratorPtr empty = m_table->makeIterator();
    // Code that walks the table has to expect null ids: an empty table yields two entries, one for
    // each space.
    EXPECT_EQ(walkIds(empty, true), (std::vector<OdDbObjectId>{OdDbObjectId(), OdDbObjectId()}));
    OdDbSymbolTableIteratorPtr emptyBack = m_table->makeIterator(false);
    EXPECT_EQ(walkIds(emptyBack, false), (std::vector<OdDbObjectId>{OdDbObjectId(), OdDbObjectId()}));
  }
  const OdDbObjectId model = addBlock("*Model_Space");
  const OdDbObjectId paper = addBlock("*Paper_Space");
  const OdDbObjectId first = addBlock("First");
  const OdDbObjectId erased = addBlock("Gone");
  const OdDbObjectId second = addBlock("Second");
  // Erasing keeps the item in its place, so the block reappears between First and Second when
  // erased ones are asked for.
  eraseId(erased);

  OdDbSymbolTableIteratorPtr forward = m_table->makeIterator();
  EXPECT_NE(OdDbBlockTableIterator::desc(), nullptr);
  EXPECT_FALSE(OdSmartPtr<OdDbBlockTableIterator>::cast(forward).isNull());
  EXPECT_EQ(walkIds(forward, true), (std::vector<OdDbObjectId>{model, paper, first, second}));
  OdDbSymbolTableIteratorPtr backward = m_table->makeIterator(false);
  // Exactly the forward order reversed, so here the spaces come last.
  EXPECT_EQ(walkIds(backward, false), (std::vector<OdDbObjectId>{second, first, paper, model}));
  OdDbSymbolTableIteratorPtr all = m_table->makeIterator(true, false);
  EXPECT_EQ(walkIds(all, true, false), (std::vector<OdDbObjectId>{model, paper, first, erased, second}));

  OdDbSymbolTableIteratorPtr seek = m_table->makeIterator();
  EXPECT_TRUE(seek->seekToId(paper));
  EXPECT_EQ(seek->currentId(), paper);
  EXPECT_TRUE(seek->seekToId(second));
  EXPECT_EQ(seek->currentId(), second);
  // A failed seek leaves the iterator where it was, which the next line confirms.
  EXPECT_FALSE(seek->seekToId(m_table->ownId()));
  EXPECT_EQ(seek->currentId(), second);
}

TEST_F(BlockTableTest, FieldsListTheItemsThenTheSpaces) {
  const OdDbObjectId model = addBlock("*Model_Space");
  const OdDbObjectId paper = addBlock("*Paper_Space");
  const OdDbObjectId block = addBlock("Door");
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(version);
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    dwg->setDatabase(m_db);
    m_table->writeDwgFields(dwg);
    // The count covers the items only, here Door alone. The items follow as soft owner ids, then
    // the two spaces as hard owner ids, model space first. The audit test below writes this same
    // layout by hand.
    EXPECT_EQ(lastLines(dwg->dump(), 4),
              (std::vector<std::string>{"wrInt32 1", "wrSoftOwnerId " + idText(block), "wrHardOwnerId " + idText(model),
                                        "wrHardOwnerId " + idText(paper)}))
        << dwg->dump();

    // Read back into another table: the spaces return to their fields.
    dwg->rewind();
    OdDbBlockTablePtr copy = OdDbBlockTable::newInstance();
    m_db->addObjectToDatabase(copy);
    ASSERT_EQ(copy->readDwgFields(dwg), eOk);
    EXPECT_EQ(OdDbBlockTableImpl::getImpl(copy)->modelSpaceId(), model);
    EXPECT_EQ(OdDbBlockTableImpl::getImpl(copy)->paperSpaceId(), paper);
    // Found under another spelling of the name, so the copy can look up names and not only hold
    // the ids it has read.
    EXPECT_EQ(copy->lookupId(wide("door")), block);

    auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    m_table->writeDxfFields(dxf);
    const std::vector<std::string> lines = dumpLines(dxf->dump());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "wrString 2 \"BLOCK_RECORD\"");
    // As in the DWG fields, the number leaves out the spaces: three blocks were added and one is
    // counted.
    EXPECT_EQ(lines.back(), "wrInt16 70 1");
  }
}

// Hands out prepared blocks, one per record start of the stream.
class BlockQueueController : public OdDbFilerController {
 public:
  // Served from the front, so the blocks must be queued in the order in which their record starts
  // are written to the filer.
  std::vector<OdDbObjectPtr> queue;
  // Not owned. It must be set to the filer being read before the read begins, since readOneObject
  // takes the group values from it.
  OdDbDxfFiler* filer = nullptr;
  // Consumes the record start, group code and class name, before it hands out a block; otherwise
  // the reader would meet the same start again. The class name is not looked at, so the queue
  // alone decides what object arrives. An empty queue gives a null pointer.
  OdDbObjectPtr readOneObject(OdUInt64) override {
    filer->nextGroupCode();
    filer->readString();
    if (queue.empty()) return OdDbObjectPtr();
    // The copy keeps the object alive when its queue entry is erased on the next line.
    OdDbObjectPtr next = queue.front();
    queue.erase(queue.begin());
    return next;
  }
};

class BlockWarningHost : public OdDbHostAppServices {
 public:
  void warnObject(const OdString& text) override { warnings.push_back(narrow(text)); }
  std::vector<std::string> warnings;
};

// A DXF block table: the spaces go to their fields whatever their place, an unnamed block is kept
// under a made-up name, a second block of a taken name is left out, and each is told to the host.
TEST_F(BlockTableTest, DxfReadPlacesTheSpacesNamesTheUnnamedAndLeavesOutDuplicates) {
  // A local object that the database only points to, so it has to be detached before the test
  // ends.
  OdStaticRxObject<BlockWarningHost> host;
  m_db->impl()->setHostAppServices(&host);
  OdStaticRxObject<BlockQueueController> controller;
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  controller.filer = filer;
  filer->attachController(&controller);
  filer->writeString(100, wide("AcDbSymbolTable"));
  // The count says 3 while five records follow, and all five are dealt with below. The reading
  // goes by the record starts up to ENDTAB and not by this number.
  filer->writeInt16(70, 3);
  std::vector<OdDbBlockTableRecordPtr> blocks;
  // The positions are used as indices into blocks below: Door 0, paper space 1, the unnamed block
  // 2, model space 3 and the duplicate 4. Paper space comes before model space to show that the
  // order does not matter.
  for (const char* name : {"Door", "*Paper_Space", "", "*Model_Space", "DOOR"}) {
    filer->writeString(0, wide("BLOCK_RECORD"));
    blocks.push_back(newBlock(name));
    controller.queue.push_back(OdDbObjectPtr(blocks.back()));
  }
  filer->writeString(0, wide("ENDTAB"));
  filer->rewind();

  OdDbBlockTablePtr table = OdDbBlockTable::newInstance();
  m_db->addObjectToDatabase(table);
  ASSERT_EQ(table->readDxf(filer), eOk);
  OdDbBlockTableImpl* read = OdDbBlockTableImpl::getImpl(table);
  EXPECT_EQ(read->modelSpaceId(), blocks[3]->ownId());
  EXPECT_EQ(read->paperSpaceId(), blocks[1]->ownId());
  // Door and the renamed block. The two spaces went to their fields, and DOOR was left out.
  EXPECT_EQ(read->itemCount(), 2u);
  EXPECT_EQ(table->lookupId(wide("door")), blocks[0]->ownId());
  EXPECT_EQ(narrow(blocks[2]->recordName()), "AUDIT_BAD_NAME_0");
  EXPECT_EQ(table->lookupId(wide("AUDIT_BAD_NAME_0")), blocks[2]->ownId());
  // A null id shows that the duplicate was not merely left unlisted but did not get into the
  // database at all.
  EXPECT_TRUE(blocks[4]->ownId().isNull());
  ASSERT_EQ(host.warnings.size(), 2u);
  EXPECT_NE(host.warnings[0].find("Record name is empty - AUDIT_BAD_NAME_0"), std::string::npos) << host.warnings[0];
  EXPECT_NE(host.warnings[1].find("Duplicate record name \"DOOR\""), std::string::npos) << host.warnings[1];

  // A record of another class in the table is refused.
  auto other = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  controller.filer = other;
  other->attachController(&controller);
  other->writeString(100, wide("AcDbSymbolTable"));
  other->writeInt16(70, 1);
  other->writeString(0, wide("LAYER"));
  // The refusal comes from the class of this object, since the controller skips the name LAYER
  // written above.
  controller.queue.push_back(OdDbObjectPtr(newPlainRecord("NotABlock")));
  other->writeString(0, wide("ENDTAB"));
  other->rewind();
  OdDbBlockTablePtr second = OdDbBlockTable::newInstance();
  m_db->addObjectToDatabase(second);
  EXPECT_EQ(codeOf([&] { second->readDxf(other); }), eNotThatKindOfClass);
  // The host is a local of this test and the database is taken down only afterwards, so the
  // pointer must not stay behind.
  m_db->impl()->setHostAppServices(nullptr);
}

TEST_F(BlockTableTest, SavingToR12DxfRenamesTheSpacesAndErasesRecordsInTheWay) {
  const OdDbObjectId model = addBlock("*Model_Space");
  const OdDbObjectId paper = addBlock("*Paper_Space");
  // Holds the name that model space takes in an R12 DXF file. It has to go when that file is
  // prepared and must stay for every other target.
  const OdDbObjectId inTheWay = addBlock("$MODEL_SPACE");
  const OdDbObjectId other = addBlock("Other");

  // A newer file leaves the names; a DWG file of R12 only upper-cases them, as every old file does.
  impl()->downgradeForSave(m_table, 1, OdDb::kDwgVersionAC1500);
  EXPECT_EQ(narrow(symbolRecordNameOfId(model)), "*Model_Space");
  // The second argument is 0 for DWG and 1 for DXF. The DWG names keep their asterisk, so nothing
  // collides and the block in the way stays.
  impl()->downgradeForSave(m_table, 0, OdDb::kDwgVersionR12);
  EXPECT_EQ(narrow(symbolRecordNameOfId(model)), "*MODEL_SPACE");
  EXPECT_FALSE(inTheWay.isErasedOrMissing());

  // Starts from the upper-cased name left by the call before. Both spaces get the dollar sign, and
  // the block already named so is erased to free the name.
  impl()->downgradeForSave(m_table, 1, OdDb::kDwgVersionR12);
  EXPECT_EQ(narrow(symbolRecordNameOfId(model)), "$MODEL_SPACE");
  EXPECT_EQ(narrow(symbolRecordNameOfId(paper)), "$PAPER_SPACE");
  EXPECT_TRUE(inTheWay.isErasedOrMissing());
  EXPECT_FALSE(other.isErasedOrMissing());
  // The dollar spelling counts as a space name for R12, in either case, but not for R14.
  EXPECT_TRUE(OdDbBlockTableRecord::isModelSpaceName(wide("$model_space"), OdDb::kDwgVersionR12));
  EXPECT_FALSE(OdDbBlockTableRecord::isModelSpaceName(wide("$MODEL_SPACE"), OdDb::kDwgVersionR14));
}

TEST_F(BlockTableTest, SwitchingPaperSpaceTradesPlacesWithAnItem) {
  addBlock("*Model_Space");
  const OdDbObjectId paper = addBlock("*Paper_Space");
  const OdDbObjectId before = addBlock("A");
  // Paper space is taken, so this block becomes an item, at index 1 behind A.
  const OdDbObjectId layout = addBlock("*Paper_Space0");
  OdDbBlockTableImpl::switchPaperSpace(m_table, layout);
  EXPECT_EQ(impl()->paperSpaceId(), layout);
  EXPECT_TRUE(impl()->findId(paper));
  EXPECT_FALSE(impl()->findId(layout));
  // The old paper space takes exactly the index the layout gave up. A stays at 0, and no item is
  // added or removed.
  EXPECT_EQ(impl()->indexOfId(paper), 1);
  EXPECT_EQ(m_table->lookupId(wide("a")), before);
  // A null id names no block to switch to and is answered with an error instead of an empty paper
  // space field.
  EXPECT_EQ(codeOf([&] { OdDbBlockTableImpl::switchPaperSpace(m_table, OdDbObjectId()); }), eInvalidDrawing);
}

// A layout made current takes the paper space's place, and the previous paper space takes the
// layout's item and, numbered by it, the layout's name: the index stays in order, so the next
// layout added finds its free name without sorting the table again.
TEST_F(BlockTableTest, SwitchingPaperSpaceKeepsTheIndexInOrder) {
  addBlock("*Model_Space");
  const OdDbObjectId paper = addBlock("*Paper_Space");
  addBlock("A");
  // In round 1 the layout takes item 1 and is called *Paper_Space1; the switch puts it in the
  // field and the first paper space at item 1. In round 2 the next layout takes item 2, and the
  // layout of round 1 goes there in turn.
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const OdDbObjectId layout = addBlock("*Paper_Space");
    EXPECT_EQ(narrow(symbolRecordNameOfId(layout)), "*Paper_Space" + std::to_string(i));
    OdDbBlockTableImpl::switchPaperSpace(m_table, layout);
    EXPECT_TRUE(impl()->isSorted());
    EXPECT_EQ(impl()->paperSpaceId(), layout);
  }
  EXPECT_TRUE(impl()->findId(paper));
  // The first paper space has kept item 1 since the first round, so its name has not changed in
  // the later ones.
  EXPECT_EQ(narrow(symbolRecordNameOfId(paper)), "*Paper_Space1");
  EXPECT_EQ(m_table->lookupId(wide("a")), impl()->idAtIndex(0));
}

TEST_F(BlockTableTest, AuditTakesSpaceBlocksOutOfTheItemsAndRepairsTheirNames) {
  const OdDbObjectId model = addBlock("*Model_Space");
  const OdDbObjectId paper = addBlock("*Paper_Space");
  const OdDbObjectId door = addBlock("Door");
  {
    OdDbSymbolTableRecordPtr record = paper.fetchObject(OdDb::kForWrite);
    // Stores the name straight in the record, which leaves paper space in its field under a name
    // that does not fit. This is the first of the two errors the audit has to find.
    OdDbSymbolTableRecordImpl::getImpl(record)->storeName(wide("Layout1"));
  }
  // A file that also lists model space among the items.
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(m_db);
  // The qualified call writes the part of the base class alone. The table's own part follows by
  // hand, so that model space can be listed twice, as an item and as a space.
  m_table->OdDbObject::writeDwgFields(filer);
  filer->writeInt32(2);
  filer->writeSoftOwnerRef(model);
  filer->writeSoftOwnerRef(door);
  filer->writeHardOwnerRef(model);
  filer->writeHardOwnerRef(paper);
  filer->rewind();
  ASSERT_EQ(m_table->readDwgFields(filer), eOk);

  RecordingAuditInfo fix(true);
  impl()->auditImpl(&fix);
  // One error for model space among the items and one for the name of paper space. With fixing
  // switched on, both are also counted as fixed.
  EXPECT_EQ(fix.foundErrorTotal(), 2) << ::testing::PrintToString(fix.reports);
  EXPECT_EQ(fix.fixedErrorTotal(), 2);
  // The slot is emptied and not removed, so Door keeps index 1 and no later item changes its
  // number.
  EXPECT_TRUE(impl()->idAtIndex(0).isNull());
  EXPECT_EQ(impl()->idAtIndex(1), door);
  EXPECT_EQ(narrow(symbolRecordNameOfId(paper)), "*Paper_Space");
  EXPECT_EQ(m_table->lookupId(wide("door")), door);
  // The walk skips the emptied slot and yields model space once, from its field.
  EXPECT_EQ(walkIds(m_table->makeIterator(), true), (std::vector<OdDbObjectId>{model, paper, door}));
}

// ---------------------------------------------------------------------------------------------
// Entity lists of old files.

// A container whose entities are linked as a chain of its own.
class ChainedContainer : public OdEntityContainer {
 public:
  // Pairs of an entity and the one after it, searched from the front. An entity without a pair is
  // the end of the chain.
  std::vector<std::pair<OdDbObjectId, OdDbObjectId>> links;
  OdDbObjectId nextInChain(const OdDbObjectId& id) const override {
    for (const auto& [from, to] : links)
      if (from == id) return to;
    return OdDbObjectId();
  }
};

TEST_F(BlockTableTest, FirstAndLastEntityReferencesAreReadInOrder) {
  const OdDbObjectId e1 = addBlock("E1");
  const OdDbObjectId e2 = addBlock("E2");
  const OdDbObjectId e3 = addBlock("E3");
  struct Case {
    const char* what;
    OdDbObjectId first;
    OdDbObjectId last;
    std::vector<OdDbObjectId> list;
  };
  // The walk starts at the first id and ends at the last one. The single case shows that the last
  // id ends it and not the end of the links: e2 leads on to e3, yet only e2 is listed. With a null
  // first id the last one is ignored.
  const Case cases[] = {
      {"chain of three", e1, e3, {e1, e2, e3}},
      {"null first: nothing to walk", OdDbObjectId(), e3, {}},
      {"single", e2, e2, {e2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    filer->setDatabase(m_db);
    filer->writeSoftPointerRef(c.first);
    filer->writeSoftPointerRef(c.last);
    filer->rewind();
    ChainedContainer container;
    container.links = {{e1, e2}, {e2, e3}};
    container.readFirstLastEntityIds(filer);
    EXPECT_EQ(container.entityIds(), c.list);
    // This container walks its links during the read and so has no need to keep the first id,
    // unlike the block below.
    EXPECT_TRUE(container.firstEntityId().isNull());
    // Both references must be consumed even when the first is null, or the reader would stand at
    // the wrong place for the data after them.
    EXPECT_TRUE(filer->atEnd());
  }

  // A block keeps both ids until its load completes, and asks the loader for the first entity.
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->setDatabase(m_db);
  filer->writeSoftPointerRef(e1);
  filer->writeSoftPointerRef(e3);
  filer->rewind();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  OdEntityContainer* container = OdDbBlockTableRecordImpl::getImpl(block)->entityContainerPart();
  ASSERT_NE(container, nullptr);
  container->readFirstLastEntityIds(filer);
  EXPECT_EQ(container->firstEntityId(), e1);
  EXPECT_EQ(container->lastEntityId(), e3);
  // The list stays empty after the read: the block has only noted where its chain begins and ends.
  EXPECT_TRUE(container->entityIds().empty());
}

}  // namespace

}  // namespace database_block_table_test

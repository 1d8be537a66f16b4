// Moving entities between blocks and the block record's undo entries: the take-over with its
// refusals, undo and redo of moves, of appends and of reference list changes, and the state of an
// external reference.

#include "BlockRecordTestSupport.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/filers/OdDbUndoFiler.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace database_block_record_undo_test {

// Fills small drawings through the shared fixture, changes block records and compares entity
// lists, recorded owners and reference lists before and after undo and redo. The undo tests share
// one order of calls: set up the blocks, call finishUndoStep so that the setup lies outside the
// step under test, make one change, then go back with undoLastStep and forward with redoLastStep.
// Results are mostly read by opening a block again from its id, so they show the stored state. The
// external reference tests set flag and state bits straight in the implementation object and check
// what the record derives from them.
class BlockRecordUndoTest : public BlockRecordFixture {
 protected:
  // Reads the owner kept in the entity itself, the other half of what listOf shows. A move is
  // complete only when the block's list and this id agree, so the tests check both.
  OdDbObjectId ownerOf(const OdDbObjectId& id) {
    return id.fetchObjectOrThrow(OdDb::kForRead, true)->recordedOwnerId();
  }
  // Passes the ids on in the given order, which becomes their order in the target. An empty list
  // is handed over as an empty array and not caught here.
  OdResult takeOver(const OdDbObjectId& target, std::initializer_list<OdDbObjectId> ids) {
    OdArray<OdDbObjectId> array;
    for (const OdDbObjectId& id : ids) array.append(id);
    return openBlock(target)->takeOverEntities(array);
  }
  using Ids = std::vector<OdDbObjectId>;
  // Gives the raw list, holes included: a removed reference shows here as a null id at its old
  // place, while collectBlockReferenceIds leaves it out.
  Ids references(const OdDbObjectId& blockId) { return openBlock(blockId, OdDb::kForRead)->blockReferenceIds(); }
};

// Keeps what a graphics model is told: 'a' added, 'e' erased, with the drawable and the parent.
class NotedModel : public OdGsBaseModel {
 public:
  // The defaulted operator compares all three members, so one comparison of vectors checks every
  // notice and also their order. The pointers serve as identities and are not followed.
  struct Notice {
    char kind;
    const OdGiDrawable* drawable;
    OdDbIdStub* parent;
    bool operator==(const Notice&) const = default;
  };
  void noteAddedById(OdGiDrawable* drawable, OdDbIdStub* parent) override {
    notices.push_back({'a', drawable, parent});
  }
  void noteErasedById(OdGiDrawable* drawable, OdDbIdStub* parent) override {
    notices.push_back({'e', drawable, parent});
  }
  std::vector<Notice> notices;
};

// The graphics cache hears of a move: the model of the block an entity leaves (or, when that block
// has none, of the entity's own node) is told it was erased there; the model of the block it
// joins, or failing one the model just told, that it was added.
TEST_F(BlockRecordUndoTest, TakeOverTellsTheGraphicsCacheOfEachMove) {
  const OdDbObjectId a = makeBlock("A"), b = makeBlock("B"), target = makeBlock("T");
  const OdDbObjectId a1 = appendBox(a, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  const OdDbObjectId b1 = appendBox(b, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  OdSmartPtr<NotedModel> ofA = OdRxObjectImpl<NotedModel>::createObject();
  OdSmartPtr<NotedModel> ofB1 = OdRxObjectImpl<NotedModel>::createObject();
  // Block A carries a node of the model ofA; block B carries none, so for b1 the entity's own node
  // with the model ofB1 has to answer. The nodes are owned here and declared after the models, so
  // they are destroyed first even when the assertion below leaves the test early.
  std::unique_ptr<OdGsEntityNode> nodeOfA, nodeOfB1;
  {
    // The scope ends the access to the block and the entity before takeOver opens them again.
    OdDbBlockTableRecordPtr blockA = openBlock(a);
    nodeOfA.reset(new OdGsEntityNode(ofA.get(), blockA.get()));
    nodeOfA->attachToDrawable(blockA.get());
    OdDbEntityPtr entity = open<OdDbEntity>(b1);
    nodeOfB1.reset(new OdGsEntityNode(ofB1.get(), entity.get()));
    nodeOfB1->attachToDrawable(entity.get());
  }
  ASSERT_EQ(takeOver(target, {a1, b1}), eOk);
  // Opened again only to learn the addresses the notices should hold. This relies on an id giving
  // the same object as during the move.
  const OdDbEntityPtr firstEntity = open<OdDbEntity>(a1, OdDb::kForRead);
  const OdDbEntityPtr secondEntity = open<OdDbEntity>(b1, OdDb::kForRead);
  const OdGiDrawable* first = firstEntity.get();
  const OdGiDrawable* second = secondEntity.get();
  // The target has no model: the first one told takes it on for both.
  EXPECT_EQ(ofA->notices, (std::vector<NotedModel::Notice>{
                              {'e', first, a.stub()}, {'a', first, target.stub()}, {'a', second, target.stub()}}));
  // The two halves of b1's move go to different models: ofB1 hears that it left B, ofA that it
  // joined T. So ofB1 holds one notice and ofA three.
  EXPECT_EQ(ofB1->notices, (std::vector<NotedModel::Notice>{{'e', second, b.stub()}}));
  // The nodes end here while firstEntity and secondEntity still hold the entities. Left to the end
  // of the function they would outlive those two pointers, which are declared later.
  nodeOfA.reset();
  nodeOfB1.reset();
}

TEST_F(BlockRecordUndoTest, TakeOverMovesEntitiesKeepingTheirIdsAndUndoRedoMoveThemBack) {
  const OdDbObjectId a = makeBlock("A"), b = makeBlock("B"), target = makeBlock("T");
  const OdDbObjectId a1 = appendBox(a, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  const OdDbObjectId a2 = appendBox(a, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  const OdDbObjectId b1 = appendBox(b, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  // Closes the step that made the blocks and boxes. Without it the undo below would take back the
  // setup together with the move.
  m_db->finishUndoStep();

  ASSERT_EQ(takeOver(target, {a1, b1}), eOk);
  EXPECT_EQ(listOf(target), (Ids{a1, b1}));
  EXPECT_EQ(listOf(a), (Ids{a2}));
  EXPECT_TRUE(listOf(b).empty());
  EXPECT_EQ(ownerOf(a1), target);
  EXPECT_EQ(ownerOf(b1), target);

  m_db->undoLastStep();
  EXPECT_TRUE(listOf(target).empty());
  // Undo restores list membership and owner but not the place: A held a1, a2 before the move and
  // holds a2, a1 now. B had a single entity, so there the difference cannot show.
  EXPECT_EQ(listOf(a), (Ids{a2, a1}));  // given back at the end
  EXPECT_EQ(listOf(b), (Ids{b1}));
  EXPECT_EQ(ownerOf(a1), a);
  EXPECT_EQ(ownerOf(b1), b);

  m_db->redoLastStep();
  EXPECT_EQ(listOf(target), (Ids{a1, b1}));
  EXPECT_EQ(listOf(a), (Ids{a2}));
  EXPECT_TRUE(listOf(b).empty());
  EXPECT_EQ(ownerOf(a1), target);
}

// An empty take-over answers eOk and leaves t1, t2 as they are. Taking over t1, which the block
// owns already, removes it from the front and appends it, giving t2, t1 without listing it twice.
TEST_F(BlockRecordUndoTest, TakingOverOwnEntityMovesItToTheEnd) {
  const OdDbObjectId target = makeBlock("T");
  const OdDbObjectId t1 = appendBox(target, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  const OdDbObjectId t2 = appendBox(target, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  EXPECT_EQ(takeOver(target, {}), eOk);
  EXPECT_EQ(listOf(target), (Ids{t1, t2}));
  EXPECT_EQ(takeOver(target, {t1}), eOk);
  EXPECT_EQ(listOf(target), (Ids{t2, t1}));
  EXPECT_EQ(ownerOf(t1), target);
}

// Each case pairs one movable entity with one id refused for its own reason. Lists and owner are
// compared after each round, which also proves that the next round starts from the same state.
TEST_F(BlockRecordUndoTest, RefusedTakeOverMovesNothing) {
  const OdDbObjectId a = makeBlock("A"), target = makeBlock("T");
  const OdDbObjectId good = appendBox(a, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  OdDbBlockBeginPtr marker = OdDbBlockBegin::createObject();
  // Added with A as its owner but not appended, so it is missing from A's entity list. That is why
  // listOf(a) is expected to hold only the good entity.
  const OdDbObjectId begin = m_db->addObjectToDatabase(marker.get(), a);
  marker = nullptr;
  // An entity owned by something that is not a block.
  OdSmartPtr<entitytest::PlainEntity> stray = entitytest::PlainEntity::create();
  const OdDbObjectId strayId = m_db->addObjectToDatabase(stray.get(), m_db->idOfLayerTable());
  stray = nullptr;
  // An entity of another drawing.
  OdDbDatabasePtr other = dbtest::newDatabase();
  other->createInitialContents(0);
  OdSmartPtr<entitytest::PlainEntity> foreign = entitytest::PlainEntity::create();
  const OdDbObjectId foreignId = other->addObjectToDatabase(foreign.get(), other->impl()->m_modelSpaceId);
  foreign = nullptr;

  struct Case {
    const char* name;
    OdDbObjectId id;
    OdResult expected;
  };
  const Case cases[] = {
      {"NullId", OdDbObjectId(), eAnObjectInEntitiesToMoveIsNotAnEntity},
      {"NotAnEntity", m_db->idOfLayerTable(), eAnObjectInEntitiesToMoveIsNotAnEntity},
      {"BlockBegin", begin, eIllegalEntityType},
      {"OtherDrawing", foreignId, eWrongDatabase},
      {"NotInABlock", strayId, eNotInBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The good entity comes first: a refusal later in the array still moves nothing.
    EXPECT_EQ(takeOver(target, {good, c.id}), c.expected);
    EXPECT_TRUE(listOf(target).empty());
    EXPECT_EQ(listOf(a), (Ids{good}));
    EXPECT_EQ(ownerOf(good), a);
  }

  // A new record that was not added to a database has no drawing to move entities into, so even a
  // movable entity is refused.
  OdDbBlockTableRecordPtr loose = OdDbBlockTableRecord::newInstance();
  OdArray<OdDbObjectId> one;
  one.append(good);
  EXPECT_EQ(loose->takeOverEntities(one), eTheInvokedBlockTableRecordIsNotDatabaseResidentY);
  // foreignId names an object of this drawing, so the drawing has to live until the cases have
  // run.
  other = nullptr;
}

TEST_F(BlockRecordUndoTest, UndoOfAnAppendRemovesTheLastEntityAndRestoresTheFlag) {
  const OdDbObjectId id = makeBlock("B");
  const OdDbObjectId first = appendBox(id, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  m_db->finishUndoStep();
  OdDbObjectId second;
  {
    OdDbBlockTableRecordPtr block = openBlock(id);
    second = block->addEntity(blocktest::BoxEntity::create(OdGeExtents3d()).get());
    // Set behind the append's back: the undo puts back the flag the append found.
    blockImpl(block)->setFlagBit(OdDbBlockTableRecordImpl::kHasAttributeDefinitions, true);
  }
  EXPECT_EQ(listOf(id), (Ids{first, second}));
  m_db->undoLastStep();
  EXPECT_EQ(listOf(id), (Ids{first}));
  EXPECT_FALSE(openBlock(id, OdDb::kForRead)->hasAttributeDefinitions());
  m_db->redoLastStep();
  EXPECT_EQ(listOf(id), (Ids{first, second}));
}

// Undoing an append removes the last entity of the block. An entry written before the refusal
// would therefore cost B its entity first, although nothing had been appended.
TEST_F(BlockRecordUndoTest, RefusedAppendLeavesNoUndoEntry) {
  const OdDbObjectId a = makeBlock("A"), b = makeBlock("B");
  const OdDbObjectId first = appendBox(b, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  const OdDbObjectId owned = appendBox(a, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  m_db->finishUndoStep();
  {
    OdDbBlockTableRecordPtr block = openBlock(b);
    OdDbEntityPtr other = OdDbEntityPtr::cast(owned.fetchObjectOrThrow(OdDb::kForWrite).get());
    EXPECT_THROW(block->addEntity(other.get()), OdError);  // owned by another block
    EXPECT_THROW(block->addEntity(nullptr), OdError);
  }
  // Undoing the step must not take the block's last entity for a refused one.
  try {
    // The step holds no append, and an OdError for that is accepted as well. Only the two lists
    // decide the test.
    m_db->undoLastStep();
  } catch (const OdError&) {
  }
  EXPECT_EQ(listOf(b), (Ids{first}));
  EXPECT_EQ(listOf(a), (Ids{owned}));
}

// Plain boxes stand in for block references, since the list takes their ids without asking for
// their class. Adding answers false for a null id or a null block.
TEST_F(BlockRecordUndoTest, ReferenceListKeepsHolesAndUndoPutsIdsBackInPlace) {
  const OdDbObjectId id = makeBlock("B");
  const OdDbObjectId r1 = appendBox(id, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  const OdDbObjectId r2 = appendBox(id, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  {
    OdDbBlockTableRecordPtr block = openBlock(id);
    EXPECT_TRUE(OdDbBlockTableRecord::addBlockReferenceId(block.get(), r1));
    EXPECT_TRUE(OdDbBlockTableRecord::addBlockReferenceId(block.get(), r2));
    EXPECT_FALSE(OdDbBlockTableRecord::addBlockReferenceId(block.get(), OdDbObjectId()));
    EXPECT_FALSE(OdDbBlockTableRecord::addBlockReferenceId(nullptr, r1));
  }
  // Registering answers true also when the id is listed already; the result tells that the id is
  // in the list, not that it was added.
  EXPECT_TRUE(OdDbBlockTableRecord::registerReferenceWithBlock(id, r2));
  EXPECT_EQ(references(id), (Ids{r1, r2}));  // registering finds it there
  m_db->finishUndoStep();

  OdDbBlockTableRecord::removeReferenceFromBlock(id, r1);
  // The entry is set to null instead of being removed, so r2 keeps index 1 and the undo can put r1
  // back at index 0.
  EXPECT_EQ(references(id), (Ids{OdDbObjectId(), r2}));
  EXPECT_TRUE(openBlock(id, OdDb::kForRead)->hasBlockReferences());
  Ids direct;
  openBlock(id)->collectBlockReferenceIds(direct, true);
  EXPECT_EQ(direct, (Ids{r2}));
  // The vector still holds r2 from the call before, and the result is one r2 and not two: the
  // collection starts its output afresh.
  openBlock(id)->collectBlockReferenceIds(direct, false);
  EXPECT_EQ(direct, (Ids{r2}));

  m_db->undoLastStep();
  EXPECT_EQ(references(id), (Ids{r1, r2}));
  m_db->redoLastStep();
  EXPECT_EQ(references(id), (Ids{OdDbObjectId(), r2}));

  m_db->finishUndoStep();
  {
    OdDbBlockTableRecordPtr block = openBlock(id);
    EXPECT_TRUE(OdDbBlockTableRecord::addBlockReferenceId(block.get(), r1));
  }
  // Adding does not fill the hole. With the list at null, r2 the id goes to index 2, and undoing
  // that drops the last entry while the hole stays.
  EXPECT_EQ(references(id), (Ids{OdDbObjectId(), r2, r1}));
  m_db->undoLastStep();
  EXPECT_EQ(references(id), (Ids{OdDbObjectId(), r2}));
}

// A list long enough to answer from its index: registering finds every id already listed, adding
// does not look, and a removed id leaves its hole and registers again at the end.
TEST_F(BlockRecordUndoTest, ALongReferenceListRegistersEachReferenceOnce) {
  const OdDbObjectId id = makeBlock("MANY");
  Ids registered;
  for (int i = 0; i < 40; ++i) {
    registered.push_back(appendBox(id, OdGePoint3d(), OdGePoint3d(1, 1, 1)));
    EXPECT_TRUE(OdDbBlockTableRecord::registerReferenceWithBlock(id, registered.back()));
  }
  // A second round over all 40 ids answers true each time and must leave the list at 40 entries.
  for (const OdDbObjectId& r : registered) EXPECT_TRUE(OdDbBlockTableRecord::registerReferenceWithBlock(id, r));
  EXPECT_EQ(references(id), registered);

  // Puts the id of index 7 a second time at index 40, which registering would not have done.
  EXPECT_TRUE(OdDbBlockTableRecord::addBlockReferenceId(openBlock(id).get(), registered[7]));
  Ids expected = registered;
  expected.push_back(registered[7]);
  EXPECT_EQ(references(id), expected);

  // The first of the two entries becomes the hole; the second keeps the id listed.
  OdDbBlockTableRecord::removeReferenceFromBlock(id, registered[7]);
  expected[7] = OdDbObjectId();
  EXPECT_EQ(references(id), expected);
  // The id is still listed at index 40, so registering finds it and the list keeps its 41 entries.
  EXPECT_TRUE(OdDbBlockTableRecord::registerReferenceWithBlock(id, registered[7]));
  EXPECT_EQ(references(id), expected);
  // With index 7 empty, this removal reaches the entry at index 40. Now the id is listed nowhere,
  // and the next registration appends it at index 41 without using either hole.
  OdDbBlockTableRecord::removeReferenceFromBlock(id, registered[7]);
  expected[40] = OdDbObjectId();
  EXPECT_EQ(references(id), expected);
  EXPECT_TRUE(OdDbBlockTableRecord::registerReferenceWithBlock(id, registered[7]));
  expected.push_back(registered[7]);
  EXPECT_EQ(references(id), expected);
}

// The rows fix the order in which the status is decided. Without the external flag it is 0,
// whatever the state says. Then unloaded (2) wins over resolved (1), and resolved wins over a file
// not found. Of the rest, a block with neither a listed reference nor the referenced flag gives 3,
// even when its file is missing; with a reference the missing file gives 4, and otherwise the
// result is 5.
TEST_F(BlockRecordUndoTest, XrefStatusFollowsFlagsAndState) {
  using Impl = OdDbBlockTableRecordImpl;
  struct Case {
    const char* name;
    OdUInt8 flags;
    OdUInt16 state;
    bool reference;
    int status;
  };
  const Case cases[] = {
      {"NotExternal", 0, Impl::kStateUnloaded, false, 0},
      {"Unloaded", Impl::kExternalReference | Impl::kXrefResolved, Impl::kStateUnloaded, false, 2},
      {"Resolved", Impl::kExternalReference | Impl::kXrefResolved, Impl::kStateFileNotFound, false, 1},
      {"Unreferenced", Impl::kExternalReference, Impl::kStateFileNotFound, false, 3},
      {"FileNotFound", Impl::kExternalReference, Impl::kStateFileNotFound, true, 4},
      {"FlaggedReferenced", Impl::kExternalReference | Impl::kXrefReferenced, 0, false, 5},
      {"Unresolved", Impl::kExternalReference, 0, true, 5},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = makeBlock(('X' + std::to_string(round++)).c_str());
    OdDbBlockTableRecordPtr block = openBlock(id);
    Impl* impl = blockImpl(block);
    // Clears the whole flag byte first, so that a bit set when the block was made cannot change
    // the result of a row.
    impl->setFlagBit(0xFF, false);
    impl->setFlagBit(c.flags, true);
    impl->setStateBit(c.state, true);
    // The layer table's id is enough here: the status depends on the list holding an id, not on
    // what the id names.
    if (c.reference) impl->m_blockReferenceIds.push_back(m_db->idOfLayerTable());
    EXPECT_EQ(block->xrefStatus(), c.status);
  }
}

TEST_F(BlockRecordUndoTest, AttachedDrawingGivesOriginAndUnitsAndPathChangeClearsNotFound) {
  using Impl = OdDbBlockTableRecordImpl;
  const OdDbObjectId id = makeBlock("Xref");
  OdDbDatabasePtr external = dbtest::newDatabase();
  external->createInitialContents(0);
  external->setINSBASE(OdGePoint3d(3, 4, 5));
  external->setINSUNITS(6);
  {
    OdDbBlockTableRecordPtr block = openBlock(id);
    blockImpl(block)->setFlagBit(Impl::kExternalReference, true);
    blockImpl(block)->setStateBit(Impl::kStateLoadFailed, true);
    // Attaching the drawing does three things checked below: origin and units come from its
    // INSBASE and INSUNITS, the status becomes resolved, and the earlier load failure is cleared.
    block->setXrefDatabase(external.get());
    EXPECT_EQ(block->fetchXrefDatabase(), external.get());
    EXPECT_TRUE(block->fetchOrigin().isEqualTo(OdGePoint3d(3, 4, 5)));
    EXPECT_EQ(block->insertUnits(), 6);
    EXPECT_EQ(block->xrefStatus(), 1);
    EXPECT_FALSE(blockImpl(block)->stateBit(Impl::kStateLoadFailed));
    // Nothing is to be loaded for a resolved reference.
    EXPECT_EQ(OdDbBlockTableRecord::loadXrefIfNeeded(block.get()), eOk);
    block->setXrefDatabase(nullptr);
    EXPECT_EQ(block->fetchXrefDatabase(), nullptr);
    EXPECT_NE(block->xrefStatus(), 1);

    blockImpl(block)->setStateBit(Impl::kStateFileNotFound, true);
    // Setting the path it already has must keep the not-found state; only a different path gives a
    // reason to look for the file again.
    block->setPathName(block->pathName());
    EXPECT_TRUE(blockImpl(block)->stateBit(Impl::kStateFileNotFound));
    block->setPathName(OdString(OD_T("other.dwg")));
    EXPECT_FALSE(blockImpl(block)->stateBit(Impl::kStateFileNotFound));
    EXPECT_EQ(dbtest::narrow(block->pathName()), "other.dwg");
    block->setUnloaded(true);
    EXPECT_EQ(block->xrefStatus(), 2);
    // An unloaded reference is left as it is: the call answers eOk although no drawing is
    // attached.
    EXPECT_EQ(OdDbBlockTableRecord::loadXrefIfNeeded(block.get()), eOk);
  }
  external = nullptr;
}

TEST_F(BlockRecordUndoTest, IteratingAnAttachedDrawingWalksItsModelSpace) {
  const OdDbObjectId id = makeBlock("Xref");
  appendBox(id, OdGePoint3d(), OdGePoint3d(1, 1, 1));
  OdDbDatabasePtr external = dbtest::newDatabase();
  external->createInitialContents(0);
  OdSmartPtr<entitytest::PlainEntity> inside = entitytest::PlainEntity::create();
  const OdDbObjectId insideId = external->addObjectToDatabase(inside.get(), external->impl()->m_modelSpaceId);
  // addObjectToDatabase gave the entity its id and owner; addEntity then puts it in the list of
  // that same owner. Without this second step the walk below would not meet it.
  OdDbBlockTableRecord::castOrThrow(external->impl()->m_modelSpaceId.fetchObjectOrThrow(OdDb::kForWrite).get())
      ->addEntity(inside.get());
  inside = nullptr;
  {
    OdDbBlockTableRecordPtr block = openBlock(id);
    block->setXrefDatabase(external.get());
  }
  // The box appended to the block itself does not appear: while a drawing is attached, its model
  // space replaces the block's own list.
  EXPECT_EQ(listOf(id), (Ids{insideId}));
  openBlock(id)->setXrefDatabase(nullptr);
  external = nullptr;
}

TEST_F(BlockRecordUndoTest, FullCollectionWalksUpToTheBlocksThatHoldTheReferencesAndEndsOnALoop) {
  // References are made through their class; only their owners and class matter here.
  auto makeReference = [this](const OdDbObjectId& owner) {
    // Made by class name at run time. If no entity comes out, the null id returned here stops the
    // test at the assertion below.
    OdRxObjectPtr object = createObjectByClassName(OdString(OD_T("AcDbBlockReference")));
    OdDbEntityPtr reference = OdDbEntityPtr::cast(object.get());
    if (reference.isNull()) return OdDbObjectId();
    return append(owner, reference.get());
  };
  const OdDbObjectId inner = makeBlock("Inner"), outer = makeBlock("Outer"), loop = makeBlock("Loop");
  const OdDbObjectId inOuter = makeReference(outer);
  ASSERT_FALSE(inOuter.isNull()) << "the entities library registers the block reference class";
  const OdDbObjectId first = makeReference(modelSpaceId());
  const OdDbObjectId second = makeReference(modelSpaceId());
  const OdDbObjectId inLoop = makeReference(loop);
  // makeReference only places an entity in its owner. Which block it refers to is stated here, by
  // entering it in that block's reference list.
  auto enter = [this](const OdDbObjectId& block, const OdDbObjectId& reference) {
    EXPECT_TRUE(OdDbBlockTableRecord::addBlockReferenceId(openBlock(block).get(), reference));
  };
  enter(inner, inOuter);
  enter(outer, first);
  enter(outer, second);
  enter(loop, inLoop);  // the block holds a reference to itself

  Ids ids;
  openBlock(inner)->collectBlockReferenceIds(ids, true);
  EXPECT_EQ(ids, (Ids{inOuter}));
  // Inner lists inOuter, which is owned by Outer; Outer lists first and second, which are owned by
  // model space, and there the walk ends.
  openBlock(inner)->collectBlockReferenceIds(ids, false);
  EXPECT_EQ(ids, (Ids{inOuter, first, second}));
  // inLoop is owned by the very block it refers to. It is collected once, and the walk has to
  // notice that it has been at this block before.
  openBlock(loop)->collectBlockReferenceIds(ids, false);
  EXPECT_EQ(ids, (Ids{inLoop}));
  OdDbBlockTableRecordPtr loose = OdDbBlockTableRecord::newInstance();
  EXPECT_THROW(loose->collectBlockReferenceIds(ids, false, true), OdError);
}

TEST_F(BlockRecordUndoTest, StoredNameChangeIsUndoneAndRedone) {
  // Only an anonymous stem keeps a full name of its own.
  const OdDbObjectId id = makeBlock("*U");
  const std::string before = dbtest::narrow(openBlock(id, OdDb::kForRead)->numberedName());
  // If the number given by the table happened to be 77, the change below would change nothing and
  // the undo would prove nothing.
  ASSERT_NE(before, "*U77");
  m_db->finishUndoStep();
  openBlock(id)->setStoredName(OdString(OD_T("*U77")));
  EXPECT_EQ(dbtest::narrow(openBlock(id, OdDb::kForRead)->numberedName()), "*U77");
  m_db->undoLastStep();
  EXPECT_EQ(dbtest::narrow(openBlock(id, OdDb::kForRead)->numberedName()), before);
  m_db->redoLastStep();
  EXPECT_EQ(dbtest::narrow(openBlock(id, OdDb::kForRead)->numberedName()), "*U77");
}

}  // namespace database_block_record_undo_test

// Copies of objects (contents, deep, into another database), attaching copies to owner
// dictionaries, and the hand-over and exchange of identities.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ObjectProbe.h"
#include "XrecordTestSupport.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/core/OdDbTransactionReactor.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/TestText.h"

namespace database_copy_test {

namespace {

using dbtest::codeOf;

// Counts the notices and keeps the two objects of the last one. The pointers hold no reference, so
// compare them only while the objects are still open.
class SwapListener : public OdDbTransactionReactor {
 public:
  void objectsSwapped(const OdDbObject* object, const OdDbObject* other, OdDbDatabase*) override {
    ++calls;
    first = object;
    second = other;
  }
  int calls = 0;
  const OdDbObject* first = nullptr;
  const OdDbObject* second = nullptr;
};

// Keeps what the graphics model is told, by kind: 'a' added, 'm' modified, 'e' erased.
class RecordingModel : public OdGsBaseModel {
 public:
  // The pointers are kept for comparison only and hold no reference; a drawable may be gone by the
  // time the notice is looked at.
  struct Notice {
    char kind;
    const OdGiDrawable* drawable;
    OdDbIdStub* parent;
  };
  // The three overrides only record and do not call the base class, so the list holds the notices
  // in the order they came.
  void noteAddedById(OdGiDrawable* drawable, OdDbIdStub* parent) override {
    notices.push_back({'a', drawable, parent});
  }
  void noteModifiedById(OdGiDrawable* drawable, OdDbIdStub* parent) override {
    notices.push_back({'m', drawable, parent});
  }
  void noteErasedById(OdGiDrawable* drawable, OdDbIdStub* parent) override {
    notices.push_back({'e', drawable, parent});
  }
  std::vector<Notice> notices;
};

// A probe that its class can create, as copies need.
class CopyProbe : public probe::ProbeObject {
 public:
  ODRX_DECLARE_MEMBERS(CopyProbe);
  // kOdAdopt lets the pointer take over the reference that the new object starts with; taking a
  // second one would leave the object undeleted.
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new CopyProbe(), kOdAdopt); }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, CopyProbe, probe::ProbeObject, OD_T("CopyTestProbe"), CopyProbe::construct, 0, 0, 0,
                            OD_T("COPYTESTPROBE"), OD_T(""), 0)

}  // namespace

// Two databases with the probe classes registered: m_db is the usual source, and m_other serves as
// a foreign database or as the destination of a copy.
class CopyTest : public XrecordFixture {
 protected:
  void SetUp() override {
    XrecordFixture::SetUp();
    probe::ProbeObject::rxInit();
    // CopyProbe names ProbeObject as its base, so the base has to be registered first; TearDown
    // goes the other way round.
    CopyProbe::rxInit();
    // Recording must be on for the undo test to have something to take back.
    m_db->impl()->suspendUndo(false);
    m_other = dbtest::newDatabase();
    ASSERT_FALSE(m_other.isNull());
  }
  void TearDown() override {
    m_other = nullptr;
    m_db->impl()->setHostAppServices(nullptr);
    // The base fixture's database is dropped here and not left to its TearDown, because the probes
    // inside must be gone before their classes are unregistered below.
    m_db = nullptr;
    CopyProbe::rxUninit();
    probe::ProbeObject::rxUninit();
    XrecordFixture::TearDown();
  }

  // Creates the object through CopyProbe, whose class can make further instances as copies need.
  // The local pointer ends with the call, so a test gets only the id and opens the object itself.
  // The undo test relies on the default weight of 0.5.
  OdDbObjectId addProbe(OdDbDatabase* db, OdInt32 count, double weight = 0.5) {
    probe::ProbeObjectPtr object = probe::ProbeObjectPtr(CopyProbe::construct());
    object->setCount(count);
    object->setWeight(weight);
    return db->addObjectToDatabase(object);
  }
  OdDbObjectId addProbe(OdInt32 count) { return addProbe(m_db, count); }
  // Throws if the object cannot be opened. The object stays open as long as the returned pointer
  // lives, which is why several tests use inner blocks or set pointers to null before the next
  // step.
  probe::ProbeObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return probe::ProbeObjectPtr(id.fetchObjectOrThrow(mode));
  }
  // The object is opened for write to create the dictionary and is released again on return; only
  // the dictionary's id is handed out.
  OdDbObjectId withExtensionDictionary(const OdDbObjectId& id) {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    object->ensureExtensionDictionary();
    return object->extensionDictionaryId();
  }
  OdDbDictionaryPtr residentDictionary() {
    OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(dictionary);
    return dictionary;
  }
  // The source is m_db in every map made here, and the destination may be m_db itself for a copy
  // within one database. In the dictionary test below, duplicate mode 1 keeps an existing entry
  // and 2 replaces it.
  OdDbIdMappingPtr idMap(OdDbDatabase* destination, OdInt32 context = 1, OdUInt32 duplicateMode = 1) {
    return OdDbIdMappingImpl::createObject(m_db, destination, context, duplicateMode, 0);
  }
  // Reads the owner recorded with the id and does not open the object, so it can be called
  // whatever mode the object is open in.
  static OdDbObjectId ownerOf(const OdDbObjectId& id) { return id.stub()->ownerId(); }

  OdDbDatabasePtr m_other;
};

TEST_F(CopyTest, ContentsCopyRefusesWhatItCannotTake) {
  const OdDbObjectId foreign = addProbe(m_other, 3);
  const OdDbObjectId local = addProbe(4);
  probe::ProbeObjectPtr target = open(local, OdDb::kForWrite);
  OdDbIdMappingPtr notAnObject = idMap(m_db);
  OdDbDictionaryPtr otherClass = OdDbDictionary::createObject();
  probe::ProbeObjectPtr foreignSource = open(foreign);

  struct Case {
    const char* what;
    const OdRxObject* source;
    OdResult expected;
  };
  // The table holds bare pointers, so the smart pointers above must stay alive until the loop is
  // done.
  const Case cases[] = {
      {"null", nullptr, eNullObjectPointer},
      {"not a database object", notAnObject.heldObject(), eNotThatKindOfClass},
      {"another class", otherClass.heldObject(), eWrongObjectType},
      {"another database", foreignSource.heldObject(), eWrongDatabase},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codeOf([&] { target->copyContentsFrom(c.source); }), c.expected) << c.what;
    // The count is still 4, so each refusal comes before any field is taken over; the foreign
    // source would have brought 3.
    EXPECT_EQ(target->count(), 4) << c.what;
  }
}

TEST_F(CopyTest, ContentsCopyTakesFieldsAndReactorsButNothingOwned) {
  const OdDbObjectId reactorId = addProbe(9);
  const OdDbObjectId sourceId = addProbe(7);
  const OdDbObjectId extDict = withExtensionDictionary(sourceId);
  probe::Journal journal;
  OdSmartPtr<probe::JournalReactor> reactor = probe::makeReactor<probe::JournalReactor>();
  reactor->journal = &journal;
  {
    probe::ProbeObjectPtr source = open(sourceId, OdDb::kForWrite);
    source->setWeight(2.5);
    // A persistent reactor is an id and is copied as data, whereas the transient one below is a
    // live listener used here to record what the source reports.
    source->attachPersistentReactor(reactorId);
    source->addTransientReactor(reactor);
  }
  probe::ProbeObjectPtr source = open(sourceId);
  // Drops the notices caused by the set-up, so that the journal checked below holds only those of
  // the copy.
  journal.clear();

  const OdDbObjectId targetId = addProbe(1);
  probe::ProbeObjectPtr target = open(targetId, OdDb::kForWrite);
  target->copyContentsFrom(source);
  EXPECT_EQ(target->count(), 7);
  EXPECT_EQ(target->weight(), 2.5);
  // The dictionary belongs to the source, and a copied id would give one dictionary two holders.
  // The two checks on extDict below show that the source keeps it.
  EXPECT_TRUE(target->extensionDictionaryId().isNull());
  ASSERT_EQ(target->persistentReactorIds().length(), 1u);
  EXPECT_EQ(target->persistentReactorIds()[0], reactorId);
  EXPECT_EQ(ownerOf(extDict), sourceId);
  EXPECT_EQ(source->extensionDictionaryId(), extDict);
  // The source reports the copy to its listener once and reports no change to itself.
  EXPECT_EQ(probe::joined(journal), "copied");

  // A target outside any database learns the source's database but gets no id.
  probe::ProbeObjectPtr loose = probe::ProbeObjectPtr(CopyProbe::construct());
  loose->copyContentsFrom(source);
  EXPECT_EQ(loose->count(), 7);
  EXPECT_FALSE(loose->isInDatabase());
  EXPECT_EQ(loose->residentDatabase(), m_db.heldObject());

  // Onto itself: its own data streams back.
  probe::ProbeObjectPtr self = open(targetId, OdDb::kForWrite);
  self->copyContentsFrom(self);
  EXPECT_EQ(self->count(), 7);
  EXPECT_EQ(self->weight(), 2.5);
  // The database outlives this test body, but the reactor points at the local journal, so it must
  // not stay attached to the object.
  source->removeTransientReactor(reactor);
}

TEST_F(CopyTest, DeepCopyMapsTheObjectAndWhatItOwns) {
  const OdDbObjectId sourceId = addProbe(7);
  const OdDbObjectId extDict = withExtensionDictionary(sourceId);
  // Source and destination are the same database, so the copy must get an id of its own next to
  // the source's.
  OdDbIdMappingPtr map = idMap(m_db);
  probe::ProbeObjectPtr source = open(sourceId);

  OdDbObjectPtr copy = source->makeDeepCopy(*map, true);
  ASSERT_FALSE(copy.isNull());
  EXPECT_NE(copy->ownId(), sourceId);
  EXPECT_EQ(copy->ownId().databasePtr(), m_db.heldObject());
  EXPECT_EQ(probe::ProbeObjectPtr(copy)->count(), 7);
  EXPECT_TRUE(copy->flagTwoSet());

  OdDbIdMapPair pair(sourceId);
  // The pair goes in with only its source id; a successful lookup fills in the id of the copy and
  // the flag.
  ASSERT_TRUE(map->lookUpPair(pair));
  EXPECT_EQ(pair.value, copy->ownId());
  EXPECT_EQ(pair.flag1, 1);
  // The owned extension dictionary was copied too, and mapped.
  OdDbIdMapPair owned(extDict);
  ASSERT_TRUE(map->lookUpPair(owned));
  EXPECT_FALSE(owned.value.isNull());
  EXPECT_NE(owned.value, extDict);
  EXPECT_EQ(owned.value.databasePtr(), m_db.heldObject());

  // The map already holds the source, so a second request answers null and makes no second copy.
  // One map thus yields one copy of an object, however often it is reached.
  EXPECT_TRUE(source->makeDeepCopy(*map, true).isNull());
}

TEST_F(CopyTest, WblockCopyLandsInTheDestinationOnce) {
  const OdDbObjectId sourceId = addProbe(5);
  OdDbIdMappingPtr map = idMap(m_other);
  probe::ProbeObjectPtr source = open(sourceId);

  OdDbObjectPtr copy = source->makeWblockCopy(*map, true);
  ASSERT_FALSE(copy.isNull());
  // The destination comes from the map and not from the source, which lives in m_db.
  EXPECT_EQ(copy->ownId().databasePtr(), m_other.heldObject());
  EXPECT_EQ(probe::ProbeObjectPtr(copy)->count(), 5);
  EXPECT_TRUE(copy->flagTwoSet());
  OdDbIdMapPair pair(sourceId);
  ASSERT_TRUE(map->lookUpPair(pair));
  EXPECT_EQ(pair.value, copy->ownId());
  EXPECT_EQ(pair.flag1, 1);
  // The pair left in the map by the first call stops the second, as with a deep copy.
  EXPECT_TRUE(source->makeWblockCopy(*map, true).isNull());
}

// A copy of clone context 3 leaves the objects that paper space owns behind; other contexts, and
// other owners, are copied.
TEST_F(CopyTest, WblockCopyOfContextThreeLeavesPaperSpaceBehind) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  // The test needs a paper space and a model space as owners, so the database is filled before the
  // ids are asked for.
  db->createInitialContents(0);
  ASSERT_FALSE(db->idOfPaperSpace().isNull());
  const struct {
    const char* what;
    OdInt32 context;
    bool inPaperSpace;
    bool copied;
  } cases[] = {{"context 3, paper space", 3, true, false},
               {"context 3, model space", 3, false, true},
               {"context 1, paper space", 1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OdDbObjectId sourceId = addProbe(db, 5);
    // Only the owner recorded with the id is changed; the probe is not put among the contents of
    // the block. That is enough, since the case is decided by the owner.
    sourceId.stub()->setOwnerId(c.inPaperSpace ? db->idOfPaperSpace() : db->idOfModelSpace());
    // idMap takes m_db as its source, so this map is built directly from the database that holds
    // the spaces.
    OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(db, m_other, c.context, 1, 0);
    probe::ProbeObjectPtr source = open(sourceId);
    OdDbObjectPtr copy = source->makeWblockCopy(*map, true);
    EXPECT_EQ(!copy.isNull(), c.copied);
    OdDbIdMapPair pair(sourceId);
    // An object left behind gets no pair either, so a later lookup cannot take it for copied.
    EXPECT_EQ(map->lookUpPair(pair), c.copied);
  }
}

TEST_F(CopyTest, CopiesNeedADestinationDatabase) {
  const OdDbObjectId sourceId = addProbe(5);
  // With no destination in the map both kinds of copy must fail with an error; a null answer would
  // look like an object that was already copied.
  OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(nullptr, nullptr, 1, 1, 0);
  probe::ProbeObjectPtr source = open(sourceId);
  EXPECT_EQ(codeOf([&] { source->makeDeepCopy(*map, true); }), eNoDatabase);
  EXPECT_EQ(codeOf([&] { source->makeWblockCopy(*map, true); }), eNoDatabase);
}

TEST_F(CopyTest, SwapExchangesIdentitiesAndReownsOwnedObjects) {
  const OdDbObjectId a = addProbe(1);
  const OdDbObjectId b = addProbe(2);
  const OdDbObjectId extDict = withExtensionDictionary(a);

  // The last argument is false, so the extension dictionary stays with its object. Object 1 moves
  // from id a to id b and takes extDict along, and the owner recorded for extDict changes from a
  // to b.
  open(a, OdDb::kForWrite)->swapIdentityWith(b, false, false);
  EXPECT_EQ(open(a)->count(), 2);
  EXPECT_EQ(open(b)->count(), 1);
  // The dictionary stayed with its object, which now bears the other id.
  EXPECT_EQ(open(b)->extensionDictionaryId(), extDict);
  EXPECT_TRUE(open(a)->extensionDictionaryId().isNull());
  EXPECT_EQ(ownerOf(extDict), b);

  // Exchanging the dictionaries as well leaves the dictionary at its id.
  open(b, OdDb::kForWrite)->swapIdentityWith(a, false, true);
  EXPECT_EQ(open(a)->count(), 1);
  EXPECT_EQ(open(b)->count(), 2);
  EXPECT_EQ(open(b)->extensionDictionaryId(), extDict);
  EXPECT_EQ(ownerOf(extDict), b);
}

TEST_F(CopyTest, SwapInsideATransactionTellsTheTransactionReactors) {
  const OdDbObjectId a = addProbe(1);
  const OdDbObjectId b = addProbe(2);
  OdSmartPtr<SwapListener> listener = OdRxObjectImpl<SwapListener>::createObject();
  m_db->attachTransactionReactor(listener);
  // The exchange has to happen between begin and commit, since the notice checked here is one for
  // transactions.
  m_db->beginTransactionScope();
  {
    // The inner block releases the object before the transaction is committed.
    probe::ProbeObjectPtr first = open(a, OdDb::kForWrite);
    first->swapIdentityWith(b, false, false);
    EXPECT_EQ(listener->calls, 1);
    // The first object reported is the one the exchange was called on, compared by address while
    // it is still open.
    EXPECT_EQ(listener->first, first.heldObject());
  }
  m_db->commitTransactionScope();
  m_db->detachTransactionReactor(listener);
  EXPECT_EQ(open(a)->count(), 2);
}

TEST_F(CopyTest, SwapRefusesAnObjectOfAnotherDatabase) {
  const OdDbObjectId a = addProbe(1);
  const OdDbObjectId foreign = addProbe(m_other, 2);
  EXPECT_EQ(codeOf([&] { open(a, OdDb::kForWrite)->swapIdentityWith(foreign, false, false); }), eWrongDatabase);
  // The refusal must leave both sides whole: each id still leads to its own count, and the local
  // object still bears its own id.
  EXPECT_EQ(open(a)->count(), 1);
  EXPECT_EQ(open(foreign)->count(), 2);
  EXPECT_EQ(open(a)->ownId(), a);
}

TEST_F(CopyTest, HandOverGivesIdReactorsAndDictionaryToTheNewObject) {
  const OdDbObjectId reactorId = addProbe(9);
  const OdDbObjectId id = addProbe(1);
  const OdDbObjectId extDict = withExtensionDictionary(id);
  OdSmartPtr<probe::JournalReactor> reactor = probe::makeReactor<probe::JournalReactor>();
  probe::ProbeObjectPtr old = open(id, OdDb::kForWrite);
  old->attachPersistentReactor(reactorId);
  old->addTransientReactor(reactor);

  // The new object is a plain ProbeObject and not in any database; the hand-over requires this of
  // its target. Its class differs from that of the old object, which is allowed here.
  probe::ProbeObjectPtr fresh = probe::ProbeObject::create();
  fresh->setCount(5);
  // The last argument true sends the extension dictionary along with the id.
  old->transferIdentityTo(fresh, false, true);

  EXPECT_EQ(fresh->ownId(), id);
  // The old object gives everything up: with the id go both kinds of reactors, so it ends outside
  // the database and nobody hears from it.
  EXPECT_FALSE(old->isInDatabase());
  EXPECT_TRUE(old->persistentReactorIds().isEmpty());
  EXPECT_TRUE(old->transientReactors().isEmpty());
  ASSERT_EQ(fresh->persistentReactorIds().length(), 1u);
  EXPECT_EQ(fresh->persistentReactorIds()[0], reactorId);
  ASSERT_EQ(fresh->transientReactors().length(), 1u);
  EXPECT_EQ(fresh->extensionDictionaryId(), extDict);
  // The owner recorded for the dictionary is an id, and since the new object took over that id it
  // is still right.
  EXPECT_EQ(ownerOf(extDict), id);
  fresh->removeTransientReactor(reactor);
  // Released so that the next line reads the object through its id and shows that the database
  // holds the new one.
  fresh = nullptr;
  EXPECT_EQ(open(id)->count(), 5);

  // The old object is no longer resident, and a resident object cannot take another id.
  probe::ProbeObjectPtr another = probe::ProbeObject::create();
  // A hand-over needs a resident giver, and old lost its place above; the new target is in order,
  // so the error comes from old alone.
  EXPECT_EQ(codeOf([&] { old->transferIdentityTo(another, false, false); }), eIllegalReplacement);
  const OdDbObjectId otherId = addProbe(3);
  probe::ProbeObjectPtr resident = open(otherId, OdDb::kForWrite);
  probe::ProbeObjectPtr current = open(id, OdDb::kForWrite);
  // Here the giver is in order, but the target already has an id. Both objects keep the ids they
  // had.
  EXPECT_EQ(codeOf([&] { current->transferIdentityTo(resident, false, false); }), eIllegalReplacement);
  EXPECT_EQ(current->ownId(), id);
  EXPECT_EQ(resident->ownId(), otherId);
}

TEST_F(CopyTest, AHandOverTakesTheGraphicsNodeAlongAndTellsItsModel) {
  const OdDbObjectId ownerId = addProbe(9);
  // The probe gets an owner of its own, so that the parent given to the model can be told from a
  // default.
  const OdDbObjectId id = m_db->addObjectToDatabase(probe::ProbeObjectPtr(CopyProbe::construct()), ownerId);
  OdSmartPtr<RecordingModel> model = OdRxObjectImpl<RecordingModel>::createObject();
  // Declared outside the block so that the node outlives the old object, and after the model so
  // that it is destroyed before it.
  std::unique_ptr<OdGsEntityNode> node;
  {
    probe::ProbeObjectPtr old = open(id, OdDb::kForWrite);
    node.reset(new OdGsEntityNode(model.get(), old.get()));
    // The drawable must know its node too, because the hand-over starts from the object and finds
    // the node through it.
    node->attachToDrawable(old.get());
    probe::ProbeObjectPtr fresh = probe::ProbeObject::create();
    old->transferIdentityTo(fresh, false, false);
    EXPECT_EQ(fresh->attachedGsNode(), node.get());
    EXPECT_EQ(old->attachedGsNode(), nullptr);
    // The model hears of one modification, not of an erase and an add: for the graphics, the same
    // id with the same owner merely looks different.
    ASSERT_EQ(model->notices.size(), 1u);
    EXPECT_EQ(model->notices[0].kind, 'm');
    EXPECT_EQ(model->notices[0].drawable, fresh.get());
    EXPECT_EQ(model->notices[0].parent, ownerId.stub());
  }
  // The old object is gone now; the node points at the object that bears the id.
  node.reset();
  EXPECT_EQ(open(id)->attachedGsNode(), nullptr);
}

TEST_F(CopyTest, SwapTradesGraphicsNodesWithinAModelAndMovesObjectsBetweenModels) {
  for (const bool oneModel : {true, false}) {
    SCOPED_TRACE(oneModel ? "one model" : "two models");
    const OdDbObjectId ownerA = addProbe(7);
    const OdDbObjectId ownerB = addProbe(8);
    const OdDbObjectId a = m_db->addObjectToDatabase(probe::ProbeObjectPtr(CopyProbe::construct()), ownerA);
    const OdDbObjectId b = m_db->addObjectToDatabase(probe::ProbeObjectPtr(CopyProbe::construct()), ownerB);
    OdSmartPtr<RecordingModel> modelA = OdRxObjectImpl<RecordingModel>::createObject();
    // With one model both names lead to the same object, so a single list collects all notices.
    OdSmartPtr<RecordingModel> modelB = oneModel ? modelA : OdRxObjectImpl<RecordingModel>::createObject();
    probe::ProbeObjectPtr first = open(a, OdDb::kForWrite);
    probe::ProbeObjectPtr second = open(b, OdDb::kForWrite);
    std::unique_ptr<OdGsEntityNode> nodeA(new OdGsEntityNode(modelA.get(), first.get()));
    std::unique_ptr<OdGsEntityNode> nodeB(new OdGsEntityNode(modelB.get(), second.get()));
    nodeA->attachToDrawable(first.get());
    nodeB->attachToDrawable(second.get());
    // The exchange is given the id b and reaches the object through it, so this write-open pointer
    // is released first.
    second = nullptr;
    first->swapIdentityWith(b, false, false);
    // Opened through id a, because the object that was second bears that id after the exchange.
    second = open(a, OdDb::kForWrite);
    if (oneModel) {
      // Each node stays with its id: the first object moved to b and gets nodeB, the second moved
      // to a and gets nodeA. The model still has both nodes, so it is told nothing.
      EXPECT_TRUE(modelA->notices.empty());
      EXPECT_EQ(first->attachedGsNode(), nodeB.get());
      EXPECT_EQ(second->attachedGsNode(), nodeA.get());
      // Each node now points at the object it moved to.
      nodeB.reset();
      EXPECT_EQ(first->attachedGsNode(), nullptr);
      nodeA.reset();
      EXPECT_EQ(second->attachedGsNode(), nullptr);
    } else {
      // A node cannot move to another model, so both objects lose theirs. Each model erases the
      // object that left and then adds the one that arrived.
      EXPECT_EQ(first->attachedGsNode(), nullptr);
      EXPECT_EQ(second->attachedGsNode(), nullptr);
      // The owners are those the stubs record after the exchange: the objects took each other's.
      ASSERT_EQ(modelA->notices.size(), 2u);
      EXPECT_EQ(modelA->notices[0].kind, 'e');
      EXPECT_EQ(modelA->notices[0].drawable, first.get());
      // The first object bears b by now, so its erase in modelA names ownerB, although modelA knew
      // it under ownerA.
      EXPECT_EQ(modelA->notices[0].parent, ownerB.stub());
      EXPECT_EQ(modelA->notices[1].kind, 'a');
      EXPECT_EQ(modelA->notices[1].drawable, second.get());
      EXPECT_EQ(modelA->notices[1].parent, ownerA.stub());
      ASSERT_EQ(modelB->notices.size(), 2u);
      EXPECT_EQ(modelB->notices[0].kind, 'e');
      EXPECT_EQ(modelB->notices[0].drawable, second.get());
      EXPECT_EQ(modelB->notices[1].kind, 'a');
      EXPECT_EQ(modelB->notices[1].drawable, first.get());
    }
  }
}

// Undo of a hand-over makes the old object again, of its own class and with its own state, under the
// id.
TEST_F(CopyTest, UndoOfAHandOverGivesTheIdBackToTheOldObject) {
  const OdDbObjectId id = addProbe(1);
  // Ends the step that created the probe, so that undoLastStep takes back the hand-over and not
  // the creation as well.
  m_db->finishUndoStep();
  {
    probe::ProbeObjectPtr old = open(id, OdDb::kForWrite);
    probe::ProbeObjectPtr fresh = probe::ProbeObject::create();
    fresh->setCount(5);
    old->transferIdentityTo(fresh, false, false);
  }
  // The probe was created as a CopyProbe, so the plain class here shows that the id really leads
  // to a different object.
  EXPECT_EQ(id.fetchObjectOrThrow(OdDb::kForRead)->classDescriptor(), probe::ProbeObject::desc());
  EXPECT_EQ(open(id)->count(), 5);
  m_db->undoLastStep();
  OdDbObjectPtr back = id.fetchObjectOrThrow(OdDb::kForRead);
  // A test of the fields alone would also pass if the new object had merely been given the old
  // values, so the class is compared first.
  ASSERT_EQ(back->classDescriptor(), CopyProbe::desc());
  EXPECT_EQ(open(id)->count(), 1);
  // 0.5 is the default weight of addProbe, so the restored state goes beyond the count.
  EXPECT_EQ(open(id)->weight(), 0.5);
  EXPECT_EQ(back->ownId(), id);
}

TEST_F(CopyTest, AttachingACopyToItsOwnerDictionary) {
  struct Case {
    const char* what;
    const char* sourceName;  // the source's entry name ("*" for an anonymous one)
    bool destinationHoldsIt;  // the destination already has an entry of that name
    OdUInt32 duplicateMode;
    bool copyStored;  // the copy is an entry of the destination afterwards
    bool mappedToExisting;  // the pair's copy id becomes the existing entry
  };
  const Case cases[] = {
      {"free name", "Style", false, 1, true, false},
      {"taken name", "Style", true, 1, false, true},
      {"taken name, replacing", "Style", true, 2, true, true},
      {"anonymous name", "*", true, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDictionaryPtr sourceOwner = residentDictionary();
    const OdDbObjectId sourceId = addProbe(1);
    const OdString sourceName(c.sourceName);
    sourceOwner->putEntry(sourceName, open(sourceId, OdDb::kForWrite));
    // The dictionary turns "*" into a name of its own making, so the name is read back and not
    // taken from the table.
    const OdString storedName = sourceOwner->nameOf(sourceId);

    OdDbDictionaryPtr destination = residentDictionary();
    OdDbObjectId existing;
    // The entry already there is a probe with count 8, while the copy has 2, which tells the two
    // apart at the end.
    if (c.destinationHoldsIt) existing = destination->putEntry(storedName, open(addProbe(8), OdDb::kForWrite));
    const OdUInt32 entriesBefore = destination->entryCount();

    const OdDbObjectId copyId = addProbe(2);
    probe::ProbeObjectPtr copy = open(copyId, OdDb::kForWrite);
    OdDbIdMappingPtr map = idMap(m_db, 1, c.duplicateMode);
    // The pair starts out by mapping the source to the fresh copy with flag1 set; attaching may
    // change both.
    OdDbIdMapPair pair(sourceId, copyId, 1);
    copy->attachToOwnerAfterCopy(pair, destination, *map);

    // Asks for the id the copy bears now. In the replacing case that is no longer copyId but the
    // id of the entry it replaced.
    EXPECT_EQ(destination->hasId(copy->ownId()), c.copyStored);
    if (c.mappedToExisting) {
      EXPECT_EQ(pair.value, existing);
      OdDbIdMapPair stored(sourceId);
      // The pair in hand and the one kept in the map must agree, since references to the source
      // are translated through the map.
      ASSERT_TRUE(map->lookUpPair(stored));
      EXPECT_EQ(stored.value, existing);
      EXPECT_EQ(destination->entryCount(), entriesBefore);
    }
    if (c.mappedToExisting && !c.copyStored) {
      // The existing entry won: the flag is cleared, the copy keeps the database as its owner, and
      // the name still leads to the old entry.
      EXPECT_EQ(pair.flag1, 0);
      EXPECT_EQ(copy->recordedOwnerId(), m_db->ownId());
      EXPECT_EQ(destination->entryId(storedName), existing);
    }
    if (c.mappedToExisting && c.copyStored) {
      // The copy now bears the existing entry's id and hears from the dictionary.
      EXPECT_EQ(copy->ownId(), existing);
      EXPECT_EQ(open(existing)->count(), 2);
    }
    // An anonymous name never clashes: the destination already got an entry under the same stored
    // name, and the copy still adds one more.
    if (storedName.codeUnitAt(0) == OD_T('*')) {
      EXPECT_EQ(destination->entryCount(), entriesBefore + 1);
    }
  }

  const OdDbObjectId loneId = addProbe(1);
  probe::ProbeObjectPtr lone = open(loneId, OdDb::kForWrite);
  probe::ProbeObjectPtr notADictionary = open(addProbe(3), OdDb::kForWrite);
  OdDbIdMappingPtr map = idMap(m_db);
  // The pair maps the object to itself, which is enough here because the owner is refused for not
  // being a dictionary.
  OdDbIdMapPair pair(loneId, loneId, 1);
  EXPECT_EQ(codeOf([&] { lone->attachToOwnerAfterCopy(pair, notADictionary, *map); }), eInvalidOwnerObject);
}

}  // namespace database_copy_test

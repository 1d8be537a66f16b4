// Extension dictionaries, persistent reactors and xrecords opened through an object's extension
// dictionary.

#include <gtest/gtest.h>

#include <functional>

#include "ObjectProbe.h"
#include "XrecordTestSupport.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "runtime/errors/OdError.h"
#include "tests/support/TestText.h"

namespace database_extension_dictionary_test {

namespace {

using dbtest::codeOf;

// Reads the ownership flag from the implementation. The true argument lets the fetch return an
// erased dictionary too.
bool hardOwning(const OdDbObjectId& dictionaryId) {
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForRead, true));
  return OdDbDictionaryImpl::getImpl(dictionary)->isHardOwner();
}

}  // namespace

class ExtensionDictionaryTest : public XrecordFixture {
 protected:
  void SetUp() override {
    XrecordFixture::SetUp();
    probe::ProbeObject::rxInit();
    // Undo is no longer suspended, but a test that needs erased objects kept still asks for a
    // recorder through undoRecorder. The tests that do not ask rely on an erased object being
    // gone.
    m_db->impl()->suspendUndo(false);
  }
  void TearDown() override {
    // The test for null is needed because a derived fixture may already have let the database go.
    // The host is detached first, and the probe class is unregistered after the database pointer
    // is dropped, since the database holds probes.
    if (m_db) m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    probe::ProbeObject::rxUninit();
    XrecordFixture::TearDown();
  }

  // A resident probe, closed.
  OdDbObjectId addProbe() {
    // The local pointer is the last one to the probe when the function returns, which closes it,
    // so the caller can open the id in whichever mode it needs.
    probe::ProbeObjectPtr object = probe::ProbeObject::create();
    return m_db->addObjectToDatabase(object);
  }
  probe::ProbeObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode) {
    return probe::ProbeObjectPtr(id.fetchObjectOrThrow(mode));
  }
};

TEST_F(ExtensionDictionaryTest, IsCreatedOnDemandAndOwnedHard) {
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  EXPECT_TRUE(object->extensionDictionaryId().isNull());
  object->ensureExtensionDictionary();
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  ASSERT_FALSE(dictionaryId.isNull());
  EXPECT_EQ(dictionaryId.databasePtr(), m_db.heldObject());
  EXPECT_TRUE(hardOwning(dictionaryId));
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForRead));
  EXPECT_EQ(dictionary->recordedOwnerId(), id);
  EXPECT_EQ(dictionary->entryCount(), 0u);
  // Lets go of the read access before the same dictionary is opened for write below.
  dictionary = nullptr;

  // A live dictionary is left as it is, even its ownership kind.
  {
    OdDbDictionaryPtr open = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForWrite));
    // Soft ownership serves as a mark: a dictionary that was made anew or set up again would be
    // hard-owning.
    open->setEntriesHardOwned(false);
  }
  object = nullptr;
  // Read access is enough for this call because a live dictionary leaves nothing to create or
  // change.
  object = open(id, OdDb::kForRead);
  object->ensureExtensionDictionary();
  EXPECT_EQ(object->extensionDictionaryId(), dictionaryId);
  EXPECT_FALSE(hardOwning(dictionaryId));
}

TEST_F(ExtensionDictionaryTest, CreationNeedsAResidentObjectOpenForWrite) {
  probe::ProbeObjectPtr loose = probe::ProbeObject::create();
  // The code is thrown here as a bare OdResult, so it is caught by that type. An exception of
  // another type would leave the test body and fail it.
  bool bareNoDatabase = false;
  try {
    loose->ensureExtensionDictionary();
  } catch (OdResult code) {
    bareNoDatabase = code == eNoDatabase;
  }
  EXPECT_TRUE(bareNoDatabase);
  EXPECT_TRUE(loose->extensionDictionaryId().isNull());
  // Dropping reports whether the object is left without a dictionary, so having none counts as
  // success, even for an object outside a database.
  EXPECT_TRUE(loose->dropEmptyExtensionDictionary());

  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForRead);
  EXPECT_EQ(codeOf([&] { object->ensureExtensionDictionary(); }), eNotOpenedForWrite);
  EXPECT_EQ(codeOf([&] { object->namedXrecordInExtensionDictionary(OdString(OD_T("X")), 1); }), eNotOpenedForWrite);
}

TEST_F(ExtensionDictionaryTest, AnEmptyDictionaryIsDroppedAndRevivedUnderItsHandle) {
  // With undo recording an erased object stays in the database and can be revived.
  ASSERT_NE(OdDbDatabaseImpl::undoRecorder(m_db, true), nullptr);
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  EXPECT_TRUE(object->dropEmptyExtensionDictionary());  // none at all

  object->ensureExtensionDictionary();
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  const OdUInt64 handle = dictionaryId.handleValue();
  {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForWrite));
    dictionary->putEntry(OdString(OD_T("Entry")), OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()));
  }
  // A dictionary that still has an entry is refused with false and stays attached.
  EXPECT_FALSE(object->dropEmptyExtensionDictionary());
  EXPECT_EQ(object->extensionDictionaryId(), dictionaryId);
  {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForWrite));
    dictionary->removeName(OdString(OD_T("Entry")));
    // Ownership is made soft before the drop so that the check after the revival can tell that
    // hard ownership was set again. The block closes the dictionary before it is dropped.
    dictionary->setEntriesHardOwned(false);
  }
  EXPECT_TRUE(object->dropEmptyExtensionDictionary());
  EXPECT_TRUE(dictionaryId.isErasedOrMissing());
  EXPECT_TRUE(object->extensionDictionaryId().isNull());
  // The public getter hides an erased dictionary and gives null, while the member keeps the old
  // id. That id is what lets a later ensureExtensionDictionary() find the dictionary and revive
  // it.
  EXPECT_EQ(OdDbObjectImpl::getImpl(object)->extensionDictionaryMemberId(), dictionaryId);

  // Reviving brings the same dictionary back, empty and hard-owning; it needs no write access.
  object = nullptr;
  object = open(id, OdDb::kForRead);
  object->ensureExtensionDictionary();
  EXPECT_EQ(object->extensionDictionaryId(), dictionaryId);
  // The same handle shows that the old dictionary came back and no new one took its place.
  EXPECT_EQ(OdUInt64(object->extensionDictionaryId().handleValue()), handle);
  EXPECT_FALSE(dictionaryId.isErasedOrMissing());
  EXPECT_TRUE(hardOwning(dictionaryId));
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForRead));
  EXPECT_EQ(dictionary->entryCount(), 0u);
}

TEST_F(ExtensionDictionaryTest, ADictionaryErasedForGoodIsReplacedByANewOne) {
  // Without undo an erased dictionary is gone; a new one needs the object open for write.
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->ensureExtensionDictionary();
  const OdDbObjectId first = object->extensionDictionaryId();
  EXPECT_TRUE(object->dropEmptyExtensionDictionary());
  EXPECT_TRUE(object->extensionDictionaryId().isNull());
  object = nullptr;
  object = open(id, OdDb::kForRead);
  // In the test above the same call succeeded with read access because it revived an erased
  // dictionary. Here there is none to revive, so a new one must be made, and that needs write
  // access.
  EXPECT_EQ(codeOf([&] { object->ensureExtensionDictionary(); }), eNotOpenedForWrite);
  object = nullptr;
  object = open(id, OdDb::kForWrite);
  object->ensureExtensionDictionary();
  EXPECT_FALSE(object->extensionDictionaryId().isNull());
  EXPECT_NE(object->extensionDictionaryId(), first);
  EXPECT_TRUE(hardOwning(object->extensionDictionaryId()));
}

TEST_F(ExtensionDictionaryTest, DroppingRefusesAnExtensionDictionaryOfAnotherClass) {
  const OdDbObjectId id = addProbe();
  OdDbObjectPtr other(OdDbPlaceHolder::newPairedObject());
  const OdDbObjectId otherId = m_db->addObjectToDatabase(other);
  other = nullptr;
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  // Written straight into the implementation, so that the extension dictionary id leads to a
  // placeholder. Both calls below have to notice the wrong class and throw.
  OdDbObjectImpl::getImpl(object)->setExtensionDictionaryMemberId(otherId);
  EXPECT_EQ(codeOf([&] { object->dropEmptyExtensionDictionary(); }), eNotThatKindOfClass);
  EXPECT_EQ(codeOf([&] { object->namedXrecordInExtensionDictionary(OdString(OD_T("X")), 1); }), eNotThatKindOfClass);
}

TEST_F(ExtensionDictionaryTest, NamedXrecordIsMadeWithItsDictionaryInOneCall) {
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  // The mode 3 asked for here is not applied, because the call makes the xrecord; the second call
  // finds it present and sets 3.
  OdDbXrecordPtr xrecord = object->namedXrecordInExtensionDictionary(OdString(OD_T("DATA")), 3);
  ASSERT_FALSE(xrecord.isNull());
  const OdDbObjectId xrecordId = xrecord->ownId();
  EXPECT_EQ(xrecord->duplicateRecordMode(), 1);  // a new one keeps its default
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  ASSERT_FALSE(dictionaryId.isNull());
  EXPECT_EQ(xrecord->recordedOwnerId(), dictionaryId);
  // Closes the xrecord so that the next call can open it again.
  xrecord = nullptr;

  // Found again under another spelling; the mode is set on a present one.
  xrecord = object->namedXrecordInExtensionDictionary(OdString(OD_T("data")), 3);
  EXPECT_EQ(xrecord->ownId(), xrecordId);
  EXPECT_EQ(xrecord->duplicateRecordMode(), 3);
  xrecord = nullptr;

  // An entry of another class under the name is replaced.
  {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForWrite));
    dictionary->putEntry(OdString(OD_T("OTHER")), OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()));
  }
  // Done in a lambda so that the dictionary is closed again on return, before the call below has
  // to change it.
  const OdDbObjectId placeHolderId = [&] {
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObject(OdDb::kForRead));
    return dictionary->entryId(OdString(OD_T("OTHER")));
  }();
  xrecord = object->namedXrecordInExtensionDictionary(OdString(OD_T("OTHER")), 1);
  // The placeholder is erased and the xrecord gets an id of its own; the old id is not reused.
  EXPECT_NE(xrecord->ownId(), placeHolderId);
  EXPECT_TRUE(placeHolderId.isErasedOrMissing());
}

TEST_F(ExtensionDictionaryTest, XrecordsOpenByPathThroughNestedDictionaries) {
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  // The last name is the xrecord and the names before it are dictionaries: APP holds SETTINGS, and
  // SETTINGS holds VALUES.
  OdArray<OdString> path;
  path.append(OdString(OD_T("APP")));
  path.append(OdString(OD_T("SETTINGS")));
  path.append(OdString(OD_T("VALUES")));

  // Without the create flag nothing is made, not even the extension dictionary.
  EXPECT_TRUE(object->openXrecordByPath(path, 0, 2).isNull());
  EXPECT_TRUE(object->extensionDictionaryId().isNull());

  // The second argument is the create flag and the third the mode for duplicate records. Unlike
  // namedXrecordInExtensionDictionary, this call gives the mode to a new xrecord as well, so 2 is
  // read back.
  OdDbXrecordPtr made = object->openXrecordByPath(path, 1, 2);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->duplicateRecordMode(), 2);
  const OdDbObjectId madeId = made->ownId();
  made = nullptr;
  OdDbXrecordPtr found = object->openXrecordByPath(path, 0, 1);
  ASSERT_FALSE(found.isNull());
  EXPECT_EQ(found->ownId(), madeId);
  // The xrecord is opened for write even when it was just found and not made.
  EXPECT_TRUE(found->isOpenForWrite());
  found = nullptr;

  // The first name holds a dictionary, so an xrecord by that name is of the wrong class.
  EXPECT_EQ(codeOf([&] { object->openXrecordByName(OdString(OD_T("APP")), 0, 1); }), eNotThatKindOfClass);
  // A missing name gives a null pointer without the create flag, and a new xrecord with it.
  EXPECT_TRUE(object->openXrecordByName(OdString(OD_T("MISSING")), 0, 1).isNull());
  EXPECT_FALSE(object->openXrecordByName(OdString(OD_T("MISSING")), 1, 1).isNull());
}

TEST_F(ExtensionDictionaryTest, PersistentReactorsAreKeptOnceAndNeedWriteAccessToChange) {
  const OdDbObjectId id = addProbe();
  const OdDbObjectId reactorId = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->attachPersistentReactor(reactorId);
  EXPECT_TRUE(object->holdsPersistentReactor(reactorId));
  object = nullptr;

  // Attaching again changes nothing and needs no write access; detaching always needs it.
  object = open(id, OdDb::kForRead);
  object->attachPersistentReactor(reactorId);
  EXPECT_EQ(object->persistentReactorIds().length(), 1u);
  // The id passed is the object's own, which was never attached. The call throws all the same, so
  // write access is checked before the reactor is looked for.
  EXPECT_EQ(codeOf([&] { object->detachPersistentReactor(id); }), eNotOpenedForWrite);
  object = nullptr;

  object = open(id, OdDb::kForWrite);
  object->detachPersistentReactor(id);  // absent: nothing to remove
  EXPECT_EQ(object->persistentReactorIds().length(), 1u);
  object->detachPersistentReactor(reactorId);
  EXPECT_FALSE(object->holdsPersistentReactor(reactorId));
}

TEST_F(ExtensionDictionaryTest, AttachingAReactorLeavesTheGraphicsFlagAsItWas) {
  const OdDbObjectId id = addProbe();
  const OdDbObjectId reactorId = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  // The checks below mean something only if the flag starts out clear.
  ASSERT_FALSE(object->changedFlagSet());
  object->attachPersistentReactor(reactorId);
  EXPECT_FALSE(object->changedFlagSet());
  object->detachPersistentReactor(reactorId);
  EXPECT_FALSE(object->changedFlagSet());
  // The same for the extension dictionary made on demand.
  object->ensureExtensionDictionary();
  EXPECT_FALSE(object->changedFlagSet());
}

TEST_F(ExtensionDictionaryTest, PersistentReactorsHearOfChangesAndErasure) {
  ASSERT_NE(OdDbDatabaseImpl::undoRecorder(m_db, true), nullptr);  // keeps the erased object
  const OdDbObjectId id = addProbe();
  const OdDbObjectId reactorId = addProbe();
  probe::Journal journal;
  {
    probe::ProbeObjectPtr reactor = open(reactorId, OdDb::kForWrite);
    reactor->journal = &journal;
  }
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    object->attachPersistentReactor(reactorId);
  }
  // Drops whatever attaching the reactor wrote, so the next check sees just the notices of the
  // change.
  journal.clear();
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    object->setCount(5);
  }
  // The journal is read after the block has closed the object. Searching for one entry instead of
  // comparing the whole text leaves room for other notices around it.
  EXPECT_NE(probe::joined(journal).find("p:modified"), std::string::npos) << probe::joined(journal);
  journal.clear();
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    object->setErasedState(true);
  }
  EXPECT_NE(probe::joined(journal).find("p:erased(1)"), std::string::npos) << probe::joined(journal);

  // A detached reactor hears nothing more.
  {
    // The object is erased by now, so the true argument is needed to open it; its reactors can
    // still be changed in that state.
    OdDbObjectPtr erased = id.fetchObject(OdDb::kForWrite, true);
    erased->detachPersistentReactor(reactorId);
  }
  journal.clear();
  {
    OdDbObjectPtr erased = id.fetchObject(OdDb::kForWrite, true);
    // Reviving the object is a change that an attached reactor could hear of, so an empty journal
    // shows that the detach took effect.
    erased->setErasedState(false);
  }
  EXPECT_EQ(probe::joined(journal), "");
}

// ---------------------------------------------------------------------------------------------
// Fields.

class ObjectFieldTest : public ExtensionDictionaryTest {
 protected:
  void SetUp() override {
    ExtensionDictionaryTest::SetUp();
    // Registers a class only if no one has yet, and remembers it, so that TearDown unregisters
    // just what this fixture registered.
    if (!OdDbField::desc()) {
      OdDbField::rxInit();
      m_ownFieldClass = true;
    }
    if (!OdDbFieldList::desc()) {
      OdDbFieldList::rxInit();
      m_ownFieldListClass = true;
    }
    // The named objects dictionary that holds the drawing's field list.
    OdDbDictionaryPtr root = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(root);
    // Set directly in the implementation; fieldList() reaches the dictionary through this id.
    m_db->impl()->m_namedObjectsDictionaryId = root->ownId();
  }
  void TearDown() override {
    if (m_db) m_db->impl()->setHostAppServices(nullptr);
    // The database goes before the field classes are unregistered, because it may hold fields and
    // a field list. The base TearDown then meets a null pointer, which it allows for.
    m_db = nullptr;
    if (m_ownFieldListClass) OdDbFieldList::rxUninit();
    if (m_ownFieldClass) OdDbField::rxUninit();
    ExtensionDictionaryTest::TearDown();
  }

  // Gives an empty array when the drawing has no field list yet, so a length of 0 covers both a
  // missing list and an empty one.
  OdArray<OdDbObjectId> fieldList() {
    OdDbDictionaryPtr root = OdDbDictionaryPtr(m_db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead));
    OdDbObjectPtr entry = root->openEntry(OdString(OD_T("ACAD_FIELDLIST")));
    if (entry.isNull()) return OdArray<OdDbObjectId>();
    return OdDbFieldListPtr(entry)->fieldIds();
  }

  bool m_ownFieldClass = false;
  bool m_ownFieldListClass = false;
};

TEST_F(ObjectFieldTest, AFieldIsKeptInTheFieldDictionaryAndTheDrawingsList) {
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  EXPECT_FALSE(object->hasFields());
  OdDbFieldPtr field = OdDbField::createObject();
  // One call builds the whole chain: the extension dictionary, the field dictionary inside it and
  // the entry for the field. It also adds the field to the drawing's list.
  const OdDbObjectId fieldId = object->attachField(OdString(OD_T("TITLE")), field);
  ASSERT_FALSE(fieldId.isNull());
  EXPECT_EQ(fieldId, field->ownId());
  EXPECT_TRUE(object->hasFields());
  // Names are matched without regard to case.
  EXPECT_EQ(object->fieldIdByName(OdString(OD_T("title"))), fieldId);
  const OdDbObjectId fieldDictionaryId = object->fieldDictionaryId();
  ASSERT_FALSE(fieldDictionaryId.isNull());
  EXPECT_TRUE(hardOwning(fieldDictionaryId));
  EXPECT_EQ(field->recordedOwnerId(), fieldDictionaryId);
  OdArray<OdDbObjectId> listed = fieldList();
  ASSERT_EQ(listed.length(), 1u);
  EXPECT_EQ(listed[0], fieldId);
  field = nullptr;

  // Removing the last field takes the entry "ACAD_FIELD" out; the dictionaries stay.
  EXPECT_EQ(object->removeFieldByName(OdString(OD_T("TITLE"))), fieldId);
  EXPECT_FALSE(object->hasFields());
  // The getter gives null because the entry is gone, although the dictionary it led to is not
  // erased, as the next check shows.
  EXPECT_TRUE(object->fieldDictionaryId().isNull());
  EXPECT_FALSE(fieldDictionaryId.isErasedOrMissing());
  EXPECT_FALSE(object->extensionDictionaryId().isNull());
  EXPECT_EQ(fieldList().length(), 0u);
  // Removing a name that is not there gives a null id and does not throw.
  EXPECT_TRUE(object->removeFieldByName(OdString(OD_T("TITLE"))).isNull());
}

TEST_F(ObjectFieldTest, FieldsOfALooseObjectMoveInWhenItIsAdded) {
  probe::ProbeObjectPtr object = probe::ProbeObject::create();
  // Gives the object a database without making it resident. With no database at all attachField
  // throws eNoDatabase, as the last test shows.
  OdDbObjectImpl::getImpl(object)->m_pDatabase = m_db;  // as a loose object given a drawing's defaults
  OdDbFieldPtr field = OdDbField::createObject();
  // The field is attached, but it has no id until it is resident, so the result is null. Success
  // shows in hasFields() instead.
  EXPECT_TRUE(object->attachField(OdString(OD_T("NAME")), field).isNull());
  EXPECT_TRUE(object->hasFields());
  EXPECT_EQ(object->openFieldByName(OdString(OD_T("NAME"))).heldObject(), field.heldObject());
  EXPECT_EQ(fieldList().length(), 0u);  // the field is not resident yet

  // Adding the object also brings in its extension dictionary, the field dictionary and the field,
  // so all of them have ids afterwards.
  const OdDbObjectId id = m_db->addObjectToDatabase(object);
  ASSERT_FALSE(object->extensionDictionaryId().isNull());
  EXPECT_FALSE(field->ownId().isNull());
  EXPECT_EQ(object->fieldIdByName(OdString(OD_T("NAME"))), field->ownId());
  EXPECT_EQ(field->recordedOwnerId(), object->fieldDictionaryId());
  // Both ways of reading the id agree once the dictionary is resident; they differ only while it
  // is erased.
  EXPECT_EQ(OdDbObjectImpl::getImpl(object)->extensionDictionaryMemberId(), object->extensionDictionaryId());
  (void)id;
}

TEST_F(ObjectFieldTest, FieldsHeldByAFieldAreItsChildren) {
  OdDbFieldPtr parent = OdDbField::createObject();
  m_db->addObjectToDatabase(parent);
  OdDbFieldPtr child = OdDbField::createObject();
  const OdDbObjectId childId = parent->attachField(OdString(OD_T("A")), child);
  ASSERT_FALSE(childId.isNull());
  ASSERT_EQ(parent->childFieldIds().length(), 1u);
  EXPECT_EQ(parent->childFieldIds()[0], childId);
  // A field owns its child directly. No field dictionary stands between them, so the parent needs
  // no extension dictionary.
  EXPECT_EQ(child->recordedOwnerId(), parent->ownId());
  EXPECT_TRUE(parent->extensionDictionaryId().isNull());
  child = nullptr;
  // Removal by id answers with a result code, while removal by name answers with the id of the
  // removed field.
  EXPECT_EQ(parent->removeFieldById(childId), eOk);
  EXPECT_EQ(parent->childFieldIds().length(), 0u);
}

TEST_F(ObjectFieldTest, AttachingAndDetachingCheckTheirArguments) {
  probe::ProbeObjectPtr loose = probe::ProbeObject::create();
  EXPECT_EQ(codeOf([&] { loose->attachField(OdString(OD_T("X")), OdDbField::createObject()); }), eNoDatabase);
  const OdDbObjectId id = addProbe();
  probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
  EXPECT_EQ(codeOf([&] { object->attachField(OdString(OD_T("X")), nullptr); }), eInvalidInput);
  // A null id is reported through the returned code, whereas attachField throws for its bad
  // arguments.
  EXPECT_EQ(object->removeFieldById(OdDbObjectId()), eInvalidInput);
  object = nullptr;
  object = open(id, OdDb::kForRead);
  // The field itself is valid here, so the error comes from the object being open for read.
  EXPECT_EQ(codeOf([&] { object->attachField(OdString(OD_T("X")), OdDbField::createObject()); }), eNotOpenedForWrite);
}

}  // namespace database_extension_dictionary_test

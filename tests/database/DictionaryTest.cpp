// Dictionaries: storage, case-insensitive lookup, iteration, renaming, removal, filing and undo.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDbWblockCloneFiler.h"
#include "runtime/errors/OdError.h"

namespace database_dictionary_test {

namespace {

using dbtest::narrow;

OdString wide(const char* text) { return OdString(text); }

// The lines of a filer dump.
std::vector<std::string> dumpLines(const std::string& dump) { return dbtest::lines(dump); }

// Lets a test compare just the end of a dump, so fields filed ahead of the dictionary's own don't
// have to be listed. A dump shorter than count comes back whole: subtracting count from end()
// would otherwise step in front of the first line.
std::vector<std::string> lastLines(const std::string& dump, std::size_t count) {
  std::vector<std::string> lines = dumpLines(dump);
  if (lines.size() < count) return lines;
  return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(count), lines.end());
}

using dbtest::codeOf;

}  // namespace

// Gives a test its own database and the helpers for filling and inspecting dictionaries. Smart
// pointers control the open state throughout: an object stays open while a pointer holds it, and
// setting the pointer to nullptr closes it. Tests therefore reset pointers before reopening the
// same object by id.
class DictionaryTest : public DatabaseModuleFixture {
 protected:
  // The base fixture goes first because the class descriptor and the database both depend on what
  // it sets up. A failed ASSERT here makes the test framework skip the test body, so the tests can
  // use m_db without checking it.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbDictionary::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  // Reverse of SetUp: the database is released while the module is still up, and only then does
  // the base fixture take it down.
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // A new dictionary resident in the test database, still open for write.
  OdDbDictionaryPtr residentDictionary() {
    // A new dictionary has no id and can't take entries until it is added to a database, so the
    // two steps belong together.
    OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(dictionary);
    return dictionary;
  }
  // The object is not in a database yet; putEntry makes it resident and gives it an id.
  OdDbObjectPtr newEntry() { return OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()); }

  // Reaches the state that the public interface does not show, such as the item count with holes,
  // the dictionary flags and the anonymous counter.
  static OdDbDictionaryImpl* implOf(const OdDbDictionary* dictionary) {
    return OdDbDictionaryImpl::getImpl(dictionary);
  }
  // Collects the entry names in the order asked for, kByName or kByItem. isDone is tested before
  // the first read, so an empty dictionary gives an empty list.
  static std::vector<std::string> names(const OdDbDictionary* dictionary, int order) {
    std::vector<std::string> out;
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(order); !it->isDone(); it->advance())
      out.push_back(narrow(it->entryName()));
    return out;
  }

  OdDbDatabasePtr m_db;
};

TEST_F(DictionaryTest, NewDictionaryDefaults) {
  // Made by class, as loaders make it.
  OdDbDictionaryPtr dictionary(OdDbDictionary::desc()->createInstance());
  ASSERT_FALSE(dictionary.isNull());
  // The smart pointer takes over the reference that comes with the new instance; a count of 2
  // would mean an extra reference that nobody releases.
  EXPECT_EQ(dictionary->referenceCount(), 1);
  EXPECT_EQ(narrow(dictionary->classDescriptor()->dxfName()), "DICTIONARY");
  OdDbDictionaryImpl* impl = implOf(dictionary);
  // With no items there is nothing out of order, so an empty dictionary already counts as sorted.
  EXPECT_TRUE(impl->isSorted());
  EXPECT_EQ(impl->itemCount(), 0u);
  // Merge style 1 is the default. The filing tests use 2 so that a value read back can be told
  // from this one.
  EXPECT_EQ(impl->m_mergeStyle, 1);
  EXPECT_EQ(dictionary->duplicateRecordMode(), 1);
  EXPECT_EQ(impl->m_anonymousCounter, 0);
  EXPECT_EQ(impl->m_dictFlags, 0);
  // The new-object bit 0x8 is cleared; the rest of the new-object state stays.
  EXPECT_FALSE(impl->flagSet(OdDbObjectImpl::kInitialBit));
  EXPECT_TRUE(impl->flagSet(OdDbObjectImpl::kOpenForWrite));
  EXPECT_EQ(dictionary->entryCount(), 0u);
  EXPECT_TRUE(dictionary->makeIterator()->isDone());
}

TEST_F(DictionaryTest, StoresAndFindsIgnoringCase) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  OdDbObjectPtr alpha = newEntry();
  OdDbObjectPtr beta = newEntry();
  // putEntry adds the object to the dictionary's database and returns the id it got there, which
  // is why the id can be compared with alpha's own afterwards.
  const OdDbObjectId alphaId = dictionary->putEntry(wide("Alpha"), alpha);
  const OdDbObjectId betaId = dictionary->putEntry(wide("beta"), beta);
  ASSERT_FALSE(alphaId.isNull());
  EXPECT_EQ(alphaId, alpha->ownId());
  EXPECT_EQ(dictionary->entryCount(), 2u);

  // The dictionary owns the entries and hears of them as a persistent reactor.
  EXPECT_EQ(alpha->recordedOwnerId(), dictionary->ownId());
  const OdArray<OdDbObjectId> reactors = alpha->persistentReactorIds();
  ASSERT_EQ(reactors.length(), 1u);
  EXPECT_EQ(reactors[0], dictionary->ownId());

  struct Case {
    const char* name;
    OdDbObjectId expected;
  };
  // Besides the spellings that must match, the table has near misses: "Alph" shows that a prefix
  // is not enough, and the empty name is looked up like any other and not found.
  const Case cases[] = {{"Alpha", alphaId}, {"ALPHA", alphaId},        {"alpha", alphaId},       {"BETA", betaId},
                        {"Beta", betaId},   {"gamma", OdDbObjectId()}, {"Alph", OdDbObjectId()}, {"", OdDbObjectId()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with a code that neither outcome produces, so the check below proves that entryId
    // sets the status on a hit as well as on a miss.
    OdResult status = eInvalidInput;
    EXPECT_EQ(dictionary->entryId(wide(c.name), &status), c.expected);
    EXPECT_EQ(status, c.expected.isNull() ? eKeyNotFound : eOk);
    EXPECT_EQ(dictionary->hasName(wide(c.name)), !c.expected.isNull());
  }
  EXPECT_TRUE(dictionary->hasId(betaId));
  // The dictionary's own id is valid and resident but not an entry, so this tests membership and
  // not just whether an id is null.
  EXPECT_FALSE(dictionary->hasId(dictionary->ownId()));
  EXPECT_EQ(narrow(dictionary->nameOf(betaId)), "beta");
  // An id that is not listed gives an empty name, not an error.
  EXPECT_EQ(narrow(dictionary->nameOf(dictionary->ownId())), "");

  OdDbObjectPtr opened = dictionary->openEntry(wide("ALPHA"));
  // Opening by another spelling yields the very object that alpha holds, not a copy.
  EXPECT_EQ(opened.heldObject(), alpha.heldObject());
  EXPECT_TRUE(dictionary->openEntry(wide("missing")).isNull());
}

TEST_F(DictionaryTest, ReplacingUnderAnotherSpellingKeepsTheStoredNameAndErasesTheFirst) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  OdDbObjectPtr first = newEntry();
  OdDbObjectPtr second = newEntry();
  const OdDbObjectId firstId = dictionary->putEntry(wide("Layout"), first);
  // Closes the first object, so that the replacement below can erase it.
  first = nullptr;
  const OdDbObjectId secondId = dictionary->putEntry(wide("LAYOUT"), second);
  EXPECT_EQ(dictionary->entryCount(), 1u);
  EXPECT_EQ(dictionary->entryId(wide("layout")), secondId);
  // The new object takes over the existing entry, whose name keeps the spelling from the first
  // put: "Layout", not "LAYOUT".
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByName), std::vector<std::string>{"Layout"});
  EXPECT_TRUE(firstId.isErasedOrMissing());
  EXPECT_FALSE(secondId.isErasedOrMissing());

  // The same object again changes nothing.
  EXPECT_EQ(dictionary->putEntry(wide("layout"), second), secondId);
  EXPECT_EQ(dictionary->entryCount(), 1u);
  // A repeated put must not register the dictionary as a reactor a second time, or the object
  // would carry the same id twice.
  EXPECT_EQ(second->persistentReactorIds().length(), 1u);
}

TEST_F(DictionaryTest, IteratesInNameOrderAndInItemOrder) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  // Names are put in an order that differs from the alphabetical one, so the two iteration orders
  // give different results.
  for (const char* name : {"delta", "Alpha", "charlie", "Bravo"}) dictionary->putEntry(wide(name), newEntry());
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByName),
            (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByItem),
            (std::vector<std::string>{"delta", "Alpha", "charlie", "Bravo"}));

  // A removed entry leaves a hole in the items; both iterators skip it.
  const OdDbObjectId removed = dictionary->removeName(wide("CHARLIE"));
  EXPECT_FALSE(removed.isNull());
  EXPECT_FALSE(removed.isErasedOrMissing());  // removing does not erase
  EXPECT_EQ(dictionary->entryCount(), 3u);
  // itemCount includes holes and entryCount does not. After "charlie" is removed from index 2,
  // four items remain but three entries. Keeping the slot leaves the indexes of later items
  // unchanged, here "Bravo" at 3.
  EXPECT_EQ(implOf(dictionary)->itemCount(), 4u);
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByName), (std::vector<std::string>{"Alpha", "Bravo", "delta"}));
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByItem), (std::vector<std::string>{"delta", "Alpha", "Bravo"}));

  // Without skipping, the item-order walk reaches the hole.
  OdDbDictionaryIteratorPtr all = implOf(dictionary)->newIterator(OdDbDictionary::kByItem, false);
  std::vector<std::string> seen;
  for (; !all->isDone(); all->advance()) seen.push_back(narrow(all->entryName()));
  // The hole shows up as an empty name at index 2, between "Alpha" and "Bravo", where "charlie"
  // was.
  EXPECT_EQ(seen, (std::vector<std::string>{"delta", "Alpha", "", "Bravo"}));
}

TEST_F(DictionaryTest, IteratorPositionsAndErrors) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  const OdDbObjectId a = dictionary->putEntry(wide("a"), newEntry());
  const OdDbObjectId b = dictionary->putEntry(wide("b"), newEntry());
  // The names are put in alphabetical order, so the expected positions hold for name order and
  // item order alike.
  OdDbDictionaryIteratorPtr it = dictionary->makeIterator();
  EXPECT_EQ(it->entryObjectId(), a);
  EXPECT_TRUE(it->seekToId(b));
  EXPECT_EQ(narrow(it->entryName()), "b");
  EXPECT_FALSE(it->seekToId(dictionary->ownId()));
  EXPECT_EQ(it->entryObjectId(), b);  // a miss leaves the position
  EXPECT_EQ(it->openEntryObject()->ownId(), b);
  // advance tells whether the iterator stands on an entry after the step. From "b", the last one,
  // it moves to the end and returns false; a further call stays there and returns false again.
  EXPECT_FALSE(it->advance());
  EXPECT_TRUE(it->isDone());
  EXPECT_FALSE(it->advance());
  // At the end there is no current entry, so the three accessors raise eInvalidIndex. Callers have
  // to check isDone first.
  EXPECT_EQ(codeOf([&] { it->entryName(); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { it->entryObjectId(); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { it->openEntryObject(); }), eInvalidIndex);
}

TEST_F(DictionaryTest, AnonymousNamesAreNumbered) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  // An empty name asks for an anonymous one, and the first number handed out is 1, giving "*A1".
  EXPECT_FALSE(dictionary->putEntry(OdString(), newEntry()).isNull());
  // A leading asterisk also asks for an anonymous name. The rest of the text is dropped, so
  // "*Whatever" becomes "*A2".
  dictionary->putEntry(wide("*Whatever"), newEntry());
  dictionary->putEntry(wide("plain"), newEntry());
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByItem), (std::vector<std::string>{"*A1", "*A2", "plain"}));
  // Renaming draws from the same counter as putting: after "*A1" and "*A2" the name "*" turns into
  // "*A3". The lookup below finds it in lower case, since generated names ignore case too.
  EXPECT_TRUE(dictionary->renameEntry(wide("plain"), wide("*")));
  EXPECT_TRUE(dictionary->hasName(wide("*a3")));
}

TEST_F(DictionaryTest, Renames) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  const OdDbObjectId one = dictionary->putEntry(wide("one"), newEntry());
  const OdDbObjectId two = dictionary->putEntry(wide("two"), newEntry());

  struct Case {
    const char* from;
    const char* to;
    bool renamed;
    std::vector<std::string> after;  // name order
  };
  // The rows run in sequence on one dictionary, so each starts from the state the row before left
  // behind. The last row depends on the one above it: "ONE" finds the entry that was just
  // respelled "One". Reordering rows changes what they test.
  const Case cases[] = {
      {"one", "", false, {"one", "two"}},  // empty new name
      {"three", "four", false, {"one", "two"}},  // old name missing
      {"one", "TWO", false, {"one", "two"}},  // taken by another entry
      {"one", "One", true, {"One", "two"}},  // letter case only
      {"ONE", "zero", true, {"two", "zero"}},  // moves in the order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(dictionary->renameEntry(wide(c.from), wide(c.to)), c.renamed);
    EXPECT_EQ(names(dictionary, OdDbDictionary::kByName), c.after);
  }
  // Renaming changes the key alone; the entry still refers to the same object after two successful
  // renames.
  EXPECT_EQ(dictionary->entryId(wide("zero")), one);
  EXPECT_EQ(dictionary->entryId(wide("two")), two);
  EXPECT_EQ(dictionary->entryCount(), 2u);
}

TEST_F(DictionaryTest, RemovesByNameAndById) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  const OdDbObjectId a = dictionary->putEntry(wide("a"), newEntry());
  const OdDbObjectId b = dictionary->putEntry(wide("b"), newEntry());
  // Removing a name that is not there returns a null id and is not an error.
  EXPECT_TRUE(dictionary->removeName(wide("missing")).isNull());
  dictionary->removeId(dictionary->ownId());  // nothing refers to it
  EXPECT_EQ(dictionary->entryCount(), 2u);
  dictionary->removeId(a);
  EXPECT_FALSE(dictionary->hasId(a));
  EXPECT_EQ(dictionary->removeName(wide("B")), b);
  EXPECT_EQ(dictionary->entryCount(), 0u);
  // Without an undo recorder the index changed unrecorded.
  EXPECT_NE(implOf(dictionary)->m_dictFlags & OdDbDictionaryImpl::kIndexChangedWithoutUndo, 0);
  // A new entry after the holes goes at the end of the items.
  dictionary->putEntry(wide("c"), newEntry());
  // Holes are not reused: the slots of "a" and "b" stay empty at 0 and 1, and "c" is appended at
  // 2, which makes three items.
  EXPECT_EQ(implOf(dictionary)->itemCount(), 3u);
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByItem), std::vector<std::string>{"c"});
}

TEST_F(DictionaryTest, ErrorsOfTheOperations) {
  OdDbDictionaryPtr resident = residentDictionary();
  // Never added to the database, so it has no place to make an entry resident and refuses the put.
  OdDbDictionaryPtr loose = OdDbDictionary::createObject();
  EXPECT_EQ(codeOf([&] { resident->putEntry(wide("x"), nullptr); }), eNullEntityPointer);
  EXPECT_EQ(codeOf([&] { loose->putEntry(wide("x"), newEntry()); }), eObjectNotInDatabase);

  // A dictionary opened for read refuses every change with 62.
  const OdDbObjectId id = resident->ownId();
  resident->putEntry(wide("kept"), newEntry());
  // Closes the dictionary, which was open for write since it was created, before it is opened for
  // read.
  resident = nullptr;
  OdDbObjectPtr object;
  ASSERT_EQ(id.openObject(object, OdDb::kForRead), eOk);
  OdDbDictionaryPtr reading(object);
  object = nullptr;
  // Wrapped in functions so that one loop can check them all. removeId is given an id that is not
  // an entry; on a writable dictionary that does nothing, so the error here shows that the open
  // mode is checked before the entry is searched for.
  const std::function<void()> changes[] = {
      [&] { reading->putEntry(wide("y"), newEntry()); },
      [&] { reading->removeName(wide("kept")); },
      [&] { reading->removeId(id); },
      [&] { reading->renameEntry(wide("kept"), wide("other")); },
      [&] { reading->setEntriesHardOwned(true); },
  };
  for (const auto& change : changes) {
    EXPECT_EQ(codeOf(change), eNotOpenedForWrite);
  }
  // The entry is still there under its old name, so the refused removal and renaming changed
  // nothing before they failed.
  EXPECT_TRUE(reading->hasName(wide("KEPT")));
  // The notices that need the notify mode refuse other modes.
  EXPECT_EQ(codeOf([&] { reading->notificationHookC(reading); }), eInvalidOpenState);
}

TEST_F(DictionaryTest, ErasingAnEntryObjectRemovesTheEntry) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  OdDbObjectPtr entry = newEntry();
  const OdDbObjectId entryId = dictionary->putEntry(wide("gone"), entry);
  dictionary->putEntry(wide("stays"), newEntry());
  const OdDbObjectId dictionaryId = dictionary->ownId();
  // Both objects are closed first: the entry has to be opened for write below, and its erased
  // notice has to reach a dictionary that nobody holds open.
  dictionary = nullptr;
  entry = nullptr;

  OdDbObjectPtr object;
  ASSERT_EQ(entryId.openObject(object, OdDb::kForWrite), eOk);
  EXPECT_EQ(object->setErasedState(true), eOk);
  object = nullptr;  // the close sends the erased notice

  ASSERT_EQ(dictionaryId.openObject(object, OdDb::kForRead), eOk);
  OdDbDictionaryPtr reopened(object);
  EXPECT_FALSE(reopened->hasName(wide("gone")));
  // The erased entry is gone through the notice alone; no test code touched the dictionary in
  // between.
  EXPECT_EQ(reopened->entryCount(), 1u);
}

TEST_F(DictionaryTest, FirstCloseLinksEntriesAndDropsMissingOnes) {
  // Entries as a file read leaves them: listed, but the objects do not know the dictionary yet.
  OdDbObjectPtr kept = newEntry();
  OdDbObjectPtr lost = newEntry();
  const OdDbObjectId keptId = m_db->addObjectToDatabase(kept);
  const OdDbObjectId lostId = m_db->addObjectToDatabase(lost);
  kept = nullptr;
  lost = nullptr;
  // Sets the flag directly on the id stub. Unlike setErasedState on an open object, this sends no
  // notice, so the first close has to find out by itself that the object is missing.
  lostId.stub()->setFlags(OdDbIdStub::kErased);

  OdDbDictionaryPtr dictionary = residentDictionary();
  const OdDbObjectId dictionaryId = dictionary->ownId();
  // Appends name and id without making the dictionary a reactor of the object, in contrast to
  // putEntry. That link is what the first close has to add.
  implOf(dictionary)->appendUnsorted(wide("lost"), lostId);
  implOf(dictionary)->appendUnsorted(wide("kept"), keptId);
  dictionary = nullptr;  // the first close of the new dictionary

  OdDbObjectPtr object;
  ASSERT_EQ(dictionaryId.openObject(object, OdDb::kForRead), eOk);
  OdDbDictionaryPtr reopened(object);
  EXPECT_EQ(names(reopened, OdDbDictionary::kByItem), std::vector<std::string>{"kept"});
  EXPECT_EQ(reopened->entryCount(), 1u);
  ASSERT_EQ(keptId.openObject(object, OdDb::kForRead), eOk);
  const OdArray<OdDbObjectId> reactors = object->persistentReactorIds();
  // Exactly one reactor: the close linked the surviving entry once.
  ASSERT_EQ(reactors.length(), 1u);
  EXPECT_EQ(reactors[0], dictionaryId);
}

TEST_F(DictionaryTest, UneraseNoticesLeaveTheEntries) {
  OdDbDictionaryPtr dictionary = residentDictionary();
  OdDbObjectPtr entry = newEntry();
  dictionary->putEntry(wide("x"), entry);
  // The handlers are called directly here, so the mode that a real notice would bring has to be
  // set by hand through the implementation.
  OdDbDictionaryImpl* impl = implOf(dictionary);
  // The notice handlers run with the dictionary open for notify.
  impl->setOpenMode(OdDb::kForNotify);
  // The second argument tells erasing from unerasing. With false the entry stays listed; with
  // true, further down, it is removed.
  dictionary->notificationHookB(entry, false);
  EXPECT_EQ(dictionary->entryCount(), 1u);
  dictionary->notificationHookC(entry);  // no error while open for notify
  dictionary->notificationHookB(entry, true);
  EXPECT_EQ(dictionary->entryCount(), 0u);
}

// DWG filing.

class DictionaryFilingTest : public DictionaryTest {
 protected:
  // A dictionary with the entries "B" then "a" (item order), merge style 2 and the given ownership.
  OdDbDictionaryPtr sample(bool hard) {
    // "B" goes in before "a" so that item order and name order differ, which shows which of the
    // two a filer uses. The calls overwrite m_a and m_b, so these ids belong to the latest sample.
    OdDbDictionaryPtr dictionary = residentDictionary();
    m_b = dictionary->putEntry(wide("B"), newEntry());
    m_a = dictionary->putEntry(wide("a"), newEntry());
    dictionary->setOptionWord(2);
    dictionary->setEntriesHardOwned(hard);
    return dictionary;
  }
  // Formats a handle as upper-case hexadecimal without leading zeros, the form used in filer
  // dumps: 0x2F becomes "2F". A 64-bit value needs at most 16 digits, well within the buffer.
  std::string idText(const OdDbObjectId& id) const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llX",
                  static_cast<unsigned long long>(static_cast<OdUInt64>(id.handleValue())));
    return buffer;
  }
  OdDbObjectId m_a, m_b;
};

TEST_F(DictionaryFilingTest, DwgFieldOrderByKindAndVersion) {
  // Handles are known only once the sample exists, so the expected lines carry marks that the loop
  // replaces.
  struct Case {
    const char* what;
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    bool hard;
    std::vector<std::string> tail;  // with %A and %B for the entries' handles
  };
  // The rows differ in three ways. A file writes entry ids as soft owners even when the dictionary
  // owns them hard, while a copy follows the ownership setting. A copy also has one more 32-bit
  // number ahead of the entries. Older versions lose fields: R14 has no merge style, and the
  // oldest version here has neither that nor the ownership flag. Entries come in item order in all
  // of them.
  const Case cases[] = {
      {"file, current",
       OdDbFiler::kFileFiler,
       OdDb::kDwgVersionCurrent,
       true,
       {"wrInt32 2", "wrInt16 2", "wrUInt8 1", "wrString \"B\"", "wrSoftOwnerId %B", "wrString \"a\"",
        "wrSoftOwnerId %A"}},
      {"copy, hard",
       OdDbFiler::kCopyFiler,
       OdDb::kDwgVersionCurrent,
       true,
       {"wrInt32 2", "wrInt16 2", "wrUInt8 1", "wrInt32 0", "wrString \"B\"", "wrHardOwnerId %B", "wrString \"a\"",
        "wrHardOwnerId %A"}},
      {"copy, soft",
       OdDbFiler::kCopyFiler,
       OdDb::kDwgVersionCurrent,
       false,
       {"wrInt32 2", "wrInt16 2", "wrUInt8 0", "wrInt32 0", "wrString \"B\"", "wrSoftOwnerId %B", "wrString \"a\"",
        "wrSoftOwnerId %A"}},
      {"file, R14: no merge style",
       OdDbFiler::kFileFiler,
       OdDb::kDwgVersionR14,
       true,
       {"wrInt32 2", "wrUInt8 1", "wrString \"B\"", "wrSoftOwnerId %B", "wrString \"a\"", "wrSoftOwnerId %A"}},
      {"file, 19: no ownership flag",
       OdDbFiler::kFileFiler,
       OdDb::kDwgVersionAC1012,
       true,
       {"wrInt32 2", "wrString \"B\"", "wrSoftOwnerId %B", "wrString \"a\"", "wrSoftOwnerId %A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the marks are replaced, since it fills m_a and m_b.
    OdDbDictionaryPtr dictionary = sample(c.hard);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    filer->setDatabase(m_db);
    dictionary->writeDwgFields(filer);
    std::vector<std::string> expected;
    for (std::string line : c.tail) {
      // A line holds at most one mark, so replacing the first match is enough. The 2 is the length
      // of a mark.
      for (const auto& [mark, id] : {std::pair<std::string, OdDbObjectId>{"%A", m_a}, {"%B", m_b}}) {
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) line.replace(at, 2, idText(id));
      }
      expected.push_back(line);
    }
    EXPECT_EQ(lastLines(filer->dump(), expected.size()), expected) << filer->dump();
  }
}

TEST_F(DictionaryFilingTest, DwgWritesHolesAndErasedEntriesAsNullExceptForUndo) {
  OdDbDictionaryPtr dictionary = sample(false);
  dictionary->removeName(wide("B"));  // a hole in front
  // An entry whose object is erased while it is still listed, as during undo playback.
  m_a.stub()->setFlags(OdDbIdStub::kErased);
  // Both items still get their name and id lines in all three kinds, so the item indexes survive.
  // Undo alone keeps the name and id of the erased object, because the rollback may bring that
  // object back.
  struct Case {
    OdDbFiler::FilerKind kind;
    std::vector<std::string> entries;
  };
  const std::string a = "wrSoftOwnerId " + idText(m_a);
  const Case cases[] = {
      {OdDbFiler::kFileFiler, {"wrString \"\"", "wrSoftOwnerId null", "wrString \"\"", "wrSoftOwnerId null"}},
      {OdDbFiler::kCopyFiler, {"wrString \"\"", "wrSoftOwnerId null", "wrString \"\"", "wrSoftOwnerId null"}},
      {OdDbFiler::kUndoFiler, {"wrString \"\"", "wrSoftOwnerId null", "wrString \"a\"", a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    dictionary->writeDwgFields(filer);
    // Two items with two lines each make the four lines compared.
    EXPECT_EQ(lastLines(filer->dump(), 4), c.entries) << filer->dump();
  }
  // Takes the forced flag back while the dictionary is still open. Its first close drops entries
  // whose objects are erased, and "a" should not be one of them.
  m_a.stub()->setFlags(OdDbIdStub::kErased, false);
}

TEST_F(DictionaryFilingTest, DwgReadFromACopyKeepsHolesAndFromAFileDropsThem) {
  // After the next two steps the items are a hole, "a" and "*A1": three items, two entries. A copy
  // reproduces all three; a file read closes the gap and ends with two.
  OdDbDictionaryPtr source = sample(true);
  source->removeName(wide("B"));
  source->putEntry(wide("*Anon"), newEntry());  // becomes "*A1"

  struct Case {
    OdDbFiler::FilerKind kind;
    OdUInt32 items;
    std::vector<std::string> byItem;
  };
  const Case cases[] = {
      {OdDbFiler::kCopyFiler, 3, {"a", "*A1"}},
      {OdDbFiler::kFileFiler, 2, {"a", "*A1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    filer->setDatabase(m_db);
    source->writeDwgFields(filer);
    // The recording filer serves as both ends: what was written is replayed from the start.
    filer->rewind();
    OdDbDictionaryPtr target = residentDictionary();
    target->putEntry(wide("old"), newEntry());  // replaced by what is read
    ASSERT_EQ(target->readDwgFields(filer), eOk);
    // Nothing is left over, so the reader took exactly the fields that the writer produced for
    // this kind of filer.
    EXPECT_TRUE(filer->atEnd());
    OdDbDictionaryImpl* impl = implOf(target);
    EXPECT_EQ(impl->itemCount(), c.items);
    EXPECT_EQ(target->entryCount(), 2u);
    EXPECT_EQ(impl->m_mergeStyle, 2);
    EXPECT_TRUE(impl->isHardOwner());
    EXPECT_EQ(names(target, OdDbDictionary::kByItem), c.byItem);
    // The asterisk sorts before the letters, so the anonymous name comes first although it was
    // added last.
    EXPECT_EQ(names(target, OdDbDictionary::kByName), (std::vector<std::string>{"*A1", "a"}));
    EXPECT_EQ(target->entryId(wide("A")), m_a);
    // A file renumbers anonymous names from 1; a copy keeps the counter.
    EXPECT_EQ(impl->m_anonymousCounter, 1);
  }
}

TEST_F(DictionaryFilingTest, DwgReadOfOldVersionsSkipsAbsentFields) {
  // Written and read versions are separate so that the layout without the ownership flag can be
  // presented as version 20, maintenance 4.
  struct Case {
    const char* what;
    OdDb::DwgVersion written;
    OdDb::DwgVersion read;
    OdInt32 readMaintenance;
  };
  // Version 20 files of maintenance release 4 or lower carry no ownership flag.
  const Case cases[] = {{"19", OdDb::kDwgVersionAC1012, OdDb::kDwgVersionAC1012, 0},
                        {"20, maintenance 4", OdDb::kDwgVersionAC1012, OdDb::kDwgVersionAC1013, 4},
                        {"20, maintenance 5", OdDb::kDwgVersionAC1013, OdDb::kDwgVersionAC1013, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDictionaryPtr source = sample(true);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.written);
    filer->setDatabase(m_db);
    source->writeDwgFields(filer);
    // Changes what the filer reports without touching the recorded fields. Reading the flag at
    // maintenance 4 would consume a field that belongs to the entries, and the read would no
    // longer end where the data ends.
    filer->setVersion(c.read, c.readMaintenance);
    filer->rewind();
    OdDbDictionaryPtr target = residentDictionary();
    ASSERT_EQ(target->readDwgFields(filer), eOk);
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(implOf(target)->m_mergeStyle, 1);  // not in these versions
    // The source owns its entries hard, but without a stored flag the target stays soft. The flag
    // comes through in the last row alone.
    EXPECT_EQ(implOf(target)->isHardOwner(), c.written == OdDb::kDwgVersionAC1013);
    EXPECT_EQ(target->entryId(wide("a")), m_a);
  }
}

TEST_F(DictionaryFilingTest, DwgReadOfANegativeCountFails) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  OdDbDictionaryPtr source = sample(false);
  source->writeDwgFields(filer);
  // Patch the count, found just before the merge style.
  OdDbFilerLog& log = filer->log();
  // Counted back from the end: two entries with two fields each make 4, and the extra number of a
  // copy, the ownership flag, the merge style and the count make 4 more. The next check stops the
  // test if the layout changes and another field ends up here.
  const std::size_t countAt = log.size() - 8;
  ASSERT_EQ(OdDbFilerLog::describe(log.entries()[countAt]), "wrInt32 2");
  // The log hands out its entries as const, so the cast is needed to alter the recorded value in
  // place.
  const_cast<OdDbFilerLog::Entry&>(log.entries()[countAt]).integer = -1;
  filer->rewind();
  OdDbDictionaryPtr target = residentDictionary();
  EXPECT_NE(codeOf([&] { target->readDwgFields(filer); }), eOk);
}

TEST_F(DictionaryFilingTest, WblockCloneOfASoftDictionaryNeedsACloneFiler) {
  // This filer reports the wblock clone kind but is not an object of the clone filer class. A soft
  // dictionary has to ask the clone filer what becomes of its entries, so the cast to that class
  // fails with eNotThatKindOfClass.
  OdDbDictionaryPtr soft = sample(false);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kWblockCloneFiler);
  EXPECT_EQ(codeOf([&] { soft->writeDwgFields(filer); }), eNotThatKindOfClass);
  // A hard-owning dictionary hands its entries over as hard owners without asking.
  OdDbDictionaryPtr hard = sample(true);
  auto hardFiler = OdDbRecordingDwgFiler::createObject(OdDbFiler::kWblockCloneFiler);
  hard->writeDwgFields(hardFiler);
  const std::vector<std::string> tail = lastLines(hardFiler->dump(), 2);
  // The last two lines are the name and id of the last item, and "a" is last in item order.
  EXPECT_EQ(tail[1], "wrHardOwnerId " + idText(m_a));
}

TEST_F(DictionaryFilingTest, WblockCloneOfASoftDictionaryKeepsEntriesOnlyInSomeContexts) {
  // The clone filer classes may already be registered. They are registered here only if missing,
  // and unregistered at the end under the same condition, so the state that other tests see is
  // unchanged.
  const bool ownClasses = !OdDbDeepCloneFiler::desc();
  if (ownClasses) {
    registerDeepCloneFilerClass();
    registerWblockCloneFilerClass();
  }
  struct Case {
    OdInt32 context;
    OdUInt32 entries;
  };
  // Contexts 6 and 10 carry both soft entries over. In contexts 8 and 0 the entries are dropped,
  // yet the read still succeeds and leaves an empty dictionary.
  for (const Case& c : {Case{6, 2}, Case{10, 2}, Case{8, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.context);
    OdDbDictionaryPtr source = sample(false);
    OdDbIdMappingPtr map = OdDbIdMappingImpl::createObject(m_db, m_db, c.context, 1, 0);
    OdDbWblockCloneFilerPtr filer = newWblockCloneFiler(map);
    source->writeDwgFields(filer);
    filer->seekTo(0, OdDbDwgFiler::kSeekFromStart);
    OdDbDictionaryPtr target = residentDictionary();
    ASSERT_EQ(target->readDwgFields(filer), eOk);
    EXPECT_EQ(target->entryCount(), c.entries);
  }
  // The filers and maps of the loop are released by now, so no instance outlives its class.
  // Unregistering runs in the reverse order of registering.
  if (ownClasses) {
    unregisterWblockCloneFilerClass();
    unregisterDeepCloneFilerClass();
  }
}

// DXF filing.

TEST_F(DictionaryFilingTest, DxfFieldOrder) {
  struct Case {
    const char* what;
    bool hard;
    OdInt32 mergeStyle;
    OdDb::DwgVersion version;
    std::vector<std::string> tail;
  };
  // DXF files the entries in name order, not item order: ignoring case, "a" comes before
  // "ACAD_SORTENTS" and that before "B". Group 280 appears for hard ownership alone, and 281 is
  // left out for merge style 0 and for R14. Entry ids use 360 when hard and 350 when soft, except
  // that "ACAD_SORTENTS" gets 360 even in a soft dictionary.
  const Case cases[] = {
      {"hard",
       true,
       2,
       OdDb::kDwgVersionCurrent,
       {"wrString 100 \"AcDbDictionary\"", "wrUInt8 280 1", "wrUInt8 281 2", "wrString 3 \"a\"", "wrObjectId 360 %A",
        "wrString 3 \"ACAD_SORTENTS\"", "wrObjectId 360 %S", "wrString 3 \"B\"", "wrObjectId 360 %B"}},
      {"soft, merge style 0 left out",
       false,
       0,
       OdDb::kDwgVersionCurrent,
       {"wrString 100 \"AcDbDictionary\"", "wrString 3 \"a\"", "wrObjectId 350 %A", "wrString 3 \"ACAD_SORTENTS\"",
        "wrObjectId 360 %S", "wrString 3 \"B\"", "wrObjectId 350 %B"}},
      {"hard, R14: no merge style",
       true,
       2,
       OdDb::kDwgVersionR14,
       {"wrString 100 \"AcDbDictionary\"", "wrUInt8 280 1", "wrString 3 \"a\"", "wrObjectId 360 %A",
        "wrString 3 \"ACAD_SORTENTS\"", "wrObjectId 360 %S", "wrString 3 \"B\"", "wrObjectId 360 %B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDictionaryPtr dictionary = sample(c.hard);
    // Replaces the merge style 2 that sample has set, so that the row with style 0 can be tested.
    dictionary->setOptionWord(c.mergeStyle);
    // Added last, so item order would put it at the end; its place in the middle of the expected
    // lines confirms the name order.
    const OdDbObjectId sortents = dictionary->putEntry(wide("ACAD_SORTENTS"), newEntry());
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    dictionary->writeDxfFields(filer);
    std::vector<std::string> expected;
    for (std::string line : c.tail) {
      for (const auto& [mark, id] : {std::pair<std::string, OdDbObjectId>{"%A", m_a}, {"%B", m_b}, {"%S", sortents}}) {
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) line.replace(at, 2, idText(id));
      }
      expected.push_back(line);
    }
    EXPECT_EQ(lastLines(filer->dump(), expected.size()), expected) << filer->dump();
  }
}

TEST_F(DictionaryFilingTest, DxfReadsBackAndSkipsUnknownGroups) {
  OdDbDictionaryPtr source = sample(true);
  // Stored as "*A1" at once, so that is the name written and the one expected back.
  source->putEntry(wide("*Anon"), newEntry());
  auto filer = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(filer);
  // Placed after the last entry. The reader has to pass over it and still return eOk with both
  // entries intact.
  filer->writeInt16(71, 5);  // unknown to the dictionary
  filer->rewind();

  OdDbDictionaryPtr target = residentDictionary();
  ASSERT_EQ(target->readDxfFields(filer), eOk);
  OdDbDictionaryImpl* impl = implOf(target);
  EXPECT_TRUE(impl->isHardOwner());
  EXPECT_EQ(impl->m_mergeStyle, 2);
  EXPECT_EQ(names(target, OdDbDictionary::kByName), (std::vector<std::string>{"*A1", "a", "B"}));
  EXPECT_EQ(target->entryId(wide("b")), m_b);
}

TEST_F(DictionaryFilingTest, DxfWithoutTheSubclassMarkerReadsNoEntries) {
  auto filer = OdDbRecordingDxfFiler::createObject();
  // A well-formed name and id pair, but without the group 100 marker in front. The dictionary
  // doesn't take it as its own data: the read succeeds and lists nothing.
  filer->writeString(3, wide("name"));
  filer->writeObjectId(350, m_db->ownId());
  filer->rewind();
  OdDbDictionaryPtr target = residentDictionary();
  EXPECT_EQ(target->readDxfFields(filer), eOk);
  EXPECT_EQ(target->entryCount(), 0u);
}

// Undo: every change of the entries is recorded and rolled back with the transaction.

class DictionaryUndoTest : public DictionaryTest {
 protected:
  // A closed resident dictionary holding "keep" and "old".
  void SetUp() override {
    // Undo is off in a new database, so it has to be enabled before the entries are put.
    DictionaryTest::SetUp();
    // A new database records undo once its default contents exist; these tests need no contents.
    OdDbDatabaseImpl::getImpl(m_db)->suspendUndo(false);
    OdDbDictionaryPtr dictionary = residentDictionary();
    m_keep = dictionary->putEntry(wide("keep"), newEntry());
    m_old = dictionary->putEntry(wide("old"), newEntry());
    // The id is kept and not the pointer: the local pointer goes at the end of SetUp, which closes
    // the dictionary, and the tests reopen it in the mode they need.
    m_id = dictionary->ownId();
  }
  // Uses EXPECT because a fatal assertion can't be used in a function that returns a value.
  OdDbDictionaryPtr open(OdDb::OpenMode mode) {
    OdDbObjectPtr object;
    EXPECT_EQ(m_id.openObject(object, mode), eOk);
    return OdDbDictionaryPtr(object);
  }
  OdDbObjectId m_id, m_keep, m_old;
};

TEST_F(DictionaryUndoTest, RollBackRestoresAddedRemovedAndRenamedEntries) {
  // Started before the dictionary is opened for write, so that the changes in the block below
  // belong to this transaction. The block ends before the rollback to close the dictionary.
  m_db->beginTransactionScope();
  {
    OdDbDictionaryPtr dictionary = open(OdDb::kForWrite);
    dictionary->putEntry(wide("new"), newEntry());
    EXPECT_EQ(dictionary->removeName(wide("OLD")), m_old);
    EXPECT_TRUE(dictionary->renameEntry(wide("keep"), wide("Kept")));
    EXPECT_EQ(names(dictionary, OdDbDictionary::kByName), (std::vector<std::string>{"Kept", "new"}));
  }
  m_db->rollBackTransactionScope();

  OdDbDictionaryPtr dictionary = open(OdDb::kForRead);
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByName), (std::vector<std::string>{"keep", "old"}));
  // Item order is restored as well: "old" returns to its former slot at index 1 and is not
  // appended at the end, and the slot taken by "new" is gone.
  EXPECT_EQ(names(dictionary, OdDbDictionary::kByItem), (std::vector<std::string>{"keep", "old"}));
  EXPECT_EQ(dictionary->entryId(wide("old")), m_old);
  EXPECT_EQ(dictionary->entryId(wide("keep")), m_keep);
  EXPECT_FALSE(dictionary->hasName(wide("new")));
}

TEST_F(DictionaryUndoTest, RollBackOfAReplacementBringsTheFirstObjectBack) {
  OdDbObjectId second;
  m_db->beginTransactionScope();
  {
    OdDbDictionaryPtr dictionary = open(OdDb::kForWrite);
    second = dictionary->putEntry(wide("OLD"), newEntry());
    // The replacement erases the first object at once, inside the transaction, so the rollback has
    // to restore both the object and the entry that refers to it.
    EXPECT_TRUE(m_old.isErasedOrMissing());
  }
  m_db->rollBackTransactionScope();

  OdDbDictionaryPtr dictionary = open(OdDb::kForRead);
  EXPECT_EQ(dictionary->entryId(wide("old")), m_old);
  EXPECT_FALSE(m_old.isErasedOrMissing());
  // The second object was created within the transaction, so it does not survive the rollback.
  EXPECT_TRUE(second.isErasedOrMissing());
  EXPECT_EQ(dictionary->entryCount(), 2u);
}

TEST_F(DictionaryUndoTest, UnknownOpcodesAndOtherClassesOfRecords) {
  OdDbDictionaryPtr dictionary = open(OdDb::kForWrite);
  auto record = OdDbRecordingDwgFiler::createObject(OdDbFiler::kUndoFiler);
  // 77 is not an operation the dictionary knows. Replay reads the number, changes no entry and
  // raises no error.
  record->writeInt16(77);
  record->rewind();
  dictionary->applyUndoRecord(record, OdDbDictionary::desc());
  EXPECT_TRUE(record->atEnd());
  EXPECT_EQ(dictionary->entryCount(), 2u);
  // A record of another class goes to the object's own replay, which refuses a foreign class.
  auto foreign = OdDbRecordingDwgFiler::createObject(OdDbFiler::kUndoFiler);
  foreign->writeInt16(0);
  foreign->rewind();
  // The iterator class is not a class of the dictionary object, so the object's own replay raises
  // eNotThatKindOfClass.
  EXPECT_EQ(codeOf([&] { dictionary->applyUndoRecord(foreign, OdDbDictionaryIterator::desc()); }), eNotThatKindOfClass);
}

TEST_F(DictionaryUndoTest, ReplayOfARemovalChecksItsIndexes) {
  OdDbDictionaryPtr dictionary = open(OdDb::kForWrite);
  struct Case {
    const char* what;
    OdInt32 item;
    OdInt32 position;
  };
  // Replaying a removal puts the entry back into the hole it left, so the index must name an
  // existing, empty item. The items are "keep" at 0 and "old" at 1: -1 and 9 are out of range, and
  // 0 is refused because restoring there would overwrite a live entry.
  const Case cases[] = {{"negative item", -1, 0}, {"item past the end", 9, 0}, {"live item", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = OdDbRecordingDwgFiler::createObject(OdDbFiler::kUndoFiler);
    // Operation 2 is the removal. Its fields follow in a fixed order: name, object id, item index,
    // then position in the name order.
    record->writeInt16(2);
    record->writeString(wide("x"));
    record->writeHardPointerRef(m_keep);
    record->writeInt32(c.item);
    record->writeInt32(c.position);
    record->rewind();
    EXPECT_EQ(codeOf([&] { dictionary->applyUndoRecord(record, OdDbDictionary::desc()); }), eInvalidIndex);
    // The indexes are checked before anything is changed, so a refused record leaves both entries
    // as they were and the next row starts from the same state.
    EXPECT_EQ(names(dictionary, OdDbDictionary::kByItem), (std::vector<std::string>{"keep", "old"}));
  }
}

}  // namespace database_dictionary_test

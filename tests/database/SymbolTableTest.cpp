// Symbol tables and their records: lookups without case, name rules, renames, erased records,
// iteration and the DWG and DXF field order.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbIdStub.h"

namespace database_symbol_table_test {

using namespace symtest;

namespace {

// Turns undo recording on for its tests, because they look up, open and walk over erased records,
// and these stay in memory only while undo is recorded.
class SymbolTableTest : public SymbolTableFixture {
 protected:
  void SetUp() override {
    // The base must run first, since recordUndo works on the database it creates.
    SymbolTableFixture::SetUp();
    recordUndo();
  }
};

TEST_F(SymbolTableTest, FindsRecordsIgnoringCaseAndRefusesTheSameNameInAnotherCase) {
  OdDbSymbolTablePtr table = residentTable();
  const OdDbObjectId layer1 = addPlain(table, "LAYER1");
  const OdDbObjectId other = addPlain(table, "Other");

  EXPECT_EQ(table->lookupId(wide("layer1")), layer1);
  EXPECT_EQ(table->lookupId(wide("OTHER")), other);
  EXPECT_TRUE(table->containsName(wide("Layer1")));
  EXPECT_TRUE(table->containsId(other));
  EXPECT_TRUE(table->lookupId(wide("missing")).isNull());
  EXPECT_FALSE(table->containsName(wide("missing")));
  // A null id is simply not in the table. It is answered with false, not with an error.
  EXPECT_FALSE(table->containsId(OdDbObjectId()));
  OdDbSymbolTableRecordPtr opened = table->openRecord(wide("oThEr"));
  ASSERT_FALSE(opened.isNull());
  EXPECT_EQ(opened->ownId(), other);
  // A missing name gives a null pointer here too, so callers have to check the result before using
  // it.
  EXPECT_TRUE(table->openRecord(wide("missing")).isNull());

  // The record itself may carry the name while it is loose. The clash is found only when it is
  // added.
  OdDbSymbolTableRecordPtr again = newPlainRecord("layer1");
  try {
    table->addRecord(again);
    FAIL() << "a name that differs only in case was added";
  } catch (const OdError_DuplicateRecordName& error) {
    EXPECT_EQ(error.code(), eDuplicateRecordName);
    // The error carries the id of the record in the way, so a caller can go on with that one.
    EXPECT_EQ(error.existingRecordId(), layer1);
  }
  // The refused record was not made resident and the table did not change.
  EXPECT_TRUE(again->ownId().isNull());
  EXPECT_EQ(OdDbSymbolTableImpl::getImpl(table)->itemCount(), 2u);
}

TEST_F(SymbolTableTest, AddRecordRefusesBeforeChangingAnything) {
  // This table was never added to a database, and without one it cannot make a record resident.
  // That is refused even though the record has a valid name.
  OdDbSymbolTablePtr loose(OdObjectWithImpl<OdDbSymbolTable, OdDbSymbolTableImpl>::allocatePairedObject(), kOdAdopt);
  EXPECT_EQ(codeOf([&] { loose->addRecord(newPlainRecord("A")); }), eNoDatabase);

  OdDbSymbolTablePtr table = residentTable();
  OdDbSymbolTableRecordPtr unnamed(OdDbSymbolTableRecord::newPairedObject());
  // A loose record may have no name, but a table does not take it. A null record is a separate
  // error.
  EXPECT_EQ(codeOf([&] { table->addRecord(unnamed); }), eEmptyRecordName);
  EXPECT_EQ(codeOf([&] { table->addRecord(nullptr); }), eInvalidInput);
  EXPECT_TRUE(unnamed->ownId().isNull());
  EXPECT_EQ(OdDbSymbolTableImpl::getImpl(table)->itemCount(), 0u);
}

TEST_F(SymbolTableTest, ErasedRecordsAreFoundOnlyWhenAskedAndGiveWayToNewOnes) {
  OdDbSymbolTablePtr table = residentTable();
  const OdDbObjectId erased = addPlain(table, "A");
  addPlain(table, "B");
  eraseId(erased);

  // By default a lookup passes over erased records. The second argument set to true brings them
  // in.
  EXPECT_TRUE(table->lookupId(wide("a")).isNull());
  EXPECT_EQ(table->lookupId(wide("a"), true), erased);
  EXPECT_FALSE(table->containsName(wide("A")));
  // Unlike containsName, containsId also counts an erased record, because its item is still in the
  // table.
  EXPECT_TRUE(table->containsId(erased));
  EXPECT_TRUE(table->openRecord(wide("A")).isNull());
  EXPECT_FALSE(table->openRecord(wide("A"), OdDb::kForRead, true).isNull());

  // An erased record does not hold on to its name. The new record gets its own id and the erased
  // one is not revived.
  const OdDbObjectId fresh = addPlain(table, "A");
  EXPECT_NE(fresh, erased);
  EXPECT_EQ(table->lookupId(wide("A")), fresh);
  // Even when erased records are allowed, the live one is the answer.
  EXPECT_EQ(table->lookupId(wide("A"), true), fresh);

  // The erased record cannot come back while the live one holds its name.
  OdDbObjectPtr old = erased.fetchObject(OdDb::kForWrite, true);
  // The second argument is needed to open an object that is erased.
  ASSERT_FALSE(old.isNull());
  // Bringing a record back is checked like an addition. The clash comes back as a result code, not
  // as an exception, and the record stays erased.
  EXPECT_EQ(old->setErasedState(false), eDuplicateRecordName);
  EXPECT_TRUE(erased.isErasedOrMissing());
}

TEST_F(SymbolTableTest, RecordNamesFollowTheCharacterRules) {
  struct Case {
    const char16_t* name;
    bool valid;
  };
  // Position matters for some characters. A star is accepted only in front ("*Star" but not
  // "a*b"), a bar only inside ("a|b" but not "|a" or "a|"), and a space likewise not at either
  // end. Letters beyond ASCII are fine, while the tab and the two special characters of the last
  // row are refused. The empty name passes because these records are loose.
  const Case cases[] = {
      {u"Plain_Name-1", true},  {u"a b", true},       {u"a|b", true},       {u"*Star", true}, {u"$%&'()", true},
      {u"\u00e9t\u00e9", true}, {u"\u4e2d", true},    {u"", true},          {u" ", false},    {u" a", false},
      {u"a ", false},           {u"|a", false},       {u"a|", false},       {u"a*b", false},  {u"a\"b", false},
      {u"a,b", false},          {u"a/b", false},      {u"a:b", false},      {u"a;b", false},  {u"a<b", false},
      {u"a=b", false},          {u"a>b", false},      {u"a?b", false},      {u"a\\b", false}, {u"a`b", false},
      {u"a\tb", false},         {u"a\u200bb", false}, {u"a\ufff9b", false},
  };
  for (const Case& c : cases) {
    // The cast holds only where OdChar is a 16-bit unit like char16_t.
    const OdString name(reinterpret_cast<const OdChar*>(c.name));
    SCOPED_TRACE(narrow(name));
    OdDbSymbolTableRecordPtr record(OdDbSymbolTableRecord::newPairedObject());
    EXPECT_EQ(codeOf([&] { record->setRecordName(name); }), c.valid ? eOk : eInvalidSymbolTableName);
    // A refused name leaves the record with the empty name it started with, so the comparison is
    // true exactly for the valid cases.
    EXPECT_EQ(record->recordName() == name, c.valid);
  }
  // Bars can be refused where a caller asks for it.
  EXPECT_EQ(OdDbSymbolTableRecordImpl::validateNameChars(wide("a|b"), false), 1);
  // A name of 65535 characters is turned down for its length, although each character in it is
  // allowed. This is thrown as an error and not answered as an index.
  EXPECT_EQ(codeOf([] { OdDbSymbolTableRecordImpl::validateNameChars(OdString(OD_T('a'), 65535), true); }),
            eInvalidInput);
}

TEST_F(SymbolTableTest, RenamesKeepTheIndexInOrder) {
  OdDbSymbolTablePtr table = residentTable();
  const OdDbObjectId a = addPlain(table, "layer1");
  const OdDbObjectId b = addPlain(table, "Second");
  // Both records stay open for write through the whole test, so each rename acts on the resident
  // record and on the index of its table.
  OdDbSymbolTableRecordPtr first = a.fetchObject(OdDb::kForWrite);
  OdDbSymbolTableRecordPtr second = b.fetchObject(OdDb::kForWrite);

  // Only the case changes: the record does not collide with itself.
  first->setRecordName(wide("LAYER1"));
  EXPECT_EQ(narrow(first->recordName()), "LAYER1");
  EXPECT_EQ(table->lookupId(wide("layer1")), a);

  try {
    second->setRecordName(wide("Layer1"));
    FAIL() << "renamed onto a live record's name";
  } catch (const OdError_DuplicateRecordName& error) {
    EXPECT_EQ(error.existingRecordId(), a);
  }
  // The refused rename changed neither the name nor the index: both records are still found where
  // they were.
  EXPECT_EQ(narrow(second->recordName()), "Second");
  EXPECT_EQ(table->lookupId(wide("second")), b);
  EXPECT_EQ(table->lookupId(wide("LAYER1")), a);

  // A rename moves the index entry: the new name is found, the old one is free.
  second->setRecordName(wide("Zeta"));
  EXPECT_EQ(table->lookupId(wide("zeta")), b);
  EXPECT_TRUE(table->lookupId(wide("Second")).isNull());
  // Adding a new "Second" works only because the rename released the old name.
  EXPECT_EQ(addPlain(table, "Second").isNull(), false);

  // A resident record cannot lose its name, whereas a loose one can, as the next test shows.
  EXPECT_EQ(codeOf([&] { second->setRecordName(OdString()); }), eEmptyRecordName);
  EXPECT_EQ(narrow(second->recordName()), "Zeta");
}

TEST_F(SymbolTableTest, RenamingALooseRecordToItsOwnNameDoesNothing) {
  OdDbSymbolTableRecordPtr record = newPlainRecord("Same");
  // There is no table to search for a clash here, and setting the name the record already has is
  // not an error.
  EXPECT_EQ(codeOf([&] { record->setRecordName(wide("Same")); }), eOk);
  EXPECT_EQ(narrow(record->recordName()), "Same");
  // Outside a database even the empty name is just stored.
  EXPECT_EQ(codeOf([&] { record->setRecordName(OdString()); }), eOk);
  EXPECT_TRUE(record->recordName().isEmpty());
}

// Lookups between additions answer from the additions without putting the index in order (a
// loader that adds a record and then asks for a name would otherwise cost the whole table each
// time), and give what the index in order gives.
TEST_F(SymbolTableTest, LookupsAmongAdditionsAnswerAsTheIndexInOrderDoes) {
  OdDbSymbolTablePtr table = residentTable();
  OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(table);
  // Builds three erased records of one name in different places: one in the part of the index
  // already in order, and two, "a" and then "A", among the later additions. "C" stands in the
  // ordered part and "B" among the additions.
  const OdDbObjectId sortedA = addPlain(table, "A");
  addPlain(table, "C");
  OdUInt32 position = 0;
  impl->findName(wide("C"), position, true);  // puts the index in order
  eraseId(sortedA);
  // Allowed because the "A" before it is erased. The same goes for the next one.
  const OdDbObjectId firstAdded = addPlain(table, "a");
  eraseId(firstAdded);
  const OdDbObjectId secondAdded = addPlain(table, "A");
  eraseId(secondAdded);
  addPlain(table, "B");
  // Asks for each name twice, by id and by opening the record, erased ones included. Name number n
  // fills the places 2n and 2n+1, so "A" is at 0 and 1, "a" at 2 and 3, and "D" at 8 and 9.
  const auto answers = [&] {
    std::vector<OdDbObjectId> ids;
    for (const char* name : {"A", "a", "B", "C", "D"}) {
      ids.push_back(table->lookupId(wide(name), true));
      const OdDbSymbolTableRecordPtr record = table->openRecord(wide(name), OdDb::kForRead, true);
      ids.push_back(record.isNull() ? OdDbObjectId() : record->ownId());
    }
    return ids;
  };
  // A copy taken before any lookup. Comparing against it afterwards shows whether a lookup
  // rearranged the index.
  const OdDbSymbolTableImpl::SortedIndex before = impl->sortedIndex();
  const std::vector<OdDbObjectId> unmerged = answers();
  // The lookups left the index as it was: nothing was sorted for them.
  EXPECT_TRUE(impl->sortedIndex() == before);
  // Every record of "A" is erased: the latest addition comes first.
  EXPECT_EQ(unmerged[0], secondAdded);
  EXPECT_EQ(unmerged[1], secondAdded);
  // "D" was never added, so its lookup is null.
  EXPECT_TRUE(unmerged[8].isNull());
  // Now the additions are merged into the order, and the same questions must give the same ids as
  // before.
  impl->findName(wide("B"), position, true);
  EXPECT_EQ(answers(), unmerged);
  // A live record of the name wins over erased ones, wherever it stands.
  const OdDbObjectId live = addPlain(table, "A");
  EXPECT_EQ(table->lookupId(wide("A"), true), live);
}

TEST_F(SymbolTableTest, TwoLiveRecordsOfOneNameAnswerTheFirstInSortedOrder) {
  OdDbSymbolTablePtr table = residentTable();
  const OdDbObjectId a = addPlain(table, "A");
  const OdDbObjectId b = addPlain(table, "B");
  // A raw name change (as files and audits make) puts a second "A" in the table.
  OdDbSymbolTableRecordPtr second = b.fetchObject(OdDb::kForWrite);
  // storeName changes just the text, without the duplicate check of setRecordName, and that is how
  // two live records can share a name.
  OdDbSymbolTableRecordImpl::getImpl(second)->storeName(wide("a"));
  // The index was arranged while this record was still "B". Clearing the flag makes the next
  // lookup arrange it again by the new name.
  OdDbSymbolTableImpl::getImpl(table)->clearSortedFlag();
  EXPECT_EQ(table->lookupId(wide("A")), a);
  eraseId(a);
  // With the first one erased the second answers, and it also does when erased records are
  // allowed, since a live record goes first.
  EXPECT_EQ(table->lookupId(wide("A")), b);
  EXPECT_EQ(table->lookupId(wide("A"), true), b);
}

TEST_F(SymbolTableTest, IteratesInItemOrderBothWaysSkippingErased) {
  OdDbSymbolTablePtr table = residentTable();
  {
    OdDbSymbolTableIteratorPtr it = table->makeIterator();
    // In an empty table an iterator is done from the start in either direction, and asking it for
    // the current id throws instead of giving a null id.
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(codeOf([&] { it->currentId(); }), eInvalidIndex);
    EXPECT_TRUE(table->makeIterator(false)->isDone());
  }
  // Added out of name order: the walk follows the order of adding.
  const OdDbObjectId c = addPlain(table, "C");
  const OdDbObjectId a = addPlain(table, "A");
  const OdDbObjectId d = addPlain(table, "D");
  const OdDbObjectId b = addPlain(table, "B");
  eraseId(d);

  // The first argument picks the end to start from, the second whether erased records are passed
  // over. The order of adding is C, A, D, B with D erased, so the walk gives C, A, B.
  OdDbSymbolTableIteratorPtr forward = table->makeIterator(true, true);
  EXPECT_EQ(walkIds(forward, true), (std::vector<OdDbObjectId>{c, a, b}));
  OdDbSymbolTableIteratorPtr backward = table->makeIterator(false, true);
  EXPECT_EQ(walkIds(backward, false), (std::vector<OdDbObjectId>{b, a, c}));
  // With erased records included D takes its place between A and B. The steps must be told the
  // same thing, which is why walkIds gets false as well.
  OdDbSymbolTableIteratorPtr all = table->makeIterator(true, false);
  EXPECT_EQ(walkIds(all, true, false), (std::vector<OdDbObjectId>{c, a, d, b}));

  // Turning round at the end lands on the last record again.
  OdDbSymbolTableIteratorPtr turn = table->makeIterator(true, true);
  // Runs the iterator past the last record, so the step backward that follows starts from the end
  // and not from a record.
  walkIds(turn, true);
  turn->advance(false, true);
  ASSERT_FALSE(turn->isDone());
  EXPECT_EQ(turn->currentId(), b);

  OdDbSymbolTableIteratorPtr seek = table->makeIterator();
  // A successful seek moves the iterator to that record. One for an id that is not in the table,
  // such as the table's own, answers false and leaves the position alone.
  EXPECT_TRUE(seek->seekToId(a));
  EXPECT_EQ(seek->currentId(), a);
  EXPECT_FALSE(seek->seekToId(table->ownId()));
  EXPECT_EQ(seek->currentId(), a);
  OdDbSymbolTableRecordPtr current = seek->openCurrent();
  ASSERT_FALSE(current.isNull());
  EXPECT_EQ(narrow(current->recordName()), "A");
}

TEST_F(SymbolTableTest, FrontMoveKeepsEveryIndexEntryOnItsRecord) {
  OdDbSymbolTablePtr table = residentTable();
  const OdDbObjectId x = addPlain(table, "X");
  const OdDbObjectId y = addPlain(table, "Y");
  const OdDbObjectId z = addPlain(table, "Z");
  OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(table);
  // The record trades places with the first item and the others are not shifted: Z goes from 2 to
  // 0, X from 0 to 2, and Y stays at 1.
  impl->moveRecordToFront(z);
  EXPECT_EQ(walkIds(table->makeIterator(), true), (std::vector<OdDbObjectId>{z, y, x}));
  // The name index points to item positions, so its entries have to follow the trade. If they did
  // not, "x" would find Z.
  EXPECT_EQ(table->lookupId(wide("x")), x);
  EXPECT_EQ(table->lookupId(wide("y")), y);
  EXPECT_EQ(table->lookupId(wide("z")), z);
  EXPECT_EQ(impl->indexOfName(wide("X")), 2);
  EXPECT_EQ(impl->indexOfId(z), 0);
  EXPECT_EQ(narrow(impl->nameAtIndex(1)), "Y");
  // Three items have the positions 0 to 2, so 3 is already out of range for both getters.
  EXPECT_EQ(codeOf([&] { impl->nameAtIndex(3); }), eInvalidIndex);
  EXPECT_EQ(codeOf([&] { impl->idAtIndex(3); }), eInvalidIndex);
}

// A table long enough to look its ids up from its map answers as the scan of its index does
// through additions, a front move and a cleared item.
TEST_F(SymbolTableTest, IdLookupsOfALongTableFollowItsChanges) {
  OdDbSymbolTablePtr table = residentTable();
  std::vector<OdDbObjectId> ids;
  // Forty names from R100 down to R61. Sorted as text, R61 to R99 run opposite to the order of
  // adding, so an answer taken from the name order would not match i.
  for (int i = 0; i < 40; ++i) {
    std::string name = "R";
    name += std::to_string(100 - i);
    ids.push_back(addPlain(table, name.c_str()));
  }
  OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(table);
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(table->containsId(ids[i]));
    EXPECT_EQ(impl->indexOfId(ids[i]), i);
  }
  // Ids that are no items of this table, the null id among them, must not be found through the map
  // either.
  EXPECT_FALSE(table->containsId(table->ownId()));
  EXPECT_FALSE(table->containsId(OdDbObjectId()));
  impl->moveRecordToFront(ids[30]);
  std::vector<OdDbObjectId> moved = ids;
  // Repeats by hand what the front move does: items 0 and 30 trade places and the rest stay.
  std::swap(moved[0], moved[30]);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(impl->indexOfId(moved[i]), i);
  // Empties the item but keeps its place. The id in it is no longer found, and the items behind it
  // do not move up.
  impl->clearItem(5);
  EXPECT_FALSE(table->containsId(moved[5]));
  EXPECT_EQ(impl->indexOfId(moved[5]), -1);
  EXPECT_TRUE(table->containsId(moved[6]));
  const OdDbObjectId added = addPlain(table, "LATE");
  // The cleared place at 5 is not used again: the new record goes behind the forty items, at index
  // 40.
  EXPECT_EQ(impl->indexOfId(added), 40);
  OdUInt32 position = 0;
  // findId reports a position in the sorted index, not an item number. The entry at that position
  // then names item 40.
  ASSERT_TRUE(impl->findId(added, &position));
  EXPECT_EQ(impl->sortedIndex()[position], 40u);
}

// ---------------------------------------------------------------------------------------------
// Unique names and the names of old versions.

TEST_F(SymbolTableTest, NameCounterRunsThroughDigitsThenLetters) {
  // The last character runs through 0 to 9 and then A to Z. After Z it starts again at 0 and
  // carries to the left, so "0Z" becomes "10". When all of them are Z the counter grows by one
  // character, so "ZZ" becomes "000".
  const std::pair<const char*, const char*> steps[] = {
      {"0", "1"}, {"9", "A"}, {"Y", "Z"}, {"Z", "00"}, {"00", "01"}, {"0Z", "10"}, {"ZZ", "000"}, {"ZZZZZZ", "0000000"},
  };
  for (const auto& [from, to] : steps)
    EXPECT_EQ(narrow(OdDbSymbolTableRecordImpl::advanceNameCounter(wide(from))), to) << from;
  // Seven characters are the most, so seven times Z has no successor and throws.
  EXPECT_EQ(codeOf([] { OdDbSymbolTableRecordImpl::advanceNameCounter(wide("ZZZZZZZ")); }), eOutOfRange);
}

TEST_F(SymbolTableTest, UniqueNamesAppendOrOverwriteTheCounter) {
  OdDbSymbolTablePtr table = residentTable();
  // Long enough that makeUniqueName puts the counter over the end of the name instead of behind
  // it.
  const std::string thirty(30, 'X');
  addPlain(table, "NAME");
  addPlain(table, "NAME0");
  addPlain(table, thirty.c_str());
  // The method belongs to a record, and this one stands in the table whose names are to be
  // avoided.
  const OdDbObjectId probe = addPlain(table, "Probe");
  OdDbSymbolTableRecordPtr record = probe.fetchObject(OdDb::kForRead);
  OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
  // A name that nobody has comes back unchanged, without a counter.
  EXPECT_EQ(narrow(impl->makeUniqueName(wide("FREE"))), "FREE");
  // "name" clashes with "NAME" and "name0" with "NAME0", both without regard to case, so the
  // counter goes on to 1. The result keeps the case of the input.
  EXPECT_EQ(narrow(impl->makeUniqueName(wide("name"))), "name1");
  // The last X gives way to the counter, so the result still has thirty characters.
  EXPECT_EQ(narrow(impl->makeUniqueName(wide(thirty.c_str()))), std::string(29, 'X').append("0"));
}

TEST_F(SymbolTableTest, SavingToOldVersionsCleansAndUpperCasesNames) {
  OdDbSymbolTablePtr table = residentTable();
  struct Case {
    const char* name;
    int version;
    const char* saved;
  };
  // Already in the table so that the second case collides: "taken 1)" is cleaned to "TAKEN_1_",
  // which is in use, and gets the counter "0" behind it.
  addPlain(table, "TAKEN_1_");
  // For version 21 letters become upper case, and spaces, brackets, "#" and "~" become
  // underscores, while a star in front is kept. The name of thirty characters is cut to 26. From
  // version 22 on, as the last case shows, the name is left as it is.
  const Case cases[] = {
      {"my layer(1)", 21, "MY_LAYER_1_"},
      {"taken 1)", 21, "TAKEN_1_0"},
      {"*Star name", 21, "*STAR_NAME"},
      {"a#b~c", 21, "A_B_C"},
      {"Long name of thirty characters", 21, "LONG_NAME_OF_THIRTY_CHARAC"},
      {"kept as it is", 22, "kept as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = addPlain(table, c.name);
    OdDbSymbolTableRecordPtr record = id.fetchObject(OdDb::kForWrite);
    // The middle argument is the file format: 0 is DWG and 1 is DXF, as in the cases of the next
    // test.
    OdDbObjectImpl::getImpl(record)->downgradeForSave(record, 0, c.version);
    EXPECT_EQ(narrow(record->recordName()), c.saved);
    // The rename for the save also has to reach the index, so that the record is found under the
    // name it is saved with.
    EXPECT_EQ(table->lookupId(OdString(c.saved)), id);
  }
}

TEST_F(SymbolTableTest, OldNamesComeBackFromTheRoundTripRecordOnLoad) {
  // The host lives on this function's stack while the database refers to it, so it must be taken
  // out of the database before the test returns.
  OdStaticRxObject<OdDbHostAppServices> host;
  m_db->impl()->setHostAppServices(&host);
  OdDbSymbolTablePtr table = residentTable();
  struct Case {
    bool roundTrip;
    int format;
    const char* loaded;
  };
  const Case cases[] = {
      {true, 0, "my layer(1)"},  // DWG with SAVEROUNDTRIP: restored
      {false, 0, "MY_LAYER_1_"},  // SAVEROUNDTRIP off: nothing kept
      {true, 1, "MY_LAYER_1_"},  // DXF keeps no round trip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    host.setSaveRoundTrip(c.roundTrip);
    const OdDbObjectId id = addPlain(table, "my layer(1)");
    OdDbSymbolTableRecordPtr record = id.fetchObject(OdDb::kForWrite);
    OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(record);
    // The name is changed in each case. What differs is whether the old one is kept beside it,
    // which takes both the DWG format and the round trip setting.
    impl->downgradeForSave(record, c.format, OdDb::kDwgVersionR14);
    EXPECT_EQ(narrow(record->recordName()), "MY_LAYER_1_");
    // Must be called with the same format and version as the downgrade before it. It puts the old
    // name back if one was kept, and otherwise the cleaned name stays.
    impl->upgradeAfterLoad(record, c.format, OdDb::kDwgVersionR14);
    EXPECT_EQ(narrow(record->recordName()), c.loaded);
    EXPECT_EQ(table->lookupId(OdString(c.loaded)), id);
    // The record that carried the names is gone again.
    EXPECT_TRUE(record->extensionDictionaryId().isNull());
    // Frees the name for the next case. With the second case's "MY_LAYER_1_" still live, the third
    // would clash with it and get a counter.
    record->setErasedState(true);
  }
  // The database lets go of the host while it still exists, and then the table is released before
  // the database it belongs to.
  m_db->impl()->setHostAppServices(nullptr);
  table = nullptr;
  m_db = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Audit.

TEST_F(SymbolTableTest, AuditRenamesTheLaterOfTwoRecordsOfOneName) {
  // Whether the index was sorted again or not, the record added later is the one renamed.
  for (bool resort : {false, true}) {
    SCOPED_TRACE(resort);
    // Each pass works on a new table, so the repaired names of the first do not touch the second.
    OdDbSymbolTablePtr table = residentTable();
    // By name "Q" comes before "R", though it was added after it. Order of adding and order of
    // name disagree on purpose, as only the first may decide which record is renamed.
    const OdDbObjectId first = addPlain(table, "R");
    const OdDbObjectId later = addPlain(table, "Q");
    for (const auto& [id, name] : {std::pair<OdDbObjectId, const char*>{first, "A"}, {later, "a"}}) {
      OdDbSymbolTableRecordPtr record = id.fetchObject(OdDb::kForWrite);
      // Writes the clashing names directly, because setRecordName would refuse the second one.
      OdDbSymbolTableRecordImpl::getImpl(record)->storeName(wide(name));
    }
    if (resort) OdDbSymbolTableImpl::getImpl(table)->clearSortedFlag();

    // An audit without repair only counts. The clash is one error, not one for each record, and
    // the name stays.
    RecordingAuditInfo check(false);
    OdDbSymbolTableImpl::getImpl(table)->auditImpl(&check);
    EXPECT_EQ(check.foundErrorTotal(), 1);
    EXPECT_EQ(narrow(symbolRecordNameOfId(later)), "a");

    RecordingAuditInfo fix(true);
    OdDbSymbolTableImpl::getImpl(table)->auditImpl(&fix);
    EXPECT_EQ(fix.foundErrorTotal(), 1);
    EXPECT_EQ(fix.fixedErrorTotal(), 1);
    EXPECT_EQ(narrow(symbolRecordNameOfId(first)), "A");
    // The new name itself is not fixed here. It only has to differ from the old one and, below,
    // lead back to the record.
    EXPECT_NE(narrow(symbolRecordNameOfId(later)), "a");
    EXPECT_EQ(table->lookupId(wide("a")), first);
    EXPECT_EQ(table->lookupId(symbolRecordNameOfId(later)), later);

    // A further audit of the repaired table must find nothing, or each run would go on renaming
    // records.
    RecordingAuditInfo again(true);
    OdDbSymbolTableImpl::getImpl(table)->auditImpl(&again);
    EXPECT_EQ(again.foundErrorTotal(), 0);
  }
}

TEST_F(SymbolTableTest, AuditRemovesRepeatedAndForeignEntriesAndBadNames) {
  OdDbSymbolTablePtr table = residentTable();
  const OdDbObjectId a = addPlain(table, "A");
  const OdDbObjectId empty = addPlain(table, "E");
  const OdDbObjectId slash = addPlain(table, "S");
  // This table is resident but is not a record. Its id serves as the wrong entry in the list
  // below.
  OdDbSymbolTablePtr foreign = residentTable();
  {
    OdDbSymbolTableRecordPtr e = empty.fetchObject(OdDb::kForWrite);
    // storeName takes an empty name and one with a slash, both of which setRecordName refuses for
    // a resident record.
    OdDbSymbolTableRecordImpl::getImpl(e)->storeName(OdString());
    OdDbSymbolTableRecordPtr s = slash.fetchObject(OdDb::kForWrite);
    OdDbSymbolTableRecordImpl::getImpl(s)->storeName(wide("a/b"));
  }
  // A file that lists A twice and an object that is no record.
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(m_db);
  // The qualified call writes only the part of the base class. The table's own fields, the count
  // and then the ids, are written by hand after it, so they can hold entries that a real table
  // would not write.
  table->OdDbObject::writeDwgFields(filer);
  filer->writeInt32(5);
  // As many ids as the count above says: A, the foreign table, A once more, and the two records
  // with bad names.
  for (const OdDbObjectId& id : {a, foreign->ownId(), a, empty, slash}) filer->writeSoftOwnerRef(id);
  // Back to the start, since the same filer is now read from.
  filer->rewind();
  ASSERT_EQ(table->readDwgFields(filer), eOk);

  RecordingAuditInfo fix(true);
  OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(table);
  impl->auditImpl(&fix);
  // The four errors are the foreign entry, the second A, the empty name and the name with a slash.
  EXPECT_EQ(fix.foundErrorTotal(), 4) << ::testing::PrintToString(fix.reports);
  EXPECT_EQ(fix.fixedErrorTotal(), 4);
  // The two bad entries are emptied but keep their places at 1 and 2, so there are still five
  // items. Only the three real records remain in the sorted index.
  EXPECT_EQ(impl->itemCount(), 5u);
  EXPECT_EQ(impl->sortedIndex().size(), 3u);
  EXPECT_TRUE(impl->idAtIndex(1).isNull());
  EXPECT_TRUE(impl->idAtIndex(2).isNull());
  EXPECT_EQ(table->lookupId(wide("A")), a);
  for (const OdDbObjectId& fixed : {empty, slash}) {
    // The audit picks these names, so the test asks only that they are not empty, follow the
    // character rules and lead to their record.
    const OdString name = symbolRecordNameOfId(fixed);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(OdDbSymbolTableRecordImpl::validateNameChars(name, true), -1) << narrow(name);
    EXPECT_EQ(table->lookupId(name), fixed);
  }
  // The visited marks are gone: a second audit finds nothing.
  RecordingAuditInfo again(true);
  impl->auditImpl(&again);
  EXPECT_EQ(again.foundErrorTotal(), 0) << ::testing::PrintToString(again.reports);
}

// ---------------------------------------------------------------------------------------------
// Filing.

class SymbolTableFilingTest : public SymbolTableFixture {
 protected:
  // "B" is added before "A", so item order and name order differ and the filing tests can tell
  // which one is written.
  void SetUp() override {
    SymbolTableFixture::SetUp();
    recordUndo();
    m_table = residentTable();
    m_b = addPlain(m_table, "B");
    m_a = addPlain(m_table, "A");
  }
  void TearDown() override {
    // The table has to go before the base class gives up the database.
    m_table = nullptr;
    SymbolTableFixture::TearDown();
  }
  // Builds a line the way the recording filer dumps a reference: the type, a space, and the handle
  // in hexadecimal or "null".
  std::string ref(const char* type, const OdDbObjectId& id) const {
    return std::string(type) + " " + (id.isNull() ? std::string("null") : idText(id));
  }

  OdDbSymbolTablePtr m_table;
  OdDbObjectId m_a, m_b;
};

// Before a save to an older version, the xref blocks of dependent records with names of 32 or more
// characters are marked and listed once each.
TEST_F(SymbolTableFilingTest, XrefBlocksOfLongDependentNamesAreListedOnce) {
  // The five characters of "XREF|" and 27 times N make exactly 32, the shortest length that counts
  // as long.
  const std::string longName = "XREF|" + std::string(27, 'N');  // 32 characters
  const struct {
    const char* name;
    bool dependent;
  } records[] = {{"first long", true}, {"second long", true}, {"short", true}, {"long, not dependent", false}};
  // The lengths are 32, 33, 6 and 33. The third is dependent but too short, the fourth is long but
  // not dependent, and so only the first two qualify.
  const std::string names[] = {longName, longName + "2", "XREF|S", longName + "3"};
  for (std::size_t i = 0; i < 4; ++i) {
    // The records go in under plain names R0 to R3, and the names to be tested are stored directly
    // afterwards.
    OdDbSymbolTableRecordPtr record = newPlainRecord((std::string("R") + std::to_string(i)).c_str());
    m_table->addRecord(record);
    OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
    impl->storeName(wide(names[i].c_str()));
    // The dependent records all share one block, so two qualifying records must still give a
    // single entry.
    if (records[i].dependent) impl->assignXrefBlockId(m_b, record);
  }
  std::vector<OdDbObjectId> listed;
  OdDbSymbolTableImpl::getImpl(m_table)->collectXrefBlocksOfLongNames(listed);
  EXPECT_EQ(listed, std::vector<OdDbObjectId>{m_b});
  // The mark sits on the stub of the block. It is what keeps the second record, and the second
  // call below, from listing the block again.
  EXPECT_TRUE(m_b.stub()->flagSet(OdDbSymbolTableRecordImpl::kStubLongDependentNames));
  // Once marked, the block is not listed again.
  OdDbSymbolTableImpl::getImpl(m_table)->collectXrefBlocksOfLongNames(listed);
  EXPECT_EQ(listed.size(), 1u);
  m_b.stub()->setFlags(OdDbSymbolTableRecordImpl::kStubLongDependentNames, false);
}

// A reader drops the dependence of a record whose name has no bar; the answer is the bar's index.
TEST_F(SymbolTableFilingTest, DependenceWithoutABarIsDropped) {
  // The answer has three forms: 0 for a record that is not dependent, the index of the bar if
  // there is one ("X|Y" gives 1), and -1 when the dependence was dropped.
  const struct {
    const char* name;
    bool dependent;
    int answer;
    bool stillDependent;
  } cases[] = {{"Plain", false, 0, false}, {"X|Y", true, 1, true}, {"NoBar", true, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbSymbolTableRecordPtr record = m_a.fetchObject(OdDb::kForWrite);
    OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
    impl->storeName(wide(c.name));
    // A block id makes the record dependent and a null id ends that, so no case inherits the state
    // of the one before, although they share a record.
    impl->assignXrefBlockId(c.dependent ? m_b : OdDbObjectId(), record);
    // Set together with the dependence, to show that the two bits are kept or dropped together.
    impl->setFlagBit(OdDbSymbolTableRecordImpl::kResolved, c.dependent);
    EXPECT_EQ(impl->dropDependenceWithoutBar(), c.answer);
    EXPECT_EQ(impl->flagBit(OdDbSymbolTableRecordImpl::kDependent), c.stillDependent);
    EXPECT_EQ(impl->flagBit(OdDbSymbolTableRecordImpl::kResolved), c.stillDependent);
  }
}

TEST_F(SymbolTableFilingTest, TableDwgFieldsListTheItemsInItemOrder) {
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(version);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    filer->setDatabase(m_db);
    m_table->writeDwgFields(filer);
    // The count comes first and then one reference for each item, B before A, as they were added.
    // Only the last three lines are compared, since the common object part stands before them.
    EXPECT_EQ(lastLines(filer->dump(), 3),
              (std::vector<std::string>{"wrInt32 2", ref("wrSoftOwnerId", m_b), ref("wrSoftOwnerId", m_a)}))
        << filer->dump();
  }
}

TEST_F(SymbolTableFilingTest, WithoutVisretainAFileGetsNullsForDependentAndErasedRecords) {
  const OdDbObjectId c = addPlain(m_table, "C");
  {
    OdDbSymbolTableRecordPtr dependent = m_b.fetchObject(OdDb::kForWrite);
    // Makes B dependent on C. C itself is erased next, so of the three items only A is both live
    // and independent.
    OdDbSymbolTableRecordImpl::getImpl(dependent)->assignXrefBlockId(c, dependent);
  }
  eraseId(c);
  m_db->impl()->m_header.VISRETAIN = 0;
  struct Case {
    OdDbFiler::FilerKind kind;
    std::vector<std::string> tail;
  };
  // In a file the count stays at 3 and the references to B and C turn into nulls, so A keeps its
  // position. A copy loses nothing and gets the real ids, whatever the setting.
  const Case cases[] = {
      {OdDbFiler::kFileFiler, {"wrInt32 3", "wrSoftOwnerId null", ref("wrSoftOwnerId", m_a), "wrSoftOwnerId null"}},
      {OdDbFiler::kCopyFiler,
       {"wrInt32 3", ref("wrSoftOwnerId", m_b), ref("wrSoftOwnerId", m_a), ref("wrSoftOwnerId", c)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    auto filer = OdDbRecordingDwgFiler::createObject(k.kind);
    filer->setDatabase(m_db);
    m_table->writeDwgFields(filer);
    EXPECT_EQ(lastLines(filer->dump(), 4), k.tail) << filer->dump();
  }
}

TEST_F(SymbolTableFilingTest, DwgReadKeepsInnerNullsAndDropsTrailingOnesFromFiles) {
  struct Case {
    OdDbFiler::FilerKind kind;
    OdUInt32 items;
  };
  // The list is B, null, A, null, null. From a file the two nulls at the end are dropped, which
  // leaves three items, while a copy keeps all five. The null between B and A stays in both.
  for (const Case& c : {Case{OdDbFiler::kFileFiler, 3}, Case{OdDbFiler::kCopyFiler, 5}}) {
    SCOPED_TRACE(c.kind);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    filer->setDatabase(m_db);
    OdDbSymbolTablePtr source = residentTable();
    // Only the base part comes from a real table. The count and ids that follow are written by
    // hand.
    source->OdDbObject::writeDwgFields(filer);
    filer->writeInt32(5);
    for (const OdDbObjectId& id : {m_b, OdDbObjectId(), m_a, OdDbObjectId(), OdDbObjectId()})
      filer->writeSoftOwnerRef(id);
    filer->rewind();

    OdDbSymbolTablePtr target = residentTable();
    ASSERT_EQ(target->readDwgFields(filer), eOk);
    OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(target);
    EXPECT_EQ(impl->itemCount(), c.items);
    // Nulls have no entry in the sorted index, so it holds two entries for either kind of filer.
    EXPECT_EQ(impl->sortedIndex().size(), 2u);
    EXPECT_EQ(target->lookupId(wide("a")), m_a);
    EXPECT_EQ(target->lookupId(wide("b")), m_b);

    auto r13 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
    target->writeDxfFields(r13);
    // Group 70 counts the items with their nulls here, so it is 3 or 5.
    EXPECT_EQ(lastLines(r13->dump(), 1), (std::vector<std::string>{"wrInt16 70 " + std::to_string(c.items)}));
    auto r12 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
    target->writeDxfFieldsR12(r12);
    // The R12 form counts only the real records, which is 2 in both cases, and writes no handle,
    // owner or subclass marker.
    EXPECT_EQ(dumpLines(r12->dump()), (std::vector<std::string>{"wrString 2 \"SYMBOL_TABLE_RECORD\"", "wrInt16 70 2"}));
  }
}

TEST_F(SymbolTableFilingTest, DwgReadOfANegativeCountFails) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  // The base part has to be in place, or the reader would not take the -1 as the count.
  m_table->OdDbObject::writeDwgFields(filer);
  filer->writeInt32(-1);
  filer->rewind();
  OdDbSymbolTablePtr target = residentTable();
  // Only the failure is fixed here, not its code.
  EXPECT_NE(codeOf([&] { target->readDwgFields(filer); }), eOk);
}

TEST_F(SymbolTableFilingTest, TableDxfFieldOrder) {
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(version);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    m_table->writeDxfFields(filer);
    // The name in group 2 comes before the handle, and the owner is null because the fixture never
    // gave the table one. Both versions write the same.
    EXPECT_EQ(dumpLines(filer->dump()),
              (std::vector<std::string>{"wrString 2 \"SYMBOL_TABLE_RECORD\"", "wrHandle 5 " + idText(m_table->ownId()),
                                        "wrObjectId 330 null", "wrString 100 \"AcDbSymbolTable\"", "wrInt16 70 2"}))
        << filer->dump();
  }
}

TEST_F(SymbolTableFilingTest, RecordDwgFieldsByKindAndVersion) {
  OdDbSymbolTableRecordPtr record = m_a.fetchObject(OdDb::kForWrite);
  OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record);
  impl->assignXrefBlockId(m_b, record);  // dependent on B
  // Together with the dependence above this gives two set bits, which the cases below show in
  // three different forms.
  impl->setFlagBit(OdDbSymbolTableRecordImpl::kResolved, true);
  struct Case {
    const char* what;
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    std::vector<std::string> tail;
  };
  // Up to 2004 the state is spread over a bool, a number and a second bool, which tells the
  // dependence. 2007 packs it into one number, where 256 is 0x100, the dependent bit. A copy
  // writes the flag byte as it is: 48 is 0x30, two bits set. The reference to the block ends each
  // of them.
  const Case cases[] = {
      {"file, 2004",
       OdDbFiler::kFileFiler,
       OdDb::kDwgVersionR2004,
       {"wrString \"A\"", "wrBool true", "wrInt16 1", "wrBool true", ref("wrHardPointerId", m_b)}},
      {"file, 2007",
       OdDbFiler::kFileFiler,
       OdDb::kDwgVersionR2007,
       {"wrString \"A\"", "wrInt16 256", ref("wrHardPointerId", m_b)}},
      {"copy",
       OdDbFiler::kCopyFiler,
       OdDb::kDwgVersionCurrent,
       {"wrString \"A\"", "wrUInt8 48", ref("wrHardPointerId", m_b)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    filer->setDatabase(m_db);
    record->writeDwgFields(filer);
    // The tail is as long as the case needs, so the common object part in front does not matter.
    EXPECT_EQ(lastLines(filer->dump(), c.tail.size()), c.tail) << filer->dump();
  }
}

TEST_F(SymbolTableFilingTest, RecordDwgReadOfFilesSettlesTheXrefBits) {
  struct Case {
    const char* what;
    OdDb::DwgVersion version;
    const char* name;
    bool dependentInFile;
    bool withXrefBlock;
    bool visRetain;
    OdResult result;
    bool dependentAfter;
  };
  // Without bar or block nothing supports the dependence and it is dropped. With either of them it
  // stays, and then VISRETAIN decides whether the record itself survives the read.
  const Case cases[] = {
      {"2004, dependent without bar or block loses the flag", OdDb::kDwgVersionR2004, "X", true, false, false, eOk,
       false},
      {"2007, dependent with a bar is kept under VISRETAIN", OdDb::kDwgVersionR2007, "XREF|X", true, false, true, eOk,
       true},
      {"2007, dependent with a block is erased without VISRETAIN", OdDb::kDwgVersionR2007, "X", true, true, false,
       eObjectWasErased, true},
      {"2004, plain record", OdDb::kDwgVersionR2004, "X", false, false, false, eOk, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_db->impl()->m_header.VISRETAIN = c.visRetain ? 1 : 0;
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    filer->setDatabase(m_db);
    // B lends only its base part. The name and the xref fields are the ones written below.
    OdDbSymbolTableRecordPtr source = m_b.fetchObject(OdDb::kForWrite);
    source->OdDbObject::writeDwgFields(filer);
    filer->writeString(wide(c.name));
    // The layout has to match the version of the filer: one number after 2004, and bool, number,
    // bool up to 2004. With the wrong one the reader would take the block reference from the wrong
    // place.
    if (c.version > OdDb::kDwgVersionR2004) {
      filer->writeInt16(c.dependentInFile ? 0x100 : 0);
    } else {
      filer->writeBool(false);
      filer->writeInt16(1);
      filer->writeBool(c.dependentInFile);
    }
    // Written even without a block, as a null reference, because the reader expects the field in
    // any case.
    filer->writeHardPointerRef(c.withXrefBlock ? m_a : OdDbObjectId());
    filer->rewind();

    // The loop variable refers into the array, so the difference of the addresses is the number of
    // the case and the names run from T0 to T3. The read then replaces them, and "X" comes up
    // three times: reading a name does not check for duplicates.
    const OdDbObjectId target = addPlain(m_table, (std::string("T") + std::to_string(&c - cases)).c_str());
    OdDbSymbolTableRecordPtr record = target.fetchObject(OdDb::kForWrite);
    // eObjectWasErased tells what became of the record and does not mean a broken stream: its name
    // and dependence have been read, as the next checks show.
    EXPECT_EQ(record->readDwgFields(filer), c.result);
    EXPECT_EQ(narrow(record->recordName()), c.name);
    EXPECT_EQ(record->isDependent(), c.dependentAfter);
    // The resolved bit of the file survives only on records that were never dependent.
    EXPECT_EQ(record->isResolved(), !c.dependentInFile && c.version <= OdDb::kDwgVersionR2004);
    EXPECT_EQ(target.isErasedOrMissing(), c.result == eObjectWasErased);
    const OdUInt8 flags = OdDbSymbolTableRecordImpl::getImpl(record)->flagsValue();
    if (c.version <= OdDb::kDwgVersionR2004) {
      EXPECT_EQ(flags & OdDbSymbolTableRecordImpl::kReferenced, 0);
    }
  }
}

TEST_F(SymbolTableFilingTest, RecordDxfFieldOrder) {
  OdDbSymbolTableRecordPtr record = m_a.fetchObject(OdDb::kForWrite);
  // 0x41 is the bits 0x40 and 0x01. Group 70 comes out as 1 below, so the higher bit does not go
  // into the DXF data.
  OdDbSymbolTableRecordImpl::getImpl(record)->setFlagsValue(0x41);
  struct Case {
    OdDb::DwgVersion version;
    bool r12;
  };
  for (const Case& c :
       {Case{OdDb::kDwgVersionR2004, false}, Case{OdDb::kDwgVersionR2007, false}, Case{OdDb::kDwgVersionR12, true}}) {
    SCOPED_TRACE(c.version);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    if (c.r12) {
      record->writeDxfFieldsR12(filer);
      // R12 gets the name and the flags only, with no handle, owner or subclass marker.
      EXPECT_EQ(dumpLines(filer->dump()), (std::vector<std::string>{"wrString 2 \"A\"", "wrInt16 70 1"}));
      continue;
    }
    record->writeDxfFields(filer);
    // The owner is the table and the subclass marker appears twice in a row. Both of them belong
    // to the expected order.
    EXPECT_EQ(dumpLines(filer->dump()),
              (std::vector<std::string>{"wrHandle 5 " + idText(m_a), ref("wrObjectId 330", m_table->ownId()),
                                        "wrString 100 \"AcDbSymbolTableRecord\"",
                                        "wrString 100 \"AcDbSymbolTableRecord\"", "wrString 2 \"A\"", "wrInt16 70 1"}))
        << filer->dump();
  }
  // An empty name is accepted on a loose record but cannot be written to DXF, so the call throws.
  OdDbSymbolTableRecordPtr unnamed(OdDbSymbolTableRecord::newPairedObject());
  auto filer = OdDbRecordingDxfFiler::createObject();
  EXPECT_EQ(codeOf([&] { unnamed->writeDxfFields(filer); }), eInvalidSymbolTableName);
}

// Hands out prepared records, one per record start of the stream.
class QueueController : public OdDbFilerController {
 public:
  std::vector<OdDbObjectPtr> queue;
  // Not owned. It must be set before the first read, as readOneObject uses it without a check.
  OdDbDxfFiler* filer = nullptr;
  OdDbObjectPtr readOneObject(OdUInt64) override {
    // Takes the group 0 that starts the record off the stream. Otherwise the table reader would
    // meet the same record start again.
    filer->nextGroupCode();
    filer->readString();  // the record's group 0
    // An empty queue gives a null object, so a test has to queue one record for each record start
    // it writes.
    if (queue.empty()) return OdDbObjectPtr();
    OdDbObjectPtr next = queue.front();
    queue.erase(queue.begin());
    return next;
  }
};

// Keeps the warnings as text, so a test can count them and look into them.
class WarningHost : public OdDbHostAppServices {
 public:
  void warnObject(const OdString& text) override { warnings.push_back(narrow(text)); }
  std::vector<std::string> warnings;
};

TEST_F(SymbolTableFilingTest, DxfTableReadAddsRecordsAndReportsADuplicate) {
  // Host and controller live on this stack. The database is separated from the host again at the
  // end of the test.
  OdStaticRxObject<WarningHost> host;
  m_db->impl()->setHostAppServices(&host);
  OdStaticRxObject<QueueController> controller;
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  controller.filer = filer;
  filer->attachController(&controller);
  filer->writeString(2, wide("SYMBOL_TABLE_RECORD"));
  filer->writeString(100, wide("AcDbSymbolTable"));
  // The count says 2 although three records follow, and the third is still read: it is the one
  // that causes the warning.
  filer->writeInt16(70, 2);
  for (const char* name : {"X", "Y", "x"}) {
    // The stream holds only the start of each record. The record itself, with its name, comes from
    // the queue, which therefore has to be in the same order.
    filer->writeString(0, wide("RECORD"));
    controller.queue.push_back(OdDbObjectPtr(newPlainRecord(name)));
  }
  filer->writeString(0, wide("ENDTAB"));
  filer->writeString(0, wide("AFTER"));
  filer->rewind();

  OdDbSymbolTablePtr target = residentTable();
  // The duplicate "x" does not make the read fail. It is left out with one warning, and "X" and
  // "Y" stay.
  EXPECT_EQ(target->readDxf(filer), eOk);
  EXPECT_EQ(OdDbSymbolTableImpl::getImpl(target)->itemCount(), 2u);
  EXPECT_FALSE(target->lookupId(wide("X")).isNull());
  EXPECT_FALSE(target->lookupId(wide("Y")).isNull());
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_NE(host.warnings[0].find("Duplicate record name \"x\""), std::string::npos) << host.warnings[0];
  // The reader stops right after the end of the table.
  EXPECT_EQ(filer->nextGroupCode(), 0);
  EXPECT_EQ(narrow(filer->readString()), "AFTER");

  // A table whose data ends before "ENDTAB" is refused.
  auto broken = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  // The queue is empty by now, and this stream has no record start either, so the missing end is
  // the only thing wrong with it.
  broken->attachController(&controller);
  broken->writeString(100, wide("AcDbSymbolTable"));
  broken->writeInt16(70, 0);
  broken->rewind();
  EXPECT_EQ(residentTable()->readDxf(broken), eBadDxfSequence);
  m_db->impl()->setHostAppServices(nullptr);
}

TEST_F(SymbolTableFilingTest, DxfFieldsReadBackIgnoringTheCount) {
  auto filer = OdDbRecordingDxfFiler::createObject();
  m_table->writeDxfFields(filer);
  // Field reading ends at a group 0, so the stream needs one after the fields.
  filer->writeString(0, wide("ENDTAB"));
  filer->rewind();
  // The name of group 2 comes first and is the reader's; the object part follows.
  filer->nextGroupCode();
  OdDbSymbolTablePtr target = residentTable();
  EXPECT_EQ(target->readDxfFields(filer), eOk);
  // Reading the fields leaves the "ENDTAB" group for the caller, while readDxf above takes it as
  // well.
  EXPECT_EQ(filer->nextGroupCode(), 0);
  // The written count was 2. It creates no items, because records come only from their own entries
  // in the stream.
  EXPECT_EQ(OdDbSymbolTableImpl::getImpl(target)->itemCount(), 0u);
}

}  // namespace

}  // namespace database_symbol_table_test

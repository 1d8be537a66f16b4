// Groups: naming in the owner dictionary, membership and the member reactor links, and filing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbGroup.h"
#include "database/nongraphical/OdDbGroupImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_group_test {

using symtest::codeOf;
using symtest::narrow;
using symtest::wide;

// Runs groups against a new database per test, with placeholder objects as members and one
// dictionary as the owner of named groups. The fixture keeps only the database and the
// dictionary's id, so each test opens the dictionary in the mode it needs. Effects that belong to
// closing a group are checked after its pointer is set to null, and the group is then reopened
// through an id saved beforehand. Tests that need a state appendEntity would not produce write to
// the implementation object or to the id stub directly.
class GroupTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A fatal failure here keeps the test body from running, so no test creates a group without a
    // class descriptor.
    ASSERT_NE(OdDbGroup::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    OdDbDictionaryPtr groups = OdDbDictionary::createObject();
    m_groupsId = m_db->addObjectToDatabase(groups);
  }
  void TearDown() override {
    // The database is let go before the base fixture takes down what SetUp started first.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // A closed resident object that can be a member.
  OdDbObjectId newMember() {
    // A placeholder is not an entity. Appending accepts it all the same, but an audit reports it,
    // which the audit test relies on.
    OdDbObjectPtr member(OdDbPlaceHolder::newPairedObject());
    return m_db->addObjectToDatabase(member);
  }
  // A group under the name in the group dictionary (closed again), still open for write.
  OdDbGroupPtr namedGroup(const char* name) {
    OdDbGroupPtr group = OdDbGroup::createObject();
    // The dictionary pointer is a temporary and is released at the end of this statement, so a
    // test can open the dictionary again while it still holds the group.
    groups(OdDb::kForWrite)->putEntry(wide(name), group);
    return group;
  }
  OdDbDictionaryPtr groups(OdDb::OpenMode mode = OdDb::kForRead) const {
    return OdDbDictionaryPtr::cast(m_groupsId.fetchObjectOrThrow(mode));
  }
  // The second argument lets erased members be opened too; without it, an erased member that still
  // carries the link could not be inspected. An id that yields no object counts as not linked.
  static bool holdsReactor(const OdDbObjectId& memberId, const OdDbObjectId& groupId) {
    OdDbObjectPtr member = memberId.fetchObject(OdDb::kForRead, true);
    return !member.isNull() && member->holdsPersistentReactor(groupId);
  }

  OdDbDatabasePtr m_db;
  OdDbObjectId m_groupsId;
};

TEST_F(GroupTest, NameComesFromTheOwnerDictionary) {
  OdDbGroupPtr loose = OdDbGroup::createObject();
  // The name of an ownerless group looks anonymous while the anonymous flag is still false: name
  // and flag are separate state.
  EXPECT_EQ(narrow(loose->groupName()), "*A");
  EXPECT_TRUE(loose->isSelectable());
  EXPECT_FALSE(loose->isAnonymous());
  // Without a dictionary owner there is nothing to rename.
  EXPECT_EQ(codeOf([&] { loose->setGroupName(wide("X")); }), eInvalidOwnerObject);

  OdDbGroupPtr group = namedGroup("DOORS");
  EXPECT_EQ(narrow(group->groupName()), "DOORS");
  group->setGroupName(wide("WINDOWS"));
  EXPECT_EQ(narrow(group->groupName()), "WINDOWS");
  EXPECT_FALSE(group->isAnonymous());

  // The dictionary gives an anonymous key its unique form.
  group->setGroupName(wide("*X"));
  EXPECT_TRUE(group->isAnonymous());
  const std::string anonymous = narrow(group->groupName());
  // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
  // name is the dictionary's choice and is left open.
  EXPECT_EQ(anonymous.rfind("*", 0), 0u) << anonymous;
  // Renaming moves the entry instead of adding a second one, so the former key must be gone.
  EXPECT_FALSE(groups()->hasName(wide("WINDOWS")));
  // An anonymous group keeps its name when given another anonymous one.
  group->setGroupName(wide("*Y"));
  EXPECT_EQ(narrow(group->groupName()), anonymous);
  EXPECT_TRUE(group->isAnonymous());
}

TEST_F(GroupTest, AppendingLinksTheMemberAndRefusesDuplicates) {
  const OdDbObjectId a = newMember();
  const OdDbObjectId b = newMember();
  OdDbGroupPtr group = namedGroup("G");
  group->appendEntity(a);
  group->appendEntity(b);
  EXPECT_TRUE(holdsReactor(a, group->ownId()));
  EXPECT_TRUE(holdsReactor(b, group->ownId()));
  EXPECT_EQ(codeOf([&] { group->appendEntity(a); }), eEntityAlreadyInGroup);
  // The refused append must leave the list as it was, with two ids and not three.
  EXPECT_EQ(group->allEntityIds().size(), 2u);
  EXPECT_TRUE(group->hasEntity(b));
  EXPECT_FALSE(group->hasEntity(OdDbObjectId()));
}

// A group long enough to answer from its index answers as a short one does.
TEST_F(GroupTest, ALongGroupRefusesEachMemberTwiceAndKeepsItsOrder) {
  OdDbGroupPtr group = namedGroup("LONG");
  std::vector<OdDbObjectId> members;
  for (int i = 0; i < 40; ++i) {
    members.push_back(newMember());
    group->appendEntity(members.back());
  }
  // The second pass starts only when all 40 members are in, so each lookup and each refusal runs
  // against the full list.
  for (const OdDbObjectId& member : members) {
    EXPECT_TRUE(group->hasEntity(member));
    EXPECT_EQ(codeOf([&] { group->appendEntity(member); }), eEntityAlreadyInGroup);
  }
  const OdArray<OdDbObjectId> listed = group->allEntityIds();
  ASSERT_EQ(listed.size(), members.size());
  // Whatever index serves the lookups, the listed order stays the order of appending.
  for (unsigned i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], members[i]);
  EXPECT_FALSE(group->hasEntity(newMember()));
  EXPECT_FALSE(group->hasEntity(OdDbObjectId()));
  // A repairing audit leaves a null id in a member's place: the member may then join again, at the end.
  OdDbGroupImpl::getImpl(group)->m_entityIds.set(5, OdDbObjectId());
  // The slot was overwritten without going through appendEntity, so these answers must follow the
  // array as it now stands: null is found because slot 5 holds it, and the former member is not.
  EXPECT_TRUE(group->hasEntity(OdDbObjectId()));
  EXPECT_FALSE(group->hasEntity(members[5]));
  group->appendEntity(members[5]);
  // Overwriting slot 5 kept the length at 40, so the new entry lands at index 40 and the empty
  // slot is not reused.
  EXPECT_EQ(group->allEntityIds()[40], members[5]);
}

TEST_F(GroupTest, ErasingTheGroupUnlinksItsMembersOnClose) {
  const OdDbObjectId member = newMember();
  OdDbGroupPtr group = namedGroup("G");
  const OdDbObjectId groupId = group->ownId();
  group->appendEntity(member);
  // Closes the group, so that it can be opened again for write through its id below.
  group = nullptr;
  ASSERT_TRUE(holdsReactor(member, groupId));

  OdDbObjectPtr object;
  ASSERT_EQ(groupId.openObject(object, OdDb::kForWrite), eOk);
  ASSERT_EQ(object->setErasedState(true), eOk);
  // The erase is followed by a close before the link is checked, because the members are unlinked
  // at that point.
  object = nullptr;
  EXPECT_FALSE(holdsReactor(member, groupId));
}

// Restoring an erased group links its members again, erased members included.
TEST_F(GroupTest, RestoringTheGroupLinksItsMembersAgain) {
  // With undo recorded an erased object stays in memory, as in a drawing read from a file.
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  const OdDbObjectId member = newMember();
  const OdDbObjectId erasedMember = newMember();
  OdDbGroupPtr group = namedGroup("G");
  const OdDbObjectId groupId = group->ownId();
  group->appendEntity(member);
  group->appendEntity(erasedMember);
  group = nullptr;
  {
    // The member is erased and closed in its own scope, before the group itself is touched.
    OdDbObjectPtr object = erasedMember.fetchObjectOrThrow(OdDb::kForWrite);
    ASSERT_EQ(object->setErasedState(true), eOk);
  }
  // The order matters: the first pass erases the group and the second restores it.
  for (const bool erase : {true, false}) {
    SCOPED_TRACE(erase ? "erased" : "restored");
    OdDbObjectPtr object;
    // The last argument allows an erased object to be opened, which the restoring pass needs.
    ASSERT_EQ(groupId.openObject(object, OdDb::kForWrite, true), eOk);
    ASSERT_EQ(object->setErasedState(erase), eOk);
    object = nullptr;
    EXPECT_EQ(holdsReactor(member, groupId), !erase);
    // This member stays erased in both passes, yet its link has to follow the group's state just
    // as the live member's does.
    EXPECT_EQ(holdsReactor(erasedMember, groupId), !erase);
  }
}

// After a load an anonymous group without members leaves its dictionary; a named empty group and
// an anonymous group with a member stay.
TEST_F(GroupTest, LoadTakesOutOnlyEmptyAnonymousGroups) {
  struct Case {
    const char* name;
    bool withMember;
    bool stays;
  };
  const Case cases[] = {{"*A", false, false}, {"*A", true, true}, {"NAMED", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.withMember ? " with a member" : " empty"));
    OdDbGroupPtr group = namedGroup(c.name);
    if (std::string(c.name) == "*A") group->setGroupName(wide("*A"));
    if (c.withMember) group->appendEntity(newMember());
    // The id is taken while the group is open, since the pointer is dropped before the dictionary
    // is asked.
    const OdDbObjectId id = group->ownId();
    // Sets the flag by hand from the first character of the name, so that the upgrade step finds
    // the state under test without a real load.
    OdDbGroupImpl::getImpl(group)->m_isAnonymous = c.name[0] == '*';
    OdDbGroupImpl::getImpl(group)->upgradeAfterLoad(group, 0, OdDb::kDwgVersionR2004);
    group = nullptr;
    // Looks the group up by id because the dictionary may have changed an anonymous key.
    EXPECT_EQ(groups()->hasId(id), c.stays);
  }
}

TEST_F(GroupTest, DwgFilingDropsErasedMembersOnlyForFiles) {
  const OdDbObjectId live = newMember();
  const OdDbObjectId erased = newMember();
  OdDbGroupPtr group = namedGroup("G");
  group->setDescription(wide("desc"));
  group->setSelectable(false);
  group->appendEntity(live);
  group->appendEntity(erased);
  // Only the stub is flagged, so the group's own list still holds both ids and the filer kind
  // alone decides what is written.
  erased.stub()->setFlags(OdDbIdStub::kErased);

  struct Case {
    OdDbFiler::FilerKind kind;
    std::vector<OdDbObjectId> expected;
  };
  const Case cases[] = {{OdDbFiler::kFileFiler, {live}}, {OdDbFiler::kCopyFiler, {live, erased}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    auto dwg = OdDbRecordingDwgFiler::createObject(c.kind);
    dwg->setDatabase(m_db);
    group->writeDwgFields(dwg);
    dwg->rewind();
    OdDbGroupPtr read = OdDbGroup::createObject();
    ASSERT_EQ(read->readDwgFields(dwg), eOk);
    // Reading must use up exactly what was written. A stored count of 2 followed by one id, for
    // example, would not come out even here.
    EXPECT_TRUE(dwg->atEnd());
    EXPECT_EQ(narrow(read->description()), "desc");
    // A new group is selectable, so false can only have come from the filed data.
    EXPECT_FALSE(read->isSelectable());
    EXPECT_FALSE(read->isAnonymous());
    const OdArray<OdDbObjectId> ids = read->allEntityIds();
    EXPECT_EQ(std::vector<OdDbObjectId>(ids.begin(), ids.end()), c.expected);
  }
}

TEST_F(GroupTest, DxfReadKeepsOneMemberPerEntity) {
  const OdDbObjectId a = newMember();
  const OdDbObjectId b = newMember();
  auto dxf = OdDbRecordingDxfFiler::createObject();
  dxf->writeString(100, wide("AcDbGroup"));
  dxf->writeString(300, wide("text"));
  dxf->writeInt16(70, 1);
  dxf->writeInt16(71, 0);
  dxf->writeObjectId(340, a);
  dxf->writeInt16(99, 7);  // passed over
  dxf->writeObjectId(340, b);
  // The repeated id is dropped and the first place kept: a, b, a is read as a, b. The unknown code
  // between the ids must not end the list.
  dxf->writeObjectId(340, a);
  dxf->rewind();
  OdDbGroupPtr group = OdDbGroup::createObject();
  ASSERT_EQ(group->readDxfFields(dxf), eOk);
  EXPECT_TRUE(dxf->atEnd());
  EXPECT_EQ(narrow(group->description()), "text");
  EXPECT_TRUE(group->isAnonymous());
  EXPECT_FALSE(group->isSelectable());
  const OdArray<OdDbObjectId> ids = group->allEntityIds();
  EXPECT_EQ(std::vector<OdDbObjectId>(ids.begin(), ids.end()), (std::vector<OdDbObjectId>{a, b}));

  // Without the subclass marker nothing more is read.
  auto bare = OdDbRecordingDxfFiler::createObject();
  bare->writeObjectId(340, a);
  bare->rewind();
  OdDbGroupPtr untouched = OdDbGroup::createObject();
  ASSERT_EQ(untouched->readDxfFields(bare), eOk);
  EXPECT_TRUE(untouched->allEntityIds().isEmpty());
}

TEST_F(GroupTest, DxfWriteLeavesOutErasedMembers) {
  const OdDbObjectId live = newMember();
  const OdDbObjectId erased = newMember();
  OdDbGroupPtr group = namedGroup("G");
  // The erased member goes first, so leaving it out is not the same as cutting off the end of the
  // list.
  group->appendEntity(erased);
  group->appendEntity(live);
  erased.stub()->setFlags(OdDbIdStub::kErased);
  auto dxf = OdDbRecordingDxfFiler::createObject();
  group->writeDxfFields(dxf);
  // With one live member the group's data fills exactly five lines. A second 340 line would push
  // the subclass marker out of tail[0].
  const std::vector<std::string> tail = symtest::lastLines(dxf->dump(), 5);
  ASSERT_EQ(tail.size(), 5u);
  EXPECT_EQ(tail[0], "wrString 100 \"AcDbGroup\"");
  EXPECT_EQ(tail[2], "wrInt16 70 0");
  EXPECT_EQ(tail[3], "wrInt16 71 1");
  EXPECT_EQ(tail[4].rfind("wrObjectId 340", 0), 0u);
  dxf->rewind();
  OdDbGroupPtr read = OdDbGroup::createObject();
  ASSERT_EQ(read->readDxfFields(dxf), eOk);
  const OdArray<OdDbObjectId> ids = read->allEntityIds();
  EXPECT_EQ(std::vector<OdDbObjectId>(ids.begin(), ids.end()), std::vector<OdDbObjectId>{live});
}

TEST_F(GroupTest, AuditEmptiesThePlaceOfAMemberThatIsNoEntity) {
  const OdDbObjectId stranger = newMember();  // not an entity
  const OdDbObjectId gone = newMember();
  for (bool fixing : {false, true}) {
    SCOPED_TRACE(fixing);
    OdDbGroupPtr group = namedGroup(fixing ? "FIX" : "CHECK");
    // The list is filled directly with an erased member, a non-entity and a null id, in slots 0, 1
    // and 2.
    OdDbGroupImpl::getImpl(group)->m_entityIds = OdArray<OdDbObjectId>();
    OdDbGroupImpl::getImpl(group)->m_entityIds.push_back(gone);
    OdDbGroupImpl::getImpl(group)->m_entityIds.push_back(stranger);
    OdDbGroupImpl::getImpl(group)->m_entityIds.push_back(OdDbObjectId());
    gone.stub()->setFlags(OdDbIdStub::kErased);  // erased members are passed over

    symtest::RecordingAuditInfo audit(fixing);
    group->auditObject(&audit);
    // One report for three slots: neither the erased member nor the null id counts as an error.
    ASSERT_EQ(audit.reports.size(), 1u);
    EXPECT_NE(audit.reports[0].find(symtest::idText(stranger)), std::string::npos) << audit.reports[0];
    EXPECT_EQ(audit.foundErrorTotal(), 1);
    EXPECT_EQ(audit.fixedErrorTotal(), fixing ? 1 : 0);
    const OdArray<OdDbObjectId> ids = OdDbGroupImpl::getImpl(group)->m_entityIds;
    // Fixing sets slot 1 to null instead of removing it, so the size stays 3 and the other members
    // keep their positions. Without fixing, the id is left in place.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1].isNull(), fixing);
  }
}

TEST_F(GroupTest, ACopyIsPutIntoItsNewDictionaryAsAnonymous) {
  OdDbIdMappingPtr mapping = OdDbIdMapping::newInstance();
  OdDbIdMapPair pair;
  OdDbGroupPtr copy = OdDbGroup::createObject();
  // Gives the copy an id, which the dictionary lookups below need.
  m_db->addObjectToDatabase(copy);
  OdDbObjectPtr notADictionary(OdDbPlaceHolder::newPairedObject());
  EXPECT_EQ(codeOf([&] { copy->attachToOwnerAfterCopy(pair, notADictionary, *mapping); }), eInvalidOwnerObject);
  // The refused owner must leave the copy unchanged, including its anonymous flag.
  EXPECT_FALSE(copy->isAnonymous());

  OdDbDictionaryPtr target = groups(OdDb::kForWrite);
  copy->attachToOwnerAfterCopy(pair, target, *mapping);
  EXPECT_TRUE(copy->isAnonymous());
  EXPECT_TRUE(target->hasId(copy->ownId()));
  const std::string name = narrow(target->nameOf(copy->ownId()));
  EXPECT_EQ(name.rfind("*A", 0), 0u) << name;
}

}  // namespace database_group_test

// The command stack: groups, lookups, running with notifications, removal and iterators.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/services/ExSystemServices.h"
#include "runtime/editor/OdEdCancel.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace runtime_command_stack_test {

namespace {

using dbtest::narrow;

// Drives the registered command stack through adding, lookup, running, removal and iteration. The
// fixture starts the object runtime before each test and stops it afterwards, so a test begins
// with a fresh log and the stack that the runtime provides. Command functions and reactors append
// to this one shared log as they are called, which lets a test check the order of events by
// comparing the whole log with an expected list. The log is a function-local static that outlives
// a test, so set-up has to clear it, and a test clears it again when its preparation has already
// added entries.
std::vector<std::string>& stackLog() {
  static std::vector<std::string> log;
  return log;
}

void doNothing(OdEdCommandContext*) { stackLog().push_back("ran"); }
// Leaves the command by OdEdCancel, which the stack reports to reactors as cancelled; the OdError
// thrown by the next function is reported as failed.
void cancel(OdEdCommandContext*) { throw OdEdCancel(); }
void fail(OdEdCommandContext*) { throw OdError(eInvalidInput); }

// Turns each notification into one log entry made of the tag, the event, a space and the global
// name. With tag "1 " and command OK a start reads "1 starting OK"; with the default empty tag it
// reads "starting OK".
class RecordingStackReactor : public OdEdCommandStackReactor {
 public:
  std::string tag;
  // Not owned. When set, this reactor is detached from inside the starting notification, while the
  // stack is still going through its reactors.
  OdEdCommandStackReactor* detachOnStart = nullptr;
  void note(const char* what, OdEdCommand* c) {
    stackLog().push_back(tag + what + " " + narrow(c->commandGlobalName()));
  }
  void noteCommandAdded(OdEdCommand* c) override { note("added", c); }
  void noteCommandRemoving(OdEdCommand* c) override { note("removing", c); }
  void noteCommandStarting(OdEdCommand* c, OdEdCommandContext*) override {
    note("starting", c);
    if (detachOnStart) registeredCommands()->detachReactor(detachOnStart);
  }
  void noteCommandFinished(OdEdCommand* c, OdEdCommandContext*) override { note("finished", c); }
  void noteCommandCancelled(OdEdCommand* c, OdEdCommandContext*) override { note("cancelled", c); }
  void noteCommandFailed(OdEdCommand* c, OdEdCommandContext*) override { note("failed", c); }
};

OdString s(const char* text) { return OdString(text); }

class CommandStackTest : public ::testing::Test {
 protected:
  // The runtime is given the address of this object, so it is a static that stays alive across
  // every start and stop in the process.
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> sv;
    return sv;
  }
  void SetUp() override {
    stackLog().clear();
    ASSERT_TRUE(startObjectRuntime(&services()));
    stack = registeredCommands();
    ASSERT_FALSE(stack.isNull());
  }
  void TearDown() override {
    // Drops the fixture's reference first, so that it does not hold the stack while the runtime
    // shuts down.
    stack = nullptr;
    stopObjectRuntime();
  }
  // Exceptions from the stack pass straight through, which the duplicate name test relies on.
  void add(const char* group, const char* global, const char* local, OdUInt32 flags = 0,
           OdEdCommandFunction f = doNothing) {
    stack->addCommandFunction(s(group), s(global), s(local), flags, f);
  }
  // Bits 3 accept a match on either the global or the local name. A miss comes back as "none", so
  // found and missing commands can be compared in the same way.
  std::string foundGroup(const char* name, int bits = 3) {
    OdEdCommandPtr c = stack->findCommand(s(name), bits);
    return c ? narrow(c->commandGroupName()) : "none";
  }
  OdEdCommandStackPtr stack;
};

TEST_F(CommandStackTest, DuplicateNamesInAGroupAreRefused) {
  add("Draw", "LINE", "LINE");
  try {
    // Names are compared without regard to case, so "line" collides with the existing "LINE"
    // although its local name is free.
    add("Draw", "line", "other");
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eDuplicateKey);
  }
  try {
    add("Draw", "LINE2", "line");  // local name taken: the global entry is taken back
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eDuplicateKey);
  }
  // Bit 1 searches global names, so an entry left behind by the refused add would be found here.
  EXPECT_TRUE(stack->findCommand(s("LINE2"), 1).isNull());
  EXPECT_EQ(narrow(stack->findCommand(s("line"))->commandLocalName()), "LINE");
}

TEST_F(CommandStackTest, LookupWalksGroupsMostRecentFirst) {
  add("Old", "LINE", "LINE");
  // Both groups may hold the same name, since uniqueness applies within a group. The newer group
  // answers until the older one is moved to the top.
  add("New", "line", "line");
  EXPECT_EQ(foundGroup("Line"), "New");
  EXPECT_EQ(stack->moveGroupToTop(s("Old")), eOk);
  EXPECT_EQ(foundGroup("Line"), "Old");
  EXPECT_EQ(stack->moveGroupToTop(s("Missing")), eKeyNotFound);
  // Naming a group confines the search to it: "New" answers although "Old" is now on top, and an
  // unknown group gives null instead of falling back to the others.
  OdEdCommandPtr inGroup = stack->findCommand(s("LINE"), 3, s("New"));
  EXPECT_EQ(narrow(inGroup->commandGroupName()), "New");
  EXPECT_TRUE(stack->findCommand(s("LINE"), 3, s("Missing")).isNull());
}

TEST_F(CommandStackTest, FlaggedCommandYieldsToAnOlderGroup) {
  add("Base", "ARC", "ARC");
  // Being newer, Plugin would normally win. The flag makes the search go on to Base, yet the
  // flagged command is still the answer once no other group offers the name.
  add("Plugin", "ARC", "ARC", kOdEdCommandYieldsToLater);
  EXPECT_EQ(foundGroup("ARC"), "Base");
  stack->removeGroup(s("Base"));
  EXPECT_EQ(foundGroup("ARC"), "Plugin");
}

TEST_F(CommandStackTest, LookupBits) {
  add("G", "FIRST", "SECOND");
  add("G", "SECOND", "THIRD");
  struct Case {
    const char* name;
    int bits;
    const char* global;
  };
  // SECOND is the local name of one command and the global name of the other, so the bits decide
  // the result: 1 finds the global match, 2 the local one. With 3 the command FIRST, which was
  // added earlier, wins through its local name. A null global means that no match is expected.
  const Case cases[] = {{"SECOND", 3, "FIRST"}, {"SECOND", 1, "SECOND"}, {"SECOND", 2, "FIRST"},
                        {"THIRD", 1, nullptr},  {"THIRD", 2, "SECOND"},  {"FIRST", 2, nullptr}};
  for (const Case& c : cases) {
    OdEdCommandPtr found = stack->findCommand(s(c.name), c.bits);
    EXPECT_EQ(found ? narrow(found->commandGlobalName()) : std::string("none"), c.global ? c.global : "none")
        << c.name << " bits " << c.bits;
  }
  OdEdCommandPtr second = stack->findCommand(s("SECOND"), 1);
  second->setLookupExclusion(true);
  // The exclusion mark counts when bit 8 is passed; the same lookup without that bit still finds
  // the command.
  EXPECT_TRUE(stack->findCommand(s("SECOND"), 1 | 8).isNull());
  EXPECT_FALSE(stack->findCommand(s("SECOND"), 1).isNull());
}

TEST_F(CommandStackTest, RunningNotifiesAround) {
  OdStaticRxObject<RecordingStackReactor> reactor;
  stack->attachReactor(&reactor);
  // Attaching the same reactor again is ignored. A second entry would double each line in the
  // expected log.
  stack->attachReactor(&reactor);
  EXPECT_EQ(stack->reactorList().lengthOf(), 1u);
  add("G", "OK", "OK");
  add("G", "CANCEL", "CANCEL", 0, cancel);
  add("G", "FAIL", "FAIL", 0, fail);
  // The reactor is already attached while commands are added, so the "added" entries have to be
  // cleared first.
  stackLog().clear();
  stack->runCommandByName(s("ok"), nullptr);
  // The exception still reaches the caller after the reactors have been told, so a caller sees
  // both the notification and the throw.
  EXPECT_THROW(stack->runCommandByName(s("cancel"), nullptr), OdEdCancel);
  EXPECT_THROW(stack->runCommandByName(s("fail"), nullptr), OdError);
  // An unknown name neither throws nor notifies, hence the expected log has no entry for it.
  stack->runCommandByName(s("unknown"), nullptr);
  EXPECT_EQ(stackLog(), (std::vector<std::string>{"starting OK", "ran", "finished OK", "starting CANCEL",
                                                  "cancelled CANCEL", "starting FAIL", "failed FAIL"}));
  // The reactor is a local object that dies before TearDown runs, so the stack must let go of it
  // here.
  stack->detachReactor(&reactor);
}

TEST_F(CommandStackTest, ReactorDetachedDuringAPassIsSkipped) {
  OdStaticRxObject<RecordingStackReactor> first;
  OdStaticRxObject<RecordingStackReactor> second;
  first.tag = "1 ";
  second.tag = "2 ";
  // The first reactor removes the second during the starting pass, before its turn comes. The
  // second must then get neither that call nor the later finished one.
  first.detachOnStart = &second;
  add("G", "OK", "OK");
  stack->attachReactor(&first);
  stack->attachReactor(&second);
  stackLog().clear();
  stack->runCommandByName(s("OK"), nullptr);
  EXPECT_EQ(stackLog(), (std::vector<std::string>{"1 starting OK", "ran", "1 finished OK"}));
  stack->detachReactor(&first);
}

TEST_F(CommandStackTest, RemovingCommandsAndGroups) {
  OdStaticRxObject<RecordingStackReactor> reactor;
  add("Solo", "ONLY", "ONLY");
  add("Pair", "A", "A");
  add("Pair", "B", "B");
  // Attached after the adds, so the log holds removals alone.
  stack->attachReactor(&reactor);
  stack->removeCommandByName(s("Solo"), s("only"));
  EXPECT_EQ(stack->moveGroupToTop(s("Solo")), eKeyNotFound);  // the empty group went
  // Both cases give the same error for different reasons: Solo no longer exists, while Pair exists
  // but has no command ONLY.
  for (const char* group : {"Solo", "Pair"}) {
    try {
      stack->removeCommandByName(s(group), s("ONLY"));
      ADD_FAILURE() << group;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
  stack->removeGroup(s("Pair"));
  stack->removeGroup(s("Pair"));  // ignored
  EXPECT_EQ(stackLog(), (std::vector<std::string>{"removing ONLY", "removing A", "removing B"}));
  EXPECT_TRUE(stack->findCommand(s("A")).isNull());
  stack->detachReactor(&reactor);
}

TEST_F(CommandStackTest, Iterators) {
  for (const char* group : {"G1", "G2", "G3"}) {
    add(group, (std::string(group) + "a").c_str(), (std::string(group) + "a").c_str());
    add(group, (std::string(group) + "b").c_str(), (std::string(group) + "b").c_str());
  }
  std::vector<std::string> all;
  // Iteration follows the order in which groups and commands were added, the opposite of lookup,
  // which starts at the newest group.
  for (OdRxIteratorPtr it = stack->allCommandsIterator(); !it->isDone(); it->advance())
    all.push_back(narrow(OdEdCommandPtr(it->currentObject())->commandGlobalName()));
  EXPECT_EQ(all, (std::vector<std::string>{"G1a", "G1b", "G2a", "G2b", "G3a", "G3b"}));

  int groups = 0;
  for (OdRxIteratorPtr it = stack->groupIterator(); !it->isDone(); it->advance()) ++groups;
  EXPECT_EQ(groups, 3);

  std::vector<std::string> inGroup;
  // The group name is matched without regard to case, so "g2" finds G2.
  for (OdRxIteratorPtr it = stack->groupCommandIterator(s("g2")); !it->isDone(); it->advance())
    inGroup.push_back(narrow(OdEdCommandPtr(it->currentObject())->commandGlobalName()));
  EXPECT_EQ(inGroup, (std::vector<std::string>{"G2a", "G2b"}));
  try {
    // An unknown group raises an error here and does not yield an empty iterator.
    stack->groupCommandIterator(s("Missing"));
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidKey);
  }
}

TEST_F(CommandStackTest, FunctionCommandWithoutFunction) {
  // Creating a command without a function succeeds; the error comes when it is run. The command is
  // run directly, without the stack.
  OdEdCommandPtr c = makeFunctionCommand(s("G"), s("X"), s("Y"), 0, nullptr, nullptr);
  try {
    c->runCommand(nullptr);
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
}

}  // namespace

}  // namespace runtime_command_stack_test

// The commands of the group "DynamicBlocks", run through a scripted host: what they ask, what they
// print and what they do to the selected dynamic block references.

#include <gtest/gtest.h>

#include <numbers>

#include "dynblocks/representation/OdDbDynBlockCommands.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"
#include "tests/dynblocks/ScriptedCommandContext.h"

namespace dynblocks_commands_test {

using dyntest::idsOf;
using dyntest::indices;
using dyntest::make;
using dyntest::open;

// Adds the command module and a scripted host to the dynamic reference fixture. A test fills
// m_io->selected and m_io->answers, calls run, then reads m_io->requests and m_io->messages. A
// recorded request reads as prompt, options and default, separated by bars.
class DynamicBlockCommandsTest : public dyntest::DynamicReferenceFixture {
 public:
  void SetUp() override {
    DynamicReferenceFixture::SetUp();
    // The commands can be found only while this module is loaded, so a failed load ends SetUp
    // before the scripted objects are made.
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("ExDynamicBlocks")), false).isNull());
    m_io = OdRxObjectImpl<dyntest::ScriptedUserIO>::createObject();
    m_context = OdRxObjectImpl<dyntest::ScriptedContext>::createObject();
    m_context->io = m_io.get();
    m_context->database = m_db.get();
  }
  void TearDown() override {
    // The scripted objects are released before any module is dropped, and ExDynamicBlocks goes
    // before GripPoints, the same order stopRuntime uses.
    m_context = nullptr;
    m_io = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
    dynamicLinker()->dropModule(OdString(OD_T("GripPoints")));
    DynamicReferenceFixture::TearDown();
  }

  // Line a (0,0)-(10,0) stretched by "Width" (0 to 10) and turned by "Angle"; the reference is
  // inserted at (100, 0).
  void buildDoor() {
    m_a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    OdSmartPtr<OdDbBlockLinearParameter> width = make<OdDbBlockLinearParameter>();
    width->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    auto* widthImpl = static_cast<OdDbBlockLinearParameterImpl*>(OdDbObjectImpl::getImpl(width.get()));
    widthImpl->m_distanceName = OdString(OD_T("Width"));
    widthImpl->m_distanceDescription = OdString(OD_T("door width"));
    // The parameter is added first because the action's connections below need the node id that
    // addNode returns.
    const OdInt32 widthId = addNode(width);
    auto stretch = make<OdDbBlockStretchAction>();
    stretch->setSelectionSet(idsOf({m_a}));
    // Only index 1, the end point, is stretched, so the start stays at the origin and the line's
    // end x equals Width.
    stretch->addStretchEntity(m_a, indices({1}));
    // The action takes its offset from how far the parameter's end point has moved: Width going
    // from 10 to 14 gives DeltaX 4 and DeltaY 0, which carries the end to (14,0,0).
    stretch->connectTo(OdString(OD_T("DeltaX")), widthId, OdString(OD_T("EndXDelta")));
    stretch->connectTo(OdString(OD_T("DeltaY")), widthId, OdString(OD_T("EndYDelta")));
    m_graph->linkNodes(widthId, addNode(stretch));
    auto angle = make<OdDbBlockRotationParameter>();
    angle->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    angle->setAngleDefinitionPoint(OdGePoint3d(10, 0, 0));
    static_cast<OdDbBlockRotationParameterImpl*>(OdDbObjectImpl::getImpl(angle.get()))->m_angleName =
        OdString(OD_T("Angle"));
    // No action is linked to this node, so a change of Angle shows in the property value and not
    // in line a.
    addNode(angle);
    insert();
    // An insertion point away from the origin keeps block and drawing coordinates apart: mixing
    // them up would put x off by 100.
    open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite)->assignPosition(OdGePoint3d(100, 0, 0));
  }

  void run(const char* name) {
    OdEdCommandPtr command = registeredCommands()->findCommand(OdString(name));
    // A missing command ends only this helper, not the calling test, whose later checks then fail
    // on the empty logs.
    ASSERT_FALSE(command.isNull()) << name;
    EXPECT_EQ(command->commandGroupName(), OdString(OD_T("DynamicBlocks")));
    command->runCommand(m_context.get());
  }

  // An entity that is no block reference, and a reference of an ordinary block.
  std::vector<OdDbObjectId> others() {
    OdDbLinePtr line = OdDbLine::createObject();
    const OdDbObjectId lineId =
        open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(line.get());
    OdSmartPtr<OdDbBlockTableRecord> plain = OdDbBlockTableRecord::newInstance();
    // The counter gives each call in a test its own block name, PLAIN1 then PLAIN2, because some
    // tests call this twice on the same database.
    plain->setRecordName(OdString(OD_T("PLAIN")) + OdString(std::to_string(++m_plainBlocks).c_str()));
    const OdDbObjectId plainId = open<OdDbBlockTable>(m_db->idOfBlockTable(), OdDb::kForWrite)->addRecord(plain.get());
    OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(plainId);
    return {lineId, open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get())};
  }

  OdSmartPtr<dyntest::ScriptedUserIO> m_io;
  OdSmartPtr<dyntest::ScriptedContext> m_context;
  OdDbObjectId m_a;
  int m_plainBlocks = 0;
};

// The names are looked up before the drop, after it and after a reload, so a command left behind
// by the stopped module, or one registered only on the first load, would fail here. The reload
// also leaves the module in place for TearDown.
TEST_F(DynamicBlockCommandsTest, TheModuleRegistersTheSixCommandsWhileItRuns) {
  const char* names[] = {"ListProperties",        "BlockMove", "ModifyProperties", "ResetBlock", "ConvertToStaticBlock",
                         "PrintDynamicBlockNames"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    OdEdCommandPtr command = registeredCommands()->findCommand(OdString(name));
    ASSERT_FALSE(command.isNull());
    EXPECT_EQ(command->commandLocalName(), OdString(name));
    EXPECT_EQ(command->commandFlags(), 0u);
  }
  dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
  for (const char* name : names) EXPECT_TRUE(registeredCommands()->findCommand(OdString(name)).isNull()) << name;
  // Started again, it registers them again.
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("ExDynamicBlocks")), false).isNull());
  EXPECT_FALSE(registeredCommands()->findCommand(OdString(OD_T("BlockMove"))).isNull());
}

TEST_F(DynamicBlockCommandsTest, ListPropertiesPrintsEachPropertyOfTheDynamicReferencesOnly) {
  buildDoor();
  ASSERT_TRUE(property("Angle")->setValue(OdResBuf::newWithDouble(40, std::numbers::pi / 4).get()));
  m_io->selected = others();
  // The dynamic reference comes last, so the command has to pass over the line and the ordinary
  // reference and carry on.
  m_io->selected.push_back(m_referenceId);
  run("ListProperties");
  ASSERT_EQ(m_io->requests.size(), 1u);
  EXPECT_EQ(m_io->requests[0], "Select dynamic block reference:|0|");
  // Each parameter is followed by its own Origin. Angle and Origin have no description, which
  // leaves two spaces after the comma, and pi/4 is printed in radians with its 45 degrees behind
  // it.
  const std::vector<std::string> expected = {"Width (v,w), door width = 10", "Origin (h,w),  = {0,0,0}",
                                             "Angle (v,w),  = 0.785398 (45\u00b0)", "Origin (h,w),  = {0,0,0}"};
  EXPECT_EQ(m_io->messages, expected);

  // Nothing dynamic selected: nothing printed.
  m_io->messages.clear();
  m_io->selected = others();
  run("ListProperties");
  EXPECT_TRUE(m_io->messages.empty());
}

TEST_F(DynamicBlockCommandsTest, ModifyPropertiesSetsTheChosenEditableProperty) {
  buildDoor();
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    double width;
    const char* last;  // the last line printed
  };
  // The cases build on one another: the first sets the width to 14 and the others must leave it
  // there. Just two properties are offered, Width and Angle, so 3 and 0 both fall outside the list
  // and its last line stays the last one printed.
  const Case cases[] = {
      {"a new width", {"1", "14"}, 14.0, "Value set successfully"},
      {"a number past the list asks nothing more", {"3"}, 14.0, "2. Angle,  = 0"},
      {"a number below it neither", {"0"}, 14.0, "2. Angle,  = 0"},
      {"an empty answer ends the step quietly", {"1", ""}, 14.0, "Width = 14"},
      {"a width the parameter refuses", {"1", "0"}, 14.0, "Value set failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_io->messages.clear();
    m_io->requests.clear();
    m_io->selected = {m_referenceId};
    m_io->answers.assign(c.answers.begin(), c.answers.end());
    run("ModifyProperties");
    ASSERT_GE(m_io->messages.size(), 2u);
    // Only the start of the line is compared, since the value after it is 10 in the first case and
    // 14 in the later ones.
    EXPECT_EQ(m_io->messages[0].rfind("1. Width, door width = ", 0), 0u) << m_io->messages[0];
    EXPECT_EQ(m_io->messages.back(), c.last);
    // Request 0 is the selection, so request 1 asks for the property number, with 1 as the
    // default.
    EXPECT_EQ(m_io->requests[1], "Select property:|0|1");
    EXPECT_TRUE(shownLines().front().end.isEqualTo(OdGePoint3d(c.width, 0, 0), OdGeTolerance(1e-9, 1e-9)));
  }
  // The real request offers 0 with options bit 31.
  m_io->requests.clear();
  m_io->answers = {"1", "12"};
  run("ModifyProperties");
  ASSERT_EQ(m_io->requests.size(), 3u);
  // Bit 31 alone is 2147483648. The check stops after the leading 0 of the default, so the
  // number's further digits don't matter.
  EXPECT_EQ(m_io->requests[2].rfind("Enter new value:|2147483648|0", 0), 0u) << m_io->requests[2];
}

TEST_F(DynamicBlockCommandsTest, ModifyPropertiesOffersTheAllowedValuesOfAVisibilityState) {
  const OdDbObjectId b = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0));
  auto visibility = make<OdDbBlockVisibilityParameter>();
  visibility->setVisibilityName(OdString(OD_T("Visibility")));
  // Line b is under the parameter's control, so a state that doesn't list it, such as Hidden,
  // turns it invisible.
  visibility->setControlledEntities(idsOf({b}));
  // The order of the addState calls gives the numbers offered later: 0 for Shown, 1 for Hidden.
  visibility->addState({OdString(OD_T("Shown")), idsOf({b}), {}});
  visibility->addState({OdString(OD_T("Hidden")), {}, {}});
  addNode(visibility);
  insert();
  struct Case {
    const char* answer;
    bool visible;
    const char* last;
  };
  // Order matters here. The first answer hides the line, so the out-of-range answers 2 and -1 can
  // be seen to change nothing: the line stays hidden and the list of values is the last thing
  // printed. Answer 0 then shows it again.
  const Case cases[] = {{"1", false, "Value set successfully"},
                        {"2", false, "1. Hidden"},
                        {"-1", false, "1. Hidden"},
                        {"0", true, "Value set successfully"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    m_io->messages.clear();
    m_io->selected = {m_referenceId};
    m_io->answers = {"1", c.answer};
    run("ModifyProperties");
    ASSERT_GE(m_io->messages.size(), 5u);
    EXPECT_EQ(m_io->messages[2], "Allowed values:");
    EXPECT_EQ(m_io->messages[3], "0. Shown");
    EXPECT_EQ(m_io->messages[4], "1. Hidden");
    EXPECT_EQ(m_io->messages.back(), c.last);
    EXPECT_EQ(shownLines().front().visible, c.visible);
  }
}

TEST_F(DynamicBlockCommandsTest, BlockMoveSetsThePositionToTheEnteredPoint) {
  const OdDbObjectId a = addLine(OdGePoint3d(2, 3, 0), OdGePoint3d(5, 3, 0));
  auto point = make<OdDbBlockPointParameter>();
  // The parameter sits on the line's start point, so after a move the start can be compared
  // directly with the position.
  point->setDefinitionPoint(OdGePoint3d(2, 3, 0));
  point->setPositionName(OdString(OD_T("Position")));
  const OdInt32 pointId = addNode(point);
  auto move = make<OdDbBlockMoveAction>();
  move->setSelectionSet(idsOf({a}));
  move->connectTo(OdString(OD_T("DeltaX")), pointId, OdString(OD_T("XDelta")));
  move->connectTo(OdString(OD_T("DeltaY")), pointId, OdString(OD_T("YDelta")));
  m_graph->linkNodes(pointId, addNode(move));
  insert();
  open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite)->assignPosition(OdGePoint3d(100, 0, 0));
  m_io->selected = {m_referenceId};
  // The point is entered in drawing coordinates. Taking off the insertion point (100,0,0) gives
  // (7,9,0) in the block, a move of (5,6) from (2,3), so the line starts at (7,9,0). The default
  // offered runs the other way: 100 + 2 = 102.
  m_io->answers = {"107,9,0"};
  run("BlockMove");
  ASSERT_EQ(m_io->requests.size(), 2u);
  EXPECT_EQ(m_io->requests[1].rfind("Enter position|2147483648|102.0", 0), 0u) << m_io->requests[1];
  EXPECT_TRUE(m_io->messages.empty());
  EXPECT_NEAR(property("Position X")->value()->doubleValue(), 7.0, 1e-9);
  EXPECT_NEAR(property("Position Y")->value()->doubleValue(), 9.0, 1e-9);
  EXPECT_TRUE(shownLines().front().start.isEqualTo(OdGePoint3d(7, 9, 0), OdGeTolerance(1e-9, 1e-9)));

  // A reference without the two positions is left alone and asked nothing.
  m_io->requests.clear();
  m_io->selected = others();
  run("BlockMove");
  // The one request is the selection itself; no position is asked for.
  EXPECT_EQ(m_io->requests.size(), 1u);
}

TEST_F(DynamicBlockCommandsTest, ResetAndConvertWorkOnEachSelectedReference) {
  buildDoor();
  // A width other than the definition's 10 gives the reset something to undo.
  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 14.0).get()));
  m_io->selected = {m_referenceId};
  run("ResetBlock");
  EXPECT_EQ(m_io->requests.back(), "Select dynamic block reference to reset:|0|");
  // After the reset the reference points at the definition itself, not at a block holding changed
  // geometry.
  EXPECT_EQ(open<OdDbBlockReference>(m_referenceId)->fetchBlockRecordId(), m_definitionId);
  EXPECT_TRUE(shownLines().front().end.isEqualTo(OdGePoint3d(10, 0, 0)));

  // A reset reference starts again from the definition's values.
  EXPECT_NEAR(property("Width")->value()->doubleValue(), 10.0, 1e-9);
  // The reference is changed once more so that the conversion has a shape of its own to keep, 12
  // instead of the definition's 10.
  ASSERT_TRUE(property("Width")->setValue(OdResBuf::newWithDouble(40, 12.0).get()));
  ASSERT_TRUE(shownLines().front().end.isEqualTo(OdGePoint3d(12, 0, 0), OdGeTolerance(1e-9, 1e-9)))
      << shownLines().front().end.x;
  m_io->answers = {"DOOR12"};
  run("ConvertToStaticBlock");
  EXPECT_EQ(m_io->requests.back(), "Enter new block name:|1|*U");
  // The block is reached through the reference, not by its name, which proves that the reference
  // now uses the block called DOOR12. The line length checked below shows that the shape survived
  // the conversion.
  OdSmartPtr<OdDbBlockTableRecord> block =
      open<OdDbBlockTableRecord>(open<OdDbBlockReference>(m_referenceId)->fetchBlockRecordId());
  EXPECT_EQ(block->recordName(), OdString(OD_T("DOOR12")));
  EXPECT_TRUE(shownLines().front().end.isEqualTo(OdGePoint3d(12, 0, 0), OdGeTolerance(1e-9, 1e-9)));
  EXPECT_TRUE(m_io->messages.empty());
}

TEST_F(DynamicBlockCommandsTest, PrintDynamicBlockNamesNamesTheAnonymousDynamicBlocks) {
  // Anonymous blocks with each form of true-name data, and one without.
  OdXDataLookups::registerApp(m_db.get(), OdString(OD_T("AcDbDynamicBlockTrueName2")));
  struct Block {
    const char* app;
    const char* name;
  };
  // The block without data stands between the other two, so the command must skip it and go on to
  // reach WINDOW.
  const Block blocks[] = {
      {"AcDbDynamicBlockTrueName", "DOOR"}, {nullptr, nullptr}, {"AcDbDynamicBlockTrueName2", "WINDOW"}};
  for (const Block& b : blocks) {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(OD_T("*U")));
    open<OdDbBlockTable>(m_db->idOfBlockTable(), OdDb::kForWrite)->addRecord(block.get());
    // The block is already in the table at this point, so the one without data is still there for
    // the command to meet.
    if (!b.app) continue;
    // In extended data a 1001 item names the application and leads its group; the 1000 string
    // behind it holds the true name.
    OdResBufPtr data = OdResBuf::newWithString(1001, OdString(b.app));
    data->linkNext(OdResBuf::newWithString(1000, OdString(b.name)).get());
    block->replaceXData(data.get());
  }
  // Nothing is selected or answered: the command finds the blocks through the context's database,
  // and the names are expected in the order the blocks were added.
  run("PrintDynamicBlockNames");
  // The named definition itself is not anonymous.
  const std::vector<std::string> expected = {"DOOR", "WINDOW"};
  EXPECT_EQ(m_io->messages, expected);
}

TEST_F(DynamicBlockCommandsTest, HostsThatGiveTheWrongObjectsAreRefused) {
  buildDoor();
  // A context that is no drawing context.
  class Plain : public OdEdCommandContext {};
  OdSmartPtr<Plain> plain = OdRxObjectImpl<Plain>::createObject();
  OdEdCommandPtr list = registeredCommands()->findCommand(OdString(OD_T("ListProperties")));
  // The command must throw when the context is of the wrong class, instead of running without a
  // database.
  EXPECT_THROW(list->runCommand(plain.get()), OdError_NotThatKindOfClass);
  // A selection that is no drawing selection set.
  class WrongIO : public dyntest::ScriptedUserIO {
   public:
    // Only the selection is replaced; the plain base class returned here lacks the drawing
    // selection type that the command needs.
    OdSelectionSetPtr requestSelection(const OdString&, int, const OdSelectionSet*, const OdString&,
                                       OdEdInputTracker*) override {
      return OdRxObjectImpl<OdSelectionSet>::createObject();
    }
  };
  OdSmartPtr<WrongIO> wrong = OdRxObjectImpl<WrongIO>::createObject();
  m_context->io = wrong.get();
  EXPECT_THROW(list->runCommand(m_context.get()), OdError_NotThatKindOfClass);
  // The usual host is put back before the local one goes out of scope, so TearDown finds the
  // context as SetUp left it.
  m_context->io = m_io.get();
}

}  // namespace dynblocks_commands_test

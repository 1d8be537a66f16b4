// The evaluation graphs stored in the shared drawings load as graphs while the module is loaded:
// every graph record of a text DXF opens with the node ids the file lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "tests/dynblocks/DynBlocksFixture.h"
#include "tests/dynblocks/ScriptedCommandContext.h"
#include "tests/support/SharedDrawings.h"

namespace dynblocks_corpus_test {

// Handle → node ids of every graph record of a text DXF.
std::map<OdUInt64, std::vector<int>> graphRecords(const std::string& path) {
  // A file that does not open gives no lines, so the result is an empty map, which the callers
  // take as a drawing without graphs.
  std::ifstream in(path);
  std::map<OdUInt64, std::vector<int>> out;
  std::string code, value;
  bool inGraph = false;
  OdUInt64 handle = 0;
  // Takes off the carriage return of a Windows line end and the blanks that pad group codes, so
  // that " 95\r" compares equal to "95".
  auto trim = [](std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    s.erase(0, s.find_first_not_of(' '));
  };
  // A text DXF is a run of line pairs, a group code and then its value. Reading both in one
  // condition keeps the pairs in step and ends the loop when a code has no value after it.
  while (std::getline(in, code) && std::getline(in, value)) {
    trim(code);
    trim(value);
    // Code 0 opens the next record, so it both ends a graph and may begin one. The handle goes
    // back to 0 so that ids cannot be added to the record before.
    if (code == "0") {
      inGraph = value == "ACAD_EVALUATION_GRAPH";
      handle = 0;
      continue;
    }
    if (!inGraph) continue;
    if (code == "5") {
      // Handles are written in hexadecimal: "1F" becomes 31. The bare out[handle] on the next line
      // makes the entry at once, so a graph without nodes is still listed, with an empty vector.
      handle = std::strtoull(value.c_str(), nullptr, 16);
      out[handle];
    } else if (code == "95" && handle) {
      // The ids keep the order of the file, which the load test compares as well.
      out[handle].push_back(std::atoi(value.c_str()));
    }
  }
  return out;
}

// The paths of every shared drawing, those of the third folder too when the corpus does not list them.
std::vector<std::string> drawingPaths() {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings())
    if (seen.insert(drawing.path()).second) paths.push_back(drawing.path());
  std::error_code error;
  const std::filesystem::path third = std::filesystem::path(corpus::root()) / "incoming2" / "drawings";
  std::vector<std::string> more;
  // With the error code passed in, a missing folder gives an empty walk instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(third, error)) {
    const std::string file = entry.path().filename().string();
    if (corpus::isDxfFile(file) || corpus::isDwgFile(file)) more.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting gives the same order of drawings on each run.
  std::sort(more.begin(), more.end());
  for (const std::string& path : more)
    if (seen.insert(path).second) paths.push_back(path);
  return paths;
}

// The name is also passed as text to corpus::faultLeftToItsPart below, so renaming the class means
// changing that argument too.
class CorpusGraphTest : public dyntest::DynBlocksFixture {};

TEST_F(CorpusGraphTest, StoredGraphsLoadWithTheirNodes) {
  int graphs = 0;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
    // graphRecords reads text pairs, so the other formats have nothing to compare with here.
    if (!drawing.isDxf()) continue;
    const std::map<OdUInt64, std::vector<int>> records = graphRecords(drawing.path());
    if (records.empty()) continue;
    SCOPED_TRACE(drawing.file);
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingFile(drawing.path());
    } catch (const OdError& e) {
      // Versions after the newest the engine reads are not this module's business.
      if (e.code() != eInvalidFileVersion) ADD_FAILURE() << "does not load: " << e.code();
      continue;
    }
    // The ids come by two separate ways, the plain text scan and the loaded graph object, and must
    // agree.
    for (const auto& [handle, ids] : records) {
      const OdDbObjectId id = db->idFromHandle(OdObjectHandle(handle));
      OdDbEvalGraphPtr graph = OdDbEvalGraphPtr::cast(id.fetchObject().get());
      // The cast gives null for an object of another class. This check is fatal and ends the whole
      // test, not just this drawing.
      ASSERT_FALSE(graph.isNull()) << std::hex << handle;
      OdArray<OdInt32> nodes;
      graph->collectNodeIds(nodes);
      // Compares count and order: for ids 1, 2, 5 in the file the graph must answer exactly 1, 2,
      // 5.
      EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), ids);
      ++graphs;
    }
  }
  // Finding no graph is reported as a skip, so that an empty run does not look like a pass.
  if (graphs == 0) GTEST_SKIP() << "the shared test drawings are absent or hold no graphs";
}

// The dynamic references of the shared drawings list their properties through the command, one line
// each (none for a definition of alignment parameters only), answer a visibility state that is one
// of the states their definition allows, and offer their grips.
TEST_F(CorpusGraphTest, StoredDynamicReferencesListTheirPropertiesAndGrips) {
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("GripPoints")), false).isNull());
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("ExDynamicBlocks")), false).isNull());
  OdEdCommandPtr list = registeredCommands()->findCommand(OdString(OD_T("ListProperties")));
  ASSERT_FALSE(list.isNull());
  int references = 0, visibilityStates = 0;
  for (const std::string& path : drawingPaths()) {
    // The cheap text scan spares loading a DXF without graphs. A DWG cannot be scanned this way
    // and goes on to the load.
    if (corpus::isDxfFile(path) && graphRecords(path).empty()) continue;
    const std::string file = std::filesystem::path(path).filename().string();
    // A non-null answer is the reason for leaving the drawing out; it is printed so that the gap
    // shows in the log.
    if (const char* why = corpus::faultLeftToItsPart("CorpusGraphTest", file)) {
      std::printf("%s left out: %s\n", file.c_str(), why);
      continue;
    }
    SCOPED_TRACE(path);
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingFile(path);
    } catch (const OdError&) {
      // A drawing that does not load is passed over without a failure, since this test is about
      // the references of those that do.
      continue;
    }
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(db->idOfModelSpace().fetchObject().get());
    ASSERT_FALSE(space.isNull());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(it->openCurrent().get());
      // The null test comes first: other entities cast to null and must not reach the dynamic
      // reference view.
      if (reference.isNull() || !OdDbDynBlockReference(reference.get()).hasDynamicDefinition()) continue;
      ++references;
      // A new input/output object and context for each reference, so the message count below
      // starts from nothing and belongs to this reference alone.
      OdSmartPtr<dyntest::ScriptedUserIO> io = OdRxObjectImpl<dyntest::ScriptedUserIO>::createObject();
      OdSmartPtr<dyntest::ScriptedContext> context = OdRxObjectImpl<dyntest::ScriptedContext>::createObject();
      context->io = io.get();
      context->database = db.get();
      io->selected = {reference->ownId()};
      list->runCommand(context.get());
      OdArray<OdDbDynBlockReferencePropertyPtr> properties;
      OdDbDynBlockReference(reference.get()).collectProperties(properties);
      // The command's output is held against the properties read directly: three properties must
      // give three messages, and none must give none.
      EXPECT_EQ(io->messages.size(), properties.size()) << std::hex << OdUInt64(reference->ownId().handleValue());
      for (const OdDbDynBlockReferencePropertyPtr& property : properties) {
        if (property->m_description.connectionName != OdString(OD_T("VisibilityState"))) continue;
        ++visibilityStates;
        const OdResBufPtr value = property->value();
        ASSERT_FALSE(value.isNull());
        bool allowed = false;
        // States are compared by their text, and null entries are passed over. Once a match is
        // found the flag stays true: with states "A" and "B" and the value "B" it goes false, then
        // true.
        for (const OdResBufPtr& state : property->allowedValues())
          allowed = allowed || (!state.isNull() && state->stringValue() == value->stringValue());
        EXPECT_TRUE(allowed) << std::hex << OdUInt64(reference->ownId().handleValue());
      }
      // The pointer is adopted, not shared: the smart pointer takes over the reference that
      // queryInterface hands out and releases it at the end of the pass.
      OdSmartPtr<OdDbGripPointsPE> grips = OdSmartPtr<OdDbGripPointsPE>(
          static_cast<OdDbGripPointsPE*>(reference->queryInterface(OdDbGripPointsPE::desc())), kOdAdopt);
      ASSERT_FALSE(grips.isNull());
      OdDbGripDataPtrArray records;
      EXPECT_EQ(grips->collectGripData(reference.get(), records, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eOk);
      EXPECT_FALSE(records.isEmpty());
      // The same closing call that the GiveUp guard of the drag test makes, for records that carry
      // a status callback.
      for (const OdDbGripDataPtr& r : records)
        if (r->statusCallback) r->statusCallback(r.get(), nullptr, 1);
    }
  }
  // The command is let go before the modules are dropped, so that no pointer into an unloaded
  // module is left. The modules then go in the reverse order of loading.
  list = nullptr;
  dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
  dynamicLinker()->dropModule(OdString(OD_T("GripPoints")));
  if (references == 0) GTEST_SKIP() << "the shared test drawings are absent or hold no dynamic references";
  // Comes after the skip, because without any reference this count would be 0 and fail.
  EXPECT_GT(visibilityStates, 0);
}

// An editor drags the end grip of each stored linear parameter and picks each stored flip grip,
// collecting the grips afresh before each edit: the reference's own block takes the new shape, the
// property reads the new value and the definition keeps its own.
TEST_F(CorpusGraphTest, StoredDynamicReferencesTakeGripDragsAsAnEditorGivesThem) {
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("GripPoints")), false).isNull());
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("ExDynamicBlocks")), false).isNull());
  int stretched = 0, flipped = 0;
  const OdGeTolerance tolerance(1e-6, 1e-6);
  for (const std::string& path : drawingPaths()) {
    if (std::filesystem::path(path).filename() != "qcad_examples_conversion.dwg") continue;
    SCOPED_TRACE(path);
    OdDbDatabasePtr db = dbtest::loadDrawingFile(path);
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(db->idOfModelSpace().fetchObject().get());
    ASSERT_FALSE(space.isNull());
    // The ids are gathered first, so that no iterator stands open on model space while the
    // references are edited.
    std::vector<OdDbObjectId> ids;
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      ids.push_back(it->currentId());
    // The block's entities together: a block's shape.
    auto blockExtents = [](const OdDbObjectId& blockId) {
      // Starts empty and grows by each entity that answers eOk; entities without extents add
      // nothing. The result is one box, so it shows a change of outline and not which entity
      // changed.
      OdGeExtents3d all;
      OdSmartPtr<OdDbBlockTableRecord> block = OdSmartPtr<OdDbBlockTableRecord>::cast(blockId.fetchObject().get());
      for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
        OdGeExtents3d one;
        OdDbEntityPtr entity = OdDbEntityPtr::cast(it->openCurrent().get());
        if (!entity.isNull() && entity->geometricExtents(one) == eOk) all.includeExtents(one);
      }
      return all;
    };
    // Two shapes count as the same when both corners of their boxes agree within the tolerance.
    auto same = [&](const OdGeExtents3d& x, const OdGeExtents3d& y) {
      return x.minPoint().isEqualTo(y.minPoint(), tolerance) && x.maxPoint().isEqualTo(y.maxPoint(), tolerance);
    };
    // Reads the value through a new view on each call, so a call after an edit sees the new state.
    // Node and name are both needed, as one parameter can offer several properties. Null means not
    // found, and the callers check for it.
    auto valueOf = [](const OdDbObjectId& id, OdInt32 node, const OdString& name) {
      OdArray<OdDbDynBlockReferencePropertyPtr> properties;
      OdDbDynBlockReference(OdSmartPtr<OdDbBlockReference>::cast(id.fetchObject().get()).get())
          .collectProperties(properties);
      for (const OdDbDynBlockReferencePropertyPtr& p : properties)
        if (p->m_parameterNodeId == node && p->m_description.connectionName == name) return p->value();
      return OdResBufPtr();
    };
    for (const OdDbObjectId& id : ids) {
      OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(id.fetchObject().get());
      if (reference.isNull()) continue;
      const OdDbDynBlockReference view(reference.get());
      if (!view.hasDynamicDefinition()) continue;
      const OdDbObjectId definitionId = view.definitionBlockId();
      SCOPED_TRACE(
          testing::Message()
          << std::hex << OdUInt64(id.handleValue()) << " of "
          << OdAnsiString(OdSmartPtr<OdDbBlockTableRecord>::cast(definitionId.fetchObject().get())->recordName())
                 .c_str());
      // Taken before the first edit and compared after the last, so a change to the definition by
      // any grip of this reference shows up.
      const OdGeExtents3d definitionExtents = blockExtents(definitionId);
      OdSmartPtr<OdDbGripPointsPE> extension = OdSmartPtr<OdDbGripPointsPE>(
          static_cast<OdDbGripPointsPE*>(reference->queryInterface(OdDbGripPointsPE::desc())), kOdAdopt);
      ASSERT_FALSE(extension.isNull());
      // Let go here because the drag below opens the same entity for writing.
      reference = nullptr;
      // The loop has no condition of its own, since the records are collected anew on each pass
      // and an edit may alter them. It ends once k reaches the current size: with four grips,
      // passes 0 to 3 each look at one and pass 4 leaves.
      for (unsigned k = 0;; ++k) {
        OdDbGripDataPtrArray records;
        // The records' data is given up as a grip editor does when it is done, on every way out.
        struct GiveUp {
          OdDbGripDataPtrArray& records;
          // The guard is declared after records and so is destroyed before it: the callbacks still
          // find the records alive, also when a fatal check returns early.
          ~GiveUp() {
            for (const OdDbGripDataPtr& r : records)
              if (r->statusCallback) r->statusCallback(r.get(), nullptr, 1);
          }
        } giveUp{records};
        {
          // The inner scope closes the entity as soon as the records are gathered, before any edit
          // starts.
          OdDbEntityPtr entity = OdDbEntityPtr::cast(id.fetchObject().get());
          ASSERT_EQ(extension->collectGripData(entity.get(), records, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eOk);
        }
        if (k >= records.size()) break;
        const OdDbGripDataPtr& record = records[k];
        const OdDbSBAppData* data = static_cast<const OdDbSBAppData*>(record->appData);
        // A record without a grip gets a null owner. Both casts below then give null as well, and
        // the pass edits nothing.
        OdDbBlockParameterPtr owner = data->grip.isNull() ? OdDbBlockParameterPtr() : data->grip->owningParameter();
        // The block the reference shows now, not its definition. After an edit it is asked for
        // again, because the reference may then point to another record.
        const OdDbObjectId shownBlock =
            OdSmartPtr<OdDbBlockReference>::cast(id.fetchObject().get())->fetchBlockRecordId();
        const OdGeExtents3d before = blockExtents(shownBlock);
        const OdString flip(OD_T("UpdatedFlip"));
        const OdString distance(OD_T("UpdatedDistance"));
        OdSmartPtr<OdDbBlockLinearParameter> linear = OdSmartPtr<OdDbBlockLinearParameter>::cast(owner.get());
        if (record->hotGripCallback && !OdSmartPtr<OdDbBlockFlipParameter>::cast(owner.get()).isNull()) {
          // A pick turns the grip's wanted state; the parameter takes it, and the reference is
          // mirrored when that differs from the parameter's state.
          const OdResBufPtr state = valueOf(id, owner->nodeId(), flip);
          ASSERT_FALSE(state.isNull());
          // Must be read before the callback, which turns this state: 0 gives a wanted 1, and
          // anything else gives 0.
          const OdInt32 wanted = OdSmartPtr<OdDbBlockFlipGrip>::cast(data->grip.get())->updatedFlipState() == 0 ? 1 : 0;
          record->hotGripCallback(record.get(), nullptr, 0);
          const OdResBufPtr now = valueOf(id, owner->nodeId(), flip);
          ASSERT_FALSE(now.isNull());
          EXPECT_EQ(now->int16Value(), wanted) << k;
          const bool changed = !same(
              blockExtents(OdSmartPtr<OdDbBlockReference>::cast(id.fetchObject().get())->fetchBlockRecordId()), before);
          // A pick need not mirror. With the property at 0 and the grip at 0, the wanted state is
          // 1 and the shape must change; with the property already at 1 and the grip at 0, the
          // wanted state is again 1 and the shape must stay.
          EXPECT_EQ(changed, wanted != state->int16Value()) << k;
          flipped += changed ? 1 : 0;
        } else if (!linear.isNull() && data->grip->gripIndex() == 1) {
          const OdResBufPtr current = valueOf(id, owner->nodeId(), distance);
          ASSERT_FALSE(current.isNull());
          // Three steps of the value set's increment further, or a quarter further when it has none;
          // the distance then reads what the value set makes of that.
          const OdDbBlockParamValueSet& set = linear->distanceValueSet();
          // An increment of 2 gives a step of 6; without one, a distance of 8 gives 2. The step is
          // used as a length in the block's own units, so it is multiplied by the scale wherever a
          // world length is needed.
          const double step = (set.flags & OdDbBlockParamValueSet::kIncrement) && set.increment > 0
                                  ? 3 * set.increment
                                  : current->doubleValue() * 0.25;
          const OdGeMatrix3d toWorld = OdSmartPtr<OdDbBlockReference>::cast(id.fetchObject().get())->blockTransform();
          const double scale = toWorld.largestAxisScale();
          const double definitionLength = (linear->endPoint() - linear->basePoint()).length();
          // The property reads in world units and the value set works in block units, hence the
          // division and the multiplication. With distance 20, scale 2 and step 3, clampValue gets
          // 13, and if it leaves that alone the target is 26.
          const double target = set.clampValue(current->doubleValue() / scale + step, definitionLength) * scale;
          // Taken from the updated points, as earlier passes may have moved them. Normalising
          // after the transform takes the scale out of the direction, so the scale enters the drag
          // just once, in step * scale.
          const OdGeVector3d along =
              (linear->updatedEndPoint() - linear->updatedBasePoint()).transformBy(toWorld).normal();
          // The move takes the records' appData, not the records. One entry means that one grip is
          // dragged.
          OdDbVoidPtrArray moved;
          moved.push_back(record->appData);
          {
            // The write access ends with this scope, before the property and the block are read
            // back.
            OdDbEntityPtr writable = OdDbEntityPtr::cast(id.fetchObject(OdDb::kForWrite).get());
            ASSERT_EQ(extension->moveGripData(writable.get(), moved, along * (step * scale), 0), eOk);
          }
          const OdResBufPtr now = valueOf(id, owner->nodeId(), distance);
          ASSERT_FALSE(now.isNull());
          EXPECT_NEAR(now->doubleValue(), target, 1e-6);
          // The value set may bring the target back to the current distance. The shape has no need
          // to change then, so it is checked only when the distance does.
          if (std::fabs(target - current->doubleValue()) > 1e-6) {
            EXPECT_FALSE(
                same(blockExtents(OdSmartPtr<OdDbBlockReference>::cast(id.fetchObject().get())->fetchBlockRecordId()),
                     before))
                << "the drag leaves the reference as it was";
          }
          ++stretched;
        }
      }
      EXPECT_TRUE(same(blockExtents(definitionId), definitionExtents)) << "the definition changed";
    }
  }
  dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
  dynamicLinker()->dropModule(OdString(OD_T("GripPoints")));
  if (stretched + flipped == 0) GTEST_SKIP() << "the shared drawing with dynamic grips is absent";
  // Once anything was edited, both kinds of edit must have happened; a run with drags alone or
  // flips alone fails.
  EXPECT_GT(stretched, 0);
  EXPECT_GT(flipped, 0);
}

// The flipped references of the shared drawing list the state and the widths their instance data
// stores, whether that data holds the updated points with the normal or the two points alone.
TEST_F(CorpusGraphTest, StoredFlippedReferencesListTheirStoredStateAndWidth) {
  ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("ExDynamicBlocks")), false).isNull());
  int flipped = 0, twoPointForms = 0;
  for (const std::string& path : drawingPaths()) {
    if (std::filesystem::path(path).filename() != "qcad_examples_conversion.dwg") continue;
    SCOPED_TRACE(path);
    OdDbDatabasePtr db = dbtest::loadDrawingFile(path);
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(db->idOfModelSpace().fetchObject().get());
    ASSERT_FALSE(space.isNull());
    // Answers a null id when the object is no dictionary, which lets the three lookups below be
    // nested, from the extension dictionary inwards.
    auto child = [](const OdDbObjectId& id, const OdChar* name) {
      OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(id.fetchObject().get());
      return dictionary.isNull() ? OdDbObjectId() : dictionary->entryId(OdString(name));
    };
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(it->openCurrent().get());
      if (reference.isNull() || !OdDbDynBlockReference(reference.get()).hasDynamicDefinition()) continue;
      const OdDbObjectId dataId =
          child(child(child(reference->extensionDictionaryId(), OD_T("AcDbBlockRepresentation")), OD_T("AppDataCache")),
                OD_T("ACAD_ENHANCEDBLOCKDATA"));
      OdSmartPtr<OdDbDictionary> data = OdSmartPtr<OdDbDictionary>::cast(dataId.fetchObject().get());
      if (data.isNull()) continue;
      // Node id → the stored points, and the state that follows them.
      struct Stored {
        std::vector<OdGePoint3d> points;
        // Stays -1 when no state follows the points, so a missing state cannot pass for a stored 0
        // or 1.
        int state = -1;
      };
      std::map<OdInt32, Stored> stored;
      bool isFlipped = false;
      for (OdDbDictionaryIteratorPtr entry = data->makeIterator(); !entry->isDone(); entry->advance()) {
        OdSmartPtr<OdDbXrecord> record = OdSmartPtr<OdDbXrecord>::cast(entry->openEntryObject().get());
        if (record.isNull()) continue;
        OdResBufPtr item;
        record->itemChain(item);
        // Steps over the first four items to reach the points, and stops early on a shorter chain.
        for (int k = 0; k < 4 && !item.isNull(); ++k) item = item->next();
        Stored one;
        // Takes the unbroken run of code 10 items as points; the item that ends the run is the
        // state if its code is 70. Items 10, 10, 10, 70 give three points and a state, and 10, 10,
        // 70 the form with two points.
        for (; !item.isNull() && item->typeCode() == 10; item = item->next()) one.points.push_back(item->pointValue());
        if (!item.isNull() && item->typeCode() == 70) one.state = item->int16Value();
        // Two points are asked for as well as the state, so a record that holds a 70 item of 1
        // without points does not mark the reference as flipped.
        isFlipped = isFlipped || (one.points.size() >= 2 && one.state == 1);
        // The entry's name is the node id in decimal text, the key by which the properties are
        // matched below.
        stored[static_cast<OdInt32>(std::atoi(OdAnsiString(entry->entryName()).c_str()))] = one;
      }
      if (!isFlipped) continue;
      ++flipped;
      SCOPED_TRACE(testing::Message() << std::hex << OdUInt64(reference->ownId().handleValue()));
      const double scale = reference->blockTransform().largestAxisScale();
      OdArray<OdDbDynBlockReferencePropertyPtr> properties;
      OdDbDynBlockReference(reference.get()).collectProperties(properties);
      int checked = 0;
      for (const OdDbDynBlockReferencePropertyPtr& property : properties) {
        const auto found = stored.find(property->m_parameterNodeId);
        // Passes over properties whose node has no stored record, or too few points for the width
        // taken from points 0 and 1.
        if (found == stored.end() || found->second.points.size() < 2) continue;
        const Stored& one = found->second;
        const OdResBufPtr value = property->value();
        ASSERT_FALSE(value.isNull());
        if (property->m_description.connectionName == OdString(OD_T("UpdatedFlip"))) {
          EXPECT_EQ(value->int16Value(), one.state) << "node " << property->m_parameterNodeId;
        } else if (property->m_description.connectionName == OdString(OD_T("UpdatedDistance"))) {
          // The stored points are in block units and the property answers in world units. Points
          // (0,0,0) and (3,4,0) lie 5 apart, so with scale 2 the property must read 10.
          EXPECT_NEAR(value->doubleValue(), (one.points[1] - one.points[0]).length() * scale, 1e-6)
              << "node " << property->m_parameterNodeId;
        } else {
          continue;
        }
        ++checked;
        twoPointForms += one.points.size() == 2 ? 1 : 0;
      }
      // Guards against an empty pass: a flipped reference must have at least one state or width
      // that was really compared.
      EXPECT_GT(checked, 0);
    }
  }
  dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
  if (flipped == 0) GTEST_SKIP() << "the shared drawing with flipped dynamic references is absent";
  // The drawing is expected to hold the form with two points, so a run that met none of them
  // fails.
  EXPECT_GT(twoPointForms, 0);
}

}  // namespace dynblocks_corpus_test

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
#include "database/object/OdDbObjectIterator.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "tests/dynblocks/DynBlocksFixture.h"
#include "tests/dynblocks/ScriptedCommandContext.h"
#include "tests/support/SharedDrawings.h"

namespace dynblocks_corpus_test {

// Handle → node ids of every graph record of a text DXF.
std::map<OdUInt64, std::vector<int>> graphRecords(const std::string& path) {
  std::ifstream in(path);
  std::map<OdUInt64, std::vector<int>> out;
  std::string code, value;
  bool inGraph = false;
  OdUInt64 handle = 0;
  auto trim = [](std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    s.erase(0, s.find_first_not_of(' '));
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    trim(code);
    trim(value);
    if (code == "0") {
      inGraph = value == "ACAD_EVALUATION_GRAPH";
      handle = 0;
      continue;
    }
    if (!inGraph) continue;
    if (code == "5") {
      handle = std::strtoull(value.c_str(), nullptr, 16);
      out[handle];
    } else if (code == "95" && handle) {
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
  for (const auto& entry : std::filesystem::directory_iterator(third, error)) {
    const std::string file = entry.path().filename().string();
    if (corpus::isDxfFile(file) || corpus::isDwgFile(file)) more.push_back(entry.path().string());
  }
  std::sort(more.begin(), more.end());
  for (const std::string& path : more)
    if (seen.insert(path).second) paths.push_back(path);
  return paths;
}

class CorpusGraphTest : public dyntest::DynBlocksFixture {};

TEST_F(CorpusGraphTest, StoredGraphsLoadWithTheirNodes) {
  int graphs = 0;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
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
    for (const auto& [handle, ids] : records) {
      const OdDbObjectId id = db->idFromHandle(OdObjectHandle(handle));
      OdDbEvalGraphPtr graph = OdDbEvalGraphPtr::cast(id.fetchObject().get());
      ASSERT_FALSE(graph.isNull()) << std::hex << handle;
      OdArray<OdInt32> nodes;
      graph->collectNodeIds(nodes);
      EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), ids);
      ++graphs;
    }
  }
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
    if (corpus::isDxfFile(path) && graphRecords(path).empty()) continue;
    const std::string file = std::filesystem::path(path).filename().string();
    if (const char* why = corpus::faultLeftToItsPart("CorpusGraphTest", file)) {
      std::printf("%s left out: %s\n", file.c_str(), why);
      continue;
    }
    SCOPED_TRACE(path);
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingFile(path);
    } catch (const OdError&) {
      continue;
    }
    OdSmartPtr<OdDbBlockTableRecord> space =
        OdSmartPtr<OdDbBlockTableRecord>::cast(db->idOfModelSpace().fetchObject().get());
    ASSERT_FALSE(space.isNull());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(it->openCurrent().get());
      if (reference.isNull() || !OdDbDynBlockReference(reference.get()).hasDynamicDefinition()) continue;
      ++references;
      OdSmartPtr<dyntest::ScriptedUserIO> io = OdRxObjectImpl<dyntest::ScriptedUserIO>::createObject();
      OdSmartPtr<dyntest::ScriptedContext> context = OdRxObjectImpl<dyntest::ScriptedContext>::createObject();
      context->io = io.get();
      context->database = db.get();
      io->selected = {reference->ownId()};
      list->runCommand(context.get());
      OdArray<OdDbDynBlockReferencePropertyPtr> properties;
      OdDbDynBlockReference(reference.get()).collectProperties(properties);
      EXPECT_EQ(io->messages.size(), properties.size()) << std::hex << OdUInt64(reference->ownId().handleValue());
      for (const OdDbDynBlockReferencePropertyPtr& property : properties) {
        if (property->m_description.connectionName != OdString(OD_T("VisibilityState"))) continue;
        ++visibilityStates;
        const OdResBufPtr value = property->value();
        ASSERT_FALSE(value.isNull());
        bool allowed = false;
        for (const OdResBufPtr& state : property->allowedValues())
          allowed = allowed || (!state.isNull() && state->stringValue() == value->stringValue());
        EXPECT_TRUE(allowed) << std::hex << OdUInt64(reference->ownId().handleValue());
      }
      OdSmartPtr<OdDbGripPointsPE> grips = OdSmartPtr<OdDbGripPointsPE>(
          static_cast<OdDbGripPointsPE*>(reference->queryInterface(OdDbGripPointsPE::desc())), kOdAdopt);
      ASSERT_FALSE(grips.isNull());
      OdDbGripDataPtrArray records;
      EXPECT_EQ(grips->collectGripData(reference.get(), records, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eOk);
      EXPECT_FALSE(records.isEmpty());
      for (const OdDbGripDataPtr& r : records)
        if (r->statusCallback) r->statusCallback(r.get(), nullptr, 1);
    }
  }
  list = nullptr;
  dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
  dynamicLinker()->dropModule(OdString(OD_T("GripPoints")));
  if (references == 0) GTEST_SKIP() << "the shared test drawings are absent or hold no dynamic references";
  EXPECT_GT(visibilityStates, 0);
}

}  // namespace dynblocks_corpus_test

// Conversions of drawings with dynamic block references: the loader meets the dynamic-block classes,
// loads their module by the application their class records name, and the evaluation graphs with
// their parameters, grips and actions, and the representation data of the references, load as
// themselves rather than as proxies; the references answer their visibility states, and the
// drawings convert.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "dynblocks/representation/OdDbDynBlockReference.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/SharedDrawings.h"

namespace app_dynamic_block_conversion_test {

namespace {

namespace fs = std::filesystem;

// A drawing of the third folder of the test data by its file name, empty when it is absent.
std::string drawingOfThirdFolder(const std::string& file) {
  const fs::path path = fs::path(corpus::root()) / "incoming2" / "drawings" / file;
  return fs::exists(path) ? path.string() : std::string();
}

std::string classNameOf(const OdRxObject* object) {
  return object ? std::string(OdAnsiString(object->classDescriptor()->className()).c_str()) : std::string("null");
}

bool isProxy(const OdRxObject* object) {
  return object && OdDbProxyObject::desc() && object->supportsInterface(OdDbProxyObject::desc());
}

// The classes of the graphs of the drawing's dynamic definitions, of their nodes and of the
// representation data of its references, with their counts.
std::map<std::string, int> dynamicBlockClasses(OdDbDatabase* database, int& proxies) {
  std::map<std::string, int> classes;
  auto note = [&](const OdRxObject* object) {
    ++classes[classNameOf(object)];
    if (isProxy(object)) ++proxies;
  };
  OdDbSymbolTablePtr blocks = OdDbSymbolTablePtr::cast(database->idOfBlockTable().fetchObject().get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbObjectPtr block = it->currentId().fetchObject();
    if (block.isNull()) continue;
    OdSmartPtr<OdDbDictionary> extension =
        OdSmartPtr<OdDbDictionary>::cast(block->extensionDictionaryId().fetchObject().get());
    if (!extension.isNull()) {
      const OdDbObjectPtr graph = extension->openEntry(OdString(OD_T("ACAD_ENHANCEDBLOCK")));
      if (!graph.isNull()) {
        note(graph.get());
        OdDbEvalGraphPtr evalGraph = OdDbEvalGraphPtr::cast(graph.get());
        OdArray<OdInt32> ids;
        if (!evalGraph.isNull()) evalGraph->collectNodeIds(ids);
        for (OdInt32 id : ids) note(evalGraph->nodeExpression(id).get());
      }
    }
    OdSmartPtr<OdDbBlockTableRecord> record = OdSmartPtr<OdDbBlockTableRecord>::cast(block.get());
    if (record.isNull()) continue;
    for (OdDbObjectIteratorPtr e = record->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->openCurrent();
      OdSmartPtr<OdDbDictionary> dictionary =
          OdSmartPtr<OdDbDictionary>::cast(entity->extensionDictionaryId().fetchObject().get());
      if (dictionary.isNull()) continue;
      const OdDbObjectPtr representation = dictionary->openEntry(OdString(OD_T("AcDbBlockRepresentation")));
      if (representation.isNull()) continue;
      OdSmartPtr<OdDbDictionary> inner = OdSmartPtr<OdDbDictionary>::cast(representation.get());
      if (inner.isNull()) {
        note(representation.get());
        continue;
      }
      // The data and its cache of application data; the cache is a plain dictionary.
      for (OdDbDictionaryIteratorPtr i = inner->makeIterator(); !i->isDone(); i->advance()) {
        const OdDbObjectPtr item = i->openEntryObject();
        if (!OdSmartPtr<OdDbDictionary>::cast(item.get()).isNull()) continue;
        note(item.get());
      }
    }
  }
  return classes;
}

// The visibility states the dynamic references of model space answer, each one of its allowed states.
int visibilityStatesOf(OdDbDatabase* database, int& notAllowed) {
  int states = 0;
  OdSmartPtr<OdDbBlockTableRecord> space =
      OdSmartPtr<OdDbBlockTableRecord>::cast(database->idOfModelSpace().fetchObject().get());
  for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(it->openCurrent().get());
    if (reference.isNull()) continue;
    OdDbDynBlockReference view(reference.get());
    if (!view.hasDynamicDefinition()) continue;
    OdArray<OdDbDynBlockReferencePropertyPtr> properties;
    view.collectProperties(properties);
    for (const OdDbDynBlockReferencePropertyPtr& property : properties) {
      if (property->m_description.connectionName != OdString(OD_T("VisibilityState"))) continue;
      ++states;
      const OdResBufPtr value = property->value();
      bool allowed = false;
      for (const OdResBufPtr& state : property->allowedValues())
        allowed = allowed || (!value.isNull() && !state.isNull() && state->stringValue() == value->stringValue());
      if (!allowed) ++notAllowed;
    }
  }
  return states;
}

}  // namespace

TEST(DynamicBlockConversion, GraphsLoadAsThemselvesAndTheDrawingsConvert) {
  const std::vector<std::string> files = {"aspose-cad_DWGDrawings_sample_file.dwg", "qcad_examples_conversion.dwg"};
  std::vector<std::string> paths;
  for (const std::string& file : files)
    if (const std::string path = drawingOfThirdFolder(file); !path.empty()) paths.push_back(path);
  if (paths.empty()) GTEST_SKIP() << "the shared test drawings with dynamic block references are absent";

  apptest::ScratchFolder folder;
  const std::string settings = folder / "png.qcf";
  apptest::writeFile(settings,
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nOutPutPx :1\nOutPixWidth :320\n"
                     "OutPixHeight :240\nEnd OutputFormatSetPage\n");
  CRastovaApp app;
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  app.settings.startKit();
  // Nothing asks for the module by its name: only the drawings' classes bring it.
  EXPECT_TRUE(dynamicLinker()->moduleByName(OdString(OD_T("TD_DynBlocks"))).isNull());
  int visibilityStates = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    {
      OdDbDatabasePtr database = OdDbDatabasePtr::cast(app.settings.openDrawing(path).get());
      ASSERT_FALSE(database.isNull());
      EXPECT_FALSE(dynamicLinker()->moduleByName(OdString(OD_T("TD_DynBlocks"))).isNull());
      int proxies = 0;
      const std::map<std::string, int> classes = dynamicBlockClasses(database.get(), proxies);
      std::printf("%s:", fs::path(path).filename().string().c_str());
      for (const auto& [name, count] : classes) std::printf(" %s x%d", name.c_str(), count);
      std::printf("\n");
      EXPECT_EQ(proxies, 0);
      EXPECT_GT(classes.count("AcDbEvalGraph") ? classes.at("AcDbEvalGraph") : 0, 0);
      EXPECT_GT(classes.count("AcDbBlockRepresentationData") ? classes.at("AcDbBlockRepresentationData") : 0, 0);
      int notAllowed = 0;
      visibilityStates += visibilityStatesOf(database.get(), notAllowed);
      EXPECT_EQ(notAllowed, 0);
    }
    int status = -1;
    app.runCommandLine({"/F", path, "/O", folder / "out", "/C", settings}, status);
    EXPECT_EQ(status, 0) << out.str() << err.str();
  }
  EXPECT_GT(visibilityStates, 0);
  EXPECT_EQ(out.str().find("recover"), std::string::npos) << out.str();
  app.settings.stopKit();
}

}  // namespace app_dynamic_block_conversion_test

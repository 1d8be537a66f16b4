/*
 * Registers the DWF import classes and a command that turns a user's answers into one import. The
 * module object publishes itself in a file-level pointer during initialisation, and the command
 * reaches it through that pointer to get an importer. The command then fills the importer's own
 * property dictionary, runs the import and reads a result back from the same dictionary.
 * Initialisation therefore has to come before the command runs, and uninitialisation undoes its
 * steps.
 */
#include "dwf/import/DwfImportModule.h"

#include "dwf/import/DwfEmbeddedImages.h"
#include "dwf/import/DwfImporter.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/errors/OdError.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/editor/OdEdUserIO.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxPropDesc.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/RxInit.h"

namespace TD_DWF_IMPORT {

namespace {

Dwf7ImportModule* g_importModule = nullptr;

// Both names serve to report the command and to remove it from the stack, so the two uses stay in
// step.
const OdChar* const kGroup = OD_T("IMPORTS");
const OdChar* const kCommand = OD_T("dwfIn");

void store(OdRxDictionary* properties, const OdChar* key, OdRxVariantPtr value) {
  properties->storeByKey(OdString(key), value.get());
}

}  // namespace

Dwf7ImportModule* dwfImportModule() { return g_importModule; }

OdString DwfImportCommand::commandGroupName() const { return OdString(kGroup); }
OdString DwfImportCommand::commandGlobalName() const { return OdString(kCommand); }

void DwfImportCommand::runCommand(OdEdCommandContext* context) {
  // A null context gives a null io and throws on the next line, so later uses of context need no
  // check.
  OdSmartPtr<OdEdUserIO> io(context ? context->userIO() : nullptr);
  if (io.isNull()) throw OdError(eNullObjectPointer);
  const OdString path = io->getFilePath(OdString(OD_T("Enter file name:")), 0, OdString(OD_T("Dwf file to load")),
                                        OdString(OD_T("dwf")), OdString(),
                                        OdString(OD_T("Design Web Format (*.dwf)|*.dwf|DWF 2d sheet (*.w2d)|*.w2d|"
                                                      "DWFx (*.dwfx)|*.dwfx||")),
                                        OdString());
  if (path.isEmpty()) return;
  const OdString password = io->getString(OdString(OD_T("password <>:")), 0, OdString(), OdString());
  OdDwfImportPtr importer;
  // Without an initialised module the importer stays null and the command ends quietly.
  if (g_importModule) g_importModule->createImporter(importer);
  if (importer.isNull()) return;
  OdRxDictionaryPtr properties = importer->importProperties();
  // Only a drawing command context has a database.
  OdRxObjectPtr registered = classDictionary()->itemByKey(OdString(OD_T("OdDbCommandContext")));
  auto* drawingContext = static_cast<OdRxClass*>(registered.get());
  if (!drawingContext || !context->classDescriptor() || !context->classDescriptor()->isDerivedFromClass(drawingContext))
    throw OdError_NotThatKindOfClass(context->classDescriptor(), drawingContext);
  // The database goes in as the object itself, not in a variant, because the importer casts the
  // entry to a database.
  properties->storeByKey(OdString(OD_T("Database")), context->baseDatabase());
  OdRxVariantPtr value;
  store(properties.get(), OD_T("DwfPath"), value.initString(path));
  store(properties.get(), OD_T("Password"), value.initString(password));
  // Only a bare W2D stream is laid out with this width and height; a package page uses its own
  // paper.
  const double width = io->getReal(OdString(OD_T("Paper width <297>:")), 0, 297.0, OdString());
  store(properties.get(), OD_T("PaperWidth"), value.initDouble(width));
  const double height = io->getReal(OdString(OD_T("Paper height <210>:")), 0, 210.0, OdString());
  store(properties.get(), OD_T("PaperHeight"), value.initDouble(height));
  const int preserve =
      io->getKeyword(OdString(OD_T("Preserve color indices [Yes/No] <Yes>:")), OdString(OD_T("Yes No")), 0, 0);
  // The answer is the keyword's index: 0 is Yes, 1 is No.
  store(properties.get(), OD_T("PreserveColorIndices"), value.initBool(preserve == 0));
  try {
    // Plot pages are matched from 0, so 2 selects the third one. The keyword "All" arrives as an
    // exception, which skips the store.
    const int layout = io->getInt(OdString(OD_T("Select layout to import <All>:")), 0, 0, OdString(OD_T("All")));
    store(properties.get(), OD_T("LayoutNumber"), value.initInt32(layout));
  } catch (const OdEdKeyword&) {
    // "All": every page, the default.
  }
  const int w3d =
      io->getKeyword(OdString(OD_T("Import 3d DWF (HSF) model? [Yes/No] <No>:")), OdString(OD_T("Yes No")), 1, 0);
  store(properties.get(), OD_T("ImportW3d"), value.initBool(w3d == 0));
  importer->runImport();
  // Read after the run because each imported package page overwrites it. Paper 0xFF8000 is stored
  // with red and blue exchanged and prints as 80ff.
  OdRxObjectPtr background = properties->itemByKey(OdString(OD_T("Background")));
  const auto* variant = dynamic_cast<const OdRxVariant*>(background.get());
  OdString line;
  line.printFormatted(OD_T("Background = %x"), variant ? unsigned(variant->int32Value()) : 0xFFFFFFFFu);
  io->putString(line);
}

void Dwf7ImportModule::initializeModule() {
  // Classes already registered are left alone, and the flag stays false so that uninitialising
  // leaves them too.
  if (!OdDwfImport::desc()) {
    OdDwfImport::rxInit();
    OdDwfImportModule::rxInit();
    DwfImporter::rxInit();
    if (!OdRxPropDesc::desc()) OdRxPropDesc::rxInit();
    registerEmbeddedImageClasses();
    m_registeredClasses = true;
  }
  if (OdEdCommandStackPtr commands = registeredCommands(); !commands.isNull()) commands->addCommandObject(&m_command);
  g_importModule = this;
}

void Dwf7ImportModule::uninitializeModule() {
  // The stack was given the address of a member, so the command must leave it before this module
  // is destroyed.
  if (OdEdCommandStackPtr commands = registeredCommands(); !commands.isNull())
    commands->removeCommandByName(OdString(kGroup), OdString(kCommand));
  g_importModule = nullptr;
  if (m_registeredClasses) {
    unregisterEmbeddedImageClasses();
    OdRxPropDesc::rxUninit();
    DwfImporter::rxUninit();
    OdDwfImportModule::rxUninit();
    OdDwfImport::rxUninit();
    m_registeredClasses = false;
  }
}

void Dwf7ImportModule::createImporter(OdDwfImportPtr& result) {
  // Each call gives a new importer with a property dictionary of its own, so settings do not carry
  // over between imports.
  result = OdRxObjectImpl<DwfImporter, OdDwfImport>::createObject();
}

}  // namespace TD_DWF_IMPORT

OdRxModule* createDwfImportModule(const OdString& moduleName) {
  return new OdRxStaticModule<TD_DWF_IMPORT::Dwf7ImportModule>(moduleName);
}

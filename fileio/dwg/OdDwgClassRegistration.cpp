#include "fileio/dwg/OdDwgClassRegistration.h"

#include "database/filers/OdDbFilerController.h"
#include "fileio/dwg/OdDwgR21FileLoader.h"
#include "fileio/dwg/OdDwgR24FileLoader.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "fileio/dwg/recover/OdDwgRecover.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace {

// The writer classes: the writers answer with these descriptors.
struct WriterClass {
  const OdChar* name;
  OdRxClass* descriptor;
};
WriterClass g_writers[] = {
    {OD_T("OdDwgFileWriter"), nullptr},
    {OD_T("OdDwgR18FileWriter"), nullptr},
    {OD_T("OdDwgR24FileWriter"), nullptr},
    {OD_T("OdDwgR27FileWriter"), nullptr},
};

// The parent of the first writer: the DWG file controller when its class is registered, else the
// filer controller it derives from.
OdRxClass* controllerClass() {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (!classes.isNull()) {
    OdRxObjectPtr found = classes->itemByKey(OdString(OD_T("OdDwgFileController")));
    // The dictionary keeps the class alive.
    if (found.get() && found->supportsInterface(OdRxClass::desc())) return static_cast<OdRxClass*>(found.heldObject());
  }
  return OdDbFilerController::desc();
}

}  // namespace

void odDwgRegisterFileClasses() {
  rxInitCheck(g_writers[0].descriptor);
  // The controllers and loaders first: the writers and the recovery hang under them.
  OdDwgFileController::rxInit();
  OdDwgInController::rxInit();
  OdDwgFileLoader::rxInit();
  OdDwgR18FileLoader::rxInit();
  OdDwgR21FileLoader::rxInit();
  OdDwgR24FileLoader::rxInit();
  OdStreamWithCrc::rxInit();
  OdStreamWithCrc16::rxInit();
  OdRxClass* parent = controllerClass();
  for (WriterClass& writer : g_writers) {
    writer.descriptor = createClassDescriptor(writer.name, parent, nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
    parent = writer.descriptor;
  }
  registerDwgRecoverClass();
}

OdRxClass* odDwgWriterClass(int index) { return index >= 0 && index < 4 ? g_writers[index].descriptor : nullptr; }

void odDwgUnregisterFileClasses() {
  rxUninitCheck(g_writers[0].descriptor);
  unregisterDwgRecoverClass();
  for (int i = 3; i >= 0; --i) {
    retireClassDescriptor(g_writers[i].descriptor);
    g_writers[i].descriptor = nullptr;
  }
  OdStreamWithCrc16::rxUninit();
  OdStreamWithCrc::rxUninit();
  OdDwgR24FileLoader::rxUninit();
  OdDwgR21FileLoader::rxUninit();
  OdDwgR18FileLoader::rxUninit();
  OdDwgFileLoader::rxUninit();
  OdDwgInController::rxUninit();
  OdDwgFileController::rxUninit();
}

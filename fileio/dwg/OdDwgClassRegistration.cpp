#include "fileio/dwg/OdDwgClassRegistration.h"

#include "database/filers/OdDbFilerController.h"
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
}

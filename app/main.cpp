// Rastova: batch converter of CAD drawings into image files.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/CRastovaApp.h"
#include "app/SignalExit.h"
#include "app/WizardModule.h"
#include "platform/ProcessHeap.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

int main(int argc, char** argv) {
  prepareProcessHeap();
  installBatchSignalHandlers();
  installWizardModule();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    CRastovaApp app;
    if (argc > 0 && argv[0] && argv[0][0]) app.programName = argv[0];
    const int status = app.InitInstance(arguments);
    app.ExitInstance();
    return status;
  } catch (const OdError& error) {
    // The engine did not start or stop: nothing can have been converted as asked.
    std::cerr << "rastova: " << narrowText(error.fullDescription()) << '\n';
  } catch (const std::exception& error) {
    std::cerr << "rastova: " << error.what() << '\n';
  }
  return 1;
}

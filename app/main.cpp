// Rastova: batch converter of CAD drawings into image files.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/CRastovaApp.h"
#include "app/SignalExit.h"
#include "app/WizardModule.h"
#include "platform/AddressSanitizer.h"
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
#ifndef RASTOVA_ADDRESS_SANITIZER
    // A command-line job has written its pictures and said so: taking the engine apart object by
    // object would cost more than converting a small drawing, and the system takes the memory back
    // at once. The wizard's end stays as it is; sanitizer builds take the engine apart, so the
    // teardown stays checked.
    if (readCommandTokens(arguments).kind != CommandLineJob::Kind::kWizard) {
      std::cout.flush();
      std::cerr.flush();
      std::fflush(nullptr);
      std::_Exit(status);
    }
#endif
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

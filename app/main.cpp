// Rastova: batch converter of CAD drawings into image files.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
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

namespace {

std::terminate_handler g_terminate = nullptr;
bool g_inMain = false;

void writeText(const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Says that the start found no memory, naming the address-space limit the process was given (none:
// 0). Nothing here allocates: the handler that calls it may have no memory either.
void sayTheStartFoundNoMemory(std::uint64_t limit) {
  if (!limit) {
    writeText("rastova: the program could not start: out of memory\n");
    return;
  }
  char digits[24];
  char* at = digits + sizeof digits;
  *--at = '\0';
  for (std::uint64_t megabytes = limit >> 20; at == digits + sizeof digits - 1 || megabytes > 0; megabytes /= 10)
    *--at = static_cast<char>('0' + megabytes % 10);
  writeText("rastova: the program could not start: it needs more memory than the address-space limit of ");
  writeText(at);
  writeText(" MB that the process was given\n");
}

// Before main the C++ run time ends the process without a word of its own when a static object of
// the program finds no memory (it has no room left even for the exception): under an
// address-space limit the process was given, the program says so itself. Nothing here allocates.
[[noreturn]] void terminatedBeforeMain() {
  rlimit given{};
  if (!g_inMain && !std::current_exception() && getrlimit(RLIMIT_AS, &given) == 0 && given.rlim_cur != RLIM_INFINITY) {
    sayTheStartFoundNoMemory(given.rlim_cur);
    ::_exit(1);
  }
  if (g_terminate) g_terminate();
  std::abort();
}

[[gnu::constructor(101)]] void sayWhyTheStartEnded() { g_terminate = std::set_terminate(terminatedBeforeMain); }

}  // namespace

int main(int argc, char** argv) {
  g_inMain = true;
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
  } catch (const std::bad_alloc&) {
    // The engine did not start: the system had no memory for it, nor perhaps for the message's text.
    rlimit given{};
    sayTheStartFoundNoMemory(getrlimit(RLIMIT_AS, &given) == 0 && given.rlim_cur != RLIM_INFINITY ? given.rlim_cur : 0);
  } catch (const OdError& error) {
    // The engine did not start or stop: nothing can have been converted as asked.
    std::cerr << "rastova: " << narrowText(error.fullDescription()) << '\n';
  } catch (const std::exception& error) {
    std::cerr << "rastova: " << error.what() << '\n';
  }
  return 1;
}

/*
 * Turns the outcome of a call into one comparable string, catching the system variable error
 * before the general OdError to keep its text.
 */
#include "tests/support/TestText.h"

#include "database/header/OdError_InvalidSysvarValue.h"
#include "runtime/errors/OdErrorContext.h"

namespace dbtest {

std::string refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const OdError_InvalidSysvarValue& error) {
    return narrow(error.context()->errorText());
  } catch (const OdError& error) {
    return "error " + std::to_string(error.code());
  }
  return "accepted";
}

}  // namespace dbtest

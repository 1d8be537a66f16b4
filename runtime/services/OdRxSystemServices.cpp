/*
 * Turns result codes into message text, makes random GUID strings and resolves module names
 * against the static module table. The variadic formatter packs its arguments into a va_list and
 * hands it to the virtual formatErrorMessage, so the host's override decides the text.
 * formatResultMessage reads the message table directly and needs no services object.
 */
#include "runtime/services/OdRxSystemServices.h"

#include <sys/random.h>

#include <cstdio>
#include <random>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/strings/OdString.h"

OdString formatResultMessage(OdResult code, va_list* args) {
  OdString text;
  // The unsigned compare also catches negative codes: -1 becomes 4294967295 and takes the
  // unknown-code branch instead of indexing before the table.
  if (static_cast<OdUInt32>(code) >= static_cast<OdUInt32>(kResultMessageCount)) {
    text.printFormatted(OD_T("Unknown message (code: %d)"), static_cast<int>(code));
    return text;
  }
  const OdChar* message = resultMessageTable[code];
  // Without a list the table text is returned as it stands, with any format specifiers in it
  // unexpanded.
  if (!args) return OdString(message);
  va_list copy;
  va_copy(copy, *args);
  text.formatV(message, copy);
  va_end(copy);
  return text;
}

OdString OdRxSystemServices::formatErrorMessageVarargs(OdResult code, ...) {
  va_list args;
  // Its underlying type is int32_t, the promoted argument's: va_start reads it as it was passed.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
  va_start(args, code);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  OdString text;
  // va_end has to run in the function that called va_start, on the throwing path as well as the
  // normal one.
  try {
    text = formatErrorMessage(code, &args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return text;
}

OdString OdRxSystemServices::newGuidText() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked, or -1, so each pass requests only what is still
  // lacking.
  for (int attempt = 0; got < sizeof bytes && attempt < 16; ++attempt) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  if (got < sizeof bytes) {
    std::random_device device;  // the kernel source kept failing
    for (; got < sizeof bytes; ++got) bytes[got] = static_cast<unsigned char>(device());
  }
  // These masks set the version nibble to 4 and the top two bits of byte 8 to binary 10: 0xFF
  // becomes 0x4F here and 0xBF below.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // random GUID
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  char text[40];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  OdString result;
  for (const char* p = text; *p; ++p) result += static_cast<OdChar>(*p);
  return result;
}

OdRxModule* OdRxSystemServices::loadModuleFile(const OdString& moduleName, bool silent) {
  const OdChar* requested = moduleName.c_str();
  for (const OdRxStaticModuleEntry* entry = staticModuleTable(); entry && entry->moduleName; ++entry) {
    // Case-sensitive: the whole request is the entry name, or the entry name and ".tx".
    const OdChar* a = requested;
    const OdChar* b = entry->moduleName;
    while (*b && *a == *b) {
      ++a;
      ++b;
    }
    // For the entry "Abc", the request "Abc.tx" leaves ".tx" in a and matches, while "Abcd" leaves
    // "d" and the search goes on.
    if (*b) continue;
    if (*a == 0 || (a[0] == u'.' && a[1] == u't' && a[2] == u'x' && a[3] == 0)) {
      return entry->entryFunction ? entry->entryFunction(moduleName) : nullptr;
    }
  }
  if (silent) return nullptr;
  throw OdError_FileNotFound(moduleName);
}

void OdRxSystemServices::disposeModule(OdRxModule* module) {
  if (module) module->deleteModule();
}

OdString OdRxSystemServices::moduleFileNameFor(const OdString& applicationName) {
  OdString name(applicationName);
  name.stripLeadingSpaces();
  name.stripTrailingSpaces();
  name += OD_T(".tx");
  return name;
}

void OdRxSystemServices::showText(const OdString&, const OdString&) {}

void OdRxSystemServices::showTextPlain(const OdString& text) { showText(OdString(), text); }

// expat opened when a package's XML is first read, in place of linking it: only DWF jobs read XML, and
// loading the library (and resolving its symbols) costs every process at its start. Each function
// that the XML reader calls is defined here and forwards to the library; without the library no
// parser is made, and the reader reports that. A program that exports its symbols must not export
// these (the library's own calls to its functions would reach them): app/CMakeLists.txt keeps them out.

#include <expat.h>

#include "platform/OpenedLibrary.h"

namespace {

const OpenedLibrary& library() {
  static const OpenedLibrary opened{"libexpat.so.1"};
  return opened;
}

}  // namespace

// R(result, name, parameters, arguments, answer without the library); V for those without a result.
// clang-format off
#define RASTOVA_EXPAT_FUNCTIONS(R, V) \
  R(XML_Parser, XML_ParserCreate, (const XML_Char* encoding), (encoding), nullptr) \
  V(XML_ParserFree, (XML_Parser parser), (parser)) \
  V(XML_SetUserData, (XML_Parser parser, void* userData), (parser, userData)) \
  V(XML_SetElementHandler, (XML_Parser parser, XML_StartElementHandler start, XML_EndElementHandler end), (parser, start, end)) \
  V(XML_SetCharacterDataHandler, (XML_Parser parser, XML_CharacterDataHandler handler), (parser, handler)) \
  V(XML_SetEntityDeclHandler, (XML_Parser parser, XML_EntityDeclHandler handler), (parser, handler)) \
  R(int, XML_SetParamEntityParsing, (XML_Parser parser, enum XML_ParamEntityParsing parsing), (parser, parsing), 0) \
  R(enum XML_Status, XML_Parse, (XML_Parser parser, const char* s, int len, int isFinal), (parser, s, len, isFinal), XML_STATUS_ERROR) \
  R(enum XML_Status, XML_StopParser, (XML_Parser parser, XML_Bool resumable), (parser, resumable), XML_STATUS_ERROR) \
  R(enum XML_Error, XML_GetErrorCode, (XML_Parser parser), (parser), XML_ERROR_NO_MEMORY) \
  R(const XML_LChar*, XML_ErrorString, (enum XML_Error code), (code), "the XML library is not installed")
// clang-format on

RASTOVA_EXPAT_FUNCTIONS(RASTOVA_OPENED_RESULT, RASTOVA_OPENED_VOID)

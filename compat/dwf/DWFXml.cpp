/*
 * Turns XML bytes into a tree of elements with Expat and answers lookups by local name on that
 * tree. parseXml hands the document over in one call, and the callbacks share one Builder: a start
 * hangs a new element under the top of the stack and pushes it, text goes to the top, an end pops
 * it. A callback that must give up records its reason and stops the parser, and parseXml raises
 * the exception after freeing the parser.
 */
#include "compat/dwf/DWFXml.h"
#include "platform/OpenedLibrary.h"

#include <expat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace DWFCore {

namespace {

// The root counts as level 1, so level 256 is accepted and level 257 refused. The bound also
// limits the recursion when the tree is destroyed, since each element owns its children.
constexpr size_t kMaxDepth = 256;
constexpr size_t kMaxElements = 2000000;

// Cuts after the last colon, so "x:Page" and "Page" both give "Page". Attributes that differ in
// prefix alone get the same name, and attribute() then returns the first.
std::string localName(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string(colon + 1) : std::string(name);
}

struct Builder {
  XML_Parser parser = nullptr;
  std::unique_ptr<DWFXmlElement> root;
  // The open elements, root first. The tree owns them; the pointers stay good while child vectors
  // grow, because the elements themselves do not move.
  std::vector<DWFXmlElement*> stack;
  size_t elements = 0;
  std::string failure;
  bool outOfMemory = false;

  void stop(const char* why) {
    if (failure.empty()) failure = why;
    XML_StopParser(parser, XML_FALSE);
  }
};

void XMLCALL onStart(void* data, const char* name, const char** attributes) {
  auto* b = static_cast<Builder*>(data);
  if (b->stack.size() >= kMaxDepth) return b->stop("XML nested too deeply");
  if (++b->elements > kMaxElements) return b->stop("XML has too many elements");
  // Nothing may be thrown through the parser's C code: memory that runs out stops it.
  try {
    auto element = std::make_unique<DWFXmlElement>();
    element->name = localName(name);
    for (const char** a = attributes; a && a[0]; a += 2)
      element->attributes.emplace_back(localName(a[0]), a[1] ? a[1] : "");
    DWFXmlElement* raw = element.get();
    if (b->stack.empty()) {
      if (b->root) return b->stop("XML has two roots");
      b->root = std::move(element);
    } else {
      b->stack.back()->children.push_back(std::move(element));
    }
    b->stack.push_back(raw);
  } catch (const std::bad_alloc&) {
    b->outOfMemory = true;
    b->stop("out of memory");
  }
}

void XMLCALL onEnd(void* data, const char*) {
  auto* b = static_cast<Builder*>(data);
  // An empty-element tag can still get its end callback after its start was refused, so the stack
  // may be empty here.
  if (!b->stack.empty()) b->stack.pop_back();
}

void XMLCALL onText(void* data, const char* text, int length) {
  auto* b = static_cast<Builder*>(data);
  try {
    // One run of text can arrive in several pieces and is not null-terminated. Pieces around a
    // child are joined: text "a", a child, then text "c" gives "ac".
    if (!b->stack.empty() && length > 0) b->stack.back()->text.append(text, size_t(length));
  } catch (const std::bad_alloc&) {
    b->outOfMemory = true;
    b->stop("out of memory");
  }
}

void XMLCALL onEntity(void* data, const char*, int, const char*, int, const char*, const char*, const char*,
                      const char*) {
  static_cast<Builder*>(data)->stop("XML entity declarations are refused");
}

}  // namespace

std::string DWFXmlElement::attribute(const std::string& local, const std::string& fallback) const {
  for (const auto& [key, value] : attributes)
    if (key == local) return value;
  return fallback;
}

bool DWFXmlElement::hasAttribute(const std::string& local) const {
  for (const auto& entry : attributes)
    if (entry.first == local) return true;
  return false;
}

const DWFXmlElement* DWFXmlElement::child(const std::string& local) const {
  for (const auto& c : children)
    if (c->name == local) return c.get();
  return nullptr;
}

void DWFXmlElement::collect(const std::string& local, std::vector<const DWFXmlElement*>& found) const {
  // An explicit stack: the tree is at most kMaxDepth deep, but iteration costs nothing here.
  std::vector<const DWFXmlElement*> pending{this};
  std::vector<const DWFXmlElement*> order;
  while (!pending.empty()) {
    const DWFXmlElement* e = pending.back();
    pending.pop_back();
    if (e != this && e->name == local) found.push_back(e);
    // Pushed last to first so that the first child is popped next, which gives document order. A
    // matching element's own children are searched too.
    for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) pending.push_back(it->get());
  }
}

std::unique_ptr<DWFXmlElement> parseXml(const std::vector<uint8_t>& bytes) {
  Builder builder;
  // Cleared so that an ENOMEM left by an earlier call is not taken for this one's.
  errno = 0;
  builder.parser = XML_ParserCreate(nullptr);
  // The parser answers memory that ran out as it answers a missing library; the allocator tells which.
  if (!builder.parser && errno == ENOMEM) throw std::bad_alloc();
  if (!builder.parser) {
    // The XML library could not be opened for want of something of the system's: said with why.
    const std::string shortage = shortageOfOpenedLibrary("libexpat.so.1");
    throw DWFException(shortage.empty()
                           ? std::string("XML parser could not be made")
                           : "XML parser could not be made: the XML library could not be opened (" + shortage + ")");
  }
  XML_SetUserData(builder.parser, &builder);
  XML_SetElementHandler(builder.parser, onStart, onEnd);
  XML_SetCharacterDataHandler(builder.parser, onText);
  XML_SetEntityDeclHandler(builder.parser, onEntity);
  // No external DTD or parameter entity is ever read.
  XML_SetParamEntityParsing(builder.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  if (bytes.size() > size_t(INT32_MAX)) {
    XML_ParserFree(builder.parser);
    throw DWFException("XML document too large");
  }
  const XML_Status status =
      XML_Parse(builder.parser, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), XML_TRUE);
  std::string error;
  const bool outOfMemory =
      builder.outOfMemory || (status != XML_STATUS_OK && XML_GetErrorCode(builder.parser) == XML_ERROR_NO_MEMORY);
  // A stop from a callback also makes Expat report an aborted parse, so the recorded reason goes
  // first.
  if (!builder.failure.empty())
    error = builder.failure;
  else if (status != XML_STATUS_OK)
    error = std::string("malformed XML: ") + XML_ErrorString(XML_GetErrorCode(builder.parser));
  XML_ParserFree(builder.parser);
  // Memory that ran out is no fault of the document.
  if (outOfMemory) throw std::bad_alloc();
  if (!error.empty()) throw DWFException(error);
  if (!builder.root) throw DWFException("XML document is empty");
  return std::move(builder.root);
}

std::vector<double> parseNumberList(const std::string& text) {
  std::vector<double> values;
  const char* p = text.c_str();
  while (*p) {
    while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (!*p) break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // strtod did not move, so the loop would stay here for good: "0, 11;8.5" gives 0 and 11 and
    // ends at the semicolon.
    if (end == p) break;
    values.push_back(v);
    p = end;
  }
  return values;
}

}  // namespace DWFCore

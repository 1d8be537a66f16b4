#pragma once
// XML documents of a package (manifests, descriptors, XPS parts), read into a small element tree.
// The parser resolves no entities: a document that declares any entity (internal or external) is
// refused, external subsets are never read, and depth and element count are bounded.

#include <utility>

#include "compat/dwf/DWFCore.h"

namespace DWFCore {

struct DWFXmlElement {
  std::string name;  // local name, the namespace prefix dropped
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<DWFXmlElement>> children;
  std::string text;

  // The attribute's value by local name, or `fallback`.
  std::string attribute(const std::string& localName, const std::string& fallback = std::string()) const;
  bool hasAttribute(const std::string& localName) const;
  // The first child of that local name, or null.
  const DWFXmlElement* child(const std::string& localName) const;
  // Every element of that local name below this one, depth first.
  void collect(const std::string& localName, std::vector<const DWFXmlElement*>& found) const;
};

// Parses a document; malformed XML or an entity declaration raises DWFException.
std::unique_ptr<DWFXmlElement> parseXml(const std::vector<uint8_t>& bytes);

// Numbers separated by blanks or commas; non-numbers stop the list.
std::vector<double> parseNumberList(const std::string& text);

}  // namespace DWFCore

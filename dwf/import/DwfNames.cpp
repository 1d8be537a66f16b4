// The names a package gives its pages, layers, views and nodes, made names the drawing takes.

#include <algorithm>
#include <string>
#include <vector>

#include "dwf/import/DwfImporter.h"
#include "layouts/OdDbLayout.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"

namespace TD_DWF_IMPORT {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000 || c == 0xA0; }

// The characters a layout's name may not hold (as the layout's own check refuses them), and the
// control characters, which no file or log line shows.
bool refusedInLayoutName(char16_t c) {
  return c < 0x20 || c == 0x7F || std::u16string_view(u"<>/\\\":;?*|,=`").find(c) != std::u16string_view::npos;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// The name with each refused character (a pair of surrogates is one) made "_" and the blanks at
// its ends dropped; the refused ones collected, each once.
std::u16string cleaned(const std::u16string& given, DwfNameKind kind, std::vector<std::u16string>& refused) {
  std::u16string name = given;
  size_t first = 0, last = name.size();
  while (first < last && isBlank(name[first])) ++first;
  while (last > first && isBlank(name[last - 1])) --last;
  name = name.substr(first, last - first);
  // The character at `at` (two units for a pair) becomes "_".
  auto refuse = [&](size_t at) {
    const size_t units = isHighSurrogate(name[at]) && at + 1 < name.size() && isLowSurrogate(name[at + 1]) ? 2 : 1;
    const std::u16string character = name.substr(at, units);
    if (std::find(refused.begin(), refused.end(), character) == refused.end()) refused.push_back(character);
    name[at] = u'_';
    if (units == 2) name.erase(at + 1, 1);
  };
  if (kind == DwfNameKind::kPage) {
    for (size_t at = 0; at < name.size(); ++at)
      if (refusedInLayoutName(name[at])) refuse(at);
    return name;
  }
  for (size_t at = 0; at < name.size(); ++at)
    if (refusedInW2dName(name[at])) refuse(at);
  // Each pass replaces the first character the table refuses; a name holds fewer of them than
  // its length.
  for (size_t pass = 0; pass <= given.size(); ++pass) {
    const int at = OdDbSymbolTableRecordImpl::validateNameChars(w2dString(name), true);
    if (at < 0 || size_t(at) >= name.size()) break;
    refuse(size_t(at));
  }
  return name;
}

// A name as a warning quotes it: control characters written as escapes.
std::u16string quoted(const std::u16string& name) {
  std::u16string text = u"\"";
  for (char16_t c : name) {
    if (c == u'\t') {
      text += u"\\t";
    } else if (c < 0x20 || c == 0x7F) {
      static const char16_t kHex[] = u"0123456789ABCDEF";
      text += u"\\x";
      text += kHex[(c >> 4) & 0xF];
      text += kHex[c & 0xF];
    } else if (c == u'"' || c == u'\\') {
      text += u'\\';
      text += c;
    } else {
      text += c;
    }
  }
  return text + u"\"";
}

std::u16string ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

const char* kindWord(DwfNameKind kind) {
  switch (kind) {
    case DwfNameKind::kPage: return "page";
    case DwfNameKind::kLayer: return "layer";
    case DwfNameKind::kView: return "named view";
  }
  return "name";
}

}  // namespace

std::u16string dwfNameQuoted(const OdString& name) {
  return quoted(std::u16string(name.c_str(), size_t(name.getLength())));
}

OdString DwfNameMaker::make(DwfNameKind kind, const OdString& given, const OdString& fallback,
                            const std::function<bool(const OdString&)>& taken, std::u16string& why) {
  why.clear();
  const std::u16string raw(given.c_str(), size_t(given.getLength()));
  std::vector<std::u16string> refused;
  const std::u16string clean = cleaned(raw, kind, refused);
  // A layer or view of a name already held is that record again; a page's name is its own.
  if (!clean.empty() && clean == raw && (kind != DwfNameKind::kPage || !taken(given))) return given;
  if (clean.empty())
    why = raw.empty() ? ascii("its name is empty") : ascii("its name is blank");
  else if (clean == raw)
    why = ascii("another page holds that name");
  else if (refused.empty())
    why = ascii("a name of the drawing may not begin or end with a blank");
  else {
    why = ascii("a name of the drawing may not hold ");
    for (size_t i = 0; i < refused.size(); ++i)
      why += (i == 0 ? u"" : i + 1 == refused.size() ? u" or " : u", ") + quoted(refused[i]);
  }
  OdString name = clean.empty() ? fallback : w2dString(clean);
  // Every other record adds one name, so a free number is found within as many steps as there are
  // records.
  const OdString base = name;
  for (int number = 2; taken(name) && number < 0x7FFFFFFF; ++number)
    name.printFormatted(OD_T("%ls_%d"), base.c_str(), number);
  return name;
}

OdString DwfImporter::drawingName(DwfNameKind kind, const OdString& given, const OdString& fallback,
                                  const std::function<bool(const OdString&)>& taken) {
  auto& made = madeNames[kind == DwfNameKind::kLayer ? 0 : 1];
  if (auto it = made.find(given); it != made.end()) return it->second;
  std::u16string why;
  const OdString name = DwfNameMaker::make(kind, given, fallback, taken, why);
  // A name taken as it stands is the package's own: it is looked up again.
  if (why.empty()) return name;
  made[given] = name;
  warn(currentPageWords() +
       w2dString(ascii(" holds a ") + ascii(kindWord(kind)) + u" " + dwfNameQuoted(given) +
                 u" that the drawing cannot hold as it stands (" + why + u"): it is named " + dwfNameQuoted(name)));
  return name;
}

}  // namespace TD_DWF_IMPORT

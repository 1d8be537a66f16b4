#include "runtime/services/OdFolderPath.h"

#include <string>

#include "runtime/strings/OdString.h"

namespace {

using Text = std::u16string;
constexpr OdChar kSlash = u'\\';

Text textOf(const OdString& s) { return Text(s.wideChars(), std::size_t(s.characterCount())); }

}  // namespace

bool collapseDotSegments(OdString& path) {
  path.substituteText(u"\\.\\", u"\\");
  Text text = textOf(path);
  static const Text kUp = u"\\..\\";
  std::size_t from = 0;
  bool resolved = true;
  for (;;) {
    const std::size_t up = text.find(kUp, from);
    if (up == Text::npos) break;
    if (up == 0) {
      resolved = false;
      break;
    }
    const std::size_t folder = text.rfind(kSlash, up - 1);
    if (folder == Text::npos) {
      resolved = false;
      break;
    }
    text.erase(folder, up + 3 - folder);  // "\segment\.." goes; its closing "\" stays
    from = folder;
  }
  path = OdString(text.c_str(), int(text.size()));
  return resolved && text.find(kUp) == Text::npos;
}

bool relativeFolderPath(const OdString& fromFolder, const OdString& toFolder, OdString& result) {
  const Text a = textOf(fromFolder);
  const Text b = textOf(toFolder);
  if (a.empty() || b.empty()) return false;

  // Walk the components that both paths close with "\" while they agree.
  std::size_t pa = 0, pb = 0;
  int common = 0;
  for (;;) {
    const std::size_t ea = a.find(kSlash, pa);
    const std::size_t eb = b.find(kSlash, pb);
    if (ea == Text::npos || eb == Text::npos) break;
    if (ea - pa != eb - pb || a.compare(pa, ea - pa, b, pb, eb - pb) != 0) break;
    pa = ea + 1;
    pb = eb + 1;
    ++common;
  }
  if (common == 0) return false;  // different drives or roots

  Text out;
  const Text restA = a.substr(pa);
  int up = 0;
  for (OdChar c : restA) up += c == kSlash;
  if (!restA.empty() && restA.back() != kSlash) ++up;
  if (up == 0) {
    out = u".\\";
  } else {
    for (int i = 0; i < up; ++i) out += u"..\\";
  }
  Text restB = b.substr(pb);
  if (!restB.empty() && restB.front() == kSlash) restB.erase(0, 1);
  out += restB;
  if (out.back() != kSlash) out.push_back(kSlash);
  result = OdString(out.c_str(), int(out.size()));
  return true;
}

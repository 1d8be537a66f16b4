/*
 * Turns drawing and layout names into the output bases a batch writes, and words the log notes for
 * a base that differs from the one wanted. layoutOutputBase cleans a layout's name and joins it to
 * the drawing's base, fittedOutputBase shortens an overlong last part, and claim settles which
 * base an output gets. Only claim and its set of claimed bases keep state between calls.
 */
#include "app/OutputNaming.h"

#include <climits>
#include <cstring>

#include "app/AppText.h"

namespace {

bool isRemovedCharacter(unsigned char c) { return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr; }

bool isTrimmed(char c) { return c == ' ' || c == '.' || c == '\t'; }

}  // namespace

std::string layoutFileNamePart(const std::string& layoutName) {
  std::string kept;
  kept.reserve(layoutName.size());
  // Single characters go before the dot pairs, since dropping one can bring two dots together:
  // "a./.b" becomes "a..b" here and "ab" below. Bytes from 0x80 up are kept, so UTF-8 letters pass
  // through whole.
  for (const char c : layoutName)
    if (!isRemovedCharacter(static_cast<unsigned char>(c))) kept += c;
  // ".." is removed until none is left, so that removing one cannot make another.
  for (std::size_t at = kept.find(".."); at != std::string::npos; at = kept.find("..")) kept.erase(at, 2);
  std::size_t first = 0;
  while (first < kept.size() && isTrimmed(kept[first])) ++first;
  std::size_t last = kept.size();
  while (last > first && isTrimmed(kept[last - 1])) --last;
  return kept.substr(first, last - first);
}

std::string layoutOutputBase(const std::string& drawingBase, const std::string& layoutName, std::size_t position) {
  std::string part = layoutFileNamePart(layoutName);
  // The position counts from zero, so 2 gives "Layout3".
  if (part.empty()) part = "Layout" + std::to_string(position + 1);
  return drawingBase + "_" + part;
}

std::string layoutNameNote(const std::string& layoutName, const std::string& base) {
  if (layoutFileNamePart(layoutName) == layoutName) return std::string();
  return "\tnamed " + escapedText(base) + " since a file name cannot hold the layout's name \"" +
         escapedText(layoutName) + "\" as it stands";
}

std::string fittedOutputBase(const std::string& base) {
  // ".jpg", ".tif", ".wmf": every extension written is four bytes; a batch's "_2" for a name taken
  // twice is room kept too.
  constexpr std::size_t kRoom = NAME_MAX - 4 - 8;
  const std::size_t slash = base.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (base.size() - start <= kRoom) return base;
  // base[cut] is the first byte dropped. While it is a UTF-8 continuation byte (10xxxxxx) the cut
  // moves back, so a character straddling the limit is dropped whole.
  std::size_t cut = start + kRoom;
  while (cut > start && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
  return base.substr(0, cut);
}

std::string shortenedNote(const std::string& wanted, const std::string& given) {
  if (wanted == given) return std::string();
  return "\tnamed " + escapedText(given) + " since " + escapedText(wanted) + " is longer than a file name may be";
}

std::string BatchOutputNames::claim(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates)
    if (m_claimed.insert(candidate).second) return candidate;
  const std::string last = candidates.empty() ? std::string() : candidates.back();
  // Every claim adds one name, so a free number is found within as many steps as there are claims.
  for (std::size_t number = 2;; ++number) {
    // With "a" and "b" both claimed, candidates {"a", "b"} yield "b_2". That name is recorded too,
    // so a later output whose own base is "b_2" has to give way.
    std::string candidate = last + "_" + std::to_string(number);
    if (m_claimed.insert(candidate).second) return candidate;
  }
}

std::string renamedNote(const std::string& wanted, const std::string& given) {
  if (wanted == given) return std::string();
  return "\tnamed " + escapedText(given) + " since " + escapedText(wanted) +
         " is written by another input of this batch";
}

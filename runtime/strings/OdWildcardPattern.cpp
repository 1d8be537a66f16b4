/*
 * Matches names against comma-separated wildcard alternatives. matchesWildcardPattern collapses
 * star runs in a copy of the pattern, then matchText cuts that at unquoted commas and hands index
 * ranges to matchAlternative, which takes off one leading "~" and inverts the result of matchFrom.
 * matchFrom compares plain text directly; otherwise it parses the range into elements and walks
 * them along the text, going back to the latest star on a mismatch. Elements are rebuilt on each
 * call and sets refer to positions in m_pattern.
 */
#include "runtime/strings/OdWildcardPattern.h"

#include <vector>

#include "platform/CaseMap.h"

namespace {

constexpr OdChar kGrave = 0x60;

// Beyond ASCII this takes Arabic-Indic, Devanagari and fullwidth digits, so "#" accepts more than
// 0 to 9.
bool isDigitUnit(OdChar c) {
  return (c >= u'0' && c <= u'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9) ||
         (c >= 0x0966 && c <= 0x096F) || (c >= 0xFF10 && c <= 0xFF19);
}

// Letters as the run-time library's wide classification has them, close enough for names: Latin
// letters, every unit with a case mapping, and the large caseless scripts.
bool isLetterUnit(OdChar c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1 letters.
  if (c < 0x100) return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  if (caseMapToLower(c) != c || caseMapToUpper(c) != c) return true;
  return (c >= 0x0100 && c <= 0x024F) || (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0620 && c <= 0x064A) ||
         (c >= 0x0E01 && c <= 0x0E30) || (c >= 0x3041 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF);
}

}  // namespace

// literal counts only for kLiteral; the set bounds and negated count only for kSet. The bounds
// index the whole m_pattern, not the alternative.
struct OdWildcardPattern::Element {
  enum Kind { kStar, kAny, kDigit, kLetter, kNeither, kSet, kLiteral, kNever } kind;
  OdChar literal = 0;
  int setBegin = 0;  // set characters [setBegin, setEnd) of the pattern
  int setEnd = 0;
  bool negated = false;
};

// "]", "," and "-" are not in the list: they mean something only beside another character, so
// "A-B]" still counts as plain text.
int findWildcardSpecial(const OdChar* text, int length) {
  for (int i = 0; i < length; ++i) {
    const OdChar c = text[i];
    if (c > 128) continue;
    switch (c) {
      case u'*':
      case u'?':
      case u'.':
      case u'#':
      case u'@':
      case kGrave:
      case u'[':
      case u'~': return i;
      default: break;
    }
  }
  return -1;
}

void collapseStarRuns(OdString& pattern) {
  const OdChar* p = pattern.wideChars();
  const int n = pattern.characterCount();
  std::u16string out;
  out.reserve(n);
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    // Looks back in the source, not in the output, so a run of any length keeps its first star:
    // "A***B" becomes "A*B".
    if (p[i] == u'*' && i > 0 && p[i - 1] == u'*') {
      changed = true;
      continue;
    }
    out.push_back(p[i]);
  }
  if (changed) pattern = OdString(out.c_str(), int(out.size()));
}

OdWildcardPattern::OdWildcardPattern(const OdString& pattern, bool ignoreCase)
    : m_pattern(pattern), m_ignoreCase(ignoreCase ? 1 : 0) {}

bool OdWildcardPattern::charEquals(OdChar patternChar, OdChar textChar) const {
  if (m_ignoreCase) return caseMapToLower(patternChar) == caseMapToLower(textChar);
  return patternChar == textChar;
}

bool OdWildcardPattern::matchText(const OdString& text) const {
  const OdChar* p = m_pattern.wideChars();
  const int n = m_pattern.characterCount();
  int begin = 0;
  for (int i = 0; i < n; ++i) {
    // In "A*,B`,C" the comma at 2 splits and the one at 5 is quoted, giving [0, 2) and [3, 7). The
    // grave stays in the range for matchFrom to resolve.
    if (p[i] == u',' && !(i > 0 && p[i - 1] == kGrave)) {
      if (matchAlternative(begin, i, text)) return true;
      begin = i + 1;
    }
  }
  // The last alternative has no comma after it. An empty pattern also ends here, as an empty range
  // that matches only empty text.
  return matchAlternative(begin, n, text);
}

bool OdWildcardPattern::matchAlternative(int begin, int end, const OdString& text) const {
  const OdChar* p = m_pattern.wideChars();
  // Only the first "~" negates; a second one outside a set is an ordinary character. A lone "~"
  // leaves an empty range, so it matches every text but the empty one.
  if (begin < end && p[begin] == u'~') return !matchFrom(begin + 1, end, text);
  return matchFrom(begin, end, text);
}

bool OdWildcardPattern::matchFrom(int begin, int end, const OdString& text) const {
  const OdChar* p = m_pattern.wideChars();
  // A pattern without special characters is the text itself.
  if (findWildcardSpecial(p + begin, end - begin) < 0)
    return compareWildcardText(p + begin, end - begin, text.wideChars(), text.characterCount(), 0);

  // Every element but "*" takes exactly one text character, so a "*" only ever has to give back
  // characters to the latest "*": the greedy walk below decides in at most pattern x text steps,
  // where trying every split after every "*" would be exponential.
  std::vector<Element> elements;
  // No step in the loop header: each case moves i past the units it uses.
  for (int i = begin; i < end;) {
    Element e{Element::kLiteral};
    const OdChar c = p[i++];
    switch (c) {
      case u'*': e.kind = Element::kStar; break;
      case u'?': e.kind = Element::kAny; break;
      case u'#': e.kind = Element::kDigit; break;
      case u'@': e.kind = Element::kLetter; break;
      case u'.': e.kind = Element::kNeither; break;
      case kGrave:
        if (i < end) {
          e.literal = p[i++];
        } else {
          // kNever matches no character, so the walk cannot get past it and the alternative fails
          // for every text.
          e.kind = Element::kNever;  // nothing left to quote
        }
        break;
      case u'[':
        e.kind = Element::kSet;
        // Each "~" flips the flag, so "[~~A]" is the same as "[A]".
        while (i < end && p[i] == u'~') {
          e.negated = !e.negated;
          ++i;
        }
        e.setBegin = i;
        while (i < end && p[i] != u']') ++i;
        e.setEnd = i;
        if (i < end) ++i;  // past "]"; an unclosed set runs to the end of the alternative
        break;
      default: e.literal = c; break;
    }
    elements.push_back(e);
  }

  const OdChar* s = text.wideChars();
  const std::size_t n = std::size_t(text.characterCount());
  const std::size_t m = elements.size();
  std::size_t i = 0, j = 0;
  // star == m means no star has been met yet; resume is the text index where the elements after
  // the latest star were last tried.
  std::size_t star = m, resume = 0;
  while (i < n) {
    if (j < m && elements[j].kind == Element::kStar) {
      // A star takes nothing at first. For "A*B" on "AXB", resume is 1; B fails on X, so resume
      // becomes 2, B matches there and both indexes reach 3.
      star = j++;
      resume = i;
    } else if (j < m && matchElement(elements[j], s[i])) {
      ++i;
      ++j;
    } else if (star != m) {
      // The star swallows one more character and the elements after it start again.
      j = star + 1;
      i = ++resume;
    } else {
      return false;
    }
  }
  while (j < m && elements[j].kind == Element::kStar) ++j;
  // Trailing stars may match nothing; any other element left over still needs a character, so the
  // match fails.
  return j == m;
}

bool OdWildcardPattern::matchSet(const Element& e, OdChar textChar) const {
  const OdChar* p = m_pattern.wideChars();
  const auto fold = [this](OdChar c) { return m_ignoreCase ? caseMapToLower(c) : c; };
  const OdChar t = fold(textChar);
  bool found = false;
  // Stops at the first hit. "[A-CX]" is tested as the range A to C, then as X alone; a range whose
  // bounds run backwards holds nothing.
  for (int k = e.setBegin; k < e.setEnd && !found;) {
    // A "-" forms a range unless it is first, last, or follows a "~".
    if (k + 2 < e.setEnd && p[k + 1] == u'-' && p[k] != u'~') {
      found = fold(p[k]) <= t && t <= fold(p[k + 2]);
      k += 3;
    } else {
      found = fold(p[k]) == t;
      ++k;
    }
  }
  // An empty set finds nothing, so "[]" matches no character and "[~]" matches any one.
  return found != e.negated;
}

bool OdWildcardPattern::matchElement(const Element& e, OdChar textChar) const {
  switch (e.kind) {
    case Element::kAny: return true;
    case Element::kDigit: return isDigitUnit(textChar);
    case Element::kLetter: return isLetterUnit(textChar);
    case Element::kNeither: return !isDigitUnit(textChar) && !isLetterUnit(textChar);
    case Element::kSet: return matchSet(e, textChar);
    case Element::kLiteral: return charEquals(e.literal, textChar);
    default: return false;
  }
}

bool OdWildcardPattern::compareWildcardText(const OdChar* pattern, int patternLength, const OdChar* text,
                                            int textLength, int count) const {
  // matchFrom passes 0, which demands equal lengths; a positive count would compare prefixes only.
  if (count <= 0) {
    if (patternLength != textLength) return false;
    count = patternLength;
  } else if (patternLength < count || textLength < count) {
    return false;
  }
  for (int i = 0; i < count; ++i)
    if (!charEquals(pattern[i], text[i])) return false;
  return true;
}

bool matchesWildcardPattern(const OdString& text, const OdString& pattern) {
  // Works on a copy, so the caller's pattern keeps its star runs.
  OdString collapsed(pattern);
  collapseStarRuns(collapsed);
  return OdWildcardPattern(collapsed, true).matchText(text);
}

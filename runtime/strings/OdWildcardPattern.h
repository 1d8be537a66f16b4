#pragma once
// Wildcard matching of names against the drawing world's patterns: comma-separated alternatives,
// "~" negation, "*", "?", "#" digit, "@" letter, "." neither letter nor digit, "[...]" sets and
// ranges ("[~...]" negated), and the grave accent quoting the next character.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdWildcardPattern {
 public:
  // The pattern is taken as it stands: collapse runs of "*" first (collapseStarRuns).
  OdWildcardPattern(const OdString& pattern, bool ignoreCase);

  // Tries the alternatives from left to right.
  bool matchText(const OdString& text) const;

 private:
  // One alternative, pattern units [begin, end); a leading "~" negates the rest.
  bool matchAlternative(int begin, int end, const OdString& text) const;
  // The alternative without its "~" against the whole text.
  bool matchFrom(int begin, int end, const OdString& text) const;
  bool charEquals(OdChar patternChar, OdChar textChar) const;

  struct Element;
  // One element of an alternative against one text character.
  bool matchElement(const Element& element, OdChar textChar) const;
  // A "[...]" element (negated by "[~") against one text character.
  bool matchSet(const Element& element, OdChar textChar) const;
  // The first count units of both runs, or both runs to their ends for count 0, compared under the
  // case flag; a run that ends first is a mismatch.
  bool compareWildcardText(const OdChar* pattern, int patternLength, const OdChar* text, int textLength,
                           int count) const;

  OdString m_pattern;
  OdUInt8 m_ignoreCase;
};

// True when the text matches the pattern, ignoring case.
bool matchesWildcardPattern(const OdString& text, const OdString& pattern);
// Replaces every run of two or more "*" by one.
void collapseStarRuns(OdString& pattern);
// Index of the first of "*?.#@`[~" in text[0, length), or -1.
int findWildcardSpecial(const OdChar* text, int length);

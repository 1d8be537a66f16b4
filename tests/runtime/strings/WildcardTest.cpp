/*
 * Runs the wildcard matcher and the folder path helpers over tables of inputs and expected
 * results. The matcher tables go through checkMatches, which prints the pattern and text of a
 * failing row. The matcher is also compared with TryEverySplit, a plain recursive matcher, on
 * random patterns from a fixed seed. Long patterns full of stars then show that it finishes where
 * trying the splits would not. The path tests look at the output text after a refused call too,
 * since what is left there is part of the behaviour.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/services/OdFolderPath.h"
#include "runtime/strings/OdString.h"
#include "runtime/strings/OdWildcardPattern.h"

namespace runtime_wildcard_test {

namespace {

std::u16string text(const OdString& s) { return std::u16string(s.wideChars()); }

struct MatchCase {
  const char16_t* pattern;
  const char16_t* text;
  bool matches;
};

// The matcher takes the text first and the pattern second, the reverse of the order in MatchCase.
// The message keeps the low byte of each unit, so rows beyond ASCII print garbled.
void checkMatches(const MatchCase* begin, const MatchCase* end) {
  for (const MatchCase* c = begin; c != end; ++c) {
    EXPECT_EQ(matchesWildcardPattern(OdString(c->text), OdString(c->pattern)), c->matches)
        << "pattern '" << std::string(c->pattern, c->pattern + std::u16string(c->pattern).size()) << "' text '"
        << std::string(c->text, c->text + std::u16string(c->text).size()) << "'";
  }
}

// A dot stands for one unit that is neither letter nor digit, which is why *.dwg takes plan_dwg
// but refuses plan1dwg. The rows with escapes show that letters and digits beyond ASCII count as
// well.
TEST(Wildcard, StarsAndSingleCharacters) {
  const MatchCase cases[] = {
      {u"A*", u"abc", true},
      {u"A*", u"A", true},
      {u"A*", u"bA", false},
      {u"*", u"", true},
      {u"", u"", true},
      {u"", u"a", false},
      {u"a**b", u"axyzb", true},
      {u"a**b", u"ab", true},
      {u"a**b", u"abc", false},
      {u"*.dwg", u"plan.DWG", true},
      {u"*.dwg", u"plan_dwg", true},
      {u"*.dwg", u"plan1dwg", false},
      {u"*abc", u"bc", false},
      {u"*abc", u"xxabc", true},
      {u"*abc", u"abcx", false},
      {u"a?c", u"abc", true},
      {u"a?c", u"ac", false},
      {u"?", u"", false},
      {u"#@.", u"1a-", true},
      {u"#@.", u"1a1", false},
      {u"#@.", u"a1-", false},
      {u"*?", u"", false},
      {u"*?", u"x", true},
      {u"a*b*c", u"aXbYbZc", true},
      {u"a*b*c", u"aXcYb", false},
      {u"*b*", u"abc", true},
      {u"ab", u"AB", true},
      {u"*x*", u"abc", false},
      {u"@", u"\u00e9", true},
      {u"@", u"\u4e2d", true},
      {u"#", u"\uff15", true},
      {u".", u" ", true},
      {u".", u"\u00d7", true},
      {u"\u00c9*", u"\u00e9t\u00e9", true},
  };
  checkMatches(std::begin(cases), std::end(cases));
}

// One matching alternative is enough: ~a,~b accepts a through its second half, and a pattern
// ending in a comma accepts empty text through its empty last half. A tilde negates at the start
// of an alternative and is plain text after that, so ~~a refuses ~a and accepts b.
TEST(Wildcard, AlternativesNegationAndQuoting) {
  const MatchCase cases[] = {
      {u"~A*", u"B1", true},   {u"~A*", u"a1", false}, {u"A*,B*", u"b2", true}, {u"A*,B*", u"c2", false},
      {u"A`,B", u"A,B", true}, {u"A`,B", u"A", false}, {u"A`,B", u"B", false},  {u"A,B", u"B", true},
      {u"`*", u"*", true},     {u"`*", u"a", false},   {u"`?x", u"?x", true},   {u"`?x", u"ax", false},
      {u"x~y", u"x~y", true},  {u"~", u"a", true},     {u"~", u"", false},      {u"A,", u"", true},
      {u"a`", u"a", false},    {u"~a,~b", u"a", true}, {u"~~a", u"~a", false},  {u"~~a", u"b", true},
      {u"`#`@", u"#@", true},
  };
  checkMatches(std::begin(cases), std::end(cases));
}

// A hyphen is literal at either end of a set and after a tilde, so [a~-c] takes the hyphen but not
// b. Two leading tildes cancel out. An empty set refuses what it is given, and its negation [~]
// takes q. Without a closing bracket the set runs to the end of the pattern.
TEST(Wildcard, Sets) {
  const MatchCase cases[] = {
      {u"[a-c]x", u"Bx", true},  {u"[a-c]x", u"dx", false}, {u"[~a-c]x", u"dx", true}, {u"[~a-c]x", u"ax", false},
      {u"[]a", u"a", false},     {u"[]a", u"]a", false},    {u"[abc]", u"C", true},    {u"[abc]", u"ab", false},
      {u"[-a]", u"-", true},     {u"[a-]", u"-", true},     {u"[a-]", u"b", false},    {u"[a~-c]", u"-", true},
      {u"[a~-c]", u"b", false},  {u"[~~a]", u"a", true},    {u"[~]", u"q", true},      {u"[0-9][0-9]", u"42", true},
      {u"*[xy]", u"abcy", true}, {u"[ab", u"b", true},      {u"[ab", u"c", false},
  };
  checkMatches(std::begin(cases), std::end(cases));
}

TEST(Wildcard, CaseFlagOfThePattern) {
  const OdWildcardPattern exact(OdString(u"Ab[c-d]"), false);
  EXPECT_TRUE(exact.matchText(OdString(u"Abc")));
  EXPECT_FALSE(exact.matchText(OdString(u"abc")));
  EXPECT_FALSE(exact.matchText(OdString(u"AbC")));
  const OdWildcardPattern folded(OdString(u"Ab[c-d]"), true);
  EXPECT_TRUE(folded.matchText(OdString(u"aBD")));
}

// The matcher as first designed: every "*" tries every split. Exponential, so only for small
// inputs, but the fast matcher must agree with it everywhere.
class TryEverySplit {
 public:
  // A comma would be compared as plain text here, so this class cannot check alternatives. Star
  // runs are to be collapsed before the pattern comes in.
  TryEverySplit(std::u16string pattern) : m_p(std::move(pattern)) {}

  bool matches(const std::u16string& text) const {
    // The negation covers the whole rest. For a lone tilde the rest is empty and equals just the
    // empty text, so a gives true and empty text false.
    if (!m_p.empty() && m_p[0] == u'~') return !from(1, text, 0);
    return from(0, text, 0);
  }

 private:
  static char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
  static bool digit(char16_t c) { return c >= u'0' && c <= u'9'; }
  static bool letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
  static bool special(char16_t c) { return std::u16string(u"*?.#@`[~").find(c) != std::u16string::npos; }

  size_t firstSpecial(size_t from) const {
    for (size_t i = from; i < m_p.size(); ++i) {
      if (special(m_p[i])) return i;
    }
    return std::u16string::npos;
  }
  bool same(size_t pi, const std::u16string& t, size_t ti, size_t n) const {
    for (size_t k = 0; k < n; ++k) {
      if (fold(m_p[pi + k]) != fold(t[ti + k])) return false;
    }
    return true;
  }
  // Tests one character against the set at pi and moves pi behind the closing bracket, or to the
  // end of the pattern when there is none. from() relies on that to go on with the next item.
  bool set(size_t& pi, char16_t c) const {
    ++pi;  // "["
    bool negated = false;
    while (pi < m_p.size() && m_p[pi] == u'~') {
      negated = !negated;
      ++pi;
    }
    const size_t first = pi;
    size_t last = first;
    while (last < m_p.size() && m_p[last] != u']') ++last;
    bool found = false;
    for (size_t k = first; k < last && !found;) {
      // A range needs three units before the end of the set. In [a-] k + 2 equals last, so a and
      // the hyphen are compared singly.
      if (k + 2 < last && m_p[k + 1] == u'-' && m_p[k] != u'~') {
        found = fold(m_p[k]) <= fold(c) && fold(c) <= fold(m_p[k + 2]);
        k += 3;
      } else {
        found = fold(m_p[k]) == fold(c);
        ++k;
      }
    }
    pi = last < m_p.size() ? last + 1 : last;
    return found != negated;
  }
  bool from(size_t pi, const std::u16string& t, size_t ti) const {
    const size_t sp = firstSpecial(pi);
    if (sp == std::u16string::npos) {
      return m_p.size() - pi == t.size() - ti && same(pi, t, ti, m_p.size() - pi);
    }
    const size_t lead = sp - pi;
    if (t.size() - ti < lead || !same(pi, t, ti, lead)) return false;
    pi += lead;
    ti += lead;
    while (pi < m_p.size() && ti < t.size()) {
      const char16_t c = m_p[pi];
      const char16_t x = t[ti];
      if (c == u'*') {
        if (pi + 1 == m_p.size()) return true;
        // With only plain text behind this star, a single split can succeed: the one that puts
        // that text at the very end. The length is checked first because t.size() - n would wrap
        // around otherwise.
        if (firstSpecial(pi + 1) == std::u16string::npos) {
          const size_t n = m_p.size() - pi - 1;
          return t.size() - ti >= n && same(pi + 1, t, t.size() - n, n);
        }
        // The empty tail at t.size() is not tried. With star runs collapsed, the item after this
        // star is not another star and so needs at least one unit.
        for (size_t k = ti; k < t.size(); ++k) {
          if (from(pi + 1, t, k)) return true;
        }
        return false;
      }
      bool ok = true;
      if (c == u'[') {
        ok = set(pi, x);
      } else if (c == u'`') {
        if (pi + 1 >= m_p.size()) return false;
        ok = fold(m_p[pi + 1]) == fold(x);
        pi += 2;
      } else {
        if (c == u'#')
          ok = digit(x);
        else if (c == u'@')
          ok = letter(x);
        else if (c == u'.')
          ok = !digit(x) && !letter(x);
        else if (c != u'?')
          ok = fold(c) == fold(x);
        ++pi;
      }
      if (!ok) return false;
      ++ti;
    }
    if (ti == t.size()) {
      for (; pi < m_p.size(); ++pi) {
        if (m_p[pi] != u'*') return false;
      }
      return true;
    }
    return false;
  }

  std::u16string m_p;
};

TEST(Wildcard, AgreesWithTryingEverySplit) {
  // The bounds 13 and 5 given to next() below must follow the lengths of these two strings, so
  // that the closing zero is not drawn. There is no comma, since TryEverySplit knows no
  // alternatives.
  const char16_t patternUnits[] = u"ab*?#.[]-~`1A";
  const char16_t textUnits[] = u"abA1-";
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int disagreements = 0;
  for (int round = 0; round < 20000 && disagreements < 5; ++round) {
    std::u16string pattern, text;
    const unsigned pl = next(8), tl = next(7);
    for (unsigned i = 0; i < pl; ++i) pattern.push_back(patternUnits[next(13)]);
    for (unsigned i = 0; i < tl; ++i) text.push_back(textUnits[next(5)]);
    OdString collapsed(pattern.c_str());
    collapseStarRuns(collapsed);
    // The fast matcher gets the pattern as drawn, so its own handling of star runs is tested too.
    const bool fast = matchesWildcardPattern(OdString(text.c_str()), OdString(pattern.c_str()));
    const bool slow = TryEverySplit(std::u16string(collapsed.wideChars())).matches(text);
    if (fast != slow) {
      ++disagreements;
      ADD_FAILURE() << "pattern '" << std::string(pattern.begin(), pattern.end()) << "' text '"
                    << std::string(text.begin(), text.end()) << "': " << fast << " vs " << slow;
    }
  }
}

TEST(Wildcard, BacktrackingPatternsStayCheap) {
  // Patterns come from drawings: each of these would take an exponential number of tries if every
  // "*" tried every split.
  std::u16string pattern;
  // Forty times *? and an x ask for at least 41 units. The 400 units of longText are enough, so
  // length alone cannot decide the answer.
  for (int i = 0; i < 40; ++i) pattern += u"*?";
  pattern += u"x";
  const std::u16string longText(400, u'a');
  EXPECT_FALSE(matchesWildcardPattern(OdString(longText.c_str()), OdString(pattern.c_str())));
  EXPECT_TRUE(matchesWildcardPattern(OdString((longText + u"x").c_str()), OdString(pattern.c_str())));

  std::u16string manyA;
  for (int i = 0; i < 30; ++i) manyA += u"*a";
  manyA += u"*b";
  EXPECT_FALSE(matchesWildcardPattern(OdString(longText.c_str()), OdString(manyA.c_str())));
  EXPECT_TRUE(matchesWildcardPattern(OdString((longText + u"b").c_str()), OdString(manyA.c_str())));
  // Fewer characters than the pattern demands.
  EXPECT_FALSE(matchesWildcardPattern(OdString(u"aaaa"), OdString(pattern.c_str())));
}

TEST(Wildcard, HelpersOnPatterns) {
  OdString p(u"a***b**c*");
  collapseStarRuns(p);
  EXPECT_EQ(text(p), u"a*b*c*");
  OdString q(u"plain");
  collapseStarRuns(q);
  EXPECT_EQ(text(q), u"plain");

  const struct {
    const char16_t* text;
    int index;
  } specials[] = {{u"abc", -1},   {u"ab*c", 2}, {u"x.y", 1}, {u"~", 0}, {u"a\u00e9`", 2},
                  {u"ab]-,", -1}, {u"[", 0},    {u"12#", 2}, {u"@", 0}, {u"?", 0}};
  for (const auto& c : specials) {
    const std::u16string t(c.text);
    EXPECT_EQ(findWildcardSpecial(t.data(), int(t.size())), c.index);
  }
}

// A .. segment removes the folder before it and needs one to remove. In C:\a\..\..\b the first
// takes a away, the second meets the drive, and the call returns false with C:\..\b in the path.
TEST(FolderPath, CollapseDotSegments) {
  const struct {
    const char16_t* path;
    const char16_t* result;
    bool resolved;
  } cases[] = {
      {u"C:\\a\\b\\..\\c", u"C:\\a\\c", true},
      {u"C:\\a\\.\\b", u"C:\\a\\b", true},
      {u"C:\\a\\b\\..\\..\\c", u"C:\\c", true},
      {u"C:\\a\\b\\c\\..\\..\\d\\", u"C:\\a\\d\\", true},
      {u"a\\..\\b", u"a\\..\\b", false},
      {u"\\..\\a", u"\\..\\a", false},
      {u"C:\\a\\..\\..\\b", u"C:\\..\\b", false},  // keeps what was resolved so far
      {u"C:\\plain\\path.dwg", u"C:\\plain\\path.dwg", true},
      {u"", u"", true},
      {u"C:\\a\\..", u"C:\\a\\..", true},  // no closing "\": nothing to resolve
  };
  for (const auto& c : cases) {
    OdString path(c.path);
    EXPECT_EQ(collapseDotSegments(path), c.resolved) << std::string(c.path, c.path + 3);
    EXPECT_EQ(text(path), c.result);
  }
}

TEST(FolderPath, RelativeFolderPath) {
  const struct {
    const char16_t* from;
    const char16_t* to;
    bool ok;
    const char16_t* result;
  } cases[] = {
      {u"C:\\a\\b\\", u"C:\\a\\c\\", true, u"..\\c\\"},
      {u"C:\\a\\", u"C:\\a\\c\\", true, u".\\c\\"},
      {u"C:\\a\\", u"C:\\a\\", true, u".\\"},
      {u"C:\\a\\b\\c\\", u"C:\\a\\", true, u"..\\..\\"},
      {u"C:\\a\\b\\", u"C:\\x\\y\\z\\", true, u"..\\..\\x\\y\\z\\"},
      {u"C:\\a\\b", u"C:\\a\\c", true, u"..\\c\\"},
      {u"C:\\A\\", u"C:\\a\\", true, u"..\\a\\"},  // components compare with case
      {u"C:\\x\\", u"D:\\x\\", false, u"unchanged"},
      {u"", u"C:\\x\\", false, u"unchanged"},
      {u"C:\\x\\", u"", false, u"unchanged"},
      {u"nofolder", u"nofolder", false, u"unchanged"},
  };
  for (const auto& c : cases) {
    OdString result(u"unchanged");
    EXPECT_EQ(relativeFolderPath(OdString(c.from), OdString(c.to), result), c.ok);
    EXPECT_EQ(text(result), c.result);
  }
}

}  // namespace

}  // namespace runtime_wildcard_test

/*
 * Reads a name in place through a cursor and builds rewritten copies of it. The text helpers work
 * on wholeName and leave the cursor alone, while nextChar, nextCharChecked and nameForOlderVersion
 * move it. The two upper-casing rewrites hold a CodePageLocaleGuard while they work.
 */
#include "layouts/OdDbSymbolNameScanner.h"

#include <clocale>
#include <cwctype>

#include "layouts/OdDbSymbolNameLocaleGuard.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"

SymbolNameScanner::SymbolNameScanner(const OdString& name, int codePage)
    : m_start(name.c_str()), m_position(name.c_str()), m_length(name.getLength()), m_codePage(OdUInt32(codePage)) {
  // The longest accepted name has 65534 characters, which still fits the 16 bits of textLength.
  if (m_length >= 65535) throw OdError(eInvalidInput);
}

bool SymbolNameScanner::atEnd() const {
  // A zero character ends the name even when the stored length reaches further.
  if (*m_position == 0) return true;
  return m_length >= 0 && m_position >= m_start + m_length;
}

OdChar SymbolNameScanner::nextChar() {
  m_current = 0;
  if (atEnd()) return 0;
  m_current = *m_position++;
  m_hasCurrent = true;
  return m_current;
}

OdChar SymbolNameScanner::nextCharChecked(bool& representable) {
  m_current = 0;
  if (atEnd()) return 0;
  m_current = *m_position++;
  m_hasCurrent = true;
  OdUInt16 code = 0;
  representable = m_current < 128 || wideCharToCodePage(m_current, int(m_codePage), code) == eOk;
  return m_current;
}

OdChar SymbolNameScanner::currentChar() { return m_hasCurrent ? m_current : nextChar(); }

int SymbolNameScanner::indexOfChar(OdChar c) const { return wholeName().indexOfChar(c); }

int SymbolNameScanner::indexOfAnyChar(const OdChar* set) const { return wholeName().indexOfAnyChar(set); }

OdString SymbolNameScanner::leadingText(int count) const { return wholeName().leading(count); }

OdString SymbolNameScanner::trailingText(int count) const { return wholeName().trailing(count); }

OdString SymbolNameScanner::substitutedText(OdChar from, OdChar to) const {
  OdString s = wholeName();
  s.substituteChar(from, to);
  return s;
}

OdString SymbolNameScanner::appendedText(const OdString& text) const {
  OdString s = wholeName();
  s += text;
  return s;
}

// With "Layout12" and the suffix "$0", the first 8 - 2 = 6 characters stay and the result is
// "Layout$0".
OdString SymbolNameScanner::replaceTail(const OdString& suffix) const {
  const int n = suffix.getLength();
  if (m_length > n) {
    OdString s = wholeName().leading(m_length - n);
    s += suffix;
    return s;
  }
  return suffix;
}

OdString SymbolNameScanner::upperCaseText() const {
  CodePageLocaleGuard guard(LC_ALL, windowsCodePageOf(int(m_codePage)));
  OdString s = wholeName();
  s.toUpperInPlace();
  return s;
}

// Rewinds first, so earlier reads do not affect the result, and leaves the cursor at the end. "*a
// b.c" becomes "*A_B_C".
OdString SymbolNameScanner::nameForOlderVersion() {
  CodePageLocaleGuard guard(LC_ALL, windowsCodePageOf(int(m_codePage)));
  m_position = m_start;
  m_current = 0;
  m_hasCurrent = false;

  OdString out;
  bool ok = true;
  OdChar c = nextCharChecked(ok);
  // Only a star in first place is kept; a later one is replaced like other punctuation.
  if (c == u'*') {
    out += c;
    c = nextCharChecked(ok);
  }
  while (c != 0) {
    if (!ok) {
      c = u'_';
    } else if (!std::iswalnum(wint_t(c)) && c != u'$' && c != u'-' && c != u'_' && c != u'|') {
      c = u'_';
    }
    out += c;
    c = nextCharChecked(ok);
  }
  out.toUpperInPlace();
  return out;
}

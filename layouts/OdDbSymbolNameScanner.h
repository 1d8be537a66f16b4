#pragma once
// A cursor over a symbol name (layer, style, block, layout name...) read in the drawing's code
// page, and the rewrites that the name checks share.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class SymbolNameScanner {
 public:
  // The name's own buffer is read and must outlive the scanner. OdError 5 for 65535 characters
  // or more.
  SymbolNameScanner(const OdString& name, int codePage);

  OdUInt16 textLength() const { return OdUInt16(m_length); }
  // The next character, or 0 at the end (the position stays there).
  OdChar nextChar();
  // As nextChar; the flag becomes whether the character is ASCII or converts exactly to the code
  // page. At the end the flag is left as it was.
  OdChar nextCharChecked(bool& representable);
  // The last character read; reads the next one when none has been read.
  OdChar currentChar();
  int indexOfChar(OdChar c) const;
  int indexOfAnyChar(const OdChar* set) const;
  OdString leadingText(int count) const;
  OdString trailingText(int count) const;
  OdString substitutedText(OdChar from, OdChar to) const;
  OdString appendedText(const OdString& text) const;
  // The name's head followed by the suffix with the total length kept; the suffix alone when the
  // name is not longer than it.
  OdString replaceTail(const OdString& suffix) const;
  // Upper-cased under the locale of the scanner's code page.
  OdString upperCaseText() const;
  // The name as older file versions hold it: a leading "*" kept, characters the code page cannot
  // hold and punctuation other than "$", "-", "_", "|" become "_", then upper case.
  OdString nameForOlderVersion();

 private:
  bool atEnd() const;
  OdString wholeName() const { return OdString(m_start, m_length); }

  const OdChar* m_start;
  const OdChar* m_position;
  OdInt32 m_length;
  OdUInt32 m_codePage;
  OdChar m_current = 0;
  bool m_hasCurrent = false;
};

// MText contents for file versions without paragraph formatting: the same characters and codes,
// with a paragraph break where the layout wraps a line and indents and tabs turned into spaces.

#include <cstddef>

#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"
#include "text/mtext/TextProps.h"

namespace {

// Spaces standing in for indents and tabs in one MText: the indents and stops come from the
// file, and every line start and tab may ask for many.
constexpr std::size_t kMaxPaddingSpaces = std::size_t(1) << 20;

OdString rightTrimmed(const OdString& s) {
  int n = s.getLength();
  while (n > 0 && s.codeUnitAt(n - 1) == u' ') --n;
  return s.substring(0, n);
}

OdString withoutTabs(const OdString& s) {
  OdString out;
  for (int i = 0; i < s.getLength(); ++i)
    if (s.codeUnitAt(i) != u'\t') out += s.codeUnitAt(i);
  return out;
}

}  // namespace

void OdDbMTextImpl::flattenContents(OdString& out) const {
  out.clearText();
  const OdString source = m_contentsBeforeRestore.isEmpty() ? contents : m_contentsBeforeRestore;
  OdGiTextStyle style;
  baseStyle(style);
  style.switchFlag80(false);
  style.switchFlag02(false);
  style.switchVertical(false);
  if (textHeight > 1e-10) style.assignTextHeight(textHeight);

  OdList<TextProps> runs;
  OdArray<MTextParagraphProps> paragraphs;
  parseMTextContents(m_pDatabase, source, style, runs, paragraphs, true, true);

  const double W = referenceWidth;
  std::size_t padding = kMaxPaddingSpaces;
  unsigned paragraph = 0;
  const auto props = [&]() { return paragraph < paragraphs.size() ? paragraphs[paragraph] : MTextParagraphProps(); };
  double x = 0.0;
  bool lineStart = true, afterBreak = true;
  for (TextProps& run : runs) {
    const OdString span = run.sourceSpan(source);
    const bool breakRun = run.breakAfter && !run.hasText();
    const MTextParagraphProps p = props();
    if (breakRun || run.paragraphEnd) {
      // A break ends the line whether or not the line already reaches the width: a second break
      // after it would add an empty line.
      out += span;
      if (run.paragraphEnd) {
        ++paragraph;
        lineStart = true;
      }
      afterBreak = true;
      x = 0.0;
      continue;
    }
    if (lineStart) {
      const double s = p.firstIndent + p.leftMargin;
      if (s >= 0.0) {
        if (s != 0.0) out += run.spacesForWidth(m_pDatabase, s, padding);
        x += s;
      }
      lineStart = false;
    } else if (afterBreak && p.leftMargin >= 0.0) {
      if (p.leftMargin != 0.0) out += run.spacesForWidth(m_pDatabase, p.leftMargin, padding);
      x += p.leftMargin;
    }
    OdString tabSpaces;
    if (run.tab) {
      const double w = p.nextTabStop(x) - x;
      tabSpaces = run.spacesForWidth(m_pDatabase, w, padding);
      run.width = run.inkWidth = run.trailingBlankWidth = w;
    } else {
      run.measure(source, m_pDatabase);
    }
    const bool overflow = W > 0.0 && W <= x + run.inkWidth - run.trailingBlankWidth;
    // A tab's character goes: its spaces stand in its place.
    const OdString text = run.tab ? withoutTabs(span) : span;
    if (!overflow) {
      out += text;
      out += tabSpaces;
      x += run.width;
      afterBreak = false;
      continue;
    }
    out = rightTrimmed(out);
    out += OD_T("\\P");
    x = 0.0;
    if (p.leftMargin > 0.0) {
      out += run.spacesForWidth(m_pDatabase, p.leftMargin, padding);
      x = p.leftMargin;
    }
    out += text;
    x += run.width;
    afterBreak = false;
  }
}

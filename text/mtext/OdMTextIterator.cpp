/*
 * Splits formatted MText contents into a list of runs and a list of paragraph properties. The loop
 * in parseMTextRuns reads one character at a time and either extends the run in progress, closes
 * it with flushRun, or hands a backslash, a '%' or a '>' to its handler. The top of the formatting
 * stack is both the current formatting and the unfinished run, so a run must be flushed before a
 * code changes it. m_previous holds the start of the unit last read and here() the next one; runs
 * end at m_previous, and giveBack returns to it. The number readers differ in which terminators
 * they consume, and the code parsers rely on that.
 */
#include "text/mtext/OdMTextIterator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Turn.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFont.h"
#include "text/fonts/OdCodePageNames.h"

namespace {

bool isDigit(OdChar c) { return c >= u'0' && c <= u'9'; }

// Folds ASCII letters alone; every other unit comes back unchanged.
OdChar upperAscii(OdChar c) { return (c >= u'a' && c <= u'z') ? OdChar(c - 32) : c; }

// The number at the start of the text, as far as it reads as one ("2x" gives 2).
double leadingNumber(const OdString& text) {
  std::string narrow;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text.c_str()[i];
    // A unit outside ASCII becomes a blank, which is not in the accepted set below and so ends the
    // number.
    narrow += c < 128 ? static_cast<char>(c) : ' ';
  }
  // Hexadecimal and "inf"/"nan" forms are no numbers here.
  std::size_t end = 0;
  while (end < narrow.size() && std::string("+-.0123456789eE").find(narrow[end]) != std::string::npos) ++end;
  // strtod sees nothing but signs, points, digits and exponent letters: "2.5x" is cut to "2.5",
  // and text that does not start with a number gives 0.
  narrow.resize(end);
  return narrow.empty() ? 0.0 : std::strtod(narrow.c_str(), nullptr);
}

// Only the name is folded, so the suffix must be passed in upper case: "txt.shx" matches ".SHX".
bool endsWithUpper(const OdString& name, const char16_t* suffix) {
  const std::u16string s(suffix);
  const int n = static_cast<int>(s.size());
  if (name.getLength() < n) return false;
  for (int i = 0; i < n; ++i)
    if (upperAscii(name.c_str()[name.getLength() - n + i]) != s[static_cast<std::size_t>(i)]) return false;
  return true;
}

}  // namespace

// Maps a font's charset number to a code page, either directly or through the code page's name. An
// unlisted charset gives kCodePageUndefined.
int codePageFromCharset(int charset) {
  const char16_t* name = nullptr;
  switch (charset) {
    case 0:
    case 2: return kCodePageAnsi1252;
    case 128: return kCodePageAnsi932;
    case 129: return kCodePageAnsi949;
    case 134: return kCodePageAnsi936;
    case 136: return kCodePageAnsi950;
    case 161: name = u"ansi_1253"; break;
    case 162: name = u"ansi_1254"; break;
    case 177: name = u"ansi_1255"; break;
    case 178: name = u"ansi_1256"; break;
    case 186: name = u"ansi_1257"; break;
    case 204: name = u"ansi_1251"; break;
    case 222: name = u"ansi_874"; break;
    case 238: name = u"ansi_1250"; break;
    default: return kCodePageUndefined;
  }
  // Reached only by the cases that set a name; the others have returned.
  return codePageFromName(OdString(name));
}

// The iterator base gets a pointer into m_contents, so ContentsHolder must come earlier in the
// class's base list, and the string must not change while the iterator is in use. The percent flag
// reaches the base inverted.
OdMTextIterator::OdMTextIterator(OdDbDatabase* database, const OdString& contents, int codePage, const OdFont* font,
                                 const OdFont* bigFont, bool percentCodes)
    : ContentsHolder(contents), OdTextIterator(m_contents.c_str(), -1, !percentCodes, codePage, font, bigFont),
      m_database(database), m_percentCodes(percentCodes) {}

OdMTextIterator::~OdMTextIterator() = default;

OdUInt16 OdMTextIterator::nextRawUnit() {
  // Noted before the base advances, so that m_previous is the start of the unit being returned.
  m_previous = here();
  return OdTextIterator::nextRawUnit();
}

// Looks at a unit without moving the read position. Offsets count from the start of the contents,
// and anything outside gives 0, so a forward scan can stop at 0 without a length check.
OdChar OdMTextIterator::unitAt(int offset) const {
  const OdChar* p = m_start + offset;
  return (offset >= 0 && p < m_end) ? *p : OdChar(0);
}

OdUInt16 OdMTextIterator::readCode() {
  m_previous = here();
  return readNextCode();
}

// Goes back by one read at most: after it m_previous equals here(), so a second call changes
// nothing.
void OdMTextIterator::giveBack() {
  if (m_position > m_start && m_previous < here()) m_position = m_start + m_previous;
}

// Turns %%c, %%d and %%p, in either case, into their symbols: "45%%d" becomes "45°". Other
// sequences, and a "%%" cut off by the end of the text, are copied as written.
OdString OdMTextIterator::replacePercentCodes(const OdString& text) {
  std::u16string out;
  const OdChar* p = text.c_str();
  const int n = text.getLength();
  for (int i = 0; i < n; ++i) {
    if (p[i] == u'%' && i + 2 < n && p[i + 1] == u'%') {
      const OdChar c = upperAscii(p[i + 2]);
      const char16_t symbol = c == u'C' ? u'\u00D8' : c == u'D' ? u'\u00B0' : c == u'P' ? u'\u00B1' : 0;
      if (symbol) {
        out += symbol;
        // With the loop's own increment this passes all three units of the code.
        i += 2;
        continue;
      }
    }
    out += p[i];
  }
  return OdString(out.c_str(), static_cast<int>(out.size()));
}

// Answers whether the rest of the contents has neither a tab nor a paragraph code with an
// argument; an empty "\p;" is allowed. It consumes what it reads and does not restore the
// position.
bool OdMTextIterator::onlyPlainTextAhead() {
  for (;;) {
    OdUInt16 c = readRaw();
    if (c == 0) return true;
    if (c == u'\t') return false;
    if (c != u'\\') continue;
    // The unit after a backslash is taken with it, so "\\p" is no paragraph code; a tab still is one.
    c = readRaw();
    if (c == u'\t') return false;
    if (c != u'p') continue;
    c = readRaw();
    if (c == 0) return false;
    if (c == u';') continue;
    while (c != 0 && c != u';' && c != u'\\' && c != u'{') c = readRaw();
    if (c == 0 || c == u';') return false;
    // Another code or a group starts before the argument ends: read it again.
    giveBack();
  }
}

// ---------------------------------------------------------------------------------------------
// Runs.

void OdMTextIterator::setStart() {
  // Keeps the position of the first character: later calls have no effect until flushRun sets
  // textStart back to -1.
  if (top().textStart < 0) top().textStart = m_previous;
}

// Closes the run in front of the unit at m_previous, appends a copy of it to the list and readies
// the top entry for the next run. With no text started it does nothing, unless final is set, which
// adds a run even if it is empty.
void OdMTextIterator::flushRun(bool final) {
  TextProps& t = top();
  if (t.textStart < 0) {
    if (!final) return;
    t.textStart = m_previous;
  }
  const int end = std::max(t.textStart, m_previous);
  // Text gathered so far means a symbol was replaced and the source no longer matches. The rest of
  // the source is then appended and the run owns its text: for "5%%dC" the gathered "5°" gets the
  // slice from offset 4 and becomes "5°C", start 0, length 3. Otherwise the run just refers to the
  // contents by offset and length.
  if (!t.text.isEmpty()) {
    t.text += TextProps::slice(m_contents, t.textStart, end - t.textStart);
    t.ownText = true;
    t.textStart = 0;
    t.textLength = t.text.getLength();
  } else {
    t.ownText = false;
    t.textLength = final && t.textStart == m_previous ? 0 : end - t.textStart;
  }
  // The span measures source units, codes included, where the text range leaves them out: "\Labc"
  // gives a text start of 2 and length of 3, but a span of 0 to 5.
  if (t.spanStart >= 0) t.spanLength = std::max(0, m_previous - t.spanStart);
  t.lastPart = final;
  m_runs->push_back(t);
  // The formatting stays for the next run; the change flag, text, span and wide mark start afresh.
  t.propertiesChanged = false;
  t.text = OdString();
  t.ownText = false;
  t.textStart = -1;
  t.textLength = 0;
  t.spanStart = m_previous;
  t.spanLength = 0;
  t.lastPart = false;
  t.wideRun = false;
}

// Appends a run without text that carries the current formatting and says what happens at this
// point: a line break, a tab, or the end of a paragraph or column. Text in progress must be
// flushed first, or it would land after the marker.
void OdMTextIterator::appendMarker(bool lineBreak, bool tabRun, bool paragraph, bool column) {
  TextProps marker = top();
  marker.text = OdString();
  marker.ownText = false;
  marker.textStart = -1;
  marker.textLength = 0;
  marker.breakAfter = lineBreak;
  marker.tab = tabRun;
  marker.paragraphEnd = paragraph;
  marker.columnBreak = column;
  if (tabRun) marker.propertiesChanged = true;
  // The span of a tab stops before the tab itself unless the source is being preserved; other
  // markers include the unit just read.
  const int spanEnd = (tabRun && !m_sourcePreserving) ? m_previous : here();
  if (marker.spanStart >= 0) marker.spanLength = std::max(0, spanEnd - marker.spanStart);
  m_runs->push_back(marker);
  top().spanStart = here();
  top().spanLength = 0;
  if (tabRun) top().propertiesChanged = true;
  // The new paragraph starts with the properties of the one it follows, so settings from a
  // paragraph code last until another code changes them. A plain line break adds no entry.
  if ((paragraph || column) && !m_paragraphs->isEmpty()) {
    const MTextParagraphProps copy = m_paragraphs->last();
    m_paragraphs->append(copy);
  }
}

// A run of the source units [start, end) of its own, as the escaped characters make.
void OdMTextIterator::emitOwnRun(int start, int end) {
  // Overwrites the start of any run in progress, so callers must have flushed before.
  top().textStart = start;
  const int saved = m_previous;
  // flushRun takes its end from m_previous, so it is moved for the call and then put back; a
  // giveBack that follows depends on the real value.
  m_previous = end;
  flushRun();
  m_previous = saved;
}

// Drops the change flag when a code left the formatting equal to that of the last run, as when a
// colour code names the colour already in force.
void OdMTextIterator::keepOrClearChanged() {
  if (!m_runs->empty() && top().sameFormatting(m_runs->back())) top().propertiesChanged = false;
}

// ---------------------------------------------------------------------------------------------
// Number readers (raw units, no code processing).

OdString OdMTextIterator::readNumberText() {
  // Collects a number with an optional trailing 'x', as text, because the caller must see whether
  // it is relative. A ';' after it is consumed; any other unit is given back.
  std::u16string out;
  OdChar c = readRaw();
  if (c == u'+' || c == u'-') {
    out += c;
    c = readRaw();
  }
  bool pointXorE = false, xSeen = false, eSeen = false;
  // Bounded by the contents: every pass consumes a unit.
  for (;;) {
    const bool point = c == u'.', x = c == u'x' || c == u'X', e = c == u'e' || c == u'E';
    if (!(isDigit(c) || c == u'-' || point || x || e)) break;
    // After a point, an 'x' or an 'e', a further point or a repeat of the same letter ends the
    // number: "1.2.3" yields "1.2" and leaves ".3" to be read.
    if (pointXorE && (point || (x && xSeen) || (e && eSeen))) break;
    if (point || x || e) pointXorE = true;
    xSeen = xSeen || x;
    eSeen = eSeen || e;
    out += c;
    c = readRaw();
  }
  if (c != u';' && c != 0) giveBack();
  return OdString(out.c_str(), static_cast<int>(out.size()));
}

double OdMTextIterator::readNumberValue() { return leadingNumber(readNumberText()); }

// Takes neither exponent nor 'x', and gives back whatever ended it, even a ';'. The paragraph
// parsers need to meet that ';' themselves to know the code is over.
OdString OdMTextIterator::readDecimalText() {
  std::u16string out;
  bool point = false;
  for (OdChar c = readRaw();; c = readRaw()) {
    if (c == u'-' || isDigit(c) || (c == u'.' && !point)) {
      point = point || c == u'.';
      out += c;
      continue;
    }
    if (c != 0) giveBack();
    break;
  }
  return OdString(out.c_str(), static_cast<int>(out.size()));
}

// Reads an integer and consumes a ';' or '|' after it. With minusToo a '-' anywhere among the
// digits makes the value negative; without it a '-' ends the number.
long long OdMTextIterator::readDigitsValue(bool minusToo) {
  long long value = 0;
  bool negative = false;
  for (OdChar c = readRaw();; c = readRaw()) {
    if (isDigit(c)) {
      // Large values saturate rather than overflow.
      value = std::min<long long>(value * 10 + (c - u'0'), 1LL << 40);
      continue;
    }
    if (minusToo && c == u'-') {
      negative = true;
      continue;
    }
    if (c != 0 && c != u';' && c != u'|') giveBack();
    break;
  }
  return negative ? -value : value;
}

// ---------------------------------------------------------------------------------------------
// Codes.

void OdMTextIterator::parseHeightCode() {
  const OdString number = readNumberText();
  const double value = leadingNumber(number);
  const bool relative = number.getLength() > 0 && upperAscii(number.c_str()[number.getLength() - 1]) == u'X';
  // Written this way round to reject NaN along with zero and negative values; the argument has
  // been consumed by then. At a height of 2.5, "\H2x;" gives 5 and "\H2;" gives 2.
  if (!(value > 0.0)) return;
  top().style.assignTextHeight(relative ? value * top().style.textHeight() : value);
}

void OdMTextIterator::parseWidthCode() {
  const OdString number = readNumberText();
  const double value = leadingNumber(number);
  const bool relative = number.getLength() > 0 && upperAscii(number.c_str()[number.getLength() - 1]) == u'X';
  const double factor = relative ? value * top().style.widthFactor() : value;
  // A code without a number reads as 0 and so ends up at 0.1.
  top().style.assignWidthFactor(std::clamp(factor, 0.1, 10.0));
}

void OdMTextIterator::parseAlignmentCode() {
  const long long value = readDigitsValue(true);
  // Negative values become 0, and the cap keeps large ones from wrapping in the narrower type.
  top().verticalAlignment = value < 0 ? 0u : static_cast<OdUInt32>(std::min<long long>(value, 0x7FFFFFFF));
}

// Reads name[,big font name][|letter and number...]; as in "Arial|b1|i0|c0|p34;", then applies it
// to the current style. Line breaks inside the code are skipped, and unknown letters are read and
// ignored.
void OdMTextIterator::parseMTextFontSpec(bool trueType) {
  std::u16string name, bigName;
  bool haveBig = false, ended = false;
  long long bold = 0, italic = 0, charset = -1, pitch = 0;
  // The name, to ',', ';' or '|'.
  OdChar c = 0;
  for (c = readRaw(); c != 0 && c != u',' && c != u';' && c != u'|'; c = readRaw())
    if (c != u'\r' && c != u'\n') name += c;
  if (c == 0) return;  // cut off: the code changes nothing
  if (c == u',') {
    haveBig = true;
    for (c = readRaw(); c != 0 && c != u';' && c != u'|'; c = readRaw())
      if (c != u'\r' && c != u'\n') bigName += c;
    if (c == 0) return;
  }
  if (c == u'|') {
    while (!ended) {
      const OdChar letter = readRaw();
      if (letter == 0) break;
      if (letter == u'\r' || letter == u'\n') continue;
      if (letter == u';') break;
      const long long value = readDigitsValue();
      switch (letter) {
        case u'b': bold = value; break;
        case u'i': italic = value; break;
        case u'c': charset = value; break;
        case u'p': pitch = value; break;
        default: break;
      }
      // readDigitsValue may have consumed the closing ';', so the last unit read decides whether
      // the code is over. Without this test the loop would take the text after the code for more
      // options.
      if (unitAt(m_previous) == u';' || unitAt(m_previous) == 0) ended = true;
    }
  }
  OdGiTextStyle& style = top().style;
  // Saved before the style is altered, since the big font may have to be restored below.
  const OdString previousBigName = style.bigFontName();
  const OdSmartPtr<OdFont> previousBig(style.bigFont());
  // Capped to fit the eight bits the charset has in the flags; a missing charset counts as 0 there
  // but leaves the code page alone.
  const int cs = charset < 0 ? 0 : static_cast<int>(std::min<long long>(charset, 255));
  if (charset >= 0) style.assignCodePage(codePageFromCharset(cs));
  const OdString fontName(name.c_str(), static_cast<int>(name.size()));
  if (!fontName.isEmpty()) {
    const bool file = endsWithUpper(fontName, u".SHX") || endsWithUpper(fontName, u".TTF") ||
                      endsWithUpper(fontName, u".TTC") || endsWithUpper(fontName, u".OTF");
    // The charset goes into bits 8 to 15 and the pitch into the low byte: c161 with p34 gives 161
    // * 256 + 34 = 41250, plus the bold and italic bits.
    const OdUInt32 flags = (bold ? OdGiTextStyle::kBold : 0u) | (italic ? OdGiTextStyle::kItalic : 0u) |
                           (OdUInt32(cs) << 8) | OdUInt32(pitch & 0xFF);
    if (file || !trueType) {
      style.assignFontName(fontName);
      if (file) style.assignTrueTypeFlags(flags);
    } else {
      style.assignTrueTypeDescriptor(fontName, bold != 0, italic != 0, cs, static_cast<int>(pitch & 0xFF));
    }
  } else if (!style.typeface().isEmpty()) {
    // No name was given: the current typeface is set again with the flags it already has.
    const OdUInt32 flags = style.trueTypeFlags();
    style.assignTrueTypeDescriptor(style.typeface(), (flags & OdGiTextStyle::kBold) != 0,
                                   (flags & OdGiTextStyle::kItalic) != 0, int((flags >> 8) & 0xFF), int(flags & 0xFF));
  } else {
    style.assignFontName(style.fontName());
  }
  if (haveBig && !bigName.empty()) style.assignBigFontName(OdString(bigName.c_str(), static_cast<int>(bigName.size())));
  // When the source is being preserved, only the style's description changes; no fonts are loaded
  // and the iterator keeps its own.
  if (m_sourcePreserving) return;
  style.loadFonts(m_database);
  // A shape font chosen without a big font keeps the earlier one, by name and by object.
  if ((!haveBig || bigName.empty()) && style.font() && style.font()->isShapeFont()) {
    style.assignBigFontName(previousBigName);
    style.assignFonts(OdSmartPtr<OdFont>(style.font()), previousBig);
  }
  // The iterator holds its own font pointers beside the style's, so they must follow each change
  // of style.
  m_font = style.font();
  m_bigFont = style.bigFont();
}

// Builds a single run from a stacked code: "\S1/2;" gives the text "12", with the upper part at 0,
// the lower part at 1, each one unit long, and '/' as separator. It works on a copy of the top
// entry so that the stack fields do not pass to the text that follows.
void OdMTextIterator::parseStackCode() {
  TextProps entry = top();
  entry.stacked = true;
  entry.stackSeparator = 0;
  // m_previous is at the code letter, one unit after the backslash.
  const int spanStart = m_previous - 1;  // the backslash
  std::u16string upperPart, lowerPart;
  OdChar divider = 0;
  OdInt16 alignChar = 0;
  for (OdChar c = readRaw(); c != 0 && c != u';'; c = readRaw()) {
    if (c == u'\\') {
      // The unit after a backslash is taken literally, so "\;" does not end the code and "\/" does
      // not divide it.
      const OdChar literal = readRaw();
      if (literal == 0) break;
      (divider ? lowerPart : upperPart) += literal;
      continue;
    }
    // Only the first divider splits the parts; later ones are ordinary characters of the lower
    // part.
    if (!divider && (c == u'/' || c == u'#' || c == u'^')) {
      divider = c;
      continue;
    }
    if (!divider && c == u'~') {
      // '~' divides like '^' and takes the next unit as the alignment character, which is not part
      // of the text.
      const OdChar next = readRaw();
      if (next == 0) break;
      divider = u'^';
      alignChar = static_cast<OdInt16>(next);
      continue;
    }
    (divider ? lowerPart : upperPart) += c;
  }
  const OdString top16 = replacePercentCodes(OdString(upperPart.c_str(), static_cast<int>(upperPart.size())));
  const OdString bottom16 =
      divider ? replacePercentCodes(OdString(lowerPart.c_str(), static_cast<int>(lowerPart.size()))) : OdString();
  entry.text = top16 + bottom16;
  entry.ownText = true;
  entry.textStart = 0;
  entry.textLength = entry.text.getLength();
  entry.stackTopStart = 0;
  entry.stackTopLength = top16.getLength();
  entry.stackBottomStart = top16.getLength();
  entry.stackBottomLength = bottom16.getLength();
  entry.stackSeparator = divider ? divider : u'^';
  entry.stackAlignChar = alignChar;
  entry.spanStart = std::max(0, spanStart);
  entry.spanLength = here() - entry.spanStart;
  m_runs->push_back(entry);
  top().spanStart = here();
}

// Changes the last paragraph entry in place. The short form knows i, l and t and takes values as
// written; 'x' or any other letter goes over to the extended form, where lengths are multiples of
// the paragraph scale.
void OdMTextIterator::parseParagraphCode() {
  const int spanStart = m_previous - 1;
  if (m_paragraphs->isEmpty()) m_paragraphs->append(MTextParagraphProps());
  MTextParagraphProps& p = (*m_paragraphs)[m_paragraphs->length() - 1];
  // Once an 'x' has been met the flag stays, and appendMarker copies it to later paragraphs, so
  // their codes are read as extended without another 'x'.
  if (p.extendedSyntax) {
    parseExtendedParagraphCode();
  } else {
    for (OdChar c = readRaw(); c != 0 && c != u';'; c = readRaw()) {
      if (c == u',') continue;
      if (c == u'i') {
        p.firstIndent = leadingNumber(readDecimalText());
      } else if (c == u'l') {
        p.leftMargin = leadingNumber(readDecimalText());
      } else if (c == u't') {
        p.tabStops.clear();
        // Any separator but ';' leads to another stop, so the list runs to the end of the code:
        // "t4,8;" gives 4 and 8.
        for (;;) {
          p.tabStops.append(leadingNumber(readDecimalText()));
          const OdChar separator = readRaw();
          if (separator == 0 || separator == u';') break;
        }
        break;
      } else if (c == u'x') {
        p.extendedSyntax = true;
        parseExtendedParagraphCode();
        break;
      } else {
        // The extended parser must see this letter itself. The flag is not set here, so the next
        // paragraph code starts in the short form again.
        giveBack();
        parseExtendedParagraphCode();
        break;
      }
    }
  }
  // A run without text keeps the source span of the code in the list.
  if (m_sourcePreserving) {
    TextProps run = top();
    run.text = OdString();
    run.ownText = false;
    run.textStart = -1;
    run.textLength = 0;
    run.breakAfter = run.paragraphEnd = false;
    run.spanStart = std::max(0, spanStart);
    run.spanLength = here() - run.spanStart;
    m_runs->push_back(run);
  }
  top().spanStart = here();
}

// Needs an entry in the paragraph list, which parseParagraphCode ensures. With a scale of 2.5,
// "i2" gives an indent of 5.
void OdMTextIterator::parseExtendedParagraphCode() {
  MTextParagraphProps& p = (*m_paragraphs)[m_paragraphs->length() - 1];
  const double scale = m_paragraphScale;
  const auto scaled = [&]() { return leadingNumber(readDecimalText()) * scale; };
  for (OdChar c = readRaw(); c != 0 && c != u';'; c = readRaw()) {
    switch (c) {
      case u'i': p.firstIndent = scaled(); break;
      case u'l': p.leftMargin = scaled(); break;
      case u'r': p.rightMargin = scaled(); break;
      case u'b':
        p.spaceBefore = scaled();
        p.spacingSet = true;
        break;
      case u'a':
        p.spaceAfter = scaled();
        p.spacingSet = true;
        break;
      case u'q': {
        const OdChar kind = readRaw();
        const int value = kind == u'l'   ? 1
                          : kind == u'c' ? 2
                          : kind == u'r' ? 3
                          : kind == u'j' ? 4
                          : kind == u'd' ? 5
                                         : 0;
        // An unknown letter clears the set mark but leaves the alignment value as it was.
        if (value) p.alignment = value;
        p.alignmentSet = value != 0;
        if (kind == 0) return;
        break;
      }
      case u's': {
        const OdChar kind = readRaw();
        const int value = kind == u'e' ? 1 : kind == u'a' ? 2 : kind == u'm' ? 3 : 0;
        if (value) {
          p.lineSpacingStyle = value;
          // This is a factor, not a length, so it is not multiplied by the scale.
          p.lineSpacingFactor = leadingNumber(readDecimalText());
        }
        p.lineSpacingSet = value != 0;
        if (kind == 0) return;
        break;
      }
      case u't':
        p.tabStops.clear();
        for (;;) {
          p.tabStops.append(scaled());
          const OdChar separator = readRaw();
          // A break would leave only the inner loop and read on past the ';' into the text.
          if (separator == 0 || separator == u';') return;
        }
      default: break;
    }
  }
}

// Handles the code after a backslash. The caller has flushed the run, so the changes apply to the
// text that follows.
void OdMTextIterator::parseCode() {
  const int backslash = m_previous;
  const OdChar letter = readRaw();
  if (letter != u'P' && letter != u'~') top().propertiesChanged = true;
  TextProps& t = top();
  switch (letter) {
    case u'A':
    case u'a': parseAlignmentCode(); break;
    case u'C': {
      const double value = readNumberValue();
      // Infinity cannot be converted to an integer, so "\C1e999;" is turned into -1 first and,
      // like other indexes outside 0 to 257, ends as 256.
      const long long index = std::isfinite(value) ? static_cast<long long>(value) : -1;
      if (index >= 0 && index <= 257)
        OdCmRawColor::setColorIndex(t.color, static_cast<OdInt16>(index));
      else
        OdCmRawColor::setColorIndex(t.color, 256);
      keepOrClearChanged();
      break;
    }
    case u'c': {
      const long long v = readDigitsValue();
      // The number has red in its lowest byte, while the stored colour has it above green and
      // blue: "\c255;" is stored as 0xC2FF0000.
      const OdUInt32 red = OdUInt32(v & 0xFF), green = OdUInt32((v >> 8) & 0xFF), blue = OdUInt32((v >> 16) & 0xFF);
      t.color = (0xC2u << 24) | (red << 16) | (green << 8) | blue;
      keepOrClearChanged();
      break;
    }
    case u'F': parseMTextFontSpec(false); break;
    case u'f': parseMTextFontSpec(true); break;
    case u'H':
    case u'h': parseHeightCode(); break;
    case u'W':
    case u'w': parseWidthCode(); break;
    case u'Q':
    case u'q':
      // The code gives degrees and the style takes radians: 15 becomes about 0.262.
      t.style.assignSlantAngle(readNumberValue() * std::numbers::pi / 180.0);
      keepOrClearChanged();
      break;
    case u'T':
    case u't': t.style.assignTrackingPercent(readNumberValue()); break;
    case u'K': t.style.switchStrikeThrough(true); break;
    case u'k': t.style.switchStrikeThrough(false); break;
    case u'L': t.style.switchUnderline(true); break;
    case u'l': t.style.switchUnderline(false); break;
    case u'O': t.style.switchOverline(true); break;
    case u'o': t.style.switchOverline(false); break;
    case u'P': pushParagraphBreakRun(); break;
    case u'N': pushColumnBreakRun(); break;
    case u'p': parseParagraphCode(); break;
    case u'S':
    case u's': parseStackCode(); break;
    case u'\\':
    case u'{':
    case u'}':
      // The run covers the escaped character without its backslash.
      emitOwnRun(here() - 1, here());
      top().propertiesChanged = true;
      break;
    case u'%':
      top().propertiesChanged = false;
      // The backslash becomes text of its own, and the '%' is then free to start a symbol or field
      // code.
      emitOwnRun(backslash, backslash + 1);
      giveBack();  // the '%' is read again as the next character
      break;
    case 0:
      top().propertiesChanged = false;
      // A backslash that ends the contents is kept as text.
      top().textStart = backslash;
      break;
    default:
      // Unknown codes stay in the text as written.
      top().propertiesChanged = false;
      // Starting at the backslash takes in the code letter, and the characters that follow extend
      // the same run because setStart keeps an existing start.
      top().textStart = backslash;
      break;
  }
}

// '%' at m_previous: a field start or a symbol code; false when it is an ordinary character.
bool OdMTextIterator::handlePercent(bool plain) {
  const int at = m_previous;
  if (m_fieldMarkers && !m_inField && unitAt(at + 1) == u'<') {
    // The field counts only with its end marker before the end or another start.
    bool closed = false;
    for (int i = at + 2; unitAt(i) != 0; ++i) {
      if (unitAt(i) == u'%' && unitAt(i + 1) == u'<') break;
      if (unitAt(i) == u'>' && unitAt(i + 1) == u'%') {
        closed = true;
        break;
      }
    }
    if (!closed) return false;
    // Must come before the '<' is read, since that moves m_previous and the run would then include
    // the '%'.
    flushRun();
    readRaw();  // '<'
    top().propertiesChanged = true;
    top().inField = true;
    top().spanStart = at;
    m_inField = true;
    return true;
  }
  // Field markers count in plain mode too, but symbol codes do not.
  if (plain || m_percentCodes) return false;
  if (unitAt(at + 1) == u'%') {
    const OdChar c = upperAscii(unitAt(at + 2));
    const char16_t symbol = c == u'C' ? u'\u00D8' : c == u'D' ? u'\u00B0' : c == u'P' ? u'\u00B1' : 0;
    if (symbol) {
      // When the symbol opens the run, this makes the slice before it empty instead of starting at
      // -1.
      setStart();
      TextProps& t = top();
      t.text += TextProps::slice(m_contents, t.textStart, at - t.textStart);
      t.text += OdString(&symbol, 1);
      readRaw();
      readRaw();
      // The source after the code is still to be added; a later symbol or flushRun appends it from
      // here.
      t.textStart = here();
      return true;
    }
  }
  return false;
}

// Ends the field at ">%". The flush comes before the '%' is read so that the field's run stops in
// front of the '>', and the next span starts after the marker.
bool OdMTextIterator::handleFieldEnd() {
  if (!m_inField || unitAt(m_previous + 1) != u'%') return false;
  flushRun();
  readRaw();  // '%'
  top().propertiesChanged = true;
  top().inField = false;
  top().spanStart = here();
  m_inField = false;
  return true;
}

// With m_wideRuns set, every East Asian character gets a run of its own, except one right after a
// no-break space: a wide character between "A" and "B" makes three runs.
void OdMTextIterator::ordinaryCharacter() {
  const bool wide = isEastAsian();
  setStart();
  if (!m_wideRuns) return;
  TextProps& t = top();
  // The countdown is 1 for the character right after a no-break space, which must stay in the same
  // run as the space.
  if (m_noBreakCountdown == 1) return;
  if (wide) {
    // A wide character that opens the run has nothing before it to flush.
    if (t.textStart < m_previous) flushRun();
    top().textStart = m_previous;
    top().wideRun = true;
  } else if (t.wideRun) {
    flushRun();
    top().textStart = m_previous;
  }
}

// Fills the caller's lists, to which the iterator keeps pointers. The stack may arrive with
// formatting already on it; an empty one gets a default entry, since top() needs one. Returns
// whether a separator has been met.
bool OdMTextIterator::parseMTextRuns(OdList<TextProps>& runs, TextPropsStack& stack,
                                     OdArray<MTextParagraphProps>& paragraphs, bool plainMode) {
  if (stack.empty()) stack.push_back(TextProps());
  m_runs = &runs;
  m_stack = &stack;
  m_paragraphs = &paragraphs;
  // Fixed at the starting text height; later height codes do not change the scale of paragraph
  // values.
  m_paragraphScale = top().style.textHeight();
  MTextParagraphProps first;
  first.tabInterval = 4.0 * m_paragraphScale;
  paragraphs.append(first);
  m_previous = 0;
  top().spanStart = 0;

  OdUInt16 c = readCode();
  // Every pass consumes at least one unit or ends, so the contents bound the loop.
  for (long long guard = 0; guard <= static_cast<long long>(m_contents.getLength()) + 2; ++guard) {
    bool readNext = true;
    if (c == 0) {
      if (!separatorMet()) break;
      // A separator closes the pending text and then adds a run marked as the last part, even if
      // it is empty.
      flushRun();
      flushRun(true);
      m_stopMet = true;
    } else if (plainMode) {
      if (c == u' ') {
        setStart();
        const int saved = m_previous;
        // Moved past the blank so that it stays with the word before it: "ab cd" gives "ab " and
        // "cd".
        m_previous = here();
        flushRun();
        (void)saved;
      } else if (c == u'\r') {
        flushRun();
        pushLineBreakRun();
      } else if (c == u'\n') {
        flushRun();
        // In plain mode '\r' makes the line break, and '\n' does so only after a separator; in
        // formatted text '\n' breaks and '\r' just ends the run.
        if (m_stopMet) pushLineBreakRun();
      } else if (c == u'%' && handlePercent(true)) {
      } else if (c == u'>' && handleFieldEnd()) {
      } else {
        setStart();
      }
    } else if (c == u'\t') {
      top().propertiesChanged = true;
      flushRun();
      pushTabRun();
    } else if (c == u'\n') {
      flushRun();
      pushLineBreakRun();
    } else if (c == u'\r') {
      flushRun();
    } else if (c == u' ') {
      // A row of blanks joins the word before it: "a  b" gives "a  " and "b". Finding its end has
      // already read the next character, so the loop must not read another.
      setStart();
      do c = readCode();
      while (c == u' ');
      flushRun();
      readNext = false;
    } else if (c == u'%' && handlePercent(false)) {
    } else if (c == u'>' && handleFieldEnd()) {
    } else if (c == u'\\' && !m_inField) {
      flushRun();
      parseCode();
    } else if (c == u'\\') {
      // Inside a field the backslash is text once the field text has started.
    } else if (c == u'{' && !m_inField) {
      // Flushed before the copy, or the unfinished run would be in both entries and come out
      // twice.
      flushRun();
      stack.push_back(top());
      top().propertiesChanged = true;
    } else if (c == u'}' && !m_inField) {
      flushRun();
      // An unmatched '}' must not remove the base entry, which top() needs.
      if (stack.size() > 1) {
        // The outer entry still has its span start from before the group, so the current one is
        // carried over.
        const int span = top().spanStart;
        stack.pop_back();
        top().spanStart = span;
      }
      top().propertiesChanged = true;
      m_font = top().style.font();
      m_bigFont = top().style.bigFont();
    } else {
      // Set to 2 because the decrement below already runs for the space itself, leaving 1 for the
      // next character.
      if (c == 0xA0) m_noBreakCountdown = 2;
      ordinaryCharacter();
    }
    if (m_noBreakCountdown > 0) --m_noBreakCountdown;
    if (readNext) c = readCode();
  }
  m_previous = here();
  // Makes sure a closing run is appended even when no text is pending, since flushRun skips a run
  // without a start.
  if (top().textStart < 0) top().textStart = m_previous;
  flushRun();
  return m_stopMet;
}

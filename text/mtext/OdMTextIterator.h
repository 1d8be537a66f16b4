#pragma once
// The character source of the MText parser and the parser itself: splits formatted contents
// (backslash codes, braces, "%%" symbols, field markers) into runs of one formatting each and
// fills the paragraph records that the \p codes set.

#include "runtime/strings/OdString.h"
#include "text/fonts/OdTextIterator.h"
#include "text/mtext/OdList.h"
#include "text/mtext/TextProps.h"

class OdDbDatabase;

namespace mtextdetail {
// Keeps the contents alive for the iterator built over them.
struct ContentsHolder {
  explicit ContentsHolder(const OdString& contents) : m_contents(contents) {}
  OdString m_contents;
};
}  // namespace mtextdetail

class OdMTextIterator : private mtextdetail::ContentsHolder, public OdTextIterator {
 public:
  // percentCodes: the base iterator resolves "%%" codes itself; without them the parser turns
  // "%%c", "%%d" and "%%p" into their symbols.
  OdMTextIterator(OdDbDatabase* database, const OdString& contents, int codePage, const OdFont* font,
                  const OdFont* bigFont, bool percentCodes = true);
  ~OdMTextIterator() override;

  // The raw read: the next code unit unchanged; remembers where it was.
  OdUInt16 nextRawUnit() override;

  // Splits the contents into runs appended to the list; the stack holds the caller's starting
  // record on top. Returns true when a "%%v" stop was met.
  bool parseMTextRuns(OdList<TextProps>& runs, TextPropsStack& stack, OdArray<MTextParagraphProps>& paragraphs,
                      bool plainMode);

  const OdString& contents() const { return m_contents; }

  // Reads on (raw units) and answers true when the text ends before any tab and before any \p
  // code with an argument; "\p;" and a \p whose argument reaches '\' or '{' first do not count,
  // a \p at the very end does. What it reads is consumed.
  bool onlyPlainTextAhead();

  // Options.
  bool m_sourcePreserving = false;
  bool m_fieldMarkers = false;
  bool m_wideRuns = true;
  double m_paragraphScale = 0.0;

  static OdString replacePercentCodes(const OdString& text);
  static OdString diameterSignText() { return OdString(u"\u00D8"); }
  static OdString degreeSignText() { return OdString(u"\u00B0"); }
  static OdString plusMinusSignText() { return OdString(u"\u00B1"); }

 private:
  int offsetOf(const OdChar* p) const { return static_cast<int>(p - m_start); }
  int here() const { return offsetOf(m_position); }
  OdChar unitAt(int offset) const;
  OdUInt16 readCode();
  OdUInt16 readRaw() { return nextRawUnit(); }
  void giveBack();

  void flushRun(bool final = false);
  void appendMarker(bool lineBreak, bool tabRun, bool paragraph, bool column);
  void pushLineBreakRun() { appendMarker(true, false, false, false); }
  void pushTabRun() { appendMarker(false, true, false, false); }
  void pushParagraphBreakRun() { appendMarker(true, false, true, false); }
  void pushColumnBreakRun() { appendMarker(true, false, false, true); }
  void setStart();
  void emitOwnRun(int start, int end);
  void keepOrClearChanged();

  void parseCode();
  void parseMTextFontSpec(bool trueType);
  void parseStackCode();
  void parseParagraphCode();
  void parseExtendedParagraphCode();
  void parseHeightCode();
  void parseWidthCode();
  void parseAlignmentCode();
  bool handlePercent(bool plain);
  bool handleFieldEnd();
  void ordinaryCharacter();

  OdString readNumberText();
  double readNumberValue();
  OdString readDecimalText();
  long long readDigitsValue(bool minusToo = false);

  TextProps& top() { return m_stack->back(); }

  OdDbDatabase* m_database;
  bool m_percentCodes;
  int m_previous = 0;  // offset of the character read last
  bool m_inField = false;
  bool m_stopMet = false;
  int m_noBreakCountdown = 0;
  OdList<TextProps>* m_runs = nullptr;
  TextPropsStack* m_stack = nullptr;
  OdArray<MTextParagraphProps>* m_paragraphs = nullptr;
};

// The code page of a Windows character set: 0 and 2 "ansi_1252", 128 "ansi_932" and so on;
// "undefined" (0) for others.
int codePageFromCharset(int charset);

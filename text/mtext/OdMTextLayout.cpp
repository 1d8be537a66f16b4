#include "text/mtext/OdMTextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFont.h"
#include "text/entities/OdDbTextStrike.h"
#include "text/mtext/OdMTextIterator.h"
#include "text/mtext/TextProps.h"

namespace {

constexpr double kLayoutTol = 1e-10;

struct Word {
  std::vector<TextProps*> runs;
  double advance = 0.0;
  double visible = 0.0;
  bool startsWithTab() const { return !runs.empty() && runs.front()->tab; }
  bool startsWithBreak() const {
    return !runs.empty() && !runs.front()->hasText() && (runs.front()->breakAfter || runs.front()->columnBreak);
  }
};

struct Line {
  std::vector<TextProps*> runs;
  double start = 0.0;
  double width = 0.0;
  double visibleEnd = 0.0;
  double lowest = 0.0;
  double ascent = 0.0;
  double ascentHeight = 0.0;
  double tallest = 0.0;
  double stackHeight = 0.0;
  double trailingBlank = 0.0;
  double leadingTrim = 0.0;
  double centringWidth = 0.0;
  double advance = 0.0;
  double descentAllowance = 0.0;
  int spacingKind = 0;
  int spacingRule = 0;
  // Where each word after the line's first starts among the runs.
  std::vector<std::size_t> laterWordStarts;
  bool columnStart = false;
  bool lastOfParagraph = false;
  bool endsWithColumnBreak() const { return !runs.empty() && runs.back()->columnBreak; }
};

struct Paragraph {
  MTextParagraphProps props;
  std::vector<Word> words;
  std::vector<Line> lines;
};

// A stacked run counts in the line's heights with its text height, so that a stack taller than
// the text is told apart in the spacing; vertical alignment moves it by its whole stack.
double runTextHeight(const TextProps& r) { return r.style.textHeight(); }
double runStackExtent(const TextProps& r) { return r.textHeightFor(false); }

void measureWord(Word& w) {
  w.advance = 0.0;
  for (const TextProps* r : w.runs) w.advance += r->width;
  w.visible = w.advance;
  for (auto it = w.runs.rbegin(); it != w.runs.rend(); ++it) {
    const TextProps* r = *it;
    if (r->tab) continue;
    w.visible -= r->trailingBlankWidth != 0.0 ? r->trailingBlankWidth : std::max(0.0, r->width - r->inkWidth);
    break;
  }
}

void addRunToLine(Line& line, TextProps* r) {
  if (!r->hasText() && !r->breakAfter && !r->tab && !r->paragraphEnd && !r->columnBreak) return;
  const double h = runTextHeight(*r);
  line.tallest = std::max(line.tallest, h);
  if (r->stacked) line.stackHeight = std::max(line.stackHeight, r->boxHeight);
  if (r->hasText()) {
    if (!r->stacked) line.lowest = std::min(line.lowest, r->boxMin.y);
    line.trailingBlank = r->width - r->boxMax.x;
  }
  // Every run that stays raises the line to its height, a break or a tab too: an empty line of a
  // paragraph is as tall as the text it stands in.
  if (r->boxMax.y > line.ascent) line.ascentHeight = h;
  line.ascent = std::max({line.ascent, h, r->boxMax.y});
  if (r->stacked)
    line.visibleEnd = line.width + r->inkWidth;
  else if (std::fabs(r->width - r->trailingBlankWidth) > kLayoutTol)
    line.visibleEnd = line.width + r->boxMax.x;
  line.width += r->width;
  line.runs.push_back(r);
}

void addWordToLine(Line& line, Word& w, double& x) {
  const std::size_t before = line.runs.size();
  for (TextProps* r : w.runs) addRunToLine(line, r);
  if (before > 0 && line.runs.size() > before) line.laterWordStarts.push_back(before);
  x += w.advance;
}

// Places a leading tab of the word at the next stop after x; false when the stop lies beyond the
// limit.
bool placeTab(Word& w, double x, double limit, const MTextParagraphProps& props, bool& firstTab) {
  TextProps* tab = w.runs.front();
  double stop = props.nextTabStop(x);
  if (limit > 0.0 && stop > limit) return false;
  if (props.firstIndent < 0.0 && firstTab) {
    const double left = std::max(0.0, props.leftMargin);
    if (left > x && left < stop) stop = left;
    firstTab = false;
  }
  tab->width = tab->inkWidth = tab->trailingBlankWidth = stop - x;
  // Its decoration lines run from where it starts to the stop.
  for (double& d : tab->decoration) d = 0.0;
  tab->decoration[3] = tab->decoration[5] = stop - x;
  tab->layout[2] = stop;
  return true;
}

// What the character split of long words needs: the run list that keeps the pieces alive, the
// source string of the runs and the database for measuring.
struct SplitContext {
  OdList<TextProps>* runs = nullptr;
  const OdString* source = nullptr;
  OdDbDatabase* database = nullptr;
};

// Breaks a word wider than the line between characters: every full line is appended to the
// paragraph's lines, the remainder stays on the current line. Each piece keeps at least one
// character, so a character wider than the line still makes progress.
void splitLongWord(Paragraph& para, Line& line, Word& word, double limit, double& x, const SplitContext& split,
                   const std::function<void()>& endLine) {
  double free = limit;
  Word current;
  for (TextProps* run : word.runs) {
    if (!run->hasText() || run->stacked) {
      current.runs.push_back(run);
      continue;
    }
    OdString remaining = run->runText(*split.source);
    int guess = firstSplitGuess(remaining.getLength(), run->width, limit);
    while (!remaining.isEmpty()) {
      const int g = remaining.getLength();
      int n = std::min(std::max(guess, 1), g);
      TextProps piece = *run;
      const auto measureFirst = [&](int count) {
        piece.ownText = true;
        piece.text = remaining.substring(0, count);
        piece.textStart = 0;
        piece.textLength = count;
        piece.measure(OdString(), split.database);
      };
      measureFirst(n);
      if (free > piece.width && n == g) {
        split.runs->push_back(piece);
        current.runs.push_back(&split.runs->back());
        free -= piece.width;
        break;
      }
      if (free >= piece.width) guess = g;
      while (free < piece.inkWidth && n > 1) measureFirst(--n);
      split.runs->push_back(piece);
      current.runs.push_back(&split.runs->back());
      measureWord(current);
      addWordToLine(line, current, x);
      endLine();
      current = Word();
      free = limit;
      remaining = remaining.substringFrom(n);
    }
  }
  measureWord(current);
  addWordToLine(line, current, x);
  (void)para;
}

// True when a run of the word stays on a line (addRunToLine keeps it).
bool bringsRuns(const Word& w) {
  for (const TextProps* r : w.runs)
    if (r->hasText() || r->breakAfter || r->tab || r->paragraphEnd || r->columnBreak) return true;
  return false;
}

// True when the line holds one run of text and that text is blanks alone.
bool blankOnly(const Line& line, const OdString& source) {
  if (line.runs.size() != 1) return false;
  const TextProps* r = line.runs.front();
  if (!r->hasText() || r->stacked || r->tab) return false;
  const OdString text = r->runText(source);
  for (int i = 0; i < text.getLength(); ++i)
    if (text.codeUnitAt(i) != u' ') return false;
  return !text.isEmpty();
}

void breakLines(Paragraph& para, const OdMTextRendererData& params, const SplitContext& split) {
  const double W = params.referenceWidth, h = params.textHeight;
  const bool wrapping = W * 10.0 > h && W > 0.0;
  const MTextParagraphProps& props = para.props;
  const double limit = W - props.rightMargin;
  const double laterStart = std::max(0.0, props.leftMargin);
  double x = std::max(0.0, props.firstIndent + props.leftMargin);
  bool firstTab = true;
  Line line;
  line.start = x;
  const std::function<void()> endLine = [&]() {
    para.lines.push_back(line);
    line = Line();
    line.start = x = laterStart;
  };
  for (Word& w : para.words) {
    if (w.startsWithTab() && !placeTab(w, x, wrapping ? limit : 0.0, props, firstTab)) {
      // Beyond the line: a tab that would start it goes; after text it takes its stop, and the
      // word then wraps with it.
      if (line.runs.empty()) {
        if (w.runs.size() == 1) continue;
        w.runs.erase(w.runs.begin());
      } else {
        placeTab(w, x, 0.0, props, firstTab);
      }
    }
    measureWord(w);
    if (w.startsWithBreak()) {
      addWordToLine(line, w, x);
      endLine();
      continue;
    }
    if (!wrapping || x + w.visible <= limit) {
      addWordToLine(line, w, x);
      continue;
    }
    if (std::fabs(w.advance) > kLayoutTol && line.runs.empty() && params.tableCell) {
      splitLongWord(para, line, w, limit, x, split, endLine);
      continue;
    }
    if (std::fabs(w.advance) > kLayoutTol && line.runs.empty()) {
      // A word wider than a line overflows alone.
      addWordToLine(line, w, x);
      endLine();
      x = 0.0;
      continue;
    }
    if (line.runs.size() == 1 && line.runs.front()->tab && !w.startsWithTab()) {
      addWordToLine(line, w, x);
      continue;
    }
    if (std::fabs(w.visible) <= kLayoutTol) {
      addWordToLine(line, w, x);
      continue;
    }
    if (!para.lines.empty() && blankOnly(line, *split.source)) {
      // A line of nothing but a blank, left after a word that overflowed: the word takes its place.
      const double start = line.start;
      line = Line();
      line.start = start;
      addWordToLine(line, w, x);
      endLine();
      x = 0.0;
      continue;
    }
    endLine();
    if (w.startsWithTab() && !placeTab(w, x, limit, props, firstTab) && w.runs.size() > 1) w.runs.erase(w.runs.begin());
    measureWord(w);
    if (std::fabs(w.advance) > kLayoutTol && params.tableCell && w.visible > limit) {
      splitLongWord(para, line, w, limit, x, split, endLine);
      continue;
    }
    addWordToLine(line, w, x);
  }
  if (!line.runs.empty())
    para.lines.push_back(line);
  else {
    // A trailing line break gives an empty last line, as tall as its break. The parser's closing
    // run after it brings nothing to a line and is passed over.
    for (auto it = para.words.rbegin(); it != para.words.rend(); ++it) {
      if (!bringsRuns(*it)) continue;
      const TextProps* first = it->runs.front();
      if (first->breakAfter && !first->paragraphEnd && !first->columnBreak && it->runs.size() == 1) {
        addWordToLine(line, *it, x);
        para.lines.push_back(line);
      }
      break;
    }
  }
  if (!para.lines.empty()) para.lines.back().lastOfParagraph = true;
}

// Runs made by the missing-glyph split carry this mark: they are appended to the run list only
// to keep them alive, and the walk over the parsed runs stops at them.
constexpr OdUInt32 kSplitPieceMark = 256;

void loadFontsQuietly(OdGiTextStyle& style, OdDbDatabase* database) {
  if (style.fontsLoaded()) return;
  try {
    style.loadFonts(database);
  } catch (const OdError&) {
    // A style whose fonts cannot be had measures and draws as nothing.
  }
}

// True when neither the Unicode shape font nor, by its code page, the big font draws c.
bool glyphMissing(const OdFont& font, const OdFont* bigFont, int bigFontPage, OdChar c) {
  if (font.definesCharacter(c)) return false;
  if (!bigFont || bigFontPage == 0) return true;
  OdUInt16 code = 0;
  if (wideCharToCodePage(c, bigFontPage, code) != eOk) return true;
  return !bigFont->definesCharacter(code);
}

// Splits a run of a Unicode shape font at the characters its fonts lack: those go to a
// TrueType fall-back, the rest keep the shape font. The pieces are appended to the run list and
// to the word; false (nothing added) when no character is missing.
bool splitRunForMissingGlyphs(TextProps& run, const OdString& source, OdDbDatabase* db, OdList<TextProps>& runs,
                              std::vector<TextProps*>& word) {
  loadFontsQuietly(run.style, db);
  const OdFont* font = run.style.font();
  if (!font || !font->isShapeFont() || !(font->kindFlags() & OdFont::kUnicodeFont)) return false;
  const OdFont* bigFont = run.style.bigFont();
  int bigFontPage = 0;
  if (bigFont) {
    OdString name = bigFont->sourceFileName();
    if (name.isEmpty()) name = run.style.bigFontName();
    bigFontPage = bigFontCodePage(name.c_str());
  }
  const OdString text = run.runText(source);
  const int n = text.getLength();
  const auto add = [&](int from, int count, bool fallback) {
    if (count <= 0) return;
    TextProps piece = run;
    piece.ownText = true;
    piece.text = text.substring(from, count);
    piece.textStart = 0;
    piece.textLength = count;
    piece.propertiesChanged = true;
    piece.endMark = kSplitPieceMark;
    if (fallback) {
      piece.style.assignTrueTypeDescriptor(OdString(OD_T("Arial")), false, false, 0, 34);
      loadFontsQuietly(piece.style, db);
    }
    piece.measure(OdString(), db);
    runs.push_back(piece);
    word.push_back(&runs.back());
  };
  int placed = 0;
  bool split = false;
  for (int i = 0; i < n;) {
    if (!glyphMissing(*font, bigFont, bigFontPage, text.codeUnitAt(i))) {
      ++i;
      continue;
    }
    int end = i + 1;
    while (end < n && glyphMissing(*font, bigFont, bigFontPage, text.codeUnitAt(end))) ++end;
    add(placed, i - placed, false);
    add(i, end - i, true);
    placed = i = end;
    split = true;
  }
  if (split) add(placed, n - placed, false);
  return split;
}

// Runs to words, words to paragraphs.
void buildParagraphs(OdList<TextProps>& runs, const OdArray<MTextParagraphProps>& props, const OdString& source,
                     OdDbDatabase* db, std::vector<Paragraph>& out) {
  unsigned propIndex = 0;
  const auto propsAt = [&](unsigned i) { return i < props.size() ? props[i] : MTextParagraphProps(); };
  // The parser gives each paragraph its format: room for them all at once, as a long text grown by
  // doubling would hold its paragraphs twice while they move, on top of its runs.
  out.reserve(out.size() + props.size() + 1);
  Paragraph para;
  para.props = propsAt(propIndex);
  Word word;
  const auto endWord = [&]() {
    if (!word.runs.empty()) para.words.push_back(std::move(word));
    word = Word();
  };
  // True when the paragraph keeps its break run as a word of its own.
  const auto closeParagraph = [&](TextProps* breakRun) {
    const bool kept = breakRun && (para.words.empty() || breakRun->columnBreak);
    if (kept) {
      Word own;
      own.runs.push_back(breakRun);
      para.words.push_back(own);
    }
    out.push_back(std::move(para));
    para = Paragraph();
    para.props = propsAt(++propIndex);
    return kept;
  };
  // Pieces split off a run are added at the end: the walk stops at the first, or ends before it.
  for (auto it = runs.begin(); it != runs.end();) {
    const auto current = it++;
    TextProps& run = *current;
    if (run.endMark == kSplitPieceMark) break;
    if (run.hasText()) {
      if (run.stacked) {
        run.measure(source, db);
        word.runs.push_back(&run);
        continue;
      }
      const OdString text = run.runText(source);
      if (!text.isEmpty() && text.codeUnitAt(0) == u' ') endWord();
      if (!splitRunForMissingGlyphs(run, source, db, runs, word.runs)) {
        run.measure(source, db);
        word.runs.push_back(&run);
      }
      const bool spaceEnd = !text.isEmpty() && text.codeUnitAt(text.getLength() - 1) == u' ';
      if (spaceEnd || run.wideRun || run.breakAfter) endWord();
      continue;
    }
    endWord();
    if (run.paragraphEnd || run.columnBreak) {
      // A break no word holds is done with: a long text would keep one such run a paragraph.
      if (!closeParagraph(&run)) runs.erase(current);
      continue;
    }
    word.runs.push_back(&run);
    if (run.breakAfter) endWord();
  }
  endWord();
  if (!para.words.empty()) out.push_back(std::move(para));
}

double spacingGap(const Line& P, double f) {
  const double A = P.tallest, B = P.ascent, S = P.stackHeight, H = P.ascentHeight;
  const double M = std::max(A, B);
  if (M < S) {
    const double p = f * (H / 3.0 - (S - B)), q = f * (4.0 * A / 3.0 - S);
    return (p > 0.0 && q > 0.0) ? std::max(p, q) + (f - 1.0) * S : (f - 1.0) * S;
  }
  if (A >= B) return f * A / 3.0 + (f - 1.0) * A;
  if (S >= A) return f * H / 3.0 + (f - 1.0) * B;
  return std::max(f * H / 3.0 + (f - 1.0) * B, f * A / 3.0 - (B - A) + (f - 1.0) * A);
}

double leftBearing(const TextProps* r) {
  if (r->stacked) return 0.0;
  return (r->boxMin.x >= 0.0 || r->style.isShapeFont()) ? r->boxMin.x : 0.0;
}

// Drops the trailing blank and the left bearing of the first run from the line's width.
void trimLine(Line& L) {
  L.leadingTrim = L.runs.empty() ? 0.0 : leftBearing(L.runs.front());
  L.width -= L.trailingBlank + L.leadingTrim;
  L.centringWidth = L.visibleEnd - L.leadingTrim;
}

void lineAdvance(Line& L, const Line* previous, const OdMTextRendererData& params, const MTextParagraphProps& props) {
  const double h = params.textHeight, f = params.lineSpacingFactor;
  const double A = L.tallest, B = L.ascent, S = L.stackHeight;
  const bool given = props.lineSpacingSet && props.lineSpacingStyle != 0;
  L.spacingRule = given ? 1 : params.lineSpacingStyle;
  if (!given) {
    if (params.lineSpacingStyle == 1)
      L.advance = previous ? h * f / 3.0 + spacingGap(*previous, f) + std::max(B, S) : std::max(B, S);
    else
      L.advance = previous ? (5.0 / 3.0) * f * h : h;
    L.descentAllowance = (h / 2.0 + A / 2.0) * (f - 1.0) + (h / 3.0 + A / 3.0);
    return;
  }
  const double d = props.lineSpacingFactor;
  L.spacingKind = props.lineSpacingStyle;
  const double before = previous ? previous->descentAllowance : 0.0;
  switch (props.lineSpacingStyle) {
    case 1:
      L.advance = d * h + before;
      L.descentAllowance = (2.0 / 3.0) * d * h;
      break;
    case 3:
      L.advance = std::max(B, S) + before;
      L.descentAllowance = d * (2.0 / 3.0) * A + std::max(B, S) * (d - 1.0);
      break;
    default: {
      const double v = d * h, g = (d - 1.0) * (4.0 / 3.0) * h;
      if (!previous) {
        L.advance = v <= A ? A : (h < A ? A + (v - A) * (4.0 / 3.0) : h + g);
      } else {
        const double P = previous->tallest;
        const double p =
            v <= P ? (2.0 / 3.0) * P : (h < P ? (5.0 / 3.0) * d * h - P - (v - P) * (4.0 / 3.0) : (d + 1.0) * h / 3.0);
        const double q = v <= A ? 0.0 : (h < A ? (v - A) * (4.0 / 3.0) : g);
        L.advance = p + q + std::max(A, S);
      }
      L.descentAllowance = (d + 1.0) * h / 3.0;
      break;
    }
  }
}

OdString trimmedRight(const OdString& s) {
  int n = s.getLength();
  while (n > 0 && s.codeUnitAt(n - 1) == u' ') --n;
  return s.substring(0, n);
}

bool decorated(const OdGiTextStyle& s) { return s.isUnderlined() || s.isOverlined() || s.isStrikeThrough(); }

// The run measured on other characters (a trimmed text, one character, a piece of a line).
TextProps measuredOn(const TextProps& r, const OdString& text, OdDbDatabase* database) {
  TextProps m = r;
  m.ownText = true;
  m.text = text;
  m.textStart = 0;
  m.textLength = text.getLength();
  for (double& d : m.decoration) d = 0.0;
  m.measure(OdString(), database);
  return m;
}

void takeDecorations(MTextFragment& f, const TextProps& lines) {
  f.hasUnderline = lines.hasUnderline;
  f.hasOverline = lines.hasOverline;
  f.hasStrikeThrough = lines.hasStrikeThrough;
  // A run that never placed a line has only zero ends: the fragment keeps none.
  if (!lines.details.present()) {
    f.decorationLines = OptionalPart<MTextDecorationLines>();
    return;
  }
  const TextPropsDetail& d = lines.detail();
  MTextDecorationLines& out = f.editLines();
  out.underlineStart = d.underlineStart;
  out.underlineEnd = d.underlineEnd;
  out.overlineStart = d.overlineStart;
  out.overlineEnd = d.overlineEnd;
  out.strikeStart = d.strikeStart;
  out.strikeEnd = d.strikeEnd;
}

// The decoration lines of a fragment from its run measured on the fragment's own text.
void decorate(MTextFragment& f, const TextProps& measured) {
  TextProps at = measured;
  at.location = f.location;
  TextProps lines;
  lines.addUnderlineSegment(at);
  lines.addOverlineSegment(at);
  lines.addStrikeSegment(at);
  takeDecorations(f, lines);
}

// Where the fragments of one line go, and what re-measuring them needs.
struct Emitter {
  const OdString& source;
  OdDbDatabase* database;
  OdArray<MTextFragment>& out;
};

void emitStack(const TextProps& r, double x, double y, Emitter& em) {
  TextProps at = r;
  at.location = OdGePoint3d(x, y, 0.0);
  TextProps upper, lower;
  at.splitStack(upper, lower);
  for (const TextProps* part : {&upper, &lower}) {
    const OdString text = part->runText(OdString());
    if (text.isEmpty()) continue;
    MTextFragment f;
    f.style = part->style;
    f.color = part->color;
    f.inField = part->inField;
    f.text = text;
    f.location = part->location;
    f.width = part->width;
    f.firstStackPart = part == &upper;
    f.secondStackPart = part == &lower;
    // The fraction bar or the slash is the numerator's underline.
    if (part == &upper) takeDecorations(f, upper);
    em.out.append(f);
  }
}

// One fragment of the run's characters at (x, y); a decorated fragment gets its lines, measured
// on its text without the trailing blanks when it ends the line. A tab gives a fragment only
// when it has lines to draw.
void emitText(const TextProps& r, OdString text, double x, double y, bool endsLine, Emitter& em,
              const TextProps* measured = nullptr) {
  MTextFragment f;
  f.style = r.style;
  f.color = r.color;
  f.inField = r.inField;
  f.location = OdGePoint3d(x, y, 0.0);
  f.width = measured ? measured->width : r.width;
  f.tab = r.tab;
  if (decorated(r.style) && (r.tab || !text.isEmpty())) {
    if (endsLine) text = trimmedRight(text);
    if (r.tab) {
      decorate(f, r);
    } else if (text.isEmpty()) {
      // A blank end of a line draws nothing under it.
      f.style.switchUnderline(false);
      f.style.switchOverline(false);
      f.style.switchStrikeThrough(false);
    } else if (measured && measured->runText(OdString()) == text) {
      decorate(f, *measured);
    } else {
      decorate(f, measuredOn(r, text, em.database));
    }
  }
  if (r.tab && !f.hasUnderline && !f.hasOverline && !f.hasStrikeThrough) return;
  f.text = text;
  em.out.append(f);
}

int trailingSpaceCount(const OdString& s) {
  int n = 0;
  for (int i = s.getLength() - 1; i >= 0 && s.codeUnitAt(i) == u' '; --i) ++n;
  return n;
}

const TextProps* lastTextRun(const Line& L) {
  for (auto it = L.runs.rbegin(); it != L.runs.rend(); ++it)
    if ((*it)->hasText() && !(*it)->stacked) return *it;
  return nullptr;
}

// A justified or distributed line spread over the width from start; false when it has too few
// gaps or no room to spread (a line is never squeezed below its own width).
bool spreadLine(const Line& L, double start, double room, bool distributed, double baseline, Emitter& em) {
  const TextProps* last = lastTextRun(L);
  long long characters = 0, spaces = 0;
  for (const TextProps* r : L.runs) {
    if (r->stacked) {
      characters += std::max(r->stackTopLength, r->stackBottomLength);
      continue;
    }
    if (!r->hasText()) continue;
    const OdString text = r == last ? trimmedRight(r->runText(em.source)) : r->runText(em.source);
    characters += text.getLength();
    for (int i = 0; i < text.getLength(); ++i)
      if (text.codeUnitAt(i) == u' ') ++spaces;
  }
  const long long gaps = distributed ? characters - 1 : spaces;
  if (gaps < 1) return false;
  const double extra = room / static_cast<double>(gaps);
  if (!(extra > kLayoutTol) || !std::isfinite(extra)) return false;
  double x = start - L.leadingTrim;
  for (const TextProps* r : L.runs) {
    if (r->stacked) {
      emitStack(*r, x, baseline, em);
      x += r->width;
      if (distributed) x += extra * std::max(r->stackTopLength, r->stackBottomLength);
      continue;
    }
    if (!r->hasText()) {
      // A tab keeps the room it took when the line was measured.
      if (r->tab) emitText(*r, OdString(), x, baseline, false, em);
      x += r->width;
      continue;
    }
    const OdString text = r == last ? trimmedRight(r->runText(em.source)) : r->runText(em.source);
    if (distributed) {
      for (int i = 0; i < text.getLength(); ++i) {
        const OdString one = text.substring(i, 1);
        const TextProps m = measuredOn(*r, one, em.database);
        emitText(*r, one, x, baseline, false, em, &m);
        x += m.width + extra;
      }
      continue;
    }
    // Justified: one fragment per stretch ending in spaces, the extra added after its spaces.
    int from = 0;
    while (from < text.getLength()) {
      int to = from;
      while (to < text.getLength() && text.codeUnitAt(to) != u' ') ++to;
      while (to < text.getLength() && text.codeUnitAt(to) == u' ') ++to;
      const OdString piece = text.substring(from, to - from);
      const TextProps m = measuredOn(*r, piece, em.database);
      emitText(*r, piece, x, baseline, false, em, &m);
      x += m.width + extra * trailingSpaceCount(piece);
      from = to;
    }
  }
  return true;
}

// The end of a line: trailing blank fragments lose their lines, the last visible one has its
// lines end at its last character, and the last fragment ends the line without its blanks.
void finishLine(unsigned first, Emitter& em) {
  OdArray<MTextFragment>& out = em.out;
  if (out.size() <= first) return;
  unsigned i = out.size();
  while (i > first) {
    MTextFragment& f = out[i - 1];
    if (f.tab || !trimmedRight(f.text).isEmpty()) break;
    f.hasUnderline = f.hasOverline = f.hasStrikeThrough = false;
    --i;
  }
  if (i > first && i < out.size()) {
    MTextFragment& f = out[i - 1];
    const OdString trimmed = trimmedRight(f.text);
    if (!f.tab && trimmed.getLength() < f.text.getLength() && (f.hasUnderline || f.hasOverline || f.hasStrikeThrough)) {
      TextProps r;
      r.style = f.style;
      const TextProps m = measuredOn(r, trimmed, em.database);
      f.text = trimmed;
      f.width = m.width;
      const double end = f.location.x + m.advance;
      if (f.hasUnderline) f.editLines().underlineEnd.x = end;
      if (f.hasOverline) f.editLines().overlineEnd.x = end;
      if (f.hasStrikeThrough) f.editLines().strikeEnd.x = end;
    }
  }
  MTextFragment& last = out[out.size() - 1];
  last.text = trimmedRight(last.text);
  last.lineEnd = true;
}

// A tab's lines run on to where the text after it starts its own, whatever the bearings of the
// line's first glyph and of that text.
void joinTabLines(MTextFragment& tab, const MTextFragment& next) {
  if (!tab.tab) return;
  if (tab.hasUnderline && next.hasUnderline) tab.editLines().underlineEnd.x = next.lines().underlineStart.x;
  if (tab.hasOverline && next.hasOverline) tab.editLines().overlineEnd.x = next.lines().overlineStart.x;
  if (tab.hasStrikeThrough && next.hasStrikeThrough) tab.editLines().strikeEnd.x = next.lines().strikeStart.x;
}

// True when the run joins the fragment of the run before it on a line: both are text in one
// formatting, in or out of a field alike, and the parser saw no formatting change between them.
bool continuesPiece(const TextProps& before, const TextProps& r) {
  if (r.propertiesChanged || r.tab || r.stacked || before.tab || before.stacked) return false;
  if (!r.hasText() || !before.hasText() || r.inField != before.inField) return false;
  return before.sameFormatting(r) && before.style.bigFont() == r.style.bigFont();
}

// Places one line from (x, y) by the two flags and the paragraph's alignment; y moves to the
// line's baseline.
void placeLine(const Line& L, double& y, double x, bool centre, bool right, bool firstOfParagraph,
               const MTextParagraphProps& props, double W, Emitter& em) {
  const double baseline = y - L.advance;
  y = baseline;
  const unsigned first = em.out.size();
  const double indent = std::max(0.0, firstOfParagraph ? props.firstIndent + props.leftMargin : props.leftMargin);
  const bool distributed = props.alignment == 5;
  if (props.alignmentSet && (distributed || (props.alignment == 4 && !L.lastOfParagraph))) {
    const double start = centre ? x - W / 2.0 : right ? x - W : x + L.start;
    if (spreadLine(L, start, W - L.centringWidth - indent, distributed, baseline, em)) {
      finishLine(first, em);
      return;
    }
  }
  double start = x + L.start;
  if (centre)
    start = x - (props.firstIndent < 0.0 ? L.centringWidth - indent : L.centringWidth) / 2.0;
  else if (right)
    start = x - L.centringWidth;
  const double tabOrigin = start - L.start;
  // The height that vertical alignment centres or tops a run against.
  const double reference = L.spacingRule == 1 ? std::max({L.ascent, L.stackHeight, L.tallest}) : L.tallest;
  const TextProps* last = lastTextRun(L);
  double cx = start - L.leadingTrim;
  // The fragment of the tab placed last, moved to its stop once something follows it.
  std::size_t pendingTab = 0;
  bool afterTab = false;
  // A word whose first glyph reaches left of its start keeps that much more room after it.
  double spare = 0.0;
  std::size_t nextWord = 0;
  for (std::size_t i = 0; i < L.runs.size();) {
    const TextProps* r = L.runs[i];
    if (nextWord < L.laterWordStarts.size() && L.laterWordStarts[nextWord] == i) {
      ++nextWord;
      cx += spare;
      spare = r->hasText() && !r->stacked ? std::max(0.0, -r->boxMin.x) : 0.0;
    }
    if (afterTab && (r->tab || r->hasText()) && pendingTab < em.out.size()) em.out[pendingTab].location.x = cx;
    if (r->tab) {
      pendingTab = em.out.size();
      emitText(*r, OdString(), cx, baseline, false, em);
      cx = tabOrigin + r->layout[2];
      afterTab = true;
      ++i;
      continue;
    }
    if (!r->hasText()) {
      cx += r->width;
      ++i;
      continue;
    }
    // After a tab the ink of the next run starts at the stop.
    if (afterTab && !r->stacked) cx -= r->boxMin.x;
    const std::size_t tabBefore = afterTab ? pendingTab : em.out.size();
    const std::size_t nextFragment = em.out.size();
    afterTab = false;
    double by = baseline;
    if (r->verticalAlignment == 1)
      by += (reference - runStackExtent(*r)) / 2.0;
    else if (r->verticalAlignment == 2)
      by += reference - runStackExtent(*r);
    if (r->stacked) {
      emitStack(*r, cx, by, em);
      cx += r->width;
      ++i;
      continue;
    }
    // The runs that follow in the same formatting (later words with their spaces included) join
    // this one's fragment; a later word's left overhang is then the font's to draw.
    OdString text = r->runText(em.source);
    double width = r->width;
    bool endsLine = r == last;
    std::size_t j = i + 1;
    for (; j < L.runs.size() && continuesPiece(*L.runs[j - 1], *L.runs[j]); ++j) {
      text += L.runs[j]->runText(em.source);
      width += L.runs[j]->width;
      endsLine = endsLine || L.runs[j] == last;
      while (nextWord < L.laterWordStarts.size() && L.laterWordStarts[nextWord] <= j) ++nextWord;
    }
    if (j == i + 1) {
      emitText(*r, text, cx, by, endsLine, em);
    } else {
      TextProps piece = *r;
      piece.width = width;
      emitText(piece, text, cx, by, endsLine, em);
    }
    cx += width;
    i = j;
    if (tabBefore < nextFragment && nextFragment < em.out.size()) joinTabLines(em.out[tabBefore], em.out[nextFragment]);
  }
  finishLine(first, em);
}

// A paragraph's own alignment moves x and the flags from the block's (or the column's).
void alignParagraph(const MTextParagraphProps& p, double W, double& x, bool& centre, bool& right) {
  const double left = std::max(0.0, p.leftMargin);
  if (!p.alignmentSet) {
    if (p.firstIndent < 0.0) return;
    if (centre)
      x -= (p.rightMargin - left) / 2.0;
    else if (right)
      x -= p.rightMargin;
    return;
  }
  switch (p.alignment) {
    case 1:
      if (centre)
        x -= W / 2.0;
      else if (right)
        x -= W;
      centre = right = false;
      break;
    case 2:
      if (right)
        x -= W / 2.0;
      else if (!centre)
        x += W / 2.0;
      centre = true;
      right = false;
      x -= (p.rightMargin - left) / 2.0;
      break;
    case 3:
      if (centre)
        x += W / 2.0;
      else if (!right)
        x += W;
      centre = false;
      right = true;
      x -= p.rightMargin;
      break;
    default: break;
  }
}

// The parsed contents and their paragraphs broken into lines; the paragraphs point into the runs,
// so the whole stays in place while it is used.
struct LaidOutText {
  OdString prepared;
  OdList<TextProps> runs;
  std::vector<Paragraph> paragraphs;
};

void parseAndBreak(OdDbDatabase* database, const OdMTextRendererData& params, const OdGiTextStyle& base,
                   OdUInt32 baseColor, LaidOutText& work) {
  OdArray<MTextParagraphProps> props;
  parseMTextContents(database, work.prepared, base, work.runs, props, false, true, baseColor, params.hasField);
  buildParagraphs(work.runs, props, work.prepared, database, work.paragraphs);
  SplitContext split;
  split.runs = &work.runs;
  split.source = &work.prepared;
  split.database = database;
  for (Paragraph& p : work.paragraphs) {
    breakLines(p, params, split);
    // Broken into lines, the paragraph's words are done with.
    std::vector<Word>().swap(p.words);
  }
}

bool centreAttachment(int a) { return a == 2 || a == 5 || a == 8; }
bool rightAttachment(int a) { return a == 3 || a == 6 || a == 9; }

// The text a line contributes to its column's contents: its runs' characters, ended by the
// break that ends the line.
OdString lineTextWithBreaks(const Line& L, const OdString& source) {
  OdString out;
  for (const TextProps* r : L.runs) {
    if (r->stacked) {
      out += OD_T("\\S");
      out += r->stackTop();
      out += r->stackSeparator ? r->stackSeparator : OdChar(u'/');
      out += r->stackBottom();
      out += OdChar(u';');
      continue;
    }
    if (r->tab) {
      out += OdChar(u'\t');
      continue;
    }
    if (r->hasText()) out += r->runText(source);
    if (r->columnBreak) {
      out += OD_T("\\N");
      break;
    }
    // A line break inside a paragraph: "\P" keeps the rest of the column's characters as text,
    // where a paragraph format code would swallow them up to its ';'.
    if (r->breakAfter && !r->paragraphEnd) {
      out += OD_T("\\P");
      break;
    }
  }
  return out;
}

void formatParagraphNumber(OdString& out, double value) {
  OdString number;
  number.printFormatted(OD_T("%f"), value);
  int n = number.getLength();
  if (number.indexOfChar(u'.') >= 0) {
    while (n > 0 && number.codeUnitAt(n - 1) == u'0') --n;
    if (n > 0 && number.codeUnitAt(n - 1) == u'.') --n;
  }
  out += number.substring(0, n);
  out += OdChar(u',');
}

}  // namespace

void carryMTextFragmentsIntoPlane(const OdMTextRendererData& params, OdArray<MTextFragment>& fragments,
                                  unsigned firstFragment) {
  if (fragments.size() > firstFragment) fragments[fragments.size() - 1].lineEnd = false;
  const OdGePoint3d& origin = params.location;
  OdGeVector3d xAxis = params.xDirection, zAxis = params.normal;
  OdGeVector3d yAxis = zAxis.crossProduct(xAxis);
  if (yAxis.length() <= kLayoutTol) return;
  yAxis = yAxis / yAxis.length();
  const auto carry = [&](OdGePoint3d& p) {
    const double dx = p.x - origin.x, dy = p.y - origin.y;
    p = origin + xAxis * dx + yAxis * dy;
  };
  for (unsigned i = firstFragment; i < fragments.size(); ++i) {
    MTextFragment& f = fragments[i];
    carry(f.location);
    if (!f.hasUnderline && !f.hasOverline && !f.hasStrikeThrough) continue;
    MTextDecorationLines& lines = f.editLines();
    if (f.hasUnderline) carry(lines.underlineStart), carry(lines.underlineEnd);
    if (f.hasOverline) carry(lines.overlineStart), carry(lines.overlineEnd);
    if (f.hasStrikeThrough) carry(lines.strikeStart), carry(lines.strikeEnd);
  }
}

int firstSplitGuess(int count, double width, double limit) {
  const double average = count > 0 ? width / count : 0.0;
  if (!(average > kLayoutTol)) return count;
  const double guess = limit * 1.5 / average;
  if (!(guess >= 1.0)) return 1;
  return guess >= count ? count : static_cast<int>(guess);
}

OdString emptyStringWithRoom(int units) {
  OdString out;
  if (units > 0) {
    out.openBuffer(units);
    out.closeBuffer(0);
  }
  return out;
}

OdString rewriteBackslashCodes(const OdString& contents, bool (*replace)(OdChar code, OdString& out)) {
  const int n = contents.getLength();
  OdString out = emptyStringWithRoom(n);
  for (int i = 0; i < n; ++i) {
    const OdChar c = contents.codeUnitAt(i);
    if (c == u'\\' && i + 1 < n) {
      const OdChar next = contents.codeUnitAt(i + 1);
      // An escaped backslash is one character: its second half starts no code.
      if (next == u'\\') {
        out += c;
        out += next;
        ++i;
        continue;
      }
      if (replace(next, out)) {
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

OdString resolveNonBreakingSpaceCodes(const OdString& contents) {
  return rewriteBackslashCodes(contents, [](OdChar code, OdString& out) {
    if (code != u'~') return false;
    out += OdChar(0x00A0);
    return true;
  });
}

bool parseMTextContents(OdDbDatabase* database, const OdString& contents, const OdGiTextStyle& base,
                        OdList<TextProps>& runs, OdArray<MTextParagraphProps>& paragraphs, bool sourcePreserving,
                        bool wideRuns, OdUInt32 baseColor, bool fieldMarkers) {
  const int codePage = database ? database->getDWGCODEPAGE() : 0;
  OdMTextIterator it(database, contents, codePage, base.font(), base.bigFont());
  it.m_sourcePreserving = sourcePreserving;
  it.m_wideRuns = wideRuns;
  it.m_fieldMarkers = fieldMarkers;
  TextPropsStack stack;
  TextProps first;
  first.style = base;
  first.color = baseColor;
  stack.push_back(first);
  return it.parseMTextRuns(runs, stack, paragraphs, false);
}

OdString buildParagraphCode(const MTextParagraphProps& props, bool shortForm) {
  OdString out(shortForm ? OD_T("\\p") : OD_T("\\px"));
  // Lengths are written in text heights: the parser's tab interval is four of them.
  const double unit = props.tabInterval / 4.0 > kLayoutTol ? props.tabInterval / 4.0 : 1.0;
  const auto length = [&](const OdChar* key, double value) {
    if (std::fabs(value) <= kLayoutTol) return;
    out += key;
    formatParagraphNumber(out, value / unit);
  };
  length(OD_T("i"), props.firstIndent);
  length(OD_T("l"), props.leftMargin);
  length(OD_T("r"), props.rightMargin);
  if (props.spacingSet) {
    length(OD_T("b"), props.spaceBefore);
    length(OD_T("a"), props.spaceAfter);
  }
  if (props.lineSpacingSet) {
    static const OdChar kinds[] = {u'*', u'e', u'a', u'm'};
    out += OD_T("s");
    out += (props.lineSpacingStyle >= 0 && props.lineSpacingStyle <= 3) ? kinds[props.lineSpacingStyle] : u'*';
    formatParagraphNumber(out, props.lineSpacingFactor);
  }
  if (props.alignmentSet) {
    static const OdChar kinds[] = {u'*', u'l', u'c', u'r', u'j', u'd'};
    out += OD_T("q");
    out += (props.alignment >= 0 && props.alignment <= 5) ? kinds[props.alignment] : u'*';
    out += OdChar(u',');
  }
  if (!props.tabStops.isEmpty()) {
    out += OD_T("t");
    for (unsigned i = 0; i < props.tabStops.size(); ++i) formatParagraphNumber(out, props.tabStops[i] / unit);
  }
  if (out.getLength() < 4) return OdString();
  return out.substring(0, out.getLength() - 1) + OdString(OD_T(";"));
}

OdGePoint3d firstColumnAnchor(const OdMTextRendererData& params, const MTextColumns& columns) {
  OdGePoint3d p = params.location;
  const double n = static_cast<double>(columns.laidOutCount()), cw = columns.width;
  const double total = (n - 1.0) * columns.gutter + n * cw;
  if (centreAttachment(params.attachment))
    p.x = p.x - total / 2.0 + cw / 2.0;
  else if (rightAttachment(params.attachment))
    p.x = p.x - total + cw;
  return p;
}

void layoutMTextPlain(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                      OdUInt32 baseColor, OdArray<MTextFragment>& fragments) {
  params.columnIndex = 1;
  params.measuredWidth = params.measuredHeight = params.firstLineAscent = params.lastLineDescent = 0.0;
  LaidOutText work;
  work.prepared = resolveNonBreakingSpaceCodes(params.contents);
  parseAndBreak(database, params, base, baseColor, work);

  const double h = params.textHeight;
  const Line* previous = nullptr;
  double total = 0.0, widest = 0.0;
  for (Paragraph& p : work.paragraphs)
    for (Line& L : p.lines) {
      trimLine(L);
      lineAdvance(L, previous, params, p.props);
      if (!previous) params.firstLineAscent = L.ascent;
      total += L.advance;
      widest = std::max(widest, L.width);
      previous = &L;
    }
  double height = total;
  if (previous) {
    if (previous->spacingKind == 1)
      height += previous->descentAllowance;
    else if (params.lineSpacingStyle != 1)
      height += h / 3.0;
    else
      height += std::max(0.0, -previous->lowest);
    params.lastLineDescent = std::fabs(previous->lowest);
  } else if (params.lineSpacingStyle != 1) {
    height += h / 3.0;
  }
  params.measuredWidth = widest;
  params.measuredHeight = height;

  // Hang the block from the insertion point by its attachment.
  const int a = params.attachment;
  const OdGePoint3d& origin = params.location;
  double y = origin.y;
  if (a >= 4 && a <= 6)
    y += height / 2.0;
  else if (a >= 7 && a <= 9)
    y += height;
  const unsigned firstFragment = fragments.size();
  // Room for a fragment a run (a stack gives two) at once: grown by doubling, the array of a long
  // text would be copied over and over, and held twice while it is.
  std::size_t expected = fragments.size();
  for (const Paragraph& p : work.paragraphs)
    for (const Line& L : p.lines)
      for (const TextProps* r : L.runs) expected += r->stacked ? 2 : 1;
  if (expected <= 0x7FFFFFFF) fragments.reserve(unsigned(expected));
  Emitter em{work.prepared, database, fragments};
  for (Paragraph& p : work.paragraphs) {
    if (p.props.spacingSet) y -= p.props.spaceBefore;
    double x = origin.x;
    bool centre = centreAttachment(a), right = rightAttachment(a);
    alignParagraph(p.props, params.referenceWidth, x, centre, right);
    bool firstOfParagraph = true;
    for (const Line& L : p.lines) {
      placeLine(L, y, x, centre, right, firstOfParagraph, p.props, params.referenceWidth, em);
      firstOfParagraph = false;
    }
    if (p.props.spacingSet) y -= p.props.spaceAfter;
    // A placed paragraph's lines are done with.
    std::vector<Line>().swap(p.lines);
  }
  carryMTextFragmentsIntoPlane(params, fragments, firstFragment);
}

void layoutMTextColumns(OdDbDatabase* database, OdMTextRendererData& params, MTextColumns& columns,
                        const OdGiTextStyle& base, OdUInt32 baseColor, OdArray<MTextFragment>& fragments) {
  params.measuredWidth = params.measuredHeight = params.firstLineAscent = params.lastLineDescent = 0.0;
  LaidOutText work;
  work.prepared = resolveNonBreakingSpaceCodes(params.contents);
  const bool dynamicFixed = columns.type == 2 && !columns.autoHeight;
  if (dynamicFixed && std::fabs(columns.width) <= kLayoutTol) params.referenceWidth = params.textHeight;
  parseAndBreak(database, params, base, baseColor, work);

  const double w = columns.width, g = columns.gutter, h = params.textHeight;
  const int a = params.attachment;
  const bool middle = a >= 4 && a <= 6, bottom = a >= 7 && a <= 9;
  const bool exactly = params.lineSpacingStyle == 2;
  // A limit below a fifth of the text height is no limit: a tiny stored height must not make one
  // column per line.
  const auto heightLimit = [h](double stored) { return stored < h / 5.0 ? -1.0 : stored; };

  double limit = params.definedHeight;
  long long lastAllowed = static_cast<long long>(columns.laidOutCount()) - 1;
  if (columns.type == 2 && columns.autoHeight)
    lastAllowed = 65535;
  else if (dynamicFixed) {
    if (!columns.heights.isEmpty())
      limit = heightLimit(columns.heights[0]);
    else
      lastAllowed = 0;
  }
  params.measuredHeight = limit;
  const bool rebuild = std::fabs(wideTextChecksum(params.contents) - params.loadChecksum) > kLayoutTol;
  if (rebuild) columns.texts.clear();

  // The top of each column at the attachment's horizontal position, recorded as columns finish.
  std::vector<OdGePoint3d> anchors;
  OdGePoint3d anchor = firstColumnAnchor(params, columns);
  double used = 0.0, widest = 0.0, tallest = 0.0;
  long long column = 0;
  const Line* previous = nullptr;
  const auto columnHeight = [&]() {
    if (exactly) return used + h / 3.0;
    return used + (previous ? std::max(0.0, -previous->lowest) : 0.0);
  };
  const auto recordAnchor = [&](double height) {
    OdGePoint3d top = anchor;
    if (middle)
      top.y += height / 2.0;
    else if (bottom)
      top.y += height;
    anchors.push_back(top);
  };
  OdString text;
  bool firstParagraph = true;
  for (Paragraph& p : work.paragraphs) {
    const OdString code = buildParagraphCode(p.props, false);
    if (!firstParagraph && !(previous && previous->endsWithColumnBreak())) text += OD_T("\\P");
    text += code;
    firstParagraph = false;
    if (p.props.spacingSet) used += p.props.spaceBefore;
    for (Line& L : p.lines) {
      const bool first = previous == nullptr;
      trimLine(L);
      lineAdvance(L, previous, params, p.props);
      if (first) params.firstLineAscent = L.ascent;
      const bool afterBreak = previous && previous->endsWithColumnBreak();
      const bool fits = limit < -kLayoutTol || used + L.advance - L.lowest <= limit;
      if (!afterBreak && (fits || column >= lastAllowed || first)) {
        used += L.advance;
        widest = std::max(widest, L.width);
        text += lineTextWithBreaks(L, work.prepared);
      } else {
        if (rebuild) columns.texts.append(text);
        ++column;
        L.columnStart = true;
        // The first line of a column hangs from the column top as the block's first line does.
        lineAdvance(L, nullptr, params, p.props);
        const double finished = columnHeight();
        tallest = std::max(tallest, finished);
        recordAnchor(finished);
        anchor.x += w + g;
        used = L.advance;
        widest = std::max(widest, L.width);
        text = code + lineTextWithBreaks(L, work.prepared);
        if (dynamicFixed) {
          if (static_cast<unsigned long long>(column) < columns.heights.size())
            limit = heightLimit(columns.heights[static_cast<unsigned>(column)]);
          params.measuredHeight = std::max(params.measuredHeight, limit);
        }
      }
      previous = &L;
    }
    if (p.props.spacingSet) used += p.props.spaceAfter;
  }
  if (rebuild && !text.isEmpty()) columns.texts.append(text);

  const long long index = columns.type == 1 ? lastAllowed : column;
  params.columnIndex = static_cast<OdInt32>(std::clamp<long long>(index, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
  if (previous) params.lastLineDescent = std::fabs(previous->lowest);
  const double lastHeight = columnHeight();
  recordAnchor(lastHeight);
  columns.lastHeight = lastHeight;
  tallest = std::max(tallest, lastHeight);
  const double n = static_cast<double>(index) + 1.0;
  if (n > 1.0) {
    params.measuredWidth = w * n + g * (n - 1.0);
    // Without a height limit (none stored, or a defined height of 0) the columns measure as
    // tall as the tallest of them, never 0 or -1.
    if (!(params.measuredHeight > kLayoutTol)) params.measuredHeight = tallest;
  } else {
    params.measuredWidth = widest;
    params.measuredHeight = lastHeight;
  }

  // Each column hangs from its own anchor; a paragraph aligns within its column.
  const unsigned firstFragment = fragments.size();
  Emitter em{work.prepared, database, fragments};
  std::size_t next = 1;
  OdGePoint3d point = anchors.front();
  for (Paragraph& p : work.paragraphs) {
    if (p.props.spacingSet) point.y -= p.props.spaceBefore;
    bool centre = centreAttachment(a), right = rightAttachment(a);
    double x = point.x;
    alignParagraph(p.props, w, x, centre, right);
    bool firstOfParagraph = true;
    for (const Line& L : p.lines) {
      if (L.columnStart && next < anchors.size()) {
        point = anchors[next++];
        if (firstOfParagraph && p.props.spacingSet) point.y -= p.props.spaceBefore;
        centre = centreAttachment(a), right = rightAttachment(a);
        x = point.x;
        alignParagraph(p.props, w, x, centre, right);
      }
      placeLine(L, point.y, x, centre, right, firstOfParagraph, p.props, w, em);
      firstOfParagraph = false;
    }
    if (p.props.spacingSet) point.y -= p.props.spaceAfter;
  }
  carryMTextFragmentsIntoPlane(params, fragments, firstFragment);
}

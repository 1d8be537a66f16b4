#include "text/mtext/OdMTextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "geometry/OdGeMatrix3d.h"
#include "text/entities/OdDbTextStrike.h"
#include "text/mtext/OdMTextIterator.h"
#include "text/mtext/TextProps.h"

namespace {

constexpr double kTol = 1e-10;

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
  bool columnStart = false;
  bool endsWithColumnBreak() const { return !runs.empty() && runs.back()->columnBreak; }
};

struct Paragraph {
  MTextParagraphProps props;
  std::vector<Word> words;
  std::vector<Line> lines;
};

double runTextHeight(const TextProps& r) { return r.stacked ? r.stackMetrics[0] : r.style.textHeight(); }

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
    if (r->boxMax.y > line.ascent) line.ascentHeight = h;
    line.ascent = std::max({line.ascent, h, r->boxMax.y});
    if (r->stacked) line.visibleEnd = line.width + r->inkWidth;
    else if (std::fabs(r->width - r->trailingBlankWidth) > kTol) line.visibleEnd = line.width + r->boxMax.x;
  }
  line.width += r->width;
  line.runs.push_back(r);
}

void addWordToLine(Line& line, Word& w, double& x) {
  for (TextProps* r : w.runs) addRunToLine(line, r);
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
      if (w.runs.size() == 1) continue;
      w.runs.erase(w.runs.begin());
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
    if (std::fabs(w.advance) > kTol && line.runs.empty() && params.tableCell) {
      splitLongWord(para, line, w, limit, x, split, endLine);
      continue;
    }
    if (std::fabs(w.advance) > kTol && line.runs.empty()) {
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
    if (std::fabs(w.visible) <= kTol) {
      addWordToLine(line, w, x);
      continue;
    }
    endLine();
    if (w.startsWithTab() && !placeTab(w, x, limit, props, firstTab) && w.runs.size() > 1)
      w.runs.erase(w.runs.begin());
    measureWord(w);
    if (std::fabs(w.advance) > kTol && params.tableCell && w.visible > limit) {
      splitLongWord(para, line, w, limit, x, split, endLine);
      continue;
    }
    addWordToLine(line, w, x);
  }
  if (!line.runs.empty()) para.lines.push_back(line);
  else if (!para.words.empty() && !para.words.back().runs.empty()) {
    const TextProps* last = para.words.back().runs.front();
    if (last->breakAfter && !last->paragraphEnd && !last->columnBreak && para.words.back().runs.size() == 1)
      para.lines.push_back(line);
  }
}

// Runs to words, words to paragraphs.
void buildParagraphs(OdList<TextProps>& runs, const OdArray<MTextParagraphProps>& props, const OdString& source,
                     OdDbDatabase* db, std::vector<Paragraph>& out) {
  unsigned propIndex = 0;
  const auto propsAt = [&](unsigned i) { return i < props.size() ? props[i] : MTextParagraphProps(); };
  Paragraph para;
  para.props = propsAt(propIndex);
  Word word;
  const auto endWord = [&]() {
    if (!word.runs.empty()) para.words.push_back(word);
    word = Word();
  };
  const auto closeParagraph = [&](TextProps* breakRun) {
    if (breakRun && (para.words.empty() || breakRun->columnBreak)) {
      Word own;
      own.runs.push_back(breakRun);
      para.words.push_back(own);
    }
    out.push_back(para);
    para = Paragraph();
    para.props = propsAt(++propIndex);
  };
  for (TextProps& run : runs) {
    if (run.hasText()) {
      if (run.stacked) {
        run.measure(source, db);
        word.runs.push_back(&run);
        continue;
      }
      const OdString text = run.runText(source);
      if (!text.isEmpty() && text.codeUnitAt(0) == u' ') endWord();
      run.measure(source, db);
      word.runs.push_back(&run);
      const bool spaceEnd = !text.isEmpty() && text.codeUnitAt(text.getLength() - 1) == u' ';
      if (spaceEnd || run.wideRun || run.breakAfter) endWord();
      continue;
    }
    endWord();
    if (run.paragraphEnd || run.columnBreak) {
      closeParagraph(&run);
      continue;
    }
    word.runs.push_back(&run);
    if (run.breakAfter) endWord();
  }
  endWord();
  if (!para.words.empty()) out.push_back(para);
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
        const double p = v <= P ? (2.0 / 3.0) * P : (h < P ? (5.0 / 3.0) * d * h - P - (v - P) * (4.0 / 3.0) : (d + 1.0) * h / 3.0);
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

void emitRun(const TextProps& r, const OdString& source, double x, double y, OdArray<MTextFragment>& out) {
  if (r.stacked) {
    TextProps upper, lower;
    r.splitStack(upper, lower);
    for (const TextProps* part : {&upper, &lower}) {
      const OdString text = part->runText(OdString());
      if (text.isEmpty()) continue;
      MTextFragment f;
      f.style = part->style;
      f.text = text;
      f.location = OdGePoint3d(x + part->location.x, y + part->location.y, 0.0);
      f.width = part->width;
      f.firstStackPart = part == &upper;
      f.secondStackPart = part == &lower;
      out.append(f);
    }
    return;
  }
  MTextFragment f;
  f.style = r.style;
  f.text = r.hasText() ? r.runText(source) : OdString();
  f.location = OdGePoint3d(x, y, 0.0);
  f.width = r.width;
  out.append(f);
}

void placeLine(const Line& L, double& y, double x, bool centre, bool right, const OdString& source,
               OdArray<MTextFragment>& out) {
  const double baseline = y - L.advance;
  y = baseline;
  double start = centre ? x - L.centringWidth / 2.0 : right ? x - L.centringWidth : x + L.start;
  const double tabOrigin = start - L.start;
  double cx = start - L.leadingTrim;
  const unsigned first = out.size();
  for (const TextProps* r : L.runs) {
    if (r->tab) {
      cx = tabOrigin + r->layout[2];
      continue;
    }
    if (r->hasText()) emitRun(*r, source, cx, baseline, out);
    cx += r->width;
  }
  if (out.size() > first) {
    MTextFragment& last = out[out.size() - 1];
    last.text = trimmedRight(last.text);
    last.lineEnd = true;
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
                   LaidOutText& work) {
  OdArray<MTextParagraphProps> props;
  parseMTextContents(database, work.prepared, base, work.runs, props, false, true);
  buildParagraphs(work.runs, props, work.prepared, database, work.paragraphs);
  SplitContext split;
  split.runs = &work.runs;
  split.source = &work.prepared;
  split.database = database;
  for (Paragraph& p : work.paragraphs) breakLines(p, params, split);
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

void appendParagraphNumber(OdString& out, double value) {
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

void carryMTextFragmentsIntoPlane(const OdMTextRendererData& params, OdArray<MTextFragment>& fragments, unsigned firstFragment) {
  if (fragments.size() > firstFragment) fragments[fragments.size() - 1].lineEnd = false;
  const OdGePoint3d& origin = params.location;
  OdGeVector3d xAxis = params.xDirection, zAxis = params.normal;
  OdGeVector3d yAxis = zAxis.crossProduct(xAxis);
  if (yAxis.length() <= kTol) return;
  yAxis = yAxis / yAxis.length();
  for (unsigned i = firstFragment; i < fragments.size(); ++i) {
    OdGePoint3d& p = fragments[i].location;
    const double dx = p.x - origin.x, dy = p.y - origin.y;
    p = origin + xAxis * dx + yAxis * dy;
  }
}

int firstSplitGuess(int count, double width, double limit) {
  const double average = count > 0 ? width / count : 0.0;
  if (!(average > kTol)) return count;
  const double guess = limit * 1.5 / average;
  if (!(guess >= 1.0)) return 1;
  return guess >= count ? count : static_cast<int>(guess);
}

OdString rewriteBackslashCodes(const OdString& contents, bool (*replace)(OdChar code, OdString& out)) {
  OdString out;
  const int n = contents.getLength();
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
                        bool wideRuns) {
  const int codePage = database ? database->getDWGCODEPAGE() : 0;
  OdMTextIterator it(database, contents, codePage, base.font(), base.bigFont());
  it.m_sourcePreserving = sourcePreserving;
  it.m_wideRuns = wideRuns;
  TextPropsStack stack;
  TextProps first;
  first.style = base;
  stack.push_back(first);
  return it.parseMTextRuns(runs, stack, paragraphs, false);
}

OdString buildParagraphCode(const MTextParagraphProps& props, bool shortForm) {
  OdString out(shortForm ? OD_T("\\p") : OD_T("\\px"));
  // Lengths are written in text heights: the parser's tab interval is four of them.
  const double unit = props.tabInterval / 4.0 > kTol ? props.tabInterval / 4.0 : 1.0;
  const auto length = [&](const OdChar* key, double value) {
    if (std::fabs(value) <= kTol) return;
    out += key;
    appendParagraphNumber(out, value / unit);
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
    appendParagraphNumber(out, props.lineSpacingFactor);
  }
  if (props.alignmentSet) {
    static const OdChar kinds[] = {u'*', u'l', u'c', u'r', u'j', u'd'};
    out += OD_T("q");
    out += (props.alignment >= 0 && props.alignment <= 5) ? kinds[props.alignment] : u'*';
    out += OdChar(u',');
  }
  if (!props.tabStops.isEmpty()) {
    out += OD_T("t");
    for (unsigned i = 0; i < props.tabStops.size(); ++i) appendParagraphNumber(out, props.tabStops[i] / unit);
  }
  if (out.getLength() < 4) return OdString();
  return out.substring(0, out.getLength() - 1) + OdString(OD_T(";"));
}

OdGePoint3d firstColumnAnchor(const OdMTextRendererData& params, const MTextColumns& columns) {
  OdGePoint3d p = params.location;
  const double n = static_cast<double>(columns.count), cw = columns.width;
  const double total = (n - 1.0) * columns.gutter + n * cw;
  if (centreAttachment(params.attachment)) p.x = p.x - total / 2.0 + cw / 2.0;
  else if (rightAttachment(params.attachment)) p.x = p.x - total + cw;
  return p;
}

void layoutMTextPlain(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                      OdArray<MTextFragment>& fragments) {
  params.columnIndex = 1;
  params.measuredWidth = params.measuredHeight = params.firstLineAscent = params.lastLineDescent = 0.0;
  LaidOutText work;
  work.prepared = resolveNonBreakingSpaceCodes(params.contents);
  parseAndBreak(database, params, base, work);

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
    if (previous->spacingKind == 1) height += previous->descentAllowance;
    else if (params.lineSpacingStyle != 1) height += h / 3.0;
    else height += std::max(0.0, -previous->lowest);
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
  if (a >= 4 && a <= 6) y += height / 2.0;
  else if (a >= 7 && a <= 9) y += height;
  const bool centre = centreAttachment(a), right = rightAttachment(a);
  const unsigned firstFragment = fragments.size();
  for (Paragraph& p : work.paragraphs) {
    if (p.props.spacingSet) y -= p.props.spaceBefore;
    for (const Line& L : p.lines) placeLine(L, y, origin.x, centre, right, work.prepared, fragments);
    if (p.props.spacingSet) y -= p.props.spaceAfter;
  }
  carryMTextFragmentsIntoPlane(params, fragments, firstFragment);
}

void layoutMTextColumns(OdDbDatabase* database, OdMTextRendererData& params, MTextColumns& columns,
                        const OdGiTextStyle& base, OdArray<MTextFragment>& fragments) {
  params.measuredWidth = params.measuredHeight = params.firstLineAscent = params.lastLineDescent = 0.0;
  LaidOutText work;
  {
    const OdString& c = params.contents;
    for (int i = 0; i < c.getLength(); ++i) {
      if (c.codeUnitAt(i) == u'\\' && i + 1 < c.getLength() && c.codeUnitAt(i + 1) == u'~') {
        work.prepared += OdChar(0x00A0);
        ++i;
      } else {
        work.prepared += c.codeUnitAt(i);
      }
    }
  }
  const bool dynamicFixed = columns.type == 2 && !columns.autoHeight;
  if (dynamicFixed && std::fabs(columns.width) <= kTol) params.referenceWidth = params.textHeight;
  parseAndBreak(database, params, base, work);

  const double w = columns.width, g = columns.gutter, h = params.textHeight;
  const int a = params.attachment;
  const bool middle = a >= 4 && a <= 6, bottom = a >= 7 && a <= 9;
  const bool exactly = params.lineSpacingStyle == 2;
  // A limit below a fifth of the text height is no limit: a tiny stored height must not make one
  // column per line.
  const auto heightLimit = [h](double stored) { return stored < h / 5.0 ? -1.0 : stored; };

  double limit = params.definedHeight;
  long long lastAllowed = static_cast<long long>(columns.count) - 1;
  if (columns.type == 2 && columns.autoHeight) lastAllowed = 65535;
  else if (dynamicFixed) {
    if (!columns.heights.isEmpty()) limit = heightLimit(columns.heights[0]);
    else lastAllowed = 0;
  }
  params.measuredHeight = limit;
  const bool rebuild = std::fabs(wideTextChecksum(params.contents) - params.loadChecksum) > kTol;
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
    if (middle) top.y += height / 2.0;
    else if (bottom) top.y += height;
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
      const bool fits = limit < -kTol || used + L.advance - L.lowest <= limit;
      if (!afterBreak && (fits || column >= lastAllowed || first)) {
        used += L.advance;
        widest = std::max(widest, L.width);
        text += lineTextWithBreaks(L, work.prepared);
      } else {
        if (rebuild) columns.texts.append(text);
        ++column;
        L.columnStart = true;
        lineAdvance(L, &L, params, p.props);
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
    if (!(params.measuredHeight > kTol)) params.measuredHeight = tallest;
  } else {
    params.measuredWidth = widest;
    params.measuredHeight = lastHeight;
  }

  // Each column hangs from its own anchor.
  const bool centre = centreAttachment(a), right = rightAttachment(a);
  const unsigned firstFragment = fragments.size();
  std::size_t next = 1;
  OdGePoint3d point = anchors.front();
  for (Paragraph& p : work.paragraphs) {
    if (p.props.spacingSet) point.y -= p.props.spaceBefore;
    bool firstOfParagraph = true;
    for (const Line& L : p.lines) {
      if (L.columnStart && next < anchors.size()) {
        point = anchors[next++];
        if (firstOfParagraph && p.props.spacingSet) point.y -= p.props.spaceBefore;
      }
      placeLine(L, point.y, point.x, centre, right, work.prepared, fragments);
      firstOfParagraph = false;
    }
    if (p.props.spacingSet) point.y -= p.props.spaceAfter;
  }
  carryMTextFragmentsIntoPlane(params, fragments, firstFragment);
}

#include "text/mtext/OdMTextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "geometry/OdGeMatrix3d.h"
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

void lineAdvance(Line& L, const Line* previous, const OdMTextRendererData& params, const MTextParagraphProps& props) {
  L.leadingTrim = L.runs.empty() ? 0.0 : leftBearing(L.runs.front());
  L.width -= L.trailingBlank + L.leadingTrim;
  L.centringWidth = L.visibleEnd - L.leadingTrim;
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

}  // namespace

int firstSplitGuess(int count, double width, double limit) {
  const double average = count > 0 ? width / count : 0.0;
  if (!(average > kTol)) return count;
  const double guess = limit * 1.5 / average;
  if (!(guess >= 1.0)) return 1;
  return guess >= count ? count : static_cast<int>(guess);
}

OdString resolveNonBreakingSpaceCodes(const OdString& contents) {
  OdString out;
  const int n = contents.getLength();
  for (int i = 0; i < n; ++i) {
    const OdChar c = contents.codeUnitAt(i);
    if (c == u'\\' && i + 1 < n) {
      const OdChar next = contents.codeUnitAt(i + 1);
      if (next == u'~') {
        out += OdChar(0x00A0);
        ++i;
        continue;
      }
      if (next == u'\\') {
        out += c;
        out += next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void layoutMTextPlain(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                      OdArray<MTextFragment>& fragments) {
  params.columnIndex = 1;
  params.measuredWidth = params.measuredHeight = params.firstLineAscent = params.lastLineDescent = 0.0;
  const OdString prepared = resolveNonBreakingSpaceCodes(params.contents);
  const int codePage = database ? database->getDWGCODEPAGE() : 0;
  OdMTextIterator it(database, prepared, codePage, base.font(), base.bigFont());
  OdList<TextProps> runs;
  TextPropsStack stack;
  TextProps first;
  first.style = base;
  stack.push_back(first);
  OdArray<MTextParagraphProps> props;
  it.parseMTextRuns(runs, stack, props, false);

  std::vector<Paragraph> paragraphs;
  buildParagraphs(runs, props, prepared, database, paragraphs);
  SplitContext split;
  split.runs = &runs;
  split.source = &prepared;
  split.database = database;
  for (Paragraph& p : paragraphs) breakLines(p, params, split);

  const double h = params.textHeight;
  const Line* previous = nullptr;
  double total = 0.0, widest = 0.0;
  for (Paragraph& p : paragraphs)
    for (Line& L : p.lines) {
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
  const bool centre = a == 2 || a == 5 || a == 8, right = a == 3 || a == 6 || a == 9;
  const unsigned firstFragment = fragments.size();
  for (Paragraph& p : paragraphs) {
    if (p.props.spacingSet) y -= p.props.spaceBefore;
    for (const Line& L : p.lines) placeLine(L, y, origin.x, centre, right, prepared, fragments);
    if (p.props.spacingSet) y -= p.props.spaceAfter;
  }
  if (fragments.size() > firstFragment) fragments[fragments.size() - 1].lineEnd = false;

  // The layout frame is the MText plane laid flat about the insertion point.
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

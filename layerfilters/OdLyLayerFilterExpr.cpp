// Parsing and evaluation of layer filter expressions.

#include "layerfilters/OdLyLayerFilterExpr.h"

#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "layouts/OdDbViewport.h"
#include "runtime/strings/OdWildcardPattern.h"

namespace {

bool isBlank(OdChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Blanks, and quotes when quotesToo is set, are stripped from both ends in any mixture, so a blank
// just inside the quotes goes too: `"A* "` gives A*. A text of nothing but such characters leaves
// begin equal to end and gives an empty string.
OdString trimmed(const OdString& text, bool quotesToo = false) {
  int begin = 0;
  int end = text.getLength();
  auto strip = [quotesToo](OdChar c) { return isBlank(c) || (quotesToo && c == u'"'); };
  while (begin < end && strip(text.codeUnitAt(begin))) ++begin;
  while (end > begin && strip(text.codeUnitAt(end - 1))) --end;
  return text.substring(begin, end - begin);
}

OdString leadingTrimmed(const OdString& text) {
  int begin = 0;
  while (begin < text.getLength() && isBlank(text.codeUnitAt(begin))) ++begin;
  return text.substringFrom(begin);
}

// The comparison ignores case and asks for no blank after the word, so `and(COLOR=="1")` also
// begins with AND. Callers then skip the length of the word themselves.
bool startsWithWord(const OdString& text, const OdChar* word) {
  const OdString head(word);
  return text.getLength() >= head.getLength() && text.leading(head.getLength()).compareIgnoringCase(head) == 0;
}

OdString yesNo(bool value) { return OdString(value ? OD_T("True") : OD_T("False")); }

// Each nesting level of parentheses is one level of recursion: bounded.
constexpr int kMaxDepth = 256;

// Declared ahead because the two parsers call each other: a list reads terms, and a term in
// parentheses is again a list, one depth further down.
bool parseList(const OdString& text, std::vector<OdLyAndExprImpl>& out, int depth);

// One term: a group in parentheses or one relational term; rest is what follows, trimmed.
bool parseTerm(const OdString& input, std::vector<OdLyAndExprImpl>& out, OdString& rest, int depth) {
  const OdString text = leadingTrimmed(input);
  if (text.isEmpty()) return false;
  if (text.codeUnitAt(0) == u'(') {
    // Finds the parenthesis that closes the first one. Parentheses between quotes are not counted,
    // so in `(NAME=="A)" OR COLOR=="1")` the group ends at the last character and not inside the
    // name.
    int level = 0;
    bool quoted = false;
    int close = -1;
    for (int i = 0; i < text.getLength() && close < 0; ++i) {
      const OdChar c = text.codeUnitAt(i);
      if (c == u'"') quoted = !quoted;
      if (quoted) continue;
      if (c == u'(') ++level;
      if (c == u')' && --level == 0) close = i;
    }
    // Reached with close still -1 when the group is left open or a quote inside it has no partner;
    // the whole text is then refused.
    if (close < 0) return false;
    // The inner text starts at 1 and has close - 1 characters: for `(ab)` close is 3 and two
    // characters are taken. An empty group fails, because the list needs at least one term.
    if (!parseList(text.substring(1, close - 1), out, depth + 1)) return false;
    rest = trimmed(text.substringFrom(close + 1));
    return true;
  }
  // A relational term ends at its second quote, whatever stands before the first one. A value
  // without quotes, as in `COLOR==1`, therefore does not parse.
  const int first = text.indexOfChar(u'"');
  const int second = first < 0 ? -1 : text.indexOfCharFrom(u'"', first + 1);
  if (second < 0) return false;
  OdLyAndExprImpl single;
  single.terms().push_back(OdLyRelExprImpl::fromText(text.leading(second + 1)));
  out.push_back(single);
  rest = trimmed(text.substringFrom(second + 1));
  return true;
}

// Reads terms from left to right and keeps running as a disjunction of conjunctions. AND has no
// precedence over OR: `a OR b AND c` is taken as `(a OR b) AND c` and yields the conjunctions ac
// and bc. Grouping of another kind needs parentheses. Nothing is added to out until the whole list
// has parsed.
bool parseList(const OdString& text, std::vector<OdLyAndExprImpl>& out, int depth) {
  if (depth > kMaxDepth) return false;
  std::vector<OdLyAndExprImpl> running;
  OdString rest;
  if (!parseTerm(text, running, rest, depth)) return false;
  while (!rest.isEmpty()) {
    std::vector<OdLyAndExprImpl> next;
    OdString after;
    if (startsWithWord(rest, OD_T("AND"))) {
      if (!parseTerm(rest.substringFrom(3), next, after, depth)) return false;
      // AND is distributed over both sides to keep the flat form: `(a OR b) AND (c OR d)` becomes
      // ac, ad, bc, bd. The count is the product of both sizes, so chained groups grow quickly.
      std::vector<OdLyAndExprImpl> combined;
      combined.reserve(running.size() * next.size());
      for (const OdLyAndExprImpl& left : running)
        for (const OdLyAndExprImpl& right : next) {
          OdLyAndExprImpl both = left;
          both.terms().insert(both.terms().end(), right.terms().begin(), right.terms().end());
          combined.push_back(both);
        }
      running.swap(combined);
    } else if (startsWithWord(rest, OD_T("OR"))) {
      if (!parseTerm(rest.substringFrom(2), next, after, depth)) return false;
      // OR only appends the new conjunctions, since the outer list already is a disjunction.
      running.insert(running.end(), next.begin(), next.end());
    } else {
      // Anything but a connector after a term makes the whole text invalid instead of ending the
      // list early.
      return false;
    }
    rest = after;
  }
  out.insert(out.end(), running.begin(), running.end());
  return true;
}

// Gives the full form with two decimals, in millimetres: 5 gives 0.05 and 211 gives 2.11. A value
// outside the table gives an empty text, which lineweightTexts leaves out.
OdString lineweightText(int value) {
  switch (value) {
    case -1: return OdString(OD_T("ByLayer"));
    case -2: return OdString(OD_T("ByBlock"));
    case -3: return OdString(OD_T("Default"));
    default: break;
  }
  static const int kValid[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                               53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  for (int valid : kValid)
    if (valid == value) {
      OdString text;
      text.printFormatted(OD_T("%d.%02d"), value / 100, value % 100);
      return text;
    }
  return OdString();
}

// One matching form is enough, so 20 is found by both 0.2 and 0.20. A value without any text
// matches no pattern, not even `*`.
bool lineweightMatches(int value, const OdString& pattern) {
  for (const OdString& text : lineweightTexts(value))
    if (matchesWildcardPattern(text, pattern)) return true;
  return false;
}

// The tests run in order of preference: a colour name wins over every other form. With named set,
// as for the viewport colour, index 1 reads red; without it the same index reads 1.
OdString colorText(const OdCmColor& color, bool named) {
  if (!color.colorName().isEmpty()) return color.colorName();
  if (color.isByLayerColor()) return OdString(OD_T("BYLAYER"));
  if (color.isByBlockColor()) return OdString(OD_T("BYBLOCK"));
  OdString text;
  if (color.isTrueColor()) {
    text.printFormatted(OD_T("%d,%d,%d"), int(color.redByte()), int(color.greenByte()), int(color.blueByte()));
    return text;
  }
  if (color.methodCode() == 0xC8) return OdString(OD_T("None"));
  if (color.isIndexColor() || color.isForegroundColor() || color.methodCode() == 0xC3) {
    const int index = color.colorIndexValue();
    static const OdChar* const kNames[] = {u"red", u"yellow", u"green", u"cyan", u"blue", u"magenta", u"white"};
    // Just the indices 1 to 7 have names here; index 8 is written as 8 in both modes.
    if (named && index >= 1 && index <= 7) return OdString(kNames[index - 1]);
    text.printFormatted(OD_T("%d"), index);
    return text;
  }
  return OdString();
}

// The class is compared by its exact name before the cast, so an id that opens nothing or another
// kind of object yields false and an empty name instead of an exception from castOrThrow.
OdString linetypeNameOf(const OdDbObjectId& id, bool& isLinetype) {
  isLinetype = false;
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
  if (object.isNull() || !object->classDescriptor() ||
      object->classDescriptor()->className() != OdString(OD_T("AcDbLinetypeTableRecord")))
    return OdString();
  isLinetype = true;
  return OdDbSymbolTableRecord::castOrThrow(object.get())->recordName();
}

}  // namespace

// Collects the short spellings a user may type and then the full one: 100 gives 1.0, 1 and 1.00,
// while 25 has only 0.25.
std::vector<OdString> lineweightTexts(int value) {
  std::vector<OdString> texts;
  auto add = [&texts](const OdChar* text) { texts.emplace_back(text); };
  switch (value) {
    case 0:
      add(u"0");
      add(u"0.0");
      break;
    case 20: add(u"0.2"); break;
    case 30: add(u"0.3"); break;
    case 40: add(u"0.4"); break;
    case 50: add(u"0.5"); break;
    case 60: add(u"0.6"); break;
    case 70: add(u"0.7"); break;
    case 80: add(u"0.8"); break;
    case 90: add(u"0.9"); break;
    case 100:
      add(u"1.0");
      add(u"1");
      break;
    case 120: add(u"1.2"); break;
    case 140: add(u"1.4"); break;
    case 200:
      add(u"2");
      add(u"2.0");
      break;
    default: break;
  }
  const OdString full = lineweightText(value);
  if (!full.isEmpty()) texts.push_back(full);
  return texts;
}

// Splits at the first `==`. Without one the variable stays empty and the whole text becomes the
// constant; evaluateFor knows no such variable, so the term holds for every layer.
OdLyRelExprImpl OdLyRelExprImpl::fromText(const OdString& text) {
  OdLyRelExprImpl term;
  const int equals = text.indexOfText(OD_T("=="));
  if (equals < 0) {
    term.m_constant = trimmed(text, true);
    return term;
  }
  term.m_variable = trimmed(text.leading(equals));
  term.m_constant = trimmed(text.substringFrom(equals + 2), true);
  return term;
}

// Picks the property by the variable's name and matches its text against the constant as a
// wildcard pattern. Flags are compared as True or False. A name that is not known here returns
// true and so restricts nothing.
bool OdLyRelExprImpl::evaluateFor(const OdLyLayerProperties& layer) const {
  const OdString& v = m_variable;
  auto is = [&v](const OdChar* name) { return v == OdString(name); };
  auto test = [this](const OdString& text) { return matchesWildcardPattern(text, m_constant); };
  if (is(u"NAME")) return test(layer.name);
  if (is(u"LOCKED")) return test(yesNo(layer.locked));
  if (is(u"PLOTTABLE")) return test(yesNo(layer.plottable));
  // A layer whose linetype could not be read as a linetype record fails this term whatever the
  // pattern is.
  if (is(u"LINETYPE")) return layer.hasLinetype && test(layer.linetype);
  if (is(u"LINEWEIGHT")) return lineweightMatches(layer.lineweight, m_constant);
  if (is(u"COLOR")) return test(layer.colorText);
  if (is(u"OFF")) return test(yesNo(layer.off));
  if (is(u"FROZEN")) return test(yesNo(layer.frozen));
  if (is(u"PLOTSTYLENAME")) return test(layer.plotStyleName);
  if (is(u"NEWVPFROZEN")) return test(yesNo(layer.newViewportFrozen));
  // The prefix test catches unknown VP names as well, so they too hold while there is no viewport.
  // NEWVPFROZEN does not start with VP and has been answered above.
  if (v.getLength() >= 2 && v.leading(2) == OdString(OD_T("VP"))) {
    // Without a current paper-space viewport there is nothing to compare with.
    if (!layer.hasViewport) return true;
    if (is(u"VPFROZEN")) return test(yesNo(layer.viewportFrozen));
    if (is(u"VPCOLOR")) return test(layer.viewportColorText);
    if (is(u"VPLINETYPE")) return layer.hasViewportLinetype && test(layer.viewportLinetype);
    if (is(u"VPLINEWEIGHT")) return lineweightMatches(layer.viewportLineweight, m_constant);
    // With a viewport, an unknown VP name is matched as an empty text, unlike the other unknown
    // names, which hold.
    return test(OdString());
  }
  return true;
}

bool OdLyAndExprImpl::evaluateFor(const OdLyLayerProperties& layer) const {
  bool all = true;
  // The call stands left of the `&&`, so each term is evaluated even after one has failed. No
  // terms at all gives true.
  for (const OdLyRelExprImpl& term : m_terms) all = term.evaluateFor(layer) && all;
  return all;
}

bool OdLyBoolExprImpl::evaluateFor(const OdLyLayerProperties& layer) const {
  // An empty list means no restriction; without this line the loop below would leave false and
  // select no layer.
  if (m_conjunctions.empty()) return true;
  bool any = false;
  for (const OdLyAndExprImpl& conjunction : m_conjunctions) any = conjunction.evaluateFor(layer) || any;
  return any;
}

bool OdLyBoolExprImpl::evaluateFor(const OdDbLayerTableRecord* layer, OdDbDatabase* database) const {
  // Tested here because layerFilterProperties answers a null layer with default values, which
  // could match.
  if (!layer) return false;
  return evaluateFor(layerFilterProperties(layer, database));
}

// Parses into a local list and swaps it in on success, which is what leaves the caller's list
// alone on failure. An empty text is a failure too, as a list needs a first term.
OdResult parseFilterExpression(const OdString& text, std::vector<OdLyAndExprImpl>& result) {
  std::vector<OdLyAndExprImpl> parsed;
  if (!parseList(text, parsed, 0)) return eInvalidInput;
  result.swap(parsed);
  return eOk;
}

OdLyLayerProperties layerFilterProperties(const OdDbLayerTableRecord* layer, OdDbDatabase* database) {
  OdLyLayerProperties p;
  if (!layer) return p;
  p.name = layer->recordName();
  p.locked = layer->isLocked();
  p.plottable = layer->isPlottable();
  p.off = layer->isOff();
  p.frozen = layer->isFrozen();
  p.newViewportFrozen = layer->isFrozenInNewViewports();
  p.linetype = linetypeNameOf(layer->linetypeObjectId(), p.hasLinetype);
  p.lineweight = layer->lineWeight();
  p.colorText = colorText(layer->color(), false);
  p.plotStyleName = layer->plotStyleName();
  // The viewport terms compare with the current viewport of paper space; while model space is
  // current, without a drawing or without such a viewport they hold.
  if (!database || OdDbDatabaseHeaderState::of(database)->header().TILEMODE != 0) return p;
  const OdDbLayoutHooks& layouts = odDbLayoutHooks();
  const OdDbObjectId viewportId = layouts.currentViewportId ? layouts.currentViewportId(database) : OdDbObjectId();
  if (viewportId.isNull()) return p;
  // Set as soon as there is an id. If the viewport does not open, the frozen state stays false,
  // while the colour, linetype and lineweight are still asked for by id.
  p.hasViewport = true;
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(viewportId.fetchObject(OdDb::kForRead));
  p.viewportFrozen = !viewport.isNull() && viewport->isLayerFrozenHere(layer->ownId());
  p.viewportColorText = colorText(layer->colorForViewport(viewportId), true);
  p.viewportLinetype = linetypeNameOf(layer->linetypeForViewport(viewportId), p.hasViewportLinetype);
  p.viewportLineweight = layer->lineWeightForViewport(viewportId);
  return p;
}

// Each restricted property becomes one part, and the parts are joined by AND. Names `A*,B*` with
// stateFlags 0x0003 give `(NAME=="A*" OR NAME=="B*") AND OFF=="True"`. A filter that restricts
// nothing gives an empty text, which parseFilterExpression refuses.
OdString expressionFromOlderFilter(const OdLyOlderFilter& filter) {
  std::vector<OdString> parts;
  auto patternPart = [&parts](const OdString& list, const OdChar* property, bool dropUnits) {
    if (list.isEmpty() || list == OdString(OD_T("*"))) return;
    std::vector<OdString> pieces;
    int start = 0;
    // The loop runs one step past the last character so that the final piece, which no comma
    // follows, is closed as well.
    for (int i = 0; i <= list.getLength(); ++i) {
      if (i < list.getLength() && list.codeUnitAt(i) != u',') continue;
      OdString piece = list.substring(start, i - start);
      start = i + 1;
      if (piece.isEmpty()) continue;
      const OdChar first = piece.codeUnitAt(0);
      if (first != u'"' && first != u'\'') {
        // A piece that lacks only its opening quote keeps the closing one it has: `A"` becomes
        // `"A"` and not `"A""`.
        const bool closed = piece.codeUnitAt(piece.getLength() - 1) == u'"';
        piece = OdString(OD_T("\"")) + piece + (closed ? OdString() : OdString(OD_T("\"")));
      }
      pieces.push_back(OdString(property) + OD_T("==") + piece);
    }
    if (pieces.empty()) return;
    OdString joined;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
      if (n) joined += OD_T(" OR ");
      joined += pieces[n];
    }
    // The parentheses matter because the parser works from left to right: `x AND a OR b` would be
    // read as `(x AND a) OR b`.
    if (pieces.size() > 1) joined = OdString(OD_T("(")) + joined + OD_T(")");
    if (dropUnits) {
      OdString cleaned;
      for (int i = 0; i < joined.getLength(); ++i) {
        if (i + 3 <= joined.getLength() && joined.substring(i, 3) == OdString(OD_T(" mm"))) {
          // Together with the loop's own step this skips the three characters of the unit, so
          // `"0.25 mm"` becomes `"0.25"`.
          i += 2;
          continue;
        }
        cleaned += OdString(joined.codeUnitAt(i), 1);
      }
      joined = cleaned;
    }
    parts.push_back(joined);
  };
  patternPart(filter.names, u"NAME", false);
  patternPart(filter.colors, u"COLOR", false);
  patternPart(filter.linetypes, u"LINETYPE", false);
  struct StatePair {
    OdUInt16 mask, bit;
    const OdChar* set;
    const OdChar* clear;
  };
  // The mask bit says that a state is filtered at all, the second bit which value is wanted:
  // 0x0004 alone gives FROZEN True, 0x000C gives FROZEN False. The OFF row runs the other way, its
  // set bit meaning True.
  static const StatePair kStates[] = {{0x0001, 0x0002, u"OFF==\"True\"", u"OFF==\"False\""},
                                      {0x0004, 0x0008, u"FROZEN==\"False\"", u"FROZEN==\"True\""},
                                      {0x0010, 0x0020, u"VPFROZEN==\"False\"", u"VPFROZEN==\"True\""},
                                      {0x0040, 0x0080, u"NEWVPFROZEN==\"False\"", u"NEWVPFROZEN==\"True\""},
                                      {0x0100, 0x0200, u"LOCKED==\"False\"", u"LOCKED==\"True\""},
                                      {0x0400, 0x0800, u"PLOTTABLE==\"False\"", u"PLOTTABLE==\"True\""}};
  for (const StatePair& state : kStates)
    if (filter.stateFlags & state.mask) parts.emplace_back((filter.stateFlags & state.bit) ? state.set : state.clear);
  patternPart(filter.lineweights, u"LINEWEIGHT", true);
  patternPart(filter.plotStyles, u"PLOTSTYLENAME", false);
  OdString text;
  for (std::size_t n = 0; n < parts.size(); ++n) {
    if (n) text += OD_T(" AND ");
    text += parts[n];
  }
  return text;
}

/*
 * Converts text between wide characters and bytes whose code page can change within one string.
 * Decoding first turns the text back into bytes of the drawing's page, then cuts them at the font
 * codes and reads each piece in the page its font implies. Without font codes the style's big font
 * decides for the whole text. Encoding goes the other way: the MText iterator splits the contents
 * into runs, and each run's codes are written in the drawing's page and its text in the page of
 * its font. The two directions share the lookup of the big font and the rule that the drawing's
 * page is the fallback.
 */
#include "text/mtext/MTextCodePages.h"

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "runtime/strings/OdCodePage.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/fonts/OdTextIterator.h"
#include "text/mtext/OdMTextIterator.h"

namespace {

int drawingCodePage(const OdDbDatabase* db) { return db ? static_cast<int>(db->getDWGCODEPAGE()) : 0; }

// The style's big-font file name; the first text style stands in for one that does not open.
OdString bigFontNameOf(OdDbDatabase* db, const OdDbObjectId& styleId) {
  // The record is a plain pointer into the object, so the two are replaced together and the object
  // must outlive the last use of the record.
  OdDbObjectId id = styleId;
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  OdDbTextStyleTableRecord* record = asTextStyleRecord(object.get());
  if (!record) {
    id = firstTextStyleId(db);
    object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
    record = asTextStyleRecord(object.get());
  }
  return record ? record->bigFontFileName() : OdString();
}

// An empty view may hold a null pointer, so it is answered before the conversion sees it.
OdString decoded(std::string_view bytes, int codePage) {
  if (bytes.empty()) return OdString();
  return OdString(OdAnsiString(bytes.data(), static_cast<int>(bytes.size()), codePage));
}

std::string encoded(const OdString& text, int codePage) {
  if (text.isEmpty()) return std::string();
  const OdAnsiString narrow(text, codePage);
  return std::string(narrow.c_str(), static_cast<std::size_t>(narrow.length()));
}

// The text in the page through the iterator's conversion, with escapes for what it cannot hold.
std::string multibyte(const OdString& text, int codePage) {
  if (text.isEmpty()) return std::string();
  OdTextIterator it(text.c_str(), text.getLength(), true, codePage, nullptr, nullptr);
  OdAnsiString out;
  it.toNarrowText(out, codePage);
  return std::string(out.c_str(), static_cast<std::size_t>(out.length()));
}

// The next font code from at: "\f", and only without one "\F".
std::size_t nextFontCode(std::string_view s, std::size_t at) {
  const std::size_t lower = s.find("\\f", at);
  return lower != std::string_view::npos ? lower : s.find("\\F", at);
}

// The code page of the big font that a font code at the start of the bytes names
// ("\\Ftxt,gbcbig;"), or 0.
int bigFontCodePageOfFontSpec(std::string_view s) {
  // Index 2 skips the backslash and the letter. In "\Ftxt,gbcbig;" the comma is at 5, the name
  // starts at 6 and the semicolon at 12 ends it, which gives "gbcbig". A code without a comma, or
  // with nothing after it, gives 0.
  std::size_t i = 2;
  while (i < s.size() && s[i] != ',' && s[i] != ';' && s[i] != '|' && s[i] != 0) ++i;
  if (i >= s.size() || s[i] != ',') return 0;
  const std::size_t start = ++i;
  while (i < s.size() && s[i] != ';' && s[i] != '|' && s[i] != 0) ++i;
  if (i == start) return 0;
  const OdString name(s.data() + start, static_cast<int>(i - start), 45);
  return bigFontCodePage(name.c_str());
}

}  // namespace

int codePageFromFontSpec(std::string_view s) {
  std::size_t i = 0;
  // The font name is skipped up to the first bar. A semicolon or a zero byte before it ends the
  // code, which then has no character set.
  for (; i < s.size() && s[i] != '|'; ++i)
    if (s[i] == 0 || s[i] == ';') return 0;
  if (i >= s.size()) return 0;
  for (++i; i < s.size() && s[i] != 0 && s[i] != ';'; ++i) {
    if (s[i] != 'c') continue;
    int value = 0;
    // The bound on the value stops the loop at six digits at the latest, so a long row of digits
    // cannot overflow the int. "c238" gives 238.
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9' && value < 100000; ++i) value = value * 10 + (s[i] - '0');
    return codePageFromCharset(value);
  }
  return 0;
}

OdString decodeTextForStyleCodePage(const OdString& text, OdDbDatabase* database, const OdDbObjectId& styleId) {
  const int dwg = drawingCodePage(database);
  // The pages can be told apart only on bytes, so the wide text goes back to the drawing's page
  // first.
  const std::string bytes = encoded(text, dwg);
  const std::string_view s(bytes);
  const bool fontCodes = s.find("\\f") != std::string_view::npos || s.find("\\F") != std::string_view::npos;
  if (!fontCodes) {
    // Text with these character escapes is returned untouched, before the big font is looked at.
    if (s.find("\\U+") != std::string_view::npos || s.find("\\M+") != std::string_view::npos) return text;
    const OdString bigName = bigFontNameOf(database, styleId);
    const int big = bigName.isEmpty() ? 0 : bigFontCodePage(bigName.c_str());
    if (big != 0 && big != dwg) {
      // One lead byte of the big font's page is enough to read the whole text in that page;
      // without one the text stays as it came.
      for (unsigned char b : bytes)
        if (isLeadByte(b, big)) return decoded(s, big);
    }
    return text;
  }
  OdString out;
  std::size_t at = 0;
  // Each pass moves past one font code, so the bytes bound the loop.
  for (std::size_t code = nextFontCode(s, at); code != std::string_view::npos && at < s.size();
       code = nextFontCode(s, at)) {
    // What stands between the last piece and this font code belongs to no font code and is read in
    // the drawing's page.
    out += decoded(s.substr(at, code - at), dwg);
    std::size_t end = s.find('}', code);
    // Without a closing brace the piece runs to the last byte. The string cannot be empty here,
    // since a font code was found in it.
    if (end == std::string_view::npos) end = s.size() - 1;
    // The search starts one byte further on so that it does not find the same code again. A font
    // code before the brace ends the piece on the byte in front of it.
    const std::size_t following = nextFontCode(s, code + 1);
    if (following != std::string_view::npos && following - 1 < end) end = following - 1;
    // The character set named in the code comes first, then the page of its big font, then the
    // drawing's page.
    int page = codePageFromFontSpec(s.substr(code));
    if (page == 0) page = bigFontCodePageOfFontSpec(s.substr(code));
    out += decoded(s.substr(code, end - code + 1), page ? page : dwg);
    at = end + 1;
  }
  if (at < s.size()) out += decoded(s.substr(at), dwg);
  return out;
}

OdAnsiString encodeMTextForCodePages(const OdString& contents, OdDbDatabase* database, const OdDbObjectId& styleId) {
  const int dwg = drawingCodePage(database);
  if (contents.isEmpty()) return OdAnsiString();
  TextProps start;
  // The runs inherit the style's big font and the drawing's page until a code in the contents
  // changes them.
  start.style.assignBigFontName(bigFontNameOf(database, styleId));
  start.style.assignCodePage(dwg);
  TextPropsStack stack;
  stack.push_back(start);
  OdMTextIterator it(database, contents, dwg, nullptr, nullptr, true);
  it.m_sourcePreserving = true;
  OdList<TextProps> runs;
  OdArray<MTextParagraphProps> paragraphs;
  it.parseMTextRuns(runs, stack, paragraphs, false);

  std::string out;
  for (const TextProps& run : runs) {
    const OdString span = run.sourceSpan(contents);
    const int s = span.getLength();
    // A run with its own text (a stack) stands for its whole span.
    const int n = run.ownText ? s : std::min(run.textLength, s);
    // A run without text holds nothing but codes, so its whole span goes out in the drawing's
    // page.
    if (run.textLength == 0 && !run.ownText) {
      out += encoded(span, dwg);
      continue;
    }
    // The span is the codes followed by the text, so the text is its last n characters: a span of
    // 12 with a text of 5 has a prefix of 7.
    const OdString prefix = TextProps::slice(span, 0, s - n);
    const OdString text = TextProps::slice(span, s - n, n);
    const int runPage = run.style.codePage();
    const OdString& bigName = run.style.bigFontName();
    out += encoded(prefix, dwg);
    if (bigName.isEmpty()) {
      out += (runPage != 0 && runPage != dwg) ? multibyte(text, runPage) : encoded(text, dwg);
    } else {
      int target = bigFontCodePage(bigName.c_str());
      if (target == 0) target = dwg;
      if (runPage != dwg) target = runPage;
      out += multibyte(text, target);
    }
  }
  // The result is labelled with the drawing's page, although single runs inside it may be in other
  // pages.
  return OdAnsiString(out.c_str(), static_cast<int>(out.size()), dwg);
}

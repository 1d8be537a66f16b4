// The settings file (.qcf): six sections, one per wizard page, each a "Begin" line, lines of a key,
// a colon and a value, and an "End" line.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <limits>
#include <locale.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/CIMGOpenDwg.h"
#include "app/ConversionLimits.h"
#include "app/InputChecks.h"
#include "app/OutputFileCommit.h"
#include "app/TextFilePieces.h"

namespace {

// Everything the file carries, read into a copy of the settings that is stored only once the whole
// file is accepted.
using Values = ConverterSettings;

enum class Section { kNone, kInput, kInputArea, kOutputFormat, kPenWidth, kFontPath, kOutputFileName };

struct SectionName {
  Section section;
  const char* begin;
  const char* end;
};

// In the order a line is tested for them.
constexpr SectionName kSections[] = {
    {Section::kInput, "Begin InPutPage", "End InPutPage"},
    {Section::kInputArea, "Begin InPutAreaPage", "End InPutAreaPage"},
    {Section::kOutputFormat, "Begin OutputFormatSetPage", "End OutputFormatSetPage"},
    {Section::kPenWidth, "Begin PenWidthPage", "End PenWidthPage"},
    {Section::kFontPath, "Begin FontPathPage", "End FontPathPage"},
    {Section::kOutputFileName, "Begin OutputFileNamePage", "End OutputFileNamePage"},
};

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A byte no text line holds: the control characters but the tab, the vertical tab and the page
// break (which editors keep in text), and DEL.
bool isControlCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\t' && c != '\v' && c != '\f') || u == 0x7F;
}

bool holdsControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), isControlCharacter);
}

const char* sectionTitle(Section section) {
  switch (section) {
    case Section::kInput: return "InPutPage";
    case Section::kInputArea: return "InPutAreaPage";
    case Section::kOutputFormat: return "OutputFormatSetPage";
    case Section::kPenWidth: return "PenWidthPage";
    case Section::kFontPath: return "FontPathPage";
    case Section::kOutputFileName: return "OutputFileNamePage";
    case Section::kNone: break;
  }
  return "";
}

std::string trimmed(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && isSpaceOrTab(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && isSpaceOrTab(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The line is the section text, with nothing but blanks around it.
bool isMarkerLine(const std::string& line, const char* marker) { return trimmed(line) == marker; }

// The line (leading blanks removed) starts with the key, and blanks and a colon follow it: the
// value is the text after the colon, trimmed. Keys are matched only there, so a value holding a
// key's name is not misread. The colon's place is set too.
bool keyValue(const std::string& line, const char* key, std::string& value, std::size_t& colon) {
  const std::size_t length = std::strlen(key);
  if (line.compare(0, length, key) != 0) return false;
  std::size_t i = length;
  while (i < line.size() && isSpaceOrTab(line[i])) ++i;
  if (i >= line.size() || line[i] != ':') return false;
  value = trimmed(line.substr(i + 1));
  colon = i;
  return true;
}

// A whole decimal integer with an optional sign; false for anything else, or beyond int.
bool integerValue(const std::string& text, int& value) {
  if (text.empty()) return false;
  int parsed = 0;
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const auto result = std::from_chars(begin, text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

// Digits with an optional sign that no int holds.
bool wholeNumberBeyondInt(const std::string& text) {
  const std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (text.size() <= digits) return false;
  for (std::size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  long long parsed = 0;
  const auto result = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), parsed);
  return result.ec == std::errc::result_out_of_range || parsed > std::numeric_limits<int>::max() ||
         parsed < std::numeric_limits<int>::min();
}

// A whole decimal number in the "C" locale, whatever locale the process runs in.
bool realValue(const std::string& text, double& value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (text.empty() || !cLocale) return false;
  char* end = nullptr;
  const double parsed = strtod_l(text.c_str(), &end, cLocale);
  if (end != text.c_str() + text.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string integerText(int value) { return std::to_string(value); }

// "%.Nf" without the locale.
std::string fixedText(double value, int precision) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}

// What a value outside its range does: it is warned of and left, or it refuses the file (the job
// would give a picture of something else).
enum class Range { kAny, kWarn, kRefuse };

struct KeySpec {
  Section section;
  const char* key;
  int Values::*integer;
  double Values::*real;
  std::string Values::*text;
  int low;
  int high;
  Range range;
};

// Every key of every section, in the order a line is tested for them.
constexpr int kNoLimit = 0;
constexpr KeySpec kKeys[] = {
    {Section::kInput, "ConvertType", &Values::ConvertType, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kInput, "SubFolder", &Values::SubFolder, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kInput, "ConverFolder", nullptr, nullptr, &Values::ConverFolder, kNoLimit, kNoLimit, Range::kAny},
    {Section::kInput, "DWG", &Values::DWG, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kInput, "DXF", &Values::DXF, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kInput, "DWF", &Values::DWF, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kInputArea, "AreaType", &Values::AreaType, nullptr, nullptr, 0, 2, Range::kWarn},
    {Section::kInputArea, "SpaceType", &Values::SpaceType, nullptr, nullptr, 0, 4, Range::kRefuse},
    {Section::kInputArea, "SpaceName", nullptr, nullptr, &Values::SpaceName, kNoLimit, kNoLimit, Range::kAny},
    // The qualities as the wizard's edits take them.
    {Section::kInputArea, "Arc Quality", &Values::ArcQuality, nullptr, nullptr, 1, 1000, Range::kWarn},
    {Section::kInputArea, "Boundary Quality", &Values::BoundaryQuality, nullptr, nullptr, 1, 1000, Range::kWarn},
    {Section::kOutputFormat, "OutputType", &Values::OutputType, nullptr, nullptr, 0, 6, Range::kRefuse},
    {Section::kOutputFormat, "DPI", &Values::DPI, nullptr, nullptr, kNoLimit, kNoLimit, Range::kAny},
    {Section::kOutputFormat, "AreaWidth", nullptr, &Values::AreaWidth, nullptr, kNoLimit, kNoLimit, Range::kAny},
    {Section::kOutputFormat, "AreaHeight", nullptr, &Values::AreaHeight, nullptr, kNoLimit, kNoLimit, Range::kAny},
    {Section::kOutputFormat, "BackMode", &Values::BackMode, nullptr, nullptr, 0, 2, Range::kWarn},
    // A colour index outside the palette picks no colour.
    {Section::kOutputFormat, "BackColor", &Values::BackColor, nullptr, nullptr, 0, kColorIndexCount - 1,
     Range::kRefuse},
    {Section::kOutputFormat, "OutOptions", &Values::OutOptions, nullptr, nullptr, 0, 5, Range::kWarn},
    {Section::kOutputFormat, "OutPutPx", &Values::OutPutPx, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kOutputFormat, "OutPixWidth", &Values::OutPixWidth, nullptr, nullptr, kNoLimit, kNoLimit, Range::kAny},
    {Section::kOutputFormat, "OutPixHeight", &Values::OutPixHeight, nullptr, nullptr, kNoLimit, kNoLimit, Range::kAny},
    {Section::kOutputFormat, "ExpansionLimit", &Values::ExpansionLimit, nullptr, nullptr, kNoLimit, kNoLimit,
     Range::kAny},
    {Section::kOutputFormat, "ReferenceLimit", &Values::ReferenceLimit, nullptr, nullptr, kNoLimit, kNoLimit,
     Range::kAny},
    {Section::kOutputFormat, "MemoryLimitMB", &Values::MemoryLimitMB, nullptr, nullptr, kNoLimit, kNoLimit,
     Range::kAny},
    {Section::kOutputFormat, "BatchWorkers", &Values::BatchWorkers, nullptr, nullptr, kNoLimit, kNoLimit, Range::kAny},
    {Section::kPenWidth, "Use Default Width", &Values::UseDefaultWidth, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kFontPath, "Use True Type", &Values::UseTrueType, nullptr, nullptr, 0, 1, Range::kWarn},
    {Section::kOutputFileName, "OutputFolder", nullptr, nullptr, &Values::OutputFolder, kNoLimit, kNoLimit,
     Range::kAny},
    {Section::kOutputFileName, "OutputFileType", &Values::OutputFileType, nullptr, nullptr, 0, 1, Range::kWarn},
};

// What a line of the file was to its reader, for a rewrite that changes only values.
struct LineRole {
  enum class Kind { kOther, kBegin, kEnd, kKey, kPenWidths, kFontFolder };
  Kind kind = Kind::kOther;
  Section section = Section::kNone;
  const KeySpec* key = nullptr;
  // Of a key line: where the text after its colon begins in the line as the file holds it.
  std::size_t valueStart = 0;
  // Of a section's first line: the section it ends, which had no end line.
  Section closes = Section::kNone;
};

// The reading of one file: the values, the warnings, and the first reason to refuse them; and,
// when asked, what each line was.
class SettingsReader {
 public:
  SettingsReader(Values& values, const std::string& path, std::vector<std::string>& warnings,
                 std::vector<LineRole>* roles = nullptr, std::vector<bool>* lineUsed = nullptr)
      : m_values(values), m_path(path), m_warnings(warnings), m_roles(roles), m_lineUsed(lineUsed) {}

  void line(std::string text, std::size_t number) {
    m_lineNumber = number;
    if (m_roles) m_roles->emplace_back();
    // A zero byte cuts what the C library reads of a line: the rest of a value, a path, would be
    // lost unseen, so the line is not read at all.
    if (text.find('\0') != std::string::npos) {
      warn("the line holds a NUL byte; the line is ignored");
      return;
    }
    std::size_t skipped = 0;
    // A byte-order mark some editors put before the first line.
    if (number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      text.erase(0, 3);
      skipped = 3;
    }
    std::size_t indent = 0;
    while (indent < text.size() && isSpaceOrTab(text[indent])) ++indent;
    text.erase(0, indent);
    skipped += indent;
    if (m_section == Section::kNone) {
      for (const SectionName& name : kSections) {
        if (!isMarkerLine(text, name.begin)) continue;
        beginSection(name.section);
        return;
      }
      headerLookalike(trimmed(text));
      return;
    }
    for (const SectionName& name : kSections) {
      if (name.section != m_section || !isMarkerLine(text, name.end)) continue;
      if (m_section == Section::kOutputFormat) endOutputFormat();
      role(LineRole::Kind::kEnd);
      m_section = Section::kNone;
      return;
    }
    // A section's first line inside an open section: the open one lacks its end line (left out or
    // misspelt), and reading on would take every later section for unknown keys of this one.
    for (const SectionName& name : kSections) {
      if (!isMarkerLine(text, name.begin)) continue;
      const Section open = m_section;
      const std::string title = sectionTitle(open);
      explain("\"" + std::string(name.begin) + "\" begins a section inside section " + title + ", which has no \"End " +
              title + "\" line before it: section " + title + " ends here");
      if (open == Section::kOutputFormat) endOutputFormat();
      beginSection(name.section);
      if (m_roles) m_roles->back().closes = open;
      return;
    }
    if (endLookalike(trimmed(text))) return;
    for (const KeySpec& entry : kKeys) {
      std::string value;
      std::size_t colon = 0;
      if (entry.section != m_section || !keyValue(text, entry.key, value, colon)) continue;
      role(LineRole::Kind::kKey, &entry, skipped + colon + 1);
      keyLine(entry, value);
      return;
    }
    if (m_section == Section::kPenWidth) {
      if (penWidthLine(text)) role(LineRole::Kind::kPenWidths);
      return;
    }
    if (m_section == Section::kFontPath) {
      if (holdsControlCharacter(text)) {
        warn("the font folder \"" + trimmed(text) + "\" holds a control character; the line is ignored");
        return;
      }
      m_values.fontFolders.push_back(trimmed(text));
      role(LineRole::Kind::kFontFolder);
      return;
    }
    if (trimmed(text).empty()) return;
    const std::size_t colon = text.find(':');
    const std::string key = trimmed(colon == std::string::npos ? text : text.substr(0, colon));
    warn("unknown key \"" + key + "\" in section " + sectionTitle(m_section) + "; the line is ignored");
  }

  // After the last line: a section that is still open lacks its end line. The output size follows
  // from the resolution and millimetres in force when no section ended with them, as a page gives
  // it: a file without the section (an empty one) converts at its defaults.
  void finish() {
    if (!m_formatSeen || m_section == Section::kOutputFormat) endOutputFormat();
    if (m_section == Section::kNone) return;
    m_lineNumber = m_sectionLine;
    const std::string title = sectionTitle(m_section);
    explain("section " + title + " has no \"End " + title +
            "\" line; the lines after it up to the end of the file are "
            "read as its own");
  }

  // The first reason to refuse the file, or empty. The output format is checked when the file
  // has that section, on the line of the value at fault.
  std::string refusal() const {
    if (!m_refusal.empty()) return m_refusal;
    // Every drawing would fail for a layout of no name.
    const std::size_t layoutLine = std::max(givenLine("SpaceType"), givenLine("SpaceName"));
    if (m_values.SpaceType == 3 && trimmed(m_values.SpaceName).empty() && layoutLine != 0)
      return "line " + std::to_string(layoutLine) +
             ": SpaceType 3 takes the layout SpaceName names, and the file gives it no name";
    if (!m_formatSeen) return std::string();
    const Values& v = m_values;
    const std::string problem = ConverterSettings::outputFormatProblem(v.DPI, v.AreaWidth, v.AreaHeight, v.OutPutPx,
                                                                       v.OutPixWidth, v.OutPixHeight);
    if (problem.empty()) return problem;
    return "line " + std::to_string(formatProblemLine(problem)) + ": " + problem;
  }

 private:
  // The line whose value is in force for the key, or 0 when the file does not give it.
  std::size_t givenLine(const char* key) const {
    for (const auto& [entry, line] : m_givenOn)
      if (std::strcmp(entry->key, key) == 0) return line;
    return 0;
  }

  // A problem names the key at fault first (DPI, AreaWidth, AreaHeight); a size that is empty or too
  // large comes of the side that is empty, or of the last of the lines that give it. The section's
  // first line when the file gives none of them.
  std::size_t formatProblemLine(const std::string& problem) const {
    const Values& v = m_values;
    std::size_t line = 0;
    for (const char* key : {"DPI", "AreaWidth", "AreaHeight"})
      if (problem.compare(0, std::strlen(key) + 1, std::string(key) + " ") == 0) line = givenLine(key);
    if (problem.compare(0, 16, "the output size ") == 0) {
      if (v.OutPutPx != 0 && v.OutPixWidth <= 0)
        line = givenLine("OutPixWidth");
      else if (v.OutPutPx != 0 && v.OutPixHeight <= 0)
        line = givenLine("OutPixHeight");
      else if (v.OutPutPx != 0)
        line = std::max(givenLine("OutPixWidth"), givenLine("OutPixHeight"));
      else
        line = std::max({givenLine("DPI"), givenLine("AreaWidth"), givenLine("AreaHeight")});
      if (line == 0) line = givenLine("OutPutPx");
    }
    return line != 0 ? line : m_formatLine;
  }

  void beginSection(Section section) {
    m_section = section;
    m_sectionLine = m_lineNumber;
    m_explainAt = m_warnings.size();
    m_penIndex = 0;
    m_penListTooLong = false;
    if (m_section == Section::kFontPath) m_values.fontFolders.clear();
    if (m_section == Section::kOutputFormat) {
      m_formatSeen = true;
      m_formatLine = m_lineNumber;
    }
    role(LineRole::Kind::kBegin);
  }

  // The warning that says why the section's later lines were misread goes before the warnings of
  // those lines, where a list cut short still shows it.
  void explain(const std::string& text) {
    const std::size_t at = std::min(m_explainAt, m_warnings.size());
    m_warnings.insert(m_warnings.begin() + static_cast<std::ptrdiff_t>(at),
                      escapedText(m_path + ":" + std::to_string(m_lineNumber) + ": " + text));
    // It says how lines were read, and its own line is read so.
    if (m_lineUsed) m_lineUsed->insert(m_lineUsed->begin() + static_cast<std::ptrdiff_t>(at), true);
    m_explainAt = at + 1;
  }

  // A line of an open section that reads like an end line and is not the section's: the section
  // goes on past it, which is said before what that does to the lines after it.
  bool endLookalike(const std::string& text) {
    if (text.size() < 4 || strncasecmp(text.c_str(), "end", 3) != 0 || !isSpaceOrTab(text[3])) return false;
    const std::string title = sectionTitle(m_section);
    warn("\"" + text + "\" is not the end line of section " + title + " (written \"End " + title +
         "\"); the section goes on after it");
    m_explainAt = m_warnings.size();
    return true;
  }

  void refuse(const std::string& reason) {
    if (m_refusal.empty()) m_refusal = "line " + std::to_string(m_lineNumber) + ": " + reason;
  }

  // The file's text in a warning is written escaped: a value with control characters around it
  // must not read as the number it is not.
  // lineUsed: the line is read (its value taken, with the warning), not ignored.
  void warn(const std::string& text, bool lineUsed = false) {
    m_warnings.push_back(escapedText(m_path + ":" + std::to_string(m_lineNumber) + ": " + text));
    if (m_lineUsed) m_lineUsed->push_back(lineUsed);
  }

  // A key given again: the last value counts, and the warning names both lines.
  void noteGiven(const KeySpec& entry) {
    const auto [place, first] = m_givenOn.emplace(&entry, m_lineNumber);
    if (first) return;
    warn(std::string(entry.key) + " is given on lines " + std::to_string(place->second) + " and " +
             std::to_string(m_lineNumber) + "; the value of line " + std::to_string(m_lineNumber) + " is used",
         true);
    place->second = m_lineNumber;
  }

  void role(LineRole::Kind kind, const KeySpec* key = nullptr, std::size_t valueStart = 0) {
    if (!m_roles) return;
    LineRole& r = m_roles->back();
    r.kind = kind;
    r.section = m_section;
    r.key = key;
    r.valueStart = valueStart;
  }

  void keyLine(const KeySpec& entry, const std::string& value) {
    if (entry.text) {
      // A path or a name would hold the byte unseen.
      if (holdsControlCharacter(value)) {
        warn(std::string(entry.key) + ": \"" + value + "\" holds a control character; the value is ignored");
        return;
      }
      noteGiven(entry);
      m_values.*entry.text = value;
      return;
    }
    if (entry.real) {
      double number = 0.0;
      if (!realValue(value, number)) {
        warn(std::string(entry.key) + ": \"" + value + "\" is not a number; the value is ignored");
        return;
      }
      noteGiven(entry);
      m_values.*entry.real = number;
      return;
    }
    int number = 0;
    if (!integerValue(value, number)) {
      if (wholeNumberBeyondInt(value))
        warn(std::string(entry.key) + " " + value + " is beyond the whole numbers a setting holds (" +
             integerText(std::numeric_limits<int>::min()) + " to " + integerText(std::numeric_limits<int>::max()) +
             "); the value is ignored");
      else
        warn(std::string(entry.key) + ": \"" + value + "\" is not a whole number; the value is ignored");
      return;
    }
    if (entry.range != Range::kAny && (number < entry.low || number > entry.high)) {
      const std::string text = std::string(entry.key) + " " + integerText(number) + " lies outside " +
                               integerText(entry.low) + " to " + integerText(entry.high);
      if (entry.range == Range::kRefuse)
        refuse(text);
      else
        warn(text + "; the value is ignored");
      return;
    }
    // The bounds of a conversion: a negative one means nothing.
    const bool bound = entry.integer == &Values::BatchWorkers || entry.integer == &Values::ExpansionLimit ||
                       entry.integer == &Values::ReferenceLimit || entry.integer == &Values::MemoryLimitMB;
    if (bound && number < 0) {
      warn(std::string(entry.key) + " " + integerText(number) + " is negative; the value is ignored");
      return;
    }
    // 0 keeps the expansion limits in force.
    if ((entry.integer == &Values::ExpansionLimit || entry.integer == &Values::ReferenceLimit) && number == 0) return;
    if (entry.integer == &Values::MemoryLimitMB && number > 0 && number < kLeastMemoryLimitMB)
      warn("MemoryLimitMB " + integerText(number) + " is below " + integerText(kLeastMemoryLimitMB) +
               " MB: most drawings need more for their work and will fail for memory",
           true);
    noteGiven(entry);
    m_values.*entry.integer = number;
    if (entry.integer == &Values::BackColor) m_values.backgroundArgb = ConverterSettings::opaqueColorOfIndex(number);
  }

  // Pixels per millimetre follow the resolution; without OutPutPx they give the output size, which
  // then overrides OutPixWidth and OutPixHeight.
  void endOutputFormat() {
    m_values.pixelsPerMm = ConverterSettings::pixelsPerMmOfDpi(m_values.DPI);
    // The pens of the drawing back end scale with the same value as the lineweights.
    m_values.penPixelsPerMm = m_values.pixelsPerMm;
    if (m_values.OutPutPx != 0) return;
    m_values.OutPixWidth = ConverterSettings::truncatedPixels(m_values.AreaWidth * m_values.pixelsPerMm);
    m_values.OutPixHeight = ConverterSettings::truncatedPixels(m_values.AreaHeight * m_values.pixelsPerMm);
  }

  // Lines outside the sections are not read (they are the file's comments), but one that reads
  // like a section's first line and is not one would drop a section unseen.
  void headerLookalike(const std::string& text) {
    const std::string word = text.substr(0, text.find_first_of(" \t"));
    std::string lower;
    for (const char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // A stray "End" line drops nothing.
    if (lower != "begin") return;
    std::string hint;
    for (const SectionName& name : kSections)
      if (text.size() == std::strlen(name.begin) && strncasecmp(text.c_str(), name.begin, text.size()) == 0)
        hint = std::string(" (written \"") + name.begin + "\")";
    warn("\"" + text + "\" is not a section's first line" + hint + "; the lines up to the next section are not read");
  }

  // Each piece before a comma is the next width, and so is one after the last comma (a line of one
  // width has no comma). False for a line that holds no widths.
  bool penWidthLine(const std::string& text) {
    if (trimmed(text).empty()) return false;
    double single = 0.0;
    if (text.find(',') == std::string::npos && !ConverterSettings::penWidthOfText(text, single)) {
      warn("\"" + trimmed(text) +
           "\" in section PenWidthPage is neither a key nor a line of pen widths; "
           "the line is ignored");
      return false;
    }
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
      const std::string piece = trimmed(text.substr(start, comma - start));
      start = comma + 1;
      if (m_penIndex >= m_values.penWidthTable.size()) {
        if (!piece.empty()) penListTooLong();
        continue;
      }
      double width = 0.0;
      if (!ConverterSettings::penWidthOfText(piece, width)) {
        warn("pen width " + std::to_string(m_penIndex) + ": \"" + piece + "\" is not a width; the value is ignored");
        ++m_penIndex;
        continue;
      }
      m_values.penWidthTable[m_penIndex++] = width;
    }
    // A list that does not end in a comma keeps its last width.
    const std::string last = trimmed(text.substr(start));
    if (last.empty()) return true;
    if (m_penIndex >= m_values.penWidthTable.size()) {
      penListTooLong();
      return true;
    }
    double width = 0.0;
    if (!ConverterSettings::penWidthOfText(last, width)) {
      warn("pen width " + std::to_string(m_penIndex) + ": \"" + last + "\" is not a width; the value is ignored");
      ++m_penIndex;
      return true;
    }
    m_values.penWidthTable[m_penIndex++] = width;
    return true;
  }

  // Said once a section, on the line of the first width past the palette.
  void penListTooLong() {
    if (m_penListTooLong) return;
    m_penListTooLong = true;
    warn("the pen list holds more than " + std::to_string(m_values.penWidthTable.size()) +
         " widths, one for each colour index; the widths after the " + std::to_string(m_values.penWidthTable.size()) +
         "th are ignored");
  }

  Values& m_values;
  const std::string& m_path;
  std::vector<std::string>& m_warnings;
  std::vector<LineRole>* m_roles;
  std::vector<bool>* m_lineUsed;
  Section m_section = Section::kNone;
  std::size_t m_sectionLine = 0;
  // Where a warning that explains the open section's later lines goes in the list.
  std::size_t m_explainAt = 0;
  std::size_t m_penIndex = 0;
  bool m_penListTooLong = false;
  std::size_t m_lineNumber = 0;
  bool m_formatSeen = false;
  // The first line of the last output format section.
  std::size_t m_formatLine = 0;
  std::string m_refusal;
  // The line of each key's value in force.
  std::map<const KeySpec*, std::size_t> m_givenOn;
};

// Why the file's encoding is not read, or empty when it is.
std::string unreadEncodingOf(const TextFileLines& file) {
  if (file.encoding == TextFileLines::Encoding::kUtf32LittleEndian)
    return "it is UTF-32 text (little-endian), which is not read; save it as UTF-8";
  if (file.encoding == TextFileLines::Encoding::kUtf32BigEndian)
    return "it is UTF-32 text (big-endian), which is not read; save it as UTF-8";
  return std::string();
}

// Whether any line begins a section.
bool holdsASection(const TextFileLines& file) {
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    std::string line = file.lines[i];
    if (i == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    for (const SectionName& name : kSections)
      if (isMarkerLine(line, name.begin)) return true;
  }
  return false;
}

// Data no text is: a zero byte (the C library's lines end at one), or control characters in a file
// that begins as a picture, an archive or a program does, or in a file of no section. A control
// character in a file of sections is the fault of its line, said there; a note that begins "BM" is
// no picture.
bool holdsBinaryData(const std::string& path, const TextFileLines& file) {
  bool control = false;
  for (const std::string& line : file.lines)
    for (const char c : line) {
      if (c == '\0') return true;
      control = control || isControlCharacter(c);
    }
  return control && (!binaryKindOfFile(path).empty() || !holdsASection(file));
}

constexpr const char* kNoSectionReason =
    "it holds text but no section of the settings (no line such as \"Begin InPutPage\"), not a settings file";

// A text of lines that are not all blank, none of which begins a section: a settings file of
// another program, or notes; nothing of it would be read.
bool textWithoutSection(const TextFileLines& file) {
  if (holdsASection(file)) return false;
  for (const std::string& line : file.lines)
    if (!trimmed(line).empty()) return true;
  return false;
}

// Why the file, read, is no settings file this program can read and keep (a drawing, text of an
// encoding it does not read, binary data, text of no section), or empty when it is one. An empty
// file is a new settings file.
std::string notSettingsTextReason(const std::string& path, const TextFileLines& file) {
  if (const std::string kind = drawingKindOfFile(path); !kind.empty()) return "it is " + kind + ", not a settings file";
  if (std::string reason = unreadEncodingOf(file); !reason.empty()) return reason;
  if (holdsBinaryData(path, file)) return "it holds binary data, not a settings file";
  if (textWithoutSection(file)) return kNoSectionReason;
  return std::string();
}

}  // namespace

bool CIMGOpenDwg::readSettingsFile(const std::string& path, std::string& message) {
  settingsWarnings.clear();
  settingsWarningLineUsed.clear();
  // Only a regular file of a bounded size is read: a FIFO or a device would be read for ever.
  if (const std::string problem = settingsFileProblem(path); !problem.empty()) {
    message = "The settings file " + path + " is refused: " + problem + ".";
    return false;
  }
  TextFileLines file;
  int error = 0;
  // A file of another system's line ends (CR alone) has its lines too.
  // Whole lines: a list of pen widths on one line is longer than a line buffer, and a cut inside a
  // number would change it.
  if (!readTextFileLines(path, file, error, kMaxSettingsFileBytes)) {
    message = "Cannot read the settings file " + path + ": " + std::strerror(error);
    return false;
  }
  Values values = settings();
  if (const std::string reason = notSettingsTextReason(path, file); !reason.empty()) {
    // Of a text, the lines that read like a section's first line are warned of: they say what was meant.
    if (reason == kNoSectionReason) {
      SettingsReader reader(values, path, settingsWarnings, nullptr, &settingsWarningLineUsed);
      for (std::size_t i = 0; i < file.lines.size(); ++i) reader.line(file.lines[i], i + 1);
    }
    message = "The settings file " + path + " is refused: " + reason + ".";
    return false;
  }
  // Some editors save "Unicode" text as UTF-16: read as bytes, nothing of it would be found.
  if (file.encoding != TextFileLines::Encoding::kBytes) {
    settingsWarnings.push_back(path + ":1: the file is UTF-16 text (" +
                               (file.encoding == TextFileLines::Encoding::kUtf16LittleEndian ? "little" : "big") +
                               "-endian), not UTF-8; it is read converted");
    settingsWarningLineUsed.push_back(true);
  }
  SettingsReader reader(values, path, settingsWarnings, nullptr, &settingsWarningLineUsed);
  for (std::size_t i = 0; i < file.lines.size(); ++i) reader.line(file.lines[i], i + 1);
  reader.finish();
  const std::string refusal = reader.refusal();
  if (!refusal.empty()) {
    message = "The settings file " + path + " is refused: " + refusal + ".";
    return false;
  }
  values.applyColourModeBackground();
  assignSettings(values);
  m_readPath = path;
  m_readText = std::move(file);
  message.clear();
  return true;
}

namespace {

void appendLine(std::string& text, const std::string& content) {
  text += content;
  text += '\n';
}

}  // namespace

void CIMGOpenDwg::writeInputSection(std::string& text) const {
  appendLine(text, "Begin InPutPage");
  appendLine(text, "ConvertType :" + integerText(ConvertType));
  appendLine(text, "SubFolder :" + integerText(SubFolder));
  appendLine(text, "ConverFolder :" + ConverFolder);
  appendLine(text, "DWG :" + integerText(DWG));
  appendLine(text, "DXF :" + integerText(DXF));
  appendLine(text, "DWF :" + integerText(DWF));
  appendLine(text, "End InPutPage");
}

void CIMGOpenDwg::writeInputAreaSection(std::string& text) const {
  appendLine(text, "Begin InPutAreaPage");
  appendLine(text, "AreaType :" + integerText(AreaType));
  appendLine(text, "SpaceType :" + integerText(SpaceType));
  appendLine(text, "SpaceName :" + SpaceName);
  appendLine(text, "Arc Quality :" + integerText(ArcQuality));
  appendLine(text, "Boundary Quality :" + integerText(BoundaryQuality));
  appendLine(text, "End InPutAreaPage");
}

void CIMGOpenDwg::writeOutputFormatSection(std::string& text) const {
  appendLine(text, "Begin OutputFormatSetPage");
  appendLine(text, "OutputType :" + integerText(OutputType));
  appendLine(text, "DPI :" + integerText(DPI));
  appendLine(text, "AreaWidth :" + fixedText(AreaWidth, 4));
  appendLine(text, "AreaHeight :" + fixedText(AreaHeight, 4));
  appendLine(text, "BackMode :" + integerText(BackMode));
  appendLine(text, "BackColor :" + integerText(BackColor));
  appendLine(text, "OutOptions :" + integerText(OutOptions));
  appendLine(text, "OutPutPx :" + integerText(OutPutPx));
  appendLine(text, "OutPixWidth :" + integerText(OutPixWidth));
  appendLine(text, "OutPixHeight :" + integerText(OutPixHeight));
  appendLine(text, "End OutputFormatSetPage");
}

void CIMGOpenDwg::writePenWidthSection(std::string& text) const {
  appendLine(text, "Begin PenWidthPage");
  appendLine(text, "Use Default Width:" + integerText(UseDefaultWidth));
  for (std::size_t row = 0; row < 16; ++row) {
    std::string widths;
    for (std::size_t column = 0; column < 16; ++column) widths += fixedText(penWidthTable[row * 16 + column], 6) + ",";
    appendLine(text, widths);
  }
  appendLine(text, "End PenWidthPage");
}

void CIMGOpenDwg::writeFontPathSection(std::string& text) const {
  appendLine(text, "Begin FontPathPage");
  appendLine(text, "Use True Type:" + integerText(UseTrueType));
  for (const std::string& folder : shxFontFolders()) appendLine(text, folder);
  appendLine(text, "End FontPathPage");
}

void CIMGOpenDwg::writeOutputFileNameSection(std::string& text) const {
  appendLine(text, "Begin OutputFileNamePage");
  appendLine(text, "OutputFolder :" + OutputFolder);
  appendLine(text, "OutputFileType :" + integerText(OutputFileType));
  appendLine(text, "End OutputFileNamePage");
}

namespace {

bool sameValue(const KeySpec& key, const Values& a, const Values& b) {
  if (key.text) return a.*key.text == b.*key.text;
  if (key.real) return a.*key.real == b.*key.real;
  return a.*key.integer == b.*key.integer;
}

std::string valueText(const KeySpec& key, const Values& v) {
  if (key.text) return v.*key.text;
  if (key.real) return fixedText(v.*key.real, 4);
  return integerText(v.*key.integer);
}

// As the section writers write the key: the two check boxes without a blank before the colon.
std::string keyLineText(const KeySpec& key, const Values& v) {
  const bool noBlank = key.section == Section::kPenWidth || key.section == Section::kFontPath;
  return std::string(key.key) + (noBlank ? ":" : " :") + valueText(key, v);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A text value that holds a line end or a zero byte would end its line: what follows would be read
// as lines of its own.
std::string unwritableText(const Values& v) {
  const auto breaks = [](const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
  };
  if (breaks(v.ConverFolder)) return "the input path";
  if (breaks(v.SpaceName)) return "the layout name";
  if (breaks(v.OutputFolder)) return "the output folder";
  for (const std::string& folder : v.fontFolders)
    if (breaks(folder)) return "the font folder " + folder.substr(0, folder.find_first_of(std::string("\r\n\0", 3)));
  return std::string();
}

// Whether the file's permission bits let this user write it, as the system would for a user who is
// not root: a file made read-only (chmod a-w) is kept from root's writes too.
bool writePermitted(const struct stat& st) {
  if (::geteuid() == st.st_uid) return (st.st_mode & S_IWUSR) != 0;
  bool member = ::getegid() == st.st_gid;
  gid_t groups[256];
  const int count = ::getgroups(static_cast<int>(std::size(groups)), groups);
  for (int i = 0; !member && i < count; ++i) member = groups[i] == st.st_gid;
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

// Why the file there cannot be written by this user (its permissions, a read-only file system), or
// empty. A link is followed.
std::string writeProtection(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::string();
  if (!writePermitted(st)) return "the file is read-only (it has no write permission for you)";
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) return std::strerror(errno);
  return std::string();
}

bool writeAllBytes(int out, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The bytes written into the file itself, for a file a new one would not stand for (another name
// for it, another owner or group). The room is taken first, so that a full disk fails before a
// byte of the file changes.
bool writeThrough(const std::string& target, const std::string& bytes, std::string& reason) {
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (out < 0) {
    reason = std::strerror(errno);
    return false;
  }
  const auto size = static_cast<off_t>(bytes.size());
  int error = bytes.empty() ? 0 : ::posix_fallocate(out, 0, size);
  // A file system that cannot reserve room still takes the bytes.
  if (error == EOPNOTSUPP || error == EINVAL) error = 0;
  if (error == 0 && (!writeAllBytes(out, bytes) || ::ftruncate(out, size) != 0 || ::fsync(out) != 0))
    error = errno != 0 ? errno : EIO;
  if (::close(out) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  reason = std::strerror(error);
  return false;
}

// Writes the bytes in place of the file, through a temporary file beside it, so that a write that
// fails half-way (a full disk) leaves the file as it was. The file keeps its permissions, owner and
// group; a symbolic link is followed, and a file of more than one name (a hard link) or one whose
// owner a new file could not keep is written through, so that every name of it reads the new text.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason) {
  std::string target = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && existing.st_nlink > 1) return writeThrough(target, bytes, reason);
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + "/." + temporaryNamePart(folder, name) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  // A folder that takes no new file may still hold a file that can be written.
  if (fd < 0) return writeThrough(target, bytes, reason);
  mode_t mode = 0;
  if (exists) {
    mode = existing.st_mode & 07777;
    struct stat made {};
    const bool owned = ::fstat(fd, &made) == 0 && made.st_uid == existing.st_uid && made.st_gid == existing.st_gid;
    if (!owned && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      ::close(fd);
      ::unlink(temporary.c_str());
      return writeThrough(target, bytes, reason);
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const bool written = ::fchmod(fd, mode) == 0 && writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) == 0 && written && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  reason = std::strerror(written ? errno : writeError);
  ::unlink(temporary.c_str());
  return false;
}

// The limits of a conversion, which no page of the wizard shows: a value written into the file
// while the wizard is open is the file's to keep.
bool shownByNoPage(const KeySpec& key) {
  return key.integer == &Values::ExpansionLimit || key.integer == &Values::ReferenceLimit ||
         key.integer == &Values::MemoryLimitMB || key.integer == &Values::BatchWorkers;
}

}  // namespace

bool CIMGOpenDwg::writeSettingsFile(const std::string& path) const {
  std::string message;
  return writeSettingsFile(path, message);
}

// A file that is there already keeps every line it holds (comments, lines it does not know, keys
// the wizard does not show, their order and its line ends); only a value that differs from what the
// file gives is changed, on its own line, and a key or section it lacks is added.
bool CIMGOpenDwg::writeSettingsFile(const std::string& path, std::string& message) const {
  return writeSettingsFileAs(path, path, message);
}

bool CIMGOpenDwg::writeSettingsFileAs(const std::string& path, const std::string& original,
                                      std::string& message) const {
  const Values now = settings();
  if (const std::string what = unwritableText(now); !what.empty()) {
    message = "The settings cannot be written to " + path + ": " + what +
              " holds a line break, which a settings file cannot hold.";
    return false;
  }
  TextFileLines file;
  std::error_code existsError;
  const bool exists = std::filesystem::exists(path, existsError);
  if (exists) {
    int error = 0;
    if (const std::string problem = settingsFileProblem(path); !problem.empty()) {
      message = "The settings cannot be written to " + path + ": " + problem + ".";
      return false;
    }
    if (!readTextFileLines(path, file, error, kMaxSettingsFileBytes)) {
      message = "The settings cannot be written to " + path + ", which cannot be read: " + std::strerror(error) + ".";
      return false;
    }
    // What cannot be read cannot be kept: the settings are not written over it.
    if (const std::string reason = notSettingsTextReason(path, file); !reason.empty()) {
      message = "The settings cannot be written to " + path + ": " + reason + ".";
      return false;
    }
  }
  // Under another name the lines are the original's: as it is now, or as it was read when it cannot
  // be read again (its folder gone); a file never read nor there is written anew.
  if (path != original) {
    file = TextFileLines();
    int error = 0;
    TextFileLines there;
    if (settingsFileProblem(original).empty() && readTextFileLines(original, there, error, kMaxSettingsFileBytes) &&
        notSettingsTextReason(original, there).empty())
      file = std::move(there);
    else if (original == m_readPath)
      file = m_readText;
  }
  // What the file gives a job that reads it: the defaults, then its lines.
  Values given;
  std::vector<std::string> ignored;
  std::vector<LineRole> roles;
  SettingsReader reader(given, path, ignored, &roles);
  for (std::size_t i = 0; i < file.lines.size(); ++i) reader.line(file.lines[i], i + 1);
  reader.finish();
  given.applyColourModeBackground();
  // What the settings were given when that file was read: a value no page shows that is still the
  // one read leaves the file's own (an editor's since) as it is.
  const bool readThere = !m_readPath.empty() && original == m_readPath;
  Values read;
  if (readThere) {
    SettingsReader first(read, m_readPath, ignored);
    for (std::size_t i = 0; i < m_readText.lines.size(); ++i) first.line(m_readText.lines[i], i + 1);
    first.finish();
  }
  const auto keeps = [&](const KeySpec& key) {
    return sameValue(key, now, given) || (readThere && shownByNoPage(key) && sameValue(key, now, read));
  };

  const std::size_t count = file.lines.size();
  std::vector<std::string> replaced(file.lines);
  std::vector<bool> dropped(count, false);
  // Lines put before line i; index count is the end of the file.
  std::vector<std::vector<std::string>> before(count + 1);

  // The last occurrence of each section: its first line, and its end line (count when the file
  // ends inside it).
  struct Place {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool found = false;
  };
  std::array<Place, std::size(kSections) + 1> places{};
  for (std::size_t i = 0; i < count; ++i) {
    const LineRole& r = roles[i];
    if (r.kind == LineRole::Kind::kBegin && r.closes != Section::kNone)
      places[static_cast<std::size_t>(r.closes)].end = i;
    if (r.kind == LineRole::Kind::kBegin) places[static_cast<std::size_t>(r.section)] = {i, count, true};
    if (r.kind == LineRole::Kind::kEnd) places[static_cast<std::size_t>(r.section)].end = i;
  }
  std::array<bool, std::size(kSections) + 1> appended{};
  // A file with no lines (a new one) gets the six sections whole, as a settings file holds them.
  if (count == 0) appended.fill(true);
  const auto place = [&places](Section section) -> Place& { return places[static_cast<std::size_t>(section)]; };

  for (const KeySpec& key : kKeys) {
    if (keeps(key)) continue;
    // The line whose value a reader takes last.
    std::size_t line = count;
    for (std::size_t i = 0; i < count; ++i)
      if (roles[i].kind == LineRole::Kind::kKey && roles[i].key == &key) line = i;
    if (line < count) {
      const std::string& old = file.lines[line];
      std::size_t value = roles[line].valueStart;
      while (value < old.size() && isSpaceOrTab(old[value])) ++value;
      replaced[line] = old.substr(0, value) + valueText(key, now);
    } else if (place(key.section).found) {
      before[place(key.section).end].push_back(keyLineText(key, now));
    } else {
      appended[static_cast<std::size_t>(key.section)] = true;
    }
  }

  // The widths and the folders are lists: one that changed replaces the lines of the last section
  // that holds it (a reader starts each such section anew), where its first line was.
  const auto replaceList = [&](Section section, LineRole::Kind kind, const std::vector<std::string>& lines) {
    if (!place(section).found) {
      appended[static_cast<std::size_t>(section)] = true;
      return;
    }
    std::size_t at = place(section).end;
    for (std::size_t i = place(section).end; i-- > place(section).begin;)
      if (roles[i].kind == kind) {
        dropped[i] = true;
        at = i;
      }
    before[at].insert(before[at].end(), lines.begin(), lines.end());
  };
  if (now.penWidthTable != given.penWidthTable) {
    std::string text;
    writePenWidthSection(text);
    std::vector<std::string> lines = linesOf(text);
    replaceList(Section::kPenWidth, LineRole::Kind::kPenWidths, {lines.begin() + 2, lines.end() - 1});
  }
  if (now.fontFolders != given.fontFolders)
    replaceList(Section::kFontPath, LineRole::Kind::kFontFolder, now.fontFolders);

  std::vector<std::string> lines;
  for (std::size_t i = 0; i <= count; ++i) {
    lines.insert(lines.end(), before[i].begin(), before[i].end());
    if (i < count && !dropped[i]) lines.push_back(replaced[i]);
  }
  const bool anyAppended = std::find(appended.begin(), appended.end(), true) != appended.end();
  // A section the file leaves open would take in the sections added after it.
  for (const SectionName& name : kSections)
    if (anyAppended && place(name.section).found && place(name.section).end == count) lines.push_back(name.end);
  using SectionWriter = void (CIMGOpenDwg::*)(std::string&) const;
  const std::pair<Section, SectionWriter> writers[] = {
      {Section::kInput, &CIMGOpenDwg::writeInputSection},
      {Section::kInputArea, &CIMGOpenDwg::writeInputAreaSection},
      {Section::kOutputFormat, &CIMGOpenDwg::writeOutputFormatSection},
      {Section::kPenWidth, &CIMGOpenDwg::writePenWidthSection},
      {Section::kFontPath, &CIMGOpenDwg::writeFontPathSection},
      {Section::kOutputFileName, &CIMGOpenDwg::writeOutputFileNameSection},
  };
  for (const auto& [section, writer] : writers) {
    if (!appended[static_cast<std::size_t>(section)]) continue;
    std::string text;
    (this->*writer)(text);
    std::vector<std::string> added = linesOf(text);
    // Keys the section writer leaves out (the limits) go in when they are not what a reader assumes.
    for (const KeySpec& key : kKeys) {
      if (key.section != section || keeps(key)) continue;
      bool written = false;
      for (const std::string& line : added) {
        std::string value;
        std::size_t colon = 0;
        written = written || keyValue(line, key.key, value, colon);
      }
      if (!written) added.insert(added.end() - 1, keyLineText(key, now));
    }
    lines.insert(lines.end(), added.begin(), added.end());
  }
  // A file that would get the lines it holds is left as it is: its bytes, line ends and time.
  if (exists && path == original && lines == file.lines) {
    message.clear();
    return true;
  }
  // A file its user protected is not replaced: the caller offers another name.
  if (exists) {
    if (const std::string protection = writeProtection(path); !protection.empty()) {
      message = "The settings cannot be written to " + path + ": " + protection + ".";
      return false;
    }
  }
  file.lines = std::move(lines);
  std::string reason;
  if (!replaceFile(path, textFileBytes(file), reason)) {
    message = "The settings could not be written to " + path + ": " + reason + ".";
    return false;
  }
  message.clear();
  return true;
}

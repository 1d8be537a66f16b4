// The settings file (.qcf): six sections, one per wizard page, each a "Begin" line, lines of a key,
// a colon and a value, and an "End" line.

#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/InputChecks.h"
#include "app/TextFilePieces.h"

// Everything the file carries, taken from the settings before a file is read and put back only
// once the whole file is accepted.
struct CIMGOpenDwg::SettingsFileValues {
  int ConvertType = 0;
  int SubFolder = 0;
  std::string ConverFolder;
  int DWG = 0;
  int DXF = 0;
  int DWF = 0;
  int AreaType = 0;
  int SpaceType = 0;
  std::string SpaceName;
  int ArcQuality = 0;
  int BoundaryQuality = 0;
  int OutputType = 0;
  int DPI = 0;
  double AreaWidth = 0.0;
  double AreaHeight = 0.0;
  int BackMode = 0;
  int BackColor = 0;
  int OutOptions = 0;
  int OutPutPx = 0;
  int OutPixWidth = 0;
  int OutPixHeight = 0;
  int ExpansionLimit = 0;
  int MemoryLimitMB = 0;
  int UseDefaultWidth = 0;
  std::array<double, kColorIndexCount> penWidths{};
  int UseTrueType = 0;
  std::vector<std::string> fontFolders;
  std::string OutputFolder;
  int OutputFileType = 0;
  double pixelsPerMm = 0.0;
  // Set where an output format section ends: pixelsPerMm was computed there.
  bool outputFormatEnded = false;
  OdUInt32 backgroundArgb = 0;
};

namespace {

using Values = CIMGOpenDwg::SettingsFileValues;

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

// The line is the section text, with nothing but blanks after it.
bool isMarkerLine(const std::string& line, const char* marker) {
  const std::size_t length = std::strlen(marker);
  if (line.compare(0, length, marker) != 0) return false;
  for (std::size_t i = length; i < line.size(); ++i)
    if (!isSpaceOrTab(line[i])) return false;
  return true;
}

// The line starts with the key, and blanks and a colon follow it: the value is the text after the
// colon. Keys are matched only there, so a value holding a key's name is not misread.
bool keyValue(const std::string& line, const char* key, std::string& value) {
  const std::size_t length = std::strlen(key);
  if (line.compare(0, length, key) != 0) return false;
  std::size_t i = length;
  while (i < line.size() && isSpaceOrTab(line[i])) ++i;
  if (i >= line.size() || line[i] != ':') return false;
  value = line.substr(i + 1);
  return true;
}

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The C library's atoi, saturated at the ends of int instead of undefined there.
int integerValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The C library's atof in the "C" locale, whatever locale the process runs in.
double realValue(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (!cLocale) return std::atof(text.c_str());
  return strtod_l(text.c_str(), nullptr, cLocale);
}

std::string integerText(int value) { return std::to_string(value); }

// "%.Nf" without the locale.
std::string fixedText(double value, int precision) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}

// The reading of one file: the values, and the first reason to refuse them.
class SettingsReader {
 public:
  explicit SettingsReader(Values& values) : m_values(values) {}

  void line(const std::string& text) {
    if (m_section == Section::kNone) {
      for (const SectionName& name : kSections) {
        if (!isMarkerLine(text, name.begin)) continue;
        m_section = name.section;
        m_penIndex = 0;
        if (m_section == Section::kFontPath) m_values.fontFolders.clear();
        if (m_section == Section::kOutputFormat) m_formatSeen = true;
        return;
      }
      return;
    }
    for (const SectionName& name : kSections) {
      if (name.section != m_section || !isMarkerLine(text, name.end)) continue;
      if (m_section == Section::kOutputFormat) endOutputFormat();
      m_section = Section::kNone;
      return;
    }
    switch (m_section) {
      case Section::kInput:
        inputLine(text);
        break;
      case Section::kInputArea:
        inputAreaLine(text);
        break;
      case Section::kOutputFormat:
        outputFormatLine(text);
        break;
      case Section::kPenWidth:
        penWidthLine(text);
        break;
      case Section::kFontPath:
        fontPathLine(text);
        break;
      case Section::kOutputFileName:
        outputFileNameLine(text);
        break;
      case Section::kNone:
        break;
    }
  }

  // The first reason to refuse the file, or empty. The output format is checked when the file
  // has that section.
  std::string refusal() const {
    if (!m_refusal.empty()) return m_refusal;
    if (!m_formatSeen) return std::string();
    const Values& v = m_values;
    return CIMGOpenDwg::outputFormatProblem(v.DPI, v.AreaWidth, v.AreaHeight, v.OutPutPx, v.OutPixWidth,
                                            v.OutPixHeight);
  }

 private:
  void refuse(const std::string& reason) {
    if (m_refusal.empty()) m_refusal = reason;
  }

  void inputLine(const std::string& text) {
    std::string value;
    if (keyValue(text, "ConvertType", value)) m_values.ConvertType = integerValue(value);
    else if (keyValue(text, "SubFolder", value)) m_values.SubFolder = integerValue(value);
    else if (keyValue(text, "ConverFolder", value)) m_values.ConverFolder = value;
    else if (keyValue(text, "DWG", value)) m_values.DWG = integerValue(value);
    else if (keyValue(text, "DXF", value)) m_values.DXF = integerValue(value);
    else if (keyValue(text, "DWF", value)) m_values.DWF = integerValue(value);
  }

  void inputAreaLine(const std::string& text) {
    std::string value;
    if (keyValue(text, "AreaType", value)) m_values.AreaType = integerValue(value);
    else if (keyValue(text, "SpaceType", value)) m_values.SpaceType = integerValue(value);
    else if (keyValue(text, "SpaceName", value)) m_values.SpaceName = value;
    else if (keyValue(text, "Arc Quality", value)) m_values.ArcQuality = integerValue(value);
    else if (keyValue(text, "Boundary Quality", value)) m_values.BoundaryQuality = integerValue(value);
  }

  void outputFormatLine(const std::string& text) {
    std::string value;
    if (keyValue(text, "OutputType", value)) m_values.OutputType = integerValue(value);
    else if (keyValue(text, "DPI", value)) m_values.DPI = integerValue(value);
    else if (keyValue(text, "AreaWidth", value)) m_values.AreaWidth = realValue(value);
    else if (keyValue(text, "AreaHeight", value)) m_values.AreaHeight = realValue(value);
    else if (keyValue(text, "BackMode", value)) m_values.BackMode = integerValue(value);
    else if (keyValue(text, "BackColor", value)) backColor(integerValue(value));
    else if (keyValue(text, "OutOptions", value)) m_values.OutOptions = integerValue(value);
    else if (keyValue(text, "OutPutPx", value)) m_values.OutPutPx = integerValue(value);
    else if (keyValue(text, "OutPixWidth", value)) m_values.OutPixWidth = integerValue(value);
    else if (keyValue(text, "OutPixHeight", value)) m_values.OutPixHeight = integerValue(value);
    else if (keyValue(text, "ExpansionLimit", value)) m_values.ExpansionLimit = integerValue(value);
    else if (keyValue(text, "MemoryLimitMB", value)) m_values.MemoryLimitMB = integerValue(value);
  }

  // The colour index picks a palette entry: one outside the palette is refused.
  void backColor(int index) {
    if (index < 0 || index >= kColorIndexCount) {
      refuse("BackColor " + integerText(index) + " lies outside 0 to 255");
      return;
    }
    m_values.BackColor = index;
    m_values.backgroundArgb = CIMGOpenDwg::opaqueColorOfIndex(index);
  }

  // Pixels per millimetre follow the resolution; without OutPutPx they give the output size, which
  // then overrides OutPixWidth and OutPixHeight.
  void endOutputFormat() {
    m_values.pixelsPerMm = CIMGOpenDwg::pixelsPerMmOfDpi(m_values.DPI);
    m_values.outputFormatEnded = true;
    if (m_values.OutPutPx != 0) return;
    m_values.OutPixWidth = CIMGOpenDwg::truncatedPixels(m_values.AreaWidth * m_values.pixelsPerMm);
    m_values.OutPixHeight = CIMGOpenDwg::truncatedPixels(m_values.AreaHeight * m_values.pixelsPerMm);
  }

  void penWidthLine(const std::string& text) {
    std::string value;
    if (keyValue(text, "Use Default Width", value)) {
      m_values.UseDefaultWidth = integerValue(value);
      return;
    }
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
      if (m_penIndex < m_values.penWidths.size())
        m_values.penWidths[m_penIndex++] = realValue(text.substr(start, comma - start));
      start = comma + 1;
    }
  }

  void fontPathLine(const std::string& text) {
    std::string value;
    if (keyValue(text, "Use True Type", value)) m_values.UseTrueType = integerValue(value);
    else m_values.fontFolders.push_back(text);
  }

  void outputFileNameLine(const std::string& text) {
    std::string value;
    if (keyValue(text, "OutputFolder", value)) m_values.OutputFolder = value;
    else if (keyValue(text, "OutputFileType", value)) m_values.OutputFileType = integerValue(value);
  }

  Values& m_values;
  Section m_section = Section::kNone;
  std::size_t m_penIndex = 0;
  bool m_formatSeen = false;
  std::string m_refusal;
};

}  // namespace

int CIMGOpenDwg::truncatedPixels(double size) {
  if (!(size >= 1.0)) return 0;
  if (size >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(size);
}

std::string CIMGOpenDwg::outputFormatProblem(int dpi, double areaWidth, double areaHeight, int outPutPx, int width,
                                             int height) {
  if (dpi <= 0) return "DPI " + integerText(dpi) + " is not a positive resolution";
  if (outPutPx == 0 && !(areaWidth > 0.0 && std::isfinite(areaWidth)))
    return "AreaWidth " + fixedText(areaWidth, 4) + " is not a positive size in millimetres";
  if (outPutPx == 0 && !(areaHeight > 0.0 && std::isfinite(areaHeight)))
    return "AreaHeight " + fixedText(areaHeight, 4) + " is not a positive size in millimetres";
  const std::string size = integerText(width) + " x " + integerText(height) + " pixels";
  if (width <= 0 || height <= 0) return "the output size " + size + " is empty";
  if (static_cast<long long>(width) * height > kMaxOutputPixels) return "the output size " + size + " is over 100 megapixels";
  // The longest side the picture formats hold (JPEG's) bounds a side.
  if (width > kMaxOutputSide || height > kMaxOutputSide)
    return "the output size " + size + " has a side over " + integerText(kMaxOutputSide) + " pixels";
  return std::string();
}

std::string CIMGOpenDwg::outputSizeProblem() const {
  return outputFormatProblem(DPI, AreaWidth, AreaHeight, OutPutPx, OutPixWidth, OutPixHeight);
}

CIMGOpenDwg::SettingsFileValues CIMGOpenDwg::captureSettings() const {
  Values v;
  v.ConvertType = ConvertType;
  v.SubFolder = SubFolder;
  v.ConverFolder = ConverFolder;
  v.DWG = DWG;
  v.DXF = DXF;
  v.DWF = DWF;
  v.AreaType = AreaType;
  v.SpaceType = SpaceType;
  v.SpaceName = SpaceName;
  v.ArcQuality = ArcQuality;
  v.BoundaryQuality = BoundaryQuality;
  v.OutputType = OutputType;
  v.DPI = DPI;
  v.AreaWidth = AreaWidth;
  v.AreaHeight = AreaHeight;
  v.BackMode = BackMode;
  v.BackColor = BackColor;
  v.OutOptions = OutOptions;
  v.OutPutPx = OutPutPx;
  v.OutPixWidth = OutPixWidth;
  v.OutPixHeight = OutPixHeight;
  v.ExpansionLimit = ExpansionLimit;
  v.MemoryLimitMB = MemoryLimitMB;
  v.UseDefaultWidth = UseDefaultWidth;
  v.penWidths = penWidthTable;
  v.UseTrueType = UseTrueType;
  v.fontFolders = shxFontFolders();
  v.OutputFolder = OutputFolder;
  v.OutputFileType = OutputFileType;
  v.pixelsPerMm = pixelsPerMm;
  v.backgroundArgb = backgroundArgb;
  return v;
}

void CIMGOpenDwg::applySettings(const SettingsFileValues& v) {
  ConvertType = v.ConvertType;
  SubFolder = v.SubFolder;
  ConverFolder = v.ConverFolder;
  DWG = v.DWG;
  DXF = v.DXF;
  DWF = v.DWF;
  AreaType = v.AreaType;
  SpaceType = v.SpaceType;
  SpaceName = v.SpaceName;
  ArcQuality = v.ArcQuality;
  BoundaryQuality = v.BoundaryQuality;
  OutputType = v.OutputType;
  DPI = v.DPI;
  AreaWidth = v.AreaWidth;
  AreaHeight = v.AreaHeight;
  BackMode = v.BackMode;
  BackColor = v.BackColor;
  OutOptions = v.OutOptions;
  OutPutPx = v.OutPutPx;
  OutPixWidth = v.OutPixWidth;
  OutPixHeight = v.OutPixHeight;
  ExpansionLimit = v.ExpansionLimit > 0 ? v.ExpansionLimit : ExpansionLimit;
  MemoryLimitMB = v.MemoryLimitMB;
  UseDefaultWidth = v.UseDefaultWidth;
  penWidthTable = v.penWidths;
  UseTrueType = v.UseTrueType;
  setShxFontFolders(v.fontFolders);
  OutputFolder = v.OutputFolder;
  OutputFileType = v.OutputFileType;
  // The pens of the drawing back end scale with the same value as the lineweights.
  pixelsPerMm = v.pixelsPerMm;
  if (v.outputFormatEnded) penPixelsPerMm = v.pixelsPerMm;
  backgroundArgb = v.backgroundArgb;
}

bool CIMGOpenDwg::readSettingsFile(const std::string& path, std::string& message) {
  // Only a regular file of a bounded size is read: a FIFO or a device would be read for ever.
  if (const std::string problem = settingsFileProblem(path); !problem.empty()) {
    message = "The settings file " + path + " is refused: " + problem + ".";
    return false;
  }
  std::vector<std::string> lines;
  int error = 0;
  // A file of another system's line ends (CR alone) has its lines too.
  if (!readTextFilePieces(path, lines, error, TextLineEnds::kAlsoLoneReturn)) {
    message = "Cannot read the settings file " + path + ": " + std::strerror(error);
    return false;
  }
  Values values = captureSettings();
  SettingsReader reader(values);
  for (const std::string& line : lines) reader.line(line);
  const std::string refusal = reader.refusal();
  if (!refusal.empty()) {
    message = "The settings file " + path + " is refused: " + refusal + ".";
    return false;
  }
  applySettings(values);
  message.clear();
  return true;
}

bool CIMGOpenDwg::writeSettingsFile(const std::string& path) const {
  const Values v = captureSettings();
  std::string text;
  auto line = [&text](const std::string& content) {
    text += content;
    text += '\n';
  };
  line("Begin InPutPage");
  line("ConvertType :" + integerText(v.ConvertType));
  line("SubFolder :" + integerText(v.SubFolder));
  line("ConverFolder :" + v.ConverFolder);
  line("DWG :" + integerText(v.DWG));
  line("DXF :" + integerText(v.DXF));
  line("DWF :" + integerText(v.DWF));
  line("End InPutPage");
  line("Begin InPutAreaPage");
  line("AreaType :" + integerText(v.AreaType));
  line("SpaceType :" + integerText(v.SpaceType));
  line("SpaceName :" + v.SpaceName);
  line("Arc Quality :" + integerText(v.ArcQuality));
  line("Boundary Quality :" + integerText(v.BoundaryQuality));
  line("End InPutAreaPage");
  line("Begin OutputFormatSetPage");
  line("OutputType :" + integerText(v.OutputType));
  line("DPI :" + integerText(v.DPI));
  line("AreaWidth :" + fixedText(v.AreaWidth, 4));
  line("AreaHeight :" + fixedText(v.AreaHeight, 4));
  line("BackMode :" + integerText(v.BackMode));
  line("BackColor :" + integerText(v.BackColor));
  line("OutOptions :" + integerText(v.OutOptions));
  line("OutPutPx :" + integerText(v.OutPutPx));
  line("OutPixWidth :" + integerText(v.OutPixWidth));
  line("OutPixHeight :" + integerText(v.OutPixHeight));
  line("End OutputFormatSetPage");
  line("Begin PenWidthPage");
  line("Use Default Width:" + integerText(v.UseDefaultWidth));
  for (std::size_t row = 0; row < 16; ++row) {
    std::string widths;
    for (std::size_t column = 0; column < 16; ++column) widths += fixedText(v.penWidths[row * 16 + column], 6) + ",";
    line(widths);
  }
  line("End PenWidthPage");
  line("Begin FontPathPage");
  line("Use True Type:" + integerText(v.UseTrueType));
  for (const std::string& folder : v.fontFolders) line(folder);
  line("End FontPathPage");
  line("Begin OutputFileNamePage");
  line("OutputFolder :" + v.OutputFolder);
  line("OutputFileType :" + integerText(v.OutputFileType));
  line("End OutputFileNamePage");

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  return std::fclose(file.release()) == 0 && written;
}

/*
 * Turns the settings as read into the values a conversion draws with, and says in words why an
 * output size cannot be used. The setters depend on order: setBackground stores the pixels per
 * millimetre from which setOutputFormat works out a size given in millimetres, and
 * applyColourModeBackground then replaces the colour setBackground chose. The setters accept
 * unusable sizes without complaint; outputSizeProblem finds them, and convertOneDrawing asks it
 * before opening a drawing.
 */
#include "app/ConverterSettings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// "%.4f" without the locale.
std::string fourDecimals(double value) {
  // The largest double has 309 digits before the point, so sign, point and four decimals still
  // fit.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}

}  // namespace

OdUInt32 ConverterSettings::opaqueColorOfIndex(int index) {
  // The mask keeps any int inside the palette: 256 reads entry 0 and -1 reads entry 255.
  const OdUInt32 colorRef = g_colorIndexPalette[static_cast<std::size_t>(index & 0xFF)];
  // The palette holds red in the low byte and ARGB holds it in bits 16 to 23, so the two outer
  // bytes change places: 0x000000FF becomes 0xFFFF0000.
  return 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

double ConverterSettings::pixelsPerMmOfDpi(int dpi) { return dpi / 25.416666667; }

bool ConverterSettings::penWidthOfText(const std::string& text, double& width) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  std::size_t last = text.size();
  while (last > start && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t digits = 0;
  std::size_t points = 0;
  // Checked by hand because from_chars would itself take a minus sign, "inf" or "nan". " 0.25 ",
  // ".5" and "5." pass; "0,25" and "1e2" do not.
  for (std::size_t i = start; i < last; ++i) {
    if (isDigit(text[i]))
      ++digits;
    else if (text[i] == '.' && points == 0)
      ++points;
    else
      return false;
  }
  // Blank text and a lone point end here.
  if (digits == 0) return false;
  // from_chars reads the "C" way whatever the locale; a number of many digits rounds as strtod does.
  double value = 0.0;
  const auto result = std::from_chars(text.data() + start, text.data() + last, value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != text.data() + last || !std::isfinite(value)) return false;
  width = value;
  return true;
}

// The index is checked before the first assignment, so a refused call leaves the old background
// whole.
bool ConverterSettings::setBackground(int colorIndex, int mode, double pixelsPerMmValue) {
  if (colorIndex < 0 || colorIndex >= kColorIndexCount) return false;
  BackColor = colorIndex;
  BackMode = mode;
  pixelsPerMm = pixelsPerMmValue;
  penPixelsPerMm = pixelsPerMmValue;
  backgroundArgb = opaqueColorOfIndex(colorIndex);
  return true;
}

void ConverterSettings::applyColourModeBackground() {
  // Greys and white/black are drawn on white, whatever background the file names, as the output
  // format page stores them: black lines on a dark background would leave a black picture.
  if (BackMode == 0) return;
  BackColor = 7;
  backgroundArgb = opaqueColorOfIndex(7);
}

void ConverterSettings::setOutputFormat(int outOptions, int outputType, int dpi, double areaWidth, double areaHeight,
                                        int outPutPx, int width, int height) {
  OutOptions = outOptions;
  OutputType = outputType;
  DPI = dpi;
  AreaWidth = areaWidth;
  AreaHeight = areaHeight;
  OutPutPx = outPutPx;
  if (outPutPx != 0) {
    OutPixWidth = width;
    OutPixHeight = height;
    return;
  }
  // At 100 DPI, 297 mm gives 1168.5 and so 1168 pixels. While pixelsPerMm is still 0 the size
  // comes out as 0, which outputFormatProblem reports as empty.
  OutPixWidth = truncatedPixels(areaWidth * pixelsPerMm);
  OutPixHeight = truncatedPixels(areaHeight * pixelsPerMm);
}

void ConverterSettings::outputPixelSize(int& width, int& height) const {
  width = OutPixWidth;
  height = OutPixHeight;
}

int ConverterSettings::truncatedPixels(double size) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(size >= 1.0)) return 0;
  // Converting a double beyond the int range is undefined, so the bound comes before the cast.
  if (size >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(size);
}

std::string ConverterSettings::outputFormatProblem(int dpi, double areaWidth, double areaHeight, int outPutPx,
                                                   int width, int height) {
  if (dpi <= 0) return "DPI " + std::to_string(dpi) + " is not a positive resolution";
  // Millimetres count only when the pixel size follows from them; with OutPutPx set they may hold
  // anything.
  if (outPutPx == 0 && !(areaWidth > 0.0 && std::isfinite(areaWidth)))
    return "AreaWidth " + fourDecimals(areaWidth) + " is not a positive size in millimetres";
  if (outPutPx == 0 && !(areaHeight > 0.0 && std::isfinite(areaHeight)))
    return "AreaHeight " + fourDecimals(areaHeight) + " is not a positive size in millimetres";
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width <= 0 || height <= 0) return "the output size " + size + " is empty";
  // Widened first, since 65500 x 65500 overflows an int. Exactly 100,000,000 pixels still pass.
  if (static_cast<long long>(width) * height > kMaxOutputPixels)
    return "the output size " + size + " is over 100 megapixels";
  // The longest side the picture formats hold (JPEG's) bounds a side.
  if (width > kMaxOutputSide || height > kMaxOutputSide)
    return "the output size " + size + " has a side over " + std::to_string(kMaxOutputSide) + " pixels";
  return std::string();
}

std::string ConverterSettings::outputSizeProblem() const {
  return outputFormatProblem(DPI, AreaWidth, AreaHeight, OutPutPx, OutPixWidth, OutPixHeight);
}

bool ConverterSettings::metafileOutput() const { return OutputType == 5 || OutputType == 6; }

// The target borrows both pointers, so the caller keeps the bitmap or recording alive while it is
// drawn into; renderActiveLayout passes a null bitmap for metafile output.
ImageRenderTarget ConverterSettings::renderTarget(GpBitmap* bitmap, GdiMetafileDC* metafile) const {
  ImageRenderTarget target;
  target.width = OutPixWidth;
  target.height = OutPixHeight;
  target.backColor = BackColor;
  target.backgroundArgb = backgroundArgb;
  target.backMode = BackMode;
  target.penWidths = penWidthTable;
  target.useDefaultWidth = UseDefaultWidth;
  target.penPixelsPerMm = penPixelsPerMm;
  target.pixelsPerMm = pixelsPerMm;
  target.metafileOutput = metafileOutput();
  target.bitmap = bitmap;
  target.metafile = metafile;
  return target;
}

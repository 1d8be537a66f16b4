#pragma once
// Every choice of the converter as one value: what to read, which layout and area to render, the
// output format and size, colours, pens, fonts, the output folder, the bounds of a conversion, the
// layers to switch off and whether a command-line job runs. The settings file and the wizard read
// and write it; each conversion is made from it and only reads it, so a batch's workers share one.

#include <array>
#include <string>
#include <vector>

#include "devices/gdi/ImageRenderTarget.h"

class GdiMetafileDC;
class GpBitmap;

struct ConverterSettings {
  // 0 zoom extents, 1 last saved view, 2 zoom all.
  int AreaType = 0;
  // 0 model space, 1 paper space, 2 active layout, 3 the layout named SpaceName, 4 all layouts.
  int SpaceType = 0;
  std::string SpaceName;
  // The background the raster target is cleared with: opaque, of palette entry BackColor.
  OdUInt32 backgroundArgb = 0xFF000000u;
  // Background as an index into g_colorIndexPalette.
  int BackColor = 0;
  // Colour mode: 0 true colours (and 256 colours), 1 256 greys, 2 white/black.
  int BackMode = 0;
  // Output pixels per millimetre; 0 until the output format is stored.
  double pixelsPerMm = 0.0;
  // Pixels per millimetre of the raster pens: the output's once a background or an output format
  // section set it.
  double penPixelsPerMm = 11.81;
  // Output size in pixels.
  int OutPixWidth = 0;
  int OutPixHeight = 0;
  // Pen width in millimetres for each colour index.
  std::array<double, kColorIndexCount> penWidthTable = defaultPenWidthTable();
  static constexpr std::array<double, kColorIndexCount> defaultPenWidthTable() {
    std::array<double, kColorIndexCount> widths{};
    for (double& width : widths) width = kDefaultPenWidthMm;
    return widths;
  }
  // 0 the folder ConverFolder, 1 the one file ConverFolder.
  int ConvertType = 0;
  int SubFolder = 1;
  std::string ConverFolder;
  int DWG = 1;
  int DXF = 0;
  // TIFF compression: 0 LZW, 1 CCITT Group 4, 2 CCITT Group 3 (one-dimensional), 3 CCITT modified
  // Huffman (the CCITT ones black and white), 4 PackBits, 5 the encoder's default.
  int OutOptions = 2;
  // 0 BMP, 1 JPEG, 2 GIF, 3 PNG, 4 TIFF, 5 WMF, 6 EMF.
  int OutputType = 2;
  int DPI = 100;
  double AreaWidth = 297.0;
  double AreaHeight = 210.0;
  // 0: the pixel size follows from the millimetres; non-zero: it is given.
  int OutPutPx = 0;
  int UseDefaultWidth = 0;
  int UseTrueType = 0;
  std::string OutputFolder;
  // 0 the drawing's name; 1 the name and the pixel size ("%dX%d").
  int OutputFileType = 0;
  int ArcQuality = 10;
  int BoundaryQuality = 10;
  // What one drawing may expand into (ConversionLimits.h): nested drawables, drawings through
  // references in all, and megabytes of memory (0: half of the machine's).
  int ExpansionLimit = 2000000;
  int ReferenceLimit = 50000000;
  int MemoryLimitMB = 0;
  // Drawings of a folder batch converted at once (0 or less: one per core).
  int BatchWorkers = 0;
  // Layer names switched off in every drawing ("OffLayers.txt").
  std::vector<std::string> offLayers;
  int DWF = 0;
  // The folders searched for SHX fonts, in order.
  std::vector<std::string> fontFolders;
  // Set while a command-line job runs: a one-file job hands the conversion the output folder alone.
  int commandLineMode = 0;

  bool operator==(const ConverterSettings&) const = default;

  // The opaque ARGB colour of a palette entry (0 to 255).
  static OdUInt32 opaqueColorOfIndex(int index);
  // The output format page's pixels per millimetre: DPI / 25.416666667.
  static double pixelsPerMmOfDpi(int dpi);
  // The background: BackColor, BackMode, pixelsPerMm and penPixelsPerMm, then backgroundArgb
  // from the palette. False (nothing changed) for an index outside 0 to 255.
  bool setBackground(int colorIndex, int mode, double pixelsPerMmValue);
  // A colour mode other than true colours takes the white background.
  void applyColourModeBackground();
  // The output format; with OutPutPx non-zero the given size becomes the output size, otherwise it
  // follows from the millimetres and pixelsPerMm (truncatedPixels).
  void setOutputFormat(int outOptions, int outputType, int dpi, double areaWidth, double areaHeight, int outPutPx,
                       int width, int height);
  // OutPixWidth and OutPixHeight.
  void outputPixelSize(int& width, int& height) const;
  // A size in pixels truncated toward zero: 0 below one pixel (or not a number), the largest int
  // above it.
  static int truncatedPixels(double size);
  // Output sizes above this many pixels are refused: the bitmap would not fit in memory.
  static constexpr long long kMaxOutputPixels = 100'000'000;
  static constexpr int kMaxOutputSide = 65500;
  // Why an output format cannot make a picture (a resolution, millimetre or pixel size of 0,
  // negative, or over kMaxOutputPixels), or empty when it can.
  static std::string outputFormatProblem(int dpi, double areaWidth, double areaHeight, int outPutPx, int width,
                                         int height);
  // The same for these settings.
  std::string outputSizeProblem() const;
  // A pen width as the settings file and the wizard take it: a decimal number of millimetres
  // written with digits and at most one point, blanks around it allowed; false for anything else (a
  // comma, a sign, an exponent, hex, a unit, a word).
  static bool penWidthOfText(const std::string& text, double& width);
  // WMF or EMF output.
  bool metafileOutput() const;
  // A one-file command-line job: the output name handed over is the output folder alone.
  bool oneFileCommandLineJob() const { return ConvertType != 0 && commandLineMode != 0; }
  // The render target of a conversion drawing into the picture (raster output) or the recording
  // (WMF and EMF output), of these settings.
  ImageRenderTarget renderTarget(GpBitmap* bitmap, GdiMetafileDC* metafile) const;
};

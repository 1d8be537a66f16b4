#pragma once
// The converter's settings: what to read, which layout and area to render, the output format and
// size, colours, pens, fonts and the output folder; and the host services the engine runs with. One
// object lives with the application; the wizard, the settings file and the command line write it,
// the batch and the conversion read it. Each conversion hands the image device a render target
// made of these settings (renderTarget), so nothing of a conversion is process-wide.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/MyServices.h"
#include "devices/gdi/ImageRenderTarget.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDbDatabase;
class GdiMetafileDC;
class GpBitmap;
class BatchOutputNames;
class OutputFileCommit;

class CIMGOpenDwg {
 public:
  // The defaults below; the off layers list is read from the program's folder.
  CIMGOpenDwg();
  virtual ~CIMGOpenDwg();
  CIMGOpenDwg(const CIMGOpenDwg&) = delete;
  CIMGOpenDwg& operator=(const CIMGOpenDwg&) = delete;

  // Registers the converter's module table with the run time and starts the engine with the
  // services, once; returns 1. Errors of the start pass on.
  int startKit();
  // Stops the engine (and with it the modules the table made), when it was started.
  void stopKit();

  // The one-drawing conversion as the batch calls it. The output name comes as the output base
  // without extension; when the application's commandLineMode is set and the job converts one file
  // (ConvertType 1), the base is the output folder alone (ending in "/") and the conversion adds the
  // drawing's name. Answers non-zero when it wrote the file, with the output name then the written
  // file's full name; 0 when it did not, with the failure text saying why. It may throw; the batch
  // fails the drawing with the error's text.
  // With SpaceType 4 every layout is written (convertAllLayouts).
  virtual int convertOneDrawing(const std::string& drawingPath, std::string& outputName, std::string& failureText);
  // The primitives of the last conversion the drawing back end could not draw, and the error of the
  // first; the batch names them in the drawing's log line.
  int failedPrimitives = 0;
  std::string firstPrimitiveFailure;
  // Renders the drawing's current layout and writes it under the output name (extension appended);
  // 1 when written, else 0 with the failure text.
  int renderActiveLayout(OdDbDatabase* database, std::string& outputName, std::string& failureText);

  // All layouts (SpaceType 4): the drawing is opened once and each of its layouts, the model
  // included, written under the output base, "_" and the layout's cleaned name. Answers 1 when the
  // drawing opened, with one outcome per layout; 0 with the failure text when it did not.
  struct LayoutOutcome {
    std::string layout;
    std::string outputName;
    // Set when another input of the batch holds the first choice of name.
    std::string note;
    bool written = false;
    std::string failure;
    int failedPrimitives = 0;
    std::string firstPrimitiveFailure;
  };
  std::vector<LayoutOutcome> layoutOutcomes;
  int convertAllLayouts(const std::string& drawingPath, const std::string& outputBase, std::string& failureText);
  // The layout dictionary's keys in item order.
  static std::vector<std::string> collectLayoutNames(OdDbDatabase* database);
  static void activateLayoutNamed(OdDbDatabase* database, const std::string& name);
  // The names a batch has written, so that no file is written twice (null outside a batch).
  BatchOutputNames* outputNames = nullptr;
  // When set, a picture written whole is handed over here instead of being committed: the batch
  // flushes and renames it while the next drawing converts. Null: committed before the save returns.
  std::vector<std::unique_ptr<OutputFileCommit>>* deferredCommits = nullptr;
  // Commits the written file, or hands it to deferredCommits; false when the commit failed.
  bool finishOutputFile(std::unique_ptr<OutputFileCommit> file);
  // The last drawing opened only through recovery, and why the normal open failed.
  bool lastOpenRecovered = false;
  std::string lastOpenError;
  // The last input was a DWF, DWFx or W2D file, and the layouts its pages filled, in tab order.
  bool lastOpenWasDwf = false;
  std::vector<std::string> dwfPageLayouts;
  // What the log line says of the chosen layout when it draws nothing (empty when it draws).
  std::string layoutNote;
  // After selectLayout: a layout that draws nothing is noted; for a DWF input with "Model space"
  // or "Paper space" the package's first page is drawn instead, and the note says so.
  void chooseLayoutThatDraws(OdDbDatabase* database);
  // Makes the layout SpaceType names current (model, first paper layout, by name; active keeps the
  // drawing's own); an engine error leaves the current one. A name the drawing does not have fails
  // the drawing: false, with a text that lists the drawing's layouts.
  bool selectLayout(OdDbDatabase* database, std::string& failureText) const;
  // The output name of one file: in a one-file command-line job the output folder gets the
  // drawing's name without folder and extension.
  static std::string completedOutputName(const std::string& drawingPath, const std::string& outputName,
                                         bool oneFileCommandLineJob);
  // Writes the bitmap by OutputType (BMP, JPEG, GIF, PNG, TIFF), appending the extension to the
  // name; 0 when written, else the encoder's status.
  int saveByOutputType(const GpBitmap& bitmap, std::string& outputName);
  // The full name of the image file the last save wrote (or tried to).
  std::string outputFilePath;

  // The render target of a conversion drawing into the picture (raster output) or the recording
  // (WMF and EMF output), of the settings in force.
  ImageRenderTarget renderTarget(GpBitmap* bitmap, GdiMetafileDC* metafile) const;
  // WMF or EMF output.
  bool metafileOutput() const;
  // Closes the recording and writes it as .wmf or .emf; false when nothing could be written.
  bool saveMetafileOutput(std::string& outputName);
  // The recording of a WMF or EMF conversion under way.
  std::unique_ptr<GdiMetafileDC> outputMetafileDC;
  // The raster picture of the last conversion, drawn over again by the next one of the same size:
  // a batch neither allocates nor faults in a fresh canvas per drawing.
  std::unique_ptr<GpBitmap> canvas;
  // The batch's scratch memory metafile (prepareMetafileDc); its context is the device's
  // "WindowHDC" while it draws.
  std::unique_ptr<GdiMetafileDC> scratchMetafileDC;
  // Opens a drawing, falling back to recovery with audit information when a normal open fails.
  OdRxObjectPtr openDrawing(const std::string& drawingPath);

  // The opaque ARGB colour of a palette entry (0 to 255).
  static OdUInt32 opaqueColorOfIndex(int index);
  // The output format page's pixels per millimetre: DPI / 25.416666667.
  static double pixelsPerMmOfDpi(int dpi);
  // The background: BackColor, BackMode, pixelsPerMm and penPixelsPerMm, then backgroundArgb
  // from the palette. False (nothing changed) for an index outside 0 to 255.
  bool setBackground(int colorIndex, int mode, double pixelsPerMmValue);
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
  // The same for the settings in force.
  std::string outputSizeProblem() const;
  // The SHX font folders, kept by the services' font search.
  void setShxFontFolders(const std::vector<std::string>& folders);
  std::vector<std::string> shxFontFolders() const;

  // What the wizard pages read and store (CIMGOpenDwgAccessors.cpp). Indices outside the palette
  // are clamped into it; pen widths of other indices read 0 and are not stored.
  void getInputSettings(int& convertType, int& subFolder, std::string& folder, int& dwg, int& dxf) const;
  void setInputSettings(int convertType, int subFolder, const std::string& folder, int dwg, int dxf);
  void getAreaSettings(int& areaType, int& spaceType, std::string& spaceName) const;
  void setAreaType(int areaType);
  void setLayoutChoice(int spaceType, const std::string& spaceName);
  void getCurveQualities(int& arcQuality, int& boundaryQuality) const;
  void setCurveQualities(int arcQuality, int boundaryQuality);
  void getOutputFormat(int& outOptions, int& outputType, int& dpi, double& areaWidth, double& areaHeight, int& outPutPx,
                       int& width, int& height) const;
  void getColourSettings(int& colorIndex, int& mode) const;
  void setColourSettings(int colorIndex, int mode, double pixelsPerMmValue);
  double penWidth(int index) const;
  void setPenWidth(int index, double width);
  int getUseDefaultWidth() const { return UseDefaultWidth; }
  void setUseDefaultWidth(int on) { UseDefaultWidth = on; }
  void getFontFolders(std::vector<std::string>& folders, int& useTrueType) const;
  void setFontFolders(const std::vector<std::string>& folders, int useTrueType);
  void getOutputNaming(std::string& folder, int& naming) const;
  void setOutputNaming(const std::string& folder, int naming);
  void markFinishPageReached() { finishPageReached = 1; }

  // The settings file (.qcf). Reading changes nothing unless the whole file is accepted; false with
  // the reason in the message when the file cannot be read or holds a value that is refused.
  // Keys are found after leading blanks, values are trimmed, a byte-order mark is skipped. A line of
  // a section that holds no key, a value that is no number and a choice out of its range are
  // warned of in settingsWarnings ("file:line: key ...") and change nothing; an output type or
  // layout choice out of range (or a background colour outside the palette) refuses the file.
  bool readSettingsFile(const std::string& path, std::string& message);
  std::vector<std::string> settingsWarnings;
  // False when the file cannot be written. A file there already is rewritten keeping every line it
  // holds; only the values that differ from what it gives change, and the keys and sections it
  // lacks are added. The message says why a file was not written.
  bool writeSettingsFile(const std::string& path) const;
  bool writeSettingsFile(const std::string& path, std::string& message) const;
  // The six sections the file holds, in its order, each appended to the text as lines.
  void writeInputSection(std::string& text) const;
  void writeInputAreaSection(std::string& text) const;
  void writeOutputFormatSection(std::string& text) const;
  void writePenWidthSection(std::string& text) const;
  void writeFontPathSection(std::string& text) const;
  void writeOutputFileNameSection(std::string& text) const;

  // The off layers list: "OffLayers.txt" beside the program or, installed, in share/rastova; one
  // layer name per line.
  static std::string offLayersFilePath();
  void loadOffLayers();
  void loadOffLayersFrom(const std::string& path);
  // Switches the listed layers off in the drawing (in memory only).
  static void switchOffListedLayers(OdDbDatabase* database, const std::vector<std::string>& names);
  // True when the name equals an entry of the list without regard to case.
  static bool isLayerInOffList(const std::string& name, const std::vector<std::string>& names);

  // The batch's scratch memory metafile: window extent the output size, viewport extent and origin
  // zero. Closing throws the recording away.
  void prepareMetafileDc();
  void closeMetafileDc();

  OdStaticRxObject<MyServices> services;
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
  // What one drawing may expand into (ConversionLimits.h): nested drawables, and megabytes of
  // memory (0: half of the machine's).
  int ExpansionLimit = 2000000;
  int MemoryLimitMB = 0;
  // Drawings of a folder batch converted at once (0 or less: one per core).
  int BatchWorkers = 0;
  // A converter of these settings for one worker of a folder batch; null for a converter of
  // another kind, which cannot be copied and then converts its batch alone.
  virtual std::unique_ptr<CIMGOpenDwg> makeBatchWorker() const;
  int finishPageReached = 0;
  std::vector<std::string> offLayers;
  int DWF = 0;

  // Everything the settings file carries (defined with the reader).
  struct SettingsFileValues;

 private:
  SettingsFileValues captureSettings() const;
  // A colour mode other than true colours takes the white background.
  void applyColourModeBackground();
  void applySettings(const SettingsFileValues& values);

  bool m_registeredPatternManager = false;
  bool m_kitStarted = false;
};

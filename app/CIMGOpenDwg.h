#pragma once
// The converter's settings: what to read, which layout and area to render, the output format and
// size, colours, pens, fonts and the output folder; and the host services the engine runs with. One
// object lives with the application; the wizard, the settings file and the command line write it,
// the batch and the conversion read it. Settings that the drawing back end reads while the device
// draws are process-wide (app/RenderTargetState.h).

#include <memory>
#include <string>
#include <vector>

#include "app/MyServices.h"
#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "runtime/OdStaticRxObject.h"

class OdDbDatabase;
class GdiMetafileDC;
class GpBitmap;
struct GpPointF;

class CIMGOpenDwg : public ExGdiOutputBackEnd {
 public:
  // The defaults below; the off layers list is read from the program's folder.
  CIMGOpenDwg();
  virtual ~CIMGOpenDwg();
  CIMGOpenDwg(const CIMGOpenDwg&) = delete;
  CIMGOpenDwg& operator=(const CIMGOpenDwg&) = delete;

  // Registers the converter's module table with the run time and starts the engine with the
  // services; returns 1. Errors of the start pass on.
  int startKit();
  // Stops the engine (and with it the modules the table made).
  void stopKit();

  // The one-drawing conversion as the batch calls it. The output name comes as the output base
  // without extension; when the application's commandLineMode is set and the job converts one file
  // (ConvertType 1), the base is the output folder alone (ending in "/") and the conversion adds the
  // drawing's name. Answers non-zero when it wrote the file, with the output name then the written
  // file's full name; 0 when it did not, with the failure text saying why. It may throw; the batch
  // fails the drawing with the error's text. Until the devices exist it loads the drawing through
  // WMF, EMF, DWF input and all-layouts jobs fail with a text saying so.
  virtual int convertOneDrawing(const std::string& drawingPath, std::string& outputName, std::string& failureText);
  // Makes the layout SpaceType names current (model, first paper layout, by name; active keeps the
  // drawing's own); no match or an engine error leaves the current one.
  void selectLayout(OdDbDatabase* database) const;
  // The output name of one file: in a one-file command-line job the output folder gets the
  // drawing's name without folder and extension.
  static std::string completedOutputName(const std::string& drawingPath, const std::string& outputName,
                                         bool oneFileCommandLineJob);
  // Writes the bitmap by OutputType (BMP, JPEG, GIF, PNG, TIFF), appending the extension to the
  // name; 0 when written, else the encoder's status.
  int saveByOutputType(const GpBitmap& bitmap, std::string& outputName) const;

  // --- The image device's drawing back end (into g_outputGraphics) ---
  int colorMode() const override;
  OdUInt32 colorOfIndex(OdUInt16 index) const override;
  void drawPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion) override;
  void fillPolygon(OdInt32 count, const OdGePoint3d* points) override;
  void fillPointList(OdInt32 count, const GdiPoint* points) override;
  void fillWithBackground(OdInt32 count, const OdGePoint3d* points) override;
  void drawPolygons(const GdiPoint* points, const int* counts, int polygonCount, bool clip) override;
  int resetClipToOutput() override;
  // The colour mode applied to a colour: contrast against the background, then grey or black.
  static OdUInt32 mappedDrawColor(OdUInt32 color);
  // The pen width in pixels of the polyline operations.
  float outputPenWidth() const;

  // --- The same into the output metafile (WMF and EMF output) ---
  // The colour and the whole-pixel width (at least 1) of the metafile pens.
  void penColorAndWidth(OdUInt32& color, int& width) const;
  void drawPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points);
  void drawClosedPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points);
  void drawExtrudedPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion);
  void fillPolygonOnMetafile(OdInt32 count, const OdGePoint3d* points);
  void fillPointListOnMetafile(OdInt32 count, const GdiPoint* points);
  void fillWithBackgroundOnMetafile(OdInt32 count, const OdGePoint3d* points);
  // Closes the recording and writes it as .wmf or .emf; false when nothing could be written.
  bool saveMetafileOutput(std::string& outputName);
  // The recording of a WMF or EMF conversion under way.
  std::unique_ptr<GdiMetafileDC> outputMetafileDC;
  // Opens a drawing, falling back to recovery with audit information when a normal open fails.
  OdRxObjectPtr openDrawing(const std::string& drawingPath);

  // The opaque ARGB colour of a palette entry (0 to 255).
  static OdUInt32 opaqueColorOfIndex(int index);
  // The output format page's pixels per millimetre: DPI / 25.416666667.
  static double pixelsPerMmOfDpi(int dpi);
  // The background: g_backColor, g_backMode, pixelsPerMm and g_pixelsPerMm, then backgroundArgb
  // from the palette. False (nothing changed) for an index outside 0 to 255.
  bool setBackground(int colorIndex, int mode, double pixelsPerMmValue);
  // The output format; with OutPutPx non-zero the given size becomes the output size, otherwise it
  // follows from the millimetres and pixelsPerMm (truncatedPixels).
  void setOutputFormat(int outOptions, int outputType, int dpi, double areaWidth, double areaHeight, int outPutPx,
                       int width, int height);
  // g_outPixWidth and g_outPixHeight.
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

  // The settings file (.qcf). Reading changes nothing unless the whole file is accepted; false with
  // the reason in the message when the file cannot be read or holds a value that is refused.
  bool readSettingsFile(const std::string& path, std::string& message);
  // False when the file cannot be written.
  bool writeSettingsFile(const std::string& path) const;

  // The off layers list: "OffLayers.txt" in the program's folder, one layer name per line.
  static std::string offLayersFilePath();
  void loadOffLayers();
  void loadOffLayersFrom(const std::string& path);
  // Switches the listed layers off in the drawing (in memory only).
  static void switchOffListedLayers(OdDbDatabase* database, const std::vector<std::string>& names);
  // True when the name equals an entry of the list without regard to case.
  static bool isLayerInOffList(const std::string& name, const std::vector<std::string>& names);

  // The batch's scratch memory metafile g_metafileDC: window extent the output size, viewport extent
  // and origin zero. Closing throws the recording away.
  void prepareMetafileDc();
  void closeMetafileDc();

  OdStaticRxObject<MyServices> services;
  // 0 zoom extents, 1 last saved view, 2 zoom all.
  int AreaType = 0;
  // 0 model space, 1 paper space, 2 active layout, 3 the layout named SpaceName, 4 all layouts.
  int SpaceType = 0;
  std::string SpaceName;
  // The background the raster target is cleared with: opaque, of palette entry g_backColor.
  OdUInt32 backgroundArgb = 0xFF000000u;
  // Output pixels per millimetre; 0 until the output format is stored.
  double pixelsPerMm = 0.0;
  // 0 the folder ConverFolder, 1 the one file ConverFolder.
  int ConvertType = 0;
  int SubFolder = 1;
  std::string ConverFolder;
  int DWG = 1;
  int DXF = 0;
  // TIFF: 0 LZW, 1 CCITT Group 4, others the encoder's default.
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
  int finishPageReached = 0;
  std::vector<std::string> offLayers;
  int DWF = 0;

  // Everything the settings file carries (defined with the reader).
  struct SettingsFileValues;

 private:
  bool metafileOutput() const;
  OdUInt32 mappedFillColor();
  static void fillOutputPolygon(const std::vector<GpPointF>& polygon, OdUInt32 colorRef);
  void strokeOnMetafile(const std::vector<GdiPoint>& points, bool closed);
  void fillOnMetafile(const std::vector<GdiPoint>& points, OdUInt32 penColor, int penWidth);
  void fillWithPenOnMetafile(const std::vector<GdiPoint>& points);
  // Millimetres: the pen table's for an indexed colour, else the lineweight's.
  double penWidthMm() const;
  SettingsFileValues captureSettings() const;
  void applySettings(const SettingsFileValues& values);

  bool m_registeredPatternManager = false;
};

#pragma once
// The conversion of drawings into pictures, of the settings it is made from: it opens a drawing
// through its services, switches the listed layers off, makes the chosen layout current, has the
// image device draw into its canvas (or its recording, for WMF and EMF) and writes the file. It owns
// what a drawing's work needs beyond the settings: the canvas, the recording, the batch's scratch
// metafile and the report of the last drawing. A batch makes one for each worker from the same
// settings; the settings are only read.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConverterSettings.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/OdRxObject.h"

class BatchOutputNames;
class GdiMetafileDC;
class GpBitmap;
class MyServices;
class OdDbDatabase;
class OdGsDevice;
class OutputFileCommit;

class DrawingConversion {
 public:
  // The settings and the services outlive the conversion; the services read its drawings and
  // find their fonts, and the font folders of the settings are given to them.
  DrawingConversion(const ConverterSettings& settings, MyServices& services);
  virtual ~DrawingConversion();
  DrawingConversion(const DrawingConversion&) = delete;
  DrawingConversion& operator=(const DrawingConversion&) = delete;

  const ConverterSettings& settings() const { return m_settings; }
  MyServices& services() const { return m_services; }

  // What one layout of an all-layouts conversion came to.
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
  // What the last drawing's conversion leaves for its log line.
  struct Report {
    // The primitives the drawing back end could not draw, and the error of the first.
    int failedPrimitives = 0;
    std::string firstPrimitiveFailure;
    // One outcome per layout (SpaceType 4) that no layout hook took.
    std::vector<LayoutOutcome> layoutOutcomes;
    // The drawing opened only through recovery, and why the normal open failed.
    bool lastOpenRecovered = false;
    std::string lastOpenError;
    // What the log line says of the chosen layout when it draws nothing (empty when it draws).
    std::string layoutNote;
    // What it says of the view the last layout rendered was shown in, when it is not the one asked
    // for (a saved view the drawing does not have).
    std::string viewNote;
    // The full name of the image file the last save wrote (or tried to).
    std::string outputFilePath;
  };
  const Report& report() const { return m_report; }
  // Before a drawing of a batch: the report and what the services noted of the last drawing
  // (missing fonts and files, warnings, the prompt's state) are cleared.
  void startDrawing();

  // The one-drawing conversion as the batch calls it. The output name comes as the output base
  // without extension; in a one-file command-line job (oneFileCommandLineJob) the base is the output
  // folder alone (ending in "/") and the conversion adds the drawing's name. Answers non-zero when
  // it wrote the file, with the output name then the written file's full name; 0 when it did not,
  // with the failure text saying why. It may throw; the batch fails the drawing with the error's
  // text. With SpaceType 4 every layout is written (convertAllLayouts).
  virtual int convertOneDrawing(const std::string& drawingPath, std::string& outputName, std::string& failureText);
  // Renders the drawing's current layout and writes it under the output name (extension appended);
  // 1 when written, else 0 with the failure text.
  int renderActiveLayout(OdDbDatabase* database, std::string& outputName, std::string& failureText);

  // All layouts (SpaceType 4): the drawing is opened once and each of its layouts, the model
  // included, written under the output base, "_" and the layout's cleaned name. Answers 1 when the
  // drawing opened, with one outcome per layout handed to the layout hook as each is done (or kept
  // in the report); 0 with the failure text when it did not.
  int convertAllLayouts(const std::string& drawingPath, const std::string& outputBase, std::string& failureText);
  // One layout of an open drawing: made current and written under the output name (extension
  // appended), never completed with a drawing's name; 1 when written, else 0 with the failure text.
  int convertLayout(OdDbDatabase* database, const OdString& layoutName, std::string& outputName,
                    std::string& failureText);
  // With more than one view on the device, each viewport view (from the first in model space, from
  // the second in paper space, where the first is the sheet) shows a border one pixel wide in entry
  // 7 of the light-or-dark palette of the background: black on a light background, white on a
  // dark one. A conversion calls it on its fresh device, before the layout's views are made,
  // where it finds none: the pictures show no borders.
  void setupViews(OdGsDevice* device, bool modelSpaceCurrent) const;
  // The layout dictionary's keys in item order; and the same as the engine holds them, for making
  // each current again.
  static std::vector<std::string> collectLayoutNames(OdDbDatabase* database);
  static std::vector<OdString> layoutNamesInItemOrder(OdDbDatabase* database);
  static void activateLayoutNamed(OdDbDatabase* database, const std::string& name);
  // After selectLayout: a layout that draws nothing is noted (a DWF input chooses its page itself,
  // convertDwfDrawing).
  void chooseLayoutThatDraws(OdDbDatabase* database);
  // Makes the layout SpaceType names current (model, first paper layout, by name; active keeps the
  // drawing's own); an engine error leaves the current one. A name the drawing does not have fails
  // the drawing: false, with a text that lists the drawing's layouts.
  bool selectLayout(OdDbDatabase* database, std::string& failureText) const;
  // The output name of one file: in a one-file command-line job the output folder gets the
  // drawing's name without folder and extension.
  static std::string completedOutputName(const std::string& drawingPath, const std::string& outputName,
                                         bool oneFileCommandLineJob);

  // Opens a drawing, falling back to recovery with audit information when a normal open fails. A
  // DWF file is imported whole, every page into a layout of its own.
  OdRxObjectPtr openDrawing(const std::string& drawingPath);

  // A DWF input is converted page by page, each page's drawing read, drawn and let go before the
  // next is read: one page (SpaceType 0 to 3: the first page that draws for model or paper space,
  // the last for the active layout, the one of that name), or every page, each of its own picture.
  int convertDwfDrawing(const OdString& path, std::string& outputName, std::string& failureText);
  int convertAllDwfPages(const OdString& path, const std::string& outputBase, std::string& failureText);

  // Switches the listed layers off in the drawing (in memory only).
  static void switchOffListedLayers(OdDbDatabase* database, const std::vector<std::string>& names);
  // True when the name equals an entry of the list without regard to case.
  static bool isLayerInOffList(const std::string& name, const std::vector<std::string>& names);

  // Writes the bitmap by OutputType (BMP, JPEG, GIF, PNG, TIFF), appending the extension to the
  // name; 0 when written, else the encoder's status.
  int saveByOutputType(const GpBitmap& bitmap, std::string& outputName);
  // Closes the recording and writes it as .wmf or .emf; false when nothing could be written.
  bool saveMetafileOutput(std::string& outputName);
  // Commits the written file, or hands it to deferredCommits; false when the commit failed.
  bool finishOutputFile(std::unique_ptr<OutputFileCommit> file);
  // The names a batch has written, so that no file is written twice (null outside a batch).
  void setOutputNames(BatchOutputNames* names) { m_outputNames = names; }
  // When set, each layout of an all-layouts conversion is handed over as soon as it is done (its
  // picture written and waiting among the deferred commits, or failed) instead of being kept in
  // the report: the batch puts its picture in place and says its line before the next layout is
  // drawn, so that a job stopped midway keeps the pictures of the layouts it finished.
  using LayoutDone = std::function<void(LayoutOutcome&)>;
  void setLayoutDone(LayoutDone done) { m_layoutDone = std::move(done); }
  // When set, a picture written whole is handed over here instead of being committed: the batch
  // flushes and renames it while the next drawing converts. Null: committed before the save returns.
  void setDeferredCommits(std::vector<std::unique_ptr<OutputFileCommit>>* commits) { m_deferredCommits = commits; }

  // The batch's scratch memory metafile: window extent the output size, viewport extent and origin
  // zero; its context is the device's "WindowHDC" while it draws. Closing throws the recording away.
  void prepareMetafileDc();
  void closeMetafileDc();
  // In place of the scratch metafile prepareMetafileDc makes (one that counts what it is given).
  void setScratchMetafileDc(std::unique_ptr<GdiMetafileDC> scratch);
  // The raster picture of the last conversion (null after a metafile one or none), and the same
  // taken out: the next conversion then makes a new one.
  const GpBitmap* canvas() const { return m_canvas.get(); }
  std::unique_ptr<GpBitmap> takeCanvas();

 protected:
  // The report being filled, for a conversion of another kind.
  Report& reportOfThisDrawing() { return m_report; }

 private:
  // The font folders of the settings, for the services' search.
  void giveFontFoldersToServices();
  // The drawing's name as the engine opens it; a file that is no drawing, or one named as a DWF file
  // that is a DWG or DXF drawing, raises OdError saying so. Notes whether it is a DWF input.
  OdString checkedDrawingPath(const std::string& drawingPath);
  // The note of a layout that draws nothing: said for the drawing on the line of the first of them
  // (the drawing's layouts or the DWF file's pages, and, when the others are known, how many and
  // the first few of them); the others' lines say only that they draw nothing. `undrawn` holds
  // what is known of each layout, `names` their names, in the order of the lines.
  static std::string drawsNothingNoteOf(std::size_t position, const std::vector<OdString>& names,
                                        const std::vector<bool>& undrawn, const std::vector<OdString>& layouts,
                                        bool dwfPages, bool othersKnown);
  // Why a layout's or page's picture was not made, of the exception being handled (an OdError, a
  // std::bad_alloc or another std::exception; it rethrows any other).
  static std::string currentFailureText(int memoryLimitMB);
  // A layout's outcome complete: handed to the layout hook, or kept in the report.
  void finishLayout(LayoutOutcome& outcome);

  const ConverterSettings& m_settings;
  MyServices& m_services;
  Report m_report;
  // The last input was a DWF, DWFx or W2D file.
  bool m_lastOpenWasDwf = false;
  BatchOutputNames* m_outputNames = nullptr;
  std::vector<std::unique_ptr<OutputFileCommit>>* m_deferredCommits = nullptr;
  LayoutDone m_layoutDone;
  std::unique_ptr<GdiMetafileDC> m_scratchMetafileDC;
  // The recording of a WMF or EMF conversion under way.
  std::unique_ptr<GdiMetafileDC> m_outputMetafileDC;
  // The raster picture of the last conversion, drawn over again by the next one of the same size:
  // a batch neither allocates nor faults in a fresh canvas per drawing.
  std::unique_ptr<GpBitmap> m_canvas;
};

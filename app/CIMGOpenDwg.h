#pragma once
// The converter's settings and its conversion, held together with the host services the engine runs
// with. One object lives with the application; the wizard, the settings file and the command line
// write its settings (the ConverterSettings value it is), the batch and its conversion read them.
// The conversion (DrawingConversion) is made from the settings on first use and owns what a
// drawing's work needs; a batch's workers get conversions of their own from the same settings.

#include <memory>
#include <string>
#include <vector>

#include "app/ConverterSettings.h"
#include "app/DrawingConversion.h"
#include "platform/ThreadParts.h"
#include "app/MyServices.h"
#include "app/TextFilePieces.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDbDatabase;

class CIMGOpenDwg : public ConverterSettings {
 public:
  // The defaults of the settings; the off layers list is read from the program's folder.
  CIMGOpenDwg();
  virtual ~CIMGOpenDwg();
  CIMGOpenDwg(const CIMGOpenDwg&) = delete;
  CIMGOpenDwg& operator=(const CIMGOpenDwg&) = delete;

  // Registers the converter's module table with the run time and starts the engine with the
  // services, once; returns 1. Errors of the start pass on.
  int startKit();
  // Stops the engine (and with it the modules the table made), when it was started.
  void stopKit();

  // The settings as one value, and the whole value stored at once (the services get its font
  // folders).
  const ConverterSettings& settings() const { return *this; }
  void assignSettings(const ConverterSettings& settings);

  // The conversion of these settings with these services, made on first use; it reads the settings
  // as they are when it converts.
  DrawingConversion& conversion();
  // A conversion of the given settings with the given services, for the holder itself or for one
  // worker of a folder batch: a converter of another kind makes conversions of its own kind.
  virtual std::unique_ptr<DrawingConversion> makeConversion(const ConverterSettings& settings,
                                                            MyServices& services) const;
  // Makes the threads of a folder batch's workers (empty: the system's threads).
  virtual ThreadMaker batchThreadMaker() const { return {}; }

  // The conversion's operations, on this holder's conversion (DrawingConversion.h says what each
  // does).
  using LayoutOutcome = DrawingConversion::LayoutOutcome;
  int convertOneDrawing(const std::string& drawingPath, std::string& outputName, std::string& failureText) {
    return conversion().convertOneDrawing(drawingPath, outputName, failureText);
  }
  // The same without the reason of a failure: 1 when the picture was written, 0 when not.
  int convertDrawing(const std::string& drawingPath, std::string& outputName) {
    std::string failureText;
    return convertOneDrawing(drawingPath, outputName, failureText);
  }
  int convertAllLayouts(const std::string& drawingPath, const std::string& outputBase, std::string& failureText) {
    return conversion().convertAllLayouts(drawingPath, outputBase, failureText);
  }
  int convertLayout(OdDbDatabase* database, const OdString& layoutName, std::string& outputName,
                    std::string& failureText) {
    return conversion().convertLayout(database, layoutName, outputName, failureText);
  }
  int renderActiveLayout(OdDbDatabase* database, std::string& outputName, std::string& failureText) {
    return conversion().renderActiveLayout(database, outputName, failureText);
  }
  bool selectLayout(OdDbDatabase* database, std::string& failureText) {
    return conversion().selectLayout(database, failureText);
  }
  void setupViews(OdGsDevice* device, bool modelSpaceCurrent) { conversion().setupViews(device, modelSpaceCurrent); }
  OdRxObjectPtr openDrawing(const std::string& drawingPath) { return conversion().openDrawing(drawingPath); }
  // The batch's scratch memory metafile: window extent the output size, viewport extent and origin
  // zero. Closing throws the recording away.
  void prepareMetafileDc() { conversion().prepareMetafileDc(); }
  void closeMetafileDc();
  static std::vector<std::string> collectLayoutNames(OdDbDatabase* database) {
    return DrawingConversion::collectLayoutNames(database);
  }
  static void activateLayoutNamed(OdDbDatabase* database, const std::string& name) {
    DrawingConversion::activateLayoutNamed(database, name);
  }
  static void switchOffListedLayers(OdDbDatabase* database, const std::vector<std::string>& names) {
    DrawingConversion::switchOffListedLayers(database, names);
  }
  static bool isLayerInOffList(const std::string& name, const std::vector<std::string>& names) {
    return DrawingConversion::isLayerInOffList(name, names);
  }

  // The SHX font folders, kept by the services' font search too.
  void setShxFontFolders(const std::vector<std::string>& folders);
  const std::vector<std::string>& shxFontFolders() const { return fontFolders; }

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
  // Of each warning, whether its line was read (a key given again, on its last line; a value taken
  // as it is, warned of) rather than ignored.
  std::vector<bool> settingsWarningLineUsed;
  // False when the file cannot be written. A file there already is rewritten keeping every line it
  // holds; only the values that differ from what it gives change, and the keys and sections it
  // lacks are added. The message says why a file was not written.
  bool writeSettingsFile(const std::string& path) const;
  bool writeSettingsFile(const std::string& path, std::string& message) const;
  // The same under another name: what the file `original` would be rewritten as (its lines as it
  // is now, or as it was read last when it cannot be read again) is written at `path`, whatever
  // that file held. A file there is replaced only when it is a settings file.
  bool writeSettingsFileAs(const std::string& path, const std::string& original, std::string& message) const;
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
  // The list read (the file's path; empty when there is none), and the errno value when one that is
  // there could not be read.
  std::string offLayersPath;
  int offLayersError = 0;
  // The line a batch's log starts with when there is a list: its path and the layers it switches
  // off, or why it could not be read. Empty without one.
  std::string offLayersNote() const;

  OdStaticRxObject<MyServices> services;
  int finishPageReached = 0;

 private:
  // The settings file read last, as it was read: kept for writing it under another name.
  std::string m_readPath;
  TextFileLines m_readText;
  // Made after the services and gone before them.
  std::unique_ptr<DrawingConversion> m_conversion;
  bool m_registeredPatternManager = false;
  bool m_kitStarted = false;
};

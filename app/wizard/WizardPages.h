#pragma once
// The wizard's pages. Each reads the settings whenever it is shown and writes them back when it is
// left, by Next or by Back, and when the last page collects the wizard before a batch
// (storeSettings).

#include <string>
#include <vector>

#include "app/wizard/WizardControls.h"
#include "platform/ui/CWizardPage.h"

class CIMGOpenDwg;
class CWizardSheetEx;

// A path typed into a page's box with a leading "~" is in the home folder, as a shell takes it; the
// box then shows the path it stands for.
void expandHome(CWizardPage& page, int id, std::string& path);

// A page under the caption band with the step caption and hint it shows there.
class CBandPage : public CWizardPage {
 public:
  CBandPage(int resourceId, CIMGOpenDwg& settings, const char* caption, const char* hint);
  void updateStepTexts() override;
  // The page's values into the settings.
  virtual void storeSettings() {}
  // Leaving the page either way keeps what was typed on it; a value its checks refuse keeps the
  // page on view.
  int backPressed() override;
  int nextPressed() override;

 protected:
  bool initPage() override;
  CIMGOpenDwg& m_settings;
  bool m_initialised = false;

 private:
  const char* m_caption;
  const char* m_hint;
};

class CWelcomePage : public CWizardPage {
 public:
  // Asked on Next when the file to open is not there.
  static constexpr const char* kMissingFileQuestion =
      "Yes: start a new settings file of that name.\nNo: type or choose another file.";
  explicit CWelcomePage(CIMGOpenDwg& settings);
  int nextPressed() override;
  void onNewConfiguration() { newConfiguration = 1; }
  void onOpenConfiguration() { newConfiguration = 0; }
  // Reads the chosen settings file at once.
  void onBrowseSettingsFile();
  // Whether the save prompt may write settingsFilePath without asking: the file was read here, or
  // there is no file of that name yet.
  bool mayWriteSettingsFile() const;

  std::string settingsFilePath;
  // The file last read into the settings (chosen, or typed and gone on from).
  std::string loadedSettingsPath;
  int newConfiguration = 1;

 protected:
  bool initPage() override;
  void doDataExchange(ui::DataExchange& dx) override;

 private:
  // Reads settingsFilePath; a refusal and the warnings are shown. False when refused.
  bool readSettingsFile();
  CIMGOpenDwg& m_settings;
  // The name of no file yet that the user chose to start a new file under.
  std::string m_newFileAccepted;
};

class CInputFilePage : public CBandPage {
 public:
  // The drawings the converter reads: DWG, DXF, and the DWF family (DWFx packages, bare W2D streams).
  static constexpr const char* kDrawingFileFilter =
      "AutoCAD Files (*.dwg;*.dxf;*.dwf;*.dwfx;*.w2d)|*.dwg;*.dxf;*.dwf;*.dwfx;*.w2d|(*.*)|*.*||";
  static constexpr const char* kSingleFileBoxText = "I only want to convert a single file";
  explicit CInputFilePage(CIMGOpenDwg& settings);
  void pageShown() override;
  int nextPressed() override;
  // Why the path does not fit the single-file box (a file for a folder job, a folder for one
  // file), in the page's words; empty when it fits or cannot be looked at.
  std::string inputKindProblem() const;
  // Of a folder job whose folder holds drawings, none of the ticked types: what it holds, in the
  // page's words; empty otherwise. Read from the settings as stored.
  std::string noDrawingsNote() const;
  static constexpr const char* kNoDrawingsQuestion =
      "Yes: go on with this folder.\nNo: choose another folder or tick other types.";
  void storeSettings() override;
  void onSingleFile();
  // Each box's flag follows its clicks.
  void onSubfolders() { subFolder = !subFolder; }
  void onDwgFiles() { dwg = !dwg; }
  void onDxfFiles() { dxf = !dxf; }
  void onDwfFiles() { dwf = !dwf; }
  void onBrowse();

  int singleFile = 0;
  int subFolder = 1;
  std::string inputPath;
  int dwg = 1;
  int dxf = 0;
  int dwf = 0;

 protected:
  bool initPage() override;
  void doDataExchange(ui::DataExchange& dx) override;

 private:
  void loadFromSettings();
  void showFlags();
};

class CInputAreaPage : public CBandPage {
 public:
  explicit CInputAreaPage(CIMGOpenDwg& settings);
  void pageShown() override;
  int nextPressed() override;
  void storeSettings() override;
  void onAreaChanged();
  void onLayoutChanged();

  int areaChoice = 0;
  int layoutChoice = 0;
  std::string layoutName;
  int arcQuality = 10;
  int edgeQuality = 10;

 protected:
  bool initPage() override;
  void doDataExchange(ui::DataExchange& dx) override;

 private:
  void loadFromSettings();
  void enableLayoutName();
};

class COutFormatPage : public CBandPage {
 public:
  // The millimetres of an inch as this page counts them.
  static constexpr double K = 25.416666667;
  // Before the reason settings give no picture, on Next and at Convert Now.
  static constexpr const char* kNoPictureText = "The output format gives no picture: ";

  COutFormatPage(CIMGOpenDwg& settings, const CInputAreaPage& areaPage);
  void pageShown() override;
  int nextPressed() override;
  void storeSettings() override;

  void onWidthMmChanged();
  void onHeightMmChanged();
  void onDpiChanged();
  void onFormatChanged();
  void onTiffOptionChanged();
  void onColourDepthChanged();
  void onPixelModeToggled();

  int outputType = 2;
  int tiffOption = 2;
  int dpi = 100;
  double widthMm = 297.0;
  double heightMm = 210.0;
  int pixelMode = 0;
  int pixWidth = 1168;
  int pixHeight = 826;
  int colourDepth = 0;
  int backgroundIndex = 0;
  double pixelsPerMillimetre = 100 / K;

 protected:
  bool initPage() override;
  void doDataExchange(ui::DataExchange& dx) override;

 private:
  void readSettings();
  void selectCombos();
  void applyFormatRules(int type);
  void applyTiffOption(int option);
  void releaseBlackWhite();
  void applyPixelMode();
  void onEditChanged(bool width, bool height);
  void showMembers();
  void showPixelSize();

  const CInputAreaPage& m_areaPage;
  CComColor256Box m_backgroundBox;
  // Our own loading of the edits changes their texts: those changes are not the user's.
  bool m_loading = false;
  // A CCITT compression took the colour depth and background; what they were before it.
  bool m_blackWhiteForced = false;
  int m_depthBeforeBlackWhite = 0;
  int m_backgroundBeforeBlackWhite = 0;
};

class CPenSettingPage : public CBandPage {
 public:
  static constexpr int kRows = 256;
  explicit CPenSettingPage(CIMGOpenDwg& settings);
  void pageShown() override;
  int nextPressed() override;
  void storeSettings() override;
  void onSelectionChanged();
  // A click on the list: the selection's own notice does the work.
  void onListClick() {}
  // The row's colour in the swatch and its width in the width box.
  void showRowInEditors(int row);
  // The width typed into the box goes to every selected row, as an item of the list does; what is
  // no width is said and changes nothing (false).
  bool onModify();
  // An item of the width list chosen (by mouse or keys): every selected row takes its text (the
  // empty item changes nothing).
  void onWidthChosen();
  void onWidthListClosed();
  void onUseDefaultLineweight();
  // A width text, blanks around it allowed, as a decimal number of millimetres written with a
  // point; false for anything else (a comma, a sign, a unit, a word).
  static bool widthOfText(const std::string& text, double& width);
  // Why a typed text is no width, in the page's words.
  static std::string notAWidthText(const std::string& text);
  // A width as the list shows it: two decimals, or as many as it takes to keep the width given.
  static std::string textOfWidth(double width);

  int useDefaultWidth = 0;
  CColorStatic& swatch() { return m_swatch; }

 protected:
  bool initPage() override;
  bool onEnterKey(ui::Window& control) override;

 private:
  void loadPenWidths();
  CColorStatic m_swatch;
};

class CFontSettingPage : public CBandPage {
 public:
  explicit CFontSettingPage(CIMGOpenDwg& settings);
  void pageShown() override;
  void storeSettings() override;
  void onAddFolder();
  void onRemoveFolder();

  int trueTypeChoice = 0;

 protected:
  bool initPage() override;

 private:
  void fillList();
};

class COutputFileNamePage : public CBandPage {
 public:
  explicit COutputFileNamePage(CIMGOpenDwg& settings);
  void pageShown() override;
  int nextPressed() override;
  void storeSettings() override;
  void onBrowse();
  void onSameName() { naming = 0; }
  void onNamePlusPostfix() { naming = 1; }

  std::string outputFolder;
  int naming = 1;

 protected:
  bool initPage() override;
  void doDataExchange(ui::DataExchange& dx) override;

 private:
  void loadFromSettings();
};

// The last page: "Convert Now!" runs the batch of the collected settings with a log in the page.
class CFinishWizardPage : public CBandPage {
 public:
  CFinishWizardPage(CIMGOpenDwg& settings, CWizardSheetEx& wizard);
  void pageShown() override;
  void onConvertNow();
  void onOpenOutputFolder();
  // Appends a line to the log (read-only: the page's lines are all it holds).
  void appendLog(const std::string& line);
  bool batchRunning() const { return m_running; }
  // Cancel during a batch: the batch stops after the drawing in hand.
  void requestStop();
  static constexpr const char* kStoppingText = "(stopping after this drawing)";
  // The output folder as a batch takes it: trailing blanks dropped, a final separator added.
  static std::string outputFolderOf(std::string folder);
  // The end of a batch: "Conversion done: 38 drawings converted, 2 failed, 37 skipped." (or
  // stopped, with the drawings not converted), as the command line ends (CFinishPage::summaryText);
  // layouts, then drawings, counted when each layout is a picture of its own.
  static std::string batchSummary(int converted, int failed, int notConverted, int skipped, bool layouts = false,
                                  int failedDrawings = 0);
  // The line that says how many drawings of a type Step 1 left out, in its words ("37 DXF files
  // skipped: DXF Files is not ticked"); empty for none.
  static std::string skippedText(int count, const char* type);
  const std::string& logText() const { return m_log; }

 protected:
  bool initPage() override;

 private:
  void setStatus(const std::string& text);
  void appendLines(const std::string& text, const std::string& dropPrefix);
  CWizardSheetEx& m_wizard;
  std::string m_log;
  std::string m_drawingStatus;
  bool m_running = false;
  bool m_stopRequested = false;
};

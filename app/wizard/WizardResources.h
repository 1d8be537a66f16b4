#pragma once
// The wizard's resources: dialog, string and bitmap numbers, and the registration of the dialogs,
// strings (English, some messages in French too) and pictures with the user-interface layer.

namespace wizres {

// Dialogs.
constexpr int kAboutDialog = 100;
constexpr int kPasswordDialog = 105;
constexpr int kInputFilePage = 136;
constexpr int kInputAreaPage = 137;
constexpr int kOutFormatPage = 138;
constexpr int kPenSettingPage = 139;
constexpr int kOutputFileNamePage = 140;
constexpr int kFontSettingPage = 141;
constexpr int kWelcomePage = 142;
constexpr int kFinishPage = 143;
constexpr int kWizardSheet = 144;

// Strings.
constexpr int kConvertingText = 106;
constexpr int kPleaseWaitText = 107;
constexpr int kFolderFailedText = 108;
constexpr int kNoFilesText = 109;
constexpr int kPathNotValidText = 110;
constexpr int kLayoutNameEmptyText = 111;
constexpr int kNoInputPathText = 112;
constexpr int kNoOutputFolderText = 113;
constexpr int kNoSettingsFileText = 115;
constexpr int kShxFoldersText = 122;
constexpr int kPenColorText = 123;
constexpr int kAboutMenuText = 133;
constexpr int kConvertFileText = 138;
constexpr int kFailedText = 139;

// Bitmaps and the icon.
constexpr int kAppIcon = 128;
constexpr int kWelcomeBitmap = 224;
constexpr int kCaptionBitmap = 225;
constexpr int kHelpBitmap = 1014;

// Menu commands of the Help button.
constexpr int kAboutCommand = 108;
constexpr int kHelpCommand = 110;

// Controls of the sheet.
constexpr int kHelpButton = 1014;
constexpr int kPlaceholder = 1065;

// The settings file dialogs' filter.
inline constexpr const char* kSettingsFileFilter = "Covert Configuration file (*.qcf)|*.qcf|All Files (*.*)|*.*||";

// Registers everything once, the messages in the user's language; later calls do nothing.
void registerWizardResources();
// Whether the user's locale (LC_ALL, LC_MESSAGES or LANG, the first one set) is French.
bool frenchMessages();
// The string table, in English or with the messages the converter has in French.
void registerStringTable(bool french);

}  // namespace wizres

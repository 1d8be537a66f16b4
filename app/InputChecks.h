#pragma once
// What the converter opens is checked before it is opened: a drawing or a settings file must be a
// regular file (a FIFO, a device or a folder would make the batch wait or read for ever), and a
// settings file is bounded in size.

#include <cstdint>
#include <string>

inline constexpr std::uint64_t kMaxSettingsFileBytes = 1u << 20;

// Empty when the path names a regular file (links followed) or names nothing (opening then reports
// it); otherwise what it is, e.g. "it is a FIFO, not a regular file".
std::string notRegularFileProblem(const std::string& path);

// Empty when the input a job names is there (looked up as the batch looks it up: letter case
// aside, a folder's trailing blanks dropped); otherwise "The input folder X does not exist: No such
// file or directory" ("input file" for one drawing), or the system's other reason for not reaching it.
std::string missingInputProblem(const std::string& path, bool folder);

// Empty when the one drawing a file job names is there and is a regular file (looked up as the
// batch looks it up); otherwise missingInputProblem's text, or the input file and what it is ("it is
// a folder, not a regular file").
std::string inputFileProblem(const std::string& path);

// Whether the input a job names is a folder, looked up as the batch looks it up (letter case aside);
// false for anything else and for what cannot be looked at.
bool inputIsFolder(const std::string& path);

// notRegularFileProblem, then the size bound of a settings file.
std::string settingsFileProblem(const std::string& path);

// Empty when the first bytes of the data look like a DWG, DXF (text or binary) or DWF drawing;
// otherwise why it is none ("the file is neither a DWG, DXF nor DWF drawing: it holds a JPEG
// picture"), so that a picture or a text file named ".dwg" is not reported as a broken drawing.
std::string notADrawingProblem(const std::string& firstBytes);
// The same for the file's first bytes, and for a file named .dwg or .dxf that is a DWF, DWFx or W2D
// drawing or a ZIP archive, "The file is not a DWG or DXF drawing: it is a DWF drawing"; empty when
// the file cannot be read (opening reports that).
std::string notADrawingFileProblem(const std::string& path);

// What the failure "Invalid file version" of the drawing adds when the drawing is of a format newer
// than this program reads: ": the drawing is of a newer format (AC1032) than this program reads
// (...)"; empty otherwise.
std::string newerFormatNote(const std::string& drawingPath);

// The picture, archive or program the first bytes begin ("a PNG picture", "gzip data"), or empty.
std::string binaryKindOf(const std::string& firstBytes);
std::string binaryKindOfFile(const std::string& path);

// What kind of drawing the first bytes are ("a DXF drawing", "a DWG drawing", "a binary DXF
// drawing", "a DWF drawing", "a W2D drawing", "a DWFx drawing", "a ZIP archive" for one that holds no
// DWFx package), or empty for any other data: a drawing given where another kind of file goes is
// named for what it is.
std::string drawingKindOf(const std::string& firstBytes);
// The same for the file's first bytes; empty when the file cannot be read.
std::string drawingKindOfFile(const std::string& path);

// A path typed as in a shell: a leading "~" alone or before a '/' is the user's home folder ($HOME,
// else the account's); any other path comes back as it is.
std::string homeExpandedPath(const std::string& path);

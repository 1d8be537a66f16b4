#pragma once
// The whole road of one converter job for the harnesses: the bytes become a file in a folder of its
// own, the converter's command line runs on it, and the folder is emptied after.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The settings text of a job: the output type (3 PNG, 5 WMF, 6 EMF ...) at a small size.
std::string settingsText(int outputType);

// Writes the drawing and the settings into a fresh folder and converts the drawing; the engine is
// started on the first call and kept for the process.
void convert(const std::uint8_t* drawing, std::size_t drawingSize, const std::string& drawingName,
             const std::string& settings);

// A small valid drawing (one line, one filled triangle, one text) for the settings harness.
std::string smallDrawing();

}  // namespace fuzz

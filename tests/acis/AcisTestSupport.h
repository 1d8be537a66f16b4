#pragma once
// Helpers of the solid-model tests: model bytes in and out of a model, and the model texts that
// drawings carry for their solids.

#include <string>
#include <vector>

#include "acis/file/File.h"

namespace acistest {

// Reads the bytes into the model; false when the reader refuses them.
bool readModel(ACIS::File& model, const std::string& bytes, bool shortForm = true);
// The model written with the version word (binary flag, version); empty when writing fails.
std::string writeModel(ACIS::File& model, int32_t versionWord, bool shortForm = true);
// The version word of a text and of a binary stream of the version.
inline int32_t textVersion(int32_t version) { return 0x1000000 | version; }
inline int32_t binaryVersion(int32_t version) { return 0x2000000 | version; }

// The model texts of the solids, regions and bodies of a text DXF file, decoded.
std::vector<std::string> modelsOfDxf(const std::string& dxfText);
// The binary models that a text DXF file of the newer versions keeps in its data-storage section.
std::vector<std::string> modelsOfDataStorage(const std::string& dxfText);
// Either: the models of the solids' own groups, else those of the data-storage section.
std::vector<std::string> modelsOfDrawing(const std::string& dxfText);
// The bytes of a file of the shared test drawings; empty when it does not read.
std::string drawingBytes(const std::string& file);

// A minimal text model around the given record lines: the header of the version (the product,
// version and date line and the units line from version 200), then the records and the end marker.
std::string satText(int32_t version, const std::vector<std::string>& records);

// The bytes with every header date ("Thu Jan  1 00:00:00 1970" shape) blanked out: each write
// stamps the time of writing.
std::string withoutDates(const std::string& bytes);

// Empty when the two are equal, else the offset of the first difference with a little of both
// around it, printable.
std::string firstDifference(const std::string& a, const std::string& b);

// The first written record whose type name is the given one, from the name to its closing "#",
// line breaks and indentation inside it turned into single blanks; empty when there is none.
std::string recordLine(const std::string& text, const std::string& typeName);

// A one-face region: the triangle (0,0,z), (4,0,z), (0,3,z); false when the builder refuses it.
bool buildTriangleRegion(ACIS::File& model, double z);

// The count of records whose type name is the given one.
int countRecords(const ACIS::File& model, const std::string& typeName);

}  // namespace acistest

#pragma once
// The summary of a drawing that the test tools print and compare: version, code page, handle seed,
// units, extents, layers, linetypes, text styles, blocks with their entity counts, layouts.

#include <string>
#include <vector>

#include "tools/summary/SummaryJson.h"

class OdDbDatabase;

// The summary of a loaded drawing. versionText is the drawing's version string ("AC1015"...).
SummaryJson summarizeDrawing(OdDbDatabase* database, const std::string& versionText);

// What the tool prints for a file that cannot be loaded.
SummaryJson summarizeLoadError(int code, const std::string& message);

// The fields of expected that actual lacks or holds otherwise, one line each; empty when they
// agree. Extents compare to a relative 1e-6; every other number exactly.
std::vector<std::string> compareSummaries(const SummaryJson& expected, const SummaryJson& actual);

class OdString;
class OdDbObjectId;
class OdDbSymbolTableRecord;
#include <cstdint>
#include <functional>

// UTF-8 form of an engine text, and of its upper-case form.
std::string summaryText(const OdString& text);
std::string summaryUpper(const OdString& text);
// A handle as upper-case hexadecimal without leading zeros.
std::string summaryHandleText(std::uint64_t value);
// Every record of a symbol table, in table order; nothing when the table does not open.
void forEachTableRecord(const OdDbObjectId& tableId, const std::function<void(OdDbSymbolTableRecord*)>& visit);

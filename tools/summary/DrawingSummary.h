#pragma once
// The summary of a drawing that the test tools print and compare: version, code page, handle seed,
// units, extents, layers, linetypes, text styles, blocks with their entity counts, layouts (with the
// current layout and the paper-space viewports as extra keys).

#include <string>
#include <vector>

#include "tools/summary/SummaryJson.h"

class OdDbDatabase;

// The summary of a loaded drawing. versionText is the drawing's version string ("AC1015"...).
SummaryJson summarizeDrawing(OdDbDatabase* database, const std::string& versionText);

// What the tool prints for a file that cannot be loaded.
SummaryJson summarizeLoadError(int code, const std::string& message);

// The fields of expected that actual lacks or holds otherwise, one line each; empty when they
// agree. Extents and viewports compare to a relative 1e-6; every other number exactly.
std::vector<std::string> compareSummaries(const SummaryJson& expected, const SummaryJson& actual);

class OdString;
class OdDbSymbolTableRecord;
#include "database/object/OdDbObjectId.h"

// The layouts of the drawing's layout dictionary in tab order (equal orders keep the dictionary's).
struct SummaryLayout {
  OdDbObjectId id;
  std::string name;
  int tabOrder = 0;
};
std::vector<SummaryLayout> collectSummaryLayouts(OdDbDatabase* database);
// Sets "layouts" (names in tab order) and, as keys the expected summaries lack, "currentLayout"
// (the layout of the current space, empty when none) and "layoutViewports" (per paper layout its
// viewports in viewport-list order: center, width, height, viewCenter, viewHeight, status).
void summarizeLayouts(OdDbDatabase* database, SummaryJson& out);
#include <cstdint>
#include <functional>

// UTF-8 form of an engine text, and of its upper-case form.
std::string summaryText(const OdString& text);
std::string summaryUpper(const OdString& text);
// A handle as upper-case hexadecimal without leading zeros.
std::string summaryHandleText(std::uint64_t value);
// Every record of a symbol table, in table order; nothing when the table does not open.
void forEachTableRecord(const OdDbObjectId& tableId, const std::function<void(OdDbSymbolTableRecord*)>& visit);

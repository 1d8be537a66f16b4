// A DWF input, page by page: the package is listed once, and each page a conversion draws is read
// into a drawing of its own, drawn and let go before the next is read. The pages it does not draw
// are known by their names alone, so a package takes the memory of its largest page.

#include <algorithm>
#include <new>
#include <utility>

#include "app/AppText.h"
#include "app/ConversionLimits.h"
#include "app/DrawingConversion.h"
#include "app/DwfImporterAccess.h"
#include "app/LayoutContent.h"
#include "app/MyServices.h"
#include "app/OutputNaming.h"
#include "database/core/OdDbDatabase.h"
#include "runtime/errors/OdError.h"

int DrawingConversion::convertDwfDrawing(const OdString& path, std::string& outputName, std::string& failureText) {
  DwfPackagePages pages(m_services, path);
  if (!pages.available()) {
    failureText = "the drawing did not load";
    return 0;
  }
  const std::vector<OdString>& names = pages.names();
  const std::size_t count = names.size();
  if (count == 0) {
    failureText = "the DWF file has no page that draws";
    return 0;
  }
  m_lastOpenWasDwf = true;
  const int spaceType = m_settings.SpaceType;
  // The page drawn: the first that draws (model or paper space asked for, which the import leaves
  // empty), the one the whole import would leave current (the last), or the one of that name.
  std::size_t chosen = count;
  if (spaceType == 2) chosen = count - 1;
  if (spaceType == 3)
    for (std::size_t i = 0; i < count && chosen == count; ++i)
      if (names[i].compareIgnoringCase(wideText(m_settings.SpaceName)) == 0) chosen = i;
  if (spaceType == 0 || spaceType == 1) {
    for (std::size_t i = 0; i < count; ++i) {
      OdDbDatabasePtr database = pages.read(i);
      switchOffListedLayers(database.get(), m_settings.offLayers);
      if (!selectLayout(database.get(), failureText)) return 0;
      const OdString current = database->activeLayoutName(true);
      if (pages.pageDraws(database.get(), current)) return renderActiveLayout(database.get(), outputName, failureText);
      if (names[i] == current || !pages.pageDraws(database.get(), names[i])) continue;
      // A DWF import puts each page into a layout of its own, so model space and the new drawing's
      // first paper layout are empty: the user asked for the drawing, which is its first page that
      // draws.
      database->activateLayoutByName(names[i]);
      m_report.layoutNote = "\tthe layout \"" + escapedText(narrowText(current)) + "\" draws nothing; the first page " +
                            (i == 0 ? "of the package, \"" : "of the package that draws, \"") +
                            escapedText(narrowText(names[i])) + "\", is drawn";
      return renderActiveLayout(database.get(), outputName, failureText);
    }
    failureText = pages.drawsNothingFailure();
    return 0;
  }
  // A name that is no page's is looked for among the new drawing's own layouts, as in a drawing.
  OdDbDatabasePtr database = pages.read(chosen == count ? 0 : chosen);
  switchOffListedLayers(database.get(), m_settings.offLayers);
  if (spaceType == 2) database->activateLayoutByName(names[chosen]);
  if (!selectLayout(database.get(), failureText)) {
    failureText = "the drawing has no layout \"" + m_settings.SpaceName + "\"; the DWF file's pages are " +
                  quotedLayoutList(names);
    return 0;
  }
  const OdString current = database->activeLayoutName(true);
  if (!pages.pageDraws(database.get(), current)) {
    // A package none of whose pages draws fails; the others are read one at a time to know.
    bool drawn = false;
    for (std::size_t i = 0; i < count && !drawn; ++i) {
      if (i == chosen) continue;
      OdDbDatabasePtr other = pages.read(i);
      drawn = pages.pageDraws(other.get(), names[i]);
    }
    if (!drawn) {
      failureText = pages.drawsNothingFailure();
      return 0;
    }
    m_report.layoutNote = '\t' + drawsNothingNote(current, names, true);
  }
  return renderActiveLayout(database.get(), outputName, failureText);
}

int DrawingConversion::convertAllDwfPages(const OdString& path, const std::string& outputBase,
                                          std::string& failureText) {
  DwfPackagePages pages(m_services, path);
  if (!pages.available()) {
    failureText = "the drawing did not load";
    return 0;
  }
  m_lastOpenWasDwf = true;
  const std::vector<OdString>& names = pages.names();
  if (names.empty()) {
    failureText = "the DWF file has no page that draws";
    return 0;
  }
  // What is known of each page: whether it could be read (and why not), and whether it draws.
  std::vector<std::string> unread(names.size());
  std::vector<bool> undrawn(names.size(), false);
  // Each page's line is said as its picture is put in place, before the next page is read: which
  // of the pages after it draw is not known then, so the first page that draws nothing names the
  // package's pages, and each says only its own.
  auto finish = [&](std::size_t position, LayoutOutcome& outcome) {
    outcome.note += drawsNothingNoteOf(position, names, undrawn, names, true, false);
    finishLayout(outcome);
  };
  auto started = [&](std::size_t position) {
    LayoutOutcome outcome;
    outcome.layout = narrowText(names[position]);
    const std::string full = layoutOutputBase(outputBase, outcome.layout, position);
    const std::string wanted = fittedOutputBase(full);
    // Two pages whose names clean to one, or another drawing's file, never lose a picture.
    outcome.outputName = m_outputNames ? m_outputNames->claim({wanted}) : wanted;
    outcome.note =
        layoutNameNote(outcome.layout, full) + shortenedNote(full, wanted) + renamedNote(wanted, outcome.outputName);
    return outcome;
  };
  auto convertPage = [&](std::size_t position, OdDbDatabasePtr database) {
    LayoutOutcome outcome = started(position);
    m_report.failedPrimitives = 0;
    m_report.firstPrimitiveFailure.clear();
    // One page that fails fails its own picture; the next is converted still.
    try {
      // The page's reading and drawing are its picture's work.
      const PictureMemory memory;
      if (database.isNull()) database = pages.read(position);
      switchOffListedLayers(database.get(), m_settings.offLayers);
      database->activateLayoutByName(names[position]);
      undrawn[position] = !pages.pageDraws(database.get(), names[position]);
      outcome.written = renderActiveLayout(database.get(), outcome.outputName, outcome.failure) != 0;
    } catch (...) {
      outcome.failure = currentFailureText(m_settings.MemoryLimitMB);
    }
    database = nullptr;
    outcome.failedPrimitives = m_report.failedPrimitives;
    outcome.firstPrimitiveFailure = m_report.firstPrimitiveFailure;
    finish(position, outcome);
  };
  auto failPage = [&](std::size_t position, const std::string& why) {
    LayoutOutcome outcome = started(position);
    outcome.failure = why;
    finish(position, outcome);
  };
  // The pages before the first that draws wait, those that draw nothing and those that could not
  // be read: a package none of whose pages draws fails whole. Once one draws, they are said in
  // their order, each that draws nothing read again, as each page is let go once drawn.
  std::vector<std::size_t> waiting;
  bool anyDraws = false;
  for (std::size_t position = 0; position < names.size(); ++position) {
    if (anyDraws) {
      convertPage(position, OdDbDatabasePtr());
      continue;
    }
    OdDbDatabasePtr database;
    try {
      const PictureMemory memory;
      database = pages.read(position);
      // A page read without what it was refused is not the page.
      if (memory.lostHere()) throw OdError(eOutOfMemory);
    } catch (...) {
      unread[position] = currentFailureText(m_settings.MemoryLimitMB);
      waiting.push_back(position);
      continue;
    }
    if (!pages.pageDraws(database.get(), names[position])) {
      undrawn[position] = true;
      waiting.push_back(position);
      continue;
    }
    anyDraws = true;
    // One page's drawing at a time: this one is read again after those waiting.
    if (!waiting.empty()) database = nullptr;
    for (const std::size_t earlier : waiting) {
      if (!unread[earlier].empty())
        failPage(earlier, unread[earlier]);
      else
        convertPage(earlier, OdDbDatabasePtr());
    }
    waiting.clear();
    convertPage(position, std::move(database));
  }
  if (anyDraws) {
    m_report.failedPrimitives = 0;
    m_report.firstPrimitiveFailure.clear();
    return 1;
  }
  // Every page was read and none draws: the package draws nothing.
  if (std::all_of(unread.begin(), unread.end(), [](const std::string& why) { return why.empty(); })) {
    failureText = pages.drawsNothingFailure();
    return 0;
  }
  // A page that could not be read may be the one that draws: each page says why it has no picture.
  for (const std::size_t position : waiting)
    failPage(position, !unread[position].empty()
                           ? unread[position]
                           : "it draws nothing, nor does any page of the DWF file that could be read");
  return 1;
}

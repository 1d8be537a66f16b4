// All layouts of a drawing, one picture each: the drawing is opened once, and each layout in turn
// is made current, rendered and written under the drawing's name and the layout's.

#include <algorithm>
#include <exception>
#include <new>

#include "app/AppText.h"
#include "app/DrawingConversion.h"
#include "app/ConversionLimits.h"
#include "app/LayoutContent.h"
#include "app/MyServices.h"
#include "app/OutputNaming.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "runtime/errors/OdError.h"

std::vector<OdString> DrawingConversion::layoutNamesInItemOrder(OdDbDatabase* database) {
  std::vector<OdString> names;
  if (!database) return names;
  OdDbObjectPtr object = database->idOfLayoutDictionary().fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbDictionary> layouts = OdSmartPtr<OdDbDictionary>::cast(object.get());
  if (layouts.isNull()) return names;
  for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    names.push_back(it->entryName());
  return names;
}

std::vector<std::string> DrawingConversion::collectLayoutNames(OdDbDatabase* database) {
  std::vector<std::string> names;
  for (const OdString& name : layoutNamesInItemOrder(database)) names.push_back(narrowText(name));
  return names;
}

void DrawingConversion::activateLayoutNamed(OdDbDatabase* database, const std::string& name) {
  database->activateLayoutByName(wideText(name));
}

std::string DrawingConversion::currentFailureText(int memoryLimitMB) {
  try {
    throw;
  } catch (const OdError& error) {
    return error.code() == eOutOfMemory ? outOfMemoryText(memoryLimitMB) : narrowText(error.fullDescription());
  } catch (const std::bad_alloc&) {
    return outOfMemoryText(memoryLimitMB);
  } catch (const std::exception& error) {
    return error.what();
  }
}

int DrawingConversion::convertAllLayouts(const std::string& drawingPath, const std::string& outputBase,
                                         std::string& failureText) {
  {
    const OdString path = checkedDrawingPath(drawingPath);
    if (m_lastOpenWasDwf) return convertAllDwfPages(path, outputBase, failureText);
  }
  OdDbDatabasePtr database = OdDbDatabasePtr::cast(openDrawing(drawingPath).get());
  if (database.isNull()) {
    failureText = "the drawing did not load";
    return 0;
  }
  switchOffListedLayers(database.get(), m_settings.offLayers);
  const std::vector<OdString> names = layoutNamesInItemOrder(database.get());
  if (names.empty()) {
    failureText = "the drawing has no layout";
    return 0;
  }
  // Which layouts draw nothing is known before any is drawn (none is made current for it, which
  // would change how the others draw): the first one's line says it for all, and each line is said
  // as its picture is put in place.
  std::vector<bool> undrawn(names.size(), false);
  for (std::size_t position = 0; position < names.size(); ++position)
    undrawn[position] = !layoutDrawsSomething(database.get(), names[position]);
  const std::vector<OdString> tabOrder = layoutsInTabOrder(database.get());
  for (std::size_t position = 0; position < names.size(); ++position) {
    LayoutOutcome outcome;
    outcome.layout = narrowText(names[position]);
    const std::string full = layoutOutputBase(outputBase, outcome.layout, position);
    const std::string wanted = fittedOutputBase(full);
    // Two layouts whose names clean to one, or another drawing's file, never lose a picture.
    outcome.outputName = m_outputNames ? m_outputNames->claim({wanted}) : wanted;
    outcome.note =
        layoutNameNote(outcome.layout, full) + shortenedNote(full, wanted) + renamedNote(wanted, outcome.outputName);
    m_report.failedPrimitives = 0;
    m_report.firstPrimitiveFailure.clear();
    m_services.startLayoutReferences();
    // One layout that fails fails its own picture; the next is converted still.
    try {
      outcome.written = convertLayout(database.get(), names[position], outcome.outputName, outcome.failure) != 0;
      if (outcome.written) outcome.note += m_report.viewNote;
    } catch (...) {
      outcome.failure = currentFailureText(m_settings.MemoryLimitMB);
    }
    outcome.failedPrimitives = m_report.failedPrimitives;
    outcome.firstPrimitiveFailure = m_report.firstPrimitiveFailure;
    outcome.note += drawsNothingNoteOf(position, names, undrawn, tabOrder, false, true);
    finishLayout(outcome);
  }
  m_report.failedPrimitives = 0;
  m_report.firstPrimitiveFailure.clear();
  return 1;
}

int DrawingConversion::convertLayout(OdDbDatabase* database, const OdString& layoutName, std::string& outputName,
                                     std::string& failureText) {
  if (!database) {
    failureText = "the drawing did not load";
    return 0;
  }
  database->activateLayoutByName(layoutName);
  return renderActiveLayout(database, outputName, failureText);
}

void DrawingConversion::finishLayout(LayoutOutcome& outcome) {
  // The picture is committed and said by the host: the drawing's memory limit does not count it.
  const UncountedMemory host;
  if (m_layoutDone)
    m_layoutDone(outcome);
  else
    m_report.layoutOutcomes.push_back(std::move(outcome));
}

std::string DrawingConversion::drawsNothingNoteOf(std::size_t position, const std::vector<OdString>& names,
                                                  const std::vector<bool>& undrawn,
                                                  const std::vector<OdString>& layouts, bool dwfPages,
                                                  bool othersKnown) {
  if (position >= undrawn.size() || position >= names.size() || !undrawn[position]) return std::string();
  const std::size_t first = static_cast<std::size_t>(std::find(undrawn.begin(), undrawn.end(), true) - undrawn.begin());
  if (position != first) return "\tthe layout \"" + escapedText(narrowText(names[position])) + "\" draws nothing";
  std::string note = drawsNothingNote(names[position], layouts, dwfPages);
  if (!othersKnown) return '\t' + note;
  // How many of the others the note names.
  constexpr std::size_t kNamed = 3;
  std::vector<OdString> named;
  std::size_t more = 0;
  for (std::size_t i = first + 1; i < undrawn.size() && i < names.size(); ++i) {
    if (!undrawn[i]) continue;
    if (named.size() < kNamed) named.push_back(names[i]);
    ++more;
  }
  if (more > 0) {
    const std::string others = quotedLayoutList(named);
    const std::string rest = more > named.size() ? " and " + std::to_string(more - named.size()) + " more" : "";
    // "the layout "A" draws nothing, nor do 2 more, "B" and "C"; its layouts are ..."
    const std::size_t semicolon = note.find("; ");
    note.insert(
        semicolon == std::string::npos ? note.size() : semicolon,
        ", nor " + std::string(more == 1 ? "does 1 more, " : "do " + std::to_string(more) + " more, ") + others + rest);
  }
  return '\t' + note;
}

// All layouts of a drawing, one picture each: the drawing is opened once, and each layout in turn
// is made current, rendered and written under the drawing's name and the layout's.

#include <exception>
#include <new>

#include "app/AppText.h"
#include "app/DrawingConversion.h"
#include "app/ConversionLimits.h"
#include "app/LayoutContent.h"
#include "app/OutputNaming.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "runtime/errors/OdError.h"

std::vector<std::string> DrawingConversion::collectLayoutNames(OdDbDatabase* database) {
  std::vector<std::string> names;
  if (!database) return names;
  OdDbObjectPtr object = database->idOfLayoutDictionary().fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbDictionary> layouts = OdSmartPtr<OdDbDictionary>::cast(object.get());
  if (layouts.isNull()) return names;
  for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    names.push_back(narrowText(it->entryName()));
  return names;
}

void DrawingConversion::activateLayoutNamed(OdDbDatabase* database, const std::string& name) {
  database->activateLayoutByName(wideText(name));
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
  std::vector<std::string> names = collectLayoutNames(database.get());
  if (names.empty()) {
    failureText = "the drawing has no layout";
    return 0;
  }
  std::vector<bool> undrawn(names.size(), false);
  for (std::size_t position = 0; position < names.size(); ++position) {
    LayoutOutcome outcome;
    outcome.layout = names[position];
    const std::string full = layoutOutputBase(outputBase, names[position], position);
    const std::string wanted = fittedOutputBase(full);
    // Two layouts whose names clean to one, or another drawing's file, never lose a picture.
    outcome.outputName = m_outputNames ? m_outputNames->claim({wanted}) : wanted;
    outcome.note = shortenedNote(full, wanted) + renamedNote(wanted, outcome.outputName);
    // One layout that fails fails its own picture; the next is converted still.
    try {
      activateLayoutNamed(database.get(), names[position]);
      undrawn[position] = !layoutDrawsSomething(database.get(), wideText(names[position]));
      outcome.written = renderActiveLayout(database.get(), outcome.outputName, outcome.failure) != 0;
      if (outcome.written) outcome.note += m_report.viewNote;
    } catch (const OdError& error) {
      outcome.failure = error.code() == eOutOfMemory ? outOfMemoryText(m_settings.MemoryLimitMB)
                                                     : narrowText(error.fullDescription());
    } catch (const std::bad_alloc&) {
      outcome.failure = outOfMemoryText(m_settings.MemoryLimitMB);
    } catch (const std::exception& error) {
      outcome.failure = error.what();
    }
    outcome.failedPrimitives = m_report.failedPrimitives;
    outcome.firstPrimitiveFailure = m_report.firstPrimitiveFailure;
    m_report.layoutOutcomes.push_back(std::move(outcome));
  }
  noteLayoutsThatDrawNothing(m_report.layoutOutcomes, undrawn, layoutsInTabOrder(database.get()), false);
  m_report.failedPrimitives = 0;
  m_report.firstPrimitiveFailure.clear();
  return 1;
}

void DrawingConversion::noteLayoutsThatDrawNothing(std::vector<LayoutOutcome>& outcomes,
                                                   const std::vector<bool>& undrawn,
                                                   const std::vector<OdString>& layouts, bool dwfPages) {
  // How many of the others a note names.
  constexpr std::size_t kNamed = 3;
  std::vector<OdString> named;
  std::size_t count = 0, first = outcomes.size();
  for (std::size_t i = 0; i < outcomes.size() && i < undrawn.size(); ++i) {
    if (!undrawn[i]) continue;
    if (first == outcomes.size())
      first = i;
    else if (named.size() < kNamed)
      named.push_back(wideText(outcomes[i].layout));
    ++count;
  }
  if (count == 0) return;
  for (std::size_t i = first; i < outcomes.size() && i < undrawn.size(); ++i) {
    if (!undrawn[i]) continue;
    const OdString layout = wideText(outcomes[i].layout);
    if (i != first) {
      outcomes[i].note += "\tthe layout \"" + escapedText(outcomes[i].layout) + "\" draws nothing";
      continue;
    }
    std::string note = drawsNothingNote(layout, layouts, dwfPages);
    if (count > 1) {
      const std::size_t more = count - 1;
      const std::string others = quotedLayoutList(named);
      const std::string rest = more > named.size() ? " and " + std::to_string(more - named.size()) + " more" : "";
      // "the layout "A" draws nothing, nor do 2 more, "B" and "C"; its layouts are ..."
      const std::size_t semicolon = note.find("; ");
      note.insert(semicolon == std::string::npos ? note.size() : semicolon,
                  ", nor " + std::string(more == 1 ? "does 1 more, " : "do " + std::to_string(more) + " more, ") +
                      others + rest);
    }
    outcomes[i].note += '\t' + note;
  }
}

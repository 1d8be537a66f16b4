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
  OdDbDatabasePtr database = OdDbDatabasePtr::cast(openDrawing(drawingPath).get());
  if (database.isNull()) {
    failureText = "the drawing did not load";
    return 0;
  }
  switchOffListedLayers(database.get(), m_settings.offLayers);
  std::vector<std::string> names = collectLayoutNames(database.get());
  // A DWF input gives one picture per page, in page order, none for the empty layouts of the new
  // drawing.
  if (m_lastOpenWasDwf) names = m_dwfPageLayouts;
  if (names.empty()) {
    failureText = m_lastOpenWasDwf ? "the DWF file has no page that draws" : "the drawing has no layout";
    return 0;
  }
  for (std::size_t position = 0; position < names.size(); ++position) {
    LayoutOutcome outcome;
    outcome.layout = names[position];
    const std::string wanted = layoutOutputBase(outputBase, names[position], position);
    // Two layouts whose names clean to one, or another drawing's file, never lose a picture.
    outcome.outputName = m_outputNames ? m_outputNames->claim({wanted}) : wanted;
    outcome.note = renamedNote(wanted, outcome.outputName);
    // One layout that fails fails its own picture; the next is converted still.
    try {
      activateLayoutNamed(database.get(), names[position]);
      if (!layoutDrawsSomething(database.get(), wideText(names[position])))
        outcome.note +=
            '\t' + drawsNothingNote(wideText(names[position]),
                                    notedLayouts(database.get(), m_lastOpenWasDwf, m_dwfPageLayouts), m_lastOpenWasDwf);
      outcome.written = renderActiveLayout(database.get(), outcome.outputName, outcome.failure) != 0;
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
  m_report.failedPrimitives = 0;
  m_report.firstPrimitiveFailure.clear();
  return 1;
}

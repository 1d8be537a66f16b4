#pragma once
// One report of what the readers and the drawing road repaired in a drawing or left out of it: each
// record once, with its kind, its handle or name, and what was done and why. The host services keep
// it (OdDbHostAppServices::repairReport) whatever else they show, so that no repair is lost on a host
// that shows nothing; the converter prints it as one warning per kind of repair.

#include <memory>
#include <string>
#include <vector>

#include "runtime/base/OdTypes.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbObjectId;

// One kind of repair and how its warning reads. A kind is a constant of static storage defined once
// where its repair is made; the report tells kinds apart by address.
struct OdDbRepairKind {
  // Before the record when it is the only one: "1 entity that could not be drawn is left out: ".
  const char* one;
  // After the count, before the first record: " entities that could not be drawn are left out, the
  // first ".
  const char* many;
  // How a record's detail follows it: 'LTYPE "DASHX" (a continuous line)' or
  // "MULTILEADER (handle 90): Not that kind of class".
  enum class Detail { kInParentheses, kAfterColon } detail = Detail::kInParentheses;
  // The warning's place among the others of the drawing, lower first (ties by their words): the
  // notes of threaded loads and draws come in no fixed order. The first kinds hold 10 (entities
  // left out for a number that is not finite), 20 (table records and header variables taken as
  // absent for one), 30 (entities that could not be drawn), 40 (records whose counts disagree
  // with their groups) and 50 (entities without their subclass markers).
  int order = 0;
};

// One record that was repaired or left out.
struct OdDbRepair {
  // What the record is, as the warning names it: "LINE", 'LTYPE "DASHX"', "header variable $LTSCALE",
  // 'dictionary entry "ACAD_LAYOUT"'.
  OdString record;
  // Its handle in hexadecimal, or empty where it has none to name. A handle tells the records apart
  // whether or not the warning writes it.
  OdString handle;
  // What was taken or done, or why, where the kind's words do not say it all.
  OdString detail;
  // The file of the drawing that holds the record (odDbNoteRepair fills it): a referenced
  // drawing's LINE 2F is not the host drawing's. The warning names it after the record when it is
  // not the drawing the report is kept for (setDrawing).
  OdString drawing = OdString();
  // What tells the record apart from another of the same name and handle, where the two are
  // counted apart: the handle a record was given when it shares the handle of another. Not written.
  OdString distinct = OdString();
  // Whose the handle is, as the warning writes it: the file's ("LINE (handle 2F)"), one the loader
  // gave the record in place of the file's, which another record holds ("LINE (given handle 47)"),
  // or one the loader made for a record the file gave none (not written: "DICTIONARY"). By default
  // odDbNoteRepair asks the database's record of the handle.
  enum class HandleOrigin : OdUInt8 { kAsRecorded, kFile, kGiven, kMade };
  HandleOrigin handleOrigin = HandleOrigin::kAsRecorded;
};

// Whose the handle of the record is (never kAsRecorded): the file's, or one the loader gave or made.
OdDbRepair::HandleOrigin odDbHandleOrigin(const OdDbObjectId& id);
// The record's handle as a repair's text names it after the record: " (handle 2F)", " (given handle
// 47)", or empty for a handle the loader made (or none).
OdString odDbRepairHandleText(const OdDbObjectId& id);

// Notes the record on the host services of the database, its drawing named with it; nothing
// without a database or host services.
void odDbNoteRepair(const OdDbDatabase* database, const OdDbRepairKind& kind, OdDbRepair repair);

class OdDbRepairReport {
 public:
  OdDbRepairReport();
  ~OdDbRepairReport();
  OdDbRepairReport(const OdDbRepairReport&) = delete;
  OdDbRepairReport& operator=(const OdDbRepairReport&) = delete;

  // Counts the record once per kind and drawing, with the first detail noted for it: a load made
  // again (recovery) notes the same records again, and one entity may fail in several passes.
  // Safe from any thread.
  void note(const OdDbRepairKind& kind, const OdDbRepair& repair);
  // The file of the drawing the report is kept for (the drawing being converted); the records of
  // other drawings are named with theirs. Empty (the default): no record is named with its drawing.
  void setDrawing(const OdString& fileName);
  OdString drawing() const;
  // One line per kind noted, in the kinds' order: the count and the first record noted.
  std::vector<std::string> warnings() const;
  // How many records of the kind were noted, and the first of them (empty when none was).
  OdUInt64 count(const OdDbRepairKind& kind) const;
  OdDbRepair first(const OdDbRepairKind& kind) const;
  bool empty() const;
  // Forgets every record and the drawing.
  void clear();
  // Exchanges the records and the drawing with the other report's (not while either is noted in).
  void swap(OdDbRepairReport& other) noexcept;

  // The words of one record as its warning names it: "LINE (handle 2F)", 'LTYPE "DASHX" (a continuous
  // line)', 'LINE (handle 2F) of the referenced drawing "/plans/site.dwg"' (a repair's drawing is
  // named when set).
  static std::string describe(const OdDbRepairKind& kind, const OdDbRepair& repair);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

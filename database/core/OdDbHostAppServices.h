#pragma once
// What the drawing database asks of its host program: file search, fonts, message texts, warnings,
// progress, product information, new and read databases, passwords and the application-level
// settings that are system variables without being drawing values.
// Objects of it are closed by OdRxObjectImpl or OdStaticRxObject.

#include <cstddef>
#include <type_traits>

#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdDbObjectId.h"
#include "platform/Format.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdStreamBuf;
class OdDbDatabase;
class OdDbAuditInfo;
class OdError;
using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;

// The application-level settings, in the order of their accessor pairs. Columns: the name (the
// system variable of the same name), the stored type, the initial value, the form in which the
// variable travels by name, the check made before a set by name, and the check's two ends.
// FONTALT starts empty here; the converter's services name "simplex.shx".
// clang-format off
#define ODDB_HOST_SETTINGS(X)                                              \
  X(ATTREQ, bool, true, Flag, Range, 0, 1)                                 \
  X(ATTDIA, bool, false, Flag, Range, 0, 1)                                \
  X(BLIPMODE, bool, false, Flag, Range, 0, 1)                              \
  X(DELOBJ, bool, true, Flag, Range, 0, 1)                                 \
  X(FILEDIA, bool, true, Flag, Range, 0, 1)                                \
  X(COORDS, OdInt16, 1, Short, Range, 0, 2)                                \
  X(DRAGMODE, OdInt16, 2, Short, Range, 0, 2)                              \
  X(OSMODE, OdInt16, 37, Short, Range, 0, 32767)                           \
  X(PICKFIRST, bool, true, Flag, Range, 0, 1)                              \
  X(PICKBOX, OdInt16, 3, Short, Range, 0, 50)                              \
  X(PICKADD, OdInt16, 2, Short, Range, 0, 2)                               \
  X(PICKSTYLE, OdInt16, 1, Short, Range, 0, 3)                             \
  X(LWDISPSCALE, double, 0.55, Real, RealRange, 0.1, 1.0)                  \
  X(LWDEFAULT, OdInt32, 25, ShortOfLong, Lineweight, 0, 0)                 \
  X(FONTALT, OdString, OdString(), Text, None, 0, 0)                       \
  X(PLINETYPE, OdInt16, 2, Short, Range, 0, 2)                             \
  X(SAVEROUNDTRIP, bool, true, Boolean, Range, 0, 1)                       \
  X(PROXYSHOW, OdInt32, 1, ShortOfLong, Range, 0, 2)                       \
  X(TEXTFILL, bool, true, Flag, Range, 0, 1)                               \
  X(GRIPHOVER, OdInt16, 3, Short, Range, 1, 255)                           \
  X(GRIPOBJLIMIT, OdInt16, 100, Short, Range, 0, 32767)                    \
  X(GRIPTIPS, OdInt16, 1, Short, Range, 0, 1)                              \
  X(HPASSOC, OdInt16, 1, Short, Range, 0, 1)                               \
  X(LOCALROOTPREFIX, OdString, OdString(), Text, None, 0, 0)               \
  X(LOGFILEMODE, OdInt16, 0, Short, Range, 0, 1)                           \
  X(MAXHATCHDENSITY, OdInt32, 1000000, Long, None, 0, 0)                   \
  X(FIELDDISPLAY, OdInt16, 1, Short, Range, 0, 1)                          \
  X(R12SaveDeviation, double, 0.0, Real, None, 0, 0)                       \
  X(R12SaveAccuracy, OdInt16, 8, Short, None, 0, 0)                        \
  X(AcisSaveAsMode, OdInt16, 0, Short, Range, 0, 1)                        \
  X(AcisProxyMode, OdInt8, 1, Byte, Range, 0, 1)                           \
  X(UCSVIEW, OdInt16, 1, Short, Range, 0, 1)                               \
  X(SAVEDWGCHECKSUM, bool, true, Flag, Range, 0, 1)                        \
  X(GRIPBLOCK, OdInt16, 0, Short, Range, 0, 1)                             \
  X(GRIPCOLOR, OdInt16, 160, Short, Range, 1, 255)                         \
  X(GRIPDYNCOLOR, OdInt16, 140, Short, Range, 1, 255)                      \
  X(GRIPHOT, OdInt16, 1, Short, Range, 1, 255)                             \
  X(GRIPS, OdInt16, 1, Short, Range, 0, 1)                                 \
  X(GRIPSIZE, OdInt16, 5, Short, Range, 1, 255)                            \
  X(SAVEFIDELITY, OdInt16, 1, Short, Range, 0, 1)                          \
  X(DWFOSNAP, bool, true, Flag, Range, 0, 1)                               \
  X(DGNOSNAP, bool, true, Flag, Range, 0, 1)                               \
  X(THUMBSIZE, OdInt16, 3, Short, Range, 0, 8)                             \
  X(PUBLISHHATCH, OdInt16, 1, Short, Range, 0, 1)                          \
  X(OPENPARTIAL, OdInt16, 1, Short, Range, 0, 1)                           \
  X(DGNIMPORTMAX, double, 0.0, Real, None, 0, 0)                           \
  X(PDFOSNAP, bool, true, Flag, Range, 0, 1)                               \
  X(XFADECTL, OdInt16, 50, Short, Range, 0, 90)                            \
  X(POINTCLOUDAUTOUPDATE, OdInt16, 1, Short, Range, 0, 1)                  \
  X(POINTCLOUDBOUNDARY, OdInt16, 1, Short, Range, 0, 1)                    \
  X(POINTCLOUDDENSITY, OdInt16, 15, Short, Range, 1, 100)                  \
  X(POINTCLOUDLOCK, OdInt16, 0, Short, Range, 0, 1)                        \
  X(POINTCLOUDPOINTMAX, OdInt32, 1500000, Long, None, 0, 0)                \
  X(POINTCLOUDRTDENSITY, OdInt16, 5, Short, Range, 1, 100)                 \
  X(PLINECACHE, bool, false, Flag, Range, 0, 1)                            \
  X(DxfTextAdjustAlignment, bool, false, Boolean, Range, 0, 1)             \
  X(RecomputeDimBlocksRequired, bool, true, Boolean, Range, 0, 1)
// clang-format on
// The last setting; its accessors stand apart from the others (getter early, setter after the pairs).
#define ODDB_HOST_SETTING_MTMODE(X) X(MtMode, OdInt16, 1, Short, None, 0, 0)

template <class T>
using OdDbHostArgOf = std::conditional_t<std::is_same_v<T, OdString>, const OdString&, T>;

class OdDbBaseHostAppServices : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBaseHostAppServices);
};

class OdDbHostAppServices : public OdDbBaseHostAppServices {
 public:
  ODRX_DECLARE_MEMBERS(OdDbHostAppServices);
  OdDbHostAppServices() = default;

  // Virtual operations, in their fixed order.
  // The path at which a file named by a drawing is found, or empty. Hint 5 is for drawings (".dwg"
  // is added to a name without an extension), 4 for images, 1 for fonts, 0 the default search.
  // This base looks only at the name as given; the converter's services search further.
  virtual OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint);
  // A meter that shows nothing; a host with a meter of its own answers it.
  virtual OdDbHostAppProgressMeter* meterObject();
  virtual void dropMeterObject(OdDbHostAppProgressMeter* meter);
  // Product information: name, maker, release "3.09".
  virtual OdString productInfoText1();
  virtual OdString productInfoText1Copy();
  virtual OdString productInfoText2();
  virtual OdInt32 versionMajor();
  virtual OdString productInfoText3();
  virtual OdInt32 versionMinorA();
  virtual OdInt32 versionMinorB();
  // Warnings: the code's text, then warnText, which hands prefix and text to the system services'
  // text display (silent in this system).
  virtual void warnWithCode(const OdString& prefix, OdResult code);
  virtual void warnCode(OdResult code);
  virtual void warnText(const OdString& prefix, const OdString& text);
  // Takes warning texts of the database; this host ignores them.
  virtual void warnObject(const OdString& text);
  // The unformatted message of the code.
  virtual OdString errorText(OdResult code);
  // The message of the code formatted printf-style with the arguments.
  virtual OdString formatCodeMessageArgs(OdResult code, const FormatArg* args, std::size_t count);
  virtual OdRxObjectPtr nullObjectA();
  virtual void entityHook(OdRxObject* object);
  // The file of the installed TrueType face nearest to the style, or empty.
  virtual OdString trueTypeFontFile(const OdString& faceName, bool bold, bool italic);
  // FONTALT.
  virtual OdString fallbackFontName();
  // The font map file; none.
  virtual OdString fontMapFilePath();
  // The name after the font map: empty, as no map is loaded.
  virtual OdString mappedFontName(const OdString& fontName, OdInt32 kind);
  // The font used for a missing one: empty for kinds 3 and 4 and for "gdt"/"gdt.shx" of kind 1,
  // otherwise fallbackFontName.
  virtual OdString replacementFont(const OdString& fontName, OdInt32 kind);
  virtual OdString answerUnsupported(int, int, int, int, int);
  virtual OdRxObjectPtr emptyText();
  virtual OdInt16 getMtMode() const;
  // Threads for a kind of work: 1 unless a bit of MtMode asks for more and a thread pool exists.
  virtual int threadCountFor(int kind);
  virtual OdRxClass* databaseClassDescriptor();
  // A new database bound to these services: with default contents for the measurement, or only
  // with the system's code page. Tells the event reactors.
  virtual OdDbDatabasePtr newDatabase(bool createDefault = true, OdInt32 measurement = 0);
  // A database read from the file, or null; this base reads no drawings.
  virtual OdRxObjectPtr readDrawingFile(const OdString& path, bool convert, bool partial, OdInt32 shareMode,
                                        const OdString& password);
  virtual OdDbDatabasePtr readDrawingStream(OdStreamBuf* stream, bool convert, bool partial, const OdString& password);
  virtual OdDbDatabasePtr recoverDrawing(OdStreamBuf* stream, OdDbAuditInfo* auditInfo, const OdString& password);
  virtual void warnTextWithPrefix(const OdString& prefix, const OdError& error);
  virtual void warnTextOnly(const OdError& error);
  // The code's text; with an id, a new line and the object's description (or the id's when it does
  // not open); then warnText.
  virtual void warnCodeWithObject(const OdString& prefix, OdResult code, const OdDbObjectId& objectId);
  virtual void warnCodeWithObjectPlain(OdResult code, const OdDbObjectId& objectId);
  virtual bool alwaysTrue();
  // The plot settings validator, made on first use with its lists built.
  virtual OdRxObjectPtr settingsValidatorForPlots();

  // The setting pairs, in table order: getter, then setter. Setters store as given; the checks
  // belong to the system-variable layer.
#define ODDB_HOST_DECLARE_ACCESSORS(id, T, init, form, check, low, high) \
  virtual T get##id() const;                                             \
  virtual void set##id(OdDbHostArgOf<T> value);
  ODDB_HOST_SETTINGS(ODDB_HOST_DECLARE_ACCESSORS)
#undef ODDB_HOST_DECLARE_ACCESSORS
  virtual void setMtMode(OdInt16 value);

  // The hatch pattern manager, made on first use through its registered class "OdHatchPatternManager"
  // (OdError 254 when no such class is registered).
  virtual OdRxObjectPtr lazyObjectA();
  // Asks for a drawing's password; false: no password given.
  virtual bool askPassword(const OdString& drawingName, bool flag, OdString& password);
  // The cache of passwords already accepted; null here, the converter's services keep one.
  virtual OdRxObjectPtr knownPasswordCache();
  // eInvalidInput for null, else eOk (databases page nothing out here).
  virtual OdResult disposeObject(OdDbDatabase* database);
  // The layout manager, made on first use through its registered class "OdDbLayoutManager"
  // (OdError 254 when no such class is registered).
  virtual OdRxObjectPtr layoutManager();
  virtual OdInt32 zeroA();
  // The thumbnail size that THUMBSIZE selects (64 ... 2560, square).
  virtual void tableLookupPair(OdInt32& width, OdInt32& height);

  // The stream a new undo recorder writes to; null lets the recorder choose.
  virtual OdSmartPtr<OdStreamBuf> newUndoStream();
  // Object paging is on only with a controller; there is none by default.
  virtual OdRxObjectPtr pageController() const;
  // A file a drawing names that was found but is not drawn (a picture that does not decode, a
  // drawing that references itself round a cycle): its name, the search hint as for locateFile and
  // why. This host keeps nothing; the converter's services name each one with the drawing.
  virtual void noteUndrawnFile(const OdString& fileName, OdInt32 hint, const OdString& reason);
  // A referenced drawing the search found that could not be read (no drawing, a newer or damaged
  // one): its name as stored, the search hint as for locateFile, the file found and the error. This
  // host names it as not drawn with the error's text; the converter's services say what the file
  // is where that says more ("it holds a PDF document").
  virtual void noteUnreadFile(const OdString& fileName, OdInt32 hint, const OdString& foundPath, const OdError& error);
  // A file a drawing names that is not searched for, since its stored name leads nowhere a search
  // may go (".", "..", an address on the network): the name as stored and the search hint as for
  // locateFile. This host keeps nothing; the converter's services name it with the files not found.
  virtual void noteUnsearchedFile(const OdString& fileName, OdInt32 hint);
  // A file a drawing names (a picture, an underlay) drawn without what it holds, as the view being
  // drawn shows it: its name as stored and the search hint as for locateFile. This host keeps
  // nothing; the converter's services name it on the line of the layout that draws it.
  virtual void noteReferenceDrawn(const OdString& fileName, OdInt32 hint);
  // A record a reader or the drawing road repaired or left out: its kind of repair, the record, its
  // handle and what was done (odDbNoteRepair notes one of a database with its drawing). Kept in
  // this host's repair report whatever else a host shows, so that none is lost; safe from any
  // thread. A host that overrides it calls this one.
  virtual void noteRepair(const OdDbRepairKind& kind, const OdDbRepair& repair);
  OdDbRepairReport& repairReport() { return m_repairReport; }
  const OdDbRepairReport& repairReport() const { return m_repairReport; }

  template <class... Args>
  OdString formatCodeMessage(OdResult code, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return formatCodeMessageArgs(code, nullptr, 0);
    } else {
      const FormatArg list[] = {toArg(args)...};
      return formatCodeMessageArgs(code, list, sizeof...(Args));
    }
  }

  // Older names of settings, kept for their callers (setRecomputeDimBlocksRequired is the table's).
  bool saveRoundTrip() const { return getSAVEROUNDTRIP(); }
  void setSaveRoundTrip(bool value) { setSAVEROUNDTRIP(value); }
  bool recomputeDimBlocksRequired() const { return getRecomputeDimBlocksRequired(); }
  bool dimBlockRecomputeEnabled() const { return getRecomputeDimBlocksRequired(); }
  void setDimBlockRecomputeEnabled(bool value) { setRecomputeDimBlocksRequired(value); }
  OdString fontAlt() const { return getFONTALT(); }
  void setFontAlt(const OdString& value) { setFONTALT(value); }

 protected:
  ~OdDbHostAppServices() override;

  // Made on first use under its lock and kept; a registered class of that name creates it
  // (OdError 254 without one).
  OdRxObjectPtr lazyObjectByClassName(OdRxObjectPtr& member, OdMutex& lock, const OdChar* className);

  OdMutex m_layoutManagerLock;
  OdMutex m_validatorLock;
  OdMutex m_passwordCacheLock;
  OdMutex m_patternManagerLock;
  OdRxObjectPtr m_layoutManager;
  OdRxObjectPtr m_validator;
  OdRxObjectPtr m_passwordCache;
  OdRxObjectPtr m_patternManager;

 private:
  template <class T>
  static FormatArg toArg(const T& value) {
    return FormatArg(value);
  }
  static FormatArg toArg(const OdString& value) { return FormatArg(value.wideChars()); }

  OdDbRepairReport m_repairReport;

#define ODDB_HOST_DECLARE_FIELD(id, T, init, form, check, low, high) T m_##id = init;
  ODDB_HOST_SETTINGS(ODDB_HOST_DECLARE_FIELD)
  ODDB_HOST_SETTING_MTMODE(ODDB_HOST_DECLARE_FIELD)
#undef ODDB_HOST_DECLARE_FIELD
};

// The same services under their later interface name; nothing is added.
class OdDbHostAppServices2 : public OdDbHostAppServices {
 protected:
  ~OdDbHostAppServices2() override = default;
};

// Registers "OdDbBaseHostAppServices" and "OdDbHostAppServices" (OdError 312 when registered
// already); the database module's initialisation calls it. The other removes them (254 when absent).
void odDbRegisterHostAppServicesClasses();
void odDbUnregisterHostAppServicesClasses();

/*
 * Gives a drawing database the default answers it needs from its host, nearly all through virtual
 * methods that a derived host can replace one at a time. Warnings about a result code take their
 * text from errorText and end in warnText, so replacing either one changes them all. newDatabase
 * creates a database, ties it to this object and tells the event reactors last. The layout
 * manager, pattern manager and plot settings validator are made on first request, each under its
 * own mutex, and then kept. The application settings are plain members generated from one table,
 * and the font, thread and thumbnail answers read them through their getters.
 */
#include "database/core/OdDbHostAppServices.h"

#include "database/object/OdAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/object/OdDbObject.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontMatcher.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "runtime/threads/OdRxThreadPoolService.h"

ODRX_DEFINE_RTTI(OdDbBaseHostAppServices, OdRxObject, OD_T("OdDbBaseHostAppServices"))
ODRX_DEFINE_RTTI(OdDbHostAppServices, OdDbBaseHostAppServices, OD_T("OdDbHostAppServices"))

void odDbRegisterHostAppServicesClasses() {
  // The parent class is registered before the derived one and removed after it, so the derived
  // class is never registered without its parent.
  OdDbBaseHostAppServices::rxInit();
  OdDbHostAppServices::rxInit();
}

void odDbUnregisterHostAppServicesClasses() {
  OdDbHostAppServices::rxUninit();
  OdDbBaseHostAppServices::rxUninit();
}

OdDbHostAppServices::~OdDbHostAppServices() = default;

namespace {

// The release text, formatted once from the version numbers.
const OdString& releaseText(OdDbHostAppServices& services) {
  // The lambda runs on the first call only, using the services passed then; later calls return the
  // stored text. The format pads the second number to two digits, so 3 and 9 give "3.09" and not
  // "3.9".
  static const OdString text = [&services] {
    OdString formatted;
    formatted.printFormatted(OD_T("%d.%2.2d"), int(services.versionMinorA()), int(services.versionMinorB()));
    return formatted;
  }();
  return text;
}

}  // namespace

namespace {

bool isSeparator(OdChar c) { return c == OD_T('/') || c == OD_T('\\'); }

// A picture named by a drawing is looked for in the current folder only: a rooted name, or one
// with a ".." segment, is cut to its last segment.
OdString pictureNameInsideFolder(const OdString& name) {
  // Expects a name that is not empty, since the first unit is read at once; locateFile rejects
  // empty names before calling.
  const int length = name.getLength();
  bool leaves = isSeparator(name.codeUnitAt(0)) || (length > 1 && name.codeUnitAt(1) == OD_T(':'));
  int segmentStart = 0;
  // Running i up to and including length treats the end of the name as a separator, so a final
  // segment is tested too. In "a/../b.png" the segment from 2 to 4 is "..", which stops the loop
  // and leaves "b.png". A name such as "a..b/c.png" passes unchanged, because only a segment of
  // exactly two dots counts.
  for (int i = 0; i <= length && !leaves; ++i) {
    if (i < length && !isSeparator(name.codeUnitAt(i))) continue;
    leaves = i - segmentStart == 2 && name.codeUnitAt(segmentStart) == OD_T('.') &&
             name.codeUnitAt(segmentStart + 1) == OD_T('.');
    segmentStart = i + 1;
  }
  if (!leaves) return name;
  int last = length;
  while (last > 0 && !isSeparator(name.codeUnitAt(last - 1))) --last;
  const OdString bare = name.substring(last, length - last);
  // The last segment can itself be "..", as in "pics/..", and then nothing usable remains. The
  // empty result makes locateFile report the picture as not found.
  return bare.compareWith(OD_T("..")) == 0 ? OdString() : bare;
}

}  // namespace

OdString OdDbHostAppServices::locateFile(const OdString& fileName, OdDbDatabase*, OdInt32 hint) {
  // A name with a zero unit inside is refused, because code that reads it as a zero-terminated
  // string would see only the part before it.
  if (fileName.isEmpty() || fileName.indexOfChar(OdChar(0)) >= 0) return OdString();
  OdString path = hint == 4 ? pictureNameInsideFolder(fileName) : fileName;
  if (path.isEmpty()) return OdString();
  if (hint == 5) {
    const int dot = path.lastIndexOfChar(OD_T('.'));
    const int slash = path.lastIndexOfChar(OD_T('/')) > path.lastIndexOfChar(OD_T('\\'))
                          ? path.lastIndexOfChar(OD_T('/'))
                          : path.lastIndexOfChar(OD_T('\\'));
    // A dot counts as the start of an extension only after the last separator. "v1.2/site" has its
    // dot at 2 and its slash at 4, so it becomes "v1.2/site.dwg". For a bare "site" neither is
    // found and the two positions are equal, which is why the test is <= and not <.
    if (dot <= slash) path += OD_T(".dwg");
  }
  return isFileReadable(path) ? path : OdString();
}

OdDbHostAppProgressMeter* OdDbHostAppServices::meterObject() {
  // One meter without state serves all callers and lives until the program ends. Callers don't own
  // it, and dropMeterObject therefore has nothing to free.
  static DefProgressMeter silent;
  return &silent;
}

void OdDbHostAppServices::dropMeterObject(OdDbHostAppProgressMeter*) {}

OdString OdDbHostAppServices::productInfoText1() { return OdString(OD_T("Rastova")); }
// Goes through the virtual call, so a host that replaces productInfoText1 changes both answers.
OdString OdDbHostAppServices::productInfoText1Copy() { return productInfoText1(); }
OdString OdDbHostAppServices::productInfoText2() { return OdString(OD_T("The Rastova developers")); }
OdInt32 OdDbHostAppServices::versionMajor() { return 3; }
OdString OdDbHostAppServices::productInfoText3() { return releaseText(*this); }
OdInt32 OdDbHostAppServices::versionMinorA() { return 3; }
OdInt32 OdDbHostAppServices::versionMinorB() { return 9; }

void OdDbHostAppServices::warnWithCode(const OdString& prefix, OdResult code) { warnText(prefix, errorText(code)); }

void OdDbHostAppServices::warnCode(OdResult code) { warnText(OdString(), errorText(code)); }

void OdDbHostAppServices::warnText(const OdString& prefix, const OdString& text) {
  // A warning must not turn into a failure of the work that issued it, so an OdError raised while
  // showing it ends here. Exceptions of other types still pass through, and without system
  // services the text is dropped.
  try {
    if (OdRxSystemServices* services = systemServices()) services->showText(prefix, text);
  } catch (const OdError&) {
    // No run time: nowhere to show it.
  }
}

void OdDbHostAppServices::warnObject(const OdString&) {}

OdString OdDbHostAppServices::errorText(OdResult code) {
  // Both bounds guard the table index. A negative code, or one at or past kResultMessageCount,
  // gets the numbered "Unknown message" text instead.
  if (code >= 0 && code < kResultMessageCount) return OdString(resultMessageTable[code]);
  OdString text;
  text.printFormatted(OD_T("Unknown message (code: %d)"), int(code));
  return text;
}

OdString OdDbHostAppServices::formatCodeMessageArgs(OdResult code, const FormatArg* args, std::size_t count) {
  OdString text;
  // The message itself is the format string, so the arguments must match its placeholders in type
  // and order. The temporary from errorText lives until the call ends, which keeps the c_str()
  // pointer valid.
  text.printFormattedArgs(errorText(code).c_str(), args, count);
  return text;
}

OdRxObjectPtr OdDbHostAppServices::nullObjectA() { return OdRxObjectPtr(); }

void OdDbHostAppServices::entityHook(OdRxObject*) {}

OdString OdDbHostAppServices::trueTypeFontFile(const OdString& faceName, bool bold, bool italic) {
  // The installed fonts stand in for the system's font registry: the file of the face closest to
  // the style, found only for the family itself or a configured alias of it.
  if (faceName.isEmpty()) return OdString();
  const std::u16string face(faceName.c_str(), static_cast<std::size_t>(faceName.getLength()));
  // Bold and italic are reduced to a weight of 700 or 400 and a slant flag; the matcher decides
  // which installed face comes closest.
  std::shared_ptr<FontFace> match = FontMatcher::match(face, 1, bold ? 700 : 400, italic);
  if (!match) return OdString();
  std::vector<OdChar> units;
  // The matcher gives its path in UTF-8, while OdString holds OdChar units. The string is then
  // built from a bare pointer without a length, so it depends on a terminating zero in units.
  utf8ToWide(match->filePath().c_str(), static_cast<int>(match->filePath().size()), units);
  return OdString(units.data());
}

OdString OdDbHostAppServices::fallbackFontName() { return getFONTALT(); }

OdString OdDbHostAppServices::fontMapFilePath() { return OdString(); }

OdString OdDbHostAppServices::mappedFontName(const OdString&, OdInt32) {
  // Kind 3 has no mapping; the others would go through the font map that fontMapFilePath names,
  // and it names none.
  return OdString();
}

OdString OdDbHostAppServices::replacementFont(const OdString& fontName, OdInt32 kind) {
  if (kind == 3 || kind == 4) return OdString();
  // The comparison ignores case: "GDT.SHX" of kind 1 gets no replacement, while the same name of
  // kind 2 gets the fallback font.
  if (kind == 1 &&
      (fontName.compareIgnoringCase(OD_T("gdt")) == 0 || fontName.compareIgnoringCase(OD_T("gdt.shx")) == 0))
    return OdString();
  return fallbackFontName();
}

OdString OdDbHostAppServices::answerUnsupported(int, int, int, int, int) { return OdString(OD_T("*unsupported*")); }

OdRxObjectPtr OdDbHostAppServices::emptyText() { return OdRxObjectPtr(); }

int OdDbHostAppServices::threadCountFor(int kind) {
  const OdInt16 mode = getMtMode();
  // The kinds and the mode bits are crossed: kind 1 needs bit 2 and kind 2 needs bit 1. The
  // initial MtMode of 1 thus lets only kind 2 use more threads, 3 allows both, and any other kind
  // stays at one thread.
  const bool wanted = (kind == 1 && (mode & 2) != 0) || (kind == 2 && (mode & 1) != 0);
  if (!wanted) return 1;
  // The threads are the pool's: without a "ThreadPool" service (the converter registers none) the
  // work stays on the caller's thread.
  OdRxObjectPtr service = systemRegistry()->itemByKey(OD_T("ThreadPool"));
  if (service.isNull()) return 1;
  // Another kind of object under that name throws OdError_NotThatKindOfClass.
  const OdRxThreadPoolServicePtr pool(service.get());
  const OdUInt32 count = pool->regularThreadCount();
  // The result is kept between 1 and 64: a pool of 0 threads gives 1, 8 gives 8 and 200 gives 64.
  // The upper limit is applied while the count is still unsigned, so a huge value can't become
  // negative in the cast.
  return count < 1 ? 1 : static_cast<int>(count < 64 ? count : 64);
}

OdRxClass* OdDbHostAppServices::databaseClassDescriptor() { return OdDbDatabase::desc(); }

OdDbDatabasePtr OdDbHostAppServices::newDatabase(bool createDefault, OdInt32 measurement) {
  // The class comes from a virtual method, so a host can have its own database class created here;
  // the cast below insists that the instance is an OdDbDatabase.
  OdRxClass* databaseClass = databaseClassDescriptor();
  if (!databaseClass) throw OdError(eNotInitializedYet);
  OdRxObjectPtr instance = databaseClass->createInstance();
  OdDbDatabasePtr database = OdDbDatabasePtr::cast(instance);
  if (database.isNull())
    throw OdError_NotThatKindOfClass(instance.isNull() ? nullptr : instance->classDescriptor(), OdDbDatabase::desc());
  // Must come before the default contents are made, since building them can consult the host's
  // settings, such as the one for recomputing dimension blocks.
  database->impl()->setHostAppServices(this);
  if (createDefault) {
    database->createDefaultContents(measurement);
  } else {
    // Without default contents the measurement argument is not used.
    database->impl()->header().DWGCODEPAGE = systemServices()->platformCodePage();
  }
  OdSmartPtr<OdRxEvent> event = findRxEventObject();
  // Having no event object is normal and skips the broadcast. Reactors are told last, so they
  // receive a database that already has its services and its header or contents set.
  if (!event.isNull()) {
    OdSmartPtr<OdRxEventImpl> broadcaster = OdSmartPtr<OdRxEventImpl>::cast(event);
    if (broadcaster.isNull()) throw OdError_NotThatKindOfClass(event->classDescriptor(), OdRxEventImpl::desc());
    broadcaster->notifyDatabaseCreated(database.get());
  }
  return database;
}

// This reader and the two after it answer null instead of throwing, so callers have to test the
// result.
OdRxObjectPtr OdDbHostAppServices::readDrawingFile(const OdString&, bool, bool, OdInt32, const OdString&) {
  return OdRxObjectPtr();
}

OdDbDatabasePtr OdDbHostAppServices::readDrawingStream(OdStreamBuf*, bool, bool, const OdString&) {
  return OdDbDatabasePtr();
}

OdDbDatabasePtr OdDbHostAppServices::recoverDrawing(OdStreamBuf*, OdDbAuditInfo*, const OdString&) {
  return OdDbDatabasePtr();
}

void OdDbHostAppServices::warnTextWithPrefix(const OdString& prefix, const OdError& error) {
  warnText(prefix, error.fullDescription());
}

void OdDbHostAppServices::warnTextOnly(const OdError& error) { warnText(OdString(), error.fullDescription()); }

void OdDbHostAppServices::warnCodeWithObject(const OdString& prefix, OdResult code, const OdDbObjectId& objectId) {
  OdString text = errorText(code);
  if (!objectId.isNull()) {
    text += OD_T("\n");
    // Opening may read the object, and a reader may warn again: a nested warning names the id only.
    static thread_local int depth = 0;
    OdDbObjectPtr object;
    bool opened = false;
    if (depth == 0) {
      // The destructor lowers depth again even when opening throws; otherwise later warnings on
      // this thread would never open their objects. If opening A makes a reader warn about B, that
      // inner call finds depth at 1 and describes B by its id alone. The counter is per thread, so
      // warnings elsewhere are unaffected.
      struct Nesting {
        Nesting() { ++depth; }
        ~Nesting() { --depth; }
      } nesting;
      try {
        opened = objectId.openObject(object) == eOk && !object.isNull();
      } catch (const OdError&) {
        opened = false;
      }
    }
    text += opened ? describeObject(object.get()) : describeObjectId(objectId);
  }
  warnText(prefix, text);
}

void OdDbHostAppServices::warnCodeWithObjectPlain(OdResult code, const OdDbObjectId& objectId) {
  warnCodeWithObject(OdString(), code, objectId);
}

bool OdDbHostAppServices::alwaysTrue() { return true; }

OdRxObjectPtr OdDbHostAppServices::settingsValidatorForPlots() {
  m_validatorLock.lock();
  // Releases the lock on return and also when making the validator throws. In that case
  // m_validator stays null and the next call tries again. The returned pointer is copied before
  // the unlock.
  struct Unlock {
    OdMutex& m;
    ~Unlock() { m.unlock(); }
  } unlock{m_validatorLock};
  if (m_validator.isNull()) m_validator = odDbLayoutHooks().newPlotSettingsValidator();
  return m_validator;
}

#define ODDB_HOST_DEFINE_ACCESSORS(id, T, init, form, check, low, high) \
  T OdDbHostAppServices::get##id() const { return m_##id; }             \
  void OdDbHostAppServices::set##id(OdDbHostArgOf<T> value) { m_##id = value; }
// Expands to one getter and setter pair per table row, for example getCOORDS and setCOORDS. A
// setter applies no range check, so setCOORDS(9) is stored although the table gives 0 to 2; code
// that uses a setting as an index has to check it.
ODDB_HOST_SETTINGS(ODDB_HOST_DEFINE_ACCESSORS)
#undef ODDB_HOST_DEFINE_ACCESSORS

OdInt16 OdDbHostAppServices::getMtMode() const { return m_MtMode; }
void OdDbHostAppServices::setMtMode(OdInt16 value) { m_MtMode = value; }

OdRxObjectPtr OdDbHostAppServices::lazyObjectByClassName(OdRxObjectPtr& member, OdMutex& lock,
                                                         const OdChar* className) {
  struct Guard {
    OdMutex& m;
    explicit Guard(OdMutex& mutex) : m(mutex) { m.lock(); }
    ~Guard() { m.unlock(); }
  } guard(lock);
  // Tested with the lock held, so two threads asking at the same time get the same object and only
  // one is created.
  if (member.isNull()) {
    OdSmartPtr<OdRxDictionary> classes = classDictionary();
    OdRxObjectPtr entry = classes.isNull() ? OdRxObjectPtr() : classes->itemByKey(OdString(className));
    OdSmartPtr<OdRxClass> descriptor = OdSmartPtr<OdRxClass>::cast(entry);
    // Reached both when there is no class dictionary and when it holds no class under that name.
    if (descriptor.isNull()) throw OdError(eNotInitializedYet);
    OdRxObjectPtr made = descriptor->createInstance();
    if (made.isNull() || !made->supportsInterface(descriptor.get()))
      throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), descriptor.get());
    // Stored only after the type check has passed. A failed attempt leaves the member null, so a
    // later call can succeed once the class is registered.
    member = made;
  }
  return member;
}

OdRxObjectPtr OdDbHostAppServices::lazyObjectA() {
  // The manager would be handed these services here; the hatch pattern manager is not built, so
  // only a class registered under its name can answer.
  return lazyObjectByClassName(m_patternManager, m_patternManagerLock, OD_T("OdHatchPatternManager"));
}

bool OdDbHostAppServices::askPassword(const OdString&, bool, OdString&) { return false; }

OdRxObjectPtr OdDbHostAppServices::knownPasswordCache() { return OdRxObjectPtr(); }

OdResult OdDbHostAppServices::disposeObject(OdDbDatabase* database) {
  if (!database) return eInvalidInput;
  return eOk;
}

OdRxObjectPtr OdDbHostAppServices::layoutManager() {
  return lazyObjectByClassName(m_layoutManager, m_layoutManagerLock, OD_T("OdDbLayoutManager"));
}

OdInt32 OdDbHostAppServices::zeroA() { return 0; }

void OdDbHostAppServices::tableLookupPair(OdInt32& width, OdInt32& height) {
  static const OdInt32 sizes[9] = {64, 128, 256, 512, 1024, 1440, 1600, 1920, 2560};
  const OdInt16 index = getTHUMBSIZE();
  // An index outside 0 to 8 falls back to the last entry, 2560, because the setter stores any
  // value. The initial THUMBSIZE of 3 gives 512 for both width and height.
  width = height = sizes[(index < 0 || index > 8) ? 8 : index];
}

OdSmartPtr<OdStreamBuf> OdDbHostAppServices::newUndoStream() { return OdSmartPtr<OdStreamBuf>(); }

OdRxObjectPtr OdDbHostAppServices::pageController() const { return OdRxObjectPtr(); }

void OdDbHostAppServices::noteUndrawnFile(const OdString&, OdInt32, const OdString&) {}

void OdDbHostAppServices::noteUnreadFile(const OdString& fileName, OdInt32 hint, const OdString&,
                                         const OdError& error) {
  // Forwards to the virtual method, so a host that replaces only noteUndrawnFile hears of
  // unreadable files as well; the path found is not passed on.
  noteUndrawnFile(fileName, hint, error.fullDescription());
}

void OdDbHostAppServices::noteUnsearchedFile(const OdString&, OdInt32) {}

void OdDbHostAppServices::noteReferenceDrawn(const OdString&, OdInt32) {}

void OdDbHostAppServices::noteRepair(const OdDbRepairKind& kind, const OdDbRepair& repair) {
  // No lock is taken here, so calls from several threads rely on the report's own note method to
  // keep them apart.
  m_repairReport.note(kind, repair);
}

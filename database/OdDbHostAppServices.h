#pragma once
// What the drawing database asks of its host program: message texts, warnings and settings.
// Objects of it are closed by OdRxObjectImpl or OdStaticRxObject.

#include <cstddef>

#include "database/OdDbObjectId.h"
#include "platform/Format.h"
#include "runtime/OdResult.h"
#include "runtime/OdRxObject.h"
#include "runtime/OdSmartPtr.h"
#include "runtime/OdString.h"

class OdStreamBuf;
class OdDbDatabase;

class OdDbHostAppServices : public OdRxObject {
 public:
  OdDbHostAppServices() = default;

  // The message of the code formatted printf-style with the arguments.
  virtual OdString formatCodeMessageArgs(OdResult code, const FormatArg* args, std::size_t count);
  // The unformatted message of the code.
  virtual OdString errorText(OdResult code);
  // Warnings; this host ignores them.
  virtual void warnObject(const OdString& text);
  virtual void warnCodeWithObjectPlain(OdResult code, const OdDbObjectId& objectId);
  // SAVEROUNDTRIP: whether data older versions cannot hold is parked on save.
  virtual bool saveRoundTrip() const;
  virtual bool recomputeDimBlocksRequired() const;
  // FONTALT.
  virtual OdString fontAlt() const;
  // The stream a new undo recorder writes to; null lets the recorder choose.
  virtual OdSmartPtr<OdStreamBuf> newUndoStream();
  // Object paging is on only with a controller; there is none by default.
  virtual OdRxObjectPtr pageController() const;
  // The path at which a file named by a drawing is found, or empty. Hint 5 is for drawings (".dwg"
  // is added to a name without an extension), 4 for images, 1 for fonts, 0 the default search.
  // This host looks only at the name as given.
  virtual OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint);
  // A database read from the file, or null; this host reads no drawings.
  virtual OdRxObjectPtr readDrawingFile(const OdString& path, bool convert, bool partial, OdInt32 shareMode,
                                        const OdString& password);

  template <class... Args>
  OdString formatCodeMessage(OdResult code, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return formatCodeMessageArgs(code, nullptr, 0);
    } else {
      const FormatArg list[] = {toArg(args)...};
      return formatCodeMessageArgs(code, list, sizeof...(Args));
    }
  }

  // Set through the system variable SAVEROUNDTRIP.
  void setSaveRoundTrip(bool value) { m_saveRoundTrip = value; }
  void setRecomputeDimBlocksRequired(bool value) { m_recomputeDimBlocks = value; }
  void setFontAlt(const OdString& value) { m_fontAlt = value; }

 protected:
  ~OdDbHostAppServices() override = default;

 private:
  template <class T>
  static FormatArg toArg(const T& value) { return FormatArg(value); }
  static FormatArg toArg(const OdString& value) { return FormatArg(value.wideChars()); }

  bool m_saveRoundTrip = true;
  bool m_recomputeDimBlocks = true;
  OdString m_fontAlt;
};

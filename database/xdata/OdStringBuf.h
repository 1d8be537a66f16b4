#pragma once
// Reads a text stream line by line; the encoding comes from the byte-order mark at the start.

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdStringBuf;
using OdStringBufPtr = OdSmartPtr<OdStringBuf>;

class OdStringBuf : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdStringBuf);

  enum Encoding : OdInt32 {
    kNotDetected = 0,
    kSystemCodePage = 1,
    kUtf8 = 2,
    kUtf16LE = 3,
    kUtf16BE = 4,
    kUtf32LE = 5,
    kUtf32BE = 6
  };

  // Created as OdRxObjectImpl<OdStringBuf, OdStringBuf>, holding its first reference.
  static OdStringBufPtr createObject();

  // Takes the stream, detects its encoding, stores and returns it. The stream is left at position 0.
  OdInt32 attachStream(OdStreamBuf* stream);
  OdInt32 encoding() const { return m_encoding; }

  // The next line without its line end; CR LF, LF CR, CR CR and LF LF each count as one line end.
  virtual OdString& readLine(OdString& line);

 protected:
  OdStringBuf() = default;
  ~OdStringBuf() override = default;

 private:
  // One code unit, and a second one for a surrogate pair (0 when none); false when too few bytes remain.
  bool readUnit(OdChar& first, OdChar& second);
  OdUInt32 unitWidth() const;

  OdStreamBufPtr m_stream;
  OdInt32 m_encoding = kNotDetected;
};

#pragma once
// The controller of a DWG file: the section table of the file and the controller's byte texts.

#include "database/filers/OdDbFilerController.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

// Where the sections of an R13 to R15 file lie: one address and size per locator record number
// (0 header variables, 1 classes, 2 object map, 3 to 5 further records; 4 is the template record).
class OdDwgFileSectionsInfo {
 public:
  static constexpr OdUInt32 kSectionCount = 6;
  struct Locator {
    OdUInt32 address = 0;
    OdUInt32 size = 0;
  };
  Locator m_sections[kSectionCount];
};

class OdDwgFileController : public OdDbFilerController, public OdDwgFileSectionsInfo {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgFileController);

  // Added after the operations of the base controller, in this order. Texts are read and written
  // as whole bytes on the controller's raw stream.
  // A signed 16-bit count (negative: OdError 83), then the bytes; the last (a terminating zero)
  // is dropped.
  virtual OdString readShortText();
  // A signed 32-bit count (negative: OdError 83), then the bytes, all kept.
  virtual OdString readLongText();
  virtual void writeShortText(const OdString& text);
  virtual void writeLongText(const OdString& text);

  // The code page the texts are converted in (the database's, once read).
  OdInt32 textCodePage() const { return m_textCodePage; }
  void setTextCodePage(OdInt32 codePage) { m_textCodePage = codePage; }

 protected:
  OdDwgFileController() = default;
  ~OdDwgFileController() override = default;
  // Reads count bytes from the stream after checking that many remain (OdError 46 otherwise).
  void readCheckedBytes(OdArray<OdUInt8>& bytes, OdUInt64 count);
  // The texts of R2007 and later files, in UTF-16 units. A 16-bit count of units with the
  // terminating one (dropped); 0 gives an empty text.
  OdString readWideShortText();
  // A 32-bit byte count; below 2 an empty text, else count/2 units, all kept.
  OdString readWideLongText();

  OdInt32 m_textCodePage = 30;  // ANSI_1252
};

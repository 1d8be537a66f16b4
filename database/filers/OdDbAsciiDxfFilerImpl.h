#pragma once
// ASCII DXF: each item is a group-code line and a value line. The value text is kept as read and
// converted by the reader that asks for it.

#include <string>
#include <string_view>
#include <vector>

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "runtime/strings/OdAnsiString.h"

class OdDbAsciiDxfFilerImpl : public OdDbCommonDxfFilerImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAsciiDxfFilerImpl);

  // A new filer without a controller, with one reference.
  static OdSmartPtr<OdDbAsciiDxfFilerImpl> createObject();

  void seekTo(OdInt64 offset, OdInt32 origin) override;
  int doublePrecision() const override { return m_precision; }
  void setDoublePrecision(int precision) override;
  bool atDataSectionEnd() override;
  bool atNextObjectStart() override;
  bool atXdataStart() override;
  bool isAtSubclassMarker(const OdString& className) override;
  int nextGroupCode() override;
  bool nextRecordGroup(int& code) override;
  int peekRecordHandle(OdObjectHandle& handle, OdUInt64 itemBound) override;
  void replayCurrentItem() override {
    notePushBack(m_groupCode, m_lineCounter, "line");
    m_pending = true;
  }
  bool atSuppliedEnd() const override;

  ODDB_DXF_READ_OPERATIONS(OVERRIDE)
  bool plainValueText(const char*& text, std::size_t& length) override;
  const OdUInt8* binaryChunkBytes(OdUInt32& length) override;
  std::size_t binaryChunkInto(OdUInt8* out, std::size_t limit) override;

  ODDB_DXF_WRITE_OPERATIONS(OVERRIDE)

  OdUInt64 lineNumber() const override { return m_lineCounter; }
  void setLineNumber(OdUInt64 line) override { m_lineCounter = line; }

  // The current value as narrow text, caret escapes undone.
  void readAnsiString(OdAnsiString& value);
  void writeAnsiString(int groupCode, const OdAnsiString& value);

  // The current value line as read (no decoding); valid until the next item is read.
  std::string_view valueText() const { return m_val; }

  // The text of a real in the real and the vector forms (without the line end).
  static std::string formatReal(double value, int precision);
  static std::string formatVector(double value);

 protected:
  OdDbAsciiDxfFilerImpl();
  ~OdDbAsciiDxfFilerImpl() override;

 private:
  // Reads the next item (comments skipped) and marks it pending.
  void readItem();
  // readItem for the items its vector step leaves: those of a long value line, whose code has been
  // read, and any other.
  [[gnu::noinline]] void readLongItem(OdInt32 code, const char* text);
  [[gnu::noinline]] void readOtherItem();
  // Takes an item found in the read buffer, its value line ending before next.
  void takeBufferedItem(OdInt32 code, std::string_view value, const char* next);
  // readItem for an item that lies whole in the buffer; false, with nothing taken, for any other.
  bool readItemInBuffer();
  // readItem for any other item: line by line, across buffer refills.
  void readItemByLines();
  // Names the current group as one the end of the stream cut short: its value without the line end
  // (valueEnd says so), or its code without a value (valueEnd null).
  void noteCutGroup(const char* valueEnd, bool ofTheRecord);
  // Reads one line, at most limit bytes (0: no limit); OdError 46 at the end of the stream. The line
  // is answered in place in the read buffer when it lies there whole, else gathered into spill; it
  // stays valid until the buffer is refilled.
  std::string_view readLine(std::string& spill, std::size_t limit);
  int peekCode() {
    if (!m_pending) readItem();
    return m_groupCode;
  }
  // Sets how far from the value's start bytes may be read (not all of them the value's).
  void noteReadable();
  double realValue() const {
    const double value = parsedReal();
    noteReal(m_groupCode, value);
    return value;
  }
  double parsedReal() const;
  // realValue for the texts its quick conversion leaves; number is cleared when the text holds none.
  [[gnu::noinline]] static double fullReal(const char* p, const char* e, bool& number, const char*& stop);
  // A value that is not the number it is read as: a real with more than blanks after it at p, an
  // integer whose digits start at digits and stop at p, short of the value's end or with none. Named
  // to the load (with what it was read as) where the item's code holds a number of that kind.
  [[gnu::noinline]] void checkRealEnd(const char* p, const char* e, double value) const;
  // integerValue for texts of 19 digits and more, digits on from p still to be read into v: what 64
  // bits hold is read, anything beyond as the largest signed value of its sign, named to the load.
  [[gnu::noinline]] OdInt64 integerBeyond(const char* digits, const char* p, const char* e, OdUInt64 v,
                                          bool negative) const;
  [[gnu::noinline]] void noteIntegerText(const char* digits, const char* p, const char* e, OdInt64 value) const;
  void noteValueInOtherForm(std::string_view readAs) const;
  // The value holds nothing but blanks.
  bool valueIsBlank() const;
  OdInt64 integerValue() const;
  void writeCodeLine(int groupCode);
  void writeValueLine(const char* text, std::size_t length);
  void writeEncodedText(int groupCode, const char* bytes, std::size_t length, int codePage);
  double zeroThreshold(int precision) const;

  OdAnsiString m_escaped;
  bool m_pending = false;
  OdUInt64 m_lineCounter = 0;
  OdInt32 m_groupCode = 0;  // 32 bits: five-digit codes above 32767 stay as written
  std::string_view m_val;  // the current value line
  const char* m_readable = nullptr;  // the end of the bytes that may be read from m_val on
  int m_valuePlain = -1;  // whether m_val reads the same in every encoding; -1 not asked yet
  std::string m_value;  // value lines that cross the end of the read buffer
  std::string m_codeLine;
  bool m_lineUnended = false;  // the last line read was ended by the end of the stream
  int m_precision = 16;
  double m_threshold = 5e-17;
  std::vector<OdChar> m_wide;
  // The short plain names read last under the codes 6, 7 and 8.
  static constexpr unsigned kRecentTexts = 3;
  static constexpr std::size_t kRecentTextLimit = 255;
  OdString m_recentTexts[kRecentTexts];
  std::vector<char> m_narrow;
  std::vector<OdUInt8> m_chunkBytes;  // the last chunk binaryChunkBytes decoded
};

using OdDbAsciiDxfFilerImplPtr = OdSmartPtr<OdDbAsciiDxfFilerImpl>;

// A new ASCII filer with one reference; the caller attaches the controller.
OdDbDxfFilerPtr newAsciiDxfFiler();
// Copies items from the source until the target is at the start of the next object.
void copyItemsToObjectEnd(OdDbDxfFiler* target, OdDbDxfFiler* source);

#pragma once
// Input from the user of a command.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

// Raised by a prompt when the user answers with one of its keywords instead of a value.
class OdEdKeyword {
 public:
  OdEdKeyword(int index, const OdString& keyword) : m_index(index), m_keyword(keyword) {}
  int keywordIndex() const { return m_index; }
  const OdString& keyword() const { return m_keyword; }

 private:
  int m_index;
  OdString m_keyword;
};

class OdEdUserIO : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdUserIO);

  // Virtual operations in their fixed order. A cancelled prompt raises; a keyword answer to a
  // value prompt raises OdEdKeyword.
  virtual OdString getFilePath(const OdString& prompt, int options, const OdString& dialogCaption,
                               const OdString& defaultExtension, const OdString& fileName, const OdString& filter,
                               const OdString& keywords) = 0;
  virtual OdString getString(const OdString& prompt, int options, const OdString& defaultValue,
                             const OdString& keywords) = 0;
  virtual double getReal(const OdString& prompt, int options, double defaultValue, const OdString& keywords) = 0;
  virtual int getInt(const OdString& prompt, int options, int defaultValue, const OdString& keywords) = 0;
  // The index of the chosen keyword.
  virtual int getKeyword(const OdString& prompt, const OdString& keywords, int defaultIndex, int options) = 0;
  virtual void putString(const OdString& text) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdEdUserIO, OdRxObject, OD_T("OdEdUserIO"))

using OdEdUserIOPtr = OdSmartPtr<OdEdUserIO>;

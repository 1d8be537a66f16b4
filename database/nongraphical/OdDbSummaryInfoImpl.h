/*
 * Keeps a drawing's summary texts, a list of custom key and value pairs and a pointer to the
 * owning database as plain members. The text accessors read or assign one member each and check
 * nothing, while the custom pairs are reached either by key, through a search for the first match,
 * or by index.
 */
#pragma once
// The one implementation of the summary information.

#include <utility>

#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "runtime/containers/OdArray.h"

class OdDbSummaryInfoImpl : public OdDbDatabaseSummaryInfo {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSummaryInfoImpl);

  // A new reference-counted object with empty texts, no pairs and no database.
  static OdDbDatabaseSummaryInfoPtr createObject();

  void copyContentsFrom(const OdRxObject* source) override;

  OdString title() const override { return m_title; }
  void setTitle(const OdString& text) override { m_title = text; }
  OdString subject() const override { return m_subject; }
  void setSubject(const OdString& text) override { m_subject = text; }
  OdString author() const override { return m_author; }
  void setAuthor(const OdString& text) override { m_author = text; }
  OdString keywords() const override { return m_keywords; }
  void setKeywords(const OdString& text) override { m_keywords = text; }
  OdString comments() const override { return m_comments; }
  void setComments(const OdString& text) override { m_comments = text; }
  OdString lastSavedBy() const override { return m_lastSavedBy; }
  void setLastSavedBy(const OdString& text) override { m_lastSavedBy = text; }
  OdString revisionNumber() const override { return m_revisionNumber; }
  void setRevisionNumber(const OdString& text) override { m_revisionNumber = text; }
  OdString hyperlinkBase() const override { return m_hyperlinkBase; }
  void setHyperlinkBase(const OdString& text) override { m_hyperlinkBase = text; }
  // The count and the indexes are signed, which lets findKey answer -1 for a missing key.
  OdInt32 customCount() const override;
  void addCustom(const OdString& key, const OdString& value) override;
  bool removeCustom(const OdString& key) override;
  void removeCustomAt(OdInt32 index) override;
  bool customValue(const OdString& key, OdString& value) const override;
  void customAt(OdInt32 index, OdString& key, OdString& value) const override;
  void setCustomValue(const OdString& key, const OdString& value) override;
  void setCustomAt(OdInt32 index, const OdString& key, const OdString& value) override;
  OdDbDatabase* ownerDatabase() const override { return m_database; }
  // Stores the bare pointer and takes no reference. The caller has to keep the database alive, or
  // set null here before it goes, because ownerDatabase hands the pointer back unchecked.
  void setOwnerDatabase(OdDbDatabase* database) override { m_database = database; }

 protected:
  // Protected, so outside code gets its instances from createObject and cannot declare one on the
  // stack.
  OdDbSummaryInfoImpl() = default;

 private:
  // An array element, not a map entry: pairs have a position, and nothing in the type stops two of
  // them from sharing a key.
  struct CustomPair {
    OdString key;
    OdString value;
  };
  // Index of the first pair with the key, or -1.
  OdInt32 findKey(const OdString& key) const;
  void checkIndex(OdInt32 index) const;

  OdString m_title;
  OdString m_subject;
  OdString m_author;
  OdString m_keywords;
  OdString m_comments;
  OdString m_lastSavedBy;
  OdString m_revisionNumber;
  OdString m_hyperlinkBase;
  OdArray<CustomPair> m_custom;
  OdDbDatabase* m_database = nullptr;  // not reference counted
};

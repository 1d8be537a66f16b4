#pragma once
// The registration of one outside file of a record (a font, an attached drawing, an image, a plot
// configuration) with the file dependency manager of the record's database.

#include <atomic>
#include <memory>

#include "runtime/threads/OdMutex.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

// A file name worked out only when first asked for, and then once: finding a TrueType font's file
// means reading the whole font configuration, which a load that never asks should not pay for.
class OdDbDeferredFileName {
 public:
  virtual ~OdDbDeferredFileName() = default;
  // The name, found on the first call (from any thread).
  const OdString& name();
  // False when the name is known not to be empty without finding it.
  virtual bool mayBeEmpty() const = 0;

 protected:
  virtual OdString findName() = 0;

 private:
  OdMutex m_lock;
  std::atomic<bool> m_found{false};
  OdString m_name;
};

using OdDbDeferredFileNamePtr = std::shared_ptr<OdDbDeferredFileName>;

class OdDbFileDependencyLink {
 public:
  explicit OdDbFileDependencyLink(const OdString& feature) : m_feature(feature) {}

  // Takes a new file name. Outside a file read (fromFile false) the manager is not touched and the
  // link counts as registered; from a file without a database the registered state stays;
  // otherwise the old name is released from the manager and the new one added.
  void replaceFileName(const OdString& newName, OdDbDatabase* database, bool fromFile);
  // replaceFileName from a file with a name found only when someone asks: the link, or the
  // manager, which keeps the change in its place among the others until it answers anything.
  // Without a database or a manager the name is found at once.
  void replaceFileNameDeferred(const OdDbDeferredFileNamePtr& newName, OdDbDatabase* database);
  // When not registered and the name is not empty, adds the entry and becomes registered.
  void registerWith(OdDbDatabase* database);
  // With a database and a name: remove releases the entry, else it is added again.
  void setRegistered(bool remove, OdDbDatabase* database);

  bool isRegistered() const;
  const OdString& fileName() const { return m_deferred ? m_deferred->name() : m_fileName; }
  const OdString& feature() const { return m_feature; }

 private:
  // Takes the deferred name as the link's own, as replaceFileName would have left it.
  void settle();

  OdUInt8 m_registered = 0;
  OdString m_fileName;
  OdString m_feature;
  // While set, the name and registered state are those replaceFileName with it would have left,
  // and m_fileName and m_registered are the ones before it.
  OdDbDeferredFileNamePtr m_deferred;
};

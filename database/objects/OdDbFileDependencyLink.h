#pragma once
// The registration of one outside file of a record (a font, an attached drawing, an image, a plot
// configuration) with the file dependency manager of the record's database.

#include "runtime/OdString.h"

class OdDbDatabase;

class OdDbFileDependencyLink {
 public:
  explicit OdDbFileDependencyLink(const OdString& feature) : m_feature(feature) {}

  // Takes a new file name. Outside a file read (fromFile false) the manager is not touched and the
  // link counts as registered; from a file without a database the registered state stays;
  // otherwise the old name is released from the manager and the new one added.
  void replaceFileName(const OdString& newName, OdDbDatabase* database, bool fromFile);
  // When not registered and the name is not empty, adds the entry and becomes registered.
  void registerWith(OdDbDatabase* database);
  // With a database and a name: remove releases the entry, else it is added again.
  void setRegistered(bool remove, OdDbDatabase* database);

  bool isRegistered() const { return m_registered != 0; }
  const OdString& fileName() const { return m_fileName; }
  const OdString& feature() const { return m_feature; }

 private:
  OdUInt8 m_registered = 0;
  OdString m_fileName;
  OdString m_feature;
};

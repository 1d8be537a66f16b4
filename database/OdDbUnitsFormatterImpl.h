#pragma once
// The units formatter that every database keeps: it formats with the database's own unit settings,
// so it only needs to know its database.

class OdDbDatabase;

class OdDbUnitsFormatterImpl {
 public:
  OdDbUnitsFormatterImpl() = default;
  OdDbUnitsFormatterImpl(const OdDbUnitsFormatterImpl&) = delete;
  OdDbUnitsFormatterImpl& operator=(const OdDbUnitsFormatterImpl&) = delete;

  void setDatabase(OdDbDatabase* database) noexcept { m_database = database; }
  OdDbDatabase* database() const noexcept { return m_database; }

 private:
  OdDbDatabase* m_database = nullptr;
};

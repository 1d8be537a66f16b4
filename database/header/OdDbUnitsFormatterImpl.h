#pragma once
// The units formatter that every database keeps: it formats with the database's own unit settings,
// so it only needs to know its database. It lives inside the database and is not reference
// counted.

#include "database/header/OdDbUnitsFormatter.h"
#include "runtime/containers/OdSharedPtr.h"

class OdDbDatabase;

class OdDbUnitsFormatterImpl : public OdDbUnitsFormatter {
 public:
  OdDbUnitsFormatterImpl() = default;
  ~OdDbUnitsFormatterImpl() override = default;
  OdDbUnitsFormatterImpl(const OdDbUnitsFormatterImpl&) = delete;
  OdDbUnitsFormatterImpl& operator=(const OdDbUnitsFormatterImpl&) = delete;

  void setDatabase(OdDbDatabase* database) noexcept { m_database = database; }
  OdDbDatabase* database() const noexcept { return m_database; }

  // Owned by the database: counting does nothing.
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 referenceCount() const override { return 1; }
  // Answers itself for its own class and for OdDbUnitsFormatter.
  OdRxObject* queryInterface(const OdRxClass* asked) const override;

  OdString colorToText(OdUInt32 rawColor) const override;
  // A new shared colour (use count 1); OdError 5 for bad text.
  OdSharedPtr<OdCmColor> textToColor(const OdString& text) const override;
  OdString distanceToText(double value) const override;
  double textToDistance(const OdString& text) const override;
  OdString angleToText(double radians) const override;
  double textToAngle(const OdString& text) const override;
  double angleToUserBase(double angle) const override;
  double angleFromUserBase(double angle) const override;
  OdString pointToText(const OdGePoint3d& point) const override;
  OdGePoint3d textToPoint(const OdString& text) const override;
  // Through the UCS of UCSORG, UCSXDIR and UCSYDIR.
  OdGePoint3d worldToUcsPoint(const OdGePoint3d& point) const override;
  OdGePoint3d ucsToWorldPoint(const OdGePoint3d& point) const override;

 private:
  OdDbDatabase* m_database = nullptr;
};

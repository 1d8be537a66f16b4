#pragma once
// The DIESEL string-expression language: "$(name,arg,...)" calls whose values are all text. The
// evaluator reaches the drawing only through a service: system variables, environment variables and
// the units settings.

#include <vector>

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;

class OdDieselService {
 public:
  virtual ~OdDieselService() = default;
  virtual bool getVariable(const OdString& name, OdString& value) = 0;
  // Each output that is given: AUNITS, AUPREC, LUNITS, LUPREC, DIMZIN (low byte), UNITMODE.
  virtual void getUnitsSettings(int* angularUnits, int* angularPrecision, int* linearUnits, int* linearPrecision,
                                int* zeroSuppression, int* unitMode) = 0;
  virtual bool getEnvironment(const OdString& name, OdString& value) = 0;
};

// The service of one database. Environment variables are read only when their names are on the
// process-wide allow-list, which is empty unless the host fills it, so that a picture never shows
// the converting machine's environment.
class OdDbDieselServiceImpl : public OdDieselService {
 public:
  explicit OdDbDieselServiceImpl(OdDbDatabase* database) : m_database(database) {}
  bool getVariable(const OdString& name, OdString& value) override;
  void getUnitsSettings(int* angularUnits, int* angularPrecision, int* linearUnits, int* linearPrecision,
                        int* zeroSuppression, int* unitMode) override;
  bool getEnvironment(const OdString& name, OdString& value) override;

  static void setEnvironmentAllowList(const std::vector<OdString>& names);

 private:
  OdDbDatabase* m_database;
};

// The whole text evaluated into result: 0 when all of it was evaluated, -1 when it ended inside a
// quoted stretch, otherwise the number of characters read before evaluation stopped. Every failure
// is reported in the result text (" $(NAME)?? ", " $(NAME,??) ", " $(++)", "$?").
int evaluateDieselText(const OdString& text, OdString& result, OdDieselService* service);
int evaluateDieselForDatabase(const OdString& text, OdString& result, OdDbDatabase* database);

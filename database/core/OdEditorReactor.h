#pragma once
// The editor's event listener: hears of system variables about to change and changed.

#include "database/core/OdRxEventReactor.h"

class OdString;

class OdEditorReactor : public OdRxEventReactor {
 public:
  ODRX_DECLARE_MEMBERS(OdEditorReactor);

  // In this order: the changed notice, then the about-to-change notice.
  virtual void onSysvarChanged(OdDbDatabase* database, const OdString& name) {
    (void)database;
    (void)name;
  }
  virtual void onSysvarAboutToChange(OdDbDatabase* database, const OdString& name) {
    (void)database;
    (void)name;
  }
};

using OdEditorReactorPtr = OdSmartPtr<OdEditorReactor>;

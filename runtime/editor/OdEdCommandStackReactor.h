#pragma once
// Observer of the command stack: commands added, removed and run.

#include "runtime/editor/OdEdCommand.h"

class OdEdCommandStackReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdCommandStackReactor);

  // Virtual operations in their fixed order; the defaults do nothing.
  virtual void noteCommandAdded(OdEdCommand* command);
  virtual void noteCommandRemoving(OdEdCommand* command);
  virtual void noteCommandStarting(OdEdCommand* command, OdEdCommandContext* context);
  virtual void noteCommandFinished(OdEdCommand* command, OdEdCommandContext* context);
  virtual void noteCommandCancelled(OdEdCommand* command, OdEdCommandContext* context);
  virtual void noteCommandFailed(OdEdCommand* command, OdEdCommandContext* context);
  // A command for a name that no group has, or null.
  virtual OdEdCommandPtr resolveUnknownCommand(const OdString& name, OdEdCommandContext* context);
};

using OdEdCommandStackReactorPtr = OdSmartPtr<OdEdCommandStackReactor>;

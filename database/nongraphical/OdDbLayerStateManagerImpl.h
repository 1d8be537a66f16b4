#pragma once
// The state behind a layer state manager.

#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbLayerStateManagerReactor;

class OdDbLayerStateManagerImpl {
 public:
  OdArray<OdDbLayerStateManagerReactor*> m_reactors;  // no references held
  OdDbDatabase* m_pDatabase = nullptr;  // not counted
  OdString m_text;
};

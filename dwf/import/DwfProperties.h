#pragma once
// The property set of one import: what the caller sets before it runs and what it finds.

#include "database/core/OdDbDatabase.h"
#include "runtime/rx/OdRxDispatchImpl.h"
#include "runtime/streams/OdStreamBuf.h"

namespace TD_DWF_IMPORT {

class DwfProperties : public OdRxDispatchImpl<OdRxDictionary> {
 public:
  DwfProperties();

  OdRxDictionaryPtr propertyMap() const override;
  // Fills a new map with one descriptor per property, in the order of the fields below.
  static void populatePropertyMap(OdRxDictionary* map);

  OdString m_DwfPath;
  OdString m_Password;
  double m_PaperWidth = 297.0;
  double m_PaperHeight = 210.0;
  OdDbDatabasePtr m_Database;
  OdInt32 m_Background = -1;
  bool m_PreserveColorIndices = true;
  OdInt32 m_LayoutNumber = -1;
  bool m_ImportW3d = true;
  OdSmartPtr<OdStreamBuf> m_Stream;
  bool m_UseStableImageNames = true;
  bool m_ProcessGradients = true;
};

// The heap form; its reference count starts at 1.
OdRxDictionaryPtr newDwfProperties();

}  // namespace TD_DWF_IMPORT

#pragma once
// A multileader's data for one annotation scale: a whole annotation context (content, roots,
// leader lines and plane) at that scale.

#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "mleader/OdDbMLeaderImpl.h"

class OdDbMLeaderObjectContextData : public OdDbAnnotScaleObjectContextData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbMLeaderObjectContextData);

  static OdSmartPtr<OdDbMLeaderObjectContextData> createObject();

  OdDbMLeaderAnnotContextImpl& context() { return m_context; }
  const OdDbMLeaderAnnotContextImpl& context() const { return m_context; }

  void readDwgRecordFields(OdDbDwgFiler* filer) override;
  void writeDwgRecordFields(OdDbDwgFiler* filer) const override;
  // The record's groups come unwrapped, up to the end of the data section.
  void readDxfRecordFields(OdDbDxfFiler* filer) override;
  void writeDxfRecordFields(OdDbDxfFiler* filer) const override;

  // A record of the same class is copied whole; a multileader gives its whole annotation context;
  // anything else is passed over.
  void copyContentsFrom(const OdRxObject* source) override;
  OdDbObjectContextDataPtr duplicate() const override;
  void copyRecordFrom(const OdDbObjectContextData& source) override;

 private:
  // The cached drawing-side context data stays the multileader's; only the geometry is the record's.
  mutable OdDbMLeaderAnnotContextImpl m_context;
};

using OdDbMLeaderObjectContextDataPtr = OdSmartPtr<OdDbMLeaderObjectContextData>;

// The object context extension of multileaders: a scale's record holds the whole context of the
// multileader as it is now.
class OdDbObjectContextMLeaderPE : public OdDbObjectContextPE {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextMLeaderPE);
  OdDbObjectContextDataPtr createContextData(const OdDbObject* object, const OdDbObjectContext* context) const override;
};

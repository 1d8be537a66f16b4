/*
 * Declares the stateless layer extension, whose single shared instance serves all layer records;
 * the setters are const because they change the record passed in, not this object.
 */
#pragma once
// The layer record class's answers to graphics code.

#include "bridge/pe/OdDbBaseLayerPE.h"

class OdDbBaseLayerPEImpl : public OdDbBaseLayerPE {
 public:
  static OdDbBaseLayerPEImpl& instance();

  OdString layerName(const OdRxObject* layer) const override;
  bool isLayerOff(const OdRxObject* layer) const override;
  bool isLayerFrozen(const OdRxObject* layer) const override;
  void setLayerOff(OdRxObject* layer, bool off) const override;
  void setLayerFrozen(OdRxObject* layer, bool frozen) const override;
  bool layerLinetypeData(const OdRxObject* layer, OdGiLinetypeDashes& linetype) const override;
};

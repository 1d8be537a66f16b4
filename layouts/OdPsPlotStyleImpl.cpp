/*
 * Creates plot styles as reference-counted objects through OdRxObjectImpl and returns them in a
 * smart pointer.
 */
#include "layouts/OdPsPlotStyleImpl.h"

#include "runtime/rx/OdRxObjectImpl.h"

OdSmartPtr<OdPsPlotStyleImpl> OdPsPlotStyleImpl::createStyle() {
  return OdRxObjectImpl<OdPsPlotStyleImpl>::createObject();
}

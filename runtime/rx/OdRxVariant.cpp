#include "runtime/rx/OdRxVariant.h"

#include "runtime/rx/OdRxObjectImpl.h"

OdSmartPtr<OdRxVariant> OdRxVariant::createObject() { return OdRxObjectImpl<OdRxVariant>::createObject(); }

OdRxVariantPtr& OdRxVariantPtr::initInt32(OdInt32 value) {
  *this = OdRxVariant::createObject();
  (*this)->setInt32(value);
  return *this;
}

OdRxVariantPtr& OdRxVariantPtr::initBool(bool value) {
  *this = OdRxVariant::createObject();
  (*this)->setBool(value);
  return *this;
}

OdRxVariantPtr& OdRxVariantPtr::initDouble(double value) {
  *this = OdRxVariant::createObject();
  (*this)->assignDouble(value);
  return *this;
}

OdRxVariantPtr& OdRxVariantPtr::initString(const OdString& value) {
  *this = OdRxVariant::createObject();
  (*this)->setString(value);
  return *this;
}

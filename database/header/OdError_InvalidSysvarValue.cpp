#include "database/header/OdError_InvalidSysvarValue.h"

#include "database/xdata/OdDxfGroupCodes.h"
#include "database/header/OdInvalidSysvarValueErrCtx.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

namespace {

// The message of a code over its arguments: the system services' formatter when they run, else the
// message table itself.
template <typename... Args>
OdString formatMessage(OdResult code, Args... args) {
  if (OdRxSystemServices* services = systemServices()) return services->formatErrorMessageVarargs(code, args...);
  struct Holder {
    static OdString run(OdResult c, ...) {
      va_list list;
      // Its underlying type is int32_t, the promoted argument's: va_start reads it as it was passed.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
      va_start(list, c);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
      OdString text = formatResultMessage(c, &list);
      va_end(list);
      return text;
    }
  };
  return Holder::run(code, args...);
}

int valueTypeOf(const OdSmartPtr<OdResBuf>& buffer) {
  return buffer.isNull() ? OdDxfCode::kUnknown : dxfGroupCodeValueType(buffer->typeCode());
}

bool isIntegerType(int type) {
  return type == OdDxfCode::kInteger8 || type == OdDxfCode::kInteger16 || type == OdDxfCode::kInteger32;
}

bool isRealType(int type) { return type == OdDxfCode::kDouble || type == OdDxfCode::kAngle; }

OdInt32 integerOf(const OdSmartPtr<OdResBuf>& buffer) {
  switch (valueTypeOf(buffer)) {
    case OdDxfCode::kInteger8: return buffer->int8Value();
    case OdDxfCode::kInteger16: return buffer->int16Value();
    case OdDxfCode::kInteger32: return buffer->int32Value();
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: return static_cast<OdInt32>(buffer->doubleValue());
    default: return 0;
  }
}

double realOf(const OdSmartPtr<OdResBuf>& buffer) {
  const int type = valueTypeOf(buffer);
  if (isRealType(type)) return buffer->doubleValue();
  if (isIntegerType(type)) return integerOf(buffer);
  return 0.0;
}

}  // namespace

OdInvalidSysvarValueErrCtx::OdInvalidSysvarValueErrCtx(const OdString& name, const OdSmartPtr<OdResBuf>& lowest,
                                                       const OdSmartPtr<OdResBuf>& highest)
    : m_name(name), m_lowest(lowest), m_highest(highest) {}

OdInvalidSysvarValueErrCtx::OdInvalidSysvarValueErrCtx(const OdString& name, OdInt32 minimum, OdInt32 maximum)
    : m_name(name), m_lowest(OdResBuf::newWithInt32(5010, minimum)), m_highest(OdResBuf::newWithInt32(5010, maximum)) {}

OdInvalidSysvarValueErrCtx::OdInvalidSysvarValueErrCtx(const OdString& name, double low, double high)
    : m_name(name), m_lowest(OdResBuf::newWithDouble(5001, low)), m_highest(OdResBuf::newWithDouble(5001, high)) {}

OdInvalidSysvarValueErrCtx::~OdInvalidSysvarValueErrCtx() = default;

OdString OdInvalidSysvarValueErrCtx::errorText() const {
  const int type = valueTypeOf(m_lowest);
  if (isRealType(type)) return formatMessage(eMsgRequiresARealBetweenGAndG, realOf(m_lowest), realOf(m_highest));
  if (isIntegerType(type)) {
    const OdInt32 lowest = integerOf(m_lowest);
    const OdInt32 highest = integerOf(m_highest);
    // In 64 bits: the largest minimum must not wrap into "or".
    if (static_cast<OdInt64>(highest) == static_cast<OdInt64>(lowest) + 1)
      return formatMessage(eMsgRequiresDOrDOnly, int(lowest), int(highest));
    return formatMessage(eMsgRequiresAnIntegerBetweenDAndD, int(lowest), int(highest));
  }
  return formatMessage(eInvalidInput);
}

OdResult OdInvalidSysvarValueErrCtx::resultCode() const { return eInvalidInput; }

bool OdInvalidSysvarValueErrCtx::isRealRange() const { return isRealType(valueTypeOf(m_lowest)); }
OdInt32 OdInvalidSysvarValueErrCtx::minimum() const { return integerOf(m_lowest); }
OdInt32 OdInvalidSysvarValueErrCtx::maximum() const { return integerOf(m_highest); }
double OdInvalidSysvarValueErrCtx::low() const { return realOf(m_lowest); }
double OdInvalidSysvarValueErrCtx::high() const { return realOf(m_highest); }

OdInvalidSysvarValueDefErrCtx::OdInvalidSysvarValueDefErrCtx(const OdString& name)
    : OdInvalidSysvarValueErrCtx(name, OdSmartPtr<OdResBuf>(), OdSmartPtr<OdResBuf>()) {}

OdString OdInvalidSysvarValueDefErrCtx::errorText() const {
  return formatMessage(eMsgCannotSetSToThatValue, name().wideChars());
}

OdErrorContextUnknownSysvar::OdErrorContextUnknownSysvar(const OdString& name) : m_name(name) {}

OdString OdErrorContextUnknownSysvar::errorText() const {
  return formatMessage(eMsgUnknownSystemVariableLs, m_name.wideChars());
}

OdResult OdErrorContextUnknownSysvar::resultCode() const { return eInvalidInput; }

OdError_InvalidSysvarValue::OdError_InvalidSysvarValue(const OdSmartPtr<OdErrorContext>& context) : OdError(context) {}

OdError_UnknownSysvar::OdError_UnknownSysvar(const OdSmartPtr<OdErrorContext>& context) : OdError(context) {}

OdError_InvalidSysvarValue makeSysvarRangeErrorInt(const OdString& name, OdInt32 minimum, OdInt32 maximum) {
  return OdError_InvalidSysvarValue(
      OdErrorContextPtr(OdRxObjectImpl<OdInvalidSysvarValueErrCtx>::createObject(name, minimum, maximum)));
}

OdError_InvalidSysvarValue makeSysvarRangeErrorReal(const OdString& name, double low, double high) {
  return OdError_InvalidSysvarValue(
      OdErrorContextPtr(OdRxObjectImpl<OdInvalidSysvarValueErrCtx>::createObject(name, low, high)));
}

OdError_InvalidSysvarValue makeInvalidSysvarError(const OdString& name) {
  return OdError_InvalidSysvarValue(
      OdErrorContextPtr(OdRxObjectImpl<OdInvalidSysvarValueDefErrCtx>::createObject(name)));
}

OdError_UnknownSysvar makeUnknownSysvarError(const OdString& name) {
  return OdError_UnknownSysvar(OdErrorContextPtr(OdRxObjectImpl<OdErrorContextUnknownSysvar>::createObject(name)));
}

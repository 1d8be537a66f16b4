/*
 * Chains error contexts by holding the previous one through a smart pointer.
 */
#include "runtime/errors/OdErrorContext.h"

OdErrorContext::OdErrorContext() = default;

OdErrorContext::~OdErrorContext() = default;

void OdErrorContext::setPreviousContext(const OdSmartPtr<OdErrorContext>& previous) { m_previous = previous; }

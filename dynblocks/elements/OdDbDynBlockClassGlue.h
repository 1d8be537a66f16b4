#pragma once
// Registration of the dynamic-block classes: every class with a record name belongs to the
// application "ObjectDBX Classes"; abstract classes register a constructor that makes nothing.

#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

OdRxObjectPtr odDbDynBlockNoInstance();

// clang-format off
#define ODDYN_DEFINE_REGISTRATION(Name, Parent, ClassName, Constructor, Version, Maintenance, ProxyFlags, DxfName, \
                                  CustomFlags)                                                                    \
  void Name::rxInit() {                                                                                           \
    rxInitCheck(g_classDesc);                                                                                     \
    const OdChar* const dxfName = DxfName;                                                                        \
    g_classDesc = createClassDescriptor(ClassName, Parent::desc(), Constructor, Version, Maintenance, ProxyFlags,  \
                                        dxfName, dxfName[0] ? OD_T("ObjectDBX Classes") : OD_T(""), CustomFlags); \
  }                                                                                                               \
  void Name::rxUninit() {                                                                                         \
    rxUninitCheck(g_classDesc);                                                                                   \
    retireClassDescriptor(g_classDesc);                                                                           \
    g_classDesc = nullptr;                                                                                        \
  }
// clang-format on

// A concrete element class of drawing version 25, maintenance 55.
#define ODDYN_DEFINE_ELEMENT_REGISTRATION(Name, Parent, ClassName, DxfName) \
  ODDYN_DEFINE_REGISTRATION(Name, Parent, ClassName, Name::newPairedObject, 25, 55, 1153, DxfName, 0)

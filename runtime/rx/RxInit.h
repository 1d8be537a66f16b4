#pragma once
// Start-up and shutdown of the object run time, and the accessors of the system registry.

#include "runtime/containers/OdSmartPtr.h"

class OdString;
class OdRxObject;
class OdRxDictionary;
class OdRxDynamicLinker;
class OdRxSystemServices;

// True when it started the run time, false when it was already up (nested starts are counted).
bool startObjectRuntime(OdRxSystemServices* services);
// Only the outermost stop tears down; throws while a module is still referenced.
void stopObjectRuntime();

// These throw OdError 254 when the run time is not started. No reference is added.
OdRxDynamicLinker* dynamicLinker();
OdRxDictionary* systemRegistry();
OdRxSystemServices* systemServices();
// Whether the system services can open the file for reading; false before the run time starts.
bool isFileReadable(const OdString& path);

// Registry entries as dictionaries (null when the entry is not one); 254 when not started.
OdSmartPtr<OdRxDictionary> classDictionary();
OdSmartPtr<OdRxDictionary> serviceDictionary();

// A new object of the OdRxDictionary class.
OdSmartPtr<OdRxDictionary> makeDictionaryObject();
// A new object of the class registered under that name, or null.
OdRxObjectPtr createObjectByClassName(const OdString& className);

// The name under which text styles look up the font service: "OdDbFontServices" while the run
// time is up.
extern OdString fontServicesServiceName;

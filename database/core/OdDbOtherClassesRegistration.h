#pragma once
// Registration of the database classes that register themselves at module start rather than
// through the built-in class table: the view-like bases, the dictionary with default, the
// dictionary variable, the layer state manager with its reactor and CAseDLPNTableRecord.

// The bases the built-in view and viewport classes name as parents; after the symbol table
// bases, before registerDatabaseClasses.
void odDbRegisterViewBaseClasses();
void odDbUnregisterViewBaseClasses();

// After registerDatabaseClasses (the dictionary with default derives from the dictionary).
void odDbRegisterOtherObjectClasses();
void odDbUnregisterOtherObjectClasses();

// The input trackers, parents first: the editor's trackers and those of selection sets.
void odDbRegisterInputTrackerClasses();
void odDbUnregisterInputTrackerClasses();

// The DXF filers, the clone filers and the translation filer, after the filer bases.
void odDbRegisterFilerImplClasses();
void odDbUnregisterFilerImplClasses();

// The match-properties protocol, the last class of the library; its unregistration raises 254
// when it is not registered.
void odDbRegisterMatchPropertiesClass();
void odDbUnregisterMatchPropertiesClass();

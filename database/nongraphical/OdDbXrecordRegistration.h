#pragma once
// Registration of the run-time classes of xrecords and fields that are not in the built-in class
// table: "OdDbXrecordIterator", "AcDbField", "AcDbFieldList". The database module calls these
// around its own classes (OdError 312 / 254 on a second registration / a retirement without one).

void odDbRegisterXrecordClasses();
void odDbUnregisterXrecordClasses();

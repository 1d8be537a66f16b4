#pragma once
// A class record of a file (the CLASSES section of a DXF file, the class section of a DWG file)
// that names a record this engine reads itself (LINE, CIRCLE, DICTIONARY, BLOCK_RECORD, ...) as
// another class: followed, it would make every such record of the file something else, or fail
// the drawing. It is ignored, and named in the drawing's repair report; the record is read as
// itself.

#include <cstddef>
#include <utility>
#include <vector>

#include "runtime/base/OdTypes.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdRxClass;

// Whether the class record's class name is another class than the built-in one its DXF name
// stands for (a stand-in that finds its kind as it reads agrees with any entity class).
bool odDbClassRecordDisagrees(const OdRxClass* builtIn, const OdString& className);

// The class this engine registers for the DXF record name, or null: the first in the class
// dictionary's order that gives the name. One walk of the dictionary.
OdRxClass* odDbBuiltInClassOfDxfName(const OdString& dxfName);

// The same for the class records of one file: the dictionary walked once into a table of the DXF
// names, and again only when a module registered classes meanwhile (a class record may name a
// module, which is loaded).
class OdDbBuiltInClasses {
 public:
  OdRxClass* ofDxfName(const OdString& dxfName);

 private:
  // The classes that give a DXF name, in the dictionary's order (the dictionary keeps them alive),
  // and their places sorted by the names' hashes, then by place.
  std::vector<std::pair<OdString, OdRxClass*>> m_classes;
  std::vector<std::pair<std::size_t, std::size_t>> m_byHash;
  OdUInt32 m_entryCount = 0;
  bool m_made = false;
};

void odDbNoteIgnoredClassRecord(OdDbDatabase* database, const OdString& dxfName, const OdString& className);

#pragma once
// The map from record type names to the creators of their record classes. A name that is not known
// whole is matched by its longest known tail; what matches no class is kept raw.

#include <string>

namespace ACIS {

class AUXStreamIn;
class ENTITY;
class File;

typedef ENTITY* (*EntityCreator)(File* file, const char* name);

// The "asmheader" record that heads every model; code 1 when it cannot be made.
ENTITY* makeAsmHeader(File* file, const char* name);

EntityCreator findEntityCreator(const char* name);
// The creator of the first known tail after a "-"; prefix receives the unknown leading part (the
// whole name when nothing is known).
EntityCreator findCreatorBySuffix(const std::string& name, std::string& prefix);
// 0 a record was made and read; 1 "End-of-ACIS-data"; 2 "Begin-of-ACIS-History-Data"; 4
// "End-of-ASM-data".
int makeEntityByTypeName(File* file, AUXStreamIn& in, ENTITY*& record, std::string& name);

}  // namespace ACIS

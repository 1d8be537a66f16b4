#pragma once
// The commands of the group "DynamicBlocks", which a host runs on the dynamic block references
// its user selects: list, move, modify, reset and convert them, and name the drawing's dynamic
// blocks. They talk to the user only through the host's command context (OdDbCommandContext).

#include "runtime/editor/OdEdCommand.h"
#include "runtime/strings/OdString.h"

class OdResBuf;

inline constexpr const char16_t* kDynamicBlocksCommandGroup = u"DynamicBlocks";

// The shared frame: the group, the flags, the local name being the global one.
class OdDbDynBlockCommand : public OdEdCommand {
 public:
  OdString commandGroupName() const override { return OdString(kDynamicBlocksCommandGroup); }
  OdUInt32 commandFlags() const override { return 0; }
};

// clang-format off
#define ODDYN_COMMANDS(X)                             \
  X(ListPropertiesCmd, "ListProperties")             \
  X(BlockMoveCmd, "BlockMove")                       \
  X(ModifyPropertiesCmd, "ModifyProperties")         \
  X(ResetBlockCmd, "ResetBlock")                     \
  X(ConvertToStaticBlockCmd, "ConvertToStaticBlock") \
  X(PrintDynamicBlockNamesCmd, "PrintDynamicBlockNames")
// clang-format on

// clang-format off
#define ODDYN_DECLARE_COMMAND(Class, Name)                                    \
  class Class : public OdDbDynBlockCommand {                                  \
   public:                                                                    \
    OdString commandGlobalName() const override { return OdString(u"" Name); } \
    /* OdError_NotThatKindOfClass for a context that is no drawing context */ \
    void runCommand(OdEdCommandContext* context) override;                    \
  };
// clang-format on
ODDYN_COMMANDS(ODDYN_DECLARE_COMMAND)
#undef ODDYN_DECLARE_COMMAND

// A property value as the commands print it: text, "{x,y}", "{x,y,z}", a real or an integer;
// empty for a value of another kind.
OdString odDbFormatDynPropertyValue(const OdResBuf* value);

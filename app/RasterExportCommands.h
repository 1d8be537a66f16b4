#pragma once
// The raster export commands of the module "TD_RasterExport": "bmpout" renders the current drawing
// through a graphics module's bitmap device and saves the picture through the raster file
// services; "bmpoutbg" does the same on a background colour the user types. The converter never
// runs them; a host that loads the module runs them through the registered command stack.

#include "runtime/editor/OdEdCommand.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

class OdEdUserIO;

namespace TD_RASTER_EXPORT {

inline constexpr const char16_t* kCommandGroup = u"Halvern Export Commands";

class _bmpout_cmd : public OdEdCommand {
 public:
  OdString commandGroupName() const override;
  OdString commandGlobalName() const override;
  // Renders and saves, prompting through the context's user input; the context must carry a
  // drawing database.
  void runCommand(OdEdCommandContext* context) override;
  OdUInt32 commandFlags() const override { return 0; }

  // The background colour (0x00BBGGRR): black, without a prompt.
  virtual OdUInt32 askBackgroundColor(OdEdUserIO* io);

  // What the runs keep: the graphics module of the last run and the file name last chosen.
  OdString graphicsModuleName;
  OdString lastBmpFileName;
};

class _bmpoutbg_cmd : public _bmpout_cmd {
 public:
  OdString commandGlobalName() const override;
  // Red, green and blue, each asked for (default 255) and cut to its low eight bits.
  OdUInt32 askBackgroundColor(OdEdUserIO* io) override;
};

class RasterExportModule : public OdRxModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;

  OdStaticRxObject<_bmpout_cmd> bmpout;
  OdStaticRxObject<_bmpoutbg_cmd> bmpoutbg;
};

// The texts of the file prompt, built on the first run and kept for the process.
struct ExportPromptTexts {
  OdString prompt;
  OdString caption;
  OdString defaultExtension;
  OdString filter;
};

}  // namespace TD_RASTER_EXPORT

// The entry function of the static module table for "TD_RasterExport".
OdRxModule* createRasterExportModule(const OdString& moduleName);

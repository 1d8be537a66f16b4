#pragma once
// The converter's handler of OLE items, installed by the module "OdOleItemHandler" while it is
// loaded. Nothing here starts a program: the handler keeps the item's bytes, reads what the
// compound document says of the item (its kind, user type, link source and cached presentation),
// and draws its picture onto the clipboard, nothing into the caller's device context.

#include <vector>

#include "entities/ole/OdOleItemHandler.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/strings/OdString.h"

class OdOleItemHandlerImpl : public OdOleItemSimplestHandler {
 public:
  OdOleItemHandlerImpl();
  ~OdOleItemHandlerImpl() override;

  // The item's picture (its cached presentation over the rectangle filled white) as an enhanced
  // metafile replaces what the clipboard held; the device context is left as it is. An item
  // without bytes or that does not read draws nothing.
  void paintIntoDc(void* deviceContext, OdInt32 left, OdInt32 top, OdInt32 right, OdInt32 bottom) const override;
  // 3 a static picture, 1 a link, 2 any other item, 0 when the document cannot tell; OdError 254
  // without bytes.
  OdInt32 itemObjectType() const override;
  // The link's source (path and name alike); OdError 254 without bytes, eNotApplicable for an
  // item that is no link.
  OdString itemTextA() const override;
  OdString itemTextB() const override;
  // The user type the item's document names; OdError 254 without bytes.
  OdString itemUserType() const override;
  // The cached presentation stream ("\2OlePres000") as stored, empty when there is none.
  std::vector<OdUInt8> cachedPresentation() const;
  // The cached presentation's picture: a device-independent bitmap decoded by the raster
  // services, a metafile drawn at its own size; null for another format, a damaged stream or
  // missing services.
  OdRxObjectPtr presentationImage() const override;
  // A metafile presentation (Windows or enhanced) drawn on white at that many pixels; without a
  // size, at its own size at 96 dpi. A bitmap presentation as presentationImage(). Null when the
  // presentation cannot be drawn.
  OdRxObjectPtr presentationImageAt(OdUInt32 widthPixels, OdUInt32 heightPixels) const override;

 private:
  void requireBytes() const;
};

// The module that makes OdOleItemHandlerImpl the class's handler while it is loaded.
class OdOleItemHandlerModuleImpl : public OdRxModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;
};

OdRxModule* createOleItemHandlerModule(const OdString& moduleName);
// The class's constructor function while the module is loaded.
OdRxObjectPtr createOleItemHandler();

// The bytes of a bitmap file with the picture of a presentation stream ("\2OlePres000") whose
// content is a Windows or enhanced metafile, drawn at that size (0 for the presentation's own
// size at 96 dpi; sides are kept within 4096 pixels); empty for other content or a metafile that
// does not play.
std::vector<OdUInt8> presentationMetafileBitmap(const std::vector<OdUInt8>& stream, OdUInt32 widthPixels,
                                                OdUInt32 heightPixels);

// One picture to place into an output image, as the picture collector lists them.
class COleDataCentent {
 public:
  COleDataCentent() = default;
  COleDataCentent(const COleDataCentent& other) = default;
  COleDataCentent& operator=(const COleDataCentent& other) = default;
  virtual ~COleDataCentent() = default;

  double corners[6] = {};
  OdInt32 kind = 0;
  double scale = 0.0;
  OdInt32 flags = 0;
  OdInt32 outputSize[2] = {};
  OdInt32 sourceOrigin[2] = {0, 0};
  OdInt32 sourceExtent[2] = {0, 0};
  OdInt32 drawnSize[2] = {};
  OdInt32 targetOrigin[2] = {0, 0};
  OdInt32 targetExtent[2] = {0, 0};
  OdInt32 order = 0;
  OdGeMatrix3d transform;
  OdString path;
};

/*
 * Renders drawables or a whole layout into an in-memory bitmap and answers pixel questions asked
 * in world coordinates. One road, draw, builds the device, view and camera by hand, and
 * drawModelSpace only collects what to hand to it. The other, drawActiveLayout, lets the converter
 * do the rendering and then takes its canvas. Both roads leave a bitmap, its size and the
 * world-to-device matrix in a Picture. The colour queries at world points turn a point into a
 * pixel through that matrix and then read it with rgb, where black or outside the bitmap counts as
 * not drawn.
 */
#include "tests/support/ConverterPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "app/CIMGOpenDwg.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "devices/core/DevicePalette.h"
#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "devices/gdi/WinGDIImageModule.h"
#include "gi/stages/OdGiFastExtCalc.h"
#include "gs/OdGsModule.h"
#include "gs/model/OdGsBaseModel.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiScratchDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace testpicture {

namespace {

// The converter's pixels per millimetre at 100 DPI.
constexpr double kPixelsPerMm = 100 / 25.416666667;

// Lends the scratch context to the device by its handle id while the picture is drawn; the table
// holds contexts weakly, so the lender keeps it.
struct ScratchContext {
  // The member order matters: dc is declared before id, so the context exists by the time it is
  // registered.
  ScratchContext() : id(ExGsHandleTable::registerDc(dc)) {}
  // The id is withdrawn in the destructor body, before the members go, so the table has no entry
  // left for a destroyed context.
  ~ScratchContext() { ExGsHandleTable::releaseId(id); }
  std::shared_ptr<GdiDC> dc = std::make_shared<GdiScratchDC>();
  OdUInt32 id;
};

// The batch's scratch metafile as the converter makes it, counting the copies of the device's back
// buffer into it (which it does not record).
class CountingScratchMetafile : public GdiMetafileDC {
 public:
  CountingScratchMetafile(int width, int height) : GdiMetafileDC(GdiMetafileDC::Format::kWmf) {
    setWindowExtEx(width, height, nullptr);
    setViewportExtEx(0, 0, nullptr);
    setViewportOrgEx(0, 0, nullptr);
  }
  bool bitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
              std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop) override {
    // Counted before the call and whatever its result, so a copy that fails is counted too.
    ++copies;
    return GdiMetafileDC::bitBlt(x, y, width, height, source, sourceX, sourceY, rop);
  }
  int copies = 0;
};

// Picks the camera in order of preference: the frame's own field, then its window, then the
// measured extents of the drawables. The last two look straight down on the middle of the box at
// elevation 0.
void placeCamera(OdGsViewImpl& view, OdGiContextForDbDatabase& context, const std::vector<OdGiDrawable*>& drawables,
                 const Frame& frame) {
  if (frame.fieldWidth > 0 && frame.fieldHeight > 0) {
    view.placeCamera(frame.target + frame.direction, frame.target, frame.up, frame.fieldWidth, frame.fieldHeight, 0);
    return;
  }
  OdGeExtents3d box = frame.window;
  if (!box.isNonEmpty()) {
    OdStaticRxObject<OdGiFastExtCalc> measure;
    measure.setContext(&context);
    for (OdGiDrawable* drawable : drawables) measure.measure(drawable);
    measure.extents(box);
  }
  // Nothing was measurable, for instance with no drawables, so the view keeps the camera it was
  // made with.
  if (!box.isNonEmpty()) return;
  // The cast avoids integer division: 400 by 300 must give 1.333, not 1.
  const double aspect = double(frame.width) / frame.height;
  const OdGePoint3d c((box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2, 0);
  // The floor of 1e-6 keeps the field above zero for flat content, such as a single horizontal
  // line whose box has no height.
  const double w = std::max(box.maxPoint().x - box.minPoint().x, 1e-6) * frame.margin,
               h = std::max(box.maxPoint().y - box.minPoint().y, 1e-6) * frame.margin;
  // Widens the shorter side to the picture's aspect so that nothing is cut off or stretched. A 10
  // by 10 box with margin 1.02 in a 400 by 200 picture has w = h = 10.2 and aspect 2, so the field
  // becomes 20.4 by 10.2.
  view.placeCamera(c + OdGeVector3d(0, 0, 1), c, OdGeVector3d(0, 1, 0), std::max(w, h * aspect),
                   std::max(h, w / aspect), 0);
}

// The image device module, as the converter's module table gives it, while a layout is drawn; and
// the views it makes, kept so that the picture knows where the world landed.
class ImageDeviceModule {
 public:
  // Registers the module only when the linker has none of that name. m_registered remembers this,
  // so the destructor drops only what was registered here.
  ImageDeviceModule() {
    const OdString name(OD_T("WinGDIIMG"));
    if (dynamicLinker()->moduleByName(name).isNull()) {
      dynamicLinker()->registerModule(createWinGdiImageModule(name));
      m_registered = true;
    }
    m_module = OdGsModulePtr::cast(dynamicLinker()->findOrLoadModule(name));
    if (!m_module.isNull()) m_module->addReactor(&m_views);
  }
  // The reactor goes first because m_views dies with this object, and the module reference is
  // given up before the linker is asked to drop the module.
  ~ImageDeviceModule() {
    if (!m_module.isNull()) m_module->removeReactor(&m_views);
    m_module = nullptr;
    if (m_registered) dynamicLinker()->dropModule(OdString(OD_T("WinGDIIMG")));
  }
  ImageDeviceModule(const ImageDeviceModule&) = delete;
  ImageDeviceModule& operator=(const ImageDeviceModule&) = delete;
  // A borrowed pointer, to be used only while this object lives; null when no view was made.
  OdGsView* firstView() const { return m_views.made.empty() ? nullptr : m_views.made.front().get(); }

 private:
  struct Views : OdGsModuleReactor {
    void viewCreated(OdGsView* view) override { made.push_back(OdGsViewPtr(view)); }
    std::vector<OdGsViewPtr> made;
  };
  bool m_registered = false;
  OdGsModulePtr m_module;
  OdStaticRxObject<Views> m_views;
};

// Does nothing unless the variable is set. The name comes without an extension, and the folder is
// not created here.
void writeForALook(const GpBitmap& bitmap, const std::string& name) {
  const char* folder = std::getenv("RASTOVA_PICTURE_DIR");
  if (!folder) return;
  GpImageCodecs::save(bitmap, std::string(folder) + "/" + name + ".png", GpImageCodecs::findEncoder(u"image/png"));
}

}  // namespace

// Reads outside the bitmap give 0 instead of failing, so the area queries can run over the edges
// unclipped. The mask drops alpha: 0xFFFF0000 becomes 0xFF0000, and opaque black becomes 0.
OdUInt32 Picture::rgb(long x, long row) const {
  if (!m_bitmap || x < 0 || row < 0 || x >= m_width || row >= m_height) return 0;
  return m_bitmap->pixel(int(x), int(row)) & 0xFFFFFF;
}

// Device y grows upwards while rows count down, hence the flip by the height. With height 400, a
// device point (12.6, 100.2) gives column 13 and row trunc(300.3) = 300. A point at device y 0
// gives row 400, just outside, which rgb reads as background.
void Picture::pixelOf(double x, double y, long& column, long& row) const {
  OdGePoint3d p(x, y, 0);
  p.transformBy(toDevice);
  column = long(std::trunc(p.x + 0.5));
  row = long(std::trunc(m_height - p.y + 0.5));
}

OdUInt32 Picture::colorAt(double x, double y) const {
  long column = 0, row = 0;
  pixelOf(x, y, column, row);
  return rgb(column, row);
}

// Scans a square of 2 * reach + 1 pixels a side, so the default reach of 1 looks at 9 pixels.
bool Picture::drawnNear(double x, double y, int reach) const {
  long column = 0, row = 0;
  pixelOf(x, y, column, row);
  for (long dx = -reach; dx <= reach; ++dx)
    for (long dy = -reach; dy <= reach; ++dy)
      if (rgb(column + dx, row + dy)) return true;
  return false;
}

// The corners may come in any order, and the flip in pixelOf turns the larger y into the smaller
// row, hence min and max. Both ends count: columns 10 to 12 and rows 5 to 6 are 6 pixels.
int Picture::drawnIn(double x0, double y0, double x1, double y1) const {
  long c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  pixelOf(x0, y0, c0, r0);
  pixelOf(x1, y1, c1, r1);
  int drawn = 0;
  for (long x = std::min(c0, c1); x <= std::max(c0, c1); ++x)
    for (long row = std::min(r0, r1); row <= std::max(r0, r1); ++row) drawn += rgb(x, row) != 0;
  return drawn;
}

Picture draw(OdGiContextForDbDatabase& context, const std::vector<OdGiDrawable*>& drawables, const std::string& name,
             const Frame& frame) {
  Picture picture;
  picture.m_width = frame.width;
  picture.m_height = frame.height;
  picture.m_bitmap = std::make_shared<GpBitmap>(frame.width, frame.height);

  // The colours, pens and scales of a conversion on black at 100 DPI.
  OdSmartPtr<ExGdiOutputTarget> target = OdRxObjectImpl<ExGdiOutputTarget>::createObject();
  ImageRenderTarget& output = target->target;
  output.width = frame.width;
  output.height = frame.height;
  output.backColor = 0;
  output.backgroundArgb = 0xFF000000u;
  output.penWidths.fill(kDefaultPenWidthMm);
  output.penPixelsPerMm = output.pixelsPerMm = kPixelsPerMm;
  // The target only borrows the bitmap; the picture owns it and must outlive the update.
  output.bitmap = picture.m_bitmap.get();

  // Declared before the device, so the lent context is still registered when the device is
  // destroyed.
  ScratchContext scratch;
  OdSmartPtr<ExGsGDIVectorizeDevicePDF> device = OdRxObjectImpl<ExGsGDIVectorizeDevicePDF>::createObject();
  device->assignDrawingContext(&context);
  // The same colour goes to the device's backdrop, the choice of palette and the context, so the
  // three must be changed together.
  const OdUInt32 background = output.backgroundColorRef();
  device->assignBackdropColor(background);
  device->assignPalette(lightOrDarkPalette(background), kDevicePaletteSize);
  context.setPaletteBackgroundColor(background);
  OdGsViewPtr made = device->makeView(nullptr, nullptr);
  device->adoptView(made.get());
  auto* view = static_cast<OdGsViewImpl*>(made.get());
  view->assignDrawingContext(&context);
  device->setOutputRect({0, 0, frame.width, frame.height});
  OdGsBaseModelPtr model;
  // Without a cached frame the model stays null, and the drawables are attached with no model.
  if (frame.cached) model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  for (OdGiDrawable* drawable : drawables) view->attachDrawable(drawable, model.get());
  placeCamera(*view, context, drawables, frame);
  device->setWindowHdc(scratch.id);
  // The output target is lent for this one update and taken back right after it.
  device->setOutputTarget(target.get());
  device->updateDevice(nullptr);
  device->setOutputTarget(nullptr);
  // Read after the update, so that it is the transform the picture was drawn with.
  picture.toDevice = view->combinedTransform();
  // The drawables belong to the caller, so they are detached before the device and model are let
  // go.
  for (OdGiDrawable* drawable : drawables) view->detachDrawable(drawable);
  // Left to scope exit, the model would go before the device, being declared later; the explicit
  // calls release the device first.
  device.releaseHeld();
  model.releaseHeld();
  writeForALook(*picture.m_bitmap, name);
  return picture;
}

Picture drawModelSpace(OdDbDatabase& db, const std::string& name, const Frame& frame) {
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(&db, true);
  std::vector<OdDbObjectPtr> entities;
  std::vector<OdGiDrawable*> drawables;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db.idOfModelSpace().fetchObject());
  // The cache makes its nodes for what a space holds, as for a layout's space.
  if (frame.cached && !space.isNull()) {
    drawables.push_back(space.get());
    return draw(*context, drawables, name, frame);
  }
  if (!space.isNull())
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent();
      if (entity.isNull()) continue;
      drawables.push_back(entity.get());
      // The drawables list holds bare pointers; this list keeps the entities open until draw
      // returns.
      entities.push_back(entity);
    }
  space = nullptr;
  return draw(*context, drawables, name, frame);
}

Picture drawActiveLayout(OdDbDatabase& db, const std::string& name, int width, int height) {
  Picture picture;
  // The converter's settings of a PNG of that size on black at 100 DPI, default pens, zoomed to the
  // extents; the file it writes goes to the folder for a look, or to a scratch folder.
  CIMGOpenDwg converter;
  converter.setBackground(0, 0, CIMGOpenDwg::pixelsPerMmOfDpi(100));
  converter.setOutputFormat(0, 3, 100, 0.0, 0.0, 1, width, height);
  converter.AreaType = 0;
  auto scratch = std::make_unique<CountingScratchMetafile>(width, height);
  // The reference outlives the move of the pointer and reads the counter after the run, while the
  // converter still holds the metafile.
  CountingScratchMetafile& lent = *scratch;
  converter.conversion().setScratchMetafileDc(std::move(scratch));
  const char* look = std::getenv("RASTOVA_PICTURE_DIR");
  std::error_code ignored;
  // The process id keeps test processes running side by side out of each other's scratch folder,
  // which is removed at the end.
  const std::filesystem::path folder =
      look ? std::filesystem::path(look)
           : std::filesystem::temp_directory_path() / ("rastova-picture-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder, ignored);
  std::string output = (folder / name).string(), failure;
  int written = 0;
  {
    // The module must be in place before the converter renders, and its first view must be read
    // inside this block, because the kept views go with it.
    ImageDeviceModule module;
    written = converter.renderActiveLayout(&db, output, failure);
    if (const OdGsViewImplPtr view = OdGsViewImplPtr::cast(module.firstView()))
      picture.toDevice = view->combinedTransform();
  }
  picture.scratchCopies = lent.copies;
  converter.closeMetafileDc();
  if (!look) std::filesystem::remove_all(folder, ignored);
  // Success means exactly one picture written and a canvas left behind. Otherwise the returned
  // picture has no bitmap and size 0, so each pixel reads as 0.
  if (written != 1 || !converter.conversion().canvas()) {
    ADD_FAILURE() << "the converter did not render " << name << ": " << failure;
    return picture;
  }
  // The size comes from the canvas itself, not from the arguments, and is read before takeCanvas
  // hands the canvas over.
  picture.m_width = converter.conversion().canvas()->width();
  picture.m_height = converter.conversion().canvas()->height();
  picture.m_bitmap = std::shared_ptr<GpBitmap>(converter.conversion().takeCanvas());
  return picture;
}

}  // namespace testpicture

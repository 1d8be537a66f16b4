// The floor of a conversion to a 2000 x 1414 PNG, against the conversion itself, in one run: the
// floor is the least work the same picture needs, the drawing read by the engine's loader, the
// primitives that reach the picture drawn straight into a canvas (anti-aliased, thin pens, as the
// converter draws them, without the drawing's vectorization) and the encoder on those pixels. The
// primitives are taken from one conversion beforehand, where the image device hands them on.

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "bench/support/BenchProcess.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutViews.h"
#include "bridge/layout/OdLayoutZoom.h"
#include "database/core/OdDbDatabase.h"
#include "devices/core/DevicePalette.h"
#include "devices/gdi/ExGdiPictureOutput.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/OdGsLayoutHelper.h"
#include "gs/OdGsModule.h"
#include "platform/gdi/GdiScratchDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpPngEncoder.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"

namespace {

// Times the parts of a conversion beside the whole: load, raster and encode, then the conversion
// in this process and in one of its own. captured() runs one conversion per drawing with a
// Recorder between the image device and the picture output, and keeps settings, primitives and
// canvas in a static Drawing. The load, raster, encode and in-process benchmarks share that
// Drawing, so the first to ask for it pays for the capture, before its timed loop. replay() then
// redraws the list on the same canvas. The white-picture and process benchmarks need no capture.
constexpr int kWidth = 2000, kHeight = 1414;
// The benchmark argument indexes this table, and captured() keeps one slot per entry: a third
// drawing also needs drawings[3] there and DenseRange(0, 2) on the benchmarks.
const char* const kDrawings[] = {"drawings/libopencad_24127_circles_128_lines.dwg", "drawings/example_2000.dxf"};

std::string drawingPath(int i) { return std::string(RASTOVA_TESTDATA_DIR) + "/" + kDrawings[i]; }

// One primitive as the device handed it on, with the traits in force.
struct Primitive {
  // The kind decides which fields below are filled: kLoops uses points and counts, kClip uses
  // ints, counts and clip, and kReset has nothing beyond the traits. The switch in replay() has no
  // default, so a new kind without a case there would be left out of the replay.
  enum Kind {
    kPolyline,
    kClosed,
    kExtruded,
    kFill,
    kPointFill,
    kLoops,
    kGlyph,
    kDrop,
    kBackground,
    kShaded,
    kClip,
    kReset,
    kPicture
  };
  Kind kind;
  OdUInt32 color;
  OdUInt16 index;
  OdInt32 lineweight;
  bool fillSolid;
  // Loops lie one after another here, with their lengths in counts. kDrop keeps the two corners of
  // its box, and kPicture its origin followed by the clip polygon.
  std::vector<OdGePoint3d> points;
  // Copies, like the other vectors: the replay runs long after the call that lent the pointer has
  // returned.
  std::vector<GdiPoint> ints;
  std::vector<OdInt32> counts;
  // u alone is the extrusion of kExtruded; kPicture uses both.
  OdGeVector3d u, v;
  OdInt32 width = 0, height = 0;
  std::vector<OdUInt32> argb;
  OdUInt32 colors[3] = {0, 0, 0};
  bool clip = false;
};

// Draws through the converter's own output and keeps what it was given.
class Recorder : public ExGdiOutputBackEnd {
 public:
  // The output is held by reference and must outlive the recorder, so captured() declares it
  // first.
  explicit Recorder(ExGdiPictureOutput& output) : m_output(output) {}
  std::vector<Primitive> primitives;

  // The colour queries are answered by the real output and not recorded: the device gets the
  // answers it would get without the recorder, and there is nothing to replay.
  int colorMode() const override { return m_output.colorMode(); }
  OdUInt32 colorOfIndex(OdUInt16 index) const override { return m_output.colorOfIndex(index); }
  // keep() returns the output with the traits already copied, so recording and drawing fit in one
  // expression.
  void drawPolyline(OdInt32 n, const OdGePoint3d* p) override { keep(Primitive::kPolyline, n, p).drawPolyline(n, p); }
  void drawClosedPolyline(OdInt32 n, const OdGePoint3d* p) override {
    keep(Primitive::kClosed, n, p).drawClosedPolyline(n, p);
  }
  void drawExtrudedPolyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d& e) override {
    keep(Primitive::kExtruded, n, p);
    // Operands that keep() does not take are added to the record it has just pushed, so this must
    // follow keep() directly.
    primitives.back().u = e;
    sync().drawExtrudedPolyline(n, p, e);
  }
  void fillPolygon(OdInt32 n, const OdGePoint3d* p) override { keep(Primitive::kFill, n, p).fillPolygon(n, p); }
  void fillPointList(OdInt32 n, const GdiPoint* p) override {
    // Integer points go to ints; with a null pointer keep() leaves points empty.
    keep(Primitive::kPointFill, 0, nullptr);
    primitives.back().ints.assign(p, p + n);
    sync().fillPointList(n, p);
  }
  bool fillLoops(const OdGePoint3d* p, const OdInt32* counts, OdInt32 loops) override {
    // The number of points is the sum of the loop lengths: counts of 4 and 3 keep 7 points and 2
    // counts.
    OdInt32 total = 0;
    for (OdInt32 i = 0; i < loops; ++i) total += counts[i];
    keep(Primitive::kLoops, total, p);
    primitives.back().counts.assign(counts, counts + loops);
    return sync().fillLoops(p, counts, loops);
  }
  bool fillGlyph(const OdGePoint3d* p, const OdInt32* counts, OdInt32 loops) override {
    OdInt32 total = 0;
    for (OdInt32 i = 0; i < loops; ++i) total += counts[i];
    keep(Primitive::kGlyph, total, p);
    primitives.back().counts.assign(counts, counts + loops);
    return sync().fillGlyph(p, counts, loops);
  }
  // A question, yet recorded in its place among the drawing calls. The device acts on the answer
  // during the capture; the replay can ignore it, since whatever the device drew afterwards is
  // already in the list.
  bool dropsFillWithin(const OdGePoint3d& low, const OdGePoint3d& high) override {
    const OdGePoint3d box[2] = {low, high};
    keep(Primitive::kDrop, 2, box);
    return sync().dropsFillWithin(low, high);
  }
  void fillWithBackground(OdInt32 n, const OdGePoint3d* p) override {
    keep(Primitive::kBackground, n, p).fillWithBackground(n, p);
  }
  void fillShadedTriangle(const OdGePoint3d (&p)[3], const OdUInt32 (&c)[3]) override {
    keep(Primitive::kShaded, 3, p);
    std::copy(c, c + 3, primitives.back().colors);
    sync().fillShadedTriangle(p, c);
  }
  void drawPicture(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, OdInt32 width,
                   OdInt32 height, const OdUInt32* argb, OdInt32 clipCount, const OdGePoint3d* clip) override {
    // Origin and clip polygon share one vector: a clip of 4 points makes 5, and the replay passes
    // n - 1 = 4 of them starting at points[1]. Without a clip only the origin is kept.
    std::vector<OdGePoint3d> points{origin};
    points.insert(points.end(), clip, clip + clipCount);
    keep(Primitive::kPicture, OdInt32(points.size()), points.data());
    Primitive& kept = primitives.back();
    kept.u = u, kept.v = v, kept.width = width, kept.height = height;
    // Both factors are widened first, so the pixel count is not multiplied in 32 bits.
    kept.argb.assign(argb, argb + std::size_t(width) * std::size_t(height));
    sync().drawPicture(origin, u, v, width, height, argb, clipCount, clip);
  }
  void drawPolygons(const GdiPoint* p, const int* counts, int polygons, bool clip) override {
    keep(Primitive::kClip, 0, nullptr);
    int total = 0;
    for (int i = 0; i < polygons; ++i) total += counts[i];
    primitives.back().ints.assign(p, p + total);
    primitives.back().counts.assign(counts, counts + polygons);
    primitives.back().clip = clip;
    sync().drawPolygons(p, counts, polygons, clip);
  }
  int resetClipToOutput() override {
    // Recorded although it draws nothing, so that the replay issues it between the same
    // neighbours.
    keep(Primitive::kReset, 0, nullptr);
    return sync().resetClipToOutput();
  }

 private:
  // The device sets the traits on the back end it was given, which is this recorder; the output
  // has its own copies. They are carried over before each forwarded drawing call, otherwise the
  // output would draw with the traits of an earlier one.
  ExGdiPictureOutput& sync() {
    m_output.drawColor = drawColor;
    m_output.drawColorIndex = drawColorIndex;
    m_output.drawLineweight = drawLineweight;
    m_output.fillSolid = fillSolid;
    return m_output;
  }
  ExGdiPictureOutput& keep(Primitive::Kind kind, OdInt32 n, const OdGePoint3d* p) {
    // The values go by position and must follow the field order of Primitive: a field added in the
    // middle shifts those after it.
    Primitive made{kind, drawColor, drawColorIndex, drawLineweight, fillSolid, {}, {}, {}, {}, {}, 0, 0, {}, {}, false};
    if (p && n > 0) made.points.assign(p, p + n);
    primitives.push_back(std::move(made));
    return sync();
  }
  ExGdiPictureOutput& m_output;
};

// The output's target: the converter's settings for a 2000 x 1414 PNG on white.
ImageRenderTarget targetOf(CIMGOpenDwg& settings, GpBitmap* bitmap) { return settings.renderTarget(bitmap, nullptr); }

// What the benchmarks of one drawing share. ok turns true only at the end of a complete capture,
// and a benchmark that finds it false skips itself.
struct Drawing {
  CIMGOpenDwg settings;
  std::vector<Primitive> primitives;
  std::unique_ptr<GpBitmap> canvas;
  bool ok = false;
};

// Keep this in step with the settings text in BM_ConversionProcess: background 7 with mode 0,
// output type 3, 100 DPI, space type 2, area type 0 and 2000 x 1414 pixels. Otherwise the
// in-process and whole-process times would be of different pictures.
void configure(CIMGOpenDwg& settings) {
  settings.setBackground(7, 0, CIMGOpenDwg::pixelsPerMmOfDpi(100));
  settings.setOutputFormat(0, 3, 100, 297, 210, 1, kWidth, kHeight);
  settings.SpaceType = 2;
  settings.AreaType = 0;
}

// One conversion's primitives, drawn as the converter draws them.
Drawing& captured(int i) {
  // Static, because the library may call a benchmark function several times while it settles the
  // iteration count, and each call comes through here. After a success the stored result is
  // returned at once; after a failure ok is still false and the next call tries again.
  static Drawing drawings[2];
  Drawing& d = drawings[i];
  if (d.ok || !std::filesystem::exists(drawingPath(i))) return d;
  d.settings.startKit();
  configure(d.settings);
  OdDbDatabasePtr db = OdDbDatabasePtr::cast(d.settings.openDrawing(drawingPath(i)).get());
  if (db.isNull()) return d;
  loadGiModule();
  OdSmartPtr<OdGiContextForDbDatabase> context = OdGiContextForDbDatabase::createInstance();
  context->bindDatabase(db.get(), true);
  OdGsModulePtr module = OdGsModulePtr::cast(dynamicLinker()->findOrLoadModule(OdString(OD_T("WinGDIIMG")), true));
  if (module.isNull()) return d;
  OdGsDevicePtr device = module->createDevice();
  // An unchecked cast: it relies on this module creating devices of exactly this class.
  auto* image = static_cast<ExGsGDIVectorizeDevicePDF*>(device.get());
  OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(device.get(), context.get());
  if (helper.isNull()) return d;
  d.canvas = std::make_unique<GpBitmap>(kWidth, kHeight);
  ExGdiPictureOutput output(targetOf(d.settings, d.canvas.get()));
  Recorder recorder(output);
  // The table holds contexts weakly: the scratch context is kept while it is lent.
  const std::shared_ptr<GdiDC> scratchDc = std::make_shared<GdiScratchDC>();
  // The device is given a table id, not the context itself; the id is released once the drawing is
  // done.
  const OdUInt32 scratch = ExGsHandleTable::registerDc(scratchDc);
  image->setWindowHdc(scratch);
  image->setOutputBackEnd(&recorder);
  // Taken from the output's target, so that backdrop, palette and context all work from the colour
  // the picture is drawn on.
  const OdUInt32 background = output.target().backgroundColorRef();
  device->assignBackdropColor(background);
  device->assignPalette(lightOrDarkPalette(background), kDevicePaletteSize);
  context->setPaletteBackgroundColor(background);
  const OdGsDCRect rect{0, 0, kWidth, kHeight};
  helper->setOutputRect(rect);
  zoomLayoutToExtents(rect, helper.get(), db.get(), false);
  // Comes after the output rectangle and the zoom, which decide where the geometry lands; the
  // drawing done here fills the recorder.
  helper->updateDevice(nullptr);
  // The device is declared before the recorder and so is destroyed after it: it must not keep a
  // pointer to it.
  image->setOutputBackEnd(nullptr);
  ExGsHandleTable::releaseId(scratch);
  d.primitives = std::move(recorder.primitives);
  d.ok = true;
  return d;
}

// The primitives into a fresh output over the canvas, which it clears.
void replay(Drawing& d) {
  // A new output for each replay, so no state left in the last one carries over to the next.
  ExGdiPictureOutput out(targetOf(d.settings, d.canvas.get()));
  for (const Primitive& p : d.primitives) {
    // The same four traits that sync() copies, set per primitive because they may change between
    // any two.
    out.drawColor = p.color, out.drawColorIndex = p.index, out.drawLineweight = p.lineweight,
    out.fillSolid = p.fillSolid;
    const OdInt32 n = OdInt32(p.points.size());
    switch (p.kind) {
      case Primitive::kPolyline: out.drawPolyline(n, p.points.data()); break;
      case Primitive::kClosed: out.drawClosedPolyline(n, p.points.data()); break;
      case Primitive::kExtruded: out.drawExtrudedPolyline(n, p.points.data(), p.u); break;
      case Primitive::kFill: out.fillPolygon(n, p.points.data()); break;
      case Primitive::kPointFill: out.fillPointList(OdInt32(p.ints.size()), p.ints.data()); break;
      case Primitive::kLoops: out.fillLoops(p.points.data(), p.counts.data(), OdInt32(p.counts.size())); break;
      case Primitive::kGlyph: out.fillGlyph(p.points.data(), p.counts.data(), OdInt32(p.counts.size())); break;
      case Primitive::kDrop: out.dropsFillWithin(p.points[0], p.points[1]); break;
      case Primitive::kBackground: out.fillWithBackground(n, p.points.data()); break;
      case Primitive::kShaded: {
        // The call takes a reference to an array of three points, which a vector's storage cannot
        // bind to, hence the copy.
        const OdGePoint3d corners[3] = {p.points[0], p.points[1], p.points[2]};
        const OdUInt32 colors[3] = {p.colors[0], p.colors[1], p.colors[2]};
        out.fillShadedTriangle(corners, colors);
        break;
      }
      case Primitive::kPicture:
        // With the origin alone n is 1, and points[1] would lie past the end, so null goes with a
        // count of 0.
        out.drawPicture(p.points[0], p.u, p.v, p.width, p.height, p.argb.data(), n - 1, n > 1 ? &p.points[1] : nullptr);
        break;
      case Primitive::kClip: out.drawPolygons(p.ints.data(), p.counts.data(), int(p.counts.size()), p.clip); break;
      case Primitive::kReset: out.resetClipToOutput(); break;
    }
  }
}

void BM_FloorLoad(benchmark::State& state) {
  Drawing& d = captured(int(state.range(0)));
  if (!d.ok) return state.SkipWithError("no test drawings");
  state.SetLabel(kDrawings[state.range(0)]);
  // The returned pointer is a temporary, so its release falls inside the timed iteration too.
  for (auto _ : state) benchmark::DoNotOptimize(d.settings.openDrawing(drawingPath(int(state.range(0)))).get());
}
// DenseRange includes both ends: arguments 0 and 1, one run per drawing.
BENCHMARK(BM_FloorLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_FloorRaster(benchmark::State& state) {
  Drawing& d = captured(int(state.range(0)));
  if (!d.ok) return state.SkipWithError("no test drawings");
  state.SetLabel(kDrawings[state.range(0)]);
  state.counters["primitives"] = double(d.primitives.size());
  for (auto _ : state) replay(d);
}
BENCHMARK(BM_FloorRaster)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_FloorEncode(benchmark::State& state) {
  Drawing& d = captured(int(state.range(0)));
  if (!d.ok) return state.SkipWithError("no test drawings");
  state.SetLabel(kDrawings[state.range(0)]);
  // Drawn before the loop, so that only the encoder is timed, and on the pixels the replay makes.
  replay(d);
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) encodePng(*d.canvas, true, bytes);
  state.counters["bytes"] = double(bytes.size());
}
// The encoder may take spare cores: its CPU is the whole process's.
BENCHMARK(BM_FloorEncode)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The white picture of the floor, from this encoder and from libpng at level 1 on unfiltered rows
// (as bench/floor/white-png.cpp writes it): background costs this encoder next to nothing.
void BM_EncodeWhite(benchmark::State& state) {
  GpBitmap white(kWidth, kHeight);
  // Opaque white: with full alpha the premultiplied value equals the plain one. The fill covers
  // 2000 * 1414 = 2,828,000 pixels.
  std::fill_n(white.premultipliedData(), std::size_t(kWidth) * kHeight, 0xFFFFFFFFu);
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) encodePng(white, true, bytes);
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_EncodeWhite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LibpngLevel1White(benchmark::State& state) {
  // One row of 6000 bytes serves all 1414 rows, 8,484,000 bytes of pixels per picture.
  const std::vector<png_byte> row(std::size_t(kWidth) * 3, 0xFF);
  std::vector<std::uint8_t> bytes;
  // Captures nothing, so it converts to the plain function pointer libpng wants; the target vector
  // arrives through the io pointer set by png_set_write_fn.
  const auto write = [](png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
  };
  for (auto _ : state) {
    // clear() keeps the capacity, so later iterations do not pay again for growing the buffer.
    bytes.clear();
    // A write struct serves one image, so its creation and release belong to each iteration.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, write, nullptr);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LibpngLevel1White)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The whole conversion in this process: open, draw, write the file.
void BM_ConversionInProcess(benchmark::State& state) {
  // Used here for its settings, already started and configured; the recorded primitives play no
  // part.
  Drawing& d = captured(int(state.range(0)));
  if (!d.ok) return state.SkipWithError("no test drawings");
  state.SetLabel(kDrawings[state.range(0)]);
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "rastova_floor_bench";
  std::filesystem::create_directories(out);
  for (auto _ : state) {
    std::string name = (out / "picture").string(), failure;
    if (!d.settings.convertOneDrawing(drawingPath(int(state.range(0))), name, failure))
      state.SkipWithError(failure.c_str());
  }
}
BENCHMARK(BM_ConversionInProcess)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A process that only starts and exits, and the converter's whole process on the drawing.
void BM_ProcessStartAndExit(benchmark::State& state) {
  for (auto _ : state)
    if (!bench::runProcess({"/bin/true"})) state.SkipWithError("no /bin/true");
}
// The work happens in a child process, which this thread's CPU time would not show, so wall time
// is used.
BENCHMARK(BM_ProcessStartAndExit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConversionProcess(benchmark::State& state) {
  // Only the file is checked: the child loads the drawing itself, and no capture is needed in this
  // process.
  if (!std::filesystem::exists(drawingPath(int(state.range(0))))) return state.SkipWithError("no test drawings");
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rastova_floor_bench";
  std::filesystem::create_directories(folder);
  const std::string settings = (folder / "png2000.qcf").string();
  if (FILE* f = std::fopen(settings.c_str(), "w")) {
    std::fputs(
        "Begin InPutAreaPage\nSpaceType :2\nAreaType :0\nEnd InPutAreaPage\nBegin OutputFormatSetPage\n"
        "OutputType :3\nDPI :100\nBackColor :7\nBackMode :0\nOutPutPx :1\nOutPixWidth :2000\n"
        "OutPixHeight :1414\nEnd OutputFormatSetPage\n",
        f);
    std::fclose(f);
  }
  state.SetLabel(kDrawings[state.range(0)]);
  double cpu = 0.0;
  for (auto _ : state) {
    double seconds = 0.0;
    if (!bench::runProcess(
            {RASTOVA_CONVERTER, "/F", drawingPath(int(state.range(0))), "/O", folder.string() + "/", "/C", settings},
            nullptr, &seconds))
      state.SkipWithError("the converter failed");
    cpu += seconds;
  }
  // Seconds are summed over the runs, turned into milliseconds and divided by the iterations: 3
  // runs with 1.5 s in total show 500.
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ConversionProcess)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

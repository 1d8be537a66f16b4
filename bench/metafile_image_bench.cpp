// The metafile player drawing a large EMF+ image, and a fill of a texture brush, into a large
// picture: one play per iteration into a 4000 x 3000 bitmap of 24 bits a pixel.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiMetafilePlayer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putFloats(Bytes& b, std::initializer_list<float> values) {
  for (float f : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(b, bits);
  }
}

// EMF+ records in one comment of an enhanced metafile whose frame is 100 reference pixels square.
struct Plus {
  Bytes body;
  Plus() {
    Bytes header;
    for (std::uint32_t v : {0xDBC01002u, 0u, 100u, 100u}) put32(header, v);
    rec(0x4001, 0, header);
  }
  Plus& rec(std::uint16_t type, std::uint16_t flags, Bytes data) {
    data.resize((data.size() + 3) / 4 * 4, 0);
    put16(body, type);
    put16(body, flags);
    put32(body, static_cast<std::uint32_t>(12 + data.size()));
    put32(body, static_cast<std::uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    return *this;
  }
  Bytes emf() const {
    Bytes b;
    put32(b, 1);
    put32(b, 88);
    for (std::uint32_t v : {0u, 0u, 99u, 99u, 0u, 0u, 2540u, 2540u}) put32(b, v);
    put32(b, 0x464D4520);
    put32(b, 0x10000);
    put32(b, 0);
    put32(b, 3);
    put16(b, 4);
    put16(b, 0);
    for (int i = 0; i < 3; ++i) put32(b, 0);
    for (std::uint32_t v : {1000u, 1000u, 254u, 254u}) put32(b, v);
    put32(b, 70);
    put32(b, static_cast<std::uint32_t>(16 + body.size()));
    put32(b, static_cast<std::uint32_t>(4 + body.size()));
    put32(b, 0x2B464D45u);
    b.insert(b.end(), body.begin(), body.end());
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) put32(b, v);
    const std::uint32_t size = static_cast<std::uint32_t>(b.size());
    std::memcpy(b.data() + 48, &size, 4);
    return b;
  }
};

// A bitmap image object of straight ARGB pixels, some of them transparent or half so.
Bytes imageObject(std::uint32_t w, std::uint32_t h) {
  Bytes b;
  for (std::uint32_t v : {0xDBC01002u, 1u, w, h, 4 * w, 0x0026200Au, 0u}) put32(b, v);
  std::uint32_t seed = 12345;
  for (std::uint32_t i = 0; i < w * h; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t alpha = i % 7 == 0 ? 0 : i % 5 == 0 ? 0x80 : 0xFF;
    put32(b, (alpha << 24) | (seed >> 8));
  }
  return b;
}

void play(benchmark::State& state, const Bytes& metafile) {
  GdiBitmapInfo32 info;
  info.header.width = 4000;
  info.header.height = 3000;
  info.header.bitCount = 24;
  const std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  GdiMemoryDC dc;
  dc.selectObject(bitmap);
  for (auto _ : state) {
    dc.fillRect(GdiRect{0, 0, 4000, 3000}, GdiBrush::createSolid(0xFFFFFF));
    benchmark::DoNotOptimize(gdi::playMetafile(dc, metafile.data(), metafile.size(), GdiRect{0, 0, 4000, 3000}));
  }
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}

// A 1000 x 800 image turned a little, over most of the picture.
void turnedImage(benchmark::State& state) {
  Bytes draw;
  put32(draw, 0);
  put32(draw, 2);
  putFloats(draw, {0, 0, 1000, 800});
  put32(draw, 3);
  putFloats(draw, {5, 2, 98, 8, 2, 97});
  play(state, Plus().rec(0x4008, 0x0501, imageObject(1000, 800)).rec(0x401B, 0x0001, draw).emf());
}
BENCHMARK(turnedImage)->Unit(benchmark::kMillisecond);

// The whole picture filled with a tiled 64 x 64 texture.
void textureFill(benchmark::State& state) {
  Bytes brush;
  for (std::uint32_t v : {0xDBC01002u, 2u, 0x02u, 0u}) put32(brush, v);
  putFloats(brush, {0.25f, 0, 0, 0.25f, 0, 0});
  const Bytes image = imageObject(64, 64);
  brush.insert(brush.end(), image.begin(), image.end());
  Bytes fill;
  put32(fill, 1);
  put32(fill, 1);
  putFloats(fill, {0, 0, 100, 100});
  play(state, Plus().rec(0x4008, 0x0101, brush).rec(0x400A, 0, fill).emf());
}
BENCHMARK(textureFill)->Unit(benchmark::kMillisecond);

}  // namespace

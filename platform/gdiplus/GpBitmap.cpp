#include "platform/gdiplus/GpBitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kMappedFrom = std::size_t(1) << 18;
constexpr std::size_t kLargePage = std::size_t(2) << 20;

// A picture's canvas is touched whole (cleared, then read by the encoder): on large pages that is a
// fault per 2 MiB where small pages take one per 4 KiB. The mapping starts on a large page's bound
// (the slack around it is given back) and the kernel is advised; it may decline, and small pages
// serve as before.
void* mapCanvas(std::size_t bytes) {
  const std::size_t padded = bytes + kLargePage;
  void* mapped = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t(kLargePage) - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t end = aligned + bytes;
  if (start + padded > end) munmap(reinterpret_cast<void*>(end), start + padded - end);
  void* canvas = reinterpret_cast<void*>(aligned);
  madvise(canvas, bytes, MADV_HUGEPAGE);
  return canvas;
}

}  // namespace

void GpBitmap::Free::operator()(std::uint32_t* p) const {
  if (mappedBytes)
    munmap(p, mappedBytes);
  else
    std::free(p);
}

GpBitmap::GpBitmap(int width, int height) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t);
  if (bytes >= kMappedFrom) {
    void* mapped = mapCanvas(bytes);
    if (!mapped) return;
    m_pixels = std::unique_ptr<std::uint32_t[], Free>(static_cast<std::uint32_t*>(mapped), Free{bytes});
  } else {
    m_pixels.reset(static_cast<std::uint32_t*>(std::calloc(bytes / sizeof(std::uint32_t), sizeof(std::uint32_t))));
    if (!m_pixels) return;
  }
  m_width = width;
  m_height = height;
}

GpStatus GpBitmap::setResolution(float dpiX, float dpiY) {
  if (!(dpiX > 0.0f) || !(dpiY > 0.0f)) return GpStatus::kInvalidParameter;
  m_dpiX = dpiX;
  m_dpiY = dpiY;
  return GpStatus::kOk;
}

GpArgb GpBitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const std::uint32_t p = m_pixels[static_cast<std::size_t>(y) * m_width + x];
  const std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  auto channel = [&](int shift) {
    const std::uint32_t c = (p >> shift) & 0xFF;
    return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
  };
  return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

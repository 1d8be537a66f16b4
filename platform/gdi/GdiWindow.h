#pragma once
// A window's client area (stands in for a window handle with GetDC and ReleaseDC): each context
// taken from the window draws into the window's own surface, a 32-bit bitmap of its size.

#include <cstdint>
#include <memory>
#include <vector>

class GdiBitmap;
class GdiDC;

class GdiWindow {
 public:
  // A surface of at least 1 x 1 pixels.
  GdiWindow(std::int32_t width, std::int32_t height);
  ~GdiWindow();
  GdiWindow(const GdiWindow&) = delete;
  GdiWindow& operator=(const GdiWindow&) = delete;

  // GetDC: a context over the surface, held by the window until it is released.
  std::shared_ptr<GdiDC> getDC();
  // ReleaseDC: false for a context the window did not give.
  bool releaseDC(const std::shared_ptr<GdiDC>& dc);
  std::size_t openContextCount() const { return m_open.size(); }
  const std::shared_ptr<GdiBitmap>& surface() const { return m_surface; }

 private:
  std::shared_ptr<GdiBitmap> m_surface;
  std::vector<std::shared_ptr<GdiDC>> m_open;
};

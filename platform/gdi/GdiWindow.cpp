/*
 * Backs a window with one bitmap that every context from getDC has selected, so drawing through
 * one shows in the others. Releasing only drops the window's own reference; a caller still holding
 * the context keeps it alive.
 */
#include "platform/gdi/GdiWindow.h"

#include <algorithm>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiMemoryDC.h"

GdiWindow::GdiWindow(std::int32_t width, std::int32_t height) {
  GdiBitmapInfo32 info;
  info.header.width = std::max<std::int32_t>(width, 1);
  info.header.height = std::max<std::int32_t>(height, 1);
  info.header.bitCount = 32;
  m_surface = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
}

GdiWindow::~GdiWindow() = default;

std::shared_ptr<GdiDC> GdiWindow::getDC() {
  auto dc = std::make_shared<GdiMemoryDC>();
  if (m_surface) dc->selectObject(m_surface);
  m_open.push_back(dc);
  return dc;
}

bool GdiWindow::releaseDC(const std::shared_ptr<GdiDC>& dc) {
  const auto it = std::find(m_open.begin(), m_open.end(), dc);
  if (it == m_open.end()) return false;
  m_open.erase(it);
  return true;
}

// The window manager's drawing calls over the GDI device contexts, the system colours, the
// display's fonts and image lists.

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiFont.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/UserDraw.h"

namespace ui {

namespace {

// Draws text, frames, button faces, bitmaps and image lists on a GDI device context, with system
// colours taken from the Qt palette. Text takes one of two paths: toolkitFont decides whether Qt
// renders it or the context's own text call does, and both measuring and drawing ask it so that
// widths match the glyphs. drawText splits and wraps its source into lines, measures them with
// runWidth and paints them with drawRun. While a DeferredTextScope has a sink set on the current
// thread, Qt text is queued with its device position, and drawDeferredText paints it later.
std::u16string utf16(const std::string& text) {
  const QString q = detail::qs(text);
  return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<std::size_t>(q.size()));
}

void fill(GdiDC& dc, int left, int top, int right, int bottom, GdiColorRef color) {
  // An empty or inverted rectangle paints nothing. This occurs when a small button's face is
  // shrunk by two pixels a side: a 4 by 4 button has no face left.
  if (right <= left || bottom <= top) return;
  dc.fillRect(GdiRect{left, top, right, bottom}, GdiBrush::createSolid(color));
}

// One ring of an edge: top and left in one colour, bottom and right (with the corners) in the
// other, on the sides asked for.
void edgeRing(GdiDC& dc, const GdiRect& r, GdiColorRef topLeft, GdiColorRef bottomRight, std::uint32_t sides) {
  // The top stops one pixel short of the right edge and the left one short of the bottom, so those
  // corners keep the second colour whatever the painting order. For a rectangle from 0 to 10 the
  // top covers x 0 to 8 and the right side takes x 9.
  if (sides & BF_TOP) fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  if (sides & BF_LEFT) fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  if (sides & BF_BOTTOM) fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (sides & BF_RIGHT) fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

GdiRect deflated(const GdiRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The font of a window's text as the toolkit draws it (anti-aliased, with its hinting and
// fallbacks), for a context that draws unscaled and unrotated; none elsewhere, where GDI's own
// outlines are drawn.
std::optional<QFont> toolkitFont(const GdiDC& dc) {
  // Qt's pixel measurements know nothing of a mapping mode or of the moving current position that
  // TA_UPDATECP asks for, so either one sends the text down the GDI path.
  if (dc.mapMode() != gdi::MM_TEXT || (dc.textAlign() & gdi::TA_UPDATECP)) return std::nullopt;
  const GdiXform& w = dc.worldTransform();
  // Just the scaling and rotation terms must be the identity. A plain shift is allowed, because
  // the text position still goes through the context.
  if (w.eM11 != 1.0f || w.eM12 != 0.0f || w.eM21 != 0.0f || w.eM22 != 1.0f) return std::nullopt;
  const auto font = std::dynamic_pointer_cast<GdiFont>(dc.currentObject(gdi::OBJ_FONT));
  if (!font || font->logFont().escapement != 0) return std::nullopt;
  // Qt fonts need the application object, so it is obtained before the QFont is built.
  detail::application();
  return detail::qfont(font->logFont());
}

// The text drawn by the toolkit at (x, y) with the context's colours and text alignment, blended
// row by row into the context so that its clip and origin hold.
void toolkitTextOut(GdiDC& dc, const QFont& font, int x, int y, const QString& text) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(text);
  const int height = metrics.height();
  if (width <= 0 || height <= 0) return;
  const std::uint32_t align = dc.textAlign();
  // The alignment values share bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24)
  // contains TA_BOTTOM (8). The larger value has to be compared whole and tested first, or centred
  // text would be taken for right-aligned.
  if ((align & gdi::TA_CENTER) == gdi::TA_CENTER)
    x -= width / 2;
  else if (align & gdi::TA_RIGHT)
    x -= width;
  // From here on x and y are the top left corner of the text. With an ascent of 12 and a height of
  // 15, a baseline at 100 gives y 88 and a bottom at 100 gives y 85.
  if ((align & gdi::TA_BASELINE) == gdi::TA_BASELINE)
    y -= metrics.ascent();
  else if (align & gdi::TA_BOTTOM)
    y -= height;
  // The opaque background goes into the context at once, even when the glyphs themselves are
  // queued below.
  if (dc.bkMode() == gdi::OPAQUE) fill(dc, x, y, x + width, y + height, dc.bkColor());
  if (std::vector<detail::DeferredText>* sink = detail::DeferredTextScope::sink()) {
    // The context may have changed by the time the queue is painted, so the position is resolved
    // to device pixels now and the font and colour travel with it. The point is the top left
    // corner, not the baseline.
    const GdiDC::DPoint at = dc.toDevice(x, y);
    sink->push_back({QPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))), font,
                     detail::qcolor(dc.textColor()), text});
    return;
  }
  // A margin for glyphs that reach past their advance (italics, overhangs).
  const int margin = height / 2 + 1;
  // The margin is added on both sides and taken off again when the rows are placed at x - margin.
  // A run 40 wide and 15 high has a margin of 8 and an image of 56 by 15.
  QImage image(width + 2 * margin, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, which would otherwise be blended in around the
  // glyphs.
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished with the image before the
    // conversion.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(detail::qcolor(dc.textColor()));
    painter.drawText(margin, metrics.ascent(), text);
  }
  // Painting is done on premultiplied pixels, while blendRow is handed rows whose colours are not
  // multiplied by their alpha.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < image.height(); ++row)
    dc.blendRow(x - margin, y + row, reinterpret_cast<const std::uint32_t*>(image.constScanLine(row)), image.width());
}

QString qtext(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The width of a run of text with the selected font; tabs stop every eight average widths.
int runWidth(const GdiDC& dc, const std::u16string& text, bool expandTabs, int tabWidth) {
  const std::optional<QFont> font = toolkitFont(dc);
  int width = 0;
  std::size_t start = 0;
  // The test includes the end position, so text that ends in a tab gets one more pass with an
  // empty run. Empty text takes a single pass and measures 0.
  while (start <= text.size()) {
    const std::size_t tab = expandTabs ? text.find(u'\t', start) : std::u16string::npos;
    const std::size_t end = tab == std::u16string::npos ? text.size() : tab;
    if (end > start && font) {
      width += QFontMetrics(*font).horizontalAdvance(qtext(text.substr(start, end - start)));
    } else if (end > start) {
      GdiCharacterPlacement placement;
      dc.getCharacterPlacementW(text.data() + start, static_cast<int>(end - start), 0, placement, 0);
      for (std::int32_t dx : placement.dx) width += dx;
    }
    if (tab == std::u16string::npos) break;
    // Moves to the next stop strictly beyond the current width: with stops 56 apart, 40 goes to 56
    // and 56 goes to 112. The test on tabWidth also keeps a zero out of the division.
    if (tabWidth > 0) width = (width / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
  return width;
}

// Splits at tabs and advances by the same rule as runWidth. drawText positions lines by that
// measured width, so a change to the tab rule has to be made in both.
void drawRun(GdiDC& dc, int x, int y, const std::u16string& text, bool expandTabs, int tabWidth) {
  std::size_t start = 0;
  int offset = 0;
  while (start <= text.size()) {
    const std::size_t tab = expandTabs ? text.find(u'\t', start) : std::u16string::npos;
    const std::size_t end = tab == std::u16string::npos ? text.size() : tab;
    if (end > start) {
      const std::u16string piece = text.substr(start, end - start);
      if (const std::optional<QFont> font = toolkitFont(dc))
        toolkitTextOut(dc, *font, x + offset, y, qtext(piece));
      else
        dc.extTextOutW(x + offset, y, 0, nullptr, piece.data(), static_cast<std::uint32_t>(piece.size()), nullptr);
      // Measured with expansion off: either the tabs have already been cut out of the piece, or
      // the caller wants them treated as ordinary characters.
      offset += runWidth(dc, piece, false, 0);
    }
    if (tab == std::u16string::npos) break;
    // Stops are counted from the start of the run, not from the context's origin, so a centred
    // line carries its tab stops with it.
    if (tabWidth > 0) offset = (offset / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
}

}  // namespace

GdiColorRef sysColor(int index) {
  detail::application();
  const QPalette palette = QApplication::palette();
  QColor color;
  switch (index) {
    case COLOR_WINDOW: color = palette.color(QPalette::Active, QPalette::Base); break;
    case COLOR_WINDOWTEXT: color = palette.color(QPalette::Active, QPalette::Text); break;
    case COLOR_HIGHLIGHT: color = palette.color(QPalette::Active, QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: color = palette.color(QPalette::Active, QPalette::HighlightedText); break;
    case COLOR_BTNFACE: color = palette.color(QPalette::Active, QPalette::Button); break;
    case COLOR_BTNSHADOW: color = palette.color(QPalette::Active, QPalette::Dark); break;
    // Grey text is the ordinary text role read from the palette's disabled group; the inactive
    // caption text below is found the same way.
    case COLOR_GRAYTEXT: color = palette.color(QPalette::Disabled, QPalette::Text); break;
    case COLOR_BTNTEXT: color = palette.color(QPalette::Active, QPalette::ButtonText); break;
    case COLOR_INACTIVECAPTIONTEXT: color = palette.color(QPalette::Disabled, QPalette::WindowText); break;
    case COLOR_BTNHIGHLIGHT: color = palette.color(QPalette::Active, QPalette::Light); break;
    case COLOR_3DDKSHADOW: color = palette.color(QPalette::Active, QPalette::Shadow); break;
    case COLOR_3DLIGHT: color = palette.color(QPalette::Active, QPalette::Midlight); break;
    // An index outside the table yields black, which a caller cannot tell from a real black.
    default: return 0;
  }
  return detail::colorRef(color);
}

// The colour is looked up at the time of the call, so a brush that is kept does not follow a later
// palette change.
std::shared_ptr<GdiBrush> sysColorBrush(int index) { return GdiBrush::createSolid(sysColor(index)); }

bool frameRect(GdiDC& dc, const GdiRect& r, const std::shared_ptr<GdiBrush>& brush) {
  if (!brush || r.right <= r.left || r.bottom <= r.top) return false;
  // The top and bottom strips take the corners and the side strips run between them, all inside
  // the rectangle.
  dc.fillRect(GdiRect{r.left, r.top, r.right, r.top + 1}, brush);
  dc.fillRect(GdiRect{r.left, r.bottom - 1, r.right, r.bottom}, brush);
  dc.fillRect(GdiRect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
  dc.fillRect(GdiRect{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
  return true;
}

// Inverting is its own undo: a second call with the same rectangle, over unchanged pixels, removes
// the first. That holds because no pixel is visited twice in one call.
bool drawFocusRect(GdiDC& dc, const GdiRect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  // Every other pixel of the edge, on a pattern fixed to the device, is inverted.
  auto invert = [&dc](int x, int y) {
    const GdiDC::DPoint d = dc.toDevice(x, y);
    const int px = static_cast<int>(std::lround(d.x)), py = static_cast<int>(std::lround(d.y));
    // The parity is that of the device pixel: (10, 4) sums to 14 and is inverted, (11, 4) sums to
    // 15 and is skipped.
    if (((px + py) & 1) != 0) return;
    GdiColorRef color = 0;
    if (dc.sourcePixel(px, py, color)) dc.setPixel(x, y, color ^ 0xFFFFFF);
  };
  for (int x = r.left; x < r.right; ++x) {
    invert(x, r.top);
    // In a rectangle one pixel high both edges are the same row, and inverting it twice would
    // leave nothing to see. The side loop guards a width of one likewise and leaves out the
    // corners done here.
    if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.right - 1 > r.left) invert(r.right - 1, y);
  }
  return true;
}

// The context's own text alignment applies here, and tabs and ampersands get none of the treatment
// drawText gives them. Failure can be reported on the GDI path alone.
bool textOut(GdiDC& dc, int x, int y, const std::string& text) {
  if (const std::optional<QFont> font = toolkitFont(dc)) {
    toolkitTextOut(dc, *font, x, y, detail::qs(text));
    return true;
  }
  const std::u16string wide = utf16(text);
  return dc.extTextOutW(x, y, 0, nullptr, wide.data(), static_cast<std::uint32_t>(wide.size()), nullptr);
}

// Returns the height of all lines together, or 0 if the context has no text metrics. With
// DT_CALCRECT it measures and resizes rect without drawing, so a caller can size first and draw
// with a second call.
int drawText(GdiDC& dc, const std::string& source, GdiRect& rect, std::uint32_t format) {
  FontTextMetrics metrics;
  if (!dc.getTextMetrics(metrics)) return 0;
  const std::optional<QFont> font = toolkitFont(dc);
  if (font) {
    // Qt's figures replace GDI's so that line spacing and tab stops belong to the font that will
    // be drawn.
    const QFontMetrics qm(*font);
    metrics.height = qm.height();
    metrics.aveCharWidth = std::max(1, qm.averageCharWidth());
  }
  const int lineHeight = std::max(metrics.height, 1);
  const bool expandTabs = format & DT_EXPANDTABS;
  const int tabWidth = 8 * std::max(metrics.aveCharWidth, 1);
  const QString shown = (format & DT_NOPREFIX) ? detail::qs(source) : detail::stripMnemonics(detail::qs(source));
  const std::u16string text(reinterpret_cast<const char16_t*>(shown.utf16()), static_cast<std::size_t>(shown.size()));
  // Lines: the text's own breaks (none on a single line), then word wrapping.
  std::vector<std::u16string> paragraphs;
  if (format & DT_SINGLELINE) {
    // Breaks are removed, not turned into spaces, so two lines holding ab and cd become abcd.
    std::u16string line;
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n') line.push_back(c);
    paragraphs.push_back(line);
  } else {
    std::u16string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') {
        paragraphs.push_back(line);
        line.clear();
        // A carriage return followed by a line feed counts as one break; either one alone also
        // ends a line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        continue;
      }
      line.push_back(text[i]);
    }
    // What follows the last break is added even when empty. Empty text therefore still has the
    // height of one line, and text ending in a break has a blank line after it.
    paragraphs.push_back(line);
  }
  const int available = rect.right - rect.left;
  std::vector<std::u16string> lines;
  for (const std::u16string& paragraph : paragraphs) {
    // DT_SINGLELINE overrides DT_WORDBREAK, and a paragraph that already fits is kept exactly as
    // it stands.
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) ||
        runWidth(dc, paragraph, expandTabs, tabWidth) <= available) {
      lines.push_back(paragraph);
      continue;
    }
    std::u16string current;
    std::size_t start = 0;
    while (start < paragraph.size()) {
      std::size_t end = paragraph.find(u' ', start);
      if (end == std::u16string::npos) end = paragraph.size();
      const std::u16string word = paragraph.substr(start, end - start);
      const std::u16string candidate = current.empty() ? word : current + u' ' + word;
      // Words join the line for as long as it fits. With 100 available, a line of 60 that would
      // grow to 110 is closed and the new word starts the next. A line's first word is accepted at
      // any width, so an overlong word stays whole and the loop still moves on.
      if (!current.empty() && runWidth(dc, candidate, expandTabs, tabWidth) > available) {
        lines.push_back(current);
        current = word;
      } else {
        current = candidate;
      }
      // Steps over the space that ended the word; the join above puts it back if the next word
      // stays on the same line.
      start = end + 1;
    }
    lines.push_back(current);
  }
  const int height = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    // The left and top stay put and the width becomes that of the widest line. With DT_WORDBREAK
    // the incoming width was the wrapping limit, so it must be set before the call.
    for (const std::u16string& line : lines) widest = std::max(widest, runWidth(dc, line, expandTabs, tabWidth));
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }
  int y = rect.top;
  if (format & DT_SINGLELINE) {
    // Vertical placement applies to a single line; other text starts at the top. A line of 16 in a
    // rectangle from 0 to 30 starts at y 7.
    if (format & DT_VCENTER)
      y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect.bottom - lineHeight;
  }
  // The clip and alignment changes below are undone by restoring to this saved level.
  const int saved = dc.saveDC();
  if (!(format & DT_NOCLIP)) dc.intersectClipRect(rect.left, rect.top, rect.right, rect.bottom);
  // The positions below are computed as the top left corner of each line, so an alignment left by
  // the caller would shift the text a second time.
  dc.setTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
  for (const std::u16string& line : lines) {
    const int width = runWidth(dc, line, expandTabs, tabWidth);
    int x = rect.left;
    // A line wider than the rectangle overhangs both sides equally: 120 in a space of 100 starts
    // 10 to the left.
    if (format & DT_CENTER)
      x = rect.left + (available - width) / 2;
    else if (format & DT_RIGHT)
      x = rect.right - width;
    drawRun(dc, x, y, line, expandTabs, tabWidth);
    y += lineHeight;
  }
  dc.restoreDC(saved);
  return height;
}

bool drawFrameControl(GdiDC& dc, const GdiRect& r, std::uint32_t type, std::uint32_t state) {
  // Anything but a push button is refused before the context is touched.
  if (type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return false;
  // The pressed look comes from putting the dark colours at the top left and the light ones at the
  // bottom right, the reverse of the raised look.
  if (state & DFCS_PUSHED) {
    edgeRing(dc, r, sysColor(COLOR_3DDKSHADOW), sysColor(COLOR_BTNHIGHLIGHT), BF_RECT);
    edgeRing(dc, deflated(r, 1), sysColor(COLOR_BTNSHADOW), sysColor(COLOR_3DLIGHT), BF_RECT);
  } else {
    edgeRing(dc, r, sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_3DDKSHADOW), BF_RECT);
    edgeRing(dc, deflated(r, 1), sysColor(COLOR_3DLIGHT), sysColor(COLOR_BTNSHADOW), BF_RECT);
  }
  // The two rings take two pixels on each side, so a 20 by 10 button has a face of 16 by 6.
  const GdiRect face = deflated(r, 2);
  fill(dc, face.left, face.top, face.right, face.bottom, sysColor(COLOR_BTNFACE));
  return true;
}

bool drawEdge(GdiDC& dc, const GdiRect& r, std::uint32_t edge, std::uint32_t flags) {
  const std::uint32_t sides = flags & BF_RECT;
  // The outer and inner rings are chosen separately, so an edge may have just one of them. Where
  // both raised and sunken bits are set for a ring, raised wins.
  if (edge & BDR_RAISEDOUTER)
    edgeRing(dc, r, sysColor(COLOR_3DLIGHT), sysColor(COLOR_3DDKSHADOW), sides);
  else if (edge & BDR_SUNKENOUTER)
    edgeRing(dc, r, sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNHIGHLIGHT), sides);
  const GdiRect inner = deflated(r, 1);
  if (edge & BDR_RAISEDINNER)
    edgeRing(dc, inner, sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_BTNSHADOW), sides);
  else if (edge & BDR_SUNKENINNER)
    edgeRing(dc, inner, sysColor(COLOR_3DDKSHADOW), sysColor(COLOR_3DLIGHT), sides);
  return true;
}

// cx and cy crop from the top left and do not stretch; zero or less means the full size. For a
// bitmap 16 wide, cx 10 shows ten columns and cx 40 shows all 16.
bool drawState(GdiDC& dc, const GdiBitmap& bitmap, int x, int y, int cx, int cy, std::uint32_t flags) {
  const int width = cx > 0 ? std::min(cx, bitmap.width()) : bitmap.width();
  const int height = cy > 0 ? std::min(cy, bitmap.height()) : bitmap.height();
  if (!(flags & DSS_DISABLED)) {
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) dc.setPixel(x + i, y + j, bitmap.pixel(i, j));
    return true;
  }
  const GdiColorRef highlight = sysColor(COLOR_BTNHIGHLIGHT), shadow = sysColor(COLOR_BTNSHADOW);
  // White counts as background and is left out. The other pixels are drawn first in the highlight
  // colour, one pixel down and right, then in the shadow colour at their own place. The order
  // matters: the shadow must cover the highlight where they overlap, leaving an engraved rim.
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? 1 : 0;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i)
        if ((bitmap.pixel(i, j) & 0xFFFFFF) != 0xFFFFFF)
          dc.setPixel(x + i + shift, y + j + shift, pass == 0 ? highlight : shadow);
  }
  return true;
}

std::shared_ptr<GdiBitmap> createMappedBitmap(const GdiBitmap& bitmap, GdiColorRef from, GdiColorRef to) {
  auto copy = detail::newBitmap32(bitmap.width(), bitmap.height());
  if (!copy) return nullptr;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) {
      // Both sides of the comparison are cut to 24 bits, so a high byte cannot spoil a match. Only
      // exact matches are replaced; near shades stay.
      const GdiColorRef c = bitmap.pixel(x, y) & 0xFFFFFF;
      copy->setPixel(x, y, c == (from & 0xFFFFFF) ? to : c);
    }
  return copy;
}

GdiLogFont defaultGuiFont() { return detail::logFontOf(detail::application()->font()); }

GdiLogFont pointFont(int tenthsOfPoint, const std::string& faceName) {
  // The primary screen is known only once the application object exists.
  detail::application();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  GdiLogFont font;
  // There are 72 points to the inch, hence 720 tenths: 90 (9 points) at 96 dpi gives 12, stored as
  // -12. In a GDI logical font a negative height is the character height, without the internal
  // leading.
  font.height = -static_cast<std::int32_t>(std::lround(tenthsOfPoint * dpi / 720.0));
  font.weight = gdi::FW_NORMAL;
  font.charSet = gdi::DEFAULT_CHARSET;
  setFaceName(font, faceName);
  return font;
}

void setFaceName(GdiLogFont& font, const std::string& faceName) {
  const std::u16string wide = utf16(faceName);
  // Clearing the whole array first removes the rest of a longer earlier name and supplies the
  // terminating zero, which the limit of 31 units leaves room for.
  std::fill(std::begin(font.faceName), std::end(font.faceName), u'\0');
  std::copy_n(wide.begin(), std::min<std::size_t>(wide.size(), 31), font.faceName);
}

// Tries the font as asked, then substitutes that keep its size, weight and style and change just
// the face and character set. The result is null if those fail too, so callers have to check it.
std::shared_ptr<GdiFont> createFont(const GdiLogFont& font) {
  if (auto made = GdiFont::createIndirect(font)) return made;
  // The display's own face, then the faces every installation here has.
  GdiLogFont fallback = font;
  const std::string display = detail::us(QFontInfo(detail::application()->font()).family());
  for (const std::string& face : {display, std::string("DejaVu Sans"), std::string("Liberation Sans")}) {
    setFaceName(fallback, face);
    fallback.charSet = gdi::DEFAULT_CHARSET;
    if (auto made = GdiFont::createIndirect(fallback)) return made;
  }
  return nullptr;
}

// ---- ImageList ----

std::shared_ptr<ImageList> ImageList::create(std::shared_ptr<GdiBitmap> bitmap, int imageWidth, int,
                                             GdiColorRef maskColor) {
  // A width between 1 and the bitmap's own guarantees at least one image and keeps imageCount from
  // dividing by zero.
  if (!bitmap || imageWidth <= 0 || imageWidth > bitmap->width()) return nullptr;
  auto list = std::make_shared<ImageList>();
  list->m_bitmap = std::move(bitmap);
  list->m_width = imageWidth;
  list->m_mask = maskColor & 0xFFFFFF;
  return list;
}

// Images lie side by side and only whole ones count: a bitmap 50 wide with images of 16 holds 3,
// and the last two columns are ignored.
int ImageList::imageCount() const { return m_bitmap ? m_bitmap->width() / m_width : 0; }

bool ImageList::draw(GdiDC& dc, int index, int x, int y, std::uint32_t, int cx, int cy) const {
  // A list without a bitmap counts 0 images, so this test also protects the bitmap accesses below.
  if (index < 0 || index >= imageCount()) return false;
  const int width = cx > 0 ? std::min(cx, m_width) : m_width;
  const int height = cy > 0 ? std::min(cy, m_bitmap->height()) : m_bitmap->height();
  const int left = index * m_width;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const GdiColorRef c = m_bitmap->pixel(left + i, j) & 0xFFFFFF;
      // Pixels of the mask colour are skipped, which lets the background show through.
      if (c != m_mask) dc.setPixel(x + i, y + j, c);
    }
  return true;
}

namespace detail {

namespace {

thread_local std::vector<DeferredText>* g_deferredText = nullptr;

}  // namespace

// Remembers the sink it replaces, so scopes can nest if they end in reverse order. The vector is
// not owned and must outlive the scope; a null sink makes text draw directly again.
DeferredTextScope::DeferredTextScope(std::vector<DeferredText>* sink) : m_previous(g_deferredText) {
  g_deferredText = sink;
}

DeferredTextScope::~DeferredTextScope() { g_deferredText = m_previous; }

std::vector<DeferredText>* DeferredTextScope::sink() { return g_deferredText; }

void drawDeferredText(QPainter& painter, const std::vector<DeferredText>& texts) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const DeferredText& text : texts) {
    painter.setFont(text.font);
    painter.setPen(text.color);
    // Qt places text by its baseline, so the ascent is added to the stored top edge.
    painter.drawText(text.at.x(), text.at.y() + QFontMetrics(text.font).ascent(), text.text);
  }
  painter.restore();
}

}  // namespace detail

}  // namespace ui

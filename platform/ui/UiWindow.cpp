// Windows over Qt widgets, and the routing of widget events to their handlers.

#include <QtCore/QTimerEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <map>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/UserDraw.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowHandler.h"

namespace ui {

// ---- WindowHandler ----

WindowHandler::~WindowHandler() {
  // The other half of the link that setHandler() makes: the windows still registered forget this
  // handler, so events that arrive later find null instead of a destroyed object. ~Window() does
  // the same from its side, so either may go first.
  for (Window* window : m_windows)
    if (window->impl()->handler == this) window->impl()->handler = nullptr;
}

// False means that nothing was painted: routePaint() then drops the prepared image and returns
// false itself.
bool WindowHandler::onPaint(Window&, GdiDC&) { return false; }
void WindowHandler::drawItem(Window&, const DrawItemInfo&, GdiDC&) {}
bool WindowHandler::onLButtonDown(Window&, GdiPoint) { return false; }
bool WindowHandler::onLButtonUp(Window&, GdiPoint) { return false; }
bool WindowHandler::onMouseMove(Window&, GdiPoint) { return false; }
void WindowHandler::onSetFocus(Window&) {}
void WindowHandler::onKillFocus(Window&) {}
void WindowHandler::onSysColorChange(Window&) {}
void WindowHandler::onTimer(Window&, int) {}

namespace detail {

Hook::~Hook() = default;

Window* windowOf(QWidget* widget) {
  // The nearest hooked widget ends the search, even if its Window is already gone and the answer
  // is null. A top-level widget is still tested itself, but its parent is not, so a widget inside
  // a dialog is not taken for part of the window that owns the dialog.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* hook = dynamic_cast<Hook*>(w)) return hook->hookWindow ? hook->hookWindow->self : nullptr;
    if (w->isWindow()) break;
  }
  return nullptr;
}

void attach(Window& window, QWidget* widget, int id, Window* parent, std::uint32_t style, std::uint32_t exStyle) {
  WindowImpl* impl = window.impl();
  impl->widget = widget;
  impl->id = id;
  impl->parent = parent;
  impl->style = style;
  impl->exStyle = exStyle;
  // The way back from widget to Window, which the event routing needs. ~Window() clears it, as the
  // widget can outlive its Window.
  if (auto* hook = dynamic_cast<Hook*>(widget)) hook->hookWindow = impl;
}

namespace {

// The GDI fonts of the widgets' fonts, made once each.
std::shared_ptr<GdiFont> fontOf(const QFont& font) {
  static std::map<QString, std::shared_ptr<GdiFont>> fonts;
  const QString key = font.key();
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  // Bounds the cache: at 64 fonts it is emptied and filled anew. Fonts in use elsewhere live on
  // through their shared pointers.
  if (fonts.size() >= 64) fonts.clear();
  auto made = createFont(logFontOf(font));
  fonts.emplace(key, made);
  return made;
}

}  // namespace

void withDC(QWidget* widget, const std::shared_ptr<GdiBitmap>& bitmap, const std::function<void(GdiDC&)>& fn,
            int originX, int originY) {
  GdiMemoryDC dc;
  dc.selectObject(bitmap);
  if (auto font = fontOf(widget->font())) dc.selectObject(font);
  // Shifts the drawing: with originX at -10, what fn draws at x = 10 lands in column 0 of the
  // bitmap.
  if (originX || originY) dc.setViewportOrgEx(originX, originY, nullptr);
  fn(dc);
}

void paintThroughDC(QWidget* widget, QImage& image, const std::function<void(GdiDC&)>& fn, int originX, int originY) {
  auto bitmap = bitmapOf(image);
  if (!bitmap) return;
  withDC(widget, bitmap, fn, originX, originY);
  // The image is replaced only after fn has finished, by what the bitmap then holds. If no bitmap
  // could be made, fn does not run and the image stays as it was.
  image = imageOf(*bitmap);
}

namespace {

QImage backgroundImage(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_RGB32);
  // Filled with the widget's own background colour, so a handler that draws only a part leaves the
  // rest looking like the plain widget.
  image.fill(widget->palette().color(widget->backgroundRole()));
  return image;
}

}  // namespace

// Tries the sources of a painting in a fixed order: a waiting overlay, the window's ownPaint, then
// the handler's onPaint. True means that the widget has been painted, false that its normal
// painting is still to be done.
bool routePaint(QWidget* widget, WindowImpl* window) {
  if (!window) return false;
  if (!window->overlay.isNull()) {
    QPainter painter(widget);
    painter.drawImage(0, 0, window->overlay);
    // An overlay is shown once. The next paint event goes the normal way again, which ends what
    // paintNow() put on top.
    window->overlay = QImage();
    return true;
  }
  // Scroll areas paint their viewport; nothing of this layer paints over them.
  if (qobject_cast<QAbstractScrollArea*>(widget)) return false;
  if (window->ownPaint) {
    QImage image = backgroundImage(widget);
    // A copy: the dialog may drop its painting while it runs.
    const std::function<void(GdiDC&)> paint = window->ownPaint;
    // All drawing goes to the image first; the painter on the widget is opened only afterwards,
    // for a single copy.
    paintThroughDC(widget, image, paint);
    QPainter(widget).drawImage(0, 0, image);
    return true;
  }
  if (!window->handler) return false;
  QImage image = backgroundImage(widget);
  bool handled = false;
  WindowHandler* handler = window->handler;
  Window* self = window->self;
  paintThroughDC(widget, image, [&](GdiDC& dc) { handled = handler->onPaint(*self, dc); });
  // What the handler drew is thrown away here if it returned false, so a handler that wants its
  // drawing shown has to return true.
  if (!handled) return false;
  QPainter(widget).drawImage(0, 0, image);
  return true;
}

bool routeMouse(WindowImpl* window, QMouseEvent* event, int kind) {
  if (!window || !window->handler) return false;
  // Relative to the widget and rounded to whole pixels: (10.6, 3.2) becomes (11, 3).
  const QPoint p = event->position().toPoint();
  const GdiPoint point{p.x(), p.y()};
  switch (kind) {
    case kMouseDown:
      if (event->button() != Qt::LeftButton) return false;
      return window->handler->onLButtonDown(*window->self, point);
    case kMouseUp:
      if (event->button() != Qt::LeftButton) return false;
      return window->handler->onLButtonUp(*window->self, point);
    // Any kind other than down and up counts as a move, and moves are passed on whichever buttons
    // are held.
    default: return window->handler->onMouseMove(*window->self, point);
  }
}

void routeFocus(WindowImpl* window, bool in) {
  if (!window || !window->handler) return;
  if (in)
    window->handler->onSetFocus(*window->self);
  else
    window->handler->onKillFocus(*window->self);
}

bool routeTimer(WindowImpl* window, QTimerEvent* event) {
  if (!window) return false;
  // The map runs from the caller's id to Qt's, so the event's id is searched among the values: if
  // setTimer(1, ...) was given 7 by Qt, an event for 7 is reported as timer 1.
  for (const auto& [id, qtId] : window->timers) {
    if (qtId != event->timerId()) continue;
    // Copied because the callbacks may kill this very timer, which erases the entry that id refers
    // to. For the same reason the loop is left right after them and does not step on.
    const int timerId = id;
    if (window->ownTimer) window->ownTimer(timerId);
    if (window->handler) window->handler->onTimer(*window->self, timerId);
    return true;
  }
  return false;
}

void routeChange(WindowImpl* window, QEvent* event) {
  if (!window || !window->handler) return;
  if (event->type() == QEvent::ApplicationPaletteChange) window->handler->onSysColorChange(*window->self);
}

}  // namespace detail

// ---- Window ----

namespace {

// Windows' texts use "\r\n"; Qt's "\n".
QString displayText(const std::string& text) {
  QString result = detail::qs(text);
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return result;
}

// A word wider than the line (a path, a file name) would be cut where the line ends: it may break
// after any of its characters, which zero-width spaces mark for the line breaker.
QString breakableWords(const QString& text, const QFontMetrics& metrics, int width) {
  // A label that has no width yet gives nothing to measure against.
  if (width <= 0) return text;
  QString out;
  out.reserve(text.size());
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace()) ++end;
    const QString word = text.mid(start, end - start);
    // The text is taken as a word followed by its white space, and the white space is copied
    // unchanged. Where the text starts with a space the word is empty and fits, and the loop below
    // moves on past the space, so each round makes progress.
    if (metrics.horizontalAdvance(word) <= width) {
      out += word;
    } else {
      for (qsizetype i = 0; i < word.size(); ++i) {
        out += word[i];
        // A surrogate pair is one character.
        if (word[i].isHighSurrogate() && i + 1 < word.size()) out += word[++i];
        // Marks go between characters and not after the last: "abc" gets two.
        if (i + 1 < word.size()) out += QChar(0x200B);
      }
    }
    for (start = end; start < text.size() && text[start].isSpace(); ++start) out += text[start];
  }
  return out;
}

// A line too wide for its label loses characters before its last '/' (SS_PATHELLIPSIS): what
// follows the folders, a file name and what is said of it, stays whole where it can.
QString pathElided(const QString& text, const QFontMetrics& metrics, int width) {
  if (width <= 0 || metrics.horizontalAdvance(text) <= width) return text;
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return metrics.elidedText(text, Qt::ElideMiddle, width);
  const QString tail = text.mid(slash);
  // The room left for the folders once the tail is set aside. In a width of 200 a tail of 70
  // leaves 130; with an ellipsis 10 wide that is more than 40, so the folders are shortened to 130
  // and the tail stays whole. With a tail of 170 only 30 would be left, and the whole line is
  // shortened in its middle instead.
  const int room = width - metrics.horizontalAdvance(tail);
  const QString head = text.left(slash);
  if (room > metrics.horizontalAdvance(QStringLiteral("\u2026")) * 4)
    return metrics.elidedText(head, Qt::ElideMiddle, room) + tail;
  return metrics.elidedText(text, Qt::ElideMiddle, width);
}

void applyFrame(QWidget* widget, std::uint32_t style, std::uint32_t exStyle) {
  auto* frame = qobject_cast<QFrame*>(widget);
  if (!frame || qobject_cast<QAbstractScrollArea*>(widget)) return;
  // A horizontal line is itself a frame shape; setting a frame style below would replace it.
  if (frame->frameShape() == QFrame::HLine) return;
  // The static edge wins over the plain border where both styles are set.
  if (exStyle & WS_EX_STATICEDGE) {
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
  } else if (style & WS_BORDER) {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
  } else {
    frame->setFrameStyle(QFrame::NoFrame);
  }
}

}  // namespace

// The event routing is handed only the WindowImpl, and reaches the Window through this pointer.
Window::Window() : m_impl(std::make_unique<detail::WindowImpl>()) { m_impl->self = this; }

Window::~Window() {
  if (m_impl->handler) {
    auto& list = m_impl->handler->m_windows;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (QWidget* widget = m_impl->widget) {
    // The widget is not deleted here and may live on, so its timers are stopped and its hook is
    // cut; otherwise its events would be routed to a destroyed object.
    for (const auto& timer : m_impl->timers) widget->killTimer(timer.second);
    if (auto* hook = dynamic_cast<detail::Hook*>(widget)) hook->hookWindow = nullptr;
  }
}

bool Window::exists() const { return !m_impl->widget.isNull(); }
int Window::controlId() const { return m_impl->id; }
Window* Window::parent() const { return m_impl->parent; }

void Window::show(bool visible) {
  if (QWidget* widget = m_impl->widget) {
    widget->setVisible(visible);
    // The style bit is kept in step with the widget, as modifyStyle() compares against it to find
    // out what changes. enable() does the same with WS_DISABLED.
    m_impl->style = visible ? (m_impl->style | WS_VISIBLE) : (m_impl->style & ~WS_VISIBLE);
  }
}

bool Window::isVisible() const {
  QWidget* widget = m_impl->widget;
  // isHidden() is about the widget itself: a control that was shown inside a hidden dialog still
  // counts as visible. Painting at once needs the widget on screen, so updateNow() and paintNow()
  // ask isVisible() instead.
  return widget && !widget->isHidden();
}

void Window::enable(bool on) {
  if (QWidget* widget = m_impl->widget) {
    widget->setEnabled(on);
    m_impl->style = on ? (m_impl->style & ~WS_DISABLED) : (m_impl->style | WS_DISABLED);
  }
}

bool Window::isEnabled() const {
  QWidget* widget = m_impl->widget;
  // Also false while a parent is disabled, although the control's own WS_DISABLED bit may be
  // clear.
  return widget && widget->isEnabled();
}

void Window::setText(const std::string& text) {
  QWidget* widget = m_impl->widget;
  if (!widget) return;
  // Kept as it was given. text() returns this and not the shown form, which may have changed line
  // ends, a shortened path or zero-width spaces in it.
  m_impl->text = text;
  if (widget->isWindow()) {
    widget->setWindowTitle(detail::qs(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    QString shown = displayText(text);
    // Done before the fitting below, so the widths are measured on the text that will be shown.
    // The fit is for the label's width at the time of this call.
    if (!(m_impl->style & SS_NOPREFIX)) shown = detail::stripMnemonics(shown);
    // A line that gives way in its middle is one line.
    if (m_impl->style & SS_PATHELLIPSIS)
      shown = pathElided(shown, label->fontMetrics(), label->width());
    else if (label->wordWrap())
      shown = breakableWords(shown, label->fontMetrics(), label->width());
    label->setText(shown);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(displayText(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(displayText(text));
  } else {
    widget->setWindowTitle(detail::qs(text));
  }
}

std::string Window::text() const { return m_impl->widget ? m_impl->text : std::string(); }

void Window::setFont(const GdiLogFont& font) {
  if (QWidget* widget = m_impl->widget) {
    widget->setFont(detail::qfont(font));
    widget->update();
  }
}

GdiLogFont Window::font() const {
  QWidget* widget = m_impl->widget;
  return widget ? detail::logFontOf(widget->font()) : GdiLogFont{};
}

GdiRect Window::clientRect() const {
  QWidget* widget = m_impl->widget;
  if (!widget) return {};
  // Right and bottom lie one past the last pixel: a widget of 100 by 20 gives {0, 0, 100, 20}.
  return {0, 0, widget->width(), widget->height()};
}

GdiRect Window::windowRect() const {
  QWidget* widget = m_impl->widget;
  if (!widget) return {};
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  return {origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height()};
}

GdiRect Window::rectInParent() const {
  QWidget* widget = m_impl->widget;
  if (!widget) return {};
  // A top-level window is given in screen coordinates, any other widget in those of its parent.
  const QRect r = widget->isWindow() ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : widget->geometry();
  // Not QRect::right(), which names the last column inside: with left 10 and width 50 it would be
  // 59, while this rectangle ends at 60.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

GdiPoint Window::clientToScreen(GdiPoint point) const {
  QWidget* widget = m_impl->widget;
  if (!widget) return point;
  const QPoint p = widget->mapToGlobal(QPoint(point.x, point.y));
  return {p.x(), p.y()};
}

void Window::moveTo(int x, int y) {
  if (QWidget* widget = m_impl->widget) widget->move(x, y);
}

void Window::invalidate() {
  if (QWidget* widget = m_impl->widget) widget->update();
}

void Window::updateNow() {
  QWidget* widget = m_impl->widget;
  // repaint() paints before it returns, whereas update() in invalidate() only queues a paint
  // event.
  if (widget && widget->isVisible()) widget->repaint();
}

// Draws on top of what the widget shows now, outside a paint event. The widget is grabbed, fn
// draws over the picture, and the result is left as the overlay that routePaint() puts on screen
// during the repaint() below.
void Window::paintNow(const std::function<void(GdiDC&)>& fn) {
  QWidget* widget = m_impl->widget;
  if (!widget || !widget->isVisible()) return;
  // grab() makes the widget paint itself, and routePaint() would answer with a leftover overlay
  // instead of the current content.
  m_impl->overlay = QImage();
  QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // On a scaled screen the grabbed picture has more pixels than the widget has units: at a ratio
  // of 2, a widget of 100 by 20 gives 200 by 40. It is brought back to widget units, in which fn
  // draws.
  if (image.size() != widget->size()) image = image.scaled(widget->size());
  detail::paintThroughDC(widget, image, fn);
  m_impl->overlay = image;
  widget->repaint();
}

std::shared_ptr<GdiBitmap> Window::snapshot() const {
  QWidget* widget = m_impl->widget;
  if (!widget) return nullptr;
  return detail::bitmapOf(widget->grab().toImage());
}

void Window::setFocus() {
  QWidget* widget = m_impl->widget;
  if (!widget) return;
  // A widget gets the keyboard only in the active window, so its window is activated first.
  widget->window()->activateWindow();
  widget->setFocus(Qt::OtherFocusReason);
}

bool Window::hasFocus() const {
  QWidget* widget = m_impl->widget;
  return widget && widget->hasFocus();
}

std::uint32_t Window::style() const { return m_impl->style; }
std::uint32_t Window::exStyle() const { return m_impl->exStyle; }

void Window::modifyStyle(std::uint32_t remove, std::uint32_t add) {
  // Bits are removed before others are added, so a bit named in both ends up set. Removing
  // WS_VISIBLE from 0x50000000 and adding WS_DISABLED gives 0x48000000; changed is then
  // 0x18000000, and the widget is both hidden and disabled.
  const std::uint32_t style = (m_impl->style & ~remove) | add;
  const std::uint32_t changed = style ^ m_impl->style;
  // Stored even without a widget. Only the three bits tested below act at once; a bit such as
  // SS_NOPREFIX counts from the next setText().
  m_impl->style = style;
  QWidget* widget = m_impl->widget;
  if (!widget) return;
  if (changed & WS_VISIBLE) widget->setVisible(style & WS_VISIBLE);
  if (changed & WS_DISABLED) widget->setEnabled(!(style & WS_DISABLED));
  if (changed & WS_BORDER) applyFrame(widget, style, m_impl->exStyle);
}

void Window::modifyExStyle(std::uint32_t remove, std::uint32_t add) {
  const std::uint32_t exStyle = (m_impl->exStyle & ~remove) | add;
  m_impl->exStyle = exStyle;
  QWidget* widget = m_impl->widget;
  if (!widget) return;
  applyFrame(widget, m_impl->style, exStyle);
  widget->update();
}

void Window::setColors(std::optional<GdiColorRef> text, std::optional<GdiColorRef> background) {
  QWidget* widget = m_impl->widget;
  if (!widget) return;
  // A colour that is not given goes back to the application's, so two empty values undo earlier
  // calls.
  const QPalette system = QApplication::palette();
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
    // The disabled group is left out, so a disabled control keeps its own text colour; the
    // background below is set for all three groups.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      palette.setColor(group, role, text ? detail::qcolor(*text) : system.color(group, role));
  }
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setColor(group, role, background ? detail::qcolor(*background) : system.color(group, role));
  }
  widget->setPalette(palette);
  widget->update();
}

void Window::setCursor(std::optional<CursorShape> cursor) {
  QWidget* widget = m_impl->widget;
  if (!widget) return;
  if (!cursor) {
    // The widget then shows its parent's cursor again, which is not the same as setting the arrow.
    widget->unsetCursor();
    return;
  }
  switch (*cursor) {
    case CursorShape::kHand: widget->setCursor(Qt::PointingHandCursor); break;
    case CursorShape::kWait: widget->setCursor(Qt::WaitCursor); break;
    case CursorShape::kIBeam: widget->setCursor(Qt::IBeamCursor); break;
    default: widget->setCursor(Qt::ArrowCursor); break;
  }
}

void Window::setIcon(const std::shared_ptr<GdiBitmap>& icon) {
  QWidget* widget = m_impl->widget;
  if (!widget) return;
  widget->setWindowIcon(icon ? QIcon(QPixmap::fromImage(detail::imageOf(*icon))) : QIcon());
}

bool Window::setTimer(int timerId, int milliseconds) {
  QWidget* widget = m_impl->widget;
  if (!widget) return false;
  // An id has one Qt timer at most. Without this the old one would keep firing, with no entry left
  // to stop it by. If the start below fails, the id is left without a timer.
  killTimer(timerId);
  // Qt starts no timer for a negative interval; 0 fires whenever the event queue has been worked
  // off.
  const int qtId = widget->startTimer(std::max(milliseconds, 0));
  if (qtId == 0) return false;
  m_impl->timers[timerId] = qtId;
  return true;
}

void Window::killTimer(int timerId) {
  auto found = m_impl->timers.find(timerId);
  if (found == m_impl->timers.end()) return;
  if (QWidget* widget = m_impl->widget) widget->killTimer(found->second);
  m_impl->timers.erase(found);
}

void Window::setHandler(WindowHandler* handler) {
  // Setting the same handler again must not enter this window twice in its list.
  if (m_impl->handler == handler) return;
  if (m_impl->handler) {
    auto& list = m_impl->handler->m_windows;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  m_impl->handler = handler;
  // Both sides know each other from here on, so that either destructor can cut the link. The
  // handler is not owned by the window.
  if (handler) handler->m_windows.push_back(this);
  if (QWidget* widget = m_impl->widget) widget->update();
}

WindowHandler* Window::handler() const { return m_impl->handler; }

// One function for each pair of id and code: a later call replaces it, and an empty function makes
// sendCommand() fall back to defaultCommand().
void Window::onCommand(int id, int code, std::function<void()> fn) { m_impl->commands[{id, code}] = std::move(fn); }

void Window::onNotify(int id, int code, std::function<void(const NotifyInfo&)> fn) {
  m_impl->notifies[{id, code}] = std::move(fn);
}

bool Window::sendCommand(int id, int code) {
  auto found = m_impl->commands.find({id, code});
  if (found != m_impl->commands.end() && found->second) {
    // A copy, as the entry may replace itself while it runs.
    const std::function<void()> fn = found->second;
    fn();
    return true;
  }
  return defaultCommand(id, code);
}

bool Window::notifyParent(int code) {
  if (!m_impl->parent) return false;
  NotifyInfo info;
  // The parent looks the function up under this control's id: a control 1005 that reports NM_CLICK
  // reaches what the parent registered with onNotify(1005, NM_CLICK, ...). The item stays at -1,
  // as no list entry is meant.
  info.idFrom = m_impl->id;
  info.code = code;
  return m_impl->parent->sendNotify(info);
}

bool Window::sendNotify(const NotifyInfo& info) {
  auto found = m_impl->notifies.find({info.idFrom, info.code});
  if (found == m_impl->notifies.end() || !found->second) return false;
  // Copied for the same reason as in sendCommand(): the function may register another in its own
  // place while it runs.
  const std::function<void(const NotifyInfo&)> fn = found->second;
  fn(info);
  return true;
}

bool Window::defaultCommand(int, int) { return false; }

}  // namespace ui

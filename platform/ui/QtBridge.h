#pragma once
// Inside the user-interface stand-in only (never included by its public headers): the Qt
// widgets behind the windows, the conversions between Qt's types and the GDI ones, and the
// routing of widget events to the windows' handlers.

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/UiTypes.h"

class GdiBitmap;
class GdiDC;
class QApplication;
class QEvent;
class QFocusEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QTimerEvent;

namespace ui {
class Window;
class WindowHandler;
struct ControlTemplate;
}  // namespace ui

namespace ui::detail {

// The application object, made on first use (on the offscreen platform without a display).
QApplication* application();
// No one can see the windows: the offscreen or minimal platform, or no display at all.
bool headless();

QString qs(const std::string& text);
std::string us(const QString& text);
// A text without its mnemonic marks: "&x" shows x, "&&" shows "&".
QString stripMnemonics(const QString& text);
QColor qcolor(GdiColorRef color);
GdiColorRef colorRef(const QColor& color);
QFont qfont(const GdiLogFont& font);
GdiLogFont logFontOf(const QFont& font);
// A 32-bit top-down DIB section (null for a bad size).
std::shared_ptr<GdiBitmap> newBitmap32(int width, int height);
// 32-bit top-down bitmaps to and from images of the same pixels.
std::shared_ptr<GdiBitmap> bitmapOf(const QImage& image);
QImage imageOf(const GdiBitmap& bitmap);

// What a Window knows of its widget.
struct WindowImpl {
  Window* self = nullptr;
  QPointer<QWidget> widget;
  int id = 0;
  Window* parent = nullptr;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  WindowHandler* handler = nullptr;
  std::map<int, int> timers;  // the window's timer ids to Qt's
  std::map<std::pair<int, int>, std::function<void()>> commands;
  std::map<std::pair<int, int>, std::function<void(const NotifyInfo&)>> notifies;
  // Texts of statics and buttons as they were set ("\r\n" and "&" kept).
  std::string text;
  // The owner-draw action of the next paint (ODA_*).
  std::uint32_t pendingAction = ODA_DRAWENTIRE;
  // A GetDC drawing to show at the next paint, once.
  QImage overlay;
  // The painting and timers of a dialog's own surface.
  std::function<void(GdiDC&)> ownPaint;
  std::function<void(int)> ownTimer;
};

// The part of every widget of the layer that leads back to its window.
class Hook {
 public:
  virtual ~Hook();
  WindowImpl* hookWindow = nullptr;
};
// The window of a widget of the layer (null for Qt's own widgets).
Window* windowOf(QWidget* widget);
// Attaches a widget made for a window (the widget must be a Hooked one).
void attach(Window& window, QWidget* widget, int id, Window* parent, std::uint32_t style, std::uint32_t exStyle);

// Event routing shared by the hooked widgets; each answers true when the event was handled.
bool routePaint(QWidget* widget, WindowImpl* window);
bool routeMouse(WindowImpl* window, QMouseEvent* event, int kind);
void routeFocus(WindowImpl* window, bool in);
bool routeTimer(WindowImpl* window, QTimerEvent* event);
void routeChange(WindowImpl* window, QEvent* event);
// Runs a paint of the widget through a memory context: the image (the widget's size, holding
// what lies under it) is drawn on, then shown.
void paintThroughDC(QWidget* widget, QImage& image, const std::function<void(GdiDC&)>& fn, int originX = 0,
                    int originY = 0);
// Text the toolkit draws through a context while a scope is open is kept, not drawn into the
// context's bitmap: it is drawn over the bitmap's picture at the screen's own resolution, where the
// picture is scaled (QT_SCALE_FACTOR 2 would show text drawn at one pixel a unit blurred, as if
// twice). Positions are in the bitmap's pixels.
struct DeferredText {
  QPoint at;  // the top left of the text's line
  QFont font;
  QColor color;
  QString text;
};
class DeferredTextScope {
 public:
  explicit DeferredTextScope(std::vector<DeferredText>* sink);
  ~DeferredTextScope();
  DeferredTextScope(const DeferredTextScope&) = delete;
  DeferredTextScope& operator=(const DeferredTextScope&) = delete;
  // Where text goes now: null while none is kept.
  static std::vector<DeferredText>* sink();

 private:
  std::vector<DeferredText>* m_previous;
};
void drawDeferredText(QPainter& painter, const std::vector<DeferredText>& texts);
// A memory context over a bitmap with the widget's font selected.
void withDC(QWidget* widget, const std::shared_ptr<GdiBitmap>& bitmap, const std::function<void(GdiDC&)>& fn,
            int originX = 0, int originY = 0);

enum MouseKind { kMouseDown = 1, kMouseUp = 2, kMouseMove = 3 };

// A control of a dialog made from its template, attached to its window (radio buttons get their
// group's behaviour from the dialog). geometry is in pixels of the dialog.
std::unique_ptr<Window> createControl(const ControlTemplate& control, QWidget* dialogWidget, Window& dialog,
                                      const QRect& geometry);

template <class Base>
class Hooked : public Base, public Hook {
 public:
  using Base::Base;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!routePaint(this, hookWindow)) Base::paintEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (!routeMouse(hookWindow, event, kMouseDown)) Base::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!routeMouse(hookWindow, event, kMouseUp)) Base::mouseReleaseEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!routeMouse(hookWindow, event, kMouseMove)) Base::mouseMoveEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    if (hookWindow) hookWindow->pendingAction = ODA_FOCUS;
    Base::focusInEvent(event);
    routeFocus(hookWindow, true);
  }
  void focusOutEvent(QFocusEvent* event) override {
    if (hookWindow) hookWindow->pendingAction = ODA_FOCUS;
    Base::focusOutEvent(event);
    routeFocus(hookWindow, false);
  }
  void timerEvent(QTimerEvent* event) override {
    if (!routeTimer(hookWindow, event)) Base::timerEvent(event);
  }
  void changeEvent(QEvent* event) override {
    Base::changeEvent(event);
    routeChange(hookWindow, event);
  }
};

}  // namespace ui::detail

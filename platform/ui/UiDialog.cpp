// Dialogs made from their templates, run modally or as child and modeless windows.

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/ListView.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"

namespace ui {

// ---- Templates ----

namespace {

ControlTemplate& addControl(DialogTemplate& dialog, ControlClass controlClass, const std::string& text, int id, int x,
                            int y, int cx, int cy, std::uint32_t style) {
  ControlTemplate control;
  control.controlClass = controlClass;
  control.id = id;
  control.text = text;
  control.x = x;
  control.y = y;
  control.cx = cx;
  control.cy = cy;
  control.style = style | WS_CHILD | WS_VISIBLE;
  dialog.controls.push_back(std::move(control));
  return dialog.controls.back();
}

}  // namespace

ControlTemplate& DialogTemplate::ltext(const std::string& text, int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kStatic, text, id, x, y, cx, cy, SS_LEFT | WS_GROUP);
}
ControlTemplate& DialogTemplate::bitmap(int imageId, int id, int x, int y, int cx, int cy) {
  ControlTemplate& control = addControl(*this, ControlClass::kStatic, "", id, x, y, cx, cy, SS_BITMAP);
  control.imageId = imageId;
  return control;
}
ControlTemplate& DialogTemplate::etchedLine(int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kStatic, "", id, x, y, cx, cy, SS_ETCHEDHORZ);
}
ControlTemplate& DialogTemplate::pushButton(const std::string& text, int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kButton, text, id, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP);
}
ControlTemplate& DialogTemplate::defPushButton(const std::string& text, int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kButton, text, id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP);
}
ControlTemplate& DialogTemplate::ownerDrawButton(const std::string& text, int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kButton, text, id, x, y, cx, cy, BS_OWNERDRAW | WS_TABSTOP);
}
ControlTemplate& DialogTemplate::autoCheckBox(const std::string& text, int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kButton, text, id, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP);
}
ControlTemplate& DialogTemplate::autoRadioButton(const std::string& text, int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kButton, text, id, x, y, cx, cy, BS_AUTORADIOBUTTON | WS_TABSTOP);
}
ControlTemplate& DialogTemplate::groupBox(const std::string& text, int id, int x, int y, int cx, int cy) {
  return addControl(*this, ControlClass::kButton, text, id, x, y, cx, cy, BS_GROUPBOX);
}
ControlTemplate& DialogTemplate::editText(int id, int x, int y, int cx, int cy, std::uint32_t style) {
  return addControl(*this, ControlClass::kEdit, "", id, x, y, cx, cy, style | WS_BORDER | WS_TABSTOP);
}
ControlTemplate& DialogTemplate::comboBox(int id, int x, int y, int cx, int cy, std::uint32_t style) {
  return addControl(*this, ControlClass::kComboBox, "", id, x, y, cx, cy, style | WS_TABSTOP);
}
ControlTemplate& DialogTemplate::listView(int id, int x, int y, int cx, int cy, std::uint32_t style) {
  return addControl(*this, ControlClass::kListView, "", id, x, y, cx, cy, style | WS_BORDER | WS_TABSTOP);
}

// ---- Dialog ----

struct Dialog::Private {
  struct Control {
    std::unique_ptr<Window> window;
    ControlClass controlClass;
    std::uint32_t style;
    int group;
  };
  QPointer<QWidget> widget;
  std::vector<Control> controls;
  int result = -1;
  bool modal = false;
  bool inLoop = false;
  bool endedEarly = false;
  bool paintsNothing = false;

  static void close(Dialog& dialog) { dialog.onClose(); }
  static void paint(Dialog& dialog, GdiDC& dc) { dialog.onPaint(dc); }
  static void timer(Dialog& dialog, int id) { dialog.onTimer(id); }
  static bool help(Dialog& dialog) { return dialog.onHelp(); }
  static bool enter(Dialog& dialog, Window& control) { return dialog.onEnterKey(control); }

  const Control* find(int id) const {
    for (const Control& control : controls)
      if (control.window->controlId() == id) return &control;
    return nullptr;
  }
  // The automatic radio buttons of the group of `id`, from `id` on.
  std::vector<Button*> radioGroup(int id) const {
    std::vector<Button*> group;
    const Control* first = find(id);
    if (!first) return group;
    bool started = false;
    for (const Control& control : controls) {
      if (&control == first) started = true;
      if (!started) continue;
      if (control.group != first->group) break;
      if (control.controlClass == ControlClass::kButton && (control.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        group.push_back(static_cast<Button*>(control.window.get()));
    }
    return group;
  }
  // The whole group of a radio button: every automatic radio button of its group.
  void checkOnly(const Control& clicked) {
    for (const Control& control : controls) {
      if (control.group != clicked.group || control.controlClass != ControlClass::kButton ||
          (control.style & BS_TYPEMASK) != BS_AUTORADIOBUTTON)
        continue;
      static_cast<Button*>(control.window.get())->setCheck(&control == &clicked ? BST_CHECKED : BST_UNCHECKED);
    }
  }
};

namespace {

// What the surfaces of dialogs share: the dialog they belong to, and its keyboard and close
// handling.
struct SurfaceState {
  Dialog* owner = nullptr;
  std::vector<Dialog::Private::Control>* controls = nullptr;
};

template <class Base>
class Surface : public detail::Hooked<Base>, public SurfaceState {
 public:
  using detail::Hooked<Base>::Hooked;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!owner) {
      detail::Hooked<Base>::keyPressEvent(event);
      return;
    }
    switch (event->key()) {
      case Qt::Key_Escape:
        // Inside a page the key goes on to the dialog that holds the page, as Cancel does.
        if (!this->isWindow()) {
          event->ignore();
          return;
        }
        event->accept();
        owner->sendCommand(IDCANCEL);
        return;
      case Qt::Key_F1:
        if (Dialog::Private::help(*owner) || this->isWindow())
          event->accept();
        else
          event->ignore();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // The dialog may take it for the control with the focus.
        if (Window* focused = detail::windowOf(this->focusWidget());
            focused && focused != owner && Dialog::Private::enter(*owner, *focused)) {
          event->accept();
          return;
        }
        // Inside a page the key goes on to the dialog that holds the page.
        if (!this->isWindow()) {
          event->ignore();
          return;
        }
        event->accept();
        pressDefault();
        return;
      default: detail::Hooked<Base>::keyPressEvent(event);
    }
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (owner) Dialog::Private::close(*owner);
  }

 private:
  // Enter: the push button with the focus, else the default push button, else IDOK.
  void pressDefault() {
    if (auto* focused = qobject_cast<QPushButton*>(this->focusWidget())) {
      if (Window* window = detail::windowOf(focused); window && window->isEnabled()) {
        static_cast<Button*>(window)->click();
        return;
      }
    }
    for (const auto& control : *controls) {
      if (control.controlClass != ControlClass::kButton) continue;
      auto* button = static_cast<Button*>(control.window.get());
      if (button->isDefault() && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
      }
    }
    owner->sendCommand(IDOK);
  }
};

// A page or other child dialog.
using ChildSurface = Surface<QWidget>;

// A top-level dialog, modal or modeless. It is never smaller than its template; made larger (a
// window manager's maximize, which some offer whatever a window asks), its controls keep their
// size and stay in the middle.
class TopSurface : public Surface<QDialog> {
 public:
  explicit TopSurface(QWidget* parent)
      : Surface<QDialog>(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {}
  void setContentSize(const QSize& size) {
    m_contentSize = size;
    setMinimumSize(size);
    resize(size);
  }
  QSize contentSize() const { return m_contentSize; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    Surface<QDialog>::resizeEvent(event);
    if (!m_contentSize.isValid()) return;
    const QPoint offset(std::max(0, (width() - m_contentSize.width()) / 2),
                        std::max(0, (height() - m_contentSize.height()) / 2));
    const QPoint delta = offset - m_offset;
    if (delta.isNull()) return;
    m_offset = offset;
    for (QObject* child : children())
      if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
        widget->move(widget->pos() + delta);
    update();
  }
  void reject() override {
    if (owner) owner->sendCommand(IDCANCEL);
  }
  void accept() override {
    if (owner) owner->sendCommand(IDOK);
  }

 private:
  QSize m_contentSize;
  // Where the template's origin is in the window.
  QPoint m_offset;
};

SurfaceState* surfaceOf(QWidget* widget) { return dynamic_cast<SurfaceState*>(widget); }

int mulDiv(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

}  // namespace

Dialog::Dialog(int templateId, Window* parent)
    : m_templateId(templateId), m_parent(parent), m_private(std::make_unique<Private>()) {}

Dialog::~Dialog() { destroy(); }

bool Dialog::build(Window* parent, bool modal) {
  if (exists()) return false;
  const DialogTemplate* dialogTemplate = findDialogResource(m_templateId);
  if (!dialogTemplate) return false;
  detail::application();
  QWidget* parentWidget = parent ? parent->impl()->widget.data() : nullptr;
  const bool child = !modal && parentWidget;
  QWidget* widget = child ? static_cast<QWidget*>(new ChildSurface(parentWidget))
                          : new TopSurface(parentWidget ? parentWidget->window() : nullptr);
  surfaceOf(widget)->owner = this;
  surfaceOf(widget)->controls = &m_private->controls;
  m_private->widget = widget;
  m_private->modal = modal;
  m_private->endedEarly = false;
  m_private->result = -1;

  // The dialog's font and its dialog units.
  QFont font(detail::qs(dialogTemplate->fontFace));
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(dialogTemplate->fontPoints * dpi / 72.0))));
  widget->setFont(font);
  const QFontMetrics metrics(font);
  const int baseX =
      (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
  const int baseY = metrics.height();
  auto pixels = [&](int x, int y, int cx, int cy) {
    return QRect(mulDiv(x, baseX, 4), mulDiv(y, baseY, 8), mulDiv(cx, baseX, 4), mulDiv(cy, baseY, 8));
  };
  const QRect size = pixels(0, 0, dialogTemplate->cx, dialogTemplate->cy);
  if (child) {
    widget->resize(size.size());
    widget->setAutoFillBackground(true);
    widget->hide();
  } else {
    static_cast<TopSurface*>(widget)->setContentSize(size.size());
  }

  detail::attach(*this, widget, 0, m_parent ? m_parent : parent, child ? WS_CHILD : 0, 0);
  setText(dialogTemplate->caption);
  // A dialog that leaves its surface to the base painting is not painted through GDI again.
  impl()->ownPaint = [this](GdiDC& dc) {
    m_private->paintsNothing = false;
    Private::paint(*this, dc);
    if (m_private->paintsNothing) impl()->ownPaint = nullptr;
  };
  impl()->ownTimer = [this](int id) { Private::timer(*this, id); };

  int group = 0;
  for (std::size_t i = 0; i < dialogTemplate->controls.size(); ++i) {
    const ControlTemplate& control = dialogTemplate->controls[i];
    if (i > 0 && (control.style & WS_GROUP)) ++group;
    auto window = detail::createControl(control, widget, *this, pixels(control.x, control.y, control.cx, control.cy));
    m_private->controls.push_back({std::move(window), control.controlClass, control.style, group});
    if (control.controlClass == ControlClass::kButton && (control.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
      auto* radio = qobject_cast<QRadioButton*>(m_private->controls.back().window->impl()->widget.data());
      const std::size_t index = m_private->controls.size() - 1;
      SurfaceState* surface = surfaceOf(widget);
      QObject::connect(radio, &QAbstractButton::clicked, radio, [surface, index] {
        Dialog* dialog = surface->owner;
        if (!dialog || index >= dialog->m_private->controls.size()) return;
        const Private::Control& clicked = dialog->m_private->controls[index];
        dialog->m_private->checkOnly(clicked);
        dialog->sendCommand(clicked.window->controlId(), BN_CLICKED);
      });
    }
  }
  onInitDialog();
  return true;
}

int Dialog::doModal() {
  const bool headless = detail::headless();
  HeadlessDriver* driver = headlessDriver();
  if (headless && !driver) return -1;
  if (!build(m_parent, true)) return -1;
  auto* widget = qobject_cast<QDialog*>(m_private->widget.data());
  if (!widget) return -1;
  if (!m_private->endedEarly) {
    if (headless) {
      QTimer::singleShot(0, widget, [this, driver] {
        driver->runModal(*this);
        if (m_private->inLoop) endDialog(-1);
      });
    }
    m_private->inLoop = true;
    widget->exec();
    m_private->inLoop = false;
  }
  const int result = m_private->result;
  destroy();
  return result;
}

bool Dialog::create(Window* parent) { return build(parent, false); }

void Dialog::endDialog(int result) {
  m_private->result = result;
  QWidget* widget = m_private->widget;
  if (!widget) return;
  if (m_private->modal) {
    if (m_private->inLoop) {
      m_private->inLoop = false;
      if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->done(result);
    } else {
      m_private->endedEarly = true;
    }
  } else {
    show(false);
  }
}

int Dialog::result() const { return m_private->result; }

void Dialog::destroy() {
  QWidget* widget = m_private->widget;
  if (!widget) return;
  onDestroy();
  // Destroyed inside its own modal loop: the loop ends too.
  if (m_private->inLoop) {
    m_private->inLoop = false;
    if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->done(m_private->result);
  }
  for (const auto& timer : impl()->timers) widget->killTimer(timer.second);
  impl()->timers.clear();
  // The controls' windows go first and detach from their widgets, so no event reaches them.
  m_private->controls.clear();
  surfaceOf(widget)->owner = nullptr;
  if (auto* hook = dynamic_cast<detail::Hook*>(widget)) hook->hookWindow = nullptr;
  impl()->ownPaint = nullptr;
  impl()->ownTimer = nullptr;
  impl()->widget = nullptr;
  m_private->widget = nullptr;
  widget->hide();
  // Deleted once control is back in the event loop: destroy may run inside one of its handlers.
  widget->deleteLater();
}

Window* Dialog::createControl(const ControlTemplate& control, const GdiRect& place) {
  QWidget* widget = m_private->widget;
  if (!widget) return nullptr;
  const int group =
      m_private->controls.empty() ? 0 : m_private->controls.back().group + ((control.style & WS_GROUP) ? 1 : 0);
  auto window = detail::createControl(control, widget, *this,
                                      QRect(place.left, place.top, place.right - place.left, place.bottom - place.top));
  m_private->controls.push_back({std::move(window), control.controlClass, control.style, group});
  return m_private->controls.back().window.get();
}

Window* Dialog::item(int id) const {
  const Private::Control* control = m_private->find(id);
  return control ? control->window.get() : nullptr;
}

namespace {

template <class T>
T* controlAs(const Dialog::Private& d, int id, ControlClass controlClass) {
  const Dialog::Private::Control* control = d.find(id);
  return control && control->controlClass == controlClass ? static_cast<T*>(control->window.get()) : nullptr;
}

}  // namespace

Button* Dialog::button(int id) const { return controlAs<Button>(*m_private, id, ControlClass::kButton); }
Edit* Dialog::edit(int id) const { return controlAs<Edit>(*m_private, id, ControlClass::kEdit); }
Static* Dialog::staticText(int id) const { return controlAs<Static>(*m_private, id, ControlClass::kStatic); }
ComboBox* Dialog::comboBox(int id) const { return controlAs<ComboBox>(*m_private, id, ControlClass::kComboBox); }
ListView* Dialog::listView(int id) const { return controlAs<ListView>(*m_private, id, ControlClass::kListView); }

void Dialog::setItemText(int id, const std::string& text) {
  if (Window* window = item(id)) window->setText(text);
}

std::string Dialog::itemText(int id) const {
  Window* window = item(id);
  return window ? window->text() : std::string();
}

void Dialog::checkButton(int id, int state) {
  if (Button* b = button(id)) b->setCheck(state);
}

int Dialog::isButtonChecked(int id) const {
  Button* b = button(id);
  return b ? b->check() : BST_UNCHECKED;
}

void Dialog::checkRadioButton(int firstId, int lastId, int checkId) {
  for (const Private::Control& control : m_private->controls) {
    const int id = control.window->controlId();
    if (id < firstId || id > lastId || control.controlClass != ControlClass::kButton) continue;
    static_cast<Button*>(control.window.get())->setCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
  }
}

std::vector<Button*> Dialog::radioGroup(int firstId) const { return m_private->radioGroup(firstId); }

bool Dialog::onInitDialog() {
  updateData(false);
  return true;
}

void Dialog::doDataExchange(DataExchange&) {}

void Dialog::onOK() {
  if (!updateData(true)) return;
  endDialog(IDOK);
}

bool Dialog::onEnterKey(Window&) { return false; }

void Dialog::growToShowText(int id) {
  Window* window = item(id);
  auto* label = window ? qobject_cast<QLabel*>(window->impl()->widget.data()) : nullptr;
  QWidget* surface = m_private->widget;
  if (!label || !surface || !label->wordWrap()) return;
  const int lack = label->heightForWidth(label->width()) - label->height();
  if (lack <= 0) return;
  const int below = label->geometry().bottom();
  label->resize(label->width(), label->height() + lack);
  for (const Private::Control& control : m_private->controls) {
    QWidget* widget = control.window->impl()->widget;
    if (widget && widget != label && widget->geometry().top() > below) widget->move(widget->x(), widget->y() + lack);
  }
  if (auto* top = dynamic_cast<TopSurface*>(surface))
    top->setContentSize(top->contentSize() + QSize(0, lack));
  else
    surface->resize(surface->width(), surface->height() + lack);
}

void Dialog::onCancel() { endDialog(IDCANCEL); }
void Dialog::onClose() { sendCommand(IDCANCEL); }
void Dialog::onDestroy() {}
void Dialog::onPaint(GdiDC&) { m_private->paintsNothing = true; }
void Dialog::onTimer(int) {}
bool Dialog::onHelp() { return false; }

bool Dialog::defaultCommand(int id, int code) {
  if (code != BN_CLICKED) return false;
  if (id == IDOK) {
    onOK();
    return true;
  }
  if (id == IDCANCEL) {
    onCancel();
    return true;
  }
  return false;
}

}  // namespace ui

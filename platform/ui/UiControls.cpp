// The controls of the dialogs over Qt widgets: statics, buttons, edits, combo boxes and list
// views, with their notifications to the dialog.

#include <QtCore/QItemSelectionModel>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <set>

#include "platform/gdi/GdiBitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"
#include "platform/ui/WindowHandler.h"

namespace ui {
namespace detail {
namespace {

// A widget has no window until attach() has run, so signals raised while a control is still being
// built end here without reaching the dialog. createControl relies on this.
void sendToParent(WindowImpl* target, int code) {
  if (target && target->parent) target->parent->sendCommand(target->id, code);
}

// Right and bottom lie one past the last pixel, as GDI has them. QRect::right() would be one
// short: left 2 and width 10 give 12 here, but 11 there.
GdiRect gdiRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// A read-only edit is drawn on the dialog's face, as Windows draws it, so that a box that takes no
// typing does not look as if it took some.
void showReadOnly(QWidget* edit, bool readOnly) {
  // The change is made on a copy of the widget's own palette, while the colours come from the
  // application's standard one. Turning read-only off therefore brings back the normal background,
  // whatever was set before.
  QPalette palette = edit->palette();
  const QPalette standard = QApplication::palette(edit);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, standard.color(group, readOnly ? QPalette::Window : QPalette::Base));
  edit->setPalette(palette);
}

// A label that can report clicks. The handler is asked first, and a press it takes produces no
// STN_CLICKED. The notification goes out on the press of the left button, not on its release.
class StaticWidget : public Hooked<QLabel> {
 public:
  using Hooked<QLabel>::Hooked;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (routeMouse(hookWindow, event, kMouseDown)) return;
    QLabel::mousePressEvent(event);
    if (hookWindow && event->button() == Qt::LeftButton && (hookWindow->style & SS_NOTIFY))
      sendToParent(hookWindow, STN_CLICKED);
  }
};

using FrameWidget = Hooked<QFrame>;
using GroupWidget = Hooked<QGroupBox>;
using CheckWidget = Hooked<QCheckBox>;
using RadioWidget = Hooked<QRadioButton>;
using LineEditWidget = Hooked<QLineEdit>;
using TextEditWidget = Hooked<QPlainTextEdit>;

// A push button that paints itself like any other unless its style says owner-drawn. Then the
// handler draws into an off-screen picture, which is shown afterwards.
class PushWidget : public Hooked<QPushButton> {
 public:
  using Hooked<QPushButton>::Hooked;

 protected:
  // An owner-drawn button is drawn by its handler's drawItem.
  void paintEvent(QPaintEvent* event) override {
    // The ordinary path is also taken while a drawing made through GetDC waits in the overlay, so
    // that the shared paint routing gets to deal with it. The type is compared as a whole number
    // under its mask, since button types are values and not single bits.
    if (!hookWindow || !hookWindow->handler || !hookWindow->overlay.isNull() ||
        (hookWindow->style & BS_TYPEMASK) != BS_OWNERDRAW) {
      Hooked<QPushButton>::paintEvent(event);
      return;
    }
    DrawItemInfo info;
    info.ctlType = ODT_BUTTON;
    info.ctlId = hookWindow->id;
    info.itemId = 0;
    // The action says why the button is drawn: a press, a release or a focus change has left its
    // mark in pendingAction. It is put back to ODA_DRAWENTIRE before the handler runs, so a later
    // repaint without such a cause asks for the whole button.
    info.itemAction = hookWindow->pendingAction;
    info.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    info.rcItem = {0, 0, width(), height()};
    hookWindow->pendingAction = ODA_DRAWENTIRE;
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    WindowHandler* handler = hookWindow->handler;
    Window* self = hookWindow->self;
    // On a scaled screen the label is drawn at the screen's resolution, over the picture.
    std::vector<DeferredText> texts;
    {
      // On an unscaled screen the sink is null and text goes straight into the picture. The
      // enclosing block ends the scope before anything is painted on the widget itself.
      DeferredTextScope scope(devicePixelRatioF() > 1.0 ? &texts : nullptr);
      paintThroughDC(this, image, [&](GdiDC& dc) { handler->drawItem(*self, info, dc); });
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
    // Must follow the picture, which covers the whole button and would otherwise hide the label.
    drawDeferredText(painter, texts);
  }
};

// Turns typed text into capitals by rewriting the input in place. Every input is acceptable, so no
// character is refused.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

class ComboWidget;

// Draws the list items of an owner-drawn combo box through its handler.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit OwnerDrawDelegate(ComboWidget* combo);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ComboWidget* m_combo;
};

// A combo box that can tell changes made by code from those made by the user, and that lets its
// handler draw the closed field when it is owner-drawn. The list's items are drawn by
// OwnerDrawDelegate instead.
class ComboWidget : public Hooked<QComboBox> {
 public:
  using Hooked<QComboBox>::Hooked;
  // True while code changes the selection through quietly(); the index-changed connection in
  // createControl then sends nothing.
  bool programmatic = false;
  // Set by typing into the field and cleared when an item is selected. While it is set,
  // ComboBox::curSel() answers -1, because the text need not be that of any item.
  bool userEdited = false;
  // Height of a list item in pixels; 0 leaves it to the delegate's own size hint.
  int itemHeight = 0;

  // True implies that hookWindow is set, so paintEvent can use it after this test without checking
  // again.
  bool ownerDrawn() const { return hookWindow && (hookWindow->style & CBS_OWNERDRAWFIXED); }

  // The list is closed before the parent hears of it, so a handler that asks isDroppedDown() finds
  // it shut. Closing it from code through showDropDown(false) comes this way too.
  void hidePopup() override {
    Hooked<QComboBox>::hidePopup();
    sendToParent(hookWindow, CBN_CLOSEUP);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // An editable combo box keeps Qt's painting, since its text is shown by a line edit of its
    // own.
    if (!ownerDrawn() || !hookWindow->handler || isEditable() || !hookWindow->overlay.isNull()) {
      Hooked<QComboBox>::paintEvent(event);
      return;
    }
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon removed, the style draws just the frame and the arrow. The field between
    // them is left to the handler, which would otherwise draw over Qt's text.
    option.currentText.clear();
    option.currentIcon = QIcon();
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    {
      QPainter painter(&image);
      style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    }
    // The handler gets the edit field alone as its rectangle, which keeps the arrow out of it.
    // Field and image both count from the widget's corner, so no shift is needed.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawItemInfo info;
    info.ctlType = ODT_COMBOBOX;
    info.ctlId = hookWindow->id;
    // This is -1 when nothing is selected, so a handler must check the item before looking up its
    // data.
    info.itemId = currentIndex();
    info.itemAction = ODA_DRAWENTIRE;
    // ODS_COMBOBOXEDIT tells the handler that the closed field is drawn and not a list item. With
    // the focus the field also counts as selected, so that it gets the highlight.
    info.itemState = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    info.rcItem = gdiRect(field);
    WindowHandler* handler = hookWindow->handler;
    Window* self = hookWindow->self;
    paintThroughDC(this, image, [&](GdiDC& dc) { handler->drawItem(*self, info, dc); });
    QPainter(this).drawImage(0, 0, image);
  }
};

// The combo box is the delegate's parent and deletes it, so m_combo stays valid for as long as the
// delegate lives.
OwnerDrawDelegate::OwnerDrawDelegate(ComboWidget* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  WindowImpl* window = m_combo->hookWindow;
  // An empty rectangle would make a null image, which cannot be drawn on.
  if (!window || !window->handler || option.rect.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  DrawItemInfo info;
  info.ctlType = ODT_COMBOBOX;
  info.ctlId = window->id;
  info.itemId = index.row();
  info.itemAction = ODA_DRAWENTIRE;
  // An item counts as enabled just when both the view and the item itself are.
  const bool enabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
  info.itemState = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                   ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
  info.rcItem = gdiRect(option.rect);
  QImage image(option.rect.size(), QImage::Format_RGB32);
  image.fill(option.palette.color(QPalette::Base));
  WindowHandler* handler = window->handler;
  Window* self = window->self;
  // The item's rectangle is given in the view's coordinates, but the image holds that item alone,
  // so the origin is moved back by the item's position. For an item at y 40, something drawn at y
  // 45 belongs in image row 5.
  paintThroughDC(
      m_combo, image, [&](GdiDC& dc) { handler->drawItem(*self, info, dc); }, -option.rect.left(), -option.rect.top());
  painter->drawImage(option.rect.topLeft(), image);
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Only the height is replaced; the width stays Qt's, so long texts still count when the list is
  // measured.
  if (m_combo->itemHeight > 0) size.setHeight(m_combo->itemHeight);
  return size;
}

// A tree widget used as a flat table. columns counts those added by ListView::insertColumn and
// starts at 0, although the widget itself holds one blank column from the beginning.
class ListWidget : public Hooked<QTreeWidget> {
 public:
  using Hooked<QTreeWidget>::Hooked;
  int columns = 0;
  std::uint32_t extendedStyle = 0;
};

// Null when the widget is of another kind, was not made yet or has already been deleted by Qt, as
// the window holds it through a QPointer. The ComboBox methods test for this and then answer with
// an empty result.
ComboWidget* comboOf(const Window& window) { return dynamic_cast<ComboWidget*>(window.impl()->widget.data()); }
ListWidget* listOf(const Window& window) { return dynamic_cast<ListWidget*>(window.impl()->widget.data()); }

}  // namespace

// Builds the widget for the control's class, gives it its initial text, attaches it to the new
// window and then applies geometry, focus and visibility. The caller owns the returned Window,
// while the widget is a child of the dialog's widget. The order matters: before attach() the
// widget's signals reach nobody, and after it they go to the dialog.
std::unique_ptr<Window> createControl(const ControlTemplate& control, QWidget* dialogWidget, Window& dialog,
                                      const QRect& geometry) {
  std::unique_ptr<Window> window;
  QWidget* widget = nullptr;
  switch (control.controlClass) {
    case ControlClass::kStatic: {
      window = std::make_unique<Static>();
      // The static types are numbers under a mask, not flags, so they are compared for equality.
      // SS_CENTERIMAGE lies outside the mask and is tested as a bit.
      const std::uint32_t type = control.style & SS_TYPEMASK;
      if (type == SS_ETCHEDHORZ) {
        auto* line = new FrameWidget(dialogWidget);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        widget = line;
        break;
      }
      auto* label = new StaticWidget(dialogWidget);
      // Without this Qt guesses the format, and a text that looks like HTML would be shown as
      // formatted text.
      label->setTextFormat(Qt::PlainText);
      Qt::Alignment align = Qt::AlignLeft;
      bool wrap = true;
      if (type == SS_CENTER) align = Qt::AlignHCenter;
      if (type == SS_RIGHT) align = Qt::AlignRight;
      if (type == SS_LEFTNOWORDWRAP) wrap = false;
      align |= (control.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
      if (type == SS_BITMAP) {
        align = (control.style & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop);
        // When no such bitmap is registered the label stays empty; that is no error.
        if (auto bitmap = loadBitmap(control.imageId)) label->setPixmap(QPixmap::fromImage(imageOf(*bitmap)));
        wrap = false;
      }
      label->setAlignment(align);
      label->setWordWrap(wrap);
      widget = label;
      break;
    }
    case ControlClass::kButton: {
      window = std::make_unique<Button>();
      const std::uint32_t type = control.style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) {
        auto* group = new GroupWidget(dialogWidget);
        // The controls inside a group box are its siblings, not its children, so the box must let
        // the mouse through to them.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = group;
      } else if (type == BS_AUTOCHECKBOX) {
        auto* check = new CheckWidget(dialogWidget);
        // clicked comes from the user or from Button::click(), but not from setChecked(), so
        // Button::setCheck() sends no BN_CLICKED.
        QObject::connect(check, &QAbstractButton::clicked, check,
                         [check] { sendToParent(check->hookWindow, BN_CLICKED); });
        widget = check;
      } else if (type == BS_AUTORADIOBUTTON) {
        // The dialog connects the group's behaviour and the notification.
        auto* radio = new RadioWidget(dialogWidget);
        // All radio buttons share the dialog's widget as parent, and Qt would treat them as one
        // single group. Turned off, two groups can each keep a choice.
        radio->setAutoExclusive(false);
        widget = radio;
      } else {
        // Every remaining type lands here: plain, default and owner-drawn buttons. PushWidget
        // looks at the style itself when it paints.
        auto* push = new PushWidget(dialogWidget);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        // With auto-default on, a focused button would take over the Enter key from the one marked
        // as default.
        push->setAutoDefault(false);
        QObject::connect(push, &QAbstractButton::clicked, push, [push] { sendToParent(push->hookWindow, BN_CLICKED); });
        // Press and release just note the reason for the repaint that follows;
        // PushWidget::paintEvent hands it to the handler and clears it.
        QObject::connect(push, &QAbstractButton::pressed, push, [push] {
          if (push->hookWindow) push->hookWindow->pendingAction = ODA_SELECT;
        });
        QObject::connect(push, &QAbstractButton::released, push, [push] {
          if (push->hookWindow) push->hookWindow->pendingAction = ODA_SELECT;
        });
        widget = push;
      }
      break;
    }
    case ControlClass::kEdit: {
      window = std::make_unique<Edit>();
      if (control.style & ES_MULTILINE) {
        auto* edit = new TextEditWidget(dialogWidget);
        edit->setReadOnly(control.style & ES_READONLY);
        showReadOnly(edit, control.style & ES_READONLY);
        // Either style means that long lines run on sideways, so wrapping is turned off; otherwise
        // lines wrap at the widget's width.
        edit->setLineWrapMode((control.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                              : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((control.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        // textChanged is raised by typing and by code alike, which is how Edit::setText() comes to
        // notify the parent.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [edit] { sendToParent(edit->hookWindow, EN_CHANGE); });
        widget = edit;
      } else {
        auto* edit = new LineEditWidget(dialogWidget);
        edit->setReadOnly(control.style & ES_READONLY);
        showReadOnly(edit, control.style & ES_READONLY);
        if (control.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
        if (control.style & ES_UPPERCASE) edit->setValidator(new UpperCaseValidator(edit));
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { sendToParent(edit->hookWindow, EN_CHANGE); });
        widget = edit;
      }
      break;
    }
    case ControlClass::kComboBox: {
      window = std::make_unique<ComboBox>();
      auto* combo = new ComboWidget(dialogWidget);
      combo->setEditable((control.style & CBS_TYPEMASK) == CBS_DROPDOWN);
      // By default Qt adds typed text to the list when Enter is pressed; here the list changes
      // through the ComboBox methods alone.
      combo->setInsertPolicy(QComboBox::NoInsert);
      // The template's height covers the closed field and the open list, so one line is taken off
      // for the field. A height of 120 with a font 15 pixels high gives 120 / 15 - 1 = 7 items.
      // The inner limit avoids a division by zero, the outer one keeps at least one item visible.
      combo->setMaxVisibleItems(std::max(1, geometry.height() / std::max(1, combo->fontMetrics().height()) - 1));
      // A drop-down list shows as many items as its resource's height holds and scrolls, as the
      // system's does; styles that pop a list up as a menu would show every item, screen high.
      if ((control.style & CBS_TYPEMASK) != CBS_DROPDOWN)
        combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
      if (control.style & CBS_OWNERDRAWFIXED) combo->setItemDelegate(new OwnerDrawDelegate(combo));
      for (const std::string& item : control.items) combo->addItem(qs(item));
      // Qt selects the first item added to an empty list; a fresh combo box has nothing selected.
      combo->setCurrentIndex(-1);
      QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
        if (combo->programmatic) return;
        // Cleared before the parent is told, so that a handler which calls curSel() gets the new
        // index and not -1.
        combo->userEdited = false;
        sendToParent(combo->hookWindow, CBN_SELCHANGE);
      });
      // activated also comes when the user picks the item that is already selected, where the
      // index does not change. CBN_SELENDOK can therefore arrive without a CBN_SELCHANGE.
      QObject::connect(combo, &QComboBox::activated, combo, [combo] { sendToParent(combo->hookWindow, CBN_SELENDOK); });
      if (QLineEdit* edit = combo->lineEdit()) {
        // textEdited is raised by typing and not by setEditText(), so ComboBox::setText() neither
        // sends CBN_EDITCHANGE nor marks the text as typed.
        QObject::connect(edit, &QLineEdit::textEdited, combo, [combo] {
          combo->userEdited = true;
          sendToParent(combo->hookWindow, CBN_EDITCHANGE);
        });
      }
      widget = combo;
      break;
    }
    case ControlClass::kListView: {
      window = std::make_unique<ListView>();
      auto* list = new ListWidget(dialogWidget);
      list->setRootIsDecorated(false);
      // Lets the view measure one row instead of all of them, which holds as long as every row is
      // equally high.
      list->setUniformRowHeights(true);
      list->setItemsExpandable(false);
      // One blank column exists from the start, so rows can hold a text before any column is
      // inserted.
      list->setColumnCount(1);
      list->setHeaderLabels({QString()});
      list->setSelectionBehavior(QAbstractItemView::SelectRows);
      list->setSelectionMode((control.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                             : QAbstractItemView::ExtendedSelection);
      QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                       [list](const QItemSelection& selected, const QItemSelection& deselected) {
                         WindowImpl* w = list->hookWindow;
                         if (!w || !w->parent) return;
                         // Qt reports cells, not rows: selecting one row of three columns yields
                         // three indexes. The sets reduce them to one entry per row, in ascending
                         // order.
                         std::set<int> on, off;
                         for (const QModelIndex& index : selected.indexes()) on.insert(index.row());
                         for (const QModelIndex& index : deselected.indexes()) off.insert(index.row());
                         // Deselected rows are reported first, so when the choice moves from row 2
                         // to row 5 the parent hears that 2 is off before 5 is on. A row found in
                         // both sets has not changed as a whole and is skipped in both loops.
                         for (int row : off) {
                           if (on.count(row)) continue;
                           w->parent->sendNotify({w->id, LVN_ITEMCHANGED, row, LVIS_SELECTED, 0});
                         }
                         for (int row : on) {
                           if (off.count(row)) continue;
                           w->parent->sendNotify({w->id, LVN_ITEMCHANGED, row, 0, LVIS_SELECTED});
                         }
                       });
      // Clicks on the empty area below the rows raise no itemClicked, so an NM_CLICK from here is
      // about an existing row.
      QObject::connect(list, &QTreeWidget::itemClicked, list, [list](QTreeWidgetItem* item) {
        WindowImpl* w = list->hookWindow;
        if (!w || !w->parent) return;
        w->parent->sendNotify({w->id, NM_CLICK, list->indexOfTopLevelItem(item), 0, 0});
      });
      widget = list;
      break;
    }
  }
  // Edits and combo boxes take their text before they are attached, so that no notification
  // goes out while the dialog is being made.
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setText(qs(control.text));
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    // Qt's text edit separates lines with a single line feed; Edit::text() puts the carriage
    // returns back.
    QString text = qs(control.text);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    multi->setPlainText(text);
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
    combo->setEditText(qs(control.text));
  // From here on the widget leads to its window, and later changes of its text or selection notify
  // the dialog. The remaining texts are set after this because Window::setText() needs the
  // attached widget.
  attach(*window, widget, control.id, &dialog, control.style, control.exStyle);
  widget->setGeometry(geometry);
  // The template's height includes the open list, so the closed control keeps the width and takes
  // the height its own style wants.
  if (control.controlClass == ControlClass::kComboBox) widget->resize(geometry.width(), widget->sizeHint().height());
  if (control.controlClass == ControlClass::kStatic && (control.style & SS_TYPEMASK) == SS_BITMAP &&
      !(control.style & SS_CENTERIMAGE)) {
    // A bitmap that is not centred sets the control's size itself: a 32 by 32 picture in a 20 by
    // 20 rectangle makes the control 32 by 32.
    if (auto bitmap = loadBitmap(control.imageId)) widget->resize(bitmap->width(), bitmap->height());
  }
  if (control.controlClass != ControlClass::kEdit && control.controlClass != ControlClass::kComboBox)
    window->setText(control.text);
  window->modifyExStyle(0, 0);
  // Put below its siblings, so the frame does not paint over controls that were created before it.
  if (control.controlClass == ControlClass::kButton && (control.style & BS_TYPEMASK) == BS_GROUPBOX) widget->lower();
  // Tab reaches just the controls with WS_TABSTOP. Others take the focus by a click, except
  // statics, which take none.
  widget->setFocusPolicy((control.style & WS_TABSTOP)                    ? Qt::StrongFocus
                         : control.controlClass == ControlClass::kStatic ? Qt::NoFocus
                                                                         : Qt::ClickFocus);
  widget->setEnabled(!(control.style & WS_DISABLED));
  widget->setVisible(control.style & WS_VISIBLE);
  return window;
}

}  // namespace detail

// ---- Button ----

void Button::setCheck(int state) {
  // Any state other than BST_CHECKED unchecks the button. Buttons that cannot be checked, such as
  // push buttons, are left alone.
  if (auto* button = qobject_cast<QAbstractButton*>(impl()->widget.data()))
    if (button->isCheckable()) button->setChecked(state == BST_CHECKED);
}

int Button::check() const {
  auto* button = qobject_cast<QAbstractButton*>(impl()->widget.data());
  return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// setDown() raises neither pressed nor released, so the reason for the repaint has to be noted
// here for an owner-drawn button.
void Button::setPushed(bool pushed) {
  if (auto* button = qobject_cast<QAbstractButton*>(impl()->widget.data())) {
    impl()->pendingAction = ODA_SELECT;
    button->setDown(pushed);
    button->update();
  }
}

// Works like a click by the user: the clicked signal leads to BN_CLICKED at the parent, and a
// disabled button ignores it.
void Button::click() {
  if (auto* button = qobject_cast<QAbstractButton*>(impl()->widget.data())) button->click();
}

bool Button::isDefault() const { return exists() && (style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// ---- Edit ----

void Edit::setText(const std::string& text) {
  QWidget* widget = impl()->widget;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    const QString value = detail::qs(text);
    // Setting the text it already has does nothing: the parent gets no EN_CHANGE, and caret,
    // selection and undo history stay.
    if (line->text() != value) line->setText(value);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    QString value = detail::qs(text);
    // Converted before the comparison, because toPlainText() answers with plain line feeds.
    // Compared as given, "a\r\nb" would differ from itself each time.
    value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (multi->toPlainText() != value) multi->setPlainText(value);
  }
}

std::string Edit::text() const {
  QWidget* widget = impl()->widget;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return detail::us(line->text());
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    QString value = multi->toPlainText();
    // The result can be longer than what the widget holds: "a\nb" has three characters there and
    // four here, so positions in the two do not match.
    value.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return detail::us(value);
  }
  return {};
}

void Edit::setReadOnly(bool on) {
  QWidget* widget = impl()->widget;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setReadOnly(on);
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) multi->setReadOnly(on);
  // The background and the style bit follow the widget's state, so that code which reads the style
  // sees the same answer as isReadOnly(). The first argument of modifyStyle holds the bits to
  // remove, the second those to add.
  if (widget) {
    detail::showReadOnly(widget, on);
    modifyStyle(on ? 0 : ES_READONLY, on ? ES_READONLY : 0);
  }
}

bool Edit::isReadOnly() const {
  QWidget* widget = impl()->widget;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->isReadOnly();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->isReadOnly();
  return false;
}

// QLineEdit has no setting for "unlimited", so 0 or less goes back to its default maximum of 32767
// characters.
void Edit::setLimitText(int characters) {
  if (auto* line = qobject_cast<QLineEdit*>(impl()->widget.data()))
    line->setMaxLength(characters > 0 ? characters : 32767);
}

void Edit::selectAll() {
  QWidget* widget = impl()->widget;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) multi->selectAll();
}

void Edit::scrollToEnd() {
  if (auto* multi = qobject_cast<QPlainTextEdit*>(impl()->widget.data())) {
    // The last line from its start: a long line does not scroll the text sideways.
    multi->moveCursor(QTextCursor::End);
    multi->moveCursor(QTextCursor::StartOfBlock);
    multi->ensureCursorVisible();
    // The bars are set last, because moving the caret scrolls by itself. This makes the end of the
    // text visible and the left edge too.
    if (QScrollBar* bar = multi->verticalScrollBar()) bar->setValue(bar->maximum());
    if (QScrollBar* bar = multi->horizontalScrollBar()) bar->setValue(bar->minimum());
  } else if (auto* line = qobject_cast<QLineEdit*>(impl()->widget.data())) {
    line->end(false);
  }
}

int Edit::lineCount() const {
  // Blocks are divided by line breaks: an empty text has one, "a\r\nb" has two.
  if (auto* multi = qobject_cast<QPlainTextEdit*>(impl()->widget.data())) return multi->document()->blockCount();
  return 1;
}

int Edit::firstVisibleLine() const {
  // A plain text edit scrolls by whole lines: its scroll bar counts them.
  if (auto* multi = qobject_cast<QPlainTextEdit*>(impl()->widget.data()))
    return multi->verticalScrollBar() ? multi->verticalScrollBar()->value() : 0;
  return 0;
}

// ---- Static ----

// ---- ComboBox ----

namespace {

// Changes of the selection made by code notify nobody.
template <class Fn>
void quietly(detail::ComboWidget* combo, Fn fn) {
  // The earlier value is put back instead of false, so a call nested inside another leaves the
  // outer one quiet until it ends.
  const bool saved = combo->programmatic;
  combo->programmatic = true;
  fn();
  combo->programmatic = saved;
}

}  // namespace

int ComboBox::addString(const std::string& text) { return insertString(-1, text); }

int ComboBox::insertString(int index, const std::string& text) {
  auto* combo = detail::comboOf(*this);
  // An index equal to the count is allowed and appends, as -1 does; with 3 items, 3 is accepted
  // and 4 is refused.
  if (!combo || index < -1 || index > combo->count()) return -1;
  const int at = index < 0 ? combo->count() : index;
  quietly(combo, [&] {
    // Read before the insertion, which can change it. An existing selection stays with its item:
    // with item 2 selected, inserting at 0 makes it item 3, and the parent is not told.
    const int selected = combo->currentIndex();
    combo->insertItem(at, detail::qs(text));
    // The first item of an empty list is not selected by adding it.
    if (selected < 0) combo->setCurrentIndex(-1);
  });
  return at;
}

// Answers how many items are left, so 0 means that the last one was removed, while -1 means a bad
// index.
int ComboBox::deleteString(int index) {
  auto* combo = detail::comboOf(*this);
  if (!combo || index < 0 || index >= combo->count()) return -1;
  quietly(combo, [&] {
    // Deleting the selected item leaves none selected.
    const bool selected = combo->currentIndex() == index;
    // Qt would move the selection to a neighbouring item by itself, hence the flag taken before
    // and the reset after.
    combo->removeItem(index);
    if (selected) combo->setCurrentIndex(-1);
  });
  return combo->count();
}

void ComboBox::resetContent() {
  if (auto* combo = detail::comboOf(*this)) quietly(combo, [&] { combo->clear(); });
}

int ComboBox::count() const {
  auto* combo = detail::comboOf(*this);
  return combo ? combo->count() : 0;
}

std::string ComboBox::itemText(int index) const {
  auto* combo = detail::comboOf(*this);
  if (!combo || index < 0 || index >= combo->count()) return {};
  return detail::us(combo->itemText(index));
}

// Compares whole texts without regard to case and answers the first match, so of "Red" and "RED"
// the earlier one is found for either spelling.
int ComboBox::findStringExact(const std::string& text) const {
  auto* combo = detail::comboOf(*this);
  if (!combo) return -1;
  const QString wanted = detail::qs(text);
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int ComboBox::curSel() const {
  auto* combo = detail::comboOf(*this);
  if (!combo || combo->userEdited) return -1;
  return combo->currentIndex();
}

// An index of -1 clears the selection and succeeds. One outside the list clears it as well, but
// answers false. Neither sends CBN_SELCHANGE.
bool ComboBox::setCurSel(int index) {
  auto* combo = detail::comboOf(*this);
  if (!combo) return false;
  if (index < -1 || index >= combo->count()) {
    quietly(combo, [&] { combo->setCurrentIndex(-1); });
    return false;
  }
  quietly(combo, [&] { combo->setCurrentIndex(index); });
  combo->userEdited = false;
  return true;
}

// Negative heights become 0, which stands for the natural height. The value is stored here and
// read by the delegate's sizeHint().
void ComboBox::setItemHeight(int pixels) {
  if (auto* combo = detail::comboOf(*this)) combo->itemHeight = std::max(pixels, 0);
}

int ComboBox::itemHeight() const {
  auto* combo = detail::comboOf(*this);
  if (!combo) return 0;
  // Without a set height the answer is worked out from the font: a font 15 pixels high gives 17.
  return combo->itemHeight > 0 ? combo->itemHeight : combo->fontMetrics().height() + 2;
}

void ComboBox::showDropDown(bool show) {
  auto* combo = detail::comboOf(*this);
  if (!combo) return;
  if (show)
    combo->showPopup();
  else
    combo->hidePopup();
}

bool ComboBox::isDroppedDown() const {
  auto* combo = detail::comboOf(*this);
  return combo && combo->view() && combo->view()->isVisible();
}

void ComboBox::setText(const std::string& text) {
  auto* combo = detail::comboOf(*this);
  if (!combo) return;
  if (combo->isEditable()) {
    combo->setEditText(detail::qs(text));
    return;
  }
  // A drop-down list can show just the texts of its items, so the text picks an item. When none
  // matches, the selection stays as it was.
  const int index = findStringExact(text);
  if (index >= 0) setCurSel(index);
}

std::string ComboBox::text() const {
  auto* combo = detail::comboOf(*this);
  if (!combo) return {};
  return detail::us(combo->currentText());
}

// ---- ListView ----

int ListView::insertColumn(int column, const std::string& title, int format, int width) {
  auto* list = detail::listOf(*this);
  if (!list || column < 0) return -1;
  // An index beyond the end appends: with two columns, asking for 7 inserts at 2, which is also
  // the index returned.
  const int at = std::min(column, list->columns);
  QStringList titles;
  // Just the columns inserted so far are collected, so the blank header of the initial column is
  // dropped when the first real one arrives.
  for (int c = 0; c < list->columns; ++c) titles << list->headerItem()->text(c);
  titles.insert(at, detail::qs(title));
  ++list->columns;
  list->setColumnCount(list->columns);
  // Existing rows move their texts right of the new column.
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = list->topLevelItem(r);
    // Runs from right to left so that no text is overwritten before it has moved. With four
    // columns now and the new one at 1, 2 goes to 3, then 1 goes to 2, and then 1 is emptied.
    for (int c = list->columns - 1; c > at; --c) item->setText(c, item->text(c - 1));
    item->setText(at, QString());
  }
  list->setHeaderLabels(titles);
  const Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                              : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
  list->headerItem()->setTextAlignment(at, align | Qt::AlignVCenter);
  list->setColumnWidth(at, std::max(width, 0));
  return at;
}

// The text goes into the first column; the others stay empty until setItemText() fills them. The
// tree takes ownership of the new item.
int ListView::insertItem(int row, const std::string& text) {
  auto* list = detail::listOf(*this);
  if (!list || row < 0) return -1;
  const int at = std::min(row, list->topLevelItemCount());
  auto* item = new QTreeWidgetItem;
  item->setText(0, detail::qs(text));
  list->insertTopLevelItem(at, item);
  return at;
}

bool ListView::setItemText(int row, int column, const std::string& text) {
  auto* list = detail::listOf(*this);
  // Column 0 is valid even before any column is inserted, because the widget starts with one and
  // insertItem() writes there.
  if (!list || row < 0 || row >= list->topLevelItemCount() || column < 0 || column >= std::max(list->columns, 1))
    return false;
  list->topLevelItem(row)->setText(column, detail::qs(text));
  return true;
}

std::string ListView::itemText(int row, int column) const {
  auto* list = detail::listOf(*this);
  if (!list || row < 0 || row >= list->topLevelItemCount() || column < 0 || column >= std::max(list->columns, 1))
    return {};
  return detail::us(list->topLevelItem(row)->text(column));
}

bool ListView::deleteItem(int row) {
  auto* list = detail::listOf(*this);
  if (!list || row < 0 || row >= list->topLevelItemCount()) return false;
  // Taking an item out hands its ownership to the caller, so it must be deleted here.
  delete list->takeTopLevelItem(row);
  return true;
}

void ListView::deleteAllItems() {
  if (auto* list = detail::listOf(*this)) list->clear();
}

int ListView::itemCount() const {
  auto* list = detail::listOf(*this);
  return list ? list->topLevelItemCount() : 0;
}

int ListView::nextSelected(int after) const {
  auto* list = detail::listOf(*this);
  if (!list) return -1;
  // The search starts one row after the given one, so passing each answer back in walks through
  // the selected rows and ends with -1. Values below -1 start at row 0 as well.
  for (int r = std::max(after + 1, 0); r < list->topLevelItemCount(); ++r)
    if (list->topLevelItem(r)->isSelected()) return r;
  return -1;
}

int ListView::selectedCount() const {
  int count = 0;
  // Goes through nextSelected() row by row, so the cost grows with the length of the list and not
  // with the size of the selection.
  for (int r = nextSelected(-1); r >= 0; r = nextSelected(r)) ++count;
  return count;
}

bool ListView::setItemSelected(int row, bool selected) {
  auto* list = detail::listOf(*this);
  if (!list || row < 0 || row >= list->topLevelItemCount()) return false;
  // This passes through the selection model, so the parent gets LVN_ITEMCHANGED as it would for
  // the user's choice. Setting a state the row already has sends nothing.
  list->topLevelItem(row)->setSelected(selected);
  return true;
}

void ListView::setExtendedStyle(std::uint32_t exStyle) {
  if (auto* list = detail::listOf(*this)) {
    list->extendedStyle = exStyle;
    // Rows are selected as a whole in any case; the style decides whether the focus mark spans all
    // columns or one.
    list->setAllColumnsShowFocus(exStyle & LVS_EX_FULLROWSELECT);
  }
}

}  // namespace ui

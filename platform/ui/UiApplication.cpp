// The application object behind the windows, the headless driver, and the conversions between
// Qt's types and the GDI ones.

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/GdiBitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// An unset variable and one set to nothing look the same to the callers: both come back as an
// empty string, so an empty DISPLAY counts as no display.
std::string envValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool headlessPlatformName(const std::string& name) { return name == "offscreen" || name == "minimal"; }

// Whether the environment names a display that the platform plug-in can reach.
bool environmentHasDisplay() {
  // A platform asked for by name decides first. If it names none of the kinds tested below, either
  // display variable is enough.
  const std::string platform = envValue("QT_QPA_PLATFORM");
  if (headlessPlatformName(platform)) return false;
  const bool x11 = !envValue("DISPLAY").empty();
  const bool wayland = !envValue("WAYLAND_DISPLAY").empty();
  // rfind from position 0 can match just at the start, so this is a prefix test: "wayland-egl"
  // counts as wayland and needs WAYLAND_DISPLAY, even when DISPLAY is set.
  if (platform.rfind("xcb", 0) == 0) return x11;
  if (platform.rfind("wayland", 0) == 0) return wayland;
  return x11 || wayland;
}

// The slot is a local static returned by reference, so the setter and the getter share one
// variable that exists from its first use, whatever the order in which source files are
// initialised.
HeadlessDriver*& driverSlot() {
  static HeadlessDriver* driver = nullptr;
  return driver;
}

std::string& applicationNameSlot() {
  static std::string name;
  return name;
}

}  // namespace

// ---- Headless driver defaults ----

void HeadlessDriver::runModal(Dialog&) {}
std::optional<int> HeadlessDriver::answerMessageBox(const std::string&, const std::string&, std::uint32_t) {
  return std::nullopt;
}
std::optional<std::string> HeadlessDriver::chooseFile(const FileDialog&) { return std::nullopt; }
std::optional<std::string> HeadlessDriver::chooseFolder(const FolderBrowser&) { return std::nullopt; }
int HeadlessDriver::chooseMenuCommand(const Menu&) { return 0; }
bool HeadlessDriver::shellOpen(const std::string&, const std::string&) { return false; }

void setHeadlessDriver(HeadlessDriver* driver) { driverSlot() = driver; }
HeadlessDriver* headlessDriver() { return driverSlot(); }

// ---- Application ----

bool hasDisplay() { return !detail::headless(); }

void setApplicationName(const std::string& name) { applicationNameSlot() = name; }
std::string applicationName() { return applicationNameSlot(); }

// processEvents leaves objects waiting for deleteLater alone, so their deletion is sent
// explicitly. The first round removes what was already waiting, the second what the handlers run
// in between have scheduled, so closed windows are gone on return.
void processPendingEvents() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The grab belongs to whichever widget holds it, so the caller need not know which one that is.
// Without a grabber nothing happens.
void releaseCapture() {
  if (!QCoreApplication::instance()) return;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

Window* windowFromPoint(GdiPoint screenPoint) {
  if (!QCoreApplication::instance()) return nullptr;
  return detail::windowOf(QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y)));
}

namespace detail {

QApplication* application() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
  // Made once and kept for the life of the process; Qt wants its arguments to outlive it.
  static int argc = 0;
  static char name[] = "rastova";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  // Room for three arguments and the closing null. Without a display argc ends at 3 and argv[3] is
  // null; with one, argc is 1 and argv[1] is null.
  static char* argv[4] = {};
  argc = 0;
  argv[argc++] = name;
  // Qt ends the process when its platform plug-in cannot reach a display. The offscreen platform
  // lets widgets be made and painted all the same, and the command-line option outranks
  // QT_QPA_PLATFORM.
  if (!environmentHasDisplay()) {
    argv[argc++] = platformOption;
    argv[argc++] = offscreen;
  }
  argv[argc] = nullptr;
  // Qt takes the user's locale for the C library too; numbers must keep reading and printing
  // with a decimal point.
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  // Copied before QApplication is made, because a later setlocale call may overwrite the string
  // that the pointer refers to.
  const std::string savedNumeric = numeric ? numeric : "C";
  auto* app = new QApplication(argc, argv);
  std::setlocale(LC_NUMERIC, savedNumeric.c_str());
  return app;
}

// Once the application runs, its real platform decides. Before that the environment is judged by
// the same test application() uses, so asking does not create the application.
bool headless() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return headlessPlatformName(QGuiApplication::platformName().toStdString());
  return !environmentHasDisplay();
}

// The length is passed along, so a null character inside the text does not cut it short.
QString qs(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string us(const QString& text) { return text.toUtf8().toStdString(); }

// A mark is skipped and the character after it is copied without being looked at, which is how a
// doubled mark survives: "A && &B" becomes "A & B". A lone "&" at the very end is dropped.
QString stripMnemonics(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size()) plain.append(text[++i]);
      continue;
    }
    plain.append(text[i]);
  }
  return plain;
}

QColor qcolor(GdiColorRef color) { return QColor(gdiRed(color), gdiGreen(color), gdiBlue(color)); }

GdiColorRef colorRef(const QColor& color) { return gdiRgb(color.red(), color.green(), color.blue()); }

namespace {

// The application is made first because there is no primary screen without one. With no screen, or
// a resolution that rounds to 0 or less, 96 dots per inch are assumed.
int screenDpi() {
  application();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// Starts from the application's font, so an empty face name, a height of 0 and a weight of 0 each
// keep what that font has. Italic, underline and strike-out are set either way.
QFont qfont(const GdiLogFont& font) {
  QFont result = application()->font();
  std::u16string face;
  for (char16_t c : font.faceName) {
    if (!c) break;
    face.push_back(c);
  }
  if (!face.empty()) result.setFamily(QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size())));
  if (font.height < 0) {
    // A negative height is the em size itself, which is what Qt's pixel size means: -13 gives 13
    // pixels.
    result.setPixelSize(-font.height);
  } else if (font.height > 0) {
    // A positive height is the whole cell; Qt sizes the em square.
    result.setPixelSize(font.height);
    // The font is measured at a trial size and scaled by the ratio found. For a height of 16 whose
    // trial cell is 20 pixels high, 16 * 16 / 20 = 12.8 gives an em of 13. At least 1 is kept
    // because Qt refuses a pixel size of 0.
    const int cell = QFontMetrics(result).height();
    if (cell > 0)
      result.setPixelSize(
          std::max(1, static_cast<int>(std::lround(static_cast<double>(font.height) * font.height / cell))));
  }
  if (font.weight > 0) result.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  result.setItalic(font.italic != 0);
  result.setUnderline(font.underline != 0);
  result.setStrikeOut(font.strikeOut != 0);
  return result;
}

GdiLogFont logFontOf(const QFont& font) {
  GdiLogFont result;
  int pixels = font.pixelSize();
  // A font sized in points reports a pixel size of -1 and is converted through the screen's
  // resolution: 9 points at 96 dots per inch are 12 pixels, stored as a height of -12.
  if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * screenDpi() / 72.0));
  result.height = -pixels;
  result.weight = font.weight();
  result.italic = font.italic() ? 1 : 0;
  result.underline = font.underline() ? 1 : 0;
  result.strikeOut = font.strikeOut() ? 1 : 0;
  result.charSet = gdi::DEFAULT_CHARSET;
  const QString family = font.family();
  // At most 31 UTF-16 units of the family name are copied; a longer name is cut there.
  const int count = std::min<int>(static_cast<int>(family.size()), 31);
  for (int i = 0; i < count; ++i) result.faceName[i] = family.at(i).unicode();
  return result;
}

std::shared_ptr<GdiBitmap> newBitmap32(int width, int height) {
  GdiBitmapInfo32 info;
  info.header.width = width;
  info.header.height = -height;
  info.header.bitCount = 32;
  return GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
}

std::shared_ptr<GdiBitmap> bitmapOf(const QImage& source) {
  if (source.isNull()) return nullptr;
  // A 32-bit QImage without alpha keeps its pixels as a 32-bit DIB does, so whole rows can be
  // copied below. Any transparency in the source is lost here.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  auto bitmap = newBitmap32(image.width(), image.height());
  if (!bitmap) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    const int row = bitmap->topDown() ? y : image.height() - 1 - y;
    std::memcpy(bitmap->bits() + static_cast<std::size_t>(row) * bitmap->stride(), image.constScanLine(y), rowBytes);
  }
  return bitmap;
}

QImage imageOf(const GdiBitmap& bitmap) {
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (bitmap.bitsPerPixel() == 32) {
      const int row = bitmap.topDown() ? y : bitmap.height() - 1 - y;
      const std::uint8_t* in = bitmap.bits() + static_cast<std::size_t>(row) * bitmap.stride();
      // The bytes of a DIB pixel run blue, green, red and one unused, hence the reversed indexes.
      // qRgb makes each pixel opaque.
      for (int x = 0; x < bitmap.width(); ++x, in += 4) out[x] = qRgb(in[2], in[1], in[0]);
    } else {
      // Other depths are read pixel by pixel through the bitmap's own lookup, which is slower but
      // needs no knowledge of their layout here.
      for (int x = 0; x < bitmap.width(); ++x) {
        const GdiColorRef c = bitmap.pixel(x, y);
        out[x] = qRgb(gdiRed(c), gdiGreen(c), gdiBlue(c));
      }
    }
  }
  return image;
}

}  // namespace detail
}  // namespace ui

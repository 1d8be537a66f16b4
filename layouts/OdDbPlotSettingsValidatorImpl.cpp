/*
 * Changes plot settings objects on request and keeps their derived values, such as fit scale,
 * paper image origin and centred plot origin, in step with the view, the paper and the plot type.
 * The public setters take the lock, check their arguments and write the fields, and most of them
 * then run recomputePlotData. The device and media lists and the two current indexes belong to the
 * validator and serve whichever settings object is passed in, so a method selects the settings'
 * device before it reads the media list. A device can be selected only once rebuildLists has put
 * its name in the device list. Sizes and margins in the settings are in millimetres, or in pixels
 * for pixel media, while list entries keep their own units.
 */
#include "layouts/OdDbPlotSettingsValidatorImpl.h"
#include "platform/ProgramMemory.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdViInfo.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "layouts/OdDbPlotSettingsValidatorPE.h"
#include "layouts/OdDbPlotSettingsValidatorTables.h"
#include "layouts/OdDbPlotViewReader.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// One and the same choice has two spellings: this one stands in the device list, the next one is
// written to the settings. settingsDeviceName and assignPlotDevice translate between them.
const OdChar kNoneDeviceShown[] = OD_T("None");
const OdChar kNoneDeviceStored[] = OD_T("none_device");
const OdChar kEPlotDevice[] = OD_T("DWF6 ePlot.pc3");
// Media name for a paper size that no list holds: the size is taken from the settings themselves,
// and refreshMediaList makes a list entry of it.
const OdChar kNoneUserMedia[] = OD_T("none_user_media");
constexpr double kMmPerInch = 25.4;
// Marks a top margin that has not been read from the device yet; assignMediaNameChecked tests for
// it.
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

bool sameName(const OdString& a, const OdChar* b) { return a.compareIgnoringCase(b) == 0; }
bool sameName(const OdString& a, const OdString& b) { return a.compareIgnoringCase(b) == 0; }

// Holds the mutex for a scope, so that early returns and exceptions release it as well.
// assignStandardScaleValue enters assignStandardScaleIndex with the lock held, so the mutex must
// let the same thread lock it again.
class Lock {
 public:
  explicit Lock(OdMutex& m) : m_m(m) { m_m.lock(); }
  ~Lock() { m_m.unlock(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  OdMutex& m_m;
};

OdDbPlotSettingsImpl* writableImpl(OdDbPlotSettings* settings) {
  settings->requireWritable();
  return OdDbPlotSettingsImpl::getImpl(settings);
}

OdDbPlotSettingsImpl* readableImpl(OdDbPlotSettings* settings) {
  settings->requireReadable();
  return OdDbPlotSettingsImpl::getImpl(settings);
}

// The device name as the validator knows it: the stored "none_device" reads back as "None".
OdString settingsDeviceName(const OdDbPlotSettingsImpl* impl) {
  if (sameName(impl->m_deviceName, kNoneDeviceStored)) return OdString(kNoneDeviceShown);
  return impl->m_deviceName;
}

// Sets or clears one bit and leaves the others: with flags 0x1004, clearing 0x1000 leaves 0x0004.
// The casts bring the int result of the bit operators back to 16 bits.
void setSettingsFlag(OdDbPlotSettingsImpl* impl, OdUInt16 bit, bool on) {
  impl->m_plotLayoutFlags = on ? OdUInt16(impl->m_plotLayoutFlags | bit) : OdUInt16(impl->m_plotLayoutFlags & ~bit);
}

// What the plot is taken from: view position, direction, field size, world-to-eye matrix and target.
struct ViewSource {
  OdGePoint3d target;
  OdGeVector3d direction{0, 0, 1};
  OdGeFlatPoint center;
  double twist = 0.0;
  double fieldWidth = 0.0;
  double fieldHeight = 0.0;

  // The direction is used at its full length here, so it also carries the distance from target to
  // eye; do not normalise it when filling the struct.
  OdGePoint3d position() const { return target + direction; }
  // Eye coordinates: the view plane through the target, turned by the twist, origin at the view
  // centre.
  OdGeMatrix3d worldToEye() const {
    OdGeVector3d z = direction;
    // A zero direction has no normal, so the view falls back to looking straight down the z axis.
    if (z.length() <= 1e-12) z = OdGeVector3d(0, 0, 1);
    OdGeMatrix3d plane = OdGeMatrix3d::worldToNormalFrame(z.normal());
    // The factors act from right to left: the target moves to the origin, the view plane turns
    // into xy, the twist is undone, and the view centre becomes the origin. With no twist, a view
    // from above and centre (10, 20), the target ends at (-10, -20).
    OdGeMatrix3d m = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(-center.x, -center.y, 0.0));
    m = m * OdGeMatrix3d::makeRotationMatrix(-twist, OdGeVector3d(0, 0, 1));
    m = m * plane;
    m = m * OdGeMatrix3d::makeTranslationMatrix(OdGePoint3d(0, 0, 0) - target);
    return m;
  }
};

ViewSource sourceOfRecord(const OdDbAbstractViewTableRecord* record) {
  ViewSource s;
  s.target = record->fetchTarget();
  s.direction = record->fetchViewDirection();
  s.center = record->fetchCenterPoint();
  s.twist = record->fetchViewTwist();
  s.fieldWidth = record->fetchWidth();
  s.fieldHeight = record->fetchHeight();
  return s;
}

ViewSource sourceOfViewport(const OdDbViewport* viewport) {
  ViewSource s;
  s.target = viewport->fetchViewTarget();
  s.direction = viewport->fetchViewDirection();
  const OdDbViewportImpl* impl = OdDbViewportImpl::getImpl(viewport);
  s.center = impl->m_viewCenter;
  s.twist = impl->m_twist;
  s.fieldHeight = impl->m_height;
  // The viewport stores only the height of its view, so the width follows from the viewport's own
  // proportions: a 10 by 5 viewport with view height 100 shows a field 200 wide. For a viewport
  // with almost no height the field is taken as square, which avoids the division.
  const double w = viewport->fetchWidth(), h = viewport->fetchHeight();
  s.fieldWidth = h > 1e-10 ? impl->m_height * (w / h) : impl->m_height;
  return s;
}

// Reports a null id by throwing, so recomputePlotData can chain lookups without testing each id;
// its handlers turn the error into a result code.
OdDbObjectPtr openOrThrow(const OdDbObjectId& id) {
  if (id.isNull()) throw OdError(eNullObjectId);
  return id.fetchObjectOrThrow(OdDb::kForRead);
}

OdDbPlotViewReader g_plotViewReader;

}  // namespace

// The reader is one for the whole program, and recomputePlotData fetches it on each run, so a new
// one takes effect at the next recomputation.
void odDbInstallPlotViewReader(const OdDbPlotViewReader& reader) { g_plotViewReader = reader; }

const OdDbPlotViewReader& odDbPlotViewReader() { return g_plotViewReader; }

OdDbPlotSettingsValidatorImpl::OdDbPlotSettingsValidatorImpl() = default;
OdDbPlotSettingsValidatorImpl::~OdDbPlotSettingsValidatorImpl() = default;

// ---- lookups -------------------------------------------------------------------------------

OdInt32 OdDbPlotSettingsValidatorImpl::deviceIndexOf(const OdString& name) const {
  // Names match regardless of case; the first of several equal names wins and -1 means not found.
  // The two media lookups below work the same way.
  for (OdUInt32 i = 0; i < m_devices.size(); ++i)
    if (sameName(m_devices[i], name)) return OdInt32(i);
  return -1;
}

OdInt32 OdDbPlotSettingsValidatorImpl::mediaIndexOfCanonical(const OdString& name) const {
  for (OdUInt32 i = 0; i < m_media.size(); ++i)
    if (sameName(m_media[i].canonicalName, name)) return OdInt32(i);
  return -1;
}

OdInt32 OdDbPlotSettingsValidatorImpl::mediaIndexOfLocal(const OdString& name) const {
  for (OdUInt32 i = 0; i < m_media.size(); ++i)
    if (sameName(m_media[i].localName, name)) return OdInt32(i);
  return -1;
}

bool OdDbPlotSettingsValidatorImpl::isCurrentMedia(const OdString& name) const {
  // The index is tested against the list as it is now, since the list may have been cleared or
  // reloaded since the medium was chosen.
  if (m_currentMedia < 0 || OdUInt32(m_currentMedia) >= m_media.size()) return false;
  const OdPlotMediaEntry& e = m_media[m_currentMedia];
  return sameName(e.canonicalName, name) || sameName(e.localName, name);
}

OdString OdDbPlotSettingsValidatorImpl::currentDeviceName() const {
  if (m_currentDevice < 0 || OdUInt32(m_currentDevice) >= m_devices.size()) return OdString();
  return m_devices[m_currentDevice];
}

// ---- device and media selection ----------------------------------------------------------

OdResult OdDbPlotSettingsValidatorImpl::refreshMediaList(OdDbPlotSettings* settings) {
  // The validator's lists are the program's service, kept from drawing to drawing.
  const ProgramMemory program;
  // The list is loaded for the selected device, so selectDevice sets m_currentDevice before it
  // calls this.
  if (m_currentDevice < 0) return eInvalidInput;
  const OdString device = currentDeviceName();
  // The old index pointed into the list that is about to be replaced.
  m_currentMedia = -1;
  if (sameName(device, kNoneDeviceShown)) {
    m_media = noneDeviceMediaTable();
    const OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings);
    // The fixed table cannot know a size that exists only in these settings, so an entry is added
    // for it; without it selectMedia would not find the name.
    if (sameName(impl->m_canonicalMediaName, kNoneUserMedia)) {
      OdPlotMediaEntry e;
      e.canonicalName = OdString(kNoneUserMedia);
      e.units = impl->m_paperUnits;
      // The settings hold millimetres but the entry is in its own units, so inches are divided
      // out: 215.9 by 279.4 becomes 8.5 by 11, and the local name reads "Previous paper size (8.50
      // x 11.00 Inches)".
      const double k = impl->m_paperUnits == 0 ? kMmPerInch : 1.0;
      e.width = impl->m_paperWidth / k;
      e.height = impl->m_paperHeight / k;
      e.leftMargin = impl->m_leftMargin / k;
      e.topMargin = impl->m_topMargin / k;
      e.rightMargin = impl->m_rightMargin / k;
      e.bottomMargin = impl->m_bottomMargin / k;
      const OdChar* unitWord = impl->m_paperUnits == 0   ? OD_T("Inches")
                               : impl->m_paperUnits == 2 ? OD_T("Pixels")
                                                         : OD_T("Millimeters");
      e.localName.printFormatted(OD_T("Previous paper size (%.2f x %.2f %ls)"), e.width, e.height, unitWord);
      m_media.append(e);
    }
  } else if (sameName(device, kEPlotDevice)) {
    m_media = ePlotMediaTable();
  } else {
    OdDbPlotSettingsValidatorPEPtr pe = fetchValidatorExtension();
    if (!pe.isNull()) {
      m_media.clear();
      if (pe->listDeviceMedia(device, m_media, false) != eOk) return eInvalidInput;
    }
  }
  // A device without any media counts as a failure, because no medium could then be selected.
  return m_media.isEmpty() ? eInvalidInput : eOk;
}

// Makes the named device current and sees that its media are loaded. The list is reloaded only
// when the device changes or the list is empty, so code that needs a fresh list for the same
// device clears m_media first, as assignMediaNameChecked does.
OdResult OdDbPlotSettingsValidatorImpl::selectDevice(OdDbPlotSettings* settings, const OdString& name) {
  if (m_currentDevice < 0 || !sameName(currentDeviceName(), name)) {
    const OdInt32 index = deviceIndexOf(name);
    if (index < 0) return eInvalidInput;
    // The index is set first because refreshMediaList reads the device name through it. If the
    // load fails and leaves the list empty, the device stays current and the next call tries the
    // load again.
    m_currentDevice = index;
    m_currentMedia = -1;
    if (refreshMediaList(settings) != eOk) return eInvalidInput;
  } else if (m_media.isEmpty()) {
    if (refreshMediaList(settings) != eOk) return eInvalidInput;
  }
  return eOk;
}

OdResult OdDbPlotSettingsValidatorImpl::selectMedia(const OdString& name) {
  if (isCurrentMedia(name)) return eOk;
  // The canonical name takes precedence over the local one, so a text that is the local name of
  // one entry and the canonical name of another picks the latter. When neither matches, the
  // earlier selection stays.
  OdInt32 index = mediaIndexOfCanonical(name);
  if (index < 0) index = mediaIndexOfLocal(name);
  if (index < 0) return eInvalidInput;
  m_currentMedia = index;
  return eOk;
}

OdResult OdDbPlotSettingsValidatorImpl::selectDeviceAndMedia(OdDbPlotSettings* settings, bool withMedia) {
  const OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings);
  if (selectDevice(settings, settingsDeviceName(impl)) != eOk) return eInvalidInput;
  // An empty media name is not an error: only the device is selected then, and m_currentMedia may
  // still be -1 after eOk.
  if (withMedia && !impl->m_canonicalMediaName.isEmpty() && selectMedia(impl->m_canonicalMediaName) != eOk)
    return eInvalidInput;
  return eOk;
}

// Selects the medium, copies its size and margins into the settings and recomputes. It takes no
// lock itself; its callers hold it. A nonzero requested means that the caller asked for this
// medium, as opposed to a default that was picked for the device.
OdResult OdDbPlotSettingsValidatorImpl::assignMediaNameChecked(OdDbPlotSettings* settings, const OdString& mediaName,
                                                               OdUInt8 requested) {
  const ProgramMemory program;
  if (!settings || mediaName.isEmpty()) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);

  const bool newIsUser = mediaName.compareWith(kNoneUserMedia) == 0;
  const bool storedIsUser = impl->m_canonicalMediaName.compareWith(kNoneUserMedia) == 0;
  // The entry for none_user_media is in the list only if the settings carry that name while the
  // list is built. The name is therefore stored or removed first, and clearing the list makes
  // selectDevice rebuild it to match.
  if (newIsUser && !storedIsUser) {
    impl->m_canonicalMediaName = OdString(kNoneUserMedia);
    m_media.clear();
  } else if (!newIsUser && storedIsUser) {
    impl->m_canonicalMediaName.clearText();
    m_media.clear();
  } else if (newIsUser && storedIsUser) {
    // The entry is built from the paper size of one settings object, so it is made anew from the
    // present one, even if the name stays the same.
    m_media.clear();
  }
  if (m_media.isEmpty()) m_currentMedia = -1;

  if (selectDevice(settings, settingsDeviceName(impl)) != eOk) return eInvalidInput;
  if (selectMedia(mediaName) != eOk) return eInvalidInput;

  // Remembered apart from the current name, so that assignPlotDevice can return to this medium
  // when a later device offers it too.
  if (requested) impl->m_requestedMediaName = mediaName;
  impl->m_canonicalMediaName = mediaName;

  // A reference into the list, not a copy: margins filled in by the extension stay in the entry
  // and need not be asked for again while the list lives.
  OdPlotMediaEntry& media = m_media[m_currentMedia];
  if (media.topMargin == kMinusInfinity) {
    OdDbPlotSettingsValidatorPEPtr pe = fetchValidatorExtension();
    if (!pe.isNull()) {
      const OdResult r = pe->fillMediaMargins(currentDeviceName(), media);
      if (r != eOk) return r;
    }
  }

  // The user's choice between inches and millimetres survives a change of medium: settings in
  // millimetres stay so when a medium listed in inches is chosen. The units change only on
  // entering or leaving pixels, and on leaving, MEASUREMENT decides: 0 gives inches, other values
  // millimetres. Without a database the medium's own units are taken.
  OdDbDatabase* db = settings->residentDatabase();
  if (!db) {
    impl->m_paperUnits = OdInt16(media.units);
  } else if (impl->m_paperUnits == 2 && media.units != 2) {
    impl->m_paperUnits = db->getMEASUREMENT() != 0 ? 1 : 0;
  } else if (impl->m_paperUnits != 2 && media.units == 2) {
    impl->m_paperUnits = 2;
  }

  // Inch entries are converted to millimetres, so 8.5 is stored as 215.9; millimetres and pixels
  // are stored as they are. This depends on the units of the medium, not on those just chosen for
  // the settings.
  const double k = media.units == 0 ? kMmPerInch : 1.0;
  impl->m_paperWidth = media.width * k;
  impl->m_paperHeight = media.height * k;
  impl->m_leftMargin = media.leftMargin * k;
  impl->m_topMargin = media.topMargin * k;
  impl->m_rightMargin = media.rightMargin * k;
  impl->m_bottomMargin = media.bottomMargin * k;
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignPlotDevice(OdDbPlotSettings* settings, const OdString& deviceName,
                                                         const OdString& mediaName) {
  Lock lock(m_lock);
  if (!settings || deviceName.isEmpty()) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  // The device is selected before any field is written, so a name that is not in the list leaves
  // the stored device name as it was.
  if (selectDevice(settings, deviceName) != eOk) return eInvalidInput;

  const bool isNone = sameName(deviceName, kNoneDeviceShown);
  impl->m_deviceName = isNone ? OdString(kNoneDeviceStored) : deviceName;
  updatePlotConfigDependency(impl->m_plotConfigLink, impl->m_deviceName, settings->residentDatabase(), false);

  OdString name = mediaName;
  if (name.isEmpty()) {
    // Without a media name, the medium last asked for comes first if this device has it, then a
    // fixed default for the two built-in devices. Other devices use the extension's default, and
    // failing that the first entry of the list.
    if (!impl->m_requestedMediaName.isEmpty() && mediaIndexOfCanonical(impl->m_requestedMediaName) >= 0) {
      name = impl->m_requestedMediaName;
    } else if (isNone) {
      name = OdString(OD_T("Letter_(8.50_x_11.00_Inches)"));
    } else if (sameName(deviceName, kEPlotDevice)) {
      name = OdString(OD_T("ANSI_A_(8.50_x_11.00_Inches)"));
    } else {
      OdDbPlotSettingsValidatorPEPtr pe = fetchValidatorExtension();
      if (!pe.isNull()) {
        OdString local;
        pe->defaultMediaName(currentDeviceName(), local);
        // The extension answers with a local name, while the settings store canonical ones, so the
        // list serves as the translation.
        const OdInt32 index = local.isEmpty() ? -1 : mediaIndexOfLocal(local);
        if (index >= 0) name = m_media[index].canonicalName;
        if (mediaIndexOfCanonical(name) < 0) name.clearText();
      }
      if (name.isEmpty() && !m_media.isEmpty()) name = m_media[0].canonicalName;
    }
  }
  // A medium picked by default passes 0, which leaves the caller's last explicit request in place
  // for the next change of device.
  return assignMediaNameChecked(settings, name, mediaName.isEmpty() ? 0 : 1);
}

OdResult OdDbPlotSettingsValidatorImpl::assignMediaByName(OdDbPlotSettings* settings, const OdString& mediaName) {
  Lock lock(m_lock);
  return assignMediaNameChecked(settings, mediaName, 1);
}

// ---- simple setters ------------------------------------------------------------------------

OdResult OdDbPlotSettingsValidatorImpl::assignPlotOrigin(OdDbPlotSettings* settings, double x, double y) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  // While the plot is centred these values do not last: recomputePlotData replaces them with the
  // computed origin whenever it reaches its centring step.
  impl->m_plotOriginX = x;
  impl->m_plotOriginY = y;
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignPaperUnits(OdDbPlotSettings* settings, OdInt32 units) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  const bool valid = units >= 0 && units <= 2;
  // If the device or medium cannot be selected, units in range are still stored, but the result is
  // an error and nothing is recomputed.
  if (selectDeviceAndMedia(settings, true) != eOk) {
    if (valid) impl->m_paperUnits = OdInt16(units);
    return eInvalidInput;
  }
  // The media index needs its own test, since settings with an empty media name pass the selection
  // above without one.
  if (!valid || m_currentDevice < 0 || m_currentMedia < 0) return eInvalidInput;
  const bool mediaInPixels = m_media[m_currentMedia].units == 2;
  // Pixels go only with pixel media, and pixel media only with pixels. Inches and millimetres may
  // be exchanged freely, because the stored paper size is in millimetres for both.
  if ((units == 2) != mediaInPixels) return eInvalidInput;
  impl->m_paperUnits = OdInt16(units);
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignPlotRotation(OdDbPlotSettings* settings, OdInt32 rotation) {
  Lock lock(m_lock);
  if (!settings || rotation < 0 || rotation > 3) return eInvalidInput;
  writableImpl(settings)->m_plotRotation = OdInt16(rotation);
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignPlotCentered(OdDbPlotSettings* settings, OdUInt8 centered) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  // Switching centring off does not bring back an earlier origin; the last computed one stays
  // until assignPlotOrigin changes it.
  setSettingsFlag(writableImpl(settings), OdDbPlotSettingsImpl::kPlotCentered, centered != 0);
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignPlotType(OdDbPlotSettings* settings, OdInt32 plotType) {
  Lock lock(m_lock);
  if (!settings || plotType < 0 || plotType > 5) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  const bool model = (impl->m_plotLayoutFlags & OdDbPlotSettingsImpl::kModelType) != 0;
  // Type 5 is for paper layouts only and type 2 for model settings only; recomputePlotData relies
  // on the same split.
  if ((plotType == 5 && model) || (plotType == 2 && !model)) return eInvalidInput;
  impl->m_plotType = OdInt16(plotType);
  if (plotType == 5) {
    setSettingsFlag(impl, OdDbPlotSettingsImpl::kPlotCentered, false);
    // For type 5 recomputePlotData returns before its fit step, so a fit scale would keep the
    // numbers of the previous plot type. It is set to 1:1 here instead.
    if ((impl->m_plotLayoutFlags & OdDbPlotSettingsImpl::kUseStandardScale) && impl->m_standardScaleType == 0) {
      impl->m_scaleFactor = 1.0;
      impl->m_customScaleNumerator = 1.0;
      impl->m_customScaleDenominator = 1.0;
    }
  }
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignPlotWindow(OdDbPlotSettings* settings, double x1, double y1, double x2,
                                                         double y2) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  // The corners may come in any order; they are stored as lower left and upper right. Nothing is
  // recomputed here, so the derived values follow the new window at the next setter that
  // recomputes.
  impl->m_plotWindowLlX = std::min(x1, x2);
  impl->m_plotWindowLlY = std::min(y1, y2);
  impl->m_plotWindowUrX = std::max(x1, x2);
  impl->m_plotWindowUrY = std::max(y1, y2);
  return eOk;
}

OdResult OdDbPlotSettingsValidatorImpl::assignPlotViewName(OdDbPlotSettings* settings, const OdString& viewName) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  OdDbDatabase* db = settings->residentDatabase();
  // This case throws instead of returning a code, unlike a null settings pointer; the lock is
  // released on the way out.
  if (!db) throw OdError(eNoDatabase);
  impl->assignPlotViewByName(db, viewName);
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignUseStandardScale(OdDbPlotSettings* settings, OdUInt8 useStandard) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  // With the flag on, standard scale type 0 means fit to paper and the other types use
  // m_scaleFactor. With the flag off, the scale is the custom numerator over the denominator.
  setSettingsFlag(writableImpl(settings), OdDbPlotSettingsImpl::kUseStandardScale, useStandard != 0);
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignCustomScale(OdDbPlotSettings* settings, double numerator,
                                                          double denominator) {
  Lock lock(m_lock);
  // Written so that NaN is refused too.
  if (!settings || !(numerator > 0.0) || !(denominator > 0.0)) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  impl->m_customScaleNumerator = numerator;
  impl->m_customScaleDenominator = denominator;
  // Without clearing the flag, recomputePlotData would go on using the standard scale and ignore
  // the two numbers just stored.
  setSettingsFlag(impl, OdDbPlotSettingsImpl::kUseStandardScale, false);
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignCurrentStyleSheet(OdDbPlotSettings* settings,
                                                                const OdString& styleSheet) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  if (!styleSheet.isEmpty()) {
    bool known = false;
    // Only names from the list that rebuildLists fetched are accepted, regardless of case; an
    // empty name is the way to remove the style sheet.
    for (const OdString& s : m_styleSheets) known = known || sameName(s, styleSheet);
    if (!known) return eInvalidInput;
    impl->m_currentStyleSheet = styleSheet;
    impl->m_plotStyleLink.replaceFileName(styleSheet, settings->residentDatabase(), false);
  } else {
    impl->m_currentStyleSheet.clearText();
    impl->m_plotStyleLink = OdDbFileDependencyLink(OdString(OD_T("Acad:PlotStyle")));
  }
  return eOk;
}

OdResult OdDbPlotSettingsValidatorImpl::assignStandardScaleIndex(OdDbPlotSettings* settings, OdInt32 index) {
  Lock lock(m_lock);
  if (!settings || index < 0 || index >= kStandardScaleCount) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  const OdPlotStandardScale& row = standardScaleTable()[index];
  // Index 0 together with this flag asks for fit to paper, so the numbers copied from row 0 are
  // then replaced by those that recomputePlotData works out.
  setSettingsFlag(impl, OdDbPlotSettingsImpl::kUseStandardScale, true);
  impl->m_standardScaleType = OdInt16(index);
  impl->m_scaleFactor = row.factor;
  impl->m_customScaleNumerator = row.numerator;
  impl->m_customScaleDenominator = row.denominator;
  return recomputePlotData(settings);
}

OdResult OdDbPlotSettingsValidatorImpl::assignStandardScaleValue(OdDbPlotSettings* settings, double factor) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  const OdInt32 index = standardScaleIndexOf(factor);
  if (index < 0) return eInvalidInput;
  return assignStandardScaleIndex(settings, index);
}

OdResult OdDbPlotSettingsValidatorImpl::assignFlag1000(OdDbPlotSettings* settings, OdUInt8 flag) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  setSettingsFlag(writableImpl(settings), 0x1000, flag != 0);
  return eOk;
}

// ---- lists ---------------------------------------------------------------------------------

OdResult OdDbPlotSettingsValidatorImpl::listPlotDevices(OdPlotTextPointerArray& names) {
  Lock lock(m_lock);
  // The caller receives pointers to text held by the list, so they can be counted on only until
  // rebuildLists clears it. Names are appended to whatever the array already holds.
  const OdArray<OdString>& devices = m_devices;
  for (const OdString& d : devices) names.append(d.c_str());
  return eOk;
}

OdResult OdDbPlotSettingsValidatorImpl::listMediaNames(OdDbPlotSettings* settings, OdPlotTextPointerArray& names) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  // Even this query can change validator state: it makes the settings' device current and may
  // reload the media list, which ends the use of name pointers handed out for another device.
  if (selectDevice(settings, settingsDeviceName(readableImpl(settings))) != eOk) return eInvalidInput;
  const OdArray<OdPlotMediaEntry>& media = m_media;
  for (const OdPlotMediaEntry& e : media) names.append(e.canonicalName.c_str());
  return eOk;
}

OdString OdDbPlotSettingsValidatorImpl::localMediaNameAt(OdDbPlotSettings* settings, OdInt32 index) {
  Lock lock(m_lock);
  if (!settings) return OdString();
  // A negative index throws, whereas one past the end only gives an empty string, so a caller can
  // count upwards until the text is empty.
  if (index < 0) throw OdError_InvalidIndex();
  if (selectDevice(settings, settingsDeviceName(readableImpl(settings))) != eOk) return OdString();
  if (OdUInt32(index) >= m_media.size()) return OdString();
  return m_media[index].localName;
}

OdString OdDbPlotSettingsValidatorImpl::localMediaNameOf(OdDbPlotSettings* settings, const OdString& canonicalName) {
  Lock lock(m_lock);
  if (!settings || canonicalName.isEmpty()) return OdString();
  if (selectDevice(settings, settingsDeviceName(readableImpl(settings))) != eOk) return OdString();
  const OdInt32 index = mediaIndexOfCanonical(canonicalName);
  return index < 0 ? OdString() : m_media[index].localName;
}

// Chooses the medium nearest to the given size and assigns it. Width, height and units are input
// and output: they return the size of the chosen entry, unrotated and in that entry's own units.
OdResult OdDbPlotSettingsValidatorImpl::assignClosestMedia(OdDbPlotSettings* settings, double& width, double& height,
                                                           OdInt32& units, OdInt32 matchPrintable) {
  Lock lock(m_lock);
  if (!settings || units < 0 || units > 2) return eInvalidInput;
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  if (selectDevice(settings, settingsDeviceName(impl)) != eOk) return eInvalidInput;

  const double k = units == 0 ? kMmPerInch : 1.0;
  const double W = k * width, H = k * height;
  double best = std::numeric_limits<double>::infinity();
  OdInt32 bestIndex = -1;
  bool turned = false;
  for (OdUInt32 i = 0; i < m_media.size(); ++i) {
    const OdPlotMediaEntry& e = m_media[i];
    // A request in pixels is compared with pixel media only, since pixels have no length to
    // convert.
    if (units == 2 && e.units != 2) continue;
    const double f = e.units == 0 ? kMmPerInch : 1.0;
    double w = e.width, h = e.height;
    if (matchPrintable) {
      w = e.width - e.rightMargin - e.leftMargin;
      h = e.height - e.topMargin - e.bottomMargin;
    }
    w *= f;
    h *= f;
    // The distance is the sum of both differences, measured upright and turned. A request for 11
    // by 8.5 inches against a Letter sheet gives 63.5 + 63.5 = 127 upright and 0 turned, so the
    // sheet wins as turned.
    const double direct = std::fabs(W - w) + std::fabs(H - h);
    const double rotated = std::fabs(W - h) + std::fabs(H - w);
    // Starting from infinity lets the first finite distance win. At equal distance a later upright
    // match replaces an earlier one, while a turned match has to be strictly better.
    if (direct <= best || rotated < best) {
      bestIndex = OdInt32(i);
      turned = rotated < direct;
      best = std::min(direct, rotated);
    }
  }
  OdString name;
  if (bestIndex >= 0) {
    const OdPlotMediaEntry& e = m_media[bestIndex];
    name = e.canonicalName;
    width = e.width;
    height = e.height;
    units = e.units;
  }
  // Set before the medium is assigned, because the recomputation at the end of that call reads the
  // rotation. An upright match leaves the present rotation alone. If no medium qualified, the name
  // is empty and the call returns eInvalidInput.
  if (turned) impl->m_plotRotation = 1;
  return assignMediaNameChecked(settings, name, 1);
}

OdResult OdDbPlotSettingsValidatorImpl::listStyleSheets(OdPlotTextPointerArray& names) {
  Lock lock(m_lock);
  const OdArray<OdString>& sheets = m_styleSheets;
  for (const OdString& s : sheets) names.append(s.c_str());
  return eOk;
}

void OdDbPlotSettingsValidatorImpl::rebuildLists(OdDbPlotSettings* settings) {
  Lock lock(m_lock);
  if (settings) settings->requireReadable();
  // The two built-in devices come first and are there even without an extension. Both indexes are
  // reset because the lists they point into are emptied.
  m_devices.clear();
  m_devices.append(OdString(kNoneDeviceShown));
  m_devices.append(OdString(kEPlotDevice));
  m_media.clear();
  m_currentDevice = -1;
  m_currentMedia = -1;
  OdDbPlotSettingsValidatorPEPtr pe = fetchValidatorExtension();
  if (pe.isNull()) return;
  pe->listDeviceNames(m_devices);
  // Has to follow the device names, since the settings may use a device that only the extension
  // lists. The result is ignored: a device that is not found does not keep the style sheets from
  // being loaded.
  if (settings) selectDeviceAndMedia(settings, true);
  m_styleSheets.clear();
  pe->listStyleSheetFiles(m_styleSheets);
}

OdResult OdDbPlotSettingsValidatorImpl::resetToDefaults(OdDbPlotSettings* settings) {
  Lock lock(m_lock);
  if (!settings) return eInvalidInput;
  // The fields are written directly, without selecting a device or recomputing. The layout flags
  // are not touched, so if the standard scale flag was on, scale type 0 now means fit to paper.
  OdDbPlotSettingsImpl* impl = writableImpl(settings);
  impl->m_paperImageOriginX = impl->m_paperImageOriginY = 0.0;
  impl->m_scaleFactor = 1.0;
  impl->m_standardScaleType = 0;
  impl->m_currentStyleSheet.clearText();
  impl->m_customScaleNumerator = impl->m_customScaleDenominator = 1.0;
  impl->m_plotType = 0;
  impl->m_plotRotation = 0;
  impl->m_paperUnits = 0;
  impl->m_plotWindowLlX = impl->m_plotWindowLlY = impl->m_plotWindowUrX = impl->m_plotWindowUrY = 0.0;
  impl->m_plotOriginX = impl->m_plotOriginY = 0.0;
  // With no paper size there is no printable area, and the fit step of recomputePlotData then
  // settles on 1:1 until a medium is assigned.
  impl->m_paperWidth = impl->m_paperHeight = 0.0;
  impl->m_leftMargin = impl->m_topMargin = impl->m_rightMargin = impl->m_bottomMargin = 0.0;
  impl->m_canonicalMediaName.clearText();
  impl->m_deviceName = OdString(kNoneDeviceStored);
  impl->m_pageSetupName.clearText();
  return eOk;
}

// ---- derived plot data ---------------------------------------------------------------------

OdResult OdDbPlotSettingsValidatorImpl::recomputePlotData(OdDbPlotSettings* settings) {
  if (!settings) return eInvalidInput;
  // The lookups below report failure by throwing, and the handlers at the end turn that into the
  // result. A setter has stored its field by then, so the new value stays even when an error is
  // returned.
  try {
    OdDbPlotSettingsImpl* impl = writableImpl(settings);
    const OdInt16 T = impl->m_plotType;
    const OdUInt16 flags = impl->m_plotLayoutFlags;
    const bool model = (flags & OdDbPlotSettingsImpl::kModelType) != 0;
    const bool fit = (flags & OdDbPlotSettingsImpl::kUseStandardScale) && impl->m_standardScaleType == 0;
    const bool centred = (flags & OdDbPlotSettingsImpl::kPlotCentered) != 0;

    OdDbDatabase* db = settings->residentDatabase();
    // Settings outside a database have no view to derive from, so their setters report eNoDatabase
    // although the field is stored.
    if (!db) return eNoDatabase;

    ViewSource source;
    OdDbObjectPtr sourceObject;
    // The view comes from the active viewport record for model settings, and from the overall
    // viewport of the paper space layout otherwise. The object is kept in sourceObject for the
    // installed reader.
    if (model) {
      OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(openOrThrow(db->idOfViewportTable()));
      if (table.isNull()) return eNullObjectId;
      OdDbObjectId active = table->activeRecordId();
      if (active.isNull()) return eNullObjectId;
      OdSmartPtr<OdDbAbstractViewTableRecord> rec = OdSmartPtr<OdDbAbstractViewTableRecord>::cast(openOrThrow(active));
      if (rec.isNull()) return eNullObjectId;
      source = sourceOfRecord(rec.get());
      sourceObject = rec;
    } else {
      const OdDbObjectId paperId = db->idOfPaperSpace();
      if (paperId.isNull()) return eNullObjectId;
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(openOrThrow(paperId));
      if (block.isNull() || block->layoutId().isNull()) return eNullObjectId;
      OdDbLayoutPtr layout = OdDbLayoutPtr::cast(openOrThrow(block->layoutId()));
      if (layout.isNull()) return eNullObjectId;
      const OdDbObjectId overall = layout->fetchOverallViewportId();
      if (overall.isNull()) return eNullObjectId;
      OdDbViewportPtr viewport = OdDbViewportPtr::cast(openOrThrow(overall));
      if (viewport.isNull()) return eNullObjectId;
      source = sourceOfViewport(viewport.get());
      sourceObject = viewport;
    }
    // A named view replaces the source chosen above, yet that first source must still be found. An
    // empty view name gives a null id, and openOrThrow ends the computation with eNullObjectId.
    if (T == 3) {
      OdDbSymbolTablePtr views = OdDbSymbolTable::castOrThrow(openOrThrow(db->idOfViewTable()).get());
      const OdString viewName = settings->fetchPlotViewName();
      const OdDbObjectId viewId = viewName.isEmpty() ? OdDbObjectId() : views->lookupId(viewName);
      OdSmartPtr<OdDbAbstractViewTableRecord> rec = OdSmartPtr<OdDbAbstractViewTableRecord>::cast(openOrThrow(viewId));
      if (rec.isNull()) return eNullObjectId;
      source = sourceOfRecord(rec.get());
      sourceObject = rec;
    }
    const OdGePoint3d P = source.target;
    // The view as the source's view extension gives it, when the bridge reads it.
    const OdDbPlotViewReader& reader = odDbPlotViewReader();
    OdDbPlotView view;
    if (reader.readView) {
      reader.readView(sourceObject.get(), view);
    } else {
      view.position = source.position();
      view.direction = source.direction;
      view.fieldWidth = source.fieldWidth;
      view.fieldHeight = source.fieldHeight;
      view.worldToEye = source.worldToEye();
    }
    const OdGePoint3d V = view.position;
    const OdGeMatrix3d M = view.worldToEye;

    const double PW0 = impl->m_paperWidth, PH0 = impl->m_paperHeight;
    const double L = impl->m_leftMargin, Tm = impl->m_topMargin, R = impl->m_rightMargin, B = impl->m_bottomMargin;
    const OdInt16 rotation = impl->m_plotRotation;
    const OdInt16 U = impl->m_paperUnits;
    // This is in paper units per drawing unit. For a fit scale the value is provisional and is
    // replaced further down, which is why the check below lets it pass.
    double s = (flags & OdDbPlotSettingsImpl::kUseStandardScale)
                   ? impl->m_scaleFactor
                   : impl->m_customScaleNumerator / impl->m_customScaleDenominator;
    // A scale read from a file may be 0 / 0 or worse; nothing is derived from it.
    if (!fit && !std::isfinite(s)) return eInvalidInput;
    const bool quarter = rotation == 1 || rotation == 3;
    // The printable area as the plot sees it, with the sides exchanged for a quarter turn. A sheet
    // of 215.9 by 279.4 with margins of 6.35 gives 203.2 by 266.7 upright and 266.7 by 203.2
    // turned.
    const double X = quarter ? PH0 - Tm - B : PW0 - L - R;
    const double Y = quarter ? PW0 - L - R : PH0 - Tm - B;

    // The box to be plotted, and O, the reference point its paper offset is measured from. If no
    // case below fills the box it stays empty, and a fit then gives 1:1.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    OdGePoint3d O(0, 0, 0);
    auto windowBox = [&] {
      // assignPlotWindow stores the corners sorted, but settings can get their window by other
      // ways, so the order is not relied on.
      minX = std::min(impl->m_plotWindowLlX, impl->m_plotWindowUrX);
      maxX = std::max(impl->m_plotWindowLlX, impl->m_plotWindowUrX);
      minY = std::min(impl->m_plotWindowLlY, impl->m_plotWindowUrY);
      maxY = std::max(impl->m_plotWindowLlY, impl->m_plotWindowUrY);
    };
    auto viewBox = [&] {
      // The eye frame has its origin at the view centre, so the field lies half to each side: a
      // field 40 wide runs from -20 to 20.
      minX = -view.fieldWidth / 2;
      maxX = view.fieldWidth / 2;
      minY = -view.fieldHeight / 2;
      maxY = view.fieldHeight / 2;
    };
    // The extents of what the view shows, in its eye frame: none without the bridge's reader.
    auto extentsBox = [&] {
      OdGeExtents3d eye;
      if (!reader.viewExtents || !reader.viewExtents(sourceObject.get(), eye)) return false;
      minX = eye.minPoint().x;
      minY = eye.minPoint().y;
      maxX = eye.maxPoint().x;
      maxY = eye.maxPoint().y;
      return true;
    };
    if (!model) {
      switch (T) {
        case 0:
        case 3:
          viewBox();
          O = P;
          break;
        case 4:
          windowBox();
          // The eye position instead of the target. For a view built from the source above, both
          // have the same x and y in the eye frame, as they differ only along the viewing
          // direction; a view from the reader need not have this property.
          O = V;
          break;
        case 1:
          // In a layout, missing extents end the work with success and leave the derived fields as
          // they were, whereas model settings go on with an empty box.
          if (!extentsBox()) return eOk;
          O = P;
          break;
        case 5: return eOk;
        default: break;
      }
    } else {
      switch (T) {
        case 0:
        case 3:
          viewBox();
          O = P;
          break;
        case 4:
          windowBox();
          O = P;
          break;
        case 2:
          // The limits are a rectangle in world x and y, which matches the view only when looking
          // straight down. The direction is normalised first because its length varies with the
          // viewing distance.
          if (view.direction.normal().isEqualTo(OdGeVector3d(0, 0, 1))) {
            const OdGeFlatPoint lo = db->getLIMMIN(), hi = db->getLIMMAX();
            minX = std::min(lo.x, hi.x);
            maxX = std::max(lo.x, hi.x);
            minY = std::min(lo.y, hi.y);
            maxY = std::max(lo.y, hi.y);
          } else {
            // Seen other than from above: the extents, as for plot type 1.
            extentsBox();
          }
          O = P;
          break;
        case 1:
          // Without extents the box stays empty.
          extentsBox();
          O = P;
          break;
        default: break;
      }
    }
    // Brings the reference point into the eye frame, where the box already is; the two are
    // subtracted below.
    O.transformBy(M);

    if (fit) {
      setSettingsFlag(impl, OdDbPlotSettingsImpl::kUseStandardScale, true);
      impl->m_customScaleNumerator = 1.0;
      impl->m_standardScaleType = 0;
      // No printable width or height means nothing to fit into, and dividing by it would fail, so
      // the scale becomes 1:1.
      if (std::fabs(X) <= 1e-10 || std::fabs(Y) <= 1e-10) {
        impl->m_customScaleDenominator = 1.0;
      } else {
        // The larger ratio decides, so that both directions fit. A box of 40 by 20 on 203.2 by
        // 266.7 mm gives 0.197 and 0.075; in inches 0.19685 * 25.4 = 5, so the scale is 1:5 and
        // the 40 units take 8 inches, the full 203.2 mm.
        const double r = std::max(std::fabs(maxX - minX) / X, std::fabs(maxY - minY) / Y);
        impl->m_customScaleDenominator = std::fabs(r) <= 1e-10 ? 1.0 : (U == 0 ? r * kMmPerInch : r);
      }
      impl->m_scaleFactor = 1.0 / impl->m_customScaleDenominator;
      s = impl->m_scaleFactor;
    }

    const double k = U == 0 ? kMmPerInch : 1.0;
    // Distance from the lower left corner of the box to the reference point, unscaled; for paper
    // in inches it is multiplied by 25.4 like the other stored lengths.
    impl->m_paperImageOriginX = (O.x - minX) * k;
    impl->m_paperImageOriginY = (O.y - minY) * k;

    if (centred) {
      const double s2 = s * k;
      // This comes to half the space left over, (X - (maxX - minX) * s2) / 2. A box 20 wide at
      // scale 0.2 in inches takes 101.6 mm, so on 203.2 mm the origin is 50.8. A plot larger than
      // the printable area gets a negative origin.
      const double ox = minX * s2 - ((maxX * s2 + minX * s2) - X) / 2;
      const double oy = minY * s2 - ((maxY * s2 + minY * s2) - Y) / 2;
      // X and Y were exchanged for a quarter turn, so the offsets are exchanged back to fit the
      // axes of the unturned sheet.
      impl->m_plotOriginX = quarter ? oy : ox;
      impl->m_plotOriginY = quarter ? ox : oy;
    }
    return eOk;
  } catch (const OdError& e) {
    return e.code();
  } catch (OdResult code) {
    return code;
  } catch (...) {
    return eInvalidInput;
  }
}

// The module, its host extension, the opened file with its pages and the pages' cached answers.

#include <algorithm>

#include "compat/dwf/DWFPackageReader.h"
#include "dwf/underlay/DwfUnderlay.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxDictionary.h"

// Registers the DWF underlay classes with the host, opens a DWF source as a list of pages, and
// answers questions about each page. Opening yields lightweight page objects that hold only texts:
// title, path, stream name and password. When a page is asked for its thumbnail, extents, units,
// layers or drawing, it builds a reader for that one question, and the reader reopens the source
// through processFile. That call sorts the source by its header into a package or a single stream.
// Except for drawing, answers are cached in the page, so later calls can skip the reopening.
ODRX_DEFINE_RTTI(DwfUnderlayFileImpl, OdDbUnderlayFile, OD_T("DwfUnderlayFileImpl"))
ODRX_DEFINE_RTTI(DwfUnderlayItemImpl, OdDbUnderlayItem, OD_T("DwfUnderlayItemImpl"))
ODRX_DEFINE_RTTI(DwfUnderlayHostPEImpl, OdDbUnderlayHostPE, OD_T("DwfUnderlayHostPEImpl"))

namespace {

// Set only between initializeModule and uninitializeModule; outside that span dwfUnderlayModule
// returns null.
DwfUnderlayModule* g_module = nullptr;

// The registered class of the DWF underlay definitions, when their library is loaded.
OdRxClass* dwfDefinitionClass() {
  // The names are tried in order, and an entry that is not an OdRxClass is passed over. Null means
  // neither name gave a class.
  for (const OdChar* name : {OD_T("AcDbDwfDefinition"), OD_T("OdDbDwfDefinition")}) {
    OdRxObjectPtr found = classDictionary()->itemByKey(OdString(name));
    if (auto* cls = dynamic_cast<OdRxClass*>(found.get())) return cls;
  }
  return nullptr;
}

}  // namespace

DwfUnderlayModule* dwfUnderlayModule() { return g_module; }

// The interface classes come first because the three implementation classes name them as parents.
// The host extension is attached after its own class is registered, and the global pointer is set
// last, when everything else is in place.
void DwfUnderlayModule::initializeModule() {
  m_registeredInterfaces = registerUnderlayInterfaceClasses();
  DwfUnderlayFileImpl::rxInit();
  DwfUnderlayItemImpl::rxInit();
  DwfUnderlayHostPEImpl::rxInit();
  // With no definition class registered, m_attachedTo stays null and the module still loads, just
  // without the extension. The class receives the address of a member, so the extension must be
  // removed while this module still exists.
  if ((m_attachedTo = dwfDefinitionClass()) != nullptr) m_attachedTo->addExtension(OdDbUnderlayHostPE::desc(), &m_host);
  g_module = this;
}

// The extension is detached before its class is unregistered, and the parent interfaces go last.
// They are unregistered only if registerUnderlayInterfaceClasses returned true at startup.
void DwfUnderlayModule::uninitializeModule() {
  g_module = nullptr;
  if (m_attachedTo) m_attachedTo->removeExtension(OdDbUnderlayHostPE::desc());
  m_attachedTo = nullptr;
  DwfUnderlayFileImpl::rxUninit();
  DwfUnderlayItemImpl::rxUninit();
  DwfUnderlayHostPEImpl::rxUninit();
  if (m_registeredInterfaces) unregisterUnderlayInterfaceClasses();
  m_registeredInterfaces = false;
}

OdRxModule* createDwfUnderlayModule(const OdString& moduleName) {
  return new OdRxStaticModule<DwfUnderlayModule>(moduleName);
}

OdResult DwfUnderlayHostPEImpl::openUnderlayFile(const OdString& path, const OdString& password,
                                                 OdDbUnderlayFilePtr& file) const {
  if (path.isEmpty()) return eInvalidInput;
  OdSmartPtr<DwfUnderlayFileImpl> made = OdRxObjectImpl<DwfUnderlayFileImpl>::createObject();
  const OdResult result = made->openSource(path, password);
  // The file object is handed out even when openSource failed, so callers must go by the returned
  // code and not by a null test. An empty path returns earlier and leaves the argument untouched.
  file = OdDbUnderlayFilePtr(made.get());
  return result;
}

// ---- the input stream -----------------------------------------------------------------------

DWFUnderlayInputStreamWrapper::DWFUnderlayInputStreamWrapper(OdStreamBuf* stream) : m_stream(stream) {
  // The header is peeked at, then the position is moved back by the same count, so whoever reads
  // next starts at the same byte. A 5-byte stream gives have = 5, a seek of -5 from the current
  // position, and zeros in the rest of head.
  OdUInt8 head[12] = {};
  const size_t have = std::min<size_t>(12, available());
  if (have) {
    m_stream->readBytes(head, OdUInt32(have));
    m_stream->seekTo(-OdInt64(have), 1);
  }
  m_kind = DWFCore::classifyHeader(head, have);
}

size_t DWFUnderlayInputStreamWrapper::available() const {
  const OdUInt64 length = m_stream->streamLength(), at = m_stream->currentPosition();
  // The comparison comes before the subtraction because both values are unsigned: a position past
  // the end would otherwise wrap to a huge count.
  return at < length ? size_t(length - at) : 0;
}

size_t DWFUnderlayInputStreamWrapper::read(void* buffer, size_t bytes) {
  // A request past the end is cut to what remains, so the return value can be smaller than asked,
  // and is 0 at the end.
  bytes = std::min(bytes, available());
  size_t done = 0;
  while (done < bytes) {
    // readBytes takes a 32-bit count, so large reads are split. A read of 0x90000000 bytes goes as
    // 0x40000000, 0x40000000 and 0x10000000.
    const OdUInt32 chunk = OdUInt32(std::min<size_t>(bytes - done, 0x40000000));
    m_stream->readBytes(static_cast<OdUInt8*>(buffer) + done, chunk);
    done += chunk;
  }
  return bytes;
}

void DWFUnderlayInputStreamWrapper::seek(int origin, int64_t offset) {
  if (origin < 0 || origin > 2) return;
  m_stream->seekTo(offset, origin);
}

namespace {

OdSmartPtr<OdStreamBuf> openForReading(const OdString& path) {
  OdRxSystemServices* services = systemServices();
  // Both callers turn a null stream into eCanTOpenFile.
  if (!services) return OdSmartPtr<OdStreamBuf>();
  return services->createFileStream(path, 0x80000000u, 0x40, 3);
}

// The package of the stream, or null with the code that says why not.
std::unique_ptr<DWFToolkit::DWFPackageReader> openPackage(DWFCore::DWFInputStream& stream, const OdString& password,
                                                          OdResult& result) {
  // Exceptions become codes here, with memory kept apart from a bad document, because callers
  // rethrow eOutOfMemory as OdError and return other codes as they are.
  try {
    result = eOk;
    return std::make_unique<DWFToolkit::DWFPackageReader>(stream, std::string(password.ansiChars()));
  } catch (const std::bad_alloc&) {
    result = eOutOfMemory;
  } catch (const DWFCore::DWFException&) {
    result = eExtendedError;
  }
  return nullptr;
}

OdDbUnderlayItemPtr newPage(const OdString& name, const OdString& path, const OdString& fileName,
                            const OdString& password) {
  OdSmartPtr<DwfUnderlayItemImpl> page = OdRxObjectImpl<DwfUnderlayItemImpl>::createObject();
  page->assignSourceTexts(name, path, fileName, password);
  return OdDbUnderlayItemPtr(page.get());
}

}  // namespace

// ---- the file -------------------------------------------------------------------------------

OdResult DwfUnderlayFileImpl::openSource(const OdString& path, const OdString& password) {
  OdSmartPtr<OdStreamBuf> stream = openForReading(path);
  if (stream.isNull()) return eCanTOpenFile;
  // Pages reopen the source by the name the stream reports, not by the path as it was given.
  const OdString fileName = stream->streamName();
  DWFUnderlayInputStreamWrapper input(stream.get());
  switch (input.kind()) {
    case 0:
    case 1: {
      OdResult result = eOk;
      std::unique_ptr<DWFToolkit::DWFPackageReader> reader = openPackage(input, password, result);
      // Memory that ran out fails the drawing: the document is not at fault.
      if (result == eOutOfMemory) throw OdError(eOutOfMemory);
      if (!reader) return result;
      // The old list is dropped only once the package has opened, so a failed open leaves earlier
      // pages in place.
      m_pages.clear();
      for (const auto& section : reader->sections()) {
        if (section->type() != DWFToolkit::kSectionTypeEPlot) continue;
        if (!dynamic_cast<DWFToolkit::DWFEPlotSection*>(section.get())) continue;
        try {
          section->loadDescriptor();
        } catch (const DWFCore::DWFException&) {
          // The page is listed all the same.
        }
        // The title is converted exactly as in DwfUGeomBase::readPackage, which finds the page
        // again by comparing these texts. Changing one conversion without the other would lose
        // pages.
        m_pages.append(newPage(OdString(widenW2dText(section->title()).c_str()), path, fileName, password));
      }
      return eOk;
    }
    case 2:
    case 3:
      // A single stream has no sections to list, so it counts as one page with the fixed name "1".
      m_pages.clear();
      m_pages.append(newPage(OdString(OD_T("1")), path, fileName, password));
      return eOk;
    // An unrecognised header is still a success and leaves the page list as it was, so eOk does
    // not promise that there is a page.
    default: return eOk;
  }
}

// Of pages with equal names the first one is returned; no match gives null.
OdDbUnderlayItemPtr DwfUnderlayFileImpl::itemByName(const OdString& name) const {
  for (const OdDbUnderlayItemPtr& page : m_pages)
    if (page->itemName() == name) return page;
  return OdDbUnderlayItemPtr();
}

OdDbUnderlayItemPtr DwfUnderlayFileImpl::itemAt(OdInt32 index) const {
  // A bad index throws here, whereas layerAt reports it by a code.
  if (index < 0 || OdUInt32(index) >= m_pages.size()) throw OdError_InvalidIndex();
  return m_pages[OdUInt32(index)];
}

// ---- the page -------------------------------------------------------------------------------

DwfUnderlayItemImpl::DwfUnderlayItemImpl() {
  // The minimum lies above the maximum on purpose: this inverted box marks extents not yet read,
  // and contentExtents tests for it.
  m_extents.set(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
}

void DwfUnderlayItemImpl::assignSourceTexts(const OdString& pageName, const OdString& path, const OdString& fileName,
                                            const OdString& password) {
  m_pageName = pageName;
  m_path = path;
  m_fileName = fileName;
  m_password = password;
}

OdRxObjectPtr DwfUnderlayItemImpl::previewImage() const {
  if (!m_thumbnailRead) {
    DwfUThumbnail reader(m_password, m_pageName);
    // Only a successful read sets the flag, so after a failure the next call tries again. A
    // success without a picture is remembered as well.
    if (reader.processFile(m_fileName) == eOk) {
      m_thumbnail = reader.image;
      m_thumbnailRead = true;
    }
  }
  return OdRxObjectPtr(m_thumbnail.get());
}

void DwfUnderlayItemImpl::contentExtents(OdGeFlatPoint& minPoint, OdGeFlatPoint& maxPoint) const {
  const auto valid = [](const OdGeExtents3d& e) {
    // Equal corners pass, so a flat page with z from 0 to 0 is valid, while the initial 1e20 to
    // -1e20 fails and triggers the read.
    return e.minPoint().x <= e.maxPoint().x && e.minPoint().y <= e.maxPoint().y && e.minPoint().z <= e.maxPoint().z;
  };
  if (!valid(m_extents)) {
    DwfU2dGeomExtents reader(m_password, m_pageName);
    OdGeExtents3d box;
    if (reader.processFile(m_fileName) == eOk && reader.extents(box)) m_extents = box;
  }
  // If nothing could be read, the caller receives the inverted corners, 1e20 as minimum and -1e20
  // as maximum.
  minPoint = OdGeFlatPoint(m_extents.minPoint().x, m_extents.minPoint().y);
  maxPoint = OdGeFlatPoint(m_extents.maxPoint().x, m_extents.maxPoint().y);
}

OdInt32 DwfUnderlayItemImpl::contentUnits() const {
  if (!m_unitsRead) {
    DwfUUnits reader(m_password, m_pageName);
    if (reader.processFile(m_fileName) == eOk) {
      m_units = reader.unitIndex;
      m_unitsRead = true;
    }
  }
  return m_units;
}

void DwfUnderlayItemImpl::drawInViewport(OdGiViewportDraw* viewportDraw, const OdDbUnderlayDrawParams& params) const {
  if (!viewportDraw || !viewportDraw->viewportGeometry()) return;
  DwfU2dGeomDraw reader(m_password, m_pageName, viewportDraw, viewportDraw->viewportGeometry(),
                        viewportDraw->entityTraits(), &params);
  // Drawing is never cached, and the result code is dropped. Exhausted memory still reaches the
  // caller, as the OdError thrown by processFile.
  reader.processFile(m_fileName);
}

OdInt32 DwfUnderlayItemImpl::layerCount() const {
  // An empty list stands for "not read yet", so a page without layers is read again at each call.
  if (m_layers.empty()) {
    DwfULayers reader(m_password, m_pageName);
    if (reader.processFile(m_fileName) == eOk) m_layers = reader.records;
  }
  return OdInt32(m_layers.size());
}

OdResult DwfUnderlayItemImpl::layerAt(OdInt32 index, OdDbUnderlayLayerEntry& entry) const {
  // The call to layerCount also fills m_layers, so it must run before the list is indexed.
  if (index < 0 || index >= layerCount()) return eInvalidInput;
  entry = m_layers[OdUInt32(index)];
  return eOk;
}

// ---- reopening a page -------------------------------------------------------------------------

OdResult DwfUBase::processFile(const OdString& fileName) {
  OdSmartPtr<OdStreamBuf> stream = openForReading(fileName);
  if (stream.isNull()) return eCanTOpenFile;
  DWFUnderlayInputStreamWrapper input(stream.get());
  OdResult result = eOk;
  try {
    switch (input.kind()) {
      case 0:
      case 1: result = readPackage(input); break;
      case 2:
      case 3: result = readSingleStream(input); break;
      // Other kinds are left unread with eOk, which the page's caching methods take as a completed
      // read.
      default: break;
    }
  } catch (const DWFCore::DWFException&) {
    return eExtendedError;
  }
  // Memory that ran out fails the drawing: the document is not at fault.
  if (result == eOutOfMemory) throw OdError(eOutOfMemory);
  return result;
}

const char* DwfUGeomBase::resourceRole() const { return DWFToolkit::kRoleGraphics2d; }

OdResult DwfUGeomBase::readPackage(DWFCore::DWFInputStream& stream) {
  OdResult result = eOk;
  std::unique_ptr<DWFToolkit::DWFPackageReader> reader = openPackage(stream, m_password, result);
  if (!reader) return result;
  DWFToolkit::DWFSection* page = nullptr;
  // The first section with the page's title wins, whatever its type; the type is checked
  // afterwards.
  for (const auto& section : reader->sections())
    if (OdString(widenW2dText(section->title()).c_str()) == m_pageName) {
      page = section.get();
      break;
    }
  // A missing page or one of another type is not an error: nothing is read and the reader keeps
  // its initial values.
  if (!page || page->type() != DWFToolkit::kSectionTypeEPlot || !dynamic_cast<DWFToolkit::DWFEPlotSection*>(page))
    return eOk;
  try {
    page->loadDescriptor();
  } catch (const DWFCore::DWFException&) {
    // Read with what the manifest says.
  }
  for (DWFToolkit::DWFResource* resource : page->findResourcesByRole(resourceRole())) {
    if (!dynamic_cast<DWFToolkit::DWFGraphicResource*>(resource)) continue;
    try {
      std::unique_ptr<DWFCore::DWFInputStream> data = reader->extract(*resource);
      // Each resource overwrites the code, so the last one read decides what is returned. One lost
      // to an exception leaves the earlier code standing.
      result = readResource(*data);
    } catch (const DWFCore::DWFException&) {
      // A resource that cannot be extracted (missing, too large, damaged) loses only itself: the
      // page's other resources are read.
      continue;
    }
    // Stops at once, since a later resource would overwrite this code and processFile would no
    // longer throw.
    if (result == eOutOfMemory) return result;
  }
  return result;
}

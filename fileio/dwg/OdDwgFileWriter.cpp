// The R13 to R15 writer, and the steps every DWG writer shares.
#include "fileio/dwg/OdDwgFileWriter.h"

#include <algorithm>
#include <cstring>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "runtime/rx/OdRxClassesDictionaryImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "database/filers/OdDwgR24FileSplitStream.h"
#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdDbZombie.h"
#include "database/object/OdStubBTree.h"
#include "database/proxies/OdProxyClass.h"
#include "database/proxies/OdProxyStuff.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdDwgClassRegistration.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdStreamBuf.h"

const OdUInt8 kDwgHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                        0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const OdUInt8 kDwgClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                         0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const OdUInt8 kDwgPreviewSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                         0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};

namespace {

constexpr OdUInt16 kSectionCrcSeed = 0xC0C1;
// The end of the file header of R13 to R15.
constexpr OdUInt8 kFileHeaderEndSentinel[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                                0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr OdUInt32 kLocatorRecords = 6;
// An object map page holds at most this many bytes of entries.
constexpr std::size_t kMapPageLimit = 2032;
// The widest entry: a 10-byte handle difference and a 6-byte location difference.
constexpr std::size_t kWidestMapEntry = 16;

bool isWrittenEntity(const OdDbObject* object) {
  const OdRxClass* entity = OdDbEntity::desc();
  const OdRxClass* cls = object->classDescriptor();
  return entity && cls && cls->isDerivedFromClass(entity);
}

// The CRC of the bytes from the seed, stored low byte first: the running CRC over the bytes and the
// stored value is then 0, as the readers check it.
void appendCrcLowFirst(std::vector<OdUInt8>& out, std::size_t from, OdUInt16 seed) {
  const OdUInt16 crc = OdStreamWithCrc16::update(seed, out.data() + from, out.size() - from);
  dwgbytes::appendU16(out, crc);
}

// Fillers of numbers a file skipped, and entries a class left for a later number, are no class of
// their own number.
bool isListedClassEntry(OdRxDictionary* classes, OdUInt32 index) {
  return static_cast<OdRxClassesDictionaryImpl*>(classes)->isListedEntry(index);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Life.

OdDwgFileWriter::OdDwgFileWriter() = default;

OdDwgFileWriter::~OdDwgFileWriter() { delete m_objectStream; }

OdSmartPtr<OdDwgFileWriter> OdDwgFileWriter::createObject() { return OdRxObjectImpl<OdDwgFileWriter>::createObject(); }

OdRxClass* OdDwgFileWriter::classDescriptor() const {
  if (OdRxClass* registered = odDwgWriterClass(writerClassIndex())) return registered;
  return OdDwgFileController::classDescriptor();
}

int OdDwgFileWriter::writerClassIndex() const { return 0; }

OdDbObjectPtr OdDwgFileWriter::readOneObject(OdUInt64) { throw OdError(eNotApplicable); }

bool OdDwgFileWriter::writesVersion(OdInt32 version) const {
  return version == OdDb::kDwgVersionAC1012 || version == OdDb::kDwgVersionR14 || version == OdDb::kDwgVersionR2000;
}

OdInt32 OdDwgFileWriter::maintenanceOf(OdInt32 version) {
  switch (version) {
    // From 15 on an R2007 file holds MSLTSCALE; the reader resets it for lower numbers.
    case OdDb::kDwgVersionR2007: return 50;
    case OdDb::kDwgVersionR2010: return 6;
    case OdDb::kDwgVersionR2013: return OdDb::kDwgMaintenanceCurrent;
    default: return 0;
  }
}

// -------------------------------------------------------------------------------------------------
// The write.

void OdDwgFileWriter::writeDrawing(OdDbDatabase* database, OdStreamBuf* stream, OdDb::DwgVersion version) {
  if (!database || !stream) throw OdError(eInvalidInput);
  if (!writesVersion(version)) throw OdError(eInvalidFileVersion);
  struct Detach {
    OdDwgFileWriter& writer;
    ~Detach() {
      writer.endOperation();
      writer.attachStream(nullptr);
      writer.m_database = nullptr;
      writer.m_file = nullptr;
      writer.m_ids.clear();
      writer.m_leftOutIds.clear();
    }
  } detach{*this};
  m_database = database;
  m_file = stream;
  m_entries.clear();
  m_leftOutIds.clear();
  m_leftOut = 0;
  m_vbaProject.clear();
  setFileVersion(version, maintenanceOf(version));
  setTextCodePage(database->getDWGCODEPAGE());
  // The header and the objects in the form of the version, from the newest in memory.
  prepareDatabaseForSave(database, version, 0);
  attachStream(stream);
  takeDatabaseState();
  setFileVersion(version, maintenanceOf(version));
  gatherObjects();
  writeContainer();
}

void OdDwgFileWriter::gatherObjects() {
  m_ids.clear();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdStubBTree::Iterator it;
  for (it.start(impl->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (!stub || stub->handle().isNull() || stub->flagSet(OdDbIdStub::kPlaceholder)) continue;
    if (stub->flagSet(OdDbIdStub::kErasedMask)) continue;
    const OdDbObjectId id(stub);
    m_ids.push_back(id);
  }
  std::sort(m_ids.begin(), m_ids.end(), [](const OdDbObjectId& a, const OdDbObjectId& b) {
    return OdUInt64(a.handleValue()) < OdUInt64(b.handleValue());
  });
  // The classes the records name are the drawing's before its classes are written. A proxy that
  // keeps its real object as DXF groups has no DWG record to give: it is left out, and the lists
  // of its owner pass over it.
  OdDwgFileSplitStream& stream = *objectStream();
  OdDbHostAppServices* host = m_database->appServices();
  struct Kept {
    OdDbObjectId id;
    int depth;  // owners that are entities, up to the block: an owner's record sets its parts' links
  };
  std::vector<Kept> kept;
  kept.reserve(m_ids.size());
  for (const OdDbObjectId& id : m_ids) {
    OdDbObjectPtr object;
    if (id.openObject(object, OdDb::kForRead) != eOk || object.isNull()) continue;
    OdProxyStuff* stuff = odDbProxyStuffOf(object.get());
    bool writable = !stuff || !stuff->m_dataIsDxf;
    if (writable) {
      stream.beginObjectWrite(this);
      try {
        objectTypeOf(object.get(), stream);
      } catch (const OdError&) {
        writable = false;
      }
    }
    if (!writable) {
      m_leftOutIds.insert(id.stub());
      ++m_leftOut;
      if (host) host->warnCodeWithObjectPlain(eNotThatKindOfClass, id);
      continue;
    }
    int depth = 0;
    if (isWrittenEntity(object.get())) {
      depth = 1;
      OdDbObjectId owner = id.stub()->ownerId();
      for (int guard = 0; guard < 16 && !owner.isNull(); ++guard) {
        OdDbObjectPtr up;
        if (owner.openObject(up, OdDb::kForRead) != eOk || up.isNull() || !isWrittenEntity(up.get())) break;
        ++depth;
        owner = owner.stub()->ownerId();
      }
    }
    kept.push_back(Kept{id, depth});
  }
  // Records go out owners first (the map orders them by handle whatever their places).
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.depth < b.depth; });
  m_ids.clear();
  for (const Kept& k : kept) m_ids.push_back(k.id);
}

bool OdDwgFileWriter::leavesOut(const OdDbObjectId& id) const { return m_leftOutIds.count(id.stub()) != 0; }

void OdDwgFileWriter::keepVbaProject(const OdArray<OdUInt8>& bytes) {
  m_vbaProject.assign(bytes.getPtr(), bytes.getPtr() + bytes.length());
}

void OdDwgFileWriter::orderEntityChain(const OdDbObjectId& blockId, std::vector<OdDbObjectId>& ids) const {
  // These files keep no list of a layout's viewports: the reader takes them in the order of the
  // block, the first being the layout's own. Only the viewports' places are shared out again.
  OdDbObjectPtr object = blockId.fetchObject(OdDb::kForRead, false);
  OdDbBlockTableRecord* block = dynamic_cast<OdDbBlockTableRecord*>(object.get());
  if (!block || !m_database || blockId == m_database->idOfModelSpace()) return;
  OdDbObjectPtr layoutObject = block->layoutId().fetchObject(OdDb::kForRead, false);
  const OdDbLayout* layout = dynamic_cast<const OdDbLayout*>(layoutObject.get());
  if (!layout) return;
  const OdArray<OdDbObjectId> order = collectViewportIds(layout);
  if (order.size() < 2) return;
  std::unordered_set<OdDbIdStub*> inLayout;
  for (const OdDbObjectId& id : order) inLayout.insert(id.stub());
  std::vector<std::size_t> places;
  std::unordered_set<OdDbIdStub*> inChain;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (inLayout.count(ids[i].stub())) {
      places.push_back(i);
      inChain.insert(ids[i].stub());
    }
  std::size_t next = 0;
  for (const OdDbObjectId& id : order)
    if (next < places.size() && inChain.erase(id.stub())) ids[places[next++]] = id;
}

OdDwgFileSplitStream* OdDwgFileWriter::objectStream() {
  delete m_objectStream;
  m_objectStream = nullptr;
  if (m_version >= OdDb::kDwgVersionR2010)
    m_objectStream = new OdStaticRxObject<OdDwgR24FileSplitStream>();
  else if (m_version >= OdDb::kDwgVersionAC701a)
    m_objectStream = new OdStaticRxObject<OdDwgR21FileSplitStream>();
  else
    m_objectStream = new OdStaticRxObject<OdDwgFileSplitStream>();
  return m_objectStream;
}

OdUInt16 OdDwgFileWriter::objectTypeOf(OdDbObject* object, OdDwgFileSplitStream& stream) {
  // A proxy that writes its real object's record as it was kept names the real class; one written
  // as a proxy names it by its number in the class list (entered here when the drawing lacks it, as
  // the class of an object is below).
  if (OdProxyStuff* stuff = odDbProxyStuffOf(object)) {
    stuff->decideWriteAsStored(&stream);
    OdRxClass* real = stuff->m_realClass.get();
    if (!stuff->m_writeAsStored && real && OdProxyStuff::classNumberOf(m_database, real) < 0)
      OdDbDatabaseFiling::registerClassEntry(m_database, real, false);
  }
  OdRxClass* cls = object->forwardToImplPassThrough(object->classDescriptor());
  if (!cls) throw OdError(eNotThatKindOfClass);
  if (OdDbDwgClassMap* map = OdDbDwgClassMap::current()) {
    const OdUInt16 type = map->typeOfEntry(cls);
    if (type != 0) return type;
  }
  OdInt32 number = OdProxyStuff::classNumberOf(m_database, cls);
  if (number < 0) {
    OdDbDatabaseFiling::registerClassEntry(m_database, cls, false);
    number = OdProxyStuff::classNumberOf(m_database, cls);
  }
  if (number < OdProxyStuff::kFirstClassNumber || number > 0xFFFF) throw OdError(eInvalidKey);
  return OdUInt16(number);
}

bool OdDwgFileWriter::objectRecord(OdDbObject* object, Bytes& record) {
  OdDwgFileSplitStream& stream = *objectStream();
  stream.beginObjectWrite(this);
  stream.setObjectId(object->ownId());
  stream.useSeparateHandleStream(true);
  stream.writeObjectType(objectTypeOf(object, stream));
  stream.writeHandleWithCode(0, OdUInt64(object->ownId().handleValue()));
  writeXDataDwg(OdDbObjectImpl::getImpl(object), &stream);
  if (isWrittenEntity(object)) {
    // The recorded graphics the entity keeps go out with it.
    OdUInt32 size = 0;
    const OdDbEntityImpl* entity = OdDbEntityImpl::getImpl(object);
    const OdUInt8* graphics = entity ? entity->graphicsBuffer(size) : nullptr;
    stream.writeBool(graphics && size);
    if (graphics && size) {
      if (m_version >= OdDb::kDwgVersionR2010)
        stream.writeInt64(OdInt64(size));
      else
        stream.writeRawLong(size);
      stream.writeBytes(graphics, size);
    }
  }
  if (m_version <= OdDb::kDwgVersionR14) stream.keepDataSizeField();
  object->writeDwgFields(&stream);
  const OdBinaryData data = stream.detachBuffer();

  record.clear();
  dwgbytes::appendUnsignedMS(record, data.length());
  if (m_version >= OdDb::kDwgVersionR2010)
    dwgbytes::appendUnsignedMC(record, OdUInt64(data.length()) * 8 - stream.dataSizeBits());
  record.insert(record.end(), data.getPtr(), data.getPtr() + data.length());
  appendCrcLowFirst(record, 0, kSectionCrcSeed);
  return true;
}

void OdDwgFileWriter::writeObjectRecords(Bytes& out, OdUInt64) {
  m_entries.clear();
  m_entries.reserve(m_ids.size());
  Bytes record;
  OdDbHostAppServices* host = m_database->appServices();
  for (const OdDbObjectId& id : m_ids) {
    OdDbObjectPtr object;
    if (id.openObject(object, OdDb::kForRead) != eOk || object.isNull()) continue;
    try {
      objectRecord(object.get(), record);
    } catch (const OdError& error) {
      // The object is left out; its references then name nothing.
      ++m_leftOut;
      if (host) host->warnCodeWithObjectPlain(error.code(), id);
      continue;
    }
    m_entries.push_back(MapEntry{OdUInt64(id.handleValue()), OdUInt64(out.size())});
    out.insert(out.end(), record.begin(), record.end());
  }
  std::sort(m_entries.begin(), m_entries.end(),
            [](const MapEntry& a, const MapEntry& b) { return a.handle < b.handle; });
}

OdDwgFileWriter::Bytes OdDwgFileWriter::objectMapData() const {
  Bytes out;
  Bytes page;
  auto flush = [&]() {
    const std::size_t start = out.size();
    const OdUInt16 size = OdUInt16(page.size() + 2);
    out.push_back(OdUInt8(size >> 8));
    out.push_back(OdUInt8(size));
    out.insert(out.end(), page.begin(), page.end());
    const OdUInt16 crc = OdStreamWithCrc16::update(kSectionCrcSeed, out.data() + start, out.size() - start);
    out.push_back(OdUInt8(crc >> 8));
    out.push_back(OdUInt8(crc));
    page.clear();
  };
  OdUInt64 handle = 0;
  OdInt64 location = 0;
  for (const MapEntry& entry : m_entries) {
    if (page.size() + kWidestMapEntry > kMapPageLimit) {
      flush();
      handle = 0;
      location = 0;
    }
    dwgbytes::appendUnsignedMC(page, entry.handle - handle);
    dwgbytes::appendSignedMC(page, OdInt64(entry.offset) - location);
    handle = entry.handle;
    location = OdInt64(entry.offset);
  }
  if (!page.empty()) flush();
  flush();  // the empty last page
  return out;
}

// -------------------------------------------------------------------------------------------------
// Header variables and classes.

OdBinaryData OdDwgFileWriter::headerVariablesData() {
  // From R2007 on the header goes through the stream with texts and references apart, whatever the
  // objects use.
  const bool wide = m_version >= OdDb::kDwgVersionAC701a;
  OdStaticRxObject<OdDwgFileSplitStream> plain;
  OdStaticRxObject<OdDwgR21FileSplitStream> withStrings;
  OdDwgFileSplitStream& stream = wide ? static_cast<OdDwgFileSplitStream&>(withStrings) : plain;
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  stream.beginObjectWrite(this);
  stream.setObjectId(impl->databaseObjectId());
  if (wide) {
    stream.useSeparateHandleStream(true);
    stream.keepDataSizeField();
  } else {
    stream.useSeparateHandleStream(false);
  }
  impl->writeDwgHeaderVariables(&stream);
  writeDwgHeaderTail(&stream);
  return stream.detachBuffer();
}

OdBinaryData OdDwgFileWriter::classesData() {
  OdRxDictionary* classes = OdDbDatabaseFiling::of(m_database)->classDictionary();
  const OdUInt32 count = classes ? classes->entryCount() : 0;
  const bool withCounts = m_version >= OdDb::kDwgVersionR2004;
  const bool wide = m_version >= OdDb::kDwgVersionAC701a;
  OdStaticRxObject<OdDwgFileStream> plain;
  OdStaticRxObject<OdDwgFileSplitStream> split;
  OdStaticRxObject<OdDwgR21FileSplitStream> withStrings;
  OdDwgFileStream& stream = wide         ? static_cast<OdDwgFileStream&>(withStrings)
                            : withCounts ? static_cast<OdDwgFileStream&>(split)
                                         : plain;
  stream.beginObjectWrite(this);
  if (wide) {
    withStrings.useSeparateHandleStream(true);
    withStrings.keepDataSizeField();
  }
  // Instances per class number, for the counts of R2004 and later.
  std::vector<OdUInt32> instances(count, 0);
  if (withCounts) {
    for (const MapEntry& entry : m_entries) {
      const OdDbObjectId id = m_database->idFromHandle(OdObjectHandle(entry.handle), false);
      OdDbObjectPtr object;
      if (id.openObject(object, OdDb::kForRead) != eOk || object.isNull()) continue;
      const OdInt32 number =
          OdProxyStuff::classNumberOf(m_database, object->forwardToImplPassThrough(object->classDescriptor()));
      if (number >= OdProxyStuff::kFirstClassNumber && OdUInt32(number - OdProxyStuff::kFirstClassNumber) < count)
        ++instances[OdUInt32(number - OdProxyStuff::kFirstClassNumber)];
    }
  }
  if (withCounts) {
    stream.writeInt16(OdInt16(OdProxyStuff::kFirstClassNumber + OdInt32(count) - 1));
    stream.writeUInt8(0);
    stream.writeUInt8(0);
    stream.writeBool(true);
  }
  const OdRxClass* entity = OdDbEntity::desc();
  for (OdUInt32 i = 0; i < count; ++i) {
    OdRxClassPtr cls = OdRxClassPtr::cast(classes->itemAtIndex(i));
    if (cls.isNull() || !isListedClassEntry(classes, i)) continue;
    stream.writeInt16(OdInt16(OdProxyStuff::kFirstClassNumber + OdInt32(i)));
    stream.writeInt16(OdInt16(cls->proxyFlags()));
    stream.writeString(cls->applicationName());
    stream.writeString(cls->className());
    stream.writeString(cls->dxfName());
    stream.writeBool(OdProxyClass::recordWasAZombie(cls.get()));
    stream.writeInt16(entity && cls->isDerivedFromClass(entity) ? 498 : 499);
    if (withCounts) {
      int maintenance = 0;
      const int version = cls->classVersion(&maintenance);
      stream.writeInt32(OdInt32(instances[i]));
      stream.writeInt32(version);
      stream.writeInt32(maintenance);
      stream.writeInt32(0);
      stream.writeInt32(0);
    }
  }
  return stream.detachBuffer();
}

// -------------------------------------------------------------------------------------------------
// Layout pieces.

void OdDwgFileWriter::appendSentinelSection(Bytes& out, const OdUInt8* sentinel, const OdBinaryData& data) const {
  out.insert(out.end(), sentinel, sentinel + 16);
  const std::size_t from = out.size();
  dwgbytes::appendU32(out, data.length());
  if (m_version >= OdDb::kDwgVersionR2010 && m_maintenanceVersion > 3) dwgbytes::appendU32(out, 0);
  out.insert(out.end(), data.getPtr(), data.getPtr() + data.length());
  appendCrcLowFirst(out, from, kSectionCrcSeed);
  for (int i = 0; i < 16; ++i) out.push_back(OdUInt8(~sentinel[i]));
}

void OdDwgFileWriter::appendEmptyPreview(Bytes& out) {
  out.insert(out.end(), kDwgPreviewSentinel, kDwgPreviewSentinel + 16);
  dwgbytes::appendU32(out, 1);
  out.push_back(0);  // no images
  for (int i = 0; i < 16; ++i) out.push_back(OdUInt8(~kDwgPreviewSentinel[i]));
}

void OdDwgFileWriter::appendPreview(Bytes& out, OdUInt64 at) const {
  const OdDbDatabaseFiling::PreviewImages* images =
      m_database ? &OdDbDatabaseFiling::of(m_database)->previewImages() : nullptr;
  struct Entry {
    OdUInt8 type;
    const OdArray<OdUInt8>* bytes;
  };
  std::vector<Entry> entries;
  if (images) {
    if (!images->header.isEmpty()) entries.push_back({1, &images->header});
    if (!images->bmp.isEmpty()) entries.push_back({2, &images->bmp});
    if (!images->png.isEmpty())
      entries.push_back({6, &images->png});
    else if (!images->wmf.isEmpty())
      entries.push_back({3, &images->wmf});
  }
  OdUInt64 total = 1 + 9 * entries.size();
  for (const Entry& e : entries) total += e.bytes->size();
  // The starts are 32-bit file offsets: a preview that cannot be placed is left out.
  if (at + 21 + total > 0xFFFFFFFFu) {
    entries.clear();
    total = 1;
  }
  out.insert(out.end(), kDwgPreviewSentinel, kDwgPreviewSentinel + 16);
  dwgbytes::appendU32(out, OdUInt32(total));
  out.push_back(OdUInt8(entries.size()));
  OdUInt64 start = at + 16 + 4 + 1 + 9 * entries.size();
  for (const Entry& e : entries) {
    out.push_back(e.type);
    dwgbytes::appendU32(out, OdUInt32(start));
    dwgbytes::appendU32(out, OdUInt32(e.bytes->size()));
    start += e.bytes->size();
  }
  for (const Entry& e : entries) out.insert(out.end(), e.bytes->getPtr(), e.bytes->getPtr() + e.bytes->size());
  for (int i = 0; i < 16; ++i) out.push_back(OdUInt8(~kDwgPreviewSentinel[i]));
}

void OdDwgFileWriter::placePreview(Bytes& preview, OdUInt64 at) {
  if (preview.size() < 21) return;
  const OdUInt8 count = preview[20];
  for (OdUInt8 i = 0; i < count && 21 + 9 * std::size_t(i) + 9 <= preview.size(); ++i) {
    OdUInt8* field = preview.data() + 21 + 9 * std::size_t(i) + 1;
    dwgbytes::putU32(field, OdUInt32(dwgbytes::getU32(field) + at));
  }
}

OdDwgFileWriter::Bytes OdDwgFileWriter::templateData() const {
  Bytes out;
  dwgbytes::appendU16(out, 0);
  dwgbytes::appendU16(out, OdUInt16(m_database->getMEASUREMENT()));
  return out;
}

void OdDwgFileWriter::putFile(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t step = std::min<std::size_t>(bytes.size() - done, 0x40000000u);
    m_file->writeBytes(bytes.data() + done, OdUInt32(step));
    done += step;
  }
}

void OdDwgFileWriter::writeContainer() {
  const OdBinaryData header = headerVariablesData();
  Bytes out;
  const std::size_t locatorsAt = 0x15;
  const std::size_t fileHeaderSize = locatorsAt + 4 + 9 * kLocatorRecords + 2 + 16;
  out.resize(fileHeaderSize, 0);
  struct Locator {
    OdUInt32 address = 0;
    OdUInt32 size = 0;
  } locators[kLocatorRecords];

  locators[0].address = OdUInt32(out.size());
  appendSentinelSection(out, kDwgHeaderSentinel, header);
  locators[0].size = OdUInt32(out.size() - locators[0].address);

  // The objects first: the classes then count their instances (from R2004 only) and hold the
  // classes the objects added.
  Bytes objects;
  writeObjectRecords(objects, 0);
  const OdBinaryData classes = classesData();
  locators[1].address = OdUInt32(out.size());
  appendSentinelSection(out, kDwgClassesSentinel, classes);
  locators[1].size = OdUInt32(out.size() - locators[1].address);

  const Bytes measurement = templateData();
  locators[4].address = OdUInt32(out.size());
  out.insert(out.end(), measurement.begin(), measurement.end());
  locators[4].size = OdUInt32(measurement.size());

  // The records at their place in the file.
  const OdUInt64 objectsAt = out.size();
  for (MapEntry& entry : m_entries) entry.offset += objectsAt;
  out.insert(out.end(), objects.begin(), objects.end());

  const Bytes map = objectMapData();
  locators[2].address = OdUInt32(out.size());
  out.insert(out.end(), map.begin(), map.end());
  locators[2].size = OdUInt32(map.size());

  const OdUInt32 previewAt = OdUInt32(out.size());
  appendPreview(out, previewAt);

  // The file header.
  const char* name = dwgVersionName(m_version);
  std::memcpy(out.data(), name, 6);
  out[0x0B] = OdUInt8(m_maintenanceVersion);
  out[0x0C] = 1;
  dwgbytes::putU32(out.data() + 0x0D, previewAt);
  out[0x11] = OdUInt8(m_version);
  out[0x12] = OdUInt8(m_maintenanceVersion);
  dwgbytes::putU16(out.data() + 0x13, OdUInt16(m_textCodePage));
  dwgbytes::putU32(out.data() + locatorsAt, kLocatorRecords);
  OdUInt8* record = out.data() + locatorsAt + 4;
  for (OdUInt32 i = 0; i < kLocatorRecords; ++i, record += 9) {
    record[0] = OdUInt8(i);
    dwgbytes::putU32(record + 1, locators[i].address);
    dwgbytes::putU32(record + 5, locators[i].size);
  }
  const std::size_t crcAt = locatorsAt + 4 + 9 * kLocatorRecords;
  const OdUInt16 crc = OdUInt16(OdStreamWithCrc16::update(0, out.data(), crcAt) ^ odDwgHeaderCrcXor(kLocatorRecords));
  dwgbytes::putU16(out.data() + crcAt, crc);
  std::memcpy(out.data() + crcAt + 2, kFileHeaderEndSentinel, 16);
  putFile(out);
}

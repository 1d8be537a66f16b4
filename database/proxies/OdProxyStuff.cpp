/*
 * Moves the kept block of a proxy (data bits, strings, references and real class) to and from DWG,
 * DXF and in-memory filers without interpreting the real object's data. decideWriteAsStored has to
 * run before classForWriting and the writers, because they go by its flag, and each write clears
 * that flag again. The DWG entry points branch on the kind of filer: file filers get the record's
 * bit streams, the others a plain memory layout. Strings of newer data are held apart from the
 * data bits, so writers for older versions join the two and readers split them again.
 */
#include "database/filers/OdDbDwgFilerBytes.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/xdata/OdResBuf.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObject.h"
#include "database/color/OdDbColor.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbXrecordDxfFilerProxy.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "database/filers/OdDwgStream.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/strings/OdString.h"

#include <algorithm>

namespace {

// Groups a kept DXF record may hold: each takes at least a code and a value from the file, so a
// record cannot hold more than its source; the bound stops a filer that never reaches an end.
constexpr OdUInt64 kMaxKeptGroups = 0x1000000;

// Widened to 64 bits so that adding 7 cannot wrap near the top of the range. 0 bits need 0 bytes,
// 8 need 1 and 9 need 2.
OdUInt32 bytesForBits(OdUInt32 bits) { return static_cast<OdUInt32>((OdUInt64(bits) + 7) / 8); }

bool isDxfFiler(OdDbFiler* filer) { return !OdDbDxfFilerPtr::cast(filer).isNull(); }

// The version a filer writes for, as an integer.
OdInt32 versionOf(const OdDbFiler* filer, OdInt32* maintenance = nullptr) {
  return static_cast<OdInt32>(filer->fileVersion(maintenance));
}

}  // namespace

// The kind picks the filer call. readMemoryLayout passes a kind taken straight from the stream, so
// the throw in the default case is what rejects a damaged one.
OdDbObjectId odProxyReadReference(OdDbDwgFiler* filer, OdInt32 kind) {
  switch (kind) {
    case OdDb::kSoftPointerRef: return filer->readSoftPointerRef();
    case OdDb::kHardPointerRef: return filer->readHardPointerRef();
    case OdDb::kSoftOwnerRef: return filer->readSoftOwnerRef();
    case OdDb::kHardOwnerRef: return filer->readHardOwnerRef();
    default: throw OdError(eInvalidInput);
  }
}

// Has to keep the same kind-to-call mapping as odProxyReadReference, or a written reference comes
// back as another kind.
void odProxyWriteReference(OdDbDwgFiler* filer, OdInt32 kind, const OdDbObjectId& id) {
  switch (kind) {
    case OdDb::kSoftPointerRef: filer->writeSoftPointerRef(id); return;
    case OdDb::kHardPointerRef: filer->writeHardPointerRef(id); return;
    case OdDb::kSoftOwnerRef: filer->writeSoftOwnerRef(id); return;
    case OdDb::kHardOwnerRef: filer->writeHardOwnerRef(id); return;
    default: throw OdError(eInvalidInput);
  }
}

OdProxyStuff::OdProxyStuff() = default;
OdProxyStuff::~OdProxyStuff() = default;

// With null here writeDxfData takes the object marker and writes no graphics, and readDxfData
// drops any graphics bytes it gathered.
OdDbEntityImpl* OdProxyStuff::entityPart() { return nullptr; }

OdDbObjectPtr OdProxyStuff::owningProxy() const { return OdDbObjectPtr(); }

bool OdProxyStuff::decideWriteAsStored(OdDbFiler* filer) {
  // Reset before the checks, so that an early return cannot leave the answer of a former write
  // standing.
  m_writeAsStored = 0;
  if (!filer || m_realClass.isNull() || filer->kindOfFiler() != OdDbFiler::kFileFiler) return false;
  const bool dxf = isDxfFiler(filer);
  if (dxf != (m_dataIsDxf != 0)) return false;
  const OdInt32 version = versionOf(filer);
  const OdInt32 stored = m_storedVersion & 0xFFFF;
  // Data goes out unchanged at its own version. A later version is accepted only up to R14: R2000
  // data for an R2004 file leaves the flag at 0, and the record is written as a proxy.
  if (version == stored || (version > stored && version <= OdDb::kDwgVersionR14)) m_writeAsStored = 1;
  return m_writeAsStored != 0;
}

// Must be asked between decideWriteAsStored and the write itself, since the write clears the flag
// and the default class would come back.
OdRxClass* OdProxyStuff::classForWriting(OdRxClass* defaultClass) const {
  return m_writeAsStored ? m_realClass.heldObject() : defaultClass;
}

OdInt32 OdProxyStuff::proxyTypeNumber() const {
  const OdRxClass* entity = OdDbEntity::desc();
  // A missing entity class still passes this test, because its OdProxyClass keeps the entity root
  // as parent. Without a real class the answer is the object type.
  if (m_realClass && entity && m_realClass->isDerivedFromClass(entity)) return kProxyEntityType;
  return kProxyObjectType;
}

OdRxClass* OdProxyStuff::classOfNumber(OdDbDatabase* database, OdInt32 number) {
  if (!database || number < kFirstClassNumber) return nullptr;
  OdRxDictionary* classes = database->impl()->classDictionary();
  if (!classes) return nullptr;
  // Number 500 is entry 0 and 503 is entry 3. The check above has ruled out smaller numbers, so
  // the unsigned index cannot wrap.
  const OdUInt32 index = static_cast<OdUInt32>(number - kFirstClassNumber);
  if (index >= classes->entryCount()) return nullptr;
  OdRxClassPtr cls = OdRxClassPtr::cast(classes->itemAtIndex(index));
  return cls.heldObject();  // the dictionary keeps it alive
}

OdInt32 OdProxyStuff::classNumberOf(OdDbDatabase* database, const OdRxClass* cls) {
  if (!database || !cls) return -1;
  OdRxDictionary* classes = database->impl()->classDictionary();
  if (!classes) return -1;
  // The search goes by name, not by address, so another class object of the same name finds the
  // entry too. Entry 3 gives 503, which classOfNumber turns back into entry 3.
  const OdInt32 index = classes->indexOfKey(cls->className());
  return index < 0 ? -1 : index + kFirstClassNumber;
}

// ---------------------------------------------------------------------------------------------
// DWG

void OdProxyStuff::writeMemoryLayout(OdDbDwgFiler* filer) const {
  // The order and widths here have to match readMemoryLayout step by step, as nothing in the
  // layout marks its fields.
  filer->writeBool(m_isWrapper != 0);
  filer->writeBool(m_dataIsDxf != 0);
  // A wblock clone filer gets no class address; the reader then keeps the class it already has.
  if (filer->kindOfFiler() != OdDbFiler::kWblockCloneFiler)
    filer->writeAddress(static_cast<const OdRxObject*>(m_realClass.heldObject()));
  filer->writeInt32(m_storedVersion);
  // Both sizes are needed because the bits need not fill the last byte: 13 bits lie in 2 bytes, so
  // 2 and then 13 are written.
  filer->writeInt32(static_cast<OdInt32>(m_data.size()));
  filer->writeInt32(static_cast<OdInt32>(m_dataBits));
  if (!m_data.isEmpty()) filer->writeBytes(m_data.getPtr(), m_data.size());
  filer->writeInt32(static_cast<OdInt32>(m_strings.size()));
  filer->writeInt32(static_cast<OdInt32>(m_stringBits));
  if (!m_strings.isEmpty()) filer->writeBytes(m_strings.getPtr(), m_strings.size());
  filer->writeInt32(static_cast<OdInt32>(m_references.size()));
  for (const OdProxyReference& ref : m_references) {
    filer->writeUInt8(static_cast<OdUInt8>(ref.kind));
    odProxyWriteReference(filer, ref.kind, ref.id);
  }
}

void OdProxyStuff::readMemoryLayout(OdDbDwgFiler* filer) {
  const bool wrapper = filer->readBool();
  const bool dataIsDxf = filer->readBool();
  // Starts from the present class, which stays in force when the filer carries no address.
  OdRxClassPtr cls = m_realClass;
  if (filer->kindOfFiler() != OdDbFiler::kWblockCloneFiler) {
    // In-memory filers carry addresses written by this process only.
    OdRxObject* object = static_cast<OdRxObject*>(filer->readAddress());
    cls = OdRxClassPtr::cast(object);
    // A null address is accepted and means no real class; only an object that is not a class is
    // refused.
    if (object && cls.isNull()) throw OdError(eNotThatKindOfClass);
  }
  const OdInt32 storedVersion = filer->readInt32();
  // The byte counts are read as written; a bit count beyond its bytes is a damaged record.
  OdArray<OdUInt8> data, strings;
  const OdUInt32 dataBytes = filed::readDwgItemCount(filer, 0);
  const OdUInt32 dataBits = filed::readDwgItemCount(filer, 0, OdInt64(dataBytes) * 8);
  odDbReadBytesInPieces(filer, dataBytes, data);
  const OdUInt32 stringBytes = filed::readDwgItemCount(filer, 0);
  const OdUInt32 stringBits = filed::readDwgItemCount(filer, 0, OdInt64(stringBytes) * 8);
  odDbReadBytesInPieces(filer, stringBytes, strings);
  const OdUInt32 count = filed::readDwgItemCount(filer, 0);
  OdArray<OdProxyReference> references;
  for (OdUInt32 i = 0; i < count; ++i) {
    OdProxyReference ref;
    ref.kind = filer->readUInt8();
    // The kind comes first in the layout because it decides which call reads the id.
    ref.id = odProxyReadReference(filer, ref.kind);
    references.push_back(ref);
  }
  // Nothing changes until the whole part has been read.
  m_isWrapper = wrapper ? 1 : 0;
  m_dataIsDxf = dataIsDxf ? 1 : 0;
  m_realClass = cls;
  m_storedVersion = storedVersion;
  m_data = data;
  m_dataBits = static_cast<OdUInt32>(dataBits);
  m_strings = strings;
  m_stringBits = static_cast<OdUInt32>(stringBits);
  m_references = references;
}

OdResult OdProxyStuff::writeDwgData(OdDbDwgFiler* filer) {
  // The destructor clears the flag on a throw as well as on return, so a failed write cannot make
  // the next one go out in stored form.
  struct ClearFlag {
    OdUInt8& flag;
    ~ClearFlag() { flag = 0; }
  } clear{m_writeAsStored};
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler)
    writeMemoryLayout(filer);
  else
    writeFileData(filer);
  return eOk;
}

void OdProxyStuff::writeFileData(OdDbDwgFiler* filer) {
  OdDwgStream* stream = OdDwgStreamPtr::cast(filer).heldObject();
  // Kept DXF groups go out re-encoded through the proxy DXF filers, which are not built: nothing is
  // written when the record cannot be whole.
  if (!stream || m_dataIsDxf) throw OdError(eNotThatKindOfClass);
  const OdInt32 version = versionOf(filer);
  // A record written as stored has no proxy header: it belongs to the real class and begins
  // directly with that object's data. Otherwise the header must name the real class, so that
  // readFileData can find it again.
  if (!m_writeAsStored) {
    // The filer's database comes first because a class number is a position in the class list of
    // one particular drawing.
    OdDbDatabase* database = filer->targetDatabase() ? filer->targetDatabase() : ownDatabase();
    const OdInt32 number = classNumberOf(database, m_realClass.heldObject());
    // Thrown before the first header field goes out, as a class missing from the list has no
    // number to write.
    if (number < 0) throw OdError(eInvalidKey);
    if (version <= OdDb::kDwgVersionR14) {
      filer->writeInt32(proxyTypeNumber());
      filer->writeInt32(number);
    } else {
      filer->writeInt32(number);
      if (version >= OdDb::kDwgVersion24) filer->writeString(OdString(OD_T("cn:")) + m_realClass->className());
      filer->writeInt32(m_storedVersion);
      // The flag for DXF-form data; it can only be false here, since such data was refused at the
      // top.
      filer->writeBool(false);
    }
  }
  stream->writeBitArray(m_data, m_dataBits);
  const OdInt32 stored = m_storedVersion & 0xFFFF;
  if (version < OdDb::kDwgVersionAC701a) {
    // Older files keep the strings of newer data inside the data bits, with their size fields.
    if (stored > OdDb::kDwgVersionR2004) appendStringStreamBits(*stream, m_strings, m_stringBits);
  } else if (m_stringBits != 0) {
    // The string stream is demanded only when there are string bits, so a block without strings
    // can be written through a filer that has none.
    OdDwgFileSplitStream* split = OdDwgFileSplitStreamPtr::cast(filer).heldObject();
    OdDwgStream* strings = split ? split->stringStream() : nullptr;
    if (!strings) throw OdError(eNotThatKindOfClass);
    strings->writeBitArray(m_strings, m_stringBits);
  }
  // References have no key but their position, so they are written in the order in which they were
  // kept.
  for (const OdProxyReference& ref : m_references) odProxyWriteReference(filer, ref.kind, ref.id);
}

OdResult OdProxyStuff::readDwgData(OdDbDwgFiler* filer) {
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler)
    readMemoryLayout(filer);
  else
    readFileData(filer);
  return eOk;
}

void OdProxyStuff::readFileData(OdDbDwgFiler* filer) {
  OdInt32 maintenance = 0;
  const OdInt32 version = versionOf(filer, &maintenance);
  // A class that is already set means the record is the real object's own and has no proxy header.
  // Reading a header then would eat the first bits of the object's data.
  if (m_realClass.isNull()) {
    // A record written as a proxy: its header names the real class by number.
    OdInt32 number = 0;
    OdInt32 storedVersion = m_storedVersion;
    bool dataIsDxf = true;
    if (version <= OdDb::kDwgVersionR14) {
      filer->readInt32();  // proxy type number
      number = filer->readInt32();
    } else {
      number = filer->readInt32();
      if (version >= OdDb::kDwgVersion24) filer->readString();  // "cn:" and the class name
      storedVersion = filer->readInt32();
      dataIsDxf = filer->readBool();
      if (dataIsDxf) {
        // With DXF-form data two more integers precede the data; they are read only to reach it.
        filer->readInt32();
        filer->readInt32();
      }
    }
    OdDbDatabase* database = filer->targetDatabase() ? filer->targetDatabase() : ownDatabase();
    OdRxClass* cls = classOfNumber(database, number);
    // 83 lies below 500, so classOfNumber never resolves it. Together with a stored version of
    // exactly R2004 it is taken as the color class.
    if (!cls && number == 83 && storedVersion == OdDb::kDwgVersionR2004) cls = OdDbColor::desc();
    // The header values are still in locals here, so an unknown class leaves the members as they
    // were.
    if (!cls) throw OdError(eNoClassId);
    m_realClass = cls;
    m_storedVersion = storedVersion;
    m_dataIsDxf = dataIsDxf ? 1 : 0;
    m_readFromProxyRecord = 1;
  } else {
    // Packs both versions into one integer: version 25 with maintenance 6 gives 25 + 393216 =
    // 393241, and masking with 0xFFFF returns 25.
    m_storedVersion = version + maintenance * 65536;
    m_dataIsDxf = 0;
  }
  OdDwgFileSplitStream* split = OdDwgFileSplitStreamPtr::cast(filer).heldObject();
  if (!split) throw OdError(eNotThatKindOfClass);
  // Takes everything left in the main stream, so the header has to be read to its end first.
  split->copyRemainingBits(m_data, m_dataBits);
  m_strings.clear();
  m_stringBits = 0;
  // A filer with a string stream delivers the strings by itself. Otherwise they are looked for
  // inside the data bits, but only in files from AC1500 to R2004 that hold newer data in DWG form.
  // The stored version set above decides this, so the split cannot move ahead of the header.
  if (OdDwgStream* strings = split->stringStream()) {
    strings->copyRemainingBits(m_strings, m_stringBits);
  } else if (version >= OdDb::kDwgVersionAC1500 && version <= OdDb::kDwgVersionR2004 &&
             (m_storedVersion & 0xFFFF) > OdDb::kDwgVersionAC701a && !m_dataIsDxf) {
    splitStringStream(m_data, m_dataBits, m_strings, m_stringBits);
  }
  m_references.clear();
  // Without a separate handle area no references are collected and the list stays empty.
  if (!split->handlesSeparate()) return;
  OdDwgStream& handles = split->handleStream();
  // The handle area ends on a whole byte; trailing pad bits are no reference.
  const OdUInt64 left = handles.bitsLeft();
  // With 27 bits left, 3 are cut off and 24 remain. Left in place, they would make the loop below
  // try to read one more reference from them. The size test keeps the subtraction from going below
  // zero.
  if (left % 8 != 0 && handles.bitSize() >= left % 8) handles.setBitSize(handles.bitSize() - left % 8);
  while (handles.bitsLeft() > 0) {
    OdDb::ReferenceType kind = OdDb::kSoftPointerRef;
    OdProxyReference ref;
    ref.id = split->readReference(kind);
    ref.kind = kind;
    m_references.push_back(ref);
    // Null ids and soft pointers are not reported to the stream; hard pointers and both kinds of
    // owner are.
    if (!ref.id.isNull() && kind > OdDb::kSoftPointerRef) split->noteReference(ref.id, kind);
  }
}

// ---------------------------------------------------------------------------------------------
// DXF

void OdProxyStuff::replayKeptGroups(OdDbDxfFiler* filer) {
  // The kept filer turns the block back into single groups, so they pass to the output one at a
  // time instead of as a binary block.
  OdStaticRxObject<OdProxy2OrigDxfFiler> kept;
  kept.openForReading(filer->targetDatabase() ? filer->targetDatabase() : ownDatabase(), this);
  // Ends at the end of the kept record, or after 16777216 groups should that end never show.
  for (OdUInt64 n = 0; n < kMaxKeptGroups && !kept.atNextObjectStart(); ++n) {
    // A negative code is a reader's own (an entity name and the like): a file cannot hold it.
    OdResBufPtr item = kept.readResultBuffer();
    if (!item.isNull() && item->typeCode() >= 0) filer->writeResultBuffer(item.get());
  }
  kept.close();
}

void OdProxyStuff::writeDxfData(OdDbDxfFiler* filer) {
  struct ClearFlag {
    OdUInt8& flag;
    ~ClearFlag() { flag = 0; }
  } clear{m_writeAsStored};
  if (m_writeAsStored) {
    // The record is the real object's: its kept groups, as they were read, are all it writes.
    replayKeptGroups(filer);
    // No proxy marker or class group is written on this path. decideWriteAsStored sets the flag
    // for a DXF filer only when the kept data is in DXF form, so there are groups to replay.
    return;
  }
  const OdInt32 version = versionOf(filer);
  OdDbEntityImpl* entity = entityPart();
  if (version < OdDb::kDwgVersionR14)
    filer->writeString(100, OdString(entity ? OD_T("AcDbZombieEntity") : OD_T("AcDbZombieObject")));
  else
    filer->writeString(100, OdString(entity ? OD_T("AcDbProxyEntity") : OD_T("AcDbProxyObject")));
  filer->writeInt32(90, proxyTypeNumber());
  // A class number means something only next to a class list. With a controller attached the
  // number is written, without one the name, and readDxfData likewise accepts group 91 only with a
  // controller.
  if (filer->attachedController()) {
    OdDbDatabase* database = filer->targetDatabase() ? filer->targetDatabase() : ownDatabase();
    filer->writeInt32(91, classNumberOf(database, m_realClass.heldObject()));
  } else {
    filer->writeString(1, m_realClass ? m_realClass->className() : OdString());
  }
  if (version > OdDb::kDwgVersionR14) {
    filer->writeInt32(95, m_storedVersion);
    filer->writeInt16(70, m_dataIsDxf ? 1 : 0);
  }
  // From this version on the sizes go out as 64-bit values under 160, 161 and 162 instead of 92,
  // 93 and 96.
  const bool wide = version >= OdDb::kDwgVersion28;
  if (entity) {
    static const OdUInt8 kEmpty[8] = {8, 0, 0, 0, 0, 0, 0, 0};
    OdUInt32 size = 0;
    const OdUInt8* bytes = entity->graphicsBuffer(size);
    // An entity without graphics still writes a size and a chunk, using the fixed 8 bytes.
    if (!bytes || size == 0) {
      bytes = kEmpty;
      size = 8;
    }
    if (wide)
      filer->writeInt64(160, size);
    else
      filer->writeInt32(92, static_cast<OdInt32>(size));
    // Group 310 serves both graphics and data, and readDxfData tells them apart by the size group
    // before it. Each chunk therefore has to follow its own size directly.
    filer->writeBinaryChunk(310, bytes, size);
  }
  if (m_dataIsDxf) {
    // The kept groups follow as they were read.
    replayKeptGroups(filer);
    return;
  }
  if (version >= OdDb::kDwgVersionR2007 && !m_strings.isEmpty()) {
    if (wide)
      filer->writeInt64(162, m_stringBits);
    else
      filer->writeInt32(96, static_cast<OdInt32>(m_stringBits));
    filer->writeBinaryChunk(311, m_strings.getPtr(), m_strings.size());
  }
  // Files before R2007 have no string groups: the strings of newer data go back into the data bits,
  // with their size fields, as the reader expects them.
  OdBinaryData joined;
  OdUInt32 joinedBits = m_dataBits;
  const bool join = version < OdDb::kDwgVersionR2007 && (m_storedVersion & 0xFFFF) > OdDb::kDwgVersionR2004;
  if (join) {
    // The strings are joined to a copy, so the kept block stays split and can be saved again for
    // any version.
    joined = m_data;
    appendStringStream(joined, joinedBits, m_strings, m_stringBits);
  }
  // Both choices are lvalues of one type, so the reference binds to the chosen buffer without
  // copying it.
  const OdBinaryData& data = join ? joined : m_data;
  if (wide)
    filer->writeInt64(161, joinedBits);
  else
    filer->writeInt32(93, static_cast<OdInt32>(joinedBits));
  // 13 bits write a chunk of 2 bytes. With 0 bits only the size goes out, and the reader expects
  // no chunk after it.
  if (joinedBits != 0) filer->writeBinaryChunk(310, data.getPtr(), bytesForBits(joinedBits));
  // Kinds 0 to 3 become groups 330, 340, 350 and 360; readDxfData reverses this.
  for (const OdProxyReference& ref : m_references) filer->writeObjectId(330 + 10 * ref.kind, ref.id);
  if (!m_references.isEmpty()) filer->writeInt32(94, 0);
}

OdResult OdProxyStuff::readDxfData(OdDbDxfFiler* filer) {
  // Only the block's content is emptied. The real class, the stored version and the form flag keep
  // their earlier values when the record lacks their groups.
  m_data.clear();
  m_dataBits = 0;
  m_strings.clear();
  m_stringBits = 0;
  m_references.clear();
  OdDbDatabase* database = filer->targetDatabase() ? filer->targetDatabase() : ownDatabase();
  OdArray<OdUInt8> graphics;
  OdUInt64 dataBits = 0, stringBits = 0;
  // The buffer that binary chunks go to: none, graphics, data or strings.
  enum Target { kNone, kGraphics, kData, kStrings } target = kNone;
  OdArray<OdUInt8> chunk;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: {
        const OdString name = filer->readString();
        OdRxDictionary* classes = database ? database->impl()->classDictionary() : nullptr;
        OdRxClassPtr cls = classes ? OdRxClassPtr::cast(classes->itemByKey(name)) : OdRxClassPtr();
        // Returns from the middle of the record: its remaining groups are not read, and what was
        // gathered so far stays in the members.
        if (cls.isNull()) return eNoClassId;
        m_realClass = cls;
        m_readFromProxyRecord = 1;
        break;
      }
      case 70: m_dataIsDxf = filer->readInt16() != 0 ? 1 : 0; break;
      case 90: filer->readInt32(); break;
      case 91: {
        const OdInt32 number = filer->readInt32();
        OdRxClass* cls = filer->attachedController() ? classOfNumber(database, number) : nullptr;
        if (!cls) return eNoClassId;
        m_realClass = cls;
        m_readFromProxyRecord = 1;
        break;
      }
      case 95: m_storedVersion = filer->readInt32(); break;
      case 92:
        // The stated size of the graphics is read and dropped; the bytes that arrive decide the
        // size.
        filer->readInt32();
        target = kGraphics;
        break;
      case 160:
        filer->readInt64();
        target = kGraphics;
        break;
      case 93:
        dataBits = filer->readUInt32();
        // A count of 0 leaves the target alone, because the writer sends no chunk after it.
        if (dataBits) target = kData;
        break;
      case 161:
        dataBits = filer->readUInt64();
        if (dataBits) target = kData;
        break;
      case 96:
        stringBits = filer->readUInt32();
        if (stringBits) target = kStrings;
        break;
      case 162:
        stringBits = filer->readUInt64();
        if (stringBits) target = kStrings;
        break;
      case 310:
      case 311: {
        filer->readBinaryChunk(chunk);
        // The target holds until another size group changes it, so a buffer may arrive in several
        // chunks. A chunk with no size group before it has no target and is dropped.
        OdArray<OdUInt8>* into = target == kGraphics  ? &graphics
                                 : target == kData    ? &m_data
                                 : target == kStrings ? &m_strings
                                                      : nullptr;
        if (into && !chunk.isEmpty()) {
          // The old size has to be taken before the resize, as it is where the chunk goes: after
          // 100 bytes, a chunk of 50 is copied to offset 100 and the buffer grows to 150.
          const OdUInt32 at = into->size();
          into->resize(at + chunk.size());
          std::copy(chunk.getPtr(), chunk.getPtr() + chunk.size(), into->dataOrNull() + at);
        }
        break;
      }
      case 330:
      case 340:
      case 350:
      case 360: {
        OdProxyReference ref;
        // Group 350 gives (350 - 330) / 10 = 2, the soft owner kind.
        ref.kind = (code - 330) / 10;
        ref.id = filer->readObjectId();
        m_references.push_back(ref);
        break;
      }
      default: break;
    }
  }
  // A size beyond the bytes that came is a damaged record: readers of the bits would run past them.
  if (dataBits > OdUInt64(m_data.size()) * 8 || stringBits > OdUInt64(m_strings.size()) * 8) {
    m_data.clear();
    m_strings.clear();
    return eInvalidInput;
  }
  m_dataBits = static_cast<OdUInt32>(dataBits);
  m_stringBits = static_cast<OdUInt32>(stringBits);
  // Cuts surplus bytes so that the buffer is just as long as the bits need: 3 bytes received for
  // 13 bits become 2.
  m_data.resize(bytesForBits(m_dataBits));
  m_strings.resize(bytesForBits(m_stringBits));
  if (OdDbEntityImpl* entity = entityPart()) {
    // The graphics wait in a local buffer until the sizes have been checked, so a damaged record
    // does not touch the entity. A record without graphics leaves the entity's present ones in
    // place.
    if (!graphics.isEmpty()) {
      OdUInt8* into = entity->sizeGraphicsBuffer(graphics.size());
      if (into) std::copy(graphics.getPtr(), graphics.getPtr() + graphics.size(), into);
    }
  }
  if (!m_dataIsDxf) {
    // Newer data saved into an older file carries its strings inside the data bits.
    const OdInt32 version = versionOf(filer);
    // Undoes the joining that writeDxfData does for files before R2007. Wrappers are left out and
    // keep their data bits whole.
    if (!m_isWrapper && (m_storedVersion & 0xFFFF) > OdDb::kDwgVersionAC701a && version >= OdDb::kDwgVersionAC1500 &&
        version <= OdDb::kDwgVersionR2004)
      splitStringStream(m_data, m_dataBits, m_strings, m_stringBits);
  } else if (!filer->atNextObjectStart()) {
    // The rest of the record after another subclass marker is kept in DXF form.
    const int code = filer->nextGroupCode();
    // Puts the group back after the look at its code, so that keepDxfRecord finds the subclass
    // marker as its first group.
    filer->replayCurrentItem();
    if (code == 100) return keepDxfRecord(filer);
  }
  return eOk;
}

OdResult OdProxyStuff::keepDxfRecord(OdDbDxfFiler* filer) {
  OdInt32 maintenance = 0;
  const OdInt32 version = versionOf(filer, &maintenance);
  m_dataIsDxf = 1;
  // The kept groups take the version of the file being read, which replaces any value group 95
  // gave.
  m_storedVersion = version + maintenance * 65536;
  // The groups up to the next object or the extended data go into the data block as DXF groups.
  m_data.clear();
  m_dataBits = 0;
  m_strings.clear();
  m_stringBits = 0;
  m_references.clear();
  OdStaticRxObject<OdProxy2OrigDxfFiler> kept;
  // The kept filer writes into this block, so the old content has to be cleared before it is
  // opened.
  kept.openForWriting(filer->targetDatabase() ? filer->targetDatabase() : ownDatabase(), this);
  OdUInt64 n = 0;
  if (OdDbCommonDxfFilerImpl* source = commonDxfFilerOf(filer)) {
    // Groups pass one by one from the common filer to the kept one. Other filers take the slower
    // test below, which looks for the next object or the extended data before each item.
    for (int code = 0; n < kMaxKeptGroups && source->nextRecordGroup(code); ++n) source->copyValueToFiler(code, &kept);
  } else {
    for (; n < kMaxKeptGroups && !filer->atNextObjectStart() && !filer->atXdataStart(); ++n) filer->copyItemTo(&kept);
  }
  kept.close();
  // Reaching the bound means that no end was found; the groups copied until then stay in the block
  // although an error is returned.
  return n < kMaxKeptGroups ? eOk : eInvalidInput;
}

#include "entities/ole/OdOleItemHandler.h"

#include <cstring>

#include "database/object/OdDbObjectId.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

namespace {

OdRxObjectPtr makeHandler();

}  // namespace

ODRX_DEFINE_MEMBERS(OdOleItemHandler, OdGiSelfGdiDrawable, OD_T("OdOleItemHandler"), makeHandler, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_RTTI(OdOleItemHandlerBase, OdOleItemHandler, OD_T("OdOleItemHandlerBase"))
ODRX_DEFINE_RTTI(OdOleItemInitStream, OdStreamBuf, OD_T("OdOleItemInitStream"))

namespace {

OdRxObjectPtr simplest() { return OdRxObjectImpl<OdOleItemSimplestHandler>::createObject(); }

// A module of the class's name may install a handler of its own as the class's constructor.
OdRxObjectPtr makeHandler() {
  OdRxDynamicLinker* linker = dynamicLinker();
  OdRxModulePtr module;
  if (linker) {
    try {
      module = linker->loadApplication(OdString(OD_T("OdOleItemHandler")), true);
    } catch (const OdError&) {
      module = nullptr;
    }
  }
  OdRxClass* cls = OdOleItemHandler::desc();
  if (module.isNull() || !cls || cls->constructorFunction() == &makeHandler) return simplest();
  OdRxObjectPtr made = cls->createInstance();
  OdRxObject* handler = made.isNull() ? nullptr : made->queryInterface(cls);
  if (!handler) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), cls);
  handler->releaseReference();
  return made;
}

}  // namespace

OdOleItemHandlerPtr OdOleItemHandler::createHandler() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdOleItemHandler* handler = static_cast<OdOleItemHandler*>(made.get());
  return OdOleItemHandlerPtr(handler);
}

// -------------------------------------------------------------------------------------------------
// Little-endian values.

namespace oleitem {

OdUInt16 readUInt16(OdStreamBuf* stream) {
  OdUInt8 b[2];
  stream->readBytes(b, 2);
  return static_cast<OdUInt16>(b[0] | (b[1] << 8));
}

OdUInt32 readUInt32(OdStreamBuf* stream) {
  OdUInt8 b[4];
  stream->readBytes(b, 4);
  return OdUInt32(b[0]) | (OdUInt32(b[1]) << 8) | (OdUInt32(b[2]) << 16) | (OdUInt32(b[3]) << 24);
}

double readDouble(OdStreamBuf* stream) {
  OdUInt8 b[8];
  stream->readBytes(b, 8);
  OdUInt64 bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void writeUInt16(OdStreamBuf* stream, OdUInt16 value) {
  const OdUInt8 b[2] = {static_cast<OdUInt8>(value), static_cast<OdUInt8>(value >> 8)};
  stream->writeBytes(b, 2);
}

void writeUInt32(OdStreamBuf* stream, OdUInt32 value) {
  const OdUInt8 b[4] = {static_cast<OdUInt8>(value), static_cast<OdUInt8>(value >> 8),
                        static_cast<OdUInt8>(value >> 16), static_cast<OdUInt8>(value >> 24)};
  stream->writeBytes(b, 4);
}

void writeDouble(OdStreamBuf* stream, double value) {
  OdUInt64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  OdUInt8 b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<OdUInt8>(bits >> (8 * i));
  stream->writeBytes(b, 8);
}

}  // namespace oleitem

// -------------------------------------------------------------------------------------------------
// Base and simplest handler.

void OdOleItemHandlerBase::paintIntoDc(void*, OdInt32, OdInt32, OdInt32, OdInt32) const {}

void OdOleItemHandlerBase::loadItem(OdStreamBuf* stream) {
  m_wordC = static_cast<OdInt32>(oleitem::readUInt32(stream));
  m_itemNumber = static_cast<OdInt32>(oleitem::readUInt32(stream));
  m_wordD = static_cast<OdInt32>(oleitem::readUInt32(stream));
  m_shortE = static_cast<OdInt16>(oleitem::readUInt16(stream));
  m_drawAspect = static_cast<OdInt32>(oleitem::readUInt32(stream));
  const OdUInt32 size = oleitem::readUInt32(stream);
  readItemData(size, stream);
}

void OdOleItemHandlerBase::saveItem(OdStreamBuf* stream) const {
  oleitem::writeUInt32(stream, static_cast<OdUInt32>(m_wordC));
  oleitem::writeUInt32(stream, static_cast<OdUInt32>(m_itemNumber));
  oleitem::writeUInt32(stream, static_cast<OdUInt32>(m_wordD));
  oleitem::writeUInt16(stream, static_cast<OdUInt16>(m_shortE));
  oleitem::writeUInt32(stream, static_cast<OdUInt32>(m_drawAspect));
  oleitem::writeUInt32(stream, itemDataSize());
  writeItemData(stream);
}

void OdOleItemSimplestHandler::writeItemData(OdStreamBuf* stream) const {
  if (!m_data.isEmpty()) stream->writeBytes(m_data.getPtr(), m_data.length());
}

void OdOleItemSimplestHandler::readItemData(OdUInt32 size, OdStreamBuf* stream) {
  // Read in pieces, so that a size beyond the stream's end fails in the stream's own read before
  // the buffer grows far past what arrived.
  constexpr OdUInt32 kPiece = 1u << 16;
  OdArray<OdUInt8> data;
  for (OdUInt32 done = 0; done < size;) {
    const OdUInt32 piece = size - done < kPiece ? size - done : kPiece;
    data.resize(done + piece);
    stream->readBytes(data.asArrayPtr() + done, piece);
    done += piece;
  }
  m_data = data;
}

// -------------------------------------------------------------------------------------------------
// Registration.

void odOleRegisterItemClasses() {
  OdOleItemHandler::rxInit();
  OdOleItemHandlerBase::rxInit();
  OdOleItemInitStream::rxInit();
}

void odOleUnregisterItemClasses() {
  OdOleItemInitStream::rxUninit();
  OdOleItemHandlerBase::rxUninit();
  OdOleItemHandler::rxUninit();
}

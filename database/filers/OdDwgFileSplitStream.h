#pragma once
// The object stream of R13 and later files: an object's data is followed by its references in a
// separate handle stream. The stream reads both as one: values come from the data part, references
// from the handle part, relative handles against the object's own handle.

#include "runtime/rx/OdStaticRxObject.h"
#include "database/filers/OdDwgFileStream.h"

#include <vector>

class OdDbIdStub;

class OdDwgFileSplitStream : public OdDwgFileStream {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgFileSplitStream);

  OdDwgFileSplitStream();
  ~OdDwgFileSplitStream() override;

  // References: read from the current handle stream with the codes of a file; owned references give
  // their target this object as owner when it has none, and are queued for loading.
  OdDbObjectId readReference(OdDb::ReferenceType& kind) final;
  OdDbObjectId readSoftOwnerRef() final;
  OdDbObjectId readHardOwnerRef() final;
  OdDbObjectId readHardPointerRef() final;
  OdDbObjectId readSoftPointerRef() final;
  // As the filer's, with the controller at hand: the readers here note every reference they read.
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) final;
  // The split streams of every version keep the plain readers and these references as they are here.
  OdDwgFileSplitStream* fileSplitStream() final { return this; }
  // Owned references to erased or missing targets are written as handle 0.
  void writeSoftOwnerRef(const OdDbObjectId& id) override;
  void writeHardOwnerRef(const OdDbObjectId& id) override;
  void writeSoftPointerRef(const OdDbObjectId& id) override;
  void writeHardPointerRef(const OdDbObjectId& id) override;

  // The object block: the handle stream sees the same bytes.
  OdBinaryData detachBuffer() override;
  void beginObjectRead(const OdBinaryData& bytes, OdUInt32 bitCount, OdDbFilerController* controller) override;
  const OdBinaryData& openObjectBuffer(const OdBinaryData& bytes, OdDbFilerController* controller) override;
  void beginObjectWrite(OdDbFilerController* controller) override;
  // R13 to R2004: reads the RL data size and places the handle stream there (when it is separate).
  void splitAtDataEnd() override;
  // After the type, for R2000 to R2007 with separate handles, a place is kept for the data size.
  void writeObjectType(OdUInt16 type) override;

  // Added after the operations of OdDwgFileStream, in this order.
  // In bits; the string position is -1 without a string stream.
  virtual void streamPositions(OdInt64& dataPosition, OdInt64& stringPosition, OdInt64& handlePosition);
  // A negative string position leaves the string stream where it is.
  virtual void seekBoth(OdInt64 dataPosition, OdInt64 stringPosition, OdInt64 handlePosition);
  // None before R2007.
  virtual OdDwgStream* stringStream();
  // On: references go to the embedded handle stream; off: they stay in place in the data.
  virtual void useSeparateHandleStream(bool separate);
  // As openObjectBuffer, for bytes that the caller keeps, unchanged, until the stream is opened
  // again or closed: no share of a buffer is taken. The caller's block holds paddedCount bytes, those
  // after byteCount being zero (OdDwgStream::openInPlace). The object of an earlier read is
  // forgotten, so that one stream serves one read after another.
  virtual void openObjectBytes(const OdUInt8* bytes, OdUInt32 byteCount, OdUInt32 paddedCount,
                               OdDbFilerController* controller);

  // Not virtual.
  // R13 and R14 keep the data size after the extended data and the graphics: writing with separate
  // handles, the place for it is kept here and filled when the buffer is taken.
  void keepDataSizeField();
  // The handle of the object being read or written (0 when none is set).
  OdUInt64 ownHandle() const;
  const OdDbObjectId& objectId() const { return m_objectId; }
  void setObjectId(const OdDbObjectId& id);
  // Relative references of a stream that has no id use this handle.
  void setOwnHandle(OdUInt64 handle) { m_ownHandle = handle; }
  // After setObjectId: the handle the record carries, when it is read under another id (a record
  // whose handle another record took first), against which its relative references are taken.
  void setRecordHandle(OdUInt64 handle) { m_idHandle = handle; }
  bool handlesSeparate() const { return m_currentHandles != this; }
  // The data part's size in bits, which is where the handle stream begins.
  OdUInt64 dataSizeBits() const { return m_dataSize; }
  // R2010 and later: where the handle stream begins, given before splitAtDataEnd.
  void setHandleStreamStart(OdUInt64 bitPosition) { m_dataSize = bitPosition; }
  OdDwgFileStream& handleStream() { return m_handleStream; }
  // R13 and R14 entities whose linetype flag says a linetype reference follows although the record
  // holds none (files of other writers): set for a second read of such a record, whose linetype is
  // then ByLayer.
  bool linetypeReferenceLeftOut() const { return m_linetypeReferenceLeftOut; }
  void setLinetypeReferenceLeftOut(bool leftOut) { m_linetypeReferenceLeftOut = leftOut; }
  // Set for a second read of a record whose references stop short of what its fields need (files
  // of other writers): the references missing at the end read as null ids.
  void setMissingReferencesNull(bool null) { m_missingReferencesNull = null; }

  // While several threads read objects, what a record's references do to other objects' stubs and
  // to the load queue (an owner for an owned target that has none, the hard-pointer mark, the
  // owned ids queued) waits in a log of the reading thread, in the order of the references: the
  // other stubs are then neither read nor written. Replayed later, one note after another, it does
  // what reading the record on one thread would have done at that point.
  struct ReferenceNote {
    OdDbIdStub* target;
    OdDbIdStub* owner;  // set: the target's owner when it has none; null: a reference of the kind
    OdInt32 kind;
  };
  void setReferenceLog(std::vector<ReferenceNote>* log) { m_referenceLog = log; }
  static void replayReferenceNote(const ReferenceNote& note, OdDbFilerController* controller);

 protected:
  // Where references go and come from: the embedded handle stream or this stream.
  OdDwgStream* m_currentHandles;
  OdUInt64 m_dataSizeFieldPos = 0;  // writing: where the RL data size goes
  bool m_hasDataSizeField = false;
  OdUInt64 m_dataSize = 0;
  OdDbObjectId m_objectId;
  OdUInt64 m_ownHandle = 0;
  OdUInt64 m_idHandle = 0;  // the handle of m_objectId, kept so that every reference need not ask its stub
  OdUInt8 m_referenceCode = 0;  // the code of the reference idFromHandle is resolving
  OdStaticRxObject<OdDwgFileStream> m_handleStream;
  std::vector<ReferenceNote>* m_referenceLog = nullptr;
  bool m_linetypeReferenceLeftOut = false;
  bool m_missingReferencesNull = false;

  inline void noteRead(const OdDbObjectId& id, OdDb::ReferenceType kind);
  // Step 2 of a reference: the handle from its code and value against the own handle.
  OdUInt64 resolveHandle(OdUInt8 code, OdUInt64 value) const;
  // Writes the code and the id's handle (0 for erased or missing ids).
  void writeIdWithCode(OdUInt8 code, const OdDbObjectId& id);
  // The data size RL of R2000 to R2007, when a place was kept for it.
  void fillDataSizeField();
  // Writing with separate handles: the handle stream's bits appended after the data.
  void appendHandleStream();
};

using OdDwgFileSplitStreamPtr = OdSmartPtr<OdDwgFileSplitStream>;

#pragma once
// The implementation object of an xrecord: after the object part the merge byte, the string layout
// and the item buffer.

#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbObjectImpl.h"

class OdDbXrecord;
class OdDbXrecordIteratorImpl;

class OdDbXrecordImpl : public OdDbObjectImpl {
 public:
  // Bits of the merge byte: 0 to 3 the merge style, 7 the reference-translation flag.
  static constexpr OdUInt8 kMergeStyleMask = 0x0F;
  static constexpr OdUInt8 kTranslateReferences = 0x80;

  OdDbXrecordImpl();

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  static OdDbXrecordImpl* getImpl(const OdDbXrecord* xrecord);

  // A new codec over the buffer for the stored layout, or for the given one from that offset.
  OdDbXrecordIteratorImpl* newCodec() const;
  static OdDbXrecordIteratorImpl* newCodecFor(OdBinaryData* bytes, bool narrowStrings, OdUInt32 begin = 0);

  int mergeStyle() const { return m_mergeByte & kMergeStyleMask; }
  // The value with bit 7 kept from before.
  void setMergeValue(int value) {
    m_mergeByte = OdUInt8((m_mergeByte & kTranslateReferences) | (value & ~kTranslateReferences & 0xFF));
  }

  OdUInt8 m_mergeByte = 0x81;
  OdUInt8 m_narrowStrings = 0;
  // mutable: the codecs borrow the buffer also through const paths, and reads never change it.
  mutable OdBinaryData m_items;

 protected:
  ~OdDbXrecordImpl() override;
};

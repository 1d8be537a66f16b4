#pragma once
// The keeper of an OLE2 frame's object data: it reads and writes the handler record that ends the
// frame's item record and paints the object when the frame is drawn. The base keeps the record's
// header; the simplest handler keeps the data as raw bytes and paints nothing. New handlers come
// from the class "OdOleItemHandler", whose constructor asks for a module of that name and falls
// back to the simplest handler.

#include "gi/interfaces/OdGiSelfGdiDrawable.h"
#include "runtime/containers/OdArray.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/strings/OdString.h"

class OdDbObjectId;
class OdOleItemHandler;
using OdOleItemHandlerPtr = OdSmartPtr<OdOleItemHandler>;

class OdOleItemHandler : public OdGiSelfGdiDrawable {
 public:
  // Registered with the handler factory as its constructor.
  ODRX_DECLARE_MEMBERS(OdOleItemHandler);

  // Own operations, in their fixed order.
  virtual void paintIntoDc(void* deviceContext, OdInt32 left, OdInt32 top, OdInt32 right, OdInt32 bottom) const = 0;
  // Painted as a self-drawing object (a frame without a picture of its item): as paintIntoDc.
  void draw(const OdGiCommonDraw* drawObject, void* deviceContext, OdInt32 left, OdInt32 top, OdInt32 right,
            OdInt32 bottom) const override {
    (void)drawObject;
    paintIntoDc(deviceContext, left, top, right, bottom);
  }
  virtual void loadItem(OdStreamBuf* stream) = 0;
  virtual void saveItem(OdStreamBuf* stream) const = 0;
  virtual OdUInt32 itemDataSize() const = 0;
  virtual void writeItemData(OdStreamBuf* stream) const = 0;
  virtual void readItemData(OdUInt32 size, OdStreamBuf* stream) = 0;
  virtual OdInt32 itemObjectType() const = 0;
  virtual OdInt32 drawAspect() const = 0;
  virtual OdString itemTextA() const = 0;
  virtual OdString itemTextB() const = 0;
  virtual OdString itemUserType() const = 0;
  virtual void assignDrawAspect(OdInt32 aspect) = 0;
  // The item's number in the drawing, from the drawing's OLE counter.
  virtual OdInt32 itemNumber() const = 0;
  virtual void assignItemNumber(OdInt32 number) = 0;
  // The picture of the item's cached presentation (an OdGiRasterImage) where the handler can give
  // one, else null; the frame draws it in place of a device-context painting.
  virtual OdRxObjectPtr presentationImage() const { return OdRxObjectPtr(); }
  // The same picture drawn for a frame of that many output pixels; a handler whose presentation
  // is a bitmap answers presentationImage(). 0 means the size is not known.
  virtual OdRxObjectPtr presentationImageAt(OdUInt32 widthPixels, OdUInt32 heightPixels) const {
    (void)widthPixels;
    (void)heightPixels;
    return presentationImage();
  }

  // A new handler through the registered class: OdError 254 while it is not registered.
  static OdOleItemHandlerPtr createHandler();
};

class OdOleItemHandlerBase : public OdOleItemHandler {
 public:
  // Registered without a constructor.
  ODRX_DECLARE_MEMBERS(OdOleItemHandlerBase);

  void paintIntoDc(void* deviceContext, OdInt32 left, OdInt32 top, OdInt32 right, OdInt32 bottom) const override;
  // The header fields with their widths, the data size, then readItemData.
  void loadItem(OdStreamBuf* stream) override;
  // The header fields, itemDataSize as 4 bytes, then writeItemData.
  void saveItem(OdStreamBuf* stream) const override;
  OdInt32 itemObjectType() const override { return 0; }
  OdInt32 drawAspect() const override { return m_drawAspect; }
  OdString itemTextA() const override { return OdString(); }
  OdString itemTextB() const override { return OdString(); }
  OdString itemUserType() const override { return OdString(); }
  void assignDrawAspect(OdInt32 aspect) override { m_drawAspect = aspect; }
  OdInt32 itemNumber() const override { return m_itemNumber; }
  void assignItemNumber(OdInt32 number) override { m_itemNumber = number; }

 protected:
  OdInt32 m_wordC = 256;
  OdInt32 m_itemNumber = 1;
  OdInt32 m_wordD = 1;
  OdInt16 m_shortE = 0;
  OdInt32 m_drawAspect = 4;
};

class OdOleItemSimplestHandler : public OdOleItemHandlerBase {
 public:
  OdUInt32 itemDataSize() const override { return m_data.length(); }
  void writeItemData(OdStreamBuf* stream) const override;
  void readItemData(OdUInt32 size, OdStreamBuf* stream) override;
  const OdArray<OdUInt8>& itemData() const { return m_data; }

 private:
  OdArray<OdUInt8> m_data;
};

// The base of the streams over which a frame reads its item record ("OdOleItemInitStream").
class OdOleItemInitStream : public OdStreamBuf {
 public:
  ODRX_DECLARE_MEMBERS(OdOleItemInitStream);
  // The frame being read.
  virtual OdDbObjectId frameObjectId() const = 0;
};

// Registers the three classes (312 when registered already) and takes them out again (254).
void odOleRegisterItemClasses();
void odOleUnregisterItemClasses();

// Little-endian values of an item record.
namespace oleitem {
OdUInt16 readUInt16(OdStreamBuf* stream);
OdUInt32 readUInt32(OdStreamBuf* stream);
double readDouble(OdStreamBuf* stream);
void writeUInt16(OdStreamBuf* stream, OdUInt16 value);
void writeUInt32(OdStreamBuf* stream, OdUInt32 value);
void writeDouble(OdStreamBuf* stream, double value);
}  // namespace oleitem

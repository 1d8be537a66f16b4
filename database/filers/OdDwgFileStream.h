#pragma once
// The DWG bit stream as a file filer: it works for a loader (its controller), reads references as
// handles of the loader's database and knows the object-type coding. The classes section is read
// through it directly; the object streams derive from it.

#include "database/filers/OdDwgStream.h"

class OdDwgFileStream : public OdDwgStream {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgFileStream);

  OdDwgFileStream();
  ~OdDwgFileStream() override;

  // OdDbFiler: a file filer with the controller's version pair.
  FilerKind kindOfFiler() const override;
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  void attachController(OdDbFilerController* controller) override;
  OdDbFilerController* attachedController() const override;

  // Absolute handles only; the kind is the code's low two bits.
  OdDbObjectId readReference(OdDb::ReferenceType& kind) override;
  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
  OdDbObjectId readHardPointerRef() override;
  OdDbObjectId readSoftPointerRef() override;

  // Added after the operations of OdDwgStream, in this order.
  // Reads an object's block of bitCount bits from position 0.
  virtual void beginObjectRead(const OdBinaryData& bytes, OdUInt32 bitCount, OdDbFilerController* controller);
  // The same for a block of whole bytes; answers the bytes.
  virtual const OdBinaryData& openObjectBuffer(const OdBinaryData& bytes, OdDbFilerController* controller);
  virtual void beginObjectWrite(OdDbFilerController* controller);
  // Locates the parts of the block; nothing here.
  virtual void splitAtDataEnd();
  // A BS here; the R2010 form in the newest object stream.
  virtual OdUInt16 readObjectType();
  virtual void writeObjectType(OdUInt16 type);
  // The id of a handle in the controller's database, never creating a stub: the null id for handle 0,
  // an unknown handle or no database.
  virtual OdDbObjectId idFromHandle(OdUInt64 handle);

 protected:
  OdDbFilerController* m_controller = nullptr;  // not counted: the controller outlives its streams
};

using OdDwgFileStreamPtr = OdSmartPtr<OdDwgFileStream>;

#pragma once
// What object readers reach of a DXF load while it runs: the queue of deferred fix-ups and the block
// names of old files. The DXF loader of the fileio library derives from the controller here.

#include "database/filers/OdDbFilerController.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbDxfFiler;
class OdDbDxfLoader;
class OdDbObjectId;
class OdObjectHandle;
class OdString;

// A fix-up that an object reader queues on the DXF loader when it names a record that may not have
// been read yet; the loader runs it after the last section.
class DxfLoadResolver : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(DxfLoadResolver);

  virtual void resolve();

  DxfLoadResolver* nextResolver() const { return m_next; }
  OdDbDxfFiler* filer() const { return m_filer; }

 protected:
  DxfLoadResolver();
  ~DxfLoadResolver() override;

 private:
  friend class OdDbDxfLoader;
  friend void scheduleDxfResolver(DxfLoadResolver* resolver, OdDbDxfFiler* filer);
  DxfLoadResolver* m_next = nullptr;  // counted by the loader's list
  OdDbDxfFiler* m_filer = nullptr;  // not counted: the loader holds the filer
};

using DxfLoadResolverPtr = OdSmartPtr<DxfLoadResolver>;

// A fix-up for what a record names: queued with the DXF load the filer reads for, to run once every
// object is read; without one it is given the filer and runs at once.
void scheduleDxfResolver(DxfLoadResolver* resolver, OdDbDxfFiler* filer);

class OdDbDxfLoadController : public OdDbFilerController {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDxfLoadController);

  // The DXF load the filer reads for, or null; the filer's controller keeps it alive while it loads.
  static OdDbDxfLoadController* loaderOf(OdDbDxfFiler* filer);

  // Own operations, after those of the filer controller.
  // The block record an old file names (as "*U12"): anonymous records of old files are numbered by
  // the table, not as the file numbers them; null when the file defined no such block so far.
  virtual OdDbObjectId blockIdForFileName(const OdString& name) const = 0;
  // Deferred fix-ups: queued newest first, run newest first after the last section.
  virtual void queueResolver(DxfLoadResolver* resolver) = 0;
  // The after-load step of an object read (open for write, notifyStubOnce, closed unmodified),
  // queued as a resolver.
  virtual void queueUpgrade(const OdDbObjectId& id, int version) = 0;
  // An entity a reader leaves out of the drawing for a value that is not finite: the load counts
  // it with those it leaves out itself and names the first.
  virtual void noteNotFiniteEntity(const OdString& recordName, const OdObjectHandle& handle) = 0;
  // A number group whose text is not the number it is read as (a fraction, a sign or letters after
  // its digits, or no number at all), on the line of the file: the load names each such value once,
  // in the record it is read for, with the text and what it was read as.
  virtual void noteNumberInOtherForm(int groupCode, OdUInt64 line, const OdString& text, const OdString& readAs) = 0;
  // A group that the end of the file cuts short (a value without its line end or zero byte, read as
  // far as it goes; a code without its value, left out): the load names each once, in the record
  // being read when the group is its own, else in the file. The detail says which and where; the
  // place (its line or byte) tells it apart.
  virtual void noteGroupCutShort(bool ofTheRecord, const OdString& detail, const OdString& place) = 0;

 protected:
  OdDbDxfLoadController() = default;
  ~OdDbDxfLoadController() override = default;
};

// Registration of the two classes (312 / 254 on a second registration / a retirement without one).
void odDbRegisterDxfLoadClasses();
void odDbUnregisterDxfLoadClasses();

#pragma once
// The database module's class descriptors of the fixed DWG object types 0 to 82, built in place at
// the index of their type number. The module object holds one map; while it exists the map is
// the current one.

#include "runtime/rx/OdRxClassImpl.h"

class OdRxModule;

class OdDbDwgClassMap {
 public:
  static constexpr OdUInt16 kEntryCount = 83;

  // A complete class descriptor that lives exactly as long as its map: it counts no references.
  class Entry : public OdDxfClassImpl {
   public:
    Entry();
    ~Entry() override;

    void addReference() override {}
    void releaseReference() override {}
    OdInt32 referenceCount() const override { return 1; }
    // Always the module that holds the map, whatever registration stored.
    OdRxModule* owningModule() const override;

    // Registration's fields, in the order registration passes them. The texts are kept by
    // pointer and must outlive the entry. No reference is taken on the parent.
    void fill(OdRxModule* module, OdRxClass* parent, OdPseudoConstructorType constructor, const OdChar* className,
              const OdChar* dxfName, const OdChar* applicationName, OdUInt16 drawingVersion,
              OdUInt16 maintenanceVersion, OdUInt32 proxyFlags, OdUInt32 customFlags);

   private:
    friend class OdDbDwgClassMap;
    const OdDbDwgClassMap* m_map = nullptr;
  };

  // The module object that holds the map. The new map becomes the current one.
  explicit OdDbDwgClassMap(OdRxModule* module);
  // The map that was current before this one becomes current again.
  ~OdDbDwgClassMap();
  OdDbDwgClassMap(const OdDbDwgClassMap&) = delete;
  OdDbDwgClassMap& operator=(const OdDbDwgClassMap&) = delete;

  // The map of the database module that exists now, or null.
  static OdDbDwgClassMap* current();

  OdRxModule* module() const { return m_module; }

  // The entry's index for one of the map's entries (filled or not); 499 for the proxy object
  // class, 498 for the proxy entity class, 0 for any other class.
  OdUInt16 typeOfEntry(const OdRxClass* descriptor) const;
  // OdError 5 for a type of 83 or more. Unfilled types give entries that create nothing.
  Entry& entryForType(OdUInt16 type);
  const Entry& entryForType(OdUInt16 type) const;
  bool holdsEntry(const OdRxClass* descriptor) const;

 private:
  OdRxModule* m_module;
  OdDbDwgClassMap* m_previous;
  Entry m_entries[kEntryCount];
};

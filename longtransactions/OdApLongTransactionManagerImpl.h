#pragma once
// The companions of a long transaction's put-back: an id map the manager fills itself, and the
// copy filer that reads an object back with every reference translated through such a map, so
// that objects exchanging identities keep pointing at the right objects.

#include <map>
#include <vector>

#include "database/filers/OdDbXlateFilerImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "longtransactions/OdApLongTransactionManager.h"

class OdApLongTransactionManagerImpl : public OdApLongTransactionManager {
 public:
  OdApLongTransactionManagerImpl();

  OdResult takeOutForEditing(OdDbObjectId& transactionId, const OdArray<OdDbObjectId>& ids,
                             const OdDbObjectId& destinationBlockId, OdDbIdMapping& errorMap,
                             const OdDbObjectId& lockReferenceId = OdDbObjectId()) override;
  OdResult putBackEdited(const OdDbObjectId& transactionId, OdDbIdMapping& errorMap, bool keepObjects = false) override;
  OdResult cancelTransaction(const OdDbObjectId& transactionId, bool keepObjects = false) override;
  OdDbObjectId activeTransactionOf(const OdDbDatabase* database) const override;
  void attachReactor(OdApLongTransactionReactor* reactor) override;
  void detachReactor(OdApLongTransactionReactor* reactor) override;
  OdResult excludeClass(const OdRxClass* cls) override;
  bool isClassExcluded(const OdRxClass* cls) const override;

  // Pairs ordered by key id; built on the stack (through OdStaticRxObject) for one put-back.
  class CombinedIdMapping : public OdDbIdMapping {
   public:
    // The destination, clone context and duplicate-record mode of the map it serves beside.
    explicit CombinedIdMapping(const OdDbIdMapping* like = nullptr);

    void storePair(const OdDbIdMapPair& pair) override;
    bool lookUpPair(OdDbIdMapPair& pair) const override;
    bool removePair(const OdDbObjectId& key) override;
    OdDbIdMappingIterPtr makeIterator() const override;
    OdDbDatabase* destinationDatabase() const override { return m_destination; }
    void setDestinationDatabase(OdDbDatabase* database) override { m_destination = database; }
    OdDbDatabase* originDatabase() const override { return m_origin; }
    void extraId(OdDbObjectId& id) const override { id = OdDbObjectId(); }
    OdInt32 cloneContext() const override { return m_context; }
    OdUInt32 duplicateRecordMode() const override { return m_duplicateMode; }

    struct Value {
      OdDbObjectId value;
      OdUInt8 cloned = 0;
      OdUInt8 ownerTranslated = 0;
    };
    using Pairs = std::map<OdDbObjectId, Value>;
    const Pairs& pairs() const { return m_pairs; }

   private:
    Pairs m_pairs;
    OdDbDatabase* m_destination = nullptr;
    OdDbDatabase* m_origin = nullptr;
    OdInt32 m_context = 0;
    OdUInt32 m_duplicateMode = 0;
  };

  class CombinedIdMappingIterator : public OdDbIdMappingIter {
   public:
    explicit CombinedIdMappingIterator(const CombinedIdMapping* map);
    void rewind() override;
    void currentPair(OdDbIdMapPair& pair) const override;
    void advance() override;
    bool isExhausted() const override;

   private:
    const CombinedIdMapping* m_map;
    CombinedIdMapping::Pairs::const_iterator m_at;
  };

 private:
  bool isExcludedKind(const OdRxClass* cls) const;
  void endTransaction(OdDbLongTransaction* transaction);
  void swapBack(OdDbLongTransaction* transaction, OdDbIdMapping& putBackMap);

  std::vector<OdApLongTransactionReactor*> m_reactors;
  std::vector<const OdRxClass*> m_excludedClasses;
};

// A copy filer whose reference readers translate through the map in use. With owned swapping on,
// an owned object that the map knows exchanges identities with its mapped object as it is read.
class SwappingFiler : public OdDbXlateFilerImpl {
 public:
  SwappingFiler() = default;

  void setTranslationMap(OdDbIdMapping* map) { m_map = map; }
  void setOwnedSwap(bool on) { m_ownedSwap = on; }
  // Writes the object's fields and reads them back through the map; the translations met are
  // reported to the object's undo recorder, when it has one.
  void fileObject(OdDbObject* object);
  // What the last filings met: translated references (key to value), and owned ids as read.
  const std::map<OdDbObjectId, OdDbObjectId>& translationsMet() const { return m_met; }
  const std::vector<OdDbObjectId>& ownedIdsMet() const { return m_owned; }
  void clearMet() {
    m_met.clear();
    m_owned.clear();
  }

  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
  OdDbObjectId readHardPointerRef() override;
  OdDbObjectId readSoftPointerRef() override;

 private:
  OdDbObjectId translated(const OdDbObjectId& id, bool* known);

  OdDbIdMapping* m_map = nullptr;
  bool m_ownedSwap = false;
  std::map<OdDbObjectId, OdDbObjectId> m_met;
  std::vector<OdDbObjectId> m_owned;
};

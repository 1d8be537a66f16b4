// The order symbol tables and dictionaries give after runs of additions, erasures and renames in
// any mix: iteration in the order records came, lookups without case, and the name index in name
// order with each name found (an addition is found at once, before the index is put in order).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/object/OdDbPlaceHolder.h"

namespace database_record_order_test {

using namespace symtest;

namespace {

OdDbObjectId addRecordNamed(OdDbSymbolTable* table, const std::string& name) {
  OdDbSymbolTableRecordPtr record(OdDbSymbolTableRecord::newPairedObject());
  record->setRecordName(wide(name.c_str()));
  return table->addRecord(record);
}

// One step of a case:
//   "+Name"   adds a record (an entry) of that name, labelled so; "+Name#2" labels it "Name#2";
//             "+Name!" expects the name to be taken
//   "-Label"  erases the record first added as Label (removes the entry)
//   "A>B"     renames the record labelled A to B; "A>B!" expects a refusal
//   "?q=L"    looks q up: the record labelled L, or nothing when L is empty
//   "?q~L"    the same, erased records included (symbol tables only)
struct Case {
  const char* what;
  std::vector<const char*> steps;
  std::vector<const char*> itemOrder;  // labels, by iteration in item order, erased skipped
};

const Case kCases[] = {
    {"additions in reverse name order, found in any case",
     {"+cc", "+Bb", "+aA", "?AA=aA", "?bb=Bb", "?CC=cc", "+AA!", "+bB!", "?a=", "?ccc="},
     {"cc", "Bb", "aA"}},
    {"a name freed by an erasure is taken again in another case",
     {"+x", "+y", "-x", "?x=", "?X~x", "+X", "?x=X", "?x~X", "+x!"},
     {"y", "X"}},
    {"a rename of a record just added",
     {"+m", "+n", "m>k", "?k=m", "?m=", "+M", "?m=M", "n>K!", "?n=n", "?K=m"},
     {"m", "n", "M"}},
    {"additions after the index was put in order by a rename",
     {"+d", "+b", "b>bb", "+a", "+c", "?A=a", "?BB=b", "?C=c", "?D=d", "?b=", "a>e", "?E=a", "+a#2", "?a=a#2"},
     {"d", "b", "a", "c", "a#2"}},
    {"erasures among additions",
     {"+p1", "+P2", "+p3", "-P2", "+p4", "?p2=", "?P2~P2", "+p2", "?P2=p2", "-p1", "?p1="},
     {"p3", "p4", "p2"}},
    {"a rename to another case of its own name",
     {"+Alpha", "+beta", "Alpha>ALPHA", "?alpha=Alpha", "beta>ALPHA!", "?BETA=beta"},
     {"Alpha", "beta"}},
};

// What the cases drive: a symbol table or a dictionary.
class Store {
 public:
  virtual ~Store() = default;
  // False when the name is taken.
  virtual bool add(const std::string& name, OdDbObjectId& id) = 0;
  virtual void erase(const OdDbObjectId& id, const std::string& name) = 0;
  virtual bool rename(const OdDbObjectId& id, const std::string& from, const std::string& to) = 0;
  virtual OdDbObjectId lookup(const std::string& name, bool includeErased) = 0;
  virtual std::vector<OdDbObjectId> itemOrder() = 0;
  // The live names in the order of the name index.
  virtual std::vector<std::string> nameOrder() = 0;
  virtual bool seesErased() const = 0;
};

class TableStore : public Store {
 public:
  explicit TableStore(OdDbSymbolTable* table) : m_table(table) {}
  bool add(const std::string& name, OdDbObjectId& id) override {
    try {
      id = addRecordNamed(m_table, name);
      return true;
    } catch (const OdError_DuplicateRecordName&) {
      return false;
    }
  }
  void erase(const OdDbObjectId& id, const std::string&) override {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    ASSERT_FALSE(object.isNull());
    ASSERT_EQ(object->setErasedState(true), eOk);
  }
  bool rename(const OdDbObjectId& id, const std::string&, const std::string& to) override {
    OdDbSymbolTableRecordPtr record = id.fetchObject(OdDb::kForWrite);
    try {
      record->setRecordName(wide(to.c_str()));
      return true;
    } catch (const OdError_DuplicateRecordName&) {
      return false;
    }
  }
  OdDbObjectId lookup(const std::string& name, bool includeErased) override {
    const OdDbObjectId id = m_table->lookupId(wide(name.c_str()), includeErased);
    // The other ways in answer the same.
    if (!includeErased) {
      EXPECT_EQ(m_table->containsName(wide(name.c_str())), !id.isNull()) << name;
      OdDbSymbolTableRecordPtr opened = m_table->openRecord(wide(name.c_str()));
      EXPECT_EQ(opened.isNull() ? OdDbObjectId() : opened->ownId(), id) << name;
    }
    return id;
  }
  std::vector<OdDbObjectId> itemOrder() override {
    std::vector<OdDbObjectId> ids;
    for (OdDbSymbolTableIteratorPtr it = m_table->makeIterator(); !it->isDone(); it->advance())
      ids.push_back(it->currentId());
    return ids;
  }
  std::vector<std::string> nameOrder() override {
    OdDbSymbolTableImpl* impl = OdDbSymbolTableImpl::getImpl(m_table);
    OdUInt32 position = 0;
    impl->findName(wide("probe"), position, false);  // puts the index in order
    std::vector<std::string> out;
    for (OdUInt32 item : impl->sortedIndex()) {
      const OdDbObjectId id = impl->items().at(item).id;
      if (!id.isErasedOrMissing()) out.push_back(narrow(symbolRecordNameOfId(id)));
    }
    return out;
  }
  bool seesErased() const override { return true; }

 private:
  OdDbSymbolTable* m_table;
};

class DictionaryStore : public Store {
 public:
  explicit DictionaryStore(OdDbDictionary* dictionary) : m_dictionary(dictionary) {}
  bool add(const std::string& name, OdDbObjectId& id) override {
    if (m_dictionary->hasName(wide(name.c_str()))) return false;
    id = m_dictionary->putEntry(wide(name.c_str()), OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()));
    return true;
  }
  void erase(const OdDbObjectId&, const std::string& name) override {
    EXPECT_FALSE(m_dictionary->removeName(wide(name.c_str())).isNull()) << name;
  }
  bool rename(const OdDbObjectId&, const std::string& from, const std::string& to) override {
    return m_dictionary->renameEntry(wide(from.c_str()), wide(to.c_str()));
  }
  OdDbObjectId lookup(const std::string& name, bool) override {
    const OdDbObjectId id = m_dictionary->entryId(wide(name.c_str()));
    EXPECT_EQ(m_dictionary->hasName(wide(name.c_str())), !id.isNull()) << name;
    return id;
  }
  std::vector<OdDbObjectId> itemOrder() override {
    std::vector<OdDbObjectId> ids;
    for (OdDbDictionaryIteratorPtr it = m_dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone();
         it->advance())
      ids.push_back(it->entryObjectId());
    return ids;
  }
  std::vector<std::string> nameOrder() override {
    std::vector<std::string> out;
    for (OdDbDictionaryIteratorPtr it = m_dictionary->makeIterator(OdDbDictionary::kByName); !it->isDone();
         it->advance())
      out.push_back(narrow(it->entryName()));
    return out;
  }
  bool seesErased() const override { return false; }

 private:
  OdDbDictionary* m_dictionary;
};

bool lessWithoutCase(const std::string& a, const std::string& b) {
  return wide(a.c_str()).compareIgnoringCase(wide(b.c_str())) < 0;
}

// Runs the case's steps on the store, then checks the orders.
void runCase(const Case& c, Store& store) {
  std::map<std::string, OdDbObjectId> byLabel;
  std::map<std::string, std::string> currentName;  // label -> name now
  for (const char* text : c.steps) {
    const std::string step(text);
    SCOPED_TRACE(step);
    const bool refused = step.back() == '!';
    const std::string body = refused ? step.substr(0, step.size() - 1) : step;
    if (body[0] == '+') {
      const std::string label = body.substr(1);
      const std::string name = label.substr(0, label.find('#'));
      OdDbObjectId id;
      ASSERT_EQ(store.add(name, id), !refused);
      if (!refused) {
        byLabel[label] = id;
        currentName[label] = name;
      }
    } else if (body[0] == '-') {
      const std::string label = body.substr(1);
      store.erase(byLabel.at(label), currentName.at(label));
    } else if (body[0] == '?') {
      const std::size_t mark = body.find_first_of("=~");
      const bool includeErased = body[mark] == '~';
      if (includeErased && !store.seesErased()) continue;
      const std::string query = body.substr(1, mark - 1);
      const std::string label = body.substr(mark + 1);
      EXPECT_EQ(store.lookup(query, includeErased), label.empty() ? OdDbObjectId() : byLabel.at(label));
    } else {
      const std::size_t arrow = body.find('>');
      const std::string label = body.substr(0, arrow);
      const std::string to = body.substr(arrow + 1);
      ASSERT_EQ(store.rename(byLabel.at(label), currentName.at(label), to), !refused);
      if (!refused) currentName[label] = to;
    }
  }

  std::vector<OdDbObjectId> expectedItems;
  for (const char* label : c.itemOrder) expectedItems.push_back(byLabel.at(label));
  EXPECT_EQ(store.itemOrder(), expectedItems);

  const std::vector<std::string> names = store.nameOrder();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), lessWithoutCase));
  EXPECT_EQ(names.size(), c.itemOrder.size());
  for (const std::string& name : names) {
    std::string upper = name, lower = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(store.lookup(upper, false), store.lookup(lower, false)) << name;
    EXPECT_FALSE(store.lookup(name, false).isNull()) << name;
  }
}

class RecordOrderTest : public SymbolTableFixture {
 protected:
  void SetUp() override {
    SymbolTableFixture::SetUp();
    recordUndo();
  }
};

TEST_F(RecordOrderTest, SymbolTablesKeepTheirOrders) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OdDbSymbolTablePtr table = residentTable();
    TableStore store(table);
    runCase(c, store);
  }
}

TEST_F(RecordOrderTest, DictionariesKeepTheirOrders) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(dictionary);
    DictionaryStore store(dictionary);
    runCase(c, store);
  }
}

// A long run of additions in reverse name order, looked up while it runs and after.
TEST_F(RecordOrderTest, LongRunsOfAdditionsStayInOrder) {
  OdDbSymbolTablePtr table = residentTable();
  std::vector<OdDbObjectId> ids;
  for (int i = 499; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, i % 2 ? "N%03d" : "n%03d", i);
    ids.push_back(addRecordNamed(table, name));
    if (i % 50 == 0) {
      std::snprintf(name, sizeof name, "N%03d", i + 1);
      EXPECT_EQ(table->lookupId(wide(name)).isNull(), i == 499) << name;
    }
  }
  TableStore store(table);
  EXPECT_EQ(store.itemOrder(), ids);
  const std::vector<std::string> names = store.nameOrder();
  ASSERT_EQ(names.size(), 500u);
  EXPECT_EQ(names.front(), "n000");
  EXPECT_EQ(names.back(), "N499");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), lessWithoutCase));
}

}  // namespace

}  // namespace database_record_order_test

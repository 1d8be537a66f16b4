// Password-protected drawings of this system's own making: written with a password, they open with
// it (given to the read, known to the host or typed at its prompt) and fail without it.
#include <gtest/gtest.h>

#include <nettle/aes.h>
#include <nettle/ctr.h>
#include <nettle/pbkdf2.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "fileio/dwg/OdDwgFileSecurity.h"
#include "fileio/dwg/OdDwgPasswordCrypt.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/services/OdPwdCache.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_dwg_password_test {

namespace {

// CacheAndService also stores this text as the drawing's title and searches the raw file bytes for
// it, so it must be a text that turns up nowhere else in a file.
constexpr char kLayerName[] = "PLAINLY-NAMED-LAYER-7341";

// A password cache whose contents the tests can inspect. A Walk steps by index through the cache's
// own vector, so a password added during a walk does not invalidate it, but the cache must outlive
// its walks.
class ListCache : public OdPwdCache {
 public:
  class Walk : public OdPwdIterator {
   public:
    bool done() const override { return at >= list->size(); }
    void next() override { ++at; }
    void get(OdString& password) const override {
      // Past the end the caller's password is left as it was.
      if (!done()) password = (*list)[at];
    }
    // Borrowed from the cache and set by newIterator; done() and get() dereference it, so a Walk
    // made any other way must be given its list first.
    const std::vector<OdString>* list = nullptr;
    std::size_t at = 0;
  };
  // Duplicates are kept, so the size of the list counts every add.
  void add(const OdString& password) override { passwords.push_back(password); }
  OdPwdIteratorPtr newIterator() override {
    OdSmartPtr<Walk> walk = OdRxObjectImpl<Walk, OdPwdIterator>::createObject();
    walk->list = &passwords;
    return OdPwdIteratorPtr(walk.get());
  }
  std::vector<OdString> passwords;
};

// Answers the prompt from a list, then declines; keeps a cache when asked to.
class PromptHost : public OdDbHostAppServices {
 public:
  // The call is counted before the answers are looked at, so a declined prompt counts too. Each
  // answer is used once, front first: with two answers the third call declines.
  bool askPassword(const OdString&, bool, OdString& password) override {
    ++asked;
    if (answers.empty()) return false;
    password = OdString(answers.front().c_str());
    answers.erase(answers.begin());
    return true;
  }
  // Without withCache the host returns a null pointer, which stands for a host that keeps no
  // cache.
  OdRxObjectPtr knownPasswordCache() override {
    return withCache ? OdRxObjectPtr(static_cast<OdRxObject*>(&cache)) : OdRxObjectPtr();
  }
  std::vector<std::string> answers;
  int asked = 0;
  bool withCache = false;
  // A member of the host, so the pointer that knownPasswordCache gives out is good only while the
  // host lives.
  OdStaticRxObject<ListCache> cache;
};

// Each test starts with a new database holding one recognisable layer, the password service
// installed and no delay after a wrong password. The service and the delay lie outside the
// fixture, so TearDown has to put both back for the tests that follow.
class DwgPassword : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // Must come before any write with a password: without the service such a write fails with
    // eDwgFileIsEncrypted, as CacheAndService shows.
    ASSERT_TRUE(odDwgInstallPasswordCrypt());
    OdDwgFileSecurity::setWrongPasswordDelay(0);
    OdDbSymbolTablePtr layers =
        OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(OdString(kLayerName));
    layers->addRecord(layer.get());
  }
  void TearDown() override {
    odDwgRemovePasswordCrypt();
    OdDwgFileSecurity::setWrongPasswordDelay(2000);
    NewDatabaseFixture::TearDown();
  }

  // Loads the bytes with the host and the password given to the read; the error code, 0 when the
  // drawing loaded (its summary then in loaded).
  // Loads the bytes asking the host for the password; the error code, the database's security
  // parameters in params.
  int loadParams(std::string& bytes, PromptHost& host, OdSecurityParams& params) {
    try {
      OdDbDatabasePtr db = dbtest::newDatabase();
      OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
      OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
      // The empty password leaves the matter to the host, whose cache is tried before its prompt.
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
      // Taken while the database still lives. When the read throws, params keeps whatever the
      // caller had in it.
      params = OdDbDatabaseFiling::of(db)->securityParams();
      return 0;
    } catch (const OdError& e) {
      // Only OdError becomes a code; any other exception passes through to the test.
      return e.code();
    }
  }
  // Returns 0 or the code of the OdError, and fills loaded only on success. Any other exception
  // leaves this function, which DamagedProtectedFilesFailCleanly relies on to notice one.
  int load(std::string& bytes, PromptHost& host, const char* given, SummaryJson* loaded = nullptr) {
    try {
      OdDbDatabasePtr db = dbtest::newDatabase();
      OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
      OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
      db->readDrawingStream(stream.get(), false, nullptr, OdString(given));
      if (loaded) *loaded = summarizeDrawing(db.get(), "");
      return 0;
    } catch (const OdError& e) {
      return e.code();
    }
  }
};

TEST_F(DwgPassword, OpensWithItsPasswordAndFailsWithoutIt) {
  struct Case {
    const char* what;
    const char* given;
    std::vector<std::string> typed;
    bool cached;
    int code;
    int prompts;
  };
  // The second case has the right password waiting at the prompt and still expects no prompt: a
  // password given to the read is the only one tried. A wrong password and a declined prompt end
  // in different codes.
  const Case cases[] = {
      {"the password given to the read", "Geheim-1", {}, false, 0, 0},
      {"a wrong password given to the read", "geheim-1", {"Geheim-1"}, false, eThePasswordIsIncorrect, 0},
      {"typed at the second prompt", "", {"wrong", "Geheim-1"}, false, 0, 2},
      {"the prompt declined", "", {}, false, eDwgFileIsEncrypted, 1},
      {"known to the host", "", {}, true, 0, 0},
  };
  for (const int version :
       {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(version);
    // Taken from the open database rather than from a plain file, so the comparison covers the
    // write as well as the read.
    const SummaryJson before = summarizeDrawing(m_db.get(), "");
    std::string plain = dbtest::writeDrawingBytes(m_db.get(), 0, version);
    std::string secret = dbtest::writeDrawingBytes(m_db.get(), 0, version, OdString(OD_T("Geheim-1")));
    // The temporary host lives until the end of the full expression, which covers the whole load.
    // It has no answers, so a prompt here would be declined.
    EXPECT_EQ(load(plain, *std::make_unique<OdStaticRxObject<PromptHost>>(), ""), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A new host for each case, because answers are used up and asked keeps counting.
      OdStaticRxObject<PromptHost> host;
      host.answers = c.typed;
      host.withCache = c.cached;
      if (c.cached) host.cache.add(OdString(OD_T("Geheim-1")));
      SummaryJson loaded;
      EXPECT_EQ(load(secret, host, c.given, &loaded), c.code);
      EXPECT_EQ(host.asked, c.prompts);
      if (c.code != 0) continue;
      // rfind with position 0 matches only at the start of a line: lines beginning with .handseed
      // may differ, any other difference is a failure.
      for (const std::string& line : compareSummaries(before, loaded))
        if (line.rfind(".handseed", 0) != 0) ADD_FAILURE() << line;
    }
  }
}

// A typed password joins the host's cache; the pages are enciphered; a service that makes no crypt
// object opens nothing and asks nothing.
TEST_F(DwgPassword, CacheAndService) {
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(m_db.get());
  info->setTitle(OdString(kLayerName));
  storeSummaryInfo(info.get());
  // The plain file shows the title among its literals, the protected one does not.
  const std::string plain = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2004);
  EXPECT_NE(plain.find(kLayerName), std::string::npos);
  std::string secret = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2004, OdString(OD_T("Geheim-1")));
  OdStaticRxObject<PromptHost> host;
  host.withCache = true;
  // One answer only. The second load below finds the prompt's list empty and can succeed only
  // through the cache.
  host.answers = {"Geheim-1"};
  EXPECT_EQ(secret.find(kLayerName), std::string::npos);
  EXPECT_EQ(load(secret, host, ""), 0);
  ASSERT_EQ(host.cache.passwords.size(), 1u);
  EXPECT_EQ(host.cache.passwords[0], OdString(OD_T("Geheim-1")));
  EXPECT_EQ(load(secret, host, ""), 0);
  // Still 1 after two loads, so the second one never reached the prompt.
  EXPECT_EQ(host.asked, 1);

  // From here to the reinstallation no crypt object can be made. The read then fails although the
  // right password is both given and ready at the prompt, and writing with a password is refused
  // with the same code.
  odDwgRemovePasswordCrypt();
  OdStaticRxObject<PromptHost> bare;
  bare.answers = {"Geheim-1"};
  EXPECT_EQ(load(secret, bare, "Geheim-1"), eDwgFileIsEncrypted);
  EXPECT_EQ(bare.asked, 0);
  for (const int version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007})
    EXPECT_EQ(dbtest::codeOf([&] { dbtest::writeDrawingBytes(m_db.get(), 0, version, OdString(OD_T("x"))); }),
              eDwgFileIsEncrypted)
        << version;
  // Leaves the service as SetUp made it, so TearDown has one to remove.
  ASSERT_TRUE(odDwgInstallPasswordCrypt());
}

// The parameters of the accepted password reach the database: those this system writes, the
// flags and trailing texts of the saved drawing's own parameters, and none for an open drawing.
TEST_F(DwgPassword, TheDatabaseReceivesTheParametersOfTheAcceptedPassword) {
  // The empty text in the middle would show up texts that shift by a place, and the letters
  // outside ASCII would show up characters that are cut to seven bits. There must be at least
  // kTrailingTexts entries.
  const OdChar* texts[] = {u"first text", u"", u"third, \u00e4\u00df", u"4", u"fifth"};
  for (const int version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(version);
    for (const bool kept : {false, true}) {
      SCOPED_TRACE(kept);
      OdSecurityParams own;
      if (kept) {
        own.flags = 3;
        for (int i = 0; i < OdSecurityParams::kTrailingTexts; ++i) own.trailing[i] = OdString(texts[i]);
      }
      // Set before both writes. The plain file below still reads back with flags 0 and empty
      // texts: only a password passed to the write protects a drawing, not the parameters the
      // database holds.
      OdDbDatabaseFiling::of(m_db)->setSecurityParams(own);
      std::string plain = dbtest::writeDrawingBytes(m_db.get(), 0, version);
      std::string secret = dbtest::writeDrawingBytes(m_db.get(), 0, version, OdString(OD_T("Geheim-1")));
      OdDbDatabaseFiling::of(m_db)->setSecurityParams(OdSecurityParams());
      if (kept) {
        // 0x18 is the low byte of the header's security flags, so the saved drawing's own 3 is
        // written there in place of the usual 1.
        EXPECT_EQ(secret[0x18], 3);
      }
      OdStaticRxObject<PromptHost> host;
      // One answer for both loads: had the open drawing asked, the protected one would find the
      // list empty and fail.
      host.answers = {"Geheim-1"};
      OdSecurityParams read;
      ASSERT_EQ(loadParams(plain, host, read), 0);
      EXPECT_EQ(read.flags, 0u);
      EXPECT_TRUE(read.password.isEmpty());
      EXPECT_TRUE(read.providerName.isEmpty());
      EXPECT_EQ(read.providerId + read.algorithmId + read.keyLength, 0u);
      for (const OdString& text : read.trailing) EXPECT_TRUE(text.isEmpty());
      ASSERT_EQ(loadParams(secret, host, read), 0);
      EXPECT_EQ(host.asked, 1);
      // A drawing without flags of its own is written with 1; flags it brings along are kept.
      EXPECT_EQ(read.flags, kept ? 3u : 1u);
      EXPECT_EQ(read.password, OdString(OD_T("Geheim-1")));
      // The expected values come from the service itself, so this test need not change with its
      // identifiers.
      OdSecurityParams written;
      odDwgPasswordCryptParams(written);
      EXPECT_EQ(read.providerId, written.providerId);
      EXPECT_EQ(read.providerName, written.providerName);
      EXPECT_EQ(read.algorithmId, written.algorithmId);
      EXPECT_EQ(read.keyLength, written.keyLength);
      for (int i = 0; i < OdSecurityParams::kTrailingTexts; ++i) EXPECT_EQ(read.trailing[i], own.trailing[i]) << i;
    }
  }
}

// The security record as the writer makes it, read back; every length it holds, damaged, is
// refused with an error that names the damaged part (and never shows the password).
TEST_F(DwgPassword, DamagedLengthsInTheSecurityRecordAreRefused) {
  // Texts 0 and 4 are set and the three between stay empty, so the record holds both kinds.
  OdSecurityParams own;
  own.trailing[0] = OdString(OD_T("ab"));
  own.trailing[4] = OdString(OD_T("xyz"));
  OdDwgFileSecurity writer;
  writer.beginWriting(OdString(OD_T("Geheim-1")), &own);
  const std::vector<OdUInt8> record = writer.securityRecord();
  // The offsets below follow the record's layout: 16 bytes, the name's length word and the name, 8
  // bytes, the test data's length word and its 32 bytes, then the trailing texts. A change to the
  // writer's layout must be made here too.
  const std::size_t nameLengthAt = 16;
  // Two bytes a character, the closing zero included: a name of 9 characters takes 20 bytes.
  const OdUInt32 nameBytes = OdUInt32(writer.params().providerName.getLength() + 1) * 2;
  const std::size_t testLengthAt = nameLengthAt + 4 + nameBytes + 8;
  const std::size_t firstTextAt = testLengthAt + 4 + 32;
  // Five length words make 20 bytes, "ab" with its zero 6, "xyz" with its zero 8, and the three
  // empty texts 2 each: 40 bytes after the test data. An assertion, because every damaged offset
  // below rests on this layout.
  ASSERT_EQ(record.size(), firstTextAt + 5 * 4 + 3 * 2 + 4 * 2 + 2 * 3);

  // Writes the low byte first: 0x1000 becomes 00 10 00 00.
  auto put = [](std::vector<OdUInt8>& bytes, std::size_t at, OdUInt32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = OdUInt8(value >> (8 * i));
  };
  struct Case {
    const char* what;
    // Offset 0 can stand for "none" because the first length in the record lies at 16.
    std::size_t lengthAt;  // 0: the length is left alone
    OdUInt32 length;
    std::size_t cutTo;  // 0: nothing cut
    const char* named;  // null: the record is read
  };
  // A text length of 5 is no whole number of two-byte characters. 0xFFFFFFF0 would wrap if added
  // to the position in 32 bits and seem to lie inside the record. The cut at 4 + 6 + 4 + 2 falls
  // after "ab" and one empty text, so the third length is missing.
  const Case cases[] = {
      {"whole", 0, 0, 0, nullptr},
      {"earlier record without texts", 0, 0, firstTextAt, nullptr},
      {"padding after the test data", 0, 0, firstTextAt + 7, nullptr},
      {"provider name far too long", nameLengthAt, 0x7FFFFFFFu, 0, "the provider name"},
      {"provider name past the end", nameLengthAt, OdUInt32(record.size()), 0, "the provider name"},
      {"test data past the end", testLengthAt, 0x1000, 0, "the test data"},
      {"cut inside the test data", 0, 0, testLengthAt + 10, "the test data"},
      {"odd text length", firstTextAt, 5, 0, "a trailing text"},
      {"text past the end", firstTextAt, 0xFFFFFFF0u, 0, "a trailing text"},
      {"cut after two texts", 0, 0, firstTextAt + 4 + 6 + 4 + 2, "a trailing text"},
      {"cut inside a length", 0, 0, firstTextAt + 2, "a trailing text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdUInt8> bytes = record;
    if (c.lengthAt) put(bytes, c.lengthAt, c.length);
    if (c.cutTo) bytes.resize(c.cutTo);
    // Turns the leftover bytes of the padding case into zeros. Its 7 bytes hold one zero length
    // and 3 bytes more, too few for a second length, and the record must still be read, with every
    // text empty.
    if (!c.named && c.cutTo > firstTextAt) std::fill(bytes.begin() + firstTextAt, bytes.end(), 0);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDwgFileSecurity reader;
    // The flags are handed to the reader separately; the check below expects this 1 back in its
    // parameters.
    reader.setSecurityFlags(1);
    int code = 0;
    std::string text;
    try {
      reader.readSecurityRecord(stream.get(), nullptr, OdString(OD_T("record.dwg")), OdString(OD_T("Geheim-1")));
    } catch (const OdError& e) {
      code = e.code();
      text = dbtest::narrow(e.fullDescription());
    }
    if (!c.named) {
      ASSERT_EQ(code, 0) << text;
      EXPECT_TRUE(reader.hasCrypt());
      EXPECT_EQ(reader.params().flags, 1u);
      EXPECT_EQ(reader.params().providerName, writer.params().providerName);
      // A cut record has lost its texts, so each must come back empty; the whole one returns those
      // written.
      for (int i = 0; i < OdSecurityParams::kTrailingTexts; ++i)
        EXPECT_EQ(reader.params().trailing[i], c.cutTo ? OdString() : own.trailing[i]) << i;
      continue;
    }
    // Every kind of damage gives the same code, so only the part named in the message tells the
    // cases apart.
    EXPECT_EQ(code, eUnexpectedEndOfFile);
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
    // Searches for the beginning of the password rather than all of it, so a message quoting only
    // part of it is caught too.
    EXPECT_EQ(text.find("Geheim"), std::string::npos) << text;
    EXPECT_FALSE(reader.hasCrypt());
  }
}

// A crypt object that refuses every session: the drawing names a provider it cannot use.
class RefusingCrypt : public OdCrypt {
 public:
  static OdRxObjectPtr construct() { return OdRxObjectImpl<RefusingCrypt, OdRxObject>::createObject(); }
  bool beginSession(const OdSecurityParams&) override { return false; }
};

TEST_F(DwgPassword, AProviderTheServiceCannotUseIsNamedInTheError) {
  // Written while the real service is still in place, since the refusing one could not open a
  // session for the write.
  std::string secret = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2004, OdString(OD_T("Geheim-1")));
  // Replaces the constructor on the shared class descriptor, so it affects every crypt object made
  // until the service is installed again below.
  OdCrypt::desc()->setConstructorFunction(&RefusingCrypt::construct);
  OdStaticRxObject<PromptHost> host;
  int code = 0;
  OdString text;
  // Loaded here directly because load() returns only the code, and this test needs the message as
  // well.
  try {
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(secret.data(), secret.size());
    db->readDrawingStream(stream.get(), false, nullptr, OdString(OD_T("Geheim-1")));
  } catch (const OdError& e) {
    code = e.code();
    text = e.fullDescription();
  }
  ASSERT_TRUE(odDwgInstallPasswordCrypt());
  EXPECT_EQ(code, eTheCryptographyServiceProviderLsUsedToProtectThi);
  EXPECT_NE(dbtest::narrow(text).find("\"Rastova AES-256 wide-block PBKDF2-SHA256\""), std::string::npos)
      << dbtest::narrow(text);
  // The read ends at the provider, without turning to the prompt.
  EXPECT_EQ(host.asked, 0);
}

// The service's own sessions: every buffer comes back from decipherInPlace as it was; two buffers
// that differ in one byte share no key stream; the earlier provider's buffers (AES-256-CTR from a
// zero counter under the key of its own salt) are still deciphered.
TEST_F(DwgPassword, ServiceBuffersRoundTripAndShareNoKeyStream) {
  OdCryptPtr crypt = OdCryptPtr::cast(OdCrypt::desc()->createInstance().get());
  ASSERT_FALSE(crypt.isNull());
  OdSecurityParams params;
  params.password = OdString(OD_T("Geheim-1"));
  odDwgPasswordCryptParams(params);
  ASSERT_TRUE(crypt->beginSession(params));
  // A fixed seed, so each run uses the same bytes.
  std::mt19937 random(7);
  // Sizes on both sides of the 16-byte AES block, the empty buffer, and one of many blocks.
  for (const OdUInt32 size : {0u, 1u, 15u, 16u, 17u, 4096u}) {
    SCOPED_TRACE(size);
    std::vector<OdUInt8> plain(size);
    for (OdUInt8& b : plain) b = static_cast<OdUInt8>(random());
    std::vector<OdUInt8> buffer = plain;
    ASSERT_TRUE(crypt->encipherInPlace(buffer.data(), size));
    // Shorter buffers may come out unchanged without a fault: an empty one always does, and a
    // single byte has one chance in 256.
    if (size >= 16) {
      EXPECT_NE(buffer, plain);
    }
    ASSERT_TRUE(crypt->decipherInPlace(buffer.data(), size));
    EXPECT_EQ(buffer, plain);
  }
  std::vector<OdUInt8> first(4096, 0x20), second = first;
  // The difference sits in the last byte, the hardest place: a cipher working only from front to
  // back would leave the 4095 bytes before it equal.
  second.back() = 0x21;
  ASSERT_TRUE(crypt->encipherInPlace(first.data(), OdUInt32(first.size())));
  ASSERT_TRUE(crypt->encipherInPlace(second.data(), OdUInt32(second.size())));
  int equal = 0;
  for (std::size_t i = 0; i < first.size(); ++i) equal += first[i] == second[i];
  // Unrelated buffers agree in about 4096 / 256 = 16 bytes by chance, and 64 leaves ample room
  // above that. With a shared key stream 4095 would agree.
  EXPECT_LT(equal, 64);

  OdSecurityParams earlier = params;
  // Only the provider's name changes; it alone makes the next session use the earlier scheme.
  earlier.providerName = OdString(OD_T("Rastova AES-256-CTR PBKDF2-SHA256"));
  ASSERT_TRUE(crypt->beginSession(earlier));
  const char salt[] = "Rastova drawing security";
  const char password[] = "Geheim-1";
  uint8_t key[AES256_KEY_SIZE];
  // The key is derived with nettle directly, so the service is checked against an independent
  // result. The lengths leave out the closing zero of each literal; counting it would give another
  // key.
  pbkdf2_hmac_sha256(sizeof(password) - 1, reinterpret_cast<const uint8_t*>(password), 20000, sizeof(salt) - 1,
                     reinterpret_cast<const uint8_t*>(salt), sizeof(key), key);
  aes256_ctx aes;
  aes256_set_encrypt_key(&aes, key);
  // 100 bytes are six AES blocks and 4 bytes, so a last block that is not full is covered.
  std::vector<OdUInt8> plain(100);
  for (OdUInt8& b : plain) b = static_cast<OdUInt8>(random());
  std::vector<OdUInt8> buffer = plain;
  uint8_t counter[AES_BLOCK_SIZE] = {};
  // Enciphers in place, source and destination being the same buffer. The cast is needed because
  // nettle's generic cipher type takes an untyped context.
  ctr_crypt(&aes, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), AES_BLOCK_SIZE, counter, buffer.size(),
            buffer.data(), buffer.data());
  ASSERT_TRUE(crypt->decipherInPlace(buffer.data(), OdUInt32(buffer.size())));
  EXPECT_EQ(buffer, plain);

  // A name that belongs to neither scheme must be refused, not treated as one of them.
  earlier.providerName = OdString(OD_T("Some other provider"));
  EXPECT_FALSE(crypt->beginSession(earlier));
}

// The pages themselves are enciphered: a file whose header no longer says that it is protected
// reads no security record and cannot decipher them; the plain file of the same drawing loads.
TEST_F(DwgPassword, EncipheredPagesNeedTheSecurityRecord) {
  for (const int version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2013}) {
    SCOPED_TRACE(version);
    std::string secret = dbtest::writeDrawingBytes(m_db.get(), 0, version, OdString(OD_T("Geheim-1")));
    // The bytes up to 0x1B are read and changed below, so the file must reach beyond them.
    ASSERT_GT(secret.size(), 0x1Cu);
    EXPECT_EQ(secret[0x18], 1);
    OdStaticRxObject<PromptHost> host;
    host.answers = {"Geheim-1"};
    std::string unmarked = secret;
    // Clears all four bytes of the flags and leaves the rest of the file as written.
    for (int i = 0x18; i < 0x1C; ++i) unmarked[i] = 0;
    // The right password is given and also waits at the prompt, yet neither helps: with the flags
    // gone the read fails at the pages, with a code other than that of a missing password.
    EXPECT_EQ(load(unmarked, host, "Geheim-1"), eHostAppCannotDecryptData);
    EXPECT_EQ(host.asked, 0);
    std::string plain = dbtest::writeDrawingBytes(m_db.get(), 0, version);
    EXPECT_EQ(plain[0x18], 0);
    EXPECT_EQ(load(plain, host, ""), 0);
  }
}

// Damage anywhere in a protected file ends the read with an error of this system or a drawing;
// never anything else.
TEST_F(DwgPassword, DamagedProtectedFilesFailCleanly) {
  for (const int version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(version);
    const std::string secret = dbtest::writeDrawingBytes(m_db.get(), 0, version, OdString(OD_T("Geheim-1")));
    // Seeded anew for each version, so a reported offset can be reproduced.
    std::mt19937 gen(11);
    for (int round = 0; round < 60; ++round) {
      std::string damaged = secret;
      // The first 20 rounds strike between 0x80 and 0x47F, near the start of the file; the other
      // 40 strike anywhere in it.
      const std::size_t at = round < 20 ? 0x80 + gen() % 0x400 : gen() % damaged.size();
      // Up to eight bytes are overwritten, fewer when the damage starts close to the end.
      for (int i = 0; i < 8 && at + i < damaged.size(); ++i) damaged[at + i] = static_cast<char>(gen());
      OdStaticRxObject<PromptHost> host;
      try {
        // The result is ignored, as a code and a loaded drawing are both acceptable. load() has
        // already turned an OdError into a code, so whatever reaches the handler below is a
        // failure.
        load(damaged, host, "Geheim-1");
      } catch (...) {
        ADD_FAILURE() << "damage at " << at;
      }
    }
  }
}

}  // namespace

}  // namespace fileio_dwg_password_test

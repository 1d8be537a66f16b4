// The cache of accepted drawing passwords, its iterator, and the decryption service class that the
// database module registers without a way to create a service.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/OdPwdCache.h"
#include "app/OdPwdCacheImpl.h"
#include "database/core/OdCrypt.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace app_pwd_cache_test {

namespace {

// Passwords are compared, never printed: a failure shows only positions and lengths.
bool same(const OdString& a, const OdString& b) { return a.compareWith(b) == 0; }

std::vector<OdString> walk(OdPwdCache* cache) {
  std::vector<OdString> seen;
  for (OdPwdIteratorPtr it = cache->newIterator(); !it->done(); it->next()) {
    OdString password;
    it->get(password);
    seen.push_back(password);
  }
  return seen;
}

OdPwdCacheImpl* implOf(const OdPwdCachePtr& cache) { return static_cast<OdPwdCacheImpl*>(cache.get()); }

}  // namespace

TEST(PwdCacheTest, NewCacheIsDoneAtOnceAndGetLeavesTheArgument) {
  OdPwdCachePtr cache = OdPwdCache::createObject();
  ASSERT_FALSE(cache.isNull());
  EXPECT_EQ(cache->referenceCount(), 1);
  OdPwdIteratorPtr it = cache->newIterator();
  EXPECT_TRUE(it->done());
  OdString out(OD_T("untouched"));
  it->get(out);
  EXPECT_TRUE(same(out, OdString(OD_T("untouched"))));
  it->next();  // stepping a finished walk keeps it finished
  EXPECT_TRUE(it->done());
}

TEST(PwdCacheTest, PasswordsComeBackInTheOrderAddedWithDuplicates) {
  OdPwdCachePtr cache = OdPwdCache::createObject();
  const OdString entries[] = {OdString(OD_T("FIRST")), OdString(OD_T("SECOND")), OdString(OD_T("FIRST")), OdString(),
                              OdString(OD_T("\u00C9T\u00C9 \u4E2D"))};
  for (const OdString& e : entries) cache->add(e);
  const std::vector<OdString> seen = walk(cache.get());
  ASSERT_EQ(seen.size(), std::size(entries));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(same(seen[i], entries[i])) << "position " << i;
  }

  // After the last one the walk is done and get leaves its argument alone.
  OdPwdIteratorPtr it = cache->newIterator();
  for (std::size_t i = 0; i < std::size(entries); ++i) it->next();
  EXPECT_TRUE(it->done());
  OdString out(OD_T("kept"));
  it->get(out);
  EXPECT_TRUE(same(out, OdString(OD_T("kept"))));
}

TEST(PwdCacheTest, IteratorSeesPasswordsAddedDuringTheWalk) {
  OdPwdCachePtr cache = OdPwdCache::createObject();
  cache->add(OdString(OD_T("A")));
  OdPwdIteratorPtr it = cache->newIterator();
  it->next();
  EXPECT_TRUE(it->done());
  cache->add(OdString(OD_T("B")));
  ASSERT_FALSE(it->done());
  OdString out;
  it->get(out);
  EXPECT_TRUE(same(out, OdString(OD_T("B"))));
}

TEST(PwdCacheTest, IteratorKeepsTheCacheAliveAfterItsOwnerLetsGo) {
  OdPwdCachePtr cache = OdPwdCache::createObject();
  cache->add(OdString(OD_T("ONLY")));
  OdPwdIteratorPtr it = cache->newIterator();
  cache = nullptr;  // the iterator still reads a live list (checked by the sanitizer)
  ASSERT_FALSE(it->done());
  OdString out;
  it->get(out);
  EXPECT_TRUE(same(out, OdString(OD_T("ONLY"))));
}

TEST(PwdCacheTest, CacheSharesNoTextWithItsCallers) {
  OdPwdCachePtr cache = OdPwdCache::createObject();
  OdString given(OD_T("SECRET"));
  cache->add(given);
  const OdString& held = implOf(cache)->passwords()[0];
  EXPECT_NE(held.stringBlock(), given.stringBlock());
  OdString out;
  cache->newIterator()->get(out);
  EXPECT_NE(out.stringBlock(), held.stringBlock());
  // Changing either copy leaves the cached one as it was.
  given.setCharAt(0, OD_T('X'));
  out.setCharAt(0, OD_T('Y'));
  EXPECT_TRUE(same(walk(cache.get()).at(0), OdString(OD_T("SECRET"))));
  EXPECT_EQ(held.stringBlock()->refCount.value(), 1);
}

TEST(PwdCacheTest, WipingZeroesOnlyUnsharedText) {
  OdString alone(OD_T("HUNTER2"), 7);
  const OdChar* units = alone.wideChars();
  const int length = alone.characterCount();
  wipeSecretText(alone);
  EXPECT_EQ(alone.wideChars(), units);  // in place, not a fresh copy
  for (int i = 0; i < length; ++i) {
    EXPECT_EQ(units[i], 0) << "unit " << i;
  }

  // A text that another string also holds is not that string's to wipe.
  OdString first(OD_T("SHARED"), 6);
  OdString second = first;
  wipeSecretText(first);
  EXPECT_TRUE(same(second, OdString(OD_T("SHARED"))));
  EXPECT_TRUE(same(first, OdString(OD_T("SHARED"))));

  OdString empty;
  wipeSecretText(empty);
  EXPECT_TRUE(empty.isEmpty());
}

// The run's cache is shared by a batch's workers: passwords added on some threads while others walk
// it all arrive, each whole.
TEST(PwdCacheTest, WorkersAddAndWalkAtOnce) {
  OdPwdCachePtr cache = OdPwdCache::createObject();
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < kEach; ++i) cache->add(OdString(OD_T("PASSWORD-")) + OdChar(OD_T('A') + t));
    });
    threads.emplace_back([&cache] {
      for (int i = 0; i < kEach; ++i)
        for (const OdString& seen : walk(cache.get())) {
          ASSERT_EQ(seen.getLength(), 10);
        }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(walk(cache.get()).size(), std::size_t(kThreads * kEach));
}

// A decryption service for the tests: it accepts one password.
class FakeCrypt : public OdCrypt {
 public:
  static OdRxObjectPtr construct() { return OdRxObjectImpl<FakeCrypt, OdRxObject>::createObject(); }
  bool opens(const OdString& password) const { return password.compareWith(OD_T("RIGHT")) == 0; }
};

class PwdCacheCryptTest : public DatabaseModuleFixture {
 protected:
  // The reader's order: the cached passwords first, then the prompt until it is declined; an accepted
  // typed password joins the cache. Answers the result the read ends with.
  OdResult openEncrypted(OdPwdCache* cache, std::vector<OdString> typed, int& prompts) {
    OdRxClass* cls = OdCrypt::desc();
    if (!cls) return eHostAppCannotDecryptData;
    OdRxObjectPtr service;
    try {
      service = cls->createInstance();
    } catch (const OdError& e) {
      return e.code();
    }
    if (service.isNull() || !service->supportsInterface(cls)) return eDwgFileIsEncrypted;
    const FakeCrypt* crypt = static_cast<const FakeCrypt*>(service.get());
    for (OdPwdIteratorPtr it = cache->newIterator(); !it->done(); it->next()) {
      OdString password;
      it->get(password);
      if (crypt->opens(password)) return eOk;
    }
    for (std::size_t i = 0; i < typed.size(); ++i) {
      ++prompts;
      if (crypt->opens(typed[i])) {
        cache->add(typed[i]);
        return eOk;
      }
    }
    ++prompts;  // the prompt that was declined
    return eDwgFileIsEncrypted;
  }
};

TEST_F(PwdCacheCryptTest, ClassIsRegisteredWithoutACreationFunction) {
  OdRxClass* cls = OdCrypt::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->className().compareWith(OD_T("OdCrypt")) == 0);
  EXPECT_EQ(cls->parentClass(), OdRxObject::desc());
  try {
    cls->createInstance();
    ADD_FAILURE() << "a service was made";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  // A second registration is refused.
  try {
    OdCrypt::rxInit();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), static_cast<OdResult>(312));
  }
  // As built, an encrypted drawing fails before any password is tried or asked for.
  OdPwdCachePtr cache = OdPwdCache::createObject();
  int prompts = 0;
  EXPECT_EQ(openEncrypted(cache.get(), {OdString(OD_T("RIGHT"))}, prompts), eNotApplicable);
  EXPECT_EQ(prompts, 0);
  EXPECT_TRUE(walk(cache.get()).empty());
}

TEST_F(PwdCacheCryptTest, WithAServiceTheCacheSavesTheSecondPrompt) {
  OdRxClass* cls = OdCrypt::desc();
  ASSERT_NE(cls, nullptr);
  cls->setConstructorFunction(&FakeCrypt::construct);
  OdPwdCachePtr cache = OdPwdCache::createObject();
  const OdString wrong(OD_T("WRONG")), right(OD_T("RIGHT"));

  int prompts = 0;
  EXPECT_EQ(openEncrypted(cache.get(), {wrong, wrong, right}, prompts), eOk);
  EXPECT_EQ(prompts, 3);
  const std::vector<OdString> kept = walk(cache.get());
  ASSERT_EQ(kept.size(), 1u);  // only the accepted one
  EXPECT_TRUE(same(kept[0], right));

  prompts = 0;
  EXPECT_EQ(openEncrypted(cache.get(), {}, prompts), eOk);
  EXPECT_EQ(prompts, 0);

  // A drawing with another password: the cache does not open it and a declined prompt fails it.
  OdPwdCachePtr other = OdPwdCache::createObject();
  other->add(wrong);
  prompts = 0;
  EXPECT_EQ(openEncrypted(other.get(), {}, prompts), eDwgFileIsEncrypted);
  EXPECT_EQ(prompts, 1);
  // Unloading the module at the end of the test retires the class with its creation function.
}

}  // namespace app_pwd_cache_test

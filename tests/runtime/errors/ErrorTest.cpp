/*
 * Checks how an error describes itself, how errors are chained and when their contexts are
 * released. An OdError holds a reference-counted context that supplies the code and the text, and
 * copies of the error share it. Linking a previous error adds a reference to that error's context,
 * and the full description then walks from the newest context to the oldest. A context that counts
 * its own destructions makes the lifetimes visible.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

namespace runtime_error_test {

namespace {

std::u16string text(const OdString& s) { return s.c_str(); }

int g_contextsDestroyed = 0;

// A context that counts its destruction, to see when a chain is let go.
class CountedContext : public OdErrorContext {
 public:
  // Keeps the pointer without copying the text, so the message must outlive the context; the tests
  // pass string literals.
  explicit CountedContext(const char16_t* message) : m_message(message) {}
  ~CountedContext() override { ++g_contextsDestroyed; }
  OdString errorText() const override { return OdString(m_message); }
  OdResult resultCode() const override { return eInvalidInput; }

 private:
  const char16_t* m_message;
};

// The new context ends up with the returned error as its single holder, which is why a reference
// count of 1 is expected later.
OdError countedError(const char16_t* message) {
  return OdError(OdRxObjectImpl<CountedContext, OdErrorContext>::createObject(message));
}

class ErrorTest : public ::testing::Test {
 protected:
  // The counter is global, so each test has to start again from zero.
  void SetUp() override { g_contextsDestroyed = 0; }
};

struct CodeText {
  int code;
  const char16_t* text;
};

TEST_F(ErrorTest, CodeDescribesItselfByItsTableText) {
  const CodeText cases[] = {
      {0, u"No error"},
      {28, u"Invalid index"},
      {312, u"Extended error"},
      {837, u"Modeling operation error:\n%ls"},  // no arguments: the text as it stands
      {838, u"Unknown message (code: 838)"},
      {-1, u"Unknown message (code: -1)"},
      {0x7fffffff, u"Unknown message (code: 2147483647)"},
  };
  for (const CodeText& c : cases) {
    SCOPED_TRACE(c.code);
    // The cast lets numbers without a table text through. Codes above 837 and negative ones get a
    // text that names the number.
    OdError error(static_cast<OdResult>(c.code));
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(text(error.fullDescription()), c.text);
  }
}

TEST_F(ErrorTest, FixedCodeSubclasses) {
  struct Case {
    OdError error;
    int code;
    const char16_t* text;
  };
  // File errors append a colon and the quoted name to the text of their code. An unknown code such
  // as 900 is treated alike, giving the unknown message followed by the name.
  const Case cases[] = {
      {OdError_InvalidIndex(), 28, u"Invalid index"},
      {OdError_InvalidKey(), 38, u"Invalid key"},
      {OdError_InvalidVariantType(), 68, u"Invalid ResBuf"},
      {OdError_FileException(eCanTOpenFile, OdString(OD_T("C:\\a b.dwg"))), 48, u"Can't open file: \"C:\\a b.dwg\""},
      {OdError_FileNotFound(OdString(OD_T("TD_Db.tx"))), 57, u"File not found: \"TD_Db.tx\""},
      {OdError_FileException(static_cast<OdResult>(900), OdString(OD_T("x"))), 900,
       u"Unknown message (code: 900): \"x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(text(c.error.fullDescription()), c.text);
  }
}

TEST_F(ErrorTest, FileNotFoundIsCaughtAsFileException) {
  try {
    throw OdError_FileNotFound(OdString(OD_T("m.tx")));
  } catch (const OdError_FileException& e) {
    EXPECT_EQ(e.code(), eFileNotFound);
  }
}

TEST_F(ErrorTest, ChainListsOlderContextsAfterTheNewest) {
  OdError oldest(eOutOfMemory);
  OdError middle(eInvalidIndex);
  middle.setPreviousError(oldest);
  EXPECT_EQ(text(middle.fullDescription()), u"Invalid index\n Previous error: Out of memory");

  OdError newest = OdError::fromMessage(OdString(OD_T("Command failed")));
  // middle already leads to oldest, so this one link makes a chain of three and the description
  // repeats the prefix for each older error.
  newest.setPreviousError(middle);
  EXPECT_EQ(text(newest.fullDescription()),
            u"Command failed\n Previous error: Invalid index\n Previous error: Out of memory");
  // The older errors still describe only their own part of the chain.
  EXPECT_EQ(text(oldest.fullDescription()), u"Out of memory");
}

TEST_F(ErrorTest, SetPreviousErrorReplacesTheOldLink) {
  OdError error(eInvalidIndex);
  error.setPreviousError(countedError(u"first"));
  EXPECT_EQ(g_contextsDestroyed, 0);  // the chain holds it
  // The chain was the last holder of "first", so replacing the link destroys that context at once,
  // while "second" stays alive through the new link.
  error.setPreviousError(countedError(u"second"));
  EXPECT_EQ(g_contextsDestroyed, 1);
  EXPECT_EQ(text(error.fullDescription()), u"Invalid index\n Previous error: second");
}

TEST_F(ErrorTest, SetPreviousErrorRefusesALoop) {
  OdError a(eInvalidIndex);
  OdError b(eOutOfMemory);
  // Linking an error to itself is the shortest loop and is ignored without an exception. A loop
  // would leave the description without an end and keep the reference counts from reaching zero.
  a.setPreviousError(a);
  EXPECT_EQ(text(a.fullDescription()), u"Invalid index");
  a.setPreviousError(b);
  b.setPreviousError(a);  // b is already a's previous error
  EXPECT_EQ(text(a.fullDescription()), u"Invalid index\n Previous error: Out of memory");
  EXPECT_EQ(text(b.fullDescription()), u"Out of memory");
}

TEST_F(ErrorTest, MessageErrorCarriesCode312AndItsTextAlone) {
  // The message is used word for word, with its trailing line break and without the table text of
  // code 312.
  OdError error = OdError::fromMessage(OdString(OD_T("Can't unload locked modules\n")));
  EXPECT_EQ(error.code(), eExtendedError);
  EXPECT_EQ(text(error.fullDescription()), u"Can't unload locked modules\n");
}

TEST_F(ErrorTest, CopiesShareTheContextUntilTheLastGoes) {
  OdError* first = new OdError(countedError(u"shared"));
  // NOLINTNEXTLINE(rastova-dangling-temporary): the error holds it; the test counts its references.
  OdErrorContext* context = first->context().heldObject();
  EXPECT_EQ(context->referenceCount(), 1);
  OdError copy(*first);
  EXPECT_EQ(copy.context().heldObject(), context);
  EXPECT_EQ(context->referenceCount(), 2);
  delete first;
  EXPECT_EQ(g_contextsDestroyed, 0);
  EXPECT_EQ(text(copy.fullDescription()), u"shared");

  OdError other(eOk);
  other = copy;
  // Deleting first brought the count down to 1, and this assignment raises it to 2 again.
  EXPECT_EQ(context->referenceCount(), 2);
  // Assigning another error releases the reference held by other, which leaves copy as the single
  // holder.
  other = OdError(eInvalidKey);
  copy = other;  // the last holder of the counted context lets it go
  EXPECT_EQ(g_contextsDestroyed, 1);
  EXPECT_EQ(copy.code(), eInvalidKey);
}

TEST_F(ErrorTest, ChainIsReleasedWithItsNewestError) {
  {
    OdError newest = countedError(u"c");
    OdError middle = countedError(u"b");
    middle.setPreviousError(countedError(u"a"));
    // When the block ends middle is destroyed first, but newest still holds its context.
    // Destroying newest then releases c, b and a in turn, so the count reaches 3.
    newest.setPreviousError(middle);
  }
  EXPECT_EQ(g_contextsDestroyed, 3);
}

TEST_F(ErrorTest, RaiseThrowsTheCode) {
  try {
    raiseOdError(eCodepageNotFound);
    FAIL() << "no throw";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eCodepageNotFound);
    EXPECT_EQ(text(e.fullDescription()), u"Codepage not found");
  }
}

TEST_F(ErrorTest, NotThatKindOfClassWithoutDescriptors) {
  // Without descriptors both class names are empty, which explains the two spaces in a row and the
  // space before the full stop.
  OdError_NotThatKindOfClass error(nullptr, nullptr);
  EXPECT_EQ(error.code(), eNotThatKindOfClass);
  EXPECT_EQ(text(error.fullDescription()), u"Object of class  can't be cast to .");
}

}  // namespace

}  // namespace runtime_error_test

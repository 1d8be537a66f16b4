// The text and binary model streams on their own: the exact bytes each value is written as, and how
// tokens, indices and text sections are read back; and the words of flags and enumerations.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "acis/file/AUXEnum.h"
#include "acis/file/AUXLogical.h"
#include "acis/file/AUXStreamBinary.h"
#include "acis/file/AUXStreamText.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"

namespace {

using ACIS::AUXStreamIn;
using ACIS::AUXStreamOut;

// Writing leaves the position at the end of the stream, so it is moved back to the start before
// reading. An empty stream skips the read and gives an empty string.
std::string bytesOf(OdMemoryStream& stream) {
  std::string bytes(static_cast<size_t>(stream.streamLength()), '\0');
  stream.seekTo(0, OdStreamBuf::kSeekFromStart);
  if (!bytes.empty()) stream.readBytes(&bytes[0], static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// The inner block ends the life of the writer and its buffer before the bytes are collected, so
// whatever they still do on destruction has happened by then. The memory stream is held outside
// the block because it must outlive both.
std::string written(bool binary, int32_t version, const std::function<void(AUXStreamOut&)>& write) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  {
    ACIS::AUXStreamBufODOutImpl buffer(stream.get());
    if (binary) {
      ACIS::AUXStreamOutBinaryOD out(&buffer, version);
      write(out);
    } else {
      ACIS::AUXStreamOutTextOD out(&buffer, version);
      write(out);
    }
  }
  return bytesOf(*stream);
}

std::string text(int32_t version, const std::function<void(AUXStreamOut&)>& write) {
  return written(false, version, write);
}
std::string binary(int32_t version, const std::function<void(AUXStreamOut&)>& write) {
  return written(true, version, write);
}

// Runs the reads over the bytes; the position reached afterwards.
int64_t readBack(bool binaryForm, int32_t version, std::string bytes, const std::function<void(AUXStreamIn&)>& read) {
  // The string is taken by value, which gives a writable pointer to its first character and keeps
  // the storage alive until every reader below is gone. For an empty string the pointer is that of
  // the terminator, with length zero.
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(&bytes[0], bytes.size());
  ACIS::AUXStreamBufODInImpl buffer(stream.get());
  buffer.setBinary(binaryForm);
  if (binaryForm) {
    // The binary reader gets its version through setVersion, which has to come before the first
    // read; the text reader takes it in its constructor.
    ACIS::AUXStreamInBinaryOD in(&buffer);
    in.setVersion(version);
    read(in);
    return in.position();
  }
  ACIS::AUXStreamInTextOD in(&buffer, version);
  read(in);
  return in.position();
}

std::string hex(const std::string& bytes) {
  std::string out;
  char cell[4];
  for (unsigned char c : bytes) {
    // A cell holds two digits, a space and the terminator. The unsigned type matters: a byte F0
    // held in a signed char would be widened to FFFFFFF0 and cut to "FFF".
    std::snprintf(cell, sizeof cell, "%02X ", c);
    out += cell;
  }
  // Without the last space, n bytes give 3n - 1 characters, which the length check on the long
  // string relies on.
  if (!out.empty()) out.pop_back();
  return out;
}

// Every token is followed by one space, and the version decides its form. A logical is a digit at
// 106 and a word at 200, an enumeration turns from digit to word between 105 and 106, and a string
// length carries its '@' at 700 but not at 400.
TEST(TextModelStream, NumbersWordsAndStringsByVersion) {
  struct Case {
    const char* what;
    int32_t version;
    std::function<void(AUXStreamOut&)> write;
    const char* expected;
  } cases[] = {
      {"integral double", 700, [](AUXStreamOut& o) { o.writeDouble(1.0); }, "1 "},
      {"fraction", 700, [](AUXStreamOut& o) { o.writeDouble(0.1); }, "0.10000000000000001 "},
      {"small", 700, [](AUXStreamOut& o) { o.writeDouble(1e-6); }, "9.9999999999999995e-07 "},
      {"large integral", 700, [](AUXStreamOut& o) { o.writeDouble(2.5e7); }, "25000000 "},
      {"logical 106", 106, [](AUXStreamOut& o) { o.writeLogical(ACIS::AUXLogicalReverse(true)); }, "1 "},
      {"logical 200", 200, [](AUXStreamOut& o) { o.writeLogical(ACIS::AUXLogicalReverse(true)); }, "reversed "},
      {"enum 105", 105, [](AUXStreamOut& o) { o.writeEnum(ACIS::Enum::Bs_Form(2)); }, "2 "},
      {"enum 106", 106, [](AUXStreamOut& o) { o.writeEnum(ACIS::Enum::Bs_Form(2)); }, "periodic "},
      {"string 400", 400, [](AUXStreamOut& o) { o.writeCountedString("ACIS 4.00 NT"); }, "12 ACIS 4.00 NT "},
      {"string 700", 700, [](AUXStreamOut& o) { o.writeCountedString("ACIS 7.00 NT"); }, "@12 ACIS 7.00 NT "},
      {"pointer", 700, [](AUXStreamOut& o) { o.writePointer(ACIS::AUXPointer::unresolved(7)); }, "$7 "},
      {"indent", 700,
       [](AUXStreamOut& o) {
         // Two blocks are open when the line is broken, so two tabs follow the line end.
         o.openBlock();
         o.openBlock();
         o.newLineIndent();
       },
       "{ { \r\n\t\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.version, c.write), c.expected) << c.what;
}

TEST(TextModelStream, CountedStringsReadWithOrWithoutTheMark) {
  // Both forms are read at version 700, so it is the mark in the data and not the version that
  // tells them apart. The count of 12 covers the blanks inside "ACIS 7.00 NT", and the word after
  // it must stay out of the value.
  for (const char* source : {"@12 ACIS 7.00 NT rest", "12 ACIS 7.00 NT rest"}) {
    std::string value;
    readBack(false, 700, source, [&](AUXStreamIn& in) { in.readCountedString(value); });
    EXPECT_EQ(value, "ACIS 7.00 NT") << source;
  }
  // A length beyond the data is refused before anything is allocated.
  EXPECT_THROW(readBack(false, 700, "@2000000000 abc",
                        [](AUXStreamIn& in) {
                          // The length still fits a signed 32-bit integer, whose limit is
                          // 2147483647, so its range alone is no ground for refusing it.
                          std::string value;
                          in.readCountedString(value);
                        }),
               ACIS::ABException);
}

TEST(TextModelStream, RecordIndexIsReadOnlyWhenPresent) {
  int32_t index = 0;
  std::string name;
  readBack(false, 700, "-12 body $1", [&](AUXStreamIn& in) {
    // The index stands in the text as a negative number, so "-12" is reported as 12.
    in.readRecordIndex(index);
    in.readTypeName(name);
  });
  EXPECT_EQ(index, 12);
  EXPECT_EQ(name, "body");
  // The variable still holds 12 here, so the -1 expected below shows that a missing index is
  // stored as such and not merely skipped. The name must then still be there to read.
  readBack(false, 700, "body $1", [&](AUXStreamIn& in) {
    in.readRecordIndex(index);
    in.readTypeName(name);
  });
  EXPECT_EQ(index, -1);
  EXPECT_EQ(name, "body");
}

TEST(TextModelStream, RawTokensStopBeforeTheRecordEnd) {
  ACIS::RawTokenList tokens;
  char next = 0;
  const std::string source = "$5 @3 abc 1 2.5 forward # after";
  readBack(false, 700, source, [&](AUXStreamIn& in) {
    in.readRawTokens(tokens);
    // One byte taken straight from the buffer shows where the token reader stopped: the blank
    // before '#' is consumed, the mark itself is not.
    in.buffer()->readBytes(&next, 1);
  });
  ASSERT_EQ(tokens.size(), 5u);
  // The types are the same numbers as the binary tags: 12 is the 0C of a pointer and 7 the 07 of a
  // short string. The '$' and the "@3" length are dropped from the text, and the plain words and
  // numbers that remain share type 18.
  EXPECT_EQ(tokens[0].type, 12);
  EXPECT_EQ(tokens[0].text, "5");
  EXPECT_EQ(tokens[1].type, 7);
  EXPECT_EQ(tokens[1].text, "abc");
  for (size_t i = 2; i < tokens.size(); ++i) EXPECT_EQ(tokens[i].type, 18) << i;
  EXPECT_EQ(tokens[4].text, "forward");
  EXPECT_EQ(next, '#');
}

// Each value is a tag byte followed by its payload, low byte first, so 5 becomes 05 00 00 00. A
// logical has no payload: the tag itself says true or false.
TEST(BinaryModelStream, TagsAndPayloads) {
  struct Case {
    const char* what;
    std::function<void(AUXStreamOut&)> write;
    const char* expected;
  } cases[] = {
      {"long", [](AUXStreamOut& o) { o.writeLong(5); }, "04 05 00 00 00"},
      {"true", [](AUXStreamOut& o) { o.writeLogical(ACIS::AUXLogicalTF(true)); }, "0A"},
      {"false", [](AUXStreamOut& o) { o.writeLogical(ACIS::AUXLogicalTF(false)); }, "0B"},
      {"pointer", [](AUXStreamOut& o) { o.writePointer(ACIS::AUXPointer::unresolved(3)); }, "0C 03 00 00 00"},
      {"short string", [](AUXStreamOut& o) { o.writeCountedString("ab"); }, "07 02 61 62"},
      {"double", [](AUXStreamOut& o) { o.writeDouble(1.0); }, "06 00 00 00 00 00 00 F0 3F"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(binary(700, c.write)), c.expected) << c.what;

  const std::string longText = hex(binary(700, [](AUXStreamOut& o) { o.writeCountedString(std::string(300, 'x')); }));
  // A length of 300 does not fit in one byte, so the tag changes from 07 to 08 and the length
  // takes two bytes: 300 is 012C, stored as 2C 01.
  EXPECT_EQ(longText.substr(0, 8), "08 2C 01");
  // Three leading bytes and 300 characters make 303 bytes, hence 908 characters of hex.
  EXPECT_EQ(longText.size(), 3u * (3 + 300) - 1);
}

TEST(BinaryModelStream, ReadsTagsTextSectionsAndNames) {
  ACIS::AUXLogicalTF flag;
  // The explicit size keeps the zero bytes, at which a plain C string would end. A logical is also
  // accepted as a long, here 1 for true.
  readBack(true, 700, std::string("\x04\x01\x00\x00\x00", 5), [&](AUXStreamIn& in) { in.readLogical(flag); });
  EXPECT_TRUE(flag);

  // A text section of six bytes stands for the position; after it the stream is binary again.
  OdGePoint3d p;
  int32_t after = 0;
  const std::string section =
      std::string("\x12\x06\x00\x00\x00", 5) + "1 2 3 " + std::string("\x04\x09\x00\x00\x00", 5);
  readBack(true, 700, section, [&](AUXStreamIn& in) {
    in.readPosition(p);
    in.readLong(after);
  });
  EXPECT_EQ(p, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(after, 9);

  std::string name;
  // The 0E part is a prefix and the 0D part ends the name; the reader joins them with a hyphen.
  // The literal is split before "edge" because its first letters are hex digits and would be taken
  // into the escape.
  readBack(true, 700,
           std::string("\x0E\x05tedge\x0D\x04"
                       "edge",
                       13),
           [&](AUXStreamIn& in) { in.readTypeName(name); });
  EXPECT_EQ(name, "tedge-edge");

  // The bytes are positive infinity, which the reader turns into zero. Starting from 5 shows that
  // the zero was really stored.
  double x = 5;
  readBack(true, 700, std::string("\x06\x00\x00\x00\x00\x00\x00\xF0\x7F", 9),
           [&](AUXStreamIn& in) { in.readDouble(x); });
  EXPECT_EQ(x, 0.0);
}

TEST(BinaryModelStream, WrittenValuesReadBack) {
  const std::string bytes = binary(700, [](AUXStreamOut& o) {
    o.writeDouble(-2.75);
    o.writePosition(OdGePoint3d(1, -2, 3.5));
    // 70000 is above 65535, so this length fits neither the one-byte nor the two-byte form.
    o.writeCountedString(std::string(70000, 'q'));
    o.beginTextSection();
    o.writeLong(42);
    o.endTextSection();
    o.writeLong(-7);
  });
  double x = 0;
  OdGePoint3d p;
  std::string s;
  int32_t inText = 0, afterText = 0;
  // The reads follow the order of the writes, but none of them announces the text section: the
  // reader has to enter it for 42 and leave it for -7 by itself.
  readBack(true, 700, bytes, [&](AUXStreamIn& in) {
    in.readDouble(x);
    in.readPosition(p);
    in.readCountedString(s);
    in.readLong(inText);
    in.readLong(afterText);
  });
  EXPECT_EQ(x, -2.75);
  EXPECT_EQ(p, OdGePoint3d(1, -2, 3.5));
  EXPECT_EQ(s.size(), 70000u);
  EXPECT_EQ(inText, 42);
  EXPECT_EQ(afterText, -7);
}

TEST(BinaryModelStream, TruncatedOrWrongTagsAreRefused) {
  // Sizes are given explicitly because of the zero bytes. The false lengths are 9 with three
  // characters present, 7FFFFFFF with three, and 240 with none.
  const std::string cases[] = {
      std::string("\x04\x01\x00", 3),  // a long cut short
      std::string("\x06\x00\x00", 3),  // a double cut short
      std::string("\x07\x09"
                  "abc",
                  5),  // a string longer than the data
      std::string("\x12\xFF\xFF\xFF\x7F"
                  "1 2",
                  8),  // a text section longer than the data
      std::string("\x0E\xF0", 2),  // a name longer than the data
      std::string("", 0),  // nothing at all
  };
  // Either the stream refuses the value or the data underneath reports its end.
  for (const std::string& bytes : cases) {
    EXPECT_ANY_THROW(readBack(true, 700, bytes, [](AUXStreamIn& in) {
      OdGePoint3d p;
      std::string s;
      in.readCountedString(s);
      in.readPosition(p);
    })) << hex(bytes);
  }
}

TEST(ModelWords, LogicalsParseTheirWordsAndDigits) {
  struct Case {
    ACIS::AUXLogical* logical;
    const char* word;
    bool accepted;
    bool value;
  };
  // One object serves three rows, so their order counts: "DOUBLE" sets it, "0" clears it, and the
  // refused "yes" must leave it cleared.
  ACIS::AUXLogicalSided sided;
  ACIS::AUXLogicalVDir vdir(true);
  ACIS::AUXLogicalVDir vdirWords(true);
  ACIS::AUXLogicalTF tf;
  const Case cases[] = {
      {&sided, "DOUBLE", true, true},        {&sided, "0", true, false},
      {&sided, "yes", false, false},         {&vdir, "forward", true, false},
      {&vdirWords, "reverse_v", true, true}, {&tf, "t", true, true},
  };
  for (const Case& c : cases) {
    // The value is taken before parsing because a refused word must not change it.
    const bool before = c.logical->value();
    EXPECT_EQ(c.logical->parse(c.word), c.accepted) << c.word;
    EXPECT_EQ(c.logical->value(), c.accepted ? c.value : before) << c.word;
  }
}

// Case is ignored, and a number counts only in its plain form: "2" is accepted, "02" is not.
// Numbers outside the enumeration, here 4 and -1, are refused too.
TEST(ModelWords, EnumerationsParseWordsAndPlainNumbers) {
  struct Case {
    const char* word;
    bool accepted;
    int32_t value;
  } forms[] = {{"Periodic", true, 2}, {"2", true, 2}, {"02", false, 0}, {"4", false, 0}, {"-1", false, 0}};
  for (const Case& c : forms) {
    ACIS::Enum::Bs_Form form;
    EXPECT_EQ(form.parse(c.word), c.accepted) << c.word;
    if (c.accepted) {
      EXPECT_EQ(form.value(), c.value) << c.word;
    }
  }
  ACIS::Enum::RadiusCount radii;
  // Two words lead to the value 0, but only one is written back: "one_radius" comes out as
  // "single_radius". The values need not start at zero, as "no_radius" is -1.
  ASSERT_TRUE(radii.parse("one_radius"));
  EXPECT_EQ(radii.value(), 0);
  EXPECT_STREQ(radii.word(), "single_radius");
  ASSERT_TRUE(radii.parse("no_radius"));
  EXPECT_EQ(radii.value(), -1);

  ACIS::Enum::Unknown unknown;
  // An enumeration without a word for its value gives the number as its word.
  unknown.setValue(7);
  EXPECT_STREQ(unknown.word(), "7");

  // A stream refuses a word that its enumeration does not know.
  EXPECT_THROW(readBack(false, 700, "sideways",
                        [](AUXStreamIn& in) {
                          ACIS::Enum::Bs_Form form;
                          in.readEnum(form);
                        }),
               ACIS::ABException);
}

}  // namespace

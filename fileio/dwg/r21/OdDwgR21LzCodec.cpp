/*
 * Compresses and expands byte blocks as alternating literal runs and copies of earlier output. The
 * last control byte of a copy holds in its low three bits the number of literals that follow it,
 * up to 7; longer runs have a length code of their own. Literal bytes are stored in a permuted
 * order, which storeR21Literals applies and copyR21Literals undoes. While compressing, findMatch
 * leaves its result in m_matchLength and m_matchDistance, and the two write methods append to the
 * vector that m_output points at, so one codec object can run one compression at a time.
 */
#include "fileio/dwg/r21/OdDwgR21LzCodec.h"

#include <cstring>

#include "runtime/errors/OdError.h"

namespace {

// kLiteralOrder[R - 1][i]: the stored position of output byte i of an R-byte remainder.
constexpr OdUInt8 kLiteralOrder[31][31] = {
    {0},
    {1, 0},
    {2, 1, 0},
    {0, 1, 2, 3},
    {4, 0, 1, 2, 3},
    {5, 1, 2, 3, 4, 0},
    {6, 5, 1, 2, 3, 4, 0},
    {0, 1, 2, 3, 4, 5, 6, 7},
    {8, 0, 1, 2, 3, 4, 5, 6, 7},
    {9, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {10, 9, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7},
    {12, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7},
    {13, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {14, 13, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {9, 10, 11, 12, 13, 14, 15, 16, 8, 0, 1, 2, 3, 4, 5, 6, 7},
    {17, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {18, 17, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {20, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {21, 20, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {22, 21, 20, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {17, 18, 19, 20, 21, 22, 23, 24, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {25, 17, 18, 19, 20, 21, 22, 23, 24, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {26, 25, 17, 18, 19, 20, 21, 22, 23, 24, 16, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {24, 25, 26, 27, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {28, 24, 25, 26, 27, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {29, 28, 24, 25, 26, 27, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7},
    {30, 26, 27, 28, 29, 18, 19, 20, 21, 22, 23, 24, 25, 10, 11, 12, 13, 14, 15, 16, 17, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0},
};
constexpr OdUInt64 kBuckets = 1u << 17;
// The longest length the 0x28 opcode form can hold: 256 + 7 + 0x7F8 + 0xF800.
constexpr OdUInt64 kMaxMatch = 0x100FF;

[[noreturn]] void r21InvalidInput() { raiseOdError(eInvalidInput); }

inline void copyGroup32(OdUInt8* d, const OdUInt8* s) {
  std::memcpy(d, s + 24, 8);
  std::memcpy(d + 8, s + 16, 8);
  std::memcpy(d + 16, s + 8, 8);
  std::memcpy(d + 24, s, 8);
}

}  // namespace

void copyR21Literals(OdUInt8* destination, const OdUInt8* source, OdUInt64 count) {
  while (count >= 32) {
    copyGroup32(destination, source);
    destination += 32;
    source += 32;
    count -= 32;
  }
  if (count) {
    const OdUInt8* order = kLiteralOrder[count - 1];
    // For a count of 3, stored bytes c b a come out as a b c; a count of 4 is copied straight.
    for (OdUInt64 i = 0; i < count; ++i) destination[i] = source[order[i]];
  }
}

void storeR21Literals(OdUInt8* destination, const OdUInt8* source, OdUInt64 count) {
  while (count >= 32) {
    copyGroup32(destination, source);  // the group order is its own inverse
    destination += 32;
    source += 32;
    count -= 32;
  }
  if (count) {
    const OdUInt8* order = kLiteralOrder[count - 1];
    for (OdUInt64 i = 0; i < count; ++i) destination[order[i]] = source[i];
  }
}

OdDwgR21LzCodec::OdDwgR21LzCodec() = default;

OdUInt64 OdDwgR21LzCodec::decompressR21Data(const OdUInt8* input, OdUInt64 inputSize, OdUInt8* output,
                                            OdUInt64 capacity) {
  if (!inputSize) return 0;
  const OdUInt8* p = input;
  const OdUInt8* const end = input + inputSize;
  OdUInt8* o = output;
  OdUInt8* const outEnd = output + capacity;

  // Literal runs: copied after checking both ends.
  auto literals = [&](OdUInt64 count) {
    if (count > OdUInt64(end - p) || count > OdUInt64(outEnd - o)) r21InvalidInput();
    copyR21Literals(o, p, count);
    p += count;
    o += count;
  };
  auto need = [&](OdUInt64 count) {
    if (OdUInt64(end - p) < count) r21InvalidInput();
  };

  OdUInt64 litCount = 0;
  // A stream that starts with 1 to 7 literals has no copy before them to carry the count, so a
  // four-byte prefix does: 20 00 00 03 announces three.
  if ((*p >> 4) == 2) {
    need(4);
    litCount = p[3] & 7;
    p += 4;
  }
  // litCount is the literal count carried by the last control byte (or the header).
  for (;;) {
    OdUInt32 op;
    // What a byte below 0x10 means depends on this branch. After literals the next byte is taken
    // as a copy opcode; without them it is a literal length, and 0xF0 to 0xFF stand for the copy
    // opcodes 0x00 to 0x0F.
    if (litCount) {
      literals(litCount);
      if (p == end) break;
      op = *p++;
    } else {
      if (p == end) break;
      const OdUInt8 b = *p++;
      if (b < 0x10) {
        // 0x05 means 13 literals and 0F 0A means 33. With FF as the second byte the count is 278
        // plus 16-bit words, and a word of 0xFFFF says that another follows.
        OdUInt64 count = OdUInt64(b) + 8;
        if (b == 0x0F) {
          need(1);
          const OdUInt8 extra = *p++;
          count += extra;
          if (extra == 0xFF) {
            OdUInt32 word;
            do {
              need(2);
              word = OdUInt32(p[0]) | (OdUInt32(p[1]) << 8);
              p += 2;
              count += word;
            } while (word == 0xFFFF);
          }
        }
        literals(count);
        if (p == end) break;
        op = *p++;
      } else {
        op = b >= 0xF0 ? OdUInt32(b & 0x0F) : OdUInt32(b);
      }
    }

    OdUInt64 length;
    OdUInt64 offset;
    OdUInt8 control;
    // Length 19 to 50, offset 1 to 4096. Opcode 0x02 with bytes 10 8B gives length 2 + 19 + 16 =
    // 37, offset 16 + 256 + 1 = 273 and 3 literals to follow.
    if (op < 0x10) {
      need(2);
      control = p[1];
      length = (op & 15) + 19 + ((control & 0x80) ? 16 : 0);
      offset = p[0] + (OdUInt64(control & 0x78) << 5) + 1;
      p += 2;
    } else if (op < 0x20) {
      // Length 3 to 18, offset 1 to 8192.
      need(2);
      control = p[1];
      length = (op & 15) + 3;
      offset = p[0] + (OdUInt64(control & 0xF8) << 5) + 1;
      p += 2;
    } else if (op < 0x28) {
      // Length up to 255 and a 16-bit offset stored without the minus one of the other forms, so 0
      // can occur here and is refused below.
      need(3);
      control = p[2];
      length = (op & 7) + (control & 0xF8);
      offset = p[0] + (OdUInt64(p[1]) << 8);
      p += 3;
    } else if (op < 0x30) {
      // Length 256 to 65791, offset 1 to 65536.
      need(4);
      control = p[3];
      length = (op & 7) + (OdUInt64(p[2]) << 3) + (OdUInt64(control & 0xF8) << 8) + 256;
      offset = p[0] + (OdUInt64(p[1]) << 8) + 1;
      p += 4;
    } else {
      // Length 3 to 15, offset 1 to 512. Length 15 is reached only after literals, since 0xF0 and
      // above are remapped otherwise.
      need(1);
      control = p[0];
      length = op >> 4;
      offset = (op & 15) + (OdUInt64(control & 0xF8) << 1) + 1;
      p += 1;
    }
    if (length > OdUInt64(outEnd - o) || offset == 0 || offset > OdUInt64(o - output)) r21InvalidInput();
    const OdUInt8* from = o - offset;
    if (length < offset) {
      std::memcpy(o, from, size_t(length));
      o += length;
    } else {
      // A copy that overlaps itself repeats the last offset bytes: copy the repeated span from its
      // start, doubling each time, so every block copy reads bytes already written.
      while (length) {
        // With offset 3 and length 10 the pieces are 3, 6 and 1 bytes.
        const OdUInt64 span = OdUInt64(o - from);
        const OdUInt64 n = span < length ? span : length;
        std::memcpy(o, from, size_t(n));
        o += n;
        length -= n;
      }
    }
    litCount = control & 7;
  }
  return OdUInt64(o - output);
}

int OdDwgR21LzCodec::findMatch(const OdUInt8* input, OdUInt64 position, OdUInt64 inputSize) {
  const OdUInt8* p = input + position;
  // Reads three bytes, so at least three must remain at position; both calls in compressR21Data
  // see to that. Only the low bit of the third byte enters the index, hence the full comparison
  // below.
  OdUInt32* bucket = &m_table[4 * (OdUInt64(p[0]) | (OdUInt64(p[1]) << 8) | (OdUInt64(p[2] & 1) << 16))];
  m_matchLength = 0;
  m_matchDistance = 0;
  const OdUInt64 limit = inputSize - position < kMaxMatch ? inputSize - position : kMaxMatch;
  int slot = 0;
  for (; slot < 4 && m_matchLength <= 15; ++slot) {
    // Entries hold position + 1, so 0 marks a free slot. Slots fill from the front, so the first
    // free one ends the search.
    if (!bucket[slot]) break;
    const OdUInt64 candidate = bucket[slot] - 1;
    const OdUInt8* c = input + candidate;
    const OdUInt64 distance = position - candidate;
    if (c[0] != p[0] || c[1] != p[1] || c[2] != p[2] || distance > 0xFFFF) continue;
    // Beyond distance 8192 a copy takes at least four bytes, so a three-byte match would gain
    // nothing.
    if (distance >= 0x2001 && (limit < 4 || c[3] != p[3])) continue;
    OdUInt64 length = 3;
    while (length < limit && c[length] == p[length]) ++length;
    if (length > m_matchLength) {
      m_matchLength = length;
      m_matchDistance = distance;
    }
  }
  const OdUInt32 entry = OdUInt32(position + 1);
  // After a match or a full bucket the new position goes in front and the last slot is dropped;
  // otherwise it takes the first free slot.
  if (m_matchLength || slot == 4) {
    bucket[3] = bucket[2];
    bucket[2] = bucket[1];
    bucket[1] = bucket[0];
    bucket[0] = entry;
  } else {
    bucket[slot < 4 ? slot : 3] = entry;
  }
  return m_matchLength != 0;
}

void OdDwgR21LzCodec::writeLiteralLength(OdUInt64 count) {
  std::vector<OdUInt8>& out = *m_output;
  if (count <= 7) {
    if (out.empty()) {
      for (const OdUInt8 byte : {OdUInt8(0x20), OdUInt8(0x00), OdUInt8(0x00), OdUInt8(count)}) out.push_back(byte);
    } else {
      out.back() = OdUInt8(out.back() | count);
    }
  } else if (count <= 22) {
    out.push_back(OdUInt8(count - 8));
  } else if (count <= 277) {
    out.push_back(0x0F);
    out.push_back(OdUInt8(count - 23));
  } else {
    out.push_back(0x0F);
    out.push_back(0xFF);
    OdUInt64 rest = count - 278;
    // The test includes 0xFFFF itself because the reader takes that word as a sign to go on: a
    // rest of 65535 is written as FF FF 00 00.
    while (rest >= 0xFFFF) {
      out.push_back(0xFF);
      out.push_back(0xFF);
      rest -= 0xFFFF;
    }
    out.push_back(OdUInt8(rest & 0xFF));
    out.push_back(OdUInt8(rest >> 8));
  }
}

void OdDwgR21LzCodec::writeCopy(OdUInt64 length, OdUInt64 distance, bool afterLiterals) {
  std::vector<OdUInt8>& out = *m_output;
  const OdUInt64 d1 = distance - 1;
  // Length 15 gives an opcode of 0xF0 or more, which the reader takes for another form unless
  // literals came before. Length 5 at distance 100 gives 53 30.
  if ((length <= 14 || (length == 15 && afterLiterals)) && distance <= 512) {
    out.push_back(OdUInt8((d1 & 15) + length * 16));
    out.push_back(OdUInt8((d1 >> 1) & 0xF8));
  } else if (length <= 18 && distance <= 8192) {
    out.push_back(OdUInt8(0x10 + (length - 3)));
    out.push_back(OdUInt8(d1 & 0xFF));
    out.push_back(OdUInt8((d1 >> 5) & 0xF8));
  } else if (length > 50 || distance > 4096) {
    if (length >= 256) {
      const OdUInt64 m = length - 256;
      out.push_back(OdUInt8(0x28 + (length & 7)));
      out.push_back(OdUInt8(d1 & 0xFF));
      out.push_back(OdUInt8(d1 >> 8));
      out.push_back(OdUInt8((m >> 3) & 0xFF));
      out.push_back(OdUInt8((m >> 8) & 0xF8));
    } else {
      out.push_back(OdUInt8(0x20 + (length & 7)));
      out.push_back(OdUInt8(distance & 0xFF));
      out.push_back(OdUInt8(distance >> 8));
      out.push_back(OdUInt8(length & 0xF8));
    }
  } else {
    // Lengths 19 to 50 arrive here. The low nibble holds (length - 19) mod 16 and the top bit of
    // the last byte adds 16: length 37 gives nibble 2 with the bit set.
    out.push_back(afterLiterals ? OdUInt8((length - 3) & 15) : OdUInt8((length - 3) | 0xF0));
    out.push_back(OdUInt8(d1 & 0xFF));
    out.push_back(OdUInt8(((d1 >> 5) & 0x78) + (((length + 13) & 0x10) ? 0x80 : 0)));
  }
}

void OdDwgR21LzCodec::compressR21Data(const OdUInt8* input, OdUInt64 inputSize, std::vector<OdUInt8>& output) {
  output.clear();
  m_output = &output;
  m_table.assign(4 * kBuckets, 0);
  if (inputSize > 0xFFFFFFFEu) r21InvalidInput();  // positions are kept in 32 bits
  OdUInt64 current = 0;
  OdUInt64 pending = 0;
  if (inputSize >= 3) {
    findMatch(input, 0, inputSize);  // enters position 0; nothing earlier to match
    current = 1;
    pending = 1;
  }
  while (current + 3 <= inputSize) {
    if (findMatch(input, current, inputSize)) {
      const bool afterLiterals = pending != 0;
      if (pending) {
        writeLiteralLength(pending);
        const size_t at = output.size();
        output.resize(at + pending);
        storeR21Literals(output.data() + at, input + current - pending, pending);
      }
      writeCopy(m_matchLength, m_matchDistance, afterLiterals);
      current += m_matchLength;
      pending = 0;
    } else {
      ++current;
      ++pending;
    }
  }
  // The last bytes, fewer than three, cannot start a match and join the pending literals. A
  // two-byte input becomes 20 00 00 02 and its bytes swapped; an empty one gives empty output.
  pending += inputSize - current;
  if (pending) {
    writeLiteralLength(pending);
    const size_t at = output.size();
    output.resize(at + pending);
    storeR21Literals(output.data() + at, input + inputSize - pending, pending);
  }
  m_output = nullptr;
}

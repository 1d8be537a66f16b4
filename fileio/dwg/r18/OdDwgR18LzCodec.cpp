// LZ codec of the paged DWG container.
#include "fileio/dwg/r18/OdDwgR18LzCodec.h"

#include <cstring>

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr OdUInt32 kTableSize = 0x8000;
constexpr OdUInt32 kShortMaxOffset = 0x400;
constexpr OdUInt32 kMidMaxOffset = 0x4000;
constexpr OdUInt32 kFarMaxOffset = 0xBFFF;
// Matches are not searched for in the last bytes of the input; they always end as literals.
constexpr OdUInt32 kTailLiterals = 19;

[[noreturn]] void invalidInput() { throw OdError(eInvalidInput); }

// Output cursor with room checked before every write (the encoder's output bound is computed up
// front, so this only guards against a wrong bound).
struct Writer {
  OdUInt8* p;
  OdUInt8* end;
  void put(OdUInt8 b) {
    if (p == end) invalidInput();
    *p++ = b;
  }
  void put(const OdUInt8* bytes, OdUInt32 n) {
    if (static_cast<size_t>(end - p) < n) invalidInput();
    std::memcpy(p, bytes, n);
    p += n;
  }
  // A length beyond the field of its opcode: 255 per zero byte, then the rest.
  void extension(OdUInt32 value) {
    if (value < 256) {
      put(static_cast<OdUInt8>(value));
      return;
    }
    OdUInt32 zeros = (value - 256) / 255 + 1;
    while (zeros--) put(0);
    put(static_cast<OdUInt8>((value - 256) % 255 + 1));
  }
};

// The count of a long length field (after its zero-valued opcode field): 255 per zero byte, then
// the first non-zero byte. Bounded by the input.
inline size_t readExtension(const OdUInt8*& ip, const OdUInt8* ie) {
  size_t value = 0;
  for (;;) {
    if (ip == ie) invalidInput();
    const OdUInt8 b = *ip++;
    if (b != 0) return value + b;
    value += 255;
  }
}

inline void copyLiterals(const OdUInt8*& ip, const OdUInt8* ie, OdUInt8*& op, const OdUInt8* oe, size_t n) {
  if (static_cast<size_t>(ie - ip) < n || static_cast<size_t>(oe - op) < n) invalidInput();
  std::memcpy(op, ip, n);
  ip += n;
  op += n;
}

}  // namespace

OdDwgR18LzCodec::OdDwgR18LzCodec() {
  m_table = static_cast<OdUInt32*>(allocateMemory(kTableSize * sizeof(OdUInt32)));
  if (!m_table) throwFailedAllocation();
}

OdDwgR18LzCodec::~OdDwgR18LzCodec() { freeMemory(m_table); }

OdUInt64 OdDwgR18LzCodec::maxExpandedSize(OdUInt64 inputSize) {
  // The longest copy per input byte is 255 (a zero extension byte); a copy instruction of four
  // bytes gives at most 288.
  return inputSize * 255 + 288;
}

OdUInt32 OdDwgR18LzCodec::decompressR18Data(const OdUInt8* input, OdUInt32 inputSize, OdUInt8* output,
                                            OdUInt32 capacity) {
  const OdUInt8* ip = input;
  const OdUInt8* const ie = input + inputSize;
  OdUInt8* op = output;
  OdUInt8* const oe = output + capacity;
  unsigned literalCount = 0;  // low two bits of the last control byte

  while (ip < ie) {
    if (literalCount != 0) {
      copyLiterals(ip, ie, op, oe, literalCount);
    } else if (*ip < 0x10) {
      const OdUInt8 prefix = *ip++;
      const size_t n = (prefix != 0 ? prefix : 15 + readExtension(ip, ie)) + 3;
      copyLiterals(ip, ie, op, oe, n);
    }
    if (ip == ie) break;  // the stream may end after a literal run

    const OdUInt8 opcode = *ip++;
    size_t length;
    size_t offset;
    if (opcode >= 0x40) {
      if (ip == ie) invalidInput();
      const OdUInt8 b1 = *ip++;
      length = (opcode >> 4) - 1;
      offset = (size_t(b1) << 2) + ((opcode >> 2) & 3) + 1;
      literalCount = opcode & 3;
    } else if (opcode >= 0x20) {
      length = opcode & 0x1F;
      if (length == 0) length = 31 + readExtension(ip, ie);
      length += 2;
      if (ie - ip < 2) invalidInput();
      const OdUInt8 b1 = ip[0];
      const OdUInt8 b2 = ip[1];
      ip += 2;
      offset = (size_t(b2) << 6) + (b1 >> 2) + 1;
      literalCount = b1 & 3;
    } else if (opcode == 0x11) {
      if (ie - ip < 2) invalidInput();
      break;
    } else if (opcode >= 0x10) {
      length = opcode & 7;
      if (length == 0) length = 7 + readExtension(ip, ie);
      length += 2;
      if (ie - ip < 2) invalidInput();
      const OdUInt8 b1 = ip[0];
      const OdUInt8 b2 = ip[1];
      ip += 2;
      offset = (size_t(b2) << 6) + (b1 >> 2) + (size_t(opcode & 8) << 11) + 0x4000;
      literalCount = b1 & 3;
    } else {
      // A byte below 0x10 is only a literal-run prefix, which cannot follow literals.
      invalidInput();
    }

    if (offset > static_cast<size_t>(op - output) || length > static_cast<size_t>(oe - op)) invalidInput();
    const OdUInt8* src = op - offset;
    if (offset >= length) {
      std::memcpy(op, src, length);
      op += length;
    } else if (offset == 1) {
      std::memset(op, *src, length);
      op += length;
    } else {
      // Overlapping: the output repeats with period offset, so each pass may copy from twice as
      // far back as the one before.
      size_t distance = offset;
      while (length > 0) {
        const size_t n = length < distance ? length : distance;
        std::memcpy(op, op - distance, n);
        op += n;
        length -= n;
        distance += distance;
      }
    }
  }
  return static_cast<OdUInt32>(op - output);
}

OdDwgR18LzCodec::Match OdDwgR18LzCodec::findMatch(OdUInt32 position) {
  const OdUInt8* p = m_input + position;
  const OdUInt32 h = ((((OdUInt32(p[3]) << 6) ^ p[2]) << 5 ^ p[1]) << 5) ^ p[0];
  OdUInt32 slot = (h + (h >> 5)) & 0x7FFF;

  auto distanceOf = [&](OdUInt32 entry) -> OdUInt32 {
    if (entry == 0) return 0;  // unset
    const OdUInt32 d = position - (entry - 1);
    return d <= kFarMaxOffset ? d : 0;
  };

  OdUInt32 distance = distanceOf(m_table[slot]);
  if (distance != 0 && distance > kShortMaxOffset && p[3] != p[3 - OdInt64(distance)]) {
    slot = (slot & 0x7FF) ^ 0x401F;
    distance = distanceOf(m_table[slot]);
    if (distance == 0 || (distance > kShortMaxOffset && p[3] != p[3 - OdInt64(distance)])) {
      m_table[slot] = position + 1;
      return {0, 0};
    }
  }

  OdUInt32 length = 0;
  if (distance != 0) {
    const OdUInt8* c = p - distance;
    if (c[0] == p[0] && c[1] == p[1] && c[2] == p[2]) {
      length = 3;
      const OdUInt32 room = m_inputSize - position;
      while (length < room && c[length] == p[length]) ++length;
    }
  }
  m_table[slot] = position + 1;
  // A copy of 3 bytes from 0x4001 to 0x7FFF back would need opcode 0x11, the end marker.
  if (length == 3 && distance > kMidMaxOffset && distance < 0x8000) length = 0;
  if (length < 3) return {0, 0};
  return {length, distance};
}

void OdDwgR18LzCodec::compressR18Data(const OdUInt8* input, OdUInt32 inputSize, OdArray<OdUInt8>& output) {
  if (inputSize >= 1 && inputSize <= 3) invalidInput();
  std::memset(m_table, 0, kTableSize * sizeof(OdUInt32));
  m_input = input;
  m_inputSize = inputSize;

  // A copy costs no more than the bytes it covers; a literal run after it costs at most one prefix
  // byte per 4 literals + 3 copied bytes, and one more per 255 literals of a long run.
  const OdUInt64 bound = OdUInt64(inputSize) + inputSize / 6 + 32;
  output.resize(static_cast<OdArray<OdUInt8>::size_type>(bound));
  Writer w{output.asArrayPtr(), output.asArrayPtr() + bound};

  OdUInt32 pendingLength = 0;
  OdUInt32 pendingOffset = 0;
  auto emit = [&](OdUInt32 literalStart, OdUInt32 literalEnd) {
    const OdUInt32 n = literalEnd - literalStart;
    const OdUInt8 countBits = n <= 3 ? static_cast<OdUInt8>(n) : 0;
    if (pendingLength != 0) {
      const OdUInt32 length = pendingLength;
      const OdUInt32 d = pendingOffset;
      if (length <= 14 && d <= kShortMaxOffset) {
        w.put(static_cast<OdUInt8>(((length + 1) << 4) | (((d - 1) & 3) << 2) | countBits));
        w.put(static_cast<OdUInt8>((d - 1) >> 2));
      } else {
        OdUInt32 lowOffset;
        OdUInt32 highOffset;
        if (d <= kMidMaxOffset) {
          if (length <= 33) {
            w.put(static_cast<OdUInt8>(0x20 | (length - 2)));
          } else {
            w.put(0x20);
            w.extension(length - 33);
          }
          lowOffset = d - 1;
          highOffset = (d - 1) >> 6;
        } else {
          const OdUInt32 e = d - 0x4000;
          const OdUInt8 base = e < 0x4000 ? 0x10 : 0x18;
          if (length <= 9) {
            w.put(static_cast<OdUInt8>(base | (length - 2)));
          } else {
            w.put(base);
            w.extension(length - 9);
          }
          lowOffset = e;
          highOffset = (e >> 6) & 0xFF;
        }
        w.put(static_cast<OdUInt8>(((lowOffset & 0x3F) << 2) | countBits));
        w.put(static_cast<OdUInt8>(highOffset));
      }
    }
    if (n == 0) return;
    if (n > 3 || pendingLength == 0) {
      if (n <= 18) {
        w.put(static_cast<OdUInt8>(n - 3));
      } else {
        w.put(0);
        w.extension(n - 18);
      }
    }
    w.put(input + literalStart, n);
  };

  OdUInt32 literalStart = 0;
  OdUInt32 current = 4;
  while (OdUInt64(current) + kTailLiterals < inputSize) {
    const Match m = findMatch(current);
    if (m.length != 0) {
      emit(literalStart, current);
      pendingLength = m.length;
      pendingOffset = m.offset;
      current += m.length;
      literalStart = current;
    } else {
      ++current;
    }
  }
  emit(literalStart, inputSize);
  w.put(0x11);
  w.put(0);
  w.put(0);
  output.resize(static_cast<OdArray<OdUInt8>::size_type>(w.p - output.asArrayPtr()));
  m_input = nullptr;
  m_inputSize = 0;
}

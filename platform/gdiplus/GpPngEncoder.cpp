#include "platform/gdiplus/GpPngEncoder.h"

#include <emmintrin.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "platform/CoreBudget.h"
#include "platform/gdiplus/GpBitmap.h"

namespace {

// Rows go out unfiltered, and the deflate stream is made here: a drawing is long runs of one colour
// and rows that repeat the one above, which become back-references to the pixel before and to the
// row above found by comparing words four at a time, so encoding follows the drawn pixels rather
// than the picture's size; a general compressor would search every byte for them. A pixel is taken
// apart into its bytes only where it goes out as itself.

constexpr int kMaxMatch = 258;
constexpr int kMaxDistance = 32768;
// Tokens gathered into one block before its codes are made.
constexpr std::size_t kBlockTokens = 1 << 14;

struct Token {
  std::uint16_t length;  // 0: a literal
  std::uint16_t value;  // the literal byte, or the distance
};

// The length and distance codes of deflate: first value of each code and its extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// The code of each match length (3 to 258) and of each distance (1 to 32768, by the distance less
// one: directly below 256, by its value shifted by 7 above).
struct CodeTables {
  std::array<std::uint8_t, 259> length{};
  std::array<std::uint8_t, 512> distance{};
  constexpr CodeTables() {
    for (int l = 3, code = 0; l <= 258; ++l) {
      while (code < 28 && kLengthBase[std::size_t(code + 1)] <= l) ++code;
      length[std::size_t(l)] = std::uint8_t(code);
    }
    for (int d = 1, code = 0; d <= 32768; ++d) {
      while (code < 29 && kDistanceBase[std::size_t(code + 1)] <= d) ++code;
      if (d <= 256)
        distance[std::size_t(d - 1)] = std::uint8_t(code);
      else
        distance[std::size_t(256 + ((d - 1) >> 7))] = std::uint8_t(code);
    }
  }
};
// Made by the compiler: a process that writes no PNG does no work for them at start.
constexpr CodeTables kCodes;

int lengthCode(int length) { return kCodes.length[std::size_t(length)]; }

int distanceCode(int distance) {
  return distance <= 256 ? kCodes.distance[std::size_t(distance - 1)]
                         : kCodes.distance[std::size_t(256 + ((distance - 1) >> 7))];
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;
  // At most 32 bits at a time. Whole words gather in a chunk of the writer's own, which goes to the
  // output when full and at each flush: appending to the output word by word costs more than the
  // codes.
  void put(std::uint32_t bits, int count) {
    m_buffer |= std::uint64_t(bits) << m_count;
    m_count += count;
    if (m_count < 32) return;
    if (m_used + 4 > kChunk) drain();
    for (int k = 0; k < 4; ++k) m_chunk[m_used++] = std::uint8_t(m_buffer >> (8 * k));
    m_buffer >>= 32;
    m_count -= 32;
  }
  // To a byte boundary, everything into the output.
  void flush() {
    for (; m_count > 0; m_count -= 8, m_buffer >>= 8) {
      if (m_used == kChunk) drain();
      m_chunk[m_used++] = std::uint8_t(m_buffer);
    }
    m_buffer = 0;
    m_count = 0;
    drain();
  }

 private:
  static constexpr std::size_t kChunk = 4096;
  void drain() {
    m_out.insert(m_out.end(), m_chunk, m_chunk + m_used);
    m_used = 0;
  }
  std::vector<std::uint8_t>& m_out;
  std::uint64_t m_buffer = 0;
  int m_count = 0;
  std::size_t m_used = 0;
  std::uint8_t m_chunk[kChunk];
};

// Code lengths of a Huffman code for the frequencies, none longer than the limit; unused symbols
// get 0. A code of fewer than two symbols gets a second one, so that every code is complete.
std::vector<std::uint8_t> codeLengths(std::vector<std::uint32_t> frequencies, int limit) {
  const std::size_t n = frequencies.size();
  std::size_t used = 0;
  for (std::uint32_t f : frequencies) used += f != 0;
  for (std::size_t i = 0; used < 2 && i < n; ++i)
    if (!frequencies[i]) frequencies[i] = 1, ++used;
  std::vector<std::uint8_t> lengths(n, 0);
  std::vector<int> leaves;
  for (;;) {
    // Two queues, each in order of (weight, index): the leaves sorted, and the merged nodes as they
    // are made (each weighs at least as much as the one before). The lightest two of their fronts
    // merge, the leaf first among equals, as a heap of all nodes in that order would merge them.
    leaves.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (frequencies[i]) leaves.push_back(int(i));
    std::sort(leaves.begin(), leaves.end(), [&](int a, int b) {
      return frequencies[std::size_t(a)] != frequencies[std::size_t(b)]
                 ? frequencies[std::size_t(a)] < frequencies[std::size_t(b)]
                 : a < b;
    });
    const std::size_t merges = leaves.size() - 1;
    std::vector<std::uint64_t> weight(merges);
    // Parents by node: the leaves by their symbol, merged node k as n + k.
    std::vector<std::size_t> parent(n + merges, 0);
    std::size_t nextLeaf = 0, nextMerged = 0;
    for (std::size_t made = 0; made < merges; ++made) {
      // The lighter front: a leaf while no merged node made so far is lighter.
      const auto lightest = [&]() {
        const bool leaf = nextLeaf < leaves.size() &&
                          (nextMerged >= made || frequencies[std::size_t(leaves[nextLeaf])] <= weight[nextMerged]);
        if (leaf) {
          const std::size_t symbol = std::size_t(leaves[nextLeaf++]);
          return std::pair<std::size_t, std::uint64_t>(symbol, frequencies[symbol]);
        }
        const std::size_t k = nextMerged++;
        return std::pair<std::size_t, std::uint64_t>(n + k, weight[k]);
      };
      const auto a = lightest();
      const auto b = lightest();
      weight[made] = a.second + b.second;
      parent[a.first] = parent[b.first] = n + made;
    }
    // Depths from the root (the last merged node) down: each merged node after its parent.
    std::vector<int> depth(merges, 0);
    for (std::size_t k = merges; k-- > 0;)
      if (k + 1 < merges) depth[k] = depth[parent[n + k] - n] + 1;
    int longest = 0;
    for (const int leaf : leaves) {
      const int d = depth[parent[std::size_t(leaf)] - n] + 1;
      lengths[std::size_t(leaf)] = std::uint8_t(d);
      longest = std::max(longest, d);
    }
    if (longest <= limit) return lengths;
    // Too deep: flatten the frequencies and build again.
    for (std::uint32_t& f : frequencies)
      if (f) f = (f + 1) / 2;
  }
}

// Canonical codes of the lengths, bit-reversed for writing least significant bit first.
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::array<std::uint16_t, 16> count{}, next{};
  for (std::uint8_t l : lengths)
    if (l) ++count[l];
  std::uint16_t code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = std::uint16_t((code + count[std::size_t(bits - 1)]) << 1);
    next[std::size_t(bits)] = code;
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const int l = lengths[i];
    if (!l) continue;
    std::uint16_t c = next[std::size_t(l)]++, reversed = 0;
    for (int b = 0; b < l; ++b) reversed = std::uint16_t((reversed << 1) | ((c >> b) & 1));
    codes[i] = reversed;
  }
  return codes;
}

// One dynamic-Huffman block of the tokens.
void writeBlock(BitWriter& bits, const std::vector<Token>& tokens, bool last) {
  std::vector<std::uint32_t> literalFrequency(286, 0), distanceFrequency(30, 0);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      ++literalFrequency[t.value];
    } else {
      ++literalFrequency[std::size_t(257 + lengthCode(t.length))];
      ++distanceFrequency[std::size_t(distanceCode(t.value))];
    }
  }
  literalFrequency[256] = 1;
  const std::vector<std::uint8_t> literalLengths = codeLengths(literalFrequency, 15);
  const std::vector<std::uint8_t> distanceLengths = codeLengths(distanceFrequency, 15);
  std::size_t literalCount = 286, distanceCount = 30;
  while (literalCount > 257 && !literalLengths[literalCount - 1]) --literalCount;
  while (distanceCount > 1 && !distanceLengths[distanceCount - 1]) --distanceCount;

  // The two lists of lengths, run-length coded with the code length alphabet.
  std::vector<std::uint8_t> all(literalLengths.begin(), literalLengths.begin() + std::ptrdiff_t(literalCount));
  all.insert(all.end(), distanceLengths.begin(), distanceLengths.begin() + std::ptrdiff_t(distanceCount));
  struct Run {
    std::uint8_t symbol, extra;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < all.size();) {
    std::size_t same = 1;
    while (i + same < all.size() && all[i + same] == all[i]) ++same;
    if (all[i] == 0 && same >= 3) {
      const std::size_t take = std::min<std::size_t>(same, 138);
      runs.push_back(take >= 11 ? Run{18, std::uint8_t(take - 11)} : Run{17, std::uint8_t(take - 3)});
      i += take;
    } else if (all[i] != 0 && same >= 4) {
      runs.push_back({all[i], 0});
      const std::size_t take = std::min<std::size_t>(same - 1, 6);
      runs.push_back({16, std::uint8_t(take - 3)});
      i += take + 1;
    } else {
      runs.push_back({all[i], 0});
      ++i;
    }
  }
  std::vector<std::uint32_t> lengthFrequency(19, 0);
  for (const Run& r : runs) ++lengthFrequency[r.symbol];
  const std::vector<std::uint8_t> lengthLengths = codeLengths(lengthFrequency, 7);
  std::size_t lengthCount = 19;
  while (lengthCount > 4 && !lengthLengths[kCodeLengthOrder[lengthCount - 1]]) --lengthCount;

  const std::vector<std::uint16_t> literalCodes = canonicalCodes(literalLengths);
  const std::vector<std::uint16_t> distanceCodes = canonicalCodes(distanceLengths);
  const std::vector<std::uint16_t> lengthCodes = canonicalCodes(lengthLengths);
  bits.put(last ? 1 : 0, 1);
  bits.put(2, 2);
  bits.put(std::uint32_t(literalCount - 257), 5);
  bits.put(std::uint32_t(distanceCount - 1), 5);
  bits.put(std::uint32_t(lengthCount - 4), 4);
  for (std::size_t i = 0; i < lengthCount; ++i) bits.put(lengthLengths[kCodeLengthOrder[i]], 3);
  for (const Run& r : runs) {
    bits.put(lengthCodes[r.symbol], lengthLengths[r.symbol]);
    if (r.symbol == 16)
      bits.put(r.extra, 2);
    else if (r.symbol == 17)
      bits.put(r.extra, 3);
    else if (r.symbol == 18)
      bits.put(r.extra, 7);
  }
  for (const Token& t : tokens) {
    if (t.length == 0) {
      bits.put(literalCodes[t.value], literalLengths[t.value]);
      continue;
    }
    // Each code with its extra bits in one put: at most 15 + 5 and 15 + 13 bits.
    const int lc = lengthCode(t.length), dc = distanceCode(t.value);
    const int lengthBits = literalLengths[std::size_t(257 + lc)], distanceBits = distanceLengths[std::size_t(dc)];
    bits.put(
        literalCodes[std::size_t(257 + lc)] | (std::uint32_t(t.length - kLengthBase[std::size_t(lc)]) << lengthBits),
        lengthBits + kLengthExtra[std::size_t(lc)]);
    bits.put(distanceCodes[std::size_t(dc)] | (std::uint32_t(t.value - kDistanceBase[std::size_t(dc)]) << distanceBits),
             distanceBits + kDistanceExtra[std::size_t(dc)]);
  }
  bits.put(literalCodes[256], literalLengths[256]);
}

// A pixel word 0xAARRGGBB's bytes as the rows hold them: R, G, B, then A for a picture with alpha.
inline std::uint8_t pixelByte(std::uint32_t word, std::size_t k) {
  return std::uint8_t(k < 3 ? word >> (16 - 8 * k) : word >> 24);
}

// The words of a and b in common from the start, of at most n; eight at a time.
std::size_t common(const std::uint32_t* a, const std::uint32_t* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
    const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 4)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 4)));
    const unsigned mask = unsigned(_mm_movemask_epi8(low)) | (unsigned(_mm_movemask_epi8(high)) << 16);
    if (mask != 0xFFFFFFFFu) return i + std::size_t(__builtin_ctz(~mask)) / 4;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The words from the start equal to the word, of at most n; eight at a time.
std::size_t repeats(const std::uint32_t* a, std::uint32_t word, std::size_t n) {
  const __m128i wanted = _mm_set1_epi32(int(word));
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), wanted);
    const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 4)), wanted);
    const unsigned mask = unsigned(_mm_movemask_epi8(low)) | (unsigned(_mm_movemask_epi8(high)) << 16);
    if (mask != 0xFFFFFFFFu) return i + std::size_t(__builtin_ctz(~mask)) / 4;
  }
  while (i < n && a[i] == word) ++i;
  return i;
}

// Adler-32 of the bytes, 16 at a time: byte sums by SAD and the weighted sums by multiply-add, reduced
// modulo 65521 before the sums could overflow (as zlib's adler32).
std::uint32_t adler32Of(std::uint32_t adler, const std::uint8_t* data, std::size_t n) {
  constexpr std::uint32_t kBase = 65521;
  constexpr std::size_t kBlock = 5552 / 16 * 16;
  std::uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsHigh = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsLow = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (n >= 16) {
    const std::size_t block = std::min(n / 16 * 16, kBlock);
    __m128i sums = zero, previous = zero, weighted = zero;
    for (std::size_t i = 0; i < block; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      previous = _mm_add_epi32(previous, sums);
      sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsHigh));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsLow));
    }
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
    const std::uint64_t byteSum = std::uint64_t(lanes[0]) + lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), previous);
    const std::uint64_t previousSum = std::uint64_t(lanes[0]) + lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), weighted);
    const std::uint64_t weightedSum = std::uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    s2 = std::uint32_t((s2 + std::uint64_t(s1) * block + 16 * previousSum + weightedSum) % kBase);
    s1 = std::uint32_t((s1 + byteSum) % kBase);
    data += block;
    n -= block;
  }
  for (std::size_t i = 0; i < n; ++i) {
    s1 += data[i];
    s2 += s1;
  }
  return ((s2 % kBase) << 16) | (s1 % kBase);
}

// Adler-32 of a row's bytes, its filter byte 0 and then its pixels' bytes, made from its words as the
// row is scanned: a run of one pixel adds in closed form, so a run of background costs no more than
// finding it; the pixels between runs are taken apart into bytes, a stretch at a time, for the sums
// above.
class RowAdler {
 public:
  explicit RowAdler(std::size_t width) : m_bytes(width * 4 + 4) {}
  // Of the filter byte alone.
  static constexpr std::uint32_t kStart = (1u << 16) | 1u;

  // The pixels [0, count) added, their runs in closed form.
  std::uint32_t pixels(std::uint32_t adler, const std::uint32_t* pixels, std::size_t count, std::size_t bpp) {
    std::size_t stretch = 0;
    for (std::size_t x = 0; x < count;) {
      const std::uint32_t word = pixels[x];
      if (x + kShortestRun > count || pixels[x + 1] != word || pixels[x + 2] != word || pixels[x + 3] != word) {
        ++x;
        continue;
      }
      adler = bytesOf(adler, pixels + stretch, x - stretch, bpp);
      const std::size_t length = repeats(pixels + x, word, count - x);
      adler = run(adler, word, length, bpp);
      x += length;
      stretch = x;
    }
    return bytesOf(adler, pixels + stretch, count - stretch, bpp);
  }

  // A run of `count` pixels of the word added: each byte c of the k pixels adds p[c] to s1, and to
  // s2 once for every byte from it on.
  static std::uint32_t run(std::uint32_t adler, std::uint32_t word, std::size_t count, std::size_t bpp) {
    constexpr std::uint64_t kBase = 65521;
    // A part at a time, so that the weighted sum stays far below 2^64.
    constexpr std::size_t kPart = std::size_t(1) << 20;
    for (; count > kPart; count -= kPart) adler = run(adler, word, kPart, bpp);
    const std::uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16, k = count, length = k * bpp;
    std::uint64_t sum = 0, weighted = 0;
    for (std::size_t c = 0; c < bpp; ++c) {
      const std::uint64_t p = pixelByte(word, c);
      sum += p;
      weighted += p * (k * length - bpp * k * (k - 1) / 2 - k * c);
    }
    const std::uint64_t high = (s2 + length % kBase * s1 + weighted % kBase) % kBase;
    return std::uint32_t((high << 16) | ((s1 + k * sum) % kBase));
  }

  static constexpr std::size_t kShortestRun = 4;

 private:
  std::uint32_t bytesOf(std::uint32_t adler, const std::uint32_t* pixels, std::size_t count, std::size_t bpp) {
    std::uint8_t* p = m_bytes.data();
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t k = 0; k < bpp; ++k) *p++ = pixelByte(pixels[i], k);
    return adler32Of(adler, m_bytes.data(), count * bpp);
  }

  std::vector<std::uint8_t> m_bytes;
};

// The deflate blocks of a band of rows, each a filter byte and the bytes of its pixels. A band's
// blocks may refer back to the bands before it (the row above its first row among them), so that
// bands made side by side, put one after the other, are one stream. Rows are read as their pixel
// words: only the pixels that go out as literals are taken apart into bytes.
class RowDeflater {
 public:
  RowDeflater(std::vector<std::uint8_t>& out, std::size_t width, int pixelBytes)
      : m_bits(out), m_width(width), m_rowBytes(1 + width * std::size_t(pixelBytes)), m_pixelBytes(pixelBytes),
        m_costs(costsOf(m_rowBytes, std::size_t(pixelBytes))), m_rowAdler(width) {
    m_tokens.reserve(kBlockTokens + kMaxMatch);
  }

  // A row as its pixels' words (equal words, equal bytes), with the words of the row above (null
  // for the first row); `mayRepeat` when a row equal to the one above may go as its repeat.
  void addRow(const std::uint32_t* pixels, const std::uint32_t* above, bool mayRepeat) {
    const std::size_t n = m_rowBytes;
    const bool reachesAbove = above && n + std::size_t(m_pixelBytes) <= std::size_t(kMaxDistance);
    // The pixels that start as the row above's, compared once for both uses.
    const std::size_t prefix = above ? common(pixels, above, m_width) : 0;
    if (mayRepeat && prefix == m_width) {
      m_adler = adler32_combine(m_adler, m_lastRowAdler, z_off_t(n));
      // The row above's tokens make this row too, unless they take pixels from beside the pixel
      // above (which this row's above need not repeat).
      if (m_lastRowReplays) {
        m_tokens.insert(m_tokens.end(), m_lastRow.begin(), m_lastRow.end());
      } else if (reachesAbove) {
        matches(n, n);
      } else {
        literalRow(pixels);
      }
      flushFullBlocks();
      return;
    }
    const std::size_t rowStart = m_tokens.size();
    m_lastRowReplays = true;
    m_rowSum = RowAdler::kStart;
    m_rowSummed = 0;
    scanRow(pixels, reachesAbove ? above : nullptr, prefix);
    m_lastRowAdler =
        m_rowAdler.pixels(m_rowSum, pixels + m_rowSummed, m_width - m_rowSummed, std::size_t(m_pixelBytes));
    m_adler = adler32_combine(m_adler, m_lastRowAdler, z_off_t(n));
    m_lastRow.assign(m_tokens.begin() + std::ptrdiff_t(rowStart), m_tokens.end());
    flushFullBlocks();
  }

  // The band's last block, the stream's last when `last`; a band before the last ends with an
  // empty stored block, which brings the stream to a byte boundary for the next band.
  void finish(bool last) {
    writeBlock(m_bits, m_tokens, last);
    m_tokens.clear();
    if (!last) {
      m_bits.put(0, 3);
      m_bits.flush();
      m_bits.put(0xFFFF0000u, 32);
    }
    m_bits.flush();
  }
  // The Adler-32 of the band's bytes.
  uLong adler() const { return m_adler; }
  // The alpha bits of every pixel that went out as itself, ANDed: every other pixel equals one of
  // those (of this band or the row above it), so all are opaque when these are.
  std::uint32_t alpha() const { return m_alpha; }

 private:
  // A match's cost in bits, roughly: its codes and the distance's extra bits; a literal byte's.
  // Distances beyond the window (rows too long to reach the row above) are never taken.
  static double matchBits(std::size_t distance) {
    return 5.0 + kDistanceExtra[std::size_t(distanceCode(int(std::min<std::size_t>(distance, kMaxDistance))))];
  }
  static constexpr double kLiteralBits = 4.0;
  static constexpr std::size_t kCompared = 96;

  void literalPixel(std::uint32_t word) {
    m_alpha &= word;
    for (std::size_t k = 0; k < std::size_t(m_pixelBytes); ++k) m_tokens.push_back({0, pixelByte(word, k)});
  }

  // The tokens of one row, greedily: at each pixel the way that costs the fewest bits a pixel among
  // a run of the pixel before, the pixels above, above and left or right (a slanted line), or the
  // pixel's bytes.
  // A run of the scan, [at, at + count) of the word: the row's Adler-32 takes the pixels before it
  // and the run itself, so that the scan's runs are not looked for again.
  void summedRun(const std::uint32_t* pixels, std::size_t at, std::size_t count, std::uint32_t word) {
    if (count < RowAdler::kShortestRun) return;
    const std::size_t bpp = std::size_t(m_pixelBytes);
    m_rowSum = m_rowAdler.pixels(m_rowSum, pixels + m_rowSummed, at - m_rowSummed, bpp);
    m_rowSum = RowAdler::run(m_rowSum, word, count, bpp);
    m_rowSummed = at + count;
  }

  // The bits a pixel of a match of so many pixels.
  static double perPixel(std::size_t pixels, std::size_t bpp, double bits) {
    // NOLINTNEXTLINE(bugprone-integer-division): whole matches, a part-filled one counted whole.
    return double((pixels * bpp + kMaxMatch - 1) / kMaxMatch) * bits / double(pixels);
  }

  // The costs a pixel of each candidate for the lengths the scan compares, made once for the band:
  // the very numbers the scan would work out at every pixel.
  struct Costs {
    std::array<double, kCompared + 1> run, up, left, right, literalThenRun;
  };
  static Costs costsOf(std::size_t n, std::size_t bpp) {
    const double literalBits = kLiteralBits * double(bpp);
    const double upBits = matchBits(n), leftBits = matchBits(n + bpp), rightBits = matchBits(n - bpp),
                 runBits = matchBits(bpp);
    Costs costs{};
    for (std::size_t length = 1; length <= kCompared; ++length) {
      costs.run[length] = perPixel(length, bpp, runBits);
      costs.up[length] = perPixel(length, bpp, upBits);
      costs.left[length] = perPixel(length, bpp, leftBits);
      costs.right[length] = perPixel(length, bpp, rightBits);
      costs.literalThenRun[length] =
          (literalBits + perPixel(length, bpp, runBits) * double(length)) / double(length + 1);
    }
    return costs;
  }

  void scanRow(const std::uint32_t* pixels, const std::uint32_t* above, std::size_t prefix) {
    const std::size_t n = m_rowBytes, bpp = std::size_t(m_pixelBytes), width = m_width;
    const double literalBits = kLiteralBits * double(bpp);
    const double upBits = matchBits(n), runBits = matchBits(bpp);
    const Costs& costs = m_costs;
    // The filter byte with the pixels that start as the row above's, or alone (when the first
    // pixel and its run cost less).
    std::size_t x = above ? prefix : 0;
    if (x > 0) {
      const std::size_t run = repeats(pixels + 1, pixels[0], width - 1);
      const double alone = (kLiteralBits + literalBits + perPixel(run, bpp, runBits) * double(run)) / double(run + 1);
      if (perPixel(x, bpp, upBits) * double(x) / double(x) > alone) x = 0;
    }
    if (x > 0)
      matches(1 + bpp * x, n);
    else
      m_tokens.push_back({0, 0});
    while (x < width) {
      const std::uint32_t word = pixels[x];
      const std::size_t rest = width - x;
      // Candidates are compared over at most a token's worth of pixels, where their costs a pixel
      // have settled; the one taken then runs as far as it goes.
      const std::size_t cap = std::min(rest, kCompared);
      std::size_t best = 0, bestDistance = 0;
      double bestCost = literalBits;
      int bestKind = 0;  // 1 run, 2 up, 3 left, 4 right, 5 the pixel's bytes then a run of it
      // Lengths are at most `cap`, within the tables.
      auto consider = [&](std::size_t length, std::size_t distance, const std::array<double, kCompared + 1>& perLength,
                          int kind) {
        if (length == 0) return;
        const double cost = perLength[length];
        if (cost < bestCost) best = length, bestDistance = distance, bestCost = cost, bestKind = kind;
      };
      if (x > 0 && word == pixels[x - 1]) consider(repeats(pixels + x, word, cap), bpp, costs.run, 1);
      // A run of a token's length is as cheap as anything.
      if (best < cap) {
        if (above) {
          if (word == above[x]) consider(common(pixels + x, above + x, cap), n, costs.up, 2);
          if (x > 0 && word == above[x - 1]) consider(common(pixels + x, above + x - 1, cap), n + bpp, costs.left, 3);
          if (rest > 1 && word == above[x + 1])
            consider(common(pixels + x, above + x + 1, std::min(cap, rest - 1)), n - bpp, costs.right, 4);
        }
        if (rest > 1 && pixels[x + 1] == word) {
          const std::size_t run = repeats(pixels + x + 1, word, std::min(cap, rest - 1));
          const double cost = costs.literalThenRun[run];
          if (cost < bestCost) best = run, bestDistance = bpp, bestCost = cost, bestKind = 5;
        }
      }
      if (bestKind == 0 || bestKind == 5) {
        literalPixel(word);
        ++x;
        if (bestKind == 0) continue;
      }
      if (best == cap) {
        const std::size_t at = x + best;
        switch (bestKind) {
          case 1:
          case 5: best += repeats(pixels + at, word, width - at); break;
          case 2: best += common(pixels + at, above + at, width - at); break;
          case 3: best += common(pixels + at, above + at - 1, width - at); break;
          default: best += at + 1 < width ? common(pixels + at, above + at + 1, width - at - 1) : 0; break;
        }
      }
      if (bestKind == 3 || bestKind == 4) m_lastRowReplays = false;
      if (bestKind == 1 || bestKind == 5) summedRun(pixels, x, best, word);
      matches(bpp * best, bestDistance);
      x += best;
    }
  }

  void literalRow(const std::uint32_t* pixels) {
    m_tokens.push_back({0, 0});
    for (std::size_t x = 0; x < m_width; ++x) literalPixel(pixels[x]);
  }

  // A match of `length` bytes at `distance`, as tokens of at most 258 bytes; a tail shorter than 3
  // goes as a shorter last match.
  void matches(std::size_t length, std::size_t distance) {
    while (length > 0) {
      std::size_t take = std::min<std::size_t>(length, kMaxMatch);
      if (length > take && length - take < 3) take = length - 3;
      m_tokens.push_back({std::uint16_t(take), std::uint16_t(distance)});
      length -= take;
    }
  }
  void flushFullBlocks() {
    if (m_tokens.size() < kBlockTokens) return;
    writeBlock(m_bits, m_tokens, false);
    m_tokens.clear();
  }

  BitWriter m_bits;
  std::size_t m_width, m_rowBytes;
  int m_pixelBytes;
  Costs m_costs;
  std::vector<Token> m_tokens;
  uLong m_adler = 1;
  uLong m_lastRowAdler = 1;
  // The tokens of the last row that was not the same as the one above, and whether they hold for a
  // row that repeats it.
  std::vector<Token> m_lastRow;
  bool m_lastRowReplays = false;
  // The Adler-32 of the row being scanned, of its pixels [0, m_rowSummed).
  RowAdler m_rowAdler;
  std::uint32_t m_rowSum = RowAdler::kStart;
  std::size_t m_rowSummed = 0;
  std::uint32_t m_alpha = 0xFF000000u;
};

void putUint32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
  putUint32(out, std::uint32_t(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  putUint32(out, std::uint32_t(crc32(0L, out.data() + start, uInt(size + 4))));
}

}  // namespace

namespace {

// Rows a band of the stream holds: fixed, whatever the number of threads, so that a picture's bytes
// do not depend on how many made them. Each band costs its own code tables, some hundred bytes.
constexpr std::size_t kBandRows = 128;
// Threads one picture is encoded on at most.
constexpr int kMostBandThreads = 8;

struct Band {
  std::vector<std::uint8_t> bytes;
  uLong adler = 1;
  std::uint32_t alpha = 0xFF000000u;
  bool ok = false;
};

// The deflate blocks of the rows [first, end) and their Adler-32.
void deflateBand(const GpBitmap& bitmap, bool opaque, std::size_t first, std::size_t end, bool last, Band& band) {
  const std::size_t width = std::size_t(bitmap.width());
  const int channels = opaque ? 3 : 4;
  const std::size_t rowBytes = 1 + width * std::size_t(channels);
  try {
    band.bytes.reserve((end - first) * rowBytes / 64 + 4096);
    RowDeflater deflater(band.bytes, width, channels);
    // Opaque rows are compared by their stored words; others by their words not premultiplied.
    std::vector<std::uint32_t> words(opaque ? 0 : width), aboveWords(opaque ? 0 : width);
    const std::uint32_t* pixels = bitmap.premultipliedData();
    const std::uint32_t* above = first > 0 && opaque ? pixels + (first - 1) * width : nullptr;
    if (first > 0 && !opaque) {
      for (std::size_t x = 0; x < width; ++x) aboveWords[x] = bitmap.pixel(int(x), int(first - 1));
      above = aboveWords.data();
    }
    for (std::size_t y = first; y < end; ++y) {
      const std::uint32_t* source = pixels + y * width;
      if (!opaque) {
        if (y > first) std::swap(words, aboveWords);
        for (std::size_t x = 0; x < width; ++x) words[x] = bitmap.pixel(int(x), int(y));
        source = words.data();
        above = y > 0 ? aboveWords.data() : nullptr;
      }
      // The band's first row is scanned even when it repeats the row above.
      deflater.addRow(source, above, y > first);
      if (opaque) above = source;
    }
    deflater.finish(last);
    band.adler = deflater.adler();
    band.alpha = deflater.alpha();
    band.ok = true;
  } catch (const std::bad_alloc&) {
    band.ok = false;
  }
}

// The PNG of the bitmap as RGB (`opaque`) or RGBA; with `translucent`, RGB is tried and a pixel
// found not opaque sets it and stops, the bytes unmade.
bool encodeAs(const GpBitmap& bitmap, bool opaque, std::vector<std::uint8_t>& out, bool* translucent) {
  if (!bitmap.ok() || bitmap.width() <= 0 || bitmap.height() <= 0) return false;
  const std::size_t width = std::size_t(bitmap.width()), height = std::size_t(bitmap.height());
  const std::size_t rowBytes = 1 + width * std::size_t(opaque ? 3 : 4);
  try {
    // The bands, made on the spare cores beside this thread.
    std::vector<Band> bands((height + kBandRows - 1) / kBandRows);
    runOnSpareCores(bands.size(), kMostBandThreads, [&](std::size_t i) {
      deflateBand(bitmap, opaque, i * kBandRows, std::min(height, (i + 1) * kBandRows), i + 1 == bands.size(),
                  bands[i]);
    });
    std::size_t streamSize = 6;
    for (const Band& band : bands) {
      if (!band.ok) return false;
      streamSize += band.bytes.size();
      if (translucent && (band.alpha >> 24) != 0xFF) *translucent = true;
    }
    if (translucent && *translucent) return true;

    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Room for the whole file at once: the signature, the header and resolution chunks, the stream
    // in chunks of at most 1 MiB and the end chunk, each chunk 12 bytes more than its data. Grown
    // chunk by chunk, the file would be copied into blocks of twice its size.
    const std::size_t idatChunks = (streamSize + (std::size_t(1) << 20) - 1) >> 20;
    out.clear();
    out.reserve(8 + (12 + 13) + (12 + 9) + streamSize + 12 * idatChunks + 12);
    out.assign(kSignature, kSignature + 8);
    std::vector<std::uint8_t> header;
    putUint32(header, std::uint32_t(width));
    putUint32(header, std::uint32_t(height));
    for (std::uint8_t b :
         {std::uint8_t(8), std::uint8_t(opaque ? 2 : 6), std::uint8_t(0), std::uint8_t(0), std::uint8_t(0)})
      header.push_back(b);
    putChunk(out, "IHDR", header.data(), header.size());
    std::vector<std::uint8_t> physical;
    putUint32(physical, std::uint32_t(std::lround(bitmap.horizontalResolution() / 0.0254)));
    putUint32(physical, std::uint32_t(std::lround(bitmap.verticalResolution() / 0.0254)));
    physical.push_back(1);
    putChunk(out, "pHYs", physical.data(), physical.size());

    // The zlib stream: window of 32 KiB, no preset dictionary; the bands; the Adler-32 of all rows.
    // It goes into the IDAT chunks (of at most 1 MiB) straight from its pieces, never whole in a
    // buffer of its own.
    uLong adler = 1;
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const std::size_t rows = std::min(height, (i + 1) * kBandRows) - i * kBandRows;
      adler = adler32_combine(adler, bands[i].adler, z_off_t(rows * rowBytes));
    }
    const std::uint8_t zlibHeader[2] = {0x78, 0x01};
    std::uint8_t zlibEnd[4];
    for (int k = 0; k < 4; ++k) zlibEnd[k] = std::uint8_t(adler >> (24 - 8 * k));
    std::vector<std::pair<const std::uint8_t*, std::size_t>> pieces;
    pieces.reserve(bands.size() + 2);
    pieces.emplace_back(zlibHeader, sizeof zlibHeader);
    for (const Band& band : bands) pieces.emplace_back(band.bytes.data(), band.bytes.size());
    pieces.emplace_back(zlibEnd, sizeof zlibEnd);
    std::size_t piece = 0, used = 0;
    for (std::size_t at = 0; at < streamSize; at += std::size_t(1) << 20) {
      const std::size_t size = std::min(streamSize - at, std::size_t(1) << 20);
      putUint32(out, std::uint32_t(size));
      const std::size_t start = out.size();
      out.insert(out.end(), {std::uint8_t('I'), std::uint8_t('D'), std::uint8_t('A'), std::uint8_t('T')});
      for (std::size_t left = size; left > 0;) {
        const std::size_t take = std::min(left, pieces[piece].second - used);
        out.insert(out.end(), pieces[piece].first + used, pieces[piece].first + used + take);
        used += take;
        left -= take;
        if (used == pieces[piece].second) ++piece, used = 0;
      }
      putUint32(out, std::uint32_t(crc32(0L, out.data() + start, uInt(size + 4))));
    }
    putChunk(out, "IEND", nullptr, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

bool encodePng(const GpBitmap& bitmap, bool opaque, std::vector<std::uint8_t>& out) {
  return encodeAs(bitmap, opaque, out, nullptr);
}

bool encodePng(const GpBitmap& bitmap, std::vector<std::uint8_t>& out) {
  bool translucent = false;
  if (!encodeAs(bitmap, true, out, &translucent)) return false;
  return !translucent || encodeAs(bitmap, false, out, nullptr);
}

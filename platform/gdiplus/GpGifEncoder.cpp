#include "platform/gdiplus/GpGifEncoder.h"

#include <array>
#include <cstring>
#include <new>

#include "platform/gdiplus/GpBitmap.h"

namespace {

// Histogram cells per channel: 32 levels (the top five bits) and a zero plane for the sums.
constexpr int kSide = 33;
constexpr int kCells = kSide * kSide * kSide;
constexpr int kMostColours = 256;

constexpr int cell(int r, int g, int b) { return r * kSide * kSide + g * kSide + b; }

enum Axis { kRed, kGreen, kBlue };

struct Box {
  int r0, r1, g0, g1, b0, b1;
  int volume;
};

// The moments of the histogram, summed so that any box's total is eight lookups. The squares are
// kept in single precision, summed in the same order as the pixels come (bottom row first), so
// that the cuts, and with them the palette, are the same wherever this runs.
struct Moments {
  std::vector<std::int64_t> weight, red, green, blue;
  std::vector<float> squares;
  Moments() : weight(kCells), red(kCells), green(kCells), blue(kCells), squares(kCells) {}
};

template <class T>
T volume(const Box& c, const std::vector<T>& m) {
  return m[cell(c.r1, c.g1, c.b1)] - m[cell(c.r1, c.g1, c.b0)] - m[cell(c.r1, c.g0, c.b1)] + m[cell(c.r1, c.g0, c.b0)] -
         m[cell(c.r0, c.g1, c.b1)] + m[cell(c.r0, c.g1, c.b0)] + m[cell(c.r0, c.g0, c.b1)] - m[cell(c.r0, c.g0, c.b0)];
}

// The part of a box's total below its lower bound along an axis (negated), and the part up to a
// plane.
std::int64_t bottom(const Box& c, Axis axis, const std::vector<std::int64_t>& m) {
  switch (axis) {
    case kRed:
      return -m[cell(c.r0, c.g1, c.b1)] + m[cell(c.r0, c.g1, c.b0)] + m[cell(c.r0, c.g0, c.b1)] -
             m[cell(c.r0, c.g0, c.b0)];
    case kGreen:
      return -m[cell(c.r1, c.g0, c.b1)] + m[cell(c.r1, c.g0, c.b0)] + m[cell(c.r0, c.g0, c.b1)] -
             m[cell(c.r0, c.g0, c.b0)];
    default:
      return -m[cell(c.r1, c.g1, c.b0)] + m[cell(c.r1, c.g0, c.b0)] + m[cell(c.r0, c.g1, c.b0)] -
             m[cell(c.r0, c.g0, c.b0)];
  }
}

std::int64_t top(const Box& c, Axis axis, int at, const std::vector<std::int64_t>& m) {
  switch (axis) {
    case kRed:
      return m[cell(at, c.g1, c.b1)] - m[cell(at, c.g1, c.b0)] - m[cell(at, c.g0, c.b1)] + m[cell(at, c.g0, c.b0)];
    case kGreen:
      return m[cell(c.r1, at, c.b1)] - m[cell(c.r1, at, c.b0)] - m[cell(c.r0, at, c.b1)] + m[cell(c.r0, at, c.b0)];
    default:
      return m[cell(c.r1, c.g1, at)] - m[cell(c.r1, c.g0, at)] - m[cell(c.r0, c.g1, at)] + m[cell(c.r0, c.g0, at)];
  }
}

float variance(const Box& c, const Moments& m) {
  const float dr = float(volume(c, m.red)), dg = float(volume(c, m.green)), db = float(volume(c, m.blue));
  const std::vector<float>& s = m.squares;
  const float xx = s[cell(c.r1, c.g1, c.b1)] - s[cell(c.r1, c.g1, c.b0)] - s[cell(c.r1, c.g0, c.b1)] +
                   s[cell(c.r1, c.g0, c.b0)] - s[cell(c.r0, c.g1, c.b1)] + s[cell(c.r0, c.g1, c.b0)] +
                   s[cell(c.r0, c.g0, c.b1)] - s[cell(c.r0, c.g0, c.b0)];
  return xx - (dr * dr + dg * dg + db * db) / float(volume(c, m.weight));
}

// The plane along an axis that leaves the two halves with the largest sum of squared means, and
// that sum; -1 when every plane leaves a half empty.
float bestCut(const Box& c, Axis axis, int first, int last, int& cut, std::int64_t wholeR, std::int64_t wholeG,
              std::int64_t wholeB, std::int64_t wholeW, const Moments& m) {
  const std::int64_t baseR = bottom(c, axis, m.red), baseG = bottom(c, axis, m.green), baseB = bottom(c, axis, m.blue);
  const std::int64_t baseW = bottom(c, axis, m.weight);
  float best = 0.0f;
  cut = -1;
  for (int i = first; i < last; ++i) {
    std::int64_t halfR = baseR + top(c, axis, i, m.red), halfG = baseG + top(c, axis, i, m.green);
    std::int64_t halfB = baseB + top(c, axis, i, m.blue), halfW = baseW + top(c, axis, i, m.weight);
    if (halfW == 0) continue;
    float sum =
        (float(halfR) * float(halfR) + float(halfG) * float(halfG) + float(halfB) * float(halfB)) / float(halfW);
    halfR = wholeR - halfR, halfG = wholeG - halfG, halfB = wholeB - halfB, halfW = wholeW - halfW;
    if (halfW == 0) continue;
    sum += (float(halfR) * float(halfR) + float(halfG) * float(halfG) + float(halfB) * float(halfB)) / float(halfW);
    if (sum > best) {
      best = sum;
      cut = i;
    }
  }
  return best;
}

bool split(Box& a, Box& b, const Moments& m) {
  const std::int64_t wholeR = volume(a, m.red), wholeG = volume(a, m.green), wholeB = volume(a, m.blue);
  const std::int64_t wholeW = volume(a, m.weight);
  int cutR = 0, cutG = 0, cutB = 0;
  const float maxR = bestCut(a, kRed, a.r0 + 1, a.r1, cutR, wholeR, wholeG, wholeB, wholeW, m);
  const float maxG = bestCut(a, kGreen, a.g0 + 1, a.g1, cutG, wholeR, wholeG, wholeB, wholeW, m);
  const float maxB = bestCut(a, kBlue, a.b0 + 1, a.b1, cutB, wholeR, wholeG, wholeB, wholeW, m);
  Axis axis = kBlue;
  if (maxR >= maxG && maxR >= maxB) {
    axis = kRed;
    if (cutR < 0) return false;
  } else if (maxG >= maxR && maxG >= maxB) {
    axis = kGreen;
  }
  b.r1 = a.r1, b.g1 = a.g1, b.b1 = a.b1;
  switch (axis) {
    case kRed: b.r0 = a.r1 = cutR, b.g0 = a.g0, b.b0 = a.b0; break;
    case kGreen: b.g0 = a.g1 = cutG, b.r0 = a.r0, b.b0 = a.b0; break;
    case kBlue: b.b0 = a.b1 = cutB, b.r0 = a.r0, b.g0 = a.g0; break;
  }
  a.volume = (a.r1 - a.r0) * (a.g1 - a.g0) * (a.b1 - a.b0);
  b.volume = (b.r1 - b.r0) * (b.g1 - b.g0) * (b.b1 - b.b0);
  return true;
}

// LZW codes of the format, least significant bit first, in sub-blocks of at most 255 bytes.
class LzwWriter {
 public:
  explicit LzwWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
  void code(int value, int bits) {
    m_accumulator |= std::uint32_t(value) << m_bits;
    m_bits += bits;
    while (m_bits >= 8) {
      byte(std::uint8_t(m_accumulator));
      m_accumulator >>= 8;
      m_bits -= 8;
    }
  }
  void finish() {
    if (m_bits > 0) byte(std::uint8_t(m_accumulator));
    flushBlock();
    m_out.push_back(0);
  }

 private:
  void byte(std::uint8_t b) {
    m_block[m_blockSize++] = b;
    if (m_blockSize == 255) flushBlock();
  }
  void flushBlock() {
    if (m_blockSize == 0) return;
    m_out.push_back(std::uint8_t(m_blockSize));
    m_out.insert(m_out.end(), m_block.begin(), m_block.begin() + m_blockSize);
    m_blockSize = 0;
  }
  std::vector<std::uint8_t>& m_out;
  std::uint32_t m_accumulator = 0;
  int m_bits = 0;
  std::array<std::uint8_t, 255> m_block{};
  int m_blockSize = 0;
};

// The image's entries as LZW codes, fed a row at a time. Strings are found in a hashed table of
// (prefix code, next entry) pairs, small enough to stay in the cache and to clear at each reset.
class LzwCoder {
 public:
  explicit LzwCoder(std::vector<std::uint8_t>& out) : m_writer(out) {
    out.push_back(kMinimumBits);
    clearTable();
    emit(kClear);
  }
  void add(const std::uint8_t* entries, std::size_t count) {
    std::size_t i = 0;
    if (m_prefix < 0 && count > 0) m_prefix = entries[i++];
    for (; i < count; ++i) {
      const std::uint8_t c = entries[i];
      const std::uint32_t key = (std::uint32_t(m_prefix) << 8) | c;
      std::size_t at = slotOf(key);
      while (m_codes[at] != 0 && m_keys[at] != key) at = (at + 1) & (kSlots - 1);
      if (m_codes[at] != 0) {
        m_prefix = m_codes[at];
        continue;
      }
      emit(m_prefix);
      if (m_nextCode < kMostCodes) {
        m_keys[at] = key;
        m_codes[at] = std::uint16_t(m_nextCode++);
      } else {
        // The table is full: start again.
        emit(kClear);
        clearTable();
      }
      m_prefix = c;
    }
  }
  void finish() {
    if (m_prefix >= 0) emit(m_prefix);
    m_writer.code(kEnd, m_bits);
    m_writer.finish();
  }

 private:
  static constexpr int kMinimumBits = 8;
  static constexpr int kClear = 1 << kMinimumBits, kEnd = kClear + 1, kMostCodes = 4096;
  // Twice the codes, a power of two: probes stay short.
  static constexpr std::size_t kSlots = 8192;
  static std::size_t slotOf(std::uint32_t key) { return (key * 2654435761u) >> (32 - 13); }
  void clearTable() {
    m_codes.fill(0);
    m_bits = kMinimumBits + 1;
    m_nextCode = kEnd + 1;
  }
  // A reader adds each entry one code later than it is made here, and widens its codes once its
  // next entry no longer fits: so the width grows after a code is written, by the entries made.
  void emit(int value) {
    m_writer.code(value, m_bits);
    if (m_nextCode >= (1 << m_bits) && m_bits < 12) ++m_bits;
  }
  LzwWriter m_writer;
  std::array<std::uint32_t, kSlots> m_keys{};
  std::array<std::uint16_t, kSlots> m_codes{};  // 0 for an empty slot (no string has code 0 here)
  int m_bits = kMinimumBits + 1;
  int m_nextCode = kEnd + 1;
  int m_prefix = -1;
};

void putLittle16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}

// A pixel's colour not premultiplied: an opaque one is its stored word.
inline GpArgb colourAt(const GpBitmap& bitmap, int x, int y) {
  const std::uint32_t word = bitmap.premultipliedData()[std::size_t(y) * std::size_t(bitmap.width()) + std::size_t(x)];
  return (word >> 24) == 0xFF ? word : bitmap.pixel(x, y);
}

// The entries of a row of pixels; a run of one colour is looked up once.
void rowEntries(const GpBitmap& bitmap, int y, const std::vector<std::uint8_t>& entryOfCell, std::uint8_t* out);

int cellOf(GpArgb p) { return cell(int((p >> 19) & 0x1F) + 1, int((p >> 11) & 0x1F) + 1, int((p >> 3) & 0x1F) + 1); }

// The palette of the bitmap's colours and the entry of each histogram cell.
void cutPalette(const GpBitmap& bitmap, std::vector<std::uint8_t>& palette, std::vector<std::uint8_t>& entryOfCell) {
  const int width = bitmap.width(), height = bitmap.height();
  Moments m;
  // A drawing is long runs of one colour: a run's sums are made once, but its squares are still
  // added one pixel at a time (single precision rounds differently otherwise).
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width;) {
      const GpArgb p = colourAt(bitmap, x, y);
      int end = x + 1;
      while (end < width && colourAt(bitmap, end, y) == p) ++end;
      const std::int64_t n = end - x;
      const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
      const std::size_t at = std::size_t(cellOf(p));
      m.weight[at] += n;
      m.red[at] += r * n;
      m.green[at] += g * n;
      m.blue[at] += b * n;
      const float square = float(r * r + g * g + b * b);
      float& squares = m.squares[at];
      for (std::int64_t k = 0; k < n; ++k) squares += square;
      x = end;
    }
  // Cumulative moments: each cell holds the sums of the box from the origin to it.
  for (int r = 1; r < kSide; ++r) {
    std::array<std::int64_t, kSide> area{}, areaR{}, areaG{}, areaB{};
    std::array<float, kSide> areaSquares{};
    for (int g = 1; g < kSide; ++g) {
      std::int64_t line = 0, lineR = 0, lineG = 0, lineB = 0;
      float lineSquares = 0.0f;
      for (int b = 1; b < kSide; ++b) {
        const std::size_t here = std::size_t(cell(r, g, b)), below = here - kSide * kSide;
        line += m.weight[here], lineR += m.red[here], lineG += m.green[here], lineB += m.blue[here];
        lineSquares += m.squares[here];
        area[std::size_t(b)] += line, areaR[std::size_t(b)] += lineR, areaG[std::size_t(b)] += lineG;
        areaB[std::size_t(b)] += lineB;
        areaSquares[std::size_t(b)] += lineSquares;
        m.weight[here] = m.weight[below] + area[std::size_t(b)];
        m.red[here] = m.red[below] + areaR[std::size_t(b)];
        m.green[here] = m.green[below] + areaG[std::size_t(b)];
        m.blue[here] = m.blue[below] + areaB[std::size_t(b)];
        m.squares[here] = m.squares[below] + areaSquares[std::size_t(b)];
      }
    }
  }
  // Split the box of largest variance until there are enough, or none can be split.
  std::array<Box, kMostColours> boxes{};
  std::array<float, kMostColours> variances{};
  boxes[0] = Box{0, kSide - 1, 0, kSide - 1, 0, kSide - 1, 0};
  int count = kMostColours;
  int next = 0;
  for (int i = 1; i < count; ++i) {
    if (split(boxes[std::size_t(next)], boxes[std::size_t(i)], m)) {
      variances[std::size_t(next)] = boxes[std::size_t(next)].volume > 1 ? variance(boxes[std::size_t(next)], m) : 0.0f;
      variances[std::size_t(i)] = boxes[std::size_t(i)].volume > 1 ? variance(boxes[std::size_t(i)], m) : 0.0f;
    } else {
      variances[std::size_t(next)] = 0.0f;
      --i;
    }
    next = 0;
    float largest = variances[0];
    for (int k = 1; k <= i; ++k)
      if (variances[std::size_t(k)] > largest) largest = variances[std::size_t(k)], next = k;
    if (largest <= 0.0f) {
      count = i + 1;
      break;
    }
  }
  // Each box's mean is its entry; each cell takes its box's.
  entryOfCell.assign(kCells, 0);
  palette.assign(std::size_t(count) * 3, 0);
  for (int k = 0; k < count; ++k) {
    const Box& c = boxes[std::size_t(k)];
    for (int r = c.r0 + 1; r <= c.r1; ++r)
      for (int g = c.g0 + 1; g <= c.g1; ++g)
        for (int b = c.b0 + 1; b <= c.b1; ++b) entryOfCell[std::size_t(cell(r, g, b))] = std::uint8_t(k);
    const std::int64_t w = volume(c, m.weight);
    if (w != 0) {
      // The mean rounded as single precision plus a half, cut: the palette earlier pictures had.
      const auto mean = [w](std::int64_t sum) {
        return std::uint8_t(float(sum) / float(w) + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
      };
      palette[std::size_t(k) * 3] = mean(volume(c, m.red));
      palette[std::size_t(k) * 3 + 1] = mean(volume(c, m.green));
      palette[std::size_t(k) * 3 + 2] = mean(volume(c, m.blue));
    }
  }
}

void rowEntries(const GpBitmap& bitmap, int y, const std::vector<std::uint8_t>& entryOfCell, std::uint8_t* out) {
  GpArgb last = 0;
  std::uint8_t entry = entryOfCell[std::size_t(cellOf(last))];
  for (int x = 0; x < bitmap.width(); ++x) {
    const GpArgb p = colourAt(bitmap, x, y);
    if (p != last) last = p, entry = entryOfCell[std::size_t(cellOf(p))];
    out[x] = entry;
  }
}

}  // namespace

bool quantizeForGif(const GpBitmap& bitmap, GifPicture& picture) {
  if (!bitmap.ok()) return false;
  try {
    std::vector<std::uint8_t> entryOfCell;
    cutPalette(bitmap, picture.palette, entryOfCell);
    picture.indices.resize(std::size_t(bitmap.width()) * std::size_t(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y)
      rowEntries(bitmap, y, entryOfCell, picture.indices.data() + std::size_t(y) * std::size_t(bitmap.width()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool encodeGif(const GpBitmap& bitmap, std::vector<std::uint8_t>& out) {
  if (!bitmap.ok() || bitmap.width() > 0xFFFF || bitmap.height() > 0xFFFF) return false;
  try {
    std::vector<std::uint8_t> palette, entryOfCell;
    cutPalette(bitmap, palette, entryOfCell);
    out.assign({'G', 'I', 'F', '8', '9', 'a'});
    putLittle16(out, unsigned(bitmap.width()));
    putLittle16(out, unsigned(bitmap.height()));
    // A global table of 256 entries (eight bits of colour resolution), background entry 0.
    out.push_back(0xF7);
    out.push_back(0);
    out.push_back(0);
    const std::size_t tableAt = out.size();
    out.resize(tableAt + kMostColours * 3, 0);
    std::memcpy(out.data() + tableAt, palette.data(), palette.size());
    // One image over the whole screen, not interlaced, no table of its own; its entries go to the
    // coder a row at a time, so no copy of the picture is made.
    out.push_back(0x2C);
    putLittle16(out, 0);
    putLittle16(out, 0);
    putLittle16(out, unsigned(bitmap.width()));
    putLittle16(out, unsigned(bitmap.height()));
    out.push_back(0);
    LzwCoder coder(out);
    std::vector<std::uint8_t> row(std::size_t(bitmap.width()));
    for (int y = 0; y < bitmap.height(); ++y) {
      rowEntries(bitmap, y, entryOfCell, row.data());
      coder.add(row.data(), row.size());
    }
    coder.finish();
    out.push_back(0x3B);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Page checksum of the R21 container against pages of real 2007 drawings, and the CRC-64 engines
// against their published check values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/dwg/r21/OdDwgR21Crc.h"

namespace fileio_r21_checksum_test {

namespace {

std::vector<OdUInt8> fromHex(const std::string& hex) {
  std::vector<OdUInt8> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(OdUInt8(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(R21Checksum, PageChecksumsOfRealPages) {
  struct Case {
    const char* what;
    const char* hex;
    OdUInt64 checksum;
  };
  // Decompressed pages of real drawings with the checksums their section maps record (seed 0).
  const Case cases[] = {
      {"template, 6 bytes", "010000000000", 0x487336B2},
      {"the same with byte 4 set", "010000000100", 0x487536B3},
      {"revision history, 16 bytes", "00000000000000000100000000000000", 0xEA4FDE94},
      {"free space, 53 bytes",
       "0000ffff0000fffffb7c2500675e8a010000000004320000000000000064000000000000000002000000000000ffffffff00000000",
       0x5CCCBDA4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<OdUInt8> data = fromHex(c.hex);
    EXPECT_EQ(checksumR21Page(data.data(), data.size(), 0), c.checksum);
  }
  // Long input crosses the reductions of the sums without overflow.
  std::vector<OdUInt8> ff(100000, 0xFF);
  const OdUInt64 big = checksumR21Page(ff.data(), ff.size(), 0);
  EXPECT_EQ(big >> 32, 0u);
  EXPECT_LT(big & 0xFFFF, 65521u);
  EXPECT_LT(big >> 16, 65521u);
}

TEST(R21Checksum, CrcsOfARealHeaderAndRealPages) {
  // From a real drawing: the header block's seed and check value, its compressed header data and
  // their CRC, and stored pages with the CRCs their section map records (page seed 0).
  const OdUInt64 seed = 0x11541AB5EF6C671Bull;
  const OdUInt64 pair[2] = {seed, (seed << (seed & 31)) | (seed >> (64 - (seed & 31)))};
  EXPECT_EQ(crcR21Header(pair, 16, 0), 0xC0730C2B38F28956ull);
  const std::vector<OdUInt8> headerData = fromHex(
      "20000002007060030124805800019aa88461c914190754770802049631150044da050088600918770886011788011c6f19727f0140"
      "6e0214007f008719208f08770002f8a723c14081a60b001a60087631007e1a0e0077100203d9c423693dd25a8c5060088729137f"
      "0a088c68000092a41481df563e9c8720030634df4329c6c0000106c6791066000f0108c34266f2f5f47f4d95e2edde5a7fa895133"
      "1562119df21");
  ASSERT_EQ(headerData.size(), 0xA3u);
  EXPECT_EQ(crcR21HeaderB(headerData.data(), headerData.size(), 0), 0x3EB32C14C27D9D50ull);

  struct Page {
    const char* hex;
    OdUInt64 crc;
  };
  for (const Page& p :
       {Page{"010000000000", 0xEEAB8DECFB074960ull}, Page{"20000001007001017700", 0x22503377BF3DED13ull}}) {
    const std::vector<OdUInt8> data = fromHex(p.hex);
    EXPECT_EQ(crcR21(data.data(), data.size(), 0), p.crc) << p.hex;
  }
}

TEST(R21Checksum, Crc64RegistersContinueAcrossBlockBoundaries) {
  // Splitting the input at a block boundary continues the same register.
  std::vector<OdUInt8> data(77);
  for (size_t i = 0; i < data.size(); ++i) data[i] = OdUInt8(i * 37 + 11);
  EXPECT_EQ(updateCrc64(data.data() + 40, 37, updateCrc64(data.data(), 40, 0x1234)),
            updateCrc64(data.data(), 77, 0x1234));
  EXPECT_EQ(crc64Normal(data.data() + 40, 37, ~crc64Normal(data.data(), 40, 0x99)), crc64Normal(data.data(), 77, 0x99));
}

}  // namespace

}  // namespace fileio_r21_checksum_test

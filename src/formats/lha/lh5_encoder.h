// The -lh5- compression of LHA archives: LZSS over an 8 KB window (matches
// of 3 to 256 bytes), coded in blocks, each with its own static Huffman
// trees for characters/lengths and for match positions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace zb::kit {

class Lh5Encoder {
 public:
  // Receives the compressed bytes in pieces; returning false stops the
  // encoder (Write and Finish then return false).
  using Sink = std::function<bool(const uint8_t* data, size_t size)>;

  explicit Lh5Encoder(Sink sink = nullptr);

  // Starts a new stream into `sink`; cheaper than a new encoder, whose
  // tables are large for a small file.
  void Reset(Sink sink);

  bool Write(const uint8_t* data, size_t size);
  // Codes what is left and hands the last bytes to the sink.
  bool Finish();

 private:
  static constexpr int kWindow = 8192;
  static constexpr int kMaxDistance = kWindow - 1;
  static constexpr int kMinMatch = 3;
  static constexpr int kMaxMatch = 256;
  static constexpr int kHashBits = 15;
  static constexpr int kNc = 256 + kMaxMatch - kMinMatch + 1;  // 510 codes
  static constexpr int kNp = 14;                               // position bit lengths 0..13
  static constexpr int kNt = 19;                               // code lengths 0..16 and 3 run codes
  static constexpr size_t kBufferSize = 1 << 16;
  static constexpr size_t kBlockCodes = 1 << 15;

  struct Match {
    int length = 0;
    int distance = 0;
  };

  void Encode(bool finishing);
  void InsertUpTo(int64_t pos);
  Match Find(int64_t pos) const;
  uint32_t HashAt(size_t index) const;
  void AddLiteral(uint8_t c);
  void AddMatch(const Match& m);
  void FlushBlock();
  void PutBits(int count, uint32_t value);
  void WritePtLen(const uint8_t* len, const uint32_t* freq, int n, int countBits, int special);
  void WriteCLen(const uint8_t* cLen, const uint8_t* tLen, const uint16_t* tCode);
  void FlushBits();
  bool FlushOut(bool all);

  Sink sink_;
  bool stopped_ = false;

  // Input: buffer_[0..end_) holds the stream from position base_ on.
  std::vector<uint8_t> buffer_;
  size_t end_ = 0;
  int64_t start_ = 0;  // position of the stream's first byte
  int64_t base_ = 0;
  int64_t pos_ = 0;       // next position to code
  int64_t inserted_ = 0;  // positions below this are in the hash chains
  // Hash chains of positions kept in 32 bits: a chain entry stands for the
  // latest position with those 32 bits, and is taken only within the window.
  std::vector<uint32_t> head_;
  std::vector<uint32_t> prev_;

  // The block being collected.
  std::vector<uint16_t> codes_;
  std::vector<uint16_t> positions_;
  std::array<uint32_t, kNc> cFreq_{};
  std::array<uint32_t, kNp> pFreq_{};

  // Output bits, most significant first.
  uint64_t bitBuffer_ = 0;
  int bitCount_ = 0;
  std::vector<uint8_t> out_;
};

// The code lengths of a Huffman code for the frequencies, none longer than
// maxLength; symbols of frequency 0 get 0. With fewer than two symbols in use
// every length is 0 (such a tree is written as its one symbol).
std::vector<uint8_t> HuffmanLengths(const uint32_t* freq, int n, int maxLength);

}  // namespace zb::kit

#include "formats/arj/arj_decode.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/dos_time.h"

namespace zb::arj {
namespace {

using kit::U16;
using kit::U32;

// A self-extractor's program is searched this far for the main header.
constexpr uint64_t kSearchLimit = 1 << 20;
constexpr uint8_t kId0 = 0x60, kId1 = 0xEA;
// The fixed part of a basic header: up to and with the last chapter byte.
constexpr uint8_t kMinFixed = 30;

// One header as read: the basic header's bytes and where the next begins.
struct RawHeader {
  std::vector<uint8_t> basic;  // empty: the end mark
  std::vector<std::string> extended;
  uint64_t next = 0;
};

// Reads the header at `pos`; every CRC checked.
Status ReadHeader(const ReadAt& at, uint64_t size, uint64_t pos, RawHeader& h) {
  uint8_t id[4];
  if (pos > size || size - pos < 4) return Status::kNoEnd;
  if (!at(pos, id, 4)) return Status::kReadFailed;
  if (id[0] != kId0 || id[1] != kId1) return Status::kBadHeader;
  const uint16_t basic = U16(id + 2);
  h.basic.clear();
  h.extended.clear();
  if (basic == 0) {
    h.next = pos + 4;
    return Status::kOk;
  }
  if (basic > kMaxBasicHeader) return Status::kBadHeader;
  pos += 4;
  if (size - pos < basic + 4u) return Status::kTruncated;
  h.basic.resize(basic + 4u);
  if (!at(pos, h.basic.data(), h.basic.size())) return Status::kReadFailed;
  if (Crc32(0, h.basic.data(), basic) != U32(h.basic.data() + basic)) return Status::kHeaderCrc;
  h.basic.resize(basic);
  if (h.basic[0] < kMinFixed || h.basic[0] > basic) return Status::kBadHeader;
  pos += basic + 4u;
  for (;;) {
    uint8_t ext[2];
    if (size - pos < 2) return Status::kTruncated;
    if (!at(pos, ext, 2)) return Status::kReadFailed;
    pos += 2;
    const uint16_t length = U16(ext);
    if (length == 0) break;
    if (size - pos < length + 4u) return Status::kTruncated;
    std::string bytes(length + 4u, '\0');
    if (!at(pos, bytes.data(), bytes.size())) return Status::kReadFailed;
    if (Crc32(0, bytes.data(), length) != U32(reinterpret_cast<const uint8_t*>(bytes.data()) + length)) {
      return Status::kHeaderCrc;
    }
    bytes.resize(length);
    h.extended.push_back(std::move(bytes));
    pos += length + 4u;
  }
  h.next = pos;
  return Status::kOk;
}

// The name and the comment after the fixed part; false when the name has
// no end.
bool Strings(const std::vector<uint8_t>& basic, std::string& name, std::string& comment) {
  const char* p = reinterpret_cast<const char*>(basic.data()) + basic[0];
  const size_t room = basic.size() - basic[0];
  const size_t n = strnlen(p, room);
  if (n == room) return false;
  name.assign(p, n);
  comment.assign(p + n + 1, strnlen(p + n + 1, room - n - 1));
  return true;
}

// Where the main header starts: at 0 for an archive file (it must check
// there), else the first candidate behind a program whose CRC checks.
Status FindMain(const ReadAt& at, uint64_t size, uint64_t& start) {
  uint8_t id[2];
  if (size < 4) return Status::kNotArj;
  if (!at(0, id, 2)) return Status::kReadFailed;
  if (id[0] == kId0 && id[1] == kId1) {
    start = 0;
    return Status::kOk;
  }
  const uint64_t limit = size < kSearchLimit ? size : kSearchLimit;
  std::vector<uint8_t> block(1 << 16);
  for (uint64_t base = 0; base + 1 < limit; base += block.size() - 1) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), limit - base));
    if (!at(base, block.data(), n)) return Status::kReadFailed;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (block[i] != kId0 || block[i + 1] != kId1) continue;
      RawHeader h;
      if (ReadHeader(at, size, base + i, h) == Status::kOk && !h.basic.empty() && h.basic[6] == kTypeMain) {
        start = base + i;
        return Status::kOk;
      }
    }
    if (n < block.size()) break;
  }
  return Status::kNotArj;
}

// Bits of the compressed data, first bit the highest of the first byte,
// read from the archive in blocks; zeros past its end, which the decoders
// notice by the count of bits taken.
class BitReader {
 public:
  BitReader(const ReadAt& at, uint64_t offset, uint64_t size) : at_(at), offset_(offset), left_(size) {
    limit_ = size * 8;
  }
  bool ok() const { return ok_; }
  // True once more bits were taken than the data holds.
  bool overrun() const { return taken_ > limit_; }
  // The next 16 bits, without taking them.
  uint32_t Peek16() {
    Fill();
    return static_cast<uint32_t>(bits_ >> (count_ - 16)) & 0xFFFF;
  }
  void Skip(int n) {
    Fill();
    count_ -= n;
    taken_ += static_cast<uint64_t>(n);
  }
  uint32_t Get(int n) {
    if (n == 0) return 0;
    uint32_t v = Peek16() >> (16 - n);
    Skip(n);
    return v;
  }

 private:
  void Fill() {
    while (count_ <= 48) {
      if (pos_ == have_) Refill();
      const uint8_t byte = pos_ < have_ ? buffer_[pos_++] : 0;
      bits_ = bits_ << 8 | byte;
      count_ += 8;
    }
  }
  void Refill() {
    pos_ = have_ = 0;
    if (left_ == 0 || !ok_) return;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, buffer_.size()));
    if (!at_(offset_, buffer_.data(), n)) {
      ok_ = false;
      return;
    }
    offset_ += n;
    left_ -= n;
    have_ = n;
  }

  const ReadAt& at_;
  uint64_t offset_, left_, limit_, taken_ = 0;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(1 << 16);
  size_t pos_ = 0, have_ = 0;
  uint64_t bits_ = 0;
  int count_ = 0;
  bool ok_ = true;
};

// The decoded file: a window the matches copy from, handed to the sink
// whenever it fills; the CRC-32 taken on the way.
class Output {
 public:
  Output(const Sink& sink, uint32_t size) : sink_(sink), left_(size) {}
  uint32_t left() const { return left_; }
  uint32_t crc() const { return crc_; }
  bool failed() const { return failed_; }
  void Put(uint8_t byte) {
    window_[pos_++] = byte;
    --left_;
    ++written_;
    if (pos_ == window_.size()) Flush();
  }
  // Copies `length` bytes from `distance` bytes back; false when that lies
  // before the start of the file or past its end.
  bool Copy(uint32_t distance, uint32_t length) {
    if (distance > written_ || distance > window_.size() || length > left_) return false;
    size_t from = (pos_ + window_.size() - distance) & kMask;
    for (uint32_t i = 0; i < length; ++i) {
      Put(window_[from]);
      from = (from + 1) & kMask;
    }
    return true;
  }
  bool Flush() {
    if (pos_ > 0 && !failed_) {
      crc_ = Crc32(crc_, window_.data(), pos_);
      if (!sink_(window_.data(), pos_)) failed_ = true;
    }
    pos_ = 0;
    return !failed_;
  }

 private:
  static constexpr size_t kMask = (1 << 16) - 1;
  const Sink& sink_;
  uint32_t left_;
  uint64_t written_ = 0;
  uint32_t crc_ = 0;
  std::vector<uint8_t> window_ = std::vector<uint8_t>(kMask + 1);
  size_t pos_ = 0;
  bool failed_ = false;
};

// A canonical Huffman code (shorter codes first, in symbol order within a
// length), as the code lengths of a block give it; one symbol of no bits
// where the block names a single one.
class Huffman {
 public:
  // False for lengths over 16 or more codes than the bits allow.
  bool Build(const uint8_t* lengths, int n) {
    single_ = -1;
    count_.fill(0);
    for (int i = 0; i < n; ++i) {
      if (lengths[i] > 16) return false;
      ++count_[lengths[i]];
    }
    count_[0] = 0;
    int left = 1;
    for (int len = 1; len <= 16; ++len) {
      left = (left << 1) - count_[len];
      if (left < 0) return false;
    }
    std::array<uint16_t, 17> offset{};
    for (int len = 1; len < 16; ++len) offset[len + 1] = static_cast<uint16_t>(offset[len] + count_[len]);
    for (int i = 0; i < n; ++i) {
      if (lengths[i] != 0) symbol_[offset[lengths[i]]++] = static_cast<uint16_t>(i);
    }
    return true;
  }
  void Single(int symbol) { single_ = symbol; }
  // The next symbol; -1 where the bits are no code of this table.
  int Decode(BitReader& in) const {
    if (single_ >= 0) return single_;
    const uint32_t bits = in.Peek16();
    int first = 0, index = 0;
    for (int len = 1; len <= 16; ++len) {
      const int code = static_cast<int>(bits >> (16 - len));
      if (code >= first && code - first < count_[len]) {
        in.Skip(len);
        return symbol_[index + code - first];
      }
      index += count_[len];
      first = (first + count_[len]) << 1;
    }
    return -1;
  }

 private:
  std::array<uint16_t, 17> count_{};
  std::array<uint16_t, 512> symbol_{};
  int single_ = -1;
};

// Methods 1 to 3: blocks of Huffman-coded literals, match lengths and
// positions (a window of 26 624 bytes).
class HuffmanDecoder {
 public:
  HuffmanDecoder(BitReader& in, Output& out) : in_(in), out_(out) {}

  Status Run() {
    while (out_.left() > 0) {
      if (blockLeft_ == 0) {
        blockLeft_ = in_.Get(16);
        if (!ReadLengths(kNT, kTBits, 3) || !ReadLiteralLengths() || !ReadLengths(kNP, kPBits, -1)) {
          return Status::kBadData;
        }
      }
      --blockLeft_;
      const int c = literal_.Decode(in_);
      if (c < 0) return Status::kBadData;
      if (c < 256) {
        out_.Put(static_cast<uint8_t>(c));
      } else {
        const uint32_t length = static_cast<uint32_t>(c) - (256 - kThreshold);
        int p = table_.Decode(in_);
        if (p < 0) return Status::kBadData;
        uint32_t position = p == 0 ? 0 : (1u << (p - 1)) + in_.Get(p - 1);
        if (!out_.Copy(position + 1, length)) return Status::kBadData;
      }
      if (in_.overrun() || !in_.ok()) return in_.ok() ? Status::kBadData : Status::kReadFailed;
      if (out_.failed()) return Status::kSinkFailed;
    }
    return Status::kOk;
  }

 private:
  static constexpr int kNC = 255 + 256 + 2 - 3, kNP = 17, kNT = 19, kCBits = 9, kPBits = 5, kTBits = 5,
                       kThreshold = 3;

  // How many code lengths of a table of `limit` symbols follow (`nbits`
  // bits); 0 when none do and the table is one symbol of no bits, named in
  // the next `nbits` bits; -1 for a count or symbol past the table.
  int Count(Huffman& table, int nbits, int limit) {
    const int n = static_cast<int>(in_.Get(nbits));
    if (n > limit) return -1;
    if (n > 0) return n;
    const int c = static_cast<int>(in_.Get(nbits));
    if (c >= limit) return -1;
    table.Single(c);
    return 0;
  }

  // The code lengths of the length table (kNT) or of the position table
  // (kNP), both kept in table_; after `special` lengths, two bits
  // give a number of zero lengths.
  bool ReadLengths(int nn, int nbits, int special) {
    uint8_t lengths[kNT > kNP ? kNT : kNP] = {};
    const int n = Count(table_, nbits, nn);
    if (n <= 0) return n == 0;
    for (int i = 0; i < n;) {
      const uint32_t bits = in_.Peek16();
      int c = static_cast<int>(bits >> 13);
      if (c == 7) {
        for (uint32_t mask = 1 << 12; mask & bits; mask >>= 1) ++c;
      }
      in_.Skip(c < 7 ? 3 : c - 3);
      if (c > 16) return false;
      lengths[i++] = static_cast<uint8_t>(c);
      if (i == special) {
        for (int zeros = static_cast<int>(in_.Get(2)); zeros > 0; --zeros) {
          if (i >= nn) return false;
          lengths[i++] = 0;
        }
      }
    }
    return table_.Build(lengths, nn);
  }

  // The code lengths of the literal and match length table, coded by the
  // length table; its symbols 0 to 2 stand for runs of zero lengths.
  bool ReadLiteralLengths() {
    uint8_t lengths[kNC] = {};
    const int n = Count(literal_, kCBits, kNC);
    if (n <= 0) return n == 0;
    for (int i = 0; i < n;) {
      int c = table_.Decode(in_);
      if (c < 0) return false;
      if (c <= 2) {
        int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(in_.Get(4)) + 3 : static_cast<int>(in_.Get(kCBits)) + 20;
        if (zeros > kNC - i) return false;
        while (zeros-- > 0) lengths[i++] = 0;
      } else {
        lengths[i++] = static_cast<uint8_t>(c - 2);
      }
    }
    return literal_.Build(lengths, kNC);
  }

  BitReader& in_;
  Output& out_;
  uint32_t blockLeft_ = 0;
  Huffman literal_, table_;
};

// Method 4: literals and matches, each length and position a run of one
// bits that picks a range and then the bits within it.
Status DecodeFastest(BitReader& in, Output& out) {
  // A number as a unary prefix of at most `stop - start` one bits, each
  // widening the range, then as many bits as the range is wide.
  auto number = [&in](int start, int stop) {
    uint32_t plus = 0, power = 1u << start;
    int width = start;
    for (; width < stop; ++width) {
      if (in.Get(1) == 0) break;
      plus += power;
      power <<= 1;
    }
    return plus + in.Get(width);
  };
  while (out.left() > 0) {
    const uint32_t c = number(0, 7);
    if (c == 0) {
      out.Put(static_cast<uint8_t>(in.Get(8)));
    } else {
      const uint32_t length = c - 1 + 3;
      const uint32_t position = number(9, 13);
      if (!out.Copy(position + 1, length)) return Status::kBadData;
    }
    if (in.overrun() || !in.ok()) return in.ok() ? Status::kBadData : Status::kReadFailed;
    if (out.failed()) return Status::kSinkFailed;
  }
  return Status::kOk;
}

Status DecodeRange(const ReadAt& at, uint64_t offset, uint32_t compressedSize, uint8_t method,
                   uint32_t originalSize, uint32_t crc, const Sink& sink) {
  if (method > 4) return Status::kUnsupportedMethod;
  Output out(sink, originalSize);
  if (method == 0) {
    if (compressedSize != originalSize) return Status::kBadData;
    std::vector<uint8_t> block(1 << 16);
    for (uint32_t done = 0; done < originalSize;) {
      const size_t n = std::min<size_t>(block.size(), originalSize - done);
      if (!at(offset + done, block.data(), n)) return Status::kReadFailed;
      for (size_t i = 0; i < n; ++i) out.Put(block[i]);
      if (out.failed()) return Status::kSinkFailed;
      done += static_cast<uint32_t>(n);
    }
  } else {
    BitReader in(at, offset, compressedSize);
    Status s = method == 4 ? DecodeFastest(in, out) : HuffmanDecoder(in, out).Run();
    if (s != Status::kOk) return s;
  }
  if (!out.Flush()) return Status::kSinkFailed;
  return out.crc() == crc ? Status::kOk : Status::kDataCrc;
}

ReadAt FromBytes(std::string_view bytes) {
  return [bytes](uint64_t offset, void* buffer, size_t size) {
    if (offset > bytes.size() || bytes.size() - offset < size) return false;
    memcpy(buffer, bytes.data() + offset, size);
    return true;
  };
}

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  return static_cast<uint32_t>(libdeflate_crc32(crc, data, size));
}

std::optional<int64_t> TimeOf(const Entry& entry, uint32_t stamp) {
  if (entry.unixTimes()) return static_cast<int64_t>(stamp);
  return kit::LocalTimeOfDos(stamp);
}

zb::kit::Damage DamageOf(Status status) {
  using zb::kit::Damage;
  switch (status) {
    case Status::kOk: return Damage::kNone;
    case Status::kNotArj: return Damage::kNotArj;
    case Status::kTruncated: return Damage::kArjCutInEntry;
    case Status::kBadHeader: return Damage::kArjBadHeader;
    case Status::kHeaderCrc: return Damage::kArjHeaderCrc;
    case Status::kNoEnd: return Damage::kEndMissing;
    case Status::kUnsupportedMethod: return Damage::kArjUnknownMethod;
    case Status::kGarbled: return Damage::kEncrypted;
    case Status::kVolumePiece: return Damage::kArjVolumePiece;
    case Status::kBadData: return Damage::kArjBadData;
    case Status::kDataCrc: return Damage::kArjDataCrc;
    case Status::kReadFailed: return Damage::kReadFailed;
    case Status::kSinkFailed: return Damage::kWriteFailed;
  }
  return Damage::kArjBadData;
}

Status ReadArchive(const ReadAt& at, uint64_t size, Archive& archive) {
  archive = Archive{};
  uint64_t pos = 0;
  Status s = FindMain(at, size, pos);
  if (s != Status::kOk) return s;
  RawHeader h;
  s = ReadHeader(at, size, pos, h);
  if (s != Status::kOk) return s;
  if (h.basic.empty() || h.basic[6] != kTypeMain) return Status::kNotArj;
  MainHeader& m = archive.main;
  m.offset = pos;
  m.version = h.basic[1];
  m.minVersion = h.basic[2];
  m.hostOs = h.basic[3];
  m.flags = h.basic[4];
  m.created = U32(h.basic.data() + 8);
  m.modified = U32(h.basic.data() + 12);
  if (!Strings(h.basic, m.name, m.comment)) return Status::kBadHeader;
  for (pos = h.next;;) {
    const uint64_t start = pos;
    s = ReadHeader(at, size, pos, h);
    if (s != Status::kOk) return s;
    if (h.basic.empty()) {
      archive.end = h.next;
      return Status::kOk;
    }
    const uint8_t* b = h.basic.data();
    Entry e;
    e.version = b[1];
    e.minVersion = b[2];
    e.hostOs = b[3];
    e.flags = b[4];
    e.method = b[5];
    e.fileType = b[6];
    e.modified = U32(b + 8);
    e.compressedSize = U32(b + 12);
    e.originalSize = U32(b + 16);
    e.crc = U32(b + 20);
    e.access = U16(b + 26);
    if (b[0] >= 34) e.extFilePosition = U32(b + 30);
    if (b[0] >= 42) {
      e.accessed = U32(b + 34);
      e.created = U32(b + 38);
    }
    if (!Strings(h.basic, e.name, e.comment)) return Status::kBadHeader;
    e.extendedHeaders = std::move(h.extended);
    e.headerOffset = start;
    e.dataOffset = h.next;
    if (size - e.dataOffset < e.compressedSize) return Status::kTruncated;
    pos = e.dataOffset + e.compressedSize;
    archive.entries.push_back(std::move(e));
  }
}

Status ReadArchive(std::string_view bytes, Archive& archive) {
  return ReadArchive(FromBytes(bytes), bytes.size(), archive);
}

Status Decode(const ReadAt& at, const Entry& entry, const Sink& sink) {
  if (entry.fileType != kTypeBinary && entry.fileType != kTypeText) return Status::kOk;
  if (entry.garbled()) return Status::kGarbled;
  if (entry.continuesInNextVolume() || entry.continuedFromPrevious()) return Status::kVolumePiece;
  return DecodeRange(at, entry.dataOffset, entry.compressedSize, entry.method, entry.originalSize, entry.crc,
                     sink);
}

Status DecodeBytes(std::string_view compressed, uint8_t method, uint32_t originalSize, uint32_t crc,
                   const Sink& sink) {
  if (compressed.size() > UINT32_MAX) return Status::kBadData;
  return DecodeRange(FromBytes(compressed), 0, static_cast<uint32_t>(compressed.size()), method, originalSize,
                     crc, sink);
}

}  // namespace zb::arj

#include "formats/lha/lh5_encoder.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

namespace zb::kit {

namespace {

constexpr int kMaxCodeLength = 16;
constexpr int kCBit = 9;  // bits of a count or symbol of the character tree
constexpr int kTBit = 5;  // ... of the tree that codes the character tree
constexpr int kPBit = 4;  // ... of the position tree
// The match finder looks at this many earlier places at most, stops at a
// match this long, and tries one byte later only for shorter matches: a
// short chain keeps it fast (most of a longer chain's finds are no
// better), at about one per cent of size.
constexpr int kMaxChain = 4;
constexpr int kNiceLength = 16;
constexpr int kLazyLength = 4;

// How many leading bytes of a and b agree, up to n.
inline int CommonLength(const uint8_t* a, const uint8_t* b, int from, int n) {
  int len = from;
  while (len + 8 <= n) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    if (x != y) return len + (__builtin_ctzll(x ^ y) >> 3);
    len += 8;
  }
  while (len < n && a[len] == b[len]) ++len;
  return len;
}

int BitLength(uint32_t v) { return v ? 32 - __builtin_clz(v) : 0; }

// Codes in canonical order: shorter codes first, equal lengths in the order
// of their symbols (the order in which a reader rebuilds its tables).
std::vector<uint16_t> CanonicalCodes(const uint8_t* len, int n) {
  std::array<uint32_t, kMaxCodeLength + 2> count{};
  for (int i = 0; i < n; ++i) ++count[len[i]];
  count[0] = 0;
  std::array<uint32_t, kMaxCodeLength + 2> next{};
  uint32_t code = 0;
  for (int bits = 1; bits <= kMaxCodeLength; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<uint16_t> codes(n, 0);
  for (int i = 0; i < n; ++i) {
    if (len[i]) codes[i] = static_cast<uint16_t>(next[len[i]]++);
  }
  return codes;
}

// The character tree's lengths as they go out: run-length coded through a
// tree of their own, symbol 0 = one zero, 1 = 3..18 zeros (4 more bits),
// 2 = 20 or more zeros (9 more bits), k + 2 = length k. Calls
// emit(symbol, extraBits, extra) for each code of the first n lengths.
template <typename Emit>
void ForEachLengthCode(const uint8_t* cLen, int n, Emit emit) {
  for (int i = 0; i < n;) {
    int k = cLen[i++];
    if (k) {
      emit(k + 2, 0, 0);
      continue;
    }
    int run = 1;
    while (i < n && cLen[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (int r = 0; r < run; ++r) emit(0, 0, 0);
    } else if (run <= 18) {
      emit(1, 4, static_cast<uint32_t>(run - 3));
    } else if (run == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, kCBit, static_cast<uint32_t>(run - 20));
    }
  }
}

int OnlySymbol(const uint32_t* freq, int n) {
  for (int i = 0; i < n; ++i) {
    if (freq[i]) return i;
  }
  return 0;
}

}  // namespace

std::vector<uint8_t> HuffmanLengths(const uint32_t* freq, int n, int maxLength) {
  std::vector<uint8_t> len(n, 0);
  std::vector<int> used;
  for (int i = 0; i < n; ++i) {
    if (freq[i]) used.push_back(i);
  }
  const int m = static_cast<int>(used.size());
  if (m < 2) return len;

  // Leaves are 0..m-1, inner nodes follow in the order they are made.
  std::vector<int> parent(2 * m - 1, -1);
  using Node = std::pair<uint64_t, int>;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
  for (int j = 0; j < m; ++j) heap.push({freq[used[j]], j});
  int next = m;
  while (heap.size() > 1) {
    Node a = heap.top();
    heap.pop();
    Node b = heap.top();
    heap.pop();
    parent[a.second] = parent[b.second] = next;
    heap.push({a.first + b.first, next++});
  }
  std::vector<int> depth(2 * m - 1, 0);
  for (int k = 2 * m - 3; k >= 0; --k) depth[k] = depth[parent[k]] + 1;

  std::array<uint32_t, kMaxCodeLength + 1> count{};
  bool tooLong = false;
  for (int j = 0; j < m; ++j) {
    if (depth[j] > maxLength) tooLong = true;
    ++count[std::min(depth[j], maxLength)];
  }
  if (!tooLong) {
    for (int j = 0; j < m; ++j) len[used[j]] = static_cast<uint8_t>(depth[j]);
    return len;
  }
  // Cutting the long codes to maxLength overfills the code space; split
  // shorter leaves until it is exactly full again, then hand the lengths
  // out by frequency.
  uint64_t full = uint64_t{1} << maxLength;
  uint64_t cum = 0;
  for (int i = 1; i <= maxLength; ++i) cum += uint64_t{count[i]} << (maxLength - i);
  while (cum > full) {
    --count[maxLength];
    for (int i = maxLength - 1; i > 0; --i) {
      if (count[i]) {
        --count[i];
        count[i + 1] += 2;
        break;
      }
    }
    --cum;
  }
  std::vector<int> order(used);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return freq[a] > freq[b]; });
  size_t k = 0;
  for (int bits = 1; bits <= maxLength; ++bits) {
    for (uint32_t c = 0; c < count[bits]; ++c) len[order[k++]] = static_cast<uint8_t>(bits);
  }
  return len;
}

Lh5Encoder::Lh5Encoder(Sink sink)
    : sink_(std::move(sink)), buffer_(kBufferSize), head_(size_t{1} << kHashBits, 0), prev_(kWindow, 0) {
  codes_.reserve(kBlockCodes);
  positions_.reserve(kBlockCodes);
}

void Lh5Encoder::Reset(Sink sink) {
  sink_ = std::move(sink);
  stopped_ = false;
  // The next stream starts beyond the window of the last one: the hash
  // chains keep their entries, but none of them lies within reach.
  start_ = pos_ + kWindow;
  base_ = pos_ = inserted_ = start_;
  end_ = 0;
  codes_.clear();
  positions_.clear();
  cFreq_.fill(0);
  pFreq_.fill(0);
  bitBuffer_ = 0;
  bitCount_ = 0;
  out_.clear();
}

bool Lh5Encoder::Write(const uint8_t* data, size_t size) {
  while (size > 0 && !stopped_) {
    if (end_ == buffer_.size()) {
      // Keep the window behind the next position; everything before it
      // can no longer be matched.
      int64_t keep = std::max(base_, pos_ - kWindow);
      size_t shift = static_cast<size_t>(keep - base_);
      std::memmove(buffer_.data(), buffer_.data() + shift, end_ - shift);
      end_ -= shift;
      base_ = keep;
    }
    size_t n = std::min(size, buffer_.size() - end_);
    std::memcpy(buffer_.data() + end_, data, n);
    end_ += n;
    data += n;
    size -= n;
    Encode(false);
  }
  return !stopped_;
}

bool Lh5Encoder::Finish() {
  Encode(true);
  if (!codes_.empty()) FlushBlock();
  FlushBits();
  FlushOut(true);
  return !stopped_;
}

uint32_t Lh5Encoder::HashAt(size_t i) const {
  const uint32_t v = uint32_t{buffer_[i]} | uint32_t{buffer_[i + 1]} << 8 | uint32_t{buffer_[i + 2]} << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

void Lh5Encoder::InsertUpTo(int64_t pos) {
  for (; inserted_ < pos; ++inserted_) {
    size_t i = static_cast<size_t>(inserted_ - base_);
    if (i + kMinMatch > end_) continue;
    uint32_t h = HashAt(i);
    prev_[inserted_ & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<uint32_t>(inserted_);
  }
}

Lh5Encoder::Match Lh5Encoder::Find(int64_t pos) const {
  Match best;
  size_t i = static_cast<size_t>(pos - base_);
  if (i + kMinMatch > end_) return best;
  const int avail = static_cast<int>(std::min<size_t>(kMaxMatch, end_ - i));
  const int64_t limit = std::max<int64_t>(start_, pos - kMaxDistance);
  const uint8_t* s = buffer_.data() + i;
  const uint32_t here = static_cast<uint32_t>(pos);
  const uint32_t reach = static_cast<uint32_t>(pos - limit);
  int chain = kMaxChain;
  // Chains hold only earlier positions; an entry is taken as long as it
  // lies within the window (a stale one only costs a comparison: every
  // match is checked byte by byte).
  for (uint32_t cand = head_[HashAt(i)]; chain-- > 0; cand = prev_[cand & (kWindow - 1)]) {
    const uint32_t distance = here - cand;
    if (distance == 0 || distance > reach) break;
    const uint8_t* t = s - distance;
    if (t[best.length] != s[best.length] || t[0] != s[0] || t[1] != s[1]) continue;
    const int len = CommonLength(t, s, 2, avail);
    if (len > best.length) {
      best = {len, static_cast<int>(distance)};
      if (len >= kNiceLength || len == avail) break;
    }
  }
  if (best.length < kMinMatch) best = {};
  return best;
}

void Lh5Encoder::Encode(bool finishing) {
  while (!stopped_) {
    size_t i = static_cast<size_t>(pos_ - base_);
    size_t avail = end_ - i;
    if (avail == 0 || (!finishing && avail < kMaxMatch + 2)) break;
    InsertUpTo(pos_);
    Match m = Find(pos_);
    if (m.length && m.length < kLazyLength) {
      InsertUpTo(pos_ + 1);
      if (Find(pos_ + 1).length > m.length) m = {};
    }
    if (m.length) {
      AddMatch(m);
      pos_ += m.length;
    } else {
      AddLiteral(buffer_[i]);
      ++pos_;
    }
  }
}

void Lh5Encoder::AddLiteral(uint8_t c) {
  codes_.push_back(c);
  ++cFreq_[c];
  if (codes_.size() == kBlockCodes) FlushBlock();
}

void Lh5Encoder::AddMatch(const Match& m) {
  uint16_t code = static_cast<uint16_t>(256 + m.length - kMinMatch);
  uint16_t p = static_cast<uint16_t>(m.distance - 1);
  codes_.push_back(code);
  positions_.push_back(p);
  ++cFreq_[code];
  ++pFreq_[BitLength(p)];
  if (codes_.size() == kBlockCodes) FlushBlock();
}

void Lh5Encoder::FlushBlock() {
  PutBits(16, static_cast<uint32_t>(codes_.size()));

  std::vector<uint8_t> cLen = HuffmanLengths(cFreq_.data(), kNc, kMaxCodeLength);
  std::vector<uint16_t> cCode = CanonicalCodes(cLen.data(), kNc);
  if (std::all_of(cLen.begin(), cLen.end(), [](uint8_t l) { return l == 0; })) {
    PutBits(kTBit, 0);
    PutBits(kTBit, 0);
    PutBits(kCBit, 0);
    PutBits(kCBit, static_cast<uint32_t>(OnlySymbol(cFreq_.data(), kNc)));
  } else {
    int n = kNc;
    while (n > 0 && cLen[n - 1] == 0) --n;
    std::array<uint32_t, kNt> tFreq{};
    ForEachLengthCode(cLen.data(), n, [&](int symbol, int, uint32_t) { ++tFreq[symbol]; });
    std::vector<uint8_t> tLen = HuffmanLengths(tFreq.data(), kNt, kMaxCodeLength);
    std::vector<uint16_t> tCode = CanonicalCodes(tLen.data(), kNt);
    WritePtLen(tLen.data(), tFreq.data(), kNt, kTBit, 3);
    WriteCLen(cLen.data(), tLen.data(), tCode.data());
  }

  std::vector<uint8_t> pLen = HuffmanLengths(pFreq_.data(), kNp, kMaxCodeLength);
  std::vector<uint16_t> pCode = CanonicalCodes(pLen.data(), kNp);
  WritePtLen(pLen.data(), pFreq_.data(), kNp, kPBit, -1);

  size_t m = 0;
  for (uint16_t c : codes_) {
    PutBits(cLen[c], cCode[c]);
    if (c < 256) continue;
    uint32_t p = positions_[m++];
    int j = BitLength(p);
    PutBits(pLen[j], pCode[j]);
    if (j > 1) PutBits(j - 1, p & ((1u << (j - 1)) - 1));
  }
  codes_.clear();
  positions_.clear();
  cFreq_.fill(0);
  pFreq_.fill(0);
  FlushOut(false);
}

void Lh5Encoder::WritePtLen(const uint8_t* len, const uint32_t* freq, int n, int countBits, int special) {
  if (std::all_of(len, len + n, [](uint8_t l) { return l == 0; })) {
    // A tree of one symbol: a count of 0 and the symbol.
    PutBits(countBits, 0);
    PutBits(countBits, static_cast<uint32_t>(OnlySymbol(freq, n)));
    return;
  }
  while (n > 0 && len[n - 1] == 0) --n;
  PutBits(countBits, static_cast<uint32_t>(n));
  for (int i = 0; i < n;) {
    int k = len[i++];
    if (k <= 6) {
      PutBits(3, static_cast<uint32_t>(k));
    } else {
      PutBits(k - 3, (1u << (k - 3)) - 2);  // k - 4 ones and a zero after 111
    }
    if (i == special) {
      // Up to three zero lengths after the third one, in two bits.
      int skip = 0;
      while (skip < 3 && i < n && len[i] == 0) {
        ++i;
        ++skip;
      }
      PutBits(2, static_cast<uint32_t>(skip));
    }
  }
}

void Lh5Encoder::WriteCLen(const uint8_t* cLen, const uint8_t* tLen, const uint16_t* tCode) {
  int n = kNc;
  while (n > 0 && cLen[n - 1] == 0) --n;
  PutBits(kCBit, static_cast<uint32_t>(n));
  ForEachLengthCode(cLen, n, [&](int symbol, int extraBits, uint32_t extra) {
    PutBits(tLen[symbol], tCode[symbol]);
    PutBits(extraBits, extra);
  });
}

void Lh5Encoder::PutBits(int count, uint32_t value) {
  // Whole 32-bit words go out; fewer than 32 bits stay (and at most 16
  // come at a time).
  bitBuffer_ = (bitBuffer_ << count) | (value & ((uint64_t{1} << count) - 1));
  bitCount_ += count;
  if (bitCount_ >= 32) {
    bitCount_ -= 32;
    const uint32_t word = static_cast<uint32_t>(bitBuffer_ >> bitCount_);
    const uint8_t bytes[4] = {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                              static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
    out_.insert(out_.end(), bytes, bytes + 4);
  }
}

// The bits left, padded with zeros to a whole byte.
void Lh5Encoder::FlushBits() {
  if (bitCount_ % 8) PutBits(8 - bitCount_ % 8, 0);
  while (bitCount_ > 0) {
    bitCount_ -= 8;
    out_.push_back(static_cast<uint8_t>(bitBuffer_ >> bitCount_));
  }
}

bool Lh5Encoder::FlushOut(bool all) {
  if (!stopped_ && !out_.empty() && (all || out_.size() >= kBufferSize)) {
    if (!sink_(out_.data(), out_.size())) stopped_ = true;
    out_.clear();
  }
  return !stopped_;
}

}  // namespace zb::kit

// Code page 437, the PC's character set, and its link to Unicode: the screen
// and the program's texts are CP437 bytes; the terminal speaks UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zb::codepage {

// The Unicode character the PC shows for a CP437 byte. The control range
// 01h..1Fh and 7Fh are their screen glyphs (smileys, arrows, house); 00h is
// U+0000.
char32_t UnicodeFromCp437(uint8_t byte);

// The CP437 byte of a Unicode character, or -1 when it has none. ASCII maps
// to itself (controls included); the glyphs of the control range map back to
// their bytes; a few look-alikes are accepted (β for ß, µ/μ, Ω/Ω, ∑ for Σ).
int Cp437FromUnicode(char32_t cp);

// UTF-8 text -> CP437 bytes, for the program's literal texts. A character
// without a CP437 form, or a malformed sequence, becomes '?'.
std::string Cp437FromUtf8(std::string_view utf8);

// CP437 bytes -> UTF-8 (00h becomes a blank).
std::string Utf8FromCp437(std::string_view cp437);

void AppendUtf8(std::string& out, char32_t cp);

// Decodes a child's output byte by byte: a complete, valid UTF-8 sequence
// whose character has a printable CP437 form becomes that byte; any other
// byte passes as it is (so CP437 output of DOS-style programs survives), and
// an incomplete sequence passes as its raw bytes once the next byte shows it
// cannot complete. Characters that would map into the control range pass raw
// as well, so that a bullet never rings the bell.
//
// For text that is only shown, never sent to a terminal (kForDisplay), a
// valid character without a CP437 form becomes '?' and one whose form lies
// in the control range becomes that glyph's byte; malformed bytes still pass
// as they are.
class Utf8ToCp437 {
 public:
  enum Use { kForTerminal, kForDisplay };
  explicit Utf8ToCp437(Use use = kForTerminal) : display_(use == kForDisplay) {}

  // Feeds one byte; calls emit(uint8_t) for every byte that is now decided.
  template <class Emit>
  void Feed(uint8_t b, Emit&& emit) {
    if (n_ == 0) {
      if (b < 0x80) {
        emit(b);
        return;
      }
      Start(b, emit);
      return;
    }
    if (!Continues(b)) {
      FlushRaw(emit);
      Feed(b, emit);
      return;
    }
    buf_[n_++] = b;
    cp_ = (cp_ << 6) | (b & 0x3F);
    if (n_ < need_) return;
    int c = Cp437FromUnicode(cp_);
    if (c < 0 && display_) c = '?';
    if (c >= 0x20 || (display_ && c > 0)) {
      n_ = 0;
      emit(static_cast<uint8_t>(c));
    } else {
      FlushRaw(emit);
    }
  }
  // Emits a sequence left incomplete at the end of the output.
  template <class Emit>
  void Finish(Emit&& emit) {
    FlushRaw(emit);
  }
  bool Pending() const { return n_ != 0; }

 private:
  template <class Emit>
  void Start(uint8_t b, Emit&& emit) {
    if (b >= 0xC2 && b <= 0xDF) {
      need_ = 2;
      cp_ = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 3;
      cp_ = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 4;
      cp_ = b & 0x07;
    } else {
      emit(b);  // a stray continuation byte or a byte never used in UTF-8
      return;
    }
    buf_[0] = b;
    n_ = 1;
  }
  // Whether b may follow what is buffered (rejects overlong forms,
  // surrogates and code points above U+10FFFF at the second byte).
  bool Continues(uint8_t b) const {
    if (b < 0x80 || b > 0xBF) return false;
    if (n_ == 1) {
      switch (buf_[0]) {
        case 0xE0: return b >= 0xA0;
        case 0xED: return b <= 0x9F;
        case 0xF0: return b >= 0x90;
        case 0xF4: return b <= 0x8F;
        default: break;
      }
    }
    return true;
  }
  template <class Emit>
  void FlushRaw(Emit&& emit) {
    for (int i = 0; i < n_; ++i) emit(buf_[i]);
    n_ = 0;
  }

  bool display_;
  uint8_t buf_[4] = {};
  int n_ = 0;
  int need_ = 0;
  char32_t cp_ = 0;
};

}  // namespace zb::codepage

#include "kit/work_meter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace zb::kit {

namespace {

constexpr int64_t kQuietMs = 1000;   // work shorter than this shows no meter
constexpr int64_t kRedrawMs = 200;   // at most five pictures a second

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The characters of a UTF-8 text as the terminal shows them, one a cell.
size_t Shown(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !Continuation(c); }));
}

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

WorkMeter::WorkMeter(Write write, int width, NowMs now)
    : write_(std::move(write)), width_(std::max(width, 12)), now_(std::move(now)), start_(now_()) {}

WorkMeter WorkMeter::OnStandardOutput() {
  if (!isatty(STDOUT_FILENO)) return WorkMeter({}, 80, SteadyMs);
  winsize ws {};
  const int cols = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  // One column short of the width, so that no terminal wraps the line.
  return WorkMeter(
      [](const std::string& bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
      },
      cols - 1, SteadyMs);
}

void WorkMeter::Update(const std::string& name, uint64_t done, uint64_t total) {
  if (!write_) return;
  const int64_t now = now_();
  if (now - start_ < kQuietMs || (lastDraw_ >= 0 && now - lastDraw_ < kRedrawMs)) return;
  lastDraw_ = now;
  const uint64_t percent = total == 0 ? 100 : std::min<uint64_t>(100, done * 100 / total);
  std::string text = std::to_string(percent) + "%";
  text.insert(0, 4 - text.size(), ' ');
  text += ' ';
  // The end of a long name, where it differs from its neighbours, in whole
  // UTF-8 characters.
  const size_t room = static_cast<size_t>(width_) - text.size();
  if (Shown(name) <= room) {
    text += name;
  } else {
    size_t from = name.size(), kept = 0;
    while (from > 0 && kept < room - 3)
      if (!Continuation(name[--from])) ++kept;
    text += "...";
    text.append(name, from, std::string::npos);
  }
  std::string line(1, '\r');
  line += text;
  const size_t length = Shown(text);
  if (length < shownLength_) line.append(shownLength_ - length, ' ');
  shownLength_ = length;
  write_(line);
}

void WorkMeter::Clear() {
  if (!write_ || shownLength_ == 0) return;
  std::string blank(1, '\r');
  blank.append(shownLength_, ' ');
  blank += '\r';
  write_(blank);
  shownLength_ = 0;
}

ClearingBuffer::int_type ClearingBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  meter_.Clear();
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize ClearingBuffer::xsputn(const char* s, std::streamsize n) {
  meter_.Clear();
  return target_->sputn(s, n);
}

}  // namespace zb::kit

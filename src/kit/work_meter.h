// The running figure of the kit's programs for long work, as packers show
// it on a terminal: the share of all bytes done and the name at hand, on one
// line rewritten in place. It appears once the work has taken a second and
// changes at most five times a second, so short work prints nothing extra;
// Clear takes it away before any other line is written.
#pragma once

#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>

namespace zb::kit {

class WorkMeter {
 public:
  using Write = std::function<void(const std::string& bytes)>;
  using NowMs = std::function<int64_t()>;
  // Writes through `write`, at most `width` characters a line; `now` is the
  // clock (milliseconds), read at construction as the start of the work.
  WorkMeter(Write write, int width, NowMs now);
  // On standard output when that is a terminal (as wide as it is), else a
  // meter that shows nothing.
  static WorkMeter OnStandardOutput();

  void Update(const std::string& name, uint64_t done, uint64_t total);
  void Clear();

 private:
  Write write_;
  int width_;
  NowMs now_;
  int64_t start_;
  int64_t lastDraw_ = -1;
  size_t shownLength_ = 0;
};

// A stream buffer that clears the meter before it passes anything on to
// `target`, so that a line of a writer's own never mixes with the meter.
class ClearingBuffer : public std::streambuf {
 public:
  ClearingBuffer(std::streambuf* target, WorkMeter& meter) : target_(target), meter_(meter) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;
  WorkMeter& meter_;
};

}  // namespace zb::kit

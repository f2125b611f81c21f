/*
 * Builds a self-extracting program by joining a stub, an archive and a fixed-size trailer, and
 * reads that trailer back from a file's tail. MakeSfx runs the caller's test on the open archive
 * first, then copies both inputs into a temporary output that gets the program's name only at the
 * commit. Encoding and decoding must agree on the layout: offset, size, then the magic text, 8
 * bytes each.
 */
#include "formats/sfx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "formats/archive_extract.h"
#include "formats/temp_output.h"
#include "platform/io/read_at.h"
#include "platform/io/write_all.h"

namespace zb::kit {
namespace {

constexpr std::string_view kMagic{"ZBSFX\x01\r\n", 8};
constexpr size_t kBlock = 1 << 20;

// Lowest byte first whatever the host's byte order: 0x0102 is written as 02 01 and then six zero
// bytes.
void PutLe64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
uint64_t GetLe64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

}  // namespace

std::string EncodeSfxTrailer(const SfxTrailer& t) {
  std::string out;
  PutLe64(out, t.offset);
  PutLe64(out, t.size);
  return out + std::string(kMagic);
}

std::optional<SfxTrailer> DecodeSfxTrailer(const std::string& tail, uint64_t fileSize) {
  if (tail.size() != kSfxTrailerSize || tail.compare(16, 8, kMagic) != 0) return std::nullopt;
  SfxTrailer t{GetLe64(tail.data()), GetLe64(tail.data() + 8)};
  // The three parts must fill the file exactly: a stub of 1000 bytes and an archive of 500 need a
  // fileSize of 1524. Checking each field alone first keeps huge values from wrapping around to a
  // matching sum.
  if (t.offset > fileSize || t.size > fileSize || t.offset + t.size + kSfxTrailerSize != fileSize) {
    return std::nullopt;
  }
  return t;
}

SfxMade MakeSfx(const std::string& stub, const std::string& archive, const std::string& program,
                const ArchiveTest& test) {
  SfxMade made;
  auto fail = [&](SfxMade::Outcome outcome, std::string detail) {
    made.outcome = outcome;
    made.detail = std::move(detail);
    return made;
  };
  struct stat st {};
  // lstat, not stat, so that a dangling link also counts as an existing program.
  if (lstat(program.c_str(), &st) == 0) return fail(SfxMade::kProgramExists, "");
  int afd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (afd < 0 || fstat(afd, &st) != 0) {
    std::string why = std::strerror(errno);
    if (afd >= 0) close(afd);
    return fail(SfxMade::kArchiveUnreadable, why);
  }
  ArchiveRange range{afd, 0, static_cast<uint64_t>(st.st_size)};
  size_t entries = 0;
  if (!test(range, entries, made.damage)) {
    close(afd);
    return fail(SfxMade::kArchiveFailsTest, "");
  }
  std::string error;
  int sfd = open(stub.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat sst {};
  TempOutput temp(program);
  bool ok = sfd >= 0 && fstat(sfd, &sst) == 0 && temp.ok();
  std::vector<char> buffer(kBlock);
  // Exactly the bytes the trailer will name (a file that grew meanwhile
  // gives no more, one that shrank fails the copy).
  auto copy = [&](int from, uint64_t size) {
    // Once `ok` is false, this and later copies do nothing, so a failed open above needs no
    // separate exit.
    for (uint64_t done = 0; ok && done < size;) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - done));
      ok = io::ReadAllAt(from, done, buffer.data(), want) && io::WriteAll(temp.fd(), buffer.data(), want);
      done += want;
    }
  };
  copy(sfd, static_cast<uint64_t>(sst.st_size));
  copy(afd, range.size);
  std::string trailer = EncodeSfxTrailer({static_cast<uint64_t>(sst.st_size), range.size});
  ok = ok && io::WriteAll(temp.fd(), trailer.data(), trailer.size());
  if (sfd >= 0) close(sfd);
  close(afd);
  if (!ok || !temp.Commit(TempOutput::NewFileMode(0777), false, error)) {
    // A program made meanwhile under that name stays; it exists.
    if (ok && errno == EEXIST) return fail(SfxMade::kProgramExists, "");
    // Commit's own message comes first, then errno, and EIO when neither gives a reason.
    return fail(SfxMade::kProgramUnwritable, error.empty() ? std::strerror(errno ? errno : EIO) : error);
  }
  made.entries = entries;
  return made;
}

}  // namespace zb::kit

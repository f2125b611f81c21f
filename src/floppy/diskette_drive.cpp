#include "floppy/diskette_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/texts.h"
#include "floppy/drive_a.h"
#include "platform/bios/fat_diskette.h"
#include "platform/dos/dos.h"
#include "platform/io/write_all.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/text_output.h"

namespace zb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPromptText = "OK to process next volume (";
// The room the question takes with its number and what follows it.
constexpr size_t kTailKept = 64;

const std::string& DiskettePath(const dos::Dos& dos) {
  static const std::string none;
  const dos::DriveBinding* a = dos.Drive('A');
  return a ? a->diskette : none;
}

// A line of ours in the packer window (CP437), on a line of its own.
void Say(Program& p, const std::string& text) { ConsoleOutputHook(p, text.data(), text.size()); }

bool ReadHostFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

bool DriveAIsDevice(const dos::Dos& dos) {
  struct stat st {};
  const std::string& path = DiskettePath(dos);
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

std::optional<int> VolumePrompt::Feed(std::string_view bytes) {
  tail_.append(bytes);
  if (tail_.size() > kTailKept) tail_.erase(0, tail_.size() - kTailKept);
  const size_t at = tail_.rfind(kPromptText);
  if (at == std::string::npos) return std::nullopt;
  size_t i = at + kPromptText.size();
  int number = 0, digits = 0;
  while (i < tail_.size() && tail_[i] >= '0' && tail_[i] <= '9' && digits < 6) number = number * 10 + (tail_[i++] - '0'), ++digits;
  if (digits == 0 || tail_.compare(i, 2, ")?") != 0) return std::nullopt;
  for (i += 2; i < tail_.size(); ++i)
    if (tail_[i] != ' ') return std::nullopt;
  tail_.clear();
  return number;
}

bool SetOntoDiskettes::Put(Program& p, size_t index) {
  const std::vector<std::string> volumes = VolumeSet(p.dos, set_);
  std::string why;
  std::string name = index < volumes.size() ? volumes[index].substr(volumes[index].rfind('\\') + 1) : "";
  std::vector<uint8_t> bytes, back;
  dos::FindState found;
  bool ok = false;
  if (name.empty()) {
    why = "Datei fehlt";
  } else if (p.dos.FindFirst(volumes[index], dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem, found) != dos::kOk ||
             !ReadHostFile(p.dos.Resolve(volumes[index]).host, bytes)) {
    why = "Datei nicht lesbar";
  } else if (auto disk = bios::FatDiskette::Open(DiskettePath(p.dos), true, why);
             disk && disk->Write(found.entry.name, bytes, found.entry.date, found.entry.time, why)) {
    // Read back from the diskette through a new look at its file system.
    auto again = bios::FatDiskette::Open(DiskettePath(p.dos), false, why);
    ok = again && again->Read(found.entry.name, back, why) && back == bytes;
    if (ok) {
      name = found.entry.name;
    } else if (why.empty()) {
      why = "liest sich anders";
    }
  }
  Say(p, "\r\n" + (ok ? Cp("Diskette: " + name + " geschrieben und geprüft.")
                      : Cp("Diskette: " + name + " NICHT geschrieben (" + why + ").")) +
             "\r\n");
  return ok;
}

void SetOntoDiskettes::Output(Program& p, std::string_view bytes) {
  const std::optional<int> volume = prompt_.Feed(bytes);
  if (!volume || static_cast<size_t>(*volume) != written_ + 1) return;
  // The volume before the question is complete: it goes onto the diskette
  // in the drive before the user changes it.
  if (Put(p, written_)) {
    ++written_;
    Say(p, Cp("Nächste Diskette einlegen, dann y. OK to process next volume (") + std::to_string(*volume) + ")? ");
    return;
  }
  retry_ = true;
  Say(p, Cp("Andere Diskette einlegen, dann y: noch einmal (Esc: ohne sie weiter). "));
}

bool SetOntoDiskettes::BeforeKey(Program& p, int key) {
  if (kept_.Enter(key)) return false;
  if (!retry_) return true;
  kept_.kept = true;
  if (key == video::kKeyEsc) {
    retry_ = false;
    failed_ = true;
    ++written_;
    Say(p, Cp("\r\nOhne diese Diskette weiter. OK to process next volume (") + std::to_string(written_) + ")? ");
    return false;  // arj waits for its answer still
  }
  if (!Put(p, written_)) {
    Say(p, Cp("Andere Diskette einlegen, dann y: noch einmal (Esc: ohne sie weiter). "));
    return false;
  }
  retry_ = false;
  ++written_;
  Say(p, Cp("Nächste Diskette einlegen, dann y. OK to process next volume (") + std::to_string(written_) + ")? ");
  return false;  // the answer came before the diskette was changed
}

bool SetOntoDiskettes::Finish(Program& p) {
  const size_t count = VolumeSet(p.dos, set_).size();
  if (count == written_ + 1) {
    // arj has ended: the user changes the diskette and answers here.
    while (!Put(p, written_)) {
      Say(p, Cp("Andere Diskette einlegen, dann eine Taste: noch einmal (Esc: aufgeben). "));
      p.tk.Flush();
      if (p.tk.ReadKeyDirect() == video::kKeyEsc) {
        Say(p, "\r\n");
        return false;
      }
    }
    ++written_;
  }
  return !failed_ && count > 0 && written_ == count;
}

namespace {

// A host file's modification time in nanoseconds; -1 when it is gone.
int64_t ModifiedNs(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

bool LoadDiskette(Program& p, std::vector<std::string>& names, std::string& why) {
  auto disk = bios::FatDiskette::Open(DiskettePath(p.dos), false, why);
  if (!disk) return false;
  // A: shows one diskette: what came from the one before goes (it is still
  // on that diskette), unless it was changed since.
  const std::vector<bios::FatFile> files = disk->Files();
  for (const auto& taken : p.state.DisketteFiles) {
    const std::string& path = taken.first;
    const bool again = std::any_of(files.begin(), files.end(), [&](const bios::FatFile& f) {
      return p.dos.Resolve("A:\\" + f.name).host == path;
    });
    if (!again && ModifiedNs(path) == taken.second) std::remove(path.c_str());
  }
  p.state.DisketteFiles.clear();
  for (const bios::FatFile& f : files) {
    std::vector<uint8_t> bytes;
    if (!disk->Read(f.name, bytes, why)) return false;
    const dos::Resolved target = p.dos.Resolve("A:\\" + f.name);
    if (target.host.empty()) {
      why = "A: nicht erreichbar";
      return false;
    }
    // Whole or not at all: written beside it, then put in its place. The
    // file beside it is made anew (whatever stood under its name, a link
    // too, goes first), so that nothing is written through a link.
    const std::string temp = target.host + ".zb-neu";
    std::remove(temp.c_str());
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = out >= 0 && io::WriteAll(out, bytes.data(), bytes.size());
    if (out >= 0 && ::close(out) != 0) written = false;
    if (!written) {
      if (out >= 0) std::remove(temp.c_str());
      why = "A: voll oder schreibgeschützt";
      return false;
    }
    std::error_code ec;
    fs::rename(temp, target.host, ec);
    if (ec) {
      std::remove(temp.c_str());
      why = "A: schreibgeschützt";
      return false;
    }
    names.push_back(f.name);
    p.state.DisketteFiles.emplace_back(target.host, ModifiedNs(target.host));
  }
  return true;
}

namespace {

// The diskette in the drive told apart from another one: a hash of its
// system area (boot sector, FATs, root directory of a 1.44 MB diskette);
// 0 when none can be read.
size_t DisketteHash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string area(33 * 512, '\0');
  if (!in.read(area.data(), static_cast<std::streamsize>(area.size()))) return 0;
  const size_t h = std::hash<std::string>{}(area);
  return h ? h : 1;
}

}  // namespace

void FollowDiskette(Program& p) {
  const std::string cwd = p.dos.CurrentDirectory();
  if (cwd.empty() || (cwd[0] != 'A' && cwd[0] != 'a') || !DriveAIsDevice(p.dos)) return;
  const size_t seen = DisketteHash(DiskettePath(p.dos));
  if (seen == 0 || seen == p.state.DisketteSeen) return;
  std::vector<std::string> names;
  std::string why;
  if (LoadDiskette(p, names, why)) p.state.DisketteSeen = seen;
}

bool VolumesFromDiskettes::BringsVolumes(const std::string& archivePath) const {
  return archivePath.size() >= 2 && (archivePath[0] == 'A' || archivePath[0] == 'a') && archivePath[1] == ':';
}

std::string VolumesFromDiskettes::ExtractPrefix(const std::string& archivePath, std::string prefix) const {
  if (!BringsVolumes(archivePath) || prefix.rfind("ARJ ", 0) != 0) return prefix;
  const size_t at = prefix.find(" -Y ");
  if (at != std::string::npos) prefix.replace(at, 4, " -JYACDKNOS ");
  return prefix;
}

void VolumesFromDiskettes::Output(Program&, std::string_view bytes) {
  if (prompt_.Feed(bytes)) pending_ = true;
}

bool VolumesFromDiskettes::BeforeKey(Program& p, int key) {
  if (kept_.Enter(key)) return false;
  if (!pending_) return true;
  if (key == video::kKeyEsc) {
    pending_ = false;
    return true;
  }
  std::vector<std::string> names;
  std::string why;
  if (!LoadDiskette(p, names, why)) {
    Say(p, "\r\n" + Cp("Diskette nicht gelesen (" + why + "): andere einlegen, dann y (Esc: ohne sie). "));
    kept_.kept = true;
    return false;
  }
  pending_ = false;
  p.state.DisketteSeen = DisketteHash(DiskettePath(p.dos));
  std::string list;
  for (const std::string& n : names) list += " " + n;
  Say(p, "\r\n" + Cp("Diskette gelesen:") + list + "\r\n");
  return true;
}

}  // namespace zb

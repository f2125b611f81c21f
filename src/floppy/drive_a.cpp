#include "floppy/drive_a.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/texts.h"
#include "platform/dos/dos.h"

namespace zb {

namespace fs = std::filesystem;

namespace {

// `inner` is `outer` or lies below it (both made absolute and normal,
// links resolved where they exist).
bool Within(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec), b = fs::weakly_canonical(outer, ec);
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // the trailing "" of a path ending in '/'
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The volume number of a name's extension: ARJ 0, A01 1, ..., then the
// three-digit ones arj goes on with; -1 for any other extension.
int VolumeNumber(const std::string& ext) {
  const std::string e = dos::UpperDos(ext);
  if (e == "ARJ") return 0;
  if (e.size() != 3) return -1;
  const bool digits12 = std::isdigit(static_cast<unsigned char>(e[1])) &&
                        std::isdigit(static_cast<unsigned char>(e[2]));
  if (e[0] == 'A' && digits12) return std::stoi(e.substr(1));
  if (std::isdigit(static_cast<unsigned char>(e[0])) && digits12) return std::stoi(e);
  return -1;
}

}  // namespace

std::string SetFileStem(const std::string& archiveName) {
  std::string out;
  for (unsigned char c : archiveName) {
    switch (c) {
      case 0x84: case 0x8E: out += "AE"; break;  // ä Ä
      case 0x94: case 0x99: out += "OE"; break;  // ö Ö
      case 0x81: case 0x9A: out += "UE"; break;  // ü Ü
      case 0xE1: out += "SS"; break;             // ß
      default: {
        const std::string one = dos::UpperDos(std::string(1, static_cast<char>(c)));
        out += c < 0x80 && c != '.' && dos::IsValid83(one) ? one : "_";
      }
    }
  }
  return out.substr(0, 8);
}

bool DriveFolderHoldsOthers(const dos::Dos& dos) {
  const dos::DriveBinding* a = dos.Drive('A');
  if (!a) return false;
  for (const dos::DriveBinding& d : dos.Drives()) {
    if (d.letter != 'A' && Within(d.hostDir, a->hostDir)) return true;
  }
  return Within(fs::path(dos.ProgramHostPath()).parent_path(), a->hostDir);
}

namespace {

// A mount point of /proc/self/mountinfo (field 5) with its octal escapes
// (\040 for a blank) undone.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

bool MountBelowDriveFolder(const dos::Dos& dos) {
  const dos::DriveBinding* a = dos.Drive('A');
  if (!a) return false;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(a->hostDir, ec);
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devno, root, point;
    if (!(fields >> id >> parent >> devno >> root >> point)) continue;
    const fs::path mounted = Unescape(point);
    if (mounted != folder && Within(mounted, folder)) return true;
  }
  return false;
}

ImageGrowth::ImageGrowth(const dos::Dos& dos) {
  const dos::DriveBinding* a = dos.Drive('A');
  struct stat st {};
  if (!a || ::stat(a->diskette.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (st.st_size >= 1474560) return;
  path_ = a->diskette;
  oldSize_ = st.st_size;
}

std::string ImageGrowth::Undo() {
  struct stat st {};
  if (oldSize_ < 0 || ::stat(path_.c_str(), &st) != 0 || st.st_size <= oldSize_) return {};
  // It grew, but not to a diskette's size: the host disk (or the user's
  // file size limit) took no more.
  const bool undone = ::truncate(path_.c_str(), static_cast<off_t>(oldSize_)) == 0;
  return undone ? Cp("~Kein Platz für das Abbild von A: !~") : Cp("~Abbild von A: unvollständig !~");
}

namespace {

// Removes everything in `dir` but `keep` and the directories that lead to it.
bool EmptyBut(const fs::path& dir, const std::string& keep) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return false;
  bool ok = true;
  for (; it != end; it.increment(ec)) {
    const fs::path entry = it->path();
    if (!keep.empty() && Within(keep, entry)) {
      if (!Within(entry, keep)) ok = EmptyBut(entry, keep) && ok;  // a directory on the way to it
      continue;
    }
    std::error_code rc;
    fs::remove_all(entry, rc);  // a link goes, not what it points to
    if (rc) ok = false;
  }
  return ok && !ec;
}

}  // namespace

bool EmptyDriveFolder(const dos::Dos& dos) {
  const dos::DriveBinding* a = dos.Drive('A');
  if (!a) return true;
  std::error_code ec;
  if (!fs::exists(a->hostDir, ec)) return true;  // no folder: nothing to empty
  // The image may lie in the folder (or below it): it is the diskette.
  return EmptyBut(a->hostDir, a->diskette);
}

std::vector<std::string> VolumeSet(const dos::Dos& dos, const std::string& name) {
  std::map<int, std::string> volumes;
  const std::string base = dos::UpperDos(name);
  dos::FindState f;
  for (int rc = dos.FindFirst("A:\\" + base + ".*", dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem, f);
       rc == dos::kOk; rc = dos.FindNext(f)) {
    const std::string& n = f.entry.name;
    const size_t dot = n.find('.');
    if (dot == std::string::npos || dos::UpperDos(n.substr(0, dot)) != base) continue;
    const int number = VolumeNumber(n.substr(dot + 1));
    if (number >= 0) volumes.emplace(number, "A:\\" + n);
  }
  std::vector<std::string> out;
  for (auto& [number, path] : volumes) out.push_back(path);
  return out;
}

std::string SetImagePath(const dos::Dos& dos, const std::string& name, int number) {
  const dos::DriveBinding* a = dos.Drive('A');
  if (!a || !IsRegularFile(a->diskette)) return {};
  return (fs::path(a->diskette).parent_path() / (name + "-" + std::to_string(number) + ".IMG")).string();
}

std::vector<std::string> SetImages(const dos::Dos& dos, const std::string& name, int fromNumber) {
  std::map<int, std::string> images;
  const std::string first = SetImagePath(dos, name, 1);
  if (first.empty()) return {};
  // Every NAME-N.IMG counts, also past a gap (an image removed as broken).
  const std::string prefix = dos::UpperDos(name) + "-";
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(first).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = dos::UpperDos(it->path().filename().string());
    if (n.size() <= prefix.size() + 4 || n.compare(0, prefix.size(), prefix) != 0 || !n.ends_with(".IMG")) continue;
    const std::string digits = n.substr(prefix.size(), n.size() - prefix.size() - 4);
    if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c));
        }))
      continue;
    const int number = std::stoi(digits);
    std::error_code rc;
    if (number >= fromNumber && fs::is_regular_file(it->path(), rc)) images.emplace(number, it->path().string());
  }
  std::vector<std::string> out;
  for (auto& [number, path] : images) out.push_back(std::move(path));
  return out;
}

bool DeleteVolumeSet(dos::Dos& dos, const std::string& name) {
  bool ok = true;
  for (const std::string& v : VolumeSet(dos, name)) ok = dos.Delete(v) == dos::kOk && ok;
  for (const std::string& image : SetImages(dos, name)) {
    std::error_code ec;
    ok = fs::remove(image, ec) && ok;
  }
  return ok;
}

}  // namespace zb

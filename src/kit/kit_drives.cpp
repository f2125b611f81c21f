/*
 * Reads the drive bindings afresh on each call to answer which host directories are bound and
 * which host entry an archive operand means. When they cannot be read, DriveRoots returns nothing,
 * while ArchivePath still returns the path it has built.
 */
#include "kit/kit_drives.h"

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/dos/user_places.h"

namespace zb::kit {

namespace {

// The bound drives as the program sees them (ZORBEL.DRV of the program
// directory, the parent of this program's own directory, or the user's own
// in a shared install) and this program's own path.
bool LoadDrives(std::vector<dos::DriveBinding>& drives, std::string& self, std::string& error) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "kitlist: eigene Programmdatei nicht gefunden";
    return false;
  }
  const std::string programDir = exe.parent_path().parent_path().string();
  dos::BindingsResult b = dos::LoadUserBindings(programDir, dos::HostUserEnv(programDir));
  if (!b.error.empty()) {
    error = b.error;
    return false;
  }
  // The outputs are set only after both checks, so a failed load leaves them untouched.
  drives = std::move(b.drives);
  self = exe.string();
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> DriveRoots(std::string& error, dos::DriveBinding* driveA) {
  std::vector<dos::DriveBinding> drives;
  std::string self;
  if (!LoadDrives(drives, self, error)) return std::nullopt;
  std::vector<std::string> roots;
  for (const dos::DriveBinding& d : drives) {
    roots.push_back(d.hostDir);
    // Without a bound A: nothing is written here, so kitlist presets the letter to 0 and tests it
    // afterwards.
    if (driveA && d.letter == 'A') *driveA = d;
  }
  return roots;
}

std::string ArchivePath(const std::string& path, const std::string& ext, std::string& error) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = path.substr(dir.size());
  // A dot anywhere in the name keeps the extension off: "sub/WORK" with ".zip" becomes
  // "sub/WORK.zip", "sub/WORK." stays.
  if (name.find('.') == std::string::npos) name += ext;
  std::string out = dir + name;
  std::vector<dos::DriveBinding> drives;
  std::string self;
  std::error_code ec;
  std::filesystem::path hostDir = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
  if (!name.empty() && !ec && LoadDrives(drives, self, error)) {
    dos::Dos view(std::move(drives), self);
    std::string hostDirText = hostDir.lexically_normal().string();
    // Normalizing "/home/u/." leaves "/home/u/"; the slash goes before the DOS lookup, except for
    // the root itself.
    if (hostDirText.size() > 1 && hostDirText.back() == '/') hostDirText.pop_back();
    if (std::optional<std::string> dosDir = view.ToDos(hostDirText)) {
      std::string dosPath = *dosDir + (dosDir->back() == '\\' ? "" : "\\") + name;
      dos::Resolved r = view.Resolve(dosPath);
      // Only the last component comes from the host entry, so a relative operand stays relative:
      // "sub/WORK.ZIP" becomes "sub/work.zip".
      if (r.error == dos::kOk && r.exists) out = dir + r.host.substr(r.host.rfind('/') + 1);
    }
  }
  return out;
}

}  // namespace zb::kit

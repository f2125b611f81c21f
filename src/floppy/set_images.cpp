#include "floppy/set_images.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "floppy/drive_a.h"
#include "platform/bios/disk_file.h"
#include "platform/bios/disk_format.h"
#include "platform/bios/sector_file.h"
#include "platform/dos/dos.h"
#include "platform/video/text_output.h"

namespace zb {

namespace fs = std::filesystem;

SetImageWriter::SetImageWriter(Program& p, std::string name, const std::vector<std::string>& volumes)
    : name_(std::move(name)) {
  if (SetImagePath(p.dos, name_, 1).empty()) return;
  int number = 0;
  for (const std::string& volume : volumes) {
    Job job;
    job.image = SetImagePath(p.dos, name_, ++number);
    job.source = p.dos.Resolve(volume).host;
    dos::FindState found;
    if (p.dos.FindFirst(volume, dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem, found) == dos::kOk) {
      job.dosName = found.entry.name;
      job.date = found.entry.date;
      job.time = found.entry.time;
      job.size = found.entry.size64;
    } else {
      job.dosName = volume.substr(volume.rfind('\\') + 1);
      job.failure = "nicht gefunden";
    }
    jobs_.push_back(std::move(job));
  }
  // The program's signals (Ctrl+C, a resized terminal) stay with the main
  // thread: the new one starts with all of them blocked.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  thread_ = std::thread([this, program = p.dos.ProgramHostPath()] {
    for (Job& job : jobs_)
      if (!job.failure) job.failure = Write(program, job);
  });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

SetImageWriter::~SetImageWriter() { Wait(); }

void SetImageWriter::Wait() {
  if (thread_.joinable()) thread_.join();
}

// A fresh 1.44 MB diskette in the image file (made anew), formatted as the
// formatter does it, with the volume as its one file. The disk BIOS gets a
// DOS view of its own for its vector table.
const char* SetImageWriter::Write(const std::string& programHostPath, Job& job) {
  std::ifstream in(job.source, std::ios::binary);
  std::vector<uint8_t> bytes(job.size);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
      in.peek() != std::char_traits<char>::eof())
    return "nicht lesbar";  // or changed since it was found

  std::error_code ec;
  fs::remove(job.image, ec);
  const int fd = ::open(job.image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "nicht angelegt";
  ::close(fd);  // an empty file: a blank diskette
  dos::Dos dos({}, programHostPath);
  bios::SectorFileDisk disk(dos, job.image);
  if (bios::FormatQuietly(disk, dos) != bios::QuietFormat::kOk) return "nicht formatiert";
  bios::DiskBios diskBios(disk, dos);
  bios::DriveParams params;
  bios::FormatInfo info;
  bios::SelectDiskFormat(bios::kDrive1440K, params, info);
  // Not synced: an image is a file like the volumes arj wrote, which the
  // host writes back in its own time (a sync costs more than the image).
  if (!bios::WriteFileToEmptyDiskette(diskBios, 0, params, info, job.dosName, job.date, job.time, bytes))
    return "nicht geschrieben";
  return nullptr;
}

bool SetImageWriter::Finish(Program& p) {
  Wait();
  bool ok = true;
  for (const Job& job : jobs_) {
    p.out.Write("Diskettenabbild " + fs::path(job.image).filename().string() + ": " + job.dosName);
    if (!job.failure) {
      p.out.WriteLn(" OK");
      continue;
    }
    p.out.WriteLn(std::string(" - ") + job.failure);
    // A broken image must not pass for a diskette of the set.
    std::error_code ec;
    fs::remove(job.image, ec);
    ok = false;
  }
  // Images of an earlier, longer set would pass for part of this one.
  for (const std::string& stale : SetImages(p.dos, name_, static_cast<int>(jobs_.size()) + 1)) {
    std::error_code ec;
    fs::remove(stale, ec);
  }
  return ok;
}

void SetImageWriter::Discard() {
  Wait();
  for (const Job& job : jobs_) {
    std::error_code ec;
    fs::remove(job.image, ec);
  }
}

}  // namespace zb

// The diskette images of a backup's volume set: each volume in a freshly
// formatted 1.44 MB image of its own beside A:'s image (NAME-1.IMG, ...),
// with the program's boot sector, ready for a PC emulator or for dd onto a
// real diskette.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "core/state.h"

namespace zb {

// Makes the images on a thread of its own, so that they are written while
// arj tests the volumes; nothing is made when A: is not bound to an image
// file. The thread touches no service of the program: what it needs of the
// DOS view is read before it starts.
class SetImageWriter {
 public:
  // `volumes`: the set's DOS paths on A:, in volume order.
  SetImageWriter(Program& p, std::string name, const std::vector<std::string>& volumes);
  ~SetImageWriter();  // waits for the thread
  SetImageWriter(const SetImageWriter&) = delete;
  SetImageWriter& operator=(const SetImageWriter&) = delete;

  // Waits for the images, writes a line for each into the open packer
  // window and removes images of the set numbered past the last volume.
  // True when every image is complete (or none was to be made).
  bool Finish(Program& p);
  // Waits for the images and removes them: the set they copy is not sound.
  void Discard();

 private:
  struct Job {
    std::string image, source, dosName;  // host paths; the volume's 8.3 name
    uint16_t date = 0, time = 0;
    uint64_t size = 0;
    const char* failure = nullptr;  // set by the thread
  };
  static const char* Write(const std::string& programHostPath, Job& job);
  void Wait();

  std::string name_;
  std::vector<Job> jobs_;
  std::thread thread_;
};

}  // namespace zb

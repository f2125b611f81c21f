// Drive A: bound to a block device is a real diskette drive: the diskette
// in it is the medium, and A:'s folder only the place where arj writes and
// reads the volumes. A backup's volume goes onto the diskette in the drive
// as a file of its FAT file system when arj has finished it, before arj
// asks for the next one (the user changes the diskette at that prompt, as
// on DOS), and is read back there. An archive read from A: gets the files
// of each diskette into A:'s folder when the user answers arj's prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/runner.h"
#include "platform/video/keys.h"

namespace zb::dos { class Dos; }

namespace zb {

// True when A: is bound to a block device (a diskette drive).
bool DriveAIsDevice(const dos::Dos& dos);

// arj's question before every further volume, "OK to process next volume
// (N)?", found in a child's output as it comes.
class VolumePrompt {
 public:
  // N when the output now ends with the question (once per question).
  std::optional<int> Feed(std::string_view bytes);

 private:
  std::string tail_;
};

// The Enter that completes an answer a watch kept from arj is kept too.
struct KeptAnswer {
  bool kept = false;
  // True for the Enter right after a kept key.
  bool Enter(int key) {
    const bool eat = kept && key == video::kKeyEnter;
    kept = false;
    return eat;
  }
};

// Every volume of the backup set onto the diskettes. Watches the run of
// arj: at each next-volume prompt the volume just finished goes onto the
// diskette in the drive; Finish puts the last one there. Where it cannot
// (no diskette, not formatted, full, write-protected), the user's answer
// to the prompt tries again with the diskette then in the drive, and goes
// to arj only once the volume is there; Esc goes on without it.
class SetOntoDiskettes : public RunWatch {
 public:
  explicit SetOntoDiskettes(std::string set) : set_(std::move(set)) {}
  void Output(Program& p, std::string_view bytes) override;
  bool BeforeKey(Program& p, int key) override;
  // After arj: the last volume onto the diskette in the drive (where it
  // cannot go, tried again after a key, until Esc). True when every volume
  // of the set is on a diskette and reads back as written.
  bool Finish(Program& p);

 private:
  bool Put(Program& p, size_t index);

  std::string set_;
  VolumePrompt prompt_;
  size_t written_ = 0;  // volumes on diskettes, from the first
  bool retry_ = false;  // volume written_ is still to go onto a diskette
  bool failed_ = false;  // a volume went on without a diskette
  KeptAnswer kept_;
};

// Reads each diskette as arj needs it: when the user answers arj's
// next-volume prompt, the files of the diskette now in the drive come into
// A:'s folder first (LoadDiskette). A diskette that cannot be read keeps the answer from arj: the
// next one tries again; Esc goes on without it.
class VolumesFromDiskettes : public RunWatch {
 public:
  void Output(Program& p, std::string_view bytes) override;
  bool BeforeKey(Program& p, int key) override;
  // arj's "-Y" answers its question before every further volume too, and
  // then goes on without a diskette change: for an archive on A: the
  // question stays (every other one is still answered yes).
  std::string ExtractPrefix(const std::string& archivePath, std::string prefix) const override;
  // An archive on A:: its later volumes come off the next diskettes.
  bool BringsVolumes(const std::string& archivePath) const override;

 private:
  VolumePrompt prompt_;
  bool pending_ = false;
  KeptAnswer kept_;
};

// A:'s folder follows the diskette in the drive: at every pass of the main
// loop in which A: is the current drive, a diskette not seen before has its
// files copied in (LoadDiskette), so that they can be chosen.
void FollowDiskette(Program& p);

// Copies the files of the diskette in the drive into A:'s folder (one of
// the same DOS name replaced), after those taken from the diskette before
// went (unless changed since; a file put into A: otherwise stays); their
// DOS names, or false with the reason.
bool LoadDiskette(Program& p, std::vector<std::string>& names, std::string& why);

}  // namespace zb

// Drive A: as one diskette: the folder that DOS shows as A: and that the
// packers write to, and the image or device the formatter formats, are one
// medium. Formatting empties the folder; a backup's volume set lies in it,
// and the set's own diskette images lie beside A:'s image.
#pragma once

#include <string>
#include <vector>

namespace zb::dos { class Dos; }

namespace zb {

// The name of a set's files on A: (NAME.ARJ, NAME.A01, ..., NAME-1.IMG) for
// the name the user gave it: an 8.3 base name that the DOS view, arj and
// every diskette show as it is, so that the set is found again by it and
// its volumes find each other. Capitals as typed; a German umlaut or sharp
// s (CP437) becomes its two letters (UE for U with diaeresis); a dot, a
// blank or any other character no DOS name holds becomes '_'; at most 8
// characters. A name that is 8.3 already stays as it is.
std::string SetFileStem(const std::string& archiveName);

// True when A:'s folder holds (or is) the folder of another drive or the
// program's own directory: emptying it would take those along, so the
// formatter refuses before anything is written.
bool DriveFolderHoldsOthers(const dos::Dos& dos);

// True when a file system is mounted somewhere below A:'s folder (a stick
// at A/stick): it is not part of the diskette, so the formatter refuses
// rather than empty it.
bool MountBelowDriveFolder(const dos::Dos& dos);

// A format of an image file that had to grow it (an empty file is a blank
// diskette) and then failed leaves no part-made image behind, which every
// later format would refuse as a diskette of another size: Undo puts the
// file back to its old size. Nothing is done for a block device or a file
// that already had a diskette's size.
class ImageGrowth {
 public:
  explicit ImageGrowth(const dos::Dos& dos);
  // After a failed format: the file back to its old size; the reason
  // (marked text) to show, empty when nothing had grown.
  std::string Undo();

 private:
  std::string path_;
  long long oldSize_ = -1;
};

// Removes everything in A:'s folder; A:'s image stays where it lies inside
// (alone in the directories that lead to it). False when something could not
// be removed.
bool EmptyDriveFolder(const dos::Dos& dos);

// The volumes of the archive `name` on A: as DOS paths in volume order:
// NAME.ARJ, NAME.A01, NAME.A02, ... (the ones that are there).
std::vector<std::string> VolumeSet(const dos::Dos& dos, const std::string& name);

// The host path of image `number` (from 1) of the set `name`: NAME-1.IMG,
// ... beside A:'s image; empty when A: is not bound to an image file.
std::string SetImagePath(const dos::Dos& dos, const std::string& name, int number);

// The images of the set `name` that exist (NAME-N.IMG beside A:'s image), by
// number; those from `fromNumber` on.
std::vector<std::string> SetImages(const dos::Dos& dos, const std::string& name, int fromNumber = 1);

// Deletes the volumes of `name` on A: and its images; false when one stays.
bool DeleteVolumeSet(dos::Dos& dos, const std::string& name);

}  // namespace zb

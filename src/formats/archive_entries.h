// The entries an archive holds, read from its headers without extracting
// anything, as the packer of its extension would read it: ARJ (every volume
// of a set, every header CRC tested) and ARC by our own readers of their
// headers, ZIP, LHA and RAR by the extractor's own reader. The program asks
// for them before an extraction (kitentries).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/archive_extract.h"
#include "formats/archive_reader.h"

namespace zb::kit {

// The archive formats by the packer that reads them.
enum class EntryFormat { kArj, kArc, kZip, kLha, kRar, kTar, kCpio, k7z, kCab, kIso };
// "ARJ", "ARC", "ZIP", "LHA", "RAR", "TAR", "CPIO", "7Z", "CAB", "ISO"
// (any letter case); false for others.
bool EntryFormatNamed(std::string_view name, EntryFormat& format);
// The reader's formats (ArchiveFormats) of a format that ArchiveReader
// reads; 0 for ARJ and ARC. TAR takes cpio as well: a .gz may be either.
unsigned ReaderFormats(EntryFormat format);

// The entries of the archive in the host file `path`. False with `damage`
// set when it cannot be read completely or is no archive of that
// format (a damaged header, a missing volume, an encrypted archive).
// With `missingVolume`, a later volume of an ARJ set that is not there (on
// another diskette) ends the reading with its name there instead.
bool ReadArchiveEntries(const std::string& path, EntryFormat format, std::vector<EntryFacts>& entries,
                        Damage& damage, std::string* missingVolume = nullptr);

// How an LHA archive is extracted: by the kit's extractor over libarchive,
// or, for what only lhasa decodes (methods such as lh1, lz5 and pm2, and
// headers libarchive does not read), by lhasa into a private directory,
// from where the kit puts each file in place.
enum class LhaRoute { kReader, kLhasa };
// Where each file and directory lhasa makes goes (below its extract
// directory, see MoveExtracted).
using LhasaPlaces = PlacedNames;
// The entries of an LHA archive as the extraction will read them, named by
// the one rule of the kit's LHA header reader, and the route it takes;
// for lhasa also where lhasa puts each entry (`places`). False with
// `damage` when no route reads it completely: a damaged header, a method
// neither decodes, or two entries lhasa would write to one place.
bool LhaEntries(const ArchiveRange& archive, std::vector<EntryFacts>& entries, LhaRoute& route, Damage& damage,
                LhasaPlaces* places = nullptr);

// The entries of each volume of the ARJ set whose first volume is `first`
// (NAME.ARJ, then NAME.A01 to NAME.A99 in its letter case) that is there
// now, each volume read alone with every header CRC tested: after arj has
// read a set off diskettes, only the diskette last in the drive is there.
// False with `damage` set when one of them cannot be read completely.
bool ArjVolumesPresent(const std::string& first, std::vector<EntryFacts>& entries, Damage& damage);

// The entries of one ARJ or ARC archive from its bytes (tests and fuzzing
// build them); an ARJ volume set ends with damage here.
bool ArjEntries(std::string_view bytes, std::vector<EntryFacts>& entries, Damage& damage);
bool ArcEntries(std::string_view bytes, std::vector<EntryFacts>& entries, Damage& damage);

}  // namespace zb::kit

// The DOS view of the host: drive letters bound to host directories, DOS
// paths and 8.3 names, file and directory services with DOS error codes,
// date/time, memory, environment and the interrupt vector table.
//
// Every string crossing this interface on the DOS side is a CP437 byte string
// (DOS paths such as "C:\TOOLS\ARJ"); host paths are the host's bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb::dos {

// Attribute bits of a directory entry.
enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// DOS error codes as the services return them (0 = success).
enum Error : int {
  kOk = 0,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyOpenFiles = 4,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrInvalidDrive = 15,
  kErrNotSameDevice = 17,
  kErrNoMoreFiles = 18,
  kErrWriteProtect = 19,
  kErrNotReady = 21,
  kErrWriteFault = 29,
  kErrReadFault = 30,
  kErrDiskFull = 39,  // no room left on the medium
  kErrFileExists = 80,
};

// One drive letter bound to a host directory; `diskette` (drive A: only) is
// the image file or block device of the disk BIOS stand-in, or empty.
struct DriveBinding {
  char letter = 'C';     // 'A'..'Z'
  std::string hostDir;   // absolute host path, no trailing slash (except "/")
  std::string diskette;  // absolute host path or empty
};

struct BindingsResult {
  std::vector<DriveBinding> drives;  // sorted by letter
  std::string error;                 // empty on success, else a clear message
};

// Parses the text of ZORBEL.DRV. Relative host paths are taken from
// `programHostDir`; `fileName` names the file in messages, which read
// "<fileName>, Zeile N: ..." (ASCII German). A host directory that does not
// exist is no error for any drive: the drive then acts as one without a
// medium (DiskSize -1, its paths not found). Drive A:'s relative folder and
// diskette are taken from `driveABase` instead when that is not empty (the
// user's own A: of a shared install).
BindingsResult ParseBindings(std::string_view text, const std::string& programHostDir,
                             const std::string& fileName, const std::string& driveABase = "");
// Reads ZORBEL.DRV (found regardless of letter case) in `fileDir`, else in
// programHostDir, or gives the default (C: bound to "/") when there is no
// such file. Relative paths are taken as ParseBindings takes them.
BindingsResult LoadBindings(const std::string& programHostDir, const std::string& driveABase = "",
                            const std::string& fileDir = "");
// Whether `dir` holds a ZORBEL.DRV (in any letter case).
bool HasBindingsFile(const std::string& dir);

// One entry found by FindFirst/FindNext.
struct FindEntry {
  std::string name;  // DOS name (8.3 or alias), CP437
  uint8_t attr = 0;
  uint32_t size = 0;   // bytes, saturated at 0xFFFFFFFF
  uint64_t size64 = 0; // the real size
  uint16_t time = 0;   // DOS packed time
  uint16_t date = 0;   // DOS packed date
};

// State of one search; each search keeps its own, so searches can nest.
struct FindState {
  FindEntry entry;  // the entry found last
  // private to the services:
  std::vector<FindEntry> pending;
  size_t next = 0;
};

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int dayOfWeek = 2;  // 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Host paths resolved from a DOS path.
struct Resolved {
  int error = kOk;        // kOk, kErrPathNotFound, kErrInvalidDrive, ...
  std::string host;       // host path (the last component as given if new)
  std::string dosFull;    // canonical DOS full path, e.g. "C:\TOOLS\ARJ.EXE"
  bool exists = false;    // the last component exists on the host
};

using FileHandle = int;

// Which host file an entry is: device and inode. A name may come to stand
// for another file (renamed, replaced); the identity tells.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// A size walk over one directory, run by threads of its own so that the
// caller stays free to watch the keyboard. It sums what a walk through
// FindFirst/FindNext would: the size of every entry of the directory, in the
// same DOS view (directories, links to directories and entries that are
// neither files nor links to files add 0); with `recurse`, plain
// subdirectories (attribute exactly 10h: not hidden, not a link) are walked
// instead. A directory that cannot be read and entries that vanish while
// the walk runs add nothing. Destroying a walk stops it.
class SizeWalk {
 public:
  struct State;
  explicit SizeWalk(std::shared_ptr<State> state);
  ~SizeWalk();
  SizeWalk(const SizeWalk&) = delete;
  SizeWalk& operator=(const SizeWalk&) = delete;

  // Waits up to `ms` milliseconds (-1: as long as it takes), with `alsoFd`
  // also until that descriptor has something to read (a key on the
  // terminal); true once the walk has ended.
  bool Wait(int ms, int alsoFd = -1);
  // The bytes counted so far (the result once the walk has ended).
  int64_t Total() const;
  // Ends the walk at once; Total then holds what was counted up to here.
  void Stop();
  // Whether the walk ended by itself, having seen the whole tree.
  bool Complete() const;
  // Whether the walked directory holds a plain subdirectory (attribute
  // exactly 10h), once the walk knows: as soon as it met one, or when it
  // ended having seen the whole directory; nullopt before.
  std::optional<bool> HasPlainSubdirectory() const;

 private:
  std::shared_ptr<State> state_;
};

// Called on a walking thread before each directory is read; tests use it to
// hold a walk until it is stopped (`stopped` turns true).
using SizeWalkProbe = std::function<void(const std::atomic<bool>& stopped)>;

// File open modes (DOS access modes).
enum OpenMode : int { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2 };

class Dos {
 public:
  // `programHostPath`: the host path of the running program file; its
  // directory is bound to Z: when no binding covers it.
  Dos(std::vector<DriveBinding> drives, std::string programHostPath);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  const std::vector<DriveBinding>& Drives() const;
  const DriveBinding* Drive(char letter) const;

  // Makes the host directory `hostCwd` the current drive and directory.
  // Returns false (with a message in `error`) when no binding covers it.
  bool SetStartDirectory(const std::string& hostCwd, std::string& error);

  // Current drive and directory.
  char CurrentDrive() const;
  // The current directory of `drive` (0 = current drive) as a full DOS path:
  // "C:\" for a root, "C:\TOOLS\ARJ" otherwise.
  std::string CurrentDirectory(char drive = 0) const;
  int ChangeDrive(char letter);
  // DOS chdir: a path with a drive letter changes that drive's directory, not
  // the current drive.
  int ChangeDir(std::string_view dosPath);
  // Changes drive and directory at once (what a directory picker returns).
  int ChangeDriveAndDir(std::string_view dosFullPath);

  // Path resolution. `.` and `..` never climb above a drive's root; names
  // match case-insensitively; aliases resolve back to their host names.
  Resolved Resolve(std::string_view dosPath) const;
  // Host path back to a DOS full path through the bindings (aliases where
  // needed); nullopt when no binding covers it.
  std::optional<std::string> ToDos(const std::string& hostPath) const;
  // Whether the host directory `dosPath` stands for (or, when it does not
  // exist yet, the directory it would be made in) lies, with every link on
  // the way followed, outside every drive: a directory that is a link out
  // of the drives. False when the path does not resolve (other checks name
  // that).
  bool LeavesDrives(std::string_view dosPath) const;
  // Makes the host directory reachable as a DOS path: when no drive covers
  // it, it is bound to Z: (or the highest letter still free). For start-up,
  // before the drives are listed; false when every letter is taken.
  bool BindUncovered(const std::string& hostDir);

  // Directory search over a pattern ("*.*", "*.ARJ", "NAME.EXT", with a
  // directory part or not) and an attribute mask (normal files always match;
  // hidden, system and directory entries only when the mask has their bits).
  // Entries come sorted by host name, "." and ".." first below a root when
  // the mask has 10h. Attributes: 10h directory, 20h regular file, 01h a file
  // we may not write (or one without any write permission bit), 02h a name
  // beginning with a dot, 04h anything else (pipes, devices, dangling links);
  // a link to a directory is 14h, so a walk entering only 10h never follows
  // it. The listing is taken at FindFirst. Errors: kErrPathNotFound when the
  // directory does not exist, no match kErrNoMoreFiles for a pattern with
  // wildcards and kErrFileNotFound for a plain name, as DOS reports them.
  int FindFirst(std::string_view pattern, uint8_t attrMask, FindState& state) const;
  int FindNext(FindState& state) const;

  // Starts a size walk of the directory `dosDir` (see SizeWalk). A directory
  // that does not exist or cannot be read gives a walk that has ended at 0.
  // With `dotDirs` the tree is walked as the packers store it: hidden
  // subdirectories (names beginning with a dot) are entered too.
  std::unique_ptr<SizeWalk> StartSizeWalk(std::string_view dosDir, bool recurse, bool dotDirs = false) const;
  void SetSizeWalkProbe(SizeWalkProbe probe);
  // Whether the directory `dosDir` holds an entry that a walk would enter
  // (attribute exactly 10h); looks no further than the first one.
  bool HasPlainSubdirectory(std::string_view dosDir) const;

  // File services; each returns a DOS error code. Rename never replaces an
  // existing target (kErrAccessDenied), nor moves across drives
  // (kErrNotSameDevice). Delete, Create and opening for writing refuse a
  // read-only file (kErrAccessDenied) and a read-only medium
  // (kErrWriteProtect). Write reports a full disk as kOk with `written` below
  // `count`, a file-size limit as kErrWriteFault; a write of 0 bytes cuts the
  // file at the current position.
  int MkDir(std::string_view dosPath);
  int RmDir(std::string_view dosPath);
  int Rename(std::string_view from, std::string_view to);  // never replaces
  int Delete(std::string_view dosPath);
  int Open(std::string_view dosPath, OpenMode mode, FileHandle& handle);
  int Create(std::string_view dosPath, FileHandle& handle);  // create/truncate
  int Read(FileHandle handle, void* buffer, uint16_t count, uint16_t& got);
  int Write(FileHandle handle, const void* buffer, uint16_t count, uint16_t& written);
  // Copies the rest of `source` to `target`, each from where it stands, as
  // fast as a plain file copy (not in DOS's steps of at most 64 KB). kOk at
  // the end of the source; kErrDiskFull when the medium is full; a read or
  // write error as Read and Write report it. `progress`, when given, hears
  // the bytes copied so far, now and then during the copy and at its end.
  int CopyData(FileHandle source, FileHandle target,
               const std::function<void(uint64_t copied)>& progress = {});
  int FileSize(FileHandle handle, uint32_t& size);
  int Close(FileHandle handle);
  // Commit: everything written through the handle reaches the medium
  // (kErrDiskFull or kErrWriteFault when it does not).
  int Commit(FileHandle handle);
  // Whole-file helpers on top of the services above.
  int ReadFile(std::string_view dosPath, std::string& bytes);
  // Writes to a temporary file beside the target and renames it over the
  // target only when complete, so a failure leaves the old file whole.
  int ReplaceFile(std::string_view dosPath, std::string_view bytes);
  // The same with the new content made in pieces, so that it is never held
  // whole: `produce` hands each piece to the sink it gets (which is false
  // once a write has failed) and returns 0, or the DOS error that stops the
  // rewrite.
  using PieceSink = std::function<bool(std::string_view)>;
  int ReplaceFile(std::string_view dosPath, const std::function<int(const PieceSink&)>& produce);
  // Removes the temporary files that ReplaceFile left beside `dosPath` when
  // the process that wrote them was killed before it could (none of a
  // writer that still runs).
  void RemoveStaleReplacements(std::string_view dosPath);
  bool FileExists(std::string_view dosPath) const;  // a file, not a directory
  // The name itself is a symbolic link (to anything, or dangling); not
  // followed. False for a name that names nothing.
  bool IsLink(std::string_view dosPath) const;
  // The host file a DOS path names now (links followed), or of an open
  // handle; a DOS error when there is none.
  int Identify(std::string_view dosPath, FileId& id) const;
  int Identify(FileHandle handle, FileId& id) const;

  // Size in bytes of the drive's host file system, -1 when its host
  // directory is missing or unreadable, or, for a drive with a diskette
  // binding, when the image or device is missing (no diskette).
  int64_t DiskSize(char letter) const;

  // Date and time; tests may replace the clock.
  DateTime Now() const;
  void SetClock(std::function<DateTime()> clock);

  // Memory: largest free block (the host's available memory) and the
  // program's own block (its resident size), in paragraphs, each saturated
  // to 0xFFFF. Their sum needs more than 16 bits.
  uint16_t LargestFreeParagraphs() const;
  uint16_t ProgramBlockParagraphs() const;

  // Environment, names compared in upper case: COMSPEC (the bundled
  // interpreter beside the program, ProgramDir + "ZCMD", unless the host sets
  // it; a host path there is given in DOS form) and PATH (the host's, as
  // ';'-separated DOS paths; entries outside every drive are left out).
  std::string GetEnv(std::string_view name) const;
  void SetEnv(std::string_view name, std::string value);  // tests, overrides

  // The program file's own full DOS path, e.g. "C:\ZB\ZORBEL" (the host
  // name upper-cased, or its alias).
  std::string ProgramPath() const;
  const std::string& ProgramHostPath() const;

  // Interrupt vector table (far pointers as segment:offset in one word).
  // Before any SetVector, vector N holds F000h:1000h + 4*N.
  uint32_t GetVector(uint8_t number) const;
  void SetVector(uint8_t number, uint32_t value);
  // Every SetVector call in order, for tests of the save/restore order.
  const std::vector<std::pair<uint8_t, uint32_t>>& VectorLog() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Pure name rules, exposed for tests and for the interpreter.
// A valid upper-case 8.3 name of ASCII letters, digits and ! # % & ' ( ) - @
// ^ _ ` { } ~ ('$' is left out so that no name looks like a variable).
bool IsValid83(std::string_view upperName);
// DOS wildcards, case-insensitive, name and extension matched separately:
// '*' matches the rest of its part, '?' one character or none at the end;
// "*" alone matches names without an extension, "*.*" every name.
bool MatchPattern(std::string_view pattern, std::string_view name);
std::string UpperDos(std::string_view text);  // a-z to A-Z
// Whether DOS refuses `c` in a file or directory name: a control character,
// a colon (other than the one after a drive letter) or * ? < > | ".
bool IsRefusedNameChar(unsigned char c);
// The error DOS gives a path for its form alone: kErrPathNotFound when a
// name in it holds a character DOS refuses (so "C:C:\TMP" or "C:\A*B" never
// becomes a host name), else kOk. Separators and a leading drive are allowed.
int PathFormError(std::string_view dosPath);

// The longest DOS path the program takes, a DOS string of 255 characters:
// a longer one is refused whole, never cut to fit.
constexpr size_t kMaxPathChars = 255;

}  // namespace zb::dos

// The directory and file pickers. They list a directory by its DOS path and
// never change the DOS current directory, so they leave it as they found it.
#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/toolkit/dialog_parts.h"
#include "platform/toolkit/host_names.h"
#include "platform/toolkit/path_text.h"
#include "platform/toolkit/toolkit.h"
#include "platform/video/keys.h"

namespace zb::toolkit {

using namespace detail;
using video::InputEvent;
namespace vk = zb::video;

namespace {

enum class EntryKind { kRoot, kParent, kDir, kFile, kDrive };

struct Entry {
  EntryKind kind;
  std::string name;  // directory or file name; the drive letter for drives
};

// A root already ends in a backslash, so "C:\" and "A" give "C:\A", while "C:\A" and "B" need one
// put between them.
std::string Join(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

bool IsRoot(const std::string& dir) { return dir.size() <= 3; }  // "C:\"

// Cuts at the last backslash: "C:\A\B" gives "C:\A". For "C:\A" the cut is at 2 and the backslash
// stays, since a root is written "C:\". A root, or a text without a backslash, comes back
// unchanged.
std::string Parent(const std::string& dir) {
  size_t cut = dir.find_last_of('\\');
  if (cut == std::string::npos || cut < 2) return dir;
  return cut == 2 ? dir.substr(0, 3) : dir.substr(0, cut);
}

std::vector<std::string> SplitMask(std::string_view mask) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < mask.size()) {
    while (i < mask.size() && mask[i] == ' ') ++i;
    size_t j = i;
    while (j < mask.size() && mask[j] != ' ') ++j;
    // Trailing blanks leave i and j both at the end, so no empty pattern is added; a blank mask
    // gives an empty vector.
    if (j > i) out.emplace_back(mask.substr(i, j - i));
    i = j;
  }
  return out;
}

// ok tells a directory that could not be read from one that is merely empty.
struct Listing {
  bool ok = false;
  std::vector<Entry> entries;
};

// The entries of directory `dir`: the root entry (when there is a label and
// dir is not the root), "..", the subdirectories, the matching files (with
// masks only) and the drives.
Listing ListDir(const dos::Dos& dos, const std::string& dir, const std::vector<std::string>* masks,
                const std::string& rootLabel) {
  Listing l;
  std::vector<std::string> dirs, files;
  dos::FindState st;
  int err = dos.FindFirst(Join(dir, "*.*"), dos::kAttrDirectory, st);
  // Finding nothing still counts as a successful, empty listing; other errors return with ok
  // false.
  if (err != dos::kOk && err != dos::kErrNoMoreFiles && err != dos::kErrFileNotFound) return l;
  for (; err == dos::kOk; err = dos.FindNext(st)) {
    const dos::FindEntry& e = st.entry;
    if (e.name == "." || e.name == "..") continue;
    if (e.attr & dos::kAttrDirectory) {
      dirs.push_back(e.name);
    } else if (masks) {
      // any_of lists a file once even when several patterns match it; with no patterns it matches
      // nothing.
      bool match = std::any_of(masks->begin(), masks->end(),
                               [&](const std::string& m) { return dos::MatchPattern(m, e.name); });
      if (match) files.push_back(e.name);
    }
  }
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  l.ok = true;
  // The order here is the order on screen. Directories and files were sorted apart so that the two
  // groups do not mix.
  if (!IsRoot(dir)) {
    if (masks && !rootLabel.empty()) l.entries.push_back({EntryKind::kRoot, rootLabel});
    l.entries.push_back({EntryKind::kParent, ".."});
  }
  for (std::string& d : dirs) l.entries.push_back({EntryKind::kDir, std::move(d)});
  for (std::string& f : files) l.entries.push_back({EntryKind::kFile, std::move(f)});
  for (const dos::DriveBinding& b : dos.Drives()) l.entries.push_back({EntryKind::kDrive, std::string(1, b.letter)});
  return l;
}

std::string EntryText(const Entry& e) {
  switch (e.kind) {
    case EntryKind::kRoot: return e.name;
    case EntryKind::kParent: return "..\\";
    case EntryKind::kDir: return e.name + "\\";
    case EntryKind::kFile: return e.name;
    case EntryKind::kDrive: return "[-" + e.name + "-]";
  }
  return e.name;
}

// The host name an aliased file or directory entry stands for, or "".
std::string HostNameBehind(const dos::Dos& dos, const std::string& dir, const Entry& e) {
  if (e.kind != EntryKind::kDir && e.kind != EntryKind::kFile) return "";
  return toolkit::HostNameBehind(dos, Join(dir, e.name));
}

// Why drive `letter` cannot be listed: no medium (no size to tell), or its
// directory cannot be read.
std::string DriveRefusal(const dos::Dos& dos, char letter) {
  const std::string drive = std::string(1, letter) + ":";
  if (dos.DiskSize(letter) == -1) return "^Im Laufwerk " + drive + " ist kein Datentr\x84ger.";
  return "^Das Laufwerk " + drive + " kann nicht gelesen werden.";
}

constexpr std::string_view kOkLabel = " ~O~K ";
constexpr std::string_view kCancelLabel = " ~A~bbruch ";
constexpr int kPickerWidth = 44;
constexpr int kPickerHeight = 20;

// The picker's window and loop. With masks it picks a file, else a
// directory.
std::string RunPicker(Toolkit& tk, dos::Dos& dos, std::string dir,
                             const std::vector<std::string>* masks, std::string_view title,
                             const std::string& rootLabel) {
  const Scheme& s = tk.Colors();
  std::vector<Button> buttons{{std::string(kOkLabel), 1}, {std::string(kCancelLabel), 2}};
  DialogRect r = PlaceDialog(0, 0, kPickerWidth, kPickerHeight);
  Toolkit::Region saved = OpenDialog(tk, r, title);
  PlaceButtons(buttons, r, r.y2 - 1);
  const int lx1 = r.x1 + 3, lx2 = r.x2 - 3, ly1 = r.y1 + 3, ly2 = r.y2 - 3;
  tk.ClearBox(lx1, ly1, lx2, ly2, s.listItem);
  tk.DrawFrame(lx1, ly1, lx2, ly2, s.listLight, s.listDark, kFrameSingle);
  ListView view(lx1 + 1, ly1 + 1, ly2 - 1, lx2 - lx1 - 1, false);

  Listing listing;
  std::vector<ListItem> items;
  auto enter = [&](const std::string& to, const std::string& select) {
    Listing next = ListDir(dos, to, masks, rootLabel);
    if (!next.ok) {
      tk.Beep();
      return;
    }
    dir = to;
    listing = std::move(next);
    items.clear();
    int current = 1;
    for (const Entry& e : listing.entries) {
      items.push_back({EntryText(e), false});
      if (e.kind == EntryKind::kDir && e.name == select) current = static_cast<int>(items.size());
    }
    view.SetItems(&items);
    view.SetCurrent(current);
  };
  // A start directory that cannot be listed (removed from outside, say)
  // gives way to its nearest parent that can, so the user can still move
  // elsewhere; only when not even the drive's root lists is there nothing
  // to pick.
  for (std::string at = dir;;) {
    enter(at, "");
    if (listing.ok) break;
    const size_t cut = at.find_last_of('\\');
    if (cut == std::string::npos || cut + 1 >= at.size()) {
      tk.RestoreRegion(saved);
      return "";
    }
    at = cut <= 2 ? at.substr(0, cut + 1) : at.substr(0, cut);
  }

  // Acts on the entry under the bar; returns the picked file, if any.
  auto activate = [&]() -> std::string {
    const int i = view.Current();
    if (i == 0) return "";
    const Entry e = listing.entries[static_cast<size_t>(i - 1)];
    switch (e.kind) {
      case EntryKind::kRoot: enter(dir.substr(0, 3), ""); break;
      case EntryKind::kParent: {
        std::string from = dir.substr(dir.find_last_of('\\') + 1);
        enter(Parent(dir), from);
        break;
      }
      case EntryKind::kDir: enter(Join(dir, e.name), ""); break;
      case EntryKind::kDrive: {
        const std::string to = dos.CurrentDirectory(e.name[0]);
        if (!ListDir(dos, to, masks, rootLabel).ok) {
          // Say why the drive does not open rather than only beep.
          tk.MessageBox(" Laufwerk ", DriveRefusal(dos, e.name[0]));
          break;
        }
        enter(to, "");
        break;
      }
      case EntryKind::kFile: return Join(dir, e.name);
    }
    return "";
  };

  DialogFocus focus(buttons, true);  // the list, then OK and Abbruch
  std::string picked;
  bool done = false;
  while (!done) {
    const int room = r.Width() - kDialogPadding;
    std::string path = FitPath(dir, static_cast<size_t>(room));
    path.resize(static_cast<size_t>(room), ' ');
    tk.WriteAttr(r.TextX(), r.y1 + 2, s.dialogText, path);
    // The real name of an aliased entry under the bar, on the list's
    // bottom frame; only what is shown is shortened.
    tk.DrawFrame(lx1, ly1, lx2, ly2, s.listLight, s.listDark, kFrameSingle);
    if (const int i = view.Current(); i != 0) {
      const std::string host = HostNameBehind(dos, dir, listing.entries[static_cast<size_t>(i - 1)]);
      if (!host.empty()) {
        std::string text(1, ' ');
        text += FitHostName(host, static_cast<size_t>(lx2 - lx1 - 5));
        text += ' ';
        tk.WriteAttr(lx1 + 2, ly2, s.listDark, text);
      }
    }
    view.Draw(tk, focus.OnContent());
    DrawButtons(tk, buttons, focus.Focused());
    InputEvent ev = tk.WaitInput();
    int act = 0;  // 1 OK, 2 cancel
    if (ev.kind == InputEvent::kMouse) {
      if (int hit = view.ItemAt(ev.x, ev.y); hit != 0) {
        focus.ToContent();
        if (hit == view.Current()) {
          picked = activate();
          done = !picked.empty();
        } else {
          view.SetCurrent(hit);
        }
      } else if (int b = ButtonAt(buttons, ev.x, ev.y); b >= 0) {
        act = buttons[static_cast<size_t>(b)].result;
      }
    } else {
      const int key = ev.key;
      if (key == vk::kKeyEsc) {
        act = 2;
      } else if (key == vk::kKeyF1 && !masks) {
        if (const HelpHook& help = tk.PickerHelp()) {
          HelpHook h = help;
          h();
        }
      } else if (const DialogFocus::Effect e = focus.Key(key); e == DialogFocus::kPressed) {
        act = buttons[static_cast<size_t>(focus.Pressed())].result;
      } else if (e != DialogFocus::kPass) {
        // the focus moved
      } else if (key == vk::kKeyEnter) {
        picked = activate();
        done = !picked.empty();
      } else if (!view.Move(key) && vk::AltLetter(key) == 0) {
        view.JumpToLetter(key);
      }
    }
    if (act == 2) {
      picked.clear();
      done = true;
    } else if (act == 1) {
      if (!masks) {
        picked = dir;
        done = true;
      } else {
        picked = activate();  // OK in the file picker acts like Enter
        done = !picked.empty();
      }
    }
  }
  tk.RestoreRegion(saved);
  return picked;
}

}  // namespace

std::string Toolkit::PickDirectory(dos::Dos& dos, std::string_view startDir, std::string_view text) {
  std::string dir = dos.CurrentDirectory();
  if (!startDir.empty()) {
    dos::Resolved res = dos.Resolve(startDir);
    // A start directory that does not resolve or does not exist leaves the DOS current directory
    // as the start.
    if (res.error == dos::kOk && res.exists) dir = res.dosFull;
  }
  return RunPicker(*this, dos, dir, nullptr, text.empty() ? " Verzeichnis ausw\x84hlen " : text, "");
}

std::string Toolkit::PickFile(dos::Dos& dos, std::string_view mask, std::string_view title) {
  const std::vector<std::string> masks = SplitMask(mask);
  // The pointer to masks is what makes this a file picker, even when the vector is empty.
  return RunPicker(*this, dos, dos.CurrentDirectory(), &masks,
                   title.empty() ? " Datei ausw\x84hlen " : title, rootLabel_);
}

}  // namespace zb::toolkit

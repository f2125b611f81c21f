// The window toolkit: screen writing, saved screens, windows, message and
// button dialogs, prompts and menus over an 80x25 buffer of CP437 cells.
//
// One Toolkit object owns the screen buffer and refers to the back end that
// shows it and delivers keys and mouse clicks. Drawing only changes the
// buffer; every wait for input hands the buffer to the back end first.
// Coordinates are column, row from 1,1; texts are CP437 byte strings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/list_view.h"
#include "platform/toolkit/scheme.h"
#include "platform/toolkit/string_list.h"
#include "platform/video/screen.h"

namespace zb::dos { class Dos; }

namespace zb::toolkit {

using IdleHook = std::function<void()>;
using HelpHook = std::function<void()>;
// Called with the key code, the item under the bar and the menu's result
// variable before the menu handles a key; setting the key to 0 swallows it.
using MenuKeyHook = std::function<void(int& key, int item, int& result)>;

// Frame styles of DrawBox and DrawWindow: 0 blanks, 2 double, else single.
enum FrameStyle : int { kFrameBlank = 0, kFrameSingle = 1, kFrameDouble = 2 };
// Menu styles: 5 double frame with shadow, 4 single frame with shadow,
// 0..2 the frame styles above without shadow.
constexpr int kMenuStyleShadowSingle = 4;
constexpr int kMenuStyleShadowDouble = 5;

// A menu record. Items are plain texts; an empty item shows as a blank row
// that the bar never stops on. With prefix mode 4 an item's hotkey is its
// first capital letter A..Z (other modes behave the same).
struct Menu {
  std::string title;               // shown on the top frame line
  std::vector<std::string> items;
  int picksPerLine = 1;            // items side by side on one row
  int prefixMode = 4;
  int left = 0;                    // column of the frame; 0 centres
  int top = 0;                     // row of the frame; 0 centres
  int style = kMenuStyleShadowDouble;
  int margin = 1;                  // blank columns left and right of the items
  bool escLeaves = true;           // false: Esc moves the bar to the last item
  MenuKeyHook keyHook;
};

struct ChoiceResult {
  int number = 1;          // the chosen item, or the preselected one on a cancel
  bool cancelled = false;  // Esc or Abbruch
};

// A list window: the outer rectangle (its frame stands on the edge), the
// frame style, the width of the items (0: as wide as the inside) and whether
// items can be marked.
struct ListWindow {
  int x1 = 1, y1 = 1, x2 = 20, y2 = 10;
  int frameStyle = kFrameSingle;
  int itemWidth = 0;
  bool marking = false;
  std::string title;
  // Called with the item under the bar (1-based, 0 for none) each time the
  // list is drawn, so that the caller can tell more about it elsewhere.
  std::function<void(int current)> onCurrent;
};

// The list viewer's window: corners, frame style, whether tagged lines show
// in the tag colour, up to four header and four footer rows (an empty text is
// a blank row) and a title on the top frame line.
struct BrowseWindow {
  int x1 = 1, y1 = 2, x2 = 80, y2 = 24;
  int frameStyle = kFrameSingle;
  bool tagColours = true;
  std::vector<std::string> headers;
  std::vector<std::string> footers;
  std::string title;
};

// The label of the file picker's entry for the root directory, unless the
// program sets another (an empty label: no such entry).
inline constexpr std::string_view kDefaultRootLabel = "<Hauptverzeichnis>";

class Toolkit {
 public:
  // Picks the colour or the monochrome scheme from the back end.
  explicit Toolkit(video::Backend& backend);
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  video::ScreenBuffer& Screen() { return screen_; }
  const video::ScreenBuffer& Screen() const { return screen_; }
  video::Backend& Terminal() { return backend_; }
  const Scheme& Colors() const { return scheme_; }
  void SetScheme(const Scheme& scheme) { scheme_ = scheme; }

  // --- screen writing (nothing outside the screen is touched) -----------------
  void FillScreen(uint8_t attr, uint8_t ch);
  void ClearBox(int x1, int y1, int x2, int y2, uint8_t attr);  // spaces in attr
  void PaintRow(int row, uint8_t attr);                          // spaces in attr
  // ClearBox in fillAttr, then a frame whose sides stand one column inside
  // the rectangle (columns x1+1 and x2-1, rows y1 and y2): top line, left
  // side and left corners in fillAttr, bottom line, right side and right
  // corners in frameAttr; double for style 2, else single. No frame when
  // x2-x1 <= 4 or y2-y1 <= 1.
  void DrawBox(int x1, int y1, int x2, int y2, uint8_t fillAttr, uint8_t frameAttr, int style);
  // A window whose frame is its outer edge (style 0: blanks), inside cleared.
  void DrawWindow(int x1, int y1, int x2, int y2, uint8_t attr, int style);
  // The shadow colour on the two columns right of the box (rows y1+1..y2+1)
  // and on the row below it (columns x1+2..x2); the characters stay.
  void DrawShadow(int x1, int y1, int x2, int y2);
  void WriteAt(int x, int y, std::string_view text);  // keeps the colours
  void WriteAttr(int x, int y, uint8_t attr, std::string_view text);  // attr 0 keeps
  void WriteCentered(int row, uint8_t attr, std::string_view text);   // attr 0 keeps
  // `~` switches between plainAttr and markedAttr, starting plain.
  void WriteMarked(int x, int y, uint8_t markedAttr, uint8_t plainAttr, std::string_view text);
  // Places the cursor, which is also where the text output writes next.
  void MoveCursor(int x, int y);

  // --- saved screens and the cursor ------------------------------------------
  static constexpr int kSlots = 8;
  void SaveScreen(int slot);     // slots 1..8: picture, cursor position and shape
  void RestoreScreen(int slot);  // keeps the slot; an empty slot restores nothing
  bool SlotFilled(int slot) const;
  void HideCursor();     // remembers position and shape, then hides it
  void RestoreCursor();  // puts both back
  void ResetVideoMode(); // clears the screen to attribute 7, cursor home

  // --- hooks and devices ------------------------------------------------------
  void SetIdleHook(IdleHook hook) { idleHook_ = std::move(hook); }
  void SetHelpHook(HelpHook hook) { helpHook_ = std::move(hook); }
  void SetPickerHelp(HelpHook hook) { pickerHelp_ = std::move(hook); }
  const HelpHook& PickerHelp() const { return pickerHelp_; }
  void ShowMouse();         // the mouse pointer on, where there is a mouse
  void SetFastTypematic();  // key repeat: delay 250 ms, 30 characters a second
  void Beep() { backend_.Beep(); }
  // A tone, sounded once what is drawn is on the terminal: the tone takes
  // its time while the user already reads what it announces.
  void Tone(int hz, int ms) {
    Flush();
    backend_.Tone(hz, ms);
  }
  void Delay(int ms) { backend_.Sleep(ms); }
  void Flush();  // hands the buffer to the back end
  // A key read straight from the keyboard: no idle hook, mouse ignored.
  // Both reads take Ctrl+Z (suspend to the shell) and Ctrl+L (show the
  // screen anew) themselves; no dialog sees them.
  int ReadKeyDirect();
  // Reads keys straight from the keyboard until Esc, then puts the cursor back.
  void WaitForEsc();
  // The next key or mouse click for a toolkit dialog: flushes, and runs the
  // idle hook between polls of at most kIdlePollMs.
  video::InputEvent WaitInput();
  static constexpr int kKeySuspend = 26;  // Ctrl+Z
  static constexpr int kKeyRedraw = 12;   // Ctrl+L
  static constexpr int kIdlePollMs = 200;

  // --- dialogs ----------------------------------------------------------------
  // Dialog texts: `|` ends a line, a leading `^` centres it, other lines
  // start in the window's column 4; `~` marks. Every dialog puts back what
  // it covered.
  void MessageBox(std::string_view title, std::string_view text);
  // Up to three buttons (empty label = none); returns 1..3. F1 chooses the
  // button labelled " ~H~ilfe ", when there is one.
  int ButtonDialog(std::string_view title, std::string_view text, std::string_view label1,
                   std::string_view label2, std::string_view label3);
  // x 0 centres the window, y is its top row. The field shows `width`
  // columns and holds `capacity` characters (0: as many as it shows); a
  // longer default is held whole. Returns true when accepted; on a cancel
  // (Esc, Abbruch) result is the default and false comes back.
  bool PromptString(std::string& result, int x, int y, int width, std::string_view label,
                    std::string_view title, std::string_view defaultText, bool upper,
                    int capacity = 0);
  // Items separated by `|`; a preselection out of range is taken as 1.
  ChoiceResult PromptChoice(int x, int y, std::string_view label, std::string_view title,
                            std::string_view items, int preselected);
  // Runs a menu: choice is the item under the bar at the start (below 1 or
  // above the count: 1) and the chosen item afterwards; result is 0 when an
  // item was chosen, 1 when the menu was left with Esc.
  void MenuChoose(Menu& menu, bool eraseAfter, int& choice, int& result);
  // Draws a menu as MenuChoose shows it with the bar on `choice`, without
  // waiting for a key (the menu on the screen while work runs before it).
  void DrawMenu(const Menu& menu, int choice);

  // --- lists and pickers ---------------------------------------------------------
  // Runs a list window until Enter or Esc and returns that key. Keys: cursor
  // keys, PgUp/PgDn, Home/End; with marking Space switches the mark of the
  // current item, T marks and U unmarks it (either case), Ctrl+T marks and
  // Ctrl+U unmarks every item; any other letter moves to the next item that
  // begins with it. A click makes an item current (and switches its mark).
  // `current` is the item under the bar, before and after.
  int RunList(const ListWindow& window, std::vector<ListItem>& items, int& current);
  // Shows a string list until Esc (or a right click, or a click on the close
  // mark): Up/Down one line, PgUp/PgDn one page, Ctrl+PgUp/Ctrl+PgDn first
  // and last line, Left/Right one column, Tab/Shift+Tab one window width
  // (the left edge never passes column 255), Home column 1, End column 255.
  void BrowseList(const StringList& list, const BrowseWindow& window);
  // Keeps row 25 (the status line) out of the windows' reach.
  void SetKeepBottomRow(bool on) { keepBottomRow_ = on; }
  bool KeepBottomRow() const { return keepBottomRow_; }

  // A directory picker: starts in startDir (empty: the current directory),
  // lists the subdirectories, ".." and the drives; Enter enters, Tab reaches
  // OK, which returns the directory shown as a full DOS path; Esc gives "".
  // F1 calls the picker help. The DOS current directory is left as it was.
  std::string PickDirectory(dos::Dos& dos, std::string_view startDir, std::string_view text);
  // A file picker over the files matching any of the blank-separated
  // patterns of mask, with the subdirectories, the drives and the root entry
  // to move through; returns the chosen file's full DOS path or "" (Esc).
  std::string PickFile(dos::Dos& dos, std::string_view mask, std::string_view title);
  void SetPickerRootLabel(std::string_view label) { rootLabel_ = std::string(label); }

  // --- for the toolkit's components ----------------------------------------
  // A rectangle of the screen kept for putting back, with the cursor.
  struct Region {
    int x1 = 1, y1 = 1, x2 = 0, y2 = 0;
    std::vector<video::Cell> cells;
    video::CursorState cursor;
  };
  Region SaveRegion(int x1, int y1, int x2, int y2) const;
  void RestoreRegion(const Region& region);
  // A frame exactly on the rectangle's edge; top/left in light, bottom/right
  // in dark; kind as FrameStyle.
  void DrawFrame(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark, int kind);
  // Calls the help hook of the prompts; false when none is installed.
  bool CallHelp();
  bool HasHelp() const { return static_cast<bool>(helpHook_); }

 private:
  // The parts of a menu on the screen: its box and title, and item `i` with
  // or without the bar.
  void DrawMenuFrame(const Menu& menu);
  void DrawMenuItem(const Menu& menu, int i, bool bar);
  // Ctrl+Z or Ctrl+L, done; false for any other event.
  bool TerminalKey(const video::InputEvent& ev);
  void Put(int x, int y, uint8_t ch, std::optional<uint8_t> attr);

  video::Backend& backend_;
  video::ScreenBuffer screen_;
  Scheme scheme_;
  std::array<std::optional<video::ScreenBuffer>, kSlots> slots_;
  video::CursorState hiddenCursor_;
  IdleHook idleHook_;
  HelpHook helpHook_;
  HelpHook pickerHelp_;
  std::string rootLabel_{kDefaultRootLabel};
  bool keepBottomRow_ = false;
};

}  // namespace zb::toolkit

// The toolkit's own colours, named by role. Dialogs are grey with a raised
// frame (light top and left, dark bottom and right), menus and lists are
// blue; marked text and hotkey letters are red on grey and yellow on blue.
// The monochrome set uses only plain (07h), reverse (70h), bold (0Fh) and
// underline (01h), which a terminal without colour can show.
#pragma once

#include <cstdint>

namespace zb::toolkit {

struct Scheme {
  uint8_t shadow;
  // Dialogs (message box, button dialog, prompts).
  uint8_t dialogLight;   // face and frame top/left (DrawBox fill)
  uint8_t dialogDark;    // frame bottom/right (DrawBox frame)
  uint8_t dialogText;
  uint8_t dialogMarked;  // ~marked~ text
  uint8_t dialogTitle;
  uint8_t button, buttonHot;            // a button and its marked letter
  uint8_t buttonFocus, buttonFocusHot;  // the selected button
  uint8_t field;                        // an edit field
  uint8_t choiceBar;                    // the item under the bar of a choice prompt
  // Menus.
  uint8_t menuLight, menuDark;  // face/frame top-left, frame bottom-right
  uint8_t menuItem, menuHot;    // an item and its hotkey letter
  uint8_t menuBar, menuBarHot;  // the item under the bar
  uint8_t menuTitle;
  // Lists, pickers and the list viewer.
  uint8_t listLight, listDark;
  uint8_t listItem, listBar;
  uint8_t listMarked, listBarMarked;  // marked items, off and under the bar
  uint8_t listTagged;                 // tagged lines of the viewer
  uint8_t listTitle;
};

constexpr Scheme kColorScheme{
    .shadow = 0x08,
    .dialogLight = 0x7F, .dialogDark = 0x70, .dialogText = 0x70, .dialogMarked = 0x74,
    .dialogTitle = 0x1F,
    .button = 0x1F, .buttonHot = 0x1E, .buttonFocus = 0x2F, .buttonFocusHot = 0x2E,
    .field = 0x1F, .choiceBar = 0x1F,
    .menuLight = 0x1F, .menuDark = 0x17, .menuItem = 0x1F, .menuHot = 0x1E,
    .menuBar = 0x70, .menuBarHot = 0x74, .menuTitle = 0x70,
    .listLight = 0x1F, .listDark = 0x17, .listItem = 0x1F, .listBar = 0x70,
    .listMarked = 0x1E, .listBarMarked = 0x74, .listTagged = 0x1E, .listTitle = 0x70,
};

constexpr Scheme kMonoScheme{
    .shadow = 0x07,
    .dialogLight = 0x07, .dialogDark = 0x07, .dialogText = 0x07, .dialogMarked = 0x0F,
    .dialogTitle = 0x70,
    .button = 0x07, .buttonHot = 0x0F, .buttonFocus = 0x70, .buttonFocusHot = 0x70,
    .field = 0x01, .choiceBar = 0x70,
    .menuLight = 0x07, .menuDark = 0x07, .menuItem = 0x07, .menuHot = 0x0F,
    .menuBar = 0x70, .menuBarHot = 0x70, .menuTitle = 0x70,
    .listLight = 0x07, .listDark = 0x07, .listItem = 0x07, .listBar = 0x70,
    .listMarked = 0x0F, .listBarMarked = 0x70, .listTagged = 0x0F, .listTitle = 0x70,
};

}  // namespace zb::toolkit

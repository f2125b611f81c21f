// The program's layer over the window toolkit and the text output.
//
// The program holds one toolkit::Toolkit (and one video::TextOutput over the
// toolkit's screen buffer, sharing its cursor) and hands both to every
// operation through Program (shell/state.h): operations call p.tk.DrawBox,
// p.tk.MenuChoose, p.tk.PromptString and so on under the names the
// operations are written in. This header brings the toolkit's types and the
// marked-text helpers into the program's namespace and names the text
// attributes the program's screens use.
#pragma once

#include <cstdint>

#include "platform/toolkit/form.h"
#include "platform/toolkit/marked.h"
#include "platform/toolkit/path_text.h"
#include "platform/toolkit/toolkit.h"

namespace zb {

using toolkit::ChoiceResult;
using toolkit::Menu;
using toolkit::MenuKeyHook;
using toolkit::Toolkit;

// Lists, the viewer and forms.
using toolkit::BrowseWindow;
using toolkit::InputForm;
using toolkit::ListItem;
using toolkit::ListWindow;
using toolkit::LoadTextList;
using toolkit::StringItem;
using toolkit::StringList;
using toolkit::TagItem;
using toolkit::kTagBit;

using toolkit::EscapeMarks;
using toolkit::FitPath;
using toolkit::StripMarks;
using toolkit::VisibleLength;

// Frame styles of DrawBox / DrawWindow and the menus' style.
using toolkit::kFrameBlank;
using toolkit::kFrameDouble;
using toolkit::kFrameSingle;
using toolkit::kMenuStyleShadowDouble;

// Text attributes (low nibble foreground, high nibble background).
enum : uint8_t {
  kAttrWhiteOnBlack = 15,
  kAttrYellowOnBlack = 14,
  kAttrBlackOnBlue = 16,
  kAttrYellowOnBlue = 30,
  kAttrWhiteOnBlue = 31,
  kAttrBlackOnGrey = 112,
  kAttrYellowOnGrey = 126,
  kAttrWhiteOnGrey = 127,
};

}  // namespace zb

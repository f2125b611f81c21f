// An input form: text fields, a radio group (one item chosen, or none) and
// check-box groups (one mark per item), each with a label, plus fixed
// labels. Tab and Shift+Tab move between the fields in the order they were
// added, Alt+letter jumps to a field, Esc ends the form. Editing keys in the
// text fields are those of the prompts; in a group Up/Down move and Space
// selects the radio item or switches the check mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/edit_field.h"

namespace zb::toolkit {

class Toolkit;

// Jump key of a field: the Alt key of the letter marked in its label.
constexpr int kJumpFromLabel = -1;

class InputForm {
 public:
  // A text field `length` columns wide at x,y that holds `capacity`
  // characters (0: as many as it shows; a longer value is held whole); its
  // label stands on the same row and ends one blank column before the
  // field (marks not counted). Returns the field's number (1, 2, ...).
  int AddText(int x, int y, int length, std::string_view label, std::string value,
              bool upper = false, int jumpKey = kJumpFromLabel, int capacity = 0);
  // A group whose item k stands on row y + k - 1 from column x, the label at
  // labelX, labelY. A group narrower than its texts grows to fit them.
  int AddRadio(int x, int y, int width, std::string_view label, int labelX, int labelY,
               std::vector<std::string> items, int chosen, int jumpKey = kJumpFromLabel);
  int AddChecks(int x, int y, int width, std::string_view label, int labelX, int labelY,
                std::vector<std::string> items, std::vector<bool> marks,
                int jumpKey = kJumpFromLabel);
  // A fixed marked text.
  void AddLabel(int x, int y, std::string_view text);

  // Draws the form and runs it from field `start` until Esc.
  void Run(Toolkit& tk, int start = 1);

  int Fields() const { return static_cast<int>(fields_.size()); }
  int Focus() const { return focus_ + 1; }
  const std::string& Text(int field) const;
  int Chosen(int field) const;  // radio group: 1.., 0 for none
  bool Marked(int field, int item) const;

 private:
  enum class Kind { kText, kRadio, kChecks };
  struct Field {
    Kind kind;
    int x, y, width;
    std::string label;
    int labelX, labelY;
    int jumpKey;
    EditField edit{"", 0, false};
    std::vector<std::string> items;
    std::vector<bool> marks;  // check boxes
    int chosen = 0;           // radio
    int cursor = 1;           // the group's current item
  };
  int Add(Field field, int jumpKey);
  void Draw(Toolkit& tk) const;
  void DrawField(Toolkit& tk, const Field& f, bool focused) const;
  // The field and, for a group, the item under a click; false when none.
  bool Hit(int x, int y, int& field, int& item) const;
  static void Activate(Field& f);  // Space on a group's current item

  std::vector<Field> fields_;
  struct Label {
    int x, y;
    std::string text;
  };
  std::vector<Label> labels_;
  int focus_ = 0;
};

}  // namespace zb::toolkit

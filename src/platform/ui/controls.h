// The kinds of controls the forms use, each with its own properties (see control.h for what
// they share). Rules of note:
// - Option buttons of one container (or of the form) are exclusive: setting one on clears the
//   others there.
// - A sorted list box keeps the old case-insensitive order: items compare by their upper-cased
//   Windows-1252 bytes (é as É), and an item equal to others that way goes after them, so a
//   sorted list used as a sorter is stable. Accented capitals (0xC0 and up) come after Z,
//   unlike a locale's collation; the sorted records of the system hold digits, blanks and
//   capitals.
// - A file list box lists the regular files of a host folder whose names match its pattern
//   (correspondMotif of platform/files: * and ?, case-insensitive; "x.*" also matches "x"),
//   sorted as above; a missing folder is error 76. Host names are taken as UTF-8 and held as
//   Windows-1252.
// - A progress bar keeps its value within min and max rather than failing on a value outside.
// - A picture box records what is drawn on it (text at the current position, lines) as a list
//   a renderer replays; a printed line moves the current position down one line and back to
//   the left edge, a line being 1.2 times the font size in points, in twips.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/picture.h"

namespace pyl {

enum class TextAlignment : int { Left = 0, Right = 1, Center = 2 };

namespace detail {
struct ButtonProps {
    bool graphical = false;
};
} // namespace detail

class CommandButton : public ControlWith<detail::ButtonProps> {
  public:
    CommandButton(Form& form, std::string name, int index = -1);
    bool graphical() const { return p_.graphical; }
    void setGraphical(bool graphical);
};

namespace detail {
struct LabelProps {
    TextAlignment alignment = TextAlignment::Left;
    bool autoSize = false;
    bool wordWrap = false;
    bool transparent = false;
};
} // namespace detail

class Label : public ControlWith<detail::LabelProps> {
  public:
    Label(Form& form, std::string name, int index = -1);
    TextAlignment alignment() const { return p_.alignment; }
    void setAlignment(TextAlignment alignment);
    bool transparent() const { return p_.transparent; }
    void setTransparent(bool transparent);
};

namespace detail {
struct TextBoxProps {
    bool multiLine = false;
    char passwordChar = 0; // 0: the text is shown
    int maxLength = 0;     // 0: no limit
    int selStart = 0;
    int selLength = 0;
    bool locked = false;
    TextAlignment alignment = TextAlignment::Left;
};
} // namespace detail

class TextBox : public ControlWith<detail::TextBoxProps> {
  public:
    TextBox(Form& form, std::string name, int index = -1);

    // The caret goes to the end of the new text.
    void setText(std::string_view text) override;

    bool multiLine() const { return p_.multiLine; }
    void setMultiLine(bool multiLine);
    char passwordChar() const { return p_.passwordChar; }
    void setPasswordChar(char c);
    int maxLength() const { return p_.maxLength; }
    void setMaxLength(int length);
    bool locked() const { return p_.locked; }
    void setLocked(bool locked);
    TextAlignment alignment() const { return p_.alignment; }
    void setAlignment(TextAlignment alignment);

    // Selection in bytes; out-of-range values are brought within the text.
    int selStart() const { return p_.selStart; }
    int selLength() const { return p_.selLength; }
    void setSelStart(int start);
    void setSelLength(int length);
    std::string selText() const;
    // Replaces the selection and puts the caret after the new text.
    void setSelText(std::string_view text);
};

enum class MultiSelect : int { None = 0, Simple = 1, Extended = 2 };

namespace detail {
struct ListProps {
    std::vector<std::string> items;
    std::vector<bool> selected;
    int listIndex = -1;
    bool sorted = false;
    MultiSelect multiSelect = MultiSelect::None;
    int style = 0;
    std::filesystem::path folder;
    std::string pattern = "*.*";
};
} // namespace detail

// What list boxes, combo boxes and file list boxes share: items and the selected one.
class ListControl : public ControlWith<detail::ListProps> {
  public:
    int listCount() const { return int(p_.items.size()); }
    const std::vector<std::string>& items() const { return p_.items; }
    // Item i, empty outside the list as the old List(i).
    std::string list(int index) const;
    void setList(int index, std::string_view text);
    // At the end, or at index; a sorted list puts it in its place whatever the index.
    void addItem(std::string_view item, int index = -1);
    void removeItem(int index);
    void clear();

    // -1: none selected. Selecting an item makes it the text.
    int listIndex() const { return p_.listIndex; }
    void setListIndex(int index);

    bool sorted() const { return p_.sorted; }
    void setSorted(bool sorted);

  protected:
    ListControl(Form& form, std::string name, int index, ControlKind kind);
    void replaceItems(std::vector<std::string> items);
};

class ListBox : public ListControl {
  public:
    ListBox(Form& form, std::string name, int index = -1);
    MultiSelect multiSelect() const { return p_.multiSelect; }
    void setMultiSelect(MultiSelect mode);
    bool selected(int index) const;
    void setSelected(int index, bool selected);
    int selCount() const;
};

enum class ComboStyle : int { DropdownCombo = 0, SimpleCombo = 1, DropdownList = 2 };

class ComboBox : public ListControl {
  public:
    ComboBox(Form& form, std::string name, int index = -1);
    ComboStyle style() const { return ComboStyle(p_.style); }
    void setStyle(ComboStyle style);
};

class FileListBox : public ListControl {
  public:
    FileListBox(Form& form, std::string name, int index = -1);
    // Setting the folder or the pattern lists the folder again.
    const std::filesystem::path& path() const { return p_.folder; }
    void setPath(const std::filesystem::path& folder);
    const std::string& pattern() const { return p_.pattern; }
    void setPattern(std::string_view pattern);
    void refresh();
    // The selected file's name, empty when none is selected.
    std::string fileName() const { return list(listIndex()); }
};

namespace detail {
struct OptionProps {
    bool value = false;
    bool graphical = false;
};
} // namespace detail

class OptionButton : public ControlWith<detail::OptionProps> {
  public:
    OptionButton(Form& form, std::string name, int index = -1);
    bool value() const { return p_.value; }
    // On clears the other options of the same container.
    void setValue(bool on);
    bool graphical() const { return p_.graphical; }
    void setGraphical(bool graphical);
};

enum class CheckValue : int { Unchecked = 0, Checked = 1, Grayed = 2 };

namespace detail {
struct CheckProps {
    CheckValue value = CheckValue::Unchecked;
};
} // namespace detail

class CheckBox : public ControlWith<detail::CheckProps> {
  public:
    CheckBox(Form& form, std::string name, int index = -1);
    CheckValue value() const { return p_.value; }
    void setValue(CheckValue value);
};

namespace detail {
struct NoProps {};
} // namespace detail

class Frame : public ControlWith<detail::NoProps> {
  public:
    Frame(Form& form, std::string name, int index = -1);
};

struct DrawOp {
    enum class Kind { Text, Line } kind = Kind::Text;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // text: at x1, y1
    std::string text;
    Colour color = 0;
    Font font;
    int width = 1; // line width in pixels
    bool operator==(const DrawOp&) const = default;
};

namespace detail {
struct PictureBoxProps {
    Picture picture;
    bool autoSize = false;
    double currentX = 0, currentY = 0;
    int drawWidth = 1;
    std::vector<DrawOp> drawing;
};
} // namespace detail

class PictureBox : public ControlWith<detail::PictureBoxProps> {
  public:
    PictureBox(Form& form, std::string name, int index = -1);
    const Picture& picture() const { return p_.picture; }
    // With auto size the box takes the picture's size.
    void setPicture(const Picture& picture);
    bool autoSize() const { return p_.autoSize; }
    void setAutoSize(bool autoSize);

    double currentX() const { return p_.currentX; }
    double currentY() const { return p_.currentY; }
    void setCurrentX(double x);
    void setCurrentY(double y);
    int drawWidth() const { return p_.drawWidth; }
    void setDrawWidth(int width);

    // Text in the fore colour and font at the current position; then the next line.
    void print(std::string_view text);
    // In the fore colour unless a colour is given.
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, Colour color);
    // Clears the drawing and puts the current position back at 0, 0.
    void cls();
    const std::vector<DrawOp>& drawing() const { return p_.drawing; }
};

namespace detail {
struct ImageProps {
    Picture picture;
    bool stretch = false;
};
} // namespace detail

class Image : public ControlWith<detail::ImageProps> {
  public:
    Image(Form& form, std::string name, int index = -1);
    const Picture& picture() const { return p_.picture; }
    // Without stretch the image takes the picture's size.
    void setPicture(const Picture& picture);
    bool stretch() const { return p_.stretch; }
    void setStretch(bool stretch);
};

namespace detail {
struct LineProps {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Colour borderColor = 0;
    int borderWidth = 1;
};
} // namespace detail

class Line : public ControlWith<detail::LineProps> {
  public:
    Line(Form& form, std::string name, int index = -1);
    double x1() const { return p_.x1; }
    double y1() const { return p_.y1; }
    double x2() const { return p_.x2; }
    double y2() const { return p_.y2; }
    void setPoints(double x1, double y1, double x2, double y2);
    Colour borderColor() const { return p_.borderColor; }
    void setBorderColor(Colour color);
    int borderWidth() const { return p_.borderWidth; }
    void setBorderWidth(int width);
};

enum class ShapeKind : int {
    Rectangle = 0,
    Square = 1,
    Oval = 2,
    Circle = 3,
    RoundedRectangle = 4,
    RoundedSquare = 5,
};
enum class FillStyle : int { Solid = 0, Transparent = 1 };

namespace detail {
struct ShapeProps {
    ShapeKind shape = ShapeKind::Rectangle;
    FillStyle fillStyle = FillStyle::Transparent;
    Colour fillColor = 0;
    Colour borderColor = 0;
};
} // namespace detail

class Shape : public ControlWith<detail::ShapeProps> {
  public:
    Shape(Form& form, std::string name, int index = -1);
    ShapeKind shape() const { return p_.shape; }
    void setShape(ShapeKind shape);
    FillStyle fillStyle() const { return p_.fillStyle; }
    void setFillStyle(FillStyle style);
    Colour fillColor() const { return p_.fillColor; }
    void setFillColor(Colour color);
    Colour borderColor() const { return p_.borderColor; }
    void setBorderColor(Colour color);
};

namespace detail {
struct TimerProps {
    int interval = 0;
};
} // namespace detail

// Not shown on screen. The Ui runs it while its form is loaded, it is enabled and its interval
// is above 0; enabling it or changing its interval starts the count again.
class Timer : public ControlWith<detail::TimerProps> {
  public:
    Timer(Form& form, std::string name, int index = -1);
    int interval() const { return p_.interval; }
    void setInterval(int milliseconds);
    bool running() const;
    // Changes when the count starts again (enabled or interval set).
    std::uint64_t armStamp() const { return armStamp_; }

    std::function<void()> onTimer;

  protected:
    void enabledChanged() override;

  private:
    std::uint64_t armStamp_ = 0;
};

namespace detail {
struct ProgressProps {
    double min = 0, max = 100, value = 0;
};
} // namespace detail

class ProgressBar : public ControlWith<detail::ProgressProps> {
  public:
    ProgressBar(Form& form, std::string name, int index = -1);
    double min() const { return p_.min; }
    double max() const { return p_.max; }
    double value() const { return p_.value; }
    void setMin(double min);
    void setMax(double max);
    void setValue(double value);
};

namespace detail {
struct DateProps {
    std::chrono::year_month_day value{};
};
} // namespace detail

// The date picker's date; it has none until the program sets one.
class DatePicker : public ControlWith<detail::DateProps> {
  public:
    DatePicker(Form& form, std::string name, int index = -1);
    std::chrono::year_month_day value() const { return p_.value; }
    void setValue(std::chrono::year_month_day date);
};

} // namespace pyl

/*
 * Implements the behaviour of each control kind on top of the shared model. A setter typically
 * brings its argument into range, stores it in the property block p_ and calls changed(), so that
 * a renderer sees a newer version; no setter here runs an event handler. The shown text lives in
 * the base class, so text boxes and lists go through Control::setText and then put their own state
 * (caret, selected item) in step with it. The list kinds share ListControl, whose items, selection
 * flags and list index must move together. File lists fill themselves from disk through
 * replaceItems, while timers also keep a stamp that marks each restart of their count.
 */
#include "platform/ui/controls.h"

#include "platform/files/file_system.h"

#include <algorithm>
#include <system_error>

#include "platform/files/file_error.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "platform/ui/form.h"

namespace pyl {

namespace detail {
std::uint64_t nouvelleEstampille();
} // namespace detail

CommandButton::CommandButton(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::CommandButton) {}

void CommandButton::setGraphical(bool graphical) {
    p_.graphical = graphical;
    changed();
}

Label::Label(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::Label) {}

void Label::setAlignment(TextAlignment alignment) {
    p_.alignment = alignment;
    changed();
}
void Label::setTransparent(bool transparent) {
    p_.transparent = transparent;
    changed();
}

// ---- TextBox

TextBox::TextBox(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::TextBox) {
    // The base model starts with button colours, so an editable field has to replace them here.
    setBackColor(SystemWindow);
    setForeColor(SystemWindowText);
}

// Also reached through setCaption, which calls this virtual method. The base call comes first
// because the caret is computed from the length of the new text. Resetting both fields keeps the
// selection inside the text, which selText and setSelText rely on.
void TextBox::setText(std::string_view text) {
    Control::setText(text);
    p_.selStart = int(this->text().size());
    p_.selLength = 0;
}

void TextBox::setMultiLine(bool multiLine) {
    p_.multiLine = multiLine;
    changed();
}
void TextBox::setPasswordChar(char c) {
    p_.passwordChar = c;
    changed();
}
void TextBox::setMaxLength(int length) {
    // A negative length becomes 0, which means no limit. Text already in the box is not shortened.
    p_.maxLength = std::max(0, length);
    changed();
}
void TextBox::setLocked(bool locked) {
    p_.locked = locked;
    changed();
}
void TextBox::setAlignment(TextAlignment alignment) {
    p_.alignment = alignment;
    changed();
}

// Moves the start and shortens the selection if it would run past the end. With the text "hello"
// and a length of 4, a start of 3 leaves a length of min(4, 5 - 3) = 2.
void TextBox::setSelStart(int start) {
    p_.selStart = std::clamp(start, 0, int(text().size()));
    p_.selLength = std::min(p_.selLength, int(text().size()) - p_.selStart);
    changed();
}

void TextBox::setSelLength(int length) {
    // The limit depends on the current start, so to select a range set the start first and the
    // length second.
    p_.selLength = std::clamp(length, 0, int(text().size()) - p_.selStart);
    changed();
}

// Needs selStart to be at most the text size, since substr throws beyond it; the setters above
// keep it so.
std::string TextBox::selText() const {
    return text().substr(std::size_t(p_.selStart), std::size_t(p_.selLength));
}

// Works on a copy of the text and calls the base setText, because the override would send the
// caret to the end. Replacing 3 bytes at 2 in "abcdef" with "XY" gives "abXYf" and a caret at 2 +
// 2 = 4. With an empty selection this is a plain insertion.
void TextBox::setSelText(std::string_view insert) {
    std::string t = text();
    t.replace(std::size_t(p_.selStart), std::size_t(p_.selLength), insert);
    int caret = p_.selStart + int(insert.size());
    Control::setText(t);
    p_.selStart = caret;
    p_.selLength = 0;
}

// ---- lists

namespace {

// The old sorted order: upper-cased bytes compared as unsigned.
bool avantTrie(std::string_view a, std::string_view b) {
    // Only the common length is compared byte by byte; if that part is equal the shorter string
    // comes first, so "AB" precedes "abc". Strings differing only in case are equivalent: neither
    // is before the other.
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters where char is signed: a byte such as 0xC9 would be negative and sort
        // before the letters.
        auto x = static_cast<unsigned char>(majuscule(a[i]));
        auto y = static_cast<unsigned char>(majuscule(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace

ListControl::ListControl(Form& form, std::string name, int index, ControlKind kind)
    : ControlWith(form, std::move(name), index, kind) {
    setBackColor(SystemWindow);
    setForeColor(SystemWindowText);
}

std::string ListControl::list(int index) const {
    if (index < 0 || index >= listCount()) return {};
    return p_.items[std::size_t(index)];
}

void ListControl::setList(int index, std::string_view text) {
    if (index < 0 || index >= listCount()) throw std::out_of_range(name() + ".List : indice");
    p_.items[std::size_t(index)] = std::string(text);
    // The text mirrors the selected item, so it must follow when that item is replaced.
    if (index == p_.listIndex) Control::setText(text);
    changed();
}

// Inserts one item and its selection flag at the same place. In a sorted list upper_bound finds
// the first item that sorts after the new one, which puts it behind its equals; this needs the
// items to be in avantTrie order already. In an unsorted list an index equal to listCount()
// appends, and a larger one throws before anything is changed.
void ListControl::addItem(std::string_view item, int index) {
    std::size_t place;
    if (p_.sorted)
        place = std::size_t(std::upper_bound(p_.items.begin(), p_.items.end(), item,
                                             [](std::string_view a, const std::string& b) {
                                                 return avantTrie(a, b);
                                             }) -
                            p_.items.begin());
    else if (index < 0)
        place = p_.items.size();
    else if (index > listCount())
        throw std::out_of_range(name() + ".AddItem : indice");
    else
        place = std::size_t(index);
    p_.items.insert(p_.items.begin() + std::ptrdiff_t(place), std::string(item));
    // The flags run parallel to the items, so every insertion or removal has to touch both
    // vectors.
    p_.selected.insert(p_.selected.begin() + std::ptrdiff_t(place), false);
    // Keeps the same item selected: with index 1 selected, inserting at 0 or 1 makes it 2, and
    // inserting at 2 leaves it. With no selection, -1 is below any place and stays.
    if (p_.listIndex >= int(place)) ++p_.listIndex;
    changed();
}

void ListControl::removeItem(int index) {
    if (index < 0 || index >= listCount()) throw std::out_of_range(name() + ".RemoveItem");
    p_.items.erase(p_.items.begin() + index);
    p_.selected.erase(p_.selected.begin() + index);
    if (p_.listIndex == index) {
        p_.listIndex = -1;
        // A combo box keeps its text when the selected item goes; the other lists show nothing
        // without a selection.
        if (kind() != ControlKind::ComboBox) Control::setText("");
    } else if (p_.listIndex > index) {
        // The selected item has moved up one place, so its index follows it.
        --p_.listIndex;
    }
    changed();
}

void ListControl::clear() {
    p_.items.clear();
    p_.selected.clear();
    p_.listIndex = -1;
    Control::setText("");
}

// Accepts -1 to deselect. That empties the text of a list box but leaves a combo box's text as it
// was.
void ListControl::setListIndex(int index) {
    if (index < -1 || index >= listCount()) throw std::out_of_range(name() + ".ListIndex");
    p_.listIndex = index;
    if (index >= 0)
        Control::setText(p_.items[std::size_t(index)]);
    else if (kind() != ControlKind::ComboBox)
        Control::setText("");
    changed();
}

// Sorts the present items when turned on; turning it off leaves their order alone. The
// multiple-selection flags are cleared, since they belong to positions that the sort changes.
void ListControl::setSorted(bool sorted) {
    p_.sorted = sorted;
    if (sorted) {
        // The selected text is copied before the items are moved and sorted, then looked up again
        // to find its new index. Among items with identical text the first one becomes the
        // selected one.
        std::string choisi = list(p_.listIndex);
        std::vector<std::string> items = std::move(p_.items);
        std::stable_sort(items.begin(), items.end(), avantTrie);
        p_.items = std::move(items);
        p_.selected.assign(p_.items.size(), false);
        if (p_.listIndex >= 0)
            p_.listIndex =
                int(std::find(p_.items.begin(), p_.items.end(), choisi) - p_.items.begin());
    }
    changed();
}

// Swaps in a whole new list, sorted if the list is, and drops every selection, as old indexes mean
// nothing for the new items.
void ListControl::replaceItems(std::vector<std::string> items) {
    if (p_.sorted) std::stable_sort(items.begin(), items.end(), avantTrie);
    p_.items = std::move(items);
    p_.selected.assign(p_.items.size(), false);
    p_.listIndex = -1;
    Control::setText("");
}

ListBox::ListBox(Form& form, std::string name, int index)
    : ListControl(form, std::move(name), index, ControlKind::ListBox) {}

void ListBox::setMultiSelect(MultiSelect mode) {
    p_.multiSelect = mode;
    changed();
}

// Without multiple selection the answer comes from listIndex and the flags are ignored; in the
// other modes it comes from the flags alone. selCount and setSelected make the same split.
bool ListBox::selected(int index) const {
    if (index < 0 || index >= listCount()) return false;
    if (p_.multiSelect == MultiSelect::None) return index == p_.listIndex;
    return p_.selected[std::size_t(index)];
}

void ListBox::setSelected(int index, bool selected) {
    if (index < 0 || index >= listCount()) throw std::out_of_range(name() + ".Selected");
    if (p_.multiSelect == MultiSelect::None) {
        // Deselecting an item that is not the selected one changes nothing. The flags are left
        // untouched in this mode.
        if (selected)
            setListIndex(index);
        else if (index == p_.listIndex)
            setListIndex(-1);
        return;
    }
    p_.selected[std::size_t(index)] = selected;
    changed();
}

int ListBox::selCount() const {
    if (p_.multiSelect == MultiSelect::None) return p_.listIndex >= 0 ? 1 : 0;
    return int(std::count(p_.selected.begin(), p_.selected.end(), true));
}

ComboBox::ComboBox(Form& form, std::string name, int index)
    : ListControl(form, std::move(name), index, ControlKind::ComboBox) {}

void ComboBox::setStyle(ComboStyle style) {
    // Held as an int in the property block shared by all lists; style() converts it back.
    p_.style = int(style);
    changed();
}

// ---- file list box

FileListBox::FileListBox(Form& form, std::string name, int index)
    : ListControl(form, std::move(name), index, ControlKind::FileListBox) {
    // Set directly, since the list is still empty and there is nothing to sort; replaceItems then
    // sorts each listing.
    p_.sorted = true;
}

void FileListBox::setPath(const std::filesystem::path& folder) {
    p_.folder = folder;
    refresh();
}

void FileListBox::setPattern(std::string_view pattern) {
    p_.pattern = std::string(pattern);
    // Without a folder refresh() would throw, so the pattern is only stored and used once setPath
    // is called.
    if (!p_.folder.empty())
        refresh();
    else
        changed();
}

// Collects the names in a local vector and hands them over only when the whole folder has been
// read, so a failure throws with the old items still in the list.
void FileListBox::refresh() {
    namespace fs = std::filesystem;
    // The error_code overloads keep filesystem exceptions from escaping; a failure to open or
    // advance the iterator ends the loop and is reported as a FileError after it.
    std::error_code ec;
    if (!fs::is_directory(p_.folder, ec)) throw FileError(ErreurCheminAbsent, p_.folder.string());
    std::vector<std::string> noms;
    for (fs::directory_iterator it(p_.folder, ec), fin; !ec && it != fin; it.increment(ec)) {
        // An entry that cannot be looked at (a dangling link) is simply not a file.
        std::error_code ecType;
        if (!it->is_regular_file(ecType)) continue;
        // Converted before matching, so that the name is in the same encoding as the pattern and
        // the other items.
        std::string nom = nomDepuisHote(it->path().filename().string());
        if (correspondMotif(nom, p_.pattern)) noms.push_back(std::move(nom));
    }
    if (ec) throw FileError(ErreurAcces, p_.folder.string(), ec.message());
    replaceItems(std::move(noms));
}

// ---- options and check boxes

OptionButton::OptionButton(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::OptionButton) {}

// Finds its rivals by walking all the form's controls and comparing container pointers; null
// stands for the form itself, so options placed directly on the form make one group. Turning an
// option off leaves the others alone, so a group can have none on.
void OptionButton::setValue(bool on) {
    if (on)
        for (Control* c : this->form().controls())
            if (c != this && c->kind() == ControlKind::OptionButton &&
                c->container() == container()) {
                // The kind test just above is what makes this cast valid.
                auto* autre = static_cast<OptionButton*>(c);
                // Only an option that was on is stamped, which spares the renderer the others.
                if (autre->p_.value) {
                    autre->p_.value = false;
                    autre->changed();
                }
            }
    p_.value = on;
    changed();
}

void OptionButton::setGraphical(bool graphical) {
    p_.graphical = graphical;
    changed();
}

CheckBox::CheckBox(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::CheckBox) {}

void CheckBox::setValue(CheckValue value) {
    p_.value = value;
    changed();
}

Frame::Frame(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::Frame) {}

// ---- picture box

PictureBox::PictureBox(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::PictureBox) {}

void PictureBox::setPicture(const Picture& picture) {
    p_.picture = picture;
    // An empty picture has no size to take, so the box keeps its own.
    if (p_.autoSize && !picture.empty()) {
        setWidth(picture.width);
        setHeight(picture.height);
    }
    changed();
}

void PictureBox::setAutoSize(bool autoSize) {
    p_.autoSize = autoSize;
    if (autoSize && !p_.picture.empty()) {
        setWidth(p_.picture.width);
        setHeight(p_.picture.height);
    }
    changed();
}

void PictureBox::setCurrentX(double x) {
    p_.currentX = x;
    changed();
}
void PictureBox::setCurrentY(double y) {
    p_.currentY = y;
    changed();
}
void PictureBox::setDrawWidth(int width) {
    p_.drawWidth = width;
    changed();
}

// Records the colour and font as they are now, so later changes to them do not alter text already
// printed.
void PictureBox::print(std::string_view text) {
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x1 = p_.currentX;
    op.y1 = p_.currentY;
    op.text = std::string(text);
    op.color = foreColor();
    op.font = font();
    p_.drawing.push_back(std::move(op));
    p_.currentX = 0;
    // Points to twips is a factor of 20: the default 8.25 point font moves down 8.25 * 20 * 1.2 =
    // 198 twips.
    p_.currentY += font().size * 20 * 1.2;
    changed();
}

void PictureBox::line(double x1, double y1, double x2, double y2) {
    line(x1, y1, x2, y2, foreColor());
}

void PictureBox::line(double x1, double y1, double x2, double y2, Colour color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = color;
    op.width = p_.drawWidth;
    p_.drawing.push_back(std::move(op));
    // The end of the line becomes the current position, so a following print starts there.
    p_.currentX = x2;
    p_.currentY = y2;
    changed();
}

// Forgets the recorded operations; the picture, draw width and colours stay.
void PictureBox::cls() {
    p_.drawing.clear();
    p_.currentX = 0;
    p_.currentY = 0;
    changed();
}

Image::Image(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::Image) {}

void Image::setPicture(const Picture& picture) {
    p_.picture = picture;
    if (!p_.stretch && !picture.empty()) {
        setWidth(picture.width);
        setHeight(picture.height);
    }
    changed();
}

// Leaves the size alone in both directions; the image is fitted to its picture only in setPicture.
void Image::setStretch(bool stretch) {
    p_.stretch = stretch;
    changed();
}

Line::Line(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::Line) {}

void Line::setPoints(double x1, double y1, double x2, double y2) {
    p_.x1 = x1;
    p_.y1 = y1;
    p_.x2 = x2;
    p_.y2 = y2;
    changed();
}
void Line::setBorderColor(Colour color) {
    p_.borderColor = color;
    changed();
}
void Line::setBorderWidth(int width) {
    p_.borderWidth = width;
    changed();
}

Shape::Shape(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::Shape) {}

void Shape::setShape(ShapeKind shape) {
    p_.shape = shape;
    changed();
}
void Shape::setFillStyle(FillStyle style) {
    p_.fillStyle = style;
    changed();
}
void Shape::setFillColor(Colour color) {
    p_.fillColor = color;
    changed();
}
void Shape::setBorderColor(Colour color) {
    p_.borderColor = color;
    changed();
}

// ---- timer

Timer::Timer(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::Timer) {
    setVisible(false);
    armStamp_ = detail::nouvelleEstampille();
}

// A negative interval becomes 0, which running() treats as stopped. A new stamp is taken even when
// the interval is unchanged, so setting it again restarts the count.
void Timer::setInterval(int milliseconds) {
    p_.interval = std::max(0, milliseconds);
    armStamp_ = detail::nouvelleEstampille();
    changed();
}

bool Timer::running() const {
    // Looks at the timer's own enabled flag, not at that of its containers.
    return enabled() && p_.interval > 0 && form().loaded();
}

void Timer::enabledChanged() {
    armStamp_ = detail::nouvelleEstampille();
}

// ---- progress bar and date picker

ProgressBar::ProgressBar(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::ProgressBar) {}

void ProgressBar::setMin(double min) {
    p_.min = min;
    // std::clamp needs its low bound not above its high one, and min may be set above the old max.
    // From 0 to 100, setMin(150) clamps between 150 and 150, giving a value of 150 until max is
    // raised.
    p_.value = std::clamp(p_.value, p_.min, std::max(p_.min, p_.max));
    changed();
}
void ProgressBar::setMax(double max) {
    p_.max = max;
    // The mirror case: with min 50, setMax(20) uses 20 for both bounds and the value becomes 20.
    p_.value = std::clamp(p_.value, std::min(p_.min, p_.max), p_.max);
    changed();
}
void ProgressBar::setValue(double value) {
    // Takes the bounds in either order, so crossed limits still give a valid range.
    p_.value = std::clamp(value, std::min(p_.min, p_.max), std::max(p_.min, p_.max));
    changed();
}

DatePicker::DatePicker(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::DatePicker) {}

void DatePicker::setValue(std::chrono::year_month_day date) {
    p_.value = date;
    changed();
}

} // namespace pyl

// Control models: what a control of a form is (name, place in its control array, caption or
// text, visibility, position and size in twips, colours as &H00bbggrr values, font, pointer...)
// and the handlers its events run. No widget here: a renderer reads the models and keeps its
// widgets in step by the change stamps (every setter stamps the control). Setters never run
// handlers; the user's acts go through the dispatch of events.h. A control array is a vector
// of controls that grows at run time; a new element copies element 0 and starts invisible.
// Misuse of arrays (missing element, element loaded twice) throws std::out_of_range or
// std::logic_error: these are faults of the calling code, not conditions of the data.
#pragma once

#include "platform/text/colour.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

class Form;
class ControlArrayBase;

// The platform's system colours (the high bit set).
inline constexpr Colour SystemButtonFace = 0x8000000F;
inline constexpr Colour SystemButtonText = 0x80000012;
inline constexpr Colour SystemWindow = 0x80000005;
inline constexpr Colour SystemWindowText = 0x80000008;
// The plain colours the forms name (&H00bbggrr).
inline constexpr Colour Noir = 0x000000;
inline constexpr Colour Blanc = 0xFFFFFF;
inline constexpr Colour Rouge = 0x0000FF;
inline constexpr Colour Vert = 0x00FF00;
inline constexpr Colour Magenta = 0xFF00FF;

struct Font {
    std::string name = "MS Sans Serif";
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

enum class MousePointer : int {
    Default = 0,
    Arrow = 1,
    Cross = 2,
    IBeam = 3,
    Hourglass = 11,
    NoDrop = 12,
    ArrowHourglass = 13,
    ArrowQuestion = 14,
    SizeAll = 15,
};

enum class ControlKind {
    CommandButton,
    Label,
    TextBox,
    ComboBox,
    ListBox,
    FileListBox,
    OptionButton,
    CheckBox,
    Frame,
    PictureBox,
    Image,
    Line,
    Shape,
    Timer,
    ProgressBar,
    DatePicker,
    Grid,
};

// Key codes of key-down events, with the old numeric values.
enum KeyCode : int {
    KeyBack = 8,
    KeyTab = 9,
    KeyReturn = 13,
    KeyShift = 16,
    KeyControl = 17,
    KeyEscape = 27,
    KeySpace = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyInsert = 45,
    KeyDelete = 46,
    KeyF1 = 112,
    KeyF2 = 113,
    KeyF3 = 114,
    KeyF4 = 115,
    KeyF5 = 116,
    KeyF10 = 121,
    KeyF12 = 123,
};

// The shift argument of key and mouse events: a sum of these.
enum ShiftState : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

enum MouseButton : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// A stamp that grows with every change of any model; a renderer that saw stamp s has nothing
// to do for a control whose version() is not above s.
std::uint64_t lastModelStamp();

class Control {
  public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    ControlKind kind() const { return kind_; }
    Form& form() const { return *form_; }
    const std::string& name() const { return name_; }
    // The element's index in its control array, -1 for a control that is not in one.
    int index() const { return index_; }
    ControlArrayBase* array() const { return array_; }
    std::uint64_t version() const { return version_; }

    // Caption and Text are one property: the text a control shows.
    const std::string& caption() const { return c_.text; }
    void setCaption(std::string_view caption) { setText(caption); }
    const std::string& text() const { return c_.text; }
    virtual void setText(std::string_view text);

    bool visible() const { return c_.visible; }
    void setVisible(bool visible);
    bool enabled() const { return c_.enabled; }
    void setEnabled(bool enabled);

    // Twips, relative to the container (the form when there is none).
    double left() const { return c_.left; }
    double top() const { return c_.top; }
    double width() const { return c_.width; }
    double height() const { return c_.height; }
    void setLeft(double left);
    void setTop(double top);
    void setWidth(double width);
    void setHeight(double height);
    void move(double left, double top);
    void move(double left, double top, double width, double height);

    Colour backColor() const { return c_.backColor; }
    void setBackColor(Colour color);
    Colour foreColor() const { return c_.foreColor; }
    void setForeColor(Colour color);

    const Font& font() const { return c_.font; }
    void setFont(const Font& font);
    void setFontName(std::string_view name);
    void setFontSize(double size);
    void setFontBold(bool bold);

    const std::string& toolTipText() const { return c_.toolTip; }
    void setToolTipText(std::string_view text);
    MousePointer mousePointer() const { return c_.mousePointer; }
    void setMousePointer(MousePointer pointer);
    int tabIndex() const { return c_.tabIndex; }
    void setTabIndex(int tabIndex);
    const std::string& tag() const { return c_.tag; }
    void setTag(std::string_view tag);

    // A Frame or a PictureBox of the same form, or null for the form itself.
    Control* container() const { return c_.container; }
    void setContainer(Control* container);

    // While the Ui is busy (an operation lets pending events run), the user's clicks on this
    // control are refused instead of starting a second operation.
    bool refusedWhileBusy() const { return c_.refusedWhileBusy; }
    void setRefusedWhileBusy(bool refused);

    // Asks for the focus; the focus events run only when the user moves the focus.
    void setFocus();
    bool hasFocus() const;

    // Visible itself and in every container; the form's own visibility is not counted.
    bool shownInContainers() const;
    bool enabledInContainers() const;

    // Handlers. A control array's elements also run the array's handlers, with their index.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void()> onChange;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    // The Windows-1252 code of the key; set it to 0 to cancel the key, or change it.
    std::function<void(int& keyAscii)> onKeyPress;
    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int button, int shift, double x, double y)> onMouseDown;
    std::function<void(int button, int shift, double x, double y)> onMouseMove;

    // Run the handlers of one event (the control's, then its array's). For the dispatch.
    void raiseClick();
    void raiseDblClick();
    void raiseChange();
    void raiseGotFocus();
    void raiseLostFocus();
    void raiseKeyPress(int& keyAscii);
    void raiseKeyDown(int& keyCode, int shift);
    void raiseMouseDown(int button, int shift, double x, double y);
    void raiseMouseMove(int button, int shift, double x, double y);

  protected:
    Control(Form& form, std::string name, int index, ControlKind kind);
    void changed();
    virtual void enabledChanged() {}

    // Design values: taken at the form's first load, put back when it is unloaded.
    virtual void saveDesign();
    virtual void restoreDesign();
    // A new array element takes the properties of element 0 (same dynamic type).
    virtual void copyPropertiesFrom(const Control& model);

  private:
    friend class Form;
    friend class ControlArrayBase;

    struct Common {
        std::string text;
        bool visible = true;
        bool enabled = true;
        double left = 0, top = 0, width = 0, height = 0;
        Colour backColor = SystemButtonFace;
        Colour foreColor = SystemButtonText;
        Font font;
        std::string toolTip;
        MousePointer mousePointer = MousePointer::Default;
        int tabIndex = 0;
        std::string tag;
        Control* container = nullptr;
        bool refusedWhileBusy = false;
    };

    Form* form_;
    std::string name_;
    int index_;
    ControlKind kind_;
    ControlArrayBase* array_ = nullptr;
    std::uint64_t version_ = 0;
    Common c_;
    Common design_;
};

// The part of a control kind that is its own properties: kept, restored and copied whole.
template <class Props> class ControlWith : public Control {
  protected:
    ControlWith(Form& form, std::string name, int index, ControlKind kind)
        : Control(form, std::move(name), index, kind) {}
    Props p_{};

    void saveDesign() override {
        Control::saveDesign();
        design_ = p_;
    }
    void restoreDesign() override {
        Control::restoreDesign();
        p_ = design_;
    }
    void copyPropertiesFrom(const Control& model) override {
        Control::copyPropertiesFrom(model);
        p_ = static_cast<const ControlWith&>(model).p_;
    }

  private:
    Props design_{};
};

// What every control array shares whatever its kind: its name, its form and the handlers that
// every element runs with its own index.
class ControlArrayBase {
  public:
    ControlArrayBase(const ControlArrayBase&) = delete;
    ControlArrayBase& operator=(const ControlArrayBase&) = delete;
    virtual ~ControlArrayBase();

    const std::string& name() const { return name_; }
    Form& form() const { return *form_; }
    virtual Control* element(int index) const = 0;
    // Number of elements that exist, and the highest index (-1 when there is none).
    virtual int count() const = 0;
    virtual int upperBound() const = 0;

    std::function<void(int index)> onClick;
    std::function<void(int index)> onDblClick;
    std::function<void(int index)> onChange;
    std::function<void(int index)> onGotFocus;
    std::function<void(int index)> onLostFocus;
    std::function<void(int index, int& keyAscii)> onKeyPress;
    std::function<void(int index, int& keyCode, int shift)> onKeyDown;
    std::function<void(int index, int button, int shift, double x, double y)> onMouseDown;
    std::function<void(int index, int button, int shift, double x, double y)> onMouseMove;

  protected:
    ControlArrayBase(Form& form, std::string name);
    static void adopt(Control& element, ControlArrayBase& array) { element.array_ = &array; }
    static void copyInto(Control& target, const Control& model) {
        target.copyPropertiesFrom(model);
    }

  private:
    friend class Form;
    // At the form's unload the elements loaded at run time go away, as the old platform did.
    virtual void unloadRunTimeElements() = 0;

    Form* form_;
    std::string name_;
};

template <class T> class ControlArray : public ControlArrayBase {
  public:
    // The elements 0 to designCount - 1 exist from the start, as drawn at design time.
    ControlArray(Form& form, std::string name, int designCount = 1)
        : ControlArrayBase(form, std::move(name)), designCount_(designCount) {
        for (int i = 0; i < designCount; ++i) create(i);
    }

    T& operator[](int index) const {
        if (!exists(index))
            throw std::out_of_range(name() + "(" + std::to_string(index) + ") n'existe pas");
        return *elements_[std::size_t(index)];
    }
    bool exists(int index) const {
        return index >= 0 && std::size_t(index) < elements_.size() && elements_[std::size_t(index)];
    }
    Control* element(int index) const override {
        return exists(index) ? elements_[std::size_t(index)].get() : nullptr;
    }
    int count() const override {
        int n = 0;
        for (auto& e : elements_) n += e ? 1 : 0;
        return n;
    }
    int upperBound() const override {
        for (std::size_t i = elements_.size(); i > 0; --i)
            if (elements_[i - 1]) return int(i - 1);
        return -1;
    }
    std::vector<T*> elements() const {
        std::vector<T*> r;
        for (auto& e : elements_)
            if (e) r.push_back(e.get());
        return r;
    }

    // Load of a new element: the properties of element 0 (the lowest one when 0 is gone),
    // invisible.
    T& load(int index) {
        if (index < 0) throw std::out_of_range(name() + ": indice négatif");
        if (exists(index))
            throw std::logic_error(name() + "(" + std::to_string(index) + ") déjà chargé");
        int modele = lowest();
        T& e = create(index);
        if (modele >= 0) copyInto(e, *elements_[std::size_t(modele)]);
        e.setVisible(false);
        return e;
    }

    // Unload of an element loaded at run time; those drawn at design time stay.
    void unload(int index) {
        if (!exists(index))
            throw std::out_of_range(name() + "(" + std::to_string(index) + ") n'existe pas");
        if (index < designCount_)
            throw std::logic_error(name() + "(" + std::to_string(index) +
                                   ") ne peut être déchargé");
        elements_[std::size_t(index)].reset();
    }

  private:
    T& create(int index) {
        if (elements_.size() <= std::size_t(index)) elements_.resize(std::size_t(index) + 1);
        elements_[std::size_t(index)] = std::make_unique<T>(form(), name(), index);
        adopt(*elements_[std::size_t(index)], *this);
        return *elements_[std::size_t(index)];
    }
    int lowest() const {
        for (std::size_t i = 0; i < elements_.size(); ++i)
            if (elements_[i]) return int(i);
        return -1;
    }
    void unloadRunTimeElements() override {
        for (std::size_t i = std::size_t(designCount_); i < elements_.size(); ++i)
            elements_[i].reset();
        elements_.resize(std::min(elements_.size(), std::size_t(designCount_)));
    }

    std::vector<std::unique_ptr<T>> elements_;
    int designCount_;
};

} // namespace pyl

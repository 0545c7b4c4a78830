// A form model: a window with its properties and its controls. A subsystem's form is a class
// deriving from Form, its controls members built with *this (`CommandButton Command4{*this,
// "Command4"};`); they register here in creation order, the order a renderer creates widgets.
// Loading, showing, hiding and unloading go through the Ui service, which keeps the state.
// The controls' values at the first load are their design values: an unload puts them back
// and drops the array elements loaded at run time, so a form loaded again starts as drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/picture.h"

namespace pyl {

class Ui;

enum class BorderStyle : int {
    None = 0,
    FixedSingle = 1,
    Sizable = 2,
    FixedDialog = 3,
    FixedToolWindow = 4,
    SizableToolWindow = 5,
};

// Why a form is being unloaded, as the query-unload handler is told.
enum class UnloadMode : int { FormControlMenu = 0, FormCode = 1 };

class Form {
  public:
    explicit Form(std::string name);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    const std::string& name() const { return name_; }
    std::uint64_t version() const { return version_; }

    const std::string& caption() const { return p_.caption; }
    void setCaption(std::string_view caption);
    BorderStyle borderStyle() const { return p_.borderStyle; }
    void setBorderStyle(BorderStyle style);
    bool showInTaskbar() const { return p_.showInTaskbar; }
    void setShowInTaskbar(bool shown);
    bool controlBox() const { return p_.controlBox; }
    void setControlBox(bool box);

    double left() const { return p_.left; }
    double top() const { return p_.top; }
    double width() const { return p_.width; }
    double height() const { return p_.height; }
    void setLeft(double left);
    void setTop(double top);
    void setWidth(double width);
    void setHeight(double height);
    void move(double left, double top);
    void move(double left, double top, double width, double height);

    Colour backColor() const { return p_.backColor; }
    void setBackColor(Colour color);
    const Picture& picture() const { return p_.picture; }
    void setPicture(const Picture& picture);
    // The form's key handlers run before the focused control's.
    bool keyPreview() const { return p_.keyPreview; }
    void setKeyPreview(bool preview);

    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    bool modal() const { return modal_; }
    // The Ui that loaded the form, null before its first load.
    Ui* ui() const { return ui_; }

    // Every control in creation order (array elements loaded later come after).
    const std::vector<Control*>& controls() const { return controls_; }
    // By name, case-insensitively as the old platform; index -1 for a control outside arrays.
    Control* find(std::string_view name, int index = -1) const;
    Control* activeControl() const { return active_; }

    std::function<void()> onLoad;
    std::function<void()> onActivate;
    std::function<void(bool& cancel, UnloadMode mode)> onQueryUnload;
    std::function<void(bool& cancel)> onUnload;
    std::function<void(int& keyAscii)> onKeyPress;
    std::function<void(int& keyCode, int shift)> onKeyDown;

  private:
    friend class Control;
    friend class ControlArrayBase;
    friend class Ui;

    void changed();
    void enregistrer(Control* c);
    void oublier(Control* c);
    void enregistrer(ControlArrayBase* a);
    void oublier(ControlArrayBase* a);
    void setActive(Control* c);
    void saveDesign();
    void restoreDesign();

    std::string name_;
    std::uint64_t version_ = 0;
    struct Props {
        std::string caption;
        BorderStyle borderStyle = BorderStyle::Sizable;
        bool showInTaskbar = true;
        bool controlBox = true;
        double left = 0, top = 0, width = 0, height = 0;
        Colour backColor = SystemButtonFace;
        Picture picture;
        bool keyPreview = false;
    };
    Props p_;
    Props design_;

    bool loaded_ = false;
    bool visible_ = false;
    bool modal_ = false;
    bool designSaved_ = false;
    Ui* ui_ = nullptr;
    std::vector<Control*> controls_;
    std::vector<ControlArrayBase*> arrays_;
    Control* active_ = nullptr;
};

} // namespace pyl

/*
 * Keeps a form's properties, its list of controls and the copy of its design values. Property
 * setters write into p_ and then call changed, which gives the form a new version stamp. Controls
 * and arrays are held as plain pointers that the form does not own, so they must be taken out with
 * oublier before they die.
 */
#include "platform/ui/form.h"

#include <algorithm>

#include "platform/text/windows1252.h"
#include "platform/ui/ui.h"

namespace pyl {

namespace detail {
std::uint64_t nouvelleEstampille();
} // namespace detail

Form::Form(std::string name) : name_(std::move(name)) {
    changed();
}

Form::~Form() {
    // The members of the derived form are already destroyed at this point; only the Form part is
    // left. A form that was never loaded has no Ui to tell.
    if (ui_) ui_->oublier(*this);
}

void Form::changed() {
    version_ = detail::nouvelleEstampille();
}

void Form::setCaption(std::string_view caption) {
    p_.caption = std::string(caption);
    changed();
}
void Form::setBorderStyle(BorderStyle style) {
    p_.borderStyle = style;
    changed();
}
void Form::setShowInTaskbar(bool shown) {
    p_.showInTaskbar = shown;
    changed();
}
void Form::setControlBox(bool box) {
    p_.controlBox = box;
    changed();
}
void Form::setLeft(double left) {
    p_.left = left;
    changed();
}
void Form::setTop(double top) {
    p_.top = top;
    changed();
}
void Form::setWidth(double width) {
    p_.width = width;
    changed();
}
void Form::setHeight(double height) {
    p_.height = height;
    changed();
}
void Form::move(double left, double top) {
    p_.left = left;
    p_.top = top;
    changed();
}
// Sets the four values under a single new version, where four separate setters would make four.
void Form::move(double left, double top, double width, double height) {
    p_.left = left;
    p_.top = top;
    p_.width = width;
    p_.height = height;
    changed();
}
void Form::setBackColor(Colour color) {
    p_.backColor = color;
    changed();
}
void Form::setPicture(const Picture& picture) {
    p_.picture = picture;
    changed();
}
void Form::setKeyPreview(bool preview) {
    p_.keyPreview = preview;
    changed();
}

// Name and index must both match, so an array element is not found with the default index of -1.
Control* Form::find(std::string_view name, int index) const {
    std::string cherche = majuscules(name);
    for (Control* c : controls_)
        if (c->index() == index && majuscules(c->name()) == cherche) return c;
    return nullptr;
}

void Form::enregistrer(Control* c) {
    // Taken before the push, so the first control gets 0 and the third gets 2.
    c->c_.tabIndex = int(controls_.size());
    controls_.push_back(c);
    changed();
}

void Form::oublier(Control* c) {
    std::erase(controls_, c);
    for (Control* autre : controls_)
        if (autre->c_.container == c) autre->c_.container = nullptr;
    if (active_ == c) active_ = nullptr;
    changed();
}

void Form::enregistrer(ControlArrayBase* a) {
    arrays_.push_back(a);
}

void Form::oublier(ControlArrayBase* a) {
    std::erase(arrays_, a);
}

void Form::setActive(Control* c) {
    active_ = c;
    changed();
}

void Form::saveDesign() {
    design_ = p_;
    for (Control* c : controls_) c->saveDesign();
    designSaved_ = true;
}

// Needs an earlier saveDesign, since design_ otherwise holds only the default properties. Elements
// loaded at run time go first, so the loop restores just the controls that have design values.
void Form::restoreDesign() {
    for (ControlArrayBase* a : arrays_) a->unloadRunTimeElements();
    p_ = design_;
    for (Control* c : controls_) c->restoreDesign();
    active_ = nullptr;
    changed();
}

} // namespace pyl

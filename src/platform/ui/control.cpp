/*
 * Keeps the properties of a form's controls and passes their events to handlers. The property
 * setters write into c_ and take a new stamp from one program-wide counter, so a changed control
 * can be told by its version. A control registers with its form on construction and leaves it on
 * destruction; focus is held by the form. The raise methods call the control's own handler, then
 * that of its control array, which receives the control's index.
 */
#include "platform/ui/control.h"

#include "platform/ui/form.h"

namespace pyl {

namespace {
// 0 until the first stamp is given. Values only grow, so a later change has a higher stamp than an
// earlier one, on whichever control.
std::uint64_t derniereEstampille = 0;
} // namespace

std::uint64_t lastModelStamp() {
    return derniereEstampille;
}

namespace detail {
std::uint64_t nouvelleEstampille() {
    return ++derniereEstampille;
}
} // namespace detail

Control::Control(Form& form, std::string name, int index, ControlKind kind)
    : form_(&form), name_(std::move(name)), index_(index), kind_(kind) {
    changed();
    form_->enregistrer(this);
}

// The form is still used here, so it has to outlive its controls.
Control::~Control() {
    form_->oublier(this);
}

void Control::changed() {
    version_ = detail::nouvelleEstampille();
}

// A new stamp is taken even for an unchanged text, and raiseChange is not called from here.
void Control::setText(std::string_view text) {
    c_.text = std::string(text);
    changed();
}

void Control::setVisible(bool visible) {
    c_.visible = visible;
    changed();
}

void Control::setEnabled(bool enabled) {
    c_.enabled = enabled;
    changed();
    enabledChanged();
}

void Control::setLeft(double left) {
    c_.left = left;
    changed();
}
void Control::setTop(double top) {
    c_.top = top;
    changed();
}
void Control::setWidth(double width) {
    c_.width = width;
    changed();
}
void Control::setHeight(double height) {
    c_.height = height;
    changed();
}
void Control::move(double left, double top) {
    c_.left = left;
    c_.top = top;
    changed();
}
void Control::move(double left, double top, double width, double height) {
    c_.left = left;
    c_.top = top;
    c_.width = width;
    c_.height = height;
    changed();
}

void Control::setBackColor(Colour color) {
    c_.backColor = color;
    changed();
}
void Control::setForeColor(Colour color) {
    c_.foreColor = color;
    changed();
}

void Control::setFont(const Font& font) {
    c_.font = font;
    changed();
}
void Control::setFontName(std::string_view name) {
    c_.font.name = std::string(name);
    changed();
}
void Control::setFontSize(double size) {
    c_.font.size = size;
    changed();
}
void Control::setFontBold(bool bold) {
    c_.font.bold = bold;
    changed();
}

void Control::setToolTipText(std::string_view text) {
    c_.toolTip = std::string(text);
    changed();
}
void Control::setMousePointer(MousePointer pointer) {
    c_.mousePointer = pointer;
    changed();
}
void Control::setTabIndex(int tabIndex) {
    c_.tabIndex = tabIndex;
    changed();
}
void Control::setTag(std::string_view tag) {
    c_.tag = std::string(tag);
    changed();
}

void Control::setContainer(Control* container) {
    // Null takes the control out of its container without checks. Otherwise the tests come before
    // the assignment, so a refusal leaves the control where it was.
    if (container) {
        bool conteneur =
            container->kind() == ControlKind::Frame || container->kind() == ControlKind::PictureBox;
        if (!conteneur || &container->form() != form_ || container == this)
            throw std::invalid_argument(name_ + " : conteneur impossible " + container->name());
        // Climbs from the proposed container: with B inside A, putting A into B meets A again and
        // is refused. shownInContainers and enabledInContainers follow this chain up to null and
        // would never end on a loop.
        for (Control* c = container; c; c = c->container())
            if (c == this) throw std::invalid_argument(name_ + " : conteneur circulaire");
    }
    c_.container = container;
    changed();
}

void Control::setRefusedWhileBusy(bool refused) {
    c_.refusedWhileBusy = refused;
    changed();
}

void Control::setFocus() {
    form_->setActive(this);
}
bool Control::hasFocus() const {
    return form_->activeControl() == this;
}

bool Control::shownInContainers() const {
    for (const Control* c = this; c; c = c->container())
        if (!c->visible()) return false;
    return true;
}

bool Control::enabledInContainers() const {
    for (const Control* c = this; c; c = c->container())
        if (!c->enabled()) return false;
    return true;
}

// array_ is read after the control's own handler has run, so that handler must not destroy the
// control.
void Control::raiseClick() {
    if (onClick) onClick();
    if (array_ && array_->onClick) array_->onClick(index_);
}
void Control::raiseDblClick() {
    if (onDblClick) onDblClick();
    if (array_ && array_->onDblClick) array_->onDblClick(index_);
}
void Control::raiseChange() {
    if (onChange) onChange();
    if (array_ && array_->onChange) array_->onChange(index_);
}
void Control::raiseGotFocus() {
    if (onGotFocus) onGotFocus();
    if (array_ && array_->onGotFocus) array_->onGotFocus(index_);
}
void Control::raiseLostFocus() {
    if (onLostFocus) onLostFocus();
    if (array_ && array_->onLostFocus) array_->onLostFocus(index_);
}
// The array's handler sees the key as the control's own handler left it; a 0 there cancels the key
// and the array is not called.
void Control::raiseKeyPress(int& keyAscii) {
    if (onKeyPress) onKeyPress(keyAscii);
    if (keyAscii != 0 && array_ && array_->onKeyPress) array_->onKeyPress(index_, keyAscii);
}
void Control::raiseKeyDown(int& keyCode, int shift) {
    if (onKeyDown) onKeyDown(keyCode, shift);
    if (keyCode != 0 && array_ && array_->onKeyDown) array_->onKeyDown(index_, keyCode, shift);
}
void Control::raiseMouseDown(int button, int shift, double x, double y) {
    if (onMouseDown) onMouseDown(button, shift, x, y);
    if (array_ && array_->onMouseDown) array_->onMouseDown(index_, button, shift, x, y);
}
void Control::raiseMouseMove(int button, int shift, double x, double y) {
    if (onMouseMove) onMouseMove(button, shift, x, y);
    if (array_ && array_->onMouseMove) array_->onMouseMove(index_, button, shift, x, y);
}

void Control::saveDesign() {
    design_ = c_;
}

// The properties go back but version_ moves forward, so the restoration counts as a change like
// any other.
void Control::restoreDesign() {
    c_ = design_;
    changed();
}

// The tab index stays the control's own; the rest of c_, container included, comes from the model.
// Name, index and handlers lie outside c_ and are kept.
void Control::copyPropertiesFrom(const Control& model) {
    int tabIndex = c_.tabIndex;
    c_ = model.c_;
    c_.tabIndex = tabIndex;
    changed();
}

ControlArrayBase::ControlArrayBase(Form& form, std::string name)
    : form_(&form), name_(std::move(name)) {
    form_->enregistrer(this);
}

ControlArrayBase::~ControlArrayBase() {
    form_->oublier(this);
}

} // namespace pyl

/*
 * Keeps the forms' state and runs their handlers, while the derived class supplies the boxes, the
 * modal wait and the event pump. A handler may itself hide or unload the form it runs for, so
 * load, show and showModal read the form's flags again after calling one. The three lists hold
 * plain pointers and own no form: loaded_ follows load and unload, modals_ is a stack of open
 * modal waits, and known_ outlasts an unload. oublier strikes a form from all three.
 */
#include "platform/ui/ui.h"

#include <algorithm>

#include "platform/ui/controls.h"

namespace pyl {

std::vector<MsgBoxResult> offeredButtons(MsgBoxButtons buttons) {
    using R = MsgBoxResult;
    switch (buttons) {
    case MsgBoxButtons::OKOnly:
        return {R::OK};
    case MsgBoxButtons::OKCancel:
        return {R::OK, R::Cancel};
    case MsgBoxButtons::AbortRetryIgnore:
        return {R::Abort, R::Retry, R::Ignore};
    case MsgBoxButtons::YesNoCancel:
        return {R::Yes, R::No, R::Cancel};
    case MsgBoxButtons::YesNo:
        return {R::Yes, R::No};
    case MsgBoxButtons::RetryCancel:
        return {R::Retry, R::Cancel};
    }
    // Reached only by a number cast to the enum that matches no enumerator. The list is thus never
    // empty, which the clamp in defaultAnswer needs.
    return {R::OK};
}

MsgBoxResult defaultAnswer(const MsgBoxOptions& options) {
    auto boutons = offeredButtons(options.buttons);
    // The number counts from 1 and is brought into range: for YesNo, 0 gives Yes and 3 gives No.
    std::size_t i = std::size_t(std::clamp(options.defaultButton, 1, int(boutons.size())));
    return boutons[i - 1];
}

std::string_view resultName(MsgBoxResult result) {
    switch (result) {
    case MsgBoxResult::OK:
        return "OK";
    case MsgBoxResult::Cancel:
        return "Cancel";
    case MsgBoxResult::Abort:
        return "Abort";
    case MsgBoxResult::Retry:
        return "Retry";
    case MsgBoxResult::Ignore:
        return "Ignore";
    case MsgBoxResult::Yes:
        return "Yes";
    case MsgBoxResult::No:
        return "No";
    }
    return "?";
}

std::string_view buttonsName(MsgBoxButtons buttons) {
    switch (buttons) {
    case MsgBoxButtons::OKOnly:
        return "OKOnly";
    case MsgBoxButtons::OKCancel:
        return "OKCancel";
    case MsgBoxButtons::AbortRetryIgnore:
        return "AbortRetryIgnore";
    case MsgBoxButtons::YesNoCancel:
        return "YesNoCancel";
    case MsgBoxButtons::YesNo:
        return "YesNo";
    case MsgBoxButtons::RetryCancel:
        return "RetryCancel";
    }
    return "?";
}

std::string_view iconName(MsgBoxIcon icon) {
    switch (icon) {
    case MsgBoxIcon::None:
        return "None";
    case MsgBoxIcon::Critical:
        return "Critical";
    case MsgBoxIcon::Question:
        return "Question";
    case MsgBoxIcon::Exclamation:
        return "Exclamation";
    case MsgBoxIcon::Information:
        return "Information";
    }
    return "?";
}

Ui::Ui() = default;

Ui::~Ui() {
    // A form can outlive its Ui, so its pointer back is cleared here.
    for (Form* f : known_) f->ui_ = nullptr;
}

MsgBoxResult Ui::msgBox(std::string_view text, const MsgBoxOptions& options) {
    return presentMessage(MessageBoxRequest{std::string(text), options});
}

std::string Ui::inputBox(std::string_view prompt, const InputBoxOptions& options) {
    // Cancel and an empty text typed by the user both come back as an empty string; the caller
    // cannot tell them apart.
    return presentInput(InputBoxRequest{std::string(prompt), options}).value_or(std::string());
}

bool Ui::load(Form& form) {
    if (form.loaded_) return true;
    // A form that last belonged to another Ui leaves that one's lists first, so only one Ui keeps
    // a pointer to it.
    if (form.ui_ && form.ui_ != this) form.ui_->oublier(form);
    // The design is saved before onLoad can change the form, since unload goes back to it.
    if (!form.designSaved_) form.saveDesign();
    // A form loaded again by the same Ui is already in known_ and must not be entered twice.
    if (form.ui_ != this) known_.push_back(&form);
    form.ui_ = this;
    // Set before onLoad runs, so that a load or show called from the handler does not run it a
    // second time.
    form.loaded_ = true;
    form.changed();
    loaded_.push_back(&form);
    if (form.onLoad) form.onLoad();
    return form.loaded_;
}

bool Ui::show(Form& form) {
    if (!load(form)) return false;
    if (!form.visible_) {
        form.visible_ = true;
        form.changed();
        formShown(form);
    }
    // Runs at every show, even when the form was already visible and formShown was not called.
    if (form.onActivate) form.onActivate();
    return form.loaded_;
}

bool Ui::showModal(Form& form) {
    if (!load(form)) return false;
    form.visible_ = true;
    form.modal_ = true;
    form.changed();
    modals_.push_back(&form);
    // The destructor ends the modal state however the function is left, including when
    // ProgrammeTermine unwinds through the wait. Without it the form would stay on the stack and
    // acceptsInput would refuse the others.
    struct FinModal {
        Ui& ui;
        Form& form;
        ~FinModal() {
            form.modal_ = false;
            std::erase(ui.modals_, &form);
        }
    } fin{*this, form};
    formShown(form);
    if (form.onActivate) form.onActivate();
    // formShown or onActivate may already have closed the form; there is then nothing to wait for,
    // and the result is still true.
    if (form.loaded_ && form.visible_) runModal(form);
    return true;
}

void Ui::hide(Form& form) {
    if (!form.visible_) return;
    form.visible_ = false;
    form.changed();
    formHidden(form);
}

bool Ui::unload(Form& form, UnloadMode mode) {
    if (!form.loaded_) return true;
    bool annule = false;
    if (form.onQueryUnload) form.onQueryUnload(annule, mode);
    // Both handlers can cancel, and up to the second test no state has changed, so a refused
    // unload leaves the form loaded and as visible as the handlers left it.
    if (annule) return false;
    if (form.onUnload) form.onUnload(annule);
    if (annule) return false;
    // Kept because the flag is cleared before formHidden is due; the hooks are called once the
    // design is restored.
    bool etaitVisible = form.visible_;
    form.visible_ = false;
    form.loaded_ = false;
    std::erase(loaded_, &form);
    form.restoreDesign();
    if (etaitVisible) formHidden(form);
    formUnloaded(form);
    return true;
}

void Ui::doEvents() {
    afterHandler();
    pumpEvents();
}

void Ui::setHourglass(bool on) {
    if (hourglass_ == on) return;
    hourglass_ = on;
    hourglassChanged(on);
}

void Ui::beep() {
    beeped();
}

void Ui::endProgram() {
    programEnding();
    if (avantFin) avantFin();
    throw ProgrammeTermine();
}

bool Ui::acceptsInput(const Form& form) const {
    if (!form.loaded_ || !form.visible_ || form.ui_ != this) return false;
    // Only the innermost modal form takes input. When form A opens form B modally, A gets it back
    // once B leaves the stack.
    return modals_.empty() || modals_.back() == &form;
}

// The order is load order, then the order of the controls within a form; HeadlessUi::advanceTime
// settles ties by it.
std::vector<Timer*> Ui::runningTimers() const {
    std::vector<Timer*> r;
    for (Form* f : loaded_)
        for (Control* c : f->controls())
            if (c->kind() == ControlKind::Timer) {
                auto* t = static_cast<Timer*>(c);
                if (t->running()) r.push_back(t);
            }
    return r;
}

void Ui::oublier(Form& form) {
    std::erase(loaded_, &form);
    std::erase(modals_, &form);
    std::erase(known_, &form);
    if (form.ui_ == this) form.ui_ = nullptr;
}

} // namespace pyl

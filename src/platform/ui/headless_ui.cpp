/*
 * Stands in for a screen and a person in memory: the derived class answers the boxes, and what
 * would have been seen becomes transcript lines. Work reaches the program by two routes. Closures
 * queued with post are run by a pump or by the modal loop, while timer ticks are run by
 * advanceTime, because the modal loop does not move the clock. A box is answered before its line
 * is recorded, so lines added by the answering code come first.
 */
#include "platform/ui/headless_ui.h"

#include <stdexcept>

#include "platform/text/windows1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

namespace pyl {

HeadlessUi::HeadlessUi() = default;
HeadlessUi::~HeadlessUi() = default;

void HeadlessUi::post(std::function<void()> event) {
    posted_.push_back(std::move(event));
}

bool HeadlessUi::runPostedEvents() {
    if (posted_.empty()) return false;
    std::vector<std::function<void()>> maintenant;
    // The swap empties posted_ before the first event runs, so an event can call post without
    // disturbing the vector being walked.
    maintenant.swap(posted_);
    for (auto& e : maintenant) e();
    return true;
}

void HeadlessUi::pumpEvents() {
    runPostedEvents();
}

void HeadlessUi::advanceTime(long long milliseconds) {
    long long fin = now_ + milliseconds;
    for (;;) {
        // A timer enabled, or whose interval changed, since the last look starts counting now.
        std::map<Timer*, Armement> armes;
        // The map is rebuilt at each turn because a tick may start, stop or re-arm timers. A timer
        // found stopped here loses its due time.
        for (Timer* t : runningTimers()) {
            auto vu = armed_.find(t);
            if (vu != armed_.end() && vu->second.stamp == t->armStamp())
                armes[t] = vu->second;
            else
                armes[t] = Armement{t->armStamp(), now_ + t->interval()};
        }
        armed_ = std::move(armes);
        Timer* prochain = nullptr;
        // One past the end means that a due time equal to fin still ticks. With intervals 40 and
        // 50 armed at 0, advancing by 100 ticks at 40, 50, 80 and 100. On a tie the strict
        // comparison keeps the first timer in runningTimers order.
        long long echeance = fin + 1;
        for (Timer* t : runningTimers()) {
            long long due = armed_[t].due;
            if (due <= fin && due < echeance) {
                prochain = t;
                echeance = due;
            }
        }
        if (!prochain) break;
        // The clock moves first, so the handler reads its own due time from now(). The next due
        // time counts from this one and is set before the tick; a handler that re-arms the timer
        // changes its stamp, which replaces that due time at the next turn.
        now_ = echeance;
        armed_[prochain].due += prochain->interval();
        declencher(*prochain);
    }
    now_ = fin;
}

std::string HeadlessUi::quoted(std::string_view text) {
    std::string r = "\"";
    for (char c : text) {
        if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else
            r += c;
    }
    return r + "\"";
}

void HeadlessUi::record(std::string line) {
    transcript_.push_back(std::move(line));
}

void HeadlessUi::forgetTranscriptFrom(std::size_t line) {
    if (line < transcript_.size()) transcript_.resize(line);
}

std::string HeadlessUi::transcriptUtf8() const {
    std::string r;
    for (const auto& l : transcript_) r += versUtf8(l) + "\n";
    return r;
}

MsgBoxResult HeadlessUi::presentMessage(const MessageBoxRequest& request) {
    MsgBoxResult r = answerMessage(request);
    std::string l = "Message " + quoted(request.text);
    const auto& o = request.options;
    std::string details;
    if (o.title) details += "titre " + quoted(*o.title);
    // Default options leave no trace: a plain box gives only its text and answer, a YesNo box with
    // the Question icon adds [YesNo, Question].
    if (o.buttons != MsgBoxButtons::OKOnly)
        details += (details.empty() ? "" : ", ") + std::string(buttonsName(o.buttons));
    if (o.icon != MsgBoxIcon::None)
        details += (details.empty() ? "" : ", ") + std::string(iconName(o.icon));
    if (!details.empty()) l += " [" + details + "]";
    record(l + " -> " + std::string(resultName(r)));
    return r;
}

std::optional<std::string> HeadlessUi::presentInput(const InputBoxRequest& request) {
    std::optional<std::string> r = answerInput(request);
    std::string l = "Saisie " + quoted(request.prompt);
    const auto& o = request.options;
    std::string details;
    if (o.title) details += "titre " + quoted(*o.title);
    if (!o.defaultText.empty())
        details += (details.empty() ? "" : ", ") + ("défaut "_w + quoted(o.defaultText));
    if (!details.empty()) l += " [" + details + "]";
    // Cancel is written without quotes, which tells it apart from a typed text, even an empty one.
    record(l + " -> " + (r ? quoted(*r) : std::string("Annuler")));
    return r;
}

void HeadlessUi::runModal(Form& form) {
    record("Modale " + form.name());
    auto montree = [&] { return form.loaded() && form.visible(); };
    actOnModal(form);
    // Any event may hide or unload the form, so its state is tested again after each batch. If an
    // override of modalStuck returns with the form still shown, hide ends the loop.
    while (montree()) {
        if (runPostedEvents()) continue;
        modalStuck(form);
        if (montree()) hide(form);
    }
}

void HeadlessUi::modalStuck(Form& form) {
    throw std::logic_error("la fenêtre modale " + versUtf8(form.name()) +
                           " reste affichée sans rien à faire");
}

void HeadlessUi::beeped() {
    record("Bip");
}

void HeadlessUi::programEnding() {
    record("Fin du programme");
}

} // namespace pyl

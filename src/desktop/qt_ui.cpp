/*
 * Joins the form models to Qt's event loops. Acts coming from Qt enter through agir, which counts
 * them in actes_ and catches what they throw; afterHandler then carries the models' new state to
 * the renderers and timers. Loops waiting in boucles_ are told to exit by finirBoucles once their
 * form is hidden or gone. Renderers of unloaded forms are parked in abandonnes_ and destroyed only
 * when no act is running. Once termine_ is set, further acts are refused and the waits end.
 */
#include "desktop/qt_ui.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "desktop/form_renderer.h"
#include "desktop/qt_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

namespace pyl {

namespace {

QString texteBouton(MsgBoxResult r) {
    switch (r) {
    case MsgBoxResult::OK:
        return QStringLiteral("OK");
    case MsgBoxResult::Cancel:
        return QStringLiteral("Annuler");
    case MsgBoxResult::Abort:
        return QStringLiteral("Abandonner");
    case MsgBoxResult::Retry:
        return QStringLiteral("Réessayer");
    case MsgBoxResult::Ignore:
        return QStringLiteral("Ignorer");
    case MsgBoxResult::Yes:
        return QStringLiteral("Oui");
    case MsgBoxResult::No:
        return QStringLiteral("Non");
    }
    return QStringLiteral("OK");
}

// Retry, Ignore and OK all take the accept role; the role affects where the platform places the
// button, while the answer is found from the button itself.
QMessageBox::ButtonRole role(MsgBoxResult r) {
    switch (r) {
    case MsgBoxResult::Cancel:
    case MsgBoxResult::Abort:
        return QMessageBox::RejectRole;
    case MsgBoxResult::Yes:
        return QMessageBox::YesRole;
    case MsgBoxResult::No:
        return QMessageBox::NoRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon icone(MsgBoxIcon i) {
    switch (i) {
    case MsgBoxIcon::Critical:
        return QMessageBox::Critical;
    case MsgBoxIcon::Question:
        return QMessageBox::Question;
    case MsgBoxIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgBoxIcon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Counts a box open for its life: timers wait meanwhile.
struct BoiteOuverte {
    int& n;
    explicit BoiteOuverte(int& compte) : n(compte) { ++n; }
    ~BoiteOuverte() { --n; }
};

} // namespace

struct QtUi::Minuterie {
    QTimer* qt = nullptr; // deleted later: it may be the one whose tick is running
    // The model's arm stamp when the QTimer was last started; a different stamp means the model
    // was armed again.
    std::uint64_t arme = 0;
};

QtUi::QtUi(std::string titre) : titre_(std::move(titre)), contexte_(std::make_unique<QObject>()) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        Screen e;
        e.twipsPerPixelX = 1440.0 / s->logicalDotsPerInchX();
        e.twipsPerPixelY = 1440.0 / s->logicalDotsPerInchY();
        // A screen 1920 pixels wide at 96 dpi is 1920 * 15 = 28800 twips.
        e.width = s->geometry().width() * e.twipsPerPixelX;
        e.height = s->geometry().height() * e.twipsPerPixelY;
        setScreen(e);
    }
}

// The QTimers have no parent, so they are deleted by hand. The renderers hold a reference to this
// object and go while its members still exist.
QtUi::~QtUi() {
    for (auto& [t, m] : minuteries_) delete m->qt;
    rendus_.clear();
    abandonnes_.clear();
}

FormRenderer* QtUi::renderer(const Form& form) const {
    auto it = rendus_.find(&form);
    return it == rendus_.end() ? nullptr : it->second.get();
}

QWidget* QtUi::fenetre(const Form& form) const {
    FormRenderer* r = renderer(form);
    return r ? r->fenetre() : nullptr;
}

QWidget* QtUi::widget(const Control& control) const {
    FormRenderer* r = renderer(control.form());
    return r ? r->widget(control) : nullptr;
}

// Only compares addresses, so it can be asked about a form that may already be destroyed.
bool QtUi::charge(const Form* form) const {
    const auto& f = loadedForms();
    return std::find(f.begin(), f.end(), form) != f.end();
}

// Creates the renderer at the form's first use; later calls return the same one.
FormRenderer& QtUi::rendu(Form& form) {
    auto& r = rendus_[&form];
    if (!r) r = std::make_unique<FormRenderer>(*this, form);
    return *r;
}

void QtUi::afterHandler() {
    // Synchronising can lead back here; the inner call returns at once and leaves the work to the
    // outer one.
    if (synchronisant_) return;
    synchronisant_ = true;
    synchroniserFormes();
    suivreMinuteries();
    synchronisant_ = false;
    finirBoucles();
    if (actes_ == 0) purger();
}

// A renderer whose form is no longer loaded is moved out of the map, not destroyed, since one of
// its widgets may be emitting the signal being handled.
void QtUi::synchroniserFormes() {
    for (auto it = rendus_.begin(); it != rendus_.end();) {
        if (!charge(it->first)) {
            it->second->abandonner();
            abandonnes_.push_back(std::move(it->second));
            it = rendus_.erase(it);
        } else {
            it->second->synchroniser();
            ++it;
        }
    }
}

// Acts nest when a handler opens a modal form or pumps events, so only the outermost one, back at
// a count of 0, ends loops and schedules the purge.
void QtUi::agir(const std::function<void()>& acte) {
    if (termine_) return;
    ++actes_;
    try {
        acte();
    } catch (const ProgrammeTermine&) {
        terminer();
    } catch (const std::exception& e) {
        erreurInattendue(e.what());
    } catch (...) {
        erreurInattendue("erreur inconnue");
    }
    --actes_;
    if (actes_ == 0) {
        finirBoucles();
        // Widgets of forms gone may be the ones whose signal is running: drop them from the
        // event loop, once back there.
        QTimer::singleShot(0, contexte_.get(), [this] {
            // Tested again because another act may have begun, and be waiting in a nested loop, by
            // the time this runs.
            if (actes_ == 0) purger();
        });
    }
}

void QtUi::erreurInattendue(const std::string& texte) {
    MessageBoxRequest r{"Erreur d'exécution : "_w + texte, {}};
    r.options.icon = MsgBoxIcon::Critical;
    presentMessage(r);
    // Nothing above could handle an exception here, so whatever ending the program throws is
    // swallowed and terminer runs in every case.
    try {
        endProgram();
    } catch (const ProgrammeTermine&) {
    } catch (...) {
    }
    terminer();
}

void QtUi::terminer() {
    // Set before the loops are told to exit, because the waits test it when exec returns and would
    // otherwise start again.
    termine_ = true;
    for (auto& b : boucles_) b.boucle->exit();
    for (auto& [t, m] : minuteries_) m->qt->stop();
    for (auto& [f, r] : rendus_) r->abandonner();
}

// A modal loop ends when its form is unloaded or hidden, the main loop (no form) when no form is
// loaded. charge comes before visible so that a form already gone is never dereferenced.
void QtUi::finirBoucles() {
    for (auto& b : boucles_) {
        bool fini =
            termine_ || (b.form ? !(charge(b.form) && b.form->visible()) : loadedForms().empty());
        if (fini) b.boucle->exit();
    }
}

void QtUi::purger() {
    abandonnes_.clear();
    for (auto& [f, r] : rendus_) r->purger();
}

// An exit alone does not end the wait: the condition is tested again, and exec resumes if a form
// is still loaded.
void QtUi::executer() {
    QEventLoop boucle;
    boucles_.push_back({nullptr, &boucle});
    while (!termine_ && !loadedForms().empty()) boucle.exec();
    boucles_.pop_back();
}

MsgBoxResult QtUi::presentMessage(const MessageBoxRequest& request) {
    BoiteOuverte ouverte(boites_);
    QMessageBox boite;
    boite.setWindowTitle(versQt(request.options.title.value_or(titre_)));
    // Keeps Qt from reading a text that contains tags as rich text.
    boite.setTextFormat(Qt::PlainText);
    boite.setText(versQtLignes(request.text));
    boite.setIcon(icone(request.options.icon));
    boite.setWindowModality(Qt::ApplicationModal);
    std::vector<std::pair<QAbstractButton*, MsgBoxResult>> boutons;
    MsgBoxResult parDefaut = defaultAnswer(request.options);
    for (MsgBoxResult r : offeredButtons(request.options.buttons)) {
        QPushButton* b = boite.addButton(texteBouton(r), role(r));
        boutons.emplace_back(b, r);
        if (r == parDefaut) boite.setDefaultButton(b);
        if (r == MsgBoxResult::Cancel) boite.setEscapeButton(b);
    }
    boite.exec();
    // Answers are matched by button, not by exec's return value. If the box closed without one of
    // these buttons, the answer is Cancel when it was offered, otherwise the default.
    for (auto& [b, r] : boutons)
        if (b == boite.clickedButton()) return r;
    auto offerts = offeredButtons(request.options.buttons);
    if (std::find(offerts.begin(), offerts.end(), MsgBoxResult::Cancel) != offerts.end())
        return MsgBoxResult::Cancel;
    return parDefaut;
}

std::optional<std::string> QtUi::presentInput(const InputBoxRequest& request) {
    BoiteOuverte ouverte(boites_);
    QInputDialog d;
    d.setWindowTitle(versQt(request.options.title.value_or(titre_)));
    d.setInputMode(QInputDialog::TextInput);
    d.setLabelText(versQtLignes(request.prompt));
    d.setTextValue(versQt(request.options.defaultText));
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Annuler"));
    d.setWindowModality(Qt::ApplicationModal);
    // The box is moved only when both coordinates are given; at 15 twips a pixel, 1500 twips
    // become 100 pixels. Otherwise Qt places it.
    if (request.options.left && request.options.top)
        d.move(int(*request.options.left / screen().twipsPerPixelX),
               int(*request.options.top / screen().twipsPerPixelY));
    // A cancelled box gives nullopt, which differs from an empty text accepted with OK.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return depuisQt(d.textValue());
}

void QtUi::runModal(Form& form) {
    QEventLoop boucle;
    boucles_.push_back({&form, &boucle});
    // Shows what the calling handler has changed so far, since that handler stays suspended during
    // the wait. The form may already be hidden by then, so the condition is tested before the
    // first exec.
    afterHandler();
    while (!termine_ && charge(&form) && form.visible()) boucle.exec();
    std::erase_if(boucles_, [&](const Boucle& b) { return b.boucle == &boucle; });
    // Thrown only after the loop has left boucles_, which would otherwise keep a pointer to a
    // destroyed local.
    if (termine_) throw ProgrammeTermine();
}

void QtUi::pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (termine_) throw ProgrammeTermine();
}

void QtUi::formShown(Form& form) {
    rendu(form).synchroniser();
    suivreMinuteries();
}

// The window is brought up to date before the loops are released, so a modal caller resumes with
// the form already off the screen.
void QtUi::formHidden(Form& form) {
    if (FormRenderer* r = renderer(form)) {
        if (charge(&form))
            r->synchroniser();
        else
            r->abandonner();
    }
    finirBoucles();
}

void QtUi::formUnloaded(Form& form) {
    auto it = rendus_.find(&form);
    if (it != rendus_.end()) {
        it->second->abandonner();
        abandonnes_.push_back(std::move(it->second));
        // The map is keyed by the form's address, so the entry must go now: a later form could be
        // given the same address.
        rendus_.erase(it);
    }
    suivreMinuteries();
    finirBoucles();
}

void QtUi::beeped() {
    QApplication::beep();
}

// Qt stacks override cursors, so each call with true needs its own call with false before the
// normal cursor returns.
void QtUi::hourglassChanged(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// First drops the QTimers whose model no longer runs, then creates or restarts the others. A timer
// with an unchanged stamp is left alone: restarting it at every synchronisation would keep pushing
// its tick back.
void QtUi::suivreMinuteries() {
    if (termine_) return;
    auto actifs = runningTimers();
    for (auto it = minuteries_.begin(); it != minuteries_.end();) {
        if (std::find(actifs.begin(), actifs.end(), it->first) == actifs.end()) {
            it->second->qt->stop();
            it->second->qt->deleteLater();
            it = minuteries_.erase(it);
        } else {
            ++it;
        }
    }
    for (Timer* t : actifs) {
        auto& m = minuteries_[t];
        if (!m) {
            m = std::make_unique<Minuterie>();
            m->qt = new QTimer;
            QObject::connect(m->qt, &QTimer::timeout, m->qt, [this, t] { tic(t); });
            m->arme = t->armStamp();
            m->qt->start(t->interval());
        } else if (m->arme != t->armStamp()) {
            m->arme = t->armStamp();
            m->qt->start(t->interval());
        }
    }
}

// A tick that comes at a bad moment is dropped, not queued. enCours_ stops a handler that pumps
// events or waits on a modal form from being entered again by its own timer.
void QtUi::tic(Timer* timer) {
    if (boites_ > 0 || termine_ || enCours_.count(timer)) return;
    auto actifs = runningTimers();
    // The model may have been stopped or unloaded since the QTimer was started, so it is looked up
    // by address before being used.
    if (std::find(actifs.begin(), actifs.end(), timer) == actifs.end()) return;
    enCours_.insert(timer);
    agir([timer] { declencher(*timer); });
    // Always reached, since agir lets no exception out; the handler may have destroyed the timer,
    // and only its address is used here.
    enCours_.erase(timer);
}

} // namespace pyl

/*
 * Plays the steps of a script against the program's forms and records what happens in a
 * transcript. executer runs the main loop, but message boxes, input boxes and modal forms opened
 * during a step take the following steps themselves; all of them go through prendre, which first
 * records the file changes made since the last look. A step that does not fit what the program
 * shows ends the run through arreter, whose Arret exception unwinds to executer. An act that a
 * control merely refuses is noted and the script goes on.
 */
#include "scenario/scenario_runner.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <fstream>
#include <iterator>

#include "platform/text/windows1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/grid_control.h"

namespace pyl::scenario {

namespace {

std::string nombre(double v) {
    char tampon[32];
    auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, v);
    return erreur == std::errc() ? std::string(tampon, fin) : std::string("?");
}

std::string_view nomGenre(ControlKind k) {
    switch (k) {
    case ControlKind::CommandButton:
        return "CommandButton";
    case ControlKind::Label:
        return "Label";
    case ControlKind::TextBox:
        return "TextBox";
    case ControlKind::ComboBox:
        return "ComboBox";
    case ControlKind::ListBox:
        return "ListBox";
    case ControlKind::FileListBox:
        return "FileListBox";
    case ControlKind::OptionButton:
        return "OptionButton";
    case ControlKind::CheckBox:
        return "CheckBox";
    case ControlKind::Frame:
        return "Frame";
    case ControlKind::PictureBox:
        return "PictureBox";
    case ControlKind::Image:
        return "Image";
    case ControlKind::Line:
        return "Line";
    case ControlKind::Shape:
        return "Shape";
    case ControlKind::Timer:
        return "Timer";
    case ControlKind::ProgressBar:
        return "ProgressBar";
    case ControlKind::DatePicker:
        return "DatePicker";
    case ControlKind::Grid:
        return "Grid";
    }
    return "?";
}

// Guards the casts to ListControl in agir and montrerFenetre: a kind added here must be a class
// derived from it.
bool estListe(ControlKind k) {
    return k == ControlKind::ComboBox || k == ControlKind::ListBox || k == ControlKind::FileListBox;
}

// The steps that only read the state, which jouer still accepts once the program has ended.
bool estAffichage(GenreEtape g) {
    return g == GenreEtape::Dump || g == GenreEtape::DumpGrid || g == GenreEtape::DumpPrinting ||
           g == GenreEtape::DumpFile;
}

// A negative index marks a control outside a control array: "Text1" there, "Text1(2)" for an
// element.
std::string nomControle(const Control& c) {
    return c.index() < 0 ? c.name() : c.name() + "(" + std::to_string(c.index()) + ")";
}

// Bytes of a file shown on one line: the characters of Windows-1252 as they are, the others
// (controls, the five undefined bytes) and the quote and backslash escaped.
std::string echapper(std::string_view octets) {
    static const char* chiffres = "0123456789ABCDEF";
    std::string r;
    for (char c : octets) {
        // Unsigned, so that the shift below gives a digit from 0 to 15 for bytes above 0x7F too:
        // 0x9D is written \x9D.
        auto b = static_cast<unsigned char>(c);
        if (c == '\\')
            r += "\\\\";
        else if (c == '"')
            r += "\\\"";
        else if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else if (c == '\t')
            r += "\\t";
        else if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ||
                 b == 0x9D)
            r += std::string("\\x") + chiffres[b >> 4] + chiffres[b & 15];
        else
            r += c;
    }
    return r;
}

} // namespace

// Keeps the set time together with the interface's clock at that moment; maintenant adds the
// difference between the two readings.
void HorlogeScenario::regle(Horodatage instant) {
    instant_ = instant;
    depuis_ = ui_.now();
}

// Counts in seconds from midnight of the set day, then carries whole days into the date. Set to
// 23:59:50 and read 15000 ms later, it has 86390 + 15 = 86405 seconds, which is one day and 5
// seconds: 00:00:05 on the next day.
Horodatage HorlogeScenario::maintenant() const {
    constexpr long long kJour = 86400;
    long long secondes = instant_.heure * 3600LL + instant_.minute * 60LL + instant_.seconde +
                         (ui_.now() - depuis_) / 1000;
    Horodatage h = instant_;
    h.date = ajouteJours(instant_.date, int(secondes / kJour));
    secondes %= kJour;
    h.heure = int(secondes / 3600);
    h.minute = int(secondes / 60 % 60);
    h.seconde = int(secondes % 60);
    return h;
}

ScenarioUi::ScenarioUi(std::vector<Etape> etapes, Environnement environnement)
    : etapes_(std::move(etapes)), env_(std::move(environnement)) {}

ScenarioUi::~ScenarioUi() {
    // horloge_ is a member of this object, so the global clock must let go of it before it is
    // destroyed. The flag leaves alone a clock that this object did not install.
    if (horlogeFixee_) utiliseHorloge(nullptr);
}

bool ScenarioUi::executer() {
    // The reference for the first comparison: what the folders hold before the first step is not
    // reported as created.
    instantane_ = prendreInstantane(env_.lecteurs, env_.dossierProgramme);
    const Etape* e = nullptr;
    try {
        while ((e = prendre())) {
            try {
                jouer(*e);
                if (!termine_) runPostedEvents();
            } catch (const ProgrammeTermine&) {
                // Caught inside the loop, so the end of the program does not end the script: the
                // dump steps that follow can still show what it left.
                termine_ = true;
            }
        }
        constaterFichiers();
        return true;
    } catch (const Arret&) {
        // arreter has already recorded the reason, so nothing is added here.
        return false;
    } catch (const std::exception& x) {
        // File changes go in before the error line, in the order they happened. The line number is
        // that of the step this loop took; steps consumed by a dialog inside jouer do not move e,
        // so an exception there is placed at the step that opened the dialog.
        constaterFichiers();
        std::string ligne = e ? "Erreur ligne " + std::to_string(e->ligne) : std::string("Erreur");
        record(ligne + " : exception " + quoted(x.what()));
        return false;
    }
}

// The single source of steps. While a start is under way it draws from etapesDepart_ alone and
// returns null at its end, so a start cannot eat into the script. The result points into one of
// the two vectors, which must not be altered while the step is in use.
const Etape* ScenarioUi::prendre() {
    constaterFichiers();
    if (depart_)
        return suivanteDepart_ < etapesDepart_.size() ? &etapesDepart_[suivanteDepart_++] : nullptr;
    if (suivante_ >= etapes_.size()) return nullptr;
    return &etapes_[suivante_++];
}

// Does not return: callers test for a null step, call this and then dereference the step without
// another check. With no step given, an error during a start is placed at the line of its From
// step; otherwise the message has no line number.
void ScenarioUi::arreter(const Etape* e, const std::string& message) {
    if (!e) e = depart_;
    record((e ? "Erreur ligne " + std::to_string(e->ligne) : std::string("Erreur")) + " : " +
           message);
    throw Arret{};
}

// The new snapshot replaces the old one, so a change is reported once. Each call reads the files
// of the watched folders again in full.
void ScenarioUi::constaterFichiers() {
    Instantane maintenant = prendreInstantane(env_.lecteurs, env_.dossierProgramme);
    for (auto& l : differences(instantane_, maintenant)) record(std::move(l));
    instantane_ = std::move(maintenant);
}

void ScenarioUi::jouer(const Etape& e) {
    if (termine_ && !estAffichage(e.genre)) arreter(&e, "le programme est terminé"_w);
    switch (e.genre) {
    case GenreEtape::Start:
        if (demarre_) arreter(&e, "le programme est déjà démarré"_w);
        if (!env_.demarrer) arreter(&e, "aucun programme à démarrer"_w);
        // Set before the call, because starting may open a modal form that plays further steps,
        // and a second Start among them must be refused.
        demarre_ = true;
        env_.demarrer();
        attendre(e);
        break;
    case GenreEtape::Click:
    case GenreEtape::DblClick:
    case GenreEtape::Press:
    case GenreEtape::Hover:
    case GenreEtape::Type:
    case GenreEtape::Key:
    case GenreEtape::Select:
    case GenreEtape::Cell:
        agir(e);
        break;
    // The three answers below are normally taken by answerMessage, answerInput and actOnModal. One
    // that arrives here found nothing on screen to answer. No break is needed since arreter
    // throws.
    case GenreEtape::AnswerMessage:
        arreter(&e, "aucun message n'est affiché ; attendu : "_w + quoted(e.texte));
    case GenreEtape::AnswerInput:
        arreter(&e, "aucune saisie n'est demandée ; attendue : "_w + quoted(e.texte));
    case GenreEtape::ExpectModal:
        arreter(&e, "aucune fenêtre modale ne s'affiche ; attendue : "_w + e.fenetre);
    case GenreEtape::Wait:
        attendre(e);
        break;
    case GenreEtape::Dump:
        montrerFenetre(e);
        break;
    case GenreEtape::DumpGrid:
        montrerGrille(e);
        break;
    case GenreEtape::DumpPrinting:
        montrerImpression();
        break;
    case GenreEtape::DumpFile:
        montrerFichier(e);
        break;
    case GenreEtape::Clock:
        reglerHorloge(e);
        break;
    case GenreEtape::Questionnaire:
        montrerQuestionnaire(e);
        break;
    case GenreEtape::From:
        partirDe(e);
        break;
    }
}

// Plays the prepared steps up to the main window, then replaces all they recorded with one line.
// If one of them fails, the exception leaves before that replacement and the detailed transcript
// stays to show where it went wrong.
void ScenarioUi::partirDe(const Etape& e) {
    if (env_.versFenetrePrincipale.empty())
        arreter(&e, "aucune fenêtre principale dans ce programme"_w);
    etapesDepart_ = env_.versFenetrePrincipale;
    // These steps have no line in the user's script, so their errors are placed at the From step.
    for (Etape& s : etapesDepart_) s.ligne = e.ligne;
    suivanteDepart_ = 0;
    depart_ = &e;
    std::size_t debut = transcript().size();
    try {
        // The last call, which returns null, still records the file changes of the final step.
        // They thus fall in the part forgotten below, and the snapshot has moved past them, so
        // they do not show up under a later step.
        while (const Etape* s = prendre()) {
            jouer(*s);
            runPostedEvents();
        }
    } catch (const ProgrammeTermine&) {
        termine_ = true;
        arreter(&e, "le programme est terminé avant la fenêtre principale"_w);
    }
    Form* f = chercherFenetre(env_.fenetrePrincipale);
    if (!f || !f->visible())
        arreter(&e, "la fenêtre principale "_w + env_.fenetrePrincipale + " n'est pas affichée"_w);
    // Gives prendre back to the script; until then, a refused act stops the run in agir.
    depart_ = nullptr;
    forgetTranscriptFrom(debut);
    record("Départ : fenêtre principale au repos"_w);
}

std::string ScenarioUi::finDesEtapes() const {
    return depart_ ? std::string(" avant la fenêtre principale"_w) : " ; le script est fini";
}

void ScenarioUi::reglerHorloge(const Etape& e) {
    horloge_.regle(e.instant);
    // Installed once: a later Clock step resets the same object, which is already in use.
    if (!horlogeFixee_) utiliseHorloge(&horloge_);
    horlogeFixee_ = true;
}

void ScenarioUi::montrerQuestionnaire(const Etape& e) {
    if (!demarre_) arreter(&e, "le programme n'est pas démarré"_w);
    if (!env_.questionnaire) arreter(&e, "aucun questionnaire dans ce programme");
    // The dialog may be modal, in which case the steps after this one are played inside this call,
    // through actOnModal.
    env_.questionnaire(e.texte);
}

// A missing form or control, or one of the wrong kind, stops the run; an act that returns false
// only leaves a "Refus" line, unless a start is being played.
void ScenarioUi::agir(const Etape& e) {
    Control& c = controle(e);
    bool fait = false;
    switch (e.genre) {
    case GenreEtape::Click:
        fait = cliquer(c);
        break;
    case GenreEtape::DblClick:
        fait = doubleCliquer(c);
        break;
    case GenreEtape::Press:
        fait = appuyerSouris(c, e.boutonSouris);
        break;
    case GenreEtape::Hover:
        fait = survoler(c);
        break;
    case GenreEtape::Type:
        fait = taper(c, e.texte);
        break;
    case GenreEtape::Key:
        fait = appuyerTouche(c, e.code, e.shift);
        break;
    case GenreEtape::Select: {
        if (!estListe(c.kind())) arreter(&e, nomControle(c) + " n'est pas une liste");
        auto& liste = static_cast<ListControl&>(c);
        // The item is given by position or by text. By text, the first exact match is taken, case
        // included: "B" in the list A, B, B selects position 1.
        int i = e.element.value_or(-1);
        if (!e.element) {
            auto k = std::find(liste.items().begin(), liste.items().end(), e.texte);
            if (k == liste.items().end())
                arreter(&e, "élément "_w + quoted(e.texte) + " absent de " + nomControle(c));
            i = int(k - liste.items().begin());
        } else if (i < 0 || i >= liste.listCount()) {
            arreter(&e, "élément "_w + std::to_string(i) + " absent de " + nomControle(c));
        }
        fait = choisir(liste, i);
        break;
    }
    case GenreEtape::Cell: {
        if (c.kind() != ControlKind::Grid) arreter(&e, nomControle(c) + " n'est pas une grille");
        auto& g = static_cast<GridControl&>(c);
        switch (e.action) {
        case ActionCellule::Click:
            fait = cliquerCellule(g, e.ligneGrille, e.colonne);
            break;
        case ActionCellule::DblClick:
            fait = doubleCliquerCellule(g, e.ligneGrille, e.colonne);
            break;
        case ActionCellule::Right:
            fait = cliquerCellule(g, e.ligneGrille, e.colonne, RightButton);
            break;
        case ActionCellule::Goto:
            fait = allerCellule(g, e.ligneGrille, e.colonne);
            break;
        }
        break;
    }
    default:
        break;
    }
    // A start that is not written must do all it says.
    if (!fait && depart_) arreter(&e, "acte refusé avant la fenêtre principale : "_w + e.source);
    if (!fait) record("Refus : " + e.source);
}

void ScenarioUi::attendre(const Etape& e) {
    if (e.duree) {
        advanceTime(*e.duree);
    } else {
        // Without a duration, time moves on until no timer runs. Each round advances by the
        // smallest interval, 200 for timers of 200 and 500, so that no timer is jumped over. The
        // list is read again every round because a timer's event may start or stop others.
        // kAttenteMax bounds the wait for a timer that never stops, and the loop counts on
        // intervals above zero to get there.
        for (long long ecoule = 0; ecoule < kAttenteMax;) {
            auto minuteries = runningTimers();
            if (minuteries.empty()) break;
            int pas = minuteries.front()->interval();
            for (Timer* t : minuteries) pas = std::min(pas, t->interval());
            advanceTime(pas);
            ecoule += pas;
        }
    }
    runPostedEvents();
}

// The box takes the next step as its answer, and three things must fit: the kind of step, the
// exact text and a button the box really offers. A script that answers Yes to a box with only OK
// stops here.
MsgBoxResult ScenarioUi::answerMessage(const MessageBoxRequest& request) {
    const Etape* e = prendre();
    std::string montre = quoted(request.text);
    if (!e) arreter(e, "message inattendu " + montre + finDesEtapes());
    if (e->genre != GenreEtape::AnswerMessage)
        arreter(e, "message inattendu " + montre + " ; le script attend : " + e->source);
    if (e->texte != request.text)
        arreter(e, "message " + montre + " au lieu de " + quoted(e->texte));
    auto offerts = offeredButtons(request.options.buttons);
    if (std::find(offerts.begin(), offerts.end(), e->bouton) == offerts.end())
        arreter(e, "message " + montre + " : pas de bouton " + std::string(resultName(e->bouton)) +
                       " (" + std::string(buttonsName(request.options.buttons)) + ")");
    return e->bouton;
}

std::optional<std::string> ScenarioUi::answerInput(const InputBoxRequest& request) {
    const Etape* e = prendre();
    std::string montre = quoted(request.prompt);
    if (!e) arreter(e, "saisie inattendue " + montre + finDesEtapes());
    if (e->genre != GenreEtape::AnswerInput)
        arreter(e, "saisie inattendue " + montre + " ; le script attend : " + e->source);
    if (e->texte != request.prompt)
        arreter(e, "saisie " + montre + " au lieu de " + quoted(e->texte));
    return e->saisie;
}

void ScenarioUi::formShown(Form& form) {
    // Files written before a modal form opens are listed before it.
    if (form.modal()) constaterFichiers();
}

// The first step must announce the form by name, in any case; the following ones are then played
// here until the form is closed or hidden. If one of them opens another modal form, this method is
// entered again, and the inner form takes its steps before the outer loop goes on.
void ScenarioUi::actOnModal(Form& form) {
    const Etape* e = prendre();
    std::string nom = form.name();
    if (!e) arreter(e, "fenêtre modale inattendue "_w + nom + finDesEtapes());
    if (e->genre != GenreEtape::ExpectModal)
        arreter(e, "fenêtre modale inattendue "_w + nom + " ; le script attend : " + e->source);
    if (majuscules(e->fenetre) != majuscules(nom))
        arreter(e, "fenêtre modale "_w + nom + " au lieu de " + e->fenetre);
    while (form.loaded() && form.visible()) {
        // Posted events come before the next step and the loop condition is tested again after
        // them: if they close the form, the step is left for whoever comes next.
        if (runPostedEvents()) continue;
        const Etape* s = prendre();
        if (!s && depart_)
            arreter(s,
                    "la fenêtre modale "_w + nom + " reste affichée avant la fenêtre principale"_w);
        if (!s)
            arreter(s, "le script se termine alors que la fenêtre modale "_w + nom +
                           " est affichée"_w);
        jouer(*s);
    }
}

void ScenarioUi::modalStuck(Form& form) {
    // No step is to blame, so none is passed.
    arreter(nullptr, "la fenêtre modale "_w + form.name() + " reste affichée"_w);
}

void ScenarioUi::programEnding() {
    // Must come before the base class handles the end, so that the last files written are recorded
    // first.
    constaterFichiers();
    HeadlessUi::programEnding();
}

Form* ScenarioUi::chercherFenetre(std::string_view nom) const {
    for (Form* f : loadedForms())
        if (majuscules(f->name()) == majuscules(nom)) return f;
    return nullptr;
}

Form& ScenarioUi::fenetre(const Etape& e) {
    Form* f = chercherFenetre(e.fenetre);
    if (!f) arreter(&e, "la fenêtre "_w + e.fenetre + " n'est pas chargée"_w);
    return *f;
}

Control& ScenarioUi::controle(const Etape& e) {
    Form& f = fenetre(e);
    Control* c = f.find(e.controle, e.indice);
    if (!c) {
        std::string nom =
            e.indice < 0 ? e.controle : e.controle + "(" + std::to_string(e.indice) + ")";
        arreter(&e, "pas de contrôle "_w + nom + " sur " + f.name());
    }
    return *c;
}

void ScenarioUi::montrerFenetre(const Etape& e) {
    Form* f = chercherFenetre(e.fenetre);
    // A form that is not loaded is a result worth showing here, whereas fenetre treats it as an
    // error.
    if (!f) {
        record("Fenêtre "_w + e.fenetre + " non chargée"_w);
        return;
    }
    record("Fenêtre "_w + f->name() + " " + quoted(f->caption()) +
           (f->visible() ? std::string(" visible") : std::string(" cachée"_w)) +
           (f->modal() ? " modale" : "") + " " + nombre(f->left()) + "," + nombre(f->top()) + " " +
           nombre(f->width()) + "x" + nombre(f->height()));
    std::vector<Control*> montres;
    if (e.controles.empty()) montres = f->controls();
    for (const auto& nom : e.controles) {
        Control* c = nullptr;
        // Names are compared as nomControle writes them, so an element of a control array needs
        // its index: "Text1(2)" finds it, "Text1" does not.
        for (Control* k : f->controls())
            if (majuscules(nomControle(*k)) == majuscules(nom) ||
                (k->index() < 0 && majuscules(k->name()) == majuscules(nom)))
                c = k;
        if (!c) arreter(&e, "pas de contrôle "_w + nom + " sur " + f->name());
        montres.push_back(c);
    }
    for (Control* c : montres) {
        std::string l = "  " + nomControle(*c) + " " + std::string(nomGenre(c->kind())) + " " +
                        quoted(c->text()) +
                        (c->visible() ? std::string(" visible") : std::string(" caché"_w)) +
                        (c->enabled() ? " actif" : " inactif") + " " + nombre(c->left()) + "," +
                        nombre(c->top()) + " " + nombre(c->width()) + "x" + nombre(c->height());
        if (!c->toolTipText().empty()) l += " bulle " + quoted(c->toolTipText());
        // List items are held back so that they follow the line of their control, which is still
        // being built.
        std::vector<std::string> elements;
        if (c->kind() == ControlKind::Timer) {
            l += " intervalle " + std::to_string(static_cast<Timer*>(c)->interval());
        } else if (estListe(c->kind())) {
            auto* liste = static_cast<ListControl*>(c);
            l += " choix " + std::to_string(liste->listIndex());
            for (int i = 0; i < liste->listCount(); ++i)
                elements.push_back("    " + std::to_string(i) + " " + quoted(liste->list(i)));
        } else if (c->kind() == ControlKind::OptionButton) {
            l += static_cast<OptionButton*>(c)->value() ? " valeur vrai" : " valeur faux";
        } else if (c->kind() == ControlKind::CheckBox) {
            l += " valeur " + std::to_string(int(static_cast<CheckBox*>(c)->value()));
        } else if (c->kind() == ControlKind::Grid) {
            const Grid& g = static_cast<GridControl*>(c)->grid();
            l += " grille " + std::to_string(g.rows()) + "x" + std::to_string(g.cols());
        }
        record(l);
        for (auto& el : elements) record(std::move(el));
    }
}

void ScenarioUi::montrerGrille(const Etape& e) {
    Control& c = controle(e);
    if (c.kind() != ControlKind::Grid) arreter(&e, nomControle(c) + " n'est pas une grille");
    const Grid& g = static_cast<GridControl&>(c).grid();
    record("Grille " + c.form().name() + "." + nomControle(c) + " " + std::to_string(g.rows()) +
           "x" + std::to_string(g.cols()) + " fixes " + std::to_string(g.fixedRows()) + "/" +
           std::to_string(g.fixedCols()) + " cellule " + std::to_string(g.row()) + "," +
           std::to_string(g.col()));
    for (int r = 0; r < g.rows(); ++r) {
        std::string l = "  " + std::to_string(r) + ":";
        for (int k = 0; k < g.cols(); ++k) l += " " + quoted(g.textMatrix(r, k));
        record(l);
    }
}

void ScenarioUi::montrerImpression() {
    bool rien = true;
    if (env_.imprimantes) {
        for (const auto& nom : env_.imprimantes->deviceNames()) {
            RecordingPrinter& p = env_.imprimantes->printer(nom);
            if (p.documents().empty()) continue;
            rien = false;
            record("Impression sur " + quoted(nom));
            std::string tout = p.dump();
            std::size_t debut = 0;
            // Cuts the dump into transcript lines. An empty line in the middle is kept, while a
            // final line break adds none: "a", empty, "b" gives three lines whether or not a break
            // follows "b".
            while (debut < tout.size()) {
                std::size_t fin = tout.find('\n', debut);
                if (fin == std::string::npos) fin = tout.size();
                record("  " + tout.substr(debut, fin - debut));
                debut = fin + 1;
            }
            // Emptied once shown, so the next DumpPrinting lists only what was printed since.
            p.forgetDocuments();
        }
    }
    if (rien) record("Impression : aucun document");
}

void ScenarioUi::montrerFichier(const Etape& e) {
    std::filesystem::path hote;
    std::string nom = e.texte;
    bool complet = false;
    if (e.programme) {
        // Only a name: the program folder's own files, never a path out of it.
        nom = std::string(kPrefixeProgramme) + e.texte;
        bool simple = !e.texte.empty() && e.texte != "." && e.texte != ".." &&
                      e.texte.find_first_of("\\/") == std::string::npos;
        std::error_code erreur;
        // The folder is searched rather than the path built, so that the name matches in any case.
        // With the error_code overload, a folder that cannot be opened gives no entries and the
        // file is reported absent.
        if (simple && !env_.dossierProgramme.empty())
            for (const auto& f : std::filesystem::directory_iterator(env_.dossierProgramme, erreur))
                if (majuscules(nomDepuisHote(f.path().filename().string())) ==
                    majuscules(e.texte)) {
                    hote = f.path();
                    complet = true;
                }
    } else {
        auto r = env_.chemins.resoudre(e.texte);
        hote = r.hote;
        complet = r.complete();
    }
    std::error_code erreur;
    // A folder of that name counts as absent too.
    if (!complet || !std::filesystem::is_regular_file(hote, erreur)) {
        record("Fichier "_w + nom + " absent");
        return;
    }
    std::ifstream entree(hote, std::ios::binary);
    std::string octets((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
    // French keeps the singular for zero: "0 octet", "1 octet", "2 octets".
    std::string taille = std::to_string(octets.size()) + (octets.size() > 1 ? " octets" : " octet");
    record("Fichier "_w + nom + " (" + taille + ")");
    std::size_t debut = 0;
    while (debut < octets.size()) {
        std::size_t fin = octets.find('\n', debut);
        // The line break stays with its line and comes out escaped, so the transcript shows which
        // ending each line has and whether the last one has any.
        fin = fin == std::string::npos ? octets.size() : fin + 1;
        record("  \"" + echapper(std::string_view(octets).substr(debut, fin - debut)) + "\"");
        debut = fin;
    }
}

} // namespace pyl::scenario

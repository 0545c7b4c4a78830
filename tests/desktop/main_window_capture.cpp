/*
 * Runs the whole program on the calling thread while a 50 ms timer watches it and moves a step
 * variable forward. Each tick first looks for a message box, then for the time limit, then tests
 * whether the current step's condition is met. Acts that may block in a modal loop are posted as
 * single shots, so the timer keeps ticking beneath them. The steps share enActe, which tells
 * whether a posted act is still running, and every stop made by the probe goes through finir,
 * which ends the program so that lancer returns.
 */
#include "desktop/main_window_capture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "app/application.h"
#include "desktop/launcher.h"
#include "desktop/qt_printer.h"
#include "desktop/qt_ui.h"
#include "platform/grid/grid.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "shell/programme.h"

namespace pyl {
namespace {

// The program's own visible flag and the Qt widget must agree; a form with no window yet counts as
// not shown.
bool affichee(const QtUi& ui, const Form& form) {
    QWidget* w = ui.fenetre(form);
    return form.visible() && w && w->isVisible();
}

// As a person would: the user box's text selected and typed over, the password typed, OK
// clicked. The first act refused is the error.
std::string connecter(Form91& f, const DemandeCapture& demande) {
    if (!donnerFocus(f.Text1)) return "la boîte de l'utilisateur n'est pas accessible";
    f.Text1.setSelStart(0);
    f.Text1.setSelLength(static_cast<int>(f.Text1.text().size()));
    if (!taper(f.Text1, demande.utilisateur)) return "l'utilisateur n'a pas pu être tapé";
    if (!donnerFocus(f.Text2) || !taper(f.Text2, demande.motDePasse))
        return "le mot de passe n'a pas pu être tapé";
    if (!cliquer(f.Command1)) return "le bouton OK de la connexion est refusé";
    return {};
}

// The dialog's answers typed over its cells as a person would (the cell chosen, its text deleted,
// the answer typed), then OK.
std::string repondre(Form95& f, const std::vector<std::pair<int, std::string>>& reponses) {
    // Answers are typed in the order given, in column 1, and an empty list goes straight to OK. At
    // the first refusal the earlier answers stay typed and OK is not clicked.
    for (const auto& [ligne, texte] : reponses) {
        if (!allerCellule(f.grille4, ligne, 1) || !appuyerTouche(f.grille4, KeyDelete) ||
            !taper(f.grille4, texte))
            return "la réponse de la ligne " + std::to_string(ligne) + " n'a pas pu être tapée";
    }
    if (!cliquer(f.Command1)) return "le bouton OK du dialogue est refusé";
    return {};
}

// Repos is entered twice when a pre-billing is asked for: once after the login, then again after
// Prefacturation, before the grab.
enum class Etape { Connexion, Chargement, Repos, Tuile, Dialogue, Prefacturation, Fini };

} // namespace

ResultatCapture capturerFenetrePrincipale(DemandeCapture demande) {
    // Destroyed in reverse order: the application goes before the printers and the ui it was built
    // on.
    QtUi ui("pyl");
    QtPrinters imprimantes(demande.reglages);
    Application application(ui, demande.reglages, imprimantes);
    Programme& p = application.programme();

    ResultatCapture resultat;
    Etape etape = Etape::Connexion;
    // True from the moment the login or tile act is posted until it returns, which may be long
    // after the tick that posted it.
    bool enActe = false;
    QElapsedTimer montre, repos;
    montre.start();

    // The probe is a plain Qt timer: it ticks in every event loop, the modal waits and the
    // boxes' own included, so it sees a box the program waits on.
    QTimer sonde;
    sonde.setInterval(50);
    // Fini is set before anything is closed, so an act that returns because its box was closed
    // finds the run over and leaves the first error in place.
    auto finir = [&](std::string erreur) {
        etape = Etape::Fini;
        sonde.stop();
        resultat.erreur = std::move(erreur);
        // A box left open would keep its own event loop running.
        while (QWidget* boite = QApplication::activeModalWidget()) boite->close();
        ui.agir([&ui] { ui.endProgram(); });
    };
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        if (etape == Etape::Fini) return;
        // Tested at each tick before the steps, since a box can open during any of them. The
        // picture is taken before finir, which closes the box.
        if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            resultat.image = boite->grab().toImage();
            finir("le programme a ouvert une boîte : " + boite->text().toStdString());
            return;
        }
        // Counted from before the program starts, so the settling times are included.
        if (montre.elapsed() > demande.delaiMaximal.count()) {
            finir("la fenêtre principale n'est pas venue à temps");
            return;
        }
        switch (etape) {
        case Etape::Connexion:
            if (!affichee(ui, p.form91)) return;
            etape = Etape::Chargement;
            // Set here and not inside the act: a tick coming before the act starts would otherwise
            // take it for finished.
            enActe = true;
            // Off the probe's own tick: Qt does not run a timer again inside its own handler,
            // and the probe must see the boxes the login opens.
            QTimer::singleShot(0, &sonde, [&] {
                std::string refus;
                ui.agir([&] { refus = connecter(p.form91, demande); });
                enActe = false;
                if (!refus.empty() && etape != Etape::Fini) finir(refus);
            });
            return;
        case Etape::Chargement:
            // The login act must have returned, the main window be shown and the login window be
            // gone; any one alone can hold while loading is still under way.
            if (enActe || !affichee(ui, p.form1) || affichee(ui, p.form91)) return;
            etape = Etape::Repos;
            repos.start();
            return;
        case Etape::Repos:
            if (repos.elapsed() < demande.repos.count()) return;
            // The first pass presses the tile. On the second the request has been emptied, so
            // control falls through to the grab.
            if (demande.prefacturation && !enActe) {
                etape = Etape::Tuile;
                enActe = true;
                // The act returns once the dialog is closed and the run is over.
                QTimer::singleShot(0, &sonde, [&] {
                    bool fait = false;
                    ui.agir([&] { fait = appuyerSouris(p.form1.Picture1[0], LeftButton); });
                    enActe = false;
                    if (!fait && etape != Etape::Fini) finir("la tuile 1 est refusée");
                });
                return;
            }
            if (enActe) return;
            resultat.image = ui.fenetre(p.form1)->grab().toImage();
            resultat.fenetrePrincipale = !resultat.image.isNull();
            finir(resultat.fenetrePrincipale ? "" : "la fenêtre principale n'a pas pu être saisie");
            return;
        case Etape::Tuile:
            if (!affichee(ui, p.form95)) {
                // The press has returned and no dialog is up, so none will come; waiting on would
                // only reach the time limit.
                if (!enActe && etape != Etape::Fini)
                    finir("le dialogue de la tuile 1 n'est pas venu");
                return;
            }
            etape = Etape::Dialogue;
            // enActe is still true here, held by the tile press waiting under the dialog, so this
            // act reports through etape instead. It moves on only from Dialogue, so that a run
            // ended meanwhile stays at Fini.
            QTimer::singleShot(0, &sonde, [&] {
                std::string refus;
                ui.agir([&] { refus = repondre(p.form95, *demande.prefacturation); });
                if (!refus.empty() && etape != Etape::Fini)
                    finir(refus);
                else if (etape == Etape::Dialogue)
                    etape = Etape::Prefacturation;
            });
            return;
        case Etape::Dialogue:
            return;
        case Etape::Prefacturation:
            // Still in the act means the billing is running. Once it has returned, any screen
            // state other than 11 is a failure.
            if (enActe || p.EtatEcran != 11) {
                if (!enActe && etape != Etape::Fini)
                    finir("la pré-facturation s'est arrêtée sans sa synthèse");
                return;
            }
            {
                // With a single row there is no cell (1, 0) to read, and the synthesis stays
                // empty.
                const Grid& g = p.form1.Grid2.grid();
                resultat.synthese = g.rows() > 1 ? g.textMatrix(1, 0) : std::string();
            }
            demande.prefacturation.reset();
            etape = Etape::Repos;
            repos.start();
            return;
        case Etape::Fini:
            return;
        }
    });
    sonde.start();

    lancer(ui, [&] { application.demarrer(); });
    sonde.stop();
    // The probe did not end the run, so the program left its loop by itself and no error has been
    // recorded yet.
    if (etape != Etape::Fini)
        resultat.erreur = "le programme s'est terminé avant la fenêtre principale";
    return resultat;
}

// Must be called before the QApplication is built, and the file must remain until then. For 1280,
// 800 and /tmp/x it writes a 1280 x 800 screen and returns offscreen:configfile=/tmp/x/ecran.json.
QString plateformeHorsEcran(int largeur, int hauteur, const QString& dossier) {
    QString chemin = dossier + "/ecran.json";
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    QString json = QString(R"({"windowFrameMargins": false, "screens": [{"name": "capture",)"
                           R"( "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                       .arg(largeur)
                       .arg(hauteur);
    if (fichier.write(json.toUtf8()) < 0) return {};
    return "offscreen:configfile=" + chemin;
}

} // namespace pyl

// The main window's load, step by step in the order the rest of the run relies on.
#include <cmath>
#include <utility>

#include "platform/files/atomic_replace.h"
#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "platform/ui/picture.h"
#include "records/b2_layouts.h"
#include "records/data_paths.h"
#include "records/field_masks.h"
#include "records/length_prefixed_table.h"
#include "shell/centre_tables_load.h"
#include "shell/destination_table_load.h"
#include "shell/error_routine.h"
#include "shell/form1.h"
#include "shell/messages.h"
#include "shell/programme.h"
#include "shell/run_trace.h"

namespace pyl {

namespace {

constexpr std::string_view kProcedure = "Form1.Form_Load";
constexpr Colour CouleurSite = 0xC0FFC0;
constexpr Colour CouleurMarqueur = 0xFFC0FF;
constexpr Colour FondAccueil = 0x402000;

// Tile t (1 to 12) shows this picture beside the program; tile 8 has none.
constexpr std::string_view kImagesTuiles[Form1::kTuiles] = {
    "bgup1.jpg", "bgup2.jpg", "bgup3.jpg",  "bgup4.jpg",  "bgup5.jpg",  "bgup6.jpg",
    "bgup7.jpg", "",          "bgup16.jpg", "bgup14.jpg", "bgup15.jpg", "bgup13.jpg"};

// The background of a screen of this width in twips; none for any other width.
std::string_view imageFond(double largeur) {
    struct Fond {
        double largeur;
        std::string_view image;
    };
    // Widths of 640 to 1280 pixels at 15 twips each: 1024 x 15 is 15360.
    static constexpr Fond fonds[] = {{9600, "fond640.jpg"},
                                     {12000, "fond800.jpg"},
                                     {15360, "fond1024.jpg"},
                                     {17280, "fond1152.jpg"},
                                     {19200, "fond1280.jpg"}};
    // The match is exact once rounded: 15360 takes the 1024 picture, while 20490 takes none and
    // gives an empty name.
    for (const auto& f : fonds)
        if (entierArrondi(largeur) == f.largeur) return f.image;
    return {};
}

std::string boiteFataleChargement(const FauteGrave& f) {
    return std::string(f.chemin) + " " + messageErreurGrave(f.numero, f.description, f.procedure);
}

// A lock held elsewhere is waited for; an access error passes over the statement.
constexpr ReglesErreurs kReglesChargement{.procedure = kProcedure,
                                          .boiteFatale = boiteFataleChargement,
                                          .absentAPart = true,
                                          .imagePassee = true};

} // namespace

// Sets chemin_ before f runs, because many of the bodies given here read their path from it. Each
// call builds its own routine and hands it the current piege_, so the step marker has to be set
// before the call. A body that called instruction again would find the inner path in chemin_
// afterwards.
template <class F> void Form1::instruction(const std::string& chemin, F&& f) {
    chemin_ = chemin;
    RoutineErreurs erreurs(p_.ui, kReglesChargement);
    erreurs.piege = piege_;
    erreurs.instruction(chemin, std::forward<F>(f));
}

// Creates a folder only when its parent is there: fact197\F05 without fact197 is refused. The
// refusal is a FileError, so the error routine of the calling instruction decides what follows. A
// name without a backslash has no parent to test.
void Form1::creerDossier(const std::string& chemin) {
    auto separateur = chemin.find_last_of('\\');
    if (separateur != std::string::npos && !existeDossier(chemin.substr(0, separateur)))
        throw FileError(ErreurCheminAbsent, chemin);
    creerDossiers(chemin);
}

// Builds the full name given to the error routine for a file beside the program; image finds the
// file to read through cheminsCourants instead.
std::string Form1::cheminProgramme(const std::string& nom) const {
    return nomDepuisHote((p_.reglages.dossierProgramme / nomHote(nom)).string());
}

Picture Form1::image(const std::string& nom) {
    const Screen& ecran = p_.ui.screen();
    return loadPicture(cheminsCourants().existant(nom), ecran.twipsPerPixelX, ecran.twipsPerPixelY);
}

// The steps depend on one another. The frames come before whatever is sized from Frame3, the tiles
// before placerRapport and afficherMarqueurs, which read their places, and creerDossiersBase
// before the planning year, which lists base202. The marker and path start empty so that nothing
// of an earlier load remains in them.
void Form1::Form_Load() {
    piege_.clear();
    chemin_.clear();
    cacherGrillesDeTravail();
    marquerDebutLancement();
    // Temporary files of replaces that a killed program left behind.
    for (const std::string& dossier :
         {p_.connexion.CheminDonnees, dossierTables(p_.connexion), dossierFactures(p_.connexion)})
        nettoyerTemporaires(dossier);
    // Index 0 is left out: 1 gives A, 3 gives C, 26 gives Z.
    for (int i = 1; i <= 26; ++i)
        p_.LettresSections[std::size_t(i)] = std::string(1, char('A' + i - 1));
    creerDossiersBase();
    calculerDerniereAnneePlanning();
    instruction(dossierFactures(p_.connexion), [&] { creerDossier(chemin_); });
    lireMasques();
    chargerModelesB2();
    chargerFond();
    for (Line* l : Line1.elements()) l->setVisible(false);
    chargerBandeau();
    const Screen& ecran = p_.ui.screen();
    // The window gets its size here because disposerCadres and montrerSite centre on its width.
    move(0, 0, ecran.width, ecran.height - 350 * p_.EchelleHauteur);
    chargerTablesCentre();
    creerDossiersFactures();
    disposerCycle();
    disposerOptions();
    zero();
    disposerCadres();
    dessinerAccueil();
    disposerSite();
    disposerValidation();
    Liste1.clear();
    grille5.setTop(100);
    // Needs the button's height from disposerValidation. At scale 1 it is 5530 - 400 - 100 - 300 =
    // 4730, so the grid ends at 4830, 200 above the button.
    grille5.setHeight(Frame3.height() - Command4.height() - 100 - 300 * p_.EchelleHauteur);
    disposerTuiles();
    placerRapport();
    chargerTableTeletrans();
    afficherMarqueurs();
    p_.ui.doEvents();
    montrerSite();
    // Comes before the show, so a program stopped by this check has not yet shown its window.
    verifierDossiers();
    p_.ui.show(*this);
    p_.ui.doEvents();
}

void Form1::marquerDebutLancement() {
    // Kept in Programme for the trace that the menu writes on quitting.
    p_.MarqueLancement = MarqueDebutLancement("pyl.exe");
}

void Form1::chargerTablesCentre() {
    prepa(p_);
}

void Form1::cacherGrillesDeTravail() {
    for (Control* c :
         std::initializer_list<Control*>{&grille0, &grid10, &Grid21, &grid98, &grid99, &List4})
        c->setVisible(false);
    // February is 28 whatever the year. The copy starts at index 1, so a month's number is its own
    // index.
    static constexpr std::int16_t jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) p_.JoursParMois[std::size_t(m)] = jours[m - 1];
}

// One instruction for each folder, so an access error on one passes over it and the others are
// still created.
void Form1::creerDossiersBase() {
    for (int n = 198; n <= 202; ++n)
        instruction(cheminDonnees(p_.connexion, "base" + std::to_string(n)),
                    [&] { creerDossier(chemin_); });
    Grid9.setVisible(false);
    File1.setVisible(false);
}

// Keeps the highest year found in the file names of base202: ad2023.x has AD at 0, and the four
// characters after it give 2023. Names are put in upper case first, so ad and AD are both found.
void Form1::calculerDerniereAnneePlanning() {
    int annee = 0;
    instruction(cheminDonnees(p_.connexion, "base202"), [&] {
        for (const std::string& nom : listerFichiers(chemin_, "ad*.*")) {
            std::string haut = majuscules(nom);
            auto ad = haut.find("AD");
            if (ad == std::string::npos) continue;
            int lue = int(valeurNumerique(std::string_view(haut).substr(ad + 2, 4)));
            if (lue > annee) annee = lue;
        }
    });
    // Without a usable name the year is 2020, not 0.
    p_.DerniereAnneePlanning = annee > 0 ? annee : 2020;
}

void Form1::lireMasques() {
    piege_ = "masque";
    std::string nom = "masque." + p_.connexion.ExtensionTables;
    // Tested ahead of the reading because an absent file has its own box and ends the program,
    // without going through the error routine.
    if (!existe(nom)) {
        p_.ui.msgBox("fichier " + cheminProgramme(nom) + "  absent");
        fermerTousLesFichiers();
        p_.ui.endProgram();
    }
    instruction(cheminProgramme(nom), [&] {
        TableLongueurs table = lireTableLongueurs(lireFichier(nom), FormeTable::fixe(16), chemin_);
        p_.masques = construireMasques(table);
    });
}

void Form1::chargerModelesB2() {
    // The messages come back together and are shown one by one; the load goes on after them.
    for (const std::string& message : ChargeModelesB2(p_.champsB2)) p_.ui.msgBox(message);
}

void Form1::chargerFond() {
    piege_ = "1";
    std::string_view fond = imageFond(p_.ui.screen().width);
    // An unlisted screen width empties both pictures instead of leaving an earlier one.
    if (fond.empty()) {
        Image5.setPicture({});
        setPicture({});
    } else {
        instruction(cheminProgramme(std::string(fond)), [&] {
            Image5.setPicture(image(std::string(fond)));
            // Taken from Image5, so the file is read once for both.
            setPicture(Image5.picture());
        });
    }
    piege_ = "2";
    instruction(cheminProgramme("boutfond.jpg"), [&] { Image7.setPicture(image("boutfond.jpg")); });
    piege_ = "3";
}

void Form1::chargerBandeau() {
    piege_ = "4";
    instruction(cheminProgramme("bandeau2.bmp"), [&] { Image3.setPicture(image("bandeau2.bmp")); });
}

void Form1::creerDossiersFactures() {
    // The parent comes first in each pass, as creerDossier refuses a folder without one. With F00
    // to F99 that makes 202 folders in all, each under its own instruction.
    for (std::string dossier : {"fact197", "fact198"}) {
        instruction(cheminDonnees(p_.connexion, dossier), [&] { creerDossier(chemin_); });
        for (int i = 0; i <= 99; ++i)
            instruction(cheminDonnees(p_.connexion, dossier + "\\F" + deuxChiffres(i)),
                        [&] { creerDossier(chemin_); });
    }
}

// Each control is placed from the right edge of the one before. At scale 1 the label ends at 3500,
// Text3 goes from 3800 to 4600 and the buttons start at 4620.
void Form1::disposerCycle() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    Label3.setCaption("Numéro du cycle de facturation"_w);
    Label3.move(1000 * EL, 4200 * EH, 2500 * EL, Label3.height());
    Text3.move(Label3.left() + Label3.width() + 300 * EL, 4000 * EH, 800 * EL, 480);
    Text3.setFontSize(14);
    Text3.setText("");
    double gauche = Text3.left() + Text3.width() + 20;
    cmdPlus.setCaption("+");
    // Two buttons of 240 make up the 480 of Text3; these heights are not scaled, so they stay
    // aligned. Both wait hidden until the menu's fichiersB2Cycle shows them.
    cmdPlus.move(gauche, Text3.top(), 240, 240);
    cmdMoins.setCaption("-");
    cmdMoins.move(gauche, Text3.top() + 240, 240, 240);
    cmdPlus.setVisible(false);
    cmdMoins.setVisible(false);
}

void Form1::disposerOptions() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    Option1[0].setWidth(2000 * EL);
    Option1[0].setHeight(275);
    // Loads only what is missing, so a second load of the window does not create an element twice.
    for (int i = 1; i <= 10; ++i)
        if (!Option1.exists(i)) Option1.load(i);
    Command6[0].setCaption("Tout");
    Command6[0].setWidth(800 * EL);
    Command6[0].setHeight(275 * EH);
    Command6[0].setVisible(false);
    if (!Command6.exists(1)) Command6.load(1);
    Command6[1].setCaption("0-1-6-9");
}

void Form1::disposerCadres() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    const Screen& ecran = p_.ui.screen();
    Frame2.move(100 * EL, 200 * EH, 9210 * EL, 700 * EH);
    Frame2.setCaption("");
    // Placed on the window, though it stands in the top band: both coordinates are the band's.
    Image3.move((width() - Image3.width()) / 2 - Frame2.left(), 200 - Frame2.top());
    // At scale 1 this is 200 + 700 + 100 = 1000, the top shared by Frame1 and Frame3.
    double sousBandeau = Frame2.top() + Frame2.height() + 100 * EH;
    Frame1.move(100 * EL, sousBandeau, 1900 * EL, 6000 * EH);
    Frame1.setCaption("");
    Frame1.setVisible(false);
    // Starts clear of the tiles, which end at 2375, and stops 250 before the screen's right edge.
    Frame3.move(2550, sousBandeau, ecran.width - 2800, 5530 * EH);
    Frame3.setCaption("");
    Image7.setStretch(true);
    Image7.move(0, 0, Frame3.width(), Frame3.height());
    Liste1.setVisible(false);
    // Follows Frame3, so it must be placed after it: at scale 1 Frame3 ends at 6530 and Frame6
    // starts at 6555.
    Frame6.move(Frame3.left(), Frame3.top() + Frame3.height() + 25 * EH, Frame3.width(), 500 * EH);
    Frame6.setVisible(false);
}

void Form1::dessinerAccueil() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    Picture4.setWidth(4000 * EL);
    Picture4.setHeight(2500 * EH);
    // Centred in Frame3, so the size has to be set first: at scale 1 on a screen 15360 wide, left
    // is (12560 - 4000) / 2 = 4280 and top (5530 - 2500) / 2 = 1515.
    Picture4.move((Frame3.width() - Picture4.width()) / 2,
                  (Frame3.height() - Picture4.height()) / 2);
    Picture4.setBackColor(FondAccueil);
    Picture4.setForeColor(Blanc);
    Picture4.setVisible(true);
    // Cleared so that a second load does not print over the first. Each print starts at the
    // current point, which is why both coordinates are set before it.
    Picture4.cls();
    Picture4.setCurrentX(1200 * EL);
    Picture4.setCurrentY(800 * EH);
    Picture4.setFontSize(16);
    Picture4.print(".::  FACTURATION ::.  " + std::to_string(horloge().maintenant().date.annee));
    Picture4.line(1200 * EL, 1100 * EH, 2500 * EL, 1100 * EH, Blanc);
    Picture4.setCurrentX(1400 * EL);
    Picture4.setCurrentY(1800 * EH);
    Picture4.setFontSize(10);
    const VersionProgramme& v = kVersionProgramme;
    Picture4.print("Version : " + std::to_string(v.majeure) + "." + std::to_string(v.mineure) +
                   "." + std::to_string(v.revision));
    Picture4.line(1200 * EL, 2200 * EH, 2500 * EL, 2200 * EH, Blanc);
}

void Form1::disposerSite() {
    // The width loses the 1700 that the left gains, so the right edge stays that of Frame3.
    Text2.move(Frame3.left() + 1700, Frame3.top() + Frame3.height() + 100, Frame3.width() - 1700,
               300);
    Text2.setText("");
    Text2.setBackColor(CouleurSite);
    Text2.setVisible(false);
}

void Form1::disposerValidation() {
    const double EH = p_.EchelleHauteur;
    Command4.setHeight(400 * EH);
    Command4.setWidth(Frame3.width() - 30);
    Command4.setLeft(30);
    // Uses the height set above: 5530 - 400 - 100 = 5030 at scale 1.
    Command4.setTop(Frame3.height() - Command4.height() - 100 * EH);
    Command4.setCaption("OK");
}

void Form1::placerRapport() {
    const double EL = p_.EchelleLargeur, EH = p_.EchelleHauteur;
    // Reads the place given by disposerTuiles, 250, so Text1 starts at 270 at scale 1.
    double gauche = Picture1.exists(0) ? Picture1[0].left() : 0;
    Text1.move(gauche + 20 * EL, 250 * EH, Frame3.width() - 300 * EL,
               Frame3.height() / 2 - 600 * EH);
}

void Form1::disposerTuiles() {
    const double EH = p_.EchelleHauteur;
    PictureBox& premiere = Picture1[0];
    premiere.setWidth(2125);
    premiere.setHeight(420 * EH);
    premiere.setLeft(250);
    double haut = 800 * EH;
    for (int t = 1; t <= kTuiles; ++t) {
        PictureBox& tuile = Picture1.exists(t - 1) ? Picture1[t - 1] : Picture1.load(t - 1);
        tuile.setVisible(true);
        // Rounded at each step, so the next tile starts from the whole number used for this one.
        // At scale 1 the tops run 1230, 1660 and so on to 5960, and a height of 420 leaves 10
        // between two tiles.
        haut = entierArrondi(haut + 430 * EH);
        tuile.move(250, haut);
    }
    for (int t = 1; t <= kTuiles; ++t) {
        std::string nom(kImagesTuiles[t - 1]);
        PictureBox& tuile = Picture1[t - 1];
        if (!nom.empty()) {
            piege_ = "5";
            instruction(cheminProgramme(nom), [&] { tuile.setPicture(image(nom)); });
        }
        // Hidden tiles keep their slot, so the others do not move up. The menu has no step for
        // these three numbers.
        if (t == 7 || t == 10 || t == 11) tuile.setVisible(false);
    }
}

void Form1::chargerTableTeletrans() {
    // The grid file or NEWTRANS.qbt: the error says which.
    instruction("", [&] { ChargeTableTeletrans(p_.ui, p_.connexion, p_.TableTeletrans); });
}

void Form1::afficherMarqueurs() {
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    for (int m = 1; m < kMarqueurs; ++m)
        if (!Option2.exists(m)) Option2.load(m);
    for (int m = 0; m < kMarqueurs; ++m) {
        // Marker m stands just right of tile m, centred on its height: at scale 1, (420 - 100) / 2
        // puts it 160 below the tile's top.
        const PictureBox& tuile = Picture1[m];
        Option2[m].move(tuile.left() + tuile.width() + 50 * EL,
                        tuile.top() + (tuile.height() - 100 * EH) / 2, 100 * EL, 100 * EH);
    }
    std::string contenu;
    instruction(cheminFichierDonnees(p_.connexion, "pyl--pi1"), [&] {
        OpenFile f(chemin_, Acces::LectureEcriture);
        // An empty file gets six blanks, the length that the menu's marquerTuile writes, before it
        // is read.
        if (f.longueur() == 0) f.ecrire(1, std::string(6, ' '));
        contenu = f.lireTout();
    });
    for (int m = 0; m < kMarqueurs; ++m) Option2[m].setVisible(false);
    // Stops at the first 1, so one marker at most is lit: a 1 in third place lights index 2, the
    // third tile. A short file bounds the loop, and a read that was passed over leaves contenu
    // empty and lights none.
    for (int m = 0; m < kMarqueurs && m < int(contenu.size()); ++m) {
        if (contenu[std::size_t(m)] != '1') continue;
        Option2[m].setBackColor(CouleurMarqueur);
        Option2[m].setVisible(true);
        break;
    }
}

void Form1::montrerSite() {
    const std::string& codeSite = p_.tables.CodeSite;
    // For any other code the box stays hidden, as disposerSite left it.
    if (codeSite != "WURMISK") return;
    const double EH = p_.EchelleHauteur, EL = p_.EchelleLargeur;
    Text2.setText(codeSite);
    Text2.setTop(6000 * EH);
    Text2.setWidth(2000 * EL);
    Text2.setLeft((width() - Text2.width()) / 2);
    Text2.setVisible(true);
}

// The two files must hold the same number of records, of 11 and of 260 bytes: 1100 and 26000 bytes
// both give 100. The division drops an incomplete last record. A difference ends the program after
// the box.
void Form1::verifierDossiers() {
    std::uint64_t auxil = 0, fixe = 0;
    const ContexteConnexion& c = p_.connexion;
    instruction(cheminAuxil(c.CheminDonnees, c.ExtensionCible),
                [&] { auxil = OpenFile(chemin_, Acces::Lecture).longueur() / 11; });
    instruction(cheminFixe(c.CheminDonnees, c.ExtensionCible),
                [&] { fixe = OpenFile(chemin_, Acces::Lecture).longueur() / 260; });
    p_.nauxil = int(auxil);
    if (auxil != fixe) {
        p_.ui.msgBox("Anomalie de structure !!!! fichier  utilitaire réfection technique"_w);
        fermerTousLesFichiers();
        p_.ui.endProgram();
    }
}

} // namespace pyl

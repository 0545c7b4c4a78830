/*
 * Loads the centre's tables and turns the result into what the user sees. lireTablesCentre does
 * the reading and hands back the tables with the refused price days and a refusal code; prepa
 * shows the boxes, keeps the tables, and either returns or ends the program. File faults take the
 * error routine's path, while the other refusals get their text from messageRefus.
 */
#include "shell/centre_tables_load.h"

#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/centre_tables.h"
#include "shell/error_routine.h"
#include "shell/messages.h"
#include "shell/programme.h"

namespace pyl {

namespace {

std::string boiteFatalePrepa(const FauteGrave& f) {
    return std::string(f.chemin) + " Module prépa Erreur no "_w + nombreTexte(f.numero);
}

// The reader skips what an access fault hits and waits for a table held elsewhere itself; a
// fault it reports is the routine's fatal box.
constexpr ReglesErreurs kReglesPrepa{
    .procedure = "form1.prepa", .boiteFatale = boiteFatalePrepa, .iconeFatale = MsgBoxIcon::None};

void remplirLettres(Programme& p) {
    // Element 1 gets A and element 26 gets Z; element 0 is not touched.
    for (std::size_t i = 1; i <= 26; ++i) p.LettresSections[i] = std::string(1, char('A' + i - 1));
}

std::string messageRefus(const ChargementTables& c) {
    switch (c.refus) {
    case RefusTables::CodesVides:
        return "Voir tables-codes";
    case RefusTables::FicheVide:
        return "Voir fiche signalétique"_w.str();
    case RefusTables::SectionsFiche:
        return "Clicker sur Fiche signalétique"_w.str();
    case RefusTables::LigneFinessFiche:
        return "SVP Cliquez sur Fiche Signalétique\r\n(raison technique)"_w.str();
    case RefusTables::PrixAnciensVides:
        return "Voir prix de journée : fichier "_w + c.chemin + " vide";
    case RefusTables::DateReperePrix:
        return "Voir date repère prix !!!"_w.str();
    case RefusTables::ErreurChargement:
    // prepa handles both of these before it asks for a text, so the empty result below is not
    // shown.
    case RefusTables::Aucun:
        break;
    }
    return {};
}

// The identity sheet's checks close the files before their box; every other one after it.
bool fermeAvantMessage(RefusTables refus) {
    return refus == RefusTables::SectionsFiche || refus == RefusTables::LigneFinessFiche;
}

} // namespace

void prepa(Programme& p) {
    remplirLettres(p);
    RoutineErreurs erreurs(p.ui, kReglesPrepa);
    ChargementTables chargement = lireTablesCentre(p.connexion, erreurs.avertissementVerrou());
    for (const std::string& jour : chargement.joursPrixRefuses)
        p.ui.msgBox(jour + "   Voir date prix de journée seulement 4 chiffres exemple 0105"_w);
    // Moved before the refusal is looked at, so a refused load also replaces the previous tables;
    // the other members of chargement stay usable below.
    p.tables = std::move(chargement.tables);
    if (chargement.refus == RefusTables::Aucun) return;
    // erreurGrave does not return, so this case never reaches the boxes below.
    if (chargement.refus == RefusTables::ErreurChargement)
        erreurs.erreurGrave(chargement.numero, descriptionErreur(chargement.numero),
                            chargement.chemin);
    if (fermeAvantMessage(chargement.refus)) {
        fermerTousLesFichiers();
        p.ui.msgBox(messageRefus(chargement));
    } else {
        p.ui.msgBox(messageRefus(chargement));
        fermerTousLesFichiers();
    }
    p.ui.endProgram();
}

} // namespace pyl

/*
 * Loads the destination table and either hands it to the caller or shows why it was refused and
 * ends the program.
 */
#include "shell/destination_table_load.h"

#include "platform/files/open_file.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

std::string messageRefus(const ChargementTeletrans& chargement) {
    if (chargement.refus == RefusTeletrans::TableVide)
        return "Quittez le programme et Activez l'icône Signalétique pour définir les "
               "télétransmissions "_w.str();
    if (chargement.refus == RefusTeletrans::TropDeLignes)
        return "Voir fiche signalétique télétransmission : le fichier "_w + chargement.chemin +
               " annonce plus de 99 lignes";
    // Reached by every refusal other than the two tested above.
    return "Voir fiche signalétique télétransmission type 1/2 (cmpp/autres)"_w.str();
}

} // namespace

void ChargeTableTeletrans(Ui& ui, const ContexteConnexion& connexion, TableTeletrans& table) {
    ChargementTeletrans chargement = lireTableTeletrans(connexion);
    if (chargement.refus == RefusTeletrans::Aucun) {
        table = std::move(chargement.table);
        return;
    }
    fermerTousLesFichiers();
    // The files are already closed at this point, so the message is built from chargement alone.
    ui.msgBox(messageRefus(chargement));
    ui.endProgram();
}

} // namespace pyl

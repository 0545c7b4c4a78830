#include "shell/destination_table_load.h"

#include "platform/files/open_file.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

std::string messageRefus(RefusTeletrans refus) {
    if (refus == RefusTeletrans::TableVide)
        return "Quittez le programme et Activez l'icône Signalétique pour définir les "
               "télétransmissions "_w.str();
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
    ui.msgBox(messageRefus(chargement.refus));
    ui.endProgram();
}

} // namespace pyl

/*
 * Puts one invoice of the list back for re-billing by changing the attendance months it was billed
 * from. grille5_DblClick takes the number and the record from the grid row, asks for confirmation
 * and calls refacturer. That one works out the days from the act lines, takes the billing lock and
 * lets remettreEnFacturation go through the month files. Numbered errors thrown on the way are
 * shown in grille5_DblClick, after the locks have been released.
 */
#include "documents/invoice_rebilling.h"

#include <map>
#include <string>
#include <vector>

#include "billing/rules/cycle_marking.h"
#include "documents/rules/invoice_list_summary.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/attendance_file.h"
#include "records/billing_lock.h"
#include "records/data_paths.h"
#include "shell/messages.h"
#include "shell/programme.h"

namespace pyl {

namespace {

constexpr std::string_view kTitreRejets = "REJETS !!";
constexpr std::string_view kTitreErreur = "grille5_DBLCK";

// Missing files are errors here, never created.
void exigerFichier(const std::string& chemin) {
    if (!existe(chemin)) throw FileError(ErreurFichierAbsent, chemin);
}

// The invoice's days, month by month; true when at least one act line's slot still names the
// invoice's dossier.
bool remettreEnFacturation(Programme& p, const std::vector<JourDemarque>& jours) {
    const ContexteConnexion& c = p.connexion;
    // A month held elsewhere is said at once: no waiting here.
    AvertissementVerrou sansAttente = [](const FileError& e) { throw e; };
    bool trouve = false;
    std::size_t i = 0;
    // Each turn handles one run of consecutive days of the same month, and the inner loop moves i
    // past that run. Days of one month should therefore stand together, or its file is opened more
    // than once.
    while (i < jours.size()) {
        int annee = jours[i].annee, mois = jours[i].mois;
        std::string chemin = cheminFichierPresence(c.CheminDonnees, c.ExtensionCible, annee, mois);
        exigerFichier(chemin);
        MoisPresenceVerrouille fichier(chemin, sansAttente);
        std::map<std::size_t, FichePresence> changees;
        for (; i < jours.size() && jours[i].annee == annee && jours[i].mois == mois; ++i) {
            const JourDemarque& jour = jours[i];
            // Each slot is read once and its copy is shared by all its days in the run; a second
            // read would lose the changes made for an earlier day.
            auto [it, nouvelle] = changees.try_emplace(jour.numeroFiche);
            if (nouvelle) it->second = fichier.lireFiche(jour.numeroFiche);
            FichePresence& fiche = it->second;
            // The size is checked first, so that numeroDossier is not asked of an incomplete slot.
            if (fiche.texte.size() == kLongueurFichePresence &&
                fiche.numeroDossier() == jour.dossier)
                trouve = true;
            demarquerJour(fiche, jour);
        }
        // Only slots whose text really differs from the file are written back.
        for (const auto& [s, fiche] : changees)
            if (fiche.texte != fichier.lireFiche(s).texte) fichier.ecrireFiche(s, fiche);
        // Closed before the next month is opened, so the loop holds one month at a time.
        fichier.fermer();
    }
    return trouve;
}

void refacturer(Programme& p, const std::string& numero, std::string_view facture) {
    std::string chemin = cheminFactures(p.connexion, p.NumeroCycle, 'C');
    exigerFichier(chemin);
    std::vector<JourDemarque> jours = joursDemarquerCycle(facture, lireFichier(chemin));

    // Held until the function returns, so it covers the changes in all the months and the closing
    // message.
    VerrouFacturation verrou(p.connexion.CheminDonnees, p.connexion.ExtensionCible, p.NumeroPoste);
    if (!verrou.tenu()) {
        p.ui.msgBox(verrou.occupation() ? verrou.occupation()->message() : std::string(),
                    {.title = std::string(kTitreVerrouFacturation)});
        return;
    }
    if (!remettreEnFacturation(p, jours)) {
        p.ui.msgBox("Dossier non trouvé !!!  gr6_MD"_w);
        return;
    }
    p.ui.msgBox("Facture N° "_w + numero + " a bien été mise en refacturation"_w,
                {.icon = MsgBoxIcon::Information, .title = std::string()});
}

} // namespace

void grille5_DblClick(Programme& p) {
    const Grid& g = p.form1.grille5.grid();
    // The title rows are left out as well as the other columns.
    if (g.col() != kColonneNumero || g.row() < g.fixedRows()) return;
    std::string numero = g.textMatrix(g.row(), kColonneNumero);
    std::string facture = g.textMatrix(g.row(), kColonneEnregFacture);
    std::string reponse = p.ui.inputBox("souhaitez-vous refacturer cette facture N°: "_w + numero,
                                        {.title = std::string(kTitreRejets), .defaultText = "NON"});
    // " oui " is accepted too; an empty answer or the proposed "NON" leaves everything unchanged.
    if (majuscules(sansBlancs(reponse)) != "OUI") return;

    p.ListeFactures.clear();
    // The cycle is the first three characters of the invoice number, so "0120045" gives "012".
    // refacturer uses it to find the act lines.
    p.NumeroCycle = std::string(premiers(numero, 3));
    p.Compteur = 0;
    try {
        refacturer(p, numero, facture);
    } catch (const ErreurNumerotee& e) {
        p.ui.msgBox("Erreur " + std::to_string(e.numero()) + "\r\n" + descriptionErreur(e.numero()),
                    {.title = std::string(kTitreErreur)});
    }
}

} // namespace pyl

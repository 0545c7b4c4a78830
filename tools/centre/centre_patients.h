// The patients of a centre, written from readable descriptions: patient files `ZDO` with their
// segments, the dossier files `fixe` and `AUXIL` kept consistent with them, monthly attendance
// files, and the field masks file `masque.QBT` beside the program. Tags are written as given,
// blank-filled to 6; values are Windows-1252 bytes. Nothing is deleted; a file of the same name
// is replaced.
//
//     ecrireMasques(centre, masquesStandard());
//     ecrireDossiers(centre, cible, {{.numero = 12,
//                                     .identite = {{"NOM1", "Dupré"_w}, {"PRE1", "Léa"_w}},
//                                     .prisesEnCharge = {{{"NSS1", "2150375123456"}}}}});
//     ecrireMoisPresence(centre, cible, 2024, 3, {{.dossier = 12, .jours = "PPX..G"}});
#pragma once

#include "centre/centre_builder.h"

#include <string>
#include <utility>
#include <vector>

namespace pyl::test {

// A tag and its value, in the order written.
using Rubrique = std::pair<std::string, std::string>;
// One coverage line: the tags it fills (a tag missing from a line is an empty cell).
using LigneTable = std::vector<Rubrique>;

// One record of the masks table: a field of a page of the patient file.
struct RubriqueMasqueDecrite {
    int page = 0;
    std::string etiquette; // up to 6 characters
    std::string libelle;
};

// The masks of the suite's dossier editor: page 11 without ELM1 and DPC1 (the program adds
// them as entries 20 and 21), page 13, page 53 with DAT22 at 22 and PC32 at 24, page 55.
std::vector<RubriqueMasqueDecrite> masquesStandard();
// The 16 cells of each record, as the masks file holds them.
std::vector<std::vector<std::string>> lignesMasques(const std::vector<RubriqueMasqueDecrite>& r);
// `masque.QBT` in the program folder (the centre's root).
void ecrireMasques(const Centre& centre, const std::vector<RubriqueMasqueDecrite>& rubriques);

// Segments as stored: a 71-character header (kind, whole length, item count), then the body.
std::string segmentPage(int type, const std::vector<Rubrique>& rubriques);
std::string segmentTable(int type, const std::vector<LigneTable>& lignes);
// A whole patient file: a 100-byte header, the segments in order, a 50-byte trailer.
std::string fichierDossier(const std::vector<std::string>& segments);

struct DescriptionDossier {
    int numero = 0;
    std::vector<Rubrique> identite;         // page 11
    std::vector<Rubrique> secondePage;      // page 13
    std::vector<LigneTable> prisesEnCharge; // table 53
    std::vector<LigneTable> table55;
    // The kinds written, in file order (35 is an empty page); a kind left out is not written.
    std::vector<int> ordre = {11, 13, 55, 53, 35};
};

std::string fichierDossier(const DescriptionDossier& dossier);

// Each dossier's ZDO file, then `fixe` (260 bytes a dossier, entry and exit dates from DAT1
// and DAT2 of the identity page) and `AUXIL` (11 bytes a dossier) for dossiers 1 to the
// highest number described, those not described left blank.
void ecrireDossiers(const Centre& centre, const DescriptionCible& cible,
                    const std::vector<DescriptionDossier>& dossiers);

// One attendance slot: the day codes from day 1, blank-filled to 31.
struct DescriptionFiche {
    int dossier = 0;
    int section = 1;
    std::string jours;
};
std::string fichePresence(const DescriptionFiche& fiche);
// `AD<yyyy><mm>` of the target, its slots in order (created in base<yyy> when missing).
void ecrireMoisPresence(const Centre& centre, const DescriptionCible& cible, int annee, int mois,
                        const std::vector<DescriptionFiche>& fiches);

// The demo centre's patients (the standard masks, five dossiers with their coverage lines, a
// Corsican NIR among them, accented names) and their attendance from September to November 2026
// with every day code, in the target's two sections.
void ecrirePatientsDeDemonstration(const Centre& centre, const DescriptionCible& cible);
// What the pre-billing reads beside them: the cycle guide with cycles 501 to 505 unmarked, and
// `refactur` with one act of dossier 2 to bill again and one of dossier 3 that names its
// tiers-payant (never taken).
void ecrireFacturationDeDemonstration(const Centre& centre, const DescriptionCible& cible);

} // namespace pyl::test

// The running program's state: what the old program kept in module-level globals (the login
// context, the workstation number, the targets read at start-up, the layout factors, the
// main window's codes, the parameter dialog's contract and answers, the tables in memory) with
// their own names. Plain data that billing rules and runs take without a form or a service.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/b2_layouts.h"
#include "records/centre_tables.h"
#include "records/destination_table.h"
#include "records/field_masks.h"
#include "records/login_context.h"
#include "records/prompt_table.h"

namespace pyl {

struct EtatProgramme {
    // Field `champ` (1-based) of target k (1-based), empty outside the table.
    std::string champCible(int k, int champ) const;

    ContexteConnexion connexion;
    std::string NumeroPoste;
    std::string CodeAppli;
    std::string SuffixeAppli;
    // Target k is TableCibles[k - 1], its fields in file order.
    std::vector<std::vector<std::string>> TableCibles;
    int NombreCibles = 0;
    std::array<std::string, 13> NomsMois;
    double EchelleLargeur = 1;
    double EchelleHauteur = 1;
    std::string CheminDossier;

    // The centre's tables, loaded by prepa (records/centre_tables.h).
    TablesCentre tables;

    // Main window: screen code, menu choice, cycle, calendar tables and what its load finds.
    int EtatEcran = 0;
    int ChoixMenu = 0;
    std::string NumeroCycle;
    // The invoice list's filter of the official-form print: the unpaid invoices, 7 characters
    // each (empty: no filter); and the documents' counter.
    std::string ListeFactures;
    int Compteur = 0;
    // Months 1 to 12 (element 0 unused); February is set by the Parts that walk a given year.
    std::array<std::int16_t, 13> JoursParMois{};
    // The letter of section i is element i (1 to 26).
    std::array<std::string, 27> LettresSections;
    int DerniereAnneePlanning = 0;
    // Masque11, Masque55, Masque13 and Masque53, as the patient-file reader takes them.
    MasquesDossier masques;
    int nauxil = 0;
    // The run's start stamp, written to the run trace at the end of the run.
    std::string MarqueLancement;

    // The parameter dialog's contract (Form95): the job, the dialog's place in twips,
    // the result (0 cancelled, 1 accepted, 9 preset by a caller) and the answers; the last
    // marked cycle before the current one, as the dialog's load found it.
    std::string CodeQuestionnaire;
    std::int16_t HautQuestionnaire = 0;
    std::int16_t GaucheQuestionnaire = 0;
    std::int16_t LargeurQuestionnaire = 0;
    std::int16_t RetourQuestionnaire = 0;
    TableReponses ReponsesParametres;
    std::string DernierCycleMarque;

    // The B2 field tables (records/b2_layouts.h) and the teletransmission destination table
    // (records/destination_table.h), both loaded by the main window.
    ChampsB2 champsB2;
    pyl::TableTeletrans TableTeletrans;
};

} // namespace pyl

// The cycle 501 of two invoices printed on the official form: invoice 5010001 of dossier 12
// with 3 act lines, invoice 5010002 of dossier 13, a negative re-billing of 14 lines over both
// columns; the answers of "file95-U" given, then cal6. Header only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "centre/centre_patients.h"
#include "documents/invoice_list.h"
#include "documents/invoice_list_fixture.h"
#include "documents/official_form_invoices.h"
#include "platform/text/windows1252.h"
#include "shell/programme.h"

namespace pyl::test {

inline void motWmf(std::string& s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// The form picture of the test: a placeable metafile of 15000 x 10000 twips holding one line
// from (0, 0) to (14000, 0) in the default pen.
inline std::string imageFormulaire() {
    std::string s;
    for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, 15000, 10000, 1440, 0, 0, 0}) motWmf(s, v);
    for (int v : {1, 9, 0x300, 21, 0, 0, 0, 0, 0}) motWmf(s, v);
    for (int v : {5, 0, 0x0214, 0, 0, 5, 0, 0x0213, 0, 14000, 3, 0, 0}) motWmf(s, v);
    return s;
}

// An act line of FAC<cycle>-C: MT, DMT, first and last day yymmdd, code, quantity, the
// reimbursed and the mutual amounts in cents.
inline std::string acte(std::string_view debut, std::string_view fin, std::string code, int qte,
                        int rembour, int mutuelle) {
    std::string l(128, ' ');
    placer(l, 1, "3");
    placer(l, 39, "10");
    placer(l, 41, "300");
    placer(l, 44, debut);
    placer(l, 50, fin);
    placer(l, 56, code);
    placer(l, 61, zeros(qte, 3));
    placer(l, 94, zeros(rembour, 8));
    placer(l, 122, zeros(mutuelle, 7));
    return l;
}

// The invoice's record with the fields the form prints beyond the list's.
inline std::string facture(const Facture& f, std::string_view nir, std::string_view naissance,
                           char rappel = ' ') {
    std::string e = enregistrement(f);
    placer(e, 11, "2");
    placer(e, 46, "01");
    placer(e, 140, nir);
    if (rappel == 'R') placer(e, 167, "5");
    placer(e, 182, "0010");
    placer(e, 224, naissance);
    placer(e, 237, "240318");
    e[383] = rappel;
    return e;
}

struct Formulaire : ListeCycle {
    std::vector<std::string> lignesC;
    std::vector<std::string> factures;
    std::function<void(std::string_view)> pendantFacture;
    // The bytes of 11495.wmf.
    std::string image = imageFormulaire();
    // The answers' shifts of the printed fields.
    std::string dx = "-100", dy = "+200";

    Formulaire() {
        ecrireMasques(centre, masquesStandard());
        ecrireDossiers(centre, kCentreNord,
                       {{.numero = 12,
                         .identite = {{"NOM1", "DUPRÉ"_w}, {"PRE1", "Léa"_w}, {"DAT1", "01092023"}},
                         .prisesEnCharge = {{{"NOM2", "DUPRÉ"_w},
                                             {"PRE2", "Marc"},
                                             {"ADR4", "12 rue des Lilas"},
                                             {"ADR5", "99000"},
                                             {"ADR6", "Villedemo"},
                                             {"CEN1", "0001"},
                                             {"CAI1", "751"},
                                             {"TPA1", "1"}}}},
                        {.numero = 13,
                         .identite = {{"NOM1", "SANTONI"},
                                      {"PRE1", "Ange"},
                                      {"DAT1", "02092023"},
                                      {"ADR1", "3 rue Haute"},
                                      {"ADR2", "99100"},
                                      {"ADR3", "Bourgdemo"}},
                         .prisesEnCharge = {{{"NOM2", "SANTONI"},
                                             {"PRE2", "Paul"},
                                             {"CEN1", "0002"},
                                             {"CAI1", "123"},
                                             {"TPA1", "2"}}}}});
        // Invoice 5010001: 3 act lines of dossier 12; invoice 5010002: a negative re-billing
        // of 14 lines of dossier 13, over both columns.
        lignesC = {acte("240301", "240305", "SEAN", 5, 50000, 0),
                   acte("240311", "240312", "PA", 2, 0, 3000),
                   acte("240318", "240318", "SEAN", 1, 0, 2050)};
        for (int k = 0; k < 14; ++k) {
            std::string jour = "2403" + zeros(k + 1, 2);
            lignesC.push_back(acte(jour, jour, "SEAN", 1, 1000 + 100 * k, 0));
        }
        factures = {facture({.sequence = 1, .dossier = 12, .premiereLigne = 1, .derniereLigne = 3},
                            "2850575112042"
                            "88",
                            "1602142"),
                    facture({.destination = "02123",
                             .sequence = 2,
                             .dossier = 13,
                             .premiereLigne = 4,
                             .derniereLigne = 17},
                            "1800799123456"
                            "07",
                            "0000000", 'R')};
    }

    std::filesystem::path preFac() const { return racine() / "PreFac.CMP"; }

    // The list of cycle 501 shown, the answers of "file95-U" given, then cal6.
    void imprimer() {
        ouvrir();
        p->NumeroCycle = "501";
        std::string b, c;
        for (const auto& f : factures) b += f;
        for (const auto& l : lignesC) c += l;
        ecrireOctets(fichierCycle('B'), b);
        ecrireOctets(fichierCycle('C'), c);
        ecrireOctets(p->reglages.dossierProgramme / "11495.wmf", image);
        ListeFacturesCycle(*p);
        TablesCentre& t = p->tables;
        t.NombreSections = 1;
        const char* entete[] = {"",      "CMPP DES TILLEULS", "990000011", "1 place Centrale",
                                "BP 12", "99000 VILLEDEMO"};
        for (int r = 1; r <= 5; ++r) t.EnteteSections[std::size_t(r)][1] = entete[r];
        t.TableSignaletique[7][1] = "30001 00002 0000000003 04";
        t.ForfaitSection[1] = 20;
        t.LibellesTiersPayants[1] = "REGIME GENERAL";
        t.LibellesTiersPayants[2] = "MSA";
        AdresseCaisse cpam;
        cpam.champ = {"",      "",          "01", "751", "CPAM DE DEMO", "2 rue de la Caisse", "",
                      "99000", "VILLEDEMO", "",   ""};
        t.TableCaisses = {AdresseCaisse{}, cpam};
        t.NombreCaisses = 1;
        auto& r = p->ReponsesParametres;
        r[6][2] = "15032024";
        r[7][2] = " oui";
        r[10][2] = dx;
        r[11][2] = dy;
        r[12][2] = " dr martin ";
        r[13][2] = " 123 456 789 00012 ";
        r[14][2] = "a-12";
        r[15][2] = "01012024";
        r[16][2] = "01022024";
        p->form1.Text8.setText("0");
        p->form1.Text9.setText("0");
        EntreesCal6 entrees;
        entrees.ListeActesDossier = [this](Programme&, std::string_view dossier) {
            if (pendantFacture) pendantFacture(dossier);
            return std::string();
        };
        cal6(*p, entrees);
    }
    RecordingPrinter& imprimante() { return imprimantes.currentRecording(); }
};

} // namespace pyl::test

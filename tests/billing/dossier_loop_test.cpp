#include "billing/dossier_loop.h"

#include <gtest/gtest.h>

#include "golden_centre.h"

using namespace pyl;
using namespace pyl::test::golden;

namespace {

std::string champ(const ChampsB2& champs, int slot, std::string_view record, std::string_view nom) {
    ValeursChampsB2 v = DecoupeEnregistrementB2(champs, slot, record);
    for (int f = 1; f <= champs.NombreChampsB2[std::size_t(slot)]; ++f)
        if (champs.NomsChampsB2[std::size_t(slot)][std::size_t(f)] == nom) return v[f];
    ADD_FAILURE() << "no field " << nom;
    return {};
}

TEST(BoucleDossiers, billsTheCentreIntoTheInvoiceFilesAsTheRecordTablesSay) {
    Golden f({.quatriemeDossier = true});
    Programme& p = f.ouvrir();
    f.ui.saisie("Dossier 00003   Remplacement de la clé OUI NON "_w).defaut("OUI").tape("OUI");
    // Dossier 4's row starts a lot: its first lot is asked, with the row's field 2 empty.
    f.ui.saisie("Tiers-payant no 03\r\n  section no \r\n  caisse 754\r\n\r\n"
                "Premier numéro de lot =  0"_w)
        .titre("Possibilité de remplacer la valeur proposée"_w)
        .defaut("0")
        .tape("12");
    Cal1(p);
    f.ui.verifierTermine();

    const std::string martin = "2160275123456", petit = "9999999999999", roux = "1150375234567",
                      bianchi = "180072A004017";
    const std::string expectedA =
        // Dossier 1, January: the 5th alone, the 30th and 31st merged; C lines 1 and 2.
        enteteInterne(
            {"01", "751", martin.substr(1), "00001", "01", "1", "2", "MARTIN", "Léa"_w, "9750"}) +
        type2({martin, "58", "00001", "751", "1200", "240103", "240102", "160214", "240131", "",
               ""}) +
        type5({martin, "58", "2", "9750", "9750", "0", "0", "9750"}) +
        // Dossier 1, February: the month cuts the invoice although the 1st follows the 31st.
        enteteInterne(
            {"01", "751", martin.substr(1), "00001", "02", "3", "3", "MARTIN", "Léa"_w, "3250"}) +
        type2({martin, "58", "00001", "751", "1200", "240103", "240102", "160214", "240201", "",
               ""}) +
        type5({martin, "58", "1", "3250", "3250", "0", "0", "3250"}) +
        // Dossier 2, CMU at 12.50 with a daily fee of 20, billed with the placeholder NIR.
        enteteInterne(
            {"02", "751", petit.substr(1), "00002", "01", "4", "4", "PETIT", "Tom", "2500"}) +
        type2({petit, "", "00002", "751", "0000", "240110", "240110", "170503", "240111", "89",
               "         M"}) +
        type5({petit, "", "1", "2500", "2500", "0", "4000", "6500"}) +
        // Dossier 3, AME, its key replaced (30) and its fund added to the table.
        enteteInterne(
            {"01", "752", roux.substr(1), "00003", "01", "5", "5", "ROUX", "Inès"_w, "0"}) +
        type2({roux, "30", "00003", "752", "0000", "240115", "240115", "180820", "240115", "04",
               "         M"}) +
        type5({roux, "30", "1", "0", "0", "0", "3250", "3250"}) +
        // Dossier 4, its key right with 2A read as 19; the row sends it to régime 03, fund 754,
        // scheme code 07. Its four acts stay four lines: no two neighbours share a slot.
        enteteInterne({.tiers = "03",
                       .caisse = "753",
                       .nir12 = bianchi.substr(1),
                       .dossier = "00004",
                       .mois = "01",
                       .premiere = "6",
                       .derniere = "9",
                       .nom = "BIANCHI",
                       .prenom = "Ange",
                       .rembourse = "13000",
                       .destination = "03754   "}) +
        type2({.nir = bianchi,
               .cle = "51",
               .dossier = "00004",
               .caisse = "753",
               .centre = "0000",
               .datePec = "240109",
               .hosp = "240109",
               .naissance = "170703",
               .sortie = "240111",
               .contrat = "",
               .mutuelle = "",
               .grReg = "07"}) +
        type5({bianchi, "51", "4", "13000", "13000", "0", "0", "13000"});
    std::string expectedC = type3({"1", martin, "58", "240105", "240105", "1", "3250", "3250",
                                   "100", "3250", "3250", "", ""}) +
                            type3({"1", martin, "58", "240130", "240131", "2", "3250", "6500",
                                   "100", "6500", "6500", "", ""}) +
                            type3({"1", martin, "58", "240201", "240201", "1", "3250", "3250",
                                   "100", "3250", "3250", "", ""}) +
                            type3({"2", petit, "", "240110", "240111", "2", "1250", "2500", "100",
                                   "2500", "6500", "", "4000"}) +
                            type3({"3", roux, "30", "240115", "240115", "1", "1250", "0", "000",
                                   "0", "3250", "N", "3250"});
    // Two acts on the 10th, one of each slot.
    for (auto [slot, jour] :
         {std::pair{"4", "240109"}, {"5", "240110"}, {"4", "240110"}, {"5", "240111"}})
        expectedC += type3(
            {slot, bianchi, "51", jour, jour, "1", "3250", "3250", "100", "3250", "3250", "", ""});
    // The opening act of an invoice keys the invoice's two- and three-digit codes.
    const std::string expectedM =
        "00001" + ligneActe("20240105", false, 1) + "01 751" + "00001" +
        ligneActe("20240130", false, 1) + "1  751" + "00001" + ligneActe("20240131", true, 1) +
        "1  751" + "00001" + ligneActe("20240201", false, 1) + "01 751" + "00002" +
        ligneActe("20240110", false, 2) + "02 751" + "00002" + ligneActe("20240111", true, 2) +
        "2  751" + "00003" + ligneActe("20240115", false, 3) + "01 752" + "00004" +
        ligneActe("20240109", false, 4) + "03 753" + "00004" + ligneActe("20240110", false, 5) +
        "3  753" + "00004" + ligneActe("20240110", true, 4) + "3  753" + "00004" +
        ligneActe("20240111", true, 5) + "3  753";

    const std::string A = f.facture('A'), C = f.facture('C');
    ASSERT_EQ(A.size(), expectedA.size());
    for (std::size_t k = 0; k < A.size(); k += 128)
        EXPECT_EQ(A.substr(k, 128), expectedA.substr(k, 128)) << "record at " << k;
    ASSERT_EQ(C.size(), expectedC.size());
    for (std::size_t k = 0; k < C.size(); k += 128)
        EXPECT_EQ(C.substr(k, 128), expectedC.substr(k, 128)) << "line at " << k;
    EXPECT_EQ(f.facture('M'), expectedM);
    EXPECT_EQ(f.facture('S'), "");

    // The B2 parts cut by their layouts, by name.
    const ChampsB2& champs = p.champsB2;
    const std::string cmu = C.substr(3 * 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, "MONTANT "), "00002500");
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, " MONTANT MUTUELLE"), "0004000");
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, "DEPENSE"), "00006500");
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, "qte "), "002");
    const std::string ame = C.substr(4 * 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type3, ame, "PRIX UNI "), "0001250");
    EXPECT_EQ(champ(champs, kModeleB2Type3, ame, "MONTANT "), "00000000");
    EXPECT_EQ(champ(champs, kModeleB2Type3, ame, "REMBOUR "), "00000000");
    const std::string type2Cmu = A.substr(2 * 384 + 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Cmu, "TYPE CONTRAT"), "89");
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Cmu, " NO SS "), " 9999999999999");
    const std::string type5Martin = A.substr(256, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type5, type5Martin, "NBRE LIGN "), "002");
    EXPECT_EQ(champ(champs, kModeleB2Type5, type5Martin, "MTFPH"), "00009750");
    const std::string type2Bianchi = A.substr(4 * 384 + 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Bianchi, " NO SS "), " 180072A004017");
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Bianchi, "CLE "), "51");
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Bianchi, "GR REG "), "07");
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Bianchi, "CENT GEST "), "0000");
    const std::string type5Bianchi = A.substr(4 * 384 + 256, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type5, type5Bianchi, "NBRE LIGN "), "004");
    EXPECT_EQ(champ(champs, kModeleB2Type5, type5Bianchi, "TOT REMB/sej PH "), "00013000");
    const std::string secondSlot = C.substr(6 * 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type3, secondSlot, "NO FINESS "), "000000005");
    EXPECT_EQ(champ(champs, kModeleB2Type3, secondSlot, "DEBUT"), "240110");
    EXPECT_EQ(champ(champs, kModeleB2Type3, secondSlot, "FIN "), "240110");

    // The lots: sorted by record, the invoices without a row numbered from 1 in each destination
    // key and grouped by their first 22 characters; dossier 4's, sorted last, opens row 1's lot
    // at the first lot typed, which the cycle's record of the guide keeps at characters 2 to 4.
    auto a = [&](int k) { return expectedA.substr(std::size_t(k) * 384, 384); };
    const std::string B =
        avecZones(a(0), "0  1  005020001", "  1") + avecZones(a(1), "0  1  005020002", "  1") +
        avecZones(a(3), "0  1  005020003", "  2") + avecZones(a(2), "0  1  005020004", "  3") +
        avecZones(a(4), "1  12 005020005", "  4");
    EXPECT_EQ(f.facture('B'), B);
    std::string H;
    for (std::size_t k = 0; k < B.size(); k += 384) H += B.substr(k, 128) + std::string(128, ' ');
    EXPECT_EQ(f.facture('H'), H);
    EXPECT_EQ(test::lireOctets(f.donnees() / "guidefac.CMP"),
              std::string(256, ' ') + " " + " 12" + std::string(252, ' '));

    // The synthesis: dossier 4's four act lines are four billable days, two of them on the 10th.
    const Grid& g = p.form1.Grid2.grid();
    EXPECT_EQ(g.textMatrix(1, 0), std::string(" [ 11 Journées facturables  ] \r\n"
                                              " [ 11 Journées facturées ] \r\n"
                                              " [ 0 Journées non facturées ] \r\n"
                                              " [ 5 factures  ] "_w));
    // Then the closing's rows: every act billed, no dossier block of non-billed days.
    ASSERT_GT(g.rows(), 7);
    EXPECT_EQ(g.textMatrix(6, 0), "");
    EXPECT_EQ(g.textMatrix(7, 0), "SYNTHESE DES SEANCES FACTUREES");
    // What the dossiers reported.
    EXPECT_EQ(g.textMatrix(2, 13),
              "Dossier 00002 PETIT Tom  -  Date de naissance : 03052017  -   S°: 1"_w.str());
    EXPECT_EQ(g.textMatrix(3, 5), "Numéro Sécurité Sociale Absent "_w.str());
    EXPECT_EQ(g.textMatrix(4, 0),
              "Dossier 00003 ROUX Inès  -  Date de naissance : 20082018  -   S°: 1"_w.str());
    EXPECT_EQ(g.textMatrix(5, 0), "Clé SS non valide remplacée par 30"_w.str());
    const auto& lignes = p.form1.List1.items();
    for (std::string attendu :
         {"CMU type de contrat 89  DOSSIER --> 00002"_w.str(),
          "AME type de contrat 04  DOSSIER --> 00003"_w.str(),
          "Dossier  3 ROUX\tTiers payant  1 Caisse  752 ajouté dans fichier auxiliaires des "
          "caisses renseigner nom et adresse"_w.str()})
        EXPECT_NE(std::find(lignes.begin(), lignes.end(), attendu), lignes.end()) << attendu;
    EXPECT_EQ(p.tables.NombreCaisses, 4);
}

} // namespace

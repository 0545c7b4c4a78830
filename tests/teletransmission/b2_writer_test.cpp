/*
 * Runs the whole B2 writing step on a prepared billing cycle and compares what it leaves on disk,
 * on screen and in the report. A complete run must give a file for both rows of the table, a copy
 * of each, and a list naming them. Refused or declined runs must leave the outputs equal to a
 * snapshot taken beforehand. The last test kills a child process at chosen points to prove the
 * order the writer keeps, files first and the list at the end. Contents are checked against
 * expected files and also against fixed positions in the 128-byte records.
 */
#include "teletransmission/b2_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/text/numbers.h"
#include "teletransmission/b2_cycle_fixture.h"

using namespace pyl;
using namespace pyl::test::b2;
using test::ecrireOctets;
using test::lireOctets;

namespace {

// The final letter follows the row of the table, A for row 1 and B for row 2. The report shows
// these full paths, whereas the list file leaves out "D:\".
const std::string kCheminA = "D:\\TELETRANS\\WPK\\CMP501-A";
const std::string kCheminB = "D:\\TELETRANS\\WPK\\CMP501-B";

// The last line gets its CR LF too, so {"a", ""} gives "a\r\n\r\n".
std::string lignes(std::initializer_list<std::string> l) {
    std::string texte;
    for (const std::string& ligne : l) texte += ligne + "\r\n";
    return texte;
}

// The published facts of the format, by position, independent of the program's layouts.
void verifieFaitsPublics(const std::string& fichier) {
    // Positions count from 1 and both ends are included: zone(e, 83, 85) takes 3 characters from
    // offset 82.
    auto zone = [](std::string_view e, std::size_t debut, std::size_t fin) {
        return std::string(e.substr(debut - 1, fin - debut + 1));
    };
    // The empty text is refused explicitly, because find_first_not_of finds no foreign character
    // in it and would let it pass as digits.
    auto chiffres = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    // A failed ASSERT leaves this helper at once, so the cutting below can rely on whole records.
    ASSERT_EQ(fichier.size() % 128, 0u);
    const std::size_t n = fichier.size() / 128;
    auto record = [&](std::size_t i) { return std::string_view(fichier).substr(i * 128, 128); };
    EXPECT_EQ(zone(record(0), 1, 3), "000");
    EXPECT_EQ(zone(record(0), 83, 85), "128");
    EXPECT_EQ(zone(record(n - 1), 1, 3), "999");
    // The count includes the opening and closing records: a file of 12 records carries 00000012
    // here.
    EXPECT_EQ(zone(record(n - 1), 56, 63), aDroite(std::to_string(n), 8, '0'));

    std::string finess, facture, nir;
    int lots = 0, lignesFacture = 0, type2 = 0, type3 = 0, type5 = 0;
    std::int64_t facture5 = 0, remboursable5 = 0, complementaire5 = 0;
    // The first and last records are checked apart. Inside, finess, facture and nir carry values
    // from a lot header or an invoice down to the records under it, so the checks depend on the
    // order of the records.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::string_view e = record(i);
        switch (e[0]) {
        case '1':
            ++lots;
            finess = zone(e, 2, 10);
            // Counts and sums restart with each lot because a type 6 record totals its own lot
            // only; lots runs on for the closing record.
            type2 = type3 = type5 = 0;
            facture5 = remboursable5 = complementaire5 = 0;
            break;
        case '2':
            EXPECT_EQ(zone(e, 2, 10), finess);
            EXPECT_EQ(zone(e, 11, 11), " ");
            facture = zone(e, 30, 38);
            nir = zone(e, 12, 24);
            EXPECT_TRUE(chiffres(zone(e, 25, 26)));
            EXPECT_TRUE(chiffres(zone(e, 96, 101))) << "birth date";
            ++type2;
            // Restarted for each invoice and not for each lot, as type 5 carries the line count of
            // a single invoice.
            lignesFacture = 0;
            break;
        case '3':
            EXPECT_EQ(zone(e, 2, 10), finess);
            EXPECT_EQ(zone(e, 30, 38), facture);
            EXPECT_EQ(zone(e, 12, 24), nir);
            // These zones must be filled with zeros, not blanks. The range goes into the failure
            // text so that the faulty zone can be found.
            for (auto [debut, fin] : {std::pair{44, 49},
                                      {50, 55},
                                      {76, 82},
                                      {83, 90},
                                      {91, 93},
                                      {94, 101},
                                      {102, 109},
                                      {122, 128}})
                EXPECT_TRUE(chiffres(zone(e, std::size_t(debut), std::size_t(fin))))
                    << debut << "-" << fin;
            ++type3;
            ++lignesFacture;
            break;
        case '5':
            EXPECT_EQ(zone(e, 2, 10), finess);
            EXPECT_EQ(zone(e, 30, 38), facture);
            EXPECT_EQ(valeurNumerique(zone(e, 39, 41)), lignesFacture);
            // A lot may hold several invoices, so the amounts add up until its type 6 record is
            // reached. A lone invoice of 00048250 must come back there as 000048250.
            facture5 += std::int64_t(valeurNumerique(zone(e, 115, 122)));
            remboursable5 += std::int64_t(valeurNumerique(zone(e, 50, 57)));
            complementaire5 += std::int64_t(valeurNumerique(zone(e, 82, 89)));
            ++type5;
            break;
        case '6':
            // This span covers the counts, the amounts and the lot number; the lot number is only
            // required to be digits.
            EXPECT_TRUE(chiffres(zone(e, 11, 54)));
            EXPECT_EQ(valeurNumerique(zone(e, 11, 13)), type2);
            EXPECT_EQ(valeurNumerique(zone(e, 14, 17)), type3);
            EXPECT_EQ(valeurNumerique(zone(e, 18, 21)), type2);
            EXPECT_EQ(valeurNumerique(zone(e, 22, 24)), type5);
            EXPECT_EQ(valeurNumerique(zone(e, 25, 33)), facture5);
            EXPECT_EQ(valeurNumerique(zone(e, 34, 42)), remboursable5);
            EXPECT_EQ(valeurNumerique(zone(e, 43, 51)), complementaire5);
            break;
        default:
            ADD_FAILURE() << "record " << i + 1 << " of type " << e[0];
        }
    }
    EXPECT_EQ(zone(record(n - 1), 83, 85), aDroite(std::to_string(lots), 3, '0'));
}

const std::string kSeulementFJInconnu =
    "Réponse \"Seulement FJ\" de la pré-facturation du cycle 501 inconnue : NON retenu"_w;

TEST(EcrireFichiersB2, writesEachRowsFileItsCopyAndTheListWithTheReport) {
    Cycle f;
    Programme& p = f.preparer();
    // Files of an earlier run are replaced whole.
    fs::create_directories(f.b2('A').parent_path());
    // The old content is 2044 bytes against 1536 for the new file, so overwriting in place without
    // truncation would leave a tail of 508 bytes and fail the comparison.
    ecrireOctets(f.b2('A'),
                 "ancien fichier A, plus long que le nouveau ?" + std::string(2000, 'x'));
    EcrireFichiersB2(p);
    f.ui.verifierTermine();

    const std::string a = fichierLigne1(), b = fichierLigne2();
    EXPECT_EQ(lireOctets(f.b2('A')), a);
    EXPECT_EQ(lireOctets(f.b2('B')), b);
    EXPECT_EQ(lireOctets(f.copie("750123456", 'A')), a);
    EXPECT_EQ(lireOctets(f.copie("750987654", 'B')), b);
    for (const char* d : {"750123456", "750987654"})
        EXPECT_TRUE(fs::is_directory(f.lecteurD() / "ZANTREK" / d / "RSP" / "MSG")) << d;
    EXPECT_EQ(lireOctets(f.facture('F')), entreeF("TELETRANS\\WPK\\CMP501-A", "1 ") +
                                              entreeF("TELETRANS\\WPK\\CMP501-B", "2 "));
    for (const std::string& fichier : {a, b}) {
        // The two checks read the file differently: the first is given the program's layouts, the
        // second uses its own positions, so a fault in the layouts can still show.
        verifieTotaux(p.champsB2, lireOctets(fichier == a ? f.b2('A') : f.b2('B')));
        verifieFaitsPublics(lireOctets(fichier == a ? f.b2('A') : f.b2('B')));
    }

    const std::string tirets(50, '-');
    // The report opens with the unknown answer because no pre-billing file was saved in this test.
    // Then comes one block for each file, closed by 50 dashes, and last the count and names of the
    // files.
    EXPECT_EQ(versUtf8(p.form1.Text1.text()),
              versUtf8(lignes({kSeulementFJInconnu,
                               "Contrôle "_w + kCheminA,
                               "Lot numéro  7"_w,
                               "Montant total facturé  48250"_w,
                               "Montant remboursable caisse  45600",
                               "Montant mutuelle  250",
                               "",
                               "Lot numéro  8"_w,
                               "Montant total facturé  1000"_w,
                               "Montant remboursable caisse  800",
                               "Montant mutuelle  0",
                               "",
                               tirets,
                               "Contrôle "_w + kCheminB,
                               "Lot numéro  3"_w,
                               "Montant total facturé  48250"_w,
                               "Montant remboursable caisse  45600",
                               "Montant mutuelle  250",
                               "",
                               tirets,
                               " 2  Fichiers de télétransmissions "_w,
                               kCheminA,
                               kCheminB})));
    // 12 is the screen state after a completed run; the refused runs below stay at 11.
    EXPECT_EQ(p.EtatEcran, 12);
    EXPECT_EQ(p.NumeroCycle, "501");
    EXPECT_FALSE(p.form1.Bar1.visible());
    EXPECT_FALSE(p.ui.hourglass());

    const Grid& liste = p.form1.grille5.grid();
    // One heading row and three invoices, so grid row 2 shows the invoice at index 1 of
    // facturesCycle().
    ASSERT_EQ(liste.rows(), 4);
    EXPECT_EQ(liste.textMatrix(2, 2), "2");
    EXPECT_EQ(liste.textMatrix(2, 3), "3");
    EXPECT_EQ(liste.textMatrix(2, 4), "5010002");
    EXPECT_EQ(liste.textMatrix(2, 6), facturesCycle()[1]);
    EXPECT_EQ(liste.textMatrix(3, 7), "DUPONT JEAN");
}

TEST(EcrireFichiersB2, takesTheDailyFeeOnlyAnswerOfTheCyclesPreBilling) {
    Cycle f;
    Programme& p = f.preparer();
    // The saved answers of "file95-3": dialog row 4 the cycle, row 19 "Seulement FJ".
    std::vector<std::string> reponses(25);
    reponses[4] = "501";
    reponses[19] = "oui";
    fs::create_directories(f.centre.dossierBasic());
    // The saved file holds the number of answers on 5 characters, then the length on 3 and the
    // text of each. Empty answers still store their length, which keeps the later ones at their
    // own row.
    ecrireOctets(f.centre.dossierBasic() / "file95-3.CMP", [&] {
        std::string octets = aDroite(std::to_string(reponses.size()), 5);
        for (const std::string& r : reponses) octets += aDroite(std::to_string(r.size()), 3) + r;
        return octets;
    }());
    EcrireFichiersB2(p);
    f.ui.verifierTermine();
    const std::string b2 = lireOctets(f.b2('A'));
    ASSERT_EQ(b2.size(), 12u * 128);
    // Record 3, counted from 0, is the first act line, after the file, lot and invoice records.
    // Offset 55 holds the act code and offset 75 the unit price, where the fee's 2000 must stand.
    EXPECT_EQ(b2.substr(3 * 128 + 55, 5), "FJC  ");
    EXPECT_EQ(b2.substr(3 * 128 + 75, 7), "0002000");
    EXPECT_EQ(b2.substr(5 * 128 + 73, 8), "00000250"); // TOT PART ASS takes TROC-1
    EXPECT_EQ(p.form1.Text1.text().find("Seulement FJ"), std::string::npos);
}

TEST(EcrireFichiersB2, aRefusedRunLeavesTheOutboxTheB2FoldersAndTheListAsTheyWere) {
    const std::string nomRefuse = "Valeur refusée pour "_w;
    // Each case puts one fault into a table that is otherwise good. Several faults are in row 2
    // while row 1 is sound, so checking a row only when its file is due would already have
    // replaced file A.
    struct Cas {
        const char* quoi;
        std::function<void(Programme&)> preparer;
        // For 3819 the text shows 0000003819381, which has 13 digits. The path
        // PROGRAMME-TRANSMIS\WPK\CMP501-B counts 18 + 5 + 8 = 31 characters, one above the limit.
        std::string message;
    } cas[] = {
        {"a FINESS of 8 digits in row 2",
         [](Programme& p) { p.TableTeletrans.lignes[1][0] = "75098765"; },
         "Erreur numéro finess dans fiche signalétique-télétransmission "_w},
        {"a destination number of 13",
         [](Programme& p) { p.TableTeletrans.lignes[0][15] = "3819"; },
         "Erreur dans n° de destinataire\r\nNewNumDest = 0000003819381"_w},
        {"37 rows, an invoice on the last",
         [](Programme& p) {
             // Having 37 rows is not enough for this refusal; an invoice must also point to the
             // last one, which the loop below arranges in the invoice file.
             while (p.TableTeletrans.lignes.size() < 37)
                 p.TableTeletrans.lignes.push_back(ligneTeletrans("750123456"));
         },
         "Ligne de télétransmission 37 : pas de lettre de fichier B2 au-delà de 36 lignes"_w},
        {"a FAC-F path of 31",
         [](Programme& p) { p.TableTeletrans.lignes[1][16] = "PROGRAMME-TRANSMIS"; },
         "Chemin du fichier B2 trop long (30 caractères au plus) : "
         "PROGRAMME-TRANSMIS\\WPK\\CMP501-B"_w},
        {"field 16 holding ..", [](Programme& p) { p.TableTeletrans.lignes[0][16] = ".."; },
         nomRefuse + "le dossier du programme de transmission : \"..\"" +
             "\r\nSeuls les lettres, les chiffres, - et _ sont admis ; rien n'a été créé."_w},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Cycle f;
        Programme& p = f.preparer();
        if (std::string_view(c.quoi).starts_with("37")) {
            std::vector<std::string> factures = facturesCycle();
            // Offset 49 holds the row number on 3 characters, so the second invoice moves to row
            // 37 and the length of the record stays the same.
            factures[1].replace(49, 3, "37 ");
            ecrireOctets(f.facture('B'), factures[0] + factures[1] + factures[2]);
        }
        fs::create_directories(f.b2('A').parent_path());
        fs::create_directories(f.copie("750123456", 'A').parent_path());
        ecrireOctets(f.b2('A'), "ancien A");
        ecrireOctets(f.copie("750123456", 'A'), "ancienne copie A");
        ecrireOctets(f.facture('F'), entreeF("TELETRANS\\WPK\\CMP501-A", "1 "));
        // Taken once the old files are in place, so equality afterwards proves that nothing was
        // replaced and nothing was added.
        const auto avant = f.sorties();
        c.preparer(p);
        f.ui.message(c.message);
        EcrireFichiersB2(p);
        f.ui.verifierTermine();
        EXPECT_EQ(f.sorties(), avant);
        EXPECT_EQ(p.EtatEcran, 11);
    }
}

TEST(EcrireFichiersB2, aLockHeldElsewhereOrAnUnconfirmedMarkedCycleWritesNothing) {
    {
        Cycle f;
        Programme& p = f.preparer();
        // The two lines of the file supply the station and the hour quoted in the message; the
        // lock itself belongs to autre, which lives to the end of the block.
        ecrireOctets(f.donnees() / "verroufac.CMP", "POSTE03\r\n09:07\r\n");
        test::VerrouAutrePoste autre(f.donnees() / "verroufac.CMP");
        const auto avant = f.sorties();
        f.ui.message("Une opération de facturation est en cours sur le poste POSTE03 depuis "
                     "09:07\r\nRéessayez quand elle sera terminée."_w)
            .titre("FACTURATION");
        EcrireFichiersB2(p);
        f.ui.verifierTermine();
        EXPECT_EQ(f.sorties(), avant);
        EXPECT_EQ(p.EtatEcran, 11);
    }
    {
        Cycle f;
        Programme& p = f.preparer();
        // The leading M makes the cycle count as marked, so the writer asks before going on, and
        // "non" ends the run before any output.
        ecrireOctets(f.donnees() / "guidefac.CMP", "M" + std::string(255, ' '));
        f.ui.message("Cycle-repère 501 déjà marqué"_w);
        f.ui.saisie("Confirmez par OUI ou NON  la suite de l'opération").tape("non");
        EcrireFichiersB2(p);
        f.ui.verifierTermine();
        EXPECT_TRUE(f.sorties().empty());
        EXPECT_EQ(p.EtatEcran, 11);
    }
}

// A child process runs the writer and is killed (SIGKILL) at a moment of the writing: after
// its n-th file written or renamed, or after a delay. Each B2 file, copy and the list are then
// either as before or complete, the list new only once everything else is, and a run again
// completes the set.
TEST(EcrireFichiersB2, aRunKilledWhileWritingLeavesEachFileAsBeforeOrCompleteAndARerunCompletes) {
    // Seeds 1 to 7 stop the child after that many steps, one run for each step. Seeds 8 to 10 set
    // pas to 0 and use a pause below 20 ms, which can also fall in the middle of a step. A seed
    // gives the same pause each time.
    for (unsigned graine = 1; graine <= 10; ++graine) {
        SCOPED_TRACE(graine);
        Cycle f;
        Programme& p = f.preparer();
        fs::create_directories(f.b2('A').parent_path());
        fs::create_directories(f.copie("750123456", 'A').parent_path());
        ecrireOctets(f.b2('A'), "ancien A");
        ecrireOctets(f.copie("750123456", 'A'), "ancienne copie A");
        ecrireOctets(f.facture('F'), "ancienne liste");
        // b2B and copieB have no entry because they do not exist beforehand; for them "as before"
        // means absent.
        const std::map<std::string, std::string> anciens = {
            {"b2A", "ancien A"}, {"copieA", "ancienne copie A"}, {"F", "ancienne liste"}};
        const std::map<std::string, std::string> nouveaux = {
            {"b2A", fichierLigne1()},
            {"b2B", fichierLigne2()},
            {"copieA", fichierLigne1()},
            {"copieB", fichierLigne2()},
            {"F", entreeF("TELETRANS\\WPK\\CMP501-A", "1 ") +
                      entreeF("TELETRANS\\WPK\\CMP501-B", "2 ")}};
        // Seven files are written or renamed: two B2 files, their renames, two copies, the list.
        std::mt19937 hasard(graine);
        const int pas = graine <= 7 ? int(graine) : 0;
        const auto delai = std::chrono::microseconds(hasard() % 20000);

        const pid_t enfant = ::fork();
        // The child has its own copy of memory but shares the files. It leaves through _exit so
        // that the fixture's destructors and the test runner do not run a second time, and the
        // alarm ends it if it hangs.
        if (enfant == 0) {
            ::alarm(20);
            int fait = 0;
            EcrireFichiersB2(p, [&] {
                if (++fait == pas) ::raise(SIGKILL);
            });
            ::_exit(0);
        }
        // The child may have finished before the signal is sent. It has not been waited for yet,
        // so its process number cannot have been reused and the kill is harmless.
        if (pas == 0) {
            std::this_thread::sleep_for(delai);
            ::kill(enfant, SIGKILL);
        }
        int etat = 0;
        // The wait must come before the files are read, otherwise the child could still be
        // changing them.
        ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
        // A child that counted fewer than pas steps would exit normally and fail here, so seed 7
        // also proves that there are at least seven steps. With a pause, either ending is
        // accepted.
        if (pas != 0) {
            ASSERT_TRUE(WIFSIGNALED(etat) && WTERMSIG(etat) == SIGKILL);
        }

        const std::map<std::string, fs::path> fichiers = {{"b2A", f.b2('A')},
                                                          {"b2B", f.b2('B')},
                                                          {"copieA", f.copie("750123456", 'A')},
                                                          {"copieB", f.copie("750987654", 'B')},
                                                          {"F", f.facture('F')}};
        // Capitals sort first, so the map gives "F" before "b2A" and the list is examined ahead of
        // its files. The two flags can therefore be compared only after the loop.
        bool toutNouveau = true, listeNouvelle = false;
        for (const auto& [nom, chemin] : fichiers) {
            const bool present = fs::exists(chemin);
            const std::string octets = present ? lireOctets(chemin) : std::string();
            const bool nouveau = present && octets == nouveaux.at(nom);
            const bool ancien =
                anciens.contains(nom) ? present && octets == anciens.at(nom) : !present;
            EXPECT_TRUE(nouveau || ancien) << nom;
            if (nom == "F")
                listeNouvelle = nouveau;
            else
                toutNouveau = toutNouveau && nouveau;
        }
        if (listeNouvelle) {
            EXPECT_TRUE(toutNouveau) << "the list came before its files";
        }

        // The parent's program has not run the writer yet, as the child worked on a copy. The
        // rerun thus starts from the prepared state and meets whatever the killed run left on
        // disk.
        EcrireFichiersB2(p);
        for (const auto& [nom, chemin] : fichiers)
            EXPECT_EQ(lireOctets(chemin), nouveaux.at(nom)) << nom;
    }
}

} // namespace

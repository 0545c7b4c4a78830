// Saving a fund into the fund file newadr that another workstation may have rewritten: the
// existing file is the input. The fund joins it once, the file never holds more funds than its
// loader accepts, and a fund already there leaves the file as it was.
#include "records/fund_table_update.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/numbers.h"

namespace {

pyl::AdresseCaisse caisse(std::string regime, std::string numero, std::string nom) {
    pyl::AdresseCaisse c;
    c.champ[2] = std::move(regime);
    c.champ[3] = std::move(numero);
    c.champ[4] = std::move(nom);
    return c;
}

const pyl::TablesCentre& tables() {
    static const pyl::TablesCentre t = [] {
        pyl::TablesCentre t;
        t.TableCaisses.push_back(caisse("1", "381", "CPAM NORD"));
        t.TableCaisses.push_back(caisse("2", "12", "MSA"));
        t.NombreCaisses = 2;
        return t;
    }();
    return t;
}

std::string lire() {
    std::ifstream in(pyl::fuzz::lecteurD() / "VBDEMQBT/tables/NEWADR.QBT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const pyl::ContexteConnexion connexion{.CheminDonnees = "D:\\VBDEMQBT",
                                                  .ExtensionTables = "QBT"};
    static const pyl::AdresseCaisse nouvelle = caisse("9", "999", "CAISSE AJOUTEE");
    auto contenu = pyl::fuzz::texte(data, size);
    pyl::fuzz::ecrire("VBDEMQBT/tables/NEWADR.QBT", contenu);

    pyl::EnregistrementCaisse resultat;
    try {
        resultat = pyl::enregistreCaisseAjoutee(connexion, tables(), nouvelle);
    } catch (const pyl::FileError&) {
        __builtin_trap(); // the folder is there and nobody else holds the file
    }
    std::string apres = lire();
    if (resultat != pyl::EnregistrementCaisse::Ajoutee) {
        if (apres != contenu) __builtin_trap();
        return 0;
    }
    pyl::Grid g;
    pyl::loadTabText(g, apres);
    int fois = 0;
    for (int r = 1; r < g.rows(); ++r)
        fois += g.cols() > 2 && pyl::valeurNumerique(g.textMatrix(r, 1)) == 9 &&
                pyl::valeurNumerique(g.textMatrix(r, 2)) == 999;
    if (fois != 1 || g.rows() - 1 > pyl::kMaxCaisses) __builtin_trap();

    // Saved again, it is there: nothing changes.
    if (pyl::enregistreCaisseAjoutee(connexion, tables(), nouvelle) !=
            pyl::EnregistrementCaisse::DejaPresente ||
        lire() != apres)
        __builtin_trap();
    return 0;
}

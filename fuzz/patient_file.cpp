// Patient files ZDO<n>: the read phase and every decoder, over a file of drive D.
#include "records/patient_file.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

namespace {

// Every tag takes exactly kLargeurEtiquette characters, blanks added or excess cut, so tag number
// i starts at i * kLargeurEtiquette in the mask.
std::string masque(std::initializer_list<std::string_view> tags) {
    std::string m;
    for (auto t : tags) {
        std::string tag(t);
        tag.resize(pyl::kLargeurEtiquette, ' ');
        m += tag;
    }
    return m;
}

// Built once and shared by all inputs. The four strings fill the members of MasquesDossier by
// position, so their order here must follow its declaration.
const pyl::MasquesDossier& masques() {
    static const pyl::MasquesDossier m{
        masque({"NOM1", "PRE1", "DAT1", "DAT2", "DAT3", "ADR1", "NUM1", "RAN1"}),
        masque({"ARR1", "ARR2"}),
        masque({"PER1", "CPT1"}),
        masque({"NOM2", "NSS1", "CLE1", "CAI1", "DAT4", "DAT5", "TPA1", "TAU1", "DAT22", "PC32"}),
    };
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const pyl::ContexteConnexion connexion{.CheminDonnees = "D:\\VBDEMQBT",
                                                  .ExtensionCible = "CMP"};
    auto contenu = pyl::fuzz::texte(data, size);
    pyl::fuzz::ecrire("VBDEMQBT/dossier0/R23/ZDO00123.CMP", contenu);
    // The handler does nothing, so a lock warning neither stops nor delays the run.
    pyl::AvertissementVerrou avertir = [](const pyl::FileError&) {};
    try {
        pyl::lecture(connexion, masques(), "00123", pyl::kSegmentCouverture, avertir);
    } catch (const pyl::ErreurDossier&) {
    }
    // A second try block, so that a file refused by lecture still goes through the separate read
    // and decoders below.
    try {
        auto lu = pyl::lireSegmentsDossier("D:\\VBDEMQBT\\dossier0\\R23\\ZDO00123.CMP",
                                           pyl::kSegmentCouverture, avertir);
        std::vector<std::string> anomalies;
        // The identity is decoded first because its element 1 is an argument of the coverage
        // decoder. Both work on the segments of one read, and anomalies gathers the remarks of the
        // two coverage calls.
        auto fiche =
            pyl::decoderIdentitePrefacturation(lu.texteDuType(pyl::kSegmentIdentite), masques());
        pyl::decoderCouverturePrefacturation(lu.texteDuType(pyl::kSegmentCouverture), masques(),
                                             "00123", fiche[1], anomalies);
        // The input as one segment, whatever the file around it would be.
        pyl::decoderCouverturePrefacturation(contenu, masques(), "00123", "", anomalies);
    } catch (const pyl::ErreurDossier&) {
    } catch (const pyl::FileError&) {
    }
    return 0;
}

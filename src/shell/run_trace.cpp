#include "shell/run_trace.h"

#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/files/lock_retry.h"
#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace pyl {

namespace {

constexpr std::size_t kLongueurNom = 12;
constexpr std::size_t kLongueurEntete = 8;
constexpr std::size_t kLongueurFin = 40;

} // namespace

std::string MarqueDebutLancement(std::string_view nomProgramme) {
    return aGauche(nomProgramme, kLongueurNom) + jjmmaaaahhmm(horloge().maintenant());
}

void EcritTraceLancement(const std::filesystem::path& dossierProgramme,
                         std::string_view numeroPoste, std::string_view marqueLancement) {
    // One reading of the clock: the year of the file and the end field agree at midnight.
    Horodatage fin = horloge().maintenant();
    std::string finLancement = aGauche(jjmmaaaahhmm(fin), kLongueurFin);
    auto fichier = dossierProgramme / nomHote("tracelog" + std::to_string(fin.date.annee));
    std::string chemin = nomDepuisHote(fichier.string());
    std::string enregistrement = std::string(marqueLancement) + finLancement;

    // No one is there to answer a lock message at the quit: another workstation's append
    // takes a moment, so wait a little between tries.
    reessayerSiVerrouille(
        [&] {
            OpenFile trace(chemin, Acces::LectureEcriture, Partage::Exclusif,
                           Ouverture::CreerSiAbsent);
            if (trace.longueur() == 0)
                trace.ecrire(1,
                             aGauche("Poste" + std::string(numeroPoste) + "  ", kLongueurEntete));
            trace.ecrire(trace.longueur() + 1, enregistrement);
            trace.fermer();
        },
        [](const FileError&) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
}

std::string RemplaceChaine(std::string_view texte, std::string_view motif,
                           std::string_view remplacement) {
    std::string copie(texte);
    std::size_t largeur = std::min(motif.size(), remplacement.size());
    if (largeur == 0) return copie;
    for (std::size_t p = copie.find(motif); p != std::string::npos;
         p = copie.find(motif, p + largeur))
        copie.replace(p, largeur, remplacement.substr(0, largeur));
    return copie;
}

} // namespace pyl

/*
 * Keeps an INI text as a list of lines, each with its own line end, so that writing it back
 * reproduces whatever was not edited. Nothing is indexed: lireLigne classifies a line each time
 * entrees() or definir() passes over it. Edits stay in memory until enregistrer() joins the lines
 * and replaces the file.
 */
#include "platform/files/ini_file.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <stdexcept>

namespace pyl {

namespace {

std::string_view rogner(std::string_view s) {
    auto debut = s.find_first_not_of(" \t");
    if (debut == std::string_view::npos) return {};
    auto fin = s.find_last_not_of(" \t");
    return s.substr(debut, fin - debut + 1);
}

bool memeNom(std::string_view a, std::string_view b) {
    return majuscules(a) == majuscules(b);
}

// What one line is: a section header, a key line, or nothing to read (blank, comment, other).
struct Lecture {
    enum Genre { Rien, Section, Cle } genre = Rien;
    std::string_view nom;
    std::string_view valeur;
};

// The returned views point into the given line, so they hold only while that text is unchanged. A
// header without "]" and a line without "=" count as nothing to read. Only the first "="
// separates: "a = b=c" gives the key "a" and the value "b=c".
Lecture lireLigne(std::string_view ligne) {
    auto t = rogner(ligne);
    if (t.empty() || t.front() == ';') return {};
    if (t.front() == '[') {
        auto fin = t.find(']');
        if (fin == std::string_view::npos) return {};
        return {Lecture::Section, rogner(t.substr(1, fin - 1)), {}};
    }
    auto egal = t.find('=');
    if (egal == std::string_view::npos) return {};
    return {Lecture::Cle, rogner(t.substr(0, egal)), rogner(t.substr(egal + 1))};
}

// A "=" inside a key would be read back as the end of its name, and a line end would split the
// entry in two. definir() checks its names before it changes any line.
void verifierNom(std::string_view nom) {
    if (rogner(nom).empty() || nom.find_first_of("=[]\r\n") != std::string_view::npos)
        throw std::invalid_argument("bad INI name: " + std::string(nom));
}

} // namespace

// "a\r\nb" becomes the line "a" ending in CR LF and the line "b" with an empty end. A CR that no
// LF follows stays in the text.
IniFile::IniFile(std::string_view texte) {
    while (!texte.empty()) {
        auto fin = texte.find('\n');
        if (fin == std::string_view::npos) {
            lignes_.push_back({std::string(texte), ""});
            break;
        }
        bool cr = fin > 0 && texte[fin - 1] == '\r';
        lignes_.push_back({std::string(texte.substr(0, cr ? fin - 1 : fin)), cr ? "\r\n" : "\n"});
        texte.remove_prefix(fin + 1);
    }
}

IniFile IniFile::lire(const std::filesystem::path& fichier) {
    return IniFile(lireFichierHote(fichier));
}

IniFile IniFile::lireSiPresent(const std::filesystem::path& fichier) {
    std::error_code ec;
    if (!std::filesystem::exists(fichier, ec)) return IniFile();
    return lire(fichier);
}

std::optional<std::string> IniFile::valeur(std::string_view section, std::string_view cle) const {
    // Going through entrees() applies the rule for repeated sections and keys here too.
    for (const auto& [nom, valeur] : entrees(section))
        if (memeNom(nom, cle)) return valeur;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniFile::entrees(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> r;
    bool dedans = false, vue = false;
    for (const auto& ligne : lignes_) {
        auto l = lireLigne(ligne.texte);
        if (l.genre == Lecture::Section) {
            // The next header ends the search, even one that repeats the section's name, so a
            // second block of that name is never merged in.
            if (dedans) break;
            dedans = !vue && memeNom(l.nom, section);
            vue = vue || dedans;
        } else if (l.genre == Lecture::Cle && dedans) {
            bool dejaVue = false;
            for (const auto& e : r) dejaVue = dejaVue || memeNom(e.first, l.nom);
            if (!dejaVue) r.emplace_back(l.nom, l.valeur);
        }
    }
    return r;
}

// The first line end found sets the style for added lines; a text without any gets LF.
std::string IniFile::finDeLigne() const {
    for (const auto& l : lignes_)
        if (!l.fin.empty()) return l.fin;
    return "\n";
}

void IniFile::definir(std::string_view section, std::string_view cle, std::string_view valeur) {
    verifierNom(section);
    verifierNom(cle);
    if (valeur.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("INI value with a line end");
    std::string nouvelle = std::string(rogner(cle)) + "=" + std::string(rogner(valeur));

    bool trouvee = false;
    // Index just behind the section's last non-blank line. With "[A]", "x=1", "" and "[B]" it ends
    // at 2, so a new key of A goes before the blank line that separates the sections.
    std::size_t apresDernier = 0;
    for (std::size_t i = 0; i < lignes_.size(); ++i) {
        auto l = lireLigne(lignes_[i].texte);
        if (!trouvee) {
            if (l.genre == Lecture::Section && memeNom(l.nom, section)) {
                trouvee = true;
                apresDernier = i + 1;
            }
            continue;
        }
        if (l.genre == Lecture::Section) break;
        if (l.genre == Lecture::Cle && memeNom(l.nom, cle)) {
            // Only the value changes: the key as the file spells it and the spacing stay.
            auto& t = lignes_[i].texte;
            // With "Port = 80" the value starts at index 7, so "Port = " is kept and the new value
            // follows. When nothing stands after the "=", the search gives npos and min() keeps
            // the whole line.
            auto debutValeur = t.find_first_not_of(" \t", t.find('=') + 1);
            t = t.substr(0, std::min(debutValeur, t.size())) + std::string(rogner(valeur));
            return;
        }
        if (!rogner(lignes_[i].texte).empty()) apresDernier = i + 1;
    }

    std::string fin = finDeLigne();
    // A last line without an end would run together with an entry added behind it, so it gets one
    // first.
    if (!lignes_.empty() && lignes_.back().fin.empty()) lignes_.back().fin = fin;
    if (!trouvee) {
        lignes_.push_back({"[" + std::string(rogner(section)) + "]", fin});
        lignes_.push_back({nouvelle, fin});
        return;
    }
    lignes_.insert(lignes_.begin() + std::ptrdiff_t(apresDernier), Ligne{nouvelle, fin});
}

std::string IniFile::texte() const {
    std::string r;
    for (const auto& l : lignes_) r += l.texte + l.fin;
    return r;
}

void IniFile::enregistrer(const std::filesystem::path& fichier) const {
    remplacerFichierHote(fichier, texte());
}

} // namespace pyl

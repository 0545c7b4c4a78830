/*
 * Turns the text of a scenario into a list of steps, or throws ErreurScript at the first line it
 * can't read, so no partial list comes back. lireScript cuts the text into lines, converts each to
 * Windows-1252 and has decouper split it into words that remember whether they were quoted.
 * lireEtape takes those words in order through a Lecteur, whose position only moves forward, and
 * fills one Etape; the first word decides what must follow. Words left over are an error, so each
 * branch has to consume all that it accepts.
 */
#include "scenario/scenario_script.h"

#include <charconv>
#include <map>

#include "platform/text/windows1252.h"

namespace pyl::scenario {

namespace {

// Once the quotes are stripped, only cite tells the text "cancel" from the bare word cancel.
struct Mot {
    std::string texte;
    bool cite = false;
};

// Blank and comment-only lines give an empty vector, which lireScript takes as no step. A quote
// also ends a bare word, so a"b" gives two words, a and the quoted b, with no blank between them.
std::vector<Mot> decouper(std::string_view l, int ligne) {
    std::vector<Mot> mots;
    std::size_t i = 0;
    while (i < l.size()) {
        char c = l[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Mot m{"", true};
            ++i;
            for (;;) {
                if (i >= l.size()) throw ErreurScript(ligne, "texte sans guillemet de fin");
                char d = l[i++];
                if (d == '"') break;
                // A backslash needs its next character to be judged: \r gives one carriage return,
                // while for \b the backslash is added as itself and b is read on the next turn.
                // The index moves past e only when the pair is an escape.
                if (d == '\\' && i < l.size()) {
                    char e = l[i];
                    char v = e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    if (e == 'r' || e == 'n' || e == 't' || e == '"' || e == '\\') {
                        m.texte += v;
                        ++i;
                        continue;
                    }
                }
                m.texte += d;
            }
            mots.push_back(std::move(m));
        } else {
            // A bare word runs to a blank, a carriage return or a quote. Its backslashes are kept
            // as they are, and a # in the middle stays part of it.
            std::size_t fin = l.find_first_of(" \t\r\"", i);
            if (fin == std::string_view::npos) fin = l.size();
            mots.push_back(Mot{std::string(l.substr(i, fin - i)), false});
            i = fin;
        }
    }
    return mots;
}

// The whole word has to be a decimal integer: from_chars takes a leading minus but no plus or
// blank, and 12a, an empty word or a value too big for long long all give nullopt.
std::optional<long long> nombre(std::string_view t) {
    long long v = 0;
    auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (erreur != std::errc() || fin != t.data() + t.size()) return std::nullopt;
    return v;
}

const std::map<std::string, GenreEtape>& genres() {
    static const std::map<std::string, GenreEtape> g = {
        {"start", GenreEtape::Start},
        {"click", GenreEtape::Click},
        {"dblclick", GenreEtape::DblClick},
        {"press", GenreEtape::Press},
        {"hover", GenreEtape::Hover},
        {"type", GenreEtape::Type},
        {"key", GenreEtape::Key},
        {"select", GenreEtape::Select},
        {"cell", GenreEtape::Cell},
        {"answer", GenreEtape::AnswerMessage},
        {"expect-modal", GenreEtape::ExpectModal},
        {"wait", GenreEtape::Wait},
        {"dump", GenreEtape::Dump},
        {"dump-grid", GenreEtape::DumpGrid},
        {"dump-printing", GenreEtape::DumpPrinting},
        {"dump-file", GenreEtape::DumpFile},
        {"clock", GenreEtape::Clock},
        {"questionnaire", GenreEtape::Questionnaire},
        {"from", GenreEtape::From},
    };
    return g;
}

// Names are tried first, in any case, then F1 to F12, then a plain code from 1 to 255. F2 gives
// KeyF1 + 2 - 1; F13 falls through to the number test, which refuses it because of its letter.
std::optional<int> codeTouche(std::string_view nom) {
    static const std::map<std::string, int> noms = {
        {"ENTER", KeyReturn},  {"ESCAPE", KeyEscape}, {"BACK", KeyBack}, {"TAB", KeyTab},
        {"DELETE", KeyDelete}, {"UP", KeyUp},         {"DOWN", KeyDown}, {"LEFT", KeyLeft},
        {"RIGHT", KeyRight},   {"HOME", KeyHome},     {"END", KeyEnd},
    };
    std::string n = majuscules(nom);
    if (auto k = noms.find(n); k != noms.end()) return k->second;
    if (n.size() >= 2 && n[0] == 'F')
        if (auto f = nombre(std::string_view(n).substr(1)); f && *f >= 1 && *f <= 12)
            return int(KeyF1 + *f - 1);
    if (auto v = nombre(n); v && *v > 0 && *v < 256) return int(*v);
    return std::nullopt;
}

std::optional<MsgBoxResult> boutonNomme(std::string_view nom) {
    using R = MsgBoxResult;
    for (R r : {R::OK, R::Cancel, R::Abort, R::Retry, R::Ignore, R::Yes, R::No})
        if (majuscules(resultName(r)) == majuscules(nom)) return r;
    return std::nullopt;
}

// Reads the words of one line in order. The vector is not changed after construction, so the
// references suivant returns stay valid while the Lecteur lives, even after later words are read.
class Lecteur {
  public:
    Lecteur(std::vector<Mot> mots, int ligne) : mots_(std::move(mots)), ligne_(ligne) {}

    [[noreturn]] void erreur(const std::string& message) const {
        throw ErreurScript(ligne_, message);
    }
    bool reste() const { return i_ < mots_.size(); }
    const Mot& suivant(std::string_view quoi) {
        if (!reste()) erreur("il manque " + std::string(quoi));
        return mots_[i_++];
    }
    std::string mot(std::string_view quoi) {
        const Mot& m = suivant(quoi);
        if (m.cite) erreur("attendu : " + std::string(quoi) + ", pas un texte");
        return m.texte;
    }
    std::string texte(std::string_view quoi) {
        const Mot& m = suivant(quoi);
        if (!m.cite) erreur("attendu : " + std::string(quoi) + " entre guillemets");
        return m.texte;
    }
    long long entier(std::string_view quoi) {
        std::string m = mot(quoi);
        auto v = nombre(m);
        if (!v) erreur("attendu : " + std::string(quoi) + " (un nombre), pas " + m);
        return *v;
    }
    void fleche() {
        if (mot("->") != "->") erreur("attendu : ->");
    }
    void fin() {
        if (reste()) erreur("mot de trop : " + mots_[i_].texte);
    }
    // FORM CONTROL or FORM CONTROL(i)
    void controle(Etape& e) {
        e.fenetre = mot("le nom de la fenêtre"_w);
        std::string c = mot("le nom du contrôle"_w);
        // For Option1(2), p is 7 and the word has 10 characters, so substr(8, 1) is 2: the index
        // becomes 2 and the name is cut back to Option1. With no closing parenthesis at the end,
        // or nothing between the two, i is empty and the line is refused.
        if (auto p = c.find('('); p != std::string::npos) {
            auto i = c.back() == ')' ? nombre(std::string_view(c).substr(p + 1, c.size() - p - 2))
                                     : std::nullopt;
            if (!i || *i < 0) erreur("indice de contrôle illisible : "_w + c);
            e.indice = int(*i);
            c.resize(p);
        }
        e.controle = c;
    }

  private:
    std::vector<Mot> mots_;
    std::size_t i_ = 0;
    int ligne_;
};

// "dd/mm/yyyy hh:mm" or "dd/mm/yyyy hh:mm:ss", a real date and time.
Horodatage instantLu(const Lecteur& l, std::string_view t) {
    // Gives -1 for a part that is missing or not a number, which the checks below refuse. The
    // length is tested first because substr throws when it starts past the end.
    auto partie = [&](std::size_t debut, std::size_t n) {
        auto v = debut + n <= t.size() ? nombre(t.substr(debut, n)) : std::nullopt;
        return v ? int(*v) : -1;
    };
    // The length test comes first so that t[2] to t[16] are read only where they exist: 16
    // characters without seconds, 19 with them.
    bool forme = (t.size() == 16 || t.size() == 19) && t[2] == '/' && t[5] == '/' && t[10] == ' ' &&
                 t[13] == ':' && (t.size() == 16 || t[16] == ':');
    Horodatage h{{partie(6, 4), partie(3, 2), partie(0, 2)},
                 partie(11, 2),
                 partie(14, 2),
                 t.size() == 19 ? partie(17, 2) : 0};
    if (!forme || !estValide(h.date) || h.heure < 0 || h.heure > 23 || h.minute < 0 ||
        h.minute > 59 || h.seconde < 0 || h.seconde > 59)
        l.erreur("date et heure illisibles (jj/mm/aaaa hh:mm[:ss]) : " + std::string(t));
    return h;
}

// Optional words that are left out keep the defaults of Etape: left button, OK, a plain click on
// the cell, shift 0.
Etape lireEtape(std::vector<Mot> mots, int ligne) {
    Lecteur l(std::move(mots), ligne);
    Etape e;
    e.ligne = ligne;
    std::string motCle = l.mot("le mot de l'étape"_w);
    auto g = genres().find(motCle);
    if (g == genres().end()) l.erreur("étape inconnue : "_w + motCle);
    e.genre = g->second;
    switch (e.genre) {
    case GenreEtape::Start:
    case GenreEtape::DumpPrinting:
        break;
    case GenreEtape::Click:
    case GenreEtape::DblClick:
    case GenreEtape::Hover:
        l.controle(e);
        break;
    case GenreEtape::Press: {
        l.controle(e);
        if (l.reste()) {
            std::string b = l.mot("le bouton de la souris");
            if (b == "right")
                e.boutonSouris = 2;
            else if (b != "left")
                l.erreur("bouton de la souris inconnu : " + b);
        }
        break;
    }
    case GenreEtape::Type:
        l.controle(e);
        e.texte = l.texte("le texte tapé"_w);
        break;
    case GenreEtape::Key: {
        l.controle(e);
        std::string t = l.mot("le code de la touche");
        auto code = codeTouche(t);
        if (!code) l.erreur("touche inconnue : " + t);
        e.code = *code;
        if (l.reste()) e.shift = int(l.entier("le shift"));
        break;
    }
    case GenreEtape::Select: {
        l.controle(e);
        const Mot& m = l.suivant("l'élément à choisir"_w);
        if (m.cite) {
            e.texte = m.texte;
        } else {
            auto i = nombre(m.texte);
            if (!i) l.erreur("élément : un indice ou un texte entre guillemets"_w);
            e.element = int(*i);
        }
        break;
    }
    case GenreEtape::Cell: {
        l.controle(e);
        e.ligneGrille = int(l.entier("la ligne"));
        e.colonne = int(l.entier("la colonne"));
        if (l.reste()) {
            std::string a = l.mot("l'action");
            static const std::map<std::string, ActionCellule> actions = {
                {"click", ActionCellule::Click},
                {"dblclick", ActionCellule::DblClick},
                {"right", ActionCellule::Right},
                {"goto", ActionCellule::Goto}};
            auto k = actions.find(a);
            if (k == actions.end()) l.erreur("action de cellule inconnue : " + a);
            e.action = k->second;
        }
        break;
    }
    case GenreEtape::AnswerMessage:
    case GenreEtape::AnswerInput: {
        std::string quoi = l.mot("message ou input");
        if (quoi == "message") {
            e.texte = l.texte("le texte du message");
            if (l.reste()) {
                l.fleche();
                std::string b = l.mot("le bouton");
                auto r = boutonNomme(b);
                if (!r) l.erreur("bouton inconnu : " + b);
                e.bouton = *r;
            }
        } else if (quoi == "input") {
            // The table of keywords maps answer to AnswerMessage; AnswerInput is reached only
            // here, once the second word is known.
            e.genre = GenreEtape::AnswerInput;
            e.texte = l.texte("l'invite");
            l.fleche();
            const Mot& m = l.suivant("le texte tapé ou cancel"_w);
            // saisie stays empty for the bare word cancel, which means no text was typed; "cancel"
            // in quotes is typed text like any other.
            if (m.cite)
                e.saisie = m.texte;
            else if (m.texte != "cancel")
                l.erreur("attendu : un texte entre guillemets ou cancel");
        } else {
            l.erreur("answer message ou answer input, pas answer " + quoi);
        }
        break;
    }
    case GenreEtape::ExpectModal:
        e.fenetre = l.mot("le nom de la fenêtre"_w);
        break;
    case GenreEtape::Wait:
        if (l.reste()) {
            e.duree = l.entier("la durée en millisecondes"_w);
            if (*e.duree < 0) l.erreur("durée négative"_w);
        }
        break;
    case GenreEtape::Dump:
        e.fenetre = l.mot("le nom de la fenêtre"_w);
        while (l.reste()) e.controles.push_back(l.mot("un nom de contrôle"_w));
        break;
    case GenreEtape::DumpGrid:
        l.controle(e);
        break;
    case GenreEtape::DumpFile: {
        const Mot& m = l.suivant("le chemin du fichier");
        e.texte = m.texte;
        // Only a bare programme with another word after it means the program folder, and texte is
        // then replaced by that word. Alone or in quotes, programme is the path itself.
        if (!m.cite && m.texte == "programme" && l.reste()) {
            e.programme = true;
            e.texte = l.suivant("le nom du fichier").texte;
        }
        break;
    }
    case GenreEtape::Clock:
        e.instant = instantLu(l, l.texte("la date et l'heure"));
        break;
    case GenreEtape::Questionnaire:
        e.texte = l.texte("le code du travail");
        break;
    case GenreEtape::From:
        e.texte = l.mot("le point de départ"_w);
        if (e.texte != "main-window") l.erreur("point de départ inconnu : "_w + e.texte);
        break;
    }
    l.fin();
    return e;
}

} // namespace

ErreurScript::ErreurScript(int ligne, const std::string& message)
    : std::runtime_error(message), ligne_(ligne) {}

std::vector<Etape> lireScript(std::string_view texteUtf8) {
    std::vector<Etape> etapes;
    int ligne = 0;
    std::size_t debut = 0;
    // With <=, an empty text counts as one empty line, and a text ending in \n has an empty last
    // one; neither gives a step. The loop ends because the last line sets debut to the size plus
    // 1.
    while (debut <= texteUtf8.size()) {
        std::size_t fin = texteUtf8.find('\n', debut);
        if (fin == std::string_view::npos) fin = texteUtf8.size();
        ++ligne;
        std::string_view utf8 = texteUtf8.substr(debut, fin - debut);
        std::string l = depuisUtf8(utf8);
        // A character that Windows-1252 can't hold doesn't survive the round trip, so comparing
        // with the input finds it. This runs before decouper, so it applies to comments too.
        if (versUtf8(l) != utf8) throw ErreurScript(ligne, "caractère hors de Windows-1252"_w);
        auto mots = decouper(l, ligne);
        if (!mots.empty()) {
            Etape e = lireEtape(std::move(mots), ligne);
            // Taken from the line and not from the words, so quotes, escapes and a trailing
            // comment stay as written.
            e.source = std::string(sansBlancs(l));
            // Lines are cut at \n only, so one that ended in CR LF can still carry its \r here.
            if (!e.source.empty() && e.source.back() == '\r') e.source.pop_back();
            etapes.push_back(std::move(e));
        }
        debut = fin + 1;
    }
    return etapes;
}

} // namespace pyl::scenario

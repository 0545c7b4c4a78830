/*
 * Turns the bytes of a Windows metafile into a list of shapes in twips, then replays that list on
 * a printer. Lecture reads the headers, walks the records in order and keeps the drawing state
 * they change: window origin and extent, current point, selected pen, brush and font, text colour
 * and alignment. Coordinates are converted and attributes copied when a shape is recorded, so
 * later records do not affect earlier shapes. playMetafile() draws the shapes in the same order
 * and then puts the printer's own settings back.
 */
#include "platform/print/wmf_player.h"

#include <cmath>
#include <cstdint>

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"

namespace pyl {

namespace {

constexpr std::uint32_t kClePlacable = 0x9AC6CDD7;

// These are the function words of the Windows record format. META_EOF is dealt with in lire(), the
// others in enregistrement().
enum Fonction : unsigned {
    META_EOF = 0x0000,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETTEXTCOLOR = 0x0209,
    META_SETTEXTALIGN = 0x012E,
    META_MOVETO = 0x0214,
    META_LINETO = 0x0213,
    META_RECTANGLE = 0x041B,
    META_POLYLINE = 0x0325,
    META_POLYGON = 0x0324,
    META_TEXTOUT = 0x0521,
    META_EXTTEXTOUT = 0x0A32,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_CREATEFONTINDIRECT = 0x02FB,
};

constexpr unsigned PS_NULL = 5;
constexpr unsigned BS_NULL = 1;
constexpr unsigned ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4;
// TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the wider value must
// be tested first and against its whole mask.
constexpr int TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24;

// The byte reader of one record's parameters; reading past them is the file's fault.
class Lecteur {
  public:
    Lecteur(std::string_view octets, const std::string& chemin) : d_(octets), chemin_(chemin) {}
    // Low byte first: the bytes 0B 02 give 0x020B. The casts to unsigned char keep bytes of 0x80
    // and above from being sign-extended.
    unsigned u16(std::size_t i) const {
        verifie(i, 2);
        return unsigned(static_cast<unsigned char>(d_[i])) |
               unsigned(static_cast<unsigned char>(d_[i + 1])) << 8;
    }
    // Reinterprets the word as signed, so 0xFFFF reads as -1.
    int s16(std::size_t i) const { return std::int16_t(std::uint16_t(u16(i))); }
    std::uint32_t u32(std::size_t i) const { return u16(i) | std::uint32_t(u16(i + 2)) << 16; }
    std::string_view octets(std::size_t i, std::size_t n) const {
        verifie(i, n);
        return d_.substr(i, n);
    }
    std::size_t taille() const { return d_.size(); }
    [[noreturn]] void faute() const { throw FileError(kErreurImageIncorrecte, chemin_); }

  private:
    void verifie(std::size_t i, std::size_t n) const {
        // The second test catches a sum that wraps around and would otherwise look small.
        if (i + n > d_.size() || i + n < i) faute();
    }
    std::string_view d_;
    // A reference, as d_ is a view: both the path and the bytes must outlive the reader.
    const std::string& chemin_;
};

struct Plume {
    bool nulle = false;
    Colour couleur = kBlack;
    double largeur = 0; // logical units
};
struct Brosse {
    bool nulle = false;
    Colour couleur = kWhite;
};
struct Police {
    std::string nom = "Arial";
    double hauteur = 0; // logical units; 0: 12 points
    bool gras = false, italique = false, souligne = false;
};

// Only the member named by sorte has meaning. Libre marks a slot that creer() may fill.
struct Objet {
    enum class Sorte { Libre, Plume, Brosse, Police } sorte = Sorte::Libre;
    Plume plume;
    Brosse brosse;
    Police police;
};

// Good for a single lire(), which moves the finished picture out.
class Lecture {
  public:
    Lecture(std::string_view octets, const std::string& chemin) : l_(octets, chemin) {}
    Metafile lire();

  private:
    void entetes();
    // p is the offset of the parameters from the start of the whole input, and n their length in
    // bytes.
    void enregistrement(unsigned fonction, std::size_t p, std::size_t n);
    // With an origin of 100 and 1.44 twips per unit, x = 300 gives 200 x 1.44 = 288 twips.
    double tx(int x) const { return (x - orgX_) * echelleX_; }
    double ty(int y) const { return (y - orgY_) * echelleY_; }
    void mettreAJourEchelle();
    void ligne(double x1, double y1, double x2, double y2);
    void points(std::size_t p, bool ferme);
    void texte(int x, int y, std::string_view t);
    void creer(Objet o);
    int largeurPlume() const;

    Lecteur l_;
    Metafile m_;
    std::size_t debut_ = 0;
    bool placable_ = false;
    int gauche_ = 0, haut_ = 0;
    double largeurTwips_ = 0, hauteurTwips_ = 0, twipsParUnite_ = 1;
    int orgX_ = 0, orgY_ = 0, extX_ = 0, extY_ = 0;
    double echelleX_ = 1, echelleY_ = 1;
    // Kept in logical units and converted only when a line is drawn, with the mapping then in
    // force.
    int courantX_ = 0, courantY_ = 0;
    Plume plume_;
    Brosse brosse_;
    Police police_;
    Colour couleurTexte_ = kBlack;
    int alignement_ = 0;
    std::vector<Objet> objets_;
};

Metafile Lecture::lire() {
    entetes();
    std::size_t p = debut_;
    // Six bytes are the smallest record, a size and a function word. Input that stops without an
    // end record is accepted.
    while (p + 6 <= l_.taille()) {
        // Held in 64 bits so that doubling a large 32-bit count cannot wrap.
        std::uint64_t mots = l_.u32(p);
        unsigned fonction = l_.u16(p + 4);
        if (fonction == META_EOF) break;
        // The size counts 16-bit words and includes the record's own three. Less than 3 would make
        // the parameter length below negative, and 0 would never advance p.
        if (mots < 3 || p + mots * 2 > l_.taille()) l_.faute();
        // A record of 5 words has 5 x 2 - 6 = 4 bytes of parameters, and the next one starts 10
        // bytes further on.
        enregistrement(fonction, p + 6, std::size_t(mots * 2 - 6));
        p += std::size_t(mots * 2);
    }
    // A member is not moved implicitly on return, so without std::move the shapes would be copied.
    return std::move(m_);
}

void Lecture::entetes() {
    std::size_t h = 0;
    if (l_.taille() >= 22 && l_.u32(0) == kClePlacable) {
        placable_ = true;
        gauche_ = l_.s16(6);
        haut_ = l_.s16(8);
        unsigned parPouce = l_.u16(14);
        // Refused here because the next line divides by it.
        if (parPouce == 0) l_.faute();
        twipsParUnite_ = 1440.0 / parPouce;
        // Bounds from 0 to 1000 at 1000 units per inch give 1000 x 1.44 = 1440 twips, one inch.
        largeurTwips_ = (l_.s16(10) - gauche_) * twipsParUnite_;
        hauteurTwips_ = (l_.s16(12) - haut_) * twipsParUnite_;
        h = 22;
    }
    unsigned type = l_.u16(h), tailleEntete = l_.u16(h + 2);
    // The header size is in words, so 9 means 18 bytes, and the first record follows directly.
    if ((type != 1 && type != 2) || tailleEntete != 9) l_.faute();
    // The slots start out as Libre and creer() fills them from the lowest index.
    objets_.resize(l_.u16(h + 10)); // the object count, after the type, sizes and version
    debut_ = h + tailleEntete * 2;
    // Until a window record says otherwise, the top left of the bounds maps to (0, 0) at the
    // file's own resolution.
    orgX_ = gauche_;
    orgY_ = haut_;
    echelleX_ = echelleY_ = twipsParUnite_;
    m_.width = largeurTwips_;
    m_.height = hauteurTwips_;
}

// The window is mapped onto the placeable bounds; without them a unit stays a twip.
void Lecture::mettreAJourEchelle() {
    if (!placable_) {
        m_.width = std::abs(extX_);
        m_.height = std::abs(extY_);
        return;
    }
    // A zero extent keeps the previous scale and avoids a division by zero. For 1440 twips, an
    // extent of 2000 gives 0.72 twips per unit, and -2000 gives -0.72, which mirrors the axis.
    if (extX_ != 0) echelleX_ = largeurTwips_ / extX_;
    if (extY_ != 0) echelleY_ = hauteurTwips_ / extY_;
}

int Lecture::largeurPlume() const {
    // The scale can be negative on a mirrored axis, but a width cannot.
    double twips = plume_.largeur * std::abs(echelleX_);
    if (plume_.largeur <= 1) return 1;
    // A pen 60 twips wide gives 60 x 600 / 1440 = 25 dots. The floor of 1 catches thin pens that
    // would round to 0.
    return std::max(1, int(std::lround(twips * 600 / 1440)));
}

void Lecture::ligne(double x1, double y1, double x2, double y2) {
    // A null pen records nothing, so each line shape has an outline colour, which playMetafile()
    // dereferences without a test.
    if (plume_.nulle) return;
    MetafileShape s;
    s.kind = MetafileShape::Kind::Line;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.outline = plume_.couleur;
    s.drawWidth = largeurPlume();
    m_.shapes.push_back(std::move(s));
}

void Lecture::points(std::size_t p, bool ferme) {
    unsigned n = l_.u16(p);
    if (n == 0) return;
    // Points are stored x first, four bytes each after the count, unlike the y-first order of the
    // other records.
    auto x = [&](unsigned k) { return tx(l_.s16(p + 2 + k * 4)); };
    auto y = [&](unsigned k) { return ty(l_.s16(p + 4 + k * 4)); };
    for (unsigned k = 1; k < n; ++k) ligne(x(k - 1), y(k - 1), x(k), y(k));
    // Three points give two segments here plus this closing one. With two points, closing would
    // only draw the same segment again.
    if (ferme && n > 2) ligne(x(n - 1), y(n - 1), x(0), y(0));
}

void Lecture::texte(int x, int y, std::string_view t) {
    MetafileShape s;
    s.kind = MetafileShape::Kind::Text;
    s.x1 = tx(x);
    s.y1 = ty(y);
    s.text = std::string(t);
    // The sign of the height is dropped: -200 units at 1.2 twips per unit is 240 twips, or 12
    // points.
    double twips = police_.hauteur == 0 ? 240 : std::abs(police_.hauteur * echelleY_);
    s.font = PrinterFont{police_.nom, twips / 20, police_.gras, police_.italique, police_.souligne};
    s.textColour = couleurTexte_;
    s.align = alignement_;
    m_.shapes.push_back(std::move(s));
}

void Lecture::creer(Objet o) {
    // Records refer to objects by index, so a new object must take the lowest free slot for later
    // selections to find it. The table grows only when no slot is free.
    for (auto& place : objets_)
        if (place.sorte == Objet::Sorte::Libre) {
            place = std::move(o);
            return;
        }
    objets_.push_back(std::move(o));
}

std::string nomPolice(std::string_view octets) {
    std::size_t fin = octets.find('\0');
    // Without a terminator find() gives npos, and the whole field is taken as the name.
    return std::string(octets.substr(0, fin));
}

void Lecture::enregistrement(unsigned fonction, std::size_t p, std::size_t n) {
    switch (fonction) {
    case META_SETWINDOWORG:
        // Parameters are stored last argument first, which is why y comes before x here and in the
        // records below.
        orgY_ = l_.s16(p);
        orgX_ = l_.s16(p + 2);
        break;
    case META_SETWINDOWEXT:
        extY_ = l_.s16(p);
        extX_ = l_.s16(p + 2);
        mettreAJourEchelle();
        break;
    case META_SETTEXTCOLOR:
        couleurTexte_ = l_.u32(p) & 0xFFFFFF;
        // Keeps the three colour bytes and drops the high one.
        break;
    case META_SETTEXTALIGN:
        alignement_ = int(l_.u16(p));
        break;
    case META_MOVETO:
        courantY_ = l_.s16(p);
        courantX_ = l_.s16(p + 2);
        break;
    case META_LINETO: {
        int y = l_.s16(p), x = l_.s16(p + 2);
        ligne(tx(courantX_), ty(courantY_), tx(x), ty(y));
        courantX_ = x;
        courantY_ = y;
        break;
    }
    case META_RECTANGLE: {
        // The order is bottom, right, top, left. All four are read before the null test, so a
        // truncated record still faults.
        double bas = ty(l_.s16(p)), droite = tx(l_.s16(p + 2));
        double haut = ty(l_.s16(p + 4)), gauche = tx(l_.s16(p + 6));
        // Nothing would be visible, and playMetafile() counts on a box having at least an outline
        // or a fill.
        if (plume_.nulle && brosse_.nulle) break;
        MetafileShape s;
        s.kind = MetafileShape::Kind::Box;
        s.x1 = gauche;
        s.y1 = haut;
        s.x2 = droite;
        s.y2 = bas;
        if (!plume_.nulle) s.outline = plume_.couleur;
        if (!brosse_.nulle) s.fill = brosse_.couleur;
        s.drawWidth = largeurPlume();
        m_.shapes.push_back(std::move(s));
        break;
    }
    case META_POLYLINE:
        points(p, false);
        break;
    case META_POLYGON:
        points(p, true);
        break;
    case META_TEXTOUT: {
        unsigned compte = l_.u16(p);
        // The text is padded to an even length and the position follows it. Five bytes take six,
        // putting y at p + 8 and x at p + 10.
        std::size_t pair = (compte + 1) / 2 * 2;
        std::string_view t = l_.octets(p + 2, compte);
        texte(l_.s16(p + 4 + pair), l_.s16(p + 2 + pair), t);
        break;
    }
    case META_EXTTEXTOUT: {
        int y = l_.s16(p), x = l_.s16(p + 2);
        unsigned compte = l_.u16(p + 4), options = l_.u16(p + 6);
        // Either option adds an 8-byte rectangle before the text, which then starts at p + 16
        // instead of p + 8.
        std::size_t q = p + 8 + ((options & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 0);
        texte(x, y, l_.octets(q, compte));
        break;
    }
    case META_CREATEPENINDIRECT: {
        Objet o;
        o.sorte = Objet::Sorte::Plume;
        // The line style is in the low four bits; the higher ones carry other pen attributes.
        o.plume.nulle = (l_.u16(p) & 0xF) == PS_NULL;
        o.plume.largeur = l_.s16(p + 2);
        // The width is stored as a point, so its unused y half at p + 4 is skipped.
        o.plume.couleur = l_.u32(p + 6) & 0xFFFFFF;
        creer(std::move(o));
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        Objet o;
        o.sorte = Objet::Sorte::Brosse;
        o.brosse.nulle = l_.u16(p) == BS_NULL;
        o.brosse.couleur = l_.u32(p + 2) & 0xFFFFFF;
        creer(std::move(o));
        break;
    }
    case META_CREATEFONTINDIRECT: {
        Objet o;
        o.sorte = Objet::Sorte::Police;
        o.police.hauteur = l_.s16(p);
        o.police.gras = l_.s16(p + 8) >= 700;
        std::string_view octets = l_.octets(p + 10, 8);
        o.police.italique = octets[0] != 0;
        o.police.souligne = octets[1] != 0;
        // The face name is the last field, at most 32 bytes. Testing n first keeps n - 18 from
        // wrapping below zero.
        if (n > 18) o.police.nom = nomPolice(l_.octets(p + 18, std::min<std::size_t>(n - 18, 32)));
        if (o.police.nom.empty()) o.police.nom = "Arial";
        creer(std::move(o));
        break;
    }
    case META_SELECTOBJECT: {
        unsigned k = l_.u16(p);
        if (k >= objets_.size()) break;
        // The selected object is copied into the current state, so deleting or replacing its slot
        // later does not change what is drawn. An index outside the table is ignored.
        const Objet& o = objets_[k];
        if (o.sorte == Objet::Sorte::Plume) plume_ = o.plume;
        if (o.sorte == Objet::Sorte::Brosse) brosse_ = o.brosse;
        if (o.sorte == Objet::Sorte::Police) police_ = o.police;
        break;
    }
    case META_DELETEOBJECT: {
        unsigned k = l_.u16(p);
        // The slot becomes Libre again, and the next creer() can reuse it.
        if (k < objets_.size()) objets_[k] = Objet{};
        break;
    }
    default:
        break;
    }
}

int entier(double twips) {
    return int(std::lround(twips));
}

struct EtatImprimante {
    PrinterFont police;
    Colour couleur;
    int largeur;
    int x, y;
};

void dessinerTexte(Printer& imprimante, const MetafileShape& s, int x, int y) {
    // The font must be set before measuring, since the width and height below depend on it.
    imprimante.setFont(s.font);
    imprimante.setForeColour(s.textColour);
    double px = x + s.x1, py = y + s.y1;
    int largeur = imprimante.textWidth(s.text);
    if ((s.align & TA_CENTER) == TA_CENTER)
        px -= largeur / 2.0;
    else if (s.align & TA_RIGHT)
        px -= largeur;
    int hauteur = imprimante.textHeight(s.text);
    if ((s.align & TA_BASELINE) == TA_BASELINE)
        py -= hauteur * 0.8;
    else if (s.align & TA_BOTTOM)
        py -= hauteur;
    imprimante.setCurrentX(entier(px));
    imprimante.setCurrentY(entier(py));
    imprimante.print(s.text);
}

} // namespace

Metafile readMetafile(std::string_view bytes, const std::string& path) {
    return Lecture(bytes, path).lire();
}

Metafile loadMetafile(const std::filesystem::path& file) {
    std::string nom = file.string();
    return readMetafile(lireFichierHote(file, nom), nom);
}

void playMetafile(Printer& imprimante, const Metafile& image, int x, int y) {
    // Taken before the first shape, because drawing changes all five settings.
    EtatImprimante avant{imprimante.font(), imprimante.foreColour(), imprimante.drawWidth(),
                         imprimante.currentX(), imprimante.currentY()};
    for (const MetafileShape& s : image.shapes) {
        switch (s.kind) {
        case MetafileShape::Kind::Line:
            imprimante.setDrawWidth(s.drawWidth);
            imprimante.line(x + entier(s.x1), y + entier(s.y1), x + entier(s.x2), y + entier(s.y2),
                            *s.outline);
            break;
        case MetafileShape::Kind::Box:
            imprimante.setDrawWidth(s.drawWidth);
            imprimante.box(x + entier(s.x1), y + entier(s.y1), x + entier(s.x2), y + entier(s.y2),
                           s.outline ? s.outline : s.fill, s.fill);
            break;
        case MetafileShape::Kind::Text:
            dessinerTexte(imprimante, s, x, y);
            break;
        }
    }
    imprimante.setFont(avant.police);
    imprimante.setForeColour(avant.couleur);
    imprimante.setDrawWidth(avant.largeur);
    imprimante.setCurrentX(avant.x);
    imprimante.setCurrentY(avant.y);
}

} // namespace pyl

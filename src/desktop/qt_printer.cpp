/*
 * Prints through a QPainter whose unit is one twip, either on a system printer or into a PDF file.
 * QtPrinters holds the device names and opens the selected one when current() first needs it. A
 * document then goes through beginDocument(), a beginPage() before the drawing of each page, and
 * endDocument() or abortDocument(). Fonts are built and measured in the same twips as the page, so
 * text widths, line heights and positions can be added together at any printer resolution.
 */
#include "desktop/qt_printer.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <system_error>

#include "desktop/qt_style.h"
#include "desktop/qt_text.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/print/wmf_player.h"
#include "platform/ui/picture.h"

namespace pyl {

namespace {

// A laser printer's dot, for the PDF printer's line widths.
constexpr int kPointsParPoucePdf = 600;
// Serves both as the name listed for the PDF printer and as the test in QtPrinters::current() that
// chooses it.
const std::string kNomPdf = "Fichier PDF";

// Keeps the low 24 bits, so a value in the top byte does not reach the conversion.
QColor couleur(Colour c) {
    return versQColor(c & 0x00FFFFFF);
}

std::filesystem::path cheminHote(std::string_view chemin) {
    return std::filesystem::path(versUtf8(chemin));
}

// A document name as a file name: no separator nor character a file system refuses.
std::string nomDeFichier(std::string_view document) {
    // For example "Devis 3/4." becomes "Devis 3_4".
    std::string nom;
    for (char c : document) {
        // Where char is signed, an accented letter would be negative and pass for a control
        // character below 32.
        unsigned char u = static_cast<unsigned char>(c);
        bool refuse = u < 32 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        nom += refuse ? '_' : c;
    }
    while (!nom.empty() && (nom.back() == ' ' || nom.back() == '.')) nom.pop_back();
    while (!nom.empty() && (nom.front() == ' ' || nom.front() == '.')) nom.erase(0, 1);
    // A name made of dots and spaces alone has been trimmed to nothing by now.
    return nom.empty() ? std::string("document") : versUtf8(nom);
}

} // namespace

QFont policeImprimante(const PrinterFont& police) {
    QFont f(familleInstallee(police.name));
    // A point is 20 twips and the painter's unit is a twip, so 10 points make 200 pixels of the
    // font; at least 1, because Qt refuses a pixel size of 0.
    f.setPixelSize(std::max(1, int(std::lround(police.size * 20))));
    f.setBold(police.bold);
    f.setItalic(police.italic);
    f.setUnderline(police.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> imprimante, std::string nom,
                     std::filesystem::path dossier)
    : printer_(std::move(imprimante)), nom_(std::move(nom)), dossier_(std::move(dossier)) {
    initialiseFont("Courier New", 10);
}

QtPrinter::~QtPrinter() {
    // A document still open is given up, which also removes its unfinished PDF.
    if (painter_.isActive()) abortDocument();
}

std::unique_ptr<QtPrinter> QtPrinter::systeme(const QPrinterInfo& info) {
    auto p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    std::string nom = depuisQt(info.printerName());
    return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(p), nom, {}));
}

std::unique_ptr<QtPrinter> QtPrinter::pdf(std::filesystem::path dossier, std::string nom) {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(kPointsParPoucePdf);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setFullPage(false);
    // Margins of 18 points are 360 twips on each side.
    p->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
    if (dossier.empty()) dossier = ".";
    return std::unique_ptr<QtPrinter>(
        new QtPrinter(std::move(p), std::move(nom), std::move(dossier)));
}

std::vector<std::string> QtPrinter::fonts() const {
    std::vector<std::string> noms;
    // Names are compared without regard to case and the first spelling stays, so the Windows names
    // win over the same families installed on the host.
    auto ajouter = [&](std::string n) {
        std::string cle = majuscules(n);
        if (std::none_of(noms.begin(), noms.end(),
                         [&](const std::string& x) { return majuscules(x) == cle; }))
            noms.push_back(std::move(n));
    };
    for (std::string_view n : nomsWindows()) ajouter(std::string(n));
    for (const QString& f : QFontDatabase::families()) ajouter(depuisQt(f));
    return noms;
}

bool QtPrinter::printDialog() {
    // The PDF printer has nothing to ask and counts as accepted.
    if (estPdf()) return true;
    QPrintDialog dialogue(printer_.get());
    return dialogue.exec() == QDialog::Accepted;
}

void QtPrinter::check() {
    if (printer_->printerState() == QPrinter::Error) throw PrinterError(ErreurImprimante);
}

// Returns the list's own spelling of the name, or Arial when the list does not have it.
std::string QtPrinter::resolveFont(std::string_view name) const {
    std::string cle = majuscules(name);
    for (const std::string& f : fonts())
        if (majuscules(f) == cle) return f;
    return "Arial";
}

double QtPrinter::obtainableSize(const std::string&, double asked) const {
    // Sizes go by twentieths of a point, the steps policeImprimante() can produce: 8.27 gives
    // 165.4, rounded to 165, so 8.25. The smallest is 0.05.
    return std::max(1.0, std::round(asked * 20)) / 20;
}

// Keeps the metrics of the last font measured, as building them for each line would be costly. The
// reference returned holds until a call with another font.
const QFontMetricsF& QtPrinter::mesures(const PrinterFont& font) const {
    if (!mesures_ || !(policeMesuree_ == font)) {
        mesures_.emplace(policeImprimante(font));
        policeMesuree_ = font;
    }
    return *mesures_;
}

int QtPrinter::lineWidth(std::string_view line, const PrinterFont& font) const {
    return int(std::lround(mesures(font).horizontalAdvance(versQt(line))));
}

int QtPrinter::lineHeight(const PrinterFont& font) const {
    return int(std::lround(mesures(font).height()));
}

// Works on a copy, so either orientation can be measured without turning the printer's page.
QPageLayout QtPrinter::miseEnPage(Orientation o) const {
    QPageLayout l = printer_->pageLayout();
    l.setOrientation(o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return l;
}

int QtPrinter::printableWidth(Orientation o) const {
    // At 1440 pixels per inch a pixel is a twip: A4 upright, 11900 wide, less two margins of 360
    // leaves 11180.
    return miseEnPage(o).paintRectPixels(1440).width();
}

int QtPrinter::printableHeight(Orientation o) const {
    return miseEnPage(o).paintRectPixels(1440).height();
}

// Never picks an existing file: after "Devis.pdf" comes "Devis (2).pdf", then "Devis (3).pdf".
std::filesystem::path QtPrinter::fichierLibre() const {
    std::string base = nomDeFichier(documentName());
    std::filesystem::path f = dossier_ / (base + ".pdf");
    for (int n = 2; std::filesystem::exists(f); ++n)
        f = dossier_ / (base + " (" + std::to_string(n) + ").pdf");
    return f;
}

void QtPrinter::beginDocument() {
    if (estPdf()) {
        std::error_code err;
        // The error code is not looked at, because the test that follows decides whether the
        // folder can be used.
        std::filesystem::create_directories(dossier_, err);
        if (!std::filesystem::is_directory(dossier_))
            throw PrinterError(ErreurImprimante,
                               "Dossier PDF inaccessible : "_w + depuisUtf8(dossier_.string()));
        fichier_ = fichierLibre();
        // File, title and orientation must be set before painter_.begin(), which starts the
        // document and its first page.
        printer_->setOutputFileName(QString::fromStdString(fichier_.string()));
    }
    printer_->setDocName(versQt(documentName().empty() ? "document" : documentName()));
    printer_->setPageOrientation(orientation() == Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    pages_ = 0;
    if (!painter_.begin(printer_.get())) throw PrinterError(ErreurImprimante);
}

void QtPrinter::beginPage() {
    // The first page is already open after begin(). For later ones the orientation is set before
    // newPage(), since it applies to the page about to start.
    if (pages_ > 0) {
        printer_->setPageOrientation(orientation() == Orientation::Landscape
                                         ? QPageLayout::Landscape
                                         : QPageLayout::Portrait);
        if (!printer_->newPage()) throw PrinterError(ErreurImprimante);
    }
    ++pages_;
    // One unit of the painter is one twip of the printable area.
    QRect zone = printer_->pageLayout().paintRectPixels(printer_->resolution());
    // Done again for each page, as the orientation may have changed. At 600 dots per inch, 11180
    // twips across map to 4658 dots.
    painter_.setViewport(0, 0, zone.width(), zone.height());
    painter_.setWindow(0, 0, printableWidth(orientation()), printableHeight(orientation()));
}

void QtPrinter::drawText(int x, int y, std::string_view text) {
    painter_.setFont(policeImprimante(font()));
    painter_.setPen(couleur(foreColour()));
    // Qt places text by its baseline while y is the top of the line, hence the ascent.
    painter_.drawText(QPointF(x, y + mesures(font()).ascent()), versQt(text));
}

QPen QtPrinter::plume(Colour c) const {
    // drawWidth() counts printer dots: one dot at 600 per inch is 1440 / 600 = 2.4 twips. The max
    // keeps a resolution of 0 from dividing.
    double largeur = drawWidth() * 1440.0 / std::max(1, printer_->resolution());
    QPen p(couleur(c));
    p.setWidthF(largeur);
    return p;
}

void QtPrinter::drawLine(int x1, int y1, int x2, int y2, Colour colour) {
    painter_.setPen(plume(colour));
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtPrinter::drawBox(int x1, int y1, int x2, int y2, Colour outline,
                        std::optional<Colour> fill) {
    painter_.setPen(plume(outline));
    painter_.setBrush(fill ? QBrush(couleur(*fill)) : QBrush(Qt::NoBrush));
    // normalized() accepts the corners in any order.
    painter_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    // The brush is put back so that later shapes are not filled by accident.
    painter_.setBrush(Qt::NoBrush);
}

// Fails with a FileError before drawing when the file is absent or unreadable as an image.
// Metafiles are told by their extension, whatever its case, and replayed as drawing orders instead
// of pixels.
void QtPrinter::drawPicture(const std::string& path, int x, int y, std::optional<int> width,
                            std::optional<int> height) {
    std::filesystem::path f = cheminHote(path);
    if (!std::filesystem::is_regular_file(f)) throw FileError(ErreurFichierAbsent, path);
    if (majuscules(f.extension().string()) == ".WMF") {
        dessinerMetafichier(readMetafile(lireFichierHote(f, path), path), x, y, width, height);
        return;
    }
    QImage image(QString::fromStdString(f.string()));
    if (image.isNull()) throw FileError(ErreurImageIncorrecte, path);
    // Stretches only when both sizes are given; otherwise a pixel takes 15 twips, so 200 pixels
    // make 3000.
    double l = width && height ? *width : image.width() * 15.0;
    double h = width && height ? *height : image.height() * 15.0;
    painter_.drawImage(QRectF(x, y, l, h), image);
}

// The player draws through this printer's own primitives; a stretch scales the painter around
// it, so the pens and the texts scale with the picture.
void QtPrinter::dessinerMetafichier(const Metafile& image, int x, int y, std::optional<int> width,
                                    std::optional<int> height) {
    // The picture's own size divides below, so one that is zero or negative is played unstretched.
    if (!width || !height || image.width <= 0 || image.height <= 0) {
        playMetafile(*this, image, x, y);
        return;
    }
    painter_.save();
    painter_.translate(x, y);
    painter_.scale(*width / image.width, *height / image.height);
    // The painter's origin is already at x, y, so the picture starts from 0, 0.
    playMetafile(*this, image, 0, 0);
    painter_.restore();
}

void QtPrinter::endDocument() {
    painter_.end();
    // Recorded once the document is finished, so an aborted one never becomes the last file.
    if (estPdf()) dernierFichier_ = fichier_;
}

void QtPrinter::abortDocument() {
    // Aborts before ending the painter, because ending it first would complete the document and
    // send it.
    printer_->abort();
    if (painter_.isActive()) painter_.end();
    if (estPdf() && !fichier_.empty()) {
        std::error_code err;
        // The form with an error code does not throw, which matters because the destructor comes
        // through here.
        std::filesystem::remove(fichier_, err);
    }
}

QtPrinters::QtPrinters(const InstallationSettings& reglages) {
    for (const QString& n : QPrinterInfo::availablePrinterNames()) noms_.push_back(depuisQt(n));
    // Always added, so the list is never empty and there is a default even on a host without
    // printers.
    noms_.push_back(kNomPdf);
    defaut_ = depuisQt(QPrinterInfo::defaultPrinterName());
    if (defaut_.empty() || std::find(noms_.begin(), noms_.end(), defaut_) == noms_.end())
        defaut_ = kNomPdf;
    courant_ = defaut_;
    dossierPdf_ = reglages.dossierPdf;
    if (dossierPdf_.empty()) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Without a folder in the settings, PDF files go to the user's documents, or to the home
        // folder if the system names none.
        dossierPdf_ = (documents.isEmpty() ? QDir::homePath() : documents).toStdString();
    }
}

QtPrinters::~QtPrinters() = default;

// Opens each device once and keeps it, so its font and other state survive a change of printer and
// back. The vector holds pointers, so a reference given earlier stays good when it grows.
Printer& QtPrinters::current() {
    for (auto& p : ouvertes_)
        if (p->deviceName() == courant_) return *p;
    if (courant_ == kNomPdf)
        ouvertes_.push_back(QtPrinter::pdf(dossierPdf_, kNomPdf));
    else
        ouvertes_.push_back(QtPrinter::systeme(QPrinterInfo::printerInfo(versQt(courant_))));
    return *ouvertes_.back();
}

// An unknown name returns false and leaves the current printer selected; a known one is opened at
// the next current().
bool QtPrinters::select(std::string_view deviceName) {
    if (std::find(noms_.begin(), noms_.end(), deviceName) == noms_.end()) return false;
    courant_ = std::string(deviceName);
    return true;
}

} // namespace pyl

// The printers of the desktop: the system's printers (CUPS queues, through QPrinterInfo) and a
// PDF printer that writes each document as a file "<document name>.pdf" in a folder (a name
// already there gets " (2)", " (3)"... so no earlier document is overwritten).
// Drawing is in twips: the painter's window is the printable area in twips (1440 an inch), its
// origin the area's top left. Fonts are sized in twips too (a point is 20 twips) and measured
// unhinted, so what textWidth says is what the page shows. "Courier" and "Courier New" resolve
// to a fixed-pitch face (see qt_style.h); the Windows names stay the names read back. Sizes are
// obtained to the twentieth of a point. Pictures: .bmp, .jpg and .gif at their size in pixels
// times 15 twips (the screen's 96 dots an inch) or stretched; a .wmf is played by the metafile
// player (wmf_player.h) through this printer, at its natural size or stretched. A missing
// picture is FileError 53, an unreadable one FileError 481.
// The PDF printer's page is A4 with margins of a quarter inch, as a laser printer's; a system
// printer keeps the page and margins its queue gives. A device that fails (the painter cannot
// start, a page cannot be added) is PrinterError 482.
#pragma once

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/installation_settings.h"
#include "platform/print/printers.h"

class QPrinterInfo;

namespace pyl {

struct Metafile;

class QtPrinter : public Printer {
  public:
    static std::unique_ptr<QtPrinter> systeme(const QPrinterInfo& imprimante);
    static std::unique_ptr<QtPrinter> pdf(std::filesystem::path dossier, std::string nom = "PDF");
    ~QtPrinter() override;

    std::string deviceName() const override { return nom_; }
    std::vector<std::string> fonts() const override;
    // The system's print dialog for a queue; the PDF printer asks nothing.
    bool printDialog() override;

    bool estPdf() const { return !dossier_.empty(); }
    // The file of the last document the PDF printer ended; empty before.
    const std::filesystem::path& dernierFichier() const { return dernierFichier_; }

  protected:
    void check() override;
    std::string resolveFont(std::string_view name) const override;
    double obtainableSize(const std::string& fontName, double asked) const override;
    int lineWidth(std::string_view line, const PrinterFont& font) const override;
    int lineHeight(const PrinterFont& font) const override;
    int printableWidth(Orientation o) const override;
    int printableHeight(Orientation o) const override;
    void beginDocument() override;
    void beginPage() override;
    void drawText(int x, int y, std::string_view text) override;
    void drawLine(int x1, int y1, int x2, int y2, Colour colour) override;
    void drawBox(int x1, int y1, int x2, int y2, Colour outline,
                 std::optional<Colour> fill) override;
    void drawPicture(const std::string& path, int x, int y, std::optional<int> width,
                     std::optional<int> height) override;
    void endDocument() override;
    void abortDocument() override;

  private:
    QtPrinter(std::unique_ptr<QPrinter> imprimante, std::string nom, std::filesystem::path dossier);
    QPageLayout miseEnPage(Orientation o) const;
    QPen plume(Colour couleur) const;
    const QFontMetricsF& mesures(const PrinterFont& font) const;
    std::filesystem::path fichierLibre() const;
    void dessinerMetafichier(const Metafile& image, int x, int y, std::optional<int> width,
                             std::optional<int> height);

    std::unique_ptr<QPrinter> printer_;
    std::string nom_;
    std::filesystem::path dossier_; // empty for a system printer
    std::filesystem::path fichier_, dernierFichier_;
    QPainter painter_;
    int pages_ = 0;
    mutable PrinterFont policeMesuree_;
    mutable std::optional<QFontMetricsF> mesures_;
};

// The printer of a font in twips: the family that stands for the name, sized in twips.
QFont policeImprimante(const PrinterFont& police);

class QtPrinters : public Printers {
  public:
    // The system's queues in its order, then the PDF printer writing into the installation's
    // PDF folder (the user's documents folder when the file sets none). The system default is
    // current; with no queue, the PDF printer.
    explicit QtPrinters(const InstallationSettings& reglages);
    ~QtPrinters() override;

    std::vector<std::string> deviceNames() const override { return noms_; }
    std::string defaultDeviceName() const override { return defaut_; }
    Printer& current() override;
    bool select(std::string_view deviceName) override;

  private:
    std::vector<std::string> noms_;
    std::string defaut_, courant_;
    std::filesystem::path dossierPdf_;
    std::vector<std::unique_ptr<QtPrinter>> ouvertes_;
};

} // namespace pyl

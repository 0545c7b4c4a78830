/*
 * Builds a sample window by giving texts, positions and starting values to the controls that the
 * class declares, then attaches the handlers that make it react. Positions and sizes are in twips.
 * Accented literals are converted to Windows-1252 before they reach a control. What depends on the
 * user interface, such as centring on the screen, waits for the load handler, because the
 * constructor runs before the window is shown.
 */
#include "desktop/demo_form.h"

#include "platform/text/windows1252.h"
#include "platform/ui/ui.h"

namespace pyl {

FenetreDemo::FenetreDemo(std::filesystem::path dossier)
    : Form("FenetreDemo"), dossier_(std::move(dossier)) {
    setCaption("Facturation — démonstration"_w);
    setBorderStyle(BorderStyle::FixedSingle);
    move(0, 0, 9000, 6600);

    Label1.setCaption("Facturation des séjours — février 2026"_w);
    Label1.move(240, 120, 6000, 300);
    Label1.setFont({"MS Sans Serif", 10, true});
    Label2.setCaption("Bénéficiaire :"_w);
    Label2.move(240, 540, 1800, 255);
    Text1.setText("Hélène Lefèvre"_w);
    Text1.move(2100, 500, 3000, 315);
    Text2.setMultiLine(true);
    Text2.setText("Première ligne\r\nDeuxième ligne"_w);
    Text2.move(240, 960, 4860, 700);
    Text3.setPasswordChar('*');
    Text3.setText("secret");
    Text3.move(5300, 500, 1500, 315);

    // The _w suffix works on literals alone; texts reached through a pointer need depuisUtf8.
    for (const char* m : {"Janvier", "Février", "Mars"}) Combo1.addItem(depuisUtf8(m));
    Combo1.setStyle(ComboStyle::DropdownList);
    // Indices count from 0, so this selects "Février"; the items must be there first.
    Combo1.setListIndex(1);
    Combo1.move(5300, 960, 2400, 315);
    for (const char* c : {"Caisse primaire", "Mutuelle", "Réglée"}) List1.addItem(depuisUtf8(c));
    List1.move(240, 1800, 2200, 1100);
    File1.move(2600, 1800, 2500, 1100);

    Frame1.setCaption("Mode de règlement"_w);
    Frame1.move(5300, 1400, 2400, 1500);
    const char* modes[] = {"Chèque", "Virement", "Espèces"};
    for (int i = 0; i < 3; ++i) {
        Option1[i].setCaption(depuisUtf8(modes[i]));
        Option1[i].setContainer(&Frame1);
        // Positions count from the frame's corner, not the window's: the tops are 300, 660 and
        // 1020.
        Option1[i].move(180, 300 + i * 360, 2000, 300);
    }
    Option1[0].setValue(true);
    Check1.setCaption("Facture réglée"_w);
    Check1.move(240, 3000, 2200, 300);

    Picture1.move(2600, 3000, 2500, 900);
    Picture1.setBackColor(0xFFFFFF);
    Picture1.setForeColor(0x000000);
    Picture1.setCurrentX(90);
    Picture1.setCurrentY(90);
    Picture1.print("Total : 1 234,56 €"_w);
    // Colours are written blue, green, red from the high byte down, so 0x0000C0 is a dark red.
    Picture1.line(90, 450, 2300, 450, 0x0000C0);
    Image1.move(5300, 3000, 480, 480);
    Shape1.setShape(ShapeKind::RoundedRectangle);
    Shape1.setFillStyle(FillStyle::Solid);
    Shape1.setFillColor(0xF0D8B0);
    Shape1.setBorderColor(0x804000);
    Shape1.move(5900, 3000, 1800, 900);
    Line1.setPoints(240, 4020, 8600, 4020);
    Line1.setBorderColor(0x808080);

    ProgressBar1.move(240, 4150, 4000, 240);
    ProgressBar1.setValue(40);
    DTPicker1.move(4400, 4100, 1800, 315);
    DTPicker1.setValue(std::chrono::year(2026) / 2 / 14);
    Timer1.setInterval(500);
    Timer1.onTimer = [this] {
        // From 40 the bar goes up by 10 at each tick to 100, then starts again from 0.
        ProgressBar1.setValue(ProgressBar1.value() >= 100 ? 0 : ProgressBar1.value() + 10);
    };

    Grid& g = grille1.grid();
    g.setCols(4);
    g.setRows(1);
    g.setFixedRows(1);
    const char* titres[] = {"Bénéficiaire", "Mois", "Montant", "État"};
    const int largeurs[] = {2400, 1800, 1800, 2000};
    for (int c = 0; c < 4; ++c) {
        g.setTextMatrix(0, c, depuisUtf8(titres[c]));
        g.setColumnWidth(c, largeurs[c]);
    }
    // Tabs separate the cells. Each call appends a row below the headings, giving rows 1 to 3.
    g.addItem("Hélène Lefèvre\tJanvier\t123.45\tRéglée"_w);
    g.addItem("Hélène Lefèvre\tFévrier\t98.10\tEn attente"_w);
    g.addItem("Gaëtan Mercier\tFévrier\t1250.00\tRéglée"_w);
    g.setMergeCells(MergeMode::Free);
    // Equal neighbours in column 0 merge: rows 1 and 2 hold the same name and show as one block.
    g.setMergeCol(0, true);
    // Row 3 has to exist before its cell can be coloured, so this follows the added rows.
    g.setCellForeColour(CellRange(3, 3), 0x0000C0);
    g.setRow(1);
    g.setCol(1);
    grille1.move(240, 4550, 8400, 1300);

    Command1.setCaption("&Afficher");
    Command1.move(5400, 6000, 1500, 375);
    Command1.onClick = [this] {
        // The text is read at the click, so the message shows what the box holds by then.
        if (ui()) ui()->msgBox("Bénéficiaire : "_w + Text1.text(), {});
    };
    Command2.setCaption("&Quitter");
    Command2.move(7100, 6000, 1500, 375);
    Command2.onClick = [this] {
        if (ui()) ui()->endProgram();
    };

    onLoad = [this] {
        if (!dossier_.empty()) File1.setPath(dossier_);
        // On a screen of 9600 by 7200 twips, this window of 9000 by 6600 goes to 300, 300.
        const Screen& s = ui()->screen();
        move((s.width - width()) / 2, (s.height - height()) / 2);
    };
}

} // namespace pyl

/*
 * Qt widgets that draw a form and its picture, line and shape controls. The montrer and setImage
 * calls store what to show and request a repaint; the drawing itself happens later in paintEvent
 * from the stored values alone, so a new state must go through those calls. The form hands keys
 * and close requests to callbacks that may be unset.
 */
#include "desktop/control_widgets.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "desktop/qt_style.h"
#include "desktop/qt_text.h"

namespace pyl {

// An empty path and a metafile give a null pixmap, as does a file Qt cannot read; the paint code
// here skips null images.
QPixmap pixmapImage(const std::filesystem::path& fichier) {
    if (fichier.empty()) return {};
    std::string ext = majuscules(fichier.extension().string());
    if (ext == ".WMF") return {}; // metafiles are drawn by a player of their own, not yet here
    return QPixmap(QString::fromStdString(fichier.string()));
}

FormWindow::FormWindow() {
    setAutoFillBackground(true);
    // Lets the form itself take the keyboard focus, which keyPressEvent needs when no control has
    // it.
    setFocusPolicy(Qt::StrongFocus);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    // A key a control's widget let through is that control's, already dispatched.
    QWidget* focus = focusWidget();
    // The callback gets the key only when no child holds the focus; otherwise the same key would
    // be handled twice.
    if (surTouche && (!focus || focus == this))
        surTouche(event);
    else
        QWidget::keyPressEvent(event);
}

void FormWindow::setImage(QPixmap image) {
    image_ = std::move(image);
    update();
}

void FormWindow::paintEvent(QPaintEvent*) {
    // The background is already filled through autoFillBackground, so without an image nothing
    // remains to draw.
    if (image_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, image_);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The program sets this flag before closing the window itself; otherwise the close is refused
    // and only reported through surFermeture, which decides what follows.
    if (fermetureProgramme) {
        event->accept();
        return;
    }
    event->ignore();
    if (surFermeture) surFermeture();
}

PictureBoxWidget::PictureBoxWidget(QWidget* parent) : QWidget(parent) {}

// Replaces the whole drawing, not just adds to it. `tx` and `ty` are the drawing units per pixel
// in each direction and must not be 0.
void PictureBoxWidget::montrer(const QColor& fond, QPixmap image, std::vector<DrawOp> dessin,
                               double tx, double ty) {
    fond_ = fond;
    image_ = std::move(image);
    dessin_ = std::move(dessin);
    tx_ = tx;
    ty_ = ty;
    update();
}

void PictureBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fond_);
    if (!image_.isNull()) p.drawPixmap(0, 0, image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Operations are painted in list order over the background and image, so later ones cover
    // earlier ones.
    for (const DrawOp& op : dessin_) {
        // Converts drawing units to pixels: x1 = 1500 with 15 units per pixel gives 100.
        QPointF a(op.x1 / tx_, op.y1 / ty_);
        if (op.kind == DrawOp::Kind::Line) {
            p.setPen(QPen(versQColor(op.color), std::max(1, op.width)));
            p.drawLine(a, QPointF(op.x2 / tx_, op.y2 / ty_));
        } else {
            QFont f = policeEcran(op.font);
            p.setFont(f);
            p.setPen(versQColor(op.color));
            // Qt places text by its baseline while the operation gives the top of the text, hence
            // the shift down by the font's ascent.
            p.drawText(a + QPointF(0, QFontMetricsF(f).ascent()), versQt(op.text));
        }
    }
}

LineWidget::LineWidget(QWidget* parent) : QWidget(parent) {
    // The widget covers the line's whole rectangle; mouse events must pass through to the controls
    // under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::montrer(QPointF de, QPointF a, const QColor& couleur, int epaisseur) {
    de_ = de;
    a_ = a;
    couleur_ = couleur;
    epaisseur_ = std::max(1, epaisseur);
    update();
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Square caps extend the line by half its width at both ends, so the end points are fully
    // covered.
    p.setPen(QPen(couleur_, epaisseur_, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(de_, a_);
}

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::montrer(ShapeKind forme, const QColor& bord, std::optional<QColor> remplissage) {
    forme_ = forme;
    bord_ = bord;
    remplissage_ = remplissage;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(bord_, 1));
    // No fill colour means no brush: what lies behind the shape stays visible inside the outline.
    p.setBrush(remplissage_ ? QBrush(*remplissage_) : QBrush(Qt::NoBrush));
    // Half a pixel is taken off each side so that the 1-pixel outline, centred on the edge, stays
    // inside the widget: 100 x 60 gives 99 x 59.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    bool carre = forme_ == ShapeKind::Square || forme_ == ShapeKind::Circle ||
                 forme_ == ShapeKind::RoundedSquare;
    if (carre) {
        // Square kinds use the shorter side and stay centred: 99 x 59 becomes 59 x 59.
        double cote = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - cote / 2, r.center().y() - cote / 2, cote, cote);
    }
    switch (forme_) {
    case ShapeKind::Oval:
    case ShapeKind::Circle:
        p.drawEllipse(r);
        break;
    case ShapeKind::RoundedRectangle:
    case ShapeKind::RoundedSquare: {
        double rayon = std::min(r.width(), r.height()) / 6;
        p.drawRoundedRect(r, rayon, rayon);
        break;
    }
    // Plain rectangles and squares end here; the square has already been reduced above.
    default:
        p.drawRect(r);
        break;
    }
}

} // namespace pyl

// The widgets of the controls that Qt has no ready widget for, and the form's window. None of
// them changes a model: they draw what the renderer gives them and report the user's acts.
#pragma once

#include <QCheckBox>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/ui/controls.h"

namespace pyl {

// A picture file as a pixmap: .bmp, .jpg, .gif; a .wmf, a missing or unreadable file give an
// empty pixmap (the place stays blank).
QPixmap pixmapImage(const std::filesystem::path& fichier);

class FormWindow : public QWidget {
  public:
    FormWindow();
    void setImage(QPixmap image);
    // The user asks to close the window (its close box): the form decides.
    std::function<void()> surFermeture;
    // A key while no control of the window has the focus (a window of pictures and labels).
    std::function<void(QKeyEvent*)> surTouche;
    // Quietly closed by the program: no question asked.
    bool fermetureProgramme = false;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPixmap image_;
};

// The state of an option or a check box is the model's: a click asks, the model answers. The
// whole of the control takes the click, not only its box and caption.
class OptionWidget : public QRadioButton {
  public:
    explicit OptionWidget(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

  protected:
    void nextCheckState() override {}
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class CheckWidget : public QCheckBox {
  public:
    explicit CheckWidget(QWidget* parent) : QCheckBox(parent) {}

  protected:
    void nextCheckState() override {}
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A picture box: background, picture at the top left, then its drawing replayed.
class PictureBoxWidget : public QWidget {
  public:
    explicit PictureBoxWidget(QWidget* parent);
    void montrer(const QColor& fond, QPixmap image, std::vector<DrawOp> dessin,
                 double twipsParPixelX, double twipsParPixelY);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fond_;
    QPixmap image_;
    std::vector<DrawOp> dessin_;
    double tx_ = 15, ty_ = 15;
};

// A line from one point to another, in the widget's own pixels.
class LineWidget : public QWidget {
  public:
    explicit LineWidget(QWidget* parent);
    void montrer(QPointF de, QPointF a, const QColor& couleur, int epaisseur);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointF de_, a_;
    QColor couleur_;
    int epaisseur_ = 1;
};

class ShapeWidget : public QWidget {
  public:
    explicit ShapeWidget(QWidget* parent);
    void montrer(ShapeKind forme, const QColor& bord, std::optional<QColor> remplissage);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ShapeKind forme_ = ShapeKind::Rectangle;
    QColor bord_;
    std::optional<QColor> remplissage_;
};

} // namespace pyl

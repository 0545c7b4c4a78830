// The widgets of one form model: a window and a widget for every control but timers, made and
// kept in step by synchroniser(), which looks only at what changed since its last look (the
// models' change stamps, the grids' change counts). Twips become pixels by the Ui screen's twips
// per pixel. The user's acts on the widgets go to the dispatch of platform/ui (events.h), so
// the model runs its handlers and refuses what it refuses; after any act, refused or not, the
// widget shows the model's state again (an option button the model kept off stays off).
//
// Lifetime: a control or form that goes away while one of its acts is still running keeps its
// widget, hidden and cut off from the model, until QtUi drops it when no act is running.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/form.h"

class QWidget;
class QKeyEvent;

namespace pyl {

class QtUi;
class FormWindow;

class FormRenderer : public QObject {
  public:
    FormRenderer(QtUi& ui, Form& form);
    ~FormRenderer() override;

    Form& form() const { return *form_; }
    QWidget* fenetre() const;
    // The control's widget; null for a timer or a control not shown yet.
    QWidget* widget(const Control& control) const;
    // The control whose widget this is (or a part of it), null when none.
    Control* controle(const QWidget* widget) const;

    void synchroniser();
    // The form is unloaded or gone: the window hides and the model is never read again.
    void abandonner();
    bool abandonne() const { return abandonne_; }
    // Drops the widgets of controls gone (call when no act runs).
    void purger();

    // Pixels of a length in twips, across and down.
    int px(double twips) const;
    int py(double twips) const;

  protected:
    bool eventFilter(QObject* objet, QEvent* event) override;

  private:
    struct Element;

    void synchroniserForme();
    void reconcilier();
    void creer(Control& c);
    void empiler();
    void appliquer(Element& e);
    void appliquerCommun(Element& e);
    void appliquerPropre(Element& e);
    void appliquerFocus();
    void relier(Element& e);
    Element* trouver(const Control* c, const QWidget* w) const;
    // An act of the user on a control, through the Ui.
    void agir(const Control* c, const QWidget* w, const std::function<void(Control&)>& acte);
    bool touche(Element& e, QKeyEvent* event);
    void toucheForme(QKeyEvent* event);
    bool souris(Element& e, QEvent* event);
    void copierSelection(Element& e);

    QtUi& ui_;
    Form* form_;
    std::unique_ptr<FormWindow> fenetre_;
    std::vector<std::unique_ptr<Element>> elements_;
    std::vector<QPointer<QWidget>> orphelins_;
    std::uint64_t formeVue_ = 0;
    Control* actifVu_ = nullptr;
    int bordVu_ = -1;
    int bordGeometrie_ = -1;
    std::array<double, 4> geometrieVue_{};
    std::optional<std::filesystem::path> imageVue_;
    bool controlBoxVu_ = true;
    bool modaleVue_ = false;
    bool synchro_ = false;
    bool abandonne_ = false;
};

// A double-click alone (its first click already went through the dispatch): refused as the
// dispatch refuses, then the double-click handlers and the Ui's afterHandler.
bool doubleClicSeul(Control& control);

} // namespace pyl

// The Ui service on Qt: message boxes as QMessageBox (French button texts), input boxes as
// QInputDialog, each form model rendered by a FormRenderer, a modal form waited for in a nested
// event loop until it is hidden or unloaded, pending events let run by processEvents, and the
// models' timers driven by QTimers. The screen is the real one: its size in twips and the twips
// of one pixel (1440 / logical dpi: 15 at 96 dpi).
//
// Every act that reaches the models from Qt (a widget's signal, a timer, a window's close box)
// runs through agir(): the end of the program (ProgrammeTermine) stops every event loop of the
// Ui and is thrown again from the modal wait or the event pump that was running, so the code that
// waited unwinds to the top; any other exception escaping a handler is shown in a critical box
// and ends the program, as an untrapped error did. Timers do not tick while a box is open or
// while their own handler runs.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

class QEventLoop;
class QTimer;
class QWidget;

namespace pyl {

class FormRenderer;

class QtUi : public Ui {
  public:
    // titre: the title of boxes that have none of their own.
    explicit QtUi(std::string titre = "pyl");
    ~QtUi() override;

    FormRenderer* renderer(const Form& form) const;
    QWidget* fenetre(const Form& form) const;
    QWidget* widget(const Control& control) const;

    void afterHandler() override;

    void agir(const std::function<void()>& acte);
    bool termine() const { return termine_; }

    // Runs the events until the program ends or no form is loaded any more.
    void executer();

  protected:
    MsgBoxResult presentMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> presentInput(const InputBoxRequest& request) override;
    void runModal(Form& form) override;
    void pumpEvents() override;
    void formShown(Form& form) override;
    void formHidden(Form& form) override;
    void formUnloaded(Form& form) override;
    void beeped() override;
    void hourglassChanged(bool on) override;

  private:
    struct Boucle {
        Form* form; // null: the main loop
        QEventLoop* boucle;
    };
    struct Minuterie;

    void terminer();
    void erreurInattendue(const std::string& texte);
    FormRenderer& rendu(Form& form);
    void synchroniserFormes();
    void suivreMinuteries();
    void tic(Timer* timer);
    void finirBoucles();
    void purger();
    bool charge(const Form* form) const;

    std::string titre_;
    std::map<const Form*, std::unique_ptr<FormRenderer>> rendus_;
    std::vector<std::unique_ptr<FormRenderer>> abandonnes_;
    std::map<Timer*, std::unique_ptr<Minuterie>> minuteries_;
    std::set<Timer*> enCours_;
    std::vector<Boucle> boucles_;
    std::unique_ptr<QObject> contexte_; // of the deferred calls, so none outlives the Ui
    int actes_ = 0;                     // acts running, nested
    int boites_ = 0;                    // boxes open
    bool termine_ = false;
    bool synchronisant_ = false;
};

} // namespace pyl

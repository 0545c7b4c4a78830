// The Ui of the tests: the test states, in order, what a person will see and do, and the Ui
// fails the test (a non-fatal gtest failure naming the text in UTF-8) on anything else.
//
//   ScriptedUi ui;
//   ui.message("Mot de passe incorrect");                      // answered OK
//   ui.message("Dossier réservé ...").puis([&] { verrou.liberer(); }); // meanwhile, elsewhere
//   ui.message("Souhaitez-vous imprimer les messages ?")
//       .titre("PRE-FACTURATION").boutons(MsgBoxButtons::YesNo).repond(MsgBoxResult::Yes);
//   ui.saisie("Quel cycle ").tape("505");                       // or .annule()
//   ui.modal<Form95>("Form95", [&](Form95& f) { cliquer(f.Command1); });
//
// Steps are consumed in order, whatever their kind. A message box, an input box or a modal form
// that is not the next step, or whose text differs, fails; so does a modal form still shown
// once its action is done (it is then hidden so that the code goes on), and a script not used
// up when the Ui goes (or at verifierTermine()). After the first failure the Ui stops matching:
// the boxes get their default answers and modal forms are hidden, without further failures;
// past 200 such answers it throws std::runtime_error, so a loop on a box cannot hang a test.
// Every failure message ends with the transcript of what was seen so far.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/windows1252.h"
#include "platform/ui/headless_ui.h"

namespace pyl::test {

class ScriptedUi : public HeadlessUi {
  public:
    struct EtapeMessage {
        std::string texte;
        std::optional<std::string> titre_;
        std::optional<MsgBoxButtons> boutons_;
        std::optional<MsgBoxIcon> icone_;
        MsgBoxResult reponse = MsgBoxResult::OK;
        std::function<void()> pendant; // what happens while the box is shown
        EtapeMessage& titre(std::string_view t) {
            titre_ = std::string(t);
            return *this;
        }
        EtapeMessage& boutons(MsgBoxButtons b) {
            boutons_ = b;
            return *this;
        }
        EtapeMessage& icone(MsgBoxIcon i) {
            icone_ = i;
            return *this;
        }
        EtapeMessage& repond(MsgBoxResult r) {
            reponse = r;
            return *this;
        }
        EtapeMessage& puis(std::function<void()> action) {
            pendant = std::move(action);
            return *this;
        }
    };

    struct EtapeSaisie {
        std::string invite;
        std::optional<std::string> titre_;
        std::optional<std::string> defaut_;
        std::optional<std::string> reponse = std::string(); // none: Cancel
        EtapeSaisie& titre(std::string_view t) {
            titre_ = std::string(t);
            return *this;
        }
        EtapeSaisie& defaut(std::string_view d) {
            defaut_ = std::string(d);
            return *this;
        }
        EtapeSaisie& tape(std::string_view texte) {
            reponse = std::string(texte);
            return *this;
        }
        EtapeSaisie& annule() {
            reponse.reset();
            return *this;
        }
    };

    ScriptedUi();
    ~ScriptedUi() override;

    // Texts are Windows-1252, as the program shows them ("Février"_w).
    EtapeMessage& message(std::string_view texte);
    EtapeSaisie& saisie(std::string_view invite);
    // The action must end by hiding or unloading the form.
    void modal(std::string_view nomFenetre, std::function<void(Form&)> action);
    template <class F> void modal(std::string_view nomFenetre, std::function<void(F&)> action) {
        modal(nomFenetre, [this, action = std::move(action)](Form& f) {
            if (auto* forme = dynamic_cast<F*>(&f))
                action(*forme);
            else
                echec("la fenêtre modale "_w + f.name() + " n'est pas du type attendu");
        });
    }

    // Fails for every step left; done once (the destructor does it when the test did not).
    void verifierTermine();
    bool echoue() const { return echoue_; }
    std::size_t etapesRestantes() const { return etapes_.size(); }

  protected:
    MsgBoxResult answerMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> answerInput(const InputBoxRequest& request) override;
    void actOnModal(Form& form) override;
    void modalStuck(Form& form) override;

  private:
    struct EtapeModale {
        std::string fenetre;
        std::function<void(Form&)> action;
    };
    struct Etape {
        std::optional<EtapeMessage> message;
        std::optional<EtapeSaisie> saisie;
        std::optional<EtapeModale> modale;
    };

    // Texts in Windows-1252; the failure message is converted to UTF-8.
    void echec(const std::string& texte);
    std::string decrire(const Etape& e) const;
    std::string prochaine() const;
    void apresEchec();

    std::deque<Etape> etapes_;
    bool echoue_ = false;
    bool verifie_ = false;
    int reponsesApresEchec_ = 0;
};

} // namespace pyl::test

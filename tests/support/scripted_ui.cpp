/*
 * Plays a script of expected boxes against the program: message(), saisie() and modal() append
 * steps to etapes_, and answerMessage(), answerInput() and actOnModal() compare the front one with
 * what is being shown. A match gives the scripted reply or runs the scripted action. The first
 * mismatch goes through echec(), which sets echoue_ for good; from then on the handlers leave the
 * script alone and give neutral replies, so one mistake does not set off a chain of failures.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text/windows1252.h"

namespace pyl::test {

ScriptedUi::ScriptedUi() = default;

ScriptedUi::~ScriptedUi() {
    if (!verifie_) verifierTermine();
}

// The reference stays valid while further steps are appended, since a deque does not move its
// elements on push_back, but it dies when the step is consumed.
ScriptedUi::EtapeMessage& ScriptedUi::message(std::string_view texte) {
    etapes_.push_back(Etape{EtapeMessage{std::string(texte)}, {}, {}});
    return *etapes_.back().message;
}

ScriptedUi::EtapeSaisie& ScriptedUi::saisie(std::string_view invite) {
    etapes_.push_back(Etape{{}, EtapeSaisie{std::string(invite)}, {}});
    return *etapes_.back().saisie;
}

void ScriptedUi::modal(std::string_view nomFenetre, std::function<void(Form&)> action) {
    etapes_.push_back(Etape{{}, {}, EtapeModale{std::string(nomFenetre), std::move(action)}});
}

void ScriptedUi::verifierTermine() {
    // Set before the check and never cleared: the destructor will not look at steps added after
    // this call.
    verifie_ = true;
    // After a failure the steps left over are a consequence of it, so they are not reported again.
    if (etapes_.empty() || echoue_) return;
    std::string reste;
    for (const auto& e : etapes_) reste += "\n  " + decrire(e);
    echec("le script n'est pas terminé ; restent :" + reste);
}

void ScriptedUi::echec(const std::string& texte) {
    echoue_ = true;
    std::string deroulement = transcriptUtf8();
    // Only texte needs converting; the transcript is UTF-8 already.
    ADD_FAILURE() << "ScriptedUi : " << versUtf8(texte)
                  << (deroulement.empty() ? std::string() : "\nDéroulement :\n" + deroulement);
}

std::string ScriptedUi::decrire(const Etape& e) const {
    if (e.message) return "message " + quoted(e.message->texte);
    if (e.saisie) return "saisie " + quoted(e.saisie->invite);
    // Each step fills exactly one of the three optionals, so what is neither message nor saisie is
    // a modale.
    return "fenêtre modale "_w + e.modale->fenetre;
}

std::string ScriptedUi::prochaine() const {
    return etapes_.empty() ? std::string("rien") : decrire(etapes_.front());
}

void ScriptedUi::apresEchec() {
    // The count is shared by the three handlers: replies 1 to 200 after the failure go through and
    // the 201st throws.
    if (++reponsesApresEchec_ > 200)
        throw std::runtime_error("ScriptedUi : trop de boîtes après l'échec du script");
}

MsgBoxResult ScriptedUi::answerMessage(const MessageBoxRequest& request) {
    MsgBoxResult parDefaut = defaultAnswer(request.options);
    if (echoue_) {
        apresEchec();
        return parDefaut;
    }
    // A step of another kind stays at the front, so that prochaine() can name it in the failure.
    if (etapes_.empty() || !etapes_.front().message) {
        echec("message inattendu " + quoted(request.text) + " ; attendu : " + prochaine());
        return parDefaut;
    }
    // Moved out before pop_front() destroys the element. The step is consumed even if a check
    // below fails.
    EtapeMessage attendu = std::move(*etapes_.front().message);
    etapes_.pop_front();
    const auto& o = request.options;
    if (request.text != attendu.texte) {
        echec("message " + quoted(request.text) + " au lieu de " + quoted(attendu.texte));
        return parDefaut;
    }
    // Title, buttons and icon are compared only when the step states them. A box without a title
    // differs from any stated title, even an empty one.
    if (attendu.titre_ && o.title != attendu.titre_) {
        echec("message " + quoted(request.text) + " : titre " +
              (o.title ? quoted(*o.title) : std::string("absent")) + " au lieu de " +
              quoted(*attendu.titre_));
        return parDefaut;
    }
    if (attendu.boutons_ && o.buttons != *attendu.boutons_) {
        echec("message " + quoted(request.text) + " : boutons " +
              std::string(buttonsName(o.buttons)) + " au lieu de " +
              std::string(buttonsName(*attendu.boutons_)));
        return parDefaut;
    }
    if (attendu.icone_ && o.icon != *attendu.icone_) {
        echec("message " + quoted(request.text) + " : icône "_w + std::string(iconName(o.icon)) +
              " au lieu de " + std::string(iconName(*attendu.icone_)));
        return parDefaut;
    }
    // The reply must be a button the box really has: a step left at its default OK fails on a box
    // that offers no OK, instead of returning an impossible result.
    auto offerts = offeredButtons(o.buttons);
    if (std::find(offerts.begin(), offerts.end(), attendu.reponse) == offerts.end()) {
        echec("message " + quoted(request.text) + " : pas de bouton " +
              std::string(resultName(attendu.reponse)) + " (" +
              std::string(buttonsName(o.buttons)) + ")");
        return parDefaut;
    }
    // Runs before the reply is returned, so the program finds its effects, such as a released
    // lock, as soon as the box closes.
    if (attendu.pendant) attendu.pendant();
    return attendu.reponse;
}

std::optional<std::string> ScriptedUi::answerInput(const InputBoxRequest& request) {
    if (echoue_) {
        apresEchec();
        return std::nullopt;
    }
    if (etapes_.empty() || !etapes_.front().saisie) {
        echec("saisie inattendue " + quoted(request.prompt) + " ; attendu : " + prochaine());
        return std::nullopt;
    }
    EtapeSaisie attendu = std::move(*etapes_.front().saisie);
    etapes_.pop_front();
    const auto& o = request.options;
    if (request.prompt != attendu.invite) {
        echec("saisie " + quoted(request.prompt) + " au lieu de " + quoted(attendu.invite));
        return std::nullopt;
    }
    if (attendu.titre_ && o.title != attendu.titre_) {
        echec("saisie " + quoted(request.prompt) + " : titre " +
              (o.title ? quoted(*o.title) : std::string("absent")) + " au lieu de " +
              quoted(*attendu.titre_));
        return std::nullopt;
    }
    if (attendu.defaut_ && o.defaultText != *attendu.defaut_) {
        echec("saisie " + quoted(request.prompt) + " : défaut "_w + quoted(o.defaultText) +
              " au lieu de " + quoted(*attendu.defaut_));
        return std::nullopt;
    }
    // A step without tape() or annule() replies with an empty text, which is not the same as
    // Cancel (nullopt).
    return attendu.reponse;
}

void ScriptedUi::actOnModal(Form& form) {
    if (echoue_) {
        apresEchec();
        return;
    }
    if (etapes_.empty() || !etapes_.front().modale) {
        echec("fenêtre modale inattendue "_w + form.name() + " ; attendu : " + prochaine());
        return;
    }
    EtapeModale attendu = std::move(*etapes_.front().modale);
    etapes_.pop_front();
    // Both names are put in capitals first, so a step for "form95" accepts Form95.
    if (majuscules(attendu.fenetre) != majuscules(form.name())) {
        echec("fenêtre modale "_w + form.name() + " au lieu de " + attendu.fenetre);
        return;
    }
    if (attendu.action) attendu.action(form);
}

void ScriptedUi::modalStuck(Form& form) {
    // Silent after a failure, because actOnModal() then returns without touching the form and it
    // is bound to stay shown.
    if (!echoue_)
        echec("la fenêtre modale "_w + form.name() + " reste affichée sans rien à faire"_w);
}

} // namespace pyl::test

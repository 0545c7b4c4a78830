#include "shell/form1.h"

#include "shell/programme.h"

namespace pyl {

Form1::Form1(Programme& programme) : Form("form1"), p_(programme) {
    setCaption("Facturation");
    onLoad = [this] { Form_Load(); };
}

void Form1::Form_Load() {
    const Screen& ecran = p_.ui.screen();
    move(0, 0, ecran.width, ecran.height - 350 * p_.EchelleHauteur);
}

} // namespace pyl

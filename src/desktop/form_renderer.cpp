/*
 * Shows one form of the model as a window of Qt widgets and turns the user's acts into calls on
 * the model. Each control is paired with its widget in an Element; synchroniser compares version
 * counters and rewrites the widgets that lag behind. In the other direction, signals, filtered
 * events and grid callbacks pass through agir, which runs the act under ui_ and then synchronises,
 * so the widget ends up showing the model's answer. While synchroniser writes, synchro_ keeps the
 * widgets' own signals from being taken for user acts; abandonne_ cuts both directions once the
 * form is given up.
 */
#include "desktop/form_renderer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "desktop/control_widgets.h"
#include "desktop/grid_view.h"
#include "desktop/qt_style.h"
#include "desktop/qt_text.h"
#include "desktop/qt_ui.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/grid_control.h"

namespace pyl {

// One control and the widget that shows it, with what was last written to that widget. The control
// belongs to the form and the widget to its Qt parent, so erasing an Element destroys neither.
struct FormRenderer::Element {
    Control* control = nullptr;
    ControlKind kind = ControlKind::Label;
    QWidget* widget = nullptr; // null for a timer
    // Version of the control at the last appliquer; agir puts it back to 0 so that the widget is
    // written again after an act.
    std::uint64_t vu = 0;
    // Change count of the grid's content at the last pass, kept apart from vu because cells can
    // change without the control's version moving. All bits set stands for "not shown yet".
    std::uint64_t grilleVue = ~std::uint64_t{0};
    std::filesystem::path imageVue;
    QPixmap image;
    // Needed beside imageVue: a control without a picture has an empty path, equal to the initial
    // imageVue, and would otherwise look already loaded.
    bool imageChargee = false;
    // Set by a left press on a control that has no click of its own in Qt, and read at the release
    // to decide whether the pair makes a click.
    bool gauchePressee = false;
};

namespace {

// The kinds that empiler keeps beneath the others.
bool graphique(ControlKind k) {
    return k == ControlKind::Label || k == ControlKind::Image || k == ControlKind::Line ||
           k == ControlKind::Shape;
}

// A handler may sit on the control itself or on the control array it belongs to; either one is
// enough to make mouse moves worth reporting.
bool gereMouvement(const Control& c) {
    return c.onMouseMove || (c.array() && c.array()->onMouseMove);
}

bool gereDoubleClic(const Control& c) {
    return c.onDblClick || (c.array() && c.array()->onDblClick);
}

// Shapes without a case fall back to the arrow. MousePointer::Default is not sent here by
// appliquerCommun, which unsets the cursor instead so that the parent's shows through.
Qt::CursorShape curseur(MousePointer p) {
    switch (p) {
    case MousePointer::Cross:
        return Qt::CrossCursor;
    case MousePointer::IBeam:
        return Qt::IBeamCursor;
    case MousePointer::Hourglass:
        return Qt::WaitCursor;
    case MousePointer::NoDrop:
        return Qt::ForbiddenCursor;
    case MousePointer::ArrowHourglass:
        return Qt::BusyCursor;
    case MousePointer::ArrowQuestion:
        return Qt::WhatsThisCursor;
    case MousePointer::SizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The old key codes of the keys that have one.
int codeTouche(int cle) {
    // Qt numbers letters and digits by their upper-case ASCII values, so they pass unchanged: the
    // A key gives 65 with or without Shift.
    if (cle >= Qt::Key_A && cle <= Qt::Key_Z) return cle;
    if (cle >= Qt::Key_0 && cle <= Qt::Key_9) return cle;
    // Function keys are consecutive on both sides, so only the offset is carried over: F5 gives
    // KeyF1 + 4.
    if (cle >= Qt::Key_F1 && cle <= Qt::Key_F12) return KeyF1 + (cle - Qt::Key_F1);
    switch (cle) {
    case Qt::Key_Backspace:
        return KeyBack;
    // Qt reports Shift+Tab as a key of its own, Backtab. Both give the same code, and the Shift is
    // told apart by etatMaj.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyReturn;
    case Qt::Key_Shift:
        return KeyShift;
    case Qt::Key_Control:
        return KeyControl;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return KeyEscape;
    case Qt::Key_Space:
        return KeySpace;
    case Qt::Key_PageUp:
        return KeyPageUp;
    case Qt::Key_PageDown:
        return KeyPageDown;
    case Qt::Key_End:
        return KeyEnd;
    case Qt::Key_Home:
        return KeyHome;
    case Qt::Key_Left:
        return KeyLeft;
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Right:
        return KeyRight;
    case Qt::Key_Down:
        return KeyDown;
    case Qt::Key_Insert:
        return KeyInsert;
    case Qt::Key_Delete:
        return KeyDelete;
    default:
        // Zero means "no code": the callers then raise no key-down for the key, though its text
        // may still be typed.
        return 0;
    }
}

// Keys that move the caret or only modify others, and so leave the text alone. The range test
// needs the page, End, Home and arrow codes to stay in one unbroken block; 18 is what codeTouche
// gives for Alt.
bool deplacement(int code) {
    return (code >= KeyPageUp && code <= KeyDown) || code == KeyShift || code == KeyControl ||
           code == 18;
}

// Packs the modifiers into one mask: Shift and Ctrl held together give ShiftMask | CtrlMask, no
// modifier gives 0.
int etatMaj(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? ShiftMask : 0) | (m & Qt::ControlModifier ? CtrlMask : 0) |
           (m & Qt::AltModifier ? AltMask : 0);
}

// The model knows only the horizontal side; the caller adds the vertical one, top for labels and
// centred for single-line boxes.
Qt::Alignment alignement(TextAlignment a, Qt::Alignment vertical) {
    switch (a) {
    case TextAlignment::Right:
        return Qt::AlignRight | vertical;
    case TextAlignment::Center:
        return Qt::AlignHCenter | vertical;
    default:
        return Qt::AlignLeft | vertical;
    }
}

// Replaces two roles in the widget's palette and keeps the rest. The caller names the roles
// because Qt paints each kind of widget from different ones, such as Base for edit fields and
// Button for push buttons.
void couleurs(QWidget* w, QPalette::ColorRole fond, QPalette::ColorRole texte, const Control& c) {
    QPalette p = w->palette();
    p.setColor(fond, versQColor(c.backColor()));
    p.setColor(texte, versQColor(c.foreColor()));
    w->setPalette(p);
}

// The items of a list widget or combo, rebuilt only when they differ.
bool memesElements(const QStringList& a, const std::vector<std::string>& b) {
    // The sizes are compared first, which also keeps the index of the loop inside both lists.
    // Order counts: the same items in another order are a difference.
    if (a.size() != qsizetype(b.size())) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[qsizetype(i)] != versQt(b[i])) return false;
    return true;
}

QStringList elements(const ListControl& l) {
    QStringList r;
    for (const auto& s : l.items()) r << versQt(s);
    return r;
}

QStringList elements(const QListWidget& w) {
    QStringList r;
    for (int i = 0; i < w.count(); ++i) r << w.item(i)->text();
    return r;
}

QStringList elements(const QComboBox& w) {
    QStringList r;
    for (int i = 0; i < w.count(); ++i) r << w.itemText(i);
    return r;
}

// The cell the cursor keys lead to from the current one, skipping hidden rows and columns and
// staying among the scrollable cells.
std::pair<int, int> celluleVoisine(const Grid& g, int code) {
    int r = g.row(), c = g.col();
    // Walks row by row from depart and counts only visible rows as steps. With one fixed row and
    // row 3 hidden, Down from row 2 passes 3 without counting it and stops on 4; Up from row 1
    // stops at once, since row 0 is fixed.
    auto ligne = [&](int depart, int pas, int fois) {
        int x = depart;
        for (int n = 0; n < fois;) {
            int y = x + pas;
            if (y < g.fixedRows() || y >= g.rows()) break;
            x = y;
            if (!g.rowHidden(x)) ++n;
        }
        // If only hidden rows lie ahead, the walk ends on a hidden one; the starting row is
        // returned and the cursor stays where it was.
        return g.rowHidden(x) ? depart : x;
    };
    // The same walk over columns, bounded by the fixed columns on the left and the column count on
    // the right.
    auto colonne = [&](int depart, int pas, int fois) {
        int x = depart;
        for (int n = 0; n < fois;) {
            int y = x + pas;
            if (y < g.fixedCols() || y >= g.cols()) break;
            x = y;
            if (!g.columnHidden(x)) ++n;
        }
        return g.columnHidden(x) ? depart : x;
    };
    switch (code) {
    case KeyUp:
        return {ligne(r, -1, 1), c};
    case KeyDown:
        return {ligne(r, 1, 1), c};
    // A page is ten visible rows, whatever the height of the window; nearer the edge the walk
    // simply stops earlier.
    case KeyPageUp:
        return {ligne(r, -1, 10), c};
    case KeyPageDown:
        return {ligne(r, 1, 10), c};
    case KeyLeft:
        return {r, colonne(c, -1, 1)};
    case KeyRight:
        return {r, colonne(c, 1, 1)};
    // Asking for as many steps as there are columns is more than the walk can make, so the edge of
    // the scrollable cells ends it, not the count.
    case KeyHome:
        return {r, colonne(c, -1, g.cols())};
    case KeyEnd:
        return {r, colonne(c, 1, g.cols())};
    default:
        return {r, c};
    }
}

} // namespace

// Raises a double click by itself, without a click before it, if the user could reach the control:
// its form takes input, and it and its containers are shown and enabled. Returns false when
// refused. It must run inside an act, as the callers here do through agir.
bool doubleClicSeul(Control& c) {
    Ui* ui = c.form().ui();
    if (!ui || !ui->acceptsInput(c.form()) || !c.shownInContainers() || !c.enabledInContainers())
        return false;
    // While a handler is running, only the controls that do not refuse input at such times get
    // through.
    if (ui->busy() && c.refusedWhileBusy()) return false;
    // The Ui was fetched beforehand and the control is not used after this call, so the handler is
    // free to remove the control.
    c.raiseDblClick();
    ui->afterHandler();
    return true;
}

FormRenderer::FormRenderer(QtUi& ui, Form& form)
    : ui_(ui), form_(&form), fenetre_(std::make_unique<FormWindow>()) {
    // The close box only asks for an unload, which the form's own handlers may answer; the window
    // is hidden later by synchroniserForme, once the model says so. The flag is tested first
    // because the window can outlive the form.
    fenetre_->surFermeture = [this] {
        if (abandonne_) return;
        ui_.agir([this] {
            if (ui_.acceptsInput(*form_)) ui_.unload(*form_, UnloadMode::FormControlMenu);
        });
    };
    fenetre_->surTouche = [this](QKeyEvent* ev) { toucheForme(ev); };
}

// The dispatch knows the keys of controls only: a window without a focused control runs its own
// key handlers here, under the same reachability rule.
void FormRenderer::toucheForme(QKeyEvent* ev) {
    if (abandonne_) return;
    int code = codeTouche(ev->key());
    int maj = etatMaj(ev->modifiers());
    std::string texte = depuisQt(ev->text());
    // A character here is one byte of text from 32 up, typed without Ctrl or Alt, so shortcuts
    // raise a key-down only.
    bool caractere = texte.size() == 1 && static_cast<unsigned char>(texte[0]) >= 32 &&
                     !(ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // The text of these three keys is below 32 or may be empty, so the test above drops them. They
    // do raise a key-press, with their own code as the character.
    if (code == KeyReturn || code == KeyEscape || code == KeyBack) {
        texte = std::string(1, char(code));
        caractere = true;
    }
    // Key-down and key-press run in one act, in that order, and whether the form accepts input is
    // asked once, before the first.
    ui_.agir([&] {
        if (!ui_.acceptsInput(*form_)) return;
        if (code && form_->onKeyDown) {
            int k = code;
            form_->onKeyDown(k, maj);
        }
        if (caractere && form_->onKeyPress) {
            int a = static_cast<unsigned char>(texte[0]);
            form_->onKeyPress(a);
        }
        ui_.afterHandler();
    });
    // Outside the act, so that the window shows whatever the handlers changed.
    synchroniser();
}

FormRenderer::~FormRenderer() {
    // Raised before anything is destroyed: the events and callbacks that the dying widgets still
    // send then return at their first test.
    abandonne_ = true;
    // Grid views read their cells from the control, so they are cut from it before they are torn
    // down.
    for (auto& e : elements_)
        if (e->kind == ControlKind::Grid && e->widget)
            static_cast<GridView*>(e->widget)->detacher();
    // Without this the window would treat its own end as a close by the user and ask the form.
    fenetre_->fermetureProgramme = true;
    // The widgets go while this object is whole: their last events reach its filter.
    fenetre_.reset();
}

QWidget* FormRenderer::fenetre() const {
    return fenetre_.get();
}

// Gives null for a control that has no element yet and for a timer, whose element holds no widget.
QWidget* FormRenderer::widget(const Control& control) const {
    for (auto& e : elements_)
        if (e->control == &control) return e->widget;
    return nullptr;
}

// Climbs from the widget to its parents until one belongs to an element, so that a viewport or a
// combo's editor leads to its control. The nearest match wins: a button inside a frame gives the
// button. The window itself gives null.
Control* FormRenderer::controle(const QWidget* w) const {
    for (; w && w != fenetre_.get(); w = w->parentWidget())
        for (auto& e : elements_)
            if (e->widget == w) return e->control;
    return nullptr;
}

// Rounds to the nearest pixel. At 15 twips per pixel, 1500 gives 100, 1507 still gives 100 and
// 1508 gives 101.
int FormRenderer::px(double twips) const {
    return int(std::lround(twips / ui_.screen().twipsPerPixelX));
}

int FormRenderer::py(double twips) const {
    return int(std::lround(twips / ui_.screen().twipsPerPixelY));
}

// Compares addresses and never follows them, so it can be asked about a control or widget that is
// already gone. The signal handlers keep such addresses and must come through here before using
// them. Both must match, so a late signal from a replaced widget finds nothing.
FormRenderer::Element* FormRenderer::trouver(const Control* c, const QWidget* w) const {
    for (auto& e : elements_)
        if (e->control == c && e->widget == w) return e.get();
    return nullptr;
}

// Cuts the window from a form that is going away, leaving the widgets themselves to the
// destructor. A second call does nothing.
void FormRenderer::abandonner() {
    if (abandonne_) return;
    abandonne_ = true;
    fenetre_->fermetureProgramme = true;
    fenetre_->hide();
    for (auto& e : elements_) {
        if (e->kind == ControlKind::Grid && e->widget)
            static_cast<GridView*>(e->widget)->detacher();
        // The controls may be destroyed after this; with the flag raised, nothing in synchroniser
        // or agir reaches these pointers again.
        e->control = nullptr;
    }
}

// Destroys the widgets that reconcilier set aside. It must not be called from within an act, since
// one of those widgets may be the very one whose signal started it.
void FormRenderer::purger() {
    for (auto& w : orphelins_) delete w.data();
    orphelins_.clear();
}

// Brings the whole window up to date with the model. Cheap when nothing moved: the counters are
// compared and the widgets left alone.
void FormRenderer::synchroniser() {
    if (abandonne_) return;
    synchro_ = true;
    // Lowers the flag on every way out, exceptions included; left raised, it would make the filter
    // ignore the user for good.
    struct Fin {
        bool& drapeau;
        ~Fin() { drapeau = false; }
    } fin{synchro_};
    bool formeChangee = form_->version() != formeVue_;
    // Must come before the loop, which follows e->control: reconcilier first drops the elements
    // whose control has left the form.
    if (formeChangee) reconcilier();
    for (auto& e : elements_) {
        bool change = e->control->version() != e->vu;
        if (e->kind == ControlKind::Grid)
            change = change ||
                     static_cast<GridControl*>(e->control)->grid().changeCount() != e->grilleVue;
        if (change) appliquer(*e);
    }
    // The focus comes last because appliquerFocus passes over invisible widgets, and a control is
    // visible only once its window is. The version is noted at the end, when all of it has been
    // shown.
    if (formeChangee) {
        synchroniserForme();
        appliquerFocus();
        formeVue_ = form_->version();
    }
}

void FormRenderer::reconcilier() {
    const auto& controles = form_->controls();
    // Controls gone: their widgets hide now and go when no act runs.
    for (auto it = elements_.begin(); it != elements_.end();) {
        auto& e = *it;
        // The address is looked up before the control is read, since a removed control may no
        // longer exist. The kind is compared too: a new control can be given the address of an old
        // one, and then needs another widget.
        bool present = std::find(controles.begin(), controles.end(), e->control) != controles.end();
        if (present && e->control->kind() == e->kind) {
            ++it;
            continue;
        }
        // Hidden at once but not destroyed: this pass may be running under a signal of that same
        // widget, as agir synchronises before it returns to Qt.
        if (e->widget) {
            e->widget->hide();
            if (e->kind == ControlKind::Grid) static_cast<GridView*>(e->widget)->detacher();
            orphelins_.emplace_back(e->widget);
        }
        it = elements_.erase(it);
    }
    bool nouveaux = false;
    // All missing widgets are created before any is applied, so that appliquerCommun finds the
    // container's widget even when the container comes later in the list.
    for (Control* c : controles) {
        bool connu = std::any_of(elements_.begin(), elements_.end(),
                                 [c](auto& e) { return e->control == c; });
        if (!connu) {
            creer(*c);
            nouveaux = true;
        }
    }
    if (nouveaux) {
        // Parents first, so that the stacking and tab order below apply to placed widgets.
        for (auto& e : elements_)
            if (e->control->version() != e->vu) appliquer(*e);
        empiler();
    }
}

// The graphical controls lie under the others, as they did; within each group the later one
// lies on top. The tab order follows the tab indexes.
void FormRenderer::empiler() {
    // raise() puts a widget on top of its siblings, so the last one raised wins. For label A,
    // button B and label C, the first round raises A and C and the second raises B, which gives A,
    // C, B from bottom to top.
    for (bool dessous : {true, false})
        for (auto& e : elements_)
            if (e->widget && graphique(e->kind) == dessous) e->widget->raise();
    std::vector<Element*> ordre;
    for (auto& e : elements_)
        if (e->widget && e->widget->focusPolicy() != Qt::NoFocus) ordre.push_back(e.get());
    // Stable, so that controls sharing a tab index keep the order of their elements.
    std::stable_sort(ordre.begin(), ordre.end(), [](Element* a, Element* b) {
        return a->control->tabIndex() < b->control->tabIndex();
    });
    for (std::size_t i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre[i - 1]->widget, ordre[i]->widget);
}

// Makes the widget for a control and wires its signals, but copies none of the control's looks;
// appliquer does that. The handlers capture the addresses of the control and widget, not the
// Element, and go through trouver or agir, so they do nothing once the pair has been dissolved.
void FormRenderer::creer(Control& c) {
    auto e = std::make_unique<Element>();
    e->control = &c;
    e->kind = c.kind();
    QWidget* parent = fenetre_.get();
    const Control* ctl = &c;
    switch (c.kind()) {
    case ControlKind::CommandButton: {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        // clicked is emitted for the user's clicks and not when the program changes the button, so
        // it needs no test of synchro_; the same holds for the option and check boxes.
        connect(b, &QPushButton::clicked, this,
                [this, ctl, b] { agir(ctl, b, [](Control& x) { cliquer(x); }); });
        e->widget = b;
        break;
    }
    case ControlKind::Label:
        e->widget = new QLabel(parent);
        static_cast<QLabel*>(e->widget)->setWordWrap(true);
        // Otherwise QLabel guesses the format, and a caption holding something like tags would be
        // laid out as rich text.
        static_cast<QLabel*>(e->widget)->setTextFormat(Qt::PlainText);
        break;
    case ControlKind::TextBox:
        if (static_cast<TextBox&>(c).multiLine()) {
            auto* t = new QPlainTextEdit(parent);
            t->setTabChangesFocus(true);
            // In a scroll area the mouse events go to the viewport, not to the widget, so the
            // filter has to sit on both.
            t->viewport()->installEventFilter(this);
            // The caret and selection live in the widget while the user moves them, and are copied
            // to the model at each change. During a synchronisation it is the model that is
            // writing, and a copy back would overwrite it with half-set values.
            connect(t, &QPlainTextEdit::cursorPositionChanged, this, [this, ctl, t] {
                if (auto* x = trouver(ctl, t); x && !synchro_) copierSelection(*x);
            });
            connect(t, &QPlainTextEdit::selectionChanged, this, [this, ctl, t] {
                if (auto* x = trouver(ctl, t); x && !synchro_) copierSelection(*x);
            });
            e->widget = t;
        } else {
            auto* t = new QLineEdit(parent);
            connect(t, &QLineEdit::cursorPositionChanged, this, [this, ctl, t] {
                if (auto* x = trouver(ctl, t); x && !synchro_) copierSelection(*x);
            });
            connect(t, &QLineEdit::selectionChanged, this, [this, ctl, t] {
                if (auto* x = trouver(ctl, t); x && !synchro_) copierSelection(*x);
            });
            e->widget = t;
        }
        // The standard menu and drops would edit the widget's text directly, past the typing acts
        // that keep the model in step.
        e->widget->setContextMenuPolicy(Qt::NoContextMenu);
        e->widget->setAcceptDrops(false);
        break;
    case ControlKind::ComboBox: {
        auto* b = new QComboBox(parent);
        // By default Return in an editable combo adds the typed text to the list, which would then
        // differ from the model's items.
        b->setInsertPolicy(QComboBox::NoInsert);
        // activated reports the user's choice only; setCurrentIndex in appliquerPropre does not
        // emit it.
        connect(b, &QComboBox::activated, this, [this, ctl, b](int i) {
            agir(ctl, b, [i](Control& x) { choisir(static_cast<ListControl&>(x), i); });
        });
        e->widget = b;
        break;
    }
    case ControlKind::ListBox:
    case ControlKind::FileListBox: {
        auto* l = new QListWidget(parent);
        l->viewport()->installEventFilter(this);
        e->widget = l;
        break;
    }
    case ControlKind::OptionButton: {
        auto* o = new OptionWidget(parent);
        connect(o, &QAbstractButton::clicked, this,
                [this, ctl, o] { agir(ctl, o, [](Control& x) { cliquer(x); }); });
        e->widget = o;
        break;
    }
    case ControlKind::CheckBox: {
        auto* b = new CheckWidget(parent);
        // Lets the box display the grayed state. Clicks do not cycle through the three states, as
        // CheckWidget leaves nextCheckState empty.
        b->setTristate(true);
        connect(b, &QAbstractButton::clicked, this,
                [this, ctl, b] { agir(ctl, b, [](Control& x) { cliquer(x); }); });
        e->widget = b;
        break;
    }
    case ControlKind::Frame:
        e->widget = new QGroupBox(parent);
        break;
    case ControlKind::PictureBox:
        e->widget = new PictureBoxWidget(parent);
        break;
    case ControlKind::Image:
        e->widget = new QLabel(parent);
        break;
    case ControlKind::Line:
        e->widget = new LineWidget(parent);
        break;
    case ControlKind::Shape:
        e->widget = new ShapeWidget(parent);
        break;
    case ControlKind::Timer:
        // A timer has nothing to show; its element keeps a null widget, which the loops over the
        // elements have to test for.
        break;
    case ControlKind::ProgressBar: {
        auto* p = new QProgressBar(parent);
        // A fixed fine scale, since the model's bounds are real numbers and the bar takes
        // integers; appliquerPropre converts.
        p->setRange(0, 10000);
        p->setTextVisible(false);
        e->widget = p;
        break;
    }
    case ControlKind::DatePicker: {
        auto* d = new QDateEdit(parent);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        connect(d, &QDateEdit::dateChanged, this, [this, ctl, d](QDate date) {
            // Unlike clicked or activated, dateChanged is also emitted when the program sets the
            // date, so the writes of a synchronisation must be told apart here.
            if (synchro_ || !date.isValid()) return;
            std::chrono::year_month_day j{std::chrono::year(date.year()),
                                          std::chrono::month(unsigned(date.month())),
                                          std::chrono::day(unsigned(date.day()))};
            agir(ctl, d, [j](Control& x) { choisirDate(static_cast<DatePicker&>(x), j); });
        });
        e->widget = d;
        break;
    }
    case ControlKind::Grid: {
        auto* g = new GridView(parent);
        // The view's model reads the cells straight from the control, which is why each path that
        // drops a grid calls detacher first.
        g->modele().attacher(static_cast<const GridControl*>(&c));
        g->surPression = [this, ctl, g](int r, int col, int b) {
            agir(ctl, g,
                 [=](Control& x) { cliquerCellule(static_cast<GridControl&>(x), r, col, b); });
        };
        g->surDoubleClic = [this, ctl, g](int, int) {
            agir(ctl, g, [](Control& x) { doubleClicSeul(x); });
        };
        // The view reports its own keys, and eventFilter therefore skips them; both roads meet in
        // touche.
        g->surTouche = [this, ctl, g](QKeyEvent* ev) {
            if (auto* x = trouver(ctl, g)) touche(*x, ev);
        };
        e->widget = g;
        break;
    }
    }
    if (e->widget) {
        e->widget->installEventFilter(this);
        // Stays hidden until appliquerCommun has placed it, so that it does not flash at the
        // window's corner.
        e->widget->hide();
    }
    elements_.push_back(std::move(e));
}

void FormRenderer::appliquer(Element& e) {
    // Noted before the test on the widget, so that a timer counts as seen too and is not taken up
    // again at each pass.
    e.vu = e.control->version();
    if (!e.widget) return;
    appliquerCommun(e);
    appliquerPropre(e);
}

void FormRenderer::appliquerCommun(Element& e) {
    Control& c = *e.control;
    QWidget* w = e.widget;
    // The model's containers become Qt parents, which makes positions relative to the container. A
    // control without one, or whose container has no widget, lies directly on the window.
    QWidget* parent = fenetre_.get();
    if (c.container())
        if (QWidget* p = widget(*c.container())) parent = p;
    // setParent hides the widget even when it was showing; setVisible at the end of this method
    // brings it back.
    if (w->parentWidget() != parent) w->setParent(parent);
    if (e.kind == ControlKind::Line) {
        const auto& l = static_cast<const Line&>(c);
        // The margin leaves room for the thickness of the stroke, which would otherwise be cut off
        // at the widget's edge, and gives a horizontal or vertical line a widget of some breadth.
        int marge = std::max(1, l.borderWidth());
        int x1 = px(l.x1()), y1 = py(l.y1()), x2 = px(l.x2()), y2 = py(l.y2());
        QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                        QPoint(std::max(x1, x2), std::max(y1, y2)))
                      .adjusted(-marge, -marge, marge, marge);
        w->setGeometry(r);
        // The ends are given relative to the widget's corner. A line of width 1 from (10, 20) to
        // (40, 20) gets a rectangle starting at (9, 19), so its ends become (1, 1) and (31, 1).
        static_cast<LineWidget*>(w)->montrer(QPointF(x1 - r.left(), y1 - r.top()),
                                             QPointF(x2 - r.left(), y2 - r.top()),
                                             versQColor(l.borderColor()), l.borderWidth());
    } else {
        // Negative sizes in the model are shown as zero.
        w->setGeometry(px(c.left()), py(c.top()), std::max(0, px(c.width())),
                       std::max(0, py(c.height())));
    }
    w->setEnabled(c.enabled());
    w->setToolTip(versQt(c.toolTipText()));
    if (c.mousePointer() == MousePointer::Default)
        w->unsetCursor();
    else
        w->setCursor(curseur(c.mousePointer()));
    if (e.kind != ControlKind::Line && e.kind != ControlKind::Shape)
        w->setFont(policeEcran(c.font()));
    // Without tracking, Qt sends moves only while a button is held. It is switched on just for the
    // controls with a move handler, and on the viewport as well, which is where a scroll area
    // receives them.
    bool suivi = gereMouvement(c);
    w->setMouseTracking(suivi);
    if (auto* zone = qobject_cast<QAbstractScrollArea*>(w))
        zone->viewport()->setMouseTracking(suivi);
    w->setVisible(c.visible());
}

void FormRenderer::appliquerPropre(Element& e) {
    Control& c = *e.control;
    QWidget* w = e.widget;
    // Reads the file on first use and then only when the path changes, so moving or recolouring a
    // control does not load its picture again. A file rewritten under the same path is not read
    // anew.
    auto image = [&e](const Picture& p) {
        if (!e.imageChargee || e.imageVue != p.path) {
            e.image = pixmapImage(p.path);
            e.imageVue = p.path;
            e.imageChargee = true;
        }
        return e.image;
    };
    switch (e.kind) {
    case ControlKind::CommandButton:
        static_cast<QPushButton*>(w)->setText(versQt(c.caption()));
        couleurs(w, QPalette::Button, QPalette::ButtonText, c);
        break;
    case ControlKind::Label: {
        auto& m = static_cast<Label&>(c);
        auto* l = static_cast<QLabel*>(w);
        l->setText(versQtLignes(m.caption()));
        l->setAlignment(alignement(m.alignment(), Qt::AlignTop));
        l->setAutoFillBackground(!m.transparent());
        couleurs(w, QPalette::Window, QPalette::WindowText, c);
        break;
    }
    case ControlKind::TextBox: {
        auto& m = static_cast<TextBox&>(c);
        couleurs(w, QPalette::Base, QPalette::Text, c);
        if (auto* t = qobject_cast<QLineEdit*>(w)) {
            QString texte = versQt(m.text());
            // Writing the same text again would still throw away the caret, the selection and the
            // undo history, so equal text is left alone.
            if (t->text() != texte) t->setText(texte);
            t->setEchoMode(m.passwordChar() ? QLineEdit::Password : QLineEdit::Normal);
            t->setReadOnly(m.locked());
            t->setAlignment(alignement(m.alignment(), Qt::AlignVCenter));
            // Set after the text, since setText moves the caret to the end.
            if (m.selLength() > 0)
                t->setSelection(m.selStart(), m.selLength());
            else
                t->setCursorPosition(m.selStart());
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            QString texte = versQtLignes(m.text());
            if (t->toPlainText() != texte) t->setPlainText(texte);
            t->setReadOnly(m.locked());
            // The model counts positions in its own text and the editor in the converted one,
            // hence positionQt for both ends. The first setPosition drops the anchor, the second
            // extends the selection from it.
            QTextCursor curseurTexte = t->textCursor();
            curseurTexte.setPosition(positionQt(m.text(), m.selStart()));
            curseurTexte.setPosition(positionQt(m.text(), m.selStart() + m.selLength()),
                                     QTextCursor::KeepAnchor);
            t->setTextCursor(curseurTexte);
        }
        break;
    }
    case ControlKind::ComboBox: {
        auto& m = static_cast<ComboBox&>(c);
        auto* b = static_cast<QComboBox*>(w);
        couleurs(w, QPalette::Base, QPalette::Text, c);
        // A drop-down list draws its chosen text in the button's colour.
        couleurs(w, QPalette::Button, QPalette::ButtonText, c);
        bool editable = m.style() != ComboStyle::DropdownList;
        // Touched only on a real change, because Qt makes a new editor each time the combo becomes
        // editable; the filter and the menu policy must then be set on that new editor.
        if (b->isEditable() != editable) {
            b->setEditable(editable);
            if (editable) {
                b->lineEdit()->installEventFilter(this);
                b->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
            }
        }
        if (!memesElements(elements(*b), m.items())) {
            b->clear();
            b->addItems(elements(m));
        }
        b->setCurrentIndex(m.listIndex());
        // After setCurrentIndex, which writes the chosen item into the editor; the model's text
        // may be something typed that is not in the list.
        if (editable && b->lineEdit()->text() != versQt(m.text()))
            b->lineEdit()->setText(versQt(m.text()));
        break;
    }
    case ControlKind::ListBox:
    case ControlKind::FileListBox: {
        auto& m = static_cast<ListControl&>(c);
        auto* l = static_cast<QListWidget*>(w);
        couleurs(w, QPalette::Base, QPalette::Text, c);
        if (!memesElements(elements(*l), m.items())) {
            l->clear();
            l->addItems(elements(m));
        }
        bool multiple = e.kind == ControlKind::ListBox &&
                        static_cast<ListBox&>(c).multiSelect() != MultiSelect::None;
        // Chosen before the items are selected, since single selection would keep just the last of
        // several.
        l->setSelectionMode(multiple ? QAbstractItemView::MultiSelection
                                     : QAbstractItemView::SingleSelection);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(multiple ? static_cast<ListBox&>(c).selected(i)
                                             : i == m.listIndex());
        if (m.listIndex() >= 0 && m.listIndex() < l->count()) {
            // NoUpdate moves the current row without touching the selection set just above.
            l->setCurrentRow(m.listIndex(), QItemSelectionModel::NoUpdate);
            l->scrollToItem(l->item(m.listIndex()));
        }
        break;
    }
    case ControlKind::OptionButton: {
        auto& m = static_cast<OptionButton&>(c);
        auto* o = static_cast<OptionWidget*>(w);
        o->setText(versQt(m.caption()));
        o->setChecked(m.value());
        // In a system colour the container's own look shows through, as it did.
        o->setAutoFillBackground(!(m.backColor() & 0x80000000u));
        couleurs(w, QPalette::Window, QPalette::WindowText, c);
        break;
    }
    case ControlKind::CheckBox: {
        auto& m = static_cast<CheckBox&>(c);
        auto* b = static_cast<CheckWidget*>(w);
        b->setText(versQt(m.caption()));
        b->setCheckState(m.value() == CheckValue::Checked  ? Qt::Checked
                         : m.value() == CheckValue::Grayed ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
        b->setAutoFillBackground(!(m.backColor() & 0x80000000u));
        couleurs(w, QPalette::Window, QPalette::WindowText, c);
        break;
    }
    case ControlKind::Frame:
        static_cast<QGroupBox*>(w)->setTitle(versQt(c.caption()));
        w->setAutoFillBackground(true);
        couleurs(w, QPalette::Window, QPalette::WindowText, c);
        break;
    case ControlKind::PictureBox: {
        auto& m = static_cast<PictureBox&>(c);
        static_cast<PictureBoxWidget*>(w)->montrer(versQColor(m.backColor()), image(m.picture()),
                                                   m.drawing(), ui_.screen().twipsPerPixelX,
                                                   ui_.screen().twipsPerPixelY);
        break;
    }
    case ControlKind::Image: {
        auto& m = static_cast<Image&>(c);
        auto* l = static_cast<QLabel*>(w);
        l->setScaledContents(m.stretch());
        l->setPixmap(image(m.picture()));
        break;
    }
    case ControlKind::Shape: {
        auto& m = static_cast<Shape&>(c);
        std::optional<QColor> fond;
        if (m.fillStyle() == FillStyle::Solid) fond = versQColor(m.fillColor());
        static_cast<ShapeWidget*>(w)->montrer(m.shape(), versQColor(m.borderColor()), fond);
        break;
    }
    case ControlKind::ProgressBar: {
        auto& m = static_cast<ProgressBar&>(c);
        double etendue = m.max() - m.min();
        // For bounds 0 and 200 and a value of 50 the part is 0.25 and the bar gets 2500 of its
        // 10000. Equal or reversed bounds give an empty bar rather than a division by zero.
        double part = etendue > 0 ? (m.value() - m.min()) / etendue : 0;
        static_cast<QProgressBar*>(w)->setValue(int(std::lround(part * 10000)));
        break;
    }
    case ControlKind::DatePicker: {
        auto& m = static_cast<DatePicker&>(c);
        auto j = m.value();
        // QDateEdit cannot show "no date", so an invalid one appears as today. The model is not
        // changed by this, as dateChanged is ignored during a synchronisation.
        QDate d = j.ok() ? QDate(int(j.year()), int(unsigned(j.month())), int(unsigned(j.day())))
                         : QDate::currentDate();
        static_cast<QDateEdit*>(w)->setDate(d);
        break;
    }
    case ControlKind::Grid: {
        auto& m = static_cast<GridControl&>(c);
        couleurs(w, QPalette::Base, QPalette::Text, c);
        static_cast<GridView*>(w)->suivre(m, ui_.screen().twipsPerPixelX,
                                          ui_.screen().twipsPerPixelY);
        // Noted here and not in appliquer, because only grids have this second counter.
        e.grilleVue = m.grid().changeCount();
        break;
    }
    // The line was already drawn by appliquerCommun, where its geometry is worked out.
    case ControlKind::Line:
    case ControlKind::Timer:
        break;
    }
}

void FormRenderer::synchroniserForme() {
    FormWindow& f = *fenetre_;
    f.setWindowTitle(versQt(form_->caption()));
    int bord = int(form_->borderStyle());
    // Compared with the last values because new window flags make Qt hide the window and may
    // rebuild it; doing that at each pass would make it flicker.
    if (bord != bordVu_ || form_->controlBox() != controlBoxVu_) {
        Qt::WindowFlags drapeaux = Qt::Window;
        switch (form_->borderStyle()) {
        case BorderStyle::None:
            drapeaux = Qt::Window | Qt::FramelessWindowHint;
            break;
        case BorderStyle::FixedDialog:
            drapeaux = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
            break;
        case BorderStyle::FixedToolWindow:
        case BorderStyle::SizableToolWindow:
            drapeaux = Qt::Tool;
            break;
        default:
            break;
        }
        if (!form_->controlBox()) drapeaux |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // setWindowFlags hides a visible window, so its state is read before and restored after.
        bool visible = f.isVisible();
        f.setWindowFlags(drapeaux);
        if (visible) f.show();
        bordVu_ = bord;
        controlBoxVu_ = form_->controlBox();
    }
    // The window goes where the model says only when the model moves it: the person may have
    // moved it since.
    std::array<double, 4> geometrie{form_->left(), form_->top(), form_->width(), form_->height()};
    // A new border style counts as well, even with the same geometry, since it may switch the
    // window between fixed and sizable.
    if (geometrie != geometrieVue_ || bord != bordGeometrie_) {
        QSize taille(std::max(1, px(form_->width())), std::max(1, py(form_->height())));
        bool fixe = form_->borderStyle() != BorderStyle::Sizable &&
                    form_->borderStyle() != BorderStyle::SizableToolWindow;
        if (fixe) {
            f.setFixedSize(taille);
        } else {
            // Lifts the limits left by an earlier setFixedSize; without this, resize would be held
            // to the old size.
            f.setMinimumSize(0, 0);
            f.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            f.resize(taille);
        }
        f.move(px(form_->left()), py(form_->top()));
        geometrieVue_ = geometrie;
        bordGeometrie_ = bord;
    }
    QPalette p = f.palette();
    p.setColor(QPalette::Window, versQColor(form_->backColor()));
    f.setPalette(p);
    if (!imageVue_ || *imageVue_ != form_->picture().path) {
        f.setImage(pixmapImage(form_->picture().path));
        imageVue_ = form_->picture().path;
    }

    bool voulue = form_->loaded() && form_->visible();
    if (voulue) {
        // Qt takes a change of modality into account only when the window is next shown, so it is
        // hidden first and the test below shows it again.
        if (form_->modal() != modaleVue_) {
            if (f.isVisible()) f.hide();
            f.setWindowModality(form_->modal() ? Qt::ApplicationModal : Qt::NonModal);
            modaleVue_ = form_->modal();
        }
        if (!f.isVisible()) {
            f.show();
            f.raise();
            f.activateWindow();
        }
    } else if (f.isVisible()) {
        f.hide();
    }
}

void FormRenderer::appliquerFocus() {
    Control* actif = form_->activeControl();
    // Focus is given only when the model's active control changes, so a pass caused by something
    // else does not pull the focus back.
    if (actif == actifVu_) return;
    actifVu_ = actif;
    if (!actif) return;
    // The reason matters: eventFilter turns only mouse, tab and shortcut focus into acts, so a
    // focus set by the program is not reported back as the user's.
    if (QWidget* w = widget(*actif); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
}

// The one way from a control's widget to its model: finds the pair again, runs the act under ui_,
// then synchronises. An act on a pair that no longer exists is dropped, which lets callers chain
// several calls without checking whether the first removed the control.
void FormRenderer::agir(const Control* c, const QWidget* w,
                        const std::function<void(Control&)>& acte) {
    Element* e = abandonne_ ? nullptr : trouver(c, w);
    if (!e) return;
    // Whatever the act does, even refused, the widget shows the model afterwards.
    e->vu = 0;
    e->grilleVue = ~std::uint64_t{0};
    // Copied out because the element may be erased while the act runs; e is not used after this
    // line.
    Control* cible = e->control;
    ui_.agir([&] { acte(*cible); });
    synchroniser();
}

// Brings the model's caret and selection to those of the widget, so that typing acts at the place
// the user sees. Other kinds of control are left alone.
void FormRenderer::copierSelection(Element& e) {
    if (e.kind != ControlKind::TextBox) return;
    auto& m = static_cast<TextBox&>(*e.control);
    int debut = 0, longueur = 0;
    if (auto* t = qobject_cast<QLineEdit*>(e.widget)) {
        // With nothing selected the start is the caret itself, and the length comes out as 0.
        debut = t->hasSelectedText() ? t->selectionStart() : t->cursorPosition();
        longueur = int(t->selectedText().size());
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(e.widget)) {
        QTextCursor k = t->textCursor();
        debut = positionModele(m.text(), k.selectionStart());
        // Each end is converted on its own and the length taken between them, as a stretch of the
        // editor need not have the same length in the model's text.
        longueur = positionModele(m.text(), k.selectionEnd()) - debut;
    }
    if (debut != m.selStart()) m.setSelStart(debut);
    if (longueur != m.selLength()) m.setSelLength(longueur);
}

// Sees the events of the widgets before they do. Returning true keeps an event from the widget,
// used where the model alone must act; returning false lets Qt go on with its own handling.
bool FormRenderer::eventFilter(QObject* objet, QEvent* event) {
    if (abandonne_ || synchro_) return false;
    auto* w = qobject_cast<QWidget*>(objet);
    if (!w) return false;
    // The widget itself, or a part of it (a viewport, the editor of a combo).
    Element* e = nullptr;
    // The search starts at the receiver and climbs, stopping at the first widget that has an
    // element, or at the window.
    for (const QWidget* p = w; p && !e && p != fenetre_.get(); p = p->parentWidget())
        for (auto& x : elements_)
            if (x->widget == p) {
                e = x.get();
                break;
            }
    if (!e) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (e->kind == ControlKind::Grid) return false; // the view reports its keys itself
        return touche(*e, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        auto raison = static_cast<QFocusEvent*>(event)->reason();
        // Only a focus that the user moved becomes an act. Other reasons, such as the window
        // becoming active again, say nothing new to the model.
        if (raison == Qt::MouseFocusReason || raison == Qt::TabFocusReason ||
            raison == Qt::BacktabFocusReason || raison == Qt::ShortcutFocusReason)
            agir(e->control, e->widget, [](Control& x) { donnerFocus(x); });
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // The grid view reports presses and double clicks through its own callbacks, with the cell
        // already known.
        if (e->kind == ControlKind::Grid) return false;
        return souris(*e, event);
    default:
        return false;
    }
}

bool FormRenderer::souris(Element& e, QEvent* event) {
    auto* me = static_cast<QMouseEvent*>(event);
    // Copied because an act may erase e; after the first agir only these copies are used.
    const Control* c = e.control;
    const QWidget* w = e.widget;
    const ControlKind k = e.kind;
    // Positions are handed to the model in twips: at 15 twips per pixel, pixel 20 becomes 300.
    const double x = me->position().x() * ui_.screen().twipsPerPixelX;
    const double y = me->position().y() * ui_.screen().twipsPerPixelY;
    const int b = boutonSouris(me->button());
    const int maj = etatMaj(me->modifiers());
    const auto type = event->type();

    if (type == QEvent::MouseMove) {
        if (gereMouvement(*c)) agir(c, w, [=](Control& z) { survoler(z, x, y); });
        // Moves are kept from lists, so that dragging does not select items behind the model's
        // back.
        return k == ControlKind::ListBox || k == ControlKind::FileListBox;
    }
    auto presseAutre = [&] { agir(c, w, [=](Control& z) { appuyerSouris(z, b, maj, x, y); }); };
    auto doubleClic = [&] { agir(c, w, [](Control& z) { doubleClicSeul(z); }); };
    switch (k) {
    case ControlKind::CommandButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
        // A left press is left to Qt, which follows it to the release and emits clicked; the other
        // buttons have no such signal and are reported here.
        if (type == QEvent::MouseButtonPress && b != LeftButton) {
            presseAutre();
            return true;
        }
        if (type == QEvent::MouseButtonDblClick && k != ControlKind::CommandButton &&
            gereDoubleClic(*c))
            doubleClic();
        return false;
    case ControlKind::ListBox:
    case ControlKind::FileListBox: {
        auto* l = static_cast<const QListWidget*>(w);
        if (type == QEvent::MouseButtonPress) {
            if (b != LeftButton) {
                presseAutre();
            } else {
                // Turned from screen to viewport coordinates, since indexAt counts from the
                // viewport and the event may have come to either widget.
                QPoint p = l->viewport()->mapFromGlobal(me->globalPosition().toPoint());
                // The row is -1 below the last item; such a press gives the focus without choosing
                // anything.
                int i = l->indexAt(p).row();
                if (i >= 0)
                    agir(c, w, [i](Control& z) { choisir(static_cast<ListControl&>(z), i); });
                else
                    agir(c, w, [](Control& z) { donnerFocus(z); });
            }
        } else if (type == QEvent::MouseButtonDblClick && b == LeftButton) {
            doubleClic();
        }
        // The list never handles the mouse itself: the model chooses, and the selection is painted
        // at the next synchronisation.
        return true;
    }
    case ControlKind::ComboBox:
    case ControlKind::DatePicker:
        if (type == QEvent::MouseButtonPress && b != LeftButton) presseAutre();
        return false;
    case ControlKind::TextBox:
        if (type == QEvent::MouseButtonPress && b != LeftButton) {
            presseAutre();
        } else if (type == QEvent::MouseButtonRelease && b == LeftButton) {
            agir(c, w, [=](Control& z) { cliquer(z, x, y); });
        } else if (type == QEvent::MouseButtonDblClick && gereDoubleClic(*c)) {
            doubleClic();
        }
        return false;
    default:
        if (type == QEvent::MouseButtonPress) {
            if (b == LeftButton)
                e.gauchePressee = true;
            else
                presseAutre();
        } else if (type == QEvent::MouseButtonRelease && b == LeftButton) {
            // A click needs both ends: pressed here and released inside. In a double click Qt
            // sends press, release, double click, release; the flag is already down at the second
            // release, so no second click follows.
            bool dedans = e.gauchePressee && e.widget->rect().contains(me->position().toPoint());
            e.gauchePressee = false;
            if (dedans) agir(c, w, [=](Control& z) { cliquer(z, x, y); });
        } else if (type == QEvent::MouseButtonDblClick && b == LeftButton) {
            doubleClic();
        }
        return true;
    }
}

bool FormRenderer::touche(Element& e, QKeyEvent* ke) {
    const Control* c = e.control;
    const QWidget* w = e.widget;
    const ControlKind k = e.kind;
    // Left to Qt, which moves the focus; the model hears of it through FocusIn.
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) return false;
    const int code = codeTouche(ke->key());
    const int maj = etatMaj(ke->modifiers());
    const QString texteQt = ke->text();
    // Text means a first character from 32 up, other than 127, typed without Ctrl or Alt. Return,
    // Backspace and Delete therefore count as keys, not as text.
    const bool texte = !texteQt.isEmpty() && texteQt.at(0).unicode() >= 32 &&
                       texteQt.at(0).unicode() != 127 &&
                       !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Reports the key alone. Text typed by the same key follows in a second act, which finds
    // nothing to act on if the key handler removed the control.
    auto toucheSeule = [&] {
        if (code) agir(c, w, [=](Control& z) { appuyerTouche(z, code, maj); });
    };
    auto taperTexte = [&](std::string octets) {
        agir(c, w, [octets](Control& z) { taper(z, octets); });
    };

    bool edition = k == ControlKind::TextBox ||
                   (k == ControlKind::ComboBox &&
                    static_cast<const ComboBox*>(c)->style() != ComboStyle::DropdownList);
    // In an edit field the text is changed by the model and written back by synchroniser, so keys
    // that would alter it are kept from the widget; those that only move or copy go through.
    if (edition) {
        if (ke->matches(QKeySequence::Paste)) {
            copierSelection(e);
            // Pasted text is typed into the model in a single act, after the selection it replaces
            // has been copied there.
            taperTexte(depuisQtLignes(QApplication::clipboard()->text()));
            return true;
        }
        if (ke->matches(QKeySequence::Cut)) {
            // The widget fills the clipboard while the selection still stands; the removal is then
            // a Delete key in the model.
            if (auto* t = qobject_cast<QLineEdit*>(e.widget)) t->copy();
            if (auto* t = qobject_cast<QPlainTextEdit*>(e.widget)) t->copy();
            copierSelection(e);
            agir(c, w, [](Control& z) { appuyerTouche(z, KeyDelete); });
            return true;
        }
        // Swallowed: the widget's history would change its text without the model knowing.
        if (ke->matches(QKeySequence::Undo) || ke->matches(QKeySequence::Redo)) return true;
        if (ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::SelectAll)) {
            toucheSeule();
            return false;
        }
        if (deplacement(code)) {
            // Reported first, then left to Qt; the caret it moves reaches the model through the
            // signals wired in creer.
            toucheSeule();
            return false;
        }
        copierSelection(e);
        if (texte) {
            toucheSeule();
            taperTexte(depuisQt(texteQt));
            return true;
        }
        if (code) {
            toucheSeule();
            return true;
        }
        return false;
    }
    switch (k) {
    case ControlKind::CommandButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox:
        // Qt still gets these keys, so that Space presses the button and comes back as clicked.
        toucheSeule();
        if (texte) taperTexte(depuisQt(texteQt));
        // Return is turned into a click here and then kept from the button, so that it cannot
        // count twice.
        if (code == KeyReturn && k == ControlKind::CommandButton) {
            agir(c, w, [](Control& z) { cliquer(z); });
            return true;
        }
        return false;
    case ControlKind::ListBox:
    case ControlKind::FileListBox:
        toucheSeule();
        if (code == KeyUp || code == KeyDown || code == KeyPageUp || code == KeyPageDown ||
            code == KeyHome || code == KeyEnd) {
            // The index is read inside the act, after the key handler has run, so the move starts
            // from what that handler left.
            agir(c, w, [code](Control& z) {
                auto& l = static_cast<ListControl&>(z);
                int n = l.listCount(), i = l.listIndex();
                int j = code == KeyUp         ? i - 1
                        : code == KeyDown     ? i + 1
                        : code == KeyPageUp   ? i - 10
                        : code == KeyPageDown ? i + 10
                        : code == KeyHome     ? 0
                                              : n - 1;
                j = std::clamp(j, 0, n - 1);
                if (n > 0 && j != i) choisir(l, j);
            });
        } else if (texte) {
            taperTexte(depuisQt(texteQt));
        }
        return true;
    case ControlKind::Grid:
        toucheSeule();
        if (code >= KeyPageUp && code <= KeyDown) {
            agir(c, w, [code](Control& z) {
                auto& g = static_cast<GridControl&>(z);
                auto [r, col] = celluleVoisine(g.grid(), code);
                // Arriving on the same cell, as at the edge of the grid, is not reported as a
                // move.
                if (r != g.grid().row() || col != g.grid().col()) allerCellule(g, r, col);
            });
        } else if (texte) {
            taperTexte(depuisQt(texteQt));
        }
        return true;
    case ControlKind::ComboBox:
    case ControlKind::DatePicker:
        // Qt does the moving here, and the new choice or date comes back through activated or
        // dateChanged.
        toucheSeule();
        return false;
    default:
        toucheSeule();
        if (texte) taperTexte(depuisQt(texteQt));
        return false;
    }
}

} // namespace pyl

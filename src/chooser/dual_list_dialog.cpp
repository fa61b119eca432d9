/*
 * Builds and runs a fixed-size dialog that moves songs between two trees, the left-out songs on
 * the left and the chosen ones on the right. The constructor creates the controls, connects them
 * and loads the left-out list; showing the dialog then sets the button states. A click, a double
 * click or the space key ends in a move between the trees, after which the member RestoreSelection
 * puts focus and selection back and refreshes the buttons. The views show trees that the dialog
 * owns, so a move changes the trees and not the widgets.
 */
#include "dual_list_dialog.h"

#include "classic_colours.h"
#include "command_keys.h"
#include "error_report.h"
#include "glyphs.h"
#include "move_entry.h"
#include "selection_store.h"
#include "song_tree_view.h"
#include "store_keys.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace vereskon {

namespace {

    constexpr int kClientWidth = 626;
    constexpr int kClientHeight = 462;
    constexpr int kBottomStrip = 61;
    // Equals Qt::Key_Space, the code that the key handlers compare with.
    constexpr int kSpaceKey = 32;
    constexpr int kSongLevel = 2;
    const QColor kBackground { 104, 99, 169 };

    // A bevel drawn as a sunken line along its top edge. Like the platform's graphic controls it
    // takes no input and lies below the buttons it frames.
    class TopLineBevel : public QWidget {
    public:
        explicit TopLineBevel(QWidget* parent)
            : QWidget(parent)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(0, 0, width(), 1, palette().color(QPalette::Dark));
            p.fillRect(0, 1, width(), 1, palette().color(QPalette::Light));
        }
    };

    // Sizes are in pixels, not points, because the controls have fixed pixel geometry and the text
    // must keep its proportion to it.
    QFont pixelFont(int pixelSize, bool bold = false)
    {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        return font;
    }

    // The colour of an enabled control; a disabled one keeps the style's greyed text, so
    // that a button that cannot act looks it.
    void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
    {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        widget->setPalette(palette);
    }

    // Returns the widget with its own type, so that creating and naming it fit into one
    // expression.
    template <class W> W* named(W* widget, const char* name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    QLabel* addLabel(QWidget* parent, const char* name, QRect geometry, const QString& caption,
        const QColor& colour)
    {
        auto* label = named(new QLabel(caption, parent), name);
        label->setGeometry(geometry);
        label->setTextFormat(Qt::PlainText);
        label->setFont(pixelFont(15, true));
        setColour(label, QPalette::WindowText, colour);
        return label;
    }

    // A speed button takes no focus, as the dialog's design has it; its key (our own, named in
    // its hint) is the way to it without a mouse.
    QToolButton* addSpeedButton(QWidget* parent, const char* name, int top,
        const QString& caption, const QColor& colour, const QKeySequence& key)
    {
        auto* button = named(new QToolButton(parent), name);
        button->setGeometry(252, top, 121, 39);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFont(pixelFont(15, true));
        button->setFocusPolicy(Qt::NoFocus);
        setColour(button, QPalette::ButtonText, colour);
        giveKey(button, key);
        return button;
    }

    QPushButton* addPushButton(
        QWidget* parent, const char* name, QRect geometry, const QString& caption)
    {
        auto* button = named(new QPushButton(caption, parent), name);
        button->setGeometry(geometry);
        return button;
    }

    // The view is given a pointer to the caller's tree, so the tree must stay alive until the view
    // is detached from it, as the destructor does.
    SongTreeView* addList(QWidget* parent, const char* name, int left, SongTree& tree)
    {
        auto* list = named(new SongTreeView(parent), name);
        list->setGeometry(left, 30, 241, 360);
        list->setFont(pixelFont(15));
        list->setRowHeight(19);
        list->setPictures(glyphPixmap(Glyph::TopicOpen), glyphPixmap(Glyph::TopicClosed),
            glyphPixmap(Glyph::Song));
        list->setSignPictures(glyphPixmap(Glyph::Plus), glyphPixmap(Glyph::Minus));
        list->setTree(&tree);
        return list;
    }

    // Runs a handler from a Qt signal through the error guard.
    template <class Sender, class Signal, class Handler>
    void bind(Sender* sender, Signal signal, QObject* context, Handler handler)
    {
        // The handler is captured by value because the signal fires long after bind has returned.
        // The lambda takes no parameters, so Qt drops the signal's arguments, such as the checked
        // state of clicked.
        QObject::connect(sender, signal, context, [handler] { guarded(handler); });
    }

    // The count is tested first, so that an empty tree is never asked for the level of a selected
    // item.
    bool selectedIsSong(SongTree& tree)
    {
        return tree.count() > 0 && tree.level(tree.selectedItem()) == kSongLevel;
    }

} // namespace

TDualListDlg::TDualListDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DualListDlg"));
    setWindowTitle(QStringLiteral("Выбор песен"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, kBackground);
    setFont(pixelFont(14));

    // The order matters: createLists puts OKBtn and CancelBtn into the tab order, and bindHandlers
    // connects both buttons and lists, so the widgets they use must exist by then.
    createButtons();
    createLists();
    bindHandlers();
    guarded([this] { FormCreate(); });
}

TDualListDlg::~TDualListDlg()
{
    // The trees are members and go before the child widgets that show them.
    SrcList->setTree(nullptr);
    DstList->setTree(nullptr);
}

void TDualListDlg::createButtons()
{
    OKBtn = addPushButton(this, "OKBtn", QRect(196, 414, 91, 32), QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = addPushButton(this, "CancelBtn", QRect(338, 414, 92, 32), QStringLiteral("Cancel"));
    SrcLabel = addLabel(this, "SrcLabel", QRect(5, 10, 207, 18),
        QStringLiteral("Не выбранные песни:"), colours::aqua);
    DstLabel = addLabel(this, "DstLabel", QRect(379, 10, 168, 18),
        QStringLiteral("Выбранные песни:"), colours::red);
    IncludeBtn = addSpeedButton(
        this, "IncludeBtn", 49, QStringLiteral("Добавить"), colours::maroon, Qt::Key_Insert);
    IncAllBtn = addSpeedButton(this, "IncAllBtn", 100, QStringLiteral("Добавить все"),
        colours::red, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    ExcludeBtn = addSpeedButton(
        this, "ExcludeBtn", 151, QStringLiteral("Удалить"), colours::navy, Qt::Key_Delete);
    // Starts disabled, as no chosen songs are loaded during construction; SetButtons decides anew
    // when the dialog is shown and after a move.
    ExcludeBtn->setEnabled(false);
    ExAllBtn = addSpeedButton(this, "ExAllBtn", 202, QStringLiteral("Удалить все"),
        colours::blue, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ExAllBtn->setEnabled(false);
    Bevel1 = named(new TopLineBevel(this), "Bevel1");
    // The strip starts at 462 - 61 = 401, between the lists, which end at 30 + 360 = 390, and the
    // OK and Cancel buttons at 414.
    Bevel1->setGeometry(0, kClientHeight - kBottomStrip, kClientWidth, kBottomStrip);
    Bevel1->lower();
}

void TDualListDlg::createLists()
{
    SrcList = addList(this, "SrcList", 5, sourceSongs_);
    DstList = addList(this, "DstList", 379, chosenSongs_);
    // Tab goes from the left list to the right one, then to OK and Cancel. The speed buttons are
    // left out because they take no focus.
    setTabOrder(SrcList, DstList);
    setTabOrder(DstList, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    SrcList->setFocus();
}

void TDualListDlg::bindHandlers()
{
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    bind(IncludeBtn, &QToolButton::clicked, this, [this] { IncludeBtnClick(); });
    bind(IncAllBtn, &QToolButton::clicked, this, [this] { IncAllBtnClick(); });
    bind(ExcludeBtn, &QToolButton::clicked, this, [this] { ExcludeBtnClick(); });
    bind(ExAllBtn, &QToolButton::clicked, this, [this] { ExcAllBtnClick(); });
    bind(SrcList, &SongTreeView::doubleClicked, this, [this] { SrcListDblClick(); });
    bind(DstList, &SongTreeView::doubleClicked, this, [this] { DstListDblClick(); });
    // Connected directly and not through bind, which would lose the key and the modifiers; the
    // guard is therefore called here.
    connect(SrcList, &SongTreeView::keyDown, this, [this](int key, Qt::KeyboardModifiers mods) {
        guarded([&] { SrcListKeyDown(key, mods); });
    });
    connect(DstList, &SongTreeView::keyDown, this, [this](int key, Qt::KeyboardModifiers mods) {
        guarded([&] { DstListKeyDown(key, mods); });
    });
}

void TDualListDlg::FormCreate()
{
    // Fills only the left-out tree; chosenSongs_ is left as it is.
    LoadSongList(store::kFileNameCapitalised, store::kNotSelected, sourceSongs_);
}

void TDualListDlg::FormShow()
{
    SetButtons();
}

// Derives the button states from the two counts alone, so it must run after a change to either
// tree. OK needs at least one chosen item, and with an empty right list only Cancel remains of the
// bottom buttons.
void TDualListDlg::SetButtons()
{
    const bool haveLeftOut = sourceSongs_.count() > 0;
    const bool haveChosen = chosenSongs_.count() > 0;
    IncludeBtn->setEnabled(haveLeftOut);
    IncAllBtn->setEnabled(haveLeftOut);
    ExcludeBtn->setEnabled(haveChosen);
    ExAllBtn->setEnabled(haveChosen);
    OKBtn->setEnabled(haveChosen);
}

void TDualListDlg::IncludeBtnClick()
{
    // Read before the move, which may change the selection, so that RestoreSelection gets the item
    // number the user was at.
    const int old = sourceSongs_.selectedItem();
    MoveEntry(sourceSongs_, chosenSongs_);
    RestoreSelection(SrcList, old);
}

void TDualListDlg::IncAllBtnClick()
{
    MoveAll(sourceSongs_, chosenSongs_);
    // Item numbers start at 1, so 0 names no earlier item to return to.
    RestoreSelection(SrcList, 0);
}

void TDualListDlg::ExcludeBtnClick()
{
    const int old = chosenSongs_.selectedItem();
    MoveEntry(chosenSongs_, sourceSongs_);
    RestoreSelection(DstList, old);
}

void TDualListDlg::ExcAllBtnClick()
{
    MoveAll(chosenSongs_, sourceSongs_);
    RestoreSelection(DstList, 0);
}

void TDualListDlg::SrcListDblClick()
{
    // Only a song moves on a double click; on a topic nothing is moved. The button's own click has
    // no such test and passes a selected topic on to MoveEntry as well.
    if (selectedIsSong(sourceSongs_))
        IncludeBtnClick();
}

void TDualListDlg::DstListDblClick()
{
    if (selectedIsSong(chosenSongs_))
        ExcludeBtnClick();
}

void TDualListDlg::SrcListKeyDown(int key, Qt::KeyboardModifiers)
{
    // Space acts as a double click on the selected item, whatever modifiers are held, so it too
    // leaves topics where they are.
    if (key == kSpaceKey)
        SrcListDblClick();
}

void TDualListDlg::DstListKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == kSpaceKey)
        DstListDblClick();
}

void TDualListDlg::RestoreSelection(SongTreeView* list, int old)
{
    list->setFocus();
    // The qualifier is needed because the member of the same name hides the free function, which
    // works on the tree instead of the view.
    vereskon::RestoreSelection(*list->tree(), old);
    SetButtons();
}

void TDualListDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the focus where the user left it.
    if (event->spontaneous())
        return;
    SrcList->setFocus();
    guarded([this] { FormShow(); });
}

} // namespace vereskon

/*
 * Builds the main window's controls, menus and timers in code and connects their signals to the
 * handler methods. The constructor fixes the order: controls, menus and timers first, then the
 * objects behind playback and browsing, then the connections, and FormCreate last. Controls start
 * at fixed pixel positions, and those that follow the window's size are handed to an AlignLayout
 * on their parent. Signals reach their handlers through guarded, except the request for the tree's
 * pop-up menu, which opens it directly.
 */
#include "main_window.h"

#include "align_layout.h"
#include "classic_colours.h"
#include "command_keys.h"
#include "error_report.h"
#include "glyphs.h"
#include "ini_file.h"
#include "media_device.h"
#include "panel.h"
#include "song_tree_view.h"
#include "splitter.h"
#include "store_fit.h"
#include "track_bar.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace vereskon {

namespace {

    // Sizes are in pixels, not points, so text keeps its proportion to the fixed pixel geometry
    // whatever the screen's DPI.
    QFont pixelFont(const QString& family, int pixelSize, bool bold = false)
    {
        QFont font(family);
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        return font;
    }

    // Changes one role in a copy of the widget's palette and sets it back, so the other colours
    // stay. WindowText is the role a QLabel draws its text with.
    void setTextColour(QWidget* widget, const QColor& colour)
    {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colour);
        widget->setPalette(palette);
    }

    // Hands back the same pointer with its own type, so a control can be created, named and
    // assigned in one expression.
    template <class W> W* named(W* widget, const char* name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    Panel* addPanel(QWidget* parent, const char* name, QRect geometry)
    {
        auto* panel = named(new Panel(parent), name);
        panel->setGeometry(geometry);
        return panel;
    }

    // A speed button takes no focus, as the window's design has it; its key (our own, named in
    // its hint) is the way to it without a mouse.
    QToolButton* addSpeedButton(QWidget* parent, const char* name, QRect geometry, Glyph glyph,
        const QString& hint, const QKeySequence& key)
    {
        auto* button = named(new QToolButton(parent), name);
        button->setGeometry(geometry);
        button->setIcon(buttonIcon(glyph));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(hint);
        button->setFocusPolicy(Qt::NoFocus);
        giveKey(button, key);
        return button;
    }

    QLabel* addLabel(QWidget* parent, const char* name, QRect geometry, const QString& caption,
        const QFont& font, const QColor& colour)
    {
        auto* label = named(new QLabel(caption, parent), name);
        label->setGeometry(geometry);
        label->setFont(font);
        // Qt's default, AutoText, would read a text that looks like HTML as markup; plain text
        // shows angle brackets as they are.
        label->setTextFormat(Qt::PlainText);
        setTextColour(label, colour);
        return label;
    }

    // The menu creates the action and owns it, so the pointer is good for as long as the menu
    // lives.
    QAction* addItem(QMenu* menu, const char* name, const QString& caption)
    {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    }

    // Runs a handler from a Qt signal through the error guard.
    template <class Sender, class Signal, class Handler>
    void bind(Sender* sender, Signal signal, QObject* context, Handler handler)
    {
        // The outer lambda takes no parameters, so Qt drops the signal's arguments, such as the
        // checked flag of clicked. The handler is copied into the connection, and the connection
        // ends when context is destroyed.
        QObject::connect(sender, signal, context, [handler] { guarded(handler); });
    }

} // namespace

// The control pointers have no initial value in the class, so nothing may read one before the
// create method that sets it has run.
TForm1::TForm1(std::string programDir, std::unique_ptr<MediaDevice> device, QWidget* parent)
    : QMainWindow(parent)
    , MPlay1(std::move(device))
    , ProgramDir(std::move(programDir))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ВЕРЕСКОН <Выпуск 1>"));
    setFont(pixelFont(QStringLiteral("System"), 17));
    resize(640, 440);

    client = named(new QWidget(this), "client");
    setCentralWidget(client);
    // The starting geometries tile this area exactly: across, 225 for the tree, 1 for the splitter
    // and 406 for the player make 632; down, 35 for the toolbar, 333 for the middle and 16 for the
    // status bar make 384.
    client->setGeometry(0, 0, 632, 384);
    auto* layout = new AlignLayout(client);

    Splitter1 = named(new TSplitter(client), "Splitter1");
    Splitter1->setGeometry(225, 35, 1, 333);
    Splitter1->setBeveled(false);
    Splitter1->setMinSize(175);
    createTree();
    layout->add(Splitter1, Align::Left);
    layout->add(Panel4, Align::Left);
    createToolbar();
    layout->add(Panel1, Align::Top);
    createPlayerArea();
    layout->add(Panel2, Align::Client);
    StatusBar1 = named(new QStatusBar(client), "StatusBar1");
    StatusBar1->setGeometry(0, 368, 632, 16);
    StatusBar1->setSizeGripEnabled(false);
    layout->add(StatusBar1, Align::Bottom);

    createMenus();
    createTimers();
    // Has to follow createPlayerArea and createTimers, because it passes the labels, the slider,
    // bStop and Timer1 on to the sequencer.
    createPlayback();
    createBrowse();
    bindHandlers();
    // Comes last, when the controls, the sequencer and the connections are in place. An error in
    // it goes through the same guard as one from a click.
    guarded([this] { FormCreate(); });
}

// The last point where both the members and the child widgets exist: the members go after this
// body, and the children later still, in the base class's destructor.
TForm1::~TForm1()
{
    FormDestroy();
}

// Stores plain pointers and takes no ownership. Until this call searchWindow() and chooser()
// return null, though the window may already be on screen. The chooser is fitted only after its
// pointer is set.
void TForm1::attachDialogs(TForm2* search, TAboutBox* about, TDualListDlg* chooser)
{
    form2_ = search;
    aboutBox_ = about;
    dualListDlg_ = chooser;
    guarded([this] { fitChooserToDisc(); });
}

// Positions form groups: sBut1 ends at 11 + 25 = 36 and sBut2 starts at 37, while the next button
// waits until 83.
void TForm1::createToolbar()
{
    Panel1 = addPanel(client, "Panel1", QRect(0, 0, 632, 35));
    sBut1 = addSpeedButton(
        Panel1, "sBut1", QRect(11, 5, 25, 25), Glyph::ExpandAll, QStringLiteral("Расскрыть все"), Qt::Key_F5);
    sBut2 = addSpeedButton(
        Panel1, "sBut2", QRect(37, 5, 25, 25), Glyph::CollapseAll, QStringLiteral("Закрыть все"), Qt::Key_F6);
    SpeedButton4 = addSpeedButton(
        Panel1, "SpeedButton4", QRect(83, 5, 25, 25), Glyph::Choose, QStringLiteral("Выбор"),
        QKeySequence(Qt::CTRL | Qt::Key_L));
    SpeedButton3 = addSpeedButton(
        Panel1, "SpeedButton3", QRect(122, 5, 25, 25), Glyph::About, QStringLiteral("О программе"),
        Qt::Key_F1);
    SpeedButton6 = addSpeedButton(
        Panel1, "SpeedButton6", QRect(160, 5, 25, 25), Glyph::Exit, QStringLiteral("Выход"),
        QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TForm1::createTree()
{
    Panel4 = addPanel(client, "Panel4", QRect(0, 35, 225, 333));
    auto* layout = new AlignLayout(Panel4);
    Outline1 = named(new SongTreeView(Panel4), "Outline1");
    Outline1->setGeometry(1, 1, 223, 331);
    // The view is given the address of the window's own tree, so songs_ must stay in place for as
    // long as the view uses it.
    Outline1->setTree(&songs_);
    Outline1->setRowHeight(19);
    Outline1->setPictures(
        glyphPixmap(Glyph::TopicOpen), glyphPixmap(Glyph::TopicClosed), glyphPixmap(Glyph::Song));
    Outline1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    // Background and text are set together, so a dark desktop theme cannot put light text on the
    // silver.
    QPalette palette = Outline1->palette();
    palette.setColor(QPalette::Base, colours::silver);
    palette.setColor(QPalette::Text, colours::black);
    Outline1->setPalette(palette);
    // Makes a context-menu request arrive as the signal customContextMenuRequested, which
    // bindHandlers answers with PopupMenu1.
    Outline1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->add(Outline1, Align::Client);
}

// The picture area takes the space above a bottom strip of controls. With a 2-pixel edge the
// heights add up to the panel's own: 2 + 222 + 107 + 2 = 333.
void TForm1::createPlayerArea()
{
    Panel2 = addPanel(client, "Panel2", QRect(226, 35, 406, 333));
    Panel2->setBevels(Panel::Bevel::Raised, Panel::Bevel::Lowered);
    Panel2->setCaption(QStringLiteral("Panel2"));
    auto* layout = new AlignLayout(Panel2);

    Panel5 = addPanel(Panel2, "Panel5", QRect(2, 2, 402, 222));
    Panel5->setBevels(Panel::Bevel::Raised, Panel::Bevel::Lowered);
    Panel5->setColor(colours::silver);
    layout->add(Panel5, Align::Client);
    auto* pictureLayout = new AlignLayout(Panel5);
    createPictureArea(Panel5, *pictureLayout);

    Panel3 = addPanel(Panel2, "Panel3", QRect(2, 224, 402, 107));
    layout->add(Panel3, Align::Bottom);
    auto* controlsLayout = new AlignLayout(Panel3);
    createPlayerControls(Panel3, *controlsLayout);
    // The buttons and the slider inside Panel3 belong to no layout. The filter lets the window's
    // eventFilter see Panel3's events before the panel does.
    Panel3->installEventFilter(this);
}

void TForm1::createPictureArea(Panel* parent, AlignLayout& layout)
{
    Panel7 = addPanel(parent, "Panel7", QRect(2, 2, 398, 3));
    Panel7->setBevels(Panel::Bevel::None, Panel::Bevel::None);
    layout.add(Panel7, Align::Top);
    Panel12 = addPanel(parent, "Panel12", QRect(2, 215, 398, 3));
    Panel12->setBevels(Panel::Bevel::None, Panel::Bevel::None);
    layout.add(Panel12, Align::Bottom);
    Panel10 = addPanel(parent, "Panel10", QRect(2, 5, 398, 210));
    Panel10->setBevels(Panel::Bevel::Raised, Panel::Bevel::Lowered);
    layout.add(Panel10, Align::Client);
    auto* frameLayout = new AlignLayout(Panel10);
    Image1 = named(new QLabel(Panel10), "Image1");
    // Stretches the picture to the label's size without keeping its proportions.
    Image1->setScaledContents(true);
    Image1->setGeometry(2, 2, 394, 206);
    frameLayout->add(Image1, Align::Client);
}

// The two strips stack from the top: 1 + 32 = 33, where Panel9 starts, and 33 + 41 = 74, where the
// slider starts. The buttons stand 31 pixels apart, at 14, 45 and 76.
void TForm1::createPlayerControls(Panel* parent, AlignLayout& layout)
{
    Panel8 = addPanel(parent, "Panel8", QRect(1, 1, 400, 32));
    Panel8->setBevels(Panel::Bevel::Lowered, Panel::Bevel::None);
    Panel8->setColor(colours::black);
    layout.add(Panel8, Align::Top);
    Label2 = addLabel(Panel8, "Label2", QRect(15, 4, 42, 20), QStringLiteral("Путь"),
        pixelFont(QStringLiteral("MS Sans Serif"), 16, true), colours::yellow);

    Panel9 = addPanel(parent, "Panel9", QRect(1, 33, 400, 41));
    Panel9->setBevels(Panel::Bevel::Lowered, Panel::Bevel::None);
    Panel9->setColor(colours::black);
    layout.add(Panel9, Align::Top);
    Label1 = addLabel(Panel9, "Label1", QRect(18, 8, 62, 25), QStringLiteral("0:00"),
        pixelFont(QStringLiteral("Arial"), 21), colours::aqua);
    Label1->setToolTip(QStringLiteral("Длительность песни"));
    Label5 = addLabel(Panel9, "Label5", QRect(174, 3, 105, 35), QStringLiteral("0:00"),
        pixelFont(QStringLiteral("Arial"), 32), colours::lime);
    Label5->setToolTip(QStringLiteral("Проигранно"));

    bPlay = addSpeedButton(
        parent, "bPlay", QRect(14, 77, 26, 26), Glyph::Play, QStringLiteral("Играть"),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    bStop = addSpeedButton(
        parent, "bStop", QRect(45, 77, 26, 26), Glyph::Stop, QStringLiteral("Стоп"),
        QKeySequence(Qt::CTRL | Qt::Key_S));
    bNextSong = addSpeedButton(
        parent, "bNextSong", QRect(76, 77, 26, 26), Glyph::Next,
        QStringLiteral("Следующая"), QKeySequence(Qt::CTRL | Qt::Key_F));

    rxSlider1 = named(new TrackBar(parent), "rxSlider1");
    rxSlider1->setGeometry(108, 74, 293, 32);
    // An empty range leaves 0 as the only position until a song's length is known. The changed
    // signal is connected later, in bindHandlers, so these calls cannot reach rxSlider1Change
    // while sequencer_ is still null.
    rxSlider1->setRange(0, 0);
    rxSlider1->setPosition(0);
    // The slider counts milliseconds, so a line step is one second and a page step ten.
    rxSlider1->setLineSize(1000);
    rxSlider1->setPageSize(10000);
}

// Shortcuts here must differ from the keys given to the speed buttons: Qt treats a key shared by
// two active shortcuts as ambiguous and triggers neither.
void TForm1::createMenus()
{
    File1 = named(menuBar()->addMenu(QStringLiteral("&Файл")), "File1");
    openDiscAction = addItem(File1, "openDiscAction", QStringLiteral("&Открыть диск…"));
    openDiscAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Exit1 = addItem(File1, "Exit1", QStringLiteral("Вы&ход"));

    View1 = named(menuBar()->addMenu(QStringLiteral("Про&смотр")), "View1");
    N5 = addItem(View1, "N5", QStringLiteral("Поиск"));
    N5->setShortcut(Qt::Key_F3);
    N6 = addItem(View1, "N6", QStringLiteral("Продолжить поиск"));
    N6->setShortcut(Qt::Key_F4);
    View1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Collapse1 = addItem(View1, "Collapse1", QStringLiteral("Р&аскрыть все"));
    Collapse1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    Help1 = named(menuBar()->addMenu(QStringLiteral("&Помощь")), "Help1");
    About1 = addItem(Help1, "About1", QStringLiteral("&О программе"));

    // Its items repeat commands found elsewhere in the window and run the same handlers. They
    // carry no shortcuts, since F3 and F4 already belong to N5 and N6.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Play1 = addItem(PopupMenu1, "Play1", QStringLiteral("Играть"));
    Stop1 = addItem(PopupMenu1, "Stop1", QStringLiteral("Стоп"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    N2 = addItem(PopupMenu1, "N2", QStringLiteral("Поиск"));
    N4 = addItem(PopupMenu1, "N4", QStringLiteral("Продолжить поиск"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N7"));
    N8 = addItem(PopupMenu1, "N8", QStringLiteral("Выход"));
}

// Both timers start before their handlers are bound. That loses nothing, because a QTimer delivers
// its timeout only from a running event loop. The first slide tick is due 30 seconds after the
// start, not at once.
void TForm1::createTimers()
{
    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(200);
    Timer1->start();
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(30000);
    Timer2->start();
}

// Needs every control, menu item and timer used here to exist already. Several controls may share
// a handler: SpeedButton6, Exit1 and N8 all end in Exit1Click, so a change there affects all
// three.
void TForm1::bindHandlers()
{
    bind(sBut1, &QToolButton::clicked, this, [this] { sBut1Click(); });
    bind(sBut2, &QToolButton::clicked, this, [this] { sBut2Click(); });
    bind(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    bind(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    bind(SpeedButton6, &QToolButton::clicked, this, [this] { Exit1Click(); });
    bind(bPlay, &QToolButton::clicked, this, [this] { bPlayClick(); });
    bind(bStop, &QToolButton::clicked, this, [this] { bStopClick(); });
    bind(bNextSong, &QToolButton::clicked, this, [this] { bNextSongClick(); });
    bind(rxSlider1, &TrackBar::changed, this, [this] { rxSlider1Change(); });
    bind(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    bind(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });

    bind(openDiscAction, &QAction::triggered, this, [this] { openDiscClick(); });
    bind(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    bind(N5, &QAction::triggered, this, [this] { N5Click(); });
    bind(N6, &QAction::triggered, this, [this] { N6Click(); });
    bind(Collapse1, &QAction::triggered, this, [this] { Collapse1Click(); });
    bind(About1, &QAction::triggered, this, [this] { About1Click(); });
    bind(Play1, &QAction::triggered, this, [this] { bPlayClick(); });
    bind(Stop1, &QAction::triggered, this, [this] { bStopClick(); });
    bind(N2, &QAction::triggered, this, [this] { N5Click(); });
    bind(N4, &QAction::triggered, this, [this] { N6Click(); });
    bind(N8, &QAction::triggered, this, [this] { Exit1Click(); });

    // The click reaction is set on the tree, not on the view. The tree is a member of this window,
    // so the captured pointer cannot outlive it.
    songs_.setClickReaction([this] { guarded([this] { Outline1Click(); }); });
    bind(Outline1, &SongTreeView::doubleClicked, this, [this] { Outline1DblClick(); });
    // Connected directly because bind would drop the key and the modifiers; the lambda therefore
    // calls guarded itself. The cast keeps the low 16 bits of the key code, the width
    // Outline1KeyDown accepts.
    connect(Outline1, &SongTreeView::keyDown, this, [this](int key, Qt::KeyboardModifiers mods) {
        guarded([&] { Outline1KeyDown(static_cast<uint16_t>(key), mods); });
    });
    // popup expects screen coordinates, hence mapToGlobal, and returns without waiting for a
    // choice; the chosen item's own triggered signal does the work.
    connect(Outline1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PopupMenu1->popup(Outline1->mapToGlobal(at)); });
    bind(Splitter1, &TSplitter::moved, this, [this] { Splitter1Moved(); });
}

} // namespace vereskon

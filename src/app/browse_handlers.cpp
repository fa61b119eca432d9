// The main window's browsing handlers: find, expand and collapse, the slideshow.
#include "expand_collapse.h"
#include "main_window.h"
#include "search_window.h"
#include "slideshow.h"
#include "song_tree_view.h"
#include "title_search.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace vereskon {

void TForm1::createBrowse()
{
    search_ = std::make_shared<TitleSearch>(songs_);
    expandCollapse_ = std::make_shared<ExpandCollapse>(songs_, Outline1, Collapse1, sBut1, sBut2);
    // The slide settings are read by start-up, after this: the slideshow asks for them at
    // every tick.
    slideshow_ = std::make_shared<Slideshow>(
        Image1,
        [this] {
            return SlideSettings { PictureDir, PictureName, PictureQnt };
        },
        PictureNo, [this](const std::string& path) { return discPath(path); });
}

void TForm1::N5Click()
{
    if (form2_)
        if (const auto text = form2_->askForText())
            search_->find(*text);
}

void TForm1::N6Click()
{
    search_->findNext();
}

void TForm1::sBut1Click()
{
    expandCollapse_->expandAll();
}

void TForm1::sBut2Click()
{
    expandCollapse_->collapseAll();
}

void TForm1::Collapse1Click()
{
    expandCollapse_->toggle();
}

void TForm1::Outline1Click()
{
    expandCollapse_->showTopicHint();
}

void TForm1::Timer2Timer()
{
    slideshow_->tick();
}

} // namespace vereskon

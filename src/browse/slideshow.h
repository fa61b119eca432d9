#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QLabel;

namespace vereskon {

// Where the slides are, as the catalogue names them (CP1251).
struct SlideSettings {
    std::string dir; // prefix of every slide path, joined as it stands
    std::string stem; // file-name stem shared by every slide
    uint16_t count = 0; // number of slides
};

// Shows the numbered slides one after another, wrapping from the last to the first.
//
// Slide k is dir + stem + k + ".bmp". A slide that cannot be loaded (missing, not a regular
// file, cut short, no bitmap) is passed over in silence and the picture shown before stays;
// the counter advances all the same.
class Slideshow {
public:
    using Settings = std::function<SlideSettings()>;
    // Turns a slide path as the catalogue writes it into a path of this file system (UTF-8).
    using PathResolver = std::function<std::string(const std::string& cataloguePath)>;

    // picture: not owned; each slide is stretched over its whole area. number: the number of
    // the slide last shown, kept by the caller. settings is asked at every tick, so it may
    // read values that are only known after construction.
    Slideshow(QLabel* picture, Settings settings, uint16_t& number, PathResolver resolve);

    // Advances the counter and shows that slide.
    void tick();

    // The catalogue path of slide number k, with no separator put in anywhere.
    static std::string slidePath(const SlideSettings& settings, uint16_t k);

    // The longest file that can hold a slide the picture reader takes; a longer one is no
    // slide and is not read.
    static uint64_t longestSlide();

private:
    bool show(const std::string& path);

    QLabel* picture_;
    Settings settings_;
    uint16_t& number_;
    PathResolver resolve_;
};

} // namespace vereskon

#pragma once

#include <memory>
#include <string>

namespace vereskon {

class MediaDevice;
class TAboutBox;
class TDualListDlg;
class TForm1;
class TForm2;

inline constexpr const char* kApplicationTitle = "ВЕРЕСКОН <Выпуск 1>";

// The four windows of the program, created once at start and living until its end.
struct Windows {
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TAboutBox> AboutBox;
    std::unique_ptr<TDualListDlg> DualListDlg;

    Windows();
    Windows(Windows&&) noexcept;
    ~Windows();
};

// The application title, the look and the font families the windows name.
void setUpApplication();

// Creates the windows in their fixed order: the chooser reads the left-out list that the main
// window's start-up has just written on a first run.
Windows createWindows(std::string programDir, std::unique_ptr<MediaDevice> device);

// The same in two steps: the main window alone, which start-up shows at once, and the dialogs
// it opens later, made once it is shown.
Windows createMainWindow(std::string programDir, std::unique_ptr<MediaDevice> device);
void createDialogs(Windows& windows);

} // namespace vereskon

// The floor of start-up: the smallest Qt Widgets program that maps a window, built with the
// same compiler, flags and Qt as the player. startup_cost times it beside the player.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 440);
    window.show();
    return app.exec();
}

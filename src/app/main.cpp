#include "gst_media_device.h"
#include "main_window.h"
#include "program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vereskon::setUpApplication();
    auto device = std::make_unique<vereskon::GstMediaDevice>("autoaudiosink");
    vereskon::Windows windows = vereskon::createWindows(
        QCoreApplication::applicationDirPath().toStdString(), std::move(device));
    windows.Form1->show();
    return app.exec();
}

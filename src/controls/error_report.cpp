#include "error_report.h"

#include "application_title.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace vereskon {

namespace {

    constexpr int kFoldedShown = 5;
    constexpr const char* kUnexpectedError = "Внутренняя ошибка программы: действие не выполнено";
    constexpr const char* kOutOfMemory = "Недостаточно памяти: действие не выполнено";

    // How long after a box is closed further errors wait for the next box: time enough for
    // the user to reach the menu, Stop or Exit while a run of failures goes on behind.
    constexpr int kQuietMs = 3000;

    struct ReportState {
        ErrorReport::Presenter presenter;
        QPointer<QMessageBox> box; // the box on screen, if any
        QStringList folded; // messages folded into it, or waiting for the next one
        int foldedCount = 0;
        bool quiet = false; // a box was closed a moment ago
        int quietPeriod = 0; // tells a quiet time's end from that of one cut short
    };

    ReportState& state()
    {
        static ReportState s;
        return s;
    }

    QString foldedText(const ReportState& s)
    {
        QStringList lines = s.folded.mid(0, kFoldedShown);
        if (s.foldedCount > kFoldedShown)
            lines << QStringLiteral("… и ещё ошибок: %1").arg(s.foldedCount - kFoldedShown);
        return lines.join(QStringLiteral("\n\n"));
    }

    void fold(ReportState& s, const QString& text)
    {
        // The same message from two places (the main window and the chooser both read a
        // damaged store) says nothing new the second time.
        if (s.folded.contains(text))
            return;
        ++s.foldedCount;
        if (s.folded.size() < kFoldedShown)
            s.folded << text;
        if (s.box)
            s.box->setText(foldedText(s));
    }

    void endQuiet(int period);

    // Shows every message folded so far in one box; once it is closed, a quiet time begins.
    void showBox(ReportState& s)
    {
        QMessageBox box(QMessageBox::Critical, applicationTitle(), foldedText(s), QMessageBox::Ok,
            QApplication::activeWindow());
        s.box = &box;
        box.exec();
        s.box = nullptr;
        s.folded.clear();
        s.foldedCount = 0;
        s.quiet = true;
        const int period = ++s.quietPeriod;
        QTimer::singleShot(kQuietMs, qApp, [period] { endQuiet(period); });
    }

    void endQuiet(int period)
    {
        ReportState& s = state();
        if (period != s.quietPeriod || !s.quiet)
            return;
        s.quiet = false;
        if (s.foldedCount > 0 && !s.presenter)
            showBox(s);
    }

    void present(const QString& text)
    {
        ReportState& s = state();
        if (s.presenter) {
            s.presenter(text);
            return;
        }
        fold(s, text);
        if (!s.box && !s.quiet)
            showBox(s);
    }

} // namespace

QString ErrorReport::withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ErrorReport::post(const char* message)
{
    post(QString::fromUtf8(message));
}

void ErrorReport::post(const QString& message)
{
    const QString text = withFullStop(message);
    QTimer::singleShot(0, qApp, [text] { present(text); });
}

void ErrorReport::postUnexpected(const char* detail)
{
    qWarning("vereskon: unexpected exception: %s", detail);
    post(kUnexpectedError);
}

void ErrorReport::postOutOfMemory()
{
    qWarning("vereskon: out of memory");
    post(kOutOfMemory);
}

void ErrorReport::setPresenter(Presenter presenter)
{
    ReportState& s = state();
    s.presenter = std::move(presenter);
    // A fresh start: no quiet time, nothing waiting.
    s.quiet = false;
    ++s.quietPeriod;
    if (!s.box) {
        s.folded.clear();
        s.foldedCount = 0;
    }
}

} // namespace vereskon

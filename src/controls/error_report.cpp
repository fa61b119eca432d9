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

    struct ReportState {
        ErrorReport::Presenter presenter;
        QPointer<QMessageBox> box; // the box on screen, if any
        QStringList folded; // messages folded into it
        int foldedCount = 0;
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
        ++s.foldedCount;
        if (s.folded.size() < kFoldedShown)
            s.folded << text;
        s.box->setText(foldedText(s));
    }

    void showBox(ReportState& s, const QString& text)
    {
        s.folded = QStringList { text };
        s.foldedCount = 1;
        QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok,
            QApplication::activeWindow());
        s.box = &box;
        box.exec();
        s.box = nullptr;
        s.folded.clear();
        s.foldedCount = 0;
    }

    void present(const QString& text)
    {
        ReportState& s = state();
        if (s.presenter) {
            s.presenter(text);
            return;
        }
        if (s.box) {
            fold(s, text);
            return;
        }
        showBox(s, text);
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
    state().presenter = std::move(presenter);
}

} // namespace vereskon

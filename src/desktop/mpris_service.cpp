#include "mpris_service.h"

#include "mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <cstdlib>

namespace vereskon {

namespace {

    const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.vereskon");
    constexpr int kPollMs = 250;
    // A position further than this from where playing alone would have taken it has jumped.
    constexpr int64_t kJumpMs = 1000;

    bool sameTrack(const MprisState& a, const MprisState& b)
    {
        return a.track == b.track && a.title == b.title && a.album == b.album
            && a.lengthMs == b.lengthMs && a.artPath == b.artPath;
    }

} // namespace

MprisService::MprisService(MprisPlayer& player, QString identity, QObject* parent)
    : QObject(parent)
    , player_(player)
    , playerAdaptor_(new MprisPlayerAdaptor(this, player))
    , bus_(QStringLiteral("none"))
{
    new MprisRootAdaptor(this, player, std::move(identity));
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] { refresh(); });
}

MprisService::~MprisService()
{
    if (!name_.isEmpty()) {
        bus_.unregisterService(name_);
        bus_.unregisterObject(kObjectPath);
    }
}

bool MprisService::publishOn(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.registerObject(kObjectPath, this))
        return false;
    QString name = kServiceName;
    if (!bus.registerService(name)) {
        name = kServiceName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            bus.unregisterObject(kObjectPath);
            return false;
        }
    }
    bus_ = bus;
    name_ = name;
    told_ = player_.state();
    sinceTold_.start();
    poll_.start();
    return true;
}

void MprisService::refresh()
{
    const MprisState now = player_.state();
    if (jumped(now))
        emit playerAdaptor_->Seeked(now.positionMs * 1000);
    sendChanges(now);
    told_ = now;
    sinceTold_.restart();
}

bool MprisService::jumped(const MprisState& now) const
{
    if (now.track != told_.track || now.track == 0)
        return false;
    const int64_t expected = told_.positionMs + (told_.playing ? sinceTold_.elapsed() : 0);
    return std::llabs(now.positionMs - expected) > kJumpMs;
}

// The position is not among them: clients work it out from the rate and Seeked.
void MprisService::sendChanges(const MprisState& now)
{
    QVariantMap changed;
    if (now.playing != told_.playing)
        changed.insert(QStringLiteral("PlaybackStatus"), MprisPlayerAdaptor::statusOf(now));
    if (!sameTrack(now, told_))
        changed.insert(QStringLiteral("Metadata"), MprisPlayerAdaptor::metadataOf(now));
    if (now.canGoNext != told_.canGoNext)
        changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
    if (now.canGoPrevious != told_.canGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
    if (now.canPlay != told_.canPlay) {
        changed.insert(QStringLiteral("CanPlay"), now.canPlay);
        changed.insert(QStringLiteral("CanPause"), now.canPlay);
    }
    if (now.canSeek != told_.canSeek)
        changed.insert(QStringLiteral("CanSeek"), now.canSeek);
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    bus_.send(signal);
}

} // namespace vereskon

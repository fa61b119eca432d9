/*
 * Puts the player on the session bus and tells clients what changes there. publishOn registers the
 * object and a name; until it succeeds name_ is empty, and refresh, seeked and the destructor do
 * nothing on the bus. After that, refresh compares the player's state with told_, the state last
 * announced, and sends only the differences. Commands from the bus reach refresh through the
 * callback set on the player adaptor.
 */
#include "mpris_service.h"

#include "mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace vereskon {

namespace {

    const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.vereskon");
    constexpr qlonglong kMicrosPerMilli = 1000;

    // Compares just the fields that metadataOf puts in the map, so a new slide resends the
    // metadata while a moving position does not.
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
    // The parent owns the adaptor, and registerObject exports the adaptors found among the
    // object's children, so no pointer to this one is kept.
    new MprisRootAdaptor(this, player, std::move(identity));
    playerAdaptor_->setAfterCommand([this] { refresh(); });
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
    // The object comes before the name, so a client that sees the name appear already finds the
    // object behind it.
    if (!bus.isConnected() || !bus.registerObject(kObjectPath, this))
        return false;
    QString name = kServiceName;
    if (!bus.registerService(name)) {
        // Process 4321 asks for org.mpris.MediaPlayer2.vereskon.instance4321.
        name = kServiceName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            bus.unregisterObject(kObjectPath);
            return false;
        }
    }
    bus_ = bus;
    name_ = name;
    // Clients read the starting values themselves; refresh announces what differs from this state
    // on.
    told_ = player_.state();
    return true;
}

void MprisService::refresh()
{
    if (name_.isEmpty())
        return;
    const MprisState now = player_.state();
    if (now == told_)
        return;
    sendChanges(now);
    // Set only after sendChanges, which still compares against the old state. While a song plays
    // the position alone makes the states differ: nothing is sent, but told_ moves on.
    told_ = now;
}

void MprisService::seeked()
{
    if (name_.isEmpty())
        return;
    emit playerAdaptor_->Seeked(player_.state().positionMs * kMicrosPerMilli);
    refresh();
}

// The position is not among them: clients work it out from the rate and Seeked.
void MprisService::sendChanges(const MprisState& now)
{
    QVariantMap changed;
    if (now.playing != told_.playing || now.paused != told_.paused)
        changed.insert(QStringLiteral("PlaybackStatus"), MprisPlayerAdaptor::statusOf(now));
    if (!sameTrack(now, told_))
        changed.insert(QStringLiteral("Metadata"), MprisPlayerAdaptor::metadataOf(now));
    if (now.canGoNext != told_.canGoNext)
        changed.insert(QStringLiteral("CanGoNext"), now.canGoNext);
    if (now.canGoPrevious != told_.canGoPrevious)
        changed.insert(QStringLiteral("CanGoPrevious"), now.canGoPrevious);
    if (now.canPlay != told_.canPlay) {
        // MprisPlayerAdaptor derives CanPause from canPlay, so both change at once.
        changed.insert(QStringLiteral("CanPlay"), now.canPlay);
        changed.insert(QStringLiteral("CanPause"), now.canPlay);
    }
    if (now.canSeek != told_.canSeek)
        changed.insert(QStringLiteral("CanSeek"), now.canSeek);
    if (now.volume != told_.volume)
        changed.insert(QStringLiteral("Volume"), now.volume);
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last argument lists properties sent without a value; it is empty because each change
    // carries its new value.
    signal << kPlayerInterface << changed << QStringList();
    bus_.send(signal);
}

} // namespace vereskon

/*
 * Translates between the D-Bus media player interfaces and MprisPlayer. Property reads ask the
 * player for a fresh MprisState, so the adaptors keep no copy of what plays. Player commands check
 * that state where it matters, call the player and end in commanded(), which runs the callback
 * that announces the changes. The bus counts in microseconds and the player in milliseconds, so
 * times are converted here in both directions.
 */
#include "mpris_adaptors.h"

#include "mpris_player.h"
#include "program_identity.h"

#include <QDBusMetaType>
#include <QUrl>
#include <algorithm>

namespace vereskon {

namespace {

    constexpr qlonglong kMicrosPerMilli = 1000;

} // namespace

MprisRootAdaptor::MprisRootAdaptor(QObject* parent, MprisPlayer& player, QString identity)
    : QDBusAbstractAdaptor(parent)
    , player_(player)
    , identity_(std::move(identity))
{
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QString::fromLatin1(kApplicationId);
}

void MprisRootAdaptor::Quit()
{
    player_.quit();
}

void MprisRootAdaptor::Raise()
{
    player_.raise();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* parent, MprisPlayer& player)
    : QDBusAbstractAdaptor(parent)
    , player_(player)
{
}

// Track 7 becomes /org/vereskon/Vereskon/Track/7. Metadata and the check in SetPosition both build
// the path here, so a client can hand back the id it was given.
QDBusObjectPath MprisPlayerAdaptor::trackPath(int track)
{
    if (track == 0)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/vereskon/Vereskon/Track/%1").arg(track));
}

QString MprisPlayerAdaptor::statusOf(const MprisState& state)
{
    if (state.playing)
        return QStringLiteral("Playing");
    return state.paused ? QStringLiteral("Paused") : QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::metadataOf(const MprisState& state)
{
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(state.track)));
    // With no track the map holds the no-track id alone, without an empty title or a length of 0.
    if (state.track == 0)
        return map;
    map.insert(QStringLiteral("xesam:title"), state.title);
    map.insert(QStringLiteral("xesam:album"), state.album);
    // A song of 180000 ms is told as 180000000 microseconds.
    map.insert(QStringLiteral("mpris:length"), qlonglong(state.lengthMs * kMicrosPerMilli));
    if (!state.artPath.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(state.artPath).toString());
    return map;
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return statusOf(player_.state());
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return metadataOf(player_.state());
}

void MprisPlayerAdaptor::commanded()
{
    // The callback is empty until setAfterCommand is called, and calling an empty std::function
    // would throw.
    if (afterCommand_)
        afterCommand_();
}

void MprisPlayerAdaptor::setRate(double rate)
{
    if (rate == 0.0)
        Pause();
}

double MprisPlayerAdaptor::volume() const
{
    return player_.state().volume;
}

// Below 0 is silence, as the interface asks; the player plays no louder than recorded.
void MprisPlayerAdaptor::setVolume(double volume)
{
    player_.setVolume(std::clamp(volume, 0.0, 1.0));
    commanded();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return player_.state().positionMs * kMicrosPerMilli;
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return player_.state().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return player_.state().canGoPrevious;
}

bool MprisPlayerAdaptor::canPlay() const
{
    return player_.state().canPlay;
}

bool MprisPlayerAdaptor::canPause() const
{
    // Pausing is offered whenever playing is, even while nothing plays; MprisService announces the
    // two together for that reason.
    return player_.state().canPlay;
}

bool MprisPlayerAdaptor::canSeek() const
{
    return player_.state().canSeek;
}

void MprisPlayerAdaptor::Next()
{
    // A client may call this without looking at CanGoNext, so the state is checked again here.
    if (player_.state().canGoNext)
        player_.next();
    commanded();
}

void MprisPlayerAdaptor::Previous()
{
    if (player_.state().canGoPrevious)
        player_.previous();
    commanded();
}

// The song is held where it is; Play and PlayPause go on from there.
void MprisPlayerAdaptor::Pause()
{
    if (player_.state().playing)
        player_.pause();
    commanded();
}

void MprisPlayerAdaptor::PlayPause()
{
    if (player_.state().playing) {
        player_.pause();
        commanded();
    } else {
        // Play reports the command itself, so commanded() is called only in the other branch.
        Play();
    }
}

void MprisPlayerAdaptor::Stop()
{
    player_.stop();
    commanded();
}

// Playing while the player already plays would start the selected song over: it is left as
// it is, as the controls expect.
void MprisPlayerAdaptor::Play()
{
    const MprisState state = player_.state();
    if (!state.playing && state.canPlay)
        player_.play();
    commanded();
}

// Beyond either end the slider's own rules hold: before the start is the start, past the end
// is the end, where the song ends and the next one starts.
void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    const MprisState state = player_.state();
    if (!state.canSeek)
        return;
    // At 5000 ms an offset of -7000000 gives -2000, which the clamp turns into 0. The division
    // drops fractions of a millisecond, so an offset of 999 moves nothing.
    const int64_t target = state.positionMs + offset / kMicrosPerMilli;
    jumpTo(std::clamp<int64_t>(target, 0, state.lengthMs));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    const MprisState state = player_.state();
    // A request that names another track came too late for its song and must not move the one now
    // playing. Unlike Seek, a position out of range is dropped, not clamped.
    if (!state.canSeek || trackId != trackPath(state.track) || position < 0
        || position / kMicrosPerMilli > state.lengthMs)
        return;
    jumpTo(position / kMicrosPerMilli);
}

void MprisPlayerAdaptor::jumpTo(int64_t ms)
{
    player_.seek(ms);
    // The state is read again after the seek, so clients hear where the player really is and not
    // where it was asked to go.
    emit Seeked(player_.state().positionMs * kMicrosPerMilli);
    commanded();
}

} // namespace vereskon

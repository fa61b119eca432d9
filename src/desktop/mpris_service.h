#pragma once

#include "mpris_player.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace vereskon {

class MprisPlayerAdaptor;

// The player on the session bus as org.mpris.MediaPlayer2.vereskon, for the desktop's media
// keys, sound menu, lock screen and playerctl.
//
// The window's commands know nothing of it: whoever wires it in has it look at the player when
// something may have changed (the play timer's tick, a command) and it tells the bus what did
// (PropertiesChanged), and Seeked for a jump. It keeps no timer of its own, so it never wakes
// the program by itself.
class MprisService : public QObject {
public:
    // identity: the application's title. The player outlives the service.
    MprisService(MprisPlayer& player, QString identity, QObject* parent = nullptr);
    ~MprisService() override;

    // Takes the player's name on the bus, or, while another copy of the program holds it, a
    // name of this process's own. False when there is no bus or no name to be had: the
    // program then plays on as it always did.
    bool publishOn(QDBusConnection bus);
    QString serviceName() const { return name_; }

    // Tells the bus what changed since it was told last; nothing when nothing did.
    void refresh();
    // The position jumped (the user moved the slider): Seeked, then what else changed.
    void seeked();

private:
    void sendChanges(const MprisState& now);

    MprisPlayer& player_;
    MprisPlayerAdaptor* playerAdaptor_;
    QDBusConnection bus_;
    QString name_;
    MprisState told_;
};

} // namespace vereskon

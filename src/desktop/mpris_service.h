#pragma once

#include "mpris_player.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace vereskon {

class MprisPlayerAdaptor;

// The player on the session bus as org.mpris.MediaPlayer2.vereskon, for the desktop's media
// keys, sound menu, lock screen and playerctl.
//
// The window's commands know nothing of it: it looks at the player four times a second and
// tells the bus what changed (PropertiesChanged), and Seeked when the position jumped.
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

    // Tells the bus what changed since it was told last.
    void refresh();

private:
    void sendChanges(const MprisState& now);
    bool jumped(const MprisState& now) const;

    MprisPlayer& player_;
    MprisPlayerAdaptor* playerAdaptor_;
    QDBusConnection bus_;
    QString name_;
    QTimer poll_;
    MprisState told_;
    QElapsedTimer sinceTold_;
};

} // namespace vereskon

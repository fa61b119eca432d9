#pragma once

#include "disc_source.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vereskon {

// A disc that is a folder of this computer: the disc's own folder, or one where it is mounted.
//
// A name in any letter case is matched against a listing of its folder, made once per folder
// and kept: a collection whose songs are all missing would otherwise list a large folder
// again at every try. A listing is made again only when a name is not in it and the folder
// has changed since.
class FolderSource final : public DiscSource {
public:
    explicit FolderSource(std::string folder);

    const std::string& location() const override { return location_; }
    std::string find(const QString& cataloguePath) override;
    OpenedFile open(const std::string& path) const override;

    // The name under which name lies in folder: as written where it exists so, else the
    // first entry in sorted order that equals it without regard to letter case.
    std::optional<QString> nameInAnyCase(const QString& folder, const QString& name);

    // How many folder listings were made so far.
    int listingsMade() const { return listingsMade_; }

private:
    struct Listing {
        qint64 changed = 0; // the folder's time of change when it was listed, in ns
        QHash<QString, QString> byFoldedName; // case-folded name -> first entry of that name
    };

    const Listing& listingOf(const QString& folder, bool missed);

    std::string location_;
    QHash<QString, Listing> listings_;
    int listingsMade_ = 0;
};

} // namespace vereskon

#include "disc_identity.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace vereskon {

std::string discIdentity(std::string_view catalogueBytes)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(catalogueBytes.data(), static_cast<qsizetype>(catalogueBytes.size())),
        QCryptographicHash::Sha256);
    // 128 bits tell the discs of any one user apart many times over, in a shorter folder name.
    return digest.first(16).toHex().toStdString();
}

} // namespace vereskon

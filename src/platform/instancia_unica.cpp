#include "platform/instancia_unica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

namespace plataforma {

InstanciaUnica::InstanciaUnica(const QString& carpeta) {
    const QByteArray huella =
        QCryptographicHash::hash(QDir(carpeta).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    candado_ = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("nidora-%1.lock").arg(QString::fromLatin1(huella))));
    candado_->setStaleLockTime(0);  // solo cuenta si el proceso que lo tiene sigue vivo
}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::Adquirir() { return candado_->tryLock(0); }

}  // namespace plataforma

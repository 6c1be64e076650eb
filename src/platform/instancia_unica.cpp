#include "platform/instancia_unica.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace plataforma {

InstanciaUnica::InstanciaUnica(const QString& carpeta) {
    const QFileInfo info(carpeta);
    const QString real = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    candado_ = std::make_unique<QLockFile>(QDir(real).filePath(QStringLiteral("Nidora.lck")));
    candado_->setStaleLockTime(0);  // solo cuenta si el proceso que lo tiene sigue vivo
}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::Adquirir() { return candado_->tryLock(0); }

}  // namespace plataforma

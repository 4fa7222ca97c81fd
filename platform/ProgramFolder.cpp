/*
 * Finds the running executable through Linux's /proc link and keeps its directory.
 */
#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace markora {

QString ProgramFolder() {
    const QString file = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // For example, /opt/x/app gives /opt/x/.
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath() + u'/';
}

} // namespace markora

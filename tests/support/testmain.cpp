// SPDX-License-Identifier: GPL-3.0-or-later
#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace lumenar::test {

namespace {
// Null until prepareEnvironnement creates it; metDossier relies on it. It sits at namespace scope
// because the function given to atexit cannot capture anything.
QTemporaryDir* racine = nullptr;

void metDossier(const char* variable, const QString& nom, QFile::Permissions droits = {}) {
    const QString chemin = racine->filePath(nom);
    QDir().mkpath(chemin);
    // Set afterwards because mkpath leaves the rights to the umask. Without `droits` they stay as
    // created.
    if (droits)
        QFile::setPermissions(chemin, droits);
    qputenv(variable, QFile::encodeName(chemin));
}
} // namespace

// Has to run before the QApplication is built, which reads the platform and the font settings;
// LUMENAR_TEST_MAIN keeps that order.
void prepareEnvironnement() {
    racine = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/lumenar-test-XXXXXX"));
    std::atexit([] { delete racine; });
    metDossier("XDG_RUNTIME_DIR", QStringLiteral("run"),
               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    metDossier("XDG_CONFIG_HOME", QStringLiteral("config"));
    metDossier("XDG_DATA_HOME", QStringLiteral("data"));
    metDossier("XDG_CACHE_HOME", QStringLiteral("cache"));
    // Desktop entries of installed packages (lumenar-ascii's own) stay out of the tests.
    metDossier("XDG_DATA_DIRS", QStringLiteral("systeme"));
    // No proxy of the machine's between the tests and their servers on 127.0.0.1.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                          "ALL_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(v);
    // A platform chosen by whoever starts the tests is kept, for instance to watch the windows;
    // the dpi below is forced.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
}

QString dossierBinaires() {
    const QString env = qEnvironmentVariable("LUMENAR_BIN_DIR");
    // Without the variable, the programs are looked for beside the test itself, which needs an
    // existing application object.
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

} // namespace lumenar::test

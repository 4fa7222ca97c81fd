// The settings file as the program reads it: arbitrary bytes in the INI file,
// read through QSettings and the typed key, then one run's close writing the
// file anew and the next start reading it.
#include "SettingsFuzzSupport.h"
#include "settings/SettingsStoreQt.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace markora;
using namespace markora::fuzz;

namespace {

QCoreApplication* app = nullptr;
QTemporaryDir* dir = nullptr;
int runs = 0;

// Registered after the application object is made, so this runs before Qt's own
// statics go away; as plain statics they would be destroyed after them.
void TearDown() {
    delete dir;
    delete app;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    app = new QCoreApplication(*argc, *argv);
    dir = new QTemporaryDir();
    if (!dir->isValid()) Fail("no temporary folder");
    std::atexit(TearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A new name each run: QSettings keeps parsed files in a cache that is keyed
    // by name and checks only size and time stamp, which a fast rewrite can keep.
    const QString path = dir->filePath(QStringLiteral("Markora-%1.ini").arg(++runs));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) Fail("cannot write the temporary file");
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const SettingsLocation where{path, QSettings::IniFormat};

    bool damaged = false;
    Targets loaded;
    {
        QtSettingsKey key(where);
        Check(key.ReadWithoutError() || key.Damaged(), "a readable file reported unreadable");
        damaged = key.Damaged();
        loaded = LoadAndCheck(key, true);
    }

    // The program's own round: load, close (write), start again.
    SettingsFileSession first(where);
    Targets sessionLoaded;
    first.Load(sessionLoaded.Get());
    Check(SameSettings(sessionLoaded, loaded), "a session reads differently from the key");
    Check(first.Save(sessionLoaded.Get()), "saving over the file failed");

    QtSettingsKey rewritten(where);
    Check(!rewritten.Damaged(), "the file the program wrote does not parse",
          damaged ? "(was damaged)" : "(was fine)");
    Targets next;
    const auto ignored = LoadSettingsFrom(rewritten, next.Get());
    if (!ignored.empty())
        Fail("the rewritten file holds values of the wrong type", ignored.front());
    Check(SameSettings(next, loaded), "settings changed across close and start");

    QFile::remove(path);
    return 0;
}

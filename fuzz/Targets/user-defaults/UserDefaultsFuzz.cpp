// The user-defaults file, which the user, another version or a crash mid-write may
// have left in any state.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Workspace/TabMenuCommand.h"
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

FUZZ_TARGET("user-defaults")
{
    static QTemporaryDir folder;
    static int runs = 0;
    const QString path = folder.filePath(QStringLiteral("defaults-%1.json").arg(++runs));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    }
    QVariantMap stored;
    {
        Platform::UserDefaults defaults(path);
        for (const QString &key : defaults.storedKeys()) {
            (void)defaults.boolValue(key);
            (void)defaults.integer(key);
            (void)defaults.doubleValue(key);
            (void)defaults.string(key);
            (void)defaults.stringList(key);
            (void)defaults.data(key);
            (void)defaults.map(key);
        }
        // The user's key equivalents for the tab commands: one key, or the default's.
        using Tessaryn::TabMenuCommand;
        const QVariantMap equivalents = defaults.map(Tessaryn::AppSettings::keys().userKeyEquivalents.key());
        for (const TabMenuCommand command : {TabMenuCommand::newTab, TabMenuCommand::newDraft,
                                             TabMenuCommand::splitRight, TabMenuCommand::splitDown}) {
            const Tessaryn::KeyboardShortcut shortcut = Tessaryn::TabMenuCommands::effectiveShortcut(command, equivalents);
            FUZZ_CHECK(!shortcut.key.isEmpty());
            (void)shortcut.keySequence();
        }
        defaults.set(QStringLiteral("fuzz.written"), QStringLiteral("yes"));
        for (const QString &key : defaults.storedKeys())
            stored.insert(key, defaults.object(key));
    }
    // A write keeps every value that was read, with its type.
    {
        Platform::UserDefaults reread(path);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const QVariant value = reread.object(it.key());
            FUZZ_CHECK(value == it.value() && value.typeId() == it.value().typeId());
        }
    }
    QFile::remove(path);
}

#pragma once

#include "Platform/FileManager.h"

#include <QCoreApplication>
#include <QString>

// The sidebar plugins' user-visible texts, looked up in the module's own
// translation context with the English text as the key. Call sites mark the text
// with QT_TRANSLATE_NOOP("ZorvelWorkspace", …) (QT_TRANSLATE_N_NOOP for counted
// ones), so that lupdate finds it.
namespace Zorvel::WorkspaceTexts {

inline QString text(const char *english)
{
    return QCoreApplication::translate("ZorvelWorkspace", english);
}

// A text with one count, written as "%n" in the key.
inline QString counted(const char *english, int count)
{
    return QCoreApplication::translate("ZorvelWorkspace", english, nullptr, count);
}

// The command that shows an item in the file manager keeps its original text
// as the key; without a translation it reads as the desktop names it.
inline QString revealTitle()
{
    static const char key[] = QT_TRANSLATE_NOOP("ZorvelWorkspace", "Reveal in Finder");
    const QString translated = text(key);
    return translated == QLatin1String(key) ? Platform::FileManager::revealTitle() : translated;
}

} // namespace Zorvel::WorkspaceTexts

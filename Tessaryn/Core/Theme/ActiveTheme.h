#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QObject>
#include <QPointer>

namespace Tessaryn {

class ThemeManager;

// The theme store's resolution of the active-theme setting, followed as the setting,
// the theme list or the system appearance change; `changed` only when the resolved
// theme itself differs. Without a store, the System theme. GUI thread only.
class ActiveTheme : public QObject {
    Q_OBJECT
public:
    explicit ActiveTheme(ThemeManager *themeManager, QObject *parent = nullptr);

    const EditorTheme &theme() const { return m_theme; }
    ThemeManager *themeManager() const;

signals:
    void changed();

private:
    void refresh();

    QPointer<ThemeManager> m_themeManager;
    EditorTheme m_theme;
};

} // namespace Tessaryn

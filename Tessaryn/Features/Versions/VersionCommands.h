#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace Tessaryn {

class AppSettings;
class DocumentManager;
class ThemeManager;
class VersionStore;

// The File menu's "Revert To" submenu: restore the newest stored version of the key
// window's focused document, browse all its versions, or delete them. Holds no
// state of its own: every build and every action reads the focused document, the
// "keepVersionHistory" default and the newest-version cache again; it only watches
// the focused document, to rebuild when the document's file changes.
class VersionCommands : public QObject {
    Q_OBJECT
public:
    using Theme = QMap<QString, QString>;
    struct Services {
        // The active window's focused document, none without one.
        std::function<DocumentManager *()> focusedDocument;
        AppSettings *settings = nullptr;
        VersionStore *versionStore = nullptr;
        ThemeManager *themeManager = nullptr;
        // The modal warning that asks before deleting; true for "Delete".
        std::function<bool(const QString &message, const QString &informativeText)> confirmDelete;
        QLocale locale;
    };

    // What the submenu shows for the current inputs.
    struct MenuState {
        bool enabled = false;      // the submenu as a whole
        QString restoreTitle;      // "Previous Save — <date>" or "Previous Save"
        bool restoreEnabled = false;
        bool browseEnabled = false;
        bool deleteEnabled = false;
        friend bool operator==(const MenuState &, const MenuState &) = default;
    };

    explicit VersionCommands(Services services, QObject *parent = nullptr);

    // "Previous Save — " and the date with a numeric date and a short time, or
    // "Previous Save" without one.
    static QString previousSaveTitle(const std::optional<QDateTime> &date, const QLocale &locale);

    // Asks the cache for the file's newest date (starting its lookup when unknown).
    MenuState menuState() const;

    void restore();
    // Asks for the version browser of the focused document (browseRequested).
    void browse();
    void deleteHistory();

    // The "Revert To" submenu: rebuilt each time it is about to show and whenever its
    // answers change. The caller places it after the save group.
    QMenu *makeRevertToMenu(QWidget *parent = nullptr);
    // Fills a menu with the items for the current state (exposed for tests).
    void populate(QMenu &menu);
    // Another window became active or another tab took the focus: the menus follow the
    // focused document from now on, and its file as it gets or changes one.
    void followFocusedDocument();

    // Default confirmDelete: a warning alert with "Delete" (destructive) and "Cancel".
    static bool askBeforeDeleting(const QString &message, const QString &informativeText);

signals:
    // The newest-version answers or "keepVersionHistory" changed: menus rebuild.
    void stateChanged();
    // The version browser is to show the document's versions, in the active theme's
    // variables when there is a theme store (VersionBrowser::present in the application).
    void browseRequested(DocumentManager &document, const std::optional<Theme> &theme);

private:
    std::optional<QString> filePath() const;
    Services m_services;
    QMetaObject::Connection m_focusedFileConnection;
};

} // namespace Tessaryn

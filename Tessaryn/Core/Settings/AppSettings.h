#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn {

// The application's user defaults, typed. Each key is declared here once: its stored
// key below, and one row of the table in AppSettings.cpp with the property that reads
// it and the fallback start-up registers for it (keys the editor library declares are
// taken from its declaration, key and fallback both). A getter applies that fallback
// even on a store where nothing was registered, so every reader sees the same value.
// Setters write the stored form each key has always had. Each key has one change
// signal, emitted when the value a getter answers really changes, whoever wrote it
// (another UserDefaults on the same file or the settings store included).
//
// The application has one, over the standard store, handed to what reads the settings;
// tests make their own over a store of their own. GUI thread only, except the getters.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool autoSaveEnabled READ autoSaveEnabled WRITE setAutoSaveEnabled NOTIFY autoSaveEnabledChanged)
    Q_PROPERTY(QString externalChangePolicy READ externalChangePolicy WRITE setExternalChangePolicy NOTIFY
                   externalChangePolicyChanged)
    Q_PROPERTY(bool openLinksInNewTab READ openLinksInNewTab WRITE setOpenLinksInNewTab NOTIFY openLinksInNewTabChanged)
    Q_PROPERTY(bool virtualCursor READ virtualCursor WRITE setVirtualCursor NOTIFY virtualCursorChanged)
    Q_PROPERTY(bool linkPopoverModeBar READ linkPopoverModeBar WRITE setLinkPopoverModeBar NOTIFY linkPopoverModeBarChanged)
    Q_PROPERTY(bool webviewPrewarm READ webviewPrewarm WRITE setWebviewPrewarm NOTIFY webviewPrewarmChanged)
    Q_PROPERTY(bool prefillHeading READ prefillHeading WRITE setPrefillHeading NOTIFY prefillHeadingChanged)
    Q_PROPERTY(bool hideMarkdownExtensions READ hideMarkdownExtensions WRITE setHideMarkdownExtensions NOTIFY
                   hideMarkdownExtensionsChanged)
    Q_PROPERTY(QString titleBinding READ titleBinding WRITE setTitleBinding NOTIFY titleBindingChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(bool workspaceNamesOnHover READ workspaceNamesOnHover WRITE setWorkspaceNamesOnHover NOTIFY
                   workspaceNamesOnHoverChanged)
    Q_PROPERTY(QString navButtonPlacement READ navButtonPlacement WRITE setNavButtonPlacement NOTIFY
                   navButtonPlacementChanged)
    Q_PROPERTY(bool outlineFollowsCursor READ outlineFollowsCursor WRITE setOutlineFollowsCursor NOTIFY
                   outlineFollowsCursorChanged)
    Q_PROPERTY(bool blockTypePicker READ blockTypePicker WRITE setBlockTypePicker NOTIFY blockTypePickerChanged)
    Q_PROPERTY(bool keepVersionHistory READ keepVersionHistory WRITE setKeepVersionHistory NOTIFY keepVersionHistoryChanged)
    Q_PROPERTY(qint64 versionRetentionDays READ versionRetentionDays WRITE setVersionRetentionDays NOTIFY
                   versionRetentionDaysChanged)
    Q_PROPERTY(QString toolbarStyle READ toolbarStyle WRITE setToolbarStyle NOTIFY toolbarStyleChanged)
    Q_PROPERTY(QVariantMap userKeyEquivalents READ userKeyEquivalents WRITE setUserKeyEquivalents NOTIFY
                   userKeyEquivalentsChanged)
    Q_PROPERTY(bool appAllowsImages READ appAllowsImages WRITE setAppAllowsImages NOTIFY appAllowsImagesChanged)
    Q_PROPERTY(bool appAllowsVideo READ appAllowsVideo WRITE setAppAllowsVideo NOTIFY appAllowsVideoChanged)
    Q_PROPERTY(bool appAllowsPDFs READ appAllowsPDFs WRITE setAppAllowsPDFs NOTIFY appAllowsPDFsChanged)
    Q_PROPERTY(bool quitAlwaysKeepsWindows READ quitAlwaysKeepsWindows WRITE setQuitAlwaysKeepsWindows NOTIFY
                   quitAlwaysKeepsWindowsChanged)
    Q_PROPERTY(QStringList preferredLanguages READ preferredLanguages WRITE setPreferredLanguages NOTIFY
                   preferredLanguagesChanged)

public:
    // The stored keys.
    static inline const QString autoSaveEnabledKey = QStringLiteral("autoSaveEnabled");
    static inline const QString externalChangePolicyKey = QStringLiteral("externalChangePolicy");
    static inline const QString openLinksInNewTabKey = QStringLiteral("openLinksInNewTab");
    static const QString virtualCursorKey; // the page caret plugin's own key
    static inline const QString linkPopoverModeBarKey = QStringLiteral("labs.linkPopoverModeBar");
    static inline const QString webviewPrewarmKey = QStringLiteral("labs.webviewPrewarm");
    static inline const QString prefillHeadingKey = QStringLiteral("prefillHeading");
    static inline const QString hideMarkdownExtensionsKey = QStringLiteral("hideMarkdownExtensions");
    static inline const QString titleBindingKey = QStringLiteral("titleBinding");
    static inline const QString sidebarVisibleKey = QStringLiteral("sidebarVisible");
    static inline const QString workspaceNamesOnHoverKey = QStringLiteral("workspaceNamesOnHover");
    static inline const QString navButtonPlacementKey = QStringLiteral("labs.navButtonPlacement");
    static const QString outlineFollowsCursorKey; // the outline plugin's own key
    static inline const QString blockTypePickerKey = QStringLiteral("statusBar.blockTypePicker");
    static inline const QString keepVersionHistoryKey = QStringLiteral("keepVersionHistory");
    static inline const QString versionRetentionDaysKey = QStringLiteral("versionRetentionDays");
    // Kept by the system's toolbar menu and key-equivalent preferences; nothing registered.
    static inline const QString toolbarStyleKey = QStringLiteral("toolbarStyle");
    static inline const QString userKeyEquivalentsKey = QStringLiteral("NSUserKeyEquivalents");
    // Which media kinds the sidebar lists and the Open panel offers.
    static inline const QString appAllowsImagesKey = QStringLiteral("labs.appAllowsImages");
    static inline const QString appAllowsVideoKey = QStringLiteral("labs.appAllowsVideo");
    static inline const QString appAllowsPDFsKey = QStringLiteral("labs.appAllowsPDFs");
    // Written false at every start-up; nothing registered.
    static inline const QString quitAlwaysKeepsWindowsKey = QStringLiteral("NSQuitAlwaysKeepsWindows");
    // The interface languages chosen in the general pane, first one first; nothing registered.
    static inline const QString preferredLanguagesKey = QStringLiteral("AppleLanguages");

    // One row of the table: a stored key, the property that reads it, and the fallback
    // start-up registers for it (an invalid QVariant: none).
    struct Declaration {
        QString key;
        const char *property;
        QVariant fallback;
    };
    // Every key the application keeps, each once.
    static const QList<Declaration> &declarations();

    explicit AppSettings(Platform::UserDefaults &store, QObject *parent = nullptr);
    // The application's settings, over the standard user defaults; made on first use.
    static AppSettings &standard();

    // The fallbacks start-up registers, one dictionary; a key missing here has none.
    static QVariantMap fallbacks();
    // Start-up: registers fallbacks() in one call.
    void registerFallbacks();
    // The store underneath, for what keeps keys of its own there.
    Platform::UserDefaults &store() const { return m_store; }

    bool autoSaveEnabled() const;
    void setAutoSaveEnabled(bool on);
    QString externalChangePolicy() const; // "ask", "reload" or "keepLocal"
    void setExternalChangePolicy(const QString &policy);
    bool openLinksInNewTab() const;
    void setOpenLinksInNewTab(bool on);
    bool virtualCursor() const;
    void setVirtualCursor(bool on);
    bool linkPopoverModeBar() const;
    void setLinkPopoverModeBar(bool on);
    bool webviewPrewarm() const;
    void setWebviewPrewarm(bool on);
    bool prefillHeading() const;
    void setPrefillHeading(bool on);
    bool hideMarkdownExtensions() const;
    void setHideMarkdownExtensions(bool on);
    QString titleBinding() const; // "never", "onCreation" or "always"
    void setTitleBinding(const QString &binding);
    bool sidebarVisible() const;
    void setSidebarVisible(bool visible);
    bool workspaceNamesOnHover() const;
    void setWorkspaceNamesOnHover(bool on);
    QString navButtonPlacement() const; // "beforeTitle" or "inSidebar"
    void setNavButtonPlacement(const QString &placement);
    bool outlineFollowsCursor() const;
    void setOutlineFollowsCursor(bool on);
    bool blockTypePicker() const;
    void setBlockTypePicker(bool on);
    bool keepVersionHistory() const;
    void setKeepVersionHistory(bool on);
    qint64 versionRetentionDays() const; // 0: kept until removed by hand
    void setVersionRetentionDays(qint64 days);
    QString toolbarStyle() const; // null when none is stored
    void setToolbarStyle(const QString &style);
    QVariantMap userKeyEquivalents() const; // menu item title → key equivalent text
    void setUserKeyEquivalents(const QVariantMap &equivalents);
    bool appAllowsImages() const;
    void setAppAllowsImages(bool on);
    bool appAllowsVideo() const;
    void setAppAllowsVideo(bool on);
    bool appAllowsPDFs() const;
    void setAppAllowsPDFs(bool on);
    bool quitAlwaysKeepsWindows() const;
    void setQuitAlwaysKeepsWindows(bool on);
    // Empty unless a list of texts is stored; setting an empty list removes the key.
    QStringList preferredLanguages() const;
    void setPreferredLanguages(const QStringList &codes);

signals:
    void autoSaveEnabledChanged(bool on);
    void externalChangePolicyChanged(const QString &policy);
    void openLinksInNewTabChanged(bool on);
    void virtualCursorChanged(bool on);
    void linkPopoverModeBarChanged(bool on);
    void webviewPrewarmChanged(bool on);
    void prefillHeadingChanged(bool on);
    void hideMarkdownExtensionsChanged(bool on);
    void titleBindingChanged(const QString &binding);
    void sidebarVisibleChanged(bool visible);
    void workspaceNamesOnHoverChanged(bool on);
    void navButtonPlacementChanged(const QString &placement);
    void outlineFollowsCursorChanged(bool on);
    void blockTypePickerChanged(bool on);
    void keepVersionHistoryChanged(bool on);
    void versionRetentionDaysChanged(qint64 days);
    void toolbarStyleChanged(const QString &style);
    void userKeyEquivalentsChanged(const QVariantMap &equivalents);
    void appAllowsImagesChanged(bool on);
    void appAllowsVideoChanged(bool on);
    void appAllowsPDFsChanged(bool on);
    void quitAlwaysKeepsWindowsChanged(bool on);
    void preferredLanguagesChanged(const QStringList &codes);

private:
    bool flag(const QString &key) const;
    QString text(const QString &key) const;
    qint64 number(const QString &key) const;
    // The media switches read any stored value as Qt converts it to a Boolean, as they always have.
    bool mediaSwitch(const QString &key) const;
    // Emits the key's change signal when its value differs from the one last seen.
    void announce(const QString &key);
    // The property of each key: its getter and its change signal.
    static const QHash<QString, int> &propertyIndexes();

    Platform::UserDefaults &m_store;
    QHash<QString, QVariant> m_lastSeen;
};

} // namespace Tessaryn

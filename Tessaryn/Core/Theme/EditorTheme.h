#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace Tessaryn {

// An editor theme: a named set of CSS custom properties ("--bg-color" → "#ffffff")
// that the editor page applies as they are. The native side stores and edits them,
// sends them to the page and derives a few window colours from them.
struct EditorTheme {
    QString id;
    QString name;
    bool builtIn = false;
    QMap<QString, QString> variables;

    friend bool operator==(const EditorTheme &, const EditorTheme &) = default;

    struct ColorKey {
        QString variable;
        const char *label; // untranslated; shown through tr() in the "EditorTheme" context
    };

    // The thirteen built-in themes: system, light, dark, roji, mist, ember, frost, ink,
    // sage, rose, dusk, sand, ocean.
    static const QList<EditorTheme> &builtInThemes();
    // The theme that follows the system appearance: no variables of its own.
    static const EditorTheme &system();
    // The document colours the theme editor offers, in its order.
    static const QList<ColorKey> &colorKeys();
    static QString colorKeyLabel(const ColorKey &key);

    // Whether "--bg-color" is a dark colour (luminance below one half).
    bool isDark() const;
    // Backgrounds for the window and native panes, and for the sidebar; none keeps the
    // caller's own, a transparent colour when the theme asks for glass.
    std::optional<QColor> uiBgColor() const;
    std::optional<QColor> uiSidebarBgColor() const;
    // The variables handed to a page that shows the theme (an editor's, a version
    // pane's): its own, and "--color-scheme" ("dark" or "light" as the theme is; none
    // for a theme without colours), which the page's scroll bars follow.
    QMap<QString, QString> pageVariables() const;
    // The variables handed to the editor page: the page's, transparent under glass.
    QMap<QString, QString> editorVariables() const;

    // The theme-file form: exactly the keys "id", "name", "builtIn" and "variables";
    // reading requires all four, and every variable value must be text.
    QJsonObject toJson() const;
    static std::optional<EditorTheme> fromJson(const QJsonObject &object);
    static std::optional<EditorTheme> fromJsonData(const QByteArray &data);
    // Pretty-printed, keys sorted.
    QByteArray toJsonData() const;
};

// A number read from a theme value: the whole text as a decimal number, no unit, no
// spaces. Not-a-number and infinities count as no number, so nothing downstream
// converts them to integers.
std::optional<double> themeNumber(const QString &text);

} // namespace Tessaryn

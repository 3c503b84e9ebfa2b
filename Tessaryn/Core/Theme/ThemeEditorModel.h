#pragma once

#include "Core/Theme/EditorTheme.h"
#include "Core/Theme/ThemeEditorValues.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>

namespace Tessaryn {

class ThemeManager;

// The theme editor's rows as values: every read resolves the active theme afresh
// (nothing is cached), and every control change is one write through the store.
// Rows other than the font lists drop writes while the active theme is built-in.
// Also holds the editor's transient view state (open sections, font pickers).
class ThemeEditorModel : public QObject {
    Q_OBJECT
public:
    struct FontPicker {
        QString key;               // "--font-heading", "--font-body", "--font-mono"
        const QStringList *recommended;
        bool isEditing = false;
        QString search;
    };
    enum class Section { colors, typography, layout, ui };

    explicit ThemeEditorModel(ThemeManager &themeManager, QObject *parent = nullptr);

    EditorTheme activeTheme() const;
    bool isReadOnly() const;
    // The variable's text, else the default.
    QString variableText(const QString &key, const QString &defaultText) const;

    // Colour rows.
    QString colorText(const QString &key) const; // upper case, "#000000" when missing
    QColor wellColor(const QString &key) const;  // black when not six hex digits
    void pickColor(const QString &key, const QColor &color);

    // Layout and UI rows: value read, text shown, write from a slider value.
    int contentWidth() const;
    QString contentWidthShown() const;
    void setContentWidth(double sliderValue);
    double paragraphSpacing() const;
    QString paragraphSpacingShown() const;
    void setParagraphSpacing(double sliderValue);
    double sidebarContrast() const;
    QString sidebarContrastShown() const;
    void setSidebarContrast(double sliderValue);
    double glass() const;
    QString glassShown() const;
    void setGlass(double sliderValue);

    // Typography rows.
    int fontSize() const;
    void setFontSize(int size);
    double lineHeight() const;
    QString lineHeightShown() const;
    void setLineHeight(double value);
    QString textRendering() const; // default "optimizeLegibility"
    void setTextRendering(const QString &value);
    QString fontSmoothing() const; // default "antialiased"
    void setFontSmoothing(const QString &value);

    // Font pickers.
    FontPicker &picker(int index) { return m_pickers[index]; }
    const FontPicker &picker(int index) const { return m_pickers[index]; }
    static constexpr int pickerCount = 3;
    QString currentFontName(int pickerIndex) const;
    ThemeEditorValues::FilteredFonts filteredFonts(int pickerIndex) const;
    // "Edit"/"Done": flips the list open; closing it forgets the search.
    void toggleEditing(int pickerIndex);
    void setSearch(int pickerIndex, const QString &search);
    // Writes the font's stack; the list stays open with its search.
    void chooseFont(int pickerIndex, const QString &name);

    bool isExpanded(Section section) const { return m_expanded[int(section)]; }
    void setExpanded(Section section, bool expanded) { m_expanded[int(section)] = expanded; }

    // The installed font families; QFontDatabase::families() unless replaced (tests).
    void setInstalledFamilies(std::function<QStringList()> families) { m_installedFamilies = std::move(families); }

signals:
    // The active theme or its variables may have changed: draw again.
    void changed();
    // A picker's open flag or search text changed.
    void pickerChanged(int pickerIndex);

private:
    void write(const QString &key, const QString &value);
    QMap<QString, QString> variables() const { return activeTheme().variables; }

    ThemeManager &m_themeManager;
    FontPicker m_pickers[pickerCount];
    bool m_expanded[4] = {true, true, false, false};
    std::function<QStringList()> m_installedFamilies;
};

} // namespace Tessaryn

#pragma once

#include <QList>
#include <QWidget>
#include <functional>

namespace Tessaryn {

class ThemeEditorModel;
class ThemeManager;
class FontPickerRow;

// The editor of the active theme's variables: folding sections "Colors",
// "Typography", "Layout" and "UI". Every control change is written at once through
// the theme store; while a built-in theme is active the controls are disabled.
class ThemeEditorView : public QWidget {
    Q_OBJECT
public:
    explicit ThemeEditorView(ThemeManager &themeManager, QWidget *parent = nullptr);

    ThemeEditorModel &model() const { return *m_model; }
    FontPickerRow *fontPicker(int index) const { return m_pickers.value(index); }

private:
    void refresh();
    QWidget *addSection(const QString &title, int section, QWidget *content);

    ThemeEditorModel *m_model;
    QList<std::function<void()>> m_refreshers;
    QList<FontPickerRow *> m_pickers;
};

} // namespace Tessaryn

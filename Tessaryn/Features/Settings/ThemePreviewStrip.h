#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QWidget>

class QLabel;

namespace Tessaryn {

// A live sample of a theme drawn natively: a heading, body text and a line of code in
// the theme's fonts and colours on its background, under the caption "PREVIEW".
class ThemePreviewStrip : public QWidget {
    Q_OBJECT
public:
    explicit ThemePreviewStrip(QWidget *parent = nullptr);

    void setTheme(const EditorTheme &theme);
    const EditorTheme &theme() const { return m_theme; }

    // The sample texts (read by tests).
    QLabel *headingLabel() const { return m_heading; }
    QLabel *bodyLabel() const { return m_body; }
    QLabel *codeLabel() const { return m_code; }
    QColor backgroundColor() const;
    QColor codeBackgroundColor() const;

private:
    class Box;
    EditorTheme m_theme;
    Box *m_box = nullptr;
    QWidget *m_codeBox = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_code = nullptr;
};

} // namespace Tessaryn

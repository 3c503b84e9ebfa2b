#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace Tessaryn {

// The small sheet that asks for a theme name: a title, a text field and
// "Cancel"/confirm buttons. The confirm button is enabled only while the name holds
// more than spaces and tabs. The presenter decides what saving and cancelling do;
// the sheet itself only reports them. Escape cancels, Return confirms.
class ThemeNameSheet : public QDialog {
    Q_OBJECT
public:
    enum class Kind { duplicate, rename };

    ThemeNameSheet(Kind kind, const QString &name, QWidget *parent = nullptr);

    QString name() const;
    QLineEdit *nameField() const { return m_field; }
    QPushButton *confirmButton() const { return m_confirm; }

signals:
    void nameEdited(const QString &name);
    void saveRequested();
    void cancelRequested();

public slots:
    void reject() override; // Escape and the window's close: report a cancel

private:
    QLineEdit *m_field;
    QPushButton *m_confirm;
};

// "New Theme Name" / "Create".
ThemeNameSheet *makeDuplicateThemeSheet(const QString &name, QWidget *parent);
// "Rename Theme" / "Rename".
ThemeNameSheet *makeRenameThemeSheet(const QString &name, QWidget *parent);

} // namespace Tessaryn

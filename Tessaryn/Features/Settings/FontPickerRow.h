#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace Tessaryn {

class ThemeEditorModel;

// One font picker of the theme editor: the label and the font set now, an
// "Edit"/"Done" button, and while open a search field over a list of the
// recommended fonts followed by the installed families. Choosing a row writes its
// stack; the list stays open.
class FontPickerRow : public QWidget {
    Q_OBJECT
public:
    FontPickerRow(ThemeEditorModel &model, int pickerIndex, const QString &label, QWidget *parent = nullptr);

    void refresh();

    QLabel *currentNameLabel() const { return m_current; }
    QPushButton *editButton() const { return m_edit; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }
    QWidget *listArea() const { return m_listArea; }

    enum Role { kindRole = Qt::UserRole + 1, isGoogleRole, isCurrentRole };
    enum Kind { header, font };

private:
    void rebuildList();

    ThemeEditorModel &m_model;
    int m_index;
    QLabel *m_current;
    QPushButton *m_edit;
    QWidget *m_listArea;
    QLineEdit *m_search;
    QToolButton *m_clear;
    QListWidget *m_list;
};

} // namespace Tessaryn

/*
 * Asks for a theme name, either for a duplicate or for a rename, and reports what the user does
 * through signals. It neither saves nor closes itself: the confirm button emits saveRequested,
 * cancelling emits cancelRequested, and the owner reads name() and decides. The confirm button is
 * enabled only while the text is a confirmable name.
 */
#include "Features/Settings/ThemeNameSheet.h"

#include "Core/Theme/ThemeEditorValues.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessaryn {

ThemeNameSheet::ThemeNameSheet(Kind kind, const QString &name, QWidget *parent)
    : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    const bool duplicating = kind == Kind::duplicate;
    const QString title = duplicating ? tr("New Theme Name") : tr("Rename Theme");
    setWindowTitle(title);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto *heading = new QLabel(title, this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading, 0, Qt::AlignHCenter);

    m_field = new QLineEdit(name, this);
    m_field->setPlaceholderText(tr("Theme name"));
    m_field->setFixedWidth(250);
    layout->addWidget(m_field, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(tr("Cancel"), this);
    // Push buttons in a dialog take Enter when focused unless this is off, so Enter goes to the
    // confirm button even while Cancel has the focus.
    cancel->setAutoDefault(false);
    m_confirm = new QPushButton(duplicating ? tr("Create") : tr("Rename"), this);
    m_confirm->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Holds the dialog at the size its layout asks for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto updateConfirm = [this] { m_confirm->setEnabled(ThemeEditorValues::isConfirmableName(m_field->text())); };
    // Needed once by hand, since the starting name was set before textChanged was connected. For
    // the same reason nameEdited is not emitted for that name.
    updateConfirm();
    connect(m_field, &QLineEdit::textChanged, this, [this, updateConfirm](const QString &text) {
        updateConfirm();
        emit nameEdited(text);
    });
    connect(cancel, &QPushButton::clicked, this, &ThemeNameSheet::reject);
    connect(m_confirm, &QPushButton::clicked, this, &ThemeNameSheet::saveRequested);
}

// The text exactly as typed, with no trimming.
QString ThemeNameSheet::name() const
{
    return m_field->text();
}

// QDialog also calls this for Escape and for closing the window, so all ways of cancelling meet
// here. The base method is not called, so the sheet stays visible until its owner hides or deletes
// it.
void ThemeNameSheet::reject()
{
    emit cancelRequested();
}

ThemeNameSheet *makeDuplicateThemeSheet(const QString &name, QWidget *parent)
{
    return new ThemeNameSheet(ThemeNameSheet::Kind::duplicate, name, parent);
}

ThemeNameSheet *makeRenameThemeSheet(const QString &name, QWidget *parent)
{
    return new ThemeNameSheet(ThemeNameSheet::Kind::rename, name, parent);
}

} // namespace Tessaryn

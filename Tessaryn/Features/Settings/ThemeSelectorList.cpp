/*
 * Keeps the theme list's widgets in step with a ThemeListState that it owns. Clicks on headers,
 * rows and the add button go to the state as requests, and the widgets change when the state or
 * the theme manager signals back. Rows are thrown away and rebuilt, while the two name sheets and
 * the delete alert are opened or closed to match the state's flags. Those three belong to the
 * surrounding window rather than to this widget, so the destructor has to delete them.
 */
#include "Features/Settings/ThemeSelectorList.h"

#include "Core/Theme/ThemeListState.h"
#include "Core/Theme/ThemeManager.h"
#include "Features/Settings/CollapsibleHeader.h"
#include "Features/Settings/SettingsMetrics.h"
#include "Features/Settings/ThemeListRow.h"
#include "Features/Settings/ThemeNameSheet.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"
#include "PlatformViews/PaletteFollower.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaryn {

ThemeSelectorList::ThemeSelectorList(ThemeManager &themeManager, QWidget *parent)
    : QWidget(parent)
    , m_state(new ThemeListState(themeManager, this))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);

    m_builtInHeader = new CollapsibleHeader(tr("Built-in"), 11, QFont::Medium, this);
    m_customHeader = new CollapsibleHeader(tr("My Themes"), 11, QFont::Medium, this);
    m_addButton = new QToolButton;
    m_addButton->setAutoRaise(true);
    m_addButton->setToolTip(tr("New Theme"));
    // The icon is a pixmap with the label colour drawn into it, so a new palette needs a new
    // pixmap.
    Platform::PaletteFollower::follow(m_addButton, [button = m_addButton] {
        button->setIcon(Platform::SymbolIcons::pixmap(QStringLiteral("plus"), SettingsMetrics::pixels(11),
                                                      Platform::SemanticColors::secondaryLabel(button->palette()),
                                                      button->devicePixelRatioF()));
    });
    m_customHeader->setTrailingWidget(m_addButton);
    m_builtInRows = new QWidget(this);
    m_customRows = new QWidget(this);
    for (QWidget *rows : {m_builtInRows, m_customRows}) {
        // rebuildRows casts each container's layout to QVBoxLayout, so the type chosen here must
        // stay the same there.
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(4);
    }

    m_layout->addSpacing(6);
    m_layout->addWidget(m_builtInHeader);
    m_layout->addSpacing(2);
    m_layout->addWidget(m_builtInRows);
    m_layout->addSpacing(6);
    m_layout->addWidget(m_customHeader);
    m_layout->addSpacing(2);
    m_layout->addWidget(m_customRows);
    m_layout->addStretch();

    connect(m_builtInHeader, &QAbstractButton::clicked, m_state, &ThemeListState::toggleBuiltInExpanded);
    connect(m_customHeader, &QAbstractButton::clicked, m_state, &ThemeListState::toggleCustomExpanded);
    connect(m_addButton, &QToolButton::clicked, m_state, &ThemeListState::beginNewTheme);
    // A header click only asks the state to toggle; the arrows and rows follow here. Both sections
    // are set from the state each time, so it doesn't matter which one changed.
    connect(m_state, &ThemeListState::sectionsChanged, this, [this] {
        m_builtInHeader->setExpanded(m_state->builtInExpanded());
        m_customHeader->setExpanded(m_state->customExpanded());
        m_builtInRows->setVisible(m_state->builtInExpanded());
        m_customRows->setVisible(m_state->customExpanded());
    });
    connect(m_state, &ThemeListState::presentationChanged, this, &ThemeSelectorList::syncPresentations);
    connect(&themeManager, &ThemeManager::themesChanged, this, &ThemeSelectorList::rebuildRows);
    // A row is told whether it is selected when it is built, so a new active theme needs new rows
    // too.
    connect(&themeManager, &ThemeManager::activeThemeIDChanged, this, &ThemeSelectorList::rebuildRows);
    rebuildRows();
}

// The QPointers are null if the window has already destroyed a dialog, and deleting null does
// nothing. m_state still exists at this point, since child objects go later, in the base class
// destructor.
ThemeSelectorList::~ThemeSelectorList()
{
    delete m_duplicateSheet;
    delete m_renameSheet;
    delete m_deleteAlert;
}

void ThemeSelectorList::rebuildRows()
{
    // A few dozen rows at most: rebuilt whole whenever the list or the selection changes.
    auto fill = [this](QWidget *container, const QList<EditorTheme> &themes, bool userThemes) {
        auto *layout = static_cast<QVBoxLayout *>(container->layout());
        // takeAt hands over the layout item, and deleting that item does not delete its widget, so
        // both are released. The widget goes through deleteLater because a rebuild can start from
        // one of the row's own signals, with the row still on the call stack.
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        for (const EditorTheme &theme : themes) {
            auto *row = new ThemeListRow(theme, m_state->isSelected(theme), {userThemes, userThemes}, container);
            // Each lambda keeps its own copy of the theme, as the list behind the loop reference
            // is gone by the time of a click. Rows therefore act on the theme as it was when they
            // were built.
            connect(row, &ThemeListRow::selectRequested, this, [this, theme] { m_state->select(theme); });
            connect(row, &ThemeListRow::duplicateRequested, this, [this, theme] { m_state->beginDuplicate(theme); });
            connect(row, &ThemeListRow::renameRequested, this, [this, theme] { m_state->beginRename(theme); });
            connect(row, &ThemeListRow::deleteRequested, this, [this, theme] { m_state->beginDelete(theme); });
            layout->addWidget(row);
        }
        // The hint sits in the same layout as the rows, so the next rebuild removes it like any
        // row.
        if (userThemes && themes.isEmpty()) {
            auto *hint = new QLabel(tr("Duplicate a built-in theme to get started"), container);
            hint->setObjectName(QStringLiteral("emptyHint"));
            hint->setWordWrap(true);
            hint->setFont(SettingsMetrics::sized(font(), 11));
            Platform::PaletteFollower::followRole(hint, QPalette::WindowText, &Platform::SemanticColors::tertiaryLabel);
            hint->setContentsMargins(0, 4, 0, 4);
            layout->addWidget(hint);
        }
    };
    fill(m_builtInRows, m_state->builtInThemes(), false);
    fill(m_customRows, m_state->customThemes(), true);
}

// Compares each flag in the state with whether its dialog exists, and acts only when they differ:
// flag set and no dialog opens one, flag clear and a dialog present closes it. Repeated calls with
// nothing changed do nothing, so it can run on every presentationChanged.
void ThemeSelectorList::syncPresentations()
{
    // Duplicate sheet.
    if (m_state->showingDuplicateSheet() && !m_duplicateSheet) {
        m_duplicateSheet = makeDuplicateThemeSheet(m_state->duplicateName(), window());
        connect(m_duplicateSheet, &ThemeNameSheet::nameEdited, m_state, &ThemeListState::setDuplicateName);
        connect(m_duplicateSheet, &ThemeNameSheet::saveRequested, m_state, &ThemeListState::confirmDuplicate);
        connect(m_duplicateSheet, &ThemeNameSheet::cancelRequested, m_state, &ThemeListState::cancelDuplicate);
        // open() returns at once, so the outcome arrives through the signals connected above,
        // which is why they are connected first.
        m_duplicateSheet->open();
    } else if (!m_state->showingDuplicateSheet() && m_duplicateSheet) {
        // The sheet may be the sender of the signal that led here, by way of the state, so it is
        // hidden now and deleted later. The pointer is cleared by hand because a QPointer turns
        // null only on the actual deletion; until then a new request would find a sheet present
        // and open none.
        m_duplicateSheet->hide();
        m_duplicateSheet->deleteLater();
        m_duplicateSheet = nullptr;
    }
    // Rename sheet.
    if (m_state->showingRenameSheet() && !m_renameSheet) {
        m_renameSheet = makeRenameThemeSheet(m_state->renameName(), window());
        connect(m_renameSheet, &ThemeNameSheet::nameEdited, m_state, &ThemeListState::setRenameName);
        connect(m_renameSheet, &ThemeNameSheet::saveRequested, m_state, &ThemeListState::confirmRename);
        connect(m_renameSheet, &ThemeNameSheet::cancelRequested, m_state, &ThemeListState::cancelRename);
        m_renameSheet->open();
    } else if (!m_state->showingRenameSheet() && m_renameSheet) {
        m_renameSheet->hide();
        m_renameSheet->deleteLater();
        m_renameSheet = nullptr;
    }
    // Delete alert: shown exactly while a theme awaits deletion.
    if (m_state->showingDeleteAlert() && !m_deleteAlert) {
        m_deleteAlert = new QMessageBox(QMessageBox::Warning, tr("Delete Theme?"), tr("Delete Theme?"),
                                        QMessageBox::NoButton, window());
        m_deleteAlert->setInformativeText(m_state->deleteMessage());
        m_deleteAlert->setWindowModality(Qt::WindowModal);
        QPushButton *remove = m_deleteAlert->addButton(tr("Delete"), QMessageBox::DestructiveRole);
        QPushButton *cancel = m_deleteAlert->addButton(tr("Cancel"), QMessageBox::RejectRole);
        // Return and Escape both land on "Cancel", so deleting takes a deliberate choice of the
        // other button.
        m_deleteAlert->setDefaultButton(cancel);
        m_deleteAlert->setEscapeButton(cancel);
        // Whatever ends the alert: "Delete" deletes, anything else only clears.
        connect(m_deleteAlert, &QMessageBox::finished, m_state, [this, remove] {
            // The clicked button is compared by pointer, since the result code for a button added
            // with its own text is an opaque value. Unlike the name sheets, the message box closes
            // itself; the state is told afterwards and its flag then leads to the cleanup below.
            if (m_deleteAlert && m_deleteAlert->clickedButton() == remove)
                m_state->confirmDelete();
            else
                m_state->cancelDelete();
        });
        m_deleteAlert->open();
    } else if (!m_state->showingDeleteAlert() && m_deleteAlert) {
        // The member is cleared before hiding, so if finished came during hide() the lambda above
        // would find no alert and take the cancel path, never a second delete.
        QMessageBox *alert = m_deleteAlert;
        m_deleteAlert = nullptr;
        alert->hide();
        alert->deleteLater();
    }
}

} // namespace Tessaryn

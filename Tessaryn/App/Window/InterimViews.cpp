/*
 * Builds the start page and the palettes as factories that the window calls whenever it needs such
 * a widget. The factories hold the workspace objects through QPointers, so they can be called
 * after those objects are gone. User choices leave through the callbacks passed in (open, select,
 * dismiss) or through the state's open-panel hook. In quick open, the text field keeps the
 * keyboard and drives the list beside it.
 */
#include "App/Window/InterimViews.h"

#include "Core/Models/DraftAddress.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceList.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessaryn::InterimViews {

namespace {

// Free functions have no tr() of their own; this gives their strings one translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("InterimViews", text);
}

// Made without a parent; the layout it is added to hands it to the page that owns that layout.
QWidget *note(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget *startPageWidget(WorkspaceState &workspaceState, std::function<void(const QUrl &)> open)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("StartPage"));
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(note(tr("No file is open")));
    auto *draft = new QPushButton(tr("New Draft"), page);
    auto *openFile = new QPushButton(tr("Open…"), page);
    for (QPushButton *button : {draft, openFile}) {
        button->setFlat(true);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    layout->addStretch(2);
    // With the page as context object, the connection ends when the page is deleted.
    QObject::connect(draft, &QPushButton::clicked, page, [open] { open(draftTabURL()); });
    const QPointer<WorkspaceState> state(&workspaceState);
    // The hook is looked up at click time, so one set after the page was built still works, and an
    // unset one makes the button do nothing.
    QObject::connect(openFile, &QPushButton::clicked, page, [state] {
        if (state && state->onShowOpenPanel)
            state->onShowOpenPanel();
    });
    return page;
}

// Escape closes, Return opens the current row, arrows move through the list.
class QuickOpenField : public QLineEdit {
public:
    QuickOpenField(QListWidget *list, std::function<void()> dismiss, std::function<void()> choose, QWidget *parent)
        : QLineEdit(parent), m_list(list), m_dismiss(std::move(dismiss)), m_choose(std::move(choose))
    {
    }

protected:
    // The keys handled here never reach QLineEdit, so returnPressed() is not emitted and Up and
    // Down act on the list alone. Everything else is ordinary typing, which refilters the rows
    // through textChanged.
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            m_dismiss();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_choose();
            return;
        case Qt::Key_Down:
        case Qt::Key_Up:
            // An empty list would give std::clamp an upper bound of -1, below its lower bound of
            // 0, which is undefined.
            if (m_list->count() > 0) {
                const int step = event->key() == Qt::Key_Down ? 1 : -1;
                // The selection stops at the ends instead of wrapping: with three rows and row 2
                // current, Down gives clamp(3, 0, 2) = 2.
                m_list->setCurrentRow(std::clamp(m_list->currentRow() + step, 0, m_list->count() - 1));
            }
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }

private:
    QListWidget *m_list;
    std::function<void()> m_dismiss;
    std::function<void()> m_choose;
};

// Puts the content in a framed panel of fixed width, 80 pixels below the top and centred across a
// backdrop. The layouts take over the content and the panel; the returned backdrop has no parent,
// so the caller must give it one or delete it.
QWidget *palettePanel(QWidget *content)
{
    auto *backdrop = new QWidget;
    auto *outer = new QVBoxLayout(backdrop);
    outer->setContentsMargins(0, 80, 0, 0);
    auto *panel = new QFrame(backdrop);
    panel->setObjectName(QStringLiteral("Palette"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setFixedWidth(520);
    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(content);
    outer->addWidget(panel, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch(1);
    return backdrop;
}

} // namespace

EmptyPaneFactory startPage(WorkspaceState &workspaceState)
{
    const QPointer<WorkspaceState> state(&workspaceState);
    return [state](std::function<void(const QUrl &)> open) -> QWidget * {
        // Without a state the caller still gets a widget, a blank one, and never null.
        return state ? startPageWidget(*state, std::move(open)) : new QWidget;
    };
}

PaletteFactory palettes(Zorvel::WorkspaceList &workspaces, Zorvel::RecentFilesManager *recentFiles)
{
    const QPointer<Zorvel::WorkspaceList> list(&workspaces);
    const QPointer<Zorvel::RecentFilesManager> recents(recentFiles);
    return [list, recents](const OverlayMode &mode, std::function<void()> dismiss,
                           std::function<void(const QUrl &)> select) -> QWidget * {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        // This mode has no list and never calls select; Cancel is its one control. Three items
        // read "Move 3 item(s) to…" when untranslated, since %n is replaced by the count.
        if (mode.kind == OverlayMode::Kind::moveTo) {
            layout->addWidget(note(QCoreApplication::translate("InterimViews", "Move %n item(s) to…", nullptr, int(mode.items.size()))));
            auto *close = new QPushButton(tr("Cancel"), content);
            QObject::connect(close, &QPushButton::clicked, content, dismiss);
            layout->addWidget(close, 0, Qt::AlignRight);
            return palettePanel(content);
        }
        auto *rows = new QListWidget(content);
        // The recent files are read once, when the palette is built, and copied into the filter
        // below. Files opened while it is showing do not appear, and the list is empty if either
        // source is gone.
        const QList<QUrl> files = recents && list ? recents->recents(list->activeID()) : QList<QUrl>{};
        const auto fill = [rows, files](const QString &query) {
            rows->clear();
            for (const QUrl &file : files) {
                if (file.fileName().contains(query, Qt::CaseInsensitive)) {
                    auto *item = new QListWidgetItem(file.fileName(), rows);
                    item->setData(Qt::UserRole, file);
                    item->setToolTip(file.toLocalFile());
                }
            }
            // The first match becomes current after each change of the query, so Return opens it
            // without an arrow key. With no match there is no current item, and choosing does
            // nothing.
            rows->setCurrentRow(0);
        };
        const auto choose = [rows, select] {
            if (QListWidgetItem *item = rows->currentItem())
                select(item->data(Qt::UserRole).toUrl());
        };
        auto *field = new QuickOpenField(rows, dismiss, choose, content);
        field->setPlaceholderText(tr("Open Quickly"));
        QObject::connect(field, &QLineEdit::textChanged, content, fill);
        QObject::connect(rows, &QListWidget::itemActivated, content, choose);
        layout->addWidget(field);
        layout->addWidget(rows);
        // The first fill is made by hand, since textChanged has not fired yet; an empty query
        // matches every file name.
        fill(QString());
        // Focus is requested through the event loop because the panel has no parent and is not on
        // screen until the caller has placed it. If the field is deleted first, the queued call is
        // dropped.
        QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return palettePanel(content);
    };
}

} // namespace Tessaryn::InterimViews

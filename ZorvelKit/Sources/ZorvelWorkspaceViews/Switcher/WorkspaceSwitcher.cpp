/*
 * Draws the store's workspaces as a row of chips with an overflow menu and an add button, and
 * turns clicks, menus, popovers and drags into calls on the store and the list. Changes come back
 * as spacesChanged and activeIDChanged, which run rebuild(): it splits the workspaces by the
 * width, brings chips and menu in line, and lets place() position them. m_renaming, m_pickingIcon
 * and m_reorder hold what is in progress; tooltips stay off while one of them is set. An event
 * filter on the chips feeds dragUpdate() and dragEnd().
 */
#include "ZorvelWorkspaceViews/Switcher/WorkspaceSwitcher.h"
#include "PlatformViews/PaletteFollower.h"

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"
#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"
#include "ZorvelWorkspaceViews/IconPicker/IconPickerView.h"
#include "ZorvelWorkspaceViews/Popover.h"
#include "ZorvelWorkspaceViews/WorkspaceIconButton.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "Platform/SymbolIcons.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zorvel {

namespace {

// Row geometry (points): the edges' padding, the clear square and the add
// button at the ends, and the spacing between items.
constexpr int paddingX = 10;
constexpr int endSide = 28;
constexpr int itemSpacing = 2;
constexpr int chipSide = 26;
constexpr int renameFieldWidth = 160;
constexpr int popoverPadding = 10;
constexpr int popoverSpacing = 6;
// A press becomes a drag after this much movement.
constexpr qreal dragStart = 10;

// Set on each chip; the event filter reads it to tell which workspace a watched object stands for.
const char workspaceIDProperty[] = "workspaceID";

QString text(const char *english) { return WorkspaceTexts::text(english); }

} // namespace

WorkspaceSwitcher::WorkspaceSwitcher(WorkspaceStore &store, WorkspaceList &list, bool showsNamesOnHover, QWidget *parent)
    : QWidget(parent), m_store(store), m_list(list), m_showsNamesOnHover(showsNamesOnHover)
{
    setFixedHeight(rowHeight);

    m_overflow = new QToolButton(this);
    m_overflow->setAutoRaise(true);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    m_overflow->setFixedSize(chipSide, chipSide);
    m_overflow->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    QFont overflowFont = m_overflow->font();
    overflowFont.setPointSizeF(11);
    overflowFont.setWeight(QFont::Medium);
    m_overflow->setFont(overflowFont);
    // The secondary text colour.
    Platform::PaletteFollower::followRole(m_overflow, QPalette::ButtonText,
                                          [](const QPalette &palette) { return palette.color(QPalette::PlaceholderText); });
    m_overflow->setMenu(new QMenu(m_overflow));
    m_overflow->hide();

    m_add = new QToolButton(this);
    m_add->setAutoRaise(true);
    m_add->setIcon(Platform::SymbolIcons::icon(QStringLiteral("plus")));
    m_add->setIconSize(QSize(13, 13));
    m_add->setFixedSize(endSide, endSide);
    m_add->setToolTip(text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "New Workspace")));
    // addWorkspace is overloaded, so the version without arguments has to be picked by name.
    connect(m_add, &QToolButton::clicked, this, qOverload<>(&WorkspaceSwitcher::addWorkspace));

    connect(&store, &WorkspaceStore::spacesChanged, this, &WorkspaceSwitcher::rebuild);
    connect(&list, &WorkspaceList::activeIDChanged, this, &WorkspaceSwitcher::rebuild);
    rebuild();
}

WorkspaceSwitcher::~WorkspaceSwitcher()
{
    if (m_popover) {
        // The closed() handler writes to members of this object, so it is cut off before close()
        // can emit the signal.
        m_popover->disconnect(this);
        m_popover->close();
    }
}

void WorkspaceSwitcher::setShowsNamesOnHover(bool shows)
{
    m_showsNamesOnHover = shows;
    refreshTooltips();
}

int WorkspaceSwitcher::capacity() const { return SwitcherLayout::capacity(width()); }

SwitcherLayout::Split WorkspaceSwitcher::split() const { return m_split; }

QList<WorkspaceIconButton *> WorkspaceSwitcher::chips() const
{
    QList<WorkspaceIconButton *> shown;
    // The order comes from the split, as the hash that holds the chips has none.
    for (const Space &space : m_split.shown)
        shown.append(m_chips.value(space.id));
    return shown;
}

WorkspaceIconButton *WorkspaceSwitcher::chip(const QUuid &id) const { return m_chips.value(id); }

Popover *WorkspaceSwitcher::popover() const { return m_popover.data(); }

// --- Building the row ----------------------------------------------------------

void WorkspaceSwitcher::rebuild()
{
    // A popover of a workspace that is gone closed with its chip.
    if (m_renaming && !m_store.space(*m_renaming))
        m_renaming.reset();
    if (m_pickingIcon && !m_store.space(*m_pickingIcon))
        m_pickingIcon.reset();
    // Remembered so that resizeEvent() can tell whether a new width calls for a new split.
    m_capacity = capacity();
    m_split = SwitcherLayout::split(m_store.spaces(), m_capacity, m_list.activeID());
    // A drag whose chip is no longer shown has ended.
    if (m_reorder && std::none_of(m_split.shown.cbegin(), m_split.shown.cend(),
                                  [this](const Space &space) { return space.id == m_reorder->id; })) {
        // The press goes too, or the next move with the button still down could start the drag
        // again.
        m_reorder.reset();
        m_press.reset();
    }
    QSet<QUuid> shownIDs;
    for (const Space &space : std::as_const(m_split.shown)) {
        shownIDs.insert(space.id);
        WorkspaceIconButton *chip = m_chips.value(space.id);
        // Chips are kept from one rebuild to the next, so a chip being dragged or animated carries
        // on; only a newly shown workspace gets a new one.
        if (!chip) {
            chip = new WorkspaceIconButton(space.name, space.icon, this);
            chip->setProperty(workspaceIDProperty, space.id);
            chip->setContextMenuPolicy(Qt::CustomContextMenu);
            chip->installEventFilter(this);
            const QUuid id = space.id;
            connect(chip, &WorkspaceIconButton::clicked, this, [this, id] { select(id); });
            connect(chip, &WorkspaceIconButton::customContextMenuRequested, this, [this, id, chip](const QPoint &at) {
                // The menu is owned here and goes once exec() returns.
                if (std::unique_ptr<QMenu> menu = contextMenu(id))
                    menu->exec(chip->mapToGlobal(at));
            });
            m_chips.insert(space.id, chip);
            chip->setProperty("placed", false);   // placed without animation below
        }
        chip->setName(space.name);
        chip->setIcon(space.icon);
        chip->setActive(space.id == m_list.activeID());
        chip->show();
    }
    for (auto it = m_chips.begin(); it != m_chips.end();) {
        if (shownIDs.contains(it.key())) {
            ++it;
            continue;
        }
        // A chip may be the source of the event being handled: delete it later.
        it.value()->hide();
        it.value()->deleteLater();
        // erase() hands back the next entry, so this branch must not advance the iterator as well.
        it = m_chips.erase(it);
    }

    QMenu *menu = m_overflow->menu();
    // Clearing also deletes the actions the menu owns, and their connections with them.
    menu->clear();
    for (const Space &space : std::as_const(m_split.hidden)) {
        const DisplayIcon icon = DisplayIcon::from(space.icon);
        // An emoji is text and goes in front of the name; other icons are looked up as symbols and
        // set as the item's icon.
        QAction *item = icon.kind() == DisplayIcon::Kind::emoji
                            ? menu->addAction(space.icon + QStringLiteral("  ") + space.name)
                            : menu->addAction(Platform::SymbolIcons::icon(space.icon), space.name);
        const QUuid id = space.id;
        connect(item, &QAction::triggered, this, [this, id] { select(id); });
    }
    const int hidden = int(m_split.hidden.size());
    m_overflow->setText(WorkspaceTexts::counted(QT_TRANSLATE_NOOP("ZorvelWorkspace", "+%n"), hidden));
    m_overflow->setToolTip(WorkspaceTexts::counted(QT_TRANSLATE_NOOP("ZorvelWorkspace", "%n more workspaces"), hidden));
    // This has to come before place(), which leaves space for the button only when it is not
    // hidden.
    m_overflow->setVisible(hidden > 0);

    // Tab walks the row as it is drawn: the chips, the overflow menu, then "+".
    QWidget *previous = nullptr;
    for (WorkspaceIconButton *chip : chips()) {
        if (previous)
            setTabOrder(previous, chip);
        previous = chip;
    }
    if (previous)
        setTabOrder(previous, m_overflow);
    setTabOrder(m_overflow, m_add);

    refreshTooltips();
    place(true);
}

void WorkspaceSwitcher::refreshTooltips()
{
    // Names stay hidden during a drag or while a popover is open, whatever the setting says, so
    // code that changes one of these states calls this method afterwards.
    const bool shows = m_showsNamesOnHover && !m_reorder && !m_renaming && !m_pickingIcon;
    for (WorkspaceIconButton *chip : std::as_const(m_chips))
        chip->setShowsTooltip(shows);
}

void WorkspaceSwitcher::place(bool animated)
{
    const int count = int(m_split.shown.size());
    // The last chip has no spacing after it, hence the subtraction. isVisibleTo() also answers
    // correctly before the window is shown, when isVisible() would still be false.
    const int group = count * SwitcherLayout::step - itemSpacing + (m_overflow->isVisibleTo(this) ? SwitcherLayout::step : 0);
    const int regionLeft = paddingX + endSide + itemSpacing;
    const int regionWidth = width() - 2 * regionLeft;
    // Centres the group between equal margins of 10 + 28 + 2 = 40. At width 300 the region is 220
    // wide, so a group of 82 starts at 40 + 69 = 109; a group wider than the region starts at 40.
    const int left = regionLeft + std::max(0, (regionWidth - group) / 2);
    const int top = (rowHeight - chipSide) / 2;

    const std::optional<SwitcherLayout::Animation> settle =
        animated ? std::optional(SwitcherLayout::spring(0.85)) : std::nullopt;
    for (int i = 0; i < count; ++i) {
        const QUuid id = m_split.shown.at(i).id;
        WorkspaceIconButton *chip = m_chips.value(id);
        const QPointF offset = SwitcherLayout::offset(m_reorder, id, i);
        const QPoint target = QPoint(left + i * int(SwitcherLayout::step), top) + offset.toPoint();
        // A new chip has no earlier place in the row to move from, so its first placement is a
        // jump.
        const bool placed = chip->property("placed").toBool();
        chip->setProperty("placed", true);
        // During a drag the drag's own animation applies and the `animated` argument has no
        // effect; no animation at all means the chip moves at once.
        const auto animation = m_reorder ? SwitcherLayout::dragAnimation(m_reorder, id) : settle;
        moveAnimated(chip, target, placed ? animation : std::nullopt);
        // The dragged chip passes over its neighbours, so it is brought to the front.
        if (m_reorder && m_reorder->id == id)
            chip->raise();
    }
    // The overflow button takes the slot after the last chip and is shifted by the drag as well.
    const QPoint overflowAt(left + count * int(SwitcherLayout::step) + int(SwitcherLayout::overflowOffset(m_reorder)), top);
    moveAnimated(m_overflow, overflowAt, m_reorder ? SwitcherLayout::dragAnimation(m_reorder, std::nullopt) : settle);
    m_add->move(width() - paddingX - endSide, (rowHeight - endSide) / 2);
}

// Moves a widget to the target, by animation or at once. Each widget keeps a single position
// animation as its direct child, found again by type and reused, so two of them cannot pull at the
// same widget.
void WorkspaceSwitcher::moveAnimated(QWidget *widget, const QPoint &target,
                                     const std::optional<SwitcherLayout::Animation> &animation)
{
    auto *running = widget->findChild<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    // place() runs on every move of a drag; restarting an animation already bound for this target
    // would keep it from getting there.
    if (running && running->state() == QAbstractAnimation::Running && running->endValue().toPoint() == target)
        return;
    // Stopped even when the widget is then moved directly, or the old animation would pull it away
    // from the new target.
    if (running)
        running->stop();
    if (!animation || widget->pos() == target || !isVisible()) {
        widget->move(target);
        return;
    }
    if (!running)
        running = new QPropertyAnimation(widget, "pos", widget);
    running->setDuration(int(animation->duration.count()));
    running->setEasingCurve(animation->curve);
    // Starting from the present position lets a widget caught in mid-move turn to its new target
    // without a leap.
    running->setStartValue(widget->pos());
    running->setEndValue(target);
    running->start();
}

void WorkspaceSwitcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Most widths give the same split and need only new positions. The placement below asks for no
    // animation, so outside a drag the row keeps up with the edge being pulled.
    if (capacity() != m_capacity)
        rebuild();
    place(false);
}

// --- Actions -------------------------------------------------------------------

void WorkspaceSwitcher::select(const QUuid &id)
{
    m_list.select(id);
    // The list may not take the ID, so the result is checked before the signal goes out. Choosing
    // the workspace that is already active emits it too.
    if (m_list.activeID() == id)
        emit workspaceSelected(id);
}

void WorkspaceSwitcher::addWorkspace()
{
    QFileDialog panel(this);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    // Qt's own panel, as every panel of the application: a desktop's panel is no widget of
    // the application (another process, or a toolkit's window), which the guard every
    // question of the application has never sees.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    // The panel's prompt, not a looked-up text.
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("New Workspace"));
    if (panel.exec() != QDialog::Accepted || panel.selectedUrls().isEmpty())
        return;
    addWorkspace(panel.selectedUrls().constFirst());
}

void WorkspaceSwitcher::addWorkspace(const QUrl &folder)
{
    const QUuid id = QUuid::createUuid();
    // The last part of the path becomes the name: /data/Notes gives Notes.
    const QString name = QFileInfo(folder.toLocalFile()).fileName();
    m_store.addSpace(id, name, Space::defaultIcon(), {folder});
    // The ID is made here rather than by the store so that the new workspace can be selected right
    // away.
    select(id);
}

// The caller owns the menu. The actions hold a copy of the ID, not the caller's reference, as they
// fire after this method has returned.
std::unique_ptr<QMenu> WorkspaceSwitcher::contextMenu(const QUuid &id)
{
    auto menu = std::make_unique<QMenu>();
    connect(menu->addAction(text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Rename…"))), &QAction::triggered, this,
            [this, id] { beginRename(id); });
    connect(menu->addAction(text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Change Icon…"))), &QAction::triggered, this,
            [this, id] { beginIconPick(id); });
    menu->addSeparator();
    QAction *remove = menu->addAction(text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Delete")));
    // The last workspace cannot be deleted from the menu; with two or more the item is enabled.
    remove->setEnabled(m_store.spaces().size() >= 2);
    connect(remove, &QAction::triggered, this, [this, id] { deleteWorkspace(id); });
    return menu;
}

void WorkspaceSwitcher::deleteWorkspace(const QUuid &id)
{
    // No confirmation of its own: the store removes the workspace and the list picks another
    // active one, once whatever its open documents needed asking has been answered.
    if (!m_deletionCheck) {
        m_store.removeSpace(id);
        return;
    }
    // The check may call back much later, for instance after a question to the user. If the
    // switcher is gone by then, the call does nothing.
    const QPointer<WorkspaceSwitcher> self(this);
    m_deletionCheck(id, [self, id] {
        if (self)
            self->m_store.removeSpace(id);
    });
}

void WorkspaceSwitcher::beginRename(const QUuid &id)
{
    const std::optional<Space> space = m_store.space(id);
    if (!space)
        return;
    // The draft follows the field through textChanged, so commitRename() works from this member
    // and does not need the field itself.
    m_draftName = space->name;
    // Made without a parent; the popover's layout takes it in, and it is deleted along with the
    // popover.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(popoverPadding, popoverPadding, popoverPadding, popoverPadding);
    row->setSpacing(popoverSpacing);
    auto *field = new QLineEdit(m_draftName, content);
    field->setPlaceholderText(text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Workspace name")));
    field->setFixedWidth(renameFieldWidth);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &draft) { m_draftName = draft; });
    connect(field, &QLineEdit::returnPressed, this, &WorkspaceSwitcher::commitRename);
    row->addWidget(field);
    auto *done = new QPushButton(text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Done")), content);
    connect(done, &QPushButton::clicked, this, &WorkspaceSwitcher::commitRename);
    row->addWidget(done);
    m_renameField = field;
    openPopover(content, id, &m_renaming);
    // present() gives the focus to the content widget, so the field can take it only after the
    // popover is open.
    field->setFocus();
    field->selectAll();
}

void WorkspaceSwitcher::commitRename()
{
    // Return and Done both lead here; a second call finds no rename in progress and stops.
    if (!m_renaming)
        return;
    // A draft that committedName() turns down leaves the name as it was, but the popover closes
    // all the same.
    if (const std::optional<QString> name = SwitcherLayout::committedName(m_draftName))
        m_store.renameSpace(*m_renaming, *name);
    m_renaming.reset();
    closePopover();
    refreshTooltips();
}

void WorkspaceSwitcher::beginIconPick(const QUuid &id)
{
    if (!m_store.space(id))
        return;
    // The first callback sets the chosen icon, the second goes back to the default one. Each
    // clears the state only if it still belongs to this workspace. The popover holding the picker
    // is deleted later, not inside close(), so the callback can finish.
    auto *picker = new IconPickerView(
        [this, id](const QString &icon) {
            m_store.setIcon(id, icon);
            if (m_pickingIcon == id)
                m_pickingIcon.reset();
            closePopover();
            refreshTooltips();
        },
        [this, id] {
            m_store.setIcon(id, Space::defaultIcon());
            if (m_pickingIcon == id)
                m_pickingIcon.reset();
            closePopover();
            refreshTooltips();
        });
    openPopover(picker, id, &m_pickingIcon);
}

// Opens the single popover for a workspace. `state` points at m_renaming or m_pickingIcon, which
// holds the ID while the popover is open and is cleared when it closes.
void WorkspaceSwitcher::openPopover(QWidget *content, const QUuid &id, std::optional<QUuid> *state)
{
    // The old popover must close before the state is set: if it was open for the same workspace
    // and purpose, its closed() handler would clear the new state.
    closePopover();
    *state = id;
    refreshTooltips();
    WorkspaceIconButton *anchor = m_chips.value(id);
    // A workspace in the overflow menu has no chip, so its popover points at the whole row.
    QWidget *anchorWidget = anchor ? static_cast<QWidget *>(anchor) : this;
    auto *popover = new Popover(content, anchorWidget, anchorWidget->rect());
    // Closing by a click elsewhere commits nothing; it clears only its own workspace's state.
    connect(popover, &Popover::closed, this, [this, id, state] {
        if (*state == id)
            state->reset();
        refreshTooltips();
    });
    m_popover = popover;
    popover->present();
}

void WorkspaceSwitcher::closePopover()
{
    if (m_popover)
        m_popover->close();
    // A closed popover lives on until its deferred deletion, so the pointer is emptied here to
    // keep popover() from returning it.
    m_popover = nullptr;
}

// --- Dragging chips ------------------------------------------------------------

bool WorkspaceSwitcher::eventFilter(QObject *watched, QEvent *event)
{
    const QVariant idValue = watched->property(workspaceIDProperty);
    // Only chips carry the property; events of other objects pass through untouched.
    if (!idValue.isValid())
        return QWidget::eventFilter(watched, event);
    const QUuid id = idValue.toUuid();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The press is only noted and still reaches the chip, since it may turn out to be a plain
        // click.
        if (mouse->button() == Qt::LeftButton)
            m_press = std::pair(id, mouse->globalPosition());
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_press || m_press->first != id || !(mouse->buttons() & Qt::LeftButton))
            break;
        // Measured in global coordinates, as the chip itself moves during the drag and its local
        // ones would move with it.
        const QPointF translation = mouse->globalPosition() - m_press->second;
        // A move of (6, 7) is about 9.2 long and remains a press; (6, 8) is exactly 10 and starts
        // the drag. Once started, it goes on even when the pointer comes back near its origin.
        if (!m_reorder && std::hypot(translation.x(), translation.y()) < dragStart)
            break;
        static_cast<WorkspaceIconButton *>(watched)->setDown(false);
        dragUpdate(id, translation);
        // The move is kept from the chip, whose own handling could show it as pressed again.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Forgotten on every left release. With no drag under way the event goes on to the chip
        // and becomes its click.
        m_press.reset();
        if (!m_reorder)
            break;
        // A drag is no click.
        static_cast<WorkspaceIconButton *>(watched)->setDown(false);
        dragEnd();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceSwitcher::dragUpdate(const QUuid &id, QPointF translation)
{
    const auto found = std::find_if(m_split.shown.cbegin(), m_split.shown.cend(),
                                    [&id](const Space &space) { return space.id == id; });
    // A chip that is no longer among the shown ones cannot be dragged, so its moves are ignored.
    if (found == m_split.shown.cend())
        return;
    const bool starting = !m_reorder;
    // The source stays the slot where the drag began, because the translation is also counted from
    // the press and not from the last move.
    const int source = m_reorder ? m_reorder->source : int(found - m_split.shown.cbegin());
    const SwitcherLayout::Target target = SwitcherLayout::dragTarget(source, translation, int(m_split.shown.size()));
    m_reorder = SwitcherLayout::Reorder{id, source, target, translation};
    if (starting)
        refreshTooltips();
    place(true);
}

void WorkspaceSwitcher::dragEnd()
{
    // Emptied before the store is called: a change there runs rebuild(), which would otherwise
    // still place the chips as in a drag.
    const std::optional<SwitcherLayout::Reorder> drag = std::exchange(m_reorder, std::nullopt);
    refreshTooltips();
    // The target is a variant, and only a slot number leads to a new order; a drop on any other
    // target leaves the order alone.
    const int *slot = drag ? std::get_if<int>(&drag->target) : nullptr;
    // A drop on the chip's own slot needs no store call. The hidden workspaces are passed along so
    // that the new order covers them as well.
    if (slot && *slot != drag->source)
        m_store.reorderSpaces(SwitcherLayout::reorderedIDs(m_split.shown, m_split.hidden, drag->source, *slot));
    // The chips spring back to (or into) their places.
    rebuild();
}

} // namespace Zorvel

/*
 * Lays out the bar's items from left to right and keeps their texts in step with the editor's
 * counts and two settings. Each change arrives at refresh, which updates the widgets in place, or
 * calls rebuild when the list of items itself has changed. Both end by fitting the items to the
 * width, as does a resize. m_items and m_itemWidgets run in parallel: the same index means the
 * same item in both, and only rebuild changes them.
 */
#include "UI/StatusBar/StatusBar.h"

#include "Core/Settings/AppSettings.h"
#include "UI/StatusBar/BlockTypePicker.h"

#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Markloom/WebViewContext.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace Tessaryn {

namespace {

// Scales the font by 10/13 but not below 7 points: 13 becomes 10, while 9 would give about 6.9 and
// becomes 7. A font sized in pixels reports -1 points and so gets 7 too.
QFont captionFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(std::max(7.0, base.pointSizeF() * 10.0 / 13.0));
    return font;
}

} // namespace

StatusBar::StatusBar(Markloom::WebViewContext *context, std::optional<QColor> textColor, std::optional<QColor> backgroundColor,
                     AppSettings &appSettings, Markloom::SettingsStore *settings, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_appSettings(appSettings)
    , m_settings(settings ? *settings : Markloom::SettingsStore::shared())
    , m_layout(new QHBoxLayout(this))
{
    setAutoFillBackground(true);
    setFont(captionFont(font()));
    m_layout->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 6,
                                 style()->pixelMetric(QStyle::PM_LayoutRightMargin), 6);
    // The stretch stays last, since rebuild inserts the items before it, which keeps them at the
    // left.
    m_layout->addStretch(1);
    // The bar never makes its pane wider: what does not fit is left out (fitItems).
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);

    if (context) {
        if (const auto stats = context->plugin<Markloom::DocStatsPlugin>()) {
            for (auto signal : {&Markloom::DocStatsPlugin::wordCountChanged, &Markloom::DocStatsPlugin::characterCountChanged,
                                &Markloom::DocStatsPlugin::lineCountChanged, &Markloom::DocStatsPlugin::totalTasksChanged,
                                &Markloom::DocStatsPlugin::completedTasksChanged})
                connect(stats.get(), signal, this, &StatusBar::refresh);
        }
    }
    appSettings.observe(AppSettings::keys().blockTypePicker, this, [this] { refresh(); });
    connect(m_settings.observedSetting(Markloom::DocStatsPlugin::hideCompletedTasks()), &Markloom::ObservedSettingNotifier::valueChanged, this,
            &StatusBar::refresh);
    // Comes last because it also builds the first set of items, through rebuild.
    setColors(textColor, backgroundColor);
}

void StatusBar::setColors(std::optional<QColor> textColor, std::optional<QColor> backgroundColor)
{
    m_textColor = textColor;
    m_backgroundColor = backgroundColor;
    QPalette palette = this->palette();
    // The fallback is read from a default palette, not this widget's, so that clearing a colour
    // drops the one set before.
    palette.setColor(QPalette::Window, backgroundColor.value_or(QPalette().color(QPalette::Window)));
    palette.setColor(QPalette::WindowText, this->textColor());
    palette.setColor(QPalette::ButtonText, this->textColor());
    setPalette(palette);
    // A full rebuild, because the picker is handed its text colour when it is made.
    rebuild();
}

QColor StatusBar::textColor() const
{
    return m_textColor.value_or(Platform::SemanticColors::secondaryLabel(QPalette()));
}

std::optional<StatusBarCounts> StatusBar::counts() const
{
    const auto stats = m_context ? m_context->plugin<Markloom::DocStatsPlugin>() : nullptr;
    if (!stats)
        return std::nullopt;
    return StatusBarCounts{stats->wordCount(), stats->characterCount(), stats->lineCount(), stats->totalTasks(),
                           stats->completedTasks()};
}

bool StatusBar::showsPicker() const
{
    return m_appSettings.value(AppSettings::keys().blockTypePicker);
}

bool StatusBar::hidesCompletedTasks() const
{
    return m_settings.read(Markloom::DocStatsPlugin::hideCompletedTasks());
}

void StatusBar::toggleCompletedTasks()
{
    // The button is not touched here: the setting's valueChanged brings refresh, which changes its
    // icon and tooltip.
    m_settings.write(!hidesCompletedTasks(), Markloom::DocStatsPlugin::hideCompletedTasks());
}

QString StatusBar::itemText(int index) const
{
    // An index out of range gives a null widget, both casts then fail and the text is empty.
    const QWidget *widget = m_itemWidgets.value(index);
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QToolButton *>(widget))
        return button->text();
    return {};
}

void StatusBar::refresh()
{
    const std::optional<StatusBarCounts> counts = this->counts();
    // A different list needs other widgets. rebuild stores the new list before it calls refresh
    // again, so the second pass finds them equal and goes on to the texts.
    if (StatusBarContent::items(showsPicker(), counts) != m_items) {
        rebuild();
        return;
    }
    const StatusBarCounts values = counts.value_or(StatusBarCounts{});
    for (int i = 0; i < m_items.size(); ++i) {
        const StatusBarItem item = m_items.at(i);
        // The picker keeps its own label current.
        if (item == StatusBarItem::blockTypePicker)
            continue;
        if (item == StatusBarItem::taskButton) {
            const bool hide = hidesCompletedTasks();
            m_taskButton->setText(StatusBarContent::taskText(values));
            m_taskButton->setIcon(Platform::SymbolIcons::pixmap(StatusBarContent::taskSymbol(hide), 12, textColor(),
                                                                devicePixelRatioF()));
            m_taskButton->setToolTip(StatusBarContent::taskTooltip(hide));
            continue;
        }
        // rebuild makes a QLabel for every item but the picker and the task button, so the cast
        // needs no check.
        static_cast<QLabel *>(m_itemWidgets.at(i))->setText(StatusBarContent::text(item, values));
    }
    fitItems();
}

QSize StatusBar::minimumSizeHint() const
{
    // A minimum width of zero lets a layout squeeze the bar below the width of its items.
    return {0, QWidget::minimumSizeHint().height()};
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitItems();
}

void StatusBar::fitItems()
{
    // A cut item ("461 character") says nothing: an item shows whole or not at all.
    const QMargins margins = m_layout->contentsMargins();
    int room = width() - margins.left() - margins.right();
    bool fits = true;
    QList<bool> shown;
    for (QWidget *widget : std::as_const(m_itemWidgets)) {
        const int needed = widget->sizeHint().width();
        // Once one item fails, all after it fail too, even narrower ones. With 180 pixels of room,
        // spacing 6 and widths 80, 10 and 90, the room falls to 94 and then 78, so the third is
        // left out.
        fits = fits && needed <= room;
        shown << fits;
        if (fits)
            room -= needed + m_layout->spacing();
    }
    // A bullet stands between two items: none is left at the end.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (!shown.at(i))
            continue;
        // In that example, if the second item is a separator, it is now the last one shown and is
        // dropped too; the walk stops at the first item that is something else.
        if (m_items.value(i) != StatusBarItem::separator)
            break;
        shown[i] = false;
    }
    // Hidden explicitly, also an item never shown yet: the layout shows the items added
    // to a visible bar on its next turn unless they were hidden by hand.
    for (qsizetype i = 0; i < m_itemWidgets.size(); ++i)
        m_itemWidgets.at(i)->setVisible(shown.at(i));
}

void StatusBar::rebuild()
{
    // The widgets go later: a button may be rebuilt away while it reports its click.
    for (QWidget *widget : std::as_const(m_itemWidgets)) {
        // Taken out and hidden at once, as the old widgets live on until the event loop deletes
        // them and would otherwise show among the new ones.
        m_layout->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    m_itemWidgets.clear();
    // Cleared along with the list, so neither pointer is left on a widget about to be deleted.
    m_picker = nullptr;
    m_taskButton = nullptr;
    m_items = StatusBarContent::items(showsPicker(), counts());
    int position = 0;
    for (const StatusBarItem item : std::as_const(m_items)) {
        QWidget *widget = nullptr;
        switch (item) {
        case StatusBarItem::blockTypePicker:
            widget = m_picker = new BlockTypePicker(m_context, textColor(), this);
            break;
        case StatusBarItem::taskButton:
            m_taskButton = new QToolButton(this);
            m_taskButton->setAutoRaise(true);
            m_taskButton->setFocusPolicy(Qt::NoFocus);
            m_taskButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            m_taskButton->setIconSize(QSize(12, 12));
            connect(m_taskButton, &QToolButton::clicked, this, &StatusBar::toggleCompletedTasks);
            widget = m_taskButton;
            break;
        // Counts and separators alike are plain labels, left empty here.
        default: {
            auto *label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            widget = label;
            break;
        }
        }
        m_itemWidgets << widget;
        m_layout->insertWidget(position++, widget);
    }
    // Fills in the texts and the task button's icon, then fits the items.
    refresh();
}

} // namespace Tessaryn

/*
 * Builds the root widget of a tab area around one shared environment. The constructor fills the
 * environment with the controller, the content factory and the menu builders, then hands it to the
 * split view container. Later configuration changes reach the container as a newly built settings
 * value, while accessory changes are written to the environment and the pane hosts are told to ask
 * again. The default view for an empty pane is built here too.
 */
#include "PanorelViews/Public/PanorelView.h"
#include "PlatformViews/PaletteFollower.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"
#include "Panorel/Public/PanorelController.h"
#include "Platform/SymbolIcons.h"
#include "PanorelViews/Internal/Views/PaneHost.h"
#include "PanorelViews/Internal/Views/PanorelEnvironment.h"
#include "PanorelViews/Internal/Views/SplitViewContainer.h"
#include "PanorelViews/Public/PanorelContentFactory.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Panorel {

namespace {

// The contents of an area whose application gives no factory: none for tabs, the default
// view for empty panes.
PanorelContentFactory &baseContents()
{
    // A static instance meets the rule that a factory outlives the areas using it.
    static PanorelContentFactory contents;
    return contents;
}

} // namespace

PanorelView::PanorelView(PanorelController *controller, PanorelContentFactory *contents,
                         ContextMenuBuilder contextMenu, AddMenuBuilder addMenuItems, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_environment(std::make_shared<PanorelEnvironment>())
{
    m_environment->panorelController = controller;
    m_environment->contentFactory = contents ? contents : &baseContents();
    if (controller)
        m_environment->controller = PanorelControllerPrivate::get(controller)->internalController;
    // An absent function leaves the builder unset, as a wrapper around an empty std::function
    // would throw when called. The wrapper turns the internal item into the public Tab the
    // application expects.
    if (contextMenu) {
        m_environment->tabContextMenuBuilder = TabContextMenuBuilder{
            [contextMenu](const TabItem &tab, const PaneID &pane) { return contextMenu(tab.toTab(), pane); }};
    }
    if (addMenuItems)
        m_environment->addButtonMenuBuilder = AddButtonMenuBuilder{std::move(addMenuItems)};

    // Created after the environment is filled, so the container finds it complete from the start.
    m_container = new SplitViewContainer(m_environment, settings(), this);
    if (controller)
        connect(controller, &PanorelController::configurationChanged, this, &PanorelView::applyConfiguration);
}

PanorelView::~PanorelView() = default;

std::weak_ptr<PanorelLeafCacheHandle> PanorelView::leafCache() const
{
    if (!m_environment->controller)
        return {};
    return m_environment->controller->sharedLeafCache();
}

void PanorelView::setTabAccessories(TabAccessoryFunction accessories)
{
    if (accessories) {
        m_environment->tabAccessoryBuilder = TabAccessoryBuilder{
            [accessories = std::move(accessories)](const TabItem &tab, TabAccessoryPlacement placement) {
                return accessories(tab.toTab(), placement);
            }};
    } else {
        m_environment->tabAccessoryBuilder.reset();
    }
    // Comes after the builder is stored or reset, so panes that ask again meet the new state.
    refreshTabAccessories();
}

void PanorelView::refreshTabAccessories()
{
    // findChildren() searches recursively, which reaches panes nested at any depth of splits.
    for (PaneHost *host : m_container->findChildren<PaneHost *>())
        host->refreshTabAccessories();
}

void PanorelView::applyConfiguration()
{
    m_container->setSettings(settings());
}

SplitAreaSettings PanorelView::settings() const
{
    // The defaults also apply once the controller is destroyed, since the guarded pointer is then
    // null.
    const PanorelConfiguration configuration =
        m_controller ? m_controller->configuration() : PanorelConfiguration::defaultConfiguration();
    SplitAreaSettings settings;
    settings.appearance = configuration.appearance;
    // Both flags are needed: with splits disallowed the buttons stay hidden even if the appearance
    // asks for them.
    settings.showSplitButtons = configuration.allowSplits && configuration.appearance.showSplitButtons;
    settings.contentViewLifecycle = configuration.contentViewLifecycle;
    // Holds the controller weakly: a report arriving after it is gone does nothing.
    settings.onGeometryChange = [controller = m_controller](const GeometryChange &change) {
        if (controller)
            controller->notifyGeometryChange(change);
    };
    settings.enableAnimations = configuration.appearance.enableAnimations;
    settings.animationDuration = configuration.appearance.animationDuration;
    return settings;
}

void PanorelView::resizeEvent(QResizeEvent *)
{
    // No layout manages the container, so it is fitted to the widget by hand.
    m_container->setGeometry(rect());
}

DefaultEmptyPaneView::DefaultEmptyPaneView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    // This stretch and the one at the end share the spare height equally, which centres the symbol
    // and title vertically.
    layout->addStretch();

    auto *symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("symbol"));
    symbol->setPixmap(Platform::SymbolIcons::icon(QStringLiteral("doc.text")).pixmap(48, 48));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);

    auto *title = new QLabel(tr("No Open Tabs"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    Platform::PaletteFollower::followRole(title, QPalette::WindowText,
                                          [](const QPalette &palette) { return palette.color(QPalette::PlaceholderText); });
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    layout->addStretch();
}

} // namespace Panorel

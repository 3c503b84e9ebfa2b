/*
 * Turns symbol names into icons and coloured pixmaps, from drawings bundled as resources and from
 * the desktop's icon theme. A symbol name goes through a table to a theme name; the bundled
 * drawing is tried first, then the theme, and what is found is wrapped in an icon engine that
 * controls the disabled look. File type icons skip the table and the wrapper and prefer the theme.
 * Both lookups first run a one-time setup that registers the resources and completes the theme
 * search, as neither source can be relied on before it.
 */
#include "Platform/SymbolIcons.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>
#include <QStringList>

// Resources of a static library are registered by hand.
static void registerBundledSymbols()
{
    // The macro declares a function of the global namespace and so cannot be used inside a
    // namespace, which is why this helper stands outside `Platform`.
    Q_INIT_RESOURCE(SymbolIcons);
}

// Desktops without an icon theme of their own (bare X11 sessions, the offscreen
// platform) name none or only hicolor, which has almost no action icons; Adwaita,
// installed with the app, has them.
static void useAdwaitaWhereTheDesktopHasNoTheme()
{
    // Platforms without a desktop theme (offscreen) search only the resources.
    QStringList searchPaths = QIcon::themeSearchPaths();
    // Adds the "icons" folder of every generic data location, for instance /usr/share/icons. They
    // go behind the paths Qt already has, so those keep their precedence, and a folder already
    // listed is not added twice.
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
        if (!searchPaths.contains(folder))
            searchPaths.append(folder);
    }
    QIcon::setThemeSearchPaths(searchPaths);
    // A real desktop theme is left as it is; only an empty name or hicolor is replaced.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // The fallback theme is set apart from the main one: with a complete desktop theme in use,
    // Adwaita still fills in the icons which that theme lacks.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

// Both `themedIcon` and `bundledIcon` call this before they look anything up, so no caller has to
// remember a setup step. A new lookup helper must do the same.
static void prepareIconSources()
{
    // The comma expression runs both setup functions in order and yields true. As the initialiser
    // of a local static it runs once, at the first icon request, and the language makes other
    // threads wait until it is done. Later calls cost next to nothing, but they also don't repeat
    // the theme choice.
    static const bool prepared = (registerBundledSymbols(), useAdwaitaWhereTheDesktopHasNoTheme(), true);
    Q_UNUSED(prepared);
}

// The theme's icon in its full or its symbolic form (Adwaita ships most action and
// status icons only as symbolic ones); null when the theme has neither.
static QIcon themedIcon(const QString &themeName)
{
    prepareIconSources();
    // The full form wins where both exist: for "user-trash" the theme is asked for "user-trash",
    // then for "user-trash-symbolic".
    for (const QString &candidate : {themeName, themeName + QStringLiteral("-symbolic")}) {
        if (QIcon::hasThemeIcon(candidate))
            return QIcon::fromTheme(candidate);
    }
    return {};
}

// A `QIcon` made from a path is not null even when no file is there, so existence is checked
// first; otherwise the callers' `isNull` tests would never reach their second source. The
// resources must be registered by then, or each ":/" path would seem to be missing.
static QIcon bundledIcon(const QString &path)
{
    prepareIconSources();
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

namespace {

// A symbol drawn disabled is the same symbol, faded, as on the Mac. The style's own
// disabled form brightens a grey symbol towards white, which on a dark window stood
// out more than the enabled one.
class FadedWhenDisabled : public QIconEngine {
public:
    // A factor on the opacity, not a fixed value: drawn through a painter that is already at 0.8,
    // a disabled symbol comes out at 0.28.
    static constexpr qreal disabledOpacity = 0.35;

    explicit FadedWhenDisabled(QIcon icon) : m_icon(std::move(icon)) {}

    // Draws straight into the caller's painter. Each mode but Disabled passes through to the
    // wrapped icon unchanged.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled) {
            m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        // The opacity belongs to the caller's painter, so it is put back afterwards; without that,
        // whatever the caller draws next would be faded too.
        painter->save();
        painter->setOpacity(painter->opacity() * disabledOpacity);
        // Asks for the Normal mode although the symbol is disabled: passing Disabled on would
        // bring in the style's own form as well, and the symbol would be changed twice.
        m_icon.paint(painter, rect, Qt::AlignCenter, QIcon::Normal, state);
        painter->restore();
    }

    // Without a scale the size is taken one to one, so both ways to a pixmap share the same fading
    // code.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `QIcon::pixmap` takes a size in logical pixels and multiplies it by the scale itself, so
        // the device size is divided first: 32 × 32 at scale 2 becomes 16 × 16, and the icon
        // renders up to 32 × 32 again. Without the division it would aim at 64 × 64. The lower
        // bound of 1 keeps a zero scale from dividing and a smaller one from enlarging the
        // request.
        const QSize logical = (QSizeF(size) / std::max(scale, 1.0)).toSize();
        if (mode != QIcon::Disabled)
            return m_icon.pixmap(logical, scale, mode, state);
        // The faded form is built from the Normal one, for the same reason as in `paint`.
        const QPixmap normal = m_icon.pixmap(logical, scale, QIcon::Normal, state);
        // A painter cannot work on a pixmap without size, so an icon that rendered nothing is
        // passed back as it is.
        if (normal.isNull())
            return normal;
        QPixmap faded(normal.size());
        // `normal.size()` counts device pixels, so the copy needs the same ratio before the
        // painter starts. With it, the drawing at 0, 0 covers the copy exactly; without it, a
        // 32-pixel image of ratio 2 would fill only a 16-pixel corner.
        faded.setDevicePixelRatio(normal.devicePixelRatio());
        // A new pixmap has undefined content, and the symbol is blended over it, so it has to be
        // cleared to transparent first.
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(disabledOpacity);
        painter.drawPixmap(0, 0, normal);
        return faded;
    }

    // Disabled is asked for as Normal, since that is the form drawn in its place; the size
    // reported then fits the picture that appears.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode == QIcon::Disabled ? QIcon::Normal : mode, state);
    }

    // Treats Disabled as `actualSize` does, so that an icon with sizes for Normal only doesn't
    // look empty when disabled.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode == QIcon::Disabled ? QIcon::Normal : mode, state);
    }

    // Passed through, so that a wrapped theme icon still answers with its theme name.
    QString iconName() override { return m_icon.name(); }
    bool isNull() override { return m_icon.isNull(); }
    QString key() const override { return QStringLiteral("FadedWhenDisabled"); }
    // Called when a shared `QIcon` has to detach. The copy shares the wrapped icon's data, so it
    // is cheap, and the new `QIcon` owns the new engine.
    QIconEngine *clone() const override { return new FadedWhenDisabled(m_icon); }

private:
    // Never null when it comes from `SymbolIcons::icon`, which wraps only icons it has found.
    QIcon m_icon;
};

} // namespace

namespace Platform {

// An unknown symbol gives an empty string, which `icon` takes to mean that there is no such
// symbol. Several symbols may share one theme name, as "photo" and "photo.on.rectangle" do, so the
// table cannot be read backwards.
QString SymbolIcons::themeName(const QString &symbolName)
{
    // Built at the first call and kept. A key listed twice keeps its last value:
    // "square.and.pencil" stands in two groups with the same theme name, so a change to it has to
    // be made in both, or the later entry alone decides.
    static const QHash<QString, QString> table{
        {QStringLiteral("bold"), QStringLiteral("format-text-bold")},
        {QStringLiteral("italic"), QStringLiteral("format-text-italic")},
        {QStringLiteral("strikethrough"), QStringLiteral("format-text-strikethrough")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("format-text-code")},
        {QStringLiteral("paragraphsign"), QStringLiteral("format-justify-left")},
        {QStringLiteral("textformat"), QStringLiteral("preferences-desktop-font")},
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic")},
        {QStringLiteral("macwindow"), QStringLiteral("window-new")},
        {QStringLiteral("square.split.2x1"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("square.split.1x2"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("star"), QStringLiteral("starred")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("chevron.up"), QStringLiteral("go-up")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("text.alignleft"), QStringLiteral("format-justify-left")},
        {QStringLiteral("text.aligncenter"), QStringLiteral("format-justify-center")},
        {QStringLiteral("text.alignright"), QStringLiteral("format-justify-right")},
        {QStringLiteral("arrow.up.to.line"), QStringLiteral("go-top")},
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("go-bottom")},
        {QStringLiteral("arrow.left.to.line"), QStringLiteral("go-first")},
        {QStringLiteral("arrow.right.to.line"), QStringLiteral("go-last")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        // The link popover's and the media settings' symbols.
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("film"), QStringLiteral("video-x-generic")},
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("image-x-generic")},
        {QStringLiteral("character.textbox"), QStringLiteral("insert-text")},
        {QStringLiteral("arrow.left.and.right"), QStringLiteral("zoom-fit-width")},
        {QStringLiteral("chevron.left.slash.chevron.right"), QStringLiteral("format-text-code")},
        {QStringLiteral("arrow.up.forward.square"), QStringLiteral("document-open")},
        // The window's toolbar and navigation buttons.
        {QStringLiteral("ellipsis"), QStringLiteral("view-more-horizontal")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send")},
        {QStringLiteral("sidebar.trailing"), QStringLiteral("sidebar-show-right")},
        {QStringLiteral("sidebar.leading"), QStringLiteral("sidebar-show")},
        {QStringLiteral("list.bullet.indent"), QStringLiteral("format-indent-more")},
        {QStringLiteral("chevron.backward"), QStringLiteral("go-previous")},
        {QStringLiteral("chevron.forward"), QStringLiteral("go-next")},
        // The sidebar's own symbols and the icon picker's, where the freedesktop themes have a match.
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("doc"), QStringLiteral("x-office-document")},
        {QStringLiteral("doc.plaintext"), QStringLiteral("text-x-generic")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("view-more-horizontal")},
        {QStringLiteral("star.fill"), QStringLiteral("starred")},
        {QStringLiteral("heart.fill"), QStringLiteral("emblem-favorite")},
        {QStringLiteral("bookmark.fill"), QStringLiteral("user-bookmarks")},
        {QStringLiteral("bell.fill"), QStringLiteral("preferences-system-notifications")},
        {QStringLiteral("pin.fill"), QStringLiteral("view-pin")},
        {QStringLiteral("eye.fill"), QStringLiteral("view-reveal")},
        {QStringLiteral("doc.fill"), QStringLiteral("x-office-document")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("text-x-generic")},
        {QStringLiteral("doc.on.doc.fill"), QStringLiteral("edit-copy")},
        {QStringLiteral("doc.badge.plus"), QStringLiteral("document-new")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder")},
        {QStringLiteral("archivebox.fill"), QStringLiteral("package-x-generic")},
        {QStringLiteral("clipboard.fill"), QStringLiteral("edit-paste")},
        {QStringLiteral("note.text"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("book.fill"), QStringLiteral("accessories-dictionary")},
        {QStringLiteral("book.closed.fill"), QStringLiteral("accessories-dictionary")},
        {QStringLiteral("envelope.fill"), QStringLiteral("mail-unread")},
        {QStringLiteral("envelope.badge.fill"), QStringLiteral("mail-mark-important")},
        {QStringLiteral("paperplane.fill"), QStringLiteral("mail-send")},
        {QStringLiteral("phone.fill"), QStringLiteral("phone")},
        {QStringLiteral("video.fill"), QStringLiteral("camera-video")},
        {QStringLiteral("calendar"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("clock.fill"), QStringLiteral("preferences-system-time")},
        {QStringLiteral("alarm.fill"), QStringLiteral("alarm")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok")},
        {QStringLiteral("scope"), QStringLiteral("find-location")},
        {QStringLiteral("chart.bar.fill"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("view-grid")},
        {QStringLiteral("circle.grid.3x3.fill"), QStringLiteral("view-app-grid")},
        {QStringLiteral("list.bullet.rectangle.fill"), QStringLiteral("view-list-bullet")},
        {QStringLiteral("person.fill"), QStringLiteral("avatar-default")},
        {QStringLiteral("person.2.fill"), QStringLiteral("system-users")},
        {QStringLiteral("person.crop.circle.fill"), QStringLiteral("user-info")},
        {QStringLiteral("face.smiling.fill"), QStringLiteral("face-smile")},
        {QStringLiteral("leaf.fill"), QStringLiteral("emoji-nature")},
        {QStringLiteral("globe.americas.fill"), QStringLiteral("web-browser")},
        {QStringLiteral("sun.max.fill"), QStringLiteral("weather-clear")},
        {QStringLiteral("moon.fill"), QStringLiteral("weather-clear-night")},
        {QStringLiteral("moon.stars.fill"), QStringLiteral("night-light")},
        {QStringLiteral("cloud.fill"), QStringLiteral("weather-overcast")},
        {QStringLiteral("cloud.rain.fill"), QStringLiteral("weather-showers")},
        {QStringLiteral("cloud.bolt.fill"), QStringLiteral("weather-storm")},
        {QStringLiteral("snowflake"), QStringLiteral("weather-snow")},
        {QStringLiteral("wind"), QStringLiteral("weather-windy")},
        {QStringLiteral("key.fill"), QStringLiteral("dialog-password")},
        {QStringLiteral("lock.fill"), QStringLiteral("changes-prevent")},
        {QStringLiteral("lock.open.fill"), QStringLiteral("changes-allow")},
        {QStringLiteral("fork.knife"), QStringLiteral("emoji-food")},
        {QStringLiteral("camera.fill"), QStringLiteral("camera-photo")},
        {QStringLiteral("hammer.fill"), QStringLiteral("applications-engineering")},
        {QStringLiteral("paintbrush.fill"), QStringLiteral("applications-graphics")},
        {QStringLiteral("paintpalette.fill"), QStringLiteral("preferences-color")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("questionmark.circle.fill"), QStringLiteral("dialog-question")},
        {QStringLiteral("shield.fill"), QStringLiteral("security-high")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("computer")},
        {QStringLiteral("iphone"), QStringLiteral("phone-apple-iphone")},
        {QStringLiteral("ipad"), QStringLiteral("computer-apple-ipad")},
        {QStringLiteral("keyboard.fill"), QStringLiteral("input-keyboard")},
        {QStringLiteral("display"), QStringLiteral("video-display")},
        {QStringLiteral("printer.fill"), QStringLiteral("printer")},
        {QStringLiteral("server.rack"), QStringLiteral("network-server")},
        {QStringLiteral("externaldrive.fill"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("opticaldisc"), QStringLiteral("media-optical")},
        {QStringLiteral("wifi"), QStringLiteral("network-wireless")},
        {QStringLiteral("antenna.radiowaves.left.and.right"), QStringLiteral("network-cellular")},
        {QStringLiteral("network"), QStringLiteral("network-workgroup")},
        {QStringLiteral("link"), QStringLiteral("insert-link")},
        {QStringLiteral("terminal.fill"), QStringLiteral("utilities-terminal")},
        {QStringLiteral("music.note"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("music.note.list"), QStringLiteral("emblem-music")},
        {QStringLiteral("mic.fill"), QStringLiteral("audio-input-microphone")},
        {QStringLiteral("headphones"), QStringLiteral("audio-headphones")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("hifispeaker.fill"), QStringLiteral("audio-speakers")},
        {QStringLiteral("tv.fill"), QStringLiteral("tv")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("film.fill"), QStringLiteral("video-x-generic")},
        {QStringLiteral("gamecontroller.fill"), QStringLiteral("input-gaming")},
        {QStringLiteral("puzzlepiece.fill"), QStringLiteral("application-x-addon")},
        {QStringLiteral("trophy.fill"), QStringLiteral("emoji-activities")},
        {QStringLiteral("airplane"), QStringLiteral("airplane-mode")},
        {QStringLiteral("car.fill"), QStringLiteral("emoji-travel")},
        {QStringLiteral("mappin.and.ellipse"), QStringLiteral("mark-location")},
        {QStringLiteral("location.fill"), QStringLiteral("find-location")},
        {QStringLiteral("atom"), QStringLiteral("applications-science")},
        {QStringLiteral("flask.fill"), QStringLiteral("applications-science")},
        {QStringLiteral("house.fill"), QStringLiteral("user-home")},
        // The workspace sidebar's action rows, placeholder and default workspace icon.
        {QStringLiteral("square.and.pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new")},
        {QStringLiteral("folder.badge.questionmark"), QStringLiteral("folder")},
        {QStringLiteral("circlebadge.fill"), QStringLiteral("media-record")},
        // The tab strip's own.
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("globe"), QStringLiteral("applications-internet")},
        {QStringLiteral("terminal"), QStringLiteral("utilities-terminal")},
        // The status bar's task button, the start page's rows and the movie controls.
        {QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok")},
        {QStringLiteral("plus.circle"), QStringLiteral("list-add")},
        {QStringLiteral("square.and.pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        // The settings window's own.
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("chevron.right"), QStringLiteral("go-next")},
        {QStringLiteral("curlybraces"), QStringLiteral("text-x-script")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("paintpalette"), QStringLiteral("preferences-color")},
    };
    // `value` leaves the table untouched for a missing key, where the index operator on a
    // changeable hash would insert one.
    return table.value(symbolName);
}

// For "trash" this looks for ":/symbols/trash.svg", then for the theme's "user-trash" and
// "user-trash-symbolic"; when none exists, the icon is null.
QIcon SymbolIcons::icon(const QString &symbolName)
{
    const QString name = themeName(symbolName);
    // The table decides what counts as a symbol: a bundled drawing without an entry there is not
    // found, so a new drawing needs an entry as well.
    if (name.isEmpty())
        return {};
    // A bundled drawing is the symbol's own, so it comes first: symbols that share a
    // theme name (the pilcrow and align-left) still look like themselves.
    const QIcon bundled = bundledIcon(QStringLiteral(":/symbols/%1.svg").arg(symbolName));
    // The theme is asked only when there is no drawing for the symbol.
    const QIcon found = bundled.isNull() ? themedIcon(name) : bundled;
    // A null icon is returned bare, so callers can go on testing for null. Otherwise the `QIcon`
    // takes ownership of the engine, which holds its own copy of the icon found.
    return found.isNull() ? found : QIcon(new FadedWhenDisabled(found));
}

// Takes a theme name as it is, without the table. The result is not wrapped, so its disabled form
// is left to the style, unlike that of `icon`.
QIcon SymbolIcons::themeIcon(const QString &themeName)
{
    if (themeName.isEmpty())
        return {};
    // File types look as the desktop shows them; the bundled drawing stands in.
    const QIcon themed = themedIcon(themeName);
    // For "text-x-generic" without a themed icon, the drawing is
    // ":/symbols/types/text-x-generic.svg"; when that is missing too, the result is null.
    return themed.isNull() ? bundledIcon(QStringLiteral(":/symbols/types/%1.svg").arg(themeName)) : themed;
}

// Gives a symbol in one flat colour, whatever colours its drawing or theme icon has. `size` is in
// logical pixels: 16 at a ratio of 2 asks for an image of 32 × 32 device pixels. An unknown symbol
// or a size of zero or less gives a null pixmap.
QPixmap SymbolIcons::pixmap(const QString &symbolName, int size, const QColor &colour, qreal devicePixelRatio)
{
    const QIcon themed = icon(symbolName);
    if (themed.isNull() || size <= 0)
        return {};
    // An icon that is not null may still fail to render, for instance from a file that cannot be
    // read, so the pixmap is checked on its own before a painter opens on it.
    QPixmap image = themed.pixmap(QSize(size, size), devicePixelRatio);
    if (image.isNull())
        return {};
    // Keep the symbol's shape (its alpha) and paint it in the colour.
    QPainter painter(&image);
    // With SourceIn the colour replaces each pixel and is weighted by the alpha already there.
    // Empty pixels stay empty and smooth edges stay smooth: a pixel at alpha 0.5 under a colour at
    // alpha 0.7 ends at 0.35. The default mode would fill the whole square instead.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter counts in logical pixels, so the rectangle does too: 16 × 16 for an image of 32
    // device pixels at ratio 2. It is taken from the image and not from `size`, as an icon may
    // come out smaller than asked for.
    painter.fillRect(QRect(QPoint(), image.deviceIndependentSize().toSize()), colour);
    return image;
}

} // namespace Platform

/*
 * Translates between the theme editor's controls and the text variables of the active theme. Reads
 * resolve the theme through the store and hand its variables to the parsing functions of
 * ThemeEditorValues; setters format the control's value as CSS text and pass it back to the store.
 * The model does not update a value itself: the store's signals are forwarded as changed, and the
 * view then reads again. Picker state is separate, kept here and announced by pickerChanged.
 */
#include "Core/Theme/ThemeEditorModel.h"

#include "Core/Editor/Export/ExportService.h"
#include "Core/Models/HexColor.h"
#include "Core/Theme/ThemeFonts.h"
#include "Core/Theme/ThemeManager.h"

#include <QFontDatabase>

namespace Tessaryn {

using namespace ThemeEditorValues;

ThemeEditorModel::ThemeEditorModel(ThemeManager &themeManager, QObject *parent)
    : QObject(parent)
    , m_themeManager(themeManager)
    , m_pickers{{QStringLiteral("--font-heading"), &recommendedHeadingFonts(), false, {}},
                {QStringLiteral("--font-body"), &recommendedBodyFonts(), false, {}},
                {QStringLiteral("--font-mono"), &recommendedMonoFonts(), false, {}}}
    , m_installedFamilies([] { return QFontDatabase::families(); })
{
    // Signals connected straight to a signal: each one is passed on as changed without a slot
    // between.
    connect(&themeManager, &ThemeManager::themesChanged, this, &ThemeEditorModel::changed);
    connect(&themeManager, &ThemeManager::systemIsDarkChanged, this, &ThemeEditorModel::changed);
    connect(&themeManager, &ThemeManager::activeThemeIDChanged, this, &ThemeEditorModel::changed);
    // A write that failed left the stored theme as it was: the controls show it again.
    connect(&themeManager, &ThemeManager::writeFailed, this, &ThemeEditorModel::changed);
}

EditorTheme ThemeEditorModel::activeTheme() const
{
    return m_themeManager.resolve(m_themeManager.activeThemeID());
}

bool ThemeEditorModel::isReadOnly() const
{
    return activeTheme().builtIn;
}

QString ThemeEditorModel::variableText(const QString &key, const QString &defaultText) const
{
    return variables().value(key, defaultText);
}

// The way to the store for every setter except chooseFont.
void ThemeEditorModel::write(const QString &key, const QString &value)
{
    // Resolved again at the moment of the change: a built-in theme takes no writes.
    if (isReadOnly())
        return;
    m_themeManager.updateActiveVariable(key, value);
}

QString ThemeEditorModel::colorText(const QString &key) const
{
    // Upper-cases whatever is stored, so a built-in selection colour appears as "RGBA(0, 102, 204,
    // 0.2)".
    return variableText(key, QStringLiteral("#000000")).toUpper();
}

QColor ThemeEditorModel::wellColor(const QString &key) const
{
    // Built-in themes give some colours as rgba() (the selection's, translucent).
    const QString text = variableText(key, QStringLiteral("#000000"));
    // Plain hex is tried first, then the CSS parser for forms such as rgba(); black is left for
    // text neither can read.
    if (const std::optional<QColor> hex = colorFromHex(text))
        return *hex;
    return ExportService::colorFromCSS(text).value_or(QColor(Qt::black));
}

void ThemeEditorModel::pickColor(const QString &key, const QColor &color)
{
    // hexString writes no alpha, so picking a colour for a translucent variable makes it opaque.
    write(key, hexString(color));
}

int ThemeEditorModel::contentWidth() const
{
    return contentWidthValue(variables());
}

QString ThemeEditorModel::contentWidthShown() const
{
    return QString::number(contentWidth()) + QStringLiteral("px");
}

void ThemeEditorModel::setContentWidth(double sliderValue)
{
    // The text is cut to whole pixels between 500 and 1200: a slider at 712.8 stores "712px".
    write(QStringLiteral("--content-width"), contentWidthText(sliderValue));
}

double ThemeEditorModel::paragraphSpacing() const
{
    return paragraphSpacingValue(variables());
}

QString ThemeEditorModel::paragraphSpacingShown() const
{
    // Uses the same formatter as the setter, so the label matches the text that gets stored, such
    // as "1.0em".
    return paragraphSpacingText(paragraphSpacing());
}

void ThemeEditorModel::setParagraphSpacing(double sliderValue)
{
    write(QStringLiteral("--paragraph-spacing"), paragraphSpacingText(sliderValue));
}

double ThemeEditorModel::sidebarContrast() const
{
    return sidebarContrastValue(variables());
}

QString ThemeEditorModel::sidebarContrastShown() const
{
    return shownPercent(sidebarContrast());
}

void ThemeEditorModel::setSidebarContrast(double sliderValue)
{
    // Stores a whole number from 0 to 10, so 7.9 becomes "7". EditorTheme reads it as a
    // percentage, which limits the sidebar shift set here to a tenth of the channel range.
    write(QStringLiteral("--ui-sidebar-contrast"), QString::number(truncatedInRange(sliderValue, 0, 10)));
}

double ThemeEditorModel::glass() const
{
    return glassValue(variables());
}

QString ThemeEditorModel::glassShown() const
{
    return shownPercent(glass());
}

void ThemeEditorModel::setGlass(double sliderValue)
{
    write(QStringLiteral("--ui-glass-transparency"), wholePercentText(sliderValue));
}

int ThemeEditorModel::fontSize() const
{
    return fontSizeValue(variables());
}

void ThemeEditorModel::setFontSize(int size)
{
    // The limits hold for writes only; fontSize still reports a stored size outside 12 to 24.
    write(QStringLiteral("--font-size"), QString::number(std::clamp(size, 12, 24)) + QStringLiteral("px"));
}

double ThemeEditorModel::lineHeight() const
{
    return lineHeightValue(variables());
}

QString ThemeEditorModel::lineHeightShown() const
{
    return lineHeightText(lineHeight());
}

void ThemeEditorModel::setLineHeight(double value)
{
    // Rounds to two decimals and applies no range, so 1.6 is stored as "1.60".
    write(QStringLiteral("--line-height"), lineHeightText(value));
}

QString ThemeEditorModel::textRendering() const
{
    return variableText(QStringLiteral("--text-rendering"), QStringLiteral("optimizeLegibility"));
}

void ThemeEditorModel::setTextRendering(const QString &value)
{
    write(QStringLiteral("--text-rendering"), value);
}

QString ThemeEditorModel::fontSmoothing() const
{
    return variableText(QStringLiteral("--font-smoothing"), QStringLiteral("antialiased"));
}

void ThemeEditorModel::setFontSmoothing(const QString &value)
{
    write(QStringLiteral("--font-smoothing"), value);
}

QString ThemeEditorModel::currentFontName(int pickerIndex) const
{
    // The index is not checked; it must be from 0 to pickerCount - 1, here and in the other picker
    // methods.
    const FontPicker &p = m_pickers[pickerIndex];
    return displayName(variableText(p.key, QString()), *p.recommended);
}

FilteredFonts ThemeEditorModel::filteredFonts(int pickerIndex) const
{
    // Asked anew at each draw: fonts installed meanwhile show at once.
    const FontPicker &p = m_pickers[pickerIndex];
    return filterFonts(*p.recommended, p.search, m_installedFamilies());
}

void ThemeEditorModel::toggleEditing(int pickerIndex)
{
    FontPicker &p = m_pickers[pickerIndex];
    p.isEditing = !p.isEditing;
    // Cleared before the signal, so the view already sees the empty search when it redraws.
    if (!p.isEditing)
        p.search.clear();
    emit pickerChanged(pickerIndex);
}

void ThemeEditorModel::setSearch(int pickerIndex, const QString &search)
{
    // Unchanged text sends no signal, so a view that writes its own text back while redrawing does
    // not start another round.
    if (m_pickers[pickerIndex].search == search)
        return;
    m_pickers[pickerIndex].search = search;
    emit pickerChanged(pickerIndex);
}

// Stores the cssFontFamily form of the name, the same form displayName compares against when it
// looks for a recommended font.
void ThemeEditorModel::chooseFont(int pickerIndex, const QString &name)
{
    // The store ignores writes to built-in themes; font lists exist only for user themes.
    m_themeManager.updateActiveVariable(m_pickers[pickerIndex].key, ThemeFonts::cssFontFamily(name));
}

} // namespace Tessaryn

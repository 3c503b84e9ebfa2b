/*
 * Shows a theme by turning its variables into colours and fonts for three sample labels and two
 * painted boxes. The constructor builds the widgets once and ends by applying the system theme;
 * each later setTheme changes only colours, fonts and fills, not texts or layout. The boxes paint
 * whatever fill they hold, so setTheme stores the fills and then asks for a repaint. The widget's
 * own palette and font supply the fallback text colour and the system font, read at the moment of
 * the call.
 */
#include "Features/Settings/ThemePreviewStrip.h"

#include "Core/Theme/ThemePreviewStyle.h"
#include "Features/Settings/SettingsMetrics.h"
#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

QFont fontFor(const ThemePreviewStyle::PreviewFont &style, const QFont &uiFont)
{
    QFont font;
    switch (style.kind) {
    case ThemePreviewStyle::PreviewFont::Kind::system:
        font = uiFont;
        break;
    case ThemePreviewStyle::PreviewFont::Kind::systemMonospace:
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case ThemePreviewStyle::PreviewFont::Kind::named:
        // A family the machine lacks is drawn by Qt's own fallback.
        font = QFont(style.family);
        break;
    }
    // Qt rejects a pixel size of zero or less, so the size is rounded and kept at 1 or above: 13.6
    // gives 14, 0.3 gives 1.
    font.setPixelSize(std::max(1, qRound(style.size)));
    font.setBold(style.bold);
    return font;
}

// Works on a copy of the label's palette so its other roles survive. setColor without a colour
// group writes all groups, so the colour also holds when the label is disabled or its window
// inactive.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

// A rounded rectangle filled with one colour, with an optional hairline border.
class RoundedFill : public QWidget {
public:
    RoundedFill(qreal radius, bool bordered, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
        , m_bordered(bordered)
    {
    }
    // A plain member: writing it schedules no repaint, so whoever sets it must also call update().
    QColor fill;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, fill);
        if (m_bordered) {
            QColor border = Platform::SemanticColors::secondaryLabel(palette());
            border.setAlphaF(0.2f);
            painter.setPen(QPen(border, 0.5));
            // A 0.5 wide line reaches 0.25 to each side of its path, so the path is inset by 0.25
            // and the whole line stays inside the widget. The painter has no brush set, which
            // leaves the fill untouched.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), m_radius, m_radius);
        }
    }

private:
    qreal m_radius;
    bool m_bordered;
};

} // namespace

// Gives the header a nested name to declare, while RoundedFill stays local to this file.
class ThemePreviewStrip::Box : public RoundedFill {
public:
    using RoundedFill::RoundedFill;
};

ThemePreviewStrip::ThemePreviewStrip(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *caption = new QLabel(tr("Preview").toUpper(), this);
    caption->setFont(SettingsMetrics::sized(font(), 11, QFont::Medium));
    Platform::PaletteFollower::followRole(caption, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    layout->addWidget(caption);

    m_box = new Box(8, true, this);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(12, 12, 12, 12);
    boxLayout->setSpacing(8);
    m_heading = new QLabel(tr("Heading"), m_box);
    m_body = new QLabel(tr("The quick brown fox jumps over the lazy dog. Here is some body text to preview."), m_box);
    m_body->setWordWrap(true);
    m_body->setTextFormat(Qt::PlainText);
    auto *codeFill = new RoundedFill(4, false, m_box);
    // The header knows this only as a QWidget; the casts back to RoundedFill hold because nothing
    // else is ever assigned here.
    m_codeBox = codeFill;
    auto *codeLayout = new QVBoxLayout(codeFill);
    codeLayout->setContentsMargins(8, 4, 8, 4);
    m_code = new QLabel(tr("func hello() { print(\"world\") }"), codeFill);
    m_code->setTextFormat(Qt::PlainText);
    codeLayout->addWidget(m_code);
    boxLayout->addWidget(m_heading);
    boxLayout->addWidget(m_body);
    boxLayout->addWidget(codeFill);
    layout->addWidget(m_box);
    // Must come last: it writes to both boxes and all three labels.
    setTheme(EditorTheme::system());
}

void ThemePreviewStrip::setTheme(const EditorTheme &theme)
{
    using namespace ThemePreviewStyle;
    m_theme = theme;
    const auto &vars = theme.variables;
    const QColor primary = Platform::SemanticColors::label(palette());
    QColor codeFallback = Qt::gray;
    codeFallback.setAlphaF(0.1f);

    m_box->fill = colorOf(vars, QStringLiteral("--bg-color"), QStringLiteral("#ffffff"), Qt::white);
    static_cast<RoundedFill *>(m_codeBox)->fill =
        colorOf(vars, QStringLiteral("--code-bg"), QStringLiteral("#f5f5f5"), codeFallback);

    const QString textDefault = QStringLiteral("#1a1a1a");
    setTextColour(m_heading, colorOf(vars, QStringLiteral("--heading-color"), QStringLiteral("--text-color"),
                                     textDefault, primary));
    setTextColour(m_body, colorOf(vars, QStringLiteral("--text-color"), textDefault, primary));
    setTextColour(m_code, colorOf(vars, QStringLiteral("--code-text"), QStringLiteral("--text-color"), textDefault,
                                  primary));
    m_heading->setFont(fontFor(headingFont(vars), font()));
    m_body->setFont(fontFor(bodyFont(vars), font()));
    m_code->setFont(fontFor(monoFont(vars), font()));
    // The labels redraw themselves on a new palette or font; the boxes need asking.
    m_box->update();
    m_codeBox->update();
}

// Defined here because Box is an incomplete type in the header.
QColor ThemePreviewStrip::backgroundColor() const
{
    return m_box->fill;
}

QColor ThemePreviewStrip::codeBackgroundColor() const
{
    return static_cast<RoundedFill *>(m_codeBox)->fill;
}

} // namespace Tessaryn

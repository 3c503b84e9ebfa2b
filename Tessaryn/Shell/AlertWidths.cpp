#include "Shell/AlertWidths.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>

namespace Tessaryn {

namespace {

const char *const spacerProperty = "tessarynAlertWidthSpacer";

// The width a label's text takes on one line per paragraph.
int naturalWidth(const QLabel &label)
{
    const QString text = label.text();
    if (text.isEmpty())
        return 0;
    if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setHtml(text);
        return int(std::ceil(document.idealWidth()));
    }
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
    return widest;
}

// A row of the alert's grid that holds the window at least `width` wide.
void holdWidth(QMessageBox &box, QGridLayout &grid, int width)
{
    auto *spacer = reinterpret_cast<QSpacerItem *>(box.property(spacerProperty).value<quintptr>());
    if (!spacer) {
        spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid.addItem(spacer, grid.rowCount(), 0, 1, std::max(1, grid.columnCount()));
        box.setProperty(spacerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(spacer)));
    } else {
        spacer->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid.invalidate();
    }
}

} // namespace

AlertWidths::AlertWidths(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

int AlertWidths::titleWidth(const QMessageBox &box)
{
    // Title bars set their title in bold type.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + titleBarAllowance;
}

void AlertWidths::fit(QMessageBox &box)
{
    // The main text is left to the message box: it measures the text on one line to
    // choose between one line and wrapping, and a least width below that hid a long
    // text (a notice naming a path) from it, which then stayed on one cut-off line.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setMinimumWidth(std::min(naturalWidth(*label), textColumn));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // A title wider than the screen is cut by the title bar anyway; the alert stays on the screen.
    const QMargins margins = grid->contentsMargins();
    const int screenWidth = box.screen() ? box.screen()->availableGeometry().width() : titleWidth(box);
    holdWidth(box, *grid, std::max(0, std::min(titleWidth(box), screenWidth) - margins.left() - margins.right()));
}

bool AlertWidths::eventFilter(QObject *watched, QEvent *event)
{
    // Before the message box's own show handling, which takes its size from its layout.
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched))
            fit(*box);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tessaryn

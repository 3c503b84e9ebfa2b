#include "ShellTests.h"

#include "Shell/AlertWidths.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTranslator>

#include <memory>

using namespace Tessaryn;

namespace {

// How the alert is shown: a question with its buttons, over everything, or a notice
// that tells and lets the window go on (as the notices about the app's own files and
// the version store are shown).
enum class Form { Question, QuestionWithStandardButtons, Notice };

// Why a label does not show every line of its text whole, or empty when it does: an
// unwrapped label as wide as its widest line, a wrapped one as high as its lines at
// its width, with none of them wider than it.
QString cutText(const QLabel &label)
{
    const int width = label.contentsRect().width();
    const QStringList lines = label.text().split(QLatin1Char('\n'));
    if (!label.wordWrap()) {
        for (const QString &line : lines)
            if (label.fontMetrics().horizontalAdvance(line) > width)
                return QStringLiteral("unwrapped line %1 px in %2 px").arg(label.fontMetrics().horizontalAdvance(line)).arg(width);
        return {};
    }
    const int needed = label.heightForWidth(label.width());
    if (label.height() < needed)
        return QStringLiteral("%1 px high of %2 needed").arg(label.height()).arg(needed);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    for (const QString &line : lines) {
        QTextLayout layout(line, label.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(width);
            if (piece.naturalTextWidth() > width)
                return QStringLiteral("a word %1 px in %2 px").arg(piece.naturalTextWidth()).arg(width);
        }
        layout.endLayout();
    }
    return {};
}

} // namespace

void AlertWidthsTests::alertShowsItsTitleAndTextWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<int>("form");
    const QString restart = QStringLiteral("The language change will take effect after restarting Tessaryn.");
    QTest::newRow("restart required") << "en" << "Restart Required" << "Restart Required" << restart << int(Form::Question);
    QTest::newRow("restart required, German")
        << "de" << "Restart Required" << "Restart Required" << restart << int(Form::Question);
    const QString german = QString::fromUtf8("Neustart erforderlich");
    QTest::newRow("German title, German buttons")
        << "de" << german << german << QString::fromUtf8("Die Sprache wechselt beim nächsten Start.")
        << int(Form::QuestionWithStandardButtons);
    const QString couldNotSave = QString::fromUtf8("Couldn’t save “Quarterly planning notes for the team”");
    QTest::newRow("long title, short text")
        << "en" << couldNotSave << couldNotSave << "Permission denied." << int(Form::QuestionWithStandardButtons);
    // A text a little wider than the column under a short title, and no explanation: kept
    // on one line, whole.
    QTest::newRow("one line of text")
        << "en" << QString::fromUtf8("Couldn’t open “table.csv”")
        << QString::fromUtf8("No application on this computer could open “table.csv”.") << QString()
        << int(Form::QuestionWithStandardButtons);

    // The notices tell where the file is: a long path, all in their one text.
    const QString folder = QStringLiteral("/tmp/DiskJourneys-soQQbF/xdg_config_home/Tessaryn");
    QTest::newRow("notice with a long path")
        << "en" << "Settings Could Not Be Saved"
        << QString::fromUtf8("The settings could not be saved in “%1/defaults.json” (No space left on device (write)). "
                             "The file keeps the settings it had; settings changed now apply until you quit and are "
                             "saved with the next change that can be written.")
               .arg(folder)
        << QString() << int(Form::Notice);
    QTest::newRow("notice with a long path, German buttons")
        << "de" << "Versions Could Not Be Saved"
        << QString::fromUtf8("A version of “alpha.md” could not be stored in “/home/someone/.local/share/Tessaryn/"
                             "Versions/8f0c2a4e-5b1d-4e6a-9c3f-2d7b1a0e6f54” (No space left on device). Until versions "
                             "can be stored again, text that is replaced is not kept in the version history.")
        << QString() << int(Form::Notice);
    QTest::newRow("question with a long path in its explanation")
        << "en" << "File Changed on Disk" << "File Changed on Disk"
        << QString::fromUtf8("“%1/Notes/Quarterly planning notes for the team.md” was modified by another "
                             "application.")
               .arg(folder)
        << int(Form::Question);
    // A title wider than the screen: the alert still fits on it.
    const QString longTitle =
        QString::fromUtf8("Couldn’t save “%1”").arg(QStringLiteral("Quarterly planning notes ").repeated(8));
    QTest::newRow("title wider than the screen")
        << "en" << longTitle << "Permission denied." << QString() << int(Form::Notice);
}

// The alert of the general pane in German read "Restart… quired" in its title bar, its
// text one or two words a line: each alert leaves its title the room of a title bar's
// icon and buttons and sets its text in a column it can be read in. A notice with a
// long path was cut to its first line: every line of every text is shown, wrapped
// where it is too wide, and the alert fits on the screen.
void AlertWidthsTests::alertShowsItsTitleAndTextWhole()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    QFETCH(int, form);
    QTranslator qtTexts;
    if (language != u"en") {
        QVERIFY(qtTexts.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&qtTexts);
    }
    AlertWidths widths;
    const bool standardButtons = Form(form) != Form::Question;
    // A notice comes over the window, and lets it go on.
    QWidget window;
    if (Form(form) == Form::Notice) {
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    auto box = std::make_unique<QMessageBox>(Form(form) == Form::Notice ? QMessageBox::Warning : QMessageBox::Information,
                                             title, text,
                                             standardButtons ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::NoButton,
                                             Form(form) == Form::Notice ? &window : nullptr);
    if (Form(form) == Form::Notice) {
        box->setStandardButtons(QMessageBox::Ok);
        box->setWindowModality(Qt::NonModal);
    }
    box->setInformativeText(informative);
    if (!standardButtons) {
        box->addButton(QStringLiteral("Restart Now"), QMessageBox::AcceptRole);
        box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    }
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));

    // On the screen, and as wide as the title in bold with a title bar's icon and three
    // buttons beside it, unless that is wider than the screen.
    const int screenWidth = box->screen()->availableGeometry().width();
    QVERIFY2(box->width() <= screenWidth, qPrintable(QStringLiteral("%1 of %2").arg(box->width()).arg(screenWidth)));
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY2(box->width() >= std::min(QFontMetrics(bold).horizontalAdvance(title) + 140, screenWidth),
             qPrintable(QString::number(box->width())));
    // The texts: whole, and the explanation in a column of at least 300 pixels (or on
    // one line, when shorter).
    const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QVERIFY(label->width() >= std::min(label->fontMetrics().horizontalAdvance(text), 300));
    QVERIFY2(cutText(*label).isEmpty(), qPrintable(cutText(*label)));
    if (!informative.isEmpty()) {
        const auto *explanation = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(explanation);
        QVERIFY(explanation->width() >= std::min(explanation->fontMetrics().horizontalAdvance(informative), 300));
        QVERIFY2(cutText(*explanation).isEmpty(), qPrintable(cutText(*explanation)));
    }
    box.reset();
    QCoreApplication::removeTranslator(&qtTexts);
}

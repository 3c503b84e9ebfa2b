#include "ShellTests.h"

#include "Shell/AlertWidths.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace Tessaryn;

void AlertWidthsTests::alertShowsItsTitleAndTextWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<bool>("standardButtons");
    QTest::addColumn<QString>("text"); // the title when none is given
    const QString restart = QStringLiteral("The language change will take effect after restarting Tessaryn.");
    QTest::newRow("restart required") << "en" << "Restart Required" << restart << false << QString();
    QTest::newRow("restart required, German") << "de" << "Restart Required" << restart << false << QString();
    QTest::newRow("German title, German buttons")
        << "de" << QString::fromUtf8("Neustart erforderlich") << QString::fromUtf8("Die Sprache wechselt beim nächsten Start.")
        << true << QString();
    QTest::newRow("long title, short text") << "en" << QString::fromUtf8("Couldn’t save “Quarterly planning notes for the team”")
                                            << "Permission denied." << true << QString();
    // A text a little wider than the column under a short title, and no explanation: kept
    // on one line, whole.
    QTest::newRow("one line of text") << "en" << QString::fromUtf8("Couldn’t open “table.csv”") << QString() << true
                                      << QString::fromUtf8("No application on this computer could open “table.csv”.");
}

// The alert of the general pane in German read "Restart… quired" in its title bar, its
// text one or two words a line: each alert leaves its title the room of a title bar's
// icon and buttons and sets its text in a column it can be read in.
void AlertWidthsTests::alertShowsItsTitleAndTextWhole()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, informative);
    QFETCH(bool, standardButtons);
    QFETCH(QString, text);
    if (text.isEmpty())
        text = title;
    QTranslator qtTexts;
    if (language != u"en") {
        QVERIFY(qtTexts.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&qtTexts);
    }
    AlertWidths widths;
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, text,
                                             standardButtons ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::NoButton);
    box->setInformativeText(informative);
    if (!standardButtons) {
        box->addButton(QStringLiteral("Restart Now"), QMessageBox::AcceptRole);
        box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    }
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));

    // The title in bold with a title bar's icon and three buttons beside it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY2(box->width() >= QFontMetrics(bold).horizontalAdvance(title) + 140, qPrintable(QString::number(box->width())));
    // The texts: whole, and the explanation in a column of at least 300 pixels (or on
    // one line, when shorter).
    const auto *main = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const auto *explanation = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    QVERIFY(main && (explanation || informative.isEmpty()));
    QVERIFY(main->width() >= std::min(main->fontMetrics().horizontalAdvance(text), 300));
    if (explanation)
        QVERIFY(explanation->width() >= std::min(explanation->fontMetrics().horizontalAdvance(informative), 300));
    for (const QLabel *label : {main, explanation}) {
        if (!label)
            continue;
        const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(label->height() >= needed, qPrintable(label->text()));
        // A text on one line is all there.
        if (!label->wordWrap())
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
    }
    box.reset();
    QCoreApplication::removeTranslator(&qtTexts);
}

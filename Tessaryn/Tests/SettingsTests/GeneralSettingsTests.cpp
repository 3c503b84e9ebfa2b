#include "SettingsTests.h"

#include "Core/Settings/AppSettings.h"
#include "Features/Settings/AppRelauncher.h"
#include "Features/Settings/GeneralSettingsModel.h"
#include "Features/Settings/GeneralSettingsView.h"
#include "Features/Settings/InterfaceLanguage.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Settings/SettingsWindow.h"
#include "Features/Updates/CheckForUpdatesViewModel.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Platform/Updater.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

using namespace Tessaryn;
using Toggle = GeneralSettingsModel::Toggle;
Q_DECLARE_METATYPE(Toggle)

namespace {
// Throwaway settings storage for one test. Members are built in this order and destroyed in
// reverse: the directory must exist before the stores take paths in it and must outlast them, and
// both settings objects are built on `defaults`.
struct DefaultsRig {
    QTemporaryDir dir;
    Platform::UserDefaults defaults{dir.filePath("defaults.json")};
    AppSettings appSettings{defaults};
    Markloom::SettingsStore settings{defaults};
    // A second store on the same file: what the readers elsewhere see.
    Platform::UserDefaults reader{dir.filePath("defaults.json")};
};

class FakeUpdater : public Platform::Updater {
public:
    bool can = true;
    int checks = 0;
    bool canCheckForUpdates() const override { return can; }
    void checkForUpdates() override { ++checks; }
    QString statusText() const override { return {}; }
    // Emits even when the value stays the same; updateItemFollowsTheUpdater uses that to show that
    // repeated notices are filtered. The value is stored first, so a slot that reads it gets the
    // new answer.
    void set(bool value)
    {
        can = value;
        emit canCheckForUpdatesChanged();
    }
};
} // namespace

// Ties a toggle to its stored key and to its value when nothing is stored. Keys are spelled out,
// so renaming one, which would orphan saved values, fails.
void GeneralSettingsTests::togglesRoundTrip_data()
{
    QTest::addColumn<Toggle>("toggle");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("auto-save") << Toggle::autoSaveEnabled << "autoSaveEnabled" << true;
    QTest::newRow("history") << Toggle::keepVersionHistory << "keepVersionHistory" << true;
    QTest::newRow("spelling") << Toggle::checkSpellingWhileTyping << "editor.checkSpellingWhileTyping" << true;
    QTest::newRow("links") << Toggle::openLinksInNewTab << "openLinksInNewTab" << true;
    QTest::newRow("outline") << Toggle::outlineFollowsCursor << "outlineFollowsCursor" << true;
    QTest::newRow("names") << Toggle::showsWorkspaceNamesOnHover << "workspaceNamesOnHover" << true;
    QTest::newRow("picker") << Toggle::blockTypePicker << "statusBar.blockTypePicker" << true;
    QTest::newRow("heading") << Toggle::prefillHeading << "prefillHeading" << true;
    QTest::newRow("extensions") << Toggle::hideMarkdownExtensions << "hideMarkdownExtensions" << false;
}

// Flips the value through the model, back through the second store, then again through the check
// box. For "history" the readings are true when unset, false after setValue, true after the
// reader's write and false after the click.
void GeneralSettingsTests::togglesRoundTrip()
{
    QFETCH(Toggle, toggle);
    QFETCH(QString, key);
    QFETCH(bool, fallback);
    DefaultsRig rig;
    GeneralSettingsModel model(rig.appSettings, rig.settings);
    QCOMPARE(GeneralSettingsModel::key(toggle), key);
    QCOMPARE(model.value(toggle), fallback);
    QSignalSpy changes(&model, &GeneralSettingsModel::changed);
    model.setValue(toggle, !fallback);
    QCOMPARE(rig.reader.object(key), QVariant(!fallback));
    QCOMPARE(model.value(toggle), !fallback);
    QVERIFY(changes.count() >= 1);
    // A write made elsewhere shows too.
    rig.reader.set(key, fallback);
    QCOMPARE(model.value(toggle), fallback);

    // The pane's check box writes only when clicked.
    GeneralSettingsView view(rig.appSettings, rig.settings);
    // The pane gives the check box its storage key as object name, and this lookup depends on it.
    auto *box = view.findChild<QCheckBox *>(key);
    QVERIFY(box);
    QCOMPARE(box->isChecked(), fallback);
    // click() emits clicked() as a user's click does; setChecked() would only emit toggled().
    box->click();
    QCOMPARE(rig.reader.object(key), QVariant(!fallback));
}

// Emits activated(), the signal Qt sends for a choice made by the user. Emitting it does not move
// the picker's index, so the "Manually" shown at the end can only come from the view following the
// stored value.
void GeneralSettingsTests::pickersRoundTrip()
{
    DefaultsRig rig;
    GeneralSettingsView view(rig.appSettings, rig.settings);
    auto *retention = view.findChild<QComboBox *>("versionRetentionDays");
    auto *policy = view.findChild<QComboBox *>("externalChangePolicy");
    auto *binding = view.findChild<QComboBox *>("titleBinding");
    QCOMPARE(retention->currentText(), "After one week");
    QCOMPARE(policy->currentText(), "Ask");
    QCOMPARE(binding->currentText(), "On creation");
    QVERIFY(retention->isEnabled());

    // "Manually" is stored as 0, not as a missing value.
    retention->activated(retention->findText("Manually"));
    QCOMPARE(rig.reader.object("versionRetentionDays"), QVariant(qlonglong(0)));
    policy->activated(policy->findText("Always Keep Local"));
    QCOMPARE(rig.reader.string("externalChangePolicy"), "keepLocal");
    binding->activated(binding->findText("Never"));
    QCOMPARE(rig.reader.string("titleBinding"), "never");

    // History off disables the retention picker and keeps its value.
    view.findChild<QCheckBox *>("keepVersionHistory")->click();
    QVERIFY(!retention->isEnabled());
    QCOMPARE(rig.reader.object("versionRetentionDays"), QVariant(qlonglong(0)));
    QCOMPARE(retention->currentText(), "Manually");
}

void GeneralSettingsTests::languageChoice()
{
    DefaultsRig rig;
    // Goes with the picker's count of 19 below: 18 languages plus "System Default". A new language
    // changes both numbers.
    QCOMPARE(AppLanguage::supported().size(), 18);
    // The first entry alone decides, and it must equal a supported code exactly. zh-Hant before en
    // gives zh-Hant, while en-US, upper-case DE and a list that starts with a number give system,
    // although de comes second in that list.
    for (const auto &[stored, shown] : QList<std::pair<QVariant, QString>>{
             {QVariant(), "system"},
             {QStringList{"en-US"}, "system"},
             {QStringList{}, "system"},
             {QVariantList{1, "de"}, "system"},
             {QStringList{"zh-Hant", "en"}, "zh-Hant"},
             {QStringList{"DE"}, "system"}}) {
        rig.defaults.set("AppleLanguages", stored);
        QCOMPARE(AppLanguage::selectedCode(rig.appSettings), shown);
    }
    rig.defaults.remove("AppleLanguages");
    QCOMPARE(AppLanguage::interfaceLocale(rig.appSettings), QLocale::system());

    int restarts = 0;
    GeneralSettingsView view(rig.appSettings, rig.settings);
    QObject::connect(&view, &GeneralSettingsView::restartRequested, [&] { ++restarts; });
    auto *picker = view.findChild<QComboBox *>("AppleLanguages");
    QCOMPARE(picker->currentText(), "System Default");
    QCOMPARE(picker->count(), 19);
    picker->activated(picker->findText("Deutsch"));
    QCOMPARE(rig.reader.stringList("AppleLanguages"), QStringList{"de"});
    QCOMPARE(AppLanguage::interfaceLocale(AppSettings(rig.reader)).language(), QLocale::German);
    QVERIFY(view.restartAlert());
    QCOMPARE(view.restartAlert()->text(), "Restart Required");
    QCOMPARE(view.restartAlert()->informativeText(), "The language change will take effect after restarting Tessaryn.");
    QPushButton *later = nullptr;
    for (QAbstractButton *button : view.restartAlert()->buttons())
        if (button->text() == "Later")
            later = qobject_cast<QPushButton *>(button);
    later->click();
    QCOMPARE(restarts, 0);
    // Waits until this alert is gone, so that the one found after choosing Italiano is a new one.
    QTRY_VERIFY(!view.restartAlert());

    picker->activated(picker->findText("Italiano"));
    QCOMPARE(rig.reader.stringList("AppleLanguages"), QStringList{"it"});
    QVERIFY(view.restartAlert());
    for (QAbstractButton *button : view.restartAlert()->buttons())
        if (button->text() == "Restart Now")
            button->click();
    QCOMPARE(restarts, 1);
    QTRY_VERIFY(!view.restartAlert());

    // Back to the system's language, which the application runs in: stored, and no restart.
    picker->activated(picker->findText("System Default"));
    // The system's language is stored by removing the key, not by writing a code for it.
    QVERIFY(!rig.reader.hasStoredValue("AppleLanguages"));
    QVERIFY(!view.restartAlert());
}

// Launch values are codes such as de, choices are picker labels such as Deutsch. The lists of
// choices and expected alerts are read by the same index, so they need the same length within a
// row.
void GeneralSettingsTests::noRestartForTheLanguageInUse_data()
{
    // The suite runs under the system locale C.UTF-8, whose texts are the untranslated
    // English ones.
    QTest::addColumn<QStringList>("storedAtLaunch");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QList<bool>>("restartAsked");
    QTest::newRow("running the system's, English") << QStringList() << QStringList{"English"} << QList<bool>{false};
    QTest::newRow("running the system's, English and back")
        << QStringList() << QStringList{"English", "System Default"} << QList<bool>{false, false};
    QTest::newRow("running English, back to the system's") << QStringList{"en"} << QStringList{"System Default"}
                                                            << QList<bool>{false};
    // A choice is compared with the language the application runs in, not with the choice before
    // it: Deutsch differs from the running English and asks, and going back matches again and does
    // not.
    QTest::newRow("running the system's, back to it") << QStringList() << QStringList{"Deutsch", "System Default"}
                                                        << QList<bool>{true, false};
    QTest::newRow("running German, back to it") << QStringList{"de"} << QStringList{"English", "Deutsch"}
                                                 << QList<bool>{true, false};
    QTest::newRow("running German, the system's") << QStringList{"de"} << QStringList{"System Default"}
                                                   << QList<bool>{true};
    // Both are Chinese, so comparing the QLocale language alone would miss this change; the script
    // has to count too.
    QTest::newRow("running Traditional Chinese, then Simplified")
        << QStringList{"zh-Hant"} << QStringList{"简体中文", "繁體中文"} << QList<bool>{true, false};
}

// Regions fold into one code where the texts are the same, as en_GB gives en. Chinese is split by
// script, and pt_PT is kept apart from the Brazilian pt-BR.
void GeneralSettingsTests::interfaceLanguageOfALocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("C") << "C" << "en";
    QTest::newRow("English, Britain") << "en_GB" << "en";
    QTest::newRow("German, Austria") << "de_AT" << "de";
    QTest::newRow("Chinese, Taiwan") << "zh_TW" << "zh-Hant";
    QTest::newRow("Chinese, China") << "zh_CN" << "zh-Hans";
    QTest::newRow("Portuguese, Brazil") << "pt_BR" << "pt-BR";
    QTest::newRow("Portuguese, Portugal") << "pt_PT" << "pt-Latn";
    QTest::newRow("not offered") << "fi_FI" << "fi-Latn";
}

// Locales that show the same texts give the same interface language, whatever their region.
void GeneralSettingsTests::interfaceLanguageOfALocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(AppLanguage::interfaceLanguage(QLocale(locale)), language);
}

// The restart alert comes only for a language the application does not run in already:
// choosing again the language in use stores the choice and asks nothing.
void GeneralSettingsTests::noRestartForTheLanguageInUse()
{
    QFETCH(QStringList, storedAtLaunch);
    QFETCH(QStringList, choices);
    QFETCH(QList<bool>, restartAsked);
    DefaultsRig rig;
    if (!storedAtLaunch.isEmpty())
        rig.defaults.set("AppleLanguages", storedAtLaunch);
    // The rows count on a system whose texts are English; under another system language the
    // expected alerts would be wrong.
    QCOMPARE(QLocale::system().language(), QLocale::C);
    // What start-up makes of the stored choice is the locale the application runs in.
    const QLocale before;
    QLocale::setDefault(AppLanguage::interfaceLocale(rig.appSettings));
    // The default locale belongs to the whole process, and a failing QCOMPARE returns early, so a
    // guard puts the old one back on every way out.
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });

    GeneralSettingsView view(rig.appSettings, rig.settings);
    auto *picker = view.findChild<QComboBox *>("AppleLanguages");
    for (int index = 0; index < choices.size(); ++index) {
        picker->activated(picker->findText(choices.at(index)));
        QCOMPARE(bool(view.restartAlert()), restartAsked.at(index));
        if (QMessageBox *alert = view.restartAlert()) {
            // Waits for the view to let go of this alert; otherwise the next pass would take it
            // for its own.
            alert->reject();
            QTRY_VERIFY(!view.restartAlert());
        }
    }
    // The last choice is stored, whether or not it asked for a restart.
    QString chosen = AppLanguage::systemCode();
    // "System Default" is no language's display name, so for that choice the loop matches nothing
    // and the system code stays.
    for (const AppLanguage &language : AppLanguage::supported())
        if (language.displayName == choices.last())
            chosen = language.code;
    QCOMPARE(AppLanguage::selectedCode(AppSettings(rig.reader)), chosen);
}

// Catalogues are compared in order. The Qt file names must be ones the installed Qt ships, because
// the test loads from its real directory.
void GeneralSettingsTests::startupLanguage_data()
{
    // On a system running in French; the build has an own catalogue for German only.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("catalogues");
    QTest::newRow("none") << QVariant() << "fr_FR" << QStringList{"qt_fr.qm"};
    QTest::newRow("German") << QVariant(QStringList{"de"}) << "de_DE"
                            << QStringList{"qt_de.qm", "qtwebengine_de.qm", "tessaryn_de.qm"};
    QTest::newRow("Simplified Chinese") << QVariant(QStringList{"zh-Hans"}) << "zh_CN"
                                        << QStringList{"qt_zh_CN.qm", "qtwebengine_zh_CN.qm"};
    QTest::newRow("Brazilian Portuguese") << QVariant(QStringList{"pt-BR"}) << "pt_BR" << QStringList{"qt_pt_BR.qm"};
    // A missing catalogue does not undo the choice: the locale is still Vietnamese, with nothing
    // to load.
    QTest::newRow("no Qt catalogue") << QVariant(QStringList{"vi"}) << "vi_VN" << QStringList{};
    QTest::newRow("unknown language") << QVariant(QStringList{"xx"}) << "fr_FR" << QStringList{"qt_fr.qm"};
    // de-AT is not shortened to de; without a full match the system's locale is used.
    QTest::newRow("region not offered") << QVariant(QStringList{"de-AT"}) << "fr_FR" << QStringList{"qt_fr.qm"};
}

void GeneralSettingsTests::startupLanguage()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, locale);
    QFETCH(QStringList, catalogues);
    DefaultsRig rig;
    rig.defaults.set("AppleLanguages", stored);
    const QString qtDirectory = InterfaceLanguage::installedCatalogues().qtDirectory;
    QTemporaryDir appDirectory;
    // Only file names are checked later, so any loadable catalogue can play the application's own;
    // copying a Qt one avoids building one.
    QVERIFY(QFile::copy(qtDirectory + "/qtbase_de.qm", appDirectory.filePath("tessaryn_de.qm")));

    const InterfaceLanguage::Choice choice =
        InterfaceLanguage::choose(rig.appSettings, QLocale(QLocale::French, QLocale::France), {qtDirectory, appDirectory.path()});
    QCOMPARE(choice.locale.name(), locale);
    QStringList loaded;
    for (const auto &translator : choice.translators)
        loaded << QFileInfo(translator->filePath()).fileName();
    QCOMPARE(loaded, catalogues);
}

// A restart takes two steps: requestRestart() only asks for the quit, and quitConfirmed() does the
// launch. Both write to `events`, so their order can be checked.
void GeneralSettingsTests::restartWaitsForTheConfirmedQuit()
{
    QStringList events;
    QList<std::pair<QString, QStringList>> launched;
    AppRelauncher relauncher([&](const QString &program, const QStringList &arguments) {
        events << "launched";
        launched.append({program, arguments});
        return true;
    });
    QObject::connect(&relauncher, &AppRelauncher::quitRequested, [&] { events << "quit asked"; });
    // Nothing asked: a confirmed quit starts nothing.
    relauncher.quitConfirmed();
    QVERIFY(launched.isEmpty());

    relauncher.requestRestart();
    QCOMPARE(events, QStringList{"quit asked"});
    QVERIFY(relauncher.isRestartRequested());
    relauncher.quitCancelled(); // the user kept a document open
    relauncher.quitConfirmed();
    // The cancelled quit dropped the request, so a later ordinary quit does not bring the
    // application back.
    QVERIFY(launched.isEmpty());

    relauncher.requestRestart();
    relauncher.quitConfirmed();
    QCOMPARE(events, QStringList({"quit asked", "quit asked", "launched"}));
    QCOMPARE(launched.first().first, QCoreApplication::applicationFilePath());
    QCOMPARE(launched.first().second, QStringList());
    relauncher.quitConfirmed(); // once only
    QCOMPARE(launched.size(), 1);
}

// The window gets pointers to objects the rig owns, so it has to be gone before the rig is
// destroyed when the test returns.
void GeneralSettingsTests::settingsWindowTabs()
{
    DefaultsRig rig;
    SettingsWindow::Services services;
    services.appSettings = &rig.appSettings;
    services.settings = &rig.settings;
    SettingsWindow *window = SettingsWindow::show(services);
    QCOMPARE(SettingsWindow::show(services), window);
    QCOMPARE(window->tabs()->count(), 1); // no theme store given: General only
    QCOMPARE(window->tabs()->tabText(0), "General");
    QVERIFY(window->minimumWidth() >= 700);
    window->close();
    // If this window were still current, the next test's show() could return it, tied to a rig
    // that no longer exists.
    QTRY_VERIFY(!SettingsWindow::current());
}

void GeneralSettingsTests::settingsWindowKeys()
{
    DefaultsRig rig;
    SettingsWindow::Services services;
    services.appSettings = &rig.appSettings;
    services.settings = &rig.settings;
    QList<ApplicationCommand> asked;
    SettingsWindow *window = SettingsWindow::show(services);
    QObject::connect(window, &SettingsWindow::applicationCommandRequested,
                     [&asked](ApplicationCommand command) { asked << command; });
    // Shortcuts act only in the active window, so activation has to be complete before keys are
    // sent.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window;

    // The application's commands reach it from this window too, with the menu bar's
    // keys; the window stays.
    QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    // Order counts here. Quit is only passed on as a command, so the window is still open
    // afterwards.
    QCOMPARE(asked, (QList<ApplicationCommand>{ApplicationCommand::quit, ApplicationCommand::open,
                                               ApplicationCommand::newWindow}));
    QVERIFY(SettingsWindow::current());
    // Escape closes it, from whichever control has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    QTRY_VERIFY(!SettingsWindow::current());
}

void GeneralSettingsTests::updateItemFollowsTheUpdater()
{
    FakeUpdater updater;
    auto action = std::make_unique<CheckForUpdatesAction>(updater);
    QCOMPARE(action->text(), "Check for Updates…");
    QVERIFY(!action->isEnabled()); // until the first reading arrives
    QTRY_VERIFY(action->isEnabled());
    QSignalSpy changes(&action->viewModel(), &CheckForUpdatesViewModel::canCheckForUpdatesChanged);
    updater.set(false);
    QTRY_VERIFY(!action->isEnabled());
    updater.set(false); // no change, no notice
    updater.set(true);
    QTRY_VERIFY(action->isEnabled());
    // The updater sent three notices since the spy was made (false, false, true), but the value
    // changed only twice.
    QTRY_COMPARE(changes.count(), 2);
    action->trigger();
    QCOMPARE(updater.checks, 1);

    // Announced from another thread.
    QThread thread;
    QObject worker;
    worker.moveToThread(&thread);
    thread.start();
    // Blocks until the lambda has run in the other thread, so the signal comes from there while
    // the flag is not read here at the same time. The worker has to live in another thread, since
    // a blocking call to its own would deadlock.
    QMetaObject::invokeMethod(&worker, [&] { updater.set(false); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    QTRY_VERIFY(!action->isEnabled());

    // A notice after the item is gone does nothing.
    action.reset();
    updater.set(true);
    // Runs the event loop, so a notice still queued for the destroyed item would be delivered now.
    QTest::qWait(10);

    // This build's updater never offers a check, and says why.
    Platform::UnavailableUpdater unavailable;
    CheckForUpdatesAction item(unavailable);
    // An item starts disabled anyway; this gives the first reading time to arrive before checking
    // that nothing changed.
    QTest::qWait(10);
    QVERIFY(!item.isEnabled());
    QVERIFY(unavailable.statusText().contains("cannot check for updates"));
}

void GeneralSettingsTests::textsNameNoOtherPlatform()
{
    DefaultsRig rig;
    GeneralSettingsView view(rig.appSettings, rig.settings);
    QStringList texts;
    for (QWidget *widget : view.findChildren<QWidget *>()) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *box = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        }
    }
    // Also shows that real texts were collected; with an empty list the loop below would pass
    // without testing anything.
    QVERIFY(texts.join(QString()).contains("Versions stay on this computer."));
    // The word boundaries keep a word like "Machine" from matching; the key symbols match
    // anywhere.
    const QRegularExpression otherPlatform(QStringLiteral("\\b(Mac|macOS|Finder)\\b|[⌘⌥⌃]"));
    for (const QString &text : std::as_const(texts))
        QVERIFY2(!otherPlatform.match(text).hasMatch(), qPrintable(text));
}

/*
 * Builds the general pane from small helpers that tie each control to the model in two directions.
 * A user's action calls a model setter, while a function added to m_refreshers reads the stored
 * value back into the control. The model's changed signal runs those functions in the order they
 * were added, so a write made elsewhere shows up here as well. A language change that needs a
 * restart comes back from the model as a signal and opens an alert, whose "Restart Now" is only
 * passed on for the owner to act on.
 */
#include "Features/Settings/GeneralSettingsView.h"

#include "Features/Settings/GeneralSettingsModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessaryn {

GeneralSettingsView::GeneralSettingsView(AppSettings &appSettings, Markloom::SettingsStore &settings, QWidget *parent)
    : QWidget(parent)
    , m_model(new GeneralSettingsModel(appSettings, settings, this))
{
    auto *outer = new QHBoxLayout(this);
    auto *form = new QWidget(this);
    // Together with the stretches on both sides, this limit keeps the form centred in a wide
    // window.
    form->setMaximumWidth(500);
    auto *sections = new QVBoxLayout(form);
    outer->addStretch();
    outer->addWidget(form, 1);
    outer->addStretch();

    auto section = [&](const QString &title) {
        auto *group = new QGroupBox(title, form);
        auto *layout = new QFormLayout(group);
        layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        sections->addWidget(group);
        return layout;
    };
    using Toggle = GeneralSettingsModel::Toggle;
    // Adds a check box with both its directions. The stored functions outlive this constructor, so
    // they capture the box and the toggle by value; a reference to a local would dangle by the
    // first later refresh.
    auto toggle = [this](QFormLayout *layout, const QString &label, Toggle which, const QString &help = {}) {
        auto *box = new QCheckBox(label);
        box->setObjectName(GeneralSettingsModel::key(which));
        box->setToolTip(help);
        layout->addRow(box);
        connect(box, &QCheckBox::clicked, m_model, [this, which](bool on) { m_model->setValue(which, on); });
        m_refreshers.append([this, box, which] { box->setChecked(m_model->value(which)); });
    };
    // A picker of (label, stored value) items.
    auto picker = [this](QFormLayout *layout, const QString &label, const QString &name,
                         const QList<std::pair<QString, QVariant>> &items, std::function<QVariant()> read,
                         std::function<void(const QVariant &)> write, const QString &help = {}) {
        auto *combo = new QComboBox;
        combo->setObjectName(name);
        combo->setToolTip(help);
        for (const auto &[text, value] : items)
            combo->addItem(text, value);
        layout->addRow(label, combo);
        // The item's data is what gets stored, not its position or label, so items can be
        // reordered or translated without touching saved settings.
        connect(combo, &QComboBox::activated, m_model, [combo, write](int index) { write(combo->itemData(index)); });
        // A stored value with no item gives -1 from findData() and leaves the picker blank: with
        // 10 retention days saved, for example, nothing is shown as chosen and the setting stays
        // as it is.
        m_refreshers.append([combo, read] { combo->setCurrentIndex(combo->findData(read())); });
        return combo;
    };

    QFormLayout *language = section(tr("Language"));
    // "System Default" goes first and carries the code "system", which is also what
    // selectedLanguage() returns when no offered language is set.
    QList<std::pair<QString, QVariant>> languages{{tr("System Default"), AppLanguage::systemCode()}};
    for (const AppLanguage &entry : AppLanguage::supported())
        languages.append({entry.displayName, entry.code});
    picker(
        language, tr("Language"), QStringLiteral("AppleLanguages"), languages,
        [this] { return QVariant(m_model->selectedLanguage()); },
        [this](const QVariant &code) { m_model->selectLanguage(code.toString()); });

    QFormLayout *editing = section(tr("Editing"));
    toggle(editing, tr("Auto-save documents"), Toggle::autoSaveEnabled);
    toggle(editing, tr("Check spelling while typing"), Toggle::checkSpellingWhileTyping);
    toggle(editing, tr("Open links in new tab"), Toggle::openLinksInNewTab);
    toggle(editing, tr("Block type picker in status bar"), Toggle::blockTypePicker);
    toggle(editing, tr("New file starts with heading"), Toggle::prefillHeading,
           tr("New documents start with an H1 heading. The window title and suggested filename sync with the "
              "heading text."));
    toggle(editing, tr("Keep local version history"), Toggle::keepVersionHistory,
           tr("Keeps earlier versions of each document as you save, so you can go back with File › Revert To. "
              "Versions stay on this computer."));
    // The items and the read function both use qlonglong, so findData() compares values of one
    // type. The picker is kept in a variable because its enabled state hangs on another setting.
    QComboBox *retention = picker(
        editing, tr("Remove versions"), QStringLiteral("versionRetentionDays"),
        {{tr("After one day"), qlonglong(1)},
         {tr("After one week"), qlonglong(7)},
         {tr("After two weeks"), qlonglong(14)},
         {tr("After one month"), qlonglong(30)},
         {tr("After one year"), qlonglong(365)},
         {tr("Manually"), qlonglong(0)}},
        [this] { return QVariant(qlonglong(m_model->versionRetentionDays())); },
        [this](const QVariant &days) { m_model->setVersionRetentionDays(days.toLongLong()); },
        tr("How long versions are kept. Older ones are removed the next time you open or save the document. "
           "Manually: versions are kept until you delete them from File › Revert To."));
    // Retention matters only while versions are kept. As this runs with the other refreshers,
    // ticking "Keep local version history" enables the picker once the model reports the change.
    m_refreshers.append([this, retention] { retention->setEnabled(m_model->versionRetentionEditable()); });
    picker(
        editing, tr("File name binds to title"), QStringLiteral("titleBinding"),
        {{tr("Never"), QStringLiteral("never")}, {tr("On creation"), QStringLiteral("onCreation")}},
        [this] { return QVariant(m_model->titleBinding()); },
        [this](const QVariant &value) { m_model->setTitleBinding(value.toString()); },
        tr("On creation: New File opens the document with the caret in an empty title, and naming it once renames "
           "the file. Never: the sidebar naming field."));

    QFormLayout *external = section(tr("External Changes"));
    // The labels are translated but the values are not: they are what the settings hold and must
    // read the same in every interface language.
    picker(
        external, tr("When file changes on disk"), QStringLiteral("externalChangePolicy"),
        {{tr("Ask"), QStringLiteral("ask")},
         {tr("Always Reload"), QStringLiteral("reload")},
         {tr("Always Keep Local"), QStringLiteral("keepLocal")}},
        [this] { return QVariant(m_model->externalChangePolicy()); },
        [this](const QVariant &value) { m_model->setExternalChangePolicy(value.toString()); });

    QFormLayout *sidebar = section(tr("Sidebar"));
    toggle(sidebar, tr("Hide .md extensions"), Toggle::hideMarkdownExtensions, tr("Also applies to tabs and Quick Open."));
    toggle(sidebar, tr("Show workspace names on hover"), Toggle::showsWorkspaceNamesOnHover);

    QFormLayout *outline = section(tr("Outline"));
    toggle(outline, tr("Outline follows cursor"), Toggle::outlineFollowsCursor);
    // Takes up the spare height below, so the groups stay together at the top.
    sections->addStretch();

    connect(m_model, &GeneralSettingsModel::changed, this, &GeneralSettingsView::refresh);
    connect(m_model, &GeneralSettingsModel::restartAlertRequested, this, &GeneralSettingsView::showRestartAlert);
    // The controls hold no stored values until this first run, as the helpers only register how to
    // read them.
    refresh();
}

void GeneralSettingsView::refresh()
{
    // Controls report only the user's changes (clicked, activated), so showing a
    // stored value writes nothing back.
    for (const auto &refresher : std::as_const(m_refreshers))
        refresher();
}

// Shows at most one alert at a time. The box deletes itself on closing, which resets the QPointer,
// so a later language change can open a new one.
void GeneralSettingsView::showRestartAlert()
{
    if (m_restartAlert)
        return;
    // With the pane's window as parent and window modality, the alert blocks that window and
    // leaves the application's others usable.
    m_restartAlert = new QMessageBox(QMessageBox::Information, tr("Restart Required"), tr("Restart Required"),
                                     QMessageBox::NoButton, window());
    m_restartAlert->setInformativeText(tr("The language change will take effect after restarting Tessaryn."));
    m_restartAlert->setWindowModality(Qt::WindowModal);
    m_restartAlert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *restart = m_restartAlert->addButton(tr("Restart Now"), QMessageBox::AcceptRole);
    QPushButton *later = m_restartAlert->addButton(tr("Later"), QMessageBox::RejectRole);
    m_restartAlert->setDefaultButton(restart);
    // Pressing Escape or closing the box thus counts as "Later".
    m_restartAlert->setEscapeButton(later);
    // The clicked button is compared rather than the result code, which has no fixed meaning for
    // buttons added with their own text. The pointer is tested first because the box may be gone.
    connect(m_restartAlert, &QMessageBox::finished, this, [this, restart] {
        if (m_restartAlert && m_restartAlert->clickedButton() == restart)
            emit restartRequested();
    });
    // open() returns at once, so the answer arrives through the finished handler above.
    m_restartAlert->open();
}

} // namespace Tessaryn

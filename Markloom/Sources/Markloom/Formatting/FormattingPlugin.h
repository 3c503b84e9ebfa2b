#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/EditorAction.h"
#include "Markloom/WebViewProviders.h"

#include <optional>

namespace Markloom {

// Carries out the formatting commands of one editor: every EditorAction becomes a
// call to the page and one public operation stands for each page command (the
// context menu's formatting items are FormattingMenuPlugin's). The page learns the
// keys of the commands with its configuration and runs a command typed as its key
// itself, in its turn among the keys around it. It also keeps whether the page's
// history has a change to undo or redo. Everything is a silent no-op once the
// editor's bridge is gone.
class FormattingPlugin : public BasePlugin, public EditorCommands, public JSConfigProvider {
    Q_OBJECT
public:
    // The page's history changed between having and not having a change to undo or redo.
    struct HistoryState {
        static constexpr char type[] = "historyState";
        bool canUndo = false;
        bool canRedo = false;

        static HistoryState decode(const Decoder &decoder);
    };

    explicit FormattingPlugin(QObject *parent = nullptr);
    ~FormattingPlugin() override;

    void applyFormat(const QString &mark);
    void insertHeading(int level);
    void setParagraph();
    void toggleList(const QString &kind);
    void toggleCodeBlock();
    void toggleBlockquote();
    void insertCodeBlock();
    void insertHorizontalRule();
    void insertTable();
    void insertLink();
    void insertWikiLink();
    void insertMathBlock();
    void undo();
    void redo();
    // The whole note selected, as Ctrl+A in the page selects it.
    void selectAll();
    bool canUndo() const { return m_history.canUndo; }
    bool canRedo() const { return m_history.canRedo; }

    void performEditorAction(const EditorAction &action) override;

    // The page call that carries out an action: its method and arguments (none for an
    // action the page has no command for).
    struct PageCall {
        QString method;
        QVariantList args;
    };
    static std::optional<PageCall> pageCall(const EditorAction &action);
    // "commandKeys": every action with a key, and the keys of Undo and Redo, as the page
    // matches them (the key's lower-case character and its modifiers) with the call each
    // makes.
    QVariantMap jsConfigFragment() const override;

signals:
    // Undo or Redo went to the page as a call.
    void historyStepSent();

protected:
    void registerJSEventSubscriptions() override;

private:
    void send(const QString &method, const QVariantList &args = {});

    HistoryState m_history;

};

} // namespace Markloom
